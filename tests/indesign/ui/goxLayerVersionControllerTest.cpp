// The layer version controller over a stand-in document with three mounted layers (one locked)
// and the sample server: the model loaded with the publication's versions, the dialog opened
// only when a layer's recorded context differs, the setters' errors as alerts, the workspace
// override, a publication lacking a row's version, a version whose detail cannot be fetched, and
// the updates handed to the front document; and the adaptor's layer members.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PlanDocument.h"
#include "UIServerFixture.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxLayerVersionController.h"
#include "goxLayerVersionModel.h"
#include "goxUIGOXAdaptor.h"
#include "host/Session.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIID.h"
#include "support/CachedLog.h"

namespace goxLayerVersionControllerTest {

namespace {

// Versions are listed and chosen by name here, not by ID: this one is V-100 with context 1 and
// workspace Main, the next is V-200 with context 2 and workspace Autumn2026. setAppliedVersion
// looks the name up among the publication's versions, so a changed letter would end in its
// "couldn't find it" alert.
const std::wstring kEnglish = L"Spring catalogue 2026 English";
const std::wstring kGerman = L"Frühjahrskatalog 2026 Deutsch";

LayerVersionDetails layer(const std::wstring& version, const std::wstring& context, const std::wstring& workspace)
{
    LayerVersionDetails details;
    details.versionObjectID = version;
    details.contextID = goxContextID(context);
    details.workspaceID = goxWorkspaceID(workspace);
    return details;
}

// The document side: its mounted layers and which of them are locked.
class StandInController : public goxLayerVersionController {
public:
    // Both overrides read the fields at the moment of the call, so a test edits layers or locked
    // first and then calls init or openDialog to carry the change into the model. Locking goes by
    // layer name, while the controller's setters take a row number.
    bool canUpdateLayer(const std::wstring& layerName) override { return locked.count(layerName) == 0; }
    goxLayerMap getLayerMap() override { return layers; }

    // Rows: 0 "Hintergrund" (V-200), 1 "Prices" (V-200, locked), 2 "Produkte DE" (V-200), each
    // recorded with its version's own context and workspace.
    goxLayerMap layers{{L"Hintergrund", layer(L"V-200", L"2", L"Autumn2026")},
                       {L"Prices", layer(L"V-200", L"2", L"Autumn2026")},
                       {L"Produkte DE", layer(L"V-200", L"2", L"Autumn2026")}};
    std::set<std::wstring> locked{L"Prices"};
};

// Taking the alerts also removes them: SettersReportErrorsAndLeaveTheRows calls this twice, and
// the second list holds just the alert raised in between.
std::vector<std::string> alertTexts()
{
    return kovatest::takeAlertTexts();
}

class LayerVersions : public kovatest::UIServerFixture {
protected:
    // Whether openDialog opened the layer version dialog (a queued Cancel was used).
    bool opens(bool onlyWhenChanged)
    {
        host::ui::UIDriver& driver = host::ui::UIDriver::current();
        // The queued Cancel serves twice: it closes a dialog that would otherwise wait for the
        // user, and it is the evidence, since a step still queued after openDialog means that no
        // dialog came up.
        driver.when(kinKOVALayerVersionUpdateDialogRsrcID).cancel();
        controller.openDialog(onlyWhenChanged);
        const bool opened = !driver.hasStepsFor(kinKOVALayerVersionUpdateDialogRsrcID);
        // An unused Cancel has to go, or the next call would queue a second one, use up one of
        // them and report an opened dialog as not opened.
        driver.reset();
        return opened;
    }
    // Just the ID and type are filled in; the publication's name and versions, which the tests
    // then find in the model, have to come from elsewhere.
    goxObjectDetail publication(const std::wstring& id) const
    {
        goxObjectDetail detail;
        detail.object = goxKOVAObjectRef(id, L"Publication");
        return detail;
    }

