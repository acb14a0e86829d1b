// Tree paths, node values and the structure tree model: the order of paths and their text, the
// filtered view of a node's children, deletion, the way to a node, and the mounted-item test.
#include <gtest/gtest.h>

#include "UIPlugInFixture.h"
#include "goxIntPath.h"
#include "goxKOVATreeViewUtils.h"
#include "goxNodeValue.h"
#include "goxTreeModel.h"
#include "goxTreeModelTestAccess.h"
#include "goxVersionDetail.h"
#include "host/Session.h"

namespace goxTreeModelTest {

using Option = goxKOVAAppDataHolder::ShowAttributesOption;

// The occurrence number defaults to 0 and the transformation is left empty, so a test passes nth
// only where it matters, as for ref.gallery 2 in the mounted test.
goxAttribID attr(const std::wstring& id, int32_t nth = 0)
{
    return goxAttribID(id, nth, goxTransformation::ID());
}

// An entry in values is what makes an attribute count as filled: {true, false, true} gives the
// valued indexes {0, 2} further down.
goxAttributeValue valued(bool hasValue)
{
    goxAttributeValue value;
    if (hasValue)
        value.values.push_back(L"x");
    return value;
}

TEST(IntPath, OrderIsDepthFirstAndTextIsCommaSeparated)
{
    // The two results part when one path begins the other: {1} against {1, 0} gives -1 in compare,
    // since a node comes before its descendants, but 0 in comparePaths. Where the indexes differ,
    // the first difference decides both: {1} against {0, 5} gives 1 although it is shorter.
    // Indexes compare as numbers, so {2, 0} comes before {10}.
    struct Case {
        goxIntPath a;
        goxIntPath b;
        int compare;
        int comparePaths;
    };
    const Case cases[] = {
        {{1}, {0, 5}, 1, 1},   {{1}, {1, 0}, -1, 0}, {{0}, {0, 0}, -1, 0}, {{0, 1}, {0, 1}, 0, 0},
        {{}, {0}, -1, 0},      {{2, 0}, {10}, -1, -1}, {{-1}, {0}, -1, -1},
    };
    for (const Case& each : cases) {
        EXPECT_EQ(each.a.compare(each.b), each.compare) << each.a.toString() << " | " << each.b.toString();
        // Swapping the operands must flip the sign, or a sorted container keyed by path would lose
        // its order.
        EXPECT_EQ(each.b.compare(each.a), -each.compare) << each.a.toString() << " | " << each.b.toString();
        EXPECT_EQ(each.a.comparePaths(each.b), each.comparePaths) << each.a.toString() << " | " << each.b.toString();
    }
    EXPECT_EQ(goxIntPath().toString(), "");
    EXPECT_EQ(goxIntPath{7}.toString(), "7");
    EXPECT_EQ((goxIntPath{0, 12, 3}).toString(), "0, 12, 3");
    EXPECT_EQ((goxIntPath{0, 12}).getChild(3), (goxIntPath{0, 12, 3}));
    EXPECT_EQ((goxIntPath{0, 12, 3}).getParent(), (goxIntPath{0, 12}));
    // The empty path is its own parent, so a loop that climbs with getParent has to test for the
    // empty path to end.
    EXPECT_EQ(goxIntPath().getParent(), goxIntPath());
}

TEST(IntPath, LongPathsKeepTheirIndexesThroughCopiesMovesAndGrowth)
{
    // Short paths are held in place, longer ones on the heap: the same behaviour on either side
    // and across the boundary.
    goxIntPath deep;
    // The path is rebuilt from its own child on each pass, so assignment onto itself is tried at
    // sizes one to nine, on both sides of the change from in-place to heap storage.
    for (int32_t i = 0; i < 9; ++i) {
        deep = deep.getChild(i * 10);
        ASSERT_EQ(deep.size(), static_cast<size_t>(i + 1));
        EXPECT_EQ(deep.back(), i * 10);
    }
    EXPECT_EQ(deep.toString(), "0, 10, 20, 30, 40, 50, 60, 70, 80");
    // Five steps up from nine indexes leave four, which brings a long path back to a short one.
    EXPECT_EQ(deep.getParent().getParent().getParent().getParent().getParent(), (goxIntPath{0, 10, 20, 30}));
    // With four equal indexes the longer path comes after; in the next line the sizes match and
    // the sixth index, 5 against 6, decides.
    EXPECT_EQ((goxIntPath{0, 1, 2, 3, 4}).compare(goxIntPath{0, 1, 2, 3}), 1);
    EXPECT_EQ((goxIntPath{0, 1, 2, 3, 4, 5}).compare(goxIntPath{0, 1, 2, 3, 4, 6}), -1);
    EXPECT_NE((goxIntPath{0, 1, 2, 3, 4}), (goxIntPath{0, 1, 2, 3, 5}));

    goxIntPath copy(deep);
    copy[8] = 7;
    EXPECT_EQ(deep.back(), 80);  // the copy has a block of its own
    // From here copy is not read again; only the target of the move is checked.
    goxIntPath moved(std::move(copy));
    EXPECT_EQ(moved.back(), 7);
    goxIntPath shortOne{1, 2};
    shortOne = deep;  // in place to the heap
    EXPECT_EQ(shortOne, deep);
    shortOne = goxIntPath{3};  // back to one index, in whichever room it has
    EXPECT_EQ(shortOne, goxIntPath{3});
    moved = goxIntPath{4, 5};
    EXPECT_EQ(moved, (goxIntPath{4, 5}));
    // The moved object has just been given {4, 5}, so this move replaces the nine indexes of deep
    // with a short path.
    deep = std::move(moved);
    EXPECT_EQ(deep, (goxIntPath{4, 5}));

    // Growth starts at four indexes and goes through five and six, then the last is dropped, so 1
    // to 5 must survive the change of storage.
    goxIntPath grown{1, 2, 3, 4};
    grown.push_back(5);
    grown.push_back(6);
    grown.pop_back();
    EXPECT_EQ(grown, (goxIntPath{1, 2, 3, 4, 5}));
    // The range is half open, as with standard containers: starting one past begin drops the 1 and
    // keeps the other four.
    EXPECT_EQ(goxIntPath(grown.begin() + 1, grown.end()), (goxIntPath{2, 3, 4, 5}));
}

TEST(NodeValue, CopiesLeaveTheFilterFieldsBehind)
{
    goxNodeValue source(goxKOVAObjectRef(L"P100", L"Product"), L"Shirt", L"product", 4);
    // The arguments are the attribute values, then the table and the image counts: 2 + 1 + 1 makes
    // the four children given above.
    source.updateNodeValue({valued(true), valued(false)}, 1, 1);
    // Copy construction carries over the name and child count but starts with no filter data, so a
    // copy has to be given its own updateNodeValue before its filtered view means anything.
    const goxNodeValue copy(source);
    EXPECT_EQ(copy.name, L"Shirt");
    EXPECT_EQ(copy.childCount, 4);
    EXPECT_EQ(copy.attrValueCount, 0u);
    EXPECT_TRUE(copy.valuedAttrIndexes.empty());
    goxNodeValue target;
    target.updateNodeValue({valued(false), valued(false), valued(true)}, 2, 0);
    // Assignment differs from copy construction: the target keeps the filter fields it had. The
    // type comes from the source, yet the count stays 3 and the valued index stays 2, so assigning
    // to a node does not refresh its filter.
    target = source;
    EXPECT_EQ(target.type, goxNodeValue::objectNode);
    EXPECT_EQ(target.attrValueCount, 3u);  // the target's own
    EXPECT_EQ(target.valuedAttrIndexes, std::vector<int32_t>({2}));
    EXPECT_EQ(goxNodeValue().type, goxNodeValue::noNode);
}

TEST(NodeValue, TheFilteredViewOfTheWorkedExample)
{
    // N = 3 attribute nodes (the first and third with values), T = 1, I = 2, two child objects.
    goxNodeValue node(goxKOVAObjectRef(L"P100", L"Product"), L"Shirt", L"product", 8);
    // The stored order is attributes, tables, images, then objects: 0 to 2 are attributes, 3 is
    // the table, 4 and 5 are images, 6 and 7 the child objects, eight in all.
    node.updateNodeValue({valued(true), valued(false), valued(true)}, 1, 2);
    ASSERT_EQ(node.valuedAttrIndexes, std::vector<int32_t>({0, 2}));
    // The position in shownToStored is the index in the filtered view and the value is the index
    // among all stored children, so its size is also the expected number of shown children.
    struct View {
        Option option;
        bool tables;
        bool images;
        std::vector<unsigned long> shownToStored;
    };
    // SHOW_ATTRIBUTES_2 keeps only attributes with values and so drops index 1, SHOW_ATTRIBUTES_1
    // keeps all three, and SHOW_ATTRIBUTES_0 keeps none. Tables and images are switched
    // separately, and the child objects 6 and 7 stay in each view.
    const View views[] = {
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2, true, true, {0, 2, 3, 4, 5, 6, 7}},
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2, true, false, {0, 2, 3, 6, 7}},
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2, false, true, {0, 2, 4, 5, 6, 7}},
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1, true, true, {0, 1, 2, 3, 4, 5, 6, 7}},
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1, false, false, {0, 1, 2, 6, 7}},
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0, false, false, {6, 7}},
        {goxKOVAAppDataHolder::SHOW_ATTRIBUTES_0, true, false, {3, 6, 7}},
    };
    for (const View& view : views) {
        SCOPED_TRACE(testing::Message() << view.option << " tables " << view.tables << " images " << view.images);
        ASSERT_EQ(node.getFilteredNumOfChildren(view.option, view.tables, view.images), view.shownToStored.size());
        for (size_t shown = 0; shown < view.shownToStored.size(); ++shown) {
            const unsigned long stored = node.getFilteredIdxOfNthChild(view.option, view.tables, view.images, static_cast<int>(shown));
            EXPECT_EQ(stored, view.shownToStored[shown]) << shown;
            // The way back must undo the way there: with valued attributes and tables but no
            // images, shown 3 is stored 6, and stored 6 is shown 3 again. Only stored indexes that
            // are visible in the view are asked for.
            EXPECT_EQ(node.getFilteredChildIndex(view.option, view.tables, view.images, static_cast<int>(stored)), shown);
        }
    }
    // An unexpanded node shows nothing, whatever the options.
    const goxNodeValue unexpanded(goxKOVAObjectRef(L"P110", L"Product"), L"", L"", 0);
    EXPECT_EQ(unexpanded.getFilteredNumOfChildren(goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1, true, true), 0u);
}

