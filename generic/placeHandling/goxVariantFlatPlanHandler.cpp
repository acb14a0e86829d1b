// The variant flat plan handler: construction, names, the variant's document, the logic events it
// follows and the hooks through which publication template frames and the price template are
// placed for the variant.
#include "goxVariantFlatPlanHandler.h"

#include <algorithm>

#include "goxAttribID.h"
#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVATextIterator.h"
#include "goxLogMessage.h"
#include "goxModularPlaceHandler.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

// Joins a variant's name to a layer's name, as in "Summer - Text", and the two parts inside the
// brackets of a variant's name. addSlugToPriceLayers looks layers up by names built with it, so
// after a change it would no longer find layers named the earlier way.
const std::wstring goxVariantFlatPlanHandler::LAYER_SUFFIX = L" - ";

namespace goxVariantFlatPlanHandlerNS {

// Shared by the marking of template frames and the search for slugs, so that both go through the
// same kinds of item.
goxPageItemFilter topLevelFrames()
{
    return goxPageItemFilter(true, true, true, false, false, false, true, false, false, false);
}

}  // namespace goxVariantFlatPlanHandlerNS

using goxVariantFlatPlanHandlerNS::topLevelFrames;

// Adds brackets only when there is something to put in them. A plain variant gives "Summer", a
// default one "Summer (Default)", one with a context "Summer (Germany)" and a default one with a
// context "Summer (Default - Germany)", where the word for the default is localised.
std::wstring getVariantName(const goxPagePlan::Variant& variant)
{
    std::wstring name = variant.name;
    const bool withContext = !variant.context.empty();
    if (!variant.isDefault && !withContext)
        return name;
    name += L" (";
    if (variant.isDefault) {
        name += goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADefaultVariantKey");
        if (withContext)
            name += goxVariantFlatPlanHandler::LAYER_SUFFIX;
    }
    if (withContext)
        if (goxDBInterface* connection = goxDBInterface::it())
            name += connection->getContextName(variant.context);
    name += L")";
    return name;
}

goxVariantFlatPlanHandler::goxVariantFlatPlanHandler(const goxObjectDetail& planDetail,
                                                     const std::wstring& mountVariantID)
    : fPlanDetail(planDetail), fPagePlan(planDetail.pagePlan), fMountVariantID(mountVariantID)
{
    addSubject(&goxKOVALogicEvent::it());
    // The adaptor is a single static pointer, so two of these handlers must not overlap in life:
    // the second takes the place of the first, and whichever ends first clears the pointer for
    // both.
    goxPlaceHandler::fPlaceAdaptor = this;

    // Two passes are needed because the base variant may stand before the mount variant in the
    // plan, so the mount's context must be known first. With A (default, context DE) followed by B
    // (context DE) and B mounted, the first pass finds DE and the second makes A the base. An
    // unknown mount ID leaves a default-constructed context to compare with.
    goxContextID mountContext;
    for (const goxPagePlan::Variant& variant : fPagePlan.variants)
        if (variant.versionObjectID == fMountVariantID) {
            mountContext = variant.context;
            break;
        }
    // The last default variant of the mount context is the base; a later variant with the same ID
    // replaces an earlier one.
    for (const goxPagePlan::Variant& variant : fPagePlan.variants) {
        if (variant.isDefault && variant.context.compare(mountContext) == 0)
            fBaseVariantID = variant.versionObjectID;
        fPlanVariants[variant.versionObjectID] = variant;
    }
}

goxVariantFlatPlanHandler::~goxVariantFlatPlanHandler()
{
    // The static pointer outlives this object, so it is cleared to keep later places from calling
    // a destroyed adaptor.
    goxPlaceHandler::fPlaceAdaptor = nullptr;
}

std::wstring goxVariantFlatPlanHandler::getVariantDisplayName(const std::wstring& versionObjectID) const
{
    // An unknown ID gives an empty name and adds no entry to the map.
    const auto found = fPlanVariants.find(versionObjectID);
    return found == fPlanVariants.end() ? std::wstring() : getVariantName(found->second);
}

