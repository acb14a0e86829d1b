// The text of one table cell as a text page item's story: its range, insets, row heights and
// insert position, tagging inside an untagged table, and references standing on the cell element
// or inside the cell's text.
#include <gtest/gtest.h>

#include "TableDocs.h"
#include "dbInterface/goxReference.h"
#include "goxTextRef.h"
#include "host/Structure.h"
#include "host/TextStrands.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "inKOVAStringUtils.h"

namespace inKOVAPageItemTextTableCellHelperTest {

using namespace tabledocs;
using Cell = inKOVAPageItemTextTableCellHelper;

// Each test builds its own story and table, then drives the helper through a table reference and a
// cell address. The members `first` and `story` hold the frame and story made last, and `raw` and
// `content` read from that story, so they need `tableAt100` or an equivalent setup to have run.
class CellHelperTest : public TableDocTest {
protected:
    // One frame with 99 characters before a 2 x 2 table: cell (0, 0)'s text starts at 100.
    UID tableAt100()
    {
        // Both members are overwritten on every call, so a test that calls this in a loop gets a
        // fresh story each time, and later reads go to the newest one. The 99 characters fill
        // indexes 0 to 98 and the table goes in at 99, which puts the first cell's text at 100.
        first = frameAt(50, 50);
        story = storyOf(first);
        insert(story, 0, std::u16string(99, u'x'));
        const UID made = table(story, 99, 2, 2);
        return made;
    }
    // Characters from `start` up to but not including `end`, read straight from the story. Both
    // are story indexes, not offsets within a cell, and structure markers lying in the range come
    // out as characters too.
    std::u16string raw(long start, long end) const
    {
        const TextModel& model = *db->query<TextModel>(story);
        std::u16string out;
        for (long i = start; i < end; ++i)
            out += static_cast<char16_t>(model.charAt(static_cast<int32_t>(i)));
        return out;
    }
    const XMLElement* element(const XMLReference& ref) const { return ref.Instantiate(); }
    static std::u16string attr(const XMLElement* e, const std::u16string& name)
    {
        // A null element gives a readable text instead of a crash, so an expectation on a missing
        // element fails with a message that tells why.
        return e ? e->GetAttributeValue(name) : u"<no element>";
    }
    static goxReference reference(int32_t start, int32_t end)
    {
        // The positions count within the text handed over with the reference, not within the
        // story: 0 to 3 covers all of "old" wherever the cell lies.
        goxReference ref;
        ref.startPos = start;
        ref.endPos = end;
        ref.attribute = goxAttribID(L"Name", 0, goxTransformation::ID());
        ref.object = goxKOVAObjectRef(L"P1", L"Product");
        return ref;
    }
    // A tag with a name but no attributes, for tests that need the table tagged before they begin
    // on a cell.
    static goxXMLElement tableTag()
    {
        goxXMLElement tag;
        tag.setElement(L"Table");
        return tag;
    }
    // The text between the element's markers.
    std::u16string content(const XMLReference& ref) const
    {
        int32_t start = 0, end = 0;
        if (!QueryUtils<XMLUtils>()->GetElementIndices(ref, start, end))
            return u"<no range>";
        // The element's start index is that of its opening marker, hence the + 1. The end index is
        // that of the closing marker, which `raw` leaves out because its end is exclusive.
        return raw(start + 1, end);
    }
};

TEST_F(CellHelperTest, TheCellsRangeLeavesItsEndMarkOutAndEndsWhatItsPartShows)
{
    const UID table = tableAt100();
    cellText(table, {0, 0}, u"abc");
    // The helper accepts either the table itself or the frame showing one of its parts, and must
    // give the same answers for both.
    for (const UIDRef& ref : {UIDRef(db, table), frameOfPart(table, 0)}) {
        Cell cell(ref, {0, 0});
        long start = -1, end = -1, storyEnd = -1, firstShown = -1, shownEnd = -1;
        cell.getTextRange(start, end, storyEnd, &firstShown, &shownEnd);
        EXPECT_EQ(start, 100);
        // The cell's three characters lie at 100 to 102, so the end is 103, the index of the
        // cell's end mark. The mark belongs to the cell but not to the range.
        EXPECT_EQ(end, 103);
        EXPECT_EQ(storyEnd, 103);
        EXPECT_EQ(firstShown, 100);
        EXPECT_EQ(shownEnd, 103);
        EXPECT_EQ(cell.getLeftRightInsets(), 2 * kDefaultCellInset);
        EXPECT_EQ(cell.getTopBottomInsets(), 2 * kDefaultCellInset);
        EXPECT_EQ(cell.getRawText(start, end), L"abc");
        EXPECT_TRUE(cell.isTableTextCell());
    }
    // A point left of the cell's text maps to its start; its right end to after "c".
    const TableLayoutPart part = parts(table).front();
    // The cell's text bounds are in the table frame's inner coordinates, while `getInsertPos` is
    // asked with pasteboard points, so they are transformed first. Going 5 below the top keeps the
    // point inside the first line instead of on its edge.
    PMRect text = part.frame()->GetInnerToPasteboardMatrix().transform(part.frame()->GetCellBounds({0, 0}, kCellBoundsText));
    Cell cell(UIDRef(db, table), {0, 0});
    EXPECT_EQ(cell.getInsertPos(text.left, text.top + 5), 100);
    EXPECT_EQ(cell.getInsertPos(text.right, text.top + 5), 103);
}

TEST_F(CellHelperTest, ACellNoPartShowsEndsWhereItBeginsAndInsertsPastItsEndMark)
{
    // Twelve lines overfill the frame: the table lies in overset text.
    first = frameAt(50, 50);
    story = storyOf(first);
    insert(story, 0, std::u16string(u"l\r").append(u"l\rl\rl\rl\rl\rl\rl\rl\rl\rl\rl\r"));
    // The table goes in before the story's last character, after all twelve lines, so that nothing
    // of it fits in the frame.
    const UID table = this->table(story, length(story) - 1, 1, 1);
    cellText(table, {0, 0}, u"abc");
    Cell cell(UIDRef(db, table), {0, 0});
    long start = 0, end = 0, storyEnd = 0, shownEnd = -1;
    cell.getTextRange(start, end, storyEnd, nullptr, &shownEnd);
    // An end equal to the start says that nothing of the cell is shown, though the cell does hold
    // text.
    EXPECT_EQ(shownEnd, start);
    // With no layout to map a point to, the point has no influence: "abc" takes start to start +
    // 2, the end mark start + 3, and the position after it is start + 4.
    EXPECT_EQ(cell.getInsertPos(60, 60), start + 4);
}

TEST_F(CellHelperTest, RowHeightsAddUpFromTheCellsRow)
{
    const UID table = tableAt100();
    const TableCommands& commands = *db->query<TableCommands>(table);
    ASSERT_EQ(commands.ResizeRows({0, 1}, 12), kSuccess);
    ASSERT_EQ(commands.ResizeRows({1, 1}, 15), kSuccess);
    Cell cell(UIDRef(db, table), {0, 1});
    // The argument is a number of rows counted from the cell's own row, not a row index. From row
    // 0, no rows give 0 and two give 12 + 15 = 27; from row 1, one row gives 15.
    EXPECT_EQ(cell.getRowHeight(0), 0.0);
    EXPECT_EQ(cell.getRowHeight(2), 27.0);
    EXPECT_EQ(Cell(UIDRef(db, table), {1, 0}).getRowHeight(1), 15.0);
}

TEST_F(CellHelperTest, MarkingARangeInAnUntaggedTableTagsStoryTableAndCellsFirst)
{
    const UID table = tableAt100();
    cellText(table, {1, 1}, u"hello world");
    Cell cell(UIDRef(db, table), {1, 1});
    long start = 0, end = 0, storyEnd = 0;
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
    ASSERT_EQ(raw(start + 6, start + 11), u"world");
    // The precondition of this test: an untagged table's cell has no element, so `markRange` has
    // to build the whole chain above the new element itself.
    EXPECT_EQ(cell.getFrameXMLReference().GetUID(), kInvalidUID);

    goxXMLElement ref;
    ref.setElement(L"KOVAREF");
    ref.setAttrValue(L"O", L"P1");
    // The range is given in positions from before the tagging. Tagging the table puts a marker
    // into the story ahead of the cell, so the helper has to shift the range, or the element would
    // hold the wrong letters.
    ASSERT_TRUE(cell.markRange(ref, start + 6, start + 11));

    const XMLElement* storyElement = element(db->query<XMLReferenceData>(story)->GetReference());
    ASSERT_NE(storyElement, nullptr);
    EXPECT_EQ(storyElement->GetTagString(), u"Story");
    const XMLElement* tableElement = element(db->query<XMLReferenceData>(table)->GetReference());
    ASSERT_NE(tableElement, nullptr);
    EXPECT_EQ(tableElement->GetTagString(), u"Table");
    // One child per cell of the 2 x 2 table: all cells are tagged, not just the one that was
    // marked.
    EXPECT_EQ(tableElement->GetChildCount(), 4);
    const XMLElement* cellElement = element(cell.getFrameXMLReference());
    ASSERT_NE(cellElement, nullptr);
    EXPECT_EQ(cellElement->GetTagString(), u"KOVAREF");
    ASSERT_EQ(cellElement->GetChildCount(), 1);
    // The new element is the cell element's child and holds "world", moved by the table's marker.
    EXPECT_EQ(content(cellElement->GetNthChild(0)), u"world");
    EXPECT_EQ(attr(element(cellElement->GetNthChild(0)), u"O"), u"P1");

    // The table already tagged: tagTable leaves its element's attributes alone.
    goxXMLElement other;
    other.setElement(L"KOVATABLE");
    other.setAttrValue(L"TT", L"x");
    // Success means that the table has an element afterwards, not that the given tag was applied;
    // a caller can't use this to change an existing element.
    EXPECT_TRUE(cell.tagTable(other));
    EXPECT_FALSE(element(db->query<XMLReferenceData>(table)->GetReference())->HasAttribute(u"TT"));
}

TEST_F(CellHelperTest, TaggingANewTableTakesTheReferencesNameAndAttributes)
{
    const UID table = tableAt100();
    Cell cell(UIDRef(db, table), {0, 0});
    goxXMLElement tag;
    tag.setElement(L"KOVATABLE");
    tag.setAttrValue(L"TT", L"Specs");
    ASSERT_TRUE(cell.tagTable(tag));
    const XMLElement* tableElement = element(db->query<XMLReferenceData>(table)->GetReference());
    ASSERT_NE(tableElement, nullptr);
    EXPECT_EQ(tableElement->GetTagString(), u"KOVATABLE");
    EXPECT_EQ(attr(tableElement, u"TT"), u"Specs");
    // The given tag names the table's element only; the cells get their own element name.
    EXPECT_EQ(element(cell.getFrameXMLReference())->GetTagString(), u"KOVAREF");

    // A tag is made once and found the second time.
    const UIDRef document(db, db->GetRootUID());
    // Counted after `tagTable`, which may add tags of its own, so that the one extra tag below can
    // only be "Fresh".
    const size_t tags = QueryUtils<XMLUtils>()->QueryTagList(db)->tags.size();
    const UIDRef made = Cell::acquireTag(document, L"Fresh");
    ASSERT_NE(made, UIDRef::gNull);
    EXPECT_EQ(Cell::acquireTag(document, L"Fresh"), made);
    EXPECT_EQ(QueryUtils<XMLUtils>()->QueryTagList(db)->tags.size(), tags + 1);
}

TEST_F(CellHelperTest, AWholeCellReferenceBecomesInlineBeforeTaggedTextAtItsStart)
{
    const UID table = tableAt100();
    cellText(table, {0, 0}, u"old");
    Cell cell(UIDRef(db, table), {0, 0});
    ASSERT_TRUE(cell.tagTable(tableTag()));
    goxXMLElement dims;
    dims.setAttrValue(L"C", L"ctx");
    cell.markCellAsReference(reference(0, 3), L"old", dims);
    cell.updateCellReference(reference(0, 3), L"old", dims);
    // Taken once and used to the end of the test: the cell element stays the same one while its
    // attributes come and go.
    const XMLReference cellRef = cell.getFrameXMLReference();
    EXPECT_EQ(attr(element(cellRef), u"O"), u"P1");
    EXPECT_EQ(attr(element(cellRef), u"PV"), u"old");
    EXPECT_EQ(attr(element(cellRef), u"C"), u"ctx");
    // The same reference read back through the helper, which takes it from the cell element.
    EXPECT_EQ(cell.getFrameTextRef().getAttrValue(L"O"), L"P1");

    // Plain text, or text inside the cell, leaves the reference where it is.
    long start = 0, end = 0, storyEnd = 0;
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
    // "old" becomes "oXld", and the next insertion makes it "plainoXld". Neither creates a child
    // element, so the reference still stands for the whole cell.
    ASSERT_TRUE(cell.insertText(L"X", start + 1, true));
    ASSERT_TRUE(cell.insertText(L"plain", start, true));
    EXPECT_EQ(attr(element(cellRef), u"O"), u"P1");
    EXPECT_EQ(element(cellRef)->GetChildCount(), 0);

    // Text opening with a tag that carries attributes, at the cell's start: the old text is
    // wrapped in an element with the reference, the cell element keeps only its origins.
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
    ASSERT_TRUE(cell.insertText(L"<b k=\"1\"/>", start, true));
    const XMLElement* cellElement = element(cellRef);
    ASSERT_EQ(cellElement->GetChildCount(), 1);
    // The reference has moved to the child, not been copied; left on both, it would stand for the
    // cell and for the old text within it.
    EXPECT_EQ(cellElement->GetAttributeCount(), 1);
    EXPECT_TRUE(cellElement->HasAttribute(u"CELLORIGINS"));
    EXPECT_EQ(attr(element(cellElement->GetNthChild(0)), u"O"), u"P1");
    EXPECT_EQ(content(cellElement->GetNthChild(0)), u"plainoXld");
}

TEST_F(CellHelperTest, ResolvedAttributesOverTheWholeCellRewriteTheCellElement)
{
    const UID table = tableAt100();
    cellText(table, {0, 1}, u"value");
    Cell cell(UIDRef(db, table), {0, 1});
    ASSERT_TRUE(cell.tagTable(tableTag()));
    cell.markCellAsReference(reference(0, 5), L"value", goxXMLElement());
    long start = 0, end = 0, storyEnd = 0;
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);

