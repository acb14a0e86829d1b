/*
 * Replaces a paginated document's furniture with fresh copies of the publication template's pages.
 * A single pass over the document fills the handler's fields with version IDs and one section
 * entry per page, and hands back the old furniture. The version details fetched from those IDs
 * then lead to the template, its spreads and its layer map. Only after that are the old frames
 * destroyed and the pages filled one after another. The fields belong to one process-wide handler
 * and are refilled by a run, so the reading pass must come before the steps that use them.
 */
#include "goxReapplyPubTemplateHandler.h"

#include <memory>

#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLocation.h"
#include "goxLogMessage.h"
#include "goxMount.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIDData.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "goxVersionInterface.h"

namespace goxReapplyPubTemplate {

const char* const kReapplyTrace = "goxReapplyPubTemplateHandler";

// Text and asset frames, groups and tables, with the members of groups visited as well.
goxPageItemFilter itemsAndGroupMembers()
{
    return goxPageItemFilter(true, true, true, true, true, false, true, false, false, false);
}

// Takes the members of groups that are in the set themselves out of it: copying or deleting the
// group copies or deletes them (a copy of their own would stand twice on the page, a deletion of
// their own would find them gone).
void dropMembersOfTakenGroups(std::set<goxPageItem*>& items)
{
    // Members are matched by ID because the child iterator hands out objects of its own, so their
    // pointers would not be found in the set. The IDs are gathered completely before the second
    // pass deletes anything, as the first pass still needs the group objects.
    std::set<goxPageItemIDData> members;
    const goxPageItemFilter filter = itemsAndGroupMembers();
    for (goxPageItem* item : items) {
        if (!item->isGroupItem())
            continue;
        for (std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(filter, item);
             children && children->hasNext();)
            if (std::unique_ptr<goxPageItem> child = children->get())
                members.insert(goxPageFactory::getPageItemIDData(*child));
    }
    for (auto it = items.begin(); it != items.end();) {
        if (!members.count(goxPageFactory::getPageItemIDData(**it))) {
            ++it;
            continue;
        }
        // Frees only the object that stands for the frame; the frame itself stays in its document
        // and goes or is copied with its group.
        delete *it;
        it = items.erase(it);
    }
}

bool isContinuationNote(int32_t frameType)
{
    return frameType >= goxKOVAPageItemDataHolder::CONTINUATION_BEFORE_SPLIT && frameType <= 11;
}

// Whether the item's place data names the page's section before the one kept: the first with a
// section, then the topmost, then the leftmost of equally high ones.
bool namesSectionBefore(const goxKOVAPlaceDataHolder& item, const goxKOVAPlaceDataHolder& kept)
{
    // With a kept item at y 50, x 20, an item at y 40 wins whatever its x, one at y 50, x 10 wins,
    // and one at y 50, x 30 loses. An item at exactly the same position loses too, so the first
    // one read stays. The caller passes only items that have a section.
    return kept.sectionObjectID.empty() || item.y < kept.y || (item.y == kept.y && kept.x > item.x);
}

}  // namespace goxReapplyPubTemplate

goxReapplyPubTemplateHandler& goxReapplyPubTemplateHandler::it()
{
    static goxReapplyPubTemplateHandler theHandler;
    return theHandler;
}

std::wstring goxReapplyPubTemplateHandler::perform(goxDocument& document)
{
    goxDocumentHelper* helper = document.getHelper();
    if (!helper)
        return DOCUMENT_ERROR;
    std::set<goxPageItem*> furniture = storeSourceDocInfo(document);
    // Frees the objects and leaves the frames in the document, which is what the early returns
    // need. The set owns raw pointers, so any return added below has to call this first.
    const auto releaseFurniture = [&furniture] {
        for (goxPageItem* item : furniture)
            delete item;
        furniture.clear();
    };
    // A document without pages has nothing to re-apply: no template is opened.
    if (fPageSectionData.empty()) {
        releaseFurniture();
        return OK;
    }

    // Everything that can fail is asked before any furniture goes.
    bool fetched = true;
    // Without version IDs the server is not asked: the list stays empty, fetched stays true, and
    // the check below ends the run on the empty list.
    fVersionDetails = fVersionIDs.empty()
                          ? goxVersionDetailList()
                          : goxVersionInterface::it()->getMapping(
                                std::vector<std::wstring>(fVersionIDs.begin(), fVersionIDs.end()), &fetched);
    if (!fetched || fVersionDetails.empty()) {
        goxLogMessage::error(GOX_SITE, "No version details for the document's frames (%zu version IDs)\n",
                             fVersionIDs.size());
        releaseFurniture();
        return TEMPLATE_ERROR;
    }
    const goxVersionDetail& first = fVersionDetails.front();
    fPlaceData.init(first);
    // The template has to stay open until the page loop is done, because templateHelper is taken
    // from it and is used for every page.
    std::unique_ptr<goxCachedDoc> pubTemplate = goxCachedDoc::Factory::openPublicationTemplateFromVersion(
        first.contextID, goxDBInterface::getMainWorkspaceID(),
        goxKOVAObjectRef::Factory::createVersionObjectRef(first.versionID));
    goxDocumentHelper* templateHelper = pubTemplate ? pubTemplate->getHelper() : nullptr;
    if (!templateHelper) {
        releaseFurniture();
        return TEMPLATE_ERROR;
    }
    const std::vector<int> spreads = getPubTemplateSpreads(first, *templateHelper);
    const std::map<std::wstring, std::set<std::wstring>> layers =
        createTemplateToDocLayerMap(*templateHelper, fVersionDetails);

    goxReapplyPubTemplate::dropMembersOfTakenGroups(furniture);
    // The frames are destroyed through their objects, so this loop has to finish before
    // releaseFurniture deletes those objects.
    for (goxPageItem* item : furniture)
        item->destroy();
    releaseFurniture();

    for (int pageIndex = 0; pageIndex < helper->getNumPages(); ++pageIndex)
        applyToPage(document, *templateHelper, pageIndex, spreads, layers);
    return OK;
}

