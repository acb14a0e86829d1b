/*
 * Carries out text wrap, stacking and text frame edits, and answers questions about a story's
 * threads, frames, inline objects and insets. The utilities that edit build a command, fill its
 * data and item list, and process it; the change itself happens in the command's Do. Both wrap
 * commands pass their items through wrapHolders, which finds the objects that carry the settings
 * and checks them before the first change. registerTextUtilities ties the commands to their class
 * IDs and the components to the classes that carry them.
 */
#include "host/TextUtilities.h"

#include <algorithm>
#include <set>
#include <vector>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TextStrands.h"

namespace host {

namespace {

// The item that carries the text wrap settings for a list entry: a text frame's spline, else the
// item itself; kInvalidUID when it has none.
UID wrapHolder(const Database& db, UID item)
{
    // The settings are registered on splines and images, so a multi-column frame has to be
    // exchanged for its spline before the query.
    if (db.query<MultiColumnTextFrame>(item))
        item = TextFrames::splineOf(db, item);
    return db.query<TextWrapSettings>(item) ? item : kInvalidUID;
}

// The wrap holders of the command's items; empty (and the command failed) when one has none or
// lies on a locked layer.
std::vector<UID> wrapHolders(const Command& command, const std::u16string& what)
{
    // All or nothing: one bad item empties the result, so the callers' loops run zero times and
    // the failed command changes nothing. Holders keep the order of the items, which the copy
    // command relies on to find its source.
    const Database* db = command.GetItemList().GetDataBase();
    std::vector<UID> out;
    for (UID item : command.GetItemList().uids()) {
        // Without a database each holder is kInvalidUID, so the loop returns before db is
        // dereferenced below.
        const UID holder = db ? wrapHolder(*db, item) : kInvalidUID;
        std::u16string why;
        if (holder == kInvalidUID) {
            fail(what + u": an item has no text wrap");
            return {};
        }
        if (!PageItemOps::mayChange(*db, holder, false, why)) {
            fail(what + u": " + why);
            return {};
        }
        out.push_back(holder);
    }
    // An empty item list is a failure too, not a silent success.
    if (out.empty())
        fail(what + u": no items");
    return out;
}

class SetIgnoreTextWrapCmd : public Command {
public:
    SetIgnoreTextWrapCmd() : Command(kSetIgnoreTextWrapCmdBoss) {}

protected:
    void Do() override
    {
        // A command without BoolData ignores the wrap, as if the flag were true.
        const BoolData* ignore = query<BoolData>();
        Database* db = GetItemList().GetDataBase();
        for (UID holder : wrapHolders(*this, u"ignore text wrap"))
            db->modify<TextWrapSettings>(holder)->ignoreWrap = ignore ? ignore->Get() : true;
    }
};

// Gives every item after the first the first item's text wrap settings.
class CopyTextWrapCmd : public Command {
public:
    CopyTextWrapCmd() : Command(kCopyTextWrapCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const std::vector<UID> holders = wrapHolders(*this, u"copy text wrap");
        // An empty result has already failed in wrapHolders, and the loop below skips it; only a
        // lone source needs its own message.
        if (holders.size() == 1)
            return fail(u"copy text wrap: no item to copy to");
        // The whole component is assigned, so ignoreWrap is copied along with the mode.
        for (size_t i = 1; i < holders.size(); ++i)
            *db->modify<TextWrapSettings>(holders[i]) = *db->query<TextWrapSettings>(holders[0]);
    }
};

// Moves each item one place back among its parent's children (towards index 0). Items of the list
// that lie next to each other keep their order; an item at the back, or right above another of
// the list that cannot move, stays. Fails when no item moves.
class SendBackwardCmd : public Command {
public:
    SendBackwardCmd() : Command(kSendBackwardCmdBoss) {}

protected:
    void Do() override
    {
        Database* db = GetItemList().GetDataBase();
        const std::vector<UID> listed = GetItemList().uids();
        // As a set, an item listed twice still moves only one place.
        const std::set<UID> items(listed.begin(), listed.end());
        std::set<UID> parents;
        for (UID item : items) {
            const Hierarchy* h = db ? db->query<Hierarchy>(item) : nullptr;
            std::u16string why;
            if (!h || h->parent == kInvalidUID || !db->query<Hierarchy>(h->parent))
                return fail(u"send backward: the command names no item in a parent");
            if (!PageItemOps::mayChange(*db, item, false, why))
                return fail(u"send backward: " + why);
            // Collecting the parents lets each child list be handled once. All items are checked
            // before the first list changes, so a refusal here leaves every order as it was.
            parents.insert(h->parent);
        }
        bool moved = false;
        for (UID parent : parents) {
            // Reordering happens on a copy, and modify is called only for a parent whose order
            // really changed.
            std::vector<UID> children = db->query<Hierarchy>(parent)->children;
            // From the back: an item moves behind its lower neighbour unless that one is of the
            // list and stayed (then the whole run below stays in place).
            std::set<size_t> stayed;
            // For children A B C D with B and C listed, B swaps with A, giving B A C D, then C
            // swaps with A, giving B C A D: the pair passes A and keeps its order. With A and B
            // listed, A stays at index 0 and B stays because index 0 is in stayed. A swap never
            // touches a stayed index, so the recorded indices remain right.
            for (size_t i = 0; i < children.size(); ++i) {
                if (!items.count(children[i]))
                    continue;
                if (i == 0 || stayed.count(i - 1)) {
                    stayed.insert(i);
                    continue;
                }
                std::swap(children[i - 1], children[i]);
                moved = true;
            }
            if (children != db->query<Hierarchy>(parent)->children)
                db->modify<Hierarchy>(parent)->children = std::move(children);
        }
        // One moved item under one parent is enough for success, even if others stayed.
        if (!moved)
            fail(u"send backward: the items are at the back already");
    }
};

} // namespace

UID TextStoryThreadDict::GetTextModelUID() const
{
    const Database* db = GetDataBase();
    if (!db)
        return kInvalidUID;
    // The dictionary sits on table models and on stories. A table names its story; otherwise the
    // object must itself be the story.
    if (const TableModel* table = db->query<TableModel>(GetUID()))
        return table->story;
    return db->query<TextModel>(GetUID()) ? GetUID() : kInvalidUID;
}

UID TextStoryThreadDictHier::NextUID(UID current) const
{
    const Database* db = GetDataBase();
    const StoryTables* tables = db ? db->query<StoryTables>(GetUID()) : nullptr;
    if (!tables)
        return kInvalidUID;
    // The story is the head of the chain but not an entry of its own table list, so it needs this
    // case. With tables T1 and T2 the calls give T1, T2, then kInvalidUID.
    if (current == GetUID())
        return tables->tables.empty() ? kInvalidUID : tables->tables.front().table;
    auto at = std::find_if(tables->tables.begin(), tables->tables.end(),
                           [current](const StoryTables::Entry& e) { return e.table == current; });
    // The increment runs only when the table was found, and the last branch then reads the entry
    // it moved to.
    return at == tables->tables.end() || ++at == tables->tables.end() ? kInvalidUID : at->table;
}

UIDRef TextUtils::QueryTextFrame(const UIDRef& item) const
{
    const Database* db = item.GetDataBase();
    const UID frame = db ? TextFrames::textFrameOf(*db, item.GetUID()) : kInvalidUID;
    return frame == kInvalidUID ? UIDRef() : UIDRef(item.GetDataBase(), frame);
}

std::unique_ptr<UIDList> TextObjectUtils::GetInlineObjects(const UIDRef& story, int32_t start, int32_t end) const
{
    const Database* db = story.GetDataBase();
    const TextModel* model = db ? db->query<TextModel>(story.GetUID()) : nullptr;
    // Null means there is no story; a story without inline objects in the range gives an empty
    // list.
    if (!model)
        return nullptr;
    auto list = std::make_unique<UIDList>(story.GetDataBase());
    // An end before the start counts as a length of 0. Owned items of other classes are skipped.
    for (const OwnedItemStrand::OwnedItem& item : OwnedItemStrand(*model).CollectOwnedItems(start, std::max(0, end - start)))
        if (item.itemClass == kInlineBoss)
            list->Append(item.item);
    return list;
}

bool TextInsetUtils::GetFrameInsets(const GraphicFrameData* data, PMRect* insets) const
{
    // The caller may pass null insets to learn only whether there is data.
    if (insets)
        *insets = data ? data->insets : PMRect{};
    return data != nullptr;
}

namespace {

ErrorCode processWrapCommand(ClassID command, const UIDList& items, bool ignore)
{
    auto cmd = CmdUtils::CreateCommand(command);
    if (!cmd)
        return kFailure;
    // The flag matters only to the ignore command; the copy command never reads it.
    if (BoolData* data = cmd->query<BoolData>())
        data->Set(ignore);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

} // namespace

ErrorCode TextWrapUtils::SetIgnoreTextWrap(const UIDList& items, bool ignore) const
{
    return processWrapCommand(kSetIgnoreTextWrapCmdBoss, items, ignore);
}

ErrorCode TextWrapUtils::CopyTextWrap(const UIDRef& from, const UIDRef& to) const
{
    // A UIDList has a single database, so a pair from two documents could not be told apart in it.
    if (from.GetDataBase() != to.GetDataBase()) {
        fail(u"copy text wrap: the items lie in two documents");
        return kFailure;
    }
    // The source goes first, since the command copies from its first item to the rest.
    return processWrapCommand(kCopyTextWrapCmdBoss, UIDList(from.GetDataBase(), {from.GetUID(), to.GetUID()}), false);
}

UIDRef SDKLayoutHelper::CreateTextFrame(const UIDRef& parent, const PMRect& bounds, int32_t columns, bool vertical,
                                        UIDRef* story, int32_t /*flag*/)
{
    // Cleared before anything can fail, so each early return leaves the caller a null story.
    if (story)
        *story = UIDRef();
    auto command = CmdUtils::CreateCommand(kNewTextFrameCmdBoss);
    if (!command)
        return {};
    TextFrameCmdData* data = command->query<TextFrameCmdData>();
    // Zero columns means one; other counts are passed on unchanged.
    data->Set(parent, bounds, columns == 0 ? 1 : columns);
    data->fVertical = vertical;
    if (CmdUtils::ProcessCommand(command.get()) != kSuccess || command->GetItemList().empty())
        return {};
    // After success the command's item list starts with the new frame's spline, and the story is
    // found from it.
    const UIDRef spline(parent.GetDataBase(), command->GetItemList()[0]);
    if (story)
        *story = UIDRef(parent.GetDataBase(), TextFrames::storyOf(*parent.GetDataBase(), spline.GetUID()));
    return spline;
}

void registerTextUtilities(ClassRegistry& r)
{
    r.registerInterface<StoryOptions>("StoryOptions", true);
    r.registerInterface<TextStoryThreadDict>("TextStoryThreadDict", false);
    r.registerInterface<TextStoryThreadDictHier>("TextStoryThreadDictHier", false);
    r.registerInterface<TextWrapSettings>("TextWrapSettings", true);
    // The thread dictionary goes on stories and table models, but the hierarchy on stories only,
    // as the chain is asked from the story.
    r.addInterfaces(kTextStoryBoss, {IID_ISTORYOPTIONS, IID_ITEXTSTORYTHREADDICT, IID_ITEXTSTORYTHREADDICTHIER});
    r.addInterfaces(kTableModelBoss, {IID_ITEXTSTORYTHREADDICT});
    r.addInterfaces(kSplineItemBoss, {IID_ITEXTWRAPSETTINGS});
    r.addInterfaces(kImageItemBoss, {IID_ITEXTWRAPSETTINGS});
    // The contour text wraps around, selectable on its own.
    r.registerClass(kStandOffPageItemBoss, "StandOff", {});
    // The BoolData listed here is what processWrapCommand fills and Do reads.
    r.registerCommand(kSetIgnoreTextWrapCmdBoss, "SetIgnoreTextWrapCmd",
                      [] { return std::make_unique<SetIgnoreTextWrapCmd>(); }, {IID_IBOOLDATA});
    r.registerCommand(kCopyTextWrapCmdBoss, "CopyTextWrapCmd", [] { return std::make_unique<CopyTextWrapCmd>(); });
    r.registerCommand(kSendBackwardCmdBoss, "SendBackwardCmd", [] { return std::make_unique<SendBackwardCmd>(); });
}

} // namespace host
