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
#include "goxSearchResultModel.h"
#include "HeardSubject.h"
#include "host/Adornments.h"
#include "host/CmdUtils.h"
#include "host/Hierarchy.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/Menus.h"
#include "host/ui/UIDriver.h"
#include "inKOVATemplatePanel.h"
#include "inKOVAUITextTagOptionsDialog.h"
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
    // The template in front, the panel shown, the document made a product template.
    void openProductTemplate()
    {
        ASSERT_NE(openTemplate(), nullptr);
        showPanel();
        makeProductTemplate();
    }
    // The text put at the start of the story that holds the other text, composed; the story.
    host::UIDRef insertAtStart(const std::u32string& inStoryWith, const std::u16string& added)
    {
        const host::UIDRef where = storyWith(inStoryWith);
        const auto* edits = document->query<host::TextModelCmds>(where.GetUID());
        EXPECT_EQ(host::CmdUtils::ProcessCommand(edits->InsertCmd(where, 0, added).get()), host::kSuccess);
        document->query<host::FrameListComposer>(where.GetUID())->RecomposeThruLastFrame();
        return where;
    }
    // The place data of the tag around the text selection, as the logic plug-in reads it.
    goxPlaceData caretTag() const
    {
        host::UIDRef frame = host::UIDRef::gNull;
        int32_t from = 0, to = 0;
        suite()->getTextSelection(false, frame, from, to);
        return inKOVAUIUtils::queryDocCommand()->getPlaceDataForSelection(frame, from, to);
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

namespace {

// Tags made around plain text of the description's story: the text put before its tag and
// selected, then a menu entry and the text tag options dialog's OK.
class TemplatePanelTags : public TemplatePanel {
protected:
    void SetUp() override
    {
        TemplatePanel::SetUp();
        if (!HasFatalFailure())
            openProductTemplate();
    }
    // The text inserted at the start of the story holding the tag, selected, and tagged through
    // the menu entry; the story.
    host::UIDRef tagText(const std::u32string& inStoryWith, const std::u16string& text, const std::u16string& entry)
    {
        const host::UIDRef where = insertAtStart(inStoryWith, text);
        inKOVAUIDocumentSelection::activateTypeTool();
        inKOVAUIDocumentSelection::selectTextRange(*inKOVAUIDocumentSelection::activeSelection(), where, 0,
                                                   static_cast<int32_t>(text.size()));
        UIDriver::current().when(kinKOVATextTagOptionsDialogRsrcID).pressOK();
        EXPECT_TRUE(choose(entry));
        return where;
    }
    // Each shown row's main widget starts 5 below the row before it; the first at 5.
    void expectStackedFrom5(const std::vector<int>& rows) const
    {
        double expected = 5;
        for (int row : rows) {
            const host::ui::WidgetID id = kTemplatePanelRows[row - 1];
            EXPECT_DOUBLE_EQ(top(id), expected) << "row " << row;
            expected = bottom(id) + 5;
        }
    }
};

}  // namespace

// A condition shows the two counts, the default text and require-all; a repeat the counts, the
// default text, the separator and the six repeat options; both stacked from 5 with 5 between rows.
TEST_F(TemplatePanelTags, AConditionAndARepeatShowTheirRowsStackedFrom5)
{
    tagText(U"attr.description", u"Lens cap", u"Insert condition");
    ASSERT_NE(text(storyWith(U"attr.description")).find(U"<KOVACOND"), std::u32string::npos);
    caretInto(U"<KOVACOND");
    EXPECT_EQ(shownRows(), (std::vector<int>{5, 6, 7, 11}));
    expectStackedFrom5({5, 6, 7, 11});

    tagText(U"attr.material", u"Steel", u"Insert repeat");
    caretInto(U"<KOVAREPEAT");
    EXPECT_EQ(shownRows(), (std::vector<int>{5, 6, 7, 10, 12, 13, 14, 15, 16, 17}));
    expectStackedFrom5({5, 6, 7, 10, 12, 13, 14, 15, 16, 17});
}

// A default text disables both counts in the same update and is written into the tag; a count
// above 0 disables the default text; an edit that changes nothing writes nothing (the caret stays
// where the user put it).
TEST_F(TemplatePanelTags, DefaultTextAndCountsExcludeEachOtherAndAnUnchangedEditWritesNothing)
{
    tagText(U"attr.description", u"Lens cap", u"Insert condition");
    const int32_t tagStart = caretInto(U"<KOVACOND");
    ASSERT_TRUE(user->type(tpids::kDefaultText, u"n/a"));
    EXPECT_FALSE(user->enabled(tpids::kDeleteBefore));
    EXPECT_FALSE(user->enabled(tpids::kDeleteAfter));
    EXPECT_EQ(caretTag().getAttrDefaultText(), L"n/a");
    EXPECT_EQ(selectedRange(), std::make_pair(tagStart + 1, tagStart + 1));

    ASSERT_TRUE(user->type(tpids::kDefaultText, u""));
    EXPECT_TRUE(user->enabled(tpids::kDeleteBefore));
    ASSERT_TRUE(user->type(tpids::kDeleteAfter, u"1"));
    EXPECT_FALSE(user->enabled(tpids::kDefaultText));
    EXPECT_EQ(caretTag().getDeleteAfter(), 1);

    // The same count again: the tag is left alone, the caret where it was put.
    inKOVAUIDocumentSelection::selectTextRange(*inKOVAUIDocumentSelection::activeSelection(), story, tagStart + 3, tagStart + 3);
    const std::u32string before = text(story);
    ASSERT_TRUE(user->type(tpids::kDeleteAfter, u"1.5"));
    EXPECT_EQ(text(story), before);
    EXPECT_EQ(selectedRange(), std::make_pair(tagStart + 3, tagStart + 3));
}

// The menu's template types over a document: level 0 takes the type without a question, the same
// type does nothing, another type asks and a no keeps the type; the checked entry follows.
TEST_F(TemplatePanel, TheMenuSetsTheTemplateTypeAskingOnlyWhenOneIsSet)
{
    ASSERT_NE(openTemplate(), nullptr);
    showPanel();
    const auto level = [] {
        goxKOVADocDataHolder holder;
        goxKOVAUtils::getKOVADocDataHolder(holder);
        return holder.dataLevel;
    };
    kovatest::HeardSubject heard(&DbTemplateTypeChange::it);
    const int& notified = heard.count;
    EXPECT_EQ(menu(), (std::vector<std::string>{"Product template", "Page template", "Publication template", "Price template",
                                                "Insert condition (disabled)", "Insert repeat (disabled)",
                                                "Show adornments (disabled)"}));
    ASSERT_TRUE(choose(u"Page template"));
    EXPECT_EQ(level(), goxKOVADocDataHolder::PAGE_TEMPLATE);
    EXPECT_TRUE(host::Session::current().alerts().empty());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(shownRows(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    ASSERT_TRUE(choose(u"Page template"));
    EXPECT_TRUE(host::Session::current().alerts().empty());
    EXPECT_EQ(notified, 1);

    ASSERT_TRUE(choose(u"Product template"));
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(host::Session::current().alerts()[0].text, u"Change the template type of this document?");
    EXPECT_EQ(level(), goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    EXPECT_EQ(user->text(tpids::kTypeLabel), u"Product template");
    EXPECT_EQ(menu(), (std::vector<std::string>{"Product template (checked)", "Page template", "Publication template",
                                                "Price template", "Insert condition (disabled)", "Insert repeat (disabled)",
                                                "Show adornments"}));

    host::Session::current().clearAlerts();
    host::Session::current().queueAnswer(2);
    ASSERT_TRUE(choose(u"Price template"));
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(level(), goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    EXPECT_EQ(notified, 2);
}

// Without a document every entry is disabled and the panel hides every row; documents of data
// levels 2, 3 and 8 leave it empty too. A caret allows no tag (a range does: TemplatePanelTags).
TEST_F(TemplatePanel, NoDocumentOrNoTemplateShowsNothingAndACaretInsertsNoTag)
{
    showPanel();
    EXPECT_EQ(shownRows(), std::vector<int>{});
    for (const std::string& entry : menu())
        EXPECT_TRUE(entry.ends_with("(disabled)")) << entry;

    ASSERT_NE(openTemplate(), nullptr);
    for (const auto level : {goxKOVADocDataHolder::PAGE_DATA, goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA,
                             goxKOVADocDataHolder::DOCUMENT_ONLY}) {
        goxKOVADocDataHolder holder;
        ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(holder));
        holder.dataLevel = level;
        ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(holder));
        DbTemplateTypeChange::it.notify();
        EXPECT_EQ(shownRows(), std::vector<int>{}) << level;
        EXPECT_FALSE(user->enabled(tpids::kSearch));
        EXPECT_EQ(user->text(tpids::kTypeLabel), u"");
    }
    host::Session::current().queueAnswer(1);
    makeProductTemplate();
    caretInto(U"<KOVAREF A=\"attr.name\"");
    EXPECT_EQ(menu()[4], "Insert condition (disabled)");
    EXPECT_EQ(menu()[5], "Insert repeat (disabled)");
}

// Showing adornments twice restores the preference and every document's adornment; a document
// without the logic plug-in's interface is reported and the documents after it still follow.
TEST_F(TemplatePanel, ShowAdornmentsReachesEveryDocumentPastOneWithoutTheInterface)
{
    std::vector<host::Database*> documents;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(openTemplate(), nullptr);
        documents.push_back(document);
    }
    showPanel();
    makeProductTemplate();
    const auto adorned = [](host::Database* db) {
        const auto* list = db->query<host::PageItemAdornmentList>(25);
        return list && !list->entries.empty();
    };
    const bool was = goxKOVAUtils::getKOVAAppDataHolder().showAdornments;
    documents[1]->hideComponent(documents[1]->GetRootUID(), IinKOVALogicDocCmd::kIID);
    inKOVAUITemplatePanelActionComponent::toggleShowAdornments();
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().showAdornments, !was);
    EXPECT_EQ(adorned(documents[0]), !was);
    EXPECT_EQ(adorned(documents[1]), false);
    EXPECT_EQ(adorned(documents[2]), !was);
    EXPECT_NE(logText().find("docKOVACmd"), std::string::npos);
    documents[1]->hideComponent(documents[1]->GetRootUID(), IinKOVALogicDocCmd::kIID, false);
    ASSERT_TRUE(choose(u"Show adornments"));
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder().showAdornments, was);
    for (host::Database* db : documents)
        EXPECT_EQ(adorned(db), was);
}

