// Layout pickup and versions: the layer containers built from the sample versions, which frames
// count as made for other versions, the relink of copies onto the versions being mounted, and
// fresh section IDs for copied template sections.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxKOVADocDataHolder.h"
#include "goxLayoutPlaceHandler.h"
#include "support/CachedLog.h"

namespace goxLayoutPlaceHandlerVersionsTest {

using namespace host;
using pickupdocs::PickupTest;

// Runs pickups from a source document into a destination and reads the result back from frame
// data. A test draws frames in the source, gives them data holders with setData, and builds a
// goxLayoutPlaceHandler for a request naming the versions to mount. It then either calls place()
// and inspects the copies, or calls manageVersionChangeState and relinkVersion directly on a
// source frame. The order matters in the direct calls: relinking has an effect once a changed
// frame has switched the handler into a version change.
class PickupVersions : public PickupTest {
protected:
    // An empty list is a real case here: it gives a frame of P100 that has no applied versions.
    static goxKOVAPageItemDataHolder applied(std::initializer_list<const wchar_t*> versions)
    {
        return productData(L"P100", versions);
    }
    // Data of a frame that belongs to a template section. The number passed in is the one the
    // source carries, so a copy that still shows it was not renumbered.
    static goxKOVAPageItemDataHolder sectionData(int32_t section)
    {
        goxKOVAPageItemDataHolder data = productData(L"P100", {L"V-300"});
        // The source reference sets these frames apart from plain product frames. The section test
        // sorts the copies by whether this ID is empty.
        data.attribID.setSourceRef(goxAttribID::SourceRefID(L"DS"), L"");
        data.sectionID = section;
        return data;
    }
};

TEST_F(PickupVersions, LayerContainersComeFromTheMappingsOfEveryVersion)
{
    goxPlaceData data = request(L"P100", {L"V-100", L"V-200"});
    goxLayoutPlaceHandler handler(*source, *destination, data, false);
    EXPECT_FALSE(handler.isSingleUnmappedVersion());
    // The names are the union over both versions. "Prices" belongs to both of them and still
    // appears once.
    EXPECT_EQ(handler.getPickupLayers(),
              (std::set<std::wstring>{L"Background", L"Hintergrund", L"Prices", L"Produkte DE", L"Products EN"}));
    EXPECT_EQ(handler.getPickupLayerMap().at(L"Prices"), (std::set<std::wstring>{L"Prices"}));
    // The owner of a layer need not be one of the requested versions: V-110 was not asked for, yet
    // it owns "Prices", while V-100 owns "Background" itself.
    EXPECT_EQ(handler.getLayerOwners().at(L"Prices").versionID, L"V-110");
    EXPECT_TRUE(handler.getLayerOwners().at(L"Prices").layerMappings.empty());
    EXPECT_EQ(handler.getLayerOwners().at(L"Background").versionID, L"V-100");
    EXPECT_EQ(handler.getLayerVersions().at(L"Prices"), (std::set<std::wstring>{L"V-100", L"V-200"}));
    EXPECT_EQ(handler.getLayerVersions().at(L"Products EN"), (std::set<std::wstring>{L"V-100"}));

    // V-300 maps no layers, so all the containers stay empty. The tests below use it wherever the
    // request's own versions must decide instead of a layer owner.
    goxPlaceData unmapped = request(L"P100", {L"V-300"});
    goxLayoutPlaceHandler single(*source, *destination, unmapped, false);
    EXPECT_TRUE(single.isSingleUnmappedVersion());
    EXPECT_TRUE(single.getPickupLayers().empty());
    EXPECT_TRUE(single.getPickupLayerMap().empty());
}

TEST_F(PickupVersions, AFrameMadeForOtherVersionsIsAVersionChange)
{
    goxPlaceData data = request(L"P100", {L"V-300"});
    goxLayoutPlaceHandler single(*source, *destination, data, false);
    // The request holds just V-300. A frame counts as unchanged when its set is exactly that one,
    // so a surplus version, a missing one and a swapped one each make a change.
    const std::vector<std::pair<goxKOVAPageItemDataHolder, bool>> cases = {
        {applied({L"V-300"}), false},
        {applied({L"V-300", L"V-100"}), true},  // one more
        {applied({}), true},                    // one less
        {applied({L"V-100"}), true},            // replaced
    };
    for (const auto& [frame, change] : cases)
        EXPECT_EQ(single.isVersionChange(frame), change) << frame.toString();

    // The count compared is the request's, also against a layer's versions.
    goxPlaceData two = request(L"P100", {L"V-100", L"V-200"});
    goxLayoutPlaceHandler mapped(*source, *destination, two, false);
    // The frame and the layer agree on V-100, but the request has two versions and the frame has
    // one, which is enough to make this a change.
    EXPECT_TRUE(mapped.isVersionChange(applied({L"V-100"}), {L"V-100"}));
    EXPECT_FALSE(mapped.isVersionChange(applied({L"V-100", L"V-200"}), {L"V-100", L"V-200"}));
}

TEST_F(PickupVersions, TheFirstChangedFrameRelinksEveryCopy)
{
    // Mapped versions: the copies on "Prices" go to its owner, the prices version.
    const UID matching = sourceFrame({100, 100, 200, 200}, u"Prices");
    // This frame matches the request and would not start a version change by itself. The V-200
    // frame below does, and the copy of this one must then be relinked as well.
    goxKOVAPageItemDataHolder same = applied({L"V-100"});
    same.masterVersionObjectID = L"V-100";
    setData(matching, same);
    const UID changed = sourceFrame({150, 150, 250, 250}, u"Prices");
    goxKOVAPageItemDataHolder other = applied({L"V-200"});
    other.masterVersionObjectID = L"V-200";
    setData(changed, other);

    goxPlaceData data = request(L"P100", {L"V-100"}, pageRect(target, 0).left + 50, pageRect(target, 0).top + 50);
    goxLayoutPlaceHandler handler(*source, *destination, data, false);
    EXPECT_TRUE(handler.place());
    EXPECT_TRUE(handler.isVersionChangeActive());
    const std::vector<UID> copies = destinationFrames();
    // Checked before the loop, which would otherwise pass without looking at anything if no copy
    // had been made.
    ASSERT_EQ(copies.size(), 2u);
    for (UID copy : copies) {
        // This holder hides the request of the same name for the length of the loop body.
        const goxKOVAPageItemDataHolder data = dataOf(target, copy);
        EXPECT_EQ(data.masterVersionObjectID, L"V-110") << "copy " << copy;
        // Marking gave them the layer's versions; the relink moves those onto the owner too.
        EXPECT_EQ(data.appliedVersions, (goxKOVAPageItemDataHolder::VersionSet{L"V-110"})) << "copy " << copy;
    }

    // Frames made for the versions being mounted leave the copies as marking made them.
    {
        freshSource();
        setData(sourceFrame({100, 100, 200, 200}, u"Prices"), applied({L"V-100"}));
        // The destination wraps the root of one particular document, so it has to be rebuilt
        // together with the target. Otherwise the pickup would still go into the document that
        // holds the two copies from above.
        target = newDocument();
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        goxPlaceData unchanged = request(L"P100", {L"V-100"}, pageRect(target, 0).left + 50, pageRect(target, 0).top + 50);
        goxLayoutPlaceHandler plain(*source, *destination, unchanged, false);
        EXPECT_TRUE(plain.place());
        EXPECT_FALSE(plain.isVersionChangeActive());
        ASSERT_EQ(destinationFrames().size(), 1u);
        // The layer is again "Prices", owned by V-110, yet the copy stays on V-100 because no
        // frame started a version change.
        EXPECT_EQ(dataOf(target, destinationFrames()[0]).appliedVersions,
                  (goxKOVAPageItemDataHolder::VersionSet{L"V-100"}));
    }

    // Relinking acts only during a version change; a copy on a layer outside the containers
    // is reported and keeps its versions.
    goxPlaceData again = request(L"P100", {L"V-100"});
    // This handler never places anything. Its two steps are called by hand so that the state
    // before and after the version change can be told apart.
    goxLayoutPlaceHandler quiet(*source, *destination, again, false);
    const UID loose = sourceFrame({300, 300, 350, 350}, u"Layer 1");
    setData(loose, other);
    const UID changedHere = sourceFrame({150, 150, 250, 250}, u"Prices");
    setData(changedHere, other);
    // The item wraps the source frame itself, not a copy, so a relink that went through would show
    // up in the data read from db.
    const std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, loose));
    quiet.relinkVersion(item.get());
    // The whole holder is compared, so a change to a field other than the versions would be
    // noticed too.
    EXPECT_EQ(dataOf(db, loose), other);
    // The frame carries V-200 against a request for V-100, which switches the version change on.
    // The next relink therefore gets as far as looking up the layer.
    quiet.manageVersionChangeState(inKOVALogicUtils::createPageItem(UIDRef(db, changedHere)));
    ASSERT_TRUE(quiet.isVersionChangeActive());
    // Created after the first relink, so the count below belongs to the second call.
    kovatest::CachedLog log;
    quiet.relinkVersion(item.get());
    EXPECT_EQ(log.count("Item layer not found Layer 1"), 1u);
    EXPECT_EQ(dataOf(db, loose), other);
}

