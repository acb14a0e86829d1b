// The variant flat plan handler over the stand-in host and the sample server: base variants and
// display names, the variant's document with its layers and price templates, the place adaptor's
// lifetime, and the plain and pickup version mappings.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "PickupDocs.h"
#include "goxVersionInterface.h"
#include "support/LogicEventDoubles.h"
#include <nlohmann/json.hpp>
#include <algorithm>
#include "host/DocumentFile.h"
#include "goxCachedDoc.h"
#include "goxCachedDocHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAUtils.h"
#include "goxModularPlaceHandler.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxVariantFlatPlanHandler.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVALogicStrings.h"
#include "inKOVALogicUtils.h"
#include "goxPageItemTextHelper.h"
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
    std::map<std::wstring, std::multiset<std::wstring>> texts;   // the text frames' texts by layer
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
        if (goxPageItemTextHelper* text = item->getPageItemTextHelper()) {
            std::wstring shown;
            for (wchar_t c : text->getText(0, 200, false))
                if (c != L'\uFEFF' && c != L'\r')
                    shown += c;
            out.texts[item->getLayerName()].insert(shown);
        }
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
        inKOVALogicStrings::registerWith(session);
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
        return id == L"PP30" ? withoutHandelSiblings(detail) : detail;
    }
    // The market plan as these cases know it: the two variants below Handel (V-403, V-404), their
    // versions and the cells only they mount left out.
    static goxObjectDetail withoutHandelSiblings(goxObjectDetail detail)
    {
        const auto sibling = [](const std::wstring& id) { return id == L"V-403" || id == L"V-404"; };
        goxPagePlan& plan = detail.pagePlan;
        plan.variants.erase(std::remove_if(plan.variants.begin(), plan.variants.end(),
                                           [&](const goxPagePlan::Variant& v) { return sibling(v.versionObjectID); }),
                            plan.variants.end());
        plan.versionObjectIDs.erase(std::remove_if(plan.versionObjectIDs.begin(), plan.versionObjectIDs.end(), sibling),
                                    plan.versionObjectIDs.end());
        plan.cells.erase(std::remove_if(plan.cells.begin(), plan.cells.end(),
                                        [&](const goxPagePlan::CellArea& cell) {
                                            for (const goxPagePlan::MountObject& mount : cell.mounts)
                                                for (const std::wstring& id : mount.filterVersionObjectIDs)
                                                    if (!sibling(id))
                                                        return false;
                                            return !cell.mounts.empty();
                                        }),
                         plan.cells.end());
        return detail;
    }
    // The document of the plan's variant "Retail" (V-400); null when it could not be made.
    static std::unique_ptr<goxDocument> retailDocument(const goxObjectDetail& plan)
    {
        goxVariantFlatPlanHandler handler(plan, L"V-400");
        std::unique_ptr<goxDocumentHelper> made = handler.createDoc();
        return made ? std::make_unique<goxDocument>(made.release()) : nullptr;
    }
    // Raises the beforeMount of a mount of the outlet (V-401) that names the price template D2.
    static void beforePricedMount(goxDocument& document)
    {
        goxPlaceData priced;
        priced.addVersionObjectID(L"V-401");
        priced.priceTemplate = goxKOVAObjectRef(L"D2", L"GOXDocument");
        goxKOVALogicEvent::it().beforeMount(priced, document);
    }
    // A price location frame (frame type 12) on the outlet's products layer of the source.
    UID priceLocationFrame(const PMRect& bounds)
    {
        goxKOVAPageItemDataHolder data;
        data.frameType = goxKOVAPageItemDataHolder::PRICE_LOCATION;
        const UID frame = sourceFrame(bounds, u"Outlet (English) - Products");
        setData(frame, data);
        return frame;
    }
    // A text frame on the layer of the source whose text carries the variant-info tag: a slug.
    UID taggedSlug(const std::u16string& layer, const PMRect& bounds)
    {
        ensureLayer(db, layer);
        const UID slug = textFrame(bounds, 1, spreadLayer(*db, 0, layer));
        insert(storyOf(slug), 0, u"<KOVAREF A=\"varlo.pseudoVariantInfo\"/>");
        return slug;
    }
    // The outlet's handler (V-401) of the served plan, with the price template D2 its priced mount
    // opened, and a modular handler that copies D2 onto the document at (200, 100).
    struct PricedOutlet {
        PricedOutlet(const goxObjectDetail& served, goxDocument& document)
            : plan(served), handler(plan, L"V-401"), placing(pricedMountAt(document, goxLocation(200, 100))),
              modular(handler.getPriceTemplateDoc(), &document, placing)
        {
        }
        static goxPlaceData pricedMountAt(goxDocument& document, const goxLocation& location)
        {
            beforePricedMount(document);
            goxPlaceData placeData;
            placeData.destLocation = location;
            return placeData;
        }
        goxObjectDetail plan;
        goxVariantFlatPlanHandler handler;
        goxPlaceData placing;
        goxModularPlaceHandler modular;
    };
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
    // The slugs show the variant's info, their copy and the price frames the price variant's, with
    // the price each product has in that price variant.
    EXPECT_EQ(doc.texts.at(kOutlet + L" - Products"),
              (std::multiset<std::wstring>{L"M200 Camera", L"X100 Camera, outlet offer"}));
    EXPECT_EQ(doc.texts.at(kOutlet + L" - Prices"), (std::multiset<std::wstring>{L"Outlet offer", L"Outlet offer"}));
    EXPECT_EQ(doc.texts.at(L"Outlet prices (English) - Prices"),
              (std::multiset<std::wstring>{L"Outlet price", L"Outlet price: M200 Camera 649.00",
                                           L"Outlet price: X100 Camera 389.00"}));
    EXPECT_EQ(doc.texts.at(L"Outlet list prices"),
              (std::multiset<std::wstring>{L"List price: M200 Camera 699.00", L"List price: X100 Camera 459.00"}));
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

