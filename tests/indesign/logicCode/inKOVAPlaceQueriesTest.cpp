// Questions about placements and their removal, over stand-in documents: the top items of an
// object's placements (one section kept), the items mounted into plan cells, the objects placed
// on a page; unplacing by request, by a list of objects and by plan cell, with the version IDs
// of the deleted frames; undone by an aborted sequence; and place tags saved with the document.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "PlaceTagDocs.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "host/CmdUtils.h"
#include "host/DocumentFile.h"
#include "host/HostIDs.h"
#include "support/CachedLog.h"
#include "support/TempHome.h"

namespace inKOVAPlaceQueriesTest {

using namespace host;
using placetags::PlaceTagTest;

// The UIDs of the items of a set, deleting the items.
std::set<UID> uidsOf(std::set<goxPageItem*>& items)
{
    std::set<UID> uids;
    for (goxPageItem* item : items) {
        // The UID is read before the item is deleted. The cast is to a reference, so a helper of
        // another kind throws instead of yielding null.
        uids.insert(dynamic_cast<const inKOVAPageItemHelper&>(*item->getHelper()).getFrameUIDRef().GetUID());
        delete item;
    }
    // The set would otherwise hold dangling pointers; emptied, it can be passed to the next query.
    items.clear();
    return uids;
}

TEST_F(PlaceTagTest, MountedItemsAreTheTopItemsOfAnObjectsPlacements)
{
    const UID single = frame(*db, layer, {0, 0, 50, 50});
    const UID t1 = filledFrame({100, 0, 200, 50});
    const UID t2 = filledFrame({100, 60, 200, 110});
    const UID grouped = group(*db, {t1, t2});
    mark(request(L"1"), {single});
    mark(request(L"2"), {grouped});
    std::set<goxPageItem*> found;
    // A default object reference names no object and brings back the top items of both placements.
    doc->getMountedItems(found, goxKOVAObjectRef());
    EXPECT_EQ(uidsOf(found), (std::set<UID>{single, grouped}));
    doc->getMountedItems(found, goxKOVAObjectRef(L"2", L"10"));
    EXPECT_EQ(uidsOf(found), (std::set<UID>{grouped})) << "two members, one group";
    // Object 3 was never placed, so the set, emptied by uidsOf, stays empty.
    doc->getMountedItems(found, goxKOVAObjectRef(L"3", L"10"));
    EXPECT_TRUE(found.empty());
}

TEST_F(PlaceTagTest, MountedItemsOfARequestKeepToOneSection)
{
    const UID inS1 = frame(*db, layer, {0, 0, 50, 50});
    const UID inS2 = frame(*db, layer, {100, 0, 150, 50});
    mark(request(L"1", L"", L"S1"), {inS1});
    mark(request(L"1", L"", L"S2"), {inS2});
    std::set<goxPageItem*> found;
    // The request's own section wins once it is met; otherwise the first section met.
    const struct {
        const wchar_t* section;
        UID expected;
    } cases[] = {{L"S2", inS2}, {L"S3", inS1}, {L"S1", inS1}};
    // S1 was marked first. S2 is still found when asked for, while S3, which has no placement,
    // falls back to the S1 frame.
    for (const auto& c : cases) {
        doc->getMountedItems(found, request(L"1", L"", c.section));
        EXPECT_EQ(uidsOf(found), (std::set<UID>{c.expected})) << "section " << goxKOVAStringUtils::toUTF8(c.section);
    }
}

TEST_F(PlaceTagTest, MountedCellsListPlannedItemsByCellFromTheLowestUID)
{
    const UID first = frame(*db, layer, {0, 0, 50, 50});
    const UID second = frame(*db, layer, {60, 0, 110, 50});
    const UID unplanned = frame(*db, layer, {120, 0, 170, 50});
    const UID furniture = frame(*db, layer, {180, 0, 230, 50});
    const UID other = frame(*db, layer, {240, 0, 290, 50});
    // This request carries a mount source and type and gives the pickup text below; the templated
    // one sets neither and gives the template text.
    goxPlaceData picked = request(L"1", L"P1");
    picked.cell = goxCell(0, 0, 100, 100, L"C1");
    picked.mountSource = L"layout";
    picked.mountType = 3;
    mark(picked, {first});
    goxPlaceData templated = request(L"2", L"P1");
    // Sharing the cell puts both frames under one entry, whose product name then has to come from
    // one of them.
    templated.cell = picked.cell;
    mark(templated, {second});
    mark(request(L"3"), {unplanned});
    // The copy keeps the plan, cell and source of the picked request, so only its furniture object
    // can keep the frame out of the cell's list.
    goxPlaceData fixture = picked;
    fixture.items.clear();
    fixture.appendItem(goxKOVAObjectRef::Factory::createFurnitureObjectRef());
    mark(fixture, {furniture});
    // The second request was already marked with the shared cell, so changing it here affects only
    // the next marking.
    templated.cell = goxCell(0, 100, 100, 200, L"C2");
    mark(templated, {other});

    const auto cells = doc->getMountedCells();
    // Of five marked frames only three are listed, in two cells: the request without a plan and
    // the furniture are left out.
    ASSERT_EQ(cells.size(), 2u);
    const goxMountedItemsModel::MountedItems& shared = cells.at(picked.cell);
    EXPECT_EQ(shared.productName, L"1") << "from the lower UID";
    EXPECT_EQ(shared.mountSource, goxKOVAStringSupport::getLocalisedString("0xa7b00kKOVAMountSourcePickup"));
    EXPECT_FALSE(shared.locked);
    EXPECT_FALSE(shared.flag);
    EXPECT_EQ(shared.frames, (std::set<goxPageItemIDData>{goxPageItemIDData(UIDRef(db, first)),
                                                          goxPageItemIDData(UIDRef(db, second))}));
    EXPECT_EQ(cells.at(templated.cell).mountSource,
              goxKOVAStringSupport::getLocalisedString("0xa7b00kKOVAMountSourceTemplate"));
}

TEST_F(PlaceTagTest, PlacedObjectsOfAPageAreAllOrNothing)
{
    addSpread(1);
    addSpread(1);
    const UID onFirst = frame(*db, layer, {100, 100, 200, 200});
    const UID onSecond = frame(*db, spreadLayer(*db, 1), {100, 100, 200, 200});
    const UID storyStart = filledFrame({300, 100, 400, 150}, u"A story that runs from the first page to the third one");
    const UID storyEnd = textFrame({300, 100, 400, 150}, 1, spreadLayer(*db, 2));
    link(storyStart, storyEnd);
    element(storyOf(storyStart), 0, 4);
    // Object 1 has a frame on the first and second pages, object 2 on the first and third. The
    // queries below must therefore give both, then 1, then 2.
    mark(request(L"1"), {onFirst, onSecond});
    mark(request(L"2"), {storyStart, storyEnd});
    ASSERT_EQ(doc->getNumPages(), 3);
    using Objects = std::vector<goxKOVAObjectRef>;
    const goxKOVAObjectRef one(L"1", L"10"), two(L"2", L"10");
    // Page numbers are counted on from what the document gives its first page, so the test does
    // not assume that numbering starts at 1.
    const int firstPage = doc->getPageNumber(0);
    EXPECT_EQ(doc->getPlacedItems(firstPage), (Objects{one, two}));
    EXPECT_EQ(doc->getPlacedItems(firstPage + 1), (Objects{one}));
    EXPECT_EQ(doc->getPlacedItems(firstPage + 2), (Objects{two}));
    addSpread(1);
    EXPECT_TRUE(doc->getPlacedItems(firstPage + 3).empty());

    // A child of the root that cannot be read: nothing at all, not what was found before it.
    const UID root = QueryUtils<XMLUtils>()->QueryRootElement(db).GetUID();
    // The UID lies beyond the next one to be given out, so the root gains a child reference with
    // no object behind it.
    change([&] { db->modify<XMLElement>(root)->children.push_back(db->nextUID() + 100); });
    kovatest::CachedLog log;
    EXPECT_TRUE(doc->getPlacedItems(firstPage).empty());
    EXPECT_EQ(log.count("element"), 1u);
}

TEST_F(PlaceTagTest, UnplacingARequestRemovesTheFirstPlacementAndGivesItsRequestBack)
{
    const UID a = frame(*db, layer, {0, 0, 50, 50});
    const UID b = frame(*db, layer, {100, 0, 150, 50});
    goxPlaceData first = request(L"1", L"", L"S1");
    // The location is set only on the stored placement, so finding it later in a bare request
    // shows that the stored data was handed back.
    first.destLocation = goxLocation(5, 6);
    mark(first, {a});
    mark(request(L"1", L"", L"S2"), {b});
    const std::string before = text(*db);

    // Refused, changing nothing: two items, no object, into a galley.
    goxPlaceData two = request(L"1");
    two.appendItem(goxKOVAObjectRef(L"2", L"10"));
    goxPlaceData none;
    none.appendItem(goxKOVAObjectRef());
    goxPlaceData galley = request(L"1");
    galley.placeInGalley = true;
    // All three refusals run before the one comparison with the saved text, so a change made by
    // any of them would show.
    for (goxPlaceData* refused : {&two, &none, &galley})
        EXPECT_FALSE(doc->unplaceItem(*refused));
    EXPECT_TRUE(sameAs(*db, before));

    goxPlaceData data = request(L"1");
    ASSERT_TRUE(doc->unplaceItem(data));
    EXPECT_FALSE(exists(a));
    EXPECT_TRUE(exists(b));
    ASSERT_EQ(placeElements().size(), 1u);
    EXPECT_EQ(data.items.size(), 1u);
    EXPECT_EQ(data.getObjectRef(), goxKOVAObjectRef(L"1", L"10"));
    EXPECT_EQ(data.destLocation.x, 5.0);
    // The request named no section; S1 comes from the placement that was removed.
    EXPECT_EQ(data.sectionObjectID, L"S1");
    // The same data now carries S1, yet the remaining S2 placement is removed: the section does
    // not limit what is unplaced.
    ASSERT_TRUE(doc->unplaceItem(data));
    EXPECT_FALSE(exists(b));
    EXPECT_TRUE(placeElements().empty());
    EXPECT_FALSE(doc->unplaceItem(data));
}

TEST_F(PlaceTagTest, AFramePlacedAgainMovesToItsNewPlacement)
{
    // An empty graphic frame and a text frame whose story has no element: placed again with
    // another object they used to report "Error creating element", keep the first object's data,
    // and go when the first object was unplaced.
    const UID graphic = frame(*db, layer, {0, 0, 50, 50});
    const UID textual = filledFrame({100, 0, 200, 50});
    mark(request(L"1"), {graphic, textual});
    kovatest::CachedLog log;
    mark(request(L"1"), {graphic, textual});
    // The repeated marking with object 1 must leave one placement, and this one with object 2 must
    // take both frames away from it.
    mark(request(L"2"), {graphic, textual});
    EXPECT_EQ(log.count("Error creating element"), 0u);
    for (UID placed : {graphic, textual})
        EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, placed)).getPlaceDataHolder().object, goxKOVAObjectRef(L"2", L"10"));
    ASSERT_EQ(placeElements().size(), 2u);
    // The first placement's element stays under the root without members after losing its frames.
    EXPECT_TRUE(members(placeElements()[0]).empty());
    EXPECT_EQ(members(placeElements()[1]), (std::vector<UID>{graphic, storyOf(textual)}));

    goxPlaceData first = request(L"1");
    // Only the emptied placement belongs to object 1 now, so the frames must outlive its removal.
    doc->unplaceItem(first);
    EXPECT_TRUE(exists(graphic) && exists(textual));
    goxPlaceData second = request(L"2");
    ASSERT_TRUE(doc->unplaceItem(second));
    EXPECT_FALSE(exists(graphic) || exists(textual));
    EXPECT_TRUE(placeElements().empty());
}

