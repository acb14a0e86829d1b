/*
 * Connects menu entries to the components that carry out their actions. Components are added
 * first, then actions that name them, then menu items that put actions on a path. To show a menu,
 * the menu manager rebuilds its dynamic part, sorts the items and has the action manager collect
 * states and texts from the components. The result is kept as a snapshot in the open menu, and
 * choosing from it closes the menu and sends the action back through the action manager to its
 * component.
 */
#include "host/ui/Menus.h"

#include <algorithm>

#include "host/HostText.h"
#include "host/Session.h"
#include "host/ui/StructureView.h"
#include "host/ui/UIDriver.h"

namespace host::ui {

// ---- Actions ----

ActionManager& ActionManager::current()
{
    Session::current();  // made first, so that it goes last: components go before the modules
    static ActionManager manager;
    return manager;
}

ActionManager::ActionManager()
{
    // The manager is passed along because current() is still constructing its static here; calling
    // current() during this registration would re-enter that initialisation.
    registerStructureViewAction(*this);
}

bool ActionManager::AddComponent(ClassID componentID, std::unique_ptr<CActionComponent> component)
{
    if (!component || fComponents.count(componentID))
        return false;
    fComponents[componentID] = std::move(component);
    return true;
}

CActionComponent* ActionManager::QueryComponent(ClassID componentID) const
{
    auto found = fComponents.find(componentID);
    return found == fComponents.end() ? nullptr : found->second.get();
}

// The component must have been added before its actions, and a second registration of an action
// leaves the first unchanged.
bool ActionManager::RegisterAction(ActionID action, ClassID componentID, const std::u16string& name,
                                   int16_t defaultState)
{
    if (fActions.count(action) || !fComponents.count(componentID))
        return false;
    fActions[action] = {componentID, name, defaultState};
    return true;
}

std::u16string ActionManager::GetActionName(ActionID action) const
{
    auto found = fActions.find(action);
    return found == fActions.end() ? std::u16string() : found->second.name;
}

// An unregistered action is ignored silently. The enabled state is not checked here; choose does
// that before it calls.
void ActionManager::DoAction(ActiveContext* context, ActionID action, const PMPoint& where, Widget* widget)
{
    auto found = fActions.find(action);
    if (found == fActions.end())
        return;
    if (CActionComponent* component = QueryComponent(found->second.component)) {
        UIDriver::current().note("action " + widgetIDText(action) + " done");
        component->DoAction(context, action, where, widget);
    }
}

void ActionManager::UpdateActionStates(ActiveContext* context, ActionStateList* list, const PMPoint& where,
                                       Widget* widget)
{
    if (!list)
        return;
    // Each component is asked once, with a list of its own actions in the order given; what it
    // sets is copied back.
    std::map<ClassID, std::vector<int32_t>> byComponent;
    // Indexes are grouped by component so that answers find their way back. For actions A, B, C
    // where A and C share a component, that component gets the list A, C with indexes 0 and 2, and
    // its second answer goes to position 2. An unregistered action is disabled and nobody is asked
    // about it.
    for (int32_t i = 0; i < list->Length(); ++i) {
        auto found = fActions.find(list->GetNthAction(i));
        if (found == fActions.end()) {
            list->SetNthActionState(i, kDisabled_Unselected);
            continue;
        }
        list->SetNthActionState(i, found->second.defaultState);
        byComponent[found->second.component].push_back(i);
    }
    for (const auto& [componentID, indexes] : byComponent) {
        CActionComponent* component = QueryComponent(componentID);
        if (!component)
            continue;
        ActionStateList own;
        for (int32_t i : indexes)
            own.AddAction(list->GetNthAction(i), list->GetNthActionState(i));
        component->UpdateActionStates(context, &own, where, widget);
        for (size_t k = 0; k < indexes.size(); ++k) {
            const auto& entry = own.entries()[k];
            list->SetNthActionState(indexes[k], entry.state);
            if (entry.name)
                list->SetNthActionName(indexes[k], *entry.name);
        }
    }
}

MenuManager& ActionManager::GetMenuManager()
{
    static MenuManager menus;
    return menus;
}

void ActionManager::reset()
{
    // Menus go first, so no open menu or DynamicMenu pointer is still held here while the
    // components are destroyed.
    GetMenuManager().reset();
    fActions.clear();
    fComponents.clear();
    registerStructureViewAction(*this);  // the host's own actions stay
}

// ---- Menus ----

std::string MenuEntry::describe() const
{
    std::string out = HostText::toUTF8(text);
    if (!enabled)
        out += " (disabled)";
    if (checked)
        out += " (checked)";
    return out;
}

// Adding an action already on the path does nothing and keeps its first position, so a dynamic
// menu can add the same items at each rebuild. The last two parameters have no effect.
void MenuManager::AddMenuItem(ActionID action, const std::u16string& menuPath, double position, bool, int32_t)
{
    auto& items = fMenus[menuPath];
    for (const Item& item : items)
        if (item.action == action)
            return;
    items.push_back({action, position, fOrder++});
}

void MenuManager::RemoveMenuItem(const std::u16string& menuPath, ActionID action)
{
    auto found = fMenus.find(menuPath);
    if (found != fMenus.end())
        std::erase_if(found->second, [action](const Item& item) { return item.action == action; });
}

bool MenuManager::hasMenuItem(const std::u16string& menuPath, ActionID action) const
{
    auto found = fMenus.find(menuPath);
    return found != fMenus.end() &&
           std::any_of(found->second.begin(), found->second.end(), [action](const Item& item) { return item.action == action; });
}

void MenuManager::AddDynamicMenu(const std::u16string& menuPath, ActionID dynamicAction, DynamicMenu* menu)
{
    // The pointer is not owned: it must stay valid until another menu replaces it on this path or
    // reset clears it. A null one is skipped when the entries are made.
    fDynamic[menuPath] = {dynamicAction, menu};
}

std::vector<MenuEntry> MenuManager::entries(const std::u16string& menuPath, Widget* widget, const PMPoint& where)
{
    // Rebuilding comes before the items are copied, since it may add or remove items on this path.
    if (auto dynamic = fDynamic.find(menuPath); dynamic != fDynamic.end() && dynamic->second.second)
        dynamic->second.second->RebuildMenu(dynamic->second.first, widget);
    std::vector<Item> items = fMenus[menuPath];
    // Items at positions 2, 1 and 2, added in that order, come out as the second, the first, then
    // the third.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.position < b.position || (a.position == b.position && a.order < b.order);
    });
    ActionManager& actions = ActionManager::current();
    ActionStateList states;
    // The enabled state is a placeholder; UpdateActionStates replaces it with the action's default
    // or with disabled.
    for (const Item& item : items)
        states.AddAction(item.action, kEnabledAction);
    ActiveContext context = ActiveContext::current();
    actions.UpdateActionStates(&context, &states, where, widget);
    const Session& session = Session::current();
    std::vector<MenuEntry> out;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& state = states.entries()[i];
        MenuEntry entry;
        entry.action = items[i].action;
        entry.position = items[i].position;
        entry.text = session.translate(state.name ? *state.name : actions.GetActionName(items[i].action));
        // The state is read bit by bit: 3 gives enabled and checked, 2 gives checked but disabled.
        entry.enabled = (state.state & kEnabledAction) != 0;
        entry.checked = (state.state & kSelectedAction) != 0;
        out.push_back(std::move(entry));
    }
    return out;
}

