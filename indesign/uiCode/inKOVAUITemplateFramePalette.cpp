/*
 * Shows the frame settings of the current selection as a stack of rows and writes an edited row
 * back to the selected frames. Selection changes and widget edits both arrive in
 * HandleSelectionUpdate: an edit in a template document goes to storePath, anything else adapts
 * and restacks the rows. Each pass builds a fresh StateInfo from the current suite, and the rows
 * read from it whether and what to show. Two global subjects, for the connection and the template
 * type, come in through update() and refresh the rows or the type text without restacking.
 * AutoAttach and AutoDetach must pair up the rows and these subjects.
 */
#include "inKOVAUITemplateFramePalette.h"

#include <cmath>
#include <functional>
#include <memory>

#include "IinKOVALogicCmd.h"
#include "IinKOVAUISuite.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "host/PlugInManager.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"

using KOVAFTemplate::StateInfo;
using KOVAFTemplate::WidgetRow;

// The order of fRows is the order on screen from top to bottom and matches the one in panelLayout.
// The pointers lead to members of this same object, so a copied observer would still point at the
// rows of the first one. A new row needs a member, an entry here and widgets in the layout.
inKOVAUITemplateFramePaletteObserver::inKOVAUITemplateFramePaletteObserver()
    : fRows{&fFrameType,  &fFrameID,        &fDeleteNoContent, &fKeepWithNext,    &fFitHeight,
            &fAlignMountBottom, &fRightToLeft, &fSplit,       &fContext,         &fAssetReference,
            &fAssetOption, &fAssetScale,    &fFitFrameToAsset, &fAssetAlignment, &fDataSource,
            &fDataFilter, &fTileAcross,     &fMaxDistance,     &fGap,            &fGroupAlign},
      fTemplateType(kinKOVATemplateTypeTextWidgetID)
{
}

// Repeats the removals of AutoDetach, so that a palette destroyed while still attached gets no
// further notifications.
inKOVAUITemplateFramePaletteObserver::~inKOVAUITemplateFramePaletteObserver()
{
    removeSubject(&DbConnectionChange::it);
    removeSubject(&DbTemplateTypeChange::it);
}

void inKOVAUITemplateFramePaletteObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    // The lists are filled before any row is attached, and before the calls below put values into
    // the rows.
    KOVAFTemplate::fillResourceLists(adaptor, true);
    for (WidgetRow* row : fRows)
        row->autoAttach(adaptor);
    fTemplateType.activate(adaptor);
    addSubject(&DbConnectionChange::it);
    // Called by hand to adapt the rows to the connection as it stands now, without waiting for the
    // next change.
    update(&DbConnectionChange::it);
    addSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoAttach();
    // With a null subject there is no changed widget, so this takes the showing path: the rows are
    // adapted and stacked, and nothing is written to a frame.
    HandleSelectionUpdate(0, nullptr, 0, nullptr);
}

void inKOVAUITemplateFramePaletteObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (WidgetRow* row : fRows)
        row->autoDetach(adaptor);
    fTemplateType.deactivate();
    removeSubject(&DbConnectionChange::it);
    removeSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoDetach();
}

void inKOVAUITemplateFramePaletteObserver::HandleSelectionUpdate(host::ClassID change, host::ui::Subject* subject,
                                                                 host::InterfaceID protocol, void* changedBy)
{
    // A list whose entries were rebuilt (a server list after a new connection) was not chosen
    // from: nothing to store or adapt.
    if (change == host::ui::kListChangedMessage)
        return;
    goxTraceFlow::method(GOX_SITE, "palette", "Enter \n");
    IinKOVAUISuite* suite = KOVAFTemplate::currentSuite();
    host::ui::ControlView* changed = subject ? subject->query<host::ui::ControlView>() : nullptr;
    StateInfo state(suite, changed);
    // The type text is refreshed on both paths, so it stands before the branch.
    setTemplateTypeText(suite, changed);
    // A changed widget means the user edited a row. The early return also skips the base class and
    // the restacking. In a document that is not a template the edit is not stored, and the rows
    // are adapted to the frames' data instead.
    if (changed && isTemplateDoc()) {
        storePath(state);
        return;
    }
    adaptAndStack(state);
    ActiveSelectionObserver::HandleSelectionUpdate(change, subject, protocol, changedBy);
}

