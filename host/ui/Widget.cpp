/*
 * Builds widgets from a registry of classes, holds them in a tree and carries changes and events
 * between them. A class stores interface factories; creating a widget merges those along the base
 * chain, derived over base, and runs each non-null one, so the widget owns its own instances.
 * Panels own their children, and the parent pointers set when a child is added or removed drive
 * the visibility, enabling and coordinate walks. Subjects and observers hold plain pointers to
 * each other, and either side's destructor clears the other's list. Events are routed by type to
 * one handler method.
 */
#include "host/ui/Widget.h"

#include <algorithm>

#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "host/ui/Dialog.h"
#include "host/ui/DragDrop.h"
#include "host/ui/Menus.h"
#include "host/ui/HostEventHandler.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

// The switch has no default label, so a compiler can warn when a new kind lacks a name; the return
// after it covers values outside the enumerators.
const char* kindName(WidgetKind kind)
{
    switch (kind) {
    case WidgetKind::Panel: return "panel";
    case WidgetKind::DialogPanel: return "dialog";
    case WidgetKind::PalettePanel: return "palette";
    case WidgetKind::StaticText: return "static-text";
    case WidgetKind::EditBox: return "edit-box";
    case WidgetKind::NumberEdit: return "number-edit";
    case WidgetKind::CheckBox: return "check-box";
    case WidgetKind::RadioButton: return "radio-button";
    case WidgetKind::Button: return "button";
    case WidgetKind::DropDown: return "drop-down";
    case WidgetKind::ScrollBar: return "scroll-bar";
    case WidgetKind::Icon: return "icon";
    case WidgetKind::CustomView: return "custom-view";
    case WidgetKind::Window: return "window";
    case WidgetKind::TreeView: return "tree-view";
    case WidgetKind::Expander: return "expander";
    case WidgetKind::ListBox: return "list-box";
    }
    return "widget";
}

const char* eventName(EventType type)
{
    switch (type) {
    case EventType::LButtonDn: return "left button down";
    case EventType::LButtonUp: return "left button up";
    case EventType::RButtonDn: return "right button down";
    case EventType::RButtonUp: return "right button up";
    case EventType::ButtonDblClk: return "double click";
    case EventType::KeyDown: return "typing";
    case EventType::ControlCmd: return "choice";
    case EventType::MouseMove: return "mouse move";
    case EventType::MouseDrag: return "mouse drag";
    }
    return "event";
}

// ---- Widget classes ----

