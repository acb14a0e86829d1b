/*
 * Checks the requests and replies of the version mapping service and of the workflow task service,
 * including how single records are escaped, read back and written on their own. Most tests hand
 * tables of cases to the shared helpers, which run each one on a fresh proxy against a canned
 * exchange. The request tables fix the exact body text; the reply tables feed in XML and inspect
 * the records behind the response's return pointer. Much of the checking concerns the difference
 * between a null pointer, an empty value and a default value, since calling code has to tell these
 * apart.
 */
#include "ServiceCases.h"
#include "VersionWSSoapBinding.h"
#include "WfmWSSoapBinding.h"

namespace VersionWfmWSTest {

namespace {

using VersionProxy = VersionWSSoapBinding;

TEST(VersionWS, Requests)
{
    svc::expectRequests<VersionProxy>({
        {"mappings of two versions", [](VersionProxy& p) {
             // The version service carries its credentials as attributes, and each ID in the array
             // becomes an element of its own inside one versionObjectArray, in the order of the
             // list.
             auto u = svc::user<version__UserDetail>(); version__VersionObjectArray a; a.versionObjectID = {"v1", "v2"};
             version__getMappingResponse r; p.version__getMapping(&u, &a, r); },
            "<version:getMapping><userDetail password=\"c2VjcmV0\" userName=\"anna\"></userDetail><versionObjectArray>"
            "<versionObjectID>v1</versionObjectID><versionObjectID>v2</versionObjectID></versionObjectArray></version:getMapping>"},
        {"empty password is an empty attribute; null array left out", [](VersionProxy& p) {
             // An empty string and a null pointer are written differently: the empty password
             // stays as an empty attribute, while the null array leaves no element behind, not
             // even a nil one.
             auto u = svc::user<version__UserDetail>("anna", ""); version__getMappingResponse r; p.version__getMapping(&u, nullptr, r); },
            "<version:getMapping><userDetail password=\"\" userName=\"anna\"></userDetail></version:getMapping>"},
    });
}

// Quotes, ampersands and angle brackets in a password are escaped in the attribute and read
// back unchanged; UTF-8 text passes as it is.
TEST(VersionWS, PasswordAttributeIsEscapedAndReadsBack)
{
    // The bytes C3 BC are one UTF-8 character. The hex escape ends at the letter r because r is no
    // hex digit; a following letter from a to f would be taken into the escape.
    auto user = svc::user<version__UserDetail>("J\xC3\xBCrgen", "a\"b&c<d>e'f");
    const std::string xml = svc::serialise(user, "version:UserDetail");
    // Inside the double-quoted attribute the quote, the ampersand and the opening angle bracket
    // are replaced, while the closing bracket and the apostrophe stay as they are, which XML
    // allows there.
    EXPECT_EQ(xml, "<version:UserDetail password=\"a&quot;b&amp;c&lt;d>e'f\" userName=\"J\xC3\xBCrgen\"></version:UserDetail>");

    VersionProxy proxy;
    // Makes the runtime keep strings as UTF-8 while reading, to match the output mode that
    // serialise sets. The user name is compared byte for byte below, so both directions have to
    // use the same encoding.
    soap_set_imode(proxy.soap, SOAP_C_UTFSTRING);
    // serialise strips the namespace declarations, so the prefix has to be declared again before
    // the text can be parsed. The first space in the text directly follows the element name;
    // everything from there on, the attributes and the end tag, is appended to the new start tag.
    std::istringstream in("<version:UserDetail xmlns:version=\"urn:VersionWS\"" + xml.substr(xml.find(' ')));
    proxy.soap->is = &in;
    ASSERT_EQ(soap_begin_recv(proxy.soap), SOAP_OK);
    version__UserDetail back;
    ASSERT_NE(back.soap_get(proxy.soap, "version:UserDetail", nullptr), nullptr);
    EXPECT_EQ(back.password, user.password);
    EXPECT_EQ(back.userName, user.userName);
    // The stream is declared after the proxy and is destroyed before it, so the context must let
    // go of it here.
    proxy.soap->is = nullptr;
}

TEST(VersionWS, Replies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getMappingResponse xmlns:ns1=\"urn:VersionWS\">" + inner + "</ns1:getMappingResponse>";
    };
    using R = version__getMappingResponse;
    svc::expectReplies<VersionProxy, R>({
        {"versions with mappings, nil entries",
            wrap("<getMappingReturn><value><versionID>v1</versionID><contextID>c</contextID><workspaceID>w</workspaceID>"
                 "<mappingList><templateLayer>T1</templateLayer><documentLayer>D1</documentLayer><ownerVersionID>v0</ownerVersionID>"
                 "<ownerContextID>c0</ownerContextID><ownerWorkspaceID>w0</ownerWorkspaceID></mappingList>"
                 "<mappingList xsi:nil=\"true\"/><mappingList><documentLayer>D2</documentLayer><templateLayer>T2</templateLayer></mappingList>"
                 "</value><value xsi:nil=\"true\"/><value><versionID>v2</versionID></value><status>OK</status></getMappingReturn>"),
            SOAP_OK, [](const R& r) {
                const auto& a = *r._return;
                EXPECT_EQ(a.status, "OK");
                // The return holds a full version, a nil one and one with only an ID. The status
                // element after them ends up in its own field and does not count as an entry.
                ASSERT_EQ(a.value.size(), 3u);
                const auto& v1 = *a.value[0];
                EXPECT_EQ(v1.versionID, "v1");
                EXPECT_EQ(v1.contextID, "c");
                EXPECT_EQ(v1.workspaceID, "w");
                // Lists inside an entry follow the same rule as the outer list: the nil mapping in
                // the middle keeps its place, so T2 is found at index 2 and not at 1.
                ASSERT_EQ(v1.mappingList.size(), 3u);
                EXPECT_EQ(v1.mappingList[0]->templateLayer, "T1");
                EXPECT_EQ(v1.mappingList[0]->documentLayer, "D1");
                EXPECT_EQ(v1.mappingList[0]->ownerVersionID, "v0");
                EXPECT_EQ(v1.mappingList[0]->ownerContextID, "c0");
                EXPECT_EQ(v1.mappingList[0]->ownerWorkspaceID, "w0");
                EXPECT_EQ(v1.mappingList[1], nullptr);
                // This mapping gives its documentLayer before its templateLayer, so a reader that
                // relied on the order of the children would fail here.
                EXPECT_EQ(v1.mappingList[2]->templateLayer, "T2");
                EXPECT_EQ(a.value[1], nullptr);
                // A version without any mappingList element gives an empty list, so no null test
                // is needed for the list itself.
                EXPECT_TRUE(a.value[2]->mappingList.empty());
            }},
        {"OK without versions", wrap("<r><status>OK</status></r>"), SOAP_OK, [](const R& r) {
             EXPECT_EQ(r._return->status, "OK");
             EXPECT_TRUE(r._return->value.empty());
         }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](VersionProxy& p, R& r) { return p.version__getMapping(nullptr, nullptr, r); });
}

using WfmProxy = WfmWSSoapBinding;
// This is built before main from an inline variable of ServiceCases.h. Because that header is
// included above, its variable is defined earlier and is initialised first.
const std::string kWfmUser = "<userDetail>" + svc::kUserElements + "</userDetail>";

TEST(WfmWS, Requests)
{
    svc::expectRequests<WfmProxy>({
        {"task list", [](WfmProxy& p) { auto u = svc::user<wfm__UserDetail>();
             // The empty version ID is still written, as a self-closing element.
             wfm__getTaskListResponse r; p.wfm__getTaskList(&u, "", r); },
            "<wfm:getTaskList>" + kWfmUser + "<versionID/></wfm:getTaskList>"},
        {"lock", [](WfmProxy& p) { auto u = svc::user<wfm__UserDetail>();
             wfm__lockTaskResponse r; p.wfm__lockTask(&u, "t42", r); },
            "<wfm:lockTask>" + kWfmUser + "<taskID>t42</taskID></wfm:lockTask>"},
        {"release with note and variables", [](WfmProxy& p) {
             auto u = svc::user<wfm__UserDetail>();
             std::string note = "done";
             // Only name, type and value are set. The expected text shows that the other two
             // fields are written regardless, an empty description and a marking of 0.
             wfm__Variable v;
             v.name = "PAGEURL";
             v.type = 3;
             v.value = "http://x/?a=1&b=2";
             wfm__VariableArray vars;
             // The array record holds pointers to the note and the variable, so these locals must
             // outlive the call below.
             vars.note = &note;
             vars.array = {&v};
             wfm__releaseTaskResponse r;
             p.wfm__releaseTask(&u, "t42", false, &vars, r); },
            "<wfm:releaseTask>" + kWfmUser + "<taskID>t42</taskID><isCancel>false</isCancel><variables><note>done</note>"
            "<array><name>PAGEURL</name><type>3</type><value>http://x/?a=1&amp;b=2</value><description/><marking>0</marking></array>"
            "</variables></wfm:releaseTask>"},
        {"release without variables carries only the note", [](WfmProxy& p) {
             auto u = svc::user<wfm__UserDetail>();
             // An empty string behind a non-null pointer is written as an empty note element,
             // whereas the empty variable list adds no element at all.
             std::string note;
             wfm__VariableArray vars;
             vars.note = &note;
             wfm__releaseTaskResponse r;
             p.wfm__releaseTask(&u, "t42", true, &vars, r); },
            "<wfm:releaseTask>" + kWfmUser + "<taskID>t42</taskID><isCancel>true</isCancel><variables><note/></variables>"
            "</wfm:releaseTask>"},
    });
}

// One task with every field that the test below checks, plus a nil deadline and a nil variable.
// The booleans use both spellings, a digit for kovaFlowSpecifics and a word for canRelease. As
// this is a plain character pointer, text joined to it must start from a std::string.
const char* const kTask =
    "<values priority=\"2\" kovaFlowSpecifics=\"1\" canRelease=\"false\" nodeUserObjectType=\"page\" plannedPageNumber=\"12\">"
    "<taskID>t1</taskID><procDescription>Proof</procDescription><description>Check page</description>"
    "<kovaDescription>Page 12</kovaDescription><startedBy>bob</startedBy>"
    "<startDate d=\"3\" m=\"4\" y=\"2024\" h=\"10\" tm=\"30\" s=\"5\"/><deadline xsi:nil=\"true\"/>"
    "<lockedBy>ANNA</lockedBy><nodeURL>kova://x</nodeURL><nodeName>Page</nodeName><publicationName>Cat</publicationName>"
    "<variables><name>GOTOURL</name><type>1</type><value>u</value><description>Go</description><marking>79</marking></variables>"
    "<variables xsi:nil=\"true\"/></values>";

TEST(WfmWS, TaskListReplies)
{
    const auto wrap = [](const std::string& inner) {
        return "<ns1:getTaskListResponse xmlns:ns1=\"urn:WfmWS\">" + inner + "</ns1:getTaskListResponse>";
    };
    using R = wfm__getTaskListResponse;
    // The last two cases have no check function: a value of the wrong type in an attribute fails
    // the whole call with SOAP_TYPE, and the helper runs checks only after SOAP_OK.
    svc::expectReplies<WfmProxy, R>({
        {"a complete task, a bare task and a nil one",
            wrap(std::string("<getTaskListReturn><status>OK</status>") + kTask +
                 "<values><taskID>t2</taskID><startDate d=\"9\"/><lockedBy></lockedBy></values><values xsi:nil=\"true\"/>"
                 "</getTaskListReturn>"),
            SOAP_OK, [](const R& r) {
                const auto& a = *r._return;
                EXPECT_EQ(a.status, "OK");
                ASSERT_EQ(a.values.size(), 3u);
                const wfm__TaskInfo& t = *a.values[0];
                EXPECT_EQ(t.priority, 2);
                EXPECT_TRUE(t.kovaFlowSpecifics);
                EXPECT_FALSE(t.canRelease);
                // Optional attributes are held by pointer. The assertion leaves this lambda when
                // the pointer is null, so the next line never dereferences one.
                ASSERT_NE(t.nodeUserObjectType, nullptr);
                EXPECT_EQ(*t.nodeUserObjectType, "page");
                ASSERT_NE(t.plannedPageNumber, nullptr);
                EXPECT_EQ(*t.plannedPageNumber, 12);
                EXPECT_EQ(t.taskID, "t1");
                EXPECT_EQ(t.procDescription, "Proof");
                EXPECT_EQ(t.description, "Check page");
                EXPECT_EQ(t.kovaDescription, "Page 12");
                EXPECT_EQ(t.startedBy, "bob");
                ASSERT_NE(t.startDate, nullptr);
                EXPECT_EQ(t.startDate->d, 3);
                EXPECT_EQ(t.startDate->m, 4);
                EXPECT_EQ(t.startDate->y, 2024);
                EXPECT_EQ(t.startDate->h, 10);
                EXPECT_EQ(t.startDate->tm, 30);
                EXPECT_EQ(t.startDate->s, 5);
                // A nil date reads as a null pointer, the same result as for a date that is
                // absent, as in the bare task below.
                EXPECT_EQ(t.deadline, nullptr);
                ASSERT_NE(t.lockedBy, nullptr);
                EXPECT_EQ(*t.lockedBy, "ANNA");
                EXPECT_EQ(*t.nodeURL, "kova://x");
                EXPECT_EQ(*t.nodeName, "Page");
                EXPECT_EQ(*t.publicationName, "Cat");
                ASSERT_EQ(t.variables.size(), 2u);
                EXPECT_EQ(t.variables[0]->name, "GOTOURL");
                EXPECT_EQ(t.variables[0]->type, 1);
                EXPECT_EQ(t.variables[0]->value, "u");
                EXPECT_EQ(t.variables[0]->description, "Go");
                EXPECT_EQ(t.variables[0]->marking, 79);
                EXPECT_EQ(t.variables[1], nullptr);

                // The second task shows what fields hold when the reply leaves them out: null for
                // optional ones, false or zero for plain ones.
                const wfm__TaskInfo& bare = *a.values[1];
                EXPECT_EQ(bare.nodeUserObjectType, nullptr);
                EXPECT_EQ(bare.plannedPageNumber, nullptr);
                EXPECT_FALSE(bare.kovaFlowSpecifics);
                ASSERT_NE(bare.startDate, nullptr);
                EXPECT_EQ(bare.startDate->d, 9);
                // A date with only its d attribute still gives a record, and the parts not given
                // read as 0.
                EXPECT_EQ(bare.startDate->y, 0);
                EXPECT_EQ(bare.deadline, nullptr);
                ASSERT_NE(bare.lockedBy, nullptr);
                // An element that is present but empty gives a pointer to an empty string, unlike
                // nodeURL below, which is absent and null. Testing the pointer alone therefore
                // does not show that a name is present.
                EXPECT_EQ(*bare.lockedBy, "");
                EXPECT_EQ(bare.nodeURL, nullptr);
                EXPECT_EQ(a.values[2], nullptr);
            }},
        {"status without tasks", wrap("<r><status>OK</status></r>"), SOAP_OK,
            [](const R& r) { EXPECT_TRUE(r._return->values.empty()); }},
        {"priority that is no integer", wrap("<r><values priority=\"high\"/></r>"), SOAP_TYPE, nullptr},
        {"canRelease that is no boolean", wrap("<r><values canRelease=\"maybe\"/></r>"), SOAP_TYPE, nullptr},
    }, [](WfmProxy& p, R& r) { return p.wfm__getTaskList(nullptr, "", r); });
}

TEST(WfmWS, LockAndReleaseReplies)
{
    using R = wfm__releaseTaskResponse;
    const auto wrap = [](const std::string& inner) {
        return "<ns1:releaseTaskResponse xmlns:ns1=\"urn:WfmWS\">" + inner + "</ns1:releaseTaskResponse>";
    };
    svc::expectReplies<WfmProxy, R>({
        {"status and task", wrap("<r><status>OK</status><taskInfo><taskID>t1</taskID></taskInfo></r>"), SOAP_OK, [](const R& r) {
             EXPECT_EQ(r._return->status, "OK");
             // The task is a separate record behind a pointer; a reply with only a status leaves
             // it null, as the next case shows.
             ASSERT_NE(r._return->taskInfo, nullptr);
             EXPECT_EQ(r._return->taskInfo->taskID, "t1");
         }},
        {"status only", wrap("<r><status>Locked by bob</status></r>"), SOAP_OK, [](const R& r) {
             EXPECT_EQ(r._return->status, "Locked by bob");
             EXPECT_EQ(r._return->taskInfo, nullptr);
         }},
        {"no return element", wrap(""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
    }, [](WfmProxy& p, R& r) { return p.wfm__releaseTask(nullptr, "t1", false, nullptr, r); });

    // The table above is tied to one response type, so the lock reply gets an exchange of its own.
    // The wire must be set up on the proxy's context before the call is made.
    WfmProxy proxy;
    CannedExchange wire(proxy.soap, CannedExchange::soap11(
        "<ns1:lockTaskResponse xmlns:ns1=\"urn:WfmWS\"><lockTaskReturn><status>OK</status></lockTaskReturn></ns1:lockTaskResponse>"));
    wfm__lockTaskResponse lock;
    ASSERT_EQ(proxy.wfm__lockTask(nullptr, "t1", lock), SOAP_OK);
    EXPECT_EQ(lock._return->status, "OK");
}

// Written on its own, a task without dates carries nil date elements and none of the optional
// attributes; its booleans are written as words.
TEST(WfmWS, TaskWithoutDatesWritesNilDates)
{
    // Only two fields are set, so the expected text also fixes the defaults: priority 0,
    // kovaFlowSpecifics false and empty strings as empty elements.
    wfm__TaskInfo t;
    t.taskID = "t";
    t.canRelease = true;
    // Null pointers are written in two ways. The two dates appear as nil elements, while the
    // optional attributes and the optional names, such as lockedBy and nodeURL, are left out.
    EXPECT_EQ(svc::serialise(t, "wfm:TaskInfo"),
        "<wfm:TaskInfo priority=\"0\" kovaFlowSpecifics=\"false\" canRelease=\"true\"><taskID>t</taskID><procDescription/>"
        "<description/><kovaDescription/><startedBy/><startDate xsi:nil=\"true\"/><deadline xsi:nil=\"true\"/></wfm:TaskInfo>");
}

}  // namespace

} // namespace VersionWfmWSTest
