// A table tag processed in a story over the doubles, with the sample server's tables: what the
// story shows afterwards (the tag, a new table part, a replaced table, rewritten keys, the bare
// tag), what is counted, and a server that does not answer leaving everything as it was.
#include <gtest/gtest.h>

#include "goxObjectRetrievalInterface.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "goxUpdateCounts.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"
#include "support/TableHelperDouble.h"

namespace goxTableRefProcessTest {

using namespace kovatest;

const wchar_t* const kTechSpecs = L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"TechSpecs\"/>";

class TablePresentation : public SampleLoginTest {
protected:
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        startAndLogin();
        story->frameWidth = 300;
        tables.layTables(story);
        goxUpdateCounts::it()->reset();
    }
    void TearDown() override
    {
        goxUpdateCounts::it()->reset();
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
    }

    // The story "a" + the tag marked over one anchor character + "b", the tag carrying as "PV"
    // the server's table (as the document gets it) or the given text.
    void placedTag(const std::wstring& tag, const std::wstring* placedValue = nullptr)
    {
        goxXMLElement element;
        element.setString(tag);
        if (placedValue) {
            element.setAttrValue(L"PV", *placedValue);
        } else {
            goxTableRef ref(element, nullptr);
            goxTable value;
            auto text = tables.text(frame);
            ref.getValue(value, text.get());
            element.setAttrValue(L"PV", value.toString());
        }
        restart(L"a\uE800b");
        story->mark(element, 1, 2);
        goxUpdateCounts::it()->reset();
    }
    // New text for the story, which keeps its frames and its way of laying tables.
    void restart(const std::wstring& text)
    {
        story->text = StoryText();
        story->elements.clear();
        story->append(text);
        story->calls.clear();
    }
    // Processes the story's first tag with a reference read from it (or the one given).
    int process(uint32_t actionState = 0, bool incremental = false, goxTableRef* given = nullptr)
    {
        text = tables.text(frame);
        text->setActionState(actionState);
        iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        iterator->next();
        if (!given) {
            ref = std::make_unique<goxTableRef>(*iterator, nullptr);
            given = ref.get();
        }
        given->process(iterator, text.get(), incremental);
        return given->getPresentationAction();
    }

    FrameStore store;
    StoryFactoryDouble factory{store};
    Tables tables{store};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    Frame& frame = tables.addText(story, 0, 0, 0, 300, 400);
    std::unique_ptr<goxPageItemText> text;
    goxKOVATextIteratorPtr iterator;
    std::unique_ptr<goxTableRef> ref;
};

// A placed table whose "PV" is the server's table: nothing happens unless forced (a new table
// in its place, 3), or the pending action changed the keys (only the keys rewritten, 4, "PV"
// kept); with values not updated, the server is not asked and only a forced update rewrites
// the keys.
TEST_F(TablePresentation, APlacedTableAgainstTheServersTable)
{
    const struct {
        uint32_t state;
        int action;
        bool replaced;
        bool asked;
    } cases[] = {
        {0, 0, false, true},
        {goxPageItemText::kActionForced, 3, true, true},
        {goxPageItemText::kActionClearTemplateContext, 4, false, true},
        {goxPageItemText::kActionDontUpdateValue, 0, false, false},
        {goxPageItemText::kActionDontUpdateValue | goxPageItemText::kActionForced, 4, false, false},
    };
    for (const auto& c : cases) {
        placedTag(kTechSpecs);
        const std::wstring before = story->shown();
        const std::wstring placed = story->elements.front().element.getAttrValue(L"PV");
        server->reset();
        EXPECT_EQ(process(c.state), c.action) << c.state;
        EXPECT_EQ(calls("getObjectList") > 0, c.asked) << c.state;
        EXPECT_EQ(ref->getAttrValue(L"PV"), placed);
        EXPECT_EQ(goxUpdateCounts::it()->tableCount, c.action ? 1 : 0) << c.state;
        EXPECT_EQ(tables.laid().size(), c.replaced ? 1u : 0u) << c.state;
        if (c.action == 0) {
            EXPECT_EQ(story->shown(), before);
            EXPECT_EQ(std::count(story->calls.begin(), story->calls.end(), "updateTagging 1"), 0);
        }
        if (c.action == 4) {
            EXPECT_EQ(std::count(story->calls.begin(), story->calls.end(), "updateTagging 1"), 1);
        }
        tables.laid().empty() ? void() : tables.laid().back()->parts.clear();
        story->calls.clear();
        for (const auto& laid : tables.laid())
            laid->anchorChar = 0;
    }
}

