// The main menu part of the UI demo: the image frame that a drag from the structure panel placed
// is selected, the plug-in's main menu pops up over the structure panel (the selection's entries
// enabled, the table's disabled, the placing preferences checked as stored) and "Export document
// XML…" is chosen: the save chooser and the frame IDs question answered, the dump's first lines
// printed. Then P100 is placed and its name selected, and "Show selection in structure" opens the
// structure tree down to P100 and selects it.
#include "MainMenuDemo.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "DropDemo.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATreeViewUtils.h"
#include "goxPlaceData.h"
#include "goxKOVAUtils.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/Selection.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIActionComponent.h"
#include "support/TreeRows.h"
#include "tools/ToolSupport.h"
#include "UIDemoSupport.h"

namespace {

using host::ui::utf8;

// With an image frame selected these entries have to be enabled.
const std::vector<host::ui::ActionID> kSelectionEntries = {
    kinKOVAUIShowSelectionInTreeActionID, kinKOVAUISelectionToWorkbenchActionID, kinKOVAUIWritebackSelectionActionID};
// A selected image frame is no table, so these have to be disabled.
const std::vector<host::ui::ActionID> kTableEntries = {kinKOVAUIUpdateTableActionID, kinKOVAUIForceUpdateTableActionID,
                                                       kinKOVAUIUpdateTableContentActionID,
                                                       kinKOVAUIForceUpdateTableContentActionID};
// These are on/off preferences. Their check marks are compared with the stored values in
// mainMenuOverFrame.
const std::vector<host::ui::ActionID> kPlacingEntries = {kinKOVAUISnapToColumnActionID, kinKOVAUIPlaceInGalleyActionID,
                                                         kinKOVAUIUseFreeSpaceActionID};

// Gives the first entry with this action, or null when the menu has none. The pointer leads into
// the caller's vector, so that vector must outlive it and stay unchanged.
const host::ui::MenuEntry* entryOf(const std::vector<host::ui::MenuEntry>& entries, host::ui::ActionID action)
{
    for (const host::ui::MenuEntry& entry : entries)
        if (entry.action == action)
            return &entry;
    return nullptr;
}

// Prints the entries; whether each is enabled (or not) as `enabled` says.
bool printEntries(const char* what, const std::vector<host::ui::MenuEntry>& entries,
                  const std::vector<host::ui::ActionID>& actions, bool enabled)
{
    bool as = true;
    std::cout << "    " << what << ":";
    for (host::ui::ActionID action : actions) {
        const host::ui::MenuEntry* entry = entryOf(entries, action);
        if (!entry) {
            std::cout << " (missing)";
            as = false;
            // A missing entry fails the check, but the loop goes on so that the output still lists
            // the rest.
            continue;
        }
        std::cout << " \"" << entry->describe() << "\"";
        as = as && entry->enabled == enabled;
    }
    std::cout << "\n";
    return as;
}

// The image frames of page items made after `before` (no story, graphic frame data).
host::UID newImageFrame(host::Database& db, const std::set<host::UID>& before)
{
    // The caller takes `before` ahead of the drag, so a UID not in it belongs to something made
    // since. Text frames drop out because they have a story. The first match is returned, or
    // kInvalidUID when the drag made no such frame.
    for (host::UID uid : db.liveUIDs())
        if (!before.count(uid) && db.query<host::GraphicFrameData>(uid) && db.query<host::Geometry>(uid) &&
            host::TextFrames::storyOf(db, uid) == host::kInvalidUID)
            return uid;
    return host::kInvalidUID;
}

// "Show selection in structure": P100 placed into the same document and its name selected in the
// story; the main menu's entry opens the structure tree down to P100 and selects it there. Writes
// the structure panel.
bool revealSelection(host::Database& db, host::ui::Widget& panel, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    goxPlaceData placeData;
    host::UID story = host::kInvalidUID;
    size_t at = std::u32string::npos;
    // Fills in the story and the position in it where P100's name starts; both are used for the
    // text selection below.
    if (!kovaUIDemo::placeP100(db, placeData, story, at)) {
        std::cerr << "kova-ui-demo: P100 could not be placed for the reveal\n";
        return false;
    }
    // The type tool is activated before the selection is fetched, because text in a story is
    // selected next.
    inKOVAUIDocumentSelection::activateTypeTool();
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    const int32_t from = static_cast<int32_t>(at);
    // "X100 Camera" has 11 characters, four for "X100", one space and six for "Camera". With the
    // name at position 20 the selection runs from 20 to 31. A product with another name needs
    // another length here.
    if (!selection || !selection->selectText(host::UIDRef(&db, story), from, from + 11)) {
        std::cerr << "kova-ui-demo: P100's name could not be selected\n";
        return false;
    }
    std::cout << "  P100 placed through D10 into the same document, its name \"X100 Camera\" selected in the story.\n";
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    // Menu entries are chosen by their shown text, so the key is translated the same way instead
    // of spelling out one language's wording.
    const std::u16string entry = session.translate(u"0xa7b00kinKOVAUIShowSelectionInTreeMenuKey");
    // The menu has to be open before an entry can be chosen; if it does not pop up, choose is not
    // called.
    if (!menus.PopUpMenu(kinKOVAUIMainMenuPath, {40, 12}, &panel) || !menus.choose(entry)) {
        std::cerr << "kova-ui-demo: \"" << utf8(entry) << "\" could not be chosen\n";
        return false;
    }
    // Read after the entry was chosen, so this is the selection that the menu action left in the
    // tree.
    const std::vector<goxNodeValue> selected = goxKOVATreeViewUtils::getSelected();
    const auto& tree = *panel.findWidget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewMgr>();
    std::cout << "  \"" << utf8(entry) << "\" chosen from the main menu: the structure tree selects";
    for (const goxNodeValue& node : selected)
        std::cout << " " << goxKOVAStringUtils::toUTF8(node.objectRef.getObjectID()) << " (\""
                  << goxKOVAStringUtils::toUTF8(node.name) << "\")";
    std::cout << "; its open rows:\n";
    for (const host::ui::TreeRow& row : tree.rows())
        std::cout << "    " << row.describe() << "\n";
    std::string error;
    const std::string page = outDir + "/structure-reveal.html";
    if (!host::ui::writeHTML(page, host::ui::renderHTML(panel, session.translate(u"0xa7b00kinKOVAStructurePanelTitleKey")),
                             error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << page << "\n";
    // Exactly one node may be selected, and it must be the product P100. Further selected nodes,
    // or none, fail the step even though the page was written.
    return selected.size() == 1 && selected.front().objectRef == goxKOVAObjectRef(L"P100", L"Product");
}

}  // namespace

bool mainMenuOverFrame(const host::UIDRef& frame, host::ui::Widget& panel, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    // Taken from the active context, so the frame has to belong to the document whose window is in
    // front.
    host::ui::SelectionManager* selection = host::ActiveContext::current().GetContextSelection();
    // kReplace drops whatever was selected before, so the entries' states depend on this frame
    // alone.
    if (!selection || !selection->selectPageItems(host::UIDList(frame), host::ui::LayoutSelectionSuite::kReplace)) {
        std::cerr << "kova-ui-demo: the frame could not be selected\n";
        return false;
    }
    const auto* geometry = frame.GetDataBase()->query<host::Geometry>(frame.GetUID());
    // The bounds are only printed. Without geometry an empty rectangle is shown and the step goes
    // on.
    const host::PMRect bounds = geometry ? geometry->GetBoundingBox(geometry->GetInnerToPasteboardMatrix()) : host::PMRect{};
    std::cout << "  The image frame the drag placed selected (UID " << frame.GetUID() << ", (" << bounds.left << ", "
              << bounds.top << ", " << bounds.right << ", " << bounds.bottom << ")).\n";

    // The panel made tall enough for the whole menu, as the user drags its edge.
    const host::ui::WidgetID panelID = panel.GetWidgetID();
    const auto* view = panel.query<host::ui::ControlView>();
    // Kept so that the panel can get its size back after the picture; only the height is changed
    // in between.
    const host::PMRect before = view ? view->GetFrame() : host::PMRect{};
    host::ui::PanelMgr::current().resizePanel(panelID, {before.Width(), 870});
    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    if (!menus.PopUpMenu(kinKOVAUIMainMenuPath, {40, 12}, &panel)) {
        std::cerr << "kova-ui-demo: the main menu did not pop up\n";
        return false;
    }
    // Kept in a local for the rest of the method, since the entry pointers looked up below lead
    // into it.
    const std::vector<host::ui::MenuEntry> entries = menus.openMenuEntries();
    std::cout << "  The main menu popped up over the structure panel, " << entries.size() << " entries:\n";
    bool ok = printEntries("selection entries", entries, kSelectionEntries, true);
    // The call stands before "&& ok" so that the table entries are printed even when the selection
    // entries failed.
    ok = printEntries("table entries", entries, kTableEntries, false) && ok;
    // The result is dropped on purpose: place in galley and use free space can each be disabled by
    // the other, so "all enabled" is not the rule here. The next check tests them against the
    // stored values.
    printEntries("placing preferences", entries, kPlacingEntries, true);
    const goxKOVAAppDataHolder& stored = goxKOVAUtils::getKOVAAppDataHolder();
    const host::ui::MenuEntry* snap = entryOf(entries, kinKOVAUISnapToColumnActionID);
    const host::ui::MenuEntry* galley = entryOf(entries, kinKOVAUIPlaceInGalleyActionID);
    const host::ui::MenuEntry* freeSpace = entryOf(entries, kinKOVAUIUseFreeSpaceActionID);
    // The check marks must match the stored values, and the last two preferences exclude each
    // other. With free space on and galley off, the galley entry must be disabled and the free
    // space entry enabled; with both off, both must be enabled. The null tests come first, as a
    // missing entry has no state to read.
    ok = ok && snap && galley && freeSpace && snap->checked == stored.snapColumn &&
         galley->checked == stored.galleyPlace && freeSpace->checked == stored.freeSpace &&
         galley->enabled == !stored.freeSpace && freeSpace->enabled == !stored.galleyPlace;
    std::cout << "    stored: snap to column " << (stored.snapColumn ? "on" : "off") << ", place in galley "
              << (stored.galleyPlace ? "on" : "off") << ", use free space " << (stored.freeSpace ? "on" : "off") << "\n";

    std::string error;
    const std::string page = outDir + "/main-menu.html";
    // Drawn while the menu is still open and the panel still tall, so that the page shows the
    // whole menu.
    if (!host::ui::writeHTML(page, host::ui::renderHTML(panel, session.translate(u"0xa7b00kinKOVAStructurePanelTitleKey")),
                             error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << page << "\n";
    // Only the panel's size goes back. The menu stays open, because the export entry is chosen
    // from it below.
    host::ui::PanelMgr::current().resizePanel(panelID, {before.Width(), before.Height()});

    // Export document XML: the file chosen, the frame IDs included.
    const std::string dump = std::filesystem::absolute(outDir + "/main-menu-dump.xml").string();
    // A dump left by an earlier run is removed, so that lines read at the end can only come from
    // this export.
    std::filesystem::remove(dump);
    // Both answers are set up before the entry is chosen, because the chooser and the question
    // come up while the export runs. The 1 answers the frame IDs question with Yes.
    host::ui::UIDriver::current().answerChooser(dump);
    host::ui::UIDriver::current().answerAlert(1);
    // The session's list also holds earlier alerts. With 3 records before and 5 after, the loop
    // below prints those at index 3 and 4.
    const size_t alertsBefore = session.alerts().size();
    if (!menus.choose(u"Export document XML…")) {
        std::cerr << "kova-ui-demo: \"Export document XML…\" could not be chosen\n";
        return false;
    }
    std::cout << "  \"Export document XML…\" chosen:";
    for (size_t i = alertsBefore; i < session.alerts().size(); ++i) {
        const host::AlertRecord& alert = session.alerts()[i];
        std::cout << (i > alertsBefore ? ";" : "") << " " << (alert.kind == host::AlertKind::Chooser ? "chooser" : "question")
                  << " \"" << utf8(alert.text) << "\" (" << utf8(alert.buttons.empty() ? u"" : alert.buttons.front())
                  << (alert.buttons.size() > 1 ? ", " + utf8(alert.buttons[1]) : "") << ") answered " << alert.answer;
    }
    std::cout << "\n  The dump's first lines (" << kovaTool::shownPath(dump) << "):\n";
    std::ifstream in(dump);
    std::string line;
    int lines = 0;
    // The count is tested before reading, so at most six lines are taken. Lines over 110 bytes are
    // cut for the output only.
    for (; lines < 6 && std::getline(in, line); ++lines)
        std::cout << "    " << (line.size() > 110 ? line.substr(0, 110) + " ..." : line) << "\n";
    // At least one line read shows that the export wrote something. The menu checks made before
    // are included through ok.
    return ok && lines > 0;
}

bool mainMenuDemo(const std::string& documentFile, const std::string& outDir)
{
    return withDropPreferences([&] {
        host::Session& session = host::Session::current();
        host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
        if (!panels.ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
            std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
            return false;
        }
        host::ui::Widget* structure = panels.GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
        host::ui::WidgetDriver user(structure, "structure");
        std::string error;
        host::Database* db = session.openDocument(documentFile, error, true);
        // A document that did not open leaves the window null too, so the test below covers both
        // failures.
        host::Presentation* window = db ? session.openLayoutWindow(db) : nullptr;
        if (!window || !user.selectText(kinKOVAStructureTemplateWidgetID, u"ModuleTemplate.indd")) {
            std::cerr << "kova-ui-demo: " << documentFile << ": " << error << "\n";
            return false;
        }
        std::cout << "\nMain menu: a copy of " << std::filesystem::path(documentFile).filename().string()
                  << " in a layout window, ModuleTemplate.indd chosen in the structure panel.\n";
        const auto& tree = *structure->findWidget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewMgr>();
        // Bestsellers opened by its expander, unless an earlier step left it open.
        if (kovatest::rowNamed(tree, u"M200 Camera", true) < 0) {
            // Rows are looked up by name each time, as opening a node shifts the indexes of the
            // rows below it. A negative index means that no such row is shown.
            const int32_t bestsellers = kovatest::rowNamed(tree, u"Bestsellers", true);
            if (bestsellers < 0 || !user.clickExpander(kinKOVAStructureTreeWidgetID, bestsellers))
                return false;
        }
        // Taken right before the drag, so that whatever is live afterwards and not in this set
        // came from the drop.
        const std::vector<host::UID> live = db->liveUIDs();
        const std::set<host::UID> before(live.begin(), live.end());
        // The row is looked up again here, after Bestsellers was opened. The outcome is only
        // printed; whether the drop worked is judged by the image frame it left.
        const host::ui::DragOutcome drop =
            user.dragRow(kinKOVAStructureTreeWidgetID, kovatest::rowNamed(tree, u"M200 Camera", true),
                         host::ui::DropPlace::onLayout(window, {200, 100}));
        std::cout << "  M200 Camera (P110) dragged onto page 1 at (200, 100): " << drop.describe() << "\n";
        const host::UID image = newImageFrame(*db, before);
        if (image == host::kInvalidUID) {
            std::cerr << "kova-ui-demo: the drag placed no image frame\n";
            return false;
        }
        const bool shown = mainMenuOverFrame(host::UIDRef(db, image), *structure, outDir);
        // mainMenuOverFrame can return with the menu still open, for example when its page could
        // not be written, so it is closed here before the next step pops it up again.
        host::ui::ActionManager::current().GetMenuManager().dismiss();
        // Skipped when the menu step failed, as it uses the same menu and panel.
        const bool revealed = shown && revealSelection(*db, *structure, outDir);
        panels.HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
        // Closed last, since the frame and the story used above live in this document. The panel
        // is hidden and the document closed whether or not the two menu steps succeeded.
        session.closeDocument(db);
        return shown && revealed;
    });
}
