// Writing server text into stories through the host text helper over stand-in stories:
// - BM_TaggedInsert: a tagged value of about 1,000 characters inserted mid-story into stories of
//   10,000 and 20,000 characters (the time should not follow the story), with the commands,
//   exports and imports of one insert as counters (they should not change with the value);
// - BM_EscapeAndMerge: the escape pass and the tagged string merge over texts of N and 2N
//   characters holding escapes, tags and hyperlinks (the time should follow the text: near 2
//   for 2N against N).
// - BM_EscapePassOpenLt: the escape pass alone over tagged texts of N and 8N characters full of
//   "<" that open nothing ("<5 mm") and are never closed (the time should follow the text: near 8
//   for 8N against N; a pass that scans on from each such "<" grows with the square).
// Each insert is undone outside the timing, so the story keeps its size. The allocator keeps
// freed memory (mallopt), so that page faults of fresh memory do not swamp the figures. Run with
// --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true and report the ranges
// over the repetitions.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <malloc.h>
#include <string>

#include "TaggedStringMerge.h"
#include "BenchLogHome.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "host/TextCommands.h"
#include "host/TextComposer.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVAImportText.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/HostTextFrame.h"

namespace inKOVAStoryWriteBench {

using namespace host;

using Doc = kovatest::HostTextFrame;

// A document with one text frame whose story holds `length` characters in paragraphs of 80.
Doc newStory(int64_t length)
{
    // Large strings stay on the heap and the heap keeps its top: the figures then follow the work
    // done, not the allocator handing pages back to the system and faulting them in again.
    ::mallopt(M_MMAP_THRESHOLD, 64 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 256 << 20);
    kovabench::initialiseLogOnce();
    Doc doc = kovatest::newHostTextFrame({0, 0, 400, 600});
    std::u16string text;
    for (int64_t i = 0; i < length; ++i)
        text += (i % 80 == 79) ? u'\r' : static_cast<char16_t>(u'a' + i % 26);
    kovatest::insertHostText(doc, 0, text);
    return doc;
}

// Server text of about `length` characters: words, escapes, character style tags and a hyperlink
// every 200 characters.
std::wstring serverText(int64_t length)
{
    std::wstring text;
    for (int64_t i = 0; static_cast<int64_t>(text.size()) < length; ++i) {
        switch (i % 8) {
        case 0: text += L"<cstyle:Bold>bold words<cstyle:> "; break;
        case 1: text += L"a \\> b < c "; break;
        case 2: text += L"<VARLOHyperlink target=\"http://kova.example/p?id=7\" style=\"\">the page</VARLOHyperlink> "; break;
        case 3: text += L"<0x00E9>t<0x00E9> "; break;
        default: text += L"plain words in between "; break;
        }
    }
    return text;
}

void BM_TaggedInsert(benchmark::State& state)
{
    Doc doc = newStory(state.range(0));
    inKOVAPageItemTextHelper helper(UIDRef(doc.db, doc.spline));
    const std::wstring value = serverText(1000);
    // Mid-paragraph in both sizes (paragraphs are 80 characters long).
    const long middle = static_cast<long>(state.range(0) / 2 + 20);
    Session& session = Session::current();
    TextCounters& counters = TextEngine::current().counters();
    uint64_t commands = 0, exports = 0, imports = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
        const uint64_t commandsBefore = session.commands().processedCount();
        const uint64_t exportsBefore = counters.exports, importsBefore = counters.imports;
        state.ResumeTiming();
        unsigned long length = 0;
        benchmark::DoNotOptimize(helper.textImportSequence(middle, value, false, length));
        state.PauseTiming();
        commands += session.commands().processedCount() - commandsBefore;
        exports += counters.exports - exportsBefore;
        imports += counters.imports - importsBefore;
        CmdUtils::AbortCommandSequence(outer);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["commands/insert"] = static_cast<double>(commands) / n;
    state.counters["exports/insert"] = static_cast<double>(exports) / n;
    state.counters["imports/insert"] = static_cast<double>(imports) / n;
    session.closeDocument(doc.db);
}
BENCHMARK(BM_TaggedInsert)->Arg(10000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_EscapeAndMerge(benchmark::State& state)
{
    Doc doc = newStory(100);
    const std::wstring text = serverText(state.range(0));
    const std::wstring header = L"<UNICODE-WIN>\r\n<dps:NormalParagraphStyle>\r\n<pstyle:NormalParagraphStyle>x";
    const TextModel* model = doc.db->query<TextModel>(doc.story);
    for (auto _ : state) {
        inKOVAImportText prepared(text);
        prepared.processString();
        TaggedStringMerge merge(prepared.text(), model);
        benchmark::DoNotOptimize(merge.getMergeInto(header));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Session::current().closeDocument(doc.db);
}
BENCHMARK(BM_EscapeAndMerge)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

void BM_EscapePassOpenLt(benchmark::State& state)
{
    std::wstring text = L"<cstyle:Bold>Sizes<cstyle:> ";
    while (static_cast<int64_t>(text.size()) < state.range(0))
        text += L"width <5 mm, height <12 mm; ";
    for (auto _ : state) {
        inKOVAImportText prepared(text);
        prepared.processString();
        benchmark::DoNotOptimize(prepared.text().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EscapePassOpenLt)->Arg(20000)->Arg(160000)->Unit(benchmark::kMicrosecond);

}  // namespace inKOVAStoryWriteBench