// A tag freshly written as text: with a table of all its rows in one group and no plug-in it is
// placed whole at once (2) and the tag's text gives way to the table's anchor; without a table
// the tag stays as it is (1); both counted once.
TEST_F(TablePresentation, AFreshTag)
{
    restart(std::wstring(L"a") + kTechSpecs + L"b");
    EXPECT_EQ(process(), 2);
    ASSERT_EQ(tables.laid().size(), 1u);
    EXPECT_EQ(tables.laid()[0]->rows(), 5);
    EXPECT_TRUE(ref->isFullyPlaced());
    EXPECT_EQ(story->text.str(), std::wstring(L"a") + tables.laid()[0]->anchorChar + L"b");
    EXPECT_EQ(goxUpdateCounts::it()->tableCount, 1);

    // A host that inserts no table: the tag text stays, nothing is presented or counted (once
    // the tag text went without a table in its place).
    const std::wstring tagged = std::wstring(L"a") + kTechSpecs + L"b";
    restart(tagged);
    auto inserter = std::exchange(story->tableInserter, nullptr);
    goxUpdateCounts::it()->reset();
    EXPECT_EQ(process(), 0);
    EXPECT_EQ(story->text.str(), tagged);
    EXPECT_EQ(goxUpdateCounts::it()->tableCount, 0);
    story->tableInserter = inserter;

    const std::wstring empty = L"a<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"NoSuchTable\"/>b";
    restart(empty);
    goxUpdateCounts::it()->reset();
    EXPECT_EQ(process(), 1);
    EXPECT_EQ(story->text.str(), empty);
    EXPECT_EQ(tables.laid().size(), 1u);
    EXPECT_EQ(goxUpdateCounts::it()->tableCount, 1);
}

// A reference made from place data where no tag stands yet (iterator state 0), values not
// updated: the tag is written as tagged text at the end position, and the delete action does
// not run.
TEST_F(TablePresentation, FromPlaceDataWithoutATagInTheStory)
{
    restart(L"ab");
    goxPlaceData data;
    data.appendItem(goxKOVAObjectRef(L"P100", L"Product"), goxAttribID(L"TechSpecs", 0, goxTransformation::ID()), goxPlaceData::Table);
    goxTableRef made(data, nullptr);
    made.setAttrValue(L"DA", L"1");
    text = tables.text(frame);
    text->setActionState(goxPageItemText::kActionDontUpdateValue);
    iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    made.process(iterator, text.get(), false);
    EXPECT_EQ(made.getPresentationAction(), 1);
    EXPECT_EQ(story->text.str().substr(0, 11), L"<KOVATABLE ");
    EXPECT_EQ(story->calls.front(), "insertText 0 plain");
    EXPECT_EQ(calls("getObjectList"), 0);
}

// A placed plug-in table whose value is gone: the bare tag replaces it, its parts in the other
// frames go; with "DA" the tag is then hidden (5), without it only its keys are rewritten (4).
TEST_F(TablePresentation, APlacedPlugInTableWhoseValueIsGone)
{
    goxTable plugin;
    plugin.fColumns.resize(1);
    plugin.fRows.resize(1);
    plugin.fRows[0].fCells.resize(1);
    plugin.fMountPlugin = L"Pager";
    const std::wstring placed = plugin.toString();
    Frame& second = tables.addText(story, 1, 0, 500, 300, 900);
    for (const bool hidden : {true, false}) {
        const std::wstring tag = std::wstring(L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"Gone\"") +
                                 (hidden ? L" DA=\"1\"" : L"") + L"/>";
        placedTag(tag, &placed);
        story->capacities = {3, 100};
        goxXMLElement stored;
        stored.setString(tag);
        stored.setAttrValue(L"PV", placed);
        auto host = tables.addTable(stored, story);
        tables.addPart(host, frame, 0, 0, 300, 100);
        tables.addPart(host, second, 0, 500, 300, 600);
        story->calls.clear();
        EXPECT_EQ(process(), hidden ? 5 : 4) << hidden;
        EXPECT_EQ(std::count(story->calls.begin(), story->calls.end(), "deleteTables 2"), 1) << hidden;
        EXPECT_EQ(goxUpdateCounts::it()->tableCount, 1);
        for (host::UID uid : host->parts)
            store.find(uid)->exists = false;
    }
}

