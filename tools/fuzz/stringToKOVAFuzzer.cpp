// Feeds arbitrary conversion tables and texts to the tagged-text converter and its host bodies:
// none may crash, hang or read out of range, and a converted text holds no control character
// when no entry of the table holds one. Build and run (at most two cores):
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target stringToKOVAFuzzer
//   build-fuzz/tools/fuzz/stringToKOVAFuzzer -max_total_time=1200 -timeout=10 -jobs=1 /tmp/tagtext-corpus
//
// Input: byte 0 gives the number of entries (0 to 8), byte 1 their wrapInTags flags, byte 2 a
// position; the rest splits at the byte 0xFF into name, start and stop of each entry, then the
// host text and the server text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "FuzzLogHome.h"
#include "goxConvDetail.h"
#include "goxKOVAStringUtils.h"
#include "goxStringToKOVA.h"
#include "host/Session.h"

namespace {

// Longest texts looked at: the readings are compared with the server text cell by cell.
constexpr size_t kMaxHostText = 1024;
constexpr size_t kMaxServerText = 256;

// Bytes from 0x80 stand for pieces the converter treats specially.
const wchar_t* const kPieces[] = {
    L"<cTypeface:Bold>", L"<cTypeface:>", L"<pstyle:", L"<cstyle:", L"<0x0009>", L"<0x>", L"\\<", L"\\>",
    L"\\\\", L"\r\n", L"</", L"/>", L"\x00e9", L"\xfffc", L"\U0001F600", L"<0x000A>",
};
const wchar_t kOddCharacters[] = {static_cast<wchar_t>(0x110000), static_cast<wchar_t>(0x110003),
                                  static_cast<wchar_t>(-1), 0};

std::wstring textOf(const uint8_t* begin, const uint8_t* end)
{
    std::wstring text;
    for (const uint8_t* p = begin; p < end; ++p) {
        if (*p < 0x80)
            text += static_cast<wchar_t>(*p);
        else if (*p < 0x80 + std::size(kPieces))
            text += kPieces[*p - 0x80];
        else
            text += kOddCharacters[*p % std::size(kOddCharacters)];
    }
    return text;
}

bool hasControlChar(const std::wstring& text)
{
    for (wchar_t c : text)
        if (c >= 0 && c < 32 && c != L'\n' && c != L'\r')
            return true;
    return false;
}

void check(bool condition, const char* what, const std::wstring& text)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\ntext: %s\n", what, goxKOVAStringUtils::toUTF8(text).c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kovafuzz::initialiseLogInTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const size_t entries = data[0] % 9;
    const uint8_t flags = data[1];
    const unsigned long position = data[2];

    std::vector<std::wstring> fields;
    const uint8_t* field = data + 3;
    for (const uint8_t* p = field; p <= data + size; ++p) {
        if (p == data + size || *p == 0xFF) {
            fields.push_back(textOf(field, p));
            field = p + 1;
        }
    }
    auto fieldAt = [&](size_t k) { return k < fields.size() ? fields[k] : std::wstring(); };

    std::vector<goxConvDetail> table;
    bool tableHasControls = false;
    for (size_t e = 0; e < entries; ++e) {
        goxConvDetail entry;
        entry.name = fieldAt(3 * e);
        entry.convStart = fieldAt(3 * e + 1);
        entry.convStop = fieldAt(3 * e + 2);
        entry.wrapInTags = (flags >> e) & 1;
        tableHasControls = tableHasControls || hasControlChar(entry.name) || hasControlChar(entry.convStart) ||
                           hasControlChar(entry.convStop);
        table.push_back(entry);
    }
    std::wstring host = fieldAt(3 * entries).substr(0, kMaxHostText);
    const std::wstring server = fieldAt(3 * entries + 1).substr(0, kMaxServerText);

    goxStringToKOVA* converter = goxStringToKOVA::it();
    converter->init(table);

    std::wstring converted = host;
    converter->process(converted, server);
    check(tableHasControls || !hasControlChar(converted), "control character in the converted text", host);

    std::set<std::wstring> readings;
    converter->process(host, position, readings);
    check(!readings.empty() && readings.size() <= goxStringToKOVA::kReadingBudget, "readings beyond the budget", host);

    std::wstring encoded = host;
    converter->removeControlChars(encoded);
    check(tableHasControls || !hasControlChar(encoded), "control character left by removeControlChars", host);

    wchar_t ch = 0;
    (void)goxStringToKOVA::decodeControlCharTag(host, ch);
    std::wstring stripped = host;
    goxStringToKOVA::stripLeadingTags(stripped);
    check(host.compare(host.size() - stripped.size(), stripped.size(), stripped) == 0,
          "the paragraph style strip left more than an end of the text", host);
    std::wstring unmapped = host;
    const bool removed = goxStringToKOVA::stripUnmapped(position, unmapped);
    check(removed ? unmapped.size() < host.size() : unmapped == host, "stripUnmapped changed text it refused", host);

    host::Session::current().clearAlerts();
    return 0;
}