namespace {

// Gives a factory rather than an instance, so each widget made gets its own T. T needs a default
// constructor and must derive from WidgetInterface.
template <class T>
InterfaceFactory widgetInterfaceOf()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

WidgetClasses& WidgetClasses::current()
{
    Session::current();  // made first, so that it goes last: module classes go before the modules
    static WidgetClasses classes;
    // A static's initializer runs once, so the unload hook is added on the first call and not
    // again on later ones.
    static const bool hooked = [] {
        // Modules unloading take their classes, layouts and everything made of them along.
        Session::current().plugIns().addUnloadHook([] { resetToolkit(true); });
        return true;
    }();
    (void)hooked;
    return classes;
}

// Keeps two copies of the map: own, which addInterface may change, and hostOwn, which stays as
// given here so that hostImplementation and forgetModuleClasses can go back to it.
void WidgetClasses::defineHostKind(ClassID id, ClassID base, const std::string& name, WidgetKind kind,
                                   std::map<InterfaceID, InterfaceFactory> interfaces)
{
    ClassEntry entry;
    entry.name = name;
    entry.base = base;
    entry.kind = kind;
    entry.host = true;
    // Copied before the move on the next line; in the other order own would be filled from a map
    // already emptied.
    entry.own = interfaces;
    entry.hostOwn = std::move(interfaces);
    fClasses[id] = std::move(entry);
}

WidgetClasses::WidgetClasses()
{
    // Every widget: a control view, a parent, a subject, string data and the host's event handler.
    // Every widget is a drop target too (it takes drops once a module gives it a flavour helper).
    std::map<InterfaceID, InterfaceFactory> generic{{IID_ICONTROLVIEW, widgetInterfaceOf<ControlView>()},
                                                    {IID_IWIDGETPARENT, widgetInterfaceOf<WidgetParent>()},
                                                    {IID_ISUBJECT, widgetInterfaceOf<Subject>()},
                                                    {IID_IWIDGETSTRINGDATA, widgetInterfaceOf<WidgetStringData>()},
                                                    {IID_IPANELCONTROLDATA, widgetInterfaceOf<PanelControlData>()},
                                                    {IID_IEVENTHANDLER, widgetInterfaceOf<HostEventHandler>()}};
    std::map<InterfaceID, InterfaceFactory> layoutWidget;
    // Has to run before the next line moves generic into the panel kind.
    defineDragDropKinds(generic, layoutWidget);
    defineHostKind(kGenericPanelWidgetBoss, 0, "GenericPanelWidget", WidgetKind::Panel, std::move(generic));
    defineHostKind(kDialogPanelBoss, kGenericPanelWidgetBoss, "DialogPanel", WidgetKind::DialogPanel,
                   {{IID_IBOOLDATA, widgetInterfaceOf<BoolData>()},
                    {IID_IDIALOGCONTROLLER, widgetInterfaceOf<HostDialogController>()},
                    {IID_IOBSERVER, widgetInterfaceOf<CDialogObserver>()}});
    defineHostKind(kPalettePanelBoss, kGenericPanelWidgetBoss, "PalettePanel", WidgetKind::PalettePanel,
                   {{IID_IPANELMENUDATA, widgetInterfaceOf<PanelMenuData>()}});
    defineHostKind(kDialogWindowBoss, kGenericPanelWidgetBoss, "DialogWindow", WidgetKind::Window, {});
    defineHostKind(kCustomViewWidgetBoss, kGenericPanelWidgetBoss, "CustomViewWidget", WidgetKind::CustomView, {});
    // A layout window's layout view, as the widget drags drop on.
    defineHostKind(kLayoutWidgetBoss, kCustomViewWidgetBoss, "LayoutWidget", WidgetKind::CustomView,
                   std::move(layoutWidget));
    // The kinds below hold no children.
    const auto leaf = [this](ClassID id, const std::string& name, WidgetKind kind,
                             std::map<InterfaceID, InterfaceFactory> extra) {
        // A null factory masks the one inherited from the generic panel: collect lets it replace
        // the base's entry and create skips it. These widgets therefore carry no panel control
        // data, and children() gives an empty list for them.
        extra[IID_IPANELCONTROLDATA] = nullptr;
        defineHostKind(id, kGenericPanelWidgetBoss, name, kind, std::move(extra));
    };
    // Text widgets carry their font and their colour.
    leaf(kStaticTextWidgetBoss, "StaticTextWidget", WidgetKind::StaticText,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()},
          {IID_IUIFONTSPEC, widgetInterfaceOf<UIFontSpec>()},
          {IID_IUICOLORSPEC, widgetInterfaceOf<UIColorSpec>()}});
    leaf(kEditBoxWidgetBoss, "EditBoxWidget", WidgetKind::EditBox,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()}, {IID_IEDITBOXATTRIBUTES, widgetInterfaceOf<EditBoxAttributes>()},
          {IID_IUIFONTSPEC, widgetInterfaceOf<UIFontSpec>()},
          {IID_IUICOLORSPEC, widgetInterfaceOf<UIColorSpec>()}});
    leaf(kPasswordEditBoxWidgetBoss, "PasswordEditBoxWidget", WidgetKind::EditBox,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()},
          {IID_IEDITBOXATTRIBUTES,
           [] {
               // The attribute is set on each instance as it is made. The kind stays EditBox, so
               // kindName gives the same name as for a plain edit box, and only the class or this
               // attribute tells the two apart.
               auto attributes = std::make_unique<EditBoxAttributes>();
               attributes->SetPasswordAttr(true);
               return attributes;
           }},
          {IID_IUIFONTSPEC, widgetInterfaceOf<UIFontSpec>()},
          {IID_IUICOLORSPEC, widgetInterfaceOf<UIColorSpec>()}});
    leaf(kNumberEditBoxWidgetBoss, "NumberEditBoxWidget", WidgetKind::NumberEdit,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()},
          {IID_IUIFONTSPEC, widgetInterfaceOf<UIFontSpec>()},
          {IID_IUICOLORSPEC, widgetInterfaceOf<UIColorSpec>()},
          {IID_IEDITBOXATTRIBUTES, widgetInterfaceOf<EditBoxAttributes>()},
          {IID_ITEXTVALUE, widgetInterfaceOf<TextValue>()}});
    leaf(kCheckBoxWidgetBoss, "CheckBoxWidget", WidgetKind::CheckBox,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()}, {IID_ITRISTATECONTROLDATA, widgetInterfaceOf<TriStateControlData>()}});
    leaf(kRadioButtonWidgetBoss, "RadioButtonWidget", WidgetKind::RadioButton,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()}, {IID_ITRISTATECONTROLDATA, widgetInterfaceOf<TriStateControlData>()}});
    leaf(kButtonWidgetBoss, "ButtonWidget", WidgetKind::Button,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<TextControlData>()}, {IID_IBOOLEANCONTROLDATA, widgetInterfaceOf<BooleanControlData>()}});
    leaf(kDropDownListWidgetBoss, "DropDownListWidget", WidgetKind::DropDown,
         {{IID_ITEXTCONTROLDATA, widgetInterfaceOf<DropDownTextControlData>()},
          {IID_ISTRINGLISTCONTROLDATA, widgetInterfaceOf<StringListControlData>()},
          {IID_IDROPDOWNLISTCONTROLLER, widgetInterfaceOf<DropDownListController>()}});
    leaf(kScrollBarWidgetBoss, "ScrollBarWidget", WidgetKind::ScrollBar,
         {{IID_ICOUNTERCONTROLDATA, widgetInterfaceOf<CounterControlData>()}});
    leaf(kIconWidgetBoss, "IconWidget", WidgetKind::Icon, {{IID_IICONDATA, widgetInterfaceOf<IconData>()}});
    // Trees and lists: their rows are their children.
    std::map<InterfaceID, InterfaceFactory> tree, expander, list;
    // Fills the three maps before they are moved into their classes below.
    defineTreeKinds(tree, expander, list);
    defineHostKind(kTreeViewWidgetBoss, kGenericPanelWidgetBoss, "TreeViewWidget", WidgetKind::TreeView, std::move(tree));
    defineHostKind(kTreeExpanderWidgetBoss, kGenericPanelWidgetBoss, "TreeExpanderWidget", WidgetKind::Expander,
                   std::move(expander));
    // Derives from the tree view, so a list box gets the tree's interfaces except where its own
    // map holds the same ID.
    defineHostKind(kListBoxWidgetBoss, kTreeViewWidgetBoss, "ListBoxWidget", WidgetKind::ListBox, std::move(list));
}

