#pragma once
// Widgets of the headless UI toolkit. A widget is a host object outside any document: an instance
// of a widget class carrying interfaces found by ID (null when absent), never journaled or saved.
// A widget class starts from one of the host's kinds (static text, edit box, check box, ...) and
// may carry a module's implementations (controllers, observers, event handlers, custom views) that
// the module adds by ID when it is loaded (WidgetClasses).
//
// Every widget has a control view (frame, visibility, enabling), a widget parent, an event handler
// and a subject; panels hold their children in order; data interfaces of each kind tell their
// observers about changes (WidgetData.h).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/PMGeometry.h"
#include "host/ui/UIIDs.h"

namespace host::ui {

class Widget;
class GraphicsPort;

// The base of every interface a widget carries.
class WidgetInterface {
public:
    virtual ~WidgetInterface() = default;
    WidgetInterface() = default;
    WidgetInterface(const WidgetInterface&) = delete;
    WidgetInterface& operator=(const WidgetInterface&) = delete;
    // The widget carrying the interface (null for one made on its own, e.g. a module's subject).
    Widget* GetWidget() const { return fWidget; }
    // Another interface of the same widget (null when it has none).
    template <class T>
    T* query() const;

private:
    friend class Widget;
    Widget* fWidget = nullptr;
};

// What a widget is, for the driver and the pictures.
enum class WidgetKind {
    Panel,
    DialogPanel,
    PalettePanel,
    StaticText,
    EditBox,
    NumberEdit,
    CheckBox,
    RadioButton,
    Button,
    DropDown,
    ScrollBar,
    Icon,
    CustomView,
    Window,
    TreeView,
    Expander,  // a tree row's expander
    ListBox
};
const char* kindName(WidgetKind kind);

using InterfaceFactory = std::function<std::unique_ptr<WidgetInterface>()>;

// Widget classes: the host's kinds and the classes modules derive from them. A class carries its
// base's interfaces and the ones added to it; an added interface replaces the base's of that ID.
class WidgetClasses {
public:
    static WidgetClasses& current();

    // A new class deriving from a registered one (a host kind or a module's class). False when the
    // ID is taken or the base unknown.
    bool defineClass(ClassID id, ClassID base, const std::string& name);
    // Adds (or replaces) an implementation of an interface on a class; classes derived later
    // inherit it. False for an unknown class.
    bool addInterface(ClassID classID, InterfaceID iid, InterfaceFactory factory);
    // The host's own implementation of an interface for a class (what the class's host kind
    // carries), so that a module's implementation can keep it under another ID and delegate to it.
    InterfaceFactory hostImplementation(ClassID classID, InterfaceID iid) const;

    bool isRegistered(ClassID id) const { return fClasses.count(id) != 0; }
    WidgetKind kindOf(ClassID id) const;
    std::string nameOf(ClassID id) const;
    // Makes a widget of the class with every interface it carries; null for an unknown class.
    std::unique_ptr<Widget> create(ClassID id, WidgetID widgetID) const;
    // Forgets the classes modules defined and the interfaces they added (before they unload).
    void forgetModuleClasses();

private:
    WidgetClasses();
    struct ClassEntry {
        std::string name;
        ClassID base = 0;
        WidgetKind kind = WidgetKind::Panel;
        bool host = false;
        std::map<InterfaceID, InterfaceFactory> own;
        std::map<InterfaceID, InterfaceFactory> hostOwn;  // what the host gave the class itself
    };
    void collect(ClassID id, std::map<InterfaceID, InterfaceFactory>& out, bool hostOnly) const;
    void defineHostKind(ClassID id, ClassID base, const std::string& name, WidgetKind kind,
                        std::map<InterfaceID, InterfaceFactory> interfaces);
    std::map<ClassID, ClassEntry> fClasses;
};

// A widget: an object of a widget class with its interfaces.
class Widget {
public:
    Widget(ClassID classID, WidgetKind kind);
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    ClassID GetClass() const { return fClass; }
    WidgetKind kind() const { return fKind; }
    WidgetInterface* queryInterface(InterfaceID iid) const;
    template <class T>
    T* query() const
    {
        return dynamic_cast<T*>(queryInterface(T::kIID));
    }
    // Adds or replaces an interface (the class registry does this when it makes the widget).
    void setInterface(InterfaceID iid, std::unique_ptr<WidgetInterface> impl);
    bool hasInterface(InterfaceID iid) const { return queryInterface(iid) != nullptr; }