// The view keeps 207 by 244 at least; a resize lays the rows out anew so that they end 21 points
// above the panel's bottom, or, when the tree would be 60 points or less, the panel grows.
TEST_F(TemplatePanel, TheViewKeepsItsMinimumAndTheTreeFillsThePanel)
{
    openProductTemplate();
    EXPECT_EQ(PanelMgr::current().resizePanel(kinKOVATemplatePanelWidgetID, {150, 100}), (host::PMPoint{207, 244}));
    const host::PMRect small = panel->query<host::ui::ControlView>()->GetFrame();
    EXPECT_GT(small.Height(), 244) << "the rows did not fit: the panel grew";
    EXPECT_DOUBLE_EQ(small.bottom, bottom(tpids::kSeparator) + 5);

    EXPECT_EQ(PanelMgr::current().resizePanel(kinKOVATemplatePanelWidgetID, {300, 700}), (host::PMPoint{300, 700}));
    EXPECT_DOUBLE_EQ(bottom(tpids::kSeparator) + 5, 700 - 21);
    EXPECT_DOUBLE_EQ(top(tpids::kTree), 5);
    EXPECT_GT(bottom(tpids::kTree) - top(tpids::kTree), 60);
    EXPECT_GE(top(tpids::kSearch), bottom(tpids::kSeparator));
    EXPECT_EQ(PanelMgr::current().resizePanel(kinKOVATemplatePanelWidgetID, {300, 400}), (host::PMPoint{300, 400}));
}

