// The document adaptor and the cached document helper over the stand-in host: open, copies, save
// and save as (also cancelled and failing), close with the scheduled deletion of the file, the
// file's bytes, the composed name, the document data, and the cache's copies and safe saving.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "goxAssetDetail.h"
#include "goxCachedDocHelper.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/DocumentFile.h"
#include "host/Session.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"
#include "support/CachedLog.h"
#include "support/TempHome.h"

namespace inKOVADocumentHelperTest {

using namespace host;

namespace {

// The helpers take and return wide strings while these tests build paths as UTF-8. Alert texts
// arrive as UTF-16, so narrow passes through the wide form before it becomes UTF-8 again.
std::wstring wide(const std::string& s) { return goxKOVAStringUtils::fromUTF8(s); }
std::string narrow(const std::u16string& s) { return goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(s)); }

// Every test starts with no fault set and two files in its own folder: saved.kdoc, written and
// closed by the host, and template.kdoc, derived from it. The session is only referenced here, not
// owned, so whatever a test changes in it has to be put back in TearDown.
class DocumentHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inKOVALogicBosses::ensureRegistered();
        session.SetGlobalErrorCode(kSuccess);
        session.clearAlerts();
        session.setServerEdition(true);  // the documents folder is the temporary folder
        folder = home.path() + "/";
        saved = folder + "saved.kdoc";
        Database* made = session.newDocument();
        std::string error;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // missing saved.kdoc.
        ASSERT_TRUE(session.saveDocumentAs(*made, saved, error)) << error;
        session.closeDocument(made);
        std::string text = TempHome::read(saved);
        // The new member goes right behind the first brace, and its trailing comma joins it to the
        // members that follow: {"a":1} would become {"template": true,"a":1}. The file therefore
        // differs from saved.kdoc in this one member.
        text.insert(text.find('{') + 1, "\"template\": true,");
        templ = folder + "template.kdoc";
        TempHome::write(templ, text);
    }
    void TearDown() override
    {
        // Closing takes the document off the session's list, which is what ends the loop. Going
        // from the back avoids holding an iterator into a list that shrinks.
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
        // A deletion that a test scheduled but did not run is worked off here. Left in the queue,
        // it would reach the next test, and the check there for zero scheduled commands would
        // fail.
        CmdUtils::ProcessScheduledCmds();
        // An injected failure that no save used up would otherwise hit the saveDocumentAs in the
        // next SetUp.
        session.resetFaults();
        session.setServerEdition(false);
        session.SetGlobalErrorCode(kSuccess);
    }
    // With no alert this gives an empty text, so a comparison fails with a readable message
    // instead of reading the back of an empty list.
    std::string lastAlert() const { return session.alerts().empty() ? "" : narrow(session.alerts().back().text); }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    TempHome home;
    Session& session = Session::current();
    // folder ends in a slash, so file names are simply appended to it. Writing folder +
    // "/saved.kdoc" therefore yields a doubled slash, which the adoption test uses on purpose.
    std::string folder, saved, templ;
};

TEST_F(DocumentHelperTest, AnUnboundHelperAnswersEmpty)
{
    inKOVADocumentHelper helper(UIDRef::gNull);
    // The log is watched only from here on, after the construction, so the counts below belong to
    // the calls on the unbound helper. These calls leave log entries but raise no alert for the
    // user.
    kovatest::CachedLog log;
    EXPECT_FALSE(helper.isValid());
    EXPECT_FALSE(helper.saveDocumentAs(L"x.kdoc", true));
    EXPECT_TRUE(helper.getDocumentData().empty());
    // Without document data to read, the answer is a default holder, which callers can compare
    // against to recognise "nothing stored".
    EXPECT_EQ(helper.getKOVADocData(), goxKOVADocDataHolder());
    EXPECT_TRUE(session.alerts().empty());
    EXPECT_EQ(log.count("db"), 1u);
    EXPECT_EQ(log.count("docPersist"), 1u);
    EXPECT_TRUE(helper.clone() != nullptr);
}

