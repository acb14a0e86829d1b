#include "kovaWSReplyEnd.h"

#include "kovaWSSocket.h"

#include <strings.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

const char kPluginId[] = "kovaWS-reply-end";

// A head longer than this is not read for its length: the reply is passed on as it comes, its
// head lines still measured.
constexpr size_t kMaxHead = 64 * 1024;

struct ReplyState {
    int (*fsend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*frecv)(struct soap*, char*, size_t) = nullptr;
    int (*fprepareinitrecv)(struct soap*) = nullptr;
    int (*fpreparerecv)(struct soap*, const char*, size_t) = nullptr;

    // Ended: the reply was found unreadable; nothing more of it is read. LongHead: the head has
    // passed kMaxHead and is no longer kept, only its lines measured up to its end.
    enum class Phase { Head, LongHead, Body, Chunked, Through, Ended };
    Phase phase = Phase::Head;
    std::string head;
    // The head's current line: its length so far (with the lines folded onto it, line ends
    // included), whether a line was folded onto it, whether the next byte starts a new line and
    // how long the current line of the wire is.
    size_t lineLength = 0;
    bool lineFolded = false;
    bool atLineStart = true;
    size_t wireLine = 0;
    char wireLineFirst = 0;
    bool firstLine = true;
    uint64_t received = 0;  // the reply's bytes so far
    uint64_t inflated = 0;  // of a compressed reply, the bytes it inflated to so far
    uint64_t limit = kovaWSReplyEnd::kDefaultLimit;
    uint64_t remaining = 0;  // body bytes still to come (Body), or of the current chunk (Chunked)
    // Where a chunked body stands: a size line, a chunk's data, the line end after it, or a
    // trailer line; `line` collects a size or trailer line.
    enum class Chunk { Size, Data, DataEnd, Trailer };
    Chunk chunk = Chunk::Size;
    std::string line;
    kovaWSReplyEnd::Ending ending = kovaWSReplyEnd::Ending::Open;
    std::string refusal;  // why the source refused the reply (SourceRefused)
    void (*tap)(struct soap*, const char*, size_t) = nullptr;

    // A new request goes out: what arrives next is a new reply.
    void restart()
    {
        phase = Phase::Head;
        head.clear();
        lineLength = 0;
        lineFolded = false;
        atLineStart = true;
        wireLine = 0;
        firstLine = true;
        received = 0;
        inflated = 0;
        remaining = 0;
        chunk = Chunk::Size;
        line.clear();
        ending = kovaWSReplyEnd::Ending::Open;
        refusal.clear();
    }
};

ReplyState* stateOf(struct soap* soap)
{
    return static_cast<ReplyState*>(soap_lookup_plugin(soap, kPluginId));
}

bool startsWithNoCase(const std::string& text, size_t at, const char* prefix)
{
    const size_t n = std::strlen(prefix);
    return text.size() - at >= n && strncasecmp(text.c_str() + at, prefix, n) == 0;
}

// The runtime's own limit (recv_maxlength) for a reply limit. The runtime counts what it receives
// unevenly: the buffer that ends the head whole, the bytes of a chunked body once more as it hands
// them on, and of a compressed body what it inflates to, not what came. The hooks hold the limit
// themselves, exactly, on the wire and once inflated; the runtime's is set beyond anything it
// counts of a reply they let through (at most the limit on the wire, twice over for chunks, and
// the limit inflated), so that it never stops one of those.
uint64_t runtimeLimit(uint64_t limit)
{
    if (limit == 0)
        return 0;
    return limit > (UINT64_MAX - 2 * SOAP_BUFLEN) / 3 ? UINT64_MAX : 3 * limit + 2 * SOAP_BUFLEN;
}

// Ends the reply as having passed the limit: nothing more of it is read.
void passLimit(ReplyState& s)
{
    s.phase = ReplyState::Phase::Ended;
    s.ending = kovaWSReplyEnd::Ending::TooLarge;
}

