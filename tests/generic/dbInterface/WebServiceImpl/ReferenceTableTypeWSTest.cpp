/*
 * Checks what two service proxies send and what they read back, one listing reference types and
 * one listing table types. Request cases pair a call with the exact text expected in the SOAP
 * body; reply cases pair canned XML with a result code and a check on the filled response. The
 * shared helpers run every case on a fresh proxy, so no case sees the state of another. Two
 * further tests leave the operations aside and read or write a single record directly through a
 * context.
 */
#include "ReferenceTypeWSSoapBinding.h"
#include "ServiceCases.h"
#include "TableTypeWSSoapBinding.h"

namespace ReferenceTableTypeWSTest {

namespace {

using RefProxy = ReferenceTypeWSSoapBinding;

// The four operations share one shape; the credentials travel as attributes.
TEST(ReferenceTypeWS, Requests)
{
    // Builds the expected body from the operation name, so the same name must close the element.
    // It only fits a display context with text: an empty one is written as a single self-closing
    // element, which is why the last case spells out its body.
    const auto body = [](const std::string& op, const std::string& user, const std::string& display) {
        return "<refType:" + op + ">" + user + "<displayContext>" + display + "</displayContext></refType:" + op + ">";
    };
    // The comparison is on plain text, so the attribute order counts: password comes before
    // userName. The values match the defaults of svc::user.
    const std::string user = "<userDetail password=\"c2VjcmV0\" userName=\"anna\"></userDetail>";
    svc::expectRequests<RefProxy>({
        {"asset", [](RefProxy& p) { auto u = svc::user<refType__UserDetail>();
             refType__getAssetReferenceTypeDetailListResponse r; p.refType__getAssetReferenceTypeDetailList(&u, "dc1", r); },
            body("getAssetReferenceTypeDetailList", user, "dc1")},
        {"product", [](RefProxy& p) { auto u = svc::user<refType__UserDetail>();
             refType__getProductReferenceTypeDetailListResponse r; p.refType__getProductReferenceTypeDetailList(&u, "dc1", r); },
            body("getProductReferenceTypeDetailList", user, "dc1")},
        {"classification", [](RefProxy& p) { auto u = svc::user<refType__UserDetail>();
             refType__getClassificationReferenceTypeDetailListResponse r; p.refType__getClassificationReferenceTypeDetailList(&u, "dc1", r); },
            body("getClassificationReferenceTypeDetailList", user, "dc1")},
        {"entity, empty credentials still written", [](RefProxy& p) { auto u = svc::user<refType__UserDetail>("", "");
             // Empty strings are not treated as absent: both attributes appear with empty values
             // and the empty display context still gets its element.
             refType__getEntityReferenceTypeDetailListResponse r; p.refType__getEntityReferenceTypeDetailList(&u, "", r); },
            "<refType:getEntityReferenceTypeDetailList><userDetail password=\"\" userName=\"\"></userDetail><displayContext/>"
            "</refType:getEntityReferenceTypeDetailList>"},
    });
}

TEST(ReferenceTypeWS, Replies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getProductReferenceTypeDetailListResponse xmlns:ns1=\"urn:ReferenceTypeWS\">" + inner +
            "</ns1:getProductReferenceTypeDetailListResponse>";
    };
    using R = refType__getProductReferenceTypeDetailListResponse;
    // The helper stops at the first case whose result code differs, so later cases are not run
    // then. The user is passed as null because only the reading of the reply matters here.
    svc::expectReplies<RefProxy, R>({
        {"entries in document order around other elements, either child order, nil entry",
            wrap("<r><referenceTypeDetails><id>r1</id><name>Accessory</name></referenceTypeDetails><note>x</note>"
                 "<referenceTypeDetails xsi:nil=\"true\"/>"
                 "<referenceTypeDetails><name>Spare</name><id>r2</id></referenceTypeDetails>"
                 "<referenceTypeDetails/></r>"),
            SOAP_OK, [](const R& r) {
                const auto& v = r._return->referenceTypeDetails;
                // Five children stand in the return element, but the note is skipped without
                // taking a place or ending the list, which leaves four entries.
                ASSERT_EQ(v.size(), 4u);
                EXPECT_EQ(v[0]->id, "r1");
                EXPECT_EQ(v[0]->name, "Accessory");
                // A nil entry keeps its position as a null pointer, so code that walks the list
                // must test each entry before using it.
                EXPECT_EQ(v[1], nullptr);
                // This entry has its name before its id; children are matched by name and not by
                // position.
                EXPECT_EQ(v[2]->id, "r2");
                EXPECT_EQ(v[2]->name, "Spare");
                // An empty element differs from a nil one: it gives a real record whose fields
                // hold their defaults.
                EXPECT_EQ(v[3]->id, "");
            }},
        {"no entries", wrap("<r/>"), SOAP_OK, [](const R& r) { EXPECT_TRUE(r._return->referenceTypeDetails.empty()); }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](RefProxy& p, R& r) { return p.refType__getProductReferenceTypeDetailList(nullptr, "dc", r); });
}

// A user detail with child elements in place of attributes reads as empty credentials.
TEST(ReferenceTypeWS, UserDetailReadsOnlyAttributes)
{
    RefProxy proxy;
    std::istringstream in("<refType:UserDetail xmlns:refType=\"urn:ReferenceTypeWS\"><password>p</password>"
                          "<userName>u</userName></refType:UserDetail>");
    // The context reads from this stream directly, without a call or an envelope around the
    // record.
    proxy.soap->is = &in;
    ASSERT_EQ(soap_begin_recv(proxy.soap), SOAP_OK);
    refType__UserDetail user;
    // The read itself succeeds, since the unknown child elements are skipped and not refused.
    ASSERT_NE(user.soap_get(proxy.soap, "refType:UserDetail", nullptr), nullptr);
    EXPECT_EQ(user.password, "");
    EXPECT_EQ(user.userName, "");
    // The stream is declared after the proxy and so is destroyed first; the context must not keep
    // a pointer to it.
    proxy.soap->is = nullptr;
}

TEST(ReferenceTypeWS, DisplayContextIsKnownToTheRegistry)
{
    refType__DisplayContext d;
    d.displayContextID = "dc";
    // The ID is written as an attribute. The record is written on its own here, because the
    // operations above take the display context as plain text.
    EXPECT_EQ(svc::serialise(d, "refType:DisplayContext"), "<refType:DisplayContext displayContextID=\"dc\"></refType:DisplayContext>");
}

using TableProxy = TableTypeWSSoapBinding;

// Unlike the reference type service, this one carries the credentials as child elements, so the
// expected texts use svc::kUserElements.
TEST(TableTypeWS, Requests)
{
    svc::expectRequests<TableProxy>({
        {"entries below a group", [](TableProxy& p) { auto u = svc::user<tableType__UserDetail>();
             tableType__getListResponse r; p.tableType__getList(&u, "grp", "ctx", "ws", r); },
            "<tableType:getList><userDetail>" + svc::kUserElements + "</userDetail><parentID>grp</parentID>"
            "<contextID>ctx</contextID><workspaceID>ws</workspaceID></tableType:getList>"},
        {"top level: empty parentID is written", [](TableProxy& p) { auto u = svc::user<tableType__UserDetail>();
             tableType__getListResponse r; p.tableType__getList(&u, "", "ctx", "ws", r); },
            "<tableType:getList><userDetail>" + svc::kUserElements + "</userDetail><parentID/>"
            "<contextID>ctx</contextID><workspaceID>ws</workspaceID></tableType:getList>"},
    });
}

TEST(TableTypeWS, Replies)
{
    const auto wrap = [](const std::string& inner) {
        // The prefix ns1 is the reply's own choice; the namespace URI bound to it is what has to
        // match.
        return "<ns1:getListResponse xmlns:ns1=\"urn:TableTypeWS\">" + inner + "</ns1:getListResponse>";
    };
    using R = tableType__getListResponse;
    svc::expectReplies<TableProxy, R>({
        {"groups and types, any child order, missing isGroup, repeated children",
            wrap("<getListReturn><value><isGroup>true</isGroup><name>Prices</name><id>g1</id></value>"
                 "<value><id>t1</id><name>Sizes</name><id>t1b</id><isGroup>0</isGroup><isGroup>1</isGroup></value>"
                 "<value><id>t2</id></value><value xsi:nil=\"true\"/><status>OK</status></getListReturn>"),
            SOAP_OK, [](const R& r) {
                const auto& a = *r._return;
                EXPECT_EQ(a.status, "OK");
                ASSERT_EQ(a.value.size(), 4u);
                EXPECT_EQ(a.value[0]->id, "g1");
                EXPECT_EQ(a.value[0]->name, "Prices");
                EXPECT_TRUE(a.value[0]->isGroup);
                // The id occurs twice in this entry, t1 and then t1b: the first one is kept and
                // the second does not overwrite it.
                EXPECT_EQ(a.value[1]->id, "t1");
                // The same rule holds for the boolean: 0 comes first and the later 1 is ignored.
                EXPECT_FALSE(a.value[1]->isGroup);
                // This entry has no isGroup at all, and the field then reads as false.
                EXPECT_FALSE(a.value[2]->isGroup);
                EXPECT_EQ(a.value[3], nullptr);
            }},
        {"status without entries", wrap("<r><status>No access</status></r>"), SOAP_OK, [](const R& r) {
             EXPECT_EQ(r._return->status, "No access");
             EXPECT_TRUE(r._return->value.empty());
         }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](TableProxy& p, R& r) { return p.tableType__getList(nullptr, "", "", "", r); });
}

}  // namespace

} // namespace ReferenceTableTypeWSTest
