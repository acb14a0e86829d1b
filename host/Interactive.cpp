/*
 * Carries out the behaviours of buttons and the states of multi-state objects: their saved data,
 * the commands and facades that change them, and the rule for which children show. Facade methods
 * wrap their work in processWork, which runs it as one command; the other commands take their
 * input from data interfaces and their item list. A state has a lasting value, a position in the
 * list and an item that is a child of the object. Copying is finished in two steps by hooks, which
 * registerAll installs.
 */
#include "host/Interactive.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "host/ClassRegistry.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/FunctionCommand.h"
#include "host/Hierarchy.h"
#include "host/HostText.h"
#include "host/JsonFields.h"
#include "host/LayoutCommands.h"
#include "host/Session.h"

namespace host {

namespace {

// Reads through a double and cuts any fraction off; out keeps its old value on failure.
bool readInt32(const nlohmann::json& in, const char* key, int32_t& out, std::string& error)
{
    double value = 0;
    if (!JsonFields::readNumber(in, key, value, error))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

// Runs the work as one command of the class over the item list.
ErrorCode processWork(ClassID classID, const UIDList& items, std::function<void(Command&)> work)
{
    FunctionCommand command(std::move(work), classID);
    command.SetItemList(items);
    return CmdUtils::ProcessCommand(&command);
}

// For use inside a command's work: it opens the list for modification and reports a missing one
// through fail. That does not end the caller's work, so callers still have to test for null.
AppearanceList* appearanceOf(const UIDRef& mso)
{
    Database* db = mso.GetDataBase();
    AppearanceList* list = db ? db->modify<AppearanceList>(mso.GetUID()) : nullptr;
    if (!list)
        fail(u"appearance: the item is no multi-state object");
    return list;
}

// Gives each listed behaviour the URL held in the command's own BehaviorData; target, state and
// event stay as they are.
class ChangeBehaviorCmd : public Command {
public:
    ChangeBehaviorCmd() : Command(kChangeBehaviorCmdBoss) {}

protected:
    void Do() override
    {
        const BehaviorData* data = query<BehaviorData>();
        Database* db = GetItemList().GetDataBase();
        if (!data || !db || GetItemList().empty())
            return fail(u"change behavior: behaviours and their data are needed");
        for (UID behavior : GetItemList().uids()) {
            BehaviorData* target = db->modify<BehaviorData>(behavior);
            if (!target)
                return fail(u"change behavior: the item is no behaviour with data");
            target->url = data->url;
        }
    }
};

// Makes one show-state behaviour per listed item, each with its own copy of the command's data.
// The items only set the number and the database: three items give three behaviours, attached to
// nothing until AdoptBehaviorCmd takes them.
class CreateShowStateBehaviorCmd : public Command {
public:
    CreateShowStateBehaviorCmd() : Command(kCreateShowStateBehaviorCmdBoss) {}

protected:
    void Do() override
    {
        const BehaviorData* data = query<BehaviorData>();
        Database* db = GetItemList().GetDataBase();
        if (!data || !db || GetItemList().empty())
            return fail(u"show state behavior: items and the behaviour's data are needed");
        // The target is looked up in the items' database, so the multi-state object must live
        // there too.
        if (db->GetClass(data->target) != kMultiStateObjectBoss)
            return fail(u"show state behavior: the target is no multi-state object");
        UIDList made(db);
        for (size_t i = 0; i < GetItemList().uids().size(); ++i) {
            const UID behavior = db->createObject(kShowStateBehaviorBoss);
            if (behavior == kInvalidUID)
                return fail(u"show state behavior: cannot make the behaviour");
            *db->modify<BehaviorData>(behavior) = *data;
            made.Append(behavior);
        }
        // The new behaviours replace the input items, so the caller, or the next command of a
        // CommandCollection, finds them in the item list.
        SetItemList(made);
    }
};

// Appends the listed behaviours to a button's list and sets the event that triggers them. The
// button comes from UIDData, the event from BehaviorEventData.
class AdoptBehaviorCmd : public Command {
public:
    AdoptBehaviorCmd() : Command(kAdoptBehaviorCmdBoss) {}

protected:
    void Do() override
    {
        const BehaviorEventData* event = query<BehaviorEventData>();
        const UIDData* button = query<UIDData>();
        Database* db = button ? button->GetRef().GetDataBase() : nullptr;
        BehaviorList* list = db ? db->modify<BehaviorList>(button->GetRef().GetUID()) : nullptr;
        // The button's list stores bare UIDs, which mean something only within one database, so
        // behaviours from another one are refused.
        if (!event || !list || GetItemList().empty() || GetItemList().GetDataBase() != db)
            return fail(u"adopt behavior: a button and behaviours are needed");
        for (UID behavior : GetItemList().uids()) {
            BehaviorData* data = db->modify<BehaviorData>(behavior);
            // A behaviour without data, such as GoToNextPageBehavior, is adopted all the same but
            // records no event.
            if (data)
                data->event = event->event;
            // Fetched again on each turn, so nothing depends on the earlier pointer outlasting the
            // modify call above.
            db->modify<BehaviorList>(button->GetRef().GetUID())->behaviors.push_back(behavior);
        }
    }
};

// Runs a list of commands in order as one command, handing the items of each to the next, and
// stops at the first failure.
class CommandCollection : public Command {
public:
    CommandCollection() : Command(kCommandCollectionBoss) {}

protected:
    void Do() override
    {
        CommandList* list = query<CommandList>();
        if (!list)
            return fail(u"command collection: no command list");
        UIDList previous;
        for (const std::shared_ptr<Command>& command : list->commands) {
            if (!command)
                return fail(u"command collection: an empty entry");
            // Only a command without items of its own inherits. A CreateShowStateBehaviorCmd that
            // made two behaviours thus feeds both to an AdoptBehaviorCmd left empty. The first
            // command has nothing to inherit, as previous has no database yet.
            if (command->GetItemList().empty() && previous.GetDataBase())
                command->SetItemList(previous);
            if (CmdUtils::ProcessCommand(command.get()) != kSuccess)
                return;  // the error stays set: the collection fails and is undone
            // Taken after the run, because a command may have replaced its item list with what it
            // made.
            previous = command->GetItemList();
        }
    }
};

} // namespace

UID BehaviorList::GetNthBehavior(int32_t i) const
{
    return i >= 0 && i < GetBehaviorCount() ? behaviors[static_cast<size_t>(i)] : kInvalidUID;
}

void BehaviorList::write(nlohmann::json& out) const
{
    out = {{"behaviors", behaviors}};
}

bool BehaviorList::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUIDs(in, "behaviors", behaviors, error);
}

void BehaviorData::write(nlohmann::json& out) const
{
    out = {{"url", HostText::toUTF8(url)}, {"target", target}, {"targetState", targetState}, {"event", event}};
}

bool BehaviorData::read(const nlohmann::json& in, std::string& error)
{
    // Reading stops at the first bad field; the fields before it have been set by then.
    return JsonFields::readString(in, "url", url, error) && JsonFields::readUID(in, "target", target, error) &&
           readInt32(in, "targetState", targetState, error) && readInt32(in, "event", event, error);
}

// Turns a position into a state value; positionOf goes the other way. With values 3, 1, 5 in the
// list, position 0 gives 3 and value 5 gives position 2. Out of range gives -1.
int32_t AppearanceList::GetNthState(int32_t position) const
{
    return position >= 0 && position < GetStateCount() ? states[static_cast<size_t>(position)].value : -1;
}

int32_t AppearanceList::positionOf(int32_t state) const
{
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].value == state)
            return static_cast<int32_t>(i);
    return -1;
}

