// Continuation notes of the modular handler: the before-split note of the notes document's spread,
// page side, column and layers is copied, moved to the foot of the free area, and the area then
// ends on its top.
#include <gtest/gtest.h>

#include "ModularFixture.h"
#include "support/CachedLog.h"

namespace goxModularNotesTest {

using kovatest::FrameShape;

// A notes document over the same frame store: copying makes a new frame with the same box and
// data on the destination page.
class NotesHelper : public kovatest::MovingDocumentHelper {
public:
    NotesHelper(std::shared_ptr<State> state, kovatest::FrameStore& store, std::vector<std::string>& moves)
        : MovingDocumentHelper(std::move(state), store, moves), fStore(store), fMoves(moves)
    {
    }
    std::unique_ptr<goxDocumentHelper> clone() const override
    {
        return std::make_unique<NotesHelper>(sharedState(), fStore, fMoves);
    }
    bool copyToDestination(long page, double, double, const std::set<goxPageItem*>& items, goxDocumentHelper*,
                           const LayerMapping&, std::vector<goxPageItem*>& copies) const override
    {
        for (goxPageItem* item : items) {
            const kovatest::Frame* frame = fStore.find(goxPageFactory::getPageItemIDData(*item));
            if (!frame)
                continue;
            kovatest::Frame& copy =
                fStore.add(frame->kind, frame->layer, frame->l, frame->t, frame->r, frame->b, static_cast<int>(page));
            copy.setPageData(frame->pageData());
            copy.spread = 100;  // out of the notes walk
            copies.push_back(fStore.item(copy.uid).release());
        }
        return true;
    }

private:
    kovatest::FrameStore& fStore;
    std::vector<std::string>& fMoves;
};

class ModularNotes : public kovatest::ModularFixture {
protected:
    kovatest::Frame& note(int spread, int type, const std::wstring& layer, double top, double bottom)
    {
        kovatest::Frame& frame = store.add(kovatest::Frame::Text, layer, 60, top, 190, bottom);
        goxKOVAPageItemDataHolder data;
        data.frameType = static_cast<goxKOVAPageItemDataHolder::FrameType>(type);
        frame.setData(data);
        frame.spread = spread;
        return frame;
    }
    NotesHelper notesHelper{store.document, store, moves};
};

TEST_F(ModularNotes, TheMatchingBeforeSplitNoteMovesToTheFootOfTheArea)
{
    build({{60, 100, 190, 800}});
    note(0, 8, L"Layer 1", 300, 312);   // another spread
    note(1, 9, L"Layer 1", 320, 332);   // the other kind
    note(1, 8, L"Other", 340, 352);     // a layer the items do not use
    note(1, 8, L"Layer 1", 600, 612);   // the note
    note(1, 8, L"Layer 1", 360, 372);   // another column
    store.frames().back()->l = 400;
    store.frames().back()->r = 500;
    note(2, 8, L"Layer 1", 380, 392);   // past the spread: the walk has ended
    placeData.useContinuationNotes(&notesHelper, 2, 1);

    std::vector<goxTemplateItem*> notes;
    double areaEnd = 652;
    double notesTop = 0;
    handler().prepareContinuationNotes(areaEnd, items, notes, notesTop);

    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(moves, std::vector<std::string>{"0 40 0 1"});
    EXPECT_EQ(notesTop, 640);
    EXPECT_EQ(areaEnd, 640);
    EXPECT_EQ(notes.front()->getTop(0), 640);
    EXPECT_EQ(handler().pageModel().fColumns[0].fBottom, 640);
    goxPlaceHandler::deleteItemList(notes);
}

TEST_F(ModularNotes, NoNoteWhenEverythingEndsInsideTheArea)
{
    build({{60, 100, 190, 400}});
    note(1, 8, L"Layer 1", 600, 612);
    placeData.useContinuationNotes(&notesHelper, 2, 1);
    std::vector<goxTemplateItem*> notes;
    double areaEnd = 652;
    double notesTop = 0;
    handler().prepareContinuationNotes(areaEnd, items, notes, notesTop);
    EXPECT_TRUE(notes.empty());
    EXPECT_EQ(areaEnd, 652);
    EXPECT_TRUE(moves.empty());
}

TEST_F(ModularNotes, AnAfterSplitNotePushesTheMountBelowIt)
{
    build({{60, 50, 190, 300}});
    note(1, 9, L"Layer 1", 50, 62);
    note(1, 8, L"Layer 1", 600, 612);
    placeData.useContinuationNotes(&notesHelper, 2, 1);
    handler().addContinuationNotesAfterSplit(items);
    EXPECT_EQ(placeData.destLocation.y, 62);
}

// What a column pass does with the before-split notes after fitting: below the content and kept
// as used space when the mount goes on in the next column, only on the layers where it goes on,
// and all deleted when the mount ends in this column.
TEST_F(ModularNotes, AfterFittingTheNotesFollowTheContentOrGo)
{
    struct Case {
        const char* what;
        std::vector<std::pair<FrameShape, std::wstring>> frames;  // with their layers
        std::vector<std::wstring> noteLayers;                     // one 12 pt note on each, at 600
        bool continues;
        std::vector<std::string> moves;
        std::vector<std::pair<std::wstring, double>> notesLeft;  // layer and top of each note left
    };
    const FrameShape done{60, 100, 190, 300};
    const FrameShape splits{60, 310, 190, 900, 1};
    const FrameShape pushed{60, 400, 190, 900};
    const Case cases[] = {
        // The note goes to the foot of the column (138 down) and the split ends on its top.
        {"split", {{done, L"Layer 1"}, {splits, L"Layer 1"}}, {L"Layer 1"}, true, {"0 138 0 1"}, {{L"Layer 1", 738}}},
        // Nothing splits: the note comes up to the bottom of what is done here.
        {"pushed back", {{done, L"Layer 1"}, {pushed, L"Layer 1"}}, {L"Layer 1"}, true,
         {"0 138 0 1", "0 -438 0 1"}, {{L"Layer 1", 300}}},
        // Nothing of the layer Layer 1 goes on: its note goes, the one of Other stays.
        {"per layer", {{done, L"Layer 1"}, {splits, L"Other"}}, {L"Layer 1", L"Other"}, true, {"0 138 0 2"},
         {{L"Other", 738}}},
        // A frame that cannot move is done where it is, so the mount ends here.
        {"no break", {{{60, 100, 190, 900, 0, true}, L"Layer 1"}}, {L"Layer 1"}, false, {"0 138 0 1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goxPlaceHandler::deleteItemList(items);
        fHandler.reset();
        moves.clear();
        for (const auto& frame : store.frames())
            frame->exists = false;  // the frames of the cases before are gone
        store.document->layers = {{L"Layer 1", false}, {L"Other", false}};
        for (const auto& [shape, layer] : c.frames) {
            kovatest::Frame& frame = add(shape);
            frame.layer = layer;
            items.push_back(new goxTemplateItem(store.item(frame), nullptr));
        }
        for (const std::wstring& layer : c.noteLayers)
            note(1, 8, layer, 600, 612);
        placeData.useContinuationNotes(&notesHelper, 2, 1);
        const size_t before = store.frames().size();
        const kovatest::CachedLog log;

        bool splitDone = false;
        handler().removeDoneItems(items, 750, splitDone, false, 0);

        EXPECT_EQ(splitDone, c.continues);
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(log.count("Deleting 1 unnecessary continuation notes"), c.continues ? 0u : 1u);
        std::vector<std::pair<std::wstring, double>> left;
        for (size_t i = before; i < store.frames().size(); ++i) {
            const kovatest::Frame& frame = *store.frames()[i];
            if (frame.exists && frame.data().frameType == 8)
                left.emplace_back(frame.layer, frame.t);
        }
        EXPECT_EQ(left, c.notesLeft);
        // A note left is used space of the column: the next pass starts below it.
        for (const auto& [layer, top] : c.notesLeft) {
            bool used = false;
            for (const goxColumnData::UsedRange& range : handler().pageModel().fColumns[0].fUsedRanges)
                used = used || (range.fStart <= top && range.fEnd >= top + 12);
            EXPECT_TRUE(used) << top;
        }
    }
}

}  // namespace goxModularNotesTest
