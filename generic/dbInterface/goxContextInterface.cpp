/*
 * Asks the server's context service for a user's contexts and turns the UTF-8 texts of the SOAP
 * reply into wide-string details. The details hold their own strings, so the list outlives the
 * proxy and the response, which end with the call.
 */
#include "goxContextInterface.h"

#include "ContextWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"

std::vector<goxContextDetail> goxContextInterface::getContextList(const goxUserDetail& userDetail) {
    std::vector<goxContextDetail> result;
    ContextWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, userDetail, proxy.soap, "getContextList", L"");
    SoapUserDetail<context__UserDetail> request(userDetail);
    context__getContextListResponse response;
    // A missing soap object takes the same branch as a failed call and is reported; a successful
    // reply without a list gives an empty result and no report.
    if (proxy.soap && proxy.context__getContextList(request.get(), response) == SOAP_OK) {
        if (response._return) {
            result.reserve(response._return->value.size());
            for (const context__ContextDetail* entry : response._return->value) {
                if (!entry)
                    continue;
                result.emplace_back(goxKOVAStringUtils::fromUTF8(entry->status),
                                    goxContextID(goxKOVAStringUtils::fromUTF8(entry->id)),
                                    goxKOVAStringUtils::fromUTF8(entry->name));
            }
        }
    } else {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
    }
    return result;
}
