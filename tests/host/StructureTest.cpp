// The document's structure: elements over text ranges with their markers, following edits,
// tagged tables with cell elements, element and attribute commands, XML import, undo and saving.
#include <filesystem>
#include <fstream>

#include <algorithm>

#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "support/TempHome.h"
#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/Graphics.h"
#include "host/HostText.h"
#include "host/LayoutCommands.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TextCommands.h"

namespace StructureTest {

using namespace host;
using namespace layout_test;

namespace {

// The marker character that stands in a story's text at the start and at the end of a tagged
// range. It takes up one index like any other character, so tagging a range makes the text two
// longer and moves what follows.
constexpr char32_t M = 0xfeff;

// Fixture with a new document and one story, "hello world" and its closing return. Tests tag
// ranges with tag(), change the text with edit() and then check text(), indices() and at() against
// positions worked out by hand. Those positions count the markers already in the text, so each
// step's numbers depend on the steps before it.
class StructureTest : public LayoutTest {
protected:
    Database* db = nullptr;
    UID story = kInvalidUID;
    const XMLElementCommands& elements = *QueryUtils<XMLElementCommands>();
    const XMLAttributeCommands& attributes = *QueryUtils<XMLAttributeCommands>();
    const XMLUtils& utils = *QueryUtils<XMLUtils>();
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = newDocument();
        story = TextCommands::NewStory(*db, u"hello world");
    }
    // Tags the characters from start up to but not including end, counted in the text as it is
    // before the new markers go in. The element's own end index is then one higher: tag(0, 5)
    // gives indices 0 and 6, the places of its two markers.
    XMLReference tag(int32_t start, int32_t end, const std::u16string& name = u"KOVAREF",
                     const XMLReference& parent = kInvalidXMLReference)
    {
        XMLReference made;
        EXPECT_EQ(elements.CreateElement(name, kInvalidUID, UIDRef(db, story), start, end, parent, true, 0, &made), kSuccess)
            << HostText::toUTF8(takeError());
        return made;
    }
    // Gives the story's characters, markers included. It hides the base class's text(), which is
    // why tests write LayoutTest::text(*db) when they want the whole document in its saved form.
    std::u32string text() { return db->query<TextModel>(story)->text; }
    // Gives the indices of the start and end markers of a range element; for a table cell's
    // element, which has no markers, its first character and the cell's end mark. Both start at
    // -1, so an answer that was not filled in cannot pass for a real position.
    std::pair<int32_t, int32_t> indices(const XMLReference& e)
    {
        int32_t s = -1, end = -1;
        utils.GetElementIndices(e, s, end);
        return {s, end};
    }
    XMLReference at(int32_t index) { return utils.GetElementAt(UIDRef(db, story), index); }
    // Removes first and then inserts at the same index, as two separate commands: if the insertion
    // fails, the removal stays done. With nothing to remove and nothing to insert it succeeds
    // without running a command. The error text of a failure is left for the test to take.
    ErrorCode edit(int32_t at, int32_t removed, const std::u16string& inserted = {})
    {
        const TextModelCmds& cmds = *db->query<TextModelCmds>(story);
        if (removed > 0) {
            auto del = cmds.DeleteCmd(UIDRef(db, story), at, removed);
            if (process(del.get()) != kSuccess)
                return kFailure;
        }
        if (inserted.empty())
            return kSuccess;
        auto ins = cmds.InsertCmd(UIDRef(db, story), at, inserted);
        return process(ins.get());
    }
};

TEST_F(StructureTest, ElementsOverRangesHaveTheirMarkersAndTheInnermostHoldsAnIndex)
{
    const XMLReference ref = tag(0, 5);  // "hello"
    EXPECT_EQ(text(), (std::u32string{M} + U"hello" + M + U" world\r"));
    // The start marker is at 0, "hello" at 1 to 5 and the end marker at 6.
    EXPECT_EQ(indices(ref), std::make_pair(0, 6));
    // The test made no element for the story. Tagging its first range brought the "Story" element
    // along, placed under the document's root and with the story as its content.
    const XMLReference storyElement = db->query<XMLReferenceData>(story)->GetReference();
    ASSERT_NE(storyElement.Instantiate(), nullptr);
    EXPECT_EQ(storyElement.Instantiate()->GetTagString(), u"Story");
    EXPECT_EQ(storyElement.Instantiate()->GetParent(), utils.QueryRootElement(db));
    EXPECT_EQ(storyElement.Instantiate()->GetContentItem(), story);
    EXPECT_EQ(storyElement.Instantiate()->GetContentKind(), kXMLContentItem);
    const XMLReference inner = tag(2, 5, u"Inner");  // "ell"
    EXPECT_EQ(inner.Instantiate()->GetParent(), ref);
    // The text is now marker, h, marker, e, l, l, marker, o, marker. Inner's markers stand at 2
    // and 6, and the two added characters push the end of KOVAREF from 6 to 8.
    EXPECT_EQ(indices(inner), std::make_pair(2, 6));
    EXPECT_EQ(indices(ref), std::make_pair(0, 8));
    // A range that takes a sibling in makes it its child.
    const XMLReference outer = tag(0, 9, u"Outer");
    // The range 0 to 9 held both markers of KOVAREF, at 0 and 8, so the new element slips in
    // between it and the story element, and Inner stays below KOVAREF.
    EXPECT_EQ(ref.Instantiate()->GetParent(), outer);
    EXPECT_EQ(outer.Instantiate()->GetChildCount(), 1);
    // Outer 0..10, KOVAREF 1..9, Inner 3..7: a marker belongs to the enclosing element.
    const struct {
        // Index 3 is Inner's start marker and so answers KOVAREF, 4 is the "e" inside Inner, and 7
        // is Inner's end marker, KOVAREF again. In the same way 1 and 9 answer Outer, and 0 and 10
        // the story element.
        int32_t index;
        XMLReference element;
    } cases[] = {{0, storyElement}, {1, outer}, {2, ref}, {3, ref}, {4, inner}, {7, ref},
                 {8, ref}, {9, outer}, {10, storyElement}, {11, storyElement}};
    for (const auto& c : cases)
        EXPECT_EQ(at(c.index), c.element) << c.index;
    EXPECT_EQ(kInvalidXMLReference, XMLReference());
    // Instantiating a reference that leads to no element gives null, which the tests below use to
    // see whether an element still exists.
    EXPECT_EQ(kInvalidXMLReference.Instantiate(), nullptr);
    // A range that cuts an element apart is refused.
    EXPECT_NE(elements.CreateElement(u"Bad", kInvalidUID, UIDRef(db, story), 2, 10, kInvalidXMLReference), kSuccess);
    // The range from 2 to 10 held KOVAREF's end marker at 9 but not its start marker at 1, so no
    // nesting of the two elements was possible.
    takeError();
    EXPECT_NE(elements.CreateElement(u"1bad", kInvalidUID, UIDRef(db, story), 10, 11, kInvalidXMLReference), kSuccess);
    takeError();
}

TEST_F(StructureTest, ElementsFollowEditsAndRefuseToLoseOneMarker)
{
    const XMLReference ref = tag(6, 11);  // "world": markers at 6 and 12
    ASSERT_EQ(edit(0, 0, u">>"), kSuccess);  // before: both move
    EXPECT_EQ(indices(ref), std::make_pair(8, 14));
    ASSERT_EQ(edit(14, 0, u"!"), kSuccess);  // at the end marker: inside
    // The "!" was inserted at index 14, where the end marker stood. It takes that index and pushes
    // the marker to 15, so it lies inside the element.
    EXPECT_EQ(indices(ref), std::make_pair(8, 15));
    ASSERT_EQ(edit(8, 0, u"<"), kSuccess);  // at the start marker: before
    // Inserting at the start marker's index moves the marker itself from 8 to 9, so the "<" stays
    // outside, before the element.
    EXPECT_EQ(indices(ref), std::make_pair(9, 16));
    ASSERT_EQ(edit(10, 2), kSuccess);  // inside
    EXPECT_EQ(indices(ref), std::make_pair(9, 14));
    // The text now reads ">>hello <", the marker at 9, "rld!" and the marker at 14. The next
    // removal, three characters from 8, would take the marker at 9 and leave the one at 14 alone,
    // so it has to fail and change nothing.
    const std::string before = LayoutTest::text(*db);
    EXPECT_NE(edit(8, 3), kSuccess) << "takes the start marker only";
    EXPECT_EQ(takeError(), u"the range takes one marker of a structure element without the other");
    EXPECT_TRUE(sameAs(*db, before));
    ASSERT_EQ(edit(8, 7), kSuccess);  // both markers: the element goes
    EXPECT_EQ(ref.Instantiate(), nullptr);
    EXPECT_EQ(db->query<StoryStructure>(story)->ranges.size(), 0u);
    // Only the range's element went with its markers. The story element stays, now without
    // children.
    EXPECT_EQ(db->query<XMLReferenceData>(story)->GetReference().Instantiate()->GetChildCount(), 0);
}

TEST_F(StructureTest, TaggedTablesMoveCellTextByOneAndCellElementsSpanCellTexts)
{
    ASSERT_EQ(QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 5, 2, 2, 1, 0, 0, 0), kSuccess);
    const UID table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), 5).GetUID();
    const TableTextContainer& cells = *db->query<TableTextContainer>(table);
    // The cells' texts lie in the same story as the text around the table, so the ordinary edit()
    // fills a cell once it is given the start of that cell's thread.
    ASSERT_EQ(edit(cells.GetCellThread({1, 1})->start, 0, u"abc"), kSuccess);
    const int32_t cellStart = cells.GetCellThread({1, 1})->start;
    XMLReference tableElement;
    ASSERT_EQ(elements.CreateTableElement(u"Table", u"KOVAREF", UIDRef(db, table), &tableElement), kSuccess);
    // The table element's start marker goes in at 5, where the table's anchor stood. The anchor
    // and the text of the cells therefore move on by one, while the end marker comes right after
    // the table's span, at 6 plus the span.
    EXPECT_EQ(cells.GetAnchorTextIndex(), 6);
    EXPECT_EQ(cells.GetCellThread({1, 1})->start, cellStart + 1);
    EXPECT_EQ(indices(tableElement), std::make_pair(5, 6 + cells.GetSpan()));
    EXPECT_EQ(tableElement.Instantiate()->GetChildCount(), 4);
    const TableModel& model = *db->query<TableModel>(table);
    const XMLReference cell(db, model.cellAt({1, 1}).element);
    EXPECT_EQ(cell.Instantiate()->GetTagString(), u"KOVAREF");
    // The cell's text moved by just that one index: a cell element puts no markers of its own into
    // the text, but takes the cell's first character and its end mark as its indices.
    EXPECT_EQ(indices(cell), std::make_pair(cellStart + 1, cellStart + 4));  // "abc", then its end mark
    EXPECT_EQ(at(cellStart + 2), cell);
    EXPECT_EQ(at(cellStart + 4), tableElement) << "the end mark belongs to the table";
    // An element inside the cell, under the cell's element.
    const XMLReference inside = tag(cellStart + 2, cellStart + 3, u"KOVAREF", cell);
    EXPECT_EQ(inside.Instantiate()->GetParent(), cell);
    // Three letters, the two markers of the new element and the cell's end mark make six.
    EXPECT_EQ(cells.GetCellThread({1, 1})->span, 6);
    // The element's start marker took index cellStart + 2, so the "b" it holds now stands one
    // further on.
    EXPECT_EQ(at(cellStart + 3), inside);
    // New rows get cell elements; merged cells lose theirs.
    ASSERT_EQ(db->query<TableCommands>(table)->InsertRows({1, 1}, 1, 0), kSuccess);
    // One more row of two cells brings the children from four to six.
    EXPECT_EQ(tableElement.Instantiate()->GetChildCount(), 6);
    EXPECT_NE(db->query<TableModel>(table)->cellAt({2, 1}).element, kInvalidUID);
    ASSERT_EQ(db->query<TableCommands>(table)->MergeCells(GridArea(1, 0, 3, 1)), kSuccess);
    // The merged area runs from row 1 up to but not including row 3, in column 0 alone. Two cells
    // become one, so one of the six elements goes.
    EXPECT_EQ(tableElement.Instantiate()->GetChildCount(), 5);
    // The remaining element keeps the address of the merged cell's anchor, which links it to the
    // cell in both directions.
    EXPECT_EQ(XMLReference(db, db->query<TableModel>(table)->cellAt({1, 0}).element).Instantiate()->cell, (GridAddress{1, 0}));
    // Deleting the table's span leaves its element as a plain range between its markers.
    ASSERT_EQ(edit(cells.GetAnchorTextIndex(), cells.GetSpan()), kSuccess);
    EXPECT_EQ(tableElement.Instantiate()->GetContentKind(), kXMLContentRange);
    EXPECT_EQ(tableElement.Instantiate()->GetChildCount(), 0);
    // The text removed lay wholly between the two markers, so the start marker stays at 5 and the
    // end marker now follows it directly.
    EXPECT_EQ(indices(tableElement), std::make_pair(5, 6));
}

