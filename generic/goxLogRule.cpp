/*
 * Writes a log rule as one empty XML element, converting its UTF-8 fields to wide strings and the
 * result back.
 */
#include "goxLogRule.h"

#include "goxKOVAStringUtils.h"
#include "goxXMLElement.h"

std::string goxLogRule::toXML() const
{
    static const wchar_t* const names[] = {L"error", L"warning", L"info", L"info", L"debug", L"msgrecord", L"msgplayback"};
    goxXMLElement e;
    e.setElement(L"goxLogRule", true);
    e.setAttrValue(L"category", goxKOVAStringUtils::fromUTF8(category));
    // Levels 2 and 3 both give "info"; a level outside 0 to 6 gives "error".
    e.setAttrValue(L"level", std::wstring(level >= 0 && level <= 6 ? names[level] : L"error"));
    e.setAttrValue(L"target", goxKOVAStringUtils::fromUTF8(target));
    return goxKOVAStringUtils::toUTF8(e.toString(goxXMLElement::EMPTY_ELEMENT));
}
