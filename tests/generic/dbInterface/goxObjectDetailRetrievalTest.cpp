// Reading server objects against the sample server: object detail requests with every selector
// kind, the conversion of the catalogue's values, assets, tables, references, children, versions
// and page plans, the wire form of the requests, failures, and hostile replies served canned.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"
#include "goxObjectWriteInterface.h"
#include "host/Session.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace goxObjectDetailRetrievalTest {

using kovatest::SampleServerProcess;

namespace {

// Reads a sample asset from the source tree, the same folder the expected downloads are compared
// with. Binary mode keeps every byte as stored. A file that cannot be opened gives an empty
// vector, not an error.
std::vector<unsigned char> fileBytes(const std::string& name) {
    std::ifstream in(std::string(KOVA_SOURCE_DIR "/samples/server/assets/") + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds a request that selects nothing yet; the tests add what they want through
// setGetObjectDetails, setGetChildren or getSelector. The defaults are context 1, workspace Main
// and no version, so a test spells out only what differs, as L"Autumn2026" does for P101.
goxObjectDetailRequest request(const std::wstring& id, const std::wstring& type, const std::wstring& context = L"1",
                               const std::wstring& workspace = L"Main", const std::wstring& version = L"") {
    return goxObjectDetailRequest(goxWorkspaceID(workspace), goxContextID(context), goxKOVAObjectRef(id, type),
                                  goxContextID(), version, L"");
}

// Price 0 stands for an attribute without a price number: RequestWireForms checks that a 0 is
// never written as a priceNumber element.
goxAttribID attr(const std::wstring& id, int32_t price = 0) {
    return goxAttribID(id, price, goxTransformation::ID());
}

// Finds a value by ID, price number and whether it came through an attribute reference. The
// "empty() != referenced" test accepts an empty reference when referenced is false and a filled
// one when it is true, so a plain attr.name and one read through ref.supplier are told apart. The
// result points into the given vector and is valid only as long as that vector; it is null when
// nothing matches.
const goxAttributeValue* findValue(const std::vector<goxAttributeValue>& values, const std::wstring& id,
                                   int32_t price = 0, bool referenced = false) {
    for (const goxAttributeValue& v : values)
        if (v.attribute.getID() == id && v.attribute.getPriceNumber() == price &&
            v.attribute.getAttributeRef().empty() != referenced)
            return &v;
    return nullptr;
}

// Joins the texts of all alerts of the session, one per line and in UTF-8, so a test can search
// them without knowing which alert holds the text.
std::string alertsText() {
    std::string all;
    for (const host::AlertRecord& a : host::Session::current().alerts())
        all += goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(a.text)) + "\n";
    return all;
}

// An object list reply holding the given details.
std::string objectListReply(const std::string& details) {
    // The details are inserted as they are, without escaping or checking. A caller can therefore
    // pass several value elements, none at all, or content that is broken on purpose.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><soapenv:Body>"
           "<ns1:getObjectListResponse xmlns:ns1=\"urn:ObjectRetrievalWS\"><getObjectListReturn>" +
           details + "</getObjectListReturn></ns1:getObjectListResponse></soapenv:Body></soapenv:Envelope>";
}

// Logs in to a sample server of its own for each test and clears the login afterwards. The tests
// talk to the service through its shared instance, and use the server object to set up replies and
// to see what was sent. Members are built in the order written and destroyed in reverse, so home
// exists before the server starts and outlives it.
class ObjectRetrieval : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs against a
        // server that is not there or without a login.
        ASSERT_TRUE(server.running());
        // The session is shared by the whole process. Alerts left by an earlier test would spoil
        // the checks for exactly one alert.
        host::Session::current().clearAlerts();
        // The password goes in as Base64; the length 4 covers the letters of "demo" without the
        // terminating zero.
        ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server.httpServer()), L"demo",
                                                       goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4),
                                                       L"", 0, L"", ""));
        // Must follow the login: the tests count and read the server's requests from here on, for
        // example exactly three in RequestWireForms.
        server.reset();
    }
    // The login lives in the shared goxDBInterface instance, not in the fixture, so it would
    // otherwise carry over into the next test.
    void TearDown() override { goxDBInterface::it()->clearUserDetailForTesting(); }

    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    TempHome home;
    SampleServerProcess server;
};

}  // namespace

