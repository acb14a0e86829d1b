// The structure tree controller over the sample server through the UI facade: the top level, an
// expanded object's children in their order and with their texts, refreshes, drag data, asset
// paths, publications read in the main workspace, failures and the change subjects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIServerFixture.h"
#include "goxTreeController.h"
#include "goxTreeModel.h"
#include "goxTreeModelTestAccess.h"
#include "goxUIDBInterface.h"
#include "host/Session.h"
#include "support/DataSetCopy.h"

namespace goxTreeControllerTest {

// Expansion is the centre of these tests: nodeExpanded asks the server for an object, stores its
// children in the shared goxTreeModel and answers whether anything changed. Tests start from the
// loaded top or plant root objects directly, expand, and then read nodes, display texts, asset
// paths or drag data back by path. Server request counts and session alerts show what was fetched
// and reported, and this function wraps given details in a reply envelope for answers the sample
// data cannot give. The tree model, the settings and the view hook outlive a test, so the fixture
// clears or restores them.
std::string objectListReply(const std::string& details)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
           "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
           "<ns1:getObjectListResponse xmlns:ns1=\"urn:ObjectRetrievalWS\"><getObjectListReturn>" +
           details + "</getObjectListReturn></ns1:getObjectListResponse></soapenv:Body></soapenv:Envelope>";
}

class TreeControllerTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        goxTreeModelTestAccess::clear();
        // Saved before the changes below so that TearDown can put the user's settings back.
        preferences = goxKOVAUtils::getKOVAAppDataHolder();
        goxKOVAAppDataHolder shown = preferences;
        // The child counts and positions expected in the tests depend on these settings; with the
        // images off, for example, the shirt has fewer children.
        shown.showAttributes = goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1;
        shown.showTables = true;
        shown.showImages = true;
        shown.showIDAfterName = false;
        goxKOVAUtils::setKOVAAppDataHolder(shown);
    }
    void TearDown() override
    {
        // Cleared first, because a hook may write into a local of the finished test body and the
        // steps below must not reach it.
        goxTreeController::viewCallHook = nullptr;
        goxTreeModelTestAccess::clear();
        goxTreeModel::it().markMountedItems = false;
        goxTreeModel::it().mountedItems.clear();
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        UIServerFixture::TearDown();
    }
    // A root whose children are the given objects, as an expansion would store them.
    void plant(const std::vector<goxKOVAObjectRef>& objects, const std::vector<std::wstring>& userTypes = {})
    {
        // The root needs its child count before the children are stored, since walks over the tree
        // stop at childCount.
        goxTreeModel::it().setRootNode(static_cast<int32_t>(objects.size()));
        for (size_t i = 0; i < objects.size(); ++i) {
            goxObjectDetail detail;
            detail.object = objects[i];
            // The object ID serves as the name; a test that needs to tell the two apart sets the
            // name itself.
            detail.name = objects[i].getObjectID();
            // The list of user types may be shorter than the list of objects; the rest get an
            // empty type.
            detail.userTypeID = i < userTypes.size() ? userTypes[i] : L"";
            controller.setNode({static_cast<int32_t>(i)}, detail, -1);
        }
    }
    std::vector<std::wstring> shownChildren(const goxIntPath& path) const
    {
        std::vector<std::wstring> out;
        goxTreeModel& model = goxTreeModel::it();
        // Validity is tested before the node is read, so a path that is not in the tree gives an
        // empty list.
        for (int32_t i = 0; model.isValid(path) && i < model.getNodeData(path).childCount; ++i)
            out.push_back(controller.getDisplayString(path.getChild(i)));
        return out;
    }
    // A running total for the server, so tests compare it with a value noted beforehand.
    int objectLists() const { return server->count("op getObjectList"); }
    size_t alertCount() const { return host::Session::current().alerts().size(); }

    goxTreeController& controller = goxTreeController::it();
    goxKOVAAppDataHolder preferences;
    const goxKOVAObjectRef shirt{L"1234", L"Product"};
};

