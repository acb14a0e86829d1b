// The template panel part of the UI demo: a copy of the served module template in a window, the
// template panel shown, the document made a product template through the panel's menu, and the
// caret put into the "Keywords" tag, whose values the rows show.
#include "TemplatePanelDemo.h"

#include <iostream>
#include <string>
#include <utility>

#include "host/Presentation.h"
#include "host/Session.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/Dialog.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/UIDriver.h"
#include "inKOVATemplatePanel.h"
#include "inKOVAUIDocumentSelection.h"
#include "UIDemoSupport.h"

namespace {

using kovaUIDemo::kServedTemplate;

// The rows by their main widget, with the name the demo prints.
const std::pair<host::ui::WidgetID, const char*> kRows[] = {
    {kinKOVATemplatePanel::kTree, "attribute tree"},
    {kinKOVATemplatePanel::kSeparatorLine, "separator"},
    {kinKOVATemplatePanel::kContext, "context"},
    {kinKOVATemplatePanel::kSourceKind, "reference source"},
    {kinKOVATemplatePanel::kDeleteBefore, "delete before"},
    {kinKOVATemplatePanel::kDeleteAfter, "delete after"},
    {kinKOVATemplatePanel::kDefaultText, "default text"},
    {kinKOVATemplatePanel::kPrice, "price number"},
    {kinKOVATemplatePanel::kTransformation, "transformation"},
    {kinKOVATemplatePanel::kSeparator, "repeat separator"},
    {kinKOVATemplatePanel::kRequireAll, "require all"},
    {kinKOVATemplatePanel::kFirstLine, "first line style"},
    {kinKOVATemplatePanel::kOddLine, "odd line style"},
    {kinKOVATemplatePanel::kEvenLine, "even line style"},
    {kinKOVATemplatePanel::kLastOddLine, "last odd line style"},
    {kinKOVATemplatePanel::kLastEvenLine, "last even line style"},
    {kinKOVATemplatePanel::kDataFilter, "node filter"},
};

} // namespace

// Works in a fixed order: find the tag, show the panel, choose the template type, place the caret,
// then read the rows. Which rows are visible depends on both the type and the caret, so neither
// step can move behind the reading loop.
bool templatePanelDemo(const std::string& outDir)
{
    host::Session& session = host::Session::current();
    std::string error;
    host::Database* db = session.openDocument(kServedTemplate, error, true);
    if (!db) {
        std::cerr << "kova-ui-demo: " << kServedTemplate << " could not be opened: " << error << "\n";
        return false;
    }
    session.openLayoutWindow(db);
    const auto* stories = db->query<host::StoryList>(db->GetRootUID());
    host::UIDRef keywords = host::UIDRef::gNull;
    int32_t tagStart = -1;
    // Searches each story for the opening of the keywords tag. The loop does not stop at a match,
    // so if several stories held the tag, the last one would be used.
    for (host::UID uid : stories->stories) {
        db->query<host::FrameListComposer>(uid)->RecomposeThruLastFrame();
        const size_t at = db->query<host::TextModel>(uid)->text.str().find(U"<KOVAREF A=\"attr.keywords\"");
        if (at != std::u32string::npos) {
            keywords = host::UIDRef(db, uid);
            // The text is UTF-32, so the offset counts whole characters, and it can be used as a
            // text position below.
            tagStart = static_cast<int32_t>(at);
        }
    }
    // The null reference still being there means that no story held the tag; tagStart is then -1
    // and must not be used.
    if (keywords == host::UIDRef::gNull)
        return false;

    host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
    if (!panels.ShowPanelByWidgetID(kinKOVATemplatePanelWidgetID))
        return false;
    host::ui::Widget* panel = panels.GetPanelFromWidgetID(kinKOVATemplatePanelWidgetID);
    host::ui::WidgetDriver user(panel, "template panel");
    std::cout << "\nTemplate panel: a copy of ModuleTemplate.indd opened, the panel shows "
              << (user.visible(kinKOVATemplatePanel::kTree) ? "its rows" : "no row") << " (no template type yet).\n";

    host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
    std::cout << "  The panel's menu:";
    for (const host::ui::MenuEntry& entry : menus.entries(kinKOVATemplatePanelMenuPath, panel))
        std::cout << " \"" << entry.describe() << "\"";
    std::cout << "\n";
    // The entry is chosen from the menu that has just been popped up, so the order matters; if the
    // menu does not open, choose is not tried.
    if (!menus.PopUpMenu(kinKOVATemplatePanelMenuPath, {10, 10}, panel) || !menus.choose(u"Product template"))
        return false;
    menus.dismiss();
    std::cout << "  \"Product template\" chosen: the label reads \"" << host::ui::utf8(user.text(kinKOVATemplatePanel::kTypeLabel))
              << "\"\n";

    // The type tool is activated before the selection is asked for, because a caret in text is
    // wanted; the selection can still be null and is tested.
    inKOVAUIDocumentSelection::activateTypeTool();
    host::ui::SelectionManager* selection = inKOVAUIDocumentSelection::activeSelection();
    if (!selection)
        return false;
    // Equal start and end make a caret rather than a range. One past the start puts it behind the
    // "<", inside the tag: a tag found at 40 gets the caret at 41.
    inKOVAUIDocumentSelection::selectTextRange(*selection, keywords, tagStart + 1, tagStart + 1);
    std::cout << "  The caret in the \"Keywords\" tag; the rows shown:\n";
    int shown = 0;
    // Follows the order of kRows. Hidden rows are neither printed nor counted, while the tree and
    // the separator line count like the others.
    for (const auto& [id, name] : kRows) {
        if (!user.visible(id))
            continue;
        ++shown;
        std::cout << "    " << name;
        if (id == kinKOVATemplatePanel::kTree) {
            // Of the tree's rows only those whose description ends in "*" are printed, without
            // their indentation: "    Name *" comes out as "Name *". The star also guarantees a
            // character that is not a space, so the substr start is valid.
            for (const host::ui::TreeRow& row : panel->findWidget(id)->query<host::ui::TreeViewMgr>()->rows())
                if (const std::string shownRow = row.describe(); shownRow.ends_with("*"))
                    std::cout << ": " << shownRow.substr(shownRow.find_first_not_of(' '));
        } else if (id != kinKOVATemplatePanel::kSeparatorLine) {
            // The reference source is a list, so its value is the text of the selected entry;
            // other rows give their text directly. A negative selection is raised to 0 and reads
            // the first entry, and at() throws if the list is empty.
            const std::u16string value = id == kinKOVATemplatePanel::kSourceKind
                                             ? user.entries(id).at(static_cast<size_t>(std::max(0, user.selection(id))))
                                             : user.text(id);
            std::cout << ": \"" << host::ui::utf8(value) << "\"" << (user.enabled(id) ? "" : " (disabled)");
        }
        std::cout << "\n";
    }
    const std::string file = outDir + "/template-panel.html";
    if (!host::ui::writeHTML(file, host::ui::renderHTML(*panel, session.translate(u"0xa7b00kinKOVATemplatePanelTitleKey")), error)) {
        std::cerr << "kova-ui-demo: " << error << "\n";
        return false;
    }
    std::cout << "  Wrote " << file << "\n";
    panels.HidePanelByWidgetID(kinKOVATemplatePanelWidgetID);
    // Of the 17 entries in kRows exactly 10 have to be visible for this tag and template type, so
    // a row added to the panel for this case changes the number. The separator's value is checked
    // as well, to show that the rows carry the tag's own settings and are not merely visible.
    return shown == 10 && user.text(kinKOVATemplatePanel::kSeparator) == u", ";
}
