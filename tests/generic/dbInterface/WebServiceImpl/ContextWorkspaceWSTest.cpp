/*
 * Checks what the context list and workspace list calls send and how their replies become records.
 * Each service has a request table, which pairs a proxy call with the body text it must produce,
 * and a reply table, which pairs reply XML with a result code and a check of the response. In the
 * reply tables a wrap lambda adds the response element, and the closing lambda makes the call with
 * a null user, because only the reply matters there. The last test writes a single record without
 * any call.
 */
#include "ContextWSSoapBinding.h"
#include "ServiceCases.h"
#include "WorkspaceWSSoapBinding.h"

namespace ContextWorkspaceWSTest {

namespace {

TEST(ContextWS, Request)
{
    svc::expectRequests<ContextWSSoapBinding>({
        {"context list", [](ContextWSSoapBinding& p) {
             // The expected text is built from svc::kUserElements, so the user that svc::user
             // fills in and that constant must describe the same values.
             auto u = svc::user<context__UserDetail>(); context__getContextListResponse r; p.context__getContextList(&u, r); },
            "<context:getContextList><in0>" + svc::kUserElements + "</in0></context:getContextList>"},
    });
}

TEST(ContextWS, Replies)
{
    // The requests use the prefix context and this reply uses ns1; a prefix is only a local name
    // in XML, and the namespace URI is what identifies the element.
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getContextListResponse xmlns:ns1=\"urn:ContextWS\">" + inner + "</ns1:getContextListResponse>";
    };
    using R = context__getContextListResponse;
    // The return element is called getContextListReturn in one case and r in others, and both must
    // fill _return. A repeated id is no error either: the first one is kept.
    svc::expectReplies<ContextWSSoapBinding, R>({
        {"entries in order, any element order, missing locale",
            wrap("<getContextListReturn><value><id>c1</id><name>Main</name><status>OK</status><locale>de_DE</locale></value>"
                 "<value><name>Print</name><id>c2</id><status>OK</status></value></getContextListReturn>"),
            SOAP_OK, [](const R& r) {
                // ASSERT leaves the lambda at once, so a null _return is not dereferenced on the
                // next line, as it would be after a failed EXPECT.
                ASSERT_NE(r._return, nullptr);
                const auto& v = r._return->value;
                ASSERT_EQ(v.size(), 2u);
                EXPECT_EQ(v[0]->id, "c1");
                EXPECT_EQ(v[0]->name, "Main");
                EXPECT_EQ(v[0]->status, "OK");
                EXPECT_EQ(v[0]->locale, "de_DE");
                EXPECT_EQ(v[1]->id, "c2");
                EXPECT_EQ(v[1]->name, "Print");
                // The second entry has no locale element, which reads as empty text and does not
                // fail the reply.
                EXPECT_EQ(v[1]->locale, "");
            }},
        {"no value elements", wrap("<r/>"), SOAP_OK, [](const R& r) {
             // An empty return element gives an array without entries, while a missing one leaves
             // _return null, so a caller has to test the pointer before it looks at value.
             ASSERT_NE(r._return, nullptr);
             EXPECT_TRUE(r._return->value.empty());
         }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
        {"nil entry", wrap("<r><value xsi:nil=\"true\"/><value><id>c3</id></value></r>"), SOAP_OK, [](const R& r) {
             ASSERT_EQ(r._return->value.size(), 2u);
             // A nil entry keeps its place as a null pointer, so c3 stays at index 1. Code that
             // walks the list must test each pointer.
             EXPECT_EQ(r._return->value[0], nullptr);
             EXPECT_EQ(r._return->value[1]->id, "c3");
         }},
        {"second id is skipped", wrap("<r><value><id>first</id><id>second</id></value></r>"), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return->value.at(0)->id, "first"); }},
    }, [](ContextWSSoapBinding& p, R& r) { return p.context__getContextList(nullptr, r); });
}

TEST(WorkspaceWS, Request)
{
    svc::expectRequests<WorkspaceWSSoapBinding>({
        {"workspace list", [](WorkspaceWSSoapBinding& p) {
             auto u = svc::user<workspace__UserDetail>(); workspace__getWorkspaceListResponse r; p.workspace__getWorkspaceList(&u, r); },
            "<workspace:getWorkspaceList><in0>" + svc::kUserElements + "</in0></workspace:getWorkspaceList>"},
    });
}

TEST(WorkspaceWS, Replies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getWorkspaceListResponse xmlns:ns1=\"urn:WorkspaceWS\">" + inner + "</ns1:getWorkspaceListResponse>";
    };
    using R = workspace__getWorkspaceListResponse;
    // The last case has no check, hence the nullptr: a reply that fails with SOAP_TYPE leaves no
    // result worth inspecting.
    svc::expectReplies<WorkspaceWSSoapBinding, R>({
        {"terminated forms and element order",
            wrap("<getWorkspaceListReturn>"
                 "<value terminated=\"false\"><workspaceID>w1</workspaceID><name>Live</name><status>OK</status></value>"
                 "<value terminated=\"1\"><name>Old</name><workspaceID>w2</workspaceID><status>OK</status></value>"
                 "<value><workspaceID>w3</workspaceID></value>"
                 "</getWorkspaceListReturn>"),
            SOAP_OK, [](const R& r) {
                ASSERT_NE(r._return, nullptr);
                const auto& v = r._return->value;
                ASSERT_EQ(v.size(), 3u);
                EXPECT_EQ(v[0]->workspaceID, "w1");
                EXPECT_EQ(v[0]->name, "Live");
                EXPECT_EQ(v[0]->status, "OK");
                EXPECT_FALSE(v[0]->terminated);
                EXPECT_EQ(v[1]->workspaceID, "w2");
                EXPECT_EQ(v[1]->name, "Old");
                // XML Schema booleans may be written as 1 and 0 as well as true and false, so "1"
                // has to set the flag.
                EXPECT_TRUE(v[1]->terminated);
                // The third entry has no terminated attribute and reads as false, the same as an
                // explicit "false".
                EXPECT_FALSE(v[2]->terminated);
            }},
        {"no value elements", wrap("<r/>"), SOAP_OK, [](const R& r) { EXPECT_TRUE(r._return->value.empty()); }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
        {"nil entry", wrap("<r><value xsi:nil=\"true\"/></r>"), SOAP_OK, [](const R& r) {
             // Even when the nil entry is the only one, it counts: the size is 1, not 0.
             ASSERT_EQ(r._return->value.size(), 1u);
             EXPECT_EQ(r._return->value[0], nullptr);
         }},
        {"terminated that is no boolean fails the reply", wrap("<r><value terminated=\"no\"/></r>"), SOAP_TYPE, nullptr},
    }, [](WorkspaceWSSoapBinding& p, R& r) { return p.workspace__getWorkspaceList(nullptr, r); });
}

// Written on its own, a workspace entry carries its flag in the start tag.
TEST(WorkspaceWS, DetailWritesTerminatedAsAttribute)
{
    workspace__WorkspaceDetail d;
    d.workspaceID = "w";
    d.terminated = true;
    // Unset name and status still appear as empty elements, and workspaceID comes first; the
    // writer has one fixed order, although the reader accepts the children in any order.
    EXPECT_EQ(svc::serialise(d, "workspace:WorkspaceDetail"),
        "<workspace:WorkspaceDetail terminated=\"true\"><workspaceID>w</workspaceID><name/><status/></workspace:WorkspaceDetail>");
}

}  // namespace

} // namespace ContextWorkspaceWSTest
