/*
 * Checks how plan markings on pages are written, read and cleared. Tests write a
 * goxKOVAPlaceDataHolder to a page through the set-holder command, directly or by way of the
 * document helper, and read it back from the page itself. The session's log of processed commands
 * shows whether a call really changed something or was skipped. Page indexes count from 0 while
 * page numbers follow the section start, so several tests turn on the mapping between the two.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LayoutDocuments.h"
#include "goxDocument.h"
#include "goxDocumentNS.h"
#include "goxFlatPlanHandler.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "support/CachedLog.h"

namespace inKOVAPlanMarksTest {

using namespace host;

class PlanMarksTest : public layout_docs::LayoutDocumentTest {
protected:
    // Four pages numbered from 5.
    void SetUp() override
    {
        LayoutDocumentTest::SetUp();
        db = newDocument();
        // Three pages join the one the new document is expected to have. With the section start at
        // 5, indexes 0 to 3 carry the numbers 5 to 8.
        addPages(db, 0, 1, 3);
        change([&] { db->modify<Section>(firstSection(db))->startNumber = 5; });
        helper = std::make_unique<inKOVADocumentHelper>(UIDRef(db, db->GetRootUID()));
    }
    goxKOVAPlaceDataHolder marking(int32_t index) const
    {
        return db->query<IinKOVALogicPlaceDataHolder>(page(db, index))->getData();
    }
    size_t setCommands() const
    {
        // The log keeps growing through a test and includes the commands of mark(), so tests take
        // a count beforehand and compare differences.
        const auto& log = session.commands().processedLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), kinKOVALogicSetPlaceDataHolderCmdBoss));
    }
    void mark(int32_t index, const std::wstring& plan)
    {
        goxKOVAPlaceDataHolder holder;
        holder.planID = plan;
        // The section ID is derived from the plan, "P" giving "SP", so a test can tell whether a
        // later plan change left the section alone.
        holder.sectionObjectID = L"S" + plan;
        setHolder(UIDList(db, {page(db, index)}), holder);
    }
    static ErrorCode setHolder(const UIDList& items, const goxKOVAPlaceDataHolder& holder)
    {
        auto command = CmdUtils::CreateCommand(kinKOVALogicSetPlaceDataHolderCmdBoss);
        command->query<IinKOVALogicPlaceDataHolder>()->setData(holder);
        command->SetItemList(items);
        const ErrorCode code = CmdUtils::ProcessCommand(command.get());
        // The result is kept before the session's global error is reset; otherwise a failure that
        // a test expects would still be set when the next command runs.
        Session::current().SetGlobalErrorCode(kSuccess);
        return code;
    }

    Database* db = nullptr;
    std::unique_ptr<inKOVADocumentHelper> helper;
};

TEST_F(PlanMarksTest, TheCommandSetsEveryItemOrNone)
{
    goxKOVAPlaceDataHolder holder;
    holder.planID = L"P1";
    holder.cell = goxCell(1, 2, 3, 4, L"C9");
    EXPECT_EQ(setHolder(UIDList(db, {page(db, 0), page(db, 2)}), holder), kSuccess);
    EXPECT_EQ(marking(0), holder);
    EXPECT_EQ(marking(2), holder);
    EXPECT_EQ(marking(1), goxKOVAPlaceDataHolder());

    goxKOVAPlaceDataHolder other;
    other.planID = L"P2";
    const UID spread = spreads(db).GetNthSpreadUID(0);  // carries no holder
    // The valid page stands before the spread in the list, so its unchanged marking shows that a
    // failing item leaves none of the others set.
    EXPECT_NE(setHolder(UIDList(db, {page(db, 1), spread}), other), kSuccess);
    EXPECT_EQ(marking(1), goxKOVAPlaceDataHolder());
    // An empty item list counts as a failure, not as nothing to do.
    EXPECT_NE(setHolder(UIDList(db), other), kSuccess);

    // Undone with its sequence.
    {
        CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        setHolder(UIDList(db, {page(db, 0)}), other);
        // The new value is visible inside the open sequence; aborting it brings back the holder
        // set at the start of the test.
        EXPECT_EQ(marking(0), other);
        CmdUtils::AbortCommandSequence(sequence);
    }
    EXPECT_EQ(marking(0), holder);
}

TEST_F(PlanMarksTest, MarkPageTakesPageNumbersFromTheFirstPages)
{
    goxPlaceData data;
    data.plan = goxKOVAObjectRef(L"PLAN7", L"Plan");
    data.destLocation = goxLocation(40, 50);
    data.sectionObjectID = L"SEC";
    helper->markPage(5, data);
    EXPECT_EQ(marking(0).planID, L"PLAN7");
    EXPECT_EQ(marking(0).sectionObjectID, L"SEC");
    EXPECT_EQ(marking(0).x, 40);
    EXPECT_EQ(marking(0).deltaX, 0);
    EXPECT_EQ(marking(0).deltaY, 0);
    // Number 8 less the section start 5 gives index 3, the last page.
    helper->markPage(8, data);
    EXPECT_EQ(marking(3).planID, L"PLAN7");

    const size_t before = setCommands();
    // The numbers just outside the range on either side. The upper bound in the message is
    // exclusive: start 5 plus four pages gives 9, though the last page is 8.
    for (int number : {4, 9}) {
        kovatest::CachedLog log;
        helper->markPage(number, data);
        EXPECT_EQ(log.count("Invalid page number requested " + std::to_string(number) + " (5 - 9)\n"), 1u);
    }
    EXPECT_EQ(setCommands(), before);
}

TEST_F(PlanMarksTest, UpdatePlanMarkingRunsOneCommandOrNone)
{
    mark(1, L"P");
    const size_t before = setCommands();
    // The page already carries this plan, so no command is issued.
    helper->updatePlanMarking(1, L"P");
    EXPECT_EQ(setCommands(), before);
    helper->updatePlanMarking(1, L"Q");
    EXPECT_EQ(setCommands(), before + 1);
    EXPECT_EQ(marking(1).planID, L"Q");
    EXPECT_EQ(marking(1).sectionObjectID, L"SP");  // the rest of the marking stays

    helper->updatePlanMarking(2, L"R");  // unmarked: only the plan ID
    goxKOVAPlaceDataHolder expected;
    expected.planID = L"R";
    EXPECT_EQ(marking(2), expected);

    kovatest::CachedLog log;
    // Index 4 equals the page count, which the message gives in brackets. For -1 the test checks
    // only that no command runs.
    helper->updatePlanMarking(4, L"X");
    helper->updatePlanMarking(-1, L"X");
    EXPECT_EQ(log.count("Invalid page index requested 4 (4)\n"), 1u);
    // The two commands are those for Q and R; the rejected indexes add none.
    EXPECT_EQ(setCommands(), before + 2);
}

TEST_F(PlanMarksTest, AddPageMarkingsCountsMarkedPagesByNumber)
{
    mark(0, L"P");
    mark(1, L"P");
    mark(2, L"Q");
    // The map already holds a count for number 6, so the result shows that counts are added to: 2
    // plus the page at index 1 makes 3. The unmarked page 8 gets no entry.
    goxDocumentNS::DocumentToPlanMap map{{6, {{L"P", 2}}}};
    helper->addPageMarkings(map);
    const goxDocumentNS::DocumentToPlanMap expected{{5, {{L"P", 1}}}, {6, {{L"P", 3}}}, {7, {{L"Q", 1}}}};
    EXPECT_EQ(map, expected);
}

// Numbering restarted, two pages share each number: unmounting a plan clears its marking on every
// page that carries it, and on no other page of the same number.
TEST_F(PlanMarksTest, UnmountingClearsThePlansMarkingOnEveryPageThatCarriesIt)
{
    addSection(db, 2, u"Again", 5);  // pages 5, 6, 5, 6
    ASSERT_EQ(helper->getPageNumber(3), 6);
    mark(0, L"R");
    mark(1, L"P");
    mark(2, L"Q");
    mark(3, L"P");
    // The document gets a helper of its own over the same database; the fixture's helper remains
    // with its unique_ptr and reads the results.
    goxDocument document(new inKOVADocumentHelper(UIDRef(db, db->GetRootUID())));
    goxFlatPlanHandler handler(document);
    const auto planned = [](const std::wstring& id) {
        goxObjectDetail page;
        page.object = goxKOVAObjectRef(id, L"Planned Page");
        return page;
    };
    // Reads the markings afresh at each call, one entry per page in index order, with an empty
    // string where no plan is set.
    const auto plans = [this] { return helper->getPlanMarkings(); };
    EXPECT_EQ(plans(), (std::vector<std::wstring>{L"R", L"P", L"Q", L"P"}));
    // P stands on indexes 1 and 3, which both have the number 6, so clearing only the first page
    // found by number would leave one behind.
    EXPECT_TRUE(handler.unmountPlannedPage(planned(L"P")));
    EXPECT_EQ(plans(), (std::vector<std::wstring>{L"R", L"", L"Q", L""}));
    // Q at index 2 shares the number 5 with R at index 0, and R has to survive.
    EXPECT_TRUE(handler.unmountPlannedPage(planned(L"Q")));
    EXPECT_EQ(plans(), (std::vector<std::wstring>{L"R", L"", L"", L""}));
    EXPECT_EQ(marking(2).sectionObjectID, L"SQ");  // only the plan ID goes
}

} // namespace inKOVAPlanMarksTest
