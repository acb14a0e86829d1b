// The document adaptor's pages, spreads and sections, page geometry and units, and the page
// record of the space usage model, over stand-in documents: numbering from 5, filtered
// sections, page strings with prefixes, pages under points, adding, inserting and deleting pages
// (with their events and failing commands), section starts, page boxes, margins and columns.
#include <gtest/gtest.h>

#include <string>

#include "LayoutDocuments.h"
#include "goxLocation.h"
#include "goxSpaceUsageModel.h"
#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "support/CachedLog.h"
#include "support/LogicEventDoubles.h"

namespace inKOVADocumentPagesTest {

using namespace layout_docs;
using namespace host;

namespace {

using Names = std::vector<std::wstring>;

class DocumentPagesTest : public LayoutDocumentTest {
protected:
    // A document of `count` single pages on one spread, its first page numbered `first`.
    Database* numberedDocument(int32_t count, int32_t first)
    {
        Database* db = newDocument();
        // A new document already holds one page, so count - 1 pages are added after it and a count
        // of 1 adds none.
        if (count > 1)
            addPages(db, 0, 1, count - 1);
        const UID section = firstSection(db);
        // The later pages count up from this number: numberedDocument(4, 5) gives pages 5, 6, 7
        // and 8.
        change([&] { db->modify<Section>(section)->startNumber = first; });
        return db;
    }
};

TEST_F(DocumentPagesTest, NumbersAndIndexesFollowTheFirstPagesNumber)
{
    Database* db = numberedDocument(4, 5);
    inKOVADocumentHelper doc(db->GetRootRef());
    EXPECT_EQ(doc.getNumPages(), 4);
    EXPECT_EQ(doc.getNumSpreads(), 1);
    EXPECT_EQ(doc.getPageNumber(0), 5);
    EXPECT_EQ(doc.getPageNumber(3), 8);
    EXPECT_EQ(doc.getPageIndex(7), 2);
    EXPECT_EQ(doc.getPageNumberStr(2), L"7");

    kovatest::CachedLog log;
    // An index outside the pages is logged but still answered by continuing the numbering: 5 - 1 =
    // 4 before the first page and 5 + 4 = 9 after the last. A caller cannot detect a bad index
    // from the result.
    EXPECT_EQ(doc.getPageNumber(-1), 4);
    EXPECT_EQ(doc.getPageNumber(4), 9);
    EXPECT_EQ(log.count("Invalid page index requested index: -1 count: 4"), 1u);
    EXPECT_EQ(log.count("Invalid page index requested index: 4 count: 4"), 1u);
    // Unchecked by the page list: indexes outside the pages answer empty.
    EXPECT_EQ(doc.getPageNumberStr(4), L"");
    EXPECT_EQ(doc.getPageNumberStr(-1), L"");

    Database* fromOne = numberedDocument(2, 1);
    // The pages carry 1 and 2, so number 7 lies five past the last page, which is at index 1: 1 +
    // 5 = 6. The result can therefore be an index with no page behind it.
    EXPECT_EQ(inKOVADocumentHelper(fromOne->GetRootRef()).getPageIndex(7), 6);
}

// Numbering restarts twice (1 2 3, 10 11, 5 6): a number some page carries is found on that page,
// even when it lies past the last page's number; a number no page carries past the last page lies
// as far past the last page; a number below the first page's keeps the continuous rule.
TEST_F(DocumentPagesTest, APageNumberIsFoundOnThePageCarryingItBeforeCountingPastTheEnd)
{
    Database* db = numberedDocument(7, 1);
    // The second argument is the index of the section's first page, so sections begin at indexes
    // 0, 3 and 5.
    addSection(db, 3, u"", 10);
    addSection(db, 5, u"", 5);
    inKOVADocumentHelper doc(db->GetRootRef());
    ASSERT_EQ(doc.getPageNumber(6), 6);
    // Counting on from the last page, number 6 at index 6, would put 10 at index 10; the search by
    // carried number finds it at 3. No page carries 8, so it becomes 6 + 2 = 8, and 0 becomes 0 -
    // 1 = -1.
    const std::vector<std::pair<int, int>> cases{{1, 0}, {3, 2}, {10, 3}, {11, 4}, {5, 5}, {6, 6}, {8, 8}, {0, -1}};
    for (const auto& [number, index] : cases)
        EXPECT_EQ(doc.getPageIndex(number), index) << "page number " << number;
}

TEST_F(DocumentPagesTest, PagesOfEveryLaterSectionNameAreNotCounted)
{
    Database* db = numberedDocument(6, 1);
    inKOVADocumentHelper doc(db->GetRootRef());
    change([&] { db->modify<Section>(firstSection(db))->name = u"Main"; });
    // A second section with the same name must not reduce the count, because filtering goes by
    // name and not by section.
    addSection(db, 2, u"Main", 10);
    EXPECT_EQ(doc.getNumPages(), 6) << "one section name: every page counts";

    // The sections now cover indexes 0-1 (Main), 2 (Main), 3-4 (Extra) and 5 (Main). Leaving out
    // the two Extra pages makes 6 - 2 = 4.
    addSection(db, 3, u"Extra", 20);
    addSection(db, 5, u"Main", 30);
    kovatest::CachedLog log;
    // Sections named like the first name count wherever they are; "Extra" does not.
    EXPECT_EQ(doc.getNumPages(), 4);
    EXPECT_EQ(log.count("section name 0 is Main"), 1u);
    EXPECT_EQ(log.count("section name 1 is Extra"), 1u);
    EXPECT_EQ(log.count("section name Extra is filtered"), 1u);
    // Three sections are called Main but they hold four pages, so this message comes once per
    // section and not once per page.
    EXPECT_EQ(log.count("section name Main NOT filtered"), 3u);
    EXPECT_EQ(log.count("section index for page 3 is 2"), 1u);

    session.setUtilityAvailable(IID_ISECTIONUTILS, false);
    // Without the section utility the count drops to 0 instead of falling back to all six pages.
    EXPECT_EQ(doc.getNumPages(), 0);
}

TEST_F(DocumentPagesTest, PrefixesAreThePrefixedStringsBeforeThePlainOne)
{
    Database* db = catalogue();
    inKOVADocumentHelper doc(db->GetRootRef());
    EXPECT_EQ(doc.getPageNumberStr(3), L"12");
    // The prefix is what stands in front of the plain number in the prefixed string: A-12 less 12
    // leaves A-. A page without a prefix gives an empty string.
    EXPECT_EQ(doc.getPageNumberPrefix(3), L"A-");
    EXPECT_EQ(doc.getPageNumberPrefix(0), L"");
    // The second section's name is filtered: its two pages do not count.
    EXPECT_EQ(doc.getNumPages(), 3);

    kovatest::CachedLog log;
    // An empty answer can also mean an invalid index; the log entry is what tells the two apart.
    EXPECT_EQ(doc.getPageNumberPrefix(5), L"");
    EXPECT_EQ(log.count("Invalid page index requested index: 5 count: 5"), 1u);
}

TEST_F(DocumentPagesTest, SpreadPagesBySideAndSpreadsByPage)
{
    Database* db = catalogue();  // facing pages: spreads of 1 (a right page), 2 and 2 pages
    inKOVADocumentHelper doc(db->GetRootRef());
    EXPECT_EQ(doc.getNumSpreads(), 3);
    // Spreads are numbered from 1 here and the second argument asks for the left page. Spread 2
    // holds page indexes 1 and 2, left then right, and the right page of spread 3 is index 4.
    EXPECT_EQ(doc.getPageIndex(2, true, false), 1);
    EXPECT_EQ(doc.getPageIndex(2, false, false), 2);
    EXPECT_EQ(doc.getPageIndex(3, false, false), 4);
    EXPECT_EQ(doc.getPageIndex(0, false, false), 0) << "out of range: the first spread";
    EXPECT_EQ(doc.getPageIndex(4, false, false), 0);
    {
        kovatest::CachedLog log;
        // The first spread has no left page, and the fallback answer 0 is also a valid page index.
        // The log tells a miss from a hit; it gives the spread number and the side flag.
        EXPECT_EQ(doc.getPageIndex(1, true, false), 0);
        EXPECT_EQ(log.count("Requested page not found 1, 1"), 1u);
    }
    {
        kovatest::CachedLog log;
        // With the last argument set, a miss is logged under a different message and the per-side
        // message must stay absent.
        EXPECT_EQ(doc.getPageIndex(4, true, true), 0);
        EXPECT_EQ(log.count("getPageIndex() page not found"), 1u);
        EXPECT_EQ(log.count("Requested page not found"), 0u);
    }
    Database* single = newDocument();
    kovatest::CachedLog log;
    EXPECT_EQ(inKOVADocumentHelper(single->GetRootRef()).getPageIndex(1, false, false), 0);
    EXPECT_EQ(log.count("Requested page not found 1, 0"), 1u) << "single pages never match";

    EXPECT_EQ(doc.getSpreadIndex(2), 1);
    EXPECT_EQ(doc.getSpreadIndex(3), 2);
    // An index past the last page and an unbound helper both answer 0, which is also the first
    // spread's index.
    EXPECT_EQ(doc.getSpreadIndex(5), 0);
    EXPECT_EQ(inKOVADocumentHelper(UIDRef::gNull).getSpreadIndex(0), 0);
    // The index is passed by reference: it goes in as a document page index and comes back as the
    // position within the spread. Page 4 is the second page of the third spread, so it becomes 1.
    int index = 4;
    const Spread* spread = doc.queryISpreadForPageIndex(index);
    ASSERT_NE(spread, nullptr);
    EXPECT_EQ(spread->GetUID(), spreads(db).GetNthSpreadUID(2));
    EXPECT_EQ(index, 1);
    index = 5;
    EXPECT_EQ(doc.queryISpreadForPageIndex(index), nullptr);
}

TEST_F(DocumentPagesTest, APointOnASharedEdgeBelongsToTheFirstPage)
{
    Database* db = catalogue();
    inKOVADocumentHelper doc(db->GetRootRef());
    const PMRect left = pageBounds(db, 1), right = pageBounds(db, 2);
    // The two pages must touch for the point below to lie on both of them; otherwise the tie would
    // go untested.
    ASSERT_EQ(left.right, right.left);
    EXPECT_EQ(doc.getPageNumberAtLocation(goxLocation(left.right, left.top)), 2);
    // The far corner still counts as inside, so right and bottom edges are inclusive.
    EXPECT_EQ(doc.getPageNumberAtLocation(goxLocation(right.right, right.bottom)), 3);
    // One point to the left of the spread's left page is on no page, which is answered by -1.
    EXPECT_EQ(doc.getPageNumberAtLocation(goxLocation(left.left - 1, left.top)), -1);
}

TEST_F(DocumentPagesTest, InsertedPagesFollowTheirPageWithItsMasterAndSize)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    const UID master = db->query<MasterPage>(page(db, 0))->GetMasterSpreadUID();
    ASSERT_NE(master, kInvalidUID);
    addPages(db, 0, 1, 1);
    // Clearing the second page's master makes the two pages differ, so the master found on the
    // inserted pages must come from the page they follow and not from the last one.
    change([&] { db->modify<MasterPage>(page(db, 1))->master = kInvalidUID; });
    const UID first = page(db, 0), second = page(db, 1);

