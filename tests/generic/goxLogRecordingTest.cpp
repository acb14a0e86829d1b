#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <exception>
#include <functional>

#include "goxDocumentHelper.h"
#include "support/DocumentHelperDouble.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "host/Session.h"
#include "support/ChildProcess.h"
#include "support/LinkSwapper.h"
#include "support/TempHome.h"

namespace goxLogRecordingTest {

namespace {

namespace fs = std::filesystem;

std::string rawFile(const std::string& path) { return TempHome::read(path); }

unsigned mode(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class Recording : public ::testing::Test {
protected:
    // Options with recording switched on ("commsState" at msgrecord) and the trace categories on.
    void initialiseRecording()
    {
        fs::create_directories(home.processFolder());
        TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() + "logs/trace.log\" maxsize=\"1M\" />"
                        "<goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />"
                        "<goxLogRule category=\"record\" level=\"debug\" target=\"t\" />"
                        "<goxLogRule category=\"replay\" level=\"debug\" target=\"t\" /></goxLogOptions>");
        log->initialise();
    }
    // The recording folder of the process folder, and the folder of this process's recording in it.
    std::string commsRoot() const { return home.processFolder() + "comms/"; }
    std::string comms() const { return log->getRecordingFolder(); }
    // The names in the recording's folder but the mark of its form and the preferences (which
    // every read of them records), sorted: the numbered recordings and whatever a writer left.
    std::vector<std::string> recordingFolderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(comms())) {
            const std::string name = entry.path().filename().string();
            if (name != "Preferences.txt" && name != goxLog::RECORDING_FORM_FILE)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Plays back from `first` a complete reply, "<complete/>", and the call after it, which ends
    // without a byte: how it ended is left for the caller to look at.
    void playBackCompleteThenEmpty(const std::string& folder, uint32_t first)
    {
        char buffer[256];
        log->activatePlayBackPreferences(folder);
        log->setResponseCounter(first);
        log->startPlayBackReply();
        EXPECT_EQ(std::string(buffer, log->readStandAlone(buffer, sizeof buffer)), "<complete/>");
        log->startPlayBackReply();
        EXPECT_EQ(log->readStandAlone(buffer, sizeof buffer), 0u);
    }
    std::vector<std::string> alerts() const
    {
        std::vector<std::string> texts;
        for (const auto& a : host::Session::current().alerts())
            texts.push_back(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(a.text)));
        return texts;
    }

