// The logic plug-in's data interfaces and set-data commands over the stand-in host: undone with
// their sequence, equal data changes nothing, all-or-nothing page item data, the process folder
// compared as a file, the stored record and a record that reads back in another form, and reading
// the preferences without parsing.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <nlohmann/json.hpp>

#include "Observer.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxProcessFolderChange.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/DocumentFile.h"
#include "host/FunctionCommand.h"
#include "host/HostIDs.h"
#include "host/Session.h"
#include "host/StringData.h"
#include "host/ui/DocumentSubjects.h"
#include "inKOVALogicAppPersistData.h"
#include "inKOVALogicBosses.h"
#include "inKOVALogicDeleteFileCmd.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"
#include "inKOVAPageItemDataPersist.h"
#include "support/CachedLog.h"
#include "support/ProcessFolderChanges.h"
#include "support/TempHome.h"

namespace inKOVAPersistDataTest {

using namespace host;

namespace {

// Each test starts on a new document already marked saved, so a later isModified() reports only
// what the test itself did. Tests that close and reopen the document must put the result back into
// db, because TearDown closes whatever db points to.
class PersistDataTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        inKOVALogicBosses::ensureRegistered();
        // The session is shared by the tests, so an error code, alerts or broadcasts left behind
        // would otherwise be counted in the next test.
        session.SetGlobalErrorCode(kSuccess);
        session.clearAlerts();
        session.clearBroadcasts();
        db = session.newDocument();
        db->markSaved();
    }
    void TearDown() override
    {
        session.closeDocument(db);
        session.resetFaults();
        session.SetGlobalErrorCode(kSuccess);
    }

    goxKOVADocDataHolder docData(const std::wstring& version) const
    {
        goxKOVADocDataHolder holder;
        holder.versionID = version;
        return holder;
    }
    // The reference leads into the data held by the open document, so read it again after closing
    // or reopening instead of keeping it.
    const goxKOVADocDataHolder& storedDocData() const
    {
        return db->query<IinKOVALogicDocPersistData>(db->GetRootUID())->getData();
    }
    // The new data travels on the command's own copy of the data interface, while the item list
    // names the objects that are to receive it.
    ErrorCode setDocData(const goxKOVADocDataHolder& holder, const UIDList& items)
    {
        std::unique_ptr<Command> command = CmdUtils::CreateCommand(kinKOVASetDocDataCmdBoss);
        command->query<IinKOVALogicDocPersistData>()->setData(holder);
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command.get());
    }
    // The object is created from within a function command, and the UID leaves through the
    // captured variable; it stays kInvalidUID if the body does not run.
    UID newFrame()
    {
        UID uid = kInvalidUID;
        FunctionCommand make([&](Command&) { uid = db->createObject(kSplineItemBoss); });
        session.commands().process(make);
        return uid;
    }

    TempHome home;
    Session& session = Session::current();
    Database* db = nullptr;
};

TEST_F(PersistDataTest, SetDocDataIsUndoneWithItsSequenceAndEqualDataChangesNothing)
{
    const UIDList document(db->GetRootRef());
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(setDocData(docData(L"7"), document), kSuccess);
    EXPECT_EQ(storedDocData().versionID, L"7");
    CmdUtils::AbortCommandSequence(sequence);
    // The new document held default data, so undoing the sequence has to bring back a default
    // holder, not merely an empty version.
    EXPECT_EQ(storedDocData(), goxKOVADocDataHolder());

    ASSERT_EQ(setDocData(docData(L"8"), document), kSuccess);
    EXPECT_TRUE(db->isModified());
    // Clearing the flag set by the first L"8" lets the second, equal one show by itself whether it
    // touches the document.
    db->markSaved();
    ASSERT_EQ(setDocData(docData(L"8"), document), kSuccess);
    EXPECT_FALSE(db->isModified());
    // The document's root is no workspace: nothing is broadcast for document data.
    EXPECT_TRUE(session.broadcasts().empty());

    // An item without document data is skipped; the others change.
    const UID frame = newFrame();
    // The frame is listed before the root: a command that stopped at the first unsuitable item
    // would leave the version at L"8".
    ASSERT_EQ(setDocData(docData(L"9"), UIDList(db, {frame, db->GetRootUID()})), kSuccess);
    EXPECT_EQ(storedDocData().versionID, L"9");
}

