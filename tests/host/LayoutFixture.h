#pragma once
// Documents of the layout model for tests: a new document, or the hand-written sample catalogue
// (samples/templates/catalogue.json), opened as an untitled copy; and small helpers that make,
// fill and process layout commands.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/Interactive.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"

namespace host {
inline void PrintTo(const PMRect& r, std::ostream* os)
{
    *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
} // namespace host

namespace layout_test {

using namespace host;

inline std::string cataloguePath()
{
    return std::string(KOVA_SOURCE_DIR) + "/samples/templates/catalogue.json";
}

// The catalogue's objects by UID, as the file names them.
namespace cat {
constexpr UID kLayer1 = 6, kProducts = 7, kNotes = 8;
constexpr UID kRed = 12, kBlue = 13;
constexpr UID kMasterA = 14, kMasterB = 21;
constexpr UID kSpread1 = 28, kSpread2 = 34, kSpread3 = 41;
constexpr UID kSpread1Layer1 = 30, kSpread2Layer1 = 36, kSpread2Products = 37, kSpread3Layer1 = 43, kSpread3Notes = 45;
constexpr UID kPage0 = 33, kPage1 = 39, kPage2 = 40, kPage3 = 46, kPage4 = 47;
constexpr UID kSection1 = 48, kSection2 = 49;
constexpr UID kFrame = 50, kGroup = 51, kGroupA = 52, kGroupB = 53, kButton = 54, kButtonFrame = 55;
constexpr UID kMSO = 56, kNote = 61, kMasterLeft = 62, kMasterRight = 63;
// The sample story: threaded through two text frames of two columns on spread 3, with an inline frame.
constexpr UID kStoryFrameA = 64, kStoryFrameB = 69, kStory = 66, kInlineFrame = 78, kInline = 79;
constexpr UID kHeadingStyle = 74, kBodyStyle = 75, kPriceStyle = 77;
} // namespace cat

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.SetGlobalErrorCode(kSuccess);
        session.resetFaults();
        // No document of an earlier test is left open: a test starts as in a fresh session.
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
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
    static std::string text(const Database& db) { return DocumentFile::toText(db); }
    // Whether the document holds what the snapshot text held (the next UID is not compared:
    // undone creations keep their UIDs used).
    bool sameAs(const Database& db, const std::string& snapshot)
    {
        std::string error;
        auto earlier = DocumentFile::fromText(snapshot, session.registry(), session.commands().journal(), error);
        return earlier && db.sameContent(*earlier);
    }
    static const PageList& pages(const Database& db) { return *db.query<PageList>(db.GetRootUID()); }
    static const LayerList& layers(const Database& db) { return *db.query<LayerList>(db.GetRootUID()); }
    static const SpreadList& spreads(const Database& db) { return *db.query<SpreadList>(db.GetRootUID()); }

    // Processes a command; on failure the code and text stay set for the test to read.
    ErrorCode process(Command* command) { return CmdUtils::ProcessCommand(command); }
    // The global error text, reset afterwards.
    std::u16string takeError()
    {
        const std::u16string text = session.GetGlobalErrorString();
        session.SetGlobalErrorCode(kSuccess);
        return text;
    }

    Session& session = Session::current();
    std::vector<Database*> opened;
};

inline UID makeFrame(Database& db, UID parent, const PMRect& bounds)
{
    auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
    command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(&db, parent), bounds);
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
        return kInvalidUID;
    return command->GetItemList()[0];
}

// A new behaviour of the class (with the URL when it carries data) at the end of the owner's list.
inline UID addBehavior(Database& db, UID owner, ClassID cls, const std::u16string& url)
{
    UID made = kInvalidUID;
    FunctionCommand command([&](Command&) {
        made = db.createObject(cls);
        if (BehaviorData* data = db.modify<BehaviorData>(made))
            data->url = url;
        db.modify<BehaviorList>(owner)->behaviors.push_back(made);
    });
    return CmdUtils::ProcessCommand(&command) == kSuccess ? made : kInvalidUID;
}

inline PMRect pasteboard(const Database& db, UID item)
{
    return LayoutEngine::pasteboardBounds(db, item);
}

} // namespace layout_test
