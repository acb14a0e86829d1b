// The version mapping dialog over the sample server's versions: a row per source version with the
// targets' names, OK kept back with an alert until the mapping is complete, OK applying and Cancel
// not, and two targets of one name ("Catalogue draft", V-300 and V-310) told apart by the entry
// chosen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxVersionMappingModel.h"
#include "host/Session.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIID.h"
#include "inKOVAUIUtils.h"
#include "inKOVAUIVersionMappingDialog.h"

namespace inKOVAUIVersionMappingDialogTest {

namespace {

using Model = goxVersionMappingModel;
using host::ui::UIDriver;
using host::ui::WidgetDriver;

class VersionMappingDialog : public kovatest::UIServerFixture {
protected:
    // Each row repeats the same widget IDs, so a row's name and target list are looked up within
    // that row's own widget.
    static WidgetDriver row(const WidgetDriver& user, int32_t index)
    {
        return WidgetDriver(user.widget(kinKOVAVMTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowAt(index), "row");
    }
    // OK pressed: whether the dialog closed, and the alerts it gave.
    static bool pressOK(WidgetDriver& user, int& alerts)
    {
        // Alerts are cleared before the press, so the count belongs to this press alone. A refused
        // OK leaves the dialog open, which lets a step correct the mapping and press again.
        host::Session& session = host::Session::current();
        session.clearAlerts();
        user.pressOK();
        alerts = static_cast<int>(session.alerts().size());
        // Only the last alert's text is compared; the number goes back to the caller, who decides
        // how many are right.
        if (alerts) {
            EXPECT_EQ(session.alerts().back().text, session.translate(u"0xa7b00kinKOVAUIVersionMappingErrorKey"));
        }
        session.clearAlerts();
        return !user.dialog()->IsOpen();
    }
    static void open(host::ui::Step step)
    {
        // The step has to be waiting before showDialog is called, because it is the step that
        // closes the dialog.
        UIDriver::current().when(kinKOVAPagePickupDialogRsrcID).run(std::move(step));
        inKOVAUIUtils::showDialog(kinKOVAPagePickupDialogRsrcID, true);
        EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAPagePickupDialogRsrcID));
    }
};

TEST_F(VersionMappingDialog, OKWaitsForAChoiceAndAppliesCancelDoesNot)
{
    // One source and two targets are given by ID only; the names checked below come from the
    // sample server.
    Model::setVersions({L"V-100"}, {L"V-200", L"V-300"});
    int alerts = 0;
    open([&](WidgetDriver& user) {
        ASSERT_EQ(user.widget(kinKOVAVMTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowCount(), 1);
        WidgetDriver english = row(user, 0);
        EXPECT_EQ(english.text(kinKOVAVMRowNameWidgetID), u"Spring catalogue 2026 English");
        EXPECT_EQ(english.entries(kinKOVAVMRowTargetWidgetID),
                  (std::vector<std::u16string>{u"Frühjahrskatalog 2026 Deutsch", u"Catalogue draft"}));
        // No entry is chosen while a source has no target, and this is the state that OK refuses.
        EXPECT_EQ(english.selection(kinKOVAVMRowTargetWidgetID), -1) << "unmapped";
        EXPECT_FALSE(pressOK(user, alerts));
        EXPECT_EQ(alerts, 1);
        // Entry 1 is the second target, V-300, so the list follows the order given to setVersions.
        english.select(kinKOVAVMRowTargetWidgetID, 1);
        EXPECT_TRUE(pressOK(user, alerts));
        EXPECT_EQ(alerts, 0);
    });
    // Tells how the dialog ended: true after OK, and false after the Cancel further down.
    EXPECT_TRUE(Model::applyMappings());
    EXPECT_EQ(Model::begin()->second, L"V-300");

    // The versions are not set again, so the second opening starts from the mapping the first one
    // left.
    open([&](WidgetDriver& user) {
        EXPECT_EQ(row(user, 0).selection(kinKOVAVMRowTargetWidgetID), 1) << "the current target shows";
        row(user, 0).select(kinKOVAVMRowTargetWidgetID, 0);
        user.cancel();
    });
    EXPECT_FALSE(Model::applyMappings());
    EXPECT_EQ(Model::begin()->second, L"V-200") << "the rows keep the choice";
}

TEST_F(VersionMappingDialog, TwoTargetsOfOneNameAreToldApartAndNoneIsUsedTwice)
{
    // Two sources and two targets whose names are equal, so the target lists can be told apart by
    // position alone.
    Model::setVersions({L"V-100", L"V-200"}, {L"V-300", L"V-310"});
    int alerts = 0;
    open([&](WidgetDriver& user) {
        EXPECT_EQ(row(user, 1).entries(kinKOVAVMRowTargetWidgetID),
                  (std::vector<std::u16string>{u"Catalogue draft", u"Catalogue draft"}));
        row(user, 0).select(kinKOVAVMRowTargetWidgetID, 0);
        row(user, 1).select(kinKOVAVMRowTargetWidgetID, 0);
        // Both rows have a target here, but it is V-300 twice. A mapping is complete only when
        // each source has a target of its own.
        EXPECT_FALSE(pressOK(user, alerts)) << "one target for both";
        EXPECT_EQ(alerts, 1);
        // Changing the second row alone is enough; the first keeps V-300.
        row(user, 1).select(kinKOVAVMRowTargetWidgetID, 1);
        EXPECT_TRUE(pressOK(user, alerts));
    });
    EXPECT_TRUE(Model::applyMappings());
    EXPECT_EQ(Model::getNthMapping(0)->second, L"V-300") << "the first entry, not the last of the name";
    EXPECT_EQ(Model::getNthMapping(1)->second, L"V-310");

    open([&](WidgetDriver& user) {
        EXPECT_EQ(row(user, 0).selection(kinKOVAVMRowTargetWidgetID), 0);
        // The stored target is found again by its ID. A search by name would show entry 0 in both
        // rows.
        EXPECT_EQ(row(user, 1).selection(kinKOVAVMRowTargetWidgetID), 1);
        user.cancel();
    });
}

TEST_F(VersionMappingDialog, NoSourceVersionsShowNoRowsAndOKCloses)
{
    Model::setVersions({}, {L"V-300"});
    int alerts = 0;
    open([&](WidgetDriver& user) {
        EXPECT_EQ(user.widget(kinKOVAVMTreeWidgetID)->query<host::ui::TreeViewMgr>()->rowCount(), 0);
        // With no sources there is no row left unmapped, so the empty mapping counts as complete
        // and OK is not held back.
        EXPECT_TRUE(pressOK(user, alerts));
    });
    // OK on an empty mapping still counts as applied.
    EXPECT_TRUE(Model::applyMappings());
}

}  // namespace

}  // namespace inKOVAUIVersionMappingDialogTest
