/*
 * Checks the attribute group proxy in both directions: the XML it writes for a call, and the
 * objects it builds from a reply. Request cases pair a proxy call with the expected operation
 * element. Reply cases pair a body with the expected result code and a function that inspects the
 * response, and one lambda per table makes the call. Reply calls pass null for the user detail, as
 * only the parsing matters there. The tables share no state apart from the constant user element,
 * so cases can be added or reordered freely.
 */
#include "AttributeGroupWSSoapBinding.h"
#include "ServiceCases.h"

namespace AttributeGroupWSTest {

namespace {

using Proxy = AttributeGroupWSSoapBinding;
// The operations of this service carry the user detail under the same numbered name, so the
// expected requests below can share this text.
const std::string kUser = "<userDetail_1>" + svc::kUserElements + "</userDetail_1>";

// Most parameter names end in their position, so the same value changes its name between
// operations: the context is contextID_3 after a group ID, but contextID_2 where it directly
// follows the user. The expected texts pin these names, because a wrong number is a different
// element to the service. The response objects are only there to satisfy the signatures and are
// not looked at.
TEST(AttributeGroupWS, Requests)
{
    svc::expectRequests<Proxy>({
        {"getAttributeGroup numbers context and workspace 3 and 4", [](Proxy& p) {
             // The group ID takes position 2 here, which moves context and workspace to 3 and 4
             // and the flag to 5.
             auto u = svc::user<attrib__UserDetail>(); attrib__getAttributeGroupResponse r;
             p.attrib__getAttributeGroup(&u, "g1", "ctx", "ws", true, r); },
            "<attrib:getAttributeGroup>" + kUser + "<groupID_2>g1</groupID_2><contextID_3>ctx</contextID_3>"
            "<workspaceID_4>ws</workspaceID_4><recurse_5>true</recurse_5></attrib:getAttributeGroup>"},
        {"getAttributeGroup always carries recurse_5, empty strings as empty elements", [](Proxy& p) {
             // A false flag is written out as the text "false" and not dropped as a default. Empty
             // strings likewise keep their elements, in the short form such as <groupID_2/>.
             auto u = svc::user<attrib__UserDetail>(); attrib__getAttributeGroupResponse r;
             p.attrib__getAttributeGroup(&u, "", "", "", false, r); },
            "<attrib:getAttributeGroup>" + kUser + "<groupID_2/><contextID_3/><workspaceID_4/><recurse_5>false</recurse_5>"
            "</attrib:getAttributeGroup>"},
        {"getAttributeDetails with IDs", [](Proxy& p) {
             // The array is passed by pointer and its values become repeated value elements, in
             // vector order, inside attribIDArray_4.
             auto u = svc::user<attrib__UserDetail>(); attrib__StringArray ids; ids.value = {"a1", "a2", "a3"};
             attrib__getAttributeDetailsResponse r; p.attrib__getAttributeDetails(&u, "ctx", "ws", &ids, r); },
            "<attrib:getAttributeDetails>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "<attribIDArray_4><value>a1</value><value>a2</value><value>a3</value></attribIDArray_4></attrib:getAttributeDetails>"},
        {"getAttributeDetails with an empty set sends an empty array", [](Proxy& p) {
             // The pointer is not null, so the array element is written even without values. It
             // has separate start and end tags, unlike the short form used for an empty string.
             auto u = svc::user<attrib__UserDetail>(); attrib__StringArray ids;
             attrib__getAttributeDetailsResponse r; p.attrib__getAttributeDetails(&u, "ctx", "ws", &ids, r); },
            "<attrib:getAttributeDetails>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "<attribIDArray_4></attribIDArray_4></attrib:getAttributeDetails>"},
        {"getTransformations with unnumbered typeIsAttrib", [](Proxy& p) {
             // The type ID is empty yet still sent, and the flag after it has no number although
             // it is the fifth parameter. Numbering it like its neighbours would give an element
             // of another name.
             auto u = svc::user<attrib__UserDetail>(); attrib__getTransformationsResponse r;
             p.attrib__getTransformations(&u, "ctx", "ws", "", true, r); },
            "<attrib:getTransformations>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "<typeID_4/><typeIsAttrib>true</typeIsAttrib></attrib:getTransformations>"},
        {"getRefAttributes", [](Proxy& p) {
             auto u = svc::user<attrib__UserDetail>(); attrib__getRefAttributesResponse r;
             p.attrib__getRefAttributes(&u, "ctx", "ws", "ref9", r); },
            "<attrib:getRefAttributes>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "<refTypeID_4>ref9</refTypeID_4></attrib:getRefAttributes>"},
        {"getAllTransformations", [](Proxy& p) {
             // Nothing follows the workspace here, so the request ends with position 3.
             auto u = svc::user<attrib__UserDetail>(); attrib__getAllTransformationsResponse r;
             p.attrib__getAllTransformations(&u, "ctx", "ws", r); },
            "<attrib:getAllTransformations>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "</attrib:getAllTransformations>"},
        {"getPathToAttribute", [](Proxy& p) {
             // The parameter is called searchID_4 for an attribute and, in the next case, for a
             // group as well; only the operation element tells the two requests apart.
             auto u = svc::user<attrib__UserDetail>(); attrib__getPathToAttributeResponse r;
             p.attrib__getPathToAttribute(&u, "ctx", "ws", "attr7", r); },
            "<attrib:getPathToAttribute>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "<searchID_4>attr7</searchID_4></attrib:getPathToAttribute>"},
        {"getPathToAttributeGroup", [](Proxy& p) {
             auto u = svc::user<attrib__UserDetail>(); attrib__getPathToAttributeGroupResponse r;
             p.attrib__getPathToAttributeGroup(&u, "ctx", "ws", "grp7", r); },
            "<attrib:getPathToAttributeGroup>" + kUser + "<contextID_2>ctx</contextID_2><workspaceID_3>ws</workspaceID_3>"
            "<searchID_4>grp7</searchID_4></attrib:getPathToAttributeGroup>"},
    });
}

// Builds the response element for an operation, for example getAttributeGroupResponse for
// "getAttributeGroup". Only ns1 is declared here; the xsi prefix of the nil cases has to come from
// the envelope, where CannedExchange::soap11 declares it. An empty inner text gives a response
// without a return element.
std::string wrap(const std::string& op, const std::string& inner)
{
    return "<ns1:" + op + "Response xmlns:ns1=\"urn:AttributeGroupWS\">" + inner + "</ns1:" + op + "Response>";
}

// The first reply mixes the order on purpose: g1 has its nested group before its own attribute,
// and a4 has its name before its ID. Parsing must therefore go by element name, and each attribute
// must land in the group that directly encloses it. The later cases name the return element "r",
// which is accepted just as well.
TEST(AttributeGroupWS, GroupReplies)
{
    using R = attrib__getAttributeGroupResponse;
    svc::expectReplies<Proxy, R>({
        {"groups nested three levels, each with its own attributes in order",
            wrap("getAttributeGroup",
                "<getAttributeGroupReturn><id>g0</id><name>Root</name><status>OK</status>"
                "<attributeDetails><id>a1</id><name>Name</name><status>OK</status></attributeDetails>"
                "<attributeGroups><id>g1</id><name>Level 1</name>"
                "  <attributeGroups><id>g2</id><name>Level 2</name>"
                "    <attributeGroups><id>g3</id><attributeDetails><id>a3</id><name>Deep</name></attributeDetails></attributeGroups>"
                "  </attributeGroups>"
                "  <attributeDetails><id>a2</id></attributeDetails>"
                "</attributeGroups>"
                "<attributeDetails><name>Price</name><id>a4</id></attributeDetails>"
                "</getAttributeGroupReturn>"),
            SOAP_OK, [](const R& r) {
                // Assertions guard the pointers and sizes that later lines rely on, so a wrong
                // reply ends the check instead of crashing the test program.
                ASSERT_NE(r._return, nullptr);
                const attrib__AttributeGroupDetail& g0 = *r._return;
                EXPECT_EQ(g0.id, "g0");
                EXPECT_EQ(g0.name, "Root");
                EXPECT_EQ(g0.status, "OK");
                // a1 stands before the nested groups and a4 after them. Both belong to the root
                // and keep document order, while a2 and a3 from deeper levels must not be counted
                // here.
                ASSERT_EQ(g0.attributeDetails.size(), 2u);
                EXPECT_EQ(g0.attributeDetails[0]->id, "a1");
                EXPECT_EQ(g0.attributeDetails[1]->id, "a4");
                EXPECT_EQ(g0.attributeDetails[1]->name, "Price");
                ASSERT_EQ(g0.attributeGroups.size(), 1u);
                // Child groups are held as pointers, so each level is dereferenced before going
                // down from g0 to g1, g2 and g3.
                const auto& g1 = *g0.attributeGroups[0];
                EXPECT_EQ(g1.id, "g1");
                ASSERT_EQ(g1.attributeDetails.size(), 1u);
                EXPECT_EQ(g1.attributeDetails[0]->id, "a2");
                ASSERT_EQ(g1.attributeGroups.size(), 1u);
                const auto& g2 = *g1.attributeGroups[0];
                EXPECT_EQ(g2.name, "Level 2");
                ASSERT_EQ(g2.attributeGroups.size(), 1u);
                // The innermost group has no name in the reply, so only its ID and its attribute
                // are checked.
                const auto& g3 = *g2.attributeGroups[0];
                EXPECT_EQ(g3.id, "g3");
                ASSERT_EQ(g3.attributeDetails.size(), 1u);
                EXPECT_EQ(g3.attributeDetails[0]->name, "Deep");
            }},
        {"nil attribute entry", wrap("getAttributeGroup", "<r><attributeDetails xsi:nil=\"true\"/><id>g</id></r>"), SOAP_OK,
            [](const R& r) {
                // A nil element still takes a place in the vector, as a null pointer. Code that
                // walks the list must test each entry before using it.
                ASSERT_EQ(r._return->attributeDetails.size(), 1u);
                EXPECT_EQ(r._return->attributeDetails[0], nullptr);
            }},
        {"no return element", wrap("getAttributeGroup", ""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](Proxy& p, R& r) { return p.attrib__getAttributeGroup(nullptr, "g", "c", "w", false, r); });
}

// The nil entry in the middle must not close the gap: "b" stays at index 2 and index 1 is null.
// Both the user detail and the ID array are null in the call, which is enough for reading a reply.
TEST(AttributeGroupWS, ListReplies)
{
    using R = attrib__getAttributeDetailsResponse;
    svc::expectReplies<Proxy, R>({
        {"attributes in order, nil entry kept",
            wrap("getAttributeDetails", "<list><attributeDetails><id>a</id><name>A</name></attributeDetails>"
                                        "<attributeDetails xsi:nil=\"true\"/><attributeDetails><id>b</id></attributeDetails></list>"),
            SOAP_OK, [](const R& r) {
                const auto& v = r._return->attributeDetails;
                ASSERT_EQ(v.size(), 3u);
                EXPECT_EQ(v[0]->name, "A");
                EXPECT_EQ(v[1], nullptr);
                EXPECT_EQ(v[2]->id, "b");
            }},
    }, [](Proxy& p, R& r) { return p.attrib__getAttributeDetails(nullptr, "c", "w", nullptr, r); });
}

// Element names are case-sensitive, and this operation answers with a capital T. With the
// lower-case spelling the call still succeeds but the list stays empty, so a wrong spelling shows
// up as missing data and not as an error.
TEST(AttributeGroupWS, TransformationReplies)
{
    using R = attrib__getTransformationsResponse;
    svc::expectReplies<Proxy, R>({
        {"Transforms with a capital T",
            wrap("getTransformations", "<r><status>OK</status><Transforms><id>t1</id><name>Upper</name></Transforms>"
                                       "<Transforms><id>t2</id><name>Lower</name></Transforms></r>"),
            SOAP_OK, [](const R& r) {
                EXPECT_EQ(r._return->status, "OK");
                // The size is asserted first because the next line reads index 1, the second entry
                // in document order.
                ASSERT_EQ(r._return->Transforms.size(), 2u);
                EXPECT_EQ(r._return->Transforms[1]->name, "Lower");
            }},
        {"lower-case transforms are another element and skipped",
            wrap("getTransformations", "<r><status>OK</status><transforms><id>t1</id></transforms></r>"), SOAP_OK,
            [](const R& r) { EXPECT_TRUE(r._return->Transforms.empty()); }},
    }, [](Proxy& p, R& r) { return p.attrib__getTransformations(nullptr, "c", "w", "", true, r); });
}

// Here the list is spelled in lower case, the reverse of getTransformations, and its entries use
// transID and transName. The two spellings must not be unified, as each operation skips the
// other's. The last case has an attribute value that is not a boolean: the whole reply fails with
// SOAP_TYPE and there is no result to inspect.
TEST(AttributeGroupWS, AllTransformationReplies)
{
    using R = attrib__getAllTransformationsResponse;
    svc::expectReplies<Proxy, R>({
        {"appliesTo with absent, false and true typeIsAttr; no entries",
            wrap("getAllTransformations",
                "<r><status>OK</status>"
                "<transforms><transID>t1</transID><transName>One</transName>"
                "<appliesTo><typeID>x</typeID></appliesTo><appliesTo typeIsAttr=\"false\"><typeID>y</typeID></appliesTo>"
                "<appliesTo typeIsAttr=\"true\"><typeID>z</typeID></appliesTo></transforms>"
                "<transforms><transID>t2</transID></transforms></r>"),
            SOAP_OK, [](const R& r) {
                EXPECT_EQ(r._return->status, "OK");
                const auto& t = r._return->transforms;
                ASSERT_EQ(t.size(), 2u);
                EXPECT_EQ(t[0]->transID, "t1");
                EXPECT_EQ(t[0]->transName, "One");
                // The entries x, y and z stand for the three states of the optional attribute:
                // absent, false and true.
                ASSERT_EQ(t[0]->appliesTo.size(), 3u);
                EXPECT_EQ(t[0]->appliesTo[0]->typeID, "x");
                // An absent attribute gives a null pointer, which keeps it distinct from an
                // explicit false.
                EXPECT_EQ(t[0]->appliesTo[0]->typeIsAttr, nullptr);
                // The pointer has to be there before the value is read; for y it points to false.
                ASSERT_NE(t[0]->appliesTo[1]->typeIsAttr, nullptr);
                EXPECT_FALSE(*t[0]->appliesTo[1]->typeIsAttr);
                ASSERT_NE(t[0]->appliesTo[2]->typeIsAttr, nullptr);
                EXPECT_TRUE(*t[0]->appliesTo[2]->typeIsAttr);
                // The second transformation has no appliesTo element, which gives an empty list
                // and no error.
                EXPECT_TRUE(t[1]->appliesTo.empty());
            }},
        {"capital Transforms are another element and skipped",
            wrap("getAllTransformations", "<r><Transforms><transID>t1</transID></Transforms></r>"), SOAP_OK,
            [](const R& r) { EXPECT_TRUE(r._return->transforms.empty()); }},
        {"typeIsAttr that is no boolean fails the reply",
            wrap("getAllTransformations", "<r><transforms><appliesTo typeIsAttr=\"sometimes\"/></transforms></r>"), SOAP_TYPE, nullptr},
    }, [](Proxy& p, R& r) { return p.attrib__getAllTransformations(nullptr, "c", "w", r); });
}

// The path comes back as nested groups, from the outermost down to the one searched for: "root"
// holds one child, "leaf", the ID passed in the call.
TEST(AttributeGroupWS, PathReplies)
{
    using R = attrib__getPathToAttributeGroupResponse;
    svc::expectReplies<Proxy, R>({
        {"path tree", wrap("getPathToAttributeGroup", "<r><id>root</id><status>OK</status><attributeGroups><id>leaf</id></attributeGroups></r>"),
            SOAP_OK, [](const R& r) {
                EXPECT_EQ(r._return->id, "root");
                ASSERT_EQ(r._return->attributeGroups.size(), 1u);
                EXPECT_EQ(r._return->attributeGroups[0]->id, "leaf");
            }},
    }, [](Proxy& p, R& r) { return p.attrib__getPathToAttributeGroup(nullptr, "c", "w", "leaf", r); });
}

}  // namespace

} // namespace AttributeGroupWSTest
