// The frame template palette over stand-in template documents and the sample server: what its
// snapshot answers, which rows show and what each row stores into the selected frames, the
// palette's stacking and growth, the group reconciliation alerts, and that a change with several
// frames selected reaches each frame's own data in one command sequence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "IinKOVAUISuite.h"
#include "TemplateDocumentFixture.h"
#include "host/ui/Dialog.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "goxUIDBFacade.h"
#include "inKOVAUITemplateFramePalette.h"

namespace {

using host::UID;
using host::ui::WidgetID;

using kovatest::w;

class FramePalette : public kovatest::TemplateDocumentFixture {
protected:
    void SetUp() override
    {
        TemplateDocumentFixture::SetUp();
        if (HasFatalFailure())
            return;
        host::ui::PanelMgr& panels = host::ui::PanelMgr::current();
        ASSERT_TRUE(panels.ShowPanelByWidgetID(kinKOVATemplateFramePaletteWidgetID)) << panels.lastError();
        panel = panels.GetPanelFromWidgetID(kinKOVATemplateFramePaletteWidgetID);
        ASSERT_NE(panel, nullptr);
        user = std::make_unique<host::ui::WidgetDriver>(panel, "palette");
        session.clearAlerts();
    }
    void TearDown() override
    {
        host::ui::PanelMgr::current().HidePanelByWidgetID(kinKOVATemplateFramePaletteWidgetID);
        TemplateDocumentFixture::TearDown();
    }

    inKOVAUITemplateFramePaletteObserver& palette() const
    {
        return *dynamic_cast<inKOVAUITemplateFramePaletteObserver*>(panel->query<host::ui::Observer>());
    }
    host::ui::StringListControlData& entries(WidgetID id) const { return *panel->findWidget(id)->query<host::ui::StringListControlData>(); }
    host::ui::DropDownListController& listOf(WidgetID id) const { return *panel->findWidget(id)->query<host::ui::DropDownListController>(); }
    bool ticked(WidgetID id) const { return panel->findWidget(id)->query<host::ui::TriStateControlData>()->IsSelected(); }
    double bottomOf(WidgetID id) const { return panel->findWidget(id)->query<host::ui::ControlView>()->GetFrame().bottom; }
    double paletteBottom() const { return panel->query<host::ui::ControlView>()->GetFrame().bottom; }
    std::vector<std::u16string> texts(WidgetID id) const
    {
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < entries(id).Length(); ++i)
            out.push_back(entries(id).GetString(i));
        return out;
    }

    host::ui::Widget* panel = nullptr;
    std::unique_ptr<host::ui::WidgetDriver> user;
};

}  // namespace

// The snapshot's six tests by data choice and frame kind; all false without a suite.
TEST_F(FramePalette, TheSnapshotAnswersByDataChoiceAndFrameKind)
{
    const UID textFrame = text();
    const UID graphicFrame = graphic();
    const UID groupItem = group({graphic(200), graphic(300)});
    // Product, page, text on product, group on product, right to left, asset on product or page.
    struct Case {
        int32_t choice;
        std::vector<UID> selected;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {1, {textFrame}, "101010"}, {1, {graphicFrame}, "100001"}, {1, {groupItem}, "100110"}, {1, {}, "100000"},
        {4, {textFrame}, "010000"}, {4, {graphicFrame}, "010001"}, {4, {groupItem}, "010000"}, {4, {}, "010000"},
        {6, {graphicFrame}, "000000"}, {7, {textFrame}, "000000"}, {0, {groupItem}, "000000"},
    };
    for (const Case& c : cases) {
        setDataChoice(c.choice);
        select(c.selected);
        for (IinKOVAUISuite* suite : {KOVAFTemplate::currentSuite(), static_cast<IinKOVAUISuite*>(nullptr)}) {
            const KOVAFTemplate::StateInfo state(suite, nullptr);
            std::string got;
            for (bool answer : {state.isProductTemplate(), state.isPageTemplate(), state.isTextOnProdTemplate(),
                                state.isGroupOnProductTemplate(), state.isRTLEnabled(), state.isAssetOnProdOrPageTemplate()})
                got += answer ? '1' : '0';
            EXPECT_EQ(got, suite ? c.expected : "000000") << "choice " << c.choice << ", " << c.selected.size() << " selected";
        }
    }
}

