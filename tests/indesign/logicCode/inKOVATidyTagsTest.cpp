// Tidying a stand-in document's structure: which element trees go and which stay, frameless
// stories deleted only with the Shift key held (never the structure's backing store), and the
// cells mounted from page plans merged by plan, bounds and cell ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PlaceTagDocs.h"
#include "goxKOVAStringUtils.h"
#include "host/TextCommands.h"
#include "support/CachedLog.h"

namespace inKOVATidyTagsTest {

using namespace host;

// Keeps XMLReferences made before tidying and asks afterwards whether they still lead to an
// element, so a test needs no lookup by tag to follow one particular node.
class TidyTagsTest : public placetags::PlaceTagTest {
protected:
    void TearDown() override
    {
        // Shift is session state and one test leaves it held, so it is released here, where it
        // also happens after an assertion has ended a test early.
        session.setShiftKeyDown(false);
        PlaceTagTest::TearDown();
    }
    // A new element under the parent (the root when invalid), with the item as content when given.
    XMLReference add(const std::u16string& tag, const XMLReference& parent = kInvalidXMLReference,
                     UID content = kInvalidUID)
    {
        XMLReference made;
        // With the default content the UIDRef pairs the database with kInvalidUID, which gives an
        // element that tags nothing. The check is an EXPECT because gtest's fatal assertions
        // cannot be used in a function that returns a value; after a failure the caller still gets
        // whatever is in made.
        EXPECT_EQ(QueryUtils<XMLElementCommands>()->CreateElementForContent(tag, kInvalidUID, UIDRef(db, content),
                                                                            parent, -1, &made),
                  kSuccess);
        return made;
    }
    void attribute(const XMLReference& element, const std::u16string& name, const std::u16string& value)
    {
        EXPECT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(element, name, value), kSuccess);
    }
    bool alive(const XMLReference& element) const { return element.Instantiate() != nullptr; }
    bool inStoryList(UID story) const
    {
        // The list is read from the root object on each call, so a story deleted by tidying is
        // noticed without refreshing anything.
        const auto& stories = db->query<StoryList>(db->GetRootUID())->stories;
        return std::find(stories.begin(), stories.end(), story) != stories.end();
    }
};

TEST_F(TidyTagsTest, TidyingRemovesTagsLeftWithNothingToTag)
{
    // Each case: a tree under the root, whether its top stays, and how many children it keeps.
    struct Case {
        const char* name;
        // Stored as a function so that the tree is made inside the loop, after the previous case
        // has been tidied. Built in the table itself, all the trees would exist at the first
        // tidying.
        std::function<XMLReference()> build;
        bool stays;
        // Read only when the top stays; the 0 in rows that expect removal is filler.
        int32_t childrenLeft;
    };
    const std::vector<Case> cases = {
        {"place tag whose members tag nothing",
         [this] {
             // Members are judged before their parent: both go because they tag nothing, and the
             // top, left without members, follows them.
             const XMLReference top = add(u"KOVAPLACE");
             add(u"KOVAPLACE", top);
             add(u"KOVAPLACE", top);
             return top;
         },
         false, 0},
        {"place tag with a member that tags a frame",
         [this] {
             const XMLReference top = add(u"KOVAPLACE");
             // The frame keeps this member and with it the top, while the empty sibling is still
             // removed, hence one child of two.
             add(u"KOVAPLACE", top, frame(*db, layer, {0, 0, 50, 50}));
             add(u"KOVAPLACE", top);
             return top;
         },
         true, 1},
        // A member tagging nothing goes whatever its tag (a deleted story's element used to stay).
        {"place tag whose member of another tag tags nothing",
         [this] {
             const XMLReference top = add(u"KOVAPLACE");
             add(u"Story", top);
             return top;
         },
         false, 0},
        {"table tag without children", [this] { return add(u"KOVATABLE"); }, false, 0},
        {"table tag with a child holding content",
         [this] {
             // Unlike a place tag, a table is kept or removed as a whole: one cell with content
             // saves the empty cell too, so both children remain.
             const XMLReference top = add(u"KOVATABLE");
             add(u"Cell", top);
             add(u"Cell", top, frame(*db, layer, {0, 0, 50, 50}));
             return top;
         },
         true, 2},
        {"table tag whose children hold no content (their own children aside)",
         [this] {
             // The frame hangs two levels down, on Inner. Cell itself holds no content, and that
             // decides it, so the whole tree goes although something below it is tagged.
             const XMLReference top = add(u"KOVATABLEREF");
             const XMLReference cell = add(u"Cell", top);
             add(u"Inner", cell, frame(*db, layer, {0, 0, 50, 50}));
             return top;
         },
         false, 0},
        {"reference tag with content",
         [this] { return add(u"KOVAREF", kInvalidXMLReference, frame(*db, layer, {0, 0, 9, 9})); },
         true, 0},
        {"reference tag without content or children", [this] { return add(u"KOVAREF"); }, false, 0},
        {"tag name differing in case", [this] { return add(u"kovaRef"); }, true, 0},
        {"other tag without children", [this] { return add(u"Item"); }, true, 0},
        {"other tag whose only child was removed",
         [this] {
             // An Item that never had children stays, as the row above shows. This one loses its
             // last child during the tidying, and that makes it go.
             const XMLReference top = add(u"Item");
             add(u"KOVAREF", top);
             return top;
         },
         false, 0},
        {"other tag keeping one child",
         [this] {
             // The KOVAREF goes and the inner Item, childless from the start, stays, so one child
             // is left and holds the top.
             const XMLReference top = add(u"Item");
             add(u"KOVAREF", top);
             add(u"Item", top);
             return top;
         },
         true, 1},
        {"placed value of a table, no children",
         [this] {
             const XMLReference top = add(u"Item");
             // The attributes after "<table" do not prevent the match. The element then follows
             // the table rule, so without a child holding content it goes, although a plain
             // childless Item would stay.
             attribute(top, u"PV", u"<table rows=\"2\">");
             return top;
         },
         false, 0},
        {"placed value of a table, a child with content",
         [this] {
             const XMLReference top = add(u"Item");
             attribute(top, u"PV", u"<table>");
             add(u"Cell", top, frame(*db, layer, {0, 0, 50, 50}));
             return top;
         },
         true, 1},
        {"placed value not starting with a table",
         [this] {
             const XMLReference top = add(u"Item");
             // The leading space means the value does not begin with the table markup, so this
             // counts as an ordinary childless Item and stays.
             attribute(top, u"PV", u" <table>");
             return top;
         },
         true, 0},
    };
    // Nothing is cleared between cases: trees that stay remain under the root and are tidied again
    // with the later ones. Each check therefore looks at its own top and not at the root's child
    // count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const XMLReference top = c.build();
        doc->tidyTags();
        // Fatal, because the next check dereferences the instantiated element, which would be null
        // if the top had gone unexpectedly.
        ASSERT_EQ(alive(top), c.stays);
        if (c.stays) {
            EXPECT_EQ(top.Instantiate()->GetChildCount(), c.childrenLeft);
        }
    }
}