// The model, the facade and the session's alerts are shared by the whole process, so the fixture
// clears them both before and after a test. Tests fill the model with build() and read reports
// through alerts().
class TreeModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Session::current().clearAlerts();
        goxUIDBFacadeTestAccess::reset();
        goxTreeModelTestAccess::clear();  // a panel test may leave the model filled
    }
    void TearDown() override
    {
        // Nodes beyond their parent's child count stay after the parent goes: removed one by one.
        for (const goxIntPath& path : {goxIntPath(), goxIntPath{2}, goxIntPath{1}, goxIntPath{0}})
            if (model.isValid(path))
                model.deleteChild(path);
        // Deleting nodes does not touch the mounting state, which would otherwise carry over to
        // the next test through the shared model.
        model.markMountedItems = false;
        model.mountedItems.clear();
        goxUIDBFacadeTestAccess::reset();
        host::Session::current().clearAlerts();
    }
    // root → A (0) → B (0, 0) → its attribute (0, 0, 0); root → C (1); root → D (2).
    void build()
    {
        // The root comes first and needs an empty model, since a second root is reported as an
        // error. The child counts given here and below must match the nodes stored, because
        // deletion of a branch goes by them.
        model.setRootNode(3);
        store({0}, goxNodeValue(a, L"A", L"catalogue", 1));
        store({0, 0}, goxNodeValue(b, L"B", L"product", 1));
        store({0, 0, 0}, goxNodeValue(b, attr(L"attr.width"), L"12 cm", goxNodeValue::attributeNode));
        store({1}, goxNodeValue(goxKOVAObjectRef(L"C", L"Product"), L"C", L"product", 0));
        store({2}, goxNodeValue(goxKOVAObjectRef(L"D", L"Product"), L"D", L"product", 0));
    }
    // Stored as the structure tree controller stores nodes: by assignment to the node data.
    void store(const goxIntPath& path, const goxNodeValue& value) { model.getNodeData(path) = value; }
    // Each UTF-16 unit becomes one wide character, which is enough for the plain English texts
    // searched for here.
    std::vector<std::wstring> alerts() const
    {
        std::vector<std::wstring> texts;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            texts.push_back(std::wstring(alert.text.begin(), alert.text.end()));
        return texts;
    }

    goxTreeModel& model = goxTreeModel::it();
    const goxKOVAObjectRef a{L"A", L"Catalogue"};
    const goxKOVAObjectRef b{L"B", L"Product"};
};

