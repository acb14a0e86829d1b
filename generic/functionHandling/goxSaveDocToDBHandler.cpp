/*
 * Saves an open document to the database: performSave binds it to a database object, collects its
 * file, page details and template attributes in fWriteDetail, and sends them in one write.
 * Validation has to come first, because it replaces fWriteDetail as a whole with the server's
 * answer and later steps append to it. One PageDataHandler per page splits the page by version and
 * adds a preview, frames and placed objects for each. fDocData mirrors the binding stored in the
 * document and is written back when it changes. getPageSaveInfo runs the same page collection but
 * returns XML instead of writing.
 */
#include "goxSaveDocToDBHandler.h"

#include "goxAttribID.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectWriteInterface.h"
#include "goxPageItem.h"
#include "goxPageItemIterator.h"
#include "goxPageTemplateFrameData.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"
#include "goxXMLElement.h"

namespace {

const char* const kSaveTraceCategory = "goxSaveDocToDBHandler";
const char* const kSaveAlert = "0xa7a00kKOVAErrorSavingPageToDB";
const wchar_t* const kFileExtension = L".indd";
const wchar_t* const kDefaultMasterDocument = L"Default Master Document";
const wchar_t* const kCommunicationError = L"Error, failed to communicate with database";
const wchar_t* const kStructureError = L"Error, Saving document to different structure point than from which it was created";
// performSave tests for this text at the very start of the status and then shows the rest of the
// server's message in the alert.
const wchar_t* const kFileRefusalPrefix = L"ORA-01691";
// Applies to the previews that performSave sends; getPageSaveInfo takes its zoom from the caller
// instead.
constexpr int kSavePreviewZoom = 200;

// Wraps a single value in the value list an attribute holds, so readers such as pageSaveInfo take
// it from the front of that list.
goxObjectWriteDetail::Attrib attribute(const goxAttribID& id, const std::wstring& value)
{
    return goxObjectWriteDetail::Attrib(id, {value});
}

// The cast to int32_t selects the integer overload of toStdWstring, which is also called with
// floating-point sizes further down.
std::wstring decimal(int value)
{
    return goxKOVAStringUtils::toStdWstring(static_cast<int32_t>(value), false);
}


// Makes the given layers visible again when it goes out of scope.
class VisibleLayersKeeper {
public:
    // Records the layers at construction, so it must be created before anything changes their
    // visibility. The helper is kept by reference and has to outlive this object, since the
    // destructor calls it.
    explicit VisibleLayersKeeper(goxDocumentHelper& helper) : fHelper(helper), fLayers(helper.getLayers(true)) {}
    ~VisibleLayersKeeper() { fHelper.setVisibleLayers(fLayers); }
    // A copy would restore the layers a second time, at the end of its own lifetime, so copying is
    // ruled out.
    VisibleLayersKeeper(const VisibleLayersKeeper&) = delete;
    VisibleLayersKeeper& operator=(const VisibleLayersKeeper&) = delete;

private:
    goxDocumentHelper& fHelper;
    std::set<std::wstring> fLayers;
};

}  // namespace

// Decides whether a save carries the document's own file. obtainDocumentData reads the file only
// for the values listed here and then treats an empty file as a failure; any other value sends no
// file and skips that check.
bool goxSaveDocToDBHandler::sendsDocumentFile(goxKOVADocDataHolder::DataChoice choice)
{
    switch (static_cast<int>(choice)) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8: return true;
    default: return false;
    }
}

// --- Page data of a save ---

goxSaveDocToDBHandler::PageDataHandler::PageDataHandler(goxKOVADocDataHolder::DataChoice choice,
                                                        goxDocumentHelper* helper, int pageIndex)
    : fChoice(choice), fHelper(helper), fPageIndex(pageIndex)
{
}

// Gates everything that is collected per page: note changes, frames, placed objects and the page
// details themselves. For other choices getDetails still works out the version layers but adds no
// page to the write.
bool goxSaveDocToDBHandler::PageDataHandler::isPageData() const
{
    return fChoice == goxKOVADocDataHolder::PAGE_DATA || fChoice == goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA;
}

// Adds one page detail per version found on the page, so a page with versions V1 and V2 yields two
// entries with the same number, prefix and planned page but their own layers, frames, placed
// objects and preview. Returns true without adding anything when there is no helper or the choice
// has no page data; false, with the text in failure, when version details could not be fetched.
bool goxSaveDocToDBHandler::PageDataHandler::getDetails(const PagePlans& plans, goxDocument& document,
                                                        goxObjectWriteDetail& writeDetail, int zoom,
                                                        std::wstring& failure)
{
    if (!fHelper)
        return true;
    goxTraceFlow::method(GOX_SITE, kSaveTraceCategory, "getting page details for page index %d\n", fPageIndex);
    goxSpaceUsageModel::PageInfo pageInfo;
    const size_t index = static_cast<size_t>(fPageIndex);
    // The plan lists run parallel to the page indexes. An index beyond their end falls back to the
    // number the helper reports and, below, to no planned page.
    const int pageNumber = index < plans.pageNumbers.size() ? plans.pageNumbers[index] : fHelper->getPageNumber(fPageIndex);
    const std::vector<goxObjectWriteDetail::NoteSetting> notes = getNoteChanges();
    const std::wstring plannedPage = index < plans.plannedPages.size() ? plans.plannedPages[index] : L"";

    goxTraceFlow::method(GOX_SITE, kSaveTraceCategory, "getting version page details (page index %d)\n", fPageIndex);
    fHelper->getPageInfo(pageInfo, fPageIndex);
    if (!getVersionPageDetail(failure))
        return false;
    // No version was found on the page, so all its layers go under the empty version ID. The loop
    // below then still produces one detail for the page, and its version object ID stays unset.
    if (fVersionLayers.empty())
        fVersionLayers[L""] = fHelper->getLayers(false);

    goxTraceFlow::method(GOX_SITE, kSaveTraceCategory, "setting version page details (page index %d)\n", fPageIndex);
    if (!isPageData())
        return true;
    // One page's prefix for all its details: the host finds a page by walking its spreads.
    const std::wstring prefix = fHelper->getPageNumberPrefix(fPageIndex);
    for (const auto& [versionID, layers] : fVersionLayers) {
        goxObjectWriteDetail::PageDetail detail;
        const auto placed = fVersionPlaced.find(versionID);
        if (placed != fVersionPlaced.end())
            detail.placedObjects = placed->second;
        // Each version works on its own copy, so the frames of one version cannot leak into the
        // next. A version without collected frames keeps those that getPageInfo delivered.
        goxSpaceUsageModel::PageInfo versionInfo = pageInfo;
        const auto frames = fVersionFrames.find(versionID);
        if (frames != fVersionFrames.end())
            versionInfo.fFrames = frames->second;
        detail.plannedPageObjectID = plannedPage;
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageSpacedata(), versionInfo.toString()));
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageNumberPrefix(), prefix));
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageNumber(), decimal(pageNumber)));
        detail.noteSettings = notes;
        // The preview shows what is visible at that moment, so the version's layers must be
        // switched first. The logic event runs between the two, before the preview is taken, and
        // sees writeDetail without this detail, which is appended only at the end of the pass.
        setVisibleLayers(document, layers, plannedPage, versionID, writeDetail.contextID);
        goxKOVALogicEvent::it().beforeDocumentWrite(document, &writeDetail);
        detail.content = fHelper->getPagePreview(fPageIndex, false, zoom);
        if (!versionID.empty())
            detail.versionObjectID = versionID;
        writeDetail.pages.push_back(std::move(detail));
    }
    return true;
}

