// The sample server over the wire, spoken to with hand-written requests: what it serves from the
// data set, how it checks credentials and names, its proxy mode, its injected faults, what it
// counts and captures, and HTTPS with a test CA.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"

namespace SampleServerTest {

using namespace kovatest;

namespace {

const char* const DEMO_PASSWORD_B64 = "ZGVtbw==";  // "demo"

std::string userDetail(const std::string& element, const std::string& user, const std::string& password) {
    return "<" + element + "><password>" + password + "</password><userName>" + user + "</userName></" + element + ">";
}

std::string envelope(const std::string& prefix, const std::string& ns, const std::string& operation,
                     const std::string& params) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:" +
           prefix + "=\"" + ns + "\"><SOAP-ENV:Body><" + prefix + ":" + operation + ">" + params + "</" + prefix +
           ":" + operation + "></SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string post(const std::string& target, const std::string& body, const std::string& extraHeaders = "") {
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
           "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"\"\r\n" +
           extraHeaders + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string contextListRequest(const std::string& user = "demo", const std::string& password = DEMO_PASSWORD_B64) {
    return envelope("context", "urn:ContextWS", "getContextList", userDetail("in0", user, password));
}

// The first element child of the response element of a SOAP reply.
pugi::xml_node returnElement(pugi::xml_document& doc, const std::string& response) {
    std::string body = httpBody(response);
    if (!doc.load_buffer(body.data(), body.size()))
        return {};
    return doc.document_element().first_child().first_child().first_child();
}

std::string faultString(const std::string& response) {
    pugi::xml_document doc;
    std::string body = httpBody(response);
    if (!doc.load_buffer(body.data(), body.size()))
        return "(not XML)";
    return doc.document_element().first_child().first_child().child("faultstring").text().get();
}

class SampleServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.running()); }
    std::string call(const std::string& path, const std::string& body, const std::string& headers = "") {
        return httpExchange(server.httpPort, post(path, body, headers));
    }
    SampleServerProcess server;
};

}  // namespace