std::wstring goxVariantFlatPlanHandler::getMountVariantName() const { return getVariantDisplayName(fMountVariantID); }

std::wstring goxVariantFlatPlanHandler::getBaseVariantName() const { return getVariantDisplayName(fBaseVariantID); }

std::unique_ptr<goxDocumentHelper> goxVariantFlatPlanHandler::createDoc()
{
    // The list of versions is narrowed to the mount variant on a copy, so that fPlanDetail keeps
    // the plan's full list.
    goxObjectDetail copy(fPlanDetail);
    copy.pagePlan.versionObjectIDs = {fMountVariantID};
    return goxFlatPlanHandler::createDocFromPlan(copy, fPlanDetail.context, fPlanDetail.workspace, L".indd");
}

void goxVariantFlatPlanHandler::update(Subject* subject)
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    if (subject != &hub)
        return;
    switch (hub.getEvent()) {
        case goxKOVALogicEvent::kBeforeMount: {
            const goxPlaceData* placeData = hub.getPlaceData();
            // A mount without a price template drops the one kept from the mount before;
            // adaptCopiedItems then leaves price locations alone.
            if (!placeData || placeData->priceTemplate.empty()) {
                fPriceTemplateDoc.reset();
                return;
            }
            // The price template is read in the context of the variant of the mount's first
            // version; without a version (or an unknown one) in no particular context.
            goxContextID context;
            if (!placeData->versionObjectIDs.empty()) {
                const auto variant = fPlanVariants.find(placeData->versionObjectIDs.front());
                if (variant != fPlanVariants.end())
                    context = variant->second.context;
            }
            // Opened before the previous one is let go, so that the cache keeps a template that
            // both mounts use.
            std::unique_ptr<goxCachedDoc> opened = goxCachedDoc::Factory::open(
                context, goxDBInterface::getMainWorkspaceID(), placeData->priceTemplate, goxCachedDoc::Factory::Template);
            // If nothing was opened, the member becomes null here and adaptCopiedItems has no
            // template to place.
            fPriceTemplateDoc = std::move(opened);
            break;
        }
        // Versions picked up for an earlier mount must not carry over, whether a whole plan or a
        // single cell is mounted next.
        case goxKOVALogicEvent::kBeforeMountPlan:
        case goxKOVALogicEvent::kBeforeMountPlanCell:
            fPickupVersionDetailList.clear();
            break;
        default:
            break;
    }
}

void goxVariantFlatPlanHandler::docCreatedFromPubTemplate(goxDocument& document) const
{
    const goxPageItemFilter filter = topLevelFrames();
    // The iterator hands the items over as owned pointers while the marking takes raw ones, so
    // this vector must keep them alive until pubTemplateItemsCopied has returned.
    std::vector<std::unique_ptr<goxPageItem>> owned;
    forEachPageItem(goxPageFactory::createPageItemIterator(filter, &document),
                    [&](std::unique_ptr<goxPageItem>& item) { owned.push_back(std::move(item)); });
    if (owned.empty())
        return;
    std::vector<goxPageItem*> items;
    for (const std::unique_ptr<goxPageItem>& item : owned)
        items.push_back(item.get());
    pubTemplateItemsCopied(document, items);
    // Frees the items from last to first, an order that clearing the vector would not promise.
    while (!owned.empty())
        owned.pop_back();
}

