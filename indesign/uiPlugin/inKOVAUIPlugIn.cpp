// The UI plug-in's entry: the host calls it once after loading the plug-in, and the plug-in
// registers what the host creates for it (inKOVAUIModule.cpp exports it as GetPlugIn).
#include <functional>
#include <memory>

#include "host/PlugInManager.h"
#include "inKOVAPlugInEntry.h"
#include "inKOVAAttribTree.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIAlertDialog.h"
#include "inKOVAUIConnectDBDialog.h"
#include "inKOVAUILSDialog.h"
#include "inKOVAUILVUDialog.h"
#include "inKOVAUIMIDialog.h"
#include "inKOVAUIVersionMappingDialog.h"
#include "inKOVAUIVariantDialog.h"
#include "inKOVAUIPreferencesDialog.h"
#include "inKOVAUIBosses.h"
#include "inKOVAUIDBUpdateDialog.h"
#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAUIID.h"
#include "inKOVAUITypeaheadSearchDialog.h"
#include "inKOVASearchResultDialog.h"
#include "inKOVAImageSearchWidgetData.h"
#include "inKOVAImageSearchPalette.h"
#include "inKOVAUIListTreeDialogController.h"
#include "inKOVAUIMWRDialogController.h"
#include "inKOVAUITransSelectDialog.h"
#include "inKOVAUITextTagOptionsDialog.h"
#include "inKOVAUIUpdateDialog.h"
#include "inKOVAUIPlugIn.h"
#include "inKOVAUIResponder.h"
#include "inKOVAUIStartupShutdown.h"
#include "inKOVAUISuiteASB.h"
#include "inKOVAUISuiteLayoutCSB.h"
#include "inKOVAUISuiteTableCSB.h"
#include "inKOVAUISuiteTextCSB.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIITDialog.h"
#include "inKOVAUISaveDocToDBDialog.h"
#include "inKOVATreeDDLayoutFlavHlpr.h"
#include "inKOVATreeViewDragDropSource.h"
#include "inKOVAUITemplateFramePalette.h"
#include "inKOVAUIConvertToKOVALinksDialog.h"
#include "inKOVATemplatePanel.h"
// The task panel and its dialogs.
#include "inKOVATaskPanel.h"
#include "inKOVAUITaskDetailDialog.h"
#include "inKOVAUITaskFilterDialog.h"
#include "inKOVAPublicationViewActions.h"
// The main menu.
#include "inKOVAUIActionComponent.h"

