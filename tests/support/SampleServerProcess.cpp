// The sample server's driver for tests and benchmarks, and the small HTTP and openssl helpers
// around it; declared in SampleServerProcess.h.
#include "support/SampleServerProcess.h"

// Starts external programs and the sample server with posix_spawn and talks to the server over
// loopback sockets. The server's constructor blocks until the child has printed its ports, and the
// control calls then need that HTTP port. Those calls share one path: a GET or POST under
// /_control/ goes through httpExchange, httpBody strips the head, and the remaining text is
// compared with "OK" or parsed into counts or size-prefixed blocks. Certificates are files written
// by openssl runs into a temporary folder, so they have to be made before a server is started with
// them.
extern char** environ;

namespace kovatest {

bool runProgram(const std::vector<std::string>& args) {
    // The pointers refer to the strings in args, which must stay unchanged until the spawn; the
    // null pointer added at the end marks the end of the list.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With both output streams discarded, a failing program shows only in the return value.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The p variant searches PATH, so a bare name such as "openssl" works.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal has no exit status and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TempFolder::TempFolder() {
    // mkdtemp replaces the six X in place, so it needs a writable string, and it creates the
    // folder under the resulting name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kova-test-XXXXXX").string();
    path = mkdtemp(pattern.data());
}

TempFolder::~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
}

TestCertificates::TestCertificates() {
    // -nodes leaves the key unencrypted, so openssl never stops to ask for a passphrase.
    ok = runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                     "-nodes", "-keyout", folder.file("ca.key"), "-out", caFile(), "-days", "2", "-subj",
                     "/CN=KOVA Test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                     "keyUsage=critical,keyCertSign,cRLSign"});
}

bool TestCertificates::makeServer(const std::string& name, const std::string& altNames, bool trusted) {
    std::string key = keyFile(name), cert = certFile(name), csr = folder.file(name + ".csr");
    std::string ext = folder.file(name + ".ext");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(ext) << "subjectAltName=" << altNames
                       << "\nbasicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                          "extendedKeyUsage=serverAuth\n";
    // Self-signed: nothing links this certificate to the CA, so a client that trusts only caFile()
    // refuses it.
    if (!trusted)
        return runProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                           "-nodes", "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + name, "-addext",
                           "subjectAltName=" + altNames});
    // First a key and a signing request, then the CA's signature; the second run is skipped when
    // the first fails. The extensions are supplied at signing, from the .ext file.
    return runProgram({"openssl", "req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                       "-keyout", key, "-out", csr, "-subj", "/CN=" + name}) &&
           runProgram({"openssl", "x509", "-req", "-in", csr, "-CA", caFile(), "-CAkey", folder.file("ca.key"),
                       "-CAcreateserial", "-out", cert, "-days", "2", "-extfile", ext});
}

std::string httpExchange(int port, const std::string& request, int timeoutMs) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string out;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        size_t sent = 0;
        while (sent < request.size()) {
            // send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a
            // connection closed by the peer into an error instead of a SIGPIPE that would end the
            // test process.
            ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        char buffer[4096];
        pollfd p{fd, POLLIN, 0};
        // The timeout limits each wait, not the whole exchange. Reading ends when the server
        // closes, so a request that leaves the connection open costs a full timeout.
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

HttpConnection::HttpConnection(int port) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // An fd of -1 marks a failed connection: exchange then answers with an empty string and the
    // destructor closes nothing.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        fd = -1;
    }
}

HttpConnection::~HttpConnection() {
    if (fd >= 0)
        close(fd);
}

std::string HttpConnection::exchange(const std::string& request) {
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
        // The connection stays open, so the end must be computed: with the blank line at offset 60
        // and a length of 5, the response is complete at 60 + 4 + 5 = 69 bytes. 16 is the length
        // of "Content-Length: ", and a match after the head belongs to the body and is ignored.
        size_t length = out.find("Content-Length: ");
        if (length != std::string::npos && length < head &&
            out.size() >= head + 4 + std::strtoul(out.c_str() + length + 16, nullptr, 10))
            break;
    }
    return out;
}

