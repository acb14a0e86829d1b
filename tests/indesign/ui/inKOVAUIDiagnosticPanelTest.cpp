// The diagnostic panel over the loaded UI plug-in: scope rows with their break points, the last
// report lines, continue enabled exactly while a break is pending, and the UI services' wait that a
// queued continue press releases; column titles and check boxes set the model's break points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IinKOVAUIServices.h"
#include "UIPlugInFixture.h"
#include "goxDiagnosticDisplay.h"
#include "host/PMString.h"
#include "host/ui/Dialog.h"
#include "host/ui/EventCycles.h"
#include "host/ui/HtmlRenderer.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIDriver.h"
#include "inKOVAUIDiagnosticCompositeLog.h"
#include "inKOVAUIDiagnosticCompositeTree.h"
#include "inKOVAUIDiagnosticPanel.h"
#include "inKOVAUIDiagnosticPanelObserver.h"
#include "inKOVAUIIntNodeID.h"

namespace inKOVAUIDiagnosticPanelTest {

using host::ui::PanelMgr;
using host::ui::UIDriver;
using host::ui::WidgetDriver;
using Model = goxDiagnosticDisplay::Model;

const std::string kCheckedInPage = std::string(KOVA_SOURCE_DIR) + "/tests/indesign/ui/diagnostic-panel.html";

class DiagnosticPanel : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        Model::it().reset();
        plugIns().startup();
        services = IinKOVAUIServices::query();
        ASSERT_NE(services, nullptr);
    }
    void TearDown() override
    {
        Model::it().reset();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIPlugInFixture::TearDown();
    }
    host::ui::Widget* showPanel()
    {
        if (!PanelMgr::current().ShowPanelByWidgetID(kinKOVADiagnosticPanelWidgetID)) {
            ADD_FAILURE() << PanelMgr::current().lastError();
            return nullptr;
        }
        panel = PanelMgr::current().GetPanelFromWidgetID(kinKOVADiagnosticPanelWidgetID);
        user = std::make_unique<WidgetDriver>(panel, "diagnostics");
        return panel;
    }
    host::ui::TreeViewMgr* tree(host::ui::WidgetID id) const { return panel->findWidget(id)->query<host::ui::TreeViewMgr>(); }
    std::vector<std::string> scopeRows() const
    {
        std::vector<std::string> out;
        for (const host::ui::TreeRow& row : tree(kinKOVADiagnosticScopeTreeWidgetID)->rows())
            out.push_back(row.describe());
        return out;
    }
    std::vector<std::u16string> lastLines() const
    {
        std::vector<std::u16string> out;
        for (const host::ui::TreeRow& row : tree(kinKOVADiagnosticLogTreeWidgetID)->rows())
            if (row.onScreen)
                out.push_back(row.texts.at(0));
        return out;
    }
    bool continueEnabled() const { return user->enabled(kinKOVADiagnosticContinueWidgetID); }
    static void report(const std::wstring& name, goxDiagnosticInfo::State state, IinKOVAUIServices* to)
    {
        const goxDiagnosticInfo scope(name);
        to->diagnosticInfo(scope, state);
    }

    IinKOVAUIServices* services = nullptr;
    host::ui::Widget* panel = nullptr;
    std::unique_ptr<WidgetDriver> user;
};