TEST_F(VariantPlan, TheBaseIsTheLastDefaultVariantOfTheMountContext)
{
    const goxPagePlan::Variant retail = variant(L"V-400", L"Retail", L"1", true);
    const goxPagePlan::Variant outlet = variant(L"V-401", L"Outlet", L"1", false);
    const goxPagePlan::Variant handel = variant(L"V-402", L"Handel", L"2", true);
    const goxPagePlan::Variant second = variant(L"V-403", L"Retail 2", L"1", true);
    struct Case {
        const char* what;
        std::vector<goxPagePlan::Variant> variants;
        std::wstring mount, base;
    } cases[] = {
        {"a non-default variant mounts on its context's default", {retail, outlet, handel}, L"V-401", L"V-400"},
        {"a default variant is its own base", {retail, outlet, handel}, L"V-402", L"V-402"},
        {"of two defaults the later is the base", {second, outlet, retail}, L"V-401", L"V-400"},
        {"an unknown mount variant has the defaults without context", {retail, variant(L"V-9", L"Plain", L"", true)},
         L"V-999", L"V-9"},
        {"a context without default has no base", {outlet, handel}, L"V-401", L""},
    };
    for (const Case& c : cases) {
        const goxObjectDetail plan = planWith(c.variants);
        goxVariantFlatPlanHandler handler(plan, c.mount);
        EXPECT_EQ(handler.getBaseVariantID(), c.base) << c.what;
    }
    // A later variant with the same ID replaces the earlier one.
    goxPagePlan::Variant renamed = outlet;
    renamed.name = L"Outlet, renamed";
    const goxObjectDetail plan = planWith({outlet, renamed});
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    EXPECT_EQ(handler.getPlanVariants().size(), 1u);
    EXPECT_EQ(handler.getMountVariantName(), L"Outlet, renamed (English)");
}

