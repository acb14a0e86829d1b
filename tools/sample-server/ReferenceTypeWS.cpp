// "/IntegrationAPI/ReferenceTypeWS": the reference types of attributes.xml, one list per kind,
// named in the display context; the user detail carries the credentials as XML attributes.
#include <algorithm>

#include "SoapServices.h"

namespace {

// Builds one list operation. The lambda copies kind and operation because it is stored in the
// service and runs long after this call returns.
SoapOperation listOf(const std::string& kind, const std::string& operation) {
    return {"userDetail", true,
            [kind, operation](const pugi::xml_node& request, const DataSet& data, const SampleUser&,
                              SoapFault& fault) -> std::string {
                pugi::xml_node context = requireParam(request, "displayContext", fault);
                // The empty content becomes a fault reply only if fault.code is set; handleSoap
                // would otherwise wrap it as a normal response.
                if (!context)
                    return {};
                std::string ctx = context.text().get();
                std::string out = "<" + operation + "Return>";
                for (const SampleReferenceType& r : data.referenceTypes) {
                    // A type without contexts is listed in every context, one with contexts only
                    // on an exact match. An unknown context is therefore no error: it yields just
                    // the unrestricted types of the kind.
                    if (r.kind != kind ||
                        (!r.contexts.empty() && std::find(r.contexts.begin(), r.contexts.end(), ctx) == r.contexts.end()))
                        continue;
                    out += "<referenceTypeDetails>" + xmlElement("id", r.id) +
                           xmlElement("name", nameIn(r.names, ctx, "")) + "</referenceTypeDetails>";
                }
                return out + "</" + operation + "Return>";
            }};
}

}  // namespace

SoapService referenceTypeService() {
    SoapService service{"urn:ReferenceTypeWS", {}};
    for (const char* kind : {"Asset", "Product", "Classification", "Entity"}) {
        std::string operation = std::string("get") + kind + "ReferenceTypeDetailList";
        std::string lower = kind;
        // The shift needs a capital A to Z first: "Asset" becomes "asset", compared
        // case-sensitively with r.kind, while the operation stays getAssetReferenceTypeDetailList.
        lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
        service.operations[operation] = listOf(lower, operation);
    }
    return service;
}
