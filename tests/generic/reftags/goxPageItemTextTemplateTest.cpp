// Text frames of a copied template over the story and table doubles: filled from place data
// across linked frames (empty ones removed), fed from a galley frame, fitted to a limit, split
// at plug-in tables, and turned into a template from an object's values.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "support/CachedLog.h"
#include "support/TableHelperDouble.h"

namespace goxPageItemTextTemplateTest {

using namespace kovatest;

// A text helper whose tagged insertion imports a tag the way the host does: as a marked
// element of two marker characters, not as the tag's text.
class ImportingTextHelper : public StoryTextHelper {
public:
    using StoryTextHelper::StoryTextHelper;
    bool insertText(const std::wstring& text, long position, bool tagged) override
    {
        if (!tagged || text.compare(0, 5, L"<KOVA") != 0)
            return StoryTextHelper::insertText(text, position, tagged);
        goxXMLElement element;
        element.setString(text);
        story().mark(element, position, position);
        return true;
    }
};

class TemplateFrames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name, also in the workspace that template frames write into their tags.
        TagValues::set(L"P100", L"attr.name", {L"X100 Camera"});
        goxAttributeValue name;
        name.attribute = TagValues::attribute(L"attr.name");
        name.values = {L"X100 Camera"};
        goxObjectRetrievalInterface::it()->addToAttrCache(
            goxObjectRetrievalInterface::AttrAssetKey(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                      goxKOVAObjectRef(L"P100", L"Product"), name.attribute, L"", L""),
            name);
    }
    void TearDown() override { TagValues::clear(); }

    // Three linked frames of the story, each holding `capacity` characters (the last the rest),
    // their data removing them when nothing is placed.
    void threeFrames(long capacity)
    {
        goxKOVAPageItemDataHolder data;
        data.deleteIfNoContent = true;
        for (size_t i = 0; i < 3; ++i)
            frames.push_back(&tables.addText(story, i, 0, 200.0 * i, 100, 200.0 * i + 150));
        for (Frame* frame : frames)
            frame->setData(data);
        story->capacities = {capacity, capacity, 1000};
    }
    static goxPlaceData placeData()
    {
        goxPlaceData data;
        data.context = goxContextID(L"1");
        data.appendItem(goxKOVAObjectRef(L"P100", L"Product"));
        return data;
    }

    TagValues values;
    FrameStore store;
    StoryFactoryDouble factory{store};
    Tables tables{store};
    std::shared_ptr<Story> story = std::make_shared<Story>();
    std::vector<Frame*> frames;
};

// The story's first frame decides for the thread: with nothing placed the first frame (its
// text opens the story) and, the chain broken, the later ones answer 2 and go as the handler
// reaches them; with a value placed in the first frame the later frames, whose text starts
// inside the story, stay.
TEST_F(TemplateFrames, TheFirstFrameDecidesForTheThread)
{
    const struct {
        const wchar_t* text;
        int answer;
    } cases[] = {{L"plain text without tags", 2},
                 {L"<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\"/>plain text", 1}};
    for (const auto& c : cases) {
        frames.clear();
        *story = Story(c.text);
        threeFrames(5);
        goxPageItem::ApplyCache cache;
        const goxPlaceData data = placeData();
        std::vector<int> answers;
        for (Frame* frame : frames) {
            auto text = tables.text(*frame);
            answers.push_back(text->applyToTemplate(data, false, cache, nullptr, nullptr));
        }
        EXPECT_EQ(answers, std::vector<int>(3, c.answer)) << c.answer;
        for (Frame* frame : frames)
            EXPECT_EQ(frame->exists, c.answer == 1);
        EXPECT_EQ(cache.size(), 3u);
    }
    EXPECT_NE(story->text.str().find(L"X100 Camera"), std::wstring::npos);
}