TEST_F(VariantPlan, DisplayNamesShowTheDefaultTextAndTheContext)
{
    struct Case {
        goxPagePlan::Variant variant;
        std::wstring name;
    } cases[] = {
        {variant(L"V", L"Outlet", L"", false), L"Outlet"},
        {variant(L"V", L"Outlet", L"1", false), L"Outlet (English)"},
        {variant(L"V", L"Retail", L"", true), L"Retail (Default)"},
        {variant(L"V", L"Retail", L"2", true), L"Retail (Default - Deutsch)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(getVariantName(c.variant), c.name) << goxKOVAStringUtils::toUTF8(c.name);

    const goxObjectDetail plan = planWith({variant(L"V-400", L"Retail", L"1", true), variant(L"V-401", L"Outlet", L"1", false)});
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    EXPECT_EQ(handler.getMountVariantName(), kOutlet);
    EXPECT_EQ(handler.getBaseVariantName(), kRetail);
    goxVariantFlatPlanHandler unknown(plan, L"V-999");
    EXPECT_EQ(unknown.getMountVariantName(), L"");
    EXPECT_TRUE(unknown.getMountLayers().empty());
}

TEST_F(VariantPlan, WhileItLivesTheHandlerMapsEveryPlacementOntoTheVariantsLayers)
{
    const goxObjectDetail plan =
        planWith({variant(L"V-400", L"Retail", L"1", true), variant(L"V-401", L"Outlet", L"1", false)});
    EXPECT_EQ(goxPlaceHandler::fPlaceAdaptor, nullptr);
    {
        goxVariantFlatPlanHandler handler(plan, L"V-401");
        EXPECT_EQ(goxPlaceHandler::fPlaceAdaptor, &handler);
        // Before the mount's version is known, copied template frames are left as they are.
        const UID furniture = sourceFrame({10, 10, 50, 50}, u"Products");
        std::vector<goxPageItem*> items = {inKOVALogicUtils::createPageItem(UIDRef(db, furniture)).release()};
        handler.pubTemplateItemsCopied(*source, items);
        EXPECT_EQ(items.front()->getPlaceDataHolder().planID, L"");

        // A placement asking for any version gets the mount variant's mapping of the layers of
        // the document it places from, made once.
        ensureLayer(db, u"Products");
        ensureLayer(db, u"Prices");
        const int before = calls("getMapping");
        const goxVersionDetailList first = goxPlaceHandler::getVersionMapping({L"V-401"}, *source);
        ASSERT_EQ(first.size(), 1u);
        EXPECT_EQ(first.front().versionID, L"V-401");
        std::map<std::wstring, std::wstring> layers;
        for (const auto& [templateLayer, mapping] : first.front()) {
            layers[templateLayer] = mapping.documentLayer;
            EXPECT_EQ(mapping.ownerVersionID, L"V-401");
        }
        EXPECT_EQ(layers, (std::map<std::wstring, std::wstring>{{L"Layer 1", kOutlet + L" - Layer 1"},
                                                                 {L"Prices", kOutlet + L" - Prices"},
                                                                 {L"Products", kOutlet + L" - Products"}}));
        const goxVersionDetailList again = goxPlaceHandler::getVersionMapping({L"V-400"}, *destination);
        EXPECT_EQ(again.front().toString(), first.front().toString()) << "the first result, whatever is asked";
        EXPECT_EQ(calls("getMapping"), before + 1);
        // Then they become the plan's, in the mount version.
        handler.pubTemplateItemsCopied(*source, items);
        EXPECT_EQ(items.front()->getPlaceDataHolder().planID, L"PP30");
        EXPECT_EQ(dataOf(db, furniture).masterVersionObjectID, L"V-401");
        delete items.front();
        {
            // A second handler takes the registration over; its end leaves none.
            goxVariantFlatPlanHandler inner(plan, L"V-400");
            EXPECT_EQ(goxPlaceHandler::fPlaceAdaptor, &inner);
        }
        EXPECT_EQ(goxPlaceHandler::fPlaceAdaptor, nullptr);
    }
    EXPECT_EQ(goxPlaceHandler::fPlaceAdaptor, nullptr);

    // With mount layers only those are mapped.
    const goxObjectDetail layered = planWith({variant(L"V-401", L"Outlet", L"1", false, {}, {L"Prices"})});
    goxVariantFlatPlanHandler handler(layered, L"V-401");
    goxPlaceData data;
    data.addVersionObjectID(L"V-401");
    const goxVersionDetailList mapped = handler.getVersionMapping(data, *source);
    ASSERT_EQ(mapped.size(), 1u);
    ASSERT_EQ(mapped.front().layerMappings.size(), 1u);
    EXPECT_EQ(mapped.front().layerMappings.at(L"Prices").documentLayer, kOutlet + L" - Prices");
}

TEST_F(VariantPlan, AVersionServiceFailureMapsNothingAndIsAskedAgain)
{
    const goxObjectDetail plan = planWith({variant(L"V-401", L"Outlet", L"1", false)});
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    goxPlaceData data;
    data.addVersionObjectID(L"V-401");
    ASSERT_TRUE(sServer->injectFault("getMapping", "kind=fault&string=down&times=1"));
    const kovatest::CachedLog log;
    EXPECT_TRUE(handler.getVersionMapping(data, *source).empty());
    EXPECT_EQ(log.count("could not be fetched"), 1u);
    EXPECT_EQ(log.count("Variant mount layer mapping overridden"), 0u) << "not taken for the service's own mapping";
    const goxVersionDetailList next = handler.getVersionMapping(data, *source);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_FALSE(next.front().empty());
}

TEST_F(VariantPlan, MountEventsOpenAndDropThePriceTemplateAndRestartPickups)
{
    const goxObjectDetail plan = served(L"PP30");
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    goxPlaceData priced;
    priced.addVersionObjectID(L"V-401");
    priced.priceTemplate = goxKOVAObjectRef(L"D2", L"GOXDocument");
    hub.beforeMount(priced, *destination);
    ASSERT_NE(handler.getPriceTemplateDoc(), nullptr);
    ASSERT_NE(handler.getPriceTemplateDoc()->getHelper(), nullptr);
    EXPECT_EQ(handler.getPriceTemplateDoc()->getHelper()->getLayers(false), std::set<std::wstring>{L"Prices"});
    // A price template without version is read without context.
    goxPlaceData noVersion;
    noVersion.priceTemplate = priced.priceTemplate;
    hub.beforeMount(noVersion, *destination);
    EXPECT_NE(handler.getPriceTemplateDoc(), nullptr);
    // The next mount without price template drops it.
    goxPlaceData plain;
    hub.beforeMount(plain, *destination);
    EXPECT_EQ(handler.getPriceTemplateDoc(), nullptr);

    // A plan mount starting empties the pickup mapping.
    goxObjectDetail pickup = plan;
    pickup.pagePlan.pickupPage = goxKOVAObjectRef(L"AP2", L"Actual Page");
    goxVariantFlatPlanHandler picking(pickup, L"V-401");
    picking.getVersionMapping(priced, *destination);
    EXPECT_FALSE(picking.getPickupVersionDetailList().empty());
    hub.beforeMountPlan(*destination, pickup);
    EXPECT_TRUE(picking.getPickupVersionDetailList().empty());
}

// The mappings of a detail as template layer to document layer.
std::map<std::wstring, std::wstring> mappingsOf(const goxVersionDetail& detail)
{
    std::map<std::wstring, std::wstring> out;
    for (const auto& [templateLayer, mapping] : detail)
        out[templateLayer] = mapping.documentLayer;
    return out;
}

TEST_F(VariantPlan, APagePickupKeepsTheLayersOfTheVersionOnThePage)
{
    const goxObjectDetail plan = served(L"PP30");
    std::unique_ptr<goxDocument> retail = retailDocument(plan);
    ASSERT_NE(retail, nullptr) << alertsText();
    goxDocument& page = *retail;
    const std::wstring retailPrices = kRetail + L" - Prices";
    const std::wstring priceLayer = L"Retail prices (English) - Prices";
    // The served pickup plan has the market plan's variants and picks page 2 of LayoutPickup.indd up.
    const goxObjectDetail pickup = served(L"PP31");
    ASSERT_EQ(pickup.pagePlan.pickupPage, goxKOVAObjectRef(L"AP2", L"Actual Page"));
    ASSERT_EQ(pickup.pagePlan.variants, plan.pagePlan.variants);

    struct Case {
        const char* what;
        std::wstring mount;
    } cases[] = {
        {"the page holds the mounted version itself", L"V-400"},
        {"the page holds the base of the mounted version", L"V-401"},
    };
    for (const Case& c : cases) {
        goxVariantFlatPlanHandler handler(pickup, c.mount);
        goxPlaceData data;
        data.addVersionObjectID(c.mount);
        const goxVersionDetailList list = handler.getVersionMapping(data, page);
        // The first layer of the version keeps its name under the mounted version; the layer of
        // the base's price variant gets a detail of its own.
        ASSERT_EQ(list.size(), 2u) << c.what;
        EXPECT_EQ(list[0].versionID, c.mount) << c.what;
        EXPECT_EQ(mappingsOf(list[0]), (std::map<std::wstring, std::wstring>{{retailPrices, retailPrices}})) << c.what;
        EXPECT_EQ(list[1].versionID, L"V-410") << c.what;
        EXPECT_EQ(mappingsOf(list[1]), (std::map<std::wstring, std::wstring>{{priceLayer, priceLayer}})) << c.what;
        // Layout placement asks which frames belong to the pickup and takes the layer tables.
        std::set<std::wstring> templateLayers;
        std::map<std::wstring, std::set<std::wstring>> toDocument, versionIDs;
        std::map<std::wstring, goxVersionDetail> owners;
        handler.storeLayoutPickupMappingInfo(templateLayers, toDocument, owners, versionIDs);
        EXPECT_EQ(templateLayers, (std::set<std::wstring>{priceLayer, retailPrices})) << c.what;
        EXPECT_EQ(toDocument[priceLayer], std::set<std::wstring>{priceLayer}) << c.what;
        EXPECT_EQ(owners[priceLayer].versionID, L"V-410") << c.what;
        EXPECT_EQ(versionIDs[retailPrices], std::set<std::wstring>{c.mount}) << c.what;
    }
}

TEST_F(VariantPlan, ALayoutPickupTakesOverTheLayersOfTheFirstFrameOfTheSameObject)
{
    const goxObjectDetail plan = served(L"PP30");
    std::unique_ptr<goxDocument> retail = retailDocument(plan);
    ASSERT_NE(retail, nullptr) << alertsText();
    goxDocument& laidOut = *retail;

    struct Case {
        const char* what;
        std::wstring object;
        std::map<std::wstring, std::wstring> mapped;
    } cases[] = {
        {"P100 lies on Retail's layers: each of them is taken over by the outlet", L"P100",
         {{kRetail + L" - Prices", kOutlet + L" - Prices"}, {kRetail + L" - Products", kOutlet + L" - Products"}}},
        {"an object that is not on the page maps nothing", L"P999", {}},
    };
    for (const Case& c : cases) {
        goxVariantFlatPlanHandler handler(plan, L"V-401");
        goxPlaceData data = request(c.object, {L"V-401"});
        const goxVersionDetailList list = handler.getVersionMapping(data, laidOut);
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list.front().versionID, L"V-401") << c.what;
        EXPECT_EQ(mappingsOf(list.front()), c.mapped) << c.what;
    }
}

TEST_F(VariantPlan, PickupsTakeLayersNamedAfterAVariantOverByName)
{
    goxObjectDetail plan = planWith({variant(L"V-400", L"Retail", L"1", true), variant(L"V-401", L"Outlet", L"", false)});
    plan.pagePlan.pickupPage = goxKOVAObjectRef(L"AP2", L"Actual Page");
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    const kovatest::CachedLog log;
    EXPECT_FALSE(handler.includeItemInLayoutPickup(nullptr));
    EXPECT_EQ(log.count("Invalid fPickupVersionDetailList size 0"), 1u);

    // A page without versions on its layers: every layer of the document is taken over.
    ensureLayer(db, u"Products");
    goxPlaceData data;
    data.addVersionObjectID(L"V-401");
    const goxVersionDetailList byLayers = handler.getVersionMapping(data, *source);
    ASSERT_EQ(byLayers.size(), 1u);
    EXPECT_EQ(mappingsOf(byLayers.front()), (std::map<std::wstring, std::wstring>{{L"Layer 1", L"Outlet - Layer 1"},
                                                                                   {L"Products", L"Outlet - Products"}}));

    // By name: the mount's own name or the base's, each layer keeping what follows the last " - ".
    goxLayerMap named;
    for (const wchar_t* layer : {L"Outlet notes", L"Retail (Default - English) - Cover - Left",
                                 L"Retail (Default - English) - Products", L"Other"})
        named[layer] = LayerVersionDetails();
    EXPECT_TRUE(handler.addPickupMappingFromVersionName(named, L"Outlet", L""));
    EXPECT_TRUE(handler.addPickupMappingFromVersionName(named, L"Outlet", kRetail));
    EXPECT_FALSE(handler.addPickupMappingFromVersionName(named, L"Outlet", L"Trade"));
    const goxVersionDetail& first = handler.getPickupVersionDetailList().front();
    EXPECT_EQ(mappingsOf(first), (std::map<std::wstring, std::wstring>{
                                     {L"Layer 1", L"Outlet - Layer 1"},
                                     {L"Outlet notes", L"Outlet - Outlet notes"},
                                     {L"Products", L"Outlet - Products"},
                                     {L"Retail (Default - English) - Cover - Left", L"Outlet - Left"},
                                     {L"Retail (Default - English) - Products", L"Outlet - Products"}}));
    std::unique_ptr<goxPageItem> onProducts = inKOVALogicUtils::createPageItem(UIDRef(db, sourceFrame({0, 0, 10, 10}, u"Products")));
    std::unique_ptr<goxPageItem> elsewhere = inKOVALogicUtils::createPageItem(UIDRef(db, sourceFrame({0, 0, 10, 10}, u"Other")));
    EXPECT_TRUE(handler.includeItemInLayoutPickup(onProducts));
    EXPECT_FALSE(handler.includeItemInLayoutPickup(elsewhere));
}

TEST_F(VariantPlan, WithDebugOnEveryPickupCallTracesTheMapping)
{
    goxObjectDetail plan = planWith({variant(L"V-401", L"Outlet", L"", false)});
    plan.pagePlan.pickupPage = goxKOVAObjectRef(L"AP2", L"Actual Page");
    const std::string trace = sHome->processFolder() + "logs/variant-trace.log";
    std::filesystem::remove(trace);
    // The log is switched on in a child process, so that the log of this one stays as it was.
    EXPECT_EXIT(
        {
            const std::string options = sHome->processFolder() + "inKOVALogOptions.xml";
            TempHome::write(options, "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + trace +
                                         "\" maxsize=\"1M\" /><goxLogRule category=\"goxVariantPlanHandler\" "
                                         "level=\"debug\" target=\"t\" /></goxLogOptions>");
            goxLog::it()->initialise();
            std::filesystem::remove(options);
            goxVariantFlatPlanHandler handler(plan, L"V-401");
            goxPlaceData data;
            data.addVersionObjectID(L"V-401");
            handler.getVersionMapping(data, *source);
            handler.getVersionMapping(data, *source);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string written = std::filesystem::exists(trace) ? TempHome::read(trace) : std::string();
    size_t lines = 0;
    for (size_t at = written.find("layout mapping is"); at != std::string::npos;
         at = written.find("layout mapping is", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << "once per call, computed or not:\n" << written;
    EXPECT_NE(written.find("goxVersionDetail(V-401, 1, Main);"), std::string::npos) << written;
}

TEST_F(VariantPlan, LayerNamesAndMappingsAreMadeFromDisplayNames)
{
    struct Case {
        std::wstring layer, base, variant, result;
    } names[] = {
        {L"Retail - Products", L"Retail", L"Outlet", L"Outlet - Products"},
        {L"Retail - Retail prices", L"Retail", L"Outlet", L"Outlet - Retail prices"},
        {L"Products", L"Retail", L"Outlet", L"Outlet - Products"},
        {L"Products", L"", L"Outlet", L"OutletProducts"},
    };
    const goxObjectDetail plan = planWith({variant(L"V-401", L"Outlet", L"", false)});
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    for (const Case& c : names)
        EXPECT_EQ(handler.getDestMountVariantLayerName(*source, c.layer, c.base, c.variant), c.result)
            << goxKOVAStringUtils::toUTF8(c.layer);

    goxVersionDetail detail;
    detail.versionID = L"V-411";
    detail.contextID = goxContextID(L"1");
    detail.layerMappings[L"Prices"] = {L"old", L"V-1", goxContextID(), goxWorkspaceID()};
    const goxVersionDetail::MappingMap whole = detail.addMappings({L"Prices", L"Notes"}, L"Price layer", true);
    EXPECT_EQ(mappingsOf(detail), (std::map<std::wstring, std::wstring>{{L"Notes", L"Price layer"},
                                                                         {L"Prices", L"Price layer"}}));
    EXPECT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole.at(L"Prices").ownerVersionID, L"V-411") << "a mapping held before is replaced";
    detail.addMappings({L"Prices"}, L"Outlet - ", false);
    EXPECT_EQ(detail.layerMappings.at(L"Prices").documentLayer, L"Outlet - Prices");
}

TEST_F(VariantPlan, OnlyTheFirstPriceLocationGivesWayToThePriceTemplate)
{
    // The page as the module template left it for Outlet: two price locations on its products
    // layer and a slug with the variant-info tag on its prices layer. The price variants' layers
    // do not exist yet.
    const std::u16string prices = u"Outlet (English) - Prices";
    const std::wstring outletPrices = L"Outlet prices (English) - Prices";
    const UID first = priceLocationFrame({200, 100, 300, 130});
    const UID second = priceLocationFrame({200, 200, 300, 230});
    taggedSlug(prices, {320, 100, 420, 130});
    const UID plainText = textFrame({320, 200, 420, 230}, 1, spreadLayer(*db, 0, prices));
    insert(storyOf(plainText), 0, u"No tag");

    PricedOutlet outlet(served(L"PP30"), *source);
    goxVariantFlatPlanHandler& handler = outlet.handler;
    goxModularPlaceHandler& modular = outlet.modular;
    ASSERT_NE(handler.getPriceTemplateDoc(), nullptr);

    auto framesOn = [&](const std::wstring& layerName) {
        size_t n = 0;
        for (const auto& [layer, version] : layOut(*source->getHelper()).frames)
            n += layer == layerName;
        return n;
    };
    std::vector<goxPageItem*> copied = {inKOVALogicUtils::createPageItem(UIDRef(db, first)).release(),
                                        inKOVALogicUtils::createPageItem(UIDRef(db, second)).release()};
    const kovatest::CachedLog log;
    handler.adaptCopiedItems(modular, copied);
    // The first price location is gone, the second stays; each price variant's prices came in
    // its place, and the empty price layer, made first, got a copy of the tagged slug.
    EXPECT_FALSE(db->IsValidUID(first));
    EXPECT_TRUE(db->IsValidUID(second));
    EXPECT_EQ(framesOn(L"Outlet (English) - Products"), 1u);
    EXPECT_EQ(framesOn(outletPrices), 2u) << "the slug's copy and the price frame";
    EXPECT_EQ(framesOn(L"Outlet list prices"), 1u) << "the price frame only: its version maps its own layers";
    EXPECT_EQ(log.count("Price variant V-412 has layer mapping"), 1u);
    ASSERT_EQ(copied.size(), 3u) << "the second location and the two price frames";
    EXPECT_EQ(copied.front()->getKOVAPageItemData().frameType, goxKOVAPageItemDataHolder::PRICE_LOCATION);
    for (goxPageItem* item : copied)
        delete item;

    // The next mount finds the price layer in use: prices only, no further slug.
    copied = {inKOVALogicUtils::createPageItem(UIDRef(db, second)).release()};
    handler.adaptCopiedItems(modular, copied);
    EXPECT_EQ(framesOn(outletPrices), 3u);
    EXPECT_EQ(copied.size(), 2u);
    for (goxPageItem* item : copied)
        delete item;

    // Without price template nothing changes.
    goxPlaceData plain;
    goxKOVALogicEvent::it().beforeMount(plain, *source);
    const UID third = priceLocationFrame({200, 300, 300, 330});
    copied = {inKOVALogicUtils::createPageItem(UIDRef(db, third)).release()};
    handler.adaptCopiedItems(modular, copied);
    EXPECT_TRUE(db->IsValidUID(third));
    ASSERT_EQ(copied.size(), 1u);
    delete copied.front();
}

TEST_F(VariantPlan, APriceTemplateThatPlacesNothingIsReported)
{
    // Both price layers already show another version: the price template cannot be copied there.
    for (const std::u16string& priceLayer : {std::u16string(u"Outlet prices (English) - Prices"), std::u16string(u"Outlet list prices")}) {
        ensureLayer(db, priceLayer);
        const UID shown = textFrame({320, 300, 420, 330}, 1, spreadLayer(*db, 0, priceLayer));
        insert(storyOf(shown), 0, u"<KOVAREF A=\"attr.name\" O=\"P100\" OT=\"Product\" VO=\"V-100\" VC=\"1\" W=\"Main\"/>");
    }
    const UID location = priceLocationFrame({200, 100, 300, 130});

    const goxObjectDetail plan = served(L"PP30");
    goxVariantFlatPlanHandler handler(plan, L"V-401");
    beforePricedMount(*source);
    goxPlaceData placing;
    goxModularPlaceHandler modular(handler.getPriceTemplateDoc(), source.get(), placing);
    std::vector<goxPageItem*> copied = {inKOVALogicUtils::createPageItem(UIDRef(db, location)).release()};
    // The price versions cannot be fetched: reported, and the page stays as it was.
    ASSERT_TRUE(sServer->injectFault("getMapping", "kind=fault&string=down&times=1"));
    const kovatest::CachedLog log;
    handler.adaptCopiedItems(modular, copied);
    EXPECT_EQ(log.count("The versions of the price variants of V-401 could not be fetched"), 1u);
    EXPECT_TRUE(db->IsValidUID(location));
    ASSERT_EQ(copied.size(), 1u);

    session.clearAlerts();
    handler.adaptCopiedItems(modular, copied);
    EXPECT_EQ(alertsWith("The price template placed nothing."), 1u) << alertsText();
    EXPECT_TRUE(copied.empty());
    EXPECT_FALSE(db->IsValidUID(location)) << "the price location stays removed";
}

// --- Mounting plan variants and their content on layers. ---

const std::wstring kOutletProducts = kOutlet + L" - Products";
const std::wstring kOutletPrices = L"Outlet prices (English) - Prices";
const std::wstring kOutletListPrices = L"Outlet list prices (English) - Prices";

// The market plan with a second cell that only the outlet has (a copy of m2 under the ID m4).
goxObjectDetail withSecondOutletCell(goxObjectDetail plan)
{
    for (const goxPagePlan::CellArea& cell : plan.pagePlan.cells)
        if (cell.cellID == L"m2") {
            goxPagePlan::CellArea second = cell;
            second.cellID = L"m4";
            plan.pagePlan.cells.push_back(second);
            break;
        }
    return plan;
}

// The plan's frames on each layer.
std::map<std::wstring, size_t> framesByLayer(const goxDocument& document)
{
    std::map<std::wstring, size_t> out;
    for (const auto& frame : layOut(*document.getHelper()).frames)
        ++out[frame.first];
    return out;
}

// The logic events seen, by event.
struct EventCounts : kovatest::EventObserverDouble {
    size_t of(goxKOVALogicEvent::Event event) const
    {
        return static_cast<size_t>(
            std::count(seen.begin(), seen.end(), goxKOVALogicEvent::it().getEventName(event)));
    }
};

// The frames, their stories and everything else of the document but its layers, spreads and
// structure elements (whose lists grow with new layers and copies; the element of a deleted
// frame stays behind without content), by UID.
std::map<int, std::string> framesForm(const Database& database)
{
    const nlohmann::json form = nlohmann::json::parse(host::DocumentFile::toText(database));
    static const std::set<std::string> left = {"Document", "DocumentLayer", "SpreadLayer", "Spread", "MasterSpread",
                                               "XMLElement", "XMLTag"};
    std::map<int, std::string> kept;
    for (const nlohmann::json& object : form["objects"])
        if (!left.count(object["class"].get<std::string>()))
            kept[object["uid"].get<int>()] = object.dump();
    return kept;
}

// The UIDs whose objects differ between two forms.
std::vector<int> differing(const std::map<int, std::string>& a, const std::map<int, std::string>& b)
{
    std::vector<int> out;
    for (const auto& [uid, text] : a)
        if (!b.count(uid) || b.at(uid) != text)
            out.push_back(uid);
    for (const auto& [uid, text] : b)
        if (!a.count(uid))
            out.push_back(uid);
    return out;
}

// The second of the two price copies (one for each price variant's layer) refused by the host:
// the price location stays, the slug and the prices copied before are taken back, so that the
// page is as it was and no price variant has prices that the other lacks, and the place fails,
// naming the price template.
TEST_F(VariantPlan, ARefusedPriceCopyLeavesThePageAsItWasAndFailsThePlace)
{
    const UID location = priceLocationFrame({200, 100, 300, 130});
    taggedSlug(u"Outlet (English) - Prices", {320, 100, 420, 130});
    PricedOutlet outlet(served(L"PP30"), *source);
    ASSERT_NE(outlet.handler.getPriceTemplateDoc(), nullptr);
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeCopyTemplateToDestination)
            session.commands().injectFailure(kCopyCmdBoss, kFailure, u"no copy", 1, 1);
    };
    const std::map<int, std::string> before = framesForm(*db);
    std::vector<goxPageItem*> copied = {inKOVALogicUtils::createPageItem(UIDRef(db, location)).release()};
    const kovatest::CachedLog log;
    EXPECT_FALSE(outlet.handler.adaptCopiedItems(outlet.modular, copied));
    session.commands().clearInjectedFailures();
    EXPECT_EQ(log.count("The price template D2 could not be copied for V-401: the place fails"), 1u);
    EXPECT_EQ(differing(before, framesForm(*db)), std::vector<int>{});
    ASSERT_EQ(copied.size(), 1u);
    EXPECT_EQ(copied.front()->getKOVAPageItemData().frameType, goxKOVAPageItemDataHolder::PRICE_LOCATION);
    delete copied.front();
}

class VariantMount : public VariantPlan {
protected:
    static bool mount(const goxObjectDetail& plan, const std::wstring& variantID, goxDocument& document)
    {
        goxVariantFlatPlanHandler handler(plan, variantID);
        return handler.mountPlanVariant(document);
    }
    static bool copyContent(const goxObjectDetail& plan, const std::wstring& variantID, goxDocument& document,
                            bool remove = false)
    {
        goxVariantFlatPlanHandler handler(plan, variantID);
        return handler.processVariantContent(document, remove);
    }
    int downloads() const { return calls("/IntegrationAPI/assetdownload"); }
};

TEST_F(VariantMount, ADerivedVariantCopiesWhatItSharesWithTheBaseAndFetchesOnlyTheDifferingCells)
{
    const goxObjectDetail plan = withSecondOutletCell(served(L"PP30"));
    {
        // The base is mounted whole: only the flat plan handler's own plan events.
        EventCounts events;
        ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
        EXPECT_EQ(events.of(goxKOVALogicEvent::kBeforeMountPlan), 1u);
        EXPECT_EQ(events.of(goxKOVALogicEvent::kAfterMountPlan), 1u);
    }
    const std::map<std::wstring, size_t> base = framesByLayer(*destination);
    EXPECT_EQ(base.at(kRetail + L" - Products"), 2u) << "m1 and m3";
    EXPECT_FALSE(base.count(kOutletProducts));
    // A layer hidden before stays hidden.
    goxDocumentHelper& helper = *destination->getHelper();
    std::set<std::wstring> visible = helper.getLayers(true);
    visible.erase(L"Layer 1");
    helper.setVisibleLayers(visible);

    const int downloadsBefore = downloads();
    EventCounts events;
    ASSERT_TRUE(mount(plan, L"V-401", *destination)) << alertsText();
    // Events 10 and 5 around it, and a cell's events only for the two differing cells.
    EXPECT_EQ(events.of(goxKOVALogicEvent::kBeforeMountPlan), 1u);
    EXPECT_EQ(events.of(goxKOVALogicEvent::kAfterMountPlan), 1u);
    EXPECT_EQ(events.of(goxKOVALogicEvent::kBeforeMountPlanCell), 2u);
    EXPECT_EQ(events.of(goxKOVALogicEvent::kAfterMountPlanCell), 2u);
    EXPECT_EQ(events.seen.front(), goxKOVALogicEvent::it().getEventName(goxKOVALogicEvent::kBeforeMountPlan));
    EXPECT_EQ(events.seen.back(), goxKOVALogicEvent::it().getEventName(goxKOVALogicEvent::kAfterMountPlan));
    // The cells' module template and the price template downloaded once each, though two cells
    // mount through them.
    EXPECT_EQ(downloads() - downloadsBefore, 2);

    const LaidOut doc = layOut(helper);
    const std::map<std::wstring, size_t> frames = framesByLayer(*destination);
    // m1's name copied next to the two differing cells' names; the heading and slugs copied.
    EXPECT_EQ(frames.at(kOutletProducts), 3u);
    EXPECT_EQ(frames.at(kOutlet + L" - Background"), 1u);
    // The price variants: the base's price frame of m1 copied onto each price variant's layer
    // (prefix replaced), the differing cells' prices through the price template.
    EXPECT_EQ(frames.at(kOutletListPrices), 2u) << "m1's price and the slug's copy";
    EXPECT_EQ(frames.at(kOutletPrices), 4u) << "the same, and the two differing cells' prices";
    for (const auto& [layer, owner] : std::map<std::wstring, std::wstring>{{kOutletProducts, L"V-401"},
                                                                            {kOutletPrices, L"V-411"},
                                                                            {kOutletListPrices, L"V-412"}}) {
        ASSERT_TRUE(doc.layers.count(layer)) << goxKOVAStringUtils::toUTF8(layer);
        EXPECT_EQ(doc.layers.at(layer).versionObjectID, owner) << goxKOVAStringUtils::toUTF8(layer);
    }
    // Each copy is stamped with its layer's version: master version and version set.
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    size_t stamped = 0;
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, destination.get()), [&](std::unique_ptr<goxPageItem>& item) {
        if (item->getLayerName() != kOutletProducts)
            return;
        const goxKOVAPageItemDataHolder& data = item->getKOVAPageItemData();
        EXPECT_EQ(data.masterVersionObjectID, L"V-401");
        EXPECT_EQ(data.appliedVersions, goxKOVAPageItemDataHolder::VersionSet{L"V-401"});
        stamped += item->getPlaceDataHolder().planID == L"PP30";
    });
    EXPECT_EQ(stamped, 3u);
    // The base's frames stay on its layers.
    EXPECT_EQ(frames.at(kRetail + L" - Products"), 2u);
    // Visible: what was visible before and every new layer.
    std::set<std::wstring> expected = helper.getLayers(false);
    expected.erase(L"Layer 1");
    EXPECT_EQ(helper.getLayers(true), expected);
}

