/*
 * Supplies the tables from which the host makes the diagnostic panel: widget classes with their
 * interface factories, and three layouts that name those classes by ID. registerWith defines the
 * classes first, then registers the layouts and names the panel to the panel manager by its
 * layout's resource ID. Later makeRow finds a row layout by its resource ID and builds a new
 * widget from it. In the panel layout the titles and both trees sit in a content widget with the
 * continue button beside it, so that a resize can stretch the one and move the other.
 */
#include "inKOVAUIDiagnosticPanel.h"

#include "host/PlugInManager.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIDiagnosticCompositeLog.h"
#include "inKOVAUIDiagnosticCompositeTree.h"
#include "inKOVAUIDiagnosticPanelControlView.h"
#include "inKOVAUIDiagnosticPanelObserver.h"
#include "inKOVAUIPanelTreeViewNodeTip.h"
#include "inKOVAUITreeHierarchyAdapterBridge.h"
#include "inKOVAUITreeNodeObserverBridge.h"
#include "inKOVAUITreeWidgetMgrBridge.h"

namespace inKOVAUIDiagnosticPanelLocal {

using host::ui::WidgetEntry;

// Wraps the construction of T in a callable: registering it makes no object, and each later call
// gives a new one that the caller owns.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// The panel: the column titles over the scope tree, the report list below it, and continue at the
// bottom, under the content area.
WidgetEntry panelLayout()
{
    WidgetEntry content(host::ui::kGenericPanelWidgetBoss, kinKOVADiagnosticContentWidgetID, {0, 0, 260, 278});
    content.with({
        {host::ui::kButtonWidgetBoss, kinKOVADiagnosticEnterTitleWidgetID, {150, 0, 186, 18}, u"0xa7b00kinKOVADiagnosticEnterKey"},
        {host::ui::kButtonWidgetBoss, kinKOVADiagnosticMessageTitleWidgetID, {186, 0, 222, 18},
         u"0xa7b00kinKOVADiagnosticMessageKey"},
        {host::ui::kButtonWidgetBoss, kinKOVADiagnosticExitTitleWidgetID, {222, 0, 258, 18}, u"0xa7b00kinKOVADiagnosticExitKey"},
        {kinKOVADiagnosticScopeTreeBoss, kinKOVADiagnosticScopeTreeWidgetID, {0, 20, 260, 170}},
        {kinKOVADiagnosticLogTreeBoss, kinKOVADiagnosticLogTreeWidgetID, {0, 174, 260, 278}},
    });
    // The panel is 300 high: the content takes 0 to 278 and the button the 22 points from 278 to
    // 300.
    WidgetEntry panel(kinKOVADiagnosticPanelBoss, kinKOVADiagnosticPanelWidgetID, {0, 0, 260, 300},
                      u"0xa7b00kinKOVADiagnosticPanelTitleKey");
    // The button starts disabled; the panel observer's modelUpdate enables it while the model has
    // a break pending.
    panel.with({std::move(content),
                WidgetEntry(host::ui::kButtonWidgetBoss, kinKOVADiagnosticContinueWidgetID, {4, 278, 94, 300},
                            u"0xa7b00kinKOVADiagnosticContinueKey")
                    .disabled()});
    return panel;
}

// A scope row: expander, name, and the break points on entering, on a message and on leaving,
// under their column titles.
WidgetEntry scopeRowLayout()
{
    WidgetEntry row(kinKOVADiagnosticScopeRowBoss, kinKOVADiagnosticScopeTreeWidgetID, {0, 0, 260, 20});
    // Each check box is centred under its column title: the first spans 160 to 176 and its title
    // 150 to 186, both centred on 168; the others follow at 204 and 240. Move a title in
    // panelLayout and its box here together.
    row.with({
        {host::ui::kTreeExpanderWidgetBoss, host::ui::kTreeNodeExpanderWidgetID, {0, 3, 14, 17}},
        {host::ui::kStaticTextWidgetBoss, kinKOVADiagnosticNodeNameWidgetID, {16, 0, 150, 20}},
        {host::ui::kCheckBoxWidgetBoss, kinKOVADiagnosticBreakOnEnterWidgetID, {160, 2, 176, 18}},
        {host::ui::kCheckBoxWidgetBoss, kinKOVADiagnosticBreakOnMessageWidgetID, {196, 2, 212, 18}},
        {host::ui::kCheckBoxWidgetBoss, kinKOVADiagnosticBreakOnExitWidgetID, {232, 2, 248, 18}},
    });
    return row;
}

// A report row: one text line inset 4 points at either side, with no expander.
WidgetEntry logRowLayout()
{
    WidgetEntry row(kinKOVADiagnosticLogRowBoss, kinKOVADiagnosticLogTreeWidgetID, {0, 0, 260, 16});
    row.with({{host::ui::kStaticTextWidgetBoss, kinKOVADiagnosticLogLineWidgetID, {4, 0, 256, 16}}});
    return row;
}

// Defines each class before adding interfaces to it. Once a call fails the && chain skips the
// later ones, but classes defined up to then are not taken back here.
bool defineClasses(host::PlugInRegistrar& registrar)
{
    bool ok = registrar.defineWidgetClass(kinKOVADiagnosticPanelBoss, host::ui::kPalettePanelBoss, "inKOVADiagnosticPanel");
    ok = ok && registrar.addWidgetInterface(kinKOVADiagnosticPanelBoss, host::ui::IID_IOBSERVER, make<inKOVAUIDiagnosticPanelObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVADiagnosticPanelBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVAUIDiagnosticPanelControlView>());
    // The two trees: the bridges with the composite each shows.
    const std::pair<host::ClassID, std::function<std::unique_ptr<host::ui::WidgetInterface>()>> trees[] = {
        {kinKOVADiagnosticScopeTreeBoss, make<inKOVAUIDiagnosticCompositeTree>()},
        {kinKOVADiagnosticLogTreeBoss, make<inKOVAUIDiagnosticDisplayCompositeLog>()},
    };
    // Both trees get the same two bridges and differ in the composite alone, so a further tree of
    // this kind needs a class ID and a composite in the table above.
    for (const auto& [tree, composite] : trees) {
        ok = ok && registrar.defineWidgetClass(tree, host::ui::kTreeViewWidgetBoss, "inKOVADiagnosticTree");
        ok = ok && registrar.addWidgetInterface(tree, host::ui::IID_ITREEVIEWHIERARCHYADAPTER,
                                                make<inKOVAUITreeViewHierarchyAdapterBridge>());
        ok = ok && registrar.addWidgetInterface(tree, host::ui::IID_ITREEVIEWWIDGETMGR, make<inKOVAUITreeWidgetMgrBridge>());
        ok = ok && registrar.addWidgetInterface(tree, IinKOVAUITreeComposite::kIID, composite);
    }
    // The rows: node tips, and the scope rows' observer bridge.
    for (host::ClassID row : {kinKOVADiagnosticScopeRowBoss, kinKOVADiagnosticLogRowBoss}) {
        ok = ok && registrar.defineWidgetClass(row, host::ui::kGenericPanelWidgetBoss, "inKOVADiagnosticRow");
        ok = ok && registrar.addWidgetInterface(row, host::ui::IID_ITIP, make<inKOVAUIPanelTreeViewNodeTip>());
    }
    // The scope rows have check boxes to watch; a report row is plain text and gets no observer.
    ok = ok && registrar.addWidgetInterface(kinKOVADiagnosticScopeRowBoss, host::ui::IID_IOBSERVER,
                                            make<inKOVAUITreeNodeObserverBridge>());
    return ok;
}

} // namespace inKOVAUIDiagnosticPanelLocal

