// The SOAP call set-up: endpoint rewriting, the error text of a failed call, the CA file, and
// configured calls against the sample server over HTTP, HTTPS and a proxy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ContextWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxCACerts.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxPerformance.h"
#include "host/Session.h"
#include "kovaWSContext.h"
#include "kovaWSDefaultEndpoint.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

using kovatest::SampleServerProcess;
using kovatest::TestCertificates;

namespace {

const std::string CONTEXT_ENDPOINT = std::string("http://") + kovaWSDefaultHostPort + "/IntegrationAPI/ContextWS";

std::vector<std::u16string> alertTexts() {
    std::vector<std::u16string> texts;
    for (const host::AlertRecord& a : host::Session::current().alerts())
        texts.push_back(a.text);
    return texts;
}

// Each test gets its own process folder (under its own HOME), so the CA file is its own.
class SoapSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        processFolder = std::filesystem::path(home.path()) / "kova-gox" / "indesign";
        std::filesystem::create_directories(processFolder);
        host::Session::current().clearAlerts();
    }

    std::filesystem::path caFile() const { return processFolder / "cacerts.pem"; }
    void trust(const std::string& pemFile) { std::filesystem::copy_file(pemFile, caFile()); }

    // One configured getContextList call; the number of contexts, or -1 with the error text.
    int contextCount(const goxUserDetail& user, std::string& error) {
        ContextWSSoapBinding proxy;
        goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getContextList", L"");
        SoapUserDetail<context__UserDetail> detail(user);
        context__getContextListResponse response;
        if (proxy.context__getContextList(detail.get(), response) != SOAP_OK) {
            error = goxInterfaceUtils::makeErrorMessage(proxy.soap);
            return -1;
        }
        error.clear();
        return response._return ? static_cast<int>(response._return->value.size()) : 0;
    }

    // Switches recording of server exchanges on (the log's options file in the process folder).
    void startRecording() {
        std::ofstream(processFolder / "inKOVALogOptions.xml")
            << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << (std::filesystem::path(home.path()) / "trace.log").string()
            << "\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />"
               "</goxLogOptions>";
        goxLog::it()->initialise();
        ASSERT_TRUE(goxLog::it()->isOn(goxLog::msgrecord, "commsState"));
    }

    static goxUserDetail demo(const std::string& server) {
        return goxUserDetail(L"demo", "ZGVtbw==", goxKOVAStringUtils::fromUTF8(server), L"", 0, L"", "");
    }

    TempHome home;  // HOME points into it while the test runs
    std::filesystem::path processFolder;
};

}  // namespace

TEST(goxInterfaceUtils, RewritesTheEndpointFromTheServer) {
    struct Case {
        const char* server;
        std::string endpoint;
        bool https;
    } cases[] = {
        {"kova.example.com:8080", "http://kova.example.com:8080/IntegrationAPI/ContextWS", false},
        {"https://kova.example.com", "https://kova.example.com/IntegrationAPI/ContextWS", true},
        {"http://kova.example.com:81/base", "http://kova.example.com:81/base/IntegrationAPI/ContextWS", false},
        // The scheme test is case-sensitive: capitals make the whole text a host.
        {"HTTPS://kova.example.com", "http://HTTPS://kova.example.com/IntegrationAPI/ContextWS", false},
        // Nothing is normalised: a trailing slash stays.
        {"https://kova.example.com/", "https://kova.example.com//IntegrationAPI/ContextWS", true},
    };
    for (const Case& c : cases) {
        bool https = false;
        EXPECT_EQ(goxInterfaceUtils::getEndpoint(CONTEXT_ENDPOINT, goxKOVAStringUtils::fromUTF8(c.server), https),
                  c.endpoint);
        EXPECT_EQ(https, c.https) << c.server;
    }
}

