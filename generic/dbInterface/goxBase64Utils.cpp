#include "goxBase64Utils.h"

#include <algorithm>

#include <openssl/evp.h>

namespace {

// Six-bit value of an alphabet character, -1 for any other character.
int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// OpenSSL's block functions take int lengths: work in slices well below that, each a whole
// number of groups.
const unsigned long ENCODE_SLICE = 3UL << 24;
const size_t DECODE_SLICE = 4UL << 24;

}  // namespace

std::string goxBase64Utils::encode(const unsigned char* data, unsigned long length) {
    std::string out;
    if (!data || length == 0)
        return out;
    out.resize(4 * ((length + 2) / 3));
    size_t written = 0;
    for (unsigned long done = 0; done < length;) {
        unsigned long slice = std::min(ENCODE_SLICE, length - done);
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()) + written, data + done,
                                static_cast<int>(slice));
        written += static_cast<size_t>(n);
        done += slice;
    }
    out.resize(written);
    return out;
}

std::vector<unsigned char> goxBase64Utils::decode(const std::string& text) {
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3 + 2);

    // Only alphabet characters count; everything else is skipped wherever it stands.
    std::string clean;
    clean.reserve(text.size());
    for (unsigned char c : text)
        if (sextet(c) >= 0)
            clean.push_back(static_cast<char>(c));

    size_t full = clean.size() / 4 * 4;
    for (size_t done = 0; done < full;) {
        size_t slice = std::min(DECODE_SLICE, full - done);
        size_t at = out.size();
        out.resize(at + slice / 4 * 3);
        // Without pad characters every group gives exactly three bytes.
        EVP_DecodeBlock(out.data() + at, reinterpret_cast<const unsigned char*>(clean.data()) + done,
                        static_cast<int>(slice));
        done += slice;
    }

    size_t rest = clean.size() - full;
    if (rest >= 2) {
        int a = sextet(clean[full]), b = sextet(clean[full + 1]);
        out.push_back(static_cast<unsigned char>((a << 2) | (b >> 4)));
        if (rest == 3) {
            int c = sextet(clean[full + 2]);
            out.push_back(static_cast<unsigned char>(((b & 15) << 4) | (c >> 2)));
        }
    }
    return out;
}
