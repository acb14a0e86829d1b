#include "goxInterfaceUtils.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "goxBase64Utils.h"
#include "goxCACerts.h"
#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPerformance.h"
#include "goxReportError.h"
#include "goxUserDetail.h"
#include "kovaWSContext.h"
#include "kovaWSDefaultEndpoint.h"
#include "kovaWSH.h"
#include "kovaWSReplyEnd.h"
#include "kovaWSSocket.h"

namespace {

// The send callback a context had before the recording hook replaced it. Every new context
// starts with the runtime's own (or the bindings' traffic hooks), the same for all.
int (*sSend)(struct soap*, const char*, size_t) = nullptr;

int recordSend(struct soap* soap, const char* data, size_t length) {
    goxLog* log = goxLog::it();
    log->logCommsMessage(data, length, goxLog::REQUEST);
    const int result = sSend(soap, data, length);
    // A request that could not be sent gets no reply: the call's record is its error.
    if (result != SOAP_OK)
        log->logCommsFailure(goxInterfaceUtils::makeErrorMessage(soap));
    return result;
}

// A reply is recorded as it arrives, beneath the hooks that follow it to its end and bound it:
// a reply they refuse is recorded with what came, and its playback is refused alike. The end of
// the input is recorded with how it ended.
void recordReceived(struct soap* soap, const char* data, size_t length) {
    if (length > 0)
        goxLog::it()->logCommsMessage(data, length, goxLog::RESPONSE);
    else
        goxLog::it()->logCommsInputEnd(kovaWSSocket::timedOut(soap));
}

// Nothing goes out; the request starts the next recorded reply.
int replaySend(struct soap*, const char*, size_t) {
    goxLog::it()->startPlayBackReply();
    return SOAP_OK;
}

// A recorded file that cannot be played back ends the reply, and the call fails naming it; a
// reply whose input ran out of time when it was recorded ends so again.
size_t readRecorded(struct soap* soap, char* buffer, size_t length) {
    goxLog* log = goxLog::it();
    const size_t n = log->readStandAlone(buffer, length);
    if (n == 0 && !log->getPlayBackRefusal().empty())
        kovaWSReplyEnd::refuseReply(soap, log->getPlayBackRefusal());
    else if (n == 0 && log->playBackInputTimedOut())
        kovaWSReplyEnd::inputTimedOut(soap);
    return n;
}

// A recorded reply is followed as it was live: it ends where it ended, and is bounded alike.
size_t replayRecv(struct soap* soap, char* buffer, size_t length) {
    return kovaWSReplyEnd::receiveFrom(soap, buffer, length, readRecorded);
}

// During a playback nothing may reach the network, not even a connection attempt. The runtime
// still wants a socket to call its hooks on: it gets one end of a local socket pair whose other
// end is closed at once, so nothing can arrive on it either.
SOAP_SOCKET replayOpen(struct soap* soap, const char*, const char*, int) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        soap->error = SOAP_TCP_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    close(ends[1]);
    soap->error = SOAP_OK;
    return ends[0];
}

// After a failed TLS set-up the call must fail rather than go out unverified.
SOAP_SOCKET refuseConnection(struct soap* soap, const char*, const char*, int) {
    soap->error = SOAP_SSL_ERROR;
    return SOAP_INVALID_SOCKET;
}

const char SETUP_PLUGIN_ID[] = "goxInterfaceUtils-setup";

// How the exchanges of a call are handled: sent, recorded, or played back from a recording.
enum class CommsMode { Send, Record, PlayBack };

// What a set-up derives from the server and the service's default endpoint alone: whether the
// server may be called (and why not) and the endpoint's address.
struct ServerSetUp {
    std::wstring server;
    std::string defaultEndpoint;
    bool allowed = false;
    // Why the call is refused; empty when it may go out.
    std::string refusal;
    bool isHTTPS = false;
    // The address calls go to; empty when refused.
    std::string address;
    // Whether a later set-up for the same server and default endpoint may take it as it is: not
    // when the default endpoint lacks the placeholder, which is reported at every set-up.
    bool reusable = false;

    bool matches(const std::wstring& otherServer, const char* otherEndpoint) const {
        return reusable && server == otherServer && defaultEndpoint == otherEndpoint;
    }
    void derive(const std::wstring& newServer, const char* newEndpoint) {
        server = newServer;
        defaultEndpoint = newEndpoint;
        allowed = goxInterfaceUtils::checkServer(server, refusal);
        isHTTPS = false;
        address.clear();
        if (allowed)
            address = goxInterfaceUtils::getEndpoint(defaultEndpoint, server, isHTTPS);
        reusable = defaultEndpoint.find(kovaWSDefaultHostPort) != std::string::npos;
    }
};

