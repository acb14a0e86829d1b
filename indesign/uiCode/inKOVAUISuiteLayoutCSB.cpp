/*
 * Works out which page items an object selection stands for, decides which frame data they can
 * take, and writes that data together with a fill tint. Everything starts at templateGroups, which
 * turns the selected items into groups of objects; getTemplateTarget flattens these for the
 * checks, the reads and the plain apply. Editing and the frame ID check use the groups themselves,
 * because they must know which objects belong to one selected item. Nothing is kept between calls,
 * so each one walks the selection and its stories again.
 */
#include "inKOVAUISuiteLayoutCSB.h"

#include <algorithm>

#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/CmdUtils.h"
#include "host/Graphics.h"
#include "host/Hierarchy.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/TextFrames.h"
#include "inKOVAPageItemDataPersist.h"

namespace {

using host::Database;
using host::UID;
using host::UIDRef;

// A text frame: one the host calls so whose first child is a multi-column frame, or whose later
// multi-column child shows at least two characters.
bool isTextFrame(const UIDRef& item, const host::PageItemTypeUtils& types)
{
    if (!types.IsTextFrame(item))
        return false;
    Database* db = item.GetDataBase();
    const auto* itemHier = db->query<host::Hierarchy>(item.GetUID());
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return false;
    }
    for (int32_t i = 0; i < itemHier->GetChildCount(); ++i) {
        const auto* multiHier = itemHier->QueryChild(i);
        if (!multiHier) {
            goxAssert::method(GOX_SITE, "multiHier");
            return false;
        }
        const auto* frame = db->query<host::MultiColumnTextFrame>(multiHier->GetUID());
        // A first child is accepted whatever its text, so an empty frame still counts. Further
        // down the length decides: a multi-column child at index 1 showing one character is passed
        // over, one showing two makes the item a text frame.
        if (frame && (i == 0 || frame->TextSpan() >= 2))
            return true;
        // This is only logged and the loop goes on, as a later child may still qualify.
        if (!frame && i == 0)
            goxLogMessage::warning(GOX_SITE, "IsTextFrame, but doesn't have the correct child type");
    }
    return false;
}

// The page items holding the frames of the text frame's story, appended to the list unless it
// holds them already; false (after an assertion) when the walk fails.
bool appendStoryFrames(const UIDRef& item, host::UIDList& out)
{
    Database* db = item.GetDataBase();
    const auto* itemHier = db->query<host::Hierarchy>(item.GetUID());
    if (!itemHier) {
        goxAssert::method(GOX_SITE, "itemHier");
        return false;
    }
    const host::MultiColumnTextFrame* textFrame = nullptr;
    // The first multi-column child at any index will do, since any frame of the story leads to the
    // same text model. The caller has made sure through isTextFrame that there is one.
    for (int32_t i = 0; i < itemHier->GetChildCount() && !textFrame; ++i) {
        const auto* multiHier = itemHier->QueryChild(i);
        if (!multiHier) {
            goxAssert::method(GOX_SITE, "multiHier");
            return false;
        }
        textFrame = db->query<host::MultiColumnTextFrame>(multiHier->GetUID());
    }
    if (!textFrame) {
        goxAssert::method(GOX_SITE, "textFrame");
        return false;
    }
    // From here the walk leaves the selected item: the text model's frame list names the columns
    // of the whole story, and each column leads back up to the page item that holds it.
    const UID model = textFrame->GetTextModelUID();
    if (model == host::kInvalidUID || !db->IsValidUID(model)) {
        goxAssert::method(GOX_SITE, "model");
        return false;
    }
    const auto* frameList = db->query<host::FrameList>(model);
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return false;
    }
    for (int32_t i = 0; i < frameList->GetFrameCount(); ++i) {
        const UID column = frameList->GetNthFrameUID(i);
        // On a failure here the list may already hold the frames of earlier columns, so a caller
        // must discard it when the result is false.
        if (column == host::kInvalidUID || !db->query<host::TextParcel>(column)) {
            goxAssert::method(GOX_SITE, "textFrame2");
            return false;
        }
        const auto* textHier = db->query<host::Hierarchy>(column);
        if (!textHier) {
            goxAssert::method(GOX_SITE, "textHier");
            return false;
        }
        // The column's parent is the multi-column frame, and that one's parent is the page item.
        const auto* multiColumn = textHier->QueryParent();
        const UID pageItem = multiColumn ? multiColumn->GetParentUID() : host::kInvalidUID;
        // Columns of one frame share a page item. A story with two columns in frame A and one in
        // frame B yields A, A, B and is stored as A, B.
        if (std::find(out.uids().begin(), out.uids().end(), pageItem) == out.uids().end())
            out.Append(pageItem);
    }
    return true;
}