TEST_F(DocumentHelperTest, OpenWithAndWithoutAWindow)
{
    // The first pass opens with a window and expects one, the second opens without and expects
    // none. Both passes use the same file, so the second also shows that the first one really
    // closed it.
    for (bool noWindow : {false, true}) {
        inKOVADocumentHelper helper(UIDRef::gNull);
        ASSERT_TRUE(helper.open(wide(saved), noWindow));
        ASSERT_TRUE(helper.isValid());
        Database* db = static_cast<inKOVADocumentHelper&>(helper).getDocumentRef().GetDataBase();
        EXPECT_EQ(session.windowCount(db), noWindow ? 0 : 1);
        helper.closeDocument(false);
        // After the close the pointer serves only as a key to ask the session with; it must not be
        // dereferenced any more.
        EXPECT_FALSE(session.isOpen(db));
    }
    inKOVADocumentHelper missing(UIDRef::gNull);
    EXPECT_FALSE(missing.open(wide(folder + "none.kdoc"), true));
    EXPECT_FALSE(missing.isValid());
    // rfind with position 0 matches only at the start, so this checks the prefix with the code 1
    // and leaves the host's own wording after the colon open.
    EXPECT_EQ(lastAlert().rfind("Process Command failed (1 : ", 0), 0u) << lastAlert();
    // The failure has been reported by the alert, and the helper resets the global code so that it
    // does not linger for later work.
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
}

TEST_F(DocumentHelperTest, CopiesAreOpenedFromTheSavedFileOnly)
{
    inKOVADocumentHelper fresh(session.newDocument()->GetRootRef());
    EXPECT_EQ(fresh.openCopy(), nullptr);
    EXPECT_EQ(lastAlert(), "Document has never been saved - can't open copy");

    inKOVADocumentHelper helper(UIDRef::gNull);
    ASSERT_TRUE(helper.open(wide(saved), true));
    // The count already includes the unsaved document from above and the one just opened, so the
    // test compares against it instead of a fixed number.
    const size_t open = session.documents().size();
    std::unique_ptr<goxDocumentHelper> copy = helper.openCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(session.documents().size(), open + 1);
    // openCopy hands back the general helper type; the document reference is reached through the
    // adaptor, hence the cast.
    const UIDRef copyRef = static_cast<inKOVADocumentHelper&>(*copy).getDocumentRef();
    EXPECT_NE(copyRef, helper.getDocumentRef());
    EXPECT_TRUE(session.isOpen(helper.getDocumentRef().GetDataBase()));
    // The copy counts as unsaved although its content came from a saved file, so it is not tied to
    // the original's file.
    EXPECT_FALSE(copyRef.GetDataBase()->isSaved());
}

TEST_F(DocumentHelperTest, ClosingWithDeletionRemovesTheFileWhenScheduledCommandsRun)
{
    inKOVADocumentHelper helper(UIDRef::gNull);
    ASSERT_TRUE(helper.open(wide(saved), true));
    helper.closeDocument(true);
    EXPECT_EQ(session.closeModes().back(), 1);
    // Closing only schedules the deletion. The file is still there until the scheduled commands
    // run, so code that needs it gone has to flush them first.
    EXPECT_TRUE(exists(saved));
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_FALSE(exists(saved));
    EXPECT_TRUE(helper.isValid());  // the reference stays, of no further use

    // A document without a file schedules the command all the same; it deletes nothing.
    inKOVADocumentHelper fresh(session.newDocument()->GetRootRef());
    // The count is taken before closing, so the check sees just the one command that this close
    // adds.
    const size_t scheduled = session.commands().scheduledCount();
    fresh.closeDocument(true);
    EXPECT_EQ(session.commands().scheduledCount(), scheduled + 1);
    goxKOVAUtils::flushScheduledCommands();
    // template.kdoc is the fixture file still left at this point, so its survival shows that the
    // command without a path touched nothing else.
    EXPECT_TRUE(exists(templ));
    EXPECT_TRUE(session.alerts().empty());
}