TEST_F(VariantMount, TheRoadOfAMountDependsOnTheBaseAndThePickupPage)
{
    const goxObjectDetail plan = served(L"PP30");
    goxObjectDetail agreeing = plan;
    for (goxPagePlan::CellArea& cell : agreeing.pagePlan.cells)
        for (goxPagePlan::MountObject& object : cell.mounts) {
            object.filterVersionObjectIDs = {L"V-400", L"V-401"};
            object.isTemplate = true;
        }
    const goxObjectDetail pickup = served(L"PP31");
    struct Case {
        const char* what;
        const goxObjectDetail* plan;
        bool baseFirst;
        size_t planEvents, cellEvents, outletProducts;
    } cases[] = {
        // Nothing to copy: the differing cell alone, still between events 10 and 5.
        {"the derived variant before its base", &plan, false, 1, 1, 1},
        // Copies only: no cell mounted from the server, the events still raised.
        {"all cells agreeing", &agreeing, true, 1, 0, 3},
    };
    for (const Case& c : cases) {
        target = newDocument();
        destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
        if (c.baseFirst) {
            ASSERT_TRUE(mount(*c.plan, L"V-400", *destination)) << c.what << alertsText();
        }
        EventCounts events;
        EXPECT_TRUE(mount(*c.plan, L"V-401", *destination)) << c.what << alertsText();
        EXPECT_EQ(events.of(goxKOVALogicEvent::kBeforeMountPlan), c.planEvents) << c.what;
        EXPECT_EQ(events.of(goxKOVALogicEvent::kAfterMountPlan), c.planEvents) << c.what;
        EXPECT_EQ(events.of(goxKOVALogicEvent::kBeforeMountPlanCell), c.cellEvents) << c.what;
        const std::map<std::wstring, size_t> frames = framesByLayer(*destination);
        EXPECT_EQ(frames.count(kOutletProducts) ? frames.at(kOutletProducts) : 0u, c.outletProducts) << c.what;
        EXPECT_EQ(frames.count(kRetail + L" - Products") != 0, c.baseFirst) << c.what;
    }

    // A plan that picks a page up is mounted whole, also for a derived variant: no copies of the
    // base, the planned page's own road.
    target = newDocument();
    destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
    ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
    goxObjectDetail picking = plan;
    picking.pagePlan.pickupPage = pickup.pagePlan.pickupPage;
    const int pathsBefore = calls("getPathsToObject");
    EventCounts events;
    mount(picking, L"V-401", *destination);
    EXPECT_EQ(events.of(goxKOVALogicEvent::kBeforeMountPlanCell), 0u);
    EXPECT_GT(calls("getPathsToObject"), pathsBefore) << "the page is picked up";
    EXPECT_FALSE(framesByLayer(*destination).count(kOutletProducts)) << "nothing copied from the base";
}

