// The document-wide passes over the sample server: one round trip per update, story parts once
// and last first, a failed fetch leaves the document as it was, chosen ranges, layer actions and
// the "checkDBUpdate" reply.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "goxDBInterface.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"

namespace goxDocumentUpdateTest {

using kovatest::Frame;

namespace {

// Runs the document-wide operations of goxDocument (update, collecting and applying update data,
// layer actions, relinking) against a sample server, and checks their effect on fake frames. Each
// test first places frames in the store and may arm a server fault, then makes one document call
// and compares frame contents with the recorded updates, mounts and server calls. The object
// retrieval cache links the steps: a fetch fills it, the frame updates read from it, and it is
// expected to be empty once an update has finished. The same frames, logs and call counters last
// through a whole test, so later sections of a test clear or reset them before checking again.
class DocumentUpdate : public kovatest::LoggedInDocumentTest {
protected:
    // Starts from the full set of options and turns off only the count display. It returns a fresh
    // copy, so a test may change its options without affecting another.
    static goxUpdateOptions everything()
    {
        goxUpdateOptions options = goxUpdateOptions::everything(false);
        options.displayUpdateCount = false;
        return options;
    }
};

// Three frames share one story, so a pass that went frame by frame would update that story three
// times. The log shows each part just once.
TEST_F(DocumentUpdate, OneRoundTripStoryPartsOnceLastFirstLockedFramesOnlyResynced)
{
    Frame& camera = text(L"P100");
    Frame& lens = text(L"P103");
    Frame& s1 = text(L"P101");
    Frame& s2 = text(L"P104");
    Frame& s3 = text(L"P105");
    Frame& locked = text(L"P106");
    // The lock is set on the frame's layer, not in its page data. The frame is still linked to
    // P106, so its text stays empty because of the lock and not for want of a link.
    locked.layerLocked = true;
    Frame& image = asset(L"P100", L"ref.mainImage");
    // Each part is registered with the full list of the story, so the story is found whichever
    // part the pass reaches first.
    for (Frame* part : {&s1, &s2, &s3})
        log.stories[part->uid] = {s1.uid, s2.uid, s3.uid};

    EXPECT_TRUE(document.update(everything()));
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_EQ(camera.text, L"X100 Camera");
    EXPECT_EQ(lens.text, L"50 mm Lens");
    EXPECT_EQ(s1.text, L"X200 Camera");
    EXPECT_EQ(s3.text, L"Lens Cap");
    EXPECT_EQ(locked.text, L"");
    // The outer list holds one entry per mount call, the inner one the assets of that call. This
    // therefore also proves that the frame was mounted only once.
    EXPECT_EQ(assets.mounts[image.uid], (std::vector<std::vector<std::wstring>>{{L"AS100"}}));
    // The story's parts once each, last first; the locked frame is not updated but resynchronised.
    EXPECT_EQ(log.updated, (std::vector<host::UID>{camera.uid, lens.uid, s3.uid, s2.uid, s1.uid}));
    EXPECT_EQ(log.resynced, (std::vector<host::UID>{camera.uid, lens.uid, s3.uid, s2.uid, s1.uid, locked.uid}));
    // The prefetched data is gone afterwards.
    EXPECT_TRUE(goxObjectRetrievalInterface::it()->getAttributeValueCache().empty());
}

TEST_F(DocumentUpdate, AFailedFetchLeavesFramesAndAssetsAsTheyWere)
{
    Frame& camera = text(L"P100");
    camera.text = L"placed";
    Frame& image = asset(L"P100", L"ref.mainImage");
    assets.shown[image.uid] = {kovatest::shownAsset(L"AS100", L"2")};
    const std::wstring imageData = image.pageData();
    // Five faults are armed although the update is expected to send a single request. The ones
    // left over keep the server failing for the two further lookups below.
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=5"));

    EXPECT_FALSE(document.update(everything()));
    EXPECT_EQ(camera.text, L"placed");
    EXPECT_EQ(assets.clears[image.uid], 0);
    EXPECT_TRUE(assets.mounts[image.uid].empty());
    EXPECT_EQ(assets.shown[image.uid].size(), 1u);
    EXPECT_EQ(image.pageData(), imageData);
    EXPECT_TRUE(log.updated.empty());
    // One request despite the faults still waiting: the failed fetch is neither repeated nor
    // replaced by single lookups for each frame.
    EXPECT_EQ(calls("getObjectList"), 1);

    // The update data of such a run is empty rather than everything listed as changed.
    EXPECT_TRUE(document.getUpdateData(true).empty());
    // An asset lookup that could not ask the server does not clear the frame either.
    auto item = assetItem(image);
    // The result -1 stands for a failure, while 0 would mean that there is nothing to mount. Only
    // the latter is a reason to clear the frame, so the two must stay distinct.
    EXPECT_EQ(item->importAssetData(false, false, false, goxPageItem::UpdateValue), -1);
    EXPECT_EQ(assets.clears[image.uid], 0);
}

TEST_F(DocumentUpdate, UpdateDataListsChangedPiecesAndChecksAgainstTheServer)
{
    Frame& camera = text(L"P100");
    // This text already equals the server value, so the frame must not appear in the map. Only the
    // lens frame differs, which gives the single entry checked below.
    camera.text = L"X100 Camera";
    Frame& lens = text(L"P103");
    lens.text = L"old lens";
    goxPageItem::UpdateDataMap map = document.getUpdateData(false);
    EXPECT_EQ(calls("getObjectList"), 1);
    ASSERT_EQ(map.size(), 1u);
    const auto& pieces = map.begin()->second.updates.begin()->second;
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].dbValue, L"50 mm Lens");
    // Without writeback the data stays cached for performUpdates.
    EXPECT_FALSE(goxObjectRetrievalInterface::it()->getAttributeValueCache().empty());
    EXPECT_TRUE(document.performUpdates(map));
    EXPECT_EQ(lens.text, L"50 mm Lens");
    EXPECT_TRUE(goxObjectRetrievalInterface::it()->getAttributeValueCache().empty());
}

