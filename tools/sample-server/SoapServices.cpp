/*
 * Answers the plain lookup operations from the data set, gathers every SOAP service in one table
 * by endpoint path, and supplies the XML and base64 helpers the other service sources build on. A
 * caller finds the service by path, then the operation by name, and runs its reply function on the
 * request element. That function returns a finished return element, or fills in the fault and
 * returns an empty string. The operations defined here only read the data set and keep no state of
 * their own.
 */
#include "SoapServices.h"

#include <openssl/evp.h>

namespace {

// The request is not looked at: the user record handed in already decides the outcome, its
// loginStatus becoming the reply's status. The version, build, asset path and settings are sent
// whatever that status is.
std::string authenticate(const pugi::xml_node&, const DataSet& data, const SampleUser& user, SoapFault&) {
    std::string out = "<authenticateReturn>";
    out += xmlElement("status", user.loginStatus);
    out += xmlElement("version", data.version);
    out += xmlElement("build", data.build);
    out += xmlElement("defaultAssetPath", data.defaultAssetPath);
    for (const auto& [name, value] : data.config)
        out += "<configValues>" + xmlElement("name", name) + xmlElement("value", value) + "</configValues>";
    return out + "</authenticateReturn>";
}

// A setting that does not exist is no fault: the reply then carries an explanatory status and an
// empty value element, so both elements are present in either case. Only a missing configName
// parameter ends in a fault.
std::string getConfigSetting(const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                             SoapFault& fault) {
    pugi::xml_node nameNode = requireParam(request, "configName", fault);
    if (!nameNode)
        return {};
    std::string name = nameNode.text().get();
    std::string out = "<getConfigSettingReturn>";
    bool found = false;
    for (const auto& [key, value] : data.config) {
        if (key == name) {
            out += xmlElement("status", "OK") + xmlElement("value", value);
            found = true;
            break;
        }
    }
    if (!found)
        out += xmlElement("status", "Unknown configuration setting " + name) + xmlElement("value", "");
    return out + "</getConfigSettingReturn>";
}

std::string getContextList(const pugi::xml_node&, const DataSet& data, const SampleUser&, SoapFault&) {
    std::string out = "<getContextListReturn>";
    for (const SampleContext& c : data.contexts)
        out += "<value>" + xmlElement("id", c.id) + xmlElement("name", c.name) + xmlElement("status", c.status) +
               xmlElement("locale", c.locale) + "</value>";
    return out + "</getContextListReturn>";
}

std::string getWorkspaceList(const pugi::xml_node&, const DataSet& data, const SampleUser&, SoapFault&) {
    std::string out = "<getWorkspaceListReturn>";
    for (const SampleWorkspace& w : data.workspaces)
        out += std::string("<value terminated=\"") + (w.terminated ? "true" : "false") + "\">" +
               xmlElement("workspaceID", w.id) + xmlElement("name", w.name) + xmlElement("status", w.status) + "</value>";
    return out + "</getWorkspaceListReturn>";
}

// Only the exact, case-sensitive format "InDesign" is served; "indesign" or an empty element gets
// a Client fault that quotes the text received.
std::string getConvDetail(const pugi::xml_node& request, const DataSet& data, const SampleUser&, SoapFault& fault) {
    pugi::xml_node format = requireParam(request, "format", fault);
    if (!format)
        return {};
    if (std::string(format.text().get()) != "InDesign") {
        fault.code = "soapenv:Client";
        fault.string = std::string("Unknown format '") + format.text().get() + "'";
        return {};
    }
    std::string out = "<getConvDetailReturn>";
    for (const SampleConvEntry& e : data.conversion) {
        out += "<value";
        // The attribute has three states: true, false, or left out when the entry does not specify
        // it. Writing "false" for an unspecified one would make the two cases look alike to the
        // client; convStart and convStop are left out in the same way.
        if (e.hasWrapInTags)
            out += std::string(" wrapInTags=\"") + (e.wrapInTags ? "true" : "false") + "\"";
        out += " pubID=\"" + std::to_string(e.pubID) + "\" convNo=\"" + std::to_string(e.convNo) + "\">";
        out += xmlElement("name", e.name);
        if (e.hasStart)
            out += xmlElement("convStart", e.start);
        if (e.hasStop)
            out += xmlElement("convStop", e.stop);
        out += "</value>";
    }
    return out + "</getConvDetailReturn>";
}

}  // namespace

