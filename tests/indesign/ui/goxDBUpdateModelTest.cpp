// The write-back model and its object-list companion over one set of differences: three frames,
// two objects, every kind of placed piece. Both perspectives, the table filter with its shifted
// indexes, selection by path, the update data handed back and the display strings (the UI
// string table's texts, the sample server's attribute names).
#include <gtest/gtest.h>

#include "UIServerFixture.h"
#include "goxDBUpdateModel.h"
#include "goxUIDBInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAUtils.h"
#include "goxObjectListDBUpdateModel.h"
#include "host/UIDRef.h"

namespace goxDBUpdateModelTest {

namespace {

using Model = goxDBUpdateModel;
using ListModel = goxObjectListDBUpdateModel;
using ListItem = goxObjectListDBUpdateModel::goxObjectListDBUpdateItem;
using Update = goxFrameUpdateData::UpdateData;
using Object = goxFrameUpdateData::ObjectData;

std::wstring T(const char* key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

goxPageItemIDData frame(host::UID uid)
{
    return goxPageItemIDData(host::UIDRef(nullptr, uid));
}

Object object(const wchar_t* id)
{
    return Object(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(id, L"Product"), L"V-100");
}

Update attribute(const wchar_t* id, const wchar_t* placed, const wchar_t* onServer, int32_t price = 0)
{
    Update update(goxAttribID(id, price, goxTransformation::ID()), 0, 5, placed, L"", L"");
    update.dbValue = onServer;
    return update;
}

Update table(const wchar_t* id, bool structureMatch, std::set<goxAttribID> changes)
{
    Update update(goxAttribID(id, 0, goxTransformation::ID()), 10, 20, L"table");
    update.tableStructureMatch = structureMatch;
    update.attribChanges = std::move(changes);
    return update;
}

goxAttribID attr(const wchar_t* id)
{
    return goxAttribID(id, 0, goxTransformation::ID());
}

Update objectList(const std::set<goxKOVAObjectRef>& placed, const std::set<goxKOVAObjectRef>& onServer, int32_t kind)
{
    Update update(placed, kind == 5, 30, 40);
    update.type = kind;
    update.databaseObjects = onServer;
    return update;
}

std::wstring nameOf(const wchar_t* id)
{
    return goxUIDBFacade::it()->getAttributeName(attr(id));
}

goxKOVAObjectRef product(const wchar_t* id)
{
    return goxKOVAObjectRef(id, L"Product");
}

}  // namespace

// F1: P100's name, price (number 2), an asset, a table that matches and has no changes (hidden
// by the filter), a conditional reference, a template section from the children. F2: P100's
// name as F1 shows it, P101's description, a table that matches with a change, one that differs,
// a template section. F3: a hidden table of P101 only, a repeat area, an attribute group.
class DBUpdateModelTest : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        Model::setPerspective(Model::kByFrame);
        Model::setHideMatchNoChangeTables(false);

        goxFrameUpdateData& f1 = updates[frame(11)];
        f1.add(object(L"P100"), name);
        f1.add(object(L"P100"), attribute(L"attr.price", L"449.00", L"499.00", 2));
        Update asset(attr(L"attr.image"), {});
        f1.add(object(L"P100"), asset);
        f1.add(object(L"P100"), table(L"tbl.specs", true, {}));
        Update condition(50, 60);
        condition.attribChanges = {attr(L"attr.weight"), attr(L"attr.width")};
        f1.add(object(L"P100"), condition);
        Object children = object(L"P100");
        children.source = goxAttribID::Factory::createChildrenSource(L"").getSourceRef();
        f1.add(children, objectList({}, {product(L"P101")}, 5));

        goxFrameUpdateData& f2 = updates[frame(12)];
        f2.add(object(L"P100"), name);
        f2.add(object(L"P101"), attribute(L"attr.description", L"New text", L"Old text"));
        f2.add(object(L"P101"), table(L"tbl.specs", true, {attr(L"attr.width")}));
        f2.add(object(L"P101"), table(L"tbl.sizes", false, {}));
        f2.add(object(L"P101"),
               objectList({product(L"P103"), product(L"P104")}, {product(L"P104"), product(L"P105"), product(L"P106")}, 5));

