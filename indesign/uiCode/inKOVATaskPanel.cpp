/*
 * Shows the user's tasks as a tree in a panel and runs the panel's menu commands on the selected
 * one. The shared goxTaskTreeController and its model hold the data: the hierarchy adaptor asks
 * them for the shape of the tree, the widget manager turns one model node at a time into a row,
 * and the action component passes the selected path or task on for the work. The selection is
 * looked up anew for each command and each menu update. Registration defines a widget class before
 * it attaches interfaces to it.
 */
#include "inKOVATaskPanel.h"

#include <memory>
#include <sstream>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATaskPanelUtils.h"
#include "goxKOVAURL.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTaskTreeController.h"
#include "goxTaskTreeModel.h"
#include "host/PMString.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/WaitCursor.h"
#include "host/ui/Appearance.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAStringUtils.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAStructureTree.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"
#include "inKOVAWidget.h"

namespace inKOVATaskPanelLocal {

using Utils = goxKOVATaskPanelUtils;

// The text of a string key in the user's language.
std::wstring translated(const char* key)
{
    return inKOVAStringUtils::toStdWstring(host::PMString(key), true);
}

// A group row: the publication (or the tasks without one) and its counts.
std::wstring groupText(const goxTaskTreeNodeValue& node, const goxIntPath& path)
{
    // An empty groupName marks the group of tasks without a publication. A name is appended
    // directly to the translated text, so any separator between the two has to be part of that
    // text.
    std::wstring text = node.groupName.empty() ? translated("0xa7b00kinKOVAUITaskPanelNonPublicationKey")
                                               : translated("0xa7b00kinKOVAUITaskPanelPublicationKey") + node.groupName;
    const std::wstring summary = goxTaskTreeController::it().getSummaryText(path);
    // Without a summary the parentheses are left out too, so the row doesn't end in an empty pair.
    if (!summary.empty())
        text += L" (" + summary + L")";
    return text;
}

// A task row: "Proof: Check images", or for a flow-specific task "12 (Spread) [ID] - Proof".
std::wstring taskText(const goxTaskTreeNodeValue& node)
{
    const goxTaskInfo& task = node.taskInfo;
    std::wstring text = node.flowDescription;
    if (!task.kovaFlowSpecifics) {
        if (!node.displayDescription.empty())
            text += L": " + node.displayDescription;
        return text;
    }
    std::wostringstream out;
    // Page numbers below 1 count as not planned and leave the node name alone. With page 12, both
    // "Spread" and "(Spread)" give "12 (Spread)"; with page 0, "Spread" stays "Spread".
    if (task.plannedPageNumber < 1) {
        out << task.nodeName;
    } else {
        out << task.plannedPageNumber;
        if (!task.nodeName.empty()) {
            // A name already in parentheses doesn't get a second pair. front() and back() are
            // undefined on an empty string, so the check for an empty name has to stay around this
            // one.
            if (task.nodeName.front() == L'(' && task.nodeName.back() == L')')
                out << L" " << task.nodeName;
            else
                out << L" (" << task.nodeName << L")";
        }
    }
    // The ID isn't a field of the task: it is taken from the object reference that goxKOVAURL gets
    // out of the node's URL.
    if (goxKOVAUtils::getKOVAAppDataHolder().showIDAfterName)
        out << L" [" << goxKOVAURL(task.nodeURL).getObjectRef().getObjectID() << L"]";
    out << L" - " << node.flowDescription;
    return out.str();
}

} // namespace inKOVATaskPanelLocal

namespace tp = inKOVATaskPanelLocal;

// ---- hierarchy adaptor ----

host::ui::NodeID inKOVATaskTreeHierarchyAdaptor::GetRootNode() const
{
    // The returned root is dropped on purpose. The call is made for its effect on the controller
    // and has to come before the base class works out the root node.
    goxTaskTreeController::it().getRoot();
    return inKOVAUIIntNodeHierarchyAdaptor::GetRootNode();
}

unsigned long inKOVATaskTreeHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // childCount is signed. Zero and negative counts both give 0, because a cast of -1 to unsigned
    // long would announce an enormous number of children.
    const int32_t count = goxTaskTreeController::it().getTaskTreeModel()->getNodeData(path).childCount;
    return count > 0 ? static_cast<unsigned long>(count) : 0;
}

// ---- rows ----