void inKOVAUITemplateFramePaletteObserver::storeValues(goxKOVAPageItemDataHolder& holder, host::ui::ControlView* changed)
{
    goxTraceFlow::method(GOX_SITE, "palette", "Enter storeValues\n");
    // This happens before the rows are asked and does not depend on which row changed.
    holder.setWorkspaceID(goxWorkspaceID());
    for (WidgetRow* row : fRows)
        row->storeValue(holder, changed);
}

void inKOVAUITemplateFramePaletteObserver::storePath(StateInfo& state)
{
    // Without a suite there is nothing to write through, and at least one kind of selection must
    // apply.
    if (!state.suite || !(state.assetApplies() || state.textApplies() || state.groupApplies() || state.activeItemApplies()))
        return;
    const goxKOVAPageItemDataHolder before = state.frameData;
    // A trial run on the state's own copy of the data. If the row yields the value already there,
    // such as the same list entry chosen again, both holders are equal and no command is issued.
    storeValues(state.frameData, state.changedView);
    if (state.frameData == before)
        return;
    // Every selected frame takes the edited row's value into its own data (one command sequence):
    // the first frame's other settings are not copied onto the others.
    host::ui::ControlView* changed = state.changedView;
    // The lambda is handed the holder to be changed and runs the same storeValues as the trial.
    // The QuietRows object lives for one call of it, so it covers neither the trial above nor the
    // adapting below.
    const host::ErrorCode result = state.suite->editinKOVAPageItemData([&](goxKOVAPageItemDataHolder& holder) {
        const KOVAFTemplate::QuietRows quiet;
        storeValues(holder, changed);
    });
    if (result != host::kSuccess) {
        // Nothing was written: the rows show the frames as they are.
        const StateInfo fresh(state.suite, changed);
        // The state is built anew for this, because state.frameData already carries the trial
        // value that was not written.
        for (WidgetRow* row : fRows)
            row->adaptToState(fresh);
        return;
    }
    if (state.groupApplies()) {
        host::UIDRef item;
        int32_t start = 0;
        int32_t end = 0;
        // Only the item is used here; start and end are there because the call fills them too.
        state.suite->getSelectionProperties(false, item, start, end);
        if (item != host::UIDRef::gNull) {
            IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
            if (!logicCmd) {
                goxAssert::method(GOX_SITE, "logicCmd");
            } else {
                // The result tells which settings were removed from the section: 1 is the
                // delete-no-content setting, 2 the source, 3 both. Other values raise no alert.
                switch (logicCmd->setForTemplateSection(item)) {
                case 3:
                    goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVATPDeleteNoContentAndSourceRemovedKey", goxLog::error);
                    break;
                case 1:
                    goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVATPDeleteNoContentRemovedKey", goxLog::error);
                    break;
                case 2:
                    goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVATPSourceRemovedKey", goxLog::error);
                    break;
                default:
                    break;
                }
            }
        }
    }
    // Rows that depend on the edited one are brought in line here. The returned visibility is not
    // used, so the rows keep the places of the last stacking.
    for (WidgetRow* row : fRows)
        row->adaptToState(state);
}

void inKOVAUITemplateFramePaletteObserver::adaptAndStack(const StateInfo& state)
{
    // Each shown row starts 5 below the bottom edge of the one before. If shiftTopTo(5) returns
    // 25, the next row starts at 30. A hidden row is skipped before top changes and so leaves no
    // gap.
    double top = 5.0;
    int shown = 0;
    for (size_t i = 0; i < fRows.size(); ++i) {
        if (!fRows[i]->adaptToState(state))
            continue;
        const double rowTop = top;
        top = fRows[i]->shiftTopTo(rowTop) + 5.0;
        ++shown;
        // The first number counts shown rows, the one in brackets is the index in fRows. The last
        // value is the next row's top, 5 more than this row's bottom.
        goxTraceFlow::method(GOX_SITE, "palette", "Row %d (%d), %f - %f\n", shown, static_cast<int>(i), rowTop, top);
    }
    // The palette grows to the last row; it never shrinks.
    if (auto* view = query<host::ui::ControlView>()) {
        host::PMRect frame = view->GetFrame();
        // At this point top already includes the gap after the last row. Four rows of height 20
        // leave it at 105, so a panel of height 120 grows to 126; three leave it at 80 and need
        // 101, which fits. The small tolerance avoids a resize for a mere rounding difference.
        if (frame.bottom < top + 21.0 - 1e-8) {
            frame.bottom = top + 21.0;
            view->SetFrame(frame, true);
        }
    }
}

