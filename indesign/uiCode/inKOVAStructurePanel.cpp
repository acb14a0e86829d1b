/*
 * Registers the structure panel's widget classes and layouts with the host, moves through its
 * tree, keeps its parts sized and reacts to the user. Widgets are found by the IDs the layouts
 * give them. On attaching, the observer binds the template list, the search button and the tree;
 * afterwards a new template choice goes to the preferences, and a press of the button runs a
 * search whose result is shown in the tree. showObject turns a path of object references into tree
 * nodes by walking down through the tree model.
 */
#include "inKOVAStructurePanel.h"

#include <cmath>
#include <functional>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxSearchResultModel.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "host/PlugInManager.h"
#include "host/ui/Dialog.h"
#include "host/ui/HostEventHandler.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAAssetOptions.h"
#include "inKOVAAssetPreview.h"
#include "inKOVAStructureTree.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"

namespace inKOVAStructurePanelLocal {

using host::ui::WidgetEntry;

// Gives the registrar a factory instead of an object, so that each call yields a new T of its own.
// T must be default-constructible, as no arguments are passed.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// The asset options: the drop-down of size options, then one value field per entry.
WidgetEntry assetOptionsLayout()
{
    WidgetEntry options(kinKOVAAssetOptionsBoss, kinKOVAStructureAssetOptionsWidgetID, {0, 384, 260, 410});
    std::vector<WidgetEntry> children = {
        WidgetEntry(host::ui::kDropDownListWidgetBoss, kinKOVAUIPrefix + 0x40, {4, 3, 170, 23})
            .withEntries({u"0xa7b00kinKOVAAssetSizeFitWidthKey", u"0xa7b00kinKOVAAssetSizeFitHeightKey",
                          u"0xa7b00kinKOVAAssetSizeFixedScaleKey", u"0xa7b00kinKOVAAssetSizeKeepKey",
                          u"0xa7b00kinKOVAAssetSizeScaleToFrameKey"})};
    // The fields get the IDs kinKOVAUIPrefix + 0x41 to + 0x45 and lie on one and the same
    // rectangle, so no more than one should be visible at a time. All start hidden.
    for (uint32_t i = 0; i < 5; ++i)
        children.push_back(
            WidgetEntry(host::ui::kNumberEditBoxWidgetBoss, kinKOVAUIPrefix + 0x41 + i, {176, 3, 236, 23}).hidden());
    options.with(std::move(children));
    return options;
}

// The panel: the tree area (template choice, tree, preview or value text, asset options) above
// the strip with the search button and the caption.
WidgetEntry panelLayout()
{
    WidgetEntry area(host::ui::kGenericPanelWidgetBoss, kinKOVAStructureTreeAreaWidgetID, {0, 0, 260, 410});
    // The preview and the value text take the same part of the area, from 280 to 380, and the text
    // starts hidden. The asset options below them end at 410, the area's lower edge.
    area.with({
        {host::ui::kStaticTextWidgetBoss, kinKOVAStructureTemplateLabelWidgetID, {4, 4, 70, 24},
         u"0xa7b00kinKOVATemplateLabelKey"},
        {host::ui::kDropDownListWidgetBoss, kinKOVAStructureTemplateWidgetID, {70, 4, 256, 24}},
        {kinKOVAStructureTreeBoss, kinKOVAStructureTreeWidgetID, {0, 28, 260, 276}},
        {kinKOVAAssetPreviewBoss, kinKOVAStructurePreviewWidgetID, {0, 280, 260, 380}},
        WidgetEntry(host::ui::kStaticTextWidgetBoss, kinKOVAStructureValueTextWidgetID, {4, 280, 256, 380}).hidden(),
        assetOptionsLayout(),
    });
    WidgetEntry strip(host::ui::kGenericPanelWidgetBoss, kinKOVAStructureStripWidgetID, {0, 410, 260, 434});
    strip.with({
        {host::ui::kButtonWidgetBoss, kinKOVAStructureSearchWidgetID, {4, 2, 64, 22}, u"0xa7b00kinKOVASearchKey"},
        {host::ui::kStaticTextWidgetBoss, kinKOVAStructureCaptionWidgetID, {69, 2, 256, 22}},
    });
    WidgetEntry panel(kinKOVAStructurePanelBoss, kinKOVAStructurePanelWidgetID, {0, 0, 260, 434},
                      u"0xa7b00kinKOVAStructurePanelTitleKey");
    panel.withMenu(kinKOVAStructurePanelMenuPath);
    panel.with({std::move(area), std::move(strip)});
    return panel;
}

// A row: expander, type icon, name and (for placed objects) the mounted name.
WidgetEntry rowLayout()
{
    WidgetEntry row(kinKOVAStructureRowBoss, kinKOVAStructureRowWidgetType, {0, 0, 260, 20});
    // The name and the mounted name fill the same frame from 36 to 260; the second starts hidden,
    // and showing it without hiding or moving the first would draw them over each other.
    row.with({
        {kinKOVAStructureExpanderBoss, host::ui::kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {kinKOVAObjTypeIconBoss, kinKOVAStructureRowIconWidgetID, {16, 2, 32, 18}},
        {host::ui::kStaticTextWidgetBoss, kinKOVAStructureRowNameWidgetID, {36, 0, 260, 20}},
        WidgetEntry(host::ui::kStaticTextWidgetBoss, kinKOVAStructureRowMountedNameWidgetID, {36, 0, 260, 20})
            .withFont(host::ui::kDialogFontID + 1, host::ui::kDialogFontID + 1)
            .hidden(),
    });
    return row;
}

// A class is defined before its interfaces are added, and ok carries the first failure through, so
// that the steps after it are skipped.
bool defineClasses(host::PlugInRegistrar& registrar)
{
    // Fetches the host's stock event handler for a widget class. Rows and expanders keep it under
    // the delegate ID, so that it stays reachable after their own handler takes the usual place
    // under IID_IEVENTHANDLER.
    const auto hostHandler = [](host::ClassID kind) {
        return host::ui::WidgetClasses::current().hostImplementation(kind, host::ui::IID_IEVENTHANDLER);
    };
    bool ok = registrar.defineWidgetClass(kinKOVAStructurePanelBoss, host::ui::kPalettePanelBoss, "inKOVAStructurePanel");
    ok = ok && registrar.addWidgetInterface(kinKOVAStructurePanelBoss, host::ui::IID_IOBSERVER,
                                            make<inKOVAUITreeViewPanelObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVAStructurePanelBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAUITreeViewPanelControlView>());
    // The panel's tree: drags allowed, children by the preferences, the panel's own view.
    ok = ok && registrar.defineWidgetClass(kinKOVAStructureTreeBoss, host::ui::kTreeViewWidgetBoss, "inKOVAStructureTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureTreeBoss, host::ui::IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVATreeviewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureTreeBoss, host::ui::IID_ITREEVIEWWIDGETMGR,
                                            make<inKOVATreeViewWidgetMgr>());
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureTreeBoss, host::ui::IID_IOBSERVER, make<inKOVATreeViewObserver>());
    // A lambda is used since make passes no arguments, while these options are given starting
    // values.
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureTreeBoss, IinKOVAUIStructureTreeOptions::kIID, [] {
        return std::make_unique<inKOVAUIStructureTreeOptionsPersist>(
            inKOVAUIStructureTreeOptionsPersist::Values{true, true, false, false});
    });
    // Rows: the right button's panel menu over the row's own handling.
    ok = ok && registrar.defineWidgetClass(kinKOVAStructureRowBoss, host::ui::kGenericPanelWidgetBoss, "inKOVAStructureRow");
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureRowBoss, IID_IINKOVADELEGATEEVENTHANDLER,
                                            hostHandler(host::ui::kGenericPanelWidgetBoss));
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureRowBoss, host::ui::IID_IEVENTHANDLER,
                                            make<inKOVAUIPanelMenuTreeViewNodeWidgetEH>());
    ok = ok && registrar.defineWidgetClass(kinKOVAStructureExpanderBoss, host::ui::kTreeExpanderWidgetBoss,
                                           "inKOVAStructureExpander");
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureExpanderBoss, IID_IINKOVADELEGATEEVENTHANDLER,
                                            hostHandler(host::ui::kTreeExpanderWidgetBoss));
    ok = ok && registrar.addWidgetInterface(kinKOVAStructureExpanderBoss, host::ui::IID_IEVENTHANDLER,
                                            make<inKOVATreeViewNodeExpanderEH>());
    // The drawing views.
    ok = ok && registrar.defineWidgetClass(kinKOVAObjTypeIconBoss, host::ui::kCustomViewWidgetBoss, "inKOVAObjTypeIcon");
    ok = ok && registrar.addWidgetInterface(kinKOVAObjTypeIconBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAUIObjTypeIconCustomView>());
    // inKOVAObjectIconWidget::setIconName asks the view for this interface to store the name;
    // without it that call asserts and returns early.
    ok = ok && registrar.addWidgetInterface(kinKOVAObjTypeIconBoss, host::ui::IID_IWIDGETSTRINGDATA,
                                            make<host::ui::WidgetStringData>());
    ok = ok && registrar.defineWidgetClass(kinKOVAAssetPreviewBoss, host::ui::kCustomViewWidgetBoss, "inKOVAAssetPreview");
    ok = ok && registrar.addWidgetInterface(kinKOVAAssetPreviewBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAAssetPreviewCustomView>());
    ok = ok && registrar.addWidgetInterface(kinKOVAAssetPreviewBoss, host::ui::IID_IWIDGETSYSFILEDATA,
                                            make<host::ui::WidgetSysFileData>());
    ok = ok && registrar.defineWidgetClass(kinKOVAAssetOptionsBoss, host::ui::kGenericPanelWidgetBoss, "inKOVAAssetOptions");
    ok = ok && registrar.addWidgetInterface(kinKOVAAssetOptionsBoss, IinKOVAAssetOptions::kIID, make<inKOVAAssetOptionsPersist>());
    ok = ok && registrar.addWidgetInterface(kinKOVAAssetOptionsBoss, host::ui::IID_IOBSERVER, make<inKOVAAssetOptionsObserver>());
    return ok;
}