TEST_F(ObjectRetrieval, ProductWithEveryKindOfValueAssetAndTable) {
    goxObjectDetailRequest r = request(L"P100", L"Product");
    goxObjectDetailSelector* s = r.setGetObjectDetails();
    // With form 3 the assets below are expected to hold their bytes.
    // AssetFormsInlineRelativeAndMissing uses form 4, where only a relative path comes back.
    s->assetForm = 3;
    s->getDefaultTemplate = true;
    for (const wchar_t* id : {L"attr.name", L"attr.description", L"attr.keywords", L"attr.ordernumber", L"attr.image"})
        s->attributes.insert(attr(id));
    for (int32_t n : {0, 2, 5})
        s->attributes.insert(attr(L"attr.price", n));
    // Same attribute ID as the plain attr.name already in the set, but reached through a reference
    // to S1. The set has to keep both entries: the plain one yields "X100 Camera", this one
    // "Optica GmbH".
    goxAttribID byReference = attr(L"attr.name");
    byReference.setAttributeRefWithTarget(goxAttribID::AttributeRefID(L"ref.supplier", goxKOVAObjectRef(L"S1", L"Product")));
    s->attributes.insert(byReference);
    // The empty list names no attribute of the group, and all three values of grp.dimensions are
    // expected back. RequestWireForms passes attr.width in the same place.
    s->attributeGroups.insert(goxAttribGroupSelector{L"grp.dimensions", {}});
    s->assetSelectors.insert(goxAssetSelector{attr(L"ref.mainImage"), {}, L""});
    s->assetSelectors.insert(goxAssetSelector{attr(L"ref.gallery"), {}, L""});
    s->tables.insert(attr(L"TechSpecs"));
    // The object name is a pseudo entry among the tables. It must not produce a table of its own,
    // so the reply is expected to hold TechSpecs alone.
    s->tables.insert(goxAttribID::Factory::createObjectName());
    // getSelector returns the selector nested under this one for the given reference, and what is
    // set on it applies to the referenced objects. Hanging a second selector below it asks for one
    // more level: P100 leads to P103, and P103 to the Lens Cap. The same SourceRefID is the key
    // for getRefObjects when the results are read.
    goxObjectDetailSelector* accessories = s->getSelector(goxAttribID::SourceRefID(L"ref.accessory"));
    accessories->getAllAttr = true;
    accessories->getSelector(goxAttribID::SourceRefID(L"ref.accessory"))->getAllAttr = true;

    std::vector<goxObjectDetail> details = service->getObjectDetail({r});
    // An ASSERT, because the next line takes a reference to the first element. That reference
    // depends on details staying alive and unchanged for the rest of the test.
    ASSERT_EQ(details.size(), 1u);
    const goxObjectDetail& d = details[0];
    EXPECT_EQ(d.status, L"OK");
    EXPECT_EQ(d.object, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(d.name, L"X100 Camera");
    EXPECT_EQ(d.userTypeID, L"Camera");
    EXPECT_EQ(d.documentPrefix, L"CAM");
    EXPECT_EQ(d.nameParaStyleName, L"ProductName");
    EXPECT_EQ(d.baseObject, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(d.context.getID(), L"1");
    EXPECT_EQ(d.workspace.getID(), L"Main");

    // Plain, per-context, non-ASCII, multi-valued and cleaned values.
    ASSERT_TRUE(findValue(d.attributeValues, L"attr.name"));
    EXPECT_EQ(findValue(d.attributeValues, L"attr.name")->values, std::vector<std::wstring>{L"X100 Camera"});
    const goxAttributeValue* description = findValue(d.attributeValues, L"attr.description");
    ASSERT_TRUE(description);
    EXPECT_EQ(description->values[0], L"Größe 10 × 5 cm – „neu“ ✓");
    EXPECT_EQ(description->paraStyleName, L"[Basic Paragraph]");
    EXPECT_EQ(findValue(d.attributeValues, L"attr.keywords")->values, (std::vector<std::wstring>{L"Black", L"Silver"}));
    EXPECT_EQ(findValue(d.attributeValues, L"attr.ordernumber")->values[0], L"X100-B");
    // Price numbers asked become one value per term.
    EXPECT_FALSE(findValue(d.attributeValues, L"attr.price", 1));
    ASSERT_TRUE(findValue(d.attributeValues, L"attr.price", 2));
    EXPECT_EQ(findValue(d.attributeValues, L"attr.price", 2)->values[0], L"449.00");
    EXPECT_EQ(findValue(d.attributeValues, L"attr.price", 5)->values[0], L"399.00");
    EXPECT_EQ(findValue(d.attributeValues, L"attr.price", 5)->attribute.getTermProperty(), 1);
    // An attribute reference with its target.
    const goxAttributeValue* referenced = findValue(d.attributeValues, L"attr.name", 0, true);
    ASSERT_TRUE(referenced);
    EXPECT_EQ(referenced->values[0], L"Optica GmbH");
    EXPECT_EQ(referenced->attribute.getAttributeRef().getTargetObject(), goxKOVAObjectRef(L"S1", L"Product"));
    // An asset value, downloaded.
    const goxAttributeValue* image = findValue(d.attributeValues, L"attr.image");
    // The pointer is tested first, so a missing value fails the check instead of being
    // dereferenced.
    ASSERT_TRUE(image && image->assets.size() == 1);
    EXPECT_EQ(image->assets[0].contentBytes(), fileBytes("x100-front.png"));

    // A group.
    ASSERT_EQ(d.attributeGroupValues.size(), 1u);
    EXPECT_EQ(d.attributeGroupValues[0].group.getID(), L"grp.dimensions");
    EXPECT_EQ(d.attributeGroupValues[0].values.size(), 3u);

    // Assets of two reference types: downloaded bytes equal the files; one undated.
    ASSERT_EQ(d.assets.size(), 2u);
    const goxAssetDetail& front = d.assets[0];
    EXPECT_EQ(front.referenceType.getID(), L"ref.mainImage");
    EXPECT_EQ(front.object, goxKOVAObjectRef(L"AS100", L"Asset"));
    EXPECT_EQ(front.transformation, L"tr.thumb");
    EXPECT_EQ(front.contentBytes(), fileBytes("x100-front.png"));
    EXPECT_EQ(front.width, 64);
    EXPECT_EQ(front.height, 48);
    EXPECT_EQ(front.version, L"3");
    // The date fields hold calendar numbers, not the usual tm offsets: 24 December 2025 is month
    // 12 and year 2025, where the C library would store 11 and 125. Code that hands this tm to
    // library functions has to convert it first.
    EXPECT_EQ(front.editDate.tm_mday, 24);
    EXPECT_EQ(front.editDate.tm_mon, 12);
    EXPECT_EQ(front.editDate.tm_year, 2025);
    EXPECT_EQ(front.editDate.tm_sec, 10);
    EXPECT_EQ(d.assets[1].referenceType.getID(), L"ref.gallery");
    EXPECT_EQ(d.assets[1].contentBytes(), fileBytes("x100-back.png"));
    // This is how an asset without an edit date looks: year 2000 with day 0. As no real date has
    // day 0, the day is what tells it from a true date in 2000.
    EXPECT_EQ(d.assets[1].editDate.tm_year, 2000);
    EXPECT_EQ(d.assets[1].editDate.tm_mday, 0);

    EXPECT_EQ(d.defaultTemplate.object, goxKOVAObjectRef(L"D1", L"GOXDocument"));
    EXPECT_EQ(d.defaultTemplate.name, L"ProductTemplate.indd");

    // The table: header and footer rows, spans, cell references, the default reference.
    ASSERT_EQ(d.tables.size(), 1u);
    const goxTable& t = d.tables[0];
    EXPECT_EQ(t.fTableType.getID(), L"TechSpecs");
    EXPECT_EQ(t.fColumns.size(), 2u);
    // An ASSERT, since the checks below index rows 0 to 4. Row 0 is the header with type 1 and row
    // 4 the footer with type 99; the header's first cell spans both columns.
    ASSERT_EQ(t.fRows.size(), 5u);
    EXPECT_EQ(t.fRows[0].fType, 1);
    EXPECT_TRUE(t.fRows[0].fKeepWithNext);
    EXPECT_EQ(t.fRows[0].fCells[0].fColSpan, 2);
    EXPECT_EQ(t.fRows[0].fCells[0].fBackgroundColour, L"Grey");
    EXPECT_EQ(t.fRows[2].fCells[0].fRowSpan, 2);
    EXPECT_EQ(t.fRows[4].fType, 99);
    EXPECT_EQ(t.fStrokeDrawingOrder, 2);
    EXPECT_TRUE(t.fIncludeRulesInWidth);
    ASSERT_EQ(t.fRows[1].fCells[1].fReferences.size(), 1u);
    EXPECT_EQ(t.fRows[1].fCells[1].fReferences[0].attribute.getID(), L"attr.weight");
    EXPECT_EQ(t.fRows[1].fCells[1].fReferences[0].object, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(t.fRows[1].fCells[1].fReferences[0].endPos, 5);
    EXPECT_EQ(t.fRows[1].fCells[0].fReferences.size(), 1u);  // the default reference
    // Uses at(0) so that a reference without assets throws and fails the test, where [0] would
    // read past the end.
    EXPECT_EQ(t.fRows[3].fCells[0].fReferences[0].assets.at(0).name, L"x100-front.png");

    // References two levels deep.
    std::vector<goxObjectDetail> accessoryDetails = d.getRefObjects(goxAttribID::SourceRefID(L"ref.accessory"));
    ASSERT_EQ(accessoryDetails.size(), 2u);
    EXPECT_EQ(accessoryDetails[0].object.getObjectID(), L"P103");
    EXPECT_EQ(accessoryDetails[1].object.getObjectID(), L"P104");
    EXPECT_TRUE(findValue(accessoryDetails[0].attributeValues, L"attr.weight"));
    std::vector<goxObjectDetail> second = accessoryDetails[0].getRefObjects(goxAttribID::SourceRefID(L"ref.accessory"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].name, L"Lens Cap");
}

// Text values come in the host's tagged text: each server tag of the conversion table becomes its
// start and stop texts; a tag the table gives no text for ("note"), an unknown one and a "<" of
// the text stay as the server holds them.
TEST_F(ObjectRetrieval, TextValuesComeInTheHostsTaggedText) {
    // Each pair holds the text as the server stores it and the text expected from the service. In
    // the first, the b element becomes a typeface tag and its reset, while lt and gt become
    // escaped "\\<" and "\\>", so the host does not read them as tag marks. The bare "<" in "a <
    // b" starts no tag and is passed on unescaped.
    const std::pair<std::string, std::wstring> cases[] = {
        {"<b>UV</b> filter <lt/>52 mm<gt/>", L"<cTypeface:Bold>UV<cTypeface:> filter \\<52 mm\\>"},
        {"one<br/>two", L"one<0x000A>two"},
        {"<note>kept</note> <x>as is</x> a < b", L"<note>kept</note> <x>as is</x> a < b"},
        {"plain", L"plain"},
    };
    for (const auto& [held, sent] : cases) {
        // Replaces the keywords of P104 on the running server, so each turn overwrites the value
        // of the one before. The text is percent-encoded because its angle brackets, slashes and
        // spaces would not survive in a query string; percentEncode takes wide text, hence the
        // conversion first.
        server.control("set?object=P104&attrib=attr.keywords&value=" +
                       goxKOVAStringUtils::percentEncode(goxKOVAStringUtils::fromUTF8(held)));
        goxObjectDetailRequest r = request(L"P104", L"Product");
        r.setGetObjectDetails()->attributes.insert(attr(L"attr.keywords"));
        const std::vector<goxObjectDetail> details = service->getObjectDetail({r});
        ASSERT_EQ(details.size(), 1u);
        const goxAttributeValue* value = findValue(details[0].attributeValues, L"attr.keywords");
        ASSERT_NE(value, nullptr) << held;
        EXPECT_EQ(value->values, std::vector<std::wstring>{sent}) << held;
    }
}

// Sends four different requests in one call and relies on the details coming back in the order of
// the requests, so d[0] to d[3] belong to versioned, autumn, tree and filtered.
TEST_F(ObjectRetrieval, VersionsWorkspacesAndChildren) {
    goxObjectDetailRequest versioned = request(L"P100", L"Product", L"1", L"Main", L"V-100");
    versioned.setGetObjectDetails()->getAllAttr = true;
    goxObjectDetailRequest autumn = request(L"P101", L"Product", L"1", L"Autumn2026");
    autumn.setGetObjectDetails()->attributes.insert(attr(L"attr.weight"));
    goxObjectDetailRequest tree = request(L"CL1", L"Classification");
    // The selector for the empty node filter holds what is wanted of plain children. It is filled
    // once but serves every level read below: both the groups of CL1 and the cameras inside CL2
    // come from it.
    tree.setGetChildren()->getSelector(std::wstring())->attributes.insert(attr(L"attr.name"));
    goxObjectDetailRequest filtered = request(L"CL1", L"Classification");
    // The returned selector is not used; asking for it is enough to enter the "Photo" filter in
    // the request.
    filtered.setGetObjectDetails()->getSelector(L"Photo");

    std::vector<goxObjectDetail> d = service->getObjectDetail({versioned, autumn, tree, filtered});
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].versionObjectID, L"V-100");
    EXPECT_EQ(findValue(d[0].attributeValues, L"attr.name")->values[0], L"X100 Camera, autumn edition");
    // Without price numbers every term of the version comes.
    EXPECT_EQ(findValue(d[0].attributeValues, L"attr.price", 2)->values[0], L"429.00");
    EXPECT_EQ(findValue(d[1].attributeValues, L"attr.weight")->values[0], L"380 g");

    std::vector<goxObjectDetail> groups = d[2].getChildren();
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].object, goxKOVAObjectRef(L"CL2", L"Classification"));
    std::vector<goxObjectDetail> cameras = groups[0].getChildren();
    ASSERT_EQ(cameras.size(), 3u);
    EXPECT_EQ(findValue(cameras[0].attributeValues, L"attr.name")->values[0], L"X100 Camera");

    // Children selected under a node filter are kept under it.
    EXPECT_TRUE(d[3].getChildren().empty());
    // Children under a filter are stored like references, keyed by the filter's children source.
    // getChildren looks only at unfiltered ones, so a caller that filters has to build the same
    // source with the same filter to find them.
    std::vector<goxObjectDetail> photo =
        d[3].getRefObjects(goxAttribID::Factory::createChildrenSource(L"Photo").getSourceRef());
    ASSERT_EQ(photo.size(), 1u);
    EXPECT_EQ(photo[0].object.getObjectID(), L"CL2");
}

