/*
 * Checks both directions of the object write service through tables of cases handed to the shared
 * svc helpers. For requests, each row fills the records, calls the proxy and gives the element
 * that must go out. For replies, each row gives a response element, the SOAP code that reading it
 * must yield and, for rows that succeed, a check of the record read. The call itself is then a
 * final argument shared by the whole table, with null for the user and the detail, since only the
 * reply matters there.
 */
#include "ObjectWriteWSBinding.h"
#include "ServiceCases.h"

namespace ObjectWriteWSTest {

namespace {

using Proxy = ObjectWriteWSBinding;
// The user as each expected request in this file starts with it. The cases build the matching
// record with svc::user.
const std::string kUser = "<UserDetail_1>" + svc::kUserElements + "</UserDetail_1>";

// A write detail as the request adaptors build it: attribute values, no object ID, no parent,
// no document bytes, no before-page ID (sent empty), rename flag and inherited-write flag set.
struct WriteDetail {
    // Declared ahead of detail, which holds pointers to these members. A copy of the struct would
    // still point into the original, so each case makes its own and passes the address of its
    // detail.
    objw__AttributeWriteValue three, none;
    std::string before;
    bool inherited = false;
    objw__ObjectWriteDetail detail;

    // Sets just the members that a plain write needs. The cases below add to the result or clear
    // its attribute list.
    WriteDetail()
    {
        three.attribID = "a1";
        three.attribValue = {"x", "y", "z"};
        // Has a reference and no values, the reverse of the first one. The expected text shows the
        // difference: an empty referenceID still gives <referenceID/>, while an empty value list
        // gives no attribValue element.
        none.attribID = "a2";
        none.referenceID = "ref";
        detail.attributes = {&three, &none};
        detail.contextID = "ctx";
        detail.objectType = "prod";
        detail.name = "Shirt";
        detail.workspaceID = "ws";
        // Both members are optional attributes that go out because the pointers are set, even
        // though they point to an empty string and to false: beforePageInternalID="" and
        // canWriteInheritedAttribute="false".
        detail.beforePageInternalID = &before;
        detail.canWriteInheritedAttribute = &inherited;
    }
};

// The children that WriteDetail gives when nothing is added, in the order of the message and not
// of the assignments. The unset IDs, parent and file path leave no elements, and the unset
// revision gives <currentRevision/> because it is a plain string.
const std::string kWriteDetailContent =
    "<attributes><attribID>a1</attribID><referenceID/><attribValue>x</attribValue><attribValue>y</attribValue>"
    "<attribValue>z</attribValue></attributes><attributes><attribID>a2</attribID><referenceID>ref</referenceID></attributes>"
    "<contextID>ctx</contextID><objectType>prod</objectType><name>Shirt</name><workspaceID>ws</workspaceID>"
    "<renameExisting>false</renameExisting><currentRevision/>";

// The rows ignore the result of the call and the response record, because only the request that
// was sent is compared.
TEST(ObjectWriteWS, Requests)
{
    svc::expectRequests<Proxy>({
        {"write without ID, parent or file", [](Proxy& p) {
             auto u = svc::user<objw__UserDetail>(); WriteDetail w; objw__writeResponse r; p.objw__write(&u, &w.detail, r); },
            "<objw:write>" + kUser + "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">" +
                kWriteDetailContent + "</ObjectDetail_2></objw:write>"},
        {"write with ID, parent, file and revision", [](Proxy& p) {
             auto u = svc::user<objw__UserDetail>(); WriteDetail w;
             // The detail keeps pointers to these strings, so they have to stay alive until the
             // call returns.
             std::string id = "o1", parentID = "p1", parentType = "folder", file = "/up/doc.indd";
             w.detail.objectID = &id;
             w.detail.parentObjectID = &parentID;
             w.detail.parentObjectType = &parentType;
             w.detail.filePath = &file;
             w.detail.renameExisting = true;
             w.detail.currentRevision = "7";
             // Empties the list of pointers only; the two attribute records remain in w. Without
             // them the element starts at contextID, and the added members then appear between the
             // others, for example objectID before objectType.
             w.detail.attributes.clear();
             objw__writeResponse r; p.objw__write(&u, &w.detail, r); },
            "<objw:write>" + kUser + "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
            "<contextID>ctx</contextID><objectID>o1</objectID><objectType>prod</objectType><name>Shirt</name>"
            "<parentObjectID>p1</parentObjectID><parentObjectType>folder</parentObjectType><workspaceID>ws</workspaceID>"
            "<filePath>/up/doc.indd</filePath><renameExisting>true</renameExisting><currentRevision>7</currentRevision>"
            "</ObjectDetail_2></objw:write>"},
        {"preDocumentWrite carries the new user type", [](Proxy& p) {
             // The user type is a parameter of its own and not part of the detail, so it follows
             // the detail as newObjectUserType_3.
             auto u = svc::user<objw__UserDetail>(); WriteDetail w; w.detail.attributes.clear();
             objw__preDocumentWriteResponse r; p.objw__preDocumentWrite(&u, &w.detail, "doc", r); },
            "<objw:preDocumentWrite>" + kUser + "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
            "<contextID>ctx</contextID><objectType>prod</objectType><name>Shirt</name><workspaceID>ws</workspaceID>"
            "<renameExisting>false</renameExisting><currentRevision/></ObjectDetail_2>"
            "<newObjectUserType_3>doc</newObjectUserType_3></objw:preDocumentWrite>"},
        {"documentWrite with pages and additional writes", [](Proxy& p) {
             auto u = svc::user<objw__UserDetail>(); WriteDetail w; w.detail.attributes.clear();
             objw__AttributeWriteValue pageNumber;
             pageNumber.attribID = "varlo.page.pageNumber";
             pageNumber.attribValue = {"12"};
             // Both placed items point to this one record. It is written out in full under each of
             // them, with no reference from one to the other.
             objw__ObjectRef placed; placed.objectID = "o9"; placed.objectTypeID = "prod";
             // A position of 0 is written like any other, as nthInSection="0".
             objw__AutopageSection s1, s2; s1.sectionID = "S1"; s1.nthInSection = 2; s2.sectionID = "S2"; s2.nthInSection = 0;
             // The second item has no sections and therefore gives a placedItems element with just
             // the item in it.
             objw__PlacedItem item1, item2; item1.item = &placed; item1.autopageSections = {&s1, &s2}; item2.item = &placed;
             std::string text = "Bigger picture";
             // The note status is a pointer to a flag, so false is a value that gets written, not
             // the same as no status.
             bool done = false, open = true;
             objw__NoteSetting n1, n2;
             n1.l = 10; n1.t = 20; n1.r = 110; n1.b = 220; n1.status = &done; n1.newText = &text; n1.noteID = "N1";
             // The second note has neither text nor ID. The text is optional and its element
             // vanishes; the ID is a plain string and goes out as noteID="".
             n2.l = 0.5; n2.t = 1.25; n2.r = 2; n2.b = 3; n2.status = &open;
             // The content goes into the message exactly as this string has it; the expected
             // element repeats it unchanged.
             std::string content = "/9j/4AAQ", version = "v1";
             objw__PageDetail page1, page2;
             page1.attributes = {&pageNumber};
             page1.content = &content;
             page1.placedItems = {&item1, &item2};
             page1.versionObjectID = &version;
             page1.noteSettings = {&n1, &n2};
             // Leaves the type empty, which gives objectTypeID="" on the reference.
             objw__ObjectRef other; other.objectID = "o5";
             objw__AdditionalWrites extra; extra.objectRef = &other;
             // A null reference doesn't vanish: the entry stays, with <objectRef xsi:nil="true"/>
             // inside it.
             objw__AdditionalWrites nilRef;
             // The second page has nothing set and is still sent, as <pages></pages>, so the
             // number of pages is kept. The pages come ahead of contextID and the additional
             // writes at the very end.
             w.detail.pages = {&page1, &page2};
             w.detail.AdditionalWrites = {&extra, &nilRef};
             objw__documentWriteResponse r; p.objw__documentWrite(&u, &w.detail, r); },
            "<objw:documentWrite>" + kUser + "<ObjectDetail_2 beforePageInternalID=\"\" canWriteInheritedAttribute=\"false\">"
            "<pages>"
            "<attributes><attribID>varlo.page.pageNumber</attribID><referenceID/><attribValue>12</attribValue></attributes>"
            "<content>/9j/4AAQ</content>"
            "<placedItems><item objectTypeID=\"prod\"><objectID>o9</objectID></item>"
            "<autopageSections nthInSection=\"2\"><sectionID>S1</sectionID></autopageSections>"
            "<autopageSections nthInSection=\"0\"><sectionID>S2</sectionID></autopageSections></placedItems>"
            "<placedItems><item objectTypeID=\"prod\"><objectID>o9</objectID></item></placedItems>"
            "<versionObjectID>v1</versionObjectID>"
            "<noteSettings l=\"10\" t=\"20\" r=\"110\" b=\"220\" status=\"false\" noteID=\"N1\"><newText>Bigger picture</newText></noteSettings>"
            "<noteSettings l=\"0.5\" t=\"1.25\" r=\"2\" b=\"3\" status=\"true\" noteID=\"\"></noteSettings>"
            "</pages><pages></pages>"
            "<contextID>ctx</contextID><objectType>prod</objectType><name>Shirt</name><workspaceID>ws</workspaceID>"
            "<renameExisting>false</renameExisting><currentRevision/>"
            "<AdditionalWrites><objectRef objectTypeID=\"\"><objectID>o5</objectID></objectRef></AdditionalWrites>"
            "<AdditionalWrites><objectRef xsi:nil=\"true\"/></AdditionalWrites>"
            "</ObjectDetail_2></objw:documentWrite>"},
    });
}

// Builds the response element for an operation around the given content. wrap("write", "") gives
// <ns1:writeResponse xmlns:ns1="urn:ObjectWriteWS"></ns1:writeResponse>. The prefix is declared on
// the element itself, so the content needs none.
std::string wrap(const std::string& op, const std::string& inner)
{
    return "<ns1:" + op + "Response xmlns:ns1=\"urn:ObjectWriteWS\">" + inner + "</ns1:" + op + "Response>";
}

// The first row covers a full reply, the second an absent one, which is a success with a null
// return. The others each hold one value of the wrong type, at different depths, and must fail
// with SOAP_TYPE. They name the return element r instead of writeReturn, so the tag is not what
// identifies it.
TEST(ObjectWriteWS, WriteReplies)
{
    using R = objw__writeResponse;
    // Rows that are meant to fail pass null for the check, as there is no record to look at.
    svc::expectReplies<Proxy, R>({
        {"values with results, pages with placed items and sections",
            wrap("write",
                "<writeReturn beforePageInternalID=\"bp\" canWriteInheritedAttribute=\"1\">"
                "<attributes result=\"3\"><attribID>a1</attribID><referenceID>r</referenceID><attribValue>x</attribValue>"
                "<attribValue>y</attribValue></attributes><attributes><attribID>a2</attribID></attributes>"
                "<pages><content>AAEC</content><attributes><attribID>p</attribID></attributes>"
                "<placedItems><item objectTypeID=\"prod\"><objectID>o9</objectID></item>"
                "<autopageSections nthInSection=\"4\"><sectionID>S</sectionID></autopageSections></placedItems>"
                "<placedItems><item xsi:nil=\"true\"/></placedItems></pages>"
                "<status>OK</status><contextID>ctx</contextID><renameExisting>1</renameExisting><name>Shirt</name>"
                "<objectID>o1</objectID><objectType>prod</objectType><parentObjectID>p</parentObjectID>"
                "<parentObjectType>folder</parentObjectType><workspaceID>ws</workspaceID><currentRevision>8</currentRevision>"
                "<AdditionalWrites><objectRef objectTypeID=\"t\"><objectID>o5</objectID></objectRef></AdditionalWrites>"
                "</writeReturn>"),
            SOAP_OK, [](const R& r) {
                // The ASSERT lines guard what follows them, since the members are read through
                // pointers. A failed one leaves only this lambda.
                ASSERT_NE(r._return, nullptr);
                const objw__ObjectWriteDetail& d = *r._return;
                ASSERT_NE(d.status, nullptr);
                EXPECT_EQ(*d.status, "OK");
                ASSERT_NE(d.beforePageInternalID, nullptr);
                EXPECT_EQ(*d.beforePageInternalID, "bp");
                ASSERT_NE(d.canWriteInheritedAttribute, nullptr);
                // The reply says "1", which XML Schema allows for a boolean next to "true".
                EXPECT_TRUE(*d.canWriteInheritedAttribute);
                ASSERT_EQ(d.attributes.size(), 2u);
                ASSERT_NE(d.attributes[0]->result, nullptr);
                EXPECT_EQ(*d.attributes[0]->result, 3);
                EXPECT_EQ(d.attributes[0]->referenceID, "r");
                EXPECT_EQ(d.attributes[0]->attribValue, (std::vector<std::string>{"x", "y"}));
                // A missing result attribute reads as null and can be told apart from a result of
                // 0.
                EXPECT_EQ(d.attributes[1]->result, nullptr);
                EXPECT_TRUE(d.attributes[1]->attribValue.empty());
                ASSERT_EQ(d.pages.size(), 1u);
                const objw__PageDetail& page = *d.pages[0];
                ASSERT_NE(page.content, nullptr);
                // The content is handed over as the text that arrived and is not decoded.
                EXPECT_EQ(*page.content, "AAEC");
                ASSERT_EQ(page.attributes.size(), 1u);
                // Two entries although the second has a nil item: the entry is kept and only its
                // item is null, as checked further down.
                ASSERT_EQ(page.placedItems.size(), 2u);
                ASSERT_NE(page.placedItems[0]->item, nullptr);
                EXPECT_EQ(page.placedItems[0]->item->objectID, "o9");
                EXPECT_EQ(page.placedItems[0]->item->objectTypeID, "prod");
                ASSERT_EQ(page.placedItems[0]->autopageSections.size(), 1u);
                EXPECT_EQ(page.placedItems[0]->autopageSections[0]->nthInSection, 4);
                EXPECT_EQ(page.placedItems[0]->autopageSections[0]->sectionID, "S");
                EXPECT_EQ(page.placedItems[1]->item, nullptr);
                // In this reply the children stand in another order than in a request, for example
                // the status first and the name before the object ID. They must still land in the
                // right members.
                EXPECT_EQ(d.contextID, "ctx");
                EXPECT_TRUE(d.renameExisting);
                EXPECT_EQ(d.name, "Shirt");
                EXPECT_EQ(*d.objectID, "o1");
                EXPECT_EQ(d.objectType, "prod");
                EXPECT_EQ(*d.parentObjectID, "p");
                EXPECT_EQ(*d.parentObjectType, "folder");
                EXPECT_EQ(d.workspaceID, "ws");
                EXPECT_EQ(d.currentRevision, "8");
                ASSERT_EQ(d.AdditionalWrites.size(), 1u);
                EXPECT_EQ(d.AdditionalWrites[0]->objectRef->objectID, "o5");
            }},
        {"no return element", wrap("write", ""), SOAP_OK, [](const R& r) { EXPECT_EQ(r._return, nullptr); }},
        {"renameExisting that is no boolean", wrap("write", "<r><renameExisting>yes</renameExisting></r>"), SOAP_TYPE, nullptr},
        {"result that is no integer", wrap("write", "<r><attributes result=\"ok\"/></r>"), SOAP_TYPE, nullptr},
        {"nthInSection that is no integer",
            wrap("write", "<r><pages><placedItems><autopageSections nthInSection=\"x\"/></placedItems></pages></r>"), SOAP_TYPE, nullptr},
    }, [](Proxy& p, R& r) { return p.objw__write(nullptr, nullptr, r); });
}

// Reads notes through the reply of preDocumentWrite, the operation whose return is a detail with
// pages too. One row has a complete note and an empty one, the other an edge that can't be read as
// a number.
TEST(ObjectWriteWS, NoteSettingsReadBack)
{
    using R = objw__preDocumentWriteResponse;
    svc::expectReplies<Proxy, R>({
        {"note edges and status",
            wrap("preDocumentWrite", "<r><status>OK</status><pages><noteSettings l=\"10\" t=\"20.5\" r=\"110\" b=\"2.2e2\" status=\"0\" noteID=\"N\">"
                                     "<newText>t</newText></noteSettings><noteSettings/></pages></r>"),
            SOAP_OK, [](const R& r) {
                // at(0) throws when no page was read, instead of reaching past the end of the
                // list.
                const auto& notes = r._return->pages.at(0)->noteSettings;
                ASSERT_EQ(notes.size(), 2u);
                EXPECT_DOUBLE_EQ(notes[0]->l, 10);
                EXPECT_DOUBLE_EQ(notes[0]->t, 20.5);
                EXPECT_DOUBLE_EQ(notes[0]->r, 110);
                // The reply writes this edge as 2.2e2, so exponent notation has to be understood:
                // 2.2 times 100 is 220.
                EXPECT_DOUBLE_EQ(notes[0]->b, 220);
                ASSERT_NE(notes[0]->status, nullptr);
                // status="0" gives a pointer to false. The note without the attribute gives a null
                // pointer, so an open question of status is not taken for false.
                EXPECT_FALSE(*notes[0]->status);
                EXPECT_EQ(notes[0]->noteID, "N");
                ASSERT_NE(notes[0]->newText, nullptr);
                EXPECT_EQ(*notes[0]->newText, "t");
                EXPECT_EQ(notes[1]->status, nullptr);
                EXPECT_EQ(notes[1]->newText, nullptr);
            }},
        {"an edge that is no number", wrap("preDocumentWrite", "<r><pages><noteSettings l=\"left\"/></pages></r>"), SOAP_TYPE, nullptr},
    }, [](Proxy& p, R& r) { return p.objw__preDocumentWrite(nullptr, nullptr, "doc", r); });
}

// Here the return is a plain string and not a pointer to a record, so an absent return element can
// only show as an empty string. The text is taken from whatever element comes, even one with a
// different name and namespace.
TEST(ObjectWriteWS, DocumentWriteReplies)
{
    using R = objw__documentWriteResponse;
    svc::expectReplies<Proxy, R>({
        {"status text under any tag", wrap("documentWrite", "<documentWriteReturn>OK</documentWriteReturn>"), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return, "OK"); }},
        {"another tag", wrap("documentWrite", "<x:result xmlns:x=\"urn:x\">Failed: locked</x:result>"), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return, "Failed: locked"); }},
        {"no return element leaves it empty", wrap("documentWrite", ""), SOAP_OK,
            [](const R& r) { EXPECT_EQ(r._return, ""); }},
    }, [](Proxy& p, R& r) {
        // Put in before each call, so that the row without a return element proves that the call
        // itself empties the string. A leftover value would otherwise look like an answer from the
        // service.
        r._return = "stale";
        return p.objw__documentWrite(nullptr, nullptr, r);
    });
}

}  // namespace

} // namespace ObjectWriteWSTest
