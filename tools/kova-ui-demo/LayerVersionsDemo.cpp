// The layer version dialog and the mounted items dialog as a user works them.
#include "LayerVersionsDemo.h"

#include <iostream>
#include <string>
#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxLayerVersionController.h"
#include "goxLayerVersionModel.h"
#include "host/HostText.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUILVUDialog.h"
#include "inKOVAUIMIDialog.h"
#include "inKOVAUIUtils.h"
#include "tools/ToolSupport.h"

namespace {

// A tree's rows, the visible texts of each joined by " | ".
std::vector<std::string> rowTexts(host::ui::WidgetDriver& dialog, host::ui::WidgetID treeID)
{
    // One string per row, in the order the tree lists them. Both dialogs' rows go through here, so
    // the printed lists share one format.
    std::vector<std::string> rows;
    for (const host::ui::TreeRow& row : dialog.widget(treeID)->query<host::ui::TreeViewMgr>()->rows()) {
        std::string text;
        // The separator is added only once there is text in front of it: "A" and "B" give "A | B",
        // while an empty first part leaves the string empty and the next part starts without a
        // separator.
        for (const std::u16string& part : row.texts)
            text += (text.empty() ? "" : " | ") + host::HostText::toUTF8(part);
        // Check boxes follow the texts. Any state other than kSelected is shown as " [ ]".
        for (int32_t check : row.checks)
            text += check == host::ui::kSelected ? " [x]" : " [ ]";
        rows.push_back(text);
    }
    return rows;
}

// Renders the dialog as it stands at the moment of the call, so the callers draw it inside their
// handler, before OK or cancel is pressed. A failed write is reported here and the caller only
// gets false.
bool drawDialog(host::ui::WidgetDriver& dialog, const std::string& file)
{
    std::string error;
    const bool drawn = host::ui::writeHTML(file, host::ui::renderHTML(*dialog.dialog()), error);
    if (!drawn)
        std::cerr << "kova-ui-demo: " << error << "\n";
    return drawn;
}

void print(const std::string& caption, const std::vector<std::string>& rows)
{
    std::cout << caption << "\n";
    for (const std::string& row : rows)
        std::cout << "  " << row << "\n";
}

// The layer version dialog: German chosen for "Products EN", OK.
bool chooseGerman(const std::string& outDir)
{
    constexpr char16_t kGerman[] = u"Frühjahrskatalog 2026 Deutsch";
    // These locals are filled by the handler through references. If the dialog never comes up they
    // keep their values, so the step returns false and both lists print empty.
    bool drawn = false, chosen = false;
    std::vector<std::string> before, after;
    host::ui::UIDriver& user = host::ui::UIDriver::current();
    // The handler is registered before the dialog is opened below, because it has to act while
    // openDialog is running.
    user.when(kinKOVALayerVersionUpdateDialogRsrcID).run([&](host::ui::WidgetDriver& dialog) {
        before = rowTexts(dialog, kinKOVALVUTreeWidgetID);
        auto* tree = dialog.widget(kinKOVALVUTreeWidgetID)->query<host::ui::TreeViewMgr>();
        // The row is found by its layer name, not by position. If no row has that name, chosen
        // stays false; if several had it, the last one's selection would decide the result.
        for (int32_t i = 0; i < tree->rowCount(); ++i) {
            host::ui::WidgetDriver row(tree->rowAt(i), "layer row");
            if (row.text(kinKOVALVURowLayerWidgetID) == u"Products EN")
                chosen = row.selectText(kinKOVALVURowVersionWidgetID, kGerman);
        }
        // Read a second time after the choice and before OK, so that the two lists differ just by
        // what the choice changed in the dialog.
        after = rowTexts(dialog, kinKOVALVUTreeWidgetID);
        drawn = drawDialog(dialog, outDir + "/layer-versions.html");
        // OK checks the document's plans against the publication: the sample publication answers
        // every plan, and the user keeps the page's plans as they are.
        user.answerAlert(2);
        dialog.pressOK();
    });
    // The lists printed next are already filled when this call returns, since the handler runs
    // within it.
    goxLayerVersionController::it().openDialog(false);
    print("The layer version dialog over the document made from PP1 (publication \"" +
              goxKOVAStringUtils::toUTF8(goxLayerVersionModel::it().getUsedPublicationName()) + "\"), one row per mounted layer:",
          before);
    print("After choosing German for \"Products EN\" (apply ticked, its context and workspace shown):", after);
    return drawn && chosen;
}

// The mounted items dialog in unlock mode, drawn and cancelled.
bool showMountedItems(const std::string& outDir)
{
    bool drawn = false;
    std::vector<std::string> rows;
    host::ui::UIDriver::current().when(kinKOVAMountedItemsDialogRsrcID).run([&](host::ui::WidgetDriver& dialog) {
        rows = rowTexts(dialog, kinKOVAMITreeWidgetID);
        drawn = drawDialog(dialog, outDir + "/mounted-items.html");
        dialog.cancel();
    });
    inKOVAUIUtils::showMountedItemsDialog(false);
    print("The mounted items dialog (unlock mode), one row per mounted cell of the document:", rows);
    // A dialog without rows counts as a failure even when its page was written, because the
    // document is expected to have mounted cells.
    return drawn && !rows.empty();
}

} // namespace

bool layerVersionsDemo(host::Database* document, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    // The null test comes first, so no window is asked for without a document. The dialogs below
    // are not handed the document, which is why its window has to be in front before they open.
    if (!document || !session.openLayoutWindow(document)) {
        std::cerr << "kova-ui-demo: no window for the layer versions' document\n";
        return false;
    }
    std::cout << "\n";
    const bool chosen = chooseGerman(outDir);
    // Called once the dialog is done and before the model is read, so the layers printed below are
    // those the model holds after this call, not the dialog's rows.
    goxLayerVersionController::it().init();
    const goxLayerVersionModel& model = goxLayerVersionModel::it();
    std::cout << "The document's layers after OK:\n";
    for (unsigned long row = 0; row < model.size(); ++row)
        std::cout << "  layer \"" << goxKOVAStringUtils::toUTF8(model.getLayerName(row)) << "\": version "
                  << goxKOVAStringUtils::toUTF8(model.getUsedVersionID(row)) << "\n";
    std::string error;
    const host::SpreadList* spreads = document->query<host::SpreadList>(document->GetRootUID());
    const std::string file = outDir + "/layer-versions-spread-1.svg";
    // Without a spread list the drawing stays an empty string, which the next line takes as a
    // failure and so writes no file.
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*document, spreads->GetNthSpreadUID(0)) : std::string();
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    std::cout << (drawn ? "  Drew the spread again into " + file : "  The spread could not be drawn: " + error) << "\n";
    // Runs whatever the earlier results were, so one run reports on both dialogs; the results are
    // combined only at the end.
    const bool mounted = showMountedItems(outDir);
    if (chosen && mounted)
        std::cout << "Wrote " << outDir << "/layer-versions.html and " << outDir << "/mounted-items.html\n";
    return chosen && drawn && mounted;
}
