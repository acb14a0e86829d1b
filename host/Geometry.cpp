#include "host/Geometry.h"

#include "host/HostText.h"
#include "host/JsonFields.h"

namespace host {

void Geometry::write(nlohmann::json& out) const
{
    out = {{"bounds", JsonFields::rect(bounds)}, {"innerToParent", JsonFields::matrix(innerToParent)}};
}

bool Geometry::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readRect(in, "bounds", bounds, error) &&
           JsonFields::readMatrix(in, "innerToParent", innerToParent, error);
}

} // namespace host
