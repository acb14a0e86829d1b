// The UI plug-in's bodies of the three host operations of the tagged-text converter. The UI
// plug-in converts no host text (the logic plug-in does, with its own bodies that know the host's
// Tagged Text): here no text holds a host tag, so nothing is decoded or stripped.
#include <string>

#include "goxStringToKOVA.h"

bool goxStringToKOVA::decodeControlCharTag(const std::wstring&, wchar_t&)
{
    return false;
}

bool goxStringToKOVA::stripUnmapped(unsigned long, std::wstring&)
{
    return false;
}

void goxStringToKOVA::stripLeadingTags(std::wstring&) {}
