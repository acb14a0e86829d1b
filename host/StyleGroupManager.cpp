/*
 * Saves and loads the two UIDs; reading stops at the first bad field, so a bad root leaves the
 * default style as it was.
 */
#include "host/StyleGroupManager.h"

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void StyleGroupManager::write(nlohmann::json& out) const
{
    out = {{"rootHierarchy", rootHierarchy}, {"defaultStyle", defaultStyle}};
}

bool StyleGroupManager::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "rootHierarchy", rootHierarchy, error) &&
           JsonFields::readUID(in, "defaultStyle", defaultStyle, error);
}

} // namespace host
