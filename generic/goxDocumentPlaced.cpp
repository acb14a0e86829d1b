// What has been placed in a document: taking placed objects out (and placing them again),
// recording a finished placement on the frames it produced, and tidying the document's tags and
// its version bookkeeping.
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"

// The document's log lines go to its own category, whichever of its sources writes them.
#define DOCUMENT_SITE "goxDocument.cpp", __LINE__, __func__

namespace {

bool isTemplateDocument(goxKOVADocDataHolder::DataChoice level)
{
    return level == goxKOVADocDataHolder::PRODUCT_TEMPLATE || level == goxKOVADocDataHolder::PAGE_TEMPLATE ||
           level == goxKOVADocDataHolder::PUBLICATION_TEMPLATE || level == goxKOVADocDataHolder::PRICE_TEMPLATE;
}

}  // namespace

bool goxDocument::changePlacedItem(const std::vector<goxKOVAObjectRef>&, const std::wstring&,
                                   const goxVersionDetail&, bool, bool)
{
    // Placing again goes through the placement entry point, which is not part of the plug-in
    // yet: nothing is taken out or placed.
    return false;
}

bool goxDocument::changePlacedItem(const goxKOVAObjectRef&, bool, bool, const std::wstring&, const std::wstring&, int)
{
    // As above: nothing is taken out or placed until the placement entry point is there.
    return false;
}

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
        if (!item->getKOVAPageItemData().appliedVersions.empty()) {
            goxLogMessage::info(DOCUMENT_SITE, "Item found with versions applied - not clearing drop version list");
            return;
        }
    }
    data.dropVersions.clear();
    fHelper->setKOVADocData(data);
}
