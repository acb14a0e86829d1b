// The save-to-server widget support through a test widget: the offered choices and the
// preselected one, the entry states, the structure node preselected over the sample server, and
// whether a chosen node lies in the publication of the document's layer versions.
#include <gtest/gtest.h>

#include <optional>

#include "UIServerFixture.h"
#include "support/CachedLog.h"
#include "goxSaveDocToDBWidgetSupport.h"
#include "goxTreeModel.h"
#include "host/Session.h"

namespace goxSaveDocToDBWidgetSupportTest {

using Choice = goxKOVADocDataHolder::DataChoice;

// The host half as a test sees it: a list of entries, the selected position, the structure
// object shown, and the document's data as the test sets it.
class TestWidget : public goxSaveDocToDBWidgetSupport {
public:
    using goxSaveDocToDBWidgetSupport::getDataChoice;
    const goxKOVADocDataHolder& getKOVADocDataHolder() const override { return holder; }
    std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> getPageItemDataHolders() const override { return items; }
    std::map<int, std::wstring> getPageToPlanMap() const override { return plans; }
    void clearDataChoice() override
    {
        entries.clear();
        selected = -1;
    }
    int addDataChoice(Choice choice) override
    {
        entries.push_back(choice);
        return static_cast<int>(entries.size()) - 1;
    }
    void selectDataChoice(int position) override { selected = position; }
    void showStructureObject(const std::vector<goxObjectDetail>& path) override
    {
        shown.clear();
        for (const goxObjectDetail& detail : path)
            shown.push_back(detail.object.getObjectID());
    }
    bool isValidChoiceOption(Choice choice) const override
    {
        return choice != refused && goxSaveDocToDBWidgetSupport::isValidChoiceOption(choice);
    }
    bool isDocumentOpen() const override { return open; }
    Choice getDataChoice() const override { return reported ? *reported : goxSaveDocToDBWidgetSupport::getDataChoice(selected); }
    LayerVersionUsage getLayerVersionUsage(bool* fetched) const override
    {
        if (fetched)
            *fetched = usageFetched;
        return usageFetched ? usage : LayerVersionUsage();
    }
    void getTemplateSizes(goxKOVADocDataHolder&) const override {}
    void refreshPagePlanState() override {}
    goxIntPath getTreeFirstSelection() const override { return {}; }

    Choice selectedChoice() const { return selected >= 0 ? entries[static_cast<size_t>(selected)] : Choice(-1); }

    goxKOVADocDataHolder holder;
    std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> items;
    std::map<int, std::wstring> plans;
    LayerVersionUsage usage;
    bool usageFetched = true;
    bool open = true;
    Choice refused = goxKOVADocDataHolder::NO_CHOICE;
    std::optional<Choice> reported;
    std::vector<Choice> entries;
    int selected = -1;
    std::vector<std::wstring> shown;
};

class SaveWidgetTest : public kovatest::UIPlugInFixture {
protected:
    void TearDown() override
    {
        goxSaveDocToDBWidgetSupport::resetSaveData();
        UIPlugInFixture::TearDown();
    }
    TestWidget widget;
};

TEST_F(SaveWidgetTest, TheChoicesOfferedAndTheOnePreselected)
{
    const kovatest::CachedLog log;
    widget.buildChoiceList();
    EXPECT_EQ(widget.entries, (std::vector<Choice>{goxKOVADocDataHolder::PRODUCT_TEMPLATE, goxKOVADocDataHolder::PAGE_DATA,
                                                   goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA,
                                                   goxKOVADocDataHolder::PUBLICATION_TEMPLATE,
                                                   goxKOVADocDataHolder::PAGE_TEMPLATE, goxKOVADocDataHolder::PRICE_TEMPLATE}));
    for (int choice : {0, 5, 8, 9})
        EXPECT_FALSE(widget.goxSaveDocToDBWidgetSupport::isValidChoiceOption(static_cast<Choice>(choice))) << choice;

    // The stored choice first: 7 offered; 5 never is (first entry, info line).
    widget.holder.dataLevel = goxKOVADocDataHolder::PRICE_TEMPLATE;
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selectedChoice(), goxKOVADocDataHolder::PRICE_TEMPLATE);
    widget.holder.dataLevel = goxKOVADocDataHolder::RECORD_ONLY;
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selected, 0);
    EXPECT_EQ(log.count("DataChoice not found 5"), 1u);
    // A host that refuses 7: the list lacks it, and 4 moves up.
    widget.refused = goxKOVADocDataHolder::PRICE_TEMPLATE;
    widget.buildChoiceList();
    EXPECT_EQ(widget.entries.size(), 5u);
    EXPECT_EQ(widget.getDataChoice(4), goxKOVADocDataHolder::PAGE_TEMPLATE);
    EXPECT_EQ(widget.getDataChoice(5), goxKOVADocDataHolder::NO_CHOICE);
    widget.refused = goxKOVADocDataHolder::NO_CHOICE;

    // Nothing stored: layer versions give page data, page template frames give page template,
    // else document and page data.
    widget.holder.dataLevel = goxKOVADocDataHolder::NO_CHOICE;
    widget.usage = {{L"Products EN", {L"", L"V-100"}}};
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selectedChoice(), goxKOVADocDataHolder::PAGE_DATA);
    widget.usage = {{L"Products EN", {L""}}};
    goxKOVAPageItemDataHolder frame;
    frame.frameType = static_cast<goxKOVAPageItemDataHolder::FrameType>(1);
    widget.items[goxPageItemIDData()] = frame;
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selectedChoice(), goxKOVADocDataHolder::PAGE_TEMPLATE);
    widget.items.clear();
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selectedChoice(), goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
    // A failed layer version lookup is no reason for page data.
    widget.usage = {{L"Products EN", {L"V-100"}}};
    widget.usageFetched = false;
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selectedChoice(), goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA);
    // No document: nothing happens.
    widget.open = false;
    widget.selected = -1;
    widget.setDataChoiceSelection();
    EXPECT_EQ(widget.selected, -1);
}

