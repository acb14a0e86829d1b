// kova-ui-gallery [--out DIR]: opens the UI toolkit's sample dialog as a modal dialog and plays
// the user with queued steps: OK refused while the name is empty (the name field is selected),
// a new name, quantity, style, size, colour and stroke, an alert answered "No", then OK. Prints
// the transcript and what OK stored, and writes DIR/dialog.html, the dialog as it looked before
// OK (default DIR: demo-out/ui). Then it shows the sample tree panel: opens two levels by their
// expanders, selects a row, previews samples/images/sample-product.jpg in the custom view, pops
// up the panel menu over a row; prints the tree's rows and the menu's entries, and writes
// DIR/tree.html. Then it opens the sample catalogue (--catalogue PATH, by default
// samples/templates/catalogue.json) in a layout window, selects the threaded story's frames, then
// a range of its text, and prints each selection's tool and targets. Last it opens
// samples/templates/catalogue.json in a layout window and drags onto its page 2: the preview's
// picture (refused), then the selected products from the tree as a 'KOVA' payload, without and
// with Shift; prints the drop's answers, the payload the page read and the pasteboard point. Exits
// with 1 and a line naming the step when a step fails (2 for bad arguments; --help: the usage).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "host/HostText.h"
#include "host/ui/HtmlRenderer.h"
#include "tools/ui-gallery/SampleDialog.h"
#include "tools/ui-gallery/SampleDrag.h"
#include "tools/ui-gallery/SampleSelection.h"
#include "tools/ui-gallery/SampleTree.h"
#include "tools/ToolSupport.h"

namespace {

const char* const kUsage = "usage: kova-ui-gallery [--out DIR] [--catalogue PATH]\n";
const char* const kHelp =
    "\nDrives the UI toolkit's sample dialog and tree panel by queued steps, as a user would, prints\n"
    "the transcripts and writes the pages drawn; then selects in and drags onto the sample catalogue.\n"
    "\nOptions:\n"
    "  --out DIR         the folder for dialog.html and tree.html (default demo-out/ui)\n"
    "  --catalogue PATH  the catalogue the selections are made in (default samples/templates/catalogue.json)\n"
    "  -h, --help        this help\n"
    "\nExit codes: 0 every step did its work; 1 a step failed (named on standard error); 2 bad usage.\n"
    "\nExample:\n"
    "  kova-ui-gallery --out /tmp/ui\n";

} // namespace

int main(int argc, char** argv)
{
    using namespace host::ui;
    using namespace uigallery;
    std::string outDir = "demo-out/ui";
    std::string cataloguePath = "samples/templates/catalogue.json";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            outDir = argv[++i];
        } else if (std::strcmp(argv[i], "--catalogue") == 0 && i + 1 < argc) {
            cataloguePath = argv[++i];
        } else if (kovaTool::isHelp(argv[i])) {
            return kovaTool::help(kUsage, kHelp);
        } else {
            const bool valued = std::strcmp(argv[i], "--out") == 0 || std::strcmp(argv[i], "--catalogue") == 0;
            return kovaTool::badUsage("kova-ui-gallery",
                                      valued ? std::string(argv[i]) + " needs a value" : std::string("unknown argument ") + argv[i],
                                      kUsage);
        }
    }
    registerSampleDialog();
    registerSampleDrag();
    UIDriver& driver = UIDriver::current();
    bool failed = false;
    driver.setFailureHandler([&failed](const std::string& message) {
        failed = true;
        std::cerr << "kova-ui-gallery: " << message << "\n";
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
        std::cerr << "kova-ui-gallery: " << DialogMgr::current().lastError() << "\n";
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
        std::cerr << "kova-ui-gallery: " << (page.empty() ? "no page was drawn" : error) << "\n";
        return 1;
    }
    std::cout << "Wrote " << path << "\n";
    if (failed)
        return 1;  // the failure handler named the step
    if (dialog->result() != 1) {
        std::cerr << "kova-ui-gallery: the sample dialog was not closed with OK\n";
        return 1;
    }

    // The tree panel.
    std::unique_ptr<Widget> panel = makeSampleTreePanel(error);
    if (!panel) {
        std::cerr << "kova-ui-gallery: " << error << "\n";
        return 1;
    }
    const size_t before = driver.transcript().size();
    WidgetDriver user(panel.get(), "catalogue panel");
    if (!stageSampleTreePanel(*panel, user)) {
        std::cerr << "kova-ui-gallery: the tree panel could not be staged\n";
        return 1;
    }
    std::cout << "\nTree panel:\n";
    for (size_t i = before; i < driver.transcript().size(); ++i)
        std::cout << "  " << driver.transcript()[i] << "\n";
    std::cout << "Rows (indented by depth; [+] closed, [-] open; icon; check boxes; * selected):\n";
    for (const TreeRow& row : panel->findWidget(kSampleTreeID)->query<TreeViewMgr>()->rows())
        std::cout << "  " << row.describe() << "\n";
    MenuManager& menus = ActionManager::current().GetMenuManager();
    std::cout << "Panel menu '" << host::HostText::toUTF8(menus.openMenuPath()) << "':\n";
    for (const MenuEntry& entry : menus.openMenuEntries())
        std::printf("  %-24s %s%s\n", host::HostText::toUTF8(entry.text).c_str(), entry.enabled ? "enabled" : "disabled",
                    entry.checked ? ", checked" : "");
    // The picture shows the tree and the preview: the menu is closed first.
    menus.dismiss();
    const std::string treePath = outDir + "/tree.html";
    if (!writeHTML(treePath, renderHTML(*panel, u"Catalogue"), error)) {
        std::cerr << "kova-ui-gallery: " << error << "\n";
        return 1;
    }
    std::cout << "Wrote " << treePath << "\n";

    // Selections in a layout window.
    std::cout << "\n" << std::flush;
    if (!runSelections(cataloguePath, error)) {
        std::cerr << "kova-ui-gallery: " << error << "\n";
        return 1;
    }

    // Drag and drop from the tree onto page 2 of the sample catalogue.
    std::cout << "\nDrag and drop onto page 2 of samples/templates/catalogue.json:\n";
    if (!showSampleDrags(user, std::cout)) {
        std::cerr << "kova-ui-gallery: the drags onto page 2 did not come out as they should\n";
        return 1;
    }
    return failed ? 1 : 0;
}
