/*
 * Answers questions about the current text selection by walking from the text target to its story,
 * then to the story's frame list, and up the hierarchy to the page item. frameListOf does the
 * first part for the methods that need frames, and getTextSelection does the rest for the range
 * queries. Those queries preset their outputs, because getTextSelection returns early without
 * writing them when a step fails. Page item data is read through copyFirstTargetData and written
 * to the items that getTemplateTarget collects. The table questions go to the table target
 * instead.
 */
#include "inKOVAUISuiteTextCSB.h"

#include <algorithm>

#include "IinKOVALogicCmd.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"

namespace {

// The story of the text target and its frame list; null (after the assertions when asked) when
// either is missing.
const host::FrameList* frameListOf(const host::ui::TextTarget* textTarget, bool assert)
{
    // With assert false the function stays silent, which suits a caller that is merely probing
    // whether a selection exists; with true each missing step is reported under its own name.
    if (!textTarget) {
        if (assert)
            goxAssert::method(GOX_SITE, "textTarget");
        return nullptr;
    }
    const host::UIDRef model = textTarget->GetTextModel();
    host::Database* db = model.GetDataBase();
    if (!db || !db->query<host::TextModel>(model.GetUID())) {
        if (assert)
            goxAssert::method(GOX_SITE, "textModel");
        return nullptr;
    }
    // The frame list is queried on the same UID as the text model, so the story is checked first
    // and a missing list can be told apart from a missing story.
    const auto* frameList = db->query<host::FrameList>(model.GetUID());
    if (!frameList && assert)
        goxAssert::method(GOX_SITE, "frameList");
    return frameList;
}

} // namespace

// Lists the page items that hold the story's frames, in frame order. The list is empty when there
// is no text target, no story or no frame.
host::UIDList inKOVAUISuiteTextCSB::getTemplateTarget() const
{
    const host::FrameList* frameList = frameListOf(query<host::ui::TextTarget>(), true);
    if (!frameList || frameList->GetFrameCount() == 0)
        return host::UIDList();
    host::Database* db = frameList->GetDataBase();
    host::UIDList result(db);
    // A failure half way keeps the page items collected before it.
    for (int32_t i = 0; i < frameList->GetFrameCount(); ++i) {
        const host::UID column = frameList->GetNthFrameUID(i);
        if (column == host::kInvalidUID || !db->query<host::TextParcel>(column)) {
            goxAssert::method(GOX_SITE, "textFrame");
            break;
        }
        const auto* textHier = db->query<host::Hierarchy>(column);
        if (!textHier) {
            goxAssert::method(GOX_SITE, "textHier");
            break;
        }
        // Two levels up: the column's parent is the multi-column item, and that item's parent is
        // the page item. A two-column frame followed by a one-column frame gives three columns
        // here but two entries in the result.
        const host::Hierarchy* multiColumn = textHier->QueryParent();
        const host::UID pageItem = multiColumn ? multiColumn->GetParentUID() : host::kInvalidUID;
        // A frame of several columns holds several of them: its page item once.
        if (std::find(result.uids().begin(), result.uids().end(), pageItem) == result.uids().end())
            result.Append(pageItem);
    }
    return result;
}

void inKOVAUISuiteTextCSB::getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder)
{
    copyFirstTargetData(holder);
}

host::ErrorCode inKOVAUISuiteTextCSB::applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder)
{
    // The data goes to the page items of the whole story, not just to the frame holding the
    // selection.
    return setPageItemData(holder, getTemplateTarget());
}

// Follows the same path as the text branch of getTextSelection but without assertions, so having
// no usable text selection is an ordinary false.
bool inKOVAUISuiteTextCSB::canGetTextSelection()
{
    const auto* textTarget = query<host::ui::TextTarget>();
    const host::FrameList* frameList = frameListOf(textTarget, false);
    if (!frameList)
        return false;
    // textTarget needs no check of its own: frameListOf returns null for a null target, and that
    // case has already left.
    const host::UID frame = frameList->QueryFrameContaining(textTarget->GetRangeStart());
    const auto* hier = frame != host::kInvalidUID ? frameList->GetDataBase()->query<host::Hierarchy>(frame) : nullptr;
    return hier && hier->QueryParent();
}