std::vector<goxObjectWriteDetail::NoteSetting> goxSaveDocToDBHandler::PageDataHandler::getNoteChanges()
{
    return isPageData() ? fHelper->getNoteChanges(fPageIndex) : std::vector<goxObjectWriteDetail::NoteSetting>();
}

// Leaves out the empty ID, which stands for content without a version and has no mapping to ask
// for. The result depends on how far getVersionPageDetail has come: it grows as items and layers
// are assigned.
std::vector<std::wstring> goxSaveDocToDBHandler::PageDataHandler::versionIDs() const
{
    std::vector<std::wstring> ids;
    for (const auto& [versionID, layers] : fVersionLayers)
        if (!versionID.empty())
            ids.push_back(versionID);
    return ids;
}

// Sorts the page's items and layers by version in three steps. Items that carry versions are filed
// directly; items without one are gathered by layer and resolved after the walk; layers still
// unclaimed are then matched through the version mappings. Fills fVersionLayers, fVersionFrames
// and fVersionPlaced, and returns false only when a mapping could not be fetched.
bool goxSaveDocToDBHandler::PageDataHandler::getVersionPageDetail(std::wstring& failure)
{
    std::unique_ptr<goxPageItemIterator> iterator =
        fHelper->createPageItemIteratorForNthPage(goxSpaceUsageModel::getPageItemFilter(), fPageIndex);
    if (iterator) {
        std::wstring noteLayer = goxKOVAUtils::getKOVAAppDataHolder(false).getNoteLayer();
        if (noteLayer.empty())
            noteLayer = L"Notes";
        std::map<std::wstring, LayerSet> layerVersions;
        FrameMap layerFrames;
        PlacedMap layerPlaced;
        bool unversionedSeen = false;
        forEachPageItem(std::move(iterator), [&](std::unique_ptr<goxPageItem>& item) {
            const goxKOVAPageItemDataHolder data = item->getKOVAPageItemData();
            // Items on the note layers take no part in the sorting, so they add neither frames nor
            // placed objects and do not tie their layer to a version.
            const std::wstring layer = item->getLayerName();
            if (layer == noteLayer || layer == L"ActualNotes")
                return;
            // Applied versions win; the master version counts only when none is applied. An item
            // with several versions is filed under each of them, so its frame appears in more than
            // one page detail.
            std::set<std::wstring> versions(data.appliedVersions.begin(), data.appliedVersions.end());
            if (versions.empty() && !data.getMasterVersionObjectID().empty())
                versions.insert(data.getMasterVersionObjectID());
            for (const std::wstring& version : versions) {
                layerVersions[layer].insert(version);
                fVersionLayers[version].insert(layer);
                handleSpaceUsageFrameInfo(fVersionFrames, version, *item);
                handlePlacedObjects(fVersionPlaced, version, *item);
            }
            // The version of such an item follows from its layer, but a later item may be the one
            // that ties that layer to a version. Its data therefore waits under the layer name
            // until the walk is over.
            if (versions.empty()) {
                handleSpaceUsageFrameInfo(layerFrames, layer, *item);
                handlePlacedObjects(layerPlaced, layer, *item);
                unversionedSeen = true;
            }
        });
        // Runs only when an unversioned item was seen, which spares the mapping request on fully
        // versioned pages.
        if (unversionedSeen && !convertLayerDetailsToVersion(layerFrames, layerVersions, layerPlaced, failure))
            return false;
    }

    // Starts from the document's layers and strikes out those already assigned; what is left holds
    // no item on this page that could be tied to a version.
    LayerSet remaining = fHelper->getLayers(false);
    for (const auto& [versionID, layers] : fVersionLayers)
        for (const std::wstring& layer : layers)
            remaining.erase(layer);
    // With no version at all there is nothing to assign the layers to, and getDetails puts them
    // under the empty version ID.
    if (remaining.empty() || fVersionLayers.empty())
        return true;
    bool fetched = true;
    const goxVersionDetailList details = goxVersionInterface::it()->getMapping(versionIDs(), &fetched);
    if (!fetched) {
        failure = L"Error, the version details of page index " + decimal(fPageIndex) + L" could not be fetched";
        return false;
    }
    // The remaining set is not reduced here, so a layer that several versions map to becomes
    // visible for each of them.
    for (const goxVersionDetail& detail : details)
        for (const auto& [templateLayer, mapping] : detail)
            if (remaining.count(mapping.documentLayer))
                fVersionLayers[detail.versionID].insert(mapping.documentLayer);
    // A single version without any layer mapping gives no hint about its layers, so it takes all
    // that remain. With two or more versions such a choice would be arbitrary, and the layers stay
    // unassigned.
    if (details.size() == 1 && details.front().empty())
        fVersionLayers[details.front().versionID].insert(remaining.begin(), remaining.end());
    return true;
}