    Widget* parent() const { return fParent; }
    // Children in order (those of its panel control data; empty for a widget without one).
    const std::vector<std::unique_ptr<Widget>>& children() const;
    // The widget ID of the control view.
    WidgetID GetWidgetID() const;
    // The nearest widget, from this one up, whose control view has the ID; and the first one below
    // (depth-first, in order) with it, searched to the depth.
    Widget* findWidget(WidgetID id, int depth = 9999);
    // The outermost widget of the tree.
    Widget* root();

private:
    friend class PanelControlData;
    ClassID fClass;
    WidgetKind fKind;
    Widget* fParent = nullptr;
    std::vector<std::pair<InterfaceID, std::unique_ptr<WidgetInterface>>> fInterfaces;
};

template <class T>
T* WidgetInterface::query() const
{
    return fWidget ? fWidget->query<T>() : nullptr;
}

// ---- Control view (0x601) ----
class ControlView : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ICONTROLVIEW;
    WidgetID GetWidgetID() const { return fID; }
    void SetWidgetID(WidgetID id) { fID = id; }
    WidgetKind GetKind() const;

    // The frame in the parent's coordinates.
    const PMRect& GetFrame() const { return fFrame; }
    virtual void SetFrame(const PMRect& frame, bool invalidate = true);
    void MoveTo(const PMPoint& topLeft, bool invalidate = true);
    // The module's view may keep a panel within limits (a palette being resized by the user); the
    // host's takes any size.
    virtual PMPoint ConstrainDimensions(const PMPoint& size) const { return size; }
    virtual void Resize(const PMPoint& size, bool invalidate = true);

    // Visible on its own, or (checkParents) with every parent visible too.
    bool IsVisible(bool checkParents = true) const;
    void Show(bool invalidate = true) { setVisible(true, invalidate); }
    void Hide(bool invalidate = true) { setVisible(false, invalidate); }
    // Enabled on its own, or (checkParents) with every parent enabled too.
    bool IsEnabled(bool checkParents = false) const;
    void Enable(bool invalidate = true) { setEnabled(true, invalidate); }
    void Disable(bool invalidate = true) { setEnabled(false, invalidate); }
    bool GetHilite() const { return fHilite; }
    // Sets the state of the view and of every view inside it.
    void SetHilite(bool on, bool invalidate = true);
    // Redraws: counted, so tests see whether a change drew.
    void Invalidate() { ++fInvalidations; }
    // A part to redraw, in the view's own coordinates: counted, and each rectangle recorded.
    void Invalidate(const PMRect& rect)
    {
        ++fInvalidations;
        fInvalidRects.push_back(rect);
    }
    int invalidationCount() const { return fInvalidations; }
    const std::vector<PMRect>& invalidatedRects() const { return fInvalidRects; }
    // Draws the view's content through the port, in the view's own coordinates (origin at its
    // frame's top left). The host's kinds draw nothing here (the pictures draw them); a module's
    // custom view overrides it.
    virtual void Draw(GraphicsPort*) {}
    // The frame's top left in the coordinates of the outermost widget (the window).
    PMPoint globalTopLeft() const;
    // The frame in window coordinates (its bounding box).
    PMRect GetBBox() const;
    // A point in window coordinates as a point in the view's own (from its frame's top left).
    PMPoint WindowToContentTransform(const PMPoint& window) const;

private:
    void setVisible(bool on, bool invalidate);
    void setEnabled(bool on, bool invalidate);
    WidgetID fID = kInvalidWidgetID;
    PMRect fFrame;
    bool fVisible = true;
    bool fEnabled = true;
    bool fHilite = false;
    int fInvalidations = 0;
    std::vector<PMRect> fInvalidRects;
};

