// Table layout as part of composition: tables on their own lines, row heights from cell text,
// parts through threaded frames with repeated header rows and footer rows, the table frames of the
// parts (bounds, rows, cells, hit tests, owners, state) and composing again from the last part.
#include <algorithm>
#include <tuple>

#include "LayoutFixture.h"

#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/SpreadDrawing.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TransformUtils.h"

namespace TableLayoutTest {

using namespace layout_test;
namespace {

constexpr double kRow = kDefaultRowHeight;  // 22.4: one line of 14.4 and insets of 4
constexpr double kLine = 14.4;

class TableLayoutTest : public LayoutTest {
protected:
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = catalogue();
    }
    // A text frame on spread 1's "Layer 1" without insets; the spline.
    UID frame(const PMRect& bounds)
    {
        const UID spline = TextFrames::CreateTextFrame(UIDRef(db, cat::kSpread1Layer1), bounds, 1);
        EXPECT_NE(spline, kInvalidUID) << HostText::toUTF8(takeError());
        return spline;
    }
    // `count` threaded frames of the size, side by side; the story.
    UID thread(int32_t count, double width, double height)
    {
        for (int32_t i = 0; i < count; ++i) {
            splines.push_back(frame({i * (width + 10), 0, i * (width + 10) + width, height}));
            if (i > 0) {
                EXPECT_EQ(TextFrames::Link(*db, TextFrames::textFrameOf(*db, splines[i - 1]), TextFrames::textFrameOf(*db, splines[i])),
                          kSuccess);
            }
        }
        story = TextFrames::storyOf(*db, splines.front());
        return story;
    }
    void insert(int32_t at, const std::u16string& s)
    {
        auto command = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), at, s);
        ASSERT_EQ(process(command.get()), kSuccess) << HostText::toUTF8(takeError());
    }
    UID insertTable(int32_t at, int32_t rows, int32_t cols, int32_t header = 0, int32_t footer = 0)
    {
        const ErrorCode code = QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), at, rows, cols, header, footer, 0, 0);
        EXPECT_EQ(code, kSuccess) << HostText::toUTF8(takeError());
        return QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), at).GetUID();
    }
    void fill(UID table, GridAddress cell, const std::u16string& s)
    {
        const CellThread t = *db->query<TableTextContainer>(table)->GetCellThread(cell);
        insert(t.start + t.span - 1, s);
    }
    void compose() { db->query<FrameListComposer>(story)->RecomposeThruLastFrame(); }
    const StoryComposition& composition() { return *TextEngine::current().composition(*db, story); }
    std::vector<TableLayoutPart> parts(UID table) { return db->query<TableLayout>(table)->GetParts(); }
    const TableFrame& tableFrame(const TableLayoutPart& part) { return *part.frame(); }
    std::vector<int32_t> rows(const TableLayoutPart& part) { return tableFrame(part).GetRows(); }
    int32_t anchor(UID table) { return db->query<TableTextContainer>(table)->GetAnchorTextIndex(); }
    const TableCommands& commands(UID table) { return *db->query<TableCommands>(table); }
    UID column(UID spline) { return db->query<Hierarchy>(TextFrames::textFrameOf(*db, spline))->children.front(); }
    ErrorCode autoGrow(UID table, int32_t row, int32_t on)
    {
        TableAttrList list;
        TableAttr attr = *TableAttr::Create(kRowAttrAutoGrowBoss);
        attr.integer = on;
        list.Add(attr);
        return commands(table).ApplyRowOverrides({row, 1}, list);
    }

    Database* db = nullptr;
    UID story = kInvalidUID;
    std::vector<UID> splines;
};

