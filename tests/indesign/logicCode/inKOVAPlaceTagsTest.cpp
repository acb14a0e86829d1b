// Place tags over stand-in documents: the element bridge, the marking of placed frames (the
// place tag and its elements, members per kind of frame, offsets kept or replaced, layers shown
// meanwhile), the lookups, and a frame's place data read from its outermost place element.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "PlaceTagDocs.h"
#include "goxXMLElement.h"
#include "host/LayoutUtils.h"
#include "inKOVAPageItemHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPlaceTagsTest {

using namespace host;
using placetags::PlaceTagTest;

TEST_F(PlaceTagTest, ElementAttributesFollowTheSourceAndElementsReadBackWithoutChildren)
{
    const UID story = storyOf(filledFrame({0, 0, 200, 100}, u"Some text"));
    const UID range = element(story, 0, 4, u"Item");
    const XMLAttributeCommands* attrs = QueryUtils<XMLAttributeCommands>();
    const XMLReference ref(db, range);
    for (const auto& [name, value] : {std::pair{u"A", u"1"}, {u"B", u"2"}, {u"E", u"x"}})
        ASSERT_EQ(attrs->CreateAttribute(ref, name, value), kSuccess);

    goxXMLElement source;
    source.setElement(L"Whatever");
    source.setAttrValue(L"A", L"1b");
    source.setAttrValue(L"C", L"3");
    source.setAttrValue(L"E", L"");
    inKOVALogicUtils::setElementAttributes(ref.Instantiate(), source);
    // B and E (empty in the source) go; A is set and C made.
    const XMLElement* e = ref.Instantiate();
    EXPECT_EQ(e->attributes, (std::vector<std::pair<std::u16string, std::u16string>>{{u"A", u"1b"}, {u"C", u"3"}}));

    const goxXMLElement read = inKOVALogicUtils::makeElement(*ref.Instantiate());
    EXPECT_EQ(read.getElementName(), L"Item");
    EXPECT_EQ(read.getAttrValue(L"A"), L"1b");
    EXPECT_EQ(read.getAttributes().size(), 2u);

    kovatest::CachedLog log;
    inKOVALogicUtils::setElementAttributes(nullptr, source);
    EXPECT_EQ(log.count("pElem"), 1u);
}

TEST_F(PlaceTagTest, TheFirstMarkingMakesTheTagAndOneElementAndReMarkingAddsMembers)
{
    EXPECT_EQ(QueryUtils<XMLUtils>()->FindTag(db, u"KOVAPLACE"), kInvalidUID);
    const UID first = filledFrame({0, 0, 200, 100});
    element(storyOf(first), 0, 2);  // the story has an element
    const UID second = filledFrame({0, 200, 200, 300});
    goxPlaceData data = request(L"100", L"P1", L"S1");
    data.destLocation = goxLocation(10, 20);
    data.cell = goxCell();
    mark(data, {first});

    EXPECT_NE(QueryUtils<XMLUtils>()->FindTag(db, u"KOVAPLACE"), kInvalidUID);
    ASSERT_EQ(placeElements().size(), 1u);
    const XMLElement* placed = placeElements()[0];
    EXPECT_EQ(root()->GetNthChild(root()->GetChildCount() - 1), placed->GetXMLReference()) << "last under the root";
    EXPECT_EQ(placed->GetContentKind(), kXMLContentNone);
    const goxKOVAPlaceDataHolder expected(data, 0, 0);
    EXPECT_EQ(holderOf(placed), expected);
    EXPECT_EQ(static_cast<size_t>(placed->GetAttributeCount()), expected.toXMLElement().getAttributes().size());
    EXPECT_EQ(members(placed), (std::vector<UID>{storyOf(first)}));

    // The same placement elsewhere: the same element takes the new position and a member more.
    data.destLocation = goxLocation(50, 60);
    data.cell.right = 99;
    mark(data, {second});
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(holderOf(placeElements()[0]).x, 50.0);
    EXPECT_EQ(holderOf(placeElements()[0]).cell.right, 99.0);
    EXPECT_EQ(members(placeElements()[0]), (std::vector<UID>{storyOf(first), storyOf(second)}))
        << "a story without element is a member through a new element";

    // Another section is another placement, made last.
    mark(request(L"100", L"P1", L"S2"), {});
    ASSERT_EQ(placeElements().size(), 2u);
    EXPECT_EQ(holderOf(placeElements()[1]).sectionObjectID, L"S2");
}