TEST_F(DocumentHelperTest, SavingAsCancelledAndFailing)
{
    inKOVADocumentHelper helper(session.newDocument()->GetRootRef());
    // A name without a folder is placed in the documents folder, which the server edition set in
    // SetUp points at the temporary one.
    ASSERT_TRUE(helper.saveDocumentAs(L"rel.kdoc", true));
    EXPECT_TRUE(exists(goxKOVAStringUtils::toUTF8(goxKOVAUtils::getDocumentsFolder()) + "rel.kdoc"));

    session.injectSaveFailure(SaveKind::SaveAs, kCancel, u"cancelled");
    EXPECT_FALSE(helper.saveDocumentAs(wide(folder + "c.kdoc"), false));
    EXPECT_TRUE(session.alerts().empty());
    // A cancelled save returns false without an alert and leaves kCancel standing, so that the
    // caller can tell it from a failure. The test has to reset the code itself before the next
    // step.
    EXPECT_EQ(session.GetGlobalErrorCode(), kCancel);
    EXPECT_FALSE(exists(folder + "c.kdoc"));
    session.SetGlobalErrorCode(kSuccess);

    session.injectSaveFailure(SaveKind::SaveAs, 7, u"disk full");
    EXPECT_FALSE(helper.saveDocumentAs(wide(folder + "c.kdoc"), false));
    EXPECT_EQ(lastAlert(), "SaveDocumentAs returned error 7\n");
    // A real error is handled the other way round from a cancel: it is shown as an alert and the
    // global code goes back to kSuccess.
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(exists(folder + "c.kdoc"));
}

// A copy is the document as it is, written into another file; the document keeps its own file,
// its name and its unsaved changes, and its next save goes to its own file.
TEST_F(DocumentHelperTest, SavingACopyLeavesTheDocumentAsItWas)
{
    Database* db = session.newDocument();
    inKOVADocumentHelper helper(db->GetRootRef());
    const std::string mine = folder + "mine.kdoc";
    ASSERT_TRUE(helper.saveDocumentAs(wide(mine), false));
    // The text on disk is kept before the document changes, to prove later that writing the copy
    // did not touch the document's own file.
    const std::string savedText = TempHome::read(mine);
    db->markChanged();
    ASSERT_TRUE(db->isModified());

    const std::string copy = folder + "copy.kdoc";
    // The text is filled beforehand to show that a successful copy empties it; a caller may pass
    // the same variable again.
    std::wstring failure = L"earlier";
    ASSERT_TRUE(helper.saveDocumentCopy(wide(copy), failure));
    EXPECT_EQ(failure, L"");
    // The copy is compared with the document in memory, so it has to include the change that
    // mine.kdoc does not have yet.
    EXPECT_EQ(TempHome::read(copy), DocumentFile::toText(*db));
    EXPECT_EQ(db->filePath(), mine);
    EXPECT_EQ(helper.getDocumentName(), L"mine.kdoc");
    EXPECT_TRUE(db->isModified());
    EXPECT_EQ(TempHome::read(mine), savedText);
    helper.saveDocument();
    EXPECT_FALSE(db->isModified());
    EXPECT_EQ(TempHome::read(mine), DocumentFile::toText(*db));

    // A copy the host cannot write writes nothing and hands back the host's words for it (its code
    // when it gives none), reporting nothing itself; a cancelled one hands back nothing.
    session.clearAlerts();
    session.injectSaveFailure(SaveKind::SaveACopy, 7, u"disk full");
    EXPECT_FALSE(helper.saveDocumentCopy(wide(folder + "c.kdoc"), failure));
    EXPECT_EQ(failure, L"disk full");
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    // With no words from the host the text is built from the operation and the code, so a failure
    // does not come back with an empty text.
    session.injectSaveFailure(SaveKind::SaveACopy, 7, u"");
    EXPECT_FALSE(helper.saveDocumentCopy(wide(folder + "c.kdoc"), failure));
    EXPECT_EQ(failure, L"SaveACopy returned error 7");
    session.injectSaveFailure(SaveKind::SaveACopy, kCancel, u"cancelled");
    EXPECT_FALSE(helper.saveDocumentCopy(wide(folder + "c.kdoc"), failure));
    // The variable still held the previous message, so the cancel has emptied it. A result of
    // false with an empty text is how the caller recognises a cancel here.
    EXPECT_EQ(failure, L"");
    EXPECT_TRUE(session.alerts().empty());
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_FALSE(exists(folder + "c.kdoc"));
    EXPECT_FALSE(inKOVADocumentHelper(UIDRef::gNull).saveDocumentCopy(wide(folder + "c.kdoc"), failure));
    EXPECT_FALSE(exists(folder + "c.kdoc"));
}

