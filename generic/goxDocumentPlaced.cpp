// What has been placed in a document: taking placed objects out (and placing them again),
// recording a finished placement on the frames it produced, and tidying the document's tags and
// its version bookkeeping.
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "goxVersionInterface.h"

// The document's log lines go to its own category, whichever of its sources writes them.
#define DOCUMENT_SITE "goxDocument.cpp", __LINE__, __func__

namespace {

// Decides which half of tidyTags runs: the four template levels get their frames stripped of
// versions, any other level goes through the check on its dropped versions. A template level left
// out here would keep its frames' versions.
bool isTemplateDocument(goxKOVADocDataHolder::DataChoice level)
{
    return level == goxKOVADocDataHolder::PRODUCT_TEMPLATE || level == goxKOVADocDataHolder::PAGE_TEMPLATE ||
           level == goxKOVADocDataHolder::PUBLICATION_TEMPLATE || level == goxKOVADocDataHolder::PRICE_TEMPLATE;
}

}  // namespace

// Takes the objects out and, when there is something to mount from, places them again with the
// place data that the host filled while unplacing. With presentationSource 0 and an empty
// mountSource the objects are only taken out, and the answer is whether the host listed any.
bool goxDocument::changePlacedItem(const std::vector<goxKOVAObjectRef>& objects, const std::wstring& mountSource,
                                   const goxVersionDetail&, bool placeInGalley, bool useFreeSpace)
{
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
    goxPlaceData placeData;
    if (fHelper && fHelper->unplaceItem(objects, placeInGalley, placeData) &&
        (preferences.presentationSource != 0 || !mountSource.empty())) {
        placeData.setMountOptions(false, placeInGalley, useFreeSpace, 0.0);
        placeData.mountSource = mountSource;
        placeData.mountType = 1;
        return goxPlaceHandler::place(*this, placeData, std::wstring());
    }
    // Nothing placed: true when the host listed items to place again.
    return placeData.hasData();
}

// Removes one object or swaps it. The object has to be in the place data before unplaceItem is
// called, since that data is all that tells the host what to take out; if this fails, nothing is
// placed.
bool goxDocument::changePlacedItem(const goxKOVAObjectRef& object, bool placeInGalley, bool replace,
                                   const std::wstring& versionID, const std::wstring& mountSource, int mountType)
{
    goxPlaceData placeData;
    placeData.placeInGalley = placeInGalley;
    placeData.appendItem(object);
    if (!fHelper || !fHelper->unplaceItem(placeData))
        return false;
    if (!replace)
        return true;
    // Needed only for placing again, so it follows the replace check: a plain removal asks for no
    // version detail.
    placeData.versionDetail = goxVersionInterface::it()->getVersionDetail(versionID);
    placeData.addVersionObjectID(versionID);
    if (!mountSource.empty()) {
        placeData.mountSource = mountSource;
        placeData.mountType = mountType;
    }
    return goxPlaceHandler::place(*this, placeData, std::wstring());
}

// The answer comes from what the host listed, not from the return value of unplaceItem: false
// means that no item was listed for these objects.
bool goxDocument::unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley)
{
    if (!fHelper)
        return false;
    goxPlaceData listed;
    fHelper->unplaceItem(objects, placeInGalley, listed);
    return listed.hasData();
}

void goxDocument::markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*>& items,
                                  const goxVersionDetailList& versions, double xOffset, double yOffset)
{
    if (fHelper)
        fHelper->markPlacedItems(placeData, items, getLayerDataMap(versions, items), xOffset, yOffset);
}

// Takes the frame list by value, so the caller's list stays as it is; the overload with offsets
// hands on the caller's own list.
void goxDocument::markPlacedItems(const goxPlaceData& placeData, std::vector<goxPageItem*> items,
                                  const goxVersionDetailList& versions)
{
    if (fHelper)
        fHelper->markPlacedItems(placeData, items, getLayerDataMap(versions, items));
}

void goxDocument::tidyTags()
{
    if (!fHelper) {
        goxLogMessage::error(DOCUMENT_SITE, "Document helper is null");
        return;
    }
    fHelper->tidyTags();
    // Read after the helper has tidied, so that writing the holder back below starts from the data
    // as tidying left it.
    goxKOVADocDataHolder data = getDocDataHolder();

    if (isTemplateDocument(data.dataLevel)) {
        // A template carries no versions: every frame, in groups, tables and on master spreads too.
        const goxPageItemFilter filter(true, true, true, true, true, true, true, true, false, false);
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, this),
                        [](std::unique_ptr<goxPageItem>& item) { item->eraseVersionInformation(); });
        if (!data.dropVersions.empty()) {
            data.dropVersions.clear();
            fHelper->setKOVADocData(data);
        }
        return;
    }
    if (data.dropVersions.empty())
        return;

    // The dropped versions are remembered while any text or asset frame still shows a version.
    const goxPageItemFilter filter(true, true, false, true, true, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, this);
    if (!iterator)
        goxLogMessage::error(DOCUMENT_SITE, "Page item iterator creation failed.");
    while (iterator && iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item) {
            goxLogMessage::error(DOCUMENT_SITE, "Didn't get page item from iterator.");
            continue;
        }
        // Any applied version keeps the whole list, not just one that is on it: with V1 dropped
        // and a single frame showing V2, the list stays and the scan ends at that frame.
        if (!item->getKOVAPageItemData().appliedVersions.empty()) {
            goxLogMessage::info(DOCUMENT_SITE, "Item found with versions applied - not clearing drop version list");
            return;
        }
    }
    data.dropVersions.clear();
    fHelper->setKOVADocData(data);
}

#undef DOCUMENT_SITE