// Text ranges are applied from the highest start down, because replacing a range moves the text
// behind it. Going forwards, the offsets of the ranges still to come would no longer fit.
TEST_F(DocumentUpdate, PerformUpdatesDropsOverlapsAndAppliesFromTheEnd)
{
    struct Case {
        std::vector<std::pair<int, int>> given;
        std::vector<std::pair<long, long>> applied;
    };
    Frame& frame = text(L"P100");
    const goxPageItemIDData id = store.idOf(frame.uid);
    // In the first case 15-25 runs into 10-20 and is dropped. In the second the ranges only touch
    // at 20, which is no overlap as the end is exclusive, so both are applied. In the third 2-35
    // cuts into both 0-5 and 30-40, and these two remain.
    for (const Case& c : {Case{{{10, 20}, {15, 25}}, {{10, 20}}}, Case{{{10, 20}, {20, 30}}, {{20, 30}, {10, 20}}},
                          Case{{{0, 5}, {30, 40}, {2, 35}}, {{30, 40}, {0, 5}}}}) {
        log.ranges.clear();
        goxPageItem::UpdateDataMap map;
        for (const auto& [start, end] : c.given)
            map[id].add(goxFrameUpdateData::ObjectData(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                       goxKOVAObjectRef(L"P100", L"Product"), L""),
                        goxFrameUpdateData::UpdateData(goxAttribID(L"attr.name", 0, {}), start, end, L"", L"", L""));
        EXPECT_TRUE(document.performUpdates(map));
        EXPECT_EQ(log.ranges, c.applied);
    }
    // The first failure stops the rest.
    log.ranges.clear();
    log.updateFails = true;
    goxPageItem::UpdateDataMap map;
    // The ranges 10-15 and 20-25 do not overlap, so neither is dropped beforehand. A single logged
    // range can then only come from stopping at the failure, and it shows that a failed attempt is
    // logged as well.
    for (int start : {10, 20})
        map[id].add({}, goxFrameUpdateData::UpdateData(goxAttribID(L"attr.name", 0, {}), start, start + 5, L"", L"", L""));
    EXPECT_FALSE(document.performUpdates(map));
    EXPECT_EQ(log.ranges.size(), 1u);
}

