/*
 * Pins down the object reference, a pair of object ID and type ID, as a value: how it orders, when
 * it counts as empty, how it passes through XML attributes, which category number its type yields
 * and what the factory makers put in it. Most tests build a reference and compare it at once. The
 * element test goes through goxXMLElement in both directions, and the last test reads the alerts
 * of the current host session, which outlive a single call and so are cleared beforehand.
 */
#include <gtest/gtest.h>

#include <map>

#include "goxKOVAObjectRef.h"
#include "goxXMLElement.h"
#include "host/Session.h"

namespace goxKOVAObjectRefTest {

TEST(ObjectRef, OrderByObjectIDThenType)
{
    const goxKOVAObjectRef one(L"1", L"Product"), twelve(L"12", L"Product"), two(L"2", L"Product");
    // IDs compare as text, not as numbers: "1" comes first as a prefix of "12", and "12" precedes
    // "2" because the first character already decides.
    EXPECT_LT(one, twelve);
    EXPECT_LT(twelve, two);
    // The type counts only once the IDs are equal. "Asset" sorts before "Product", and so does
    // "Prod", being a proper prefix of it.
    EXPECT_LT(goxKOVAObjectRef(L"12", L"Asset"), twelve);
    EXPECT_LT(goxKOVAObjectRef(L"12", L"Prod"), twelve);
    EXPECT_EQ(twelve.compare(goxKOVAObjectRef(L"12", L"Product")), 0);
    EXPECT_EQ(twelve, goxKOVAObjectRef(L"12", L"Product"));
    EXPECT_NE(twelve, goxKOVAObjectRef(L"12", L"Asset"));
    EXPECT_GT(two.compare(one), 0);
    // Filled out of order, so that begin() shows the ordering at work as a map key.
    std::map<goxKOVAObjectRef, int> m{{two, 2}, {one, 1}, {twelve, 12}};
    EXPECT_EQ(m.begin()->second, 1);
}

TEST(ObjectRef, EmptyAndLogForm)
{
    EXPECT_TRUE(goxKOVAObjectRef().empty());
    // One missing part is enough for empty(): this reference has a type but no ID, the next an ID
    // but no type.
    EXPECT_TRUE(goxKOVAObjectRef::Factory::createDocumentType().empty());
    EXPECT_TRUE(goxKOVAObjectRef(L"123", L"").empty());
    EXPECT_FALSE(goxKOVAObjectRef::Factory::createFurnitureObjectRef().empty());
    EXPECT_EQ(goxKOVAObjectRef(L"4711", L"Asset").toString(), L"4711, Asset");
}

TEST(ObjectRef, ElementForms)
{
    goxXMLElement e;
    e.setString(L"<objectref O=\"123\" >");
    goxKOVAObjectRef ref(e);
    EXPECT_EQ(ref.getObjectID(), L"123");
    EXPECT_EQ(ref.getObjectTypeID(), L"");

    // The tag name is matched by case. The capital R alone makes the reader return a default
    // reference, although both attributes are present.
    e.setString(L"<objectRef O=\"123\" OT=\"Product\" />");
    EXPECT_EQ(goxKOVAObjectRef(e), goxKOVAObjectRef());

    goxXMLElement written;
    written.setElement(L"objectref");
    written.setAttrValue(L"O", L"OT", goxKOVAObjectRef(L"123", L"Product"));
    EXPECT_EQ(written.toString(goxXMLElement::HIERARCHY), L"<objectref O=\"123\" OT=\"Product\" />");
    EXPECT_EQ(goxKOVAObjectRef(written), goxKOVAObjectRef(L"123", L"Product"));

    // A holder's own pair of keys; each empty part removes its key.
    written.setAttrValue(L"O", L"OT", goxKOVAObjectRef(L"", L"Asset"));
    EXPECT_FALSE(written.hasAttrKey(L"O"));
    // A half-filled reference survives the round trip: the type is kept even though empty() would
    // call this reference empty.
    EXPECT_EQ(written.getKOVAObjectRef(L"O", L"OT"), goxKOVAObjectRef(L"", L"Asset"));
    // Starts with other values to show that absent keys overwrite the output rather than leave it
    // as it was.
    goxKOVAObjectRef out(L"x", L"y");
    written.getKOVAObjectRef(L"none", L"none2", out);
    EXPECT_EQ(out, goxKOVAObjectRef());
}

TEST(ObjectRef, Categories)
{
    const struct {
        const wchar_t* type;
        // Matching is by exact case, so "entity" gives 4 but "Entity" gives 0, the answer for a
        // name without a category.
        int category;
    } cases[] = {{L"Product", 1}, {L"Asset", 2}, {L"Classification", 3}, {L"entity", 4}, {L"Entity", 0},
                 {L"PublicationGroup", 5}, {L"Publication", 6}, {L"PublicationSection", 7},
                 {L"Planned Page", 8}, {L"product", 0}, {L"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(goxKOVAObjectRef::getCategory(goxKOVAObjectRef(L"1", c.type)), c.category) << c.type;
}

TEST(ObjectRef, FactoryMakers)
{
    using F = goxKOVAObjectRef::Factory;
    const struct {
        goxKOVAObjectRef made;
        const wchar_t* id;
        const wchar_t* type;
    } cases[] = {
        {F::createDocumentType(), L"", L"varlo.InDesignDocument"},
        {F::createTemplateType(), L"", L"varlo.ProductTemplate.InDesign"},
        {F::createPageTemplateDocType(), L"", L"varlo.PageTemplate.InDesign"},
        {F::createPriceTemplateType(), L"", L"varlo.PriceTemplate.InDesign"},
        {F::createPublicationTemplateType(), L"", L"varlo.Master Document.InDesign"},
        {F::createPublication(L"p"), L"p", L"Publication"},
        {F::createPublicationGroup(L"g"), L"g", L"PublicationGroup"},
        {F::createPublicationGroup(), L"", L"PublicationGroup"},
        {F::createPublicationSection(L"s"), L"s", L"PublicationSection"},
        {F::createVersionObjectRef(L"v"), L"v", L"Version"},
        {F::createAssetObjectRef(L"a", F::ASSET), L"a", L"Asset"},
        {F::createAssetObjectRef(L"a", F::DOCUMENT), L"a", L"GOXDocument"},
        {F::createAssetObjectRef(L"a", F::PLANNED_PAGE), L"a", L"Planned Page"},
        {F::createCellTextObjectRef(L"c"), L"c", L"CellText"},
        {F::createPlanNoteObjectRef(L"n"), L"n", L"PlanNote"},
        {F::createCellOfferObjectRef(L"o"), L"o", L"CellOffer"},
        {F::createFurnitureObjectRef(), L"Furniture", L"Furniture"},
        {F::createPlannedPageObjectRef(L"pp"), L"pp", L"Planned Page"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.made.getObjectID(), c.id) << c.type;
        EXPECT_EQ(c.made.getObjectTypeID(), c.type);
    }
}

TEST(ObjectRef, UnknownAssetKindIsReported)
{
    host::Session::current().clearAlerts();
    const goxKOVAObjectRef ref =
        goxKOVAObjectRef::Factory::createAssetObjectRef(L"a", static_cast<goxKOVAObjectRef::Factory::AssetType>(3));
    EXPECT_EQ(ref, goxKOVAObjectRef());
    // Stops the test here if nothing was reported, since back() on an empty list is undefined.
    ASSERT_FALSE(host::Session::current().alerts().empty());
    EXPECT_NE(host::Session::current().alerts().back().text.find(u"Un-handled asset reference type"), std::u16string::npos);
}

} // namespace goxKOVAObjectRefTest