    kovatest::EventObserverDouble events;
    // The arguments are the number of pages and the index of the page they go after. The new pages
    // take indexes 1 and 2 and push the old second page to 3.
    ASSERT_TRUE(doc.insertPages(2, 0));
    EXPECT_EQ(events.seen, (Names{L"beforeInsertPages", L"afterInsertPages"}));
    ASSERT_EQ(pages(db).GetPageCount(), 4);
    EXPECT_EQ(page(db, 0), first);
    EXPECT_EQ(page(db, 3), second);
    for (int32_t i : {1, 2}) {
        EXPECT_EQ(LayoutEngine::spreadOfPage(*db, page(db, i)), spreads(db).GetNthSpreadUID(0));
        EXPECT_EQ(db->query<MasterPage>(page(db, i))->GetMasterSpreadUID(), master);
        EXPECT_EQ(pageBounds(db, i).Width(), 612);
    }

    // createPage appends after the last page with the last page's master (none here).
    events.seen.clear();
    ASSERT_TRUE(doc.createPage());
    EXPECT_EQ(events.seen, (Names{L"beforeAddPage", L"afterAddPage"}));
    ASSERT_EQ(pages(db).GetPageCount(), 5);
    EXPECT_EQ(db->query<MasterPage>(page(db, 4))->GetMasterSpreadUID(), kInvalidUID);

