// The structure panel part of the UI demo: the panel opened while logged in shows the top of the
// structure; the user opens nodes by their expanders (each opening asks the server for the node's
// children) and selects an image, which the preview shows. The template drop-down lists the
// InDesign files of a throw-away template folder.
#include "StructurePanelDemo.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAStructurePanel.h"
#include "UIDemoSupport.h"
#include "support/TreeRows.h"

namespace {

using kovaUIDemo::kServedTemplate;

using kovaUIDemo::printRows;

// A template folder of its own for the run, removed when the demo step ends.
class ThrowAwayFolder {
public:
    // mkdtemp both picks an unused name and creates the directory. When it returns null, fPath
    // stays empty, and that empty path is how a caller learns that there is no folder.
    ThrowAwayFolder()
    {
        // A writable array is needed here, because mkdtemp overwrites the six trailing X
        // characters in place; a pointer to a literal would not do.
        char pattern[] = "/tmp/kova-templatesXXXXXX";
        if (const char* made = ::mkdtemp(pattern))
            fPath = made;
    }
    ~ThrowAwayFolder()
    {
        // The error_code overload keeps remove_all from throwing out of the destructor on a file
        // system error. The empty path is skipped because no directory was made for it.
        std::error_code ignored;
        if (!fPath.empty())
            std::filesystem::remove_all(fPath, ignored);
    }
    const std::string& path() const { return fPath; }

private:
    std::string fPath;
};

} // namespace

bool structurePanelDemo(const std::string& outDir)
{
    // Declared before anything that uses the folder, so the directory and the copied template last
    // until the function returns, whichever return is taken.
    ThrowAwayFolder folder;
    std::error_code copied;
    // The empty path is tested first; without that the copy would be aimed at
    // "/ModuleTemplate.indd" in the root directory. In that case copied is still clear, which is
    // why the message below falls back to "no such folder".
    if (folder.path().empty() ||
        !std::filesystem::copy_file(kServedTemplate, folder.path() + "/ModuleTemplate.indd", copied)) {
        std::cerr << "kova-ui-demo: the structure panel's template folder needs the sample server's module template "
                  << kServedTemplate << ", which could not be copied into "
                  << (folder.path().empty() ? std::string("a temporary folder") : folder.path()) << ": "
                  << (copied ? copied.message() : std::string("no such folder")) << "\n";
        return false;
    }
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder before = preferences;
    preferences.templatePath = goxKOVAStringUtils::fromUTF8(folder.path());
    preferences.templateName = L"ModuleTemplate.indd";
    // Stored before the panel is shown, so the panel already finds the throw-away folder as its
    // template folder when it opens.
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!panels.ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID)) {
        std::cerr << "kova-ui-demo: " << panels.lastError() << "\n";
        return false;
    }
    host::ui::Widget* panel = panels.GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
    // A reference to the panel's own tree view, not a snapshot: the lookups and the second
    // printRows below see the rows that the expander clicks add.
    const auto& tree = *panel->findWidget(kinKOVAStructureTreeWidgetID)->query<host::ui::TreeViewMgr>();
    host::ui::WidgetDriver user(panel, "structure");
    std::cout << "\nThe structure panel shows the top of the structure (template \""
              << goxKOVAStringUtils::toUTF8(preferences.templateName) << "\" chosen from the template folder):\n";
    printRows(tree);

    // The order runs from the outside in, because a node's row appears only once its parent has
    // been opened. The row number is looked up again for each name, since opening a node pushes
    // the rows below it down; a negative number means that no row has that name.
    for (const char16_t* name : {u"Catalogue 2026", u"Cameras", u"X100 Camera"}) {
        const int32_t row = kovatest::rowNamed(tree, name);
        if (row < 0 || !user.clickExpander(kinKOVAStructureTreeWidgetID, row))
            return false;
    }
    const int32_t image = kovatest::rowNamed(tree, u"Main image - X100 front view");
    if (image < 0 || !user.clickRow(kinKOVAStructureTreeWidgetID, image))
        return false;
    std::cout << "  Opened Catalogue 2026, Cameras and X100 Camera by their expanders, selected the main image:\n";
    printRows(tree);
    // Copied into a string of its own while the panel is still shown, because the final check
    // reads it after the panel has been hidden.
    const std::string previewed =
        panel->findWidget(kinKOVAStructurePreviewWidgetID)->query<host::ui::WidgetSysFileData>()->GetSysFile().GetPath();
    std::cout << "  The preview shows " << std::filesystem::path(previewed).filename().string() << "\n";

    host::PMString title("0xa7b00kinKOVAStructurePanelTitleKey");
    title.Translate();
    std::string error;
    // The result is kept rather than returned at once, so a page that cannot be written still lets
    // the panel be hidden and the earlier preferences be set again.
    const bool written = host::ui::writeHTML(outDir + "/structure-panel.html", host::ui::renderHTML(*panel, title.text()), error);
    if (!written)
        std::cerr << "kova-ui-demo: " << error << "\n";
    panels.HidePanelByWidgetID(kinKOVAStructurePanelWidgetID);
    goxKOVAUtils::setKOVAAppDataHolder(before);
    // Only the start of the file name counts, without folder or extension: a path ending in
    // "/x100-front.png" passes, one ending in "/x100-back.png" does not.
    return written && std::filesystem::path(previewed).filename().string().starts_with("x100-front");
}
