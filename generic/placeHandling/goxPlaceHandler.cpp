#include "goxPlaceHandler.h"

#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxGalleyPlaceHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAUtils.h"
#include "goxLayoutPlaceHandler.h"
#include "goxLogMessage.h"
#include "goxModularPlaceHandler.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemFilter.h"
#include "goxPageItemTextNew.h"
#include "goxPlaceVersionCheck.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

goxPlaceHandler::PlaceAdaptor* goxPlaceHandler::fPlaceAdaptor = nullptr;
goxPlaceHandler::AutopageMountSplitInfo* goxPlaceHandler::fActiveMountSplitInfo = nullptr;

namespace {

// Whether the request's current item names a server object (not an attribute reference).
bool namesServerObject(const goxPlaceData& placeData)
{
    if (!placeData.hasData())
        return false;
    const goxKOVAObjectRef& object = placeData.getObjectRef();
    return !object.empty() &&
           object.getObjectTypeID() != goxKOVAObjectRef::Factory::createAttributeObjectRef(goxAttribID()).getObjectTypeID();
}

// Sets every column's bottom to the balancing bottom while the last balance page is filled.
void capBalancePage(const goxPlaceData& placeData, goxPagePlaceData& page)
{
    const goxPlaceData::ColumnBalancingData& balancing = placeData.columnBalancing;
    if (balancing.balancingActive && balancing.currentColumnModel == 3 &&
        balancing.currentBalancePage == balancing.lastBalancePage)
        for (uint32_t column = 0; column < page.fColumns.size(); ++column)
            page.setColumnBottom(column, balancing.balancePageBottom);
}

// Whether a user's place asks the server for the current object in its versions before the
// mount: a place in several versions does, and so do the galley and layout mounts, which have no
// check of their own. A modular mount in one version finds out from its own prefetch.
bool asksVersionsFirst(const goxPlaceData& placeData)
{
    if (!placeData.nothingWithoutData || !namesServerObject(placeData) || placeData.getTextType() != goxPlaceData::Object)
        return false;
    return placeData.versionObjectIDs.size() > 1 || placeData.placeInGalley || placeData.mountType == 3;
}

}  // namespace

goxPlaceHandler::goxPlaceHandler(goxDocument* source, goxDocument* destination, goxPlaceData& placeData)
    : fLocation(&placeData.destLocation),
      fSnapToColumn(placeData.snapToColumn),
      fUseFreeSpace(placeData.useFreeSpace),
      fSource(source),
      fDestination(destination),
      fDestinationHelper(destination ? destination->getHelper() : nullptr),
      fPlaceData(&placeData)
{
}

goxPlaceHandler::~goxPlaceHandler()
{
    prefetchData(std::vector<goxTemplateItem*>());
    fPageModel.clear();
}

bool goxPlaceHandler::place(goxDocument& destination, goxPlaceData& placeData, std::wstring layer)
{
    if (!placeData.hasData())
        return false;
    goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    const goxPlaceData::TextType type = placeData.getTextType();
    const bool asset = type == goxPlaceData::Asset ||
                       (placeData.mountType == 0 && goxDBInterface::it()->getObjectTypeKind(placeData.getObjectRef()) == 2);
    if (asset)
        return placeProperty(destination, placeData, true, layer);
    switch (type) {
    case goxPlaceData::AttributeText:
    case goxPlaceData::Table:
    case goxPlaceData::AttributeGroup:
    case goxPlaceData::TemplateAttribute:
        return placeProperty(destination, placeData, false, layer);
    default:
        break;
    }
    // The objects left out of this place are named once, after the others are placed.
    const size_t leftOutBefore = placeData.leftOut.size();
    const bool placed = placeObject(destination, placeData);
    goxPlaceVersionCheck::reportLeftOut(placeData, leftOutBefore);
    return placed;
}

std::unique_ptr<goxPlaceHandler> goxPlaceHandler::createMountHandler(goxDocument& source, goxDocument& destination,
                                                                     goxPlaceData& placeData)
{
    // The mount type is read only now: opening the template may have set it to 3. Every other
    // mount is placed into the page's columns.
    if (placeData.placeInGalley)
        return std::make_unique<goxGalleyPlaceHandler>(source, destination, placeData);
    if (placeData.mountType == 3)
        return std::make_unique<goxLayoutPlaceHandler>(source, destination, placeData, false);
    return std::make_unique<goxModularPlaceHandler>(&source, &destination, placeData);
}