// Outside a tag the rows work on the tree's own place data: a click makes its items the selected
// node, and a hundred refreshes add nothing to them.
TEST_F(TemplatePanel, RefreshesOutsideATagLeaveTheTreesItemsAsSelected)
{
    openProductTemplate();
    ASSERT_TRUE(user->clickExpander(tpids::kTree, rowOf(u"Object")));
    ASSERT_TRUE(user->clickRow(tpids::kTree, rowOf(u"Object name")));
    goxPlaceData& held = observer().treeRow().getPlaceData();
    ASSERT_EQ(held.items.size(), 1u) << describe(held);
    const goxAttribID chosen = held.items[0].attribID;
    for (int i = 0; i < 100; ++i)
        panel->query<host::ui::Observer>()->Update(0, nullptr, 0, nullptr);
    EXPECT_EQ(held.items.size(), 1u) << describe(held);
    EXPECT_EQ(held.items[0].attribID, chosen);
    EXPECT_EQ(held.currentItem, 0u);
    EXPECT_EQ(selectedAttribute(), chosen.getID());
}

// The reference source's kinds written into the tag: the template section and no source are
// stored as they are chosen; a reference type chosen from the list is stored too.
TEST_F(TemplatePanel, TheSourceKindsAreStoredIntoTheTag)
{
    openProductTemplate();
    const int32_t tagStart = caretInto(U"<KOVAREF A=\"attr.name\"");
    const auto tagSource = [&] { return caretTag().getAttribID(); };
    ASSERT_TRUE(user->select(tpids::kSourceKind, 3));
    EXPECT_EQ(tagSource().getAttributeRef().getID(), goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF)
        << host::ui::utf8(host::toUTF16(text(story)));
    EXPECT_EQ(selectedRange(), std::make_pair(tagStart + 1, tagStart + 1));
    EXPECT_FALSE(user->enabled(tpids::kReferenceType));
    EXPECT_EQ(user->selection(tpids::kSourceKind), 3) << "the tag read back shows the template section";

    ASSERT_TRUE(user->select(tpids::kSourceKind, 2));
    ASSERT_GT(user->entries(tpids::kReferenceType).size(), 0u);
    ASSERT_TRUE(user->select(tpids::kReferenceType, 0));
    const goxAttribID chosen = tagSource();
    EXPECT_FALSE(chosen.getSourceRef().getID().empty()) << host::ui::utf8(host::toUTF16(text(story)));
    EXPECT_TRUE(chosen.getAttributeRef().getID().empty());
    EXPECT_EQ(user->selection(tpids::kSourceKind), 2);

    ASSERT_TRUE(user->select(tpids::kSourceKind, 0));
    EXPECT_TRUE(tagSource().getSourceRef().getID().empty()) << host::ui::utf8(host::toUTF16(text(story)));
    EXPECT_TRUE(tagSource().getAttributeRef().getID().empty());
    EXPECT_EQ(goxAttrTreeController::it().referenceSource, L"");
}

