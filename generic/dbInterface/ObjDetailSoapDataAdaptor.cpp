/*
 * Turns object detail requests into nested service records. A request adaptor builds a selector
 * adaptor, whose holders create further adaptors for attributes, assets, attribute groups and
 * sub-selectors, the last of these recursing into selector adaptors again. Constructors do most of
 * the conversion and merging; buildData then wires up the records, taking addresses of strings and
 * integers in the adaptors. Adaptors therefore have to stay in place until the records have been
 * used, and the source requests until the records have been built.
 */
#include "ObjDetailSoapDataAdaptor.h"

#include <map>

#include "goxKOVAStringUtils.h"
#include "goxObjectRetrievalInterface.h"

namespace {

std::string detailUtf8(const std::wstring& text) {
    return goxKOVAStringUtils::toUTF8(text);
}

const wchar_t* const OBJECT_NAME_ID = L"varlo.pseudoObjectName";
const wchar_t* const OBJECT_ID_ID = L"varlo.pseudoObjectID";

}  // namespace

// Texts and integers are copied into members because buildData hands out their addresses; the
// converted texts would otherwise be temporaries.
AttribSelectorSoapDataAdaptor::AttribSelectorSoapDataAdaptor(const ConvAttribSelector& value)
    : SoapDataAdaptor(&value), attribID(detailUtf8(value.getID())),
      transformation(detailUtf8(value.getTransformationID().getID())), sourceRef(detailUtf8(value.getSourceRef().getID())),
      attributeRef(detailUtf8(value.getAttributeRef().getID())),
      targetID(detailUtf8(value.getAttributeRef().getTargetObject().getObjectID())),
      targetType(detailUtf8(value.getAttributeRef().getTargetObject().getObjectTypeID())),
      termItem(value.getTermProperty()), valueMode(value.getValueMode())
{
}

void AttribSelectorSoapDataAdaptor::buildData()
{
    data = new obj__AttribSelector();
    data->attribID = attribID;
    data->priceNumber.assign(value->priceNumbers.begin(), value->priceNumbers.end());
    // An empty transformation or reference is sent as a null pointer, whereas the target ID,
    // target type, term item and value mode are sent even when empty or 0.
    data->transformation = transformation.empty() ? nullptr : &transformation;
    data->refTypeID = sourceRef.empty() ? nullptr : &sourceRef;
    data->referenceID = attributeRef.empty() ? nullptr : &attributeRef;
    data->refTargetObjectID = &targetID;
    data->termItem = &termItem;
    data->valueMode = &valueMode;
    data->refTargetObjectTypeID = &targetType;
}

void goxAttribSelectorSoapArrayHolder::setData(const std::set<ConvAttribSelector>& selectors)
{
    array.clear();
    adaptors.reserve(adaptors.size() + selectors.size());
    for (const ConvAttribSelector& s : selectors)
        adaptors.push_back(new AttribSelectorSoapDataAdaptor(s));
}

AssetSelectorSoapDataAdaptor::AssetSelectorSoapDataAdaptor(const goxAssetSelector& value)
    : SoapDataAdaptor(&value), objectID(detailUtf8(value.object.getObjectID())),
      objectTypeID(detailUtf8(value.object.getObjectTypeID())), version(detailUtf8(value.version))
{
}

void AssetSelectorSoapDataAdaptor::buildData()
{
    data = new obj__AssetSelector();
    data->referenceType = detailUtf8(value->referenceType.getID());
    // A selector by reference type alone names no object, so both object pointers are left unset
    // rather than pointing at empty texts.
    if (!value->object.empty()) {
        data->refObjectID = &objectID;
        data->refObjectTypeID = &objectTypeID;
    }
    data->refObjectVersion = version.empty() ? nullptr : &version;
}

goxAssetSelectorSoapArrayHolder::goxAssetSelectorSoapArrayHolder(const std::set<goxAssetSelector>& selectors)
{
    adaptors.reserve(selectors.size());
    for (const goxAssetSelector& s : selectors)
        adaptors.push_back(new AssetSelectorSoapDataAdaptor(s));
}

