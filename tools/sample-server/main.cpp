// kova-sample-server: a KOVA server for the demo and the tests, on 127.0.0.1 only.
//
//   kova-sample-server [--data DIR] [--port N] [--https-port N --cert FILE --key FILE]
//                      [--asset-path PATH] [--exit-on-stdin-eof]
//
// Port 0 (the default) takes a free port. Once listening it prints "data FOLDER", "http PORT" (and
// "https PORT") and "ready", one per line, and serves until SIGTERM or SIGINT, or until its
// standard input ends when asked to, so that it never outlives the test that started it.
// --help prints the usage.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include <httplib.h>
#include <arpa/inet.h>
#include <malloc.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SampleServer.h"
#include "tools/ToolSupport.h"

namespace {

const char* const LOOPBACK = "127.0.0.1";

const char* const kUsage =
    "usage: kova-sample-server [--data DIR] [--port N] [--https-port N --cert FILE --key FILE]\n"
    "                          [--asset-path PATH] [--exit-on-stdin-eof]\n";

int usage(const std::string& message) {
    return kovaTool::badUsage("kova-sample-server", message, kUsage);
}

int help() {
    const std::string details =
        "\nA KOVA server for the demo and the tests, on 127.0.0.1 only: the SOAP services and HTTP\n"
        "endpoints answered from the data set's XML files. Once listening it prints \"data FOLDER\",\n"
        "\"http PORT\" (and \"https PORT\") and \"ready\", and serves until SIGTERM or SIGINT.\n"
        "\nOptions:\n"
        "  --data DIR           the data set's folder (default " KOVA_SAMPLE_DATA_DIR ")\n"
        "  --port N             the HTTP port (default 0: a free port)\n"
        "  --https-port N       also serve HTTPS on port N (0: a free port), with:\n"
        "  --cert FILE          the server certificate (PEM)\n"
        "  --key FILE           its private key (PEM)\n"
        "  --asset-path PATH    the default asset path announced at log-in (default: server.xml's,\n"
        "                       a relative one taken in the data folder: the sample's is the data\n"
        "                       folder, whose assets/ holds the pictures; \"\" announces none)\n"
        "  --exit-on-stdin-eof  stop when standard input ends\n"
        "  -h, --help           this help\n"
        "\nControl requests (GET /_control/...): counts, requests, reset, set?object=ID&attrib=ID&value=TEXT,\n"
        "reload, fault?op=NAME&kind=KIND, ... (README.md, \"The sample server\").\n"
        "\nExample:\n"
        "  kova-sample-server --port 8080\n";
    return kovaTool::help(kUsage, details.c_str());
}

// A worker on a kept-alive connection waits for the client's next request up to the library's
// keep-alive time-out (seconds) before it sees the server stop. Shutting down the reading side of
// every connection ends those waits at once, while a reply being written still goes out.
void endKeptConnections() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
        const int fd = std::atoi(entry.path().filename().c_str());
        struct stat info {};
        int listening = 0;
        socklen_t size = sizeof listening;
        if (fd > STDERR_FILENO && fstat(fd, &info) == 0 && S_ISSOCK(info.st_mode) &&
            getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) == 0 && !listening)
            shutdown(fd, SHUT_RD);
    }
}

// Listening sockets may take a port whose last connections still linger, but never share one with
// a running server: the library's default would also set SO_REUSEPORT, so that a second server on
// a busy port started anyway and the two took every other request.
void exclusiveSocketOptions(socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

int bindListener(httplib::Server& listener, int port) {
    listener.set_socket_options(exclusiveSocketOptions);
    if (port == 0)
        return listener.bind_to_any_port(LOOPBACK);
    return listener.bind_to_port(LOOPBACK, port) ? port : -1;
}

// Why the port cannot be listened on, found by binding a socket of our own to it.
std::string whyNotListening(int port) {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    if (sock < 0)
        return std::strerror(errno);
    exclusiveSocketOptions(sock);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, LOOPBACK, &address.sin_addr);
    const int bound = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int failure = errno;
    close(sock);
    if (bound == 0)
        return "the port could not be bound";
    if (failure == EADDRINUSE)
        return "the port is in use";
    return std::strerror(failure);
}