bool MenuManager::PopUpMenu(const std::u16string& menuPath, const PMPoint& global, Widget* widget)
{
    // States are fixed at this moment and not asked for again while the menu is open. An empty
    // menu returns before fOpen is touched, so a menu already open stays; otherwise the new one
    // replaces it.
    std::vector<MenuEntry> shown = entries(menuPath, widget, global);
    if (shown.empty())
        return false;
    UIDriver::current().note("pop-up menu '" + HostText::toUTF8(Session::current().translate(menuPath)) + "'");
    fOpen = Open{menuPath, global, widget, std::move(shown)};
    return true;
}

// The reference points into the open menu and ends with it; the static empty string gives callers
// something valid to refer to when no menu is open.
const std::u16string& MenuManager::openMenuPath() const
{
    static const std::u16string none;
    return fOpen ? fOpen->path : none;
}

const std::vector<MenuEntry>& MenuManager::openMenuEntries() const
{
    static const std::vector<MenuEntry> none;
    return fOpen ? fOpen->entries : none;
}

bool MenuManager::choose(const std::u16string& text)
{
    if (!fOpen)
        return false;
    const size_t line = UIDriver::current().note("choose '" + HostText::toUTF8(text) + "'");
    // The first entry with the text decides: if it is disabled the choice is refused, even when a
    // later entry has the same text.
    for (const MenuEntry& entry : fOpen->entries) {
        if (entry.text != text)
            continue;
        if (!entry.enabled)
            break;
        // The entry lives in the open menu, which closes before its action runs.
        const auto action = entry.action;
        // The copy keeps the point and widget after the reset. Closing before the action runs also
        // lets that action pop up a menu of its own, which a later reset would have closed.
        const Open open = *fOpen;
        fOpen.reset();
        ActiveContext context = ActiveContext::current();
        ActionManager::current().DoAction(&context, action, open.where, open.widget);
        return true;
    }
    UIDriver::current().amend(line, " (refused)");
    return false;
}

void MenuManager::reset()
{
    fMenus.clear();
    fDynamic.clear();
    fOpen.reset();
    fOrder = 0;
}

} // namespace host::ui