TEST_F(VariantMount, CellsAreMountedCopiedAndUnmountedPerVariant)
{
    const goxObjectDetail plan = served(L"PP30");
    ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
    auto indexOf = [&](const std::wstring& id) {
        for (size_t i = 0; i < plan.pagePlan.cells.size(); ++i)
            if (plan.pagePlan.cells[i].cellID == id)
                return static_cast<int>(i);
        return -1;
    };
    auto outletFrames = [&] {
        const std::map<std::wstring, size_t> frames = framesByLayer(*destination);
        return frames.count(kOutletProducts) ? frames.at(kOutletProducts) : 0u;
    };
    goxVariantFlatPlanHandler outlet(plan, L"V-401");
    {
        // A shared cell is copied between events 11 and 6; a differing one is mounted; a cell of
        // the base only cannot be mounted for the outlet.
        EventCounts events;
        EXPECT_TRUE(outlet.mountPageCell(*destination, indexOf(L"m1"))) << alertsText();
        EXPECT_EQ(outletFrames(), 1u);
        EXPECT_EQ(events.seen, (std::vector<std::wstring>{
                                   goxKOVALogicEvent::it().getEventName(goxKOVALogicEvent::kBeforeMountPlanCell),
                                   goxKOVALogicEvent::it().getEventName(goxKOVALogicEvent::kAfterMountPlanCell)}));
        EXPECT_TRUE(outlet.mountPageCell(*destination, indexOf(L"m2"))) << alertsText();
        EXPECT_EQ(outletFrames(), 2u);
        events.seen.clear();
        EXPECT_FALSE(outlet.mountPageCell(*destination, indexOf(L"m3")));
        EXPECT_TRUE(events.seen.empty());
        EXPECT_EQ(outletFrames(), 2u);
    }
    {
        // The base mounting a cell: no base found for it, reported, mounted through the flat
        // plan handler.
        const kovatest::CachedLog log;
        goxVariantFlatPlanHandler retail(plan, L"V-400");
        retail.mountPageCell(*destination, indexOf(L"m3"));
        EXPECT_EQ(log.count("Mount page cell called without a variant - should never happen"), 1u);
    }

    // Unmounting a cell removes the variant's frames of it only; a cell without its frames is done.
    goxPlanMountRef m1;
    m1.planID = L"PP30";
    m1.cell.cellID = L"m1";
    const size_t retailBefore = framesByLayer(*destination).at(kRetail + L" - Products");
    EXPECT_TRUE(outlet.unmountPageCell(*destination, m1));
    EXPECT_EQ(outletFrames(), 1u);
    EXPECT_EQ(framesByLayer(*destination).at(kRetail + L" - Products"), retailBefore);
    EXPECT_TRUE(outlet.unmountPageCell(*destination, m1));
    // Without a variant the document helper's unplacing decides.
    goxVariantFlatPlanHandler none(plan, L"");
    m1.objects = {goxKOVAObjectRef(L"P100", L"Product")};
    EXPECT_EQ(none.unmountPageCell(*destination, m1), destination->getHelper()->unplaceItem(m1));

    // The cell action: nothing to do is done without alert; two failures give one alert.
    session.clearAlerts();
    EXPECT_TRUE(goxVariantFlatPlanHandler::cellAction(*destination, plan, {}, {}, L"V-401"));
    EXPECT_EQ(session.alerts().size(), 0u);
    EXPECT_FALSE(goxVariantFlatPlanHandler::cellAction(*destination, plan, {m1}, {indexOf(L"m3"), indexOf(L"m3"), indexOf(L"m1")},
                                                       L"V-401"));
    EXPECT_EQ(alertsWith("The page could not be placed."), 1u) << alertsText();
    EXPECT_EQ(outletFrames(), 2u) << "the entry after the failures still ran";
    // A plan without markets goes through the flat plan handler.
    goxObjectDetail plain = plan;
    plain.pagePlan.useMarkets = false;
    plain.name = L"0";
    session.clearAlerts();
    EXPECT_FALSE(goxVariantFlatPlanHandler::cellAction(*destination, plain, {}, {0, 1}, L"V-401"));
    EXPECT_EQ(alertsWith("The page could not be placed."), 1u) << alertsText();
}

