#pragma once
// Stand-in documents for the document adaptor's page, geometry and layer tests: new documents
// grown with the host's own commands (pages, spreads, sections, layers, frames), the sample
// catalogue opened as an untitled copy, and the documents closed again after each test.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"

namespace layout_docs {

using namespace host;

inline std::string narrow(const std::u16string& s)
{
    return goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(s));
}

class LayoutDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inKOVALogicBosses::ensureRegistered();
        session.SetGlobalErrorCode(kSuccess);
        session.clearAlerts();
        session.resetFaults();
    }
    void TearDown() override
    {
        for (Database* db : opened)
            session.closeDocument(db);
        session.commands().clearInjectedFailures();
        session.resetFaults();
        session.setLocaleFeatureSet(0x0100);
        session.SetGlobalErrorCode(kSuccess);
    }

    Database* newDocument()
    {
        Database* db = session.newDocument();
        opened.push_back(db);
        return db;
    }
    Database* catalogue()
    {
        std::string error;
        Database* db = session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/catalogue.json", error, true);
        EXPECT_NE(db, nullptr) << error;
        if (db)
            opened.push_back(db);
        return db;
    }

    // Runs a change of the fixture as one command.
    static void change(const std::function<void()>& work)
    {
        FunctionCommand command([&](Command&) { work(); });
        ASSERT_EQ(CmdUtils::ProcessCommand(&command), kSuccess);
    }
    static const PageList& pages(const Database* db) { return *db->query<PageList>(db->GetRootUID()); }
    static const SpreadList& spreads(const Database* db) { return *db->query<SpreadList>(db->GetRootUID()); }
    static const LayerList& layers(const Database* db) { return *db->query<LayerList>(db->GetRootUID()); }
    static UID page(const Database* db, int32_t index) { return pages(db).GetNthPageUID(index); }
    static PMRect pageBounds(const Database* db, int32_t index) { return LayoutEngine::pasteboardBounds(*db, page(db, index)); }

    static void setFacingPages(Database* db, bool facing)
    {
        const UID workspace = db->query<DocumentData>(db->GetRootUID())->workspace;
        change([&] { db->modify<PageSetupPrefs>(workspace)->facingPages = facing; });
    }
    // Pages added to a spread at a position of its pages.
    static void addPages(Database* db, int32_t spread, int32_t position, int32_t count)
    {
        auto command = CmdUtils::CreateCommand(kNewPageCmdBoss);
        command->query<PageCmdData>()->Set(UIDRef(db, spreads(db).GetNthSpreadUID(spread)), count, position, 0, 0,
                                           kPMPageSizeNeighbor);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // A spread of that many pages after the last.
    static void addSpread(Database* db, int32_t count)
    {
        auto command = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
        command->query<NewSpreadCmdData>()->Set(db->GetRootRef(), 1, -1, 0, count, 0, 0, 0, kPMPageSizeNeighbor);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // A section starting at the page (sections must be added in page order).
    static UID addSection(Database* db, int32_t pageIndex, const std::u16string& name, int32_t startNumber,
                          const std::u16string& prefix = u"")
    {
        UID section = kInvalidUID;
        change([&] {
            section = db->createObject(kSectionBoss);
            Section* s = db->modify<Section>(section);
            s->name = name;
            s->prefix = prefix;
            s->startPage = page(db, pageIndex);
            s->startNumber = startNumber;
            db->modify<SectionList>(db->GetRootUID())->sections.push_back(section);
        });
        return section;
    }
    static UID firstSection(const Database* db) { return db->query<SectionList>(db->GetRootUID())->GetNthSectionUID(0); }
    static UID addLayer(Database* db, const std::u16string& name)
    {
        auto command = CmdUtils::CreateCommand(kNewLayerCmdBoss);
        command->query<NewLayerCmdData>()->Set(layers(db).GetUIDRef(), name);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        return layers(db).FindByName(name);
    }
    // A frame on a layer of a spread, its bounds in the spread's coordinates.
    static UID addFrame(Database* db, int32_t spread, UID layer, const PMRect& bounds)
    {
        const Spread* s = db->query<Spread>(spreads(db).GetNthSpreadUID(spread));
        auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
        command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, s->QueryLayer(layer)->GetUIDRef(), bounds);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        return command->GetItemList().empty() ? kInvalidUID : command->GetItemList()[0];
    }
    // The number of items on a layer of a spread.
    static int32_t itemsOn(const Database* db, int32_t spread, UID layer)
    {
        const Spread* s = db->query<Spread>(spreads(db).GetNthSpreadUID(spread));
        const SpreadLayer* spreadLayer = s->QueryLayer(layer);
        return spreadLayer ? db->query<Hierarchy>(spreadLayer->GetUID())->GetChildCount() : -1;
    }
    std::string lastAlert() const { return session.alerts().empty() ? "" : narrow(session.alerts().back().text); }

    Session& session = Session::current();
    std::vector<Database*> opened;
};

} // namespace layout_docs