    TempHome home;
    goxLog* log = goxLog::it();
};

TEST_F(Recording, NothingIsRecordedBeforeInitialise)
{
    log->logCommsMessage("abc", 3, goxLog::REQUEST);
    log->logCommsMessage("abc", 3, goxLog::RESPONSE);
    log->logActionInstruction(1);
    log->logActionParameters(L"p");
    log->logConnectionDetails(L"s", L"u", "p");
    EXPECT_EQ(log->getRequestCounter(), 1u);
    EXPECT_EQ(log->getResponseCounter(), 1u);
    EXPECT_FALSE(fs::exists(commsRoot()));
}

TEST_F(Recording, ExchangesAreRecordedAndPlayedBackByteForByte)
{
    initialiseRecording();
    ASSERT_TRUE(log->isOn(goxLog::msgrecord, "commsState"));
    const uint64_t flushes = goxKOVAAssetUtils::flushCount();
    const std::string request = "POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\nAuthorization: Basic dTpw\r\n\r\n"
                                "<auth:UserDetail><password>c2VjcmV0</password><userName>u</userName></auth:UserDetail>";
    // Two exchanges: a reply of three blocks whose input the runtime read to its end, and a
    // reply of two blocks whose exchange ended with its context.
    const std::string first[] = {"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n", std::string("<env>\0binary", 12), "</env>"};
    const std::string second[] = {"HTTP/1.1 200 OK\r\n\r\n", "<env>2</env>"};
    log->logCommsMessage(request.data(), request.size(), goxLog::REQUEST);
    for (const std::string& r : first)
        log->logCommsMessage(r.data(), r.size(), goxLog::RESPONSE);
    log->logCommsMessage("", 0, goxLog::RESPONSE);
    log->logCommsMessage(request.data(), request.size(), goxLog::REQUEST);
    for (const std::string& r : second)
        log->logCommsMessage(r.data(), r.size(), goxLog::RESPONSE);
    EXPECT_FALSE(fs::exists(comms() + "00003_Response.txt")) << "written once the reply is complete";
    log->endCommsExchange();
    EXPECT_EQ(log->getRequestCounter(), 3u);
    EXPECT_EQ(log->getResponseCounter(), 3u) << "one record a call";
    EXPECT_EQ(goxKOVAAssetUtils::flushCount(), flushes) << "recordings are not flushed one by one";

    const std::string recordedRequest = rawFile(comms() + "00001_Request.txt");
    EXPECT_EQ(recordedRequest.size(), request.size());
    EXPECT_EQ(recordedRequest.find("c2VjcmV0"), std::string::npos);
    EXPECT_EQ(recordedRequest.find("dTpw"), std::string::npos);
    EXPECT_NE(recordedRequest.find("<password>########</password><userName>u</userName>"), std::string::npos);
    EXPECT_EQ(rawFile(comms() + "00001_Response.txt"), first[0] + first[1] + first[2]);
    EXPECT_EQ(rawFile(comms() + "00001_End.txt"), "closed\n");
    EXPECT_EQ(rawFile(comms() + "00002_Response.txt"), second[0] + second[1]);
    for (const char* name : {"00001_Request.txt", "00001_Response.txt", "00001_End.txt", "00002_Response.txt",
                             goxLog::RECORDING_FORM_FILE})
        EXPECT_EQ(mode(comms() + name), 0600u) << name;
    EXPECT_EQ(rawFile(comms() + goxLog::RECORDING_FORM_FILE).rfind(std::string(goxLog::RECORDING_FORM_LINE) + "\n", 0), 0u);
    EXPECT_EQ(recordingFolderNames(), (std::vector<std::string>{"00001_End.txt", "00001_Request.txt",
                                                                 "00001_Response.txt", "00002_Request.txt",
                                                                 "00002_Response.txt"}));
    EXPECT_NE(rawFile(home.processFolder() + "logs/trace.log").find("DBG record("), std::string::npos);

    log->activatePlayBackPreferences("");
    EXPECT_TRUE(log->isPlayBackRunning());
    EXPECT_EQ(log->getPlayBackFolder(), comms());
    log->setResponseCounter(1);
    // Each call's request starts the next reply: the first read to its end, the second.
    char buffer[65536];
    log->startPlayBackReply();
    for (const std::string& reply : {first[0] + first[1] + first[2], std::string()}) {
        const size_t n = log->readStandAlone(buffer, sizeof buffer);
        EXPECT_EQ(std::string(buffer, n), reply);
    }
    log->startPlayBackReply();
    const size_t n = log->readStandAlone(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), second[0] + second[1]);
    EXPECT_EQ(log->getPlayBackRefusal(), "");
    // Its input did not end there when it was recorded: asked for more, the reply ends naming it.
    EXPECT_EQ(log->readStandAlone(buffer, sizeof buffer), 0u);
    EXPECT_EQ(log->getPlayBackRefusal(),
              "The recorded reply " + comms() + "00002_Response.txt cannot be played back: it ends before its reply is complete");
    log->deActivatePlayBackPreferences();
    EXPECT_FALSE(log->isPlayBackRunning());
}

// A reply of many blocks is one file, whatever its size; a playback started while it is being
// recorded finds it complete.
TEST_F(Recording, ALargeReplyIsOneFile)
{
    initialiseRecording();
    std::string block(4096, 'x');
    for (int i = 0; i < 2048; ++i) {
        std::snprintf(block.data(), 16, "%015d", i);
        log->logCommsMessage(block.data(), block.size(), goxLog::RESPONSE);
    }
    log->activatePlayBackPreferences("");
    log->deActivatePlayBackPreferences();
    EXPECT_EQ(log->getResponseCounter(), 2u);
    EXPECT_EQ(fs::file_size(comms() + "00001_Response.txt"), 2048u * 4096u);
    EXPECT_EQ(rawFile(comms() + "00001_Response.txt").substr(2047 * 4096, 15), "000000000002047");
    EXPECT_EQ(recordingFolderNames(), std::vector<std::string>{"00001_Response.txt"});
}

TEST_F(Recording, SecretsCutByABlockBoundaryStayHidden)
{
    initialiseRecording();
    const std::string secrets[] = {"Zq9Xw7Kp", "QmJ4vTg2Yh", "Rk8Lp3"};
    const std::string request = "POST /x HTTP/1.1\r\nProxy-Authorization: Basic QmJ4vTg2Yh\r\n\r\n"
                                "<u><password>Zq9Xw7Kp</password><userName>bob</userName></u>"
                                "<v password=\"Rk8Lp3\" userName=\"bob\"/>";
    // Every place where the runtime could cut the request into two blocks.
    for (size_t cut = 1; cut < request.size(); ++cut) {
        const uint32_t first = log->getRequestCounter();
        log->logCommsMessage(request.data(), cut, goxLog::REQUEST);
        log->logCommsMessage(request.data() + cut, request.size() - cut, goxLog::REQUEST);
        char name[32];
        std::snprintf(name, sizeof name, "%05u_Request.txt", first);
        std::string recorded = rawFile(comms() + name);
        std::snprintf(name, sizeof name, "%05u_Request.txt", first + 1);
        recorded += rawFile(comms() + name);
        ASSERT_EQ(recorded.size(), request.size());
        for (const std::string& secret : secrets)
            for (size_t i = 0; i + 3 <= secret.size(); ++i)
                ASSERT_EQ(recorded.find(secret.substr(i, 3)), std::string::npos) << "cut at " << cut << ": " << recorded;
        EXPECT_NE(recorded.find("<userName>bob</userName>"), std::string::npos) << "cut at " << cut;
    }
}

