// The main menu's document and selection flows over the sample server: saving to the server with
// unmounted variants, unplacing with the structure view hidden for the duration, the status
// toggle, the selection's update, write-back and reveal, converting to links end to end through
// the script engine and the logic plug-in (the request reaching it unchanged), the convert
// result's alert, scripts without a value and failing ones, and the editor a URL refers to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "IinKOVAUISuite.h"
#include "MainMenuFixture.h"
#include "PlacedProduct.h"
#include "PlanDocument.h"
#include "goxAttrTreeController.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAURL.h"
#include "goxTextRef.h"
#include "host/DocumentCommands.h"
#include "host/HostIDs.h"
#include "host/ScriptRunner.h"
#include "host/ui/WidgetUtils.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIConvertToKOVALinksDialog.h"
#include "inKOVAUIDocumentSelection.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeID.h"

namespace inKOVAUIActionComponentFlowsTest {

namespace {

using host::UID;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Dialog = inKOVAUIConvertToKOVALinksDialogController;

class MainMenuFlows : public kovatest::MainMenuFixture {
protected:
    void TearDown() override
    {
        Dialog::sUISuite = nullptr;
        Dialog::sBGColour.clear();
        goxAttrTreeController::it().transformationID = goxTransformation::ID();
        host::ScriptHost::current().setRunnerAvailable(true);
        session.resetFaults();
        MainMenuFixture::TearDown();
    }
    // P100 placed into a copy of the modular catalogue, in a layout window in front.
    void placeInFront()
    {
        ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"X100 Camera", placed));
        session.openLayoutWindow(placed.db);
        session.clearAlerts();
    }
    // The name's text selected in the front window.
    void selectName(int32_t from = 0, int32_t length = 11)
    {
        inKOVAUIDocumentSelection::activateTypeTool();
        host::ui::SelectionManager* front = inKOVAUIDocumentSelection::activeSelection();
        ASSERT_NE(front, nullptr);
        ASSERT_TRUE(front->selectText(host::UIDRef(placed.db, placed.story), placed.at + from, placed.at + from + length));
    }
    // The story's text; empty once the story is gone.
    std::u32string storyText(host::Database* in, UID story) const
    {
        const auto* model = in->query<host::TextModel>(story);
        return model ? model->text.str() : std::u32string();
    }
    int32_t dataLevel(host::Database* in) const
    {
        return IinKOVALogicDocCmd::query(in->GetRootRef())->getDocData().dataLevel;
    }
    void setDataLevel(host::Database* in, goxKOVADocDataHolder::DataChoice level)
    {
        IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(in->GetRootRef());
        goxKOVADocDataHolder data = cmd->getDocData();
        data.dataLevel = level;
        cmd->setDocData(data, false);
    }
    static uint64_t scriptRuns() { return host::ScriptHost::current().runCount(); }

    kovatest::PlacedName placed;
};

}  // namespace

// Saving with unmounted variants asks first: Cancel stops before the save dialog opens, OK goes on
// to it. A document with changes not saved to disk is refused before anything is asked.
TEST_F(MainMenuFlows, SaveToServerAsksAboutUnmountedVariantsFirst)
{
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(db->GetRootRef());
    const goxObjectDetail markets = kovatest::plannedPage(L"PP30");
    ASSERT_TRUE(markets.pagePlan.useMarkets);
    std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
    ASSERT_TRUE(cmd->mountPlanVariants(markets, {markets.pagePlan.variants[0]}));
    ASSERT_FALSE(cmd->allVariantsMounted());
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*db, fHome.processFolder() + "markets.indd", error)) << error;
    session.clearAlerts();

    UIDriver::current().answerAlert(2);
    run(kinKOVAUISaveToServerActionID);
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(session.alerts()[0].text, translated("0xa7b00kinKOVAUIUnmountedVariantsKey"));
    EXPECT_EQ(session.alerts()[0].buttons, (std::vector<std::u16string>{u"OK", u"Cancel"}));
    EXPECT_EQ(session.alerts()[0].kind, host::AlertKind::Warning);
    EXPECT_FALSE(opened(kinKOVASaveDocToDBDialogRsrcID));

    UIDriver::current().answerAlert(1);
    UIDriver::current().when(kinKOVASaveDocToDBDialogRsrcID).cancel();
    run(kinKOVAUISaveToServerActionID);
    EXPECT_TRUE(opened(kinKOVASaveDocToDBDialogRsrcID));

    // Changed since it was saved to disk: told to save it first, nothing asked.
    textFrame({20, 20, 120, 60}, u"changed");
    session.clearAlerts();
    UIDriver::current().reset();
    run(kinKOVAUISaveToServerActionID);
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(session.alerts()[0].text, translated("0xa7b00kinKOVAUISave2DiskB4DBkey"));
    EXPECT_FALSE(opened(kinKOVASaveDocToDBDialogRsrcID));
}

