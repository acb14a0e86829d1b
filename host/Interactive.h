#pragma once
// Interactive page items: the behaviours of buttons (go to a URL, show a state of a multi-state
// object) with the commands that change and make them, command collections processed as one
// command, the appearance lists of multi-state objects with their facade, and bringing items to
// the front.
#include <memory>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/UIDList.h"

namespace host {

class ClassRegistry;

constexpr InterfaceID IID_IBEHAVIORLIST = 0x15601;        // on buttons and their parts: their behaviours
constexpr InterfaceID IID_IBEHAVIORDATA = 0x15607;        // on a behaviour, and the data of behaviour commands
constexpr InterfaceID IID_IBEHAVIOREVENTDATA = 0x15605;   // the event of the adopt command
constexpr InterfaceID IID_ICOMMANDLIST = 0x100f;          // the commands of a command collection
constexpr InterfaceID IID_IAPPEARANCELIST = 0x1450f;      // on a multi-state object: its states
constexpr InterfaceID IID_IAPPEARANCEITEMFACADE = 0x14537;  // utility: states and appearance items
constexpr InterfaceID IID_IARRANGEUTILS = 0x849;          // utility: stacking order changes

constexpr ClassID kAppearanceItemBoss = 0x1450c;          // a state's item, or a button's appearance
constexpr ClassID kGoToURLBehaviorBoss = 0x15610;
constexpr ClassID kShowStateBehaviorBoss = 0x15611;
constexpr ClassID kGoToNextPageBehaviorBoss = 0x15612;    // carries no behaviour data
constexpr ClassID kCommandCollectionBoss = 0x1018;
constexpr ClassID kChangeBehaviorCmdBoss = 0x1561e;       // sets the URL of the behaviours of its item list
constexpr ClassID kCreateShowStateBehaviorCmdBoss = 0x15640;  // a show-state behaviour per item of its list
constexpr ClassID kAdoptBehaviorCmdBoss = 0x156e6;        // adds behaviours to a button for an event
constexpr ClassID kAddStateCmdBoss = 0x14540;
constexpr ClassID kSetStateNameCmdBoss = 0x14541;
constexpr ClassID kSetActiveStateCmdBoss = 0x14542;
constexpr ClassID kCreateAppearanceItemCmdBoss = 0x14543;
constexpr ClassID kBringToFrontCmdBoss = 0x84a;
constexpr int32_t kMouseUpEvent = 0x15603;

// The behaviours of an item, in list order.
class BehaviorList : public ComponentOf<BehaviorList, IID_IBEHAVIORLIST> {
public:
    std::vector<UID> behaviors;
    int32_t GetBehaviorCount() const { return static_cast<int32_t>(behaviors.size()); }
    UID GetNthBehavior(int32_t i) const;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const BehaviorList&, const BehaviorList&) = default;
};

// A behaviour's data: the URL of a go-to-URL behaviour; the target object and state of a
// show-state behaviour (-1: none); the event it answers.
class BehaviorData : public ComponentOf<BehaviorData, IID_IBEHAVIORDATA> {
public:
    std::u16string url;
    UID target = kInvalidUID;
    int32_t targetState = -1;
    int32_t event = kMouseUpEvent;
    const std::u16string& GetURL() const { return url; }
    void SetURL(const std::u16string& u) { url = u; }
    void SetTargetObject(UID uid) { target = uid; }
    void SetTargetState(int32_t state) { targetState = state; }
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const BehaviorData&, const BehaviorData&) = default;
};

class BehaviorEventData : public ComponentOf<BehaviorEventData, IID_IBEHAVIOREVENTDATA> {
public:
    int32_t event = 0;
    void SetEvent(int32_t e) { event = e; }
    friend bool operator==(const BehaviorEventData&, const BehaviorEventData&) = default;
};

// The commands of a collection, processed in order as one command: the first failure fails the
// collection and undoes all of it. A command with an empty item list gets the items that the
// command before it made (a new behaviour for the adopt command).
class CommandList : public ComponentOf<CommandList, IID_ICOMMANDLIST> {
public:
    std::vector<std::shared_ptr<Command>> commands;
    void Append(std::unique_ptr<Command> command) { commands.push_back(std::move(command)); }
    int32_t Length() const { return static_cast<int32_t>(commands.size()); }
    friend bool operator==(const CommandList&, const CommandList&) = default;
};

// The states of a multi-state object, in list order. Each state has a value (its identity, never
// reused within the object), a name and its item: one child of the object. The object's hierarchy
// shows the active state's item alone; its descendants are every state's.
class AppearanceList : public ComponentOf<AppearanceList, IID_IAPPEARANCELIST> {
public:
    struct State {
        int32_t value = 0;
        std::u16string name;
        UID item = kInvalidUID;
        friend bool operator==(const State&, const State&) = default;
    };
    std::vector<State> states;
    int32_t active = -1;
    int32_t nextValue = 1;

    int32_t GetStateCount() const { return static_cast<int32_t>(states.size()); }
    // The state at a position; -1 outside the list.
    int32_t GetNthState(int32_t position) const;
    int32_t GetActiveState() const { return active; }
    // Makes a state of the list active through a command (the object's own); kFailure (nothing
    // changed) for a value the list does not hold.
    ErrorCode SetActiveState(int32_t state) const;
    // The change itself, for commands.
    bool activate(int32_t state);
    // Where the facade adds a new state: after the last.
    int32_t GetPositionForNewState() const { return GetStateCount(); }
    int32_t positionOf(int32_t state) const;
    const State* find(int32_t state) const;
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const AppearanceList&, const AppearanceList&) = default;
};

// States and appearance items, each change one command.
class AppearanceItemFacade {
public:
    static constexpr InterfaceID kIID = IID_IAPPEARANCEITEMFACADE;
    // The state's name; empty for an unknown state.
    std::u16string GetStateName(const UIDRef& mso, int32_t state) const;
    // A new state at the position whose item holds copies of the items (a new appearance item).
    ErrorCode AddState(const UIDRef& mso, const UIDList& items, int32_t position) const;
    ErrorCode SetStateName(const UIDRef& mso, int32_t position, const std::u16string& name) const;
    ErrorCode SetActiveStateAt(const UIDRef& mso, int32_t position) const;
    // An appearance item of the class made from the items, in the place of the first; the new
    // item goes into `made`.
    ErrorCode CreateAppearanceItem(ClassID classID, const UIDList& items, UIDList* made) const;
};

class ArrangeUtils {
public:
    static constexpr InterfaceID kIID = IID_IARRANGEUTILS;
    // Moves each item to the front of its parent's children (in front of the reference item when
    // one is given): one command.
    ErrorCode BringToFront(const UIDList& items, UID reference = kInvalidUID) const;
};

class Interactive {
public:
    static void registerAll(ClassRegistry& registry);
    // The children an object shows: a multi-state object with states its active state's item.
    // Without states, every child.
    static std::vector<UID> shownChildren(const Database& db, UID object, const std::vector<UID>& children);
    // The state item a drawing shows: the active state's, the first child without states.
    static UID shownStateItem(const Database& db, UID mso, const std::vector<UID>& children);
};

} // namespace host