// ---- Panel control data (children) ----
class PanelControlData : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IPANELCONTROLDATA;
    int32_t Length() const { return static_cast<int32_t>(fChildren.size()); }
    Widget* GetWidget(int32_t index) const;
    int32_t GetIndex(const Widget* child) const;
    // The first widget below with the ID, depth-first in order, to the depth (1: children only).
    Widget* FindWidget(WidgetID id, int depth = 9999) const;
    // Appends (index -1) or inserts a child; the panel owns it.
    Widget* AddWidget(std::unique_ptr<Widget> child, int32_t index = -1);
    std::unique_ptr<Widget> RemoveWidget(int32_t index);
    const std::vector<std::unique_ptr<Widget>>& children() const { return fChildren; }

private:
    std::vector<std::unique_ptr<Widget>> fChildren;
};

// ---- Widget parent (0x60B) ----
class WidgetParent : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IWIDGETPARENT;
    Widget* GetParent() const;
    // The interface on the nearest parent (not the widget itself) carrying it; null when none does.
    WidgetInterface* QueryParentFor(InterfaceID iid) const;
    template <class T>
    T* QueryParentFor() const
    {
        return dynamic_cast<T*>(QueryParentFor(T::kIID));
    }
};

// ---- Subjects and observers ----
class Observer;

// What a deferred (lazy) notification carries: the changes it stands for, in the order they were
// made.
struct LazyNotificationData {
    std::vector<ClassID> changes;
};

// Tells its observers about changes, per protocol (the interface that changed), at once and in the
// order they attached. A module's data may carry a subject of its own (made on its own); document
// objects have subjects too (host/ui/DocumentSubjects.h). An observer attached lazily hears about
// model changes only, deferred (LazyUpdate) until the command that made them is over.
class Subject : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_ISUBJECT;
    enum AttachmentType { kRegularAttachment = 0, kLazyAttachment = 1 };
    Subject() = default;
    ~Subject() override;
    // Attaching an observer twice for one protocol (and type) keeps one attachment.
    void AttachObserver(Observer* observer, InterfaceID protocol) { AttachObserver(kRegularAttachment, observer, protocol); }
    void DetachObserver(Observer* observer, InterfaceID protocol) { DetachObserver(kRegularAttachment, observer, protocol); }
    bool IsAttached(const Observer* observer, InterfaceID protocol) const
    {
        return IsAttached(kRegularAttachment, observer, protocol);
    }
    void AttachObserver(AttachmentType type, Observer* observer, InterfaceID protocol);
    void DetachObserver(AttachmentType type, Observer* observer, InterfaceID protocol);
    bool IsAttached(AttachmentType type, const Observer* observer, InterfaceID protocol) const;
    // Regular attachments for the protocol.
    int32_t observerCount(InterfaceID protocol) const;
    // Calls Update on each observer attached regularly for the protocol; an observer detached
    // meanwhile (by an earlier one's Update) is not called.
    void Change(ClassID message, InterfaceID protocol, void* changedBy = nullptr);
    // Calls LazyUpdate on each observer attached lazily for the protocol.
    void LazyChange(InterfaceID protocol, const LazyNotificationData* data);

private:
    friend class Observer;
    struct Attachment {
        Observer* observer;
        InterfaceID protocol;
        AttachmentType type;
    };
    std::vector<Attachment> fAttached;
};

// The observer interface (0x11A): Update for each change of a subject it is attached to;
// LazyUpdate for the deferred model changes of one attached lazily; AutoAttach and AutoDetach
// when its panel or dialog opens and closes.
class Observer : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IOBSERVER;
    ~Observer() override;
    virtual void Update(ClassID message, Subject* subject, InterfaceID protocol, void* changedBy) = 0;
    virtual void LazyUpdate(Subject*, InterfaceID, const LazyNotificationData*) {}
    virtual void AutoAttach() {}
    virtual void AutoDetach() {}

protected:
    // Whether the observer is attached to the subject (any protocol): false once the subject went.
    bool isAttachedTo(const Subject* subject) const;