// The frame type list by data choice, its entries enabled by frame kind, the order field only on a
// page template; an unmapped position stores 0 and the order is truncated.
TEST_F(FramePalette, FrameTypesByDataChoiceAndFrameKind)
{
    const UID textFrame = text();
    struct Case {
        int32_t choice;
        int32_t entries;
        bool listShown;
        bool orderShown;
    };
    for (const Case& c : std::vector<Case>{{4, 8, true, true}, {6, 3, true, false}, {1, 6, true, false}, {7, 1, false, false}}) {
        setDataChoice(c.choice);
        select({});
        select({textFrame});
        EXPECT_EQ(entries(w(0x2b)).Length(), c.entries) << c.choice;
        EXPECT_EQ(user->visible(w(0x2b)), c.listShown) << c.choice;
        EXPECT_EQ(user->visible(w(0x2a)), c.listShown) << c.choice;
        EXPECT_EQ(user->visible(w(0x2c)), c.orderShown) << c.choice;
    }
    setDataChoice(4);
    select({});
    select({textFrame});
    EXPECT_EQ(texts(w(0x2b))[4], translated("0xa7b00kinKOVATPImageLocationKey"));
    // Image location does not suit a text frame; galley text frame does.
    EXPECT_FALSE(listOf(w(0x2b)).IsItemEnabled(4));
    EXPECT_TRUE(listOf(w(0x2b)).IsItemEnabled(2));
    ASSERT_TRUE(user->select(w(0x2b), 6));
    EXPECT_EQ(dataOf(textFrame).frameType, Holder::TEXT_LOCATION);
    ASSERT_TRUE(user->type(w(0x2c), u"3.7"));
    EXPECT_EQ(dataOf(textFrame).frameOrder, 3);
    EXPECT_EQ(dataOf(textFrame).frameType, Holder::TEXT_LOCATION);

    auto* row = dynamic_cast<KOVAFTemplate::FrameTypeRow*>(palette().rows()[0]);
    ASSERT_NE(row, nullptr);
    listOf(w(0x2b)).Select(-1, false, false);
    Holder holder = dataOf(textFrame);
    row->storeValue(holder, panel->findWidget(w(0x2b))->query<host::ui::ControlView>());
    EXPECT_EQ(holder.frameType, Holder::NO_FRAME_TYPE);
}

// A frame ID another frame of the page uses is refused and the field shows the frame's own again;
// an empty ID clears the frame's.
TEST_F(FramePalette, AFrameIDInUseIsRefusedAndAnEmptyOneClears)
{
    setDataChoice(goxKOVADocDataHolder::PAGE_TEMPLATE);
    const UID first = graphic(100);
    const UID second = graphic(200);
    Holder data;
    data.frameID = L"A1";
    storeData(first, data);
    data.frameID = L"B1";
    storeData(second, data);
    select({second});
    EXPECT_EQ(user->text(w(0x2e)), u"B1");
    ASSERT_TRUE(user->type(w(0x2e), u"A1"));
    EXPECT_EQ(alerts(), std::vector<std::u16string>{translated("0xa7b00kinKOVATPFrameIDInUseKey")});
    EXPECT_EQ(user->text(w(0x2e)), u"B1");
    EXPECT_EQ(dataOf(second).frameID, L"B1");
    ASSERT_TRUE(user->type(w(0x2e), u"C1"));
    EXPECT_EQ(dataOf(second).frameID, L"C1");
    ASSERT_TRUE(user->type(w(0x2e), u""));
    EXPECT_EQ(dataOf(second).frameID, L"");
    EXPECT_EQ(alerts().size(), 1u);
}

