// The alert dialog as the logic plug-in's alerts reach the user: the message translated, up to
// three buttons (a missing or empty text hides its button), the pressed button's number as the
// answer, and the caller's preset (0 when none) when it is closed any other way. The URL dialog:
// the process-wide link edited as text, or left alone by Cancel.
#include <gtest/gtest.h>

#include "IinKOVAUIServices.h"
#include "UIDocumentFixture.h"
#include "goxKOVAURL.h"
#include "goxPageItemIDData.h"
#include "goxReportError.h"
#include "host/ui/Dialog.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAUIAlertDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIAlertDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

class AlertDialog : public kovatest::UIDocumentFixture {
protected:
    void SetUp() override
    {
        UIDocumentFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        plugIns().startup();
        services = IinKOVAUIServices::query();
        ASSERT_NE(services, nullptr);
        item = frame({10, 10, 110, 110});
    }
    void TearDown() override
    {
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIDocumentFixture::TearDown();
    }
    // The logic plug-in's question about the frame, with the preset it gives.
    int ask(const std::string& b1, const std::string& b2, const std::string& b3, int preset)
    {
        return goxShowAlert::method(GOX_SITE, "0xa7a00kKOVALayerIsLocked", b1, b2, b3,
                                    goxPageItemIDData(ref(item)), preset, false);
    }

    IinKOVAUIServices* services = nullptr;
    host::UID item = host::kInvalidUID;
};

TEST_F(AlertDialog, AQuestionIsAnsweredByEachOfItsThreeButtons)
{
    struct Case {
        host::ui::WidgetID button;
        int answer;
        int dialogEnd;  // 1 OK, 3 closed by the dialog's own observer
    };
    for (const Case& c : {Case{host::ui::kOKButtonWidgetID, 1, 1}, Case{kinKOVAAlertSecondButtonWidgetID, 2, 3},
                          Case{kinKOVAAlertThirdButtonWidgetID, 3, 3}}) {
        SCOPED_TRACE(c.answer);
        std::vector<std::u16string> shown;
        host::ui::Dialog* seen = nullptr;
        UIDriver::current().when(kinKOVAAlertDialogRsrcID).run([&](WidgetDriver& dialog) {
            seen = dialog.dialog();
            for (host::ui::WidgetID id : {kinKOVAAlertMessageWidgetID, host::ui::kOKButtonWidgetID,
                                          kinKOVAAlertSecondButtonWidgetID, kinKOVAAlertThirdButtonWidgetID})
                shown.push_back(dialog.visible(id) ? dialog.text(id) : u"(hidden)");
            EXPECT_TRUE(dialog.click(c.button));
        });
        EXPECT_EQ(ask("Replace", "Keep", "Skip", 7), c.answer);
        EXPECT_EQ(shown, std::vector<std::u16string>({u"Some frames lie on layers whose versions may not be updated.",
                                                      u"Replace", u"Keep", u"Skip"}));
        ASSERT_NE(seen, nullptr);
        EXPECT_EQ(seen->result(), c.dialogEnd);
    }
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Buttons without a text are hidden; closed without a button the alert answers its caller's
// preset, and without one 0 — never the answer of an alert before it.
TEST_F(AlertDialog, MissingButtonsAreHiddenAndClosingOtherwiseAnswersThePreset)
{
    std::vector<bool> visible;
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).run([&](WidgetDriver& dialog) {
        for (host::ui::WidgetID id : {host::ui::kOKButtonWidgetID, kinKOVAAlertSecondButtonWidgetID, kinKOVAAlertThirdButtonWidgetID})
            visible.push_back(dialog.visible(id));
        EXPECT_TRUE(dialog.click(host::ui::kOKButtonWidgetID));
    });
    EXPECT_EQ(ask("OK", "", "", 0), 1);
    EXPECT_EQ(visible, std::vector<bool>({true, false, false}));

    // Opening writes no result: cancelled, the alert answers the preset.
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).click(kinKOVAAlertSecondButtonWidgetID);
    EXPECT_EQ(ask("Yes", "No", "", 1), 2);
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).cancel();
    services->setAlertResult(7);
    EXPECT_EQ(services->showAlert("0xa7a00kKOVALayerIsLocked", "Yes", "No", "", ref(item)), 7);
    // No preset: 0, not the 2 pressed two alerts ago.
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).click(kinKOVAAlertSecondButtonWidgetID);
    EXPECT_EQ(services->showAlert("0xa7a00kKOVALayerIsLocked", "Yes", "No", "", ref(item)), 2);
    UIDriver::current().when(kinKOVAAlertDialogRsrcID).cancel();
    EXPECT_EQ(services->showAlert("0xa7a00kKOVALayerIsLocked", "Yes", "No", "", ref(item)), 0);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

TEST_F(AlertDialog, TheURLIsEditedAsTextOrLeftAloneByCancel)
{
    const std::wstring link = L"kova://product?context=1&id=P100&version=V-100";
    goxKOVAURL::uiURL() = goxKOVAURL(link);
    std::u16string shown;
    UIDriver::current().when(kinKOVAURLDialogRsrcID).run([&](WidgetDriver& dialog) {
        shown = dialog.text(kinKOVAURLTextWidgetID);
        dialog.type(kinKOVAURLTextWidgetID, u"kova://product?context=2&id=P101");
        dialog.cancel();
    });
    inKOVAUIUtils::showDialog(kinKOVAURLDialogRsrcID, true);
    EXPECT_EQ(shown, u"kova://product?context=1&id=P100&version=V-100");
    EXPECT_EQ(goxKOVAURL::uiURL().toString(), link);

    UIDriver::current().when(kinKOVAURLDialogRsrcID).type(kinKOVAURLTextWidgetID, u"kova://product?context=2&id=P101").pressOK();
    inKOVAUIUtils::showDialog(kinKOVAURLDialogRsrcID, true);
    EXPECT_EQ(goxKOVAURL::uiURL().getType(), L"product");
    EXPECT_EQ(goxKOVAURL::uiURL().getValue(L"id"), L"P101");
    EXPECT_EQ(goxKOVAURL::uiURL().getVersionID(), L"");
    EXPECT_EQ(goxKOVAURL::uiURL().toString(), L"kova://product?context=2&id=P101");
    goxKOVAURL::uiURL() = goxKOVAURL();
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

}  // namespace inKOVAUIAlertDialogTest
