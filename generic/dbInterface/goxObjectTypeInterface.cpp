/*
 * Asks the server's object type service for icons and for user type details, and converts the
 * UTF-8 SOAP replies into the plug-in's own values. Icons are requested anew on each call, while
 * user type details go through a file-wide cache that holds one context and workspace at a time.
 * The service observes the database interface, whose notifications empty that cache. Requests need
 * credentials; without them, or after a failed call, the caller gets an empty result.
 */
#include "goxObjectTypeInterface.h"

#include <map>

#include "ObjectTypeWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "WstringSoapArrayHolder.h"
#include "goxAttribID.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"

namespace {

// The user type details fetched for the remembered context and workspace, by requested ID.
std::map<goxUserTypeDetail::ID, goxUserTypeDetail>& userTypeCache() {
    static std::map<goxUserTypeDetail::ID, goxUserTypeDetail> cache;
    return cache;
}

goxContextID& cachedContext() {
    static goxContextID id;
    return id;
}

goxWorkspaceID& cachedWorkspace() {
    static goxWorkspaceID id;
    return id;
}

}  // namespace

goxObjectTypeInterface* goxObjectTypeInterface::it() {
    static goxObjectTypeInterface instance;
    return &instance;
}

goxObjectTypeInterface::goxObjectTypeInterface() {
    addSubject(goxDBInterface::it());
    // Credentials set before this object existed were notified without it, so that update is made
    // up for here.
    if (goxDBInterface::it()->getUserDetail().hasCredentials())
        update(goxDBInterface::it());
}

goxObjectTypeInterface::~goxObjectTypeInterface() = default;

void goxObjectTypeInterface::update(Subject* subject) {
    // The remembered context and workspace stay as they are: with the map empty, the next lookup
    // misses whatever the pair.
    if (subject == goxDBInterface::it())
        userTypeCache().clear();
}

std::vector<goxObjectTypeDetail> goxObjectTypeInterface::getObjectTypeList(const std::vector<std::wstring>& typeIDs,
                                                                           bool getStandardIcons) {
    std::vector<goxObjectTypeDetail> result;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;

    ObjectTypeWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getObjectTypeList", L"");
    SoapUserDetail<objt__UserDetail> userDetail(user);
    // An empty list is sent all the same, as an empty element.
    WstringSoapArrayHolder ids(typeIDs);
    objt__StringList list;
    // The list lives on the stack, so it is tied to no gSOAP context.
    list.soap = nullptr;
    list.value = ids.getVector();
    objt__getObjectUserTypeIconResponse response;
    if (proxy.objt__getObjectUserTypeIcon(userDetail.get(), &list, getStandardIcons, response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    // A successful call may still carry no list; that gives an empty result without a report.
    if (!response._return)
        return result;
    result.reserve(response._return->value.size());
    for (const objt__ObjectUserTypeIcon* entry : response._return->value) {
        // Skipped entries make the result shorter than the reply, so match details by
        // `objectUserTypeID`, not by position in `typeIDs`.
        if (!entry)
            continue;
        // An entry is kept whatever its status; the caller has to look at it.
        goxObjectTypeDetail detail(goxKOVAStringUtils::fromUTF8(entry->status));
        detail.objectUserTypeID = goxKOVAStringUtils::fromUTF8(entry->objectUserTypeID);
        detail.iconName = goxKOVAStringUtils::fromUTF8(entry->iconName);
        if (entry->icon && !entry->icon->empty())
            detail.icon = goxInterfaceUtils::decodeBase64(*entry->icon);
        result.push_back(std::move(detail));
    }
    return result;
}

goxUserTypeDetail goxObjectTypeInterface::getUserTypeDetail(const goxContextID& contextID,
                                                            const goxWorkspaceID& workspaceID,
                                                            const goxUserTypeDetail::ID& userTypeID) {
    goxUserTypeDetail result;
    // The cache belongs to one context and workspace: another pair drops it before the lookup.
    if (contextID.compare(cachedContext()) != 0 || workspaceID.compare(cachedWorkspace()) != 0)
        userTypeCache().clear();
    // Remembered before the request, so that the pair matches the emptied cache even when the call
    // fails. Example: a type cached under context A, then asked for under B, is fetched again, and
    // once more on going back to A.
    cachedContext() = contextID;
    cachedWorkspace() = workspaceID;
    auto cached = userTypeCache().find(userTypeID);
    // A hit is answered before the credentials are looked at, as a copy.
    if (cached != userTypeCache().end())
        return cached->second;

    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    if (!user.hasCredentials())
        return result;

    ObjectTypeWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getUserTypeDetail", L"");
    SoapUserDetail<objt__UserDetail> userDetail(user);
    objt__getUserTypeDetailResponse response;
    if (proxy.objt__getUserTypeDetail(userDetail.get(), goxKOVAStringUtils::toUTF8(contextID.getID()),
                                      goxKOVAStringUtils::toUTF8(workspaceID.getID()),
                                      goxKOVAStringUtils::toUTF8(userTypeID.getID()), response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        // Nothing is cached on this road, so the next call for the ID asks the server again.
        return result;
    }
    const objt__UserTypeDetail* reply = response._return;
    if (!reply)
        return result;
    result.status = goxKOVAStringUtils::fromUTF8(reply->status);
    result.info = goxObjectTypeAdaptor::convert(reply->info);
    result.children.reserve(reply->children.size());
    // A null child becomes an empty entry, which keeps the count and order of the reply.
    for (const objt__UserTypeInfo* child : reply->children)
        result.children.push_back(goxObjectTypeAdaptor::convert(child));
    for (const std::string& attr : reply->validAttr) {
        if (attr.empty())
            continue;
        goxAttribID id;
        id.setID(goxKOVAStringUtils::fromUTF8(attr));
        result.validAttr.push_back(id);
    }
    // Cached under the ID asked for, whatever its status.
    userTypeCache()[userTypeID] = result;
    return result;
}

// A null `info` gives a default `Info`, so callers pass reply pointers unchecked.
goxUserTypeDetail::Info goxObjectTypeAdaptor::convert(const objt__UserTypeInfo* info) {
    goxUserTypeDetail::Info result;
    if (!info)
        return result;
    result.id = goxUserTypeDetail::ID(goxKOVAStringUtils::fromUTF8(info->userTypeID));
    result.name = goxKOVAStringUtils::fromUTF8(info->name);
    return result;
}