TEST_F(ObjectRetrieval, PlannedPageWithEveryCellMode) {
    // The overload for a single request returns one detail and reports trouble through its status.
    // Its second argument decides the format: RequestWireForms shows that false sends an empty one
    // instead of "InDesign".
    goxObjectDetail d = service->getObjectDetail(request(L"PP1", L"Planned Page"), true);
    ASSERT_EQ(d.status, L"OK");
    const goxPagePlan& p = d.pagePlan;
    EXPECT_EQ(p.status, L"OK");
    EXPECT_DOUBLE_EQ(p.width, 595.3);
    EXPECT_EQ(p.documentPageCount, 1);
    EXPECT_EQ(p.pubTemplateSpreadIndexForRightPage, 3);
    EXPECT_TRUE(p.useMarkets);
    EXPECT_EQ(p.publicationTemplate, goxKOVAObjectRef(L"D4", L"GOXDocument"));
    EXPECT_EQ(p.actualPage, goxKOVAObjectRef(L"AP4", L"Actual Page"));
    // A page that is not set still carries its type, so comparing with a default-constructed
    // reference would not do; the ID is what shows that it is empty.
    EXPECT_EQ(p.pickupPage, goxKOVAObjectRef(L"", L"Actual Page"));
    EXPECT_EQ(p.pubSection, goxKOVAObjectRef(L"SEC1", L"PublicationSection"));
    EXPECT_EQ(p.versionObjectIDs, (std::vector<std::wstring>{L"V-100", L"V-200"}));
    ASSERT_EQ(p.cells.size(), 5u);
    // Wire modes 0, 1, 3, 2 and an unknown one.
    EXPECT_EQ(p.cells[0].mode, goxPagePlan::CellArea::kObjectCell);
    EXPECT_EQ(p.cells[1].mode, goxPagePlan::CellArea::kTextMarkerCell);
    EXPECT_EQ(p.cells[2].mode, goxPagePlan::CellArea::kNoteCell);
    EXPECT_TRUE(p.cells[2].noteStatus);
    EXPECT_EQ(p.cells[3].mode, goxPagePlan::CellArea::kGalleyCell);
    EXPECT_TRUE(p.cells[3].cellPickup);
    // An unknown wire mode falls back to the object cell. The cell is kept, so the positions of
    // the others do not shift.
    EXPECT_EQ(p.cells[4].mode, goxPagePlan::CellArea::kObjectCell);
    EXPECT_EQ(p.getMarkerContent(1), L"Summer sale");
    EXPECT_EQ(p.getOffer(0), L"Offer A");
    // Index 9 lies well past the five cells. The accessors answer with an empty value for an index
    // out of range, so callers need no bounds check of their own.
    EXPECT_EQ(p.getCellID(9), L"");
    EXPECT_EQ(p.getCell(0), goxCell(15, 25, 105, 150, L"c1"));
    // One past the last cell: the empty offer and the zero cell.
    EXPECT_EQ(p.getOffer(p.cells.size()), L"");
    EXPECT_EQ(p.getCell(p.cells.size()), goxCell());
    ASSERT_EQ(p.cells[0].mounts.size(), 2u);
    const goxPagePlan::MountObject& m = p.cells[0].mounts[0];
    EXPECT_EQ(m.object, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(m.placeObject, goxKOVAObjectRef(L"D10", L"GOXDocument"));
    EXPECT_EQ(m.placeVersion, L"V-100");
    EXPECT_EQ(m.priceTemplate, goxKOVAObjectRef(L"D2", L"GOXDocument"));
    EXPECT_TRUE(p.cells[0].mounts[1].isTemplate);
    ASSERT_EQ(p.variants.size(), 2u);
    EXPECT_TRUE(p.variants[0].isDefault);
    EXPECT_EQ(p.variants[0].mountLayers, (std::vector<std::wstring>{L"Prices", L"Texts"}));
    ASSERT_EQ(p.variants[0].priceVariants.size(), 1u);
    // Price variants nest: each can hold further ones, and the info text checked here sits on the
    // second level.
    ASSERT_EQ(p.variants[0].priceVariants[0].priceVariants.size(), 1u);
    EXPECT_EQ(p.variants[0].priceVariants[0].priceVariants[0].info, L"net prices");
    EXPECT_EQ(p.variants[1].context.getID(), L"2");
}

TEST_F(ObjectRetrieval, AssetFormsInlineRelativeAndMissing) {
    // Leaves assetForm at its default, for which the bytes arrive inside the reply itself.
    goxObjectDetailRequest inlined = request(L"P101", L"Product");
    inlined.setGetObjectDetails()->getAllAsset = true;
    goxObjectDetailRequest relative = request(L"P100", L"Product");
    relative.setGetObjectDetails()->getAllAsset = true;
    // A repeated setGetObjectDetails returns the same selector and keeps what was set on it. If it
    // started afresh, getAllAsset from the line above would be lost and the two assets of P100
    // would not come.
    relative.setGetObjectDetails()->assetForm = 4;
    goxObjectDetailRequest missing = request(L"P102", L"Product");
    missing.setGetObjectDetails()->getAllAsset = true;
    missing.setGetObjectDetails()->assetForm = 3;
    std::vector<goxObjectDetail> d = service->getObjectDetail({inlined, relative, missing});
    ASSERT_EQ(d.size(), 3u);
    ASSERT_EQ(d[0].assets.size(), 1u);
    EXPECT_EQ(d[0].assets[0].contentBytes(), fileBytes("lens-50mm.png"));  // two pieces joined
    ASSERT_EQ(d[1].assets.size(), 2u);
    // The relative path is the folder under the asset location; the asset's name completes it.
    const goxAssetDetail& front = d[1].assets[0];
    EXPECT_EQ(front.relativePath, L"assets");
    // Joins the pieces as a caller has to: the server's sample folder, then "assets", then "/" and
    // the asset's name. The file must really exist there, although the detail itself carries no
    // content.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(KOVA_SOURCE_DIR "/samples/server/") +
                                                 goxKOVAStringUtils::toUTF8(front.relativePath + L"/" + front.name)));
    EXPECT_FALSE(d[1].assets[0].hasContent());
    // The missing file's 404 page is not taken as the asset.
    ASSERT_EQ(d[2].assets.size(), 1u);
    EXPECT_EQ(d[2].assets[0].object.getObjectID(), L"AS999");
    EXPECT_FALSE(d[2].assets[0].hasContent());
}

