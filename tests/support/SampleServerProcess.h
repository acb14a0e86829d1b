#pragma once
// Test support: starts the bundled sample server on a free loopback port, steers it through its
// control endpoints, and makes a throw-away certification authority with openssl. The bodies are
// in SampleServerProcess.cpp, compiled once into the test support library: each test batch that
// includes this header then compiles only the declarations.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace kovatest {

// Runs a program with the given arguments (no shell) and waits; true when it exits with 0.
bool runProgram(const std::vector<std::string>& args);

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// A certification authority made for one test run, with server certificates signed by it.
class TestCertificates {
public:
    TestCertificates();
    // The CA certificate in PEM form.
    std::string caFile() const { return folder.file("ca.pem"); }

    // Makes a server certificate and key named `name`; signed by the CA, or self-signed when
    // `trusted` is false. `altNames` is an OpenSSL subjectAltName value ("IP:127.0.0.1").
    bool makeServer(const std::string& name, const std::string& altNames, bool trusted = true);
    std::string certFile(const std::string& name) const { return folder.file(name + ".pem"); }
    std::string keyFile(const std::string& name) const { return folder.file(name + ".key"); }

    bool ok = false;

private:
    TempFolder folder;
};

// Sends one raw HTTP request to 127.0.0.1:port and returns everything the server sent back
// before it closed the connection (empty when it dropped it).
std::string httpExchange(int port, const std::string& request, int timeoutMs = 10000);

// One kept-alive connection to 127.0.0.1:port for several request and response pairs; each
// response is read to the end of its Content-Length.
class HttpConnection {
public:
    explicit HttpConnection(int port);
    ~HttpConnection();
    std::string exchange(const std::string& request);

private:
    int fd = -1;
};

// The body of a raw HTTP response (after the blank line).
std::string httpBody(const std::string& response);

// The status code of a raw HTTP response, 0 when there is none.
int httpStatus(const std::string& response);

// The sample server as a child process of the test.
class SampleServerProcess {
public:
    struct Options {
        std::string dataDir = KOVA_SOURCE_DIR "/samples/server";
        std::string certFile, keyFile;  // both set: also listen for HTTPS
        int httpPort = 0, httpsPort = 0;  // 0: a free port (a set port starts a server again there)
        // The default asset path announced at log-in. The tests' server names a shared folder that
        // is not mounted here, so placed pictures stay empty unless a test downloads them;
        // std::nullopt: the data set's own (its data folder, whose assets/ holds the pictures).
        std::optional<std::string> assetPath = std::string("/srv/kova/assets");
    };
    // Options that also serve HTTPS with the server certificate `name` of a test CA.
    static Options httpsOptions(const TestCertificates& certs, const std::string& name);

    SampleServerProcess() : SampleServerProcess(Options()) {}
    explicit SampleServerProcess(const Options& options);
    ~SampleServerProcess() { stop(); }

    bool running() const { return pid > 0 && httpPort > 0; }

    void stop();

    // The server's own address for one service, such as "http://127.0.0.1:4711".
    std::string httpServer() const;
    std::string httpsServer() const;

    std::string control(const std::string& pathAndQuery) const;
    void reset() const { control("reset"); }
    // Injects a fault into an operation's answers ("kind=delay&ms=2000", "kind=fault&string=x").
    bool injectFault(const std::string& operation, const std::string& query) const;

    // Makes the operation answer its next `times` requests with HTTP 200 and the given body.
    bool cannedReply(const std::string& operation, const std::string& body, int times = 1) const;
    // The running copy of the object store, as XML text.
    std::string objects() const { return control("objects"); }

    // Requests per operation ("op NAME"), "requests", "connections" and "proxied".
    std::map<std::string, int> counts() const;
    int count(const std::string& name) const;

    // Every request the server received since the last reset, head and body, in order.
    std::vector<std::string> requests() const;
    // What every upload request since the last reset carried (accepted or refused), in order:
    // "content-type ...", then "part NAME TYPE SIZE" and the bytes per form part, or "body SIZE"
    // and the bytes of a raw body.
    std::vector<std::string> uploads() const;
    // The bytes the server keeps under a path that an upload gave or named; false when none.
    bool uploadedFile(const std::string& path, std::string& bytes) const;

    int httpPort = 0;
    int httpsPort = 0;

private:
    // Splits a listing of blocks, each "=== SIZE\n" and SIZE bytes.
    static std::vector<std::string> blocks(const std::string& all);

    pid_t pid = -1;
    int stdinFd = -1;
};

}  // namespace kovatest
