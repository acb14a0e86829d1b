#pragma once
// Stand-in documents for the host layer's frame tests: new documents or the sample catalogue,
// frames and groups made by the host's own commands, small changes made as function commands,
// and the commands processed since a mark.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVALogicBosses.h"

namespace frametest {

using namespace host;

inline std::string cataloguePath()
{
    return std::string(KOVA_SOURCE_DIR) + "/samples/templates/catalogue.json";
}

// The sample catalogue's objects by UID, as the file names them.
namespace cat {
constexpr UID kFrame = 50, kGroup = 51, kGroupA = 52, kButton = 54, kMSO = 56, kNote = 61;
constexpr UID kStoryFrameA = 64, kStoryFrameB = 69, kInline = 79;
constexpr UID kRed = 12;
} // namespace cat

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inKOVALogicBosses::ensureRegistered();
        session.SetGlobalErrorCode(kSuccess);
        session.resetFaults();
        session.clearAlerts();
    }
    void TearDown() override
    {
        session.resetFaults();
        session.commands().clearInjectedFailures();
        for (Database* open : opened)
            session.closeDocument(open);
        session.SetGlobalErrorCode(kSuccess);
    }
    Database* catalogue()
    {
        std::string error;
        Database* db = session.openDocument(cataloguePath(), error, true);
        EXPECT_NE(db, nullptr) << error;
        if (db)
            opened.push_back(db);
        return db;
    }
    Database* newDocument()
    {
        Database* db = session.newDocument();
        opened.push_back(db);
        return db;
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
        auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(&db, parent), bounds);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        return command->GetItemList().empty() ? kInvalidUID : command->GetItemList()[0];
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

    Session& session = Session::current();
    std::vector<Database*> opened;
    size_t fMark = 0;
};

} // namespace frametest