// Looks at the text of the requests as the server received them, not at the replies. Exact
// fragments matter here, since the server reads these element and attribute names.
TEST_F(ObjectRetrieval, RequestWireForms) {
    goxObjectDetailRequest r = request(L"P100", L"Product");
    goxObjectDetailSelector* s = r.setGetObjectDetails();
    for (int32_t n : {0, 2, 5})
        s->attributes.insert(attr(L"attr.price", n));
    // The export data and, below, the object ID are pseudo entries known only on the client side.
    // They may stand in the selector sets, but their names must not reach the server.
    s->attributes.insert(goxAttribID::Factory::createExportData());
    s->tables.insert(goxAttribID::Factory::createObjectID());
    s->tables.insert(attr(L"TechSpecs"));
    r.setGetChildren();
    r.getSelector(goxAttribID::SourceRefID(L"ref.accessory", L"NF"));
    s->assetSelectors.insert(goxAssetSelector{attr(L"ref.mainImage"), goxKOVAObjectRef(L"AS100", L"Asset"), L"3"});
    s->attributeGroups.insert(goxAttribGroupSelector{L"grp.dimensions", {attr(L"attr.width")}});
    service->getObjectDetail({r});
    // Passing false affects this call alone. The list call after it must send "InDesign" again and
    // the service's flag must be back at true, or one unformatted read would change all later
    // ones.
    service->getObjectDetail(request(L"P105", L"Product"), false);
    service->getObjectDetail({request(L"P105", L"Product")});

    std::vector<std::string> sent = server.requests();
    ASSERT_EQ(sent.size(), 3u);
    const std::string& first = sent[0];
    EXPECT_NE(first.find("format=\"InDesign\""), std::string::npos);
    // One search string covers the attribute and both numbers, so it matches only if the three
    // entries for attr.price were merged into a single one with 2 and 5 side by side.
    EXPECT_NE(first.find("<attribID>attr.price</attribID><priceNumber>2</priceNumber><priceNumber>5</priceNumber>"),
              std::string::npos);
    EXPECT_EQ(first.find("<priceNumber>0</priceNumber>"), std::string::npos);
    EXPECT_EQ(first.find("pseudoExportData"), std::string::npos);
    EXPECT_EQ(first.find("pseudoObjectID"), std::string::npos);
    EXPECT_NE(first.find("<tableIDs>TechSpecs</tableIDs>"), std::string::npos);
    EXPECT_NE(first.find("<refTypeID>ref.accessory</refTypeID>"), std::string::npos);
    EXPECT_NE(first.find("<nodeFilterID>NF</nodeFilterID>"), std::string::npos);
    // Asking for children uses a pseudo attribute internally; this checks that its ID is not
    // written as a reference type.
    EXPECT_EQ(first.find("varlo.pseudoChildrenAttribID"), std::string::npos);
    EXPECT_NE(first.find("refObjectVersion=\"3\""), std::string::npos);
    EXPECT_NE(first.find("<attributeGroupID>grp.dimensions</attributeGroupID>"), std::string::npos);
    // The request has neither a version nor a plan. Such empty values are left out altogether, not
    // sent as empty elements.
    EXPECT_EQ(first.find("<versionObjectID>"), std::string::npos);
    EXPECT_EQ(first.find("<planID>"), std::string::npos);
    EXPECT_NE(sent[1].find("format=\"\""), std::string::npos);
    EXPECT_NE(sent[2].find("format=\"InDesign\""), std::string::npos);
    EXPECT_TRUE(service->getFormatFlag());
}