// The pointer leads into the states vector, so it must not be kept across an insertion.
const AppearanceList::State* AppearanceList::find(int32_t state) const
{
    const int32_t position = positionOf(state);
    return position < 0 ? nullptr : &states[static_cast<size_t>(position)];
}

// Takes a value, not a position, and leaves the active state alone when no state has that value.
// It changes the list directly, so it belongs inside a command.
bool AppearanceList::activate(int32_t state)
{
    if (positionOf(state) < 0)
        return false;
    active = state;
    return true;
}

ErrorCode AppearanceList::SetActiveState(int32_t state) const
{
    if (positionOf(state) < 0)
        return kFailure;
    // Choosing the state already active succeeds without running a command.
    if (state == active)
        return kSuccess;
    const UIDRef mso = GetUIDRef();
    // The command captures the reference rather than this, and gets the list to change through
    // appearanceOf; the const object here is not written.
    return processWork(kSetActiveStateCmdBoss, UIDList(mso), [mso, state](Command&) {
        if (AppearanceList* list = appearanceOf(mso))
            list->activate(state);
    });
}

void AppearanceList::write(nlohmann::json& out) const
{
    nlohmann::json list = nlohmann::json::array();
    for (const State& s : states)
        list.push_back({{"value", s.value}, {"name", HostText::toUTF8(s.name)}, {"item", s.item}});
    // nextValue is saved as well, so states added after loading do not take a value already given
    // out.
    out = {{"states", list}, {"active", active}, {"nextValue", nextValue}};
}

