// The SOAP call set-up: endpoint rewriting, the error text of a failed call, the CA file, and
// configured calls against the sample server over HTTP, HTTPS and a proxy.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "ContextWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxBase64Utils.h"
#include "goxCACerts.h"
#include "goxContextInterface.h"
#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "kovaWSReplyEnd.h"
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

namespace goxInterfaceUtilsTest {

using kovatest::SampleServerProcess;
using kovatest::TestCertificates;

namespace {

// The form in which a generated proxy holds its address: a placeholder for host and port, then the
// path of the service. getEndpoint puts the server in the placeholder's place and keeps the path.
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
    // copy_file without options throws if the target exists, so this has to come before the first
    // HTTPS call of a test, which would write the built-in bundle there.
    void trust(const std::string& pemFile) { std::filesystem::copy_file(pemFile, caFile()); }

    // One configured getContextList call; the number of contexts, or -1 with the error text.
    int contextCount(const goxUserDetail& user, std::string& error) {
        ContextWSSoapBinding proxy;
        // Has to come before the call: it sets the endpoint and the soap context that the call
        // uses.
        goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getContextList", L"");
        SoapUserDetail<context__UserDetail> detail(user);
        context__getContextListResponse response;
        if (proxy.context__getContextList(detail.get(), response) != SOAP_OK) {
            // Made here because the text is read from the proxy's soap context, which ends with
            // this method.
            error = goxInterfaceUtils::makeErrorMessage(proxy.soap);
            return -1;
        }
        error.clear();
        // A reply without a list counts as zero contexts, which keeps it apart from the -1 of a
        // failed call. The size is taken while the proxy, whose context manages the reply, still
        // exists.
        return response._return ? static_cast<int>(response._return->value.size()) : 0;
    }

    // Switches recording of server exchanges on (the log's options file in the process folder).
    void startRecording() {
        std::ofstream(processFolder / "inKOVALogOptions.xml")
            << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << (std::filesystem::path(home.processFolder()) / "logs" / "trace.log").string()
            << "\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />"
               "</goxLogOptions>";
        goxLog::it()->initialise();
        // Ends just this helper on failure. It guards against options that were written but not
        // taken up, with which the recording tests would find no files.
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
    // Without the placeholder there is nothing to replace: the default comes back as it is, and
    // https stays false although the server asks for it. The user learns of it through the alert.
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
    // With the flag false the text is passed through undecoded.
    EXPECT_EQ(goxInterfaceUtils::handlePassword("cHJveHkgcGFzcw==", false), "cHJveHkgcGFzcw==");
    EXPECT_EQ(goxInterfaceUtils::decodeBase64("YWI="), (std::vector<unsigned char>{'a', 'b'}));
}

TEST(goxInterfaceUtils, MakesTheErrorTextOfAFailedCall) {
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(nullptr), "");
    struct soap* soap = kovaWSContext::create();
    // A context without an error gives an empty text, as a null pointer does, so callers may ask
    // at any time.
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(soap), "");

    // The fault strings below are used because the error number says that there is a fault.
    soap->error = SOAP_FAULT;
    *soap_faultcode(soap) = "SOAP-ENV:Server";
    *soap_faultstring(soap) = "Database down";
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(soap), "SOAP FAULT: SOAP-ENV:Server Database down");
    *soap_faultdetail(soap) = "<info>retry</info>";
    EXPECT_EQ(goxInterfaceUtils::makeErrorMessage(soap), "SOAP FAULT: SOAP-ENV:Server Database down\nDetail: <info>retry</info>");
    // The second half starts from a new context, so that no fault string of the first can get into
    // its text.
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
        // getline takes the line break off, so the array's entries are compared without one. The
        // index runs with the file, which checks the order as well as the text.
        EXPECT_EQ(line, goxCACerts::caCertDataArray[lines]);
        ++lines;
        // Adds the result of the comparison, 1 or 0, and so counts the certificates by their
        // opening lines.
        certificates += line == "-----BEGIN CERTIFICATE-----";
    }
    EXPECT_EQ(lines, goxCACerts::caCertDataCount);
    EXPECT_GT(certificates, 50u);

    std::ofstream(path, std::ios::trunc) << "mine\n";
    // The file holds a user's own text now. The second call has to hand out the path and leave the
    // content alone, because this is how own certificates are kept.
    goxInterfaceUtils::getCertificatesFile();
    std::ifstream again(path);
    std::getline(again, line);
    EXPECT_EQ(line, "mine");
}