        goxFrameUpdateData& f3 = updates[frame(13)];
        f3.add(object(L"P101"), table(L"tbl.specs", true, {}));
        f3.add(object(L"P101"), objectList({product(L"P103")}, {product(L"P103")}, 6));
        f3.add(object(L"P101"), objectList({product(L"P103")}, {product(L"P104")}, 8));

        Model::setUpdateData(updates);
    }
    void TearDown() override
    {
        Model::setPerspective(Model::kByFrame);
        Model::setHideMatchNoChangeTables(false);
        Model::setUpdateData({});
        UIServerFixture::TearDown();
    }

    static std::wstring text(const goxIntPath& path) { return Model::getUpdateItem(path).getDisplayString(); }
    static std::wstring listText(const goxIntPath& path) { return ListModel::getUpdateItem(path).getDisplayString(); }

    const Update name = attribute(L"attr.name", L"X100 Camera II", L"X100 Camera");
    Model::UpdateDataMap updates;
};

TEST_F(DBUpdateModelTest, ByFrameEachFrameHoldsItsObjectsGroupsValuesAndInfos)
{
    EXPECT_EQ(Model::getTotalNum(), 10u) << "kinds 5, 6 and 8 live in the object-list model";
    EXPECT_EQ(ListModel::getTotalNum(), 4u);
    ASSERT_EQ(Model::getNumChildren({}), 3u);

    const auto& f1 = Model::getUpdateItem({0});
    EXPECT_EQ(f1.nodeKind, Model::goxDBUpdateItem::kFrame);
    EXPECT_EQ(f1.pageItem, frame(11));
    // The frame lists what its entries show; a conditional reference its changed attributes.
    EXPECT_EQ(f1.getDisplayString(),
              T("0xa7b00kinKOVAUIDBUFrameKey") + L"Product name; Price; " + nameOf(L"attr.image") + L"; " +
                  nameOf(L"tbl.specs") + L"; Weight; Width");
    EXPECT_EQ(f1.getIconName(), L"AttributeGroup.gif");
    ASSERT_EQ(Model::getNumChildren({0}), 1u);
    EXPECT_EQ(text({0, 0}), T("0xa7b00kinKOVAUIDBUContextKey") + L"1 " + T("0xa7b00kinKOVAUIDBUWorkspaceKey") + L"Main " +
                                T("0xa7b00kinKOVAUIDBUObjecttKey") + L"P100 " + T("0xa7b00kinKOVAUIDBUObjectTypeKey") +
                                L"Product");
    EXPECT_EQ(Model::getUpdateItem({0, 0}).getIconName(), goxUIDBInterface::getPrefetchedObjectUserType(product(L"P100")));

    // Groups in the order of their first entries: attributes, assets, tables, conditional references.
    ASSERT_EQ(Model::getNumChildren({0, 0}), 4u);
    const std::vector<std::wstring> groups = {T("0xa7b00kinKOVAUIDBUAttribGroupKey"), T("0xa7b00kinKOVAUIDBUAssetGroupKey"),
                                              T("0xa7b00kinKOVAUIDBUTableGroupKey"), T("0xa7b00kinKOVAUIDBUCondRefGroupKey")};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(text({0, 0, i}), groups[static_cast<size_t>(i)]);
        EXPECT_EQ(Model::getUpdateItem({0, 0, i}).getIconName(), L"AttributeGroup.gif");
    }

    // Values below a group carry no kind key; the price number follows the name.
    ASSERT_EQ(Model::getNumChildren({0, 0, 0}), 2u);
    EXPECT_TRUE(Model::getUpdateItem({0, 0, 0, 0}).underGroup);
    EXPECT_EQ(text({0, 0, 0, 0}), L"Product name");
    EXPECT_EQ(text({0, 0, 0, 1}), L"Price (2)");
    EXPECT_EQ(Model::getUpdateItem({0, 0, 0, 0}).getIconName(), L"Attribute.gif");
    EXPECT_EQ(Model::getUpdateItem({0, 0, 1, 0}).getIconName(), L"Asset.gif");
    EXPECT_EQ(Model::getUpdateItem({0, 0, 2, 0}).getIconName(), L"TableTypes.gif");
    EXPECT_EQ(Model::getUpdateItem({0, 0, 3, 0}).getIconName(), L"");
    EXPECT_EQ(text({0, 0, 3, 0}), T("0xa7b00kinKOVAUIDBUCondRefAttribsKey") + L"Weight; Width");

    // Info nodes only below attribute values: placed first, then the server's.
    ASSERT_EQ(Model::getNumChildren({0, 0, 0, 0}), 2u);
    EXPECT_EQ(text({0, 0, 0, 0, 0}), T("0xa7b00kinKOVAUIDBUPlacedKey") + L"X100 Camera II");
    EXPECT_EQ(text({0, 0, 0, 0, 1}), T("0xa7b00kinKOVAUIDBUDBKey") + L"X100 Camera");
    EXPECT_EQ(Model::getUpdateItem({0, 0, 0, 0, 1}).getIconName(), L"");
    for (const goxIntPath& noInfo : {goxIntPath{0, 0, 1, 0}, goxIntPath{0, 0, 2, 0}, goxIntPath{0, 0, 3, 0}})
        EXPECT_EQ(Model::getNumChildren(noInfo), 0u);

    // Tables: matching with the changed names right after the key, or differing.
    EXPECT_EQ(text({1, 1, 1, 0}), L"" + nameOf(L"tbl.specs") + L": " +
                                      T("0xa7b00kinKOVADBUTableStructureMatchKey") + L"Width");
    EXPECT_EQ(text({1, 1, 1, 1}), nameOf(L"tbl.sizes") + L": " +
                                      T("0xa7b00kinKOVADBUTableStructureDiffKey"));

    EXPECT_TRUE(Model::isPathSelectable({0}));
    EXPECT_TRUE(Model::isPathSelectable({0, 0, 0}));
    EXPECT_TRUE(Model::isPathSelectable({0, 0, 0, 0}));
    EXPECT_FALSE(Model::isPathSelectable({}));
    EXPECT_FALSE(Model::isPathSelectable({0, 0, 0, 0, 0}));
}