TEST_F(PlaceTagTest, UnplacingAListTakesTheLastListedObjectThatWasPlaced)
{
    const UID o1 = frame(*db, layer, {0, 0, 50, 50});
    const UID o2 = frame(*db, layer, {100, 0, 150, 50});
    mark(request(L"O1"), {o1});
    mark(request(L"O2"), {o2});
    // O3 is listed last but was never placed, so the search has to pass over it and settle on O2.
    const std::vector<goxKOVAObjectRef> objects{goxKOVAObjectRef(L"O1", L"10"), goxKOVAObjectRef(L"O2", L"10"),
                                                goxKOVAObjectRef(L"O3", L"10")};
    goxPlaceData fresh;
    EXPECT_FALSE(doc->unplaceItem(objects, true, fresh)) << "into a galley nothing goes";
    EXPECT_TRUE(exists(o1) && exists(o2));

    goxPlaceData data;
    EXPECT_TRUE(doc->unplaceItem(objects, false, data));
    EXPECT_EQ(data.getObjectRef(), goxKOVAObjectRef(L"O2", L"10"));
    EXPECT_FALSE(exists(o2));
    // One call removes one placement, even though O1 is in the list and placed as well.
    EXPECT_TRUE(exists(o1));
    EXPECT_EQ(placeElements().size(), 1u);
}