TEST_F(StructureTest, AMergeDropsTheCoveredCellsElementsAndKeepsTheRestInAnchorOrder)
{
    ASSERT_EQ(QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 5, 3, 3, 0, 0, 0, 0), kSuccess);
    const UID table = QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), 5).GetUID();
    const TableTextContainer& cells = *db->query<TableTextContainer>(table);
    ASSERT_EQ(edit(cells.GetCellThread({1, 1})->start, 0, u"abc"), kSuccess);
    XMLReference tableElement;
    ASSERT_EQ(elements.CreateTableElement(u"Table", u"Cell", UIDRef(db, table), &tableElement), kSuccess);
    // Asks for the table model anew at each call, so that the answers before and after a command
    // come from the model as it stands then.
    auto element = [&](GridAddress a) { return db->query<TableModel>(table)->cellAt(a).element; };
    const UID kept = element({0, 0});
    const UID covered = element({1, 1});
    const int32_t start = cells.GetCellThread({1, 1})->start;
    // Puts an element over "ab" inside a cell the merge will cover, to show that the merge also
    // removes what lies below a covered cell's element.
    const XMLReference inside = tag(start, start + 2, u"KOVAREF", XMLReference(db, covered));
    const std::string before = LayoutTest::text(*db);

    // Everything from here to the abort is undone together, so the document can be compared with
    // its state before the merge.
    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(db->query<TableCommands>(table)->MergeCells(GridArea(0, 0, 2, 2)), kSuccess);
    // The anchor cell keeps its element; the covered cells' elements go with what lies under them.
    EXPECT_EQ(element({0, 0}), kept);
    EXPECT_EQ(XMLReference(db, covered).Instantiate(), nullptr);
    EXPECT_EQ(inside.Instantiate(), nullptr);
    const TableModel& model = *db->query<TableModel>(table);
    const std::vector<GridAddress> anchors = model.anchors();
    // The 3 by 3 table has nine cells. Merging the upper left 2 by 2 block leaves one cell of
    // those four, so six anchors and six children remain, and the loop checks that they come in
    // the same order.
    ASSERT_EQ(tableElement.Instantiate()->GetChildCount(), static_cast<int32_t>(anchors.size()));
    for (size_t i = 0; i < anchors.size(); ++i) {
        const XMLReference child = tableElement.Instantiate()->GetNthChild(static_cast<int32_t>(i));
        EXPECT_EQ(child.GetUID(), element(anchors[i])) << i;
        EXPECT_EQ(child.Instantiate()->cell, anchors[i]) << i;
    }
    for (const GridAddress& a : {GridAddress{0, 1}, GridAddress{1, 0}, GridAddress{1, 1}})
        EXPECT_EQ(element(a), kInvalidUID);
    // What a synchronisation of the whole table would give: it finds nothing left to change.
    const std::string merged = LayoutTest::text(*db);
    // The synchronisation changes the document directly, so it is wrapped in a command to be run
    // like the other changes. An unchanged saved form afterwards shows that the merge had already
    // left the cell elements in their final state.
    FunctionCommand sync([&](Command&) { StructureOps::syncCellElements(*db, table); });
    ASSERT_EQ(process(&sync), kSuccess);
    EXPECT_EQ(LayoutTest::text(*db), merged);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*db, before));
    // Undo brings the removed elements back under their old UIDs: references taken before the
    // merge lead to them again, with the parent they had.
    EXPECT_EQ(inside.Instantiate()->GetParent().GetUID(), covered);
}

