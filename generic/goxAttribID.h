#pragma once
// Which value of a server object is meant: an attribute by its ID, qualified by the price
// number, the asset transformation, the reference through which it is reached, an attribute
// reference with its target object, the property of a commercial term and a value mode. The
// same type names the pseudo attributes ("varlo." IDs) that the system computes itself.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "goxDB_ID.h"
#include "goxKOVAObjectRef.h"
#include "goxTransformation.h"
#include "goxUserTypeDetail.h"

class goxXMLElement;

class goxAttribID : public goxDB_ID {
public:
    // The reference through which the value is reached, and how the objects reached through it
    // are selected and sorted (the node filter).
    class SourceRefID : public goxDB_ID {
    public:
        SourceRefID() = default;
        explicit SourceRefID(std::wstring id, std::wstring nodeFilter = std::wstring())
            : goxDB_ID(std::move(id)), fNodeFilter(std::move(nodeFilter)) {}
        SourceRefID(const SourceRefID&) = default;
        SourceRefID& operator=(const SourceRefID&) = default;
        SourceRefID(SourceRefID&&) = default;
        SourceRefID& operator=(SourceRefID&&) = default;
        ~SourceRefID() override = default;

        // IDs first, then node filters.
        int refIDCompare(const SourceRefID& other) const;
        int compare(const goxDB_ID& other) const override;

        const std::wstring& getNodeFilter() const { return fNodeFilter; }
        void setNodeFilter(const std::wstring& nodeFilter) { fNodeFilter = nodeFilter; }

    private:
        std::wstring fNodeFilter;
    };

    // An attribute reference and its target object.
    class AttributeRefID : public goxDB_ID {
    public:
        AttributeRefID() = default;
        explicit AttributeRefID(std::wstring id, goxKOVAObjectRef target = goxKOVAObjectRef())
            : goxDB_ID(std::move(id)), fTarget(std::move(target)) {}
        AttributeRefID(const AttributeRefID&) = default;
        AttributeRefID& operator=(const AttributeRefID&) = default;
        AttributeRefID(AttributeRefID&&) = default;
        AttributeRefID& operator=(AttributeRefID&&) = default;
        ~AttributeRefID() override = default;

        // IDs first, then target objects.
        int refIDCompare(const AttributeRefID& other) const;
        int compare(const goxDB_ID& other) const override;
        // Empties the ID and the target object.
        void clear() override;

        const goxKOVAObjectRef& getTargetObject() const { return fTarget; }
        void setTargetObject(const goxKOVAObjectRef& target) { fTarget = target; }

    private:
        goxKOVAObjectRef fTarget;
    };

    enum TermProperty { TERM_NONE = 0, TERM_VALUE = 1, TERM_MIN_QUANTITY = 2, TERM_MAX_QUANTITY = 3, TERM_CURRENCY = 4 };

    // Keys of the element form, in field order.
    static const wchar_t* const ATTR_KEY;
    static const wchar_t* const PRICENUMBER_KEY;
    static const wchar_t* const TRANSFORMATION_KEY;
    static const wchar_t* const SOURCEREF_KEY;
    static const wchar_t* const SOURCE_NODE_FILTER_KEY;
    static const wchar_t* const ATTRIBUTEREF_KEY;
    static const wchar_t* const TARGET_OBJECTID;
    static const wchar_t* const TARGET_OBJECTTYPEID;
    static const wchar_t* const TERMPROPERTY_KEY;
    static const wchar_t* const VALUEMODE_KEY;
    // The source reference ID of a children source.
    static const wchar_t* const CHILDREN_SOURCE_ID;

    goxAttribID() = default;
    goxAttribID(std::wstring id, int32_t priceNumber, goxTransformation::ID transformation)
        : goxDB_ID(std::move(id)), fPriceNumber(priceNumber)
    {
        setTransformationID(transformation);
    }
    goxAttribID(const goxAttribID& source);
    goxAttribID& operator=(const goxAttribID& source);
    goxAttribID(goxAttribID&&) = default;
    goxAttribID& operator=(goxAttribID&&) = default;
    // Reads the ten keys of the element form.
    explicit goxAttribID(const goxXMLElement& element);
    ~goxAttribID() override = default;

    // Writes the fields under their keys; empty and zero fields remove their keys.
    void setXMLAttr(goxXMLElement& element) const;

    // The order of attribute IDs: plain ID, price number, transformation, source reference,
    // attribute reference, term property, value mode.
    int attribIDCompare(const goxAttribID& other) const;
    // attribIDCompare for another attribute ID; a fixed non-zero order against other kinds.
    int compare(const goxDB_ID& other) const override;
    bool operator<(const goxAttribID& other) const { return attribIDCompare(other) < 0; }
    bool operator==(const goxAttribID& other) const { return attribIDCompare(other) == 0; }
    bool operator!=(const goxAttribID& other) const { return attribIDCompare(other) != 0; }