bool goxPlaceHandler::placeObject(goxDocument& destination, goxPlaceData& placeData)
{
    checkPublicationTemplate(destination, goxVersionInterface::it()->getMapping(placeData.versionObjectIDs));
    bool result = true;
    unsigned mounted = 0;
    // An object left out (the server had nothing for it) fails the place but does not stop it:
    // the objects after it are placed. Any other failure stops it.
    bool stopped = false;
    while (!stopped && placeData.hasData()) {
        // The commit count limits the items one call mounts; the cursor stays on the next one.
        if (placeData.maxMounts != 0 && ++mounted > placeData.maxMounts)
            return result;
        // An object that no version of a user's place holds is left out before its mount; a
        // version that holds nothing of it is left out of the mount (see goxPlaceVersionCheck).
        if (asksVersionsFirst(placeData)) {
            const std::wstring why = goxPlaceVersionCheck::ask(placeData).whyNothing;
            if (!why.empty()) {
                placeData.leaveOut(placeData.getObjectRef(), why);
                result = false;
                ++placeData.currentItem;
                continue;
            }
        }
        const goxPlaceVersionCheck::Narrowing narrowing(placeData);
        goxLogMessage::info(GOX_SITE, "Mount start\n");
        goxKOVALogicEvent::it().beforeMount(placeData, destination);

        std::unique_ptr<goxCachedDoc> source;
        if (!openDocFromCache(placeData, source, destination))
            return false;
        if (!source->getHelper())
            return false;
        if (goxDocumentHelper* helper = destination.getHelper())
            helper->refreshAllLayers();

        std::unique_ptr<goxPlaceHandler> handler = createMountHandler(*source, destination, placeData);
        const goxKOVAObjectRef object = placeData.getObjectRef();
        goxTraceFlow::method(GOX_SITE, "goxPlaceHandler", "placing %ls-%ls at %f/%f\n", object.getObjectID().c_str(),
                             object.getObjectTypeID().c_str(), placeData.destLocation.x, placeData.destLocation.y);
        const size_t leftOutBefore = placeData.leftOut.size();
        if (handler && !handler->place()) {
            result = false;
            stopped = placeData.leftOut.size() == leftOutBefore;
        }

        if (!placeData.placeInGalley) {
            goxTraceFlow::method(GOX_SITE, "goxPlaceHandler", "ended at %f/%f, increasing by %f\n",
                                 placeData.destLocation.x, placeData.destLocation.y, placeData.multiPlaceGap);
            if (handler) {
                placeData.increaseDestLocationByGap(handler->fPageModel, placeData.multiPlaceGap);
            } else {
                goxLogMessage::error(GOX_SITE, "No handler for mount - next mount location may be wrong");
                placeData.increaseDestLocationByGap(goxPagePlaceData(), placeData.multiPlaceGap);
            }
            if (goxDocumentHelper* helper = destination.getHelper())
                placeData.columnBalancing.balanceGapPoints =
                    helper->convertMillimetresToPoints(placeData.columnBalancing.balanceGap);
        }
        goxKOVALogicEvent::it().afterMount(placeData, destination, handler.get());
        goxLogMessage::info(GOX_SITE, "Mount done\n");
        handler.reset();
        source.reset();
        ++placeData.currentItem;
    }
    return result;
}