host::ui::ResourceKey resource(uint32_t rsrcID)
{
    return {"", kinKOVAUIPrefix, host::ui::kViewRsrcType, rsrcID};
}

} // namespace inKOVAStructurePanelLocal

bool inKOVAStructurePanel::registerWith(host::PlugInRegistrar& registrar)
{
    // The layouts name these widget classes, so nothing further is registered once a class has
    // failed.
    if (!inKOVAStructurePanelLocal::defineClasses(registrar))
        return false;
    const std::pair<uint32_t, host::ui::WidgetEntry> layouts[] = {
        {kinKOVAStructurePanelRsrcID, inKOVAStructurePanelLocal::panelLayout()},
        {kinKOVAStructureRowRsrcID, inKOVAStructurePanelLocal::rowLayout()},
        {kinKOVAAssetOptionsRsrcID, inKOVAStructurePanelLocal::assetOptionsLayout()},
    };
    bool ok = true;
    // Registering comes before && ok, so one refused layout does not keep the others from being
    // tried, but still makes the result false.
    for (const auto& [rsrcID, root] : layouts)
        ok = registrar.registerLayout({inKOVAStructurePanelLocal::resource(rsrcID), root}) && ok;
    host::ui::PanelMgr::current().registerPanel(kinKOVAStructurePanelWidgetID,
                                                inKOVAStructurePanelLocal::resource(kinKOVAStructurePanelRsrcID));
    return ok;
}

