// Page justification over stand-in documents and the sample server's mount rules: the mounts of
// a two-column page moved to the column tops, the column bottoms or spread over the column, the
// gaps and continuation-note positions taken from the rules, one request per range (none for
// balance), and the action's result texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxJustifyPageHandler.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "host/LayoutEngine.h"
#include "host/TextFrames.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemHelper.h"
#include "indesign/logicCode/FrameFixture.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace goxJustifyPageHandlerTest {

using namespace host;

class JustifyPageTest : public frametest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        std::filesystem::create_directories(home.processFolder());
        previousFactory = goxPageFactory::install(&inKOVAPageFactory::instance());
        // Mounts in the second column: a gap of 10 mm, continuation notes kept apart. Elsewhere
        // the type's settings answer: no gap of their own (the default "MG" of 3 points), notes
        // moved with their mount.
        data.edit("objects.xml", "  <mountSettings objectTypeID=\"Product\" ",
                  "  <mountSettings objectTypeID=\"Product\" column=\"1\" continuationNotesPosition=\"0\">"
                  "<status>OK</status><value mountOption=\"1\" mountGap=\"10\" objectTypeID=\"Product\"/>"
                  "</mountSettings>\n  <mountSettings objectTypeID=\"Product\" ");
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
        const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                       password, L"", 0, L"", ""));
        db = newDocument();
        // Margins of 36; columns 36..296 and 316..576 from the page's left edge.
        setColumns({0, 260, 280, 540});
        document = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
        ASSERT_TRUE(document->getHelper()->getBasicPagePlaceData(page, 0));
        ASSERT_EQ(page.fColumns.size(), 2u);
        session.clearAlerts();
        server->reset();
    }
    void TearDown() override
    {
        document.reset();
        goxPageFactory::install(previousFactory);
        FrameTest::TearDown();
    }

    // A frame of a mount (section "SEC", the nth in it) in the column, its top and height in
    // points from the column top; without object it carries no mount.
    UID mounted(size_t column, double top, double height, unsigned long nth = 1, const std::wstring& object = L"P100",
                int32_t frameType = 0)
    {
        const goxColumnData& c = page.fColumns[column];
        return mountedAt(PMRect(c.fLeft + 10, c.fTop + top, c.fRight - 10, c.fTop + top + height), nth, object,
                         frameType);
    }
    UID mountedAt(const PMRect& pasteboard, unsigned long nth, const std::wstring& object, int32_t frameType)
    {
        const Geometry* geometry = db->query<Geometry>(db->query<SpreadList>(db->GetRootUID())->GetNthSpreadUID(0));
        const PMRect inner = geometry->GetInnerToPasteboardMatrix().inverse().transform(pasteboard);
        const UID uid = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, 0)), inner, 1);
        EXPECT_NE(uid, kInvalidUID);
        goxKOVAPageItemDataHolder frameData;
        frameData.frameType = static_cast<goxKOVAPageItemDataHolder::FrameType>(frameType);
        frameData.masterVersionObjectID = L"V-100";
        inKOVAPageItemHelper(UIDRef(db, uid)).setKOVAPageItemData(frameData);
        if (!object.empty()) {
            goxKOVAPlaceDataHolder place;
            place.autopageMountObject = goxKOVAObjectRef(object, L"Product");
            place.sectionObjectID = L"SEC";
            place.sectionNth = nth;
            // Marked as placed, then given the mount's place data.
            std::vector<goxPageItem*> frames;
            std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, uid));
            frames.push_back(item.get());
            document->getHelper()->markPlacedItems(goxPlaceData(), frames, {});
            EXPECT_TRUE(inKOVAPageItemHelper::setPlaceDataHolder(UIDRef(db, uid), place));
        }
        return uid;
    }
    void setColumns(const std::vector<double>& edges)
    {
        change([&] { db->modify<Columns>(db->query<PageList>(db->GetRootUID())->GetNthPageUID(0))->edges = edges; });
    }
    // The frame's top and bottom, from the column's top.
    double top(UID uid, size_t column = 0) const
    {
        return LayoutEngine::pasteboardBounds(*db, uid).top - page.fColumns[column].fTop;
    }
    double bottom(UID uid, size_t column = 0) const
    {
        return LayoutEngine::pasteboardBounds(*db, uid).bottom - page.fColumns[column].fTop;
    }
    double height() const { return page.fColumns[0].fBottom - page.fColumns[0].fTop; }
    std::wstring run(const std::wstring& attributes)
    {
        return goxJustifyPageHandler().perform(*document, L"<justifyPage " + attributes + L"/>");
    }
    int mountRequests() const { return server->count("op getMountSettings"); }

    static constexpr double kRuleGap = 10 * 72 / 25.4;  // column 1's gap in points
    static constexpr double kDefaultGap = 3.0;          // "MG", used as it is

    TempHome home;
    kovatest::DataSetCopy data;
    std::unique_ptr<kovatest::SampleServerProcess> server;
    goxPageFactory::Implementation* previousFactory = nullptr;
    Database* db = nullptr;
    std::unique_ptr<goxDocument> document;
    goxPagePlaceData page;
};

