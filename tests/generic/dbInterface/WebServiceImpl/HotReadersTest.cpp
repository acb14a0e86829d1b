// The hand-written readers of tables, attribute values and conversion tables read every reply
// exactly as the generated readers do: for each reply below, read with them and without them, from one buffer
// and from the socket in small pieces, the result (the read's error, or every field of the
// records written back out) is the same. Plain replies take their quick way; anything else
// (entities beyond the predefined five, odd text, comments, references, nil, unknown or
// repeated children, bad numbers, broken or too deep XML, bytes split across reads) falls back.

#include "ObjectRetrievalExchange.h"

#include "kovaWSArena.h"
#include "kovaWSContext.h"
#include "kovaWSHotReaders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace HotReadersTest
{

using namespace objws_test;

// One object detail with `content` after its status.
std::string detail(const std::string &content)
{
    return "<ns1:getObjectListResponse><r><value objectType=\"Product\"><status xsi:nil=\"true\"/>" + content +
           "<objectID>P&#49;</objectID></value></r></ns1:getObjectListResponse>";
}

std::string table(const std::string &rows)
{
    return "<tables><tableType>Specs</tableType><width size=\"200\" unit=\"3\"/>"
           "<columns><width size=\"100\" unit=\"3\"/></columns>" +
           rows + "</tables>";
}

std::string cellRow(const std::string &cell)
{
    return table("<rows><height size=\"12\" unit=\"3\"/><cells>" + cell + "</cells></rows>");
}

const std::string kPlainTable =
    "<tables><tableType>Specs</tableType><width size=\"200.5\" unit=\"3\" noGrow=\"true\"/>"
    "<height size=\"40\" unit=\"1\"/>"
    "<columns><width size=\"100\" unit=\"3\"/><columnTypeID>c1</columnTypeID></columns><columns/>"
    "<rows keepWithNext=\"true\" type=\"1\"><height size=\"12\" unit=\"3\"/>"
    "<cells rowSpan=\"2\" colSpan=\"1\" vjust=\"1\" rotation=\"90\" storyDirection=\"1\" imageScale=\"50\">"
    "<content>Weight</content><textStyle>bold</textStyle><backgroupColor>red</backgroupColor>"
    "<ruleAbove>a</ruleAbove><ruleBelow>b</ruleBelow><ruleLeft>l</ruleLeft><ruleRight>r</ruleRight>"
    "<processingFlags>f</processingFlags></cells><cells><content>12 kg</content></cells>"
    "<rowTypeID>body</rowTypeID></rows>"
    "<rows><cells/><cells><content/></cells><cells><content></content></cells></rows><rows/>"
    "<mountPlugin>m</mountPlugin><mountPluginData>d</mountPluginData>"
    "<strokeDrawingOrder>2</strokeDrawingOrder><includeRulesInWidth>1</includeRulesInWidth></tables>";

const std::string kPlainAttributes =
    "<attributes><attribID>attr.name</attribID><attribValue>Product</attribValue><attribValue>Second</attribValue>"
    "<attribValue/></attributes>"
    "<attributes termItem=\"1\" valueMode=\"2\"><attribID>attr.price</attribID>"
    "<termValues number=\"1\"><value>100.00</value></termValues><termValues number=\"5\"/>"
    "<transformation>t</transformation><refTypeID>ref</refTypeID><paraStyleName>p</paraStyleName>"
    "<referenceID>r</referenceID><refTargetObjectID>o</refTargetObjectID></attributes><attributes/>";

struct Case {
    const char *name;
    std::string body;
    bool quick;  // a table, attribute value or text child of a detail or asset takes the quick way
    bool conversions = false;  // a conversion table reply rather than an object list
};

// A conversion table reply whose table holds `entries`, the table named `name`.
std::string conversions(const std::string &entries, const std::string &name = "getConvDetailReturn")
{
    return "<ns1:getConvDetailResponse><" + name + ">" + entries + "</" + name + "></ns1:getConvDetailResponse>";
}

const std::string kPlainConversions =
    "<value wrapInTags=\"true\" pubID=\"1\" convNo=\"1\"><name>lt</name><convStart>\\&lt;</convStart></value>"
    "<value pubID=\"2\" convNo=\"4294967297\" wrapInTags=\"0\"><name>b &amp; i</name>"
    "<convStart>&lt;cTypeface:Bold&gt;</convStart><convStop/></value>"
    "<value convNo=\"-3\" pubID=\"-1\"/><value pubID=\"1\" convNo=\"7\" ><convStop>x</convStop><name></name></value>"
    "<value pubID=\"3\" convNo=\"3\"><name/><convStart></convStart></value>";

std::string deepCell()
{
    std::string open, close;
    for (int i = 0; i < 300; ++i) {
        open += "<x>";
        close += "</x>";
    }
    return cellRow("<content>a</content>" + open + close);
}

const Case kCases[] = {
    {"PlainTable", detail(kPlainTable), true},
    {"PlainAttributes", detail(kPlainAttributes), true},
    {"NestedDetails", detail(kPlainAttributes + "<refObjects objectType=\"Product\"><status>OK</status>" + kPlainTable +
                             kPlainAttributes + "</refObjects>"),
     true},
    {"PredefinedEntitiesAndUtf8",
     detail(cellRow("<content>&lt;a&gt; &amp; &quot;b&quot; &apos;c&apos; Gr\xC3\xB6\xC3\x9F\x65 \xE2\x9C\x93</content>") +
            "<attributes><attribID>&amp;</attribID><attribValue>\xE2\x80\x9Equoted\xE2\x80\x9C</attribValue></attributes>"),
     true},
    {"BlanksInTags", detail(table("<rows ><cells  rowSpan = '2'\n colSpan=\"3\" ><content >x</content ></cells ></rows>")),
     true},
    {"BlanksInText", detail(cellRow("<content>  two  spaces \t tab\nline\r\nend </content>")), false},
    {"CharacterReferences", detail(cellRow("<content>caf&#233; &#x1F600;</content>")), false},
    {"FourByteUtf8", detail(cellRow("<content>\xF0\x9F\x98\x80</content>")), false},
    {"InvalidUtf8", detail(cellRow("<content>a\xFF\x62\xC0\x80\x80\xED\xA0\x80</content>")), false},
    {"ControlCharacter", detail(cellRow("<content>a\x01\x62</content>")), false},
    {"UnknownEntity", detail(cellRow("<content>&nbsp;</content>")), false},
    {"Cdata", detail(cellRow("<content><![CDATA[<b>]]></content>")), false},
    {"Comment", detail(table("<rows><!-- c --><cells><content>x</content></cells></rows>")), false},
    {"NilCell", detail(table("<rows><cells xsi:nil=\"true\"/><cells><content>x</content></cells></rows>")), false},
    {"HrefRow", detail(table("<rows href=\"#r1\"/><rows id=\"r1\"><cells><content>x</content></cells></rows>")),
     false},
    {"HrefTable", detail("<tables href=\"#t\"/><tables id=\"t\"><tableType>T</tableType></tables>"), false},
    {"TypedRow", detail(table("<rows xsi:type=\"obj:TableRow\"><cells/></rows>")), false},
    {"UnknownChild", detail(cellRow("<content>x</content><future><deep>1</deep></future>")), false},
    {"RepeatedContent", detail(cellRow("<content>x</content><content>y</content>")), false},
    {"RepeatedWidth", detail("<tables><width size=\"1\" unit=\"1\"/><width size=\"2\" unit=\"1\"/></tables>"), false},
    {"PrefixedChild", detail(cellRow("<ns1:content>x</ns1:content>")), false},
    {"NamespaceDeclaration", detail(table("<rows><cells xmlns=\"urn:x\"><content>x</content></cells></rows>")),
     false},
    {"References", detail(cellRow("<content>x</content><references objectTypeID=\"Product\" endPos=\"1\" startPos=\"0\">"
                                  "<attribID>a</attribID></references>")),
     false},
    {"TermAsset", detail("<attributes><attribID>a</attribID><termValues number=\"1\"><asset refObjectTypeID=\"Asset\" "
                         "refObjectVersion=\"1\" editDate=\"\" width=\"1\" height=\"2\"><name>&#110;</name></asset>"
                         "</termValues></attributes>"),
     false},
    {"AssetReferences", detail("<attributes><attribID>a</attribID><assetReferences refObjectTypeID=\"Asset\" "
                               "refObjectVersion=\"1\" editDate=\"\" width=\"1\" height=\"2\"/></attributes>"),
     false},
    {"TargetTypeAttribute", detail("<attributes refTargetObjectTypeID=\"Product\"><attribID>a</attribID></attributes>"),
     false},
    {"NumberWithBlanks", detail(table("<rows><cells rowSpan=\" 2\"/></rows>")), false},
    {"NumberWithEntity", detail(table("<rows><cells rowSpan=\"&#50;\"/></rows>")), false},
    {"EmptyNumber", detail(table("<rows><cells rowSpan=\"\"/></rows>")), false},
    {"BadNumber", detail(table("<rows><cells rowSpan=\"x\"/></rows>")), false},
    {"BadTermItem", detail("<attributes termItem=\"x\"><attribID>a</attribID></attributes>"), false},
    {"BadBooleanChild", detail("<tables><includeRulesInWidth>yes</includeRulesInWidth></tables>"), false},
    {"UnknownAttribute", detail(table("<rows><cells foo=\"1\"/></rows>")), false},
    {"DuplicateAttribute", detail(table("<rows><cells rowSpan=\"1\" rowSpan=\"2\"/></rows>")), false},
    {"MismatchedEndTag", detail(table("<rows><cells><content>x</cells></rows>")), false},
    {"UnclosedCell", detail("<tables><rows><cells><content>x</content></rows></tables>"), false},
    {"TooDeep", detail(deepCell()), false},
    {"HugeContent", detail(cellRow("<content>" + std::string(300000, 'x') + "</content>")), false},
    {"EmptyRecords", detail("<tables/><attributes/>"), false},
    // Input that ends within the value of an attribute named as one that a record read the quick
    // way had: the runtime answers it by what it holds of that attribute.
    {"EndWithinAnAttributeOfATable",
     "<ns1:getObjectListResponse><r><value><tables><width noGrow=\"true\"/></tables></value></r><o noGrow=\"t/e>",
     true},
    {"EndWithinAnAttributeOfACell",
     "<ns1:getObjectListResponse><r><value><tables><rows keepWithNext=\"true\"><cells rowSpan=\"1\" colSpan=\"2\"/>"
     "<cells vjust=\"1\"/></rows></tables></value></r><o colSpan=\"" + std::string(300, 'x'),
     true},
    {"EndWithinAnAttributeOfAConversion", conversions("<value pubID=\"1\" convNo=\"1\"/>") + "<o convNo=\"1", true,
     true},
    // Text children of details and assets, read after the runtime has read their start tag (after
    // a run of records) or not.
    {"DetailTexts",
     "<ns1:getObjectListResponse><r><value><status>OK</status><attributes/><contextID>1</contextID>"
     "<name>N &amp; M</name><documentPrefix>d</documentPrefix><nameParaStyleName>s</nameParaStyleName>"
     "<baseObjectID>b</baseObjectID><tables/><workspaceID>Main</workspaceID><userTypeID>u</userTypeID>"
     "<refObjects><status/><name></name></refObjects><refTypeID>r</refTypeID><nodeFilter>f</nodeFilter>"
     "<versionObjectID>v</versionObjectID></value></r></ns1:getObjectListResponse>",
     true},
    {"DetailTextForms",
     "<ns1:getObjectListResponse><r><value><status>A</status><status>B</status><attributes/>"
     "<contextID xsi:nil=\"true\"/><contextID>2</contextID><name href=\"#x\"/><objectID foo=\"1\">o</objectID>"
     "<tables/><workspaceID>caf&#233;</workspaceID><userTypeID><![CDATA[u]]></userTypeID><ns1:refTypeID>r</ns1:refTypeID>"
     "<attributes/><nodeFilter>a<b/>c</nodeFilter><documentPrefix>x\ty</documentPrefix></value></r>"
     "</ns1:getObjectListResponse>",
     true},
    {"Assets", detail("<assets refObjectTypeID=\"Asset\" refObjectVersion=\"3\" editDate=\"24.12.2025 13:45:10\" "
                      "width=\"64\" height=\"48\"><name>x.png</name><referenceType>ref.main</referenceType>"
                      "<refObjectID>AS1</refObjectID><relativePath>assets/x.png</relativePath></assets>"
                      "<assets><name>a</name><name>b</name><content>AAEC</content><referenceType/>"
                      "<relativePath>p&#47;q</relativePath><refObjectID>i</refObjectID></assets>"),
     true},
    // Conversion tables: plain entries are read the quick way, anything else by the generated
    // readers (whose entries still offer their plain text children to the quick way).
    {"ConversionTable", conversions(kPlainConversions), true, true},
    {"ConversionTableUnderAnotherName", conversions(kPlainConversions, "r"), true, true},
    {"ConversionTableEndingUnderAnotherName",
     "<ns1:getConvDetailResponse><r><value pubID=\"1\" convNo=\"1\"><name>a</name></value></x>"
     "</ns1:getConvDetailResponse>",
     true, true},
    {"ConversionTableTyped",
     "<ns1:getConvDetailResponse><r xsi:type=\"ns1:ConvDetailArray\">" + kPlainConversions +
         "</r></ns1:getConvDetailResponse>",
     true, true},
    {"ConversionNumberMissing", conversions("<value pubID=\"1\"><name>a</name></value>"), true, true},
    {"ConversionBadNumber", conversions("<value pubID=\"1\" convNo=\"1x\"><name>a</name></value>"), false, true},
    {"ConversionNumberTooLong",
     conversions("<value pubID=\"1\" convNo=\"99999999999999999999\"><name>a</name></value>"), false, true},
    {"ConversionBadFlag", conversions("<value pubID=\"1\" convNo=\"1\" wrapInTags=\"yes\"/>"), false, true},
    {"ConversionUnknownAttribute", conversions("<value pubID=\"1\" convNo=\"1\" extra=\"1\"><name>a</name></value>"),
     true, true},
    {"ConversionRepeatedName", conversions("<value pubID=\"1\" convNo=\"1\"><name>a</name><name>b</name></value>"),
     true, true},
    {"ConversionNilName", conversions("<value pubID=\"1\" convNo=\"1\"><name xsi:nil=\"true\"/></value>"), false,
     true},
    {"ConversionUnknownChild",
     conversions("<value pubID=\"1\" convNo=\"1\"><name>a</name><future>f</future></value>"), true, true},
    {"ConversionOtherEntry", conversions("<other/><value pubID=\"1\" convNo=\"1\"><name>a</name></value>"), true,
     true},
    {"ConversionHrefEntry",
     conversions("<value href=\"#e\"/><value id=\"e\" pubID=\"1\" convNo=\"1\"><name>a</name></value>"), true,
     true},
    {"ConversionCharacterReference", conversions("<value pubID=\"1\" convNo=\"1\"><name>&#233;</name></value>"),
     false, true},
    {"ConversionUnclosedEntry", conversions("<value pubID=\"1\" convNo=\"1\"><name>a</name>"), true, true},
};

// A conversion table reply's envelope: its service's namespace under "ns1".
std::string conversionsEnvelope(const std::string &body)
{
    std::string text = envelope(body);
    const std::string objects = "urn:ObjectRetrievalWS";
    text.replace(text.find(objects), objects.size(), "urn:ConvWS");
    return text;
}

// The HTTP answer that carries `body`.
std::string http(const std::string &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// The same answer sent in chunks of `size` bytes.
std::string chunkedHttp(const std::string &body, size_t size)
{
    std::string out = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";
    char length[32];
    for (size_t at = 0; at < body.size(); at += size) {
        const size_t n = std::min(size, body.size() - at);
        std::snprintf(length, sizeof length, "%zx\r\n", n);
        out += length + body.substr(at, n) + "\r\n";
    }
    return out + "0\r\n\r\n";
}

struct Unread {
    const char *next = nullptr;
    size_t left = 0;
    size_t piece = 0;  // the most bytes one read returns; 0 for no limit
};

Unread unread;

size_t receive(struct soap *, char *buffer, size_t length)
{
    size_t n = std::min(length, unread.left);
    if (unread.piece)
        n = std::min(n, unread.piece);
    std::memcpy(buffer, unread.next, n);
    unread.next += n;
    unread.left -= n;
    return n;
}

// The read's error and, when it succeeded, every record of the reply written back out.
std::string readBack(const std::string &answer, bool quick, size_t piece, bool utf8 = true, bool arena = true,
                     bool conversions = false)
{
    kovaWSHotReaders::setEnabled(quick);
    struct soap *soap = kovaWSContext::create();
    if (!arena)
        kovaWSArena::detach(soap);
    if (utf8)
        soap_set_imode(soap, SOAP_C_UTFSTRING);
    unread = {answer.data(), answer.size(), piece};
    soap->frecv = receive;
    struct soap *writer = soap_new1(SOAP_XML_TREE | SOAP_C_UTFSTRING);
    std::ostringstream out;
    writer->os = &out;
    int error = SOAP_OK;
    if (conversions) {
        conv__getConvDetailResponse response;
        response._return = nullptr;
        error = soap_recv_conv__getConvDetail(soap, response);
        if (error == SOAP_OK && response._return)
            soap_write_conv__ConvDetailArray(writer, response._return);
    } else {
        obj__getObjectListResponse response;
        response._return = nullptr;
        error = soap_recv_obj__getObjectList(soap, response);
        if (error == SOAP_OK && response._return)
            soap_write_obj__ObjectDetailArray(writer, response._return);
    }
    soap_free(writer);
    std::string result = "error " + std::to_string(error);
    if (error == SOAP_OK)
        result += "\n" + out.str();
    kovaWSContext::release(soap);
    kovaWSHotReaders::setEnabled(true);
    return result;
}

class HotReaders : public ::testing::TestWithParam<Case>
{
};

TEST_P(HotReaders, ReadExactlyAsTheGeneratedReaders)
{
    const bool conv = GetParam().conversions;
    const std::string body = conv ? conversionsEnvelope(GetParam().body) : envelope(GetParam().body);
    const std::string answer = http(body);
    const std::string expected = readBack(answer, false, 0, true, true, conv);
    const size_t before = kovaWSHotReaders::quickReads();
    EXPECT_EQ(expected, readBack(answer, true, 0, true, true, conv));
    EXPECT_EQ(GetParam().quick, kovaWSHotReaders::quickReads() > before);
    for (size_t piece : {1u, 7u, 61u, 1000u})
        EXPECT_EQ(expected, readBack(answer, true, piece, true, true, conv)) << "read in pieces of " << piece;
    // Chunk boundaries end the bytes that the quick way may read.
    EXPECT_EQ(expected, readBack(chunkedHttp(body, 45), true, 0, true, true, conv));
    // Without an arena the records come from the heap and go back to it.
    EXPECT_EQ(expected, readBack(answer, true, 0, true, false, conv)) << "without arena";
    // A context that does not read UTF-8 strings keeps its own reading of other bytes.
    EXPECT_EQ(readBack(answer, false, 0, false, true, conv), readBack(answer, true, 0, false, true, conv));
}

// The plain conversion table is read as one quick read, not entry by entry, and its records are
// those of the reply.
TEST(HotReadersConversions, ReadAPlainTableInOneQuickRead)
{
    const std::string answer = http(conversionsEnvelope(conversions(kPlainConversions)));
    const size_t before = kovaWSHotReaders::quickReads();
    const std::string read = readBack(answer, true, 0, true, true, true);
    EXPECT_EQ(kovaWSHotReaders::quickReads(), before + 1);
    for (const char *expected : {"convNo=\"4294967297\"", "pubID=\"-1\"", "<name>b &amp; i</name>",
                                 "<convStart>\\&lt;</convStart>", "wrapInTags=\"false\""})
        EXPECT_NE(read.find(expected), std::string::npos) << expected << "\n" << read;
}

// Every seed of the reply fuzz target, framed as the target frames it (byte 0: with a length,
// chunked in chunks of byte 1 % 61 + 1 bytes, without a length, or as a status 500), reads alike
// with and without the hand-written readers. Among them a whole reply that closes its elements
// with mismatched end tags and ends within an attribute value.
TEST(HotReadersSeeds, ReadAsTheGeneratedReaders)
{
    size_t seeds = 0;
    for (const auto &entry :
         std::filesystem::directory_iterator(KOVA_SOURCE_DIR "/tools/fuzz/seeds/objectReplyFuzzer")) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 2)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++seeds;
        const std::string body = envelope(bytes.substr(2));
        std::string answer;
        switch (bytes[0] & 3) {
        case 0:
            answer = http(body);
            break;
        case 1:
            answer = chunkedHttp(body, static_cast<unsigned char>(bytes[1]) % 61 + 1);
            break;
        case 2:
            answer = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n\r\n" + body;
            break;
        default:
            answer = http(body);
            answer.replace(0, std::strlen("HTTP/1.1 200 OK"), "HTTP/1.1 500 Internal Server Error");
        }
        EXPECT_EQ(readBack(answer, false, 0), readBack(answer, true, 0));
    }
    EXPECT_GE(seeds, 7u);
}

INSTANTIATE_TEST_SUITE_P(Replies, HotReaders, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace HotReadersTest

