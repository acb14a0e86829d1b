#pragma once
// The SOAP services of the sample server: for each endpoint path its namespace and operations.
// An operation names the parameter that carries the caller's credentials and builds the return
// element of its reply from the data set.
#include <functional>
#include <map>
#include <string>

#include <pugixml.hpp>

#include "DataSet.h"

// A fault that an operation answers with instead of a reply.
struct SoapFault {
    std::string code;
    std::string string;
    std::string detail;  // literal XML of the detail's child, or empty
};

struct SoapOperation {
    // Name of the request's parameter element that holds "password" and "userName".
    std::string userDetailParam;
    // True when the user detail carries them as XML attributes rather than child elements.
    bool userDetailAsAttributes = false;
    // Builds the return element (the content of the response element); sets `fault` to refuse.
    // Runs under the server's mutex; an operation that changes the server's state (task locks)
    // takes the data set as `DataSet&`, the others as `const DataSet&`.
    std::function<std::string(const pugi::xml_node& request, DataSet& data, const SampleUser& user,
                              SoapFault& fault)>
        reply;
};

struct SoapService {
    std::string ns;
    std::map<std::string, SoapOperation> operations;
};

// The services that have a source file of their own.
SoapService attributeGroupService();
SoapService referenceTypeService();
SoapService versionService();
SoapService objectTypeService();
SoapService tableTypeService();
SoapService wfmService();
SoapService objectRetrievalService();
SoapService objectWriteService();
// Sets an object's revision (the control request "/_control/revision?object=ID&revision=N");
// "OK\n", or empty for an unknown object or an empty revision.
std::string setObjectRevision(DataSet& data, const std::string& id, const std::string& revision);
// Sets one value of an object in the running store (the /_control/set request): the values of
// the attribute stored for exactly that context and workspace (empty: for any) become `value`.
// Answers "old OLD\nnew NEW\n" (the values as the attribute reads in that scope, joined by ", ")
// in `answer`, or false with what was wrong.
bool setObjectValue(DataSet& data, const std::string& object, const std::string& attrib, const std::string& value,
                    const std::string& context, const std::string& workspace, std::string& answer);

// Services by endpoint path, such as "/IntegrationAPI/ContextWS".
const std::map<std::string, SoapService>& soapServices();

std::string xmlEscape(const std::string& text);
// One element with escaped text content: <name>text</name>.
std::string xmlElement(const char* name, const std::string& text);
// A parameter element of the request by its exact, unqualified name; when it is missing, a
// Client fault naming it is set and a null node returned.
pugi::xml_node requireParam(const pugi::xml_node& request, const char* name, SoapFault& fault);
std::string base64Encode(const std::string& bytes);
// Standard alphabet, padding required; false for anything else.
bool base64Decode(const std::string& text, std::string& bytes);
