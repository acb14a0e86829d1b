// "/IntegrationAPI/VersionWS": the layer mappings of the versions in versions.xml. Unknown version
// IDs are not answered; a version marked with a status makes the whole reply answer it.
#include "SoapServices.h"

namespace {

// Answers the versions in the order the request lists them, and an ID listed twice is answered
// twice. With no known ID the reply is just the status OK.
std::string getMapping(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    pugi::xml_node ids = requireParam(request, "versionObjectArray", fault);
    if (!ids)
        return {};
    std::string status = "OK";
    std::string out = "<getMappingReturn>";
    for (pugi::xml_node id : ids.children("versionObjectID")) {
        const SampleVersion* v = data.findVersion(id.text().get());
        if (!v)
            continue;
        // The first status other than OK wins and later ones do not replace it: versions with OK,
        // "Locked" and "Gone" give "Locked". The mappings of all three are still part of the
        // reply.
        if (status == "OK" && v->status != "OK")
            status = v->status;
        out += "<value>" + xmlElement("versionID", v->id) + xmlElement("contextID", v->context) +
               xmlElement("workspaceID", v->workspace);
        for (const SampleLayerMapping& m : v->mappings) {
            // The owner may be a different version from the one asked for, so its context and
            // workspace are looked up separately. When the owner is not in the data set, both
            // elements are sent empty.
            const SampleVersion* owner = data.findVersion(m.owner);
            out += "<mappingList>" + xmlElement("templateLayer", m.templateLayer) +
                   xmlElement("documentLayer", m.documentLayer) + xmlElement("ownerVersionID", m.owner) +
                   xmlElement("ownerContextID", owner ? owner->context : std::string()) +
                   xmlElement("ownerWorkspaceID", owner ? owner->workspace : std::string()) + "</mappingList>";
        }
        out += "</value>";
    }
    return out + xmlElement("status", status) + "</getMappingReturn>";
}

}  // namespace

SoapService versionService() {
    // Here the credentials are read from attributes of userDetail, not from child elements.
    return {"urn:VersionWS", {{"getMapping", {"userDetail", true, getMapping}}}};
}