// The user's details that a plain connection depends on, as its key was made from them.
struct ConnectionDetails {
    CommsMode mode = CommsMode::Send;
    std::wstring server;
    std::wstring proxyHost;
    int32_t proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;

    bool matches(CommsMode otherMode, const goxUserDetail& user) const {
        return mode == otherMode && server == user.server && proxyHost == user.proxyHost &&
               proxyPort == user.proxyPort && proxyUser == user.proxyUser && proxyPassword == user.proxyPassword;
    }
    void take(CommsMode newMode, const goxUserDetail& user) {
        mode = newMode;
        server = user.server;
        proxyHost = user.proxyHost;
        proxyPort = user.proxyPort;
        proxyUser = user.proxyUser;
        proxyPassword = user.proxyPassword;
    }
};

// What the set-up keeps with a context across the calls it serves.
struct SetUpState {
    // The hooks the context had before its first set-up. Every set-up starts from them, so that
    // the hooks of an earlier call (recording, playback, a refusal) never outlive it.
    SOAP_SOCKET (*fopen)(struct soap*, const char*, const char*, int) = nullptr;
    int (*fsend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*frecv)(struct soap*, char*, size_t) = nullptr;
    // The current call's server check and endpoint; a set-up for the same server and default
    // endpoint takes them as they are.
    ServerSetUp server;
    // What the context's connection was set up for (mode, server, proxy, CA file); a call set
    // up for anything else starts on a new connection.
    std::string connection;
    // For a plain connection, the details its key was made from: a set-up with the same ones
    // keeps the connection without making the key again. (A secured connection's key holds the
    // CA file's identity, which every set-up reads anew.)
    bool plainDetailsKnown = false;
    ConnectionDetails plainDetails;
    // The CA file the TLS context was loaded from; the runtime keeps a pointer to it.
    std::string caFile;
    // The connection a recorded call opens through (recordOpen).
    SOAP_SOCKET (*recordedOpen)(struct soap*, const char*, const char*, int) = nullptr;
};

// A recorded call whose connection cannot be made gets no reply: its record is its error.
SOAP_SOCKET recordOpen(struct soap* soap, const char* endpoint, const char* host, int port) {
    const SetUpState* state = static_cast<SetUpState*>(soap_lookup_plugin(soap, SETUP_PLUGIN_ID));
    const SOAP_SOCKET socket = state && state->recordedOpen ? state->recordedOpen(soap, endpoint, host, port)
                                                            : SOAP_INVALID_SOCKET;
    if (!soap_valid_socket(socket))
        goxLog::it()->logCommsFailure(goxInterfaceUtils::makeErrorMessage(soap));
    return socket;
}

int copySetUpState(struct soap*, struct soap_plugin* dst, struct soap_plugin* src) {
    dst->data = new (std::nothrow) SetUpState(*static_cast<SetUpState*>(src->data));
    return dst->data ? SOAP_OK : SOAP_EOM;
}

void deleteSetUpState(struct soap*, struct soap_plugin* p) {
    delete static_cast<SetUpState*>(p->data);
    p->data = nullptr;
}

int registerSetUpState(struct soap* soap, struct soap_plugin* p, void*) {
    auto* state = new (std::nothrow) SetUpState;
    if (!state)
        return SOAP_EOM;
    state->fopen = soap->fopen;
    state->fsend = soap->fsend;
    state->frecv = soap->frecv;
    p->id = SETUP_PLUGIN_ID;
    p->data = state;
    p->fcopy = copySetUpState;
    p->fdelete = deleteSetUpState;
    return SOAP_OK;
}

// The context's set-up state, made at its first set-up; null only when memory runs out.
SetUpState* setUpStateOf(struct soap* soap) {
    auto* state = static_cast<SetUpState*>(soap_lookup_plugin(soap, SETUP_PLUGIN_ID));
    if (!state && soap_register_plugin(soap, registerSetUpState) == SOAP_OK)
        state = static_cast<SetUpState*>(soap_lookup_plugin(soap, SETUP_PLUGIN_ID));
    return state;
}