// A forced line break (U+000A, as server text with line breaks is placed) ends its line where a
// paragraph end would: the same lines at the same places, in a story and in a table cell.
TEST_F(TableLayoutTest, AForcedLineBreakEndsItsLineWhereAParagraphEndWould)
{
    struct Case {
        const char* what;
        std::u16string text;
        size_t lines;  // in the story; 0: the text is a table cell's
    };
    const Case cases[] = {
        {"a break mid-paragraph", u"lens.\nIts sensor", 2},
        {"two in a row", u"aa\n\nbb", 3},
        {"one at a frame's last line", u"aa\nbb\ncc\ndd", 4},  // each frame holds two lines
        {"inside a table cell", u"aa\nbb", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::tuple<int32_t, int32_t, double, double, int32_t>> placed[2];
        double rowHeight[2] = {0, 0};
        for (int variant = 0; variant < 2; ++variant) {
            std::u16string text = c.text;
            if (variant == 1)
                std::replace(text.begin(), text.end(), u'\n', u'\r');
            splines.clear();
            thread(2, 100, 2 * kLine + 1);
            if (c.lines == 0) {
                insert(0, u"x");
                const UID table = insertTable(1, 1, 1);
                fill(table, {0, 0}, text);
                compose();
                ASSERT_EQ(parts(table).size(), 1u);
                rowHeight[variant] = tableFrame(parts(table)[0]).GetRowHeight(0);
                continue;
            }
            insert(0, text);
            compose();
            for (const WaxLine& line : composition().lines)
                placed[variant].emplace_back(line.start, line.length, line.x, line.y, line.parcel);
        }
        if (c.lines == 0) {
            EXPECT_DOUBLE_EQ(rowHeight[0], 2 * kLine + 8);
            EXPECT_DOUBLE_EQ(rowHeight[0], rowHeight[1]);
            continue;
        }
        EXPECT_EQ(placed[0].size(), c.lines);
        EXPECT_EQ(placed[0], placed[1]);
    }
}

TEST_F(TableLayoutTest, ATableStandsOnItsOwnLinesAndRowsGrowWithTheirCellText)
{
    thread(1, 200, 400);
    insert(0, u"ab");
    const UID table = insertTable(1, 3, 2);  // "a", the table, "b"
    // Cell text is composed in the cell's width less its insets: 72 − 8 = 64 holds ten glyphs.
    fill(table, {1, 0}, u"aaaaaaaaaaaaaaa");  // 15 glyphs: two lines
    fill(table, {2, 1}, u"bbbbbbbbbbbbbbbbbbbbbbbbb");  // three lines in a row that does not grow
    ASSERT_EQ(autoGrow(table, 2, 0), kSuccess);
    compose();
    const StoryComposition& c = composition();
    ASSERT_EQ(c.lines.size(), 3u);
    const int32_t at = anchor(table);
    EXPECT_EQ(at, 1);
    EXPECT_EQ(c.lines[0].length, 1);  // "a" ends before the table
    EXPECT_DOUBLE_EQ(c.lines[0].y, kLine);
    const WaxLine& tableLine = c.lines[1];
    EXPECT_EQ(tableLine.tablePart, 0);
    EXPECT_EQ(tableLine.start, at);
    EXPECT_EQ(tableLine.start + tableLine.length, at + db->query<TableModel>(table)->totalSpan());
    EXPECT_DOUBLE_EQ(tableLine.height, kRow + (2 * kLine + 8) + kRow);
    EXPECT_DOUBLE_EQ(tableLine.y, kLine + tableLine.height);
    EXPECT_DOUBLE_EQ(tableLine.width, 144);
    EXPECT_EQ(c.lines[2].start, tableLine.start + tableLine.length);  // "b" and the paragraph end after it
    EXPECT_FALSE(c.overset());

    const std::vector<TableLayoutPart> p = parts(table);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].isLast, 1);
    EXPECT_EQ(rows(p[0]), (std::vector<int32_t>{0, 1, 2}));
    const TableFrame& f = tableFrame(p[0]);
    EXPECT_EQ(f.GetCellBounds({1, 1}), (PMRect{72, kLine + kRow, 144, kLine + kRow + 2 * kLine + 8}));
    EXPECT_EQ(f.GetCellBounds({1, 0}, kCellBoundsText), (PMRect{4, kLine + kRow + 4, 68, kLine + kRow + 2 * kLine + 4}));
    EXPECT_DOUBLE_EQ(f.GetRowHeight(2), kRow);
    // The fixed row shows the first line of its cell only; a cell whose text fits shows it all.
    const CellThread full = *db->query<TableTextContainer>(table)->GetCellThread({1, 0});
    EXPECT_EQ(f.GetCellShownSpan({1, 0}), full.span);
    EXPECT_EQ(f.GetCellShownSpan({2, 1}), 10);
    // The cell's text index nearest a point: its second line starts ten glyphs in.
    const PMRect text = f.GetCellBounds({1, 0}, kCellBoundsText);
    EXPECT_EQ(f.GetCellTextIndex({1, 0}, {text.left + 12.1, text.top + kLine + 3}), full.start + 12);
    EXPECT_EQ(f.GetCellTextIndex({1, 0}, {text.right + 50, text.top + kLine + 3}), full.start + 15);  // not past the end mark

    // The spread's drawing shows the part's six cells and the lines they show.
    const std::string svg = SpreadDrawing::toSVG(*db, cat::kSpread1);
    size_t cells = 0;
    for (size_t at = svg.find("class=\"cell\""); at != std::string::npos; at = svg.find("class=\"cell\"", at + 1))
        ++cells;
    EXPECT_EQ(cells, 6u);
    EXPECT_NE(svg.find(">aaaaaaaaaa</text>"), std::string::npos);
    EXPECT_NE(svg.find(">aaaaa</text>"), std::string::npos);
    EXPECT_EQ(svg.find("bbbbbbbbbbb"), std::string::npos);  // the fixed row shows one line of ten
}