bool parentIsMultiStateObject(const UIDRef& item, const host::PageItemTypeUtils& types)
{
    // Only the direct parent counts, so an object nested deeper inside a state is not taken for a
    // state itself.
    const auto* hier = item.GetDataBase()->query<host::Hierarchy>(item.GetUID());
    return hier && types.IsMultiStateObject(UIDRef(item.GetDataBase(), hier->GetParentUID()));
}

// Whether the item may be edited: by its own lock data, else by that of all its descendants that
// carry one (an item without any never edits).
bool getCanEdit(const UIDRef& item)
{
    Database* db = item.GetDataBase();
    if (const auto* lock = db->query<host::ItemLockData>(item.GetUID()))
        return !lock->GetInsertLock(true);
    const auto* hier = db->query<host::Hierarchy>(item.GetUID());
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return false;
    }
    // The list takes only descendants that carry lock data, so each recursive call is settled by
    // the item's own lock and goes no deeper. One locked descendant is enough to refuse the whole
    // item.
    host::UIDList lockable(db);
    hier->GetDescendents(&lockable, host::IID_IITEMLOCKDATA);
    if (lockable.empty())
        return false;
    for (size_t i = 0; i < lockable.size(); ++i)
        if (!getCanEdit(lockable.GetRef(i)))
            return false;
    return true;
}

const host::PageItemTypeUtils* pageItemTypeUtils()
{
    const auto* types = host::QueryUtils<host::PageItemTypeUtils>();
    if (!types)
        goxAssert::method(GOX_SITE, "pageItemTypeUtils");
    return types;
}

// Whether every object of a non-empty target passes the test.
template <class Test>
bool everyObject(const host::UIDList& target, Test test)
{
    // Unlike everyItem in the base suite, this refuses an empty target, so no frame data is
    // offered and no editing allowed without a selection.
    if (target.empty())
        return false;
    for (size_t i = 0; i < target.size(); ++i)
        if (!test(target.GetRef(i)))
            return false;
    return true;
}

} // namespace

std::vector<host::UIDList> inKOVAUISuiteLayoutCSB::templateGroups() const
{
    const auto* layoutTarget = query<host::ui::LayoutTarget>();
    const host::UIDList selected = layoutTarget ? layoutTarget->GetUIDList(host::ui::LayoutTarget::kStripStandoffs,
                                                                           host::ui::LayoutTarget::kDontStripIfParentLocked)
                                                : host::UIDList();
    const host::PageItemTypeUtils* types = pageItemTypeUtils();
    if (!types || selected.empty())
        return {};
    std::vector<host::UIDList> groups;
    // This list spans the whole selection, while group holds the objects of one item. With frames
    // A and B of one story both selected, A brings in both; B then finds both seen and adds no
    // group, so no object is written twice.
    host::UIDList seen(selected.GetDataBase());
    for (size_t i = 0; i < selected.size(); ++i) {
        const UIDRef item = selected.GetRef(i);
        host::UIDList group(selected.GetDataBase());
        if (!isTextFrame(item, *types))
            group.Append(item.GetUID());
        else if (!appendStoryFrames(item, group))
            return {};  // a failure half way gives no target rather than part of one
        host::UIDList fresh(selected.GetDataBase());
        for (UID uid : group.uids())
            if (std::find(seen.uids().begin(), seen.uids().end(), uid) == seen.uids().end()) {
                fresh.Append(uid);
                seen.Append(uid);
            }
        // Empty groups are never stored, and editinKOVAPageItemData relies on that when it reads
        // group[0].
        if (!fresh.empty())
            groups.push_back(fresh);
    }
    return groups;
}

host::UIDList inKOVAUISuiteLayoutCSB::getTemplateTarget() const
{
    const std::vector<host::UIDList> groups = templateGroups();
    if (groups.empty())
        return host::UIDList();
    // All groups come from one selection and share its database, so the first one's serves for the
    // whole list.
    host::UIDList result(groups.front().GetDataBase());
    for (const host::UIDList& group : groups)
        for (UID uid : group.uids())
            result.Append(uid);
    return result;
}

bool inKOVAUISuiteLayoutCSB::canApplyinKOVATemplateTextFrameData()
{
    const host::PageItemTypeUtils* types = pageItemTypeUtils();
    return types && everyObject(getTemplateTarget(), [&](const UIDRef& item) { return isTextFrame(item, *types); });
}

bool inKOVAUISuiteLayoutCSB::canApplyinKOVATemplateAssetFrameData()
{
    const host::PageItemTypeUtils* types = pageItemTypeUtils();
    return types && everyObject(getTemplateTarget(), [&](const UIDRef& item) {
        // Having graphic frame data is not enough: a text frame, button or multi-state object is
        // refused even when it has some.
        return item.GetDataBase()->query<host::GraphicFrameData>(item.GetUID()) && !isTextFrame(item, *types) &&
               !types->IsButton(item) && !types->IsMultiStateObject(item);
    });
}

