#pragma once
// Test support: starts the bundled sample server on a free loopback port, steers it through its
// control endpoints, and makes a throw-away certification authority with openssl. Header-only,
// so that every test program can include it.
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
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kovatest {

// Runs a program with the given arguments (no shell) and waits; true when it exits with 0.
inline bool runProgram(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A temporary folder removed with everything in it when the object goes.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kova-test-XXXXXX").string();
        path = mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string file(const std::string& name) const { return (path / name).string(); }
    std::filesystem::path path;
};

// A certification authority made for one test run, with server certificates signed by it.
class TestCertificates {
public:
    TestCertificates() {
        ok = runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                         "-nodes", "-keyout", folder.file("ca.key"), "-out", caFile(), "-days", "2", "-subj",
                         "/CN=KOVA Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"});
    }
    // The CA certificate in PEM form.
    std::string caFile() const { return folder.file("ca.pem"); }

    // Makes a server certificate and key named `name`; signed by the CA, or self-signed when
    // `trusted` is false. `altNames` is an OpenSSL subjectAltName value ("IP:127.0.0.1").
    bool makeServer(const std::string& name, const std::string& altNames, bool trusted = true) {
        std::string key = keyFile(name), cert = certFile(name), csr = folder.file(name + ".csr");
        std::string ext = folder.file(name + ".ext");
        std::ofstream(ext) << "subjectAltName=" << altNames
                           << "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                              "extendedKeyUsage=serverAuth\n";
        if (!trusted)
            return runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt",
                               "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", cert, "-days", "2",
                               "-subj", "/CN=" + name, "-addext", "subjectAltName=" + altNames});
        return runProgram({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes", "-keyout", key, "-out", csr, "-subj", "/CN=" + name}) &&
               runProgram({"openssl", "x509", "-req", "-in", csr, "-CA", caFile(), "-CAkey", folder.file("ca.key"),
                           "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", ext});
    }
    std::string certFile(const std::string& name) const { return folder.file(name + ".pem"); }
    std::string keyFile(const std::string& name) const { return folder.file(name + ".key"); }

    bool ok = false;

private:
    TempFolder folder;
};

// Sends one raw HTTP request to 127.0.0.1:port and returns everything the server sent back
// before it closed the connection (empty when it dropped it).
inline std::string httpExchange(int port, const std::string& request, int timeoutMs = 10000) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        size_t sent = 0;
        while (sent < request.size()) {
            ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, timeoutMs) > 0) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
        }
    }
    close(fd);
    return out;
}

// One kept-alive connection to 127.0.0.1:port for several request and response pairs; each
// response is read to the end of its Content-Length.
class HttpConnection {
public:
    explicit HttpConnection(int port) {
        fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            fd = -1;
        }
    }
    ~HttpConnection() {
        if (fd >= 0)
            close(fd);
    }
    std::string exchange(const std::string& request) {
        if (fd < 0 || send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
            return {};
        std::string out;
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, 10000) > 0) {
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
            size_t head = out.find("\r\n\r\n");
            if (head == std::string::npos)
                continue;
            size_t length = out.find("Content-Length: ");
            if (length != std::string::npos && length < head &&
                out.size() >= head + 4 + std::strtoul(out.c_str() + length + 16, nullptr, 10))
                break;
        }
        return out;
    }

private:
    int fd = -1;
};