void goxReapplyPubTemplateHandler::applyToPage(goxDocument& document, goxDocumentHelper& templateHelper,
                                               int pageIndex, const std::vector<int>& spreads,
                                               const std::map<std::wstring, std::set<std::wstring>>& layers)
{
    goxDocumentHelper* helper = document.getHelper();
    // The side follows from the page number, not the index: in a document that starts at page 4,
    // index 0 is a left page and takes spreads[0], while index 1, page 5, takes spreads[1].
    const bool rightPage = helper->getPageNumber(pageIndex) % 2 != 0;
    const int templatePage = rightPage ? templateHelper.getPageIndex(spreads[1], false, false)
                                       : templateHelper.getPageIndex(spreads[0], true, false);
    std::set<goxPageItem*> items = getItemsOnPage(&templateHelper, templatePage);
    // The notes are only left out of the copy. Passing true here would delete their frames from
    // the template itself.
    removeContinuationNotes(items, false);
    goxReapplyPubTemplate::dropMembersOfTakenGroups(items);

    const double xOffset = pageShift(templateHelper, templatePage, *helper, pageIndex);
    std::vector<goxPageItem*> copied;
    templateHelper.copyToDestination(pageIndex, 0.0, xOffset, items, helper, layers, copied);
    // storeSourceDocInfo recognises furniture by its frame type alone, so the copies must carry
    // that type for a later run to replace them.
    MountPagePrep::markItemsAsFurniture(copied);
    goxPlaceHandler::releasePageItemSet(items);

    // The set takes over the copied objects and releases them at the end; the pointers in the
    // vector must not be used after that.
    std::set<goxPageItem*> copies(copied.begin(), copied.end());
    // A page the document did not have when it was read (none is made here) shows no section.
    const std::wstring section = static_cast<size_t>(pageIndex) < fPageSectionData.size()
                                     ? fPageSectionData[static_cast<size_t>(pageIndex)].sectionObjectID
                                     : std::wstring();
    goxPlaceHandler::resolveToSection(copies, fPlaceData, goxKOVAObjectRef::Factory::createPublicationSection(section),
                                      fVersionDetails);
    goxPlaceHandler::releasePageItemSet(copies);
}

// For a template page whose corner is at x 600 and a document page at x 0, the shift is 0 - 600 =
// -600, which brings a frame at 630 to 30. If either corner cannot be read the shift is 0 and the
// copies keep the template's x.
double goxReapplyPubTemplateHandler::pageShift(goxDocumentHelper& templateHelper, int templatePage,
                                              goxDocumentHelper& helper, int pageIndex)
{
    // Spreads all begin at the same x, so the pages' corners give the shift.
    goxLocation templateCorner(0, 0);
    goxLocation pageCorner(0, 0);
    if (templateHelper.getPageNCoordinates(templateHelper.getPageNumber(templatePage), templateCorner) &&
        helper.getPageNCoordinates(helper.getPageNumber(pageIndex), pageCorner))
        return pageCorner.x - templateCorner.x;
    return 0.0;
}

