// The table type service: groups and table types below a parent ID (tabletypes.xml).
#include <pugixml.hpp>

#include "SoapServices.h"

// Fills two maps under the same parent ID, the status and the entries, which getList reads
// together.
bool DataSet::loadTableTypes(const std::string& folder, std::string& error) {
    pugi::xml_document doc;
    if (!loadFile(folder, "tabletypes.xml", doc, error))
        return false;
    for (pugi::xml_node parent : doc.child("tabletypes").children("parent")) {
        std::string id = parent.attribute("id").value();
        tableTypeStatus[id] = parent.attribute("status").as_string("OK");
        // Indexing creates the list even when the parent has no tableType children, so a known but
        // empty parent stays distinct from an unknown one. A parent ID that occurs twice gets the
        // entries of both, and the status of the later one.
        std::vector<SampleTableType>& entries = tableTypes[id];
        for (pugi::xml_node n : parent.children("tableType"))
            entries.push_back({n.attribute("id").value(), n.attribute("name").value(), n.attribute("isGroup").as_bool()});
    }
    return true;
}

namespace {

std::string getList(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    pugi::xml_node parent = requireParam(request, "parentID", fault);
    // All three parameters must be present, but only the parent ID selects the answer; the context
    // and workspace values are not read. The first one missing is the one the fault names.
    if (!parent || !requireParam(request, "contextID", fault) || !requireParam(request, "workspaceID", fault))
        return {};
    std::string parentID = parent.text().get();
    auto it = data.tableTypes.find(parentID);
    if (it == data.tableTypes.end())
        return "<getListReturn>" + xmlElement("status", "Unknown table type parent " + parentID) + "</getListReturn>";
    std::string out = "<getListReturn>";
    for (const SampleTableType& t : it->second)
        out += "<value>" + xmlElement("id", t.id) + xmlElement("name", t.name) +
               xmlElement("isGroup", t.isGroup ? "true" : "false") + "</value>";
    // The lookup by at() relies on loadTableTypes having stored a status for each parent it stored
    // a list for.
    return out + xmlElement("status", data.tableTypeStatus.at(parentID)) + "</getListReturn>";
}

}  // namespace

SoapService tableTypeService() {
    return {"urn:TableTypeWS", {{"getList", {"userDetail", false, getList}}}};
}