// Appends the item's frame under a version ID or, for items without a version, a layer name; the
// caller's map decides which. Repeated keys accumulate frames in the order the items are visited.
void goxSaveDocToDBHandler::PageDataHandler::handleSpaceUsageFrameInfo(FrameMap& map, const std::wstring& key,
                                                                       const goxPageItem& item) const
{
    if (!isPageData())
        return;
    goxSpaceUsageModel::FrameInfo info;
    item.getSpaceUsage(info);
    map[key].push_back(std::move(info));
}

// Keeps one entry per placed object and key, however many frames show it, and gathers the autopage
// sections in that entry. If object X fills two frames as numbers 1 and 2 of section S, the list
// holds X once with the sections (S, 1) and (S, 2). The key is a version ID or a layer name, as
// for the frames.
void goxSaveDocToDBHandler::PageDataHandler::handlePlacedObjects(PlacedMap& map, const std::wstring& key,
                                                                 goxPageItem& item) const
{
    if (!isPageData())
        return;
    std::vector<goxObjectWriteDetail::PlacedObjectDetail>& list = map[key];
    const goxKOVAPlaceDataHolder placeData = item.getPlaceDataHolder();
    goxObjectWriteDetail::AutopageSection section;
    section.sectionID = placeData.sectionObjectID;
    section.nthInSection = static_cast<int32_t>(placeData.sectionNth);
    std::set<goxKOVAObjectRef> objects;
    item.addPlacedObjects(objects);
    for (const goxKOVAObjectRef& object : objects) {
        auto entry = std::find_if(list.begin(), list.end(), [&](const goxObjectWriteDetail::PlacedObjectDetail& placed) {
            return placed.objectRef == object;
        });
        if (entry == list.end()) {
            goxObjectWriteDetail::PlacedObjectDetail placed;
            placed.objectRef = object;
            if (!section.sectionID.empty())
                placed.autopageSections.push_back(section);
            list.push_back(std::move(placed));
            continue;
        }
        // An item outside any section adds nothing to an object that is already listed.
        if (section.sectionID.empty())
            continue;
        // The section ID and the position together identify a section entry, so the same section
        // at another position is kept and an exact repeat is dropped.
        const bool listed = std::any_of(entry->autopageSections.begin(), entry->autopageSections.end(),
                                        [&](const goxObjectWriteDetail::AutopageSection& known) {
                                            return known.sectionID == section.sectionID &&
                                                   known.nthInSection == section.nthInSection;
                                        });
        if (!listed)
            entry->autopageSections.push_back(section);
    }
}

// Moves the frames and placed objects gathered by layer to the versions of that layer. A layer
// with two versions gives its content to both. It must run after the item walk, when layerVersions
// is complete, and it adds to what the versioned items already put into the maps.
bool goxSaveDocToDBHandler::PageDataHandler::convertLayerDetailsToVersion(
    const FrameMap& layerFrames, const std::map<std::wstring, LayerSet>& layerVersions, const PlacedMap& layerPlaced,
    std::wstring& failure)
{
    bool fetched = true;
    const goxVersionDetailList details = goxVersionInterface::it()->getMapping(versionIDs(), &fetched);
    if (!fetched) {
        // Without the layer mappings every unversioned frame would be filed under no version.
        failure = L"Error, the version details of page index " + decimal(fPageIndex) + L" could not be fetched";
        return false;
    }
    for (const auto& [layer, frames] : layerFrames)
        for (const std::wstring& version : getLayerVersions(layer, layerVersions, details)) {
            // Makes sure the layer is switched on when this version's preview is taken, even if no
            // versioned item lies on it.
            fVersionLayers[version].insert(layer);
            std::vector<goxSpaceUsageModel::FrameInfo>& list = fVersionFrames[version];
            list.insert(list.end(), frames.begin(), frames.end());
        }
    for (const auto& [layer, placed] : layerPlaced)
        for (const std::wstring& version : getLayerVersions(layer, layerVersions, details)) {
            fVersionLayers[version].insert(layer);
            std::vector<goxObjectWriteDetail::PlacedObjectDetail>& list = fVersionPlaced[version];
            for (const goxObjectWriteDetail::PlacedObjectDetail& object : placed) {
                // Several layers can feed the same version, and a versioned item may already have
                // brought the object in, so an object is added only if the version does not list
                // it yet.
                const bool listed = std::any_of(list.begin(), list.end(),
                                                [&](const goxObjectWriteDetail::PlacedObjectDetail& known) {
                                                    return known.objectRef == object.objectRef;
                                                });
                if (!listed)
                    list.push_back(object);
            }
        }
    return true;
}

// Tries the sources in order of certainty: versions of other items on the same layer, then
// versions whose mapping names the layer, then a sole version without mappings, and finally the
// empty ID. If layer "Text" also holds an item of version V1, an unversioned item there counts as
// V1 without a look at the mappings. The result is never empty, so no frame gets lost.
goxSaveDocToDBHandler::PageDataHandler::LayerSet goxSaveDocToDBHandler::PageDataHandler::getLayerVersions(
    const std::wstring& layer, const std::map<std::wstring, LayerSet>& layerVersions, const goxVersionDetailList& versions)
{
    const auto known = layerVersions.find(layer);
    if (known != layerVersions.end() && !known->second.empty())
        return known->second;
    LayerSet found;
    for (const goxVersionDetail& version : versions)
        for (const auto& [templateLayer, mapping] : version)
            if (mapping.documentLayer == layer)
                found.insert(version.versionID);
    if (found.empty() && versions.size() == 1 && versions.front().empty())
        found.insert(versions.front().versionID);
    if (found.empty())
        found.insert(L"");
    return found;
}