TEST_F(StructureTest, DeletingWithChildrenAttributesTagsAndUndo)
{
    const XMLReference outer = tag(0, 11, u"Outer");
    // Index 0 is Outer's start marker by now, so 1 to 6 covers "hello" and the new element is
    // nested in Outer.
    const XMLReference inner = tag(1, 6, u"KOVAREF");
    const std::string before = LayoutTest::text(*db);
    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(attributes.CreateAttribute(inner, u"ID", u"42"), kSuccess);
    // An attribute name can be used once per element. Creating "ID" again is refused, and a new
    // value is given with SetAttributeValue instead.
    EXPECT_NE(attributes.CreateAttribute(inner, u"ID", u"43"), kSuccess);
    takeError();
    ASSERT_EQ(attributes.CreateAttribute(inner, u"PV", u"x"), kSuccess);
    ASSERT_EQ(attributes.SetAttributeValue(inner, u"ID", u"7"), kSuccess);
    ASSERT_EQ(attributes.DeleteAttribute(inner, u"PV"), kSuccess);
    // Deleting an attribute that is no longer there is an error too and does not pass silently.
    EXPECT_NE(attributes.DeleteAttribute(inner, u"PV"), kSuccess);
    takeError();
    EXPECT_EQ(inner.Instantiate()->GetAttributeCount(), 1);
    EXPECT_EQ(inner.Instantiate()->GetAttributeValue(u"ID"), u"7");
    UID tagUID = kInvalidUID;
    ASSERT_EQ(QueryUtils<XMLTagCommands>()->CreateTag(db, u"Price", kInvalidUID, &tagUID), kSuccess);
    // Tag names are unique in a document, so a second "Price" is refused.
    EXPECT_NE(QueryUtils<XMLTagCommands>()->CreateTag(db, u"Price"), kSuccess);
    takeError();
    ASSERT_EQ(elements.SetElementTag(inner, tagUID), kSuccess);
    EXPECT_EQ(inner.Instantiate()->GetTagString(), u"Price");
    // By name, the tag is made when missing; a bad name changes nothing.
    ASSERT_EQ(elements.SetElementTag(inner, u"Index"), kSuccess);
    EXPECT_EQ(inner.Instantiate()->GetTagString(), u"Index");
    EXPECT_NE(QueryUtils<XMLUtils>()->FindTag(db, u"Index"), kInvalidUID);
    EXPECT_NE(elements.SetElementTag(inner, u"1 bad"), kSuccess);
    takeError();
    EXPECT_EQ(inner.Instantiate()->GetTagString(), u"Index");
    ASSERT_EQ(elements.DeleteElement(outer), kSuccess);
    EXPECT_EQ(text(), U"hello world\r") << "markers go, text stays";
    // Deleting Outer took its descendants along, so Inner is gone although it was not named. Its
    // text stayed in the story.
    EXPECT_EQ(inner.Instantiate(), nullptr);
    // The document's root element cannot be deleted.
    EXPECT_NE(elements.DeleteElement(utils.QueryRootElement(db)), kSuccess);
    takeError();
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*db, before));
    // The tag was changed twice and the element then deleted. After the abort the same reference
    // answers with its first tag.
    EXPECT_EQ(inner.Instantiate()->GetTagString(), u"KOVAREF");
    // Saved and read back as it is.
    std::string error;
    // Runs after the undo, so it also shows that a document restored by undo can be saved and read
    // back without a difference.
    auto reread = DocumentFile::fromText(LayoutTest::text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_TRUE(reread) << error;
    EXPECT_TRUE(db->sameContent(*reread));
}

