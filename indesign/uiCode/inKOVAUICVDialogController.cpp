/*
 * Runs the tree dialogs in which a version, a publication, a page plan or a mount version is
 * chosen. An opener describes the purpose in a DialogState kept alive around open(), and the
 * controller reads it back through the state's static members to set the tree's depth, judge the
 * selection and apply it. The observer repeats the validation when the tree selection changes and
 * switches OK accordingly. The outcome returns to the openers in sDialogResult. An installed
 * Chooser takes the place of the dialogs.
 */
#include "inKOVAUICVDialogController.h"

#include <functional>
#include <memory>
#include <string>

#include "goxLogMessage.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxPublicationTreeController.h"
#include "goxPublicationTreeModel.h"
#include "goxUIDBFacade.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAPublicationTree.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUICVDialogLocal {

using Model = goxPublicationTreeModel;
using State = goxPublicationTreeModel::DialogState;
using Controller = goxPublicationTreeController;

// Not owned: whoever installs a chooser must keep it alive until it is replaced. Null means the
// real dialogs are used.
inKOVAUICVDialogController::Chooser* sChooser = nullptr;
// The outcome of the last dialog: true after a confirmed and applied choice.
bool sDialogResult = false;

std::wstring translated(const char16_t* key)
{
    const std::u16string text = host::Session::current().translate(key);
    // Copies unit by unit, so a surrogate pair stays two elements even where wchar_t is 32 bits
    // wide.
    return std::wstring(text.begin(), text.end());
}

// The title is passed on each opening because three purposes share the layout
// kinKOVAChooseVersionDialogRsrcID, which is registered with only one title.
void open(uint32_t dialogID, const char16_t* titleKey)
{
    inKOVAUIUtils::showDialog(dialogID, true, host::Session::current().translate(titleKey));
}

// The purpose of the open dialog, read from the dialog state.
Model::DepthLimit depthLimit()
{
    if (State::sPagePlanState)
        return Model::kNoDepthLimit;
    // Choosing a mount version sets neither pointer and so ends up with the version limit.
    return State::sChosenPublication ? Model::kPublicationDepthLimit : Model::kVersionDepthLimit;
}

Controller::RequestType requestType()
{
    // Tests the publication before the plan, the reverse of depthLimit(). The two functions agree
    // only as long as at most one of these pointers is set.
    if (State::sChosenPublication)
        return Controller::kPublicationRequest;
    return State::sPagePlanState ? Controller::kPlanRequest : Controller::kVersionRequest;
}

template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// Both dialogs: the publication tree, the context drop-down below it, Cancel and OK.
host::ui::LayoutResource layout(uint32_t dialogID, const char16_t* titleKey)
{
    using namespace host::ui;
    // Both dialogs use the same panel class, hence the same controller and observer; only the
    // resource ID, the panel's widget ID and the title differ.
    WidgetEntry dialog(kinKOVACVDialogBoss, dialogID == kinKOVAChooseVersionDialogRsrcID ? kinKOVAChooseDialogWidgetID
                                                                                         : kinKOVAChooseMountDialogWidgetID,
                       {0, 0, 320, 420}, titleKey);
    dialog.with({
        {kinKOVACVTreeBoss, kinKOVACVTreeWidgetID, {10, 10, 310, 340}},
        {kDropDownListWidgetBoss, kinKOVACVContextWidgetID, {10, 350, 310, 370}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {150, 385, 230, 410}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {240, 385, 310, 410}, u"OK"},
    });
    return {{"", kinKOVAUIPrefix, kViewRsrcType, dialogID}, std::move(dialog)};
}

} // namespace inKOVAUICVDialogLocal

namespace cv = inKOVAUICVDialogLocal;

// ---- openers ----

inKOVAUICVDialogController::Chooser* inKOVAUICVDialogController::install(Chooser* chooser)
{
    // The previous chooser is handed back so that a caller can reinstall it when done.
    Chooser* before = cv::sChooser;
    cv::sChooser = chooser;
    return before;
}

