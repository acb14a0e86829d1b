/*
 * Checks the attribute ID class against exact XML text, log text and ordering, and checks the
 * factory functions that make special IDs or reduced copies of an ID. Two helpers supply the
 * inputs: plain() gives an ID with little more than its main text, full() one with every qualifier
 * filled. Tests usually change one of them, then compare the result with a freshly built one, so
 * equality itself is pinned down first by the round trip through an element. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <set>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxXMLElement.h"

namespace goxAttribIDTest {

namespace {

using F = goxAttribID::Factory;

// Price number 0 and an empty transformation count as unset: an ID made with the defaults writes
// only its A key and reports itself as simple, while price number 2 already makes it not simple.
goxAttribID plain(const std::wstring& id, int32_t priceNumber = 0)
{
    return goxAttribID(id, priceNumber, goxTransformation::ID());
}

// An ID with every field set.
goxAttribID full()
{
    goxAttribID id(L"A1", 3, goxTransformation::ID(L"thumb"));
    id.setSourceRef(goxAttribID::SourceRefID(L"SR1"), L"NodeF");
    id.setAttributeRefWithTarget(goxAttribID::AttributeRefID(L"AR1", goxKOVAObjectRef(L"77", L"Product")));
    // TERM_MAX_QUANTITY has the value 3, which the tests below see as TP="3" in the XML and as
    // part (6) of the log form.
    id.setTermProperty(goxAttribID::TERM_MAX_QUANTITY);
    id.setValueMode(2);
    return id;
}

}  // namespace

TEST(AttribID, PlainIDWritesOnlyA)
{
    const goxAttribID a1 = plain(L"A1");
    goxXMLElement e;
    e.setElement(L"KOVAREF");
    // A foreign attribute on the element has to survive: writing an ID touches the ID's own keys
    // and leaves the others alone.
    e.setAttrValue(L"other", L"kept");
    a1.setXMLAttr(e);
    EXPECT_EQ(e.toString(goxXMLElement::EMPTY_ELEMENT), L"<KOVAREF A=\"A1\" other=\"kept\" />");
    EXPECT_EQ(goxAttribID(e), a1);
    EXPECT_TRUE(a1.isSimpleAttribID());

    const goxAttribID priced = plain(L"A1", 2);
    EXPECT_FALSE(priced.isSimpleAttribID());
    // The main text is compared before the price number, so A1 with price number 2 falls between
    // plain A1 and A2.
    EXPECT_LT(a1, priced);
    EXPECT_LT(priced, plain(L"A2"));
}

TEST(AttribID, FullRoundTripThroughElementText)
{
    const goxAttribID id = full();
    goxXMLElement e;
    e.setElement(L"KOVAREF");
    id.setXMLAttr(e);
    // The text is compared whole, so key order counts too: the keys come out sorted by name,
    // whatever order the setters ran in. The source's node filter goes to NF, and the reference's
    // target object is split into TO for its ID and TOT for its type.
    EXPECT_EQ(e.toString(goxXMLElement::EMPTY_ELEMENT),
              L"<KOVAREF A=\"A1\" AR=\"AR1\" NF=\"NodeF\" PN=\"3\" SR=\"SR1\" TN=\"thumb\" TO=\"77\" TOT=\"Product\" "
              L"TP=\"3\" VM=\"2\" />");
    // Reading starts from the serialised text and not from the element e, so the writer and the
    // parser are both part of the round trip.
    goxXMLElement back;
    back.setString(e.toString(goxXMLElement::EMPTY_ELEMENT));
    const goxAttribID read(back);
    EXPECT_EQ(read, id);
    EXPECT_EQ(read.getAttributeRef().getTargetObject(), goxKOVAObjectRef(L"77", L"Product"));
    EXPECT_EQ(read.getSourceRef().getNodeFilter(), L"NodeF");

    // Writing a plainer ID into the same element removes the keys it no longer needs.
    plain(L"B").setXMLAttr(e);
    // Nine of the ten keys written for the full ID must vanish here. If a setter merely skipped
    // empty parts, the old AR or SR would stay and be read back as part of B.
    EXPECT_EQ(e.toString(goxXMLElement::EMPTY_ELEMENT), L"<KOVAREF A=\"B\" />");
}

TEST(AttribID, LegacyNodeFilterIsReplacedOnReading)
{
    goxXMLElement e;
    // The old filter name is translated while the ID is constructed from the element, so code that
    // asks for the node filter sees just the new name. The page item reader further down applies
    // the same replacement.
    e.setString(L"<x A=\"a\" SR=\"s\" NF=\"Limit to Section Object Types\" />");
    EXPECT_EQ(goxAttribID(e).getSourceRef().getNodeFilter(), L"Sections Only - Sort by Section Name");
}

TEST(AttribID, OrderFollowsTheSevenParts)
{
    // Each ID differs from the previous one in one part only, and sorts after it.
    std::vector<goxAttribID> ids(8, plain(L"A"));
    // Each entry sets a single field on plain A, and later entries set a field of higher rank. For
    // example ids[1] has value mode 1 and term property 0, ids[2] has them the other way round,
    // and ids[2] sorts later because the term property is compared first. A new field needs its
    // own entry at the position of its rank.
    ids[1].setValueMode(1);
    ids[2].setTermProperty(1);
    ids[3].setAttributeRefWithTarget(goxAttribID::AttributeRefID(L"", goxKOVAObjectRef(L"", L"T")));
    ids[4].setAttributeRef(goxAttribID::AttributeRefID(L"R"));
    // Inside a source reference the ID outranks the filter: an empty ID with filter "nf" sorts
    // before ID "S" without one. The two entries before show the same for an attribute reference
    // and its target object.
    ids[5].setSourceRef(goxAttribID::SourceRefID(L""), L"nf");
    ids[6].setSourceRef(goxAttribID::SourceRefID(L"S"), L"");
    ids[7].setTransformationID(goxTransformation::ID(L"T"));
    for (size_t i = 1; i < ids.size(); ++i) {
        EXPECT_LT(ids[i - 1], ids[i]) << i;
        EXPECT_GT(ids[i].attribIDCompare(ids[i - 1]), 0) << i;
    }
    // The price number outranks the transformation, and it is compared as a signed number, so -1
    // sorts before 0. The main text outranks both: "A" with price number 5 still precedes "AB"
    // with 0.
    EXPECT_LT(ids[7], plain(L"A", 1));
    EXPECT_LT(plain(L"A", -1), plain(L"A"));
    EXPECT_LT(plain(L"A", 5), plain(L"AB"));

    // Set and the virtual comparison agree.
    std::set<goxAttribID> set(ids.begin(), ids.end());
    set.insert(ids[3]);
    EXPECT_EQ(set.size(), ids.size());
    // The call goes through a base class reference on purpose. Both IDs have the text "A", so a
    // comparison that used the text alone would call ids[2] and ids[1] equal; the difference shows
    // that the override ran.
    const goxDB_ID& base = ids[2];
    EXPECT_EQ(base.compare(ids[2]), 0);
    EXPECT_NE(base.compare(ids[1]), 0);
    EXPECT_TRUE(ids[4] == goxAttribID(ids[4]));
}

TEST(AttribID, ComparisonWithOtherKindsIsNeverEqualAndStable)
{
    // All four objects carry the same text, so nothing but their kind can tell them apart. The
    // sign of the result is left open; what counts is that it is not 0 and is the same on each
    // call, since a sorted container would break on a changing order.
    const goxAttribID id = plain(L"Main");
    const goxContextID ctx(L"Main");
    const goxAttribID::SourceRefID source(L"Main");
    const goxAttribID::AttributeRefID reference(L"Main");
    const int first = id.compare(ctx);
    EXPECT_NE(first, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(id.compare(ctx), first);
    EXPECT_NE(source.compare(ctx), 0);
    EXPECT_EQ(source.compare(ctx), source.compare(ctx));
    EXPECT_NE(reference.compare(id), 0);
    // Swapping the two sides must flip the sign, or two IDs of different kinds could each claim to
    // come first.
    EXPECT_EQ(reference.compare(id), -id.compare(reference));
    EXPECT_EQ(source.compare(goxAttribID::SourceRefID(L"Main")), 0);
    // The node filter takes part in this comparison: with equal IDs, no filter sorts before "f".
    EXPECT_LT(source.compare(goxAttribID::SourceRefID(L"Main", L"f")), 0);
}

TEST(AttribID, ClearingKeepsWhatThePartKeeps)
{
    goxAttribID id = full();
    // The value 5 differs from both the 3 that full() sets and the default 0, so a price number
    // that is kept can be told from one that is reset.
    id.setPriceNumber(5);
    // Clearing removes the main text, the source ID, the transformation, the whole attribute
    // reference and the term property. Price number, value mode and node filter stay, so a cleared
    // ID is empty() yet may still differ from a default one.
    id.clear();
    EXPECT_TRUE(id.empty());
    EXPECT_EQ(id.getPriceNumber(), 5);
    EXPECT_EQ(id.getValueMode(), 2);
    EXPECT_EQ(id.getSourceRef().getNodeFilter(), L"NodeF");
    EXPECT_TRUE(id.getSourceRef().empty());
    EXPECT_TRUE(id.getTransformationID().empty());
    EXPECT_TRUE(id.getAttributeRef().empty());
    EXPECT_EQ(id.getAttributeRef().getTargetObject(), goxKOVAObjectRef());
    EXPECT_EQ(id.getTermProperty(), 0);

    goxAttribID value = full();
    // A narrower reset than clear(): the main text goes, but the source ID stays.
    value.clearValue();
    EXPECT_TRUE(value.empty());
    EXPECT_EQ(value.getSourceRef().getID(), L"SR1");

    goxAttribID children = F::createChildrenSource(L"filter");
    EXPECT_EQ(children.getSourceRef().getID(), L"varlo.pseudoChildrenAttribID");
    // Acts only if the source is the children pseudo source, and then drops its ID but keeps the
    // filter. The full ID below has source SR1 and must come through unchanged.
    children.clearChildrenSource();
    EXPECT_TRUE(children.getSourceRef().empty());
    EXPECT_EQ(children.getSourceRef().getNodeFilter(), L"filter");
    goxAttribID other = full();
    other.clearChildrenSource();
    EXPECT_EQ(other, full());
}

// The qualifiers (transformation, source and attribute reference) set and emptied again leave an
// ID that equals, orders and writes as one that never had them; and copies never share them.
TEST(AttribID, QualifiersEmptiedAgainAreAsNeverSet)
{
    using Emptying = void (*)(goxAttribID&);
    // The index ties each entry to the branch below that sets the same qualifier, so the table and
    // the if chain must be extended together and in the same order.
    const Emptying emptyings[] = {
        [](goxAttribID& id) { id.setTransformationID(goxTransformation::ID()); },
        [](goxAttribID& id) { id.setSourceRef(goxAttribID::SourceRefID(), L""); },
        [](goxAttribID& id) { id.setAttributeRef(goxAttribID::AttributeRefID()); },
        [](goxAttribID& id) { id.setAttributeRefWithTarget(goxAttribID::AttributeRefID()); },
        [](goxAttribID& id) { id = F::createNoReference(F::createNoSource(id)); },
    };
    const goxAttribID plainA = plain(L"A");
    for (size_t i = 0; i < std::size(emptyings); ++i) {
        goxAttribID id = plain(L"A");
        if (i == 0)
            id.setTransformationID(goxTransformation::ID(L"thumb"));
        else if (i == 1)
            id.setSourceRef(goxAttribID::SourceRefID(L"S"), L"nf");
        else if (i == 2)
            id.setAttributeRef(goxAttribID::AttributeRefID(L"R"));
        else if (i == 3)
            id.setAttributeRefWithTarget(goxAttribID::AttributeRefID(L"", goxKOVAObjectRef(L"7", L"P")));
        else {
            // The filter has to be empty here, because createNoSource() drops only the source ID.
            // With a filter such as "nf", the emptied ID would keep it and not equal the plain
            // one.
            id.setSourceRef(goxAttribID::SourceRefID(L"S"), L"");
            id.setAttributeRef(goxAttribID::AttributeRefID(L"R"));
        }
        // Proves that the setter really changed the ID; otherwise the checks after the emptying
        // would pass without testing anything.
        ASSERT_NE(id, plainA) << i;
        emptyings[i](id);
        EXPECT_EQ(id, plainA) << i;
        EXPECT_EQ(plainA.attribIDCompare(id), 0) << i;
        EXPECT_TRUE(id.isSimpleAttribID()) << i;
        EXPECT_EQ(id.toString(), plainA.toString()) << i;
        // A set keeps one element only if neither ID sorts before the other, so this checks the
        // ordering as well as equality.
        EXPECT_EQ(std::set<goxAttribID>({id, plainA}).size(), 1u) << i;
    }

    // A copy's qualifiers are its own, whichever side had them.
    goxAttribID original = full();
    goxAttribID copy = original;
    copy.setSourceRef(goxAttribID::SourceRefID(L"other"), L"");
    EXPECT_EQ(original, full());
    goxAttribID assigned = plain(L"B");
    assigned = original;
    EXPECT_EQ(assigned, full());
    assigned.clear();
    EXPECT_EQ(original, full());
    goxAttribID overwritten = full();
    overwritten = plain(L"C");
    EXPECT_EQ(overwritten, plain(L"C"));
    // After the move the original is not read, only assigned to, and the assignment must give it a
    // complete value again.
    goxAttribID moved = std::move(original);
    EXPECT_EQ(moved, full());
    original = full();  // a moved-from ID takes new values
    EXPECT_EQ(original, moved);
}

TEST(AttribID, LogForm)
{
    EXPECT_EQ(plain(L"88").toString(), L"(1)88, (2)0, (3), (4), (5), (6)0, (7)0");
    // The seven numbered parts leave out the node filter and the target object: NodeF, 77 and
    // Product appear nowhere. Two different IDs can therefore have the same log form, which makes
    // it unfit as a key.
    EXPECT_EQ(full().toString(), L"(1)A1, (2)3, (3)SR1, (4)AR1, (5)thumb, (6)3, (7)2");
}

TEST(AttribID, PseudoAttributeMakers)
{
    const struct {
        goxAttribID made;
        const wchar_t* id;
    } cases[] = {
        {F::createPageNumberPrefix(), L"varlo.page.pageNumberPrefix"},
        {F::createPageNumber(), L"varlo.page.pageNumber"},
        {F::createPageSpacedata(), L"varlo.page.spacedata"},
        {F::createPageTemplateData(), L"varlo.pageTemplateData"},
        {F::createSpreadCount(), L"varlo.documentSpreadCount"},
        {F::createObjectID(), L"varlo.pseudoObjectID"},
        {F::createObjectName(), L"varlo.pseudoObjectName"},
        {F::createVariantInfo(), L"varlo.pseudoVariantInfo"},
        {F::createKeyletter(), L"varlo.pseudoKeyletter"},
        {F::createAttrValue(), L"varlo.pseudoAttrValue"},
        {F::createExportData(), L"varlo.pseudoExportData"},
        {F::createAsset(goxAttribID::SourceRefID()), L"varlo.asset.content"},
        {F::createPageHeight(), L"varlo.publication.pageHeight"},
        {F::createPageWidth(), L"varlo.publication.pageWidth"},
        {F::createPublicationTemplate(), L"varlo.publicationMasterDocument"},
        {F::createTableText(), L"varlo.pseudoTableText"},
        {F::createTemplateMinWidth(), L"varlo.publication.prodTemplate.minWidth"},
        {F::createTemplateMaxWidth(), L"varlo.publication.prodTemplate.maxWidth"},
        {F::createTemplateMinHeight(), L"varlo.publication.prodTemplate.minHeight"},
        {F::createTemplateMaxHeight(), L"varlo.publication.prodTemplate.maxHeight"},
        {F::createObjectGroup(), L"varlo.pseudoAttrGrp"},
        {F::createTableGroup(), L"varlo.pseudoTableGrp"},
        {F::createReferenceTypesGroup(), L"varlo.pseudoRefTypesGrp"},
        {F::createAssetRefGroup(), L"varlo.assetRefGrp"},
        {F::createProductRefGroup(), L"varlo.productRefGrp"},
        {F::createClassificationRefGroup(), L"varlo.classificationRefGrp"},
        {F::createEntityRefGroup(), L"varlo.entityRefGrp"},
        {F::createTableTypeGroup(), L"varlo.tableTypeGrp"},
        {F::createPriceGroup(), L"varlo.pseudoPriceAttrGrp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.made.getID(), c.id);
        // Being simple means that the maker set nothing besides the main text. createAsset()
        // qualifies here only because it is given an empty source reference.
        EXPECT_TRUE(c.made.isSimpleAttribID()) << c.id;
    }

    const goxAttribID asset = F::createAsset(goxAttribID::SourceRefID(L"ref", L"nf"));
    EXPECT_EQ(asset.getSourceRef().refIDCompare(goxAttribID::SourceRefID(L"ref", L"nf")), 0);
    const goxAttribID children = F::createChildrenSource(L"f");
    // The children source has no main text of its own; its pseudo ID sits in the source reference,
    // so empty() is true although the ID carries information.
    EXPECT_TRUE(children.empty());
    EXPECT_EQ(children.getSourceRef().getNodeFilter(), L"f");
    EXPECT_EQ(goxKOVAObjectRef::Factory::createAttributeObjectRef(full()), goxKOVAObjectRef(L"A1", L"Attribute"));
}

TEST(AttribID, PriceProperties)
{
    const goxUserTypeDetail::ID price(L"Price1");
    // The price type's ID becomes the main text and the term property selects the detail: 1 value,
    // 2 minimum quantity, 3 maximum quantity, 4 currency. Value sorts before currency because 1 is
    // less than 4, and changing the 4 to 1 makes the two equal.
    const goxAttribID value = F::createPriceValue(price), currency = F::createPriceCurrency(price);
    EXPECT_EQ(value.getID(), L"Price1");
    EXPECT_EQ(value.getTermProperty(), 1);
    EXPECT_EQ(F::createPriceMinQuantity(price).getTermProperty(), 2);
    EXPECT_EQ(F::createPriceMaxQuantity(price).getTermProperty(), 3);
    EXPECT_EQ(currency.getTermProperty(), 4);
    EXPECT_LT(value, currency);
    goxAttribID c = currency;
    c.setTermProperty(1);
    EXPECT_EQ(c, value);
}

TEST(AttribID, ReducedCopies)
{
    const goxAttribID id = full();
    goxAttribID expected = id;
    // The price number is the only part that createNoNth() resets, so changing it by hand must
    // give an equal ID.
    expected.setPriceNumber(0);
    EXPECT_EQ(F::createNoNth(id), expected);

    const goxAttribID noSource = F::createNoSource(id);
    EXPECT_TRUE(noSource.getSourceRef().empty());
    EXPECT_EQ(noSource.getSourceRef().getNodeFilter(), L"NodeF");

    const goxAttribID noRef = F::createNoReference(id);
    EXPECT_TRUE(noRef.getAttributeRef().empty());
    EXPECT_EQ(noRef.getAttributeRef().getTargetObject(), goxKOVAObjectRef());
    EXPECT_EQ(noRef.getSourceRef().getID(), L"SR1");

    const goxAttribID standard = F::createStandardTermProperty(id);
    // The term property 3 becomes 1 and the price number is reset. An ID without a term property
    // keeps 0, as the plain one below shows, so it does not turn into a price value.
    EXPECT_EQ(standard.getTermProperty(), 1);
    EXPECT_EQ(standard.getPriceNumber(), 0);
    EXPECT_EQ(F::createStandardTermProperty(plain(L"x", 2)).getTermProperty(), 0);

    // The view key keeps the main text, the term property and the attribute reference's ID. Target
    // object, price number, value mode and node filter are dropped, so IDs that differ only in
    // those share one key.
    const goxAttribID view = F::createViewKey(id);
    EXPECT_EQ(view.getID(), L"A1");
    EXPECT_EQ(view.getTermProperty(), 3);
    EXPECT_EQ(view.getAttributeRef().getID(), L"AR1");
    EXPECT_EQ(view.getAttributeRef().getTargetObject(), goxKOVAObjectRef());
    EXPECT_EQ(view.getPriceNumber(), 0);
    EXPECT_EQ(view.getValueMode(), 0);
    EXPECT_TRUE(view.getSourceRef().getNodeFilter().empty());

    goxAttribID section = id;
    // This pseudo reference is the exception to the rule above: the view key drops it, where it
    // kept AR1.
    section.setAttributeRef(goxAttribID::AttributeRefID(L"varlo.pseudoTemplateSectionReference"));
    EXPECT_TRUE(F::createViewKey(section).getAttributeRef().empty());
}

TEST(AttribID, PageItemDataHolderKeys)
{
    goxXMLElement e;
    e.setString(L"<KOVAPAGEDATA ID=\"a\" Nth=\"2\" TFM=\"t\" DS=\"src\" NF=\"Limit to Section Object Types\" />");
    // The caller names the attribute for each part, so the same reader serves elements with
    // different key names. An empty name, as for the filter below, leaves that part empty even
    // though the element has an NF attribute.
    const goxAttribID id = e.getPageItemDataHolderAttribID(L"ID", L"Nth", L"TFM", L"DS", L"NF");
    EXPECT_EQ(id.getID(), L"a");
    EXPECT_EQ(id.getPriceNumber(), 2);
    EXPECT_EQ(id.getTransformationID().getID(), L"t");
    EXPECT_EQ(id.getSourceRef().getID(), L"src");
    EXPECT_EQ(id.getSourceRef().getNodeFilter(), L"Sections Only - Sort by Section Name");
    EXPECT_EQ(e.getPageItemDataHolderAttribID(L"ID", L"Nth", L"TFM", L"DS", L"").getSourceRef().getNodeFilter(), L"");
    EXPECT_EQ(e.getAttribID(L"ID"), plain(L"a"));
}

} // namespace goxAttribIDTest