void goxVariantFlatPlanHandler::pubTemplateItemsCopied(goxDocument& document, std::vector<goxPageItem*>& items) const
{
    // Without the mount's version (a plan that picks a page up fills only the pickup list) there
    // is nothing to mark the frames with.
    if (fMountVersionDetailList.empty())
        return;
    goxPlaceData placeData;
    placeData.init(fMountVersionDetailList.front());
    placeData.plan = fPlanDetail.object;
    placeData.cell = goxCell(0, 0, 0, 0, L"");
    // The call gets its own copy of the pointer list, so the loops below still see the full one.
    document.markPlacedItems(placeData, std::vector<goxPageItem*>(items), fMountVersionDetailList);

    goxPageItem::ApplyCache cache;
    // All frames are entered as pending before the first one is applied, so that applyToTemplate
    // already gets a complete cache for the first frame. Merging the two loops would show early
    // frames a cache without the later ones.
    for (goxPageItem* item : items)
        if (item) {
            goxPageItem::CachedApplyToTemplateData& entry = cache[goxPageFactory::getPageItemIDData(*item)];
            entry.pending = true;
            entry.item = item;
        }
    for (goxPageItem* item : items)
        if (item)
            item->applyToTemplate(placeData, true, cache, nullptr, nullptr);
}

