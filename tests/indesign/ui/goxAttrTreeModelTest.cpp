// The attribute tree's model, filter and node values: which top-level groups a view shows on each
// template type, the mapping of paths both ways, the shown child counts, storing and deleting
// nodes, and which nodes may be dragged.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "UIPlugInFixture.h"
#include "goxAttrTreeModel.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "support/CachedLog.h"

namespace goxAttrTreeModelTest {

namespace {

using Node = goxAttrTreeNodeValue;

goxAttribID attr(const std::wstring& id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

class AttrTreeModelTest : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        host::Session::current().clearAlerts();
        fPreferences = goxKOVAUtils::getKOVAAppDataHolder();
    }
    void TearDown() override
    {
        if (model.isValid(model.rootPath))
            model.deleteChild(model.rootPath);
        goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
        closeDocuments();
        host::Session::current().clearAlerts();
        UIPlugInFixture::TearDown();
    }
    // The six top-level groups as the controller builds them, the references group with its four
    // kinds, two reference types under the asset and product groups, and one group with an
    // attribute under the server's attribute groups.
    void build()
    {
        model.setRootNode(6);
        model.setNode({0}, attr(L"grp.root"), L"Attributes", Node::kGroupNode, 1);
        model.setNode({0, 0}, attr(L"grp.basic"), L"Basic", Node::kGroupNode, 1);
        model.setNode({0, 0, 0}, attr(L"attr.width"), L"Width", Node::kAttributeNode, 0);
        model.setNode({1}, attr(L"pseudo.object"), L"Object", Node::kGroupNode, 0);
        model.setNode({2}, attr(L"pseudo.prices"), L"Prices", Node::kGroupNode, 2);
        model.setNode({2, 0}, attr(L"price.retail"), L"Retail", Node::kGroupNode, 1);
        model.setNode({2, 1}, attr(L"price.dealer"), L"Dealer", Node::kAttributeNode, 0);
        model.setNode({3}, attr(L"pseudo.tables"), L"Tables", Node::kGroupNode, 0);
        model.setNode({4}, goxAttribID::Factory::createReferenceTypesGroup(), L"References", Node::kGroupNode, 4);
        model.setNode({4, 0}, goxAttribID::Factory::createAssetRefGroup(), L"Assets", Node::kGroupNode, 2);
        model.setNode({4, 0, 0}, attr(L"ref.image"), L"Image", Node::kAttributeNode, 2);
        model.setNode({4, 0, 0, 0}, attr(L"ref.image.caption"), L"Caption", Node::kAttributeNode, 0);
        model.setNode({4, 0, 0, 1}, attr(L"ref.image.credit"), L"Credit", Node::kAttributeNode, 0);
        model.setNode({4, 0, 1}, attr(L"ref.pdf"), L"PDF", Node::kAttributeNode, 0);
        model.setNode({4, 1}, goxAttribID::Factory::createProductRefGroup(), L"Products", Node::kGroupNode, 1);
        model.setNode({4, 1, 0}, attr(L"ref.accessory"), L"Accessory", Node::kAttributeNode, 0);
        model.setNode({4, 2}, goxAttribID::Factory::createClassificationRefGroup(), L"Classes", Node::kGroupNode, 0);
        model.setNode({4, 3}, goxAttribID::Factory::createEntityRefGroup(), L"Entities", Node::kGroupNode, 0);
        model.setNode({5}, attr(L"pseudo.tablegroup"), L"Table", Node::kGroupNode, 0);
    }
    // A front document of that template type; 0 opens none.
    void frontDocument(int32_t dataLevel)
    {
        if (dataLevel == 0)
            return;
        host::Session& session = host::Session::current();
        session.setFrontDocument(session.newDocument());
        goxKOVADocDataHolder holder;
        holder.dataLevel = static_cast<goxKOVADocDataHolder::DataChoice>(dataLevel);
        ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(holder));
    }
    void showIDs(bool on)
    {
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.showIDAfterName = on;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    }
    size_t alertCount() const { return host::Session::current().alerts().size(); }

    goxAttrTreeModel& model = goxAttrTreeModel::it();
    goxKOVAAppDataHolder fPreferences;
};