private:
    friend class Subject;
    std::vector<Subject*> fSubjects;  // subjects it is attached to, detached when it goes
};

// The base of modules' observers: nothing happens unless overridden.
class CObserver : public Observer {
public:
    void Update(ClassID, Subject*, InterfaceID, void*) override {}
};

// ---- Events ----
enum class EventType {
    LButtonDn,
    LButtonUp,
    RButtonDn,
    RButtonUp,
    ButtonDblClk,
    KeyDown,     // typing: the event's text
    ControlCmd,  // a choice in a control (a drop-down entry: the event's index)
    MouseMove,
    MouseDrag    // the mouse moving with the button down (a drag starting)
};
const char* eventName(EventType type);

class Event {
public:
    EventType GetType() const { return fType; }
    // The point in the widget's own coordinates (from its frame's top left) and in the window's.
    PMPoint GetLocalPoint() const { return fLocal; }
    PMPoint GlobalWhere() const { return fGlobal; }
    // Whether Shift was held when the event happened (the session's flag).
    bool ShiftKeyDown() const;
    // Whether Command (Ctrl) was held (the session's flag).
    bool CommandKeyDown() const;
    const std::u16string& GetText() const { return fText; }
    int32_t GetIndex() const { return fIndex; }
    // Set by a handler that did what the event asked; the driver reports events nobody took.
    void SetHandled() { fHandled = true; }
    bool handled() const { return fHandled; }

    EventType fType = EventType::LButtonDn;
    PMPoint fLocal;
    PMPoint fGlobal;
    std::u16string fText;
    int32_t fIndex = -1;

private:
    bool fHandled = false;
};

// A widget's event handler: each operation answers whether it handled the event. The driver sends
// every event to the widget's handler first; a widget without one passes it to its parent.
class EventHandler : public WidgetInterface {
public:
    static constexpr InterfaceID kIID = IID_IEVENTHANDLER;
    virtual bool Activate(Event*) { return false; }
    virtual bool Deactivate(Event*) { return false; }
    virtual bool Suspend(Event*) { return false; }
    virtual bool Resume(Event*) { return false; }
    virtual bool MouseMove(Event*) { return false; }
    virtual bool MouseDrag(Event*) { return false; }
    virtual bool LButtonDn(Event*) { return false; }
    virtual bool RButtonDn(Event*) { return false; }
    virtual bool MButtonDn(Event*) { return false; }
    virtual bool LButtonUp(Event*) { return false; }
    virtual bool RButtonUp(Event*) { return false; }
    virtual bool MButtonUp(Event*) { return false; }
    virtual bool ButtonDblClk(Event*) { return false; }
    virtual bool ButtonTrplClk(Event*) { return false; }
    virtual bool ButtonQuadClk(Event*) { return false; }
    virtual bool ButtonQuintClk(Event*) { return false; }
    virtual bool MouseWheel(Event*) { return false; }
    virtual bool ControlCmd(Event*) { return false; }
    virtual bool KeyDown(Event*) { return false; }
    virtual bool KeyCmd(Event*) { return false; }
    virtual bool KeyUp(Event*) { return false; }
    virtual bool GetKeyFocus(Event*) { return false; }
    virtual bool GiveUpKeyFocus(Event*) { return false; }
    virtual bool WillingToGiveUpKeyFocus() { return true; }
    virtual bool SuspendKeyFocus() { return false; }
    virtual bool ResumeKeyFocus() { return false; }
    virtual bool CanHaveKeyFocus() { return false; }
    virtual bool WantsTabKeyFocus() { return false; }
    virtual bool Update(Event*) { return false; }
    virtual bool PlatformEvent(Event*) { return false; }
    virtual bool CallSysEventHandler(Event*) { return false; }
    // Dispatches by the event's type.
    bool dispatch(Event* event);
};

// The base of modules' event handlers: handles nothing.
class CEventHandler : public EventHandler {};

// Whether the user can act on the widget: visible and enabled with its parents.
bool userCanReach(const Widget* widget);

} // namespace host::ui