// A link planted where the CA file is written (beside its name, where its temporary went) is
// never written through: the file it points to keeps its bytes, and the CA file is a file of
// its own.
TEST_F(SoapSetUp, TheCAFileIsNeverWrittenThroughALink) {
    const std::filesystem::path victim = std::filesystem::path(home.path()) / "victim.txt";
    std::ofstream(victim, std::ios::trunc) << "the user's\n";
    std::filesystem::create_symlink(victim, processFolder / "cacerts.pem.tmp");
    EXPECT_EQ(goxInterfaceUtils::getCertificatesFile(), caFile().string());
    std::string line;
    std::ifstream in(victim);
    std::getline(in, line);
    // A write that followed the link would have put the bundle's first line here.
    EXPECT_EQ(line, "the user's");
    EXPECT_FALSE(std::filesystem::is_symlink(caFile()));
    std::ifstream ca(caFile());
    std::getline(ca, line);
    EXPECT_EQ(line, goxCACerts::caCertDataArray[0]);
}

TEST_F(SoapSetUp, CallsOverHttpWithKeepAliveAndUtf8) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    std::string error;
    // Given without a scheme, so the call goes over plain HTTP to this host and port.
    goxUserDetail user(L"j\u00fcrgen", "cMOkc3N3b3J0", goxKOVAStringUtils::fromUTF8("127.0.0.1:" + std::to_string(server.httpPort)),
                       L"", 0, L"", "");
    EXPECT_EQ(contextCount(user, error), 3) << error;
    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request line holds the path alone, as is usual for a direct call; the proxy test below
    // expects the full address instead.
    EXPECT_EQ(requests[0].rfind("POST /IntegrationAPI/ContextWS HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].find("Connection: keep-alive\r\n"), std::string::npos);
    EXPECT_NE(requests[0].find("<userName>j\xc3\xbcrgen</userName>"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(caFile())) << "plain HTTP needs no CA file";
    // The check below means something only while the log has not read its options, so this
    // condition is asserted first.
    ASSERT_FALSE(goxLog::it()->isInitialised());
    EXPECT_FALSE(std::filesystem::exists(processFolder / "comms" / "00001_Request.txt"))
        << "nothing is recorded before the log has read its options";

    // The same with a server given with its scheme.
    EXPECT_EQ(contextCount(demo(server.httpServer()), error), 3) << error;

    // Nobody listening: the call fails with the runtime's reason.
    server.stop();
    EXPECT_EQ(contextCount(user, error), -1);
    EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;
    // The operating system's reason has to come through into the text the user sees.
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

TEST_F(SoapSetUp, TurnsAFaultIntoItsText) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // The values are percent-encoded as in a URL: %20 stands for a space and %3C and %3E for angle
    // brackets, so the detail arrives as the <info> element expected below. With times=1 the
    // second call meets the server's own check.
    ASSERT_TRUE(server.injectFault("getContextList", "kind=fault&code=soapenv:Server&string=Database%20down"
                                                     "&detail=%3Cinfo%3Eretry%3C/info%3E&times=1"));
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpServer()), error), -1);
    EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;
    EXPECT_NE(error.find(" Database down\nDetail: <info>retry</info>"), std::string::npos) << error;

    goxUserDetail wrong = demo(server.httpServer());
    // Replaced by other encoded text, so the server's own refusal is seen, this time with a detail
    // the server wrote itself.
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
    // The server started above plays the proxy as well, and counts the calls that reach it in that
    // role.
    EXPECT_EQ(server.count("proxied"), 1);
    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    // HTTP has a client send the full address in the request line to a proxy, which is how the
    // proxy learns the target.
    EXPECT_EQ(requests[0].rfind("POST http://kova.invalid:8080/IntegrationAPI/ContextWS HTTP/1.1\r\n", 0), 0u);

    user.proxyPassword = "d3Jvbmc=";  // "wrong"
    EXPECT_EQ(contextCount(user, error), -1);
    EXPECT_NE(error.find("Proxy authentication required"), std::string::npos) << error;

    // Without a proxy host nothing of the proxy is used, whatever else is set.
    user.proxyHost.clear();
    user.server = goxKOVAStringUtils::fromUTF8(server.httpServer());
    EXPECT_EQ(contextCount(user, error), 3) << error;
    // Still the first call: neither the refused one nor the direct one was counted as proxied.
    EXPECT_EQ(server.count("proxied"), 1);
}