TEST_F(PersistDataTest, EmptyItemListsAndMissingDataFailTheCommands)
{
    struct Case {
        ClassID command;
        std::string report;
    };
    // The reports are compared whole, and the page item command's text ends in a line break where
    // the other two do not.
    for (const Case& c : {Case{kinKOVASetDocDataCmdBoss, "empty item list"}, Case{kinKOVASetAppDataCmdBoss, "empty item list"},
                          Case{kinKOVASetPageItemDataCmdBoss, "empty item list\n"}}) {
        session.clearAlerts();
        std::unique_ptr<Command> command = CmdUtils::CreateCommand(c.command);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kFailure);
        ASSERT_EQ(session.alerts().size(), 1u);
        EXPECT_EQ(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(session.alerts()[0].text)), c.report);
        // The failure is expected, so its code is reset before the next command runs and before
        // the test ends.
        session.SetGlobalErrorCode(kSuccess);
    }
    EXPECT_FALSE(db->isModified());
}

TEST_F(PersistDataTest, PageItemDataIsSetOnAllFramesOrNone)
{
    const UID first = newFrame();
    const UID second = newFrame();
    goxKOVAPageItemDataHolder holder;
    holder.fitHeightToContent = true;
    // The lambda reads holder and the two frames at each call, so the same request can run first
    // against a hidden interface and then against complete frames.
    auto run = [&] {
        std::unique_ptr<Command> command = CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
        command->query<IinKOVAPageItemData>()->setData(holder);
        command->SetItemList(UIDList(db, {first, second}));
        return CmdUtils::ProcessCommand(command.get());
    };
    // The interface is hidden on the second frame, not the first. A command that wrote as it went
    // would already have changed the first frame when it met the failure, which the check on the
    // first frame would show.
    db->hideComponent(second, IID_IINKOVAPAGEITEMDATA);
    kovatest::CachedLog log;
    EXPECT_EQ(run(), kFailure);
    EXPECT_EQ(log.count("inKOVAPageItemData"), 1u);
    EXPECT_FALSE(db->query<IinKOVAPageItemData>(first)->getFitHeightToContent());
    session.SetGlobalErrorCode(kSuccess);

    db->clearHiddenComponents();
    // Dropping earlier broadcasts makes the count below that of the successful run alone: one
    // broadcast for two changed frames.
    session.clearBroadcasts();
    EXPECT_EQ(run(), kSuccess);
    EXPECT_TRUE(db->query<IinKOVAPageItemData>(first)->getFitHeightToContent());
    EXPECT_TRUE(db->query<IinKOVAPageItemData>(second)->getFitHeightToContent());
    // A model change on the document's workspace.
    ASSERT_EQ(session.broadcasts().size(), 1u);
    const BroadcastRecord& broadcast = session.broadcasts()[0];
    EXPECT_EQ(broadcast.target.GetDataBase(), db);
    EXPECT_EQ(db->GetClass(broadcast.target.GetUID()), kDocWorkspaceBoss);
    EXPECT_EQ(broadcast.change, kinKOVASetPageItemDataCmdBoss);
    EXPECT_EQ(broadcast.protocol, IID_IINKOVAPAGEITEMDATA);
    EXPECT_TRUE(broadcast.modelChange);
}

// A panel's observer attached lazily to a document's workspace.
struct WorkspaceObserver : host::ui::Observer {
    void Update(ClassID, host::ui::Subject*, InterfaceID, void*) override {}
    void LazyUpdate(host::ui::Subject*, InterfaceID protocol, const host::ui::LazyNotificationData*) override
    {
        // Notifications for other protocols are let through uncounted, so heard is the number of
        // page item data changes told to this observer.
        heard += protocol == IID_IINKOVAPAGEITEMDATA ? 1 : 0;
    }
    int heard = 0;
};

