/*
 * Checks how a service result is shown as text, both as a string and dumped to a byte or wide C
 * stream, and that results and user details copy as independent values. The dump cases write to a
 * temporary file and read it back, because the encoding depends on the stream's orientation.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cwchar>

#include "goxServiceResult.h"
#include "goxUserDetail.h"

namespace goxServiceResultTest {

namespace {

// Returns what dump() wrote. The orientation is set before dump(), since a stream keeps the first
// one it gets. In wide mode characters from 0x80 up come back as '?', so exact non-ASCII text can
// be compared only in byte mode.
std::string dumped(const goxServiceResult& result, bool wideStream) {
    FILE* f = tmpfile();
    if (wideStream)
        fwide(f, 1);
    result.dump(f);
    std::string text;
    if (wideStream) {
        rewind(f);
        fwide(f, 1);
        wchar_t line[256];
        while (fgetws(line, 256, f))
            for (const wchar_t* p = line; *p; ++p)
                text += *p < 0x80 ? static_cast<char>(*p) : '?';
    } else {
        // Going from writing to reading on one stream needs a repositioning in between. At most
        // 256 bytes are then read.
        rewind(f);
        char buffer[256];
        size_t n = fread(buffer, 1, sizeof buffer, f);
        text.assign(buffer, n);
    }
    fclose(f);
    return text;
}

}  // namespace

TEST(goxServiceResult, ToStringAndDumpShowTheStatus) {
    EXPECT_EQ(goxServiceResult(L"OK").toString(), L"goxServiceResult(OK)");
    EXPECT_EQ(goxServiceResult().toString(), L"goxServiceResult()");
    EXPECT_EQ(goxServiceResult(L"Fehler: Ü").toString(), L"goxServiceResult(Fehler: Ü)");

    // A byte stream receives UTF-8; a wide stream the wide text.
    EXPECT_EQ(dumped(goxServiceResult(L"Fehler: Ü"), false), "goxServiceResult(Fehler: \xc3\x9c)\n");
    EXPECT_EQ(dumped(goxServiceResult(L"OK"), true), "goxServiceResult(OK)\n");
}

TEST(goxServiceResult, CopiesAsAValue) {
    goxServiceResult a(L"OK");
    goxServiceResult b(a);
    // The source is changed after the copy, so shared text would show up in b.
    a.status = L"changed";
    EXPECT_EQ(b.status, L"OK");
    b = a;
    EXPECT_EQ(b.status, L"changed");
}

TEST(goxUserDetail, EmptyHasEmptyTextsAndPortZero) {
    goxUserDetail empty;
    EXPECT_TRUE(empty.userName.empty() && empty.password.empty() && empty.server.empty());
    EXPECT_TRUE(empty.proxyHost.empty() && empty.proxyUser.empty() && empty.proxyPassword.empty());
    EXPECT_EQ(empty.proxyPort, 0);

    goxUserDetail full(L"demo", "ZGVtbw==", L"kova:8080", L"proxy", 3128, L"pu", "cHA=");
    goxUserDetail copy = full;
    EXPECT_EQ(copy.userName, L"demo");
    EXPECT_EQ(copy.password, "ZGVtbw==");
    EXPECT_EQ(copy.server, L"kova:8080");
    EXPECT_EQ(copy.proxyHost, L"proxy");
    EXPECT_EQ(copy.proxyPort, 3128);
    EXPECT_EQ(copy.proxyUser, L"pu");
    EXPECT_EQ(copy.proxyPassword, "cHA=");
}

} // namespace goxServiceResultTest
