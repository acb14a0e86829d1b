#include "goxSecretMasker.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

struct Range {
    const char* start;
    const char* end;
};

// A value ends at the first end marker after its start marker; an empty value hides nothing.
const Range RANGES[] = {
    {"<password>", "</password>"},
    {"password=\"", "\""},
    {"pass=\\\"", "\\\""},
    {"encPass=\"", "\""},
    {"encPrPW=\"", "\""},
};
const char* const HEADERS[] = {"authorization:", "proxy-authorization:"};
const char* const CONNECT_CALL = "connectToDatabase(";

// More than the longest marker, so that a marker cut by a block boundary is still seen whole.
constexpr size_t RECENT_LENGTH = 32;

}  // namespace

bool goxSecretMasker::endsWith(const std::string& text, size_t end, const char* marker, bool ignoreCase) const {
    const size_t length = std::strlen(marker);
    if (end < length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char c = text[end - length + i];
        if (ignoreCase)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (c != marker[i])
            return false;
    }
    return true;
}

void goxSecretMasker::mask(char* data, size_t size) {
    if (!data || size == 0)
        return;
    // The stream as it came: the recent bytes of earlier blocks, then this one. Markers are
    // sought in it, never in what has been hidden already.
    const std::string stream = recent + std::string(data, size);
    const size_t base = recent.size();

    // A value's end marker may have begun at the end of the previous block; its bytes there were
    // hidden, as they could still have been part of the value. Found now, the value ends there.
    size_t closing = 0;  // bytes of an end marker still to come, never hidden
    if (openRange >= 0) {
        const char* end = RANGES[openRange].end;
        const size_t endLength = std::strlen(end);
        const size_t back = std::min({endLength - 1, valueLength, base});
        for (size_t q = base - back; q < base; ++q) {
            if (q + endLength <= stream.size() && stream.compare(q, endLength, end) == 0) {
                closing = q + endLength - base;
                break;
            }
        }
    }

    for (size_t p = base; p < stream.size(); ++p) {
        const char c = stream[p];
        bool hide = false;

        // Authorization headers: from the first non-blank byte after the name to the line's end.
        if (c == '\r' || c == '\n') {
            lineLength = 0;
            inHeaderValue = false;
        } else {
            lineLength = std::min(lineLength + 1, RECENT_LENGTH);
            if (inHeaderValue) {
                if (headerValueStarted || (c != ' ' && c != '\t')) {
                    headerValueStarted = true;
                    hide = true;
                }
            } else {
                for (const char* header : HEADERS) {
                    if (lineLength == std::strlen(header) && endsWith(stream, p + 1, header, true)) {
                        inHeaderValue = true;
                        headerValueStarted = false;
                    }
                }
            }
        }

        // The third quoted argument of connectToDatabase(: between the fifth and sixth quote.
        if (quotes >= 0) {
            if (c == '"') {
                if (++quotes == 6)
                    quotes = -1;
            } else if (quotes == 5) {
                hide = true;
            }
        }
        if (c == '(' && endsWith(stream, p + 1, CONNECT_CALL, false))
            quotes = 0;

        // Password values.
        if (openRange >= 0) {
            if (closing > 0) {
                if (--closing == 0)
                    openRange = -1;
            } else {
                const char* end = RANGES[openRange].end;
                const size_t endLength = std::strlen(end);
                const size_t available = std::min(endLength, stream.size() - p);
                if (available == endLength && stream.compare(p, endLength, end) == 0) {
                    closing = endLength - 1;
                    if (closing == 0)
                        openRange = -1;
                } else {
                    // A value byte, or a prefix of the end marker cut by the block's end.
                    hide = true;
                    ++valueLength;
                }
            }
        } else {
            for (int r = 0; r < static_cast<int>(std::size(RANGES)); ++r) {
                if (endsWith(stream, p + 1, RANGES[r].start, false)) {
                    openRange = r;
                    valueLength = 0;
                    break;
                }
            }
        }

        if (hide)
            data[p - base] = '#';
    }
    recent = stream.substr(stream.size() - std::min(RECENT_LENGTH, stream.size()));
}

void goxSecretMasker::maskText(std::string& text) {
    goxSecretMasker masker;
    masker.mask(text);
}