// The new class starts with no interfaces of its own and takes its base's kind. Its host flag
// stays false, which is what marks it for removal in forgetModuleClasses.
bool WidgetClasses::defineClass(ClassID id, ClassID base, const std::string& name)
{
    // Requiring a known base and an unused ID also keeps the base chain free of cycles, which the
    // recursion in collect relies on to end.
    if (fClasses.count(id) || !fClasses.count(base))
        return false;
    ClassEntry entry;
    entry.name = name;
    entry.base = base;
    entry.kind = fClasses.at(base).kind;
    fClasses[id] = std::move(entry);
    return true;
}

// Takes effect for widgets created afterwards; existing ones keep what they hold. Since collect
// walks the chain at creation, classes already derived from this one get the interface too, unless
// they have their own entry for the ID. An empty factory takes an inherited interface away.
bool WidgetClasses::addInterface(ClassID classID, InterfaceID iid, InterfaceFactory factory)
{
    auto found = fClasses.find(classID);
    if (found == fClasses.end())
        return false;
    found->second.own[iid] = std::move(factory);
    return true;
}

// Merges the factories of a class and its bases into out. An unknown ID adds nothing, and a base
// of 0 ends the recursion.
void WidgetClasses::collect(ClassID id, std::map<InterfaceID, InterfaceFactory>& out, bool hostOnly) const
{
    auto found = fClasses.find(id);
    if (found == fClasses.end())
        return;
    // The base goes first so that the class's own entries overwrite it. For a check box, the
    // generic panel's factory for panel control data is put in and then replaced by the null one.
    if (found->second.base)
        collect(found->second.base, out, hostOnly);
    for (const auto& [iid, factory] : hostOnly ? found->second.hostOwn : found->second.own)
        out[iid] = factory;
}