// Unplacing (or changing) the placed item of the tree's selection hides the host's structure view
// for the duration and shows it again; while it is hidden it stays hidden.
TEST_F(MainMenuFlows, UnplacingHidesTheStructureViewOnlyWhileShown)
{
    ASSERT_NO_FATAL_FAILURE(placeInFront());
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026", u"Cameras"}));
    selectRows({u"X100 Camera"});
    host::ui::StructureViews& views = host::ui::StructureViews::current();
    views.toggle(placed.db);
    ASSERT_TRUE(views.isShown(placed.db));
    const int32_t toggles = views.toggleCount(placed.db);
    IinKOVALogicDocCmd* cmd = IinKOVALogicDocCmd::query(placed.db->GetRootRef());
    ASSERT_FALSE(cmd->getPlacedObjects().empty());

    run(kinKOVAUIUnplaceItemActionID);
    EXPECT_EQ(views.toggleCount(placed.db), toggles + 2);
    EXPECT_TRUE(views.isShown(placed.db));
    EXPECT_EQ(storyText(placed.db, placed.story).find(U"X100 Camera"), std::u32string::npos) << "P100 unplaced";

    views.toggle(placed.db);
    const int32_t hidden = views.toggleCount(placed.db);
    run(kinKOVAUIChangePlacedItemActionID);
    EXPECT_EQ(views.toggleCount(placed.db), hidden);
    EXPECT_FALSE(views.isShown(placed.db));
}

// The status toggle swaps 1 and 4, 2 and 3; any other status record is written back unchanged.
TEST_F(MainMenuFlows, TheStatusToggleSwapsOneAndFourTwoAndThree)
{
    const UID image = graphic(120);
    select({image});
    const std::pair<int32_t, int32_t> cases[] = {{1, 4}, {4, 1}, {2, 3}, {3, 2}, {0, 0}, {5, 5}};
    for (const auto& [status, toggled] : cases) {
        Holder holder;
        holder.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        holder.statusRecord = status;
        storeData(image, holder);
        run(kinKOVAUISetStatusActionID);
        EXPECT_EQ(dataOf(image).statusRecord, toggled) << "status " << status;
        EXPECT_EQ(dataOf(image).objectRef, holder.objectRef);
    }
    // Without a layout selection nothing is written.
    select({});
    const size_t commands = session.commands().processedLog().size();
    run(kinKOVAUISetStatusActionID);
    EXPECT_EQ(session.commands().processedLog().size(), commands);
}

