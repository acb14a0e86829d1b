// Page notes over a stand-in document of two pages: note frames placed as plan notes, their
// status records read into note settings page by page, and the notes of a layer cleared from one
// page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlaceTagDocs.h"
#include "goxKOVAStringUtils.h"
#include "host/LayoutCommands.h"

namespace inKOVAPageNotesTest {

using namespace host;

class PageNotesTest : public placetags::PlaceTagTest {
protected:
    void SetUp() override
    {
        PlaceTagTest::SetUp();
        addSpread(1);
        auto command = CmdUtils::CreateCommand(kNewLayerCmdBoss);
        const LayerList* layerList = db->query<LayerList>(db->GetRootUID());
        command->query<NewLayerCmdData>()->Set(layerList->GetUIDRef(), u"Notes");
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    // A note frame on the page's spread and layer, with its status record and note ID. Its story
    // is tagged, so that the story becomes the member of its placement.
    UID noteFrame(int32_t spread, int32_t status, const std::wstring& noteID, const std::u16string& onLayer = u"Layer 1")
    {
        const UID made = textFrame({x, 0, x + 40, 40}, 1, spreadLayer(*db, spread, onLayer));
        x += 50;
        insert(storyOf(made), 0, u"Note");
        element(storyOf(made), 0, 4);
        goxKOVAPageItemDataHolder data;
        data.statusRecord = status;
        data.noteID = noteID;
        inKOVAPageItemHelper(UIDRef(db, made)).setKOVAPageItemData(data);
        return made;
    }
    // Places the frames as one object of the type, in a cell (left, top, right, bottom).
    void placeAs(const std::wstring& type, const std::vector<UID>& frames, const goxCell& cell = goxCell(1, 2, 3, 4, L"N"))
    {
        goxPlaceData data;
        data.appendItem(goxKOVAObjectRef(L"note" + std::to_wstring(++placed), type));
        data.plan = goxKOVAObjectRef(L"P1", L"Planned Page");
        data.cell = cell;
        mark(data, frames);
    }
    // Each setting as "ID:status".
    static std::vector<std::string> summary(const std::vector<goxObjectWriteDetail::NoteSetting>& settings)
    {
        std::vector<std::string> out;
        for (const auto& s : settings)
            out.push_back(goxKOVAStringUtils::toUTF8(s.noteID) + (s.status ? ":true" : ":false"));
        return out;
    }

    double x = 0;
    int placed = 0;
};

TEST_F(PageNotesTest, ChangedNotesAreReportedByStatusPageByPage)
{
    // Status records 1 to 4 on each of the two pages, each note a placement of its own.
    for (int32_t spread : {0, 1})
        for (int32_t status = 1; status <= 4; ++status)
            placeAs(L"PlanNote", {noteFrame(spread, status, (spread ? L"B" : L"A") + std::to_wstring(status))});
    // Other types and content that is not a story are passed over.
    placeAs(L"10", {noteFrame(0, 3, L"product")});
    const UID graphic = frame(*db, layer, {300, 0, 340, 40});
    {
        goxKOVAPageItemDataHolder data;
        data.statusRecord = 4;
        data.noteID = L"graphic";
        inKOVAPageItemHelper(UIDRef(db, graphic)).setKOVAPageItemData(data);
    }
    placeAs(L"PlanNote", {graphic});

    EXPECT_EQ(summary(doc->getNoteChanges(0)), (std::vector<std::string>{"A3:false", "A4:true"}));
    EXPECT_EQ(summary(doc->getNoteChanges(1)), (std::vector<std::string>{"B3:false", "B4:true"}));
    EXPECT_TRUE(doc->getNoteChanges(2).empty());
}

TEST_F(PageNotesTest, ANoteSettingTakesItsBoundsFromThePlacementsCell)
{
    placeAs(L"PlanNote", {noteFrame(0, 4, L"N1")}, goxCell(10, 20, 30, 40, L"C"));
    const auto settings = doc->getNoteChanges(0);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].left, 10);
    EXPECT_EQ(settings[0].top, 20);
    EXPECT_EQ(settings[0].right, 30);
    EXPECT_EQ(settings[0].bottom, 40);
    EXPECT_EQ(settings[0].noteID, L"N1");
    EXPECT_TRUE(settings[0].newText.empty());
}

TEST_F(PageNotesTest, ANoteThreadedOverTwoPagesIsReportedForItsFramesOnThePage)
{
    const UID first = noteFrame(0, 3, L"first");
    const UID second = noteFrame(1, 4, L"second");
    link(first, second);
    const UID third = noteFrame(1, 3, L"third");
    link(second, third);
    placeAs(L"PlanNote", {first});
    EXPECT_EQ(summary(doc->getNoteChanges(0)), (std::vector<std::string>{"first:false"}));
    // Frames last to first.
    EXPECT_EQ(summary(doc->getNoteChanges(1)), (std::vector<std::string>{"third:false", "second:true"}));
}

TEST_F(PageNotesTest, NotesAreVisitedInRootOrderAndMembersLastToFirst)
{
    placeAs(L"PlanNote", {noteFrame(0, 3, L"p1m1"), noteFrame(0, 4, L"p1m2")});
    placeAs(L"PlanNote", {noteFrame(0, 4, L"p2m1")});
    EXPECT_EQ(summary(doc->getNoteChanges(0)), (std::vector<std::string>{"p1m2:true", "p1m1:false", "p2m1:true"}));
}

TEST_F(PageNotesTest, ClearingDeletesThePagesNotesOnTheLayerNamedExactly)
{
    const UID onNotes = noteFrame(0, 1, L"a", u"Notes");
    const UID onLayer1 = noteFrame(0, 1, L"b");
    const UID otherPage = noteFrame(1, 1, L"c", u"Notes");
    const UID product = noteFrame(0, 1, L"d", u"Notes");
    placeAs(L"PlanNote", {onNotes});
    placeAs(L"PlanNote", {onLayer1});
    placeAs(L"PlanNote", {otherPage});
    placeAs(L"10", {product});
    const int firstPage = doc->getPageNumber(0);

    doc->clearNotesFromPageLayer(firstPage, L"notes");
    for (UID f : {onNotes, onLayer1, otherPage, product})
        EXPECT_TRUE(exists(f)) << "letter case differs: frame " << f;

    doc->clearNotesFromPageLayer(firstPage, L"Notes");
    EXPECT_FALSE(exists(onNotes));
    EXPECT_TRUE(exists(onLayer1));
    EXPECT_TRUE(exists(otherPage));
    EXPECT_TRUE(exists(product));

    doc->clearNotesFromPageLayer(firstPage + 1, L"Notes");
    EXPECT_FALSE(exists(otherPage));
    doc->clearNotesFromPageLayer(firstPage + 5, L"Notes");  // no such page: nothing
    EXPECT_TRUE(exists(onLayer1));
}

} // namespace inKOVAPageNotesTest