// The drop versions are rebuilt from what the frames carry. V9 replaces V1 because the map assigns
// it to the layer Mapped, V2 stays through the frame on Other, and V3 disappears as no frame has
// it.
TEST_F(DocumentUpdate, LayerActionRebuildsTheDropVersionsAndDontUpdateValuePassesNoFlags)
{
    goxKOVADocDataHolder docData;
    docData.dropVersions = {L"V1", L"V2", L"V3"};
    store.document->docData = docData;
    Frame& mapped = text(L"P100", L"attr.name", L"Mapped");
    goxKOVAPageItemDataHolder data = mapped.data();
    data.appliedVersions = {L"V1"};
    mapped.setData(data);
    Frame& other = text(L"P101", L"attr.name", L"Other");
    data = other.data();
    data.appliedVersions = {L"V2"};
    other.setData(data);

    goxLayerMap map;
    map[L"Mapped"].versionObjectID = L"V9";
    EXPECT_TRUE(document.layerAction(map, true, goxPageItem::DontUpdateValue, true));
    EXPECT_EQ(store.document->docData.dropVersions, (std::vector<std::wstring>{L"V9", L"V2"}));
    EXPECT_EQ(log.layerActions, (std::vector<std::string>{std::to_string(mapped.uid) + ":1,0,2,0",
                                                          std::to_string(other.uid) + ":1,0,2,0"}));
    log.layerActions.clear();
    // Only the update mode differs from the call above, yet three of the four logged numbers
    // change, from 1,0,2,0 to 1,1,0,1. The same true arguments thus reach the frames differently
    // when values are not to be updated.
    EXPECT_TRUE(document.layerAction(map, true, goxPageItem::UpdateValue, true));
    EXPECT_EQ(log.layerActions.front(), std::to_string(mapped.uid) + ":1,1,0,1");

    // A failed fetch: no second pass, the drop versions stay.
    log.layerActions.clear();
    // Puts the three original versions back, since the calls above have already rewritten the
    // list. Otherwise the last check could not show that a failed run leaves it alone.
    store.document->docData = docData;
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=5"));
    Frame& image = asset(L"P100", L"ref.mainImage", L"Product", L"Mapped");
    (void)image;
    EXPECT_FALSE(document.layerAction(map, false, goxPageItem::UpdateValue, false));
    EXPECT_TRUE(log.layerActions.empty());
    EXPECT_EQ(store.document->docData.dropVersions, docData.dropVersions);
}

// Relinking first moves the versions in the page data and then updates the values, so the fetch
// must already ask for the new version. The German text of the loose frame proves that order.
TEST_F(DocumentUpdate, RelinkMovesVersionsThenUpdatesInOneRoundTrip)
{
    const auto versioned = [](Frame& frame, const std::wstring& version) {
        goxKOVAPageItemDataHolder data = frame.data();
        data.masterVersionObjectID = version;
        data.appliedVersions = {version};
        frame.setData(data);
    };
    Frame& loose = text(L"P100");
    versioned(loose, L"V-100");
    Frame& group = store.add(Frame::Group, L"Layer 1", 0, 0, 10, 10);
    Frame& member = text(L"P101");
    // The parent makes this frame a member of the group. It has to be reached through the group
    // for relinking, but must not show up as an update of its own.
    member.parent = group.uid;
    versioned(member, L"V-100");
    Frame& locked = text(L"P103");
    versioned(locked, L"V-100");
    locked.layerLocked = true;

    kovatest::CachedLog messages;
    EXPECT_TRUE(document.relinkDocument({{L"V-100", L"V-200"}}, {{L"PL1", L"PL2"}}, {}, false, true, false));
    EXPECT_EQ(loose.data().masterVersionObjectID, L"V-200");
    // The call passes version IDs only, so the context 2 must come from the version details looked
    // up on the server.
    EXPECT_EQ(loose.data().masterVersionContextID.getID(), L"2");
    EXPECT_EQ(member.data().masterVersionObjectID, L"V-200");  // relinked inside the group
    EXPECT_EQ(locked.data().masterVersionObjectID, L"V-100");
    EXPECT_EQ(messages.count("Page item cannot be modified - relink is skipping"), 1u);
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_EQ(log.updated, std::vector<host::UID>{loose.uid});  // members are not updated one by one
    EXPECT_EQ(loose.text, L"X100 Kamera, Herbstausgabe");  // the new version's value
    EXPECT_EQ(store.document->calls.back(), "relinkDocument");

    // Without updating values nothing is fetched; a failed fetch skips the update pass.
    log.updated.clear();
    // Sets the call counters back as well. Without this the request of the first relink would
    // still be counted below.
    server->reset();
    document.relinkDocument({}, {}, {}, false, false, false);
    EXPECT_EQ(calls("getObjectList"), 0);
    // The update pass still visits the loose frame when values are not updated; it just needs no
    // server data for it.
    EXPECT_EQ(log.updated.size(), 1u);
    log.updated.clear();
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=5"));
    kovatest::CachedLog failure;
    EXPECT_FALSE(document.relinkDocument({}, {}, {}, false, true, false));
    EXPECT_TRUE(log.updated.empty());
    EXPECT_EQ(failure.count("could not be fetched"), 1u);
}

