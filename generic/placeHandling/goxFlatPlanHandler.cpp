// The flat plan handler: planned pages mounted cell by cell in frame order, single cells mounted
// again, and the de-duplication of layout pickup within one action.
#include "goxFlatPlanHandler.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "goxCachedDoc.h"
#include "goxDBInterface.h"
#include "goxDocument.h"
#include "goxDocumentCache.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanGalley.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemTextNew.h"
#include "goxPagePickupPlaceHandler.h"
#include "goxPerformance.h"
#include "goxPlaceHandler.h"
#include "goxReportError.h"
#include "goxVersionInterface.h"

namespace goxFlatPlanHandlerMain {

const char* const kTrace = "goxFlatPlanHandler";
// Key of a cell over no page template frame: such cells are mounted first.
constexpr long kUnmatchedKey = 2147483647;
// Cell and frame edges closer than this (millimetres) match.
constexpr double kFrameMatch = 0.5;

// All four edges have to agree, and a difference of exactly 0.5 no longer counts. A frame with fX
// 10 and fWidth 50 matches a cell from 10.3 to 60.4 (differences 0.3 and 0.4), but not one ending
// at 60.7. The frame stores a size and the cell its edges, hence the sums.
bool matches(const goxPageTemplateFrameData& frame, const goxPagePlan::CellArea& cell)
{
    return std::abs(frame.fX - cell.left) < kFrameMatch && std::abs(frame.fY - cell.top) < kFrameMatch &&
           std::abs(frame.fX + frame.fWidth - cell.right) < kFrameMatch &&
           std::abs(frame.fY + frame.fHeight - cell.bottom) < kFrameMatch;
}

}  // namespace goxFlatPlanHandlerMain

// Registering with the event hub is what brings the pickup notifications to update. The document
// is kept by reference and must outlive the handler. fHelper can be null, which is why
// createPageItem and the page marking test it.
goxFlatPlanHandler::goxFlatPlanHandler(goxDocument& document)
    : fDocument(document), fHelper(document.getHelper()), fAppData(&goxKOVAUtils::getKOVAAppDataHolder(false))
{
    addSubject(&goxKOVALogicEvent::it());
}

// Defined here and not in the header, because destroying the cached documents held by unique_ptr
// needs the complete goxCachedDoc type, which the header only declares.
goxFlatPlanHandler::~goxFlatPlanHandler() = default;

// Answers the hub through the event's own state value. The first offer of a frame leaves the state
// at "1"; a second offer of the same ID sets it to "0". An offer whose state is already something
// else is ignored and its ID is not recorded.
void goxFlatPlanHandler::update(Subject* subject)
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    if (subject != &hub || hub.getEvent() != goxKOVALogicEvent::kNotifyItemPickup || !hub.getPageItem() ||
        hub.getValue(goxKOVALogicEvent::PICKUP_ITEM_STATE) != L"1")
        return;
    const goxPageItemIDData id = goxPageFactory::getPageItemIDData(*hub.getPageItem());
    if (fPickedUp.insert(id).second) {
        goxTraceFlow::method(GOX_SITE, goxFlatPlanHandlerMain::kTrace, "adding pageIDData %ls\n", id.toString().c_str());
        return;
    }
    goxTraceFlow::method(GOX_SITE, goxFlatPlanHandlerMain::kTrace, "pageIDData %ls already exists\n",
                         id.toString().c_str());
    hub.setValue(goxKOVALogicEvent::PICKUP_ITEM_STATE, L"0");
}

// Each hold has its own process ID, so a later one checks its templates afresh; a refresh scope
// already in force (an automatic pagination run) stays as it is.
struct goxFlatPlanHandler::TemplateHold::Scope {
    // Left empty when a refresh scope was already in force, so that this hold ends only a scope it
    // began itself.
    std::optional<goxCachedDoc::RefreshSuppress> reuseTemplates;
};

// Holds can nest: when a caller holds templates and mountPlannedPage makes another hold, the inner
// one finds fHoldTemplates set, gets fOuter false and does nothing in either constructor or
// destructor. Only the outer one starts and ends the holding.
goxFlatPlanHandler::TemplateHold::TemplateHold(goxFlatPlanHandler& handler)
    : fHandler(handler), fScope(std::make_unique<Scope>()), fOuter(!handler.fHoldTemplates)
{
    if (!fOuter)
        return;
    static unsigned long holdCount = 0;
    // The counter makes the process ID differ from hold to hold: the first is
    // "mountPlannedPage-1", the next "mountPlannedPage-2".
    if (goxDocumentCache::refreshSuppressProcessID().empty())
        fScope->reuseTemplates.emplace(L"mountPlannedPage-" + std::to_wstring(++holdCount));
    fHandler.fHoldTemplates = true;
}

