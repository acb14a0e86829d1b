/*
 * Saves the string as UTF-8 under the JSON key text and reads it back, reporting failure through
 * error.
 */
#include "host/StringData.h"

#include <nlohmann/json.hpp>

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void StringData::write(nlohmann::json& out) const
{
    out = {{"text", HostText::toUTF8(fText)}};
}

bool StringData::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readString(in, "text", fText, error);
}

} // namespace host