TEST_F(StructureTest, ContentItemsMovesAndStories)
{
    const XMLReference ref = tag(0, 5);
    XMLReference group;
    ASSERT_EQ(elements.CreateElementForContent(u"Group", kInvalidUID, UIDRef(db, story), kInvalidXMLReference, -1),
              kFailure) << "the story has its element already";
    takeError();
    const UID other = TextCommands::NewStory(*db, u"other");
    ASSERT_EQ(elements.CreateElementForContent(u"Story", kInvalidUID, UIDRef(db, other), kInvalidXMLReference, 0, &group),
              kSuccess);
    // Made at index 0, so it stands before the first story's element, which was already under the
    // root.
    EXPECT_EQ(utils.QueryRootElement(db).Instantiate()->GetNthChild(0), group);
    EXPECT_EQ(group.Instantiate()->GetContentItem(), other);
    // A range element may move only where its text lies.
    EXPECT_NE(elements.MoveElement(ref, group, 0), kSuccess);
    takeError();
    // The content of a story's element is the story as a whole and not a range in its parent's
    // text. It can therefore move below the other story's element, where KOVAREF could not.
    const XMLReference storyElement = db->query<XMLReferenceData>(story)->GetReference();
    ASSERT_EQ(elements.MoveElement(storyElement, group, 0), kSuccess);
    EXPECT_EQ(storyElement.Instantiate()->GetParent(), group);
    // Group now holds the story element, so moving Group below it would close a circle.
    EXPECT_NE(elements.MoveElement(group, storyElement, 0), kSuccess) << "not below itself";
    takeError();
    // A copied story takes its elements; a deleted story's element keeps no content.
    Database* copyDoc = newDocument();
    UID copy = kInvalidUID;
    // The copy goes from one document into another, so the elements it brings are made in the
    // target document, which the references checked next are taken from.
    FunctionCommand command([&](Command&) { copy = TextCommands::copyStory(*db, story, *copyDoc); });
    ASSERT_EQ(process(&command), kSuccess);
    const XMLReference copied = copyDoc->query<XMLReferenceData>(copy)->GetReference();
    ASSERT_NE(copied.Instantiate(), nullptr);
    ASSERT_EQ(copied.Instantiate()->GetChildCount(), 1);
    const XMLReference copiedRef = copied.Instantiate()->GetNthChild(0);
    int32_t s = 0, e = 0;
    ASSERT_TRUE(utils.GetElementIndices(copiedRef, s, e));
    // The copied range has its markers at the same positions in the copy as in the source.
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 6));
    ASSERT_EQ(TextCommands::DeleteStory(*db, story), kSuccess);
    // The story element outlives its story and stays in the structure without content. KOVAREF
    // depended on the story's text, so it is removed altogether.
    EXPECT_EQ(storyElement.Instantiate()->GetContentKind(), kXMLContentNone);
    EXPECT_EQ(storyElement.Instantiate()->GetChildCount(), 0);
    EXPECT_EQ(ref.Instantiate(), nullptr);
}

