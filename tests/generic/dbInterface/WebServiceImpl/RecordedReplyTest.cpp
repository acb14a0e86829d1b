// Calls played back from a recording whose reply files were changed after it was made: each call
// ends at once, naming its own file, and the calls after it read their own replies.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <exception>
#include <functional>
#include <string>
#include <thread>

#include "AuthenticationWSSoapBinding.h"
#include "LoopbackServer.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxUserDetail.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace RecordedReplyTest {

namespace {

namespace fs = std::filesystem;

// An authenticate reply with its length whose version holds `filler` letters.
std::string reply(size_t filler)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                            "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                            "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResult><status>OK</status>"
                            "<version>" +
                            std::string(filler, 'v') +
                            "</version></loginResult></ns1:authenticateResponse></soapenv:Body></soapenv:Envelope>";
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(xml.size()) +
           "\r\n\r\n" + xml;
}

// An authenticate call set up as the plug-in's are, to a server on the port (any port during a
// playback): "read N" with the size of the version read, else the call's error message.
std::string call(int port = 1)
{
    return configuredAuthenticate(port);
}

std::string numbered(uint32_t n, const char* suffix = "_Response.txt")
{
    char name[32];
    std::snprintf(name, sizeof name, "%05u%s", n, suffix);
    return name;
}

// A port on which nobody listens: one bound a moment ago and let go.
int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The error of a call without its fault code ("SOAP FAULT: SOAP-ENV:Client ").
std::string withoutFault(const std::string& error)
{
    const size_t space = error.find(' ', std::strlen("SOAP FAULT: "));
    return space == std::string::npos ? error : error.substr(space + 1);
}

const std::string kRefused = "SOAP FAULT: SOAP-ENV:Client The recorded reply ";
const std::string kPassed8MB =
    "SOAP FAULT: SOAP-ENV:Client The server's reply passed the limit of 8 MB set by the preference \"RSL\"";

// Exchanges recorded (the category "commsState" at msgrecord) with replies bounded to 8 MB
// ("RSL"), and played back from a folder of the test's.
class RecordedReply : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(home.processFolder());
        TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() +
                            "logs/trace.log\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" "
                            "level=\"msgrecord\" target=\"t\" /></goxLogOptions>");
        log->initialise();
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        original = preferences;
        preferences.replySizeLimit = 8;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        fs::create_directories(folder);
        TempHome::write(folder + "Preferences.txt", goxKOVAStringUtils::toUTF8(preferences.toString()));
    }
    void TearDown() override
    {
        log->deActivatePlayBackPreferences();
        goxKOVAUtils::setKOVAAppDataHolder(original);
    }
    void playBack(uint32_t first)
    {
        log->deActivatePlayBackPreferences();
        log->activatePlayBackPreferences(folder);
        log->setResponseCounter(first);
    }

    TempHome home;
    goxLog* log = goxLog::it();
    goxKOVAAppDataHolder original;
    const std::string folder = home.path() + "/recording/";
};