TEST_F(Recording, AResponseLargerThanTheBufferIsReadInPieces)
{
    initialiseRecording();
    std::string big(3000, 'x');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>('a' + i % 26);
    log->logCommsMessage(big.data(), big.size(), goxLog::RESPONSE);
    log->endCommsExchange();
    log->logCommsMessage("next", 4, goxLog::RESPONSE);
    log->endCommsExchange();
    log->activatePlayBackPreferences("");
    log->setResponseCounter(1);

    char buffer[1024 + 8];
    std::memset(buffer, '#', sizeof buffer);
    std::string back;
    for (size_t expected : {1024u, 1024u, 952u}) {
        const size_t n = log->readStandAlone(buffer, 1024);
        EXPECT_EQ(n, expected);
        EXPECT_EQ(std::string(buffer + 1024, 8), "########");  // never past the length given
        back.append(buffer, n);
        EXPECT_EQ(log->getResponseCounter(), 2u) << "the call took its number";
    }
    EXPECT_EQ(back, big);
    log->startPlayBackReply();
    EXPECT_EQ(log->readStandAlone(buffer, 1024), 4u);
    EXPECT_EQ(std::string(buffer, 4), "next");
}

TEST_F(Recording, CountersWrapAfter99999)
{
    initialiseRecording();
    log->setResponseCounter(99999);
    log->logCommsMessage("last", 4, goxLog::RESPONSE);
    log->endCommsExchange();
    log->logCommsMessage("first again", 11, goxLog::RESPONSE);
    log->endCommsExchange();
    EXPECT_EQ(rawFile(comms() + "99999_Response.txt"), "last");
    EXPECT_EQ(rawFile(comms() + "00001_Response.txt"), "first again");
    EXPECT_EQ(log->getResponseCounter(), 2u);
}

TEST_F(Recording, ActionsAndTheirParameters)
{
    initialiseRecording();
    log->setResponseCounter(17);
    log->logActionInstruction(1);
    log->logActionParameters(L"<placedata O=\"\u00e9\" />");
    EXPECT_EQ(rawFile(comms() + "00017_Action.dat"), std::string("\x01\x00\x00\x00", 4));
    EXPECT_EQ(rawFile(comms() + "00017_ActionParameters.txt"), "<placedata O=\"\xc3\xa9\" />");

    log->activatePlayBackPreferences(comms());
    int32_t action = -1;
    log->readActionInstruction("00017_Action.dat", action);
    EXPECT_EQ(action, 1);
    std::string parameters = "kept:";
    log->readActionParameters("00017_ActionParameters.txt", parameters);
    EXPECT_EQ(parameters, "kept:<placedata O=\"\xc3\xa9\" />");
    log->readActionParameters("00099_ActionParameters.txt", parameters);
    EXPECT_EQ(parameters, "kept:<placedata O=\"\xc3\xa9\" />");

    host::Session::current().clearAlerts();
    action = 7;
    log->readActionInstruction("00018_Action.dat", action);
    EXPECT_EQ(action, 7);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Unable to find file " + comms() + "00018_Action.dat\n"});
}

TEST_F(Recording, ActionFilesPlayInNumericOrder)
{
    initialiseRecording();
    for (const char* name : {"00100_Action.dat", "00002_Action.dat", "00010_Action.dat", "00000_Action.dat",
                             "00003_ActionParameters.txt", "notes.txt"})
        TempHome::write(comms() + name, "");
    log->activatePlayBackPreferences("");
    EXPECT_EQ(log->getActionFiles(), (std::vector<std::string>{"00002_Action.dat", "00010_Action.dat", "00100_Action.dat"}));
}