bool AppearanceList::read(const nlohmann::json& in, std::string& error)
{
    const nlohmann::json* list = in.is_object() && in.contains("states") ? &in["states"] : nullptr;
    if (!list || !list->is_array()) {
        error = "\"states\" must be a list";
        return false;
    }
    // Cleared only once the list is known to be an array. A bad entry further on ends the read
    // with the states before it already in place.
    states.clear();
    for (const nlohmann::json& entry : *list) {
        State s;
        if (!readInt32(entry, "value", s.value, error) || !JsonFields::readString(entry, "name", s.name, error) ||
            !JsonFields::readUID(entry, "item", s.item, error))
            return false;
        states.push_back(s);
    }
    return readInt32(in, "active", active, error) && readInt32(in, "nextValue", nextValue, error);
}

// Takes the state's value, whereas SetStateName takes a position. An unknown state gives an empty
// name, the same as a state without one.
std::u16string AppearanceItemFacade::GetStateName(const UIDRef& mso, int32_t state) const
{
    const Database* db = mso.GetDataBase();
    const AppearanceList* list = db ? db->query<AppearanceList>(mso.GetUID()) : nullptr;
    const AppearanceList::State* s = list ? list->find(state) : nullptr;
    return s ? s->name : std::u16string();
}

// Adds a state showing copies of the items: makes an appearance item under the object, copies the
// items into it and lists a state that names it. The items may come from another database, as the
// copy takes source and target separately.
ErrorCode AppearanceItemFacade::AddState(const UIDRef& mso, const UIDList& items, int32_t position) const
{
    return processWork(kAddStateCmdBoss, items, [mso, position](Command& cmd) {
        AppearanceList* list = appearanceOf(mso);
        Database* db = mso.GetDataBase();
        Database* from = cmd.GetItemList().GetDataBase();
        if (!list)
            return;
        // A position equal to the count is allowed and appends.
        if (!from || position < 0 || position > list->GetStateCount())
            return fail(u"add state: items and a position in the list are needed");
        const UID item = db->createObject(kAppearanceItemBoss);
        if (item == kInvalidUID)
            return fail(u"add state: cannot make the state's item");
        // Both directions of the link are set by hand. The child goes last whatever the state's
        // position, so the order of children need not match the order of states.
        db->modify<Hierarchy>(item)->parent = mso.GetUID();
        db->modify<Hierarchy>(mso.GetUID())->children.push_back(item);
        PageItemOps::copyItems(*from, cmd.GetItemList().uids(), *db, item, PMPoint{0, 0});
        // Fetched again because objects were created and copied since the first fetch.
        list = db->modify<AppearanceList>(mso.GetUID());
        // The value comes from a running counter, not from the position: with nextValue 4 this
        // state gets 4 and the next one 5.
        AppearanceList::State state{list->nextValue++, u"", item};
        // Inserting at 1 into A, B gives A, new, B. The active state is held by value, so it does
        // not shift.
        list->states.insert(list->states.begin() + position, state);
        // A negative active value means none is chosen; the first state added then becomes active.
        if (list->active < 0)
            list->active = state.value;
    });
}

