// The conventions every service shares: envelope, HTTP head, endpoints, reply reading, faults,
// headers, SOAP 1.2, occurrence limit, booleans, the registry and the proxies' contexts.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "AttributeGroupWSSoapBinding.h"
#include "AuthenticationWSSoapBinding.h"
#include "CannedExchange.h"
#include "ContextWSSoapBinding.h"
#include "ConversionWSSoapBinding.h"
#include "ObjectRetrievalWSBinding.h"
#include "ObjectTypeWSSoapBinding.h"
#include "ObjectWriteWSBinding.h"
#include "ReferenceTypeWSSoapBinding.h"
#include "TableTypeWSSoapBinding.h"
#include "VersionWSSoapBinding.h"
#include "WfmWSSoapBinding.h"
#include "WorkspaceWSSoapBinding.h"
#include "kovaWSDefaultEndpoint.h"
#include "kovaWSNamespaces.h"
#include "ServiceCases.h"

namespace WireConventionsTest {

namespace {

// Wraps the given children in a response element whose prefix ns1 is declared on the spot, so the
// result can be placed in an envelope with any other prefixes.
std::string authResponse(const std::string& inner)
{
    return "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\">" + inner + "</ns1:authenticateResponse>";
}

// One authentication call with everything it needs. The proxy is declared before the wire because
// the wire is initialised from the proxy's context, and members are destroyed in reverse order, so
// the wire goes before the context it is attached to.
struct AuthCall {
    AuthenticationWSSoapBinding proxy;
    CannedExchange wire{proxy.soap};
    auth__UserDetail user;
    auth__authenticateResponse response;

    // Sets the reply before calling, since the call sends and reads in one go, and returns the
    // call's result code unchanged. It may be run repeatedly on one object; the text sent by later
    // runs is appended to that of earlier ones.
    int run(const std::string& reply)
    {
        wire.setReply(reply);
        user.userName = "anna";
        user.password = "c2VjcmV0";
        return proxy.auth__authenticate(&user, response);
    }
};

TEST(SoapWire, RequestEnvelopeAndHttpHead)
{
    AuthCall call;
    ASSERT_EQ(call.run(CannedExchange::soap11(authResponse("<r><status>OK</status></r>"))), SOAP_OK);
    const std::string& sent = call.wire.sent();

    // The first empty line separates the HTTP head from the body.
    const auto headEnd = sent.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos);
    // Two of the four separator characters stay with the head, so its last line also ends in a
    // line break and the searches below match a header wherever it stands. The body starts after
    // all four.
    const std::string head = sent.substr(0, headEnd + 2);
    const std::string xml = sent.substr(headEnd + 4);
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // head begins with the request line.
    EXPECT_EQ(head.rfind("POST /IntegrationAPI/AuthenticationWS HTTP/1.1\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("\r\nContent-Type: text/xml; charset=utf-8\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nSOAPAction: \"\"\r\n"), std::string::npos) << head;
    // The length covers the whole body in bytes, including the line break that follows the closing
    // envelope tag in the text expected below.
    EXPECT_NE(head.find("\r\nContent-Length: " + std::to_string(xml.size()) + "\r\n"), std::string::npos) << head;
    // The reply must come back as plain XML, readable in the traffic log.
    EXPECT_EQ(head.find("Accept-Encoding"), std::string::npos) << head;