// A server that does not answer is not a table that is gone: a placed plug-in table stays with
// all its parts, nothing is presented and nothing counted (once the bare tag replaced it).
TEST_F(TablePresentation, AFailedFetchLeavesThePlacedTable)
{
    placedTag(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\" DA=\"1\"/>");
    auto host = tables.addTable(story->elements.front().element, story);
    tables.addPart(host, frame, 0, 0, 300, 100);
    const std::wstring before = story->shown();
    story->calls.clear();
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=down&times=1"));
    EXPECT_EQ(process(), 0);
    EXPECT_EQ(story->shown(), before);
    EXPECT_TRUE(story->calls.empty());
    EXPECT_EQ(goxUpdateCounts::it()->tableCount, 0);
}

// A placed table whose object the server answers nothing for (P108 is held in V-200 only, P999 is
// unknown) stays as it is, forced or not: it never gives way to the bare tag, and the object is
// named once.
TEST_F(TablePresentation, AnObjectTheServerAnswersNothingForLeavesThePlacedTable)
{
    const struct {
        const wchar_t* object;
        uint32_t state;
        const char* named;
    } cases[] = {
        {L"P108", 0, "P108 shows no values: the server holds no data for it in version V-100"},
        {L"P108", goxPageItemText::kActionForced, "P108 shows no values: the server holds no data for it in version V-100"},
        {L"P999", goxPageItemText::kActionForced, "P999 shows no values: no object P999 on the server"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object, c.object + 4) + " " + std::to_string(c.state));
        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        placedTag(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\" VO=\"V-100\"/>");
        story->elements.front().element.setAttrValue(L"O", c.object);
        auto host = tables.addTable(story->elements.front().element, story);
        tables.addPart(host, frame, 0, 0, 300, 100);
        const std::wstring before = story->shown();
        story->calls.clear();
        CachedLog log;
        EXPECT_EQ(process(c.state), 0);
        EXPECT_EQ(story->shown(), before);
        EXPECT_TRUE(story->calls.empty());
        EXPECT_EQ(goxUpdateCounts::it()->tableCount, 0);
        EXPECT_EQ(log.count(c.named), 1u);
    }
}

// Counting is suspended while presenting and left as the caller had it: a caller's own
// suspension still holds afterwards (once cleared by hand), and nothing is counted under it.
TEST_F(TablePresentation, ACallersSuspensionOfCountingSurvives)
{
    placedTag(kTechSpecs);
    goxUpdateCounts::it()->suspended = true;
    EXPECT_EQ(process(goxPageItemText::kActionForced), 3);
    EXPECT_TRUE(goxUpdateCounts::it()->suspended);
    EXPECT_EQ(goxUpdateCounts::it()->tableCount, 0);
    goxUpdateCounts::it()->suspended = false;
}

