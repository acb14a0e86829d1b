/*
 * Implements an attribute's identity: an ID text refined by a price number, a term property, a
 * value mode and a separately allocated block of qualifiers (transformation, source reference,
 * attribute reference). The block exists only while one of its parts is filled: setters create it
 * through ownQualifiers and give it back through dropEmptyQualifiers, and readers go through
 * qualifiers(). attribIDCompare puts all these parts into one order, and the XML constructor and
 * setXMLAttr carry them in and out under the same keys. The factory builds IDs with fixed texts
 * and derives reduced copies, which let IDs that differ in some parts compare as equal.
 */
#include "goxAttribID.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxXMLElement.h"

// The keys point to literals and are set before any static object's constructor runs, so IDs built
// during static initialisation can use them. XML written with one key is read back only under the
// same key.
const wchar_t* const goxAttribID::ATTR_KEY = L"A";
const wchar_t* const goxAttribID::PRICENUMBER_KEY = L"PN";
const wchar_t* const goxAttribID::TRANSFORMATION_KEY = L"TN";
const wchar_t* const goxAttribID::SOURCEREF_KEY = L"SR";
const wchar_t* const goxAttribID::SOURCE_NODE_FILTER_KEY = L"NF";
const wchar_t* const goxAttribID::ATTRIBUTEREF_KEY = L"AR";
const wchar_t* const goxAttribID::TARGET_OBJECTID = L"TO";
const wchar_t* const goxAttribID::TARGET_OBJECTTYPEID = L"TOT";
const wchar_t* const goxAttribID::TERMPROPERTY_KEY = L"TP";
const wchar_t* const goxAttribID::VALUEMODE_KEY = L"VM";
const wchar_t* const goxAttribID::CHILDREN_SOURCE_ID = L"varlo.pseudoChildrenAttribID";