inKOVATaskTreeViewWidgetMgr::inKOVATaskTreeViewWidgetMgr()
{
    // The row layout is found by this prefix and resource ID, the pair under which registerWith
    // registers rowLayout().
    setRowLayout(kinKOVAUIPrefix, kinKOVATaskRowRsrcID);
    // The expander is shown here, by the controller's answer.
    setExpanderByChildCount(false);
}

host::ui::WidgetID inKOVATaskTreeViewWidgetMgr::GetWidgetTypeForNode(const host::ui::NodeID&) const
{
    // Groups and tasks share one row type, so what tells them apart is set in ApplyNodeIDToWidget.
    return kinKOVATaskRowWidgetType;
}

double inKOVATaskTreeViewWidgetMgr::GetIndentForNode(const host::ui::NodeID& node) const
{
    return inKOVATreeViewWidgetMgr::pathIndent(node);
}

bool inKOVATaskTreeViewWidgetMgr::isOverdue(const struct tm& deadline, int64_t now)
{
    int64_t seconds = 0;
    // When the conversion fails, seconds means nothing and && keeps it from being compared. The
    // deadline itself isn't overdue yet: for a deadline at 1000, now = 1000 gives false and now =
    // 1001 gives true.
    return goxKOVATaskPanelUtils::getCalendarTime(deadline, seconds) && now > seconds;
}