// Replacing a table ends when a pass places no further rows (the frame has no room and the part
// does not fill it) or the part has no frame (once it looped for ever).
TEST_F(TablePresentation, ReplacingStopsWhenAPassPlacesNothing)
{
    for (const bool owned : {true, false}) {
        placedTag(kTechSpecs);
        goxTable value;
        text = tables.text(frame);
        ref = std::make_unique<goxTableRef>(story->elements.front().element, nullptr);
        ref->getValue(value, text.get());
        // Every row a group of its own, so that placing in parts has more to add.
        for (goxTable::Row& row : value.fRows) {
            row.fType = goxTable::kBodyRow;
            row.fKeepWithNext = false;
            for (auto& cell : row.fCells)
                cell.fRowSpan = 1;
        }
        tables.ownersKnown = owned;
        tables.tablesFlow = false;
        CachedLog log;
        ref->replaceTablePresentation(text.get(), true, value);
        ASSERT_FALSE(tables.laid().empty());
        unsigned long group = 0;
        getMountRange(value, 0, group, 0);
        ASSERT_LT(group, value.fRows.size());
        EXPECT_EQ(tables.laid().back()->rows(), static_cast<int>(group));
        EXPECT_FALSE(ref->isFullyPlaced());
        EXPECT_EQ(log.count(owned ? "placed no further rows" : "has no frame"), 1u) << owned;
        tables.ownersKnown = true;
        tables.tablesFlow = true;
        for (host::UID uid : tables.laid().back()->parts)
            store.find(uid)->exists = false;
    }
}

// The trace of the table's text shows at most 1,024 of its characters.
TEST_F(TablePresentation, TheTableTraceIsCut)
{
    goxTable big;
    big.fColumns.resize(1);
    big.fRows.resize(200);
    for (goxTable::Row& row : big.fRows)
        row.fCells.resize(1);
    ASSERT_GT(big.toString().size(), 1024u);
    placedTag(kTechSpecs);
    text = tables.text(frame);
    iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    iterator->next();
    goxTableRef tag(*iterator, nullptr);
    CachedLog log;
    tag.setGOXPresentation(big, iterator, text.get(), false, false, false, 1, 4);
    size_t traced = 0;
    for (const std::string& line : log.messages())
        if (line.rfind("process table is\n", 0) == 0)
            traced = line.size() - std::string("process table is\n\n").size();
    EXPECT_EQ(traced, 1024u);
}

// The place data of a table tag ends with one table item naming its object and table type.
TEST_F(TablePresentation, PlaceDataEndsWithTheTableItem)
{
    goxXMLElement element;
    element.setString(kTechSpecs);
    goxTableRef tag(element, nullptr);
    goxPlaceData data = tag.getAsGoxPlaceData();
    ASSERT_FALSE(data.items.empty());
    data.currentItem = static_cast<unsigned>(data.items.size() - 1);
    EXPECT_EQ(data.getTextType(), goxPlaceData::Table);
    EXPECT_EQ(data.getObjectRef().getObjectID(), L"P100");
    EXPECT_EQ(data.getTableID().getID(), L"TechSpecs");
}

// A table-valued table of a copied template is placed afresh from its tag with the template's
// place data: the server's table replaces the stale one.
TEST_F(TablePresentation, ATemplatesTableValuedTableIsPlacedAfresh)
{
    restart(L"ab");
    goxXMLElement element;
    element.setString(kTechSpecs);
    goxTable stale;
    stale.fColumns.resize(1);
    stale.fRows.resize(1);
    stale.fRows[0].fCells.resize(1);
    element.setAttrValue(L"PV", stale.toString());
    text = tables.text(frame);
    ASSERT_NE(text->getPageItemTextHelper()->insertTableFragment(stale, element, 1, 1, true, 1), nullptr);
    story->mark(element, 1, 2);
    const std::shared_ptr<TableHost> old = tables.laid().front();
    std::unique_ptr<goxPageItemTable> table = tables.table(*store.find(old->parts.front()));

    goxPlaceData data;
    data.context = goxContextID(L"1");
    data.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
    goxPageItem::ApplyCache cache;
    unsigned long count = 7;
    EXPECT_EQ(table->applyToTemplate(data, false, cache, &count, nullptr), 1);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(tables.laid().size(), 2u);
    const std::shared_ptr<TableHost> placed = tables.laid().back();
    EXPECT_EQ(placed->rows(), 5);
    EXPECT_NE(placed->tag.getAttrValue(L"PV"), stale.toString());
    EXPECT_FALSE(placed->tag.getAttrValue(L"PV").empty());
}

}  // namespace goxTableRefProcessTest
