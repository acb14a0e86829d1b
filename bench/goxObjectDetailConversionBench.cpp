// Reading an object list reply: the bytes of a getObjectList answer about the generated
// catalogue (tables, price terms, nested references), read from memory by the generated reader
// alone, read and converted into object details, and, over the same bytes, a bare libxml2 parse
// and a bare pugixml parse, interleaved in one process. Replies of 0.25, 1 and 4 MB show whether
// the time per MB stays flat.
//
// The hand-written readers of tables and attribute values read the plain records of the reply;
// quick_per_reply counts the records they read per reply (the rest fall back on the generated
// readers).
//
// The phase_* counters split read and convert: reading the records, converting them, freeing
// the details, ending the call (freeing the records and resetting the arena); arena_KB is the
// arena a reply's records fill.
//
// With KOVA_BENCH_PROFILE set, the 1 MB case runs two iterations and leaves out the generated
// readers, for a profile of the client's reading (valgrind --tool=callgrind
// --toggle-collect='*readReply*').
//
// BM_ReplyConvertScaling converts the 1 MB and the 4 MB reply in turn over a heap aged as a long
// process ages it, and gives the ratio of their convert phases.
//
// Run: build/bench/kova-bench --benchmark_filter=BM_Reply --benchmark_repetitions=5 (it starts the
// sample server itself to capture the replies); the ratio counters of the repetitions give the
// range.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "BenchMedian.h"
#include "ProductRequests.h"
#include "SampleServerBench.h"
#include "ObjectRetrievalWSBinding.h"
#include "goxObjectDetailAdaptor.h"
#include "goxObjectRetrievalInterface.h"
#include "kovaWSArena.h"
#include "kovaWSHotReaders.h"
#include "BenchOnce.h"

namespace goxObjectDetailConversionBench {

constexpr int kCatalogueSize = 3000;

// The raw HTTP answers of the sample server, by size in KB; made once per run.
class Replies {
public:
    static const std::string& of(int kilobytes)
    {
        static Replies replies;
        return replies.answers[kilobytes];
    }

private:
    Replies()
    {
        // With KOVA_BENCH_REPLIES naming a folder, the answers are kept there between runs
        // (reply-<KB>.http), so that a profiler can skip the capture.
        const char* folder = std::getenv("KOVA_BENCH_REPLIES");
        kovabench::initialiseLog();
        if (folder && load(folder))
            return;
        capture();
        if (folder)
            for (const auto& [kilobytes, http] : answers)
                std::ofstream(fileOf(folder, kilobytes), std::ios::binary) << http;
    }

    static std::string fileOf(const char* folder, int kilobytes)
    {
        return std::string(folder) + "/reply-" + std::to_string(kilobytes) + ".http";
    }

