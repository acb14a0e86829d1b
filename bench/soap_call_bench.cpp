// What one server call costs through the project's own interface functions against the same
// request bytes POSTed by one kept-alive libcurl handle, interleaved in one run: per-call
// medians, their ratio, the ratio of the calling thread's processor time per call (cpu_ratio),
// and the connections opened per 100 calls. Each call runs twice: against
// the sample server on loopback, and against a loopback server in this process that answers
// every request at once with the sample server's reply ("ClientSide": what the client side
// alone costs). Also what a timing item and a written log line cost, since both run on every
// call.
//
// Run: build/bench/kova-bench --benchmark_filter='BM_(ContextList|ConversionTable|TimingItem|WrittenLogLine)'
// (it starts the sample server itself; the sample server renews a connection after 100 requests,
// so about one connection per 100 calls is the floor).
#include <benchmark/benchmark.h>

#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchMedian.h"
#include "goxContextInterface.h"
#include "goxConvInterface.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPerformance.h"
#include "support/SampleServerProcess.h"
#include "BenchOnce.h"

namespace soap_call_bench {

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

// A keep-alive HTTP server on 127.0.0.1 that answers every request on every connection at once
// with the same canned reply, so that a call's time is the client's own work and the loopback.
class InstantServer {
public:
    explicit InstantServer(const std::string& body)
        : reply("HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\n\r\n" + body)
    {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
            return;
        port = ntohs(addr.sin_port);
        acceptor = std::thread([this] { acceptAll(); });
    }
    ~InstantServer()
    {
        ::shutdown(listener, SHUT_RDWR);
        ::close(listener);
        if (acceptor.joinable())
            acceptor.join();
        std::lock_guard<std::mutex> lock(mutex);
        for (int fd : connections)
            ::shutdown(fd, SHUT_RDWR);
        for (std::thread& t : servers)
            t.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

private:
    void acceptAll()
    {
        for (;;) {
            int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0)
                return;
            int one = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            std::lock_guard<std::mutex> lock(mutex);
            connections.push_back(fd);
            servers.emplace_back([this, fd] { serve(fd); });
        }
    }
    // Reads requests (head, then a Content-Length body) and answers each one.
    void serve(int fd)
    {
        std::string in;
        char buffer[16384];
        for (;;) {
            size_t head = in.find("\r\n\r\n");
            if (head != std::string::npos) {
                size_t length = 0;
                size_t at = in.find("Content-Length:");
                if (at == std::string::npos || at > head)
                    at = in.find("content-length:");
                if (at != std::string::npos && at < head)
                    length = std::strtoul(in.c_str() + at + 15, nullptr, 10);
                if (in.size() >= head + 4 + length) {
                    in.erase(0, head + 4 + length);
                    if (::send(fd, reply.data(), reply.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(reply.size()))
                        break;
                    continue;
                }
            }
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            in.append(buffer, static_cast<size_t>(n));
        }
        ::close(fd);
    }

    std::string reply;
    int listener = -1;
    int port = 0;
    std::thread acceptor;
    std::mutex mutex;
    std::vector<int> connections;
    std::vector<std::thread> servers;
};

double threadCpuMicroseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

using kovabench::median;

// One call through the bindings and the same bytes through libcurl, in turn, per iteration.
// With `instant`, both go to an InstantServer that answers with the sample server's reply.
void interleaved(benchmark::State& state, const char* path, const std::function<void()>& call, bool instant = false)
{
    Setting& s = setting();
    if (!s.server->running()) {
        state.SkipWithError("the sample server did not start");
        return;
    }
    call();
    const std::string body = lastRequestBody();
    std::unique_ptr<InstantServer> answering;
    std::string url = s.server->httpServer() + path;
    if (instant) {
        std::vector<std::string> requests = s.server->requests();
        const int port = std::atoi(s.server->httpServer().substr(s.server->httpServer().rfind(':') + 1).c_str());
        std::string raw = requests.empty() ? std::string() : requests.back();
        // The captured request asks for a kept connection: the reply is read to its announced
        // length, not until the server gives up on the connection.
        const std::string reply = kovatest::httpBody(kovatest::HttpConnection(port).exchange(raw));
        if (reply.empty()) {
            state.SkipWithError("no reply to replay");
            return;
        }
        answering = std::make_unique<InstantServer>(reply);
        url = answering->url() + path;
        goxUserDetail user = s.user;
        user.server = goxKOVAStringUtils::fromUTF8(answering->url());
        goxDBInterface::it()->setUserDetailForTesting(user);
        call();
    }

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

    std::vector<double> bindings, plain, bindingsCpu, plainCpu;
    s.server->reset();
    for (auto _ : state) {
        const double cpuBefore = threadCpuMicroseconds();
        Clock::time_point start = Clock::now();
        call();
        Clock::time_point middle = Clock::now();
        const double cpuMiddle = threadCpuMicroseconds();
        Clock::time_point middleAgain = Clock::now();
        curl_easy_perform(curl);
        Clock::time_point end = Clock::now();
        const double cpuAfter = threadCpuMicroseconds();
        bindings.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        plain.push_back(std::chrono::duration<double, std::micro>(end - middleAgain).count());
        bindingsCpu.push_back(cpuMiddle - cpuBefore);
        plainCpu.push_back(cpuAfter - cpuMiddle);
    }
    const std::map<std::string, int> counts = s.server->counts();
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (instant) {
        goxInterfaceUtils::dropConnections();
        goxDBInterface::it()->setUserDetailForTesting(s.user);
    }

    const double calls = static_cast<double>(bindings.size());
    const double bindingsMedian = median(bindings), curlMedian = median(plain);
    state.counters["bindings_us"] = bindingsMedian;
    state.counters["curl_us"] = curlMedian;
    state.counters["ratio"] = curlMedian > 0 ? bindingsMedian / curlMedian : 0;
    // The calling thread's processor time on each side: what the client does itself, which a
    // busy machine's waits for the processor do not blur as much as they blur the wall time.
    const double bindingsCpuMedian = median(bindingsCpu), curlCpuMedian = median(plainCpu);
    state.counters["cpu_ratio"] = curlCpuMedian > 0 ? bindingsCpuMedian / curlCpuMedian : 0;
    // Every connection but those of the curl handle (renewed like any after 100 requests) was
    // opened by the bindings.
    auto connections = counts.find("connections");
    if (instant)
        return;
    const double curlConnections = (calls + 99) / 100;
    state.counters["connections_per_100"] =
        calls > 0 && connections != counts.end() ? 100.0 * (connections->second - curlConnections) / calls : 0;
}

void contextList()
{
    goxContextInterface::getContextList(goxDBInterface::it()->getUserDetail());
}

void conversionTable()
{
    goxConvInterface* conv = goxConvInterface::it();
    conv->update(goxDBInterface::it());  // drops the cached table, so that it is fetched again
    conv->loadCache();
}

void BM_ContextList(benchmark::State& state)
{
    interleaved(state, "/IntegrationAPI/ContextWS", contextList);
}
BENCHMARK(BM_ContextList)->Iterations(kovabench::iterations(2000))->Unit(benchmark::kMicrosecond);

void BM_ContextListClientSide(benchmark::State& state)
{
    interleaved(state, "/IntegrationAPI/ContextWS", contextList, true);
}
BENCHMARK(BM_ContextListClientSide)->Iterations(kovabench::iterations(5000))->Unit(benchmark::kMicrosecond);

void BM_ConversionTable(benchmark::State& state)
{
    interleaved(state, "/IntegrationAPI/ConvWS", conversionTable);
}
BENCHMARK(BM_ConversionTable)->Iterations(kovabench::iterations(2000))->Unit(benchmark::kMicrosecond);

void BM_ConversionTableClientSide(benchmark::State& state)
{
    interleaved(state, "/IntegrationAPI/ConvWS", conversionTable, true);
}
BENCHMARK(BM_ConversionTableClientSide)->Iterations(kovabench::iterations(5000))->Unit(benchmark::kMicrosecond);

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

}  // namespace soap_call_bench