TEST_F(JustifyPageTest, TopBottomAndBalanceMoveEachMountAsABlockWithTheRulesGaps)
{
    // Column 0: the first mount in two frames, a second mount of the same object apart by its nth,
    // furniture and a frame of no mount between them. Column 1: two mounts.
    const UID a1 = mounted(0, 100, 50), a2 = mounted(0, 160, 40);
    const UID b = mounted(0, 400, 60, 2);
    const UID furniture = mounted(0, 300, 20, 1, L"P100", 1);
    const UID loose = mounted(0, 20, 20, 1, L"");
    const UID c = mounted(1, 200, 80, 1, L"P101"), d = mounted(1, 500, 30, 1, L"P102");

    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\""), L"OK") << "no setting: top";
    EXPECT_DOUBLE_EQ(top(a1), 0);
    EXPECT_DOUBLE_EQ(top(a2), 60) << "the frames of a mount keep their distance";
    EXPECT_DOUBLE_EQ(top(b), 100 + kDefaultGap);
    EXPECT_DOUBLE_EQ(top(c, 1), 0);
    EXPECT_NEAR(top(d, 1), 80 + kRuleGap, 1e-9);
    EXPECT_DOUBLE_EQ(top(furniture), 300);
    EXPECT_DOUBLE_EQ(top(loose), 20);
    EXPECT_EQ(mountRequests(), 4) << "one per range";

    server->reset();
    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\" setting=\"1\""), L"OK");
    EXPECT_DOUBLE_EQ(bottom(b), height());
    EXPECT_DOUBLE_EQ(bottom(a2), height() - 60 - kDefaultGap);
    EXPECT_DOUBLE_EQ(top(a1), bottom(a2) - 100);
    EXPECT_DOUBLE_EQ(bottom(d, 1), height());
    EXPECT_NEAR(bottom(c, 1), height() - 30 - kRuleGap, 1e-9);
    EXPECT_DOUBLE_EQ(top(furniture), 300);
    EXPECT_EQ(mountRequests(), 2) << "one per range above the lowest of its column";

    server->reset();
    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\" setting=\"2\""), L"OK");
    EXPECT_DOUBLE_EQ(top(a1), 0);
    EXPECT_DOUBLE_EQ(bottom(b), height());
    EXPECT_DOUBLE_EQ(top(c, 1), 0);
    EXPECT_DOUBLE_EQ(bottom(d, 1), height());
    EXPECT_DOUBLE_EQ(top(loose), 20);
    EXPECT_EQ(mountRequests(), 0) << "balance asks nothing";
}

TEST_F(JustifyPageTest, ActionTextsAndSettingsThatMoveNothing)
{
    const UID a = mounted(0, 100, 50);
    const UID b = mounted(1, 300, 50, 1, L"P101");
    const struct {
        const wchar_t* attributes;
        const wchar_t* result;
    } cases[] = {
        {L"firstPage=\"1\" endPage=\"1\"", L"OK"},             // the end page is never justified
        {L"firstPage=\"2\" endPage=\"1\"", L"OK"},
        {L"firstPage=\"1\" endPage=\"2\" setting=\"3\"", L"OK"},
        {L"firstPage=\"1\" endPage=\"2\" setting=\"-1\"", L"OK"},
        {L"firstPage=\"5\" endPage=\"7\"", L"Problem with pageProblem with page"},  // no such pages
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.attributes));
        session.clearAlerts();
        EXPECT_EQ(run(c.attributes), c.result);
        EXPECT_DOUBLE_EQ(top(a), 100);
        EXPECT_DOUBLE_EQ(top(b, 1), 300);
        const bool failed = std::wstring(c.result) != L"OK";
        ASSERT_EQ(session.alerts().size(), failed ? 1u : 0u) << "reported once";
    }
    EXPECT_EQ(mountRequests(), 0);

    const std::wstring wrong = L"<justifyPages firstPage=\"1\" endPage=\"2\"/>";
    EXPECT_EQ(goxJustifyPageHandler().perform(*document, wrong), L"wrong element passed: " + wrong);
    goxDocument none;
    EXPECT_EQ(goxJustifyPageHandler().perform(none, L"<justifyPage firstPage=\"1\" endPage=\"2\"/>"),
              L"Actual document not found");
    EXPECT_DOUBLE_EQ(top(a), 100);

    // A page without columns: every option succeeds and nothing moves.
    setColumns({});
    for (const wchar_t* setting : {L"0", L"1", L"2"}) {
        EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\" setting=\"" + std::wstring(setting) + L"\""), L"OK");
        EXPECT_DOUBLE_EQ(top(a), 100);
        EXPECT_DOUBLE_EQ(top(b, 1), 300);
    }
    EXPECT_EQ(mountRequests(), 0);
}

