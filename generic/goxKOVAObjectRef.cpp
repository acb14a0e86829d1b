/*
 * Builds, compares and classifies two-part keys made of an object ID and a type ID. A key comes
 * from an XML element or from the factory functions, which pair a caller's ID, a fixed ID or no ID
 * with a type name set here or shared through goxKOVAStringSupport. The comparison looks at both
 * parts, while the category lookup looks at the type alone. No state is shared between calls apart
 * from constants.
 */
#include "goxKOVAObjectRef.h"

#include "goxDB_ID.h"

#include <algorithm>
#include <cstdint>

#include "goxAttribID.h"
#include "goxKOVAStringSupport.h"
#include "goxReportError.h"
#include "goxXMLElement.h"

const wchar_t* const goxKOVAObjectRef::ELEMENT_NAME = L"objectref";
const wchar_t* const goxKOVAObjectRef::OBJECT_ID_KEY = L"O";
const wchar_t* const goxKOVAObjectRef::OBJECT_TYPE_KEY = L"OT";

namespace {

}  // namespace

goxKOVAObjectRef::goxKOVAObjectRef(const goxXMLElement& element)
{
    // Both members are still empty here, so leaving early yields a reference for which empty() is
    // true.
    if (element.getElementName() != ELEMENT_NAME)
        return;
    fObjectID = element.getAttrValue(OBJECT_ID_KEY);
    fObjectTypeID = element.getAttrValue(OBJECT_TYPE_KEY);
}

int goxKOVAObjectRef::compare(const goxKOVAObjectRef& other) const
{
    // The type ID matters only on a tie: ("A", "Version") sorts before ("B", "Asset") because "A"
    // against "B" already decides. The header's ==, != and < all rest on this result, so equality
    // and ordering stay consistent for sorted containers.
    const int byObject = goxDB_ID::compareText(fObjectID, other.fObjectID);
    return byObject != 0 ? byObject : goxDB_ID::compareText(fObjectTypeID, other.fObjectTypeID);
}

std::wstring goxKOVAObjectRef::toString() const
{
    return fObjectID + L", " + fObjectTypeID;
}

int goxKOVAObjectRef::getCategory(const goxKOVAObjectRef& ref)
{
    static const struct {
        const wchar_t* type;
        int category;
    } kCategories[] = {{L"Product", 1},          {L"Asset", 2},       {L"Classification", 3},
                       {L"entity", 4},           {L"PublicationGroup", 5}, {L"Publication", 6},
                       {L"PublicationSection", 7}, {L"Planned Page", 8}};
    // The match is exact, including case: "Asset" gives 2 but "asset" gives 0. The object ID is
    // ignored, so a type-only reference still gets its category.
    for (const auto& c : kCategories)
        if (ref.fObjectTypeID == c.type)
            return c.category;
    return 0;
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createDocumentType()
{
    // With no object ID, empty() is true for this result even though its type is set; read the
    // type ID rather than testing empty().
    return goxKOVAObjectRef(L"", goxKOVAStringSupport::DOCUMENT_STR);
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createTemplateType()
{
    return goxKOVAObjectRef(L"", goxKOVAStringSupport::PRODUCT_TEMPLATE_STR);
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPageTemplateDocType()
{
    return goxKOVAObjectRef(L"", goxKOVAStringSupport::PAGE_TEMPLATE_STR);
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPriceTemplateType()
{
    return goxKOVAObjectRef(L"", goxKOVAStringSupport::PRICE_TEMPLATE_STR);
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPublicationTemplateType()
{
    return goxKOVAObjectRef(L"", goxKOVAStringSupport::MASTER_DOCUMENT_STR);
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPublication(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"Publication");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPublicationGroup(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"PublicationGroup");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPublicationGroup()
{
    return goxKOVAObjectRef(L"", L"PublicationGroup");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPublicationSection(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"PublicationSection");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createVersionObjectRef(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"Version");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createAssetObjectRef(const std::wstring& id, AssetType kind)
{
    switch (kind) {
    case ASSET: return goxKOVAObjectRef(id, L"Asset");
    case DOCUMENT: return goxKOVAObjectRef(id, L"GOXDocument");
    case PLANNED_PAGE: return goxKOVAObjectRef(id, goxKOVAStringSupport::PLANNED_PAGE_USERTYPE);
    }
    // Reached only when kind holds a value outside the three enumerators, since each case returns.
    goxReportError::method(GOX_SITE, "Un-handled asset reference type");
    return goxKOVAObjectRef();
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createCellTextObjectRef(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"CellText");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPlanNoteObjectRef(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"PlanNote");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createCellOfferObjectRef(const std::wstring& id)
{
    return goxKOVAObjectRef(id, L"CellOffer");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createFurnitureObjectRef()
{
    // The fixed ID makes all furniture references compare equal, and keeps empty() false.
    return goxKOVAObjectRef(L"Furniture", L"Furniture");
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createPlannedPageObjectRef(const std::wstring& id)
{
    // Gives the same key as createAssetObjectRef with PLANNED_PAGE; change both together or
    // lookups by one will miss the other.
    return goxKOVAObjectRef(id, goxKOVAStringSupport::PLANNED_PAGE_USERTYPE);
}

goxKOVAObjectRef goxKOVAObjectRef::Factory::createAttributeObjectRef(const goxAttribID& attribute)
{
    return goxKOVAObjectRef(attribute.getID(), L"Attribute");
}
