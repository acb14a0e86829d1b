// Opening, saving and closing documents as the host layer asks for them: the open-document
// command, saved state, layout windows and close modes, the file handler and save-as with
// injected failures, name composition, utilities by ID and the script managers.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/DocumentData.h"
#include "host/DocumentFile.h"
#include "host/FileUtils.h"
#include "host/HostText.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "support/TempHome.h"

namespace DocumentCommandsTest {

using namespace host;

namespace {

// Gives each test an empty session and one saved document, a.kdoc, in a temporary home. The
// session is shared with the other tests, so TearDown has to take back whatever a test left in it:
// open documents, injected faults and the global error code.
class DocumentCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session.SetGlobalErrorCode(kSuccess);
        folder = home.path() + "/";
        Database* made = session.newDocument();
        std::string error;
        ASSERT_TRUE(session.saveDocumentAs(*made, folder + "a.kdoc", error)) << error;
        // Closed again so that the tests open a.kdoc from disk instead of meeting a document that
        // is already open.
        session.closeDocument(made);
    }
    void TearDown() override
    {
        // Closing a document takes it out of the list being read, so the loop asks for the last
        // one afresh each time instead of iterating.
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
        // Injected faults that a test did not use up would otherwise strike in the next one.
        session.resetFaults();
        session.SetGlobalErrorCode(kSuccess);
    }

    // Runs the open-document command; the command for its item list and result.
    std::unique_ptr<Command> open(const std::string& path, int32_t openFlags, ErrorCode& result)
    {
        // The command is handed back even if it failed, so that the caller can check that its item
        // list stayed empty. Its data must be set before it is processed.
        std::unique_ptr<Command> command = CmdUtils::CreateCommand(kOpenDocCmdBoss);
        command->query<OpenFileCmdData>()->Set(IDFile(path), 0, openFlags, 0, 0);
        result = CmdUtils::ProcessCommand(command.get());
        return command;
    }

    // Outlives TearDown, as members are destroyed after it, so the documents are closed while
    // their files still exist.
    TempHome home;
    Session& session = Session::current();
    std::string folder;
};

TEST_F(DocumentCommandsTest, TheOpenCommandAnswersTheDocumentAsItsOneItem)
{
    // Makes a template from the saved document by putting the flag right after the first brace of
    // its JSON text. The comma at its end joins it to the members that follow.
    std::string text = TempHome::read(folder + "a.kdoc");
    text.insert(text.find('{') + 1, "\"template\": true,");
    TempHome::write(folder + "t.kdoc", text);
    TempHome::write(folder + "bad.kdoc", "not a document");

    struct Case {
        std::string file;
        int32_t flags;
        bool opens;
        bool ownFile;  // the document has the file as its own (saved state)
    };
    // A file opened as a copy and a template opened plainly both give a document that does not own
    // the file: it counts as unsaved and has an untitled name. Only a.kdoc without flags keeps the
    // file as its own.
    const Case cases[] = {
        {"a.kdoc", 0, true, true},  {"a.kdoc", OpenFileCmdData::kOpenCopy, true, false},
        {"t.kdoc", 0, true, false}, {"bad.kdoc", 0, false, false},
        {"missing.kdoc", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.flags));
        ErrorCode result = kSuccess;
        std::unique_ptr<Command> command = open(folder + c.file, c.flags, result);
        // A failed open sets the global error, whose text names the file. The code has to be
        // cleared by hand, or it would still stand when the next case runs.
        if (!c.opens) {
            EXPECT_EQ(result, kFailure);
            EXPECT_NE(HostText::toUTF8(session.GetGlobalErrorString()).find(c.file), std::string::npos);
            EXPECT_TRUE(command->GetItemList().empty());
            session.SetGlobalErrorCode(kSuccess);
            continue;
        }
        ASSERT_EQ(result, kSuccess);
        // Checked with an assertion since the first item is read right after.
        ASSERT_EQ(command->GetItemList().size(), 1u);
        const UIDRef document = command->GetItemList().GetRef(0);
        const DocumentData* data = document.GetDataBase()->query<DocumentData>(document.GetUID());
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->IsSaved(), c.ownFile);
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with "Untitled-". For a.kdoc opened plainly both sides are false and the
        // check holds.
        EXPECT_EQ(data->GetName().rfind(u"Untitled-", 0) == 0, !c.ownFile);
        // Closed within the case, so that the next one, which opens the same a.kdoc as a copy,
        // does not find it open.
        session.closeDocument(document.GetDataBase());
    }
}

