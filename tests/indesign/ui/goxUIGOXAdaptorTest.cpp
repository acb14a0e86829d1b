// The UI adaptor of the host-independent models over documents made from the sample server's
// plans: the plan check of layer version updates page by page (questions, the choose-plan dialog
// and its refusals), the variants chosen for a drop, server documents opened through the logic
// plug-in, and every member without a front document.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "LogicCmdDouble.h"
#include "UIServerFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLayerVersionController.h"
#include "goxLayerVersionModel.h"
#include "goxUIGOXAdaptor.h"
#include "goxVariantHierarchyModel.h"
#include "host/LayoutModel.h"
#include "host/Presentation.h"
#include "host/ui/UIDriver.h"
#include "inKOVACompatUtils.h"
#include "inKOVAUICVDialogController.h"
#include "inKOVAUIID.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIVariantDialog.h"

namespace goxUIGOXAdaptorTest {

using host::ui::UIDriver;

// The choose dialogs as the user answers them: each opening of the choose-plan dialog takes the
// next answer, a plan (ID and path) applied, or none (cancelled). With no answer left the test
// fails and the user cancels from then on, so that a question asked again ends.
class PlanChooser : public inKOVAUICVDialogController::Chooser {
public:
    struct Plan {
        std::wstring id;
        std::wstring path;
    };
    void openChooseVersion() override { ++others; }
    void openChoosePublication(goxObjectDetail*) override { ++others; }
    bool openChooseMountVersion(goxPlaceData&, const std::vector<goxIntPath>&) override { return ++others, false; }
    bool openChoosePlan(const goxKOVAObjectRef& object, goxPagePlanState& state) override
    {
        opened.push_back(object);
        applied = false;
        if (answers.empty()) {
            ADD_FAILURE() << "the choose-plan dialog opened once more than expected";
            host::Session::current().queueAnswer(2);
            return false;
        }
        const std::optional<Plan> answer = answers.front();
        answers.pop_front();
        if (!answer)
            return false;
        applied = true;
        const std::wstring before = state.planID;
        state.planID = answer->id;
        state.plan = goxKOVAObjectRef::Factory::createPlannedPageObjectRef(answer->id);
        state.planPath = answer->path;
        state.state = goxPagePlanState::kPlanUser;
        return state.planID != before;
    }
    bool getUserCancelled() override { return applied; }

