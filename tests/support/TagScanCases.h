#pragma once
// Texts with reference tags written inline and what a tag iterator finds in each, in order: shared
// by the iterator over a plain text and the host's iterator over a story holding the same text.
#include <string>
#include <vector>

namespace kovatest {

struct TagScanFound {
    int state;
    long location;
    long end;
    std::wstring name;
};

struct TagScanCase {
    const wchar_t* text;
    std::vector<TagScanFound> found;
};

inline const std::vector<TagScanCase>& tagScanCases()
{
    static const std::vector<TagScanCase> cases = {
        // Empty elements end at their "/>", with or without keys, also as the writer writes them.
        {L"x<KOVAREF/>y<KOVACOND RA=\"1\"/>", {{2, 1, 11, L"KOVAREF"}, {2, 12, 30, L"KOVACOND"}}},
        {L"<KOVACOND TF=\"n/a\" />z", {{2, 0, 21, L"KOVACOND"}}},
        // A "/" inside a quoted value is data: the element goes on to its close tag (a fail text,
        // a server value, a value in typographic quotes).
        {L"<KOVAREF O=\"x/y\">ab</KOVAREF>", {{2, 0, 29, L"KOVAREF"}}},
        {L"x<KOVACOND TF=\"n/a\" >content</KOVACOND>z", {{2, 1, 39, L"KOVACOND"}}},
        {L"<KOVAREF V=\"http://h/p\" O=\"1\">v</KOVAREF><KOVAREF/>",
         {{2, 0, 41, L"KOVAREF"}, {2, 41, 51, L"KOVAREF"}}},
        {L"<KOVAREF O=\u201Cx/y\u201D>ab</KOVAREF>", {{2, 0, 29, L"KOVAREF"}}},
        // Nested tags belong to the outer tag's content.
        {L"<KOVAREPEAT><KOVAREF O=\"1\">v</KOVAREF></KOVAREPEAT>!", {{2, 0, 51, L"KOVAREPEAT"}}},
        // "_" ends the name: the close tag looked for is the part before it.
        {L"<KOVAREF_X a=\"1\">v</KOVAREF>", {{2, 0, 28, L"KOVAREF"}}},
        // Blanks between a close tag's name and its ">".
        {L"<KOVACOND>v</KOVACOND  >", {{2, 0, 24, L"KOVACOND"}}},
        // A "/" and a ">" in the content of a tag without keys change nothing.
        {L"<KOVACOND>1/2 > 0</KOVACOND>", {{2, 0, 28, L"KOVACOND"}}},
        // Not tags: lower case, too short, a stray close tag, an unclosed tag.
        {L"<kovaref>x</kovaref>", {}},
        {L"<KOV", {}},
        {L"a</KOVAREF>b", {}},
        {L"<KOVAREF O=\"1\">open", {}},
        // A letter outside ASCII belongs to the name, whatever the locale.
        {L"<KOVA\u00C4>x</KOVA\u00C4>", {{2, 0, 16, L"KOVA\u00C4"}}},
    };
    return cases;
}

} // namespace kovatest