// A separator typed with a backslash escape reads back whole from the rewritten tag.
TEST_F(TemplatePanel, ASeparatorWithABackslashReadsBackWhole)
{
    openProductTemplate();
    caretInto(U"<KOVAREF A=\"attr.keywords\"");
    EXPECT_EQ(user->text(tpids::kSeparator), u", ");
    for (const std::u16string& typed : {std::u16string(u", \\n"), std::u16string(u"\\\\ \\<")}) {
        ASSERT_TRUE(user->type(tpids::kSeparator, typed));
        const goxPlaceData tag = caretTag();
        EXPECT_EQ(tag.getRepeatSeparator(), std::wstring(typed.begin(), typed.end())) << host::ui::utf8(host::toUTF16(text(story)));
        EXPECT_EQ(user->text(tpids::kSeparator), typed);
    }
}

// A selected graphic frame selects its asset attribute in the tree; choosing one asset attribute
// gives it to the frame, two nodes or a node of no asset give nothing.
TEST_F(TemplatePanel, AnAssetFrameShowsAndTakesItsAssetAttribute)
{
    openProductTemplate();
    inKOVAUIDocumentSelection::activateLayoutSelectionTool();
    ASSERT_TRUE(inKOVAUIDocumentSelection::activeSelection()->selectPageItems(host::UIDList(document, {25}), 0));
    ASSERT_TRUE(suite()->canApplyinKOVATemplateAssetFrameData());
    EXPECT_EQ(selectedAttribute(), L"ref.mainImage");
    const auto frameAttribute = [&] {
        goxKOVAPageItemDataHolder holder;
        suite()->getinKOVAPageItemData(holder);
        return holder.attribID.getID();
    };

    ASSERT_TRUE(user->clickRow(tpids::kTree, rowOf(u"Gallery")));
    const std::wstring gallery = selectedAttribute();
    EXPECT_NE(gallery, L"ref.mainImage");
    EXPECT_EQ(frameAttribute(), gallery);

    user->setShift(true);
    ASSERT_TRUE(user->clickRow(tpids::kTree, rowOf(u"Data sheet")));
    user->setShift(false);
    EXPECT_EQ(frameAttribute(), gallery) << "two nodes give nothing";
    ASSERT_TRUE(user->clickExpander(tpids::kTree, rowOf(u"Object")));
    ASSERT_TRUE(user->clickRow(tpids::kTree, rowOf(u"Object name")));
    EXPECT_EQ(frameAttribute(), gallery) << "a node of no asset gives nothing";
}