TEST(goxInterfaceUtils, ReportsADefaultEndpointWithoutThePlaceholder) {
    host::Session::current().clearAlerts();
    bool https = false;
    EXPECT_EQ(goxInterfaceUtils::getEndpoint("http://elsewhere:1/IntegrationAPI/ContextWS", L"https://kova", https),
              "http://elsewhere:1/IntegrationAPI/ContextWS");
    EXPECT_FALSE(https);
    EXPECT_EQ(alertTexts(),
              std::vector<std::u16string>{u"Base end point configuration wrong http://elsewhere:1/IntegrationAPI/ContextWS\n"});
}

TEST(goxInterfaceUtils, HasHttpPrefix) {
    bool https = true;
    EXPECT_FALSE(goxInterfaceUtils::hasHTTPPrefix("kova:80", https));
    EXPECT_TRUE(goxInterfaceUtils::hasHTTPPrefix("http://kova", https));
    EXPECT_FALSE(https);
    EXPECT_TRUE(goxInterfaceUtils::hasHTTPPrefix("https://kova", https));
    EXPECT_TRUE(https);
}

TEST(goxInterfaceUtils, HandlesPasswordsUpToTheFirstZeroByte) {
    EXPECT_EQ(goxInterfaceUtils::handlePassword("cHJveHkgcGFzcw==", true), "proxy pass");
    EXPECT_EQ(goxInterfaceUtils::handlePassword("YWIAY2Q=", true), "ab");  // "ab\0cd"
    EXPECT_EQ(goxInterfaceUtils::handlePassword("cHJveHkgcGFzcw==", false), "cHJveHkgcGFzcw==");
    EXPECT_EQ(goxInterfaceUtils::decodeBase64("YWI="), (std::vector<unsigned char>{'a', 'b'}));
}

TEST(goxInterfaceUtils, MakesTheErrorTextOfAFailedCall) {
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(nullptr), "");
    struct soap* soap = kovaWSContext::create();
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(soap), "");

    soap->error = SOAP_FAULT;
    *soap_faultcode(soap) = "SOAP-ENV:Server";
    *soap_faultstring(soap) = "Database down";
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(soap), "SOAP FAULT: SOAP-ENV:Server Database down");
    *soap_faultdetail(soap) = "<info>retry</info>";
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(soap), "SOAP FAULT: SOAP-ENV:Server Database down\nDetail: <info>retry</info>");
    kovaWSContext::release(soap);

    // Without a fault the runtime's text for the error number is used.
    soap = kovaWSContext::create();
    soap->error = SOAP_EOM;
    std::string text = goxInterfaceUtils::makeErrorMessage(soap);
    EXPECT_EQ(text.rfind("SOAP FAULT: ", 0), 0u) << text;
    EXPECT_NE(text.find("Out of memory"), std::string::npos) << text;
    kovaWSContext::release(soap);
}

TEST_F(SoapSetUp, WritesTheBuiltInCAFileOnceAndNeverRewritesIt) {
    std::filesystem::remove_all(processFolder);  // a first start: not even the folder exists
    std::string path = goxInterfaceUtils::getCertificatesFile();
    EXPECT_EQ(path, caFile().string());
    std::ifstream in(path);
    std::string line;
    size_t lines = 0, certificates = 0;
    while (std::getline(in, line)) {
        EXPECT_EQ(line, goxCACerts::caCertDataArray[lines]);
        ++lines;
        certificates += line == "-----BEGIN CERTIFICATE-----";
    }
    EXPECT_EQ(lines, goxCACerts::caCertDataCount);
    EXPECT_GT(certificates, 50u);

    std::ofstream(path, std::ios::trunc) << "mine\n";
    goxInterfaceUtils::getCertificatesFile();
    std::ifstream again(path);
    std::getline(again, line);
    EXPECT_EQ(line, "mine");
}

