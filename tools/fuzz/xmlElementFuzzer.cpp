// Feeds arbitrary bytes to the element readers and checks that what they read writes back to a
// text that reads back to the same element. Build and run:
//   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja && cmake --build build-fuzz --target xmlElementFuzzer
//   build-fuzz/tools/fuzz/xmlElementFuzzer -max_total_time=300 -timeout=5 /tmp/xml-corpus
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzLogHome.h"
#include "goxAttribID.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxLineStyleMap.h"
#include "goxXMLElement.h"
#include "host/Session.h"

namespace {

void check(bool condition, const char* what, const std::wstring& text)
{
    if (condition)
        return;
    std::fprintf(stderr, "%s\ninput: %s\n", what, goxKOVAStringUtils::toUTF8(text).c_str());
    std::abort();
}

// The first byte chooses how the rest becomes text: two bytes per character (any character of
// the basic plane), or one character per byte where the bytes 0x80..0x8F stand for characters
// the readers treat specially. (The UTF-8 decoder is not used: it logs every ill-formed input,
// which would make the run mostly log writing.)
std::wstring textOf(const uint8_t* data, size_t size)
{
    if (size == 0)
        return {};
    if (data[0] & 1) {
        std::wstring text;
        for (size_t i = 1; i + 1 < size; i += 2)
            text += static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        return text;
    }
    static const wchar_t special[16] = {0x00AB, 0x00BB, 0x201C, 0x201D, 0x00F6, 0x00DF, 0x4E2D, 0x0308,
                                        0x00A0, 0x2028, 0x1F600, 0xFEFF, 0x00C4, 0x00B2, 0x0394, 0xFFFC};
    std::wstring text;
    text.reserve(size - 1);
    for (size_t i = 1; i < size; ++i)
        text += data[i] >= 0x80 && data[i] < 0x90 ? special[data[i] - 0x80] : static_cast<wchar_t>(data[i]);
    return text;
}

void touchValues(const goxXMLElement& e)
{
    for (const auto& [key, value] : e.getAttributes()) {
        int i;
        long l;
        unsigned long u;
        double d;
        bool b;
        e.getAttrValue(key, i);
        e.getAttrValue(key, l);
        e.getAttrValue(key, u);
        e.getAttrValue(key, d);
        e.getAttrValue(key, b);
        (void)value;
    }
    const goxAttribID id(e);
    goxXMLElement written;
    id.setXMLAttr(written);
    check(goxAttribID(written) == id, "attribute ID does not round-trip", e.toString(goxXMLElement::EMPTY_ELEMENT));
    (void)goxKOVAObjectRef(e);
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

    goxXMLElement start;
    start.setString(text);
    const int32_t cs = start.getContentStart(), ce = start.getContentEnd();
    if (ce > cs)
        check(static_cast<size_t>(ce) <= text.size(), "content end beyond the text", text);
    const std::wstring startText = start.toString(goxXMLElement::EMPTY_ELEMENT);
    goxXMLElement startBack;
    startBack.setString(startText);
    check(startBack.toString(goxXMLElement::EMPTY_ELEMENT) == startText, "start tag does not round-trip", text);
    touchValues(start);

    goxXMLElement tree;
    tree.parseHierarchy(text);
    const std::wstring treeText = tree.toString(goxXMLElement::HIERARCHY);
    goxXMLElement treeBack;
    treeBack.parseHierarchy(treeText);
    check(treeBack.toString(goxXMLElement::HIERARCHY) == treeText, "tree does not round-trip", text);
    (void)tree.toPrettyString(0);

    size_t position = 0;
    for (;;) {
        const std::wstring element = goxXMLElement::getChildElement(text, position);
        if (element.empty())
            break;
        check(text.compare(position, element.size(), element) == 0, "child element is not a part of the text", text);
        position += element.size();
    }

    goxXMLElement content;
    content.parseHierarchyContent(text);
    size_t at = size > 1 ? data[1] : 0;
    goxXMLElement one;
    one.parseHierarchyContent(at, text);
    check(at <= text.size() || at == (size > 1 ? data[1] : 0u), "position beyond the text", text);
    (void)goxXMLElement::fromEntity(text, size > 2 ? data[2] : 0, size > 3 ? data[3] : text.size());

    // The stored forms built on the element: what a holder writes must read back to itself.
    goxLineStyleMap styles;
    styles.fromString(text);
    const std::wstring stylesText = styles.toString();
    goxLineStyleMap stylesBack;
    stylesBack.fromString(stylesText);
    check(stylesBack.toString() == stylesText, "line styles do not round-trip", text);

    goxKOVADocDataHolder doc;
    doc.fromString(text);
    const std::wstring docText = doc.toString();
    goxKOVADocDataHolder docBack;
    docBack.fromString(docText);
    check(docBack.toString() == docText, "document data does not round-trip", text);

    // Typographic double quotes in a version come back as plain ones, which may move the version
    // within the sorted set: compare from the first written text on.
    const std::wstring itemText = goxKOVAPageItemDataHolder(goxKOVAPageItemDataHolder(text).toString()).toString();
    check(goxKOVAPageItemDataHolder(itemText).toString() == itemText, "page item data does not round-trip", text);
    // Alerts the readers raised are recorded by the session: they go with the input.
    host::Session::current().clearAlerts();
    return 0;
}
