#include "kovaWSSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <limits>

namespace kovaWSSocketHooks {

const char kPluginId[] = "kovaWS-socket";

using Clock = std::chrono::steady_clock;

// No time limit.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

struct SocketState {
    SOAP_SOCKET (*fopen)(struct soap*, const char*, const char*, int) = nullptr;
    int (*fclosesocket)(struct soap*, SOAP_SOCKET) = nullptr;
    int (*fsend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*frecv)(struct soap*, char*, size_t) = nullptr;
    // The plain connection these hooks opened and serve.
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    // The end of the call under way (startCall); none outside a call.
    bool hasDeadline = false;
    Clock::time_point deadline;
    int setting = 0;  // the call's time-out setting, as startCall found it
    // The last send or receive failed because its time ran out.
    bool timedOut = false;
    // A request went out and its reply has not been read from yet: the first receive waits
    // before it reads, as the reply is rarely there yet.
    bool awaitingReply = false;
};

SocketState* stateOf(struct soap* soap)
{
    return static_cast<SocketState*>(soap_lookup_plugin(soap, kPluginId));
}

// The runtime's time-out setting in microseconds: > 0 seconds, < 0 microseconds, 0 none.
int64_t settingMicroseconds(int setting)
{
    return setting > 0 ? int64_t{setting} * 1000000 : -int64_t{setting};
}

// What is left of a step's time in microseconds (kNoLimit without a limit): what is left of the
// call's deadline within a call, else of the step's own setting counted from `start`.
int64_t timeLeft(const SocketState& s, int setting, Clock::time_point start)
{
    const Clock::time_point now = Clock::now();
    if (s.hasDeadline)
        return std::chrono::duration_cast<std::chrono::microseconds>(s.deadline - now).count();
    const int64_t limit = settingMicroseconds(setting);
    if (limit == 0)
        return kNoLimit;
    return limit - std::chrono::duration_cast<std::chrono::microseconds>(now - start).count();
}

// One wait for the socket to be ready for `events`, at most `left` microseconds: > 0 ready, 0
// timed out, < 0 failed (errno says why).
int waitFor(SOAP_SOCKET sk, short events, int64_t left)
{
    pollfd ready{sk, events, 0};
    if (left == kNoLimit)
        return ::ppoll(&ready, 1, nullptr, nullptr);
    timespec wait{};
    wait.tv_sec = static_cast<time_t>(left / 1000000);
    wait.tv_nsec = static_cast<long>(left % 1000000) * 1000;
    return ::ppoll(&ready, 1, &wait, nullptr);
}

// Waits within what is left of the step's time for the socket to be ready for `events`: true to
// try the step again (ready, or the wait was interrupted), false when the step fails: a failed
// wait sets the error number; a time-out marks timedOut and leaves no error number, as the
// runtime reports it.
bool waitToRetry(struct soap* soap, SocketState& s, short events, int setting, Clock::time_point start)
{
    const int64_t left = timeLeft(s, setting, start);
    const int ready = left > 0 ? waitFor(s.socket, events, left) : 0;
    if (ready > 0 || (ready < 0 && errno == EINTR))
        return true;
    if (ready < 0)
        soap->errnum = errno;
    else
        s.timedOut = true;
    return false;
}

// The socket is served here when these hooks opened it as a plain TCP connection and the
// context reads and writes it directly (no TLS, no streams, no UDP).
SocketState* servedHere(struct soap* soap)
{
    SocketState* s = stateOf(soap);
    if (!s || !soap_valid_socket(s->socket) || soap->socket != s->socket || soap->ssl || soap->is || soap->os ||
        (soap->omode & SOAP_IO_UDP) || soap_valid_socket(soap->recvsk) || soap_valid_socket(soap->sendsk))
        return nullptr;
    return s;
}

SOAP_SOCKET openConnection(struct soap* soap, const char* endpoint, const char* host, int port)
{
    SocketState* s = stateOf(soap);
    const SOAP_SOCKET sk = s->fopen(soap, endpoint, host, port);
    s->socket = SOAP_INVALID_SOCKET;
    s->awaitingReply = false;
    // Sends and receives here never block (MSG_DONTWAIT) whatever mode the runtime left the
    // socket in, so nothing about the socket is changed.
    if (soap_valid_socket(sk) && !soap->ssl && !soap->is && !soap->os && !(soap->omode & SOAP_IO_UDP))
        s->socket = sk;
    return sk;
}

int closeSocket(struct soap* soap, SOAP_SOCKET sk)
{
    SocketState* s = stateOf(soap);
    // Once the context's plug-ins are gone, a socket closed while it ends is closed plainly, as
    // the runtime's own callback does.
    if (!s)
        return ::close(sk);
    if (sk == s->socket)
        s->socket = SOAP_INVALID_SOCKET;
    return s->fclosesocket(soap, sk);
}

// Whether a failed step of the runtime's own that took `elapsed` ran into the limit it was given.
bool ranOutOfTime(int setting, Clock::duration elapsed)
{
    const int64_t limit = settingMicroseconds(setting);
    const int64_t took = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count();
    return limit > 0 && took >= limit - limit / 10;
}

// A send or receive of the runtime's own callbacks (TLS, a socket not opened here), bounded by
// what is left of the call's time: the context's time-outs hold it while the step runs and then
// go back to the setting, so that what the runtime says of a time-out names the setting.
template <typename Step>
auto runtimeStep(struct soap* soap, SocketState& s, Step step, decltype(step()) failed)
{
    s.timedOut = false;
    if (!s.hasDeadline) {
        const Clock::time_point start = Clock::now();
        const auto result = step();
        s.timedOut = result == failed && ranOutOfTime(soap->recv_timeout, Clock::now() - start);
        return result;
    }
    const int64_t left = timeLeft(s, s.setting, Clock::now());
    if (left <= 0) {
        s.timedOut = true;
        return failed;
    }
    if (left < std::numeric_limits<int>::max()) {
        soap->send_timeout = -static_cast<int>(left);
        soap->recv_timeout = -static_cast<int>(left);
    }
    const int given = soap->recv_timeout;
    const Clock::time_point start = Clock::now();
    const auto result = step();
    s.timedOut = result == failed && ranOutOfTime(given, Clock::now() - start);
    soap->send_timeout = s.setting;
    soap->recv_timeout = s.setting;
    return result;
}

int sendPlain(struct soap* soap, const char* data, size_t length)
{
    SocketState* s = servedHere(soap);
    if (!s) {
        SocketState* hooks = stateOf(soap);
        if (!hooks)
            return SOAP_EOF;
        return runtimeStep(soap, *hooks, [&] { return hooks->fsend(soap, data, length); }, SOAP_EOF);
    }
    soap->errnum = 0;
    s->timedOut = false;
    s->awaitingReply = false;
    const Clock::time_point start = Clock::now();
    if (s->hasDeadline && timeLeft(*s, soap->send_timeout, start) <= 0) {
        s->timedOut = true;
        return SOAP_EOF;
    }
    // The time bounds the whole send: a send that takes part of the bytes and then waits again
    // gets only what is left of it.
    while (length > 0) {
        const ssize_t sent = ::send(s->socket, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            data += sent;
            length -= static_cast<size_t>(sent);
            continue;
        }
        const int error = sent < 0 ? errno : 0;
        if (error == EINTR)
            continue;
        if (error != EAGAIN && error != EWOULDBLOCK) {
            soap->errnum = error;
            return SOAP_EOF;
        }
        if (!waitToRetry(soap, *s, POLLOUT, soap->send_timeout, start))
            return SOAP_EOF;
    }
    s->awaitingReply = true;
    return SOAP_OK;
}

size_t receivePlain(struct soap* soap, char* buffer, size_t length)
{
    SocketState* s = servedHere(soap);
    if (!s) {
        SocketState* hooks = stateOf(soap);
        if (!hooks)
            return 0;
        return runtimeStep(soap, *hooks, [&] { return hooks->frecv(soap, buffer, length); }, size_t{0});
    }
    soap->errnum = 0;
    s->timedOut = false;
    const Clock::time_point start = Clock::now();
    // Right after a request the reply is rarely there: wait first. Later parts of a reply mostly
    // are: read first, and wait only when nothing is there.
    bool readFirst = !s->awaitingReply;
    s->awaitingReply = false;
    for (;;) {
        // The call's time bounds the whole reply, however fast the peer sends: a peer that keeps
        // the socket full would otherwise never meet the wait below.
        if (s->hasDeadline && timeLeft(*s, soap->recv_timeout, start) <= 0) {
            s->timedOut = true;
            return 0;
        }
        if (readFirst) {
            const ssize_t got = ::recv(s->socket, buffer, length, MSG_DONTWAIT);
            if (got >= 0)
                return static_cast<size_t>(got);
            const int error = errno;
            if (error == EINTR)
                continue;
            if (error != EAGAIN && error != EWOULDBLOCK) {
                soap->errnum = error;
                return 0;
            }
        }
        readFirst = true;
        // Nothing arriving within the time is an end of input.
        if (!waitToRetry(soap, *s, POLLIN, soap->recv_timeout, start))
            return 0;
    }
}

int copyPlugin(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
{
    auto* copy = new SocketState(*static_cast<SocketState*>(src->data));
    // A copy of a context has no connection and no call of its own yet.
    copy->socket = SOAP_INVALID_SOCKET;
    copy->hasDeadline = false;
    copy->timedOut = false;
    copy->awaitingReply = false;
    dst->data = copy;
    return SOAP_OK;
}

void deletePlugin(struct soap*, struct soap_plugin* p)
{
    delete static_cast<SocketState*>(p->data);
    p->data = nullptr;
}

int registerPlugin(struct soap* soap, struct soap_plugin* p, void*)
{
    auto* s = new SocketState;
    s->fopen = soap->fopen;
    s->fclosesocket = soap->fclosesocket;
    s->fsend = soap->fsend;
    s->frecv = soap->frecv;
    p->id = kPluginId;
    p->data = s;
    p->fcopy = copyPlugin;
    p->fdelete = deletePlugin;
    soap->fopen = openConnection;
    soap->fclosesocket = closeSocket;
    soap->fsend = sendPlain;
    soap->frecv = receivePlain;
    return SOAP_OK;
}

}  // namespace kovaWSSocketHooks

int kovaWSSocket::install(struct soap* soap)
{
    if (!soap)
        return SOAP_EOM;
    return soap_register_plugin(soap, kovaWSSocketHooks::registerPlugin);
}

void kovaWSSocket::startCall(struct soap* soap)
{
    kovaWSSocketHooks::SocketState* s = soap ? kovaWSSocketHooks::stateOf(soap) : nullptr;
    if (!s)
        return;
    s->setting = soap->recv_timeout;
    s->hasDeadline = s->setting != 0;
    s->deadline = kovaWSSocketHooks::Clock::now() +
                  std::chrono::microseconds(kovaWSSocketHooks::settingMicroseconds(s->setting));
    s->timedOut = false;
}

void kovaWSSocket::endCall(struct soap* soap)
{
    if (kovaWSSocketHooks::SocketState* s = soap ? kovaWSSocketHooks::stateOf(soap) : nullptr)
        s->hasDeadline = false;
}

bool kovaWSSocket::timedOut(struct soap* soap)
{
    const kovaWSSocketHooks::SocketState* s = soap ? kovaWSSocketHooks::stateOf(soap) : nullptr;
    return s && s->timedOut;
}
