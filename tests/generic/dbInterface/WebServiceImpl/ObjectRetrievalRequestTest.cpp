// Requests of the object retrieval service: each operation's request element as it goes on the
// wire, written out by hand from the message tables, and the HTTP head of the call. An empty
// string element goes out as an element without content, which the runtime writes as <x/>.

#include "ObjectRetrievalExchange.h"
#include "kovaWSDefaultEndpoint.h"

#include <functional>
#include <sstream>

namespace ObjectRetrievalRequestTest {

using namespace objws_test;

namespace
{

// Ties one call to the exact text it must put on the wire. The test runs call first, then looks up
// the element of operation in what was sent and compares it with expected.
struct RequestCase
{
    const char *name;
    // Used twice by the test: to build the canned reply, as in <ns1:searchResponse/>, and to pick
    // the request element out of the sent text. Two rows may share an operation, as search and
    // searchAtDefaults do, so it can't serve as the test name.
    const char *operation;
    // Builds the request records, calls the operation and reports whether the return pointer
    // stayed null (the canned reply is an empty response element).
    std::function<int(ObjectRetrievalWSBinding &, Keep &, bool &returnNull)> call;
    // The whole request element, compared as text. The order of attributes and children, the
    // spelling of numbers and the form of empty elements all count.
    const char *expected;
};

// A case prints as its name in test output.
void PrintTo(const RequestCase &c, std::ostream *os)
{
    *os << c.name;
}

// A selector that asks for much, and that contains itself among its sub-selectors.
obj__ObjectSelector *richSelector(Keep &k)
{
    // The pointer to this record is returned and read later by the call, so what k makes has to
    // outlive this function.
    auto *s = k.make<obj__ObjectSelector>();
    s->assetForm = 2;
    s->getAllAttr = true;
    s->tableForm = 1;
    s->getDefaultTemplate = true;
    // The member is a pointer, so a zero behind it still goes out, as versionListRequest="0". The
    // sub-selector below leaves it unset, and its element has no such attribute.
    s->versionListRequest = k.num(0);

    auto *image = k.make<obj__AssetSelector>();
    image->referenceType = "Image";
    image->refObjectID = k.str("AS1");
    image->refObjectTypeID = k.str("Asset");
    // Sets the reference type alone. The unset refObjectTypeID and refObjectID leave neither an
    // attribute nor an empty element, unlike an empty string.
    auto *logo = k.make<obj__AssetSelector>();
    logo->referenceType = "Logo";
    s->assetRefTypes = {image, logo};

    // priceNumber is a list that goes out as one element for each value, so {1, 2} gives
    // <priceNumber>1</priceNumber><priceNumber>2</priceNumber> with no element around them.
    auto *price = k.make<obj__AttribSelector>();
    price->termItem = k.num(1);
    price->attribID = "Price";
    price->priceNumber = {1, 2};
    price->transformation = k.str("T1");
    s->attribSelectors = {price};

    auto *sub = k.make<obj__ObjectSelector>();
    sub->getAllAttr = true;
    sub->refTypeID = k.str("Accessory");
    sub->nodeFilterID = k.str("NF");
    // The second entry is the selector that is being written at that moment. The writer has to
    // drop it, or the output would never end, so the expected text holds a single objectSelector,
    // that of sub.
    s->objectSelector = {sub, s};

    s->tableIDs = {"T_A", "T_B"};

    // Of the optional members set here, valueMode and refTargetObjectTypeID go out as attributes
    // and the other three as child elements. The order follows the message table and not these
    // assignments: attribID comes first, then refTypeID, referenceID and refTargetObjectID.
    auto *name = k.make<obj__AttribSelector>();
    name->attribID = "Name";
    name->valueMode = k.num(3);
    name->refTargetObjectTypeID = k.str("X");
    name->refTypeID = k.str("R");
    name->referenceID = k.str("RID");
    name->refTargetObjectID = k.str("TO");
    // Nests an attribute selector one level deeper than the price selector above. Both levels use
    // the same element name, attribSelectors, which takes its meaning from the parent element.
    auto *group = k.make<obj__AttributeGroupSelector>();
    group->attributeGroupID = "G1";
    group->attribSelectors = {name};
    s->attributeGroups = {group};
    return s;
}

// Fills the four members that are present in each retriever element, even when empty. The
// remaining ones are pointers that stay out of the message until a case sets them.
obj__ObjectDetailRetriever *retriever(Keep &k, const char *format, const char *context, const char *workspace,
                                      const char *display)
{
    auto *r = k.make<obj__ObjectDetailRetriever>();
    r->format = format;
    r->contextID = context;
    r->workspaceID = workspace;
    r->displayContextID = display;
    return r;
}

// One row for each call under test, run in turn by the parameterized test below. A row that sets
// only some members also pins down what the unset ones do: pointers vanish, plain strings go out
// empty, numbers as 0 and flags as false.
const RequestCase kRequestCases[] = {
    {"getObjectList", "getObjectList",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // This retriever sets each optional member that the first expected value element shows,
         // so their place among the required ones is checked too: objectID stands between
         // contextID and selector, and displayContextID comes last.
         auto *full = retriever(k, "InDesign", "C1", "W1", "D1");
         full->objectTypeID = k.str("Product");
         full->objectID = k.str("P100");
         full->selector = richSelector(k);
         full->versionObjectID = k.str("V1");
         full->planID = k.str("PL1");
         // The counterpart of full: four empty strings give format="" and three elements without
         // content, and no trace of objectID, selector or planID.
         auto *bare = retriever(k, "", "", "", "");
         obj__ObjectDetailRetrieverArray objects;
         objects.value = {full, bare};

         // An asset detail as the client sends it: the rest keeps its defaults.
         auto *asset = k.make<obj__AssetDetail>();
         // editDate and referenceType are left alone, yet the expected text has editDate="" and
         // <referenceType/>, because they are plain strings and not pointers.
         asset->name = "pic.jpg";
         asset->refObjectID = "AS1";
         asset->refObjectTypeID = "Asset";
         asset->refObjectVersion = "2";
         asset->width = 100;
         // Doubles are written with 17 significant digits, enough to read back the same value. 0.1
         // has no exact binary form and becomes 0.10000000000000001, while the width of 100 stays
         // 100.
         asset->height = 0.1;
         obj__AssetDetailArray assets;
         assets.value = {asset};

         obj__getObjectListResponse r;
         // The password holds a < that has to come out as &lt;. The user name holds a two-byte
         // UTF-8 character that has to pass unchanged. The escape \xBC ends at the r, which is no
         // hex digit; a following letter from a to f would be read as part of it.
         int rc = p.obj__getObjectList(k.user("pa<ss", "J\xC3\xBCrgen"), &objects, &assets, r);
         returnNull = r._return == nullptr;
         return rc;
     },
     "<obj:getObjectList>"
     "<UserDetail_1><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName></UserDetail_1>"
     "<arrayOfObjectDetailRetriever_2>"
     "<value format=\"InDesign\" objectTypeID=\"Product\"><contextID>C1</contextID><objectID>P100</objectID>"
     "<selector assetForm=\"2\" getAllAttr=\"true\" getAllAsset=\"false\" tableForm=\"1\""
     " getDefaultTemplate=\"true\" getPriceTemplate=\"false\" versionListRequest=\"0\">"
     "<assetRefTypes refObjectTypeID=\"Asset\"><referenceType>Image</referenceType><refObjectID>AS1</refObjectID>"
     "</assetRefTypes>"
     "<assetRefTypes><referenceType>Logo</referenceType></assetRefTypes>"
     "<attribSelectors termItem=\"1\"><attribID>Price</attribID><priceNumber>1</priceNumber>"
     "<priceNumber>2</priceNumber><transformation>T1</transformation></attribSelectors>"
     "<objectSelector assetForm=\"0\" getAllAttr=\"true\" getAllAsset=\"false\" tableForm=\"0\""
     " getDefaultTemplate=\"false\" getPriceTemplate=\"false\"><refTypeID>Accessory</refTypeID>"
     "<nodeFilterID>NF</nodeFilterID></objectSelector>"
     "<tableIDs>T_A</tableIDs><tableIDs>T_B</tableIDs>"
     "<attributeGroups><attributeGroupID>G1</attributeGroupID>"
     "<attribSelectors valueMode=\"3\" refTargetObjectTypeID=\"X\"><attribID>Name</attribID><refTypeID>R</refTypeID>"
     "<referenceID>RID</referenceID><refTargetObjectID>TO</refTargetObjectID></attribSelectors>"
     "</attributeGroups>"
     "</selector>"
     "<workspaceID>W1</workspaceID><versionObjectID>V1</versionObjectID><planID>PL1</planID>"
     "<displayContextID>D1</displayContextID></value>"
     "<value format=\"\"><contextID/><workspaceID/><displayContextID/>"
     "</value>"
     "</arrayOfObjectDetailRetriever_2>"
     "<arrayOfAssetDetail_3><value refObjectTypeID=\"Asset\" refObjectVersion=\"2\" editDate=\"\" width=\"100\""
     " height=\"0.10000000000000001\"><name>pic.jpg</name><referenceType/>"
     "<refObjectID>AS1</refObjectID></value></arrayOfAssetDetail_3>"
     "</obj:getObjectList>"},

