/*
 * Lets the user choose what an update covers and writes the choice into the shared
 * goxAttrTreeController, which holds the ticks and the update options. The controller class fills
 * the dialog, shows the tick count and, on OK, copies the switches and works out the confirmation
 * flag. The observer class reacts to the select-all and table content boxes by changing ticks in
 * the same shared object, then has the count and the tree refreshed. Both classes own separate
 * widget wrappers for the same widget IDs. registerWith ties the two to one dialog class and
 * supplies the layout.
 */
#include "inKOVAUIUpdateDialog.h"

#include <string>

#include "goxAttrTreeController.h"
#include "goxKOVAStringSupport.h"
#include "goxLogError.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/LayoutModel.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/ui/Layout.h"
#include "inKOVAPanelControlDataAdaptor.h"

namespace inKOVAUIUpdateLocal {

// Path of the table group: the tree's root path with the pseudo root appended. Dialog controller
// and observer both take it from here, so they enable and untick the same node.
goxIntPath tablePseudoPath()
{
    goxIntPath path = goxAttrTreeController::it().getRoot();
    path.push_back(goxAttrTreeController::TABLEPSEUDO_ROOT);
    return path;
}

// Gives the registrar a factory instead of an object; each call of the factory makes a new T owned
// by the caller.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace inKOVAUIUpdateLocal

inKOVAUIUpdateDialogController::inKOVAUIUpdateDialogController()
    : fTree(kinKOVAUpdateTreeWidgetID), fForced(kinKOVAUpdateForcedWidgetID), fTemplateSection(kinKOVAUpdateTemplateSectionWidgetID),
      fRepeatArea(kinKOVAUpdateRepeatAreaWidgetID), fTableContent(kinKOVAUpdateTableContentWidgetID),
      fSelectAll(kinKOVAUpdateSelectAllWidgetID), fCount(kinKOVAUpdateCountWidgetID),
      fAttributeGroups(kinKOVAUpdateAttributeGroupsWidgetID)
{
}

inKOVAUIUpdateDialogController::~inKOVAUIUpdateDialogController()
{
    fTree.deactivate();
}

void inKOVAUIUpdateDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    // A flag left by an earlier confirmed dialog must not survive an opening that stops early.
    controller.updateOptions.confirmed = false;
    // Without a front document the layer check is skipped and the dialog is filled all the same.
    if (host::Database* db = host::Session::current().frontDocument()) {
        const auto* layerList = db->query<host::LayerList>(db->GetRootUID());
        if (!layerList) {
            goxAssert::method(GOX_SITE, "layerList");
            return;
        }
        for (int32_t i = 0; i < layerList->GetCount(); ++i) {
            const host::DocumentLayer* layer = layerList->QueryLayer(i);
            if (!layer) {
                goxAssert::method(GOX_SITE, "docLayer");
                return;
            }
            // One locked user layer is enough for the warning: the loop ends there, so several
            // locked layers give a single alert, and the dialog is still filled afterwards.
            if (layer->IsUserLayer() && layer->IsLocked()) {
                goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerIsLocked", goxLog::error);
                break;
            }
        }
    }
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    // ClosingDialog drops the view adaptor, so it is made again on the next opening; one that is
    // still present is kept.
    if (!fTree.getViewAdaptor())
        fTree.setViewAdaptor(std::make_unique<inKOVAAttribTreeWidget::ViewAdaptor>(&fTree));
    fTree.activate(adaptor);
    // The dialog's tree ticks, shows the table group and drags nothing.
    if (auto* data = fTree.getControlView() ? fTree.getControlView()->query<IinKOVAUIAttribTreeData>() : nullptr) {
        data->setHasCheck(true);
        data->setShowTableGroup(true);
        data->setCanDrag(false);
    }
    // Rebuilt only after the three settings above, so that the rows are made under them.
    fTree.changeRoot(true);
    for (inKOVAWidget* widget : std::initializer_list<inKOVAWidget*>{&fForced, &fTemplateSection, &fRepeatArea, &fTableContent,
                                                                     &fSelectAll, &fCount, &fAttributeGroups})
        widget->activate(adaptor);
    // Has to follow the activation loop, since it writes to the select-all box and the count text.
    selectionsUpdated();
    // Brings the table group in line with the table content box at opening; later clicks on the
    // box are handled by the observer.
    controller.enableCheckBox(inKOVAUIUpdateLocal::tablePseudoPath(), fTableContent.getState());
    controller.getUpdateOptions().confirmed = false;
}

