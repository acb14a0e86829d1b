#include "kovaWSSocket.h"

#include <cerrno>
#include <chrono>
#include <limits>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace kovaWSSocketHooks {

const char kPluginId[] = "kovaWS-socket";

struct SocketState {
    SOAP_SOCKET (*fopen)(struct soap*, const char*, const char*, int) = nullptr;
    int (*fclosesocket)(struct soap*, SOAP_SOCKET) = nullptr;
    int (*fsend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*frecv)(struct soap*, char*, size_t) = nullptr;
    // The plain connection these hooks opened and serve, with the time-outs set on it.
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    int sendTimeout = 0;
    int recvTimeout = 0;
};

SocketState* stateOf(struct soap* soap)
{
    return static_cast<SocketState*>(soap_lookup_plugin(soap, kPluginId));
}

// The runtime's time-out setting as a socket option: > 0 seconds, < 0 microseconds, 0 none.
timeval asTimeval(int setting)
{
    timeval t{};
    if (setting > 0) {
        t.tv_sec = setting;
    } else if (setting < 0) {
        const long micro = -static_cast<long>(setting);
        t.tv_sec = micro / 1000000;
        t.tv_usec = micro % 1000000;
    }
    return t;
}

bool applyTimeouts(SocketState& s, SOAP_SOCKET sk, int sendTimeout, int recvTimeout)
{
    const timeval send = asTimeval(sendTimeout), recv = asTimeval(recvTimeout);
    if (::setsockopt(sk, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0 ||
        ::setsockopt(sk, SOL_SOCKET, SO_RCVTIMEO, &recv, sizeof recv) != 0)
        return false;
    s.sendTimeout = sendTimeout;
    s.recvTimeout = recvTimeout;
    return true;
}

// The socket is served here when these hooks opened it as a plain TCP connection and the
// context reads and writes it directly (no TLS, no streams, no UDP).
SocketState* servedHere(struct soap* soap)
{
    SocketState* s = stateOf(soap);
    if (!s || !soap_valid_socket(s->socket) || soap->socket != s->socket || soap->ssl || soap->is || soap->os ||
        (soap->omode & SOAP_IO_UDP) || soap_valid_socket(soap->recvsk) || soap_valid_socket(soap->sendsk))
        return nullptr;
    // A time-out setting changed while the connection was kept.
    if ((soap->send_timeout != s->sendTimeout || soap->recv_timeout != s->recvTimeout) &&
        !applyTimeouts(*s, s->socket, soap->send_timeout, soap->recv_timeout)) {
        s->socket = SOAP_INVALID_SOCKET;
        return nullptr;
    }
    return s;
}

SOAP_SOCKET openConnection(struct soap* soap, const char* endpoint, const char* host, int port)
{
    SocketState* s = stateOf(soap);
    const SOAP_SOCKET sk = s->fopen(soap, endpoint, host, port);
    s->socket = SOAP_INVALID_SOCKET;
    if (!soap_valid_socket(sk) || soap->ssl || soap->is || soap->os || (soap->omode & SOAP_IO_UDP))
        return sk;
    // The runtime leaves the socket non-blocking and waits before each send and receive itself;
    // here the socket blocks, each wait bounded by the time-out the socket holds.
    const int flags = ::fcntl(sk, F_GETFL);
    if (flags == -1 || ((flags & O_NONBLOCK) && ::fcntl(sk, F_SETFL, flags & ~O_NONBLOCK) != 0))
        return sk;
    if (applyTimeouts(*s, sk, soap->send_timeout, soap->recv_timeout))
        s->socket = sk;
    else if (flags & O_NONBLOCK)
        ::fcntl(sk, F_SETFL, flags);  // left to the runtime as it made it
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

int sendPlain(struct soap* soap, const char* data, size_t length)
{
    SocketState* s = servedHere(soap);
    if (!s) {
        const SocketState* hooks = stateOf(soap);
        return hooks ? hooks->fsend(soap, data, length) : SOAP_EOF;
    }
    soap->errnum = 0;
    // The time-out bounds the whole send: a send that takes part of the bytes and then waits
    // again gets only what is left of it.
    const auto start = std::chrono::steady_clock::now();
    const int64_t limit = s->sendTimeout > 0 ? int64_t{s->sendTimeout} * 1000000 : -int64_t{s->sendTimeout};
    while (length > 0) {
        const ssize_t sent = ::send(s->socket, data, length, MSG_NOSIGNAL);
        if (sent > 0) {
            data += sent;
            length -= static_cast<size_t>(sent);
            if (length > 0 && limit > 0) {
                const int64_t left =
                    limit - std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
                if (left <= 0)
                    return SOAP_EOF;
                if (left < std::numeric_limits<int>::max() &&
                    !applyTimeouts(*s, s->socket, -static_cast<int>(left), s->recvTimeout))
                    return SOAP_EOF;
            }
            continue;
        }
        const int error = sent < 0 ? errno : 0;
        if (error == EINTR)
            continue;
        // Nothing could be sent within the time-out: no error number, as the runtime reports it.
        if (error != EAGAIN && error != EWOULDBLOCK)
            soap->errnum = error;
        return SOAP_EOF;
    }
    return SOAP_OK;
}

size_t receivePlain(struct soap* soap, char* buffer, size_t length)
{
    SocketState* s = servedHere(soap);
    if (!s) {
        const SocketState* hooks = stateOf(soap);
        return hooks ? hooks->frecv(soap, buffer, length) : 0;
    }
    soap->errnum = 0;
    for (;;) {
        const ssize_t got = ::recv(s->socket, buffer, length, 0);
        if (got >= 0)
            return static_cast<size_t>(got);
        const int error = errno;
        if (error == EINTR)
            continue;
        // Nothing arrived within the time-out: end of input with no error number, as the
        // runtime reports it.
        if (error != EAGAIN && error != EWOULDBLOCK)
            soap->errnum = error;
        return 0;
    }
}

int copyPlugin(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
{
    auto* copy = new SocketState(*static_cast<SocketState*>(src->data));
    // A copy of a context has no connection of its own yet.
    copy->socket = SOAP_INVALID_SOCKET;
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
