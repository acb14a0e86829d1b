/*
 * Runs the task detail dialog on the task and mode held by goxKOVATaskPanelUtils, which the
 * controller, observer, variables tree and row observers share instead of passing data to each
 * other. The controller shows and labels the widgets for the mode, and on OK it carries out the
 * ticked options and sets the dialog result. Meanwhile the observer keeps the save options
 * consistent, and each row observer writes typed values straight into the task. A save is just
 * recorded in goxSaveDocToDBWidgetSupport. Registration at the end ties these classes to their
 * widgets and defines both layouts.
 */
#include "inKOVAUITaskDetailDialog.h"

#include <string>
#include <vector>

#include "goxKOVATaskPanelUtils.h"
#include "goxLogMessage.h"
#include "goxSaveDocToDBWidgetSupport.h"
#include "goxTreeModel.h"
#include "host/PMString.h"
#include "host/PlugInManager.h"
#include "host/Presentation.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUITaskDetailDialogLocal {

using Utils = goxKOVATaskPanelUtils;
// Shared by the trace calls of the variables tree's widget manager.
constexpr const char* kTraceCategory = "KOVAtask";

// The widgets that the two columns are laid out with, bound on a panel.
struct Columns {
    explicit Columns(const inKOVAPanelControlDataAdaptor& adaptor)
        : name(kinKOVATDNameWidgetID, adaptor),
          description(kinKOVATDDescriptionWidgetID, adaptor),
          variables(kinKOVATDVariablesWidgetID, adaptor),
          tree(kinKOVATDStructureTreeWidgetID, adaptor),
          choice(kinKOVATDDataChoiceWidgetID, adaptor),
          note(kinKOVATDNoteWidgetID, adaptor)
    {
    }
    // The left column ends where the structure tree ends.
    void oneColumn()
    {
        // The tree's right edge serves as the measure even while the tree is hidden, as it is when
        // the controller calls this during initialization.
        const double right = tree.getRight();
        for (inKOVAWidget* widget : {static_cast<inKOVAWidget*>(&name), static_cast<inKOVAWidget*>(&description),
                                     static_cast<inKOVAWidget*>(&variables)})
            widget->setRight(right);
    }
    // Two columns divided at H = (R - L) * 0.5, L the name's left edge and R the structure tree's
    // right edge (H is the coordinate itself, not L plus half the width); the note follows the
    // left column's edge only when asked.
    void twoColumns(bool withNote)
    {
        // With L = 10 and R = 510 the divide is 250: the left column ends at 245 and the tree and
        // choice start at 255, leaving a gap of 10.
        const double divide = (tree.getRight() - name.getLeft()) * 0.5;
        for (inKOVAWidget* widget : {static_cast<inKOVAWidget*>(&name), static_cast<inKOVAWidget*>(&description),
                                     static_cast<inKOVAWidget*>(&variables)})
            widget->setRight(divide - 5);
        if (withNote)
            note.setRight(divide - 5);
        tree.setLeft(divide + 5);
        choice.setLeft(divide + 5);
    }
    inKOVATextWidget name;
    inKOVATextWidget description;
    inKOVATreeViewWidget variables;
    inKOVAWidget tree;
    inKOVAWidget choice;
    inKOVATextWidget note;
};

// A label's text: the translation of its string key.
host::PMString label(const char* key)
{
    // The key is the text until Translate replaces it, so the copy has to be translated before it
    // is handed to a widget.
    host::PMString text(key);
    text.Translate();
    return text;
}

// The row of a one-element path naming a visible variable of the dialog's task; -1 otherwise.
int32_t rowOf(const inKOVAUIIntNodeID& node)
{
    return node.rowIndex(static_cast<size_t>(Utils::getVisibleVariableCount(Utils::getDetailsDialogTask())));
}

} // namespace inKOVAUITaskDetailDialogLocal

namespace td = inKOVAUITaskDetailDialogLocal;

// ---- controller ----

inKOVAUITaskDetailDialogController::inKOVAUITaskDetailDialogController()
    : fName(kinKOVATDNameWidgetID),
      fDescription(kinKOVATDDescriptionWidgetID),
      fOK(host::ui::kOKButtonWidgetID),
      fCancel(host::ui::kCancelButton_WidgetID),
      fOption1(kinKOVATDOption1WidgetID),
      fOption2(kinKOVATDOption2WidgetID),
      fTree(kinKOVATDStructureTreeWidgetID),
      fChoice(kinKOVATDDataChoiceWidgetID),
      fVariables(kinKOVATDVariablesWidgetID),
      fNoteLabel(kinKOVATDNoteLabelWidgetID),
      fNote(kinKOVATDNoteWidgetID),
      fSupport(fChoice, fTree)
{
}