// Reads the numbers afresh from the shared tree controller, so whoever changes ticks calls this
// afterwards; the observer does so after select-all.
void inKOVAUIUpdateDialogController::selectionsUpdated()
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    const goxIntPath root = controller.getRoot();
    const int32_t total = controller.getTotalNumAttrs(root);
    const int32_t ticked = controller.getNumSelected(root);
    // Of 12 attributes, 12 ticked gives 2 (on), none gives 0 (off) and 5 gives 1 (mixed). The test
    // for all comes first, so an empty tree with 0 of 0 shows the box as on.
    fSelectAll.setTriState(ticked == total ? 2 : (ticked == 0 ? 0 : 1), false);
    fCount.setString(std::to_wstring(ticked) + L" / " + std::to_wstring(total) + L" " +
                         goxKOVAStringSupport::getLocalisedString("0xa7b00kinKOVAUIDBUNumSelectedTextKey"),
                     false);
}

// Runs on OK. The unticking of the tables comes before the confirmation flag is worked out,
// because that flag looks at the table choices.
void inKOVAUIUpdateDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    // While table contents are off the table nodes cannot be ticked by hand; ticks that select-all
    // gave them (or that stayed from before the box was cleared) update no tables.
    if (!fTableContent.getState())
        controller.setCheckedState(inKOVAUIUpdateLocal::tablePseudoPath(), false);
    // A reference into the shared controller: the assignments below take effect there at once,
    // with no separate store step.
    goxUpdateOptions& options = controller.getUpdateOptions();
    options.forced = fForced.getState();
    options.templateSection = fTemplateSection.getState();
    options.repeatArea = fRepeatArea.getState();
    options.tryTableContent = fTableContent.getState();
    options.attributeGroupUpdate = fAttributeGroups.getState();
    // Forced and table contents alone update nothing.
    options.confirmed = options.allAttr || options.allTable || options.allAsset || !options.attributes.empty() ||
                        !options.tables.empty() || !options.assets.empty() || options.templateSection || options.repeatArea ||
                        options.attributeGroupUpdate;
}

void inKOVAUIUpdateDialogController::UserCancelled()
{
    // Only the confirmation is withdrawn. The ticks made in the dialog stay in the shared
    // controller, so readers of the options must check this flag first.
    goxAttrTreeController::it().updateOptions.confirmed = false;
}

void inKOVAUIUpdateDialogController::ClosingDialog()
{
    // The tree is deactivated while its view adaptor still exists; the adaptor was built with a
    // pointer to this tree widget and is released after that.
    fTree.deactivate();
    fTree.setViewAdaptor(nullptr);
}

// ---- observer ----

inKOVAUIUpdateDialogObserver::inKOVAUIUpdateDialogObserver()
    : fSelectAll(kinKOVAUpdateSelectAllWidgetID), fTableContent(kinKOVAUpdateTableContentWidgetID), fTree(kinKOVAUpdateTreeWidgetID)
{
}

void inKOVAUIUpdateDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fSelectAll.attachObserver(adaptor, host::ui::IID_ITRISTATECONTROLDATA);
    fTableContent.attachObserver(adaptor, host::ui::IID_ITRISTATECONTROLDATA);
    // The qualified name calls the base tree widget's attachObserver directly, passing over any
    // version in inKOVAAttribTreeWidget. AutoDetach uses the same form, and the two must stay a
    // pair.
    fTree.inKOVATreeViewWidget::attachObserver(adaptor, host::ui::IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoAttach();
}

void inKOVAUIUpdateDialogObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fSelectAll.detachObserver(adaptor, host::ui::IID_ITRISTATECONTROLDATA);
    fTableContent.detachObserver(adaptor, host::ui::IID_ITRISTATECONTROLDATA);
    fTree.inKOVATreeViewWidget::detachObserver(adaptor, host::ui::IID_ITREEVIEWCONTROLLER);
    CDialogObserver::AutoDetach();
}

