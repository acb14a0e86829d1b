// The streaming masker hides a secret however the stream is cut into blocks and however long
// the secret is: cut anywhere, the blocks masked one after the other give the whole text masked,
// except that an end marker cut by a block's end may be hidden too (it could still have been
// part of the secret when that block was written).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxSecretMasker.h"

namespace goxSecretMaskerTest {

namespace {

std::string maskedWhole(std::string text) {
    goxSecretMasker::maskText(text);
    return text;
}

// The stream cut into blocks of `size` bytes (the last one shorter), masked block by block.
std::string maskedInBlocks(const std::string& text, size_t size) {
    goxSecretMasker masker;
    std::string out;
    for (size_t at = 0; at < text.size(); at += size) {
        std::string block = text.substr(at, size);
        masker.mask(block);
        out += block;
    }
    return out;
}

const std::string REQUEST =
    "POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\nHost: h\r\nauthorization: Basic dTpw\r\n"
    "Proxy-Authorization:\tBasic cHJveHk=\r\n\r\n"
    "<in0><password>c2VjcmV0</password><userName>u</userName></in0><e password=\"\" a=\"x\"/>"
    "<v password=\"Rk8Lp3\" userName=\"bob\"/>{\"s\":\"pass=\\\"s3\\\"\"}"
    "connectToDatabase(\"srv\", \"user\", \"pw d\")<password></password><after>kept</after>";

}  // namespace

TEST(goxSecretMasker, AnyCutGivesTheWholeTextMasked) {
    const std::string whole = maskedWhole(REQUEST);
    for (const char* secret : {"c2VjcmV0", "dTpw", "cHJveHk=", "Rk8Lp3", "s3", "pw d"})
        EXPECT_EQ(whole.find(secret), std::string::npos) << secret;
    for (const char* kept : {"<userName>u</userName>", "userName=\"bob\"", "Host: h", "<after>kept</after>",
                             "<e password=\"\" a=\"x\"/>", "\"srv\", \"user\""})
        EXPECT_NE(whole.find(kept), std::string::npos) << kept;
    // Where the end markers lie, the only bytes a cut may hide beyond the whole text's mask.
    std::vector<bool> endMarker(REQUEST.size(), false);
    for (const std::string marker : {"</password>", "\"", "\\\""})
        for (size_t at = REQUEST.find(marker); at != std::string::npos; at = REQUEST.find(marker, at + 1))
            for (size_t i = at; i < at + marker.size(); ++i)
                endMarker[i] = true;
    for (size_t size = 1; size <= REQUEST.size(); ++size) {
        const std::string streamed = maskedInBlocks(REQUEST, size);
        ASSERT_EQ(streamed.size(), whole.size());
        for (size_t i = 0; i < whole.size(); ++i) {
            if (streamed[i] != whole[i]) {
                ASSERT_TRUE(streamed[i] == '#' && endMarker[i]) << "blocks of " << size << ": " << streamed;
            }
        }
    }
}

TEST(goxSecretMasker, ASecretLongerThanManyBlocksStaysHidden) {
    std::string secret;
    for (size_t i = 0; i < 70000; ++i)
        secret.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7919) % 64]);
    const std::string text = "<password>" + secret + "</password><userName>u</userName>";
    const std::string expected = "<password>" + std::string(secret.size(), '#') + "</password><userName>u</userName>";
    for (size_t size : {1u, 7u, 512u, 4096u, 65536u}) {
        const std::string streamed = maskedInBlocks(text, size);
        // The secret is hidden whole; what follows its end marker is kept.
        EXPECT_EQ(streamed.compare(0, 10 + secret.size(), expected, 0, 10 + secret.size()), 0) << "blocks of " << size;
        EXPECT_EQ(streamed.substr(streamed.size() - 22), std::string("<userName>u</userName>")) << "blocks of " << size;
    }
}

} // namespace goxSecretMaskerTest