ErrorCode AppearanceItemFacade::SetStateName(const UIDRef& mso, int32_t position, const std::u16string& name) const
{
    return processWork(kSetStateNameCmdBoss, UIDList(mso), [mso, position, name](Command&) {
        AppearanceList* list = appearanceOf(mso);
        // Both tests skip a null list, whose failure appearanceOf has already reported.
        if (list && (position < 0 || position >= list->GetStateCount()))
            return fail(u"state name: no state at the position");
        if (list)
            list->states[static_cast<size_t>(position)].name = name;
    });
}

ErrorCode AppearanceItemFacade::SetActiveStateAt(const UIDRef& mso, int32_t position) const
{
    return processWork(kSetActiveStateCmdBoss, UIDList(mso), [mso, position](Command&) {
        AppearanceList* list = appearanceOf(mso);
        // A position out of range becomes -1 in GetNthState, which activate refuses as unknown, so
        // one check covers both.
        if (list && !list->activate(list->GetNthState(position)))
            fail(u"active state: no state at the position");
    });
}

// Wraps the items in a new object of the class, which takes the first item's parent and its place
// in the stacking order.
ErrorCode AppearanceItemFacade::CreateAppearanceItem(ClassID classID, const UIDList& items, UIDList* made) const
{
    UIDList result(items.GetDataBase());
    // result is captured by reference and filled while processWork runs.
    const ErrorCode code = processWork(kCreateAppearanceItemCmdBoss, items, [classID, &result](Command& cmd) {
        Database* db = cmd.GetItemList().GetDataBase();
        if (!db || cmd.GetItemList().empty())
            return fail(u"appearance item: items are needed");
        const Hierarchy* first = db->query<Hierarchy>(cmd.GetItemList().uids().front());
        const UID parent = first ? first->parent : kInvalidUID;
        const Hierarchy* parentHier = db->query<Hierarchy>(parent);
        if (!parentHier)
            return fail(u"appearance item: the items belong to nothing");
        const UID item = db->createObject(classID);
        // The class must give its objects a hierarchy, or the items could not be moved into it.
        // The object just made goes away when the failed command is undone.
        if (item == kInvalidUID || !db->query<Hierarchy>(item))
            return fail(u"appearance item: cannot make an item of the class");
        // The new item takes the first item's place; the items move into it, in their order.
        std::vector<UID> children = parentHier->children;
        // Works on a copy of the parent's children. With A, B, C, D and the items B and D, N
        // replaces B here, the loop below removes D, and A, N, C remains, with B and D inside N.
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] == cmd.GetItemList().uids().front())
                children[i] = item;
        for (UID member : cmd.GetItemList().uids()) {
            const Hierarchy* h = db->query<Hierarchy>(member);
            if (!h)
                return fail(u"appearance item: an item is no page item");
            // An item under another parent is taken out of that parent's list at once. One under
            // the shared parent is removed from the copy, except the first, whose entry already
            // holds the new item.
            if (h->parent != parent && h->parent != kInvalidUID) {
                std::vector<UID>& others = db->modify<Hierarchy>(h->parent)->children;
                std::erase(others, member);
            } else if (member != cmd.GetItemList().uids().front()) {
                std::erase(children, member);
            }
            db->modify<Hierarchy>(member)->parent = item;
            db->modify<Hierarchy>(item)->children.push_back(member);
        }
        // The finished copy is written back only after the moves.
        db->modify<Hierarchy>(parent)->children = children;
        db->modify<Hierarchy>(item)->parent = parent;
        result.Append(item);
    });
    // A failed command was undone: it made nothing.
    if (made)
        *made = code == kSuccess ? result : UIDList(items.GetDataBase());
    return code;
}

