#pragma once
// Helpers for the per-service tables: run one request through a fresh proxy and give back what
// it sent, or feed one canned reply to a fresh proxy and check what was read from it.
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "CannedExchange.h"
#include "kovaWSContext.h"

namespace svc {

// Credentials as the server connection fills them (the password as its Base64 text).
template <class UserDetail>
UserDetail user(const std::string& name = "anna", const std::string& password = "c2VjcmV0")
{
    UserDetail u;
    u.userName = name;
    u.password = password;
    return u;
}

// The text that the fixed user of user() gives as child elements.
inline const std::string kUserElements = "<password>c2VjcmV0</password><userName>anna</userName>";

template <class Proxy>
struct RequestCase {
    const char* name;
    std::function<void(Proxy&)> call;
    std::string body;  // the expected content of SOAP-ENV:Body
};

template <class Proxy>
void expectRequests(const std::vector<RequestCase<Proxy>>& cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Proxy proxy;
        CannedExchange wire(proxy.soap, CannedExchange::http(""));
        c.call(proxy);
        EXPECT_EQ(wire.requestBody(), c.body);
        EXPECT_EQ(wire.sent().find("xsi:type"), std::string::npos);
        EXPECT_EQ(wire.sent().find("encodingStyle"), std::string::npos);
        EXPECT_EQ(wire.sent().find("SOAP-ENV:Header"), std::string::npos);
    }
}

template <class Proxy, class Response>
struct ReplyCase {
    const char* name;
    std::string body;  // the content of the reply's SOAP body
    int code;          // the expected result of the call
    std::function<void(const Response&)> check;  // run when the code is 0
};

template <class Proxy, class Response>
void expectReplies(const std::vector<ReplyCase<Proxy, Response>>& cases, std::function<int(Proxy&, Response&)> call)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Proxy proxy;
        CannedExchange wire(proxy.soap, CannedExchange::soap11(c.body));
        Response response;
        ASSERT_EQ(call(proxy, response), c.code);
        if (c.code == SOAP_OK && c.check)
            c.check(response);
    }
}

// The XML text of one record written on its own under the given element name, through a fresh
// context of the bindings (as UTF-8 text, the mode the server connection sets), without the XML
// declaration and the namespace declarations that a document on its own starts with.
template <class Record>
std::string serialise(const Record& record, const char* tag)
{
    struct soap* soap = kovaWSContext::create();
    soap_set_omode(soap, SOAP_C_UTFSTRING);
    std::string text;
    {
        CannedExchange wire(soap);
        soap_begin_send(soap);
        record.soap_put(soap, tag, nullptr);
        soap_end_send(soap);
        text = wire.sent();
    }
    kovaWSContext::release(soap);
    static const std::regex declarations(R"(<\?xml[^>]*\?>\n?| xmlns:[A-Za-z-]+="[^"]*")");
    return std::regex_replace(text, declarations, "");
}

}  // namespace svc