TEST_F(TidyTagsTest, TidyingKeepsReferenceTagsInTextAndRemovesDeletedPlacements)
{
    const UID kept = filledFrame({0, 0, 200, 100}, u"Price 12.50");
    // Characters 6 up to but not including 11 of "Price 12.50" are "12.50", so the element covers
    // text inside the story and not a frame.
    const UID ref = element(storyOf(kept), 6, 11);
    const UID gone = frame(*db, layer, {0, 120, 50, 170});
    mark(request(L"1"), {kept});
    mark(request(L"2"), {gone});
    // Both placements must exist first, or the single one found after tidying would prove nothing.
    ASSERT_EQ(placeElements().size(), 2u);
    inKOVAPageItemHelper(UIDRef(db, gone)).destroy();
    doc->tidyTags();
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(holderOf(placeElements()[0]).object.getObjectID(), L"1");
    EXPECT_TRUE(alive(XMLReference(db, ref)));
}

TEST_F(TidyTagsTest, ADeletedPlacedTextFrameLeavesNoMountedCell)
{
    // The story's own element, of its own tag, is the placement's member.
    const UID placed = filledFrame({0, 0, 200, 100}, u"Offer");
    // Created before mark(), so that the story already has an element when the placement is made.
    ASSERT_EQ(QueryUtils<XMLElementCommands>()->CreateElementForContent(u"Story", kInvalidUID,
                                                                        UIDRef(db, storyOf(placed)),
                                                                        kInvalidXMLReference, -1),
              kSuccess);
    goxPlaceData data = request(L"1", L"P1");
    // The plan ID and the cell are what getItemsMountedFromPlan reports, so both are filled in;
    // the count of one before the deletion shows that they were stored.
    data.cell = goxCell(0, 0, 100, 100, L"C1");
    mark(data, {placed});
    ASSERT_EQ(doc->getItemsMountedFromPlan(L"P1").size(), 1u);
    inKOVAPageItemHelper(UIDRef(db, placed)).destroy();
    doc->tidyTags();
    EXPECT_TRUE(doc->getItemsMountedFromPlan(L"P1").empty());
    EXPECT_TRUE(placeElements().empty());
}

