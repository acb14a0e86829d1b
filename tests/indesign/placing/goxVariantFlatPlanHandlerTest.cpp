// The variant flat plan handler over the stand-in host and the sample server: base variants and
// display names, the variant's document with its layers and price templates, the place adaptor's
// lifetime, and the plain and pickup version mappings.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAUtils.h"
#include "goxModularPlaceHandler.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxVariantFlatPlanHandler.h"
#include "inKOVACachedDocHelper.h"
#include "support/CachedLog.h"

namespace goxVariantFlatPlanHandlerTest {

using namespace host;
using pickupdocs::PickupTest;

const std::wstring kRetail = L"Retail (Default - English)";
const std::wstring kOutlet = L"Outlet (English)";

goxPagePlan::Variant variant(const std::wstring& id, const std::wstring& name, const std::wstring& context,
                             bool isDefault, std::vector<goxPagePlan::Variant> prices = {},
                             std::vector<std::wstring> mountLayers = {})
{
    goxPagePlan::Variant v;
    v.versionObjectID = id;
    v.name = name;
    v.context = goxContextID(context);
    v.isDefault = isDefault;
    v.priceVariants = std::move(prices);
    v.mountLayers = std::move(mountLayers);
    return v;
}

goxObjectDetail planWith(std::vector<goxPagePlan::Variant> variants)
{
    goxObjectDetail plan;
    plan.object = goxKOVAObjectRef(L"PP30", L"Planned Page");
    plan.pagePlan.variants = std::move(variants);
    return plan;
}

// What a made document shows: per layer the version mounted on it, and per frame its layer and
// master version, in document order.
struct LaidOut {
    goxLayerMap layers;
    std::vector<std::pair<std::wstring, std::wstring>> frames;  // layer, version
    std::set<std::wstring> layersWithFrames() const
    {
        std::set<std::wstring> out;
        for (const auto& frame : frames)
            out.insert(frame.first);
        return out;
    }
};

LaidOut layOut(const goxDocumentHelper& helper)
{
    LaidOut out;
    goxDocument document(helper.clone().release());
    out.layers = document.getMountedLayerVersionData();
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document), [&](std::unique_ptr<goxPageItem>& item) {
        out.frames.emplace_back(item->getLayerName(), item->getKOVAPageItemData().masterVersionObjectID);
    });
    return out;
}

class VariantPlan : public PickupTest {
protected:
    void SetUp() override
    {
        PickupTest::SetUp();
        fCachedBefore = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
        session.setServerEdition(true);
        const std::string documents = goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder());
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        // Every test reads the versions from the server afresh.
        goxDBInterface::it()->notify();
    }
    void TearDown() override
    {
        session.setServerEdition(false);
        goxCachedDocHelper::Factory::install(fCachedBefore);
        PickupTest::TearDown();
    }
    // The served detail of a planned page.
    static goxObjectDetail served(const std::wstring& id)
    {
        goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(id, L"Planned Page"),
                                       goxContextID(L"1"), L"", L"");
        goxObjectDetail detail = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
        detail.context = goxContextID(L"1");
        detail.workspace = goxWorkspaceID(L"Main");
        return detail;
    }
    goxCachedDocHelper::Factory::Implementation* fCachedBefore = nullptr;
};

TEST_F(VariantPlan, TheOutletDocumentLaysEverythingOnTheOutletsLayers)
{
    const goxObjectDetail plan = served(L"PP30");
    ASSERT_EQ(plan.pagePlan.variants.size(), 3u);
    const kovatest::CachedLog log;
    std::unique_ptr<goxDocumentHelper> made;
    {
        goxVariantFlatPlanHandler handler(plan, L"V-401");
        made = handler.createDoc();
    }
    ASSERT_NE(made, nullptr) << alertsText();
    const LaidOut doc = layOut(*made);

    // Every template layer became a layer of the variant, owned by its version; the price
    // variants' layers were made for the price template's frames.
    EXPECT_EQ(made->getLayers(false),
              (std::set<std::wstring>{kOutlet + L" - Background", kOutlet + L" - Prices", kOutlet + L" - Products",
                                      L"Outlet list prices", L"Outlet prices (English) - Prices"}));
    for (const auto& [layer, owner] : std::map<std::wstring, std::wstring>{{kOutlet + L" - Products", L"V-401"},
                                                                            {kOutlet + L" - Prices", L"V-401"},
                                                                            {L"Outlet prices (English) - Prices", L"V-411"},
                                                                            {L"Outlet list prices", L"V-412"}}) {
        ASSERT_TRUE(doc.layers.count(layer)) << goxKOVAStringUtils::toUTF8(layer);
        EXPECT_EQ(doc.layers.at(layer).versionObjectID, owner) << goxKOVAStringUtils::toUTF8(layer);
    }
    // Frames: the heading, the names of m1 and m2 (m3 is Retail's only; each price location gave
    // way), the two slugs, one slug copy on the empty price layer (the second mount found it in
    // use) and one price frame per mount and price version.
    const std::vector<std::pair<std::wstring, std::wstring>> expected = {
        {kOutlet + L" - Background", L"V-401"},    {kOutlet + L" - Products", L"V-401"},
        {kOutlet + L" - Products", L"V-401"},      {kOutlet + L" - Prices", L"V-401"},
        {kOutlet + L" - Prices", L"V-401"},        {L"Outlet prices (English) - Prices", L"V-411"},
        {L"Outlet prices (English) - Prices", L"V-411"}, {L"Outlet prices (English) - Prices", L"V-411"},
        {L"Outlet list prices", L"V-412"},         {L"Outlet list prices", L"V-412"}};
    std::vector<std::pair<std::wstring, std::wstring>> frames = doc.frames;
    std::sort(frames.begin(), frames.end());
    std::vector<std::pair<std::wstring, std::wstring>> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(frames, sortedExpected);
    // The list price version maps its layers itself: its mapping is used, and logged once per mount.
    EXPECT_EQ(log.count("Price variant V-412 has layer mapping"), 2u);
    EXPECT_EQ(log.count("Variant mount layer mapping overridden"), 0u);
}

TEST_F(VariantPlan, AVersionThatMapsItsLayersKeepsItsOwnMapping)
{
    const goxObjectDetail plan = served(L"PP30");
    const kovatest::CachedLog log;
    std::unique_ptr<goxDocumentHelper> made;
    {
        goxVariantFlatPlanHandler handler(plan, L"V-402");
        made = handler.createDoc();
    }
    ASSERT_NE(made, nullptr) << alertsText();
    EXPECT_EQ(made->getLayers(false),
              (std::set<std::wstring>{L"Hintergrund Handel", L"Preise Handel", L"Produkte Handel"}));
    EXPECT_GE(log.count("Variant mount layer mapping overridden"), 1u);
}

}  // namespace goxVariantFlatPlanHandlerTest