TEST_F(DBUpdateModelTest, ByObjectOneValueShownByTwoFramesHasBothFramesBelowIt)
{
    Model::setPerspective(Model::kByObject);
    ASSERT_EQ(Model::getNumChildren({}), 2u);
    EXPECT_EQ(Model::getUpdateItem({0}).object.object, product(L"P100"));
    EXPECT_EQ(Model::getUpdateItem({1}).object.object, product(L"P101"));
    // P100: name, price, asset, table, conditional reference; the values carry their kind's key.
    ASSERT_EQ(Model::getNumChildren({0}), 5u);
    EXPECT_FALSE(Model::getUpdateItem({0, 0}).underGroup);
    EXPECT_EQ(text({0, 0}), T("0xa7b00kinKOVAUIDBUAttribKey") + L":Product name");
    EXPECT_EQ(text({0, 4}), T("0xa7b00kinKOVAUIDBUCondRefGroupKey") + L":Weight; Width");
    ASSERT_EQ(Model::getNumChildren({0, 0}), 2u);
    EXPECT_EQ(Model::getUpdateItem({0, 0, 0}).pageItem, frame(11));
    EXPECT_EQ(Model::getUpdateItem({0, 0, 1}).pageItem, frame(12));
    EXPECT_EQ(Model::getNumChildren({0, 0, 1}), 2u) << "the info nodes hang below the frame";
    EXPECT_EQ(Model::getNumChildren({0, 2, 0}), 0u) << "none below an asset";

    // Selecting a frame node selects only that frame's entry of that object and value.
    Model::selectPath({0, 0, 1}, true);
    EXPECT_EQ(Model::getNumSelected(), 1u);
    EXPECT_EQ(Model::getSelectionState({0, 0, 1}), 1);
    EXPECT_EQ(Model::getSelectionState({0, 0, 0}), 0);
    EXPECT_EQ(Model::getSelectionState({0, 0}), 2);
    const Model::UpdateDataMap back = Model::getUpdateData(true);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back.begin()->first, frame(12));

    // Ticks live in the entries: switching back keeps them.
    Model::setPerspective(Model::kByFrame);
    EXPECT_EQ(Model::getNumSelected(), 1u);
    EXPECT_EQ(Model::getSelectionState({1, 0}), 1);
}

