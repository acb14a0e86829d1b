// The generic page item over frame doubles: answers without a host frame, the thresholds, the
// base slots that record placements and apply layer versions, and handing a section over when
// its mount finished.
#include <gtest/gtest.h>

#include "goxPageItem.h"
#include "goxQueryHolder.h"
#include "support/CachedLog.h"
#include "support/PageItemDoubles.h"

namespace goxPageItemTest {

using kovatest::Frame;

namespace {

// The factory works on the store, so the store is declared first and is destroyed last.
class PageItem : public ::testing::Test {
protected:
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
};

// A kind whose own layer action does nothing, to tell the base's apart.
class QuietKind : public goxPageItem {
public:
    using goxPageItem::goxPageItem;
    // The base form answers true for a layer that has no entry in the map, so a false result shows
    // that this override ran, and a store in the frame shows that the base form ran.
    bool layerAction(const goxLayerMap&, bool, bool, DataUpdateRule, bool) override { return false; }
    // Counts the calls, so a test can tell whether update took the path to the children. The false
    // returned here is also what update is expected to hand back on that path.
    bool updateChildren(const goxUpdateOptions&) override
    {
        ++childUpdates;
        return false;
    }
    int childUpdates = 0;
};

// Exposes the section members that placing fills.
class MountingItem : public goxPageItem {
public:
    using goxPageItem::goxPageItem;
    // Keeps a plain pointer: the test goes on owning the part, which must live until
    // finishedMounting has run.
    void mount(goxPageItem* part) { fMountedItems.push_back(part); }
    // Stages an unfinished mount: two default reference objects and a split offset, just enough to
    // see both being cleared afterwards.
    void pend(double offset)
    {
        fRefObjects.resize(2);
        fSplitOffset = offset;
    }
    size_t pending() const { return fRefObjects.size(); }
};

TEST_F(PageItem, WithoutHelperEveryHostQuestionHasItsDefault)
{
    // Built without a helper, so there is no frame to ask and each call below must manage with a
    // fixed answer.
    goxPageItem item;
    goxPageItem other;
    // The variables get distinct values beforehand, because the point is that a failing
    // getLocation or adjust leaves its output arguments as they were.
    double l = 1, t = 2, r = 3, b = 4, bottom = 9;
    EXPECT_EQ(item.getSpreadIndex(), -1);
    EXPECT_EQ(item.getLayerName(), L"");
    EXPECT_TRUE(item.getKOVAPageItemData() == goxKOVAPageItemDataHolder());
    // Helperless items hand out the same default holder, not one apiece. Whoever holds this
    // reference shares it with the others, so it must not be changed through a cast.
    EXPECT_EQ(&item.getKOVAPageItemData(), &other.getKOVAPageItemData());
    EXPECT_FALSE(item.canModify());
    EXPECT_FALSE(item.canMove());
    EXPECT_FALSE(item.isGroupItem());
    EXPECT_FALSE(item.isInItemBox(0, 0));
    EXPECT_FALSE(item.adjust(0, &bottom));
    EXPECT_EQ(bottom, 9);
    EXPECT_FALSE(item.getLocation(l, t, r, b, false, false));
    // 1 + 2 + 3 + 4 is still 10, so none of the four outputs was cleared or overwritten.
    EXPECT_EQ(l + t + r + b, 10);
    EXPECT_FALSE(item == other);
    // Both == and != are false without a frame, so one operator must not be replaced by the
    // negation of the other.
    EXPECT_FALSE(item != other);
    EXPECT_FALSE(item.equals(&other));
    EXPECT_FALSE(item.canSplit(nullptr, false));
    EXPECT_TRUE(item.getPlaceDataHolder() == goxKOVAPlaceDataHolder());
    // Neither call has a result to check: moving and locking without a frame must simply do
    // nothing, and the item still reports itself unlocked afterwards.
    item.move(1, 1);
    item.setLockState(true);
    EXPECT_FALSE(item.isLocked());

    // A frame compares with a helperless item as unequal, but not the other way round.
    auto framed = store.item(store.add(Frame::Text, L"L", 0, 0, 1, 1));
    EXPECT_TRUE(*framed != item);
    EXPECT_FALSE(item != *framed);
}

// The first argument must exceed the second by more than a small tolerance: a difference of
// 0.00001 is not enough, 0.00002 is. The negative pair shows that the signed values are compared,
// not their sizes: -1.0 is the greater one.
TEST_F(PageItem, SignificantlyGreater)
{
    struct Case {
        double a, b;
        bool expected;
    };
    for (const Case& c : {Case{1.000005, 1.0, false}, Case{1.00001, 1.0, false}, Case{1.0001, 1.0, true},
                          Case{-1.0, -1.00002, true}})
        EXPECT_EQ(goxPageItem::significantlyGreater(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST_F(PageItem, AdjustIsTrueOnlyWhenTheBottomMovedMoreThanAThousandth)
{
    // fitBottom is where the frame double ends up after fitting, and reported is what adjust
    // writes to its output. They differ for the locked frame, which is not fitted and keeps its
    // bottom at 100 instead of 120.
    struct Case {
        double fitBottom;
        bool locked;
        bool expected;
        double reported;
    };
    // From a bottom of 100, a move to 100.0005 is reported through the output but yields false,
    // 100.002 yields true, and 99.9 yields true because shrinking counts as much as growing.
    for (const Case& c : {Case{100.0005, false, false, 100.0005}, Case{100.002, false, true, 100.002},
                          Case{99.9, false, true, 99.9}, Case{120.0, true, false, 100.0}}) {
        Frame& frame = store.add(Frame::Asset, L"L", 0, 50, 10, 100);
        frame.fitBottom = c.fitBottom;
        frame.frameLocked = c.locked;
        // Starts at 0 so that the check below proves the bottom is written even when adjust
        // returns false.
        double bottom = 0;
        EXPECT_EQ(store.item(frame)->adjust(0, &bottom), c.expected) << c.fitBottom;
        EXPECT_DOUBLE_EQ(bottom, c.reported);
    }
}

TEST_F(PageItem, MoveOfAFrameThatCannotMoveIsIgnoredWithOneWarning)
{
    Frame& locked = store.add(Frame::Asset, L"L", 0, 0, 10, 10);
    locked.frameLocked = true;
    // The log is captured from here on, so the count of one covers just the move of the locked
    // frame.
    kovatest::CachedLog log;
    store.item(locked)->move(5, 5);
    EXPECT_EQ(log.count("goxPageItem::move ignored - frame cannot move"), 1u);
    EXPECT_EQ(locked.l, 0);
    Frame& free = store.add(Frame::Asset, L"L", 0, 0, 10, 10);
    store.item(free)->move(5, 6);
    EXPECT_EQ(free.t, 6);
}

TEST_F(PageItem, EqualityByFrame)
{
    const Frame& a = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    const Frame& b = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    // a1 and a2 are separate page items over one frame. They must compare equal because the frame
    // decides, not the address of the item, while b1 differs although its frame has the same kind,
    // layer and bounds.
    auto a1 = store.item(a), a2 = store.item(a), b1 = store.item(b);
    EXPECT_TRUE(*a1 == *a2);
    EXPECT_FALSE(*a1 != *a2);
    EXPECT_TRUE(*a1 != *b1);
    EXPECT_TRUE(a1->equals(a2.get()));
    EXPECT_FALSE(a1->equals(nullptr));
    // An item that is not a multi-part section lists just the ID of its own frame.
    EXPECT_EQ(a1->getPageItemDataList(), std::vector<goxPageItemIDData>{store.idOf(a.uid)});
}

TEST_F(PageItem, LockStateIsStoredInTheFrameData)
{
    Frame& frame = store.add(Frame::Asset, L"L", 0, 0, 1, 1);
    auto item = store.item(frame);
    item->setLockState(true);
    EXPECT_TRUE(item->isLocked());
    // The lock is an attribute in the frame's stored text, so it goes wherever that text is saved
    // or copied.
    EXPECT_NE(frame.pageData().find(L"IL=\"1\""), std::wstring::npos) << frame.pageData();
    // Setting the state the frame already has must not write again: the store counter stays at 1,
    // which spares the document a needless change.
    item->setLockState(true);
    EXPECT_EQ(frame.dataStores, 1);
}

// The frame keeps the data read from its text: every way the text changes (a write through a
// page item, a rollback or redo putting an earlier text back, a copy written on its own) is read
// at once, and what a page item answered before a write stays as it was read.
TEST_F(PageItem, FrameDataFollowsEveryWriteOfItsText)
{
    // Builds page data that differs only in the object shown, so the object ID alone tells which
    // text was read.
    const auto showing = [](const wchar_t* object) {
        goxKOVAPageItemDataHolder data;
        data.objectRef = goxKOVAObjectRef(object, L"Product");
        return data;
    };
    Frame& frame = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    frame.setData(showing(L"P1"));
    const std::wstring first = frame.pageData();
    auto reader = store.item(frame), writer = store.item(frame);
    // This reference is kept across the write below on purpose. It must still read P1 afterwards,
    // so a write may not change in place the holder that an earlier call returned; a caller who
    // wants the new data has to ask again.
    const goxKOVAPageItemDataHolder& held = reader->getKOVAPageItemData();
    EXPECT_EQ(held.objectRef.getObjectID(), L"P1");

    // The write goes through a second page item. The reader must see P2 on its next call although
    // nothing told it of the change, so what was read cannot be remembered in the page item alone.
    writer->setKOVAPageItemData(showing(L"P2"));
    const std::wstring second = frame.pageData();
    EXPECT_NE(second, first);
    EXPECT_EQ(writer->getKOVAPageItemData().objectRef.getObjectID(), L"P2");
    EXPECT_EQ(held.objectRef.getObjectID(), L"P1");
    EXPECT_EQ(reader->getKOVAPageItemData().objectRef.getObjectID(), L"P2");

    // Puts the text back directly on the frame, past the page items. Data already read for the
    // later text must not be served for this one.
    frame.setPageData(first);  // undone
    EXPECT_EQ(reader->getKOVAPageItemData().objectRef.getObjectID(), L"P1");
    frame.setPageData(second);  // redone
    EXPECT_EQ(reader->getKOVAPageItemData().objectRef.getObjectID(), L"P2");
    // An empty text is valid input and reads as a default holder, not as the last data that was
    // read.
    frame.setPageData(L"");
    EXPECT_TRUE(reader->getKOVAPageItemData() == goxKOVAPageItemDataHolder());

    frame.setData(showing(L"P3"));
    Frame* copy = store.copy(frame.uid);
    ASSERT_NE(copy, nullptr);
    // The copy starts with the text of its source. Writing P4 to it must leave P3 in the source,
    // so the two frames may not share what was read from that text.
    store.item(*copy)->setKOVAPageItemData(showing(L"P4"));
    EXPECT_EQ(store.item(*copy)->getKOVAPageItemData().objectRef.getObjectID(), L"P4");
    EXPECT_EQ(store.find(frame.uid)->data().objectRef.getObjectID(), L"P3");
}

// Each version field gets a value that the tests use nowhere as a new one, so a field that was
// kept can be told from one that was replaced. V-X is a second applied version that must vanish
// when a new version is applied.
goxKOVAPageItemDataHolder versioned()
{
    goxKOVAPageItemDataHolder data;
    data.masterVersionObjectID = L"V-OLD";
    data.appliedVersions = {L"V-OLD", L"V-X"};
    data.masterVersionContextID = goxContextID(L"9");
    data.workspaceID = goxWorkspaceID(L"WS9");
    data.templateContextID = goxContextID(L"T");
    return data;
}

TEST_F(PageItem, AppliedLayerVersion)
{
    struct Case {
        const wchar_t* version;
        bool clearContext;
        std::set<std::wstring> applied;
        const wchar_t* templateContext;
    };
    // V-NEW replaces both old versions instead of joining them. An empty version leaves the
    // applied list empty rather than holding an empty ID, yet still takes the new context and
    // workspace. The third case also drops the template context T, which the others keep.
    for (const Case& c : {Case{L"V-NEW", false, {L"V-NEW"}, L"T"}, Case{L"", false, {}, L"T"},
                          Case{L"V-NEW", true, {L"V-NEW"}, L""}}) {
        Frame& frame = store.add(Frame::Text, L"L", 0, 0, 1, 1);
        // Preparing the frame with setData does not count as a store, so the counter checked below
        // covers just what the page item does.
        frame.setData(versioned());
        LayerVersionDetails details;
        details.versionObjectID = c.version;
        details.contextID = goxContextID(L"2");
        details.workspaceID = goxWorkspaceID(L"WS2");
        details.clearContextOverride = c.clearContext;
        const goxKOVAPageItemDataHolder applied = store.item(frame)->getAppliedLayerActionPageItemDataHolder(details);
        // Compared as a set because the order of the applied versions does not matter.
        EXPECT_EQ(std::set<std::wstring>(applied.appliedVersions.begin(), applied.appliedVersions.end()), c.applied);
        EXPECT_EQ(applied.masterVersionObjectID, c.version);
        EXPECT_EQ(applied.masterVersionContextID.getID(), L"2");
        EXPECT_EQ(applied.workspaceID.getID(), L"WS2");
        EXPECT_EQ(applied.templateContextID.getID(), c.templateContext);
        EXPECT_EQ(frame.dataStores, 0);  // nothing is stored
    }
}

TEST_F(PageItem, LayerActionAppliesTheFramesLayerAndChangeKOVALinksUsesTheBaseForm)
{
    // Layer actions are looked up by layer name. The map has an entry for Products alone, so the
    // frame on Elsewhere has nothing to apply, which counts as success and writes nothing.
    goxLayerMap map;
    map[L"Products"].versionObjectID = L"V-NEW";
    Frame& other = store.add(Frame::Text, L"Elsewhere", 0, 0, 1, 1);
    other.setData(versioned());
    EXPECT_TRUE(store.item(other)->layerAction(map, true, true, goxPageItem::UpdateValue, true));
    EXPECT_EQ(other.dataStores, 0);

    Frame& frame = store.add(Frame::Text, L"Products", 0, 0, 1, 1);
    frame.setData(versioned());
    QuietKind kind(new kovatest::PageItemHelperDouble(store, frame.uid));
    // Through the virtual call the kind's own action runs and leaves the frame alone. This is the
    // contrast for the next call on the same item.
    EXPECT_FALSE(kind.layerAction(map, false, false, goxPageItem::UpdateValue, false));
    EXPECT_EQ(frame.dataStores, 0);
    // The same kind now answers true and V-NEW reaches the frame, so changeKOVALinks runs the base
    // form of the layer action and not the override. A kind cannot stop this path by overriding
    // layerAction.
    EXPECT_TRUE(kind.changeKOVALinks(goxKOVAObjectRef(L"ignored", L"P"), map, false, goxPageItem::DontUpdateValue));
    EXPECT_EQ(frame.data().masterVersionObjectID, L"V-NEW");
    EXPECT_EQ(frame.dataStores, 1);
}

// Builds a request for one item. The context VC and workspace VW differ from the OC and OW used in
// the owner's version detail, so the tests can tell which source a stored value came from. Two
// version IDs are listed, V-EXTRA being the one that belongs to no mapped layer.
goxPlaceData placeRequest(const std::wstring& version, const std::wstring& object)
{
    goxPlaceData request;
    request.context = goxContextID(L"CTX");
    request.versionDetail.versionID = version;
    request.versionDetail.contextID = goxContextID(L"VC");
    request.versionDetail.workspaceID = goxWorkspaceID(L"VW");
    request.versionObjectIDs = {version, L"V-EXTRA"};
    request.items.resize(1);
    request.items[0].objectRef = goxKOVAObjectRef(object, L"Product");
    return request;
}

TEST_F(PageItem, StorePlaceInfoRecordsThePlacementOnce)
{
    Frame& frame = store.add(Frame::Text, L"Products", 0, 0, 1, 1);
    goxPlaceData request = placeRequest(L"V-1", L"P1");
    goxVersionDetail owner;
    owner.versionID = L"V-1";
    owner.contextID = goxContextID(L"OC");
    owner.workspaceID = goxWorkspaceID(L"OW");
    // The mapping ties the frame's layer to the version that owns it. With it the context and
    // workspace are expected from this version detail, not from the request's general one.
    owner.layerMappings[L"Products"] = {L"Products", L"V-1", goxContextID(L"OC"), goxWorkspaceID(L"OW")};
    request.versionDetails = {owner};
    auto item = store.item(frame);
    // Starts at 7 to show that applyToTemplate resets the counter itself; the caller need not
    // clear it.
    unsigned long count = 7;
    goxPageItem::ApplyCache cache;
    EXPECT_EQ(item->applyToTemplate(request, false, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 0u);
    item->storePlaceInfo(request);
    // Exactly one store after both calls, so applying to the template and then storing the place
    // information does not write the placement twice.
    EXPECT_EQ(frame.dataStores, 1);
    const goxKOVAPageItemDataHolder data = frame.data();
    EXPECT_EQ(data.templateContextID.getID(), L"CTX");
    EXPECT_EQ(data.masterVersionObjectID, L"V-1");
    EXPECT_EQ(data.masterVersionContextID.getID(), L"OC");
    EXPECT_EQ(data.workspaceID.getID(), L"OW");
    // The request lists V-1 and V-EXTRA, but on a mapped layer just one version is recorded.
    EXPECT_EQ(data.appliedVersions.size(), 1u);
    EXPECT_EQ(data.objectRef, goxKOVAObjectRef(L"P1", L"Product"));
}

TEST_F(PageItem, StorePlaceInfoOnAnUnmappedLayerTakesThePlaceData)
{
    Frame& frame = store.add(Frame::Text, L"Notes", 0, 0, 1, 1);
    goxPlaceData request = placeRequest(L"V-1", L"P1");
    // This detail maps Products but not Notes, so the list of version details is not empty and
    // still offers nothing for the frame's layer.
    goxVersionDetail mapsElsewhere;
    mapsElsewhere.versionID = L"V-1";
    mapsElsewhere.layerMappings[L"Products"] = {L"Products", L"V-1", goxContextID(), goxWorkspaceID()};
    request.versionDetails = {mapsElsewhere};
    // With a workspace set on the request itself, the frame is expected to get REQ, not the VW of
    // the version detail. The context still comes from that detail, as VC.
    request.workspace = goxWorkspaceID(L"REQ");
    kovatest::CachedLog log;
    store.item(frame)->storePlaceInfo(request);
    EXPECT_EQ(log.count("Layer Notes isn't mapped but mounted?, 1"), 1u);
    const goxKOVAPageItemDataHolder data = frame.data();
    EXPECT_EQ(data.masterVersionObjectID, L"V-1");
    EXPECT_EQ(data.masterVersionContextID.getID(), L"VC");
    EXPECT_EQ(data.workspaceID.getID(), L"REQ");
    // Without a mapping nothing singles out one version, so both IDs of the request are recorded,
    // against one on a mapped layer.
    EXPECT_EQ(data.appliedVersions.size(), 2u);
}

TEST_F(PageItem, SetAppliedVersionList)
{
    auto item = store.item(store.add(Frame::Text, L"L", 0, 0, 1, 1));
    goxKOVAPageItemDataHolder data;
    data.appliedVersions = {L"V-1", L"V-EXTRA"};
    const goxKOVAPageItemDataHolder before = data;
    // V-1 and V-EXTRA are both in the list already. The result false means nothing changed, and a
    // caller can use it to skip a store.
    EXPECT_FALSE(item->setAppliedVersionList(data, placeRequest(L"V-1", L"P")));
    EXPECT_TRUE(data == before);
    // The versions are merged into the list, not put in its place: V-2 joins V-1 and V-EXTRA, and
    // V-EXTRA, which the request names again, is not entered twice, which makes 3.
    EXPECT_TRUE(item->setAppliedVersionList(data, placeRequest(L"V-2", L"P")));
    EXPECT_EQ(data.appliedVersions.size(), 3u);
}

TEST_F(PageItem, SpaceUsage)
{
    Frame& frame = store.add(Frame::Asset, L"Products", 5, 6, 7, 8);
    goxKOVAPageItemDataHolder data;
    data.objectRef = goxKOVAObjectRef(L"P1", L"Product");
    data.frameType = goxKOVAPageItemDataHolder::ASSET_LOCATION;
    frame.setData(data);
    auto item = store.item(frame);

    // With no rectangle set, the bounds come from the frame. With no place data on the frame, the
    // object is taken from its page data, so the entry still names what the frame shows.
    goxSpaceUsageModel::FrameInfo fresh;
    item->getSpaceUsage(fresh);
    EXPECT_EQ(fresh.fBounds.fLeft, 5);
    EXPECT_EQ(fresh.fBounds.fBottom, 8);
    EXPECT_EQ(fresh.fPlaceData.object, data.objectRef);  // no place data on the frame
    EXPECT_EQ(fresh.fFrameType, goxKOVAPageItemDataHolder::ASSET_LOCATION);
    EXPECT_EQ(fresh.fLayer, L"Products");

    goxKOVAPlaceDataHolder placed;
    // P2 differs from the P1 in the page data, which shows that the frame's own place data wins as
    // soon as there is some.
    placed.object = goxKOVAObjectRef(L"P2", L"Product");
    placed.planID = L"PLAN";
    frame.placeData = placed.toString();
    goxSpaceUsageModel::FrameInfo set;
    set.fBounds = goxSpaceUsageModel::Rectangle(1, 2, 3, 4);
    item->getSpaceUsage(set);
    EXPECT_EQ(set.fBounds.fLeft, 1);  // a rectangle already set is kept
    EXPECT_TRUE(set.fPlaceData == placed);
}

TEST_F(PageItem, EraseVersionInformation)
{
    Frame& plain = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    {
        // The block ends this log capture before the next one begins, so the two counts cannot
        // mix.
        kovatest::CachedLog log;
        store.item(plain)->eraseVersionInformation();
        EXPECT_TRUE(log.empty());
        // A frame without version information is left untouched: no message and no store, so the
        // document does not change for nothing.
        EXPECT_EQ(plain.dataStores, 0);
    }
    Frame& frame = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    frame.setData(versioned());
    kovatest::CachedLog log;
    store.item(frame)->eraseVersionInformation();
    EXPECT_EQ(log.count("Version info removed from item ID " + std::to_string(frame.uid)), 1u);
    EXPECT_TRUE(frame.data().appliedVersions.empty());
    EXPECT_EQ(frame.dataStores, 1);
}

TEST_F(PageItem, SetForTemplateSection)
{
    struct Case {
        bool deleteWhenEmpty;
        bool source;
        bool section;
        int expected;
        int stores;
    };
    // The result is a bit mask: 1 for a removed delete-when-empty flag, 2 for a removed source
    // reference, 3 for both. Removing both still takes a single store. With nothing to remove, or
    // when the call is not for a template section, the result is 0 and nothing is stored.
    for (const Case& c : {Case{true, true, true, 3, 1}, Case{false, false, true, 0, 0}, Case{true, false, true, 1, 1},
                          Case{false, true, true, 2, 1}, Case{true, true, false, 0, 0}}) {
        Frame& frame = store.add(Frame::Group, L"L", 0, 0, 1, 1);
        goxKOVAPageItemDataHolder data;
        data.deleteIfNoContent = c.deleteWhenEmpty;
        if (c.source)
            data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS1"), L"");
        frame.setData(data);
        EXPECT_EQ(store.item(frame)->setForTemplateSection(c.section), c.expected);
        EXPECT_EQ(frame.dataStores, c.stores);
        // The flag survives only if it was set and bit 1 is not reported, so the result has to
        // agree with what was really stored.
        EXPECT_EQ(frame.data().deleteIfNoContent, c.deleteWhenEmpty && !(c.expected & 1));
        // The source reference is empty either because there was none from the start or because
        // bit 2 reports its removal.
        EXPECT_EQ(frame.data().attribID.getSourceRef().empty(), !c.source || (c.expected & 2));
    }
}

TEST_F(PageItem, UpdateOfAFrameThatIsNoSectionUpdatesItsChildren)
{
    Frame& frame = store.add(Frame::Group, L"L", 0, 0, 1, 1);
    QuietKind kind(new kovatest::PageItemHelperDouble(store, frame.uid));
    goxUpdateOptions options;
    // Being updated as a section takes both this option and a source reference on the frame. First
    // the option is set without a reference, then the reference without the option, and both times
    // update goes to the children.
    options.templateSection = true;
    EXPECT_FALSE(kind.update(options));
    goxKOVAPageItemDataHolder data;
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS1"), L"");
    frame.setData(data);
    options.templateSection = false;
    EXPECT_FALSE(kind.update(options));
    EXPECT_EQ(kind.childUpdates, 2);
    // An item without a frame has nothing to update, which counts as success.
    EXPECT_TRUE(goxPageItem().update(options));

    // A section (its last part here) is not a frame whose children are updated. Its reference
    // objects cannot be read here (no server), so the update fails and leaves it as it is.
    options.templateSection = true;
    EXPECT_FALSE(kind.update(options));
    EXPECT_EQ(kind.childUpdates, 2);
}

TEST_F(PageItem, UpdateDataOfAFrameWithoutObjectDataEntersNothing)
{
    Frame& frame = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    goxKOVAPageItemDataHolder data;
    data.templateContextID = goxContextID(L"C1");
    frame.setData(data);
    auto item = store.item(frame);
    goxPageItem::UpdateDataMap map;
    goxQueryHolder query;
    // The returned data does carry the frame's context, but it holds no object data. The overload
    // with the map goes by the latter, so a frame with nothing to update gets no entry.
    EXPECT_EQ(item->getUpdateData(query, false).context.getID(), L"C1");
    item->getUpdateData(map, query, false);
    EXPECT_TRUE(map.empty());

    // A kind that reports object data replaces the frame's entry.
    class Reporting : public goxPageItem {
    public:
        using goxPageItem::getUpdateData;
        using goxPageItem::goxPageItem;
        // Overriding this form hides the one that fills the map, hence the using-declaration
        // above. That inherited form calls this one, so a kind has to supply just its own data.
        goxFrameUpdateData getUpdateData(goxQueryHolder&, bool) override
        {
            goxFrameUpdateData data;
            data.add(goxFrameUpdateData::ObjectData(), goxFrameUpdateData::UpdateData(1, 2));
            data.version = L"V";
            return data;
        }
    };
    Reporting kind(new kovatest::PageItemHelperDouble(store, frame.uid));
    // Leaves an entry under the frame's ID that has a version but no pieces. After the call there
    // must still be one entry, now with version V.
    map[store.idOf(frame.uid)].version = L"old";
    kind.getUpdateData(map, query, false);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map.begin()->second.version, L"V");
    EXPECT_EQ(map.begin()->second.updates.size(), 1u);
}

// Two kinds reporting under one frame ID (a text frame and the table anchored in it): the second
// adds its pieces to the first's; a piece both report over overlapping ranges (the table value:
// the frame over its tag, the table over its cells) is kept once, as the second reports it.
TEST_F(PageItem, UpdateDataOfTwoKindsUnderOneFrameIsKeptWhole)
{
    Frame& frame = store.add(Frame::Text, L"L", 0, 0, 1, 1);
    class Reporting : public goxPageItem {
    public:
        using goxPageItem::getUpdateData;
        // Takes the pieces by value and moves them in, so the lists written out in the test need
        // no variable that outlives the call.
        Reporting(goxPageItemHelper* helper, std::vector<goxFrameUpdateData::UpdateData> pieces)
            : goxPageItem(helper), fPieces(std::move(pieces))
        {
        }
        goxFrameUpdateData getUpdateData(goxQueryHolder&, bool) override
        {
            goxFrameUpdateData data;
            // The pieces go under one and the same object key, so both kinds meet in a single list
            // and the merge has to compare piece by piece.
            for (const goxFrameUpdateData::UpdateData& piece : fPieces)
                data.add(goxFrameUpdateData::ObjectData(), piece);
            return data;
        }
        std::vector<goxFrameUpdateData::UpdateData> fPieces;
    };
    using Piece = goxFrameUpdateData::UpdateData;
    const goxAttribID name(L"attr.name", 0, {}), weight(L"attr.weight", 0, {}), table(L"TechSpecs", 0, {});
    // The text frame reports the table over 20 to 86, tag included, and the cells report it over
    // 21 to 85. Attribute and overlap agree, so the later 21 to 85 replaces the earlier piece.
    Reporting text(new kovatest::PageItemHelperDouble(store, frame.uid),
                   {Piece(name, 6, 19, L"X100", L"", L""), Piece(table, 20, 86, L"<table/>")});
    // The weight at 44 to 49 also lies inside the table's range, but it is another attribute.
    // Overlap alone must not drop a piece, so it stays.
    Reporting cells(new kovatest::PageItemHelperDouble(store, frame.uid),
                    {Piece(table, 21, 85, L"<table/>"), Piece(weight, 44, 49, L"470 g", L"", L"")});
    goxPageItem::UpdateDataMap map;
    goxQueryHolder query;
    text.getUpdateData(map, query, false);
    cells.getUpdateData(map, query, false);
    ASSERT_EQ(map.size(), 1u);
    ASSERT_EQ(map.begin()->second.updates.size(), 1u);
    std::vector<std::wstring> kept;
    for (const Piece& piece : map.begin()->second.updates.begin()->second)
        kept.push_back(piece.attribute.getID() + L" " + std::to_wstring(piece.start) + L"-" + std::to_wstring(piece.end));
    // Both the kept pieces and their order are checked: the replaced table piece stands between
    // name and weight, which leaves the list rising by start position.
    EXPECT_EQ(kept, (std::vector<std::wstring>{L"attr.name 6-19", L"TechSpecs 21-85", L"attr.weight 44-49"}));
}

TEST_F(PageItem, FinishedMountingHandsTheItemToTheFirstPart)
{
    // Laying out the parts needs a page to place them on. With a bottom of 500 there is ample room
    // for two parts of height 10.
    store.document->pages.resize(1);
    store.document->pages[0].fBottom = 500;
    // Without parts: only the pending objects and the offset are cleared.
    Frame& alone = store.add(Frame::Group, L"L", 0, 0, 10, 10);
    MountingItem single(new kovatest::PageItemHelperDouble(store, alone.uid));
    single.pend(4);
    single.finishedMounting();
    EXPECT_EQ(single.pending(), 0u);
    EXPECT_EQ(single.getSplitOffset(), 0);
    EXPECT_TRUE(alone.exists);

    // With parts: the template frame is gone, the item stands for the first part, parts reflowed.
    Frame& templateFrame = store.add(Frame::Group, L"L", 0, 0, 10, 10);
    goxKOVAPageItemDataHolder data;
    // The gap is stored in the frames' data. The first part ends at 10, so with a gap of 2 the
    // second one has to start at 12.
    data.gap = 2;
    templateFrame.setData(data);
    Frame& first = store.add(Frame::Group, L"L", 0, 0, 10, 10);
    // Both parts start at the same place, so the later position of the second one can only come
    // from the reflow in finishedMounting.
    Frame& second = store.add(Frame::Group, L"L", 0, 0, 10, 10);
    first.setData(data);
    second.setData(data);
    // The test owns the part items while the section just points to them. They are declared before
    // the section and so outlive it.
    auto part1 = store.item(first), part2 = store.item(second);
    MountingItem section(new kovatest::PageItemHelperDouble(store, templateFrame.uid));
    section.pend(3);
    section.mount(part1.get());
    section.mount(part2.get());
    section.finishedMounting();
    EXPECT_FALSE(templateFrame.exists);
    // The item was built on the template frame, which no longer exists. Code that holds on to the
    // section item can go on using it, now for the first part.
    EXPECT_TRUE(section == *part1);
    EXPECT_EQ(second.t, 12);  // tiled below the first part, a gap apart

    // A section that holds only its own frame keeps it.
    Frame& own = store.add(Frame::Group, L"L", 0, 0, 10, 10);
    MountingItem self(new kovatest::PageItemHelperDouble(store, own.uid));
    // The item is its own single part. Here the frame to remove and the first part are the same,
    // so deleting it as a template frame would take the mounted content with it.
    self.mount(&self);
    self.finishedMounting();
    EXPECT_TRUE(own.exists);
}

}  // namespace

} // namespace goxPageItemTest
