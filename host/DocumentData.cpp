#include "host/DocumentData.h"

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void DocumentData::write(nlohmann::json& out) const
{
    out = {{"workspace", workspace}};
}

bool DocumentData::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "workspace", workspace, error);
}

} // namespace host
