// The page mount record of a pagination run, fed recorded histories of frames over doubles of the
// host document (pages of three columns side by side) and of its frames: what is recorded where,
// the run-in of a section instance into another, rollbacks, the counts before a position, the
// first unsplit page, inserted and trailing pages; the locator of placed items and its errors.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "goxAutoPlaceHandler2.h"
#include "support/CachedLog.h"
#include "support/PageItemDoubles.h"

namespace goxAutoPlaceRecordTest {

using Engine = goxAutoPlaceHandler2;
using Record = Engine::PageMountRecord;

// Pages of 600 points side by side from x = 0, each with columns 0-180, 200-380 and 400-580
// from its left edge; a page can be made unreadable.
class PagesHelper : public kovatest::DocumentHelperDouble {
public:
    explicit PagesHelper(int pages)
    {
        state().pages.resize(static_cast<size_t>(pages));
        for (int p = 0; p < pages; ++p)
            state().pages[static_cast<size_t>(p)].fPageIndex = p;
    }
    bool getPageInfo(goxSpaceUsageModel::PageInfo& info, int page) const override
    {
        ++reads;
        if (page < 0 || page >= getNumPages() || page == unreadable)
            return false;
        const double x = page * 600.0;
        info.fPageNumber = page + 1;
        info.fPage = {x, 0, x + 600, 800};
        info.fMargin = {x + 20, 20, x + 580, 780};
        info.fColumns.clear();
        if (columns)
            for (double left : {0.0, 200.0, 400.0})
                info.fColumns.push_back({x + left, 20, x + left + 180, 780});
        return true;
    }
    bool deletePages(int first, int, goxLocation*, int) override
    {
        state().pages.resize(static_cast<size_t>(first));
        return DocumentHelperDouble::deletePages(first, -1, nullptr, 0);
    }

    mutable int reads = 0;
    int unreadable = -1;
    bool columns = true;
};

class MountRecord : public ::testing::Test {
protected:
    // A frame of the section instance on the page: left, top, right, bottom on that page (the
    // page's offset is added).
    goxPageItem* item(int page, double l, double t, double r, double b, const std::wstring& section = L"X",
                      unsigned long nth = 1)
    {
        const double x = page * 600.0;
        kovatest::Frame& f = store.add(kovatest::Frame::Text, L"Layer 1", x + l, t, x + r, b, page);
        goxKOVAPlaceDataHolder holder;
        holder.sectionObjectID = section;
        holder.sectionNth = nth;
        f.placeData = holder.toString();
        items.push_back(store.item(f));
        return items.back().get();
    }
    bool record(goxPageItem* frame, bool balancing = false)
    {
        return rec.recordItem(frame, balancing, helper.getNumPages());
    }
    // The record as text: "page:left=instance@top-bottom,...;" per column.
    static std::string dump(const Record& r)
    {
        std::ostringstream out;
        for (const auto& [page, columns] : r.fPages) {
            out << page << "[";
            for (const auto& [left, entries] : columns) {
                out << left << ":";
                for (const Record::MountedSection& e : entries)
                    out << std::string(e.fSectionID.begin(), e.fSectionID.end()) << e.fSectionNth << "@" << e.fTop
                        << (e.fBalancing ? "b" : "") << " ";
            }
            out << "]";
        }
        return out.str();
    }

