#pragma once
// Names one object on the server (a product, an asset, a publication and its parts, a version,
// a planned page...) by its object ID and object type ID; a reference with only a type ID names
// a type. The key by which objects are fetched, cached, placed, tagged and written back.
#include <string>

class goxXMLElement;
class goxAttribID;

class goxKOVAObjectRef {
public:
    goxKOVAObjectRef() = default;
    goxKOVAObjectRef(const std::wstring& objectID, const std::wstring& objectTypeID)
        : fObjectID(objectID), fObjectTypeID(objectTypeID) {}
    // From an "objectref" element ("O" and "OT"); any other element gives an empty reference.
    explicit goxKOVAObjectRef(const goxXMLElement& element);
    goxKOVAObjectRef(const goxKOVAObjectRef&) = default;
    goxKOVAObjectRef& operator=(const goxKOVAObjectRef&) = default;
    goxKOVAObjectRef(goxKOVAObjectRef&&) = default;
    goxKOVAObjectRef& operator=(goxKOVAObjectRef&&) = default;

    const std::wstring& getObjectID() const { return fObjectID; }
    const std::wstring& getObjectTypeID() const { return fObjectTypeID; }
    void setObjectID(const std::wstring& id) { fObjectID = id; }
    void setObjectTypeID(const std::wstring& id) { fObjectTypeID = id; }

    // True when either part is empty: a type-only reference is empty.
    bool empty() const { return fObjectID.empty() || fObjectTypeID.empty(); }
    // Object IDs first, then type IDs; each by code point, the shorter first on a common prefix.
    int compare(const goxKOVAObjectRef& other) const;
    bool operator==(const goxKOVAObjectRef& other) const { return compare(other) == 0; }
    bool operator!=(const goxKOVAObjectRef& other) const { return compare(other) != 0; }
    bool operator<(const goxKOVAObjectRef& other) const { return compare(other) < 0; }

    // "objectID, typeID" for log lines.
    std::wstring toString() const;

    // The category number of the reference's type ID: 1 Product ... 8 Planned Page, else 0.
    static int getCategory(const goxKOVAObjectRef& ref);

    // The element name and keys of the element form.
    static const wchar_t* const ELEMENT_NAME;
    static const wchar_t* const OBJECT_ID_KEY;
    static const wchar_t* const OBJECT_TYPE_KEY;

    // References whose type the system fixes itself.
    class Factory {
    public:
        enum AssetType { ASSET = 0, DOCUMENT = 1, PLANNED_PAGE = 2 };

        static goxKOVAObjectRef createDocumentType();
        static goxKOVAObjectRef createTemplateType();
        static goxKOVAObjectRef createPageTemplateDocType();
        static goxKOVAObjectRef createPriceTemplateType();
        static goxKOVAObjectRef createPublicationTemplateType();
        static goxKOVAObjectRef createPublication(const std::wstring& id);
        static goxKOVAObjectRef createPublicationGroup(const std::wstring& id);
        // The root of the publication tree.
        static goxKOVAObjectRef createPublicationGroup();
        static goxKOVAObjectRef createPublicationSection(const std::wstring& id);
        static goxKOVAObjectRef createVersionObjectRef(const std::wstring& id);
        // An unknown kind is reported and gives an empty reference.
        static goxKOVAObjectRef createAssetObjectRef(const std::wstring& id, AssetType kind);
        static goxKOVAObjectRef createCellTextObjectRef(const std::wstring& id);
        static goxKOVAObjectRef createPlanNoteObjectRef(const std::wstring& id);
        static goxKOVAObjectRef createCellOfferObjectRef(const std::wstring& id);
        static goxKOVAObjectRef createFurnitureObjectRef();
        static goxKOVAObjectRef createPlannedPageObjectRef(const std::wstring& id);
        static goxKOVAObjectRef createAttributeObjectRef(const goxAttribID& attribute);
    };

private:
    std::wstring fObjectID;
    std::wstring fObjectTypeID;
};
