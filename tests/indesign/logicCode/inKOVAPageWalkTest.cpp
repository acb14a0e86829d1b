// Walks of stand-in documents through the host layer: the tables and inline items of a text
// frame, the members of groups, the page items of whole documents and lists, and a text frame's
// box that leaves its tables and inline items out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TextFrameDocs.h"
#include "goxPageItem.h"
#include "host/DocumentData.h"
#include "host/LayoutEngine.h"
#include "host/TableLayout.h"
#include "host/TransformUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVAPageItemGroupIterator.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemIterator.h"
#include "inKOVAPageItemTableIterator.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageWalkTest {

using namespace textdocs;
namespace cat = layout_test::cat;

namespace {

// One step of a walk, compared as a whole so that a test checks items, positions and order at
// once. tableWalk leaves b at 0, while pageWalk fills both numbers.
struct Entry {
    UID uid;
    int a, b;  // text index, or spread number and page index
    friend bool operator==(const Entry&, const Entry&) = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// Entry. A failed comparison then shows, for instance, {57, 2, 3}.
void PrintTo(const Entry& e, std::ostream* os)
{
    *os << "{" << e.uid << ", " << e.a << ", " << e.b << "}";
}

using Entries = std::vector<Entry>;

// Filters by their flags, in the constructor's order.
goxPageItemFilter filterOf(bool text, bool asset, bool group, bool table, bool enter, bool layer, bool whole,
                           bool masters, bool allInline, bool direct)
{
    // All ten arguments are bools, so the compiler would accept two swapped flags without a word.
    // The order here has to follow the constructor's exactly.
    return goxPageItemFilter(text, asset, group, table, enter, layer, whole, masters, allInline, direct);
}

// Runs the iterator from where it stands to its end. It is taken by reference, so the caller's
// iterator is used up afterwards and a test can go on to ask what it answers then.
Entries tableWalk(inKOVAPageItemTableIterator& it)
{
    Entries out;
    while (it.hasNext())
        out.push_back({it.getCurrent().GetUID(), it.getTextIndex(), 0});
    return out;
}

// Records the spread number and page index while the iterator still stands on the item, since both
// are read from the iterator and not from the item.
Entries pageWalk(inKOVAPageItemIterator& it)
{
    Entries out;
    while (it.hasNext())
        out.push_back({it.getCurrent().GetUID(), it.getSpreadNumber(), it.getPageIndex()});
    return out;
}

std::vector<UID> groupWalk(inKOVAPageItemGroupIterator& it)
{
    std::vector<UID> out;
    while (it.hasNext())
        out.push_back(it.getCurrent().GetUID());
    return out;
}

// Builds on the text frame documents and adds one standard frame with a table and an inline item.
// The members hold the UIDs of the latest frame built, so a test that builds several sees only the
// last.
class PageWalkTest : public TextFrameDocTest {
protected:
    // A frame showing "01234" U+FFFC "6789AB" with an inline frame at 5 and a 2 x 2 table at 10.
    void frameWithTableAndInline(bool inlineText = true)
    {
        spline = textFrame({100, 100, 400, 400});
        story = storyOf(spline);
        // The literal is split because a hex escape takes every hex digit after it: joined,
        // "6789AB" would become part of the escape. The digits and letters match their indexes, so
        // U+FFFC is at 5 and "A" at 10.
        insert(story, 0, u"01234\xfffc" u"6789AB");
        inlined = inlineFrame(story, 5, 40, 30, inlineText);
        // The table goes in behind the inline item, at 10, so the anchor at 5 does not move.
        table = table_(10);
    }
    // Works on the story member, which has to be set first. The call names the base class because
    // the member called table hides the inherited function of that name.
    UID table_(int32_t at) { return TextFrameDocTest::table(story, at, 2, 2); }

    UID spline = kInvalidUID, story = kInvalidUID, inlined = kInvalidUID, table = kInvalidUID;
    // Leaves out only the layer, masters, allInline and direct flags. With whole set, a table is
    // listed as its model; the parts filter in the first test leaves it unset and gets table
    // frames.
    const goxPageItemFilter all = filterOf(true, true, true, true, true, false, true, false, false, false);
};

// The table at 10 is expected before the inline item at 5, so the order goes by kind and not by
// text index.
TEST_F(PageWalkTest, TablesComeFirstThenInlineItemsWithTheirAnchors)
{
    frameWithTableAndInline();
    inKOVAPageItemTableIterator it(all);
    it.setParentTextItem(UIDRef(db, spline));
    EXPECT_EQ(tableWalk(it), (Entries{{table, 10, 0}, {inlined, 5, 0}}));
    EXPECT_FALSE(it.hasNext());

    // Table frames instead of the model; no inline items without text and graphic frames.
    const goxPageItemFilter parts = filterOf(false, false, false, true, false, false, false, false, false, false);
    inKOVAPageItemTableIterator partsOnly(parts);
    partsOnly.setParentTextItem(UIDRef(db, spline));
    const Entries frames = tableWalk(partsOnly);
    // Stops the test here if the list is empty, as the next lines read its first element.
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].a, 10);
    EXPECT_NE(db->query<TableFrame>(frames[0].uid), nullptr);

