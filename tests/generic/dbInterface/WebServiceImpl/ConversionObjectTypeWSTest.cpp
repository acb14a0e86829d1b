/*
 * Checks the conversion table and object type calls in both directions: the body text each proxy
 * call must send, and the records and result codes that canned reply bodies must give. Much of the
 * data here travels in attributes, and optional values are held through pointers, so the reply
 * checks separate a missing value (null) from an empty or false one (a pointer to it). The reply
 * calls pass null for the user, since their request is not under test. One more test writes a user
 * type record without a call.
 */
#include "ConversionWSSoapBinding.h"
#include "ObjectTypeWSSoapBinding.h"
#include "ServiceCases.h"

namespace ConversionObjectTypeWSTest {

namespace {

TEST(ConversionWS, Request)
{
    svc::expectRequests<ConversionWSSoapBinding>({
        {"conversion table for InDesign", [](ConversionWSSoapBinding& p) {
             auto u = svc::user<conv__UserDetail>(); conv__getConvDetailResponse r; p.conv__getConvDetail(&u, "InDesign", r); },
            "<conv:getConvDetail><userDetail>" + svc::kUserElements + "</userDetail><format>InDesign</format></conv:getConvDetail>"},
    });
}

TEST(ConversionWS, Replies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getConvDetailResponse xmlns:ns1=\"urn:ConvWS\">" + inner + "</ns1:getConvDetailResponse>";
    };
    using R = conv__getConvDetailResponse;
    // The pubID "seven" must fail the whole reply with SOAP_TYPE instead of reading as 0, and such
    // a case has no response check.
    svc::expectReplies<ConversionWSSoapBinding, R>({
        {"entries with attributes, optional texts and a 64-bit number",
            wrap("<getConvDetailReturn>"
                 "<value wrapInTags=\"1\" pubID=\"7\" convNo=\"9876543210123\"><convStop>&lt;/b&gt;</convStop>"
                 "<name>b</name><convStart>&lt;b&gt;</convStart></value>"
                 "<other/>"
                 "<value pubID=\"8\" convNo=\"2\"><name>lt</name></value>"
                 "<value xsi:nil=\"true\"/>"
                 "<value wrapInTags=\"false\"><name>multisep</name><convStart></convStart></value>"
                 "</getConvDetailReturn>"),
            SOAP_OK, [](const R& r) {
                ASSERT_NE(r._return, nullptr);
                const auto& v = r._return->value;
                // The return element has five children: three plain value elements, one nil value
                // and one other element. The unknown element is skipped and the nil one is
                // counted, which makes 4.
                ASSERT_EQ(v.size(), 4u);
                EXPECT_EQ(v[0]->name, "b");
                ASSERT_NE(v[0]->convStart, nullptr);
                // The reply carries the markup escaped, so &lt;b&gt; in the XML must arrive as the
                // three characters <b>.
                EXPECT_EQ(*v[0]->convStart, "<b>");
                ASSERT_NE(v[0]->convStop, nullptr);
                EXPECT_EQ(*v[0]->convStop, "</b>");
                ASSERT_NE(v[0]->wrapInTags, nullptr);
                EXPECT_TRUE(*v[0]->wrapInTags);
                EXPECT_EQ(v[0]->pubID, 7);
                // This number is far above 4294967295, the largest unsigned 32-bit value, so it
                // would be cut short if any step on the way held it in 32 bits.
                EXPECT_EQ(v[0]->convNo, 9876543210123LL);
                EXPECT_EQ(v[1]->name, "lt");
                EXPECT_EQ(v[1]->convStart, nullptr);
                EXPECT_EQ(v[1]->convStop, nullptr);
                // The null pointer means that the attribute was absent, which is a different
                // answer from the "false" of the last entry.
                EXPECT_EQ(v[1]->wrapInTags, nullptr);
                // The nil entry holds index 2 as a null pointer, so the entry after it is found at
                // 3.
                EXPECT_EQ(v[2], nullptr);
                // The pointer and the flag are tested apart: here the pointer is set and the value
                // behind it is false, so testing the pointer alone would read as true.
                ASSERT_NE(v[3]->wrapInTags, nullptr);
                EXPECT_FALSE(*v[3]->wrapInTags);
                ASSERT_NE(v[3]->convStart, nullptr);
                // An empty convStart element gives a pointer to an empty string, whereas the
                // second entry, which lacks the element, has a null pointer.
                EXPECT_EQ(*v[3]->convStart, "");
                // pubID is a plain number, so a missing attribute reads as 0 and cannot be told
                // from a written 0.
                EXPECT_EQ(v[3]->pubID, 0);
            }},
        {"no entries", wrap("<r/>"), SOAP_OK, [](const R& r) { EXPECT_TRUE(r._return->value.empty()); }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
        {"pubID that is no integer", wrap("<r><value pubID=\"seven\"/></r>"), SOAP_TYPE, nullptr},
    }, [](ConversionWSSoapBinding& p, R& r) { return p.conv__getConvDetail(nullptr, "InDesign", r); });
}

using ObjtProxy = ObjectTypeWSSoapBinding;

TEST(ObjectTypeWS, Requests)
{
    // Both operations name their first parameter userDetail_1, so the three cases share this text.
    // The icon call numbers its other parameters too, the detail call does not.
    const std::string user = "<userDetail_1>" + svc::kUserElements + "</userDetail_1>";
    svc::expectRequests<ObjtProxy>({
        {"icons of two user types", [](ObjtProxy& p) {
             auto u = svc::user<objt__UserDetail>(); objt__StringList l; l.value = {"ut1", "ut2"};
             objt__getObjectUserTypeIconResponse r; p.objt__getObjectUserTypeIcon(&u, &l, false, r); },
            "<objt:getObjectUserTypeIcon>" + user + "<objectUserTypeList_2><value>ut1</value><value>ut2</value></objectUserTypeList_2>"
            "<getStandardIcons_3>false</getStandardIcons_3></objt:getObjectUserTypeIcon>"},
        {"empty list is an element without children", [](ObjtProxy& p) {
             // The list is passed by address and holds no values, so the element is still sent, as
             // a start tag and an end tag with nothing between them.
             auto u = svc::user<objt__UserDetail>(); objt__StringList l;
             objt__getObjectUserTypeIconResponse r; p.objt__getObjectUserTypeIcon(&u, &l, false, r); },
            "<objt:getObjectUserTypeIcon>" + user + "<objectUserTypeList_2></objectUserTypeList_2>"
            "<getStandardIcons_3>false</getStandardIcons_3></objt:getObjectUserTypeIcon>"},
        {"user type detail: only userDetail_1 is numbered", [](ObjtProxy& p) {
             auto u = svc::user<objt__UserDetail>(); objt__getUserTypeDetailResponse r;
             p.objt__getUserTypeDetail(&u, "ctx", "ws", "ut9", r); },
            "<objt:getUserTypeDetail>" + user + "<contextID>ctx</contextID><workspaceID>ws</workspaceID>"
            "<userTypeID>ut9</userTypeID></objt:getUserTypeDetail>"},
    });
}

TEST(ObjectTypeWS, IconReplies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getObjectUserTypeIconResponse xmlns:ns1=\"urn:ObjectTypeWS\">" + inner + "</ns1:getObjectUserTypeIconResponse>";
    };
    using R = objt__getObjectUserTypeIconResponse;
    svc::expectReplies<ObjtProxy, R>({
        {"attributes only; children skipped",
            wrap("<r><value objectUserTypeID=\"ut1\" icon=\"iVBORw0KGgo=\" status=\"OK\"><junk>1</junk></value>"
                 "<value objectUserTypeID=\"ut2\" iconName=\"folder\" icon=\"\"/><value/></r>"),
            SOAP_OK, [](const R& r) {
                const auto& v = r._return->value;
                // The bare third value element counts as an entry, and the junk child inside the
                // first one adds none.
                ASSERT_EQ(v.size(), 3u);
                ASSERT_NE(v[0]->objectUserTypeID, nullptr);
                EXPECT_EQ(*v[0]->objectUserTypeID, "ut1");
                ASSERT_NE(v[0]->icon, nullptr);
                // The icon text must arrive character for character as it stands in the attribute.
                EXPECT_EQ(*v[0]->icon, "iVBORw0KGgo=");
                EXPECT_EQ(v[0]->iconName, nullptr);
                EXPECT_EQ(v[0]->status, "OK");
                ASSERT_NE(v[1]->iconName, nullptr);
                EXPECT_EQ(*v[1]->iconName, "folder");
                ASSERT_NE(v[1]->icon, nullptr);
                // An empty icon attribute is present, so it gives a pointer to an empty string;
                // the missing iconName of the first entry gives null.
                EXPECT_EQ(*v[1]->icon, "");
                // status is a plain string, unlike the optional fields beside it, so a missing
                // attribute shows as empty text.
                EXPECT_EQ(v[1]->status, "");
                // An entry without attributes is still a record; only its optional fields are
                // null.
                EXPECT_EQ(v[2]->objectUserTypeID, nullptr);
                EXPECT_EQ(v[2]->icon, nullptr);
            }},
        {"no value children", wrap("<r/>"), SOAP_OK, [](const R& r) { EXPECT_TRUE(r._return->value.empty()); }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](ObjtProxy& p, R& r) { return p.objt__getObjectUserTypeIcon(nullptr, nullptr, false, r); });
}

TEST(ObjectTypeWS, DetailReplies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getUserTypeDetailResponse xmlns:ns1=\"urn:ObjectTypeWS\">" + inner + "</ns1:getUserTypeDetailResponse>";
    };
    using R = objt__getUserTypeDetailResponse;
    svc::expectReplies<ObjtProxy, R>({
        {"children and validAttr in document order around other elements",
            wrap("<r status=\"OK\"><info userTypeID=\"ut\"><name>Product</name></info>"
                 "<children userTypeID=\"c1\"><name>Shirt</name></children><validAttr>a1</validAttr>"
                 "<children xsi:nil=\"true\"/><validAttr></validAttr><children><name>NoID</name></children>"
                 "<validAttr>a2</validAttr></r>"),
            SOAP_OK, [](const R& r) {
                const objt__UserTypeDetail& d = *r._return;
                EXPECT_EQ(d.status, "OK");
                ASSERT_NE(d.info, nullptr);
                ASSERT_NE(d.info->userTypeID, nullptr);
                EXPECT_EQ(*d.info->userTypeID, "ut");
                EXPECT_EQ(d.info->name, "Product");
                // children and validAttr elements alternate in the reply and are sorted into two
                // vectors. Each keeps its own document order, but how the two were interleaved is
                // not kept.
                ASSERT_EQ(d.children.size(), 3u);
                EXPECT_EQ(*d.children[0]->userTypeID, "c1");
                // The nil child stays in the list as a null pointer, so code that walks children
                // must test each one.
                EXPECT_EQ(d.children[1], nullptr);
                // A child without userTypeID is accepted: the id is null and the name is still
                // read.
                EXPECT_EQ(d.children[2]->userTypeID, nullptr);
                EXPECT_EQ(d.children[2]->name, "NoID");
                // The empty validAttr element keeps its place as an empty string, so the list has
                // three items and a2 stays last.
                EXPECT_EQ(d.validAttr, (std::vector<std::string>{"a1", "", "a2"}));
            }},
        {"nil info", wrap("<r status=\"OK\"><info xsi:nil=\"true\"/></r>"), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return->info, nullptr); }},
    }, [](ObjtProxy& p, R& r) { return p.objt__getUserTypeDetail(nullptr, "", "", "", r); });
}

TEST(ObjectTypeWS, NullInfoIsWrittenNil)
{
    objt__UserTypeDetail d;
    d.status = "OK";
    d.validAttr = {"a"};
    // info is never set here and must still be written, marked nil, while the empty children
    // vector leaves no element at all. The nil info reply above reads this same form back as a
    // null pointer.
    EXPECT_EQ(svc::serialise(d, "objt:UserTypeDetail"),
        "<objt:UserTypeDetail status=\"OK\"><info xsi:nil=\"true\"/><validAttr>a</validAttr></objt:UserTypeDetail>");
}

}  // namespace

} // namespace ConversionObjectTypeWSTest
