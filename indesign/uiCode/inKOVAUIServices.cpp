#include "inKOVAUIServices.h"

#include <algorithm>

#include "goxDiagnosticDisplay.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextFrames.h"
#include "host/ui/Dialog.h"
#include "host/ui/EventCycles.h"
#include "host/ui/Selection.h"
#include "host/ui/Tools.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"

using inKOVAUIDocumentSelection::activateLayoutSelectionTool;
using inKOVAUIDocumentSelection::activateTypeTool;

namespace {

// Selects the characters from start for length in the story.
void selectTextRange(host::ui::SelectionManager& selection, const host::UIDRef& story, int32_t start, int32_t length)
{
    inKOVAUIDocumentSelection::selectTextRange(selection, story, start, start + length);
}

} // namespace

inKOVAUIServices& inKOVAUIServices::instance()
{
    static inKOVAUIServices services;
    return services;
}

int inKOVAUIServices::showAlert(const std::string& message, const std::string& button1, const std::string& button2,
                                const std::string& button3, const host::UIDRef& pageItem)
{
    selectPageItem(pageItem);
    // An alert shown from inside another one's dialog must not leave its texts and answer to the
    // outer alert: both are put back when it closes.
    const AlertTexts outerTexts = fAlert;
    const int outerPreset = fOpenPreset;
    const bool nested = fOpenAlerts > 0;
    fAlert = {message, button1, button2, button3};
    fOpenPreset = fAlertResult;
    ++fOpenAlerts;
    inKOVAUIUtils::showDialog(kinKOVAAlertDialogRsrcID, true);
    --fOpenAlerts;
    const int answer = fAlertResult;
    fAlert = outerTexts;
    // The answer belongs to this alert alone: the next one closed without its buttons answers its
    // own caller's preset, 0 when none was set.
    fAlertResult = nested ? outerPreset : 0;
    fOpenPreset = outerPreset;
    return answer;
}

void inKOVAUIServices::selectPageItem(const host::UIDRef& pageItem)
{
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    if (!selection)
        return;
    selection->DeselectAll();
    host::Database* db = pageItem.GetDataBase();
    if (db) {
        // A range of text (a table's text in its story): the type tool selects its characters.
        if (const auto* range = db->query<host::TableTextContainer>(pageItem.GetUID())) {
            activateTypeTool();
            selectTextRange(*selection, range->GetTextModel(), range->GetAnchorTextIndex(), range->GetSpan());
            return;
        }
        // An item anchored in text (a table's frame): its anchor, with the type tool.
        if (db->query<host::TableFrame>(pageItem.GetUID())) {
            activateTypeTool();
            const auto* ownedItem = db->query<host::OwnedItem>(pageItem.GetUID());
            if (!ownedItem) {
                goxAssert::method(GOX_SITE, "ownedItem");
                return;
            }
            selectTextRange(*selection, host::UIDRef(db, ownedItem->GetOwnerStoryUID()), ownedItem->GetTextIndex(), 1);
            return;
        }
    }
    activateLayoutSelectionTool();
    auto* layoutSelectionSuite = selection->QueryIntegratorSuite<host::ui::LayoutSelectionSuite>();
    if (!layoutSelectionSuite) {
        goxAssert::method(GOX_SITE, "layoutSelectionSuite");
        return;
    }
    layoutSelectionSuite->SelectPageItems(host::UIDList(pageItem), host::ui::LayoutSelectionSuite::kReplace,
                                          host::ui::LayoutSelectionSuite::kScrollIntoView);
}

std::string inKOVAUIServices::getSetting(SettingType type)
{
    switch (type) {
    case kAlertMessage:
        return fAlert.message;
    case kAlertButton1:
        return fAlert.button1;
    case kAlertButton2:
        return fAlert.button2;
    case kAlertButton3:
        return fAlert.button3;
    }
    return {};
}

void inKOVAUIServices::setAlertResult(int result)
{
    fAlertResult = result;
}

void inKOVAUIServices::diagnosticInfo(const goxDiagnosticInfo& info, goxDiagnosticInfo::State state)
{
    goxDiagnosticDisplay::Controller::diagnosticInfo(info, state);
    waitForUser();
}

void inKOVAUIServices::diagnosticMessage(const std::wstring& text)
{
    goxDiagnosticDisplay::Controller::diagnosticMessage(text);
    waitForUser();
}

void inKOVAUIServices::waitForUser()
{
    host::Session& app = host::Session::current();
    if (!app.isUtilityAvailable(host::ui::EventCycles::kIID)) {
        goxAssert::method(GOX_SITE, "mgr");
        return;
    }
    host::ui::EventObject* event = host::ui::EventCycles::current().QueryEvent(kinKOVADiagnosticEventID);
    if (!event)
        return;
    if (!app.isUtilityAvailable(host::ui::PanelMgr::kIID)) {
        goxAssert::method(GOX_SITE, "panelMgr");
        return;
    }
    const host::ui::PanelMgr& panelMgr = host::ui::PanelMgr::current();
    while (panelMgr.IsPanelWithWidgetIDShown(kinKOVADiagnosticPanelWidgetID) &&
           goxDiagnosticDisplay::Model::it().isBreakSet()) {
        // A cycle that cannot run (nothing left to do) ends the wait rather than spin.
        if (!event->Step(0))
            return;
    }
}