TEST_F(TreeControllerTest, TheTopIsLoadedOnceWithTheTopClassifications)
{
    const int before = objectLists();
    // The root's path is the empty path, so the result says nothing about success; the useful
    // effect is that the top level is loaded.
    EXPECT_TRUE(controller.getRoot().empty());
    EXPECT_EQ(shownChildren({}), (std::vector<std::wstring>{L"Catalogue 2026", L"Bestsellers"}));
    EXPECT_EQ(goxTreeModel::it().getNodeData({1}).objectRef.getObjectID(), L"CL4");
    controller.getRoot();
    EXPECT_EQ(objectLists(), before + 1) << "a loaded root is not asked for again";

    // Expanding a classification lists its classifications; a product node shows its texts.
    EXPECT_TRUE(controller.nodeExpanded({0}));
    const std::vector<std::wstring> top = shownChildren({0});
    ASSERT_FALSE(top.empty());
    EXPECT_EQ(top.back(), L"Accessories");
    // The answer tells whether the tree changed, not whether the node could be expanded.
    EXPECT_FALSE(controller.nodeExpanded({0})) << "unchanged data changes nothing";
    // A path without a node also answers false, and the alert count below shows that it is not
    // reported as an error.
    EXPECT_FALSE(controller.nodeExpanded({0, 0, 7})) << "no such node";
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(TreeControllerTest, AnObjectsChildrenInTheirOrder)
{
    plant({shirt});
    EXPECT_TRUE(controller.nodeExpanded({0}));
    goxTreeModel& model = goxTreeModel::it();
    // Two attributes, one table, three assets and two objects, in that order.
    ASSERT_EQ(model.getNodeData({0}).childCount, 8);
    struct Expected {
        goxNodeValue::Type type;
        std::wstring id;
        int32_t nth;
    };
    // For assets the price number holds the position among the assets of the same reference type:
    // ref.mainImage has 1 and 2, and ref.gallery starts at 1 again. The other children here have
    // 0.
    const Expected expected[] = {
        {goxNodeValue::attributeNode, L"attr.width", 0}, {goxNodeValue::attributeNode, L"attr.shade", 0},
        {goxNodeValue::tableNode, L"SizeChart", 0},      {goxNodeValue::assetNode, L"ref.mainImage", 1},
        {goxNodeValue::assetNode, L"ref.mainImage", 2},  {goxNodeValue::assetNode, L"ref.gallery", 1},
        {goxNodeValue::objectNode, L"", 0},              {goxNodeValue::objectNode, L"", 0},
    };
    for (int32_t i = 0; i < 8; ++i) {
        const goxNodeValue& child = model.getNodeData({0, i});
        EXPECT_EQ(child.type, expected[i].type) << i;
        EXPECT_EQ(child.attribID.getID(), expected[i].id) << i;
        EXPECT_EQ(child.attribID.getPriceNumber(), expected[i].nth) << i;
    }
    const std::vector<std::wstring> texts = shownChildren({0});
    EXPECT_EQ(texts[0], L"Width - 50 cm");
    EXPECT_EQ(texts[1], L"colour - Blue");
    // The first asset is named by its referenced object, the others by themselves.
    EXPECT_EQ(texts[3], L"Main image - X100 front view");
    EXPECT_EQ(texts[4], L"Main image - x100-back.png");
    EXPECT_EQ(texts[5], L"Gallery - lens-50mm.png");
    EXPECT_EQ(texts[6], L"Camera Bag");
    EXPECT_EQ(texts[7], L"Lens Cap");
    // The node's filter fields follow the children.
    EXPECT_EQ(model.getNodeData({0}).attrValueCount, 2u);
    EXPECT_EQ(model.getNodeData({0}).tableCount, 1u);
    EXPECT_EQ(model.getNodeData({0}).assetCount, 3u);

    // With the ID after the name.
    goxKOVAAppDataHolder withIDs = goxKOVAUtils::getKOVAAppDataHolder();
    // Display texts are built from the settings at the time of the call, so no new expansion is
    // needed for the IDs to appear.
    withIDs.showIDAfterName = true;
    goxKOVAUtils::setKOVAAppDataHolder(withIDs);
    // The planted name equals the ID, so a different one is set to show which part of the text is
    // which.
    model.getNodeData({0}).name = L"Shirt";
    EXPECT_EQ(controller.getDisplayString({0}), L"Shirt [1234]");
    EXPECT_EQ(controller.getDisplayString({0, 0}), L"Width [attr.width] - 50 cm");
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(TreeControllerTest, PricesComeAfterEveryOrdinaryAttribute)
{
    plant({goxKOVAObjectRef(L"P103", L"Product")});
    EXPECT_TRUE(controller.nodeExpanded({0}));
    goxTreeModel& model = goxTreeModel::it();
    std::vector<std::pair<int32_t, int32_t>> order;  // term property, price number
    // attrValueCount can bound the child index because attributes are the first children of a
    // node.
    for (int32_t i = 0; i < static_cast<int32_t>(model.getNodeData({0}).attrValueCount); ++i)
        order.emplace_back(model.getNodeData({0, i}).attribID.getTermProperty(),
                           model.getNodeData({0, i}).attribID.getPriceNumber());
    // Two ordinary attributes come first, then the two parts of the price, numbered from 1.
    EXPECT_EQ(order, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 0}, {1, 1}, {1, 2}}));
    // A price part: no price entry named attr.price, the part's name and its number.
    EXPECT_EQ(controller.getDisplayString({0, 2}), L" / Value (1) - 199.00");
    EXPECT_EQ(controller.getDisplayString({0, 3}), L" / Value (2) - 179.00");
}

