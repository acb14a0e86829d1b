/*
 * Declares the plug-in's publication panel to the host: the widget classes, the view layouts built
 * from them, and the panel itself. Registration runs in that order, and a failure among the
 * classes ends it before a layout is registered. Behaviour is attached by pairing a widget class
 * with an interface ID and a factory, so the tree, grid and preview code lives in the included
 * classes and is only wired up here. The layouts name the same class and widget IDs, which ties a
 * position on the panel to its behaviour. Once registered, the panel is reached through the host's
 * panel manager by its widget ID.
 */
#include "inKOVAPublicationViewPanel.h"

#include <functional>
#include <memory>

#include "host/PlugInManager.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVAPagePreview.h"
#include "inKOVAPagesPanel.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPlannedPageView.h"
#include "inKOVAPublicationTree.h"
#include "inKOVAPublicationViewPanelObserver.h"
#include "inKOVAStructurePanel.h"

namespace inKOVAPublicationViewPanelLocal {

using host::ui::WidgetEntry;

template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    // Nothing is created at registration: each call of the returned function makes a new T and
    // hands its ownership to the caller. T needs a constructor that takes no arguments.
    return [] { return std::make_unique<T>(); };
}

// The panel: the caption, the tree, and below them the pages panel (variant choice in its top
// strip, hidden until a plan uses markets; the grid beside the preview).
WidgetEntry panelLayout()
{
    // Frames are left, top, right, bottom, and a child's frame counts from its parent's corner.
    // This one lies in the body, 4 below the tree that ends at 274; its height is 534 - 278 = 256,
    // which is why the grid and the preview below end at 256.
    WidgetEntry pages(kinKOVAPagesPanelBoss, kinKOVAPagesPanelWidgetID, {0, 278, 260, 534});
    pages.with({
        WidgetEntry(host::ui::kStaticTextWidgetBoss, kinKOVAVariantLabelWidgetID, {4, 4, 60, 24},
                    u"0xa7b00kinKOVAVariantLabelKey")
            .hidden(),
        WidgetEntry(host::ui::kDropDownListWidgetBoss, kinKOVAVariantDropDownWidgetID, {64, 4, 256, 24}).hidden(),
        {kinKOVAPlannedPageViewBoss, kinKOVAPlannedPageViewWidgetID, {0, 28, 130, 256}},
        {kinKOVAPagePreviewBoss, kinKOVAPagePreviewWidgetID, {130, 28, 260, 256}},
    });
    // The outer frame sets the sums for the parts inside: the strip takes 0 to 26 and the body 26
    // to 560, so the body's own children have 560 - 26 = 534 to fill. Changing one height means
    // changing the others with it.
    WidgetEntry panel(kinKOVAPublicationViewPanelBoss, kinKOVAPublicationViewPanelWidgetID, {0, 0, 260, 560},
                      u"0xa7b00kinKOVAPublicationViewPanelTitleKey");
    // The action code uses this same path constant for its popup menu, so entries added there also
    // appear in the panel's menu.
    panel.withMenu(kinKOVAPublicationViewPanelMenuPath);
    // The fixed strip with the caption; the body below it follows the panel's size.
    WidgetEntry strip(host::ui::kGenericPanelWidgetBoss, kinKOVAPublicationStripWidgetID, {0, 0, 260, 26});
    strip.with({{host::ui::kStaticTextWidgetBoss, kinKOVAPublicationCaptionWidgetID, {4, 4, 256, 22}}});
    WidgetEntry body(host::ui::kGenericPanelWidgetBoss, kinKOVAPublicationBodyWidgetID, {0, 26, 260, 560});
    // The pages entry is moved into the body, and the strip and body are later moved into the
    // panel, so each must be complete before its move and not be used after it.
    body.with({
        {kinKOVAPublicationTreeBoss, kinKOVAPublicationTreeWidgetID, {0, 0, 260, 274}},
        std::move(pages),
    });
    panel.with({std::move(strip), std::move(body)});
    return panel;
}