    // True when every field but the plain ID is at its default.
    bool isSimpleAttribID() const;

    // Empties the plain ID, transformation, source reference ID and attribute reference and
    // resets the term property; price number, node filter and value mode stay.
    void clear() override;
    // Empties the plain ID only.
    void clearValue() { fID.clear(); }
    // Empties the source reference ID when it is the children source; the node filter stays.
    void clearChildrenSource();

    void setSourceRef(const SourceRefID& id, const std::wstring& nodeFilter);
    // Replaces the attribute reference by one with this ID and no target.
    void setAttributeRef(const AttributeRefID& id);

    int32_t getPriceNumber() const { return fPriceNumber; }
    void setPriceNumber(int32_t priceNumber) { fPriceNumber = priceNumber; }
    const goxTransformation::ID& getTransformationID() const { return qualifiers().fTransformation; }
    void setTransformationID(const goxTransformation::ID& id);
    const SourceRefID& getSourceRef() const { return qualifiers().fSourceRef; }
    const AttributeRefID& getAttributeRef() const { return qualifiers().fAttributeRef; }
    // Replaces the whole attribute reference, target included.
    void setAttributeRefWithTarget(AttributeRefID ref);
    int32_t getTermProperty() const { return fTermProperty; }
    void setTermProperty(int32_t termProperty) { fTermProperty = termProperty; }
    int32_t getValueMode() const { return fValueMode; }
    void setValueMode(int32_t valueMode) { fValueMode = valueMode; }

    // The log form: "(1)88, (2)0, (3), (4), (5), (6)0, (7)0".
    std::wstring toString() const;

    class Factory {
    public:
        static goxAttribID createPageNumberPrefix();
        static goxAttribID createPageNumber();
        static goxAttribID createPageSpacedata();
        static goxAttribID createPageTemplateData();
        static goxAttribID createSpreadCount();
        static goxAttribID createObjectID();
        static goxAttribID createObjectName();
        static goxAttribID createVariantInfo();
        static goxAttribID createKeyletter();
        static goxAttribID createAttrValue();
        static goxAttribID createExportData();
        static goxAttribID createAsset(const SourceRefID& sourceRef);
        static goxAttribID createPageHeight();
        static goxAttribID createPageWidth();
        static goxAttribID createPublicationTemplate();
        static goxAttribID createTableText();
        static goxAttribID createTemplateMinWidth();
        static goxAttribID createTemplateMaxWidth();
        static goxAttribID createTemplateMinHeight();
        static goxAttribID createTemplateMaxHeight();
        static goxAttribID createChildrenSource(const std::wstring& nodeFilter);

        // Groups of the attribute tree.
        static goxAttribID createObjectGroup();
        static goxAttribID createTableGroup();
        static goxAttribID createReferenceTypesGroup();
        static goxAttribID createAssetRefGroup();
        static goxAttribID createProductRefGroup();
        static goxAttribID createClassificationRefGroup();
        static goxAttribID createEntityRefGroup();
        static goxAttribID createTableTypeGroup();
        static goxAttribID createPriceGroup();

        // Properties of a price, named by the price's user type.
        static goxAttribID createPriceValue(const goxUserTypeDetail::ID& userType);
        static goxAttribID createPriceMinQuantity(const goxUserTypeDetail::ID& userType);
        static goxAttribID createPriceMaxQuantity(const goxUserTypeDetail::ID& userType);
        static goxAttribID createPriceCurrency(const goxUserTypeDetail::ID& userType);

        // Reduced copies.
        static goxAttribID createNoNth(const goxAttribID& id);
        static goxAttribID createNoSource(const goxAttribID& id);
        static goxAttribID createNoReference(const goxAttribID& id);
        static goxAttribID createStandardTermProperty(const goxAttribID& id);
        static goxAttribID createViewKey(const goxAttribID& id);
    };

private:
    // The qualifiers that most IDs leave empty. They are kept in a block of their own, made when
    // one of them is set, so that a plain ID (the most common kind, held by every value, asset and
    // cell reference of a reply) stays a fifth of the size.
    struct Qualifiers {
        goxTransformation::ID fTransformation;
        SourceRefID fSourceRef;
        AttributeRefID fAttributeRef;
        // All three at their defaults (node filter and target object included).
        bool empty() const;
    };

    // The qualifiers, or empty ones when the ID has none.
    const Qualifiers& qualifiers() const { return fQualifiers ? *fQualifiers : noQualifiers(); }
    static const Qualifiers& noQualifiers();
    // The qualifiers to change, made when missing.
    Qualifiers& ownQualifiers();
    // Drops the qualifiers' block once all of them are back at their defaults.
    void dropEmptyQualifiers();

    int32_t fPriceNumber = 0;
    int32_t fTermProperty = 0;
    int32_t fValueMode = 0;
    std::unique_ptr<Qualifiers> fQualifiers;
};