TEST_F(TreeControllerTest, ARefreshDeletesTheSurplusAndAnUnchangedOneAnswersFalse)
{
    plant({shirt});
    ASSERT_TRUE(controller.nodeExpanded({0}));
    goxTreeModel& model = goxTreeModel::it();
    // Two children more than the server now has, the second with a child of its own.
    model.getNodeData({0}).childCount = 10;
    // getNodeData gives a reference into the model, so the assignment stores the node in the tree.
    model.getNodeData({0, 8}) = goxNodeValue(goxKOVAObjectRef(L"P106", L"Product"), L"Tripod", L"", 0);
    model.getNodeData({0, 9}) = goxNodeValue(goxKOVAObjectRef(L"P101", L"Product"), L"X", L"", 1);
    model.getNodeData({0, 9, 0}) = goxNodeValue(goxKOVAObjectRef(L"P102", L"Product"), L"Y", L"", 0);
    EXPECT_TRUE(controller.nodeExpanded({0}));
    EXPECT_EQ(model.getNodeData({0}).childCount, 8);
    EXPECT_FALSE(model.isValid({0, 8}));
    EXPECT_FALSE(model.isValid({0, 9}));
    // Deleting a surplus child takes its own children along; left behind, {0, 9, 0} would be a
    // node without a parent.
    EXPECT_FALSE(model.isValid({0, 9, 0}));
    EXPECT_FALSE(controller.nodeExpanded({0}));
    // A node changed under the same path is stored again.
    model.getNodeData({0, 1}).valueText = L"Red";
    EXPECT_TRUE(controller.nodeExpanded({0}));
    EXPECT_EQ(model.getNodeData({0, 1}).valueText, L"Blue");
}

TEST_F(TreeControllerTest, DragDataOfNodes)
{
    // The two roots differ in their user type, and it is the second one's that sets
    // exportConfiguration in the drag data.
    plant({shirt, goxKOVAObjectRef(L"EXP1", L"Entity")}, {L"Apparel", L"varlo.ExportManagerConfig"});
    ASSERT_TRUE(controller.nodeExpanded({0}));
    struct Case {
        goxIntPath path;
        goxPlaceData::TextType type;
        bool deferred;
    };
    // The positions follow the shirt's child order: 0 is an attribute, 2 the table and 4 the
    // second main image.
    const Case cases[] = {
        {{0}, goxPlaceData::Object, false},        {{0, 0}, goxPlaceData::AttributeText, false},
        {{0, 2}, goxPlaceData::Table, false},      {{0, 4}, goxPlaceData::Asset, false},
        {{1}, goxPlaceData::Object, true},
    };
    for (const Case& each : cases) {
        goxPlaceData data;
        controller.assignPlaceData(data, each.path);
        ASSERT_EQ(data.items.size(), 1u) << each.path.toString();
        EXPECT_EQ(data.items[0].textType, each.type) << each.path.toString();
        EXPECT_EQ(data.exportConfiguration, each.deferred) << each.path.toString();
    }
    EXPECT_EQ(goxTreeModel::it().getNodeData({0, 4}).attribID.getPriceNumber(), 2);
    goxPlaceData none;
    // The root has two children, so {5} names no node and the data stays without items.
    controller.assignPlaceData(none, {5});
    EXPECT_TRUE(none.items.empty());
    // A node of no type falls back to Object.
    EXPECT_EQ(goxTreeController::convertToTextType(goxNodeValue::noNode), goxPlaceData::Object);
}