TEST_F(StructureTest, PastedTextBringsTheElementsWhollyInsideTheCopiedRange)
{
    const XMLReference outer = tag(0, 5, u"Outer");  // "hello"
    // After Outer's start marker, index 2 is the "e", so this takes "el". The text then reads
    // marker, h, marker, e, l, marker, l, o, marker.
    const XMLReference inner = tag(2, 4);             // "el"
    ASSERT_EQ(attributes.CreateAttribute(inner, u"A", u"attr.name"), kSuccess);
    // Source: Outer 0..8 holding KOVAREF 2..5, then " world".
    ASSERT_EQ(indices(outer), std::make_pair(0, 8));
    ASSERT_EQ(indices(inner), std::make_pair(2, 5));

    // The target story's own element "Galley" around "ab": markers 0 and 3.
    Database* target = newDocument();
    const UID galley = TextCommands::NewStory(*target, u"ab");
    XMLReference galleyElement;
    ASSERT_EQ(elements.CreateElement(u"Galley", kInvalidUID, UIDRef(target, galley), 0, 2, kInvalidXMLReference, true,
                                     0, &galleyElement),
              kSuccess);
    const std::string before = LayoutTest::text(*target);
    const TextModelCmds& cmds = *target->query<TextModelCmds>(galley);
    // Takes length characters of the source story, starting at from, and pastes them into the
    // target story at index at. Source positions count markers, so whether a marker falls inside
    // the copied stretch decides which elements come along.
    auto paste = [&](int32_t from, int32_t length, int32_t at) {
        auto command = cmds.PasteCmd(UIDRef(target, galley), at, CopyText(*db, story, from, length));
        return process(command.get());
    };
    const auto rangesOfTarget = [&] { return target->query<StoryStructure>(galley)->ranges.size(); };

    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    // Both elements, pasted at Galley's end marker: inside Galley.
    ASSERT_EQ(paste(0, 9, 3), kSuccess) << HostText::toUTF8(takeError());
    EXPECT_EQ(target->query<TextModel>(galley)->text.str(),
              std::u32string{M} + U"ab" + M + U"h" + M + U"el" + M + U"lo" + M + M + U"\r");
    // The paste went in at Galley's end marker, which counts as inside, just as for typed text.
    // Outer thus becomes a child of Galley.
    ASSERT_EQ(galleyElement.Instantiate()->GetChildCount(), 1);
    const XMLReference pastedOuter = galleyElement.Instantiate()->GetNthChild(0);
    ASSERT_NE(pastedOuter.Instantiate(), nullptr);
    EXPECT_NE(pastedOuter, outer);
    EXPECT_EQ(pastedOuter.Instantiate()->GetTagString(), u"Outer");
    int32_t s = 0, e = 0;
    ASSERT_TRUE(utils.GetElementIndices(pastedOuter, s, e));
    // Nine characters went in at 3, so the source positions shift by three: Outer from 0 and 8 to
    // 3 and 11, KOVAREF from 2 and 5 to 5 and 8. Galley's end marker moves from 3 to 12.
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(3, 11));
    ASSERT_EQ(pastedOuter.Instantiate()->GetChildCount(), 1);
    const XMLReference pastedInner = pastedOuter.Instantiate()->GetNthChild(0);
    EXPECT_EQ(pastedInner.Instantiate()->GetTagString(), u"KOVAREF");
    EXPECT_EQ(pastedInner.Instantiate()->GetAttributeValue(u"A"), u"attr.name");
    ASSERT_TRUE(utils.GetElementIndices(pastedInner, s, e));
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(5, 8));
    EXPECT_EQ(utils.GetElementAt(UIDRef(target, galley), 6), pastedInner);
    EXPECT_TRUE(utils.GetElementIndices(galleyElement, s, e));
    EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 12));

    // A range holding only the inner element's start marker brings no element; one holding only
    // the inner element brings that one, under the element around the paste position.
    ASSERT_EQ(paste(1, 3, 0), kSuccess);
    // Still Galley, Outer and KOVAREF. The stretch from 1 to 3 was "h", the start marker and "e",
    // without the end marker at 5.
    EXPECT_EQ(rangesOfTarget(), 3u);
    // Source positions 2 to 5 hold KOVAREF with both its markers but neither marker of Outer.
    ASSERT_EQ(paste(2, 4, 0), kSuccess);
    EXPECT_EQ(rangesOfTarget(), 4u);
    const XMLReference lone = utils.GetElementAt(UIDRef(target, galley), 1);
    ASSERT_NE(lone.Instantiate(), nullptr);
    EXPECT_EQ(lone.Instantiate()->GetTagString(), u"KOVAREF");
    // Index 0 lies before Galley's start marker, so the element enclosing the paste position is
    // the story's own.
    EXPECT_EQ(lone.Instantiate()->GetParent(), target->query<XMLReferenceData>(galley)->GetReference());

    // Within one story the duplicate gets elements of its own; the source keeps its own.
    const TextModelCmds& own = *db->query<TextModelCmds>(story);
    // Pasted right after Outer's end marker at 8, so the originals keep their positions. The
    // duplicate KOVAREF has its start marker at 11, and index 12 is the "e" inside it.
    auto duplicate = own.PasteCmd(UIDRef(db, story), 9, CopyText(*db, story, 0, 9));
    ASSERT_EQ(process(duplicate.get()), kSuccess);
    EXPECT_EQ(db->query<StoryStructure>(story)->ranges.size(), 4u);
    EXPECT_EQ(indices(outer), std::make_pair(0, 8));
    EXPECT_EQ(at(12).Instantiate()->GetTagString(), u"KOVAREF");
    EXPECT_NE(at(12), inner);

    // Each story's ranges stay in text order; a paste that fails is undone as one command.
    const auto inTextOrder = [](const StoryStructure& structure) {
        // Sorting by start alone is enough to put an enclosing range before the ones it holds,
        // since its start marker comes first.
        return std::is_sorted(structure.ranges.begin(), structure.ranges.end(),
                              [](const auto& a, const auto& b) { return a.start < b.start; });
    };
    EXPECT_TRUE(inTextOrder(*target->query<StoryStructure>(galley)));
    EXPECT_TRUE(inTextOrder(*db->query<StoryStructure>(story)));
    const std::string beforeFailure = LayoutTest::text(*target);
    // Makes the next paste fail while the sequence is still open. The failed command has to take
    // back its own changes alone and leave the earlier pastes for the abort to undo.
    session.commands().injectFailure(kPasteTextCmdBoss, kFailure, u"refused", 1);
    EXPECT_NE(paste(0, 9, 3), kSuccess);
    takeError();
    EXPECT_TRUE(sameAs(*target, beforeFailure));

    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*target, before));
}

