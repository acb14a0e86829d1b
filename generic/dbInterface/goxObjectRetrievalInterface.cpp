#include "goxObjectRetrievalInterface.h"

#include "ObjDetailSoapDataAdaptor.h"
#include "ObjectRetrievalWSBinding.h"
#include "SoapUserDetail.h"
#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxObjectDetailAdaptor.h"
#include "goxPerformance.h"
#include "goxReportError.h"
#include "goxUserDetail.h"

namespace {

const char* const INDESIGN = "InDesign";

bool loginComplete(const goxUserDetail& user)
{
    return !user.userName.empty() && !user.password.empty() && !user.server.empty();
}

}  // namespace

goxObjectRetrievalInterface* goxObjectRetrievalInterface::it()
{
    static goxObjectRetrievalInterface service;
    return &service;
}

goxObjectRetrievalInterface::goxObjectRetrievalInterface()
    : objectNameAttribID(goxAttribID::Factory::createObjectName()),
      objectIDAttribID(goxAttribID::Factory::createObjectID())
{
    addSubject(goxDBInterface::it());
}

void goxObjectRetrievalInterface::update(Subject*) {}

const std::string& goxObjectRetrievalInterface::getFormat()
{
    static const std::string format(INDESIGN);
    return format;
}

std::wstring goxObjectRetrievalInterface::getAssetLocation() const
{
    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    if (preferences.useDefaultAssetPath && !serverAssetLocation.empty()) return serverAssetLocation;
    return preferences.assetLocation;
}

int goxObjectRetrievalInterface::getImageType() const
{
    return getAssetLocation().empty() ? 3 : 4;
}

bool goxObjectRetrievalInterface::isPrefetchedObjectUserType(const goxKOVAObjectRef& object) const
{
    return userTypes.count(object) != 0;
}

const std::wstring& goxObjectRetrievalInterface::getPrefetchedObjectUserType(const goxKOVAObjectRef& object) const
{
    auto it = userTypes.find(object);
    return it == userTypes.end() ? object.getObjectTypeID() : it->second;
}

std::vector<goxObjectDetail> goxObjectRetrievalInterface::fetch(const std::vector<goxObjectDetailRequest>& requests,
                                                                const std::vector<goxAssetDetail>& assets,
                                                                std::wstring* failure)
{
    std::vector<goxObjectDetail> result;
    goxPerformance::Item timing(goxPerformance::APPSERVER_CALL, std::string("getObjectDetail"));
    for (const goxObjectDetailRequest& request : requests)
        timing.addInfo(request.object.toString());

    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!loginComplete(user)) {
        if (failure)
            *failure = NO_LOGIN_STATUS;
        return result;
    }

    ObjectRetrievalWSBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getObjectDetail", L"");
    SoapUserDetail<obj__UserDetail> userDetail(user);
    ObjDetailSoapArrayHolder requestHolder(requests);
    AssetDetailArrayHolder assetHolder(assets);
    obj__ObjectDetailRetrieverArray requestArray;
    requestHolder.fill(requestArray);
    obj__AssetDetailArray assetArray;
    assetHolder.getVectorOfPointers(assetArray.value);
    obj__getObjectListResponse response;
    response._return = nullptr;

    if (proxy.obj__getObjectList(userDetail.get(), &requestArray, &assetArray, response) != SOAP_OK) {
        std::string message = goxInterfaceUtils::makeErrorMessage(proxy.soap);
        goxReportError::method(GOX_SITE, "%s", message.c_str());
        if (failure)
            *failure = message.empty() ? L"The object detail call failed" : goxKOVAStringUtils::fromUTF8(message);
    } else if (response._return) {
        goxObjectDetailAdaptor::vectorConvert(response._return->value, result);
    }
    return result;
}

std::vector<goxObjectDetail> goxObjectRetrievalInterface::getObjectDetail(
    const std::vector<goxObjectDetailRequest>& requests, const std::vector<goxAssetDetail>& assets)
{
    return fetch(requests, assets, nullptr);
}

std::vector<goxObjectDetail> goxObjectRetrievalInterface::getObjectDetail(
    const std::vector<goxObjectDetailRequest>& requests)
{
    return fetch(requests, {}, nullptr);
}

goxObjectDetail goxObjectRetrievalInterface::getObjectDetail(const goxObjectDetailRequest& request,
                                                             const std::vector<goxAssetDetail>& assets, bool format)
{
    formatFlag = format;
    std::wstring failure;
    std::vector<goxObjectDetail> details = fetch({request}, assets, &failure);
    formatFlag = true;
    if (details.size() == 1)
        return std::move(details.front());
    // Not the server's answer: an empty detail whose status says why, never "OK".
    goxObjectDetail none;
    none.status = !failure.empty() ? failure : details.empty() ? NO_DETAIL_STATUS : SEVERAL_DETAILS_STATUS;
    return none;
}

goxObjectDetail goxObjectRetrievalInterface::getObjectDetail(const goxObjectDetailRequest& request, bool format)
{
    return getObjectDetail(request, {}, format);
}

void goxObjectRetrievalInterface::executeRestAPIGet(const std::string& path, unsigned long sizeHint,
                                                    std::vector<unsigned char>& body)
{
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!loginComplete(user) || path.empty())
        return;
    std::string fullPath = path[0] == '/' ? path : "/" + path;
    goxInterfaceUtils::CurlWrapper curl(fullPath.c_str(), "0xa7a00kKOVAErrorInRestapiCall", "executeRestAPIGet");
    curl.addDownloadFunction(goxObjectDetailAdaptor::DownloadWriteFunction, &body, false);
    if (sizeHint != 0)
        body.reserve(sizeHint);
    curl.perform();
}
