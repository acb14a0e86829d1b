// The document adaptor's layers and restructuring over stand-in documents: listing, showing and
// hiding user layers, the locale that refuses layers, new layers, reducing to named layers,
// layer mappings (renames, duplicates, deletions and the last layer), appending spreads of
// another document, flattening onto one layer and reducing to one spread or page; and the layer
// and spread lookups of the logic utilities.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "LayoutDocuments.h"
#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"
#include "support/CachedLog.h"

namespace inKOVADocumentLayersTest {

using namespace layout_docs;
using namespace host;

namespace {

using Names = std::set<std::wstring>;
using Mapping = goxDocumentHelper::LayerMapping;

class DocumentLayersTest : public LayoutDocumentTest {
protected:
    // A new document whose user layers are "Layer 1" and the given ones, in that order.
    Database* withLayers(std::initializer_list<const char16_t*> names)
    {
        // newDocument brings the pages layer and "Layer 1"; the named layers follow in the order
        // given, which matters where a test depends on neighbouring layers.
        Database* db = newDocument();
        for (const char16_t* name : names)
            addLayer(db, name);
        return db;
    }
    // An unknown name gives kInvalidUID, which the tests use to tell that a layer is absent.
    static UID layer(const Database* db, const std::u16string& name) { return layers(db).FindByName(name); }
};

TEST_F(DocumentLayersTest, UserLayersAreListedShownAndHidden)
{
    Database* db = catalogue();  // Layer 1, Products (locked), Notes (hidden), after the pages layer
    inKOVADocumentHelper doc(db->GetRootRef());
    EXPECT_EQ(doc.getLayers(false), (Names{L"Layer 1", L"Notes", L"Products"}));
    EXPECT_EQ(doc.getLayers(true), (Names{L"Layer 1", L"Products"}));

    // The set is the complete wish: user layers in it are shown and the others hidden, locked ones
    // such as Products included. Names that match no user layer are passed over, so Pages keeps
    // its visibility and Missing creates nothing.
    doc.setVisibleLayers({L"Notes", L"Pages", L"Missing"});
    EXPECT_EQ(doc.getLayers(true), (Names{L"Notes"}));
    EXPECT_TRUE(db->query<DocumentLayer>(layer(db, u"Pages"))->IsVisible()) << "not a user layer";
    doc.setVisibleLayers({L"Nothing"});
    EXPECT_TRUE(doc.getLayers(true).empty());

    // The component is hidden last since the checks above need it. Without a layer list the answer
    // is an empty set and one log entry, not a failure.
    db->hideComponent(db->GetRootUID(), IID_ILAYERLIST);
    kovatest::CachedLog log;
    EXPECT_TRUE(doc.getLayers(false).empty());
    EXPECT_EQ(log.count(", layerList"), 1u);
}

TEST_F(DocumentLayersTest, FramesGoOnUnlockedLayersUnlessTheLocaleRefusesLayers)
{
    Database* db = catalogue();
    inKOVADocumentHelper doc(db->GetRootRef());
    EXPECT_TRUE(doc.canCreateOnLayer(L"Layer 1", false));
    EXPECT_TRUE(doc.canCreateOnLayer(L"Notes", false)) << "hidden but unlocked";
    EXPECT_FALSE(doc.canCreateOnLayer(L"Products", true)) << "locked";
    EXPECT_TRUE(doc.canCreateOnLayer(L"Pages", false)) << "any layer of the list counts";
    // The second argument decides only when the layer does not exist: it is then returned as the
    // answer. For an existing layer the lock decides, which is why Products is refused in spite of
    // true.
    EXPECT_TRUE(doc.canCreateOnLayer(L"Missing", true));
    EXPECT_FALSE(doc.canCreateOnLayer(L"Missing", false));
    // The high byte alone decides: 02 and FF refuse layers whatever the low byte holds, as 0200
    // and 02FF show, while 0300 further down accepts them. The refusal also overrides the argument
    // true for a missing layer.
    for (uint16_t featureSet : {0x0200, 0x02FF, 0xFF00, 0xFFFF}) {
        // The session takes a signed value, so FF00 arrives as -256 and FFFF as -1. The high byte
        // has to be recognised in spite of the sign.
        session.setLocaleFeatureSet(static_cast<int16_t>(featureSet));
        EXPECT_FALSE(doc.canCreateOnLayer(L"Layer 1", true)) << featureSet;
        EXPECT_FALSE(doc.canCreateOnLayer(L"Missing", true)) << featureSet;
    }
    session.setLocaleFeatureSet(0x0300);
    EXPECT_TRUE(doc.canCreateOnLayer(L"Layer 1", false));
}

TEST_F(DocumentLayersTest, NewLayersAndLayerLookups)
{
    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    EXPECT_TRUE(doc.createLayer(L"Alpha"));
    const UID alpha = layer(db, u"Alpha");
    ASSERT_NE(alpha, kInvalidUID);
    EXPECT_TRUE(db->query<DocumentLayer>(alpha)->IsVisible());
    EXPECT_FALSE(db->query<DocumentLayer>(alpha)->IsLocked());

    // Layer names are unique: the second Alpha is refused by an alert, and the global code is
    // reset afterwards.
    EXPECT_FALSE(doc.createLayer(L"Alpha"));
    EXPECT_EQ(lastAlert(), "Failed to create layer\n");
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);

