// Commands, sequences, marks and the copy-on-write journal.
#include "KernelFixture.h"

#include "host/CmdUtils.h"
#include "host/Hierarchy.h"

namespace SequenceTest {

using namespace kernel_test;

namespace {

// Equal objects, classes and components; the next UID is not compared (undone creations keep
// their UIDs used).
bool sameAsSnapshot(const Database& db, const std::string& text)
{
    // An unreadable text yields a null document, so the function returns false and the calling
    // test fails. The message in error is dropped.
    std::string error;
    auto earlier = DocumentFile::fromText(text, Session::current().registry(), Session::current().commands().journal(), error);
    return earlier && db.sameContent(*earlier);
}

} // namespace

// Two commands of one sequence change, delete and create objects, and one undoes part of the
// other's work by deleting what it made. The abort has to restore the state before the first
// command, including both ends of a hierarchy link.
TEST_F(KernelTest, AbortRestoresCreatedChangedAndDeletedObjectsExactly)
{
    const UID a = addItem(*db, 1, u"a");
    const UID b = addItem(*db, 2, u"b");
    const UID c = addItem(*db, 3, u"c");
    // Taken before the sequence begins, so it describes exactly the state the abort has to return
    // to.
    const std::string before = snapshot();

    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_NE(sequence, nullptr);
    UID created = kInvalidUID;
    // ASSERT_TRUE in the lambda leaves only the lambda, not the test, so a failed deletion does
    // not stop the checks that follow.
    EXPECT_EQ(run([&](Command&) {
                  db->modify<TestValue>(a)->value = 10;
                  db->modify<TestValue>(a)->text = u"changed twice";
                  // This component may also be changed outside a command, yet a change made inside
                  // the sequence is undone with the rest: hits is back at 0 after the abort.
                  db->modify<TestScratch>(a)->hits = 5;
                  ASSERT_TRUE(db->deleteObject(b));
                  created = db->createObject(kTestItemBoss);
                  // The link is written on both sides, parent here and children of c next. If only
                  // one side were restored, c would keep a child that no longer exists.
                  db->modify<Hierarchy>(created)->parent = c;
                  db->modify<Hierarchy>(c)->children.push_back(created);
              }),
              kSuccess);
    EXPECT_EQ(run([&](Command&) {
                  db->modify<TestValue>(a)->value = 11;  // a later command: saved again
                  // The object is made and deleted within the same sequence, so undoing the
                  // deletion must not leave it alive: its class is invalid after the abort.
                  ASSERT_TRUE(db->deleteObject(created));
              }),
              kSuccess);
    // A deletion takes effect at once, while the sequence is still open and can still bring the
    // object back.
    EXPECT_EQ(db->GetClass(b), kInvalidClass);
    EXPECT_EQ(db->query<TestValue>(b), nullptr);
    CmdUtils::AbortCommandSequence(sequence);

    EXPECT_TRUE(sameAsSnapshot(*db, before));
    EXPECT_EQ(db->query<TestScratch>(a)->hits, 0);
    EXPECT_EQ(db->GetClass(created), kInvalidClass);
    // With the outermost sequence gone nothing can be rolled back any more, so no undo entry and
    // no open sequence may remain.
    EXPECT_EQ(session.commands().journal().entryCount(), 0u);
    EXPECT_EQ(session.commands().openSequenceCount(), 0u);
}

// Ending the outermost sequence keeps the value and drops the undo entries, so there is nothing
// left to roll back to.
TEST_F(KernelTest, EndedSequenceKeepsItsWork)
{
    const UID a = addItem(*db, 1);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    run([&](Command&) { db->modify<TestValue>(a)->value = 2; });
    EXPECT_EQ(CmdUtils::EndCommandSequence(sequence), kSuccess);
    EXPECT_EQ(db->query<TestValue>(a)->value, 2);
    EXPECT_EQ(session.commands().journal().entryCount(), 0u);
}

// A rollback leaves the sequence open and its mark usable, so new work can follow and be rolled
// back to the same mark. Values run 1, 2 at the first mark, 3 at the second, back to 2, then 4 and
// back to 2.
TEST_F(KernelTest, RollbackToAMarkTwiceAndLaterMarksLapse)
{
    const UID a = addItem(*db, 1);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    run([&](Command&) { db->modify<TestValue>(a)->value = 2; });
    // No command runs between this snapshot and the mark, so both stand for the same state.
    const std::string atFirst = snapshot();
    SequenceMarkPtr first = CmdUtils::SetSequenceMark(sequence);
    run([&](Command&) { db->modify<TestValue>(a)->value = 3; });
    SequenceMarkPtr second = CmdUtils::SetSequenceMark(sequence);
    run([&](Command&) { db->createObject(kTestItemBoss); });

    // Undoes two commands at once: the change to 3 and the object created after the second mark.
    EXPECT_TRUE(CmdUtils::RollBackCommandSequence(sequence, first));
    EXPECT_TRUE(sameAsSnapshot(*db, atFirst));
    run([&](Command&) {
        db->modify<TestValue>(a)->value = 4;
        db->createObject(kTestItemBoss);
    });
    EXPECT_TRUE(CmdUtils::RollBackCommandSequence(sequence, first));
    EXPECT_TRUE(sameAsSnapshot(*db, atFirst));
    // The second mark was set after the state rolled back to: it cannot come back.
    EXPECT_FALSE(CmdUtils::RollBackCommandSequence(sequence, second));
    // The refused rollback must also leave the data as it was.
    EXPECT_TRUE(sameAsSnapshot(*db, atFirst));

    // The abort reaches back beyond the first mark: the change from 1 to 2 came before it and is
    // undone as well.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(db->query<TestValue>(a)->value, 1);
}

// Covers an inner sequence that is aborted, one that is ended, and the outer abort over both. The
// value goes 1, 2, 3, back to 2 with the inner abort and to 1 with the outer one.
TEST_F(KernelTest, NestedSequences)
{
    const UID a = addItem(*db, 1);
    const std::string before = snapshot();

    CommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
    run([&](Command&) { db->modify<TestValue>(a)->value = 2; });
    const std::string afterOuterWork = snapshot();

    CommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
    run([&](Command&) { db->modify<TestValue>(a)->value = 3; });
    EXPECT_EQ(CmdUtils::EndCommandSequence(outer), kFailure);  // innermost first
    // The refused end above left both sequences open, so the inner one can still be aborted. That
    // takes the value from 3 back to 2 and keeps the outer work.
    CmdUtils::AbortCommandSequence(inner);
    EXPECT_TRUE(sameAsSnapshot(*db, afterOuterWork));

    CommandSequence* plain = CmdUtils::BeginCommandSequence();
    run([&](Command&) { db->createObject(kTestItemBoss); });
    CmdUtils::AbortCommandSequence(plain);  // a plain sequence cannot be aborted
    // The two are outer and plain. The abort left the plain one open, so it still has to be ended
    // before the outer one can be closed.
    EXPECT_EQ(session.commands().openSequenceCount(), 2u);
    EXPECT_EQ(CmdUtils::EndCommandSequence(plain), kSuccess);

    // The outer abort undoes the work of the ended inner sequence too.
    CmdUtils::AbortCommandSequence(outer);
    EXPECT_TRUE(sameAsSnapshot(*db, before));
}

// While an inner sequence is open, neither setting a mark nor rolling back works on the outer one.
// Once the inner one has ended, the outer mark works again.
TEST_F(KernelTest, MarksBelongToTheInnermostOpenSequence)
{
    CommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
    SequenceMarkPtr mark = CmdUtils::SetSequenceMark(outer);
    CommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
    // The mark was set on the outer sequence, so the inner one refuses it although it is the
    // innermost.
    EXPECT_FALSE(CmdUtils::RollBackCommandSequence(inner, mark));
    // Here mark and sequence match, but the sequence is not the innermost open one.
    EXPECT_FALSE(CmdUtils::RollBackCommandSequence(outer, mark));
    EXPECT_EQ(CmdUtils::SetSequenceMark(outer), nullptr);
    CmdUtils::EndCommandSequence(inner);
    EXPECT_TRUE(CmdUtils::RollBackCommandSequence(outer, mark));
    CmdUtils::EndCommandSequence(outer);
    // An ended sequence is gone: its marks do nothing.
    EXPECT_FALSE(CmdUtils::RollBackCommandSequence(outer, mark));
    CommandSequence* plain = CmdUtils::BeginCommandSequence();
    // A plain sequence cannot be rolled back, so asking it for a mark gives null.
    EXPECT_EQ(CmdUtils::SetSequenceMark(plain), nullptr);
    EXPECT_EQ(CmdUtils::EndCommandSequence(plain), kSuccess);
}

// A command fails by leaving the global error code set; its changes are then undone and the code
// becomes its result. The injected failure takes the same way out for a command that would
// otherwise succeed.
TEST_F(KernelTest, FailingCommandSetsErrorAndChangesNothing)
{
    const UID a = addItem(*db, 1);
    const std::string before = snapshot();

    // The command fails itself after changing things.
    EXPECT_EQ(run([&](Command&) {
                  db->modify<TestValue>(a)->value = 99;
                  db->createObject(kTestItemBoss);
                  db->deleteObject(a);
                  // Setting the code is all it takes to fail: run returns this 5, and the change,
                  // the creation and the deletion above are undone.
                  session.SetGlobalErrorCode(5, u"no room");
              }),
              5);
    // Only the data is rolled back. Code and text stay set for the caller until someone clears
    // them.
    EXPECT_EQ(session.GetGlobalErrorCode(), 5);
    EXPECT_EQ(session.GetGlobalErrorString(), u"no room");
    EXPECT_TRUE(sameAsSnapshot(*db, before));
    // While the error is pending no command runs.
    bool ran = false;
    // The pending code comes back as the result without the body being called, which ran proves.
    EXPECT_EQ(run([&](Command&) { ran = true; }), 5);
    EXPECT_FALSE(ran);
    session.SetGlobalErrorCode(kSuccess);

    // An injected failure: the command's work is done and then undone.
    session.commands().injectFailure(kTestSetValueCmdBoss, kCancel, u"cancelled", 1);
    std::unique_ptr<Command> command = CmdUtils::CreateCommand(kTestSetValueCmdBoss);
    ASSERT_NE(command, nullptr);
    // This writes to the command's own component, not to the document: 7 is the parameter the
    // command later stores in its items. It survives the failed run, so the same command object
    // can be processed again.
    command->query<TestValue>()->value = 7;
    command->SetItemList(UIDList(UIDRef(db, a)));
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kCancel);
    EXPECT_EQ(session.GetGlobalErrorString(), u"cancelled");
    EXPECT_TRUE(sameAsSnapshot(*db, before));
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);  // the injection was for once
    EXPECT_EQ(db->query<TestValue>(a)->value, 7);
}

