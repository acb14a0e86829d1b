// Command sequences over the host: abort on destruction, marks, rollback, plain sequences.
#include <gtest/gtest.h>

#include <memory>

#include "goxPerformance.h"
#include "host/FunctionCommand.h"
#include "host/Session.h"
#include "host/StringData.h"
#include "inKOVABaseCommandSequence.h"
#include "inKOVACommandSequence.h"
#include "inKOVAPageFactory.h"

namespace inKOVACommandSequenceTest {

using namespace host;

namespace {

// Runs document changes inside command sequences and checks which survive when the sequence is
// ended, rolled back or destroyed. Each test gets a new document with one item whose text is
// "start". It changes that text through commands, which the open sequence picks up, then reads it
// straight from the database. The session is shared by the tests, so the open sequence count has
// to be back at zero after each of them.
class SequenceFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session& session = Session::current();
        // The session outlives a single test, so the class may already be registered by an earlier
        // one.
        if (!session.registry().findClass(kItem))
            session.registry().registerClass(kItem, "SequenceTestItem", {IID_ISTRINGDATA});
        // Clears any error an earlier test left in the session before the first command runs.
        session.SetGlobalErrorCode(kSuccess);
        db = session.newDocument();
        item = create();
        set(u"start");
    }
    void TearDown() override { Session::current().closeDocument(db); }

    UID create()
    {
        // The command's work returns nothing, so the new UID comes out through this captured
        // variable, which stays kInvalidUID if the work doesn't run.
        UID uid = kInvalidUID;
        FunctionCommand command([&](Command&) { uid = db->createObject(kItem); });
        Session::current().commands().process(command);
        return uid;
    }
    // The write goes through a command because only processed commands belong to a sequence and
    // can be undone with it.
    void set(const std::u16string& text)
    {
        FunctionCommand command([&](Command&) { db->modify<StringData>(item)->Set(text); });
        Session::current().commands().process(command);
    }
    std::u16string text() const { return db->query<StringData>(item)->Get(); }
    size_t openSequences() const { return Session::current().commands().openSequenceCount(); }

    static constexpr ClassID kItem = 0x7e50;
    Database* db = nullptr;
    UID item = kInvalidUID;
};

} // namespace

TEST_F(SequenceFixture, AbortableSequenceDestroyedWithoutEndLeavesTheDocumentAsBefore)
{
    UID created = kInvalidUID;
    {
        // The block closes without normalEnd, so the destructor has to undo both the new text and
        // the created object.
        inKOVACommandSequence sequence(PMString("0xa7a00kKOVALogicTableRefCmdKey"), true);
        set(u"changed");
        created = create();
        EXPECT_EQ(openSequences(), 1u);
    }
    EXPECT_EQ(openSequences(), 0u);
    EXPECT_EQ(text(), u"start");
    // Undoing a creation leaves the UID without a class.
    EXPECT_EQ(db->GetClass(created), kInvalidClass);
}

TEST_F(SequenceFixture, MarksRollbackTwiceThenNormalEndKeepsTheRest)
{
    {
        inKOVABaseCommandSequence sequence(PMString("key"), true);
        set(u"one");
        EXPECT_EQ(sequence.markRollbackState(), 0);
        set(u"two");
        EXPECT_EQ(sequence.markRollbackState(), 1);
        set(u"three");
        // Goes back past mark 1 to the state at mark 0, undoing both "three" and "two".
        sequence.rollback(0);
        EXPECT_EQ(text(), u"one");
        set(u"four");
        // Mark 0 outlives its own rollback, so "four" can be undone to it as well.
        sequence.rollback(0);  // again
        EXPECT_EQ(text(), u"one");
        sequence.rollback(2);  // equal to the mark count: nothing
        // As an unsigned value, the -1 that stands for "no mark" becomes the largest number,
        // beyond any mark count, and is ignored.
        sequence.rollback(static_cast<unsigned long>(-1));
        EXPECT_EQ(text(), u"one");
        set(u"kept");
        sequence.normalEnd();
        EXPECT_EQ(openSequences(), 0u);
        // After the end, marks and rollback do nothing: the ended work stays.
        sequence.rollback(0);
        EXPECT_EQ(text(), u"kept");
        // Still the index of the last mark taken; a new mark would have given 2.
        EXPECT_EQ(sequence.markRollbackState(), 1);
        sequence.normalEnd();
    }
    EXPECT_EQ(text(), u"kept");
}

