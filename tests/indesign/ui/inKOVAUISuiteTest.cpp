// The selection suite: the abstract suite's rules over the concrete suites (with a test suite in
// a second concrete selection), the common checks on the template target, and the layout suite
// over stand-in documents.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "IinKOVAUISuite.h"
#include "UIDocumentFixture.h"
#include "host/Graphics.h"
#include "host/Interactive.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAUISuiteCSB.h"

namespace inKOVAUISuiteTest {

using host::UID;
using host::UIDRef;
using host::ui::SelectionKind;

// A concrete suite whose answers a test sets; it notes each call under its name.
class TestSuite : public inKOVAUISuiteCSB {
public:
    TestSuite(std::string name, std::vector<std::string>* log) : fName(std::move(name)), fLog(log) {}
    bool answer = false;
    host::ErrorCode applyResult = host::kSuccess;
    host::UIDRef item;

    bool canApplyinKOVATemplateTextFrameData() override { return note("any", answer); }
    bool canEdit() override { return note("all", answer); }
    void getTextSelection(bool, host::UIDRef& out, int32_t& start, int32_t& end) override
    {
        note("each", true);
        out = item;
        start = end = static_cast<int32_t>(item.GetUID());
    }
    host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder&) override
    {
        note("apply", true);
        return applyResult;
    }
    host::UIDList GetTarget() const override { return frontWorkspace(); }
    host::UIDList getTemplateTarget() const override { return host::UIDList(); }

private:
    bool note(const std::string& what, bool result)
    {
        fLog->push_back(fName + " " + what);
        return result;
    }
    std::string fName;
    std::vector<std::string>* fLog;
};

class SuiteTest : public kovatest::UIDocumentFixture {
protected:
    IinKOVAUISuite* suite() { return selection().QueryIntegratorSuite<IinKOVAUISuite>(); }
    // A test suite in place of the concrete selection's own, the selection made active.
    TestSuite* replace(SelectionKind kind, const std::string& name)
    {
        auto made = std::make_unique<TestSuite>(name, &log);
        TestSuite* raw = made.get();
        selection().concreteSelection(kind).setInterface(IinKOVAUISuite::kIID, std::move(made));
        selection().setActiveForTests(kind, true);
        return raw;
    }
    // The page item data of an object, stored with the logic plug-in's set-data command.
    void storeData(UID item, const goxKOVAPageItemDataHolder& holder)
    {
        auto command = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
        command->query<IinKOVAPageItemData>()->setData(holder);
        command->SetItemList(list({item}));
        ASSERT_EQ(host::CmdUtils::ProcessCommand(command.get()), host::kSuccess);
    }
    const goxKOVAPageItemDataHolder& dataOf(UID item) const { return db->query<IinKOVAPageItemData>(item)->getData(); }
    double tintOf(UID item) const { return db->query<host::GraphicStyle>(item)->fillTint; }
    static goxKOVAPageItemDataHolder holderWithStatus(int32_t status)
    {
        goxKOVAPageItemDataHolder holder;
        holder.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        holder.statusRecord = status;
        return holder;
    }
    static goxKOVAPageItemDataHolder holderWithSource(const std::wstring& source)
    {
        goxKOVAPageItemDataHolder holder;
        holder.attribID = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID(source));
        return holder;
    }
    std::vector<std::string> log;
};

TEST_F(SuiteTest, WithoutAConcreteSuiteAllAnswersTrueAnyFalseAndNothingIsWritten)
{
    IinKOVAUISuite* abstract = suite();
    ASSERT_NE(abstract, nullptr);
    auto expectNeutral = [&] {
        EXPECT_TRUE(abstract->canEdit());
        EXPECT_TRUE(abstract->canSetFrameIDTo(L"F1"));
        EXPECT_TRUE(abstract->isMarkedPlaceOf(goxKOVAObjectRef(L"P100", L"Product")));
        EXPECT_TRUE(abstract->canMarkAsPlaceOf());
        EXPECT_TRUE(abstract->isDeleteNoContentEnabled());
        EXPECT_TRUE(abstract->isRectangularBox());
        EXPECT_TRUE(abstract->isInsideGroup());
        EXPECT_FALSE(abstract->canApplyinKOVATemplateTextFrameData());
        EXPECT_FALSE(abstract->canApplyinKOVATemplateAssetFrameData());
        EXPECT_FALSE(abstract->canGetTextSelection());
        EXPECT_FALSE(abstract->isGotoSelectionPossible());
        EXPECT_FALSE(abstract->isVarloTable());
        UIDRef item(db, 4711);
        int32_t start = 3, end = 4;
        goxKOVAPageItemDataHolder holder = holderWithStatus(9);
        abstract->getTextSelection(true, item, start, end);
        abstract->getSelectionProperties(false, item, start, end);
        abstract->getinKOVAPageItemData(holder);
        EXPECT_EQ(item, UIDRef(db, 4711));
        EXPECT_EQ(start, 3);
        EXPECT_EQ(end, 4);
        EXPECT_EQ(holder.statusRecord, 9);
        EXPECT_EQ(abstract->applyinKOVAPageItemData(holderWithStatus(1)), host::kSuccess);
    };
    expectNeutral();
    // Without the host's integrator target the abstract suite answers the same, also with a
    // concrete selection active.
    replace(SelectionKind::Text, "text")->answer = true;
    session.setUtilityAvailable(host::ui::IID_IINTEGRATORTARGET, false);
    expectNeutral();
    session.setUtilityAvailable(host::ui::IID_IINTEGRATORTARGET, true);
    EXPECT_TRUE(log.empty());
}

