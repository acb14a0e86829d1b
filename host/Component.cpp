/*
 * Gives components without persistent state their defaults: write an empty object, accept
 * anything.
 */
#include "host/Component.h"

#include <nlohmann/json.hpp>

namespace host {

void Component::write(nlohmann::json& out) const
{
    out = nlohmann::json::object();
}

bool Component::read(const nlohmann::json&, std::string&)
{
    return true;
}

} // namespace host