TEST_F(TreeModelTest, DeletionFollowsChildCountsAndRenumbersNothing)
{
    // The empty path names the root only once there is one; on an empty model it is neither valid
    // nor the root.
    EXPECT_FALSE(model.isValid({}));
    EXPECT_FALSE(model.isRoot({}));
    build();
    EXPECT_TRUE(model.isRoot({}));
    EXPECT_FALSE(model.isRoot({0}));
    model.deleteChild({1});
    // The count falls from 3 to 2 while D stays at position 2, so D now lies outside the range 0
    // to 1 that the count covers. Code that walks children by count alone would miss it.
    EXPECT_EQ(model.getNodeData({}).childCount, 2);
    EXPECT_FALSE(model.isValid({1}));
    EXPECT_TRUE(model.isValid({2}));  // keeps its position
    EXPECT_EQ(model.getNodeData({2}).name, L"D");
    // A whole branch goes with its node.
    model.deleteChild({0});
    EXPECT_FALSE(model.isValid({0, 0}));
    EXPECT_FALSE(model.isValid({0, 0, 0}));
    EXPECT_EQ(model.getNodeData({}).childCount, 1);
    EXPECT_TRUE(alerts().empty());
    // A missing path, and a second root: reported, the model still usable.
    model.deleteChild({5});
    model.setRootNode(4);
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_NE(alerts()[0].find(L"delete called for invalid key"), std::wstring::npos);
    EXPECT_NE(alerts()[1].find(L"root node not null when setRootNode called"), std::wstring::npos);
    // The second setRootNode is reported but still takes effect: the count is 4, no longer the 1
    // left by the deletions.
    EXPECT_EQ(model.getNodeData({}).childCount, 4);
}