namespace inKOVAUIPlugIn {

// Every implementation the plug-in has so far (besides the start-up service), registered under
// its ID so that the host can create each one; none may be left out because no code names it.
constexpr inKOVAImplementation kImplementations[] = {
    {kinKOVAUIStartupCmdImpl, "kinKOVAUIStartupCmdImpl"},
    {kinKOVAUICommandInterceptorImpl, "kinKOVAUICommandInterceptorImpl"},
    {kinKOVAUIToggleXMLViewCmdImpl, "kinKOVAUIToggleXMLViewCmdImpl"},
    {kinKOVAUICloseableDialogObserverImpl, "kinKOVAUICloseableDialogObserverImpl"},
    {kinKOVAUIWidgetDblClickCloseDialogEHImpl, "kinKOVAUIWidgetDblClickCloseDialogEHImpl"},
    {kinKOVAUIServicesImpl, "kinKOVAUIServicesImpl"},
    {kinKOVAUISuiteASBImpl, "kinKOVAUISuiteASBImpl"},
    {kinKOVAUISuiteLayoutCSBImpl, "kinKOVAUISuiteLayoutCSBImpl"},
    {kinKOVAUISuiteLayoutSelectionExtImpl, "kinKOVAUISuiteLayoutSelectionExtImpl"},
    {kinKOVAUISuiteTextCSBImpl, "kinKOVAUISuiteTextCSBImpl"},
    {kinKOVAUISuiteTextSelectionExtImpl, "kinKOVAUISuiteTextSelectionExtImpl"},
    {kinKOVAUISuiteTableCSBImpl, "kinKOVAUISuiteTableCSBImpl"},
    {kinKOVAUIPlaceCmdImpl, "kinKOVAUIPlaceCmdImpl"},
    {kinKOVAUIIdleTaskImpl, "kinKOVAUIIdleTaskImpl"},
    {kinKOVAUIServiceProviderImpl, "kinKOVAUIServiceProviderImpl"},
    {kinKOVAUIResponderImpl, "kinKOVAUIResponderImpl"},
    {kinKOVAUIObserverImpl, "kinKOVAUIObserverImpl"},
    {kinKOVAUITypeaheadSearchDialogObserverImpl, "kinKOVAUITypeaheadSearchDialogObserverImpl"},
    // The tree bridges and node tip, and the diagnostic panel.
    {kinKOVAUITreeWidgetMgrBridgeImpl, "kinKOVAUITreeWidgetMgrBridgeImpl"},
    {kinKOVAUITreeViewHierarchyAdapterBridgeImpl, "kinKOVAUITreeViewHierarchyAdapterBridgeImpl"},
    {kinKOVAUITreeNodeObserverBridgeImpl, "kinKOVAUITreeNodeObserverBridgeImpl"},
    {kinKOVAUIPanelTreeViewNodeTipImpl, "kinKOVAUIPanelTreeViewNodeTipImpl"},
    {kinKOVADiagnosticDisplayObserverImpl, "kinKOVADiagnosticDisplayObserverImpl"},
    {kinKOVADiagnosticPanelControlViewImpl, "kinKOVADiagnosticPanelControlViewImpl"},
    {kinKOVADiagnosticDisplayCompositeTreeImpl, "kinKOVADiagnosticDisplayCompositeTreeImpl"},
    {kinKOVADiagnosticDisplayCompositeLogImpl, "kinKOVADiagnosticDisplayCompositeLogImpl"},
    // The structure panel: its tree, rows, preview, icons and asset options.
    {kinKOVATreeViewHierarchyAdapterImpl, "kinKOVATreeViewHierarchyAdapterImpl"},
    {kinKOVATreeViewNodeExpanderEHImpl, "kinKOVATreeViewNodeExpanderEHImpl"},
    {kinKOVATreeViewObserverImpl, "kinKOVATreeViewObserverImpl"},
    {kinKOVATreeViewPanelControlViewImpl, "kinKOVATreeViewPanelControlViewImpl"},
    {kinKOVATreeViewPanelObserverImpl, "kinKOVATreeViewPanelObserverImpl"},
    {kinKOVATreeViewWidgetMgrImpl, "kinKOVATreeViewWidgetMgrImpl"},
    {kinKOVAUIAssetPreviewCustomViewImpl, "kinKOVAUIAssetPreviewCustomViewImpl"},
    {kinKOVAUIObjTypeIconCustomViewImpl, "kinKOVAUIObjTypeIconCustomViewImpl"},
    {kinKOVAAssetOptionsObserverImpl, "kinKOVAAssetOptionsObserverImpl"},
    {kinKOVAAssetOptionsDataImpl, "kinKOVAAssetOptionsDataImpl"},
    {kinKOVAUIPanelMenuTreeViewNodeWidgetEHImpl, "kinKOVAUIPanelMenuTreeViewNodeWidgetEHImpl"},
    {kinKOVAUIStructureTreeOptionsPersistImpl, "kinKOVAUIStructureTreeOptionsPersistImpl"},
    // The dialog list trees and the string list tree.
    {kinKOVAUIDialogListTreeViewHierarchyAdapterImpl, "kinKOVAUIDialogListTreeViewHierarchyAdapterImpl"},
    {kinKOVAUIDialogListTreeViewWidgetMgrImpl, "kinKOVAUIDialogListTreeViewWidgetMgrImpl"},
    {kinKOVAUIIATreeViewHierarchyAdapterImpl, "kinKOVAUIIATreeViewHierarchyAdapterImpl"},
    {kinKOVAUIIATreeViewWidgetMgrImpl, "kinKOVAUIIATreeViewWidgetMgrImpl"},
    // The write results dialog.
    {kinKOVAUIMWRDialogControllerImpl, "kinKOVAUIMWRDialogControllerImpl"},
    {kinKOVAUIMWRTreeViewWidgetMgrImpl, "kinKOVAUIMWRTreeViewWidgetMgrImpl"},
    {kinKOVAUIMWRTreeViewHierarchyAdapterImpl, "kinKOVAUIMWRTreeViewHierarchyAdapterImpl"},
    // The write-back dialog.
    {kinKOVAUIDBUDialogControllerImpl, "kinKOVAUIDBUDialogControllerImpl"},
    {kinKOVAUIDBUDialogControlViewImpl, "kinKOVAUIDBUDialogControlViewImpl"},
    {kinKOVAUIDBUpdateDialogObserverImpl, "kinKOVAUIDBUpdateDialogObserverImpl"},
    {kinKOVAUIDBUTreeNodeWidgetObserverImpl, "kinKOVAUIDBUTreeNodeWidgetObserverImpl"},
    {kinKOVAUIDBUTreeViewHierarchyAdapterImpl, "kinKOVAUIDBUTreeViewHierarchyAdapterImpl"},
    {kinKOVAUIDBUTreeViewWidgetMgrImpl, "kinKOVAUIDBUTreeViewWidgetMgrImpl"},
    {kinKOVAUIOLDBUTreeViewHierarchyAdapterImpl, "kinKOVAUIOLDBUTreeViewHierarchyAdapterImpl"},
    {kinKOVAUIOLDBUTreeViewWidgetMgrImpl, "kinKOVAUIOLDBUTreeViewWidgetMgrImpl"},
    // The alert and URL dialogs.
    {kinKOVAUIAlertDialogControllerImpl, "kinKOVAUIAlertDialogControllerImpl"},
    {kinKOVAUIAlertDialogObserverImpl, "kinKOVAUIAlertDialogObserverImpl"},
    {kinKOVAUIURLDialogControllerImpl, "kinKOVAUIURLDialogControllerImpl"},
    // The connect dialog.
    {kinKOVAConnectDBDialogControllerImpl, "kinKOVAConnectDBDialogControllerImpl"},
    {kinKOVAConnectDBDialogObserverImpl, "kinKOVAConnectDBDialogObserverImpl"},
    // The preferences dialog.
    {kinKOVAUIPreferencesDialogControllerImpl, "kinKOVAUIPreferencesDialogControllerImpl"},
    {kinKOVAUIPreferencesDialogObserverImpl, "kinKOVAUIPreferencesDialogObserverImpl"},
    // The line style dialogs.
    {kinKOVAUILSDialogControllerImpl, "kinKOVAUILSDialogControllerImpl"},
    {kinKOVAUILSDialogObserverImpl, "kinKOVAUILSDialogObserverImpl"},
    {kinKOVAUILSTreeViewNodeObserverImpl, "kinKOVAUILSTreeViewNodeObserverImpl"},
    {kinKOVAUINewLineStyleDialogControllerImpl, "kinKOVAUINewLineStyleDialogControllerImpl"},
    // Drag and drop: the structure tree's drag source, the 'KOVA' handler and the layout drop.
    {kinKOVATreeViewDragDropSourceImpl, "kinKOVATreeViewDragDropSourceImpl"},
    {kinKOVATreeDDDataExHandlerImpl, "kinKOVATreeDDDataExHandlerImpl"},
    {kinKOVATreeDDLayoutFlavHlprImpl, "kinKOVATreeDDLayoutFlavHlprImpl"},
    // The attribute tree view.
    {kinKOVAAttribTreeViewHierarchyAdapterImpl, "kinKOVAAttribTreeViewHierarchyAdapterImpl"},
    {kinKOVAAttribTreeViewWidgetMgrImpl, "kinKOVAAttribTreeViewWidgetMgrImpl"},
    {kinKOVAAttribTreeViewDragDropSourceImpl, "kinKOVAAttribTreeViewDragDropSourceImpl"},
    {kinKOVAAttribTreeViewObserverImpl, "kinKOVAAttribTreeViewObserverImpl"},
    {kinKOVAUIAttribTreeDataPersistImpl, "kinKOVAUIAttribTreeDataPersistImpl"},
    // The publication view panel: its tree and the planned-page grid.
    {kinKOVAPublicationTreeViewWidgetMgrImpl, "kinKOVAPublicationTreeViewWidgetMgrImpl"},
    {kinKOVAPublicationTreeViewObserverImpl, "kinKOVAPublicationTreeViewObserverImpl"},
    {kinKOVAPublicationTreeViewHierarchyAdapterImpl, "kinKOVAPublicationTreeViewHierarchyAdapterImpl"},
    {kinKOVAPublicationTreeViewNodeExpanderEHImpl, "kinKOVAPublicationTreeViewNodeExpanderEHImpl"},
    {kinKOVAUIPublicationTreeDataPersistImpl, "kinKOVAUIPublicationTreeDataPersistImpl"},
    {kinKOVAPlannedPageDataImpl, "kinKOVAPlannedPageDataImpl"},
    // The place-data dialogs: transformation select, update, text tag options.
    {kinKOVATransSelectDialogControllerImpl, "kinKOVATransSelectDialogControllerImpl"},
    {kinKOVAUITransSelectTreeViewHierarchyAdapterImpl, "kinKOVAUITransSelectTreeViewHierarchyAdapterImpl"},
    {kinKOVAUITransSelectTreeViewWidgetMgrImpl, "kinKOVAUITransSelectTreeViewWidgetMgrImpl"},
    {kinKOVAUIUpdateDialogControllerImpl, "kinKOVAUIUpdateDialogControllerImpl"},
    {kinKOVAUIUpdateDialogObserverImpl, "kinKOVAUIUpdateDialogObserverImpl"},
    {kinKOVATextTagOptionsDialogControllerImpl, "kinKOVATextTagOptionsDialogControllerImpl"},
    {kinKOVATextTagOptionsDialogObserverImpl, "kinKOVATextTagOptionsDialogObserverImpl"},
    {kinKOVAPlannedPageEventHandlerImpl, "kinKOVAPlannedPageEventHandlerImpl"},
    {kinKOVAPlannedPageTipImpl, "kinKOVAPlannedPageTipImpl"},
    // The choose dialogs.
    {kinKOVAUICVDialogControllerImpl, "kinKOVAUICVDialogControllerImpl"},
    {kinKOVAUICVDialogObserverImpl, "kinKOVAUICVDialogObserverImpl"},
    // The invalid transformations dialog.
    {kinKOVAUIITDialogControllerImpl, "kinKOVAUIITDialogControllerImpl"},
    {kinKOVAUIITDialogObserverImpl, "kinKOVAUIITDialogObserverImpl"},
    {kinKOVAUIITCompositeTreeImpl, "kinKOVAUIITCompositeTreeImpl"},
    // The save to server dialog.
    {kinKOVAUISaveDocToDBDialogControllerImpl, "kinKOVAUISaveDocToDBDialogControllerImpl"},
    {kinKOVAUISaveDocToDBDialogObserverImpl, "kinKOVAUISaveDocToDBDialogObserverImpl"},
    {kinKOVAPlanPageStateCompositeTreeImpl, "kinKOVAPlanPageStateCompositeTreeImpl"},
    // The pages panel.
    {kinKOVAPlannedPageViewImpl, "kinKOVAPlannedPageViewImpl"},
    {kinKOVAPagePreviewViewImpl, "kinKOVAPagePreviewViewImpl"},
    {kinKOVAPagePreviewDataImpl, "kinKOVAPagePreviewDataImpl"},
    {kinKOVAPagesPanelControlViewImpl, "kinKOVAPagesPanelControlViewImpl"},
    {kinKOVAPublicationViewPanelObserverImpl, "kinKOVAPublicationViewPanelObserverImpl"},
    {kinKOVAPublicationViewPanelControlViewImpl, "kinKOVAPublicationViewPanelControlViewImpl"},
    // The frame template palette and the convert-to-links dialog.
    {kinKOVAUITemplateFramePaletteObserverImpl, "kinKOVAUITemplateFramePaletteObserverImpl"},
    {kinKOVAUIConvertToKOVALinksDialogControllerImpl, "kinKOVAUIConvertToKOVALinksDialogControllerImpl"},
    {kinKOVAUIConvertToKOVALinksDialogObserverImpl, "kinKOVAUIConvertToKOVALinksDialogObserverImpl"},
    // The layer version dialog.
    {kinKOVAUILVUDialogControllerImpl, "kinKOVAUILVUDialogControllerImpl"},
    {kinKOVAUILVUDialogObserverImpl, "kinKOVAUILVUDialogObserverImpl"},
    {kinKOVAUILVUTreeViewNodeObserverImpl, "kinKOVAUILVUTreeViewNodeObserverImpl"},
    // The mounted items dialog.
    {kinKOVAUIMIDialogControllerImpl, "kinKOVAUIMIDialogControllerImpl"},
    {kinKOVAUIMIDialogObserverImpl, "kinKOVAUIMIDialogObserverImpl"},
    // The version mapping dialog.
    {kinKOVAUIVersionMappingDialogControllerImpl, "kinKOVAUIVersionMappingDialogControllerImpl"},
    {kinKOVAUIVersionMappingTreeViewHierarchyAdapterImpl, "kinKOVAUIVersionMappingTreeViewHierarchyAdapterImpl"},
    {kinKOVAUIVersionMappingTreeViewNodeObserverImpl, "kinKOVAUIVersionMappingTreeViewNodeObserverImpl"},
    {kinKOVAUIVersionMappingTreeViewWidgetMgrImpl, "kinKOVAUIVersionMappingTreeViewWidgetMgrImpl"},
    // The variant dialogs.
    {kinKOVAUIVariantDialogControllerImpl, "kinKOVAUIVariantDialogControllerImpl"},
    {kinKOVAUIVariantCompositeTreeImpl, "kinKOVAUIVariantCompositeTreeImpl"},
    {kinKOVAUIVariantSourceTargetDialogControllerImpl, "kinKOVAUIVariantSourceTargetDialogControllerImpl"},
    {kinKOVAUIVariantSourceTargetDialogObserverImpl, "kinKOVAUIVariantSourceTargetDialogObserverImpl"},
    // The template panel: its observer, view and menu.
    {kinKOVATemplatePanelObserverImpl, "kinKOVATemplatePanelObserverImpl"},
    {kinKOVATemplatePanelControlViewImpl, "kinKOVATemplatePanelControlViewImpl"},
    {kinKOVAUITemplatePanelActionComponentImpl, "kinKOVAUITemplatePanelActionComponentImpl"},
    // The task panel: its tree, menu actions and control view.
    {kinKOVATaskTreeViewHierarchyAdapterImpl, "kinKOVATaskTreeViewHierarchyAdapterImpl"},
    {kinKOVATaskTreeViewWidgetMgrImpl, "kinKOVATaskTreeViewWidgetMgrImpl"},
    {kinKOVATaskPanelActionComponentImpl, "kinKOVATaskPanelActionComponentImpl"},
    {kinKOVATaskPanelControlViewImpl, "kinKOVATaskPanelControlViewImpl"},
    // The task detail dialog.
    {kinKOVAUITaskDetailDialogControllerImpl, "kinKOVAUITaskDetailDialogControllerImpl"},
    {kinKOVAUITaskDetailDialogObserverImpl, "kinKOVAUITaskDetailDialogObserverImpl"},
    {kinKOVAUITaskDetailDialogControlViewImpl, "kinKOVAUITaskDetailDialogControlViewImpl"},
    {kinKOVAUITDTreeViewHierarchyAdapterImpl, "kinKOVAUITDTreeViewHierarchyAdapterImpl"},
    {kinKOVATaskDetailTreeViewWidgetMgrImpl, "kinKOVATaskDetailTreeViewWidgetMgrImpl"},
    {kinKOVAUITDTreeViewNodeObserverImpl, "kinKOVAUITDTreeViewNodeObserverImpl"},
    // The task filter dialog.
    {kinKOVAUITaskFilterDialogControllerImpl, "kinKOVAUITaskFilterDialogControllerImpl"},
    {kinKOVAUITaskFilterTreeViewWidgetMgrImpl, "kinKOVAUITaskFilterTreeViewWidgetMgrImpl"},
    {kinKOVAUITaskFilterTreeViewHierarchyAdapterImpl, "kinKOVAUITaskFilterTreeViewHierarchyAdapterImpl"},
    {kinKOVAUITaskFilterTreeViewNodeObserverImpl, "kinKOVAUITaskFilterTreeViewNodeObserverImpl"},
    // The publication view's menu: its action component and dynamic menu.
    {kinKOVAPublicationViewPanelActionComponentImpl, "kinKOVAPublicationViewPanelActionComponentImpl"},
    {kinKOVAUIPublicationViewDynamicMenuImpl, "kinKOVAUIPublicationViewDynamicMenuImpl"},
    // The type-ahead search dialog.
    {kinKOVAUITypeaheadSearchDialogControllerImpl, "kinKOVAUITypeaheadSearchDialogControllerImpl"},
    {kinKOVAUITypeaheadSearchDialogControlViewImpl, "kinKOVAUITypeaheadSearchDialogControlViewImpl"},
    // The search result dialog.
    {kinKOVASearchResultDialogControllerImpl, "kinKOVASearchResultDialogControllerImpl"},
    {kinKOVAUISRTreeViewHierarchyAdapterImpl, "kinKOVAUISRTreeViewHierarchyAdapterImpl"},
    {kinKOVAUISRTreeViewWidgetMgrImpl, "kinKOVAUISRTreeViewWidgetMgrImpl"},
    // The image search results' data.
    {kinKOVAImageSearchWidgetDataImpl, "kinKOVAImageSearchWidgetDataImpl"},
    // The image search palette: the grid's view, event handler and drag source, the palette's
    // view, observer and menu actions.
    {kinKOVAImageSearchWidgetControlViewImpl, "kinKOVAImageSearchWidgetControlViewImpl"},
    {kinKOVAImageSearchWidgetEHImpl, "kinKOVAImageSearchWidgetEHImpl"},
    {kinKOVAImageSearchWidgetDragDropSourceImpl, "kinKOVAImageSearchWidgetDragDropSourceImpl"},
    {kinKOVAImageSearchPanelControlViewImpl, "kinKOVAImageSearchPanelControlViewImpl"},
    {kinKOVAImageSearchPaletteObserverImpl, "kinKOVAImageSearchPaletteObserverImpl"},
    {kinKOVAImageSearchActionComponentImpl, "kinKOVAImageSearchActionComponentImpl"},
    // The main menu's action component.
    {kinKOVAUIActionComponentImpl, "kinKOVAUIActionComponentImpl"},
};

// The selection suites: the abstract one on the abstract selection, the concrete ones and their
// selection extensions on the concrete selections (-1 abstract, 0 layout, 1 text, 2 table).
template <class T>
std::function<std::unique_ptr<host::ui::SelectionInterface>()> make()
{
    // The lambda captures nothing, so the std::function can be kept and called at any later time
    // without depending on what existed during registration. Nothing is built here: each call
    // makes a new T with its default constructor and passes ownership to the caller. The
    // unique_ptr<T> turns into a pointer to host::ui::SelectionInterface on return, so a T that
    // does not derive from that class, or that needs constructor arguments, fails to compile.
    return [] { return std::make_unique<T>(); };
}

// Adds six factories in a fixed order and tells whether all of them were accepted. A refusal does
// not stop the later calls, so the function always makes all six; the caller learns that something
// failed, but not which one. Each entry is a selection number, an interface ID and a factory from
// make, which means that suites are created when the host asks for them and not during
// registration. A new kind of selection needs its own suite here, and an extension if it is to
// have one.
bool registerSelectionSuites(host::PlugInRegistrar& registrar)
{
    using Extension = host::ui::SelectionExt<inKOVAUISuiteCSB>;
    // The first result starts ok, so there is nothing to combine it with yet. This suite answers
    // under the same interface ID as the concrete ones below; the selection number is what tells
    // the four apart.
    bool ok = registrar.addSelectionInterface(-1, IinKOVAUISuite::kIID, make<inKOVAUISuiteASB>());
    // The call stands to the left of && on purpose. In the form ok && add(...), a false ok would
    // skip the call, and every later suite would go missing after one refusal. As written, if this
    // call returns false and the next returns true, ok becomes false here and then true && false,
    // which is false again, so a failure is never overwritten.
    ok = registrar.addSelectionInterface(0, IinKOVAUISuite::kIID, make<inKOVAUISuiteLayoutCSB>()) && ok;
    // The extension goes under an interface ID of its own, so it stands beside the suite on
    // selection 0 and does not replace it. Its type is built on inKOVAUISuiteCSB and not on the
    // layout suite, which is why the text selection can use the same Extension type.
    ok = registrar.addSelectionInterface(0, host::ui::SelectionExtension::kIID, make<Extension>()) && ok;
    ok = registrar.addSelectionInterface(1, IinKOVAUISuite::kIID, make<inKOVAUISuiteTextCSB>()) && ok;
    // A second factory for the same type as on the layout selection. The two are independent: an
    // object made for text shares no instance with one made for layout, unless the type itself has
    // static state.
    ok = registrar.addSelectionInterface(1, host::ui::SelectionExtension::kIID, make<Extension>()) && ok;
    // The table selection gets a suite only, with no extension, which matches the implementation
    // IDs: there is one for the table suite and none for a table extension.
    ok = registrar.addSelectionInterface(2, IinKOVAUISuite::kIID, make<inKOVAUISuiteTableCSB>()) && ok;
    // True only when all six calls returned true; inKOVAUIGetPlugIn turns false into one message
    // for the suites as a whole.
    return ok;
}

} // namespace inKOVAUIPlugIn

