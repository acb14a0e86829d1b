// One real call over a loopback connection: what goes on the wire and what comes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <future>
#include <memory>
#include <random>
#include <zlib.h>

#include "AuthenticationWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
#include "CannedExchange.h"
#include "LoopbackServer.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxUserDetail.h"
#include "goxLog.h"
#include "goxLogger.h"
#include "kovaWSHotReaders.h"
#include "kovaWSReplyEnd.h"
#include "kovaWSSocket.h"
#include "kovaWSTrafficLog.h"
#include "support/ChildProcess.h"
#include "support/TempHome.h"

namespace LoopbackCallTest {

namespace {

// The log lines that a stream of bytes gives: one per line break, empty ones left out.
// An authentication proxy aimed at a loopback server's port, with the time-out `timeout` in
// seconds for connecting, sending and receiving, and the test's user.
struct LoopbackAuth {
    explicit LoopbackAuth(int port, int timeout = 10)
        : endpoint("http://127.0.0.1:" + std::to_string(port) + "/IntegrationAPI/AuthenticationWS")
    {
        proxy.endpoint = endpoint.c_str();
        proxy.soap->connect_timeout = timeout;
        proxy.soap->recv_timeout = timeout;
        proxy.soap->send_timeout = timeout;
        user.userName = "anna";
        user.password = "c2VjcmV0";
    }
    AuthenticationWSSoapBinding proxy;
    const std::string endpoint;
    auth__UserDetail user;
};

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
    const std::string traceFile = home.processFolder() + "logs/trace.log";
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

    auto proxyOwner = std::make_unique<LoopbackAuth>(server.port());
    AuthenticationWSSoapBinding& proxy = proxyOwner->proxy;
    auth__authenticateResponse response;
    ASSERT_EQ(proxy.auth__authenticate(&proxyOwner->user, response), SOAP_OK);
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

// A server that takes the start of a request far larger than the connection's buffers hold,
// closes its end for sending and then resets the connection while the client is still sending:
// the call fails with an error naming the broken pipe, and the process goes on (a send never
// raises SIGPIPE).
TEST(SoapLoopback, AConnectionResetWhileSendingFailsTheCallWithoutASignal)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    std::thread server([listener] {
        const int fd = ::accept(listener, nullptr, nullptr);
        if (fd < 0)
            return;
        // Some of the request; the server's end of the connection closed for sending, then more
        // of the request and a reset with the rest unread.
        char buffer[65536];
        auto take = [&](size_t bytes) {
            for (size_t got = 0; got < bytes;) {
                const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
                if (n <= 0)
                    return;
                got += static_cast<size_t>(n);
            }
        };
        take(sizeof buffer);
        ::shutdown(fd, SHUT_WR);
        take(4 * sizeof buffer);
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        ::close(fd);
    });

