// Table parts laid out by the stand-in host reported to the sample server's table mount plug-in:
// the measures the report takes from a real part (its rows, the table's columns, the rows the
// table's last frame does not show), and a table with a mount plug-in placed through a stand-in
// story, its mount loop asking the plug-in.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ServedTableDocs.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "support/CachedLog.h"

namespace inKOVATableMountReportTest {

using namespace tabledocs;

constexpr double kRowMillimetres = 22.4 * 25.4 / 72;  // a default stand-in row

// The lengths of one kind ("rowHeights", "colWidths") in a tableMount request as sent.
std::vector<double> sentList(const std::string& wire, const std::string& name)
{
    std::vector<double> out;
    const std::regex element("<" + name + ">([^<]*)</" + name + ">");
    for (std::sregex_iterator it(wire.begin(), wire.end(), element), end; it != end; ++it)
        out.push_back(std::stod((*it)[1]));
    return out;
}

class TableMountReportTest : public ServedTableDocTest {
protected:
    // `count` frames 300 x 100 stacked 150 apart from (50, 50), threaded; the story.
    void threadFrames(int count) { threadFramesBy(count, 0, 150); }
    std::string lastTableMount() const
    {
        const std::vector<std::string> all = server->requests();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            if (it->find("tableMount>") != std::string::npos)
                return *it;
        return {};
    }
};

// Six rows of two columns (60 and 90 points) after two lines: rows 0-1 in the first frame, 2-5
// in the second. The first part (the part a mount reports: each answer's table is placed anew)
// is reported as laid out, with a third frame after the table or without one, the table then
// ending in the story's last frame.
TEST_F(TableMountReportTest, AStandInPartIsMeasuredAsLaidOut)
{
    const struct {
        const char* name;
        int frameCount;
        std::optional<unsigned long> maxRows;
        bool emptyLastRow;
        std::vector<double> rows;  // in default rows; 0 for a row sent as not shown
        size_t partIndex = 0;      // the part reported
        int partRows = 2;          // the rows it shows
    } cases[] = {
        {"the story going on after the table", 3, std::nullopt, false, {1, 1}},
        {"at most one row", 3, 1ul, false, {1}},
        // Ending in the story's last frame, the rows up to the table's end follow as zeros (the
        // placeholder row left out when "ER" is set).
        {"the table ending in the story's last frame", 2, std::nullopt, false, {1, 1, 0, 0, 0, 0}},
        {"the same with a placeholder row", 2, std::nullopt, true, {1, 1, 0, 0, 0}},
        // A later part reports its own rows (it used to send the heights of the table's first
        // rows, which it does not show: zeros).
        {"the second part", 3, std::nullopt, false, {1, 1, 1, 1}, 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        threadFrames(c.frameCount);
        insert(story, 0, u"a\rb\r");
        const UID t = table(story, length(story) - 1, 6, 2);
        ASSERT_EQ(db->query<TableCommands>(t)->ResizeCols({0, 1}, 60), kSuccess);
        ASSERT_EQ(db->query<TableCommands>(t)->ResizeCols({1, 1}, 90), kSuccess);
        goxXMLElement element;
        element.setString(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
        ASSERT_TRUE(inKOVAPageItemTextTableCellHelper(UIDRef(db, t), {0, 0}).tagTable(element));
        inKOVAPageItemTableHelper model(UIDRef(db, t));
        goxTableRef flagged(model.getXMLElement(), nullptr);
        flagged.setHasEmptyLastRow(c.emptyLastRow);
        model.setXMLElement(flagged);
        compose(story);
        ASSERT_EQ(parts(t).size(), 2u);
        ASSERT_EQ(parts(t)[0].bodyRows, (RowRange{0, 2}));

        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frameOfPart(t, c.partIndex));
        auto* part = dynamic_cast<goxPageItemTable*>(item.get());
        ASSERT_NE(part, nullptr);
        goxTableRef tag(model.getXMLElement(), nullptr);
        kovatest::CachedLog log;
        const goxTable next = tag.getTableAdaptedToMountPlugin(part, c.maxRows ? &*c.maxRows : nullptr);
        EXPECT_EQ(log.count("adapting for page 0, mounted table has " + std::to_string(c.partRows) + " rows\n"), 1u);

        const std::string wire = lastTableMount();
        const std::vector<double> rows = sentList(wire, "rowHeights");
        ASSERT_EQ(rows.size(), c.rows.size()) << wire;
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_NEAR(rows[i], c.rows[i] * kRowMillimetres, 1e-9) << i;
        const std::vector<double> cols = sentList(wire, "colWidths");
        ASSERT_EQ(cols.size(), 2u);
        EXPECT_NEAR(cols[0], 60 * 25.4 / 72, 1e-9);
        EXPECT_NEAR(cols[1], 90 * 25.4 / 72, 1e-9);
        // The plug-in answers Done: the server's table (two rows, two columns) as far as the part
        // showed it.
        EXPECT_EQ(tag.getMountResponse().action, goxTableRef::kDone);
        EXPECT_EQ(tag.getMountResponse().state, L"finished");
        EXPECT_EQ(next.fColumns.size(), 2u);
        EXPECT_EQ(next.fRows.size(), std::min<size_t>(2, c.rows.size()));
    }
}

// P101's SizeChart names a mount plug-in: placing its tag through a stand-in story lets the tag's
// mount loop report the laid part to the plug-in, which answers Done, and the table stays placed.
TEST_F(TableMountReportTest, ATableWithAMountPlugInIsPlacedThroughItsMountLoop)
{
    threadFrames(2);
    insert(story, 0, u"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
    compose(story);
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frames.front()));
    auto* text = dynamic_cast<goxPageItemText*>(item.get());
    ASSERT_NE(text, nullptr);
    const int before = server->count("op tableMount");
    EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), 1);
    compose(story);
    EXPECT_GE(server->count("op tableMount"), before + 1) << "the plug-in is asked";
    const StoryTables* tables = db->query<StoryTables>(story);
    ASSERT_EQ(tables->tables.size(), 1u);
    const TableModel* model = db->query<TableModel>(tables->tables.front().table);
    EXPECT_EQ(model->rows, 2);
    EXPECT_EQ(model->cols, 2);
    const std::vector<double> sentRows = sentList(lastTableMount(), "rowHeights");
    EXPECT_EQ(sentRows.size(), 2u) << "both rows of the laid part";
    EXPECT_TRUE(text->isFullyPlaced());
}

