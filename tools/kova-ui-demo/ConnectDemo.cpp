/*
 * Drives the already open connect dialog through a widget driver: it reads the shown fields, types
 * the three values, saves the dialog as HTML and presses OK. The page has to be written before OK,
 * since a successful log-in closes the dialog. Each failing step reports to the error stream and
 * returns false at once, so later steps can rely on the earlier ones.
 */
#include "ConnectDemo.h"

#include <iostream>

#include "host/HostText.h"
#include "tools/ToolSupport.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIConnectDBDialog.h"

bool connectDemo(const std::string& server, const std::string& user, const std::string& password, const std::string& outDir)
{
    host::ui::Dialog* connect = host::ui::DialogMgr::current().findOpenDialog(kinKOVAConnectDialogRsrcID);
    if (!connect) {
        std::cerr << "kova-ui-demo: the connect dialog is not open\n";
        return false;
    }
    host::ui::WidgetDriver dialog(*connect);
    std::cout << "The connect dialog shows user \"" << host::HostText::toUTF8(dialog.text(kinKOVACDBUserWidgetID))
              << "\", server \"" << host::HostText::toUTF8(dialog.text(kinKOVACDBServerWidgetID)) << "\" and an empty password\n";
    // The first refused entry stops the chain, so a refused user name leaves the password and
    // server untyped.
    if (!dialog.type(kinKOVACDBUserWidgetID, host::HostText::fromUTF8(user)) ||
        !dialog.type(kinKOVACDBPasswordWidgetID, host::HostText::fromUTF8(password)) ||
        !dialog.type(kinKOVACDBServerWidgetID, host::HostText::fromUTF8(server))) {
        std::cerr << "kova-ui-demo: the connect dialog refused the typing\n";
        return false;
    }
    // The password is read back from the widget, so the output holds what the field displays and
    // not the argument.
    std::cout << "Typed the user, the password (shown as \"" << host::HostText::toUTF8(dialog.text(kinKOVACDBPasswordWidgetID))
              << "\") and the server\n";
    const std::string page = outDir + "/connect.html";
    std::string error;
    if (!host::ui::writeHTML(page, host::ui::renderHTML(*connect), error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "Wrote " << page << "\n";
    dialog.pressOK();
    // Success is judged by the dialog having closed; if it is still open, the session's alerts are
    // printed to help explain why.
    if (connect->IsOpen()) {
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            std::cout << "Alert: " << kovaTool::oneLine(host::HostText::toUTF8(alert.text)) << "\n";
        std::cerr << "kova-ui-demo: the connect dialog stayed open after OK\n";
        return false;
    }
    std::cout << "Pressed OK: the dialog logged in and closed\n";
    return true;
}