// Swaps the price location among the copied frames for frames of the price template. The versions
// are fetched first, then the template is copied once per mount, and the price location goes last.
// True lets the place go on, also when there was nothing to do or a fetch failed; false comes only
// from a refused copy, after the frames made here were taken back.
bool goxVariantFlatPlanHandler::adaptCopiedItems(goxPlaceHandler& handler, std::vector<goxPageItem*>& copied)
{
    if (!fPriceTemplateDoc)
        return true;
    // Finds the first price location only; a further one would stay among the copied frames.
    const auto priceLocation = std::find_if(copied.begin(), copied.end(), [](const goxPageItem* item) {
        return item && item->getKOVAPageItemData().frameType == goxKOVAPageItemDataHolder::PRICE_LOCATION;
    });
    if (priceLocation == copied.end())
        return true;
    goxDocument* destination = handler.getDestination();
    if (!destination)
        return true;

    // The price versions of every matching variant are fetched before anything changes: when one
    // list cannot be had, the price location stays and nothing is copied. A variant without price
    // variants shows the price template in its own version, on the layers its own mapping gives,
    // as the frames it is placed with.
    struct PriceMount {
        // The pointers lead into fPagePlan.variants, so that list must not change while the mounts
        // are in use.
        std::map<std::wstring, const goxPagePlan::Variant*> prices;
        goxVersionDetailList versions;
        bool ownVersion = false;
    };
    std::vector<PriceMount> mounts;
    // The search goes on after a match: a plan that lists the mount variant twice gets two mounts,
    // each with its own copy of the template.
    for (const goxPagePlan::Variant& variant : fPagePlan.variants) {
        if (variant.versionObjectID != fMountVariantID)
            continue;
        PriceMount mount;
        if (variant.priceVariants.empty()) {
            mount.versions = handler.getVersionMapping();
            mount.ownVersion = true;
            if (mount.versions.empty()) {
                goxReportError::method(GOX_SITE, "The version of %ls could not be fetched for its prices\n",
                                       fMountVariantID.c_str());
                return true;
            }
            mounts.push_back(std::move(mount));
            continue;
        }
        std::vector<std::wstring> ids;
        for (const goxPagePlan::Variant& price : variant.priceVariants) {
            ids.push_back(price.versionObjectID);
            mount.prices[price.versionObjectID] = &price;
        }
        // The flag, not an empty list, tells that the fetch failed.
        bool fetched = true;
        mount.versions = goxVersionInterface::it()->getMapping(ids, &fetched);
        if (!fetched) {
            goxReportError::method(GOX_SITE, "The versions of the price variants of %ls could not be fetched\n",
                                   fMountVariantID.c_str());
            return true;
        }
        mounts.push_back(std::move(mount));
    }

    // The top left corner of the price location becomes the place position of the template's
    // frames, so it is read while that frame still exists.
    double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
    (*priceLocation)->getLocation(left, top, right, bottom, true, false);

    // The price location gives way only once every copy is made: a copy the host refused takes
    // back the slugs and the prices made so far, so that no price variant is left without its
    // prices beside one that has them.
    std::vector<std::unique_ptr<goxPageItem>> made;
    // Moves raw pointers into `made`, which then owns them. Clearing the list leaves no second
    // holder that could free them again.
    const auto takeBack = [&made](std::vector<goxPageItem*>& items) {
        for (goxPageItem* item : items)
            made.emplace_back(item);
        items.clear();
    };
    std::vector<goxPageItem*> prices;
    const std::vector<std::wstring> mountLayers = getMountLayers();
    for (PriceMount& mount : mounts) {
        // The variant's own version needs no price layers and no slugs on them.
        for (goxVersionDetail& price : mount.versions) {
            if (mount.ownVersion)
                break;
            // A price version that already brings a mapping is logged and keeps it. It stays in
            // mount.versions for the copy below, but gets no generated layers and no slugs.
            if (!price.empty()) {
                goxLogMessage::error(GOX_SITE, "Price variant %ls has layer mapping\n", price.versionID.c_str());
                continue;
            }
            // The mount's layers take precedence; the layers of the price template's document
            // serve only when the mount has none.
            std::set<std::wstring> layers(mountLayers.begin(), mountLayers.end());
            if (layers.empty() && fPriceTemplateDoc->getHelper())
                layers = fPriceTemplateDoc->getHelper()->getLayers(false);
            const auto variant = mount.prices.find(price.versionID);
            // A price variant named "Retail" gives the prefix "Retail - ". A version returned
            // under an ID that is not in the map has no name, and its prefix is the separator
            // alone.
            const std::wstring prefix =
                (variant != mount.prices.end() ? getVariantName(*variant->second) : std::wstring()) + LAYER_SUFFIX;
            // `price` refers into mount.versions, so what addMappings changes in it reaches the
            // copy below; this loop therefore has to run first. The slugs go into `made` so that a
            // refused copy can take them back too.
            addSlugToPriceLayers(handler, price.addMappings(layers, prefix, false), &made);
        }

        goxPlaceData placeData;
        placeData.destLocation = goxLocation(left, top);
        goxModularPlaceHandler modular(fPriceTemplateDoc.get(), destination, placeData);
        modular.initPlaceColumnData();
        std::vector<goxPageItem*> out;
        bool layerMismatch = false;
        modular.copyTemplateFramesToDestination(out, mount.versions, layerMismatch, true);
        // A refused copy may have left some frames in `out`. They join the prices of earlier
        // mounts and the slugs already in `made`, so one loop can remove them all.
        if (modular.copyFailed()) {
            takeBack(out);
            takeBack(prices);
            // Destroying takes the item out of the document; the object that stands for it is
            // freed when `made` goes out of scope.
            for (const std::unique_ptr<goxPageItem>& item : made)
                item->destroy();
            goxReportError::method(GOX_SITE, "The price template %ls could not be copied for %ls: the place fails\n",
                                   fPriceTemplateDoc->getDocDataHolder().objectRef.getObjectID().c_str(),
                                   fMountVariantID.c_str());
            return false;
        }
        // A copy that gives no frames without being refused is not a failure: an alert is shown
        // and the next mount follows. The price location is still removed at the end, even if no
        // mount gave a frame.
        if (out.empty()) {
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoPriceTemplateDataMountedKey", goxLog::error);
            continue;
        }
        destination->markPlacedItems(placeData, std::vector<goxPageItem*>(out), mount.versions);
        prices.insert(prices.end(), out.begin(), out.end());
    }
    (*priceLocation)->destroy();
    // The list holds plain pointers, so the object must be deleted as well as destroyed in the
    // document.
    delete *priceLocation;
    // Erase before inserting: the insertion may move the vector's storage, after which the
    // iterator would be invalid. The price frames then belong to whoever owns `copied`, while the
    // slugs stay in the document and only their objects are freed with `made`.
    copied.erase(priceLocation);
    copied.insert(copied.end(), prices.begin(), prices.end());
    return true;
}

