#include "host/PMString.h"

#include <algorithm>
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
    fText = Session::current().translate(fText);
    fTranslatable = false;
}

void PMString::Insert(const char* narrow, int32_t position, int32_t count, int32_t)
{
    if (!narrow)
        return;
    std::string bytes(narrow);
    if (count > 0 && static_cast<size_t>(count) < bytes.size())
        bytes.resize(static_cast<size_t>(count));
    const size_t at = position < 0 ? 0 : std::min(static_cast<size_t>(position), fText.size());
    fText.insert(at, HostText::fromUTF8(bytes));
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
