// Playing back a recorded reply of 64 and 256 MiB, recorded as one file as recordings are made.
//
// `BM_PlayBackReplyOldVsNew`: the reply handed over in pieces of 64 kB, as the runtime asks for
// it, by the reader before (the whole file read into memory at the first piece, each piece then
// erased from the front of what is left) and by goxLog::readStandAlone, side by side in one
// process, interleaved and alternating which goes first; reported are each one's seconds
// (min, median, max over the rounds) and new/old.
// `BM_PlayBackCall`: one call played back from the recording, as a user's playback makes it
// (the call set up for playback, the reply followed to its end and parsed), once: a process that
// runs it alone is what a whole-process timer compares between builds.
//
// Run: build/bench/kova-bench --benchmark_filter='BM_PlayBack'
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AuthenticationWSSoapBinding.h"
#include "BenchLogHome.h"
#include "BenchMedian.h"
#include "BenchOnce.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxUserDetail.h"

namespace goxLogPlaybackBench {

using Clock = std::chrono::steady_clock;

// What the runtime asks for at a time.
constexpr size_t kPiece = 64 * 1024;

// An authenticate reply with its length, `mib` MiB long on the wire, head included.
struct Recording {
    std::string folder;
    size_t filler = 0;
};

const char* const kXmlFront = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                               "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                               "<ns1:authenticateResponse xmlns:ns1=\"urn:AuthenticationWS\"><loginResult>"
                               "<status>OK</status><version>";
const char* const kXmlBack = "</version></loginResult></ns1:authenticateResponse></soapenv:Body></soapenv:Envelope>";
const char* const kHead = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: ";

std::string replyWith(size_t filler)
{
    const size_t xml = std::strlen(kXmlFront) + filler + std::strlen(kXmlBack);
    std::string reply;
    reply.reserve(xml + 128);
    reply += kHead;
    reply += std::to_string(xml);
    reply += "\r\n\r\n";
    reply += kXmlFront;
    reply.append(filler, 'v');
    reply += kXmlBack;
    return reply;
}

// The filler that makes the reply `total` bytes long.
size_t fillerFor(size_t total)
{
    const size_t fixed = std::strlen(kHead) + 4 + std::strlen(kXmlFront) + std::strlen(kXmlBack);
    for (size_t digits = 1; digits < 20; ++digits) {
        const size_t filler = total - fixed - digits;
        if (std::to_string(filler + std::strlen(kXmlFront) + std::strlen(kXmlBack)).size() == digits)
            return filler;
    }
    return 0;
}

// A playback folder holding the reply as 00001_Response.txt and the default preferences; made
// once for each size.
const Recording& recording(int mib)
{
    static std::map<int, Recording> made;
    auto found = made.find(mib);
    if (found != made.end())
        return found->second;
    kovabench::initialiseLogOnce();
    Recording r;
    r.folder = std::string(std::getenv("HOME")) + "/playback-" + std::to_string(mib) + "/";
    std::filesystem::create_directories(r.folder);
    const size_t total = size_t(mib) << 20;
    r.filler = fillerFor(total);
    {
        const std::string reply = replyWith(r.filler);
        std::ofstream(r.folder + "00001_Response.txt", std::ios::binary).write(reply.data(), std::streamsize(reply.size()));
        const std::string preferences = goxKOVAStringUtils::toUTF8(goxKOVAAppDataHolder().toString());
        std::ofstream(r.folder + "Preferences.txt", std::ios::binary) << preferences;
    }
    return made.emplace(mib, r).first->second;
}

// The reader before: the whole file into memory at the first piece, each piece then handed over
// from the front of what is left, which is erased.
struct WholeFileReader {
    std::string pending;
    bool reading = false;
    size_t read(const std::string& path, char* buffer, size_t length)
    {
        if (!reading) {
            std::ifstream in(path, std::ios::binary);
            if (!in)
                return 0;
            pending.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            reading = true;
        }
        const size_t n = std::min(length, pending.size());
        std::memcpy(buffer, pending.data(), n);
        pending.erase(0, n);
        if (pending.empty())
            reading = false;
        return n;
    }
};

// Seconds to hand the whole reply over in pieces; `bytes` what was handed over.
double handOverOld(const Recording& r, std::vector<char>& buffer, size_t& bytes)
{
    WholeFileReader reader;
    const std::string path = r.folder + "00001_Response.txt";
    const auto start = Clock::now();
    bytes = 0;
    do
        bytes += reader.read(path, buffer.data(), kPiece);
    while (reader.reading);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double handOverNew(const Recording& r, std::vector<char>& buffer, size_t& bytes)
{
    goxLog* log = goxLog::it();
    log->deActivatePlayBackPreferences();
    log->activatePlayBackPreferences(r.folder);
    log->setResponseCounter(1);
    const auto start = Clock::now();
    bytes = 0;
    log->startPlayBackReply();
    while (const size_t n = log->readStandAlone(buffer.data(), kPiece))
        bytes += n;
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    log->deActivatePlayBackPreferences();
    return seconds;
}

void sizes(benchmark::internal::Benchmark* b)
{
    if (kovabench::once()) {
        b->Arg(1);
        return;
    }
    b->Arg(64)->Arg(256);
}

void BM_PlayBackReplyOldVsNew(benchmark::State& state)
{
    const Recording& r = recording(static_cast<int>(state.range(0)));
    const size_t total = size_t(state.range(0)) << 20;
    std::vector<char> buffer(kPiece);
    std::vector<double> oldSeconds, newSeconds, ratios;
    bool newFirst = false;
    for (auto _ : state) {
        size_t oldBytes = 0, newBytes = 0;
        double o = 0, n = 0;
        if (newFirst) {
            n = handOverNew(r, buffer, newBytes);
            o = handOverOld(r, buffer, oldBytes);
        } else {
            o = handOverOld(r, buffer, oldBytes);
            n = handOverNew(r, buffer, newBytes);
        }
        newFirst = !newFirst;
        if (oldBytes != total || newBytes != total) {
            state.SkipWithError("a reader did not hand the whole reply over");
            return;
        }
        oldSeconds.push_back(o);
        newSeconds.push_back(n);
        ratios.push_back(o > 0 ? n / o : 0);
    }
    kovabench::reportRange(state, "old s", oldSeconds);
    kovabench::reportRange(state, "new s", newSeconds);
    kovabench::reportRange(state, "new/old", ratios);
}
BENCHMARK(BM_PlayBackReplyOldVsNew)
    ->Apply(sizes)
    ->Iterations(kovabench::iterations(3))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PlayBackCall(benchmark::State& state)
{
    const Recording& r = recording(static_cast<int>(state.range(0)));
    goxLog* log = goxLog::it();
    const goxUserDetail user(L"anna", "c2VjcmV0", L"127.0.0.1:1", L"", 0, L"", "");
    for (auto _ : state) {
        log->deActivatePlayBackPreferences();
        log->activatePlayBackPreferences(r.folder);
        log->setResponseCounter(1);
        AuthenticationWSSoapBinding proxy;
        goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "authenticate", L"");
        auth__UserDetail detail;
        detail.userName = "anna";
        detail.password = "c2VjcmV0";
        auth__authenticateResponse response;
        const bool read = proxy.auth__authenticate(&detail, response) == SOAP_OK && response._return &&
                          response._return->version.size() == r.filler;
        log->deActivatePlayBackPreferences();
        if (!read) {
            state.SkipWithError("the call did not read the recorded reply");
            return;
        }
    }
}
// One call a process: the process is what is timed, run after run.
BENCHMARK(BM_PlayBackCall)
    ->Apply(sizes)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace goxLogPlaybackBench