    // Out of range: nothing reaches the page list.
    EXPECT_FALSE(doc.insertPages(1, 5));
    EXPECT_FALSE(doc.insertPages(1, -1));
    EXPECT_EQ(pages(db).GetPageCount(), 5);
}

TEST_F(DocumentPagesTest, FailingPageCommandsAreReportedBetweenTheirEvents)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    // The injected failure stays in force until it is cleared, so it hits both calls below and
    // gives two alerts.
    session.commands().injectFailure(kNewPageCmdBoss, 7, u"no room");
    kovatest::EventObserverDouble events;
    EXPECT_FALSE(doc.createPage());
    EXPECT_FALSE(doc.insertPages(1, 0));
    // The after events are sent even though the commands failed, so an observer must not take them
    // as proof that pages were added.
    EXPECT_EQ(events.seen, (Names{L"beforeAddPage", L"afterAddPage", L"beforeInsertPages", L"afterInsertPages"}));
    ASSERT_EQ(session.alerts().size(), 2u);
    EXPECT_EQ(lastAlert(), "Process Command failed (7 : no room)\n");
    // The error is reset once it has been reported; a code left set would still be there for the
    // next command.
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(pages(db).GetPageCount(), 1);

    // A command that cannot be made: asserted, and no after event.
    session.commands().clearInjectedFailures();
    session.registry().setUnavailable(kNewPageCmdBoss);
    events.seen.clear();
    kovatest::CachedLog log;
    EXPECT_FALSE(doc.createPage());
    // The before event goes out ahead of creating the command, so an observer can see it without a
    // matching after event.
    EXPECT_EQ(events.seen, (Names{L"beforeAddPage"}));
    EXPECT_EQ(log.count(", newPageCmd"), 1u);
}

