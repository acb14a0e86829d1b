// Writing a request envelope: a getObjectList request for N products (every attribute, asset and
// the TechSpecs table of each, and of its accessories), written by the bindings as a call writes
// it (the pass that counts its length, the HTTP head and the pass that sends it) into memory, with
// no server. The counters are the time per request (median) and per request KB, which stays about
// flat from 100 to 800 products; request_KB is the request's size. It is where the generated
// serializer's own code runs most, next to the reply readers of the reply benchmarks.
//
// Run: build/bench/kova-bench --benchmark_filter=BM_RequestEnvelope
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "ProductRequests.h"
#include "ObjDetailSoapDataAdaptor.h"
#include "goxObjectDetailRequest.h"
#include "kovaWSContext.h"
#include "kovaWSH.h"
#include "kovaWSStub.h"
#include "BenchOnce.h"

namespace soap_envelope_bench {

using Clock = std::chrono::steady_clock;
using kovabench::median;

// The bytes a call sends, kept in memory; no connection is opened and no reply awaited.
std::string sent;

SOAP_SOCKET openNothing(struct soap*, const char*, const char*, int)
{
    return 9999;
}

int sendToMemory(struct soap*, const char* data, size_t n)
{
    sent.append(data, n);
    return SOAP_OK;
}

int closeNothing(struct soap* soap)
{
    soap->socket = SOAP_INVALID_SOCKET;
    return SOAP_OK;
}

void BM_RequestEnvelope(benchmark::State& state)
{
    const std::vector<goxObjectDetailRequest> requests = kovabench::productRequests(static_cast<int>(state.range(0)));
    ObjDetailSoapArrayHolder holder(requests);
    obj__ObjectDetailRetrieverArray array;
    holder.fill(array);
    obj__AssetDetailArray assets;
    obj__UserDetail user;
    user.userName = "demo";
    user.password = "ZGVtbw==";
    struct soap* soap = kovaWSContext::create();
    if (!soap) {
        state.SkipWithError("no context");
        return;
    }
    soap->fopen = openNothing;
    soap->fsend = sendToMemory;
    soap->fclose = closeNothing;
    std::vector<double> times;
    for (auto _ : state) {
        sent.clear();
        const Clock::time_point start = Clock::now();
        const int result = soap_send_obj__getObjectList(soap, "http://127.0.0.1:1/IntegrationAPI/ObjectRetrievalWS",
                                                        nullptr, &user, &array, &assets);
        times.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        soap_closesock(soap);
        soap_end(soap);
        if (result != SOAP_OK) {
            state.SkipWithError("the request was not written");
            break;
        }
    }
    kovaWSContext::release(soap);
    const double us = median(times);
    state.counters["request_us"] = us;
    state.counters["request_KB"] = static_cast<double>(sent.size()) / 1024.0;
    state.counters["us_per_KB"] = sent.empty() ? 0 : us / (static_cast<double>(sent.size()) / 1024.0);
}
BENCHMARK(BM_RequestEnvelope)->Arg(1)->Iterations(kovabench::iterations(20000))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestEnvelope)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Iterations(kovabench::iterations(40))->Unit(benchmark::kMicrosecond);

}  // namespace soap_envelope_bench