// A response file that is no recorded reply (a link to an endless device, a FIFO that nobody or
// somebody writes, a folder) ends its call at once, naming the file and why, and one grown past
// the bound is read as far as its reply goes, with the process grown by little; the next call
// reads its own reply. Each case runs
// in a child of its own, bounded in time and memory, so that a reader that hangs or grows fails
// the case rather than the test program.
TEST_F(RecordedReply, AFileThatIsNoRecordedReplyEndsItsCallNamingIt)
{
    const std::string first = folder + numbered(1);
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"a link to /dev/zero", [&] { ASSERT_EQ(::symlink("/dev/zero", first.c_str()), 0); }, "it is a symbolic link"},
        {"a FIFO nobody writes", [&] { ASSERT_EQ(::mkfifo(first.c_str(), 0600), 0); }, "it is a FIFO"},
        {"a FIFO somebody keeps writing",
         [&] {
             ASSERT_EQ(::mkfifo(first.c_str(), 0600), 0);
             std::thread([path = first] {
                 const int fd = ::open(path.c_str(), O_WRONLY);
                 static const char zeros[65536] = {};
                 while (fd >= 0 && ::write(fd, zeros, sizeof zeros) > 0) {
                 }
             }).detach();
         },
         "it is a FIFO"},
        {"a folder", [&] { ASSERT_TRUE(fs::create_directory(first)); }, "it is a folder"},
        // Bounded by its reply, as it was live, not by its file: read as far as its head says.
        {"a reply grown past the bound",
         [&] {
             std::FILE* f = std::fopen(first.c_str(), "wb");
             ASSERT_NE(f, nullptr);
             const std::string head = reply(1 << 20), more(1 << 20, 'a');
             std::fwrite(head.data(), 1, head.size(), f);
             for (int i = 0; i < 64; ++i)
                 std::fwrite(more.data(), 1, more.size(), f);
             std::fclose(f);
         },
         nullptr},
    };
    TempHome::write(folder + numbered(2), reply(1000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(first);
        long grownMB = 0;
        const std::string answers = kovatest::runInChild(
            [&] {
                ::signal(SIGPIPE, SIG_IGN);
                ::alarm(60);  // a reader that waits is killed
                struct rlimit bound;
                const rlim_t now = static_cast<rlim_t>(kovatest::memoryKB("VmSize:")) * 1024;
                bound.rlim_cur = bound.rlim_max = now + (rlim_t(1) << 30);
                ::setrlimit(RLIMIT_AS, &bound);
                c.make();
                playBack(1);
                try {
                    const auto start = std::chrono::steady_clock::now();
                    const std::string refused = call();
                    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    return refused + "\n" + call() + "\n" + (seconds < 5 ? "in time" : "late");
                } catch (const std::exception& e) {
                    return std::string("threw ") + e.what();
                }
            },
            grownMB);
        const std::string refusal = c.reason ? kRefused + first + " cannot be played back: " + c.reason : "read 1048576";
        EXPECT_EQ(answers, refusal + "\nread 1000\nin time");
        EXPECT_GE(grownMB, 0);
        EXPECT_LT(grownMB, kovatest::memoryBoundMB(24));
    }
}