TEST_F(SuiteTest, TheRulesWalkTheConcreteSuitesLastToFirst)
{
    // The host lists layout before text; the rules start with text.
    TestSuite* layoutSuite = replace(SelectionKind::Layout, "layout");
    TestSuite* textSuite = replace(SelectionKind::Text, "text");
    layoutSuite->item = ref(11);
    textSuite->item = ref(22);

    // Any: true at the first true.
    textSuite->answer = true;
    EXPECT_TRUE(suite()->canApplyinKOVATemplateTextFrameData());
    // All: false at the first false.
    textSuite->answer = false;
    EXPECT_FALSE(suite()->canEdit());
    EXPECT_EQ(log, std::vector<std::string>({"text any", "text all"}));
    layoutSuite->answer = textSuite->answer = true;
    EXPECT_TRUE(suite()->canEdit());
    log.clear();

    // Each: both write; the first in the host's list has the last word.
    UIDRef item;
    int32_t start = 0, end = 0;
    suite()->getTextSelection(false, item, start, end);
    EXPECT_EQ(log, std::vector<std::string>({"text each", "layout each"}));
    EXPECT_EQ(item, ref(11));
    EXPECT_EQ(start, 11);
    log.clear();

    // Process: stops at the first failure and leaves its code as the global error code.
    textSuite->applyResult = host::kFailure;
    EXPECT_EQ(suite()->applyinKOVAPageItemData(holderWithStatus(1)), host::kFailure);
    EXPECT_EQ(log, std::vector<std::string>({"text apply"}));
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kFailure);
    session.SetGlobalErrorCode(host::kSuccess);
    textSuite->applyResult = host::kSuccess;
    log.clear();
    EXPECT_EQ(suite()->applyinKOVAPageItemData(holderWithStatus(1)), host::kSuccess);
    EXPECT_EQ(log, std::vector<std::string>({"text apply", "layout apply"}));
}

TEST_F(SuiteTest, TheCommonChecksOnAnEmptyTarget)
{
    // The layout selection active with nothing in it.
    selection().setActiveForTests(SelectionKind::Layout, true);
    IinKOVAUISuite* abstract = suite();
    const goxKOVAObjectRef product(L"P100", L"Product");
    EXPECT_FALSE(abstract->canMarkAsPlaceOf());
    EXPECT_FALSE(abstract->isMarkedPlaceOf(product));
    EXPECT_FALSE(abstract->isInsideGroup());
    EXPECT_FALSE(abstract->isDeleteNoContentEnabled());
    EXPECT_TRUE(abstract->isRectangularBox());
    EXPECT_TRUE(abstract->canSetFrameIDTo(L"F1"));
    abstract->markAsPlaceOf(product);
    // Applying hands the set-data command an empty list, which it refuses; no tint is set.
    EXPECT_EQ(abstract->applyinKOVAPageItemData(holderWithStatus(2)), host::kFailure);
    session.SetGlobalErrorCode(host::kSuccess);
}

TEST_F(SuiteTest, DeleteNoContentIsRefusedInsideAGroupFilledFromADataSource)
{
    const UID inner = frame({10, 10, 60, 60});
    const UID other = frame({100, 10, 160, 60});
    const UID group = adopt(host::kGroupItemBoss, layer, {inner});
    selection().selectPageItems(list({inner}), 0);
    EXPECT_TRUE(suite()->isInsideGroup());
    EXPECT_TRUE(suite()->isDeleteNoContentEnabled());

    // A data source on the frame itself changes nothing; on its group it refuses.
    storeData(inner, holderWithSource(L"ProductImages"));
    EXPECT_TRUE(suite()->isDeleteNoContentEnabled());
    storeData(group, holderWithSource(L"ProductImages"));
    EXPECT_FALSE(suite()->isDeleteNoContentEnabled());
    // One such frame in the selection refuses it for the whole selection.
    selection().selectPageItems(list({other, inner}), 0);
    EXPECT_FALSE(suite()->isDeleteNoContentEnabled());
    EXPECT_TRUE(suite()->isInsideGroup());
    selection().selectPageItems(list({other}), 0);
    EXPECT_FALSE(suite()->isInsideGroup());
    EXPECT_TRUE(suite()->isDeleteNoContentEnabled());
}