std::set<goxPageItem*> goxReapplyPubTemplateHandler::storeSourceDocInfo(goxDocument& document)
{
    std::set<goxPageItem*> furniture;
    goxDocumentHelper* helper = document.getHelper();
    const int pages = helper ? helper->getNumPages() : 0;
    fVersionIDs.clear();
    // Every page gets an entry, with an empty section until an item supplies one, so the index is
    // the page index. A negative page count is taken as 0, since the cast to size_t would turn it
    // into a huge size.
    fPageSectionData.assign(static_cast<size_t>(pages < 0 ? 0 : pages), goxKOVAPlaceDataHolder());
    const goxPageItemFilter filter = goxReapplyPubTemplate::itemsAndGroupMembers();
    std::unique_ptr<goxPageItemIterator> iterator = goxPageFactory::createPageItemIterator(filter, &document);
    if (!iterator)
        return furniture;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item)
            continue;
        const goxKOVAPlaceDataHolder placeData = item->getPlaceDataHolder();
        // An item without a helper gets page -1. It then names no section, but its versions and
        // its furniture type still count below.
        const int page = item->getHelper() ? item->getHelper()->getPageIndex() : -1;
        if (!placeData.sectionObjectID.empty() && page >= 0 && page < pages) {
            goxKOVAPlaceDataHolder& kept = fPageSectionData[static_cast<size_t>(page)];
            if (goxReapplyPubTemplate::namesSectionBefore(placeData, kept))
                kept = placeData;
        }
        const goxKOVAPageItemDataHolder& data = item->getKOVAPageItemData();
        fVersionIDs.insert(data.appliedVersions.begin(), data.appliedVersions.end());
        // Releasing the pointer hands the object to the set; other items are freed at the end of
        // their round. Groups and their members can both land here, which is why perform thins the
        // set before destroying.
        if (data.frameType == goxKOVAPageItemDataHolder::FURNITURE)
            furniture.insert(item.release());
    }
    return furniture;
}

std::vector<int> goxReapplyPubTemplateHandler::getPubTemplateSpreads(const goxVersionDetail& version,
                                                                    goxDocumentHelper& templateHelper)
{
    // One branch is a temporary and the other an element, so the result is a copy, and the
    // reference keeps it alive to the end of the method.
    const goxKOVAPlaceDataHolder& firstPage =
        fPageSectionData.empty() ? goxKOVAPlaceDataHolder() : fPageSectionData.front();
    goxMount::Request request;
    request.object = firstPage.object;
    request.nthInSection = static_cast<int32_t>(firstPage.sectionNth);
    request.version = version;
    request.section = goxKOVAObjectRef::Factory::createPublicationSection(firstPage.sectionObjectID);
    goxMount::Response reply;
    goxCachedDoc::Factory::openMountSettings(request, version.contextID, reply);
    goxTraceFlow::method(GOX_SITE, goxReapplyPubTemplate::kReapplyTrace, "goxMount %ls,\n         %ls\n",
                         request.toString().c_str(), reply.toString().c_str());

    const int count = templateHelper.getNumSpreads();
    // Spread numbers run from 1 to count: with 4 spreads, 4 stays 4, while 0 and 5 become 1.
    const auto usable = [count](int spread) { return spread < 1 || spread > count ? 1 : spread; };
    // applyToPage picks by position, so left must stay first and right second.
    return {usable(reply.leftPageSpread), usable(reply.rightPageSpread)};
}

std::map<std::wstring, std::set<std::wstring>> goxReapplyPubTemplateHandler::createTemplateToDocLayerMap(
    goxDocumentHelper& templateHelper, const goxVersionDetailList& versions)
{
    const std::set<std::wstring> layers = templateHelper.getLayers(false);
    std::map<std::wstring, std::set<std::wstring>> map = versions.getTemplateToDocLayerMapping(layers);
    // The targets are collected before the map grows, so the entries added below do not count as
    // targets. With template layers A and B and a mapping of A to B, B is a target and gains B to
    // B, while A goes to B only. A layer that is neither mapped nor targeted gets no entry.
    std::set<std::wstring> targets;
    for (const auto& entry : map)
        targets.insert(entry.second.begin(), entry.second.end());
    for (const std::wstring& layer : layers)
        if (targets.count(layer))
            map[layer].insert(layer);
    return map;
}

std::set<goxPageItem*> goxReapplyPubTemplateHandler::getItemsOnPage(goxDocumentHelper* helper, int pageIndex)
{
    return MountPagePrep::getItemsOnPage(helper, pageIndex, goxReapplyPubTemplate::itemsAndGroupMembers());
}

void goxReapplyPubTemplateHandler::removeContinuationNotes(std::set<goxPageItem*>& items, bool destroyFrames)
{
    for (auto it = items.begin(); it != items.end();) {
        goxPageItem* item = *it;
        if (!goxReapplyPubTemplate::isContinuationNote(item->getKOVAPageItemData().frameType)) {
            ++it;
            continue;
        }
        // The frame is destroyed through the object, so this has to come before the delete.
        if (destroyFrames)
            item->destroy();
        delete item;
        it = items.erase(it);
    }
}