// A galley frame showing its story from position 3: picked up from -1, its text from there to
// the story's end is copied to the end of this story, and the tags copied are processed.
TEST_F(TemplateFrames, GalleyPickupFromItsFirstCharacter)
{
    auto galley = std::make_shared<Story>(L"abcName: <KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\"/>");
    tables.addText(galley, 0, 0, 0, 100, 100);
    Frame& shown = tables.addText(galley, 1, 0, 200, 100, 300);
    galley->capacities = {3, 1000};
    *story = Story(L"Top. ");
    frames.push_back(&tables.addText(story, 0, 200, 0, 300, 300));
    auto source = tables.text(shown);
    auto text = tables.text(*frames[0]);
    const goxUpdateOptions options = goxUpdateOptions::everything(false);
    EXPECT_TRUE(text->pickupGalleyRange(source.get(), options, -1, 7));
    EXPECT_EQ(story->read(0, story->length(), false), L"Top. Name: X100 Camera");
    EXPECT_EQ(text->getActionState(), 0u);
    EXPECT_EQ(text->getUpdateOptions(), nullptr);
}

// A frame whose height follows its content and whose limit lies at its top is left as it is,
// with a trace; one that cannot move only warns.
TEST_F(TemplateFrames, AdjustAtTheFramesTop)
{
    story->heightFollowsContent = true;
    frames.push_back(&tables.addText(story, 0, 0, 40, 100, 90));
    auto text = tables.text(*frames[0]);
    CachedLog log;
    EXPECT_FALSE(text->adjust(40, nullptr));
    EXPECT_EQ(frames[0]->b, 90);
    EXPECT_EQ(log.count("Not adjusting t: 40"), 1u);
    frames[0]->frameLocked = true;
    EXPECT_FALSE(text->adjust(200, nullptr));
    EXPECT_EQ(log.count("goxPageItemText::adjust ignored - frame cannot move"), 1u);
    EXPECT_EQ(frames[0]->b, 90);
}

