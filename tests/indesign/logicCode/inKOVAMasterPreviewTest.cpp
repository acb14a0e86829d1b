/*
 * Checks how inKOVADocumentHelper names and applies master pages, and how it turns pages into JPEG
 * previews. A document is built or opened through the fixture and wrapped in a helper by its root
 * reference; return values, log text and session alerts then show the outcome. Preview images are
 * decoded so that their pixel sizes can be compared with sizes worked out in points. The settings
 * tests depend on order: the configuration is edited first, the session starts with it, and only
 * then is a page made and drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "LayoutDocuments.h"
#include "host/LayoutEngine.h"
#include "host/Snapshot.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"
#include "support/JpegDecode.h"
#include "support/SampleLogin.h"

namespace inKOVAMasterPreviewTest {

using namespace host;

using kovatest::decode;
using kovatest::Decoded;

class MastersTest : public layout_docs::LayoutDocumentTest {
};

TEST_F(MastersTest, MastersAreAppliedAndNamedByPrefixAndName)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    inKOVADocumentHelper helper(UIDRef(db, db->GetRootUID()));
    EXPECT_EQ(helper.getMasterPageName(0), L"A-Master");
    EXPECT_EQ(helper.getMasterPageName(3), L"B-Master");
    EXPECT_TRUE(helper.applyMasterPage(L"B-Master", 0));
    EXPECT_EQ(helper.getMasterPageName(0), L"B-Master");
    EXPECT_EQ(helper.getMasterPageName(1), L"A-Master");

    // Neither name is in the document. The second differs from B-Master only by case, so the
    // lookup is case-sensitive.
    for (const std::wstring& name : {std::wstring(L"C-Master"), std::wstring(L"b-master")}) {
        kovatest::CachedLog log;
        EXPECT_FALSE(helper.applyMasterPage(name, 1));
        // The message counts pages from one, the call from zero: index 1 is reported as page 2.
        EXPECT_EQ(log.count("Page 2 keeps its master spread: the document has no master spread named " +
                            goxKOVAStringUtils::toUTF8(name)),
                  1u);
    }
    EXPECT_EQ(helper.getMasterPageName(1), L"A-Master");
    kovatest::CachedLog log;
    // The maximum in the message is an exclusive bound: 5 itself is refused, so an index has to
    // stay below it.
    EXPECT_FALSE(helper.applyMasterPage(L"B-Master", 5));
    EXPECT_EQ(log.count("Invalid page index 5 (max 5)"), 1u);

    change([&] { db->query<MasterPage>(page(db, 0))->SetMasterSpreadUID(kInvalidUID, -1); });
    EXPECT_EQ(db->query<MasterPage>(page(db, 0))->GetMasterSpreadUID(), kInvalidUID);
    // A page without a master and an index past the end are no software faults: no assertion.
    kovatest::CachedLog lookups;
    EXPECT_EQ(helper.getMasterPageName(0), L"");
    EXPECT_EQ(helper.getMasterPageName(5), L"");
    EXPECT_EQ(helper.getMasterPageName(-1), L"");
    EXPECT_EQ(lookups.count("software assert"), 0u);
}

class PreviewTest : public layout_docs::LayoutDocumentTest {
protected:
    // Failures are injected through static calls and do not belong to the fixture, so they are
    // cleared here to keep them out of the next test.
    void TearDown() override
    {
        SnapshotUtilsEx::clearInjectedFailures();
        LayoutDocumentTest::TearDown();
    }
    // A document of one spread with two pages (612 by 792 points each) and a second spread of one
    // empty page; frames of 100 by 50 points on both pages of the first.
    Database* twoPages()
    {
        Database* db = newDocument();
        addPages(db, 0, 1, 1);
        addSpread(db, 1);
        const UID layer = addLayer(db, u"Items");
        const PMRect p0 = pageBounds(db, 0);
        const PMRect p1 = pageBounds(db, 1);
        const PMRect board = LayoutEngine::pasteboardBounds(*db, spreads(db).GetNthSpreadUID(0));
        const PMRect inner = db->query<Geometry>(spreads(db).GetNthSpreadUID(0))->bounds;
        // Frames are placed in the spread's inner coordinates, but page bounds come in pasteboard
        // ones. The shift moves the spread's pasteboard corner onto its inner corner: with a board
        // left of -100 and an inner left of 0, x = 50 becomes 150. It does not scale or rotate.
        auto toSpread = [&](double x, double y) { return PMPoint{x - board.left + inner.left, y - board.top + inner.top}; };
        const PMPoint a = toSpread(p0.left + 50, p0.top + 60);
        const PMPoint b = toSpread(p1.left + 200, p1.top + 300);
        addFrame(db, 0, layer, PMRect(a.x, a.y, a.x + 100, a.y + 50));
        addFrame(db, 0, layer, PMRect(b.x, b.y, b.x + 100, b.y + 50));
        // The union: from the first frame's corner to the second's far corner.
        itemsWidth = (p1.left + 300) - (p0.left + 50);
        // 350 is the second frame's offset of 300 plus its height of 50. If both pages have the
        // same top, the height is 350 - 60 = 290 points.
        itemsHeight = (p1.top + 350) - (p0.top + 60);
        return db;
    }
    // Zero until twoPages() has run, so a test must call it before it reads these sizes.
    double itemsWidth = 0;
    double itemsHeight = 0;
};

TEST_F(PreviewTest, PagesAndItemsAreDrawnAtTheZoom)
{
    Database* db = twoPages();
    inKOVADocumentHelper helper(UIDRef(db, db->GetRootUID()));
    struct Case {
        int page;
        bool itemsOnly;
        int zoom;
        double width, height;  // points
    };
    // At zoom 100 one point gives one pixel, so page 1 at zoom 50 is 306 by 396. Items are taken
    // from the whole spread, not from the page alone: pages 0 and 1 share the same union, which
    // only the zoom scales.
    const Case cases[] = {
        {0, false, 100, 612, 792},
        {1, false, 50, 612 * 0.5, 792 * 0.5},
        {0, true, 100, itemsWidth, itemsHeight},
        {1, true, 200, itemsWidth * 2, itemsHeight * 2},
        {2, true, 100, 612, 792},  // no items on its spread: the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page) + (c.itemsOnly ? " items" : " page") + " " + std::to_string(c.zoom));
        const std::vector<unsigned char> image = helper.getPagePreview(c.page, c.itemsOnly, c.zoom);
        const Decoded d = decode(image);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, static_cast<int>(std::lround(c.width)));
        EXPECT_EQ(d.height, static_cast<int>(std::lround(c.height)));
        // Drawing again must give the same bytes, so nothing left over from the first call may
        // change the image.
        EXPECT_EQ(helper.getPagePreview(c.page, c.itemsOnly, c.zoom), image);
    }
    // The document has three pages, so 3 is the first index past the end. A bad index gives an
    // empty vector.
    EXPECT_TRUE(helper.getPagePreview(3, false, 100).empty());
    EXPECT_TRUE(helper.getPagePreview(-1, true, 100).empty());
}

TEST_F(PreviewTest, DrawErrorsAreLoggedAndExportErrorsReported)
{
    Database* db = twoPages();
    inKOVADocumentHelper helper(UIDRef(db, db->GetRootUID()));
    {
        kovatest::CachedLog log;
        // A draw error is not fatal: the image still decodes, the code 7 turns up in the log, and
        // the user sees no alert.
        SnapshotUtilsEx::injectDrawFailure(7);
        EXPECT_TRUE(decode(helper.getPagePreview(0, true, 100)).ok);
        EXPECT_EQ(log.count("Snapshot error drawing items."), 1u);
        EXPECT_EQ(log.count("page index: 0. Error Code: 7"), 1u);
        EXPECT_TRUE(session.alerts().empty());
    }
    kovatest::CachedLog log;
    SnapshotUtilsEx::injectExportFailure(9);
    EXPECT_TRUE(helper.getPagePreview(1, false, 100).empty());
    EXPECT_EQ(log.count("Error exporting to JPEG."), 1u);
    // The alert list was still empty after the draw failure, so this one alert comes from the
    // export.
    EXPECT_EQ(session.alerts().size(), 1u);
}

// Settings come from the server's configuration, here a copy of the sample data set.
class PreviewSettingsTest : public kovatest::SampleLoginTest {
protected:
    // The pattern captures the start of the PrimaryImage entry and $1 puts it back, so the new
    // settings land just before it. The edit has to come before the login, which is given the path
    // of the edited copy.
    void startWith(const std::string& settings)
    {
        data.edit("server.xml", "(<config name=\"PrimaryImage\")", settings + "$1");
        startAndLogin(data.path());
    }
    void TearDown() override
    {
        for (Database* db : opened)
            Session::current().closeDocument(db);
    }
    // Callers get only a helper, so the database is also noted in the opened list, from which
    // TearDown() closes it.
    inKOVADocumentHelper newPage()
    {
        Database* db = Session::current().newDocument();
        opened.push_back(db);
        return inKOVADocumentHelper(UIDRef(db, db->GetRootUID()));
    }
    kovatest::DataSetCopy data;
    std::vector<Database*> opened;
};

TEST_F(PreviewSettingsTest, ACapitalDisabledStillPreviewsAtTheServersResolution)
{
    startWith("<config name=\"GOXPagePreviewImage\" value=\"Disabled\"/><config name=\"GOX_JPEG_DPI_\" value=\"150\"/>");
    const Decoded d = decode(newPage().getPagePreview(0, false, 50));
    ASSERT_TRUE(d.ok);
    // The exact value is 637.5, which is rounded up. That there is an image at all shows that only
    // the lower-case "disabled" turns previews off.
    EXPECT_EQ(d.width, 638);  // 612 × 0.5 × 150 / 72
}

TEST_F(PreviewSettingsTest, DisabledGivesNothing)
{
    startWith("<config name=\"GOXPagePreviewImage\" value=\"disabled\"/>");
    EXPECT_TRUE(newPage().getPagePreview(0, false, 100).empty());
}

TEST_F(PreviewSettingsTest, AResolutionThatIsNoNumberMeans72)
{
    startWith("<config name=\"GOXPagePreviewImage\" value=\"Low-resolution\"/><config name=\"GOX_JPEG_DPI_\" value=\"high\"/>");
    const Decoded d = decode(newPage().getPagePreview(0, false, 100));
    ASSERT_TRUE(d.ok);
    // With the fallback of 72 the width is 612 × 72 / 72, one pixel a point. "Low-resolution" does
    // not switch the preview off either.
    EXPECT_EQ(d.width, 612);
}

} // namespace inKOVAMasterPreviewTest