// A refused call fails at its first step, whichever the runtime takes: opening a connection,
// or, for an address without a host, writing to what it would take for standard output.
int refuseCall(struct soap* soap) {
    const SetUpState* state = static_cast<SetUpState*>(soap_lookup_plugin(soap, SETUP_PLUGIN_ID));
    const char* reason =
        state && !state->server.refusal.empty() ? state->server.refusal.c_str() : "The server is not valid";
    return soap_set_sender_error(soap, soap_strdup(soap, reason), nullptr, SOAP_TCP_ERROR);
}

SOAP_SOCKET refuseOpen(struct soap* soap, const char*, const char*, int) {
    refuseCall(soap);
    return SOAP_INVALID_SOCKET;
}

int refuseSend(struct soap* soap, const char*, size_t) {
    return refuseCall(soap);
}

size_t refuseRecv(struct soap* soap, char*, size_t) {
    refuseCall(soap);
    return 0;
}

int myDeleteFunction(struct soap*, struct soap_clist* entry) {
    if (entry->type == goxInterfaceUtils::TIMING_ITEM_TYPE && entry->ptr)
        delete static_cast<goxPerformance::Item*>(entry->ptr);
    return SOAP_OK;
}

CommsMode currentCommsMode() {
    goxLog* log = goxLog::it();
    if (log->isPlayBackRunning())
        return CommsMode::PlayBack;
    return log->isRecordingComms() ? CommsMode::Record : CommsMode::Send;
}

// What a kept connection depends on: a call set up for other values must not use it. The CA
// file counts with its identity, so that a replaced bundle is loaded again.
std::string modeConnectionKey(CommsMode mode, const goxUserDetail& user, const std::string& caFile) {
    std::string key(1, static_cast<char>('0' + static_cast<int>(mode)));
    key += '\n' + goxKOVAStringUtils::toUTF8(user.server) + '\n' + goxKOVAStringUtils::toUTF8(user.proxyHost) + ':' +
           std::to_string(user.proxyPort) + '\n' + goxKOVAStringUtils::toUTF8(user.proxyUser) + '\n' +
           user.proxyPassword + '\n' + caFile;
    const std::string identity = goxInterfaceUtils::fileIdentity(caFile);
    if (!identity.empty())
        key += '\n' + identity;
    return key;
}

// Closes the context's connection and forgets its TLS context and session, so that the next
// call connects anew and loads the CA file again.
void dropConnection(struct soap* soap) {
    soap_force_closesock(soap);
    if (soap->session) {
        SSL_SESSION_free(soap->session);
        soap->session = nullptr;
    }
    if (soap->ctx) {
        SSL_CTX_free(soap->ctx);
        soap->ctx = nullptr;
    }
    soap->cafile = nullptr;
}

// Sets the context up for the call; false when the TLS set-up failed and the call is refused.
bool setKeepAlive(struct soap* soap, bool isHTTPS, const goxUserDetail& user, CommsMode mode, SetUpState* state) {
    if (!soap)
        return true;
    const soap_mode modes = SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING;
    soap->mode |= modes;
    soap->imode |= modes;
    soap->omode |= modes;

    // The one time-out setting bounds the whole call: connecting, sending and receiving together.
    soap->recv_timeout = goxKOVAUtils::getKOVAAppDataHolder(true).soapTimeout;
    soap->send_timeout = soap->recv_timeout;
    soap->connect_timeout = soap->recv_timeout;
    kovaWSSocket::startCall(soap);
    // So does the one size setting bound every reply.
    kovaWSReplyEnd::setLimit(soap, goxInterfaceUtils::replyLimit().bytes);

    if (!user.proxyHost.empty()) {
        // Copies in the context's own memory live exactly as long as the call.
        soap->proxy_host = soap_strdup(soap, goxKOVAStringUtils::toUTF8(user.proxyHost).c_str());
        soap->proxy_userid = soap_strdup(soap, goxKOVAStringUtils::toUTF8(user.proxyUser).c_str());
        soap->proxy_port = user.proxyPort;
        soap->proxy_passwd = soap_strdup(soap, goxInterfaceUtils::handlePassword(user.proxyPassword, true).c_str());
    } else {
        // A context kept from an earlier call must not go on through its proxy.
        soap->proxy_host = nullptr;
        soap->proxy_userid = nullptr;
        soap->proxy_passwd = nullptr;
    }

    if (mode == CommsMode::PlayBack) {
        soap->frecv = replayRecv;
        soap->fsend = replaySend;
        soap->fopen = replayOpen;
    } else if (mode == CommsMode::Record && soap->fsend != recordSend) {
        sSend = soap->fsend;
        soap->fsend = recordSend;
    }
    kovaWSReplyEnd::setReceiveTap(soap, mode == CommsMode::Record ? recordReceived : nullptr);

    // A kept TLS context was loaded from the same CA file as it is now (the connection key
    // holds the file's identity), so it is set up once per context and connection settings.
    if (isHTTPS && !soap->ctx) {
        soap->fsslverify = goxInterfaceUtils::sslVerifyCallbackImpl;
        const char* caFile =
            state ? state->caFile.c_str() : soap_strdup(soap, goxInterfaceUtils::getCertificatesFile().c_str());
        // The CA file alone is trusted: not also OpenSSL's default locations, which the
        // environment (SSL_CERT_FILE, SSL_CERT_DIR) can point anywhere.
        if (soap_ssl_client_context(soap, SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION | SOAP_SSL_NO_DEFAULT_CA_PATH, nullptr,
                                    nullptr, caFile, nullptr, nullptr) != SOAP_OK) {
            std::string message = goxInterfaceUtils::makeErrorMessage(soap);
            goxReportError::method(GOX_SITE, "%s", message.c_str());
            // Nothing of the failed set-up is kept: the next call loads the CA file again.
            dropConnection(soap);
            if (state) {
                state->connection.clear();
                state->plainDetailsKnown = false;
            }
            if (mode != CommsMode::PlayBack)
                soap->fopen = refuseConnection;
            return false;
        }
    }
    return true;
}

}  // namespace