TEST_F(Recording, ConnectionDetailsKeepSpacesAndNeverThePassword)
{
    initialiseRecording();
    log->logConnectionDetails(L"https://kova host:8443", L"John Smith", "pass word");
    const std::string written = rawFile(comms() + "00001_Connect.txt");
    EXPECT_EQ(written, std::string("https://kova host:8443\nJohn Smith\n") + goxLog::RECORDED_PASSWORD_PLACEHOLDER + "\n");
    EXPECT_EQ(mode(comms() + "00001_Connect.txt"), 0600u);

    log->activatePlayBackPreferences("");
    std::wstring server, user;
    std::string password;
    log->readConnectionDetails(server, user, password);
    EXPECT_EQ(server, L"https://kova host:8443");
    EXPECT_EQ(user, L"John Smith");
    EXPECT_EQ(password, goxLog::RECORDED_PASSWORD_PLACEHOLDER);

    log->setResponseCounter(2);  // no such file: outputs stay
    server = L"s";
    log->readConnectionDetails(server, user, password);
    EXPECT_EQ(server, L"s");
}

// The other files a playback reads (the action, its parameters, the preferences, the connection
// details) are taken only as regular files too: a FIFO nobody writes or a link to an endless
// device at their names is passed over at once, the alerts naming the file and why, the outputs
// left as they were. Run in a child bounded in time and memory, where a reader that waits or
// grows fails the case rather than the test program.
// Each recorded file a playback cannot take is named in an alert with why; what it would have
// filled stays as it was.
TEST_F(Recording, OtherRecordedFilesThatAreNoRegularFilesArePassedOver)
{
    initialiseRecording();
    const struct {
        const char* name;
        std::function<int(const std::string&)> make;
        const char* reason;
    } kinds[] = {
        {"a FIFO nobody writes", [](const std::string& path) { return ::mkfifo(path.c_str(), 0600); }, "it is a FIFO"},
        {"a link to /dev/zero", [](const std::string& path) { return ::symlink("/dev/zero", path.c_str()); },
         "it is a symbolic link"},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const std::string folder = home.path() + "/played/";
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const char* name : {"00003_Action.dat", "00003_ActionParameters.txt", "Preferences.txt", "00001_Connect.txt"})
            ASSERT_EQ(kind.make(folder + name), 0) << name;
        long grownMB = 0;
        const std::string answer = kovatest::runInChild(
            [&] {
                ::alarm(30);
                struct rlimit bound;
                bound.rlim_cur = bound.rlim_max =
                    static_cast<rlim_t>(kovatest::memoryKB("VmSize:")) * 1024 + (rlim_t(1) << 30);
                ::setrlimit(RLIMIT_AS, &bound);
                log->activatePlayBackPreferences(folder);
                host::Session::current().clearAlerts();
                try {
                    int32_t action = 7;
                    log->readActionInstruction("00003_Action.dat", action);
                    std::string parameters = "kept";
                    log->readActionParameters("00003_ActionParameters.txt", parameters);
                    std::wstring preferences = L"kept", server = L"s", user = L"u";
                    log->readPreferences(preferences);
                    std::string password = "p";
                    log->setResponseCounter(1);
                    log->readConnectionDetails(server, user, password);
                    std::string out = std::to_string(action) + " " + parameters + " " +
                                      goxKOVAStringUtils::toUTF8(preferences + L" " + server + L" " + user) + " " + password;
                    for (const std::string& alert : alerts())
                        out += "\n" + alert;
                    return out;
                } catch (const std::exception& e) {
                    return std::string("threw ") + e.what();
                }
            },
            grownMB);
        EXPECT_EQ(answer, "7 kept kept s u p\nUnable to read file " + folder + "00003_Action.dat: " + kind.reason +
                              "\n\nUnable to read file " + folder + "00003_ActionParameters.txt: " + kind.reason +
                              "\n\nUnable to read file " + folder + "Preferences.txt: " + kind.reason +
                              "\n\nUnable to read file " + folder + "00001_Connect.txt: " + kind.reason + "\n");
        EXPECT_LT(grownMB, 64);
    }
}

// The few-line recorded files are read to a bound that fits them: one far larger (200 MiB, sparse)
// is refused at once, named in an alert, and what it would have filled stays as it was.
TEST_F(Recording, FewLineRecordedFilesAreBoundedToWhatTheyHold)
{
    initialiseRecording();
    const std::string folder = home.path() + "/played/";
    fs::create_directories(folder);
    for (const char* name : {"00003_ActionParameters.txt", "Preferences.txt", "00001_Connect.txt"}) {
        TempHome::write(folder + name, "");
        fs::resize_file(folder + name, uintmax_t(200) << 20);
    }
    log->activatePlayBackPreferences(folder);
    host::Session::current().clearAlerts();
    std::string parameters = "kept";
    EXPECT_FALSE(log->readActionParameters("00003_ActionParameters.txt", parameters));
    std::wstring preferences = L"kept", server = L"s", user = L"u";
    log->readPreferences(preferences);
    std::string password = "p";
    log->setResponseCounter(1);
    log->readConnectionDetails(server, user, password);
    EXPECT_EQ(parameters + " " + goxKOVAStringUtils::toUTF8(preferences + L" " + server + L" " + user) + " " + password,
              "kept kept s u p");
    EXPECT_EQ(alerts(), (std::vector<std::string>{
                            "Unable to read file " + folder + "00003_ActionParameters.txt: it is larger than 4 MB, more than such a file holds\n",
                            "Unable to read file " + folder + "Preferences.txt: it is larger than 1 MB, more than such a file holds\n",
                            "Unable to read file " + folder + "00001_Connect.txt: it is larger than 64 KB, more than such a file holds\n"}));
}

