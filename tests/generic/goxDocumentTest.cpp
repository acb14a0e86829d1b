// The generic document over a host document double: ownership of the helper, the answers
// without a host, and the per-layer version data for marking placed frames.
#include <gtest/gtest.h>

#include "goxDocument.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "support/PageItemDoubles.h"

namespace goxDocumentTest {

using kovatest::DocumentHelperDouble;

namespace {

// The helper double reports to a state shared by its clones, so helpersAlive tells a deep copy
// from a shared pointer. The test walks that count from 1 to 2 when b clones a, and back to 1 when
// b takes an empty source.
TEST(goxDocument, AssignmentClonesAndSelfAssignmentKeepsTheHelper)
{
    // The document takes ownership of this pointer; nothing here deletes it. The local serves
    // afterwards for comparing addresses.
    auto* helper = new DocumentHelperDouble();
    const auto state = helper->sharedState();
    goxDocument a(helper);
    const goxDocument& self = a;  // a plain `a = a` draws a warning
    // Deleting the old helper before cloning would clone a dead object here, and cloning first
    // would still change the address compared next.
    a = self;
    EXPECT_EQ(a.getHelper(), helper);

    goxDocument b;
    b = a;
    ASSERT_NE(b.getHelper(), nullptr);
    EXPECT_NE(b.getHelper(), a.getHelper());
    // One helper belongs to a and one to b, and the clone counts in the same state as its
    // original.
    EXPECT_EQ(state->helpersAlive, 2);

    // A source without helper leaves none: the old helper is deleted.
    const goxDocument empty;
    b = empty;
    EXPECT_EQ(b.getHelper(), nullptr);
    EXPECT_EQ(state->helpersAlive, 1);
}

TEST(goxDocument, CloseTwiceIsHarmless)
{
    auto* helper = new DocumentHelperDouble();
    // The state is taken before closing because close deletes the helper, and the calls and the
    // count are read after that.
    const auto state = helper->sharedState();
    goxDocument document(helper);
    document.close(true);
    document.close(true);
    // Two calls leave one entry: the first close removes the helper and clears the pointer, so the
    // second finds nothing to forward to.
    EXPECT_EQ(state->calls, std::vector<std::string>{"close+delete"});
    EXPECT_EQ(state->helpersAlive, 0);
    EXPECT_EQ(document.getHelper(), nullptr);
}

TEST(goxDocument, WithoutHelperEveryMemberAnswersEmpty)
{
    goxDocument document;
    const goxKOVADocDataHolder& first = document.getDocDataHolder();
    // Addresses are compared, not contents: the accessor returns a reference, and without a helper
    // it must refer to something that outlives the document. The temporary document in the next
    // check is gone when its expression ends.
    EXPECT_EQ(&first, &document.getDocDataHolder());
    EXPECT_EQ(&first, &goxDocument().getDocDataHolder());  // one holder for the process
    goxKOVADocDataHolder changed;
    changed.sectionID = 7;
    // Without a helper the new data must be dropped. Writing sectionID 7 into the shared holder
    // would make it appear in other documents that have no helper.
    document.setDocDataHolder(changed);
    EXPECT_TRUE(first == goxKOVADocDataHolder());
    goxPagePlaceData page;
    bool added = true;
    EXPECT_FALSE(document.getColumnData(page, goxLocation(), true));
    EXPECT_FALSE(document.getNextColumnData(page, false, {}, added));
    EXPECT_FALSE(document.canCreateOnLayer(L"any", true));
    document.displayErrorsOnDocument();
    EXPECT_FALSE(document.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, goxKOVAObjectRef(), goxContextID(),
                                       {}, L"", false));
    // Nothing to save is done at once, host document or not.
    EXPECT_TRUE(document.saveToKOVADB(goxKOVADocDataHolder::NO_CHOICE, goxKOVAObjectRef(), goxContextID(), {}, L"", false));
}

TEST(goxDocument, ForwardsToItsHelper)
{
    auto* helper = new DocumentHelperDouble();
    // A plain reference is enough here, as the document keeps the helper alive to the end of the
    // test.
    DocumentHelperDouble::State& state = helper->state();
    state.layers = {{L"Open", false}, {L"Locked", true}};
    goxDocument document(helper);
    struct Case {
        const wchar_t* layer;
        bool ifNone;
        bool expected;
    };
    // The flag ifNone decides for a layer that the helper does not know: Missing gives true with
    // it and false without. For a known layer the lock decides, so Locked stays false although
    // ifNone is true.
    for (const Case& c : {Case{L"Open", false, true}, Case{L"Locked", true, false}, Case{L"Missing", true, true},
                          Case{L"Missing", false, false}})
        EXPECT_EQ(document.canCreateOnLayer(c.layer, c.ifNone), c.expected) << c.layer << " " << c.ifNone;

    goxKOVADocDataHolder data;
    data.sectionID = 3;
    document.setDocDataHolder(data);
    EXPECT_EQ(document.getDocDataHolder().sectionID, 3);
    document.displayErrorsOnDocument();
    // The exact list also shows that the layer queries and the read of the holder are not
    // recorded, so extra entries here mean extra writes or displays.
    EXPECT_EQ(state.calls, (std::vector<std::string>{"setKOVADocData", "displayErrors"}));
}

// Builds a version whose IDs derive from its name: V1 gets workspace W-V1, and a mapping owned by
// V2 gets ctx-V2 and W-V2. The ctx- prefix keeps the owner's context apart from the context passed
// in, such as 2, so a test can see which of them was used.
goxVersionDetail version(const std::wstring& id, const std::wstring& context,
                         std::initializer_list<std::pair<std::wstring, std::wstring>> layersAndOwners)
{
    goxVersionDetail detail;
    detail.versionID = id;
    detail.contextID = goxContextID(context);
    detail.workspaceID = goxWorkspaceID(L"W-" + id);
    int n = 0;
    for (const auto& [layer, owner] : layersAndOwners) {
        // The generated keys T0, T1 and so on keep the mappings apart, even if two of them lead to
        // the same document layer.
        goxVersionDetail::Mapping& mapping = detail.layerMappings[L"T" + std::to_wstring(n++)];
        mapping.documentLayer = layer;
        mapping.ownerVersionID = owner;
        mapping.ownerContextID = goxContextID(L"ctx-" + owner);
        mapping.ownerWorkspaceID = goxWorkspaceID(L"W-" + owner);
    }
    return detail;
}

TEST(goxDocument, LayerDataMap)
{
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory(store);
    // Two frames share the layer Products, so a result with one entry per layer has size 2, while
    // one entry per frame would give 3.
    auto a = store.item(store.add(kovatest::Frame::Text, L"Products", 0, 0, 1, 1));
    auto b = store.item(store.add(kovatest::Frame::Text, L"Prices", 0, 0, 1, 1));
    auto c = store.item(store.add(kovatest::Frame::Text, L"Products", 0, 0, 1, 1));
    // These are borrowed pointers; a, b and c own the items and must outlive the calls below.
    std::vector<goxPageItem*> frames{a.get(), b.get(), c.get()};

    EXPECT_TRUE(goxDocument::getLayerDataMap({}, frames).empty());

    // One version without mappings owns the layers of the frames.
    auto single = goxDocument::getLayerDataMap({version(L"V1", L"1", {})}, frames);
    ASSERT_EQ(single.size(), 2u);
    EXPECT_EQ(single[L"Prices"].versionObjectID, L"V1");
    EXPECT_EQ(single[L"Products"].contextID.getID(), L"1");
    EXPECT_EQ(single[L"Products"].workspaceID.getID(), L"W-V1");
    EXPECT_EQ(single[L"Products"].versionIDs, std::set<std::wstring>{L"V1"});

    // Mappings: the owner of each document layer, and every version mapped onto it.
    auto mapped = goxDocument::getLayerDataMap(
        {version(L"V1", L"1", {{L"Products", L"V1"}, {L"Prices", L"V2"}}), version(L"V2", L"2", {{L"Prices", L"V2"}}),
         version(L"V3", L"3", {})},
        frames);
    // V3 has no mappings. Alone, such a version would own the frames' layers, as V1 did above, but
    // next to mapped versions it adds no layer and appears in no versionIDs.
    ASSERT_EQ(mapped.size(), 2u);
    EXPECT_EQ(mapped[L"Products"].versionObjectID, L"V1");
    EXPECT_EQ(mapped[L"Products"].versionIDs, std::set<std::wstring>{L"V1"});
    EXPECT_EQ(mapped[L"Prices"].versionObjectID, L"V2");
    // The context comes from the mapping's owner fields, ctx-V2, and not from version V2 itself,
    // whose context is 2.
    EXPECT_EQ(mapped[L"Prices"].contextID.getID(), L"ctx-V2");
    // V1 maps a layer onto Prices without owning it, so it is listed beside the owner V2.
    EXPECT_EQ(mapped[L"Prices"].versionIDs, (std::set<std::wstring>{L"V1", L"V2"}));
}

}  // namespace

