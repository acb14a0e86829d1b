#include "goxTypeAheadSearchParams.h"

#include <algorithm>

#include "goxLog.h"

namespace {

// The setting's leading decimal digits as a number (0 when it starts with anything else, a blank
// or a sign included). True when the setting is set at all.
bool leadingNumberSetting(const char* name, size_t& value)
{
    const std::string text = goxLog::it()->getDynamicConfigSetting(name);
    if (text.empty())
        return false;
    constexpr size_t kLargest = 1000000000;  // far beyond any text a user types
    value = 0;
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min(kLargest, value * 10 + static_cast<size_t>(text[i] - '0'));
    return true;
}

}  // namespace

bool goxTypeAheadSearchParams::isValid() const
{
    const bool below = !searchUnder.empty();
    size_t minimum = below ? 3 : 1;
    size_t setting = 0;
    // Below an object its own setting decides once it is set, even when it gives no positive
    // number; only an unset one falls back to the general setting.
    if (below && leadingNumberSetting("typeaheadSearchBelowLimit", setting)) {
        if (setting > 0)
            minimum = setting;
    } else if (leadingNumberSetting("typeaheadSearchLimit", setting) && setting > 0) {
        minimum = setting;
    }
    if (searchString.size() < minimum || resultLimit <= 0)
        return false;
    return product || asset || classification || entity || publishing || attrGroup || attribute || reference ||
           tableType || commercial;
}
