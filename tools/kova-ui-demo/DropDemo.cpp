// The drag and drop part of the UI demo, as a new user meets it with "PFV" (prompt for version)
// off: the module template chosen in the structure panel's drop-down, the catalogue open in a
// layout window, an attribute dragged from an attribute tree onto a text frame, then a product
// dragged from the structure panel onto the page. The drop finds the current version, remembers
// it for the document, asks nothing, and places through the template on the active layer.
#include "DropDemo.h"

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAStructurePanel.h"
#include "support/AttribTreePanel.h"
#include "support/PlacedFrames.h"
#include "support/TreeRows.h"
#include "UIDemoSupport.h"

namespace {

using kovaUIDemo::kServedTemplate;

bool openRows(host::ui::WidgetDriver& user, host::ui::WidgetID treeID, const host::ui::TreeViewMgr& tree,
              std::initializer_list<const char16_t*> names)
{
    for (const char16_t* name : names) {
        // Names may carry the workspace's variant: the first row whose name starts with the text.
        const int32_t row = kovatest::rowNamed(tree, name, true);
        if (row < 0 || !user.clickExpander(treeID, row)) {
            std::cerr << "kova-ui-demo: no row " << host::ui::utf8(name) << " to open\n";
            return false;
        }
    }
    return true;
}

void printFrames(const host::Database& db)
{
    for (kovatest::PlacedFrame frame : kovatest::placedFrames(db)) {
        const size_t end = frame.text.find('\n');
        if (end != std::string::npos)
            frame.text = frame.text.substr(0, end) + " ...";
        std::cout << "    " << frame.describe() << "\n";
    }
}

// The steps between choosing the preferences and putting them back.
bool playRoad(const std::string& documentFile, const std::string& outDir)
{
    host::Session& session = host::Session::current();
    const size_t alertsBefore = session.alerts().size();
    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!panels.ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        return false;
    }
    host::ui::Widget* structure = panels.GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
    host::ui::WidgetDriver structureUser(structure, "structure");
    if (!structureUser.selectText(kinKOVAStructureTemplateWidgetID, u"ModuleTemplate.indd"))
        return false;
    std::cout << "\nDrag and drop: ModuleTemplate.indd chosen in the structure panel's template drop-down.\n";

    std::string error;
    host::Database* db = session.openDocument(documentFile, error, true);
    host::Presentation* window = db ? session.openLayoutWindow(db) : nullptr;
    if (!window) {
        std::cerr << "kova-ui-demo: " << documentFile << ": " << error << "\n";
        return false;
    }
    std::cout << "  A copy of " << std::filesystem::path(documentFile).filename().string()
              << " open in a layout window, active layer \"Products EN\".\n";

    // An attribute from an attribute tree onto an empty text frame in the second column.
    kovatest::registerAttribTreePanel();
    host::ui::Widget* attributes = kovatest::showAttribTreePanel(true, false, false);
    if (!attributes)
        return false;
    const auto& attributeTree = *attributes->findWidget(kovatest::kAttribTreeID)->query<host::ui::TreeViewMgr>();
    host::ui::WidgetDriver attributeUser(attributes, "attributes");
    if (!openRows(attributeUser, kovatest::kAttribTreeID, attributeTree, {u"Catalogue attributes", u"General"}))
        return false;
    const host::PMPoint frame = kovatest::drawTextFrame(window, {460, 100, 674, 140});
    const host::ui::DragOutcome attribute = attributeUser.dragRow(
        kovatest::kAttribTreeID, kovatest::rowNamed(attributeTree, u"Product name", true), host::ui::DropPlace::onLayout(window, frame));
    std::cout << "  \"Product name\" dragged from the attribute tree onto an empty text frame: "
              << attribute.describe() << "\n";
    const bool written = host::ui::writeHTML(outDir + "/attribute-tree.html",
                                             host::ui::renderHTML(*attributes, u"Attributes"), error);
    if (!written)
        std::cerr << "kova-ui-demo: " << error << "\n";

    // The M200 from the structure panel onto page 1, first column.
    const auto& tree = *structure->findWidget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewMgr>();
    if (!openRows(structureUser, kinKOVAStructureTreeWidgetID, tree, {u"Bestsellers"}))
        return false;
    const host::ui::DragOutcome product = structureUser.dragRow(
        kinKOVAStructureTreeWidgetID, kovatest::rowNamed(tree, u"M200 Camera", true), host::ui::DropPlace::onLayout(window, {200, 100}));
    std::cout << "  M200 Camera (P110) dragged from the structure panel onto page 1 at (200, 100): "
              << product.describe() << "\n";
    goxKOVADocDataHolder document;
    goxKOVAUtils::getKOVADocDataHolder(document);
    std::cout << "  The document remembers the drop versions:";
    for (const std::wstring& version : document.dropVersions)
        std::cout << " " << goxKOVAStringUtils::toUTF8(version);
    std::cout << "; alerts and dialogs: " << session.alerts().size() - alertsBefore << "\n  The placed frames:\n";
    printFrames(*db);

    const auto* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const std::string svg = host::SpreadDrawing::toSVG(*db, spreads->GetNthSpreadUID(0));
    const std::string drawing = outDir + "/drop-spread-1.svg";
    const bool drawn = host::ui::writeHTML(drawing, svg, error);
    if (drawn)
        std::cout << "  Drew the first spread: " << drawing << "\n";

    kovatest::forgetAttribTreePanel();
    panels.HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
    session.closeDocument(db);
    return written && drawn && attribute.result == host::kSuccess && product.result == host::kSuccess &&
           svg.find("M200 Camera") != std::string::npos;
}

}  // namespace

bool withDropPreferences(const std::function<bool()>& steps)
{
    // The template folder holds the served module template; images are downloaded; templates come
    // from the folder; no version prompt.
    const goxKOVAAppDataHolder before = goxKOVAUtils::getKOVAAppDataHolder();
    goxKOVAAppDataHolder preferences = before;
    const std::filesystem::path folder = goxKOVAStringUtils::toUTF8(preferences.getProcessFolder()) + "TP";
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    std::filesystem::copy_file(kServedTemplate, folder / "ModuleTemplate.indd",
                               std::filesystem::copy_options::overwrite_existing, failed);
    if (failed) {
        std::cerr << "kova-ui-demo: the drop's template folder " << folder.string()
                  << " needs the sample server's module template " << kServedTemplate
                  << ", which could not be copied there: " << failed.message() << "\n";
        return false;
    }
    preferences.templatePath = goxKOVAStringUtils::fromUTF8(folder.string());
    preferences.templateName.clear();
    preferences.presentationSource = goxKOVAAppDataHolder::USE_LOCAL;
    preferences.promptVersion = false;
    preferences.useDefaultAssetPath = false;
    preferences.assetLocation.clear();
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const bool played = steps();
    goxKOVAUtils::setKOVAAppDataHolder(before);
    return played;
}

bool dropDemo(const std::string& documentFile, const std::string& outDir)
{
    return withDropPreferences([&] { return playRoad(documentFile, outDir); });
}
