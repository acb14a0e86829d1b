// Mount settings and table mounting of the sample server: getMountSettings answers the stored
// settings of the object's type; tableMount answers by the state the client reports, with the
// entry's next state (or the state again) and the entry's table.
#include "ObjectRetrievalWS.h"
#include "ObjectStore.h"

namespace {

std::string getMountSettings(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault&) {
    std::string type = request.child("mountRequest").attribute("objectTypeID").value();
    return data.objects->read([&](const pugi::xml_node root) {
        pugi::xml_node settings = root.find_child_by_attribute("mountSettings", "objectTypeID", type.c_str());
        if (!settings)
            return std::string("<getMountSettingsReturn>") + xmlElement("status", "No mount settings for " + type) +
                   "</getMountSettingsReturn>";
        pugi::xml_document copy;
        pugi::xml_node node = copy.append_copy(settings);
        node.remove_attribute("objectTypeID");
        return wireXml("getMountSettingsReturn", node);
    });
}

std::string tableMount(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    std::string state = request.child("tableMounted").child("state").text().get();
    return data.objects->read([&](const pugi::xml_node root) {
        pugi::xml_node answer = root.find_child_by_attribute("tableMount", "state", state.c_str());
        if (!answer) {
            fault = {"soapenv:Client", "Unknown table mount state '" + state + "'", ""};
            return std::string();
        }
        pugi::xml_attribute next = answer.attribute("next");
        std::string out = "<tableMountReturn" + xmlAttribute("action", answer.attribute("action").value()) + ">" +
                          xmlElement("state", next ? std::string(next.value()) : state);
        if (pugi::xml_node table = answer.child("table"))
            out += wireXml("table", table);
        return out + "</tableMountReturn>";
    });
}

}  // namespace

void addMountOperations(SoapService& service) {
    service.operations["getMountSettings"] = {"userDetail", false, getMountSettings};
    service.operations["tableMount"] = {"userDetail", false, tableMount};
}