// Shows the layers for one version's preview. When the page has a planned page, its price variants
// get their layers from the page plan; for any other version the layers passed in are used.
void goxSaveDocToDBHandler::PageDataHandler::setVisibleLayers(goxDocument& document, const LayerSet& layers,
                                                              const std::wstring& plannedPage,
                                                              const std::wstring& versionID,
                                                              const goxContextID& context)
{
    // The cache belongs to one planned page, so it is rebuilt when the page changes and serves the
    // remaining versions without another request. A failed request or a plan without variants
    // leaves it empty, and the given layers apply.
    if (plannedPage != fLastPlannedPage) {
        fVisibleLayerCache.clear();
        fLastPlannedPage = plannedPage;
        if (!plannedPage.empty()) {
            const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), context,
                                                 goxKOVAObjectRef::Factory::createPlannedPageObjectRef(plannedPage),
                                                 context, L"", L"");
            const goxObjectDetail detail = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
            if (goxDBInterface::it()->isOK(detail) && !detail.pagePlan.variants.empty()) {
                // Turns the mounted data from layer to version into version to layers, since the
                // plan below is walked by version.
                std::map<std::wstring, LayerSet> mounted;
                for (const auto& [layer, details] : document.getMountedLayerVersionData())
                    mounted[details.versionObjectID].insert(layer);
                for (const goxPagePlan::Variant& variant : detail.pagePlan.variants) {
                    const auto variantLayers = mounted.find(variant.versionObjectID);
                    // A variant that is not mounted has no layers in this document, so its price
                    // variants get no cache entry.
                    if (variantLayers == mounted.end())
                        continue;
                    for (const goxPagePlan::Variant& price : variant.priceVariants) {
                        // A price variant is shown together with the variant it belongs to. If
                        // variant V is mounted on layer "Text" and its price variant P on layer
                        // "Price", P is previewed with both. Should P itself not be mounted, the
                        // entry still holds "Text".
                        LayerSet& entry = fVisibleLayerCache[price.versionObjectID];
                        const auto priceLayers = mounted.find(price.versionObjectID);
                        if (priceLayers != mounted.end())
                            entry.insert(priceLayers->second.begin(), priceLayers->second.end());
                        entry.insert(variantLayers->second.begin(), variantLayers->second.end());
                    }
                }
            }
        }
    }
    const auto cached = fVisibleLayerCache.find(versionID);
    fHelper->setVisibleLayers(cached != fVisibleLayerCache.end() ? cached->second : layers);
}

// --- The save ---

goxSaveDocToDBHandler::goxSaveDocToDBHandler(goxDocument& document, goxKOVADocDataHolder::DataChoice choice,
                                             const goxKOVAObjectRef& parent, const goxContextID& context, bool adopt,
                                             SaveDocToDBCheck check, bool validateStructurePoint)
    : fDocument(document),
      fChoice(choice),
      fParent(parent),
      fContext(context),
      fHelper(document.getHelper()),
      fAdopt(adopt),
      fCheck(check),
      fValidateStructurePoint(validateStructurePoint)
{
}

// Builds two lists of equal length, indexed by page. A planned page is named only at the first of
// consecutive pages that share it, and pages without a plan do not break such a run: plans A, A,
// none, A, B become A, none, none, none, B.
goxSaveDocToDBHandler::PagePlans goxSaveDocToDBHandler::getPagePlans(const goxDocumentHelper& helper,
                                                                     const std::map<int, std::wstring>& pageToPlan)
{
    PagePlans plans;
    const int pages = helper.getNumPages();
    std::wstring previous;  // the planned page of the nearest earlier page that has one
    for (int page = 0; page < pages; ++page) {
        const int number = helper.getPageNumber(page);
        // The map is keyed by page number, not by page index, so the number has to be read first.
        const auto entry = pageToPlan.find(number);
        const std::wstring own = entry != pageToPlan.end() ? entry->second : L"";
        plans.pageNumbers.push_back(number);
        plans.plannedPages.push_back(!own.empty() && own == previous ? L"" : own);
        if (!own.empty())
            previous = own;
    }
    return plans;
}