TEST_F(SampleServerTest, ServesTheDataSet) {
    pugi::xml_document doc;
    pugi::xml_node contexts = returnElement(doc, call("/IntegrationAPI/ContextWS", contextListRequest()));
    std::vector<std::string> ids;
    for (pugi::xml_node v : contexts.children("value"))
        ids.push_back(std::string(v.child_value("id")) + "=" + v.child_value("name"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1=English", "2=Deutsch", "3=Français"}));

    pugi::xml_node workspaces = returnElement(
        doc, call("/IntegrationAPI/WorkspaceWS", envelope("workspace", "urn:WorkspaceWS", "getWorkspaceList",
                                                          userDetail("in0", "demo", DEMO_PASSWORD_B64))));
    ASSERT_TRUE(workspaces.child("value"));
    EXPECT_STREQ(workspaces.child("value").child_value("workspaceID"), "Main");
    EXPECT_STREQ(workspaces.last_child().attribute("terminated").value(), "true");

    pugi::xml_node auth = returnElement(
        doc, call("/IntegrationAPI/AuthenticationWS",
                  envelope("auth", "urn:AuthenticationWS", "authenticate", userDetail("in0", "demo", DEMO_PASSWORD_B64))));
    EXPECT_STREQ(auth.child_value("status"), "OK");
    EXPECT_STREQ(auth.child_value("version"), "8.0.0");
    EXPECT_EQ(std::distance(auth.children("configValues").begin(), auth.children("configValues").end()), 3);

    pugi::xml_node setting = returnElement(
        doc, call("/IntegrationAPI/AuthenticationWS",
                  envelope("auth", "urn:AuthenticationWS", "getConfigSetting",
                           userDetail("userDetail", "demo", DEMO_PASSWORD_B64) +
                               "<configName>PrimaryImage</configName>")));
    EXPECT_STREQ(setting.child_value("status"), "OK");
    EXPECT_STREQ(setting.child_value("value"), "PrimaryImage");

    pugi::xml_node conv = returnElement(
        doc, call("/IntegrationAPI/ConvWS", envelope("conv", "urn:ConvWS", "getConvDetail",
                                                     userDetail("userDetail", "demo", DEMO_PASSWORD_B64) +
                                                         "<format>InDesign</format>")));
    pugi::xml_node lt = conv.find_child_by_attribute("value", "convNo", "1");
    EXPECT_STREQ(lt.child_value("name"), "lt");
    EXPECT_STREQ(lt.child_value("convStart"), "\\<");
    EXPECT_FALSE(lt.child("convStop"));
    EXPECT_STREQ(lt.attribute("wrapInTags").value(), "true");
    EXPECT_TRUE(conv.find_child_by_attribute("value", "convNo", "7").attribute("wrapInTags").empty());
}

TEST_F(SampleServerTest, NonAsciiUserNameAndPasswordAreUtf8) {
    // "jürgen" with the password "pässwort": Base64 of its UTF-8 bytes.
    pugi::xml_document doc;
    pugi::xml_node contexts =
        returnElement(doc, call("/IntegrationAPI/ContextWS", contextListRequest("j\xc3\xbcrgen", "cMOkc3N3b3J0")));
    EXPECT_TRUE(contexts.child("value"));
}

TEST_F(SampleServerTest, RefusesBadCredentialsAndWrongNamesWithAFault) {
    struct Case {
        const char* what;
        std::string path, body, fault;
    } cases[] = {
        {"wrong password", "/IntegrationAPI/ContextWS", contextListRequest("demo", "eA=="), "Invalid user name or password"},
        {"clear password", "/IntegrationAPI/ContextWS", contextListRequest("demo", "demo"), "Invalid user name or password"},
        {"unknown user", "/IntegrationAPI/ContextWS", contextListRequest("nobody"), "Invalid user name or password"},
        {"user detail under another name", "/IntegrationAPI/ContextWS",
         envelope("context", "urn:ContextWS", "getContextList", userDetail("userDetail", "demo", DEMO_PASSWORD_B64)),
         "Missing user detail element 'in0'"},
        {"wrong namespace", "/IntegrationAPI/ContextWS",
         envelope("context", "urn:WorkspaceWS", "getContextList", userDetail("in0", "demo", DEMO_PASSWORD_B64)),
         "No operation {urn:WorkspaceWS}getContextList at /IntegrationAPI/ContextWS"},
        {"operation at the wrong path", "/IntegrationAPI/WorkspaceWS", contextListRequest(),
         "No operation {urn:ContextWS}getContextList at /IntegrationAPI/WorkspaceWS"},
        {"missing parameter", "/IntegrationAPI/ConvWS",
         envelope("conv", "urn:ConvWS", "getConvDetail", userDetail("userDetail", "demo", DEMO_PASSWORD_B64)),
         "Missing parameter element 'format' in conv:getConvDetail"},
        {"not XML", "/IntegrationAPI/ContextWS", "<SOAP-ENV:Envelope", "The request is not well-formed XML"},
    };
    for (const Case& c : cases) {
        std::string response = call(c.path, c.body);
        EXPECT_EQ(httpStatus(response), 500) << c.what;
        EXPECT_EQ(faultString(response), c.fault) << c.what;
    }
    std::string noAction = post("/IntegrationAPI/ContextWS", contextListRequest());
    noAction.erase(noAction.find("SOAPAction: \"\"\r\n"), 16);
    EXPECT_EQ(faultString(httpExchange(server.httpPort, noAction)), "Expected the SOAPAction \"\", got ''");
}

TEST_F(SampleServerTest, MetadataServicesNameWhatIsMissingAndAnswerUnknownsByStatus) {
    const std::string attribUser = userDetail("userDetail_1", "demo", DEMO_PASSWORD_B64);
    const std::string attrUser = "<userDetail password=\"" + std::string(DEMO_PASSWORD_B64) + "\" userName=\"demo\"/>";
    auto attrib = [&](const std::string& op, const std::string& params) {
        return call("/IntegrationAPI/AttributeGroupWS", envelope("attrib", "urn:AttributeGroupWS", op, attribUser + params));
    };
    struct Case {
        const char* what;
        std::string response, fault;
    } faults[] = {
        {"group without its workspace",
         attrib("getAttributeGroup", "<groupID_2>grp.root</groupID_2><contextID_3>1</contextID_3><recurse_5>true</recurse_5>"),
         "Missing parameter element 'workspaceID_4' in attrib:getAttributeGroup"},
        {"misnamed ID array",
         attrib("getAttributeDetails", "<contextID_2>1</contextID_2><workspaceID_3>Main</workspaceID_3><attribIDArray>"
                                       "<value>attr.name</value></attribIDArray>"),
         "Missing parameter element 'attribIDArray_4' in attrib:getAttributeDetails"},
        {"transformations without the flag",
         attrib("getTransformations", "<contextID_2>1</contextID_2><workspaceID_3>Main</workspaceID_3><typeID_4>x</typeID_4>"),
         "Missing parameter element 'typeIsAttrib' in attrib:getTransformations"},
        {"reference types without a context",
         call("/IntegrationAPI/ReferenceTypeWS",
              envelope("refType", "urn:ReferenceTypeWS", "getEntityReferenceTypeDetailList", attrUser)),
         "Missing parameter element 'displayContext' in refType:getEntityReferenceTypeDetailList"},
        {"versions without their array",
         call("/IntegrationAPI/VersionWS", envelope("version", "urn:VersionWS", "getMapping", attrUser)),
         "Missing parameter element 'versionObjectArray' in version:getMapping"},
    };
    for (const Case& c : faults) {
        EXPECT_EQ(httpStatus(c.response), 500) << c.what;
        EXPECT_EQ(faultString(c.response), c.fault) << c.what;
    }

    pugi::xml_document doc;
    pugi::xml_node group = returnElement(doc, attrib("getAttributeGroup", "<groupID_2>nope</groupID_2><contextID_3>1"
                                                     "</contextID_3><workspaceID_4>Main</workspaceID_4><recurse_5>true</recurse_5>"));
    EXPECT_STREQ(group.child_value("status"), "Unknown attribute group nope");
    pugi::xml_node transforms = returnElement(doc, attrib("getTransformations", "<contextID_2>1</contextID_2><workspaceID_3>"
                                                          "Main</workspaceID_3><typeID_4>Pallet</typeID_4><typeIsAttrib>false</typeIsAttrib>"));
    EXPECT_STREQ(transforms.child_value("status"), "Unknown object type Pallet");
    EXPECT_FALSE(transforms.child("Transforms"));
    pugi::xml_node details = returnElement(doc, attrib("getAttributeDetails", "<contextID_2>2</contextID_2><workspaceID_3>"
                                                       "Main</workspaceID_3><attribIDArray_4><value>nope</value><value>"
                                                       "attr.width</value></attribIDArray_4>"));
    ASSERT_EQ(std::distance(details.children("attributeDetails").begin(), details.children("attributeDetails").end()), 1);
    EXPECT_STREQ(details.child("attributeDetails").child_value("name"), "Breite");
    pugi::xml_node versions = returnElement(
        doc, call("/IntegrationAPI/VersionWS",
                  envelope("version", "urn:VersionWS", "getMapping",
                           attrUser + "<versionObjectArray><versionObjectID>nope</versionObjectID><versionObjectID>"
                                      "V-110</versionObjectID></versionObjectArray>")));
    ASSERT_EQ(std::distance(versions.children("value").begin(), versions.children("value").end()), 1);
    EXPECT_STREQ(versions.child("value").child_value("versionID"), "V-110");
    EXPECT_STREQ(versions.child_value("status"), "OK");
}

TEST_F(SampleServerTest, ObjectWritesRefuseBrokenRulesAndUnknownFilesAndUploadsNeedTheirParts) {
    auto objw = [&](const std::string& op, const std::string& detail, const std::string& extra = "") {
        return call("/IntegrationAPI/ObjectWriteWS",
                    envelope("objw", "urn:ObjectWriteWS", op,
                             userDetail("UserDetail_1", "demo", DEMO_PASSWORD_B64) + detail + extra));
    };
    auto detail = [](const std::string& attributes, const std::string& content) {
        return "<ObjectDetail_2" + attributes + ">" + content + "</ObjectDetail_2>";
    };
    const std::string flags = " beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\"";
    const std::string scalars = "<contextID>1</contextID><objectID>DOC1</objectID><objectType>GOXDocument</objectType>"
                                "<name>Catalogue 2026.indd</name><workspaceID>Main</workspaceID>";
    const std::string tail = "<renameExisting>false</renameExisting><currentRevision/>";
    struct Case {
        const char* what;
        std::string response, fault;
    } cases[] = {
        {"status sent", objw("write", detail(flags, scalars + tail + "<status>OK</status>")),
         "Unexpected element 'status' in ObjectDetail_2"},
        {"no current revision", objw("write", detail(flags, scalars + "<renameExisting>false</renameExisting>")),
         "Missing element 'currentRevision' in ObjectDetail_2"},
        {"no before-page attribute", objw("write", detail(" canWriteInheritedAttribute=\"false\"", scalars + tail)),
         "Missing attribute 'beforePageInternalID' of ObjectDetail_2"},
        {"half a parent", objw("write", detail(flags, scalars + "<parentObjectID>SEC1</parentObjectID>" + tail)),
         "Only one of 'parentObjectID' and 'parentObjectType' in ObjectDetail_2"},
        {"empty file path", objw("documentWrite", detail(flags, scalars + "<filePath/>" + tail)),
         "Empty element 'filePath' in ObjectDetail_2 (left out when empty)"},
        {"a result sent", objw("write", detail(flags, "<attributes result=\"0\"><attribID>a</attribID><referenceID/>"
                                                      "</attributes>" + scalars + tail)),
         "Unexpected attribute 'result' of attributes in ObjectDetail_2"},
        {"no reference ID", objw("write", detail(flags, "<attributes><attribID>a</attribID></attributes>" + scalars + tail)),
         "Missing element 'referenceID' in attributes of ObjectDetail_2"},
        {"a nil item", objw("write", detail(flags, "<pages><placedItems><item xsi:nil=\"true\" xmlns:xsi=\"http://www.w3."
                                                   "org/2001/XMLSchema-instance\"/></placedItems></pages>" + scalars + tail)),
         "Missing element 'item' in placedItems"},
        {"a note without its coordinates", objw("write", detail(flags, "<pages><noteSettings l=\"1\" t=\"2\" b=\"3\" "
                                                                       "status=\"false\" noteID=\"n\"/></pages>" + scalars + tail)),
         "Missing attribute 'r' of noteSettings"},
        {"no user type", objw("preDocumentWrite", detail(flags, scalars + tail)),
         "Missing parameter element 'newObjectUserType_3' in objw:preDocumentWrite"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(httpStatus(c.response), 500) << c.what;
        EXPECT_EQ(faultString(c.response), c.fault) << c.what;
    }

    // A path that no upload returned, or an unknown object: a status that is not "OK".
    pugi::xml_document doc;
    EXPECT_STREQ(returnElement(doc, objw("documentWrite", detail(flags, scalars + "<filePath>/documents/9/x.indd</filePath>" +
                                                                         tail))).text().get(),
                 "Unknown file path /documents/9/x.indd");
    std::string unknown = scalars;
    unknown.replace(unknown.find("DOC1"), 4, "DOC9");
    EXPECT_STREQ(returnElement(doc, objw("write", detail(flags, unknown + tail))).child_value("status"),
                 "Unknown object DOC9 of type GOXDocument");

    // An upload without its parts.
    std::string noData = "POST /IntegrationAPI/documentupload HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                         "Authorization: Basic ZGVtbzpaR1Z0Ync9PQ==\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                         "Content-Length: 6\r\n\r\nname=x";
    std::string response = httpExchange(server.httpPort, noData);
    EXPECT_EQ(httpStatus(response), 400);
    EXPECT_EQ(httpBody(response), "Missing part 'data'\n");
    EXPECT_EQ(server.uploads().size(), 1u);
}

TEST_F(SampleServerTest, ActsAsAnHttpProxyThatChecksItsCredentials) {
    // "proxyuser:proxy pass" and a wrong password.
    const std::string good = "Proxy-Authorization: Basic cHJveHl1c2VyOnByb3h5IHBhc3M=\r\n";
    const std::string bad = "Proxy-Authorization: Basic cHJveHl1c2VyOng=\r\n";
    std::string target = "http://kova.invalid:8080/IntegrationAPI/ContextWS";
    EXPECT_EQ(httpStatus(call(target, contextListRequest())), 407);
    EXPECT_EQ(httpStatus(call(target, contextListRequest(), bad)), 407);
    EXPECT_EQ(server.count("proxied"), 0);

    pugi::xml_document doc;
    EXPECT_TRUE(returnElement(doc, call(target, contextListRequest(), good)).child("value"));
    EXPECT_EQ(server.count("proxied"), 1);
}

TEST_F(SampleServerTest, InjectsFaultsPerOperation) {
    const std::string path = "/IntegrationAPI/ContextWS";

    ASSERT_TRUE(server.injectFault("getContextList", "kind=drop&times=1"));
    EXPECT_EQ(call(path, contextListRequest()), "");
    EXPECT_EQ(httpStatus(call(path, contextListRequest())), 200) << "applies once";

    ASSERT_TRUE(server.injectFault("getContextList", "kind=http500"));
    std::string response = call(path, contextListRequest());
    EXPECT_EQ(httpStatus(response), 500);
    EXPECT_EQ(httpBody(response).find("<soapenv:Envelope"), std::string::npos);
    // Other operations are not touched.
    EXPECT_EQ(httpStatus(call("/IntegrationAPI/WorkspaceWS",
                              envelope("workspace", "urn:WorkspaceWS", "getWorkspaceList",
                                       userDetail("in0", "demo", DEMO_PASSWORD_B64)))),
              200);

    ASSERT_TRUE(server.injectFault("getContextList", "kind=fault&code=soapenv:Server&string=Database%20down"
                                                     "&detail=%3Cinfo%3Eretry%3C/info%3E"));
    response = call(path, contextListRequest());
    EXPECT_EQ(faultString(response), "Database down");
    EXPECT_NE(httpBody(response).find("<detail><info>retry</info></detail>"), std::string::npos);

    auto start = std::chrono::steady_clock::now();
    for (const char* kind : {"malformed", "truncated", "malformed-complete"}) {
        ASSERT_TRUE(server.injectFault("getContextList", std::string("kind=") + kind));
        response = call(path, contextListRequest());
        EXPECT_EQ(httpStatus(response), 200) << kind;
        pugi::xml_document doc;
        std::string body = httpBody(response);
        EXPECT_FALSE(doc.load_buffer(body.data(), body.size())) << kind;
    }
    // The whole reply arrives, envelope closed, with an element left open inside the return.
    const std::string open = httpBody(response);
    EXPECT_NE(open.find("<unclosed></getContextListReturn></ns1:getContextListResponse></soapenv:Body>"
                        "</soapenv:Envelope>"),
              std::string::npos)
        << open;

    // A stalled request is never answered: its connection is dropped after the time given.
    ASSERT_TRUE(server.injectFault(path, "kind=stall-read&ms=300&times=1"));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(call(path, contextListRequest()), "");
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(server.count("stalled"), 1);
    EXPECT_EQ(httpStatus(call(path, contextListRequest())), 200) << "applies once";

    ASSERT_TRUE(server.injectFault("getContextList", "kind=delay&ms=300&times=1"));
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(httpStatus(call(path, contextListRequest())), 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));

    EXPECT_FALSE(server.injectFault("getContextList", "kind=explode"));

    // A fault on a name the server answers nothing by would never fire: refused, naming it. The
    // names it answers by are its operations, its services' and HTTP endpoints' paths and "*".
    for (const std::string op : {"documentWrtie", "/IntegrationAPI/documentuplaod", "getContextList2"}) {
        const std::string refused = httpExchange(server.httpPort, "GET /_control/fault?op=" + op +
                                                                      "&kind=fault HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
        EXPECT_EQ(httpStatus(refused), 400) << op;
        EXPECT_EQ(httpBody(refused), "Unknown operation " + op + ": no operation, service or endpoint of that name\n");
        EXPECT_EQ(server.control("canned?op=" + op), "Unknown operation " + op + ": no operation, service or endpoint of that name\n");
    }
    EXPECT_EQ(server.count("op documentWrtie"), 0);
    for (const std::string op : {"documentWrite", "*", "/IntegrationAPI/documentupload", "/IntegrationAPI/ContextWS",
                                 "/restapi/whoami", "/restapi/documents/DOC1"})
        EXPECT_TRUE(server.injectFault(op, "kind=delay&ms=0&times=1")) << op;
    server.control("clear-faults");
}

TEST_F(SampleServerTest, CountsRequestsAndConnectionsAndCapturesRawRequests) {
    call("/IntegrationAPI/ContextWS", contextListRequest());
    call("/IntegrationAPI/ContextWS", contextListRequest("demo", "eA=="));
    // Two requests on one kept-alive connection.
    std::string keepAlive = post("/IntegrationAPI/ContextWS", contextListRequest());
    keepAlive.replace(keepAlive.find("Connection: close"), 17, "Connection: keep-alive");
    HttpConnection connection(server.httpPort);
    EXPECT_EQ(httpStatus(connection.exchange(keepAlive)), 200);
    EXPECT_EQ(httpStatus(connection.exchange(keepAlive)), 200);

    EXPECT_EQ(server.count("op getContextList"), 4);
    EXPECT_EQ(server.count("requests"), 4);
    EXPECT_EQ(server.count("connections"), 3);

    std::vector<std::string> raw = server.requests();
    ASSERT_EQ(raw.size(), 4u);
    EXPECT_EQ(raw[0].rfind("POST /IntegrationAPI/ContextWS HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(raw[0].find("SOAPAction: \"\"\r\n"), std::string::npos);
    EXPECT_NE(raw[1].find("<password>eA==</password>"), std::string::npos);

    server.reset();
    EXPECT_EQ(server.count("requests"), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SampleServerTest, AKeptAliveConnectionServesManyRequests) {
    std::string keepAlive = post("/IntegrationAPI/ContextWS", contextListRequest());
    keepAlive.replace(keepAlive.find("Connection: close"), 17, "Connection: keep-alive");
    HttpConnection connection(server.httpPort);
    for (int i = 0; i < 12; ++i) {
        std::string response = connection.exchange(keepAlive);
        ASSERT_EQ(httpStatus(response), 200) << "request " << i;
        EXPECT_EQ(response.find("Connection: close"), std::string::npos) << "request " << i;
    }
    EXPECT_EQ(server.count("connections"), 1);
}

// A stop does not wait for a delayed request to sleep its delay out: the delay is cut short and
// the request dropped unanswered, whether its client still waits or has given up already. The
// delay is far longer than the guard, so that a stop that waits for it fails however loaded the
// machine, while a stop that cuts it short ends well within it.
TEST(SampleServerStop, CutsAPendingDelayShort) {
    const std::string request = post("/IntegrationAPI/ContextWS", contextListRequest());
    for (const bool clientWaits : {true, false}) {
        SCOPED_TRACE(clientWaits ? "the client waits" : "the client gave up");
        SampleServerProcess server;
        ASSERT_TRUE(server.running());
        ASSERT_TRUE(server.injectFault("getContextList", "kind=delay&ms=60000&times=1"));
        std::string answer = "(none yet)";
        std::thread client([&] { answer = httpExchange(server.httpPort, request, clientWaits ? 120000 : 200); });
        for (int i = 0; i < 1000 && server.count("op getContextList") == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(server.count("op getContextList"), 1) << "the request did not arrive";
        if (!clientWaits)
            client.join();
        const auto start = std::chrono::steady_clock::now();
        server.stop();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (clientWaits)
            client.join();
        EXPECT_LT(seconds, 30.0) << "the stop waited for the 60 s delay";
        EXPECT_EQ(answer, "") << "a stopped server answers nothing";
    }
}

TEST_F(SampleServerTest, HttpEndpointsCheckBasicAuthentication) {
    const std::string stampPath = "/gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg";
    auto get = [&](const std::string& path, const std::string& credentials) {
        std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n";
        if (!credentials.empty())
            request += "Authorization: Basic " + credentials + "\r\n";
        return httpExchange(server.httpPort, request + "\r\n");
    };
    // "demo:ZGVtbw==" (the password as the user detail holds it) and "demo:demo".
    std::string response = get(stampPath, "ZGVtbzpaR1Z0Ync9PQ==");
    EXPECT_EQ(httpStatus(response), 200);
    EXPECT_EQ(httpBody(response), "Thu Sep 21 05:22:48 PDT 2017");
    EXPECT_EQ(httpStatus(get(stampPath, "ZGVtbzpkZW1v")), 401);
    EXPECT_EQ(httpStatus(get(stampPath, "")), 401);
    // Under /restapi the clear password is expected.
    EXPECT_EQ(httpStatus(get("/restapi/none", "ZGVtbzpkZW1v")), 404);
    EXPECT_EQ(httpStatus(get("/restapi/none", "ZGVtbzpaR1Z0Ync9PQ==")), 401);
}

TEST_F(SampleServerTest, HttpPathsCanBeGarbledOrCut) {
    const std::string stampPath = "/gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg";
    const std::string stamp = "Thu Sep 21 05:22:48 PDT 2017";
    const std::string get =
        "GET " + stampPath + " HTTP/1.0\r\nHost: 127.0.0.1\r\nAuthorization: Basic ZGVtbzpaR1Z0Ync9PQ==\r\n\r\n";

    ASSERT_TRUE(server.injectFault(stampPath, "kind=malformed&times=1"));
    std::string response = httpExchange(server.httpPort, get);
    EXPECT_EQ(httpStatus(response), 200);
    EXPECT_EQ(httpBody(response), "\xff\xfe" + std::string(stamp.rbegin(), stamp.rend()));

    ASSERT_TRUE(server.injectFault(stampPath, "kind=truncated&times=1"));
    response = httpExchange(server.httpPort, get);
    EXPECT_EQ(httpStatus(response), 200);
    EXPECT_NE(response.find("Content-Length: " + std::to_string(stamp.size()) + "\r\n"), std::string::npos);
    EXPECT_EQ(httpBody(response), stamp.substr(0, stamp.size() / 2));
    EXPECT_EQ(httpBody(httpExchange(server.httpPort, get)), stamp) << "applies once";

    // A download posted as a form is cut the same way.
    const std::string form = "--b\r\nContent-Disposition: form-data; name=\"bgProcessID\"\r\n\r\n42\r\n--b--\r\n";
    const std::string download = "POST /IntegrationAPI/documentdownload HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                 "Authorization: Basic ZGVtbzpaR1Z0Ync9PQ==\r\n"
                                 "Content-Type: multipart/form-data; boundary=b\r\nContent-Length: " +
                                 std::to_string(form.size()) + "\r\n\r\n" + form;
    EXPECT_EQ(httpBody(httpExchange(server.httpPort, download)), "document 42\n");
    ASSERT_TRUE(server.injectFault("/IntegrationAPI/documentdownload", "kind=truncated&times=1"));
    EXPECT_EQ(httpBody(httpExchange(server.httpPort, download)), "docume");
}

TEST(SampleServerTls, ServesHttpsWithATestCertificate) {
    TestCertificates certs;
    ASSERT_TRUE(certs.ok);
    ASSERT_TRUE(certs.makeServer("server", "IP:127.0.0.1"));
    SampleServerProcess server(SampleServerProcess::httpsOptions(certs, "server"));
    ASSERT_TRUE(server.running());
    ASSERT_GT(server.httpsPort, 0);

    auto fetch = [&](const std::string& caFile, long& httpCode) {
        CURL* curl = curl_easy_init();
        std::string url = server.httpsServer() + "/gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg";
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
        curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
        curl_easy_setopt(curl, CURLOPT_USERPWD, "demo:ZGVtbw==");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t size, size_t n, void*) { return size * n; });
        CURLcode rc = curl_easy_perform(curl);
        httpCode = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &httpCode);
        curl_easy_cleanup(curl);
        return rc;
    };
    long code = 0;
    EXPECT_EQ(fetch(certs.caFile(), code), CURLE_OK);
    EXPECT_EQ(code, 200);
    // The test CA is the only trust anchor: another CA's bundle refuses the server.
    ASSERT_TRUE(certs.makeServer("stranger", "IP:127.0.0.1", false));
    EXPECT_NE(fetch(certs.certFile("stranger"), code), CURLE_OK);
    EXPECT_EQ(server.count("connections"), 1);
}

TEST(SampleServerData, RefusesToStartWithoutItsDataSet) {
    TempFolder empty;
    SampleServerProcess::Options options;
    options.dataDir = empty.path.string();
    SampleServerProcess server(options);
    EXPECT_FALSE(server.running());
}

// An object series stands for its objects in its place; a series without a readable count keeps
// the server from starting.
TEST(SampleServerData, ExpandsObjectSeries) {
    DataSetCopy data;
    data.edit("objects.xml", "</objects>",
              "<objectSeries idPrefix=\"S\" namePrefix=\"Slide \" count=\"12\" digits=\"2\" type=\"Asset\"/>"
              "<object id=\"AFTER\" type=\"Asset\" name=\"After\"/></objects>");
    SampleServerProcess::Options options;
    options.dataDir = data.path();
    {
        SampleServerProcess server(options);
        ASSERT_TRUE(server.running());
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_string(server.objects().c_str()));
        const pugi::xml_node objects = doc.child("objects");
        EXPECT_FALSE(objects.child("objectSeries"));
        const pugi::xml_node first = objects.find_child_by_attribute("object", "id", "S01");
        ASSERT_TRUE(first);
        EXPECT_STREQ(first.attribute("name").value(), "Slide 01");
        EXPECT_STREQ(first.attribute("type").value(), "Asset");
        EXPECT_FALSE(first.attribute("userType")) << "none given";
        pugi::xml_node last = objects.find_child_by_attribute("object", "id", "S12");
        ASSERT_TRUE(last);
        EXPECT_STREQ(last.next_sibling().attribute("id").value(), "AFTER") << "in the series' place";
        EXPECT_TRUE(objects.find_child_by_attribute("object", "id", "CP151")) << "the sample data's own series";
    }
    data.edit("objects.xml", "count=\"12\"", "count=\"many\"");
    SampleServerProcess broken(options);
    EXPECT_FALSE(broken.running());
}

} // namespace SampleServerTest
