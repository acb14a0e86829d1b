/*
 * Replaces the network under a gSOAP context: what the context sends is recorded, and what it
 * receives comes from a prepared reply. The constructor installs the four callbacks, which find
 * their object again through the context's user pointer. Opening a connection rewinds the reply,
 * sending appends to the record, and receiving hands out the reply piece by piece. The static
 * builders produce complete HTTP replies to load, and requestBody cuts the operation out of what
 * was recorded.
 */
#include "CannedExchange.h"

#include <algorithm>
#include <cstring>

namespace {
// A socket number that is never a real descriptor of the test process.
constexpr SOAP_SOCKET kFakeSocket = 9999;
}

// The context keeps a plain pointer to this object, so the object must stay at its address for as
// long as the context may do any input or output.
CannedExchange::CannedExchange(struct soap* soap, std::string reply)
    : fReply(std::move(reply))
{
    soap->user = this;
    soap->fopen = open;
    soap->fclose = close;
    soap->fsend = send;
    soap->frecv = recv;
}

void CannedExchange::setReply(std::string reply)
{
    fReply = std::move(reply);
    fReplyPos = 0;
}

// The search is for the literal SOAP-ENV prefix and takes the first body recorded. A missing tag,
// or an end before the start, gives an empty string and keeps the length below from wrapping
// around.
std::string CannedExchange::requestBody() const
{
    const std::string open = "<SOAP-ENV:Body>";
    const auto b = fSent.find(open);
    const auto e = fSent.find("</SOAP-ENV:Body>");
    if (b == std::string::npos || e == std::string::npos || e < b)
        return {};
    return fSent.substr(b + open.size(), e - b - open.size());
}

// The length is counted in bytes of the given text. Any status but 200 gets the "Internal Server
// Error" phrase.
std::string CannedExchange::http(const std::string& xml, const std::string& contentType, int status)
{
    return "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Internal Server Error") +
        "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(xml.size()) +
        "\r\n\r\n" + xml;
}

std::string CannedExchange::soap11(const std::string& body)
{
    return http("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\""
                " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                "<soapenv:Body>" +
        body + "</soapenv:Body></soapenv:Envelope>");
}

// SOAP 1.2 differs in the envelope namespace and also needs its own content type.
std::string CannedExchange::soap12(const std::string& body)
{
    return http("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\""
                " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
                " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                "<env:Body>" +
            body + "</env:Body></env:Envelope>",
        "application/soap+xml; charset=utf-8");
}

// Rewinding here lets a second call on the same object receive the same reply from its start.
SOAP_SOCKET CannedExchange::open(struct soap* soap, const char* endpoint, const char*, int)
{
    auto* self = static_cast<CannedExchange*>(soap->user);
    self->fEndpoint = endpoint ? endpoint : "";
    self->fReplyPos = 0;
    return kFakeSocket;
}

int CannedExchange::close(struct soap* soap)
{
    // Marks the context as disconnected, so the fake number is not taken for an open connection.
    soap->socket = SOAP_INVALID_SOCKET;
    return SOAP_OK;
}

int CannedExchange::send(struct soap* soap, const char* data, size_t n)
{
    static_cast<CannedExchange*>(soap->user)->fSent.append(data, n);
    return SOAP_OK;
}

size_t CannedExchange::recv(struct soap* soap, char* buf, size_t n)
{
    auto* self = static_cast<CannedExchange*>(soap->user);
    // Small blocks, so that readers that span block boundaries are exercised too.
    const size_t k = std::min({n, size_t(97), self->fReply.size() - self->fReplyPos});
    std::memcpy(buf, self->fReply.data() + self->fReplyPos, k);
    // A reply of 200 bytes read into a large buffer comes as 97, 97 and 6 bytes, then 0, which
    // tells gSOAP that the data has ended.
    self->fReplyPos += k;
    return k;
}
