/*
 * Plays a user who adds a line style through two nested dialogs and checks that it reached the
 * document. The answers for both dialogs are registered first, then the outer one is opened. Its
 * handler clicks New, which brings up the inner dialog, then reads the rows, draws the page and
 * presses OK. Afterwards the styles are read back from the document's data, and success needs both
 * the written page and the new name among them.
 */
#include "LineStylesDemo.h"

#include <iostream>

#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/HostText.h"
#include "host/Session.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUILSDialog.h"
#include "inKOVAUIUtils.h"

namespace {

using Style = goxLineStyleMap::LineStyle;

void printStyles(const goxLineStyleMap& map)
{
    // std::hex stays in force on the stream, so std::dec follows the line type at once; otherwise
    // the next style's numbers could print in hexadecimal. A line type of 16 shows as 0x10.
    for (const Style& style : map.styles)
        std::cout << "  \"" << goxKOVAStringUtils::toUTF8(style.get(Style::Name)) << "\": colour "
                  << goxKOVAStringUtils::toUTF8(style.get(Style::Colour)) << ", weight " << style.get(Style::Weight)
                  << ", tint " << style.get(Style::ColourTint) << ", line type 0x" << std::hex << style.get(Style::LineType)
                  << std::dec << "\n";
}

} // namespace

bool lineStylesDemo(host::Database* document, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    // Neither the dialog nor the data read back later is given the document, so its window must be
    // in front first.
    if (!document || !session.openLayoutWindow(document)) {
        std::cerr << "kova-ui-demo: no window for the line styles' document\n";
        return false;
    }
    bool drawn = false;
    std::vector<std::string> rows;
    host::ui::UIDriver& user = host::ui::UIDriver::current();
    // Has to be in place before the outer handler clicks New.
    user.when(kinKOVANewLineStyleDialogRsrcID)
        .type(kinKOVANLSNameWidgetID, u"Thin rule")
        .selectText(kinKOVANLSColourWidgetID, u"Black")
        .type(kinKOVANLSWeightWidgetID, u"0.5")
        .pressOK();
    user.when(kinKOVALineStylesDialogRsrcID).run([&](host::ui::WidgetDriver& dialog) {
        dialog.click(kinKOVALSNewWidgetID);
        // Read after New was answered and before OK, so the added row is included.
        for (const host::ui::TreeRow& row : dialog.widget(kinKOVALSTreeWidgetID)->query<host::ui::TreeViewMgr>()->rows()) {
            std::string text;
            for (const std::u16string& part : row.texts)
                text += (text.empty() ? "" : " | ") + host::HostText::toUTF8(part);
            rows.push_back(text);
        }
        std::string error;
        drawn = host::ui::writeHTML(outDir + "/line-styles.html", host::ui::renderHTML(*dialog.dialog()), error);
        if (!drawn)
            std::cerr << "kova-ui-demo: " << error << "\n";
        dialog.pressOK();
    });
    inKOVAUIUtils::showDialog(kinKOVALineStylesDialogRsrcID, true, session.translate(u"0xa7b00kinKOVALSDialogTitleKey"));
    std::cout << "The line styles dialog after New (\"Thin rule\", Black, 0.5 pt): " << rows.size() << " row"
              << (rows.size() == 1 ? "" : "s") << "\n";
    for (const std::string& row : rows)
        std::cout << "  " << row << "\n";
    goxKOVADocDataHolder stored;
    goxKOVAUtils::getKOVADocDataHolder(stored);
    std::cout << "Stored on the document by OK:\n";
    printStyles(stored.lineStyles);
    if (drawn)
        std::cout << "Wrote " << outDir << "/line-styles.html\n";
    // Looks the style up in the stored data instead of the dialog's rows, so a row that OK did not
    // save fails the step.
    return drawn && stored.lineStyles.find(L"Thin rule") != stored.lineStyles.styles.end();
}