TEST_F(SoapSetUp, TheReceiveTimeOutComesFromThePreferences) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // The reply comes after 2.5 seconds, which lies between the two limits tried below: 1 second
    // fails and 10 seconds succeed.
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
        // With times=1 each fault serves exactly one call and does not reach into the next round.
        ASSERT_TRUE(server.injectFault("getContextList", std::string("times=1&kind=") + kind));
        std::string error;
        EXPECT_EQ(contextCount(demo(server.httpServer()), error), -1) << kind;
        EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << kind << ": " << error;
    }
}

TEST_F(SoapSetUp, TimesTheWholeCallUnderTheOperationsName) {
    // How often the operation has been timed so far, or 0 if the category or the name has no entry
    // yet. The zeros are unsigned because all returns of a lambda without a stated type must have
    // the same type.
    auto calls = [] {
        const auto& all = goxPerformance::getStatistics();
        auto category = all.find(goxPerformance::APPSERVER_CALL);
        if (category == all.end())
            return 0u;
        auto entry = category->second.find(L"getContextList");
        return entry == category->second.end() ? 0u : entry->second.count;
    };
    // The statistics belong to the whole process and may hold calls of earlier tests, so just the
    // difference is checked.
    const uint32_t before = calls();
    {
        ContextWSSoapBinding proxy;
        // Nothing is sent in this test. Configuring alone has to start the timing, and the
        // server's name serves only to form the endpoint.
        goxInterfaceUtils::configureSoap(proxy.endpoint, demo("kova.invalid:1"), proxy.soap, "getContextList",
                                         L"3 contexts");
        struct soap_clist* entry = nullptr;
        // gSOAP keeps the objects a context manages in this chain. The timing item hangs there
        // under a type of its own, so it is deleted together with the context and the timing
        // covers the proxy's whole life.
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
        // The modes and the time-out of the preferences ("STO", 900 by default), which bounds
        // connecting and sending as well as receiving.
        for (soap_mode mode : {proxy.soap->mode, proxy.soap->imode, proxy.soap->omode})
            EXPECT_EQ(mode & (SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING), SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING);
        EXPECT_EQ(proxy.soap->recv_timeout, goxKOVAUtils::getKOVAAppDataHolder().soapTimeout);
        EXPECT_EQ(proxy.soap->recv_timeout, 900);
        EXPECT_EQ(proxy.soap->send_timeout, 900);
        EXPECT_EQ(proxy.soap->connect_timeout, 900);
        // The user has no proxy host, so none may be set in the context.
        EXPECT_EQ(proxy.soap->proxy_host, nullptr);
        // So do replies read to the preferences' bound ("RSL", 256 MB by default).
        EXPECT_EQ(kovaWSReplyEnd::limit(proxy.soap), uint64_t(256) << 20);
    }
    // The proxy's end ends the item.
    EXPECT_EQ(goxPerformance::Item::findActiveRecord(), nullptr);
    EXPECT_EQ(calls(), before + 1);
    // Set to another bound, the preference sets the next call's.
    {
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        // Kept to be put back below, because the preferences are shared beyond this block.
        const goxKOVAAppDataHolder original = preferences;
        preferences.replySizeLimit = 4;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        ContextWSSoapBinding proxy;
        goxInterfaceUtils::configureSoap(proxy.endpoint, demo("kova.invalid:1"), proxy.soap, "getContextList", L"");
        // 4 megabytes are 4,194,304 bytes. The limit is taken when a call is configured, so a new
        // proxy is needed to see the change.
        EXPECT_EQ(kovaWSReplyEnd::limit(proxy.soap), uint64_t(4) << 20);
        goxKOVAUtils::setKOVAAppDataHolder(original);
    }
}