TEST_F(PickupVersions, ASingleUnmappedVersionRelinksOntoTheRequestsVersions)
{
    // No layer is named, because none matters: with V-300 there are no layer containers in which
    // an owner could be looked up.
    const UID frame = sourceFrame({100, 100, 200, 200});
    goxKOVAPageItemDataHolder old = applied({L"V-100"});
    old.masterVersionObjectID = L"V-100";
    setData(frame, old);

    goxPlaceData data = request(L"P100", {L"V-300"});
    goxLayoutPlaceHandler handler(*source, *destination, data, false);
    const std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frame));
    handler.manageVersionChangeState(item);
    ASSERT_TRUE(handler.isVersionChangeActive());
    handler.relinkVersion(item.get());
    // Read back from the document and not from the item, so the relink must have stored its
    // result.
    const goxKOVAPageItemDataHolder relinked = dataOf(db, frame);
    EXPECT_EQ(relinked.appliedVersions, (goxKOVAPageItemDataHolder::VersionSet{L"V-300"}));
    EXPECT_EQ(relinked.masterVersionObjectID, L"V-300");
    // The master version's context is set along with its ID. A new ID with an old context would
    // leave the two out of step.
    EXPECT_EQ(relinked.masterVersionContextID, goxContextID(L"3"));
}

