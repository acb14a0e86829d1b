/*
 * Plays one prepared HTTP exchange on a background thread and makes an authenticate call that can
 * be aimed at it. The constructor binds and listens before starting the thread, so a client can
 * connect as soon as the object exists, even before accept runs. The thread records the request,
 * then sends the pieces. Both request() and the destructor join the thread, and that join is the
 * only synchronisation guarding the recorded text. A caller must therefore make its client call
 * before request(), which otherwise waits out the ten-second poll and returns an empty string.
 */
#include "LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "AuthenticationWSSoapBinding.h"
#include "goxInterfaceUtils.h"
#include "goxUserDetail.h"

LoopbackServer::LoopbackServer(std::string reply)
    : LoopbackServer(std::vector<std::string>{std::move(reply)}, 0, 0)
{
}

LoopbackServer::LoopbackServer(std::vector<std::string> pieces, int pauseMs, int holdMs, bool endless)
    : fPieces(std::move(pieces)), fPauseMs(pauseMs), fHoldMs(holdMs), fEndless(endless)
{
    fListener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one it chose.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(fListener, 1) != 0 || ::getsockname(fListener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        return;
    // Set before the thread starts. After a failed setup it stays 0 and no thread runs, which is
    // why the joins test joinable().
    fPort = ntohs(addr.sin_port);
    fThread = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer()
{
    // Join first: serve() still uses the listener, and destroying a joinable std::thread
    // terminates the process.
    if (fThread.joinable())
        fThread.join();
    if (fListener >= 0)
        ::close(fListener);
}

const std::string& LoopbackServer::request()
{
    if (fThread.joinable())
        fThread.join();
    return fRequest;
}

void LoopbackServer::serve()
{
    // Never wait for ever: a test that sends nothing must still finish.
    pollfd p{fListener, POLLIN, 0};
    if (::poll(&p, 1, 10000) <= 0)
        return;
    const int fd = ::accept(fListener, nullptr, nullptr);
    if (fd < 0)
        return;
    size_t headEnd = std::string::npos;
    size_t wanted = 0;
    char buf[4096];
    while (true) {
        pollfd q{fd, POLLIN, 0};
        // Ten seconds of silence end the reading, not the exchange: the reply still goes out.
        if (::poll(&q, 1, 10000) <= 0)
            break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            break;
        fRequest.append(buf, size_t(n));
        // Searches all the text so far, since the blank line may be split between two reads.
        if (headEnd == std::string::npos && (headEnd = fRequest.find("\r\n\r\n")) != std::string::npos) {
            const auto cl = fRequest.find("Content-Length: ");
            // Total size to wait for: with the blank line at 120 and a length of 300, 120 + 4 +
            // 300 = 424. Without the header find gives npos, which is not below headEnd, so the
            // body counts as empty.
            wanted = headEnd + 4 + (cl < headEnd ? std::strtoul(fRequest.c_str() + cl + 16, nullptr, 10) : 0);
        }
        if (headEnd != std::string::npos && fRequest.size() >= wanted)
            break;
    }
    for (size_t i = 0; i < fPieces.size(); ++i) {
        if (i > 0 && fPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(fPauseMs));
        const std::string& piece = fPieces[i];
        size_t sent = 0;
        while (sent < piece.size()) {
            // send may take only part of a piece, hence the loop. MSG_NOSIGNAL turns a closed peer
            // into an error return instead of a SIGPIPE that would end the test process.
            const ssize_t n = ::send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
    }
    // Endless: the last piece again and again, as fast as the client takes it, until the client
    // closes its end (or, should it never, a minute has passed).
    if (fEndless && !fPieces.empty()) {
        // The loop above has already sent this piece once; with a head and a chunk, the head goes
        // out once and only the chunk repeats.
        const std::string& piece = fPieces.back();
        // A client that neither reads nor closes stops the sending after a while.
        const timeval stalled{30, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stalled, sizeof stalled);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool open = true;
        while (open && std::chrono::steady_clock::now() < until) {
            for (size_t sent = 0; sent < piece.size();) {
                const ssize_t n = ::send(fd, piece.data() + sent, piece.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) {
                    open = false;
                    break;
                }
                sent += size_t(n);
            }
        }
    }
    // Held open: until the time is up or the client closes its end.
    if (fHoldMs > 0) {
        pollfd q{fd, POLLIN, 0};
        if (::poll(&q, 1, fHoldMs) > 0)
            ::recv(fd, buf, sizeof buf, 0);
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

std::string configuredAuthenticate(int port)
{
    return configuredAuthenticate(L"127.0.0.1:" + std::to_wstring(port));
}

std::string configuredAuthenticate(const std::wstring& server)
{
    AuthenticationWSSoapBinding proxy;
    const goxUserDetail user(L"anna", "c2VjcmV0", server, L"", 0, L"", "");
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "authenticate", L"");
    auth__UserDetail detail;
    detail.userName = "anna";
    detail.password = "c2VjcmV0";
    auth__authenticateResponse response;
    if (proxy.auth__authenticate(&detail, response) != SOAP_OK)
        return goxInterfaceUtils::makeErrorMessage(proxy.soap);
    // A successful call without a return element gives "read 0".
    return "read " + std::to_string(response._return ? response._return->version.size() : 0);
}