TEST_F(DiagnosticPanel, ABreakOnEnteringHoldsTheReportUntilContinueIsPressed)
{
    ASSERT_NE(showPanel(), nullptr);
    EXPECT_TRUE(scopeRows().empty());
    EXPECT_FALSE(continueEnabled());

    // New scopes break on entering: the services wait, stepping event cycles, until the user's
    // queued step presses continue. Meanwhile the panel shows the scope selected and continue on.
    std::vector<std::string> seen;
    std::string page;
    UIDriver::current().queueEvent("look", [&] {
        seen = scopeRows();
        host::PMString title("0xa7b00kinKOVADiagnosticPanelTitleKey");
        title.Translate();
        page = host::ui::renderHTML(*panel, title.text());
    });
    UIDriver::current().queueEvent("continue", [&] { EXPECT_TRUE(user->click(kinKOVADiagnosticContinueWidgetID)); });
    {
        const goxDiagnosticInfo place(L"Modular Place");
        services->diagnosticInfo(place, goxDiagnosticInfo::ENTER);
        EXPECT_EQ(host::ui::EventCycles::current().QueryEvent(kinKOVADiagnosticEventID)->cycles(), 2);
        EXPECT_EQ(seen, std::vector<std::string>{"    Modular Place [x] [x] [ ] *"});
        EXPECT_FALSE(Model::it().isBreakSet());
        EXPECT_FALSE(continueEnabled());

        // Inside it, "Adjust" breaks on entering, its message breaks too; each is released by a
        // press. Then no break is set on leaving: nothing waits.
        UIDriver::current().queueEvent("continue", [&] { user->click(kinKOVADiagnosticContinueWidgetID); });
        UIDriver::current().queueEvent("continue", [&] { user->click(kinKOVADiagnosticContinueWidgetID); });
        report(L"Adjust", goxDiagnosticInfo::ENTER, services);
        services->diagnosticMessage(L"frames moved: 3");
        report(L"Adjust", goxDiagnosticInfo::EXIT, services);
        services->diagnosticInfo(place, goxDiagnosticInfo::EXIT);
    }
    EXPECT_EQ(UIDriver::current().queuedEvents(), 0u);
    EXPECT_EQ(scopeRows(), (std::vector<std::string>{"[-] Modular Place [x] [x] [ ]", "      Adjust [x] [x] [ ]"}));
    EXPECT_EQ(lastLines(), (std::vector<std::u16string>{u"(1) Modular Place enter", u"(2) Adjust enter",
                                                         u"(2) frames moved: 3", u"(2) Adjust exit", u"(1) Modular Place exit"}));
    EXPECT_FALSE(continueEnabled());

    // The page while the first break was pending: the scope row with its boxes, the log's line and
    // continue enabled; the same bytes as the checked-in page.
    std::string error;
    const std::string written = std::string(KOVA_BINARY_DIR) + "/ui/diagnostic-panel.html";
    ASSERT_TRUE(host::ui::writeHTML(written, page, error)) << error;
    EXPECT_TRUE(page == TempHome::read(kCheckedInPage)) << "the panel's page differs from " << kCheckedInPage << "; this run's is " << written;
    EXPECT_NE(page.find("<div class=\"title\">KOVA Diagnostics</div>"), std::string::npos);
    EXPECT_NE(page.find(">Continue</div>"), std::string::npos);
    EXPECT_EQ(page.find("button disabled"), std::string::npos);
    EXPECT_NE(page.find("(1) Modular Place enter"), std::string::npos);
}

