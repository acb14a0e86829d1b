// A table tag placed into a stand-in story threaded through frames, as a document update places
// it: the sample server's table fetched, inserted at the tag and filled (all at once, or row group
// by row group while the story's frames have room), running on through the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ServedTableDocs.h"
#include "goxPageItemText.h"
#include "goxTableRef.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemTableHelper.h"
#include "goxDocument.h"
#include "goxUpdateOptions.h"
#include "inKOVADocumentHelper.h"
#include "goxObjectRetrievalInterface.h"

namespace inKOVATablePlacingTest {

using namespace tabledocs;

class TablePlacingTest : public ServedTableDocTest {
protected:
    // `count` frames 300 x 100 side by side from (50, 50), threaded; the story.
    void threadFrames(int count) { threadFramesBy(count, 320, 0); }
    std::u16string storyText16() const
    {
        const TextModel& model = *db->query<TextModel>(story);
        std::u16string all;
        for (int32_t i = 0; i < model.TotalLength(); ++i)
            HostText::appendUTF16(all, model.charAt(i));
        return all;
    }
    bool storyHolds(const std::u16string& text) const { return storyText16().find(text) != std::u16string::npos; }
};

// The table TechSpecs of P100: a header row, three body rows (two of them joined by a merged
// cell) and a footer row, about 113 points high.
TEST_F(TablePlacingTest, ATableTagIsPlacedPartByPartThroughTheStorysFrames)
{
    const struct {
        const char* name;
        int frameCount;
        goxPageItemText::ProcessControl control;
        int32_t hostRows;   // rows of the host table once the tag is processed
        bool pending;       // rows left for the next frame
        size_t parts;
    } cases[] = {
        {"all at once through two frames", 2, goxPageItemText::kProcessAll, 5, false, 2},
        {"row groups while the frames have room", 2, goxPageItemText::kProcessStopAtTableOverflow, 5, false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        threadFrames(c.frameCount);
        insert(story, 0, u"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"TechSpecs\"/>");
        compose(story);
        std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frames.front()));
        auto* text = dynamic_cast<goxPageItemText*>(item.get());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->processText(c.control), 1);
        compose(story);
        EXPECT_FALSE(storyHolds(u"<KOVATABLE")) << "the table's anchor carries the tag";
        const StoryTables* tables = db->query<StoryTables>(story);
        ASSERT_EQ(tables->tables.size(), 1u);
        const UID t = tables->tables.front().table;
        const TableModel* model = db->query<TableModel>(t);
        EXPECT_EQ(model->rows, c.hostRows);
        EXPECT_EQ(model->headerRows, 1);
        EXPECT_EQ(!text->isFullyPlaced(), c.pending);
        const goxTableRef tag(inKOVAPageItemTableHelper(UIDRef(db, t)).getXMLElement(), nullptr);
        EXPECT_EQ(tag.hasEmptyLastRow(), c.pending) << "the placeholder row while rows are pending";
        const std::vector<TableLayoutPart> laid = parts(t);
        EXPECT_EQ(laid.size(), c.parts);
        for (const TableLayoutPart& part : laid)
            EXPECT_EQ(part.headerRows, (RowRange{0, 1})) << "the header on each part";
    }
}

// A document update over a placed table, forced or not (an update of all tables renews the
// table's markings, so the table is placed anew either way): the one table is replaced where it
// stood, tagged once, the text around it kept.
TEST_F(TablePlacingTest, AnUpdateReplacesThePlacedTableWhereItStands)
{
    for (const bool forced : {false, true}) {
        SCOPED_TRACE(forced ? "forced" : "not forced");
        threadFramesBy(2, 320, 0);
        insert(story, 0, u"before\r<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"TechSpecs\"/>\rafter");
        compose(story);
        {
            std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(UIDRef(db, frames.front()));
            auto* text = dynamic_cast<goxPageItemText*>(item.get());
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), 1);
        }
        compose(story);
        ASSERT_EQ(db->query<StoryTables>(story)->tables.size(), 1u);
        const int32_t anchor = db->query<StoryTables>(story)->tables.front().anchor;
        const std::u16string placed = storyText16();

        goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
        goxDocument document(new inKOVADocumentHelper(db->GetRootRef()));
        EXPECT_TRUE(document.update(goxUpdateOptions::everything(forced)));
        compose(story);
        const StoryTables* tables = db->query<StoryTables>(story);
        ASSERT_EQ(tables->tables.size(), 1u);
        EXPECT_EQ(tables->tables.front().anchor, anchor);
        EXPECT_EQ(db->query<TableModel>(tables->tables.front().table)->rows, 5);
        const std::u16string updated = storyText16();
        EXPECT_EQ(std::count(updated.begin(), updated.end(), u'\uFEFF'), 2) << "one element tags the table";
        EXPECT_EQ(updated, placed);
        EXPECT_FALSE(storyHolds(u"<KOVATABLE"));
    }
}

} // namespace inKOVATablePlacingTest
