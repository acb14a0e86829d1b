// Placing a long table tag part by part through linked frames of 40 rows, over the table and
// story doubles (which lay the parts into the frames).
//
// BM_PlaceWithoutPlugIn: a fresh tag presented with a table of N rows of 10 points (each row a
// group of its own) and no mount plug-in, in a story of N/40 frames of 400 points: the first
// group goes in, then the rest group by group. Counter: host table calls per 40-row part.
//
// BM_PlaceWithScriptPlugIn: the same table laid out by a script mount plug-in (event 30) that
// answers "continue in the next frame" with the next 40 rows until none are left, in frames of
// 405 points. The table goes in with its first row, as a placed table does; the timed placing
// fills the first frame row by row and lays out the other parts by the plug-in's answers, so
// that it does the same work for each part. (Timing only the parts after a first one put in
// place before timing made the 400-row run do 9 parts' work against the 200-row run's 4.) The
// plug-in's answers (each names every row) are written before timing. Counter: exchanges with
// the plug-in per part (expected: 1).
//
// Both run for 200 and 400 rows side by side; compare time(400)/time(200) (at most 2.2). Run
// with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and report the
// range. The table's text form of a 400-row table is a few hundred kilobytes; glibc's allocator
// hands such blocks back to the system between iterations (the setup frees the whole document)
// and faults them in again, which makes some 400-row repetitions several times slower.
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=268435456
// keeps the memory and shows the placing alone; report runs with and without it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "BenchLogHome.h"
#include "TableBenchSupport.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "support/LogicEventDoubles.h"
#include "host/ScriptRunner.h"
#include "ingoxKOVALogicEvent.h"
#include "support/TableHelperDouble.h"
#include "BenchOnce.h"

namespace goxTableRefPlaceBench {

constexpr int kColumns = 4;
constexpr int kRowsPerPart = 40;
constexpr double kRowHeight = 10.0;
const wchar_t* const kTag = L"<KOVATABLE C=\"1\" O=\"P100\" OT=\"Product\" TT=\"Long\"/>";

goxTable makeTable(int rows)
{
    return kovabench::textTable(rows, kColumns, 75, [](int) { return kRowHeight; });
}

// One story of linked frames, each `height` points high, on a page of one column.
struct Thread {
    explicit Thread(int frameCount, double height)
    {
        goxPagePlaceData page;
        page.fColumns = {goxColumnData(0, 300, 0, height)};
        store.document->pages = {page};
        for (int i = 0; i < frameCount; ++i)
            frames.push_back(&tables.addText(story, static_cast<size_t>(i), 0, 0, 300, height));
        tables.layTables(story);
    }

    kovatest::FrameStore store;
    kovatest::StoryFactoryDouble factory{store};
    kovatest::Tables tables{store};
    std::shared_ptr<kovatest::Story> story = std::make_shared<kovatest::Story>();
    std::vector<kovatest::Frame*> frames;
};

// Places a fresh tag with a table of `value`'s rows part by part, as BM_PlaceWithoutPlugIn
// times it; adds what it saw to the counters.
struct Placing {
    double seconds = 0, hostCalls = 0, placed = 0, complete = 0;

