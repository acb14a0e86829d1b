// Reading, walking, measuring and fitting story text through the host text helper over stand-in
// stories:
// - BM_TaggedRead: a tagged getText of a range of N or 2N characters, in a story of 4N or 40N
//   characters (the time should follow the range, not the story);
// - BM_TagWalk: next through a story of N or 2N "KOVAREF" structure elements;
// - BM_SpaceUsage, BM_UsedWidth: over a story of N or 2N lines;
// - BM_Adjust: fitting frames of 1 to 200 lines (one column: measured; three columns: measured
//   and searched), with the resizes and compositions per fit as counters.
// Documents are made outside the timing. Run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true and report the ranges over the repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "BenchLogHome.h"
#include "goxUpdateCounts.h"
#include "host/CmdUtils.h"
#include "host/FunctionCommand.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/TextAttributes.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextIterator.h"
#include "support/HostTextFrame.h"

namespace inKOVAStoryTextBench {

using namespace host;

using Doc = kovatest::HostTextFrame;

Doc newFrame(const PMRect& bounds, int32_t columns = 1)
{
    kovabench::initialiseLogOnce();
    return kovatest::newHostTextFrame(bounds, columns);
}

// Words of five letters and a space, a paragraph end after every eighth word, a few words bold.
std::u16string prose(int32_t length)
{
    std::u16string text;
    for (int32_t i = 0; static_cast<int32_t>(text.size()) < length; ++i)
        text += (i % 8 == 7) ? u"abcde\r" : u"abcd\u00e9 ";
    text.resize(static_cast<size_t>(length));
    return text;
}

void BM_TaggedRead(benchmark::State& state)
{
    const int32_t range = static_cast<int32_t>(state.range(0));
    const int32_t storyLength = range * static_cast<int32_t>(state.range(1));
    static std::map<int32_t, Doc> docs;
    Doc& doc = docs[storyLength];
    if (!doc.db) {
        doc = newFrame({100, 100, 400, 700});
        kovatest::insertHostText(doc, 0, prose(storyLength));
        auto bold = doc.db->query<TextModelCmds>(doc.story)->ApplyOverridesCmd(
            UIDRef(doc.db, doc.story), 0, storyLength, kCharStrandBoss, {{kTextAttrFontStyleBoss, std::u16string(u"Bold")}});
        CmdUtils::ProcessCommand(bold.get());
    }
    inKOVAPageItemTextHelper helper(UIDRef(doc.db, doc.spline));
    // The range starts in the middle of the story.
    const long start = (storyLength - range) / 2;
    size_t characters = 0;
    for (auto _ : state) {
        const std::wstring text = helper.getText(start, start + range, true);
        characters += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Session::current().commands().clearLog();
    state.counters["chars/read"] = static_cast<double>(characters) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * range);
}

void BM_TagWalk(benchmark::State& state)
{
    const int32_t elements = static_cast<int32_t>(state.range(0));
    static std::map<int32_t, Doc> docs;
    Doc& doc = docs[elements];
    if (!doc.db) {
        doc = newFrame({100, 100, 400, 700});
        kovatest::insertHostText(doc, 0, prose(elements * 12));
        // Elements from the end backwards, so that the indexes before them stay.
        for (int32_t i = elements - 1; i >= 0; --i)
            QueryUtils<XMLElementCommands>()->CreateElement(u"KOVAREF", kInvalidUID, UIDRef(doc.db, doc.story), i * 12 + 3,
                                                            i * 12 + 8);
    }
    inKOVAPageItemTextHelper helper(UIDRef(doc.db, doc.spline));
    int64_t found = 0;
    for (auto _ : state) {
        inKOVATextIterator it(&helper);
        while (it.next() != 0)
            ++found;
    }
    if (found != static_cast<int64_t>(state.iterations()) * elements)
        state.SkipWithError("not every element was found");
    state.SetItemsProcessed(state.iterations() * elements);
}

// A frame tall enough for the lines of 50 glyphs (300 pt at 12 pt), at 3 pt so that 400 lines fit.
Doc linesFrame(int32_t lines)
{
    Doc doc = newFrame({50, 20, 350, 780});
    FunctionCommand small([&](Command&) {
        doc.db->modify<TextAttributes>(doc.story)->attributes[kTextAttrPointSizeBoss] = 3.0;
    });
    CmdUtils::ProcessCommand(&small);
    std::u16string text;
    for (int32_t i = 0; i < lines; ++i)
        text += (i % 4 == 3) ? std::u16string(199, u'a') + u"\r" : std::u16string(200, u'a');
    kovatest::insertHostText(doc, 0, text);
    return doc;
}

void BM_SpaceUsage(benchmark::State& state)
{
    const int32_t lines = static_cast<int32_t>(state.range(0));
    static std::map<int32_t, Doc> docs;
    Doc& doc = docs[lines];
    if (!doc.db)
        doc = linesFrame(lines);
    inKOVAPageItemTextHelper helper(UIDRef(doc.db, doc.spline));
    const long end = doc.db->query<TextModel>(doc.story)->TotalLength() - 1;
    size_t areas = 0;
    for (auto _ : state)
        areas += helper.getSpaceUsage(0, end).size();
    state.counters["areas/read"] = static_cast<double>(areas) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_UsedWidth(benchmark::State& state)
{
    const int32_t lines = static_cast<int32_t>(state.range(0));
    static std::map<int32_t, Doc> docs;
    Doc& doc = docs[lines];
    if (!doc.db)
        doc = linesFrame(lines);
    inKOVAPageItemTextHelper helper(UIDRef(doc.db, doc.spline));
    double width = 0;
    for (auto _ : state)
        width += helper.getUsedWidth();
    benchmark::DoNotOptimize(width);
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_Adjust(benchmark::State& state)
{
    const int32_t lines = static_cast<int32_t>(state.range(0));
    const int32_t columns = static_cast<int32_t>(state.range(1));
    static std::map<std::pair<int32_t, int32_t>, Doc> docs;
    Doc& doc = docs[{lines, columns}];
    if (!doc.db) {
        doc = newFrame({50, 20, 350, 780}, columns);
        FunctionCommand small([&](Command&) {
            doc.db->modify<TextAttributes>(doc.story)->attributes[kTextAttrPointSizeBoss] = 3.0;
        });
        CmdUtils::ProcessCommand(&small);
        // Lines of the column's width (1.5-pt glyphs), one line more for a partial column.
        const int32_t perLine = static_cast<int32_t>(TextFrames::columnWidth(*doc.db, doc.spline) / 1.5);
        kovatest::insertHostText(doc, 0, std::u16string(static_cast<size_t>(lines * perLine), u'a'));
        goxKOVAPageItemDataHolder data;
        data.fitHeightToContent = true;
        inKOVAPageItemHelper(UIDRef(doc.db, doc.spline)).setKOVAPageItemData(data);
    }
    Session& session = Session::current();
    inKOVAPageItemTextHelper helper(UIDRef(doc.db, doc.spline));
    const UIDRef textFrame(doc.db, TextFrames::textFrameOf(*doc.db, doc.spline));
    goxUpdateCounts::Suspension quiet;
    uint64_t commands = 0;
    uint64_t compositions = 0;
    for (auto _ : state) {
        state.PauseTiming();
        inKOVAPageItemTextHelper::setFrameHeight(760, textFrame);
        const uint64_t commandsBefore = session.commands().processedCount();
        const uint64_t compositionsBefore = TextEngine::current().counters().compositions;
        state.ResumeTiming();
        helper.adjust(0);
        state.PauseTiming();
        commands += session.commands().processedCount() - commandsBefore;
        compositions += TextEngine::current().counters().compositions - compositionsBefore;
        session.commands().clearLog();
        state.ResumeTiming();
    }
    const double fits = static_cast<double>(state.iterations());
    state.counters["resizes/fit"] = static_cast<double>(commands) / fits;
    state.counters["compositions/fit"] = static_cast<double>(compositions) / fits;
    state.counters["height"] = inKOVAPageItemTextHelper::getFrameHeight(textFrame);
}

BENCHMARK(BM_TaggedRead)->ArgNames({"range", "story/range"})->ArgsProduct({{2000, 4000}, {4, 40}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagWalk)->ArgName("elements")->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpaceUsage)->ArgName("lines")->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UsedWidth)->ArgName("lines")->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Adjust)
    ->ArgNames({"lines", "columns"})
    ->ArgsProduct({{1, 5, 25, 100, 200}, {1, 3}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace inKOVAStoryTextBench