// Without a reference each item moves to the end of its parent's children, which is the front.
// With one it moves to just above the reference: A, B, R, C with item A becomes B, R, A, C.
ErrorCode ArrangeUtils::BringToFront(const UIDList& items, UID reference) const
{
    const ErrorCode code = processWork(kBringToFrontCmdBoss, items, [reference](Command& cmd) {
        Database* db = cmd.GetItemList().GetDataBase();
        if (!db)
            return fail(u"bring to front: no items");
        for (UID item : cmd.GetItemList().uids()) {
            const Hierarchy* h = db->query<Hierarchy>(item);
            const Hierarchy* parent = h ? db->query<Hierarchy>(h->parent) : nullptr;
            if (!parent)
                return fail(u"bring to front: an item belongs to nothing");
            std::vector<UID> children = parent->children;
            // Taken out before the reference is searched for, so an item given as its own
            // reference fails as no sibling.
            std::erase(children, item);
            auto at = children.end();
            if (reference != kInvalidUID) {
                at = std::find(children.begin(), children.end(), reference);
                if (at == children.end())
                    return fail(u"bring to front: the reference item is no sibling");
                ++at;
            }
            children.insert(at, item);
            db->modify<Hierarchy>(h->parent)->children = children;
        }
    });
    // The stacking order changed: told like the other page item changes.
    if (code == kSuccess)
        notifyPageItemChange(items, PageItemChangeData::kRestacked);
    return code;
}

// Answers the children that show: all of them for an ordinary object or a multi-state object
// without states, otherwise only the active state's item.
std::vector<UID> Interactive::shownChildren(const Database& db, UID object, const std::vector<UID>& children)
{
    if (db.GetClass(object) != kMultiStateObjectBoss)
        return children;
    const AppearanceList* list = db.query<AppearanceList>(object);
    if (!list || list->states.empty())
        return children;
    const AppearanceList::State* state = list->find(list->active);
    // The item must also be among the children passed in. If it is not, or no state is active,
    // nothing shows.
    if (state && std::find(children.begin(), children.end(), state->item) != children.end())
        return {state->item};
    return {};
}

// Without states the first child stands for the object, although shownChildren would then give all
// children.
UID Interactive::shownStateItem(const Database& db, UID mso, const std::vector<UID>& children)
{
    const AppearanceList* list = db.query<AppearanceList>(mso);
    if (!list || list->states.empty())
        return children.empty() ? kInvalidUID : children.front();
    const std::vector<UID> shown = shownChildren(db, mso, children);
    return shown.empty() ? kInvalidUID : shown.front();
}

namespace {

// Multi-state objects copied in the running copy, whose states still name the source's items.
struct CopiedStates {
    Database* source;
    UID from;
    Database* target;
    UID to;
};
// Shared by the two hooks: itemCopied adds entries and copiesDone uses and removes them.
std::vector<CopiedStates>& copiedStates()
{
    static std::vector<CopiedStates> pending;
    return pending;
}

// A copied item gets behaviours of its own (copies of the source's, in their order); a copied
// multi-state object is noted so that its states can name the copies of their items once those
// exist.
void itemCopied(Database& source, UID from, Database& target, UID to)
{
    if (const BehaviorList* list = source.query<BehaviorList>(from); list && target.query<BehaviorList>(to)) {
        std::vector<UID> copies;
        for (UID behavior : list->behaviors) {
            // The class comes from the source, so each copy stays the same kind of behaviour. One
            // that cannot be made is left out and the rest keep their order.
            const UID copy = target.createObject(source.GetClass(behavior));
            if (copy == kInvalidUID)
                continue;
            if (const BehaviorData* data = source.query<BehaviorData>(behavior); data && target.query<BehaviorData>(copy))
                *target.modify<BehaviorData>(copy) = *data;
            copies.push_back(copy);
        }
        // Replaces the whole list, so the copy does not share behaviours with its source.
        target.modify<BehaviorList>(to)->behaviors = copies;
    }
    if (source.GetClass(from) == kMultiStateObjectBoss && source.query<AppearanceList>(from))
        copiedStates().push_back({&source, from, &target, to});
}

// The copied states name the copies of their items: the child at the same index.
void copiesDone(Database& source, Database& target)
{
    std::vector<CopiedStates>& pending = copiedStates();
    for (const CopiedStates& copied : pending) {
        // Entries of another pair of databases stay pending for their own call.
        if (copied.source != &source || copied.target != &target)
            continue;
        const Hierarchy* was = source.query<Hierarchy>(copied.from);
        const Hierarchy* now = target.query<Hierarchy>(copied.to);
        AppearanceList* list = target.query<AppearanceList>(copied.to) ? target.modify<AppearanceList>(copied.to) : nullptr;
        if (!was || !now || !list)
            continue;
        for (AppearanceList::State& state : list->states) {
            // Relies on the copy keeping the order of children: with S1, S2 copied as T1, T2, a
            // state naming S2 gets index 1 and then names T2. An item that is no child of the
            // source gets the child count as index, which lies past the end of an equally long
            // copy and gives the invalid UID.
            const auto at = std::find(was->children.begin(), was->children.end(), state.item);
            const size_t index = static_cast<size_t>(at - was->children.begin());
            state.item = index < now->children.size() ? now->children[index] : kInvalidUID;
        }
    }
    // Also drops entries skipped above, so their raw database pointers are not kept beyond this
    // copy.
    std::erase_if(pending, [&](const CopiedStates& c) { return c.source == &source && c.target == &target; });
}

} // namespace

