// The table page item's update and layer actions over the table doubles, logged out (the server
// table is then empty, so that every table-valued table differs from it in structure and the
// structure alert decides): what reaches the cells, when the tag is written back, when the table
// is finished, and how the update options restrict the update.
#include <gtest/gtest.h>

#include "goxDBInterface.h"
#include "goxObjectRetrievalInterface.h"
#include "goxUpdateCounts.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "host/Session.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"
#include "TableTestSupport.h"
#include "support/TableHelperDouble.h"
#include "support/UIServicesDouble.h"

namespace goxPageItemTableLayerTest {

using namespace kovatest;
using namespace tabletest;
using Strings = std::vector<std::string>;
using Item = goxPageItemTable;

// A cell with a reference to the attribute of P100 (none for an empty attribute).
Cell cell(const std::wstring& content, const std::wstring& attribute = L"attr.a")
{
    return attribute.empty() ? tabletest::cell(content) : tabletest::cell(content, {reference(attribute)});
}

const wchar_t* const kTableKeys = L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\" W=\"Main\" PV=\"old\"";

class TableLayer : public PlacedTableTest {
protected:
    void SetUp() override
    {
        goxDBInterface::it()->clearUserDetailForTesting();
        session.clearAlerts();
        details.versionObjectID = L"V1";
        details.contextID = goxContextID(L"9");
        details.workspaceID = goxWorkspaceID(L"Main");
        layers[L"Layer"] = details;
    }
    void TearDown() override { session.installUtility(IinKOVAUIServices::kIID, nullptr); }

    // A placed table on the layer "Layer" whose cells hold the rows.
    std::unique_ptr<Item> make(const std::vector<std::vector<Cell>>& rows, const std::wstring& keys = kTableKeys)
    {
        return tables.table(place(rows, keys));
    }
    // The structure alert is answered with the button.
    void answer(int button)
    {
        ui.pressed = button;
        session.installUtility(IinKOVAUIServices::kIID, &ui);
    }

