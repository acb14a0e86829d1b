// The logic plug-in's bodies of the three host operations of the tagged-text converter: they
// know the host's Tagged Text (its character escapes, its tags and backslash escapes).
#include <string>

#include "goxKOVAStringUtils.h"
#include "goxReportError.h"
#include "goxStringToKOVA.h"
#include "inKOVAImportText.h"
#include "inKOVAPageItemBaseTextHelper.h"

namespace {

constexpr size_t kNotFound = std::wstring::npos;

// The opening of a paragraph style tag in the host's abbreviated Tagged Text.
const std::wstring& kParaStyleTag = inKOVAPageItemBaseTextHelper::kParaStyleTag;

} // namespace

bool goxStringToKOVA::decodeControlCharTag(const std::wstring& start, wchar_t& ch)
{
    if (start.size() <= 3 || start.compare(0, 3, L"<0x") != 0)
        return false;
    ch = 0;
    // At most four digits: a fifth character that is not ">" refuses the tag.
    for (size_t k = 3; k < start.size() && k < 3 + 5; ++k) {
        if (start[k] == L'>')
            return true;
        const int digit = goxKOVAStringUtils::hexDigitValue(start[k]);
        if (digit < 0)
            return false;
        ch = static_cast<wchar_t>(ch * 16 + digit);
    }
    return false;
}

void goxStringToKOVA::stripLeadingTags(std::wstring& text)
{
    if (text.compare(0, kParaStyleTag.size(), kParaStyleTag) != 0)
        return;
    const size_t end = inKOVAImportText::findNonEscapedChar(text, L'>', kParaStyleTag.size());
    if (end == kNotFound) {
        goxReportError::method(GOX_SITE, "Tagged text string doesn't have a style end");
        return;
    }
    text.erase(0, end + 1);
}

namespace {

// The ">" that ends a host tag whose "<" lies before `from`: tags nested in its value (as in
// "<Hyperlink:=<HyperlinkName:a><HyperlinkLength:1>>") are passed over whole, and a character
// after a backslash is taken literally. kNotFound when the tag does not end.
size_t findTagEnd(const std::wstring& text, size_t from)
{
    int depth = 1;
    for (size_t p = text.find_first_of(L"<>\\", from); p != kNotFound; p = text.find_first_of(L"<>\\", p)) {
        if (text[p] == L'\\') {
            p += 2;
            if (p > text.size())
                return kNotFound;
            continue;
        }
        if (text[p] == L'<')
            ++depth;
        else if (--depth == 0)
            return p;
        ++p;
    }
    return kNotFound;
}

} // namespace

bool goxStringToKOVA::stripUnmapped(unsigned long position, std::wstring& text)
{
    if (position >= text.size() || text[position] != L'<')
        return false;
    const size_t colon = text.find(L':', position);
    // A "<" whose tag ends before any ":" is no host tag (a character escape such as "<0x0009>",
    // or a literal "<"): looking further would take the text up to the next host tag with it.
    const size_t tagEnd = inKOVAImportText::findNonEscapedChar(text, L'>', position);
    if (colon == kNotFound || (tagEnd != kNotFound && tagEnd < colon)) {
        goxReportError::method(GOX_SITE, "Found < but no :");
        return false;
    }
    const size_t end = findTagEnd(text, colon);
    if (end == kNotFound) {
        goxReportError::method(GOX_SITE, "Found : but no >");
        return false;
    }
    // The tag that closes it begins with the same "<", prefix and ":"; it goes first, so that
    // the positions before it stay valid.
    const std::wstring prefix = text.substr(position, colon - position + 1);
    const size_t close = text.find(prefix, end + 1);
    if (close != kNotFound) {
        const size_t closeEnd = findTagEnd(text, close + prefix.size());
        if (closeEnd == kNotFound)
            goxReportError::method(GOX_SITE, "Found close string but no >");
        else
            text.erase(close, closeEnd - close + 1);
    }
    text.erase(position, end - position + 1);
    return true;
}