    std::deque<std::optional<Plan>> answers;
    std::vector<goxKOVAObjectRef> opened;
    bool applied = false;
    int others = 0;
};

class Adaptor : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        kovatest::UIServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        plugIns().startup();
        std::filesystem::create_directories(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()));
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        before = inKOVAUICVDialogController::install(&chooser);
        host::Session::current().clearAlerts();
    }
    void TearDown() override
    {
        inKOVAUICVDialogController::install(before);
        host::Session::current().setAnswerSource(nullptr);
        UIDriver::current().setFailureHandler(nullptr);
        UIDriver::current().reset();
        closeDocuments();
        kovatest::UIServerFixture::TearDown();
    }

    static goxObjectDetail plan(const std::wstring& id)
    {
        goxUIDBFacade* facade = goxUIDBFacade::it();
        return facade->getObjectDetail(
            facade->createObjectDetailRequest(goxKOVAObjectRef::Factory::createPlannedPageObjectRef(id)));
    }
    // A new document in front, with the planned pages mounted; its commands.
    IinKOVALogicDocCmd& documentWith(const std::vector<std::wstring>& planIDs)
    {
        host::Session& session = host::Session::current();
        host::Database* db = session.newDocument();
        session.openLayoutWindow(db);
        IinKOVALogicDocCmd* document = IinKOVALogicDocCmd::query(db->GetRootRef());
        EXPECT_NE(document, nullptr);
        for (const std::wstring& id : planIDs)
            EXPECT_TRUE(document->mountPlannedPage(plan(id))) << goxKOVAStringUtils::toUTF8(id);
        session.clearAlerts();
        return *document;
    }
    // The middle of the document page with the number, in pasteboard coordinates.
    static goxLocation onPage(int32_t pageNumber)
    {
        host::Database* db = host::Session::current().frontDocument();
        const auto* pages = db->query<host::PageList>(db->GetRootUID());
        for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
            const host::UIDRef page(db, pages->GetNthPageUID(i));
            std::u16string number;
            pages->GetPageString(page.GetUID(), &number, false, false, false, false);
            if (number != goxKOVAStringUtils::toUTF16(std::to_wstring(pageNumber)))
                continue;
            host::PMRect bounds = db->query<host::Geometry>(page.GetUID())->GetBoundingBox();
            inKOVACompatUtils::InnerToPasteboard(page, bounds);
            return goxLocation((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        }
        ADD_FAILURE() << "no page " << pageNumber;
        return {};
    }
    static goxObjectDetail publication(const std::wstring& id, const std::wstring& name)
    {
        goxObjectDetail detail;
        detail.object = goxKOVAObjectRef(id, L"Publication");
        detail.name = name;
        return detail;
    }
    // The questions asked and alerts shown since the last look, as texts.
    static std::vector<std::string> messages(host::AlertKind kind)
    {
        std::vector<std::string> texts;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            if (alert.kind == kind)
                texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert.text)));
        return texts;
    }
    // How often the log holds the text since the test began (assertions name what was missing).
    size_t logged(const std::string& text) const
    {
        const std::string log = logText();
        size_t count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    static std::string question(int page)
    {
        return "The plans on page " + std::to_string(page) +
               " do not belong to the publication. Choose one of its plans for the page?";
    }
    // The number of the page the plan is mounted on.
    static int pageOf(const std::wstring& planID)
    {
        for (const auto& [page, plans] : goxUIGOXAdaptor::getDocumentToPlanMap())
            if (plans.count(planID))
                return page;
        ADD_FAILURE() << "no page holds " << goxKOVAStringUtils::toUTF8(planID);
        return -1;
    }
    // Per page the plan IDs of the front document.
    static std::map<int, std::set<std::wstring>> plansByPage()
    {
        std::map<int, std::set<std::wstring>> out;
        for (const auto& [page, plans] : goxUIGOXAdaptor::getDocumentToPlanMap())
            for (const auto& entry : plans)
                out[page].insert(entry.first);
        return out;
    }

    PlanChooser chooser;
    inKOVAUICVDialogController::Chooser* before = nullptr;
};

// A document whose plans all belong to the publication: one check, no question, nothing changed.
TEST_F(Adaptor, ACorrectDocumentAsksNothing)
{
    documentWith({L"PP1"});
    const auto plans = plansByPage();
    ASSERT_EQ(plans, (std::map<int, std::set<std::wstring>>{{4, {L"PP1"}}}));
    server->reset();
    goxUIGOXAdaptor::verifyPlansForPublication(publication(L"PUB6", L"Cameras 2026"));
    EXPECT_EQ(server->count("op checkPlansForPublication"), 1);
    EXPECT_TRUE(host::Session::current().alerts().empty());
    EXPECT_TRUE(chooser.opened.empty());
    EXPECT_EQ(plansByPage(), plans);
}