// The selected name: edited and brought back from the server by a forced update of the selection
// (a plain one keeps local edits); an unedited selection has nothing to
// write back (no dialog); edited, it is written back and the write results dialog shows.
TEST_F(MainMenuFlows, TheSelectionIsRevealedUpdatedAndWrittenBack)
{
    ASSERT_NO_FATAL_FAILURE(placeInFront());
    ASSERT_NO_FATAL_FAILURE(showPanel());
    ASSERT_NO_FATAL_FAILURE(selectName());
    // The selection maps to P100, which the entries to reveal it and to write it back act on.
    EXPECT_EQ(states({kinKOVAUIShowSelectionInTreeActionID, kinKOVAUIWritebackSelectionActionID,
                      kinKOVAUIUpdateSelectionActionID}),
              std::vector<int16_t>(3, host::ui::kEnabledAction));
    run(kinKOVAUIShowSelectionInTreeActionID);
    const std::vector<goxNodeValue> revealed = goxKOVATreeViewUtils::getSelected();
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed.front().objectRef, goxKOVAObjectRef(L"P100", L"Product")) << "revealed in the structure";

    run(kinKOVAUIWritebackSelectionActionID);
    EXPECT_FALSE(opened(kinKOVAWriteResultsDialogRsrcID)) << "nothing changed, nothing to write";

    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 5, 6, u"Kamera"));
    ASSERT_NO_FATAL_FAILURE(selectName());
    run(kinKOVAUIForceUpdateSelectionActionID);
    EXPECT_NE(storyText(placed.db, placed.story).find(U"X100 Camera"), std::u32string::npos) << "the server's name back";
    // The whole frame selected: its whole text is updated (a frame has no range of its own).
    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 5, 6, u"Kamera"));
    inKOVAUIDocumentSelection::activeSelection()->selectPageItems(host::UIDList(placed.frame),
                                                                   host::ui::LayoutSelectionSuite::kReplace);
    run(kinKOVAUIForceUpdateSelectionActionID);
    EXPECT_NE(storyText(placed.db, placed.story).find(U"X100 Camera"), std::u32string::npos) << "the frame updated";

    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 5, 6, u"Kamera"));
    ASSERT_NO_FATAL_FAILURE(selectName());
    UIDriver::current().when(kinKOVAWriteResultsDialogRsrcID).pressOK();
    run(kinKOVAUIWritebackSelectionActionID);
    EXPECT_TRUE(opened(kinKOVAWriteResultsDialogRsrcID));
    bool written = false;
    for (const std::string& request : server->requests())
        written = written || request.find("X100 Kamera") != std::string::npos;
    EXPECT_TRUE(written) << "the edited name reached the server";
}

// Converting with no node or several nodes selected sends the bare element (no dialog) and still
// raises the document's data level; cancelling the dialog puts another level back and runs no
// script.
TEST_F(MainMenuFlows, TheBareConversionRaisesTheLevelAndCancelRestoresIt)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026", u"Cameras", u"X100 Camera"}));
    setDataLevel(db, goxKOVADocDataHolder::PAGE_DATA);
    selectRows({});
    uint64_t runs = scriptRuns();
    run(kinKOVAUIConvertToKOVALinksActionID);
    EXPECT_FALSE(opened(kinKOVAConvertToLinksDialogRsrcID));
    EXPECT_EQ(scriptRuns(), runs + 1);
    EXPECT_EQ(dataLevel(db), goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    // The handler refuses an element without data: its error alert, no count alert.
    ASSERT_FALSE(session.alerts().empty());
    EXPECT_EQ(session.alerts().back().kind, host::AlertKind::Error);

    const UID spline = textFrame({20, 20, 320, 120}, u"X100 Camera");
    select({spline});
    selectRows({u"Product name"});
    setDataLevel(db, goxKOVADocDataHolder::PAGE_DATA);
    EXPECT_EQ(state(kinKOVAUIConvertToKOVALinksActionID), host::ui::kEnabledAction);
    runs = scriptRuns();
    UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).cancel();
    run(kinKOVAUIConvertToKOVALinksActionID);
    EXPECT_TRUE(opened(kinKOVAConvertToLinksDialogRsrcID));
    EXPECT_EQ(scriptRuns(), runs);
    EXPECT_EQ(dataLevel(db), goxKOVADocDataHolder::PAGE_DATA);
}

