/*
 * Runs the type-ahead search dialog, with the list of matches on the left and check boxes for the
 * kinds to search on the right. The matches, the templateSearch switch and the chosen result all
 * live in the shared goxSearchResultModel, so templateSearch has to be set before the fields are
 * initialised. Initialising empties the matches and the chosen result and shows one of the two
 * groups of kinds. The tree's rows are counted and filled from the shared matches, and OK copies
 * one of them into selectedTypeAheadResult.
 */
#include "inKOVAUITypeaheadSearchDialog.h"

#include <memory>
#include <vector>

#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxSearchResultModel.h"
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIDialogSupport.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUILSDialog.h"
#include "inKOVAUITypeaheadSearchDialogObserver.h"
#include "inKOVAWidget.h"

namespace inKOVAUITypeaheadLocal {

// The kinds offered while templateSearch is off.
constexpr host::ui::WidgetID kObjectKinds[] = {
    kinKOVATypeaheadProductWidgetID, kinKOVATypeaheadAssetWidgetID, kinKOVATypeaheadClassificationWidgetID,
    kinKOVATypeaheadEntityWidgetID, kinKOVATypeaheadPublishingWidgetID,
};
// The kinds offered while templateSearch is on; they take the place of the object kinds.
constexpr host::ui::WidgetID kAttributeKinds[] = {
    kinKOVATypeaheadAttrGroupWidgetID, kinKOVATypeaheadAttributeWidgetID, kinKOVATypeaheadReferenceWidgetID,
    kinKOVATypeaheadTableTypeWidgetID, kinKOVATypeaheadCommercialWidgetID,
};

// A reference into the shared model: clearing it here empties the list for all who read the model.
std::vector<goxTypeAheadSearchResult>& matches()
{
    return goxSearchResultModel::it()->typeAheadResults;
}

} // namespace inKOVAUITypeaheadLocal

namespace ta = inKOVAUITypeaheadLocal;

// ---- controller ----

void inKOVAUITypeaheadSearchDialogController::InitializeDialogFields(host::ui::ActiveContext*)
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    const DialogControllerIPanelControlDataAdaptor adaptor(this);
    inKOVATreeViewWidget list(kinKOVATypeaheadResultTreeWidgetID, adaptor);
    inKOVATextWidget text(kinKOVATypeaheadTextWidgetID, adaptor);
    // Without a configured minimum every kind starts unticked, so nothing is searched until the
    // user chooses a kind.
    const bool untick = goxLog::it()->getDynamicConfigSetting("typeaheadSearchLimit").empty();
    // Both loops cover their whole group whether it is shown or not, so with untick set no hidden
    // box stays ticked either.
    for (const host::ui::WidgetID id : ta::kObjectKinds) {
        inKOVACheckBoxWidget box(id, adaptor);
        box.setVisible(!model->templateSearch);
        if (untick)
            box.setTriState(0, false);
    }
    for (const host::ui::WidgetID id : ta::kAttributeKinds) {
        inKOVACheckBoxWidget box(id, adaptor);
        box.setVisible(model->templateSearch);
        if (untick)
            box.setTriState(0, false);
    }
    // Drops the result of an earlier search, so that OK without a usable choice does not hand it
    // out again.
    model->selectedTypeAheadResult = goxTypeAheadSearchResult();
    text.setString(L"", false);
    // Emptied before changeRoot, because the tree counts its rows from this list and would
    // otherwise bring back the old matches.
    ta::matches().clear();
    list.changeRoot(true);
}

void inKOVAUITypeaheadSearchDialogController::ApplyDialogFields(host::ui::ActiveContext*, host::ui::WidgetID)
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    inKOVATreeViewWidget list(kinKOVATypeaheadResultTreeWidgetID, DialogControllerIPanelControlDataAdaptor(this));
    // A sole match is taken even if the user has not selected it; with two or more, the selection
    // decides.
    if (ta::matches().size() == 1) {
        model->selectedTypeAheadResult = ta::matches().front();
        return;
    }
    goxIntPath path;
    // The path is read only after the helper reports a single selection. Path {2} takes the third
    // match; a deeper path or an index beyond the list leaves the chosen result unchanged.
    if (inKOVAUISingleSelectedPath(list, path, GOX_SITE) && path.size() == 1 && path[0] >= 0 &&
        static_cast<size_t>(path[0]) < ta::matches().size())
        model->selectedTypeAheadResult = ta::matches()[static_cast<size_t>(path[0])];
}