void goxInterfaceUtils::configureSoap(const char*& endpoint, const goxUserDetail& userDetail, struct soap* soap,
                                      const char* operation, const std::wstring& info) {
    // A server that is no valid address refuses the call before anything is sent; the endpoint
    // then stays the default one, which never resolves.
    const char* defaultEndpoint = endpoint ? endpoint : "";
    SetUpState* state = soap ? setUpStateOf(soap) : nullptr;
    ServerSetUp local;
    ServerSetUp& derived = state ? state->server : local;
    if (!derived.matches(userDetail.server, defaultEndpoint))
        derived.derive(userDetail.server, defaultEndpoint);
    const bool allowed = derived.allowed;
    const bool isHTTPS = derived.isHTTPS;
    if (allowed && soap) {
        if (char* copy = static_cast<char*>(soap_malloc(soap, derived.address.size() + 1))) {
            std::memcpy(copy, derived.address.c_str(), derived.address.size() + 1);
            endpoint = copy;
        }
    }
    const CommsMode mode = currentCommsMode();
    if (state) {
        soap->fopen = state->fopen;
        soap->fsend = state->fsend;
        soap->frecv = state->frecv;
        const bool keptPlain = !isHTTPS && state->plainDetailsKnown && !state->connection.empty() &&
                               state->plainDetails.matches(mode, userDetail);
        if (!keptPlain) {
            std::string caFile = isHTTPS ? getCertificatesFile() : std::string();
            std::string key = modeConnectionKey(mode, userDetail, caFile);
            if (key != state->connection) {
                dropConnection(soap);
                state->connection = std::move(key);
                state->caFile = std::move(caFile);
            }
            state->plainDetailsKnown = !isHTTPS;
            if (!isHTTPS)
                state->plainDetails.take(mode, userDetail);
        }
    }
    const bool secured = setKeepAlive(soap, isHTTPS, userDetail, mode, state);
    if (!soap)
        return;
    if (!allowed) {
        soap->fopen = refuseOpen;
        soap->fsend = refuseSend;
        soap->frecv = refuseRecv;
    } else if (state && secured && mode == CommsMode::Send) {
        // Only plain calls keep their context: recording and playback start on a fresh one.
        kovaWSContext::allowReuse(soap);
    } else if (state && mode == CommsMode::Record && soap->fopen) {
        // A call refused here (no valid server) is refused alike when it is played back, and
        // reads no record; one that goes out leaves its record, a connection that fails too.
        state->recordedOpen = soap->fopen;
        soap->fopen = recordOpen;
    }

    goxPerformance::Item* item = nullptr;
    if (struct soap_clist* entry = soap_link(soap, TIMING_ITEM_TYPE, -1, myDeleteFunction)) {
        item = new (std::nothrow)
            goxPerformance::Item(goxPerformance::APPSERVER_CALL, std::string(operation ? operation : ""));
        entry->ptr = item;
        if (!item)
            soap->error = SOAP_EOM;
    }
    if (item && !info.empty())
        item->addInfo(info);
}