    LoopbackAuth call(ntohs(addr.sin_port));
    AuthenticationWSSoapBinding& proxy = call.proxy;
    call.user.password = std::string(8 * 1024 * 1024, 'c');
    auth__authenticateResponse response;
    EXPECT_EQ(proxy.auth__authenticate(&call.user, response), SOAP_EOF);
    const std::string error = goxInterfaceUtils::makeErrorMessage(proxy.soap);
    EXPECT_EQ(error, "SOAP FAULT: SOAP-ENV:Client The server closed the connection before its reply was complete "
                     "(Broken pipe)");
    server.join();
    ::close(listener);
}

// One authenticate call against a server that answers with the pieces (a pause of `pauseMs`
// between two, the connection held open for `holdMs` after the last, or the last sent again
// without end), with the time-out `timeout` in seconds and replies bounded to `limit` bytes:
// the call's error message and how long the call took.
std::string failedCall(const std::vector<std::string>& pieces, int pauseMs, int holdMs, int timeout, double& seconds,
                       bool endless = false, uint64_t limit = kovaWSReplyEnd::kDefaultLimit)
{
    LoopbackServer server(pieces, pauseMs, holdMs, endless);
    LoopbackAuth call(server.port(), timeout);
    AuthenticationWSSoapBinding& proxy = call.proxy;
    // As every call of the plug-in does: the setting bounds the whole call.
    kovaWSSocket::startCall(proxy.soap);
    kovaWSReplyEnd::setLimit(proxy.soap, limit);
    auth__authenticateResponse response;
    const auto start = std::chrono::steady_clock::now();
    const int result = proxy.auth__authenticate(&call.user, response);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_NE(result, SOAP_OK);
    return goxInterfaceUtils::makeErrorMessage(proxy.soap);
}

// A chunked reply that leaves an element open is told as incomplete at once, also when its last
// chunk's size line and the blank line after it arrive in two reads.
TEST(SoapLoopback, AChunkedReplyLeftOpenIsIncompleteWhenItsLastChunkIsSplit)
{
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResultOfSomeKind><status>OK</status>"
        "<unclosed></loginResultOfSomeKind></ns1:authenticateResponse></soapenv:Body></soapenv:Envelope>";
    char size[16];
    std::snprintf(size, sizeof size, "%zx", xml.size());
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string body = std::string(size) + "\r\n" + xml + "\r\n";
    const struct {
        const char* name;
        std::vector<std::string> pieces;
    } cases[] = {
        {"in one read", {head + body + "0\r\n\r\n"}},
        {"the blank line later", {head + body + "0\r\n", "\r\n"}},
        {"the size line later", {head + body, "0\r\n\r\n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double seconds = 0;
        const std::string error = failedCall(c.pieces, 300, 60000, 30, seconds);
        EXPECT_EQ(error.rfind("SOAP FAULT: SOAP-ENV:Client The server's reply is incomplete: it ends with elements still "
                              "open (",
                              0),
                  0u)
            << error;
        // Well before the time-out of 30 s (and the server's hold of a minute).
        EXPECT_LT(seconds, 15.0);
    }
}

// A chunk size written with leading zeros is read as long as it has no more digits than the
// runtime reads (16); one with more is refused by name (ABrokenReplySaysWhatBroke).
TEST(SoapLoopback, AChunkSizeWithLeadingZerosIsReadUpTo16Digits)
{
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResult><status>OK</status>"
        "<version>4.0</version></loginResult></ns1:authenticateResponse></soapenv:Body></soapenv:Envelope>";
    char size[32];
    std::snprintf(size, sizeof size, "%016zx", xml.size());
    LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n" +
                          std::string(size) + "\r\n" + xml + "\r\n0000000000000000\r\n\r\n");
    LoopbackAuth call(server.port());
    AuthenticationWSSoapBinding& proxy = call.proxy;
    auth__authenticateResponse response;
    ASSERT_EQ(proxy.auth__authenticate(&call.user, response), SOAP_OK) << goxInterfaceUtils::makeErrorMessage(proxy.soap);
    ASSERT_NE(response._return, nullptr);
    EXPECT_EQ(response._return->version, "4.0");
}

// A server that sends its reply's head and then nothing: the call fails within the time-out and
// says so, rather than calling the reply no SOAP message.
TEST(SoapLoopback, AHeadWithoutItsBodyRunsOutOfTime)
{
    double seconds = 0;
    const std::string error =
        failedCall({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: 400\r\n\r\n"}, 0, 60000,
                   1, seconds);
    EXPECT_EQ(error.rfind("SOAP FAULT: SOAP-ENV:Client The server did not answer within the time-out (", 0), 0u) << error;
    EXPECT_EQ(error.find("not a SOAP message"), std::string::npos) << error;
    // At the time-out of 1 s, not at the server's hold of a minute.
    EXPECT_GE(seconds, 0.8);
    EXPECT_LT(seconds, 20.0);
}

// A server that never stops sending, as fast as the client reads, ends at the call's time-out
// like one that sends nothing, in its body (an error status too) or its head, when the reply's
// size limit is not reached first.
TEST(SoapLoopback, APeerThatNeverStopsSendingEndsAtTheTimeOut)
{
    const std::string envelope = "<?xml version=\"1.0\"?><soapenv:Envelope "
                                 "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>";
    const std::string filler(64 * 1024, 'a');
    std::string headLines;
    while (headLines.size() < 64 * 1024)
        headLines += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    char opening[16];
    std::snprintf(opening, sizeof opening, "%zx",
                  envelope.size() + std::strlen("<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><status>"));
    std::string chunks;
    while (chunks.size() < 64 * 1024)
        chunks += "1000\r\n" + std::string(0x1000, 'a') + "\r\n";
    const struct {
        const char* name;
        std::string head;
        std::string endless;
    } cases[] = {
        {"a fault without end",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\nContent-Length: 1000000000000000\r\n\r\n" +
             envelope + "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>",
         filler},
        {"a body without end",
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 1000000000000000\r\n\r\n" + envelope +
             "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><status>",
         filler},
        {"chunks without end",
         std::string("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n") + opening + "\r\n" +
             envelope + "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><status>\r\n",
         chunks},
        {"a head without end", "HTTP/1.1 200 OK\r\n", headLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double seconds = 0;
        const std::string error = failedCall({c.head, c.endless}, 0, 0, 2, seconds, true, uint64_t(1) << 62);
        EXPECT_EQ(error.rfind("SOAP FAULT: SOAP-ENV:Client The server did not answer within the time-out (", 0), 0u)
            << error.substr(0, 300);
        // At the time-out of 2 s, not at the sender's cap of a minute.
        EXPECT_GE(seconds, 1.5);
        EXPECT_LT(seconds, 20.0);
    }
}

// Head lines of 64 kB and more.
std::string filler64k()
{
    std::string lines;
    while (lines.size() <= 64 * 1024)
        lines += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    return lines;
}

// A reply that cannot be read says what is wrong with it, at once.
TEST(SoapLoopback, ABrokenReplySaysWhatBroke)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    const struct {
        const char* name;
        std::vector<std::string> pieces;
        const char* sentence;
    } cases[] = {
        {"a head line of 50 kB", {ok + "X-Long: " + std::string(50 * 1024, 'a') + "\r\n\r\n"},
         "The server's reply has a head that cannot be read: a line of it is longer than 8192 bytes"},
        {"a chunk size of 16 hex digits", {ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffff\r\n<a>"},
         "The server's reply gives a chunk size out of range"},
        {"a chunk size of 32 hex digits",
         {ok + "Transfer-Encoding: chunked\r\n\r\n" + std::string(32, 'f') + "\r\n<a>"},
         "The server's reply gives a chunk size out of range"},
        {"a chunk size of 15 hex digits", {ok + "Transfer-Encoding: chunked\r\n\r\n" + std::string(15, 'f') + "\r\n<a>"},
         "The server's reply gives a chunk size out of range"},
        {"a chunk size of 2^31", {ok + "Transfer-Encoding: chunked\r\n\r\n80000000\r\n<a>"},
         "The server's reply gives a chunk size out of range"},
        {"a chunk size of 17 digits with leading zeros",
         {ok + "Transfer-Encoding: chunked\r\n\r\n0000000000000001a\r\n<a>"},
         "The server's reply gives a chunk size of more than 16 digits"},
        {"a chunk size of 40 digits with leading zeros",
         {ok + "Transfer-Encoding: chunked\r\n\r\n" + std::string(39, '0') + "1\r\n<a>"},
         "The server's reply gives a chunk size of more than 16 digits"},
        {"a head line folded past 8192 bytes",
         {ok + "X-Folded: " + std::string(5000, 'a') + "\r\n " + std::string(5000, 'b') + "\r\n\r\n"},
         "The server's reply has a head that cannot be read: a line of it, with the lines folded onto it, is longer "
         "than 8192 bytes"},
        {"a long head line after 64 kB of head", {ok + filler64k() + "X-Long: " + std::string(9000, 'a') + "\r\n\r\n"},
         "The server's reply has a head that cannot be read: a line of it is longer than 8192 bytes"},
        {"a head line folded past 8192 bytes after 64 kB of head",
         {ok + filler64k() + "X-Folded: " + std::string(5000, 'a') + "\r\n\t" + std::string(5000, 'b') + "\r\n\r\n"},
         "The server's reply has a head that cannot be read: a line of it, with the lines folded onto it, is longer "
         "than 8192 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double seconds = 0;
        const std::string error = failedCall(c.pieces, 0, 60000, 30, seconds);
        EXPECT_EQ(error.rfind(std::string("SOAP FAULT: SOAP-ENV:Client ") + c.sentence + " (", 0), 0u) << error;
        EXPECT_LT(seconds, 15.0);
    }
}

// The replies without end of a server that never stops sending: a body, a fault (HTTP 500),
// chunks, a head. Each begins with the head and what opens the element that never closes.
struct Endless {
    const char* name;
    std::string head;
    std::string endless;
};
std::vector<Endless> endlessReplies()
{
    const std::string envelope = "<?xml version=\"1.0\"?><soapenv:Envelope "
                                 "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>";
    const std::string filler(64 * 1024, 'a');
    std::string chunks;
    while (chunks.size() < 64 * 1024)
        chunks += "1000\r\n" + std::string(0x1000, 'a') + "\r\n";
    char opening[16];
    std::snprintf(opening, sizeof opening, "%zx",
                  envelope.size() + std::strlen("<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><status>"));
    return {
        {"a body without end",
         "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n\r\n" + envelope +
             "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><status>",
         filler},
        {"a fault without end",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/xml\r\n\r\n" + envelope +
             "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>",
         filler},
        {"chunks without end",
         std::string("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n") + opening + "\r\n" +
             envelope + "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><status>\r\n",
         chunks},
        {"a head without end", "HTTP/1.1 200 OK\r\n", filler64k()},
    };
}

// A call bounded to 8 MB ended at its bound, naming it, and the child that made it grew by a
// small multiple of the bound at most.
void expectEndedAtTheLimitOf8MB(const std::string& error, long grownMB)
{
    EXPECT_EQ(error, "SOAP FAULT: SOAP-ENV:Client The server's reply passed the limit of 8 MB set by the "
                     "preference \"RSL\"")
        << error.substr(0, 300);
    EXPECT_GE(grownMB, 0);
    EXPECT_LT(grownMB, kovatest::memoryBoundMB(64));
}

// The bytes gzip-compressed; empty when they could not be.
std::string gzipped(const std::string& bytes)
{
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    std::string gzip(deflateBound(&z, bytes.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(&gzip[0]);
    z.avail_out = static_cast<uInt>(gzip.size());
    const bool done = deflate(&z, Z_FINISH) == Z_STREAM_END;
    gzip.resize(done ? z.total_out : 0);
    deflateEnd(&z);
    return gzip;
}

// How a correct reply goes on the wire: with its length, without one (the connection's end ends
// it), in one chunk, in chunks of 4 kB, and compressed with its length or in one chunk.
enum class Form { Plain, NoLength, OneChunk, SmallChunks, Gzip, GzipChunked };

std::string chunkedBody(const std::string& body, size_t chunk)
{
    std::string out;
    for (size_t at = 0; at < body.size(); at += chunk) {
        const size_t n = std::min(chunk, body.size() - at);
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", n);
        out += size + body.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
}

// `n` letters and digits drawn from a fixed seed: text that compresses to about three quarters.
std::string pseudoRandomText(size_t n)
{
    static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::mt19937 draw(177);
    std::string text(n, ' ');
    for (char& c : text)
        c = kAlphabet[draw() % (sizeof kAlphabet - 1)];
    return text;
}

// The answer to an authenticate call whose version holds `filler` bytes ('a', or pseudo-random
// text), as the form sends it.
std::string correctReply(Form form, size_t filler, bool randomText = false)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                            "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                            "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResult><status>OK</status>"
                            "<version>" +
                            (randomText ? pseudoRandomText(filler) : std::string(filler, 'a')) +
                            "</version></loginResult></ns1:authenticateResponse></soapenv:Body></soapenv:Envelope>";
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n";
    switch (form) {
    case Form::Plain:
        return ok + "Content-Length: " + std::to_string(xml.size()) + "\r\n\r\n" + xml;
    case Form::NoLength:
        return ok + "\r\n" + xml;
    case Form::OneChunk:
        return ok + "Transfer-Encoding: chunked\r\n\r\n" + chunkedBody(xml, xml.size());
    case Form::SmallChunks:
        return ok + "Transfer-Encoding: chunked\r\n\r\n" + chunkedBody(xml, 4096);
    case Form::Gzip: {
        const std::string gzip = gzipped(xml);
        return ok + "Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n\r\n" + gzip;
    }
    case Form::GzipChunked: {
        const std::string gzip = gzipped(xml);
        return ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody(gzip, gzip.size());
    }
    }
    return {};
}

// The filler that makes the form's reply `total` bytes long on the wire (uncompressed forms).
size_t fillerForSize(Form form, size_t total)
{
    size_t filler = total - correctReply(form, 0).size();
    for (int step = 0; step < 8; ++step) {
        const size_t size = correctReply(form, filler).size();
        if (size == total)
            break;
        filler = filler + total - size;
    }
    return filler;
}

// An authenticate call answered by the reply, with replies bounded to `limit` bytes: "read N"
// with the size of the version read, else the call's error message.
std::string callAnsweredBy(const std::string& reply, uint64_t limit)
{
    LoopbackServer server({reply}, 0, 0);
    LoopbackAuth call(server.port(), 30);
    kovaWSSocket::startCall(call.proxy.soap);
    kovaWSReplyEnd::setLimit(call.proxy.soap, limit);
    auth__authenticateResponse response;
    if (call.proxy.auth__authenticate(&call.user, response) != SOAP_OK)
        return goxInterfaceUtils::makeErrorMessage(call.proxy.soap);
    return "read " + std::to_string(response._return ? response._return->version.size() : 0);
}

const char* const kPassed1MB =
    "SOAP FAULT: SOAP-ENV:Client The server's reply passed the limit of 1 MB set by the preference \"RSL\"";

// A correct reply of exactly the limit's bytes on the wire, head included, is read whole, in one
// piece or in chunks of any size; one byte more read passes the limit (of a chunked reply the
// framing after the last data, "\r\n0\r\n\r\n", is not read once the message is whole). A
// compressed reply that inflates to just under the limit is read whole too.
TEST(SoapLoopback, AReplyUpToTheLimitIsReadWholeAndOneByteMorePassesIt)
{
    const uint64_t limit = uint64_t(1) << 20;
    for (const Form form : {Form::Plain, Form::OneChunk, Form::SmallChunks}) {
        SCOPED_TRACE(static_cast<int>(form));
        for (const uint64_t total : {limit, limit + (form == Form::Plain ? 1 : 8)}) {
            SCOPED_TRACE(total);
            const size_t filler = fillerForSize(form, total);
            const std::string reply = correctReply(form, filler);
            ASSERT_EQ(reply.size(), total);
            const std::string answer = callAnsweredBy(reply, limit);
            EXPECT_EQ(answer, total == limit ? "read " + std::to_string(filler) : std::string(kPassed1MB))
                << answer.substr(0, 300);
        }
    }
    for (const Form form : {Form::Gzip, Form::GzipChunked}) {
        SCOPED_TRACE(static_cast<int>(form));
        for (const size_t filler : {size_t(limit - 4096), size_t(limit + 1)}) {
            const std::string answer = callAnsweredBy(correctReply(form, filler), limit);
            EXPECT_EQ(answer, filler < limit ? "read " + std::to_string(filler) : std::string(kPassed1MB))
                << answer.substr(0, 300);
        }
    }
}

// The largest reply of each framing that the bound of 8 MB ("RSL") lets through, read by a call
// set up as every call of the plug-in is, with its exchanges recorded: its bytes on the wire
// (head and chunk framing included), or for a compressed reply what it inflates to, are exactly
// the bound. Each is read whole live and again from its recording under the same bound; one byte
// more is refused, live and in a playback. (Of a chunked reply the
// framing after its last data, "\r\n0\r\n\r\n", counts when the runtime reads it, which it
// need not once the message is whole: one byte more is one more of its data.)
TEST(SoapLoopback, AReplyAtTheBoundIsReadLiveAndPlayedBackAndOneByteMoreIsRefused)
{
    const uint64_t limit = uint64_t(8) << 20;
    const std::string passed =
        "SOAP FAULT: SOAP-ENV:Client The server's reply passed the limit of 8 MB set by the preference \"RSL\"";
    struct Case {
        const char* name;
        Form form;
        bool randomText;
    };
    const Case cases[] = {
        {"with its length", Form::Plain, false},       {"without a length", Form::NoLength, false},
        {"in one chunk", Form::OneChunk, false},       {"in chunks of 4 kB", Form::SmallChunks, false},
        {"gzip with its length", Form::Gzip, false},   {"gzip chunked", Form::GzipChunked, false},
        {"gzip of text, with its length", Form::Gzip, true}, {"gzip of text, chunked", Form::GzipChunked, true},
    };
    const size_t xmlWithoutFiller = correctReply(Form::NoLength, 0).size() - correctReply(Form::NoLength, 0).find('<');
    // The filler that brings each case to the bound.
    auto fillerAtTheBound = [&](const Case& c) -> size_t {
        switch (c.form) {
        case Form::Gzip:
        case Form::GzipChunked:
            return limit - xmlWithoutFiller;
        default:
            return fillerForSize(c.form, limit);
        }
    };

    TempHome home;
    std::filesystem::create_directories(home.processFolder());
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() +
                        "logs/trace.log\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" "
                        "target=\"t\" /></goxLogOptions>");
    goxLog* log = goxLog::it();
    log->initialise();
    ASSERT_TRUE(log->isRecordingComms());
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder original = preferences;
    preferences.replySizeLimit = 8;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);

    // A call set up for a server on the port: "read N" with the size of the version read, else the
    // call's error message.
    const auto call = [](int port) { return configuredAuthenticate(port); };

    const size_t kAfterLastChunk = std::strlen("\r\n0\r\n\r\n");
    auto fillerPastTheBound = [&](const Case& c) -> size_t {
        if (c.form == Form::OneChunk || c.form == Form::SmallChunks)
            return fillerForSize(c.form, limit + kAfterLastChunk + 1);
        return fillerAtTheBound(c) + 1;
    };
    // One byte more, live: the replies are made and read side by side.
    std::vector<std::future<std::string>> pastTheBound;
    for (const Case& c : cases)
        pastTheBound.push_back(std::async(std::launch::async, [&, c] {
            return callAnsweredBy(correctReply(c.form, fillerPastTheBound(c), c.randomText), limit);
        }));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        const std::string answer = pastTheBound[i].get();
        EXPECT_EQ(answer, passed) << answer.substr(0, 300);
    }

    // At the bound, live and recorded, then played back from the recording.
    uint32_t firstResponse[std::size(cases)];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const size_t filler = fillerAtTheBound(c);
        const std::string reply = correctReply(c.form, filler, c.randomText);
        if (c.form != Form::Gzip && c.form != Form::GzipChunked) {
            EXPECT_EQ(reply.size(), limit);
        }
        firstResponse[i] = log->getResponseCounter();
        LoopbackServer server({reply}, 0, 0);
        const std::string answer = call(server.port());
        EXPECT_EQ(answer, "read " + std::to_string(filler)) << answer.substr(0, 300);
    }
    const std::string comms = goxLog::it()->getRecordingFolder();
    log->activatePlayBackPreferences(comms);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        log->setResponseCounter(firstResponse[i]);
        const std::string answer = call(1);
        EXPECT_EQ(answer, "read " + std::to_string(fillerAtTheBound(cases[i]))) << answer.substr(0, 300);
    }
    // One byte more from a recording: the reply's bytes as one response file, each played back on
    // its own (a reply refused in the middle of a file leaves the file's rest unread), refused as
    // it is live: the bound is the reply's, however large its file.
    for (const Case& c : {cases[0], cases[3], cases[7]}) {
        SCOPED_TRACE(c.name);
        log->deActivatePlayBackPreferences();
        log->activatePlayBackPreferences(comms);
        char name[32];
        std::snprintf(name, sizeof name, "%05u_Response.txt", 90000u);
        const std::string reply = correctReply(c.form, fillerPastTheBound(c), c.randomText);
        TempHome::write(comms + name, reply);
        log->setResponseCounter(90000);
        const std::string answer = call(1);
        EXPECT_EQ(answer, passed) << answer.substr(0, 300);
    }
    log->deActivatePlayBackPreferences();
    goxKOVAUtils::setKOVAAppDataHolder(original);
}

// A length or a chunk size that takes the reply past the limit ends the call at once, naming the
// limit, though the server would send more: a chunk size below 2^31 is no reply out of range,
// but one too large for the limit.
TEST(SoapLoopback, ALengthOrChunkSizePastTheLimitIsRefusedAtOnce)
{
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    const std::string passed8MB =
        "SOAP FAULT: SOAP-ENV:Client The server's reply passed the limit of 8 MB set by the preference \"RSL\"";
    const struct {
        const char* name;
        std::string head;
        uint64_t limit;
        std::string error;
    } cases[] = {
        {"a length of 8 MB, with the head", ok + "Content-Length: 8388608\r\n\r\n", uint64_t(8) << 20, passed8MB},
        {"a length of 1 TB", ok + "Content-Length: 1099511627776\r\n\r\n", uint64_t(8) << 20, passed8MB},
        {"a chunk of 8 MB after a small one", ok + "Transfer-Encoding: chunked\r\n\r\n4\r\n<a>a\r\n800000\r\n",
         uint64_t(8) << 20, passed8MB},
        {"a chunk of 2^31 - 1 bytes", ok + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n", uint64_t(8) << 20,
         passed8MB},
        {"a chunk of 2^31 - 1 bytes at the default limit", ok + "Transfer-Encoding: chunked\r\n\r\n7fffffff\r\n",
         kovaWSReplyEnd::kDefaultLimit,
         "SOAP FAULT: SOAP-ENV:Client The server's reply passed the limit of 256 MB set by the preference \"RSL\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double seconds = 0;
        const std::string error =
            failedCall({c.head, std::string(64 * 1024, 'a')}, 0, 60000, 30, seconds, false, c.limit);
        EXPECT_EQ(error, c.error) << error.substr(0, 300);
        EXPECT_LT(seconds, 15.0);
    }
}

// A server that never stops sending ends the call once the reply passes its size limit ("RSL",
// 8 MB here), long before the time-out, and the error names the limit and the setting that sets
// it. The process's memory grows by a small multiple of the limit at most (before, it grew until
// the time-out or the runtime's own limit of 2 GB). A context not set up for a call reads to the
// default setting, 256 MB.
TEST(SoapLoopback, AReplyWithoutEndEndsAtTheSizeLimit)
{
    EXPECT_EQ(kovaWSReplyEnd::kDefaultLimit, uint64_t(256) << 20);
    AuthenticationWSSoapBinding fresh;
    EXPECT_EQ(kovaWSReplyEnd::limit(fresh.soap), kovaWSReplyEnd::kDefaultLimit);
    for (const Endless& c : endlessReplies()) {
        SCOPED_TRACE(c.name);
        long grownMB = 0;
        double seconds = 0;
        const std::string error = kovatest::runInChild(
            [&] { return failedCall({c.head, c.endless}, 0, 0, 60, seconds, true, uint64_t(8) << 20); }, grownMB);
        expectEndedAtTheLimitOf8MB(error, grownMB);
    }
}

// A compressed reply (which the runtime inflates, though the client does not ask for one) is
// bounded by what it inflates to: 32 MB in 32 kB on the wire end at the limit of 8 MB.
TEST(SoapLoopback, ACompressedReplyIsBoundedByWhatItInflatesTo)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                      "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                      "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResult><status>OK</status>"
                      "<version>" +
                      std::string(size_t(32) << 20, 'a') +
                      "</version></loginResult></ns1:authenticateResponse></soapenv:Body></soapenv:Envelope>";
    const std::string gzip = gzipped(xml);
    ASSERT_FALSE(gzip.empty());
    xml.clear();
    xml.shrink_to_fit();
    long grownMB = 0;
    const std::string error = kovatest::runInChild(
        [&] {
            double seconds = 0;
            return failedCall({"HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                   std::to_string(gzip.size()) + "\r\n\r\n" + gzip},
                              0, 0, 60, seconds, false, uint64_t(8) << 20);
        },
        grownMB);
    expectEndedAtTheLimitOf8MB(error, grownMB);
}

}  // namespace

// The bytes of a context's receive callback, handed out `piece` at a time.
struct Pieces {
    std::string bytes;
    size_t at = 0, piece = 1;
};

size_t receivePieces(struct soap* soap, char* buffer, size_t length)
{
    auto* p = static_cast<Pieces*>(soap->user);
    const size_t n = std::min({length, p->piece, p->bytes.size() - p->at});
    std::memcpy(buffer, p->bytes.data() + p->at, n);
    p->at += n;
    return n;
}

// A reply is read up to the end its head announces, wherever the receives split its head: the
// bytes after that end never reach the reader, and asking for more then ends the input.
TEST(SoapReplyEnd, EndsAtTheAnnouncedLengthHoweverTheHeadIsSplit)
{
    const std::string body = "<x>12345</x>";
    const struct {
        const char* name;
        std::string reply;  // what belongs to the reply; "EXTRA" follows it on the wire
    } cases[] = {
        {"CRLF head", "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 12\r\n\r\n" + body},
        {"LF head", "HTTP/1.1 200 OK\nContent-Length: 12\n\n" + body},
        {"after a 100 head", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 12\r\n\r\n" + body},
        {"empty body", "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const auto& c : cases) {
        for (size_t piece : {1u, 2u, 3u, 5u, 17u, 4096u}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            struct soap* soap = soap_new();
            Pieces pieces{c.reply + "EXTRA", 0, piece};
            soap->user = &pieces;
            soap->frecv = receivePieces;
            ASSERT_EQ(kovaWSReplyEnd::install(soap), SOAP_OK);
            std::string read;
            char buffer[4096];
            for (size_t n; (n = soap->frecv(soap, buffer, sizeof buffer)) > 0;)
                read.append(buffer, n);
            EXPECT_EQ(read, c.reply);
            EXPECT_EQ(kovaWSReplyEnd::ending(soap), kovaWSReplyEnd::Ending::AtLength);
            soap->user = nullptr;
            soap_free(soap);
        }
    }
}

} // namespace LoopbackCallTest

namespace LoopbackCallTest {

// A whole object list reply whose elements close with mismatched end tags, and which ends within
// an attribute value (the reply fuzz target's case): the call fails at once, read with or
// without the hand-written readers, and says the reply is malformed, not that time ran out.
TEST(SoapLoopback, AWholeReplyWithMismatchedEndTagsIsMalformed)
{
    std::ifstream in(KOVA_SOURCE_DIR "/tools/fuzz/seeds/objectReplyFuzzer/mismatched-end-tags", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 2u);
    const std::string body = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope "
                             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:ns1=\"urn:ObjectRetrievalWS\"><SOAP-ENV:Body>" +
                             bytes.substr(2) + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick);
        kovaWSHotReaders::setEnabled(quick);
        // The server keeps the connection open after the reply, as a server that keeps it alive does.
        LoopbackServer server({"HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body},
                              0, 60000);
        ObjectRetrievalWSBinding proxy;
        const std::string endpoint =
            "http://127.0.0.1:" + std::to_string(server.port()) + "/IntegrationAPI/ObjectRetrievalWS";
        proxy.endpoint = endpoint.c_str();
        proxy.soap->recv_timeout = 30;
        kovaWSSocket::startCall(proxy.soap);
        obj__getObjectListResponse out;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_NE(proxy.obj__getObjectList(nullptr, nullptr, nullptr, out), SOAP_OK);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 15.0);
        const std::string error = goxInterfaceUtils::makeErrorMessage(proxy.soap);
        EXPECT_EQ(error.rfind("SOAP FAULT: SOAP-ENV:Client The server's reply is malformed XML (", 0), 0u) << error;
        EXPECT_EQ(error.find("timed out"), std::string::npos) << error;
    }
    kovaWSHotReaders::setEnabled(true);
}

}  // namespace LoopbackCallTest