void inKOVAUIUpdateDialogObserver::Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                                          void* changedBy)
{
    goxAttrTreeController& controller = goxAttrTreeController::it();
    // The subject is compared with those of the two boxes to find out which one changed; a null
    // subject matches neither and goes straight to the base class.
    if (subject && subject == fTableContent.getSubject()) {
        controller.enableCheckBox(inKOVAUIUpdateLocal::tablePseudoPath(), fTableContent.getState());
        // The tree is rebuilt after the table group was enabled or disabled, so that its rows show
        // the new state.
        fTree.changeRoot(true);
    } else if (subject && subject == fSelectAll.getSubject()) {
        // Dialog controller and observer are registered on the same widget class, which is why the
        // query can find it. The cast is needed because selectionsUpdated is not part of the
        // host's interface. It is done before any tick changes, so a failure leaves the ticks
        // alone.
        auto* dialogController = dynamic_cast<inKOVAUIUpdateDialogController*>(query<host::ui::DialogController>());
        if (!dialogController) {
            goxAssert::method(GOX_SITE, "dialogController");
            return;
        }
        if (fSelectAll.getState())
            controller.selectAllBelowNode(controller.getRoot());
        else
            controller.deselectAllBelowNode(controller.getRoot());
        // The count is taken from the tree controller, so this must come after the ticks were
        // changed.
        dialogController->selectionsUpdated();
        fTree.changeRoot(true);
    }
    // The two boxes handled above are passed on to the base class as well.
    CDialogObserver::Update(change, subject, protocol, changedBy);
}

bool inKOVAUIUpdateDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    using inKOVAUIUpdateLocal::make;
    // Each step runs only if the ones before it succeeded: the class must exist before interfaces
    // are added to it, and the layout that names it is registered last.
    bool ok = registrar.defineWidgetClass(kinKOVAUpdateDialogBoss, kDialogPanelBoss, "inKOVAUIUpdateDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVAUpdateDialogBoss, IID_IDIALOGCONTROLLER, make<inKOVAUIUpdateDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVAUpdateDialogBoss, IID_IOBSERVER, make<inKOVAUIUpdateDialogObserver>());
    if (!ok)
        return false;
    // Frames are left, top, right, bottom: the tree at {10, 10, 410, 300} is 400 wide and 290
    // high, which leaves a margin of 10 on both sides of the 420 wide dialog.
    WidgetEntry dialog(kinKOVAUpdateDialogBoss, kinKOVAUpdateDialogRsrcID, {0, 0, 420, 470}, u"0xa7b00kinKOVAUpdateDialogTitleKey");
    dialog.with({
        {kinKOVAAttribTreeBoss, kinKOVAUpdateTreeWidgetID, {10, 10, 410, 300}},
        {kCheckBoxWidgetBoss, kinKOVAUpdateSelectAllWidgetID, {10, 305, 200, 325}, u"0xa7b00kinKOVAUpdateSelectAllKey"},
        {kStaticTextWidgetBoss, kinKOVAUpdateCountWidgetID, {210, 305, 410, 325}},
        {kCheckBoxWidgetBoss, kinKOVAUpdateForcedWidgetID, {10, 335, 200, 355}, u"0xa7b00kinKOVAUpdateForcedKey"},
        {kCheckBoxWidgetBoss, kinKOVAUpdateTemplateSectionWidgetID, {210, 335, 410, 355}, u"0xa7b00kinKOVAUpdateTemplateSectionsKey"},
        {kCheckBoxWidgetBoss, kinKOVAUpdateRepeatAreaWidgetID, {10, 360, 200, 380}, u"0xa7b00kinKOVAUpdateRepeatAreasKey"},
        {kCheckBoxWidgetBoss, kinKOVAUpdateTableContentWidgetID, {210, 360, 410, 380}, u"0xa7b00kinKOVAUpdateTableContentsKey"},
        {kCheckBoxWidgetBoss, kinKOVAUpdateAttributeGroupsWidgetID, {10, 385, 200, 405}, u"0xa7b00kinKOVAUpdateAttributeGroupsKey"},
        {kButtonWidgetBoss, kCancelButton_WidgetID, {240, 430, 320, 455}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {330, 430, 410, 455}, u"OK"},
    });
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVAUpdateDialogRsrcID}, std::move(dialog)});
}