TEST_F(PersistDataTest, PageItemDataChangesReachLazyObserversAfterTheirCommand)
{
    const UID frame = newFrame();
    const UIDRef workspace = db->query<DocumentData>(db->GetRootUID())->GetDocWorkSpace();
    WorkspaceObserver observer;
    host::ui::DocumentSubjects::current().QuerySubject(workspace)->AttachObserver(host::ui::Subject::kLazyAttachment,
                                                                                  &observer, IID_IINKOVAPAGEITEMDATA);
    auto setData = [&] {
        std::unique_ptr<Command> command = CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
        goxKOVAPageItemDataHolder holder;
        // The flag is the opposite of the stored one, so each run asks for a real change: false to
        // true in the first command, then true to false in the one that fails.
        holder.fitHeightToContent = !db->query<IinKOVAPageItemData>(frame)->getFitHeightToContent();
        command->query<IinKOVAPageItemData>()->setData(holder);
        command->SetItemList(UIDList(db, {frame}));
        return CmdUtils::ProcessCommand(command.get());
    };
    // Inside a larger command: heard once that command has ended.
    int heardInside = -1;
    FunctionCommand outer([&](Command&) {
        setData();
        heardInside = observer.heard;
    });
    ASSERT_EQ(session.commands().process(outer), kSuccess);
    EXPECT_EQ(heardInside, 0);
    EXPECT_EQ(observer.heard, 1);
    // The larger command fails: the change is undone and not told.
    session.commands().injectFailure(kFunctionCmdBoss, kFailure, u"refused", 1);
    FunctionCommand failing([&](Command&) { setData(); });
    EXPECT_EQ(session.commands().process(failing), kFailure);
    session.SetGlobalErrorCode(kSuccess);
    // The count stays at the 1 from the first command; a notification for the undone change would
    // make it 2.
    EXPECT_EQ(observer.heard, 1);
}

struct FolderObserver : Observer {
    int updates = 0;
    void update(Subject*) override { ++updates; }
};

TEST_F(PersistDataTest, TheProcessFolderIsComparedAsAFile)
{
    const std::string base = home.path() + "/pf";
    std::filesystem::create_directories(base);
    kovatest::ProcessFolderChanges changes;
    FolderObserver observer;
    observer.addSubject(goxProcessFolderChange::it());
    // Storing starts from the current preferences, so between two calls only the folder and the
    // user can differ.
    auto store = [](const std::string& folder, const std::wstring& user) {
        goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
        prefs.processFolder = goxKOVAStringUtils::fromUTF8(folder);
        prefs.userName = user;
        goxKOVAUtils::setKOVAAppDataHolder(prefs);
    };
    store(base, L"a");
    // The first store may itself change the folder, so the count starts again from this known
    // state.
    observer.updates = 0;
    session.clearBroadcasts();

    store(base + "//", L"b");  // the same folder written another way
    // The new user name shows that the preferences were stored, although the folder observers were
    // not told of a change.
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder(false).userName, L"b");
    EXPECT_EQ(observer.updates, 0);
    ASSERT_EQ(session.broadcasts().size(), 1u);
    EXPECT_EQ(session.broadcasts()[0].change, 0x102u);
    EXPECT_EQ(session.broadcasts()[0].protocol, IID_IINKOVALOGICAPPPERSISTDATA);

    // The user stays L"b" and only the folder differs, so the single update comes from the folder.
    store(base + "/other", L"b");
    EXPECT_EQ(observer.updates, 1);
    // The observer is a local object, so it has to leave the subject before it goes out of scope.
    observer.removeSubject(goxProcessFolderChange::it());
}