// A row: expander, type icon, name.
WidgetEntry rowLayout()
{
    // The row is 20 high, and its parts are centred in it: the expander runs from 3 to 17 and the
    // icon from 2 to 18. The name starts at 36, 4 past the icon's right edge.
    WidgetEntry row(kinKOVAPublicationRowBoss, kinKOVAPublicationRowWidgetType, {0, 0, 260, 20});
    row.with({
        {kinKOVAPublicationExpanderBoss, host::ui::kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {kinKOVAObjTypeIconBoss, kinKOVAPublicationRowIconWidgetID, {16, 2, 32, 18}},
        {host::ui::kStaticTextWidgetBoss, kinKOVAPublicationRowNameWidgetID, {36, 0, 260, 20}},
    });
    return row;
}

// Each class is defined before interfaces are added to it. Because every step is guarded by the
// result so far, the first failure skips all later calls and the function returns false; what was
// registered before that is not taken back here.
bool defineClasses(host::PlugInRegistrar& registrar)
{
    bool ok = registrar.defineWidgetClass(kinKOVAPublicationViewPanelBoss, host::ui::kPalettePanelBoss,
                                          "inKOVAPublicationViewPanel");
    // The panel's tree shows the whole depth: publications show their non-version children.
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationViewPanelBoss, host::ui::IID_IOBSERVER,
                                            make<inKOVAUIPublicationViewPanelObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationViewPanelBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAUIPublicationViewPanelControlView>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationViewPanelBoss, IinKOVAPublicationViewVariants::kIID,
                                            make<inKOVAPublicationViewVariants>());
    ok = ok && registrar.defineWidgetClass(kinKOVAPublicationTreeBoss, host::ui::kTreeViewWidgetBoss,
                                           "inKOVAPublicationTree");
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationTreeBoss, host::ui::IID_ITREEVIEWHIERARCHYADAPTER,
                                            make<inKOVAPublicationTreeViewHierarchyAdaptor>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationTreeBoss, host::ui::IID_ITREEVIEWWIDGETMGR,
                                            make<inKOVAPublicationTreeViewWidgetMgr>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationTreeBoss, host::ui::IID_IOBSERVER,
                                            make<inKOVAPublicationTreeViewObserver>());
    // A lambda stands in for make here because the tree data takes a constructor argument, the
    // depth limit.
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationTreeBoss, IinKOVAUIPublicationTreeData::kIID, [] {
        return std::make_unique<inKOVAUIPublicationTreeDataPersist>(goxPublicationTreeModel::kNoDepthLimit);
    });
    ok = ok && registrar.defineWidgetClass(kinKOVAPublicationRowBoss, host::ui::kGenericPanelWidgetBoss,
                                           "inKOVAPublicationRow");
    ok = ok && registrar.defineWidgetClass(kinKOVAPublicationExpanderBoss, host::ui::kTreeExpanderWidgetBoss,
                                           "inKOVAPublicationExpander");
    // The host's own expander handler is registered under a second ID, because the plug-in's
    // handler takes the event handler ID in the next step. It is fetched from the host's base
    // class, not from the plug-in's expander class, so the lookup does not return the replacement.
    ok = ok && registrar.addWidgetInterface(
                   kinKOVAPublicationExpanderBoss, IID_IINKOVADELEGATEEVENTHANDLER,
                   host::ui::WidgetClasses::current().hostImplementation(host::ui::kTreeExpanderWidgetBoss,
                                                                         host::ui::IID_IEVENTHANDLER));
    ok = ok && registrar.addWidgetInterface(kinKOVAPublicationExpanderBoss, host::ui::IID_IEVENTHANDLER,
                                            make<inKOVAPublicationTreeViewNodeExpanderEH>());
    ok = ok && registrar.defineWidgetClass(kinKOVAPlannedPageViewBoss, host::ui::kCustomViewWidgetBoss,
                                           "inKOVAPlannedPageView");
    ok = ok && registrar.addWidgetInterface(kinKOVAPlannedPageViewBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAPlannedPageView>());
    // The grid's data sits on the same widget as its view, event handler and tip, so code that has
    // the grid widget can ask it for the data by this ID.
    ok = ok && registrar.addWidgetInterface(kinKOVAPlannedPageViewBoss, IinKOVAPlannedPageData::kIID,
                                            make<inKOVAPlannedPageData>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPlannedPageViewBoss, host::ui::IID_IEVENTHANDLER,
                                            make<inKOVAPlanendPageEventHandler>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPlannedPageViewBoss, host::ui::IID_ITIP, make<inKOVAPlannedPageTip>());
    ok = ok && registrar.defineWidgetClass(kinKOVAPagesPanelBoss, host::ui::kGenericPanelWidgetBoss, "inKOVAPagesPanel");
    ok = ok && registrar.addWidgetInterface(kinKOVAPagesPanelBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAPagesPanelControlView>());
    ok = ok && registrar.defineWidgetClass(kinKOVAPagePreviewBoss, host::ui::kCustomViewWidgetBoss, "inKOVAPagePreview");
    ok = ok && registrar.addWidgetInterface(kinKOVAPagePreviewBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAPagePreviewView>());
    ok = ok && registrar.addWidgetInterface(kinKOVAPagePreviewBoss, IinKOVAPagePreviewData::kIID,
                                            make<inKOVAPagePreviewData>());
    return ok;
}

// Keys made here differ only in the resource ID, so two layouts must not share one. The panel's
// layout and its panel registration have to use the same ID to refer to the same view.
host::ui::ResourceKey resource(uint32_t rsrcID)
{
    return {"", kinKOVAUIPrefix, host::ui::kViewRsrcType, rsrcID};
}

} // namespace inKOVAPublicationViewPanelLocal

namespace local = inKOVAPublicationViewPanelLocal;

bool inKOVAPublicationViewPanel::registerWith(host::PlugInRegistrar& registrar)
{
    if (!local::defineClasses(registrar))
        return false;
    bool ok = registrar.registerLayout({local::resource(kinKOVAPublicationViewPanelRsrcID), local::panelLayout()});
    // The call stands to the left of the && so that the row layout is registered even when the
    // panel layout failed; the result still reports either failure.
    ok = registrar.registerLayout({local::resource(kinKOVAPublicationRowRsrcID), local::rowLayout()}) && ok;
    host::ui::PanelMgr::current().registerPanel(kinKOVAPublicationViewPanelWidgetID,
                                                local::resource(kinKOVAPublicationViewPanelRsrcID));
    return ok;
}

// Asks the panel manager anew on each call and keeps no pointer. The result is passed on
// unchecked, so testing for null is left to the caller.
host::ui::Widget* inKOVAPublicationViewPanel::find()
{
    return host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
}