    // Every row of the namespace table is declared on the envelope, in the table's order.
    std::string declarations;
    // The count leaves out the row with null entries that ends the table, so each row read here
    // has both an id and a namespace.
    for (int i = 0; i < kovaWSNamespaceCount; ++i)
        declarations += std::string(" xmlns:") + namespaces[i].id + "=\"" + namespaces[i].ns + "\"";
    EXPECT_EQ(xml,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope" + declarations +
            "><SOAP-ENV:Body><auth:authenticate><in0><password>c2VjcmV0</password><userName>anna</userName></in0>"
            "</auth:authenticate></SOAP-ENV:Body></SOAP-ENV:Envelope>\r\n");
}

// The request envelope is written as the runtime itself writes it, on a context's first call and
// on later calls after replies of either SOAP version and a broken one: a context with the
// bindings' table and one with a copy of it (whose envelope the runtime writes alone) send the
// same bytes, call for call.
TEST(SoapWire, RequestEnvelopeIsTheRuntimesOwnOnEveryCall)
{
    // A reply can only influence the request sent after it. The request of round 2 follows the
    // SOAP 1.2 reply of round 1, and that of round 4 follows the text of round 3 that is no XML;
    // this is why a plain reply closes the list.
    const std::vector<std::string> replies = {
        CannedExchange::soap11(authResponse("<r><status>OK</status></r>")),
        CannedExchange::soap12(authResponse("<r><status>OK</status></r>")),
        CannedExchange::soap11(authResponse("<r><status>OK</status></r>")),
        CannedExchange::http("not xml"),
        CannedExchange::soap11(authResponse("<r><status>OK</status></r>")),
    };
    // The extra element copies the closing row with its null id, which the runtime needs to find
    // the end of the table.
    std::vector<struct Namespace> copy(namespaces, namespaces + kovaWSNamespaceCount + 1);
    std::vector<std::string> texts;
    // The rows below point into these strings. Without room for two strings per row the vector
    // would move them while growing, and pointers taken earlier would no longer be valid.
    texts.reserve(2 * kovaWSNamespaceCount);
    for (int i = 0; i < kovaWSNamespaceCount; ++i) {
        // The copied row must hold the same text at another address, so both strings are
        // duplicated and not just the pointers to them.
        copy[i].id = texts.emplace_back(namespaces[i].id).c_str();
        copy[i].ns = texts.emplace_back(namespaces[i].ns).c_str();
    }
    // Both objects are declared after the copied table and its strings, so they are destroyed
    // before the memory that the second context refers to.
    AuthCall bindings, runtime;
    soap_set_namespaces(runtime.proxy.soap, copy.data());
    for (size_t i = 0; i < replies.size(); ++i) {
        SCOPED_TRACE(i);
        // The sent text keeps growing over the rounds, so the size before the call marks where
        // this round's request begins.
        const size_t before = bindings.wire.sent().size(), runtimeBefore = runtime.wire.sent().size();
        // The result codes are compared with each other and not with a fixed value, because the
        // broken reply is meant to fail in both contexts alike.
        EXPECT_EQ(bindings.run(replies[i]), runtime.run(replies[i]));
        const std::string sent = bindings.wire.sent().substr(before);
        EXPECT_EQ(sent, runtime.wire.sent().substr(runtimeBefore));
        // Two empty texts would also be equal; this makes sure that a request with an envelope was
        // really sent.
        EXPECT_NE(sent.find("<SOAP-ENV:Envelope xmlns:SOAP-ENV="), std::string::npos) << sent;
    }
}

TEST(SoapWire, NamespaceTableHasSixteenRowsInOrder)
{
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"SOAP-ENV", "http://schemas.xmlsoap.org/soap/envelope/"}, {"SOAP-ENC", "http://schemas.xmlsoap.org/soap/encoding/"},
        {"xsi", "http://www.w3.org/2001/XMLSchema-instance"}, {"xsd", "http://www.w3.org/2001/XMLSchema"},
        {"attrib", "urn:AttributeGroupWS"}, {"auth", "urn:AuthenticationWS"}, {"context", "urn:ContextWS"},
        {"conv", "urn:ConvWS"}, {"obj", "urn:ObjectRetrievalWS"}, {"objt", "urn:ObjectTypeWS"},
        {"objw", "urn:ObjectWriteWS"}, {"refType", "urn:ReferenceTypeWS"}, {"tableType", "urn:TableTypeWS"},
        {"version", "urn:VersionWS"}, {"wfm", "urn:WfmWS"}, {"workspace", "urn:WorkspaceWS"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(namespaces[i].id, expected[i].first);
        EXPECT_EQ(namespaces[i].ns, expected[i].second);
        // Only the first four rows, the SOAP and schema namespaces, carry a second pattern for
        // reading. The equality holds both ways: those rows must have one, and the twelve service
        // rows must not.
        EXPECT_EQ(namespaces[i].in == nullptr, i >= 4);
        EXPECT_EQ(namespaces[i].out, nullptr);
    }
    // Rows 0 to 15 are in use, and the null id in row 16 ends the table.
    EXPECT_EQ(namespaces[16].id, nullptr);
    // The asterisk stands for the part of the URI that differs between versions. It lets an
    // envelope in the SOAP 1.2 namespace, which has 2003/05 in that place, match the same row as
    // SOAP 1.1.
    EXPECT_STREQ(namespaces[0].in, "http://www.w3.org/*/soap-envelope");
    EXPECT_STREQ(namespaces[1].in, "http://www.w3.org/*/soap-encoding");
    EXPECT_STREQ(namespaces[2].in, "http://www.w3.org/*/XMLSchema-instance");
    EXPECT_STREQ(namespaces[3].in, "http://www.w3.org/*/XMLSchema");
}

