// Event handler scripts for events that the default filter stops: with a "defaultHandler.jsx"
// (among 200 other scripts) in the process folder's "scripts" folder, every iteration raises
// 10,000 and then 100,000 item pickup events (one of the three events a script's filter starts
// with), side by side, then rebuilds the script index once as a process-folder change does. The
// counters give the time per event at each count and their ratio (near 1 while an event costs the
// same however many are raised), the scripts run (0: the filter stops them all), and how often the
// folder was opened, watched from outside with inotify: never while events are raised, once per
// index build; and the script files (or their folder) looked up on disk per event, as the logic
// plug-in counts them: 0 once the index is built.
#include <benchmark/benchmark.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <string>

#include "BenchLogHome.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAStringUtils.h"
#include "goxProcessFolderChange.h"
#include "host/ScriptRunner.h"
#include "ingoxKOVALogicEvent.h"
#include "BenchOnce.h"

namespace ingoxKOVALogicEventBench {

constexpr std::array<int, 2> kEventCounts{10000, 100000};
constexpr int kOtherScripts = 200;

// Counts the openings of one folder (the folder itself, not its files).
class FolderOpenCounter {
public:
    explicit FolderOpenCounter(const std::string& folder)
        : fFd(::inotify_init1(IN_NONBLOCK)), fWatch(fFd >= 0 ? ::inotify_add_watch(fFd, folder.c_str(), IN_OPEN) : -1)
    {
    }
    ~FolderOpenCounter()
    {
        if (fFd >= 0)
            ::close(fFd);
    }
    FolderOpenCounter(const FolderOpenCounter&) = delete;
    FolderOpenCounter& operator=(const FolderOpenCounter&) = delete;

    bool ok() const { return fWatch >= 0; }
    // The openings of the folder since the last call.
    int take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = ::read(fFd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) && (event->mask & IN_ISDIR) && event->len == 0)
                    ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

private:
    int fFd;
    int fWatch;
};

// The scripts folder with its scripts; made once for the process.
const std::string& scriptsFolder()
{
    static const std::string folder = [] {
        kovabench::initialiseLogOnce();
        const std::string path =
            goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kScriptsFolder));
        std::ofstream(path + "defaultHandler.jsx") << "record('ran ' + call('get', 'event'));\n";
        for (int i = 0; i < kOtherScripts; ++i)
            std::ofstream(path + "handler" + std::to_string(i) + ".jsx") << "record('other');\n";
        return path;
    }();
    return folder;
}

double nanosecondsOf(int events)
{
    goxKOVALogicEvent& hub = goxKOVALogicEvent::it();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < events; ++i) {
        bool pickup = true;
        hub.notifyItemPickup(nullptr, nullptr, pickup);
        benchmark::DoNotOptimize(pickup);
    }
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
}

void FilteredPickupEvents(benchmark::State& state)
{
    const std::string& folder = scriptsFolder();
    host::ScriptHost::current().reset();
    ingoxKOVALogicEvent::shutdown();
    ingoxKOVALogicEvent::startup();
    goxKOVALogicEvent::it().setEventHandlers({});
    FolderOpenCounter opens(folder);
    if (!opens.ok()) {
        state.SkipWithError("the scripts folder cannot be watched");
        return;
    }
    // The first lookup builds the index.
    nanosecondsOf(1);
    const int firstBuild = opens.take();

    std::array<double, 2> total{};
    const uint64_t lookupsBefore = ingoxKOVALogicEvent::scriptFileLookups();
    uint64_t lookupsByBuilds = 0;
    int opensWhileRaising = 0;
    int opensByBuilds = 0;
    for (auto _ : state) {
        for (size_t c = 0; c < kEventCounts.size(); ++c)
            total[c] += nanosecondsOf(kEventCounts[c]);
        opensWhileRaising += opens.take();
        const uint64_t beforeBuild = ingoxKOVALogicEvent::scriptFileLookups();
        goxProcessFolderChange::it()->notify();
        lookupsByBuilds += ingoxKOVALogicEvent::scriptFileLookups() - beforeBuild;
        opensByBuilds += opens.take();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ns_per_event_10k"] = total[0] / n / kEventCounts[0];
    state.counters["ns_per_event_100k"] = total[1] / n / kEventCounts[1];
    state.counters["ratio_100k_10k"] = (total[1] / kEventCounts[1]) / (total[0] / kEventCounts[0]);
    state.counters["scripts_run"] = static_cast<double>(host::ScriptHost::current().runs().size());
    state.counters["folder_opens_first_build"] = firstBuild;
    state.counters["folder_opens_per_build"] = opensByBuilds / n;
    state.counters["folder_opens_while_raising"] = opensWhileRaising;
    state.counters["file_lookups_per_event"] =
        static_cast<double>(ingoxKOVALogicEvent::scriptFileLookups() - lookupsBefore - lookupsByBuilds) /
        (n * (kEventCounts[0] + kEventCounts[1]));

    ingoxKOVALogicEvent::shutdown();
    host::ScriptHost::current().reset();
}
BENCHMARK(FilteredPickupEvents)->Unit(benchmark::kMillisecond)->Repetitions(kovabench::repetitions(5))->Iterations(kovabench::iterations(5));

}  // namespace ingoxKOVALogicEventBench