TEST_F(DBUpdateModelTest, TheTableFilterHidesMatchingUnchangedTablesAndShiftsLaterSiblings)
{
    EXPECT_FALSE(Model::setHideMatchNoChangeTables(false));
    EXPECT_TRUE(Model::setHideMatchNoChangeTables(true));
    EXPECT_FALSE(Model::setHideMatchNoChangeTables(true));

    // F3 shows only a hidden table: the frame goes too.
    ASSERT_EQ(Model::getNumChildren({}), 2u);
    // F1's table group is left empty: the conditional references move up to index 2.
    ASSERT_EQ(Model::getNumChildren({0, 0}), 3u);
    EXPECT_EQ(Model::getUpdateItem({0, 0, 2}).groupKind, 4);
    EXPECT_EQ(Model::getNumChildren({1, 1, 1}), 2u) << "a table with changes or a differing structure stays";

    // Selecting through the shifted path reaches the conditional reference.
    Model::selectPath({0, 0, 2}, true);
    ASSERT_EQ(Model::getNumSelected(), 1u);
    EXPECT_EQ(Model::getUpdateData(true).at(frame(11)).updates.begin()->second.front().type, 7);

    // Hidden entries keep their ticks and come back.
    Model::selectAll();
    EXPECT_EQ(Model::getNumSelected(), 10u);
    EXPECT_EQ(Model::getUpdateData(true).count(frame(13)), 1u);
    Model::deselectAll();
    EXPECT_EQ(Model::getNumSelected(), 0u);
    EXPECT_EQ(Model::getSelectionState({}), 0);
}

TEST_F(DBUpdateModelTest, GroupSelectionStatesAndPathsBeyondTheChildren)
{
    // The table group of F2's P101 holds exactly its two tables.
    Model::selectPath({1, 1, 1}, true);
    EXPECT_EQ(Model::getNumSelected(), 2u);
    EXPECT_EQ(Model::getSelectionState({1, 1, 1}), 1);
    EXPECT_EQ(Model::getSelectionState({1, 1}), 2);
    EXPECT_EQ(Model::getSelectionState({1, 1, 0}), 0);
    EXPECT_EQ(Model::getSelectionState({}), 2);

    // Past the last child: an empty node that selects nothing and matches nothing.
    const auto& beyond = Model::getUpdateItem({1, 1, 7});
    EXPECT_EQ(beyond.nodeKind, Model::goxDBUpdateItem::kRoot);
    EXPECT_TRUE(beyond.children.empty());
    EXPECT_EQ(Model::getNumChildren({5, 0}), 0u);
    EXPECT_FALSE(Model::isPathSelectable({1, -1}));
    Model::selectPath({1, 9}, true);
    EXPECT_EQ(Model::getNumSelected(), 2u);
    EXPECT_EQ(Model::getSelectionState({9}), 2);
}