namespace {

// A tag of the test's own written at the start of the name's story, the caret put inside it.
class TemplatePanelOwnTag : public TemplatePanel {
protected:
    void SetUp() override
    {
        TemplatePanel::SetUp();
        if (!HasFatalFailure())
            openProductTemplate();
    }
    void writeTag(const std::u16string& tag)
    {
        insertAtStart(U"attr.name", tag);
        caretInto(std::u32string(tag.begin(), tag.begin() + 12));
    }
    goxAttribID caretAttribute() const { return caretTag().getAttribID(); }
};

}  // namespace

// Typed transformations over the image's tag: one specific match is taken without a dialog and
// written into the tag; "*" offers every transformation in the select dialog, whose Cancel
// clears the row; one generic and one specific match open it too, and its choice lands in the
// tag; a text matching nothing clears the row.
TEST_F(TemplatePanelOwnTag, ATypedTransformationIsMatchedAndWrittenIntoTheTag)
{
    writeTag(u"<KOVAREF A=\"attr.image\"/>");
    ASSERT_EQ(selectedAttribute(), L"attr.image");
    ASSERT_TRUE(user->type(tpids::kTransformation, u"Webs"));
    EXPECT_EQ(user->text(tpids::kTransformation), u"Webshop");
    EXPECT_EQ(caretAttribute().getTransformationID().getID(), L"tr.webshop") << host::ui::utf8(host::toUTF16(text(story)));
    EXPECT_EQ(goxAttrTreeController::it().transformationID.getID(), L"tr.webshop");

    size_t offered = 0;
    UIDriver::current()
        .when(kinKOVATransformationSelectDialogRsrcID)
        .run([&](WidgetDriver&) {
            KOVACTemplate::TransformationRow* row = inKOVAUITransSelectDialogController::sTransformationRow;
            offered = row ? row->getGenericMatches().size() + row->getSpecificMatches().size() : 0;
        })
        .cancel();
    ASSERT_TRUE(user->type(tpids::kTransformation, u"*"));
    goxAttrTreeController& controller = goxAttrTreeController::it();
    EXPECT_EQ(offered, controller.getGenericTransformations().size() +
                           controller.getSpecificTransformations(goxAttrTreeModel::it().getNodeData(selectedPath()).attribID).size());
    EXPECT_GT(offered, 2u);
    EXPECT_EQ(user->text(tpids::kTransformation), u"");
    EXPECT_TRUE(caretAttribute().getTransformationID().getID().empty());

    // "Thumb": the generic Thumbnail and the image's own copy of it, one of each: the dialog,
    // answered with the specific entry.
    UIDriver::current()
        .when(kinKOVATransformationSelectDialogRsrcID)
        .run([](WidgetDriver& dialog) {
            dialog.clickExpander(kinKOVATransSelectTreeWidgetID, 0);
            dialog.clickRow(kinKOVATransSelectTreeWidgetID, 1);
        })
        .pressOK();
    ASSERT_TRUE(user->type(tpids::kTransformation, u"Thumb"));
    EXPECT_EQ(observer().transformationRow().getGenericMatches().size(), 1u);
    EXPECT_EQ(observer().transformationRow().getSpecificMatches().size(), 1u);
    EXPECT_EQ(user->text(tpids::kTransformation), u"Thumbnail");
    EXPECT_EQ(caretAttribute().getTransformationID().getID(), L"tr.thumb");

    ASSERT_TRUE(user->type(tpids::kTransformation, u"Sepia"));
    EXPECT_EQ(user->text(tpids::kTransformation), u"");
    EXPECT_TRUE(caretAttribute().getTransformationID().getID().empty());
}