// A turn of the mount loop over a stand-in story whose plug-in answers "try in the next column"
// (state "retryNext") for a table being updated: a column break goes before the table, the table
// is taken out and placed again after it, and the server's next state stands. The table's range
// starts after its element's start marker, so the break goes after that marker and the text
// before it (a paragraph return too) stays as it was. The old element, a plain range once its
// table is gone, then holds the break and the new table with the new table's own element.
TEST_F(TableMountReportTest, TheBreakBeforeATableMovedOnIsAStandInColumnBreak)
{
    const struct {
        const char16_t* before;  // the story's text before the table
        const char16_t* after;   // the same after the turn up to the table: '<' a marker, '|' the break
    } cases[] = {{u"", u"<|<"}, {u"ab\r", u"ab\r<|<"}, {u"ab", u"ab<|<"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.after, c.after + std::char_traits<char16_t>::length(c.after)).c_str());
        threadFrames(2);
        const std::u16string before = c.before;
        if (!before.empty())
            insert(story, 0, before);
        const UID t = table(story, static_cast<int32_t>(before.size()), 1, 1);
        goxXMLElement element;
        element.setString(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
        ASSERT_TRUE(inKOVAPageItemTextTableCellHelper(UIDRef(db, t), {0, 0}).tagTable(element));
        compose(story);
        inKOVAPageItemTableHelper model(UIDRef(db, t));
        goxTableRef tag(model.getXMLElement(), nullptr);
        goxTable reference;
        reference.fColumns.resize(1);
        reference.fRows.resize(1);
        reference.fRows[0].fCells.resize(1);
        reference.fMountPlugin = L"Pager";
        tag.getFilteredTable() = goxFilteredTable(reference);
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frameOfPart(t, 0));
        std::unique_ptr<goxPageItemTable> part(dynamic_cast<goxPageItemTable*>(item.release()));
        ASSERT_NE(part, nullptr);
        tag.setPendingTableItem(std::move(part), 1);
        goxTableMount::Response previous;
        previous.state = L"retryNext";
        previous.action = goxTableRef::kContinueWithThis;
        tag.setMountResponse(previous);
        std::vector<std::unique_ptr<goxPageItemText>> list;
        for (UID frame : frames) {
            std::unique_ptr<goxPageItem> text = inKOVALogicUtils::createPageItem(UIDRef(db, frame));
            list.emplace_back(dynamic_cast<goxPageItemText*>(text.release()));
            ASSERT_NE(list.back(), nullptr);
        }
        EXPECT_TRUE(tag.callMountPlugin(list, 0, list[0].get(), goxTableRef::kUpdating));
        const TextModel& text = *db->query<TextModel>(story);
        std::u16string shown;
        // The table was taken out of the first frame and placed again after the break.
        const StoryTables* tables = db->query<StoryTables>(story);
        ASSERT_EQ(tables->tables.size(), 1u);
        EXPECT_NE(tables->tables.front().table, t);
        const int32_t anchor = tables->tables.front().anchor;
        for (int32_t i = 0; i < anchor; ++i) {
            const char32_t ch = text.charAt(i);
            shown += ch == kTextChar_ColumnBreak ? u'|' : ch == kTextChar_ZeroWidthNoBreak ? u'<' : static_cast<char16_t>(ch);
        }
        EXPECT_EQ(shown, std::u16string(c.after));
        EXPECT_EQ(tag.getMountResponse().state, L"retriedNext");
    }
}

} // namespace inKOVATableMountReportTest