// Fills the dialog in a fixed order: bind the widgets, fill the common fields, hide whatever
// depends on the mode, lay out one column, then let the mode show its own widgets.
void inKOVAUITaskDetailDialogController::InitializeDialogFields(host::ui::ActiveContext* context)
{
    // Comes before the context check, so a save armed by an earlier run of the dialog is dropped
    // even when this one cannot be initialized.
    goxSaveDocToDBWidgetSupport::resetSaveData();
    if (!context) {
        goxAssert::method(GOX_SITE, "pContext");
        return;
    }
    const goxTaskInfo& task = td::Utils::getDetailsDialogTask();
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    // The members know just their widget IDs until activate binds them to this dialog's panel, so
    // this has to precede every call on them below.
    for (inKOVAWidget* widget : {static_cast<inKOVAWidget*>(&fName), static_cast<inKOVAWidget*>(&fDescription),
                                 static_cast<inKOVAWidget*>(&fOK), static_cast<inKOVAWidget*>(&fCancel),
                                 static_cast<inKOVAWidget*>(&fOption1), static_cast<inKOVAWidget*>(&fOption2),
                                 static_cast<inKOVAWidget*>(&fTree), static_cast<inKOVAWidget*>(&fChoice),
                                 static_cast<inKOVAWidget*>(&fVariables), &fNoteLabel, static_cast<inKOVAWidget*>(&fNote)})
        widget->activate(adaptor);
    // Set before the mode is handled, because completing a task asks fSupport for the selections
    // and whether a document is open.
    fSupport.setContext(context);

    fName.setString(td::Utils::getDisplayName(task), false);
    fDescription.setString(td::Utils::getDisplayDescription(task), false);
    // Starting from hidden means each mode needs to show just what it uses. Name, description and
    // variables are left out of this list because every mode has them.
    for (inKOVAWidget* widget : {static_cast<inKOVAWidget*>(&fOK), static_cast<inKOVAWidget*>(&fCancel),
                                 static_cast<inKOVAWidget*>(&fOption1), static_cast<inKOVAWidget*>(&fOption2),
                                 static_cast<inKOVAWidget*>(&fTree), static_cast<inKOVAWidget*>(&fChoice), &fNoteLabel,
                                 static_cast<inKOVAWidget*>(&fNote)})
        widget->hide();
    // One column is the starting layout; completing a task widens it to two below, after its tree
    // and choice have been shown.
    td::Columns columns(adaptor);
    columns.oneColumn();

    switch (td::Utils::getDetailsDialogMode()) {
    case td::Utils::ACCEPT:
        initializeAcceptTask();
        break;
    case td::Utils::RETURN:
        initializeReturnTask();
        break;
    case td::Utils::COMPLETED:
        initializeTaskCompleted(context);
        columns.twoColumns(true);
        break;
    // Any other mode is for looking: the cancel button, relabelled as a close button, is the one
    // button shown, and OK stays hidden.
    default:
        fCancel.setString(td::label("0xa7b00kinKOVAUITDCloseKey"), false);
        fCancel.show();
        break;
    }
    // Done last, after the column widths are settled, so the variables tree is loaded into its
    // final layout.
    fVariables.changeRoot(true);
}

// Offers opening the document and going to the task's object. Both boxes are always shown, but
// each is enabled and ticked from the same flag, so an action the task does not support cannot be
// chosen.
void inKOVAUITaskDetailDialogController::initializeAcceptTask()
{
    const goxTaskInfo& task = td::Utils::getDetailsDialogTask();
    fOK.setString(td::label("0xa7b00kinKOVAUITDAcceptKey"), false);
    fCancel.setString(td::label("Cancel"), false);
    fOK.show();
    fCancel.show();
    const bool document = td::Utils::hasDocument(task);
    fOption1.setString(td::label("0xa7b00kinKOVAUITDOpenDocKey"), false);
    fOption1.show();
    fOption1.setEnable(document);
    // ApplyDialogFields looks at the tick and not at the enabled state, so the tick must be off
    // when there is no document.
    fOption1.setState(document, true);
    const bool gotoUrl = td::Utils::canGotoUrl(task);
    fOption2.setString(td::label("0xa7b00kinKOVAUITDGotoInPubViewKey"), false);
    fOption2.show();
    fOption2.setEnable(gotoUrl);
    fOption2.setState(gotoUrl, false);
}

