// What the flat plan handler makes itself on a planned page: notes (plan notes and cell offers)
// on the note layer, text markers, and the page template's furniture.
#include <map>

#include "goxCachedDoc.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "goxPageItemTextNew.h"
#include "goxPlaceHandler.h"
#include "goxVersionInterface.h"

namespace goxFlatPlanHandlerNotes {

// Puts text and furniture on a page in two ways: by creating fresh text frames at a location, or
// by copying frames out of the open page template and shifting them to the target page. Notes are
// always fresh frames; mountPlannedPageNotes walks the plan's cells and gives mountNote a place
// request for each note. A text marker is a fresh frame only while no page template is open, and
// furniture is copied only when one is. The copying methods read the shared fPageTemplate and
// fFrameData, so both must be set up before they are called.
constexpr double kNoteSize = 150.0;
constexpr double kDoneNoteTint = 50.0;
constexpr double kNoteTint = 100.0;

// Touching edges count as meeting.
bool meets(const goxPageTemplateFrameData& frame, const goxCell& cell)
{
    // A cell from 10 to 60 and a frame at 60 with width 40 meet horizontally: 60 >= 60 and 60 + 40
    // >= 10. A frame at 61 would not. The vertical test works alike, and both must hold.
    return cell.right >= frame.fX && frame.fX + frame.fWidth >= cell.left && cell.bottom >= frame.fY &&
           frame.fY + frame.fHeight >= cell.top;
}

}  // namespace goxFlatPlanHandlerNotes

// Gives up silently when the layer refuses new items or no frame can be made, so callers cannot
// tell from the call whether a note exists. The frame starts as a square: at x 200 its right edge
// is 200 + 150 = 350. The height is settled at the end, once the text is in.
void goxFlatPlanHandler::mountNote(const std::wstring& text, const goxKOVAObjectRef& note, goxPlaceData& placeData,
                                   const goxVersionDetailList& versions, const std::wstring& layer, int status,
                                   const std::wstring& cellID)
{
    if (!fDocument.canCreateOnLayer(layer, true))
        return;
    std::unique_ptr<goxPageItemTextNew> frame = goxPageFactory::createTextPageItem();
    if (!frame)
        return;
    const goxLocation& at = placeData.destLocation;
    frame->setDocument(fDocument);
    frame->setLayer(layer, true);
    frame->setLocation(at, at.x + goxFlatPlanHandlerNotes::kNoteSize, at.y + goxFlatPlanHandlerNotes::kNoteSize);
    if (!frame->create())
        return;
    frame->insertText(text, 0.0, 0.0);
    frame->setFillColour(fAppData->noteColour,
                         status == kDoneNote ? goxFlatPlanHandlerNotes::kDoneNoteTint : goxFlatPlanHandlerNotes::kNoteTint);
    // The note joins the place request before the frame is marked, because marking works from that
    // request.
    placeData.appendItem(note);
    fDocument.markPlacedItems(placeData, std::vector<goxPageItem*>{frame.get()}, versions);

    // Read only after marking, so that writing the data back does not undo what marking may have
    // stored on the frame. Status and cell ID go onto plan notes alone; an offer keeps neither.
    goxKOVAPageItemDataHolder data = frame->getKOVAPageItemData();
    if (status != kOfferNote) {
        data.statusRecord = status;
        data.noteID = cellID;
    }
    data.fitHeightToContent = true;
    frame->setKOVAPageItemData(data);
    if (goxPageItemTextHelper* textHelper = frame->getPageItemTextHelper())
        textHelper->setIgnoreTextWrap();

    // The bottom of the column under the note is needed to adjust the frame. If no column is
    // found, the note stays on the page at its starting size and only the log tells of it.
    goxPagePlaceData page;
    if (fDocument.getColumnData(page, at, false))
        frame->adjust(page.fBottom, nullptr);
    else
        goxLogMessage::error(GOX_SITE, "Failed to get page info for note location");
}

