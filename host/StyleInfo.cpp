/*
 * Stores the style name as UTF-8 in the saved JSON and reads it back into UTF-16.
 */
#include "host/StyleInfo.h"

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void StyleInfo::write(nlohmann::json& out) const
{
    out = {{"name", HostText::toUTF8(name)}};
}

bool StyleInfo::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readString(in, "name", name, error);
}

} // namespace host
