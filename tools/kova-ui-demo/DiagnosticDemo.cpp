// The diagnostic panel part of the UI demo: the panel shown, scopes and a message reported through
// the UI services as the logic plug-in's operations name them; each scope is new, so it breaks on
// entering (and on its messages), and the services wait, stepping event cycles, until the press of
// continue the demo queued for that break.
#include "DiagnosticDemo.h"

#include <iostream>
#include <string>

#include "IinKOVAUIServices.h"
#include "goxDiagnosticDisplay.h"
#include "goxKOVAStringUtils.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/EventCycles.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIDiagnosticPanel.h"

namespace {

// The scope tree's rows as the panel shows them.
void printScopeRows(host::ui::Widget& panel)
{
    const host::ui::Widget* tree = panel.findWidget(kinKOVADiagnosticScopeTreeWidgetID);
    const auto* mgr = tree ? tree->query<host::ui::TreeViewMgr>() : nullptr;
    if (!mgr)
        return;
    for (const host::ui::TreeRow& row : mgr->rows())
        std::cout << "    " << row.describe() << "\n";
}

} // namespace

bool diagnosticDemo(const std::string& outDir)
{
    IinKOVAUIServices* services = IinKOVAUIServices::query();
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!services || !panels.ShowPanelByWidgetID(kinKOVADiagnosticPanelWidgetID)) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        return false;
    }
    host::ui::Widget* panel = panels.GetPanelFromWidgetID(kinKOVADiagnosticPanelWidgetID);
    host::ui::WidgetDriver user(panel, "diagnostics");
    std::cout << "\nThe diagnostic panel (0x195) shows; scopes reported through the UI services:\n";

    // One press of continue per break: entering "Modular Place", entering "Adjust", the message.
    int presses = 0;
    const auto pressContinue = [&] {
        if (user.click(kinKOVADiagnosticContinueWidgetID))
            ++presses;
    };
    bool drawn = false;
    host::ui::UIDriver& driver = host::ui::UIDriver::current();
    driver.queueEvent("continue after entering Modular Place", pressContinue);
    driver.queueEvent("continue after entering Adjust", pressContinue);
    driver.queueEvent("draw the panel, then continue after the message", [&] {
        std::cout << "  While the message waits (continue " << (user.enabled(kinKOVADiagnosticContinueWidgetID) ? "enabled" : "disabled")
                  << "):\n";
        printScopeRows(*panel);
        host::PMString title("0xa7b00kinKOVADiagnosticPanelTitleKey");
        title.Translate();
        std::string error;
        drawn = host::ui::writeHTML(outDir + "/diagnostic.html", host::ui::renderHTML(*panel, title.text()), error);
        if (!drawn)
            std::cerr << "kova-ui-demo: " << error << "\n";
        pressContinue();
    });
    {
        const goxDiagnosticInfo place(L"Modular Place");
        services->diagnosticInfo(place, goxDiagnosticInfo::ENTER);
        {
            const goxDiagnosticInfo adjust(L"Adjust");
            services->diagnosticInfo(adjust, goxDiagnosticInfo::ENTER);
            services->diagnosticMessage(L"3 frames moved below the module");
            services->diagnosticInfo(adjust, goxDiagnosticInfo::EXIT);
        }
        services->diagnosticInfo(place, goxDiagnosticInfo::EXIT);
    }
    const host::ui::EventObject* event = host::ui::EventCycles::current().QueryEvent(kinKOVADiagnosticEventID);
    std::cout << "  " << presses << " presses of continue released " << presses << " breaks in "
              << (event ? event->cycles() : 0) << " event cycles; continue is now "
              << (user.enabled(kinKOVADiagnosticContinueWidgetID) ? "enabled" : "disabled") << "\n";
    std::cout << "  Report lines:\n";
    for (const std::wstring& line : goxDiagnosticDisplay::Model::it().logLines)
        std::cout << "    " << goxKOVAStringUtils::toUTF8(line) << "\n";
    if (drawn)
        std::cout << "Wrote " << outDir << "/diagnostic.html\n";
    panels.HidePanelByWidgetID(kinKOVADiagnosticPanelWidgetID);
    return drawn && presses == 3 && driver.queuedEvents() == 0 && !goxDiagnosticDisplay::Model::it().isBreakSet();
}