TEST_F(DocumentPagesTest, DeletingPagesFromAnIndexToTheEnd)
{
    Database* db = numberedDocument(6, 1);
    inKOVADocumentHelper doc(db->GetRootRef());
    // The end index is exclusive, so 5 to 5 is empty. An end of -1 means through the last page,
    // while a start past the end or below zero is refused.
    EXPECT_FALSE(doc.deletePages(5, 5, nullptr, 0)) << "an empty range deletes nothing";
    EXPECT_FALSE(doc.deletePages(6, -1, nullptr, 0));
    EXPECT_FALSE(doc.deletePages(-1, 2, nullptr, 0));
    EXPECT_EQ(pages(db).GetPageCount(), 6);
    EXPECT_TRUE(doc.deletePages(2, -1, nullptr, 0));
    EXPECT_EQ(pages(db).GetPageCount(), 2);

    // A command the host refuses still answers true; the failure is reported.
    session.commands().injectFailure(kDeletePageCmdBoss, 3, u"refused");
    EXPECT_TRUE(doc.deletePages(1, -1, nullptr, 0));
    EXPECT_EQ(lastAlert(), "Process Command failed (3 : refused)\n");
    EXPECT_EQ(pages(db).GetPageCount(), 2);
}

TEST_F(DocumentPagesTest, ALocationMovesWithItsPage)
{
    Database* db = numberedDocument(6, 1);
    inKOVADocumentHelper doc(db->GetRootRef());
    // The UID is kept because it still identifies the page after the deletion has changed its
    // index.
    const UID fifth = page(db, 4);
    const PMRect before = pageBounds(db, 4);
    goxLocation location(before.left + 100, before.top + 50);
    // Indexes 1 and 2 go, as the end is exclusive, so the fifth page moves from index 4 to 2. The
    // last argument becomes the first section's start number.
    ASSERT_TRUE(doc.deletePages(1, 3, &location, 12));
    ASSERT_EQ(pages(db).GetPageCount(), 4);
    ASSERT_EQ(page(db, 2), fifth);
    const PMRect after = pageBounds(db, 2);
    // The offset from the page's corner, 100 across and 50 down, is kept while the corner itself
    // moves.
    EXPECT_EQ(location, goxLocation(after.left + 100, after.top + 50));
    // Guards the check above: had the page not moved, an unadjusted location would pass too.
    EXPECT_NE(after.left, before.left);
    EXPECT_EQ(doc.getPageNumber(0), 12) << "the section start number is set";

    // A location on a page before the range stays where it was.
    const PMRect first = pageBounds(db, 0);
    // This is the centre of the 612 by 792 page, well away from edges shared with a neighbour.
    goxLocation onFirst(first.left + 306, first.top + 396);
    const goxLocation kept = onFirst;
    kovatest::CachedLog log;
    ASSERT_TRUE(doc.deletePages(1, 2, &onFirst, 0));
    EXPECT_EQ(onFirst, kept);
    // Leaving the location alone is logged as a failed adjustment, yet the deletion still answers
    // true.
    EXPECT_EQ(log.count("Failed to adjust location " + goxKOVAStringUtils::toUTF8(kept.toString())), 1u);
}