void Interactive::registerAll(ClassRegistry& r)
{
    // A static initialiser runs once per process, however many registries are filled. Hooks added
    // twice would give each copied item its behaviours twice over.
    static const bool hooked = [] {
        PageItemOps::addCopyHook(itemCopied);
        PageItemOps::addCopyDoneHook(copiesDone);
        return true;
    }();
    (void)hooked;
    r.registerInterface<BehaviorList>("BehaviorList", true);
    r.registerInterface<BehaviorData>("BehaviorData", true);
    r.registerInterface<BehaviorEventData>("BehaviorEventData", false);
    r.registerInterface<CommandList>("CommandList", false);
    r.registerInterface<AppearanceList>("AppearanceList", true);
    r.addInterfaces(kButtonItemBoss, {IID_IBEHAVIORLIST});
    r.addInterfaces(kMultiStateObjectBoss, {IID_IAPPEARANCELIST});
    // The hierarchy is needed here: AddState links the new item to its object through it without
    // testing for null.
    r.registerClass(kAppearanceItemBoss, "AppearanceItem",
                    {IID_IHIERARCHY, IID_IGEOMETRY, IID_ILOCKPOSITION, IID_IBEHAVIORLIST});
    r.registerClass(kGoToURLBehaviorBoss, "GoToURLBehavior", {IID_IBEHAVIORDATA});
    r.registerClass(kShowStateBehaviorBoss, "ShowStateBehavior", {IID_IBEHAVIORDATA});
    // Registered without BehaviorData, so it has no URL, target or event to store.
    r.registerClass(kGoToNextPageBehaviorBoss, "GoToNextPageBehavior", {});
    // Wraps each factory so that its pointer to the concrete class is returned as a pointer to
    // Command.
    auto make = [](auto factory) { return std::function<std::unique_ptr<Command>()>(factory); };
    // The interfaces listed with each command are the ones its Do queries; without them it would
    // fail at its first check.
    r.registerCommand(kChangeBehaviorCmdBoss, "ChangeBehaviorCmd",
                      make([] { return std::make_unique<ChangeBehaviorCmd>(); }), {IID_IBEHAVIORDATA});
    r.registerCommand(kCreateShowStateBehaviorCmdBoss, "CreateShowStateBehaviorCmd",
                      make([] { return std::make_unique<CreateShowStateBehaviorCmd>(); }), {IID_IBEHAVIORDATA});
    r.registerCommand(kAdoptBehaviorCmdBoss, "AdoptBehaviorCmd", make([] { return std::make_unique<AdoptBehaviorCmd>(); }),
                      {IID_IBEHAVIOREVENTDATA, IID_IUIDDATA});
    r.registerCommand(kCommandCollectionBoss, "CommandCollection",
                      make([] { return std::make_unique<CommandCollection>(); }), {IID_ICOMMANDLIST});
}

} // namespace host