TEST_F(ObjectRetrieval, FailuresAndTheOneRequestMends) {
    // An unknown object.
    goxObjectDetail unknown = service->getObjectDetail(request(L"NOPE", L"Product"), true);
    EXPECT_NE(unknown.status, L"OK");
    // Several details for one request.
    ASSERT_TRUE(server.cannedReply("getObjectList",
                                   objectListReply("<value><status>OK</status></value><value><status>OK</status></value>")));
    EXPECT_EQ(service->getObjectDetail(request(L"P100", L"Product"), true).status,
              goxObjectRetrievalInterface::SEVERAL_DETAILS_STATUS);
    ASSERT_TRUE(server.cannedReply("getObjectList", objectListReply("")));
    EXPECT_EQ(service->getObjectDetail(request(L"P100", L"Product"), true).status,
              goxObjectRetrievalInterface::NO_DETAIL_STATUS);

    // A fault whose text holds "%" is reported verbatim, once.
    ASSERT_TRUE(server.injectFault("getObjectList", "kind=fault&string=100%25%20wrong%20%25s&times=1"));
    goxObjectDetail faulted = service->getObjectDetail(request(L"P100", L"Product"), true);
    EXPECT_NE(faulted.status.find(L"100% wrong %s"), std::wstring::npos);
    EXPECT_TRUE(faulted.object.empty());
    std::string alerts = alertsText();
    EXPECT_NE(alerts.find("100% wrong %s"), std::string::npos);
    // The count runs from SetUp, so it also shows that the unknown object and the two odd replies
    // above raised no alert: those are reported by status only.
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);

    // A dropped connection fails the call.
    ASSERT_TRUE(server.injectFault("getObjectList", "kind=drop&times=1"));
    EXPECT_TRUE(service->getObjectDetail({request(L"P100", L"Product")}).empty());
    EXPECT_NE(service->getObjectDetail(request(L"P100", L"Product"), true).status, L"");

    // No login: nothing sent.
    int before = server.count("op getObjectList");
    goxDBInterface::it()->clearUserDetailForTesting();
    EXPECT_TRUE(service->getObjectDetail({request(L"P100", L"Product")}).empty());
    goxObjectDetail none = service->getObjectDetail(request(L"P100", L"Product"), true);
    EXPECT_EQ(none.status, goxObjectRetrievalInterface::NO_LOGIN_STATUS);
    EXPECT_EQ(server.count("op getObjectList"), before);
    // The default detail keeps "OK".
    EXPECT_EQ(goxObjectDetail().status, L"OK");
}