    bool load(const char* folder)
    {
        for (int kilobytes : {256, 1024, 4096}) {
            std::ifstream in(fileOf(folder, kilobytes), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            if (!in || bytes.str().empty())
                return false;
            answers[kilobytes] = bytes.str();
        }
        return true;
    }

    void capture()
    {
        kovabench::GeneratedServer generated(kCatalogueSize);
        if (!generated.loggedIn)
            return;
        port = generated.port();
        const size_t perProduct = answer(generated.server, 50).size() / 50;
        for (int kilobytes : {256, 1024, 4096}) {
            const int products = std::min<int>(kCatalogueSize, static_cast<int>(kilobytes * 1024 / perProduct) + 1);
            answers[kilobytes] = answer(generated.server, products);
        }
    }

    // Sends the request once through the client, then replays its bytes to capture the answer.
    // The request asks for a kept connection, so the answer is read to its announced length
    // rather than until the server gives up on the connection.
    std::string answer(const kovatest::SampleServerProcess& server, int products)
    {
        server.reset();
        goxObjectRetrievalInterface::it()->getObjectDetail(kovabench::productRequests(products));
        for (const std::string& raw : server.requests())
            if (raw.find("getObjectList") != std::string::npos)
                return kovatest::HttpConnection(port).exchange(raw);
        return {};
    }

    int port = 0;
    std::map<int, std::string> answers;
};

using Clock = std::chrono::steady_clock;

using kovabench::median;

// Reads the whole HTTP answer with the client's readers, as the client reads it; with `convert`
// the records also become object details. The number of details, or -1 when the reply could
// not be read.
// The bytes not yet received by the reader, handed out as a socket would hand them.
struct Unread {
    const char* next = nullptr;
    size_t left = 0;
} unread;

size_t receiveFromMemory(struct soap*, char* buffer, size_t length)
{
    const size_t n = std::min(length, unread.left);
    std::memcpy(buffer, unread.next, n);
    unread.next += n;
    unread.left -= n;
    return n;
}

// The phases of the last read and convert: reading, converting, freeing the details, ending
// the call (freeing the records); in ms.
struct Phases {
    double read = 0, convert = 0, freeDetails = 0, endCall = 0;
    size_t arenaBytes = 0;
} phases;

double msSince(Clock::time_point& start)
{
    const Clock::time_point now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start).count();
    start = now;
    return ms;
}

long readReply(ObjectRetrievalWSBinding& binding, const std::string& http, bool convert)
{
    Clock::time_point start = Clock::now();
    unread = {http.data(), http.size()};
    binding.soap->frecv = receiveFromMemory;
    obj__getObjectListResponse response;
    response._return = nullptr;
    long details = -1;
    if (soap_recv_obj__getObjectList(binding.soap, response) == SOAP_OK && response._return) {
        details = static_cast<long>(response._return->value.size());
        if (convert) {
            phases.read = msSince(start);
            {
                std::vector<goxObjectDetail> converted;
                goxObjectDetailAdaptor::vectorConvert(response._return->value, converted);
                details = static_cast<long>(converted.size());
                benchmark::DoNotOptimize(converted.data());
                phases.convert = msSince(start);
            }
            phases.freeDetails = msSince(start);
        }
    }
    phases.arenaBytes = kovaWSArena::reserved(binding.soap);
    // As a call's end does: the records go, their arena is kept for the next reply.
    soap_destroy(binding.soap);
    soap_end(binding.soap);
    kovaWSArena::reset(binding.soap);
    if (convert)
        phases.endCall = msSince(start);
    return details;
}

void libxml2Parse(const std::string& body)
{
    xmlDocPtr document = xmlReadMemory(body.data(), static_cast<int>(body.size()), nullptr, nullptr, 0);
    benchmark::DoNotOptimize(document);
    xmlFreeDoc(document);
}

void pugixmlParse(const std::string& body)
{
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(body.data(), body.size()));
}