// Leaves both option boxes, the structure tree, the choice and the note hidden; returning a task
// needs just the variables and the two buttons.
void inKOVAUITaskDetailDialogController::initializeReturnTask()
{
    fOK.setString(td::label("0xa7b00kinKOVAUITDReturnKey"), false);
    fCancel.setString(td::label("Cancel"), false);
    fOK.show();
    fCancel.show();
}

// Sets up the save part of the dialog. Whether a document is open decides if that part can be used
// at all; without one the task can still be completed, since the save box is then unticked.
void inKOVAUITaskDetailDialogController::initializeTaskCompleted(host::ui::ActiveContext*)
{
    fOK.setString(td::label("0xa7b00kinKOVAUITDCompletedKey"), false);
    fCancel.setString(td::label("Cancel"), false);
    fOK.show();
    fCancel.show();
    fTree.show();
    fChoice.show();
    // The tree gets its nodes before setStructureSelection picks one of them, and the choice gets
    // its selection before it is read further down for fOption2.
    fTree.changeRoot(true);
    fSupport.setDataChoiceSelection();
    fSupport.setStructureSelection();
    const bool open = fSupport.isDocumentOpen();
    fOption1.setString(td::label("0xa7b00kinKOVAUITDSaveDocKey"), false);
    fOption1.show();
    fOption1.setEnable(open);
    fOption1.setState(open, true);
    fOption2.setString(td::label("0xa7b00kinKOVAUITDCloseAndDeleteKey"), false);
    fOption2.show();
    fTree.setEnable(open);
    fChoice.setEnable(open);
    fOption2.setState(false, false);
    // Closing and deleting needs an open document and a choice other than index 1. With a document
    // open, index 0 enables the box and index 1 disables it; it starts unticked either way.
    fOption2.setEnable(open && fChoice.getSelection() != 1);
    // The note is offered for tasks with kovaFlowSpecifics set; for others the label and box stay
    // hidden.
    if (td::Utils::getDetailsDialogTask().kovaFlowSpecifics) {
        fNoteLabel.show();
        fNote.show();
    }
}

// Carries out what the mode offers and records the outcome. The result becomes true at the very
// end, so a path that must not count as confirmed has to leave before that.
void inKOVAUITaskDetailDialogController::ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID)
{
    if (!context) {
        goxAssert::method(GOX_SITE, "pContext");
        return;
    }
    const goxTaskInfo& task = td::Utils::getDetailsDialogTask();
    switch (td::Utils::getDetailsDialogMode()) {
    case td::Utils::ACCEPT:
        // The two options are independent: with both ticked the document is opened first and the
        // object is shown afterwards.
        if (fOption1.getState())
            td::Utils::openDocument(task);
        if (fOption2.getState())
            td::Utils::gotoInPublicationView(task);
        break;
    case td::Utils::COMPLETED:
        // The note is stored before the save is tried, so it is already set when saveDocToDB fails
        // and the result becomes false.
        td::Utils::setNote(fNote.getString());
        // An unticked save box skips saveDocToDB altogether and completing still succeeds; a
        // ticked one makes the result depend on it.
        if (fOption1.getState() && !saveDocToDB(context)) {
            td::Utils::setDialogResult(false);
            return;
        }
        break;
    case td::Utils::RETURN:
        // Returning shows no note box, so the shared note is emptied rather than left with a text
        // from an earlier completion.
        td::Utils::setNote(std::wstring());
        break;
    default:
        break;
    }
    td::Utils::setDialogResult(true);
}

void inKOVAUITaskDetailDialogController::UserCancelled()
{
    td::Utils::setDialogResult(false);
}

