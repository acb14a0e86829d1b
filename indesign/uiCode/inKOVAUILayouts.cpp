/*
 * Builds the type-ahead search dialog and its result row as widget trees, defines the widget
 * classes they name and registers both with the host. The list keeps no data of its own: the
 * hierarchy adapter and the widget manager read the search result model's match vector at each
 * call, and a node carries only an index into it, with -1 for the root. An index is checked
 * against the vector's current size before an element is read. Classes are registered before the
 * layouts that refer to them.
 */
#include "inKOVAUILayouts.h"

#include <memory>
#include <string>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxSearchResultModel.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIID.h"
#include "inKOVAUITypeaheadSearchDialogObserver.h"

namespace {

using host::ui::IntNodeID;
using host::ui::NodeID;
using host::ui::WidgetEntry;

// A dialog's panel with a text naming it (down to `textBottom`), its own widgets, Cancel and OK.
host::ui::LayoutResource standInLayout(uint32_t dialogID, uint32_t panelClass, uint32_t panelID, const char16_t* nameKey,
                                       std::vector<WidgetEntry> widgets, const host::PMRect& bounds = {0, 0, 320, 110},
                                       double textBottom = 50)
{
    // nameKey is used twice, as the panel's own text and as the text widget put in front of the
    // caller's widgets. panelID is the root widget's ID, while dialogID becomes the number of the
    // resource; the two are separate numbers.
    WidgetEntry root(panelClass, panelID, bounds, nameKey);
    widgets.insert(widgets.begin(), WidgetEntry(host::ui::kStaticTextWidgetBoss, kinKOVAStandInTextWidgetID,
                                                {10, 10, bounds.right - 10, textBottom}, nameKey));
    // The buttons are placed from the lower right corner, so a larger panel needs no other change.
    // With the default 320 by 110, Cancel spans 150 to 230 and OK 240 to 310 across, both 75 to
    // 100 down.
    const double bottom = bounds.bottom;
    const double right = bounds.right;
    widgets.push_back({host::ui::kButtonWidgetBoss, host::ui::kCancelButton_WidgetID,
                       {right - 170, bottom - 35, right - 90, bottom - 10}, u"Cancel"});
    widgets.push_back({host::ui::kButtonWidgetBoss, host::ui::kOKButtonWidgetID,
                       {right - 80, bottom - 35, right - 10, bottom - 10}, u"OK"});
    root.with(std::move(widgets));
    return {{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, dialogID}, std::move(root)};
}

// The type-ahead dialog: the search text, the object kinds on the left, the attribute kinds on the
// right (the dialog's controller shows one of the groups), the list of matches below.
host::ui::LayoutResource typeaheadLayout()
{
    // Boxes are 20 high and placed 22 apart from 70 on, so the fifth ends at 178, above the list
    // that starts at 190. The right column runs from 180 to 330 and ends flush with the search
    // text and the list.
    const auto box = [](uint32_t id, double left, double top, const char16_t* key) {
        return WidgetEntry(host::ui::kCheckBoxWidgetBoss, id, {left, top, left + 150, top + 20}, key);
    };
    std::vector<WidgetEntry> widgets = {
        {host::ui::kStaticTextWidgetBoss, kinKOVATypeaheadLabelWidgetID, {10, 40, 60, 60}, u"0xa7b00kinKOVATypeaheadSearchTextKey"},
        {host::ui::kEditBoxWidgetBoss, kinKOVATypeaheadTextWidgetID, {70, 40, 330, 60}},
        box(kinKOVATypeaheadProductWidgetID, 10, 70, u"0xa7b00kinKOVATypeaheadProductKey"),
        box(kinKOVATypeaheadAssetWidgetID, 10, 92, u"0xa7b00kinKOVATypeaheadAssetKey"),
        box(kinKOVATypeaheadClassificationWidgetID, 10, 114, u"0xa7b00kinKOVATypeaheadClassificationKey"),
        box(kinKOVATypeaheadEntityWidgetID, 10, 136, u"0xa7b00kinKOVATypeaheadEntityKey"),
        box(kinKOVATypeaheadPublishingWidgetID, 10, 158, u"0xa7b00kinKOVATypeaheadPublishingKey"),
        box(kinKOVATypeaheadAttrGroupWidgetID, 180, 70, u"0xa7b00kinKOVATypeaheadAttrGroupKey"),
        box(kinKOVATypeaheadAttributeWidgetID, 180, 92, u"0xa7b00kinKOVATypeaheadAttributeKey"),
        box(kinKOVATypeaheadReferenceWidgetID, 180, 114, u"0xa7b00kinKOVATypeaheadReferenceKey"),
        box(kinKOVATypeaheadTableTypeWidgetID, 180, 136, u"0xa7b00kinKOVATypeaheadTableTypeKey"),
        box(kinKOVATypeaheadCommercialWidgetID, 180, 158, u"0xa7b00kinKOVATypeaheadCommercialKey"),
        {kinKOVATypeaheadListBoss, kinKOVATypeaheadResultTreeWidgetID, {10, 190, 330, 330}},
    };
    // The name text ends at 30 here because the search label starts at 40; the default of 50 would
    // overlap it. With a height of 380 the buttons start at 345, below the list's end at 330.
    return standInLayout(kinKOVASearchDialogRsrcID, kinKOVATypeaheadDialogBoss, kinKOVATypeaheadDialogWidgetID,
                         u"0xa7b00kinKOVATypeaheadStandInKey", std::move(widgets), {0, 0, 340, 380}, 30);
}

// The icon and text IDs are the ones TypeaheadListWidgetMgr looks up. It skips a widget it does
// not find, so an ID changed on one side only leaves that part of the row unfilled without any
// report.
host::ui::LayoutResource typeaheadRowLayout()
{
    WidgetEntry row(kinKOVATypeaheadRowBoss, kinKOVATypeaheadRowWidgetID, {0, 0, 300, 20});
    row.with({{host::ui::kIconWidgetBoss, kinKOVATypeaheadRowIconWidgetID, {2, 2, 18, 18}},
              {host::ui::kStaticTextWidgetBoss, kinKOVATypeaheadRowTextWidgetID, {22, 0, 300, 20}}});
    return {{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, kinKOVATypeaheadRowRsrcID}, std::move(row)};
}

// The list of matches: one row for each of the search result model's type-ahead matches, under a
// root that is not shown.
const std::vector<goxTypeAheadSearchResult>& matches()
{
    // Handed out by reference, so callers see the model's present matches and their count can
    // differ from one call to the next.
    return goxSearchResultModel::it()->typeAheadResults;
}

// The node's index if it names a present match, otherwise -1. With three matches 0 to 2 pass and 3
// gives -1, as do the root and a node of another type.
int32_t matchIndex(const NodeID& node)
{
    const auto* entry = host::ui::nodeAs<IntNodeID>(node);
    return entry && entry->Get() >= 0 && static_cast<size_t>(entry->Get()) < matches().size() ? entry->Get() : -1;
}

// Needed beside matchIndex, whose -1 does not tell the root from an outdated or foreign node. Here
// only an integer node holding exactly -1 counts.
bool isListRoot(const NodeID& node)
{
    const auto* entry = host::ui::nodeAs<IntNodeID>(node);
    return entry && entry->Get() == -1;
}

// Two levels: the root and its matches. The methods have to agree with each other: child i of the
// root is node i, its parent is the root and its child index is i again.
class TypeaheadListAdapter : public host::ui::TreeViewHierarchyAdapter {
public:
    NodeID GetRootNode() const override { return IntNodeID::Create(-1); }
    NodeID GetParentNode(const NodeID& node) const override
    {
        // The root and an index past the end both get the invalid node, so only a present match
        // has a parent.
        return matchIndex(node) >= 0 ? GetRootNode() : host::ui::kInvalidNodeID;
    }
    int32_t GetNumChildren(const NodeID& node) const override
    {
        return isListRoot(node) ? static_cast<int32_t>(matches().size()) : 0;
    }
    NodeID GetNthChild(const NodeID& node, int32_t nth) const override
    {
        // A position outside the present matches gives the invalid node, so no node is made here
        // for a match that does not exist.
        if (!isListRoot(node) || nth < 0 || static_cast<size_t>(nth) >= matches().size())
            return host::ui::kInvalidNodeID;
        return IntNodeID::Create(nth);
    }
    int32_t GetChildIndex(const NodeID& parent, const NodeID& child) const override
    {
        // The child's own value is its position, so nothing has to be searched.
        return isListRoot(parent) ? matchIndex(child) : -1;
    }
};

// A row: the match's icon, and its name followed by its object ID in parentheses.
class TypeaheadListWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    // Prefix and number must be those typeaheadRowLayout is registered under, since they are how
    // this manager names its row layout.
    TypeaheadListWidgetMgr() { setRowLayout(kinKOVAUIPrefix, kinKOVATypeaheadRowRsrcID); }
    bool ApplyNodeIDToWidget(const NodeID& node, host::ui::Widget* row, int32_t message) override
    {
        // The root and outdated nodes are refused before the row is touched.
        const int32_t index = matchIndex(node);
        if (index < 0 || !row)
            return false;
        const goxTypeAheadSearchResult& match = matches()[static_cast<size_t>(index)];
        // The path's last element supplies the ID. A match named Chair whose path ends in ID 17
        // shows as Chair(17); with an empty path it shows as Chair().
        const std::wstring id = match.path.empty() ? std::wstring() : match.path.back().getObjectID();
        if (host::ui::Widget* text = row->findWidget(kinKOVATypeaheadRowTextWidgetID))
            if (auto* data = text->query<host::ui::TextControlData>())
                data->SetString(goxKOVAStringUtils::toUTF16(match.name + L"(" + id + L")"), true, false);
        if (host::ui::Widget* icon = row->findWidget(kinKOVATypeaheadRowIconWidgetID))
            if (auto* data = icon->query<host::ui::IconData>())
                data->SetImageName(goxKOVAStringUtils::toUTF16(match.getIconName()), true);
        return CTreeViewWidgetMgr::ApplyNodeIDToWidget(node, row, message);
    }
};