goxFlatPlanHandler::TemplateHold::~TemplateHold()
{
    if (!fOuter)
        return;
    // The held templates are let go in the destructor's body, while fScope still exists; the
    // refresh scope ends afterwards, when the members are destroyed.
    fHandler.fHoldTemplates = false;
    fHandler.fHeldTemplates.clear();
}

// Both failures, no publication template named and one that cannot be opened, return before the
// document is changed. The version mapping needs the open template, so it comes after the opening.
bool goxFlatPlanHandler::mountPlannedPage(const goxObjectDetail& plannedPage)
{
    const goxPagePlan& plan = plannedPage.pagePlan;
    if (plan.publicationTemplate.empty()) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVANoPublicationTemplateStringKey", goxLog::error);
        return false;
    }
    std::unique_ptr<goxCachedDoc> pubTemplate = goxCachedDoc::Factory::open(
        plannedPage.context, plannedPage.workspace, plan.publicationTemplate, goxCachedDoc::Factory::Template);
    if (!pubTemplate) {
        goxReportError::method(GOX_SITE, "goxFlatPlanHandler::mountPlannedPage Failed to open publication template");
        return false;
    }
    const goxVersionDetailList versions = goxPlaceHandler::getVersionMapping(plan.versionObjectIDs, *pubTemplate);
    return mountPlannedPage(plannedPage, pubTemplate, versions, true);
}

bool goxFlatPlanHandler::mountPlannedPage(const goxObjectDetail& plannedPage,
                                          const std::unique_ptr<goxCachedDoc>& pubTemplate,
                                          const goxVersionDetailList& versions, bool applyPubTemplate)
{
    const goxPagePlan& plan = plannedPage.pagePlan;
    goxLocation location(0, 0);
    // prep keeps a reference to location and fills it with the corner of the target page.
    // Everything below that uses location depends on this having run.
    MountPagePrep prep(fDocument, plannedPage, location);
    if (!prep.hasTargetPage())
        return false;

    // The cells of one planned page mostly mount through the same templates.
    const TemplateHold heldTemplates(*this);

    fPageTemplate = prep.openPageTemplate(fFrameData);
    // The template page index is decided inside openPageTemplate, so it may be asked for only
    // after that call.
    if (fPageTemplate)
        mountPageTemplateFurniture(plannedPage, location, prep.getTemplatePageIndex());

    if (!goxPlaceHandler::checkPublicationTemplate(fDocument, versions))
        return false;

    if (applyPubTemplate) {
        // getColumnData turns the page corner into a page index, which applyPubTemplate needs to
        // know where to copy to.
        goxPagePlaceData page;
        fDocument.getColumnData(page, location, false);
        prep.applyPubTemplate(fDocument, pubTemplate, versions, page.fPageIndex);
    }

    // The returns above all lie before this notification, so an observer that gets beforeMountPlan
    // also gets afterMountPlan, whether or not cells failed.
    goxKOVALogicEvent::it().beforeMountPlan(fDocument, plannedPage);
    checkVersionLayers(versions);

    bool result = true;
    if (plan.pickupPage.empty()) {
        const std::vector<unsigned long> order = makeFrameOrder(plan);
        // The state is handed from cell to cell, so the outcome of the layer check in one cell is
        // known to the next. A failed cell makes the result false but does not stop the others.
        goxPlaceData::LayerMissmatchState state = goxPlaceData::Unchecked;
        for (unsigned long cell : order)
            if (!mountCell(plannedPage, cell, location, versions, state))
                result = false;
    } else {
        // With a pickup page the plan's cells are not walked here: the pickup handler places the
        // page as a whole, hence the place data for NO_CELL, and the plan's notes are mounted in a
        // step of their own.
        goxPlaceData placeData = initPlaceData(plannedPage, NO_CELL, location);
        std::unique_ptr<goxPagePickupPlaceHandler> pickup =
            goxPagePickupPlaceHandler::createPagePickupHandler(fDocument, placeData, plannedPage);
        result = pickup ? pickup->placeUsingPickup(*this, plannedPage, location) : false;
        mountPlannedPageNotes(plannedPage, fAppData->getNoteLayer());
    }

    if (fHelper)
        fHelper->markPage(prep.getTargetPage(), initPlaceData(plannedPage, NO_CELL, location));
    goxKOVALogicEvent::it().afterMountPlan(fDocument, plannedPage);
    return result;
}