// Two wrong pages, asked about in page order. The first is answered with Cancel and stays; for
// the second, OK opens the choose-plan dialog: cancelled there, the question comes again; a plan
// whose path is the publication's name alone, or one of another publication, is refused and the
// dialog reopens; a plan below the publication is given to the page.
TEST_F(Adaptor, WrongPagesAreAskedAboutInOrderUntilAPlanOfThePublicationIsChosen)
{
    documentWith({L"PP1", L"PP2"});
    const auto plans = plansByPage();
    ASSERT_EQ(plans, (std::map<int, std::set<std::wstring>>{{2, {L"PP2"}}, {4, {L"PP1"}}})) << ::testing::PrintToString(plans);
    host::Session& session = host::Session::current();
    session.clearAlerts();
    for (int answer : {2, 1, 1})  // page 2: Cancel; page 4: OK, and OK again after the cancelled dialog
        session.queueAnswer(answer);
    chooser.answers = {std::nullopt,
                       PlanChooser::Plan{L"PP9", L"Catalogue 2026"},
                       PlanChooser::Plan{L"PP9", L"Catalogue draft 2027/Page 4"},
                       PlanChooser::Plan{L"PP3", L"Catalogue 2026/Cameras section/Page 6"}};
    server->reset();
    goxUIGOXAdaptor::verifyPlansForPublication(publication(L"PUB1", L"Catalogue 2026"));

    EXPECT_EQ(server->count("op checkPlansForPublication"), 2) << "one check per page";
    EXPECT_EQ(messages(host::AlertKind::Question), (std::vector<std::string>{question(2), question(4), question(4)}));
    const std::string refused = "The chosen plan does not belong to the publication.";
    EXPECT_EQ(messages(host::AlertKind::Error), (std::vector<std::string>{refused, refused}));
    ASSERT_EQ(chooser.opened.size(), 4u);
    for (const goxKOVAObjectRef& object : chooser.opened)
        EXPECT_EQ(object, goxKOVAObjectRef(L"PUB1", L"Publication"));
    EXPECT_TRUE(chooser.answers.empty());
    // The page's items and its own mark now carry the chosen plan alone; page 2 is as it was.
    const auto after = plansByPage();
    EXPECT_EQ(after.at(2), std::set<std::wstring>{L"PP2"});
    EXPECT_EQ(after.at(4), std::set<std::wstring>{L"PP3"}) << ::testing::PrintToString(after);
}

// A page given a plan of the publication belongs to that plan alone, its own mark included: the
// next check finds nothing to ask.
TEST_F(Adaptor, APageGivenAPlanIsNotAskedAboutAgain)
{
    documentWith({L"PP2"});
    const int page = pageOf(L"PP2");
    host::Session& session = host::Session::current();
    session.queueAnswer(1);
    chooser.answers = {PlanChooser::Plan{L"PP1", L"Cameras 2026/Cameras section/Page 4"}};
    goxUIGOXAdaptor::verifyPlansForPublication(publication(L"PUB6", L"Cameras 2026"));
    EXPECT_EQ(messages(host::AlertKind::Question), std::vector<std::string>{question(page)});
    EXPECT_EQ(plansByPage(), (std::map<int, std::set<std::wstring>>{{page, {L"PP1"}}}));

    session.clearAlerts();
    goxUIGOXAdaptor::verifyPlansForPublication(publication(L"PUB6", L"Cameras 2026"));
    EXPECT_TRUE(messages(host::AlertKind::Question).empty());
    EXPECT_EQ(chooser.opened.size(), 1u);
}

// The layer version controller checks the front document's plans against the applied publication
// before it updates the layers: a wrong page is asked about while no refresh is scheduled yet, and
// with Cancel the update goes on.
TEST_F(Adaptor, LayerUpdatesCheckThePlansFirst)
{
    documentWith({L"PP2"});
    goxLayerVersionController& controller = goxLayerVersionController::it();
    goxLayerVersionModel& model = goxLayerVersionModel::it();
    controller.init();
    ASSERT_GT(model.size(), 0u);
    model.setUpdateSetting(0, true);
    model.setAppliedPublication(publication(L"PUB6", L"Cameras 2026"));
    host::Session& session = host::Session::current();
    session.commands().dropScheduled();
    size_t scheduledWhenAsked = 99;
    session.setAnswerSource([&](host::AlertKind, const std::u16string&, const std::vector<std::u16string>&) {
        scheduledWhenAsked = session.commands().scheduledCount();
        return 2;
    });
    server->reset();
    EXPECT_TRUE(controller.performUpdates(true, goxPageItem::KeepMatchingValue, false));
    session.setAnswerSource(nullptr);
    EXPECT_EQ(server->count("op checkPlansForPublication"), 1);
    EXPECT_EQ(messages(host::AlertKind::Question), std::vector<std::string>{question(2)});
    EXPECT_EQ(scheduledWhenAsked, 0u) << "asked before the layers were updated";
    EXPECT_EQ(session.commands().scheduledCount(), 1u) << "then the layers were updated";
    model.setAppliedPublication(goxObjectDetail());
}

