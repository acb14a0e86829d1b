/*
 * Holds text as UTF-16 and converts only at its edges: narrow text comes in through Insert,
 * numbers through AppendNumber, and GetPlatformString gives UTF-8 back.
 */
#include "host/PMString.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/HostText.h"
#include "host/Session.h"
#include "host/WideString.h"

namespace host {

PMString::PMString(const WideString& text) : fText(text.units()) {}

PMString::PMString(const char* narrow)
{
    Insert(narrow);
}

void PMString::Translate()
{
    if (!fTranslatable)
        return;
    // Clearing the mark afterwards makes a second call do nothing, so a translation is not itself
    // looked up as a key.
    fText = Session::current().translate(fText);
    fTranslatable = false;
}

void PMString::Insert(const char* narrow, int32_t position, int32_t count, int32_t)
{
    if (!narrow)
        return;
    std::string bytes(narrow);
    // The count is in UTF-8 bytes and applies before the conversion, while the position below is
    // in UTF-16 units.
    if (count > 0 && static_cast<size_t>(count) < bytes.size())
        bytes.resize(static_cast<size_t>(count));
    const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), fText.size());
    fText.insert(at, HostText::fromUTF8(bytes));
}

int32_t PMString::GetAsNumber(int32_t* error) const
{
    size_t at = 0;
    while (at < fText.size() && (fText[at] == u' ' || fText[at] == u'\t'))
        ++at;
    bool negative = false;
    if (at < fText.size() && (fText[at] == u'-' || fText[at] == u'+'))
        negative = fText[at++] == u'-';
    int64_t value = 0;
    const size_t digits = at;
    // Capping at 2^31 keeps long digit runs from overflowing. That is one above INT32_MAX, so
    // "-2147483648" reads exactly while "2147483648" clamps to 2147483647.
    for (; at < fText.size() && fText[at] >= u'0' && fText[at] <= u'9'; ++at)
        value = std::min<int64_t>(value * 10 + (fText[at] - u'0'), int64_t(1) << 31);
    if (error)
        *error = at == digits ? 1 : 0;
    if (at == digits)
        return 0;
    return static_cast<int32_t>(std::clamp<int64_t>(negative ? -value : value, INT32_MIN, INT32_MAX));
}

void PMString::AppendNumber(int32_t number)
{
    fText += HostText::fromUTF8(std::to_string(number));
}

std::string PMString::GetPlatformString(int32_t) const
{
    return HostText::toUTF8(fText);
}

} // namespace host