    {"getPathsToObjectWithoutUser", "getPathsToObject",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // The user is null in this call, so no UserDetail_1 element goes out. The retriever still
         // goes out as ObjectDetailRetriever_2: the number belongs to the parameter and doesn't
         // move up.
         auto *r = retriever(k, "InDesign", "C1", "W1", "D1");
         r->objectID = k.str("P1");
         obj__getPathsToObjectResponse out;
         int rc = p.obj__getPathsToObject(nullptr, r, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:getPathsToObject><ObjectDetailRetriever_2 format=\"InDesign\"><contextID>C1</contextID>"
     "<objectID>P1</objectID><workspaceID>W1</workspaceID><displayContextID>D1</displayContextID>"
     "</ObjectDetailRetriever_2></obj:getPathsToObject>"},

    {"search", "search",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // searchFreeText is left unset and still appears as "false", since flags and numbers of
         // this record are written whatever their value.
         obj__SearchParameters params;
         params.caseSensitive = true;
         params.firstResult = 10;
         params.resultCount = 25;
         params.searchString = k.str("cam*");
         // searchUnder is a pointer and needs a record before its objectID can be set. The type of
         // that record stays empty and goes out as objectTypeID="".
         params.searchUnder = k.make<obj__ObjectRef>();
         params.searchUnder->objectID = "F1";
         params.searchTypes = {1, 4};
         obj__searchResponse out;
         int rc = p.obj__search(k.user("pa<ss", "J\xC3\xBCrgen"), &params, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:search><UserDetail_1><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName></UserDetail_1>"
     "<SearchParameters_2 caseSensitive=\"true\" firstResult=\"10\" resultCount=\"25\" searchFreeText=\"false\">"
     "<searchString>cam*</searchString><searchUnder objectTypeID=\"\"><objectID>F1</objectID></searchUnder>"
     "<searchTypes>1</searchTypes><searchTypes>4</searchTypes></SearchParameters_2></obj:search>"},

    {"searchAtDefaults", "search",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // Nothing is set. The null searchString and searchUnder and the empty searchTypes leave
         // no children, but the element is written as a start tag and an end tag. Only string
         // elements take the short form <x/>, and the comparison is textual, so the two forms are
         // not interchangeable here.
         obj__SearchParameters params;
         obj__searchResponse out;
         // Empty credentials are not the same as no user: the user element goes out with
         // <password/> and <userName/> in it, whereas a null user drops it altogether.
         int rc = p.obj__search(k.user("", ""), &params, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:search><UserDetail_1><password/><userName/></UserDetail_1>"
     "<SearchParameters_2 caseSensitive=\"false\" firstResult=\"0\" resultCount=\"0\" searchFreeText=\"false\">"
     "</SearchParameters_2></obj:search>"},

    {"getMountSettings", "getMountSettings",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // nthInColumn and versionID are not set and show up as "0" and <versionID/>. The numbers
         // that are set differ from each other, so two swapped attributes would show in the
         // comparison.
         obj__MountRequest request;
         request.objectTypeID = "Product";
         request.pageNumber = 3;
         request.nthOnPage = 1;
         request.column = 2;
         request.nthInSection = 7;
         request.processInternalID = k.str("proc-1");
         request.objectID = "P1";
         request.sectionID = "S1";
         // An empty array passed by address still gives its wrapper element, here
         // <arrayOfAssetDetail></arrayOfAssetDetail>.
         obj__AssetDetailArray noAssets;
         obj__getMountSettingsResponse out;
         int rc = p.obj__getMountSettings(k.user("pa<ss", "J\xC3\xBCrgen"), &request, &noAssets, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:getMountSettings><userDetail><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName>"
     "</userDetail>"
     "<mountRequest objectTypeID=\"Product\" pageNumber=\"3\" nthOnPage=\"1\" column=\"2\" nthInColumn=\"0\""
     " nthInSection=\"7\" processInternalID=\"proc-1\"><versionID/><objectID>P1</objectID>"
     "<sectionID>S1</sectionID></mountRequest><arrayOfAssetDetail></arrayOfAssetDetail></obj:getMountSettings>"},

    {"tableMount", "tableMount",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // Empty format and display context: the first is an attribute and gives format="", the
         // second an element and gives <displayContextID/>.
         auto *r = retriever(k, "", "C1", "W1", "");
         obj__TableMounted mounted;
         // Of the sizes, 250.5 and 10.5 are exact in binary and print short, and 0.1 needs all 17
         // digits. nextMountIsLeftPage keeps its default and is written as false next to
         // mountedOnLeftPage as true.
         mounted.frameWidth = 100;
         mounted.frameHeight = 0.1;
         mounted.pageColumnHeight = 250.5;
         mounted.mountedOnLeftPage = true;
         mounted.colWidths = {10.5, 20};
         mounted.state = "start";
         obj__tableMountResponse out;
         int rc = p.obj__tableMount(k.user("pa<ss", "J\xC3\xBCrgen"), r, &mounted, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:tableMount><userDetail><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName></userDetail>"
     "<objectDetail format=\"\"><contextID>C1</contextID><workspaceID>W1</workspaceID>"
     "<displayContextID/></objectDetail>"
     "<tableMounted frameWidth=\"100\" frameHeight=\"0.10000000000000001\" pageColumnHeight=\"250.5\""
     " mountedOnLeftPage=\"true\" nextMountIsLeftPage=\"false\"><colWidths>10.5</colWidths>"
     "<colWidths>20</colWidths><state>start</state></tableMounted></obj:tableMount>"},

    {"checkPlansForPublicationEmpty", "checkPlansForPublication",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // No plans and an empty publication ID: the list keeps its start and end tag, as a record
         // does, and the ID takes the short string form <publicationID/>.
         obj__PagePlanStateList plans;
         obj__checkPlansForPublicationResponse out;
         int rc = p.obj__checkPlansForPublication(k.user("pa<ss", "J\xC3\xBCrgen"), "", &plans, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:checkPlansForPublication><userDetail><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName>"
     "</userDetail><publicationID/><planList></planList></obj:checkPlansForPublication>"},

    {"getPlanState", "getPlanState",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // A negative page number is written with its sign. Here pageNumber is a child element,
         // whereas the mount request carries its page number as an attribute.
         auto *first = k.make<obj__PagePlanState>();
         first->pageNumber = -1;
         first->planID = k.str("P1");
         // A pointer to an empty string, not a null one, so <planPath/> is written.
         first->planPath = k.str("");
         auto *second = k.make<obj__PagePlanState>();
         second->pageNumber = 4;
         second->planID = k.str("P2");
         second->planPath = k.str("/a/b");
         obj__PagePlanStateList plans;
         // The order of the list is the order on the wire, each entry in an elements element of
         // its own.
         plans.elements = {first, second};
         obj__getPlanStateResponse out;
         int rc = p.obj__getPlanState(k.user("pa<ss", "J\xC3\xBCrgen"), "DOC1", "SEC1", &plans, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:getPlanState><userDetail><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName></userDetail>"
     "<documentID>DOC1</documentID><sectionID>SEC1</sectionID><planList>"
     "<elements><pageNumber>-1</pageNumber><planID>P1</planID><planPath/></elements>"
     "<elements><pageNumber>4</pageNumber><planID>P2</planID><planPath>/a/b</planPath></elements>"
     "</planList></obj:getPlanState>"},

    {"getNodeFilters", "getNodeFilters",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // The user is the sole argument, so the request element has one child.
         obj__getNodeFiltersResponse out;
         int rc = p.obj__getNodeFilters(k.user("pa<ss", "J\xC3\xBCrgen"), out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:getNodeFilters><userDetail><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName>"
     "</userDetail></obj:getNodeFilters>"},

    {"typeAheadSearch", "typeAheadSearch",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // searchUnderObjectTypeID is optional and goes out because it is set. searchString is a
         // plain string and goes out empty. The two flags set lie far apart in the attribute list,
         // so a shifted flag would be noticed.
         obj__TypeAheadParams params;
         params.searchUnderObjectTypeID = k.str("Classification");
         params.contextID = "C1";
         params.workspaceID = "W1";
         params.resultLimit = 20;
         params.product = true;
         params.tableType = true;
         obj__typeAheadSearchResponse out;
         int rc = p.obj__typeAheadSearch(k.user("pa<ss", "J\xC3\xBCrgen"), &params, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:typeAheadSearch><userDetail_1><password>pa&lt;ss</password><userName>J\xC3\xBCrgen</userName>"
     "</userDetail_1>"
     "<typeAheadParams_2 searchUnderObjectTypeID=\"Classification\" contextID=\"C1\" workspaceID=\"W1\""
     " searchString=\"\" resultLimit=\"20\" product=\"true\" asset=\"false\" classification=\"false\""
     " entity=\"false\" publishing=\"false\" attrGroup=\"false\" attribute=\"false\" reference=\"false\""
     " tableType=\"true\" commercial=\"false\"></typeAheadParams_2></obj:typeAheadSearch>"},

    {"typeAheadSearchUnderObject", "typeAheadSearch",
     [](ObjectRetrievalWSBinding &p, Keep &k, bool &returnNull) {
         // The search string goes out as an attribute, so the & is escaped there as &amp;.
         // searchUnderObjectID is a child element, the only one in this record, and the unset
         // searchUnderObjectTypeID leaves no attribute.
         obj__TypeAheadParams params;
         params.searchString = "a&b";
         params.searchUnderObjectID = k.str("F7");
         obj__typeAheadSearchResponse out;
         int rc = p.obj__typeAheadSearch(nullptr, &params, out);
         returnNull = out._return == nullptr;
         return rc;
     },
     "<obj:typeAheadSearch>"
     "<typeAheadParams_2 contextID=\"\" workspaceID=\"\" searchString=\"a&amp;b\" resultLimit=\"0\""
     " product=\"false\" asset=\"false\" classification=\"false\" entity=\"false\" publishing=\"false\""
     " attrGroup=\"false\" attribute=\"false\" reference=\"false\" tableType=\"false\" commercial=\"false\">"
     "<searchUnderObjectID>F7</searchUnderObjectID></typeAheadParams_2></obj:typeAheadSearch>"},
};

// Holds no state. Each case builds its own binding and exchange in the test body, so one case
// can't affect the next.
class ObjectRetrievalRequest : public ::testing::TestWithParam<RequestCase>
{
};

// Runs one row and checks it from the inside out: the result of the call, then the request
// element, then the HTTP head, and last the envelope around the element.
TEST_P(ObjectRetrievalRequest, SendsTheRequestElementAndReadsAnEmptyReply)
{
    const RequestCase &c = GetParam();
    ObjectRetrievalWSBinding proxy;
    // Has to be set before the call: the path of this address is what the POST line must show.
    proxy.endpoint = "http://127.0.0.1:8123/IntegrationAPI/ObjectRetrievalWS";
    // Declared after the proxy it is given, so it is destroyed before the proxy. The reply is an
    // empty element named after the operation, which must read as success with no return object.
    CannedCall exchange(proxy, envelope(std::string("<ns1:") + c.operation + "Response/>"));
    // Declared here and not inside the case, because the records made through it are reached by
    // raw pointers during the call.
    Keep keep;

    bool returnNull = false;
    // The response record is local to the case and gone when it returns, which is why only the
    // flag comes back. On a mismatch the sent text is printed with the error code.
    EXPECT_EQ(SOAP_OK, c.call(proxy, keep, returnNull)) << exchange.sent();
    EXPECT_TRUE(returnNull) << "an empty response element gives no return object";

    EXPECT_EQ(c.expected, exchange.requestElement(c.operation));

    const std::string head = exchange.sentHead();
    // Position 0 means that the head starts with the request line, not merely that it contains it.
    EXPECT_EQ(0u, head.find("POST /IntegrationAPI/ObjectRetrievalWS HTTP/1.1\r\n")) << head;
    // The leading line break ties the match to the start of a header line. The action is sent as
    // an empty quoted string.
    EXPECT_NE(std::string::npos, head.find("\r\nSOAPAction: \"\"")) << head;
    // The length is counted in bytes, as HTTP demands, so the two-byte character in the user name
    // counts as two.
    EXPECT_NE(std::string::npos, head.find("\r\nContent-Length: " + std::to_string(exchange.sentBody().size())))
        << head;

    const std::string body = exchange.sentBody();
    // The expected elements use the obj prefix without declaring it, so its declaration has to be
    // found elsewhere in the body.
    EXPECT_NE(std::string::npos, body.find("xmlns:obj=\"urn:ObjectRetrievalWS\"")) << body;
    // The rest is about what must be absent. The messages are literal: no header, no encoding
    // style and no type attributes. No id or href may appear either, since a record used twice is
    // written out in each place instead of being referred to.
    EXPECT_EQ(std::string::npos, body.find("SOAP-ENV:Header")) << body;
    EXPECT_EQ(std::string::npos, body.find("encodingStyle")) << body;
    EXPECT_EQ(std::string::npos, body.find("xsi:type")) << body;
    EXPECT_EQ(std::string::npos, body.find(" id=")) << body;
    EXPECT_EQ(std::string::npos, body.find("href=")) << body;
}

// The last argument makes the name of the case the suffix of the test name. GoogleTest accepts
// only letters, digits and underscores there and needs each name to be unique, which limits what a
// new row may be called.
INSTANTIATE_TEST_SUITE_P(Operations, ObjectRetrievalRequest, ::testing::ValuesIn(kRequestCases),
                         [](const ::testing::TestParamInfo<RequestCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Records written on their own, for what the requests above do not reach: nillable members,
// defaults that are not zero, and the cycle cut of the recursive records.

// Writes through `write` into a string, in the literal style of the call stubs. The record goes
// inside an outer element, which takes the namespace declarations, and comes back without it.
std::string writtenBy(const std::function<int(struct soap *)> &write)
{
    // The binding is used only for its context; no call is made through it.
    ObjectRetrievalWSBinding proxy;
    std::ostringstream out;
    struct soap *soap = proxy.soap;
    soap->os = &out;
    soap_begin(soap);
    // A null encoding style selects literal output, so the records are written without type
    // attributes.
    soap->encodingStyle = nullptr;
    // The steps depend on each other in this order, and the chain stops at the first one that
    // reports an error. The code then comes back as text, for example "error 4", which matches no
    // expected record and so shows up in the failed comparison.
    if (soap_begin_send(soap) || soap_element_begin_out(soap, "outer", 0, nullptr) || write(soap) ||
        soap_element_end_out(soap, "outer") || soap_end_send(soap))
        return "error " + std::to_string(soap->error);
    soap->os = nullptr;
    const std::string text = out.str();
    // Skips to the end of the opening tag, however many namespace declarations it has. From <outer
    // xmlns:a="u"><r/></outer> this leaves <r/>. The closing tag is searched from the end.
    const size_t from = text.find('>', text.find("<outer")) + 1;
    return text.substr(from, text.rfind("</outer>") - from);
}

// Like a request case, but for a single record: write gets a context that is ready for output and
// returns the error code of the writer, where 0 lets the output go on.
struct RecordCase
{
    const char *name;
    std::function<int(struct soap *)> write;
    const char *expected;
};

// A case prints as its name in test output.
void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

// In the calls below, the string after the context is the tag, -1 asks for no id attribute, and
// the empty type name for no type attribute.
const RecordCase kRecordCases[] = {
    {"DefaultTableCell",
     [](struct soap *soap) {
         // Both spans start at 1 and not at 0, as a cell covers at least itself. The other numbers
         // start at 0.
         obj__TableCell cell;
         return cell.soap_out(soap, "cell", -1, "");
     },
     "<cell rowSpan=\"1\" colSpan=\"1\" vjust=\"0\" rotation=\"0\" storyDirection=\"0\" imageScale=\"0\">"
     "<content/></cell>"},
    {"DefaultObjectDetailHasANilTemplate",
     [](struct soap *soap) {
         // Unlike the optional members, which vanish when null, defaultTemplate is nillable: its
         // element stays and is marked with xsi:nil.
         obj__ObjectDetail detail;
         return detail.soap_out(soap, "d", -1, "");
     },
     "<d><status/><defaultTemplate xsi:nil=\"true\"/></d>"},
    {"CellMountWithoutObjectHasANilObject",
     [](struct soap *soap) {
         // The same rule for a string member: a null objectID is written as nil, which differs
         // from an empty one, <objectID/>.
         obj__CellMount mount;
         return mount.soap_out(soap, "m", -1, "");
     },
     "<m isTemplate=\"false\"><objectID xsi:nil=\"true\"/></m>"},
    {"ObjectRefWithEmptyType",
     [](struct soap *soap) {
         obj__ObjectRef ref;
         ref.objectID = "P1";
         return ref.soap_out(soap, "r", -1, "");
     },
     "<r objectTypeID=\"\"><objectID>P1</objectID></r>"},
    {"TableDimensionIsAnEmptyElement",
     [](struct soap *soap) {
         // Both members are attributes, so the element has no content and still gets a separate
         // end tag.
         obj__TableDimension width;
         width.size = 12.5;
         width.unit = 3;
         return width.soap_out(soap, "w", -1, "");
     },
     "<w size=\"12.5\" unit=\"3\"></w>"},
    {"PlanVariantInsideItselfIsWrittenOnce",
     [](struct soap *soap) {
         obj__PlanVariant variant;
         variant.name = "v";
         // A cycle of one step. The inner entry is left out without a trace, neither as an empty
         // element nor as nil.
         variant.priceVariants = {&variant};
         obj__PlanVariant *p = &variant;
         // The record is handed over by pointer, the way its own list holds it, so the outer and
         // the inner write concern the same address.
         return soap_out_PointerToobj__PlanVariant(soap, "v", -1, &p, "");
     },
     "<v><name>v</name><versionObjectID/><contextID/><info/></v>"},
    {"ObjectDetailInsideItselfIsWrittenOnce",
     [](struct soap *soap) {
         obj__ObjectDetail detail;
         detail.status = "OK";
         // The dropped entry must not disturb its siblings: the status before it and the nil
         // template after it are still written.
         detail.refObjects = {&detail};
         obj__ObjectDetail *p = &detail;
         return soap_out_PointerToobj__ObjectDetail(soap, "d", -1, &p, "");
     },
     "<d><status>OK</status><defaultTemplate xsi:nil=\"true\"/></d>"},
    {"SelectorInsideItsSubSelectorIsLeftOutThere",
     [](struct soap *soap) {
         obj__ObjectSelector top;
         obj__ObjectSelector sub;
         // A cycle of two steps, closed before anything is written. The sub-selector goes out with
         // all its attributes, but its only entry is top, which is still open, so it ends up
         // without children.
         sub.objectSelector = {&top};
         top.objectSelector = {&sub};
         obj__ObjectSelector *p = &top;
         return soap_out_PointerToobj__ObjectSelector(soap, "s", -1, &p, "");
     },
     "<s assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\" tableForm=\"0\" getDefaultTemplate=\"false\""
     " getPriceTemplate=\"false\"><objectSelector assetForm=\"0\" getAllAttr=\"false\" getAllAsset=\"false\""
     " tableForm=\"0\" getDefaultTemplate=\"false\" getPriceTemplate=\"false\"></objectSelector></s>"},
    {"AssetInTwoPlacesIsWrittenTwice",
     [](struct soap *soap) {
         obj__AssetDetail asset;
         asset.name = "a";
         obj__ObjectDetail detail;
         // The null entry is skipped and leaves no element, so three entries give two assets
         // elements.
         detail.assets = {&asset, nullptr, &asset};
         // A third use of the same record. It is a repeat and not a cycle, since the asset is
         // finished each time before it comes up again, so it is written in full here too.
         detail.defaultTemplate = &asset;
         return detail.soap_out(soap, "d", -1, "");
     },
     "<d><status/>"
     "<assets refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\"><name>a</name>"
     "<referenceType/><refObjectID/></assets>"
     "<assets refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\"><name>a</name>"
     "<referenceType/><refObjectID/></assets>"
     "<defaultTemplate refObjectTypeID=\"\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\">"
     "<name>a</name><referenceType/><refObjectID/></defaultTemplate></d>"},
};

class ObjectRetrievalRecord : public ::testing::TestWithParam<RecordCase>
{
};

TEST_P(ObjectRetrievalRecord, IsWrittenAsExpected)
{
    // A writer that fails gives the error text in place of the record, so this one comparison
    // covers failures as well.
    EXPECT_EQ(GetParam().expected, writtenBy(GetParam().write));
}

INSTANTIATE_TEST_SUITE_P(Records, ObjectRetrievalRecord, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase> &info) { return std::string(info.param.name); });

// The proxy starts at the placeholder endpoint, and a stub called without endpoint goes to the
// same address: the service location of the interface definition agrees with the constant.
TEST(ObjectRetrievalProxy, DefaultEndpointUsesThePlaceholder)
{
    const std::string expected =
        std::string("http://") + kovaWSDefaultHostPort + "/IntegrationAPI/ObjectRetrievalWS";
    ObjectRetrievalWSBinding proxy;
    // Stops the test here if there is no context, because the stub below is called on it directly.
    ASSERT_NE(nullptr, proxy.soap);
    EXPECT_EQ(expected, proxy.endpoint);

    CannedCall exchange(proxy, envelope("<ns1:getNodeFiltersResponse/>"));
    obj__getNodeFiltersResponse out;
    // The first null is the endpoint, the second the action and the third the user. With no
    // endpoint given, the stub must fall back to its own address, which is then compared with the
    // one the proxy started with.
    EXPECT_EQ(SOAP_OK, soap_call_obj__getNodeFilters(proxy.soap, nullptr, nullptr, nullptr, out));
    EXPECT_EQ(expected, exchange.endpoint());
}

TEST(ObjectRetrievalProxy, WithoutAContextSendsNothingAndAnswersOutOfMemory)
{
    ObjectRetrievalWSBinding proxy;
    // Takes the context away from the proxy. The pointer is cleared right after, because the freed
    // context must not be used again.
    soap_free(proxy.soap);
    proxy.soap = nullptr;
    obj__getNodeFiltersResponse out;
    // Set by hand, so that the last check doesn't depend on how the response record starts out.
    out._return = nullptr;
    EXPECT_EQ(SOAP_EOM, proxy.obj__getNodeFilters(nullptr, out));
    EXPECT_EQ(nullptr, out._return);
}

} // namespace

} // namespace ObjectRetrievalRequestTest