// A failing command undoes only its own work: 3 goes back to 2, the value the earlier command
// left, and the sequence stays open. Aborting it then restores 1.
TEST_F(KernelTest, FailedCommandInsideASequenceKeepsEarlierWork)
{
    const UID a = addItem(*db, 1);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    run([&](Command&) { db->modify<TestValue>(a)->value = 2; });
    run([&](Command&) {
        db->modify<TestValue>(a)->value = 3;
        session.SetGlobalErrorCode(kFailure, u"x");
    });
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(db->query<TestValue>(a)->value, 2);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(db->query<TestValue>(a)->value, 1);
}

// Each command of a sequence is a position only while it runs: once it has ended, the copy it
// saved of a component the sequence had saved already is dropped, so a long sequence holds one
// copy per component and position, and every position still restores exactly.
TEST_F(KernelTest, ASequenceKeepsOneCopyOfAComponentItsCommandsAllChange)
{
    const UID a = addItem(*db, 1);
    const std::string before = snapshot();
    Journal& journal = session.commands().journal();
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    UID made = kInvalidUID;
    // An object created inside the sequence needs no saved copy, because undoing the creation
    // removes it with all its components.
    run([&](Command&) { made = db->createObject(kTestItemBoss); });
    for (int i = 0; i < 20; ++i)
        run([&](Command&) {
            db->modify<TestValue>(a)->value = 2 + i;
            db->modify<TestValue>(made)->value = 2 + i;  // made in the sequence: never copied
        });
    EXPECT_EQ(journal.entryCount(), 2u);  // the creation and one copy of a's value

    SequenceMarkPtr mark = CmdUtils::SetSequenceMark(sequence);
    const std::string atMark = snapshot();
    // The mark is a position of its own, so the first of these commands saves the value 21 once
    // more. The other nineteen add nothing that stays.
    for (int i = 0; i < 20; ++i)
        run([&](Command&) { db->modify<TestValue>(a)->value = 30 + i; });
    EXPECT_EQ(journal.entryCount(), 3u);  // one more copy, for the mark

    // A nested command changing what its own command changed before it; then the command fails.
    EXPECT_EQ(run([&](Command&) {
                  db->modify<TestValue>(a)->value = 60;
                  // The nested command is a further position inside the failing one. Both 60 and
                  // 61 have to go when the outer command fails.
                  run([&](Command&) { db->modify<TestValue>(a)->value = 61; });
                  session.SetGlobalErrorCode(kFailure, u"x");
              }),
              kFailure);
    session.SetGlobalErrorCode(kSuccess);
    // 49 is 30 + 19, the value left by the last loop pass before the failing command.
    EXPECT_EQ(db->query<TestValue>(a)->value, 49);
    // After the rollback of a failed command the sequence saves the component once more.
    run([&](Command&) { db->modify<TestValue>(a)->value = 70; });
    run([&](Command&) { db->modify<TestValue>(a)->value = 71; });
    // Three entries from before plus one for the change to 70; the change to 71 adds none, as the
    // component has been saved again by then.
    EXPECT_EQ(journal.entryCount(), 4u);

    // Brings the value back to 21, which is 2 + 19 from the first loop. The abort below then goes
    // on to 1.
    EXPECT_TRUE(CmdUtils::RollBackCommandSequence(sequence, mark));
    EXPECT_TRUE(sameAsSnapshot(*db, atMark));
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAsSnapshot(*db, before));
    EXPECT_EQ(journal.entryCount(), 0u);
}