TEST_F(Recording, ConnectionDetailsAreWrittenOnlyWhileRecording)
{
    // An initialised log that does not record writes no connection record.
    fs::create_directories(home.processFolder());
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() + "logs/trace.log\" maxsize=\"1M\" />"
                    "<goxLogRule category=\"record\" level=\"debug\" target=\"t\" /></goxLogOptions>");
    log->initialise();
    ASSERT_FALSE(log->isRecordingComms());
    log->logConnectionDetails(L"s", L"u", "p");
    EXPECT_FALSE(fs::exists(comms() + "00001_Connect.txt"));

    // While recording, the record is named after the current counter and overwritten until the
    // counter moves on.
    log->resetForTesting();
    initialiseRecording();
    log->setResponseCounter(42);
    log->logConnectionDetails(L"s1", L"u", "p");
    log->logConnectionDetails(L"s2", L"u", "p");
    EXPECT_EQ(rawFile(comms() + "00042_Connect.txt").substr(0, 3), "s2\n");
    EXPECT_EQ(log->getResponseCounter(), 42u);
}

TEST_F(Recording, PreferencesAreRecordedAndPlayedBack)
{
    initialiseRecording();
    goxKOVAAppDataHolder live = goxKOVAUtils::getKOVAAppDataHolder(false);
    live.userName = L"recorded user";
    goxKOVAUtils::setKOVAAppDataHolder(live);
    fs::remove(comms() + "Preferences.txt");
    goxKOVAUtils::getKOVAAppDataHolder(false);  // every read while recording writes them
    EXPECT_EQ(goxKOVAStringUtils::fromUTF8(rawFile(comms() + "Preferences.txt")), live.toString());
    EXPECT_EQ(mode(comms() + "Preferences.txt"), 0600u);
    // Read again and again, unchanged: the file is left as it is (the same file, not rewritten);
    // changed, it is written anew.
    const auto identity = [&] {
        struct stat st {};
        ::stat((comms() + "Preferences.txt").c_str(), &st);
        return std::make_pair(st.st_ino, st.st_mtim.tv_nsec + 1000000000L * st.st_mtim.tv_sec);
    };
    const auto written = identity();
    for (int i = 0; i < 5; ++i)
        goxKOVAUtils::getKOVAAppDataHolder(false);
    EXPECT_EQ(identity(), written);
    live.userName = L"another user";
    goxKOVAUtils::setKOVAAppDataHolder(live);
    goxKOVAUtils::getKOVAAppDataHolder(false);
    EXPECT_NE(identity(), written);
    EXPECT_EQ(goxKOVAStringUtils::fromUTF8(rawFile(comms() + "Preferences.txt")), live.toString());
    live.userName = L"recorded user";
    goxKOVAUtils::setKOVAAppDataHolder(live);

    // A recording made elsewhere, with its own process folder.
    const std::string elsewhere = home.path() + "/rec/";
    fs::create_directories(elsewhere);
    goxKOVAAppDataHolder recorded;
    recorded.userName = L"someone else";
    TempHome::write(elsewhere + "Preferences.txt", goxKOVAStringUtils::toUTF8(recorded.toString()));
    log->activatePlayBackPreferences(elsewhere);
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder(false).userName, L"someone else");
    log->deActivatePlayBackPreferences();
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder(false).userName, L"recorded user");

    host::Session::current().clearAlerts();
    log->activatePlayBackPreferences(home.path() + "/empty");
    std::wstring text = L"unchanged";
    log->readPreferences(text);
    EXPECT_EQ(text, L"unchanged");
    EXPECT_EQ(alerts(), std::vector<std::string>{"Unable to find file " + home.path() + "/empty/Preferences.txt\n"});
}