// Without a page template the marker is drawn as new frames the size of the cell, one for each
// version. With one, the template's text or object frame over the cell is copied and filled, and a
// cell that no such frame meets gets no marker.
bool goxFlatPlanHandler::mountTextMarker(const std::wstring& text, const goxVersionDetailList& versions,
                                         goxPlaceData& placeData)
{
    const goxKOVAObjectRef marker = goxKOVAObjectRef::Factory::createCellTextObjectRef(text);
    if (!fHelper)
        return false;
    if (!fPageTemplate || !fPageTemplate->getHelper()) {
        // Added once, ahead of the loop: all versions' frames are marked from this one request,
        // and adding it inside the loop would list the marker again for each version.
        placeData.appendItem(marker, goxAttribID(), goxPlaceData::TextMarker);
        const double width = fHelper->convertMillimetresToPoints(placeData.cell.right - placeData.cell.left);
        const double height = fHelper->convertMillimetresToPoints(placeData.cell.bottom - placeData.cell.top);
        const goxLocation at = placeData.destLocation;
        // Every version gets its own frame; the marker is made when every frame made took the text.
        bool made = false;
        bool inserted = true;
        for (const goxVersionDetail& version : versions) {
            std::wstring layer = version.getFirstOwnedLayer();
            // A single version that owns no layer falls back to the document's first layer in set
            // order. With several versions there is no such fallback, as their texts would end up
            // together on one layer; the version is skipped with a warning.
            if (layer.empty() && versions.size() == 1) {
                const std::set<std::wstring> layers = fHelper->getLayers(false);
                if (!layers.empty())
                    layer = *layers.begin();
            }
            if (layer.empty() || !fDocument.canCreateOnLayer(layer, true)) {
                goxLogMessage::warning(GOX_SITE, "Cannot add text marker for version %ls, on layer %ls\n",
                                       version.versionID.c_str(), layer.c_str());
                continue;
            }
            std::unique_ptr<goxPageItemTextNew> frame = goxPageFactory::createTextPageItem();
            if (!frame)
                continue;
            frame->setLocation(at, at.x + width, at.y + height);
            frame->setLayer(layer, true);
            frame->setDocument(fDocument);
            if (!frame->create())
                continue;
            made = true;
            goxKOVAPageItemDataHolder data = frame->getKOVAPageItemData();
            if (frame->setAppliedVersionList(data, placeData))
                frame->setKOVAPageItemData(data);
            if (!frame->insertText(text, 0.0, 0.0))
                inserted = false;
            fDocument.markPlacedItems(placeData, std::vector<goxPageItem*>{frame.get()}, versions);
        }
        // False when not one frame could be created, for instance because the version list is
        // empty or every layer refused.
        return made && inserted;
    }

    goxDocumentHelper* templateHelper = fPageTemplate->getHelper();
    const goxPageTemplateFrameData* found = nullptr;
    // The first match in template order wins, even if a later frame covers more of the cell.
    for (const goxPageTemplateFrameData& frame : fFrameData.fChildren)
        if (frame.fKind == goxPageTemplateFrameData::CONTAINER &&
            (frame.fFrameType == goxKOVAPageItemDataHolder::TEXT_LOCATION ||
             frame.fFrameType == goxKOVAPageItemDataHolder::OBJECT_LOCATION) &&
            goxFlatPlanHandlerNotes::meets(frame, placeData.cell)) {
            found = &frame;
            break;
        }
    if (!found)
        return false;
    std::unique_ptr<goxPageItem> templateFrame = goxPageFactory::getPageItem(found->fPageItemIDData, 0);
    if (!templateFrame)
        return false;

    const goxVersionDetailList mapped = goxVersionInterface::it()->getMapping(placeData.versionObjectIDs);
    const auto layers = mapped.getTemplateToDocLayerMapping(std::set<std::wstring>());
    const int templatePage =
        templateHelper->getPageNumber(templateFrame->getHelper() ? templateFrame->getHelper()->getPageIndex() : 0);
    // The copy is moved by the distance between the two pages' left edges, so it keeps its place
    // within the page. With the target page at 612 and the template page at 100 the shift is 512;
    // a frame at 130 then lands at 642, still 30 from the edge.
    goxLocation templateCorner(0, 0);
    templateHelper->getPageNCoordinates(templatePage, templateCorner);
    goxPagePlaceData page;
    fDocument.getColumnData(page, placeData.destLocation, false);

    std::vector<goxPageItem*> copies;
    templateHelper->copyToDestination(page.fPageIndex, 0.0, page.fLeft - templateCorner.x, {templateFrame.get()},
                                      fHelper, layers, copies);
    if (copies.empty())
        return false;
    // Added only now that a copy exists, so a failed copy leaves the request without the marker.
    placeData.appendItem(marker, goxAttribID(), goxPlaceData::TextMarker);
    // One copy that does not take the text fails the marker.
    bool result = true;
    for (goxPageItem* copy : copies) {
        auto* textCopy = dynamic_cast<goxPageItemText*>(copy);
        if (!textCopy)
            continue;
        goxKOVAPageItemDataHolder data = textCopy->getKOVAPageItemData();
        if (textCopy->setAppliedVersionList(data, placeData))
            textCopy->setKOVAPageItemData(data);
        if (!textCopy->insertText(text, 0.0, 0.0))
            result = false;
    }
    fDocument.markPlacedItems(placeData, copies, versions);
    // The copies are plain pointers owned by this method. They are deleted last, because marking
    // still uses them.
    for (goxPageItem* copy : copies)
        delete copy;
    return result;
}

