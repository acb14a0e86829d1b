/*
 * Asks the server for the table types below a parent and turns the reply into plain values. Each
 * call needs the current user's credentials, sets up its own proxy, sends the three IDs as UTF-8
 * and converts the entries while the proxy still exists. No state is kept between calls.
 */
#include "goxTableTypeInterface.h"

#include "SoapUserDetail.h"
#include "TableTypeWSSoapBinding.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"

goxTableTypeInterface* goxTableTypeInterface::it() {
    static goxTableTypeInterface instance;
    return &instance;
}

// An empty list can mean no credentials, a failed call, an absent reply or no entries; only the
// failed call is reported.
std::vector<goxTableTypeDetail> goxTableTypeInterface::getTableTypeList(const goxContextID& contextID,
                                                                        const goxWorkspaceID& workspaceID,
                                                                        const std::wstring& parentID) {
    std::vector<goxTableTypeDetail> result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;

    TableTypeWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getTableTypeList", L"");
    SoapUserDetail<tableType__UserDetail> userDetail(user);
    tableType__getListResponse response;
    if (proxy.tableType__getList(userDetail.get(), goxKOVAStringUtils::toUTF8(parentID),
                                 goxKOVAStringUtils::toUTF8(contextID.getID()),
                                 goxKOVAStringUtils::toUTF8(workspaceID.getID()), response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    if (!response._return)
        return result;
    // The status is not checked here and travels only inside the entries, so a reply without
    // entries passes no status on.
    const std::wstring status = goxKOVAStringUtils::fromUTF8(response._return->status);
    result.reserve(response._return->value.size());
    for (const tableType__TableTypeDetail* entry : response._return->value) {
        if (!entry)
            continue;
        goxTableTypeDetail detail(status);
        detail.id.setID(goxKOVAStringUtils::fromUTF8(entry->id));
        detail.name = goxKOVAStringUtils::fromUTF8(entry->name);
        detail.isGroup = entry->isGroup;
        result.push_back(std::move(detail));
    }
    return result;
}