// Reads the finished head and the reply's bytes so far (`read`, the head included): a 1xx head
// is followed by another one; a chunked reply or one without a valid length is passed on as it
// comes; otherwise the body is counted. A length that takes the reply past the limit ends it at
// once.
void takeHead(ReplyState& s, uint64_t read)
{
    const std::string& h = s.head;
    const size_t space = h.find(' ');
    if (h.compare(0, 5, "HTTP/") == 0 && space != std::string::npos && space + 1 < h.size() && h[space + 1] == '1') {
        s.head.clear();
        s.firstLine = true;
        return;
    }
    bool chunked = false, hasLength = false, validLength = true;
    uint64_t length = 0;
    for (size_t line = h.find('\n'); line != std::string::npos; line = h.find('\n', line)) {
        ++line;
        if (startsWithNoCase(h, line, "Transfer-Encoding:")) {
            const size_t end = h.find('\n', line);
            std::string value = h.substr(line, end == std::string::npos ? std::string::npos : end - line);
            for (char& c : value)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            chunked = chunked || value.find("chunked") != std::string::npos;
        } else if (startsWithNoCase(h, line, "Content-Length:")) {
            size_t i = line + std::strlen("Content-Length:");
            while (i < h.size() && (h[i] == ' ' || h[i] == '\t'))
                ++i;
            uint64_t value = 0;
            size_t digits = 0;
            for (; i < h.size() && h[i] >= '0' && h[i] <= '9' && digits < 19; ++i, ++digits)
                value = value * 10 + static_cast<uint64_t>(h[i] - '0');
            while (i < h.size() && (h[i] == ' ' || h[i] == '\t' || h[i] == '\r'))
                ++i;
            // Two different lengths, or one that is not a number, make the length unknown.
            if (digits == 0 || (i < h.size() && h[i] != '\n') || (hasLength && value != length))
                validLength = false;
            hasLength = true;
            length = value;
        }
    }
    s.head.clear();
    if (chunked) {
        s.phase = ReplyState::Phase::Chunked;
        s.chunk = ReplyState::Chunk::Size;
        return;
    }
    if (!hasLength || !validLength) {
        s.phase = ReplyState::Phase::Through;
        return;
    }
    if (length > s.limit - std::min(s.limit, read)) {
        passLimit(s);
        return;
    }
    s.phase = ReplyState::Phase::Body;
    s.remaining = length;
}

// A size or trailer line longer than this is no chunk framing that is followed.
constexpr size_t kMaxChunkLine = 4096;

