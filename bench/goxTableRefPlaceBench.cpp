// Placing a long table tag part by part through linked frames of 40 rows, over the table and
// story doubles (which lay the parts into the frames).
//
// BM_PlaceWithoutPlugIn: a fresh tag presented with a table of N rows of 10 points (each row a
// group of its own) and no mount plug-in, in a story of N/40 frames of 400 points: the first
// group goes in, then the rest group by group. Counter: host table calls per 40-row part.
//
// BM_PlaceWithScriptPlugIn: the same table laid out by a script mount plug-in (event 30) that
// answers "continue in the next frame" with the next 40 rows until none are left; the first part
// is in place, the loop places the others, in frames of 405 points. Counter: exchanges with the
// plug-in per part (expected: 1).
//
// Both run for 200 and 400 rows side by side; compare time(400)/time(200) (at most 2.2 without a
// plug-in). Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and
// report the range. The table's text form of a 400-row table is a few hundred kilobytes; glibc's
// allocator hands such blocks back to the system between iterations (the setup frees the whole
// document) and faults them in again, which makes some 400-row repetitions several times slower.
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=268435456:glibc.malloc.mmap_threshold=268435456
// keeps the memory and shows the placing alone; report runs with and without it.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "BenchLogHome.h"
#include "TableBenchSupport.h"
#include "goxKOVALogicEvent.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxTableRef.h"
#include "support/LogicEventDoubles.h"
#include "support/TableHelperDouble.h"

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

void BM_PlaceWithoutPlugIn(benchmark::State& state)
{
    kovabench::initialiseLogOnce();
    const int n = static_cast<int>(state.range(0));
    const int parts = n / kRowsPerPart;
    const goxTable value = makeTable(n);
    double hostCalls = 0, placed = 0, complete = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto thread = std::make_unique<Thread>(parts, kRowsPerPart * kRowHeight);
        thread->story->append(kTag);
        std::unique_ptr<goxPageItemText> text = thread->tables.text(*thread->frames[0]);
        goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        iterator->next();
        goxTableRef ref(*iterator, nullptr);
        goxTable table = value;
        const long start = iterator->getLocation();
        const long end = iterator->getEndLocation();
        state.ResumeTiming();

        ref.setGOXPresentation(table, iterator, text.get(), true, true, false, start, end);

        state.PauseTiming();
        const auto laid = thread->tables.laid();
        if (!laid.empty()) {
            hostCalls += static_cast<double>(laid.front()->calls.size());
            placed += laid.front()->rows();
        }
        complete += ref.isFullyPlaced() ? 1 : 0;
        iterator.reset();
        text.reset();
        thread.reset();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["hostCallsPerPart"] = hostCalls / (runs * parts);
    state.counters["rowsPlaced"] = placed / runs;
    state.counters["fullyPlaced"] = complete / runs;
}
BENCHMARK(BM_PlaceWithoutPlugIn)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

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
            hub.setValue(goxKOVALogicEvent::TABLE_PLUGIN_XML, scriptAnswer(n, asked * kRowsPerPart));
        };
        std::unique_ptr<goxPageItemText> text = thread->tables.text(*thread->frames[0]);
        goxTableRef ref(tag, nullptr);
        ref.getFilteredTable() = goxFilteredTable(value);
        ref.setPendingTableItem(text->getPageItemTextHelper()->insertTableFragment(
                                    value, tag, 0, static_cast<unsigned long>(kRowsPerPart), false, 1),
                                static_cast<unsigned long>(kRowsPerPart));
        state.ResumeTiming();

        ref.callMountPlugin(text.get(), goxTableRef::kUpdating, false);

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