TEST_F(DocumentHelperTest, SavingInPlace)
{
    inKOVADocumentHelper fresh(session.newDocument()->GetRootRef());
    // A document without a file has no place to be saved in, so the call raises an alert rather
    // than choosing a path.
    fresh.saveDocument();
    EXPECT_EQ(lastAlert(), "Document has never been saved - can't save it");

    inKOVADocumentHelper helper(UIDRef::gNull);
    ASSERT_TRUE(helper.open(wide(saved), true));
    Database* db = helper.getDocumentRef().GetDataBase();
    goxKOVADocDataHolder data;
    data.versionID = L"3";
    // Storing the data marks the document as changed, which gives the two saves below something to
    // write and lets isModified tell the failed one from the successful one.
    helper.setKOVADocData(data);
    EXPECT_TRUE(db->isModified());
    session.injectSaveFailure(SaveKind::Save, 7, u"disk full");
    helper.saveDocument();
    EXPECT_EQ(lastAlert(), "Error saving document 7\n");
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    // The failed save keeps the document marked as changed, so the next saveDocument still writes
    // the data.
    EXPECT_TRUE(db->isModified());
    helper.saveDocument();
    EXPECT_FALSE(db->isModified());
    // The raw string includes the backslashes: the data sits in the file as a quoted text whose
    // inner quotes are escaped, so the search must be for V=\"3\" and not V="3".
    EXPECT_NE(TempHome::read(saved).find(R"(V=\"3\")"), std::string::npos);
}

TEST_F(DocumentHelperTest, DocumentDataBytesNameAndSettings)
{
    inKOVADocumentHelper helper(UIDRef::gNull);
    ASSERT_TRUE(helper.open(wide(saved), true));
    // The file is overwritten behind the open document, and the answer follows it, so the bytes
    // come from disk and not from the document in memory. 2048 is a multiple of 1024, 2500 is not,
    // and 0 is an empty file.
    for (size_t size : {2500u, 2048u, 0u}) {
        TempHome::write(saved, std::string(size, 'x'));
        EXPECT_EQ(helper.getDocumentData().size(), size);
    }

    // The name is given as a plain e followed by the combining accent U+0301, whose UTF-8 bytes
    // are CC 81. The helper answers with the single character U+00E9, so names compare equal
    // however they were typed.
    ASSERT_TRUE(helper.saveDocumentAs(wide(folder + "Cafe\xcc\x81.kdoc"), false));
    EXPECT_EQ(helper.getDocumentName(), L"Caf\u00e9.kdoc");

    goxKOVADocDataHolder data;
    data.versionID = L"12";
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    helper.setKOVADocData(data);
    EXPECT_EQ(helper.getKOVADocData().versionID, L"12");
    // Aborting the sequence takes the stored data back to the default holder, so setKOVADocData
    // can be part of a larger step that is undone as a whole.
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(helper.getKOVADocData(), goxKOVADocDataHolder());

    kovatest::CachedLog log;
    helper.recomposeDocument();
    EXPECT_EQ(log.count("globalRecompose"), 0u);
    // Hiding the component comes last because the first recompose needs it. Without it the call
    // logs the lack once and returns.
    helper.getDocumentRef().GetDataBase()->hideComponent(helper.getDocumentRef().GetUID(), IID_IGLOBALRECOMPOSE);
    helper.recomposeDocument();
    EXPECT_EQ(log.count("globalRecompose"), 1u);
}