void inKOVAUITemplateFramePaletteObserver::update(::Subject* subject)
{
    // No widget was edited, so the state gets a null changed view. The rows are adapted in place
    // and nothing is stored.
    if (subject == &DbConnectionChange::it) {
        const StateInfo state(KOVAFTemplate::currentSuite(), nullptr);
        for (WidgetRow* row : fRows)
            row->adaptToState(state);
    } else if (subject == &DbTemplateTypeChange::it) {
        setTemplateTypeText(KOVAFTemplate::currentSuite(), query<host::ui::ControlView>());
    }
}

void inKOVAUITemplateFramePaletteObserver::setTemplateTypeText(IinKOVAUISuite* suite, host::ui::ControlView* changed)
{
    const StateInfo state(suite, changed);
    // A data choice outside the four cases leaves the key null, and the text is then emptied so
    // that the name of an earlier document does not stay.
    const char* key = nullptr;
    switch (state.dataChoice()) {
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
        key = "0xa7b00kinKOVATPProductTemplateKey";
        break;
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
        key = "0xa7b00kinKOVATPPageTemplateKey";
        break;
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
        key = "0xa7b00kinKOVATPPublicationTemplateKey";
        break;
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        key = "0xa7b00kinKOVATPPriceTemplateKey";
        break;
    default:
        break;
    }
    fTemplateType.setString(key ? goxKOVAStringSupport::getLocalisedString(key) : std::wstring(), false);
}

bool inKOVAUITemplateFramePaletteObserver::isTemplateDoc()
{
    goxKOVADocDataHolder document;
    // A document whose data cannot be read counts as no template, which keeps
    // HandleSelectionUpdate from storing edits.
    if (!goxKOVAUtils::getKOVADocDataHolder(document))
        return false;
    // These are the four levels that setTemplateTypeText names; a new template type has to be
    // added in both places.
    switch (document.dataLevel) {
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        return true;
    default:
        return false;
    }
}

// ---- the panel ----

