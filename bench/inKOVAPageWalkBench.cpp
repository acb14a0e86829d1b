// Walks of stand-in documents through the host layer's page item iterator, and the page factory's
// item at a location, over documents of N = 1,000 and 2N = 2,000 frames on 100 and 200 spreads
// (nine graphic frames and one text frame with a table and an inline graphic per spread). Each
// iteration times both documents side by side; the counters give the times and their ratio,
// which should stay near 2. The probe of a thread's last frame over threads of 10 and 20 frames
// counts the story compositions it makes: the same for both.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "goxDocument.h"
#include "goxLocation.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemIterator.h"
#include "inKOVAPageItemTextHelper.h"
#include "BenchOnce.h"

namespace inKOVAPageWalkBench {

using namespace host;

// Neither lookup is checked before its result is used, so the spread index must exist and the
// document must have a layer named "Layer 1". The name is found in the document's layer list
// first, and the spread then gives its own layer for that entry.
UID layerOf(Database* db, int32_t spread)
{
    const UID root = db->GetRootUID();
    const Spread* s = db->query<SpreadList>(root)->QueryNthSpread(spread);
    return s->QueryLayer(db->query<LayerList>(root)->FindByName(u"Layer 1"))->GetUID();
}

// A document of the spreads, each of one page with nine graphic frames and a text frame whose
// story holds an inline graphic and a table. The last text frame's point is kept for the search.
struct WalkDocument {
    Database* db = nullptr;
    PMPoint lastFramePoint;
};

// Builds everything inside one command sequence and leaves closing the document to the caller.
WalkDocument makeDocument(int spreads)
{
    inKOVALogicBosses::ensureRegistered();
    WalkDocument out;
    Database* db = Session::current().newDocument();
    out.db = db;
    CommandSequence* sequence = CmdUtils::BeginCommandSequence();
    auto more = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
    // Asks for one spread fewer than wanted because a new document already has its first: for 100
    // spreads, 99 are added and the loop below fills indexes 0 to 99.
    more->query<NewSpreadCmdData>()->Set(db->GetRootRef(), spreads - 1, -1, 0, 1, 0, 0, 0, kPMPageSizeNeighbor);
    CmdUtils::ProcessCommand(more.get());
    for (int32_t s = 0; s < spreads; ++s) {
        const UID layer = layerOf(db, s);
        for (int i = 0; i < 9; ++i) {
            auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
            // Frames are 50 wide at a pitch of 60, so the ninth runs from 516 to 566. They end at
            // 80, well above the text frame that starts at 300, and so none overlap.
            command->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(db, layer),
                                                      PMRect{36.0 + 60 * i, 36, 86.0 + 60 * i, 80});
            CmdUtils::ProcessCommand(command.get());
        }
        const UID text = TextFrames::CreateTextFrame(UIDRef(db, layer), {36, 300, 576, 700}, 1);
        const UID story = TextFrames::storyOf(*db, text);
        // The literal is split after the escape because c and d are hex digits and would otherwise
        // be read as part of it. The story text is then a, b, U+FFFC, c, d at indexes 0 to 4.
        auto insert = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), 0, u"ab\xfffc" u"cd");
        CmdUtils::ProcessCommand(insert.get());
        // Created under an invalid parent instead of the layer, since the next call anchors it in
        // the story at index 2, where the U+FFFC stands. The table goes in at index 4, behind it,
        // so that index still holds.
        const UIDRef graphic = QueryUtils<PathUtils>()->CreateRectangleSpline(UIDRef(db, kInvalidUID), {0, 0, 40, 30});
        TextFrames::MakeInline(*db, story, 2, graphic.GetUID());
        QueryUtils<TableUtils>()->InsertTable(UIDRef(db, story), 4, 2, 2, 0, 0, 0, 0);
        // Composes the story during set-up, after its last change, so that this work is not left
        // to the timed walks.
        db->query<FrameListComposer>(story)->RecomposeThruLastFrame();
        const PMRect b = LayoutEngine::pasteboardBounds(*db, text);
        // Overwritten on every spread, so the last one's point remains. It lies 2 units inside the
        // bottom right corner in pasteboard coordinates, clear of the frame's edge.
        out.lastFramePoint = {b.right - 2, b.bottom - 2};
    }
    CmdUtils::EndCommandSequence(sequence);
    return out;
}

double millisecondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const goxPageItemFilter& walkFilter()
{
    static const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
    return filter;
}

// The iterator keeps working through the helper, so the helper is declared first and destroyed
// last. Each item is owned by the loop and freed before the next step; a null item is passed over
// in the count but does not end the walk.
size_t walk(Database* db)
{
    inKOVADocumentHelper helper(db->GetRootRef());
    inKOVAPageItemIterator items(walkFilter(), &helper);
    size_t count = 0;
    while (items.hasNext()) {
        std::unique_ptr<goxPageItem> item = items.get();
        benchmark::DoNotOptimize(items.getPageIndex());
        count += item ? 1 : 0;
    }
    return count;
}