// Unattended: the choose dialog is cancelled and nobody has its next opening in hand, and the host
// answers every question with OK: the wrong page is asked about once, the dialog opens once, and
// the page is left as Cancel leaves it. (The answer source gives up after a few questions, so that
// a check that asks again forever fails instead of running away.)
TEST_F(Adaptor, UnattendedTheCheckAsksOnceAndLeavesThePage)
{
    documentWith({L"PP2"});
    const auto plans = plansByPage();
    inKOVAUICVDialogController::install(nullptr);
    UIDriver::current().when(kinKOVAChooseVersionDialogRsrcID).cancel();  // a second opening fails the test
    host::Session& session = host::Session::current();
    int asked = 0;
    session.setAnswerSource([&asked](host::AlertKind, const std::u16string&, const std::vector<std::u16string>&) {
        return ++asked < 5 ? 1 : 2;
    });
    goxUIGOXAdaptor::verifyPlansForPublication(publication(L"PUB6", L"Cameras 2026"));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(UIDriver::current().hasStepsFor(kinKOVAChooseVersionDialogRsrcID)) << "the dialog opened";
    EXPECT_EQ(messages(host::AlertKind::Question), std::vector<std::string>{question(pageOf(L"PP2"))});
    EXPECT_TRUE(messages(host::AlertKind::Error).empty());
    EXPECT_EQ(plansByPage(), plans);
}

// The variants for a drop: a page without a plan and a plan without markets go on unchanged; one
// mounted variant is taken without a dialog; several are offered in dialog 4800, where choosing
// none (Cancel) stops the drop.
TEST_F(Adaptor, VariantsForADropFollowThePlanOfThePage)
{
    const goxPagePlan::Variant marker = [] {
        goxPagePlan::Variant variant;
        variant.versionObjectID = L"unchanged";
        return variant;
    }();
    std::vector<goxPagePlan::Variant> variants{marker};

    // A document without plans: the chooser's options are set all the same.
    goxVariantHierarchyModel::setOptions(true, goxVariantHierarchyModel::kMountVariants);
    host::Database* empty = host::Session::current().newDocument();
    host::Session::current().openLayoutWindow(empty);
    EXPECT_TRUE(goxUIGOXAdaptor::openChooseMountVariantDialog(goxLocation(1, 1), variants));
    EXPECT_EQ(variants, std::vector<goxPagePlan::Variant>{marker});
    EXPECT_FALSE(goxVariantHierarchyModel::getFilterMountedVariants());
    EXPECT_EQ(goxVariantHierarchyModel::getMode(), goxVariantHierarchyModel::kChooseMountedVariant);

    // A plan without markets, asked for in the document's workspace and context.
    IinKOVALogicDocCmd& withoutMarkets = documentWith({L"PP2"});
    goxKOVADocDataHolder data = withoutMarkets.getDocData();
    data.workspaceID = goxWorkspaceID(L"Main");
    data.contextID = goxContextID(L"1");
    withoutMarkets.setDocData(data, false);
    server->reset();
    EXPECT_TRUE(goxUIGOXAdaptor::openChooseMountVariantDialog(onPage(pageOf(L"PP2")), variants));
    EXPECT_EQ(variants, std::vector<goxPagePlan::Variant>{marker});
    const std::vector<std::string> requests = server->requests();
    ASSERT_EQ(requests.size(), 1u) << ::testing::PrintToString(requests);
    EXPECT_NE(requests[0].find("objectTypeID=\"Planned Page\"><contextID>1</contextID><objectID>PP2</objectID>"
                               "<workspaceID>Main</workspaceID><displayContextID>1</displayContextID>"),
              std::string::npos)
        << requests[0];

    // The market plan with one variant mounted: that one, no dialog.
    IinKOVALogicDocCmd& document = documentWith({});
    const goxObjectDetail markets = plan(L"PP30");
    ASSERT_TRUE(markets.pagePlan.useMarkets);
    ASSERT_EQ(markets.pagePlan.variants.size(), 5u);
    ASSERT_TRUE(document.mountPlanVariants(markets, {markets.pagePlan.variants[0]}));
    const goxLocation page = onPage(pageOf(L"PP30"));
    EXPECT_TRUE(goxUIGOXAdaptor::openChooseMountVariantDialog(page, variants));
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].versionObjectID, L"V-400");

    // Two mounted: the dialog offers them; the user ticks the second, then another time none.
    ASSERT_TRUE(document.mountPlanVariants(markets, {markets.pagePlan.variants[1]}));
    ASSERT_EQ(document.getMountedVariants(markets).size(), 2u);
    UIDriver& driver = UIDriver::current();
    driver.when(kinKOVAVariantDialogRsrcID)
        .run([](host::ui::WidgetDriver& user) {
            EXPECT_EQ(user.dialog()->GetWindow()->GetTitle(), u"Choose variants");
            EXPECT_EQ(user.text(kinKOVAVariantTitleWidgetID), u"Variants mounted on the page");
            // Retail (default) with Outlet below it, the two mounted variants.
            ASSERT_EQ(goxVariantHierarchyModel::getNumChildren(goxIntPath()), 1u);
            ASSERT_EQ(goxVariantHierarchyModel::getNumChildren(goxIntPath{0}), 1u);
            EXPECT_EQ(goxVariantHierarchyModel::getNodeItem(goxIntPath{0}).fVariant.versionObjectID, L"V-400");
            EXPECT_EQ(goxVariantHierarchyModel::getNodeItem(goxIntPath{0, 0}).fVariant.versionObjectID, L"V-401");
            // Outlet's row below Retail's, opened first.
            ASSERT_TRUE(user.clickExpander(kinKOVAVariantTreeWidgetID, 0));
            auto* tree = user.widget(kinKOVAVariantTreeWidgetID)->query<host::ui::TreeViewMgr>();
            ASSERT_TRUE(host::ui::WidgetDriver(tree->rowAt(1), "Outlet").click(kinKOVAVariantNodeCheckWidgetID));
        })
        .pressOK();
    EXPECT_TRUE(goxUIGOXAdaptor::openChooseMountVariantDialog(page, variants));
    ASSERT_EQ(variants.size(), 1u);
    EXPECT_EQ(variants[0].versionObjectID, L"V-401");
    goxVariantHierarchyModel::clearSelectedVariants();
    driver.when(kinKOVAVariantDialogRsrcID).cancel();
    EXPECT_FALSE(goxUIGOXAdaptor::openChooseMountVariantDialog(page, variants));
    EXPECT_TRUE(variants.empty());
    EXPECT_FALSE(driver.hasStepsFor(kinKOVAVariantDialogRsrcID));
}