    StandInController controller;
    goxLayerVersionModel& model = goxLayerVersionModel::it();
};

TEST_F(LayerVersions, TheDialogOpensOnlyWhenARecordedContextDiffersFromTheVersions)
{
    EXPECT_FALSE(opens(true));
    ASSERT_EQ(model.size(), 3u);
    EXPECT_EQ(model.getAppliedPublicationName(), L"Catalogue 2026");
    EXPECT_EQ(model.getVersionList(), (std::vector<std::wstring>{kEnglish, kGerman})) << "only the versions";
    EXPECT_TRUE(model.isLayerLocked(1));
    EXPECT_EQ(model.getVersionContextID(0).getID(), L"2");
    EXPECT_FALSE(model.getUpdateSetting(0));

    // The row still names V-200, whose context is 2, but now records context 1. Before this change
    // the recorded and the version's context agreed in all three rows and the dialog stayed
    // closed.
    controller.layers[L"Produkte DE"].contextID = goxContextID(L"1");
    EXPECT_TRUE(opens(true));
    EXPECT_TRUE(model.getUpdateSetting(2));

    controller.layers.clear();
    EXPECT_FALSE(opens(true)) << "no rows";
    EXPECT_TRUE(opens(false)) << "the menu opens it with no rows";
    EXPECT_TRUE(model.getVersionList().empty());
}

TEST_F(LayerVersions, SettersReportErrorsAndLeaveTheRows)
{
    controller.init();
    ASSERT_EQ(model.size(), 3u);
    // Drops whatever loading may have reported, so that the list below holds the setters' own
    // alerts in call order.
    host::Session::current().clearAlerts();
    // With three rows, 3 is the first index past the end and -1 lies before the start; row 1 is
    // locked. A refused call reports and leaves the row alone.
    controller.setApply(3, true);
    controller.setApply(1, true);
    controller.setClearContextOverride(-1, true);
    controller.setClearContextOverride(1, true);
    controller.setAppliedVersion(7, kGerman);
    controller.setAppliedVersion(1, kGerman);
    controller.setAppliedVersion(0, L"Nope");
    EXPECT_EQ(alertTexts(), (std::vector<std::string>{"Bad index passed to setApply 3",
                                                      "Trying to set apply on a locked layer 1",
                                                      "Bad index passed to setClearContextOverride -1",
                                                      "Trying to set clear context override on a locked layer 1",
                                                      "Bad index passed to setAppliedVersion 7",
                                                      "Trying to set version on a locked layer 1",
                                                      "Trying to set version - couldn't find it 0, Nope"}));
    EXPECT_EQ(model.getAppliedVersionID(0), L"V-200");
    EXPECT_FALSE(model.getUpdateSetting(0));
    EXPECT_FALSE(model.getUpdateSetting(1));

    controller.setClearContextOverride(0, false);
    EXPECT_TRUE(model.getUpdateSetting(0)) << "either value switches the update on";
    controller.setAppliedVersion(2, kGerman);
    EXPECT_TRUE(model.getUpdateSetting(2)) << "the version it uses, chosen again";
    // A version brings its own context and workspace into the row: V-200 gives way to V-100, and
    // with it 2 and Autumn2026 become 1 and Main.
    controller.setAppliedVersion(2, kEnglish);
    EXPECT_EQ(model.getAppliedVersionID(2), L"V-100");
    EXPECT_EQ(model.getVersionContextID(2).getID(), L"1");
    EXPECT_EQ(model.getAppliedWorkspaceID(2).getID(), L"Main");
    // An empty name is not a failed lookup: it takes the version, its context and the update mark
    // off the row without an alert.
    controller.setAppliedVersion(2, L"");
    EXPECT_TRUE(model.getAppliedVersionID(2).empty());
    EXPECT_TRUE(model.getVersionContextID(2).empty());
    EXPECT_FALSE(model.getUpdateSetting(2));
    // Layer 2 is not in the locked set; a row without a version refuses the update with the same
    // alert as a locked one.
    controller.setApply(2, true);
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Trying to set apply on a locked layer 2"});
}

TEST_F(LayerVersions, TheWorkspaceOverrideRecomputesApplyUnlessTheIDIsUnchanged)
{
    controller.init();
    controller.setApply(0, true);
    controller.setOverrideWorkspaceID(goxWorkspaceID(L"Main"), false);
    EXPECT_FALSE(model.isVersionWorkspaceOverridden());
    EXPECT_TRUE(model.getUpdateSetting(0)) << "a new ID alone recomputes nothing";
    // Switching the state on recomputes the marks by comparing the override with the recorded
    // workspaces.
    controller.setOverrideWorkspaceState(true);
    EXPECT_TRUE(model.getUpdateSetting(2)) << "Main differs from the recorded Autumn2026";
    EXPECT_FALSE(model.getUpdateSetting(1)) << "locked";
    controller.setOverrideWorkspaceState(false);
    EXPECT_FALSE(model.getUpdateSetting(0)) << "the user's apply is replaced";
    // The ID is still Main from the first call, so the state passed along with it is not taken
    // over.
    controller.setOverrideWorkspaceID(goxWorkspaceID(L"Main"), true);
    EXPECT_FALSE(model.isVersionWorkspaceOverridden()) << "the same ID leaves the state alone";
    controller.setOverrideWorkspaceID(goxWorkspaceID(L"Autumn2026"), true);
    EXPECT_TRUE(model.isVersionWorkspaceOverridden());
    EXPECT_FALSE(model.getUpdateSetting(0)) << "the override matches the recorded workspace";
}

TEST_F(LayerVersions, ARequiredPublicationLackingARowsVersionClearsThatRow)
{
    // Both publications offer V-100, but the second lacks V-200, so after the switch row 0 can
    // keep its version and row 2 cannot.
    controller.layers[L"Hintergrund"] = layer(L"V-100", L"1", L"Main");
    controller.init();
    EXPECT_EQ(model.getAppliedPublicationName(), L"Catalogue 2026") << "V-100's first path leads through it";
    host::Session::current().clearAlerts();

    // Accessories 2026 offers V-100 and V-500, not V-200.
    controller.setRequiredPublication(publication(L"PUB3"));
    EXPECT_EQ(model.getAppliedPublicationName(), L"Accessories 2026");
    EXPECT_EQ(model.getVersionList(), (std::vector<std::wstring>{kEnglish, L"Zubehör Herbst 2026"}));
    EXPECT_EQ(model.getAppliedVersionID(0), L"V-100");
    EXPECT_TRUE(model.getUpdateSetting(0));
    EXPECT_TRUE(model.getAppliedVersionID(2).empty());
    EXPECT_FALSE(model.getUpdateSetting(2));
    EXPECT_EQ(model.getAppliedVersionID(1), L"V-200") << "locked rows keep their values";
    // The switch also tries to change the locked row, whose V-200 is missing too, and is refused
    // with the setter's alert.
    EXPECT_EQ(alertTexts(), std::vector<std::string>{"Trying to set version on a locked layer 1"});
}

TEST_F(LayerVersions, AVersionWhoseDetailCannotBeFetchedIsReportedAndNotApplied)
{
    controller.init();
    // PUB3 lacks V-200, so this already empties row 0; the empty ID at the end is that state kept,
    // not a result of the failed choice.
    controller.setRequiredPublication(publication(L"PUB3"));
    host::Session::current().clearAlerts();
    ASSERT_TRUE(server->injectFault("getMapping", "kind=fault&string=busy"));
    controller.setAppliedVersion(0, L"Zubehör Herbst 2026");
    const std::vector<std::string> alerts = alertTexts();
    ASSERT_FALSE(alerts.empty());
    // Checked as the last alert, because the failed request may have raised its own before it.
    EXPECT_EQ(alerts.back(), "Trying to set version - couldn't fetch its detail 0, Zubehör Herbst 2026");
    EXPECT_TRUE(model.getAppliedVersionID(0).empty()) << "the row is as it was";
    EXPECT_FALSE(model.getUpdateSetting(0));
}

TEST_F(LayerVersions, UpdatesGoToTheFrontDocumentAndTheStructureViewIsRefreshed)
{
    host::Session& session = host::Session::current();
    controller.init();
    kovatest::CachedLog log;
    EXPECT_TRUE(controller.performUpdates(true, goxPageItem::KeepMatchingValue, false)) << "no row marked";
    EXPECT_EQ(session.commands().scheduledCount(), 0u);

    controller.setAppliedVersion(0, kEnglish);
    EXPECT_FALSE(controller.performUpdates(true, goxPageItem::KeepMatchingValue, false)) << "no front document";
    // Both calls check the plans first (one assertion each), the second then updates (one more).
    EXPECT_EQ(log.count("logicDocCmd"), 3u);
    EXPECT_EQ(session.commands().scheduledCount(), 0u);

    plugIns().startup();
    // Anything the startup scheduled would spoil the count below, which must show the update's
    // single command.
    session.commands().dropScheduled();
    host::Database* document = session.newDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(controller.performUpdates(true, goxPageItem::KeepMatchingValue, false));
    ASSERT_EQ(session.commands().scheduledCount(), 1u);
    size_t ran = 0;
    session.commands().processScheduled(&ran);
    EXPECT_EQ(ran, 1u);
    session.closeDocument(document);
}

TEST_F(LayerVersions, TheAdaptorsLayerMembersWithoutAFrontDocument)
{
    kovatest::CachedLog log;
    EXPECT_FALSE(goxUIGOXAdaptor::canUpdateLayer(L"Hintergrund"));
    EXPECT_TRUE(goxUIGOXAdaptor::getLayerMap().empty());
    EXPECT_FALSE(goxUIGOXAdaptor::performLayerVersionUpdates({{L"Hintergrund", layer(L"V-100", L"1", L"Main")}}, true,
                                                             goxPageItem::UpdateValue, true));
    EXPECT_EQ(log.count("logicDocCmd"), 3u);
    EXPECT_EQ(host::Session::current().commands().scheduledCount(), 0u);

    // The controller's own answers: every layer locked, no rows, the dialog still opens from the menu.
    goxLayerVersionController& real = goxLayerVersionController::it();
    EXPECT_FALSE(real.canUpdateLayer(L"Hintergrund"));
    host::ui::UIDriver::current().when(kinKOVALayerVersionUpdateDialogRsrcID).cancel();
    // Without a front document the real controller finds no layers, and this load replaces the
    // rows in the shared model with none.
    real.openDialog(false);
    EXPECT_FALSE(host::ui::UIDriver::current().hasStepsFor(kinKOVALayerVersionUpdateDialogRsrcID));
    EXPECT_EQ(goxLayerVersionModel::it().size(), 0u);
}

}  // namespace

}  // namespace goxLayerVersionControllerTest
