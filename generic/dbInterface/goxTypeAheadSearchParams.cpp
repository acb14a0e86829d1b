#include "goxTypeAheadSearchParams.h"

#include <cstdlib>

#include "goxLog.h"

namespace {

// The setting as a positive decimal number; 0 when it is not one. True when the setting is set.
bool positiveSetting(const char* name, size_t& value)
{
    std::string text = goxLog::it()->getDynamicConfigSetting(name);
    if (text.empty())
        return false;
    long n = std::strtol(text.c_str(), nullptr, 10);
    if (n > 0)
        value = static_cast<size_t>(n);
    return true;
}

}  // namespace

bool goxTypeAheadSearchParams::isValid() const
{
    bool below = !searchUnder.getObjectID().empty() && !searchUnder.getObjectTypeID().empty();
    size_t minimum = below ? 3 : 1;
    if (!(below && positiveSetting("typeaheadSearchBelowLimit", minimum)))
        positiveSetting("typeaheadSearchLimit", minimum);
    if (searchString.size() < minimum || resultLimit <= 0)
        return false;
    return product || asset || classification || entity || publishing || attrGroup || attribute || reference ||
           tableType || commercial;
}
