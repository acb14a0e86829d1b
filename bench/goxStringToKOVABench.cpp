// The cost of turning host tagged text into server tagged text: texts of N tagged runs with one
// reading each (time should follow N), k of twenty places where two conversions match (readings
// and time level off at the budget), and the distance of two long texts, which keeps two rows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "goxConvDetail.h"
#include "goxLog.h"
#include "goxStringToKOVA.h"

namespace goxStringToKOVABench {

goxConvDetail entry(const std::wstring& name, const std::wstring& start, const std::wstring& stop = L"")
{
    goxConvDetail detail;
    detail.name = name;
    detail.convStart = start;
    detail.convStop = stop;
    return detail;
}

// A log without targets in a temporary home: the budget's warning goes nowhere.
struct SetUp {
    SetUp()
    {
        char pattern[] = "/tmp/kovabenchXXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("HOME", folder.c_str(), 1);
        std::filesystem::create_directories(folder + "/kova-gox/indesign");
        std::ofstream(folder + "/kova-gox/indesign/inKOVALogOptions.xml") << "<goxLogOptions>\n</goxLogOptions>\n";
        goxLog::it()->initialise();
    }
    ~SetUp() { std::filesystem::remove_all(folder); }
    std::string folder;
};

void setUp(const std::vector<goxConvDetail>& table)
{
    static SetUp instance;
    goxStringToKOVA::it()->init(table);
}

const std::vector<goxConvDetail> kSampleTable = {
    entry(L"lt", L"\\<"),
    entry(L"b", L"<cTypeface:Bold>", L"<cTypeface:>"),
    entry(L"i", L"<cTypeface:Italic>", L"<cTypeface:>"),
    entry(L"multisep", L", "),
};

void BM_TaggedRuns(benchmark::State& state)
{
    setUp(kSampleTable);
    std::wstring host = L"<pstyle:Body>";
    for (int64_t n = 0; n < state.range(0); ++n)
        host += n % 2 ? L"plain text \\< more, <cTypeface:Bold>bold words<cTypeface:> "
                      : L"and <cTypeface:Italic>italic<cTypeface:><cTypeface:Bold>bold<cTypeface:>\r\n";
    std::wstring server = host;
    goxStringToKOVA::it()->process(server, L"");
    for (auto _ : state) {
        std::wstring text = host;
        goxStringToKOVA::it()->process(text, server);
        benchmark::DoNotOptimize(text);
    }
    state.counters["chars"] = static_cast<double>(host.size());
}
BENCHMARK(BM_TaggedRuns)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_AmbiguousPlaces(benchmark::State& state)
{
    setUp({entry(L"b", L"<cTypeface:Bold>", L"<cTypeface:>"), entry(L"strong", L"<cTypeface:Bold>", L"<cTypeface:>"),
           entry(L"i", L"<cTypeface:Italic>", L"<cTypeface:>")});
    // Twenty runs in every text; the first k of them can be read two ways.
    std::wstring host, server;
    for (int64_t k = 0; k < 20; ++k) {
        if (k < state.range(0)) {
            host += L"word <cTypeface:Bold>bold<cTypeface:> ";
            server += L"word <strong>bold</strong> ";
        } else {
            host += L"word <cTypeface:Italic>it<cTypeface:> ";
            server += L"word <i>it</i> ";
        }
    }
    std::set<std::wstring> readings;
    goxStringToKOVA::it()->process(host, 0, readings);
    for (auto _ : state) {
        std::wstring text = host;
        goxStringToKOVA::it()->process(text, server);
        benchmark::DoNotOptimize(text);
    }
    state.counters["readings"] = static_cast<double>(readings.size());
}
BENCHMARK(BM_AmbiguousPlaces)->DenseRange(1, 20)->Unit(benchmark::kMillisecond);

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_DifferenceOfLongTexts(benchmark::State& state)
{
    std::wstring a, b;
    for (int k = 0; k < 10000; ++k) {
        a += static_cast<wchar_t>(L'a' + k % 26);
        b += static_cast<wchar_t>(L'a' + (k * 7) % 26);
    }
    const long before = peakKilobytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(difference(a, b));
    // A whole matrix would be 400 MB; two rows are 80 KB.
    state.counters["peakGrowthKB"] = static_cast<double>(peakKilobytes() - before);
}
BENCHMARK(BM_DifferenceOfLongTexts)->Unit(benchmark::kMillisecond);

}  // namespace goxStringToKOVABench
