// kova-ui-demo --server URL --user NAME [--out DIR] [--logic PATH]: the UI plug-in as the host
// runs it. Loads the logic plug-in module (--logic, by default the one built beside this tool),
// then enters the UI plug-in, which is linked into this program, as the host enters a module;
// starts both in loading order. The UI's start-up queues its start-up command; the host's queue
// then opens the connect dialog (2100) without waiting for it. The user, the password (from
// KOVA_PASSWORD) and the server are typed into it, DIR/connect.html shows it (the password as
// bullets; default DIR: demo-out/ui), and OK logs in through the UI's server facade after the
// build check against the logic plug-in: it prints both build stamps,
// the version and display context that the log-in restored from the preferences, and how often
// the connection change was told. Then PP1's variant tree as the variant dialog shows it (texts and
// ticks, in the mount mode and the copy-to-siblings mode), and the layer version dialog's rows of a
// document made from PP1 (in the documents folder under HOME), the structure tree down to P100 and
// the attribute tree (six branches, first group, price parts). Then the object type icons: each
// sample user type's icon fetched once (the server's request count printed per type, and none on
// a second pass), and DIR/icons.html, a panel drawing the 27 decoded built-in GIFs and the user
// types' icons as the plug-in shows them. Then the type-ahead search dialog (251): the product kind
// ticked, "cam" typed, the matches printed, a row chosen, DIR/type-ahead.html drawn. Then the diagnostic
// panel: "Modular Place" around "Adjust" with a message reported through the UI services, each
// break released by a queued press of continue, DIR/diagnostic.html drawn while the last one
// waits, the report lines printed. Then the line styles dialog on the document made from PP1: a
// style added with New, DIR/line-styles.html, OK. With --writeback FILE, the write-back road in a
// copy of that document: P100 placed through the module template D10, its name edited in the story, its
// differences shown as the write-back dialog's trees, ticked and written to the server, the results
// as the results dialog groups them, the value read back, and the spread drawn into
// DIR/writeback-spread-1.svg. With --page NAME it makes just that page (kPages lists them), and
// the spreads its step draws under its name (NAME-spread-N.svg), from the sample files, starting the sample server itself when no --server is given. Exits with 1 and
// a line naming the step when a step fails (2 for bad arguments; --help: the usage and the pages).
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <streambuf>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <iostream>
#include <string>

#include "AttrTreeDemo.h"
#include "DropDemo.h"
#include "TaskDemo.h"
#include "TaskPanelDemo.h"
#include "IconsPage.h"
#include "IinKOVALogicCmd.h"
#include "Observer.h"
#include "goxBuildStamp.h"
#include "goxGeneratedIconData.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxUIDBFacade.h"
#include "goxLayerVersionController.h"
#include "goxLayerVersionModel.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxUIDBInterface.h"
#include "goxVariantHierarchyModel.h"
#include "IinKOVALogicDocCmd.h"
#include "goxDBUpdateModel.h"
#include "goxSearchResultModel.h"
#include "goxKOVAStringSupport.h"
#include "goxPlaceData.h"
#include "goxKOVAPlannedPageData.h"
#include "goxPublicationTreeController.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/SpreadDrawing.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIID.h"
#include "inKOVAUIPlugIn.h"
#include "inKOVAUIUtils.h"
#include "ConnectDemo.h"
#include "DiagnosticDemo.h"
#include "LineStylesDemo.h"
#include "LayerVersionsDemo.h"
#include "PublicationViewDemo.h"
#include "SaveDemo.h"
#include "StructurePanelDemo.h"
#include "UIDemoSupport.h"
#include "TemplatePanelDemo.h"
#include "UpdateDemo.h"
#include "FrameTemplateDemo.h"
#include "WriteBackDemo.h"
#include "SelectionDemo.h"
#include "tools/ToolSupport.h"
#include "ImageSearchDemo.h"
// The main menu.
#include "MainMenuDemo.h"
#include "tools/ToolText.h"