TEST_F(VariantMount, CopyingAndRemovingTheVariantsContentLeavesTheFramesAsTheyWere)
{
    const goxObjectDetail plan = served(L"PP30");
    ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
    const std::map<int, std::string> before = framesForm(*target);
    const std::set<std::wstring> layersBefore = destination->getHelper()->getLayers(false);

    EXPECT_TRUE(copyContent(plan, L"V-401", *destination));
    EXPECT_EQ(framesByLayer(*destination).at(kOutletProducts), 1u);
    EXPECT_FALSE(differing(framesForm(*target), before).empty());
    EXPECT_TRUE(copyContent(plan, L"V-401", *destination, true));
    EXPECT_EQ(differing(framesForm(*target), before), std::vector<int>());
    const std::set<std::wstring> layersAfter = destination->getHelper()->getLayers(false);
    EXPECT_TRUE(std::includes(layersAfter.begin(), layersAfter.end(), layersBefore.begin(), layersBefore.end()));
    EXPECT_TRUE(layersAfter.count(kOutletProducts)) << "the new layers stay";

    // Without the base in the document there is nothing to copy or remove.
    target = newDocument();
    destination = std::make_unique<goxDocument>(new inKOVADocumentHelper(target->GetRootRef()));
    goxObjectDetail other = plan;
    other.object = goxKOVAObjectRef(L"PP99", L"Planned Page");
    const kovatest::CachedLog log;
    goxVariantFlatPlanHandler handler(plan, L"V-400");
    EXPECT_FALSE(handler.processCopySiblingVariantContent(*destination, plan.pagePlan.variants[0],
                                                          plan.pagePlan.variants[0], false));
    EXPECT_EQ(log.count("Copy sibling variant content requested but source not found"), 1u);
}

