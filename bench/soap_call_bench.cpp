// What one server call costs through the project's own interface functions against the same
// request bytes POSTed by one kept-alive libcurl handle, both to the sample server on loopback,
// interleaved in one run: per-call medians, their ratio, and the connections opened per 100
// calls. Also what a timing item and a written log line cost, since both run on every call.
//
// Run: build/bench/soap_call_bench (it starts the sample server itself; the sample server
// renews a connection after 100 requests, so about one connection per 100 calls is the floor).
#include <benchmark/benchmark.h>

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "goxContextInterface.h"
#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPerformance.h"
#include "support/SampleServerProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setting {
    Setting()
    {
        char pattern[] = "/tmp/kovabenchXXXXXX";
        if (const char* home = ::mkdtemp(pattern))
            ::setenv("HOME", home, 1);
        goxLog::it()->initialise();
        goxPerformance::setRecordLimit(10);
        server = std::make_unique<kovatest::SampleServerProcess>();
        user = goxUserDetail(L"demo", "ZGVtbw==", goxKOVAStringUtils::fromUTF8(server->httpServer()), L"", 0, L"", "");
        goxDBInterface::it()->setUserDetailForTesting(user);
    }
    std::unique_ptr<kovatest::SampleServerProcess> server;
    goxUserDetail user;
};

Setting& setting()
{
    static Setting instance;
    return instance;
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// The body of the last request the server received, as the bindings sent it.
std::string lastRequestBody()
{
    std::vector<std::string> requests = setting().server->requests();
    if (requests.empty())
        return {};
    const std::string& raw = requests.back();
    size_t head = raw.find("\r\n\r\n");
    return head == std::string::npos ? std::string() : raw.substr(head + 4);
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

// One call through the bindings and the same bytes through libcurl, in turn, per iteration.
void interleaved(benchmark::State& state, const char* path, const std::function<void()>& call)
{
    Setting& s = setting();
    if (!s.server->running()) {
        state.SkipWithError("the sample server did not start");
        return;
    }
    call();
    const std::string body = lastRequestBody();
    const std::string url = s.server->httpServer() + path;

    CURL* curl = curl_easy_init();
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, "SOAPAction: \"\"");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(curl, CURLOPT_TCP_NODELAY, 1L);
    curl_easy_perform(curl);  // the connection is open before timing starts

    std::vector<double> bindings, plain;
    s.server->reset();
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        call();
        Clock::time_point middle = Clock::now();
        curl_easy_perform(curl);
        Clock::time_point end = Clock::now();
        bindings.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        plain.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    const std::map<std::string, int> counts = s.server->counts();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    const double calls = static_cast<double>(bindings.size());
    const double bindingsMedian = median(bindings), curlMedian = median(plain);
    state.counters["bindings_us"] = bindingsMedian;
    state.counters["curl_us"] = curlMedian;
    state.counters["ratio"] = curlMedian > 0 ? bindingsMedian / curlMedian : 0;
    // Every connection but those of the curl handle (renewed like any after 100 requests) was
    // opened by the bindings.
    auto connections = counts.find("connections");
    const double curlConnections = (calls + 99) / 100;
    state.counters["connections_per_100"] =
        calls > 0 && connections != counts.end() ? 100.0 * (connections->second - curlConnections) / calls : 0;
}

void BM_ContextList(benchmark::State& state)
{
    interleaved(state, "/IntegrationAPI/ContextWS", [] { goxContextInterface::getContextList(setting().user); });
}
BENCHMARK(BM_ContextList)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_ConversionTable(benchmark::State& state)
{
    interleaved(state, "/IntegrationAPI/ConvWS", [] {
        goxConvInterface* conv = goxConvInterface::it();
        conv->update(goxDBInterface::it());  // drops the cached table, so that it is fetched again
        conv->loadCache();
    });
}
BENCHMARK(BM_ConversionTable)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// What every call adds on top of the exchange: its timing item, and a log line when the log
// writes one for it (here a debug trace line to a log file).
void BM_TimingItem(benchmark::State& state)
{
    setting();
    for (auto _ : state) {
        goxPerformance::Item item(goxPerformance::APPSERVER_CALL, std::string("getContextList"));
        benchmark::DoNotOptimize(&item);
    }
}
BENCHMARK(BM_TimingItem);

void BM_WrittenLogLine(benchmark::State& state)
{
    setting();
    for (auto _ : state)
        goxLogMessage::error(GOX_SITE, "SOAP FAULT: %s %s\n", "SOAP-ENV:Client", "Invalid user name or password");
}
BENCHMARK(BM_WrittenLogLine);

}  // namespace