void PageWalkN_2N(benchmark::State& state)
{
    const WalkDocument n = makeDocument(100), twice = makeDocument(200);
    double small = 0, large = 0;
    size_t items = 0;
    // One iteration covers both documents, so the library's own time is their sum and the separate
    // times come from the counters. With totals of 30 and 60 ms over 3 iterations they show 10, 20
    // and a ratio of 2.
    for (auto _ : state) {
        small += millisecondsOf([&] { items = walk(n.db); });
        large += millisecondsOf([&] { walk(twice.db); });
    }
    state.counters["items_N"] = static_cast<double>(items);
    state.counters["ms_N"] = small / static_cast<double>(state.iterations());
    state.counters["ms_2N"] = large / static_cast<double>(state.iterations());
    state.counters["ratio"] = large / small;
    Session::current().closeDocument(n.db);
    Session::current().closeDocument(twice.db);
}
// With a fixed iteration count the library makes no trial runs to find one, each of which would
// build both documents again.
BENCHMARK(PageWalkN_2N)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

void FindPageItemAtN_2N(benchmark::State& state)
{
    const WalkDocument n = makeDocument(100), twice = makeDocument(200);
    goxDocument smallDoc(new inKOVADocumentHelper(n.db->GetRootRef()));
    goxDocument largeDoc(new inKOVADocumentHelper(twice.db->GetRootRef()));
    // Differs from the filter of the walk in the third flag alone.
    const goxPageItemFilter filter(true, true, false, true, true, false, true, false, false, false);
    double small = 0, large = 0;
    bool found = true;
    for (auto _ : state) {
        // The last spread's text frame: the search walks the whole document.
        small += millisecondsOf([&] {
            // Once a search has missed, the && skips all later ones, in both documents, and their
            // times shrink to almost nothing. The times therefore mean something only where the
            // found counter is 1.
            found = found && inKOVAPageFactory::instance().findPageItemAt(
                                 &smallDoc, goxLocation(n.lastFramePoint.x, n.lastFramePoint.y), filter, L"") != nullptr;
        });
        large += millisecondsOf([&] {
            found = found && inKOVAPageFactory::instance().findPageItemAt(
                                 &largeDoc, goxLocation(twice.lastFramePoint.x, twice.lastFramePoint.y), filter,
                                 L"") != nullptr;
        });
    }
    state.counters["found"] = found ? 1 : 0;
    state.counters["ms_N"] = small / static_cast<double>(state.iterations());
    state.counters["ms_2N"] = large / static_cast<double>(state.iterations());
    state.counters["ratio"] = large / small;
    Session::current().closeDocument(n.db);
    Session::current().closeDocument(twice.db);
}
BENCHMARK(FindPageItemAtN_2N)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(3));

// A thread of frames side by side on the pasteboard-wide spread, its text overflowing the last.
UID overflowingThread(Database* db, int frames)
{
    const UID layer = layerOf(db, 0);
    std::vector<UID> splines;
    for (int i = 0; i < frames; ++i) {
        // Frames are 16 wide at a pitch of 20: the first spans 36 to 52, the second 56 to 72. Each
        // is linked behind its predecessor, so all share the first one's story.
        splines.push_back(TextFrames::CreateTextFrame(UIDRef(db, layer), {36.0 + 20 * i, 36, 52.0 + 20 * i, 66}, 1));
        if (i > 0)
            TextFrames::Link(*db, TextFrames::textFrameOf(*db, splines[i - 1]), TextFrames::textFrameOf(*db, splines[i]));
    }
    const UID story = TextFrames::storyOf(*db, splines.front());
    // The text grows with the thread, 20 characters a frame: 200 for 10 frames, 400 for 20.
    auto insert = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), 0, std::u16string(20 * frames, u'a'));
    CmdUtils::ProcessCommand(insert.get());
    db->query<FrameListComposer>(story)->RecomposeThruLastFrame();
    return splines.front();
}

void ProbeLastFrameN_2N(benchmark::State& state)
{
    inKOVALogicBosses::ensureRegistered();
    Database* db = Session::current().newDocument();
    CommandSequence* sequence = CmdUtils::BeginCommandSequence();
    const UID small = overflowingThread(db, 10), large = overflowingThread(db, 20);
    TextCounters& counters = TextEngine::current().counters();
    uint64_t smallCompositions = 0, largeCompositions = 0;
    for (auto _ : state) {
        // The counter belongs to the whole text engine, so only the difference around a call
        // counts, including the making of the temporary helper. Each iteration overwrites the
        // result, and the last one is reported undivided.
        uint64_t before = counters.compositions;
        benchmark::DoNotOptimize(inKOVAPageItemTextHelper(UIDRef(db, small)).getOversetState(true));
        smallCompositions = counters.compositions - before;
        before = counters.compositions;
        benchmark::DoNotOptimize(inKOVAPageItemTextHelper(UIDRef(db, large)).getOversetState(true));
        largeCompositions = counters.compositions - before;
    }
    CmdUtils::EndCommandSequence(sequence);
    state.counters["compositions_N"] = static_cast<double>(smallCompositions);
    state.counters["compositions_2N"] = static_cast<double>(largeCompositions);
    Session::current().closeDocument(db);
}
BENCHMARK(ProbeLastFrameN_2N)->Unit(benchmark::kMillisecond)->Iterations(kovabench::iterations(3));

}  // namespace inKOVAPageWalkBench