TEST_F(DocumentCommandsTest, WindowsCloseModesAndSavedState)
{
    Database* fresh = session.newDocument();
    EXPECT_FALSE(fresh->isSaved());
    const UIDRef ref = fresh->GetRootRef();
    const PresentationList* windows = fresh->query<PresentationList>(fresh->GetRootUID());
    ASSERT_NE(windows, nullptr);
    EXPECT_EQ(windows->size(), 0);
    // Each call opens a further window on the document; the second does not reuse the first, so
    // the list grows to 2.
    SDKLayoutHelper::OpenLayoutWindow(ref);
    SDKLayoutHelper::OpenLayoutWindow(ref);
    EXPECT_EQ(fresh->query<PresentationList>(fresh->GetRootUID())->size(), 2);

    // Saving under a path gives the untitled document its file, and its name becomes the last part
    // of that path.
    EXPECT_EQ(SDKLayoutHelper::SaveDocumentAs(ref, IDFile(folder + "b.kdoc")), kSuccess);
    EXPECT_TRUE(fresh->isSaved());
    EXPECT_EQ(fresh->name(), u"b.kdoc");

    // The last argument is the close mode. The session records the modes it was given, so the
    // latest entry shows that the helper passed 3 on.
    EXPECT_EQ(SDKLayoutHelper::CloseDocument(ref, false, 0, false, 3), kSuccess);
    EXPECT_EQ(session.closeModes().back(), 3);
    // The document is closed, so from here on its pointer and reference serve only to ask about
    // it; nothing is read through them.
    EXPECT_FALSE(session.isOpen(fresh));
    EXPECT_EQ(session.windowCount(fresh), 0);
    // Closing the same reference a second time is reported as a failure.
    EXPECT_EQ(SDKLayoutHelper::CloseDocument(ref), kFailure);
}

