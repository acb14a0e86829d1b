// Galley cells: the cell's mount objects one after another, the keyletter frames handed out in
// keyletter order, and the galley template handler.
#include "goxFlatPlanGalley.h"

#include <algorithm>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVALogicEvent.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemTextHelper.h"
#include "goxReportError.h"
#include "goxTemplateItem.h"
#include "goxVersionInterface.h"

namespace goxFlatPlanGalley {

const char* const kTrace = "goxFlatPlanHandler";
// The largest 32-bit int, so a frame without any keyletter sorts behind each frame whose keyletter
// has a lower order.
constexpr int kNoKeyletterOrder = 2147483647;

// Looks at the frame's role only, not at its kind, so a group can be a keyletter as well as a
// single frame.
bool isKeyletter(const goxPageTemplateFrameData& frame)
{
    return frame.fFrameType == goxKOVAPageItemDataHolder::KEY_LETTER;
}

}  // namespace goxFlatPlanGalley

// --- Keyletter order ---

bool FlatPlanGalleyHandler::KeyLetterOrderCompare::findKeyletterOrder(const goxPageTemplateFrameData& frame,
                                                                      int& order) const
{
    // The role is looked at before the kind: a group that is itself a keyletter gives its own order.
    if (goxFlatPlanGalley::isKeyletter(frame)) {
        // Written only when a keyletter is found; otherwise the caller's value stays, which
        // operator() relies on for its default.
        order = frame.fFrameOrder;
        return true;
    }
    if (frame.fKind == goxPageTemplateFrameData::GROUP)
        for (const goxPageTemplateFrameData& child : frame.fChildren)
            if (findKeyletterOrder(child, order))
                return true;
    return false;
}

// Compares by one int per frame with a strict less-than, so frames of equal order are equivalent,
// as std::stable_sort requires. Both pointers must be non-null.
bool FlatPlanGalleyHandler::KeyLetterOrderCompare::operator()(const goxPageTemplateFrameData* a,
                                                              const goxPageTemplateFrameData* b) const
{
    auto orderOf = [this](const goxPageTemplateFrameData* frame) {
        int order = goxFlatPlanGalley::kNoKeyletterOrder;
        if (goxFlatPlanGalley::isKeyletter(*frame))
            return frame->fFrameOrder;
        // The search stops at the first keyletter met, not at the lowest: a group whose children
        // have keyletter orders 7 and then 3 sorts as 7.
        if (frame->fKind == goxPageTemplateFrameData::GROUP)
            for (const goxPageTemplateFrameData& child : frame->fChildren)
                if (findKeyletterOrder(child, order))
                    break;
        return order;
    };
    const bool less = orderOf(a) < orderOf(b);
    // The XML forms are built only when the trace is on: a page template's XML is not small.
    if (goxLog::it()->isOn(goxLog::debug, goxFlatPlanGalley::kTrace))
        goxTraceFlow::method(GOX_SITE, goxFlatPlanGalley::kTrace, "compare - %ls %d %ls %d %d\n", a->getXML().c_str(),
                             a->fFrameOrder, b->getXML().c_str(), b->fFrameOrder, less ? 1 : 0);
    return less;
}

// --- The cell ---

FlatPlanGalleyHandler::FlatPlanGalleyHandler(goxDocument& destination, const goxPageTemplateFrameData& pageTemplate,
                                             const goxDocument* pageTemplateDoc, const goxObjectDetail& plannedPage,
                                             unsigned long cellIndex, const goxPlaceData& placeData)
    : fPageTemplate(&pageTemplate),
      fDestination(&destination),
      fPageTemplateDoc(pageTemplateDoc),
      fDetail(plannedPage),
      fPlaceData(placeData),
      fCellIndex(cellIndex)
{
    // Filled once here for the whole cell; copyOntoPage() later takes the target page index and
    // the left edge from it.
    fDestination->getColumnData(fPagePlaceData, fPlaceData.destLocation, false);
    // The version mapping must come first, as the layer map on the next line is derived from it.
    fVersions = goxVersionInterface::it()->getMapping(fPlaceData.versionObjectIDs);
    fLayerMap = fVersions.getTemplateToDocLayerMapping(std::set<std::wstring>());
}