TEST_F(DiagnosticPanel, NothingWaitsWithoutABreakOrWhileThePanelIsHidden)
{
    // The panel never shown: no event object, no wait, even with a break pending.
    report(L"A", goxDiagnosticInfo::ENTER, services);
    EXPECT_TRUE(Model::it().isBreakSet());
    EXPECT_EQ(host::ui::EventCycles::current().QueryEvent(kinKOVADiagnosticEventID), nullptr);

    // Shown, then hidden: the pending break holds nothing.
    ASSERT_NE(showPanel(), nullptr);
    PanelMgr::current().HidePanelByWidgetID(kinKOVADiagnosticPanelWidgetID);
    services->diagnosticMessage(L"m");
    EXPECT_EQ(host::ui::EventCycles::current().QueryEvent(kinKOVADiagnosticEventID)->cycles(), 0);

    // Shown, no break pending (a scope whose breaks are off): no cycle either.
    ASSERT_NE(showPanel(), nullptr);
    goxDiagnosticDisplay::Controller::clearBreak();
    goxDiagnosticDisplay::Controller::setBreak(goxDiagnosticDisplay::kBreakOnExit, {0}, false);
    report(L"A", goxDiagnosticInfo::EXIT, services);
    EXPECT_EQ(host::ui::EventCycles::current().QueryEvent(kinKOVADiagnosticEventID)->cycles(), 0);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

TEST_F(DiagnosticPanel, ChecksAndColumnTitlesSetTheBreakPoints)
{
    goxDiagnosticDisplay::Controller::diagnosticInfo(goxDiagnosticInfo(L"A"), goxDiagnosticInfo::ENTER);
    goxDiagnosticDisplay::Controller::diagnosticInfo(goxDiagnosticInfo(L"B"), goxDiagnosticInfo::ENTER);
    goxDiagnosticDisplay::Controller::clearBreak();
    ASSERT_NE(showPanel(), nullptr);
    auto* scopes = tree(kinKOVADiagnosticScopeTreeWidgetID);
    scopes->ExpandNode(scopes->nodeAt(0));
    ASSERT_EQ(scopeRows(), (std::vector<std::string>{"[-] A [x] [x] [ ]", "      B [x] [x] [ ]"}));
    // The second row's name sits beside its expander, moved to the indent.
    host::ui::Widget* secondRow = scopes->rowAt(1);
    EXPECT_EQ(secondRow->findWidget(host::ui::kTreeNodeExpanderWidgetID)->query<host::ui::ControlView>()->GetFrame().left, 20);
    EXPECT_EQ(secondRow->findWidget(kinKOVADiagnosticNodeNameWidgetID)->query<host::ui::ControlView>()->GetFrame().left, 34);

    // The user ticks B's break on leaving, unticks its break on entering.
    WidgetDriver row(secondRow, "row B");
    ASSERT_TRUE(row.click(kinKOVADiagnosticBreakOnExitWidgetID));
    ASSERT_TRUE(row.click(kinKOVADiagnosticBreakOnEnterWidgetID));
    EXPECT_EQ(Model::it().getNode({0, 0}).breakOnExit, true);
    EXPECT_EQ(Model::it().getNode({0, 0}).breakOnEnter, false);

    // A column title: A has a break on messages, so the column turns off on every scope.
    ASSERT_TRUE(user->click(kinKOVADiagnosticMessageTitleWidgetID));
    EXPECT_EQ(scopeRows(), (std::vector<std::string>{"[-] A [x] [ ] [ ]", "      B [ ] [ ] [x]"}));
    EXPECT_FALSE(Model::it().getNode({}).breakOnMessage);
    EXPECT_FALSE(continueEnabled());

    // Leaving B breaks: B selected, continue enabled; the user's press clears it.
    goxDiagnosticDisplay::Controller::diagnosticInfo(goxDiagnosticInfo(L"B"), goxDiagnosticInfo::EXIT);
    EXPECT_TRUE(continueEnabled());
    EXPECT_EQ(scopeRows().at(0), "[-] A [x] [ ] [ ] *");
    ASSERT_TRUE(user->click(kinKOVADiagnosticContinueWidgetID));
    EXPECT_FALSE(continueEnabled());
    EXPECT_EQ(scopeRows().at(0), "[-] A [x] [ ] [ ]");
}

TEST_F(DiagnosticPanel, ThePanelFollowsTheModelOnlyWhileAttachedAndEnabled)
{
    ASSERT_NE(showPanel(), nullptr);
    auto* observer = panel->query<inKOVAUIDiagnosticPanelObserver>();
    ASSERT_NE(observer, nullptr);
    observer->SetEnabled(false);
    goxDiagnosticDisplay::Controller::diagnosticInfo(goxDiagnosticInfo(L"A"), goxDiagnosticInfo::ENTER);
    EXPECT_TRUE(scopeRows().empty());
    EXPECT_FALSE(continueEnabled());
    observer->SetEnabled(true);
    PanelMgr::current().HidePanelByWidgetID(kinKOVADiagnosticPanelWidgetID);
    goxDiagnosticDisplay::Controller::diagnosticMessage(L"hidden");
    EXPECT_TRUE(scopeRows().empty());
    // Showing it again brings it up to date.
    ASSERT_NE(showPanel(), nullptr);
    EXPECT_EQ(scopeRows(), std::vector<std::string>{"    A [x] [x] [ ] *"});
    EXPECT_TRUE(continueEnabled());

    // After 101 lines the first is gone and the list shows its last line.
    goxDiagnosticDisplay::Controller::clearBreak();
    goxDiagnosticDisplay::Controller::setBreak(goxDiagnosticDisplay::kBreakOnMessage, {0}, false);
    for (int i = 0; i < 101; ++i)
        goxDiagnosticDisplay::Controller::diagnosticMessage(L"line " + std::to_wstring(i));
    // Lines without a break wait for the outermost scope's end to show.
    EXPECT_EQ(tree(kinKOVADiagnosticLogTreeWidgetID)->rowCount(), 2);
    goxDiagnosticDisplay::Controller::diagnosticInfo(goxDiagnosticInfo(L"A"), goxDiagnosticInfo::EXIT);
    EXPECT_EQ(tree(kinKOVADiagnosticLogTreeWidgetID)->rowCount(), 100);
    EXPECT_EQ(tree(kinKOVADiagnosticLogTreeWidgetID)->rows().front().texts.at(0), u"(1) line 2");
    EXPECT_EQ(lastLines().back(), u"(1) A exit");
    EXPECT_FALSE(tree(kinKOVADiagnosticLogTreeWidgetID)->rows().front().onScreen);
}

TEST_F(DiagnosticPanel, ThePanelKeepsItsMinimumSizeAndItsContentAboveContinue)
{
    ASSERT_NE(showPanel(), nullptr);
    struct Case {
        host::PMPoint asked, got;
    };
    const std::vector<Case> cases = {{{100, 20}, {207, 50}}, {{207 - 1e-9, 50 - 1e-9}, {207 - 1e-9, 50 - 1e-9}},
                                     {{300, 400}, {300, 400}}};
    for (const Case& c : cases) {
        const host::PMPoint got = PanelMgr::current().resizePanel(kinKOVADiagnosticPanelWidgetID, c.asked);
        EXPECT_EQ(got.x, c.got.x);
        EXPECT_EQ(got.y, c.got.y);
    }
    const host::PMRect content = panel->findWidget(kinKOVADiagnosticContentWidgetID)->query<host::ui::ControlView>()->GetFrame();
    const host::PMRect button = panel->findWidget(kinKOVADiagnosticContinueWidgetID)->query<host::ui::ControlView>()->GetFrame();
    EXPECT_EQ(content.Width(), 300);
    EXPECT_EQ(content.Height(), 400 - button.Height());
    EXPECT_EQ(button.bottom, 400);
}

TEST_F(DiagnosticPanel, CompositesRefuseForeignNodesAndReportNodesNotInTheModel)
{
    const auto logged = [this](const std::string& text) {
        const std::string log = logText();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    const inKOVAUIDiagnosticCompositeTree scopes;
    const inKOVAUIDiagnosticDisplayCompositeLog lines;
    const host::ui::NodeID foreign = host::ui::IntNodeID::Create(0);
    std::unique_ptr<host::ui::Widget> row = scopes.createWidgetForNode(foreign);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(scopes.getIndentForNode(foreign), 10);
    EXPECT_FALSE(scopes.applyNodeIDToWidget(foreign, row.get(), 0));
    EXPECT_FALSE(lines.applyNodeIDToWidget(foreign, row.get(), 0));
    EXPECT_EQ(logged("nodeID"), 3u);
    EXPECT_EQ(scopes.getIndentForNode(inKOVAUIIntNodeID::Create({3, 1}, scopes.getNodeType())), 20);

    // Rows for nodes the model lacks: reported, still indented.
    EXPECT_TRUE(scopes.applyNodeIDToWidget(inKOVAUIIntNodeID::Create({4}, scopes.getNodeType()), row.get(), 0));
    std::unique_ptr<host::ui::Widget> lineRow = lines.createWidgetForNode(foreign);
    EXPECT_TRUE(lines.applyNodeIDToWidget(inKOVAUIIntNodeID::Create({0}, lines.getNodeType()), lineRow.get(), 0));
    EXPECT_EQ(logged("Apply node to widget - node is not in model"), 2u);
    EXPECT_EQ(row->findWidget(host::ui::kTreeNodeExpanderWidgetID)->query<host::ui::ControlView>()->GetFrame().left, 10);
    EXPECT_EQ(lines.getNumChildren({0}), 0u);
    EXPECT_EQ(scopes.getWidgetTypeForNode(foreign), kinKOVADiagnosticScopeTreeWidgetID);
    EXPECT_EQ(lines.getWidgetTypeForNode(foreign), kinKOVADiagnosticLogTreeWidgetID);
}

} // namespace inKOVAUIDiagnosticPanelTest