// The body of a raw HTTP response (after the blank line).
inline std::string httpBody(const std::string& response) {
    size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

// The status code of a raw HTTP response, 0 when there is none.
inline int httpStatus(const std::string& response) {
    if (response.compare(0, 5, "HTTP/") != 0)
        return 0;
    size_t space = response.find(' ');
    return space == std::string::npos ? 0 : std::atoi(response.c_str() + space + 1);
}

// The sample server as a child process of the test.
class SampleServerProcess {
public:
    struct Options {
        std::string dataDir = KOVA_SOURCE_DIR "/samples/server";
        std::string certFile, keyFile;  // both set: also listen for HTTPS
        int httpPort = 0, httpsPort = 0;  // 0: a free port (a set port starts a server again there)
    };
    // Options that also serve HTTPS with the server certificate `name` of a test CA.
    static Options httpsOptions(const TestCertificates& certs, const std::string& name) {
        Options options;
        options.certFile = certs.certFile(name);
        options.keyFile = certs.keyFile(name);
        return options;
    }

    SampleServerProcess() : SampleServerProcess(Options()) {}
    explicit SampleServerProcess(const Options& options) {
        std::vector<std::string> args = {KOVA_BINARY_DIR "/tools/sample-server/kova-sample-server", "--data",
                                         options.dataDir, "--exit-on-stdin-eof", "--port",
                                         std::to_string(options.httpPort)};
        if (!options.certFile.empty())
            args.insert(args.end(), {"--https-port", std::to_string(options.httpsPort), "--cert", options.certFile,
                                     "--key", options.keyFile});
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);

        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        stdinFd = in[1];
        if (rc != 0) {
            pid = -1;
            close(out[0]);
            return;
        }
        // Read "http N", "https N" and "ready".
        std::string lines;
        char c;
        pollfd p{out[0], POLLIN, 0};
        while (lines.find("ready\n") == std::string::npos && poll(&p, 1, 10000) > 0 && read(out[0], &c, 1) == 1)
            lines += c;
        close(out[0]);
        std::istringstream is(lines);
        std::string word;
        int port = 0;
        while (is >> word) {
            if (word == "http" && is >> port)
                httpPort = port;
            else if (word == "https" && is >> port)
                httpsPort = port;
        }
    }
    ~SampleServerProcess() { stop(); }

    bool running() const { return pid > 0 && httpPort > 0; }

    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            pid = -1;
        }
        if (stdinFd >= 0) {
            close(stdinFd);
            stdinFd = -1;
        }
    }

    // The server's own address for one service, such as "http://127.0.0.1:4711".
    std::string httpServer() const { return "http://127.0.0.1:" + std::to_string(httpPort); }
    std::string httpsServer() const { return "https://127.0.0.1:" + std::to_string(httpsPort); }

    std::string control(const std::string& pathAndQuery) const {
        return httpBody(httpExchange(httpPort, "GET /_control/" + pathAndQuery +
                                                   " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
    }
    void reset() const { control("reset"); }
    // Injects a fault into an operation's answers ("kind=delay&ms=2000", "kind=fault&string=x").
    bool injectFault(const std::string& operation, const std::string& query) const {
        return control("fault?op=" + operation + "&" + query) == "OK\n";
    }

    // Makes the operation answer its next `times` requests with HTTP 200 and the given body.
    bool cannedReply(const std::string& operation, const std::string& body, int times = 1) const {
        std::string request = "POST /_control/canned?op=" + operation + "&times=" + std::to_string(times) +
                              " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: text/xml\r\n"
                              "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return httpBody(httpExchange(httpPort, request)) == "OK\n";
    }
    // The running copy of the object store, as XML text.
    std::string objects() const { return control("objects"); }

    // Requests per operation ("op NAME"), "requests", "connections" and "proxied".
    std::map<std::string, int> counts() const {
        std::map<std::string, int> result;
        std::istringstream is(control("counts"));
        std::string line;
        while (std::getline(is, line)) {
            size_t space = line.rfind(' ');
            if (space != std::string::npos)
                result[line.substr(0, space)] = std::atoi(line.c_str() + space + 1);
        }
        return result;
    }
    int count(const std::string& name) const {
        auto all = counts();
        auto it = all.find(name);
        return it == all.end() ? 0 : it->second;
    }

    // Every request the server received since the last reset, head and body, in order.
    std::vector<std::string> requests() const { return blocks(control("requests")); }
    // What every upload request since the last reset carried (accepted or refused), in order:
    // "content-type ...", then "part NAME TYPE SIZE" and the bytes per form part, or "body SIZE"
    // and the bytes of a raw body.
    std::vector<std::string> uploads() const { return blocks(control("uploads")); }
    // The bytes the server keeps under a path that an upload gave or named; false when none.
    bool uploadedFile(const std::string& path, std::string& bytes) const {
        std::string all = control("uploaded-files");
        size_t pos = 0;
        while (all.compare(pos, 4, "=== ") == 0) {
            size_t eol = all.find('\n', pos);
            char* end = nullptr;
            size_t size = std::strtoul(all.c_str() + pos + 4, &end, 10);
            if (all.substr(end + 1 - all.c_str(), eol - (end + 1 - all.c_str())) == path) {
                bytes = all.substr(eol + 1, size);
                return true;
            }
            pos = eol + 1 + size;
        }
        return false;
    }

    int httpPort = 0;
    int httpsPort = 0;

private:
    // Splits a listing of blocks, each "=== SIZE\n" and SIZE bytes.
    static std::vector<std::string> blocks(const std::string& all) {
        std::vector<std::string> result;
        size_t pos = 0;
        while (all.compare(pos, 4, "=== ") == 0) {
            size_t eol = all.find('\n', pos);
            size_t size = std::strtoul(all.c_str() + pos + 4, nullptr, 10);
            result.push_back(all.substr(eol + 1, size));
            pos = eol + 1 + size;
        }
        return result;
    }

    pid_t pid = -1;
    int stdinFd = -1;
};

}  // namespace kovatest
