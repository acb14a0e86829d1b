// The text frame helper's frame splitting and template section data.
#include <memory>

#include "IinKOVASplitSettings.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemText.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TextUtilities.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"

namespace {

constexpr const char* kSplitCategory = "inKOVAPageItemTextHelper";

// The text frame (multi-column item) that the frame page item's graphic frame data names.
host::UID getTextContentUID(const host::UIDRef& frame)
{
    const host::Database* db = frame.GetDataBase();
    const host::GraphicFrameData* data = db ? db->query<host::GraphicFrameData>(frame.GetUID()) : nullptr;
    return data ? data->GetTextContentUID() : host::kInvalidUID;
}

// Links (or unlinks) the two text frames with one text-link command.
bool alterFrameLink(host::Database* db, host::UID from, host::UID to, bool link)
{
    std::unique_ptr<host::Command> textLinkCmd =
        host::CmdUtils::CreateCommand(link ? host::kTextLinkCmdBoss : host::kTextUnlinkCmdBoss);
    if (!textLinkCmd) {
        goxAssert::method(GOX_SITE, "textLinkCmd");
        return false;
    }
    // The order of the list gives the direction of the link. createSplitPart passes the existing
    // text frame first and the new one second, so the story runs on from the old frame into the
    // new.
    textLinkCmd->SetItemList(host::UIDList(db, {from, to}));
    return inKOVALogicUtils::processCommand(textLinkCmd.get());
}

// The hierarchy of the frame page item that holds the text frame.
const host::Hierarchy* querySplineHier(const host::UIDRef& textFrame)
{
    const host::Database* db = textFrame.GetDataBase();
    // The argument must name the text frame itself, as getTextContentUID returns it. The UID of
    // the frame page item around it is not enough; an item without a MultiColumnTextFrame is
    // reported and gives null.
    if (!db || !db->query<host::MultiColumnTextFrame>(textFrame.GetUID())) {
        goxAssert::method(GOX_SITE, "pTextFrame");
        return nullptr;
    }
    const host::Hierarchy* hier = db->query<host::Hierarchy>(textFrame.GetUID());
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return nullptr;
    }
    const host::Hierarchy* parent = db->query<host::Hierarchy>(hier->GetParentUID());
    if (!parent)
        goxAssert::method(GOX_SITE, "parent");
    return parent;
}

// Sends the new frame backward until it lies directly behind the existing one.
void moveToAdjacentZOrder(const host::UIDRef& newTextFrame, const host::UIDRef& existingTextFrame)
{
    const host::Hierarchy* newSpline = querySplineHier(newTextFrame);
    const host::Hierarchy* existingSpline = querySplineHier(existingTextFrame);
    if (!newSpline || !existingSpline)
        return;
    host::Database* db = existingTextFrame.GetDataBase();
    // Both child indices are taken in the existing frame's parent, which is also where
    // createNewItem puts the new frame. Only indices from the same parent can be compared.
    const host::Hierarchy* layerHier = db->query<host::Hierarchy>(existingSpline->GetParentUID());
    if (!layerHier) {
        goxAssert::method(GOX_SITE, "layerHier");
        return;
    }
    // A higher child index lies nearer the front. This index is read once and serves as the
    // target, while j is read again after each command.
    const int32_t i = layerHier->GetChildIndex(existingSpline->GetUID());
    int32_t j = layerHier->GetChildIndex(newSpline->GetUID());
    if (i < 0)
        return;
    // With i = 2 and j = 5, and commands that move the frame one place each, j becomes 4, 3 and
    // then 2. At that point the new frame has taken index 2, the existing one has been pushed to
    // 3, and the loop ends. A new frame that already lies behind, or that is no child of this
    // parent (a negative j), is not moved at all.
    while (i < j) {
        std::unique_ptr<host::Command> sendBackwardCmd = host::CmdUtils::CreateCommand(host::kSendBackwardCmdBoss);
        if (!sendBackwardCmd) {
            goxAssert::method(GOX_SITE, "sendBackwardCmd");
            return;
        }
        sendBackwardCmd->SetItemList(host::UIDList(db, {newSpline->GetUID()}));
        if (!inKOVALogicUtils::processCommand(sendBackwardCmd.get()))
            return;
        // The command has changed the order of the children, so the index has to be looked up
        // again instead of being counted down.
        const int32_t next = db->query<host::Hierarchy>(existingSpline->GetParentUID())->GetChildIndex(newSpline->GetUID());
        if (next >= j)
            return;  // no progress: stop rather than loop
        j = next;
    }
}