TEST_F(TableLayoutTest, RowsGoOnInTheNextFramesWithHeaderRowsRepeatedAndFooterRowsAtTheirFoot)
{
    // Frames 100 high hold header, footer and two body rows (89.6).
    thread(2, 150, 100);
    const UID table = insertTable(0, 7, 2, 1, 1);  // header 0, body 1–5, footer 6
    compose();
    std::vector<TableLayoutPart> p = parts(table);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(rows(p[0]), (std::vector<int32_t>{0, 1, 2, 6}));
    EXPECT_EQ(rows(p[1]), (std::vector<int32_t>{0, 3, 4, 6}));
    EXPECT_EQ(p[1].bodyRows, (RowRange{3, 2}));
    EXPECT_EQ(p[1].headerRows, (RowRange{0, 1}));
    // Row 5 fits in no frame: the table does not end in a part, and its text is overset from there.
    EXPECT_EQ(p[1].isLast, 0);
    const CellThread row5 = *db->query<TableTextContainer>(table)->GetCellThread({5, 0});
    EXPECT_EQ(composition().composedTo, row5.start);
    EXPECT_TRUE(composition().overset());
    // A part starts at the text of its first body row; the footer's text belongs to the last part.
    const StoryComposition& c = composition();
    EXPECT_EQ(c.lines[1].start, db->query<TableTextContainer>(table)->GetCellThread({3, 0})->start);
    EXPECT_EQ(c.parcelText[1].start + c.parcelText[1].span, row5.start);
    // The second frame's cells: the repeated header on top, the footer at the foot.
    const TableFrame& second = tableFrame(p[1]);
    EXPECT_EQ(second.GetCellBounds({0, 1}), (PMRect{72, 0, 144, kRow}));
    EXPECT_EQ(second.GetCellBounds({6, 0}), (PMRect{0, 3 * kRow, 72, 4 * kRow}));
    EXPECT_EQ(second.GetCellBounds({1, 0}), PMRect{});  // shown by the first part only
    EXPECT_EQ(second.ContainsArea(GridArea(3, 0, 5, 2)), 1);
    EXPECT_EQ(second.ContainsArea(GridArea(2, 0, 4, 1)), 0);

    // A third frame takes the last body row; the table ends there.
    splines.push_back(frame({320, 0, 470, 100}));
    ASSERT_EQ(TextFrames::Link(*db, TextFrames::textFrameOf(*db, splines[1]), TextFrames::textFrameOf(*db, splines[2])), kSuccess);
    compose();
    p = parts(table);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(rows(p[2]), (std::vector<int32_t>{0, 5, 6}));
    EXPECT_EQ(p[2].isLast, 1);
    EXPECT_FALSE(composition().overset());

    // A row taller than an empty frame goes alone; a row that does not fit below others moves on.
    ASSERT_EQ(commands(table).ResizeRows({3, 1}, 150), kSuccess);
    compose();
    p = parts(table);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(rows(p[0]), (std::vector<int32_t>{0, 1, 2, 6}));
    EXPECT_EQ(rows(p[1]), (std::vector<int32_t>{0, 3, 6}));
    EXPECT_DOUBLE_EQ(tableFrame(p[1]).GetBounds().Height(), 150 + 2 * kRow);
    EXPECT_EQ(rows(p[2]), (std::vector<int32_t>{0, 4, 5, 6}));
}

