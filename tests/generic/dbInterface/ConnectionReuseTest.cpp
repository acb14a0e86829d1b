// SOAP calls keep their context, and with it their connection, across calls: a handful of
// connections for many calls, a reconnect after a server restart, a new connection after a new
// login, a change of server, of the trusted CA file, of the recording mode or a time-out; refused
// calls stay refused on a kept connection; contexts are never shared by two threads and none is
// left once the kept ones are dropped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "goxAttributeGroupInterface.h"
#include "goxContextInterface.h"
#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxObjectWriteInterface.h"
#include "goxWorkspaceInterface.h"
#include "host/Session.h"
#include "kovaWSContext.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace ConnectionReuseTest {

using kovatest::SampleServerProcess;
using kovatest::TestCertificates;

namespace {

class ConnectionReuse : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        certs = new TestCertificates;
        ASSERT_TRUE(certs->ok);
        ASSERT_TRUE(certs->makeServer("loopback", "IP:127.0.0.1"));
    }
    static void TearDownTestSuite() {
        delete certs;
        certs = nullptr;
    }
    void SetUp() override {
        std::filesystem::create_directories(home.processFolder());
        host::Session::current().clearAlerts();
        goxInterfaceUtils::dropConnections();
        ASSERT_TRUE(server.running());
    }
    void TearDown() override {
        goxDBInterface::it()->clearUserDetailForTesting();
        goxInterfaceUtils::dropConnections();
        EXPECT_EQ(kovaWSContext::liveCount(), 0u) << "a context outlived the calls";
    }

    static goxUserDetail demo(const std::string& server) {
        return goxUserDetail(L"demo", "ZGVtbw==", goxKOVAStringUtils::fromUTF8(server), L"", 0, L"", "");
    }
    static size_t contexts(const goxUserDetail& user) { return goxContextInterface::getContextList(user).size(); }
    static std::vector<std::u16string> alerts() {
        std::vector<std::u16string> texts;
        for (const host::AlertRecord& a : host::Session::current().alerts())
            texts.push_back(a.text);
        return texts;
    }
    std::string caFile() const { return home.processFolder() + "cacerts.pem"; }
    void trust(const std::string& pemFile) const {
        std::filesystem::copy_file(pemFile, caFile(), std::filesystem::copy_options::overwrite_existing);
    }
    void login(const SampleServerProcess& at) const {
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(at.httpServer()), L"demo",
                                                       "ZGVtbw==", L"", 0, L"", ""));
    }

    static inline TestCertificates* certs = nullptr;
    TempHome home;
    SampleServerProcess server{SampleServerProcess::httpsOptions(*certs, "loopback")};
};

}  // namespace

TEST_F(ConnectionReuse, ManyCallsOfTheDemosRoadMakeAHandfulOfConnections) {
    login(server);
    const int requestsBefore = server.count("requests");
    const int connectionsBefore = server.count("connections");
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    const goxAttribID root(L"grp.root", 0, goxTransformation::ID());
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(contexts(user), 3u);
        ASSERT_FALSE(goxWorkspaceInterface::getWorkspaceList(user).empty());
        goxConvInterface::it()->update(goxDBInterface::it());  // the table is fetched again
        ASSERT_FALSE(goxConvInterface::it()->getConvList().empty());
        goxAttributeGroupDetail group = goxAttributeGroupInterface::it()->getAttributeGroupDetail(
            root, goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), false);
        ASSERT_TRUE(goxDBInterface::it()->isOK(group));
        goxObjectWriteDetail write;
        write.contextID = goxContextID(L"1");
        write.workspaceID = goxDBInterface::getMainWorkspaceID();
        write.objectRef = goxKOVAObjectRef(L"P100", L"Product");
        write.name = L"X100 Camera";
        write.attributes = {
            goxObjectWriteDetail::Attrib(goxAttribID(L"attr.stock", 0, goxTransformation::ID()), {std::to_wstring(i)})};
        ASSERT_TRUE(goxDBInterface::it()->isOK(goxObjectWriteInterface::writeObject(write)));
    }
    EXPECT_EQ(server.count("requests"), requestsBefore + 100);
    // One connection per service, each kept across its twenty calls.
    EXPECT_LE(server.count("connections") - connectionsBefore, 5);
    EXPECT_TRUE(alerts().empty());
    EXPECT_LE(kovaWSContext::liveCount(), 6u) << "one context per service on one thread";
}