TEST_F(SequenceFixture, RollbackAfterEndDoesNotReachAnEnclosingSequence)
{
    inKOVABaseCommandSequence outer(PMString("outer"), true);
    {
        inKOVABaseCommandSequence inner(PMString("inner"), true);
        set(u"inner work");
        EXPECT_EQ(inner.markRollbackState(), 0);
        set(u"after mark");
        inner.normalEnd();
        // The outer sequence is still open here, so a rollback that got through to the host could
        // undo its work.
        inner.rollback(0);
        EXPECT_EQ(text(), u"after mark");
    }
    outer.normalEnd();
    EXPECT_EQ(text(), u"after mark");
}

TEST_F(SequenceFixture, PlainSequenceKeepsItsWorkAndHasNoMarks)
{
    {
        inKOVACommandSequence sequence(PMString("plain"), false);
        set(u"plain work");
        // A sequence that isn't abortable answers -1 each time and takes no mark.
        EXPECT_EQ(sequence.markRollbackState(), -1);
        EXPECT_EQ(sequence.markRollbackState(), -1);
        sequence.rollback(0);
        EXPECT_EQ(text(), u"plain work");
        EXPECT_EQ(openSequences(), 1u);
        sequence.normalEnd();
        EXPECT_EQ(openSequences(), 1u);  // ended by the destructor
    }
    EXPECT_EQ(openSequences(), 0u);
    EXPECT_EQ(text(), u"plain work");
}

TEST_F(SequenceFixture, HostRefusingASequenceLeavesAnInertObject)
{
    // Set again before the second sequence below, so that the abortable and the plain form both
    // meet a refusal.
    Session::current().commands().refuseSequences(1);
    {
        inKOVABaseCommandSequence sequence(PMString("refused"), true);
        set(u"outside any sequence");
        EXPECT_EQ(sequence.markRollbackState(), -1);
        sequence.rollback(0);
        sequence.normalEnd();
    }
    // The text was changed outside a sequence, so neither the rollback nor the destructor had
    // anything to undo.
    EXPECT_EQ(text(), u"outside any sequence");
    Session::current().commands().refuseSequences(1);
    { inKOVABaseCommandSequence plain(PMString("refused"), false); }
    EXPECT_EQ(openSequences(), 0u);
}

TEST_F(SequenceFixture, GenericOwnerDeletesThroughTheInterface)
{
    // Held by the interface type, so the abort happens only if deleting through the base pointer
    // runs the derived destructor.
    std::unique_ptr<goxKOVACommandSequence> sequence = std::make_unique<inKOVACommandSequence>(PMString("key"), true);
    set(u"through the interface");
    sequence.reset();
    EXPECT_EQ(text(), u"start");
}

// What generic code gets from the page factory: an abortable sequence that rolls back to a mark
// and keeps the rest once ended.
TEST_F(SequenceFixture, TheFactorysSequenceRollsBackToAMark)
{
    {
        std::unique_ptr<goxKOVACommandSequence> sequence =
            inKOVAPageFactory::instance().createCommandSequence(L"0xa7a00kKOVALogicTableRefCmdKey", true);
        ASSERT_NE(sequence, nullptr);
        set(u"first group");
        const int mark = sequence->markRollbackState();
        set(u"second group");
        // Had the mark been -1, the cast would make this call do nothing and the text would stay
        // "second group".
        sequence->rollback(static_cast<unsigned long>(mark));
        EXPECT_EQ(text(), u"first group");
        sequence->normalEnd();
    }
    EXPECT_EQ(openSequences(), 0u);
    EXPECT_EQ(text(), u"first group");
}

TEST_F(SequenceFixture, TimerIsNamedByTheTranslatedKey)
{
    // Added before the sequence exists, so the key already has a translation whenever it is looked
    // up.
    Session::current().addString("en", u"0xa7a00kKOVALogicRelinkDocumentCmdKey", u"Relink document");
    {
        inKOVACommandSequence sequence(PMString("0xa7a00kKOVALogicRelinkDocumentCmdKey"), true);
        sequence.normalEnd();
    }
    // Read after the block, once the sequence is destroyed and its timing can have been recorded.
    const auto& statistics = goxPerformance::getStatistics();
    auto functionState = statistics.find(goxPerformance::FUNCTION_STATE);
    ASSERT_NE(functionState, statistics.end());
    EXPECT_EQ(functionState->second.count(L"Relink document"), 1u);
    EXPECT_EQ(functionState->second.count(L"0xa7a00kKOVALogicRelinkDocumentCmdKey"), 0u);
}

} // namespace inKOVACommandSequenceTest