bool goxPlaceHandler::placeProperty(goxDocument& destination, goxPlaceData& placeData, bool asset,
                                    const std::wstring& layer)
{
    const goxPageItemFilter filter(!asset, asset, false, true, true, true, true, false, false, false);
    std::unique_ptr<goxPageItem> item = goxPageFactory::findPageItemAt(destination, placeData.destLocation, filter, layer);
    bool created = false;
    if (!item && destination.canCreateOnLayer(placeData.layer, false)) {
        createPropertyPageItem(placeData, destination, asset, item);
        created = item != nullptr;
    }
    if (!item)
        return false;

    const bool serverObject = namesServerObject(placeData);
    if (serverObject)
        checkPublicationTemplate(destination, goxVersionInterface::it()->getMapping(placeData.versionObjectIDs));

    // A frame on a layer that shows another version of the data is not placed into.
    const std::wstring frameLayer = item->getHelper() ? item->getHelper()->getLayerName() : std::wstring();
    const goxLayerMap mounted = destination.getMountedLayerVersionData();
    const auto onLayer = mounted.find(frameLayer);
    const std::wstring& versionID = placeData.versionDetail.versionID;
    if (onLayer != mounted.end() && !onLayer->second.versionObjectID.empty() &&
        onLayer->second.versionObjectID != versionID) {
        goxReportError::method(GOX_SITE,
                               "Mounting version \"%ls\" on layer \"%ls\" would cause a mismatch. Version \"%ls\" is "
                               "already mounted on this layer",
                               versionID.c_str(), frameLayer.c_str(), onLayer->second.versionObjectID.c_str());
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerMismatchKey", goxLog::error);
        if (created && item->getHelper())
            item->getHelper()->destroy();
        return false;
    }
    if (versionID.empty() && serverObject)
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoVersionMountedKey", goxLog::error);

    if (!item->place(placeData))
        return false;

    if (serverObject) {
        goxPlaceData marked(placeData);
        if (goxDocumentHelper* helper = destination.getHelper()) {
            std::set<goxPageItem*> before;
            helper->getMountedItems(before, placeData.getObjectRef());
            if (!before.empty()) {
                const goxKOVAPlaceDataHolder first = (*before.begin())->getPlaceDataHolder();
                marked.destLocation = goxLocation(first.x, first.y);
                for (goxPageItem* old : before)
                    delete old;
            }
            std::vector<goxPageItem*> frames = {item.get()};
            helper->markPlacedItems(marked, frames, goxDocumentNS::LayerDataMap());
        }
    }
    // Every item of the request counts as placed.
    placeData.currentItem = static_cast<unsigned>(placeData.items.size());
    std::unique_ptr<goxPageItem> resynced = item->resyncPageItem(nullptr);
    if (resynced.get() == item.get())
        resynced.release();
    return true;
}

void goxPlaceHandler::createPropertyPageItem(goxPlaceData& placeData, goxDocument& destination, bool asset,
                                             std::unique_ptr<goxPageItem>& item)
{
    goxPagePlaceData page;
    destination.getColumnData(page, placeData.destLocation, false);
    capBalancePage(placeData, page);

    const double y = placeData.destLocation.y;
    double x = placeData.destLocation.x;
    for (const goxColumnData& column : page.fColumns)
        if (column.fRight >= x) {
            if (placeData.snapToColumn)
                x = column.fLeft;
            break;
        }

    double right = x + 100.0;
    double bottom = y + 100.0;
    const double value = placeData.assetSizeValue;
    if (value > 0) {
        switch (static_cast<int>(placeData.assetSizeOption)) {
        case 0:
        case 6:
            right = x + value;
            break;
        case 1:
        case 7:
            bottom = y + value;
            break;
        case 3: {
            // Columns count from 1: a value below 1 names none and keeps the default width.
            const auto columns = static_cast<unsigned long>(value);
            if (!page.fColumns.empty() && columns >= 1 && columns <= page.fColumns.size()) {
                right = x + page.fColumns[columns - 1].fRight - page.fColumns.front().fLeft;
                placeData.assetSizeOption = static_cast<goxKOVAPageItemDataHolder::AssetSizeOption>(0);
            }
            break;
        }
        default:
            break;
        }
    }

    const goxLocation topLeft(x, y);
    // Both kinds of new frame are placed the same way.
    auto create = [&](auto frame) {
        if (!frame)
            return;
        frame->setLocation(topLeft, right, bottom);
        frame->setDocument(destination);
        frame->setLayer(placeData.layer, false);
        if (frame->create())
            item = std::move(frame);
    };
    if (asset)
        create(goxPageFactory::createAssetPageItem());
    else
        create(goxPageFactory::createTextPageItem());
}

bool goxPlaceHandler::openDocFromCache(goxPlaceData& placeData, std::unique_ptr<goxCachedDoc>& document,
                                       goxDocument& destination)
{
    std::wstring why;
    document = goxCachedDoc::Factory::open(placeData, destination, &why);
    if (document)
        return true;
    // A cause the user can mend is the alert's and the place's error.
    if (!why.empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoTemplateNotPlaced", why, goxLog::warning);
        goxLogMessage::error(GOX_SITE, "%ls", why.c_str());
        return false;
    }
    const std::wstring text = L"Template name: " + placeData.mountSource +
                              L" Override default: " + (placeData.overrideDefaultTemplate ? L"1" : L"0") +
                              L" Template path: " + goxKOVAUtils::getKOVAAppDataHolder(false).templatePath;
    goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoTemplateNotPlaced", text, goxLog::warning);
    return false;
}