TEST_F(DocumentPagesTest, SectionStartChangesOnlyTheStartNumber)
{
    Database* db = numberedDocument(3, 1);
    inKOVADocumentHelper doc(db->GetRootRef());
    const UID section = firstSection(db);
    change([&] {
        // Each of the other settings gets its own value, so one that is lost or reset while the
        // start number is changed will show.
        Section* s = db->modify<Section>(section);
        s->prefix = u"P-";
        s->marker = u"Front";
        s->name = u"Front matter";
    });
    // The second section has its own start number and must keep 40 while the first page changes to
    // 12 and the second to 13.
    addSection(db, 2, u"Back", 40);
    doc.setSectionStart(12);
    EXPECT_EQ(doc.getPageNumber(0), 12);
    EXPECT_EQ(doc.getPageNumber(1), 13);
    EXPECT_EQ(doc.getPageNumber(2), 40) << "only the first section changes";
    const Section* after = db->query<Section>(section);
    EXPECT_EQ(narrow(after->GetPrefix()), "P-");
    EXPECT_EQ(narrow(after->GetMarker()), "Front");
    EXPECT_EQ(narrow(after->GetName()), "Front matter");
    EXPECT_EQ(after->GetStartPageUID(), page(db, 0));
    EXPECT_FALSE(after->GetContinueNumbering());

    session.commands().injectFailure(kModifySectionSettingsCmdBoss, 4, u"locked");
    kovatest::CachedLog log;
    doc.setSectionStart(20);
    EXPECT_EQ(doc.getPageNumber(0), 12);
    EXPECT_EQ(lastAlert(), "Process Command failed (4 : locked)\n");
    // The method returns nothing, so a failed change shows in the alert and in this message about
    // the number that did not take effect.
    EXPECT_EQ(log.count("The section start page number doesn't match"), 1u);
}

