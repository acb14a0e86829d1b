// Placed items over the frame doubles: taking objects out, recording a placement with its layers'
// versions and offsets, and tidying tags with the drop-version list in templates and documents.
#include <gtest/gtest.h>

#include "PlanDocument.h"
#include "support/CachedLog.h"

namespace goxDocumentPlacedTest {

using kovatest::Frame;

namespace {

// Builds on the three-page document with frames that carry the product P100 and optionally a
// version. It is a plain struct apart from the gtest fixture so that a test can also create
// further independent documents in a loop.
struct PlacedDocument : kovatest::PlanDocument {
    // Writes the version both to the applied set and as the master version, so a tidy that clears
    // only one of them still shows up in hasVersions. An empty version leaves both empty but still
    // gives the frame its object.
    Frame& versioned(Frame::Kind kind, const std::wstring& version)
    {
        Frame& frame = store.add(kind, L"Layer 1", 0, 0, 10, 10);
        goxKOVAPageItemDataHolder data;
        data.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        if (!version.empty()) {
            data.appliedVersions.insert(version);
            data.masterVersionObjectID = version;
        }
        frame.setData(data);
        return frame;
    }
    // True if either trace of a version remains, so a false answer proves that both were cleared.
    static bool hasVersions(const Frame& frame)
    {
        return !frame.data().appliedVersions.empty() || !frame.data().masterVersionObjectID.empty();
    }
    // Host calls in the order the double recorded them; the tests use it to tell whether document
    // data was written back.
    std::vector<std::string>& calls() { return store.document->calls; }
};

class PlacedItems : public ::testing::Test, public PlacedDocument {};

TEST_F(PlacedItems, APageTemplateLosesEveryVersionAndItsDropVersions)
{
    std::vector<Frame*> frames = {&versioned(Frame::Text, L"V1"), &versioned(Frame::Asset, L"V2"),
                                  &versioned(Frame::Group, L"V3"), &versioned(Frame::Table, L"V4")};
    Frame& member = versioned(Frame::Asset, L"V5");
    // Nesting the frame in the V3 group and putting the next one on a master checks that the
    // template tidy reaches beyond the top-level page frames.
    member.parent = frames[2]->uid;
    Frame& master = versioned(Frame::Text, L"V6");
    master.master = true;
    frames.push_back(&member);
    frames.push_back(&master);
    store.document->docData.dataLevel = goxKOVADocDataHolder::PAGE_TEMPLATE;
    store.document->docData.dropVersions = {L"V7"};

    document.tidyTags();
    for (const Frame* frame : frames)
        EXPECT_FALSE(hasVersions(*frame)) << frame->uid;
    EXPECT_TRUE(store.document->docData.dropVersions.empty());
    // The document data is written back once, after the host's own tidy, however many frames lost
    // a version.
    EXPECT_EQ(calls(), (std::vector<std::string>{"tidyTags", "setKOVADocData"}));
}

struct DropCase {
    const char* name;
    Frame::Kind versionedKind;  // the one frame that shows a version
    std::vector<std::wstring> dropVersions;
    // For an empty list this means that nothing is written back, since the list looks the same
    // either way.
    bool keeps;
};

// A version on a text, asset or table frame holds the list, while one on a group alone does not.
// With V7 and V8 listed and only a group versioned, the list ends empty.
TEST_F(PlacedItems, ADocumentKeepsItsDropVersionsWhileATextOrAssetFrameShowsAVersion)
{
    const DropCase cases[] = {
        {"a versioned asset frame", Frame::Asset, {L"V7"}, true},
        {"a versioned table item", Frame::Table, {L"V7"}, true},
        {"only a group frame shows one", Frame::Group, {L"V7", L"V8"}, false},
        {"no drop versions", Frame::Asset, {}, true},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case keeps frames and recorded calls from leaking into the
        // next one.
        PlacedDocument local;
        // The unversioned frame comes first, so the search has to go past it, and the versioned
        // frame sits at index 1 for the last check.
        local.versioned(Frame::Text, L"");
        local.versioned(c.versionedKind, L"V1");
        local.store.document->docData.dataLevel = goxKOVADocDataHolder::PAGE_DATA;
        local.store.document->docData.dropVersions = c.dropVersions;
        const kovatest::CachedLog log;

        local.document.tidyTags();
        EXPECT_EQ(local.store.document->docData.dropVersions,
                  c.keeps ? c.dropVersions : std::vector<std::wstring>());
        // One call is the host's tidy alone; the second is the write of the emptied list.
        EXPECT_EQ(local.calls().size(), c.keeps ? 1u : 2u);
        // The message is expected only when there is a list to hold on to, so the case without
        // drop versions logs nothing.
        EXPECT_EQ(log.count("Item found with versions applied - not clearing drop version list"),
                  c.keeps && !c.dropVersions.empty() ? 1u : 0u);
        EXPECT_TRUE(local.store.frames()[1]->data().appliedVersions.size() == 1);  // nothing erased
    }
}

TEST_F(PlacedItems, WithoutAHelperNothingIsTidiedTakenOutOrMarked)
{
    goxDocument none;
    const kovatest::CachedLog log;
    none.tidyTags();
    EXPECT_EQ(log.count("Document helper is null"), 1u);
    EXPECT_FALSE(none.unplaceItem({goxKOVAObjectRef(L"P100", L"Product")}, false));
    std::vector<goxPageItem*> items;
    // There is no result to check here: the call only has to return without a helper to pass the
    // items to.
    none.markPlacedItems(goxPlaceData(), items, goxVersionDetailList(), 1, 2);
    EXPECT_FALSE(none.changePlacedItem(goxKOVAObjectRef(L"P100", L"Product"), false, false, L"", L"", 0));
}

TEST_F(PlacedItems, TakingOutAnswersWhetherTheHostListedItemsToPlaceAgain)
{
    store.document->placedObjects = {goxKOVAObjectRef(L"P100", L"Product")};
    // One listed object is enough for true, even though P101 comes first and is not listed.
    EXPECT_TRUE(document.unplaceItem({goxKOVAObjectRef(L"P101", L"Product"), goxKOVAObjectRef(L"P100", L"Product")},
                                     true));
    EXPECT_FALSE(document.unplaceItem({goxKOVAObjectRef(L"P101", L"Product")}, true));
    // The host is asked both times, so the false answer comes from its empty result and not from
    // an early return.
    EXPECT_EQ(calls(), (std::vector<std::string>{"unplace", "unplace"}));
}

TEST_F(PlacedItems, MarkingHandsTheHostTheFramesLayerVersionsAndOffsets)
{
    std::unique_ptr<goxPageItem> a = store.item(store.add(Frame::Text, L"Texts", 0, 0, 1, 1));
    std::unique_ptr<goxPageItem> b = store.item(store.add(Frame::Asset, L"Images", 0, 0, 1, 1));
    // These are borrowed pointers; a and b own the items and must outlive both marking calls.
    std::vector<goxPageItem*> items = {a.get(), b.get()};
    goxVersionDetail only;
    // The version has no layer mappings, yet as the only one it applies to both Texts and Images,
    // which gives two entries with V1.
    only.versionID = L"V1";
    goxVersionDetailList versions;
    versions.push_back(only);

    document.markPlacedItems(goxPlaceData(), items, versions, 12.5, -3);
    EXPECT_EQ(store.document->markedOffsets, std::make_pair(12.5, -3.0));
    ASSERT_EQ(store.document->markedLayers.size(), 2u);
    EXPECT_EQ(store.document->markedLayers.at(L"Images").versionObjectID, L"V1");
    EXPECT_EQ(store.document->markedFrames, 2u);

    // Without versions no layer gets an entry, and the omitted offsets default to zero, replacing
    // the 12.5 and -3 recorded before.
    document.markPlacedItems(goxPlaceData(), items, goxVersionDetailList());
    EXPECT_EQ(store.document->markedOffsets, std::make_pair(0.0, 0.0));
    EXPECT_TRUE(store.document->markedLayers.empty());
    EXPECT_EQ(calls(), (std::vector<std::string>{"markPlacedItems", "markPlacedItems"}));
}

}  // namespace

} // namespace goxDocumentPlacedTest