    void once(const goxTable& value, int parts)
    {
        auto thread = std::make_unique<Thread>(parts, kRowsPerPart * kRowHeight);
        thread->story->append(kTag);
        std::unique_ptr<goxPageItemText> text = thread->tables.text(*thread->frames[0]);
        goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        iterator->next();
        goxTableRef ref(*iterator, nullptr);
        goxTable table = value;
        const long start = iterator->getLocation();
        const long end = iterator->getEndLocation();
        const auto begun = std::chrono::steady_clock::now();

        ref.setGOXPresentation(table, iterator, text.get(), true, true, false, start, end);

        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
        const auto laid = thread->tables.laid();
        if (!laid.empty()) {
            hostCalls += static_cast<double>(laid.front()->calls.size());
            placed += laid.front()->rows();
        }
        complete += ref.isFullyPlaced() ? 1 : 0;
    }
};

void BM_PlaceWithoutPlugIn(benchmark::State& state)
{
    kovabench::initialiseLogOnce();
    const int n = static_cast<int>(state.range(0));
    const int parts = n / kRowsPerPart;
    const goxTable value = makeTable(n);
    Placing placing;
    for (auto _ : state) {
        state.PauseTiming();
        Placing one;
        one.once(value, parts);
        placing.hostCalls += one.hostCalls;
        placing.placed += one.placed;
        placing.complete += one.complete;
        state.SetIterationTime(one.seconds);
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hostCallsPerPart"] = placing.hostCalls / (runs * parts);
    state.counters["rowsPlaced"] = placing.placed / runs;
    state.counters["fullyPlaced"] = placing.complete / runs;
}
BENCHMARK(BM_PlaceWithoutPlugIn)->Arg(200)->Arg(400)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same placing with the logic plug-in's event scripts installed and a "defaultHandler.jsx" in
// the process folder's "scripts" folder, side by side with none installed, alternating which goes
// first. The table's events are its one beforeTableMount (run by the script) and a row event per
// row (stopped by the script's starting filter). Counters: milliseconds of each, their ratio (near
// 1 when the installed scripts cost only what they run), and the script files looked up on disk
// per event once the index is built: one for each script run (the file is checked just before it
// is read and run), none for an event that runs nothing, so 1/(rows + 1) here.
void BM_PlaceWithEventScripts(benchmark::State& state)
{
    kovabench::initialiseLogOnce();
    const int n = static_cast<int>(state.range(0));
    const int parts = n / kRowsPerPart;
    const goxTable value = makeTable(n);
    const std::string folder =
        goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kScriptsFolder));
    std::ofstream(folder + "defaultHandler.jsx") << "var seen = 1;\n";
    host::ScriptHost::current().reset();
    ingoxKOVALogicEvent::shutdown();
    Placing without, with;
    uint64_t lookupsAfterFirst = 0;
    double events = 0;
    int round = 0;
    for (auto _ : state) {
        const double before = without.seconds + with.seconds;
        for (int side = 0; side < 2; ++side) {
            if ((side + round) % 2 == 0) {
                without.once(value, parts);
                continue;
            }
            ingoxKOVALogicEvent::startup();
            // The first event builds the index; the placing's events are counted from then on.
            goxKOVALogicEvent::it().afterAddPage(host::UIDRef::gNull);
            const uint64_t lookups = ingoxKOVALogicEvent::scriptFileLookups();
            with.once(value, parts);
            lookupsAfterFirst += ingoxKOVALogicEvent::scriptFileLookups() - lookups;
            events += n + 1;
            ingoxKOVALogicEvent::shutdown();
        }
        ++round;
        state.SetIterationTime(without.seconds + with.seconds - before);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ms_without"] = without.seconds * 1000 / runs;
    state.counters["ms_with_scripts"] = with.seconds * 1000 / runs;
    state.counters["with/without"] = with.seconds / without.seconds;
    state.counters["lookups_per_event"] = events > 0 ? static_cast<double>(lookupsAfterFirst) / events : 0;
    state.counters["scripts_run"] = static_cast<double>(host::ScriptHost::current().runs().size());
    state.counters["fullyPlaced"] = (without.complete + with.complete) / (2 * runs);
    host::ScriptHost::current().reset();
}
BENCHMARK(BM_PlaceWithEventScripts)->Arg(400)->Iterations(kovabench::iterations(10))->UseManualTime()->Unit(benchmark::kMillisecond);

// The script's answer: rows [first, first + 40) kept, every other row filtered; continue in the
// next frame, or done when no row is left.
std::wstring scriptAnswer(int rows, int first)
{
    const bool done = first >= rows;
    std::wstring xml = L"<FilteredTable useScriptMountPlugin=\"1\" action=\"" + std::wstring(done ? L"5" : L"4") + L"\">";
    for (int r = 0; r < rows; ++r)
        xml += (r >= first && r < first + kRowsPerPart) ? L"<FilteredRow isFiltered=\"0\"/>"
                                                        : L"<FilteredRow isFiltered=\"1\"/>";
    return xml + L"</FilteredTable>";
}

// The timed placing, as a placed table is laid out again: rows while they fit, then the plug-in.
// A function of its own, so that a profiler can single it out (valgrind --tool=callgrind
// --collect-atstart=no --toggle-collect='goxTableRefPlaceBench::placeByPlugIn*').
[[gnu::noinline]] void placeByPlugIn(goxTableRef& ref, goxPageItemText* text)
{
    if (!ref.continuePlace(goxTableRef::kUpdating, text))
        ref.callMountPlugin(text, goxTableRef::kUpdating, false);
}

void BM_PlaceWithScriptPlugIn(benchmark::State& state)
{
    kovabench::initialiseLogOnce();
    const int n = static_cast<int>(state.range(0));
    const int parts = n / kRowsPerPart;
    goxTable value = makeTable(n);
    value.fUseMountPlugin = true;
    goxXMLElement tag;
    tag.setString(kTag);
    double exchanges = 0, partsLaid = 0, complete = 0;
    // The script's answers, made before timing: writing an answer is the script's work, not the
    // placement's (each names every row of the table).
    std::vector<std::wstring> answers;
    for (int asked = 0; asked <= parts + 1; ++asked)
        answers.push_back(scriptAnswer(n, asked * kRowsPerPart));
    for (auto _ : state) {
        state.PauseTiming();
        // A little room below each part's 40 rows, so that a full part asks for the next.
        auto thread = std::make_unique<Thread>(parts, kRowsPerPart * kRowHeight + 5);
        thread->story->capacities.assign(static_cast<size_t>(parts), 2);
        kovatest::EventPlatformDouble scripts;
        int asked = 0;
        scripts.script = [&](goxKOVALogicEvent& hub) {
            if (hub.getEvent() != goxKOVALogicEvent::kPerformTableMountPlugin)
                return;
            ++asked;
            hub.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML,
                         answers[std::min(static_cast<size_t>(asked), answers.size() - 1)]);
        };
        std::unique_ptr<goxPageItemText> text = thread->tables.text(*thread->frames[0]);
        goxTableRef ref(tag, nullptr);
        ref.getFilteredTable() = goxFilteredTable(value);
        ref.setPendingTableItem(text->getPageItemTextHelper()->insertTableFragment(value, tag, 0, 1, false, 1), 1);
        state.ResumeTiming();

        placeByPlugIn(ref, text.get());

        state.PauseTiming();
        exchanges += asked;
        partsLaid += static_cast<double>(thread->tables.laid().size());
        complete += ref.isFullyPlaced() ? 1 : 0;
        text.reset();
        thread.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["exchangesPerPart"] = exchanges / (runs * parts);
    state.counters["partsLaid"] = partsLaid / runs;
    state.counters["fullyPlaced"] = complete / runs;
}
BENCHMARK(BM_PlaceWithScriptPlugIn)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace goxTableRefPlaceBench