// The table is built once, on the first call, and the reference stays valid until the program
// ends. Each operation is listed with the parameter that holds the credentials and whether they
// are attributes there, so a wrong name here concerns the log-in check and not the reply function.
// Paths are matched as whole keys.
const std::map<std::string, SoapService>& soapServices() {
    static const std::map<std::string, SoapService> services = {
        {"/IntegrationAPI/AuthenticationWS",
         {"urn:AuthenticationWS",
          {{"authenticate", {"in0", false, authenticate}},
           {"getConfigSetting", {"userDetail", false, getConfigSetting}}}}},
        {"/IntegrationAPI/ContextWS", {"urn:ContextWS", {{"getContextList", {"in0", false, getContextList}}}}},
        {"/IntegrationAPI/WorkspaceWS",
         {"urn:WorkspaceWS", {{"getWorkspaceList", {"in0", false, getWorkspaceList}}}}},
        {"/IntegrationAPI/ConvWS", {"urn:ConvWS", {{"getConvDetail", {"userDetail", false, getConvDetail}}}}},
        {"/IntegrationAPI/AttributeGroupWS", attributeGroupService()},
        {"/IntegrationAPI/ReferenceTypeWS", referenceTypeService()},
        {"/IntegrationAPI/VersionWS", versionService()},
        {"/IntegrationAPI/ObjectTypeWS", objectTypeService()},
        {"/IntegrationAPI/TableTypeWS", tableTypeService()},
        {"/IntegrationAPI/WfmWS", wfmService()},
        {"/IntegrationAPI/ObjectRetrievalWS", objectRetrievalService()},
        {"/IntegrationAPI/ObjectWriteWS", objectWriteService()},
    };
    return services;
}

// Only the text is escaped. The name goes into both tags as it is, so it must be a valid element
// name and not come from request data.
std::string xmlElement(const char* name, const std::string& text) {
    return std::string("<") + name + ">" + xmlEscape(text) + "</" + name + ">";
}

// The fault is touched only when the element is missing; an element that is present but empty
// passes, and its text reads as "". Callers test the returned node and return at once, leaving the
// fault as their answer.
pugi::xml_node requireParam(const pugi::xml_node& request, const char* name, SoapFault& fault) {
    pugi::xml_node n = request.child(name);
    if (!n) {
        fault.code = "soapenv:Client";
        fault.string = std::string("Missing parameter element '") + name + "' in " + request.name();
    }
    return n;
}

// Each character is replaced in a single pass, so the ampersands of the entities written are not
// escaped again: a<b&c becomes a&lt;b&amp;c. Both quote characters are covered too, which makes
// the result fit for attribute values as well as element text.
std::string xmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string base64Encode(const std::string& bytes) {
    // Every started group of three bytes gives four characters, and EVP_EncodeBlock adds a
    // terminating zero, hence the extra byte. For 5 bytes that is 4 * 2 + 1 = 9; the call returns
    // 8, and the resize cuts the zero off.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return out;
}

// The caller's bytes are assigned only at the end, so a failed decoding leaves them as they were.
// Empty text is accepted and gives empty bytes.
bool base64Decode(const std::string& text, std::string& bytes) {
    if (text.size() % 4 != 0)
        return false;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return false;
    size_t size = static_cast<size_t>(n);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (!text.empty() && text.back() == '=')
        --size;
    // A second padding character takes off another byte. "TWE=" decodes to 3 bytes and keeps 2,
    // "TQ==" decodes to 3 and keeps 1.
    if (text.size() > 1 && text[text.size() - 2] == '=')
        --size;
    out.resize(size);
    bytes = out;
    return true;
}