void goxInterfaceUtils::dropConnections() {
    kovaWSContext::dropIdle();
    CurlWrapper::dropKeptConnections();
}

namespace {

// What happened, in the system's own words, for the failures whose runtime text misleads (the
// runtime calls every end of input a time-out, and a reply that is no SOAP message "HTTP 200
// OK"); null for the others, whose runtime text stands alone.
const char* failureSentence(struct soap* soap) {
    static_assert(kovaWSReplyEnd::kMaxHeadLine == 8192, "the sentence below names the limit");
    static_assert(kovaWSReplyEnd::kMaxChunkSizeDigits == 16, "the sentence below names the limit");
    static_assert(kovaWSContext::maxOccurs == 100000, "the sentence below names the limit");
    // A reply the hooks found broken ends the input, whatever the runtime then makes of it.
    switch (kovaWSReplyEnd::ending(soap)) {
    case kovaWSReplyEnd::Ending::HeadUnreadable:
        return "The server's reply has a head that cannot be read: a line of it is longer than 8192 bytes";
    case kovaWSReplyEnd::Ending::HeadFoldedUnreadable:
        return "The server's reply has a head that cannot be read: a line of it, with the lines folded onto it, is "
               "longer than 8192 bytes";
    case kovaWSReplyEnd::Ending::ChunkSizeOutOfRange:
        return "The server's reply gives a chunk size out of range";
    case kovaWSReplyEnd::Ending::ChunkSizeTooLong:
        return "The server's reply gives a chunk size of more than 16 digits";
    default:
        break;
    }
    // Nothing (or not all of the reply) arrived in time: whatever the runtime makes of the input
    // it has, such as a head without a body, the call ran out of time.
    // A non-200 status whose body never ended in time is a time-out too.
    const bool replyFailed = soap->error == SOAP_EOF || (soap->error >= 200 && soap->error < 600) ||
                             (soap->error == SOAP_NO_DATA && soap->status == 200);
    if (replyFailed && kovaWSReplyEnd::ending(soap) == kovaWSReplyEnd::Ending::TimedOut)
        return "The server did not answer within the time-out";
    if (soap->error == SOAP_EOF) {
        switch (kovaWSReplyEnd::ending(soap)) {
        case kovaWSReplyEnd::Ending::AtLength:
            return "The server's reply is incomplete: it ends with elements still open";
        case kovaWSReplyEnd::Ending::Closed:
            return "The server closed the connection before its reply was complete";
        default:
            return nullptr;
        }
    }
    if (soap->error == SOAP_LEVEL)
        return "The server's reply nests its elements too deeply";
    // Tags that do not match, or XML that does not parse: the reply arrived and is broken.
    if (soap->error == SOAP_TAG_MISMATCH || soap->error == SOAP_SYNTAX_ERROR || soap->error == SOAP_END_TAG ||
        soap->error == SOAP_NAMESPACE)
        return "The server's reply is malformed XML";
    // Replies are read leniently, so only the context's occurrence limit fails a read so.
    if (soap->error == SOAP_OCCURS)
        return "The server's reply repeats an element more than 100000 times";
    if (soap->error == 200 || (soap->error == SOAP_NO_DATA && soap->status == 200))
        return "The server's reply is not a SOAP message";
    return nullptr;
}

}  // namespace

std::string goxInterfaceUtils::makeErrorMessage(struct soap* soap) {
    if (!soap || soap->error == SOAP_OK)
        return {};
    if (!*soap_faultcode(soap))
        soap_set_fault(soap);
    const char* code = *soap_faultcode(soap);
    const char* text = *soap_faultstring(soap);
    // A reply found broken on the wire is the client's finding, whatever code the runtime chose.
    const kovaWSReplyEnd::Ending ending = kovaWSReplyEnd::ending(soap);
    const bool passedLimit = kovaWSReplyEnd::passedLimit(soap);
    if (ending == kovaWSReplyEnd::Ending::HeadUnreadable || ending == kovaWSReplyEnd::Ending::HeadFoldedUnreadable ||
        ending == kovaWSReplyEnd::Ending::ChunkSizeOutOfRange || ending == kovaWSReplyEnd::Ending::ChunkSizeTooLong ||
        passedLimit)
        code = "SOAP-ENV:Client";
    std::string message = std::string("SOAP FAULT: ") + (code ? code : "") + " ";
    // The runtime's own text follows the sentence, for diagnosis; not after the limit, where it
    // only tells of the input ended for it (as a time-out).
    if (ending == kovaWSReplyEnd::Ending::SourceRefused) {
        // A playback's recorded reply that cannot be played back: the file and why.
        code = "SOAP-ENV:Client";
        message = std::string("SOAP FAULT: ") + code + " " + kovaWSReplyEnd::refusal(soap);
    } else if (passedLimit) {
        const uint64_t bytes = kovaWSReplyEnd::limit(soap);
        const ReplyLimit limit{bytes, static_cast<int32_t>(bytes >> 20), replyLimit().preference};
        message += replyLimitSentence(limit);
    } else if (const char* sentence = failureSentence(soap))
        message += std::string(sentence) + " (" + (text ? text : "") + ")";
    else
        message += text ? text : "";
    const char** detail = soap_faultdetail(soap);
    if (detail && *detail)
        message += std::string("\nDetail: ") + *detail;
    return message;
}