// Always returns false, so a caller can set the text and leave in one statement. A null errorText
// is allowed and drops the text.
bool goxSaveDocToDBHandler::fail(std::wstring* errorText, const std::wstring& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

// Returns true when the write succeeded or there was nothing to save, false otherwise, with the
// reason in errorText if the caller passed one. A missing helper fails without a text.
// beforePageInternalID goes into the write unchanged.
bool goxSaveDocToDBHandler::performSave(const std::wstring& beforePageInternalID,
                                        const std::vector<goxPagePlanState>& planStates, std::wstring* errorText)
{
    if (fChoice == goxKOVADocDataHolder::NO_CHOICE)
        return true;
    if (!fHelper)
        return false;
    // Page previews switch layers on and off; this puts the visible ones back on every way out,
    // including the early returns.
    const VisibleLayersKeeper keeper(*fHelper);
    // The order matters: getNewObjectRef may bind the object in fDocData, so the data must be
    // loaded before it, and the validation needs both the data and the new reference.
    fDocData = fHelper->getKOVADocData();
    fNewObjectRef = getNewObjectRef();
    if (!validateDocumentWrite(errorText))
        return false;

    const int pages = fHelper->getNumPages();
    // Comes after the validation because that may store a new binding and save the document; a
    // file read earlier would not contain it.
    if (!obtainDocumentData(errorText))
        return false;
    if (fChoice == goxKOVADocDataHolder::PAGE_DATA || fChoice == goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA) {
        goxTraceFlow::method(GOX_SITE, kSaveTraceCategory, "getting page to plan map\n");
        goxDocument::PageToPlanMap pageToPlan;
        // States passed in replace the document's own plan map completely, and a page whose state
        // is bad goes out without a plan. If a page number occurs twice, the later state wins.
        if (planStates.empty())
            pageToPlan = fDocument.getPageToPlanMap();
        else
            for (const goxPagePlanState& state : planStates)
                if (state.state != goxPagePlanState::kPlanBad)
                    pageToPlan[state.pageNumber] = state.planID;
        // Page numbers, frames and previews are all read after the text has been laid out anew, so
        // they describe the same layout.
        fHelper->recomposeDocument();
        const PagePlans plans = getPagePlans(*fHelper, pageToPlan);
        for (int page = 0; page < pages; ++page) {
            std::wstring failure;
            if (!addPageDetail(page, plans, kSavePreviewZoom, failure)) {
                goxReportError::method(GOX_SITE, "%ls", failure.c_str());
                return fail(errorText, failure);
            }
        }
    } else if (fChoice == goxKOVADocDataHolder::PAGE_TEMPLATE) {
        if (!addPageTemplateDetails(pages, errorText))
            return false;
    } else if (fChoice == goxKOVADocDataHolder::PUBLICATION_TEMPLATE) {
        // The template's size is taken from its first page, so a document without pages must not
        // get there.
        if (pages > 0)
            addPublicationTemplateDetails(pages);
    } else if (fChoice == goxKOVADocDataHolder::PRODUCT_TEMPLATE) {
        addTemplateSizes();
    }

    goxTraceFlow::method(GOX_SITE, kSaveTraceCategory, "about to save to DB\n");
    fWriteDetail.beforePageInternalID = beforePageInternalID;
    const goxServiceResult result = goxObjectWriteInterface::documentWrite(fWriteDetail);
    if (goxDBInterface::it()->isOK(result)) {
        goxTraceFlow::method(GOX_SITE, kSaveTraceCategory, "Document Saved Successfully\n");
        // Only checked saves compare revisions, so only they pay for the extra request that reads
        // the new one.
        if (fCheck == ASK_ON_MISMATCH || fCheck == REFUSE_ON_MISMATCH)
            storeServerRevision();
        return true;
    }
    const std::wstring status = L": " + result.status;
    goxReportError::method(GOX_SITE, "Error writing document %ls", status.c_str());
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The code has nine characters and the one after it is dropped too, so the alert starts
    // at the tenth position counted from zero.
    if (result.status.rfind(kFileRefusalPrefix, 0) == 0) {
        // The server's own message follows the code; a bare code leaves nothing to show.
        const std::wstring rest = result.status.size() > 10 ? result.status.substr(10) : std::wstring();
        goxShowAlert::method(GOX_SITE, kSaveAlert, rest, goxLog::error);
    } else {
        goxShowAlert::method(GOX_SITE, kSaveAlert, goxLog::error);
    }
    // The validation left its "OK" in the error text: a failed write must not read as success.
    return fail(errorText, L"Error writing document" + status);
}

// Leaves documentData untouched and succeeds for choices that send no file. For the others an
// empty result ends the save before any page is collected.
bool goxSaveDocToDBHandler::obtainDocumentData(std::wstring* errorText)
{
    if (!sendsDocumentFile(fChoice))
        return true;
    fWriteDetail.documentData = fHelper->getDocumentData();
    if (!fWriteDetail.documentData.empty())
        return true;
    // A document object is never written without its file.
    const std::wstring text = L"Error, the document file of " + fHelper->getDocumentName() + L" could not be read";
    goxReportError::method(GOX_SITE, "%ls", text.c_str());
    return fail(errorText, text);
}

// A fresh handler per page keeps the version maps and the visible-layer cache of one page away
// from the next, while fWriteDetail collects the pages of all of them.
bool goxSaveDocToDBHandler::addPageDetail(int pageIndex, const PagePlans& plans, int zoom, std::wstring& failure)
{
    PageDataHandler handler(fChoice, fHelper, pageIndex);
    return handler.getDetails(plans, fDocument, fWriteDetail, zoom, failure);
}

// Adds one detail per page without splitting by version, as a page template is expected to have
// only one. Stops at the first page whose version details cannot be fetched; details already added
// stay in fWriteDetail, but performSave then returns without writing.
bool goxSaveDocToDBHandler::addPageTemplateDetails(int pages, std::wstring* errorText)
{
    fHelper->recomposeDocument();
    for (int page = 0; page < pages; ++page) {
        goxObjectWriteDetail::PageDetail detail;
        const goxPageTemplateFrameData frameData = goxPageTemplateFrameData::getPageTemplateFrameData(*fHelper, page);
        goxSpaceUsageModel::PageInfo info;
        bool fetched = true;
        const goxDocument::PlaceMap placed = fDocument.getPlacedItemList(page, &fetched);
        if (!fetched) {
            const std::wstring text =
                L"Error, the version details of page index " + decimal(page) + L" could not be fetched";
            goxReportError::method(GOX_SITE, "%ls", text.c_str());
            return fail(errorText, text);
        }
        fHelper->getPageInfo(info, page);
        // Frames from the placed item list replace those of getPageInfo, so this has to follow
        // that call. With more than one version the first entry of the map is used; the surplus is
        // reported and the save goes on.
        if (!placed.empty())
            info.fFrames = placed.begin()->second.frames;
        if (placed.size() > 1)
            goxReportError::method(GOX_SITE, "Page template has %d versions, should only have 1",
                                   static_cast<int>(placed.size()));
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageSpacedata(), info.toString()));
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageTemplateData(), frameData.getXML()));
        detail.attributes.push_back(
            attribute(goxAttribID::Factory::createPageNumberPrefix(), fHelper->getPageNumberPrefix(page)));
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageNumber(), decimal(fHelper->getPageNumber(page))));
        detail.content = fHelper->getPagePreview(page, false, kSavePreviewZoom);
        fWriteDetail.pages.push_back(std::move(detail));
    }
    return true;
}

// Describes each page and then the template as a whole. Height and width come from page index 0
// and stand for the entire template, so the caller guarantees at least one page.
void goxSaveDocToDBHandler::addPublicationTemplateDetails(int pages)
{
    fHelper->recomposeDocument();
    for (int page = 0; page < pages; ++page) {
        goxObjectWriteDetail::PageDetail detail;
        goxSpaceUsageModel::PageInfo info;
        fHelper->getPageInfo(info, page);
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageSpacedata(), info.toString()));
        detail.attributes.push_back(
            attribute(goxAttribID::Factory::createPageNumberPrefix(), fHelper->getPageNumberPrefix(page)));
        // Uses the page number in its string form here, whereas the other page details convert the
        // integer number.
        detail.attributes.push_back(attribute(goxAttribID::Factory::createPageNumber(), fHelper->getPageNumberStr(page)));
        detail.content = fHelper->getPagePreview(page, false, kSavePreviewZoom);
        fWriteDetail.pages.push_back(std::move(detail));
    }
    const goxPageTemplateFrameData first = goxPageTemplateFrameData::getPageTemplateFrameData(*fHelper, 0);
    fWriteDetail.attributes.push_back(
        attribute(goxAttribID::Factory::createPageHeight(), goxKOVAStringUtils::toStdWstring(first.fHeight)));
    fWriteDetail.attributes.push_back(
        attribute(goxAttribID::Factory::createPageWidth(), goxKOVAStringUtils::toStdWstring(first.fWidth)));
    fWriteDetail.attributes.push_back(attribute(
        goxAttribID::Factory::createSpreadCount(),
        goxKOVAStringUtils::toStdWstring(static_cast<int32_t>(fHelper->getNumSpreads()), true)));
}