// The logic plug-in opens a server document in the current version's context; its null answer, or
// no logic plug-in at all, is false.
TEST_F(Adaptor, ServerDocumentsAreOpenedThroughTheLogicPlugIn)
{
    struct Opening : kovatest::LogicCmdDouble {
        host::UIDRef openDBDocument(const goxKOVAObjectRef& object, const goxContextID& context) override
        {
            asked.push_back(object.getObjectID() + L" in " + context.getID());
            return answer;
        }
        host::UIDRef openDBDocumentForActualPage(const goxObjectDetail& page) override
        {
            asked.push_back(page.object.getObjectID());
            return answer;
        }
        std::vector<std::wstring> asked;
        host::UIDRef answer;
    } logic;
    host::Session& session = host::Session::current();
    IinKOVALogicCmd* real = IinKOVALogicCmd::query();
    session.installUtility(IinKOVALogicCmd::kIID, &logic);
    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"AP4", L"Actual Page");
    EXPECT_FALSE(goxUIGOXAdaptor::openDBDocument(goxKOVAObjectRef(L"SD1", L"GOXDocument")));
    EXPECT_FALSE(goxUIGOXAdaptor::openDBDocumentForActualPage(page));
    host::Database* db = session.newDocument();
    logic.answer = db->GetRootRef();
    EXPECT_TRUE(goxUIGOXAdaptor::openDBDocument(goxKOVAObjectRef(L"SD1", L"GOXDocument")));
    EXPECT_TRUE(goxUIGOXAdaptor::openDBDocumentForActualPage(page));
    EXPECT_EQ(logic.asked, (std::vector<std::wstring>{L"SD1 in 1", L"AP4", L"SD1 in 1", L"AP4"}));

    session.installUtility(IinKOVALogicCmd::kIID, nullptr);
    EXPECT_FALSE(goxUIGOXAdaptor::openDBDocument(goxKOVAObjectRef(L"SD1", L"GOXDocument")));
    EXPECT_FALSE(goxUIGOXAdaptor::openDBDocumentForActualPage(page));
    EXPECT_EQ(logged(", logicCmd\n"), 2u) << logText();
    session.installUtility(IinKOVALogicCmd::kIID, real);
}