void inKOVAUICVDialogController::openChooseVersion()
{
    if (cv::sChooser)
        return cv::sChooser->openChooseVersion();
    // The version tree is the one the path is looked up in: the state is set first.
    cv::State state(true, goxIntPath(), nullptr);
    const goxIntPath path =
        cv::Controller::it().getPathToVersion(goxUIDBFacade::it()->getCurrentVersion().versionID);
    // A version that is not found has an empty path, and the dialog then opens without this
    // preselection.
    if (!path.empty()) {
        state.selList = {path};
        // sSelList points into the local state, which therefore has to live until open() returns.
        cv::State::sSelList = &state.selList;
    }
    cv::open(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChangeDialogTitleKey");
}

void inKOVAUICVDialogController::openChoosePublication(goxObjectDetail* publication)
{
    if (cv::sChooser)
        return cv::sChooser->openChoosePublication(publication);
    // The publication must not be null here, as it is read at once. It then serves as the state's
    // chosen publication, which makes this a publication request.
    const goxIntPath path = cv::Controller::it().getPathToObject(publication->object);
    cv::State state(false, path, publication);
    cv::open(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChoosePubDialogTitleKey");
}

bool inKOVAUICVDialogController::openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& planState)
{
    if (cv::sChooser)
        return cv::sChooser->openChoosePlan(object, planState);
    // Copied beforehand because ApplyDialogFields() passes the plan state on by reference, and the
    // return value depends on whether its planID changed.
    const std::wstring before = planState.planID;
    cv::Controller& controller = cv::Controller::it();
    goxIntPath path = controller.getPathToObject(object);
    // Adjusts the path in place with the same limit that depthLimit() gives the tree in plan mode,
    // so that the preselection fits the tree shown.
    controller.makeViewPath(path, cv::Model::kNoDepthLimit);
    {
        // The inner block ends the state's life before the result is evaluated.
        cv::State state(path, planState);
        cv::open(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChoosePlanDialogTitleKey");
    }
    // Confirming is not enough: if planID was "7" before and is still "7" after OK, the answer is
    // false and the caller sees no change.
    return cv::sDialogResult && planState.planID != before;
}

bool inKOVAUICVDialogController::openChooseMountVersion(goxPlaceData& placeData, const std::vector<goxIntPath>& paths)
{
    if (cv::sChooser)
        return cv::sChooser->openChooseMountVersion(placeData, paths);
    {
        cv::State state(placeData, paths);
        // A null list makes InitializeDialogFields() skip the preselection.
        if (paths.empty())
            cv::State::sSelList = nullptr;
        cv::open(kinKOVAChooseMountVersionDialogRsrcID, u"0xa7b00kinKOVAUICVDialogTitleKey");
    }
    return cv::sDialogResult;
}

bool inKOVAUICVDialogController::getUserCancelled()
{
    return cv::sChooser ? cv::sChooser->getUserCancelled() : cv::sDialogResult;
}

bool inKOVAUICVDialogController::canApplyChoices()
{
    // Only steps for the version dialog's resource are asked for; the mount dialog's resource
    // plays no part in the answer.
    return cv::sChooser != nullptr ||
           host::ui::UIDriver::current().hasStepsFor(kinKOVAChooseVersionDialogRsrcID);
}

// ---- controller ----

inKOVAUICVDialogController::inKOVAUICVDialogController()
    : fOK(host::ui::kOKButtonWidgetID),
      fTree(kinKOVACVTreeWidgetID),
      fContext(kinKOVACVContextWidgetID, cv::translated(u"0xa7b00kinKOVAUICVSameContextAsVersionKey"))
{
}

void inKOVAUICVDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    CDialogController::InitializeDialogFields(context);
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    // The widgets must be bound to this dialog's panel before anything below uses them.
    fOK.activate(adaptor);
    fTree.activate(adaptor);
    fContext.activate(adaptor);

    // The limit has to be in the tree's data before changeRoot() sets up the tree. Otherwise the
    // default from registerWith(), the version limit, would apply to publications and plans too.
    if (host::ui::ControlView* tree = fTree.getControlView())
        if (auto* data = tree->query<IinKOVAUIPublicationTreeData>())
            data->setDepthLimit(cv::depthLimit());
    fTree.changeRoot(true);

    if (const std::vector<goxIntPath>* paths = cv::State::sSelList; paths && !paths->empty()) {
        // The first path is shown and selected here; selectSiblings() adds the others to it.
        fTree.showObject(paths->front(), false, true);
        // False means the tree lacks an interface it needs, and the setup ends before OK and the
        // context list are set.
        if (paths->size() > 1 && !selectSiblings(*paths))
            return;
    }
    // Comes after the preselection because validation reads the tree's current selection.
    // kDefaultWidgetId stands for "nothing to complain about".
    fOK.setEnable(ValidateDialogFields(context) == host::ui::kDefaultWidgetId);

    const std::wstring& displayContext = goxKOVAUtils::getKOVAAppDataHolder().displayContext;
    if (!displayContext.empty())
        fContext.selectContextID(goxContextID(displayContext), false);
    else
        fContext.select(0, false);
}

// Extends the selection to further children of the first path's parent. For the paths 0-2-1 and
// 0-2-4 the parent path is 0-2: the walk goes from the root to child 0, then to its child 2, and
// there child 4 is selected as well. False is returned only for a missing tree interface, not for
// a path that leads nowhere.
bool inKOVAUICVDialogController::selectSiblings(const std::vector<goxIntPath>& paths)
{
    host::ui::ControlView* view = fTree.getControlView();
    auto* controller = view ? view->query<host::ui::TreeViewController>() : nullptr;
    if (!controller) {
        goxAssert::method(GOX_SITE, "treeControl");
        return false;
    }
    const auto* adaptor = view->query<host::ui::TreeViewHierarchyAdapter>();
    if (!adaptor) {
        goxAssert::method(GOX_SITE, "hierAdaptor");
        return false;
    }
    const goxIntPath parentPath = paths.front().getParent();
    host::ui::NodeID parent = adaptor->GetRootNode();
    // Each path element is a child index at its depth. The walk stops at the first index that has
    // no node.
    for (size_t depth = 0; depth < parentPath.size() && parent.IsValid(); ++depth)
        parent = adaptor->GetNthChild(parent, parentPath[depth]);
    // Not an error: the dialog carries on with the first path alone.
    if (!parent.IsValid())
        return true;
    // Starts at 1 because the caller has already dealt with the first path.
    for (size_t i = 1; i < paths.size(); ++i) {
        // The empty test must come first, since back() below needs at least one element. Paths
        // under another parent are skipped, as their last index would pick an unrelated child
        // here.
        if (paths[i].empty() || paths[i].getParent() != parentPath)
            continue;
        const host::ui::NodeID node = adaptor->GetNthChild(parent, paths[i].back());
        if (node.IsValid())
            controller->Select(node, true, false);
    }
    return true;
}

// Looks at the first selected node only. An empty path means that nothing is selected or that the
// node is of a foreign type.
goxIntPath inKOVAUICVDialogController::getSelectionPath() const
{
    host::ui::NodeIDList nodes;
    fTree.getSelectedNodes(nodes);
    if (nodes.empty())
        return goxIntPath();
    const inKOVAUIIntNodeID* node = inKOVAUIIntNodeID::of(nodes.front());
    if (!node) {
        goxAssert::method(GOX_SITE, "nodeID");
        return goxIntPath();
    }
    return node->getPath();
}

// Returns the tree's widget ID when the selection cannot be applied. With several nodes selected,
// only the first is judged.
host::ui::WidgetID inKOVAUICVDialogController::ValidateDialogFields(host::ui::ActiveContext*)
{
    goxIntPath path = getSelectionPath();
    const cv::Controller::RequestType request = cv::requestType();
    cv::Controller& controller = cv::Controller::it();
    bool valid = !path.empty();
    // The path is a local copy, so adapting it leaves the tree's selection alone. An empty path
    // never gets as far as the controller.
    if (valid && request == cv::Controller::kPlanRequest)
        valid = controller.adaptPath(path, cv::Model::kNoDepthLimit);
    valid = valid && controller.canApplyDialogSelection(path, request);
    return valid ? host::ui::kDefaultWidgetId : kinKOVACVTreeWidgetID;
}

void inKOVAUICVDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    // Success is assumed first; the failing exits below take it back through UserCancelled().
    cv::sDialogResult = true;
    host::ui::NodeIDList nodes;
    fTree.getSelectedNodes(nodes);
    const bool planMode = cv::State::sPagePlanState != nullptr;
    cv::Controller& controller = cv::Controller::it();
    std::vector<goxIntPath> paths;
    for (const host::ui::NodeID& node : nodes) {
        const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
        // One unusable node gives up the whole choice, before any path has been handed to the
        // controller.
        if (!intNode) {
            goxAssert::method(GOX_SITE, "nodeID");
            UserCancelled();
            return;
        }
        goxIntPath path = intNode->getPath();
        // Plan paths need the same adaptation as in ValidateDialogFields(), so that what is
        // applied matches what was judged.
        if (planMode)
            controller.adaptPath(path, cv::Model::kNoDepthLimit);
        paths.push_back(path);
    }
    bool applied = false;
    if (planMode) {
        // Writes to the caller's plan state, which openChoosePlan() then compares. The context
        // list is not used in this mode.
        applied = controller.applyDialogSelection(paths, *cv::State::sPagePlanState);
    } else {
        goxContextID contextID = fContext.getSelectedContextID();
        // The chosen publication and the place data are passed as the opener's state left them,
        // which is how the controller learns what the choice is for.
        applied = controller.applyDialogSelection(paths, contextID, cv::State::sChosenPublication,
                                                  cv::State::sPlaceData);
    }
    if (!applied)
        UserCancelled();
}