TEST_F(ObjectRetrieval, EmptyRequestListStillCalls) {
    // The spelled-out vector type selects the list overload with no elements.
    EXPECT_TRUE(service->getObjectDetail(std::vector<goxObjectDetailRequest>()).empty());
    EXPECT_EQ(server.count("op getObjectList"), 1);
}

TEST_F(ObjectRetrieval, AnnouncedSizesNeverBreakTheDownload) {
    // The "%s" is only a marker that the loop replaces with a size attribute; nothing is formatted
    // with it. Only the list reply is canned, and the download of AS100 that it triggers is served
    // by the sample server.
    const std::string asset =
        "<assets refObjectTypeID=\"Asset\" refObjectVersion=\"\" editDate=\"\" width=\"0\" height=\"0\" "
        "needsDownload=\"true\" %s><name>n</name><referenceType>r</referenceType><refObjectID>AS100</refObjectID></assets>";
    // The sizes are, in turn, a number too large for 64 bits, a negative one, two attributes that
    // disagree, and digits followed by letters. None matches the file, so the content must follow
    // the bytes received and not the announcement.
    for (const char* size : {"sizeString=\"99999999999999999999\"", "size=\"-5\"", "sizeString=\"-1\" size=\"7\"",
                             "sizeString=\"12345abc\""}) {
        std::string a = asset;
        a.replace(a.find("%s"), 2, size);
        ASSERT_TRUE(server.cannedReply("getObjectList", objectListReply("<value><status>OK</status>" + a + "</value>")));
        std::vector<goxObjectDetail> d = service->getObjectDetail({request(L"P100", L"Product")});
        ASSERT_EQ(d.size(), 1u) << size;
        ASSERT_EQ(d[0].assets.size(), 1u) << size;
        EXPECT_EQ(d[0].assets[0].contentBytes(), fileBytes("x100-front.png")) << size;
        // The asset keeps its bytes in their file, nothing in memory.
        EXPECT_EQ(d[0].assets[0].contentSize(), fileBytes("x100-front.png").size()) << size;
        // Capacity and not size is checked, because a buffer reserved from the announced size
        // would still be empty but would have taken the memory.
        EXPECT_EQ(d[0].assets[0].content.capacity(), 0u) << size;
    }
    // Calls the download directly with the largest 64-bit number, 18446744073709551615, as the
    // announced size. The file must still end up exactly as long as the asset.
    const std::shared_ptr<goxAssetContentFile> file = goxObjectDetailAdaptor::downloadAssetDetail(
        goxContextID(L"1"), goxDBInterface::getMainWorkspaceID(), goxKOVAObjectRef(L"AS100", L"Asset"), ~0ull);
    ASSERT_TRUE(file);
    const std::vector<unsigned char> front = fileBytes("x100-front.png");
    EXPECT_EQ(file->size(), front.size());
    EXPECT_EQ(TempHome::read(file->path()), std::string(front.begin(), front.end()));
}