TEST_F(DocumentPagesTest, PageDimensionsRunFromTheMarginBoxToThePagesCorner)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    const PMRect box = pageBounds(db, 0);
    double top = -1, left = -1, right = -1, bottom = -1;
    ASSERT_TRUE(doc.getPageDimensions(top, left, right, bottom, 0));
    EXPECT_EQ(top, box.top + 36);
    EXPECT_EQ(left, box.left + 36);
    // Top and left come from the margin box, 36 points in, but right and bottom are the page's own
    // edges: 612 and not 576.
    EXPECT_EQ(right, box.left + 612);
    EXPECT_EQ(bottom, box.top + 792);

    kovatest::CachedLog log;
    top = left = right = bottom = -1;
    EXPECT_FALSE(doc.getPageDimensions(top, left, right, bottom, 1));
    EXPECT_EQ(log.count(", pageGeom"), 1u);
    // Four outputs of -1 add up to -4, which shows that a failed call leaves the caller's values
    // as they were.
    EXPECT_EQ(top + left + right + bottom, -4);

    // A spread index past the end answers for the first spread.
    addSpread(db, 2);
    double t0, l0, r0, b0, t2, l2, r2, b2;
    ASSERT_TRUE(doc.getPasteboardDimensions(t0, l0, r0, b0, 0));
    ASSERT_TRUE(doc.getPasteboardDimensions(t2, l2, r2, b2, 2));
    // The method gives its outputs as top, left, right, bottom, while the rectangle takes left,
    // top, right, bottom.
    EXPECT_EQ(PMRect({l0, t0, r0, b0}), LayoutEngine::pasteboardBounds(*db, spreads(db).GetNthSpreadUID(0)));
    EXPECT_EQ(PMRect({l2, t2, r2, b2}), PMRect({l0, t0, r0, b0}));
    ASSERT_TRUE(doc.getPasteboardDimensions(t2, l2, r2, b2, 1));
    EXPECT_EQ(PMRect({l2, t2, r2, b2}), LayoutEngine::pasteboardBounds(*db, spreads(db).GetNthSpreadUID(1)));
}

TEST_F(DocumentPagesTest, PageCoordinatesAddPagesUntilThePageExists)
{
    Database* db = numberedDocument(2, 5);
    inKOVADocumentHelper doc(db->GetRootRef());
    goxLocation location(-1, -1);
    ASSERT_TRUE(doc.getPageNCoordinates(6, location));
    EXPECT_EQ(location, goxLocation(pageBounds(db, 1).left, pageBounds(db, 1).top));

    // The pages carry 5 and 6, so number 7 needs exactly one more page before its corner can be
    // given.
    ASSERT_TRUE(doc.getPageNCoordinates(7, location));
    ASSERT_EQ(pages(db).GetPageCount(), 3) << "one page added";
    EXPECT_EQ(location, goxLocation(pageBounds(db, 2).left, pageBounds(db, 2).top));

    kovatest::CachedLog log;
    const goxLocation kept = location;
    // Number 4 lies before the first page, and adding pages at the end cannot reach it. The call
    // fails and leaves the location alone.
    EXPECT_FALSE(doc.getPageNCoordinates(4, location));
    EXPECT_EQ(location, kept);

    // Page numbers come from server plans: a page that cannot be added ends the walk.
    session.commands().injectFailure(kNewPageCmdBoss, 9, u"full");
    // Pages 5 to 7 exist, so number 100 would need 93 more. The first failed addition must stop
    // the loop.
    EXPECT_FALSE(doc.getPageNCoordinates(100, location));
    EXPECT_EQ(pages(db).GetPageCount(), 3);
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
}