// Sends the four limits only if the document data has a template size; otherwise no size attribute
// is added.
void goxSaveDocToDBHandler::addTemplateSizes()
{
    if (!fDocData.hasTemplateSize())
        return;
    const std::pair<goxAttribID, double> sizes[] = {
        {goxAttribID::Factory::createTemplateMinWidth(), fDocData.templateMinWidth},
        {goxAttribID::Factory::createTemplateMaxWidth(), fDocData.templateMaxWidth},
        {goxAttribID::Factory::createTemplateMinHeight(), fDocData.templateMinHeight},
        {goxAttribID::Factory::createTemplateMaxHeight(), fDocData.templateMaxHeight},
    };
    for (const auto& [id, size] : sizes) {
        // The conversion changes its argument in place, so it works on a copy and leaves the sizes
        // in fDocData in their original unit.
        double millimetres = size;
        fHelper->convertGOXToMillimetres(millimetres);
        fWriteDetail.attributes.push_back(attribute(id, goxKOVAStringUtils::toStdWstring(millimetres)));
    }
}

// Returns the page details as one XML text and writes nothing to the database. The result is empty
// without a helper or when a page fails. If no details were collected, for example because the
// choice has no page data, it is the bare element.
std::wstring goxSaveDocToDBHandler::getPageSaveInfo(int zoom)
{
    if (!fHelper)
        return L"";
    fDocData = fHelper->getKOVADocData();
    const int pages = fHelper->getNumPages();
    const goxDocument::PageToPlanMap pageToPlan = fDocument.getPageToPlanMap();
    fHelper->recomposeDocument();
    const PagePlans plans = getPagePlans(*fHelper, pageToPlan);
    for (int page = 0; page < pages; ++page) {
        std::wstring failure;
        if (!addPageDetail(page, plans, zoom, failure)) {
            goxLogMessage::error(GOX_SITE, "%ls\n", failure.c_str());
            return L"";
        }
    }
    // The "VSDI" element's string form, written page by page rather than from one tree of every
    // page, which would hold the whole text twice.
    goxXMLElement info;
    info.setElement(L"VSDI");
    if (fWriteDetail.pages.empty())
        return info.toString(goxXMLElement::HIERARCHY);
    // The start tag, each page's text and the end tag together form the same element, with only
    // one page's tree in memory at a time.
    std::wstring out = info.toString(goxXMLElement::START_TAG);
    for (const goxObjectWriteDetail::PageDetail& detail : fWriteDetail.pages)
        out += pageSaveInfo(detail).toString(goxXMLElement::HIERARCHY);
    return out + info.toString(goxXMLElement::END_TAG);
}

// Turns one page detail into an element with the preview as Base64 text, the space data as a
// parsed child and one child per placed object. The other attributes, such as the page number, are
// not included.
goxXMLElement goxSaveDocToDBHandler::pageSaveInfo(const goxObjectWriteDetail::PageDetail& detail)
{
    goxXMLElement page;
    page.setElement(L"PageInfo");
    const std::string preview = goxBase64Utils::encode(detail.content.data(), detail.content.size());
    page.setAttrValue(L"Preview", goxKOVAStringUtils::fromUTF8(preview));
    page.setAttrValue(L"Version", detail.versionObjectID);
    page.setAttrValue(L"PlanID", detail.plannedPageObjectID);
    for (const goxObjectWriteDetail::Attrib& attrib : detail.attributes) {
        // Only the space data is XML that can become a child; an attribute without values is
        // skipped because its first value is read next.
        if (attrib.attribID.getID() != goxAttribID::Factory::createPageSpacedata().getID() || attrib.values.empty())
            continue;
        const std::wstring& value = attrib.values.front();
        const size_t last = value.rfind(L'>');
        goxXMLElement spaceData;
        // Cuts off whatever follows the last closing bracket, so "<a/>" with a trailing line feed
        // is parsed as "<a/>" alone.
        spaceData.parseHierarchy(last == std::wstring::npos ? std::wstring() : value.substr(0, last + 1));
        page.addChild(spaceData);
    }
    for (const goxObjectWriteDetail::PlacedObjectDetail& placed : detail.placedObjects) {
        goxXMLElement item;
        item.setElement(L"PlacedItem");
        item.setAttrValue(L"ObjectID", placed.objectRef.getObjectID());
        item.setAttrValue(L"ObjectTypeID", placed.objectRef.getObjectTypeID());
        page.addChild(item);
    }
    return page;
}

// --- Validation and the server binding ---

void goxSaveDocToDBHandler::storeServerRevision()
{
    // The write raised the object's revision: read it back as opening the document reads it (the
    // version of the object's document asset), so that the next checked save compares against
    // this save and not the one before. The asset is asked for by its path form, which carries
    // its version but no content.
    goxObjectDetailRequest request(fWriteDetail.workspaceID, fWriteDetail.contextID, fWriteDetail.objectRef,
                                   fWriteDetail.contextID, L"", L"");
    goxObjectDetailSelector* selector = request.setGetObjectDetails();
    selector->assetForm = 4;
    selector->getAllAsset = true;
    const goxObjectDetail reply = goxObjectRetrievalInterface::it()->getObjectDetail(request, false);
    const goxAssetDetail* document = nullptr;
    // The asset must belong to the saved object; a reply with a single asset is accepted without
    // that match. After a failed reply the pointer stays null and the branch below handles it.
    if (goxDBInterface::it()->isOK(reply))
        for (const goxAssetDetail& asset : reply.assets)
            if (asset.object == fWriteDetail.objectRef || reply.assets.size() == 1) {
                document = &asset;
                break;
            }
    if (!document || document->version.empty()) {
        // The stored revision stays: the next checked save asks (or refuses) rather than
        // overwriting a change it cannot rule out.
        goxLogMessage::warning(GOX_SITE, "The revision of the saved document %ls could not be read back: %ls\n",
                               fWriteDetail.objectRef.getObjectID().c_str(), reply.status.c_str());
        return;
    }
    // Loads the stored data afresh before changing one field, so the write-back carries the
    // document's current values. An unchanged version returns early and spares saving the document
    // again.
    fDocData = fHelper->getKOVADocData();
    if (fDocData.versionID == document->version)
        return;
    fDocData.versionID = document->version;
    storeDocData();
}