int cannotListen(int port) {
    std::fprintf(stderr, "kova-sample-server: cannot listen on %s:%d: %s\n", LOOPBACK, port,
                 whyNotListening(port).c_str());
    return 1;
}

// The server keeps the memory it frees for the next request: replies of a few hundred kilobytes
// would otherwise be mapped afresh and given back each time, and on a virtual machine every first
// touch of a page is a fault that costs as much as building a good part of the reply.
void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace

int main(int argc, char** argv) {
    keepFreedMemory();
    std::string dataDir = KOVA_SAMPLE_DATA_DIR;
    std::string cert, key;
    std::string assetPath;
    bool assetPathGiven = false;
    long port = 0;
    long httpsPort = -1;
    bool watchStdin = false;
    std::string why;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (kovaTool::isHelp(argv[i]))
            return help();
        if (arg == "--data" && hasValue)
            dataDir = argv[++i];
        else if ((arg == "--port" || arg == "--https-port") && hasValue) {
            if (!kovaTool::parseNumber(arg, argv[++i], 0, 65535, arg == "--port" ? port : httpsPort, why))
                return usage(why + " (0: a free port)");
        }
        else if (arg == "--cert" && hasValue)
            cert = argv[++i];
        else if (arg == "--key" && hasValue)
            key = argv[++i];
        else if (arg == "--asset-path" && hasValue) {
            assetPath = argv[++i];
            assetPathGiven = true;
        }
        else if (arg == "--exit-on-stdin-eof")
            watchStdin = true;
        else if (arg == "--data" || arg == "--port" || arg == "--https-port" || arg == "--cert" || arg == "--key" ||
                 arg == "--asset-path")
            return usage(arg + " needs a value");
        else
            return usage("unknown argument " + arg);
    }
    if (httpsPort >= 0 && (cert.empty() || key.empty()))
        return usage("--https-port needs --cert and --key");

    DataSet data;
    std::string error;
    if (!data.load(dataDir, error)) {
        std::fprintf(stderr, "kova-sample-server: cannot read the data set: %s\n", error.c_str());
        return 1;
    }
    if (assetPathGiven) {
        data.defaultAssetPath = assetPath;
        data.assetPathGiven = true;
    }

    // SIGTERM and SIGINT are taken by sigwait below, in every thread.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    SampleServer server(std::move(data), dataDir);
    httplib::Server http;
    server.install(http);
    int httpBound = bindListener(http, static_cast<int>(port));
    if (httpBound < 0)
        return cannotListen(static_cast<int>(port));
    std::unique_ptr<httplib::SSLServer> https;
    int httpsBound = -1;
    if (httpsPort >= 0) {
        https = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!https->is_valid()) {
            std::fprintf(stderr, "kova-sample-server: cannot use certificate %s with key %s\n", cert.c_str(),
                         key.c_str());
            return 1;
        }
        server.install(*https);
        httpsBound = bindListener(*https, static_cast<int>(httpsPort));
        if (httpsBound < 0)
            return cannotListen(static_cast<int>(httpsPort));
    }

    std::thread httpThread([&] { http.listen_after_bind(); });
    std::thread httpsThread;
    if (https)
        httpsThread = std::thread([&] { https->listen_after_bind(); });
    // A stop before the listeners run would be lost and the joins below would wait forever, so
    // "ready" is announced only once they run.
    while (!http.is_running() || (https && !https->is_running()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    std::printf("data %s\n", dataDir.c_str());
    std::printf("http %d\n", httpBound);
    if (https)
        std::printf("https %d\n", httpsBound);
    std::printf("ready\n");
    std::fflush(stdout);

    if (watchStdin) {
        std::thread([] {
            char buffer[256];
            while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
            }
            kill(getpid(), SIGTERM);
        }).detach();
    }
    int signal = 0;
    sigwait(&signals, &signal);

    http.stop();
    if (https)
        https->stop();
    server.stop();
    endKeptConnections();
    httpThread.join();
    if (httpsThread.joinable())
        httpsThread.join();
    return 0;
}
