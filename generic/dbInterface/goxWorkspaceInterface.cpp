/*
 * Asks the workspace service for one user's workspaces and converts the reply entry by entry. The
 * user comes in as a parameter and no earlier answer is reused. A failed call is reported and
 * gives an empty list.
 */
#include "goxWorkspaceInterface.h"

#include "SoapUserDetail.h"
#include "WorkspaceWSSoapBinding.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"

std::vector<goxWorkspaceDetail> goxWorkspaceInterface::getWorkspaceList(const goxUserDetail& userDetail) {
    std::vector<goxWorkspaceDetail> result;
    WorkspaceWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, userDetail, proxy.soap, "getWorkspaceList", L"");
    SoapUserDetail<workspace__UserDetail> request(userDetail);
    workspace__getWorkspaceListResponse response;
    // The SOAP context is tested first, so without one no call is tried and control goes to the
    // error branch.
    if (proxy.soap && proxy.workspace__getWorkspaceList(request.get(), response) == SOAP_OK) {
        // A successful response without a list gives an empty result and no report.
        if (response._return) {
            result.reserve(response._return->value.size());
            for (const workspace__WorkspaceDetail* entry : response._return->value) {
                if (!entry)
                    continue;
                // The entry's status is passed on unchecked, so entries with any status are
                // listed.
                result.emplace_back(goxKOVAStringUtils::fromUTF8(entry->status),
                                    goxWorkspaceID(goxKOVAStringUtils::fromUTF8(entry->workspaceID)),
                                    goxKOVAStringUtils::fromUTF8(entry->name), entry->terminated);
            }
        }
    } else {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
    }
    return result;
}
