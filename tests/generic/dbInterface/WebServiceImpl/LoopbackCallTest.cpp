// One real call over a loopback connection: what goes on the wire and what comes back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AuthenticationWSSoapBinding.h"
#include "CannedExchange.h"
#include "LoopbackServer.h"
#include "goxLog.h"
#include "goxLogger.h"
#include "kovaWSTrafficLog.h"
#include "support/TempHome.h"

namespace LoopbackCallTest {

namespace {

// The log lines that a stream of bytes gives: one per line break, empty ones left out.
std::string lines(const std::string& bytes)
{
    std::string out, line;
    for (const char c : bytes) {
        if (c != '\r' && c != '\n') {
            line += c;
        } else if (!line.empty()) {
            out += line + "\n";
            line.clear();
        }
    }
    if (!line.empty())
        out += line + "\n";
    return out;
}

TEST(SoapLoopback, RealCallSendsHeadAndBodyAndReadsAnUnexpectedReturnName)
{
    // The traffic categories log at debug level into a file of their own.
    TempHome home;
    const std::string traceFile = home.path() + "/trace.log";
    std::filesystem::create_directories(home.processFolder());
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
        "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + traceFile + "\" maxsize=\"1M\" skipHeader=\"1\" />"
        "<goxLogRule category=\"soap:sent\" level=\"debug\" target=\"t\" />"
        "<goxLogRule category=\"soap:recv\" level=\"debug\" target=\"t\" /></goxLogOptions>");
    goxLog::it()->initialise();

    const std::string reply = CannedExchange::soap11(
        "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResultOfSomeKind>"
        "<status>OK</status><version>4.0</version><configValues><name>k</name><value>v</value></configValues>"
        "</loginResultOfSomeKind></ns1:authenticateResponse>");
    LoopbackServer server(reply);
    ASSERT_NE(server.port(), 0);

    auto proxyOwner = std::make_unique<AuthenticationWSSoapBinding>();
    AuthenticationWSSoapBinding& proxy = *proxyOwner;
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/IntegrationAPI/AuthenticationWS";
    proxy.endpoint = endpoint.c_str();
    proxy.soap->connect_timeout = 10;
    proxy.soap->recv_timeout = 10;
    proxy.soap->send_timeout = 10;

    auth__UserDetail user;
    user.userName = "anna";
    user.password = "c2VjcmV0";
    auth__authenticateResponse response;
    ASSERT_EQ(proxy.auth__authenticate(&user, response), SOAP_OK);
    ASSERT_NE(response._return, nullptr);
    EXPECT_EQ(response._return->status, "OK");
    EXPECT_EQ(response._return->version, "4.0");
    ASSERT_EQ(response._return->configValues.size(), 1u);
    EXPECT_EQ(response._return->configValues[0]->value, "v");

    const std::string& request = server.request();
    const auto headEnd = request.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    const std::string head = request.substr(0, headEnd + 2);
    const std::string body = request.substr(headEnd + 4);
    EXPECT_EQ(head.rfind("POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nContent-Type: text/xml; charset=utf-8\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nSOAPAction: \"\"\r\n"), std::string::npos) << head;
    EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;
    EXPECT_EQ(body.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope xmlns:SOAP-ENV=", 0), 0u) << body;
    EXPECT_NE(body.find("<SOAP-ENV:Body><auth:authenticate><in0><password>c2VjcmV0</password><userName>anna</userName>"
                        "</in0></auth:authenticate></SOAP-ENV:Body></SOAP-ENV:Envelope>"),
        std::string::npos)
        << body;

    // The traffic log saw every byte in order, the password masked. The reply's last line has
    // no line break: it is logged when the proxy's context ends.
    proxyOwner.reset();
    std::string maskedRequest = request;
    maskedRequest.replace(maskedRequest.find("c2VjcmV0"), 8, "########");
    const std::string logged = TempHome::read(traceFile);
    EXPECT_EQ(logged, lines(maskedRequest) + lines(reply));
    EXPECT_EQ(logged.find("c2VjcmV0"), std::string::npos);
}

}  // namespace

} // namespace LoopbackCallTest