// The asset size option shown as list position and fit-frame flag, and stored back: the flag kept
// by the option, the scale carried over; 2, 3 and values above 9 left as they are.
TEST_F(FramePalette, TheAssetSizeOptionBothWays)
{
    const UID asset = graphic();
    struct Shown {
        int32_t value;
        int32_t position;  // -1: the list keeps the previous case's
        bool flag;
    };
    const std::vector<Shown> shown = {{5, 0, true},  {9, 0, false}, {8, 1, true},   {4, 1, false},  {0, 2, true},
                                      {6, 2, false}, {1, 3, true},  {7, 3, false},  {2, -1, false}, {3, -1, false},
                                      {12, -1, false}};
    int32_t previous = -1;
    for (const Shown& s : shown) {
        Holder data;
        data.assetSizeOption = static_cast<Holder::AssetSizeOption>(s.value);
        storeData(asset, data);
        select({});
        select({asset});
        const int32_t expected = s.position < 0 ? previous : s.position;
        EXPECT_EQ(listOf(w(0x38)).GetSelected(), expected) << s.value;
        EXPECT_EQ(ticked(w(0x3c)), s.flag) << s.value;
        EXPECT_EQ(user->text(w(0x39)),
                  translated(s.value == 5 || s.value == 9 ? "0xa7b00kinKOVATPScaleKey" : "0xa7b00kinKOVATPMaxScaleKey"))
            << s.value;
        previous = expected;
    }

    // Storing: a fixed scale of 50 with the flag set, then another option keeps the flag and
    // carries 50 into the maximum scale.
    Holder data;
    data.setAssetSizeOption(Holder::FIXED_SCALE_FIT_FRAME);
    data.assetScale = 50;
    storeData(asset, data);
    select({});
    select({asset});
    ASSERT_TRUE(user->select(w(0x38), 1));
    EXPECT_EQ(dataOf(asset).assetSizeOption, Holder::SCALE_TO_FRAME_FIT_FRAME);
    EXPECT_DOUBLE_EQ(dataOf(asset).assetMaxScale, 50);
    ASSERT_TRUE(user->click(w(0x3c)));
    EXPECT_EQ(dataOf(asset).assetSizeOption, Holder::SCALE_TO_FRAME);
    ASSERT_TRUE(user->select(w(0x38), 0));
    EXPECT_EQ(dataOf(asset).assetSizeOption, Holder::FIXED_SCALE);
    // A scale from 5 to below 25 warns and is stored; one above 500 falls back to 100.
    ASSERT_TRUE(user->type(w(0x3a), u"10"));
    EXPECT_EQ(alerts(), std::vector<std::u16string>{translated("0xa7b00kinKOVATPScaleWarningKey")});
    EXPECT_DOUBLE_EQ(dataOf(asset).assetScale, 10);
    ASSERT_TRUE(user->type(w(0x3a), u"600"));
    EXPECT_DOUBLE_EQ(dataOf(asset).assetScale, 100);
    EXPECT_EQ(alerts().size(), 1u);
    // Values of no pair stay as they are when the box is clicked.
    data.assetSizeOption = static_cast<Holder::AssetSizeOption>(2);
    storeData(asset, data);
    select({});
    select({asset});
    ASSERT_TRUE(user->click(w(0x3c)));
    EXPECT_EQ(dataOf(asset).assetSizeOption, 2);
}