TEST_F(TableLayoutTest, MergedRowsStayTogetherAndAPlaceholderLastRowGoesOnAlone)
{
    thread(2, 150, 100);
    // Header and three body rows fill the first frame (89.6); the fourth, an empty placeholder,
    // goes on alone under the repeated header.
    const UID table = insertTable(0, 5, 2, 1);
    compose();
    std::vector<TableLayoutPart> p = parts(table);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(rows(p[0]), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(p[0].isLast, 0);
    EXPECT_EQ(p[1].bodyRows, (RowRange{4, 1}));
    EXPECT_EQ(p[1].isLast, 1);
    EXPECT_DOUBLE_EQ(p[1].contentBounds.Height(), 2 * kRow);
    // Rows 3 and 4 merged in column 0 go together into the second frame.
    ASSERT_EQ(commands(table).MergeCells(GridArea(3, 0, 5, 1)), kSuccess);
    compose();
    p = parts(table);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(rows(p[0]), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(rows(p[1]), (std::vector<int32_t>{0, 3, 4}));
    const TableFrame& second = tableFrame(p[1]);
    EXPECT_EQ(second.GetCellBounds({4, 0}), (PMRect{0, kRow, 72, 3 * kRow}));  // the merged cell
    EXPECT_EQ(second.ContainsArea(GridArea(4, 0, 5, 1)), 1);
}

TEST_F(TableLayoutTest, TableFramesAreOwnedByTheirTextFramesAndHitTestTheirCells)
{
    thread(2, 150, 100);
    insert(0, u"x");
    const UID table = insertTable(1, 6, 2, 1);
    compose();
    std::vector<TableLayoutPart> p = parts(table);
    ASSERT_EQ(p.size(), 2u);
    const UID first = p[0].frameRef.GetUID();
    const UID second = p[1].frameRef.GetUID();
    EXPECT_EQ(db->GetClass(first), kTableFrameBoss);
    EXPECT_EQ(db->query<TableLayout>(table)->GetFirstFrame().GetUID(), first);
    const TableFrame& f = tableFrame(p[1]);
    EXPECT_EQ(f.GetModelRef().GetUID(), table);
    EXPECT_EQ(f.GetFrameRef().GetUID(), column(splines[1]));
    const OwnedItem* owned = db->query<OwnedItem>(second);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(owned->GetTextIndex(), 1);
    EXPECT_EQ(owned->GetOwnerStoryUID(), story);
    EXPECT_EQ(owned->GetOwnerFrameRef().GetUID(), column(splines[1]));
    // Bounds in the spline's inner coordinates; the transform is the spline's.
    EXPECT_EQ(f.GetInnerToPasteboardMatrix(), TransformUtils::InnerToPasteboardMatrix(UIDRef(db, splines[1])));
    EXPECT_EQ(p[1].transform, f.GetInnerToPasteboardMatrix());
    const PMRect board = p[1].transform.transform(p[1].frameBounds);
    EXPECT_DOUBLE_EQ(board.left, pasteboard(*db, splines[1]).left);
    EXPECT_DOUBLE_EQ(board.top, pasteboard(*db, splines[1]).top);
    // Hit tests from the part's top left: the repeated header, a body cell, an edge, outside.
    struct Case {
        PMPoint point;
        GridAddress cell;
    } cases[] = {{{10, 10}, {0, 0}},  // the second part shows the header and rows 3 to 5
                 {{80, kRow + 1}, {3, 1}},
                 {{72, kRow}, {3, 1}},  // a shared corner goes to the cell below and right
                 {{-1, 10}, {kBadCoord, kBadCoord}},
                 {{10, 4 * kRow + 1}, {kBadCoord, kBadCoord}}};
    for (const Case& k : cases)
        EXPECT_EQ(f.HitTest(k.point), k.cell) << k.point.x << "," << k.point.y;

    // State: an edit leaves the parts uncomposed until the story composes again; the frames keep
    // their UIDs while their parts stay, and go with them.
    EXPECT_TRUE(f.IsComposed());
    EXPECT_TRUE(f.IsLayoutValid());
    fill(table, {4, 0}, u"z");
    EXPECT_FALSE(tableFrame(p[1]).IsComposed());
    EXPECT_TRUE(tableFrame(p[0]).IsComposed());  // the edit lies after the first part
    compose();
    p = parts(table);
    EXPECT_EQ(p[1].frameRef.GetUID(), second);
    EXPECT_TRUE(tableFrame(p[1]).IsComposed());
    ASSERT_EQ(commands(table).DeleteRows({3, 3}), kSuccess);
    compose();
    ASSERT_EQ(parts(table).size(), 1u);
    EXPECT_EQ(parts(table)[0].frameRef.GetUID(), first);
    EXPECT_EQ(db->GetClass(second), kInvalidClass);
    // Table frames are no part of the document: not listed, saved or counted.
    const std::vector<UID> live = db->liveUIDs();
    EXPECT_EQ(std::find(live.begin(), live.end(), first), live.end());
}

TEST_F(TableLayoutTest, RowsAddedToALongTableComposeFromItsLastPart)
{
    thread(7, 100, 100);
    const UID table = insertTable(0, 20, 1, 1);  // the header and three body rows a frame
    compose();
    ASSERT_EQ(parts(table).size(), 7u);
    const std::vector<TableLayoutPart> before = parts(table);
    const uint64_t lines = TextEngine::current().counters().lines;
    ASSERT_EQ(commands(table).InsertRows({19, 1}, 1, 0), kSuccess);
    compose();
    // Only the last part (and the paragraph end after the table) composed again.
    EXPECT_LE(TextEngine::current().counters().lines - lines, 2u);
    const std::vector<TableLayoutPart> after = parts(table);
    ASSERT_EQ(after.size(), 7u);
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_EQ(after[i].frameRef, before[i].frameRef);
    EXPECT_EQ(after[6].bodyRows, (RowRange{19, 2}));
    // The parts, their lines' text and their cells' text starts are those of composing the whole
    // story again: after that row, and after rows added inside the table with text in them.
    auto expectAsComposedAnew = [&](const std::string& where) {
        SCOPED_TRACE(where);
        auto summary = [&] {
            std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>> out;
            for (const WaxLine& line : composition().lines)
                out.emplace_back(line.start, line.length, line.parcel, line.tablePart, -1, -1, -1);
            for (const TablePart& part : composition().tableParts)
                for (const TableCellLayout& cell : part.cells)
                    out.emplace_back(part.ordinal, part.parcel, part.bodyRows.start, cell.cell.row, cell.cell.col, cell.start, cell.span);
            return out;
        };
        const auto resumed = summary();
        TextEngine::current().damageAll(*db);
        compose();
        EXPECT_EQ(resumed, summary());
    };
    expectAsComposedAnew("a row at the end");
    ASSERT_EQ(commands(table).InsertRows({10, 1}, 0, 0), kSuccess);
    fill(table, {10, 0}, u"new");
    compose();
    expectAsComposedAnew("a row inside");
    ASSERT_EQ(commands(table).DeleteRows({20, 1}), kSuccess);
    ASSERT_EQ(commands(table).InsertRows({19, 1}, 1, 0), kSuccess);
    fill(table, {20, 0}, u"last");
    compose();
    expectAsComposedAnew("a row deleted and one added at the end");
    ASSERT_EQ(commands(table).DeleteRows({10, 1}), kSuccess);
    compose();
    // An undone change composes from the start and gives the same parts.
    {
        CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        ASSERT_EQ(commands(table).InsertRows({0, 1}, 1, 0), kSuccess);
        CmdUtils::AbortCommandSequence(sequence);
    }
    compose();
    ASSERT_EQ(parts(table).size(), 7u);
    EXPECT_EQ(parts(table)[6].bodyRows, (RowRange{19, 2}));
    EXPECT_EQ(parts(table)[0].frameRef, before[0].frameRef);
}

TEST_F(TableLayoutTest, TheGeometryAnswersLaidOutHeightsOnceComposedAndRowsAddedAtOnePointGrow)
{
    thread(1, 200, 400);
    insert(0, u"ab");
    const UID table = insertTable(1, 3, 2);
    fill(table, {1, 0}, u"aaaaaaaaaaaaaaa");  // two lines: the auto-growing row is 2 × 14.4 + 8 high
    const TableGeometry& geometry = *db->query<TableGeometry>(table);
    EXPECT_DOUBLE_EQ(geometry.GetRowHeights({1, 1}), kRow) << "not composed: the set height";
    compose();
    EXPECT_DOUBLE_EQ(geometry.GetRowHeights({1, 1}), 2 * kLine + 8);
    EXPECT_DOUBLE_EQ(geometry.GetRowHeights({0, 3}), 2 * kRow + 2 * kLine + 8);

    // Rows appended at 1 pt are as high as their text and insets once composed.
    ASSERT_EQ(commands(table).InsertRows({2, 2}, 1, 1.0, 2), kSuccess);
    EXPECT_DOUBLE_EQ(geometry.GetRowHeights({3, 1}), 1.0);
    const FrameList& frames = *db->query<FrameList>(story);
    EXPECT_EQ(frames.GetFirstDamagedFrameIndex(), 0);
    compose();
    EXPECT_EQ(frames.GetFirstDamagedFrameIndex(), -1);
    EXPECT_DOUBLE_EQ(geometry.GetRowHeights({3, 1}), kRow);
    // Outside the table nothing is added.
    EXPECT_DOUBLE_EQ(geometry.GetRowHeights({4, 3}), kRow);
}

TEST_F(TableLayoutTest, TheLayoutUtilitiesGiveTheSplineThatOwnsATextFrame)
{
    thread(1, 200, 400);
    const UID spline = splines.front();
    const LayoutUtils& utils = *QueryUtils<LayoutUtils>();
    EXPECT_EQ(utils.GetOwnerPageItem(UIDRef(db, TextFrames::textFrameOf(*db, spline))), UIDRef(db, spline));
    EXPECT_EQ(utils.GetOwnerPageItem(UIDRef(db, column(spline))), UIDRef(db, spline));
    EXPECT_EQ(utils.GetOwnerPageItem(UIDRef(db, spline)), UIDRef::gNull);
    EXPECT_EQ(utils.GetOwnerPageItem(UIDRef::gNull), UIDRef::gNull);
}

} // namespace

} // namespace TableLayoutTest