TEST_F(PickupVersions, CopiedTemplateSectionsGetOneNewSectionIDEach)
{
    const UID first = sourceFrame({100, 100, 200, 200});
    const UID second = sourceFrame({210, 100, 300, 200});
    const UID inner = sourceFrame({100, 210, 150, 260});
    const UID innerToo = sourceFrame({160, 210, 200, 260});
    const UID sectionGroup = group(*db, {inner, innerToo});
    // Four holders get section data: two loose frames, one group member and the group itself. The
    // other group member and one more loose frame get plain data with section 3, so one group
    // mixes both kinds.
    for (UID frame : {first, second, inner, sectionGroup})
        setData(frame, sectionData(7));
    goxKOVAPageItemDataHolder plain = productData(L"P100", {L"V-300"});
    plain.sectionID = 3;
    setData(innerToo, plain);
    const UID loose = sourceFrame({220, 220, 280, 260});
    setData(loose, plain);

    goxKOVADocDataHolder docData = destination->getHelper()->getKOVADocData();
    // The document holds the last number used. Starting at 10, the first pickup must take 11 and
    // the second 12, whatever number the source frames carry.
    docData.sectionID = 10;
    destination->getHelper()->setKOVADocData(docData);

    for (int32_t expected : {11, 12}) {
        const std::vector<UID> earlier = destinationFrames();
        // Copies of the first round are still in the destination during the second. They keep 11
        // and would fail against 12, so they are left out.
        const std::set<UID> before(earlier.begin(), earlier.end());
        goxPlaceData data = request(L"P100", {L"V-300"}, pageRect(target, 0).left + 50, pageRect(target, 0).top + 50);
        goxLayoutPlaceHandler handler(*source, *destination, data, false);
        EXPECT_TRUE(handler.place());
        EXPECT_EQ(destination->getHelper()->getKOVADocData().sectionID, expected) << "one number per pickup";
        int sections = 0, kept = 0;
        for (UID copy : destinationFrames()) {
            if (before.count(copy))
                continue;
            std::vector<UID> frames = {copy};
            const std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(target, copy));
            // The list of destination frames gives a group as one entry, so its children are added
            // here. One level is enough, since this source has no nested groups.
            if (item->isGroupItem())
                for (int32_t i = 0; i < target->query<Hierarchy>(copy)->GetChildCount(); ++i)
                    frames.push_back(target->query<Hierarchy>(copy)->children[static_cast<size_t>(i)]);
            for (UID frame : frames) {
                const goxKOVAPageItemDataHolder data = dataOf(target, frame);
                if (data.attribID.getSourceRef().getID().empty()) {
                    EXPECT_EQ(data.sectionID, 3) << "frame " << frame;
                    ++kept;
                } else {
                    EXPECT_EQ(data.sectionID, expected) << "frame " << frame;
                    ++sections;
                }
            }
        }
        // The four are both loose section frames, the group and its one section member. The two
        // kept ones are the plain group member and the plain loose frame.
        EXPECT_EQ(sections, 4);
        EXPECT_EQ(kept, 2);
    }
}