TEST_F(LayoutTest, ADeletedPageItemLeavesItsElementWithoutContentUntilUndone)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const XMLElementCommands& elements = *QueryUtils<XMLElementCommands>();
    XMLReference tagged;
    // Here the element's content is a page item, so no text or markers are involved.
    ASSERT_EQ(elements.CreateElementForContent(u"Item", kInvalidUID, UIDRef(db, cat::kFrame), kInvalidXMLReference, -1,
                                               &tagged),
              kSuccess);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    auto del = CmdUtils::CreateCommand(kDeleteCmdBoss);
    del->SetItemList(UIDList(db, {cat::kFrame}));
    ASSERT_EQ(process(del.get()), kSuccess);
    // The element itself survives the deletion of its item and loses only its content, which the
    // abort then gives back.
    ASSERT_NE(tagged.Instantiate(), nullptr);
    EXPECT_EQ(tagged.Instantiate()->GetContentKind(), kXMLContentNone);
    EXPECT_EQ(tagged.Instantiate()->GetContentItem(), kInvalidUID);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(tagged.Instantiate()->GetContentItem(), cat::kFrame);

    // The document's stories by index on the story list (0x238); no backing store story yet.
    const StoryList* stories = db->query<StoryList>(db->GetRootUID());
    ASSERT_NE(stories, nullptr);
    EXPECT_EQ(StoryList::kIID, 0x238u);
    ASSERT_EQ(stories->GetStoryCount(), 1);
    EXPECT_EQ(stories->GetNthStoryRef(0), UIDRef(db, cat::kStory));
    // The document has one story, so index 1 is past the end and answers with the null reference.
    EXPECT_EQ(stories->GetNthStoryRef(1), UIDRef::gNull);
    EXPECT_EQ(QueryUtils<XMLUtils>()->GetBackingStore(db), UIDRef::gNull);
}

TEST_F(StructureTest, XMLImportReplacesTheContentAndAMalformedFileChangesNothing)
{
    const XMLReference target = tag(0, 5, u"AlphaIndex");
    TempHome home;
    const std::string good = home.path() + "/index.xml";
    const std::string bad = home.path() + "/bad.xml";
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the import reads it.
    std::ofstream(good) << "<AlphaIndex lang=\"en\">A<PageNumber>\t12</PageNumber>\nB</AlphaIndex>";
    // PageNumber is not closed before AlphaIndex ends, so the file is not well-formed XML.
    std::ofstream(bad) << "<AlphaIndex><PageNumber>12</AlphaIndex>";
    // The import finds its input in steps: the data object holds the document, the file and the
    // element to fill, and the command carries that object in its PMUnknownData.
    auto import = [&](const std::string& file) {
        auto cmd = CmdUtils::CreateCommand(kImportXMLFileCmdBoss);
        std::shared_ptr<ImportXMLData> data = CreateObject<ImportXMLData>(kImportXMLDataBoss);
        data->Set(db, file, target, 0);
        cmd->query<PMUnknownData>()->SetPMUnknown(data);
        return process(cmd.get());
    };
    const std::string before = LayoutTest::text(*db);
    EXPECT_NE(import(bad), kSuccess);
    EXPECT_NE(takeError().find(u"cannot be read"), std::u16string::npos);
    // The old content is still in place, so a file that cannot be parsed is refused before the
    // target is emptied.
    EXPECT_TRUE(sameAs(*db, before));
    EXPECT_NE(import(home.path() + "/missing.xml"), kSuccess);
    takeError();
    ASSERT_EQ(import(good), kSuccess);
    // "hello" is replaced by the file's content, with the line feed turned into a return as in the
    // rest of the story. " world" after the target is left alone.
    EXPECT_EQ(text(), (std::u32string{M} + U"A" + M + U"\t12" + M + U"\rB" + M + U" world\r"));
    // The file's outermost element is matched with the target and not made again below it: its
    // attribute lands on the target, and its one child becomes the target's child.
    EXPECT_EQ(target.Instantiate()->GetAttributeValue(u"lang"), u"en");
    ASSERT_EQ(target.Instantiate()->GetChildCount(), 1);
    const XMLReference page = target.Instantiate()->GetNthChild(0);
    EXPECT_EQ(page.Instantiate()->GetTagString(), u"PageNumber");
    // The markers stand at 0, 2, 6 and 9: "A" is at 1, the tab and "12" at 3 to 5, the return and
    // "B" at 7 and 8.
    EXPECT_EQ(indices(page), std::make_pair(2, 6));
    EXPECT_EQ(indices(target), std::make_pair(0, 9));
}