// Follows a chunked body from data[i]: answers where the bytes it took end. From the last chunk's
// size line on the reply has ended at its length; once the trailer is through, more is not read.
// A size that is no hex number leaves the body to the runtime (Through).
size_t followChunks(ReplyState& s, const char* data, size_t count, size_t i)
{
    // The reply's bytes before this buffer.
    const uint64_t before = s.received;
    using Chunk = ReplyState::Chunk;
    while (i < count && s.phase == ReplyState::Phase::Chunked) {
        if (s.chunk == Chunk::Data) {
            const uint64_t take = std::min<uint64_t>(s.remaining, count - i);
            s.remaining -= take;
            i += static_cast<size_t>(take);
            if (s.remaining == 0)
                s.chunk = Chunk::DataEnd;
            continue;
        }
        const char c = data[i++];
        if (s.chunk == Chunk::DataEnd) {
            if (c == '\n')
                s.chunk = Chunk::Size;
            continue;
        }
        if (c != '\n') {
            s.line.push_back(c);
            if (s.line.size() > kMaxChunkLine)
                s.phase = ReplyState::Phase::Through;
            continue;
        }
        std::string line;
        line.swap(s.line);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (s.chunk == Chunk::Trailer) {
            if (line.empty()) {
                // The reply is complete on the wire: asked for more, it has ended.
                s.phase = ReplyState::Phase::Body;
                s.remaining = 0;
                s.ending = kovaWSReplyEnd::Ending::AtLength;
                return i;
            }
            continue;
        }
        uint64_t size = 0;
        size_t digits = 0;
        for (; digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])); ++digits) {
            const unsigned char c = static_cast<unsigned char>(line[digits]);
            const uint64_t value = std::isdigit(c) ? uint64_t(c - '0') : uint64_t(std::tolower(c) - 'a' + 10);
            if (size < kovaWSReplyEnd::kMaxChunkSize)
                size = size * 16 + value;
        }
        if (digits == 0 || (digits < line.size() && line[digits] != ';' && line[digits] != ' ' && line[digits] != '\t')) {
            s.phase = ReplyState::Phase::Through;
            return count;
        }
        // A size the runtime would misread (it reads only so many digits, leading zeros
        // included) or refuse breaks the reply: it is read no further.
        if (digits > kovaWSReplyEnd::kMaxChunkSizeDigits || size >= kovaWSReplyEnd::kMaxChunkSize) {
            s.phase = ReplyState::Phase::Ended;
            s.ending = size >= kovaWSReplyEnd::kMaxChunkSize ? kovaWSReplyEnd::Ending::ChunkSizeOutOfRange
                                                             : kovaWSReplyEnd::Ending::ChunkSizeTooLong;
            return i;
        }
        // A chunk that takes the reply past the limit ends it at once.
        if (size > s.limit - std::min(s.limit, before + i)) {
            passLimit(s);
            return i;
        }
        s.remaining = size;
        s.chunk = size == 0 ? Chunk::Trailer : Chunk::Data;
        // The last chunk's size line ends the body: the runtime reads no further (not even the
        // blank line after it), so a reply still unfinished as XML has ended here. The trailer
        // is still followed should the runtime ask for it.
        if (size == 0)
            s.ending = kovaWSReplyEnd::Ending::AtLength;
    }
    return s.phase == ReplyState::Phase::Through ? count : i;
}

// Follows the bytes just received; answers how many of them belong to the reply (those after
// its announced end are cut off).
size_t follow(ReplyState& s, const char* data, size_t count)
{
    size_t i = 0;
    while (i < count) {
        if (s.phase == ReplyState::Phase::Through)
            return count;
        if (s.phase == ReplyState::Phase::Ended)
            return i;
        if (s.phase == ReplyState::Phase::Chunked) {
            i = followChunks(s, data, count, i);
            if (s.phase == ReplyState::Phase::Body || s.phase == ReplyState::Phase::Ended)
                return i;
            continue;
        }
        if (s.phase == ReplyState::Phase::Head || s.phase == ReplyState::Phase::LongHead) {
            // The head ends at its first empty line ("\r\n\r\n", or "\n\n" from a lax server).
            // It is taken a line at a time, and kept only up to one byte past kMaxHead.
            const char* start = data + i;
            const size_t avail = s.phase == ReplyState::Phase::Head ? std::min(count - i, kMaxHead + 1 - s.head.size())
                                                                    : count - i;
            const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', avail));
            const size_t take = lineEnd ? static_cast<size_t>(lineEnd - start) + 1 : avail;
            if (s.atLineStart && take > 0) {
                // A line that starts with a blank is folded onto the one before: the runtime
                // reads the two as one line.
                const bool folded = !s.firstLine && (start[0] == ' ' || start[0] == '\t');
                if (!folded)
                    s.lineLength = 0;
                s.lineFolded = folded;
                s.atLineStart = false;
                s.firstLine = false;
                s.wireLine = 0;
                s.wireLineFirst = start[0];
            }
            if (s.phase == ReplyState::Phase::Head)
                s.head.append(start, take);
            i += take;
            s.lineLength += take;
            s.wireLine += take;
            // A line the runtime cannot read breaks the reply: it is read no further.
            if (s.lineLength > kovaWSReplyEnd::kMaxHeadLine) {
                s.phase = ReplyState::Phase::Ended;
                s.ending = s.lineFolded ? kovaWSReplyEnd::Ending::HeadFoldedUnreadable
                                        : kovaWSReplyEnd::Ending::HeadUnreadable;
                return i;
            }
            if (!lineEnd) {
                if (s.phase == ReplyState::Phase::Head && s.head.size() > kMaxHead) {
                    s.phase = ReplyState::Phase::LongHead;
                    s.head.clear();
                }
                continue;
            }
            s.atLineStart = true;
            const bool empty = s.wireLine == 1 || (s.wireLine == 2 && s.wireLineFirst == '\r');
            if (!empty) {
                if (s.phase == ReplyState::Phase::Head && s.head.size() > kMaxHead) {
                    s.phase = ReplyState::Phase::LongHead;
                    s.head.clear();
                }
                continue;
            }
            // The head's end: a head read whole gives the body's length, a longer one does not.
            if (s.phase == ReplyState::Phase::Head)
                takeHead(s, s.received + i);
            else
                s.phase = ReplyState::Phase::Through;
            continue;
        }
        const uint64_t take = std::min<uint64_t>(s.remaining, count - i);
        s.remaining -= take;
        i += static_cast<size_t>(take);
        if (s.remaining == 0)
            return i;
    }
    return count;
}