TEST_F(PlaceTagTest, OffsetsAreKeptByTheThreeArgumentMarkingAndReplacedByTheFiveArgumentOne)
{
    const goxPlaceData data = request(L"100");
    std::vector<goxPageItem*> none;
    doc->markPlacedItems(data, none, {}, 3.0, 4.0);
    doc->markPlacedItems(data, none, {});
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(holderOf(placeElements()[0]).deltaX, 3.0);
    EXPECT_EQ(holderOf(placeElements()[0]).deltaY, 4.0);
    doc->markPlacedItems(data, none, {}, 7.0, 8.0);
    EXPECT_EQ(holderOf(placeElements()[0]).deltaX, 7.0);
    EXPECT_EQ(holderOf(placeElements()[0]).deltaY, 8.0);
    // The find-or-create lookup hands the stored offsets back unless told to write its own.
    goxKOVAPlaceDataHolder holder(data, 0, 0);
    EXPECT_NE(doc->queryPlaceElement(kInvalidUID, holder, false), nullptr);
    EXPECT_EQ(holder.deltaX, 7.0);
}

TEST_F(PlaceTagTest, MarkingShowsEveryLayerMeanwhileAndHidesTheHiddenOnesAgain)
{
    ASSERT_NE(createLayer(UIDRef(db, db->GetRootUID()), L"Hidden"), kInvalidUID);
    const UID hiddenLayer = spreadLayer(*db, 0, u"Hidden");
    const UID onHidden = frame(*db, hiddenLayer, {0, 0, 100, 100});
    doc->setVisibleLayers({L"Layer 1"});
    const std::set<std::wstring> visible = doc->getLayers(true);

    mark(request(L"100"), {onHidden});
    EXPECT_EQ(doc->getLayers(true), visible);
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(members(placeElements()[0]), (std::vector<UID>{onHidden}));

    mark(request(L"200"), {});
    EXPECT_EQ(placeElements().size(), 2u) << "an empty item list still records the placement";
    EXPECT_EQ(doc->getLayers(true), visible);
}

TEST_F(PlaceTagTest, MembersFollowTheKindOfEachFrame)
{
    // A story through two frames is one member, found below the element the second time.
    const UID a = filledFrame({0, 0, 100, 50}, u"A long story that runs on into the next frame");
    const UID b = textFrame({0, 60, 100, 110});
    link(a, b);
    element(storyOf(a), 0, 4);
    mark(request(L"1"), {a, b});
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(members(placeElements()[0]), (std::vector<UID>{storyOf(a)}));

    // Taken from another placement, the story's element moves.
    mark(request(L"2"), {b});
    EXPECT_TRUE(members(placeElements()[0]).empty());
    EXPECT_EQ(members(placeElements()[1]), (std::vector<UID>{storyOf(a)}));

    // A group of two text frames and a graphic frame: three members, none for the group.
    const UID t1 = filledFrame({300, 0, 400, 50});
    element(storyOf(t1), 0, 2);
    const UID t2 = filledFrame({300, 60, 400, 110});
    const UID graphic = frame(*db, layer, {300, 120, 400, 200});
    const UID grouped = group(*db, {t1, t2, graphic});
    mark(request(L"3"), {grouped});
    ASSERT_EQ(placeElements().size(), 3u);
    // A story without an element is a member through a new element whose content is the story.
    EXPECT_EQ(members(placeElements()[2]), (std::vector<UID>{storyOf(t1), storyOf(t2), graphic}));
    const XMLElement* frameMember = placeElements()[2]->GetNthChild(2).Instantiate();
    EXPECT_EQ(frameMember->GetTagString(), u"KOVAPLACE") << "a new member carries the place tag";
    EXPECT_EQ(frameMember->GetAttributeCount(), 0);
}