void inKOVAUICVDialogController::UserCancelled()
{
    // ApplyDialogFields() calls this too, so a choice that could not be applied looks the same to
    // the openers as a cancelled one.
    cv::sDialogResult = false;
}

void inKOVAUICVDialogController::ClosingDialog()
{
    fTree.deactivate();
    fContext.deactivate();
}

// ---- observer ----

inKOVAUICVDialogObserver::inKOVAUICVDialogObserver() : fTree(kinKOVACVTreeWidgetID), fOK(host::ui::kOKButtonWidgetID) {}

void inKOVAUICVDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fTree.attachObserver(adaptor);
    // This is the observer's own handle on the OK button, separate from the controller's fOK. It
    // is only activated, not observed, so AutoDetach() has nothing to detach for it.
    fOK.activate(adaptor);
    inKOVAUICloseableDialogObserver::AutoAttach();
}

void inKOVAUICVDialogObserver::AutoDetach()
{
    fTree.detachObserver(ObserverIPanelControlDataAdaptor(this));
    inKOVAUICloseableDialogObserver::AutoDetach();
}

void inKOVAUICVDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                      void* changedBy)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    // The subject may be null or have no view; such changes skip this block and go straight to the
    // base class.
    if (view && view->GetWidgetID() == kinKOVACVTreeWidgetID && change == host::ui::kPopupChangeStateMessage) {
        host::ui::Dialog* dialog = GetDialog();
        host::ui::DialogController* controller = dialog ? dialog->controller() : nullptr;
        if (!controller)
            goxAssert::method(GOX_SITE, "controller");
        else {
            host::ActiveContext context = host::ActiveContext::current();
            // Asks the controller rather than judging here, so that OK follows the same rule as
            // when the dialog was opened.
            fOK.setEnable(controller->ValidateDialogFields(&context) == host::ui::kDefaultWidgetId);
        }
    }
    // Runs for tree changes as well, since the base class handles the dialog's other widgets and
    // its closing.
    inKOVAUICloseableDialogObserver::Update(change, subject, protocol, changedBy);
}