// Runs the registration as one straight sequence: name, start-up service, implementation table,
// commands, responder, selection suites, then the panels, trees, dialogs and menus. The first
// checked step that fails ends it with false, and the steps after it do not run. Nothing here
// takes back what was registered before the failure. Most branches set an error text naming their
// part, so with a failing task panel, for example, the text names the task panel and the task
// detail dialog is never tried. GetPlugIn passes the result to the host unchanged.
bool inKOVAUIGetPlugIn(host::PlugInRegistrar& registrar)
{
    // Comes first, so the registrar knows the plug-in's name and ID prefix before any ID built on
    // that prefix reaches it. Its result, if it has one, is not used.
    registrar.setName(kinKOVAUIPlugInName, kinKOVAUIPrefix);
    // The name is passed as text beside the number because a constexpr constant has no name left
    // at run time. A false result is reported as an ID that is taken already, so this must be the
    // only place that registers the start-up ID.
    if (!registrar.registerImplementation(kinKOVAUIStartupShutdownImpl, "kinKOVAUIStartupShutdownImpl")) {
        registrar.setError("implementation kinKOVAUIStartupShutdownImpl is registered already");
        return false;
    }
    // Reached only when the ID was accepted, so the service is never added under a refused ID. The
    // object is built at once, unlike the selection suites, and std::make_unique gives its
    // ownership to the registrar; the plug-in keeps no pointer to it.
    registrar.addStartupShutdownService(kinKOVAUIStartupShutdownImpl, std::make_unique<inKOVAUIStartupShutdown>());
    // Registers the table entries, each as an ID with its name. The table can only hold constants,
    // since it is constexpr, and a class that is compiled in but missing from it gets no
    // registration from this step. This branch returns without setting a text of its own, unlike
    // the others. To add an implementation, extend the table; this call stays as it is.
    if (!inKOVARegisterImplementations(registrar, inKOVAUIPlugIn::kImplementations))
        return false;
    // Takes the session from the registrar instead of the registrar itself, unlike the steps that
    // follow. The table above has already registered the commands' implementations by now, so the
    // two halves of a command, implementation and class, are handled in that order.
    if (!inKOVAUIBosses::registerWith(registrar.session())) {
        registrar.setError("the UI plug-in's commands could not be registered");
        return false;
    }
    // The responder for the document and layout window signals, with its document observer.
    registrar.addServiceProvider(std::make_unique<inKOVAUIServiceProvider>(), std::make_shared<inKOVAUIResponder>());
    // All six suite factories have been tried by the time this returns, even if the first was
    // refused. Stopping at the first failure applies between the steps of this function, not
    // within the suites.
    if (!inKOVAUIPlugIn::registerSelectionSuites(registrar)) {
        registrar.setError("the UI plug-in's selection suites could not be registered");
        return false;
    }
    // From here on the steps share one form: a static registerWith gets the registrar, and false
    // leads to a message and an early return. Keep a new part in this form, with a message that
    // names it, because the bool alone cannot tell the host which part failed.
    if (!inKOVAUIDiagnosticPanel::registerWith(registrar)) {
        registrar.setError("the UI plug-in's diagnostic panel could not be registered");
        return false;
    }
    // Panels and dialogs need this call in addition to their rows in kImplementations: the table
    // covers the implementation IDs, while registerWith leaves the rest of the part's registration
    // to its own class.
    if (!inKOVAStructurePanel::registerWith(registrar)) {
        registrar.setError("the UI plug-in's structure panel could not be registered");
        return false;
    }
    // Stands apart from the individual dialogs because the list trees are shared: the table lists
    // them as a group of their own, not under one dialog. A failure here therefore gets its own
    // message before any dialog is tried.
    if (!inKOVAUIListTrees::registerWith(registrar)) {
        registrar.setError("the UI plug-in's list tree rows could not be registered");
        return false;
    }
    if (!inKOVAUIMWRDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's write results dialog could not be registered");
        return false;
    }
    // One call stands for the whole write-back dialog, which has eight implementations in the
    // table, counting both of its tree pairs. The message names the dialog, so a fault in either
    // tree would be reported under the same text.
    if (!inKOVAUIDBUpdateDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's write-back dialog could not be registered");
        return false;
    }
    // The alert and URL dialogs are registered together by the alert controller's class. The URL
    // dialog has a controller ID of its own in the table but no separate step here.
    if (!inKOVAUIAlertDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's alert and URL dialogs could not be registered");
        return false;
    }
    if (!inKOVAUIConnectDBDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's connect dialog could not be registered");
        return false;
    }
    if (!inKOVAUIPreferencesDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's preferences dialog could not be registered");
        return false;
    }
    // Covers both line style dialogs, the list (resource 4200) and the one for a new style (4300).
    // Look in this controller's class for the registration of either.
    if (!inKOVAUILSDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's line style dialogs could not be registered");
        return false;
    }
    // Two parts in one condition, the tree's drag source and the layout drop. Since || stops at
    // the first true operand, a failing drag source means that the drop helper is not tried. Both
    // failures give the same text, so the message does not tell which of the two it was.
    if (!inKOVATreeViewDragDropSource::registerWith(registrar) || !inKOVATreeDDLayoutFlavHlpr::registerWith(registrar)) {
        registrar.setError("the UI plug-in's drag and drop could not be registered");
        return false;
    }
    if (!inKOVAAttribTree::registerWith(registrar)) {
        registrar.setError("the UI plug-in's attribute tree could not be registered");
        return false;
    }
    // Registers the panel but not its menu, which inKOVAPublicationViewActions adds further down.
    // If a step between them fails, the panel has been registered and its menu has not.
    if (!inKOVAPublicationViewPanel::registerWith(registrar)) {
        registrar.setError("the UI plug-in's publication view panel could not be registered");
        return false;
    }
    if (!inKOVAUITransSelectDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's transformation select dialog could not be registered");
        return false;
    }
    if (!inKOVAUIUpdateDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's update dialog could not be registered");
        return false;
    }
    if (!inKOVAUITextTagOptionsDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's text tag options dialog could not be registered");
        return false;
    }
    // One registration for both choose dialogs, 4320 and 4321, which have one controller and one
    // observer implementation between them in the table.
    if (!inKOVAUICVDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's choose dialogs could not be registered");
        return false;
    }
    if (!inKOVAUIITDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's invalid transformations dialog could not be registered");
        return false;
    }
    if (!inKOVAUISaveDocToDBDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's save to server dialog could not be registered");
        return false;
    }
    if (!inKOVAUITemplateFramePaletteObserver::registerWith(registrar)) {
        registrar.setError("the UI plug-in's frame template palette could not be registered");
        return false;
    }
    // Another part of the plug-in that pairs a controller with an observer in the table; the
    // controller's class is the one that does the registering, as for most of the dialogs here.
    if (!inKOVAUIConvertToKOVALinksDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's convert-to-links dialog could not be registered");
        return false;
    }
    if (!inKOVAUILVUDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's layer version dialog could not be registered");
        return false;
    }
    if (!inKOVAUIMIDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's mounted items dialog could not be registered");
        return false;
    }
    if (!inKOVAUIVersionMappingDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's version mapping dialog could not be registered");
        return false;
    }
    // Serves the variant dialog (4800) and the source and target dialog (4802). The table has
    // separate controllers for them, but both hang on this one call and its one message.
    if (!inKOVAUIVariantDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's variant dialogs could not be registered");
        return false;
    }
    if (!inKOVATemplatePanel::registerWith(registrar)) {
        registrar.setError("the UI plug-in's template panel could not be registered");
        return false;
    }
    // The task panel and its two dialogs are three separate steps, the panel first. Each has its
    // own message, so a failing detail dialog can be told from a failing panel, and it also keeps
    // the filter dialog from being tried.
    if (!inKOVATaskPanel::registerWith(registrar)) {
        registrar.setError("the UI plug-in's task panel could not be registered");
        return false;
    }
    if (!inKOVAUITaskDetailDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's task detail dialog could not be registered");
        return false;
    }
    if (!inKOVAUITaskFilterDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's task filter dialog could not be registered");
        return false;
    }
    // The menu half of the publication view, with the action component and the dynamic menu from
    // the table. It runs only after the panel's own registration has succeeded, because a failure
    // there would have returned already.
    if (!inKOVAPublicationViewActions::registerWith(registrar)) {
        registrar.setError("the UI plug-in's publication view menu could not be registered");
        return false;
    }
    if (!inKOVAUITypeaheadSearchDialogController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's type-ahead search dialog could not be registered");
        return false;
    }
    // The class here is inKOVASearchResultController, without the Dialog that the other
    // controllers have in their names and that its implementation ID carries. Search for the
    // shorter name to find the registration.
    if (!inKOVASearchResultController::registerWith(registrar)) {
        registrar.setError("the UI plug-in's search result dialog could not be registered");
        return false;
    }
    // The search results' data is a step of its own, ahead of the palette that follows. Should the
    // data fail, the palette is not tried and the text speaks of the results, which keeps the two
    // cases apart.
    if (!inKOVAImageSearchWidgetData::registerWith(registrar)) {
        registrar.setError("the UI plug-in's image search results could not be registered");
        return false;
    }
    // Covers the rest of the image search: the grid's view, event handler and drag source, and the
    // palette's view, observer and menu actions. In the table these are six entries, besides the
    // one for the data.
    if (!inKOVAImageSearchPalette::registerWith(registrar)) {
        registrar.setError("the UI plug-in's image search palette could not be registered");
        return false;
    }
    // The main menu comes last, so it is registered only when every checked step before it has
    // succeeded. A new part belongs above this step if the menu is to keep depending on it.
    if (!inKOVAUIActionComponent::registerWith(registrar)) {
        registrar.setError("the UI plug-in's main menu could not be registered");
        return false;
    }
    // Reached only when each checked step returned true. The calls that set the name, the start-up
    // service and the service provider are not among them, as their results are not looked at. No
    // error text has been set by this function on this path.
    return true;
}