TEST_F(DBUpdateModelTest, TheSelectionComesBackWithAndWithoutTheStructureMatch)
{
    Model::selectPath({1}, true);  // F2: name, description and the two tables
    ListModel::selectPath({0, 1}, true);  // F2's template section
    Model::UpdateDataMap kept = Model::getUpdateData(true);
    Model::UpdateDataMap cleared = Model::getUpdateData(false);
    ASSERT_EQ(kept.size(), 1u);
    const auto& p101 = kept.at(frame(12)).updates.at(object(L"P101"));
    ASSERT_EQ(p101.size(), 4u) << "description, two tables, then the object-list entry";
    EXPECT_TRUE(p101[1].tableStructureMatch);
    EXPECT_EQ(p101[3].type, 5);
    EXPECT_FALSE(cleared.at(frame(12)).updates.at(object(L"P101"))[1].tableStructureMatch);
    EXPECT_EQ(kept.at(frame(12)).updates.at(object(L"P100")).front().dataValue, L"X100 Camera II");

    // A fresh load drops every tick and the object-list entries start unticked.
    Model::setUpdateData(updates);
    EXPECT_EQ(Model::getNumSelected(), 0u);
    EXPECT_EQ(ListModel::getNumSelected(), 0u);
    Model::selectAll();
    EXPECT_EQ(ListModel::getNumSelected(), 0u) << "the object-list model has its own selectAll";
}

TEST_F(DBUpdateModelTest, ShowingIDsAfterNamesAddsThemInBrackets)
{
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder saved = preferences;
    preferences.showIDAfterName = true;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    EXPECT_EQ(text({0, 0, 0, 0}), L"Product name [attr.name]");
    EXPECT_EQ(text({0, 0, 0, 1}), L"Price [attr.price] (2)");
    EXPECT_EQ(text({0, 0, 3, 0}), T("0xa7b00kinKOVAUIDBUCondRefAttribsKey") + L"Weight; Width")
        << "a conditional reference shows no ID";
    goxKOVAUtils::setKOVAAppDataHolder(saved);
}

TEST_F(DBUpdateModelTest, AnEmptyModelHasNoNodesAndAMixedRoot)
{
    Model::setUpdateData({});
    EXPECT_EQ(Model::getNumChildren({}), 0u);
    EXPECT_EQ(Model::getTotalNum(), 0u);
    EXPECT_EQ(Model::getNumSelected(), 0u);
    EXPECT_EQ(Model::getSelectionState({}), 2);
    EXPECT_EQ(ListModel::getTotalNum(), 0u);
    EXPECT_EQ(ListModel::getNumChildren({}), 0u);
}

