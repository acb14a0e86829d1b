// The document command facade on frame identity and place marks: mark hand-made frames as the
// placement of an object, test such marks, check and repair frame IDs, switch the adornment on
// every frame, and the small per-frame questions of the UI.
#include "inKOVALogicDocCmd.h"

#include <algorithm>
#include <set>

#include "IinKOVALogicCmd.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "inKOVACommandSequence.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemIterator.h"

namespace {

const host::PMString kMarkAsPlaceKey("0xa7a00kKOVALogicMarkAsPlaceCmdKey");

// The frames the document holds for the object, as page items the caller owns.
struct Placements {
    // getMountedItems() fills this set with raw pointers, and the destructor deletes them; a
    // pointer taken from here must not be used once the holder is gone.
    std::set<goxPageItem*> items;
    Placements() = default;
    // Copying is ruled out because two holders of the same pointers would delete each item twice.
    Placements(const Placements&) = delete;
    Placements& operator=(const Placements&) = delete;
    ~Placements()
    {
        for (goxPageItem* item : items)
            delete item;
    }
};

}  // namespace

// Collects the frames that give a page item, settles on one destination for them, and has the
// document helper mark them as placements of the object. No content is placed here.
void inKOVALogicDocCmd::markAsPlace(const goxKOVAObjectRef& object, const host::UIDList& frames)
{
    inKOVACommandSequence sequence(kMarkAsPlaceKey, false);
    std::unique_ptr<goxDocument> document = createDocument();
    goxDocumentHelper* helper = document ? document->getHelper() : nullptr;
    if (!helper) {
        goxLogMessage::error(GOX_SITE, "markAsPlace - problem getting document\n");
        return;
    }
    // Fetched before the marking, so that it holds earlier placements only. Declared after the
    // document, it also deletes its items before the model is destroyed.
    Placements existing;
    helper->getMountedItems(existing.items, object);

    // Owns the page items until the marking is done; frames that give no item are left out.
    std::vector<std::unique_ptr<goxPageItem>> kept;
    double minLeft = 0;
    double minTop = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frames.GetRef(i));
        if (!item)
            continue;
        double left = 0, top = 0, right = 0, bottom = 0;
        item->getLocation(left, top, right, bottom, true, false);
        // The test is on kept and not on i, because the first frames may have been skipped. The
        // first kept frame sets the start value, which a start at 0 would spoil: frames at (40,
        // 90) and (100, 20) give (40, 20), not (0, 0).
        minLeft = kept.empty() ? left : std::min(minLeft, left);
        minTop = kept.empty() ? top : std::min(minTop, top);
        kept.push_back(std::move(item));
    }
    if (kept.empty())
        return;

    goxPlaceData placeData;
    placeData.appendItem(object);
    // All frames share one destination: that of an earlier placement of the object when there is
    // one, else the frames' top left corner.
    goxPageItem* first = existing.items.empty() ? nullptr : *existing.items.begin();
    // With several earlier placements, the one used follows from pointer order in the set, so
    // nothing should depend on which it is.
    if (first && first->getHelper()) {
        const goxKOVAPlaceDataHolder stored = first->getHelper()->getPlaceDataHolder();
        placeData.setDestLocation(goxLocation(stored.x, stored.y));
    } else {
        placeData.setDestLocation(goxLocation(minLeft, minTop));
    }
    // Plain pointers for the helper's parameter; kept remains the owner and has to outlive the
    // call below.
    std::vector<goxPageItem*> items;
    for (const std::unique_ptr<goxPageItem>& item : kept)
        items.push_back(item.get());
    helper->markPlacedItems(placeData, items, goxDocumentNS::LayerDataMap());
}

// True when every given frame is among the object's placements in this document; further
// placements outside the list do not matter.
bool inKOVALogicDocCmd::isMarkedPlaceOf(const goxKOVAObjectRef& object, const host::UIDList& frames)
{
    // An empty list would leave nothing unmarked and so pass as true below. The databases must
    // match because the comparison uses bare UIDs, which identify an object only within its own
    // database.
    if (frames.empty() || frames.GetDataBase() != GetDataBase())
        return false;
    // Starts with all given frames and strikes out those found as placements. Frames 12 and 15
    // against placements 12, 15 and 20 leave nothing, so the answer is true; against 12 alone, 15
    // remains and it is false. A frame listed twice counts once.
    std::set<host::UID> unmarked(frames.uids().begin(), frames.uids().end());
    std::unique_ptr<goxDocument> document = createDocument();
    goxDocumentHelper* helper = document ? document->getHelper() : nullptr;
    if (!helper)
        return false;
    Placements existing;
    helper->getMountedItems(existing.items, object);
    // An item whose helper is missing or of another type yields null from the cast and strikes out
    // nothing.
    for (goxPageItem* item : existing.items)
        if (const auto* frame = dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()))
            unmarked.erase(frame->getFrameUIDRef().GetUID());
    return unmarked.empty();
}

bool inKOVALogicDocCmd::canSetFrameID(const host::UIDRef& frame, const std::wstring& frameID)
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return false;
    // The given frame is first mapped through getSplineItem(), so the ID is checked against the
    // item that call returns.
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(inKOVALogicUtils::getSplineItem(frame));
    return document->canSetFrameID(item.get(), frameID);
}

// Without a document the answer is false, the same as when the model reports failure.
bool inKOVALogicDocCmd::ensureFrameIDs()
{
    std::unique_ptr<goxDocument> document = createDocument();
    return document && document->ensureUniqueFrameIDs();
}

// Needs only the document reference and a helper, no goxDocument. The frames are gathered first
// and then handed over in a single call.
void inKOVALogicDocCmd::adornPageItems(bool add)
{
    const host::UIDRef document = documentRef();
    if (!document.GetDataBase()) {
        goxAssert::method(GOX_SITE, "doc");
        return;
    }
    // Text and graphic frames, also inside groups and text frames; not groups, multi-state
    // objects, buttons or tables themselves; no master spreads.
    const goxPageItemFilter filter(true, true, false, false, true, true, true, false, false, false);
    // The iterator is given a pointer to this helper, so the helper is declared first and outlives
    // it.
    const inKOVADocumentHelper helper(document);
    inKOVAPageItemIterator iterator(filter, &helper);
    host::UIDList items(document.GetDataBase());
    while (iterator.hasNext())
        items.Append(iterator.getCurrent().GetUID());
    if (IinKOVALogicCmd* commands = IinKOVALogicCmd::query())
        commands->adornPageItems(items, add);
    else
        goxAssert::method(GOX_SITE, "logicCmd");
}

bool inKOVALogicDocCmd::isRectangularBox(const host::UIDRef& frame)
{
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    return item && item->getHelper() && item->getHelper()->isRectangularBox();
}

// An empty name also stands for a frame that gives no page item.
std::wstring inKOVALogicDocCmd::getLayerName(const host::UIDRef& frame)
{
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    return item && item->getHelper() ? item->getHelper()->getLayerName() : std::wstring();
}

std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> inKOVALogicDocCmd::getPageItemDataHolders()
{
    std::unique_ptr<goxDocument> document = createDocument();
    if (!document)
        return std::map<goxPageItemIDData, goxKOVAPageItemDataHolder>();
    return document->getPageItemDataHolders();
}

// Finds the items through the page factory by their ID data; an ID that gives no item is skipped
// and the others are still unlocked.
void inKOVALogicDocCmd::unlockItems(const std::set<goxPageItemIDData>& items)
{
    for (const goxPageItemIDData& id : items)
        if (std::unique_ptr<goxPageItem> item = goxPageFactory::getPageItem(id, -1))
            item->setLockState(false);
}
