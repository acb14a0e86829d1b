/*
 * Answers the reference type lists of four kinds from a cache, calling the server on a miss. A
 * public getter of goxReferenceTypeInterface hands its context to the file-level object of its
 * kind, whose getReferenceTypeList compares it with the cached context, makes the call through
 * performSoapCall and converts the reply. RefInterfaceKind supplies that call as a template, so
 * the kinds differ only in proxy method, response type and trace name. The singleton observes
 * goxDBInterface, and an update from it empties the four caches.
 */
#include "goxReferenceTypeInterface.h"

#include "ReferenceTypeWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxReportError.h"

namespace {

// The call of one kind: the proxy method and its response type.
template <class Response, int (ReferenceTypeWSSoapBinding::*Method)(refType__UserDetail*, const std::string&, Response&)>
class RefInterfaceKind : public ReferenceInterface {
public:
    // Keeps the pointer, not a copy, so the text has to outlive the object; the string literals
    // passed below do.
    explicit RefInterfaceKind(const wchar_t* snoopName) : fSnoopName(snoopName) {}

    std::wstring getSnoopMethodName() const override { return fSnoopName; }

    refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& proxy, refType__UserDetail* userDetail,
                                                      const std::string& contextID) override {
        // The response dies with this call but the list does not: _return is a pointer to data
        // that belongs to the proxy.
        Response response;
        if ((proxy.*Method)(userDetail, contextID, response) != SOAP_OK) {
            goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
            return nullptr;
        }
        return response._return;
    }

private:
    const wchar_t* fSnoopName;
};

using AssetRefInterface = RefInterfaceKind<refType__getAssetReferenceTypeDetailListResponse,
                                           &ReferenceTypeWSSoapBinding::refType__getAssetReferenceTypeDetailList>;
using ProductRefInterface = RefInterfaceKind<refType__getProductReferenceTypeDetailListResponse,
                                             &ReferenceTypeWSSoapBinding::refType__getProductReferenceTypeDetailList>;
using ClassificationRefInterface =
    RefInterfaceKind<refType__getClassificationReferenceTypeDetailListResponse,
                     &ReferenceTypeWSSoapBinding::refType__getClassificationReferenceTypeDetailList>;
using EntityRefInterface = RefInterfaceKind<refType__getEntityReferenceTypeDetailListResponse,
                                            &ReferenceTypeWSSoapBinding::refType__getEntityReferenceTypeDetailList>;

// One object per kind, each with its own context and list, so fetching one kind for a new context
// leaves the other kinds' lists cached.
AssetRefInterface sAssetRefInterface(L"getAssetReferenceTypeList: ");
ProductRefInterface sProductRefInterface(L"getProductReferenceTypeList: ");
ClassificationRefInterface sClassificationRefInterface(L"getClassificationReferenceTypeList: ");
EntityRefInterface sEntityRefInterface(L"getEntityReferenceTypeList: ");

}  // namespace

// The list is emptied along with the flag, so a next fetch that happens to ask for an equal
// context still starts from an empty list.
void ReferenceInterface::clearCache() {
    fInvalid = true;
    fList.clear();
    fContext = goxContextID();
}

const std::vector<goxAttributeDetail>& ReferenceInterface::getReferenceTypeList(const goxContextID& context) {
    bool sameContext = context.getID() == fContext.getID();
    if (!fInvalid && sameContext)
        return fList;
    fInvalid = false;
    fContext = context;
    // Whatever happens below, the list answered is the new context's, never the previous one's.
    if (!sameContext)
        fList.clear();

    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    // Without credentials no call is made, and the empty list then counts as this context's answer
    // until the cache is cleared or another context is asked for.
    if (!user.hasCredentials())
        return fList;
    // Must live until the conversion below is done, since the reply's list goes with it.
    ReferenceTypeWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getReferenceTypeList", L"");
    SoapUserDetail<refType__UserDetail> request(user);
    if (const refType__ReferenceTypeDetailList* list =
            performSoapCall(proxy, request.get(), goxKOVAStringUtils::toUTF8(context.getID()))) {
        // Built aside and moved in when complete, so fList never holds part of a reply.
        std::vector<goxAttributeDetail> converted;
        converted.reserve(list->referenceTypeDetails.size());
        for (const refType__ReferenceTypeDetail* detail : list->referenceTypeDetails)
            converted.push_back(convert(detail));
        fList = std::move(converted);
    }
    return fList;
}

// A null entry becomes a default detail instead of being skipped, so the result has as many
// entries as the reply, at the same positions.
goxAttributeDetail ReferenceInterface::convert(const refType__ReferenceTypeDetail* detail) {
    if (!detail)
        return goxAttributeDetail();
    goxAttribID id;
    id.setID(goxKOVAStringUtils::fromUTF8(detail->id));
    return goxAttributeDetail(L"", id, goxKOVAStringUtils::fromUTF8(detail->name));
}

// The instance is created by the first call, and its constructor registers it with goxDBInterface.
goxReferenceTypeInterface* goxReferenceTypeInterface::it() {
    static goxReferenceTypeInterface instance;
    return &instance;
}

goxReferenceTypeInterface::goxReferenceTypeInterface() {
    addSubject(goxDBInterface::it());
}

goxReferenceTypeInterface::~goxReferenceTypeInterface() = default;

void goxReferenceTypeInterface::update(Subject* subject) {
    if (subject != goxDBInterface::it())
        return;
    sAssetRefInterface.clearCache();
    sProductRefInterface.clearCache();
    sClassificationRefInterface.clearCache();
    sEntityRefInterface.clearCache();
}

const std::vector<goxAttributeDetail>& goxReferenceTypeInterface::getAssetReferenceTypeList(const goxContextID& context) {
    return sAssetRefInterface.getReferenceTypeList(context);
}

const std::vector<goxAttributeDetail>& goxReferenceTypeInterface::getProductReferenceTypeList(
    const goxContextID& context) {
    return sProductRefInterface.getReferenceTypeList(context);
}

const std::vector<goxAttributeDetail>& goxReferenceTypeInterface::getClassificationReferenceTypeList(
    const goxContextID& context) {
    return sClassificationRefInterface.getReferenceTypeList(context);
}

const std::vector<goxAttributeDetail>& goxReferenceTypeInterface::getEntityReferenceTypeList(
    const goxContextID& context) {
    return sEntityRefInterface.getReferenceTypeList(context);
}
