#include "host/Structure.h"

#include <nlohmann/json.hpp>

namespace host {
void XMLReferenceData::write(nlohmann::json& out) const
{
    out = {{"element", element}};
}
bool XMLReferenceData::read(const nlohmann::json& in, std::string& error)
{
    if (!in.is_object() || !in.value("element", nlohmann::json(0)).is_number_unsigned())
        return error = "element must be a UID", false;
    element = in.value("element", kInvalidUID);
    return true;
}
void StructureOps::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<XMLReferenceData>("XMLReferenceData", true);
}
void StructureOps::syncCellElements(Database&, UID) {}
void StructureOps::tableDeleted(Database&, UID) {}
void StructureOps::tableCopied(Database&, UID, Database&, UID) {}
} // namespace host