static_assert(kovaWSReplyEnd::kDefaultLimit == uint64_t(goxKOVAAppDataHolder::DEFAULT_REPLY_SIZE_LIMIT) << 20,
              "a context not yet set up for a call reads replies to the default bound");

goxInterfaceUtils::ReplyLimit goxInterfaceUtils::replyLimit(bool download) {
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(true);
    int32_t megabytes = download ? preferences.downloadSizeLimit : preferences.replySizeLimit;
    if (megabytes < 1)
        megabytes = download ? goxKOVAAppDataHolder::DEFAULT_DOWNLOAD_SIZE_LIMIT : goxKOVAAppDataHolder::DEFAULT_REPLY_SIZE_LIMIT;
    return {static_cast<uint64_t>(megabytes) << 20, megabytes, download ? "DSL" : "RSL"};
}

std::string goxInterfaceUtils::replyLimitSentence(const ReplyLimit& limit) {
    return "The server's reply passed the limit of " + std::to_string(limit.megabytes) + " MB set by the preference \"" +
           limit.preference + "\"";
}

bool goxInterfaceUtils::hasHTTPPrefix(const std::string& server, bool& isHTTPS) {
    if (server.compare(0, 4, "http") != 0)
        return false;
    isHTTPS = server.compare(0, 5, "https") == 0;
    return true;
}

namespace {

// The server as an error message shows it: printable ASCII as it is, anything else escaped,
// and no more than the first 80 characters, so that the message stays one readable line.
std::string shownServer(const std::wstring& server) {
    std::string out;
    size_t i = 0;
    for (; i < server.size() && i < 80; ++i) {
        const uint32_t c = static_cast<uint32_t>(server[i]);
        if (c >= 0x20 && c < 0x7F && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escaped[16];
            std::snprintf(escaped, sizeof escaped, c < 0x100 ? "\\x%02X" : "\\u{%X}", static_cast<unsigned>(c));
            out += escaped;
        }
    }
    if (i < server.size())
        out += "...";
    return out;
}

bool isPort(const std::string& port) {
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long value = std::strtol(port.c_str(), nullptr, 10);
    return value > 0 && value <= 65535;
}

}  // namespace

bool goxInterfaceUtils::checkServer(const std::wstring& server, std::string& error) {
    auto refuse = [&](const char* reason) {
        error = "The server \"" + shownServer(server) + "\" " + reason;
        return false;
    };
    if (server.size() > MAX_SERVER_LENGTH)
        return refuse("is too long");
    for (wchar_t w : server) {
        const uint32_t c = static_cast<uint32_t>(w);
        if (c < 0x20 || c == 0x7F)
            return refuse("holds a control character");
        if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
            return refuse("is not valid text");
    }
    for (wchar_t w : server) {
        const uint32_t c = static_cast<uint32_t>(w);
        if (c >= 0x80 || std::strchr(" \"<>\\^`{|}", static_cast<int>(c)))
            return refuse("holds a character that a URL cannot hold");
    }

    // The address as the clients build it: the server with its scheme, or behind "http://".
    const std::string text = goxKOVAStringUtils::toUTF8(server);
    bool isHTTPS = false;
    const std::string url = hasHTTPPrefix(text, isHTTPS) ? text : "http://" + text;
    size_t start = url.find("://");
    start = start == std::string::npos ? 0 : start + 3;
    const size_t end = url.find_first_of("/?#", start);
    const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string host, port;
    bool hasPort = false;
    if (!authority.empty() && authority[0] == '[') {
        // An IPv6 literal.
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return refuse("names no host");
        host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty() && rest[0] != ':')
            return refuse("has an invalid port");
        hasPort = !rest.empty();
        port = hasPort ? rest.substr(1) : std::string();
    } else {
        const size_t colon = authority.find(':');
        host = authority.substr(0, colon);
        hasPort = colon != std::string::npos;
        port = hasPort ? authority.substr(colon + 1) : std::string();
    }
    if (host.empty())
        return refuse("names no host");
    if (hasPort && !isPort(port))
        return refuse("has an invalid port");
    error.clear();
    return true;
}