namespace {

int compareNumbers(int32_t a, int32_t b)
{
    // Compares instead of subtracting, because a difference can overflow: for -2147483648 and 1
    // this gives -1, while a - b does not fit into 32 bits.
    return a < b ? -1 : (a > b ? 1 : 0);
}

// A fixed order between two different kinds of server ID, never 0: by their type names.
int compareKinds(const goxDB_ID& self, const goxDB_ID& other)
{
    // typeid on the references yields the dynamic types, and swapping the two arguments flips the
    // sign. Two objects of the same type would give 1 both ways, so callers come here only after
    // their dynamic_cast has failed.
    return std::strcmp(typeid(self).name(), typeid(other).name()) < 0 ? -1 : 1;
}

std::string readableTypeName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, so it has to be released with free, not
    // delete. If demangling fails, the raw type name is returned, so the caller gets a text in
    // either case.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

// ---- source reference ----

int goxAttribID::SourceRefID::refIDCompare(const SourceRefID& other) const
{
    // The node filter decides only between equal IDs, so references to one source with different
    // filters stay distinct but sort next to each other.
    const int byID = compareText(fID, other.fID);
    return byID != 0 ? byID : compareText(fNodeFilter, other.fNodeFilter);
}

int goxAttribID::SourceRefID::compare(const goxDB_ID& other) const
{
    if (const auto* ref = dynamic_cast<const SourceRefID*>(&other))
        return refIDCompare(*ref);
    // Comparing with another kind of ID is traced but still answered, so a sorted container
    // holding mixed kinds keeps a definite order. The temporary strings live until the call ends,
    // which keeps both c_str pointers valid.
    goxTraceFlow::method(GOX_SITE, "goxAttribID", "passed typeid %s which is not %s\n",
                         readableTypeName(typeid(other)).c_str(), readableTypeName(typeid(*this)).c_str());
    return compareKinds(*this, other);
}

// ---- attribute reference ----

int goxAttribID::AttributeRefID::refIDCompare(const AttributeRefID& other) const
{
    const int byID = compareText(fID, other.fID);
    // The target object takes part as well: the same reference ID with two targets makes two
    // different references.
    return byID != 0 ? byID : fTarget.compare(other.fTarget);
}

int goxAttribID::AttributeRefID::compare(const goxDB_ID& other) const
{
    if (const auto* ref = dynamic_cast<const AttributeRefID*>(&other))
        return refIDCompare(*ref);
    return compareKinds(*this, other);
}

void goxAttribID::AttributeRefID::clear()
{
    fID.clear();
    fTarget = goxKOVAObjectRef();
}

// ---- attribute ID ----

bool goxAttribID::Qualifiers::empty() const
{
    // Every part of the block has to be tested here. A part added to Qualifiers but left out of
    // this test would be lost as soon as dropEmptyQualifiers runs with only that part filled. A
    // node filter or a target alone is enough to keep the block.
    const goxKOVAObjectRef& target = fAttributeRef.getTargetObject();
    return fTransformation.getID().empty() && fSourceRef.getID().empty() && fSourceRef.getNodeFilter().empty() &&
           fAttributeRef.getID().empty() && target.getObjectID().empty() && target.getObjectTypeID().empty();
}

const goxAttribID::Qualifiers& goxAttribID::noQualifiers()
{
    // One constant block shared by all IDs, so that an ID without qualifiers can be read without
    // allocating.
    static const Qualifiers none;
    return none;
}

goxAttribID::Qualifiers& goxAttribID::ownQualifiers()
{
    // Creates the block on first use. It may still be empty afterwards, so a caller that might
    // leave it so follows up with dropEmptyQualifiers.
    if (!fQualifiers)
        fQualifiers = std::make_unique<Qualifiers>();
    return *fQualifiers;
}

void goxAttribID::dropEmptyQualifiers()
{
    if (fQualifiers && fQualifiers->empty())
        fQualifiers.reset();
}

// The block is copied, not shared: a change to the copy's qualifiers does not reach the source.
// The factory's reducing methods depend on this.
goxAttribID::goxAttribID(const goxAttribID& source)
    : goxDB_ID(source),
      fPriceNumber(source.fPriceNumber),
      fTermProperty(source.fTermProperty),
      fValueMode(source.fValueMode),
      fQualifiers(source.fQualifiers ? std::make_unique<Qualifiers>(*source.fQualifiers) : nullptr)
{
}

goxAttribID& goxAttribID::operator=(const goxAttribID& source)
{
    goxDB_ID::operator=(source);
    fPriceNumber = source.fPriceNumber;
    fTermProperty = source.fTermProperty;
    fValueMode = source.fValueMode;
    // An existing block is overwritten in place, which saves an allocation. Self-assignment loses
    // nothing, because the block is released only when the source has none.
    if (!source.fQualifiers)
        fQualifiers.reset();
    else if (fQualifiers)
        *fQualifiers = *source.fQualifiers;
    else
        fQualifiers = std::make_unique<Qualifiers>(*source.fQualifiers);
    return *this;
}

goxAttribID::goxAttribID(const goxXMLElement& element)
    : goxDB_ID(element.getAttrValue(ATTR_KEY))
{
    element.getAttrValue(PRICENUMBER_KEY, fPriceNumber);
    // The block is created up front and filled without checks; if the element carried none of its
    // parts, it is dropped again below. The reference q may be dangling after that, so it must not
    // be used past dropEmptyQualifiers.
    Qualifiers& q = ownQualifiers();
    q.fTransformation = goxTransformation::ID(element.getAttrValue(TRANSFORMATION_KEY));
    std::wstring nodeFilter;
    element.getNodeFilterAttrValue(SOURCE_NODE_FILTER_KEY, nodeFilter);
    q.fSourceRef = SourceRefID(element.getAttrValue(SOURCEREF_KEY), nodeFilter);
    q.fAttributeRef = AttributeRefID(element.getAttrValue(ATTRIBUTEREF_KEY),
                                     element.getKOVAObjectRef(TARGET_OBJECTID, TARGET_OBJECTTYPEID));
    dropEmptyQualifiers();
    element.getAttrValue(TERMPROPERTY_KEY, fTermProperty);
    element.getAttrValue(VALUEMODE_KEY, fValueMode);
}

void goxAttribID::setXMLAttr(goxXMLElement& element) const
{
    // Counterpart of the XML constructor: a part written here but not read there, or the reverse,
    // would not survive a round trip.
    const Qualifiers& q = qualifiers();
    element.setAttrValue(ATTR_KEY, fID);
    element.setAttrValue(PRICENUMBER_KEY, static_cast<int>(fPriceNumber));
    element.setAttrValue(TRANSFORMATION_KEY, q.fTransformation);
    element.setAttrValue(SOURCEREF_KEY, q.fSourceRef.getID());
    element.setAttrValue(SOURCE_NODE_FILTER_KEY, q.fSourceRef.getNodeFilter());
    element.setAttrValue(ATTRIBUTEREF_KEY, q.fAttributeRef.getID());
    element.setAttrValue(TARGET_OBJECTID, TARGET_OBJECTTYPEID, q.fAttributeRef.getTargetObject());
    element.setAttrValue(TERMPROPERTY_KEY, static_cast<int>(fTermProperty));
    element.setAttrValue(VALUEMODE_KEY, static_cast<int>(fValueMode));
}

// The first difference decides, in the order ID, price number, qualifiers, term property, value
// mode. ID "X" with price number 1 sorts before "X" with price number 2, whatever their term
// properties are. A part left out here would make different IDs count as equal.
int goxAttribID::attribIDCompare(const goxAttribID& other) const
{
    if (int c = compareText(fID, other.fID))
        return c;
    if (int c = compareNumbers(fPriceNumber, other.fPriceNumber))
        return c;
    // Skipped when neither side has a block. If only one has, the other is compared as if its
    // parts were all empty, so a missing block and an empty one are equal.
    if (fQualifiers || other.fQualifiers) {
        const Qualifiers& mine = qualifiers();
        const Qualifiers& theirs = other.qualifiers();
        if (int c = compareText(mine.fTransformation.getID(), theirs.fTransformation.getID()))
            return c;
        if (int c = mine.fSourceRef.refIDCompare(theirs.fSourceRef))
            return c;
        if (int c = mine.fAttributeRef.refIDCompare(theirs.fAttributeRef))
            return c;
    }
    if (int c = compareNumbers(fTermProperty, other.fTermProperty))
        return c;
    return compareNumbers(fValueMode, other.fValueMode);
}

int goxAttribID::compare(const goxDB_ID& other) const
{
    // Unlike the source reference's compare, a different kind is ordered here without a trace
    // message.
    if (const auto* id = dynamic_cast<const goxAttribID*>(&other))
        return attribIDCompare(*id);
    return compareKinds(*this, other);
}

bool goxAttribID::isSimpleAttribID() const
{
    // Compares with a new ID that shares only the ID text, so the answer is true when price
    // number, qualifiers, term property and value mode all have their initial values. A part added
    // to attribIDCompare is covered here automatically.
    goxAttribID plain;
    plain.fID = fID;
    return attribIDCompare(plain) == 0;
}

void goxAttribID::clear()
{
    fID.clear();
    if (fQualifiers) {
        fQualifiers->fTransformation.clear();
        // The base class's clear reaches the ID but not the node filter, so a block with a filter
        // outlives the call below.
        fQualifiers->fSourceRef.goxDB_ID::clear();
        fQualifiers->fAttributeRef.clear();
        dropEmptyQualifiers();
    }
    fTermProperty = 0;
}

void goxAttribID::clearChildrenSource()
{
    // Acts only on the pseudo source that createChildrenSource sets; a reference to any other
    // source stays. The comparison is by text, not by pointer.
    if (fQualifiers && fQualifiers->fSourceRef.getID() == CHILDREN_SOURCE_ID) {
        fQualifiers->fSourceRef.goxDB_ID::clear();
        dropEmptyQualifiers();
    }
}

void goxAttribID::setTransformationID(const goxTransformation::ID& id)
{
    // Setting an empty ID where there is no block changes nothing, so no block is allocated for
    // it. With a block, the empty ID goes through and clears the part, which may release the
    // block.
    if (!fQualifiers && id.getID().empty())
        return;
    ownQualifiers().fTransformation = id;
    dropEmptyQualifiers();
}

void goxAttribID::setSourceRef(const SourceRefID& id, const std::wstring& nodeFilter)
{
    if (!fQualifiers && id.getID().empty() && nodeFilter.empty())
        return;
    // The filter comes from the parameter alone; one held by the passed reference is ignored. A
    // reference with filter "x" passed with "y" is stored with "y", so a caller that wants to keep
    // the reference's own filter has to pass it along, as createAsset does.
    ownQualifiers().fSourceRef = SourceRefID(id.getID(), nodeFilter);
    dropEmptyQualifiers();
}

void goxAttribID::setAttributeRef(const AttributeRefID& id)
{
    if (!fQualifiers && id.getID().empty())
        return;
    // Rebuilt from the ID alone, so a target object in the passed reference is dropped;
    // setAttributeRefWithTarget keeps it.
    ownQualifiers().fAttributeRef = AttributeRefID(id.getID());
    dropEmptyQualifiers();
}

void goxAttribID::setAttributeRefWithTarget(AttributeRefID ref)
{
    // This points into ref, so it may be read only before ref is moved from below.
    const goxKOVAObjectRef& target = ref.getTargetObject();
    if (!fQualifiers && ref.getID().empty() && target.getObjectID().empty() && target.getObjectTypeID().empty())
        return;
    ownQualifiers().fAttributeRef = std::move(ref);
    dropEmptyQualifiers();
}

std::wstring goxAttribID::toString() const
{
    const Qualifiers& q = qualifiers();
    // Node filter and target object are not part of the text, so different IDs can print alike and
    // the result does not serve as a unique key. ID "X" with price number 2 and nothing else, the
    // last two numbers being 0, gives "(1)X, (2)2, (3), (4), (5), (6)0, (7)0".
    return L"(1)" + fID + L", (2)" + std::to_wstring(fPriceNumber) + L", (3)" + q.fSourceRef.getID() + L", (4)" +
           q.fAttributeRef.getID() + L", (5)" + q.fTransformation.getID() + L", (6)" +
           std::to_wstring(fTermProperty) + L", (7)" + std::to_wstring(fValueMode);
}

// ---- factory ----

namespace {

goxAttribID plain(const std::wstring& id)
{
    goxAttribID attribute;
    attribute.setID(id);
    return attribute;
}

goxAttribID priceProperty(const goxUserTypeDetail::ID& userType, int32_t termProperty)
{
    // The user type's ID serves as the attribute ID, so value, quantities and currency of one
    // price type differ only in their term property.
    goxAttribID attribute = plain(userType.getID());
    attribute.setTermProperty(termProperty);
    return attribute;
}

}  // namespace

// These texts are the identity of the pseudo attributes: they are compared and written to XML as
// they stand, so changing one breaks the match with XML written before.
goxAttribID goxAttribID::Factory::createPageNumberPrefix() { return plain(L"varlo.page.pageNumberPrefix"); }
goxAttribID goxAttribID::Factory::createPageNumber() { return plain(L"varlo.page.pageNumber"); }
goxAttribID goxAttribID::Factory::createPageSpacedata() { return plain(L"varlo.page.spacedata"); }
goxAttribID goxAttribID::Factory::createPageTemplateData() { return plain(L"varlo.pageTemplateData"); }
goxAttribID goxAttribID::Factory::createSpreadCount() { return plain(L"varlo.documentSpreadCount"); }
goxAttribID goxAttribID::Factory::createObjectID() { return plain(goxKOVAStringSupport::OBJ_ID_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createObjectName() { return plain(goxKOVAStringSupport::OBJ_NAME_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createVariantInfo() { return plain(goxKOVAStringSupport::VARIANTINFO_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createKeyletter() { return plain(goxKOVAStringSupport::KEYLETTER_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createAttrValue() { return plain(goxKOVAStringSupport::ATTRVALUE_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createExportData() { return plain(goxKOVAStringSupport::EXPORT_PSEUDO_ATTR); }

goxAttribID goxAttribID::Factory::createAsset(const SourceRefID& sourceRef)
{
    goxAttribID attribute = plain(L"varlo.asset.content");
    // A reference without an ID is left out completely. Without this test its node filter alone
    // would be stored and the result would differ from the plain asset ID.
    if (!sourceRef.getID().empty())
        attribute.setSourceRef(sourceRef, sourceRef.getNodeFilter());
    return attribute;
}

goxAttribID goxAttribID::Factory::createPageHeight() { return plain(L"varlo.publication.pageHeight"); }
goxAttribID goxAttribID::Factory::createPageWidth() { return plain(L"varlo.publication.pageWidth"); }
goxAttribID goxAttribID::Factory::createPublicationTemplate() { return plain(L"varlo.publicationMasterDocument"); }
goxAttribID goxAttribID::Factory::createTableText() { return plain(L"varlo.pseudoTableText"); }
goxAttribID goxAttribID::Factory::createTemplateMinWidth() { return plain(L"varlo.publication.prodTemplate.minWidth"); }
goxAttribID goxAttribID::Factory::createTemplateMaxWidth() { return plain(L"varlo.publication.prodTemplate.maxWidth"); }
goxAttribID goxAttribID::Factory::createTemplateMinHeight() { return plain(L"varlo.publication.prodTemplate.minHeight"); }
goxAttribID goxAttribID::Factory::createTemplateMaxHeight() { return plain(L"varlo.publication.prodTemplate.maxHeight"); }

goxAttribID goxAttribID::Factory::createChildrenSource(const std::wstring& nodeFilter)
{
    goxAttribID attribute;
    // The attribute ID itself stays unset; the pseudo source alone marks the children, optionally
    // narrowed by the filter.
    attribute.setSourceRef(SourceRefID(CHILDREN_SOURCE_ID), nodeFilter);
    return attribute;
}

goxAttribID goxAttribID::Factory::createObjectGroup() { return plain(goxKOVAStringSupport::GROUP_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createTableGroup() { return plain(goxKOVAStringSupport::TABLE_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createReferenceTypesGroup() { return plain(goxKOVAStringSupport::REFERENCETYPES_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createAssetRefGroup() { return plain(goxKOVAStringSupport::ASSETREF_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createProductRefGroup() { return plain(goxKOVAStringSupport::PRODUCTREF_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createClassificationRefGroup() { return plain(goxKOVAStringSupport::CLASSIFICATIONREF_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createEntityRefGroup() { return plain(goxKOVAStringSupport::ENTITYREF_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createTableTypeGroup() { return plain(goxKOVAStringSupport::TABLETYPE_PSEUDO_ATTR); }
goxAttribID goxAttribID::Factory::createPriceGroup() { return plain(goxKOVAStringSupport::PRICE_GROUP_PSEUDO_ATTR); }

goxAttribID goxAttribID::Factory::createPriceValue(const goxUserTypeDetail::ID& userType)
{
    return priceProperty(userType, TERM_VALUE);
}

goxAttribID goxAttribID::Factory::createPriceMinQuantity(const goxUserTypeDetail::ID& userType)
{
    return priceProperty(userType, TERM_MIN_QUANTITY);
}

goxAttribID goxAttribID::Factory::createPriceMaxQuantity(const goxUserTypeDetail::ID& userType)
{
    return priceProperty(userType, TERM_MAX_QUANTITY);
}

goxAttribID goxAttribID::Factory::createPriceCurrency(const goxUserTypeDetail::ID& userType)
{
    return priceProperty(userType, TERM_CURRENCY);
}

goxAttribID goxAttribID::Factory::createNoNth(const goxAttribID& id)
{
    goxAttribID copy(id);
    // IDs that differ only in their price number, such as 1 and 2, become equal after this.
    copy.fPriceNumber = 0;
    return copy;
}

goxAttribID goxAttribID::Factory::createNoSource(const goxAttribID& id)
{
    goxAttribID copy(id);
    if (copy.fQualifiers) {
        // The copy has a block of its own, so the passed ID keeps its source.
        copy.fQualifiers->fSourceRef.goxDB_ID::clear();
        copy.dropEmptyQualifiers();
    }
    return copy;
}

goxAttribID goxAttribID::Factory::createNoReference(const goxAttribID& id)
{
    goxAttribID copy(id);
    if (copy.fQualifiers) {
        // Clears the target object together with the reference ID.
        copy.fQualifiers->fAttributeRef.clear();
        copy.dropEmptyQualifiers();
    }
    return copy;
}

goxAttribID goxAttribID::Factory::createStandardTermProperty(const goxAttribID& id)
{
    goxAttribID copy(id);
    copy.fPriceNumber = 0;
    // A currency or quantity property becomes the value property of the same price; an attribute
    // without a term property is left without one, so it does not turn into a price.
    if (copy.fTermProperty != TERM_NONE)
        copy.fTermProperty = TERM_VALUE;
    return copy;
}

goxAttribID goxAttribID::Factory::createViewKey(const goxAttribID& id)
{
    // Starts from the bare ID, so price number, transformation, source and value mode do not enter
    // the key, and IDs that differ only in these share one.
    goxAttribID key = plain(id.fID);
    key.fTermProperty = id.fTermProperty;
    // A template section reference is left out, so the key equals that of the same attribute
    // without a reference. Other references enter by ID only, since setAttributeRef drops the
    // target object.
    if (id.getAttributeRef().getID() != goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF)
        key.setAttributeRef(id.getAttributeRef());
    return key;
}