    host::Session& session = host::Session::current();
    UIServicesDouble ui;
    LayerVersionDetails details;
    goxLayerMap layers;
};

TEST_F(TableLayer, CellWiseTablesPassTheActionsToEveryCellUntilOneFails)
{
    auto item = make({{cell(L"a"), cell(L"b")}, {cell(L"c")}}, L"");
    EXPECT_TRUE(item->layerAction(layers, true, true, goxPageItem::KeepMatchingValue, false));
    // The template-sections flag is not handed on.
    EXPECT_EQ(cellCalls(), (Strings{"0/0 layerAction 1", "0/1 layerAction 1", "1/0 layerAction 1"}));

    auto failing = make({{cell(L"a"), cell(L"b")}, {cell(L"c")}}, L"");
    host->cells[0][1].layerAnswer = false;
    EXPECT_FALSE(failing->changeKOVALinks(goxKOVAObjectRef(L"P7", L"Product"), layers, true,
                                          goxPageItem::DontUpdateValue));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 changeKOVALinks 2", "0/1 changeKOVALinks 2"}));
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(TableLayer, ChangedLinksEndingInDBValueClearThePlacedValueAndHandTheCellsTheRule)
{
    struct Case {
        goxPageItem::DataUpdateRule rule;
        const char* cellRule;
    };
    for (const Case& c : {Case{goxPageItem::UpdateValue, "1"}, Case{goxPageItem::KeepMatchingValue, "1"},
                          Case{goxPageItem::DontUpdateValue, "2"}}) {
        auto item = make({{cell(L"a"), cell(L"b")}});
        // Without the UI's dialog the preset answers: DBValue.
        EXPECT_TRUE(item->changeKOVALinks(goxKOVAObjectRef(L"P7", L"Product"), layers, true, c.rule));
        EXPECT_EQ(cellCalls(), (Strings{std::string("0/0 layerAction ") + c.cellRule,
                                        std::string("0/1 layerAction ") + c.cellRule}));
        EXPECT_EQ(host->calls, (Strings{"setXMLElement", "tableDone"}));
        EXPECT_EQ(host->tag.getAttrValue(L"O"), L"P7");
        EXPECT_EQ(host->tag.getAttrValue(L"VO"), L"V1");
        EXPECT_EQ(host->tag.getAttrValue(goxTableRef::PLACEDVALUE_KEY), L"");
    }

    // Skip: the tag keeps its object and version, nothing is finished.
    answer(3);
    auto skipped = make({{cell(L"a")}});
    EXPECT_TRUE(skipped->changeKOVALinks(goxKOVAObjectRef(L"P7", L"Product"), layers, true, goxPageItem::UpdateValue));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_TRUE(cellCalls().empty());
    EXPECT_EQ(host->tag.getAttrValue(L"O"), L"P100");

    // A frame on a layer the map does not hold is left alone.
    auto elsewhere = make({{cell(L"a")}});
    part->layer = L"Other";
    EXPECT_TRUE(elsewhere->changeKOVALinks(goxKOVAObjectRef(L"P7", L"Product"), layers, true, goxPageItem::UpdateValue));
    EXPECT_TRUE(host->calls.empty());
    EXPECT_EQ(ui.calls.size(), 2u);  // the skipped table's alert only
}

TEST_F(TableLayer, LayerActionWithContentCheckEndingInDBValueGivesEveryCellTheLayerAction)
{
    auto item = make({{cell(L"a"), cell(L"b")}});
    EXPECT_TRUE(item->layerAction(layers, false, true, goxPageItem::UpdateValue, false));
    // The page table that goes with DBValue is empty: no cell is matched, each gets the action
    // with the rule as it came.
    EXPECT_EQ(cellCalls(), (Strings{"0/0 layerAction 0", "0/1 layerAction 0"}));
    EXPECT_EQ(host->calls, (Strings{"setXMLElement", "tableDone"}));
    EXPECT_EQ(host->tag.getAttrValue(L"VO"), L"V1");

    // Not on a mapped layer: only the frame's own data.
    auto elsewhere = make({{cell(L"a")}});
    part->layer = L"Other";
    EXPECT_TRUE(elsewhere->layerAction(layers, false, true, goxPageItem::UpdateValue, false));
    EXPECT_TRUE(cellCalls().empty());
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(TableLayer, DBValueChoiceUpdatesMatchedCellsFromTheServerAndLayerActsTheRest)
{
    auto item = make({{cell(L"a"), cell(L"b", L"attr.b")}});
    const goxTable page = table({{cell(L"a"), cell(L"b", L"attr.b")}});
    const goxTable server = table({{cell(L"server a"), cell(L"other", L"attr.x")}});
    goxTableRef ref(tag(kTableKeys), nullptr);
    goxUpdateOptions options(true, true, true, -1, -1);
    goxPageItemText textItem;
    item->performTableUpdateOptionChoice(Item::DBValue, ref, page, server, options, layers,
                                         goxPageItem::KeepMatchingValue, textItem);
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell server a", "0/1 layerAction 1"}));
    EXPECT_EQ(host->calls, (Strings{"setXMLElement", "tableDone"}));
    EXPECT_EQ(host->tag.getAttrValue(goxTableRef::PLACEDVALUE_KEY), L"");

    // Skip touches nothing; UpdateContent writes the server table by content.
    auto skipped = make({{cell(L"a")}});
    skipped->performTableUpdateOptionChoice(Item::Skip, ref, page, server, options, layers, goxPageItem::UpdateValue,
                                            textItem);
    EXPECT_TRUE(host->calls.empty());
    auto content = make({{cell(L"a")}});
    goxTableRef fresh(tag(kTableKeys), nullptr);
    content->performTableUpdateOptionChoice(Item::UpdateContent, fresh, page, server, options, layers,
                                            goxPageItem::UpdateValue, textItem);
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell server a"}));
    EXPECT_EQ(host->tag.getAttrValue(goxTableRef::PLACEDVALUE_KEY), server.toString());
}

TEST_F(TableLayer, HandleTableUpdateFinishesTheTableOnceExceptAfterUpdateTableAndSkip)
{
    struct Case {
        const char* name;
        bool tryTableContent;
        bool dontUpdateValue;
        int pressed;  // the structure alert's answer
        size_t tableDone;
        Strings cells;
    };
    const Case cases[] = {
        {"cells update themselves", false, false, 0, 1, {"0/0 update", "0/1 update"}},
        {"values kept", false, true, 0, 1, {"0/0 updateTableCell a", "0/1 updateTableCell b"}},
        {"DBValue", true, false, 1, 1, {"0/0 update", "0/1 update"}},
        {"UpdateTable", true, false, 2, 0, {}},
        {"Skip", true, false, 3, 0, {}},
    };
    for (const Case& c : cases) {
        auto item = make({{cell(L"a"), cell(L"b")}});
        answer(c.pressed);
        goxUpdateOptions options = goxUpdateOptions::everything(false);
        options.tryTableContent = c.tryTableContent;
        options.dontUpdateValue = c.dontUpdateValue;
        goxTableRef ref(tag(kTableKeys), nullptr);
        goxPageItemText textItem(nullptr, nullptr, &options);
        EXPECT_TRUE(item->handleTableUpdate(options, ref, textItem)) << c.name;
        EXPECT_EQ(host->callsOf("tableDone").size(), c.tableDone) << c.name;
        EXPECT_EQ(cellCalls(), c.cells) << c.name;
    }

    // A failing cell fails the update.
    auto failing = make({{cell(L"a"), cell(L"b")}});
    host->cells[0][0].updateAnswer = false;
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    goxTableRef ref(tag(kTableKeys), nullptr);
    goxPageItemText textItem;
    EXPECT_FALSE(failing->handleTableUpdate(options, ref, textItem));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 update"}));
    EXPECT_EQ(host->callsOf("tableDone").size(), 1u);
}

TEST_F(TableLayer, TheFramesMasterVersionIsWrittenIntoTheTagOnlyWhenItChangesIt)
{
    goxKOVAPageItemDataHolder data;
    data.masterVersionObjectID = L"V9";
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.versionChange = 1;
    goxPageItemText textItem;

    auto item = make({{cell(L"a")}});
    part->setData(data);
    goxTableRef ref(tag(kTableKeys), nullptr);
    item->handleTableUpdate(options, ref, textItem);
    EXPECT_EQ(host->calls, (Strings{"setXMLElement", "tableDone"}));
    EXPECT_EQ(host->tag.getAttrValue(L"VO"), L"V9");

    // Already at that version: nothing written.
    host->calls.clear();
    goxTableRef again(host->tag, nullptr);
    item->handleTableUpdate(options, again, textItem);
    EXPECT_EQ(host->calls, (Strings{"tableDone"}));

    // No version change, or no master version: no override.
    for (const bool withVersion : {false, true}) {
        auto other = make({{cell(L"a")}});
        if (withVersion)
            part->setData(data);
        goxUpdateOptions plain = options;
        plain.versionChange = withVersion ? 0 : 1;
        goxTableRef tagRef(tag(kTableKeys), nullptr);
        other->handleTableUpdate(plain, tagRef, textItem);
        EXPECT_EQ(host->calls, (Strings{"tableDone"})) << withVersion;
    }
}

TEST_F(TableLayer, AnUpdateOfOneObjectPassesOverTablesMountedForAnother)
{
    goxKOVAPlaceDataHolder place;
    place.autopageMountObject = goxKOVAObjectRef(L"P100", L"Product");
    goxUpdateOptions options;
    options.allAttr = true;
    options.object = goxKOVAObjectRef(L"P200", L"Product");

    auto item = make({{cell(L"a")}});
    part->placeData = place.toString();
    EXPECT_TRUE(item->update(options));
    EXPECT_TRUE(cellCalls().empty());
    EXPECT_TRUE(host->calls.empty());

    // A cell-wise table is not restricted by it; its cells' own updates decide.
    auto cellWise = make({{cell(L"a"), cell(L"b")}}, L"");
    part->placeData = place.toString();
    host->cells[0][1].updateAnswer = false;
    EXPECT_FALSE(cellWise->update(options));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 update", "0/1 update"}));
    EXPECT_TRUE(Item(nullptr, nullptr).update(options));
}

// A table tag whose processing leaves the given presentation action and records the text item's
// state while it runs.
class ProbeTableRef : public goxTableRef {
public:
    ProbeTableRef(const goxXMLElement& element, int action) : goxTableRef(element, nullptr), fAction(action) {}
    void process(goxKOVATextIteratorPtr&, goxPageItemText* text, bool incremental) override
    {
        processed.push_back(std::string(text && text->isDontUpdateValue() ? "dontUpdateValue" : "values") +
                            (incremental ? " in parts" : ""));
        fPresentationAction = fAction;
    }
    std::vector<std::string> processed;

private:
    int fAction;
};

TEST_F(TableLayer, PlacingAnewUpdatesByContentWhenOnlyTheTagWasRewrittenAndPassesFailuresOn)
{
    // Presentation action 4 with a version change: the cells follow, here by DBValue (the preset),
    // and a failing cell fails the whole.
    auto item = make({{cell(L"a"), cell(L"b")}});
    host->cells[0][1].updateAnswer = false;
    goxPageItemText textItem;
    ProbeTableRef tagOnly(tag(kTableKeys), 4);
    EXPECT_FALSE(item->updateTable(tagOnly, textItem, true, goxPageItem::UpdateValue));
    EXPECT_EQ(tagOnly.processed, (Strings{"values"}));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 update", "0/1 update"}));

    // Values not to be updated: the text item knows it, the cells are written from their own values.
    auto kept = make({{cell(L"a")}});
    goxPageItemText keptText;
    ProbeTableRef keptRef(tag(kTableKeys), 4);
    EXPECT_TRUE(kept->updateTable(keptRef, keptText, true, goxPageItem::DontUpdateValue));
    EXPECT_EQ(keptRef.processed, (Strings{"dontUpdateValue"}));
    EXPECT_EQ(cellCalls(), (Strings{"0/0 updateTableCell a"}));

    // Without a version change, or with a table placed anew (3), the cells are not visited.
    for (const auto& [action, versionChange] : {std::pair{4, false}, std::pair{3, true}}) {
        auto other = make({{cell(L"a")}});
        goxPageItemText otherText;
        ProbeTableRef ref(tag(kTableKeys), action);
        EXPECT_TRUE(other->updateTable(ref, otherText, versionChange, goxPageItem::UpdateValue));
        EXPECT_TRUE(cellCalls().empty()) << action;
        EXPECT_TRUE(host->calls.empty()) << action;
    }
}

// The sample server's "SizeChart" of P101, laid out by its mount plug-in over three frames of one
// story, one part in each.
class PlugInTableUpdate : public TablesOnSampleServer {
protected:
    void SetUp() override
    {
        goxUpdateCounts::it()->reset();
        TablesOnSampleServer::SetUp();
        goxPagePlaceData page;
        page.fColumns = {goxColumnData(0, 100, 0, 720), goxColumnData(110, 210, 0, 720)};
        store.document->pages = {page};
        goxTable placed;
        placed.fColumns.resize(1);
        placed.fRows.resize(1);
        placed.fMountPlugin = L"SizeChartMounter";
        const goxXMLElement element = tag(L"TT=\"SizeChart\" O=\"P101\" OT=\"Product\" C=\"1\" PV=\"" +
                                          goxXMLElement::toEntity(placed.toString()) + L"\"");
        for (int i = 0; i < 3; ++i) {
            Frame& frame = tables.addText(story, static_cast<size_t>(i), 0, 400.0 * i, 300, 400.0 * i + 400);
            auto host = tables.addTable(element, story);
            host->setRows({72.0, 72.0});
            for (auto& cells : host->cells)
                cells.assign(2, TableCell());
            // The page cells name an attribute the plug-in's table does not: the structure differs.
            for (auto& cells : host->cells)
                for (TableCell& c : cells)
                    c.content = cell(L"typed", L"attr.x");
            host->columnWidths = {72, 144};
            hosts.push_back(host);
            parts.push_back(&tables.addPart(host, frame, 0, 400.0 * i, 216, 400.0 * i + 144));
        }
    }
    void TearDown() override
    {
        session.installUtility(IinKOVAUIServices::kIID, nullptr);
        goxUpdateCounts::it()->reset();
        TablesOnSampleServer::TearDown();
    }

    host::Session& session = host::Session::current();
    std::vector<std::shared_ptr<TableHost>> hosts;
    std::vector<Frame*> parts;
};

TEST_F(PlugInTableUpdate, TheFirstPartUpdatesEveryPartAndTheOthersLeaveItToIt)
{
    UIServicesDouble ui;
    ui.pressed = 1;  // DBValue
    session.installUtility(IinKOVAUIServices::kIID, &ui);
    goxUpdateOptions options;
    options.allTable = true;
    options.tryTableContent = true;

    // The later parts answer true and change nothing.
    for (size_t i : {1u, 2u}) {
        EXPECT_TRUE(tables.table(*parts[i])->update(options)) << i;
        EXPECT_TRUE(hosts[i]->calls.empty()) << i;
    }
    EXPECT_TRUE(ui.calls.empty());
    EXPECT_TRUE(goxUpdateCounts::it()->processedItems.empty());

    CachedLog log;
    EXPECT_TRUE(tables.table(*parts[0])->update(options));
    // One question for the first part decides; every part is then updated, traced and recorded.
    EXPECT_EQ(ui.calls.size(), 2u);
    EXPECT_EQ(log.count(" - type TABLE\n"), 3u);
    EXPECT_EQ(log.count("  processed item ID "), 3u);
    std::set<goxPageItemIDData> expected;
    for (Frame* part : parts)
        expected.insert(store.idOf(part->uid));
    EXPECT_EQ(goxUpdateCounts::it()->processedItems, expected);
    EXPECT_EQ(hosts[0]->callsOf("tableDone").size(), 1u);
    EXPECT_EQ(calls("tableMount"), 3 + 1);  // the question's part, then each part's update
}

// A tag iterator over a story that owns its text helper and stands on the story's first tag.
struct OwnedStoryHelper {
    std::unique_ptr<StoryTextHelper> helper;
};
class FirstTagIterator : private OwnedStoryHelper, public StoryTagIterator {
public:
    explicit FirstTagIterator(const std::shared_ptr<Story>& story)
        : OwnedStoryHelper{std::make_unique<StoryTextHelper>(story)}, StoryTagIterator(helper.get())
    {
        next();
    }
};

// The sample server's "TechSpecs" of P100 placed as it is on the server, its tag marked in the
// story around the table's anchor; processing the tag lays a new table when it replaces it.
class TablePlacedAnew : public TablesOnSampleServer {
protected:
    void SetUp() override
    {
        TablesOnSampleServer::SetUp();
        story->frameWidth = 300;
        tables.layTables(story);
        goxXMLElement element = tag(L"TT=\"TechSpecs\" O=\"P100\" OT=\"Product\" C=\"1\"");
        {
            goxTableRef ref(element, nullptr);
            goxTable value;
            auto textItem = tables.text(frame);
            ASSERT_TRUE(ref.getValue(value, textItem.get()));
            element.setAttrValue(L"PV", value.toString());
        }
        story->append(L"a\uE800b");
        story->mark(element, 1, 2);
        host = tables.addTable(element, story);
        std::weak_ptr<Story> weak = story;
        host->tagIterator = [weak]() -> std::unique_ptr<goxKOVATextIterator> {
            std::shared_ptr<Story> owner = weak.lock();
            return owner ? std::make_unique<FirstTagIterator>(owner) : nullptr;
        };
        part = &tables.addPart(host, frame, 0, 0, 300, 50);
        // Reading the version context the layer gives: the tag's own context.
        details.contextID = goxContextID(L"1");
        layers[L"Layer"] = details;
    }
    LayerVersionDetails details;
    goxLayerMap layers;
    Frame& frame = tables.addText(story, 0, 0, 0, 300, 400);
    std::shared_ptr<TableHost> host;
    Frame* part = nullptr;
};

TEST_F(TablePlacedAnew, WithoutContentCheckChangedLinksForceANewTable)
{
    EXPECT_TRUE(tables.table(*part)->changeKOVALinks(goxKOVAObjectRef(L"P100", L"Product"), layers, false,
                                                     goxPageItem::KeepMatchingValue));
    EXPECT_EQ(tables.laid().size(), 1u);
}

TEST_F(TablePlacedAnew, WithoutContentCheckALayerActionForcesANewTableOnlyToUpdateValues)
{
    EXPECT_TRUE(tables.table(*part)->layerAction(layers, false, false, goxPageItem::KeepMatchingValue, false));
    // Not forced: the table matches the server's, only the tag's keys are rewritten.
    EXPECT_TRUE(tables.laid().empty());
    EXPECT_EQ(std::count(story->calls.begin(), story->calls.end(), "updateTagging 1"), 1);

    EXPECT_TRUE(tables.table(*part)->layerAction(layers, false, false, goxPageItem::UpdateValue, false));
    EXPECT_EQ(tables.laid().size(), 1u);
}

}  // namespace goxPageItemTableLayerTest