std::string goxInterfaceUtils::fileIdentity(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return {};
    return std::to_string(info.st_dev) + ':' + std::to_string(info.st_ino) + '/' + std::to_string(info.st_size) +
           '/' + std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
}

std::string goxInterfaceUtils::getCertificatesFile() {
    std::wstring folder = goxKOVAUtils::getKOVAAppDataHolder(true).getProcessFolder();
    std::wstring path = folder;
    goxKOVAAssetUtils::appendToPath(path, L"cacerts.pem");
    std::string utf8 = goxKOVAStringUtils::toUTF8(path);
    if (goxKOVAAssetUtils::pathExists(path))
        return utf8;
    goxKOVAAssetUtils::ensurePathExists(folder);
    // Written as a new file beside the name and moved over it once whole, so that an interrupted
    // write never leaves a partial bundle that would be taken as the CA file from then on, and
    // nothing planted beside or under the name is written through.
    std::string bundle;
    for (size_t i = 0; i < goxCACerts::caCertDataCount; ++i) {
        bundle += goxCACerts::caCertDataArray[i];
        bundle += '\n';
    }
    if (const int error = goxKOVAAssetUtils::replaceFile(utf8, bundle.data(), bundle.size()))
        goxLogMessage::error(GOX_SITE, "Failed to write file '%ls': %s", path.c_str(), std::strerror(error));
    return utf8;
}

std::vector<unsigned char> goxInterfaceUtils::decodeBase64(const std::string& text) {
    return goxBase64Utils::decode(text);
}

std::string goxInterfaceUtils::getEndpoint(const std::string& defaultEndpoint, const std::wstring& server,
                                           bool& isHTTPS) {
    size_t token = defaultEndpoint.find(kovaWSDefaultHostPort);
    if (token == std::string::npos) {
        goxReportError::method(GOX_SITE, "Base end point configuration wrong %s\n", defaultEndpoint.c_str());
        return defaultEndpoint;
    }
    size_t tokenEnd = token + std::strlen(kovaWSDefaultHostPort);
    std::string utf8 = goxKOVAStringUtils::toUTF8(server);
    if (hasHTTPPrefix(utf8, isHTTPS))
        return utf8 + defaultEndpoint.substr(tokenEnd);
    return defaultEndpoint.substr(0, token) + utf8 + defaultEndpoint.substr(tokenEnd);
}

std::string goxInterfaceUtils::handlePassword(const std::string& password, bool decode) {
    if (!decode)
        return password;
    std::vector<unsigned char> bytes = goxBase64Utils::decode(password);
    std::string text;
    for (unsigned char b : bytes) {
        if (b == 0)
            break;
        text.push_back(static_cast<char>(b));
    }
    return text;
}

