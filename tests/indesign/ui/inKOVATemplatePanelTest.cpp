// The template panel over a copy of the served module template: the menu that makes it a template,
// the rows a reference, condition and repeat tag show and where they stand, edits written back into
// the tag, the tree's own place data outside a tag, asset frames, the panel's height, the menu's
// states and actions, and the view's minimum size.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "DragDropFixture.h"
#include "IinKOVALogicDocCmd.h"
#include "IinKOVAUISuite.h"
#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "goxKOVAStringSupport.h"
#include "host/CmdUtils.h"
#include "host/Hierarchy.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/UIDriver.h"
#include "inKOVATemplatePanel.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUITransSelectDialog.h"
#include "inKOVAUIUtils.h"
#include "support/TempHome.h"
#include "support/TreeRows.h"

namespace {

namespace tpids = kinKOVATemplatePanel;
using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

const std::string kTemplatePanelPage = std::string(KOVA_SOURCE_DIR) + "/tests/indesign/ui/template-panel.html";

// The main widget of each row, in the panel's order (row 1 first).
const host::ui::WidgetID kTemplatePanelRows[] = {tpids::kTree,       tpids::kSeparatorLine, tpids::kContext,      tpids::kSourceKind,
                                          tpids::kDeleteBefore, tpids::kDeleteAfter, tpids::kDefaultText,  tpids::kPrice,
                                          tpids::kTransformation, tpids::kSeparator, tpids::kRequireAll,   tpids::kFirstLine,
                                          tpids::kOddLine,    tpids::kEvenLine,      tpids::kLastOddLine,  tpids::kLastEvenLine,
                                          tpids::kDataFilter};

// The record's tag type and items (attribute, text type), for failure messages.
std::string describe(const goxPlaceData& record)
{
    std::string out = "tag type " + std::to_string(record.tagType) + ", current " + std::to_string(record.currentItem) + ":";
    for (const goxPlaceData::VectorData& item : record.items) {
        const std::wstring id = item.attribID.toString();
        out += " [" + std::string(id.begin(), id.end()) + " " + std::to_string(item.textType) + "]";
    }
    return out;
}

class TemplatePanel : public kovatest::DragDropFixture {
protected:
    void SetUp() override
    {
        DragDropFixture::SetUp();
        if (HasFatalFailure())
            return;
        inKOVAUITemplatePanelObserver::sDataChoice = 0;
        goxAttrTreeController::it().priceNumber = 0;
        goxAttrTreeController::it().referenceSource.clear();
    }
    void TearDown() override
    {
        PanelMgr::current().HidePanelByWidgetID(kinKOVATemplatePanelWidgetID);
        goxAttrTreeController::it().referenceSource.clear();
        goxAttrTreeController::it().priceNumber = 0;
        DragDropFixture::TearDown();
    }
    // A copy of the served module template in a window in front.
    host::Presentation* openTemplate()
    {
        std::string error;
        document = host::Session::current().openDocument(
            std::string(KOVA_SOURCE_DIR) + "/samples/server/templates/ModuleTemplate.indd", error, true);
        EXPECT_NE(document, nullptr) << error;
        window = document ? host::Session::current().openLayoutWindow(document) : nullptr;
        // Composed, so that a text position lies in a frame.
        if (document)
            for (host::UID uid : document->query<host::StoryList>(document->GetRootUID())->stories)
                document->query<host::FrameListComposer>(uid)->RecomposeThruLastFrame();
        return window;
    }
    void showPanel()
    {
        ASSERT_TRUE(PanelMgr::current().ShowPanelByWidgetID(kinKOVATemplatePanelWidgetID)) << PanelMgr::current().lastError();
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVATemplatePanelWidgetID);
        user = std::make_unique<WidgetDriver>(panel, "template panel");
    }
    inKOVAUITemplatePanelObserver& observer() const
    {
        return *dynamic_cast<inKOVAUITemplatePanelObserver*>(panel->query<host::ui::Observer>());
    }
    host::ui::TreeViewMgr& tree() const { return *panel->findWidget(tpids::kTree)->query<host::ui::TreeViewMgr>(); }
    // The panel's menu entries as the user sees them ("Text", " (disabled)", " (checked)").
    std::vector<std::string> menu() const
    {
        std::vector<std::string> out;
        for (const host::ui::MenuEntry& entry : host::ui::ActionManager::current().GetMenuManager().entries(
                 kinKOVATemplatePanelMenuPath, panel))
            out.push_back(entry.describe());
        return out;
    }
    // The user chooses the menu entry.
    bool choose(const std::u16string& text)
    {
        host::ui::MenuManager& menus = host::ui::ActionManager::current().GetMenuManager();
        if (!menus.PopUpMenu(kinKOVATemplatePanelMenuPath, {10, 10}, panel))
            return false;
        const bool chosen = menus.choose(text);
        menus.dismiss();
        return chosen;
    }
    // The rows shown, by their number (1 to 17).
    std::vector<int> shownRows() const
    {
        std::vector<int> out;
        for (size_t i = 0; i < std::size(kTemplatePanelRows); ++i)
            if (user->visible(kTemplatePanelRows[i]))
                out.push_back(static_cast<int>(i + 1));
        return out;
    }
    double top(host::ui::WidgetID id) const { return panel->findWidget(id)->query<host::ui::ControlView>()->GetFrame().top; }
    double bottom(host::ui::WidgetID id) const
    {
        return panel->findWidget(id)->query<host::ui::ControlView>()->GetFrame().bottom;
    }
    // The story whose text holds the tag text; its text.
    host::UIDRef storyWith(const std::u32string& part) const
    {
        const auto* stories = document->query<host::StoryList>(document->GetRootUID());
        for (host::UID uid : stories->stories)
            if (document->query<host::TextModel>(uid)->text.str().find(part) != std::u32string::npos)
                return host::UIDRef(document, uid);
        ADD_FAILURE() << "no story holds the text";
        return host::UIDRef::gNull;
    }
    std::u32string text(const host::UIDRef& story) const { return document->query<host::TextModel>(story.GetUID())->text.str(); }
    // The caret just inside the tag that starts with the text; the tag's start.
    int32_t caretInto(const std::u32string& tag)
    {
        story = storyWith(tag);
        const auto at = static_cast<int32_t>(text(story).find(tag));
        inKOVAUIDocumentSelection::activateTypeTool();
        inKOVAUIDocumentSelection::selectTextRange(*inKOVAUIDocumentSelection::activeSelection(), story, at + 1, at + 1);
        return at;
    }
    IinKOVAUISuite* suite() const
    {
        return inKOVAUIDocumentSelection::activeSelection()->QueryIntegratorSuite<IinKOVAUISuite>();
    }
    // The text selection's range.
    std::pair<int32_t, int32_t> selectedRange() const
    {
        host::UIDRef item = host::UIDRef::gNull;
        int32_t start = -1, end = -1;
        suite()->getTextSelection(false, item, start, end);
        return {start, end};
    }
    // The real path of the tree's only selected node; empty when not exactly one is selected.
    goxIntPath selectedPath() const
    {
        const auto* controller = panel->findWidget(tpids::kTree)->query<host::ui::TreeViewController>();
        const host::ui::NodeIDList selected = controller->selected();
        if (selected.size() != 1)
            return goxIntPath();
        return goxAttrTreeFilter(false, false).getRealKey(inKOVAUIIntNodeID::of(selected.front())->getPath());
    }
    std::wstring selectedAttribute() const
    {
        const goxIntPath path = selectedPath();
        return goxAttrTreeModel::it().isValid(path) ? goxAttrTreeModel::it().getNodeData(path).attribID.getID() : std::wstring();
    }
    int32_t rowOf(const std::u16string& name) const
    {
        const int32_t row = kovatest::rowNamed(tree(), name);
        if (row < 0)
            ADD_FAILURE() << "no row " << host::ui::utf8(name);
        return row;
    }
    void makeProductTemplate()
    {
        ASSERT_TRUE(choose(u"Product template"));
    }