// A failed lookup must not be taken for an empty mapping. With unmapped versions to be deleted,
// that mistake would remove versioned frames from the document.
TEST_F(DocumentUpdate, RelinkWithAFailedVersionLookupLeavesEveryFrameAsItWas)
{
    // A frame with its version applied, one holding only its master version, one locked.
    Frame& applied = text(L"P100");
    goxKOVAPageItemDataHolder data = applied.data();
    data.masterVersionObjectID = L"V-100";
    data.appliedVersions = {L"V-100", L"V-110"};
    applied.setData(data);
    Frame& masterOnly = text(L"P101");
    data = masterOnly.data();
    data.masterVersionObjectID = L"V-100";
    masterOnly.setData(data);
    Frame& unversioned = asset(L"P100", L"ref.mainImage");
    const std::vector<Frame*> frames{&applied, &masterOnly, &unversioned};
    std::vector<std::wstring> before;
    // Keeps the stored page data as text, so that a change to any part of it is noticed and not
    // only one to the versions.
    for (const Frame* frame : frames)
        before.push_back(frame->pageData());

    for (const char* kind : {"fault", "drop", "malformed"}) {
        for (bool deleteUnmapped : {false, true}) {
            SCOPED_TRACE(std::string(kind) + (deleteUnmapped ? " deleting unmapped" : " keeping unmapped"));
            // With version details still cached from an earlier run, the lookup would not reach
            // the server and the armed fault would have no effect.
            goxDBInterface::it()->clearCache();
            host::Session::current().clearAlerts();
            server->reset();
            ASSERT_TRUE(server->injectFault("getMapping", std::string("kind=") + kind + "&times=1"));
            kovatest::CachedLog messages;
            EXPECT_FALSE(document.relinkDocument({{L"V-100", L"V-200"}, {L"V-110", L"V-200"}}, {{L"PL1", L"PL2"}}, {},
                                                 deleteUnmapped, true, false));
            for (size_t i = 0; i < frames.size(); ++i) {
                EXPECT_TRUE(frames[i]->exists) << i;
                EXPECT_EQ(frames[i]->pageData(), before[i]) << i;
                // Equal data alone would not reveal a frame that was written back unchanged. The
                // store counter shows that no write took place.
                EXPECT_EQ(frames[i]->dataStores, 0) << i;
            }
            EXPECT_TRUE(log.updated.empty());
            EXPECT_EQ(calls("getObjectList"), 0);
            EXPECT_TRUE(store.document->calls.empty());  // the document's own references untouched
            EXPECT_EQ(alertCount(), 1u);
            EXPECT_EQ(messages.count("the version details could not be fetched"), 1u);
        }
    }

    // With the server answering again the same call relinks.
    goxDBInterface::it()->clearCache();
    // Both old versions lead to V-200, so the two applied versions fall together into one.
    // Deleting unmapped versions is switched on here, and the frames survive because their
    // versions are mapped.
    EXPECT_TRUE(document.relinkDocument({{L"V-100", L"V-200"}, {L"V-110", L"V-200"}}, {}, {}, true, true, false));
    EXPECT_EQ(applied.data().masterVersionObjectID, L"V-200");
    // The set is copied into a local variable first, as both iterators must belong to the same
    // object.
    const auto appliedAfter = applied.data().appliedVersions;
    EXPECT_EQ(std::vector<std::wstring>(appliedAfter.begin(), appliedAfter.end()), std::vector<std::wstring>{L"V-200"});
    EXPECT_EQ(masterOnly.data().masterVersionObjectID, L"V-200");
}

}  // namespace

} // namespace goxDocumentUpdateTest