TEST_F(SoapSetUp, CallsOverHttpWithKeepAliveAndUtf8) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    std::string error;
    goxUserDetail user(L"j\u00fcrgen", "cMOkc3N3b3J0", goxKOVAStringUtils::fromUTF8("127.0.0.1:" + std::to_string(server.httpPort)),
                       L"", 0, L"", "");
    EXPECT_EQ(contextCount(user, error), 3) << error;
    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /IntegrationAPI/ContextWS HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("Connection: keep-alive\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("<userName>j\xc3\xbcrgen</userName>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(caFile())) << "plain HTTP needs no CA file";
    ASSERT_FALSE(goxLog::it()->isInitialised());
    EXPECT_FALSE(std::filesystem::exists(processFolder / "comms" / "00001_Request.txt"))
        << "nothing is recorded before the log has read its options";

    // The same with a server given with its scheme.
    EXPECT_EQ(contextCount(demo(server.httpServer()), error), 3) << error;

    // Nobody listening: the call fails with the runtime's reason.
    server.stop();
    EXPECT_EQ(contextCount(user, error), -1);
    EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST_F(SoapSetUp, TurnsAFaultIntoItsText) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(server.injectFault("getContextList", "kind=fault&code=soapenv:Server&string=Database%20down"
                                                     "&detail=%3Cinfo%3Eretry%3C/info%3E&times=1"));
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpServer()), error), -1);
    EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;
    EXPECT_NE(error.find(" Database down\nDetail: <info>retry</info>"), std::string::npos) << error;

    goxUserDetail wrong = demo(server.httpServer());
    wrong.password = "eA==";
    EXPECT_EQ(contextCount(wrong, error), -1);
    EXPECT_NE(error.find(" Invalid user name or password\nDetail: "), std::string::npos) << error;
}

TEST_F(SoapSetUp, GoesThroughTheConfiguredProxyWithItsCredentials) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // The server name never resolves: only the proxy can answer for it.
    goxUserDetail user(L"demo", "ZGVtbw==", L"kova.invalid:8080", L"127.0.0.1", server.httpPort, L"proxyuser",
                       "cHJveHkgcGFzcw==");  // "proxy pass"
    std::string error;
    EXPECT_EQ(contextCount(user, error), 3) << error;
    EXPECT_EQ(server.count("proxied"), 1);
    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST http://kova.invalid:8080/IntegrationAPI/ContextWS HTTP/1.1\r\n", 0), 0u);

    user.proxyPassword = "d3Jvbmc=";  // "wrong"
    EXPECT_EQ(contextCount(user, error), -1);
    EXPECT_NE(error.find("Proxy authentication required"), std::string::npos) << error;

    // Without a proxy host nothing of the proxy is used, whatever else is set.
    user.proxyHost.clear();
    user.server = goxKOVAStringUtils::fromUTF8(server.httpServer());
    EXPECT_EQ(contextCount(user, error), 3) << error;
    EXPECT_EQ(server.count("proxied"), 1);
}

TEST_F(SoapSetUp, TheReceiveTimeOutComesFromThePreferences) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(server.injectFault("getContextList", "kind=delay&ms=2500"));
    std::string error;
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.soapTimeout = 1;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    EXPECT_EQ(contextCount(demo(server.httpServer()), error), -1);
    EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;

    preferences.soapTimeout = 10;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    EXPECT_EQ(contextCount(demo(server.httpServer()), error), 3) << error;
}

TEST_F(SoapSetUp, AnswersDroppedMalformedAndTruncatedRepliesWithAnError) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    for (const char* kind : {"drop", "http500", "malformed", "truncated"}) {
        ASSERT_TRUE(server.injectFault("getContextList", std::string("times=1&kind=") + kind));
        std::string error;
        EXPECT_EQ(contextCount(demo(server.httpServer()), error), -1) << kind;
        EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << kind << ": " << error;
    }
}

