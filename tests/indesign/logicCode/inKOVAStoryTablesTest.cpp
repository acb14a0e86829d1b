// Server tables in stand-in stories: table lengths in points, tables inserted for fragments of a
// table value, and tables deleted or replaced.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SwatchNameCache.h"
#include "TableDocs.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVATablePageItemHelper.h"
#include "inKOVATextIteratorTextHelperAdaptor.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAStoryTablesTest {

using namespace tabledocs;

namespace {

// A table value of rows x cols, every column `width` wide and every row 20 pt high, each cell
// holding its address as text.
goxTable tableValue(size_t rows, size_t cols, double width = 60)
{
    goxTable t;
    // Columns and cells are sized separately. With `cols` at 0 the value still gets its rows, each
    // without a cell, which is how a table with rows but no columns is made further down.
    t.fColumns.resize(cols);
    for (goxTable::Column& c : t.fColumns)
        c.fWidth = {3, width, false};
    for (size_t r = 0; r < rows; ++r) {
        goxTable::Row row;
        row.fHeight = {3, 20, false};
        for (size_t c = 0; c < cols; ++c) {
            goxTable::Row::Cell cell;
            // Addresses count from zero, row first: the second cell of the first row holds "0.1".
            // A cell read back from the host therefore shows which cell of the value it came from.
            cell.fContent = std::to_wstring(r) + L"." + std::to_wstring(c);
            row.fCells.push_back(cell);
        }
        t.fRows.push_back(row);
    }
    return t;
}

goxXMLElement tableTag()
{
    goxXMLElement element;
    element.setString(L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"Specs\"/>");
    return element;
}

class StoryTablesTest : public TableDocTest {
protected:
    const TableModel* modelOf(const std::unique_ptr<goxPageItemTable>& part) const
    {
        // Null comes back for a null part and for a part whose helper is of another type, so
        // callers assert the result before they use the model.
        const auto* helper = part ? dynamic_cast<const inKOVAPageItemTableHelper*>(part->getTableHelper()) : nullptr;
        return helper ? db->query<TableModel>(helper->getModelUIDRef().GetUID()) : nullptr;
    }
    // The story's characters from start, count of them (all by default), as UTF-8.
    std::string storyText(UID s, int32_t start = 0, int32_t count = -1) const
    {
        // The query result is dereferenced unchecked, so the UID must belong to a story that
        // exists.
        const TextModel& model = *db->query<TextModel>(s);
        std::u16string out;
        // With the default count the loop runs to the total length and so includes the story's
        // closing carriage return. A story holding "abcdef" reads as "abcdef\r". A count that
        // reaches past the end stops at the end.
        for (int32_t i = start; i < model.TotalLength() && (count < 0 || i < start + count); ++i)
            HostText::appendUTF16(out, model.charAt(i));
        return HostText::toUTF8(out);
    }
    static bool placeholderFlag(const std::unique_ptr<goxPageItemTable>& part)
    {
        // The flag is read from the table helper's XML element, not from the model's row count, so
        // the tests check the two separately. The part must not be null here.
        return goxTableRef(part->getTableHelper()->getXMLElement(), nullptr).hasEmptyLastRow();
    }
    size_t alertsWith(const std::u16string& text) const
    {
        size_t n = 0;
        // An alert counts once if the text occurs anywhere in it, however many times it occurs.
        // The count covers the alerts held by the session so far, so later expectations include
        // earlier reports.
        for (const AlertRecord& alert : session.alerts())
            n += alert.text.find(text) != std::u16string::npos;
        return n;
    }
};

TEST_F(StoryTablesTest, TableLengthsConvertToPointsFromTheHostUnits)
{
    const UID frame = textFrame({100, 100, 400, 300});
    inKOVAPageItemTextHelper helper(UIDRef(db, frame));
    // A converted length comes back with unit 3. 25.4 mm is one inch and so 72 points, 2 inches
    // are 144, and 1.5 picas of 12 points each are 18. In the rows that are not converted the unit
    // must stay as well as the size, so a zero length in unit 2 keeps unit 2.
    struct Case {
        int32_t unit;
        double size;
        int32_t wantUnit;
        double wantSize;
    } cases[] = {
        {2, 25.4, 3, 72.0},  // millimetres
        {1, 2.0, 3, 144.0},  // the host's 0x1204 unit: inches
        {4, 1.5, 3, 18.0},   // the host's 0x1202 unit: picas
        {2, 0.0, 2, 0.0},    // nothing to convert
        {0, 12.0, 0, 12.0},  // unset
        {3, 12.0, 3, 12.0},  // points already
        {7, 12.0, 7, 12.0},  // no host unit
    };
    for (const Case& c : cases) {
        goxTable::Dimension d;
        d.fUnit = c.unit;
        d.fSize = c.size;
        helper.convertTableUnit(d);
        EXPECT_EQ(d.fUnit, c.wantUnit) << c.unit << " " << c.size;
        EXPECT_NEAR(d.fSize, c.wantSize, 1e-9) << c.unit << " " << c.size;
    }

    // Without the measurement system (asserted) or the unit, the length stays as it is.
    goxTable::Dimension d{2, 10.0, false};
    // The two obstacles are tried one at a time. The measurement system is put back before the
    // millimetre unit is taken away; otherwise the second call would stop at the first obstacle
    // again and the missing unit would go untested.
    session.setUtilityAvailable(IID_IMEASUREMENTSYSTEM, false);
    kovatest::CachedLog log;
    helper.convertTableUnit(d);
    EXPECT_EQ(log.count("ms"), 1u);
    session.setUtilityAvailable(IID_IMEASUREMENTSYSTEM, true);
    session.registry().setUnavailable(kMillimetersBoss);
    helper.convertTableUnit(d);
    // The same length went through both calls, so these two checks cover both: a change made by
    // either would show here.
    EXPECT_EQ(d.fUnit, 2);
    EXPECT_EQ(d.fSize, 10.0);
}

TEST_F(StoryTablesTest, SwatchNamesAreLookedUpOncePerNameAndDocument)
{
    Database* catalogue = this->catalogue();
    const UID none = QueryUtils<SwatchUtils>()->GetNoneSwatchUID(catalogue);
    SwatchNameCache cache;
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Red"), frametest::cat::kRed);
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Red"), frametest::cat::kRed);
    EXPECT_EQ(cache.getSwatchUID(catalogue, L""), none) << "no name: no colour, not cached";
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Mauve"), none);
    EXPECT_EQ(cache.getSwatchUID(catalogue, L"Mauve"), none);
    // Five calls make two lookups, one for "Red" and one for "Mauve". The repeats are answered
    // from the cache, which also remembers a name that was not found, and the empty name does not
    // count.
    EXPECT_EQ(cache.lookups(), 2u);
    EXPECT_EQ(alertsWith(u"Swatch not found Mauve"), 1u) << "reported once per name and document";

    // Another document starts the cache afresh, even when it is given the closed document's
    // address: its own swatch of the name, or its own report.
    session.closeDocument(catalogue);
    // The fixture's list still holds the closed document's pointer. It is taken out before a new
    // document is made, because that document may get the same address.
    opened.erase(std::find(opened.begin(), opened.end(), catalogue));
    Database* other = newDocument();
    EXPECT_EQ(cache.getSwatchUID(other, L"Red"), QueryUtils<SwatchUtils>()->GetNoneSwatchUID(other));
    EXPECT_EQ(cache.getSwatchUID(other, L"Mauve"), QueryUtils<SwatchUtils>()->GetNoneSwatchUID(other));
    // The counter runs on across documents: two lookups for the catalogue and two for the new
    // document. A stale entry for either name would leave it below 4.
    EXPECT_EQ(cache.lookups(), 4u);
    EXPECT_EQ(alertsWith(u"Swatch not found Mauve"), 2u);
    // The catalogue has a swatch named "Red", so the single report comes from the new document,
    // which has none.
    EXPECT_EQ(alertsWith(u"Swatch not found Red"), 1u);
}

TEST_F(StoryTablesTest, AFragmentIsAnEmptyHostTableWithAPlaceholderRowWhileMoreRowsFollow)
{
    // A fragment that stops short of the value's rows gets one host row more: 5 of 12 gives 6, and
    // 0 of 3 gives 1. Once the value is exhausted no row is added, so 12 of 12 gives 12. Asking
    // for 14 of 12 gives 14, so the host count follows the rows asked for, not the value's own.
    struct Case {
        size_t valueRows;
        unsigned long rows;
        int32_t hostRows;
        bool placeholder;
    } cases[] = {{12, 5, 6, true}, {12, 12, 12, false}, {12, 14, 14, false}, {3, 0, 1, true}};
    double top = 36;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.valueRows) + " rows placed " + std::to_string(c.rows));
        // Each case has a frame and story of its own, so the table looked up below is the first in
        // its story. The frames are 170 pt high and 180 pt apart, which leaves 10 pt between them;
        // the fourth ends at 36 + 3 * 180 + 170 = 746.
        const UID frame = textFrame({36, top, 576, top + 170});
        top += 180;
        insert(storyOf(frame), 0, u"ab");
        inKOVAPageItemTextHelper helper(UIDRef(db, frame));
        // The table goes in at index 1, between "a" and "b". The flag before the stroke order code
        // says whether this is the last fragment, and it is true once all the value's rows are
        // asked for.
        std::unique_ptr<goxPageItemTable> part = helper.insertTableFragment(tableValue(c.valueRows, 2), tableTag(), 1, c.rows,
                                                                            c.rows >= c.valueRows, 1);
        ASSERT_NE(part, nullptr);
        const TableModel* model = modelOf(part);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->rows, c.hostRows);
        EXPECT_EQ(model->cols, 2);
        EXPECT_EQ(model->colWidths, (std::vector<double>{60, 60}));
        if (c.rows == 0) {
            // No cell filled: the table stays untagged and has no element to carry the flag.
            EXPECT_FALSE(placeholderFlag(part));
            continue;
        }
        EXPECT_EQ(placeholderFlag(part), c.placeholder);
        // Tagged by its cells: the table's anchor follows the element's first marker.
        EXPECT_EQ(db->query<StoryTables>(storyOf(frame))->tables.front().anchor, 2);
        // The cells hold the value's first rows.
        const CellThread cell = *db->query<TableTextContainer>(model->GetUID())->GetCellThread({0, 1});
        // The last character of the cell's span is left out of the comparison; the rest must be
        // the address of row 0, column 1.
        EXPECT_EQ(storyText(storyOf(frame), cell.start, cell.span - 1), "0.1");
        // Left and right sides stroked with nothing, no stroke order with code 1.
        const std::optional<CellStroke> left = db->query<TableAttrAccessor>(model->GetUID())->GetCellStroke({0, 0}, kCellSideLeft);
        EXPECT_EQ(left->weight, 0);
        EXPECT_EQ(left->color, QueryUtils<SwatchUtils>()->GetNoneSwatchUID(db));
        EXPECT_EQ(model->tableAttrs.Find(kTableAttrStrokeOrderBoss), nullptr);
    }
}

