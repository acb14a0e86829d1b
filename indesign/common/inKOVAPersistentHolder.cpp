/*
 * Converts a record's text to and from a JSON string; a refused value leaves the caller's text
 * unchanged.
 */
#include "inKOVAPersistentHolder.h"

#include <nlohmann/json.hpp>

void inKOVAPersistentText::write(nlohmann::json& out, const std::string& utf8)
{
    out = utf8;
}

bool inKOVAPersistentText::read(const nlohmann::json& in, std::string& utf8)
{
    if (!in.is_string())
        return false;
    utf8 = in.get<std::string>();
    return true;
}