    // Nothing for the null reference or a null helper.
    inKOVAPageItemTableIterator none(all);
    none.setParentTextItem(UIDRef::gNull);
    EXPECT_FALSE(none.hasNext());
    // The cast gives the null pointer its type and so selects the overload that takes a helper.
    // The same iterator is used again, so each call has to leave it with nothing to list.
    none.setParentTextItem(static_cast<const inKOVAPageItemBaseTextHelper*>(nullptr));
    EXPECT_FALSE(none.hasNext());
}

// The iterator gets its parent while the table still exists, and the table goes before the first
// hasNext. The walk must therefore cope with a UID that is no longer valid.
TEST_F(PageWalkTest, ATableDeletedAfterTheWalkStartedIsSkipped)
{
    frameWithTableAndInline();
    inKOVAPageItemTableIterator it(all);
    it.setParentTextItem(UIDRef(db, spline));
    const TableTextContainer& text = *db->query<TableTextContainer>(table);
    // Deleting the table's whole span, from its anchor on, removes the table itself. The anchor
    // and span are read before the command runs; the reference to the container must not be used
    // after it.
    auto remove = db->query<TextModelCmds>(story)->DeleteCmd(UIDRef(db, story), text.GetAnchorTextIndex(), text.GetSpan());
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    ASSERT_FALSE(db->IsValidUID(table));
    // The inline item keeps index 5 because the deleted text lay behind it.
    EXPECT_EQ(tableWalk(it), (Entries{{inlined, 5, 0}}));
}