namespace {

TEST(goxPageFactory, WithoutAnImplementationEveryAnswerIsEmpty)
{
    // The implementation is shared by the whole process. The previous one is kept and put back
    // below, so that later tests do not run without it.
    goxPageFactory::Implementation* before = goxPageFactory::install(nullptr);
    const goxPageItemFilter filter;
    goxDocument document(new DocumentHelperDouble());
    goxPageItem item;
    EXPECT_EQ(goxPageFactory::createPageItemIterator(filter, &document), nullptr);
    EXPECT_EQ(goxPageFactory::createPageItemIterator(filter, &item), nullptr);
    EXPECT_EQ(goxPageFactory::createChildIterator(filter, &item), nullptr);
    EXPECT_TRUE(goxPageFactory::getPageItemIDData(item) == goxPageItemIDData());
    EXPECT_EQ(goxPageFactory::getPageItem(goxPageItemIDData(), -1), nullptr);
    EXPECT_EQ(goxPageFactory::getDocument(&item), nullptr);
    goxPageFactory::install(before);

    // Installed: forwarded; an empty pointer has an unset ID.
    kovatest::FrameStore store;
    // Constructing the double is enough to install it: no install call follows, yet the static
    // calls below reach its store.
    kovatest::PageFactoryDouble factory(store);
    const kovatest::Frame& frame = store.add(kovatest::Frame::Text, L"L", 0, 0, 1, 1);
    EXPECT_TRUE(goxPageFactory::getPageItemIDData(store.item(frame)) == store.idOf(frame.uid));
    EXPECT_TRUE(goxPageFactory::getPageItemIDData(std::unique_ptr<goxPageItem>()) == goxPageItemIDData());
    EXPECT_NE(goxPageFactory::getPageItem(store.idOf(frame.uid), -1), nullptr);
}

}  // namespace

} // namespace goxDocumentTest