TEST_F(SoapSetUp, TimesTheWholeCallUnderTheOperationsName) {
    auto calls = [] {
        const auto& all = goxPerformance::getStatistics();
        auto category = all.find(goxPerformance::APPSERVER_CALL);
        if (category == all.end())
            return 0u;
        auto entry = category->second.find(L"getContextList");
        return entry == category->second.end() ? 0u : entry->second.count;
    };
    const uint32_t before = calls();
    {
        ContextWSSoapBinding proxy;
        goxInterfaceUtils::configureSoap(proxy.endpoint, demo("kova.invalid:1"), proxy.soap, "getContextList",
                                         L"3 contexts");
        struct soap_clist* entry = nullptr;
        for (struct soap_clist* c = proxy.soap->clist; c; c = c->next)
            if (c->type == goxInterfaceUtils::TIMING_ITEM_TYPE)
                entry = c;
        ASSERT_NE(entry, nullptr);
        EXPECT_NE(entry->ptr, nullptr);
        goxPerformance::Record* running = goxPerformance::Item::findActiveRecord();
        ASSERT_NE(running, nullptr);
        EXPECT_EQ(running->category, goxPerformance::APPSERVER_CALL);
        EXPECT_EQ(running->subCategory, L"getContextList");
        EXPECT_EQ(running->information, L"3 contexts");
        EXPECT_EQ(std::string(proxy.endpoint), "http://kova.invalid:1/IntegrationAPI/ContextWS");
        // The modes and the receive time-out of the preferences ("STO", 900 by default).
        for (soap_mode mode : {proxy.soap->mode, proxy.soap->imode, proxy.soap->omode})
            EXPECT_EQ(mode & (SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING), SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
        EXPECT_EQ(proxy.soap->recv_timeout, goxKOVAUtils::getKOVAAppDataHolder().soapTimeout);
        EXPECT_EQ(proxy.soap->recv_timeout, 900);
        EXPECT_EQ(proxy.soap->proxy_host, nullptr);
    }
    // The proxy's end ends the item.
    EXPECT_EQ(goxPerformance::Item::findActiveRecord(), nullptr);
    EXPECT_EQ(calls(), before + 1);
}

TEST_F(SoapSetUp, RecordsExchangesMaskedAndPlaysThemBackWithoutAServer) {
    startRecording();
    goxLog* log = goxLog::it();

    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    goxUserDetail user(L"demo", "ZGVtbw==", L"kova.invalid:8080", L"127.0.0.1", server.httpPort, L"proxyuser",
                       "cHJveHkgcGFzcw==");
    std::string error;
    ASSERT_EQ(contextCount(user, error), 3) << error;

    std::filesystem::path comms = processFolder / "comms";
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string request = read(comms / "00001_Request.txt");
    EXPECT_NE(request.find("<userName>demo</userName>"), std::string::npos) << request;
    EXPECT_EQ(request.find("ZGVtbw=="), std::string::npos) << "password in the clear:\n" << request;
    EXPECT_EQ(request.find("cHJveHl1c2VyOnByb3h5IHBhc3M="), std::string::npos) << "proxy credentials:\n" << request;
    std::string responses;
    for (int n = 1; std::filesystem::exists(comms / ("0000" + std::to_string(n) + "_Response.txt")); ++n)
        responses += read(comms / ("0000" + std::to_string(n) + "_Response.txt"));
    EXPECT_NE(responses.find("<name>Fran\xc3\xa7" "ais</name>"), std::string::npos) << responses;
    EXPECT_EQ(responses.find("HTTP/1.1 200"), 0u) << "the recorded reply is byte-exact";

    // Nobody listens any more: the replies come from the recording.
    server.stop();
    log->activatePlayBackPreferences(comms.string());
    log->setResponseCounter(1);
    auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto filesBefore = openFiles();
    EXPECT_EQ(contextCount(user, error), 3) << error;
    EXPECT_EQ(openFiles(), filesBefore) << "the stand-in connection is closed with the proxy";
    log->deActivatePlayBackPreferences();
    // Playback excludes recording: no second request was written.
    EXPECT_FALSE(std::filesystem::exists(comms / "00002_Request.txt"));
    EXPECT_EQ(contextCount(user, error), -1) << "without playback the call needs the server";
}

class SoapTls : public SoapSetUp {
protected:
    static void SetUpTestSuite() {
        certs = new TestCertificates;
        ASSERT_TRUE(certs->ok);
        ASSERT_TRUE(certs->makeServer("loopback", "IP:127.0.0.1"));
        ASSERT_TRUE(certs->makeServer("elsewhere", "DNS:elsewhere.example"));
        ASSERT_TRUE(certs->makeServer("untrusted", "IP:127.0.0.1", false));
    }
    static void TearDownTestSuite() {
        delete certs;
        certs = nullptr;
    }
    static SampleServerProcess::Options with(const std::string& name) {
        return SampleServerProcess::httpsOptions(*certs, name);
    }
    static inline TestCertificates* certs = nullptr;
};

TEST_F(SoapTls, CallsOverHttpsVerifiedWithTheCAFile) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    trust(certs->caFile());
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), 3) << error;
}

