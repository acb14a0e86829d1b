// kova-ui-gallery [--out DIR]: opens the UI toolkit's sample dialog as a modal dialog and plays
// the user with queued steps: OK refused while the name is empty (the name field is selected),
// a new name, quantity, style, size, colour and stroke, an alert answered "No", then OK. Prints
// the transcript and what OK stored, and writes DIR/dialog.html, the dialog as it looked before
// OK (default DIR: demo-out/ui). Exits non-zero when a step fails.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "host/HostText.h"
#include "host/ui/HtmlRenderer.h"
#include "tools/ui-gallery/SampleDialog.h"

int main(int argc, char** argv)
{
    using namespace host::ui;
    using namespace uigallery;
    std::string outDir = "demo-out/ui";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else {
            std::cerr << "usage: kova-ui-gallery [--out DIR]\n";
            return 2;
        }
    }
    registerSampleDialog();
    UIDriver& driver = UIDriver::current();
    bool failed = false;
    driver.setFailureHandler([&failed](const std::string& message) {
        failed = true;
        std::cerr << "ui-gallery: " << message << "\n";
    });

    std::string page;
    driver.answerAlert(2);
    driver.when(kSampleDialogID)
        .type(kNameID, u"")
        .pressOK()
        .run([](WidgetDriver& user) {
            user.dialog()->GetDialogPanel()->findWidget(kNameID)->query<host::StringData>()->Set(u"The catalogue's name");
        })
        .type(kNameID, u"Spring catalogue")
        .type(kQuantityID, u"24")
        .click(kBoldID)
        .click(kLargeID)
        .selectText(kColourID, u"Grass Green")
        .selectText(kStrokeID, u"Dashed")
        .select(kZoomID, 65)
        .type(kCodeID, u"typed into a read-only box")
        .click(kAlertButtonID)
        .run([&page](WidgetDriver& user) { page = renderHTML(*user.dialog()); })
        .pressOK();

    Dialog* dialog = DialogMgr::current().CreateNewDialog(sampleDialogResource());
    if (!dialog) {
        std::cerr << "ui-gallery: " << DialogMgr::current().lastError() << "\n";
        return 1;
    }
    dialog->Open();

    std::cout << "Transcript:\n";
    for (const std::string& line : driver.transcript())
        std::cout << "  " << line << "\n";
    const SampleModel& model = sampleModel();
    std::printf("Stored: name '%s', quantity %g, bold %s, size %s, colour %s, stroke 0x%x, zoom %d, alert answer %d\n",
                host::HostText::toUTF8(model.name).c_str(), model.quantity, model.bold ? "on" : "off",
                model.large ? "large" : "small", host::HostText::toUTF8(model.colour).c_str(), model.stroke, model.zoom,
                model.alertAnswer);

    std::string error;
    const std::string path = outDir + "/dialog.html";
    if (page.empty() || !writeHTML(path, page, error)) {
        std::cerr << "ui-gallery: " << (page.empty() ? "no page was drawn" : error) << "\n";
        return 1;
    }
    std::cout << "Wrote " << path << "\n";
    return failed || dialog->result() != 1 ? 1 : 0;
}