TEST_F(ConnectionReuse, ACallAfterAServerRestartReconnectsWithoutError) {
    trust(certs->caFile());
    for (bool https : {false, true}) {
        SampleServerProcess::Options options = SampleServerProcess::httpsOptions(*certs, "loopback");
        SampleServerProcess first(options);
        ASSERT_TRUE(first.running());
        const goxUserDetail user = demo(https ? first.httpsServer() : first.httpServer());
        ASSERT_EQ(contexts(user), 3u);
        ASSERT_EQ(contexts(user), 3u);
        EXPECT_EQ(first.count("connections"), 1);

        // The same ports, a new process: the kept connection was closed by the peer.
        options.httpPort = first.httpPort;
        options.httpsPort = first.httpsPort;
        first.stop();
        SampleServerProcess restarted(options);
        ASSERT_TRUE(restarted.running()) << "the port could not be taken again";
        EXPECT_EQ(contexts(user), 3u) << (https ? "https" : "http");
        EXPECT_EQ(contexts(user), 3u);
        EXPECT_TRUE(alerts().empty());
        EXPECT_EQ(restarted.count("requests"), 2);
        EXPECT_EQ(restarted.count("connections"), 1) << "one reconnect, then the new connection is kept";
    }
}

TEST_F(ConnectionReuse, ANewLoginOrAnotherServerStartsANewConnection) {
    SampleServerProcess other;
    ASSERT_TRUE(other.running());
    goxDBInterface* db = goxDBInterface::it();
    login(server);
    ASSERT_EQ(contexts(db->getUserDetail()), 3u);
    const int before = server.count("connections");

    // A login to another server drops what was kept: the next call goes there.
    login(other);
    ASSERT_EQ(contexts(db->getUserDetail()), 3u);
    EXPECT_EQ(other.count("op getContextList"), 1);
    // Back on the first server, a connection of its own is opened again.
    login(server);
    ASSERT_EQ(contexts(db->getUserDetail()), 3u);
    EXPECT_GT(server.count("connections"), before);

    // A call with another server's user detail, without a login, goes to that server too.
    ASSERT_EQ(contexts(demo(other.httpServer())), 3u);
    EXPECT_EQ(other.count("op getContextList"), 2);
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ConnectionReuse, ATimeOutDropsTheConnection) {
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    // The short time-out holds for the delayed call only, so that the calls around it do not
    // depend on how fast a loaded machine answers them.
    preferences.soapTimeout = 30;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const goxUserDetail user = demo(server.httpServer());
    ASSERT_EQ(contexts(user), 3u);
    ASSERT_TRUE(server.injectFault("getContextList", "kind=delay&ms=20000&times=1"));
    preferences.soapTimeout = 1;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    EXPECT_EQ(contexts(user), 0u);
    preferences.soapTimeout = 30;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    EXPECT_EQ(alerts().size(), 1u);
    EXPECT_EQ(kovaWSContext::idleCount(), 0u) << "the timed-out context is not kept";
    EXPECT_EQ(contexts(user), 3u);
    EXPECT_EQ(server.count("connections"), 2);
}

// The time-out bounds the calls on a kept connection as it is when the call is made: a shorter
// one set while the connection is kept ends a call that waits longer for its reply, with the
// same alert as on a new connection.
TEST_F(ConnectionReuse, AChangedTimeOutHoldsOnAKeptConnection) {
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder before = preferences;
    preferences.soapTimeout = 30;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const goxUserDetail user = demo(server.httpServer());
    ASSERT_EQ(contexts(user), 3u);
    ASSERT_EQ(kovaWSContext::idleCount(), 1u);

    preferences.soapTimeout = 1;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    std::vector<std::u16string> shown;
    for (bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        host::Session::current().clearAlerts();
        ASSERT_TRUE(server.injectFault("getContextList", "kind=delay&ms=20000&times=1"));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(contexts(user), 0u);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_GE(seconds, 0.9);
        EXPECT_LT(seconds, 10.0) << "the one-second time-out, not the server's 20 s delay, ended the wait";
        ASSERT_EQ(alerts().size(), 1u);
        shown.push_back(alerts().front());
    }
    EXPECT_EQ(shown[0], shown[1]);
    EXPECT_EQ(server.count("connections"), 2) << "the kept one, then a new one after the time-out";
    goxKOVAUtils::setKOVAAppDataHolder(before);
}