TEST_F(DBUpdateModelTest, TheObjectListTreeGroupsEntriesWithTheirAdditionsAndDeletions)
{
    // Groups in the order of first use: template sections, repeat areas, attribute groups.
    ASSERT_EQ(ListModel::getNumChildren({}), 3u);
    EXPECT_EQ(listText({0}), T("0xa7b00kinKOVAUIOLDBUSectionTemplatesKey"));
    EXPECT_EQ(listText({1}), T("0xa7b00kinKOVAUIOLDBURepeatAreasKey"));
    EXPECT_EQ(listText({2}), T("0xa7b00kinKOVAUIOLDBUAttributeGroupsKey"));
    ASSERT_EQ(ListModel::getNumChildren({0}), 2u);

    const std::wstring where = T("0xa7b00kinKOVAUIDBUContextKey") + L"1" + T("0xa7b00kinKOVAUIDBUWorkspaceKey") + L"Main" +
                               T("0xa7b00kinKOVAUIDBUObjecttKey");
    const std::wstring type = T("0xa7b00kinKOVAUIDBUObjectTypeKey") + L"Product";
    EXPECT_EQ(listText({0, 0}), T("0xa7b00kinKOVAUIOLDBUSectionTemplateKey") + where + L"P100" + type +
                                    T("0xa7b00kKOVAOLDBUSourceKey") + T("0xa7b00kKOVAOLDBUSourceKeyChildrenKey"));
    EXPECT_EQ(listText({0, 1}), T("0xa7b00kinKOVAUIOLDBUSectionTemplateKey") + where + L"P101" + type +
                                    T("0xa7b00kKOVAOLDBUSourceKey") + T("0xa7b00kKOVAOLDBUSourceObjectKey"));
    EXPECT_EQ(listText({1, 0}), T("0xa7b00kinKOVAUIOLDBURepeatAreaKey") + where + L"P101" + type);
    EXPECT_EQ(listText({2, 0}), T("0xa7b00kinKOVAUIOLDBUAttributeGroupKey") + where + L"P101" + type);

    // Additions first, then deletions, IDs joined by "," alone; equal sets give no children.
    EXPECT_EQ(ListModel::getNumChildren({0, 0}), 1u);
    EXPECT_EQ(ListModel::getUpdateItem({0, 0, 0}).type, ListItem::kAdditions);
    ASSERT_EQ(ListModel::getNumChildren({0, 1}), 2u);
    EXPECT_EQ(listText({0, 1, 0}), T("0xa7b00kinKOVAUIOLDBUAdditionsKey") + L"P105,P106");
    EXPECT_EQ(listText({0, 1, 1}), T("0xa7b00kinKOVAUIOLDBUDeletionsKey") + L"P103");
    EXPECT_EQ(ListModel::getNumChildren({1, 0}), 0u);
    EXPECT_EQ(ListModel::getUpdateItem({0, 1, 1}).getIconName(), L"");
    EXPECT_EQ(listText({}), L"");

    // Additions and deletions are not selectable and selecting them changes nothing.
    EXPECT_FALSE(ListModel::isPathSelectable({0, 1, 0}));
    EXPECT_FALSE(ListModel::isPathSelectable({}));
    EXPECT_TRUE(ListModel::isPathSelectable({0}));
    EXPECT_TRUE(ListModel::isPathSelectable({0, 1}));
    ListModel::selectPath({0, 1, 0}, true);
    EXPECT_EQ(ListModel::getNumSelected(), 0u);
    EXPECT_EQ(ListModel::getSelectionState({0, 1, 0}), 0);

    // A group follows its entries: partly selected is mixed; selecting it selects exactly them.
    ListModel::selectPath({0, 1}, true);
    EXPECT_EQ(ListModel::getSelectionState({0}), 2);
    EXPECT_EQ(ListModel::getSelectionState({0, 1}), 1);
    ListModel::selectPath({0}, true);
    EXPECT_EQ(ListModel::getSelectionState({0}), 1);
    EXPECT_EQ(ListModel::getNumSelected(), 2u);
    EXPECT_EQ(Model::getNumSelected(), 0u);

    // Only entries come back, under their own frames.
    Model::UpdateDataMap back = Model::getUpdateData(true);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.at(frame(11)).updates.begin()->second.front().type, 5);
    EXPECT_EQ(back.count(frame(13)), 0u);

    ListModel::selectAll();
    EXPECT_EQ(ListModel::getNumSelected(), 4u);
    ListModel::deselectAll();
    EXPECT_EQ(ListModel::getSelectionState({2}), 0);

    // Past the last child: the shared empty item.
    EXPECT_EQ(ListModel::getNumChildren({0, 5}), 0u);
    EXPECT_FALSE(ListModel::isPathSelectable({7}));
    EXPECT_EQ(ListModel::getSelectionState({7}), 0);
}

TEST(ObjectListDBUpdateItem, AGroupWithoutEntriesCountsNothing)
{
    ListItem group(ListItem::kRepeatAreaGroup);
    EXPECT_EQ(group.getTotalNumChildren(), 0u);
    goxDBUpdateModel::goxDBUpdateData entry;
    entry.update.type = 7;  // not an object-list kind
    EXPECT_EQ(group.addChild(entry).type, ListItem::kOther);
    EXPECT_EQ(group.getTotalNumChildren(), 0u) << "an entry of another kind is not counted";
    group.selectAllChildren();
    EXPECT_EQ(group.getNumSelectedChildren(), 0u);
    EXPECT_EQ(group.children.front().getDisplayString(), L"");
}

}  // namespace goxDBUpdateModelTest