// Merges only the hostOwn maps. A module's class has an empty one, so it gets what its nearest
// host ancestors carry, even after a module replaced that interface. The result is empty both for
// an ID not found and for one the host masked, so test it before calling.
InterfaceFactory WidgetClasses::hostImplementation(ClassID classID, InterfaceID iid) const
{
    std::map<InterfaceID, InterfaceFactory> all;
    collect(classID, all, true);
    auto found = all.find(iid);
    return found == all.end() ? nullptr : found->second;
}

// An unknown class also answers Panel; use isRegistered to tell the two apart.
WidgetKind WidgetClasses::kindOf(ClassID id) const
{
    auto found = fClasses.find(id);
    return found == fClasses.end() ? WidgetKind::Panel : found->second.kind;
}

std::string WidgetClasses::nameOf(ClassID id) const
{
    auto found = fClasses.find(id);
    return found == fClasses.end() ? std::string() : found->second.name;
}

// Makes the widget bare, then fills it from the merged factories. An interface's GetWidget is
// still null while its constructor runs, because setInterface sets it afterwards, so constructors
// cannot query their siblings.
std::unique_ptr<Widget> WidgetClasses::create(ClassID id, WidgetID widgetID) const
{
    if (!fClasses.count(id))
        return nullptr;
    std::map<InterfaceID, InterfaceFactory> all;
    collect(id, all, false);
    auto widget = std::make_unique<Widget>(id, kindOf(id));
    // The map is walked in ascending ID order, which becomes the order of the widget's interfaces
    // and, reversed, the order in which its destructor drops them.
    for (const auto& [iid, factory] : all)
        if (factory)
            widget->setInterface(iid, factory());
    // A class whose control view was masked or is of another type has nowhere to keep the ID, and
    // GetWidgetID then answers kInvalidWidgetID.
    if (auto* view = widget->query<ControlView>())
        view->SetWidgetID(widgetID);
    return widget;
}

// Erases the modules' classes and puts the host kinds back to their hostOwn maps, which also drops
// factories that modules added to host kinds. Widgets already made are not touched.
void WidgetClasses::forgetModuleClasses()
{
    for (auto it = fClasses.begin(); it != fClasses.end();) {
        if (!it->second.host) {
            // erase returns the next entry, so only the other branch advances the iterator.
            it = fClasses.erase(it);
        } else {
            it->second.own = it->second.hostOwn;
            ++it;
        }
    }
}

// ---- Widget ----

Widget::Widget(ClassID classID, WidgetKind kind) : fClass(classID), fKind(kind) {}

Widget::~Widget()
{
    // Children first (they may observe this widget's subject), then the interfaces in reverse.
    if (auto* panel = query<PanelControlData>())
        while (panel->Length() > 0)
            panel->RemoveWidget(panel->Length() - 1);
    // For a widget made by create, the observer (0x11a) goes before the subject (0x119) and so
    // detaches itself from a subject that is still whole.
    while (!fInterfaces.empty())
        fInterfaces.pop_back();
}

// A null entry and a missing one look the same to the caller.
WidgetInterface* Widget::queryInterface(InterfaceID iid) const
{
    for (const auto& [id, impl] : fInterfaces)
        if (id == iid)
            return impl.get();
    return nullptr;
}

// Takes ownership and sets the back pointer that GetWidget and query need. A replacement keeps the
// old entry's position, and the old object is destroyed at once, so pointers to it must not be
// used afterwards. A null impl leaves an empty entry.
void Widget::setInterface(InterfaceID iid, std::unique_ptr<WidgetInterface> impl)
{
    if (impl)
        impl->fWidget = this;
    for (auto& [id, held] : fInterfaces) {
        if (id == iid) {
            held = std::move(impl);
            return;
        }
    }
    fInterfaces.emplace_back(iid, std::move(impl));
}

const std::vector<std::unique_ptr<Widget>>& Widget::children() const
{
    // One shared empty list, so that a reference can be returned for a widget without panel
    // control data.
    static const std::vector<std::unique_ptr<Widget>> none;
    const auto* panel = query<PanelControlData>();
    return panel ? panel->children() : none;
}

WidgetID Widget::GetWidgetID() const
{
    const auto* view = query<ControlView>();
    return view ? view->GetWidgetID() : kInvalidWidgetID;
}

