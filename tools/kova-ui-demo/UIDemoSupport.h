#pragma once
// What several steps of the UI demo share: the served module template, a dialog's page written for
// the photographs, tree rows and texts printed in ASCII, and P100 placed through the module
// template D10 with its name's story found.
#include <iostream>
#include <string>

#include "IinKOVALogicDocCmd.h"
#include "goxPlaceData.h"
#include "host/Database.h"
#include "host/TextModel.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"

namespace kovaUIDemo {

// The served copy of the module template, in the sample server's data folder of the checkout the
// tool was built from (so the demo runs from any folder).
inline constexpr const char* kServedTemplate = KOVA_SAMPLES_DIR "/server/templates/ModuleTemplate.indd";

// Characters outside ASCII printed as '?'.
template <class Text>
std::string ascii(const Text& text)
{
    std::string out;
    for (auto c : text)
        out += static_cast<char32_t>(c) < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The open dialog drawn as an HTML page; false (with the reason printed) when it cannot be written.
inline bool writeDialogPage(const host::ui::WidgetDriver& user, const std::string& file)
{
    std::string error;
    if (host::ui::writeHTML(file, host::ui::renderHTML(*user.dialog()), error))
        return true;
    std::cerr << "kova-ui-demo: " << error << "\n";
    return false;
}

// Each row of the tree as the tree describes it, one a line.
inline void printRows(const host::ui::TreeViewMgr& tree)
{
    for (const host::ui::TreeRow& row : tree.rows())
        std::cout << "    " << row.describe() << "\n";
}

// A tree's rows as a user reads them: indented by depth, the tick ("[ ]", "[~]", "[x]") and the text.
inline void printTreeRows(const host::ui::TreeViewMgr& tree)
{
    static const char* const ticks[] = {"[ ]", "[~]", "[x]"};
    for (const host::ui::TreeRow& row : tree.rows()) {
        const char* tick = row.checks.empty() ? "   " : ticks[row.checks.front() % 3];
        std::cout << "    " << std::string(static_cast<size_t>(2 * row.depth), ' ') << tick << " "
                  << ascii(row.texts.empty() ? u"" : row.texts.front()) << "\n";
    }
}

// P100 placed through D10 at (180, 36), context 1 and workspace Main, outside any version; the
// story showing "X100 Camera" and where the name starts in it. False when either fails.
inline bool placeP100(host::Database& db, goxPlaceData& placeData, host::UID& story, size_t& at)
{
    placeData.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    placeData.mountType = 2;
    placeData.mountSource = L"D10";
    placeData.overrideDefaultTemplate = true;
    placeData.context = goxContextID(L"1");
    placeData.workspace = goxWorkspaceID(L"Main");
    placeData.versionDetail.contextID = placeData.context;
    placeData.versionDetail.workspaceID = placeData.workspace;
    placeData.destLocation = goxLocation(180, 36);
    IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db.GetRootRef());
    if (!document || !document->place(placeData))
        return false;
    for (host::UID uid : db.liveUIDs()) {
        const host::TextModel* model = db.query<host::TextModel>(uid);
        at = model ? model->text.str().find(U"X100 Camera") : std::u32string::npos;
        if (at != std::u32string::npos) {
            story = uid;
            return true;
        }
    }
    return false;
}

}  // namespace kovaUIDemo
