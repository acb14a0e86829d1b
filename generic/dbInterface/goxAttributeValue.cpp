/*
 * Joins the assets or texts of a value into one string and ranks values by the length of that
 * string.
 */
#include "goxAttributeValue.h"

std::wstring goxAttributeValue::getValueString(const wchar_t* separator) const
{
    std::wstring text;
    // A null separator counts as empty, since a string must not be built from null.
    const std::wstring between = separator ? separator : L"";
    if (!assets.empty()) {
        for (size_t i = 0; i < assets.size(); ++i) {
            if (i)
                text += between;
            text += assets[i].toString();
        }
        return text;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (i)
            text += between;
        text += values[i];
    }
    return text;
}

bool goxAttributeValue::ValueLengthCompare::operator()(const goxAttributeValue& a, const goxAttributeValue& b) const
{
    // The operands are swapped so that longer texts sort first.
    return b.getValueString(L", ").size() < a.getValueString(L", ").size();
}