namespace inKOVAUITemplateFramePaletteLocal {

using host::ui::WidgetEntry;
using host::ui::WidgetID;

WidgetID id(uint32_t offset)
{
    return kinKOVAUIPrefix + offset;
}

// The rows' widgets, one above the other at the layout's places; the observer stacks the shown
// ones. Labels on the left, values on the right; the template type text on the far right.
WidgetEntry panelLayout()
{
    using namespace host::ui;
    std::vector<WidgetEntry> widgets;
    // A row is 20 high and y advances by 25, the same gap of 5 that adaptAndStack keeps.
    double y = 5;
    auto labelled = [&](host::ClassID valueClass, uint32_t label, uint32_t value, const char16_t* key, const char16_t* initial) {
        widgets.push_back({kStaticTextWidgetBoss, id(label), {10, y, 130, y + 20}, key});
        widgets.push_back({valueClass, id(value), {135, y, 300, y + 20}, initial});
        y += 25;
    };
    auto box = [&](uint32_t value, const char16_t* key) {
        widgets.push_back({kCheckBoxWidgetBoss, id(value), {10, y, 300, y + 20}, key});
        y += 25;
    };
    labelled(kDropDownListWidgetBoss, 0x2a, 0x2b, u"0xa7b00kinKOVATPFrameTypeKey", u"");
    // The row before has already advanced y, so y - 25 is its top. Here y is 30, which puts the
    // number field at 5 to 25, beside the frame type list.
    widgets.push_back({kNumberEditBoxWidgetBoss, id(0x2c), {305, y - 25, 345, y - 5}, u"0"});
    labelled(kEditBoxWidgetBoss, 0x2d, 0x2e, u"0xa7b00kinKOVATPFrameIDKey", u"");
    box(0x33, u"0xa7b00kinKOVATPDeleteNoContentKey");
    box(0x34, u"0xa7b00kinKOVATPKeepWithNextKey");
    box(0x36, u"0xa7b00kinKOVATPFitHeightKey");
    box(0x47, u"0xa7b00kinKOVATPAlignMountBottomKey");
    box(0x48, u"0xa7b00kinKOVATPRightToLeftKey");
    labelled(kDropDownListWidgetBoss, 0x3f, 0x35, u"0xa7b00kinKOVATPSplitKey", u"");
    labelled(kDropDownListWidgetBoss, 0xe6, 0xe7, u"0xa7b00kinKOVATPContextKey", u"");
    labelled(kDropDownListWidgetBoss, 0x49, 0xe5, u"0xa7b00kinKOVATPAssetReferenceKey", u"");
    labelled(kDropDownListWidgetBoss, 0x37, 0x38, u"0xa7b00kinKOVATPAssetOptionKey", u"");
    labelled(kNumberEditBoxWidgetBoss, 0x39, 0x3a, u"0xa7b00kinKOVATPScaleKey", u"100");
    // Placed in the same way, to the right of the scale field just added.
    widgets.push_back({kStaticTextWidgetBoss, id(0x3b), {305, y - 25, 345, y - 5}, u"%"});
    box(0x3c, u"0xa7b00kinKOVATPFitFrameToAssetKey");
    labelled(kDropDownListWidgetBoss, 0x3d, 0x3e, u"0xa7b00kinKOVATPAssetAlignmentKey", u"");
    labelled(kDropDownListWidgetBoss, 0x2f, 0x30, u"0xa7b00kinKOVATPDataSourceKey", u"");
    labelled(kDropDownListWidgetBoss, 0x40, 0x41, u"0xa7b00kinKOVATPDataFilterKey", u"");
    box(0x42, u"0xa7b00kinKOVATPTileAcrossKey");
    labelled(kNumberEditBoxWidgetBoss, 0x43, 0x44, u"0xa7b00kinKOVATPMaxDistanceKey", u"0");
    labelled(kNumberEditBoxWidgetBoss, 0x45, 0x46, u"0xa7b00kinKOVATPGapKey", u"0");
    labelled(kDropDownListWidgetBoss, 0x31, 0x32, u"0xa7b00kinKOVATPGroupAlignKey", u"");
    // This text belongs to no row, so stacking does not move it. It starts at 355, clear of the
    // extra fields that end at 345.
    widgets.push_back({kStaticTextWidgetBoss, kinKOVATemplateTypeTextWidgetID, {355, 5, 475, 25}, u""});
    // The 20 rows run down to 500, far beyond the 120 given here; adaptAndStack enlarges the panel
    // to what the shown rows need.
    WidgetEntry panel(kinKOVATemplateFramePaletteBoss, kinKOVATemplateFramePaletteWidgetID, {0, 0, 480, 120},
                      u"0xa7b00kinKOVATPPaletteTitleKey");
    panel.with(widgets);
    return panel;
}

} // namespace inKOVAUITemplateFramePaletteLocal

bool inKOVAUITemplateFramePaletteObserver::registerWith(host::PlugInRegistrar& registrar)
{
    namespace local = inKOVAUITemplateFramePaletteLocal;
    bool ok = registrar.defineWidgetClass(kinKOVATemplateFramePaletteBoss, host::ui::kPalettePanelBoss,
                                          "inKOVAUITemplateFramePalette");
    ok = ok && registrar.addWidgetInterface(kinKOVATemplateFramePaletteBoss, host::ui::IID_IOBSERVER,
                                            [] { return std::make_unique<inKOVAUITemplateFramePaletteObserver>(); });
    if (!ok)
        return false;
    // One key serves both calls below and ties the panel to its layout, which is registered first.
    const host::ui::ResourceKey resource{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, kinKOVATemplateFramePaletteRsrcID};
    ok = registrar.registerLayout({resource, local::panelLayout()});
    host::ui::PanelMgr::current().registerPanel(kinKOVATemplateFramePaletteWidgetID, resource);
    return ok;
}