    goxXMLElement changed;
    changed.setElement(L"KOVAREF");
    changed.setAttrValue(L"O", L"P2");
    // The range runs from the cell's start to its end, and that full cover is what makes the call
    // rewrite the cell element itself. The old attributes are replaced, not merged: O changes to
    // P2, and PV, which `changed` lacks, disappears.
    ASSERT_TRUE(cell.modifyResolvedAttrib(L"new", changed, start, storyEnd));
    EXPECT_EQ(attr(element(cell.getFrameXMLReference()), u"O"), u"P2");
    EXPECT_FALSE(element(cell.getFrameXMLReference())->HasAttribute(u"PV"));
    // Read again because the replacement changed the length: "value" has five characters and "new"
    // three, so the old end would reach past the cell's text.
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
    EXPECT_EQ(raw(start, storyEnd), u"new");

    // The same replacement without new attributes: the text changes and the cell element is left
    // with none, so it no longer refers to an object.
    ASSERT_TRUE(cell.replaceResolvedAttrib(L"bare", start, storyEnd));
    EXPECT_EQ(element(cell.getFrameXMLReference())->GetAttributeCount(), 0);
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
    EXPECT_EQ(raw(start, storyEnd), u"bare");
}

TEST_F(CellHelperTest, InsertingAReferencesValueAppendsTheTextBeforeItThenTheTaggedValue)
{
    struct Case {
        const char* what;
        int32_t refStart, refEnd;
        std::u16string plain, value;
        long position;
    };
    // Positions past the text's end read only what the text has.
    const Case cases[] = {
        {"a value inside the text", 4, 7, u"0123", u"456", 7},
        {"a value running past the text", 8, 15, u"01234567", u"89", 10},
        {"a value beyond the text", 12, 15, u"0123456789", u"", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const UID table = tableAt100();
        Cell cell(UIDRef(db, table), {1, 0});
        long position = 0;
        // The table is untagged here, so this call also has to tag it before it can add the
        // value's element.
        cell.insertCellReference(reference(c.refStart, c.refEnd), L"0123456789", position, goxXMLElement());
        EXPECT_EQ(position, c.position);
        long start = 0, end = 0, storyEnd = 0;
        cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
        const XMLElement* cellElement = element(cell.getFrameXMLReference());
        ASSERT_NE(cellElement, nullptr);
        ASSERT_EQ(cellElement->GetChildCount(), 1);
        const XMLElement* value = element(cellElement->GetNthChild(0));
        EXPECT_EQ(content(cellElement->GetNthChild(0)), c.value);
        EXPECT_EQ(attr(value, u"PV"), c.value);
        EXPECT_EQ(attr(value, u"O"), u"P1");
        // The plain text lies before the value's opening marker, so it can be read from the cell's
        // start by its length alone.
        EXPECT_EQ(raw(start, start + static_cast<long>(c.plain.size())), c.plain);
    }
}

TEST_F(CellHelperTest, AParagraphStyleGoesOverTheCellsText)
{
    const UID table = tableAt100();
    cellText(table, {0, 0}, u"styled");
    Cell cell(UIDRef(db, table), {0, 0});
    // A dump of the database, compared after the call, shows that an empty style name changes
    // nothing at all, not just that the paragraph kept its style.
    const std::string before = text(*db);
    cell.setParagraphStyle(L"");
    EXPECT_TRUE(sameAs(*db, before));

    cell.setParagraphStyle(L"Cell Body");
    long start = 0, end = 0, storyEnd = 0;
    cell.getTextRange(start, end, storyEnd, nullptr, nullptr);
    const TextModel& model = *db->query<TextModel>(story);
    const UID style = model.QueryAttributeStrand(kParaStrandBoss)->GetStyleUID(static_cast<int32_t>(start));
    ASSERT_NE(style, kInvalidUID);
    // Styles are looked up by name in the workspace of the document holding the story, and the
    // cell's paragraph must carry that same style's UID.
    const UIDRef workspace = inKOVALogicUtils::queryDocument(UIDRef(db, story))->GetDocWorkSpace();
    EXPECT_EQ(style, inKOVAPageItemBaseTextHelper::getStyleUID(L"Cell Body", workspace));
}

} // namespace inKOVAPageItemTextTableCellHelperTest