// The asset list: blank, the asset content, the reference types; the data source list with its
// disabled separators; mount children enables the node filter row.
TEST_F(FramePalette, AssetReferenceDataSourceAndNodeFilter)
{
    const UID asset = graphic();
    const UID textItem = text();
    select({asset});
    const std::vector<std::u16string> assetEntries = texts(w(0xe5));
    ASSERT_GE(assetEntries.size(), 4u);
    EXPECT_EQ(assetEntries[0], u" ");
    EXPECT_EQ(assetEntries[1], translated("0xa7a00kKOVAAssetContentAttrKey"));
    EXPECT_EQ(assetEntries[2], u"Main image");
    ASSERT_TRUE(user->select(w(0xe5), 1));
    EXPECT_EQ(dataOf(asset).attribID.getID(), L"varlo.asset.content");
    ASSERT_TRUE(user->select(w(0xe5), 2));
    EXPECT_EQ(dataOf(asset).attribID, goxAttribID(L"ref.mainImage", 0, goxTransformation::ID()));
    // An asset reference type as the source of an asset frame makes it the asset content.
    const std::vector<std::u16string> sources = texts(w(0x30));
    const auto at = [&](const std::u16string& name) { return static_cast<int32_t>(std::find(sources.begin(), sources.end(), name) - sources.begin()); };
    ASSERT_LT(at(u"Gallery"), static_cast<int32_t>(sources.size()));
    EXPECT_EQ(sources[0], translated("0xa7b00kinKOVATPMountObject"));
    EXPECT_EQ(sources[2], u" --- " + translated("0xa7a00kKOVAAssetRefPseudoAttrKey") + u" --- ");
    EXPECT_FALSE(listOf(w(0x30)).IsItemEnabled(2));
    EXPECT_FALSE(listOf(w(0x30)).IsItemEnabled(at(u" --- " + translated("0xa7a00kKOVAProductRefPseudoAttrKey") + u" --- ")));
    ASSERT_TRUE(user->select(w(0x30), at(u"Gallery")));
    EXPECT_EQ(dataOf(asset).attribID.getID(), L"varlo.asset.content");
    EXPECT_EQ(dataOf(asset).attribID.getSourceRef().getID(), L"ref.gallery");

    // A text frame: mount children, then a node filter; a product reference type replaces the
    // source and empties the filter; mount object clears the attribute.
    Holder bound;
    bound.attribID = goxAttribID(L"attr.name", 0, goxTransformation::ID());
    storeData(textItem, bound);
    select({textItem});
    EXPECT_FALSE(user->enabled(w(0x41)));
    EXPECT_EQ(listOf(w(0x41)).GetSelected(), -1);
    ASSERT_TRUE(user->select(w(0x30), 1));
    EXPECT_EQ(dataOf(textItem).attribID.getSourceRef().getID(), L"varlo.pseudoChildrenAttribID");
    EXPECT_TRUE(user->enabled(w(0x41)));
    ASSERT_GE(entries(w(0x41)).Length(), 2);
    EXPECT_EQ(entries(w(0x41)).GetString(0), u" ");
    const std::u16string filter = entries(w(0x41)).GetString(1);
    ASSERT_TRUE(user->select(w(0x41), 1));
    EXPECT_EQ(dataOf(textItem).attribID.getSourceRef().getNodeFilter(), goxKOVAStringUtils::fromUTF16(filter));
    EXPECT_EQ(dataOf(textItem).attribID.getID(), L"attr.name");
    ASSERT_TRUE(user->select(w(0x30), at(u"Accessories")));
    EXPECT_EQ(dataOf(textItem).attribID.getSourceRef().getID(), L"ref.accessory");
    EXPECT_EQ(dataOf(textItem).attribID.getSourceRef().getNodeFilter(), L"");
    EXPECT_FALSE(user->enabled(w(0x41)));
    ASSERT_TRUE(user->select(w(0x30), 0));
    EXPECT_TRUE(dataOf(textItem).attribID.getID().empty());
    EXPECT_TRUE(dataOf(textItem).attribID.getSourceRef().empty());
}