TEST_F(VariantMount, AFrameOfAnotherVersionOnADestinationLayerStopsTheCopy)
{
    const goxObjectDetail plan = served(L"PP30");
    ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
    // A frame of another version already lies on the outlet's products layer.
    ensureLayer(target, u"Outlet (English) - Products");
    const UID foreign = frame(*target, spreadLayer(*target, 0, u"Outlet (English) - Products"), {10, 10, 50, 50});
    goxKOVAPageItemDataHolder data;
    data.masterVersionObjectID = L"V-999";
    setData(foreign, data, target);
    session.clearAlerts();
    EXPECT_FALSE(copyContent(plan, L"V-401", *destination));
    EXPECT_GE(alertsWith("The document's layers do not match the versions to place."), 1u) << alertsText();
    // Nothing copied, also not by the price pass, which still made its layers.
    const std::map<std::wstring, size_t> frames = framesByLayer(*destination);
    EXPECT_EQ(frames.at(kOutletProducts), 1u);
    EXPECT_FALSE(frames.count(kOutlet + L" - Background"));
    EXPECT_FALSE(frames.count(kOutletPrices));
    EXPECT_TRUE(destination->getHelper()->getLayers(false).count(kOutletPrices));
}

TEST_F(VariantMount, ALayerThatCannotBeMadeStopsTheCopy)
{
    const goxObjectDetail plan = served(L"PP30");
    ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
    session.commands().injectFailure(kNewLayerCmdBoss, kFailure, u"no layer", 1);
    EXPECT_FALSE(copyContent(plan, L"V-401", *destination));
    session.commands().clearInjectedFailures();
    const std::set<std::wstring> layers = destination->getHelper()->getLayers(false);
    // The first of the base's layers could not be made; the others were not tried, the price
    // layers were made, and nothing was copied.
    EXPECT_FALSE(layers.count(kOutlet + L" - Background"));
    EXPECT_FALSE(layers.count(kOutletProducts));
    EXPECT_TRUE(layers.count(kOutletPrices));
    const std::map<std::wstring, size_t> frames = framesByLayer(*destination);
    EXPECT_FALSE(frames.count(kOutletPrices));
    EXPECT_FALSE(frames.count(kOutletListPrices));
}