TEST_F(ObjectRetrieval, HostileRepliesEndCleanly) {
    // Nested 10000 deep: unreadable, reported once.
    std::string deep;
    // Opening and closing tags are written in equal number, so the reply is well formed and only
    // its depth of 10000 is out of the ordinary.
    for (int i = 0; i < 10000; ++i)
        deep += "<objectDetail><status>OK</status>";
    for (int i = 0; i < 10000; ++i)
        deep += "</objectDetail>";
    ASSERT_TRUE(server.cannedReply("getObjectList", objectListReply("<value><status>OK</status>" + deep + "</value>")));
    EXPECT_TRUE(service->getObjectDetail({request(L"P100", L"Product")}).empty());
    EXPECT_EQ(host::Session::current().alerts().size(), 1u);

    // A detail that names itself as its own child: the reference is not followed, the child is
    // absent.
    ASSERT_TRUE(server.cannedReply(
        "getObjectList",
        objectListReply("<value id=\"d1\"><status>OK</status><objectID>P1</objectID><objectDetail href=\"#d1\"/></value>")));
    // Following "#d1" from inside d1 would never end. The outer detail still has to come through
    // with its ID P1, and only the child is dropped.
    std::vector<goxObjectDetail> selfRef = service->getObjectDetail({request(L"P100", L"Product")});
    ASSERT_EQ(selfRef.size(), 1u);
    EXPECT_EQ(selfRef[0].object.getObjectID(), L"P1");
    EXPECT_TRUE(selfRef[0].getChildren().empty());
    EXPECT_TRUE(selfRef[0].children.empty());

    // Texts that are not UTF-8 become empty; the rest converts.
    for (const char* bad : {"\xED\xA0\x80", "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80"}) {
        ASSERT_TRUE(server.cannedReply(
            "getObjectList", objectListReply(std::string("<value><status>OK</status><name>") + bad +
                                             "</name><objectID>P1</objectID></value>")));
        std::vector<goxObjectDetail> d = service->getObjectDetail({request(L"P100", L"Product")});
        ASSERT_EQ(d.size(), 1u);
        EXPECT_EQ(d[0].name, L"");
        EXPECT_EQ(d[0].object.getObjectID(), L"P1");
    }
}

