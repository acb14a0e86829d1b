// Preparing a planned page's mount: the target page, the layer version check, the page template
// and the publication template's page.
#include <sstream>

#include "goxCachedDoc.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

namespace goxFlatPlanHandlerPrep {

// The most pages a host document holds.
constexpr long kMaxDocumentPages = 9999;

// The version that owns the document layer among the plan's versions: the first whose own
// mapping onto the layer names itself; else the only version when it has no mappings at all.
const goxVersionDetail* findLayerOwner(const goxVersionDetailList& versions, const std::wstring& layer,
                                       bool unmappedOwnsAll)
{
    // Both tests must hold in one mapping: with A mapping a layer as owned by A and B mapping it
    // as owned by A too, A is returned whatever the order of the list, since B's mapping does not
    // name B.
    for (const goxVersionDetail& version : versions)
        for (const auto& mapping : version)
            if (mapping.second.ownerVersionID == version.versionID && mapping.second.documentLayer == layer)
                return &version;
    // An empty entry counts as owner only when it stands alone; beside a second version it could
    // not be told which of the two owns the layer.
    if (unmappedOwnsAll && versions.size() == 1 && versions.front().empty())
        return &versions.front();
    // The pointers returned above point into the caller's list, so that list has to outlive the
    // result. Null means that the plan lays no claim to the layer.
    return nullptr;
}

// The four localised fragments enclose the three values in a fixed order: the plan's owner, the
// layer, then the version found mounted. A translation can change the wording around the values
// but not their sequence.
std::wstring differentVersionMessage(const std::wstring& owner, const std::wstring& layer,
                                     const std::wstring& mounted)
{
    return goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer1Key") + L" " + owner + L" " +
           goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer2Key") + L" " + layer + L" " +
           goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer3Key") + L" " + mounted +
           L" " + goxKOVAStringSupport::getLocalisedString("0xa7a00kKOVADifferentVersionOnLayer4EKey");
}

}  // namespace goxFlatPlanHandlerPrep

// Reads a leading integer and ignores what follows it, so "12a" gives 12. Empty text, text that
// starts with a letter and a number too large for int give -1, which the constructor then rejects
// as below 1.
int MountPagePrep::readPageNumber(const std::wstring& text)
{
    std::wistringstream stream(text);
    int number = -1;
    if (!(stream >> number))
        return -1;
    return number;
}

// Resolves the planned page to a page number in fTargetPage and its position in fLocation. A
// refusal sets fTargetPage to -1; fLocation may already be filled when the layer check refuses, so
// the page number is what tells the outcome.
MountPagePrep::MountPagePrep(goxDocument& document, const goxObjectDetail& plannedPage, goxLocation& location)
    : fHelper(document.getHelper()), fPlannedPage(plannedPage), fLocation(location)
{
    if (!fHelper)
        return;
    // The page's name is its number, and it is compared with page numbers, not with page indexes,
    // because a document need not start at page 1.
    const int source = readPageNumber(plannedPage.name);
    fTargetPage = source;
    const int pages = fHelper->getNumPages();
    bool found = false;
    for (int index = 0; index < pages && !found; ++index)
        found = fHelper->getPageNumber(index) == source;

    // The order of these tests matters: the lower bound comes first, and the gap test looks only
    // below the last page's number. With pages 2, 3 and 5, source 1 comes too early and 4 is
    // missing, while 6 passes as a page still to be added.
    if (source < 1) {
        goxReportError::method(GOX_SITE, "Invalid source page number [%d], page is < 1", source);
        fTargetPage = -1;
    } else if (pages > 0 && source < fHelper->getPageNumber(0)) {
        goxReportError::method(GOX_SITE, "Source page [%d] occurs before the first target page [%d]", source,
                               fHelper->getPageNumber(0));
        fTargetPage = -1;
    } else if (pages > 0 && source < fHelper->getPageNumber(pages - 1) && !found) {
        goxReportError::method(GOX_SITE, "Source page [%d] does not occur in the target document", source);
        fTargetPage = -1;
    }

    // A number beyond the last page adds the pages up to it; none that would take the document
    // past the host's page limit.
    const long wanted = pages > 0 ? static_cast<long>(pages) + source - fHelper->getPageNumber(pages - 1) : source;
    // Four pages numbered 2 to 5 and source 8 give 4 + 8 - 5 = 7 pages after the mount. In a
    // document without pages the source number itself is the count. Exactly 9999 is still
    // accepted.
    if (fTargetPage >= 1 && wanted > goxFlatPlanHandlerPrep::kMaxDocumentPages) {
        goxLogMessage::error(GOX_SITE, "Failed find mount location in document\n");
        fTargetPage = -1;
    } else if (fTargetPage >= 1 && !fHelper->getPageNCoordinates(fTargetPage, fLocation)) {
        goxLogMessage::error(GOX_SITE, "Failed find mount location in document\n");
        fTargetPage = -1;
    }

    // A layer that shows another version than the plan's owner of it refuses the mount; every
    // such layer is reported.
    const goxLayerMap mounted = document.getMountedLayerVersionData();
    if (mounted.empty())
        return;
    const goxVersionDetailList versions =
        goxVersionInterface::it()->getMapping(plannedPage.pagePlan.versionObjectIDs);
    // A version without layer mappings owns every layer, unless a place adaptor maps its content
    // onto layers of its own (a plan variant beside the other variants' layers).
    const bool unmappedOwnsAll = goxPlaceHandler::fPlaceAdaptor == nullptr;
    for (const auto& [layer, details] : mounted) {
        // A layer without a version ID shows no version that could conflict.
        if (details.versionObjectID.empty())
            continue;
        const goxVersionDetail* owner = goxFlatPlanHandlerPrep::findLayerOwner(versions, layer, unmappedOwnsAll);
        // A layer that the plan does not own is left alone, as is one that already shows the
        // owner's version.
        if (!owner || owner->versionID == details.versionObjectID)
            continue;
        const std::wstring message =
            goxFlatPlanHandlerPrep::differentVersionMessage(owner->versionID, layer, details.versionObjectID);
        goxReportError::method(GOX_SITE, "%ls", message.c_str());
        fTargetPage = -1;
    }
}