// One iteration runs the five readers over the same bytes in turn, in a rotating order, in one
// process on one heap: read and convert, read alone, read and convert with the generated readers
// only (the hand-written ones off), libxml2, pugixml. The counters are the
// medians per reader and the speed of the client's reading as a share of the bare parsers'
// (time of the parser / time of the reader: 0.5 means half the parser's speed).
void BM_ReplyReading(benchmark::State& state)
{
    const std::string& http = Replies::of(static_cast<int>(state.range(0)));
    if (http.empty()) {
        state.SkipWithError("no reply from the sample server");
        return;
    }
    const std::string body = kovatest::httpBody(http);
    ObjectRetrievalWSBinding binding;
    binding.soap->imode |= SOAP_C_UTFSTRING;
    enum { kConvert, kRead, kGenerated, kLibxml2, kPugixml, kReaders };
    std::vector<double> times[kReaders];
    std::vector<double> phaseTimes[4];
    long details = 0;
    unsigned turn = 0;
    const size_t quickBefore = kovaWSHotReaders::quickReads();
    for (auto _ : state) {
        for (unsigned i = 0; i < kReaders; ++i) {
            const unsigned reader = (turn + i) % kReaders;
            const Clock::time_point start = Clock::now();
            switch (reader) {
            case kConvert:
                details = readReply(binding, http, true);
                phaseTimes[0].push_back(phases.read);
                phaseTimes[1].push_back(phases.convert);
                phaseTimes[2].push_back(phases.freeDetails);
                phaseTimes[3].push_back(phases.endCall);
                break;
            case kRead: readReply(binding, http, false); break;
            case kGenerated:
                if (std::getenv("KOVA_BENCH_PROFILE")) break;
                kovaWSHotReaders::setEnabled(false);
                readReply(binding, http, true);
                kovaWSHotReaders::setEnabled(true);
                break;
            case kLibxml2: libxml2Parse(body); break;
            case kPugixml: pugixmlParse(body); break;
            }
            times[reader].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        ++turn;
        if (details < 0) {
            state.SkipWithError("the reply could not be read");
            break;
        }
    }
    const double convert = median(times[kConvert]), read = median(times[kRead]);
    const double libxml2 = median(times[kLibxml2]), pugixml = median(times[kPugixml]);
    const double generated = median(times[kGenerated]);
    // Records read by the hand-written readers, per reply read.
    state.counters["quick_per_reply"] =
        static_cast<double>(kovaWSHotReaders::quickReads() - quickBefore) / (2.0 * static_cast<double>(turn ? turn : 1));
    state.counters["replyKB"] = static_cast<double>(body.size()) / 1024.0;
    state.counters["details"] = static_cast<double>(details);
    state.counters["convert_ms"] = convert;
    state.counters["read_ms"] = read;
    // The phases of read and convert: reading, converting, freeing the details, ending the call.
    state.counters["phase_read_ms"] = median(phaseTimes[0]);
    state.counters["phase_convert_ms"] = median(phaseTimes[1]);
    state.counters["phase_free_ms"] = median(phaseTimes[2]);
    state.counters["phase_end_ms"] = median(phaseTimes[3]);
    state.counters["arena_KB"] = static_cast<double>(phases.arenaBytes) / 1024.0;
    state.counters["libxml2_ms"] = libxml2;
    state.counters["pugixml_ms"] = pugixml;
    state.counters["convert_vs_libxml2"] = convert > 0 ? libxml2 / convert : 0;
    state.counters["read_vs_libxml2"] = read > 0 ? libxml2 / read : 0;
    state.counters["generated_convert_ms"] = generated;
    state.counters["generated_convert_vs_libxml2"] = generated > 0 ? libxml2 / generated : 0;
    state.counters["convert_vs_pugixml"] = convert > 0 ? pugixml / convert : 0;
}

// A heap as a long process leaves it: many small texts of scattered sizes made, two in three of
// them freed again, the rest kept for the benchmark's run.
std::vector<std::wstring> agedHeap()
{
    std::vector<std::wstring> made;
    uint32_t seed = 12345;
    for (int i = 0; i < 600000; ++i) {
        seed = seed * 1103515245u + 12345u;
        made.emplace_back(static_cast<size_t>(8 + (seed >> 16) % 240), L'x');
    }
    std::vector<std::wstring> kept;
    for (size_t i = 0; i < made.size(); i += 3)
        kept.push_back(std::move(made[i]));
    return kept;
}

// The convert phase of 1 MB and 4 MB replies, in turn in one process over an aged heap: the time
// of each (median) and their ratio (convert_4MB_vs_1MB; 4 is linear).
void BM_ReplyConvertScaling(benchmark::State& state)
{
    const std::string& small = Replies::of(1024);
    const std::string& large = Replies::of(4096);
    if (small.empty() || large.empty()) {
        state.SkipWithError("no reply from the sample server");
        return;
    }
    const std::vector<std::wstring> kept = agedHeap();
    ObjectRetrievalWSBinding binding;
    binding.soap->imode |= SOAP_C_UTFSTRING;
    std::vector<double> converted[2];
    unsigned turn = 0;
    for (auto _ : state) {
        for (unsigned i = 0; i < 2; ++i) {
            const unsigned which = (turn + i) % 2;
            if (readReply(binding, which ? large : small, true) < 0) {
                state.SkipWithError("the reply could not be read");
                return;
            }
            converted[which].push_back(phases.convert);
        }
        ++turn;
    }
    const double one = median(converted[0]), four = median(converted[1]);
    state.counters["convert_1MB_ms"] = one;
    state.counters["convert_4MB_ms"] = four;
    state.counters["convert_4MB_vs_1MB"] = one > 0 ? four / one : 0;
    state.counters["kept_texts"] = static_cast<double>(kept.size());
}
BENCHMARK(BM_ReplyConvertScaling)->Iterations(kovabench::iterations(10))->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReplyReading)->Arg(256)->Iterations(kovabench::iterations(60))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyReading)->Arg(1024)->Iterations(kovabench::iterations(std::getenv("KOVA_BENCH_PROFILE") ? 2 : 20))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplyReading)->Arg(4096)->Iterations(kovabench::iterations(8))->Unit(benchmark::kMillisecond);

}  // namespace goxObjectDetailConversionBench