TEST_F(SoapSetUp, RecordsExchangesMaskedAndPlaysThemBackWithoutAServer) {
    startRecording();
    goxLog* log = goxLog::it();

    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // Goes through a proxy so that the exchange carries two sets of credentials, the user's and
    // the proxy's; both have to be masked in the recording.
    goxUserDetail user(L"demo", "ZGVtbw==", L"kova.invalid:8080", L"127.0.0.1", server.httpPort, L"proxyuser",
                       "cHJveHkgcGFzcw==");
    std::string error;
    ASSERT_EQ(contextCount(user, error), 3) << error;

    std::filesystem::path comms = goxLog::it()->getRecordingFolder();
    // Opened as binary, so the bytes are compared as they were written.
    auto read = [](const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    std::string request = read(comms / "00001_Request.txt");
    // The name stays readable, so the missing password below is due to masking and not to an empty
    // or cut recording.
    EXPECT_NE(request.find("<userName>demo</userName>"), std::string::npos) << request;
    EXPECT_EQ(request.find("ZGVtbw=="), std::string::npos) << "password in the clear:\n" << request;
    EXPECT_EQ(request.find("cHSnoXd4g5HtDkFbg1z4MINcr2C="), std::string::npos) << "proxy credentials:\n" << request;
    std::string responses;
    // A reply may be spread over several numbered files; they are joined in order until a number
    // is missing.
    for (int n = 1; std::filesystem::exists(comms / ("0000" + std::to_string(n) + "_Response.txt")); ++n)
        responses += read(comms / ("0000" + std::to_string(n) + "_Response.txt"));
    // The literal is split because a hex escape takes as many hex digits as follow: written in one
    // piece, the "a" of "ais" would become part of \xa7.
    EXPECT_NE(responses.find("<name>Fran\xc3\xa7" "ais</name>"), std::string::npos) << responses;
    EXPECT_EQ(responses.find("HTTP/1.1 200"), 0u) << "the recorded reply is byte-exact";

    // Nobody listens any more: the replies come from the recording.
    server.stop();
    log->activatePlayBackPreferences(comms.string());
    // Playback starts with the file of this number, here the first one recorded.
    log->setResponseCounter(1);
    // Counts the entries of /proc/self/fd, one for each open descriptor. The descriptor used for
    // the listing is itself included in both counts, so it cancels out.
    auto openFiles = [] { return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {}); };
    const auto filesBefore = openFiles();
    EXPECT_EQ(contextCount(user, error), 3) << error;
    EXPECT_EQ(openFiles(), filesBefore) << "the stand-in connection is closed with the proxy";
    log->deActivatePlayBackPreferences();
    // Playback excludes recording: no second request was written.
    EXPECT_FALSE(std::filesystem::exists(comms / "00002_Request.txt"));
    // The server is still stopped, so the success during playback can have come from the recording
    // alone.
    EXPECT_EQ(contextCount(user, error), -1) << "without playback the call needs the server";
}

class SoapTls : public SoapSetUp {
protected:
    static void SetUpTestSuite() {
        // Created once for all tests of the suite. Each certificate but the first has one flaw:
        // "elsewhere" is made out to another name, and "untrusted" has the right address but does
        // not come from the test CA.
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
    // Static because gtest makes a new fixture object for each test, while the certificates are
    // shared between them.
    static inline TestCertificates* certs = nullptr;
};

TEST_F(SoapTls, CallsOverHttpsVerifiedWithTheCAFile) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    // Placed before the call: an existing CA file is used as it stands, and without it the
    // built-in bundle would be written.
    trust(certs->caFile());
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), 3) << error;
}

TEST_F(SoapTls, RefusesAnUntrustedCertificateAndAWrongHostName) {
    // The test CA is trusted here, so each refusal comes from the flaw of the certificate itself
    // and not from a missing CA.
    trust(certs->caFile());
    for (const char* name : {"untrusted", "elsewhere"}) {
        SampleServerProcess server(with(name));
        ASSERT_TRUE(server.running());
        std::string error;
        EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1) << name;
        EXPECT_EQ(error.rfind("SOAP FAULT: ", 0), 0u) << error;
        // The handshake fails before any HTTP request is sent, so the user's password does not
        // leave the client.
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
    // A directory in the file's place exists but cannot be read as a file, the second way in which
    // loading can fail.
    std::filesystem::create_directory(caFile());
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    EXPECT_EQ(server.count("requests"), 0);
    // Stricter than for a refused certificate: with no usable CA file the call gives up before it
    // even connects.
    EXPECT_EQ(server.count("connections"), 0);
    EXPECT_FALSE(alertTexts().empty()) << "the failed TLS set-up is reported";
}