TEST_F(AttrTreeModelTest, TheFilterShowsTheGroupsOfEachTemplateTypeAndMapsPathsBothWays)
{
    build();
    struct Case {
        int32_t dataLevel;  // 0: no document
        bool showTableGroup;
        bool showAllGroups;
        std::vector<int32_t> shown;  // real indexes in order
    };
    const Case cases[] = {
        {0, false, false, {0, 1, 2, 3, 4}},
        {goxKOVADocDataHolder::PRODUCT_TEMPLATE, false, false, {0, 1, 2, 3, 4}},
        {goxKOVADocDataHolder::PAGE_TEMPLATE, false, false, {0, 1, 4}},
        {goxKOVADocDataHolder::PUBLICATION_TEMPLATE, false, false, {0, 1}},
        {goxKOVADocDataHolder::PRICE_TEMPLATE, false, false, {0, 1, 2, 3}},
        {goxKOVADocDataHolder::PAGE_DATA, false, false, {0, 1, 2, 3, 4}},
        // Either argument set: the template type hides nothing.
        {goxKOVADocDataHolder::PUBLICATION_TEMPLATE, false, true, {0, 1, 2, 3, 4}},
        {goxKOVADocDataHolder::PAGE_TEMPLATE, true, false, {0, 1, 2, 3, 4, 5}},
        {0, true, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(testing::Message() << "level " << each.dataLevel << " table " << each.showTableGroup << " all "
                                        << each.showAllGroups);
        closeDocuments();
        frontDocument(each.dataLevel);
        const goxAttrTreeFilter filter(each.showTableGroup, each.showAllGroups);
        const std::map<int32_t, int32_t> map = filter.getGroupMap();
        ASSERT_EQ(map.size(), 6u);
        const std::set<int32_t> shown(each.shown.begin(), each.shown.end());
        int32_t filtered = 0;
        for (int32_t real = 0; real < 6; ++real) {
            if (!shown.count(real)) {
                EXPECT_EQ(map.at(real), -1) << real;
                EXPECT_EQ(filter.getFilteredKey({real, 1}), goxIntPath()) << real;
                continue;
            }
            EXPECT_EQ(map.at(real), filtered) << real;
            EXPECT_EQ(filter.getFilteredKey({real, 1, 2}), (goxIntPath{filtered, 1, 2})) << real;
            EXPECT_EQ(filter.getRealKey({filtered, 1, 2}), (goxIntPath{real, 1, 2})) << real;
            ++filtered;
        }
        // A first index that no shown group has, an index outside the groups, and the root.
        EXPECT_EQ(filter.getRealKey({filtered, 0}), goxIntPath());
        EXPECT_EQ(filter.getFilteredKey({6}), goxIntPath());
        EXPECT_EQ(filter.getFilteredKey({-1}), goxIntPath());
        EXPECT_EQ(filter.getRealKey({}), goxIntPath());
        EXPECT_TRUE(filter.isRoot({}));
        EXPECT_EQ(filter.getNodeData({}).childCount, static_cast<int32_t>(each.shown.size()));
    }
    // The page template's worked mapping.
    closeDocuments();
    frontDocument(goxKOVADocDataHolder::PAGE_TEMPLATE);
    const goxAttrTreeFilter page(false, false);
    EXPECT_EQ(page.getRealKey({2, 5}), (goxIntPath{4, 5}));
    EXPECT_EQ(page.getFilteredKey({2, 1}), goxIntPath());
    EXPECT_TRUE(page.isValid({2, 0, 1}));  // real [4, 0, 1]
    EXPECT_FALSE(page.isValid({2, 9}));
    EXPECT_TRUE(page.isRoot({3}));  // no shown group 3: the root
}

TEST_F(AttrTreeModelTest, TheMappingIsTraced)
{
    build();
    const kovatest::CachedLog log;
    const goxAttrTreeFilter filter(true, false);
    filter.getRealKey({4, 0});
    filter.getFilteredKey({2, 1});
    filter.getFilteredKey({6});
    EXPECT_EQ(log.count("getRealKey (4, 0)"), 1u);
    EXPECT_EQ(log.count("getRealKey = 4, 0"), 1u);
    EXPECT_EQ(log.count("getFilteredKey (2, 1)"), 1u);
    EXPECT_EQ(log.count("getFilteredKey = 2, 1"), 1u);
    EXPECT_EQ(log.count("getFilteredKey (6)"), 1u);
    EXPECT_EQ(log.count("getFilteredKey = "), 1u);  // none for the unknown group
}

TEST_F(AttrTreeModelTest, WithTheTableGroupOnlyTheAssetReferencesShowAndTheirTypesAsLeaves)
{
    build();
    model.setCheckState({4, 0, 0}, 1);
    model.getNodeData({4, 0, 0}).enabled = false;
    struct Case {
        goxIntPath path;  // filtered and real alike with the table group
        int32_t withTableGroup;
        int32_t withAllGroups;
    };
    const Case cases[] = {
        {{}, 6, 5},        {{4}, 1, 4},          {{4, 0}, 2, 2}, {{4, 0, 0}, 0, 2},
        {{4, 1}, 1, 1},    {{4, 1, 0}, 0, 0},    {{0, 0}, 1, 1}, {{2}, 2, 2},
    };
    const goxAttrTreeFilter table(true, false);
    const goxAttrTreeFilter all(false, true);
    for (const Case& each : cases) {
        EXPECT_EQ(table.getNodeData(each.path).childCount, each.withTableGroup) << each.path.toString();
        EXPECT_EQ(all.getNodeData(each.path).childCount, each.withAllGroups) << each.path.toString();
    }
    // The view's copy: display name, ID and kind, but not the enabled flag.
    const Node shown = table.getNodeData({4, 0, 0});
    EXPECT_EQ(shown.name, L"Image");
    EXPECT_EQ(shown.attribID.attribIDCompare(attr(L"ref.image")), 0);
    EXPECT_EQ(shown.kind, Node::kAttributeNode);
    EXPECT_TRUE(shown.enabled);
    showIDs(true);
    EXPECT_EQ(table.getNodeData({4, 0, 0}).name, L"Image [ref.image]");
    EXPECT_EQ(model.getNodeData({4, 0, 0}).name, L"Image");
}

TEST_F(AttrTreeModelTest, SetNodeReplacesOnlyWhatDiffersAndChecksNewNodesUnderCheckedParents)
{
    build();
    Node& width = model.getNodeData({0, 0, 0});
    model.setCheckState({0, 0, 0}, 1);
    width.enabled = false;
    struct Case {
        const char* what;
        std::wstring id;
        std::wstring name;
        Node::NodeType kind;
        int childCount;
        bool changed;
        int32_t storedCount;
        bool kept;  // check state and enabled flag survive
    };
    const Case cases[] = {
        {"same, no count", L"attr.width", L"Width", Node::kAttributeNode, -1, false, 0, true},
        {"same count", L"attr.width", L"Width", Node::kAttributeNode, 0, false, 0, true},
        {"new count", L"attr.width", L"Width", Node::kAttributeNode, 3, true, 3, true},
        {"other name", L"attr.width", L"Breadth", Node::kAttributeNode, -1, true, 0, false},
        {"other ID", L"attr.height", L"Breadth", Node::kAttributeNode, 2, true, 2, false},
        {"other kind", L"attr.height", L"Breadth", Node::kGroupNode, 2, true, 2, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(model.setNode({0, 0, 0}, attr(each.id), each.name, each.kind, each.childCount), each.changed);
        const Node& node = model.getNodeData({0, 0, 0});
        EXPECT_EQ(node.childCount, each.storedCount);
        EXPECT_EQ(node.name, each.name);
        EXPECT_EQ(model.getCheckState({0, 0, 0}), each.kept ? 1 : 0);
        EXPECT_EQ(node.enabled, !each.kept);
    }

    // With IDs shown after names the stored display name never equals a plain name.
    showIDs(true);
    EXPECT_TRUE(model.setNode({1}, attr(L"pseudo.object"), L"Object", Node::kGroupNode, -1));
    EXPECT_FALSE(model.setNode({1}, attr(L"pseudo.object"), L"Object [pseudo.object]", Node::kGroupNode, -1));
    showIDs(false);

    // New nodes start checked only under a checked parent.
    const std::pair<int32_t, int32_t> parents[] = {{1, 1}, {2, 0}, {0, 0}};
    for (const auto& [parentState, childState] : parents) {
        model.setCheckState({2, 0}, parentState);
        EXPECT_TRUE(model.setNode({2, 0, 0}, attr(L"price.retail.value"), L"Value", Node::kAttributeNode, 0));
        EXPECT_EQ(model.getCheckState({2, 0, 0}), childState) << parentState;
        model.deleteChild({2, 0, 0});
        model.getNodeData({2, 0}).childCount = 1;
    }
    // A parent that is not held is inserted as a default node.
    EXPECT_FALSE(model.isValid({3, 0}));
    EXPECT_TRUE(model.setNode({3, 0, 0}, attr(L"table.sizes"), L"Sizes", Node::kAttributeNode, -1));
    ASSERT_TRUE(model.isValid({3, 0}));
    EXPECT_EQ(model.getNodeData({3, 0}).childCount, 0);
    EXPECT_EQ(model.getNodeData({3, 0, 0}).childCount, 0);
    EXPECT_EQ(alertCount(), 0u);
    // Counted, so that emptying the model takes them.
    model.getNodeData({3}).childCount = 1;
    model.getNodeData({3, 0}).childCount = 1;
}

TEST_F(AttrTreeModelTest, DeletingANodeTakesItsSubtreeAndOneChildOfItsParent)
{
    EXPECT_FALSE(model.isValid({}));
    EXPECT_FALSE(model.isRoot({}));
    build();
    EXPECT_TRUE(model.isRoot({}));
    EXPECT_FALSE(model.isRoot({0}));
    model.deleteChild({4, 0});
    EXPECT_EQ(model.getNodeData({4}).childCount, 3);
    for (const goxIntPath& gone : {goxIntPath{4, 0}, goxIntPath{4, 0, 0}, goxIntPath{4, 0, 0, 1}, goxIntPath{4, 0, 1}})
        EXPECT_FALSE(model.isValid(gone)) << gone.toString();
    EXPECT_TRUE(model.isValid({4, 1, 0}));
    EXPECT_EQ(alertCount(), 0u);

    // A missing path and a second root are reported; the root is replaced, its nodes stay.
    model.deleteChild({9});
    model.setRootNode(6);
    ASSERT_EQ(alertCount(), 2u);
    const auto& alerts = host::Session::current().alerts();
    EXPECT_NE(alerts[0].text.find(u"delete called for invalid key"), std::u16string::npos);
    EXPECT_NE(alerts[1].text.find(u"root node not null when setRootNode called"), std::u16string::npos);
    EXPECT_TRUE(model.isValid({0, 0, 0}));

    // A node counted but never built (not yet expanded) is passed over quietly.
    model.getNodeData({0, 0}).childCount = 3;
    model.deleteChild(model.rootPath);
    EXPECT_FALSE(model.isValid({}));
    EXPECT_FALSE(model.isValid({0, 0, 0}));
    EXPECT_EQ(alertCount(), 2u);
}

TEST_F(AttrTreeModelTest, CheckStatesStayWithTheirNodesWhileTheTreeChanges)
{
    build();
    const auto checked = [this](const goxIntPath& below) {
        std::vector<std::string> found;
        model.visitCheckedBelow(below, [&found](const goxIntPath& path, const Node&) {
            found.push_back(path.toString());
        });
        return found;
    };
    const auto states = [this](std::initializer_list<goxIntPath> paths) {
        std::vector<int32_t> found;
        for (const goxIntPath& path : paths)
            found.push_back(model.getCheckState(path));
        return found;
    };
    model.setCheckState({2, 1}, 1);
    model.setCheckState({4, 0, 0, 1}, 1);
    EXPECT_EQ(checked({}), (std::vector<std::string>{"2, 1", "4, 0, 0, 1"}));

    // A subtree's run: the node itself keeps its state, everything below it takes the new one,
    // and a fully checked node stands for its subtree.
    model.setCheckStateBelow({4}, 1);
    EXPECT_EQ(states({{4}, {4, 0}, {4, 0, 0, 0}, {4, 3}, {5}}), (std::vector<int32_t>{0, 1, 1, 1, 0}));
    EXPECT_EQ(checked({}), (std::vector<std::string>{"2, 1", "4, 0", "4, 1", "4, 2", "4, 3"}));
    EXPECT_EQ(checked({4, 0}), (std::vector<std::string>{"4, 0, 0", "4, 0, 1"}));

    // Nodes added before, between and after the checked ones (the way an expansion adds them),
    // one of them given a state before the next walk, and a default node made by a lookup.
    model.getNodeData({0}).childCount = 2;
    EXPECT_TRUE(model.setNode({0, 1}, attr(L"grp.extra"), L"Extra", Node::kGroupNode, 1));
    EXPECT_TRUE(model.setNode({0, 1, 0}, attr(L"attr.depth"), L"Depth", Node::kAttributeNode, 0));
    EXPECT_TRUE(model.setNode({4, 2, 0}, attr(L"ref.class"), L"Class", Node::kAttributeNode, 0));
    EXPECT_TRUE(model.setNode({1, 0}, attr(L"pseudo.id"), L"ID", Node::kAttributeNode, 0));
    model.setCheckState({1, 0}, 2);
    EXPECT_EQ(model.getNodeData({5, 0}).childCount, 0);
    EXPECT_EQ(states({{0, 1, 0}, {4, 2, 0}, {1, 0}, {5, 0}, {2, 1}, {4, 0, 0, 1}}),
              (std::vector<int32_t>{0, 1, 2, 0, 1, 1}));
    model.setCheckStateBelow({0}, 1);
    EXPECT_EQ(checked({}), (std::vector<std::string>{"0, 0", "0, 1", "2, 1", "4, 0", "4, 1", "4, 2", "4, 3"}));
    model.setCheckState({5, 0}, 1);
    model.setCheckStateBelow({1}, 1);
    EXPECT_EQ(checked({4}), (std::vector<std::string>{"4, 0", "4, 1", "4, 2", "4, 3"}));
    EXPECT_EQ(checked({1}), (std::vector<std::string>{"1, 0"}));
    EXPECT_EQ(checked({5}), (std::vector<std::string>{"5, 0"}));

    // Removing a subtree leaves the others' states and runs as they were.
    model.deleteChild({4, 0});
    model.setCheckStateBelow({0, 1}, 0);
    EXPECT_EQ(checked({}),
              (std::vector<std::string>{"0, 0", "0, 1", "1, 0", "2, 1", "4, 1", "4, 2", "4, 3", "5, 0"}));
    EXPECT_EQ(states({{0, 1, 0}, {4, 2, 0}, {4, 0}}), (std::vector<int32_t>{0, 1, 0}));
    model.setCheckStateBelow({}, 0);
    EXPECT_TRUE(checked({}).empty());

    // Emptied, the model forgets every state.
    model.setCheckStateBelow({}, 1);
    model.clearNodes();
    build();
    EXPECT_TRUE(checked({}).empty());
    EXPECT_EQ(states({{0}, {4, 0, 0, 1}}), (std::vector<int32_t>{0, 0}));
}

TEST_F(AttrTreeModelTest, OnlyAssetReferenceTypesAndServerGroupsAndAttributesAreDragged)
{
    build();
    const goxAttrTreeFilter table(true, false);
    struct Case {
        goxIntPath path;
        bool allowed;
    };
    const Case cases[] = {
        {{4, 0, 0}, true},   {{4, 0, 1}, true},  {{4, 1, 0}, false}, {{4, 0, 0, 0}, true},
        {{0}, true},         {{0, 0}, true},     {{0, 0, 0}, true},  {{2, 0}, false},
        {{2, 1}, true},      {{4}, false},       {{4, 0}, false},    {{9, 0}, false},
        {{0, 7}, false},
    };
    for (const Case& each : cases)
        EXPECT_EQ(table.allowDrag(each.path), each.allowed) << each.path.toString();
    // Through a filter that hides the prices: filtered [2, 0, 0] is the asset reference [4, 0, 0].
    closeDocuments();
    frontDocument(goxKOVADocDataHolder::PAGE_TEMPLATE);
    const goxAttrTreeFilter page(false, false);
    EXPECT_TRUE(page.allowDrag({2, 0, 0}));
    EXPECT_FALSE(page.allowDrag({2, 1, 0}));
}

}  // namespace

}  // namespace goxAttrTreeModelTest