int32_t inKOVAUITypeaheadSearchDialogController::getNumChildren()
{
    return static_cast<int32_t>(ta::matches().size());
}

bool inKOVAUITypeaheadSearchDialogController::applyNodeIDToWidget(const host::ui::NodeID& node,
                                                                  host::ui::Widget* rowWidget, int32_t)
{
    const inKOVAUIIntNodeID* id = inKOVAUIIntNodeID::of(node);
    if (!id) {
        goxAssert::method(GOX_SITE, "nodeID");
        return false;
    }
    // A negative index means that the node has no match in the current list. The row is then left
    // as it is and the call still returns true, unlike a node of another kind, which asserts and
    // returns false.
    const int32_t row = id->rowIndex(ta::matches().size());
    if (row < 0)
        return true;
    const goxTypeAheadSearchResult& match = ta::matches()[static_cast<size_t>(row)];
    const IControlViewIPanelControlDataAdaptor adaptor(rowWidget ? rowWidget->query<host::ui::ControlView>() : nullptr);
    inKOVAObjectIconWidget(kinKOVATypeaheadRowIconWidgetID, adaptor).setIconName(match.getIconName());
    // The ID comes from the last element of the match's path. A match named Chair whose last
    // element has the ID 42 reads "Chair(42)"; with an empty path it reads "Chair()".
    const std::wstring objectID = match.path.empty() ? std::wstring() : match.path.back().getObjectID();
    inKOVATextWidget(kinKOVATypeaheadRowTextWidgetID, adaptor).setString(match.name + L"(" + objectID + L")", false);
    return true;
}

// ---- control view ----

void inKOVAUITypeaheadSearchDialogControlView::Resize(const host::PMPoint& dimensions, bool invalidate)
{
    // The base class resizes first, so the split's edges are read below as they stand afterwards.
    ControlView::Resize(dimensions, invalidate);
    const IControlViewIPanelControlDataAdaptor adaptor(this);
    const inKOVAWidget split(kinKOVATypeaheadSplitWidgetID, adaptor);
    inKOVAWidget left(kinKOVATypeaheadLeftGroupWidgetID, adaptor);
    inKOVAWidget right(kinKOVATypeaheadRightGroupWidgetID, adaptor);
    // Without the split widget there are no edges to divide between the groups, so they keep their
    // frames.
    if (!split.isBound())
        return;
    // The left group gets 60 percent of the width, with a gap of 10 around the dividing line. In
    // the registered layout the split runs from 0 to 460, so divide is 276, the left group ends at
    // 271 and the right one starts at 281. These are the frames given in registerWith; a change to
    // the ratio or the gap has to be made there as well.
    const double divide = split.getLeft() + (split.getRight() - split.getLeft()) * 0.6;
    left.setRight(divide - 5);
    right.setLeft(divide + 5);
}

// ---- registration ----