// A source the server lists under neither reference kind is logged once per refresh and leaves
// the kind as it was; in a publication template the row is shown disabled with no source.
TEST_F(TemplatePanelOwnTag, AnUnknownSourceIsLoggedAndAPublicationTemplateAllowsNone)
{
    const auto logged = [&] {
        const std::string text = logText();
        size_t n = 0;
        for (size_t at = text.find("Source ref not matched ref.nowhere"); at != std::string::npos;
             at = text.find("Source ref not matched ref.nowhere", at + 1))
            ++n;
        return n;
    };
    writeTag(u"<KOVAREF A=\"attr.name\" SR=\"ref.nowhere\"/>");
    EXPECT_EQ(logged(), 1u) << describe(caretTag());
    EXPECT_EQ(user->selection(tpids::kSourceKind), 0);
    EXPECT_TRUE(user->enabled(tpids::kReferenceType));
    panel->query<host::ui::Observer>()->Update(0, nullptr, 0, nullptr);
    EXPECT_EQ(logged(), 2u);

    host::Session::current().queueAnswer(1);
    ASSERT_TRUE(choose(u"Publication template"));
    EXPECT_TRUE(user->visible(tpids::kSourceKind));
    EXPECT_FALSE(user->enabled(tpids::kSourceKind));
    EXPECT_FALSE(user->enabled(tpids::kReferenceType));
    EXPECT_EQ(user->selection(tpids::kSourceKind), 0);
    EXPECT_LT(user->selection(tpids::kReferenceType), 0);
}

// The search button opens the search over the attributes; the match chosen there is selected in the
// tree as the user's own choice (outside a tag it becomes the tree's item). No match: nothing.
TEST_F(TemplatePanel, TheSearchShowsTheChosenAttributeInTheTree)
{
    openProductTemplate();
    goxSearchResultModel* model = goxSearchResultModel::it();
    model->templateSearch = false;
    const auto search = [&](const std::wstring& found) {
        UIDriver::current()
            .when(kinKOVASearchDialogRsrcID)
            .run([&](WidgetDriver& dialog) {
                EXPECT_EQ(dialog.dialog()->GetWindow()->GetTitle(), u"Search");
                goxTypeAheadSearchResult result;
                if (!found.empty())
                    result.path.push_back(goxKOVAObjectRef(found, L"Attribute"));
                result.userType = L"varlo.normalattribute";
                model->selectedTypeAheadResult = result;
            })
            .cancel();
        ASSERT_TRUE(user->click(tpids::kSearch));
        EXPECT_TRUE(model->templateSearch);
    };
    search(L"attr.weight");
    EXPECT_EQ(selectedAttribute(), L"attr.weight");
    goxPlaceData& held = observer().treeRow().getPlaceData();
    ASSERT_EQ(held.items.size(), 1u) << describe(held);
    EXPECT_EQ(held.items[0].attribID.getID(), L"attr.weight");

    search(L"");
    EXPECT_EQ(selectedAttribute(), L"attr.weight");
    model->selectedTypeAheadResult = goxTypeAheadSearchResult();
}