namespace {

const char* const kUsage = "usage: kova-ui-demo --server URL --user NAME [--out DIR] [--logic PATH] [--layout-template FILE] "
                           "[--structure FILE] [--writeback FILE] [--frame-template FILE]   (password: KOVA_PASSWORD=...)\n"
                           "       kova-ui-demo --page NAME [--out DIR] [--server URL --user NAME] [--logic PATH]\n";

// The panel and dialog pages the tour draws (DIR/NAME.html), each with what it shows; `--page NAME`
// makes just that one.
struct Page {
    const char* name;
    const char* what;
};
const Page kPages[] = {
    {"connect", "the connect dialog, the user and password typed in (the password as bullets)"},
    {"icons", "the object type icons: the built-in ones and each sample user type's"},
    {"type-ahead", "the type-ahead search dialog: \"cam\" typed, the matching products listed, one chosen"},
    {"alert", "an alert about a frame, the frame selected in its layout window"},
    {"diagnostic", "the diagnostic panel while a break waits for continue"},
    {"structure-panel", "the structure panel opened down to X100 Camera, its main image previewed"},
    {"url-structure", "the structure panel opened by a \"kova://\" link to P103"},
    {"task-panel", "the task panel with every group open: overdue tasks red, free tasks bold"},
    {"task-detail", "the detail dialog of a task accepted through the task panel's menu"},
    {"publication-view", "the publication view opened down to the planned page PP1"},
    {"pages-panel", "the publication view with the planned page PP6: its grid, page preview and variants"},
    {"publication-view-mounted", "the planned page PP1 mounted through the publication view's menu"},
    {"publication-view-unmounted", "the same plan unmounted again through the menu"},
    {"choose-version", "the choose-version dialog with the current version selected"},
    {"save-to-server", "the save to server dialog just before OK"},
    {"line-styles", "the line styles dialog after a style was added with New"},
    {"layer-versions", "the layer version dialog with German chosen for a layer"},
    {"mounted-items", "the mounted items dialog over a document made from PP1"},
    {"attribute-tree", "an attribute tree panel that \"Product name\" is dragged from"},
    {"update", "the update dialog: every attribute ticked, just before OK"},
    {"text-tag-options", "the text tag options dialog for a condition"},
    {"frame-template-palette", "the frame template palette over a product template's frame"},
    {"convert-to-links", "the convert-to-links dialog for a whole text frame"},
    {"template-panel", "the template panel, the caret in a product template's \"Keywords\" tag"},
    {"image-search", "the image search palette, a picture picked in the picture library"},
    {"main-menu", "the main menu over a placed image frame"},
    {"structure-reveal", "the structure panel after \"Show selection in structure\""},
    {"writeback", "the write-back dialog, an edited name ticked"},
    {"results", "the write results dialog after the write-back"},
};

std::string pageList()
{
    std::string list;
    for (const Page& page : kPages) {
        const std::string name = page.name;
        list += "  " + name + std::string(name.size() < 28 ? 28 - name.size() : 1, ' ') + page.what + "\n";
    }
    return list;
}

const Page* findPage(const std::string& name)
{
    for (const Page& page : kPages)
        if (name == page.name)
            return &page;
    return nullptr;
}
const char* const kHelp =
    "\nLoads the logic plug-in module and the UI plug-in as the host does, starts both, draws the\n"
    "connect dialog that the UI's start-up opens, and logs in through the UI's server facade after\n"
    "the build check against the logic plug-in. The log-in restores the version \"V-200\" and the\n"
    "display context \"1\" that the demo saves in the preferences first. Then it prints the planned\n"
    "page PP1's variant tree as the variant dialog shows it (modes 0 and 5) and the layer version rows\n"
    "of a document it makes from PP1. With --layout-template, that template in a layout window, adorned\n"
    "when the window opens and after a frame moves (DIR/adorned-spread-1.svg); with --structure, the main\n"
    "menu's six selection queries for a frame, a caret and a table cell of that document, and an alert\n"
    "about the frame, sent as the logic plug-in sends it, with the frame selected (DIR/alert.html).\n"
    "Then it reports diagnostic scopes through the UI services with the diagnostic panel shown, each\n"
    "break released by a queued press of continue (DIR/diagnostic.html).\n"
    "With --writeback, it places P100 through the module template D10 into a copy of that document,\n"
    "edits its name in the story and writes it back through the write-back model.\n"
    "After the icons it types \"cam\" into the type-ahead search dialog and chooses a row (DIR/type-ahead.html).\n"
    "\nOptions:\n"
    "  --server URL   the KOVA server\n"
    "  --user NAME    the user (the password from KOVA_PASSWORD)\n"
    "  --out DIR      the folder for connect.html (default demo-out/ui)\n"
    "  --logic PATH   the logic plug-in module (default: the one built with this tool)\n"
    "  --layout-template FILE  a layout template to adorn in a window\n"
    "  --structure FILE        a document with a frame, a story and a table for the selection queries\n"
    "  --writeback FILE        a document to place P100 into (a copy of it): the write-back road\n"
    "  --frame-template FILE   a product template whose frame the frame template palette shows; with\n"
    "                          --writeback, a new frame on a copy of that document is converted to\n"
    "                          links through the convert-to-links dialog\n"
    "  --page NAME    make just the page NAME (below) into DIR/NAME.html, and the spreads its step\n"
    "                 drew as DIR/NAME-spread-N.svg, with the sample files as the documents; without\n"
    "                 --server it starts the sample server itself (user demo, password demo unless\n"
    "                 KOVA_PASSWORD says otherwise) and stops it at the end; the steps work in new\n"
    "                 temporary folders of their own, removed at the end, and only the files that\n"
    "                 stay are named\n"
    "  -h, --help     this help\n"
    "\nPages (DIR/NAME.html; the tour makes all of them, --page NAME one):\n";
const char* const kHelpEnd =
    "\nExit codes: 0 every step did its work; 1 a step failed (named on standard error); 2 bad usage.\n"
    "\nExample:\n"
    "  KOVA_PASSWORD=demo kova-ui-demo --server http://127.0.0.1:8080 --user demo --out /tmp/ui\n"
    "  kova-ui-demo --page task-panel --out /tmp/ui\n";

class Heard : public Observer {
public:
    explicit Heard(Subject* subject) { addSubject(subject); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

int fail(const std::string& step)
{
    std::cerr << "kova-ui-demo: " << step << "\n";
    return 1;
}

using kovaTool::utf8;

// The variant dialog's tree below the path: one line per node, indented by depth, with its tick
// ("[x]" ticked, "[ ]" not; "-" when it cannot be ticked) and its text.
void printVariantNodes(const goxIntPath& path)
{
    using Model = goxVariantHierarchyModel;
    for (uint32_t i = 0; i < Model::getNumChildren(path); ++i) {
        goxIntPath child = path;
        child.push_back(static_cast<int32_t>(i));
        const Model::goxVariantNodeElement& node = Model::getNodeItem(child);
        std::cout << "  " << std::string(2 * (child.size() - 1), ' ') << (Model::getSelectionState(child) ? "[x]" : "[ ]")
                  << (Model::isPathSelectable(child) ? "  " : " -") << " " << utf8(node.getDisplayString())
                  << (node.fMounted ? "  (mounted)" : "") << "\n";
        printVariantNodes(child);
    }
}

void printVariantTree(const std::string& caption)
{
    std::cout << caption << "\n";
    printVariantNodes(goxIntPath());
}

// PP1's plan variants in the variant dialog's two main modes.
void showVariantTree(const goxObjectDetail& page)
{
    using Model = goxVariantHierarchyModel;
    const std::vector<goxPagePlan::Variant>& variants = page.pagePlan.variants;
    std::cout << "\nPP1 \"" << utf8(page.name) << "\" has " << variants.size() << " plan variants:";
    for (const goxPagePlan::Variant& variant : variants)
        std::cout << " \"" << utf8(variant.name) << "\"" << (variant.isDefault ? " (default)" : "");
    std::cout << "\n";

    // A variant missing from the to-mount list is on the page already: ticked, and not to be ticked again.
    Model::setOptions(true, Model::kMountVariants);
    const std::vector<goxPagePlan::Variant> rest(variants.begin() + 1, variants.end());
    Model::setVariantData(variants, &rest);
    printVariantTree("Mode 0 (mount variants), only \"" + utf8(variants.back().name) + "\" still to mount:");
    Model::setVariantData(variants, nullptr);
    printVariantTree("Mode 0, no to-mount list (nothing mounted):");
    if (Model::getNumChildren(goxIntPath()) > 0) {
        Model::selectPath(goxIntPath{0}, true);
        printVariantTree("Mode 0, the first variant ticked:");
    }

    Model::setVariantData(variants, nullptr);
    for (const goxPagePlan::Variant& variant : variants)
        if (!Model::getNodeItem(variant.versionObjectID))
            std::cout << "  (not shown: \"" << utf8(variant.name) << "\", its context has no default variant)\n";

    Model::setOptions(true, Model::kCopySiblingVariantContent);
    Model::setVariantData(variants, nullptr);
    if (!variants.empty())
        Model::setSelectedSourceVariant(variants.front());
    printVariantTree("Mode 5 (copy to sibling variants), source \"" +
                     utf8(Model::getSelectedSourceVariant().name) + "\":");
}

// The layer version dialog's rows of the front document.
void showLayerVersionRows()
{
    goxLayerVersionController::it().init();
    const goxLayerVersionModel& model = goxLayerVersionModel::it();
    std::cout << "Layer version rows (publication \"" << utf8(model.getUsedPublicationName()) << "\", "
              << model.getVersionList().size() << " versions offered):\n";
    for (unsigned long row = 0; row < model.size(); ++row)
        std::cout << "  layer \"" << utf8(model.getLayerName(row)) << "\": version " << utf8(model.getUsedVersionID(row))
                  << " \"" << utf8(model.getUsedVersionName(row)) << "\", context "
                  << utf8(model.getUsedContextID(row).getID()) << ", workspace "
                  << utf8(model.getUsedWorkspaceID(row).getID()) << ", apply "
                  << (model.getUpdateSetting(row) ? "yes" : "no") << (model.isLayerLocked(row) ? ", locked" : "")
                  << "\n";
    if (model.size() == 0)
        std::cout << "  (no mounted layers)\n";
}

// The structure panel's rows below the path as the tree controller fills them: one line per
// node, indented by depth, with the text the panel shows; expanded nodes with their children.
void printStructureNodes(const goxIntPath& path)
{
    goxTreeModel& model = goxTreeModel::it();
    goxTreeController& controller = goxTreeController::it();
    for (int32_t i = 0; model.isValid(path) && i < model.getNodeData(path).childCount; ++i) {
        const goxIntPath child = path.getChild(i);
        std::cout << "  " << std::string(2 * (child.size() - 1), ' ') << utf8(controller.getDisplayString(child)) << "\n";
        if (model.isValid(child.getChild(0)))
            printStructureNodes(child);
    }
}

// The structure's top, then the way down to P100 (Catalogue 2026, Cameras) expanded node by node.
bool showStructureTree()
{
    goxTreeModel& model = goxTreeModel::it();
    goxTreeController& controller = goxTreeController::it();
    goxIntPath path = controller.getRoot();
    if (!model.isValid(path))
        return false;
    std::cout << "\nStructure tree, the top:\n";
    printStructureNodes(path);
    for (const wchar_t* id : {L"CL1", L"CL2", L"P100"}) {
        int32_t found = -1;
        for (int32_t i = 0; found < 0 && i < model.getNodeData(path).childCount; ++i)
            if (model.isValid(path.getChild(i)) && model.getNodeData(path.getChild(i)).objectRef.getObjectID() == id)
                found = i;
        if (found < 0)
            return false;
        path = path.getChild(found);
        controller.nodeExpanded(path);
    }
    std::cout << "Structure tree, opened down to P100 (its children: values sorted by name, prices, tables, "
                 "images numbered per reference type, child objects):\n";
    printStructureNodes(controller.getRoot());
    return true;
}

// The publication tree below the view path as a view under the limit shows it: one line per
// node, indented by depth, with its name and kind; nodes with an expander opened.
void printPublicationNodes(const goxIntPath& viewPath, goxPublicationTreeModel::DepthLimit limit)
{
    goxPublicationTreeController& controller = goxPublicationTreeController::it();
    goxPublicationTreeModel& model = goxPublicationTreeModel::it();
    goxIntPath modelPath = viewPath;
    if (!controller.adaptPath(modelPath, limit))
        return;
    const int32_t shown = controller.getNumChildren(modelPath, limit);
    for (int32_t i = 0; i < shown; ++i) {
        const goxIntPath viewChild = viewPath.getChild(i);
        goxIntPath child = viewChild;
        if (!controller.adaptPath(child, limit))
            continue;
        const goxPublicationTreeNodeValue& node = model.getNodeData(child);
        const std::string kind = model.isPlan(child) ? "planned page" : model.isVersion(child) ? "version"
                                                                                               : utf8(node.objectRef.getObjectTypeID());
        std::cout << "  " << std::string(2 * viewChild.size(), ' ') << utf8(node.name) << " ("
                  << utf8(node.objectRef.getObjectID()) << ", " << kind << ")\n";
        if (model.hasOpenClose(child, limit))
            printPublicationNodes(viewChild, limit);
    }
}

// The publication view's tree down to the planned pages; the choose-version dialog's tree, with
// only the versions under the publication; then PP1, found by its server path, in the planned-page
// grid against the front document (made from PP1): per cell its kind, texts and where it lies.
bool showPublicationTree(const host::UIDRef& document)
{
    goxPublicationTreeController& controller = goxPublicationTreeController::it();
    const goxIntPath root = controller.getRoot();
    if (!goxPublicationTreeModel::it().isValid(root))
        return false;
    std::cout << "\nPublication tree, as the publication view shows it (documents, products and assets left "
                 "out, a publication's versions hidden):\n";
    std::cout << "  " << utf8(goxPublicationTreeModel::it().getNodeData(root).name) << "\n";
    printPublicationNodes(root, goxPublicationTreeModel::kNoDepthLimit);
    {
        const goxPublicationTreeModel::DialogState versionChoice(true, goxIntPath(), nullptr);
        std::cout << "Publication tree, as the choose-version dialog shows it (versions only, as leaves):\n";
        std::cout << "  " << utf8(goxPublicationTreeModel::it().getNodeData(controller.getRoot()).name) << "\n";
        printPublicationNodes(controller.getRoot(), goxPublicationTreeModel::kVersionDepthLimit);
    }

    const goxIntPath pp1 = controller.getPathToObject(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(L"PP1"));
    IinKOVALogicDocCmd* documentCmd = IinKOVALogicDocCmd::query(document);
    if (pp1.empty() || !documentCmd)
        return false;
    goxKOVAPlannedPageData grid;
    goxKOVADocDataHolder holder;
    goxKOVAUtils::getKOVADocDataHolder(holder);
    grid.setDocData(holder);
    grid.setPlan(goxPublicationTreeModel::it().getNodeData(pp1).getPagePlan());
    grid.setMountedPlans(documentCmd->getMountedPlanData(L""));
    static const char* const kinds[] = {"empty", "text", "asset", "object", "note"};
    std::cout << "PP1 (model path " << pp1.toString() << ") in the planned-page grid against the document made from it:\n";
    for (unsigned long i = 0; i < grid.getCellCount(); ++i) {
        std::cout << "  " << utf8(grid.getCellInfo(i).cellID) << ": " << kinds[grid.getCellType(i)] << " cell,";
        for (unsigned long t = 0; t < grid.getCellTextCount(i); ++t)
            std::cout << " \"" << utf8(grid.getCellText(i, t)) << "\"";
        std::cout << (grid.cellOnPlan(i) ? " on the plan" : "") << (grid.cellOnPlan(i) && grid.cellOnPage(i) ? " and" : "")
                  << (grid.cellOnPage(i) ? " on the page" : "") << (grid.getCellIsDiff(i) ? ", differs" : "") << "\n";
    }
    return grid.getCellCount() > 0;
}

// The icon panel of the 27 built-in GIFs and the sample user types' icons, drawn twice: the first
// pass fetches each user type once and decodes each icon once, the second neither.
bool showIcons(const std::string& server, const std::string& page)
{
    using kovauidemo::IconCell;
    std::vector<IconCell> cells;
    for (const goxGeneratedIconData::Icon& icon : goxGeneratedIconData::icons())
        if (!std::wstring(icon.name).ends_with(L".png"))
            cells.push_back({icon.name, utf8(icon.name), ""});
    const std::vector<IconCell> types = {{L"product.shoe", "product.shoe (own GIF)", ""},
                                         {L"Version", "Version (Version.gif)", ""},
                                         {L"product.jacket", "product.jacket (Jacket.gif)", ""},
                                         {L"Product", "Product (own PNG)", ""}};
    std::cout << "\nObject type icons, " << cells.size() << " built-in GIFs and " << types.size() << " user types:\n";
    for (int pass = 1; pass <= 2; ++pass) {
        for (const IconCell& type : types) {
            const int before = kovauidemo::serverCount(server, "getObjectUserTypeIcon");
            goxKOVAIconUtils::goxKOVAUIData* data = goxKOVAIconUtils::getIconData(type.name);
            const int requests = kovauidemo::serverCount(server, "getObjectUserTypeIcon") - before;
            if (pass == 2 && requests != 0) {
                std::cerr << "kova-ui-demo: " << utf8(type.name) << " was asked for again\n";
                return false;
            }
            if (pass == 1)
                std::cout << "  pass " << pass << ", " << utf8(type.name) << ": " << requests << " request"
                          << (requests == 1 ? "" : "s") << ", " << (data ? data->bytes.size() : 0) << " bytes\n";
        }
        if (pass == 2)
            std::cout << "  pass 2, the " << types.size() << " user types again: 0 requests\n";
        std::string error;
        std::unique_ptr<host::ui::Widget> panel = kovauidemo::makeIconsPanel(8 * kovauidemo::IconsView::kCellWidth,
                                                                            4 * kovauidemo::IconsView::kCellHeight + 4, error);
        auto* view = panel ? dynamic_cast<kovauidemo::IconsView*>(panel->findWidget(kovauidemo::kIconsViewID)->query<host::ui::ControlView>())
                           : nullptr;
        if (!view) {
            std::cerr << "kova-ui-demo: " << error << "\n";
            return false;
        }
        view->cells = cells;
        view->cells.insert(view->cells.end(), types.begin(), types.end());
        const unsigned long decodes = goxKOVAIconUtils::decodeCount();
        const int before = kovauidemo::serverCount(server, "getObjectUserTypeIcon");
        const std::string html = host::ui::renderHTML(*panel, u"Object type icons");
        const int requests = kovauidemo::serverCount(server, "getObjectUserTypeIcon") - before;
        const unsigned long decoded = goxKOVAIconUtils::decodeCount() - decodes;
        std::cout << "  pass " << pass << " drew the panel: " << requests << " requests, " << decoded << " GIF decodes\n";
        if (pass == 2 && (requests != 0 || decoded != 0)) {
            std::cerr << "kova-ui-demo: the second pass asked the server or decoded again\n";
            return false;
        }
        if (pass == 1) {
            for (const IconCell& cell : view->cells)
                if (cell.drawnBy != "GIF")
                    std::cout << "    " << cell.caption << " drawn by " << (cell.drawnBy.empty() ? "nothing" : cell.drawnBy) << "\n";
            if (!host::ui::writeHTML(page, html, error)) {
                std::cerr << "kova-ui-demo: " << error << "\n";
                return false;
            }
            std::cout << "Wrote " << page << "\n";
        }
    }
    return true;
}

// The type-ahead search dialog (251) as a user works it, opened without a search root: the
// product kind ticked, "cam" typed (the products with a word starting so, "X100 Camera" among
// them; OK disabled while no row is chosen), then a row chosen (OK enabled). The matches the
// search result model holds are printed; the dialog is drawn into the page with the row chosen,
// then OK hands the match back.
bool showTypeaheadSearch(const std::string& page)
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    model->templateSearch = false;
    model->searchRoot = goxKOVAObjectRef();
    model->typeAheadResults.clear();
    std::cout << "\nType-ahead search (dialog 251, no search root), the product kind ticked:\n";
    bool ok = true;
    std::string error;
    host::ui::UIDriver::current()
        .when(kinKOVASearchDialogRsrcID)
        .run([&](host::ui::WidgetDriver& user) {
            ok = user.click(kinKOVATypeaheadProductWidgetID);
            ok = user.type(kinKOVATypeaheadTextWidgetID, u"cam") && ok;
            const bool offWithoutRow = !user.enabled(host::ui::kOKButtonWidgetID);
            std::cout << "  typed \"cam\": " << model->typeAheadResults.size() << " matches, OK "
                      << (offWithoutRow ? "disabled" : "enabled") << "\n";
            bool x100 = false;
            for (const goxTypeAheadSearchResult& match : model->typeAheadResults) {
                const std::wstring id = match.path.empty() ? std::wstring() : match.path.back().getObjectID();
                x100 = x100 || (match.name == L"X100 Camera" && id == L"P100");
                std::cout << "    " << utf8(match.name) << "(" << utf8(id) << ")  icon " << utf8(match.getIconName())
                          << "\n";
            }
            ok = ok && x100 && model->typeAheadResults.size() > 1 && offWithoutRow;
            ok = user.clickRow(kinKOVATypeaheadResultTreeWidgetID, 0) && ok;
            const bool onWithRow = user.enabled(host::ui::kOKButtonWidgetID);
            std::cout << "  the first row chosen: OK " << (onWithRow ? "enabled" : "disabled") << "\n";
            ok = ok && onWithRow;
            ok = host::ui::writeHTML(page, host::ui::renderHTML(*user.dialog()), error) && ok;
        })
        .pressOK();
    inKOVAUIUtils::showDialog(kinKOVASearchDialogRsrcID, true,
                              host::Session::current().translate(u"0xa7b00kinKOVASearchKey"));
    if (!error.empty())
        std::cerr << "kova-ui-demo: " << error << "\n";
    ok = ok && !model->selectedTypeAheadResult.path.empty();
    if (ok)
        std::cout << "  Wrote " << page << " (before OK); OK handed back "
                  << utf8(model->selectedTypeAheadResult.name) << "\n";
    return ok;
}

// The write-back dialog's tree below the path: each node's tick ("[x]", "[ ]", "[~]" mixed; none
// for the value texts below a value) and text, indented by depth.
void printWriteBackNodes(const goxIntPath& path)
{
    using Model = goxDBUpdateModel;
    static const char* const ticks[] = {"[ ]", "[x]", "[~]"};
    for (uint32_t i = 0; i < Model::getNumChildren(path); ++i) {
        goxIntPath child = path;
        child.push_back(static_cast<int32_t>(i));
        const char* tick = Model::isPathSelectable(child) ? ticks[Model::getSelectionState(child)] : "   ";
        std::cout << "  " << std::string(2 * (child.size() - 1), ' ') << tick << " "
                  << utf8(Model::getUpdateItem(child).getDisplayString()) << "\n";
        printWriteBackNodes(child);
    }
}

// P100 placed through the module template D10 into a copy of the document (outside any version),
// its name edited in the story, read back as the frame's differences and written to the server.
bool showWriteBack(const std::string& documentFile, const std::string& outDir, IinKOVALogicCmd& logic)
{
    using Model = goxDBUpdateModel;
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(documentFile, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << documentFile << ": " << error << "\n";
        return false;
    }
    goxPlaceData placeData;
    host::UID story = host::kInvalidUID;
    size_t at = std::u32string::npos;
    if (!kovaUIDemo::placeP100(*db, placeData, story, at)) {
        std::cerr << "kova-ui-demo: P100 could not be placed into " << documentFile << "\n";
        return false;
    }
    const host::FrameList* frames = db->query<host::FrameList>(story);
    if (!frames || frames->frames.empty()) {
        std::cerr << "kova-ui-demo: no story shows P100's name\n";
        return false;
    }
    const host::UIDRef frame(db, db->query<host::MultiColumnTextFrame>(frames->frames.front())->GetSplineUID());
    std::cout << "\nPlaced P100 through D10 into a copy of " << documentFile
              << " (no version); its name frame shows \"X100 Camera\"\n";

    // The edit, as a user types it: "Camera" becomes "Kamera".
    const host::UIDRef storyRef(db, story);
    const auto* edits = db->query<host::TextModelCmds>(story);
    const int32_t word = static_cast<int32_t>(at) + 5;
    if (host::CmdUtils::ProcessCommand(edits->DeleteCmd(storyRef, word, 6).get()) != host::kSuccess ||
        host::CmdUtils::ProcessCommand(edits->InsertCmd(storyRef, word, u"Kamera").get()) != host::kSuccess) {
        std::cerr << "kova-ui-demo: the story could not be edited\n";
        return false;
    }
    std::cout << "Edited in the story: \"X100 Kamera\"\n";

    const IinKOVALogicCmd::UpdateDataMap changes =
        logic.getWritebackData(frame, static_cast<long>(at), static_cast<long>(at) + 11);
    Model::setUpdateData(changes);
    std::cout << "The frame's differences: " << Model::getTotalNum() << " entry\n";
    Model::setPerspective(Model::kByFrame);
    std::cout << "By frame:\n";
    printWriteBackNodes(goxIntPath());
    Model::setPerspective(Model::kByObject);
    std::cout << "By object:\n";
    printWriteBackNodes(goxIntPath());
    // Written through the write-back dialog, as the user does it.
    if (!writeBackDemo(db, outDir))
        return false;

    // The results as the results dialog groups them: each kind's text and count, then its lines.
    const std::pair<goxObjectWriteDetail::Attrib::WriteResult, const char*> groups[] = {
        {goxObjectWriteDetail::Attrib::WriteOK, "0xa7b00kinKOVAUIMWRWriteOKKey"},
        {goxObjectWriteDetail::Attrib::ValueError, "0xa7b00kinKOVAUIMWRValueErrorKey"},
        {goxObjectWriteDetail::Attrib::AttribError, "0xa7b00kinKOVAUIMWRAttribErrorKey"},
        {goxObjectWriteDetail::Attrib::ValidationError, "0xa7b00kinKOVAUIMWRValidationErrorKey"},
        {goxObjectWriteDetail::Attrib::PermissionError, "0xa7b00kinKOVAUIMWRPermissionErrorKey"},
        {goxObjectWriteDetail::Attrib::SystemError, "0xa7b00kinKOVAUIMWRSystemErrorKey"},
    };
    const Model::WriteResults& results = Model::getWriteResults();
    std::cout << "Written; the results:\n";
    for (const auto& [kind, key] : groups) {
        const auto range = results.equal_range(kind);
        std::cout << "  " << utf8(goxKOVAStringSupport::getLocalisedString(key)) << " - " << results.count(kind) << "\n";
        for (auto it = range.first; it != range.second; ++it)
            std::cout << "      " << utf8(it->second) << "\n";
    }

    goxObjectDetailRequest request(placeData.workspace, placeData.context, goxKOVAObjectRef(L"P100", L"Product"),
                                   placeData.context, L"", L"");
    request.setGetObjectDetails()->attributes.insert(goxAttribID(L"attr.name", 0, goxTransformation::ID()));
    std::wstring readBack;
    for (const goxObjectDetail& detail : goxUIDBInterface::getObjectList({request}))
        for (const goxAttributeValue& value : detail.attributeValues)
            if (value.attribute.getID() == L"attr.name" && value.attribute.getAttributeRef().empty())
                readBack = value.getValueString(L", ");
    std::cout << "Read back from the server: P100's \"attr.name\" in context 1, workspace Main is \"" << utf8(readBack)
              << "\"\n";

    const host::SpreadList* spreads = db->query<host::SpreadList>(db->GetRootUID());
    const std::string file = outDir + "/writeback-spread-1.svg";
    const std::string svg = spreads ? host::SpreadDrawing::toSVG(*db, spreads->GetNthSpreadUID(0)) : std::string();
    const bool drawn = !svg.empty() && kovaTool::writeFile(file, svg, error);
    std::cout << (drawn ? "Drew the spread into " + file : "The spread could not be drawn: " + error) << "\n";
    session.closeDocument(db);
    return drawn && readBack == L"X100 Kamera" && results.count(goxObjectWriteDetail::Attrib::WriteOK) == 1;
}

// A new folder of this run's own in the temporary folder, named PREFIX and six random letters by
// mkdtemp: never a folder that is there already, which under a name anyone can guess may be
// someone else's. Empty, with the reason in `error`, when none can be made.
std::filesystem::path newTemporaryFolder(const std::string& prefix, std::string& error)
{
    std::error_code failed;
    const std::filesystem::path base = std::filesystem::temp_directory_path(failed);
    if (failed) {
        error = "no temporary folder: " + failed.message();
        return {};
    }
    std::string pattern = (base / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) {
        error = "cannot make a folder in " + base.string() + ": " + std::strerror(errno);
        return {};
    }
    return pattern;
}

// Standard output without the lines that name a file in the given folders: with --page the steps
// draw and save into a temporary folder that is removed at the end, so only what stays is told.
class LinesLeftOut : public std::streambuf {
public:
    LinesLeftOut(std::ostream& stream, std::vector<std::string> folders)
        : fStream(stream), fTarget(stream.rdbuf()), fFolders(std::move(folders))
    {
        fStream.rdbuf(this);
    }
    ~LinesLeftOut() override
    {
        pass();
        fStream.rdbuf(fTarget);
    }
    LinesLeftOut(const LinesLeftOut&) = delete;
    LinesLeftOut& operator=(const LinesLeftOut&) = delete;

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        fLine += traits_type::to_char_type(c);
        if (c == '\n')
            pass();
        return c;
    }
    int sync() override { return fTarget->pubsync(); }

private:
    void pass()
    {
        bool shown = true;
        for (const std::string& folder : fFolders)
            shown = shown && (folder.empty() || fLine.find(folder) == std::string::npos);
        if (shown)
            fTarget->sputn(fLine.data(), static_cast<std::streamsize>(fLine.size()));
        fLine.clear();
    }