// Tests this widget first, then its descendants. The depth counts levels below it: 0 tests this
// widget alone, 1 adds its children.
Widget* Widget::findWidget(WidgetID id, int depth)
{
    if (GetWidgetID() == id)
        return this;
    const auto* panel = query<PanelControlData>();
    return panel ? panel->FindWidget(id, depth) : nullptr;
}

Widget* Widget::root()
{
    Widget* widget = this;
    while (widget->fParent)
        widget = widget->fParent;
    return widget;
}

// ---- Control view ----

WidgetKind ControlView::GetKind() const
{
    return GetWidget() ? GetWidget()->kind() : WidgetKind::Panel;
}

// MoveTo and Resize both end here, so an override sees those changes too. Setting an equal frame
// does nothing and counts no redraw.
void ControlView::SetFrame(const PMRect& frame, bool invalidate)
{
    if (frame == fFrame)
        return;
    fFrame = frame;
    if (invalidate)
        Invalidate();
}

// Keeps the size: a frame of (10, 20, 110, 50) moved to (0, 0) becomes (0, 0, 100, 30).
void ControlView::MoveTo(const PMPoint& topLeft, bool invalidate)
{
    SetFrame({topLeft.x, topLeft.y, topLeft.x + fFrame.Width(), topLeft.y + fFrame.Height()}, invalidate);
}

// Keeps the top left: (10, 20, 110, 50) resized to (40, 10) becomes (10, 20, 50, 30).
// ConstrainDimensions is not consulted here; a caller wanting the limits applies it first.
void ControlView::Resize(const PMPoint& size, bool invalidate)
{
    SetFrame({fFrame.left, fFrame.top, fFrame.left + size.x, fFrame.top + size.y}, invalidate);
}

// Hiding a parent leaves the flags of its children alone, so they reappear as they were when it is
// shown again. A parent without a control view hides nothing.
bool ControlView::IsVisible(bool checkParents) const
{
    if (!fVisible)
        return false;
    if (!checkParents || !GetWidget())
        return true;
    for (Widget* parent = GetWidget()->parent(); parent; parent = parent->parent()) {
        const auto* view = parent->query<ControlView>();
        if (view && !view->fVisible)
            return false;
    }
    return true;
}

// Works like IsVisible, but by default looks at the view's own flag only; pass true to take the
// parents into account.
bool ControlView::IsEnabled(bool checkParents) const
{
    if (!fEnabled)
        return false;
    if (!checkParents || !GetWidget())
        return true;
    for (Widget* parent = GetWidget()->parent(); parent; parent = parent->parent()) {
        const auto* view = parent->query<ControlView>();
        if (view && !view->fEnabled)
            return false;
    }
    return true;
}

// Only a real change counts a redraw, and only on this view, not on those inside it.
void ControlView::setVisible(bool on, bool invalidate)
{
    if (fVisible == on)
        return;
    fVisible = on;
    if (invalidate)
        Invalidate();
}

void ControlView::setEnabled(bool on, bool invalidate)
{
    if (fEnabled == on)
        return;
    fEnabled = on;
    if (invalidate)
        Invalidate();
}

// The children are set before the early return below, so a child added later or changed on its own
// is brought into line even when this view already has the state.
void ControlView::SetHilite(bool on, bool invalidate)
{
    // The widgets inside take the state too (a row's texts take their highlighted font and colour).
    if (Widget* widget = GetWidget())
        for (const auto& child : widget->children())
            if (auto* view = child->query<ControlView>())
                view->SetHilite(on, invalidate);
    if (fHilite == on)
        return;
    fHilite = on;
    if (invalidate)
        Invalidate();
}

// Adds up the frames from this view to just below the outermost widget. With a window at (100,
// 100), a panel at (10, 20) in it and a button at (5, 5) in the panel, the button gives (15, 25)
// and the window itself (0, 0).
PMPoint ControlView::globalTopLeft() const
{
    PMPoint point{fFrame.left, fFrame.top};
    if (!GetWidget())
        return point;
    // The outermost widget's own frame places the window; points are within it.
    if (!GetWidget()->parent())
        return {0, 0};
    // The second condition stops before the outermost widget, whose frame must not be added.
    for (Widget* parent = GetWidget()->parent(); parent && parent->parent(); parent = parent->parent()) {
        if (const auto* view = parent->query<ControlView>()) {
            point.x += view->fFrame.left;
            point.y += view->fFrame.top;
        }
    }
    return point;
}