// Fills one row from the model: expander, icon, text, and for tasks also tip, colour and font,
// then the indent and the selection highlight. It returns false when the node has another ID type
// or the tree controller, font or colour interface is missing; otherwise the base class has the
// last word.
bool inKOVATaskTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                      int32_t message)
{
    const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
    if (!intNode) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const auto* controller = query<host::ui::TreeViewController>();
    if (!controller) {
        goxAssert::method(GOX_SITE, "treeController");
        return false;
    }
    const goxIntPath& path = intNode->getPath();
    goxTaskTreeController& tasks = goxTaskTreeController::it();
    goxTaskTreeModel* model = tasks.getTaskTreeModel();
    // The tree can ask for a path that the model doesn't hold. That is no error here: the row is
    // left to the base class without being filled.
    if (!model->hasNode(path))
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    const goxTaskTreeNodeValue value = model->getNodeData(path);
    // A null row gives a null view. The steps below that use the row or its view directly check
    // for that first.
    auto* rowView = row ? row->query<host::ui::ControlView>() : nullptr;
    const IControlViewIPanelControlDataAdaptor adaptor(rowView);
    inKOVAWidget expander(host::ui::kTreeNodeExpanderWidgetID, adaptor);
    inKOVATextWidget name(kinKOVATaskRowNameWidgetID, adaptor);
    inKOVAObjectIconWidget icon(kinKOVATaskRowIconWidgetID, adaptor);
    // The controller decides about the expander, which is why the constructor turned off the
    // choice by child count.
    expander.setVisible(tasks.isExpandable(path));
    // The icon starts hidden and only the branch for flow-specific tasks shows it again, so groups
    // and ordinary tasks have none.
    icon.hide();

    if (value.nodeType == goxTaskTreeNodeValue::GROUP) {
        name.setString(tp::groupText(value, path), false);
    } else if (value.nodeType == goxTaskTreeNodeValue::TASK) {
        const goxTaskInfo& task = value.taskInfo;
        const std::wstring text = tp::taskText(value);
        if (task.kovaFlowSpecifics) {
            icon.setIconName(task.nodeUserObjectType);
            icon.show();
        }
        name.setString(text, false);
        if (auto* tip = row ? row->query<host::ui::WidgetStringData>() : nullptr) {
            // The tip repeats the row's text, and a task comment follows on a line of its own.
            const std::wstring comment = goxKOVATaskPanelUtils::getTaskComment(task);
            tip->Set(goxKOVAStringUtils::toUTF16(comment.empty() ? text : text + L"\n" + comment));
        }
        if (host::ui::ControlView* nameView = name.getControlView()) {
            auto* font = nameView->query<host::ui::UIFontSpec>();
            if (!font) {
                goxAssert::method(GOX_SITE, "fontSpec");
                return false;
            }
            auto* colour = nameView->query<host::ui::UIColorSpec>();
            if (!colour) {
                goxAssert::method(GOX_SITE, "colorSpec");
                return false;
            }
            // Normal and highlight colour are set as a pair in both branches. An overdue task thus
            // stays red while it is selected, and a row that was red before gets both interface
            // colours back once its task is not overdue.
            if (isOverdue(task.deadline, host::Session::current().now())) {
                const host::ui::RGBColor red{0.9, 0.0, 0.0};
                colour->SetRGBColor(red);
                colour->SetHiliteRGBColor(red);
            } else {
                colour->SetInterfaceColor(host::ui::InterfaceColors::kText);
                colour->SetHiliteInterfaceColor(host::ui::InterfaceColors::kHighlightText);
            }
            // Bold stands for a task whose lock state is FREE; a task in any other state gets the
            // regular dialog font.
            const int32_t fontID = goxKOVATaskPanelUtils::getTaskLockState(task) == goxKOVATaskPanelUtils::FREE
                                       ? host::ui::kDialogBoldFontID
                                       : host::ui::kDialogFontID;
            font->SetFontID(fontID, fontID);
        }
    }
    // Groups and tasks are both indented here. An unbound name widget is passed as null, since it
    // has no control view to take a widget from.
    inKOVATreeViewWidgetMgr::indentRow(GetIndentForNode(node), row,
                                       name.isBound() ? name.getControlView()->GetWidget() : nullptr, nullptr);
    // The highlight is read from the tree controller's selection each time the row is filled.
    if (rowView)
        rowView->SetHilite(controller->IsSelected(node));
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

// ---- tree observer ----

void inKOVATaskTreeViewObserver::AutoAttach()
{
    // Refreshes the whole panel, the summary line included, and not only the tree that this
    // observer sits on.
    goxKOVATaskPanelUtils::updateTreeView();
}

// ---- menu actions ----

void inKOVATaskPanelActionComponent::DoAction(host::ActiveContext*, host::ui::ActionID action, const host::PMPoint&,
                                              host::ui::Widget*)
{
    // Both forms of the selection are fetched up front: the controller's commands work on the path
    // in the tree, the navigation and document commands on the task's data. Refresh, filter and
    // the publication switch use neither. UpdateActionStates is what disables the task commands
    // when nothing fitting is selected.
    const goxIntPath path = goxKOVATaskPanelUtils::getSelectedTaskPath();
    const goxTaskInfo task = goxKOVATaskPanelUtils::getSelectedTaskInfo();
    goxTaskTreeController& controller = goxTaskTreeController::it();
    switch (action) {
    case kinKOVAAcceptTaskActionID:
        controller.acceptTask(path);
        break;
    case kinKOVAReturnTaskActionID:
        controller.returnTask(path);
        break;
    case kinKOVATaskCompletedActionID:
        controller.taskCompleted(path);
        break;
    case kinKOVATaskDetailsActionID:
        controller.taskDetails(path);
        break;
    case kinKOVARefreshTasksActionID:
        controller.updateTasks();
        break;
    case kinKOVAShowInStructureActionID: {
        // The wait cursor lasts as long as this object, so the braces around the case limit it to
        // the navigation call.
        host::AcquireWaitCursor busy;
        goxKOVATaskPanelUtils::gotoInStructureView(task);
        break;
    }
    case kinKOVAShowInPublicationActionID: {
        host::AcquireWaitCursor busy;
        goxKOVATaskPanelUtils::gotoInPublicationView(task);
        break;
    }
    case kinKOVAOpenTaskDocumentActionID: {
        host::AcquireWaitCursor busy;
        goxKOVATaskPanelUtils::openDocument(task);
        break;
    }
    case kinKOVATaskFilterActionID:
        inKOVAUIUtils::showDialog(kinKOVATaskPanelDialogRsrcID, true);
        break;
    case kinKOVACurrentPublicationTasksActionID: {
        // The settings are changed in a local holder and written back before updateTasks(), so
        // that the update already runs with the new choice.
        goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
        settings.showTasksForCurrentPub = !settings.showTasksForCurrentPub;
        goxKOVAUtils::setKOVAAppDataHolder(settings);
        controller.updateTasks();
        break;
    }
    default:
        break;
    }
}

// Sets the state of each known action in the list. What depends on the selected task is worked out
// once before the loop; an action this component doesn't know keeps the state it has.
void inKOVATaskPanelActionComponent::UpdateActionStates(host::ActiveContext*, host::ui::ActionStateList* list,
                                                        const host::PMPoint&, host::ui::Widget*)
{
    if (!list)
        return;
    using Utils = goxKOVATaskPanelUtils;
    const goxTaskInfo task = Utils::getSelectedTaskInfo();
    const goxKOVAAppDataHolder settings = goxKOVAUtils::getKOVAAppDataHolder();
    // An empty ID means that no task is selected. The lock state is then NO_TASK and the task's
    // other properties aren't asked for.
    const bool selected = !task.id.empty();
    const int32_t lockState = selected ? Utils::getTaskLockState(task) : Utils::NO_TASK;
    const bool variables = selected && Utils::hasVariables(task);
    const bool gotoUrl = selected && Utils::canGotoUrl(task);
    const bool document = selected && Utils::hasDocument(task);
    const auto enabled = [](bool on) { return on ? host::ui::kEnabledAction : host::ui::kDisabled_Unselected; };
    for (int32_t n = 0; n < list->Length(); ++n) {
        switch (list->GetNthAction(n)) {
        case kinKOVAAcceptTaskActionID:
            // Flow-specific tasks are judged by their own fields, lockedBy here and canRelease for
            // returning. For the others the lock state decides: a FREE task can be accepted, one
            // that is LOCKED_BY_ME can be returned.
            list->SetNthActionState(n, enabled(selected && (task.kovaFlowSpecifics ? task.lockedBy.empty()
                                                                                   : lockState == Utils::FREE)));
            break;
        case kinKOVAReturnTaskActionID:
            list->SetNthActionState(n, enabled(selected && (task.kovaFlowSpecifics ? task.canRelease
                                                                                   : lockState == Utils::LOCKED_BY_ME)));
            break;
        case kinKOVATaskCompletedActionID:
            // Completing goes by the lock state for both kinds of task. It needs no check of its
            // own for a selection, as NO_TASK doesn't match.
            list->SetNthActionState(n, enabled(lockState == Utils::LOCKED_BY_ME));
            break;
        case kinKOVATaskDetailsActionID:
            list->SetNthActionState(n, enabled(variables));
            break;
        case kinKOVAShowInStructureActionID:
        case kinKOVAShowInPublicationActionID:
            list->SetNthActionState(n, enabled(gotoUrl));
            break;
        case kinKOVAOpenTaskDocumentActionID:
            list->SetNthActionState(n, enabled(document));
            break;
        case kinKOVATaskFilterActionID:
            list->SetNthActionState(n, host::ui::kEnabledAction);
            break;
        case kinKOVACurrentPublicationTasksActionID:
            // The action is a switch that stays enabled; its selected state shows whether the
            // restriction to the current publication is on.
            list->SetNthActionState(n, settings.showTasksForCurrentPub ? host::ui::kEnabledAndSelected
                                                                       : host::ui::kEnabledAction);
            break;
        default:
            break;
        }
    }
}

// ---- control view ----

host::PMPoint inKOVATaskPanelControlView::ConstrainDimensions(const host::PMPoint& desired) const
{
    // Each dimension is raised on its own: 150 by 300 becomes 207 by 300. The limits are compared
    // a hair below the minimum, so a size that misses it only by floating-point rounding is kept
    // as it is.
    host::PMPoint size = desired;
    if (size.x < 206.99999999)
        size.x = 207.0;
    if (size.y < 199.99999999)
        size.y = 200.0;
    return size;
}

// ---- registration ----

namespace inKOVATaskPanelLocal {

using host::ui::WidgetEntry;

// The panel: the summary over the tree.
WidgetEntry panelLayout()
{
    // Rectangles are given as left, top, right, bottom. The summary ends at 22 and the tree starts
    // at 26, running down to the panel's lower edge at 400.
    WidgetEntry panel(kinKOVATaskPanelBoss, kinKOVATaskPanelWidgetID, {0, 0, 300, 400},
                      u"0xa7b00kinKOVAUITaskPanelTitleKey");
    panel.withMenu(kinKOVATaskPanelMenuPath);
    panel.with({
        {host::ui::kStaticTextWidgetBoss, kinKOVATaskSummaryWidgetID, {4, 4, 296, 22}},
        {kinKOVATaskTreeBoss, kinKOVATaskTreeWidgetID, {0, 26, 300, 400}},
    });
    return panel;
}

// A row: expander, type icon, name.
WidgetEntry rowLayout()
{
    // The widget IDs have to match those that ApplyNodeIDToWidget binds to, which for the expander
    // is the toolkit's own ID. The name starts at 36, to the right of the icon that ends at 32.
    WidgetEntry row(kinKOVATaskRowBoss, kinKOVATaskRowWidgetType, {0, 0, 300, 20});
    row.with({
        {host::ui::kTreeExpanderWidgetBoss, host::ui::kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {kinKOVAObjTypeIconBoss, kinKOVATaskRowIconWidgetID, {16, 2, 32, 18}},
        {host::ui::kStaticTextWidgetBoss, kinKOVATaskRowNameWidgetID, {36, 0, 300, 20}},
    });
    return row;
}

// One menu entry: the action's ID and the string key of its name.
struct Action {
    host::ui::ActionID id;
    const char16_t* name;
};
// The menu in its order; refresh keeps the state it is registered with (enabled).
constexpr Action kActions[] = {
    {kinKOVAAcceptTaskActionID, u"0xa7b00kinKOVAUITaskPanelAcceptTaskKey"},
    {kinKOVAReturnTaskActionID, u"0xa7b00kinKOVAUITaskPanelReturnTaskKey"},
    {kinKOVATaskCompletedActionID, u"0xa7b00kinKOVAUITaskPanelTaskCompletedKey"},
    {kinKOVATaskDetailsActionID, u"0xa7b00kinKOVAUITaskPanelTaskDetailsKey"},
    {kinKOVAShowInStructureActionID, u"0xa7b00kinKOVAUITaskPanelShowInStructureKey"},
    {kinKOVAShowInPublicationActionID, u"0xa7b00kinKOVAUITaskPanelShowInPublicationKey"},
    {kinKOVAOpenTaskDocumentActionID, u"0xa7b00kinKOVAUITaskPanelOpenDocumentKey"},
    {kinKOVARefreshTasksActionID, u"0xa7b00kinKOVAUITaskPanelRefreshKey"},
    {kinKOVATaskFilterActionID, u"0xa7b00kinKOVAUITaskPanelFilterKey"},
    {kinKOVACurrentPublicationTasksActionID, u"0xa7b00kinKOVAUITaskPanelCurrentPublicationKey"},
};

// Adds the action component first, because each action is registered under that component's ID. It
// stops with false at the first action that is refused; the entries before it are then already in
// the menu.
bool registerActions()
{
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    if (!actions.AddComponent(kinKOVATaskPanelActionComponentImpl, std::make_unique<inKOVATaskPanelActionComponent>()))
        return false;
    // Positions count up by one from 1.0, so the order of kActions is the order of the menu:
    // accepting stands at 1, the publication switch at 10.
    double position = 1.0;
    for (const Action& action : kActions) {
        if (!actions.RegisterAction(action.id, kinKOVATaskPanelActionComponentImpl, action.name))
            return false;
        actions.GetMenuManager().AddMenuItem(action.id, kinKOVATaskPanelMenuPath, position);
        position += 1.0;
    }
    return true;
}

// Builds the key of a view resource. The panel's layout and its entry in the panel manager both
// use it, so the two keys can't drift apart.
host::ui::ResourceKey resource(uint32_t rsrcID)
{
    return {"", kinKOVAUIPrefix, host::ui::kViewRsrcType, rsrcID};
}

} // namespace inKOVATaskPanelLocal

// Each step up to the actions runs only if the ones before it succeeded, and a failure there ends
// the registration before a layout or the panel is announced.
bool inKOVATaskPanel::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    bool ok = registrar.defineWidgetClass(kinKOVATaskPanelBoss, kPalettePanelBoss, "inKOVATaskPanel");
    ok = ok && registrar.addWidgetInterface(kinKOVATaskPanelBoss, IID_ICONTROLVIEW,
                                            inKOVAUIMakeInterface<inKOVATaskPanelControlView>());
    ok = ok && registrar.defineWidgetClass(kinKOVATaskTreeBoss, kTreeViewWidgetBoss, "inKOVATaskTree");
    ok = ok && registrar.addWidgetInterface(kinKOVATaskTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVATaskTreeHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVATaskTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            inKOVAUIMakeInterface<inKOVATaskTreeViewWidgetMgr>());
    ok = ok && registrar.addWidgetInterface(kinKOVATaskTreeBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVATaskTreeViewObserver>());
    ok = ok && registrar.defineWidgetClass(kinKOVATaskRowBoss, kGenericPanelWidgetBoss, "inKOVATaskRow");
    ok = ok && tp::registerActions();
    if (!ok)
        return false;
    ok = registrar.registerLayout({tp::resource(kinKOVATaskPanelRsrcID), tp::panelLayout()});
    // The call stands to the left of && so that the row layout is registered even when the panel
    // layout was refused; the result still reports either failure.
    ok = registrar.registerLayout({tp::resource(kinKOVATaskRowRsrcID), tp::rowLayout()}) && ok;
    PanelMgr::current().registerPanel(kinKOVATaskPanelWidgetID, tp::resource(kinKOVATaskPanelRsrcID));
    return ok;
}

host::ui::Widget* inKOVATaskPanel::find()
{
    return host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVATaskPanelWidgetID);
}