TEST_F(DocumentPagesTest, PageHeightAndUnits)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    // The far-off location makes no difference; the answer is the page height.
    EXPECT_EQ(doc.resizeToAllowPageBelowMargin(goxLocation(1e6, -1e6)), 792);

    // Within 1e-8 of the height no command runs (a failing one would be reported).
    session.commands().injectFailure(kDocSetupCmdBoss, 5, u"no setup");
    doc.setPageHeight(goxLocation(), 792 + 1e-9);
    EXPECT_TRUE(session.alerts().empty());
    // A change of 8 points is above the tolerance and reaches the command, so the injected failure
    // is reported this time.
    doc.setPageHeight(goxLocation(), 800);
    EXPECT_EQ(lastAlert(), "Process Command failed (5 : no setup)\n");
    session.commands().clearInjectedFailures();
    doc.setPageHeight(goxLocation(), 800);
    EXPECT_EQ(doc.resizeToAllowPageBelowMargin(goxLocation()), 800);
    EXPECT_EQ(pageBounds(db, 0).Width(), 612);

    // 25.4 millimetres are one inch, or 72 points, so one millimetre is 72 / 25.4 points.
    EXPECT_DOUBLE_EQ(doc.convertMillimetresToPoints(25.4), 72);
    EXPECT_DOUBLE_EQ(doc.convertMillimetresToPoints(1), 2.834645669291339);
    double length = 72;
    doc.convertGOXToMillimetres(length);
    EXPECT_DOUBLE_EQ(length, 25.4);

    session.setUtilityAvailable(IID_IMEASUREMENTSYSTEM, false);
    kovatest::CachedLog log;
    // Without the measurement system one conversion answers 0 and the other leaves its argument in
    // points. Neither signals the failure to the caller except through the log.
    EXPECT_EQ(doc.convertMillimetresToPoints(25.4), 0);
    length = 72;
    doc.convertGOXToMillimetres(length);
    EXPECT_EQ(length, 72);
    EXPECT_EQ(log.count(", ms"), 2u);
}

TEST_F(DocumentPagesTest, PageInfoBuildsColumnsSideBySideOrStacked)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    const PMRect box = pageBounds(db, 0);
    const double x = box.left, y = box.top;
    // Edges are start and end pairs measured from the margin box, along x for side by side columns
    // and along y for stacked ones. With 36 point margins, the pair 280 to 540 becomes x + 316 to
    // x + 576, and stacked 320 to 720 becomes y + 356 to y + 756.
    struct Case {
        bool stacked;
        std::vector<double> edges;
        std::vector<goxSpaceUsageModel::Rectangle> columns;
    } cases[] = {
        {false, {0, 260, 280, 540}, {{x + 36, y + 36, x + 296, y + 756}, {x + 316, y + 36, x + 576, y + 756}}},
        {true, {0, 300, 320, 720}, {{x + 36, y + 36, x + 576, y + 336}, {x + 36, y + 356, x + 576, y + 756}}},
        {false, {0, 260, 280}, {{x + 36, y + 36, x + 296, y + 756}}},  // an odd last position starts no column
    };
    for (const Case& c : cases) {
        change([&] {
            Columns* columns = db->modify<Columns>(page(db, 0));
            columns->edges = c.edges;
            columns->stacked = c.stacked;
        });
        goxSpaceUsageModel::PageInfo info;
        // Stale frames are put in first, because the record can be reused and must come back
        // without them.
        info.fFrames.resize(2);
        kovatest::CachedLog log;
        ASSERT_TRUE(doc.getPageInfo(info, 0));
        EXPECT_EQ(info.fPageNumber, 1);
        EXPECT_EQ(info.fPage.fLeft, x);
        EXPECT_EQ(info.fPage.fBottom, y + 792);
        EXPECT_EQ(info.fMargin.fLeft, x + 36);
        EXPECT_EQ(info.fMargin.fTop, y + 36);
        EXPECT_EQ(info.fMargin.fRight, x + 576);
        EXPECT_EQ(info.fMargin.fBottom, y + 756);
        EXPECT_TRUE(info.fFrames.empty());
        ASSERT_EQ(info.fColumns.size(), c.columns.size());
        for (size_t i = 0; i < c.columns.size(); ++i) {
            EXPECT_EQ(info.fColumns[i].fLeft, c.columns[i].fLeft) << i;
            EXPECT_EQ(info.fColumns[i].fTop, c.columns[i].fTop) << i;
            EXPECT_EQ(info.fColumns[i].fRight, c.columns[i].fRight) << i;
            EXPECT_EQ(info.fColumns[i].fBottom, c.columns[i].fBottom) << i;
        }
        // Every position is logged, including the unpaired last one of the third case, which makes
        // no column.
        for (size_t i = 0; i < c.edges.size(); ++i) {
            char line[96];
            std::snprintf(line, sizeof line, "Column direction %d, position %d, %f", c.stacked ? 1 : 0,
                          static_cast<int>(i), c.edges[i]);
            EXPECT_EQ(log.count(line), 1u) << line;
        }
    }
}