bool inKOVAUITypeaheadSearchDialogController::registerWith(host::PlugInRegistrar& registrar)
{
    using namespace host::ui;
    // Nothing more is defined after the first failure, and the layouts below are reached only when
    // the class and its three interfaces are in place.
    bool ok = registrar.defineWidgetClass(kinKOVATypeaheadDialogBoss, kDialogPanelBoss, "inKOVAUITypeaheadSearchDialog");
    ok = ok && registrar.addWidgetInterface(kinKOVATypeaheadDialogBoss, IID_IDIALOGCONTROLLER,
                                            inKOVAUIMakeInterface<inKOVAUITypeaheadSearchDialogController>());
    ok = ok && registrar.addWidgetInterface(kinKOVATypeaheadDialogBoss, IID_IOBSERVER,
                                            inKOVAUIMakeInterface<inKOVAUITypeaheadSearchDialogObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVATypeaheadDialogBoss, IID_ICONTROLVIEW,
                                            inKOVAUIMakeInterface<inKOVAUITypeaheadSearchDialogControlView>());
    if (!ok)
        return false;
    // Both groups of kinds lie in the right-hand group, one above the other's place: the
    // controller shows one of them.
    const auto box = [](WidgetID id, double top, const char16_t* key) {
        // Boxes are 20 high and their tops 24 apart, which leaves a gap of 4: the box at 24 ends
        // at 44 and the next starts at 48.
        return WidgetEntry(kCheckBoxWidgetBoss, id, {5, top, 170, top + 20}, key);
    };
    WidgetEntry left(kGenericPanelWidgetBoss, kinKOVATypeaheadLeftGroupWidgetID, {10, 0, 271, 250});
    left.with({{kinKOVALSTreeBoss, kinKOVATypeaheadResultTreeWidgetID, {0, 0, 261, 250}}});
    WidgetEntry right(kGenericPanelWidgetBoss, kinKOVATypeaheadRightGroupWidgetID, {281, 0, 450, 250});
    right.with({
        box(kinKOVATypeaheadProductWidgetID, 0, u"0xa7b00kinKOVATypeaheadProductKey"),
        box(kinKOVATypeaheadAssetWidgetID, 24, u"0xa7b00kinKOVATypeaheadAssetKey"),
        box(kinKOVATypeaheadClassificationWidgetID, 48, u"0xa7b00kinKOVATypeaheadClassificationKey"),
        box(kinKOVATypeaheadEntityWidgetID, 72, u"0xa7b00kinKOVATypeaheadEntityKey"),
        box(kinKOVATypeaheadPublishingWidgetID, 96, u"0xa7b00kinKOVATypeaheadPublishingKey"),
        box(kinKOVATypeaheadAttrGroupWidgetID, 0, u"0xa7b00kinKOVATypeaheadAttrGroupKey"),
        box(kinKOVATypeaheadAttributeWidgetID, 24, u"0xa7b00kinKOVATypeaheadAttributeKey"),
        box(kinKOVATypeaheadReferenceWidgetID, 48, u"0xa7b00kinKOVATypeaheadReferenceKey"),
        box(kinKOVATypeaheadTableTypeWidgetID, 72, u"0xa7b00kinKOVATypeaheadTableTypeKey"),
        box(kinKOVATypeaheadCommercialWidgetID, 96, u"0xa7b00kinKOVATypeaheadCommercialKey"),
    });
    // The two groups are moved into the split, and the split later into the dialog, so each needs
    // all its children before that point and must not be used after it. The split is as wide as
    // the dialog, 0 to 460.
    WidgetEntry split(kGenericPanelWidgetBoss, kinKOVATypeaheadSplitWidgetID, {0, 40, 460, 290});
    split.with({std::move(left), std::move(right)});
    WidgetEntry dialog(kinKOVATypeaheadDialogBoss, kinKOVASearchDialogRsrcID, {0, 0, 460, 335}, u"0xa7b00kinKOVASearchKey");
    dialog.with({
        {kStaticTextWidgetBoss, kInvalidWidgetID, {10, 10, 55, 30}, u"0xa7b00kinKOVATypeaheadSearchTextKey"},
        {kEditBoxWidgetBoss, kinKOVATypeaheadTextWidgetID, {60, 10, 450, 30}},
        std::move(split),
        {kButtonWidgetBoss, kCancelButton_WidgetID, {280, 300, 360, 325}, u"Cancel"},
        {kButtonWidgetBoss, kOKButtonWidgetID, {370, 300, 450, 325}, u"OK"},
    });
    // The widget IDs in this layout are the ones applyNodeIDToWidget looks up to set the icon and
    // the text.
    WidgetEntry row(kGenericPanelWidgetBoss, kinKOVATypeaheadRowRsrcID, {0, 0, 255, 20});
    row.with({
        {kinKOVAObjTypeIconBoss, kinKOVATypeaheadRowIconWidgetID, {2, 2, 18, 18}},
        {kStaticTextWidgetBoss, kinKOVATypeaheadRowTextWidgetID, {22, 0, 255, 20}},
    });
    ok = registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVASearchDialogRsrcID}, std::move(dialog)});
    // Registered even if the dialog layout failed, since the call comes before "&& ok"; true needs
    // both to succeed.
    return registrar.registerLayout({{"", kinKOVAUIPrefix, kViewRsrcType, kinKOVATypeaheadRowRsrcID}, std::move(row)}) && ok;
}