// ---- registration ----

bool inKOVAUICVDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using cv::make;
    bool ok = registrar.defineWidgetClass(kinKOVACVDialogBoss, kDialogPanelBoss, "inKOVAUICVDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVACVDialogBoss, IID_IDIALOGCONTROLLER, make<inKOVAUICVDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVACVDialogBoss, IID_IOBSERVER, make<inKOVAUICVDialogObserver>());
    // The publication tree without the publication view's observer: the dialog builds its tree.
    ok = ok && registrar.defineWidgetClass(kinKOVACVTreeBoss, kTreeViewWidgetBoss, "inKOVAUICVTree");
    ok = ok && registrar.addWidgetInterface(kinKOVACVTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVAPublicationTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVACVTreeBoss, IID_ITREEVIEWWIDGETMGR, make<inKOVAPublicationTreeViewWidgetMgr>());
    ok = ok && registrar.addWidgetInterface(kinKOVACVTreeBoss, IinKOVAUIPublicationTreeData::kIID, [] {
        // This limit is only a starting value, which InitializeDialogFields() replaces according
        // to the purpose of each opening.
        return std::make_unique<inKOVAUIPublicationTreeDataPersist>(goxPublicationTreeModel::kVersionDepthLimit);
    });
    if (!ok)
        return false;
    ok = registrar.registerLayout(cv::layout(kinKOVAChooseVersionDialogRsrcID, u"0xa7b00kinKOVAUICVChangeDialogTitleKey"));
    // The second layout is registered even if the first was refused; the result is true only when
    // both succeeded.
    return registrar.registerLayout(cv::layout(kinKOVAChooseMountVersionDialogRsrcID, u"0xa7b00kinKOVAUICVDialogTitleKey")) && ok;
}
