// The attribute tree controller over the sample server through the UI facade: the six branches,
// expansion of each kind of node, the views told about a reset, check states, update options,
// place data, transformations and the searches, with the server requests they cost.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxAttrTreeController.h"
#include "goxAttrTreeModel.h"
#include "goxKOVAStringSupport.h"
#include "goxUIDBInterface.h"
#include "host/Session.h"
#include "support/CachedLog.h"
#include "support/DataSetCopy.h"

namespace goxAttrTreeControllerTest {

namespace {

using Node = goxAttrTreeNodeValue;
using Factory = goxAttribID::Factory;

// Builds the plain form the expectations start from: the text ID, a zero second argument and an
// empty transformation ID. Whatever else a test needs, such as a price number, is set on the
// result afterwards.
goxAttribID attr(const std::wstring& id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

// Same as attr(), with a reference type set as the attribute reference. This is how the tree marks
// an attribute listed under a reference type, so attr.caption under ref.gallery differs from a
// bare attr.caption.
goxAttribID referenced(const std::wstring& id, const std::wstring& referenceType)
{
    goxAttribID out = attr(id);
    out.setAttributeRef(goxAttribID::AttributeRefID(referenceType));
    return out;
}

// Flattens a set to text so that a failed comparison prints readably. The order is that of the
// set, so expected lists must be written in goxAttribID's own order. The four parts of a price
// share one ID, so a term property other than zero is appended: price.retail with property 3
// becomes "price.retail/3".
std::vector<std::wstring> idsOf(const std::set<goxAttribID>& ids)
{
    std::vector<std::wstring> out;
    for (const goxAttribID& id : ids)
        out.push_back(id.getID() + (id.getTermProperty() ? L"/" + std::to_wstring(id.getTermProperty()) : L""));
    return out;
}

// Keeps the order of the list, so comparisons through it check the sorting as well as the content.
std::vector<std::wstring> namesOf(const std::vector<goxTransformation>& list)
{
    std::vector<std::wstring> out;
    for (const goxTransformation& t : list)
        out.push_back(t.getName());
    return out;
}

// A view that writes down what it is told, and whether a tree existed at that moment.
class RecordingView : public goxTreeView {
public:
    // The view keeps a reference to the caller's vector, which must outlive it. Several views can
    // write into one vector, and the order of the entries then shows how the calls to different
    // views interleave. No test registers a view by hand: constructing one is enough for it to be
    // told.
    explicit RecordingView(std::vector<std::string>& calls) : calls(calls) {}
    void emptyTree() override { calls.push_back(std::string("empty ") + (hasTree() ? "tree" : "none")); }
    void buildTree() override { calls.push_back(std::string("build ") + (hasTree() ? "tree" : "none")); }
    // The empty path is the root, so its validity tells whether a tree exists. The shared model is
    // asked at the moment of the call, which lets the record tell a call made before the tree was
    // dropped from one made after.
    static bool hasTree() { return goxAttrTreeModel::it().isValid(goxIntPath()); }
    std::vector<std::string>& calls;
};

// The controller and the model are singletons that outlive each test, so whatever a test leaves in
// them would reach the next one. SetUp and TearDown both drop the tree, and the log-in done by the
// base fixture gives each test a server of its own with request counts to compare against.
class AttrTreeControllerTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        // Kept from before the change below, so that TearDown can put the preferences back as they
        // were found.
        fPreferences = goxKOVAUtils::getKOVAAppDataHolder();
        goxKOVAAppDataHolder plain = fPreferences;
        // Node names are compared as exact texts and several expectations depend on their sort
        // order, so IDs must not be appended to them.
        plain.showIDAfterName = false;
        goxKOVAUtils::setKOVAAppDataHolder(plain);
        // The log-in told the controller: no tree, no caches, no last search.
        DbConnectionChange::it.notify();
        // Tests assign these three fields directly and assignPlaceData reads them, so they are set
        // back by hand. A leftover price number or source would change the place data of a later
        // test.
        controller.priceNumber = 0;
        controller.transformationID = goxTransformation::ID();
        controller.referenceSource.clear();
    }
    void TearDown() override
    {
        // The tree is dropped and the preferences are restored before the base TearDown, because
        // that one unloads the plug-ins.
        DbConnectionChange::it.notify();
        goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
        UIServerFixture::TearDown();
    }
    // The stored names of the node's children, in index order.
    std::vector<std::wstring> children(const goxIntPath& path) const
    {
        std::vector<std::wstring> out;
        // An invalid path gives an empty list, the same as a node without children, so a test that
        // must tell them apart also asks isValid. A child that is counted but absent from the
        // model shows up as "<missing>" and is never passed to getNodeData.
        for (int32_t i = 0; model.isValid(path) && i < model.getNodeData(path).childCount; ++i)
            out.push_back(model.isValid(path.getChild(i)) ? model.getNodeData(path.getChild(i)).name : L"<missing>");
        return out;
    }
    // Makes no check of its own: the path must be in the tree, so tests build or expand the parent
    // first.
    const Node& node(const goxIntPath& path) const { return model.getNodeData(path); }
    // Nodes that no parent counts: they would show up in searches though no view shows them.
    size_t unreachable() const
    {
        size_t out = 0;
        // The root has no parent and is skipped. The parent's validity is tested before its count
        // is read. If {0, 1} counts 2 children and a node {0, 1, 3} is still stored, 3 >= 2 makes
        // it one unreachable node. A node below that one is not counted as well while its own
        // parent still counts it, but the result is no longer zero, which is what the tests check.
        for (const auto& [path, value] : model.getNodes())
            out += !path.empty() && (!model.isValid(path.getParent()) ||
                                     path.back() >= model.getNodeData(path.getParent()).childCount);
        return out;
    }
    // A running total since the server started, which already includes the log-in. Tests therefore
    // remember a value and compare the difference, as they do with op() for a single operation.
    int requests() const { return server->count("requests"); }
    int op(const std::string& name) const { return server->count("op " + name); }
    // The log-in ends by clearing the alerts, so a test starts from zero and an expected count
    // covers just its own steps.
    size_t alertCount() const { return host::Session::current().alerts().size(); }
    // Every check box off, then the one given on.
    void checkOnly(const goxIntPath& path)
    {
        // Clearing the root reaches every node below it, so it has to come first; done second, it
        // would take the new tick away again. A path outside the tree, such as {9}, leaves
        // everything unchecked.
        controller.setCheckedState(goxIntPath(), false);
        controller.setCheckedState(path, true);
    }
    // Logs in to a server of its own over a changed copy of the data set.
    void serveCopy(const kovatest::DataSetCopy& data)
    {
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        // The helpers read the counts through this pointer, so after the exchange they are those
        // of the new server, and values remembered earlier can't be compared with them. The log-in
        // has to follow, since it takes the address from the server held here.
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
        logIn();
    }

