/*
 * Lists the entries of the shared search result model in a dialog and writes the user's choice
 * back to that model. The controller binds the tree and fills the status line; the tree asks the
 * hierarchy adaptor for the number of rows and the widget manager to make and fill them. No copy
 * of the results is kept here, so a row's path {n} is an index into the model as it stands at that
 * moment. registerWith supplies the classes and layouts the dialog is built from.
 */
#include "inKOVASearchResultDialog.h"

#include <string>

#include "goxLogMessage.h"
#include "goxProductSearch.h"
#include "goxSearchResultModel.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStringUtils.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIListTreeDialogController.h"

// ---- controller ----

inKOVASearchResultController::inKOVASearchResultController() : fResults(kinKOVASearchResultTreeWidgetID) {}

void inKOVASearchResultController::InitializeDialogFields(host::ui::ActiveContext*)
{
    const size_t count = goxSearchResultModel::it()->getResultCount();
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    fResults.activate(adaptor);
    fResults.changeRoot(true);
    inKOVATextWidget status(kinKOVASearchResultStatusWidgetID, adaptor);
    std::wstring text = inKOVAStringUtils::toStdWstring(host::PMString(u"0xa7b00kinKOVAUISearchResultStatusKey"), true);
    // Matched literally, with two percent signs on both sides; no formatting function reads this
    // text.
    static const std::wstring kPlaceholder = L"%%N%%";
    // A text without the placeholder is shown unchanged. If the maximum were 100, 40 results would
    // put in "40" and 100 would put in "100+".
    const size_t at = text.find(kPlaceholder);
    if (at != std::wstring::npos)
        text.replace(at, kPlaceholder.size(),
                     std::to_wstring(count) + (count >= goxProductSearch::getSearchMax() ? L"+" : L""));
    status.setString(text, false);
}

void inKOVASearchResultController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    fResults.activate(DialogControllerIPanelControlDataAdaptor(this));
    goxIntPath path;
    // The size test guards path[0], as the root's path is empty and has no element to read.
    if (inKOVAUISingleSelectedPath(fResults, path, GOX_SITE) && path.size() == 1)
        goxSearchResultModel::it()->setSelectedResult(path[0]);
}

// ---- list ----

unsigned long inKOVAUISRTreeViewHierarchyAdaptor::getNumChildren(const goxIntPath& path) const
{
    // Any row path, such as {3}, answers 0, which keeps the list one level deep.
    return path.empty() ? goxSearchResultModel::it()->getResultCount() : 0;
}

std::unique_ptr<host::ui::Widget> inKOVAUISRTreeViewWidgetMgr::CreateWidgetForNode(const host::ui::NodeID&) const
{
    return inKOVAUIMakeRowWidget(kinKOVASearchResultRowRsrcID, "CreateWidgetForNode");
}

bool inKOVAUISRTreeViewWidgetMgr::ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row,
                                                      int32_t message)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    const goxSearchResultModel* model = goxSearchResultModel::it();
    // The index is worked out against the model's present count; a negative one leaves the row's
    // text alone, yet the base class below still gets the node.
    const int32_t index = id->rowIndex(model->getResultCount());
    if (index >= 0) {
        const IControlViewIPanelControlDataAdaptor adaptor(row ? row->query<host::ui::ControlView>() : nullptr);
        inKOVATextWidget(kinKOVASearchResultRowTextWidgetID, adaptor)
            .setString(model->getResultString(static_cast<size_t>(index)), false);
    }
    return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
}

// ---- registration ----

bool inKOVASearchResultController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Each step runs only when the ones before it succeeded, so no interface is added to a class
    // that could not be defined.
    bool ok = registrar.defineWidgetClass(kinKOVASearchResultDialogBoss, kDialogPanelBoss, "inKOVASearchResultDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVASearchResultDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVASearchResultController>());
    ok = ok && registrar.defineWidgetClass(kinKOVASearchResultTreeBoss, kTreeViewWidgetBoss, "inKOVASearchResultTree");
    ok = ok && registrar.addWidgetInterface(kinKOVASearchResultTreeBoss, IID_ITREEVIEWHIERARCHYADAPTER,
                                            inKOVAUIMakeInterface<inKOVAUISRTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVASearchResultTreeBoss, IID_ITREEVIEWWIDGETMGR,
                                            inKOVAUIMakeInterface<inKOVAUISRTreeViewWidgetMgr>());
    if (!ok)
        return false;
    WidgetEntry dialog(kinKOVASearchResultDialogBoss, kinKOVASearchResultDialogRsrcID, {0, 0, 400, 330},
                       u"0xa7b00kinKOVAUISearchResultTitleKey");
    // The controller finds the tree and the status line by these widget IDs, so both places must
    // use the same constants.
    dialog.with({
        {kinKOVASearchResultTreeBoss, kinKOVASearchResultTreeWidgetID, {10, 10, 390, 260}},
        {kStaticTextWidgetBoss, kinKOVASearchResultStatusWidgetID, {10, 265, 390, 285}},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {220, 295, 300, 320}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {310, 295, 390, 320}, u"OK"},
    });
    WidgetEntry row(kGenericPanelWidgetBoss, kinKOVASearchResultRowRsrcID, {0, 0, 370, 20});
    row.with({{kStaticTextWidgetBoss, kinKOVASearchResultRowTextWidgetID, {4, 0, 370, 20}}});
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVASearchResultDialogRsrcID}, std::move(dialog)});
    // The call stands before the && so that the row's layout is registered even if the dialog's
    // was refused.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVASearchResultRowRsrcID}, std::move(row)}) && ok;
}
