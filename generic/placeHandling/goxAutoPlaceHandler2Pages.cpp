// The publication template's pages in a pagination run: the destination document made from the
// template, each page given the design of the template's left or right page (master page,
// columns and the template's frames, copied as furniture and filled with the section), and the
// furniture of a page found again when its design is applied anew.
#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPlaceHandler.h"
#include "goxReapplyPubTemplateHandler.h"
#include "goxVersionDetailList.h"

// Copies the publication template into the destination document and gives pages the design of the
// template's left or right page. createDocFromPubTemplate sets up the document, its section start
// and the first place location, and applyPubTemplateToPage designs a page added later or redesigns
// one that exists. Both end with the same steps: collect a page's frames, take out continuation
// notes, mark the rest as furniture, resolve them to the current section and release the set. That
// mark lets deleteFurnitureItems find the old design when a page is designed again. The version
// list built here goes to each resolving and copying step.
goxVersionDetailList goxAutoPlaceHandler2::versionList() const
{
    return goxVersionDetailList(fVersionDetails.begin(), fVersionDetails.end());
}

void goxAutoPlaceHandler2::createDocFromPubTemplate()
{
    // A document that is already there is kept, so a second call changes nothing.
    if (fDestDoc.getHelper())
        return;
    if (!fPubTemplate) {
        goxAssert::method(GOX_SITE, "fPubTemplate.get()");
        return;
    }
    if (fCurrentSectionData.empty()) {
        goxAssert::method(GOX_SITE, "!fCurrentSectionData.empty()");
        return;
    }
    std::unique_ptr<goxDocument> copy = fPubTemplate->openCopy();
    if (copy)
        fOwnDestDoc = *copy;
    // The two names can stand for the same object; the assignment is needed only where the run
    // works on another document than its own.
    if (&fDestDoc != &fOwnDestDoc)
        fDestDoc = fOwnDestDoc;
    goxDocumentHelper* helper = fDestDoc.getHelper();
    fItemColumnLocation = ItemColumnLocation(helper, L"", -1);
    // The requested first page is used up here: it becomes the section start and is then set to 0.
    // With firstPage 12 the section starts at 12, which is even, so the document begins with the
    // left page of the template.
    if (fParams.fFirstPage > 0) {
        fCurrentSectionData.fSectionStart = fParams.fFirstPage;
        fParams.fFirstPage = 0;
    }
    if (!helper) {
        goxAssert::method(GOX_SITE, "docHelper");
        return;
    }
    if (!goxKOVAUtils::runningAsServer() && !goxLog::it()->isOn(goxLog::debug, "goxAutopage:noDocWindow"))
        helper->openWindow();
    // The flag ends up true only if there is a working folder and the save into it succeeded;
    // without a folder no save is tried.
    fWorkingCopySaved = hasWorkingFolder() && helper->saveDocumentAs(workingCopyPath(), false);

    const int start = fCurrentSectionData.fSectionStart;
    if (start % 2 == 0)
        helper->makeSinglePage(fCurrentSectionData.fLeftPageSpread, true, fLayerMapping, false);
    else
        helper->makeSinglePage(fCurrentSectionData.fRightPageSpread, false, fLayerMapping, false);
    helper->setSectionStart(start);

    double top = 0, left = 0, right = 0, bottom = 0;
    // The dimensions come back in the order top, left, right, bottom, while a location takes x
    // first, hence left before top in the point below.
    helper->getPageDimensions(top, left, right, bottom, static_cast<int>(fDestDocPageID));
    const goxLocation point(left, top);
    goxPlaceHandler::checkPublicationTemplate(fDestDoc, versionList());
    // The page is inserted behind the current one and gets the template's design at once, as it
    // comes without the template's frames.
    if (!fParams.fBeforePageID.empty()) {
        helper->insertPages(1, fDestDocPageID);
        applyPubTemplateToPage(static_cast<int>(fDestDocPageID) + 1);
    }
    setDestDocPageID(fDestDocPageID);
    fPlaceData.setDestLocation(point);

    std::set<goxPageItem*> items = getItemsOnPage(helper, static_cast<int>(fDestDocPageID));
    goxReapplyPubTemplateHandler::removeContinuationNotes(items, true);
    markItemsAsFurniture(items);
    goxPlaceHandler::resolveToSection(items, fPlaceData, fCurrentSectionData.fSection,
                                      versionList());
    goxPlaceHandler::releasePageItemSet(items);
}

