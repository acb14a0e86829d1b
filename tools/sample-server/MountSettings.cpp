// Mount settings and table mounting of the sample server: getMountSettings answers the stored
// settings of the object's type; tableMount answers by the state the client reports, with the
// entry's next state (or the state again) and the entry's table.
#include <map>
#include <string>

#include "ObjectRetrievalWS.h"
#include "ObjectStore.h"

namespace {

// The request's position attributes that a rule may name, and the request's elements (the
// section and the object) that a rule may name by their IDs.
const char* const kRuleKeys[] = {"pageNumber", "nthOnPage", "column", "nthInColumn", "nthInSection"};
const char* const kRuleElements[] = {"sectionID", "objectID"};

bool isRule(const pugi::xml_node& settings) {
    for (const char* key : kRuleKeys)
        if (settings.attribute(key))
            return true;
    for (const char* key : kRuleElements)
        if (settings.attribute(key))
            return true;
    return false;
}

// Whether everything a rule names matches the request: a number, or for the page number also
// "even" or "odd"; the section and the object by their IDs.
bool ruleMatches(const pugi::xml_node& rule, const pugi::xml_node& mountRequest) {
    for (const char* key : kRuleKeys) {
        const pugi::xml_attribute wanted = rule.attribute(key);
        if (!wanted)
            continue;
        const int asked = mountRequest.attribute(key).as_int();
        const std::string value = wanted.value();
        if (value == "even" ? asked % 2 != 0 : value == "odd" ? asked % 2 == 0 : wanted.as_int() != asked)
            return false;
    }
    for (const char* key : kRuleElements) {
        const pugi::xml_attribute wanted = rule.attribute(key);
        if (wanted && std::string(wanted.value()) != mountRequest.child(key).text().get())
            return false;
    }
    return true;
}

// Each mount object of the settings that is a document answered as the object list answers a template: with the
// version of its document and its name, and to be downloaded unless the client holds that version
// (the documents it holds open are listed in the request).
void describeMountObjects(pugi::xml_node settings, const pugi::xml_node& root, const ObjectIndex& index,
                          const std::string& folder, const pugi::xml_node& held) {
    std::map<std::string, std::string> known;
    for (pugi::xml_node document : held.children("value"))
        known[document.child("refObjectID").text().get()] = document.attribute("refObjectVersion").value();
    for (pugi::xml_node value : settings.children("value")) {
        pugi::xml_node mountObject = value.child("mountObject");
        const pugi::xml_node asset =
            mountObject ? index.findAsset(mountObject.child("refObjectID").text().get()) : pugi::xml_node();
        // Only documents: other assets named as mount objects are answered as they are stored.
        if (!asset || std::string(asset.attribute("type").value()) != "GOXDocument")
            continue;
        const std::string version = asset.attribute("version").value();
        (mountObject.attribute("refObjectVersion") ? mountObject.attribute("refObjectVersion")
                                                   : mountObject.append_attribute("refObjectVersion")) = version.c_str();
        if (!mountObject.child("name"))
            mountObject.prepend_child("name").text() = asset.attribute("name").value();
        auto holds = known.find(asset.attribute("id").value());
        std::string bytes;
        if ((holds == known.end() || holds->second != version) && ObjectStore::assetBytes(root, asset, folder, bytes)) {
            mountObject.remove_attribute("needsDownload");
            mountObject.append_attribute("needsDownload") = "true";
            mountObject.remove_attribute("sizeString");
            mountObject.append_attribute("sizeString") = std::to_string(bytes.size()).c_str();
        }
    }
}

// The stored settings of the object's type: the first rule whose positions all match the
// request's, else the type's settings that name no position.
std::string getMountSettings(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault&) {
    const pugi::xml_node mountRequest = request.child("mountRequest");
    std::string type = mountRequest.attribute("objectTypeID").value();
    return data.objects->read([&](const pugi::xml_node root) {
        // The store's index lists the settings: a walk of the root's children would pass every
        // object of the store at each request.
        const ObjectIndex& index = data.objects->index();
        pugi::xml_node settings, fallback;
        for (pugi::xml_node candidate : index.mountSettings()) {
            if (type != candidate.attribute("objectTypeID").value())
                continue;
            if (!isRule(candidate)) {
                if (!fallback)
                    fallback = candidate;
            } else if (ruleMatches(candidate, mountRequest)) {
                settings = candidate;
                break;
            }
        }
        if (!settings)
            settings = fallback;
        if (!settings)
            return std::string("<getMountSettingsReturn>") + xmlElement("status", "No mount settings for " + type) +
                   "</getMountSettingsReturn>";
        pugi::xml_document copy;
        pugi::xml_node node = copy.append_copy(settings);
        node.remove_attribute("objectTypeID");
        for (const char* key : kRuleKeys)
            node.remove_attribute(key);
        for (const char* key : kRuleElements)
            node.remove_attribute(key);
        describeMountObjects(node, root, index, data.objects->folder(), request.child("arrayOfAssetDetail"));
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
