#pragma once
// Stand-in documents for the host layer's frame tests: the host tests' documents (new ones or the
// sample catalogue) with the logic plug-in's classes registered, frames and groups made by the
// host's own commands, small changes made as function commands, and the commands processed since
// a mark.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutFixture.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVALogicBosses.h"

namespace frametest {

using namespace host;

namespace cat = layout_test::cat;

class FrameTest : public layout_test::LayoutTest {
protected:
    void SetUp() override
    {
        inKOVALogicBosses::ensureRegistered();
        LayoutTest::SetUp();
        session.clearAlerts();
    }
    // The spread layer of a document layer (by name) in the n-th spread.
    static UID spreadLayer(Database& db, int32_t spread, const std::u16string& layer = u"Layer 1")
    {
        const SpreadList* spreads = db.query<SpreadList>(db.GetRootUID());
        const LayerList* layers = db.query<LayerList>(db.GetRootUID());
        const Spread* s = db.query<Spread>(spreads->GetNthSpreadUID(spread));
        const SpreadLayer* l = s ? s->QueryLayer(layers->FindByName(layer)) : nullptr;
        return l ? l->GetUID() : kInvalidUID;
    }
    // A new empty frame; its bounds in the parent's coordinates.
    static UID frame(Database& db, UID parent, const PMRect& bounds)
    {
        const UID made = layout_test::makeFrame(db, parent, bounds);
        EXPECT_NE(made, kInvalidUID);
        return made;
    }
    // A new group of items that share one parent.
    static UID group(Database& db, const std::vector<UID>& members)
    {
        auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        const Hierarchy* h = db.query<Hierarchy>(members.front());
        command->query<NewPageItemCmdData>()->Set(kGroupItemBoss, UIDRef(&db, h->parent), PMRect());
        command->SetItemList(UIDList(&db, members));
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        return command->GetItemList().empty() ? kInvalidUID : command->GetItemList()[0];
    }
    // Runs a change of the document as one command.
    static void change(const std::function<void()>& work)
    {
        FunctionCommand command([&](Command&) { work(); });
        EXPECT_EQ(CmdUtils::ProcessCommand(&command), kSuccess);
    }
    static void lockPosition(Database& db, UID item, bool locked = true)
    {
        change([&] { db.modify<LockPosition>(item)->positionLocked = locked; });
    }
    // The commands processed since the last mark.
    size_t commandsSinceMark() const { return session.commands().processedLog().size() - fMark; }
    void markCommands() { fMark = session.commands().processedLog().size(); }

    size_t fMark = 0;
};

} // namespace frametest