// Checks everything it needs before it touches the page, so a missing template or section leaves
// the old furniture in place. After that the order is: old furniture out, master page, columns,
// then the template's frames copied in.
void goxAutoPlaceHandler2::applyPubTemplateToPage(int pageIndex)
{
    goxDocumentHelper* helper = fDestDoc.getHelper();
    if (!helper) {
        goxAssert::method(GOX_SITE, "fDestDoc.getDocumentHelper()");
        return;
    }
    if (!fPubTemplate) {
        goxAssert::method(GOX_SITE, "fPubTemplate.get()");
        return;
    }
    goxDocumentHelper* templateHelper = fPubTemplate->getHelper();
    if (!templateHelper) {
        goxAssert::method(GOX_SITE, "fPubTemplate->getDocumentHelper()");
        return;
    }
    if (fCurrentSectionData.empty()) {
        goxAssert::method(GOX_SITE, "!fCurrentSectionData.empty()");
        return;
    }
    // Without this, applying the design a second time would lay new copies over the old ones.
    deleteFurnitureItems(fDestDoc, pageIndex);

    // The side follows from the page number, not from the index: in a section that starts at 12,
    // the page with index 0 is a left page.
    const bool leftPage = helper->getPageNumber(pageIndex) % 2 == 0;
    const int templatePage = leftPage ? templateHelper->getPageIndex(fCurrentSectionData.fLeftPageSpread, true, false)
                                      : templateHelper->getPageIndex(fCurrentSectionData.fRightPageSpread, false, false);
    std::set<goxPageItem*> items = getItemsOnPage(templateHelper, templatePage);
    const std::wstring master = templateHelper->getMasterPageName(templatePage);
    if (master.empty())
        goxLogMessage::warning(GOX_SITE, "Page %ls keeps its master spread: the %s page of the publication template (spread %d) has none",
                               helper->getPageNumberStr(pageIndex).c_str(), leftPage ? "left" : "right",
                               leftPage ? fCurrentSectionData.fLeftPageSpread : fCurrentSectionData.fRightPageSpread);
    else
        helper->applyMasterPage(master, pageIndex);

    goxPagePlaceData pageModel;
    goxPagePlaceData templateModel;
    helper->getBasicPagePlaceData(pageModel, pageIndex);
    templateHelper->getBasicPagePlaceData(templateModel, templatePage);
    // Columns are set only where they differ from the template page's, so a page that already
    // matches is left as it is.
    if (!templateModel.columnModelMatches(pageModel))
        helper->setColumns(pageModel.fPageIndex, templateModel);

    goxReapplyPubTemplateHandler::removeContinuationNotes(items, false);
    // A template page without frames to copy has still given its master page and columns by now.
    if (items.empty())
        return;

    // A template layer that another layer is mapped onto keeps its own frames on itself only.
    std::map<std::wstring, std::set<std::wstring>> mapping = fLayerMapping;
    // The mapping is a local copy, so fLayerMapping stays as it is. With {Text: {Text, Ads}} and a
    // template layer Ads, the result is {Text: {Text}, Ads: {Ads}}. Just the first entry that
    // holds the layer under another key is changed; the break also ends the walk right after the
    // map has grown.
    for (const std::wstring& layer : templateHelper->getLayers(false)) {
        for (auto& entry : mapping) {
            if (entry.first == layer || !entry.second.count(layer))
                continue;
            entry.second.erase(layer);
            mapping[layer].insert(layer);
            break;
        }
    }
    // Moving a layer can leave its former entry with nothing, as {Text: {Ads}} does, and such an
    // entry is dropped. The erase returns the next iterator, because the erased one can't be
    // advanced.
    for (auto it = mapping.begin(); it != mapping.end();)
        it = it->second.empty() ? mapping.erase(it) : std::next(it);

    std::vector<goxPageItem*> copied;
    // With no layer left to map, nothing is copied and the steps below run on an empty set.
    if (!mapping.empty()) {
        // The copies keep their place on the page where the page lies elsewhere in its spread than
        // the template page in its own (a page alone in its spread).
        const double xOffset = goxReapplyPubTemplateHandler::pageShift(*templateHelper, templatePage, *helper, pageIndex);
        fPubTemplate->copyToDestination(fDestDoc, pageIndex, 0.0, xOffset, items,
                                        versionList(), mapping,
                                        copied);
    }
    // The template's items must be released before the set is filled with the copies, since it
    // holds the only pointers to them here.
    goxPlaceHandler::releasePageItemSet(items);
    items = std::set<goxPageItem*>(copied.begin(), copied.end());
    markItemsAsFurniture(items);
    goxPlaceHandler::resolveToSection(items, fPlaceData, fCurrentSectionData.fSection,
                                      versionList());
    goxPlaceHandler::releasePageItemSet(items);
}

void goxAutoPlaceHandler2::deleteFurnitureItems(goxDocument& document, long pageIndex)
{
    // Only the page is walked: a walk of the whole document for every page given the template
    // would make a run quadratic in its pages. The page's walk finds the same frames.
    const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
    goxDocumentHelper* helper = document.getHelper();
    std::unique_ptr<goxPageItemIterator> iterator =
        helper ? helper->createPageItemIteratorForNthPage(filter, static_cast<int>(pageIndex)) : nullptr;
    if (!iterator)
        return;
    // Destroying under the walk is not safe: the page's furniture is collected first.
    std::vector<std::unique_ptr<goxPageItem>> furniture;
    ++fRunCounts.pageWalks;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        ++fRunCounts.framesVisited;
        // Items that report another page than the one asked for are passed over, so their
        // furniture stays.
        if (!item || !item->getHelper() || item->getHelper()->getPageIndex() != pageIndex)
            continue;
        if (item->getKOVAPageItemData().frameType == goxKOVAPageItemDataHolder::FURNITURE)
            furniture.push_back(std::move(item));
    }
    // The iterator is let go before the first item is destroyed, so that no walk is open while the
    // page changes.
    iterator.reset();
    for (std::unique_ptr<goxPageItem>& item : furniture)
        item->destroy();
}

void goxAutoPlaceHandler2::markItemsAsFurniture(const std::set<goxPageItem*>& items)
{
    MountPagePrep::markItemsAsFurniture(std::vector<goxPageItem*>(items.begin(), items.end()));
}

// Hands out raw pointers that the caller gives back with goxPlaceHandler::releasePageItemSet once
// done. The walk and the number of items found are added to the run's counts.
std::set<goxPageItem*> goxAutoPlaceHandler2::getItemsOnPage(goxDocumentHelper* helper, int pageIndex)
{
    std::set<goxPageItem*> items = MountPagePrep::getItemsOnPage(helper, pageIndex);
    ++fRunCounts.pageWalks;
    fRunCounts.framesVisited += static_cast<long>(items.size());
    return items;
}