    std::ostream& fStream;
    std::streambuf* fTarget;
    std::vector<std::string> fFolders;
    std::string fLine;
};

// The sample server this tool starts for --page without --server: over a copy of the sample data
// (the pages save to it and change values), on a free loopback port, stopped when its standard
// input closes.
class OwnSampleServer {
public:
    ~OwnSampleServer() { stop(); }
    bool start(std::string& address, std::string& error)
    {
        std::error_code failed;
        fFolder = newTemporaryFolder("kova-ui-demo-server-", error);
        if (fFolder.empty())
            return false;
        std::filesystem::copy(KOVA_SAMPLES_DIR "/server", fFolder / "data", std::filesystem::copy_options::recursive, failed);
        if (failed) {
            error = "cannot copy the sample data into " + fFolder.string() + ": " + failed.message();
            return false;
        }
        int in[2], out[2];
        if (pipe(in) != 0)
            return (error = "cannot start the sample server: no pipe"), false;
        if (pipe(out) != 0) {
            ::close(in[0]);
            ::close(in[1]);
            return (error = "cannot start the sample server: no pipe"), false;
        }
        const std::string data = (fFolder / "data").string();
        const char* argv[] = {KOVA_SAMPLE_SERVER, "--data", data.c_str(), "--port", "0", "--exit-on-stdin-eof", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int spawned = posix_spawn(&fPid, KOVA_SAMPLE_SERVER, &actions, nullptr, const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        fStdin = in[1];
        if (spawned != 0) {
            ::close(out[0]);
            fPid = -1;
            return (error = std::string("cannot start the sample server ") + KOVA_SAMPLE_SERVER), false;
        }
        // Its lines up to "ready": "data FOLDER", "http PORT".
        std::string lines;
        char buffer[256];
        for (ssize_t n; lines.find("ready\n") == std::string::npos && (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            lines.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        const size_t http = lines.find("http ");
        if (lines.find("ready\n") == std::string::npos || http == std::string::npos) {
            error = "the sample server did not start";
            return false;
        }
        address = "http://127.0.0.1:" + lines.substr(http + 5, lines.find('\n', http) - http - 5);
        return true;
    }
    void stop()
    {
        if (fStdin >= 0)
            ::close(fStdin);
        fStdin = -1;
        if (fPid > 0)
            waitpid(fPid, nullptr, 0);
        fPid = -1;
        std::error_code failed;
        if (!fFolder.empty())
            std::filesystem::remove_all(fFolder, failed);
        fFolder.clear();
    }

    // The folder that holds the copy of the sample data (empty when none was started).
    std::string folder() const { return fFolder.string(); }

private:
    pid_t fPid = -1;
    int fStdin = -1;
    std::filesystem::path fFolder;
};

} // namespace

int main(int argc, char** argv)
{
    std::string server;
    std::string user;
    std::string outDir = "demo-out/ui";
    std::string logicPath = KOVA_LOGIC_PLUGIN;
    std::string layoutTemplate;
    std::string structure;
    std::string writeback;
    std::string frameTemplate;
    std::string page;
    for (int i = 1; i < argc; ++i) {
        const bool valued = std::strcmp(argv[i], "--server") == 0 || std::strcmp(argv[i], "--user") == 0 ||
                            std::strcmp(argv[i], "--out") == 0 || std::strcmp(argv[i], "--logic") == 0 ||
                            std::strcmp(argv[i], "--layout-template") == 0 || std::strcmp(argv[i], "--structure") == 0 ||
                            std::strcmp(argv[i], "--writeback") == 0 || std::strcmp(argv[i], "--frame-template") == 0 ||
                            std::strcmp(argv[i], "--page") == 0;
        if (valued && i + 1 < argc) {
            const std::string name = argv[i];
            const std::string value = argv[++i];
            if (name == "--server")
                server = value;
            else if (name == "--user")
                user = value;
            else if (name == "--out")
                outDir = value;
            else if (name == "--layout-template")
                layoutTemplate = value;
            else if (name == "--structure")
                structure = value;
            else if (name == "--writeback")
                writeback = value;
            else if (name == "--frame-template")
                frameTemplate = value;
            else if (name == "--page")
                page = value;
            else
                logicPath = value;
        } else if (kovaTool::isHelp(argv[i])) {
            return kovaTool::help(kUsage, (std::string(kHelp) + pageList() + kHelpEnd).c_str());
        } else {
            return kovaTool::badUsage("kova-ui-demo",
                                      valued ? std::string(argv[i]) + " needs a value" : std::string("unknown argument ") + argv[i],
                                      kUsage);
        }
    }
    if (!page.empty() && !findPage(page))
        return kovaTool::badUsage("kova-ui-demo", "no page \"" + page + "\"; the pages are:\n" + pageList(), kUsage);
    const char* password = std::getenv("KOVA_PASSWORD");
    // One page: the sample files are the documents it needs, and without a server the sample
    // server is started here.
    OwnSampleServer ownServer;
    if (!page.empty()) {
        if (server.empty() && !user.empty())
            return kovaTool::badUsage("kova-ui-demo", "--user needs --server", kUsage);
        if (server.empty()) {
            std::string error;
            if (!ownServer.start(server, error))
                return fail(error);
            user = "demo";
            if (!password)
                password = "demo";
            std::cout << "Started the sample server over a copy of the sample data\n";
        }
        structure = structure.empty() ? KOVA_SAMPLES_DIR "/templates/structure.json" : structure;
        writeback = writeback.empty() ? KOVA_SAMPLES_DIR "/templates/modular-catalogue.json" : writeback;
        frameTemplate = frameTemplate.empty() ? KOVA_SAMPLES_DIR "/server/templates/ModuleTemplate.indd" : frameTemplate;
    }
    if (server.empty() || user.empty())
        return kovaTool::badUsage("kova-ui-demo", "--server and --user are needed (or --page NAME)", kUsage);
    // With --page the steps draw into a folder of their own, made anew for this run and removed
    // with what they wrote at the end; only the page asked for is kept, and only it is named.
    std::string pageFolder;
    if (!page.empty()) {
        std::string error;
        pageFolder = newTemporaryFolder("kova-ui-demo-pages-", error).string();
        if (pageFolder.empty())
            return fail(error);
    }
    const std::string finalOut = outDir;
    struct RemovedAtEnd {
        std::string folder;
        ~RemovedAtEnd()
        {
            std::error_code ignored;
            if (!folder.empty())
                std::filesystem::remove_all(folder, ignored);
        }
    } pageFolderGoes{pageFolder};
    std::optional<LinesLeftOut> onlyWhatStays;
    if (!page.empty())
        onlyWhatStays.emplace(std::cout, std::vector<std::string>{pageFolder, ownServer.folder()});
    if (!page.empty()) {
        std::error_code made;
        outDir = pageFolder;
        // The plug-ins' home (their process folder, the documents they make and save) lies in
        // that folder too, so that nothing but the page is left behind.
        const std::string ownHome = pageFolder + "/home";
        std::filesystem::create_directories(ownHome, made);
        if (made)
            return fail("cannot make the folder " + ownHome + ": " + made.message());
        ::setenv("HOME", ownHome.c_str(), 1);
    }
    // Whether a step runs: every step in the tour; with --page the one that draws the page (and the
    // steps it goes on from).
    const auto wanted = [&page](std::initializer_list<const char*> pages) {
        if (page.empty())
            return true;
        for (const char* name : pages)
            if (page == name)
                return true;
        return false;
    };

    // The plug-ins, in the host's order: the logic module, then the UI plug-in; started alike.
    host::Session& session = host::Session::current();
    host::PlugInManager& plugIns = session.plugIns();
    std::string error;
    if (!plugIns.load(logicPath, error))
        return fail(error);
    if (!plugIns.loadLinked(kinKOVAUIPlugInName, &inKOVAUIGetPlugIn, error))
        return fail(error);
    std::cout << "Loaded:";
    for (const auto& plugIn : plugIns.plugIns())
        std::cout << " " << plugIn->name << " (" << plugIn->implementations.size() << " implementations)";
    std::cout << "\n";
    plugIns.startup();
    std::cout << "Started both; the UI's start-up queued " << session.commands().scheduledCount()
              << " command, the connect dialog is " << (host::ui::DialogMgr::current().findOpenDialog(kinKOVAConnectDialogRsrcID) ? "open" : "not open yet")
              << "\n";
    if (host::CmdUtils::ProcessScheduledCmds() != host::kSuccess)
        return fail("the host's scheduled commands failed");
    host::ui::Dialog* connect = host::ui::DialogMgr::current().findOpenDialog(kinKOVAConnectDialogRsrcID);
    if (!connect)
        return fail("the start-up command did not open the connect dialog 2100");
    std::cout << "The host ran the start-up command: " << connect->describe() << " is open, "
              << (connect->IsModal() ? "modal" : "not modal: nobody waits for it") << "\n";

    // The preferences an earlier session saved: the version and display context the log-in restores.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.displayVersion = L"V-200";
    preferences.displayContext = L"1";
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    std::cout << "\nPreferences: version \"" << utf8(preferences.displayVersion) << "\", display context \""
              << utf8(preferences.displayContext) << "\"\n";

    IinKOVALogicCmd* logic = IinKOVALogicCmd::query();
    std::cout << "UI build:    " << goxBuildStamp::kPluginBuild << "\n";
    std::cout << "Logic build: " << (logic ? logic->getLogicBuild() : std::string("(no logic plug-in)")) << "\n";
    Heard connection(&DbConnectionChange::it);
    Heard versions(&DbContextWorkspaceChange::it);
    goxUIDBFacade& facade = *goxUIDBFacade::it();
    if (!connectDemo(server, user, password ? password : "", outDir))
        return fail("the log-in as \"" + user + "\" through the connect dialog was refused");
    {
        const goxVersionDetail& version = facade.getCurrentVersion();
        std::cout << "Logged in as \"" << user << "\" through the connect dialog and the UI's server facade\n";
        std::cout << "Current version: " << utf8(version.versionID) << " \"" << utf8(facade.getVersionObjectName())
                  << "\" under \"" << utf8(facade.getParentObjectName()) << "\", context " << utf8(version.contextID.getID())
                  << ", workspace " << utf8(version.workspaceID.getID()) << ", " << version.layerMappings.size()
                  << " layer mappings\n";
        std::cout << "Display context: " << utf8(facade.getDisplayContextID().getID()) << " (\""
                  << utf8(goxUIDBInterface::getContextName(facade.getDisplayContextID())) << "\"), from the preferences\n";
        std::cout << "DbConnectionChange heard " << connection.count << " time" << (connection.count == 1 ? "" : "s")
                  << ", DbContextWorkspaceChange " << versions.count << " times\n";
    }

    const goxObjectDetail plan =
        facade.getObjectDetail(facade.createObjectDetailRequest(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(L"PP1")));
    if (plan.pagePlan.variants.empty())
        return fail("PP1 came without plan variants");
    showVariantTree(plan);

    std::error_code made;
    std::filesystem::create_directories(utf8(goxKOVAUtils::getDocumentsFolder()), made);
    if (!logic)
        return fail("no logic plug-in to make a document from PP1");
    const host::UIDRef document = logic->createDocFromPlan(plan, plan.context, plan.workspace);
    if (document == host::UIDRef::gNull)
        return fail("no document was made from PP1");
    std::cout << "\nMade a document from PP1: \"" << utf8(goxKOVAStringUtils::fromUTF16(document.GetDataBase()->name()))
              << "\"\n";
    showLayerVersionRows();
    if (!showStructureTree())
        return fail("the structure tree did not open down to P100");
    if (!attrTreeDemo())
        return fail("the attribute tree was not built with its six branches");
    if (wanted({"icons"}) && !showIcons(server, outDir + "/icons.html"))
        return fail("the icon panel could not be drawn");
    if (wanted({"type-ahead"}) && !showTypeaheadSearch(outDir + "/type-ahead.html"))
        return fail("the type-ahead search for \"cam\" did not list X100 Camera with OK waiting for a row");
    if (page.empty() && !showPublicationTree(document))
        return fail("the publication tree did not lead to PP1's cells");
    if (page.empty() && !layoutTemplate.empty() && !adornmentDemo(layoutTemplate, outDir))
        return fail("the layout template was not adorned on opening and after a move");
    if (wanted({"alert"}) && !structure.empty() && !selectionDemo(structure, outDir))
        return fail("the alert about a frame did not select it or was not answered by the queued press");
    if (wanted({"diagnostic"}) && !diagnosticDemo(outDir))
        return fail("the diagnostic panel's breaks were not released by the queued presses of continue");
    if (wanted({"structure-panel", "url-structure"}) && !structurePanelDemo(outDir))
        return fail("the structure panel did not open X100 Camera by its expanders and preview its main image");
    // After the structure panel's own step, as the link leaves the panel opened down to P103.
    if (wanted({"url-structure"}) && !taskDemo(outDir))
        return fail("no task came, the link to P103 led nowhere or the structure panel was not drawn");
    if (wanted({"task-panel", "task-detail"}) && !taskPanelDemo(outDir))
        return fail("the task panel or the detail dialog of an accepted task was not drawn");
    if (wanted({"publication-view", "pages-panel", "publication-view-mounted", "publication-view-unmounted"}) &&
        !publicationViewDemo(outDir))
        return fail("the publication view did not open down to the planned page PP1 and select it");
    if (wanted({"choose-version", "save-to-server"}) && !saveToServerDemo(server, outDir))
        return fail("the document was not saved to the server through the save to server dialog");
    if (wanted({"line-styles"}) && !lineStylesDemo(document.GetDataBase(), outDir))
        return fail("the line style added with New was not stored on the document");
    if (wanted({"layer-versions", "mounted-items"}) && !layerVersionsDemo(document.GetDataBase(), outDir))
        return fail("German was not applied to a layer through the layer version dialog, or a dialog was not drawn");
    // The drag and drop road on another copy of the write-back document.
    if (wanted({"attribute-tree"}) && !writeback.empty() && !dropDemo(writeback, outDir))
        return fail("the drops of Product name and of P110 did not land on the page");
    // The update and text tag options dialogs on a third copy of it.
    if (wanted({"update", "text-tag-options"}) && !writeback.empty() && !updateDemo(writeback, outDir))
        return fail("the update dialog did not bring P100's name back from the server or no range was tagged");
    // The frame template palette over the product template, and a conversion to links on a fourth
    // copy of the write-back document.
    if (wanted({"frame-template-palette", "convert-to-links"}) && !writeback.empty() && !frameTemplate.empty() &&
        !frameTemplateDemo(frameTemplate, writeback, outDir))
        return fail("the frame template palette did not store its change or the frame was not converted to links");
    // The template panel over a copy of the served module template.
    if (wanted({"template-panel"}) && !templatePanelDemo(outDir))
        return fail("the template panel did not show the Keywords tag's rows in a product template");
    // The image search palette: a picture found, picked and dropped onto a new document's page.
    if (wanted({"image-search"}) && !imageSearchDemo(outDir))
        return fail("the image search palette did not pick Alpha lens or its drop placed no image frame");
    // The main menu over the image frame a drag from the structure panel placed, on a fifth copy of
    // the write-back document; its document XML exported.
    if (wanted({"main-menu", "structure-reveal"}) && !writeback.empty() && !mainMenuDemo(writeback, outDir))
        return fail("the main menu's entries over the image frame were not as stored or the document XML was not exported");
    // Last, as it changes P100's name on the server.
    if (wanted({"writeback", "results"}) && !writeback.empty() && !showWriteBack(writeback, outDir, *logic))
        return fail("the write-back of P100's edited name did not come back from the server");
    plugIns.unloadAll();
    if (!page.empty()) {
        // Only the page asked for goes into the output folder, with the spreads its step drew
        // under its name (NAME-spread-N.svg).
        std::vector<std::string> kept = {page + ".html"};
        std::error_code failed;
        for (const auto& entry : std::filesystem::directory_iterator(pageFolder, failed)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(page + "-spread-", 0) == 0 && entry.path().extension() == ".svg" && entry.is_regular_file())
                kept.push_back(name);
        }
        std::sort(kept.begin() + 1, kept.end());
        std::filesystem::create_directories(finalOut, failed);
        for (const std::string& name : kept) {
            const std::string made = finalOut + "/" + name;
            std::filesystem::copy_file(pageFolder + "/" + name, made, std::filesystem::copy_options::overwrite_existing,
                                       failed);
            if (failed)
                return fail("the page " + page + " could not be written to " + made + ": " + failed.message());
            std::cout << "Wrote " << made << "\n";
        }
    }
    return 0;
}
