/*
 * Exercises goxPlaceData as a value: its XML text, reading that text back, copying against
 * assigning, equality, resets, access to the current item, gap moves, the variant walk and the
 * column balancing records. A helper builds a request with almost every option set, and the
 * string, read-back, copy, equality and reset tests start from it, so one changed value there
 * reaches several of them. The tests share only two constant object references and otherwise build
 * their own data, so they can run in any order. Where an illegal index or element is tried, the
 * test checks both the harmless result and the exact log message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "goxPlaceData.h"
#include "support/CachedLog.h"

namespace goxPlaceDataTest {

namespace {

const goxKOVAObjectRef P1(L"P1", L"Product");
const goxKOVAObjectRef P2(L"P2", L"Product");

// The expected strings are compared character by character against this HIERARCHY form, so its
// spacing (a blank before each closing bracket of a start tag) and its alphabetical attribute
// order are part of what is tested.
std::wstring text(const goxPlaceData& pd)
{
    return pd.toXMLElement().toString(goxXMLElement::HIERARCHY);
}

// Six of the values set here reach the XML: 88 as A, 2 as PN, "thumb" as TN, "acc" as SR, 1 as TP
// and 3 as VM. The other two, "byName" and "ref", are set so that the read-back test can show that
// they are lost.
goxAttribID fullAttribute()
{
    goxAttribID id(L"88", 2, goxTransformation::ID(L"thumb"));
    id.setSourceRef(goxAttribID::SourceRefID(L"acc"), L"byName");
    id.setAttributeRef(goxAttribID::AttributeRefID(L"ref"));
    id.setTermProperty(1);
    id.setValueMode(3);
    return id;
}

// Values are chosen to differ from the defaults, so a field that is dropped on the way shows up. A
// change here must be carried into the "full" string below, and also checked against the equality
// tables: an entry there proves something only while it sets a value other than the one given
// here.
goxPlaceData fullRequest()
{
    goxPlaceData pd;
    pd.setMountOptions(true, true, true, 2.5);
    pd.overrideDefaultTemplate = true;
    pd.preMountGapAdjust = -3;
    pd.setDeleteBefore(1);
    pd.setDeleteAfter(2);
    pd.setAttrDefaultText(L"n/a");
    pd.setRepeatSeparator(L", ");
    pd.assetSizeOption = goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME;
    pd.assetSizeValue = 75;
    pd.forceUpdate = true;
    // Two versions are added but the text has room for one: versionid holds the last, "V2". After
    // reading back, the list therefore has a single entry.
    pd.addVersionObjectID(L"V1");
    pd.addVersionObjectID(L"V2");
    pd.setDestLocation(goxLocation(10.5, 200));
    pd.mountSource = L"TPL-7";
    pd.mountType = 2;
    pd.setSectionInfo(goxKOVAObjectRef(L"SEC1", L"PublicationSection"), 3);
    pd.useContinuationNotes(nullptr, 2, 1);
    pd.layer = L"Prices";
    // The fourth argument becomes the item's referenceID. It is neither written to the XML nor
    // compared by equality, but assignment does carry it. The next item omits it and so keeps an
    // empty referenceID.
    pd.appendItem(P1, fullAttribute(), goxPlaceData::AttributeText, goxAttribID(L"viaRef", 0, {}));
    pd.appendItem(P2, goxAttribID(L"99", 0, {}), goxPlaceData::Table);
    // Carried in memory only.
    pd.tagType = goxPlaceData::Repeat;
    pd.setRequireAll(true);
    pd.repeatOptions.setFirstLineStyle(L"first");
    pd.addVariant(L"L1", L"V9", goxContextID(L"C"));
    pd.plan = goxKOVAObjectRef(L"PLAN", L"Planned Page");
    pd.cell = goxCell(1, 2, 3, 4, L"c1");
    return pd;
}

// The expected text must be a fixed point: the built object writes it, and an object read from it
// writes it again unchanged. The default case shows that assetsizeoption and
// continuationNotesSpreadNo are written even when untouched, while other fields left at their
// defaults are omitted.
TEST(PlaceData, StringForms)
{
    struct Case {
        // The name is handed to SCOPED_TRACE, so a failure inside the shared loop tells which case
        // it came from.
        const char* name;
        std::function<goxPlaceData()> make;
        std::wstring expected;
    };
    const Case cases[] = {
        {"default", [] { return goxPlaceData(); },
         L"<placedata assetsizeoption=\"4\" continuationNotesSpreadNo=\"1\" />"},
        {"full", fullRequest,
         L"<placedata assetsizeoption=\"5\" assetsizevalue=\"75\" continuationNotesPosition=\"1\" "
         L"continuationNotesSpreadNo=\"2\" defaulttext=\"n/a\" deleteafter=\"2\" deletebefore=\"1\" forceupdate=\"1\" "
         L"layer=\"Prices\" mountSource=\"TPL-7\" mountType=\"2\" multiplacegap=\"2.5\" overridedefaulttemplate=\"1\" "
         L"placeingalley=\"1\" preMountGapAdjust=\"-3\" repeatseparator=\", \" sectionNth=\"3\" sectionObjectID=\"SEC1\" "
         L"snaptocol=\"1\" usefreespace=\"1\" versionid=\"V2\" x=\"10.5\" y=\"200\" >"
         L"<attribplace A=\"88\" PN=\"2\" SR=\"acc\" TN=\"thumb\" TP=\"1\" VM=\"3\" texttype=\"1\" >"
         L"<objectref O=\"P1\" OT=\"Product\" /></attribplace>"
         L"<attribplace A=\"99\" texttype=\"3\" ><objectref O=\"P2\" OT=\"Product\" /></attribplace></placedata>"},
        {"objects",
         [] {
             // An item appended with an object alone becomes an "objectplace" without a texttype,
             // whereas the typed items of the full case become "attribplace". The angle brackets
             // in the type name must come out as entities; the blank in the ID stays as it is.
             goxPlaceData pd;
             pd.appendItem(P1);
             pd.appendItem(goxKOVAObjectRef(L"P 3", L"Prod<uct>"));
             return pd;
         },
         L"<placedata assetsizeoption=\"4\" continuationNotesSpreadNo=\"1\" ><objectplace ><objectref O=\"P1\" "
         L"OT=\"Product\" /></objectplace><objectplace ><objectref O=\"P 3\" OT=\"Prod&lt;uct&gt;\" />"
         L"</objectplace></placedata>"},
        {"hostile",
         [] {
             // Quotes, apostrophes, ampersands and angle brackets must be escaped, while the
             // guillemets and the line breaks stand in the attribute unchanged. Standard XML
             // attribute normalisation would turn such raw line breaks into blanks on reading, so
             // the getter comparisons in the loop fail if a reader that normalises is put in
             // place.
             goxPlaceData pd;
             pd.setAttrDefaultText(L"say \"hi\" \u00abnon\u00bb\nnext\r\nend");
             pd.layer = L"a&b 'c'";
             pd.setRepeatSeparator(L"\n");
             pd.mountSource = L"/> <x";
             return pd;
         },
         L"<placedata assetsizeoption=\"4\" continuationNotesSpreadNo=\"1\" "
         L"defaulttext=\"say &quot;hi&quot; \u00abnon\u00bb\nnext\r\nend\" layer=\"a&amp;b &apos;c&apos;\" "
         L"mountSource=\"/&gt; &lt;x\" repeatseparator=\"\n\" />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const goxPlaceData original = c.make();
        EXPECT_EQ(text(original), c.expected);
        // Reading the text back and writing it again gives the same text.
        const goxPlaceData read(c.expected);
        EXPECT_EQ(text(read), c.expected);
        // Equal text alone would not reveal an escaping error that reading and writing share, so
        // the decoded strings are also compared with those of the object that never went through
        // XML.
        EXPECT_EQ(read.getAttrDefaultText(), original.getAttrDefaultText());
        EXPECT_EQ(read.layer, original.layer);
        EXPECT_EQ(read.mountSource, original.mountSource);
        EXPECT_EQ(read.getRepeatSeparator(), original.getRepeatSeparator());
    }
}

TEST(PlaceData, ReadBackKeepsWhatIsWrittenAndDropsTheRest)
{
    const goxPlaceData original = fullRequest();
    const goxPlaceData read(text(original));
    ASSERT_EQ(read.items.size(), 2u);
    EXPECT_EQ(read.items[0].objectRef, P1);
    EXPECT_EQ(read.items[0].textType, goxPlaceData::AttributeText);
    // Rebuilt by hand from the values present in the text instead of calling fullAttribute(),
    // because the item read back must equal this reduced ID and not the original one.
    goxAttribID written(L"88", 2, goxTransformation::ID(L"thumb"));
    written.setSourceRef(goxAttribID::SourceRefID(L"acc"), L"");
    written.setTermProperty(1);
    written.setValueMode(3);
    EXPECT_EQ(read.items[0].attribID, written);  // no node filter, no attribute reference
    EXPECT_TRUE(read.items[0].referenceID.empty());
    EXPECT_EQ(read.items[1].textType, goxPlaceData::Table);
    EXPECT_EQ(read.versionObjectIDs, std::vector<std::wstring>{L"V2"});
    EXPECT_EQ(read.tagType, goxPlaceData::None);
    EXPECT_FALSE(read.getRequireAll());
    EXPECT_TRUE(read.repeatOptions.getFirstLineStyle().empty());
    EXPECT_TRUE(read.variants.empty());
    EXPECT_TRUE(read.plan.getObjectID().empty());
    EXPECT_EQ(read.cell, goxCell());
    EXPECT_EQ(read.destLocation, goxLocation(10.5, 200));
    EXPECT_EQ(read.sectionNth, 3u);
    EXPECT_EQ(read.continuationNotesPosition, 1);
    EXPECT_EQ(read.currentItem, 0u);
}

// Two kinds of absence behave differently. In a "placedata" element a missing assetsizeoption or
// continuationNotesSpreadNo reads as 0, not as the default written by a fresh object. An element
// of another name is not read at all, so its attributes and children are ignored and the
// constructor's defaults of SCALE_TO_FRAME and 1 remain.
TEST(PlaceData, MissingKeysAndWrongElement)
{
    const goxPlaceData bare(std::wstring(L"<placedata />"));
    EXPECT_EQ(bare.assetSizeOption, 0);
    EXPECT_EQ(bare.continuationNotesSpreadNo, 0);

    const goxPlaceData other(std::wstring(L"<other assetsizeoption=\"7\" x=\"5\"><objectplace><objectref O=\"A\" "
                                          L"OT=\"B\"/></objectplace></other>"));
    EXPECT_EQ(other.assetSizeOption, goxKOVAPageItemDataHolder::SCALE_TO_FRAME);
    EXPECT_EQ(other.continuationNotesSpreadNo, 1);
    EXPECT_EQ(other.destLocation.x, 0);
    EXPECT_TRUE(other.items.empty());

    // mountSource and mountType keep their defaults when absent; autopage keys are read.
    goxXMLElement e;
    e.setElement(L"placedata");
    e.setAttrValue(L"autopageMountObject", L"AM");
    e.setAttrValue(L"autopageMountObjectType", L"Product");
    e.setAttrValue(L"texttype", 3);
    const goxPlaceData read(e);
    EXPECT_EQ(read.autopageMountObject, goxKOVAObjectRef(L"AM", L"Product"));
    EXPECT_EQ(read.mountType, 0);
    EXPECT_EQ(text(read).find(L"autopage"), std::wstring::npos);  // only read, never written
}

// One request holds items of a single kind. The first "objectplace" or "attribplace" child decides
// which, and children of the other kind are passed over without ending the scan, so matching items
// further on are still collected.
TEST(PlaceData, ItemsOfTheKindMetFirst)
{
    const std::wstring obj = L"<objectplace><objectref O=\"O1\" OT=\"T\"/></objectplace>";
    const std::wstring attr = L"<attribplace A=\"7\" texttype=\"2\"><objectref O=\"O2\" OT=\"T\"/></attribplace>";
    {
        const goxPlaceData pd(L"<placedata>" + obj + attr + obj + L"</placedata>");
        ASSERT_EQ(pd.items.size(), 2u);
        EXPECT_EQ(pd.items[1].objectRef.getObjectID(), L"O1");
    }
    {
        // The attribute item comes first, so both "attribplace" children are taken, and the object
        // item and the unknown element between them are skipped. The texttype 2 is read as Asset.
        const goxPlaceData pd(L"<placedata>" + attr + obj + L"<other/>" + attr + L"</placedata>");
        ASSERT_EQ(pd.items.size(), 2u);
        EXPECT_EQ(pd.items[0].textType, goxPlaceData::Asset);
        EXPECT_EQ(pd.items[0].attribID.getID(), L"7");
    }
    {
        // A wrong child count still sets the kind; later items of the other kind are skipped.
        kovatest::CachedLog log;
        // The first child has two object references where one is required, so it is logged and not
        // added. It has already fixed the kind, though, which is why the valid "objectplace" after
        // it is skipped too and the list ends up empty.
        const goxPlaceData pd(L"<placedata><attribplace A=\"7\"><objectref O=\"1\" OT=\"T\"/><objectref O=\"2\" "
                              L"OT=\"T\"/></attribplace>" + obj + L"</placedata>");
        EXPECT_TRUE(pd.items.empty());
        EXPECT_EQ(log.count("attribplace has wrong child element count 2\n"), 1u);
    }
    {
        kovatest::CachedLog log;
        const goxPlaceData pd(std::wstring(L"<placedata><objectplace/></placedata>"));
        EXPECT_TRUE(pd.items.empty());
        EXPECT_EQ(log.count("objectplace has wrong child element count 0\n"), 1u);
    }
    {
        // No "texttype" gives an object item, written back as "objectplace"; a child of another
        // name gives an empty object, and the item is still added.
        const goxPlaceData pd(std::wstring(L"<placedata><attribplace A=\"7\"><ref O=\"1\" OT=\"T\"/></attribplace>"
                                           L"</placedata>"));
        ASSERT_EQ(pd.items.size(), 1u);
        EXPECT_TRUE(pd.items[0].objectRef.getObjectID().empty());
        EXPECT_NE(text(pd).find(L"<objectplace >"), std::wstring::npos);
    }
}

// The copy constructor and the assignment operator differ on purpose in this contract: a copy
// takes over the mount and balancing state, while an assignment leaves part of it behind. Both
// results still equal the source, because equality ignores the fields that assignment omits.
TEST(PlaceData, CopyAndAssignment)
{
    goxPlaceData source = fullRequest();
    source.maxMounts = 5;
    source.planMountObject = P1;
    source.mountOffsetValid = true;
    source.mountOffsetX = 7;
    source.pageColumnModel.fPageIndex = 4;
    // Starting at page 5 creates record 0, and choosing current page 2 extends the list to records
    // 0 to 2. That gives the three records expected in the copy.
    source.initialiseColumnBalancing(5);
    source.setCurrentBalancePage(2);
    source.columnBalancing.balanceStartX = 11;
    source.columnBalancing.balanceStartY = 12;
    source.columnBalancing.balancingActive = true;
    source.columnBalancing.balancePageBottom = 500;
    source.currentItem = 1;

    const goxPlaceData copy(source);
    EXPECT_EQ(copy.maxMounts, 5u);
    EXPECT_EQ(copy.planMountObject, P1);
    EXPECT_EQ(copy.columnBalancing.pages.size(), 3u);
    EXPECT_EQ(copy.columnBalancing.balanceStartX, 11);
    EXPECT_EQ(copy.pageColumnModel.fPageIndex, 4);
    EXPECT_EQ(copy, source);

    // The target is freshly built, so the zero and empty values below show that nothing came
    // across from the source. They do not tell whether assignment resets a target that already
    // held such values.
    goxPlaceData assigned;
    assigned = source;
    EXPECT_EQ(assigned, source);
    EXPECT_EQ(assigned.maxMounts, 0u);
    EXPECT_TRUE(assigned.planMountObject.getObjectID().empty());
    EXPECT_FALSE(assigned.mountOffsetValid);
    EXPECT_EQ(assigned.mountOffsetX, 0);
    EXPECT_EQ(assigned.pageColumnModel.fPageIndex, 0);
    EXPECT_TRUE(assigned.columnBalancing.pages.empty());
    EXPECT_EQ(assigned.columnBalancing.currentBalancePage, 0);
    EXPECT_EQ(assigned.columnBalancing.firstBalancePage, 0);
    EXPECT_EQ(assigned.columnBalancing.balanceStartX, 0);
    EXPECT_EQ(assigned.columnBalancing.balancePageBottom, 0);
    // Balancing data is only partly assigned: the start y and the active flag are taken over,
    // while the records, both page numbers, the start x and the page bottom are not.
    EXPECT_EQ(assigned.columnBalancing.balanceStartY, 12);
    EXPECT_TRUE(assigned.columnBalancing.balancingActive);
    EXPECT_EQ(assigned.variants.size(), 1u);
    EXPECT_EQ(assigned.items[1].referenceID, goxAttribID());
    EXPECT_EQ(assigned.items[0].referenceID.getID(), L"viaRef");
    EXPECT_EQ(assigned.currentItem, 1u);

    // Assigning an object to itself must leave its lists intact. An assignment that cleared its
    // target before reading the source would lose the items here and no longer equal the source.
    goxPlaceData& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned, source);
}

TEST(PlaceData, EqualityTakesTheListedFieldsOnly)
{
    using Change = std::function<void(goxPlaceData&)>;
    // Each entry changes one field of a fresh copy and must break equality. The NaN entry guards
    // against a tolerance test such as "difference greater than epsilon", which is false for NaN
    // and would wrongly report the two gaps as equal.
    const std::pair<const char*, Change> counted[] = {
        {"snap", [](goxPlaceData& p) { p.snapToColumn = false; }},
        {"gap", [](goxPlaceData& p) { p.multiPlaceGap = 3; }},
        {"versions", [](goxPlaceData& p) { p.versionObjectIDs.pop_back(); }},
        {"cell id", [](goxPlaceData& p) { p.cell.cellID = L"c2"; }},
        {"workspace", [](goxPlaceData& p) { p.workspace = goxWorkspaceID(L"W"); }},
        {"repeat option", [](goxPlaceData& p) { p.repeatOptions.setNodeFilter(L"nf"); }},
        {"item attribute", [](goxPlaceData& p) { p.items[0].attribID.setValueMode(1); }},
        {"item count", [](goxPlaceData& p) { p.items.pop_back(); }},
        {"balance start y", [](goxPlaceData& p) { p.columnBalancing.balanceStartY = 1; }},
        {"nan gap", [](goxPlaceData& p) { p.multiPlaceGap = std::nan(""); }},
        {"tag type", [](goxPlaceData& p) { p.tagType = goxPlaceData::None; }},
        {"mismatch", [](goxPlaceData& p) { p.layerMismatchState = goxPlaceData::Match; }},
    };
    // These fields may differ between requests that still count as equal, so equality cannot be
    // used to detect a change in them. When a field is added to the comparison, its entry has to
    // move to the table above.
    const std::pair<const char*, Change> ignored[] = {
        {"mount type", [](goxPlaceData& p) { p.mountType = 3; }},
        {"force update", [](goxPlaceData& p) { p.forceUpdate = false; }},
        {"layer", [](goxPlaceData& p) { p.layer = L"other"; }},
        {"max mounts", [](goxPlaceData& p) { p.maxMounts = 9; }},
        {"reference id", [](goxPlaceData& p) { p.items[0].referenceID = goxAttribID(); }},
        {"variants", [](goxPlaceData& p) { p.variants.clear(); }},
        {"version detail", [](goxPlaceData& p) { p.versionDetail.versionID = L"X"; }},
        {"balance start x", [](goxPlaceData& p) { p.columnBalancing.balanceStartX = 1; }},
        {"continuation", [](goxPlaceData& p) { p.continuationNotesSpreadNo = 9; }},
    };
    const goxPlaceData base = fullRequest();
    for (const auto& [name, change] : counted) {
        // This is copy construction, not assignment, so the changed object starts with the full
        // state of the base, including what assignment would leave out.
        goxPlaceData changed = base;
        change(changed);
        EXPECT_FALSE(changed == base) << name;
    }
    for (const auto& [name, change] : ignored) {
        goxPlaceData changed = base;
        change(changed);
        EXPECT_TRUE(changed == base) << name;
    }
}

// The three init forms reach differently far. Without an argument it resets options, the current
// item and the balancing flag but keeps items, layer and the balance start x. With a context it
// also empties the items and versions and zeroes maxMounts. With a version it records that version
// and keeps maxMounts.
TEST(PlaceData, InitResetsOptionsOnly)
{
    goxPlaceData pd = fullRequest();
    pd.maxMounts = 3;
    pd.currentItem = 1;
    pd.columnBalancing.balancingActive = true;
    pd.columnBalancing.balanceStartX = 4;
    pd.init();
    EXPECT_EQ(pd.assetSizeOption, goxKOVAPageItemDataHolder::SCALE_TO_FRAME);
    EXPECT_EQ(pd.tagType, goxPlaceData::None);
    EXPECT_EQ(pd.continuationNotesSpreadNo, 1);
    EXPECT_FALSE(pd.snapToColumn);
    EXPECT_EQ(pd.currentItem, 0u);
    EXPECT_FALSE(pd.columnBalancing.balancingActive);
    EXPECT_EQ(pd.columnBalancing.balanceStartX, 4);
    EXPECT_EQ(pd.items.size(), 2u);
    EXPECT_EQ(pd.layer, L"Prices");

    pd.maxMounts = 3;
    pd.init(goxContextID(L"ctx"));
    EXPECT_TRUE(pd.items.empty());
    EXPECT_TRUE(pd.versionObjectIDs.empty());
    EXPECT_EQ(pd.maxMounts, 0u);
    EXPECT_EQ(pd.context.getID(), L"ctx");

    goxVersionDetail version;
    version.versionID = L"VX";
    pd.maxMounts = 3;
    pd.layerMismatchState = goxPlaceData::Mismatch;
    pd.init(version);
    EXPECT_EQ(pd.versionObjectIDs, std::vector<std::wstring>{L"VX"});
    EXPECT_EQ(pd.maxMounts, 3u);
    EXPECT_EQ(pd.layerMismatchState, goxPlaceData::Unchecked);

    // Adding an empty version ID leaves the list at one entry, yet it still sets the layer
    // mismatch state back to Unchecked.
    pd.layerMismatchState = goxPlaceData::Match;
    pd.addVersionObjectID(L"");
    EXPECT_EQ(pd.layerMismatchState, goxPlaceData::Unchecked);
    EXPECT_EQ(pd.versionObjectIDs.size(), 1u);
}

TEST(PlaceData, CurrentItemAccessors)
{
    goxPlaceData pd;
    EXPECT_FALSE(pd.hasData());
    EXPECT_TRUE(pd.getObjectRef().getObjectID().empty());
    EXPECT_TRUE(pd.getAttribID().empty());
    EXPECT_EQ(pd.getTextType(), goxPlaceData::Object);
    pd.setPriceNumber(4);  // no current item: nothing happens
    pd.attribIsTemplate();
    EXPECT_EQ(pd.getAttribID().getPriceNumber(), 0);

    pd.appendItem(P1, goxAttribID(L"1", 0, {}), goxPlaceData::Asset);
    pd.appendItem(P2, goxAttribID(L"2", 0, {}), goxPlaceData::AttributeText);
    // The change to a template applies only to attribute text. The first item is an Asset and
    // stays one; the second, of type AttributeText, becomes TemplateAttribute.
    pd.attribIsTemplate();
    EXPECT_EQ(pd.getTextType(), goxPlaceData::Asset);
    pd.currentItem = 1;
    pd.attribIsTemplate();
    EXPECT_EQ(pd.getTextType(), goxPlaceData::TemplateAttribute);
    // The name decides where the reference is stored: this one goes into the attribute reference,
    // while "accessories" goes into the source reference.
    pd.setReferenceSource(L"varlo.pseudoTemplateSectionReference");
    EXPECT_EQ(pd.getAttribID().getAttributeRef().getID(), L"varlo.pseudoTemplateSectionReference");
    pd.setReferenceSource(L"accessories");
    EXPECT_EQ(pd.getTableID().getSourceRef().getID(), L"accessories");
    pd.setTransformationID(goxTransformation::ID(L"tr"));
    pd.setPriceNumber(3);
    EXPECT_EQ(pd.getAssetID().getTransformationID().getID(), L"tr");
    EXPECT_EQ(pd.getAttribID().getPriceNumber(), 3);

    // An index equal to the item count is a legal state meaning that no item is current. The
    // getters then answer with empty values and the type Object, just as they do for an empty
    // request.
    pd.currentItem = 2;
    EXPECT_FALSE(pd.hasData());
    EXPECT_TRUE(pd.getObjectRef().getObjectID().empty());
    EXPECT_EQ(pd.getTextType(), goxPlaceData::Object);
}

TEST(PlaceData, DestinationGaps)
{
    goxPagePlaceData page;
    page.fTop = 20;
    page.fBottom = 120;
    goxPlaceData pd;
    pd.setDestLocation(goxLocation(5, 100));
    // The destination must stay just above the page bottom. From 100 a gap of 50 would reach 150,
    // so y stops at 119.999 and the gap actually applied, 19.999, is returned. A gap of 10 fits
    // and is returned unchanged.
    EXPECT_NEAR(pd.increaseDestLocationByGap(page, 50), 19.999, 1e-9);
    EXPECT_NEAR(pd.destLocation.y, 119.999, 1e-9);
    pd.setDestLocation(goxLocation(5, 100));
    EXPECT_EQ(pd.increaseDestLocationByGap(page, 10), 10);
    EXPECT_EQ(pd.destLocation.y, 110);
    pd.setDestLocation(goxLocation(5, 30));
    // Moving up is limited by the page top: 30 less 50 would be -20, so y becomes 20. A negative
    // gap moves down instead, from 20 to 50.
    pd.decreaseDestLocationByGap(page, 50);
    EXPECT_EQ(pd.destLocation.y, 20);
    pd.decreaseDestLocationByGap(page, -30);
    EXPECT_EQ(pd.destLocation.y, 50);
    EXPECT_EQ(pd.destLocation.toString(), L"X: 5 Y: 50");
}

TEST(PlaceData, VariantsWalkStopsAtTheEnd)
{
    goxPlaceData pd;
    EXPECT_TRUE(pd.getFirstVariant().layer.empty());
    EXPECT_TRUE(pd.getNextVariant().layer.empty());  // used to read outside an empty list
    EXPECT_EQ(pd.variantCursor, 0);

    pd.addVariant(L"L1", L"V1", goxContextID(L"C1"));
    pd.addVariant(L"L2", L"V2", goxContextID(L"C2"));
    // The cursor is 0 at the first variant and 1 at the second. The next step takes it to 2, the
    // list size, where it stays however often it is called, until getFirstVariant() starts again.
    EXPECT_EQ(pd.getFirstVariant().layer, L"L1");
    EXPECT_EQ(pd.getNextVariant().versionID, L"V2");
    // Past the last variant: the empty variant, the cursor kept at the end.
    EXPECT_TRUE(pd.getNextVariant().layer.empty());
    EXPECT_TRUE(pd.getNextVariant().layer.empty());
    EXPECT_EQ(pd.variantCursor, 2);
    EXPECT_EQ(pd.getFirstVariant().context.getID(), L"C1");
}

TEST(PlaceData, ColumnBalancingRecords)
{
    goxPlaceData pd;
    pd.initialiseColumnBalancing(5);
    EXPECT_EQ(pd.columnBalancing.pages.size(), 1u);
    EXPECT_EQ(pd.columnBalancing.firstBalancePage, 5);

    goxPlaceData::PlacePositionData p;
    p.x = 1;
    p.mountSource = L"src";
    pd.addPlacePositionData(8, p);
    // Records are indexed relative to the first balance page. Page 8 with first page 5 is index 3,
    // so records 0 to 3 must exist. Page 4 lies before the first page and is ignored.
    ASSERT_EQ(pd.columnBalancing.pages.size(), 4u);
    EXPECT_EQ(pd.columnBalancing.pages[3].positions.size(), 1u);
    pd.addPlacePositionData(4, p);
    EXPECT_EQ(pd.columnBalancing.pages.size(), 4u);

    // This takes the relative index, not the page number, so 3 selects the record already holding
    // the position added for page 8. Two more additions make three.
    pd.setCurrentBalancePage(3);
    goxPagePlaceData details;
    details.fPageIndex = 8;
    details.fColumns.emplace_back(10, 100, 20, 700);
    pd.setCurrentPageDetails(details);
    pd.addLastPlacedPositionData(p);
    pd.addLastPlacedPositionData(p);
    EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 3u);
    EXPECT_EQ(pd.getCurrentPageDetails().fColumns.size(), 1u);
    pd.deleteLastPlacedPositionDataIndexVal(0);
    EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 2u);
    {
        kovatest::CachedLog log;
        EXPECT_TRUE(pd.getLastPlacedPositionDataIndexVal(3).pageItems.empty());
        EXPECT_EQ(log.count("goxPlaceData::getLastPlacedPositionDataIndexVal() Illegal index(3)"), 1u);
        pd.deleteLastPlacedPositionDataIndexVal(2);
        EXPECT_EQ(log.count("goxPlaceData::deleteLastPlacedPositionDataIndexVal() Illegal index(2)"), 1u);
        EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 2u);
    }
    // The start point comes from the column, 10 and 20, and not from the position, whose x is 1.
    // The position supplies the mount source.
    pd.setBalanceFirstValues(pd.getLastPlacedPositionDataIndexVal(1), pd.getCurrentPageDetails().fColumns[0]);
    EXPECT_EQ(pd.columnBalancing.balanceMountSource, L"src");
    EXPECT_EQ(pd.columnBalancing.balanceStartX, 10);
    EXPECT_EQ(pd.columnBalancing.balanceStartY, 20);

    // A restart keeps the first record's details and drops its positions and the other records.
    pd.columnBalancing.pages[0].pageDetails.fPageIndex = 5;
    pd.columnBalancing.pages[0].positions.push_back(p);
    pd.initialiseColumnBalancing(6);
    ASSERT_EQ(pd.columnBalancing.pages.size(), 1u);
    EXPECT_EQ(pd.columnBalancing.pages[0].pageDetails.fPageIndex, 5);
    EXPECT_TRUE(pd.columnBalancing.pages[0].positions.empty());
    EXPECT_EQ(pd.columnBalancing.currentBalancePage, 0);
    EXPECT_EQ(pd.columnBalancing.firstBalancePage, 6);

    pd.clearLastPlacedPositionData();
    EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 0u);
}

TEST(PlaceData, BalancePageGuards)
{
    goxPlaceData pd;
    pd.initialiseColumnBalancing(0);
    {
        // A negative page used to be stored, and the accessors then read before the records.
        kovatest::CachedLog log;
        pd.setCurrentBalancePage(-1);
        EXPECT_EQ(log.count("setCurrentBalancePage(-1) failed"), 1u);
        EXPECT_EQ(pd.columnBalancing.currentBalancePage, 0);
        EXPECT_EQ(pd.columnBalancing.pages.size(), 1u);
    }
    // A page two past the records used to append one record only.
    pd.setCurrentBalancePage(3);
    // Choosing page 3 must create all records up to index 3, so three are appended to the one
    // present.
    EXPECT_EQ(pd.columnBalancing.pages.size(), 4u);
    goxPlaceData::PlacePositionData p;
    pd.addLastPlacedPositionData(p);
    EXPECT_EQ(pd.columnBalancing.pages[3].positions.size(), 1u);

    // Every current-page accessor guards a current page that names no record.
    pd.columnBalancing.currentBalancePage = 9;
    // The current page was written straight into the field, because the setter would have added
    // the records it lacks. Six accessors then log the same message once each, the size query logs
    // its own warning, and the existing records stay untouched.
    kovatest::CachedLog log;
    goxPagePlaceData details;
    details.fPageIndex = 2;
    pd.setCurrentPageDetails(details);
    EXPECT_EQ(pd.getCurrentPageDetails().fPageIndex, 0);
    pd.addLastPlacedPositionData(p);
    EXPECT_EQ(pd.getLastPlacedPositionDataSize(), 0u);
    EXPECT_TRUE(pd.getLastPlacedPositionDataIndexVal(0).mountSource.empty());
    pd.deleteLastPlacedPositionDataIndexVal(0);
    pd.clearLastPlacedPositionData();
    EXPECT_EQ(log.count("Illegal current balance page(9)"), 6u);
    EXPECT_EQ(log.count("getLastPlacedPositionDataSize() WARNING Illegal page number(9)"), 1u);
    EXPECT_EQ(pd.columnBalancing.pages.size(), 4u);
    EXPECT_EQ(pd.columnBalancing.pages[3].positions.size(), 1u);

    // A record exists here, so the check shows that a negative current page is rejected and not
    // redirected to record 0.
    goxPlaceData negative;
    negative.columnBalancing.currentBalancePage = -2;
    negative.columnBalancing.pages.resize(1);
    negative.addLastPlacedPositionData(p);
    EXPECT_TRUE(negative.columnBalancing.pages[0].positions.empty());
}

TEST(PlaceData, TraceOfBalancePositions)
{
    goxPlaceData pd;
    pd.initialiseColumnBalancing(0);
    goxPlaceData::PlacePositionData p;
    p.x = 1.5;
    p.y = 2;
    p.extent = 3;
    p.object = P1;
    pd.addPlacePositionData(1, p);
    kovatest::CachedLog log;
    pd.traceBalancePositionData();
    // The prefix gives record 1 and position 0 within it. Coordinates and extent appear with six
    // decimals, and the item count is 0 because no page items were set.
    EXPECT_EQ(log.count("(1/0) place position data pt 1.500000/2.000000 -> 3.000000 item count 0 object P1"), 1u);
}

}  // namespace

} // namespace goxPlaceDataTest