TEST_F(VariantMount, AVersionThatCannotBeFetchedCopiesNothingForItsVariant)
{
    const goxObjectDetail plan = served(L"PP30");
    ASSERT_TRUE(mount(plan, L"V-400", *destination)) << alertsText();
    const std::set<std::wstring> layersBefore = destination->getHelper()->getLayers(false);
    goxDBInterface::it()->notify();
    ASSERT_TRUE(sServer->injectFault("getMapping", "kind=fault&string=down&times=1"));
    const kovatest::CachedLog log;
    EXPECT_FALSE(copyContent(plan, L"V-401", *destination));
    EXPECT_EQ(log.count("The version of the variant V-401 could not be fetched"), 1u);
    EXPECT_EQ(destination->getHelper()->getLayers(false), layersBefore) << "nothing made, nothing copied";

    // A price variant whose version cannot be fetched is skipped; the others are copied.
    goxDBInterface::it()->notify();
    goxVersionInterface::it()->getVersionDetail(L"V-401");
    ASSERT_TRUE(sServer->injectFault("getMapping", "kind=fault&string=down&times=1"));
    EXPECT_TRUE(copyContent(plan, L"V-401", *destination));
    EXPECT_EQ(log.count("The version of the variant V-411 could not be fetched"), 1u);
    const std::map<std::wstring, size_t> frames = framesByLayer(*destination);
    EXPECT_FALSE(frames.count(kOutletPrices));
    EXPECT_EQ(frames.at(kOutletListPrices), 2u);
    EXPECT_EQ(frames.at(kOutletProducts), 1u);
}

}  // namespace goxVariantFlatPlanHandlerTest