void goxFlatPlanHandler::checkVersionLayers(const goxVersionDetailList& versions) const
{
    // The first version without a layer ends the loop, so at most one alert appears however many
    // lack one. A single version without a layer is accepted silently. The mount goes on in either
    // case.
    for (const goxVersionDetail& version : versions) {
        if (version.ownsALayer())
            continue;
        if (versions.size() > 1)
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALogicVersionWithoutLayerStringKey", goxLog::error);
        return;
    }
}

std::vector<unsigned long> goxFlatPlanHandler::makeFrameOrder(const goxPagePlan& plan) const
{
    return makeFrameOrder(plan, fFrameData);
}

std::vector<unsigned long> goxFlatPlanHandler::makeFrameOrder(const goxPagePlan& plan,
                                                              const goxPageTemplateFrameData& frames)
{
    std::multimap<long, unsigned long> keyed;
    // Suppose cells 0 and 3 lie over frames of order 1, cell 1 over one of order 3 and cell 2 over
    // none. The map then runs 0, 3, 1, 2, as equal keys keep their insertion order, and the
    // reversed result is 2, 1, 3, 0.
    for (unsigned long index = 0; index < plan.cells.size(); ++index) {
        long key = goxFlatPlanHandlerMain::kUnmatchedKey;
        // Only the direct children of the page frame data are compared, and the first match
        // decides the key.
        for (const goxPageTemplateFrameData& frame : frames.fChildren)
            if (goxFlatPlanHandlerMain::matches(frame, plan.cells[index])) {
                key = frame.fFrameOrder;
                break;
            }
        keyed.emplace(key, index);
    }
    // Inserting each at the front turns the ascending walk into descending keys, equal keys
    // later cell first.
    std::vector<unsigned long> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed)
        order.insert(order.begin(), entry.second);
    return order;
}

bool goxFlatPlanHandler::mountCell(const goxObjectDetail& plannedPage, unsigned long cellIndex,
                                   const goxLocation& location, const goxVersionDetailList& versions,
                                   goxPlaceData::LayerMissmatchState& state)
{
    goxPerformance::Item performance(goxPerformance::FUNCTION_STATE, std::string("mountCell"));
    performance.addInfo(static_cast<int32_t>(cellIndex));

    const goxPagePlan& plan = plannedPage.pagePlan;
    goxPlaceData placeData = initPlaceData(plannedPage, cellIndex, location);
    // For the first cell the place data keeps its own initial state. Later cells get the state
    // carried over, where anything but Mismatch is passed on as Match.
    if (state != goxPlaceData::Unchecked)
        placeData.layerMismatchState = state == goxPlaceData::Mismatch ? goxPlaceData::Mismatch : goxPlaceData::Match;

    goxKOVALogicEvent::it().beforeMountPlanCell(fDocument, plannedPage);

    // An index beyond the cells, NO_CELL for instance, takes the object route. The test keeps
    // plan.cells from being read out of range.
    const bool namesCell = cellIndex < plan.cells.size();
    const int mode = namesCell ? plan.cells[cellIndex].mode : goxPagePlan::CellArea::kObjectCell;
    bool done = false;
    switch (mode) {
    case goxPagePlan::CellArea::kNoteCell: {
        const std::wstring content = plan.getMarkerContent(cellIndex);
        const int status = plan.cells[cellIndex].noteStatus ? kDoneNote : kOpenNote;
        // A done note is left out when the application data excludes done notes. The cell still
        // counts as mounted, so skipping it does not turn the page's result to false.
        if (status != kDoneNote || !goxKOVAUtils::getKOVAAppDataHolder(false).excludeDoneNotes)
            mountNote(content, goxKOVAObjectRef::Factory::createPlanNoteObjectRef(content), placeData, versions,
                      fAppData->getNoteLayer(), status, plan.getCellID(cellIndex));
        done = true;
        break;
    }
    case goxPagePlan::CellArea::kGalleyCell: {
        placeData.clearItemList();
        // The page template can be empty here, in which case the galley handler is given a null
        // pointer.
        FlatPlanGalleyHandler galley(fDocument, fFrameData, fPageTemplate.get(), plannedPage, cellIndex, placeData);
        done = galley.mount();
        break;
    }
    case goxPagePlan::CellArea::kTextMarkerCell:
        done = mountTextMarker(plan.getMarkerContent(cellIndex), versions, placeData);
        break;
    default:
        // hasData is tested first, so the database is asked for the object's kind only when the
        // place data holds something.
        if (placeData.hasData() && goxDBInterface::it()->getObjectTypeKind(placeData.getObjectRef()) == 2)
            done = mountAsset(versions, placeData);
        else
            done = mountObject(plannedPage, cellIndex, placeData);
        break;
    }

    const std::wstring offer = plan.getOffer(cellIndex);
    // An offer note accompanies a mounted cell: if the cell failed, its offer is not shown either.
    // The note uses the same place data as the cell.
    if (done && !offer.empty())
        mountNote(offer, goxKOVAObjectRef::Factory::createCellOfferObjectRef(offer), placeData, versions,
                  fAppData->getNoteLayer(), kOfferNote, L"");

    // Read back only after the cell and its offer note are through, since both work on placeData
    // and may change its state.
    state = placeData.layerMismatchState;
    goxKOVALogicEvent::it().afterMountPlanCell(fDocument, plannedPage);
    return done;
}