// Each of the twelve proxies starts at "http://" + the placeholder + its path; a stub called
// without endpoint goes to the same address, so the service locations agree with the constant.
TEST(SoapWire, DefaultEndpointsUseThePlaceholder)
{
    struct Case {
        std::string path;
        // Holds a function and not a finished pair, so each proxy is only created when its case is
        // run and its trace is active.
        std::function<std::pair<std::string, std::string>()> proxyAndStub;
    };
    // Gives the address stored in a new proxy and the one a stub uses when its endpoint argument
    // is null. The result of the stub call is ignored, since only the address it went to matters.
    auto probe = [](auto& proxy, auto stubCall) {
        CannedExchange wire(proxy.soap);
        stubCall(proxy.soap);
        // The proxy's endpoint is copied into a string because the proxy is local to the case's
        // lambda and is gone once that returns.
        return std::make_pair(std::string(proxy.endpoint), wire.endpoint());
    };
    // In each stub call the first null after the context is the endpoint, which makes the stub
    // fall back to its own default address. The remaining arguments are empty, as they have no
    // effect on the address.
    const std::vector<Case> cases = {
        {"/IntegrationAPI/AttributeGroupWS", [&] { AttributeGroupWSSoapBinding p; return probe(p, [](soap* s) {
             attrib__getAllTransformationsResponse r; soap_call_attrib__getAllTransformations(s, nullptr, nullptr, nullptr, "", "", r); }); }},
        {"/IntegrationAPI/AuthenticationWS", [&] { AuthenticationWSSoapBinding p; return probe(p, [](soap* s) {
             auth__authenticateResponse r; soap_call_auth__authenticate(s, nullptr, nullptr, nullptr, r); }); }},
        {"/IntegrationAPI/ContextWS", [&] { ContextWSSoapBinding p; return probe(p, [](soap* s) {
             context__getContextListResponse r; soap_call_context__getContextList(s, nullptr, nullptr, nullptr, r); }); }},
        {"/IntegrationAPI/ConvWS", [&] { ConversionWSSoapBinding p; return probe(p, [](soap* s) {
             conv__getConvDetailResponse r; soap_call_conv__getConvDetail(s, nullptr, nullptr, nullptr, "", r); }); }},
        {"/IntegrationAPI/ObjectRetrievalWS", [&] { ObjectRetrievalWSBinding p; return probe(p, [](soap* s) {
             obj__getNodeFiltersResponse r; soap_call_obj__getNodeFilters(s, nullptr, nullptr, nullptr, r); }); }},
        {"/IntegrationAPI/ObjectTypeWS", [&] { ObjectTypeWSSoapBinding p; return probe(p, [](soap* s) {
             objt__getUserTypeDetailResponse r; soap_call_objt__getUserTypeDetail(s, nullptr, nullptr, nullptr, "", "", "", r); }); }},
        {"/IntegrationAPI/ObjectWriteWS", [&] { ObjectWriteWSBinding p; return probe(p, [](soap* s) {
             objw__documentWriteResponse r; soap_call_objw__documentWrite(s, nullptr, nullptr, nullptr, nullptr, r); }); }},
        {"/IntegrationAPI/ReferenceTypeWS", [&] { ReferenceTypeWSSoapBinding p; return probe(p, [](soap* s) {
             refType__getEntityReferenceTypeDetailListResponse r; soap_call_refType__getEntityReferenceTypeDetailList(s, nullptr, nullptr, nullptr, "", r); }); }},
        {"/IntegrationAPI/TableTypeWS", [&] { TableTypeWSSoapBinding p; return probe(p, [](soap* s) {
             tableType__getListResponse r; soap_call_tableType__getList(s, nullptr, nullptr, nullptr, "", "", "", r); }); }},
        {"/IntegrationAPI/VersionWS", [&] { VersionWSSoapBinding p; return probe(p, [](soap* s) {
             version__getMappingResponse r; soap_call_version__getMapping(s, nullptr, nullptr, nullptr, nullptr, r); }); }},
        {"/IntegrationAPI/WfmWS", [&] { WfmWSSoapBinding p; return probe(p, [](soap* s) {
             wfm__lockTaskResponse r; soap_call_wfm__lockTask(s, nullptr, nullptr, nullptr, "", r); }); }},
        {"/IntegrationAPI/WorkspaceWS", [&] { WorkspaceWSSoapBinding p; return probe(p, [](soap* s) {
             workspace__getWorkspaceListResponse r; soap_call_workspace__getWorkspaceList(s, nullptr, nullptr, nullptr, r); }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto [proxyEndpoint, stubEndpoint] = c.proxyAndStub();
        const std::string expected = std::string("http://") + kovaWSDefaultHostPort + c.path;
        EXPECT_EQ(proxyEndpoint, expected);
        EXPECT_EQ(stubEndpoint, expected);
    }
}

TEST(SoapWire, ReturnElementIsReadUnderAnyNameAndMayBeAbsentOrNil)
{
    struct Case {
        const char* name;
        std::string reply;
        bool present;
    };
    // The return value is taken from the first child of the response, whatever its name. In the
    // third case the second child has the status no, and the check for OK below shows that it does
    // not replace the first.
    const std::vector<Case> cases = {
        {"server's own name", authResponse("<authenticateReturn><status>OK</status></authenticateReturn>"), true},
        {"unheard-of qualified name", authResponse("<x:whatever xmlns:x=\"urn:other\"><status>OK</status></x:whatever>"), true},
        {"later children skipped", authResponse("<a><status>OK</status></a><b><status>no</status></b>"), true},
        {"empty response", authResponse(""), false},
        {"nil return", authResponse("<r xsi:nil=\"true\"/>"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AuthCall call;
        ASSERT_EQ(call.run(CannedExchange::soap11(c.reply)), SOAP_OK);
        // A missing return is no error: the call still succeeds and only the pointer tells.
        // Callers have to test the pointer as well as the result code.
        ASSERT_EQ(call.response._return != nullptr, c.present);
        if (c.present) {
            EXPECT_EQ(call.response._return->status, "OK");
        }
    }
}

// Reads replies of `op` (of the service in `ns`) through `call` on fresh proxies: a return that
// refers to a record after it reads as absent, and so does a list entry (`entry`, the list
// `list` of the return) that refers to the next entry or to no element at all; each call succeeds.
template <class Proxy, class Response, class Call, class List>
void expectReferencesReadAsAbsent(const char* ns, const char* op, const char* entry, Call call, List list)
{
    SCOPED_TRACE(op);
    // The response element's name is the operation name with Response appended, as in
    // getListResponse for getList.
    const std::string open = std::string("<ns1:") + op + "Response xmlns:ns1=\"" + ns + "\">";
    const std::string close = std::string("</ns1:") + op + "Response>";
    {
        Proxy proxy;
        // The first child refers to the second, which holds the real record. Since the first child
        // is taken as the return and references are not followed, the response stays without a
        // return value.
        CannedExchange wire(proxy.soap,
            CannedExchange::soap11(open + "<r href=\"#r1\"/><r id=\"r1\"><status>OK</status></r>" + close));
        Response response;
        ASSERT_EQ(call(proxy, response), SOAP_OK);
        EXPECT_EQ(response._return, nullptr);
    }
    // The first target exists later in the same reply and the second does not exist at all. Both
    // must give the same result, so a dangling reference does not fail the call either.
    for (const std::string target : {"#e1", "#nowhere"}) {
        Proxy proxy;
        // For the entry name value and the target #e1 the return holds two value elements: one
        // that refers to e1 and an empty one that carries the id e1.
        CannedExchange wire(proxy.soap, CannedExchange::soap11(open + "<r><" + entry + " href=\"" + target + "\"/><" +
                                                               entry + " id=\"e1\"/></r>" + close));
        Response response;
        ASSERT_EQ(call(proxy, response), SOAP_OK) << target;
        ASSERT_NE(response._return, nullptr);
        // The list is a pointer to a member of the return record, which lets one template reach
        // lists that have different names and types in the services.
        const auto& entries = response._return->*list;
        // The reference keeps its place in the list, so the entries after it do not move up.
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0], nullptr) << target;
        EXPECT_NE(entries[1], nullptr);
    }
}

TEST(SoapWire, ReferencesReadAsAbsentInEveryService)
{
    // The three texts must belong to the proxy and response types given: the namespace and the
    // operation select the response element, and the entry name must be that of the member passed
    // last.
    expectReferencesReadAsAbsent<AttributeGroupWSSoapBinding, attrib__getAttributeGroupResponse>(
        "urn:AttributeGroupWS", "getAttributeGroup", "attributeGroups",
        [](auto& p, auto& r) {
            auto u = svc::user<attrib__UserDetail>();
            return p.attrib__getAttributeGroup(&u, "g", "1", "Main", false, r);
        },
        &attrib__AttributeGroupDetail::attributeGroups);
    expectReferencesReadAsAbsent<AuthenticationWSSoapBinding, auth__authenticateResponse>(
        "urn:AuthenticationWS", "authenticate", "configValues",
        [](auto& p, auto& r) {
            auto u = svc::user<auth__UserDetail>();
            return p.auth__authenticate(&u, r);
        },
        &auth__AuthReply::configValues);
    expectReferencesReadAsAbsent<ContextWSSoapBinding, context__getContextListResponse>(
        "urn:ContextWS", "getContextList", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<context__UserDetail>();
            return p.context__getContextList(&u, r);
        },
        &context__ContextDetailArray::value);
    expectReferencesReadAsAbsent<ConversionWSSoapBinding, conv__getConvDetailResponse>(
        "urn:ConvWS", "getConvDetail", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<conv__UserDetail>();
            return p.conv__getConvDetail(&u, "INDESIGN", r);
        },
        &conv__ConvDetailArray::value);
    expectReferencesReadAsAbsent<ObjectRetrievalWSBinding, obj__getObjectListResponse>(
        "urn:ObjectRetrievalWS", "getObjectList", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<obj__UserDetail>();
            return p.obj__getObjectList(&u, nullptr, nullptr, r);
        },
        &obj__ObjectDetailArray::value);
    expectReferencesReadAsAbsent<ObjectTypeWSSoapBinding, objt__getObjectUserTypeIconResponse>(
        "urn:ObjectTypeWS", "getObjectUserTypeIcon", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<objt__UserDetail>();
            return p.objt__getObjectUserTypeIcon(&u, nullptr, false, r);
        },
        &objt__ObjectUserTypeIconArray::value);
    // The write operation returns a single detail and not an array of them, so the list under test
    // is the attributes list inside that detail.
    expectReferencesReadAsAbsent<ObjectWriteWSBinding, objw__writeResponse>(
        "urn:ObjectWriteWS", "write", "attributes",
        [](auto& p, auto& r) {
            auto u = svc::user<objw__UserDetail>();
            return p.objw__write(&u, nullptr, r);
        },
        &objw__ObjectWriteDetail::attributes);
    expectReferencesReadAsAbsent<ReferenceTypeWSSoapBinding, refType__getProductReferenceTypeDetailListResponse>(
        "urn:ReferenceTypeWS", "getProductReferenceTypeDetailList", "referenceTypeDetails",
        [](auto& p, auto& r) {
            auto u = svc::user<refType__UserDetail>();
            return p.refType__getProductReferenceTypeDetailList(&u, "1", r);
        },
        &refType__ReferenceTypeDetailList::referenceTypeDetails);
    expectReferencesReadAsAbsent<TableTypeWSSoapBinding, tableType__getListResponse>(
        "urn:TableTypeWS", "getList", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<tableType__UserDetail>();
            return p.tableType__getList(&u, "", "1", "Main", r);
        },
        &tableType__TableTypeDetailArray::value);
    expectReferencesReadAsAbsent<VersionWSSoapBinding, version__getMappingResponse>(
        "urn:VersionWS", "getMapping", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<version__UserDetail>();
            return p.version__getMapping(&u, nullptr, r);
        },
        &version__VersionDetailArray::value);
    expectReferencesReadAsAbsent<WfmWSSoapBinding, wfm__getTaskListResponse>(
        "urn:WfmWS", "getTaskList", "values",
        [](auto& p, auto& r) {
            auto u = svc::user<wfm__UserDetail>();
            return p.wfm__getTaskList(&u, "V-100", r);
        },
        &wfm__TaskInfoArray::values);
    expectReferencesReadAsAbsent<WorkspaceWSSoapBinding, workspace__getWorkspaceListResponse>(
        "urn:WorkspaceWS", "getWorkspaceList", "value",
        [](auto& p, auto& r) {
            auto u = svc::user<workspace__UserDetail>();
            return p.workspace__getWorkspaceList(&u, r);
        },
        &workspace__WorkspaceDetailArray::value);
}