// The first two cases differ only in the allInline flag, the first and third only in the element's
// name. Together they show that it takes both the reference tag and the missing flag to drop the
// item.
TEST_F(PageWalkTest, InlineItemsInsideReferenceTagsComeOnlyWithAllInlineItems)
{
    struct Case {
        const char* what;
        std::u16string tag;
        bool allInline;
        bool listed;
    };
    const Case cases[] = {
        {"inside a reference tag", u"KOVAREF", false, false},
        {"inside a reference tag, all asked", u"KOVAREF", true, true},
        {"inside another element", u"Other", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case builds a new frame and story, so the markers of one case do not shift the
        // indexes of the next.
        frameWithTableAndInline();
        element(story, 4, 7, c.tag);  // markers before 4 and after 6: the anchor moves to 6
        const goxPageItemFilter filter = filterOf(true, true, false, false, false, false, false, false, c.allInline, false);
        inKOVAPageItemTableIterator it(filter);
        it.setParentTextItem(UIDRef(db, spline));
        const Entries expected = c.listed ? Entries{{inlined, 6, 0}} : Entries{};
        EXPECT_EQ(tableWalk(it), expected);
    }
}

// The points are tested in pasteboard coordinates, so each box is first brought there. The frame's
// own box still contains the points in the table and the inline item; only leaving those areas out
// makes the answer false.
TEST_F(PageWalkTest, ATextFramesBoxLeavesItsTablesAndInlineItemsOut)
{
    frameWithTableAndInline();
    inKOVAPageItemHelper frame(UIDRef(db, spline));
    const PMRect inlineBoard = layout_test::pasteboard(*db, inlined);
    const TableFrame* part = db->query<TableLayout>(table)->GetParts().front().frame();
    ASSERT_NE(part, nullptr);
    // The part's bounds are in its inner coordinates and need the matrix before they can be
    // compared with the frame's.
    const PMRect tableBoard = part->GetInnerToPasteboardMatrix().transform(part->GetBounds());
    const PMRect board = layout_test::pasteboard(*db, spline);
    EXPECT_FALSE(frame.isInItemBox((inlineBoard.left + inlineBoard.right) / 2, (inlineBoard.top + inlineBoard.bottom) / 2));
    EXPECT_FALSE(frame.isInItemBox(tableBoard.left + 1, tableBoard.top + 1));
    EXPECT_TRUE(frame.isInItemBox(tableBoard.right + 5, tableBoard.top + 1));  // beside the table
    EXPECT_TRUE(frame.isInItemBox(board.right, board.bottom));
    // The corner itself counts as inside, as the line before shows, but 2e-8 beyond the right edge
    // is already outside. A tolerance widened to that size would fail here.
    EXPECT_FALSE(frame.isInItemBox(board.right + 2e-8, board.bottom));
}

// The group is made from the members as g, t2, t1, an order that differs from the expected one, so
// the result cannot simply be the order they were given in.
TEST_F(PageWalkTest, GroupMembersInUIDOrderWithAStorysFramesTogether)
{
    const UID t1 = textFrame({100, 100, 150, 130});
    const UID g = frame(*db, layer, {200, 100, 250, 150});
    const UID t2 = textFrame({300, 100, 350, 130});
    link(t2, t1);  // the story runs from t2 into t1
    const UID outsider = textFrame({400, 100, 450, 130});
    link(t1, outsider);
    const UID grp = group(*db, {g, t2, t1});
    const goxPageItemFilter filter = filterOf(true, true, true, false, true, false, false, false, false, false);
    inKOVAPageItemGroupIterator it(filter);
    it.setParentGroup(UIDRef(db, grp));
    // The story's frames in the group, in story order, at the lowest UID's place; not the frame
    // outside the group.
    EXPECT_EQ(groupWalk(it), (std::vector<UID>{t2, t1, g}));
    // Once the walk has ended there is no current item, and the null reference is the answer.
    EXPECT_EQ(it.getCurrent(), UIDRef::gNull);
}

// The UID order holds within each group, not over the whole tree: a and b were created before c
// but follow inner, the group they belong to. The outer group, being the parent, is not listed
// itself.
TEST_F(PageWalkTest, NestedGroupsComeBeforeTheirMembers)
{
    const UID a = frame(*db, layer, {100, 100, 150, 150});
    const UID b = frame(*db, layer, {200, 100, 250, 150});
    const UID c = frame(*db, layer, {300, 100, 350, 150});
    const UID inner = group(*db, {a, b});
    const UID outer = group(*db, {c, inner});
    struct Case {
        const char* what;
        bool groups, enter;
        std::vector<UID> expected;
    };
    const Case cases[] = {
        {"groups and members", true, true, {c, inner, a, b}},
        {"members only", false, true, {c, a, b}},
        {"groups only", true, false, {c, inner}},
    };
    for (const Case& k : cases) {
        const goxPageItemFilter filter = filterOf(true, true, k.groups, false, k.enter, false, false, false, false, false);
        inKOVAPageItemGroupIterator it(filter);
        it.setParentGroup(UIDRef(db, outer));
        EXPECT_EQ(groupWalk(it), k.expected) << k.what;
    }
}

TEST_F(PageWalkTest, EachGroupedFrameIsFollowedByItsOwnTablesOncePerWalk)
{
    // Two frames of one story in a group, a table in each frame's text.
    const UID first = textFrame({100, 100, 300, 140});
    const UID second = textFrame({100, 200, 300, 400});
    // Linking comes before the story is looked up, so that the text inserted below runs through
    // both frames.
    link(first, second);
    story = storyOf(first);
    insert(story, 0, u"ab");
    const UID early = table_(0);
    // Inserting at length - 1 keeps the new text ahead of the story's last character. The late
    // table then goes in at the same distance from the end, behind "cd".
    insert(story, length(story) - 1, std::u16string(u"\r") + u"cd");
    const UID late = table_(length(story) - 1);
    // Which table belongs to which frame depends on the layout, so the story is composed before
    // the walk.
    compose(story);
    ASSERT_EQ(inKOVAPageItemTextHelper(UIDRef(db, first)).getOversetState(false), 2);
    const UID grp = group(*db, {first, second});
    const goxPageItemFilter filter = filterOf(true, false, false, true, true, false, true, false, false, false);
    inKOVAPageItemGroupIterator members(filter);
    members.setParentGroup(UIDRef(db, grp));
    EXPECT_EQ(groupWalk(members), (std::vector<UID>{first, early, second, late}));

    // The document walk: the group's members and each table once.
    inKOVAPageItemIterator it(filter, db->query<DocumentData>(db->GetRootUID()));
    EXPECT_EQ(pageWalk(it), (Entries{{first, 0, 0}, {early, 0, 0}, {second, 0, 0}, {late, 0, 0}}));
}

// The page index runs on through the document instead of starting again on each spread: spread 1
// has pages 1 and 2, spread 2 has pages 3 and 4.
TEST_F(PageWalkTest, TheSampleCatalogueSpreadBySpreadThenItsMasters)
{
    Database* doc = catalogue();
    ASSERT_NE(doc, nullptr);
    const goxPageItemFilter filter = filterOf(true, true, true, true, true, false, true, true, false, false);
    inKOVAPageItemIterator it(filter, doc->query<DocumentData>(doc->GetRootUID()));
    // Groups before their members, the story frame followed by its inline frame, the button on
    // the right-hand page; master items last, on page 0 of spread 3 (the spread count).
    EXPECT_EQ(pageWalk(it), (Entries{{cat::kFrame, 0, 0},
                                     {cat::kGroup, 1, 1},
                                     {cat::kGroupA, 1, 1},
                                     {cat::kGroupB, 1, 1},
                                     {cat::kButton, 1, 2},
                                     {cat::kButtonFrame, 1, 2},
                                     {cat::kMSO, 2, 3},
                                     {57, 2, 3},
                                     {58, 2, 3},
                                     {59, 2, 3},
                                     {60, 2, 3},
                                     {cat::kStoryFrameA, 2, 3},
                                     {cat::kInlineFrame, 2, 3},
                                     {cat::kStoryFrameB, 2, 4},
                                     {cat::kNote, 2, 4},
                                     {cat::kMasterLeft, 3, 0},
                                     {cat::kMasterRight, 3, 0}}));
    EXPECT_FALSE(it.hasNext());
}

TEST_F(PageWalkTest, AnItemBelongsToThePageItsLeftEdgeLiesOn)
{
    Database* doc = catalogue();
    ASSERT_NE(doc, nullptr);
    // Spread 2 holds pages 1 and 2; the frames are placed in its spread coordinates.
    const UID spreadLayer2 = cat::kSpread2Layer1;
    const PMRect right = LayoutEngine::pasteboardBounds(*doc, cat::kPage2);
    // The boundary is known in pasteboard coordinates but frames are placed in spread coordinates,
    // so the inverse matrix takes it back.
    const PMMatrix toSpread = TransformUtils::InnerToPasteboardMatrix(UIDRef(doc, cat::kSpread2)).inverse();
    const PMPoint boundary = toSpread.transform(PMPoint{right.left, right.top});
    // Its left edge lies exactly on the right-hand page's left edge, which must count as that
    // page.
    const UID onBoundary = frame(*doc, spreadLayer2, {boundary.x, 100, boundary.x + 50, 150});
    const UID leftOfPages = frame(*doc, spreadLayer2, {-100, 100, -50, 150});
    const UID noData = frame(*doc, spreadLayer2, {10, 10, 20, 20});
    // An item without this component is left out of the walk, so noData must not appear in the
    // result.
    doc->hideComponent(noData, IID_IINKOVAPAGEITEMDATA);
    const goxPageItemFilter filter = filterOf(true, true, false, false, false, false, false, false, false, false);
    inKOVAPageItemIterator it(filter, doc->query<DocumentData>(doc->GetRootUID()));
    Entries onSpread2;
    for (const Entry& e : pageWalk(it))
        if (e.a == 1)
            onSpread2.push_back(e);
    // The frame left of both pages falls to the spread's first page. It is listed first although
    // it was created second.
    EXPECT_EQ(onSpread2, (Entries{{leftOfPages, 1, 1}, {onBoundary, 1, 2}}));
    doc->clearHiddenComponents();
}

// A list is walked in the order given, and its items report spread 0 and page 0 wherever they lie:
// the note is on spread 2, page 4 in the document walk.
TEST_F(PageWalkTest, ListsAndMissingDocuments)
{
    Database* doc = catalogue();
    ASSERT_NE(doc, nullptr);
    const goxPageItemFilter filter = filterOf(true, true, true, false, false, false, false, true, false, false);
    inKOVAPageItemIterator list(filter, UIDList(doc, {cat::kNote, cat::kFrame}));
    EXPECT_EQ(pageWalk(list), (Entries{{cat::kNote, 0, 0}, {cat::kFrame, 0, 0}}));
    // Created before the two iterators so that it catches what their constructors log about the
    // null pointers.
    kovatest::CachedLog log;
    inKOVAPageItemIterator none(filter, static_cast<const DocumentData*>(nullptr));
    EXPECT_FALSE(none.hasNext());
    inKOVAPageItemIterator noHelper(filter, static_cast<const inKOVADocumentHelper*>(nullptr));
    EXPECT_FALSE(noHelper.hasNext());
    EXPECT_EQ(log.count("pDocument"), 2u);  // "pDocument" and "pDocumentHelper"
}

}  // namespace

} // namespace inKOVAPageWalkTest
