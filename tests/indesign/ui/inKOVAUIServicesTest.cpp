// The UI's services to the logic plug-in: alerts in dialog 2350 answered by the button pressed or
// the preset, the page item an alert is about selected with the tool that suits it, nested alerts
// that leave the outer one's texts and answer alone (the diagnostic waits: the diagnostic panel's
// tests).
#include <gtest/gtest.h>

#include "IinKOVAUIServices.h"
#include "UIDocumentFixture.h"
#include "host/Interactive.h"
#include "host/TableLayout.h"
#include "host/ui/Dialog.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIID.h"

namespace inKOVAUIServicesTest {

using host::ui::SelectionKind;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

class UIServicesTest : public kovatest::UIDocumentFixture {
protected:
    void SetUp() override
    {
        UIDocumentFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        // The services are offered while the UI plug-in runs.
        EXPECT_EQ(IinKOVAUIServices::query(), nullptr);
        plugIns().startup();
        services = IinKOVAUIServices::query();
        ASSERT_NE(services, nullptr);
    }
    void TearDown() override
    {
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIDocumentFixture::TearDown();
    }
    // The four texts as the alert dialog reads them while it is open.
    std::vector<std::string> settings() const
    {
        return {services->getSetting(IinKOVAUIServices::kAlertMessage),
                services->getSetting(IinKOVAUIServices::kAlertButton1),
                services->getSetting(IinKOVAUIServices::kAlertButton2),
                services->getSetting(IinKOVAUIServices::kAlertButton3)};
    }
    host::UIDList layoutSelection()
    {
        if (!selection().isActive(SelectionKind::Layout))
            return host::UIDList();
        return selection().concreteSelection(SelectionKind::Layout).query<host::ui::LayoutTarget>()->GetUIDList();
    }
    const host::ui::TextTarget* textSelection()
    {
        if (!selection().isActive(SelectionKind::Text))
            return nullptr;
        return selection().concreteSelection(SelectionKind::Text).query<host::ui::TextTarget>();
    }

    IinKOVAUIServices* services = nullptr;
};

TEST_F(UIServicesTest, AnAlertAboutAFrameSelectsItAndAnswersThePressedButtonOrThePreset)
{
    const host::UID frameA = frame({10, 10, 110, 110});
    const host::UID frameB = frame({200, 10, 300, 110});
    selection().selectPageItems(list({frameB}), 0);
    host::ui::ToolBox::current().setActive(host::ui::ToolBox::current().tool(host::ui::kTextToolBoss),
                                           host::ui::kLayoutToolType);

    // The dialog sees the texts while it is open and the frame selected; its second button answers 2.
    std::vector<std::string> seen;
    host::UIDList selectedMeanwhile;
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).run([&](WidgetDriver& dialog) {
        seen = settings();
        selectedMeanwhile = layoutSelection();
        services->setAlertResult(2);
        dialog.cancel();
    });
    services->setAlertResult(7);
    EXPECT_EQ(services->showAlert("0xa7a00kMsgKey", "0xa7a00kYesKey", "0xa7a00kNoKey", "", ref(frameA)), 2);
    EXPECT_EQ(seen, std::vector<std::string>({"0xa7a00kMsgKey", "0xa7a00kYesKey", "0xa7a00kNoKey", ""}));
    EXPECT_EQ(selectedMeanwhile.uids(), std::vector<host::UID>({frameA}));
    EXPECT_EQ(activeTool(), host::ui::kPointerToolBoss);
    // Outside an alert, and for a type outside 0 to 3, nothing is there to read.
    EXPECT_EQ(settings(), std::vector<std::string>(4));
    EXPECT_EQ(services->getSetting(static_cast<IinKOVAUIServices::SettingType>(4)), "");

    // Closed without one of the three buttons: the preset; three empty buttons change nothing.
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).cancel();
    services->setAlertResult(7);
    EXPECT_EQ(services->showAlert("0xa7a00kMsgKey", "", "", "", ref(frameB)), 7);
    EXPECT_EQ(layoutSelection().uids(), std::vector<host::UID>({frameB}));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

TEST_F(UIServicesTest, TablesAreSelectedAsTextWithTheTypeTool)
{
    const host::UID spline = textFrame({10, 10, 300, 300}, u"Before\rAfter");
    const host::UID story = storyOf(spline);
    const host::UIDRef model = table(story, 7, 2, 2);
    ASSERT_NE(model.GetUID(), host::kInvalidUID);
    const auto* container = db->query<host::TableTextContainer>(model.GetUID());
    ASSERT_NE(container, nullptr);
    selection().selectPageItems(list({spline}), 0);

    // The table model: its characters in the story.
    services->selectPageItem(model);
    EXPECT_EQ(activeTool(), host::ui::kTextToolBoss);
    EXPECT_TRUE(layoutSelection().empty());
    const host::ui::TextTarget* text = textSelection();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetTextModel(), ref(story));
    EXPECT_EQ(text->GetRangeStart(), container->GetAnchorTextIndex());
    EXPECT_EQ(text->GetRangeEnd(), container->GetAnchorTextIndex() + container->GetSpan());

    // A frame of the table: its anchor.
    host::TextFrames::compose(*db, story);
    const host::UID tableFrame = db->query<host::TableLayout>(model.GetUID())->GetFirstFrame().GetUID();
    ASSERT_NE(tableFrame, host::kInvalidUID);
    services->selectPageItem(ref(tableFrame));
    text = textSelection();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetRangeStart(), container->GetAnchorTextIndex());
    EXPECT_EQ(text->GetRangeEnd(), container->GetAnchorTextIndex() + 1);

    // Back to a frame: the selection tool again, the text selection gone.
    services->selectPageItem(ref(spline));
    EXPECT_EQ(activeTool(), host::ui::kPointerToolBoss);
    EXPECT_EQ(textSelection(), nullptr);
    EXPECT_EQ(layoutSelection().uids(), std::vector<host::UID>({spline}));
}

TEST_F(UIServicesTest, ANestedAlertLeavesTheOuterAlertsTextsAndAnswer)
{
    const host::UID frameA = frame({10, 10, 110, 110});
    int inner = 0;
    std::vector<std::string> outerAfterInner;
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).run([&](WidgetDriver& dialog) {
        // Another alert comes up while the outer one is on screen; its third button is pressed.
        UIDriver::current().when(kinKOVAAlertDialogRsrcID).run([&](WidgetDriver& innerDialog) {
            services->setAlertResult(3);
            innerDialog.cancel();
        });
        services->setAlertResult(5);
        inner = services->showAlert("0xa7a00kInnerKey", "0xa7a00kOKKey", "", "0xa7a00kSkipKey", ref(frameA));
        outerAfterInner = settings();
        dialog.cancel();
    });
    services->setAlertResult(1);
    EXPECT_EQ(services->showAlert("0xa7a00kOuterKey", "0xa7a00kOKKey", "0xa7a00kCancelKey", "", ref(frameA)), 1);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(outerAfterInner, std::vector<std::string>({"0xa7a00kOuterKey", "0xa7a00kOKKey", "0xa7a00kCancelKey", ""}));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

}  // namespace inKOVAUIServicesTest
