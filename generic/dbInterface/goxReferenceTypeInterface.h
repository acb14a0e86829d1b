#pragma once
// The server's reference types (the kinds of link an object has to an asset, a product, a
// classification or an entity), one list per kind for one context at a time. Each kind keeps
// the list of the context asked for last; asking for another context fetches again.
#include <string>
#include <vector>

#include "Observer.h"
#include "goxAttributeDetail.h"
#include "goxContextID.h"

class ReferenceTypeWSSoapBinding;
class refType__UserDetail;
class refType__ReferenceTypeDetail;
class refType__ReferenceTypeDetailList;

// One kind of reference type with its cached list.
class ReferenceInterface {
public:
    ReferenceInterface() = default;
    virtual ~ReferenceInterface() = default;
    ReferenceInterface(const ReferenceInterface&) = delete;
    ReferenceInterface& operator=(const ReferenceInterface&) = delete;

    // Forgets the list and its context; the next question fetches again.
    virtual void clearCache();
    // The kind's list operation, for traces ("getAssetReferenceTypeList: ").
    virtual std::wstring getSnoopMethodName() const = 0;
    // Makes the kind's call; the reply's list (owned by the proxy), or null after a failure
    // (reported) or when the reply carries none.
    virtual refType__ReferenceTypeDetailList* performSoapCall(ReferenceTypeWSSoapBinding& proxy,
                                                              refType__UserDetail* userDetail,
                                                              const std::string& contextID) = 0;

    // The reference types of the context, in reply order. The context is recorded before the
    // call, so a failed fetch is not repeated for it; the list is then empty, never another
    // context's. The reference stays valid until the kind's next fetch or cache clearing.
    const std::vector<goxAttributeDetail>& getReferenceTypeList(const goxContextID& context);

    // A reference type as an attribute detail: empty status, the ID as a plain attribute ID,
    // the name.
    static goxAttributeDetail convert(const refType__ReferenceTypeDetail* detail);

private:
    std::vector<goxAttributeDetail> fList;
    bool fInvalid = true;
    goxContextID fContext;
};

class goxReferenceTypeInterface : public Observer {
public:
    // The process-wide service, following the connection from its creation.
    static goxReferenceTypeInterface* it();
    ~goxReferenceTypeInterface() override;

    // The connection cleared its caches: every kind fetches again.
    void update(Subject* subject) override;

    const std::vector<goxAttributeDetail>& getAssetReferenceTypeList(const goxContextID& context);
    const std::vector<goxAttributeDetail>& getProductReferenceTypeList(const goxContextID& context);
    const std::vector<goxAttributeDetail>& getClassificationReferenceTypeList(const goxContextID& context);
    const std::vector<goxAttributeDetail>& getEntityReferenceTypeList(const goxContextID& context);

private:
    goxReferenceTypeInterface();
};