TEST_F(PlaceTagTest, AStoryGoesWithAllItsFramesAndTheirVersionsOnce)
{
    const UID a = filledFrame({0, 0, 60, 30}, u"A story long enough to run through three small frames one after the other");
    const UID b = textFrame({0, 40, 60, 70});
    const UID c = textFrame({0, 80, 60, 110});
    link(a, b);
    link(b, c);
    element(storyOf(a), 0, 4);
    const UID story = storyOf(a);
    // V1 is on two frames so that a version gathered once per frame would appear twice.
    withVersions(a, {L"V1"});
    withVersions(b, {L"V1", L"V2"});
    withVersions(c, {L"V3"});
    mark(request(L"1"), {a, b, c});
    // Three marked frames share one story and so give one member; unplacing has to reach the other
    // frames through that story.
    ASSERT_EQ(members(placeElements()[0]), (std::vector<UID>{story}));

    goxPlaceData data = request(L"1");
    data.addVersionObjectID(L"V0");
    ASSERT_TRUE(doc->unplaceItem(data));
    EXPECT_FALSE(exists(a) || exists(b) || exists(c) || exists(story));
    EXPECT_TRUE(placeElements().empty());
    // V0, already in the request, stays in front, and the frames' versions follow in frame order
    // with the second V1 dropped.
    EXPECT_EQ(data.versionObjectIDs, (std::vector<std::wstring>{L"V0", L"V1", L"V2", L"V3"}));
}