// A new text frame with the frame's left and right edges, the given top and bottom and the
// frame's columns, beside it in its parent.
host::UIDRef createNewItem(const host::UIDRef& frame, const host::TextModel* story, double top, double bottom)
{
    if (!story) {
        goxAssert::method(GOX_SITE, "pModel");
        return host::UIDRef::gNull;
    }
    host::Database* db = frame.GetDataBase();
    // The rectangle is in pasteboard coordinates here. The given top and bottom replace two of its
    // sides before the conversion further down, so callers must pass them in pasteboard
    // coordinates too.
    host::PMRect bounds = inKOVAPageItemHelper::getLocation(frame);
    bounds.top = top;
    bounds.bottom = bottom;
    const host::Hierarchy* itemHier = db ? db->query<host::Hierarchy>(frame.GetUID()) : nullptr;
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return host::UIDRef::gNull;
    }
    // The column count sits on the multi-column item, the first child of the frame page item. A
    // frame without children gives the invalid UID, which fails the query below and ends in the
    // null reference.
    const host::UID multi = itemHier->GetChildCount() > 0 ? itemHier->GetChildUID(0) : host::kInvalidUID;
    if (!db->query<host::Hierarchy>(multi)) {
        goxAssert::method(GOX_SITE, "multiHier");
        return host::UIDRef::gNull;
    }
    const host::TextColumnSizer* textColumn = db->query<host::TextColumnSizer>(multi);
    if (!textColumn) {
        goxAssert::method(GOX_SITE, "textColumn");
        return host::UIDRef::gNull;
    }
    // The writing direction belongs to the story, not to the frame, so the new frame gets it from
    // there and matches the frame it continues.
    const host::StoryOptions* storyOptions = db->query<host::StoryOptions>(story->GetUID());
    if (!storyOptions) {
        goxAssert::method(GOX_SITE, "storyOptions");
        return host::UIDRef::gNull;
    }
    const host::UIDRef parent(db, itemHier->GetParentUID());
    if (!db->query<host::Hierarchy>(parent.GetUID())) {
        goxAssert::method(GOX_SITE, "transform");
        return host::UIDRef::gNull;
    }
    // Changes the bounds in place, and must come after top and bottom are set and before the frame
    // is made, since CreateTextFrame is given the parent whose coordinates it works in.
    inKOVACompatUtils::PasteboardToParent(frame, bounds);
    return host::SDKLayoutHelper::CreateTextFrame(parent, bounds, textColumn->GetNumberOfColumns(),
                                                  storyOptions->GetIsVertical(), nullptr, 1);
}

} // namespace