// A playback of the default recording folder finds that folder through the live preferences
// (their process folder) before it starts: it plays back the recording's preferences and shows no
// alert about a file it looked for nowhere.
TEST_F(Recording, APlaybackOfTheRecordingFolderReadsThePreferencesRecordedThere)
{
    initialiseRecording();
    goxKOVAAppDataHolder live = goxKOVAUtils::getKOVAAppDataHolder(false);
    live.userName = L"recorded user";
    goxKOVAUtils::setKOVAAppDataHolder(live);
    goxKOVAUtils::getKOVAAppDataHolder(false);  // recorded into the recording's Preferences.txt
    const std::string recording = comms();
    live.userName = L"later user";
    goxKOVAUtils::setKOVAAppDataHolder(live);
    // Recording off, as after the run that recorded.
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogRule category=\"commsState\" level=\"warning\" target=\"goxLog\" /></goxLogOptions>");
    log->resetForTesting();
    log->initialise();
    ASSERT_FALSE(log->isRecordingComms());

    host::Session::current().clearAlerts();
    log->activatePlayBackPreferences("");
    EXPECT_EQ(log->getPlayBackFolder(), recording);
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder(false).userName, L"recorded user");
    EXPECT_EQ(alerts(), std::vector<std::string>());
    log->deActivatePlayBackPreferences();
    EXPECT_EQ(goxKOVAUtils::getKOVAAppDataHolder(false).userName, L"later user");
}

// Each run records into a folder of its own in comms, named so that the folders sort by time: the
// other plug-in of the process (a log of its own) records into the same one, a later process (or
// a child the shared variable passed to) into a new one. A playback without a folder reads the
// latest only, never another run's records; an earlier run's plays back when it is named.
TEST_F(Recording, EachRunRecordsIntoAFolderOfItsOwn)
{
    initialiseRecording();
    log->logCommsMessage("<first run/>", 12, goxLog::RESPONSE);
    log->endCommsExchange();
    const std::string first = comms();
    ASSERT_EQ(first.compare(0, commsRoot().size(), commsRoot()), 0);
    EXPECT_TRUE(fs::exists(first + "00001_Response.txt"));
    EXPECT_EQ(mode(first.substr(0, first.size() - 1)), 0700u);
    const char* shared = std::getenv(goxLog::SHARED_RECORDING_VARIABLE);
    ASSERT_NE(shared, nullptr);
    const std::string sharedValue = shared;

    // The other plug-in of this process.
    log->resetForTesting();
    ::setenv(goxLog::SHARED_RECORDING_VARIABLE, sharedValue.c_str(), 1);
    initialiseRecording();
    log->logConnectionDetails(L"http://server", L"demo", "demo");
    EXPECT_EQ(comms(), first);
    EXPECT_TRUE(fs::exists(first + "00001_Connect.txt"));

    // A later run, started by this one (the shared variable names another process).
    log->resetForTesting();
    ::setenv(goxLog::SHARED_RECORDING_VARIABLE, ("1\n" + sharedValue.substr(sharedValue.find('\n') + 1)).c_str(), 1);
    initialiseRecording();
    log->logCommsFailure("Connection refused");
    const std::string second = comms();
    EXPECT_NE(second, first);
    EXPECT_GT(second, first) << "later recordings sort after earlier ones";
    EXPECT_FALSE(fs::exists(second + "00001_Response.txt"));
    EXPECT_TRUE(fs::exists(second + "00001_Failed.txt"));
    EXPECT_TRUE(fs::exists(second + goxLog::RECORDING_FORM_FILE));

    // Played back without a folder: the latest recording, whose call failed as it did live.
    char buffer[256];
    log->activatePlayBackPreferences("");
    EXPECT_EQ(log->getPlayBackFolder(), second);
    log->setResponseCounter(1);
    EXPECT_EQ(log->readStandAlone(buffer, sizeof buffer), 0u);
    EXPECT_EQ(log->getPlayBackRefusal(), "The call recorded in " + second +
                                             "00001_Failed.txt failed when it was recorded: Connection refused");
    log->deActivatePlayBackPreferences();
    // The earlier run, named.
    log->activatePlayBackPreferences(first);
    log->setResponseCounter(1);
    const size_t n = log->readStandAlone(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), "<first run/>");
    log->deActivatePlayBackPreferences();
}