TEST_F(JustifyPageTest, ContinuationNotesLockedFramesAndItemsOutsideTheColumns)
{
    // Column 0 (notes move with their mount): a mount ending in a before-split note. Column 1
    // (notes kept apart): an after-split note at the top, then a mount whose before-split note
    // stays and ends the column.
    const UID a = mounted(0, 200, 50), aNote = mounted(0, 250, 10, 1, L"P100", 8);
    const UID after = mounted(1, 0, 40, 1, L"P101", 9);
    const UID c = mounted(1, 300, 50, 1, L"P102"), cNote = mounted(1, 600, 10, 1, L"P102", 10);
    // Right of the page: ignored.
    const UID outside = mountedAt(PMRect(page.fRight + 10, page.fTop + 100, page.fRight + 50, page.fTop + 150), 1,
                                  L"P103", 0);
    const double outsideTop = LayoutEngine::pasteboardBounds(*db, outside).top;

    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\" setting=\"1\""), L"OK");
    EXPECT_DOUBLE_EQ(bottom(aNote), height()) << "the note moves with its mount";
    EXPECT_DOUBLE_EQ(top(a), height() - 60);
    EXPECT_DOUBLE_EQ(top(cNote, 1), 600) << "the note stays";
    EXPECT_DOUBLE_EQ(bottom(c, 1), 600) << "the column ends at the note's top";
    EXPECT_DOUBLE_EQ(top(after, 1), 0);
    EXPECT_EQ(LayoutEngine::pasteboardBounds(*db, outside).top, outsideTop);
    EXPECT_EQ(mountRequests(), 2) << "one per range with a note; the lowest ranges need no gap";

    server->reset();
    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\""), L"OK");
    EXPECT_DOUBLE_EQ(top(c, 1), 40) << "the column starts below the after-split note";
    EXPECT_DOUBLE_EQ(top(a), 0);
    EXPECT_EQ(mountRequests(), 2 + 2) << "one per range and one per range with a note";

    // Balance leaves a column's only mount where it is.
    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\" setting=\"2\""), L"OK");
    EXPECT_DOUBLE_EQ(top(c, 1), 40);
    EXPECT_DOUBLE_EQ(top(a), 0);

    // A locked frame stays, the rest of its mount moves; a frame wider than its column is
    // reported once a page and justified all the same.
    lockPosition(*db, a);
    const goxColumnData& first = page.fColumns[0];
    const UID wide1 = mountedAt(PMRect(first.fLeft, first.fTop + 400, first.fRight + 30, first.fTop + 420), 5,
                                L"P104", 0);
    mountedAt(PMRect(first.fLeft, first.fTop + 500, first.fRight + 30, first.fTop + 520), 6, L"P104", 0);
    session.clearAlerts();
    kovatest::CachedLog log;
    EXPECT_EQ(run(L"firstPage=\"1\" endPage=\"2\" setting=\"1\""), L"OK");
    EXPECT_EQ(log.count("Item cannot be moved"), 1u);
    EXPECT_DOUBLE_EQ(top(a), 0);
    EXPECT_DOUBLE_EQ(bottom(aNote), top(wide1) - kDefaultGap);
    EXPECT_DOUBLE_EQ(bottom(wide1), height() - 20 - kDefaultGap);
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_NE(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(session.alerts()[0].text))
                  .find("page item is in column 0, but extends to far"),
              std::string::npos);
}

}  // namespace goxJustifyPageHandlerTest