// A refused class ends the registration at once, because the layouts refer to these classes. A
// refused layout does not: the others are still tried and the panel is still named, and the result
// is false.
bool inKOVAUIDiagnosticPanel::registerWith(host::PlugInRegistrar& registrar)
{
    if (!inKOVAUIDiagnosticPanelLocal::defineClasses(registrar))
        return false;
    const std::pair<uint32_t, host::ui::WidgetEntry> layouts[] = {
        {kinKOVADiagnosticPanelRsrcID, inKOVAUIDiagnosticPanelLocal::panelLayout()},
        {kinKOVADiagnosticScopeRowRsrcID, inKOVAUIDiagnosticPanelLocal::scopeRowLayout()},
        {kinKOVADiagnosticLogRowRsrcID, inKOVAUIDiagnosticPanelLocal::logRowLayout()},
    };
    bool ok = true;
    // The call stands to the left of && so that it runs for each layout even after an earlier one
    // was refused.
    for (const auto& [rsrcID, root] : layouts)
        ok = registrar.registerLayout({{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, rsrcID}, root}) && ok;
    // Named once per session: the host forgets its panels when the plug-in unloads.
    host::ui::PanelMgr::current().registerPanel(kinKOVADiagnosticPanelWidgetID,
                                                {"", kinKOVAUIPrefix, host::ui::kViewRsrcType, kinKOVADiagnosticPanelRsrcID});
    return ok;
}

// Looks the layout up afresh on each call. The dialog in inKOVAUIITDialog.cpp makes its rows here
// too, so rsrcID may be any layout registered under kinKOVAUIPrefix, not just the diagnostic rows.
std::unique_ptr<host::ui::Widget> inKOVAUIDiagnosticPanel::makeRow(uint32_t rsrcID)
{
    const host::ui::LayoutResource* layout =
        host::ui::Layouts::current().find(host::ui::Layouts::resourceFor(kinKOVAUIPrefix, rsrcID));
    if (!layout)
        return nullptr;
    // build requires a place for its error text; the text is dropped here, so the caller has just
    // the returned pointer to go by.
    std::string error;
    return host::ui::Layouts::build(layout->root, error);
}