TEST_F(SoapTls, TheBuiltInBundleDoesNotTrustTheTestCA) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    std::string error;
    // No trust() before this call, so the client writes the built-in bundle and checks against
    // that.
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
    // Stopped before playback, so neither a connection nor a handshake with it is possible any
    // more.
    server.stop();

    goxLog::it()->activatePlayBackPreferences(goxLog::it()->getRecordingFolder());
    goxLog::it()->setResponseCounter(1);
    EXPECT_EQ(contextCount(user, error), 3) << error;
    goxLog::it()->deActivatePlayBackPreferences();
}

namespace {

// The texts of the "ssl" trace lines the log holds back before it is initialised.
std::vector<std::string> sslTraces() {
    // Collects copies in the order in which they were logged; the test below reads them by
    // position.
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
    // Ends the test before the lines are read by index if fewer came.
    ASSERT_GE(lines.size(), 3u);
    // Depth 0 is the server's own certificate; higher depths would be those of its issuers.
    EXPECT_EQ(lines[0].rfind("SSL Verify error with certificate at depth 0: ", 0), 0u) << lines[0];
    // Issuer and subject are the same, which means that the certificate vouches for itself.
    EXPECT_EQ(lines[1], "certificate issuer /CN=untrusted\n");
    EXPECT_EQ(lines[2], "certificate subject /CN=untrusted\n");
}

TEST_F(SoapTls, TracesNothingWithTheSslCategoryOffAndStillRefuses) {
    std::ofstream(processFolder / "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << (std::filesystem::path(home.processFolder()) / "logs" / "trace.log").string()
        << "\" maxsize=\"1M\" /><goxLogRule category=\"ssl\" level=\"warning\" target=\"t\" /></goxLogOptions>";
    goxLog::it()->initialise();
    // The level "warning" leaves out the debug lines in which the reason is traced. The refusal
    // must not depend on whether these are written.
    ASSERT_FALSE(goxLog::it()->isOn(goxLog::debug, "ssl"));
    trust(certs->caFile());
    SampleServerProcess server(with("untrusted"));
    ASSERT_TRUE(server.running());
    std::string error;
    EXPECT_EQ(contextCount(demo(server.httpsServer()), error), -1);
    std::ifstream in(std::filesystem::path(home.processFolder()) / "logs" / "trace.log");
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The trace is searched as a whole, because other categories may have written to the same
    // file.
    EXPECT_EQ(log.find("SSL Verify error"), std::string::npos) << log;
    EXPECT_EQ(server.count("requests"), 0);
}

// ---- What neither client sends: servers that are no valid address, peers no trusted CA vouches for ----

namespace {

// Standard output goes to a file and standard input is a pipe holding a reply (or is closed)
// while the object lives, so that a call that fell back to them would show.
class StandardStreams {
public:
    explicit StandardStreams(bool inputOpen) {
        // Text still buffered belongs to the real output; without the flush it would land in the
        // file and look as if the call had written it.
        std::fflush(stdout);
        savedOut = dup(STDOUT_FILENO);
        savedIn = dup(STDIN_FILENO);
        FILE* file = std::tmpfile();
        // The duplicate keeps the temporary file open after fclose. tmpfile has no name to clean
        // up, so the file vanishes with its last descriptor.
        out = file ? dup(fileno(file)) : -1;
        if (file)
            std::fclose(file);
        dup2(out, STDOUT_FILENO);
        if (inputOpen && pipe(in) == 0) {
            // The reply is far smaller than a pipe's buffer, so the write does not wait for a
            // reader.
            ssize_t written = write(in[1], REPLY, std::strlen(REPLY));
            (void)written;
            // in[0] stays open beside the copy on standard input, so that inputUntouched can look
            // into the pipe after standard input is restored.
            dup2(in[0], STDIN_FILENO);
        } else {
            // Leaves descriptor 0 free. The next descriptor opened takes the lowest free number,
            // so this round also covers a connection that gets number 0.
            close(STDIN_FILENO);
        }
    }
    ~StandardStreams() {
        restore();
        // Entries still at -1 were not opened, such as the pipe when the input was closed from the
        // start.
        for (int fd : {out, in[0], in[1], savedOut, savedIn})
            if (fd >= 0)
                close(fd);
    }
    void restore() {
        // Runs once: written() restores early and the destructor calls it again.
        if (restored)
            return;
        // What the call printed may still be in the buffer and has to reach the file before the
        // real output is put back.
        std::fflush(stdout);
        dup2(savedOut, STDOUT_FILENO);
        dup2(savedIn, STDIN_FILENO);
        restored = true;
    }
    // What reached standard output.
    std::string written() {
        // Restores first, which flushes into the file. It also lets gtest print its messages to
        // the real output from here on.
        restore();
        std::string text;
        char buffer[4096];
        ssize_t n;
        // The descriptor shares its position with the standard output it was copied to, so after
        // writing it stands at the end of the text.
        lseek(out, 0, SEEK_SET);
        while ((n = read(out, buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<size_t>(n));
        return text;
    }
    // Whether the reply waiting on standard input is still all there.
    bool inputUntouched() {
        if (in[0] < 0)
            return true;
        // The write end is still open, so reading an emptied pipe would wait for ever; this way
        // read returns -1 and the comparison fails.
        fcntl(in[0], F_SETFL, O_NONBLOCK);
        char buffer[256];
        // Takes the reply out of the pipe, so the question can be asked once per object. The 38
        // bytes of REPLY fit in the buffer, and a shorter result means that something has read
        // from it.
        ssize_t n = read(in[0], buffer, sizeof buffer);
        return n == static_cast<ssize_t>(std::strlen(REPLY));
    }

private:
    static constexpr const char* REPLY = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n";
    int savedOut = -1, savedIn = -1, out = -1;
    int in[2] = {-1, -1};
    bool restored = false;
};

// One GET of the path through the HTTP client wrapper as the user; whether it succeeded.
bool curlGet(const goxUserDetail& user, const char* path, std::string& body) {
    // The wrapper takes no user argument and gets its user from the connection, so the detail is
    // set there for the time of the request.
    goxDBInterface::it()->setUserDetailForTesting(user);
    bool done = false;
    {
        goxInterfaceUtils::CurlWrapper curl(path, "0xa7a00kKOVAErrorInRestapiCall", "get");
        curl.addDownloadFunction(
            [](char* data, size_t size, size_t count, void* out) {
                // The data has no terminating zero, so the length comes from size times count.
                // Returning that same number tells libcurl that all of it was taken; any other
                // number makes it end the transfer.
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            },
            &body, false);
        done = curl.perform();
    }
    // Comes after the inner scope, so the wrapper is destroyed while the user detail is still set.
    goxDBInterface::it()->clearUserDetailForTesting();
    return done;
}

struct Hostile {
    // Holds its length, so a server may contain a zero character, as one of the rows does.
    std::wstring server;
    const char* reason;
};

// Servers no call may go to, each with the reason its refusal gives; `port` is a listening
// server's, so that anything that slipped through would reach it.
std::vector<Hostile> hostileServers(int port) {
    // Several rows begin with this working address, so that ignoring or cutting off the rest would
    // lead to the listening server.
    const std::wstring at = L"127.0.0.1:" + std::to_wstring(port);
    // Some rows need building: the zero is added as a string of length one, since a plain literal
    // would end there. 0xD800 is half of a surrogate pair and has no valid UTF-8 form. The long
    // row has 2,097,152 characters, and 99999 lies above the highest port, 65535.
    return {
        {L"http://", "names no host"},
        {L"https://", "names no host"},
        {L"http://:" + std::to_wstring(port), "names no host"},
        {at + L"\r\nX-Injected: 1", "holds a control character"},
        {at + L"\n", "holds a control character"},
        {at + std::wstring(1, L'\0') + L"junk", "holds a control character"},
        {L"127.0.0.1" + std::wstring(1, static_cast<wchar_t>(0xD800)), "is not valid text"},
        {std::wstring(2 * 1024 * 1024, L'a'), "is too long"},
        {at + L"\"'", "holds a character that a URL cannot hold"},
        {L"<" + at + L">", "holds a character that a URL cannot hold"},
        {L"127.0.0.1:99999", "has an invalid port"},
    };
}

}  // namespace

TEST(goxInterfaceUtils, ChecksTheServerAsTheClientsWouldUseIt) {
    std::string error;
    for (const wchar_t* good : {L"kova.example.com", L"kova.example.com:8080", L"https://kova.example.com/base/",
                                L"http://[::1]:8080", L"httpd.example.com:80"})
        EXPECT_TRUE(goxInterfaceUtils::checkServer(good, error)) << goxKOVAStringUtils::toUTF8(good) << ": " << error;
    for (const Hostile& h : hostileServers(8080)) {
        EXPECT_FALSE(goxInterfaceUtils::checkServer(h.server, error));
        EXPECT_EQ(error.rfind("The server \"", 0), 0u) << error;
        EXPECT_NE(error.find(h.reason), std::string::npos) << error;
        // Holds for the row with two million characters too, so the message cannot quote the
        // server in full.
        EXPECT_LT(error.size(), 200u) << "the message stays one readable line";
    }
    EXPECT_FALSE(goxInterfaceUtils::checkServer(L"", error));
    EXPECT_EQ(error, "The server \"\" names no host");
    EXPECT_FALSE(goxInterfaceUtils::checkServer(L"a\r\nb", error));
    // Control characters are shown as escapes, so the message cannot break a line in an alert or
    // in the log.
    EXPECT_EQ(error, "The server \"a\\x0D\\x0Ab\" holds a control character");
    // A scheme in capitals is no scheme: behind "http://" it leaves "HTTPS:" as host and port.
    EXPECT_FALSE(goxInterfaceUtils::checkServer(L"HTTPS://kova.example.com", error));
    EXPECT_EQ(error, "The server \"HTTPS://kova.example.com\" has an invalid port");
}

TEST_F(SoapSetUp, NeitherClientSendsToAServerThatIsNoValidAddress) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    std::vector<Hostile> table = hostileServers(server.httpPort);
    table.push_back({L"", "names no host"});
    for (bool inputOpen : {true, false}) {
        for (const Hostile& h : table) {
            // Cut to 40 characters, because the long row would otherwise fill the output of a
            // failing check.
            const std::string shown = goxKOVAStringUtils::toUTF8(h.server.substr(0, 40));
            host::Session::current().clearAlerts();
            std::string error, body;
            bool fetched = false;
            int contexts = 0;
            // Until it is restored, gtest's messages would land in the temporary file as well. The
            // results are therefore kept in variables, and the checks begin with written(), which
            // puts the real output back.
            StandardStreams streams(inputOpen);
            goxUserDetail user = demo("");
            // The server is set directly as wide text: demo() converts from UTF-8, and a row such
            // as the half surrogate pair has no such form.
            user.server = h.server;
            // Returns the error to the caller and alerts nobody, so it adds nothing to the alerts
            // counted below.
            contexts = contextCount(user, error);
            // The same server through the service: its failure is reported once.
            std::vector<goxContextDetail> list = goxContextInterface::getContextList(user);
            // An empty server leaves the wrapper inert and silent, as every incomplete user detail.
            if (!h.server.empty())
                fetched = curlGet(user, "/restapi/whoami", body);
            EXPECT_EQ(streams.written(), "") << shown;
            EXPECT_TRUE(streams.inputUntouched()) << shown;
            EXPECT_EQ(contexts, -1) << shown;
            EXPECT_NE(error.find(h.reason), std::string::npos) << shown << ": " << error;
            EXPECT_NE(error.find("The server \""), std::string::npos) << error;
            EXPECT_TRUE(list.empty());
            EXPECT_FALSE(fetched) << shown;
            std::vector<std::u16string> alerts = alertTexts();
            // One alert from the service and one from the wrapper. The empty server skips the
            // wrapper and so leaves one.
            ASSERT_EQ(alerts.size(), h.server.empty() ? 1u : 2u) << shown;
            for (const std::u16string& alert : alerts)
                EXPECT_NE(goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alert)).find(h.reason),
                          std::string::npos)
                    << shown;
        }
    }
    EXPECT_EQ(server.count("requests"), 0);
    // Counted after all 24 rounds, 12 servers with standard input open and again closed: not even
    // a connection was opened.
    EXPECT_EQ(server.count("connections"), 0);
}

TEST_F(SoapTls, BothClientsTrustTheCAFileAndNothingElse) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    const goxUserDetail user = demo(server.httpsServer());
    std::string error, body;