// A recording folder moved aside during a session is made again as the start made it, with the
// mark of its form, and the recording goes on there: a call that timed out after a complete one
// plays back timing out, as it did live. Where nothing can be written, the first record that
// fails says so in the log, once.
TEST_F(Recording, ARecordingFolderMovedAsideIsMadeAgainWithItsMark)
{
    initialiseRecording();
    log->logCommsMessage("<before/>", 9, goxLog::RESPONSE);
    log->endCommsExchange();
    const std::string recording = comms();
    fs::rename(commsRoot(), home.path() + "/moved-aside");
    log->logCommsMessage("<complete/>", 11, goxLog::RESPONSE);
    log->endCommsExchange();
    log->logCommsInputEnd(true);
    EXPECT_EQ(comms(), recording);
    EXPECT_EQ(rawFile(recording + "00002_Response.txt"), "<complete/>");
    EXPECT_EQ(rawFile(recording + "00003_End.txt"), "timed out\n");
    EXPECT_EQ(rawFile(recording + goxLog::RECORDING_FORM_FILE).rfind(std::string(goxLog::RECORDING_FORM_LINE) + "\n", 0), 0u);
    EXPECT_TRUE(fs::exists(home.path() + "/moved-aside/" + recording.substr(commsRoot().size()) + "00001_Response.txt"));

    host::Session::current().clearAlerts();
    playBackCompleteThenEmpty(recording, 2);
    EXPECT_EQ(log->getPlayBackRefusal(), "");
    EXPECT_TRUE(log->playBackInputTimedOut());
    log->deActivatePlayBackPreferences();
    EXPECT_EQ(alerts(), std::vector<std::string>());

    // No folder can be made where a file stands: the records are lost, and said so once.
    fs::rename(commsRoot(), home.path() + "/moved-again");
    TempHome::write(commsRoot().substr(0, commsRoot().size() - 1), "a file where the folder was");
    for (int i = 0; i < 3; ++i) {
        log->logCommsMessage("GET /x", 6, goxLog::REQUEST);
        log->logCommsFailure("Connection refused");
    }
    const std::string trace = rawFile(home.processFolder() + "logs/trace.log");
    const std::string said = "The recording cannot write " + recording;
    const size_t at = trace.find(said);
    ASSERT_NE(at, std::string::npos) << trace;
    EXPECT_EQ(trace.find(said, at + 1), std::string::npos) << trace;
}