TEST_F(DocumentHelperTest, AdoptingAnOpenDocument)
{
    inKOVADocumentHelper opener(UIDRef::gNull);
    ASSERT_TRUE(opener.open(wide(saved), true));
    // This helper starts unbound. Adopting binds it to a document that is already open and opens
    // nothing, so an unknown path returns false and leaves it unbound.
    inKOVADocumentHelper helper(UIDRef::gNull);
    EXPECT_FALSE(helper.adoptOpenDocument(wide(folder + "none.kdoc")));
    EXPECT_FALSE(helper.isValid());
    EXPECT_TRUE(helper.adoptOpenDocument(wide(saved)));
    EXPECT_EQ(helper.getDocumentRef(), opener.getDocumentRef());
    // The document is found by its file, however its path is spelt.
    const std::string relative = std::filesystem::relative(saved).string();
    for (const std::string& spelling : {folder + "/saved.kdoc", folder + "./saved.kdoc", relative}) {
        // A new helper for each spelling keeps a binding from an earlier pass from hiding a failed
        // lookup.
        inKOVADocumentHelper other(UIDRef::gNull);
        EXPECT_TRUE(other.adoptOpenDocument(wide(spelling))) << spelling;
        EXPECT_EQ(other.getDocumentRef(), opener.getDocumentRef()) << spelling;
    }
    // Opening it by another spelling brings the open document forward instead of a second one.
    inKOVADocumentHelper again(UIDRef::gNull);
    ASSERT_TRUE(again.open(wide(folder + "./saved.kdoc"), true));
    EXPECT_EQ(again.getDocumentRef(), opener.getDocumentRef());
    EXPECT_EQ(session.documents().size(), 1u);
}

TEST_F(DocumentHelperTest, TheCacheOpensClosesAndKeepsWhatAWindowShows)
{
    EXPECT_EQ(goxCachedDocHelper::Factory::installed(), nullptr);
    EXPECT_EQ(goxCachedDocHelper::Factory::createCachedDocHelper(), nullptr);
    // The factory is installed just long enough to create one helper and is taken out again
    // straight away, so other tests find none. The helper already created goes on working without
    // it.
    goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    std::unique_ptr<goxCachedDocHelper> cached = goxCachedDocHelper::Factory::createCachedDocHelper();
    goxCachedDocHelper::Factory::install(nullptr);
    ASSERT_NE(cached, nullptr);

    const size_t processed = session.commands().processedLog().size();
    EXPECT_FALSE(cached->open(wide(folder + "none.kdoc")));
    // The missing file is noticed before any command is processed, unlike in the document helper's
    // own open, where the failed command raises an alert.
    EXPECT_EQ(session.commands().processedLog().size(), processed);
    EXPECT_EQ(cached->getDocumentHelper(), nullptr);

    ASSERT_TRUE(cached->open(wide(saved)));
    EXPECT_TRUE(cached->isOpen());
    std::unique_ptr<goxDocumentHelper> helper = cached->getDocumentHelper();
    helper->openWindow();
    // The window opened above holds the document: even with deletion requested, close leaves it
    // open and schedules nothing that would remove the file, as the flush below confirms.
    cached->close(true);
    EXPECT_TRUE(cached->isOpen());
    goxKOVAUtils::flushScheduledCommands();
    EXPECT_TRUE(exists(saved));

    Database* db = static_cast<inKOVADocumentHelper&>(*helper).getDocumentRef().GetDataBase();
    session.closeDocument(db);  // the user closes the window and the document
    EXPECT_FALSE(cached->isOpen());
    kovatest::CachedLog log;
    cached->close(true);  // nothing left to close: asserted, nothing scheduled
    EXPECT_EQ(log.count("db"), 1u);
    EXPECT_EQ(session.commands().scheduledCount(), 0u);
    ASSERT_NE(cached->getDocumentHelper(), nullptr);
    // isValid speaks only of the reference, not of an open document. Here it is true although the
    // document has been closed, so isOpen is the question to ask before using it.
    EXPECT_TRUE(cached->getDocumentHelper()->isValid());
}