TEST_F(TreeControllerTest, OneFetchResolvesThePathsOfAllAssetsOfTheObject)
{
    plant({shirt});
    ASSERT_TRUE(controller.nodeExpanded({0}));
    // Noted after the expansion, so that its request is not counted with those for the asset
    // paths.
    const int before = objectLists();
    // The first question fetches the paths of all the shirt's assets; the second one, and the
    // repeated one further down, are answered from what was stored.
    const std::wstring first = controller.getAssetPath({0, 3});
    const std::wstring second = controller.getAssetPath({0, 4});
    EXPECT_EQ(objectLists(), before + 1);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(controller.getAssetPath({0, 3}), first);
    EXPECT_TRUE(controller.getAssetPath({0, 0}).empty()) << "an attribute has no asset";
    // No asset of the configured primary image type "PrimaryImage".
    EXPECT_TRUE(controller.getAssetPath({0}).empty());
}

TEST_F(TreeControllerTest, AnObjectsPrimaryImageWithARealReferenceType)
{
    kovatest::DataSetCopy data;
    // The edit points the configured primary image type at ref.mainImage, which the shirt does
    // have.
    data.edit("server.xml", "name=\"PrimaryImage\" value=\"PrimaryImage\"", "name=\"PrimaryImage\" value=\"ref.mainImage\"");
    kovatest::SampleServerProcess::Options options;
    options.dataDir = data.path();
    // The new server is started before the assignment ends the old one, so for a moment both run
    // and they cannot share an address.
    server = std::make_unique<kovatest::SampleServerProcess>(options);
    ASSERT_TRUE(server->running());
    const std::string password = "demo";
    // The facade is still connected to the former server, so it has to log in again at the new
    // address; the password is passed Base64-encoded.
    ASSERT_TRUE(goxUIDBFacade::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
                                                  goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()),
                                                                         password.size()),
                                                  L"", 0, L"", ""));
    goxTreeModelTestAccess::clear();
    // Without the images shown, only the primary image is asked for.
    goxKOVAAppDataHolder noImages = goxKOVAUtils::getKOVAAppDataHolder();
    noImages.showImages = false;
    goxKOVAUtils::setKOVAAppDataHolder(noImages);
    plant({shirt});
    const std::wstring path = controller.getAssetPath({0});  // expands the node first
    goxTreeModel& model = goxTreeModel::it();
    // The two main images are left and the gallery image is not asked for, so the children are 2
    // attributes, 1 table, 2 assets and 2 objects: 7 in all.
    EXPECT_EQ(model.getNodeData({0}).assetCount, 2u);
    EXPECT_EQ(model.getNodeData({0}).childCount, 7);
    EXPECT_FALSE(path.empty());
    // An asset node keeps its resolved path in userTypeID. Index 3 is the first main image, after
    // two attributes and the table.
    EXPECT_EQ(model.getNodeData({0, 3}).userTypeID, path);
}

TEST_F(TreeControllerTest, AFailedTopLeavesTheTreeEmptyWithOneError)
{
    // The fault has to be in place before getRoot, which makes the first request for the top
    // level.
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy"));
    EXPECT_TRUE(controller.getRoot().empty());
    // getRoot gives an empty path after a successful load too, so the size of the model is what
    // shows the failure.
    EXPECT_EQ(goxTreeModelTestAccess::size(), 0u);
    EXPECT_EQ(alertCount(), 1u);
}