void FlatPlanGalleyHandler::raiseAfterMount()
{
    goxKOVALogicEvent::it().afterMount(fMountPlaceData, *fDestination, nullptr);
}

// Runs the cell's objects in plan order through beforeMount(), a galley handler made for that one
// object, and the after-mount event. An object that fails does not stop the ones after it.
bool FlatPlanGalleyHandler::mount()
{
    const std::vector<goxPagePlan::CellArea>& cells = fDetail.pagePlan.cells;
    // The index is tested before it is used. A cell that does not exist or has no mounts counts as
    // success, and no event is raised for it.
    if (fCellIndex >= cells.size() || cells[fCellIndex].mounts.empty())
        return true;
    const std::vector<goxPagePlan::MountObject>& mounts = cells[fCellIndex].mounts;
    bool result = true;
    for (size_t index = 0; index < mounts.size(); ++index) {
        const bool first = index == 0;
        // State shared by the objects of the cell is reset only here. fMountPlaceData is copied
        // from fPlaceData once, so a mount source and type set for one object carry over to the
        // next one that has no place object.
        if (first) {
            fKeyletterFrames.clear();
            // The frames are appended to the vector, hence the clear() before it.
            locatePageTemplateKeyLetters(*fPageTemplate, fKeyletterFrames);
            fSourceDoc.reset();
            fSourceRef = goxKOVAObjectRef();
            fNextKeyletter = 0;
            fMountPlaceData = fPlaceData;
            fMountPlaceData.placeInGalley = true;
        }
        // By the time beforeMount() can return false it has already raised the before-mount event,
        // so the after-mount event is raised here to match it.
        if (!beforeMount(mounts[index])) {
            raiseAfterMount();
            continue;
        }
        // Both handlers are built on *fSourceDoc and on fMountPlaceData, so they may be made only
        // after beforeMount() has returned true.
        std::unique_ptr<goxFlatPlanHandler::Galley> galley;
        if (fMountPlaceData.mountType == 3)
            galley = std::make_unique<goxFlatPlanHandler::GalleyPickupHandler>(*fSourceDoc, *this, fMountPlaceData);
        else
            galley = std::make_unique<goxFlatPlanHandler::GalleyTemplate>(*this, fMountPlaceData);
        // Once per cell: GalleyTemplate copies the page template's galley frames to the page here,
        // and a call for each object would copy them again.
        if (first)
            galley->prepareToMount();

        const goxPageTemplateFrameData* keyletter = nullptr;
        // A page template without keyletter frames is no failure: the object is mounted with a
        // null keyletter. Running out of them is. With two frames and three objects wanting one,
        // the third finds fNextKeyletter at 2, is skipped and makes the result false.
        if (galley->wantsKeyletter() && !fKeyletterFrames.empty()) {
            // One keyletter too few: this object is not mounted (and no after-mount is raised).
            if (fNextKeyletter >= fKeyletterFrames.size()) {
                result = false;
                continue;
            }
            // The index moves only for an object that wants a keyletter, so one that wants none
            // uses up no frame.
            keyletter = fKeyletterFrames[fNextKeyletter++];
        }
        if (!galley->performMount(keyletter))
            result = false;
        // The handler goes before the after-mount event and before the next beforeMount(), which
        // may replace the source document it was built on.
        galley.reset();
        raiseAfterMount();
    }
    return result;
}

bool FlatPlanGalleyHandler::beforeMount(const goxPagePlan::MountObject& mount)
{
    // The place data is reused from object to object, so the previous object's item has to be
    // removed first.
    fMountPlaceData.clearItemList();
    fMountPlaceData.appendItem(mount.object);
    // Without a place object the mount source and type stay as they were.
    if (!mount.placeObject.empty()) {
        fMountPlaceData.mountSource = mount.placeObject.getObjectID();
        // mount() makes the pickup handler for 3 and the template handler for any other value.
        fMountPlaceData.mountType = mount.isTemplate ? 2 : 3;
    }
    goxKOVALogicEvent::it().beforeMount(fMountPlaceData, *fDestination);
    // Tested after the event, on the source as it stands then. It may come from this object, from
    // an earlier one of the cell or from the cell's own place data.
    if (fMountPlaceData.mountSource.empty()) {
        goxReportError::method(GOX_SITE, "No template for galley mount of %ls", mount.object.getObjectID().c_str());
        return false;
    }
    const goxKOVAObjectRef ref =
        goxKOVAObjectRef::Factory::createAssetObjectRef(fMountPlaceData.mountSource, goxKOVAObjectRef::Factory::DOCUMENT);
    // One open per distinct document in a row; a document that failed to open is not tried again.
    if (ref != fSourceRef) {
        // The assignment destroys the document opened before, so no galley handler may still be
        // using it.
        fSourceDoc = goxCachedDoc::Factory::open(fDetail.context, fDetail.workspace, ref, goxCachedDoc::Factory::Template);
        fSourceRef = ref;
    }
    if (!fSourceDoc || !fSourceDoc->getHelper()) {
        goxReportError::method(GOX_SITE, "Problem with source document %ls", ref.getObjectID().c_str());
        return false;
    }
    return true;
}