// A text range becomes a tag through the dialog, the menu and the script engine: the default text
// typed with a quote, a backslash, CR, LF and U+2028 reaches the logic plug-in's handler unchanged
// (the request is the script's argument, the script text fixed); the result alert counts one link.
// A whole frame and an image frame convert as well; an object conversion makes the document a
// product template of the object.
TEST_F(MainMenuFlows, ConvertingThroughTheMenuEndToEnd)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026", u"Cameras", u"X100 Camera"}));
    const UID spline = textFrame({20, 20, 320, 120}, u"X100 Camera");
    db->query<host::FrameListComposer>(storyOf(spline))->RecomposeThruLastFrame();
    inKOVAUIDocumentSelection::activateTypeTool();
    inKOVAUIDocumentSelection::selectTextRange(selection(), host::UIDRef(db, storyOf(spline)), 0, 4);
    selectRows({u"Product name"});
    ASSERT_EQ(nameKey(kinKOVAUIConvertToKOVALinksActionID), u"0xa7b00kinKOVAUIConvertToKOVATagsKey");

    const std::u16string typed = u"say \"hi\" back\\slash\rCR\nLF\u2028LS";
    std::u16string title;
    UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).run([&](WidgetDriver& user) {
        title = user.dialog()->GetWindow()->GetTitle();
        user.type(Dialog::kDefaultText, typed);
        user.pressOK();
    });
    const uint64_t runs = scriptRuns();
    run(kinKOVAUIConvertToKOVALinksActionID);
    EXPECT_EQ(title, u"Convert to KOVA tags");
    ASSERT_EQ(scriptRuns(), runs + 1);
    const host::ScriptRunRecord* record = host::ScriptHost::current().run(runs);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->error.empty()) << host::ui::utf8(record->error);

    // The tag at the start of the story carries the default text exactly as typed.
    std::u32string text = storyText(db, storyOf(spline));
    const std::u32string::size_type close = text.find(U"/>");
    ASSERT_NE(close, std::u32string::npos) << "no tag";
    goxXMLElement tag;
    tag.setString(std::wstring(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(close) + 2));
    const goxPlaceData data = goxTextRef(tag, nullptr).getAsGoxPlaceData();
    EXPECT_EQ(data.getAttribID().getID(), L"attr.name");
    EXPECT_EQ(data.getAttrDefaultText(), goxKOVAStringUtils::fromUTF16(typed));
    ASSERT_FALSE(session.alerts().empty());
    EXPECT_EQ(session.alerts().back().kind, host::AlertKind::Information);
    EXPECT_NE(session.alerts().back().text.find(u"Links created: 1"), std::u16string::npos)
        << host::ui::utf8(session.alerts().back().text);

    // A whole frame with its frame data, and an image frame.
    const UID frame = textFrame({20, 140, 320, 240}, u"Nothing of it");
    select({frame});
    UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).pressOK();
    run(kinKOVAUIConvertToKOVALinksActionID);
    EXPECT_EQ(storyText(db, storyOf(frame)).find(U"Nothing"), std::u32string::npos) << "the frame's text became the tag";
    const UID image = graphic(300);
    select({image});
    selectRows({u"Main image - X100 front view"});
    const std::vector<goxNodeValue> asset = goxKOVATreeViewUtils::getSelected();
    ASSERT_EQ(asset.size(), 1u);
    ASSERT_EQ(asset.front().type, goxNodeValue::assetNode);
    UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).pressOK();
    run(kinKOVAUIConvertToKOVALinksActionID);
    EXPECT_EQ(dataOf(image).attribID.getID(), asset.front().attribID.getID());

    // The object: a product template of P100 in the current version.
    selectRows({u"X100 Camera"});
    ASSERT_EQ(nameKey(kinKOVAUIConvertToKOVALinksActionID), u"0xa7b00kinKOVAUIConvertToKOVAProductTemplateKey");
    UIDriver::current().when(kinKOVAConvertToLinksDialogRsrcID).run([&](WidgetDriver& user) {
        title = user.dialog()->GetWindow()->GetTitle();
        user.pressOK();
    });
    session.clearAlerts();
    run(kinKOVAUIConvertToKOVALinksActionID);
    EXPECT_EQ(title, u"Convert to KOVA product template");
    const goxKOVADocDataHolder document = IinKOVALogicDocCmd::query(db->GetRootRef())->getDocData();
    EXPECT_EQ(document.dataLevel, goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    ASSERT_FALSE(session.alerts().empty());
    EXPECT_EQ(session.alerts().back().text.substr(0, 32), u"Convert to KOVA product template");
}