// Needs a target page of at least 1, because its remainder becomes a page index. A null result
// stands both for a plan without a template and for a failure, which is reported here; frames is
// left unchanged in both cases.
std::unique_ptr<goxCachedDoc> MountPagePrep::openPageTemplate(goxPageTemplateFrameData& frames)
{
    const goxPagePlan& plan = fPlannedPage.pagePlan;
    if (plan.pageTemplate.empty())
        return nullptr;
    std::unique_ptr<goxCachedDoc> pageTemplate = goxCachedDoc::Factory::open(
        fPlannedPage.context, fPlannedPage.workspace, plan.pageTemplate, goxCachedDoc::Factory::Template);
    if (!pageTemplate || !pageTemplate->getHelper()) {
        goxLogMessage::error(GOX_SITE, "Failed to open page template\n");
        return nullptr;
    }
    goxDocumentHelper& helper = *pageTemplate->getHelper();
    fTemplatePageIndex = 0;
    const int templatePages = helper.getNumPages();
    const bool rightPage = fTargetPage % 2 != 0;
    // Even page numbers are left pages. The refusal applies to plans of more than one document
    // page; a single-page plan may use a left template page for a right page. The test for more
    // than 0 template pages guards the read of page 0.
    if (rightPage && plan.documentPageCount > 1 && templatePages < 2 && templatePages > 0 &&
        helper.getPageNumber(0) % 2 == 0) {
        goxReportError::method(GOX_SITE, "This is a right page but the template doc only contains a single left page");
        return nullptr;
    }
    // In a template of two or more pages, index 0 serves left pages and index 1 right pages:
    // target page 8 takes 0 and page 7 takes 1. The index must be settled before the frames are
    // read from that page.
    fTemplatePageIndex = templatePages < 2 ? 0 : fTargetPage % 2;
    frames = goxPageTemplateFrameData::getPageTemplateFrameData(helper, fTemplatePageIndex);
    return pageTemplate;
}