// Records what to save, where and whether to close and delete, without saving anything itself. The
// record is the one InitializeDialogFields resets at the next start.
bool inKOVAUITaskDetailDialogController::saveDocToDB(host::ui::ActiveContext* context)
{
    host::Database* document = context ? context->GetContextDocument() : nullptr;
    // checkForUnSavedDocument runs before anything is recorded, so a refusal there leaves no save
    // armed.
    if (!document || !inKOVAUIUtils::checkForUnSavedDocument(document))
        return false;
    goxKOVAObjectRef parent;
    const std::vector<goxIntPath> selected = fTree.getSelectedNodes();
    // A parent is taken only from a single selected node; with none or several selected, parent
    // stays as default constructed.
    if (selected.size() == 1)
        parent = goxTreeModel::it().getNodeData(selected.front()).objectRef;
    // The choice's index is turned into the data choice by fSupport, which was given the same list
    // widget in the constructor.
    goxSaveDocToDBWidgetSupport::setSaveData(fSupport.getDataChoice(fChoice.getSelection()), parent,
                                             fOption2.getState());
    return true;
}

// ---- observer ----

inKOVAUITaskDetailDialogObserver::inKOVAUITaskDetailDialogObserver()
    : fOption1(kinKOVATDOption1WidgetID),
      fOption2(kinKOVATDOption2WidgetID),
      fTree(kinKOVATDStructureTreeWidgetID),
      fChoice(kinKOVATDDataChoiceWidgetID)
{
}

// Listens to the save box and the choice. The tree and fOption2 are merely bound, since Update
// changes them but does not need to hear from them.
void inKOVAUITaskDetailDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    const host::ui::Dialog* dialog = GetDialog();
    host::ui::Widget* panel = dialog ? dialog->GetDialogPanel() : nullptr;
    // Looks for one of the dialog's own widgets first, so nothing is attached when the panel is
    // missing or lacks it. The outcome is kept for AutoDetach.
    fAttached = panel && panel->findWidget(kinKOVATDOption1WidgetID);
    if (fAttached) {
        fOption1.attachObserver(adaptor);
        fChoice.attachObserver(adaptor);
        fTree.activate(adaptor);
        fOption2.activate(adaptor);
    }
    CDialogObserver::AutoAttach();
}

void inKOVAUITaskDetailDialogObserver::AutoDetach()
{
    // Detaches exactly what AutoAttach attached. Clearing the flag keeps a second call from
    // detaching the widgets again.
    if (fAttached) {
        const ObserverIPanelControlDataAdaptor adaptor(this);
        fOption1.detachObserver(adaptor);
        fChoice.detachObserver(adaptor);
        fAttached = false;
    }
    CDialogObserver::AutoDetach();
}

