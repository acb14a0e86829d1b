#pragma once

// Test support for the object retrieval binding: a canned HTTP exchange that captures what a
// proxy sends and serves it a prepared reply, without any network, and a keeper for the many
// small objects that request records point to.

#include "ObjectRetrievalWSBinding.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace objws_test
{

// Wraps a SOAP body in a SOAP 1.1 envelope whose service namespace uses the prefix "ns1",
// as a server is free to choose its own prefixes.
inline std::string envelope(const std::string &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\""
           " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""
           " xmlns:ns1=\"urn:ObjectRetrievalWS\">"
           "<SOAP-ENV:Body>" +
           body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Installs itself on a proxy's context: connecting opens no connection, every sent byte is
// kept, and the receive path reads the canned HTTP reply.
class CannedCall
{
public:
    CannedCall(ObjectRetrievalWSBinding &proxy, const std::string &body, const char *status = "200 OK")
        : m_proxy(proxy)
    {
        m_reply = std::string("HTTP/1.1 ") + status +
                  "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
                  "\r\nConnection: close\r\n\r\n" + body;
        // A real descriptor the runtime may hold as its socket; nothing is ever read from it.
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, m_fds) != 0)
            m_fds[0] = m_fds[1] = -1;
        struct soap *soap = proxy.soap;
        soap->user = this;
        soap_set_mode(soap, SOAP_C_UTFSTRING);
        soap->fopen = [](struct soap *s, const char *endpoint, const char *, int) -> SOAP_SOCKET {
            self(s)->m_endpoint = endpoint;
            return self(s)->m_fds[0];
        };
        soap->fclose = [](struct soap *) -> int { return SOAP_OK; };
        soap->fsend = [](struct soap *s, const char *data, size_t n) -> int {
            self(s)->m_sent.append(data, n);
            return SOAP_OK;
        };
        soap->frecv = [](struct soap *s, char *buf, size_t len) -> size_t {
            CannedCall *ex = self(s);
            size_t n = std::min(len, ex->m_reply.size() - ex->m_offset);
            std::memcpy(buf, ex->m_reply.data() + ex->m_offset, n);
            ex->m_offset += n;
            return n;
        };
    }

    ~CannedCall()
    {
        m_proxy.soap->user = nullptr;
        for (int fd : m_fds)
            if (fd >= 0)
                close(fd);
    }

    CannedCall(const CannedCall &) = delete;
    CannedCall &operator=(const CannedCall &) = delete;

    const std::string &sent() const { return m_sent; }

    // The endpoint the runtime connected to.
    const std::string &endpoint() const { return m_endpoint; }

    std::string sentHead() const { return m_sent.substr(0, m_sent.find("\r\n\r\n")); }

    std::string sentBody() const
    {
        size_t at = m_sent.find("\r\n\r\n");
        return at == std::string::npos ? std::string() : m_sent.substr(at + 4);
    }

    // The request element "obj:<operation>" as sent, start tag to end tag.
    std::string requestElement(const std::string &operation) const
    {
        std::string body = sentBody();
        size_t from = body.find("<obj:" + operation);
        std::string endTag = "</obj:" + operation + ">";
        size_t to = body.find(endTag);
        if (from == std::string::npos || to == std::string::npos)
            return body;
        return body.substr(from, to + endTag.size() - from);
    }

private:
    static CannedCall *self(struct soap *soap) { return static_cast<CannedCall *>(soap->user); }

    ObjectRetrievalWSBinding &m_proxy;
    std::string m_reply;
    size_t m_offset = 0;
    std::string m_sent;
    std::string m_endpoint;
    int m_fds[2] = {-1, -1};
};

// Owns the objects that a request record points to, for the length of one test.
class Keep
{
public:
    template <class T, class... Args> T *make(Args &&...args)
    {
        auto p = std::make_shared<T>(std::forward<Args>(args)...);
        m_objects.push_back(p);
        return p.get();
    }
    std::string *str(const char *text) { return make<std::string>(text); }
    int *num(int value) { return make<int>(value); }

    obj__UserDetail *user(const char *password, const char *userName)
    {
        obj__UserDetail *u = make<obj__UserDetail>();
        u->password = password;
        u->userName = userName;
        return u;
    }

private:
    std::vector<std::shared_ptr<void>> m_objects;
};

} // namespace objws_test
