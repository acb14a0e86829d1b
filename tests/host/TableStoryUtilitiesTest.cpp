// Deleting a whole table in one command; the utilities that placing tables asks: a document's
// no-colour swatch and table style, the inline objects of a range; and the identity of a document
// that no later document takes over.
#include <set>

#include "LayoutFixture.h"

#include "host/CmdUtils.h"
#include "host/HostText.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TextUtilities.h"

namespace TableStoryUtilitiesTest {

using namespace layout_test;

namespace {

// Exercises table deletion, the small lookup utilities and document identities through a test
// fixture whose helper inserts a table and returns its UID. The deletion test puts two tables in
// one story, removes the first inside an abortable sequence, and compares the document's text form
// before and after the abort. The lookup test reads a prepared catalogue document and ends by
// switching one utility off. The identity test opens and closes documents in turn, collecting
// their identities in a set.
class TableStoryUtilitiesTest : public LayoutTest {
protected:
    UID insertTable(Database* db, UID story, int32_t at, int32_t rows, int32_t cols)
    {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
        // helper returns a UID; after a failure it still goes on to the lookup.
        EXPECT_EQ(QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), at, rows, cols, 0, 0, 0, 0), kSuccess)
            << HostText::toUTF8(takeError());
        return QueryUtils<TableUtils>()->GetTableModel(UIDRef(db, story), at).GetUID();
    }
};

TEST_F(TableStoryUtilitiesTest, DeleteTableTakesTheWholeSpanInOneCommandAndIsUndoneByAborting)
{
    Database* db = newDocument();
    const UID story = TextCommands::NewStory(*db, u"abc");
    const UID first = insertTable(db, story, 1, 3, 2);
    const int32_t firstSpan = db->query<TableTextContainer>(first)->GetSpan();
    // The 3 by 2 table spans 8 characters (start mark, six cell end marks, closing mark), so "b"
    // stands at 9 and this table goes in at 10, before "c".
    const UID second = insertTable(db, story, 1 + firstSpan + 1, 1, 1);  // after "b"
    const std::string before = text(*db);
    // Drops the two insertions from the log, so that the comparison below sees the deletion alone.
    session.commands().clearLog();

    CommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(db->query<TableCommands>(first)->DeleteTable(), kSuccess) << HostText::toUTF8(takeError());
    EXPECT_EQ(session.commands().processedLog(), std::vector<ClassID>{kDeleteTableCmdBoss});
    EXPECT_EQ(db->GetClass(first), kInvalidClass);
    const StoryTables& tables = *db->query<StoryTables>(story);
    ASSERT_EQ(tables.tables.size(), 1u);
    EXPECT_EQ(tables.tables[0].table, second);
    EXPECT_EQ(tables.tables[0].anchor, 2) << "the later table moves up";
    EXPECT_EQ(db->query<TextModel>(story)->text.substr(0, 3), U"ab\x16");
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_TRUE(sameAs(*db, before));

    // A locked story refuses it and keeps the table.
    ASSERT_EQ(TextCommands::SetLocked(*db, story, true), kSuccess);
    // The abort brought the table back under its old UID, so the same UID serves here.
    EXPECT_NE(db->query<TableCommands>(first)->DeleteTable(), kSuccess);
    EXPECT_FALSE(takeError().empty());
    EXPECT_NE(db->GetClass(first), kInvalidClass);
}

TEST_F(TableStoryUtilitiesTest, NoColourSwatchTableStyleAndInlineObjectsOfARange)
{
    Database* db = catalogue();
    const SwatchUtils* swatches = QueryUtils<SwatchUtils>();
    const UID none = swatches->GetNoneSwatchUID(db);
    ASSERT_NE(none, kInvalidUID);
    EXPECT_EQ(db->query<Swatch>(none)->GetName(), u"[None]");
    EXPECT_EQ(swatches->GetNoneSwatchUID(nullptr), kInvalidUID);
    EXPECT_EQ(QueryUtils<TableStyleUtils>()->GetTableStyle(db), kInvalidUID);

    const TextObjectUtils* objects = QueryUtils<TextObjectUtils>();
    const int32_t anchor = db->query<InlineData>(cat::kInline)->GetAnchorIndex();
    const UIDRef story(db, cat::kStory);
    auto all = objects->GetInlineObjects(story, 0, db->query<TextModel>(cat::kStory)->TotalLength());
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->uids(), std::vector<UID>{cat::kInline});
    // The range yields the inline object itself; the frame is its child and is not listed.
    EXPECT_EQ(db->query<Hierarchy>(cat::kInline)->children, std::vector<UID>{cat::kInlineFrame});
    EXPECT_TRUE(objects->GetInlineObjects(story, 0, anchor)->empty()) << "the end is not in the range";
    EXPECT_EQ(objects->GetInlineObjects(story, anchor, anchor + 1)->size(), 1u);
    // Null means the reference is not a story, whereas a story range without inlines gives an
    // empty list.
    EXPECT_EQ(objects->GetInlineObjects(UIDRef(db, cat::kFrame), 0, 10), nullptr) << "no story";

    session.setUtilityAvailable(IID_ITEXTOBJECTUTILS, false);
    EXPECT_EQ(QueryUtils<TextObjectUtils>(), nullptr);
}

TEST_F(TableStoryUtilitiesTest, EveryDocumentHasAnIdentityNoLaterDocumentTakes)
{
    std::set<uint64_t> seen;
    for (int i = 0; i < 20; ++i) {
        Database* db = session.newDocument();
        EXPECT_TRUE(seen.insert(db->identity()).second) << "identity " << db->identity() << " given twice";
        // Closed before the next one opens, so an identity reused after closing would also be
        // caught.
        session.closeDocument(db);
    }
}

} // namespace

} // namespace TableStoryUtilitiesTest