// Without a front document: each member that needs its commands reports "logicDocCmd" once and
// answers its neutral value; the choose dialogs and the stored choices need none.
TEST_F(Adaptor, WithoutAFrontDocumentEveryMemberAnswersNeutrally)
{
    ASSERT_EQ(host::Session::current().frontDocument(), nullptr);
    goxUIGOXAdaptor::importNotes();
    EXPECT_TRUE(goxUIGOXAdaptor::getDocumentToPlanMap().empty());
    goxUIGOXAdaptor::verifyPlansForPublication(publication(L"PUB1", L"Catalogue 2026"));
    std::vector<goxPagePlan::Variant> variants(1);
    EXPECT_FALSE(goxUIGOXAdaptor::openChooseMountVariantDialog(goxLocation(1, 1), variants));
    EXPECT_EQ(variants.size(), 1u);
    EXPECT_EQ(logged(", logicDocCmd\n"), 4u) << logText();
    EXPECT_TRUE(host::Session::current().alerts().empty());

    goxUIGOXAdaptor::saveChosenUIVersion(L"V-200");
    goxUIGOXAdaptor::saveChosenUIContext(L"2");
    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    EXPECT_EQ(preferences.displayVersion, L"V-200");
    EXPECT_EQ(preferences.displayContext, L"2");

    goxPagePlanState state;
    goxPlaceData placeData;
    goxObjectDetail chosen;
    chooser.answers = {std::nullopt};
    goxUIGOXAdaptor::openChooseVersionDialog();
    goxUIGOXAdaptor::choosePublication(&chosen);
    EXPECT_FALSE(goxUIGOXAdaptor::choosePlan(goxKOVAObjectRef(L"PUB1", L"Publication"), state));
    EXPECT_FALSE(goxUIGOXAdaptor::openChooseMountVersionDialog(placeData, {goxIntPath{0}}));
    EXPECT_EQ(chooser.others, 3);
    EXPECT_EQ(chooser.opened.size(), 1u);
}

// Without a chooser the openers show the choose dialogs with their titles; cancelled, nothing is
// applied.
TEST_F(Adaptor, TheOpenersShowTheChooseDialogsAndCancelAppliesNothing)
{
    inKOVAUICVDialogController::install(nullptr);
    UIDriver& driver = UIDriver::current();
    std::vector<std::u16string> titles;
    const auto title = [&titles](host::ui::WidgetDriver& user) { titles.push_back(user.dialog()->GetWindow()->GetTitle()); };
    driver.when(kinKOVAChooseVersionDialogRsrcID).run(title).cancel();
    driver.when(kinKOVAChooseVersionDialogRsrcID).run(title).cancel();
    driver.when(kinKOVAChooseMountVersionDialogRsrcID).run(title).cancel();
    goxPagePlanState state;
    goxPlaceData placeData;
    EXPECT_FALSE(goxUIGOXAdaptor::choosePlan(goxKOVAObjectRef(L"PUB1", L"Publication"), state));
    EXPECT_FALSE(inKOVAUICVDialogController::getUserCancelled());
    EXPECT_TRUE(state.planID.empty());
    goxUIGOXAdaptor::openChooseVersionDialog();
    EXPECT_FALSE(goxUIGOXAdaptor::openChooseMountVersionDialog(placeData, {}));
    EXPECT_EQ(titles, (std::vector<std::u16string>{u"Choose plan", u"Choose version", u"Choose versions to mount"}));
}

}  // namespace goxUIGOXAdaptorTest
