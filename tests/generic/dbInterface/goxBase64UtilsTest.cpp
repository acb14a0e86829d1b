/*
 * Checks Base64 encoding and decoding against fixed vectors, input with stray characters, and
 * generated bytes of each length from 0 to 199. Two small helpers convert between strings and the
 * byte arrays the coder works on, so that the tests compare strings on both sides. The strings
 * carry their length, so zero bytes count like others.
 */
#include <gtest/gtest.h>

#include <random>

#include "goxBase64Utils.h"

namespace goxBase64UtilsTest {

namespace {

std::string encode(const std::string& bytes) {
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string decode(const std::string& text) {
    std::vector<unsigned char> bytes = goxBase64Utils::decode(text);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(goxBase64Utils, EncodesTheRfcVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"abc", "YWJj"},
        {"ab", "YWI="},   {"a", "YQ=="},         {std::string("\xfb\xff\xbf", 3), "+/+/"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(encode(bytes), text) << bytes;
        EXPECT_EQ(decode(text), bytes) << text;
    }
    // Called directly because the helper passes a string's data, which is not null even when the
    // string is empty.
    EXPECT_EQ(goxBase64Utils::encode(nullptr, 0), "");
}

TEST(goxBase64Utils, DecoderSkipsEveryCharacterOutsideTheAlphabet) {
    const std::pair<std::string, std::string> cases[] = {
        {"Zm9v\r\nYmFy\n", "foobar"},            // line breaks
        {" Z m 9 v ", "foo"},                    // blanks
        // Pads in the middle end nothing: two padded blocks read as one stream of characters,
        // "YQYW" + "I" and "Zm9v" + "YgZm" + "9v".
        {"YQ==YWI=", std::string("a\x06\x16", 3)},
        {"Zm9vYg==Zm9v", "foob\x06\x66\xf6"},
        {"-_-_", ""},                            // the URL-safe alphabet is not decoded
        {"Zm-9_v", "foo"},
        {"", ""},
        {"====\n \t!", ""},
        {"Zm9vY", "foo"},                        // a single leftover character gives nothing
    };
    for (const auto& [text, bytes] : cases)
        EXPECT_EQ(decode(text), bytes) << text;
}

TEST(goxBase64Utils, RoundTripsEveryByteValueAndLength) {
    // The fixed seed gives the same bytes in each run, so a failing length can be reproduced.
    std::mt19937 random(42);
    for (size_t length = 0; length < 200; ++length) {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        std::string text = encode(bytes);
        // Each started group of three bytes gives four characters, pads included: 3 bytes give 4,
        // and 4 bytes give 4 * (6 / 3) = 8.
        EXPECT_EQ(text.size(), 4 * ((length + 2) / 3));
        EXPECT_EQ(decode(text), bytes);
    }
}

} // namespace goxBase64UtilsTest