host::ui::Widget* inKOVAStructurePanel::find()
{
    return host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
}

// ---- the tree widget ----

void inKOVAStructureTreeWidget::showObject(const std::vector<goxKOVAObjectRef>& path)
{
    // Goes down one level per reference. For {A, B, C} it finds A among the root's children and
    // expands it, finds B among A's children and expands it, then finds C, scrolls to it and
    // selects it. An empty path or an unbound tree is ignored without a message, a missing
    // interface is asserted, and a path that cannot be followed ends in an alert. Levels opened
    // before such an alert stay open.
    if (path.empty() || !isBound())
        return;
    auto* mgr = fControlView->query<host::ui::TreeViewMgr>();
    if (!mgr) {
        goxAssert::method(GOX_SITE, "treeViewMgr");
        return;
    }
    auto* controller = fControlView->query<host::ui::TreeViewController>();
    if (!controller) {
        goxAssert::method(GOX_SITE, "treeViewController");
        return;
    }
    const auto* adapter = fControlView->query<host::ui::TreeViewHierarchyAdapter>();
    if (!adapter) {
        goxAssert::method(GOX_SITE, "hierAdaptor");
        return;
    }
    // Names the last object of the path, the one asked for, whichever level failed. path.back() is
    // valid because empty paths have already returned.
    const auto unable = [&path] {
        goxShowAlert::method(GOX_SITE, "0xa7b00kUnableToShowObjectKey", path.back().getObjectID(), goxLog::info);
    };
    goxTreeModel& model = goxTreeModel::it();
    host::ui::NodeID node = adapter->GetRootNode();
    for (size_t i = 0; i < path.size(); ++i) {
        // Counted after the parent has been expanded in the round before, so children added by
        // that expansion are seen.
        const int32_t n = adapter->GetNumChildren(node);
        if (n <= 0)
            return unable();
        host::ui::NodeID match;
        for (int32_t j = 0; j < n && !match.IsValid(); ++j) {
            host::ui::NodeID child = adapter->GetNthChild(node, j);
            const inKOVAUIIntNodeID* childPath = inKOVAUIIntNodeID::of(child);
            // The model is asked for node data only after isValid has accepted the path. A child
            // that fails this ends the whole walk instead of being passed over.
            if (!childPath || !model.isValid(childPath->getPath()))
                return unable();
            if (model.getNodeData(childPath->getPath()).objectRef == path[i])
                match = child;
        }
        if (!match.IsValid())
            return unable();
        if (i + 1 == path.size()) {
            mgr->ScrollToNode(match, host::ui::ScrollPosition::kCentred);
            // A target already selected is left alone, and so are other nodes selected with it.
            // Otherwise the old selection is cleared first, so that the target ends up as the only
            // one.
            if (!controller->IsSelected(match)) {
                controller->DeselectAll(true, false);
                controller->Select(match, true, false);
            }
        } else {
            // The tree controller hears of the expansion before the widget opens, and also when
            // the node is open already. The conversion of match cannot give null here, as match is
            // set only after the same conversion succeeded.
            goxTreeController::it().nodeExpanded(inKOVAUIIntNodeID::of(match)->getPath());
            if (!mgr->IsNodeExpanded(match))
                mgr->ExpandNode(match, false);
            mgr->RefreshVisibleNodeWidgets();
        }
        node = match;
    }
}