TEST_F(DocumentCommandsTest, FailingAndCancelledSavesWriteNothing)
{
    std::string error;
    Database* db = session.openDocument(folder + "a.kdoc", error);
    ASSERT_NE(db, nullptr) << error;
    // The bytes on disk before any save, against which each failed save is compared.
    const std::string before = TempHome::read(folder + "a.kdoc");
    const DocumentUtils* utils = QueryUtils<DocumentUtils>();
    ASSERT_NE(utils, nullptr);
    std::unique_ptr<DocFileHandler> handler = utils->QueryDocFileHandler(db->GetRootRef());
    ASSERT_NE(handler, nullptr);
    EXPECT_TRUE(handler->CanSave());

    struct Case {
        SaveKind kind;
        ErrorCode code;
    };
    // Each kind of save meets an injected failure with code 7, and Save and SaveAs also a
    // cancellation. Both must leave the same state: the code set, the file as it was and the
    // document still changed.
    for (const Case& c : {Case{SaveKind::Save, kCancel}, Case{SaveKind::Save, 7}, Case{SaveKind::SaveAs, kCancel},
                          Case{SaveKind::SaveAs, 7}, Case{SaveKind::SaveACopy, 7}}) {
        // An injection is used up by the save it hits, so every round sets its own. Marking the
        // document changed makes the later check meaningful: a save that wrongly counted as done
        // would clear the mark.
        session.injectSaveFailure(c.kind, c.code, u"disk full");
        db->markChanged();
        if (c.kind == SaveKind::Save) {
            handler->Save();
        } else if (c.kind == SaveKind::SaveACopy) {
            // The target does not exist before this round, so its absence afterwards shows that no
            // partial copy is left.
            handler->SaveACopy(IDFile(folder + "copy.kdoc"));
            EXPECT_FALSE(std::filesystem::exists(folder + "copy.kdoc"));
        } else {
            EXPECT_EQ(SDKLayoutHelper::SaveDocumentAs(db->GetRootRef(), IDFile(folder + "a.kdoc")), c.code);
        }
        // Save and SaveACopy are judged by the global error code here; only SaveDocumentAs is also
        // checked by its returned code.
        EXPECT_EQ(session.GetGlobalErrorCode(), c.code);
        EXPECT_EQ(TempHome::read(folder + "a.kdoc"), before);
        EXPECT_TRUE(db->isModified());
        // Cleared so that the next round sees its own code and not this one.
        session.SetGlobalErrorCode(kSuccess);
    }
    // A copy is written as the document is, which stays as it was: its file, name and changes.
    handler->SaveACopy(IDFile(folder + "copy.kdoc"));
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    EXPECT_EQ(TempHome::read(folder + "copy.kdoc"), DocumentFile::toText(*db));
    EXPECT_EQ(db->filePath(), folder + "a.kdoc");
    EXPECT_EQ(db->name(), u"a.kdoc");
    EXPECT_TRUE(db->isModified());
    EXPECT_EQ(TempHome::read(folder + "a.kdoc"), before);
    // The injection is used up: the next save writes.
    handler->Save();
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    EXPECT_FALSE(db->isModified());

    // A never-saved document has no file to save into, but can be copied and stays untitled.
    Database* fresh = session.newDocument();
    EXPECT_FALSE(utils->QueryDocFileHandler(fresh->GetRootRef())->CanSave());
    utils->QueryDocFileHandler(fresh->GetRootRef())->SaveACopy(IDFile(folder + "fresh.kdoc"));
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);
    EXPECT_TRUE(std::filesystem::exists(folder + "fresh.kdoc"));
    EXPECT_FALSE(fresh->isSaved());
    // A null reference gives no handler, so a caller has to check the result before using it.
    EXPECT_EQ(utils->QueryDocFileHandler(UIDRef::gNull), nullptr);
}

TEST_F(DocumentCommandsTest, TheSaveCommandSavesThroughTheFileHandlerAndFailsAsItDoes)
{
    std::string error;
    Database* db = session.openDocument(folder + "a.kdoc", error);
    ASSERT_NE(db, nullptr) << error;
    const DocumentCommands* commands = QueryUtils<DocumentCommands>();
    ASSERT_NE(commands, nullptr);
    // Without a document no command is made; the null shows up at creation, before anything is
    // processed.
    EXPECT_EQ(commands->CreateSaveCommand(UIDRef::gNull, 2), nullptr);

    // An injected failure fails the command with its code and text; the document stays unsaved.
    db->markChanged();
    session.injectSaveFailure(SaveKind::Save, 7, u"disk full");
    std::unique_ptr<Command> save = commands->CreateSaveCommand(db->GetRootRef(), 2);
    ASSERT_NE(save, nullptr);
    // The flags given at creation stay readable on the command, here 2.
    EXPECT_EQ(static_cast<SaveDocCmd*>(save.get())->GetUIFlags(), 2);
    EXPECT_EQ(CmdUtils::ProcessCommand(save.get()), 7);
    EXPECT_EQ(session.GetGlobalErrorString(), u"disk full");
    EXPECT_TRUE(db->isModified());
    // The error of the failed command is cleared first, so that it cannot be taken for a result of
    // the second one.
    session.SetGlobalErrorCode(kSuccess);
    // The temporary command lives until the whole expression ends, so the raw pointer stays valid
    // while it is processed.
    EXPECT_EQ(CmdUtils::ProcessCommand(commands->CreateSaveCommand(db->GetRootRef(), 2).get()), kSuccess);
    EXPECT_FALSE(db->isModified());

    // A never-saved document has no file: the command fails and writes nothing.
    Database* fresh = session.newDocument();
    EXPECT_EQ(CmdUtils::ProcessCommand(commands->CreateSaveCommand(fresh->GetRootRef(), 2).get()), kFailure);
    EXPECT_FALSE(fresh->isSaved());
    session.SetGlobalErrorCode(kSuccess);
}