TEST_F(DocumentHelperTest, TheCacheDescribesItsDocument)
{
    inKOVACachedDocHelper cached;
    ASSERT_TRUE(cached.open(wide(saved)));
    goxAssetDetail detail = cached.getBasicData();
    EXPECT_EQ(detail.name, L"saved.kdoc");
    EXPECT_TRUE(detail.object.empty());
    EXPECT_TRUE(detail.version.empty());

    goxKOVADocDataHolder data;
    data.objectRef = goxKOVAObjectRef(L"42", L"3");
    data.versionID = L"5";
    // The data goes to the document through a temporary helper and is then seen by cached, because
    // both refer to the same document and neither keeps its own copy.
    cached.getDocumentHelper()->setKOVADocData(data);
    detail = cached.getBasicData();
    EXPECT_EQ(detail.object, data.objectRef);
    EXPECT_EQ(detail.version, L"5");

    const UIDRef ref = cached.getDocumentRef();
    ref.GetDataBase()->hideComponent(ref.GetUID(), IID_IINKOVALOGICDOCPERSISTDATA);
    // Without the persistent data the whole description stays empty, even the name, which comes
    // from the file and could be told without it.
    EXPECT_TRUE(cached.getBasicData().name.empty());
    EXPECT_EQ(cached.getFullPath(wide(folder), L"x.kdoc"), wide(folder + "x.kdoc"));
    // A name is one component of the folder, whatever separators it carries.
    EXPECT_EQ(cached.getFullPath(wide(folder), L"../x.kdoc"), wide(folder + ".._x.kdoc"));
    // Separators become underscores, so /abs turns into _abs. Dots next to other characters stay,
    // as in .._x.kdoc, but a bare .. would still mean the parent folder, so its dots are replaced
    // as well.
    EXPECT_EQ(cached.getFullPath(wide(folder), L"/abs"), wide(folder + "_abs"));
    EXPECT_EQ(cached.getFullPath(wide(folder), L".."), wide(folder + "__"));
}

TEST_F(DocumentHelperTest, ANeverSavedCacheDocumentIsCopiedFromItsFileUntilSaved)
{
    inKOVACachedDocHelper cached;
    // A document opened from the template counts as never saved, yet the cache can copy it,
    // because the cache remembers the path it opened. The document helper alone refuses in that
    // case.
    ASSERT_TRUE(cached.open(wide(templ)));
    const size_t open = session.documents().size();
    std::unique_ptr<goxDocumentHelper> copy = cached.openCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(session.documents().size(), open + 1);
    EXPECT_EQ(cached.clone()->openCopy(), nullptr);  // a clone has no file

    // The save replaces the file at the path in one step; a failing one keeps the old file.
    const std::string target = folder + "kept.kdoc";
    // A file with known content already stands at the target, so a failed save that damaged or
    // removed it would show.
    TempHome::write(target, "old");
    session.injectSaveFailure(SaveKind::SaveAs, 7, u"disk full");
    cached.ensureSaved(wide(target));
    EXPECT_EQ(TempHome::read(target), "old");
    EXPECT_EQ(lastAlert(), "SaveDocument as returned error 7\n");
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);

    cached.ensureSaved(wide(target));
    EXPECT_NE(TempHome::read(target), "old");
    EXPECT_TRUE(cached.getDocumentRef().GetDataBase()->isSaved());
    const std::string written = TempHome::read(target);
    // Once the document is saved, ensureSaved does no work, so it can be called again without
    // checking first.
    cached.ensureSaved(wide(target));  // saved before: nothing changes on disk
    EXPECT_EQ(TempHome::read(target), written);

    // With the document saved, a copy is still a second document with its own reference, not
    // another handle on the cached one.
    std::unique_ptr<goxDocumentHelper> savedCopy = cached.openCopy();
    ASSERT_NE(savedCopy, nullptr);
    EXPECT_NE(static_cast<inKOVADocumentHelper&>(*savedCopy).getDocumentRef(), cached.getDocumentRef());
}

} // namespace

} // namespace inKOVADocumentHelperTest