bool goxFlatPlanHandler::mountPlannedPageNotes(const goxObjectDetail& plannedPage, const std::wstring& layer)
{
    goxLocation location(0, 0);
    MountPagePrep prep(fDocument, plannedPage, location);
    if (!prep.hasTargetPage())
        return false;
    prep.openPageTemplate(fFrameData);

    const goxPagePlan& plan = plannedPage.pagePlan;
    const bool excludeDone = goxKOVAUtils::getKOVAAppDataHolder(false).excludeDoneNotes;
    for (unsigned long index = 0; index < plan.cells.size(); ++index) {
        if (plan.cells[index].mode != goxPagePlan::CellArea::kNoteCell)
            continue;
        // Built anew for each cell, since mountNote adds its note to the request; a shared one
        // would carry the notes of earlier cells along.
        goxPlaceData placeData = initPlaceData(plannedPage, index, location);
        const std::wstring content = plan.getMarkerContent(index);
        const int status = plan.cells[index].noteStatus ? kDoneNote : kOpenNote;
        // Done notes are left out only when the application data asks for it; open notes are made
        // regardless.
        if (status == kDoneNote && excludeDone)
            continue;
        mountNote(content, goxKOVAObjectRef::Factory::createPlanNoteObjectRef(content), placeData,
                  goxVersionDetailList(), layer, status, plan.getCellID(index));
    }
    return true;
}

void goxFlatPlanHandler::mountPageTemplateFurniture(const goxObjectDetail& plannedPage, const goxLocation& location,
                                                    int templatePageIndex)
{
    if (!fPageTemplate || !fPageTemplate->getHelper())
        return;
    goxDocumentHelper* templateHelper = fPageTemplate->getHelper();
    // Highest frame order first; a group copies its frames together.
    std::map<int32_t, std::set<goxPageItem*>, std::greater<int32_t>> groups;
    // Frames with orders 3, 1 and 3 form two groups: both frames of order 3, copied first, then
    // the one of order 1. A record whose frame can no longer be fetched is passed over. release()
    // hands each item to its set, which from then on must be freed by hand.
    for (const goxPageTemplateFrameData& frame : fFrameData.fChildren) {
        if (frame.fFrameType != goxKOVAPageItemDataHolder::FURNITURE)
            continue;
        if (std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame.fPageItemIDData, 0))
            groups[frame.fFrameOrder].insert(item.release());
    }
    if (groups.empty())
        return;

    const goxPagePlan& plan = plannedPage.pagePlan;
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(plan.versionObjectIDs);
    const auto layers = versions.getTemplateToDocLayerMapping(templateHelper->getLayers(false));
    goxPagePlaceData page;
    fDocument.getColumnData(page, location, false);
    goxLocation templateCorner(0, 0);
    templateHelper->getPageNCoordinates(templateHelper->getPageNumber(templatePageIndex), templateCorner);

    std::vector<goxPageItem*> copies;
    // Each group's template items are freed as soon as they are copied. The copies gather in one
    // list across the groups, so that they are marked as furniture and handled together after the
    // last group.
    for (auto& [order, items] : groups) {
        templateHelper->copyToDestination(page.fPageIndex, 0.0, location.x - templateCorner.x, items, fHelper, layers,
                                          copies);
        goxPlaceHandler::releasePageItemSet(items);
    }
    MountPagePrep::markItemsAsFurniture(copies);
    MountPagePrep::handleCopiedFurniture(fDocument, copies, plannedPage.object, plan.pubSection, versions);
}
