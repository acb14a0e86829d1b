#pragma once
// A stand-in transport for one SOAP context: no connection is opened, every byte the runtime
// sends is captured, and a canned HTTP reply is handed to the runtime's reader.
#include <string>

#include "stdsoap2.h"

class CannedExchange {
public:
    // Installs the stand-in callbacks in the context; the reply is served from the next call on.
    explicit CannedExchange(struct soap* soap, std::string reply = std::string());

    void setReply(std::string reply);

    // Everything sent, HTTP head included.
    const std::string& sent() const { return fSent; }
    // The endpoint that the runtime tried to connect to.
    const std::string& endpoint() const { return fEndpoint; }
    // The content of SOAP-ENV:Body of the sent request; empty when there is none.
    std::string requestBody() const;

    // A complete HTTP 200 reply carrying the given XML text.
    static std::string http(const std::string& xml, const std::string& contentType = "text/xml; charset=utf-8",
        int status = 200);
    // An HTTP 200 reply whose SOAP 1.1 envelope (prefixes as a typical server writes them:
    // soapenv, xsd, xsi) holds the given body content.
    static std::string soap11(const std::string& body);
    // The same in a SOAP 1.2 envelope.
    static std::string soap12(const std::string& body);

private:
    static SOAP_SOCKET open(struct soap*, const char*, const char*, int);
    static int close(struct soap*);
    static int send(struct soap*, const char*, size_t);
    static size_t recv(struct soap*, char*, size_t);

    std::string fReply;
    size_t fReplyPos = 0;
    std::string fSent;
    std::string fEndpoint;
};