AttribGroupSelectorSoapDataAdaptor::AttribGroupSelectorSoapDataAdaptor(const goxAttribGroupSelector& value)
    : SoapDataAdaptor(&value)
{
    // Group members go out as they are: no price merging, no pseudo attribute dropped.
    for (const goxAttribID& id : value.attributes)
        merged.insert(ConvAttribSelector(id, {}));
    // The holder's adaptors point into merged, so the set is a member and is filled before this
    // call.
    attribHolder.setData(merged);
}

void AttribGroupSelectorSoapDataAdaptor::buildData()
{
    data = new obj__AttributeGroupSelector();
    data->attributeGroupID = detailUtf8(value->groupID);
    data->attribSelectors = attribHolder.getVector();
}

goxAttribGroupSoapArrayHolder::goxAttribGroupSoapArrayHolder(const std::set<goxAttribGroupSelector>& selectors)
{
    adaptors.reserve(selectors.size());
    for (const goxAttribGroupSelector& s : selectors)
        adaptors.push_back(new AttribGroupSelectorSoapDataAdaptor(s));
}

// Builds the sub-selector records first and labels them in a second pass over the same map, so
// that array[i] belongs to the i-th map entry in both. An empty map leaves the array empty.
void goxObjSrcSelMapSoapArrayHolder::setData(const goxObjectDetailSelector::SubSelectorMap& map)
{
    array.clear();
    if (map.empty())
        return;
    array.reserve(map.size());
    adaptors.reserve(adaptors.size() + map.size());
    for (const auto& [source, selector] : map) {
        // The node filter belongs to the map key, not to the selector, so it is passed separately.
        // The constructor converts the selector's own sub-selectors in turn.
        auto* adaptor = new ObjDetailSelectorSoapDataAdaptor(selector, source.getNodeFilter());
        adaptors.push_back(adaptor);
        array.push_back(adaptor->getData());
    }
    refTypeIDs.clear();
    refTypeIDs.reserve(map.size());
    size_t i = 0;
    for (const auto& [source, selector] : map) {
        (void)selector;
        // The children source travels without a reference type ID, but i still advances. With
        // three entries of which the second is the children source, refTypeIDs gets two texts, and
        // they go to array[0] and array[2].
        if (source.getID() != goxAttribID::CHILDREN_SOURCE_ID) {
            refTypeIDs.push_back(detailUtf8(source.getID()));
            array[i]->refTypeID = &refTypeIDs.back();
        }
        ++i;
    }
}

ObjDetailSelectorSoapDataAdaptor::ObjDetailSelectorSoapDataAdaptor(const goxObjectDetailSelector& value,
                                                                   const std::wstring& nodeFilterText)
    : SoapDataAdaptor(&value), assetHolder(value.assetSelectors), groupHolder(value.attributeGroups),
      nodeFilter(detailUtf8(nodeFilterText)), versionListRequest(value.versionListRequest)
{
    tableIDs.reserve(value.tables.size());
    for (const goxAttribID& table : value.tables)
        if (table.getID() != OBJECT_NAME_ID && table.getID() != OBJECT_ID_ID)
            tableIDs.push_back(detailUtf8(table.getID()));

    // An attribute asked for with several price numbers travels once, with all numbers above 0.
    const goxAttribID exportData = goxAttribID::Factory::createExportData();
    // Attributes are grouped under the ID that createNoNth returns, so the same attribute with
    // price numbers 0, 2 and 1 becomes one entry holding 1 and 2.
    std::map<goxAttribID, std::set<int32_t>> prices;
    for (const goxAttribID& id : value.attributes) {
        if (id.attribIDCompare(exportData) == 0)
            continue;
        // Looking up the key creates the entry before the number is tested, so an attribute
        // without a price number is still sent, with an empty list.
        std::set<int32_t>& numbers = prices[goxAttribID::Factory::createNoNth(id)];
        if (id.getPriceNumber() > 0)
            numbers.insert(id.getPriceNumber());
    }
    for (const auto& [id, numbers] : prices)
        merged.insert(ConvAttribSelector(id, numbers));
    attribHolder.setData(merged);
    subHolder.setData(value.subSelectors);
}