TEST_F(StoryTablesTest, AThirtyRowTableWithAHeaderRunsThroughThreeFramesFragmentByFragment)
{
    std::vector<UID> frames;
    // Thirty rows of 20 pt need 600 pt. Each frame is 260 pt high, so two hold at most 520 pt and
    // the table has to run on into the third, even before the repeated header is counted.
    for (int i = 0; i < 3; ++i)
        frames.push_back(textFrame({36, 36.0 + 270 * i, 336, 296.0 + 270 * i}));
    link(frames[0], frames[1]);
    link(frames[1], frames[2]);
    story = storyOf(frames[0]);
    insert(story, 0, u"ab");
    goxTable value = tableValue(30, 2);
    // The header is marked on the value before the first fragment goes in, since that fragment
    // carries row 0. The later fragments must leave the count of header rows at 1.
    value.fRows[0].fType = goxTable::kHeaderRow;
    inKOVAPageItemTextHelper helper(UIDRef(db, frames[0]));
    std::unique_ptr<goxPageItemTable> part = helper.insertTableFragment(value, tableTag(), 1, 10, false, 1);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(placeholderFlag(part));
    // The two numbers are the first row and the row after the last. The fragments therefore join
    // without gap or overlap: rows 0 to 9 from the insertion, then 10 to 19, then 20 to 29. While
    // the last argument is false the placeholder flag stays set.
    part->addToTableFragment(value, tableTag(), 10, 20, false);
    EXPECT_TRUE(placeholderFlag(part));
    part->addToTableFragment(value, tableTag(), 20, 30, true);
    EXPECT_FALSE(placeholderFlag(part)) << "cleared with the last fragment";
    const TableModel* model = modelOf(part);
    ASSERT_NE(model, nullptr);
    // Exactly the value's rows remain. A placeholder row left behind by an earlier fragment would
    // make this 31 or more.
    EXPECT_EQ(model->rows, 30);
    EXPECT_EQ(model->headerRows, 1);
    compose(story);
    const std::vector<TableLayoutPart> p = parts(model->GetUID());
    ASSERT_EQ(p.size(), 3u);
    for (const TableLayoutPart& each : p)
        EXPECT_EQ(each.headerRows, (RowRange{0, 1})) << "the header on each part";
    EXPECT_EQ(p[2].isLast, 1);
}