TEST(SoapWire, RepliesInSoap12EnvelopesAreRead)
{
    AuthCall call;
    // The request still goes out as SOAP 1.1, yet the reply may use the other version's envelope;
    // the reader recognises both namespaces.
    ASSERT_EQ(call.run(CannedExchange::soap12(authResponse("<r><status>OK</status><version>2.1</version></r>"))), SOAP_OK);
    ASSERT_NE(call.response._return, nullptr);
    EXPECT_EQ(call.response._return->version, "2.1");
}

TEST(SoapWire, FaultsGiveTheirCodesAndAccessorsInBothVersions)
{
    struct Case {
        const char* name;
        std::string reply;
        // The expected result of the call. It comes from the fault's code and not from the HTTP
        // status, which is 500 in all of these cases.
        int code;
        const char* faultcode;
        const char* faultstring;
        const char* detail;  // null: no detail expected
    };
    const std::string env11 = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>";
    const std::string end11 = "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // There is no separate closing text for SOAP 1.2, because both envelopes use the same prefix
    // and so end with the same tags.
    const std::string env12 = "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\"><SOAP-ENV:Body>";
    // The cases also vary the layout: the second gives the fault string before the code, and its
    // detail is of a type the bindings do not know. The third uses a code that is neither server
    // nor client and so gets the general SOAP_FAULT.
    const std::vector<Case> cases = {
        {"1.1 server", CannedExchange::http(env11 + "<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>Database down</faultstring></SOAP-ENV:Fault>" + end11, "text/xml", 500),
            SOAP_SVR_FAULT, "SOAP-ENV:Server", "Database down", nullptr},
        {"1.1 client with unknown detail", CannedExchange::http(env11 + "<SOAP-ENV:Fault><faultstring>bad user</faultstring><faultcode>SOAP-ENV:Client</faultcode>"
             "<detail><ex:LoginFault xmlns:ex=\"urn:ex\"><reason>locked</reason></ex:LoginFault></detail></SOAP-ENV:Fault>" + end11, "text/xml", 500),
            SOAP_CLI_FAULT, "SOAP-ENV:Client", "bad user", "<ex:LoginFault xmlns:ex=\"urn:ex\"><reason>locked</reason></ex:LoginFault>"},
        {"1.1 other code", CannedExchange::http(env11 + "<SOAP-ENV:Fault><faultcode xmlns:ex=\"urn:ex\">ex:Custom</faultcode><faultstring>odd</faultstring></SOAP-ENV:Fault>" + end11, "text/xml", 500),
            // A code outside the namespace table is given with its namespace URI in quotes.
            SOAP_FAULT, "\"urn:ex\":Custom", "odd", nullptr},
        {"1.2 receiver", CannedExchange::http(env12 + "<SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
             "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">Database down</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault>" + end11, "application/soap+xml", 500),
            SOAP_SVR_FAULT, "SOAP-ENV:Receiver", "Database down", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AuthCall call;
        EXPECT_EQ(call.run(c.reply), c.code);
        EXPECT_EQ(call.response._return, nullptr);
        // The accessors return the address of the field that fits the version of the fault, so the
        // same two calls serve the SOAP 1.1 and the SOAP 1.2 cases.
        const char** code = soap_faultcode(call.proxy.soap);
        const char** text = soap_faultstring(call.proxy.soap);
        // Both levels are tested before use: the address of the field and the text it points to.
        ASSERT_TRUE(code && *code);
        ASSERT_TRUE(text && *text);
        EXPECT_STREQ(*code, c.faultcode);
        EXPECT_STREQ(*text, c.faultstring);
        const char** detail = soap_faultdetail(call.proxy.soap);
        // The accessor gives an address even for a fault without detail; the text behind it is
        // compared only where the case names one.
        ASSERT_NE(detail, nullptr);
        if (c.detail) {
            ASSERT_NE(*detail, nullptr);
            // An unknown detail is kept as its original XML, including its namespace declaration.
            EXPECT_STREQ(*detail, c.detail);
        }
    }
}

// A server's own envelope prefix (here "soapenv") names the same namespace as SOAP-ENV: the code
// text reads with the table's prefix. The runtime maps codes to 1 and 2 only when the reply
// itself spells the prefix "SOAP-ENV"; otherwise every fault gives 12. Callers only test for
// non-zero and take the texts from the accessors, so both are the same failure to them.
TEST(SoapWire, FaultCodesUnderAnotherEnvelopePrefixReadWithTheTablePrefix)
{
    struct Case {
        const char* faultcode;
        int code;
        const char* text;
    };
    // Only the prefix is exchanged. In the last case the part after the dot is kept, so code that
    // compares the text must expect such longer codes.
    const std::vector<Case> cases = {
        {"soapenv:Server", SOAP_FAULT, "SOAP-ENV:Server"},
        {"soapenv:Client", SOAP_FAULT, "SOAP-ENV:Client"},
        {"soapenv:Server.userException", SOAP_FAULT, "SOAP-ENV:Server.userException"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faultcode);
        AuthCall call;
        EXPECT_EQ(call.run(CannedExchange::http(
                      std::string("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body><soapenv:Fault>"
                                  "<faultcode>") + c.faultcode + "</faultcode><faultstring>No such user</faultstring>"
                          "</soapenv:Fault></soapenv:Body></soapenv:Envelope>",
                      "text/xml", 500)),
            c.code);
        // The text is read in the same way whatever the prefix, so it stays usable where the
        // result code is only the general one.
        EXPECT_STREQ(*soap_faultstring(call.proxy.soap), "No such user");
        EXPECT_STREQ(*soap_faultcode(call.proxy.soap), c.text);
    }
}

TEST(SoapWire, BodyWithoutResponseOrFaultGivesTheHttpStatus)
{
    AuthCall call;
    // The element is in the right namespace but has another name. The result is the HTTP status
    // 200, which is not SOAP_OK, so a caller that tests for zero still sees a failure.
    EXPECT_EQ(call.run(CannedExchange::soap11("<ns1:otherResponse xmlns:ns1=\"urn:AuthenticationWS\"/>")), 200);
    EXPECT_EQ(call.response._return, nullptr);
}

TEST(SoapWire, HeaderEntriesMarkedMustUnderstandFailTheCall)
{
    // Builds an otherwise valid reply around the given header entry, so that a failure can only
    // come from that entry.
    const auto withHeader = [](const std::string& entry) {
        return CannedExchange::http(
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Header>" + entry +
            "</soapenv:Header><soapenv:Body>" + authResponse("<r><status>OK</status></r>") + "</soapenv:Body></soapenv:Envelope>");
    };
    {
        AuthCall call;
        // The body holds a good response, but the marked entry is unknown to the bindings and
        // fails the call all the same.
        EXPECT_EQ(call.run(withHeader("<h:session xmlns:h=\"urn:h\" soapenv:mustUnderstand=\"1\">x</h:session>")), SOAP_MUSTUNDERSTAND);
    }
    {
        AuthCall call;
        // Without the mark an unknown entry is skipped together with its children, and the body is
        // read as usual.
        EXPECT_EQ(call.run(withHeader("<h:session xmlns:h=\"urn:h\"><id>x</id></h:session>")), SOAP_OK);
        ASSERT_NE(call.response._return, nullptr);
        EXPECT_EQ(call.response._return->status, "OK");
    }
}

TEST(SoapWire, UnmatchedElementsAreSkippedButEnvelopeElementsAreNot)
{
    {
        AuthCall call;
        // The unknown child comes first and is nested three levels deep. It has to be skipped as a
        // whole for the two fields after it to be found.
        ASSERT_EQ(call.run(CannedExchange::soap11(authResponse(
                      "<r><extra><deep><deeper>1</deeper></deep></extra><version>3</version><status>OK</status></r>"))),
            SOAP_OK);
        EXPECT_EQ(call.response._return->status, "OK");
        EXPECT_EQ(call.response._return->version, "3");
    }
    {
        AuthCall call;
        // The exception to skipping: an element with the envelope's prefix in the middle of a
        // record fails the read, even though a valid status follows it.
        EXPECT_EQ(call.run(CannedExchange::soap11(authResponse("<r><soapenv:Fault/><status>OK</status></r>"))), SOAP_TAG_MISMATCH);
    }
}

// A run of exactly 100000 repeated elements reads; one more fails with 44.
TEST(SoapWire, OccurrenceLimitIsExactly100000)
{
    // The two sizes lie on either side of the limit, so a limit that is off by one in either
    // direction fails one of the rounds.
    for (const int n : {100000, 100001}) {
        SCOPED_TRACE(n);
        std::string values;
        // One entry below has 59 characters, so 60 per entry is enough to build the text without
        // growing the string again.
        values.reserve(size_t(n) * 60);
        for (int i = 0; i < n; ++i)
            values += "<configValues><name>k</name><value>v</value></configValues>";
        AuthCall call;
        const int rc = call.run(CannedExchange::soap11(authResponse("<r><status>OK</status>" + values + "</r>")));
        if (n == 100000) {
            ASSERT_EQ(rc, SOAP_OK);
            // A reply at the limit must be complete; a list cut short with a good result code
            // would be caught here.
            EXPECT_EQ(call.response._return->configValues.size(), 100000u);
        } else {
            EXPECT_EQ(rc, SOAP_OCCURS);
        }
    }
}

TEST(SoapWire, BooleansAcceptOnlyTheirFourForms)
{
    struct Case {
        const char* attribute;
        int code;
        bool value;
    };
    // The accepted words are case-sensitive and the only digits are 0 and 1. An absent attribute
    // is no error and reads as false, which differs from an attribute that is present but empty.
    const std::vector<Case> cases = {
        {"terminated=\"true\"", SOAP_OK, true},
        {"terminated=\"1\"", SOAP_OK, true},
        {"terminated=\"false\"", SOAP_OK, false},
        {"terminated=\"0\"", SOAP_OK, false},
        {"", SOAP_OK, false},
        {"terminated=\"yes\"", SOAP_TYPE, false},
        {"terminated=\"TRUE\"", SOAP_TYPE, false},
        {"terminated=\"2\"", SOAP_TYPE, false},
        // An empty value fails too, with the runtime's own code for empty values.
        {"terminated=\"\"", SOAP_EMPTY, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attribute);
        WorkspaceWSSoapBinding proxy;
        CannedExchange wire(proxy.soap,
            CannedExchange::soap11(std::string("<w:getWorkspaceListResponse xmlns:w=\"urn:WorkspaceWS\"><r><value ") +
                c.attribute + "><workspaceID>1</workspaceID></value></r></w:getWorkspaceListResponse>"));
        workspace__getWorkspaceListResponse response;
        // A value that is refused fails the whole call and does not fall back to false. This is an
        // assertion, so the response is not looked at after an unexpected result.
        ASSERT_EQ(proxy.workspace__getWorkspaceList(nullptr, response), c.code);
        if (c.code == SOAP_OK) {
            // Access through at throws when the list is empty, which fails the test instead of
            // reading beyond the list.
            EXPECT_EQ(response._return->value.at(0)->terminated, c.value);
        }
    }
}

TEST(SoapWire, BooleanElementsHonourTheirXsiType)
{
    struct Case {
        const char* element;
        int code;
    };
    // A stated type has to be a boolean. One named boolean in a foreign namespace is accepted,
    // while a string type is refused even though its text would be a valid value.
    const std::vector<Case> cases = {
        {"<isGroup xsi:type=\"xsd:boolean\">1</isGroup>", SOAP_OK},
        {"<isGroup xsi:type=\"ns9:boolean\" xmlns:ns9=\"urn:x\">true</isGroup>", SOAP_OK},
        {"<isGroup xsi:type=\"xsd:string\">true</isGroup>", SOAP_TYPE},
        {"<isGroup>maybe</isGroup>", SOAP_TYPE},
        {"<isGroup/>", SOAP_EMPTY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        TableTypeWSSoapBinding proxy;
        CannedExchange wire(proxy.soap,
            CannedExchange::soap11(std::string("<t:getListResponse xmlns:t=\"urn:TableTypeWS\"><r><value>") + c.element +
                "</value><status>OK</status></r></t:getListResponse>"));
        tableType__getListResponse response;
        ASSERT_EQ(proxy.tableType__getList(nullptr, "", "", "", response), c.code);
        if (c.code == SOAP_OK) {
            // Both accepted cases hold a true value, one as a digit and one as a word, so a field
            // left at its default of false would be noticed.
            EXPECT_TRUE(response._return->value.at(0)->isGroup);
        }
    }
}

TEST(SoapWire, ProxyWithoutContextSendsNothingAndReturns20)
{
    AuthenticationWSSoapBinding proxy;
    CannedExchange wire(proxy.soap);
    // The context is kept aside, because the proxy's member is the only other place here that
    // holds it by name.
    struct soap* context = proxy.soap;
    proxy.soap = nullptr;
    auth__authenticateResponse response;
    // The proxy checks for the missing context before doing anything else with it and reports this
    // as out of memory, so no exception or crash reaches the caller.
    EXPECT_EQ(proxy.auth__authenticate(nullptr, response), SOAP_EOM);
    EXPECT_TRUE(wire.sent().empty());
    // The context is put back so that the proxy holds it again when it is destroyed at the end of
    // the test.
    proxy.soap = context;
}

// Request objects stay the caller's: the call neither registers them with the context nor
// claims them; what the reply creates is registered and goes with the context.
TEST(SoapWire, RequestObjectsAreNotRegisteredWithTheContext)
{
    AuthCall call;
    ASSERT_EQ(call.run(CannedExchange::soap11(authResponse("<r><status>OK</status><configValues><name>a</name><value>1</value></configValues></r>"))), SOAP_OK);
    // A record belonging to a context refers to it through this member; the null shows that the
    // call left the caller's record alone.
    EXPECT_EQ(call.user.soap, nullptr);
    bool replyRegistered = false;
    // Walks the linked list of objects that the context will delete in soap_destroy. The user here
    // is a member of a local object, so finding it in this list would mean a delete of memory that
    // was never allocated on its own.
    for (soap_clist* entry = call.proxy.soap->clist; entry; entry = entry->next) {
        EXPECT_NE(entry->ptr, &call.user);
        // The address of the return record is looked for among all entries, as its position in the
        // list is not fixed.
        replyRegistered = replyRegistered || entry->ptr == call.response._return;
    }
    EXPECT_TRUE(replyRegistered);
}

TEST(SoapRegistry, ElementsAreReadByXsiTypeOrNameAndUnknownNamesAreRefused)
{
    AuthenticationWSSoapBinding proxy;
    struct Case {
        std::string xml;
        // The type number expected from the reader, where 0 marks an element that must be refused.
        int type;
    };
    // In the first case the element's name means nothing and the xsi:type attribute decides. The
    // others carry no such attribute and are recognised by their qualified name, with prefixes
    // chosen freely because only the namespace counts.
    const std::vector<Case> cases = {
        {"<anything xmlns:a=\"urn:AuthenticationWS\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:type=\"a:UserDetail\"><userName>u</userName></anything>", SOAP_TYPE_auth__UserDetail},
        {"<a:UserDetail xmlns:a=\"urn:AuthenticationWS\"><userName>u</userName></a:UserDetail>", SOAP_TYPE_auth__UserDetail},
        {"<w:WorkspaceDetail xmlns:w=\"urn:WorkspaceWS\" terminated=\"1\"/>", SOAP_TYPE_workspace__WorkspaceDetail},
        {"<o:PageDetail xmlns:o=\"urn:ObjectWriteWS\"/>", SOAP_TYPE_objw__PageDetail},
        {"<v:getMapping xmlns:v=\"urn:VersionWS\"/>", SOAP_TYPE_version__getMapping},
        {"<c:getConvDetail xmlns:c=\"urn:ConvWS\"><who><userName>u</userName></who><what>InDesign</what></c:getConvDetail>",
            SOAP_TYPE_conv__getConvDetail},
        {"<u:Unknown xmlns:u=\"urn:nobody\"/>", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        std::istringstream in(c.xml);
        proxy.soap->is = &in;
        ASSERT_EQ(soap_begin_recv(proxy.soap), SOAP_OK);
        int type = 0;
        // The reader finds the type by itself and reports it through the last argument. The result
        // is an untyped pointer, so it may only be cast after the type number has been compared.
        void* object = soap_getelement(proxy.soap, nullptr, &type);
        if (c.type) {
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(type, c.type);
            if (type == SOAP_TYPE_auth__UserDetail) {
                EXPECT_EQ(static_cast<auth__UserDetail*>(object)->userName, "u");
            }
            // A request read back takes its parameters by position, whatever their names.
            if (type == SOAP_TYPE_conv__getConvDetail) {
                // The child elements are named who and what, not after the parameters; the first
                // becomes the user and the second the format.
                const auto* request = static_cast<conv__getConvDetail*>(object);
                ASSERT_NE(request->_userDetail, nullptr);
                EXPECT_EQ(request->_userDetail->userName, "u");
                EXPECT_EQ(request->_format, "InDesign");
            }
        } else {
            EXPECT_EQ(object, nullptr);
            // A null object alone does not tell the reason; the context's error field shows that
            // the name was not recognised.
            EXPECT_EQ(proxy.soap->error, SOAP_TAG_MISMATCH);
        }
        // The stream lives only for this round while the context is used in all of them, so the
        // pointer is cleared before the stream is destroyed.
        proxy.soap->is = nullptr;
        // Ends the receiving state, also after a refused element, so that the next round can begin
        // on the same context.
        soap_end_recv(proxy.soap);
    }
    // A number that belongs to no known type gives null and no object, so callers of the factory
    // must test its result.
    EXPECT_EQ(kovaWS_instantiate(proxy.soap, 99999, nullptr, nullptr, nullptr), nullptr);
    EXPECT_FALSE(kovaWS_fbase(SOAP_TYPE_auth__UserDetail, SOAP_TYPE_auth__AuthReply));
}

}  // namespace

} // namespace WireConventionsTest