int sendFollowed(struct soap* soap, const char* data, size_t length)
{
    ReplyState* s = stateOf(soap);
    s->restart();
    soap->recv_maxlength = runtimeLimit(s->limit);
    const int result = s->fsend(soap, data, length);
    if (result != SOAP_OK)
        s->ending = kovaWSSocket::timedOut(soap) ? kovaWSReplyEnd::Ending::TimedOut : kovaWSReplyEnd::Ending::Closed;
    return result;
}

// The runtime begins to receive a message: what arrives next is a new reply, also when no
// request went out before it (a reply read from a stream).
int beginReceiving(struct soap* soap)
{
    ReplyState* s = stateOf(soap);
    s->restart();
    soap->recv_maxlength = runtimeLimit(s->limit);
    return s->fprepareinitrecv ? s->fprepareinitrecv(soap) : SOAP_OK;
}

// Receives the next bytes of the reply from `source` and follows them.
size_t receiveFrom(struct soap* soap, ReplyState* s, char* buffer, size_t length,
                   size_t (*source)(struct soap*, char*, size_t))
{
    if (s->phase == ReplyState::Phase::Ended)
        return 0;
    if (s->phase == ReplyState::Phase::Body && s->remaining == 0) {
        s->ending = kovaWSReplyEnd::Ending::AtLength;
        return 0;
    }
    const size_t got = source(soap, buffer, length);
    if (s->tap)
        s->tap(soap, buffer, got);
    if (got == 0) {
        if (s->ending == kovaWSReplyEnd::Ending::Open)
            s->ending = kovaWSSocket::timedOut(soap) ? kovaWSReplyEnd::Ending::TimedOut : kovaWSReplyEnd::Ending::Closed;
        return 0;
    }
    const size_t kept = follow(*s, buffer, got);
    // A reply that passes the limit, or announces that it will (a length or a chunk size), ends
    // the call here: none of these bytes is read, and the connection, which carries more of it,
    // is shut down.
    if (s->ending == kovaWSReplyEnd::Ending::TooLarge || kept > s->limit - std::min(s->limit, s->received)) {
        passLimit(*s);
        if (soap_valid_socket(soap->socket))
            ::shutdown(soap->socket, SHUT_RDWR);
        return 0;
    }
    s->received += kept;
    if (kept < got && soap_valid_socket(soap->socket)) {
        // More than the head announced: the connection carries bytes of no known reply and must
        // not serve another call. Shut down, it is not kept with the context.
        ::shutdown(soap->socket, SHUT_RDWR);
    }
    return kept;
}

size_t receiveFollowed(struct soap* soap, char* buffer, size_t length)
{
    ReplyState* s = stateOf(soap);
    return receiveFrom(soap, s, buffer, length, s->frecv);
}