// Keeps the save widgets in step while a task is being completed. Changes of fOption1 and the
// choice end here in every mode; anything else goes on to the base class.
void inKOVAUITaskDetailDialogObserver::Update(host::ClassID change, host::ui::Subject* subject,
                                              host::InterfaceID protocol, void* changedBy)
{
    const host::ui::WidgetID changed = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (changed == host::ui::kInvalidWidgetID)
        return;
    const bool completed = td::Utils::getDetailsDialogMode() == td::Utils::COMPLETED;
    if (changed == kinKOVATDOption1WidgetID) {
        if (completed) {
            const bool save = fOption1.getState();
            fTree.setEnable(save);
            fChoice.setEnable(save);
            // The same rule as in initializeTaskCompleted, with the save box in place of the open
            // document: ticked with index 0 enables fOption2, ticked with index 1 or unticked
            // disables it.
            fOption2.setEnable(save && fChoice.getSelection() != 1);
            // A disabled box must not keep its tick, because saveDocToDB reads the state alone.
            // Ticking save again therefore starts with fOption2 cleared.
            if (!fOption2.isEnabled())
                fOption2.setState(false, false);
        }
        return;
    }
    if (changed == kinKOVATDDataChoiceWidgetID) {
        if (completed) {
            if (fChoice.getSelection() == 1) {
                fOption2.setState(false, false);
                fOption2.disable();
            } else {
                // The save box needs no test here, since the choice itself is disabled whenever
                // that box is unticked. Only the enabled state returns; a tick cleared by index 1
                // is not restored.
                fOption2.enable();
            }
        }
        return;
    }
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

// ---- control view ----

void inKOVAUITaskDetailDialogControlView::Resize(const host::PMPoint& size, bool invalidate)
{
    // The base class resizes first, so that the columns below are computed from the tree's right
    // edge after the resize.
    host::ui::ControlView::Resize(size, invalidate);
    td::Columns columns{IControlViewIPanelControlDataAdaptor(this)};
    // The tree's visibility stands in for the mode: the controller shows it only when a task is
    // being completed.
    if (columns.tree.isVisible())
        columns.twoColumns(false);
    else
        columns.oneColumn();
}

// ---- variables tree ----

unsigned long inKOVAUITDTreeViewHierarchyAdapter::getNumChildren(const goxIntPath&) const
{
    // A count of zero or less becomes 0; casting -1 straight to unsigned long would give an
    // enormous number of rows.
    const int32_t count = td::Utils::getVisibleVariableCount(td::Utils::getDetailsDialogTask());
    return count > 0 ? static_cast<unsigned long>(count) : 0;
}

inKOVATaskDetailTreeViewWidgetMgr::inKOVATaskDetailTreeViewWidgetMgr()
{
    goxTraceFlow::method(GOX_SITE, td::kTraceCategory, "inKOVATaskDetailTreeViewWidgetMgr\n");
}

std::unique_ptr<host::ui::Widget> inKOVATaskDetailTreeViewWidgetMgr::CreateWidgetForNode(const host::ui::NodeID&) const
{
    goxTraceFlow::method(GOX_SITE, td::kTraceCategory, "CreateWidgetForNode\n");
    std::unique_ptr<host::ui::Widget> row = inKOVAUIMakeRowWidget(kinKOVATaskDetailRowRsrcID, __func__);
    // The row may be null when it could not be made; it is then returned as null, and the
    // highlight is switched off only on a row that has a view.
    if (auto* view = row ? row->query<host::ui::ControlView>() : nullptr)
        view->SetHilite(false);
    return row;
}

host::ui::WidgetID inKOVATaskDetailTreeViewWidgetMgr::GetWidgetTypeForNode(const host::ui::NodeID&) const
{
    goxTraceFlow::method(GOX_SITE, td::kTraceCategory, "GetWidgetTypeForNode\n");
    // Every node gets the same type, as the tree holds nothing but variable rows.
    return kinKOVATDRowWidgetType;
}

// Fills one row from the variable whose visible index is the node's path element, then lets the
// base class finish. The checks for row, node and edit box attributes return false before the base
// class is called.
bool inKOVATaskDetailTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                            int32_t message)
{
    if (!row) {
        goxAssert::method(GOX_SITE, "pWidget");
        return false;
    }
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const goxIntPath& path = id->getPath();
    const goxTaskInfo& task = td::Utils::getDetailsDialogTask();
    // The index counts visible variables only, the same numbering the row observer uses to write a
    // value back. An empty path is read as index 0.
    const goxTaskInfo::Variable* variable = td::Utils::getNthVisibleVariable(task, path.empty() ? 0 : path[0]);
    if (!variable)
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    // Bound to this row rather than to the dialog, because the label and value IDs are the same in
    // every row.
    const IControlViewIPanelControlDataAdaptor adaptor(row->query<host::ui::ControlView>());
    inKOVATextWidget(kinKOVATDRowLabelWidgetID, adaptor).setString(variable->description, false);
    inKOVATextWidget value(kinKOVATDRowValueWidgetID, adaptor);
    value.setString(variable->value, false);
    auto* attributes = value.isBound() ? value.getControlView()->query<host::ui::EditBoxAttributes>() : nullptr;
    if (!attributes) {
        goxAssert::method(GOX_SITE, "valueEditBoxAttributes");
        return false;
    }
    // For example, a variable marked 'D' is read-only even when completing, and one with another
    // marking is editable when completing but read-only when accepting.
    const int32_t mode = td::Utils::getDetailsDialogMode();
    const bool editable = (mode == td::Utils::RETURN || mode == td::Utils::COMPLETED) && variable->marking != 'D';
    // Set in both directions on each call, so the box does not depend on what was applied to it
    // before.
    attributes->SetReadOnlyAttr(!editable);
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

// ---- row observer ----

void inKOVAUITDTreeViewNodeObserver::AutoAttach()
{
    // The adaptor is made from this observer, so fValue is the value box of its own row and not
    // that of a neighbouring one.
    fValue.attachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

void inKOVAUITDTreeViewNodeObserver::AutoDetach()
{
    fValue.detachObserver(TreeViewNodeObserverIPanelControlDataAdaptor(this));
}

// Takes the edited text of one row into the dialog's task. The widget alone does not tell which
// variable it shows, so the row's node supplies the index.
void inKOVAUITDTreeViewNodeObserver::Update(host::ClassID, host::ui::Subject* subject, host::InterfaceID, void*)
{
    const host::ui::WidgetID changed = inKOVAUISubjectWidgetID(subject, GOX_SITE);
    if (changed == host::ui::kInvalidWidgetID)
        return;
    const inKOVAUIIntNodeID* node = inKOVAUITreeNodeObserverBridge::rowNode(this);
    if (!node)
        return;
    // A variable's path has exactly one element; other depths and changes of other widgets are
    // ignored.
    if (node->getPath().size() != 1 || changed != kinKOVATDRowValueWidgetID)
        return;
    // Writes to the shared task immediately, so ApplyDialogFields has no variables left to
    // collect.
    td::Utils::setNthVisibleVariableValue(td::Utils::getDetailsDialogTask(), node->getPath()[0], fValue.getString());
}

// ---- registration ----

bool inKOVAUITaskDetailDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Each class is defined before interfaces are added to it, and the ok chain stops at the first
    // refusal, so no later step builds on one that failed.
    bool ok = registrar.defineWidgetClass(kinKOVATDDialogBoss, kDialogPanelBoss, "inKOVAUITaskDetailDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVATDDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVAUITaskDetailDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVATDDialogBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAUITaskDetailDialogObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVATDDialogBoss, IID_ICONTROLVIEW,
                                            inKOVAUIMakeInterface<inKOVAUITaskDetailDialogControlView>());
    ok = ok && registrar.defineWidgetClass(kinKOVATDTreeBoss, kTreeViewWidgetBoss, "inKOVAUITDTree");
    ok = ok && registrar.addWidgetInterface(kinKOVATDTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVAUITDTreeViewHierarchyAdapter>());
    ok = ok && registrar.addWidgetInterface(kinKOVATDTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            inKOVAUIMakeInterface<inKOVATaskDetailTreeViewWidgetMgr>());
    ok = ok && registrar.defineWidgetClass(kinKOVATDRowBoss, kGenericPanelWidgetBoss, "inKOVAUITDRow");
    ok = ok && registrar.addWidgetInterface(kinKOVATDRowBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAUITDTreeViewNodeObserver>());
    // The layouts name the classes above, so they are registered only when all of those are in
    // place.
    if (!ok)
        return false;

    WidgetEntry dialog(kinKOVATDDialogBoss, kinKOVATaskDetailDialogRsrcID, {0, 0, 520, 375},
                       u"0xa7b00kinKOVAUITDDialogTitleKey");
    // The variables tree and the structure tree overlap here from 260 to 510. Columns separates
    // them at run time, or the structure tree stays hidden. The button texts are likewise replaced
    // by the controller for the mode.
    dialog.with({
        {kStaticTextWidgetBoss, kinKOVATDNameWidgetID, {10, 10, 510, 28}},
        {kStaticTextWidgetBoss, kinKOVATDDescriptionWidgetID, {10, 30, 510, 48}},
        {kinKOVATDTreeBoss, kinKOVATDVariablesWidgetID, {10, 55, 510, 230}},
        {kinKOVAStructureTreeBoss, kinKOVATDStructureTreeWidgetID, {260, 55, 510, 230}},
        {kDropDownListWidgetBoss, kinKOVATDDataChoiceWidgetID, {260, 235, 510, 255}},
        {kStaticTextWidgetBoss, kinKOVATDNoteLabelWidgetID, {10, 235, 60, 253}, u"0xa7b00kinKOVAUITDNoteKey"},
        {kEditBoxWidgetBoss, kinKOVATDNoteWidgetID, {65, 235, 250, 275}},
        {kCheckBoxWidgetBoss, kinKOVATDOption1WidgetID, {10, 285, 340, 303}},
        {kCheckBoxWidgetBoss, kinKOVATDOption2WidgetID, {10, 307, 340, 325}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {330, 340, 410, 365}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {420, 340, 500, 365}, u"OK"},
    });
    // The row's two widget IDs are the ones ApplyNodeIDToWidget fills and the row observer listens
    // to, so they must change together.
    WidgetEntry row(kinKOVATDRowBoss, kinKOVATDRowWidgetType, {0, 0, 500, 22});
    row.with({
        {kStaticTextWidgetBoss, kinKOVATDRowLabelWidgetID, {4, 1, 180, 21}},
        {kEditBoxWidgetBoss, kinKOVATDRowValueWidgetID, {185, 1, 495, 21}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATaskDetailDialogRsrcID}, std::move(dialog)});
    // The row layout is registered even when the dialog's was refused, because ok is tested last;
    // the result is true only if both succeeded.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATaskDetailRowRsrcID}, std::move(row)}) && ok;
}
