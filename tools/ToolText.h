#pragma once
// The tools' printing of the core's wide texts: as UTF-8.
#include <string>

#include "goxKOVAStringUtils.h"

namespace kovaTool {

inline std::string utf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

}  // namespace kovaTool