TEST_F(TidyTagsTest, FramelessStoriesGoOnlyWithShiftHeldAndNeverTheBackingStore)
{
    const UID framed = filledFrame({0, 0, 200, 100});
    // Loose and backing are both frameless. They differ just in the tag list's backingStore field
    // set below, so that field alone must explain why one is deleted and the other kept.
    const UID loose = TextCommands::NewStory(*db, u"loose");
    const UID backing = TextCommands::NewStory(*db);
    change([&] { db->modify<XMLTagList>(db->GetRootUID())->backingStore = backing; });
    // Its removal proves that the first tidying really ran, so the loose story's survival is due
    // to Shift not being held.
    const XMLReference empty = add(u"KOVAREF");

    doc->tidyTags();
    EXPECT_FALSE(alive(empty));
    EXPECT_TRUE(inStoryList(loose));

    // A root child that cannot be read ends the tidying before the stories.
    const UID root = QueryUtils<XMLUtils>()->QueryRootElement(db).GetUID();
    session.setShiftKeyDown(true);
    // A UID well past the next one to be given out belongs to no object, so the root now has a
    // child that cannot be instantiated.
    change([&] { db->modify<XMLElement>(root)->children.push_back(db->nextUID() + 100); });
    {
        kovatest::CachedLog log;
        doc->tidyTags();
        EXPECT_EQ(log.count("element"), 1u);
    }
    EXPECT_TRUE(inStoryList(loose));
    // Takes off the unreadable child, which has to be the last one still; Shift stays held, so the
    // next tidying gets through to the stories.
    change([&] { db->modify<XMLElement>(root)->children.pop_back(); });

    doc->tidyTags();
    EXPECT_FALSE(inStoryList(loose));
    EXPECT_TRUE(inStoryList(backing));
    EXPECT_TRUE(inStoryList(storyOf(framed)));
}

TEST_F(TidyTagsTest, MountedCellsMergeByPlanBoundsAndCellID)
{
    // Each placement: object, plan, cell (left, top, cell ID).
    struct Placement {
        const wchar_t* object;
        const wchar_t* plan;
        double left;
        double top;
        const wchar_t* cellID;
    };
    // Objects 1 and 3 share plan, bounds and cell ID and merge into one cell; the repeated object
    // 1 adds no second entry. Object 2 differs by plan, 4 by top and 5 by cell ID, so each gets a
    // cell of its own.
    const Placement placements[] = {
        {L"1", L"P1", 0, 0, L"C1"},  {L"2", L"P2", 0, 0, L"C1"},  {L"3", L"P1", 0, 0, L"C1"},
        {L"1", L"P1", 0, 0, L"C1"},  {L"4", L"P1", 0, 1, L"C1"},  {L"5", L"P1", 0, 0, L"C2"},
    };
    // Frames are 20 wide and start 30 apart. Their positions have nothing to do with the cell
    // bounds, so merging must rest on the stored cell.
    double x = 0;
    for (const Placement& p : placements) {
        goxPlaceData data = request(p.object, p.plan);
        data.cell = goxCell(p.left, p.top, p.left + 100, p.top + 100, p.cellID);
        mark(data, {frame(*db, layer, {x, 0, x + 20, 20})});
        x += 30;
    }
    using Objects = std::vector<std::wstring>;
    // Flattens each mounted cell to a key such as "P1/C1/1" (plan, cell ID, top) with its object
    // IDs in order, so whole results compare with ==. The cast to int prints a top of 1.0 as "1".
    auto summary = [](const std::vector<goxPlanMountRef>& mounted) {
        std::vector<std::pair<std::wstring, Objects>> out;
        for (const goxPlanMountRef& m : mounted) {
            Objects objects;
            for (const goxKOVAObjectRef& o : m.objects)
                objects.push_back(o.getObjectID());
            out.emplace_back(m.planID + L"/" + m.cell.cellID + L"/" + std::to_wstring(int(m.cell.top)), objects);
        }
        return out;
    };
    // Cells are expected in the order in which their first placement was made. An empty plan name
    // selects all plans, and names match by exact case, so "p1" finds nothing.
    const struct {
        const wchar_t* plan;
        std::vector<std::pair<std::wstring, Objects>> expected;
    } cases[] = {
        {L"", {{L"P1/C1/0", {L"1", L"3"}}, {L"P2/C1/0", {L"2"}}, {L"P1/C1/1", {L"4"}}, {L"P1/C2/0", {L"5"}}}},
        {L"P1", {{L"P1/C1/0", {L"1", L"3"}}, {L"P1/C1/1", {L"4"}}, {L"P1/C2/0", {L"5"}}}},
        {L"P2", {{L"P2/C1/0", {L"2"}}}},
        {L"p1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(summary(doc->getItemsMountedFromPlan(c.plan)), c.expected) << goxKOVAStringUtils::toUTF8(c.plan);
}

TEST_F(TidyTagsTest, MountedCellsOfADocumentWithoutPlacementsAddThePlaceTag)
{
    // Checked first because the query itself creates the tag: without this line, a tag already
    // present would satisfy the last check.
    EXPECT_EQ(QueryUtils<XMLUtils>()->FindTag(db, u"KOVAPLACE"), kInvalidUID);
    EXPECT_TRUE(doc->getItemsMountedFromPlan(L"").empty());
    EXPECT_NE(QueryUtils<XMLUtils>()->FindTag(db, u"KOVAPLACE"), kInvalidUID);
}

} // namespace inKOVATidyTagsTest