TEST_F(DocumentPagesTest, PageInfoKeepsWhatWasReadBeforeAFailure)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    goxSpaceUsageModel::PageInfo info;
    // Both indexes miss the single page. The record is still reset, so values from an earlier use
    // cannot be mistaken for this page's.
    for (int index : {-1, 1}) {
        info.fFrames.resize(1);
        info.fPageNumber = 9;
        EXPECT_FALSE(doc.getPageInfo(info, index));
        EXPECT_EQ(info.fPageNumber, -1);
        EXPECT_TRUE(info.fFrames.empty());
        EXPECT_EQ(info.fPage.fRight, 0);
    }

    // Columns are read last: the page box and the margin box, 612 - 2 * 36 = 540 wide, are already
    // filled in when this step fails.
    db->hideComponent(page(db, 0), IID_ICOLUMNS);
    kovatest::CachedLog log;
    EXPECT_FALSE(doc.getPageInfo(info, 0));
    EXPECT_EQ(log.count(", columns"), 1u);
    EXPECT_EQ(info.fPageNumber, 1);
    EXPECT_EQ(info.fPage.fRight - info.fPage.fLeft, 612);
    EXPECT_EQ(info.fMargin.fRight - info.fMargin.fLeft, 540);
    EXPECT_TRUE(info.fColumns.empty());

    db->hideComponent(page(db, 0), IID_IMARGINS);
    EXPECT_FALSE(doc.getPageInfo(info, 0));
    EXPECT_EQ(info.fPageNumber, 1);
    EXPECT_EQ(info.fPage.fRight - info.fPage.fLeft, 612);
    // The margin box is 0 and not the 540 of the previous call, so each call starts from a cleared
    // record.
    EXPECT_EQ(info.fMargin.fRight, 0);
}

TEST_F(DocumentPagesTest, AnUnboundHelperAnswersEmptyValues)
{
    inKOVADocumentHelper doc(UIDRef::gNull);
    kovatest::CachedLog log;
    goxLocation location;
    goxSpaceUsageModel::PageInfo info;
    // One variable can serve for all four outputs, since the call is expected to fail and its
    // values are not used.
    double v = 0;
    EXPECT_EQ(doc.getNumPages(), 0);
    EXPECT_EQ(doc.getNumSpreads(), 0);
    EXPECT_EQ(doc.getPageNumber(0), 0);
    EXPECT_EQ(doc.getPageNumberAtLocation(location), -1);
    EXPECT_FALSE(doc.getPageNCoordinates(1, location));
    EXPECT_FALSE(doc.getPageInfo(info, 0));
    EXPECT_FALSE(doc.getPageDimensions(v, v, v, v, 0));
    EXPECT_FALSE(doc.deletePages(0, -1, &location, 0));
    EXPECT_FALSE(doc.createPage());
    EXPECT_GE(log.count("pageList"), 4u);
}

} // namespace

} // namespace inKOVADocumentPagesTest
