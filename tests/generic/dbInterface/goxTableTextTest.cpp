/*
 * Pins down the text form of goxTable: what toString writes, what fromString accepts, and that a
 * table read back and written again gives the same text. The tests build tables from small helpers
 * or pass literal text to the reader, then compare whole strings or single fields. Others check
 * cell, row and mount plugin queries directly. Each test makes its own tables, so their order does
 * not matter.
 */
#include <gtest/gtest.h>

#include <memory>

#include "goxTable.h"

namespace goxTableTextTest {

namespace {

using Cell = goxTable::Row::Cell;

goxTable::Column column(double size, int unit)
{
    goxTable::Column c;
    c.fWidth.fSize = size;
    c.fWidth.fUnit = unit;
    return c;
}

Cell cell(const std::wstring& content)
{
    Cell c;
    c.fContent = content;
    return c;
}

// The assets are named a0, a1 and so on, so that expected text can tell them and their order
// apart. With 0 assets only the type is set.
goxReference reference(int type, size_t assets)
{
    goxReference r;
    r.refType = type;
    for (size_t i = 0; i < assets; ++i) {
        goxAssetDetail a;
        a.name = L"a" + std::to_wstring(i);
        r.assets.push_back(a);
    }
    return r;
}

// With columns or rows missing the result is an empty string, not an empty table element, so even
// a filled cell is not written if the table has no column.
TEST(goxTableText, EmptyWhenNoColumnsOrNoRows)
{
    goxTable noRows;
    noRows.fColumns.push_back(column(10, 3));
    goxTable noColumns;
    noColumns.getRow(0).fCells.push_back(cell(L"x"));
    EXPECT_EQ(goxTable().toString(), L"");
    EXPECT_EQ(noRows.toString(), L"");
    EXPECT_EQ(noColumns.toString(), L"");
}

TEST(goxTableText, FullTableExactText)
{
    goxTable t;
    t.fHeight = {3, 100, true};
    t.fWidth = {3, 200.5, false};
    // The plugin name is written as UP, but the data set next to it must not appear in the text.
    t.fMountPlugin = L"pager";
    t.fMountPluginData = L"not written";
    t.fIncludeRulesInWidth = true;
    t.fColumns = {column(50, 3), column(150.5, 3)};
    goxTable::Row& header = t.getRow(0);
    header.fHeight = {3, 20, true};
    header.fKeepWithNext = true;
    header.fType = 1;
    Cell a = cell(L"Name");
    a.fColSpan = 2;
    a.fTextStyle = L"Head";
    a.fBackgroundColour = L"Grey";
    a.fRuleAbove = L"thick";
    a.fRuleBelow = L"thin";
    a.fRuleLeft = L"l";
    a.fRuleRight = L"r";
    a.fVJust = 2;
    a.fProcessingFlags = L"pf";
    a.fRotation = 90;
    a.fImageScale = 1;
    a.fStoryDirection = 3;
    header.fCells.push_back(a);
    goxTable::Row& body = t.getRow(1);
    // Unit 0 drops HU while the height is still written as H="12.25". The false flag and type 0
    // leave out HG and HD in the same way.
    body.fHeight = {0, 12.25, false};
    body.fCells = {cell(L"x"), cell(L"")};
    // An untouched cell has fVJust -1 and writes VJ="-1", as the first body cell shows. Only 0
    // makes the attribute disappear.
    body.fCells[1].fVJust = 0;

    EXPECT_EQ(t.toString(),
              L"<table H=\"100\" HU=\"3\" RW=\"1\" SO=\"1\" UP=\"pager\" W=\"200.5\" WU=\"3\" >\n"
              L"\t<col W=\"50\" WU=\"3\" />\n"
              L"\t<col W=\"150.5\" WU=\"3\" />\n"
              L"\t<tr H=\"20\" HD=\"1\" HG=\"1\" HU=\"3\" KN=\"1\" >\n"
              L"\t\t<td BG=\"Grey\" IS=\"1\" PF=\"pf\" RA=\"thick\" RB=\"thin\" RL=\"l\" RO=\"90\" RR=\"r\" SD=\"3\" "
              L"TS=\"Head\" VJ=\"2\" colspan=\"2\" rowspan=\"1\" >Name</td>\n"
              L"\t</tr>\n"
              L"\t<tr H=\"12.25\" >\n"
              L"\t\t<td VJ=\"-1\" colspan=\"1\" rowspan=\"1\" >x</td>\n"
              L"\t\t<td colspan=\"1\" rowspan=\"1\" ></td>\n"
              L"\t</tr>\n"
              L"</table>\n");
}

TEST(goxTableText, BareTableWritesNoZeroAttributesAndReadsBackStrokeOrderZero)
{
    goxTable t;
    t.fStrokeDrawingOrder = 0;
    t.fColumns.push_back(goxTable::Column());
    t.getRow(0);
    const std::wstring text = t.toString();
    EXPECT_EQ(text, L"<table >\n\t<col />\n\t<tr >\n\t</tr>\n</table>\n");

    // A new table has stroke order 1, so the 0 read back shows that the reader sets the field even
    // when SO is absent.
    goxTable back;
    back.fromString(text);
    EXPECT_EQ(back.fStrokeDrawingOrder, 0);
    EXPECT_EQ(back.fColumns.size(), 1u);
    EXPECT_EQ(back.fRows.size(), 1u);
}

// The first reference alone decides between assets and fContent. Typed as 1 or 2 it shows its
// assets, so type 2 without any gives an empty cell, while type 4 keeps fContent. With
// fTypedReferences off the asset list decides: type 7 with an asset shows it, type 2 without one
// falls back to fContent.
TEST(goxTableText, CellContentFollowsTheFirstReference)
{
    Cell typed2 = cell(L"ignored");
    typed2.addReference(reference(2, 0));
    Cell typed4 = cell(L"shown");
    typed4.addReference(reference(4, 0));
    typed4.addReference(reference(1, 2));
    Cell type1WithAssets = cell(L"ignored");
    type1WithAssets.addReference(reference(1, 2));
    Cell untyped = cell(L"ignored");
    untyped.fTypedReferences = false;
    untyped.addReference(reference(7, 1));
    Cell untypedNoAssets = cell(L"shown");
    untypedNoAssets.fTypedReferences = false;
    untypedNoAssets.addReference(reference(2, 0));

    // The text of an asset without a name. Each expected asset is its name followed by this, so
    // the test need not spell out the other details.
    const std::wstring asset0 = goxAssetDetail().toString();
    const std::wstring a0 = L"a0" + asset0;
    const std::wstring a1 = L"a1" + asset0;
    struct Case { Cell c; std::wstring content; const char* what; };
    const Case cases[] = {
        {typed2, L"", "type 2 without assets"},
        {typed4, L"shown", "type 4, second reference with assets"},
        {type1WithAssets, a0 + a1, "type 1 with assets"},
        {untyped, a0, "untyped with assets"},
        {untypedNoAssets, L"shown", "untyped without assets"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.c.toString(), L"<td VJ=\"-1\" colspan=\"1\" rowspan=\"1\" >" + c.content + L"</td>\n") << c.what;
    }
}

// Typed, 2 and 3 are asset cells even without assets, 1 and 5 with an asset contain assets but are
// no asset cells, and 4 counts as neither. Untyped, the type gives way to the asset list: 4 with
// an asset passes both checks, 2 without one passes neither.
TEST(goxTableText, AssetTests)
{
    struct Case { int type; size_t assets; bool typed; bool contains; bool isAsset; };
    const Case cases[] = {
        {2, 0, true, true, true},   {3, 0, true, true, true},  {1, 0, true, false, false},
        {1, 1, true, true, false},  {5, 1, true, true, false}, {4, 1, true, false, false},
        {4, 1, false, true, true},  {2, 0, false, false, false},
    };
    for (const auto& c : cases) {
        Cell x;
        x.fTypedReferences = c.typed;
        // This empty reference puts the tested one second, so containsAssets and isAssetCell must
        // look beyond the first.
        x.addReference(reference(0, 0));
        x.addReference(reference(c.type, c.assets));
        EXPECT_EQ(x.containsAssets(), c.contains) << c.type << "/" << c.assets << "/" << c.typed;
        EXPECT_EQ(x.isAssetCell(), c.isAsset) << c.type << "/" << c.assets << "/" << c.typed;
        // Only the first reference decides what the cell shows.
        EXPECT_FALSE(x.showsAssets());
    }
    EXPECT_FALSE(Cell().containsAssets());
    EXPECT_FALSE(Cell().isAssetCell());
}

// The first tr ends the reading of columns, so one col before it and two after it give 1. A tr
// nested in another element is not counted. Unclosed text gives nothing, not even the col that was
// complete.
TEST(goxTableText, ReaderRules)
{
    struct Case { const wchar_t* text; size_t columns; size_t rows; const char* what; };
    const Case cases[] = {
        {L"<table ><col /><tr ></tr><col /><col /></table>", 1, 1, "col after the first tr is ignored"},
        {L"<table ><tr ></tr><col /></table>", 0, 1, "tr before any col"},
        {L"<table ><col /><x ><tr ></tr></x><tr ></tr></table>", 1, 1, "other children are ignored"},
        {L"<tablex ><col /><tr ></tr></tablex>", 0, 0, "another root is not read"},
        {L"", 0, 0, "empty text"},
        {L"<table><col /><tr><td>", 0, 0, "unclosed"},
    };
    for (const auto& c : cases) {
        goxTable t;
        t.fromString(c.text);
        EXPECT_EQ(t.fColumns.size(), c.columns) << c.what;
        EXPECT_EQ(t.fRows.size(), c.rows) << c.what;
    }
}

TEST(goxTableText, ReaderLeavesAnotherRootAlone)
{
    goxTable t;
    // Stroke order and column are set beforehand so that clearing the table or taking over SO="2"
    // would show.
    t.fStrokeDrawingOrder = 7;
    t.fColumns.push_back(column(1, 3));
    t.fromString(L"<other SO=\"2\" />");
    EXPECT_EQ(t.fStrokeDrawingOrder, 7);
    EXPECT_EQ(t.fColumns.size(), 1u);
}

TEST(goxTableText, ReaderDefaultsAndAttributes)
{
    goxTable t;
    t.fromString(L"<table H=\"10.5\" HU=\"3\" RW=\"1\" UP=\"p\" W=\"x\" WU=\"2\" >\n"
                 L"<col W=\"7\" WU=\"3\" />\n"
                 L"<tr H=\"4\" HD=\"99\" HG=\"2\" HU=\"1\" KN=\"1\" >"
                 L"<td RR=\"r\" TS=\"t\" >text</td><td colspan=\"3\" rowspan=\"2\" VJ=\"1\" /><y /></tr>\n"
                 L"</table>\n");
    EXPECT_EQ(t.fHeight.fSize, 10.5);
    EXPECT_EQ(t.fHeight.fUnit, 3);
    // W="x" is not a number and reads as 0, but the unit beside it is still taken.
    EXPECT_EQ(t.fWidth.fSize, 0.0);
    EXPECT_EQ(t.fWidth.fUnit, 2);
    EXPECT_TRUE(t.fIncludeRulesInWidth);
    EXPECT_EQ(t.fMountPlugin, L"p");
    EXPECT_EQ(t.fStrokeDrawingOrder, 0);
    ASSERT_EQ(t.fColumns.size(), 1u);
    EXPECT_EQ(t.fColumns[0].fWidth.fSize, 7.0);
    ASSERT_EQ(t.fRows.size(), 1u);
    const goxTable::Row& row = t.fRows[0];
    EXPECT_EQ(row.fHeight.fSize, 4.0);
    EXPECT_EQ(row.fHeight.fUnit, 1);
    // HG="2" sets the flag too, although the writer puts out 1.
    EXPECT_TRUE(row.fHeight.fNoGrow);
    EXPECT_TRUE(row.fKeepWithNext);
    EXPECT_EQ(row.fType, 99);
    EXPECT_TRUE(row.fColumnCells.empty());
    ASSERT_EQ(row.fCells.size(), 2u);
    const Cell& first = row.fCells[0];
    // Missing attributes read as 0, not as the values of a new cell, which would be spans of 1 and
    // fVJust -1.
    EXPECT_EQ(first.fRowSpan, 0);
    EXPECT_EQ(first.fColSpan, 0);
    EXPECT_EQ(first.fVJust, 0);
    EXPECT_EQ(first.fRuleRight, L"r");
    EXPECT_EQ(first.fTextStyle, L"t");
    EXPECT_EQ(first.fContent, L"text");
    EXPECT_TRUE(first.fReferences.empty());
    EXPECT_TRUE(first.fTypedReferences);
    EXPECT_EQ(row.fCells[1].fRowSpan, 2);
    EXPECT_EQ(row.fCells[1].fColSpan, 3);
    EXPECT_EQ(row.fCells[1].fVJust, 1);
    EXPECT_EQ(row.fCells[1].fContent, L"");
}

// fromString does not clear the table: one column and one row are there, the text adds one of each
// at the end. To get only what the text holds, start with an empty table.
TEST(goxTableText, ReadingAppendsToWhatIsThere)
{
    goxTable t;
    t.fColumns.push_back(column(1, 3));
    t.getRow(0).fCells.push_back(cell(L"kept"));
    t.fromString(L"<table ><col /><tr ><td >new</td></tr></table>");
    ASSERT_EQ(t.fColumns.size(), 2u);
    ASSERT_EQ(t.fRows.size(), 2u);
    EXPECT_EQ(t.fRows[0].fCells[0].fContent, L"kept");
    EXPECT_EQ(t.fRows[1].fCells[0].fContent, L"new");
}

// Each text serves as content and as attribute value, because XML treats them differently: a raw
// tab or line break in an attribute is read as a space. The plain cell next to it shows that no
// markup spills over.
TEST(goxTableText, HostileCellTextRoundTrips)
{
    const std::wstring hostile[] = {
        L"</td></tr></table>",
        L"<td rowspan=\"9\" >",
        L"a & b &amp; &lt; &#65; &unknown;",
        L"\"quoted\" 'single' \u201Ctypographic\u201D \u00ABguillemets\u00BB",
        L"line\nbreak\ttab\r",
        L"<![CDATA[x]]> <!-- c --> <?pi?>",
        L"emoji \U0001F600 and \u00E9\u00DF\u4E2D",
        L"/>",
        L">",
        L"&",
        L"trailing <",
    };
    goxTable t;
    t.fColumns = {column(10, 3), column(20, 3)};
    for (const std::wstring& text : hostile) {
        // The row count is one past the last index, so getRow appends one row for each text.
        goxTable::Row& row = t.getRow(static_cast<int>(t.fRows.size()));
        row.fCells = {cell(text), cell(L"plain")};
        row.fCells[0].fTextStyle = text;
    }
    const std::wstring written = t.toString();
    goxTable back;
    back.fromString(written);
    ASSERT_EQ(back.fRows.size(), std::size(hostile));
    for (size_t i = 0; i < std::size(hostile); ++i) {
        ASSERT_EQ(back.fRows[i].fCells.size(), 2u) << i;
        EXPECT_EQ(back.fRows[i].fCells[0].fContent, hostile[i]) << i;
        EXPECT_EQ(back.fRows[i].fCells[1].fContent, L"plain") << i;
    }
    // The text styles are not compared singly; one that was altered in reading would show here.
    EXPECT_EQ(back.toString(), written);
}

TEST(goxTableText, RoundTripKeepsStructureAndFormats)
{
    goxTable t;
    t.fHeight = {3, 123.4567, false};
    t.fColumns = {column(10, 3), column(0, 0)};
    t.getRow(0).fType = 1;
    t.getRow(0).fCells = {cell(L"h1"), cell(L"h2")};
    t.getRow(1).fCells = {cell(L"b")};
    t.fRows[1].fCells[0].fColSpan = 2;
    t.fRows[1].fCells[0].fRuleBelow = L"thin";
    const std::wstring written = t.toString();
    goxTable back;
    back.fromString(written);
    // Sizes are written with six significant digits, so 123.4567 becomes 123.457. Writing that
    // value again changes nothing, which is why the two texts can match.
    EXPECT_EQ(back.fHeight.fSize, 123.457);
    EXPECT_EQ(back.fRows[0].fType, 1);
    EXPECT_EQ(back.fRows[1].fCells[0].fColSpan, 2);
    EXPECT_EQ(back.fRows[1].fCells[0].fRuleBelow, L"thin");
    EXPECT_EQ(back.toString(), written);
}

TEST(goxTableText, GetRowAppendsDefaultBodyRows)
{
    goxTable t;
    for (int i = 0; i < 3; ++i)
        t.getRow(i).fType = 1;
    // Rows 0 to 2 exist, so asking for 5 adds three and returns the last. The new rows do not take
    // over type 1 from those before them.
    goxTable::Row& sixth = t.getRow(5);
    EXPECT_EQ(t.fRows.size(), 6u);
    EXPECT_EQ(&sixth, &t.fRows[5]);
    for (size_t i = 3; i < 6; ++i) {
        const goxTable::Row& r = t.fRows[i];
        EXPECT_EQ(r.fType, 0);
        EXPECT_EQ(r.fHeight.fUnit, 0);
        EXPECT_EQ(r.fHeight.fSize, 0.0);
        EXPECT_TRUE(r.fCells.empty());
        EXPECT_FALSE(r.fKeepWithNext);
        EXPECT_EQ(r.fIgnoredRowsAfter, 0);
    }
    // A negative row is taken as the first.
    EXPECT_EQ(&t.getRow(-1), &t.fRows[0]);
    EXPECT_EQ(t.fRows.size(), 6u);
}

TEST(goxTableText, MountPlugin)
{
    goxTable t;
    EXPECT_FALSE(t.usesMountPlugin());
    t.fUseMountPlugin = true;
    EXPECT_TRUE(t.usesMountPlugin());
    // The flag is cleared so that the plugin name alone has to give the result.
    t.fUseMountPlugin = false;
    t.fMountPlugin = L"p";
    EXPECT_TRUE(t.usesMountPlugin());

    struct Case { const wchar_t* data; bool changes; };
    const Case cases[] = {
        {L"<cfg a=\"1\" widthRepeatEnabled=\"true\" b=\"2\" />", true},
        {L"widthRepeatEnabled=\"false\"", false},
        {L"widthRepeatEnabled='true'", false},
        {L"", false},
    };
    // Only widthRepeatEnabled="true" with double quotes counts, wherever it stands in the data;
    // the same value in single quotes does not.
    for (const auto& c : cases) {
        t.fMountPluginData = c.data;
        EXPECT_EQ(t.mountPluginChangesColumns(), c.changes) << c.data;
    }
}

} // namespace

} // namespace goxTableTextTest