// Any edit clears the workspace ID; a change while the document is no template is not stored.
TEST_F(FramePalette, AnEditClearsTheWorkspaceAndANonTemplateStoresNothing)
{
    const UID textItem = text();
    Holder data;
    data.setWorkspaceID(goxWorkspaceID(L"W7"));
    data.attribID = goxAttribID(L"attr.name", 0, goxTransformation::ID());
    storeData(textItem, data);
    select({textItem});
    ASSERT_TRUE(user->visible(w(0x34)));
    ASSERT_TRUE(user->click(w(0x34)));
    EXPECT_TRUE(dataOf(textItem).keepWithNext);
    EXPECT_TRUE(dataOf(textItem).workspaceID.empty());
    // The split list is stored by position; hidden, it stores 0.
    ASSERT_TRUE(user->select(w(0x35), 2));
    EXPECT_EQ(dataOf(textItem).getCanSplit(), 2);

    // Keep-with-next is enabled only for frames that cannot split.
    EXPECT_FALSE(user->enabled(w(0x34)));

    setDataChoice(goxKOVADocDataHolder::NO_CHOICE);
    ASSERT_TRUE(user->click(w(0x33)));
    EXPECT_FALSE(dataOf(textItem).deleteIfNoContent);
    // Re-adapted instead: every row is hidden now.
    EXPECT_FALSE(user->visible(w(0x33)));
    EXPECT_FALSE(user->visible(w(0x2b)));
    EXPECT_EQ(user->text(kinKOVATemplateTypeTextWidgetID), u"");
}

// A price template names itself and hides every row; the palette grows to its last shown row and
// never shrinks.
TEST_F(FramePalette, APriceTemplateHidesEveryRowAndThePaletteOnlyGrows)
{
    const UID textItem = text();
    const UID asset = graphic();
    setDataChoice(goxKOVADocDataHolder::PRICE_TEMPLATE);
    select({textItem});
    EXPECT_EQ(user->text(kinKOVATemplateTypeTextWidgetID), translated("0xa7b00kinKOVATPPriceTemplateKey"));
    for (const KOVAFTemplate::WidgetRow* row : palette().rows())
        EXPECT_FALSE(row->isShown());

    // A change of the template type is told by its subject.
    setDataChoice(goxKOVADocDataHolder::PRODUCT_TEMPLATE);
    DbTemplateTypeChange::it.notify();
    EXPECT_EQ(user->text(kinKOVATemplateTypeTextWidgetID), translated("0xa7b00kinKOVATPProductTemplateKey"));
    select({asset});
    // The last shown row of an asset frame is the gap.
    EXPECT_TRUE(user->visible(w(0x46)));
    const double grown = bottomOf(w(0x46)) + 5 + 21;
    EXPECT_DOUBLE_EQ(paletteBottom(), grown);
    // The first shown row starts at 5.
    EXPECT_DOUBLE_EQ(panel->findWidget(w(0x2b))->query<host::ui::ControlView>()->GetFrame().top, 5);
    select({textItem});
    EXPECT_LT(bottomOf(w(0x46)) + 26, grown);
    EXPECT_DOUBLE_EQ(paletteBottom(), grown);
}

// A change on a group whose source removes its members' settings tells what was removed.
TEST_F(FramePalette, AGroupChangeTellsWhatItsMembersLost)
{
    struct Case {
        bool deleteNoContent;
        bool source;
        const char* key;
    };
    double y = 100;
    for (const Case& c : std::vector<Case>{{true, true, "0xa7b00kinKOVATPDeleteNoContentAndSourceRemovedKey"},
                                           {true, false, "0xa7b00kinKOVATPDeleteNoContentRemovedKey"},
                                           {false, true, "0xa7b00kinKOVATPSourceRemovedKey"},
                                           {false, false, nullptr}}) {
        const UID first = graphic(y);
        const UID second = graphic(y + 60);
        y += 130;
        Holder member;
        member.deleteIfNoContent = c.deleteNoContent;
        storeData(first, member);
        member = Holder();
        if (c.source)
            member.attribID.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"");
        storeData(second, member);
        const UID groupItem = group({first, second});
        Holder sourced;
        sourced.attribID.setSourceRef(goxAttribID::SourceRefID(L"ref.sparePart"), L"");
        storeData(groupItem, sourced);
        select({groupItem});
        session.clearAlerts();
        ASSERT_TRUE(user->click(w(0x34)));
        EXPECT_TRUE(dataOf(groupItem).keepWithNext);
        EXPECT_EQ(alerts(), c.key ? std::vector<std::u16string>{translated(c.key)} : std::vector<std::u16string>{}) << c.key;
        EXPECT_FALSE(dataOf(first).deleteIfNoContent);
        EXPECT_TRUE(dataOf(second).attribID.getSourceRef().empty());
    }
}