// Makes a frame between top and bottom, links it to this one, recomposes the story and then
// decides whether the new frame stays. With removeAfterTest the call is a trial run: the frame is
// made, tested and destroyed, and the caller learns the result from hasContent. Null with
// hasContent true can therefore mean a successful trial, while null with hasContent false means
// the test found no content.
std::unique_ptr<goxPageItem> inKOVAPageItemTextHelper::createSplitPart(double top, double bottom, bool removeAfterTest,
                                                                      bool* hasContent)
{
    // Preset to true, so each early return below leaves it true. It becomes false when the test
    // has run and found the frame empty.
    if (hasContent)
        *hasContent = true;
    // The position is stored before anything else is checked, so it stays set even when no frame
    // can be made afterwards.
    if (const IinKOVASplitSettings* split = IinKOVASplitSettings::query(fFrame))
        split->setSplitPosition(top);
    const host::TextModel* story = getTextModel();
    if (!story) {
        goxAssert::method(GOX_SITE, "model");
        return nullptr;
    }
    host::Database* db = fFrame.GetDataBase();
    const host::UID existingText = getTextContentUID(fFrame);
    if (existingText == host::kInvalidUID)
        return nullptr;
    const host::UIDRef newFrame = createNewItem(fFrame, story, top, bottom);
    if (newFrame == host::UIDRef::gNull)
        return nullptr;
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(newFrame);
    if (!item)
        return nullptr;
    if (!item->getPageItemTextHelper()) {
        goxAssert::method(GOX_SITE, "pith");
        return item;
    }
    const host::UID newText = getTextContentUID(newFrame);
    alterFrameLink(db, existingText, newText, true);
    const host::UID storyUID = story->GetUID();
    const host::FrameList* frameList = db->query<host::FrameList>(storyUID);
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return item;
    }
    const host::FrameListComposer* frameListComposer = db->query<host::FrameListComposer>(storyUID);
    if (!frameListComposer) {
        goxAssert::method(GOX_SITE, "frameListComposer");
        return item;
    }
    // The emptiness flag and the text range read below come from composition. Without this step
    // they would still describe the story as it was before the link.
    frameListComposer->RecomposeThruLastFrame();
    // Takes the two text frames, not the frame page items; moveToAdjacentZOrder climbs to the page
    // items itself.
    moveToAdjacentZOrder(host::UIDRef(db, newText), host::UIDRef(db, existingText));

    const host::MultiColumnTextFrame* textFrame = db->query<host::MultiColumnTextFrame>(existingText);
    const bool empty = textFrame && textFrame->GetIsEmpty(0) == 1;
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);
    goxTraceFlow::method(GOX_SITE, kSplitCategory, "createSplitPart - GetIsEmpty()=%s. frameStart=%d, frameEnd=%d\n",
                         empty ? "true" : "false", static_cast<int>(start), static_cast<int>(end));
    if (hasContent)
        *hasContent = !empty;
    if (empty || removeAfterTest) {
        inKOVAPageItemHelper(newFrame).destroy();
        item.reset();
        goxTraceFlow::method(GOX_SITE, kSplitCategory, "createSplitPart - no content so ignored\n");
        return nullptr;
    }
    return item;
}

bool inKOVAPageItemTextHelper::getTemplateSectionPageItemDataHolder(goxKOVAPageItemDataHolder& out)
{
    // The frame's own data wins when it has a source reference. Otherwise the nearest enclosing
    // group with one supplies it, so an inner group hides an outer one. When nothing is found, out
    // keeps the value the caller gave it.
    const goxKOVAPageItemDataHolder& own = inKOVAPageItemHelper(fFrame).getKOVAPageItemData();
    if (!own.attribID.getSourceRef().empty()) {
        out = own;
        return true;
    }
    host::Database* db = fFrame.GetDataBase();
    const host::Hierarchy* hier = db ? db->query<host::Hierarchy>(fFrame.GetUID()) : nullptr;
    // The step limit is the number of objects in the database. A proper chain of parents can't be
    // longer than that, so even a chain that runs in a circle comes to an end.
    for (size_t steps = 0; hier && steps <= db->objectCount(); ++steps) {
        const host::UID parent = hier->GetParentUID();
        if (parent == host::kInvalidUID)
            break;
        const inKOVAPageItemHelper helper(host::UIDRef(db, parent));
        // Groups in the strict sense only: frames whose children are groups do not count.
        if (helper.isGroupItem(1)) {
            const goxKOVAPageItemDataHolder& data = helper.getKOVAPageItemData();
            if (!data.attribID.getSourceRef().empty()) {
                out = data;
                return true;
            }
        }
        // A parent that is no group, or a group without a source reference, does not end the
        // search; it goes on one level up.
        hier = db->query<host::Hierarchy>(parent);
    }
    return false;
}