    host::Database* document = nullptr;
    host::Presentation* window = nullptr;
    host::ui::Widget* panel = nullptr;
    std::unique_ptr<WidgetDriver> user;
    host::UIDRef story = host::UIDRef::gNull;
};

}  // namespace

// The new user's road: a copy of the served template, made a product template from the panel's
// menu; the caret in the product name's tag shows rows 1 to 10 with the tag's values; another
// attribute chosen in the tree rewrites the tag once and puts the caret back inside it; the panel's
// page equals the checked-in one.
TEST_F(TemplatePanel, ANewUserMakesTheTemplateAProductTemplateAndRetagsAValue)
{
    ASSERT_NE(openTemplate(), nullptr);
    showPanel();
    EXPECT_EQ(shownRows(), std::vector<int>{});
    EXPECT_FALSE(user->enabled(tpids::kSearch));
    EXPECT_EQ(user->text(tpids::kTypeLabel), u"");

    makeProductTemplate();
    EXPECT_TRUE(host::Session::current().alerts().empty()) << alertTexts();
    EXPECT_EQ(user->text(tpids::kTypeLabel), u"Product template");
    EXPECT_TRUE(user->enabled(tpids::kSearch));

    const int32_t tagStart = caretInto(U"<KOVAREF A=\"attr.name\"");
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(selectedAttribute(), L"attr.name");
    // A template's tags are template attributes.
    long start = 0;
    host::UIDRef frame = host::UIDRef::gNull;
    int32_t from = 0, to = 0;
    suite()->getTextSelection(false, frame, from, to);
    const goxPlaceData tag = inKOVAUIUtils::queryDocCommand()->getPlaceDataForSelection(frame, from, to, &start);
    EXPECT_EQ(tag.getTextType(), goxPlaceData::TemplateAttribute) << describe(tag);
    EXPECT_EQ(start, tagStart);

    const std::u32string before = text(story);
    ASSERT_TRUE(user->clickExpander(tpids::kTree, rowOf(u"Object")));
    ASSERT_TRUE(user->clickRow(tpids::kTree, rowOf(u"Object name")));
    const std::wstring chosen = selectedAttribute();
    ASSERT_FALSE(chosen.empty());
    const std::u32string after = text(story);
    EXPECT_EQ(after.substr(0, tagStart) + U"|" + after.substr(after.find(U'>') + 1),
              before.substr(0, tagStart) + U"|" + before.substr(before.find(U'>') + 1))
        << "only the tag changed";
    EXPECT_NE(after.find(U"<KOVAREF A=\"" + std::u32string(chosen.begin(), chosen.end()) + U"\""), std::u32string::npos)
        << host::ui::utf8(host::toUTF16(after));
    EXPECT_EQ(host::Session::current().alerts().size(), 0u) << alertTexts();
    EXPECT_EQ(selectedRange(), std::make_pair(tagStart + 1, tagStart + 1));

    const std::string page = host::ui::renderHTML(*panel, u"KOVA Template");
    std::string error;
    const std::string written = std::string(KOVA_BINARY_DIR) + "/ui/template-panel.html";
    ASSERT_TRUE(host::ui::writeHTML(written, page, error)) << error;
    EXPECT_TRUE(page == TempHome::read(kTemplatePanelPage)) << "the panel's page differs from " << kTemplatePanelPage
                                                        << "; this run's is " << written;
}