// The import data travels as the object of the command's data; its own options decide, and the
// workspace's options are saved with the document.
TEST_F(StructureTest, XMLImportTakesItsDataObjectAndOptionsAndTheWorkspaceKeepsItsOptions)
{
    const XMLReference target = tag(0, 5, u"AlphaIndex");
    TempHome home;
    const std::string file = home.path() + "/index.xml";
    // The line breaks and the space around PageNumber are text made of whitespace alone, which is
    // what the option decides about.
    std::ofstream(file) << "<AlphaIndex>\n <PageNumber>1</PageNumber>\n</AlphaIndex>";
    // Takes the general component type, so that the test can also hand over an object of the wrong
    // kind.
    auto import = [&](std::shared_ptr<Component> object) {
        auto cmd = CmdUtils::CreateCommand(kImportXMLFileCmdBoss);
        cmd->query<PMUnknownData>()->SetPMUnknown(std::move(object));
        return process(cmd.get());
    };
    const std::string before = LayoutTest::text(*db);
    auto tagObject = std::make_shared<XMLTag>();
    EXPECT_NE(import(tagObject), kSuccess);  // not an import data object
    takeError();
    EXPECT_TRUE(sameAs(*db, before));

    std::shared_ptr<ImportXMLData> data = CreateObject<ImportXMLData>(kImportXMLDataBoss);
    ASSERT_NE(data, nullptr);
    data->Set(db, file, target, 0);
    data->QueryXMLImportOptions()->ignoreWhitespace = true;
    ASSERT_EQ(import(data), kSuccess);
    // With the option on, the whitespace before and after PageNumber is dropped and the markers
    // stand side by side.
    EXPECT_EQ(text(), (std::u32string{M} + M + U"1" + M + M + U" world\r"));
    // The same data object is used again with the option turned round. The second import replaces
    // what the first one brought in, so the text shows one PageNumber and not two.
    data->QueryXMLImportOptions()->ignoreWhitespace = false;
    ASSERT_EQ(import(data), kSuccess);
    EXPECT_EQ(text(), (std::u32string{M} + U"\r " + M + U"1" + M + U"\r" + M + U" world\r"));

    const UID workspace = db->query<DocumentData>(db->GetRootUID())->workspace;
    ASSERT_NE(db->query<XMLImportOptions>(workspace), nullptr);
    EXPECT_FALSE(db->query<XMLImportOptions>(workspace)->ignoreWhitespace);
    // Changes the options stored in the document itself, through modify() and inside a command,
    // and not those of an import data object.
    FunctionCommand set([&](Command&) { db->modify<XMLImportOptions>(workspace)->ignoreWhitespace = true; });
    ASSERT_EQ(process(&set), kSuccess);
    std::string error;
    auto reread = DocumentFile::fromText(LayoutTest::text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_NE(reread, nullptr) << error;
    EXPECT_TRUE(reread->query<XMLImportOptions>(workspace)->ignoreWhitespace);
}

} // namespace

namespace {

// The sample template: a tagged story with "KOVAREF" elements, a table with a header row and a
// merged cell, and a graphic frame showing a sample image linked by a relative path.
TEST_F(LayoutTest, TheStructureSampleTemplateOpensWithItsElementsTableAndImage)
{
    std::string error;
    Database* db = session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/structure.json", error);
    ASSERT_NE(db, nullptr) << error;
    // The document was opened through the session directly, so it is added to the fixture's list
    // of opened documents by hand.
    opened.push_back(db);
    // at() throws when the template has no story, which fails the test at once and avoids a read
    // past the end.
    const UID story = db->query<StoryList>(db->GetRootUID())->stories.at(0);
    const XMLReference storyElement = db->query<XMLReferenceData>(story)->GetReference();
    ASSERT_NE(storyElement.Instantiate(), nullptr);
    int kovarefs = 0;
    // Looks at the story element's direct children alone, so elements nested deeper, such as those
    // in table cells, are not part of the count.
    for (int32_t i = 0; i < storyElement.Instantiate()->GetChildCount(); ++i)
        kovarefs += storyElement.Instantiate()->GetNthChild(i).Instantiate()->GetTagString() == u"KOVAREF";
    EXPECT_EQ(kovarefs, 2);
    const StoryTables& tables = *db->query<StoryTables>(story);
    ASSERT_EQ(tables.tables.size(), 1u);
    const TableModel& table = *db->query<TableModel>(tables.tables[0].table);
    EXPECT_EQ(table.headerRows, 1);
    EXPECT_EQ(table.GetCellSpan({1, 0}), (GridSpan{2, 1}));
    EXPECT_NE(db->query<XMLReferenceData>(tables.tables[0].table)->element, kInvalidUID);
    const LinkManager& links = *db->query<LinkManager>(db->GetRootUID());
    ASSERT_EQ(links.links.size(), 1u);
    const Link& link = *links.QueryLinkByUID(links.links[0]);
    // The link is stored with a relative path, so the full path has to be resolved to a file that
    // exists.
    EXPECT_TRUE(std::filesystem::exists(link.GetFullPath())) << link.GetFullPath();
    EXPECT_EQ(db->query<Geometry>(link.item)->bounds, (PMRect{0, 0, 144, 96}));
    // The link belongs to the image, whose parent in the hierarchy is the graphic frame.
    EXPECT_TRUE(PageItemTypeUtils().IsGraphicFrame(UIDRef(db, db->query<Hierarchy>(link.item)->parent)));
}

// FindChildElements answers as a walk over the parent's children does, for every tag and value
// asked about, while elements are made, retagged, given other values, moved away and back, hidden
// and deleted, and after all of it is undone: its index follows each change and the undo.
TEST_F(StructureTest, FindChildElementsAnswersAsAWalkThroughEveryChangeAndUndo)
{
    const XMLReference root = utils.QueryRootElement(db);
    UID place = kInvalidUID, other = kInvalidUID;
    ASSERT_EQ(QueryUtils<XMLTagCommands>()->CreateTag(db, u"Place", kInvalidUID, &place), kSuccess);
    ASSERT_EQ(QueryUtils<XMLTagCommands>()->CreateTag(db, u"Other", kInvalidUID, &other), kSuccess);
    // The plain answer the index is measured against: the root's children in order, kept when tag
    // and value of "O" match. A child that cannot be instantiated, such as one whose element is
    // hidden, is passed over.
    auto walk = [&](UID tag, const std::u16string& value) {
        std::vector<XMLReference> found;
        const XMLElement* parent = root.Instantiate();
        for (int32_t i = 0; parent && i < parent->GetChildCount(); ++i) {
            const XMLElement* child = parent->GetNthChild(i).Instantiate();
            if (child && child->GetTagUID() == tag && child->GetAttributeValue(u"O") == value)
                found.push_back(parent->GetNthChild(i));
        }
        return found;
    };
    // Asks for two tags with three values each, six questions in all, and compares the lists in
    // order, so a right set in the wrong order fails as well.
    auto expectAsWalk = [&](const char* when) {
        SCOPED_TRACE(when);
        for (UID tag : {place, other}) {
            for (const std::u16string value : {u"A", u"B", u""}) {
                EXPECT_EQ(utils.FindChildElements(root, tag, u"O", value), walk(tag, value))
                    << HostText::toUTF8(value) << " tag " << tag;
            }
        }
    };
    // Makes the element by its tag's UID, with the name left empty. An empty value means that no
    // "O" attribute is created, which gives the test elements lacking it.
    auto make = [&](UID tag, const std::u16string& value, int32_t index, const XMLReference& parent) {
        XMLReference made;
        EXPECT_EQ(elements.CreateElementForContent(u"", tag, UIDRef(db, kInvalidUID), parent, index, &made), kSuccess);
        if (!value.empty()) {
            EXPECT_EQ(attributes.CreateAttribute(made, u"O", value), kSuccess);
        }
        return made;
    };
    expectAsWalk("before any element");  // the index exists from here on and must follow
    const XMLReference a1 = make(place, u"A", -1, root);
    const XMLReference b = make(place, u"B", -1, root);
    const XMLReference a2 = make(place, u"A", -1, root);
    const XMLReference none = make(place, u"", -1, root);
    const XMLReference box = make(other, u"", -1, root);
    expectAsWalk("made");
    // A list written out by hand, so that the walk and the index cannot agree on a wrong answer,
    // such as both finding nothing.
    ASSERT_EQ(utils.FindChildElements(root, place, u"O", u"A"), (std::vector<XMLReference>{a1, a2}));
    // A parent reference that leads to no element answers with an empty list.
    EXPECT_TRUE(utils.FindChildElements(XMLReference(db, 99999), place, u"O", u"A").empty());
    const std::string before = LayoutTest::text(*db);

    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    const XMLReference first = make(place, u"A", 0, root);
    expectAsWalk("one made in front");
    // Now b matches "A", while a1 loses its attribute in the next step and no longer does. Neither
    // element changes its place among the children.
    ASSERT_EQ(attributes.SetAttributeValue(b, u"O", u"A"), kSuccess);
    ASSERT_EQ(attributes.DeleteAttribute(a1, u"O"), kSuccess);
    expectAsWalk("values changed and removed");
    ASSERT_EQ(elements.SetElementTag(a2, other), kSuccess);
    expectAsWalk("retagged");
    // b leaves the root's children and has to vanish from the root's answers, although its own tag
    // and value are unchanged.
    ASSERT_EQ(elements.MoveElement(b, box, 0), kSuccess);
    expectAsWalk("moved below another element");
    ASSERT_EQ(elements.MoveElement(b, root, 0), kSuccess);
    expectAsWalk("moved back in front");
    db->hideComponent(first.GetUID(), IID_IIDXMLELEMENT);
    expectAsWalk("hidden");
    // Shown again before the deletions, so that the steps after it start from a structure with no
    // hidden element.
    db->hideComponent(first.GetUID(), IID_IIDXMLELEMENT, false);
    ASSERT_EQ(elements.DeleteElement(none), kSuccess);
    ASSERT_EQ(elements.DeleteElement(box), kSuccess);
    expectAsWalk("deleted");
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*db, before));
    expectAsWalk("undone");
    // The references made before the sequence are valid again and in their first order, with front
    // element, new values and moves all gone.
    ASSERT_EQ(utils.FindChildElements(root, place, u"O", u"A"), (std::vector<XMLReference>{a1, a2}));
    db->clearHiddenComponents();  // restarts the document's logs: the index reads the children again
    expectAsWalk("read again");
}