TEST_F(SuiteTest, TheLayoutSuiteTakesTextFramesAsWholeStories)
{
    const UID first = textFrame({10, 10, 110, 60}, u"A story long enough to run on into the second frame of its thread.");
    const UID second = textFrame({10, 100, 110, 150});
    ASSERT_EQ(host::TextFrames::Link(*db, first, second), host::kSuccess);
    const UID graphic = frame({200, 10, 300, 110});
    storeData(first, holderWithStatus(3));

    // Both frames selected, the second first: each of the story's frames once, in thread order.
    selection().selectPageItems(list({second, first}), 0);
    IinKOVAUISuite* abstract = suite();
    EXPECT_TRUE(abstract->canApplyinKOVATemplateTextFrameData());
    EXPECT_FALSE(abstract->canApplyinKOVATemplateAssetFrameData());
    EXPECT_FALSE(abstract->isGotoSelectionPossible());
    UIDRef item;
    int32_t start = 5, end = 6;
    abstract->getSelectionProperties(true, item, start, end);
    EXPECT_EQ(item, ref(first));
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 6);
    // The data comes from the story's first frame, though the second was selected first.
    selection().selectPageItems(list({second}), 0);
    goxKOVAPageItemDataHolder holder;
    abstract->getinKOVAPageItemData(holder);
    EXPECT_EQ(holder.statusRecord, 3);

    // A text frame and a graphic frame: no template data fits.
    selection().selectPageItems(list({first, graphic}), 0);
    EXPECT_FALSE(abstract->canApplyinKOVATemplateTextFrameData());
    EXPECT_FALSE(abstract->canApplyinKOVATemplateAssetFrameData());
    EXPECT_FALSE(abstract->canApplyinKOVATemplateGroupFrameData());
    EXPECT_FALSE(abstract->canApplyinKOVATemplateActiveItemData());
    // The graphic frame alone: an asset frame, which go-to-selection can show.
    selection().selectPageItems(list({graphic}), 0);
    EXPECT_TRUE(abstract->canApplyinKOVATemplateAssetFrameData());
    EXPECT_TRUE(abstract->isGotoSelectionPossible());
}

TEST_F(SuiteTest, GroupsButtonsAndStatesOfMultiStateObjects)
{
    const UID a = frame({10, 10, 60, 60});
    const UID b = frame({100, 10, 160, 60});
    const UID c = frame({200, 10, 260, 60});
    const UID group = adopt(host::kGroupItemBoss, layer, {a});
    const UID button = adopt(host::kButtonItemBoss, layer, {b});
    const UID mso = adopt(host::kMultiStateObjectBoss, layer, {});
    const UID state = adopt(host::kGroupItemBoss, mso, {c});
    struct Case {
        UID item;
        bool group;
        bool active;
        bool asset;
    };
    for (const Case& each : {Case{group, true, false, false}, Case{button, false, true, false},
                             Case{mso, false, true, false}, Case{state, false, true, false}, Case{a, false, false, true}}) {
        selection().setActiveForTests(SelectionKind::Layout, false);
        ASSERT_TRUE(selection().selectPageItems(list({each.item}), 0)) << each.item;
        EXPECT_EQ(suite()->canApplyinKOVATemplateGroupFrameData(), each.group) << each.item;
        EXPECT_EQ(suite()->canApplyinKOVATemplateActiveItemData(), each.active) << each.item;
        EXPECT_EQ(suite()->canApplyinKOVATemplateAssetFrameData(), each.asset) << each.item;
    }
    // An empty group has no lock data below it: never editable through the suite.
    const UID empty = adopt(host::kGroupItemBoss, layer, {});
    selection().selectPageItems(list({empty}), 0);
    EXPECT_FALSE(suite()->canEdit());
    selection().selectPageItems(list({group, button}), 0);
    EXPECT_TRUE(suite()->canEdit());
}

TEST_F(SuiteTest, ApplyingStoresTheDataAndTintsByStatus)
{
    const UID f1 = frame({10, 10, 60, 60});
    const UID f2 = frame({100, 10, 160, 60});
    const UID f3 = frame({200, 10, 260, 60});
    selection().selectPageItems(list({f1, f2, f3}), 0);
    for (const auto& [status, tint] : std::vector<std::pair<int32_t, double>>{{2, 50}, {1, 100}, {4, 50}, {0, 50}, {5, 50}, {3, 100}}) {
        ASSERT_EQ(suite()->applyinKOVAPageItemData(holderWithStatus(status)), host::kSuccess) << status;
        for (UID each : {f1, f2, f3}) {
            EXPECT_EQ(dataOf(each).statusRecord, status);
            EXPECT_EQ(tintOf(each), tint) << status;  // 0 and 5 keep the tint before them
        }
    }
    // A locked frame: the selection cannot be edited.
    EXPECT_TRUE(suite()->canEdit());
    change([&] { db->modify<host::LockPosition>(f2)->itemLocked = true; });
    EXPECT_FALSE(suite()->canEdit());
}

}  // namespace inKOVAUISuiteTest