// Two calls recorded, the first reply then changed by hand: cut short, it fails its own call
// naming its file (it no longer spills into the next file), and is the playback's fault; grown,
// its call reads what its head announces (as it was read live); either way the second call reads
// its own reply.
TEST_F(RecordedReply, AChangedReplyFailsItsOwnCallAndTheNextReadsItsOwn)
{
    const std::string comms = goxLog::it()->getRecordingFolder();
    const uint32_t first = log->getResponseCounter();
    for (size_t filler : {3000, 5000}) {
        LoopbackServer server({reply(filler)}, 0, 0);
        ASSERT_EQ(call(server.port()), "read " + std::to_string(filler));
    }
    ASSERT_EQ(log->getResponseCounter(), first + 2) << "one file a reply";
    const std::string recorded = TempHome::read(comms + numbered(first));
    ASSERT_EQ(recorded, reply(3000));
    ASSERT_EQ(TempHome::read(comms + numbered(first + 1)), reply(5000));

    const std::string cut = "The recorded reply " + comms + numbered(first) + " cannot be played back: it ends before its reply is complete";
    const struct {
        const char* name;
        std::string changed;
        std::string answer;
        std::string fault;
    } cases[] = {
        {"cut short", recorded.substr(0, recorded.size() - 10), "SOAP FAULT: SOAP-ENV:Client " + cut, cut},
        {"grown", recorded + std::string(200000, 'x'), "read 3000", ""},
        {"as recorded", recorded, "read 3000", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome::write(comms + numbered(first), c.changed);
        log->deActivatePlayBackPreferences();
        log->activatePlayBackPreferences(comms);
        log->setResponseCounter(first);
        EXPECT_EQ(call(), c.answer);
        EXPECT_EQ(call(), "read 5000");
        log->deActivatePlayBackPreferences();
        EXPECT_EQ(log->getPlayBackFault(), c.fault);
    }
}

// A reply refused at its head (it announces more than the bound) is recorded with what came, and
// its playback is refused as the live call was.
TEST_F(RecordedReply, AReplyRefusedAtItsHeadIsRecordedAsItCameAndRefusedAgain)
{
    const std::string comms = goxLog::it()->getRecordingFolder();
    const uint32_t first = log->getResponseCounter();
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1099511627776\r\n\r\n";
    {
        LoopbackServer server({head, std::string(64 * 1024, 'a')}, 0, 0);
        EXPECT_EQ(call(server.port()), kPassed8MB);
    }
    const std::string recorded = TempHome::read(comms + numbered(first));
    EXPECT_EQ(recorded.substr(0, head.size()), head);
    log->activatePlayBackPreferences(comms);
    log->setResponseCounter(first);
    EXPECT_EQ(call(), kPassed8MB);
}


// Every call leaves its record: one refused at its connection, one to a host that does not
// resolve, one that timed out (nothing came) and one answered. Played back, each call fails or
// answers as it did live, the failed ones naming their record and their error, and the answered
// call reads its own reply: no fault of the playback.
TEST_F(RecordedReply, EveryCallPlaysBackAsItWentLive)
{
    const std::string comms = goxLog::it()->getRecordingFolder();
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.soapTimeout = 1;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const uint32_t first = log->getResponseCounter();
    std::vector<std::string> live;
    live.push_back(call(closedPort()));
    live.push_back(configuredAuthenticate(L"no-such-host.invalid:8080"));
    {
        LoopbackServer silent({}, 0, 30000);  // holds the connection far past the time-out
        live.push_back(call(silent.port()));
    }
    {
        LoopbackServer server(reply(512 * 1024));
        live.push_back(call(server.port()));
    }
    ASSERT_EQ(live[3], "read 524288");
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(live[i].rfind("SOAP FAULT: ", 0), 0u) << live[i];
    ASSERT_EQ(live[2].rfind("SOAP FAULT: SOAP-ENV:Client The server did not answer within the time-out (", 0), 0u) << live[2];
    EXPECT_EQ(log->getResponseCounter(), first + 4) << "one record a call";

    log->activatePlayBackPreferences(comms);
    log->setResponseCounter(first);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(call(), "SOAP FAULT: SOAP-ENV:Client The call recorded in " + comms + numbered(first + i, "_Failed.txt") +
                              " failed when it was recorded: " + withoutFault(live[i]));
    EXPECT_EQ(call().rfind("SOAP FAULT: SOAP-ENV:Client The server did not answer within the time-out (", 0), 0u);
    EXPECT_EQ(call(), "read 524288");
    log->deActivatePlayBackPreferences();
    EXPECT_EQ(log->getPlayBackFault(), "");
}

// Recordings of earlier builds carry no mark of their form. Where their files leave no doubt the
// calls are paired as before; where they do not, the call fails naming the file and why, and so
// does every call after it: none reads another call's reply.
TEST_F(RecordedReply, ARecordingOfAnEarlierBuildIsPairedOnlyWhereItsFilesLeaveNoDoubt)
{
    const std::string whole3000 = reply(3000), whole5000 = reply(5000), whole7000 = reply(7000);
    const std::string unpaired = kRefused + folder + numbered(2) + " cannot be paired with its call: ";
    const struct {
        const char* name;
        std::vector<std::string> files;
        std::vector<std::string> answers;
    } cases[] = {
        {"one reply a file", {whole3000, whole5000, whole7000}, {"read 3000", "read 5000", "read 7000"}},
        {"a reply cut by the server's close, ended by its recorded end",
         {whole3000.substr(0, whole3000.size() - 100), "", whole5000},
         {"SOAP FAULT: SOAP-ENV:Client The server closed the connection before its reply was complete (", "read 5000",
          kRefused + folder + numbered(4) + " cannot be played back: there is no such file"}},
        {"an empty file after a reply complete at its length",
         {whole3000, "", whole5000, "", whole7000},
         {"read 3000",
          unpaired + "it is empty and follows a complete reply, so it may end that reply (as recordings of earlier "
                     "builds do) or be a call that got no answer",
          unpaired + "it is empty and follows a complete reply, so it may end that reply (as recordings of earlier "
                     "builds do) or be a call that got no answer"}},
        {"a reply a block a file, the next block starting \"HTTP/\"",
         {whole3000, whole5000.substr(0, 40), "HTTP/" + whole5000.substr(45), whole7000},
         {"read 3000",
          kRefused + folder + numbered(2) + " cannot be paired with its call: it ends before its reply is complete, and "
                                            "the next file, " + folder + numbered(3) +
              ", may go on with it (as recordings of a block a file do) or be the next call's reply",
          kRefused + folder + numbered(2) + " cannot be paired with its call: it ends before its reply is complete, and "
                                            "the next file, " + folder + numbered(3) +
              ", may go on with it (as recordings of a block a file do) or be the next call's reply"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (size_t i = 0; i < c.files.size(); ++i)
            TempHome::write(folder + numbered(static_cast<uint32_t>(i + 1)), c.files[i]);
        playBack(1);
        // An answer ending in "(" is the start of one, the runtime's words following it.
        for (const std::string& answer : c.answers) {
            const std::string got = call();
            EXPECT_EQ(answer.back() == '(' ? got.substr(0, answer.size()) : got, answer);
        }
        // An action sets the response number: the calls from there are paired afresh.
        log->setResponseCounter(static_cast<uint32_t>(c.files.size()));
        EXPECT_EQ(call(), c.name == std::string("a reply cut by the server's close, ended by its recorded end") ? "read 5000" : "read 7000");
    }
}

// The last reply of a recording cut short, by hand or while it is read, fails its call naming its
// file: the recording has no server that closed and no time-out.
TEST_F(RecordedReply, AReplyCutShortFailsNamingItsFile)
{
    const std::string whole = reply(3000);
    const std::string cut = kRefused + folder + numbered(1) + " cannot be played back: it ends before its reply is complete";
    // The last file of a recording of an earlier build, and of this build's (marked) form.
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked" : "earlier build");
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (marked)
            TempHome::write(folder + goxLog::RECORDING_FORM_FILE, std::string(goxLog::RECORDING_FORM_LINE) + "\n");
        TempHome::write(folder + numbered(1), whole.substr(0, whole.size() - 100));
        playBack(1);
        EXPECT_EQ(call(), cut);
    }
    // A file that shrinks while it is read: the reply is read in pieces, and the file is cut
    // after the first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    TempHome::write(folder + numbered(1), whole);
    playBack(1);
    log->startPlayBackReply();
    char piece[1024];
    ASSERT_EQ(log->readStandAlone(piece, sizeof piece), sizeof piece);
    ASSERT_EQ(::truncate((folder + numbered(1)).c_str(), 2000), 0);
    size_t more = 0, n = 0;
    while ((n = log->readStandAlone(piece, sizeof piece)) > 0)
        more += n;
    EXPECT_EQ(more, 2000u - sizeof piece);
    EXPECT_EQ(log->getPlayBackRefusal(), cut.substr(std::strlen("SOAP FAULT: SOAP-ENV:Client ")));
}

// Chunked replies around the bound ("RSL", 8 MB here), each with its end framing (the chunk's line
// end, the last chunk and the trailer's end: 7 bytes): played back, each is read or refused as it
// was live. The bound is the reply's, as the live read counts it, not its file's: a reply read
// live whose file, with its framing, is larger than the bound is read on playback too.
TEST_F(RecordedReply, AReplyIsBoundedOnPlaybackAsItWasLive)
{
    const std::string comms = goxLog::it()->getRecordingFolder();
    const std::string whole = reply(0);
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string xml = whole.substr(whole.find("<?xml"));
    const std::string open = xml.substr(0, xml.find("</version>")), close = xml.substr(xml.find("</version>"));
    const std::string framing = "\r\n0\r\n\r\n";
    const uint64_t bound = uint64_t(8) << 20;
    bool readPastFileBound = false;
    for (int delta = -8; delta <= 1; ++delta) {
        // One chunk whose size line and data bring the reply, head included, to bound + delta.
        const uint64_t total = bound + static_cast<uint64_t>(static_cast<int64_t>(delta));
        std::string sizeLine = "0\r\n";
        size_t data = 0;
        for (int round = 0; round < 2; ++round) {
            data = static_cast<size_t>(total - head.size() - sizeLine.size());
            char hex[32];
            std::snprintf(hex, sizeof hex, "%zx\r\n", data);
            sizeLine = hex;
        }
        const size_t filler = data - open.size() - close.size();
        const std::string wire = head + sizeLine + open + std::string(filler, 'v') + close + framing;
        SCOPED_TRACE("reply of the bound " + std::to_string(delta) + " bytes, framing after it");
        const uint32_t first = log->getResponseCounter();
        std::string live;
        {
            LoopbackServer server(wire);
            live = call(server.port());
        }
        ASSERT_TRUE(live == "read " + std::to_string(filler) || live.rfind(kPassed8MB, 0) == 0) << live;
        const uint64_t recorded = fs::file_size(comms + numbered(first));
        readPastFileBound = readPastFileBound || (live.rfind("read ", 0) == 0 && recorded > bound);
        log->activatePlayBackPreferences(comms);
        log->setResponseCounter(first);
        EXPECT_EQ(call(), live);
        log->deActivatePlayBackPreferences();
    }
    EXPECT_TRUE(readPastFileBound) << "a reply read live is recorded larger than the bound";
}

}  // namespace

}  // namespace RecordedReplyTest