TEST_F(TreeModelTest, ThePathListsEachObjectOnTheWayOnce)
{
    // The list starts with an entry so that an empty result proves getPath clears what it is
    // given.
    std::vector<goxKOVAObjectRef> objects{b};
    model.getPath(objects, {0, 0, 0});
    EXPECT_TRUE(objects.empty());  // an empty tree: no way
    build();
    model.getPath(objects, {0, 0, 0});
    // The root was given no object, so the way begins with an empty reference. B appears once
    // although both its own node and its attribute node carry the reference b.
    EXPECT_EQ(objects, (std::vector<goxKOVAObjectRef>{goxKOVAObjectRef(), a, b}));
    model.getPath(objects, {});
    EXPECT_EQ(objects, (std::vector<goxKOVAObjectRef>{goxKOVAObjectRef()}));
    model.getPath(objects, {7});
    EXPECT_TRUE(objects.empty());
}

TEST_F(TreeModelTest, MountedNodesAreThoseOfTheCurrentVersionWhileMarked)
{
    build();
    goxVersionDetail version;
    version.contextID = goxContextID(L"1");
    version.workspaceID = goxWorkspaceID(L"Main");
    goxUIDBFacadeTestAccess::setCurrentVersion(version);
    goxObjectDetailRequest placed;
    placed.object = b;
    placed.context = goxContextID(L"1");
    placed.workspace = goxWorkspaceID(L"Main");
    // The attribute, table and selector are added through separate calls of setGetObjectDetails,
    // and the cases below need all three to be found in the one request.
    placed.setGetObjectDetails()->attributes.insert(attr(L"attr.width"));
    placed.setGetObjectDetails()->tables.insert(attr(L"table.prices"));
    placed.setGetObjectDetails()->assetSelectors.insert(goxAssetSelector{attr(L"ref.gallery", 2), {}, L""});
    // This id has occurrence 0 but matches the asset node with occurrence 3, whereas an asset
    // selector matches only its exact occurrence: 2 is mounted and 1 is not.
    placed.requestedAttributes.insert(attr(L"ref.mainImage"));
    // The request for the other context is first in the list, so the search has to go on past an
    // entry that does not match.
    goxObjectDetailRequest elsewhere(placed);
    elsewhere.object = a;
    elsewhere.context = goxContextID(L"2");
    model.mountedItems = {elsewhere, placed};

    const goxNodeValue objectB(b, L"B", L"product", 0);
    struct Case {
        goxNodeValue node;
        bool mounted;
    };
    const Case cases[] = {
        {objectB, true},
        {goxNodeValue(a, L"A", L"catalogue", 1), false},  // placed from another context
        {goxNodeValue(b, attr(L"attr.width"), L"", goxNodeValue::attributeNode), true},
        {goxNodeValue(b, attr(L"attr.colour"), L"", goxNodeValue::attributeNode), false},
        {goxNodeValue(b, attr(L"table.prices"), L"", goxNodeValue::tableNode), true},
        {goxNodeValue(b, attr(L"ref.mainImage", 3), L"", goxNodeValue::assetNode), true},  // without its number
        {goxNodeValue(b, attr(L"ref.gallery", 2), L"", goxNodeValue::assetNode), true},
        {goxNodeValue(b, attr(L"ref.gallery", 1), L"", goxNodeValue::assetNode), false},
    };
    // The same cases run with marking off first: even those listed as mounted must answer false
    // then.
    for (const Case& each : cases)
        EXPECT_FALSE(model.isMounted(each.node)) << "not marked";
    model.markMountedItems = true;
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(model.isMounted(cases[i].node), cases[i].mounted) << i;
    // Another workspace for the current version: nothing is mounted.
    version.workspaceID = goxWorkspaceID(L"Autumn2026");
    goxUIDBFacadeTestAccess::setCurrentVersion(version);
    // The context is still 1, so the workspace alone is enough to rule the object out.
    EXPECT_FALSE(model.isMounted(objectB));
}

TEST_F(TreeModelTest, WithoutTheStructurePanelTheTreeViewUtilitiesFindNothing)
{
    build();
    // Filled beforehand to show that the path is emptied, in contrast to userType below, which
    // keeps the value passed in.
    std::vector<goxKOVAObjectRef> path{a, b};
    goxKOVATreeViewUtils::getFirstObjectSelectionPath(path);
    EXPECT_TRUE(path.empty());
    EXPECT_TRUE(goxKOVATreeViewUtils::getSelected().empty());
    goxKOVAPageItemDataHolder holder;
    std::wstring userType = L"kept";
    goxKOVATreeViewUtils::getFirstSelection(holder, userType);
    EXPECT_TRUE(holder.objectRef.empty());
    EXPECT_EQ(userType, L"kept");
    goxKOVATreeViewUtils::emptyTree();
    goxKOVATreeViewUtils::createView();
    EXPECT_TRUE(model.isValid({0, 0, 0}));  // the model is not the view's to change
}

}  // namespace goxTreeModelTest