bool goxFlatPlanHandler::mountPageCell(const goxObjectDetail& plannedPage, int cellIndex)
{
    goxLocation location(0, 0);
    MountPagePrep prep(fDocument, plannedPage, location);
    const goxVersionDetailList versions =
        goxVersionInterface::it()->getMapping(plannedPage.pagePlan.versionObjectIDs);
    if (!prep.hasTargetPage())
        return false;
    // A text marker is the filled copy of the page template's frame over its cell, as the mount of
    // the whole page made it (and the unmount of the cell took away). Without the page template
    // it would be made anew on the layer of each version, once per version. The page's own
    // template is opened for that one cell; what the handler held comes back afterwards.
    const std::vector<goxPagePlan::CellArea>& cells = plannedPage.pagePlan.cells;
    // The range tests come first, so a negative index or one past the end makes marker false
    // without reading a cell.
    const bool marker = cellIndex >= 0 && static_cast<size_t>(cellIndex) < cells.size() &&
                        cells[static_cast<size_t>(cellIndex)].mode == goxPagePlan::CellArea::kTextMarkerCell;
    std::unique_ptr<goxCachedDoc> heldTemplate;
    goxPageTemplateFrameData heldFrames;
    bool ownTemplate = false;
    if (marker) {
        // The frames are read into a local first. If the template cannot be opened, the handler
        // keeps its own template and frame data, and the marker is mounted with those.
        goxPageTemplateFrameData frames;
        if (std::unique_ptr<goxCachedDoc> pageTemplate = prep.openPageTemplate(frames)) {
            heldTemplate = std::exchange(fPageTemplate, std::move(pageTemplate));
            heldFrames = std::exchange(fFrameData, std::move(frames));
            ownTemplate = true;
        }
    }
    goxPlaceData::LayerMissmatchState state = goxPlaceData::Unchecked;
    const bool done = mountCell(plannedPage, static_cast<unsigned long>(cellIndex), location, versions, state);
    // The flag is needed because heldTemplate may be null after a successful exchange too, when
    // the handler had no template before. That empty state also has to be restored.
    if (ownTemplate) {
        fPageTemplate = std::move(heldTemplate);
        fFrameData = std::move(heldFrames);
    }
    return done;
}

std::unique_ptr<goxPageItem> goxFlatPlanHandler::createPageItem(const goxPlaceData& placeData, bool asset,
                                                                const std::wstring& layer)
{
    if (!fHelper)
        return nullptr;
    // The cell is measured in millimetres and the frame in points: a cell from 10 to 60 is 50 mm
    // wide, which gives about 141.7 points added to the x of destLocation.
    const double width = fHelper->convertMillimetresToPoints(placeData.cell.right - placeData.cell.left);
    const double height = fHelper->convertMillimetresToPoints(placeData.cell.bottom - placeData.cell.top);
    const goxLocation& at = placeData.destLocation;
    // Generic because the asset and text factories return different types; both come back as
    // goxPageItem. Location, layer and document are set before create, and an empty layer name
    // leaves the layer unset.
    auto make = [&](auto frame) -> std::unique_ptr<goxPageItem> {
        if (!frame)
            return nullptr;
        frame->setLocation(at, at.x + width, at.y + height);
        if (!layer.empty())
            frame->setLayer(layer, true);
        frame->setDocument(fDocument);
        frame->create();
        return frame;
    };
    if (asset)
        return make(goxPageFactory::createAssetPageItem());
    return make(goxPageFactory::createTextPageItem());
}