void MountPagePrep::applyPubTemplate(goxDocument& destination, const std::unique_ptr<goxCachedDoc>& pubTemplate,
                                     const goxVersionDetailList& versions, int pageIndex)
{
    // These three guards come before any items are collected, so returning here leaves nothing to
    // release.
    if (!destination.getHelper()) {
        goxAssert::method(GOX_SITE, "pDestDoc.getDocumentHelper()");
        return;
    }
    if (!pubTemplate.get()) {
        goxAssert::method(GOX_SITE, "pPubTemplate.get()");
        return;
    }
    goxDocumentHelper* templateHelper = pubTemplate->getHelper();
    if (!templateHelper) {
        goxAssert::method(GOX_SITE, "pPubTemplate->getDocumentHelper()");
        return;
    }
    const goxPagePlan& plan = fPlannedPage.pagePlan;
    const bool leftPage = fTargetPage % 2 == 0;
    const int spread = leftPage ? plan.pubTemplateSpreadIndexForLeftPage : plan.pubTemplateSpreadIndexForRightPage;
    // The spread and the side together select the template page, so left and right pages can draw
    // on different spreads of the same template.
    const int templatePageIndex = templateHelper->getPageIndex(spread, leftPage, true);
    std::set<goxPageItem*> items = getItemsOnPage(templateHelper, templatePageIndex);

    goxLocation templateCorner(0, 0);
    goxLocation targetCorner(0, 0);
    // Positions are looked up by page number, so the template's page index is converted first;
    // fTargetPage already is a number.
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(templatePageIndex), templateCorner);
    destination.getHelper()->getPageNCoordinates(fTargetPage, targetCorner);
    // The copies are shifted sideways by the distance between the two page corners: a template
    // corner at x 100 and a target corner at x 700 give 600.
    const double xOffset = targetCorner.x - templateCorner.x;

    const auto layers = versions.getTemplateToDocLayerMapping(templateHelper->getLayers(false));
    std::vector<goxPageItem*> copies;
    pubTemplate->copyToDestination(destination, pageIndex, 0.0, xOffset, items, versions, layers, copies);
    // Marking precedes the adaptor's call, so the adaptor receives copies that already carry their
    // frame type. handleCopiedFurniture comes last because it releases the copies; do not use them
    // after it.
    markItemsAsFurniture(copies);
    if (goxPlaceHandler::fPlaceAdaptor)
        goxPlaceHandler::fPlaceAdaptor->pubTemplateItemsCopied(destination, copies);
    handleCopiedFurniture(destination, copies, fPlannedPage.object, plan.pubSection, versions);
    goxPlaceHandler::releasePageItemSet(items);
}

std::set<goxPageItem*> MountPagePrep::getItemsOnPage(goxDocumentHelper* helper, int pageIndex)
{
    // The same filter values as in unmountPageCell: text, asset and group items, with groups taken
    // whole.
    const goxPageItemFilter filter(true, true, true, false, false, false, true, false, false, false);
    return getItemsOnPage(helper, pageIndex, filter);
}

// The caller owns the returned items and has to pass them to releasePageItemSet, as
// applyPubTemplate does. The set is ordered by pointer, not by position on the page.
std::set<goxPageItem*> MountPagePrep::getItemsOnPage(goxDocumentHelper* helper, int pageIndex,
                                                     const goxPageItemFilter& filter)
{
    std::set<goxPageItem*> items;
    std::unique_ptr<goxPageItemIterator> iterator =
        helper ? helper->createPageItemIteratorForNthPage(filter, pageIndex) : nullptr;
    // A null helper ends here too, and the caller gets an empty set.
    if (!iterator) {
        goxLogMessage::error(GOX_SITE, "Problem with iterator creation.\n");
        return items;
    }
    while (iterator->hasNext())
        if (std::unique_ptr<goxPageItem> item = iterator->get())
            items.insert(item.release());
    return items;
}

void MountPagePrep::markItemsAsFurniture(const std::vector<goxPageItem*>& items)
{
    for (goxPageItem* item : items) {
        goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
        // Items that already have a frame type keep it. The holder is a local value, so the change
        // has to be written back with setKOVAPageItemData.
        if (data.frameType != goxKOVAPageItemDataHolder::NO_FRAME_TYPE)
            continue;
        data.frameType = goxKOVAPageItemDataHolder::FURNITURE;
        item->setKOVAPageItemData(data);
    }
}

void MountPagePrep::handleCopiedFurniture(goxDocument& document, std::vector<goxPageItem*>& items,
                                          const goxKOVAObjectRef& plannedPage, const goxKOVAObjectRef& section,
                                          const goxVersionDetailList& versions)
{
    // The set holds each pointer once, so a repeated entry in the vector is not released twice.
    std::set<goxPageItem*> set(items.begin(), items.end());
    goxPlaceData placeData;
    placeData.plan = plannedPage;
    placeData.cell = goxCell(0, 0, 0, 0, L"");
    // Without a helper the marking is skipped, but the section is still resolved and the items are
    // still released.
    if (goxDocumentHelper* helper = document.getHelper())
        helper->markPlacedItems(placeData, items, goxDocumentNS::LayerDataMap());
    goxPlaceHandler::resolveToSection(set, placeData, section, versions);
    goxPlaceHandler::releasePageItemSet(set);
}