TEST_F(TreeControllerTest, AnEmptyAnswerKeepsAnExpandedBranch)
{
    plant({shirt});
    ASSERT_TRUE(controller.nodeExpanded({0}));
    // A reply without any detail, and one whose detail names no object.
    for (const std::string& details : {std::string(), std::string("<value><status>OK</status></value>")}) {
        ASSERT_TRUE(server->cannedReply("getObjectList", objectListReply(details)));
        // Such a reply counts as no news: the children and the object's identity stay, and no
        // alert is raised, unlike after a fault.
        EXPECT_FALSE(controller.nodeExpanded({0}));
        EXPECT_EQ(goxTreeModel::it().getNodeData({0}).childCount, 8);
        EXPECT_EQ(goxTreeModel::it().getNodeData({0}).objectRef.getObjectID(), L"1234");
    }
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(TreeControllerTest, APublicationsProductsAreReadAgainInTheVersionsWorkspace)
{
    // Starting from the current version keeps the fields that are not set here.
    goxVersionDetail autumn = goxUIDBFacade::it()->getCurrentVersion();
    autumn.versionID = L"V-200";
    autumn.workspaceID = goxWorkspaceID(L"Autumn2026");
    autumn.contextID = goxContextID(L"2");
    goxUIDBFacadeTestAccess::setCurrentVersion(autumn);
    plant({goxKOVAObjectRef(L"PUB5", L"Publication")});
    // True for the publication node itself and, after the expansion, for the product below it, but
    // not for the root.
    EXPECT_TRUE(controller.isPublicationChild({0}));
    EXPECT_FALSE(controller.isPublicationChild({}));
    EXPECT_TRUE(controller.nodeExpanded({0}));
    // P112 is known in the main workspace only: reported once and left out.
    EXPECT_EQ(goxTreeModel::it().getNodeData({0}).childCount, 1);
    EXPECT_EQ(goxTreeModel::it().getNodeData({0, 0}).objectRef.getObjectID(), L"P100");
    EXPECT_EQ(alertCount(), 1u);
    EXPECT_TRUE(controller.isPublicationChild({0, 0}));
}

TEST_F(TreeControllerTest, EachChangeSubjectEmptiesTheTreeAndRebuildsTheView)
{
    std::vector<std::string> calls;
    goxTreeController::viewCallHook = [&calls](const char* call) { calls.push_back(call); };
    for (Subject* subject : std::vector<Subject*>{&DbConnectionChange::it, &DbContextWorkspaceChange::it}) {
        calls.clear();
        // Each pass needs a loaded tree, because emptyTree is called just when there is something
        // to empty; the pass before has left the model with no nodes.
        controller.getRoot();
        ASSERT_TRUE(goxTreeModel::it().isValid({0}));
        subject->notify();
        EXPECT_EQ(calls, (std::vector<std::string>{"emptyTree", "createView"}));
        EXPECT_EQ(goxTreeModelTestAccess::size(), 0u);
        // An empty tree is only rebuilt.
        calls.clear();
        subject->notify();
        EXPECT_EQ(calls, (std::vector<std::string>{"createView"}));
    }
    DbTemplateTypeChange::it.notify();
    // Drops whatever the template type change has called, so that the list below holds the calls
    // for marking alone.
    calls.clear();
    // Marking placed items: switching off and new placed items rebuild the view.
    controller.toggleMarkingMountedItems();
    EXPECT_TRUE(goxTreeModel::it().markMountedItems);
    EXPECT_TRUE(calls.empty());
    // Marking is on by now, so the new placed items cause the first createView; switching it off
    // causes the second.
    controller.setMountedItems({goxUIDBFacade::it()->createObjectDetailRequest(shirt)});
    EXPECT_EQ(goxTreeModel::it().mountedItems.size(), 1u);
    controller.toggleMarkingMountedItems();
    EXPECT_EQ(calls, (std::vector<std::string>{"createView", "createView"}));
}

}  // namespace goxTreeControllerTest