// A folder whose records are of this build's form (a recorded end or failure, or a recording's
// folder name) but whose mark is missing or edited is named in one alert and played back in that
// form; a folder of an earlier build's records plays back as one, without a word.
TEST_F(Recording, ARecordingOfThisBuildWithoutItsMarkIsNamed)
{
    const std::string folder = home.path() + "/kept/";
    const struct {
        const char* what;
        std::function<void()> make;
        std::string sign;  // empty: an earlier build's
    } cases[] = {
        {"mark missing", [&] { TempHome::write(folder + "00002_End.txt", "timed out\n"); }, "it holds 00002_End.txt"},
        {"mark edited",
         [&] {
             TempHome::write(folder + goxLog::RECORDING_FORM_FILE, "KOVA recording: edited\n");
             TempHome::write(folder + "00002_End.txt", "timed out\n");
         },
         "its mark " + folder + goxLog::RECORDING_FORM_FILE + " does not begin with \"" + goxLog::RECORDING_FORM_LINE + "\""},
        {"earlier build", [] {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        TempHome::write(folder + "00001_Response.txt", "<complete/>");
        TempHome::write(folder + "00002_Response.txt", "");
        c.make();
        host::Session::current().clearAlerts();
        playBackCompleteThenEmpty(folder, 1);
        if (c.sign.empty()) {
            EXPECT_EQ(alerts(), std::vector<std::string>());
            EXPECT_NE(log->getPlayBackRefusal().find("cannot be paired with its call"), std::string::npos);
        } else {
            EXPECT_EQ(alerts(), std::vector<std::string>{"The recording " + folder + " is of this build's form (" + c.sign +
                                                         "), but Recording.txt does not mark it so: it is played back "
                                                         "as this build's recording\n"});
            EXPECT_EQ(log->getPlayBackRefusal(), "");
            EXPECT_TRUE(log->playBackInputTimedOut());
        }
        log->deActivatePlayBackPreferences();
    }
}

// A link planted under a recording's name, a hard link to a file elsewhere or symbolic links
// swapped over the name while recordings are written, is replaced by the recording and never
// written through: the file elsewhere keeps every byte and its permissions.
TEST_F(Recording, ARecordingNeverWritesThroughALinkUnderItsName)
{
    initialiseRecording();
    const std::string outside = home.path() + "/outside.txt";
    std::string userText;
    for (int i = 0; userText.size() < 1900; ++i)
        userText += "line " + std::to_string(i) + " of the user's own file\n";
    const auto numbered = [this](uint32_t n, const char* suffix) {
        char name[32];
        std::snprintf(name, sizeof name, "%05u%s", n, suffix);
        return comms() + name;
    };
    const struct {
        const char* what;
        std::function<std::string()> name;  // the name the next write writes
        std::function<void()> write;
        std::string recorded;  // what the recording starts with
        bool fixedName;        // whether every write writes the same name
    } cases[] = {
        {"a request", [&] { return numbered(log->getRequestCounter(), "_Request.txt"); },
         [&] { log->logCommsMessage("GET /x", 6, goxLog::REQUEST); }, "GET /x", false},
        {"a response", [&] { return numbered(7, "_Response.txt"); },
         [&] {
             log->setResponseCounter(7);
             log->logCommsMessage("<reply/>", 8, goxLog::RESPONSE);
             log->endCommsExchange();
         },
         "<reply/>", true},
        {"action parameters", [&] { return numbered(7, "_ActionParameters.txt"); },
         [&] {
             log->setResponseCounter(7);
             log->logActionParameters(L"p=1");
         },
         "p=1", true},
        {"connection details", [&] { return numbered(7, "_Connect.txt"); },
         [&] {
             log->setResponseCounter(7);
             log->logConnectionDetails(L"s", L"u", "p");
         },
         "s\nu\n", true},
        {"preferences", [&] { return comms() + "Preferences.txt"; },
         [&] { log->logPreferences(L"UN=me", goxKOVAStringUtils::fromUTF8(home.processFolder() + "comms")); }, "UN=me",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome::write(outside, userText);
        fs::permissions(outside, fs::perms(0644));
        const std::string name = c.name();
        fs::remove(name);
        fs::create_hard_link(outside, name);
        c.write();
        EXPECT_TRUE(TempHome::read(outside) == userText);
        EXPECT_EQ(mode(outside), 0644u);
        EXPECT_EQ(fs::hard_link_count(outside), 1u);
        EXPECT_EQ(rawFile(name).rfind(c.recorded, 0), 0u) << rawFile(name).substr(0, 80);
        EXPECT_EQ(mode(name), 0600u);
        if (!c.fixedName)
            continue;
        const int writes = kovatest::writeWhileSwappingLinks(name, outside, 200, [&] {
            c.write();
            return true;
        });
        EXPECT_GT(writes, 1);
        EXPECT_TRUE(TempHome::read(outside) == userText);
        EXPECT_EQ(mode(outside), 0644u);
    }
}

TEST(PlayBackFolder, OnlyColonFormPathsAreConverted)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Disk:Users:me:rec:", "/Volumes/Disk/Users/me/rec/"},
        {"/tmp/kova/comms/", "/tmp/kova/comms/"},
        {"/tmp/odd:name/", "/tmp/odd:name/"},
        {"relative/rec/", "relative/rec/"},
        {"", ""}};
    for (const auto& [in, out] : cases) {
        std::string path = in;
        goxLog::convertDirectoryPathToUnixPath(path);
        EXPECT_EQ(path, out) << in;
    }
}

// The document is recorded as a copy, the owner's alone: the document is not saved as the
// recording (its own file, name and saved state are the host's and stay). A copy the host cannot
// write leaves nothing behind.
TEST_F(Recording, TheCurrentDocumentIsCopiedIntoTheRecording)
{
    initialiseRecording();
    kovatest::DocumentHelperDouble document;
    document.state().name = L"Mine.indd";
    const std::string path = comms() + "00005_Document.indd";
    EXPECT_TRUE(log->logCurrentDocument(&document, 5));
    EXPECT_EQ(rawFile(path), "Mine.indd");
    EXPECT_EQ(mode(path), 0600u);
    EXPECT_TRUE(document.state().savedAs.empty()) << "never saved as the recording";
    ASSERT_EQ(document.state().copies.size(), 1u);
    EXPECT_NE(goxKOVAStringUtils::toUTF8(document.state().copies.front()), path) << "written beside, moved into place";
    EXPECT_EQ(recordingFolderNames(), std::vector<std::string>{"00005_Document.indd"});

    // A copy that fails is said once, naming the folder and the reason; one the user cancelled is not.
    host::Session::current().clearAlerts();
    document.state().copySucceeds = false;
    document.state().copyFailure = L"No space left on device";
    EXPECT_FALSE(log->logCurrentDocument(&document, 6));
    EXPECT_FALSE(fs::exists(comms() + "00006_Document.indd"));
    EXPECT_EQ(recordingFolderNames(), std::vector<std::string>{"00005_Document.indd"});
    EXPECT_EQ(alerts(), std::vector<std::string>{"The document is not recorded in " + comms() + ": No space left on device\n"});
    host::Session::current().clearAlerts();
    document.state().copyFailure.clear();
    EXPECT_FALSE(log->logCurrentDocument(&document, 6));
    EXPECT_FALSE(log->logCurrentDocument(nullptr, 6));
    EXPECT_EQ(alerts(), std::vector<std::string>());
}

} // namespace

} // namespace goxLogRecordingTest