// A kept context keeps what its set-up derived from the user's details only while they stay
// the same: a call after any change goes where the details of its own time name, through the
// proxy they name with the proxy's credentials they hold, or is refused.
TEST_F(ConnectionReuse, AKeptContextFollowsEveryChangeOfTheUsersDetails) {
    SampleServerProcess other;
    ASSERT_TRUE(other.running());
    const goxUserDetail direct = demo(server.httpServer());
    // The server never resolves: only the proxy can answer for it.
    goxUserDetail proxied = demo("kova.invalid:8080");
    proxied.proxyHost = L"127.0.0.1";
    proxied.proxyPort = server.httpPort;
    proxied.proxyUser = L"proxyuser";
    proxied.proxyPassword = "cHJveHkgcGFzcw==";  // "proxy pass"
    goxUserDetail otherProxy = proxied;
    otherProxy.proxyPort = other.httpPort;
    goxUserDetail wrongPassword = proxied;
    wrongPassword.proxyPassword = "d3Jvbmc=";  // "wrong"
    goxUserDetail otherProxyUser = proxied;
    otherProxyUser.proxyUser = L"someone";

    struct Step {
        const char* what;
        goxUserDetail user;
        SampleServerProcess* reached;  // null: refused before anything is sent
        bool answered;
        bool viaProxy;
    };
    const Step steps[] = {
        {"direct", direct, &server, true, false},
        {"another server", demo(other.httpServer()), &other, true, false},
        {"back", direct, &server, true, false},
        {"through a proxy", proxied, &server, true, true},
        {"another proxy port", otherProxy, &other, true, true},
        {"back to the first proxy", proxied, &server, true, true},
        {"another proxy password", wrongPassword, &server, false, true},
        {"another proxy user", otherProxyUser, &server, false, true},
        {"the proxy again", proxied, &server, true, true},
        {"no proxy", direct, &server, true, false},
        {"a server that is no valid address", demo("127.0.0.1:99999"), nullptr, false, false},
        {"direct again", direct, &server, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int requests[] = {server.count("requests"), other.count("requests")};
        const int proxiedBefore[] = {server.count("proxied"), other.count("proxied")};
        EXPECT_EQ(contexts(step.user), step.answered ? 3u : 0u);
        for (int i = 0; i < 2; ++i) {
            SampleServerProcess* s = i == 0 ? &server : &other;
            const bool reached = step.reached == s;
            EXPECT_EQ(s->count("requests"), requests[i] + (reached ? 1 : 0)) << i;
            EXPECT_EQ(s->count("proxied"), proxiedBefore[i] + (reached && step.viaProxy && step.answered ? 1 : 0)) << i;
        }
    }
}

TEST_F(ConnectionReuse, RefusedCallsStayRefusedOnAKeptConnection) {
    trust(certs->caFile());
    const goxUserDetail secure = demo(server.httpsServer());
    ASSERT_EQ(contexts(secure), 3u);
    ASSERT_EQ(kovaWSContext::idleCount(), 1u);

    // A server that is no valid address: refused although a connection is open.
    EXPECT_EQ(contexts(demo("127.0.0.1:99999")), 0u);
    // A CA file that no longer trusts the server, and one that cannot be read: the kept
    // connection is not used and the new one is refused.
    TestCertificates otherCA;
    ASSERT_TRUE(otherCA.ok);
    ASSERT_EQ(contexts(secure), 3u);
    trust(otherCA.caFile());
    EXPECT_EQ(contexts(secure), 0u);
    std::ofstream(caFile(), std::ios::trunc) << "not a certificate\n";
    EXPECT_EQ(contexts(secure), 0u);
    EXPECT_EQ(server.count("op getContextList"), 2) << "no refused call reached the server";
    // Each refusal is shown; the unreadable CA file both at the set-up and by the failed call.
    const std::vector<std::u16string> shown = alerts();
    const std::u16string reasons[] = {u"has an invalid port", u"certificate verify failed", u"Can't read CA PEM file",
                                      u"Can't read CA PEM file"};
    ASSERT_EQ(shown.size(), std::size(reasons));
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_NE(shown[i].find(reasons[i]), std::u16string::npos) << i;

    // Trusted again, calls go through.
    trust(certs->caFile());
    EXPECT_EQ(contexts(secure), 3u);
}

TEST_F(ConnectionReuse, BytesAfterAReplyAreNeverReadAsTheNextReply) {
    const goxUserDetail user = demo(server.httpServer());
    ASSERT_EQ(contexts(user), 3u);
    // The same reply followed, within its body, by a whole second HTTP response.
    const std::string request = server.requests().back();
    const std::string reply = kovatest::httpBody(kovatest::HttpConnection(server.httpPort).exchange(request));
    ASSERT_NE(reply.find("getContextListResponse"), std::string::npos) << reply;
    const std::string empty = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                              "<SOAP-ENV:Body/></SOAP-ENV:Envelope>";
    const std::string smuggled = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " +
                                 std::to_string(empty.size()) + "\r\n\r\n" + empty;
    ASSERT_TRUE(server.cannedReply("getContextList", reply + smuggled));
    EXPECT_EQ(contexts(user), 3u);
    EXPECT_EQ(contexts(user), 3u) << "the second reply came from the server";
    EXPECT_EQ(server.count("op getContextList"), 4);
}

TEST_F(ConnectionReuse, RecordingAndPlaybackNeverUseAKeptContext) {
    const goxUserDetail user = demo(server.httpServer());
    ASSERT_EQ(contexts(user), 3u);

    std::ofstream(home.processFolder() + "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << home.processFolder() << "logs/trace.log"
        << "\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />"
           "</goxLogOptions>";
    goxLog* log = goxLog::it();
    log->initialise();
    ASSERT_TRUE(log->isRecordingComms());
    ASSERT_EQ(contexts(user), 3u);
    EXPECT_EQ(server.count("connections"), 2) << "the recorded call opened its own connection";
    EXPECT_EQ(kovaWSContext::idleCount(), 0u) << "nor is its context kept";
    const std::string comms = goxLog::it()->getRecordingFolder();
    const std::string response = TempHome::read(comms + "00001_Response.txt");
    EXPECT_EQ(response.rfind("HTTP/1.1 200", 0), 0u) << response;
    EXPECT_NE(TempHome::read(comms + "00001_Request.txt").find("getContextList"), std::string::npos);

    // Played back with the server gone, then recording again with the server back.
    server.stop();
    log->activatePlayBackPreferences(comms);
    log->setResponseCounter(1);
    EXPECT_EQ(contexts(user), 3u);
    EXPECT_EQ(kovaWSContext::idleCount(), 0u);
    log->deActivatePlayBackPreferences();
    EXPECT_EQ(contexts(user), 0u) << "without playback the call needs the server";
    EXPECT_FALSE(std::filesystem::exists(comms + "00002_Request.txt"));

    std::ofstream(home.processFolder() + "inKOVALogOptions.xml", std::ios::trunc) << "<goxLogOptions/>";
    log->initialise();
}

TEST(kovaWSContextPool, ThreadsNeverShareAContext) {
    kovaWSContext::dropIdle();
    std::mutex mutex;
    std::set<struct soap*> inUse;
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            const char* service = t % 2 ? "/a" : "/b";
            for (int i = 0; i < 500; ++i) {
                struct soap* soap = kovaWSContext::create(service);
                ASSERT_NE(soap, nullptr);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    shared += !inUse.insert(soap).second;
                }
                kovaWSContext::allowReuse(soap);
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    inUse.erase(soap);
                }
                kovaWSContext::release(soap);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(shared, 0);
    EXPECT_LE(kovaWSContext::liveCount(), 4u);
    EXPECT_GE(kovaWSContext::idleCount(), 2u) << "each service keeps its contexts";
    kovaWSContext::dropIdle();
    EXPECT_EQ(kovaWSContext::liveCount(), 0u);

    // Without a service, or without a set-up that allows it, a context is never kept.
    kovaWSContext::release(kovaWSContext::create());
    kovaWSContext::release(kovaWSContext::create("/a"));
    EXPECT_EQ(kovaWSContext::liveCount(), 0u);
}

} // namespace ConnectionReuseTest