// Outside a command each kind of change is refused through its return value: a null component, an
// invalid UID, or false. Callers therefore have to check modify before using the pointer.
TEST_F(KernelTest, PersistentDataChangesOnlyInCommands)
{
    const UID a = addItem(*db, 1);
    EXPECT_EQ(db->modify<TestValue>(a), nullptr);
    EXPECT_EQ(db->createObject(kTestItemBoss), kInvalidUID);
    EXPECT_FALSE(db->deleteObject(a));
    ASSERT_NE(db->modify<TestScratch>(a), nullptr);  // not persistent: free to change
    db->modify<TestScratch>(a)->hits = 1;
    EXPECT_EQ(db->query<TestScratch>(a)->hits, 1);
    // The root cannot be deleted, an unknown class cannot be made.
    run([&](Command&) {
        EXPECT_FALSE(db->deleteObject(db->GetRootUID()));
        EXPECT_EQ(db->createObject(0x7fff), kInvalidUID);
        // CreateCommand accepts this class, but createObject does not make a document object of
        // it.
        EXPECT_EQ(db->createObject(kTestSetValueCmdBoss), kInvalidUID);
    });
}

// A UID stays used after its object is deleted or its creation undone, so a reference kept by
// someone cannot come to mean a different object.
TEST_F(KernelTest, UIDsAreStableAndNeverReused)
{
    const UID a = addItem(*db, 1);
    const UID b = addItem(*db, 2);
    EXPECT_EQ(b, a + 1);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    const UID undone = addItem(*db, 3);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(db->GetClass(undone), kInvalidClass);
    run([&](Command&) { db->deleteObject(a); });
    const UID c = addItem(*db, 4);
    // The abort removed the object but did not give its number back, so the next item gets a
    // higher one.
    EXPECT_GT(c, undone);
    EXPECT_EQ(db->GetClass(a), kInvalidClass);
    // UIDs that name no object, whether zero or beyond the last one made, are answered with the
    // invalid class.
    EXPECT_EQ(db->GetClass(0), kInvalidClass);
    EXPECT_EQ(db->GetClass(c + 100), kInvalidClass);
    EXPECT_EQ(db->query<TestValue>(db->GetRootUID()), nullptr);  // the root lacks it
    EXPECT_TRUE(UIDRef(db, b).ExistsInDB());
    EXPECT_FALSE(UIDRef(db, a).ExistsInDB());
    EXPECT_FALSE(UIDRef::gNull.ExistsInDB());
}