    // The test CA only where OpenSSL's defaults would find it: refused by both.
    ::setenv("SSL_CERT_FILE", certs->caFile().c_str(), 1);
    // The environment variable names a file with which OpenSSL's own defaults would accept the
    // server. The refusal shows that the client does not use them.
    EXPECT_EQ(contextCount(user, error), -1);
    EXPECT_FALSE(curlGet(user, "/restapi/whoami", body));
    // Because the file exists now, the copy further down has to overwrite it, where trust() would
    // throw.
    EXPECT_TRUE(std::filesystem::exists(caFile())) << "the built-in bundle was written";
    EXPECT_EQ(server.count("requests"), 0);
    ::unsetenv("SSL_CERT_FILE");

    // The test CA in the CA file: accepted by both.
    std::filesystem::copy_file(certs->caFile(), caFile(), std::filesystem::copy_options::overwrite_existing);
    // Removes the alerts of the refused calls, so the check at the end speaks for the accepted
    // ones alone.
    host::Session::current().clearAlerts();
    EXPECT_EQ(contextCount(user, error), 3) << error;
    EXPECT_TRUE(curlGet(user, "/restapi/whoami", body));
    // The callback appends to body, so the exact match also shows that the refused request
    // delivered nothing.
    EXPECT_EQ(body, "user demo\n");
    EXPECT_TRUE(alertTexts().empty());
}

