// Feeds arbitrary text to the "kova://" link reader: every key it holds is read, the link is
// written and read again, which must give the same text and values; and a value added to a link
// must come back whole after a write and a parse. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target kovaURLFuzzer
//   build-fuzz/tools/fuzz/kovaURLFuzzer -max_total_time=300 -timeout=5 /tmp/url-corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzLogHome.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAURL.h"
#include "host/Session.h"

namespace {

void check(bool condition, const char* what, const std::wstring& text)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\ninput: %s\n", what, goxKOVAStringUtils::toUTF8(text).c_str());
    std::abort();
}

// One character per byte, the link's own characters among them; the bytes 0xF0..0xFF stand for
// characters beyond Latin-1.
std::wstring textOf(const uint8_t* data, size_t size)
{
    std::wstring text;
    text.reserve(size + 7);
    if (size > 0 && (data[0] & 1))
        text = L"kova://";
    for (size_t i = 1; i < size; ++i)
        text += data[i] >= 0xF0 ? static_cast<wchar_t>(0x4E00 + data[i]) : static_cast<wchar_t>(data[i]);
    return text;
}

// The keys of a written link: the text before the first "=" of each item.
std::vector<std::wstring> keysOf(const std::wstring& written)
{
    std::vector<std::wstring> keys;
    const size_t query = written.find(L'?');
    if (query == std::wstring::npos)
        return keys;
    size_t start = query + 1;
    for (;;) {
        const size_t end = written.find(L'&', start);
        const std::wstring item = written.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        keys.push_back(item.substr(0, item.find(L'=')));
        if (end == std::wstring::npos)
            return keys;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kovafuzz::initialiseLogInTemporaryHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring text = textOf(data, size);
    const goxKOVAURL url(text);
    const std::wstring written = url.toString();
    const goxKOVAURL back(written);
    check(back.toString() == written, "the written link does not read back to itself", text);
    for (const std::wstring& key : keysOf(written))
        check(url.getValue(key) == back.getValue(key), "a value changed on writing", text);
    // A link without an object type writes no object ("kova://?id=1" writes back as "kova://"),
    // so its object is compared only when it has a type.
    if (!url.getObjectRef().getObjectTypeID().empty())
        check(url.getObjectRef() == back.getObjectRef(), "the object changed on writing", text);
    check(url.getEditor() == back.getEditor(), "the editor changed on writing", text);

    // Any value added under a typed link comes back whole.
    goxKOVAURL typed(L"kova://product?editor=GOXStructureView");
    typed.addData(L"id", text);
    const goxKOVAURL typedBack(typed.toString());
    check(typedBack.getValue(L"id") == text, "an added value does not come back", text);
    check(typedBack.getEditor() == L"GOXStructureView", "an added value changed another item", text);
    // Alerts raised on the way are recorded by the session: they go with the input.
    host::Session::current().clearAlerts();
    return 0;
}
