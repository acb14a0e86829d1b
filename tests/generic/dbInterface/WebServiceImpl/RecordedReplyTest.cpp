// Calls played back from a recording whose reply files were changed after it was made: each call
// ends at once, naming its own file, and the calls after it read their own replies.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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

std::string numbered(uint32_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "%05u_Response.txt", n);
    return name;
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
// somebody writes, a folder, a reply grown past the bound) ends its call at once, naming the file
// and why, with the process grown by little; the next call reads its own reply. Each case runs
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
         "it is larger than the limit of 8 MB set by the preference \"RSL\""},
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
        EXPECT_EQ(answers, kRefused + first + " cannot be played back: " + c.reason + "\nread 1000\nin time");
        EXPECT_GE(grownMB, 0);
        EXPECT_LT(grownMB, kovatest::memoryBoundMB(24));
    }
}

// Two calls recorded, the first reply then changed by hand: cut short, it fails its own call
// naming its file (it no longer spills into the next file), grown, its call reads what its head
// announces (as it was read live); either way the second call reads its own reply.
TEST_F(RecordedReply, AChangedReplyFailsItsOwnCallAndTheNextReadsItsOwn)
{
    const std::string comms = home.processFolder() + "comms/";
    const uint32_t first = log->getResponseCounter();
    for (size_t filler : {3000, 5000}) {
        LoopbackServer server({reply(filler)}, 0, 0);
        ASSERT_EQ(call(server.port()), "read " + std::to_string(filler));
    }
    ASSERT_EQ(log->getResponseCounter(), first + 2) << "one file a reply";
    const std::string recorded = TempHome::read(comms + numbered(first));
    ASSERT_EQ(recorded, reply(3000));
    ASSERT_EQ(TempHome::read(comms + numbered(first + 1)), reply(5000));

    const struct {
        const char* name;
        std::string changed;
        std::string answer;
    } cases[] = {
        {"cut short", recorded.substr(0, recorded.size() - 10),
         kRefused + comms + numbered(first) + " cannot be played back: it ends before its reply is complete (the next file, " +
             comms + numbered(first + 1) + ", starts another reply)"},
        {"grown", recorded + std::string(200000, 'x'), "read 3000"},
        {"as recorded", recorded, "read 3000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome::write(comms + numbered(first), c.changed);
        log->deActivatePlayBackPreferences();
        log->activatePlayBackPreferences(comms);
        log->setResponseCounter(first);
        EXPECT_EQ(call(), c.answer);
        EXPECT_EQ(call(), "read 5000");
    }
}

// A reply refused at its head (it announces more than the bound) is recorded with what came, and
// its playback is refused as the live call was.
TEST_F(RecordedReply, AReplyRefusedAtItsHeadIsRecordedAsItCameAndRefusedAgain)
{
    const std::string comms = home.processFolder() + "comms/";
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

}  // namespace

}  // namespace RecordedReplyTest