bool inKOVAUISuiteLayoutCSB::canApplyinKOVATemplateGroupFrameData()
{
    const host::PageItemTypeUtils* types = pageItemTypeUtils();
    // Buttons and multi-state objects are groups to the host, yet active items here; the states
    // of a multi-state object are active items too.
    return types && everyObject(getTemplateTarget(), [&](const UIDRef& item) {
        return types->IsGroup(item) && !types->IsInteractiveItem(item) && !parentIsMultiStateObject(item, *types);
    });
}

bool inKOVAUISuiteLayoutCSB::canApplyinKOVATemplateActiveItemData()
{
    const host::PageItemTypeUtils* types = pageItemTypeUtils();
    return types && everyObject(getTemplateTarget(), [&](const UIDRef& item) {
        // For a single group this is the exact opposite of canApplyinKOVATemplateGroupFrameData. A
        // selection that mixes a plain group with a button fails both checks, as every object has
        // to pass.
        return types->IsInteractiveItem(item) || (types->IsGroup(item) && parentIsMultiStateObject(item, *types));
    });
}

bool inKOVAUISuiteLayoutCSB::isGotoSelectionPossible()
{
    return canApplyinKOVATemplateAssetFrameData();
}

void inKOVAUISuiteLayoutCSB::getSelectionProperties(bool, host::UIDRef& item, int32_t&, int32_t&)
{
    const host::UIDList target = getTemplateTarget();
    // Only the item is set. An object selection has no text range, so start and end stay as the
    // caller left them.
    if (!target.empty())
        item = target.GetRef(0);
}

void inKOVAUISuiteLayoutCSB::getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder)
{
    copyFirstTargetData(holder);
}

host::ErrorCode inKOVAUISuiteLayoutCSB::applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder)
{
    return applyTo(holder, getTemplateTarget());
}

host::ErrorCode inKOVAUISuiteLayoutCSB::editinKOVAPageItemData(const PageItemDataEdit& edit)
{
    // With no groups, edit is not called: the set command gets a default holder and an empty list,
    // and its result is the answer.
    const std::vector<host::UIDList> groups = templateGroups();
    if (groups.empty())
        return setPageItemData(goxKOVAPageItemDataHolder(), host::UIDList());
    // One sequence for every item: the first failure ends it, which undoes the items done.
    host::CmdUtils::SequenceContext sequence;
    host::ErrorCode result = host::kSuccess;
    for (const host::UIDList& group : groups) {
        // Each group starts from the data of its first object, and the edited holder goes to all
        // its objects, so story frames A and B both end with A's edited data. Without such data
        // the edit starts from a default holder.
        goxKOVAPageItemDataHolder holder;
        if (const IinKOVAPageItemData* data = group.GetDataBase()->query<IinKOVAPageItemData>(group[0]))
            holder = data->getData();
        else
            goxAssert::method(GOX_SITE, "data");
        edit(holder);
        result = applyTo(holder, group);
        // The sequence looks at the global error code when it closes at the end of the scope, so
        // the result must be stored there before the loop is left.
        host::ErrorUtils::PMSetGlobalErrorCode(result);
        if (result != host::kSuccess)
            break;
    }
    return result;
}

bool inKOVAUISuiteLayoutCSB::canSetFrameIDTo(const std::wstring& frameID)
{
    // This counts groups, not objects: three linked frames of one story form one group and may
    // take the ID together, while two separate frames may not. An empty ID is not limited and goes
    // straight to the base check.
    if (!frameID.empty() && templateGroups().size() > 1)
        return false;
    return inKOVAUISuiteCSB::canSetFrameIDTo(frameID);
}

host::ErrorCode inKOVAUISuiteLayoutCSB::applyTo(const goxKOVAPageItemDataHolder& holder, const host::UIDList& target)
{
    const host::ErrorCode result = setPageItemData(holder, target);
    // The tint comes second, so a failed data write leaves the fill as it was.
    if (result != host::kSuccess)
        return result;
    // The fill tint shows the status: full for 1 and 3, half for 2 and 4.
    double tint = 0;
    switch (holder.statusRecord) {
    case 1:
    case 3:
        tint = 100;
        break;
    case 2:
    case 4:
        tint = 50;
        break;
    default:
        // Any other status leaves the fill alone instead of setting a tint of 0.
        return host::kSuccess;
    }
    const auto* attributes = host::QueryUtils<host::GraphicAttrUtils>();
    // Missing utilities and a failed creation both give a null command, so one test covers them.
    // The data is already written by then, and only an enclosing sequence, such as the one in
    // editinKOVAPageItemData, takes it back.
    std::unique_ptr<host::Command> cmd = attributes ? attributes->CreateFillTintCommand(tint, &target, true, true) : nullptr;
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return host::kFailure;
    }
    return host::CmdUtils::ProcessCommand(cmd.get());
}

bool inKOVAUISuiteLayoutCSB::canEdit()
{
    // Every frame of a selected story has to be editable, not just the one selected.
    return everyObject(getTemplateTarget(), getCanEdit);
}