TEST_F(PersistDataTest, TheRecordIsTheHoldersStringFormAndAnotherFormMarksTheDocumentChanged)
{
    ASSERT_EQ(setDocData(docData(L"42"), UIDList(db->GetRootRef())), kSuccess);
    const std::string path = home.path() + "/doc.kdoc";
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    const std::string text = TempHome::read(path);
    const std::string record = goxKOVAStringUtils::toUTF8(storedDocData().toString());
    // The file keeps the record as a JSON string, so the search uses its quoted and escaped form;
    // the raw text would not match where it contains quotation marks.
    EXPECT_NE(text.find(nlohmann::json(record).dump()), std::string::npos);

    // Read back as stored: unchanged. A record in another form (an attribute the holder does not
    // keep) reads, and the document opens as changed.
    session.closeDocument(db);
    db = session.openDocument(path, error);
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(storedDocData().versionID, L"42");
    EXPECT_FALSE(db->isModified());
    session.closeDocument(db);

    std::string spaced = text;
    const std::string quoted = nlohmann::json(record).dump();
    std::string other = record;
    // The extra attribute goes in just before the first '>' of the record, which keeps the text
    // readable as an element while making it differ from the holder's own string form.
    other.insert(other.find('>'), " XX=\"1\"");
    spaced.replace(spaced.find(quoted), quoted.size(), nlohmann::json(other).dump());
    TempHome::write(path, spaced);
    db = session.openDocument(path, error);
    ASSERT_NE(db, nullptr) << error;
    EXPECT_EQ(storedDocData().versionID, L"42");
    // The version read is the same L"42" as before; only the difference in the record's text
    // accounts for the changed state.
    EXPECT_TRUE(db->isModified());
}

TEST_F(PersistDataTest, ReadingThePreferencesParsesAndWritesNothing)
{
    goxKOVAAppDataHolder prefs = goxKOVAUtils::getKOVAAppDataHolder(false);
    prefs.userName = L"reader";
    goxKOVAUtils::setKOVAAppDataHolder(prefs);
    // The counter is taken after the preferences are stored, so parsing done by that step is not
    // charged to the reads.
    const uint64_t parses = inKOVAPersistCounters::parses();
    // Comparing addresses, not contents, shows that each read hands out the same holder and builds
    // no new one.
    const goxKOVAAppDataHolder* first = &goxKOVAUtils::getKOVAAppDataHolder(false);
    for (int i = 0; i < 100000; ++i)
        ASSERT_EQ(&goxKOVAUtils::getKOVAAppDataHolder(false), first);
    EXPECT_EQ(inKOVAPersistCounters::parses(), parses);
    EXPECT_EQ(first->userName, L"reader");
    const std::string comms = goxKOVAStringUtils::toUTF8(first->getProcessFolder()) + "/comms";
    // The folder need not exist, and then there is nothing to search; if it does, no preferences
    // file may lie at any depth.
    if (std::filesystem::exists(comms)) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(comms)) {
            EXPECT_NE(entry.path().filename(), "Preferences.txt") << entry.path();
        }
    }
}

TEST_F(PersistDataTest, TheDeleteFileCommandDeletesItsPathAndNothingElse)
{
    const std::string file = home.path() + "/gone.txt";
    TempHome::write(file, "x");
    // The three passes cover an existing file, a file already gone and an empty path; all of them
    // must succeed.
    for (const std::string& path : {file, file, std::string()}) {
        std::unique_ptr<Command> command = CmdUtils::CreateCommand(kinKOVALogicDeleteFileCmdBoss);
        command->query<StringData>()->Set(goxKOVAStringUtils::toUTF16(goxKOVAStringUtils::fromUTF8(path)));
        EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    // Without its string data the command asserts and deletes nothing.
    TempHome::write(file, "x");
    // Built directly instead of through CreateCommand, the command has no string data interface to
    // query.
    inKOVALogicDeleteFileCmd bare;
    kovatest::CachedLog log;
    EXPECT_EQ(CmdUtils::ProcessCommand(&bare), kSuccess);
    EXPECT_EQ(log.count("stringData"), 1u);
    EXPECT_TRUE(std::filesystem::exists(file));
}

} // namespace

} // namespace inKOVAPersistDataTest