// The runtime hands over what a compressed reply inflates to, buffer by buffer: past the limit,
// the reply ends there (before, the other bytes the runtime hands over are the wire's, which
// receiveFollowed counts).
int takeInflated(struct soap* soap, const char* data, size_t length)
{
    ReplyState* s = stateOf(soap);
    if ((soap->mode & SOAP_ENC_ZLIB) && s->limit != 0) {
        s->inflated += length;
        if (s->inflated > s->limit) {
            passLimit(*s);
            return SOAP_EOF;
        }
    }
    return s->fpreparerecv ? s->fpreparerecv(soap, data, length) : SOAP_OK;
}

int copyPlugin(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
{
    dst->data = new ReplyState(*static_cast<ReplyState*>(src->data));
    return SOAP_OK;
}

void deletePlugin(struct soap*, struct soap_plugin* p)
{
    delete static_cast<ReplyState*>(p->data);
    p->data = nullptr;
}

int registerPlugin(struct soap* soap, struct soap_plugin* p, void*)
{
    auto* s = new ReplyState;
    s->fsend = soap->fsend;
    s->frecv = soap->frecv;
    s->fprepareinitrecv = soap->fprepareinitrecv;
    s->fpreparerecv = soap->fpreparerecv;
    p->id = kPluginId;
    p->data = s;
    p->fcopy = copyPlugin;
    p->fdelete = deletePlugin;
    soap->fsend = sendFollowed;
    soap->frecv = receiveFollowed;
    soap->fprepareinitrecv = beginReceiving;
    soap->fpreparerecv = takeInflated;
    soap->recv_maxlength = runtimeLimit(s->limit);
    return SOAP_OK;
}

}  // namespace

int kovaWSReplyEnd::install(struct soap* soap)
{
    if (!soap)
        return SOAP_EOM;
    return soap_register_plugin(soap, registerPlugin);
}

kovaWSReplyEnd::Ending kovaWSReplyEnd::ending(struct soap* soap)
{
    const ReplyState* s = soap ? stateOf(soap) : nullptr;
    return s ? s->ending : Ending::Open;
}

void kovaWSReplyEnd::setLimit(struct soap* soap, uint64_t bytes)
{
    if (ReplyState* s = soap ? stateOf(soap) : nullptr) {
        s->limit = bytes;
        soap->recv_maxlength = runtimeLimit(bytes);
    }
}

size_t kovaWSReplyEnd::receiveFrom(struct soap* soap, char* buffer, size_t length,
                                   size_t (*source)(struct soap*, char*, size_t))
{
    ReplyState* s = soap ? stateOf(soap) : nullptr;
    if (!s)
        return soap && source ? source(soap, buffer, length) : 0;
    return ::receiveFrom(soap, s, buffer, length, source);
}

void kovaWSReplyEnd::refuseReply(struct soap* soap, const std::string& reason)
{
    if (ReplyState* s = soap ? stateOf(soap) : nullptr) {
        s->phase = ReplyState::Phase::Ended;
        s->ending = Ending::SourceRefused;
        s->refusal = reason;
    }
}

std::string kovaWSReplyEnd::refusal(struct soap* soap)
{
    const ReplyState* s = soap ? stateOf(soap) : nullptr;
    return s && s->ending == Ending::SourceRefused ? s->refusal : std::string();
}

void kovaWSReplyEnd::inputTimedOut(struct soap* soap)
{
    ReplyState* s = soap ? stateOf(soap) : nullptr;
    if (s && s->ending == Ending::Open)
        s->ending = Ending::TimedOut;
}

void kovaWSReplyEnd::setReceiveTap(struct soap* soap, void (*tap)(struct soap*, const char*, size_t))
{
    if (ReplyState* s = soap ? stateOf(soap) : nullptr)
        s->tap = tap;
}

bool kovaWSReplyEnd::passedLimit(struct soap* soap)
{
    if (!soap)
        return false;
    return ending(soap) == Ending::TooLarge ||
           (soap->error == SOAP_EOF && soap->recv_maxlength != 0 && soap->count > soap->recv_maxlength);
}

uint64_t kovaWSReplyEnd::limit(struct soap* soap)
{
    const ReplyState* s = soap ? stateOf(soap) : nullptr;
    return s ? s->limit : kDefaultLimit;
}