// A split through a frame's only plug-in table moves to the table's top; with two plug-in
// tables the frame cannot split there and the position stays.
TEST_F(TemplateFrames, SplittingAtPlugInTables)
{
    goxTable plugin;
    plugin.fColumns.resize(1);
    plugin.fRows.resize(1);
    plugin.fRows[0].fCells.resize(1);
    plugin.fMountPlugin = L"Pager";
    goxXMLElement tag;
    tag.setString(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
    tag.setAttrValue(L"PV", plugin.toString());
    for (const int count : {1, 2}) {
        frames.clear();
        *story = Story(L"ab");
        frames.push_back(&tables.addText(story, 0, 0, 0, 100, 400));
        goxKOVAPageItemDataHolder data;
        data.setCanSplit(1);
        frames[0]->setData(data);
        // A table across the split line, and above it another one.
        tables.addPart(tables.addTable(tag, story), *frames[0], 0, 200, 100, 380);
        if (count == 2)
            tables.addPart(tables.addTable(tag, story), *frames[0], 0, 100, 100, 180);
        auto text = tables.text(*frames[0]);
        int found = 0;
        EXPECT_NE(text->getLastVisiblePluginTableBelow(350, found), nullptr);
        EXPECT_EQ(found, count);
        double at = 350;
        const bool can = text->canSplit(&at, true);
        EXPECT_EQ(can, count == 1) << count;
        EXPECT_EQ(at, count == 1 ? 200 : 350) << count;
        EXPECT_EQ(frames[0]->b, 400);
        for (Frame* frame : frames)
            frame->exists = false;
        for (const auto& f : store.frames())
            if (f->kind == Frame::Table)
                f->exists = false;
    }
}

// An object's value found twice in a frame's text becomes two tags (their text measured as
// the import made it: here two marker characters, not the tag's length); the characters
// matched by no value are counted; a frame without text is counted as not converted and filled.
TEST_F(TemplateFrames, ConvertingPlainTextIntoATemplate)
{
    *story = Story(L"X100 Camera and X100 Camera.");
    const host::UID uid = tables.addText(story, 0, 0, 0, 100, 100).uid;
    goxPageItemText text(new PageItemHelperDouble(store, uid), new ImportingTextHelper(story), nullptr);
    goxObjectDetail object;
    goxAttributeValue name;
    name.attribute = TagValues::attribute(L"attr.name");
    name.values = {L"X100 Camera"};
    object.attributeValues = {name};
    int converted = 0, notConverted = 0, unmatched = 0;
    text.convertToTemplate(object, L"Red", converted, notConverted, unmatched);
    EXPECT_EQ(converted, 2);
    EXPECT_EQ(notConverted, 0);
    EXPECT_EQ(unmatched, 4);  // "and" and "."
    ASSERT_EQ(story->elements.size(), 2u);
    EXPECT_EQ(story->read(0, story->length(), false), L" and .");
    EXPECT_EQ(story->elements[0].element.getAttrValue(L"A"), L"attr.name");
    EXPECT_TRUE(store.find(uid)->fill.empty());

    *story = Story(L"");
    text.convertToTemplate(object, L"Red", converted, notConverted, unmatched);
    EXPECT_EQ(notConverted, 1);
    EXPECT_EQ(store.find(uid)->fill, L"Red");
}

// The frame as a table cell: its text with the tags' placed values, one reference per tag.
TEST_F(TemplateFrames, TheFrameAsATableCell)
{
    *story = Story(L"Name: [[<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\" PV=\"X100 Camera\">X100 Camera]]!");
    frames.push_back(&tables.addText(story, 0, 0, 0, 100, 100));
    auto text = tables.text(*frames[0]);
    const goxTable::Row::Cell cell = text->getCell();
    EXPECT_EQ(cell.fContent, L"Name: X100 Camera!");
    ASSERT_EQ(cell.fReferences.size(), 1u);
    EXPECT_EQ(cell.fReferences[0].attribute.getID(), L"attr.name");
    EXPECT_EQ(cell.fReferences[0].object.getObjectID(), L"P100");
    EXPECT_EQ(cell.fReferences[0].startPos, 6);
}

// A split of a frame whose pending reference is a plug-in table runs the plug-in over this frame
// and the new part (here it cannot be asked: an error, the pending part dropped) before the new
// part takes the reference over.
TEST_F(TemplateFrames, SplitRunsThePlugInBeforeHandingTheTableOver)
{
    goxPagePlaceData page;
    page.fColumns = {goxColumnData(0, 100, 0, 700)};
    store.document->pages = {page};
    *story = Story(L"X");
    story->store = &store;
    tables.layTables(story);
    const host::UID uid = tables.addText(story, 0, 0, 0, 100, 400).uid;
    TestTextItem text(new PageItemHelperDouble(store, uid), new StoryTextHelper(story, 0), nullptr);
    goxTable value;
    value.fColumns.resize(1);
    value.fRows.resize(2);
    for (goxTable::Row& row : value.fRows)
        row.fCells.resize(1);
    value.fMountPlugin = L"Pager";
    goxXMLElement tag;
    tag.setString(L"<KOVATABLE C=\"1\" O=\"P101\" OT=\"Product\" TT=\"SizeChart\"/>");
    auto table = std::make_unique<goxTableRef>(tag, nullptr);
    table->getFilteredTable() = goxFilteredTable(value);
    table->setPendingTableItem(text.getPageItemTextHelper()->insertTableFragment(value, tag, 0, 1, false, 1), 1);
    ASSERT_NE(table->getPendingTableItem(), nullptr);
    goxTableRef* pending = table.get();
    text.fContinuingRef = std::move(table);
    CachedLog log;
    std::unique_ptr<goxPageItem> part = text.split(200);
    auto* next = dynamic_cast<goxPageItemText*>(part.get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(log.count("Error state from server in call tableMounted"), 1u);
    EXPECT_EQ(pending->getMountResponse().action, goxTableRef::kError);
    EXPECT_EQ(next->getContinuingRef(), pending);
    EXPECT_EQ(text.getContinuingRef(), nullptr);
}

}  // namespace goxPageItemTextTemplateTest