    kovatest::FrameStore store;
    PagesHelper helper{5};
    Engine::ItemColumnLocation locator{&helper, L"", -1};
    Record rec{&locator};
    std::vector<std::unique_ptr<goxPageItem>> items;
};

TEST_F(MountRecord, HistoriesOfOneColumnAndItsNeighbours)
{
    struct Step {
        int page;
        double l, t, r, b;
        const wchar_t* section;
        unsigned long nth;
        bool balancing;
        bool interrupted;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string after;
    };
    const Case cases[] = {
        {"the first item creates its page and column", {{0, 10, 40, 150, 90, L"X", 1, false, false}}, "0[0:X1@40 ]"},
        {"an item without section is not recorded", {{0, 10, 40, 150, 90, L"", 1, false, false}}, ""},
        {"a second item below the instance's entry adds nothing",
         {{0, 10, 40, 150, 90, L"X", 1, false, false}, {0, 10, 100, 150, 190, L"X", 1, false, false}},
         "0[0:X1@40 ]"},
        {"a second item above the instance's entry is appended",
         {{0, 10, 40, 150, 90, L"X", 1, false, false}, {0, 10, 20, 150, 30, L"X", 1, false, false}},
         "0[0:X1@40 X1@20 ]"},
        {"X runs into Y in the next column",
         {{0, 10, 0, 150, 50, L"X", 1, false, false},
          {0, 10, 60, 150, 100, L"Y", 1, false, false},
          {0, 210, 50, 350, 90, L"X", 1, false, true}},
         "0[0:X1@0 Y1@60 200:X1@50 ]"},
        {"Y recorded while balancing does not stop X",
         {{0, 10, 0, 150, 50, L"X", 1, false, false},
          {0, 10, 60, 150, 100, L"Y", 1, true, false},
          {0, 210, 50, 350, 90, L"X", 1, false, false}},
         "0[0:X1@0 Y1@60b 200:X1@50 ]"},
        {"X below Y in its own column runs into it and adds nothing",
         {{0, 10, 0, 150, 50, L"X", 1, false, false},
          {0, 10, 60, 150, 100, L"Y", 1, false, false},
          {0, 10, 80, 150, 120, L"X", 1, false, true}},
         "0[0:X1@0 Y1@60 ]"},
        {"another nth is another instance",
         {{0, 10, 0, 150, 50, L"X", 1, false, false},
          {0, 10, 60, 150, 100, L"X", 2, false, false},
          {0, 210, 50, 350, 90, L"X", 1, false, true}},
         "0[0:X1@0 X2@60 200:X1@50 ]"},
        {"an item two columns wide is in both", {{0, 10, 40, 350, 90, L"X", 1, false, false}}, "0[0:X1@40 200:X1@40 ]"},
        {"an item across the page's right edge reaches the next page",
         {{0, 410, 40, 750, 90, L"X", 1, false, false}},
         "0[400:X1@40 ]1[600:X1@40 ]"},
        {"but never past the last page", {{4, 410, 40, 750, 90, L"X", 1, false, false}}, "4[2800:X1@40 ]"},
        {"an item before every recorded page is recorded",
         {{2, 10, 40, 150, 90, L"X", 1, false, false}, {0, 10, 40, 150, 90, L"X", 1, false, false}},
         "0[0:X1@40 ]2[1200:X1@40 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool fromFirstPage : {false, true}) {
            Record r(&locator);
            r.fScanFromFirstPage = fromFirstPage;
            for (const Step& s : c.steps)
                EXPECT_EQ(r.recordItem(item(s.page, s.l, s.t, s.r, s.b, s.section, s.nth), s.balancing,
                                       helper.getNumPages()),
                          s.interrupted);
            EXPECT_EQ(dump(r), c.after);
        }
    }
}

TEST_F(MountRecord, RollbackCountsAndPages)
{
    goxPageItem* x = item(0, 10, 0, 150, 50, L"X");
    goxPageItem* wide = item(0, 10, 60, 350, 100, L"Y");
    goxPageItem* z = item(0, 210, 120, 350, 200, L"Z");
    for (goxPageItem* i : {x, wide, z})
        record(i);
    ASSERT_EQ(dump(rec), "0[0:X1@0 Y1@60 200:Y1@60 Z1@120 ]");

    // Counting at the top of column 200 below 100: X and Y before it on the page, Y in it too.
    int onPage = -1, inColumn = -1;
    rec.getCounts(0, 200, 100, onPage, inColumn);
    EXPECT_EQ(std::make_pair(onPage, inColumn), std::make_pair(3, 1));
    // Between two columns the first column to the right is the position's.
    rec.getCounts(0, 190, 300, onPage, inColumn);
    EXPECT_EQ(std::make_pair(onPage, inColumn), std::make_pair(4, 2));
    rec.getCounts(3, 0, 0, onPage, inColumn);
    EXPECT_EQ(std::make_pair(onPage, inColumn), std::make_pair(0, 0));

    // A rollback takes only the item's own column's entry; keys and pages stay.
    rec.rollbackItem(wide, false);
    rec.rollbackItem(item(0, 10, 0, 150, 50, L""), false);
    EXPECT_EQ(dump(rec), "0[0:X1@0 200:Y1@60 Z1@120 ]");
    rec.rollbackItem(x, false);
    EXPECT_EQ(dump(rec), "0[0:200:Y1@60 Z1@120 ]");

    // Pages: 0 with data, 1 and 2 without; inserting moves only later pages.
    rec.addEmptyPage(1);
    rec.addEmptyPage(4);
    EXPECT_TRUE(rec.hasLaterPageGotData(-1));
    EXPECT_FALSE(rec.hasLaterPageGotData(0));
    rec.insertPages(1, 2);
    EXPECT_EQ(dump(rec), "0[0:200:Y1@60 Z1@120 ]1[]6[]");
}

TEST_F(MountRecord, TrailingEmptyPagesAndTheFirstUnsplitPage)
{
    struct Case {
        int minPages;
        std::string after;
        int pageCount;
    } cases[] = {{2, "0[0:X1@0 ]1[]", 2}, {1, "0[0:X1@0 ]", 1}, {3, "0[0:X1@0 ]1[]2[]", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minPages);
        PagesHelper pages(5);
        Engine::ItemColumnLocation l(&pages, L"", -1);
        Record r(&l);
        r.recordItem(item(0, 10, 0, 150, 50), false, 5);
        r.addEmptyPage(1);
        r.addEmptyPage(2);
        EXPECT_EQ(r.deleteTrailingEmptyPages(c.minPages, &pages), c.pageCount);
        EXPECT_EQ(dump(r), c.after);
    }

    // Page 0 ends with X, which goes on at the top of page 1; page 1 ends with Y, page 2
    // starts with Z.
    record(item(0, 410, 500, 580, 780, L"X"));
    record(item(1, 10, 20, 180, 100, L"X"));
    record(item(1, 410, 20, 580, 700, L"Y"));
    record(item(2, 10, 20, 180, 100, L"Z"));
    EXPECT_EQ(rec.getNextUnsplitPage(0), 1);
    EXPECT_EQ(rec.getNextUnsplitPage(2), 2);
    EXPECT_EQ(rec.getNextUnsplitPage(3), 3);
    EXPECT_TRUE(rec.isDifferentSectionNthMountedLater(0, goxKOVAObjectRef(L"X", L"PublicationSection"), 1));
    EXPECT_FALSE(rec.isDifferentSectionNthMountedLater(1, goxKOVAObjectRef(L"Z", L"PublicationSection"), 1));
}

// Starting the scan of recordItem at the instance's first page answers as the scan from the
// first page does: random histories of three instances over five pages, with rollbacks and
// inserted pages, recorded both ways.
TEST_F(MountRecord, TheScanFromTheInstancesFirstPageAnswersTheSame)
{
    std::mt19937 random(7);
    for (int history = 0; history < 40; ++history) {
        Record fast(&locator), full(&locator);
        full.fScanFromFirstPage = true;
        for (int step = 0; step < 30; ++step) {
            const int page = static_cast<int>(random() % 5);
            const double left = (random() % 3) * 200.0 + 10;
            const double top = (random() % 40) * 20.0;
            const double width = (random() % 4 == 0) ? 500.0 : 150.0;
            const wchar_t* sections[] = {L"X", L"Y", L"Z"};
            goxPageItem* i = item(page, left, top, left + width, top + 40 + (random() % 5) * 30.0,
                                  sections[random() % 3], 1 + random() % 2);
            const bool balancing = random() % 5 == 0;
            const unsigned action = random() % 10;
            if (action == 0) {
                fast.rollbackItem(i, balancing);
                full.rollbackItem(i, balancing);
            } else if (action == 1) {
                fast.insertPages(page, 1);
                full.insertPages(page, 1);
            } else {
                ASSERT_EQ(fast.recordItem(i, balancing, 5), full.recordItem(i, balancing, 5))
                    << "history " << history << " step " << step;
            }
        }
        EXPECT_EQ(dump(fast), dump(full)) << "history " << history;
    }
}

TEST_F(MountRecord, TheLocatorCachesOnePageAndReportsWhatItCannotRead)
{
    kovatest::CachedLog log;
    // Column left edges: the column the left edge lies in, else the last one.
    int page = -1;
    double top = 0, left = 0, bottom = 0;
    ASSERT_TRUE(locator.calcColumnLocation(item(1, 250, 30, 300, 90), page, top, left, bottom));
    EXPECT_EQ(page, 1);
    EXPECT_DOUBLE_EQ(left, 800);
    EXPECT_DOUBLE_EQ(top, 30);
    EXPECT_DOUBLE_EQ(bottom, 90);
    ASSERT_TRUE(locator.calcColumnLocation(item(1, 590, 30, 599, 90), page, top, left, bottom));
    EXPECT_DOUBLE_EQ(left, 1000);
    EXPECT_EQ(helper.reads, 1) << "one page read once";

    // A page without columns keeps the item's own left edge.
    helper.columns = false;
    ASSERT_TRUE(locator.calcColumnLocation(item(2, 250, 30, 300, 90), page, top, left, bottom));
    EXPECT_DOUBLE_EQ(left, 1450);
    helper.columns = true;

    // The error roads: no item, a frame that is gone, no document, an unreadable page.
    EXPECT_FALSE(locator.calcColumnLocation(nullptr, page, top, left, bottom));
    helper.unreadable = 3;
    EXPECT_FALSE(locator.calcColumnLocation(item(3, 10, 10, 20, 20), page, top, left, bottom));
    EXPECT_TRUE(locator.getPageInfo(3).fColumns.empty());
    Engine::ItemColumnLocation none(nullptr, L"", -1);
    EXPECT_FALSE(none.calcColumnLocation(item(0, 10, 10, 20, 20), page, top, left, bottom));
    EXPECT_TRUE(none.getPageInfo(0).fColumns.empty());
    for (const char* line :
         {"Invalid page item in call to ItemColumnLocation::calcColumnLocation",
          "Problem with getting location of mount page index 3 from", "Problem with getting columns for page index 3",
          "Doc helper is invalid"})
        EXPECT_GE(log.count(line), 1u) << line;
}

TEST_F(MountRecord, TopAndBottomOfPlacedItems)
{
    struct Placed {
        int page;
        double l, t, b;
        const wchar_t* section;
        unsigned long nth;
    };
    // The restriction to SEC/2 counts every item until one of it is seen.
    const std::vector<Placed> placed = {
        {1, 210, 300, 350, L"A", 1}, {1, 10, 400, 450, L"A", 1},  {1, 10, 200, 250, L"SEC", 2},
        {1, 10, 50, 80, L"B", 1},    {1, 10, 100, 150, L"SEC", 2}, {0, 210, 100, 150, L"A", 1},
    };
    Engine::ItemColumnLocation restricted(&helper, L"SEC", 2);
    bool topFound = false, bottomFound = false;
    long topPage = 0, bottomPage = 0;
    goxLocation topAt, bottomAt;
    for (const Placed& p : placed) {
        goxPageItem* i = item(p.page, p.l, p.t, p.l + 100, p.b, p.section, p.nth);
        restricted.setFromItemTop(i, topFound, topPage, topAt);
        locator.setFromItemBottom(i, bottomFound, bottomPage, bottomAt);
    }
    // Once SEC/2 was seen neither B above it nor A on an earlier page counts.
    EXPECT_EQ(topPage, 1);
    EXPECT_DOUBLE_EQ(topAt.x, 600);
    EXPECT_DOUBLE_EQ(topAt.y, 100);
    EXPECT_TRUE(restricted.fMatchSeen);
    // The lowest item of the earliest page.
    EXPECT_EQ(bottomPage, 0);
    EXPECT_DOUBLE_EQ(bottomAt.x, 200);
    EXPECT_DOUBLE_EQ(bottomAt.y, 150);

    Engine::ItemColumnLocation same(&helper, L"", -1);
    bool found = false;
    long page = 0;
    goxLocation at;
    same.setFromItemBottom(item(1, 10, 0, 110, 300), found, page, at);
    same.setFromItemBottom(item(1, 10, 0, 110, 200), found, page, at);
    EXPECT_DOUBLE_EQ(at.y, 300) << "the greater bottom of one column";
    same.setFromItemBottom(item(1, 210, 0, 310, 100), found, page, at);
    EXPECT_DOUBLE_EQ(at.x, 800) << "a column further right replaces it";
    EXPECT_DOUBLE_EQ(at.y, 100);
}

}  // namespace goxAutoPlaceRecordTest
