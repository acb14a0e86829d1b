#pragma once
// Actions and menus. A module registers action IDs with its action component; before a menu shows,
// the host asks each component to set its actions' states (0 disabled, 1 enabled, 3 enabled and
// checked) and, where it wants, a menu text as a string key; an action it leaves alone keeps the
// state the host gave it. Choosing an entry runs DoAction with the context, the point and the
// widget the menu came from. Host actions register the same way.
//
// Menus are built by path; an item's position is a real number and items of equal position keep
// the order they were added in. Dynamic menus are rebuilt (RebuildMenu) before they show. A
// panel's menu is named by its panel menu data (0x617) and pops up at a global point; the user (a
// test, a program) reads the open menu's entries and chooses one.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/PMGeometry.h"
#include "host/Presentation.h"
#include "host/ui/Widget.h"

namespace host {
class Database;
}

namespace host::ui {

using ActionID = uint32_t;

constexpr InterfaceID IID_IACTIONCOMPONENT = 0xd201;
constexpr InterfaceID IID_IACTIONMANAGER = 0xd202;
constexpr InterfaceID IID_IDYNAMICMENU = 0xd203;
constexpr InterfaceID IID_IMENUMANAGER = 0xd204;
constexpr InterfaceID IID_IPANELMENUDATA = 0x617;

// Action states.
constexpr int16_t kDisabled_Unselected = 0;
constexpr int16_t kEnabledAction = 1;
constexpr int16_t kSelectedAction = 2;
constexpr int16_t kDisabled_Selected = kSelectedAction;
constexpr int16_t kEnabledAndSelected = kEnabledAction | kSelectedAction;  // 3: enabled with a check mark

// Where an action runs: the front window's context when it was chosen (host/Presentation.h).
using host::ActiveContext;

// The actions whose states the host asks for, each with its state and, when set, a menu text key.
class ActionStateList {
public:
    struct Entry {
        ActionID action = 0;
        int16_t state = kEnabledAction;
        std::optional<std::u16string> name;  // a string key set by the component
    };
    int32_t Length() const { return static_cast<int32_t>(fEntries.size()); }
    ActionID GetNthAction(int32_t n) const { return fEntries.at(static_cast<size_t>(n)).action; }
    int16_t GetNthActionState(int32_t n) const { return fEntries.at(static_cast<size_t>(n)).state; }
    void SetNthActionState(int32_t n, int16_t state) { fEntries.at(static_cast<size_t>(n)).state = state; }
    void SetNthActionName(int32_t n, const std::u16string& key) { fEntries.at(static_cast<size_t>(n)).name = key; }
    void AddAction(ActionID action, int16_t state) { fEntries.push_back({action, state, std::nullopt}); }
    const std::vector<Entry>& entries() const { return fEntries; }

private:
    std::vector<Entry> fEntries;
};

// A module's action component: does its actions and sets their states.
class CActionComponent {
public:
    virtual ~CActionComponent() = default;
    virtual void DoAction(ActiveContext* context, ActionID action, const PMPoint& where, Widget* widget) = 0;
    // Sets states (and menu texts) of the listed actions; entries left alone keep the host's state.
    virtual void UpdateActionStates(ActiveContext*, ActionStateList*, const PMPoint&, Widget*) {}
};

// A dynamic menu: puts its entries in before its menu shows.
class DynamicMenu {
public:
    virtual ~DynamicMenu() = default;
    virtual void RebuildMenu(ActionID dynamicAction, Widget* widget) = 0;
};

class MenuManager;

// The action manager: actions by ID, each with the component that does it.
class ActionManager {
public:
    static constexpr InterfaceID kIID = IID_IACTIONMANAGER;
    static ActionManager& current();
    // Takes a component (a module's, or the host's) under an ID; false when the ID is taken.
    bool AddComponent(ClassID componentID, std::unique_ptr<CActionComponent> component);
    CActionComponent* QueryComponent(ClassID componentID) const;
    // Registers an action with its component, its name (a string key) and the state the host gives
    // it before its component is asked; false when the action is registered or the component unknown.
    bool RegisterAction(ActionID action, ClassID componentID, const std::u16string& name = {},
                        int16_t defaultState = kEnabledAction);
    bool IsActionRegistered(ActionID action) const { return fActions.count(action) != 0; }
    std::u16string GetActionName(ActionID action) const;
    void DoAction(ActiveContext* context, ActionID action, const PMPoint& where = {}, Widget* widget = nullptr);
    // Fills each entry with the action's default state, then asks each component for its actions.
    void UpdateActionStates(ActiveContext* context, ActionStateList* list, const PMPoint& where = {},
                            Widget* widget = nullptr);
    MenuManager& GetMenuManager();
    // Forgets every action and component but the host's own.
    void reset();

private:
    ActionManager();
    struct Action {
        ClassID component = 0;
        std::u16string name;
        int16_t defaultState = kEnabledAction;
    };
    std::map<ClassID, std::unique_ptr<CActionComponent>> fComponents;
    std::map<ActionID, Action> fActions;
};

// One entry of a menu as the user sees it.
struct MenuEntry {
    ActionID action = 0;
    std::u16string text;  // translated
    double position = 0;
    bool enabled = true;
    bool checked = false;
    std::string describe() const;  // "Text" with " (disabled)", " (checked)"
};

// The menu manager (0xD204).
class MenuManager {
public:
    static constexpr InterfaceID kIID = IID_IMENUMANAGER;
    // Adds an action's item to the menu at the path. Equal positions keep their order of adding.
    void AddMenuItem(ActionID action, const std::u16string& menuPath, double position, bool isDynamic = false,
                     int32_t flags = 0);
    void RemoveMenuItem(const std::u16string& menuPath, ActionID action);
    bool hasMenuItem(const std::u16string& menuPath, ActionID action) const;
    // A dynamic menu at the path, rebuilt before the menu shows (the dynamic action names it).
    void AddDynamicMenu(const std::u16string& menuPath, ActionID dynamicAction, DynamicMenu* menu);
    // The entries as the menu would show now: dynamic menus rebuilt, states updated, in position
    // order.
    std::vector<MenuEntry> entries(const std::u16string& menuPath, Widget* widget = nullptr,
                                   const PMPoint& where = {});
    // Pops up the menu at a point in window coordinates for a widget; the menu stays open until
    // the user chooses or dismisses it. False for a menu without items.
    bool PopUpMenu(const std::u16string& menuPath, const PMPoint& global, Widget* widget);
    bool isMenuOpen() const { return fOpen.has_value(); }
    const std::u16string& openMenuPath() const;
    const std::vector<MenuEntry>& openMenuEntries() const;
    // The widget the open menu came from and where it popped up (window coordinates).
    Widget* openMenuWidget() const { return fOpen ? fOpen->widget : nullptr; }
    PMPoint openMenuPoint() const { return fOpen ? fOpen->where : PMPoint{}; }
    // The user chooses an entry of the open menu by its text: the action runs (DoAction with the
    // widget and the point). False, the menu left open, for no such entry or a disabled one.
    bool choose(const std::u16string& text);
    void dismiss() { fOpen.reset(); }
    void reset();

private:
    struct Item {
        ActionID action;
        double position;
        int32_t order;
    };
    struct Open {
        std::u16string path;
        PMPoint where;
        Widget* widget;
        std::vector<MenuEntry> entries;
    };
    std::map<std::u16string, std::vector<Item>> fMenus;
    std::map<std::u16string, std::pair<ActionID, DynamicMenu*>> fDynamic;
    std::optional<Open> fOpen;
    int32_t fOrder = 0;
};

// Panel menu data (0x617): the name of a panel's menu.
class PanelMenuData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IPANELMENUDATA;
    const std::u16string& GetMenuPath() const { return fPath; }
    void SetMenuPath(const std::u16string& path) { fPath = path; }

private:
    std::u16string fPath;
};

} // namespace host::ui