// Scheduling only queues. Processing runs the queue in order, stops at the first failure and keeps
// the rest for a later call.
TEST_F(KernelTest, ScheduledCommandsRunLaterInOrder)
{
    const UID a = addItem(*db, 1);
    std::vector<int> order;
    CmdUtils::ScheduleCommand(std::make_unique<FunctionCommand>([&](Command&) { order.push_back(1); }));
    CmdUtils::ScheduleCommand(std::make_unique<FunctionCommand>([&](Command&) {
        // This change comes before the failure and has to be undone like that of a command
        // processed directly: the value is 1 afterwards.
        db->modify<TestValue>(a)->value = 5;
        session.SetGlobalErrorCode(kCancel, u"stop");
    }));
    CmdUtils::ScheduleCommand(std::make_unique<FunctionCommand>([&](Command&) { order.push_back(3); }));
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(CmdUtils::ProcessScheduledCmds(), kCancel);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_EQ(db->query<TestValue>(a)->value, 1);
    session.SetGlobalErrorCode(kSuccess);
    // With the error cleared, processing goes on with the third command. The failed one is not
    // tried again, or the result would be kCancel once more.
    EXPECT_EQ(CmdUtils::ProcessScheduledCmds(), kSuccess);
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST_F(KernelTest, UIDRefOrderAndEquality)
{
    Database* other = session.newDocument();
    const UIDRef a(db, 5), b(db, 7), c(other, 1);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // Exactly one of the two comparisons must hold. Which one is left open, so the test does not
    // depend on how the databases are ordered.
    EXPECT_NE(a < c, c < a);  // databases are ordered, one way or the other
    EXPECT_EQ(a, UIDRef(db, 5));
    EXPECT_NE(a, b);
    EXPECT_EQ(UIDRef(), UIDRef::gNull);
    UIDList list(db);
    EXPECT_TRUE(list.Append(a));
    // The list was made for db, so a reference into another database is refused and the size stays
    // 1.
    EXPECT_FALSE(list.Append(c));
    EXPECT_EQ(list.size(), 1u);
    session.closeDocument(other);
}

TEST_F(KernelTest, CommandsNestAndASequenceLeftOpenFailsTheCommand)
{
    const UID a = addItem(*db, 1);
    // A command that processes another: the inner failure undoes the inner work and fails the outer.
    EXPECT_EQ(run([&](Command&) {
                  db->modify<TestValue>(a)->value = 2;
                  run([&](Command&) {
                      db->modify<TestValue>(a)->value = 3;
                      session.SetGlobalErrorCode(kFailure, u"inner");
                  });
                  // The inner failure undid only the inner work, and the outer body keeps running.
                  // The code is still set when it returns, which fails the outer command too and
                  // takes the value back to 1.
                  EXPECT_EQ(db->query<TestValue>(a)->value, 2);
              }),
              kFailure);
    EXPECT_EQ(db->query<TestValue>(a)->value, 1);
    session.SetGlobalErrorCode(kSuccess);

    EXPECT_EQ(run([&](Command&) {
                  // The sequence is left open on purpose. The command then counts as failed, the
                  // sequence is closed for it, and the 4 is undone.
                  CmdUtils::BeginAbortableCmdSeq();
                  db->modify<TestValue>(a)->value = 4;
              }),
              kFailure);
    EXPECT_EQ(session.GetGlobalErrorString(), u"a command left a command sequence open");
    EXPECT_EQ(session.commands().openSequenceCount(), 0u);
    EXPECT_EQ(db->query<TestValue>(a)->value, 1);
    // No recording may go on after the failed command, or later work would be journaled for a
    // sequence nobody can end.
    EXPECT_FALSE(session.commands().journal().active());
}

// A document closed inside an abortable sequence takes its undo entries along: aborting the
// sequence afterwards restores what changed in the application and in the documents still open,
// and touches nothing of the closed one.
TEST_F(KernelTest, AbortAfterADocumentClosedRestoresOnlyWhatIsStillOpen)
{
    Database& app = session.appDatabase();
    const UID setting = addItem(app, 1);
    const UID kept = addItem(*db, 1);
    Database* closing = session.newDocument();
    const UID doomed = addItem(*closing, 1);

    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_NE(sequence, nullptr);
    UID created = kInvalidUID;
    EXPECT_EQ(run([&](Command&) {
                  app.modify<TestValue>(setting)->value = 2;
                  db->modify<TestValue>(kept)->value = 2;
                  closing->modify<TestValue>(doomed)->value = 2;
                  created = closing->createObject(kTestItemBoss);
              }),
              kSuccess);
    // Counted while all three databases are open, to compare with the count after the close.
    const size_t entries = session.commands().journal().entryCount();
    ASSERT_TRUE(session.closeDocument(closing));
    EXPECT_FALSE(session.isOpen(closing));
    EXPECT_EQ(session.commands().journal().entryCount(), entries);  // positions of the sequence stay valid
    // The journal has to go on recording after the close; this text is undone together with the
    // earlier value.
    EXPECT_EQ(run([&](Command&) { app.modify<TestValue>(setting)->text = u"after the close"; }), kSuccess);
    CmdUtils::AbortCommandSequence(sequence);

    EXPECT_EQ(app.query<TestValue>(setting)->value, 1);
    EXPECT_EQ(app.query<TestValue>(setting)->text, u"");
    EXPECT_EQ(db->query<TestValue>(kept)->value, 1);
    EXPECT_EQ(session.commands().journal().entryCount(), 0u);
    EXPECT_EQ(session.commands().openSequenceCount(), 0u);
    // Shows that the creation in the closed document did happen, so the abort really had such an
    // entry to pass over.
    EXPECT_NE(created, kInvalidUID);
    // The item lives in the application database, not in a document, so the test removes it
    // itself.
    run([&](Command&) { app.deleteObject(setting); });
}

// The context opens a sequence and closes it at the end of its scope. The global error code at
// that moment decides between keeping and undoing the work, so the braces matter.
TEST_F(KernelTest, ASequenceContextEndsOnSuccessAndAbortsOnTheGlobalErrorCode)
{
    const UID a = addItem(*db, 1, u"a");
    {
        CmdUtils::SequenceContext context;
        run([&](Command&) { db->modify<TestValue>(a)->value = 2; });
    }
    EXPECT_EQ(db->query<TestValue>(a)->value, 2);
    {
        CmdUtils::SequenceContext context;
        run([&](Command&) { db->modify<TestValue>(a)->value = 3; });
        // Set after the command has already succeeded, so it is the context and not the command
        // that undoes the 3. The code must still be set when the scope closes.
        ErrorUtils::PMSetGlobalErrorCode(kFailure);
        EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kFailure);
    }
    EXPECT_EQ(db->query<TestValue>(a)->value, 2);
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
}

} // namespace SequenceTest