TEST_F(ObjectRetrieval, DownloadsAreRecordedAndPlayedBackWithTheServerStopped) {
    // The order matters: the folder has to exist before the options file is written into it, and
    // the file has to be there when initialise reads it. The msgrecord rule is what turns the
    // recording on.
    std::filesystem::create_directories(home.processFolder());
    TempHome::write(home.processFolder() + "inKOVALogOptions.xml",
                    "<goxLogOptions><goxLogFile targetName=\"t\" file=\"" + home.processFolder() +
                        "logs/trace.log\" maxsize=\"1M\" /><goxLogRule category=\"commsState\" level=\"msgrecord\" "
                        "target=\"t\" /></goxLogOptions>");
    goxLog* log = goxLog::it();
    log->initialise();
    ASSERT_TRUE(log->isRecordingComms());
    // Used for both the recording and the playback, so that the same requests are made in the same
    // order. P100 comes first and P102, whose file is missing, second, which matches asset1 and
    // asset2 below.
    auto fetch = [this] {
        goxObjectDetailRequest found = request(L"P100", L"Product");
        found.setGetObjectDetails()->assetSelectors.insert(goxAssetSelector{attr(L"ref.mainImage"), {}, L""});
        found.setGetObjectDetails()->assetForm = 3;
        goxObjectDetailRequest missing = request(L"P102", L"Product");
        missing.setGetObjectDetails()->getAllAsset = true;
        missing.setGetObjectDetails()->assetForm = 3;
        return service->getObjectDetail({found, missing});
    };
    std::vector<goxObjectDetail> recorded = fetch();
    ASSERT_EQ(recorded.size(), 2u);
    const std::string comms = goxLog::it()->getRecordingFolder();
    std::vector<unsigned char> front = fileBytes("x100-front.png");
    EXPECT_EQ(TempHome::read(comms + "asset1"), std::string(front.begin(), front.end()));
    // A failed download still leaves its own empty file. It holds the second place in the
    // numbering, and on playback it gives an asset without content, as the live call did.
    ASSERT_TRUE(std::filesystem::exists(comms + "asset2"));  // the 404 asset: empty
    EXPECT_EQ(std::filesystem::file_size(comms + "asset2"), 0u);
    // Like every recording, a recorded asset is its owner's alone.
    for (const char* name : {"asset1", "asset2"})
        EXPECT_EQ(std::filesystem::status(comms + name).permissions(), std::filesystem::perms(0600)) << name;

    // With the server gone, whatever the second fetch returns can only come from the recording.
    server.stop();
    log->activatePlayBackPreferences("");
    // Playback starts at 1, so the second fetch meets the recorded replies from the beginning.
    log->setResponseCounter(1);
    std::vector<goxObjectDetail> replayed = fetch();
    // Comes before the checks because the log is shared by the process and a failing ASSERT leaves
    // the test at once; playback would then stay on for later tests.
    log->deActivatePlayBackPreferences();
    ASSERT_EQ(replayed.size(), 2u);
    ASSERT_EQ(replayed[0].assets.size(), 1u);
    EXPECT_EQ(replayed[0].assets[0].contentBytes(), front);
    ASSERT_EQ(replayed[1].assets.size(), 1u);
    EXPECT_FALSE(replayed[1].assets[0].hasContent());
}

TEST_F(ObjectRetrieval, AWrittenValueIsReadBack) {
    // Writes through goxObjectWriteInterface and reads back through the retrieval service, so the
    // two must agree on context, workspace and object. The name given is the one P100 already has,
    // which leaves the stock value as the only change.
    goxObjectWriteDetail write;
    write.contextID = goxContextID(L"1");
    write.workspaceID = goxWorkspaceID(L"Main");
    write.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    write.name = L"X100 Camera";
    write.attributes = {goxObjectWriteDetail::Attrib(attr(L"attr.stock"), {L"42"})};
    ASSERT_EQ(goxObjectWriteInterface::writeObject(write).status, L"OK");

    goxObjectDetailRequest r = request(L"P100", L"Product");
    r.setGetObjectDetails()->attributes.insert(attr(L"attr.stock"));
    goxObjectDetail d = service->getObjectDetail(r, true);
    ASSERT_TRUE(findValue(d.attributeValues, L"attr.stock"));
    EXPECT_EQ(findValue(d.attributeValues, L"attr.stock")->values, std::vector<std::wstring>{L"42"});
    // Another context does not see it.
    goxObjectDetailRequest other = request(L"P100", L"Product", L"2");
    other.setGetObjectDetails()->attributes.insert(attr(L"attr.stock"));
    // In context 2 the attribute is still listed, but with no values, so callers must check values
    // before taking the first. The pointer from findValue refers to a temporary detail, which
    // lives until the end of this statement; it could not be kept for a later line.
    EXPECT_TRUE(findValue(service->getObjectDetail(other, true).attributeValues, L"attr.stock")->values.empty());
}

} // namespace goxObjectDetailRetrievalTest