TEST_F(SaveWidgetTest, EntryStatesFollowTheChoiceAndThePlanStates)
{
    goxPagePlanState planned;
    planned.planID = L"PP1";
    planned.state = 0;
    goxPagePlanState stated;
    stated.state = 2;
    struct Case {
        int choice;
        std::vector<goxPagePlanState> pages;
        bool typeArea, closeAndDelete, planStates;
    };
    const Case cases[] = {
        {1, {planned, stated}, true, true, false}, {2, {planned, stated}, false, false, true},
        {2, {planned}, false, false, false},       {2, {stated}, false, false, false},
        {3, {planned, stated}, false, true, true}, {3, {}, false, true, false},
        {4, {planned, stated}, false, true, false}, {6, {}, false, true, false},
        {7, {planned, stated}, false, false, false}, {0, {planned, stated}, false, false, false},
    };
    for (const Case& each : cases) {
        widget.reported = static_cast<Choice>(each.choice);
        goxSaveDocToDBWidgetSupport::sPagePlanStates = each.pages;
        bool typeArea = true, closeAndDelete = true, planStates = true;
        widget.getEntryStateFromDataChoice(typeArea, closeAndDelete, planStates);
        EXPECT_EQ(typeArea, each.typeArea) << each.choice;
        EXPECT_EQ(closeAndDelete, each.closeAndDelete) << each.choice;
        EXPECT_EQ(planStates, each.planStates) << each.choice << " " << each.pages.size();
    }
    // The statics: set for a save, reset when a dialog opens.
    goxSaveDocToDBWidgetSupport::setSaveData(goxKOVADocDataHolder::PAGE_DATA, goxKOVAObjectRef(L"SEC1", L"PublicationSection"), true);
    EXPECT_TRUE(goxSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_EQ(goxSaveDocToDBWidgetSupport::sParentRef.getObjectID(), L"SEC1");
    goxSaveDocToDBWidgetSupport::resetSaveData();
    EXPECT_FALSE(goxSaveDocToDBWidgetSupport::sDoSave);
    EXPECT_FALSE(goxSaveDocToDBWidgetSupport::sCloseAndDelete);
    EXPECT_TRUE(goxSaveDocToDBWidgetSupport::getPagePlanState().empty());
}

class SaveWidgetOnServer : public kovatest::UIServerFixture {
protected:
    void SetUp() override
    {
        UIServerFixture::SetUp();
        widget.holder.contextID = goxContextID(L"1");
        widget.holder.workspaceID = goxWorkspaceID(L"Main");
    }
    void TearDown() override
    {
        goxTreeModel& model = goxTreeModel::it();
        for (const goxIntPath& path : {goxIntPath(), goxIntPath{1}, goxIntPath{0}})
            if (model.isValid(path))
                model.deleteChild(path);
        UIServerFixture::TearDown();
    }
    TestWidget widget;
};

TEST_F(SaveWidgetOnServer, TheStructureNodePreselectedForTheDocument)
{
    // The stored parent object, shown on its server path (through the publication groups).
    widget.holder.parentObjectRef = goxKOVAObjectRef(L"SEC1", L"PublicationSection");
    widget.setStructureSelection();
    EXPECT_EQ(widget.shown, (std::vector<std::wstring>{L"PG0", L"PG1", L"PUB1", L"SEC1"}));

    // Planned pages: page 1 without a plan ID is tried first; page 2's plan gives its parent.
    widget.holder.parentObjectRef = goxKOVAObjectRef();
    widget.shown.clear();
    widget.plans = {{1, L""}, {2, L"PP1"}};
    const int before = server->count("op getPathsToObject");
    widget.setStructureSelection();
    EXPECT_EQ(server->count("op getPathsToObject") - before, 2);
    EXPECT_EQ(widget.shown, (std::vector<std::wstring>{L"PG0", L"PG1", L"PUB1", L"SEC1"}));

    // Layer versions of one publication: that publication.
    widget.plans.clear();
    widget.shown.clear();
    widget.usage = {{L"Draft", {L"V-300"}}};
    widget.setStructureSelection();
    EXPECT_EQ(widget.shown, (std::vector<std::wstring>{L"PUB2"}));
    // A version of no publication, or of two (V-100 lies in PUB1 and PUB3): no publication.
    EXPECT_TRUE(widget.getPublicationForVersion(L"V-110").empty());
    EXPECT_TRUE(widget.getPublicationForVersion(L"V-100").empty());
    // Versions giving two members (the empty reference counts as one): nothing.
    widget.shown.clear();
    widget.usage = {{L"Products EN", {L"V-100"}}, {L"Draft", {L"V-300"}}};
    widget.setStructureSelection();
    EXPECT_TRUE(widget.shown.empty());
}

TEST_F(SaveWidgetOnServer, SamePublicationWalksTheStructureTreeUpToAPublication)
{
    // root → PUB1 (0) → SEC1 (0, 0); root → P100 (1) outside any publication.
    goxTreeModel& model = goxTreeModel::it();
    model.setRootNode(2);
    model.getNodeData({0}) = goxNodeValue(goxKOVAObjectRef(L"PUB1", L"Publication"), L"Catalogue 2026", L"Publication", 1);
    model.getNodeData({0, 0}) = goxNodeValue(goxKOVAObjectRef(L"SEC1", L"PublicationSection"), L"Cameras section", L"Section", 0);
    model.getNodeData({1}) = goxNodeValue(goxKOVAObjectRef(L"P100", L"Product"), L"Shirt", L"product", 0);

    struct Case {
        goxIntPath path;
        TestWidget::LayerVersionUsage usage;
        bool fetched;
        bool same;
    };
    const Case cases[] = {
        {{0, 0}, {{L"Products EN", {L"V-100"}}, {L"Produkte DE", {L"V-200"}}}, true, true},
        {{0, 0}, {{L"Draft", {L"V-300"}}}, true, false},
        {{0}, {{L"Products EN", {L"V-100"}}}, true, true},
        {{1}, {{L"Products EN", {L"V-100"}}}, true, false},  // up to the root: no publication
        {{}, {{L"Products EN", {L"V-100"}}}, true, false},   // the root itself
        {{5, 2}, {{L"Products EN", {L"V-100"}}}, true, true}, // not in the tree
        {{1}, {}, true, true},                                // no layer versions: whatever the node
        {{0, 0}, {{L"Products EN", {L"V-100"}}}, false, false}, // the lookup failed: the dialog asks
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        widget.usage = cases[i].usage;
        widget.usageFetched = cases[i].fetched;
        EXPECT_EQ(widget.samePublication(cases[i].path), cases[i].same) << i;
    }
}

}  // namespace goxSaveDocToDBWidgetSupportTest