// Setting the data changes the open document and the save that follows puts it on disk. Callers
// therefore avoid this when nothing has changed.
void goxSaveDocToDBHandler::storeDocData()
{
    fHelper->setKOVADocData(fDocData);
    fHelper->saveDocument();
}

// Supplies the type for a new object from the kind of save. It can also change the document: the
// default master document gets a fixed asset reference, which is stored at once if the document
// has no binding yet.
goxKOVAObjectRef goxSaveDocToDBHandler::getNewObjectRef()
{
    switch (static_cast<int>(fChoice)) {
    case 1: return goxKOVAObjectRef::Factory::createTemplateType();
    case 4: return goxKOVAObjectRef::Factory::createPageTemplateDocType();
    case 6: {
        const std::wstring name = fHelper->getDocumentName();
        // The host may give the name with or without the file extension, so both forms are
        // recognised. Any other name is an ordinary publication template.
        if (name != kDefaultMasterDocument && name != std::wstring(kDefaultMasterDocument) + kFileExtension)
            return goxKOVAObjectRef::Factory::createPublicationTemplateType();
        const goxKOVAObjectRef asset(kDefaultMasterDocument, L"Asset");
        if (fDocData.objectRef.empty()) {
            fDocData.objectRef = asset;
            storeDocData();
        }
        return asset;
    }
    case 7: return goxKOVAObjectRef::Factory::createPriceTemplateType();
    default: return goxKOVAObjectRef::Factory::createDocumentType();
    }
}

// Settles which object and parent the save goes to, lets the server check them and stores the
// outcome in the document. On success fWriteDetail is the server's answer, ready to be filled, and
// errorText holds its status, which performSave overwrites if the write fails later.
bool goxSaveDocToDBHandler::validateDocumentWrite(std::wstring* errorText)
{
    goxObjectWriteDetail request(L"");
    request.contextID = fContext;
    request.workspaceID = goxDBInterface::getMainWorkspaceID();
    // Must run before the branch below, because it can clear or set the object reference on which
    // that branch depends.
    request.name = adoptExistingDocument();
    // A new object is requested when the document has no binding or the caller names a different
    // parent. In all other cases the save updates the bound object under its stored parent.
    if (fDocData.objectRef.empty() || (!fParent.empty() && fParent != fDocData.parentObjectRef)) {
        const goxKOVAObjectRef& parent = !fParent.empty() ? fParent : fDocData.parentObjectRef;
        if (parent.empty()) {
            goxReportError::method(GOX_SITE, "goxDocument::saveToKOVADB add called without a parent object\n");
            return fail(errorText, L"goxDocument::saveToKOVADB add called without a parent object");
        }
        request.objectRef = fNewObjectRef;
        request.parentRef = parent;
    } else {
        request.objectRef = fDocData.objectRef;
        request.parentRef = fDocData.parentObjectRef;
    }
    // Checked against the parent just chosen and before the server is asked, so a refusal here
    // leaves the preliminary write undone.
    if (fValidateStructurePoint && !verifyDocumentStructurePoint(errorText, request.parentRef))
        return false;

    fWriteDetail = goxObjectWriteInterface::preDocumentWrite(request, fNewObjectRef.getObjectTypeID());
    if (errorText)
        *errorText = fWriteDetail.status;
    if (!goxDBInterface::it()->isOK(fWriteDetail)) {
        goxReportError::method(GOX_SITE, "Error validating document %ls", fWriteDetail.status.c_str());
        goxShowAlert::method(GOX_SITE, kSaveAlert, goxLog::error);
        return false;
    }
    // Needs the old object reference and version in fDocData, so it comes before the assignments
    // below. A refused save leaves them as they are.
    if (!checkRevision(errorText))
        return false;
    // If the server confirmed exactly what is stored, the document need not be changed or saved
    // again.
    if (fWriteDetail.objectRef == fDocData.objectRef && fWriteDetail.parentRef == fDocData.parentObjectRef &&
        fWriteDetail.contextID == fDocData.contextID && fWriteDetail.workspaceID == fDocData.workspaceID &&
        fDocData.dataLevel == fChoice)
        return true;
    fDocData.dataLevel = fChoice;
    fDocData.objectRef = fWriteDetail.objectRef;
    fDocData.parentObjectRef = fWriteDetail.parentRef;
    fDocData.contextID = fWriteDetail.contextID;
    fDocData.workspaceID = fWriteDetail.workspaceID;
    storeDocData();
    return true;
}

// Returns true when the save may go on. Saves without a check pass, as does a write to an object
// other than the bound one, whose revision has nothing to be compared with. With stored version
// "3" and server revision "5" the user is asked, or the save is refused, with the text "3 != 5".
bool goxSaveDocToDBHandler::checkRevision(std::wstring* errorText)
{
    if ((fCheck != ASK_ON_MISMATCH && fCheck != REFUSE_ON_MISMATCH) || !(fDocData.objectRef == fWriteDetail.objectRef) ||
        fWriteDetail.currentRevision == fDocData.versionID)
        return true;
    const std::wstring text = fDocData.versionID + L" != " + fWriteDetail.currentRevision;
    goxLog* log = goxLog::it();
    const bool wasMonitoring = log->isMonitoring();
    // Monitoring is started here only if nobody else has done so, and stopped below on the same
    // condition, so a caller's own monitoring continues.
    if (!wasMonitoring)
        log->startLogMonitoring();
    bool blocked = true;
    if (fCheck == REFUSE_ON_MISMATCH)
        goxLogMessage::error(GOX_SITE, "Document version mismatch - save blocked %ls\n", text.c_str());
    else
        blocked = !goxShowQuestion::method(GOX_SITE, "0xa7a00kKOVADocVersionMissmatch", text);
    if (!wasMonitoring)
        log->stopLogMonitoring(false);
    if (!blocked)
        return true;
    if (errorText) {
        const std::list<goxLog::LogMessage> messages = log->getMonitoredLogs();
        if (messages.empty())
            *errorText = L"Error, nothing logged?";
        for (const goxLog::LogMessage& message : messages)
            *errorText += message.message;
    }
    return false;
}

