// The document dump of 5,000 and 10,000 graphic frames on 50 pages: the frames are written in
// page, top and left order after one sort, so the time should grow a little faster than linearly
// (n log n comparisons). `DumpScaling` times (thread processor time) both sizes side by side, interleaved in each round,
// with the "dumpDoc" trace off as in production, and reports the ratio of the median times
// ("10k/5k med") with the smallest and largest ratio of one round. In the same rounds the 5,000
// frames are dumped once more with the trace on (one line per comparison): "trace x" is that
// time over the untraced one, "lines/frame" the trace lines written per frame. "walk 10k/5k med"
// is the ratio of the host walk alone (items made and located), for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchLogHome.h"
#include "BenchMedian.h"
#include "HostLayerBench.h"
#include "goxDocument.h"
#include "goxDumpDocumentHandler.h"
#include "goxLog.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "host/CmdUtils.h"
#include "host/LayoutCommands.h"
#include "host/LayoutEngine.h"
#include "host/LayoutModel.h"
#include "host/Session.h"
#include "inKOVADocumentHelper.h"
#include "BenchOnce.h"

namespace goxDumpDocumentHandlerBench {

using namespace host;

// A new document of 50 one-page spreads with the frames spread over them in a fixed scattered order.
struct FramedDocument {
    explicit FramedDocument(int frames)
    {
        db = Session::current().newDocument();
        document = std::make_unique<goxDocument>(new inKOVADocumentHelper(db->GetRootRef()));
        // 50 spreads of one page each.
        auto more = CmdUtils::CreateCommand(kNewSpreadCmdBoss);
        more->query<NewSpreadCmdData>()->Set(db->GetRootRef(), 49, -1, 0, 1, 0, 0, 0, kPMPageSizeNeighbor);
        CmdUtils::ProcessCommand(more.get());
        const SpreadList* spreads = db->query<SpreadList>(db->GetRootUID());
        const LayerList* layers = db->query<LayerList>(db->GetRootUID());
        const UID layer = layers->FindByName(u"Layer 1");
        std::vector<UID> spreadLayers;
        for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s)
            if (const Spread* spread = db->query<Spread>(spreads->GetNthSpreadUID(s)))
                if (const SpreadLayer* l = spread->QueryLayer(layer))
                    spreadLayers.push_back(l->GetUID());
        for (int i = 0; i < frames; ++i) {
            // Scattered: neighbours in creation order lie on different spreads and rows.
            const int k = (i * 7919) % frames;
            const double left = 20 + (k % 11) * 50;
            const double top = 20 + ((k / 11) % 37) * 20;
            auto command = CmdUtils::CreateCommand(kNewPageItemCmdBoss);
            command->query<NewPageItemCmdData>()->Set(
                kSplineItemBoss, UIDRef(db, spreadLayers[static_cast<size_t>(k) % spreadLayers.size()]),
                PMRect(left, top, left + 40, top + 15));
            CmdUtils::ProcessCommand(command.get());
        }
    }
    ~FramedDocument()
    {
        document.reset();
        Session::current().closeDocument(db);
    }
    // The walk alone: every top-level item made and its location read, as the dump does first.
    size_t walk() const
    {
        const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
        size_t n = 0;
        forEachPageItem(goxPageFactory::createPageItemIterator(filter, document.get()),
                        [&](std::unique_ptr<goxPageItem>& item) {
                            double l, t, r, b;
                            item->getLocation(l, t, r, b, false, false);
                            n += item->getHelper()->getPageIndex() >= 0;
                        });
        return n;
    }
    size_t dumpBytes() const
    {
        std::ostringstream out;
        goxDumpDocumentHandler handler(out, false, *document);
        return out.str().size();
    }

    Database* db = nullptr;
    std::unique_ptr<goxDocument> document;
};

// The "dumpDoc" trace switched on through the options file, and back off.
struct DumpTrace {
    explicit DumpTrace(bool on)
    {
        goxLog* log = goxLog::it();
        const std::string path = log->getConfigPath();
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        saved = text.str();
        if (!on)
            return;
        trace = std::filesystem::path(path).parent_path() / "logs" / "dumpDoc.log";
        std::filesystem::remove(trace);
        // The options' own rule for the category (the first rule that names it counts) sends
        // its debug lines to a file of their own.
        std::string options = saved;
        const std::string rule = "<goxLogRule category=\"dumpDoc\"";
        const size_t at = options.find(rule);
        const std::string traced = "<goxLogFile targetName=\"dumpTrace\" file=\"" + trace.string() +
                                   "\" maxsize=\"1G\" />" + rule + " level=\"debug\" target=\"dumpTrace\" />";
        if (at == std::string::npos)
            options.insert(options.find("<goxLogRule"), traced);
        else
            options.replace(at, options.find("/>", at) + 2 - at, traced);
        std::ofstream(path) << options;
        log->ensureConfig(true);
    }
    ~DumpTrace()
    {
        if (trace.empty())
            return;
        std::ofstream(goxLog::it()->getConfigPath()) << saved;
        goxLog::it()->ensureConfig(true);
        std::filesystem::remove(trace);
    }
    size_t lines() const
    {
        std::ifstream in(trace);
        return static_cast<size_t>(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
    }

    std::string saved;
    std::filesystem::path trace;
};

// The processor time of the calling thread: the machine's other work stays out of the figure.
double threadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double secondsOf(const FramedDocument& document, size_t& bytes)
{
    const double start = threadSeconds();
    bytes = document.dumpBytes();
    return threadSeconds() - start;
}

void BM_DumpScaling(benchmark::State& state)
{
    kovabench::initialiseLogOnce();
    const kovabench::HostLayer hostLayer;
    const FramedDocument small(5000);
    const FramedDocument large(10000);
    std::vector<double> smallTimes, largeTimes, ratios, tracedTimes, traceFactors, walkRatios;
    double linesPerFrame = 0;
    size_t bytes = 0;
    secondsOf(small, bytes);  // warm
    for (auto _ : state) {
        const double s = secondsOf(small, bytes);
        const double l = secondsOf(large, bytes);
        double traced = 0;
        {
            const DumpTrace trace(true);
            traced = secondsOf(small, bytes);
            linesPerFrame = static_cast<double>(trace.lines()) / 5000;
        }
        double w0 = threadSeconds();
        small.walk();
        double w1 = threadSeconds();
        large.walk();
        walkRatios.push_back((threadSeconds() - w1) / (w1 - w0));
        smallTimes.push_back(s);
        largeTimes.push_back(l);
        ratios.push_back(l / s);
        tracedTimes.push_back(traced);
        traceFactors.push_back(traced / s);
    }
    state.counters["ms@5k"] = 1000 * kovabench::median(smallTimes);
    state.counters["ms@10k"] = 1000 * kovabench::median(largeTimes);
    state.counters["10k/5k med"] = kovabench::median(largeTimes) / kovabench::median(smallTimes);
    state.counters["10k/5k min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["10k/5k max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["ms@5k traced"] = 1000 * kovabench::median(tracedTimes);
    state.counters["trace x min"] = *std::min_element(traceFactors.begin(), traceFactors.end());
    state.counters["trace x max"] = *std::max_element(traceFactors.begin(), traceFactors.end());
    state.counters["lines/frame"] = linesPerFrame;
    state.counters["walk 10k/5k med"] = kovabench::median(walkRatios);
}

BENCHMARK(BM_DumpScaling)->Iterations(kovabench::iterations(11))->Unit(benchmark::kSecond);

}  // namespace goxDumpDocumentHandlerBench