std::string httpBody(const std::string& response) {
    size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

int httpStatus(const std::string& response) {
    if (response.compare(0, 5, "HTTP/") != 0)
        return 0;
    size_t space = response.find(' ');
    // In "HTTP/1.1 404 Not Found" the first space is at 8, and atoi reads 404 and stops at the
    // next space.
    return space == std::string::npos ? 0 : std::atoi(response.c_str() + space + 1);
}

SampleServerProcess::Options SampleServerProcess::httpsOptions(const TestCertificates& certs, const std::string& name) {
    // Only paths are copied; the files themselves disappear when certs is destroyed.
    Options options;
    options.certFile = certs.certFile(name);
    options.keyFile = certs.keyFile(name);
    return options;
}

SampleServerProcess::SampleServerProcess(const Options& options) {
    std::vector<std::string> args = {KOVA_BINARY_DIR "/tools/sample-server/kova-sample-server", "--data",
                                     options.dataDir, "--exit-on-stdin-eof", "--port",
                                     std::to_string(options.httpPort)};
    if (!options.certFile.empty())
        args.insert(args.end(), {"--https-port", std::to_string(options.httpsPort), "--cert", options.certFile, "--key",
                                 options.keyFile});
    if (options.assetPath)
        args.insert(args.end(), {"--asset-path", *options.assetPath});
    // Taken only after args is complete, since a later insert could move the strings.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps these ends out of other child processes; an inherited write end of the
    // stdin pipe would hide the end of input from the server. The dup2 copies below lose the flag
    // and stay open in the server.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With the child's ends closed here, a server that dies early gives end of file on out[0]
    // instead of a wait for the timeout.
    close(in[0]);
    close(out[1]);
    // Held open for the server's lifetime: if the test process dies, the system closes it and
    // --exit-on-stdin-eof takes effect.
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
    // Reads byte by byte up to "ready", end of file or 10 seconds of silence. Without an "http"
    // line httpPort stays 0 and running() is false.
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

// Can be called again, as the destructor does after a test's own call, because both members are
// reset to -1. Waiting for the child also reaps it, so it has ended when this returns.
void SampleServerProcess::stop() {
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

std::string SampleServerProcess::httpServer() const {
    return "http://127.0.0.1:" + std::to_string(httpPort);
}

std::string SampleServerProcess::httpsServer() const {
    return "https://127.0.0.1:" + std::to_string(httpsPort);
}

std::string SampleServerProcess::control(const std::string& pathAndQuery) const {
    // Connection: close makes the server end the exchange, which httpExchange waits for. The path
    // and query are inserted as they are, so special characters must already be percent-encoded.
    return httpBody(httpExchange(httpPort, "GET /_control/" + pathAndQuery +
                                               " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
}

bool SampleServerProcess::injectFault(const std::string& operation, const std::string& query) const {
    return control("fault?op=" + operation + "&" + query) == "OK\n";
}

bool SampleServerProcess::cannedReply(const std::string& operation, const std::string& body, int times) const {
    std::string request = "POST /_control/canned?op=" + operation + "&times=" + std::to_string(times) +
                          " HTTP/1.0\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: text/xml\r\n"
                          "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    return httpBody(httpExchange(httpPort, request)) == "OK\n";
}

std::map<std::string, int> SampleServerProcess::counts() const {
    std::map<std::string, int> result;
    std::istringstream is(control("counts"));
    std::string line;
    while (std::getline(is, line)) {
        // Names can contain spaces, so the last one separates the count: "op NAME 3" gives "op
        // NAME" and 3.
        size_t space = line.rfind(' ');
        if (space != std::string::npos)
            result[line.substr(0, space)] = std::atoi(line.c_str() + space + 1);
    }
    return result;
}

int SampleServerProcess::count(const std::string& name) const {
    auto all = counts();
    auto it = all.find(name);
    return it == all.end() ? 0 : it->second;
}

std::vector<std::string> SampleServerProcess::requests() const {
    return blocks(control("requests"));
}

std::vector<std::string> SampleServerProcess::uploads() const {
    return blocks(control("uploads"));
}

bool SampleServerProcess::uploadedFile(const std::string& path, std::string& bytes) const {
    std::string all = control("uploaded-files");
    size_t pos = 0;
    // After the last entry pos equals the size of the text, the comparison fails and the loop
    // ends.
    while (all.compare(pos, 4, "=== ") == 0) {
        size_t eol = all.find('\n', pos);
        char* end = nullptr;
        size_t size = std::strtoul(all.c_str() + pos + 4, &end, 10);
        // strtoul leaves end at the space after the size. In "=== 5 a.png\nhello" the path runs
        // from 6 to the line end at 11, the bytes start at 12 and the next entry would start at
        // 17.
        if (all.substr(end + 1 - all.c_str(), eol - (end + 1 - all.c_str())) == path) {
            bytes = all.substr(eol + 1, size);
            return true;
        }
        pos = eol + 1 + size;
    }
    return false;
}

std::vector<std::string> SampleServerProcess::blocks(const std::string& all) {
    std::vector<std::string> result;
    size_t pos = 0;
    // Stepping by size lets a block contain line breaks or "=== " itself: in "=== 3\nabc=== 2\nde"
    // the first block starts at 6 and the next header at 9.
    while (all.compare(pos, 4, "=== ") == 0) {
        size_t eol = all.find('\n', pos);
        size_t size = std::strtoul(all.c_str() + pos + 4, nullptr, 10);
        result.push_back(all.substr(eol + 1, size));
        pos = eol + 1 + size;
    }
    return result;
}

}  // namespace kovatest