// Copies the mount variant's slugs, which are text frames with a variant info tag, onto the price
// layers not yet used on the page. A missing price layer is created first, even when no slug is
// found for it. The copies are marked for the mount and then given the price version.
void goxVariantFlatPlanHandler::addSlugToPriceLayers(goxPlaceHandler& handler,
                                                     const goxVersionDetail::MappingMap& mappings,
                                                     std::vector<std::unique_ptr<goxPageItem>>* made)
{
    goxDocument* destination = handler.getDestination();
    goxDocumentHelper* helper = destination ? destination->getHelper() : nullptr;
    if (!helper)
        return;
    const int page = handler.getPageModel().fPageIndex;
    const std::wstring mountName = getMountVariantName();
    // Usage is read once, before any slug is copied, so the skip below judges the page as it was
    // on entry.
    const std::map<std::wstring, std::set<std::wstring>> usage = destination->getLayerVersionUsage(page);
    std::set<std::wstring> layers = helper->getLayers(false);
    const goxAttribID variantInfo = goxAttribID::Factory::createVariantInfo();
    const goxPageItemFilter filter = topLevelFrames();

    for (const auto& [templateLayer, mapping] : mappings) {
        const std::wstring& priceLayer = mapping.documentLayer;
        // A layer that already belongs to some version on this page is passed over, so that slugs
        // are not stacked on it.
        const auto used = usage.find(priceLayer);
        if (used != usage.end() && !used->second.empty())
            continue;
        // A created layer is added to the set, so two template layers mapped to the same price
        // layer create it only once.
        if (!layers.count(priceLayer) && helper->createLayer(priceLayer))
            layers.insert(priceLayer);

        // With the mount variant "Summer" and the template layer "Text", the slugs are sought on
        // "Summer - Text".
        const std::wstring slugLayer = mountName + LAYER_SUFFIX + templateLayer;
        std::set<goxPageItem*> kept;
        forEachPageItem(helper->createPageItemIteratorForNthPage(filter, page), [&](std::unique_ptr<goxPageItem>& item) {
            if (!item->getPageItemTextHelper() || item->getLayerName() != slugLayer)
                return;
            std::unique_ptr<goxKOVATextIterator> tags = goxPageFactory::createKOVATextIterator(item->getPageItemTextHelper());
            while (tags && tags->next() != goxKOVATextIterator::kNone)
                if (goxAttribID(*tags) == variantInfo) {
                    // Releasing the item keeps it alive after the iteration; the set now owns it
                    // until the loop at the end. The first matching tag settles it, so the
                    // remaining tags are not read.
                    kept.insert(item.release());
                    return;
                }
        });
        if (kept.empty())
            continue;

        std::vector<goxPageItem*> copies;
        // The document is both source and destination, and the layer map sends the copies from the
        // slug layer to the price layer.
        helper->copyToDestination(page, 0.0, 0.0, kept, helper, {{slugLayer, {priceLayer}}}, copies);
        // This applies the mount version's data to the copies, so it has to come before
        // layerAction hands them the price version.
        pubTemplateItemsCopied(*destination, copies);
        goxLayerMap priceVersion;
        LayerVersionDetails& details = priceVersion[priceLayer];
        // The owner fields of the mapping name the version, context and workspace that the copies
        // on this layer are to belong to.
        details.versionObjectID = mapping.ownerVersionID;
        details.contextID = mapping.ownerContextID;
        details.workspaceID = mapping.ownerWorkspaceID;
        for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
            (*copy)->layerAction(priceVersion, false, false, goxPageItem::KeepMatchingValue, true);
            // With a list the caller takes over the copies and can still remove them if a later
            // step fails. Without one only the object is freed, and the copy stays in the
            // document.
            if (made)
                made->emplace_back(*copy);
            else
                delete *copy;
        }
        // Frees the objects released from the iterator above; the original slugs are not destroyed
        // and remain on their layer.
        for (goxPageItem* item : kept)
            delete item;
    }
}