    const UIDRef root = db->GetRootRef();
    EXPECT_EQ(inKOVALogicUtils::getLayerUID(root, L"Alpha", false), alpha);
    EXPECT_EQ(inKOVALogicUtils::getLayerUID(root, L"Beta", false), kInvalidUID);
    // Three layers are the pages layer, Layer 1 and Alpha, so the lookup of Beta without the
    // create flag has added nothing.
    EXPECT_EQ(layers(db).GetCount(), 3);
    const UID beta = inKOVALogicUtils::getLayerUID(root, L"Beta", true);
    ASSERT_NE(beta, kInvalidUID);
    EXPECT_EQ(layer(db, u"Beta"), beta);

    // With the command unavailable both ways of making a layer give up without an alert. They log
    // under different words, so one entry of each is expected from the two calls.
    session.registry().setUnavailable(kNewLayerCmdBoss);
    kovatest::CachedLog log;
    EXPECT_EQ(inKOVALogicUtils::getLayerUID(root, L"Gamma", true), kInvalidUID);
    EXPECT_FALSE(doc.createLayer(L"Gamma"));
    EXPECT_EQ(log.count(", newLayerCmd"), 1u);
    EXPECT_EQ(log.count(", layerCmd"), 1u);
}

TEST_F(DocumentLayersTest, SetLayersKeepsAndShowsTheNamedLayersAndDeletesTheRest)
{
    Database* db = withLayers({u"A", u"B", u"C", u"D"});
    inKOVADocumentHelper doc(db->GetRootRef());
    // This hides D and Layer 1. D is named in the setLayers call below, which therefore has to
    // show it as well as keep it.
    doc.setVisibleLayers({L"A", L"B", L"C"});
    // B gets an item so that the test also covers the deletion of a layer that is not empty.
    addFrame(db, 0, layer(db, u"B"), {10, 10, 50, 50});
    // B and C follow each other: neither is skipped after a deletion.
    doc.setLayers({L"A", L"D"});
    EXPECT_EQ(doc.getLayers(false), (Names{L"A", L"D"}));
    EXPECT_EQ(doc.getLayers(true), (Names{L"A", L"D"})) << "D is shown";
    EXPECT_TRUE(session.alerts().empty());

    // Every user layer goes but the last, which the host refuses.
    doc.setLayers({});
    EXPECT_EQ(doc.getLayers(false), (Names{L"D"}));
    // The one refused deletion leaves two alerts, and the helper's own message is the second of
    // them.
    ASSERT_EQ(session.alerts().size(), 2u);
    EXPECT_EQ(narrow(session.alerts()[1].text), "Failed to delete layers\n");
}

// One row of the mapping table. The mapping leads from a source layer's name to the set of names
// it shall have afterwards; a user layer that appears in no destination set is deleted at the end.
struct MappingCase {
    // It becomes part of the gtest test name, so it may hold only letters and digits.
    const char* name;
    std::vector<const char16_t*> layers;  // besides "Layer 1"
    Mapping mapping;
    Names after;
    std::map<std::wstring, int32_t> items;  // items on the layer of that name afterwards
    const char16_t* alphaLayer;            // the name Alpha's layer carries afterwards (null: none checked)
    // How many times the log must say that the last layer cannot be deleted.
    size_t warnings;
};

// gtest finds this by argument lookup and prints the row's name in its messages instead of the raw
// bytes of the struct.
void PrintTo(const MappingCase& c, std::ostream* os)
{
    *os << c.name;
}

// The fixture already derives from gtest's Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class LayerMappingTest : public DocumentLayersTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(LayerMappingTest, RenamesDuplicatesAndDeletes)
{
    const MappingCase& c = GetParam();
    Database* db = newDocument();
    for (const char16_t* name : c.layers)
        addLayer(db, name);
    // The UID is taken before the mapping, because a rename keeps it while a layer made by
    // duplication gets another. That is how the test tells the two apart.
    const UID alpha = layer(db, u"Alpha");
    if (alpha != kInvalidUID) {
        // Two frames on Alpha make its items traceable: a layer that was renamed or duplicated
        // from it holds 2, and a layer that was merely there before holds 0.
        addFrame(db, 0, alpha, {10, 10, 50, 50});
        addFrame(db, 0, alpha, {60, 10, 90, 50});
    }
    inKOVADocumentHelper doc(db->GetRootRef());
    kovatest::CachedLog log;
    doc.applyLayerMapping(c.mapping);
    EXPECT_EQ(doc.getLayers(false), c.after);
    for (const auto& [name, count] : c.items) {
        EXPECT_EQ(itemsOn(db, 0, layers(db).FindByName(inKOVAStringUtils::toPMString(name).text())), count)
            << goxKOVAStringUtils::toUTF8(name);
    }
    if (c.alphaLayer) {
        // Finding the old UID under the expected name proves that the layer itself was renamed or
        // kept, not replaced by a new one with the same items.
        EXPECT_EQ(layer(db, c.alphaLayer), alpha);
    }
    EXPECT_EQ(log.count("Last layer cannot be deleted"), c.warnings);
    EXPECT_TRUE(session.alerts().empty()) << lastAlert();
}

// With an empty mapping Alpha and Beta go, and Layer 1, last in name order though created first,
// stays with one warning. Alpha to Beta and Gamma renames Alpha to Beta and duplicates it as
// Gamma, 2 items each. If Beta already exists it keeps its 0 items, only Gamma is duplicated, and
// Alpha is deleted. A source that is absent, like Zeta, still protects its destination Alpha from
// deletion.
INSTANTIATE_TEST_SUITE_P(
    Mappings, LayerMappingTest,
    ::testing::Values(
        MappingCase{"EmptyKeepsOnlyTheLastByName", {u"Alpha", u"Beta"}, {}, {L"Layer 1"}, {}, nullptr, 1},
        MappingCase{"IdentityChangesNothing",
                    {u"Alpha"},
                    {{L"Alpha", {L"Alpha"}}, {L"Layer 1", {L"Layer 1"}}},
                    {L"Alpha", L"Layer 1"},
                    {{L"Alpha", 2}},
                    nullptr,
                    0},
        MappingCase{"RenameIntoAMissingLayer",
                    {u"Alpha"},
                    {{L"Alpha", {L"Beta"}}, {L"Layer 1", {L"Layer 1"}}},
                    {L"Beta", L"Layer 1"},
                    {{L"Beta", 2}},
                    u"Beta",
                    0},
        MappingCase{"APresentDestinationLeavesTheSourceToBeDeleted",
                    {u"Alpha", u"Beta"},
                    {{L"Alpha", {L"Beta"}}, {L"Layer 1", {L"Layer 1"}}},
                    {L"Beta", L"Layer 1"},
                    {{L"Beta", 0}},
                    nullptr,
                    0},
        MappingCase{"RenameThenDuplicate",
                    {u"Alpha"},
                    {{L"Alpha", {L"Beta", L"Gamma"}}},
                    {L"Beta", L"Gamma"},
                    {{L"Beta", 2}, {L"Gamma", 2}},
                    u"Beta",
                    0},
        MappingCase{"DuplicateBesideAPresentLayer",
                    {u"Alpha", u"Beta"},
                    {{L"Alpha", {L"Beta", L"Gamma"}}},
                    {L"Beta", L"Gamma"},
                    {{L"Beta", 0}, {L"Gamma", 2}},
                    nullptr,
                    0},
        // A mapping that keeps its source keeps that layer whatever the names sort like; one
        // that does not renames it.
        MappingCase{"KeepingTheSourceBesideANameBeforeIt",
                    {u"Alpha"},
                    {{L"Alpha", {L"Alpha", L"Aa"}}},
                    {L"Aa", L"Alpha"},
                    {{L"Alpha", 2}, {L"Aa", 2}},
                    u"Alpha",
                    0},
        MappingCase{"KeepingTheSourceBesideANameAfterIt",
                    {u"Alpha"},
                    {{L"Alpha", {L"Alpha", L"Zulu"}}},
                    {L"Alpha", L"Zulu"},
                    {{L"Alpha", 2}, {L"Zulu", 2}},
                    u"Alpha",
                    0},
        MappingCase{"RenamingToANameBeforeIt",
                    {u"Alpha"},
                    {{L"Alpha", {L"Aa"}}},
                    {L"Aa"},
                    {{L"Aa", 2}},
                    u"Aa",
                    0},
        MappingCase{"AnAbsentSourceKeepsItsDestinations",
                    {u"Alpha", u"Beta"},
                    {{L"Zeta", {L"Alpha"}}},
                    {L"Alpha"},
                    {{L"Alpha", 2}},
                    nullptr,
                    0}),
    [](const ::testing::TestParamInfo<MappingCase>& info) { return std::string(info.param.name); });

TEST_F(DocumentLayersTest, MappingFailuresAreReportedAndMissingCommandsEndTheMapping)
{
    Database* db = withLayers({u"Alpha", u"Beta"});
    inKOVADocumentHelper doc(db->GetRootRef());
    // Only the rename is made to fail; the other two entries map their layers to themselves, so
    // whatever changes can be traced to Alpha.
    session.commands().injectFailure(kRenameLayerCmdBoss, 6, u"no rename", 1);
    doc.applyLayerMapping({{L"Alpha", {L"Gamma"}}, {L"Beta", {L"Beta"}}, {L"Layer 1", {L"Layer 1"}}});
    ASSERT_EQ(session.alerts().size(), 2u);
    EXPECT_EQ(narrow(session.alerts()[1].text), "Failed to rename layer\n");
    // The failed rename still counts as Gamma: Alpha is neither renamed nor deleted.
    EXPECT_EQ(doc.getLayers(false), (Names{L"Alpha", L"Beta", L"Layer 1"}));

    session.clearAlerts();
    // With no delete command the mapping ends at the first deletion: Delta has been made by then,
    // while Beta and Layer 1, both due to go, remain. One log entry instead of two shows that no
    // second deletion was tried.
    session.registry().setUnavailable(kDeleteLayerCmdBoss);
    kovatest::CachedLog log;
    doc.applyLayerMapping({{L"Alpha", {L"Alpha", L"Delta"}}});
    EXPECT_EQ(log.count(", layerCmd"), 1u);
    EXPECT_EQ(doc.getLayers(false), (Names{L"Alpha", L"Beta", L"Delta", L"Layer 1"}));
}

TEST_F(DocumentLayersTest, AppendedSpreadsCopyTheSourcesPagesAndItemsWithoutMasters)
{
    Database* source = newDocument();
    // The first spread gets a second page, so the source's three spreads have 2, 1 and 2 pages.
    // The differing counts reveal a spread that is lost or out of order.
    addPages(source, 0, 1, 1);
    addSpread(source, 1);
    addSpread(source, 2);
    const UID sourceLayer = layer(source, u"Layer 1");
    addFrame(source, 0, sourceLayer, {10, 10, 50, 50});
    addFrame(source, 2, sourceLayer, {10, 10, 50, 50});
    // Notes exists only in the source, so finding its item in the target later shows that the
    // layer was brought along with the spread.
    const UID notes = addLayer(source, u"Notes");
    addFrame(source, 2, notes, {20, 20, 60, 60});

    Database* db = newDocument();
    inKOVADocumentHelper doc(db->GetRootRef());
    ASSERT_TRUE(doc.appendDocument(kPMPageSizeNeighbor, source->GetRootRef()));
    ASSERT_EQ(spreads(db).GetSpreadCount(), 4);
    // The leading 1 is the target's own spread; the source's 2, 1 and 2 follow behind it.
    const int32_t expected[] = {1, 2, 1, 2};
    for (int32_t s = 0; s < 4; ++s) {
        const Spread* spread = db->query<Spread>(spreads(db).GetNthSpreadUID(s));
        EXPECT_EQ(spread->GetNumPages(), expected[s]) << s;
        // The check starts at the second spread, since the first is the target's own and says
        // nothing about what was appended.
        for (int32_t p = 0; s > 0 && p < spread->GetNumPages(); ++p) {
            EXPECT_EQ(db->query<MasterPage>(spread->GetNthPageUID(p))->GetMasterSpreadUID(), kInvalidUID);
        }
    }
    // The source's spreads 0 and 2 became 1 and 3 here. Their items land on the target's own Layer
    // 1, matched by its name.
    EXPECT_EQ(itemsOn(db, 1, layer(db, u"Layer 1")), 1);
    EXPECT_EQ(itemsOn(db, 3, layer(db, u"Layer 1")), 1);
    EXPECT_EQ(itemsOn(db, 3, layer(db, u"Notes")), 1);

    // A failing duplication stops at once; what was appended stays.
    session.commands().injectFailure(kDuplicateSpreadCmdBoss, 8, u"no copy");
    EXPECT_FALSE(doc.appendDocument(kPMPageSizeNeighbor, source->GetRootRef()));
    // A complete run would have added three spreads and made 7. The count of 5 shows that one was
    // added and that it is not rolled back.
    EXPECT_EQ(spreads(db).GetSpreadCount(), 5);
    EXPECT_EQ(lastAlert(), "Process Command failed (8 : no copy)\n");

    kovatest::CachedLog log;
    EXPECT_FALSE(doc.appendDocument(kPMPageSizeNeighbor, UIDRef::gNull));
    EXPECT_EQ(log.count(", sourceSpreadList"), 1u);
}

TEST_F(DocumentLayersTest, FlatteningMovesEveryUserLayersItemsOntoTheFirst)
{
    Database* db = withLayers({u"Alpha", u"Beta"});
    addSpread(db, 1);
    const UID first = layer(db, u"Layer 1");
    // Spread 0 starts with one item on Layer 1 and one on Alpha, spread 1 with one on Alpha and
    // two on Beta. After flattening, the first layer must hold 2 and 3.
    addFrame(db, 0, first, {0, 0, 10, 10});
    addFrame(db, 0, layer(db, u"Alpha"), {0, 0, 10, 10});
    addFrame(db, 1, layer(db, u"Alpha"), {0, 0, 10, 10});
    addFrame(db, 1, layer(db, u"Beta"), {0, 0, 10, 10});
    addFrame(db, 1, layer(db, u"Beta"), {0, 0, 10, 10});
    inKOVADocumentHelper doc(db->GetRootRef());
    ASSERT_TRUE(doc.flattenDocument());
    EXPECT_EQ(itemsOn(db, 0, first), 2);
    EXPECT_EQ(itemsOn(db, 1, first), 3);
    // The other layers end up empty, so the items were moved and not copied, and those of spread 1
    // stayed on their spread.
    EXPECT_EQ(itemsOn(db, 1, layer(db, u"Alpha")) + itemsOn(db, 1, layer(db, u"Beta")), 0);

    // With a single user layer there is nothing to move, and this counts as success.
    Database* plain = newDocument();
    addFrame(plain, 0, layer(plain, u"Layer 1"), {0, 0, 10, 10});
    EXPECT_TRUE(inKOVADocumentHelper(plain->GetRootRef()).flattenDocument());
    EXPECT_EQ(itemsOn(plain, 0, layer(plain, u"Layer 1")), 1);

    session.commands().injectFailure(kMoveToLayerCmdBoss, 2, u"locked");
    // The layers were emptied by the first run, yet the move is still tried, and its failure comes
    // back as false.
    EXPECT_FALSE(doc.flattenDocument());
}

TEST_F(DocumentLayersTest, SingleSpreadKeepsTheNumberedOrTheFirst)
{
    Database* db = catalogue();
    inKOVADocumentHelper doc(db->GetRootRef());
    const UID second = spreads(db).GetNthSpreadUID(1);
    // Spreads are numbered from 1 here, so 2 means the spread at index 1.
    doc.makeSingleSpread(2);
    ASSERT_EQ(spreads(db).GetSpreadCount(), 1);
    EXPECT_EQ(spreads(db).GetNthSpreadUID(0), second);
    doc.makeSingleSpread(5);
    EXPECT_EQ(spreads(db).GetNthSpreadUID(0), second) << "one spread: nothing happens";

    // 0 lies below the first number and 4 matches no spread of the catalogue, so both fall back to
    // the first spread instead of deleting everything.
    for (int number : {0, 4}) {
        Database* other = catalogue();
        const UID first = spreads(other).GetNthSpreadUID(0);
        inKOVADocumentHelper(other->GetRootRef()).makeSingleSpread(number);
        ASSERT_EQ(spreads(other).GetSpreadCount(), 1);
        EXPECT_EQ(spreads(other).GetNthSpreadUID(0), first);
    }
}

TEST_F(DocumentLayersTest, SinglePageKeepsTheFirstPageOfTheWantedSide)
{
    // Each user layer is mapped to itself. An empty mapping would delete layers, so a caller that
    // wants just the page reduced has to name them all.
    const Mapping keepAll{{L"Layer 1", {L"Layer 1"}}, {L"Notes", {L"Notes"}}, {L"Products", {L"Products"}}};
    for (bool keepLeft : {true, false}) {
        Database* db = catalogue();  // spread 2: a left and a right page
        const UID kept = spreads(db).GetNthSpreadUID(1);
        // In the two-page spread index 0 is the left page and 1 the right. The UID is read
        // beforehand because the spread has only one page left afterwards.
        const UID wanted = db->query<Spread>(kept)->GetNthPageUID(keepLeft ? 0 : 1);
        inKOVADocumentHelper(db->GetRootRef()).makeSinglePage(2, keepLeft, keepAll, true);
        ASSERT_EQ(pages(db).GetPageCount(), 1) << keepLeft;
        EXPECT_EQ(page(db, 0), wanted);
        EXPECT_EQ(inKOVADocumentHelper(db->GetRootRef()).getLayers(false), (Names{L"Layer 1", L"Notes", L"Products"}));
    }

    // A lone single page is the first and only page taken off the delete list.
    Database* single = withLayers({u"Alpha"});
    // The only page is kept, and then the mapping runs as usual: Alpha is renamed to Beta and
    // Layer 1, which is not named, is deleted.
    inKOVADocumentHelper(single->GetRootRef()).makeSinglePage(1, true, {{L"Alpha", {L"Beta"}}}, false);
    EXPECT_EQ(pages(single).GetPageCount(), 1);
    EXPECT_EQ(inKOVADocumentHelper(single->GetRootRef()).getLayers(false), (Names{L"Beta"})) << "then the layers map";

    // Left, left, right: both left pages stay.
    Database* three = newDocument();
    setFacingPages(three, true);
    addPages(three, 0, 1, 2);
    const UID spread = spreads(three).GetNthSpreadUID(0);
    // With the binding at 2 the first two of the three pages lie left of the spine and the third
    // lies right of it.
    change([&] { three->modify<Spread>(spread)->binding = 2; });
    const UID left0 = page(three, 0), left1 = page(three, 1);
    inKOVADocumentHelper(three->GetRootRef()).makeSinglePage(1, true, {{L"Layer 1", {L"Layer 1"}}}, true);
    // Two pages remain although one side was asked for: only the right page is removed, so callers
    // must not count on a single page when a spread has several on the wanted side.
    ASSERT_EQ(pages(three).GetPageCount(), 2);
    EXPECT_EQ(page(three, 0), left0);
    EXPECT_EQ(page(three, 1), left1);
}

TEST_F(DocumentLayersTest, NewFramesGoOnTheFirstSpreadHoldingTheirCorner)
{
    Database* db = newDocument();
    addSpread(db, 1);
    const Geometry* first = spreads(db).QueryNthSpreadGeom(0);
    const PMRect bounds = first->GetBoundingBox(first->GetInnerToPasteboardMatrix());
    // Only the left and top values matter here, as the zeros for right and bottom show. The edges
    // have a tiny tolerance: a corner 1e-9 outside still belongs to the spread, one 1e-7 outside
    // does not.
    EXPECT_TRUE(inKOVALogicUtils::isInSpread(first, {bounds.left - 1e-9, bounds.top - 1e-9, 0, 0}));
    EXPECT_FALSE(inKOVALogicUtils::isInSpread(first, {bounds.left - 1e-7, bounds.top, 0, 0}));
    EXPECT_FALSE(inKOVALogicUtils::isInSpread(first, {bounds.left, bounds.bottom + 1e-7, 0, 0}));
    EXPECT_FALSE(inKOVALogicUtils::isInSpread(nullptr, bounds));

    // The shared edge of the two spreads belongs to the first.
    const DocumentLayer* layer1 = layers(db).QueryLayer(1);
    UIDRef parent;
    // The corner sits exactly on the right edge of the first spread, where the second begins, and
    // the rest of the rectangle lies over the second. The spreads are tried in order and the first
    // match wins.
    PMRect rect{bounds.right, bounds.top + 10, bounds.right + 20, bounds.top + 30};
    ASSERT_TRUE(inKOVALogicUtils::getPageItemCreateData(parent, rect, layer1, db->GetRootRef()));
    const Spread* spread0 = db->query<Spread>(spreads(db).GetNthSpreadUID(0));
    // The parent is the part of the spread that belongs to the given layer, not the spread itself.
    EXPECT_EQ(parent, spread0->QueryLayer(layer1->GetUID())->GetUIDRef());
    const PMMatrix toInner = first->GetInnerToPasteboardMatrix().inverse();
    // The rectangle goes in with pasteboard coordinates and comes back in the spread's inner ones,
    // so it must not be converted a second time by the caller.
    EXPECT_EQ(rect, toInner.transform(PMRect{bounds.right, bounds.top + 10, bounds.right + 20, bounds.top + 30}));

    UIDRef untouched = UIDRef::gNull;
    PMRect far{-1e6, -1e6, 0, 0};
    // Neither out value is written when no spread holds the corner, so the caller has to check the
    // result before using them.
    EXPECT_FALSE(inKOVALogicUtils::getPageItemCreateData(untouched, far, layer1, db->GetRootRef()));
    EXPECT_EQ(untouched, UIDRef::gNull);
    EXPECT_EQ(far, (PMRect{-1e6, -1e6, 0, 0}));
}

TEST_F(DocumentLayersTest, SplineItemsAreFoundAtOrAboveAnItem)
{
    Database* db = catalogue();
    using SplineCase = std::pair<UID, UID>;
    // An empty frame; the member frame of a group; the group itself; a text frame's column item
    // and one of its columns.
    for (const SplineCase& c : {SplineCase{50, 50}, SplineCase{52, 52}, SplineCase{51, kInvalidUID},
                                SplineCase{65, 64}, SplineCase{67, 64}}) {
        const UIDRef found = inKOVALogicUtils::getSplineItem(UIDRef(db, c.first));
        EXPECT_EQ(found, c.second == kInvalidUID ? UIDRef::gNull : UIDRef(db, c.second)) << c.first;
    }
    // A null reference is answered with a null reference, the same as when no frame is found, so
    // callers need just one check.
    EXPECT_EQ(inKOVALogicUtils::getSplineItem(UIDRef::gNull), UIDRef::gNull);
}

} // namespace

} // namespace inKOVADocumentLayersTest