PMRect ControlView::GetBBox() const
{
    const PMPoint topLeft = globalTopLeft();
    return {topLeft.x, topLeft.y, topLeft.x + fFrame.Width(), topLeft.y + fFrame.Height()};
}

// The inverse of adding globalTopLeft: for a view at (15, 25), window point (20, 30) becomes (5,
// 5).
PMPoint ControlView::WindowToContentTransform(const PMPoint& window) const
{
    const PMPoint topLeft = globalTopLeft();
    return {window.x - topLeft.x, window.y - topLeft.y};
}

// A null widget or one without a control view counts as out of reach. IsEnabled needs the explicit
// true, since its default ignores the parents.
bool userCanReach(const Widget* widget)
{
    const auto* view = widget ? widget->query<ControlView>() : nullptr;
    return view && view->IsVisible(true) && view->IsEnabled(true);
}

// ---- Panel control data ----

Widget* PanelControlData::GetWidget(int32_t index) const
{
    return index >= 0 && index < Length() ? fChildren[static_cast<size_t>(index)].get() : nullptr;
}

// Gives -1 when the widget is not a direct child. RemoveWidget ignores that value, but AddWidget
// takes it to mean append.
int32_t PanelControlData::GetIndex(const Widget* child) const
{
    for (size_t i = 0; i < fChildren.size(); ++i)
        if (fChildren[i].get() == child)
            return static_cast<int32_t>(i);
    return -1;
}

// Compares all direct children before going into any of them, so a child of this panel wins over a
// deeper widget with the same ID, even one inside an earlier sibling. Depth falls by one per level
// and 0 finds nothing.
Widget* PanelControlData::FindWidget(WidgetID id, int depth) const
{
    if (depth <= 0)
        return nullptr;
    for (const auto& child : fChildren)
        if (child->GetWidgetID() == id)
            return child.get();
    for (const auto& child : fChildren)
        if (const auto* panel = child->query<PanelControlData>())
            if (Widget* found = panel->FindWidget(id, depth - 1))
                return found;
    return nullptr;
}

Widget* PanelControlData::AddWidget(std::unique_ptr<Widget> child, int32_t index)
{
    if (!child)
        return nullptr;
    // Qualified because this class's own GetWidget(index) hides the base's version without
    // arguments.
    child->fParent = WidgetInterface::GetWidget();
    Widget* added = child.get();
    // With three children, index 1 inserts before the second, while -1, 3 or 9 append.
    if (index < 0 || index >= Length())
        fChildren.push_back(std::move(child));
    else
        fChildren.insert(fChildren.begin() + index, std::move(child));
    return added;
}

// Passes ownership to the caller; dropping the result destroys the child and everything in it. An
// index out of range gives null and changes nothing.
std::unique_ptr<Widget> PanelControlData::RemoveWidget(int32_t index)
{
    if (index < 0 || index >= Length())
        return nullptr;
    std::unique_ptr<Widget> child = std::move(fChildren[static_cast<size_t>(index)]);
    fChildren.erase(fChildren.begin() + index);
    child->fParent = nullptr;
    return child;
}

// ---- Widget parent ----

Widget* WidgetParent::GetParent() const
{
    return GetWidget() ? GetWidget()->parent() : nullptr;
}

// Starts at the parent, so the widget's own interface is not considered. The templated form casts
// only this nearest match and gives null if it has another type, without looking further up.
WidgetInterface* WidgetParent::QueryParentFor(InterfaceID iid) const
{
    for (Widget* parent = GetParent(); parent; parent = parent->parent())
        if (WidgetInterface* found = parent->queryInterface(iid))
            return found;
    return nullptr;
}

// ---- Subjects and observers ----

Subject::~Subject()
{
    // An observer lists this subject once per attachment, so one entry is taken out for each:
    // attached for two protocols, it loses two.
    for (const Attachment& attachment : fAttached) {
        auto& subjects = attachment.observer->fSubjects;
        auto it = std::find(subjects.begin(), subjects.end(), this);
        if (it != subjects.end())
            subjects.erase(it);
    }
}

// Observer, protocol and type together identify an attachment. The lists on both sides grow
// together, and neither side owns the other.
void Subject::AttachObserver(AttachmentType type, Observer* observer, InterfaceID protocol)
{
    if (!observer || IsAttached(type, observer, protocol))
        return;
    fAttached.push_back({observer, protocol, type});
    observer->fSubjects.push_back(this);
}