bool registerClasses(host::PlugInRegistrar& registrar)
{
    // The dialog class stands for all three: once it is registered, the rest is taken as done and
    // a repeated call succeeds.
    if (host::ui::WidgetClasses::current().isRegistered(kinKOVATypeaheadDialogBoss))
        return true;
    bool ok = registrar.defineWidgetClass(kinKOVATypeaheadDialogBoss, host::ui::kDialogPanelBoss, "inKOVATypeaheadDialog");
    // Each call stands left of "&& ok", so it runs even after an earlier failure, and one failure
    // still makes the final result false.
    ok = registrar.addWidgetInterface(kinKOVATypeaheadDialogBoss, host::ui::IID_IOBSERVER,
                                      [] { return std::make_unique<inKOVAUITypeaheadSearchDialogObserver>(); }) && ok;
    ok = registrar.defineWidgetClass(kinKOVATypeaheadListBoss, host::ui::kTreeViewWidgetBoss, "inKOVATypeaheadList") && ok;
    ok = registrar.addWidgetInterface(kinKOVATypeaheadListBoss, host::ui::IID_ITREEVIEWHIERARCHYADAPTER,
                                      [] { return std::make_unique<TypeaheadListAdapter>(); }) && ok;
    ok = registrar.addWidgetInterface(kinKOVATypeaheadListBoss, host::ui::IID_ITREEVIEWWIDGETMGR,
                                      [] { return std::make_unique<TypeaheadListWidgetMgr>(); }) && ok;
    ok = registrar.defineWidgetClass(kinKOVATypeaheadRowBoss, host::ui::kGenericPanelWidgetBoss, "inKOVATypeaheadRow") && ok;
    return ok;
}

} // namespace

bool inKOVAUILayouts::registerWith(host::PlugInRegistrar& registrar)
{
    bool ok = registerClasses(registrar);
    const host::ui::LayoutResource layouts[] = {
        typeaheadLayout(),
        typeaheadRowLayout(),
    };
    for (const host::ui::LayoutResource& layout : layouts) {
        // The host keeps the layouts of a plug-in loaded before in this session.
        const host::ui::LayoutResource* known = host::ui::Layouts::current().find(layout.resource);
        // A found layout counts only if it is filed under this plug-in's prefix, and skipping it
        // leaves the result unchanged. As the call comes before "&& ok", a failure with the dialog
        // does not keep the row layout from being tried.
        if (!known || known->resource.plugin != kinKOVAUIPrefix)
            ok = registrar.registerLayout(layout) && ok;
    }
    return ok;
}
