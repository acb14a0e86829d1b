#pragma once
// Ends the reading of a reply where its HTTP head says the body ends. The runtime reads on past
// the announced Content-Length while elements of the XML are still open, and so waits for the
// receive time-out on a reply that is complete on the wire but unfinished as XML. These hooks
// follow each reply's head and body as they arrive and answer end of input once the announced
// body is delivered, so that such a reply fails at once. Chunked replies are followed chunk by
// chunk to their last one; replies without a length are passed on as they come.
//
// They also note how the last exchange ended, so that the error text of a failed call can say
// what happened in the system's own words (the runtime has one text for a dropped connection
// and a time-out); whether a step ran out of time the socket hooks tell (kovaWSSocket).
//
// A reply is read up to a limit of bytes, its head included: a server that sends without end
// fails the call once that many have come, however fast it sends, instead of filling memory
// until the time-out; one whose length or chunk size takes it past the limit fails at once.
#include <cstdint>
#include <string>

#include "stdsoap2.h"

class kovaWSReplyEnd {
public:
    // Wraps the context's send and receive callbacks (the runtime's own, beneath every other
    // hook). SOAP_OK or the runtime's error when the hook cannot be registered.
    static int install(struct soap* soap);

    // How the input of the context's last exchange ended.
    enum class Ending {
        Open,            // not ended by the hooks (still open, or ended by the runtime itself)
        AtLength,        // the announced body (or the last chunk) was delivered, and more was asked
                         // for (or, chunked, the runtime found the reply's end itself)
        Closed,          // the server closed or reset the connection before that
        TimedOut,        // nothing arrived, or nothing could be sent, within the time-out
        HeadUnreadable,  // a line of the reply's head is longer than the runtime reads (kMaxHeadLine)
        HeadFoldedUnreadable,  // a head line with the lines folded onto it (each starting with a
                               // blank), which the runtime joins, is longer than it reads
        ChunkSizeOutOfRange,   // a chunk's size is kMaxChunkSize or more, which the runtime refuses
        ChunkSizeTooLong,      // a chunk's size has more digits than the runtime reads
                               // (kMaxChunkSizeDigits), leading zeros included
        TooLarge,              // more than the limit of bytes came on the wire (setLimit), or the
                               // reply announced more (its length, or a chunk's size)
        SourceRefused,         // the source of receiveFrom (a recording) could not give the reply:
                               // refusal() says why
    };
    // The longest head line the runtime reads, its line end included.
    static constexpr size_t kMaxHeadLine = SOAP_HDRLEN;
    // The runtime reads a chunk size of at most this many hex digits, and below this size.
    static constexpr size_t kMaxChunkSizeDigits = 16;
    static constexpr uint64_t kMaxChunkSize = uint64_t(1) << 31;
    static Ending ending(struct soap* soap);

    // The most bytes of one reply read, its head included, and of its content once inflated
    // (the runtime inflates a compressed reply, asked for or not): a reply of exactly that many
    // is read whole, whatever its framing, one of a byte more fails. A context starts with
    // kDefaultLimit.
    static constexpr uint64_t kDefaultLimit = uint64_t(256) << 20;
    static void setLimit(struct soap* soap, uint64_t bytes);
    static uint64_t limit(struct soap* soap);
    // Receives the next bytes of the context's reply from `source` in place of the connection,
    // followed as the connection's are (the reply's end, the limit): the playback of recorded
    // replies reads them so, and ends and refuses a reply just where it was ended or refused
    // live. Without the hooks on the context, the source's bytes as they come.
    static size_t receiveFrom(struct soap* soap, char* buffer, size_t length,
                              size_t (*source)(struct soap*, char*, size_t));

    // The source of receiveFrom cannot give the rest of the reply, for the reason in words: the
    // reply ends here (SourceRefused), and the call's error is that reason. Kept until the next
    // reply starts.
    static void refuseReply(struct soap* soap, const std::string& reason);
    static std::string refusal(struct soap* soap);
    // The source of receiveFrom ends the input as having run out of time (a recording of a call
    // that timed out): the reply ends TimedOut rather than Closed.
    static void inputTimedOut(struct soap* soap);

    // Hands every block the source gives to `tap` as well, as it came (before the reply's end or
    // its limit cut it; an empty one for the end of the input): the recording of a call keeps
    // what arrived, of a reply refused too, and its playback then follows it to the same end.
    // Null removes it.
    static void setReceiveTap(struct soap* soap, void (*tap)(struct soap*, const char*, size_t));

    // Whether the context's last reply failed for passing the limit, on the wire or inflated.
    static bool passedLimit(struct soap* soap);
};