void ObjDetailSelectorSoapDataAdaptor::buildData()
{
    data = new obj__ObjectSelector();
    data->assetForm = value->assetForm;
    data->getAllAttr = value->getAllAttr;
    data->getAllAsset = value->getAllAsset;
    // The version list request and the node filter go by address into this adaptor, so even 0 or
    // an empty filter is sent.
    data->versionListRequest = &versionListRequest;
    data->attribSelectors = attribHolder.getVector();
    data->assetRefTypes = assetHolder.getVector();
    data->objectSelector = subHolder.getVector();
    data->tableForm = value->tableForm;
    data->tableIDs = tableIDs;
    data->getDefaultTemplate = value->getDefaultTemplate;
    data->attributeGroups = groupHolder.getVector();
    data->getPriceTemplate = value->getPriceTemplate;
    data->nodeFilterID = &nodeFilter;
}

ObjDetailSoapDataAdaptor::ObjDetailSoapDataAdaptor(const goxObjectDetailRequest& value)
    : SoapDataAdaptor(&value), contextID(detailUtf8(value.context.getID())), objectID(detailUtf8(value.object.getObjectID())),
      objectTypeID(detailUtf8(value.object.getObjectTypeID())), workspaceID(detailUtf8(value.workspace.getID())),
      plan(detailUtf8(value.plan)), displayContextID(detailUtf8(value.displayContext.getID()))
{
    // The top selector has no source above it and gets an empty node filter; a request without a
    // selector sends a null pointer.
    if (value.selector)
        selector = std::make_unique<ObjDetailSelectorSoapDataAdaptor>(*value.selector, std::wstring());
}

void ObjDetailSoapDataAdaptor::buildData()
{
    data = new obj__ObjectDetailRetriever();
    data->format = goxObjectRetrievalInterface::it()->getFormatFlag() ? goxObjectRetrievalInterface::getFormat()
                                                                      : std::string();
    data->objectTypeID = &objectTypeID;
    data->contextID = contextID;
    data->objectID = &objectID;
    data->selector = selector ? selector->getData() : nullptr;
    data->workspaceID = workspaceID;
    // The version is converted here, into a member that outlives the call; without a version,
    // versionObjectID is not set.
    if (!value->version.empty()) {
        version = detailUtf8(value->version);
        data->versionObjectID = &version;
    }
    data->planID = plan.empty() ? nullptr : &plan;
    data->displayContextID = displayContextID;
}

ObjDetailSoapArrayHolder::ObjDetailSoapArrayHolder(const std::vector<goxObjectDetailRequest>& requests)
{
    adaptors.reserve(requests.size());
    for (const goxObjectDetailRequest& r : requests)
        adaptors.push_back(new ObjDetailSoapDataAdaptor(r));
}

// The array receives addresses of elements in the holder's own vector, so it is usable only while
// the holder lives and that vector is not resized.
void ObjDetailSoapArrayHolder::fill(obj__ObjectDetailRetrieverArray& out)
{
    std::vector<obj__ObjectDetailRetriever>& records = getVector();
    out.value.clear();
    out.value.reserve(records.size());
    for (obj__ObjectDetailRetriever& r : records)
        out.value.push_back(&r);
}

// Texts and sizes are stored by value, so this record holds no pointers into the adaptor.
void AssetDetailSoapDataAdaptor::buildData()
{
    data = new obj__AssetDetail();
    data->name = detailUtf8(value->name);
    data->refObjectID = detailUtf8(value->object.getObjectID());
    data->refObjectTypeID = detailUtf8(value->object.getObjectTypeID());
    data->refObjectVersion = detailUtf8(value->version);
    data->width = value->width;
    data->height = value->height;
}

AssetDetailArrayHolder::AssetDetailArrayHolder(const std::vector<goxAssetDetail>& assets)
{
    adaptors.reserve(assets.size());
    for (const goxAssetDetail& a : assets)
        adaptors.push_back(new AssetDetailSoapDataAdaptor(a));
}