TEST_F(PickupVersions, MembersOfNestedSectionGroupsAreRenumberedOnce)
{
    // The walk of a group visits nested members too, and each nested group walks its own again:
    // a member must still draw no second number.
    const UID a = sourceFrame({100, 100, 150, 150});
    const UID b = sourceFrame({160, 100, 200, 150});
    const UID inner = group(*db, {a, b});
    const UID c = sourceFrame({100, 160, 200, 200});
    // The outer group holds the inner group and c, and the inner one holds a and b, so a and b can
    // be reached through both groups.
    const UID outer = group(*db, {inner, c});
    for (UID frame : {a, b, inner, c, outer})
        setData(frame, sectionData(7));
    goxKOVADocDataHolder docData = destination->getHelper()->getKOVADocData();
    docData.sectionID = 20;
    destination->getHelper()->setKOVADocData(docData);

    goxPlaceData data = request(L"P100", {L"V-300"}, pageRect(target, 0).left + 50, pageRect(target, 0).top + 50);
    goxLayoutPlaceHandler handler(*source, *destination, data, false);
    EXPECT_TRUE(handler.place());
    // One step from 20. A member that drew a second number would push this to 22 or beyond.
    EXPECT_EQ(destination->getHelper()->getKOVADocData().sectionID, 21);
    const std::vector<UID> copies = destinationFrames();
    ASSERT_EQ(copies.size(), 1u);
    // The list grows while it is walked, so the loop uses an index and reads the size again on
    // each turn. Iterators would become invalid when push_back reallocates.
    std::vector<UID> all = {copies[0]};
    for (size_t i = 0; i < all.size(); ++i)
        if (const Hierarchy* h = target->query<Hierarchy>(all[i]))
            for (UID child : h->children)
                if (inKOVALogicUtils::createPageItem(UIDRef(target, child)))
                    all.push_back(child);
    // The outer group, the inner group, c, a and b. The count makes sure that the walk reached the
    // nested members before their numbers are compared.
    EXPECT_EQ(all.size(), 5u);
    for (UID frame : all)
        EXPECT_EQ(dataOf(target, frame).sectionID, 21) << "frame " << frame;
}

}  // namespace goxLayoutPlaceHandlerVersionsTest