TEST_F(PlaceTagTest, LookupsFindOnlyElementsDirectlyUnderTheRoot)
{
    mark(request(L"1", L"P1"), {frame(*db, layer, {0, 0, 50, 50})});
    // A member tagged "KOVAPLACE" that names another object is no placement of its own.
    const XMLReference outer = placeElements()[0]->GetXMLReference();
    XMLReference inner;
    ASSERT_EQ(QueryUtils<XMLElementCommands>()->CreateElementForContent(u"KOVAPLACE", kInvalidUID,
                                                                        UIDRef(db, kInvalidUID), outer, 0, &inner),
              kSuccess);
    ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(inner, u"O", u"9"), kSuccess);
    ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(inner, u"OT", u"10"), kSuccess);
    EXPECT_EQ(doc->queryPlaceElement(goxKOVAObjectRef(L"9", L"10"), kInvalidUID), nullptr);
    EXPECT_EQ(doc->queryPlaceElement(goxKOVAObjectRef(L"1", L"10"), kInvalidUID), outer.Instantiate());

    goxPlanMountRef mount;
    mount.objects = {goxKOVAObjectRef(L"1", L"10")};
    mount.planID = L"P1";
    EXPECT_EQ(doc->queryPlaceElement(mount, kInvalidUID, 0), outer.Instantiate());
    kovatest::CachedLog log;
    EXPECT_EQ(doc->queryPlaceElement(mount, kInvalidUID, 1), nullptr);
    EXPECT_TRUE(log.messages().empty());
    mount.planID = L"P2";
    EXPECT_EQ(doc->queryPlaceElement(mount, kInvalidUID, 0), nullptr);
}

TEST_F(PlaceTagTest, AFrameReadsTheOutermostPlaceElementOnItsWayToTheRoot)
{
    const UID text = filledFrame({0, 0, 100, 50});
    const UID graphic = frame(*db, layer, {0, 100, 100, 200});
    const UID untagged = frame(*db, layer, {200, 100, 300, 200});
    goxPlaceData data = request(L"7", L"P7");
    mark(data, {text, graphic});
    const goxKOVAPlaceDataHolder stored(data, 0, 0);
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, text)).getPlaceDataHolder(), stored) << "through the story";
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, graphic)).getPlaceDataHolder(), stored);

    // A group has no element: a member's reference stands for it.
    const UID grouped = group(*db, {graphic, untagged});
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, grouped)).getPlaceDataHolder(), stored);

    // Nested in an inner "KOVAPLACE" below the placement's element, the frame still reads the outer.
    const XMLReference outer = placeElements()[0]->GetXMLReference();
    XMLReference inner;
    ASSERT_EQ(QueryUtils<XMLElementCommands>()->CreateElementForContent(u"KOVAPLACE", kInvalidUID,
                                                                        UIDRef(db, kInvalidUID), outer, -1, &inner),
              kSuccess);
    ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(inner, u"O", u"inner"), kSuccess);
    const XMLReference graphicElement = QueryUtils<XMLUtils>()->QueryXMLReferenceData(UIDRef(db, graphic))->GetReference();
    ASSERT_EQ(QueryUtils<XMLElementCommands>()->MoveElement(graphicElement, inner, 0), kSuccess);
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, graphic)).getPlaceDataHolder(), stored);

    // Writing changes the element found and never makes one.
    goxKOVAPlaceDataHolder changed = stored;
    changed.x = 42;
    EXPECT_TRUE(inKOVAPageItemHelper(UIDRef(db, graphic)).setPlaceDataHolder(changed));
    EXPECT_EQ(holderOf(placeElements()[0]).x, 42.0);
    const UID loose = frame(*db, layer, {400, 0, 450, 50});
    const size_t elements = root()->GetChildCount();
    EXPECT_FALSE(inKOVAPageItemHelper(UIDRef(db, loose)).setPlaceDataHolder(changed));
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, loose)).getPlaceDataHolder(), goxKOVAPlaceDataHolder());
    EXPECT_EQ(static_cast<size_t>(root()->GetChildCount()), elements);
}

} // namespace inKOVAPlaceTagsTest