    // Bound when the fixture is constructed, which is before SetUp runs, so at first they still
    // show what an earlier test left behind.
    goxAttrTreeController& controller = goxAttrTreeController::it();
    goxAttrTreeModel& model = goxAttrTreeModel::it();
    goxKOVAAppDataHolder fPreferences;
};

TEST_F(AttrTreeControllerTest, TheRootHasSixBranchesBuiltOnce)
{
    // The returned path is the root's own path, which is empty. It is the same when nothing could
    // be built, so the checks on the children are what prove that the tree exists.
    EXPECT_TRUE(controller.getRoot().empty());
    EXPECT_EQ(children({}), (std::vector<std::wstring>{L"Catalogue attributes", L"Object", L"Prices", L"Table types",
                                                       L"References", L"Table"}));
    // The position in this array is the branch's index under the root. The other tests address
    // branches by these numbers, for example {4} for the references and {5} for the table texts.
    const goxAttribID pseudoGroups[] = {attr(L"grp.root"),          Factory::createObjectGroup(),
                                        Factory::createPriceGroup(), Factory::createTableTypeGroup(),
                                        Factory::createReferenceTypesGroup(), Factory::createTableGroup()};
    for (int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(node({i}).attribID, pseudoGroups[i]) << i;
        EXPECT_EQ(node({i}).kind, Node::kGroupNode) << i;
    }
    // The server's groups sorted by name, not yet expanded.
    EXPECT_EQ(children({0}), (std::vector<std::wstring>{L"Commercial", L"General", L"Media", L"Technical data"}));
    // A count of zero here means that the group hasn't been listed yet, not that it is empty. Its
    // entries arrive through nodeExpanded or through a search.
    EXPECT_EQ(node({0, 3}).childCount, 0);
    // The seven object pseudo attributes by their translated names.
    EXPECT_EQ(children({1}), (std::vector<std::wstring>{L"Asset content", L"Attribute value", L"Export data",
                                                       L"Key letter", L"Object ID", L"Object name",
                                                       L"Variant information"}));
    // The price types in the server's order, each with its four parts sorted by name.
    EXPECT_EQ(children({2}), (std::vector<std::wstring>{L"Retail price", L"Dealer price"}));
    EXPECT_EQ(children({2, 1}),
              (std::vector<std::wstring>{L"Currency", L"Maximum quantity", L"Minimum quantity", L"Value"}));
    // Two orders meet in this path: the dealer price is 1 because the server sends it second, and
    // the currency is 0 because the parts are sorted by name. The value comes last, at 3.
    EXPECT_EQ(node({2, 1, 0}).attribID, Factory::createPriceCurrency(goxUserTypeDetail::ID(L"price.dealer")));
    EXPECT_EQ(node({2, 1, 3}).attribID, Factory::createPriceValue(goxUserTypeDetail::ID(L"price.dealer")));
    EXPECT_TRUE(children({3}).empty());
    // The reference kinds in their fixed order, unsorted.
    EXPECT_EQ(children({4}), (std::vector<std::wstring>{L"Asset references", L"Product references",
                                                       L"Classification references", L"Entity references"}));
    EXPECT_EQ(children({5}), (std::vector<std::wstring>{L"Table text"}));

    const int before = requests();
    EXPECT_TRUE(controller.getRoot().empty());
    EXPECT_EQ(requests(), before) << "a built tree is not asked for again";
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttrTreeControllerTest, WithoutPriceTypesThePriceBranchIsAnEmptyGroup)
{
    kovatest::DataSetCopy data;
    // Takes away the user type under which the price types are looked up, by giving it another ID.
    // The rest of the data set is unchanged, so the other five branches still build.
    data.edit("objecttypes.xml", "<userType id=\"Term-list user-type root\">", "<userType id=\"no.prices\">");
    serveCopy(data);
    controller.getRoot();
    ASSERT_EQ(node({}).childCount, 6);
    // The failed branch keeps its place as a blank node. If it were left out, the branches behind
    // it would move up one and fixed paths such as {4} for the references would point at the wrong
    // branch.
    EXPECT_EQ(node({2}).attribID, goxAttribID());
    EXPECT_EQ(node({2}).name, L"");
    EXPECT_EQ(node({2}).childCount, 0);
    EXPECT_EQ(children({4}).size(), 4u);
    EXPECT_EQ(alertCount(), 1u) << "the failed user type is reported";
}

// This is a plain TEST because the class fixture would log in. The model is shared, so the result
// relies on earlier tests having dropped their tree when they finished.
TEST(AttrTreeControllerWithoutServer, NothingIsBuiltWhileNotConnected)
{
    struct Fixture : kovatest::UIPlugInFixture {
        // ::testing::Test leaves TestBody pure virtual, so an object made by hand needs one. The
        // two using declarations make the protected SetUp and TearDown callable from here, and the
        // test framework won't call them for such an object.
        void TestBody() override {}
        using UIPlugInFixture::SetUp;
        using UIPlugInFixture::TearDown;
    } fixture;
    fixture.SetUp();
    goxAttrTreeController& controller = goxAttrTreeController::it();
    EXPECT_TRUE(controller.getRoot().empty());
    // getRoot returned the empty path although nothing was built, so a caller has to ask the model
    // whether there is a tree.
    EXPECT_FALSE(goxAttrTreeModel::it().isValid(goxIntPath()));
    // The second way in must hold back as well: adding the object attributes without a connection
    // would leave a branch {1} that has no root above it.
    controller.addObjectPseudoAttr(1);
    EXPECT_FALSE(goxAttrTreeModel::it().isValid({1}));
    fixture.TearDown();
}

TEST_F(AttrTreeControllerTest, ReferenceKindsListTheirTypesAndTheTypesTheirAttributes)
{
    controller.getRoot();
    // The result of nodeExpanded tells whether the node's children were listed anew. False means
    // that there was nothing to do, either because the node is complete or because it isn't in the
    // tree.
    EXPECT_FALSE(controller.nodeExpanded({4})) << "the references branch is complete";
    EXPECT_TRUE(controller.nodeExpanded({4, 0}));
    // Renamed from its first text, the types sorted by name.
    EXPECT_EQ(node({4, 0}).name, L"Asset reference types");
    EXPECT_EQ(children({4, 0}), (std::vector<std::wstring>{L"Data sheet", L"Gallery", L"Main image"}));
    EXPECT_EQ(node({4, 0, 1}).kind, Node::kAttributeNode);
    // A reference type can be opened even with the second argument false. The argument matters for
    // an attribute under a server group, which opens to its metadata when it is true. An attribute
    // below a reference type is a leaf in both cases.
    EXPECT_TRUE(controller.isExpandable({4, 0, 1}, false));

    // The attributes of a type: the server's prefix up to the first dot dropped, the reference
    // type carried as attribute reference.
    EXPECT_TRUE(controller.nodeExpanded({4, 0, 1}));
    // The text is cut at the first dot and not at the last, which is why "Credit.Line" keeps the
    // dot inside its name.
    EXPECT_EQ(children({4, 0, 1}), (std::vector<std::wstring>{L"Caption", L"Credit.Line", L"Position"}));
    EXPECT_EQ(node({4, 0, 1, 1}).attribID, referenced(L"attr.galleryCredit", L"ref.gallery"));
    EXPECT_EQ(node({4, 0, 1, 0}).attribID, referenced(L"attr.caption", L"ref.gallery"));
    EXPECT_FALSE(controller.isExpandable({4, 0, 1, 0}, true));

    // Listing the kind again takes away what was listed under its types.
    controller.nodeExpanded({4, 0});
    EXPECT_EQ(node({4, 0, 1}).childCount, 0);
    // The zero count alone wouldn't prove the removal. The model stores nodes by path, so a node
    // may stay behind uncounted and still turn up in searches.
    EXPECT_FALSE(model.isValid({4, 0, 1, 0}));
    EXPECT_EQ(children({4, 0}).size(), 3u);

    EXPECT_TRUE(controller.nodeExpanded({4, 3}));
    EXPECT_EQ(node({4, 3}).name, L"Entity reference types");
    EXPECT_EQ(children({4, 3}), (std::vector<std::wstring>{L"Manufacturer", L"Supplier"}));

    // Pseudo, price and table pseudo nodes are complete when built.
    for (const goxIntPath& complete : {goxIntPath{1}, goxIntPath{1, 0}, goxIntPath{2, 0}, goxIntPath{5},
                                       goxIntPath{5, 0}, goxIntPath{}, goxIntPath{9}})
        EXPECT_FALSE(controller.nodeExpanded(complete)) << complete.toString();
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttrTreeControllerTest, AnAttributeUnderAGroupShowsItsMetadataOnce)
{
    controller.getRoot();
    ASSERT_TRUE(controller.nodeExpanded({0, 1}));
    EXPECT_EQ(children({0, 1}),
              (std::vector<std::wstring>{L"Description", L"Keywords", L"Product name", L"Web address"}));
    EXPECT_TRUE(controller.isExpandable({0, 1, 0}, true));
    EXPECT_FALSE(controller.isExpandable({0, 1, 0}, false));

    // Both counts are taken just before the first attribute is opened, so the two differences
    // below are the cost of the metadata list alone.
    const int userTypes = op("getUserTypeDetail"), names = op("getAttributeDetails");
    ASSERT_TRUE(controller.nodeExpanded({0, 1, 0}));
    // The object name first, then the valid attributes of the attribute type in ID order.
    const std::vector<std::wstring> metadata = children({0, 1, 0});
    // Stops the test here if the list is too short, before its front and back are read.
    ASSERT_GE(metadata.size(), 4u);
    EXPECT_EQ(metadata.front(), L"Object name");
    EXPECT_EQ(node({0, 1, 0, 0}).attribID, Factory::createObjectName());
    std::vector<std::wstring> ids;
    // Starts at 1 because the object name at 0 is put in front and takes no part in the ID order.
    for (int32_t i = 1; i < node({0, 1, 0}).childCount; ++i)
        ids.push_back(node({0, 1, 0, i}).attribID.getID());
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    // Shows that the sort key is the ID and not the shown text: "Product name" stands last because
    // its ID is attr.name.
    EXPECT_EQ(ids.back(), L"attr.name");
    EXPECT_EQ(metadata.back(), L"Product name");
    EXPECT_EQ(op("getUserTypeDetail"), userTypes + 1);
    EXPECT_EQ(op("getAttributeDetails"), names + 1) << "the names in one batch";

    // Again: nothing changes and nothing is asked; another attribute reuses the list.
    const int before = requests();
    // False means that the metadata is already listed under this node. The next attribute gets
    // true, since its own children are new, yet the unchanged request count shows that they come
    // from the list fetched before.
    EXPECT_FALSE(controller.nodeExpanded({0, 1, 0}));
    EXPECT_TRUE(controller.nodeExpanded({0, 1, 2}));
    EXPECT_EQ(requests(), before);
    EXPECT_EQ(children({0, 1, 2}), metadata);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttrTreeControllerTest, AGroupReadAgainWithFewerEntriesKeepsNothingElse)
{
    controller.getRoot();
    ASSERT_TRUE(controller.nodeExpanded({0, 1}));
    ASSERT_TRUE(controller.nodeExpanded({0, 1, 3}));  // metadata below the last attribute
    ASSERT_TRUE(model.isValid({0, 1, 3, 0}));
    // Two entries in place of the four listed before, and deliberately not in name order:
    // attr.weburl comes first here, while the tree must show "Product name" before "Web address".
    const std::string reply =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
        "<ns1:getAttributeGroupResponse xmlns:ns1=\"urn:AttributeGroupWS\"><getAttributeGroupReturn>"
        "<attributeDetails><id>attr.weburl</id><name>Web address</name><status>OK</status></attributeDetails>"
        "<attributeDetails><id>attr.name</id><name>Product name</name><status>OK</status></attributeDetails>"
        "<id>grp.general</id><name>General</name><status>OK</status>"
        "</getAttributeGroupReturn></ns1:getAttributeGroupResponse></soapenv:Body></soapenv:Envelope>";
    ASSERT_TRUE(server->cannedReply("getAttributeGroup", reply));
    EXPECT_TRUE(controller.nodeExpanded({0, 1}));
    EXPECT_EQ(children({0, 1}), (std::vector<std::wstring>{L"Product name", L"Web address"}));
    for (const goxIntPath& gone : {goxIntPath{0, 1, 2}, goxIntPath{0, 1, 3}, goxIntPath{0, 1, 3, 0}})
        EXPECT_FALSE(model.isValid(gone)) << gone.toString();
    // "Web address" moved from index 3 to index 1. The metadata opened at its old place must
    // neither follow it nor stay with the index.
    EXPECT_EQ(node({0, 1, 1}).childCount, 0);
    size_t below = 0;
    // Counts stored nodes at any depth below {0, 1}, whether a parent counts them or not. The
    // length is tested first, so that both indexes exist when they are read. Two nodes are left,
    // the two attributes.
    for (const auto& [path, value] : model.getNodes())
        below += path.size() > 2 && path[0] == 0 && path[1] == 1;
    EXPECT_EQ(below, 2u);
    EXPECT_EQ(unreachable(), 0u);
}

TEST_F(AttrTreeControllerTest, TableTypesArriveOnExpansionGroupsFirst)
{
    controller.getRoot();
    EXPECT_TRUE(controller.nodeExpanded({3}));
    // Groups come before types and each part is sorted by name, so "Size chart" is last although S
    // sorts before T. The same holds one level down, where the group "Materials" stands before
    // "Care & cleaning".
    EXPECT_EQ(children({3}), (std::vector<std::wstring>{L"Commercial tables", L"Technical tables", L"Size chart"}));
    EXPECT_EQ(node({3, 1}).kind, Node::kGroupNode);
    EXPECT_EQ(node({3, 2}).kind, Node::kAttributeNode);
    EXPECT_TRUE(controller.nodeExpanded({3, 1}));
    EXPECT_EQ(children({3, 1}), (std::vector<std::wstring>{L"Materials", L"Care & cleaning", L"Dimensions"}));

    struct Icon {
        goxIntPath path;
        std::wstring file;
    };
    // Lists the asset and product reference types, since their nodes {4, 0, 0} and {4, 1, 0} don't
    // exist until then and a path outside the tree has no icon, as {7, 7} shows.
    controller.nodeExpanded({4, 0});
    controller.nodeExpanded({4, 1});
    const Icon icons[] = {
        {{0}, L"AttributeGroup.gif"},     {{3}, L"TableTypesGroup.gif"},     {{3, 1}, L"TableTypesGroup.gif"},
        {{3, 2}, L"TableTypes.gif"},      {{4, 0, 0}, L"AssetReference.gif"}, {{4, 1, 0}, L"ProductReference.gif"},
        {{1, 0}, L"ReferenceType.gif"},   {{1, 1}, L"Attribute.gif"},         {{2, 0, 0}, L"Attribute.gif"},
        {{4, 0}, L"AttributeGroup.gif"},  {{7, 7}, L""},
    };
    for (const Icon& icon : icons)
        EXPECT_EQ(controller.getIconFileName(icon.path), icon.file) << icon.path.toString();
    // The asset content counts as an asset although it stands in the object branch, and so does a
    // type below the asset references. A type below the product references does not.
    EXPECT_TRUE(controller.isAssetPath({1, 0}));
    EXPECT_TRUE(controller.isAssetPath({4, 0, 2}));
    EXPECT_FALSE(controller.isAssetPath({4, 1, 0}));
}

TEST_F(AttrTreeControllerTest, AContextChangeEmptiesEveryViewBeforeAndRebuildsItAfter)
{
    std::vector<std::string> calls;
    // Both views write into the same vector, so the order of the calls across the views can be
    // checked.
    RecordingView first(calls), second(calls);
    controller.getRoot();
    controller.getPathToAttribute(attr(L"attr.width"), false);
    // Makes sure that a search result is stored. Without it, the later check that the path is
    // empty would pass even if the reset cleared nothing.
    ASSERT_FALSE(controller.foundPath.empty());
    controller.getGenericTransformations();
    DbContextWorkspaceChange::it.notify();
    // Every view is told to empty itself while the tree still exists, then the tree goes, and
    // after that every view is told to build. The recording views don't build anything, so the
    // second one also finds no tree.
    EXPECT_EQ(calls, (std::vector<std::string>{"empty tree", "empty tree", "build none", "build none"}));
    EXPECT_TRUE(controller.foundPath.empty());
    EXPECT_EQ(controller.searchedAttribID, goxAttribID());
    EXPECT_TRUE(model.getNodes().empty());
    EXPECT_TRUE(model.genericTransformationsStale);

    // Without a tree the views are only rebuilt; other subjects change nothing.
    calls.clear();
    DbConnectionChange::it.notify();
    DbTemplateTypeChange::it.notify();
    // Both entries come from the connection change, one for each view. With no tree there is
    // nothing to empty, and the template type change adds no call.
    EXPECT_EQ(calls, (std::vector<std::string>{"build none", "build none"}));
    {
        RecordingView gone(calls);
    }
    // The view from the inner block has left the list on its destruction. If it stayed, the next
    // notification would call an object that no longer exists.
    EXPECT_EQ(controller.views.size(), 2u);
}

// A state is 0 for unchecked, 1 for checked and 2 for mixed. A change is passed down to everything
// below the node and then worked out again for each parent up to the root.
TEST_F(AttrTreeControllerTest, CheckStatesPropagateUpToTheRoot)
{
    controller.getRoot();
    controller.setCheckedState({1, 0}, true);
    EXPECT_EQ(model.getCheckState({1, 0}), 1);
    EXPECT_EQ(model.getCheckState({1}), 2);
    EXPECT_EQ(model.getCheckState({}), 2);
    // Ticks the other six of the seven object attributes. The branch then turns from mixed to
    // checked, while the root stays mixed because the other branches are unchecked.
    for (int32_t i = 1; i < 7; ++i)
        controller.setCheckedState({1, i}, true);
    EXPECT_EQ(model.getCheckState({1}), 1) << "all children checked";
    EXPECT_EQ(model.getCheckState({}), 2);
    controller.setCheckedState({1, 3}, false);
    EXPECT_EQ(model.getCheckState({1}), 2);

    // Checking a group checks everything below it, and the root all.
    controller.setCheckedState({2}, true);
    EXPECT_EQ(model.getCheckState({2, 1, 3}), 1);
    controller.setCheckedState({}, true);
    for (const auto& [path, value] : model.getNodes())
        EXPECT_EQ(model.getCheckState(path), 1) << path.toString();
    EXPECT_EQ(controller.getNumSelected({}), controller.getTotalNumAttrs({}));

    // Children all mixed make a mixed parent; a parent without children is unchecked.
    controller.setCheckedState({2, 0, 0}, false);
    controller.setCheckedState({2, 1, 0}, false);
    // Three of the four price parts are still checked, which makes this price mixed. The branch
    // above it now has no child that is fully checked, yet it must not fall to unchecked.
    EXPECT_EQ(model.getCheckState({2, 0}), 2);
    EXPECT_EQ(model.getCheckState({2}), 2);
    controller.setCheckedState({}, false);
    controller.setCheckedState({3}, true);
    EXPECT_EQ(model.getCheckState({}), 2);
    // Takes the path of a child and works upwards from its parent, and the child itself need not
    // exist. The tick set directly on {3} is lost, because a parent's state comes from its
    // children and {3} has none. The root then has nothing checked below it either.
    controller.recalcParentState({3, 0});
    EXPECT_EQ(model.getCheckState({3}), 0) << "recomputed without children";
    EXPECT_EQ(model.getCheckState({}), 0);

    // Counts: a group never expanded counts as one leaf.
    controller.setCheckedState({}, false);
    EXPECT_EQ(controller.getTotalNumAttrs({1}), 7);
    // Four groups that were never opened count as four leaves, however many attributes the server
    // holds for them. The total therefore grows as groups are expanded.
    EXPECT_EQ(controller.getTotalNumAttrs({0}), 4);
    EXPECT_EQ(controller.getTotalNumAttrs({9}), 0);
    controller.setCheckedState({2, 0}, true);
    // One price with its four parts. The price node and the branch above it aren't leaves and add
    // nothing.
    EXPECT_EQ(controller.getNumSelected({}), 4);
    EXPECT_EQ(controller.getNumSelected({9}), 0);

    // Disabling goes down through all levels, here to a part two levels below, and leaves the
    // neighbouring branches alone.
    controller.enableCheckBox({2}, false);
    EXPECT_FALSE(node({2}).enabled);
    EXPECT_FALSE(node({2, 1, 2}).enabled);
    EXPECT_TRUE(node({1}).enabled);
}

TEST_F(AttrTreeControllerTest, UpdateOptionsFollowTheBranchRules)
{
    controller.getRoot();
    // The table types and the product reference types must be listed so that the cases can tick
    // them. The server groups are left closed on purpose: ticking {0, 1} must still yield its four
    // attributes, and {0, 3} also those of the group inside it.
    controller.nodeExpanded({3});
    controller.nodeExpanded({4, 1});
    struct Case {
        const char* what;
        goxIntPath checked;
        std::vector<std::wstring> attributes, assets, tables;
        bool allTables;
    };
    // The three asset reference types. Two cases below expect them although the asset references
    // at {4, 0} are never opened in this test.
    const std::vector<std::wstring> allAssets = {L"ref.datasheet", L"ref.gallery", L"ref.mainImage"};
    // The same entry can be reported differently depending on where the tick is. A table type
    // ticked by itself gives its name and its ID, through its group just the ID, and through the
    // whole branch nothing but the allTables flag. The asset content goes to the assets when
    // ticked at {1, 0}, but to the attributes through branch {5}.
    const Case cases[] = {
        {"the table types branch", {3}, {}, {}, {}, true},
        {"one table type", {3, 2}, {}, {}, {L"Size chart", L"TT.SizeChart"}, false},
        {"a table type group", {3, 1}, {}, {}, {L"TT.Care", L"TT.Dimensions", L"TT.Fabric"}, false},
        {"the object pseudo branch", {1}, {L"varlo.pseudoObjectID", L"varlo.pseudoObjectName"}, {}, {}, false},
        {"the asset content", {1, 0}, {}, {L"varlo.asset.content"}, {}, false},
        {"the key letter", {1, 3}, {L"varlo.pseudoKeyletter"}, {}, {}, false},
        {"the table pseudo branch", {5}, {L"varlo.asset.content", L"varlo.pseudoTableText"}, {}, {}, false},
        {"the product references", {4, 1}, {}, allAssets, {}, false},
        {"the references branch", {4}, {}, allAssets, {}, false},
        {"a product reference type", {4, 1, 0}, {L"ref.accessory"}, {}, {}, false},
        {"a price type", {2, 0}, {L"price.retail/1", L"price.retail/2", L"price.retail/3", L"price.retail/4"}, {}, {},
         false},
        {"a server group", {0, 1}, {L"attr.description", L"attr.keywords", L"attr.name", L"attr.weburl"}, {}, {},
         false},
        {"a group with a group inside", {0, 3},
         {L"attr.height", L"attr.material", L"attr.weight", L"attr.width"}, {}, {}, false},
        {"nothing", {9}, {}, {}, {}, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Clears the ticks of the case before, which would otherwise add to this one's result.
        checkOnly(each.checked);
        const goxUpdateOptions& options = controller.getUpdateOptions();
        // The result is the controller's own member, which the next call fills again. A caller
        // that needs the options for longer has to copy them.
        EXPECT_EQ(&options, &controller.updateOptions);
        EXPECT_EQ(idsOf(options.attributes), each.attributes);
        EXPECT_EQ(idsOf(options.assets), each.assets);
        EXPECT_EQ(idsOf(options.tables), each.tables);
        EXPECT_EQ(options.allTable, each.allTables);
        EXPECT_FALSE(options.allAttr || options.allAsset || options.confirmed);
    }
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttrTreeControllerTest, PlaceDataOfEachKindOfNode)
{
    controller.getRoot();
    // Parents are opened before their children, since a path below an unopened node isn't in the
    // tree and would give no place data.
    controller.nodeExpanded({0, 1});
    controller.nodeExpanded({0, 1, 0});
    controller.nodeExpanded({3});
    controller.nodeExpanded({4, 0});
    controller.nodeExpanded({4, 0, 1});
    const goxKOVAObjectRef product(L"P100", L"Product");
    // Should reach the price value alone: {2, 0, 3} expects 3, while the currency of the same
    // price and the price group expect 0. The transformation set next is expected in every case.
    controller.priceNumber = 3;
    controller.transformationID = goxTransformation::ID(L"tr.web");
    struct Case {
        const char* what;
        goxIntPath path;
        std::wstring source;
        goxPlaceData::TextType type;
        int32_t priceNumber;
        std::wstring sourceRef, attributeRef, objectID, objectType, referenceID;
    };
    // A reserved source that stands for the template section. It is carried as the attribute
    // reference and not as the source reference, so even the key letter, which ignores an ordinary
    // source, takes it.
    const std::wstring section = goxKOVAStringSupport::TEMPLATE_SECTION_PSEUDO_ATT_REF;
    // An ordinary source is taken over by the plain attribute, while the key letter, the table
    // type and the asset reference type leave it out. For a metadata attribute the object changes
    // too: it describes an attribute, so the reference names attr.description of type "Attribute"
    // in place of P100.
    const Case cases[] = {
        {"asset content", {1, 0}, L"", goxPlaceData::Asset, 0, L"", L"", L"P100", L"Product", L""},
        {"a price value", {2, 0, 3}, L"", goxPlaceData::TemplateAttribute, 3, L"", L"", L"P100", L"Product", L""},
        {"a price currency", {2, 0, 0}, L"", goxPlaceData::TemplateAttribute, 0, L"", L"", L"P100", L"Product", L""},
        {"a price group", {2, 0}, L"", goxPlaceData::AttributeGroup, 0, L"", L"", L"P100", L"Product", L""},
        {"a server group", {0, 1}, L"", goxPlaceData::AttributeGroup, 0, L"", L"", L"P100", L"Product", L""},
        {"an attribute with a source", {0, 1, 1}, L"ref.accessory", goxPlaceData::TemplateAttribute, 0,
         L"ref.accessory", L"", L"P100", L"Product", L""},
        {"the key letter takes no source", {1, 3}, L"ref.accessory", goxPlaceData::TemplateAttribute, 0, L"", L"",
         L"P100", L"Product", L""},
        {"the key letter in a template section", {1, 3}, section, goxPlaceData::TemplateAttribute, 0, L"", section,
         L"P100", L"Product", L""},
        {"a table type", {3, 2}, L"ref.accessory", goxPlaceData::Table, 0, L"", L"", L"P100", L"Product", L""},
        {"an asset reference type", {4, 0, 1}, L"ref.accessory", goxPlaceData::Asset, 0, L"", L"", L"P100",
         L"Product", L""},
        {"a metadata attribute", {0, 1, 0, 1}, L"", goxPlaceData::TemplateAttribute, 0, L"", L"",
         L"attr.description", L"Attribute", L""},
        {"a reference attribute", {4, 0, 1, 0}, L"", goxPlaceData::TemplateAttribute, 0, L"", L"ref.gallery",
         L"P100", L"Product", L"ref.gallery"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // assignPlaceData reads the source from the controller and not from an argument, so it has
        // to be set before each call.
        controller.referenceSource = each.source;
        goxPlaceData placeData;
        controller.assignPlaceData(placeData, each.path, product);
        ASSERT_TRUE(placeData.hasData());
        EXPECT_EQ(placeData.getTextType(), each.type);
        const goxAttribID& id = placeData.getAttribID();
        EXPECT_EQ(id.getID(), node(each.path).attribID.getID());
        EXPECT_EQ(id.getPriceNumber(), each.priceNumber);
        EXPECT_EQ(id.getTransformationID().getID(), L"tr.web");
        EXPECT_EQ(id.getSourceRef().getID(), each.sourceRef);
        EXPECT_EQ(id.getAttributeRef().getID(), each.attributeRef);
        EXPECT_EQ(placeData.getObjectRef().getObjectID(), each.objectID);
        EXPECT_EQ(placeData.getObjectRef().getObjectTypeID(), each.objectType);
        EXPECT_EQ(placeData.getReferenceID().getID(), each.referenceID);
    }
    goxPlaceData nothing;
    controller.assignPlaceData(nothing, {9, 9}, product);
    // A path outside the tree leaves the place data empty, so callers can test hasData before they
    // use it.
    EXPECT_FALSE(nothing.hasData());
    EXPECT_FALSE(controller.priceWithNEntry({2, 0}));
    EXPECT_FALSE(controller.isReferenceSourceAllowed({9}));

    // The placed metadata attribute is found again below its attribute.
    controller.referenceSource.clear();
    goxPlaceData metadata;
    controller.assignPlaceData(metadata, {0, 1, 0, 1}, product);
    // attr.description stands both at {0, 1, 0} and among the metadata below it. The object type
    // "Attribute" in the place data is what tells the two apart.
    EXPECT_EQ(controller.getPathToPlaceData(metadata), (goxIntPath{0, 1, 0, 1}));
    goxPlaceData plain;
    controller.assignPlaceData(plain, {0, 1, 1}, product);
    EXPECT_EQ(controller.getPathToPlaceData(plain), (goxIntPath{0, 1, 1}));
    // An attribute that is also metadata is found first where it stands first in path order.
    goxPlaceData name;
    controller.assignPlaceData(name, {0, 1, 2}, product);
    // The path found isn't the one that was assigned. attr.name is also the metadata entry at {0,
    // 1, 0, 3}, and that path sorts before {0, 1, 2} because 0 < 2 at the third index. The
    // metadata is there because {0, 1, 0} was opened above.
    EXPECT_EQ(controller.getPathToPlaceData(name), (goxIntPath{0, 1, 0, 3}));
}

TEST_F(AttrTreeControllerTest, TransformationsAreFetchedOnceAndMatchedByAnAnchoredCaseSensitivePrefix)
{
    controller.getRoot();
    const goxUserTypeDetail::ID retail(L"price.retail");
    const int before = op("getTransformations");
    controller.getSpecificTransformations(Factory::createPriceValue(retail));
    goxAttribID nth = Factory::createPriceCurrency(retail);
    // A different part and a price number must not lead to a second request, so neither may be
    // part of what the cached list is stored under.
    nth.setPriceNumber(2);
    controller.getSpecificTransformations(nth);
    EXPECT_EQ(op("getTransformations"), before + 1) << "the parts of one price share their list";

    const goxAttribID image = attr(L"attr.image");
    EXPECT_EQ(namesOf(controller.getSpecificTransformations(image)),
              (std::vector<std::wstring>{L"Print for Web", L"Print quality", L"Thumbnail", L"Web", L"Web large",
                                         L"Webshop", L"web small"}));
    // By ID then name: tr.web, tr.weblarge, tr.webshop; not "web small", not "Print for Web".
    EXPECT_EQ(namesOf(controller.getMatchingSpecificTransformations(L"Web", image)),
              (std::vector<std::wstring>{L"Web", L"Web large", L"Webshop"}));
    EXPECT_EQ(namesOf(controller.getMatchingSpecificTransformations(L"web", image)),
              (std::vector<std::wstring>{L"web small"}));
    // The trailing space counts as part of the prefix. If it were trimmed, "Webshop" would match.
    EXPECT_TRUE(controller.getMatchingSpecificTransformations(L"Webs ", image).empty());
    EXPECT_EQ(op("getTransformations"), before + 2);

    // Generic ones: those that apply to every attribute, asked for once until a reset.
    EXPECT_EQ(namesOf(controller.getMatchingGenericTransformations(L"")), (std::vector<std::wstring>{L"Thumbnail"}));
    EXPECT_EQ(namesOf(controller.getMatchingGenericTransformations(L"Thumb")),
              (std::vector<std::wstring>{L"Thumbnail"}));
    EXPECT_TRUE(controller.getMatchingGenericTransformations(L"thumb").empty());
    // Three generic searches cost one request, since each filters the same stored list.
    EXPECT_EQ(op("getTransformations"), before + 3);

    // Several paths: the first one's result; the others land in the cache.
    controller.nodeExpanded({0, 2});  // Media: Asset data, Data sheet, Main image
    // The main image, whose list is already cached, the data sheet, whose list is not, and a path
    // outside the tree. One more request is therefore expected, and the missing path must not
    // cause any.
    const std::vector<goxIntPath> paths = {{0, 2, 2}, {0, 2, 1}, {9}};
    EXPECT_EQ(namesOf(controller.getMatchingSpecificTransformations(L"Web", paths)),
              (std::vector<std::wstring>{L"Web", L"Web large", L"Webshop"}));
    const int fetched = op("getTransformations");
    EXPECT_EQ(fetched, before + 4) << "attr.datasheet fetched beside the cached attr.image";
    // An empty prefix matches every name, so this returns the whole list that the call before
    // stored for the data sheet.
    EXPECT_EQ(namesOf(controller.getMatchingSpecificTransformations(L"", attr(L"attr.datasheet"))),
              (std::vector<std::wstring>{L"Greyscale", L"Thumbnail"}));
    EXPECT_TRUE(controller.getMatchingSpecificTransformations(L"", std::vector<goxIntPath>{{9}}).empty());
    EXPECT_EQ(op("getTransformations"), fetched);
    EXPECT_EQ(alertCount(), 0u);
}

// Finding an attribute adds the server's chain of groups where the tree lacks it and keeps
// every other group, what was opened below it and every tick: the template panel searches
// whenever the caret enters a tag, and all attribute trees share the model.
TEST_F(AttrTreeControllerTest, FindingAnAttributeKeepsTheOtherGroupsAndTheirTicks)
{
    controller.getRoot();
    const std::vector<std::wstring> groups{L"Commercial", L"General", L"Media", L"Technical data"};
    ASSERT_EQ(children({0}), groups);
    ASSERT_TRUE(controller.nodeExpanded({0, 0}));
    // One tick below an opened group and one on a group that is still closed. A merge can lose the
    // first by rebuilding the group, and must pass the second on to nodes that are added later.
    controller.setCheckedState({0, 0, 1}, true);
    controller.setCheckedState({0, 3}, true);
    const int32_t shown = node({0}).childCount;

    const goxIntPath keywords = controller.getPathToAttribute(attr(L"attr.keywords"), false);
    // General was never opened, so the search adds just the attribute it looked for and Keywords
    // is at index 0. In the fully listed group it is at index 1, behind Description.
    ASSERT_EQ(keywords, (goxIntPath{0, 1, 0}));
    EXPECT_EQ(node(keywords).name, L"Keywords");
    EXPECT_EQ(node({0}).childCount, shown);
    EXPECT_EQ(children({0}), groups);
    EXPECT_EQ(children({0, 0}), (std::vector<std::wstring>{L"Order number", L"Price", L"Stock"}));
    EXPECT_EQ(model.getCheckState({0, 0, 1}), 1);
    EXPECT_EQ(model.getCheckState({0, 0}), 2);
    EXPECT_EQ(model.getCheckState({0, 3}), 1);
    EXPECT_EQ(model.getCheckState(keywords), 0);

    // Further attributes of a group join it in name order, groups first; the nodes after one
    // move up one, each with what was opened below it and every tick, and a later search finds
    // them where they now are. Main image is opened to its metadata, one of them ticked.
    EXPECT_EQ(controller.getPathToAttribute(attr(L"attr.image"), false), (goxIntPath{0, 2, 0}));
    ASSERT_TRUE(controller.nodeExpanded({0, 2, 0}));
    const std::vector<std::wstring> metadata = children({0, 2, 0});
    ASSERT_GT(metadata.size(), 1u);
    // This tick is the one to follow: its node starts at {0, 2, 0, 0} and, after two insertions
    // before Main image, must be found at {0, 2, 2, 0}.
    controller.setCheckedState({0, 2, 0, 0}, true);
    ASSERT_EQ(model.getCheckState({0, 2, 0}), 2);
    // "Data sheet" sorts before "Main image" and takes index 0, which moves Main image to 1. The
    // caption then brings in the group "Asset data", which goes in front of both and moves Main
    // image on to 2.
    EXPECT_EQ(controller.getPathToAttribute(attr(L"attr.datasheet"), false), (goxIntPath{0, 2, 0}));
    EXPECT_EQ(controller.getPathToAttribute(attr(L"attr.caption"), false), (goxIntPath{0, 2, 0, 0}));
    EXPECT_EQ(children({0, 2}), (std::vector<std::wstring>{L"Asset data", L"Data sheet", L"Main image"}));
    EXPECT_EQ(children({0, 2, 2}), metadata);
    // The ticked metadata had exactly this path before the insertions, and now the caption is
    // here. Its tick must have moved with the node and not stayed with the path.
    EXPECT_EQ(model.getCheckState({0, 2, 0, 0}), 0);
    EXPECT_EQ(model.getCheckState({0, 2, 1}), 0);
    EXPECT_EQ(model.getCheckState({0, 2, 2}), 2) << "Main image keeps its state";
    EXPECT_EQ(model.getCheckState({0, 2, 2, 0}), 1) << "and its ticked metadata";
    EXPECT_EQ(model.getCheckState({0, 2, 2, 1}), 0);
    EXPECT_EQ(model.getCheckState({0, 2}), 2);
    // The first search for this attribute found {0, 2, 0}. Repeating it must give the new place,
    // so a path found earlier can't be reused once nodes have moved.
    EXPECT_EQ(controller.getPathToAttribute(attr(L"attr.image"), false), (goxIntPath{0, 2, 2}));
    // New under a ticked group: ticked.
    EXPECT_EQ(controller.getPathToAttribute(attr(L"attr.width"), false), (goxIntPath{0, 3, 0, 0}));
    EXPECT_EQ(model.getCheckState({0, 3, 0}), 1);
    EXPECT_EQ(model.getCheckState({0, 3, 0, 0}), 1);
    EXPECT_EQ(children({0}), groups);
    EXPECT_EQ(unreachable(), 0u);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttrTreeControllerTest, AttributeAndTableSearchesLoadWhatTheyNeedAndCacheTheResult)
{
    controller.getRoot();
    controller.nodeExpanded({0, 0});
    controller.nodeExpanded({0, 0, 1});
    // Not in the tree yet: the server's chain of groups is merged in beside what the attribute
    // groups showed (the opened Commercial group stays as it was).
    const goxIntPath weight = controller.getPathToAttribute(attr(L"attr.weight"), false);
    // An empty path would have no parent to look at below, so the test stops here if nothing was
    // found.
    ASSERT_FALSE(weight.empty());
    EXPECT_EQ(weight, (goxIntPath{0, 3, 0, 0}));
    EXPECT_EQ(node(weight).attribID, attr(L"attr.weight"));
    EXPECT_EQ(node(weight.getParent()).name, L"Dimensions");
    EXPECT_EQ(children({0, 0}), (std::vector<std::wstring>{L"Order number", L"Price", L"Stock"}));
    EXPECT_EQ(unreachable(), 0u);
    int before = requests();
    EXPECT_EQ(controller.getPathToAttribute(attr(L"attr.weight"), false), weight);
    EXPECT_EQ(requests(), before) << "the same search again asks nothing";
    // The other asset choice searches again (and finds no asset node of that ID).
    EXPECT_TRUE(controller.getPathToAttribute(attr(L"attr.weight"), true).empty());
    // The asset choice is part of what identifies a stored search. If the ID alone decided, this
    // call would wrongly return the path found just before.
    EXPECT_GT(requests(), before);

    // An asset reference type, and an attribute reached through a reference type.
    const goxIntPath gallery = controller.getPathToAttribute(attr(L"ref.gallery"), true);
    // None of the reference kinds was opened before, so the search itself has to list the asset
    // reference types.
    EXPECT_EQ(gallery, (goxIntPath{4, 0, 1}));
    // An attribute reached through a product reference type: the type is listed, then opened.
    const goxIntPath orderNumber =
        controller.getPathToAttribute(referenced(L"attr.ordernumber", L"ref.accessory"), false);
    EXPECT_EQ(orderNumber, (goxIntPath{4, 1, 0, 0}));
    // The whole attribute list of the type is loaded, not just the attribute searched for, so the
    // node looks as if the user had opened it.
    EXPECT_EQ(node({4, 1, 0}).childCount, 2);
    EXPECT_TRUE(controller.getPathToAttribute(attr(L"attr.nope"), false).empty());
    EXPECT_EQ(alertCount(), 1u) << "the unknown attribute's path is reported";
    host::Session::current().clearAlerts();

    // Tables: found after the table types are expanded; an unknown one leaves the empty path.
    const goxIntPath fabric = controller.getPathToTable(attr(L"TT.Fabric"));
    // Three levels had to be opened for this: the table types, the group "Technical tables" and
    // the group "Materials" inside it.
    EXPECT_EQ(fabric, (goxIntPath{3, 1, 0, 0}));
    before = requests();
    EXPECT_EQ(controller.getPathToTable(attr(L"TT.Fabric")), fabric);
    EXPECT_EQ(requests(), before);
    EXPECT_TRUE(controller.getPathToTable(attr(L"TT.Nope")).empty());
    // An unknown table is silent, while the unknown attribute above raised an alert. The alerts
    // were cleared in between so that this count covers the table searches alone.
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(AttrTreeControllerTest, TypeAheadMatchesAreFoundAndLoadedOnlyWhenAllowed)
{
    controller.getRoot();
    // Makes a match whose path holds an unrelated entry first and the searched one last, so it is
    // the last entry that has to be found. The user type says which branch to look in.
    auto result = [](const std::wstring& id, const std::wstring& userType) {
        goxTypeAheadSearchResult match;
        match.path = {goxKOVAObjectRef(L"top", L"x"), goxKOVAObjectRef(id, userType)};
        match.userType = userType;
        return match;
    };
    // A reference type not yet listed: the root without expansion, found with it.
    const goxTypeAheadSearchResult supplier = result(L"ref.supplier", L"referencetype.entity");
    // The empty path stands for "not found" here, and it is also the root's path. With expansion
    // allowed, the entity references are listed and Supplier follows Manufacturer, at index 1.
    EXPECT_TRUE(controller.getPathToSelectedResult(supplier, false).empty());
    EXPECT_EQ(controller.getPathToSelectedResult(supplier, true), (goxIntPath{4, 3, 1}));

    struct Case {
        goxTypeAheadSearchResult match;
        goxIntPath expected;
    };
    // A price leads to its value part at index 3 and not to the price's own node. The ID alone
    // isn't enough: attr.width is found as a normal attribute, but the same ID with the user type
    // "Product" gives the empty path, although the node is in the tree by then.
    const Case cases[] = {
        {result(L"price.dealer", L"Term-list user-type root"), {2, 1, 3}},
        // The server's chain of groups is merged in beside the other groups.
        {result(L"attr.width", L"varlo.normalattribute"), {0, 3, 0, 0}},
        {result(L"grp.dimensions", L"varlo.grouping attribute"), {0, 3, 0}},
        {result(L"TT.Care", L"table type"), {3, 1, 1}},
        {result(L"attr.width", L"Product"), {}},
        {goxTypeAheadSearchResult(), {}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.match.userType);
        EXPECT_EQ(controller.getPathToSelectedResult(each.match, true), each.expected);
    }

    // Each node looked at is traced under "typeAheadSearch".
    const kovatest::CachedLog log;
    controller.getPathToSelectedResult(result(L"nothing", L"table type"), false);
    EXPECT_EQ(log.count(" = (1)varlo.pseudoAttrGrp"), 1u);
}

}  // namespace

}  // namespace goxAttrTreeControllerTest