// The pointers put in out point into root's children, so the page template must stay alive and
// unchanged while they are used. The sort covers all of out, including entries that were there
// before the call.
void FlatPlanGalleyHandler::locatePageTemplateKeyLetters(const goxPageTemplateFrameData& root,
                                                         std::vector<const goxPageTemplateFrameData*>& out) const
{
    for (const goxPageTemplateFrameData& frame : root.fChildren) {
        if (frame.fKind == goxPageTemplateFrameData::GROUP)
            addGroupIfContainsKeyletter(frame, out);
        else if (goxFlatPlanGalley::isKeyletter(frame))
            out.push_back(&frame);
    }
    // Stable, so that frames of equal keyletter order keep the page template's order.
    std::stable_sort(out.begin(), out.end(), KeyLetterOrderCompare());
}

// Adds at most one entry per call from outside, however many keyletters the group holds. For a
// group A holding a text frame and a group B with a keyletter inside, B is added and not A.
// Without a keyletter, out is left as it was.
bool FlatPlanGalleyHandler::addGroupIfContainsKeyletter(const goxPageTemplateFrameData& group,
                                                        std::vector<const goxPageTemplateFrameData*>& out) const
{
    // The innermost group that directly holds the first keyletter frame found depth-first.
    for (const goxPageTemplateFrameData& child : group.fChildren) {
        if (goxFlatPlanGalley::isKeyletter(child)) {
            out.push_back(&group);
            return true;
        }
        if (child.fKind == goxPageTemplateFrameData::GROUP && addGroupIfContainsKeyletter(child, out))
            return true;
    }
    return false;
}

// --- Copies of page template frames onto the destination page ---

namespace goxFlatPlanGalley {

// Copies the frames onto the destination page under the place location, moved across from the
// page of the first frame; the copies (owned by the caller) are appended.
void copyOntoPage(const FlatPlanGalleyHandler& owner, const goxDocument* source, const std::vector<goxPageItem*>& frames,
                  std::vector<goxPageItem*>& copies)
{
    // The source may be null, as there may be no page template document. On any of these early
    // returns copies stays as it was, and the callers read an empty vector as failure.
    goxDocumentHelper* sourceHelper = source ? source->getHelper() : nullptr;
    goxDocumentHelper* destinationHelper = owner.fDestination->getHelper();
    if (!sourceHelper || !destinationHelper || frames.empty() || !frames.front()->getHelper())
        return;
    goxLocation sourceCorner(0, 0);
    sourceHelper->getPageNCoordinates(sourceHelper->getPageNumber(frames.front()->getHelper()->getPageIndex()),
                                      sourceCorner);
    // One offset serves all frames. With the destination's left edge at 1800 and the source page's
    // corner at 600 it is 1200, so a frame at 650 lands at 1850.
    const double xOffset = owner.fPagePlaceData.fLeft - sourceCorner.x;
    const std::set<goxPageItem*> items(frames.begin(), frames.end());
    sourceHelper->copyToDestination(owner.fPagePlaceData.fPageIndex, 0.0, xOffset, items, destinationHelper,
                                    owner.fLayerMap, copies);
}

}  // namespace goxFlatPlanGalley

// --- Galley template ---

goxFlatPlanHandler::GalleyTemplate::GalleyTemplate(FlatPlanGalleyHandler& owner, goxPlaceData& placeData)
    : goxGalleyPlaceHandler(*owner.fSourceDoc, *owner.fDestination, placeData), fOwner(&owner)
{
    setVersionLayerWarning(false);
}