TEST_F(SoapTls, RefusesAnUntrustedCertificateAndAWrongHostName) {
    trust(certs->caFile());
    for (const char* name : {"untrusted", "elsewhere"}) {
        SampleServerProcess server(with(name));
        ASSERT_TRUE(server.running());
        std::string error;
        EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1) << name;
        EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;
        EXPECT_EQ(server.count("requests"), 0) << name;
    }
}

TEST_F(SoapTls, FailsClosedWhenTheCAFileCannotBeRead) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    // Not a PEM file at all, and then not a file.
    std::ofstream(caFile()) << "not a certificate\n";
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    std::filesystem::remove(caFile());
    std::filesystem::create_directory(caFile());
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    EXPECT_EQ(server.count("requests"), 0);
    EXPECT_EQ(server.count("connections"), 0);
    EXPECT_FALSE(alertTexts().empty()) << "the failed TLS set-up is reported";
}

TEST_F(SoapTls, TheBuiltInBundleDoesNotTrustTheTestCA) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    EXPECT_TRUE(std::filesystem::exists(caFile())) << "written on first use";
    EXPECT_EQ(server.count("requests"), 0);
}

TEST_F(SoapTls, PlaysBackAnHttpsRecordingWithoutAServer) {
    startRecording();
    trust(certs->caFile());
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    goxUserDetail user = demo(server.httpsServer());
    std::string error;
    ASSERT_EQ(contextCount(user, error), 3) << error;
    server.stop();

    goxLog::it()->activatePlayBackPreferences((processFolder / "comms").string());
    goxLog::it()->setResponseCounter(1);
    EXPECT_EQ(contextCount(user, error), 3) << error;
    goxLog::it()->deActivatePlayBackPreferences();
}

namespace {

// The texts of the "ssl" trace lines the log holds back before it is initialised.
std::vector<std::string> sslTraces() {
    std::vector<std::string> lines;
    for (const goxLog::CachedLogMessage& m : goxLog::it()->getCachedMessages())
        if (m.category == "ssl")
            lines.push_back(m.message);
    return lines;
}

}  // namespace

TEST_F(SoapTls, TracesWhyACertificateWasRefused) {
    // Before the log is initialised every category is on.
    trust(certs->caFile());
    SampleServerProcess server(with("untrusted"));
    ASSERT_TRUE(server.running());
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    std::vector<std::string> lines = sslTraces();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("SSL Verify error with certificate at depth 0: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1], "certificate issuer /CN=untrusted\n");
    EXPECT_EQ(lines[2], "certificate subject /CN=untrusted\n");
}

TEST_F(SoapTls, TracesNothingWithTheSslCategoryOffAndStillRefuses) {
    std::ofstream(processFolder / "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << (std::filesystem::path(home.path()) / "trace.log").string()
        << "\" maxsize=\"1M\" /><goxLogRule category=\"ssl\" level=\"warning\" target=\"t\" /></goxLogOptions>";
    goxLog::it()->initialise();
    ASSERT_FALSE(goxLog::it()->isOn(goxLog::debug, "ssl"));
    trust(certs->caFile());
    SampleServerProcess server(with("untrusted"));
    ASSERT_TRUE(server.running());
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    std::ifstream in(std::filesystem::path(home.path()) / "trace.log");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(log.find("SSL Verify error"), std::string::npos) << log;
    EXPECT_EQ(server.count("requests"), 0);
}