// Drops one attachment and one matching entry on the observer's side, so isAttachedTo stays true
// while another protocol remains. Without a match nothing happens.
void Subject::DetachObserver(AttachmentType type, Observer* observer, InterfaceID protocol)
{
    for (auto it = fAttached.begin(); it != fAttached.end(); ++it) {
        if (it->observer == observer && it->protocol == protocol && it->type == type) {
            fAttached.erase(it);
            auto& subjects = observer->fSubjects;
            auto mine = std::find(subjects.begin(), subjects.end(), this);
            if (mine != subjects.end())
                subjects.erase(mine);
            return;
        }
    }
}

bool Subject::IsAttached(AttachmentType type, const Observer* observer, InterfaceID protocol) const
{
    return std::any_of(fAttached.begin(), fAttached.end(), [&](const Attachment& a) {
        return a.observer == observer && a.protocol == protocol && a.type == type;
    });
}

int32_t Subject::observerCount(InterfaceID protocol) const
{
    return static_cast<int32_t>(std::count_if(fAttached.begin(), fAttached.end(), [&](const Attachment& a) {
        return a.protocol == protocol && a.type == kRegularAttachment;
    }));
}

// Observers attached during the loop are not in the snapshot and first hear the next change. The
// subject itself must outlive the loop, since its list is read again before each call.
void Subject::Change(ClassID message, InterfaceID protocol, void* changedBy)
{
    // A snapshot: Update may attach or detach; one detached meanwhile is skipped.
    const std::vector<Attachment> snapshot = fAttached;
    for (const Attachment& attachment : snapshot)
        if (attachment.type == kRegularAttachment && attachment.protocol == protocol &&
            IsAttached(kRegularAttachment, attachment.observer, protocol))
            attachment.observer->Update(message, this, protocol, changedBy);
}

// Same loop as Change for the lazy attachments. An observer attached both ways is reached by each
// call separately. The data pointer is handed on as it came.
void Subject::LazyChange(InterfaceID protocol, const LazyNotificationData* data)
{
    const std::vector<Attachment> snapshot = fAttached;
    for (const Attachment& attachment : snapshot)
        if (attachment.type == kLazyAttachment && attachment.protocol == protocol &&
            IsAttached(kLazyAttachment, attachment.observer, protocol))
            attachment.observer->LazyUpdate(this, protocol, data);
}

bool Observer::isAttachedTo(const Subject* subject) const
{
    return std::find(fSubjects.begin(), fSubjects.end(), subject) != fSubjects.end();
}

// Each round erases all of this observer's attachments on one subject. A subject listed twice, for
// two protocols, is cleared in the first round and the second finds nothing left. The pointers are
// still valid, because a subject that goes removes itself from the list.
Observer::~Observer()
{
    while (!fSubjects.empty()) {
        Subject* subject = fSubjects.back();
        fSubjects.pop_back();
        std::erase_if(subject->fAttached, [this](const Subject::Attachment& a) { return a.observer == this; });
    }
}

// ---- Events ----

bool Event::ShiftKeyDown() const
{
    // Read from the session when asked, not stored in the event, so a handler should ask while it
    // is handling the event.
    return Session::current().shiftKeyDown();
}

bool Event::CommandKeyDown() const
{
    return Session::current().commandKeyDown();
}

// The event must not be null. The handler's answer is returned as it is: the event is not marked
// as handled here and not passed on to a parent. Operations without an event type, such as KeyUp
// or MouseWheel, are not reached this way.
bool EventHandler::dispatch(Event* event)
{
    switch (event->GetType()) {
    case EventType::LButtonDn: return LButtonDn(event);
    case EventType::LButtonUp: return LButtonUp(event);
    case EventType::RButtonDn: return RButtonDn(event);
    case EventType::RButtonUp: return RButtonUp(event);
    case EventType::ButtonDblClk: return ButtonDblClk(event);
    case EventType::KeyDown: return KeyDown(event);
    case EventType::ControlCmd: return ControlCmd(event);
    case EventType::MouseMove: return MouseMove(event);
    case EventType::MouseDrag: return MouseDrag(event);
    }
    return false;
}

} // namespace host::ui