// Reports either the table, with start and end both -1, or the page item with the text range. On
// any failure the three outputs keep what the caller put in them.
void inKOVAUISuiteTextCSB::getTextSelection(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end)
{
    if (preferTable) {
        const auto* tableTarget = query<host::ui::TableTarget>();
        if (!tableTarget) {
            goxAssert::method(GOX_SITE, "tableTarget");
            return;
        }
        const host::UIDRef table = tableTarget->GetModel();
        // A table target without a valid model is not an error: the selection then lies outside a
        // table, and the text range below is reported instead.
        if (table.GetDataBase() && table.GetUID() != host::kInvalidUID) {
            item = table;
            start = -1;
            end = -1;
            return;
        }
    }
    const auto* textTarget = query<host::ui::TextTarget>();
    const host::FrameList* frameList = frameListOf(textTarget, true);
    if (!frameList)
        return;
    host::Database* db = frameList->GetDataBase();
    // The start of the range alone decides the frame, so a range running over several frames is
    // reported with the page item of the first.
    const host::UID frame = frameList->QueryFrameContaining(textTarget->GetRangeStart());
    if (frame == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "textFrame");
        return;
    }
    const auto* textHier = db->query<host::Hierarchy>(frame);
    if (!textHier) {
        goxAssert::method(GOX_SITE, "textHier");
        return;
    }
    const host::Hierarchy* parentHier = textHier->QueryParent();
    if (!parentHier) {
        goxAssert::method(GOX_SITE, "parentHier");
        return;
    }
    item = host::UIDRef(db, parentHier->GetParentUID());
    start = textTarget->GetRangeStart();
    end = textTarget->GetRangeEnd();
}

void inKOVAUISuiteTextCSB::getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end)
{
    getTextSelection(preferTable, item, start, end);
}

void inKOVAUISuiteTextCSB::getCreateTextTag(host::UIDRef& item, int32_t& start, int32_t& end)
{
    // Inside a server table the tag is to cover the table, so the table is preferred there;
    // elsewhere the text range is returned.
    getTextSelection(isVarloTable(), item, start, end);
}

bool inKOVAUISuiteTextCSB::canCreateTextTag()
{
    // Always the text range, also inside a server table where a new tag covers the table.
    host::UIDRef item;
    int32_t start = 0;
    int32_t end = 0;
    getTextSelection(false, item, start, end);
    // The presets 0 and 0 make a failed lookup end here, as does a caret: 5 to 5 has start >= end
    // and gives false, while 5 to 9 goes on to the logic command.
    if ((item.GetUID() == host::kInvalidUID && !item.GetDataBase()) || start >= end)
        return false;
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd) {
        goxAssert::method(GOX_SITE, "logicCmd");
        return false;
    }
    return logicCmd->isValidTagRange(item, start, end);
}

bool inKOVAUISuiteTextCSB::canSetSelectedText()
{
    const auto* textTarget = query<host::ui::TextTarget>();
    const host::UIDRef model = textTarget ? textTarget->GetTextModel() : host::UIDRef();
    return model.GetDataBase() && model.GetDataBase()->query<host::TextModel>(model.GetUID());
}

void inKOVAUISuiteTextCSB::setSelectedText(int32_t start, int32_t end)
{
    auto* textTarget = query<host::ui::TextTarget>();
    if (!textTarget) {
        goxAssert::method(GOX_SITE, "textTarget");
        return;
    }
    const host::UIDRef story = textTarget->GetTextModel();
    if (!story.GetDataBase() || !story.GetDataBase()->query<host::TextModel>(story.GetUID())) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    // Clamps the range so that it never starts below 0 or ends before its start: -1 to -1 becomes
    // a caret at 0, and 7 to 3 becomes a caret at 7.
    const int32_t from = std::max(start, 0);
    textTarget->SetTextFocus(story, from, std::max(end, from), true);
}

bool inKOVAUISuiteTextCSB::isGotoSelectionPossible()
{
    host::UIDRef item;
    int32_t start = 0;
    int32_t end = 0;
    // Asks for the text range even inside a table, so showsServerObject judges the text and not
    // the table around it.
    getTextSelection(false, item, start, end);
    return showsServerObject(item, start, end);
}

bool inKOVAUISuiteTextCSB::isVarloTable() const
{
    const auto* tableTarget = query<host::ui::TableTarget>();
    if (!tableTarget) {
        goxAssert::method(GOX_SITE, "tableTarget");
        return false;
    }
    const host::UIDRef table = tableTarget->GetModel();
    // Text outside a table has a target without a model; that is a plain false with no assertion,
    // unlike a missing target.
    if (!table.GetDataBase() || table.GetUID() == host::kInvalidUID)
        return false;
    return isServerTable(table);
}
