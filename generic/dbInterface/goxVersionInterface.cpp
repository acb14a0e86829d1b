/*
 * Fetches version details over SOAP and keeps them in the adaptor's static cache. getMapping first
 * tries to answer wholly from that cache; a single miss sends the complete ID list to the server,
 * and the converted reply is cached for later calls. The constructor registers the object with
 * goxDBInterface, whose notice empties the cache through update. getVersionDetail goes through
 * getMapping with a list of one ID.
 */
#include "goxVersionInterface.h"

#include "SoapUserDetail.h"
#include "VersionWSSoapBinding.h"
#include "WstringSoapArrayHolder.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"
#include "goxVersionInterfaceAdaptor.h"

goxVersionInterface* goxVersionInterface::it() {
    static goxVersionInterface instance;
    return &instance;
}

goxVersionInterface::goxVersionInterface() {
    addSubject(goxDBInterface::it());
}

goxVersionInterface::~goxVersionInterface() = default;

void goxVersionInterface::update(Subject* subject) {
    // Notices from any other subject leave the cache as it is.
    if (subject == goxDBInterface::it())
        goxVersionInterfaceAdaptor::fCache.clear();
}

goxVersionDetailList goxVersionInterface::getMapping(const std::vector<std::wstring>& ids, bool* fetched) {
    if (fetched)
        *fetched = true;
    goxVersionDetailList result;
    if (ids.empty())
        return result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    // Tested before the cache is read, so without a login even details already cached are not
    // handed out.
    if (!user.hasCredentials()) {
        if (fetched)
            *fetched = false;
        return result;
    }

    // The cached details up to the first miss.
    bool allCached = true;
    // The search ends at the first miss: with A and C cached but not B, a request for A, B, C
    // leaves only A in result, and that is what a failed call returns.
    for (const std::wstring& id : ids) {
        auto hit = goxVersionInterfaceAdaptor::fCache.find(id);
        if (hit == goxVersionInterfaceAdaptor::fCache.end()) {
            allCached = false;
            break;
        }
        result.push_back(hit->second);
    }
    if (allCached)
        return result;
    // Every way out below but a whole "OK" reply is a lookup that could not be made.
    if (fetched)
        *fetched = false;

    VersionWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getMapping", L"");
    SoapUserDetail<version__UserDetail> request(user);
    WstringSoapArrayHolder idHolder(ids);
    version__VersionObjectArray idArray;
    idArray.versionObjectID = idHolder.getVector();
    idArray.soap = nullptr;
    version__getMappingResponse response;
    if (proxy.version__getMapping(request.get(), &idArray, response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    const version__VersionDetailArray* reply = response._return;
    if (!reply)
        return result;
    // A call that went through can still carry an error of the service itself, so the reply's own
    // status is checked as well.
    if (goxKOVAStringUtils::fromUTF8(reply->status) != goxDBInterface::getOKString()) {
        goxReportError::method(GOX_SITE, "WebService returned error %s", reply->status.c_str());
        goxVersionInterfaceAdaptor::setCache(result);
        return result;
    }
    // A new list is needed because result may already hold leading cached details; the request
    // named every ID, so appending the reply there would list those versions twice.
    goxVersionDetailList converted;
    converted.reserve(reply->value.size());
    for (const version__VersionDetail* detail : reply->value)
        converted.push_back(goxVersionInterfaceAdaptor::convert(detail));
    goxVersionInterfaceAdaptor::setCache(converted);
    if (fetched)
        *fetched = true;
    return converted;
}

goxVersionDetail goxVersionInterface::getVersionDetail(const std::wstring& id, bool* fetched) {
    if (fetched)
        *fetched = true;
    // An empty ID asks for nothing, so no request is made and fetched stays true.
    if (id.empty())
        return goxVersionDetail();
    goxVersionDetailList list = getMapping({id}, fetched);
    return list.empty() ? goxVersionDetail() : list.front();
}
