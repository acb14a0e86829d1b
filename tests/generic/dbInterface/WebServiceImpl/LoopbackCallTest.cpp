// One real call over a loopback connection: what goes on the wire and what comes back.
#include <gtest/gtest.h>

#include "AuthenticationWSSoapBinding.h"
#include "CannedExchange.h"
#include "LoopbackServer.h"

namespace {

TEST(SoapLoopback, RealCallSendsHeadAndBodyAndReadsAnUnexpectedReturnName)
{
    LoopbackServer server(CannedExchange::soap11(
        "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResultOfSomeKind>"
        "<status>OK</status><version>4.0</version><configValues><name>k</name><value>v</value></configValues>"
        "</loginResultOfSomeKind></ns1:authenticateResponse>"));
    ASSERT_NE(server.port(), 0);

    AuthenticationWSSoapBinding proxy;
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
}

}  // namespace