void inKOVAStructureTreeWidget::showObject(const std::vector<goxObjectDetail>& path)
{
    std::vector<goxKOVAObjectRef> references;
    references.reserve(path.size());
    for (const goxObjectDetail& detail : path)
        references.push_back(detail.object);
    showObject(references);
}

std::vector<goxIntPath> inKOVAStructureTreeWidget::getSelectedNodes() const
{
    host::ui::NodeIDList nodes;
    // The qualified name is needed because this class's method of the same name hides the base's.
    inKOVATreeViewWidget::getSelectedNodes(nodes);
    std::vector<goxIntPath> paths;
    for (const host::ui::NodeID& node : nodes) {
        const inKOVAUIIntNodeID* intNode = inKOVAUIIntNodeID::of(node);
        // A node of a foreign kind discards the whole answer, whereas a path the model does not
        // accept is left out below and the rest are returned.
        if (!intNode) {
            goxAssert::method(GOX_SITE, "nodeID");
            return {};
        }
        if (goxTreeModel::it().isValid(intNode->getPath()))
            paths.push_back(intNode->getPath());
    }
    return paths;
}

// ---- control view ----

host::PMPoint inKOVAUITreeViewPanelControlView::ConstrainDimensions(const host::PMPoint& size) const
{
    const IControlViewIPanelControlDataAdaptor adaptor(const_cast<inKOVAUITreeViewPanelControlView*>(this));
    inKOVAWidget templates(kinKOVAStructureTemplateWidgetID, adaptor);
    inKOVAWidget assetOptions(kinKOVAStructureAssetOptionsWidgetID, adaptor);
    inKOVAWidget strip(kinKOVAStructureStripWidgetID, adaptor);
    host::PMPoint result = size;
    // The tolerance lets rounding pass: 206.999999999 is kept as it is, while 206.9 becomes 207.
    if (result.x < 207 - 1e-8)
        result.x = 207;
    // The least height leaves room for the template row, the asset options and the strip and
    // counts nothing for the tree. With the layout's own frames it is 24 + 26 + 24 = 74; a
    // fraction is cut off, so 74.6 would give 74.
    const double minimum = std::trunc(templates.getBottom() + assetOptions.getHeight() + strip.getHeight());
    if (minimum - 1e-8 > result.y)
        result.y = minimum;
    return result;
}