// Two frames bound to different attributes keep their own attribute and frame IDs when fit height
// is ticked for both, in one command sequence: a failure of the second frame's command leaves
// both as they were. A frame ID typed for both is refused.
TEST_F(FramePalette, SeveralFramesKeepTheirOwnDataInOneCommand)
{
    const UID name = textFrame({20, 20, 220, 80}, u"Camera");
    const UID price = textFrame({20, 100, 220, 160}, u"199");
    Holder data;
    data.attribID = goxAttribID(L"attr.name", 0, goxTransformation::ID());
    data.frameID = L"N";
    storeData(name, data);
    data.attribID = goxAttribID(L"attr.price", 0, goxTransformation::ID());
    data.attribID.setSourceRef(goxAttribID::SourceRefID(L"ref.accessory"), L"Photo");
    data.frameID = L"P";
    storeData(price, data);
    const Holder nameBefore = dataOf(name);
    const Holder priceBefore = dataOf(price);
    select({name, price});
    ASSERT_TRUE(user->visible(w(0x36)));

    host::Session::current().commands().injectFailure(kinKOVASetPageItemDataCmdBoss, host::kFailure, u"refused", 1, 1);
    ASSERT_TRUE(user->click(w(0x36)));
    session.SetGlobalErrorCode(host::kSuccess);
    EXPECT_EQ(dataOf(name), nameBefore);
    EXPECT_EQ(dataOf(price), priceBefore);
    // The rows show the frames as they are.
    EXPECT_FALSE(ticked(w(0x36)));

    ASSERT_TRUE(user->click(w(0x36)));
    for (const auto& [item, before] : {std::pair{name, nameBefore}, std::pair{price, priceBefore}}) {
        Holder expected = before;
        expected.fitHeightToContent = true;
        EXPECT_EQ(dataOf(item), expected) << item;
    }

    setDataChoice(goxKOVADocDataHolder::PAGE_TEMPLATE);
    select({});
    select({name, price});
    session.clearAlerts();
    ASSERT_TRUE(user->type(w(0x2e), u"X"));
    EXPECT_EQ(alerts(), std::vector<std::u16string>{translated("0xa7b00kinKOVATPFrameIDInUseKey")});
    EXPECT_EQ(dataOf(name).frameID, L"N");
    EXPECT_EQ(dataOf(price).frameID, L"P");
}

// Without a front document every row is hidden and the frame type list holds its blank entry
// only; a split list that is hidden stores can-split 0.
TEST_F(FramePalette, WithoutADocumentEveryRowIsHidden)
{
    const UID textItem = text();
    select({textItem});
    ASSERT_TRUE(user->visible(w(0x35)));
    auto* split = dynamic_cast<KOVAFTemplate::SplitSettingsRow*>(palette().rows()[7]);
    ASSERT_NE(split, nullptr);
    listOf(w(0x35)).Select(2, false, false);
    split->setViewState(0);
    Holder holder;
    holder.setCanSplit(1);
    split->storeValue(holder, panel->findWidget(w(0x35))->query<host::ui::ControlView>());
    EXPECT_EQ(holder.getCanSplit(), 0);

    closeDocuments();
    db = nullptr;
    DbConnectionChange::it.notify();
    for (const KOVAFTemplate::WidgetRow* row : palette().rows())
        EXPECT_FALSE(row->isShown());
    EXPECT_EQ(entries(w(0x2b)).Length(), 1);
    EXPECT_EQ(user->text(kinKOVATemplateTypeTextWidgetID), u"");
}