TEST_F(StoryTablesTest, StrokeOrderCodesAndValuesThatInsertNothing)
{
    const UID frame = textFrame({36, 36, 576, 756});
    insert(storyOf(frame), 0, u"abcdef");
    inKOVAPageItemTextHelper helper(UIDRef(db, frame));
    // Codes 0, 2 and 3 arrive as the attribute's value unchanged, while 7 arrives as 1. Code 1 is
    // missing here because it sets no attribute at all, which the fragment test checks.
    struct Case {
        int code;
        int32_t value;
    } cases[] = {{0, 0}, {2, 2}, {3, 3}, {7, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<goxPageItemTable> part = helper.insertTableFragment(tableValue(1, 1), tableTag(), 1, 1, true, c.code);
        ASSERT_NE(part, nullptr) << c.code;
        const TableAttr* order = modelOf(part)->tableAttrs.Find(kTableAttrStrokeOrderBoss);
        ASSERT_NE(order, nullptr) << c.code;
        EXPECT_EQ(order->integer, c.value) << c.code;
        // Each pass must take its table out again, since the next one inserts at the same index
        // and compares the whole story. The frame's helper cannot do that through `deleteTable`,
        // which returns -1, so the table is passed to `deleteTables`.
        ASSERT_EQ(helper.deleteTable(), -1) << "a frame's helper has no table of its own";
        std::vector<goxPageItemTable*> tables{part.get()};
        EXPECT_EQ(helper.deleteTables(tables), 1) << "where the element that tagged it began";
        EXPECT_EQ(storyText(storyOf(frame)), "abcdef\r") << "the table's element goes with it";
    }
    const size_t before = static_cast<size_t>(length(storyOf(frame)));
    kovatest::CachedLog log;
    // The value itself has no rows here and the fragment is the last one, so there is not even a
    // placeholder row to insert. Placing 0 rows of a value that has 3 is different: that gives a
    // host table of one row.
    EXPECT_EQ(helper.insertTableFragment(tableValue(0, 2), tableTag(), 1, 0, true, 1), nullptr);
    EXPECT_EQ(log.count("endRow"), 1u);
    // A value without columns has no width for the host's columns: asserted, nothing inserted.
    goxTable noColumns = tableValue(3, 0);
    EXPECT_EQ(helper.insertTableFragment(noColumns, tableTag(), 1, 3, true, 1), nullptr);
    EXPECT_EQ(log.count("columns"), 1u);
    EXPECT_EQ(static_cast<size_t>(length(storyOf(frame))), before);
    EXPECT_TRUE(db->query<StoryTables>(storyOf(frame))->tables.empty());
}

TEST_F(StoryTablesTest, DeletingTablesTakesOneRangeFromTheFirstAnchorToTheEndOfTheLast)
{
    const UID frame = textFrame({36, 36, 576, 756});
    const UID s = storyOf(frame);
    insert(s, 0, std::u16string(60, u'x'));
    // The table further back goes in first. Inserting the other one at 10 then pushes its anchor
    // from 40 to 43, so the anchor and span are read after both insertions.
    const UID later = table(s, 40, 1, 1);
    const UID earlier = table(s, 10, 1, 1);
    const int32_t laterAnchor = db->query<TableTextContainer>(later)->GetAnchorTextIndex();
    const int32_t laterSpan = db->query<TableTextContainer>(later)->GetSpan();
    ASSERT_EQ(laterAnchor, 43);
    auto item = [&](UID t) {
        return std::make_unique<goxPageItemTable>(new inKOVATablePageItemHelper(UIDRef(db, t)),
                                                  new inKOVAPageItemTableHelper(UIDRef(db, t)));
    };
    inKOVAPageItemTextHelper helper(UIDRef(db, frame));
    const size_t before = static_cast<size_t>(length(s));
    auto a = item(later), b = item(earlier);
    // The tables are passed in reverse story order. The result 10 is the anchor of the second one
    // passed, so the start of the range does not depend on the order of the list.
    EXPECT_EQ(helper.deleteTables({a.get(), b.get()}), 10);
    // The range runs from 10 to the end of the later table, at 43 plus its span. The ordinary
    // characters between the two tables are deleted with them, not just the tables.
    EXPECT_EQ(static_cast<size_t>(length(s)), before - static_cast<size_t>(laterAnchor + laterSpan - 10));
    EXPECT_EQ(db->GetClass(later), kInvalidClass);
    EXPECT_EQ(db->GetClass(earlier), kInvalidClass);

    // Items without a table model are left out; none left deletes nothing.
    const UID again = table(s, 20, 1, 1);
    auto none = std::make_unique<goxPageItemTable>(new inKOVATablePageItemHelper(UIDRef::gNull),
                                                   new inKOVAPageItemTableHelper(UIDRef::gNull));
    auto c = item(again);
    EXPECT_EQ(helper.deleteTables({none.get()}), 0);
    EXPECT_EQ(helper.deleteTables({}), 0);
    EXPECT_NE(db->GetClass(again), kInvalidClass);
    // The item without a model is skipped and does not spoil the rest: the remaining table is
    // deleted and its anchor, 20, comes back.
    EXPECT_EQ(helper.deleteTables({none.get(), c.get()}), 20);
    EXPECT_EQ(db->GetClass(again), kInvalidClass);
}

TEST_F(StoryTablesTest, TheTablesStoryHelperDeletesAndReplacesItsTable)
{
    const UID frame = textFrame({36, 36, 576, 756});
    const UID s = storyOf(frame);
    insert(s, 0, u"abcdef");
    const UID t = table(s, 3, 2, 2);
    inKOVATextIteratorTextHelperAdaptor adaptor(UIDRef(db, s), UIDRef(db, t));
    // The text takes the table's place at index 3, between "abc" and "def", and the table's own
    // characters leave the story.
    adaptor.replaceTable(L"TABLE");
    EXPECT_EQ(db->GetClass(t), kInvalidClass);
    EXPECT_EQ(storyText(s), "abcTABLEdef\r");

    const UID u = table(s, 1, 1, 1);
    inKOVATextIteratorTextHelperAdaptor other(UIDRef(db, s), UIDRef(db, u));
    // The result is the index where the table stood. Zero would be a valid position too, which is
    // why a helper without a table answers -1 below.
    EXPECT_EQ(other.deleteTable(), 1);
    EXPECT_EQ(storyText(s), "abcTABLEdef\r");
    inKOVATextIteratorTextHelperAdaptor gone(UIDRef(db, s), UIDRef::gNull);
    EXPECT_EQ(gone.deleteTable(), -1);
}

} // namespace

} // namespace inKOVAStoryTablesTest