TEST_F(DocumentCommandsTest, FileUtilities)
{
    // Here an e is followed by the combining accent U+0301, two characters that look like one.
    // Normalizing joins each such pair into the single character U+00E9, so names typed either way
    // compare equal; the other letters stay as they are.
    PMString name(u"Cafe\u0301 re\u0301sume\u0301.kdoc");
    FileUtils::NormalizeUnComposedUnicodeChars(&name);
    EXPECT_EQ(name.text(), u"Caf\u00e9 r\u00e9sum\u00e9.kdoc");

    // Created so that the first three cases compare paths that exist on disk; the /none paths test
    // the comparison for files that do not.
    std::filesystem::create_directories(folder + "x/y");
    const struct {
        std::string a, b;
        bool same;
    } cases[] = {
        {folder + "x/y", folder + "x//y/", true},
        {folder + "x/y", folder + "x/./y", true},
        {folder + "x/y", folder + "x", false},
        {"/none/here", "/none//here/", true},
        {"/none/here", "/none/there", false},
        // Paths of files that do not exist compare in their absolute, resolved forms.
        {"/none/here", "/none/x/../here", true},
        {std::filesystem::current_path().string() + "/none", "./none", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileUtils::IsSameFile(IDFile(c.a), IDFile(c.b)), c.same) << c.a << " " << c.b;

    // The folder already ends in a slash, and appending must not add a second one.
    IDFile file(folder);
    FileUtils::AppendPath(&file, PMString(u"a.kdoc"));
    EXPECT_EQ(file.GetPath(), folder + "a.kdoc");
    EXPECT_EQ(FileUtils::GetFileSize(file), static_cast<int64_t>(TempHome::read(folder + "a.kdoc").size()));
    // A missing file has size -1, which keeps it apart from an empty file of size 0.
    EXPECT_EQ(FileUtils::GetFileSize(IDFile(folder + "none")), -1);
}

TEST_F(DocumentCommandsTest, UtilitiesByIDAndScriptManagers)
{
    struct Double : IPMUnknown {};
    // The session is given a pointer to this local object, so it has to be taken out again before
    // the test returns.
    Double service;
    constexpr InterfaceID kService = 0x7e7e;
    EXPECT_EQ(session.queryUtility(kService), nullptr);
    session.installUtility(kService, &service);
    EXPECT_EQ(session.queryUtility(kService), &service);
    // Switching a utility off hides it from queries although it is still installed.
    session.setUtilityAvailable(kService, false);
    EXPECT_EQ(session.queryUtility(kService), nullptr);
    // The faults are reset before the utility is taken out, so that the null afterwards comes from
    // its removal and not from the switch.
    session.resetFaults();
    session.installUtility(kService, nullptr);
    EXPECT_EQ(session.queryUtility(kService), nullptr);

    const ScriptUtils* scripts = QueryUtils<ScriptUtils>();
    ASSERT_NE(scripts, nullptr);
    ASSERT_FALSE(scripts->GetScriptManagers().empty());
    EXPECT_EQ(scripts->GetScriptManagers()[0].GetExecutionState(), 0);
    // Changes the session's own entry, then asks the utility again: the new state has to show
    // there.
    session.scriptManagers()[0].state = 1;
    EXPECT_EQ(scripts->GetScriptManagers()[0].GetExecutionState(), 1);
    // Put back by hand, since the session is shared and TearDown does nothing to the script
    // managers directly.
    session.scriptManagers()[0].state = 0;
}

} // namespace

} // namespace DocumentCommandsTest
