#include "host/StyleGroupHierarchy.h"

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void StyleGroupHierarchy::write(nlohmann::json& out) const
{
    out = {{"parent", parent}, {"children", children}, {"groupName", HostText::toUTF8(groupName)}};
}

bool StyleGroupHierarchy::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "parent", parent, error) &&
           JsonFields::readUIDs(in, "children", children, error) &&
           JsonFields::readString(in, "groupName", groupName, error);
}

} // namespace host
