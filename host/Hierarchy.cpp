#include "host/Hierarchy.h"

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void Hierarchy::write(nlohmann::json& out) const
{
    out = {{"parent", parent}, {"children", children}};
}

bool Hierarchy::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "parent", parent, error) &&
           JsonFields::readUIDs(in, "children", children, error);
}

} // namespace host