TEST_F(PlaceTagTest, APlanCellUnplacesWhatWasPlacedInItAndAnAbortRestoresEverything)
{
    const UID placed = frame(*db, layer, {0, 0, 50, 50});
    const UID elsewhere = frame(*db, layer, {100, 0, 150, 50});
    goxPlaceData data = request(L"1", L"P1");
    data.cell = goxCell(0, 0, 100, 100, L"C1");
    mark(data, {placed});
    // The same object under plan P2 has to survive, which shows that the plan counts and not the
    // object alone.
    mark(request(L"1", L"P2"), {elsewhere});
    const std::string before = text(*db);

    goxPlanMountRef mount;
    // Object 2 was never placed; the call still succeeds because object 1 is found in the cell.
    mount.objects = {goxKOVAObjectRef(L"1", L"10"), goxKOVAObjectRef(L"2", L"10")};
    mount.planID = L"P1";
    mount.cell = data.cell;
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_TRUE(doc->unplaceItem(mount));
    EXPECT_FALSE(exists(placed));
    EXPECT_TRUE(exists(elsewhere)) << "another plan";
    EXPECT_EQ(placeElements().size(), 1u);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, before));
    // Besides the text of the document, the restored frame must again lead to its placement and
    // the data stored there.
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, placed)).getPlaceDataHolder(), goxKOVAPlaceDataHolder(data, 0, 0));
}

TEST_F(PlaceTagTest, PlaceTagsSurviveSaveAndReopen)
{
    const UID a = filledFrame({0, 0, 100, 50});
    element(storyOf(a), 0, 2);
    const UID b = frame(*db, layer, {0, 100, 100, 200});
    const goxPlaceData data = request(L"1", L"P1", L"S1");
    // One frame is a member through its story's element and the other directly, so both kinds of
    // link are saved and read back.
    mark(data, {a, b});

    TempHome home;
    const std::string path = (std::filesystem::path(home.path()) / "placed.json").string();
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    Database* reopened = session.openDocument(path, error, true);
    ASSERT_NE(reopened, nullptr) << error;
    opened.push_back(reopened);
    // The helper is built on the reopened document's root, so the lookups below depend on what was
    // read from the file.
    inKOVADocumentHelper again(reopened->GetRootRef());
    EXPECT_NE(again.queryPlaceElement(goxKOVAObjectRef(L"1", L"10"), kInvalidUID), nullptr);
    const goxKOVAPlaceDataHolder stored(data, 0, 0);
    // The UIDs from before saving are used in the reopened document, which relies on saving to
    // keep them.
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(reopened, a)).getPlaceDataHolder(), stored);
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(reopened, b)).getPlaceDataHolder(), stored);
    // Only the object is named, without plan or section, and that is enough to find the placement
    // and delete both frames.
    goxPlaceData back = request(L"1");
    EXPECT_TRUE(again.unplaceItem(back));
    EXPECT_FALSE(reopened->IsValidUID(a) || reopened->IsValidUID(b));
}

} // namespace inKOVAPlaceQueriesTest