int goxInterfaceUtils::sslVerifyCallbackImpl(int ok, X509_STORE_CTX* store) {
    if (ok)
        return ok;
    if (!goxLog::it()->isOn(goxLog::debug, "ssl"))
        return ok;
    X509* cert = X509_STORE_CTX_get_current_cert(store);
    int error = X509_STORE_CTX_get_error(store);
    goxTraceFlow::method(GOX_SITE, "ssl", "SSL Verify error with certificate at depth %d: %s\n",
                         X509_STORE_CTX_get_error_depth(store), X509_verify_cert_error_string(error));
    if (!cert)
        return ok;
    char name[256];
    X509_NAME_oneline(X509_get_issuer_name(cert), name, sizeof name);
    goxTraceFlow::method(GOX_SITE, "ssl", "certificate issuer %s\n", name);
    X509_NAME_oneline(X509_get_subject_name(cert), name, sizeof name);
    goxTraceFlow::method(GOX_SITE, "ssl", "certificate subject %s\n", name);

    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return ok;
    auto bytes = [](const ASN1_STRING* s) {
        return s ? std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s))
                 : std::string();
    };
    auto objectBytes = [](const ASN1_OBJECT* o) {
        if (!o)
            return std::string();
        const unsigned char* data = OBJ_get0_data(o);
        return std::string(reinterpret_cast<const char*>(data), OBJ_length(o));
    };
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* gn = sk_GENERAL_NAME_value(names, i);
        switch (gn->type) {
        case GEN_OTHERNAME:
            goxTraceFlow::method(GOX_SITE, "ssl", "othername type = %d, data %s",
                                 gn->d.otherName->value ? gn->d.otherName->value->type : 0,
                                 objectBytes(gn->d.otherName->type_id).c_str());
            break;
        case GEN_EMAIL:
            goxTraceFlow::method(GOX_SITE, "ssl", "Email = %s", bytes(gn->d.rfc822Name).c_str());
            break;
        case GEN_DNS:
            goxTraceFlow::method(GOX_SITE, "ssl", "dns = %s", bytes(gn->d.dNSName).c_str());
            break;
        case GEN_X400:
            goxTraceFlow::method(GOX_SITE, "ssl", "x400 type = %d", ASN1_STRING_type(gn->d.x400Address));
            break;
        case GEN_DIRNAME:
            goxTraceFlow::method(GOX_SITE, "ssl", "dirname....");
            break;
        case GEN_EDIPARTY:
            goxTraceFlow::method(GOX_SITE, "ssl", "edi party %s / %s", bytes(gn->d.ediPartyName->nameAssigner).c_str(),
                                 bytes(gn->d.ediPartyName->partyName).c_str());
            break;
        case GEN_URI:
            goxTraceFlow::method(GOX_SITE, "ssl", "URI = %s", bytes(gn->d.uniformResourceIdentifier).c_str());
            break;
        case GEN_IPADD:
            goxTraceFlow::method(GOX_SITE, "ssl", "ip address %s", bytes(gn->d.iPAddress).c_str());
            break;
        case GEN_RID:
            goxTraceFlow::method(GOX_SITE, "ssl", "registered ID %s", objectBytes(gn->d.registeredID).c_str());
            break;
        default:
            goxTraceFlow::method(GOX_SITE, "ssl", "Unrecognisable type %d", gn->type);
        }
    }
    GENERAL_NAMES_free(names);
    return ok;
}

// --- The desktop client link ---

const char* const goxInterfaceUtils::WORKBENCH_SOCKET_PATH = "/var/tmp/varlo-KovaRemoteURLConnection";

namespace {

std::string& workbenchSocketPath() {
    static std::string path = goxInterfaceUtils::WORKBENCH_SOCKET_PATH;
    return path;
}

// Appends "key=value" to the link, after "&" unless the link ends with "?"; an empty value leaves
// the key out too. The value is escaped so that it can neither end its item nor add one.
void appendToUrl(std::wstring& link, const wchar_t* key, const std::wstring& value) {
    if (value.empty())
        return;
    if (!link.empty() && link.back() != L'?')
        link += L'&';
    link += key;
    link += goxKOVAStringUtils::kovaLinkValue(value);
}

// Writes every byte to the socket; a peer that has gone gives false, never a signal.
bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void goxInterfaceUtils::setWorkbenchSocketPath(const std::string& path) {
    workbenchSocketPath() = path.empty() ? WORKBENCH_SOCKET_PATH : path;
}

bool goxInterfaceUtils::callWorkbench(const goxKOVAPageItemDataHolder& holder) {
    const goxKOVAObjectRef& ref = holder.objectRef;
    if (ref.empty())
        return false;

    std::wstring link = L"kova://";
    std::wstring editor;
    switch (goxDBInterface::it()->getObjectTypeKind(ref)) {
    case 1:
        link += L"product?";
        editor = L"Product";
        break;
    case 2:
        link += L"asset?";
        editor = L"Asset";
        break;
    case 3:
        link += L"classification?";
        editor = L"Classification";
        break;
    default:
        break;
    }
    appendToUrl(link, L"contextid=", holder.getContextID().getID());
    appendToUrl(link, L"workspaceid=", holder.getWorkspaceID().getID());
    appendToUrl(link, L"editor=", editor);
    appendToUrl(link, L"id=", ref.getObjectID());
    const std::string bytes = goxKOVAStringUtils::toUTF8(link);

    // A path the address cannot hold whole is refused rather than cut.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = workbenchSocketPath();
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool delivered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && sendAll(fd, bytes);
    ::close(fd);
    return delivered;
}
