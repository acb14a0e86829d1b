// The frame template palette and the convert-to-links dialog as a user works them.
#include "FrameTemplateDemo.h"

#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "IinKOVAUISuite.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxNodeValue.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Selection.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAUIConvertToKOVALinksDialog.h"
#include "inKOVAUITemplateFramePalette.h"
#include "inKOVAUIUtils.h"
#include "support/PlacedFrames.h"
#include "tools/ToolSupport.h"
#include "UIDemoSupport.h"

namespace {

using kovaUIDemo::ascii;

// The front document made a product template, as saving it as one would.
void makeProductTemplate()
{
    // The whole holder is read, changed in one field and written back, so the document's other
    // settings stay as they were. No database is passed in: the call works on the front document,
    // so both steps open their layout window first.
    goxKOVADocDataHolder document;
    goxKOVAUtils::getKOVADocDataHolder(document);
    document.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
    goxKOVAUtils::setKOVADocDataHolder(document);
}

// The first text frame of the document whose page item data can split (the template's body text).
host::UID splittingTextFrame(host::Database& db)
{
    // The first match in the order of liveUIDs wins. The story is looked up last, only for a
    // spline item whose data already says it can split.
    for (host::UID uid : db.liveUIDs()) {
        const auto* data = db.query<IinKOVAPageItemData>(uid);
        if (data && data->getData().getCanSplit() == 1 && db.GetClass(uid) == host::kSplineItemBoss &&
            host::TextFrames::storyOf(db, uid) != host::kInvalidUID)
            return uid;
    }
    // paletteStep takes this value as a failure and then neither shows the palette nor selects
    // anything.
    return host::kInvalidUID;
}

// Each shown row of the palette: its widgets' texts, a check box as "[x]" or "[ ]".
void printPaletteRows(host::ui::Widget& panel, const inKOVAUITemplateFramePaletteObserver& palette)
{
    host::ui::WidgetDriver user(&panel, "palette");
    for (const KOVAFTemplate::WidgetRow* row : palette.rows()) {
        if (!row->isShown())
            continue;
        // The label (a row's second widget) first, as a user reads the row.
        std::vector<const inKOVAWidget*> widgets(row->widgets().begin(), row->widgets().end());
        // The swap is done on a copy of the row's widgets, so the palette's own order is
        // untouched. A row with a single widget prints as it is.
        if (widgets.size() > 1)
            std::swap(widgets[0], widgets[1]);
        std::string line;
        for (const inKOVAWidget* widget : widgets) {
            // Unbound and hidden widgets are left out, so a shown row can still print as an empty
            // line.
            if (!widget->isBound() || !widget->isVisible())
                continue;
            const host::ui::Widget* live = panel.findWidget(widget->getWidgetID());
            const auto* box = live ? live->query<host::ui::TriStateControlData>() : nullptr;
            // Two spaces separate the widgets of a row. A ticked box with the text "Fit" that is
            // disabled, following a label "Height", would give "Height  [x] Fit (disabled)".
            line += (line.empty() ? "" : "  ") + std::string(box ? (box->IsSelected() ? "[x] " : "[ ] ") : "") +
                    ascii(user.text(widget->getWidgetID())) + (widget->isEnabled() ? "" : " (disabled)");
        }
        std::cout << "    " << line << "\n";
    }
}

// Once the document is open, a failure only clears ok and the later work is skipped, so each path
// still reaches the hiding of the panel and the closing of the document at the end.
bool paletteStep(const std::string& templateFile, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(templateFile, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << templateFile << ": " << error << "\n";
        return false;
    }
    host::Presentation* window = session.openLayoutWindow(db);
    makeProductTemplate();
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    const host::UID body = splittingTextFrame(*db);
    // The order of the && matters: without a body frame the palette is not brought up at all, and
    // panel and palette below stay null.
    bool ok = body != host::kInvalidUID && panels.ShowPanelByWidgetID(kinKOVATemplateFramePaletteWidgetID);
    host::ui::Widget* panel = ok ? panels.GetPanelFromWidgetID(kinKOVATemplateFramePaletteWidgetID) : nullptr;
    auto* palette = panel ? dynamic_cast<inKOVAUITemplateFramePaletteObserver*>(panel->query<host::ui::Observer>()) : nullptr;
    // A null palette ends the step here, before the selection. The frame is selected with the
    // palette already up, and the rows are printed only after that.
    ok = palette && window->selectionManager().selectPageItems(host::UIDList(db, {body}), 0);
    if (ok) {
        std::cout << "\nOpened a copy of " << templateFile << " as a product template and selected its body text frame ("
                  << body << "); the frame template palette shows:\n";
        printPaletteRows(*panel, *palette);
        // Keep with next is disabled for a frame that may split; align mount at bottom is not.
        host::ui::WidgetDriver user(panel, "palette");
        ok = user.click(kinKOVAUIPrefix + 0x47);
        // Read from the frame in the document and not from the check box, so the test below proves
        // that the tick reached the page item.
        const goxKOVAPageItemDataHolder& data = db->query<IinKOVAPageItemData>(body)->getData();
        std::cout << "  Ticked \"Align mount at bottom\": the frame's data now read "
                  << goxKOVAStringUtils::toUTF8(data.toString()) << "\n";
        ok = ok && data.alignMountBottom;
        host::PMString title("0xa7b00kinKOVATPPaletteTitleKey");
        title.Translate();
        // The write stands to the left of && ok so that the page is still written when the tick
        // failed, which is when it helps most to look at it.
        ok = host::ui::writeHTML(outDir + "/frame-template-palette.html", host::ui::renderHTML(*panel, title.text()), error) && ok;
        if (!error.empty())
            std::cerr << "kova-ui-demo: " << error << "\n";
    }
    // The palette shows the state of a frame in this document, so it is hidden before the document
    // is closed.
    panels.HidePanelByWidgetID(kinKOVATemplateFramePaletteWidgetID);
    session.closeDocument(db);
    return ok;
}

bool convertStep(const std::string& catalogueFile, const std::string& outDir)
{
    using Dialog = inKOVAUIConvertToKOVALinksDialogController;
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(catalogueFile, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << catalogueFile << ": " << error << "\n";
        return false;
    }
    host::Presentation* window = session.openLayoutWindow(db);
    // A text frame of the user's own holding the product's name, selected as a whole.
    kovatest::drawTextFrame(window, {180, 36, 420, 76});
    // The new frame is found by its story: one without text holds just its closing return. The
    // loop does not stop at a match, so among several empty text frames the last one in liveUIDs
    // is taken.
    host::UID frame = host::kInvalidUID;
    host::UID story = host::kInvalidUID;
    for (host::UID uid : db->liveUIDs()) {
        if (db->GetClass(uid) != host::kSplineItemBoss)
            continue;
        const host::UID own = host::TextFrames::storyOf(*db, uid);
        const host::TextModel* model = own != host::kInvalidUID ? db->query<host::TextModel>(own) : nullptr;
        if (model && model->text.str() == U"\r") {
            frame = uid;
            story = own;
        }
    }
    // With no empty story found, edits stays null and the step closes the document and fails.
    // Inserting at 0 puts the name before the closing return, giving "X100 Camera\r".
    const auto* edits = story != host::kInvalidUID ? db->query<host::TextModelCmds>(story) : nullptr;
    if (!edits ||
        host::CmdUtils::ProcessCommand(edits->InsertCmd(host::UIDRef(db, story), 0, u"X100 Camera").get()) != host::kSuccess) {
        session.closeDocument(db);
        return false;
    }
    window->selectionManager().selectPageItems(host::UIDList(db, {frame}), 0);
    // As the main menu does: the document becomes a product template, the structure tree's node
    // (P100's name) and the selection prepare the dialog.
    makeProductTemplate();
    IinKOVAUISuite* suite = KOVAFTemplate::currentSuite();
    const goxNodeValue node(goxKOVAObjectRef(L"P100", L"Product"), goxAttribID(L"attr.name", 0, goxTransformation::ID()),
                            L"X100 Camera", goxNodeValue::attributeNode);
    // The settings have to be in place before showDialog, and the frame selected before that.
    Dialog::initializeSettings(suite, node);
    bool page = false;
    // The answers are registered before the dialog is shown, and the handler sets page by
    // reference while it is up. If the handler never runs, page stays false and the step fails. OK
    // comes last, since the page is drawn from the open dialog.
    host::ui::UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).run([&](host::ui::WidgetDriver& user) {
        user.type(Dialog::kDefaultText, u"(no name)");
        user.click(kinKOVAUIPrefix + 0x36);
        page = kovaUIDemo::writeDialogPage(user, outDir + "/convert-to-links.html");
        user.pressOK();
    });
    inKOVAUIUtils::showDialog(kinKOVAConvertToLinksDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVAUIConvertToKOVATagsKey"));
    // Fetched once the dialog has closed, so it reflects what was typed and ticked there; the
    // conversion itself happens only in runConvertRequest.
    const goxXMLElement request = Dialog::getConvertRequest();
    std::cout << "\nConverted a new text frame on a copy of " << catalogueFile
              << " to a tag of P100's name through the convert-to-links dialog (default text \"(no name)\", fit height):\n"
              << "  request " << goxKOVAStringUtils::toUTF8(request.toString(goxXMLElement::HIERARCHY)) << "\n";
    const auto answer = Dialog::runConvertRequest(request);
    const std::u32string tagged = db->query<host::TextModel>(story)->text.str();
    std::cout << "  xmlAction answered " << (answer ? goxKOVAStringUtils::toUTF8(*answer) : std::string("nothing"))
              << "; the frame's story is now " << ascii(tagged) << "\n";
    // The answer alone is not enough: the story must hold a tag and the frame must have taken the
    // fit height setting. The closing quote in the searched text keeps a count such as 12 from
    // passing as 1.
    const bool converted = answer && answer->find(L"numCreatedLinks=\"1\"") != std::wstring::npos &&
                           tagged.find(U"<KOVAREF") != std::u32string::npos &&
                           db->query<IinKOVAPageItemData>(frame)->getData().fitHeightToContent;
    const host::SpreadList* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const std::string file = outDir + "/converted-spread-1.svg";
    // Without a spread list the drawing is empty, and an empty drawing is not written but counts
    // as a failure.
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*db, spreads->GetNthSpreadUID(0)) : std::string();
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    std::cout << (drawn ? "  Drew the converted spread into " + file : "  The spread could not be drawn: " + error) << "\n";
    session.closeDocument(db);
    // The three results are joined only here, so a conversion that failed is still printed and
    // drawn.
    return page && converted && drawn;
}

} // namespace

// The second step runs only if the first succeeded. Each opens and closes its own document, so
// nothing but the output folder is shared between them.
bool frameTemplateDemo(const std::string& templateFile, const std::string& catalogueFile, const std::string& outDir)
{
    return paletteStep(templateFile, outDir) && convertStep(catalogueFile, outDir);
}