// Returns the name for the write and on the way corrects the binding in fDocData. A binding that
// still holds yields the stored object's name plus extension; otherwise the host's document name
// is returned, possibly after binding to a child of the parent with the same name.
std::wstring goxSaveDocToDBHandler::adoptExistingDocument()
{
    const std::wstring name = fHelper->getDocumentName();
    const size_t dot = name.rfind(L'.');
    // Database names are compared without the extension. Only the last dot counts, so
    // "Page.A.indd" becomes "Page.A", and a name without a dot is used whole.
    const std::wstring base = dot == std::wstring::npos ? name : name.substr(0, dot);
    const goxWorkspaceID& workspace = goxDBInterface::getMainWorkspaceID();
    if (!fDocData.objectRef.empty() && fParent == fDocData.parentObjectRef) {
        const goxObjectDetailRequest request(workspace, fContext, fDocData.objectRef, fContext, L"", L"");
        const goxObjectDetail stored = goxObjectRetrievalInterface::it()->getObjectDetail(request, false);
        if (goxDBInterface::it()->isOK(stored) && (stored.name == base || !fAdopt))
            return stored.name + kFileExtension;
        // The stored object is gone, or renamed while the caller adopts by name: bind anew.
        fDocData.objectRef = goxKOVAObjectRef();
        storeDocData();
    }
    // Looks for an object of that name under the parent, so that saving again updates it instead
    // of creating a second one. The first child that fits in name and type is taken.
    if (fDocData.objectRef.empty() && !fParent.empty() && !fAdopt) {
        goxObjectDetailRequest request(workspace, fContext, fParent, fContext, L"", L"");
        request.setGetChildren();
        const goxObjectDetail parent = goxObjectRetrievalInterface::it()->getObjectDetail(request, true);
        const std::wstring& newType = fNewObjectRef.getObjectTypeID();
        for (const goxObjectDetail& child : parent.getChildren()) {
            // A plain document also matches a child of the InDesign document type; every other
            // type has to be equal.
            const bool typeFits = child.userTypeID == newType || (newType == goxKOVAStringSupport::DOCUMENT_STR &&
                                                                  child.userTypeID == goxKOVAStringSupport::INDESIGN_DOCUMENT);
            if (child.name != base || !typeFits)
                continue;
            fDocData.objectRef = child.object;
            fDocData.parentObjectRef = fParent;
            fDocData.dataLevel = fChoice;
            storeDocData();
            break;
        }
    }
    return fHelper->getDocumentName();
}

// Asks with the workspace and context stored in the document, unlike getPublicationForVersion,
// which uses the main workspace and the context of this save.
std::vector<std::vector<goxObjectDetail>> goxSaveDocToDBHandler::pathsTo(const goxKOVAObjectRef& object) const
{
    const goxObjectDetailRequest request(fDocData.workspaceID, fDocData.contextID, object, fDocData.contextID, L"", L"");
    return goxObjectRetrievalInterface::it()->getPathsToObject(request);
}

// Passes if the parent occurs anywhere on the path. The path must not be empty, because its first
// element also carries the status of the request; both callers check this beforehand.
bool goxSaveDocToDBHandler::pathHoldsParent(const std::vector<goxObjectDetail>& path, const goxKOVAObjectRef& parent,
                                            std::wstring* errorText)
{
    if (!goxDBInterface::it()->isOK(path.front())) {
        goxReportError::method(GOX_SITE, "%ls", kCommunicationError);
        return fail(errorText, kCommunicationError);
    }
    for (const goxObjectDetail& element : path)
        if (element.object == parent)
            return true;
    goxReportError::method(GOX_SITE, "%ls", kStructureError);
    return fail(errorText, kStructureError);
}

// Checks that the document is saved under the structure it came from. Planned pages decide first;
// only a document without any falls back to the publication of its layer versions. Where neither
// gives a clear answer the save is allowed, while a failed layer version lookup refuses it.
bool goxSaveDocToDBHandler::verifyDocumentStructurePoint(std::wstring* errorText, const goxKOVAObjectRef& parent)
{
    const goxDocument::PageToPlanMap plans = fDocument.getPageToPlanMap();
    bool planned = false;
    for (const auto& [pageNumber, planID] : plans) {
        if (planID.empty())
            continue;
        planned = true;
        const goxKOVAObjectRef plannedPage =
            goxKOVAObjectRef::Factory::createAssetObjectRef(planID, goxKOVAObjectRef::Factory::PLANNED_PAGE);
        const auto paths = pathsTo(plannedPage);
        // A path of the planned page alone decides nothing.
        if (paths.empty() || paths.front().size() < 2)
            continue;
        // The first planned page with a usable path decides for the whole document; later ones are
        // not looked at.
        return pathHoldsParent(paths.front(), parent, errorText);
    }
    // There were planned pages but none had a usable path, so the question stays open and the
    // versions are not consulted.
    if (planned)
        return true;

    bool fetched = true;
    const auto usage = fDocument.getLayerVersionUsage(-1, &fetched);
    if (!fetched) {
        goxReportError::method(GOX_SITE, "%ls", kCommunicationError);
        return fail(errorText, kCommunicationError);
    }
    std::set<goxKOVAObjectRef> publications;
    std::set<std::wstring> asked;
    for (const auto& [layer, versions] : usage)
        for (const std::wstring& version : versions)
            if (asked.insert(version).second)
                publications.insert(getPublicationForVersion(version));
    // Only a single known publication can be compared. If the versions lead to P1 and P2, or one
    // of them to no publication, the set has two members and the check is passed over.
    if (publications.size() != 1 || publications.begin()->empty())
        return true;
    const auto paths = pathsTo(*publications.begin());
    return paths.empty() || paths.front().empty() || pathHoldsParent(paths.front(), parent, errorText);
}

// Returns an empty reference unless there is exactly one path and the element just before its end
// is a publication. With a path of root, publication and version, size 3, that is the element at
// index 1.
goxKOVAObjectRef goxSaveDocToDBHandler::getPublicationForVersion(const std::wstring& versionID)
{
    const goxObjectDetailRequest request(goxDBInterface::getMainWorkspaceID(), fContext,
                                         goxKOVAObjectRef::Factory::createVersionObjectRef(versionID), fContext,
                                         versionID, L"");
    const auto paths = goxObjectRetrievalInterface::it()->getPathsToObject(request);
    if (paths.size() != 1 || paths.front().size() < 2)
        return goxKOVAObjectRef();
    const goxObjectDetail& owner = paths.front()[paths.front().size() - 2];
    return owner.userTypeID == L"Publication" ? owner.object : goxKOVAObjectRef();
}
