// The object type service: object type icons (objecttypes.xml, image files below the data
// folder) and user type details with their names per context.
#include <fstream>
#include <iterator>

#include <pugixml.hpp>

#include "SoapServices.h"

// Fills the data set's object types and user types from objecttypes.xml, then answers two requests
// from those vectors. The load appends in file order and returns false at the first icon file it
// cannot open, with the path in the error. Icon bytes are read once here, so the handlers work
// from memory and leave the data set unchanged. An unknown type ID is answered in a status
// attribute, while a missing parameter ends the handler with an empty reply and the fault from
// requireParam.
bool DataSet::loadObjectTypes(const std::string& folder, std::string& error) {
    pugi::xml_document doc;
    if (!loadFile(folder, "objecttypes.xml", doc, error))
        return false;
    pugi::xml_node root = doc.child("objecttypes");
    for (pugi::xml_node n : root.children("objectType")) {
        SampleObjectType type{n.attribute("id").value(), n.attribute("iconName").value(), std::nullopt};
        // Without an icon attribute the optional stays unset and the reply carries no icon; an
        // empty image file still sets it and gives an empty icon attribute.
        if (pugi::xml_attribute icon = n.attribute("icon")) {
            std::string path = folder + "/" + icon.value();
            std::ifstream in(path, std::ios::binary);
            if (!in) {
                error = path + ": cannot read the icon of object type " + type.id;
                return false;
            }
            type.icon = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        objectTypes.push_back(std::move(type));
    }
    for (pugi::xml_node n : root.children("userType")) {
        SampleUserType type;
        type.id = n.attribute("id").value();
        type.names = readNames(n);
        for (pugi::xml_node child : n.children("child"))
            type.children.push_back(child.attribute("id").value());
        for (pugi::xml_node attr : n.children("validAttr"))
            type.validAttr.push_back(attr.text().get());
        userTypes.push_back(std::move(type));
    }
    return true;
}

namespace {

// Returns the first user type with the ID. The pointer refers into data.userTypes, so it holds
// only while that vector is not changed.
const SampleUserType* findUserType(const DataSet& data, const std::string& id) {
    for (const SampleUserType& t : data.userTypes)
        if (t.id == id)
            return &t;
    return nullptr;
}

std::string userTypeInfo(const char* element, const std::string& id, const std::string& name) {
    return std::string("<") + element + " userTypeID=\"" + xmlEscape(id) + "\">" + xmlElement("name", name) + "</" +
           element + ">";
}

std::string getObjectUserTypeIcon(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                                  SoapFault& fault) {
    // Both parameters must be present, but the value of the second is not read. A missing list
    // ends the check first, so the second is then not looked for.
    pugi::xml_node list = requireParam(request, "objectUserTypeList_2", fault);
    if (!list || !requireParam(request, "getStandardIcons_3", fault))
        return {};
    // Every requested type gets its entry, in request order, duplicates included.
    std::string out = "<getObjectUserTypeIconReturn>";
    for (pugi::xml_node value : list.children("value")) {
        std::string id = value.text().get();
        // The search runs to the end without a break, so with a repeated ID the last object type
        // in the file answers.
        const SampleObjectType* found = nullptr;
        for (const SampleObjectType& t : data.objectTypes)
            if (t.id == id)
                found = &t;
        out += "<value objectUserTypeID=\"" + xmlEscape(id) + "\"";
        // An unknown type costs only its own entry: the loop goes on with the next requested
        // value.
        if (!found) {
            out += " status=\"" + xmlEscape("Unknown object type " + id) + "\"/>";
            continue;
        }
        if (!found->iconName.empty())
            out += " iconName=\"" + xmlEscape(found->iconName) + "\"";
        if (found->icon)
            out += " icon=\"" + base64Encode(*found->icon) + "\"";
        out += " status=\"OK\"/>";
    }
    return out + "</getObjectUserTypeIconReturn>";
}

std::string getUserTypeDetail(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                              SoapFault& fault) {
    pugi::xml_node context = requireParam(request, "contextID", fault);
    if (!context)
        return {};
    pugi::xml_node workspace = requireParam(request, "workspaceID", fault);
    if (!workspace)
        return {};
    pugi::xml_node typeID = requireParam(request, "userTypeID", fault);
    if (!typeID)
        return {};
    std::string id = typeID.text().get();
    const SampleUserType* type = findUserType(data, id);
    if (!type)
        return "<getUserTypeDetailReturn status=\"" + xmlEscape("Unknown user type " + id) + "\"/>";
    std::string contextID = context.text().get(), workspaceID = workspace.text().get();
    std::string out = "<getUserTypeDetailReturn status=\"OK\">" +
                      userTypeInfo("info", type->id, nameIn(type->names, contextID, workspaceID));
    // Children come back in file order. A child ID without a userType element of its own is still
    // listed, with the ID standing in as its name.
    for (const std::string& childID : type->children) {
        const SampleUserType* child = findUserType(data, childID);
        out += userTypeInfo("children", childID, child ? nameIn(child->names, contextID, workspaceID) : childID);
    }
    for (const std::string& attr : type->validAttr)
        out += xmlElement("validAttr", attr);
    return out + "</getUserTypeDetailReturn>";
}

}  // namespace

SoapService objectTypeService() {
    return {"urn:ObjectTypeWS",
            {{"getObjectUserTypeIcon", {"userDetail_1", false, getObjectUserTypeIcon}},
             {"getUserTypeDetail", {"userDetail_1", false, getUserTypeDetail}}}};
}