// The element index answers every range as a search through the ranges does, while ranges are
// inserted at the front, in the middle and at the end, with lookups in between, and after the
// ranges were changed directly.
TEST(StoryStructureIndex, FindAnswersTheRangeOfEveryElementThroughInsertsAndDirectChanges)
{
    // Used on its own, without a document or a story. Ranges are given as element, start and end:
    // {50, 10, 12} is element 50 from 10 to 12.
    StoryStructure s;
    auto expectAllFound = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const StoryStructure::Range& r : s.ranges) {
            const StoryStructure::Range* found = s.find(r.element);
            ASSERT_NE(found, nullptr) << r.element;
            EXPECT_EQ(*found, r);
        }
        // No range has element 999, so the lookup must answer null and not some neighbouring
        // range.
        EXPECT_EQ(s.find(999), nullptr);
    };
    s.insert({50, 10, 12});
    // Looking up this early makes the structure answer before the later inserts, so those have to
    // keep its answers right.
    expectAllFound("one");
    s.insert({60, 20, 22});  // at the end
    s.insert({40, 0, 2});    // at the front
    expectAllFound("front and end");
    s.insert({45, 5, 6});  // in the middle
    s.insert({70, 30, 31});
    expectAllFound("middle");
    // Removes one range and adds another behind the structure's back. There are five ranges before
    // and after, so their number alone does not reveal the change.
    std::erase_if(s.ranges, [](const StoryStructure::Range& r) { return r.element == 50; });
    s.ranges.push_back({80, 40, 41});  // as many ranges as before, one other
    expectAllFound("changed directly");
    EXPECT_EQ(s.find(50), nullptr);
    // Starts at 1, so it belongs between element 40 at 0 and element 45 at 5, and the ranges after
    // it shift.
    s.insert({30, 1, 3});
    s.insert({90, 50, 51});
    expectAllFound("inserted after the change");
    // expectAllFound goes by the ranges present and would not miss one that an insert had lost, so
    // the seven expected elements are named here.
    for (UID e : {30u, 40u, 45u, 60u, 70u, 80u, 90u})
        EXPECT_NE(s.find(e), nullptr) << e;
}

} // namespace

} // namespace StructureTest
