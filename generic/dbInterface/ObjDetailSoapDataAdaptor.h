#pragma once
// The request side of getObjectList: object detail requests, their selectors and asset details as
// the records of the object retrieval service. Each adaptor owns the record it builds and the
// UTF-8 texts the record points at; each holder owns its adaptors. They live for one call.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxDBAdaptorTemplate.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectDetailSelector.h"
#include "kovaWSH.h"

// One attribute as it goes on the wire: the attribute ID and every price number asked for it.
class ConvAttribSelector : public goxAttribID {
public:
    ConvAttribSelector(const goxAttribID& id, const std::set<int32_t>& priceNumbers)
        : goxAttribID(id), priceNumbers(priceNumbers) {}
    std::set<int32_t> priceNumbers;
};

class AttribSelectorSoapDataAdaptor : public SoapDataAdaptor<ConvAttribSelector, obj__AttribSelector> {
public:
    explicit AttribSelectorSoapDataAdaptor(const ConvAttribSelector& value);
    void buildData() override;

private:
    std::string attribID, transformation, sourceRef, attributeRef, targetID, targetType;
    int termItem = 0, valueMode = 0;
};

class goxAttribSelectorSoapArrayHolder : public SoapPointerArrayHolder<ConvAttribSelector, obj__AttribSelector> {
public:
    // One adaptor per entry, in set order; the set must outlive the holder.
    void setData(const std::set<ConvAttribSelector>& selectors);
};

class AssetSelectorSoapDataAdaptor : public SoapDataAdaptor<goxAssetSelector, obj__AssetSelector> {
public:
    explicit AssetSelectorSoapDataAdaptor(const goxAssetSelector& value);
    void buildData() override;

private:
    std::string objectID, objectTypeID, version;
};

class goxAssetSelectorSoapArrayHolder : public SoapPointerArrayHolder<goxAssetSelector, obj__AssetSelector> {
public:
    explicit goxAssetSelectorSoapArrayHolder(const std::set<goxAssetSelector>& selectors);
};

class AttribGroupSelectorSoapDataAdaptor
    : public SoapDataAdaptor<goxAttribGroupSelector, obj__AttributeGroupSelector> {
public:
    explicit AttribGroupSelectorSoapDataAdaptor(const goxAttribGroupSelector& value);
    void buildData() override;

private:
    std::set<ConvAttribSelector> merged;
    goxAttribSelectorSoapArrayHolder attribHolder;
};

class goxAttribGroupSoapArrayHolder
    : public SoapPointerArrayHolder<goxAttribGroupSelector, obj__AttributeGroupSelector> {
public:
    explicit goxAttribGroupSoapArrayHolder(const std::set<goxAttribGroupSelector>& selectors);
};

// The sub-selectors of a selector, with the reference type IDs they travel under.
class goxObjSrcSelMapSoapArrayHolder : public SoapPointerArrayHolder<goxObjectDetailSelector, obj__ObjectSelector> {
public:
    void setData(const goxObjectDetailSelector::SubSelectorMap& map);

private:
    std::vector<std::string> refTypeIDs;  // reserved once, so the records' pointers stay valid
};

class ObjDetailSelectorSoapDataAdaptor : public SoapDataAdaptor<goxObjectDetailSelector, obj__ObjectSelector> {
public:
    ObjDetailSelectorSoapDataAdaptor(const goxObjectDetailSelector& value, const std::wstring& nodeFilter);
    void buildData() override;

private:
    std::set<ConvAttribSelector> merged;
    goxAttribSelectorSoapArrayHolder attribHolder;
    goxAssetSelectorSoapArrayHolder assetHolder;
    std::vector<std::string> tableIDs;
    goxAttribGroupSoapArrayHolder groupHolder;
    std::string nodeFilter;
    int versionListRequest = 0;
    goxObjSrcSelMapSoapArrayHolder subHolder;
};

class ObjDetailSoapDataAdaptor : public SoapDataAdaptor<goxObjectDetailRequest, obj__ObjectDetailRetriever> {
public:
    explicit ObjDetailSoapDataAdaptor(const goxObjectDetailRequest& value);
    // The format is read from the service when the record is built.
    void buildData() override;

private:
    std::string contextID, objectID, objectTypeID, workspaceID, version, plan, displayContextID;
    std::unique_ptr<ObjDetailSelectorSoapDataAdaptor> selector;
};

class ObjDetailSoapArrayHolder : public SoapArrayHolder<goxObjectDetailRequest, obj__ObjectDetailRetriever> {
public:
    // One adaptor per request, in order; the requests must outlive the holder.
    explicit ObjDetailSoapArrayHolder(const std::vector<goxObjectDetailRequest>& requests);
    // Fills the request array with one pointer per built record, in request order.
    void fill(obj__ObjectDetailRetrieverArray& array);
};

class AssetDetailSoapDataAdaptor : public SoapDataAdaptor<goxAssetDetail, obj__AssetDetail> {
public:
    explicit AssetDetailSoapDataAdaptor(const goxAssetDetail& value) : SoapDataAdaptor(&value) {}
    void buildData() override;
};

class AssetDetailArrayHolder : public SoapArrayHolder<goxAssetDetail, obj__AssetDetail> {
public:
    explicit AssetDetailArrayHolder(const std::vector<goxAssetDetail>& assets);
};