TEST_F(SoapSetUp, ALongPasswordLeavesNoTraceInTheRecordingOrTheLog) {
    // Exchanges recorded, and the traffic logged, into the process folder.
    std::ofstream(processFolder / "inKOVALogOptions.xml")
        << "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" << (processFolder / "logs" / "trace.log").string()
        << "\" maxsize=\"10M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" target=\"t\" />"
           "<goxLogRule category=\"soap:sent\" level=\"debug\" target=\"t\" /></goxLogOptions>";
    goxLog::it()->initialise();
    // Without recording there would be no files that could hold the password, and the search below
    // would prove little.
    ASSERT_TRUE(goxLog::it()->isRecordingComms());

    std::string password;
    // Picks from 66 characters. The added i / 64 shifts the sequence by one place every 64
    // characters, so it does not repeat with the length of the alphabet: at i = 64 the index is 3,
    // where the product alone would give 2.
    for (size_t i = 0; i < 70000; ++i)
        password.push_back("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.!"[(i * 7919 + i / 64) % 66]);
    // 70,000 bytes become 93,336 characters, since each group of up to three bytes gives four.
    const std::string encoded =
        goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size());
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    goxUserDetail user = demo(server.httpServer());
    user.password = encoded;
    std::string error;
    EXPECT_EQ(contextCount(user, error), -1);
    EXPECT_NE(error.find("Invalid user name or password"), std::string::npos) << error;
    // The server got the password in full, so what is missing from the files was masked there and
    // not left out of the request.
    ASSERT_NE(server.requests().at(0).find(encoded), std::string::npos) << "the password was sent whole";

    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(processFolder)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        // Reads whole files, so a match is not missed at the edge of a read buffer.
        const std::string content = TempHome::read(entry.path().string());
        // Searches for the clear and the encoded form, in samples of 16 characters taken every 97.
        // A leaked run of 112 characters or more holds at least one complete sample wherever it
        // begins. as_const gives both pointers the same type, which the list needs.
        for (const std::string* secret : {&std::as_const(password), &encoded})
            for (size_t at = 0; at + 16 <= secret->size(); at += 97)
                ASSERT_EQ(content.find(secret->substr(at, 16)), std::string::npos)
                    << entry.path() << " holds the password from " << at;
    }
    EXPECT_GE(files, 3u) << "the request, the reply and the log were written";
    // A second request file for a single call means that the password crosses the border between
    // blocks, where masking each block by itself could miss part of it.
    EXPECT_TRUE(std::filesystem::exists(goxLog::it()->getRecordingFolder() + "00002_Request.txt"))
        << "the request took more than one block";
}

} // namespace goxInterfaceUtilsTest