// The result alert: a line for each count of 0 or more, in order, under the mode's title; one
// count of 0 alone still alerts; a reply of another element or without counts shows nothing.
TEST_F(MainMenuFlows, TheConvertResultAlertsForCountsOfZeroOrMore)
{
    struct Case {
        const wchar_t* reply;
        bool mode;
        const char16_t* text;  // null: no alert
    };
    const Case cases[] = {
        {L"<convertToKOVALinks numCreatedLinks=\"0\"/>", true, u"Convert to KOVA tags\nLinks created: 0\n"},
        {L"<convertToKOVALinks numCreatedLinks=\"2\" numFramesNoContent=\"1\" numUnreferencedChars=\"7\"/>", false,
         u"Convert to KOVA product template\nLinks created: 2\nFrames without content: 1\nCharacters not linked: 7\n"},
        {L"<convertToKOVALinks numUnreferencedChars=\"3\" numCreatedLinks=\"-1\"/>", true,
         u"Convert to KOVA tags\nCharacters not linked: 3\n"},
        {L"<convertToKOVALinks/>", true, nullptr},
        {L"<relinkAssets numCreatedLinks=\"1\"/>", true, nullptr},
        {L"OK", true, nullptr},
        {L"handleScript failed to run script \"x\"", true, nullptr},
    };
    for (const Case& c : cases) {
        session.clearAlerts();
        EXPECT_EQ(inKOVAUIActionComponent::showConvertResult(c.reply, c.mode), c.text != nullptr)
            << goxKOVAStringUtils::toUTF8(c.reply);
        if (!c.text) {
            EXPECT_TRUE(session.alerts().empty());
            continue;
        }
        ASSERT_EQ(session.alerts().size(), 1u);
        EXPECT_EQ(session.alerts()[0].kind, host::AlertKind::Information);
        EXPECT_EQ(session.alerts()[0].text, c.text);
    }
}

// Scripts: the first result as text, "OK" without one, and the failure texts exactly.
TEST_F(MainMenuFlows, HandleScriptAnswersTheResultOKOrItsFailureText)
{
    EXPECT_EQ(handleScript(L"'a' + 'b'"), L"ab");
    EXPECT_EQ(handleScript(L"var nothing = 1;"), L"OK");
    const std::wstring text = L"q\"\\\r\n\u2028";
    EXPECT_EQ(handleScript(L"request", {{"request", text}}), text) << "an argument arrives as it was given";
    EXPECT_EQ(handleScript(L"this is no script"), L"handleScript failed to run script \"this is no script\"");
    host::ScriptHost::current().setRunnerAvailable(false);
    EXPECT_EQ(handleScript(L"1"), L"Failed to get IScriptRunner interface");
    host::ScriptHost::current().setRunnerAvailable(true);
    session.setUtilityAvailable(host::IID_ISCRIPTUTILS, false);
    EXPECT_EQ(handleScript(L"1"), L"Failed to get IScriptManager interface");
    session.resetFaults();
    // The relink entry runs its fixed script and drops the answer.
    const uint64_t runs = scriptRuns();
    run(kinKOVAUIRelinkAssetsActionID);
    EXPECT_EQ(scriptRuns(), runs + 1);
}

// The editor a URL refers to: the publication view for a widget in its panel, the structure view
// for any other widget, for none, and without the widget utilities.
TEST_F(MainMenuFlows, TheEditorIsThePublicationViewOnlyFromItsPanel)
{
    ASSERT_NO_FATAL_FAILURE(showPanel({u"Catalogue 2026"}));
    ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAPublicationViewPanelWidgetID));
    host::ui::Widget* publication = host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAPublicationViewPanelWidgetID);
    host::ui::Widget* publicationTree = publication->findWidget(kinKOVAPublicationTreeWidgetID);
    ASSERT_NE(publicationTree, nullptr);
    EXPECT_EQ(getEditor(publicationTree), goxKOVAURL::PUBLICATION_EDITOR);
    EXPECT_EQ(getEditor(publication), goxKOVAURL::PUBLICATION_EDITOR);
    EXPECT_EQ(getEditor(rowWidget(u"Cameras")), goxKOVAURL::STRUCTURE_EDITOR);
    EXPECT_EQ(getEditor(nullptr), goxKOVAURL::STRUCTURE_EDITOR);
    session.setUtilityAvailable(host::ui::IID_IWIDGETUTILS, false);
    EXPECT_EQ(getEditor(publicationTree), goxKOVAURL::STRUCTURE_EDITOR);
    session.resetFaults();
    host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVAPublicationViewPanelWidgetID);
}

}  // namespace inKOVAUIActionComponentFlowsTest