void goxFlatPlanHandler::GalleyTemplate::locateTemplateGalleyInfo(const goxPageTemplateFrameData& root,
                                                                 std::vector<goxPageItem*>& out) const
{
    // Top-level frames only; a frame record whose frame is gone is skipped.
    for (const goxPageTemplateFrameData& frame : root.fChildren)
        if (frame.fFrameType == goxKOVAPageItemDataHolder::GALLEY_TEXT)
            if (std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame.fPageItemIDData, -1))
                out.push_back(item.release());
}

bool goxFlatPlanHandler::GalleyTemplate::prepareToMount()
{
    std::vector<goxPageItem*> frames;
    locateTemplateGalleyInfo(*fOwner->fPageTemplate, frames);
    if (frames.empty()) {
        goxReportError::method(GOX_SITE, "goxFlatPlanHandler::GalleyTemplate::prepareToMount - galley frame not found.");
        return false;
    }
    const bool result = copyGalleyFrameToDestination(frames);
    // The vector was passed by value, but that copied only the pointers: the page items are still
    // owned here and are deleted once the copying is done.
    for (goxPageItem* frame : frames)
        delete frame;
    return result;
}

bool goxFlatPlanHandler::GalleyTemplate::copyGalleyFrameToDestination(std::vector<goxPageItem*> frames)
{
    std::vector<goxPageItem*> copies;
    goxFlatPlanGalley::copyOntoPage(*fOwner, fOwner->fPageTemplateDoc, frames, copies);
    const bool result = !copies.empty();
    // Last to first, so that the location ends on the first copy's bottom-right corner.
    for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
        double left = 0, top = 0, right = 0, bottom = 0;
        (*copy)->getLocation(left, top, right, bottom, true, false);
        fPlaceData->setDestLocation(goxLocation(right, bottom));
        // The copied frame still holds the page template's text; it is emptied so that the mounted
        // objects do not follow it. A copy without a text helper is only marked.
        if (goxPageItemTextHelper* text = (*copy)->getPageItemTextHelper()) {
            long first = 0, last = 0, storyLast = 0;
            text->getTextRange(first, last, storyLast, nullptr, nullptr);
            text->deleteText(first, last);
        }
        fOwner->fDestination->markPlacedItems(*fPlaceData, std::vector<goxPageItem*>{*copy}, fOwner->fVersions);
        delete *copy;
    }
    return result;
}

bool goxFlatPlanHandler::GalleyTemplate::copyPageItemToDestination(const goxDocument* source,
                                                                   const goxPageTemplateFrameData* frame,
                                                                   const goxPlaceData& placeData)
{
    goxTraceFlow::method(GOX_SITE, goxFlatPlanGalley::kTrace, "copyPageItemToDestination - %ls\n",
                         frame->getXML().c_str());
    // Owns the source frame until the end of the method, as copyOntoPage() works with a plain
    // pointer to it. A null item means the frame could not be had, and nothing is copied.
    std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(frame->fPageItemIDData, -1);
    if (!item)
        return false;
    std::vector<goxPageItem*> copies;
    goxFlatPlanGalley::copyOntoPage(*fOwner, source, {item.get()}, copies);
    const bool result = !copies.empty();
    for (auto copy = copies.rbegin(); copy != copies.rend(); ++copy) {
        // Takes over the copy, so unlike in copyGalleyFrameToDestination() there is no delete in
        // this loop.
        goxTemplateItem templateItem(std::unique_ptr<goxPageItem>(*copy), nullptr);
        fOwner->fDestination->markPlacedItems(placeData, std::vector<goxPageItem*>{templateItem.getPageItem()},
                                              fOwner->fVersions);
        goxPageItem::ApplyCache cache;
        templateItem.applyToTemplate(placeData, true, cache);
    }
    return result;
}

bool goxFlatPlanHandler::GalleyTemplate::performMount(const goxPageTemplateFrameData* keyletterFrame)
{
    // A null frame means that mount() handed out no keyletter; the object itself is placed all the
    // same. fMountPlaceData holds just this object, as beforeMount() set it.
    if (keyletterFrame)
        copyPageItemToDestination(fOwner->fPageTemplateDoc, keyletterFrame, fOwner->fMountPlaceData);
    return place();
}