void inKOVAUITreeViewPanelControlView::Resize(const host::PMPoint& size, bool invalidate)
{
    host::ui::ControlView::Resize(size, invalidate);
    const IControlViewIPanelControlDataAdaptor adaptor(this);
    inKOVAWidget area(kinKOVAStructureTreeAreaWidgetID, adaptor);
    inKOVAWidget label(kinKOVAStructureTemplateLabelWidgetID, adaptor);
    inKOVAWidget templates(kinKOVAStructureTemplateWidgetID, adaptor);
    inKOVAWidget strip(kinKOVAStructureStripWidgetID, adaptor);
    inKOVAWidget search(kinKOVAStructureSearchWidgetID, adaptor);
    inKOVAWidget caption(kinKOVAStructureCaptionWidgetID, adaptor);
    // Checked because the control view is used directly. The strip's height is left free below the
    // area: a panel of 300 by 500 with a strip of 24 gives an area of 300 by 476.
    if (area.isBound())
        area.getControlView()->Resize({size.x, size.y - strip.getHeight()}, invalidate);
    templates.setLeft(label.getRight());
    caption.shiftLeftTo(search.getRight() + 5);
}

// ---- observer ----

inKOVAUITreeViewPanelObserver::inKOVAUITreeViewPanelObserver()
    : fTemplates(kinKOVAStructureTemplateWidgetID), fSearch(kinKOVAStructureSearchWidgetID),
      fTree(kinKOVAStructureTreeWidgetID)
{
}

void inKOVAUITreeViewPanelObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fTemplates.attachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
    // The toolkit's buttons tell their presses on their boolean data.
    fSearch.attachObserver(adaptor, host::ui::IID_IBOOLEANCONTROLDATA);
    fTree.activate(adaptor);
    // The list is filled with the observer already attached, so the messages of that refill arrive
    // in Update, which must not take them for a choice.
    goxKOVATreeViewUtils::buildTemplateDropDown();
    if (fTree.isBound() && !fTree.getControlView()->query<IinKOVAUIStructureTreeOptions>())
        goxAssert::method(GOX_SITE, "treeOptions");
}

void inKOVAUITreeViewPanelObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    // Has to name the same interfaces as AutoAttach, or the attachment made there would stay in
    // place.
    fTemplates.detachObserver(adaptor, host::ui::IID_ISTRINGLISTCONTROLDATA);
    fSearch.detachObserver(adaptor, host::ui::IID_IBOOLEANCONTROLDATA);
    fTree.deactivate();
}

void inKOVAUITreeViewPanelObserver::Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID, void*)
{
    host::ui::Widget* widget = subject ? subject->GetWidget() : nullptr;
    const auto* view = widget ? widget->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    // Only a changed choice is stored: refilling the list (cleared, then entries added) tells its
    // observers too, and storing then would replace the saved name by an empty one.
    if (view->GetWidgetID() == kinKOVAStructureTemplateWidgetID && message == host::ui::kPopupChangeStateMessage)
        saveTemplateName(fTemplates.getString());
    else if (view->GetWidgetID() == kinKOVAStructureSearchWidgetID && message == host::ui::kTrueStateMessage)
        search();
}

void inKOVAUITreeViewPanelObserver::saveTemplateName(const std::wstring& name)
{
    // The whole record is read, one field changed and the whole written back; starting from an
    // empty record would lose the other preferences.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.templateName = name;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
}

void inKOVAUITreeViewPanelObserver::search()
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    // The model is shared, so values left by an earlier search would otherwise still apply to this
    // one.
    model->templateSearch = false;
    model->searchRoot = goxKOVAObjectRef();
    inKOVAUIUtils::showDialog(251, true, u"0xa7b00kinKOVASearchKey");
    // Read straight after showDialog, so this relies on that call returning only once the dialog
    // is done. The path is copied, so later changes to the model do not touch it.
    const std::vector<goxKOVAObjectRef> path = model->selectedTypeAheadResult.path;
    // The emptiness test comes first because back() on an empty vector is undefined. A last object
    // without an ID counts as no choice.
    if (!path.empty() && !path.back().getObjectID().empty())
        goxKOVATreeViewUtils::showObject(path);
}
