// The HTTP client wrapper against the sample server: Basic authentication and the /restapi
// password rule, GET, multipart and raw POST, downloads, HTTPS with the test CA, the proxy,
// statuses and transfer errors, the time-out, statistics and the masked debug trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "goxBase64Utils.h"
#include "goxCurlWrapper.h"
#include "goxDBInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "host/Session.h"
#include "goxObjectDetailAdaptor.h"
#include "support/ChildProcess.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace goxCurlWrapperTest {

using kovatest::SampleServerProcess;
using kovatest::TestCertificates;
using CurlWrapper = goxInterfaceUtils::CurlWrapper;

namespace {

const char* const KEY = "0xa7a00kKOVAErrorInRestapiCall";
const char* const STAMP_PATH = "/gox/plugins/timestamp/indesign/kova-plugin.osx.client.cs6.dmg";
const char* const STAMP = "Thu Sep 21 05:22:48 PDT 2017";

std::string base64(const std::string& text) {
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

size_t collect(char* data, size_t size, size_t count, void* userData) {
    static_cast<std::string*>(userData)->append(data, size * count);
    return size * count;
}

// The texts of the log lines held back before the log is initialised (every category is on
// then), of one category or of every category when empty.
std::vector<std::string> logLines(const std::string& category = std::string()) {
    std::vector<std::string> lines;
    for (const goxLog::CachedLogMessage& m : goxLog::it()->getCachedMessages())
        if (category.empty() || m.category == category)
            lines.push_back(m.wide ? goxKOVAStringUtils::toUTF8(m.wideMessage) : m.message);
    return lines;
}

bool logged(const std::string& text) {
    for (const std::string& line : logLines())
        if (line == text)
            return true;
    return false;
}

// How many warnings of that text were logged.
int warnings(const std::string& text) {
    int count = 0;
    for (const goxLog::CachedLogMessage& m : goxLog::it()->getCachedMessages())
        count += m.level == goxLog::warning && !m.wide && m.message == text ? 1 : 0;
    return count;
}

uint32_t transfers() {
    const goxPerformance::StatisticsMap& all = goxPerformance::getStatistics();
    auto category = all.find(goxPerformance::APPSERVER_CALL);
    if (category == all.end())
        return 0;
    auto total = category->second.find(L"Total transfer time");
    return total == category->second.end() ? 0 : total->second.count;
}

// The value of a header in a captured raw request, empty when absent.
std::string header(const std::string& request, const std::string& name) {
    size_t at = request.find("\r\n" + name + ": ");
    if (at == std::string::npos)
        return std::string();
    size_t start = at + name.size() + 4;
    return request.substr(start, request.find("\r\n", start) - start);
}

// Each test has its own HOME and so its own process folder and CA file.
class CurlTest : public ::testing::Test {
protected:
    void SetUp() override {
        processFolder = std::filesystem::path(home.path()) / "kova-gox" / "indesign";
        std::filesystem::create_directories(processFolder);
        host::Session::current().clearAlerts();
    }
    void TearDown() override { goxDBInterface::it()->clearUserDetailForTesting(); }

    static void login(const std::string& user, const std::string& password, const std::string& server,
                      const std::string& proxyHost = "", int proxyPort = 0, const std::string& proxyUser = "",
                      const std::string& proxyPassword = "") {
        goxDBInterface::it()->setUserDetailForTesting(goxUserDetail(
            goxKOVAStringUtils::fromUTF8(user), base64(password), goxKOVAStringUtils::fromUTF8(server),
            goxKOVAStringUtils::fromUTF8(proxyHost), proxyPort, goxKOVAStringUtils::fromUTF8(proxyUser),
            base64(proxyPassword)));
    }

    // A GET of the path: whether it succeeded, and the body.
    static bool get(const std::string& path, std::string& body) {
        CurlWrapper curl(path.c_str(), KEY, "executeRestAPIGet");
        curl.addDownloadFunction(collect, &body, false);
        return curl.perform();
    }

    static size_t alertCount() { return host::Session::current().alerts().size(); }
    static std::string alertText(size_t i) {
        return goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(host::Session::current().alerts()[i].text));
    }

    TempHome home;  // HOME points into it while the test runs
    std::filesystem::path processFolder;
};

// A server on 127.0.0.1 that answers each request (as many as come, one connection at a time)
// with a head and then a piece of body again and again, as fast as the client takes it, until
// the client goes away or `total` bytes went out; or, with `total` as the body, a whole reply.
class RepeatingServer {
public:
    RepeatingServer(std::string head, std::string piece, uint64_t total)
        : fHead(std::move(head)), fPiece(std::move(piece)), fTotal(total) {
        fListener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (fListener < 0 || ::bind(fListener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(fListener, 4) != 0 || ::getsockname(fListener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        fPort = ntohs(addr.sin_port);
        fThread = std::thread([this] { serve(); });
    }
    ~RepeatingServer() {
        fStop = true;
        if (fThread.joinable())
            fThread.join();
        if (fListener >= 0)
            ::close(fListener);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(fPort); }
    // The body bytes sent to the last client.
    uint64_t sent() const { return fSent; }

private:
    void serve() {
        while (!fStop) {
            pollfd p{fListener, POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0)
                continue;
            const int fd = ::accept(fListener, nullptr, nullptr);
            if (fd < 0)
                continue;
            readRequest(fd);
            const timeval stalled{3, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &stalled, sizeof stalled);
            bool open = sendAll(fd, fHead.data(), fHead.size());
            fSent = 0;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (open && fSent < fTotal && !fStop && std::chrono::steady_clock::now() < until) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(fPiece.size(), fTotal - fSent));
                open = sendAll(fd, fPiece.data(), n);
                if (open)
                    fSent += n;
            }
            ::shutdown(fd, SHUT_WR);
            ::close(fd);
        }
    }
    // The request's head, then its body as its length or its chunks say.
    static void readRequest(int fd) {
        std::string request;
        char buffer[4096];
        size_t wanted = std::string::npos;
        for (;;) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 5000) <= 0)
                return;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            request.append(buffer, static_cast<size_t>(n));
            const size_t headEnd = request.find("\r\n\r\n");
            if (headEnd == std::string::npos)
                continue;
            if (wanted == std::string::npos) {
                const size_t length = request.find("Content-Length: ");
                wanted = headEnd + 4 + (length < headEnd ? std::strtoul(request.c_str() + length + 16, nullptr, 10) : 0);
            }
            const bool chunked = request.find("Transfer-Encoding: chunked") < headEnd;
            if (chunked ? request.find("\r\n0\r\n\r\n", headEnd) != std::string::npos : request.size() >= wanted)
                return;
        }
    }
    static bool sendAll(int fd, const char* data, size_t size) {
        for (size_t at = 0; at < size;) {
            const ssize_t n = ::send(fd, data + at, size - at, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            at += static_cast<size_t>(n);
        }
        return true;
    }

    std::string fHead, fPiece;
    uint64_t fTotal;
    std::atomic<uint64_t> fSent{0};
    std::atomic<bool> fStop{false};
    int fListener = -1;
    int fPort = 0;
    std::thread fThread;
};

const uint64_t kEndless = uint64_t(1) << 40;

// A head for a body of the length, or of no length (sent until the connection closes), or
// chunked.
std::string headWith(const std::string& framing) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n" + framing + "\r\n";
}

std::string limitSentence(int megabytes, const char* preference) {
    return "The server's reply passed the limit of " + std::to_string(megabytes) + " MB set by the preference \"" +
           preference + "\"";
}

}  // namespace

// A REST reply without end, or one announcing more than the bound, ends the transfer at the
// bound ("RSL", 4 MB here) with an alert naming it; the caller's bytes stay within it. A download
// is bounded by its own larger setting ("DSL", 8 MB here): a file above the reply bound and
// below its own is fetched whole, one without end ends at its bound.
TEST_F(CurlTest, AReplyWithoutEndEndsAtTheSizeLimit) {
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    const goxKOVAAppDataHolder original = preferences;
    preferences.replySizeLimit = 4;
    preferences.downloadSizeLimit = 8;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const std::string piece(64 * 1024, 'a');
    std::string chunks;
    while (chunks.size() < 64 * 1024)
        chunks += "1000\r\n" + std::string(0x1000, 'a') + "\r\n";
    const struct {
        const char* name;
        std::string head;
        std::string piece;
    } cases[] = {
        {"a body without a length", headWith("Connection: close\r\n"), piece},
        {"chunks without end", headWith("Transfer-Encoding: chunked\r\n"), chunks},
        {"a length of 1 TB announced", headWith("Content-Length: 1099511627776\r\n"), piece},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In a process of its own (the server's thread too, so that the fork leaves no lock of
        // another thread behind), whose memory may grow by a small multiple of the bound at most
        // (before, it grew until the time-out).
        long grownMB = 0;
        const std::string answer = kovatest::runInChild(
            [&c] {
                RepeatingServer server(c.head, c.piece, kEndless);
                login("demo", "demo", server.address());
                host::Session::current().clearAlerts();
                std::string body;
                const bool got = get("/restapi/whoami", body);
                return std::string(got ? "got " : "failed ") + std::to_string(body.size() <= (size_t(4) << 20)) + " " +
                       std::to_string(alertCount()) + " " + (alertCount() ? alertText(0) : std::string());
            },
            grownMB);
        EXPECT_EQ(answer.rfind("failed 1 1 ", 0), 0u) << answer;
        EXPECT_NE(answer.find(limitSentence(4, "RSL")), std::string::npos) << answer;
        EXPECT_GE(grownMB, 0);
        EXPECT_LT(grownMB, kovatest::memoryBoundMB(64));
    }

    {
        // 6 MB: more than a reply may hold, less than a download.
        RepeatingServer server(headWith("Content-Length: 6291456\r\n"), piece, 6291456);
        login("demo", "demo", server.address());
        std::vector<unsigned char> file;
        EXPECT_TRUE(goxObjectDetailAdaptor::downloadFile("p-1", file));
        EXPECT_EQ(file.size(), 6291456u);
        goxDBInterface::it()->clearUserDetailForTesting();
    }
    {
        host::Session::current().clearAlerts();
        RepeatingServer server(headWith("Connection: close\r\n"), piece, kEndless);
        login("demo", "demo", server.address());
        std::vector<unsigned char> file;
        EXPECT_FALSE(goxObjectDetailAdaptor::downloadFile("p-1", file));
        EXPECT_TRUE(file.empty());
        ASSERT_EQ(alertCount(), 1u);
        EXPECT_NE(alertText(0).find(limitSentence(8, "DSL")), std::string::npos) << alertText(0);
        EXPECT_TRUE(logged("curl error: code:23 - " + limitSentence(8, "DSL") + "\n"));
    }
    goxKOVAUtils::setKOVAAppDataHolder(original);
}

// At the default settings replies are bounded too, at 256 MB ("RSL") and downloads at 2048 MB
// ("DSL"): a larger announced length is refused at once, naming the bound.
TEST_F(CurlTest, AReplyWithoutEndIsBoundedAtTheDefaultSetting) {
    const goxKOVAAppDataHolder defaults;
    goxKOVAUtils::setKOVAAppDataHolder(defaults);
    const goxInterfaceUtils::ReplyLimit reply = goxInterfaceUtils::replyLimit();
    EXPECT_EQ(reply.bytes, uint64_t(256) << 20);
    EXPECT_EQ(reply.megabytes, 256);
    EXPECT_STREQ(reply.preference, "RSL");
    const goxInterfaceUtils::ReplyLimit download = goxInterfaceUtils::replyLimit(true);
    EXPECT_EQ(download.bytes, uint64_t(2048) << 20);
    EXPECT_STREQ(download.preference, "DSL");

    const std::string piece(64 * 1024, 'a');
    {
        RepeatingServer server(headWith("Content-Length: 300000000\r\n"), piece, kEndless);
        login("demo", "demo", server.address());
        std::string body;
        EXPECT_FALSE(get("/restapi/whoami", body));
        EXPECT_TRUE(body.empty());
        ASSERT_EQ(alertCount(), 1u);
        EXPECT_NE(alertText(0).find(limitSentence(256, "RSL")), std::string::npos) << alertText(0);
    }
}

// The files of a folder whose names show a download on its way in (the writer's temporaries,
// an asset's download file).
std::vector<std::string> partsIn(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".part-", 0) == 0 || name.rfind("download-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// A download is written to its file as it arrives, so the memory stays flat whatever its size: at
// the default bound ("DSL", 2048 MB) an endless file ends there with the alert naming the bound,
// leaving no file and no temporary, and a 300 MB file arrives whole; an endless asset ends at the
// bound as flat, leaving nothing in the temporary folder. Each in a process of its own, whose
// memory grows by less than 64 MB (before, an endless download grew it by 4 GB).
TEST_F(CurlTest, ADownloadIsWrittenToItsFileAsItArrives) {
    const goxKOVAAppDataHolder defaults;
    goxKOVAUtils::setKOVAAppDataHolder(defaults);
    const std::string tmp = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    const std::string file = tmp + "file.bin";
    const uint64_t size300 = uint64_t(300) << 20;
    const std::string piece(256 * 1024, 'a');
    const struct {
        const char* name;
        std::string head;
        uint64_t total;
        bool asset;
        const char* expected;
    } cases[] = {
        {"an endless file", headWith("Connection: close\r\n"), kEndless, false, "failed 0 1"},
        {"a file of 300 MB", headWith("Content-Length: " + std::to_string(size300) + "\r\n"), size300, false,
         "got 314572800 0"},
        {"an endless asset", headWith("Connection: close\r\n"), kEndless, true, "failed 0 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        long grownMB = 0;
        const std::string answer = kovatest::runInChild(
            [&] {
                RepeatingServer server(c.head, piece, c.total);
                login("demo", "demo", server.address());
                host::Session::current().clearAlerts();
                bool got = false;
                if (c.asset) {
                    got = goxObjectDetailAdaptor::downloadAssetDetail(goxContextID(L"1"), goxWorkspaceID(L"Main"),
                                                                      goxKOVAObjectRef(L"AS1", L"Asset"), 0) != nullptr;
                } else {
                    int error = 0;
                    got = goxObjectDetailAdaptor::downloadFile("p-1", file, goxKOVAAssetUtils::kUnflushed, error);
                }
                std::error_code ec;
                const uintmax_t size = std::filesystem::exists(file) ? std::filesystem::file_size(file, ec) : 0;
                return std::string(got ? "got " : "failed ") + std::to_string(size) + " " +
                       std::to_string(alertCount()) + (alertCount() ? "\n" + alertText(0) : std::string());
            },
            grownMB);
        EXPECT_EQ(answer.rfind(c.expected, 0), 0u) << answer;
        if (c.total == kEndless) {
            EXPECT_NE(answer.find(limitSentence(2048, "DSL")), std::string::npos) << answer;
        }
        EXPECT_GE(grownMB, 0);
        EXPECT_LT(grownMB, kovatest::memoryBoundMB(64));
        EXPECT_EQ(partsIn(tmp), std::vector<std::string>{});
        std::filesystem::remove(file);
    }
}

// The files below a folder, at any depth, whose names show a download or a write on its way.
std::vector<std::string> partsBelow(const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(".part-", 0) == 0 || name.rfind("download-", 0) == 0)
            found.push_back(name);
    }
    return found;
}

// An asset's download stays in its file until it is put in its place: the asset holds none of
// its bytes in memory, its place gets them by a move when nothing else holds the asset (a cache
// holding it too gets a copy in blocks), and the download's file goes with the last asset that
// holds it. 300 MB in a process of its own, whose memory grows by less than 64 MB.
TEST_F(CurlTest, AnAssetIsPutInItsPlaceFromItsDownloadedFile) {
    const goxKOVAAppDataHolder defaults;
    goxKOVAUtils::setKOVAAppDataHolder(defaults);
    const std::string tmp = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    const uint64_t size300 = uint64_t(300) << 20;
    const std::string piece(256 * 1024, 'a');
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by a cache too" : "held alone");
        long grownMB = 0;
        const std::string answer = kovatest::runInChild(
            [&] {
                RepeatingServer server(headWith("Content-Length: " + std::to_string(size300) + "\r\n"), piece, size300);
                login("demo", "demo", server.address());
                obj__AssetDetail wire;
                bool download = true;
                wire.name = "big.png";
                wire.refObjectID = "AS1";
                wire.refObjectTypeID = "Asset";
                wire.needsDownload = &download;
                std::string out;
                std::string placed;
                {
                    const goxAssetDetail asset =
                        goxObjectDetailAdaptor::convert(&wire, goxContextID(L"1"), goxWorkspaceID(L"Main"), false);
                    goxAssetDetail cached;
                    if (held)
                        cached = asset;
                    out += "in memory " + std::to_string(asset.content.size()) + " of " +
                           std::to_string(asset.contentSize());
                    placed = goxKOVAStringUtils::toUTF8(
                        goxKOVAAssetUtils::getAssetDetailIncID(goxContextID(L"1"), goxWorkspaceID(L"Main"), asset, false));
                    std::error_code ec;
                    out += ", placed " + std::to_string(std::filesystem::file_size(placed, ec));
                    out += ", downloads " + std::to_string(partsBelow(tmp).size());
                }
                out += ", left " + std::to_string(partsBelow(tmp).size());
                std::ifstream in(placed, std::ios::binary);
                std::string head(8, '\0');
                in.read(&head[0], 8);
                return out + ", " + head;
            },
            grownMB);
        EXPECT_EQ(answer, std::string("in memory 0 of 314572800, placed 314572800, downloads ") + (held ? "1" : "0") +
                              ", left 0, aaaaaaaa");
        EXPECT_GE(grownMB, 0);
        EXPECT_LT(grownMB, kovatest::memoryBoundMB(64));
        EXPECT_EQ(partsBelow(tmp), std::vector<std::string>{});
    }
}

TEST_F(CurlTest, SendsBasicAuthWithTheDecodedPasswordOnlyUnderRestapi) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // A server without a scheme gets "http://".
    login("editor", "edit & publish", "127.0.0.1:" + std::to_string(server.httpPort));

    std::string body;
    EXPECT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(body, "user editor\n");
    body.clear();
    EXPECT_TRUE(get(STAMP_PATH, body));
    EXPECT_EQ(body, STAMP);
    // "/restapiX" is under /restapi by its first eight characters; "/rest" is not.
    body.clear();
    EXPECT_FALSE(get("/rest/whoami", body));

    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(header(requests[0], "Authorization"), "Basic " + base64("editor:edit & publish"));
    EXPECT_EQ(header(requests[1], "Authorization"), "Basic " + base64("editor:" + base64("edit & publish")));
    EXPECT_EQ(header(requests[2], "Authorization"), "Basic " + base64("editor:" + base64("edit & publish")));
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(CurlTest, WrongCredentialsAreAnHttpFailureWithoutAlert) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    login("demo", "wrong", server.httpServer());
    std::string body;
    EXPECT_FALSE(get("/restapi/whoami", body));
    EXPECT_FALSE(get(STAMP_PATH, body));
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_TRUE(logged("curl response: 401\n"));
}

TEST_F(CurlTest, HttpStatusesBelow400SucceedAndOthersFailWithoutAlert) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    login("demo", "demo", server.httpServer());
    struct Case {
        int status;
        bool ok;
    } cases[] = {{200, true}, {399, true}, {400, false}, {404, false}, {500, false}};
    for (const Case& c : cases) {
        uint32_t before = transfers();
        std::string body;
        EXPECT_EQ(get("/restapi/status/" + std::to_string(c.status), body), c.ok) << c.status;
        EXPECT_EQ(transfers(), before + 1) << "statistics are recorded for every completed transfer";
        EXPECT_EQ(logged("curl response: " + std::to_string(c.status) + "\n"), !c.ok) << c.status;
        // One warning names the status and the address, without credentials.
        const std::string warning = "HTTP status " + std::to_string(c.status) + " from " + server.httpServer() +
                                    "/restapi/status/" + std::to_string(c.status) + "\n";
        EXPECT_EQ(warnings(warning), c.ok ? 0 : 1) << warning;
    }
    // A missing resource and a server error page fail the same way.
    std::string body;
    EXPECT_FALSE(get("/restapi/nothing-here", body));
    ASSERT_TRUE(server.injectFault("/restapi/whoami", "kind=http500"));
    EXPECT_FALSE(get("/restapi/whoami", body));
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(CurlTest, TransferErrorsAreShownUnderTheCallersKey) {
    int port;
    {
        SampleServerProcess server;
        ASSERT_TRUE(server.running());
        port = server.httpPort;
    }
    // Nothing listens there any more.
    login("demo", "demo", "http://127.0.0.1:" + std::to_string(port));
    uint32_t before = transfers();
    std::string body;
    EXPECT_FALSE(get("/restapi/whoami", body));
    EXPECT_EQ(transfers(), before) << "no statistics without a completed transfer";
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(host::Session::current().alerts()[0].kind, host::AlertKind::Error);
    const std::string text = curl_easy_strerror(CURLE_COULDNT_CONNECT);
    EXPECT_NE(alertText(0).find(text), std::string::npos) << alertText(0);
    EXPECT_TRUE(logged("curl error: code:7 - " + text + "\n"));
}

TEST_F(CurlTest, TimesOutAfterTheConfiguredSeconds) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.curlTimeout = 1;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    login("demo", "demo", server.httpServer());
    ASSERT_TRUE(server.injectFault("/restapi/whoami", "kind=delay&ms=3000"));
    std::string body;
    EXPECT_FALSE(get("/restapi/whoami", body));
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_NE(alertText(0).find(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)), std::string::npos);
}

TEST_F(CurlTest, IncompleteUserDetailDoesNothing) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    struct Case {
        const char *user, *password;
        std::string server;
    } cases[] = {{"", "demo", server.httpServer()}, {"demo", "", server.httpServer()}, {"demo", "demo", ""}};
    for (const Case& c : cases) {
        login(c.user, c.password, c.server);  // an empty password has an empty Base64 text
        size_t linesBefore = logLines().size();
        std::string body;
        {
            CurlWrapper curl("/restapi/whoami", KEY, "executeRestAPIGet");
            curl.formAdd("a", std::string("b"));
            curl.setUsePost();
            curl.addDownloadFunction(collect, &body, true);
            curl.requestHeader();
            EXPECT_FALSE(curl.perform());
        }
        // Only the timing item's own record may be logged.
        for (size_t i = linesBefore; i < logLines().size(); ++i)
            EXPECT_EQ(logLines()[i].find("curl"), std::string::npos) << logLines()[i];
    }
    goxDBInterface::it()->clearUserDetailForTesting();
    std::string body;
    EXPECT_FALSE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("requests"), 0);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(CurlTest, PostsAMultipartFormAttachedOnce) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    login("demo", "demo", server.httpServer());
    std::vector<unsigned char> bytes = {'P', 'D', 'F', 0, 1, 2, 255, 0};
    std::string reply;
    {
        CurlWrapper curl("/IntegrationAPI/fileupload", "0xa7a00kKOVAErrorInDocumentUpload", "uploadFile");
        curl.formAdd("path", std::string("/catalogue/page 1.indd"));
        curl.formAdd("label", std::wstring(L"Gr\u00FC\u00DFe"));
        curl.formAdd("data", bytes);
        curl.setUsePost();
        curl.addDownloadFunction(collect, &reply, true);
        curl.setUsePost();
        EXPECT_TRUE(curl.perform());
    }
    // The server keeps the file under its path and lists what the upload carried.
    EXPECT_EQ(reply, "stored /catalogue/page 1.indd\r\n");
    std::string stored;
    ASSERT_TRUE(server.uploadedFile("/catalogue/page 1.indd", stored));
    EXPECT_EQ(stored, std::string(bytes.begin(), bytes.end()));
    ASSERT_EQ(server.uploads().size(), 1u);
    reply = server.uploads()[0];
    EXPECT_EQ(reply.rfind("content-type multipart/form-data; boundary=", 0), 0u) << reply;
    EXPECT_NE(reply.find("part data application/octet-stream 8\n" + std::string(bytes.begin(), bytes.end()) + "\n"),
              std::string::npos);
    EXPECT_NE(reply.find("part label - 7\nGr\xC3\xBC\xC3\x9F" "e\n"), std::string::npos) << reply;
    EXPECT_NE(reply.find("part path - 22\n/catalogue/page 1.indd\n"), std::string::npos) << reply;

    // Each part once, however often the form was attached.
    for (const char* name : {"part path ", "part label ", "part data "}) {
        size_t first = reply.find(name);
        EXPECT_NE(first, std::string::npos) << name;
        EXPECT_EQ(reply.find(name, first + 1), std::string::npos) << name;
    }
    std::vector<std::string> requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].rfind("POST /IntegrationAPI/fileupload ", 0), 0u);
    EXPECT_EQ(header(requests[0], "Authorization"), "Basic " + base64("demo:" + base64("demo")));
}

TEST_F(CurlTest, PostFieldsAreTheRawBody) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    login("demo", "demo", server.httpServer());
    std::string reply;
    {
        CurlWrapper curl("/IntegrationAPI/documentupload", "0xa7a00kKOVAErrorInDocumentUpload", "upload");
        curl.formAdd("ignored", std::string("part"));
        // A temporary: the body must not depend on the caller keeping it.
        curl.addPostFields(std::string("name=") + "page.indd&data=42&workspace=Main");
        curl.addDownloadFunction(collect, &reply, false);
        EXPECT_TRUE(curl.perform());
    }
    EXPECT_EQ(reply, "/documents/1/page.indd\r\n");
    ASSERT_EQ(server.uploads().size(), 1u);
    EXPECT_EQ(server.uploads()[0],
              "content-type application/x-www-form-urlencoded\nbody 37\nname=page.indd&data=42&workspace=Main\n");
}

TEST_F(CurlTest, DownloadsBinaryContentThroughTheWriteFunction) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    login("demo", "demo", server.httpServer());
    std::string content;
    {
        CurlWrapper curl("/IntegrationAPI/assetdownload", "0xa7a00kKOVAErrorInDocumentDownload",
                         "downloadAssetDetail");
        curl.formAdd("nodeID", std::wstring(L"1001"));
        curl.formAdd("nodeType", std::wstring(L"Product"));
        curl.formAdd("contextID", std::wstring(L"en"));
        curl.formAdd("workspaceID", std::wstring(L"Main"));
        curl.addDownloadFunction(collect, &content, true);
        // The running timing item is the wrapper's own.
        goxPerformance::Record* record = goxPerformance::Item::findActiveRecord();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->category, goxPerformance::APPSERVER_CALL);
        EXPECT_EQ(record->subCategory, L"downloadAssetDetail");
        EXPECT_TRUE(curl.perform());
    }
    const std::string head = "asset 1001 Product en Main\n";
    ASSERT_EQ(content.size(), head.size() + 65536);
    EXPECT_EQ(content.substr(0, head.size()), head);
    for (size_t i = 0; i < 65536; ++i)
        ASSERT_EQ(static_cast<unsigned char>(content[head.size() + i]), i & 0xFF) << i;

    // With the response head requested, the receiver gets it before the body.
    std::string withHead;
    {
        CurlWrapper curl("/IntegrationAPI/documentdownload", "0xa7a00kKOVAErrorInDocumentDownload", "downloadFile");
        curl.formAdd("bgProcessID", std::string("p-17"));
        curl.addDownloadFunction(collect, &withHead, true);
        curl.requestHeader();
        EXPECT_TRUE(curl.perform());
    }
    EXPECT_EQ(withHead.rfind("HTTP/1.1 200", 0), 0u) << withHead;
    EXPECT_EQ(withHead.substr(withHead.size() - 16), "\r\ndocument p-17\n");
}

TEST_F(CurlTest, RestGetOfTheObjectRetrievalService) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    std::vector<unsigned char> body = {'>'};
    // Logged out: nothing is sent.
    service->executeRestAPIGet(STAMP_PATH + 1, 0, body);
    EXPECT_EQ(server.count("requests"), 0);

    login("demo", "demo", server.httpServer());
    service->executeRestAPIGet("", 0, body);
    EXPECT_EQ(server.count("requests"), 0);
    // A leading "/" is added; the bytes are appended.
    service->executeRestAPIGet(STAMP_PATH + 1, 1000, body);
    EXPECT_EQ(std::string(body.begin(), body.end()), std::string(">") + STAMP);
    EXPECT_GE(body.capacity(), 1000u);
    EXPECT_EQ(server.requests().at(0).rfind(std::string("GET ") + STAMP_PATH + " ", 0), 0u);
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(CurlTest, GoesThroughTheProxyWithItsCredentials) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // The server cannot be reached but through the proxy.
    login("demo", "demo", "kova.invalid:8080", "127.0.0.1", server.httpPort, "proxyuser", "proxy pass");
    std::string body;
    EXPECT_TRUE(get(STAMP_PATH, body));
    EXPECT_EQ(body, STAMP);
    EXPECT_EQ(server.count("proxied"), 1);
    std::vector<std::string> requests = server.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().rfind(std::string("GET http://kova.invalid:8080") + STAMP_PATH + " ", 0), 0u);
    EXPECT_EQ(header(requests.back(), "Proxy-Authorization"), "Basic " + base64("proxyuser:proxy pass"));

    // A wrong proxy password: the proxy refuses (407), an HTTP failure without alert.
    login("demo", "demo", "kova.invalid:8080", "127.0.0.1", server.httpPort, "proxyuser", "wrong");
    EXPECT_FALSE(get(STAMP_PATH, body));
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(server.count("proxied"), 1);

    // Without a proxy host, port and user are not used: the invalid server is not reached.
    login("demo", "demo", "kova.invalid:8080", "", server.httpPort, "proxyuser", "proxy pass");
    EXPECT_FALSE(get(STAMP_PATH, body));
    EXPECT_EQ(server.count("proxied"), 1);
    EXPECT_EQ(alertCount(), 1u);
}

namespace {

class CurlTls : public CurlTest {
protected:
    static void SetUpTestSuite() {
        certs = new TestCertificates;
        ASSERT_TRUE(certs->ok);
        ASSERT_TRUE(certs->makeServer("loopback", "IP:127.0.0.1"));
        ASSERT_TRUE(certs->makeServer("elsewhere", "DNS:elsewhere.example"));
    }
    static void TearDownTestSuite() {
        delete certs;
        certs = nullptr;
    }
    static SampleServerProcess::Options with(const std::string& name) {
        return SampleServerProcess::httpsOptions(*certs, name);
    }
    void trust() { std::filesystem::copy_file(certs->caFile(), processFolder / "cacerts.pem"); }
    static inline TestCertificates* certs = nullptr;
};

}  // namespace

TEST_F(CurlTls, VerifiesTheServerAgainstTheCAFile) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    trust();
    login("demo", "demo", server.httpsServer());
    std::string body;
    EXPECT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(body, "user demo\n");
    EXPECT_EQ(alertCount(), 0u);
}

TEST_F(CurlTls, RefusesAnUnknownIssuerAndAWrongHostName) {
    {
        // The built-in bundle, written on first use, does not know the test CA.
        SampleServerProcess server(with("loopback"));
        ASSERT_TRUE(server.running());
        login("demo", "demo", server.httpsServer());
        std::string body;
        EXPECT_FALSE(get("/restapi/whoami", body));
        EXPECT_TRUE(std::filesystem::exists(processFolder / "cacerts.pem"));
        EXPECT_EQ(server.count("requests"), 0);
        EXPECT_EQ(alertCount(), 1u);
    }
    std::filesystem::remove(processFolder / "cacerts.pem");
    trust();
    SampleServerProcess server(with("elsewhere"));
    ASSERT_TRUE(server.running());
    login("demo", "demo", server.httpsServer());
    std::string body;
    EXPECT_FALSE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("requests"), 0);
    EXPECT_EQ(alertCount(), 2u);
}

TEST(goxCurlWrapperTrace, MasksCredentialsAndTracesBodiesByLength) {
    const std::string send = "GET /x HTTP/1.1\r\nHost: h\r\nAuthorization: Basic ZGVtbzpkZW1v\r\n"
                             "proxy-authorization: Basic cHJveHk6cGFzcw==\r\nAccept: */*\r\n\r\n";
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_HEADER_OUT, send.data(), send.size()),
              "=> Send header GET /x HTTP/1.1\r\nHost: h\r\nAuthorization: Basic ****\r\n"
              "proxy-authorization: Basic ****\r\nAccept: */*\r\n\r\n");
    const std::string token = "Authorization: secret-token\r\n";
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_HEADER_OUT, token.data(), token.size()),
              "=> Send header Authorization: ****\r\n");
    const std::string received = "WWW-Authenticate: Basic realm=\"x\"\r\n";
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_HEADER_IN, received.data(), received.size()),
              "<= Recv header " + received);
    const char body[] = {'a', 0, 'b'};
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_DATA_OUT, body, 3), "=> Send data, 3 bytes\n");
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_DATA_IN, body, 3), "<= Recv data, 3 bytes\n");
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_SSL_DATA_IN, body, 3), "");
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_SSL_DATA_OUT, body, 3), "");
    EXPECT_EQ(CurlWrapper::debugText(CURLINFO_TEXT, "hello\n", 6), "== Info: hello\n");
}

TEST(goxCurlWrapperTrace, AnAuthorizationValueCutAcrossBlocksStaysHidden) {
    const std::string head = "POST /x HTTP/1.1\r\nHost: h\r\nAuthorization: Basic ZGVtbzpzM2NyZXQ=\r\n"
                             "Proxy-Authorization:  c2VjcmV0LXRva2Vu\r\nX-Long-Header-Name-Beyond-Any-Auth: v\r\n\r\n";
    const std::string masked = "POST /x HTTP/1.1\r\nHost: h\r\nAuthorization: Basic ****\r\n"
                               "Proxy-Authorization: ****\r\nX-Long-Header-Name-Beyond-Any-Auth: v\r\n\r\n";
    const std::string prefix = "=> Send header ";
    // The head in blocks of the given sizes through one transfer's state, prefixes taken off.
    auto traced = [&](const std::vector<size_t>& cuts) {
        CurlWrapper::DebugState state;
        std::string out;
        size_t from = 0;
        for (size_t to : cuts) {
            const std::string block = CurlWrapper::debugText(CURLINFO_HEADER_OUT, head.data() + from, to - from, state);
            EXPECT_EQ(block.rfind(prefix, 0), 0u);
            out += block.substr(prefix.size());
            // A reply head in between has its own state and does not disturb the request's.
            CurlWrapper::debugText(CURLINFO_HEADER_IN, "Authorization", 13, state);
            from = to;
        }
        return out;
    };
    EXPECT_EQ(traced({head.size()}), masked);
    for (size_t cut = 1; cut < head.size(); ++cut)
        EXPECT_EQ(traced({cut, head.size()}), masked) << "cut at " << cut;
    std::vector<size_t> everyByte;
    for (size_t i = 1; i <= head.size(); ++i)
        everyByte.push_back(i);
    EXPECT_EQ(traced(everyByte), masked);
}

TEST_F(CurlTls, ALongPasswordOverHttpsLeavesNothingOfItsBasicValueInTheTrace) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    trust();
    ASSERT_TRUE(goxLog::it()->isOn(goxLog::debug, "CurlWrapper"));
    // 60,000 characters that do not repeat within any short stretch.
    std::string password;
    uint32_t seed = 12345;
    const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int i = 0; i < 60000; ++i) {
        seed = seed * 1103515245u + 12345u;
        password += alphabet[(seed >> 16) % 62];
    }
    login("demo", password, server.httpsServer());
    const size_t before = logLines("CurlWrapper").size();
    std::string body;
    get("/restapi/whoami", body);
    std::string trace;
    const std::vector<std::string> lines = logLines("CurlWrapper");
    for (size_t i = before; i < lines.size(); ++i)
        trace += lines[i];
    // The head comes in more than one block, the first ending inside the value.
    EXPECT_NE(trace.find("Authorization: Basic ****"), std::string::npos) << trace.substr(0, 2000);
    // No stretch of 12 characters of the Basic value or of the password appears.
    const std::string basic = base64("demo:" + password);
    for (const std::string* secret : {&basic, static_cast<const std::string*>(&password)})
        for (size_t at = 0; at + 12 <= secret->size(); at += 6)
            ASSERT_EQ(trace.find(secret->substr(at, 12)), std::string::npos) << "at " << at;
}

TEST_F(CurlTest, TheDebugTraceOfATransferHoldsNoSecret) {
    SampleServerProcess server;
    ASSERT_TRUE(server.running());
    // Before the log is initialised every category is on, so the transfer is traced.
    ASSERT_TRUE(goxLog::it()->isOn(goxLog::debug, "CurlWrapper"));
    login("demo", "s3cret pw", "127.0.0.1", "127.0.0.1", server.httpPort, "proxyuser", "proxy pass");
    std::string reply;
    {
        CurlWrapper curl("/restapi/whoami", KEY, "executeRestAPIGet");
        curl.addPostFields("password=s3cret pw");
        curl.addDownloadFunction(collect, &reply, false);
        curl.perform();
    }
    std::string trace;
    for (const std::string& line : logLines("CurlWrapper"))
        trace += line;
    EXPECT_NE(trace.find("=> Send header POST http://127.0.0.1/restapi/whoami"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\r\nAuthorization: Basic ****\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("\r\nProxy-Authorization: Basic ****\r\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("=> Send data, 18 bytes\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find("http transfer info: name lookup "), std::string::npos) << trace;
    for (const std::string& secret : {std::string("s3cret"), base64("demo:s3cret pw"), base64("s3cret pw"),
                                      base64("proxyuser:proxy pass"), std::string("proxy pass")})
        EXPECT_EQ(trace.find(secret), std::string::npos) << secret << "\n" << trace;
}

// Transfers keep their connection: REST calls, uploads and downloads go out on one connection;
// a failed transfer, another user and another server each start a new one.
TEST_F(CurlTest, TransfersKeepTheirConnectionUntilAFailureAUserOrAServerChanges) {
    SampleServerProcess server;
    SampleServerProcess other;
    ASSERT_TRUE(server.running());
    ASSERT_TRUE(other.running());
    // The time-out is short only for the delayed transfer below, so that the others do not
    // depend on how fast a loaded machine answers them.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
    preferences.curlTimeout = 30;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    const auto timeout = [&](long seconds) {
        preferences.curlTimeout = seconds;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
    };
    goxInterfaceUtils::dropConnections();
    login("demo", "demo", server.httpServer());
    std::string body;
    const std::vector<unsigned char> bytes = {'x'};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(get("/restapi/whoami", body));
        {
            CurlWrapper upload("/IntegrationAPI/fileupload", "0xa7a00kKOVAErrorInDocumentUpload", "uploadFile");
            upload.formAdd("path", "/kept/" + std::to_string(i));
            upload.formAdd("data", bytes);
            upload.setUsePost();
            upload.addDownloadFunction(collect, &body, true);
            ASSERT_TRUE(upload.perform());
        }
        CurlWrapper download("/IntegrationAPI/documentdownload", "0xa7a00kKOVAErrorInDocumentDownload", "downloadFile");
        download.formAdd("bgProcessID", std::string("p-1"));
        download.addDownloadFunction(collect, &body, true);
        ASSERT_TRUE(download.perform());
    }
    EXPECT_EQ(server.count("requests"), 15);
    EXPECT_EQ(server.count("connections"), 1);

    // A failed transfer closes its connection: an error status and a time-out alike.
    int connections = 1;
    for (const char* fault : {"kind=http500&times=1", "kind=delay&ms=20000&times=1"}) {
        ASSERT_TRUE(server.injectFault("/restapi/whoami", fault));
        timeout(1);
        EXPECT_FALSE(get("/restapi/whoami", body)) << fault;
        timeout(30);
        EXPECT_TRUE(get("/restapi/whoami", body)) << fault;
        EXPECT_TRUE(get("/restapi/whoami", body)) << fault;
        EXPECT_EQ(server.count("connections"), ++connections) << fault;
    }

    // Another user's transfers never go out on a connection the first user opened, and back again
    // the first user's do not take the other's.
    login("editor", "edit & publish", server.httpServer());
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(body.substr(body.size() - 12), "user editor\n");
    login("demo", "demo", server.httpServer());
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("connections"), connections + 2);

    // Another server, then this one again.
    login("demo", "demo", other.httpServer());
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(other.count("connections"), 1);
    login("demo", "demo", server.httpServer());
    ASSERT_TRUE(get("/restapi/whoami", body));
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("connections"), connections + 3);
    // A new login drops what was kept.
    goxInterfaceUtils::dropConnections();
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("connections"), connections + 4);
}

TEST_F(CurlTls, AChangedCAFileStartsANewConnection) {
    SampleServerProcess server(with("loopback"));
    ASSERT_TRUE(server.running());
    trust();
    login("demo", "demo", server.httpsServer());
    std::string body;
    ASSERT_TRUE(get("/restapi/whoami", body));
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("connections"), 1);
    // The same certificates written again with one more line: loaded anew, on a new connection.
    std::ofstream(processFolder / "cacerts.pem", std::ios::app) << "\n";
    ASSERT_TRUE(get("/restapi/whoami", body));
    ASSERT_TRUE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("connections"), 2);
    // A file that no longer trusts the server: refused, although a trusted connection is open.
    TestCertificates otherCA;
    ASSERT_TRUE(otherCA.ok);
    std::filesystem::copy_file(otherCA.caFile(), processFolder / "cacerts.pem",
                               std::filesystem::copy_options::overwrite_existing);
    EXPECT_FALSE(get("/restapi/whoami", body));
    EXPECT_EQ(server.count("requests"), 4);
}

} // namespace goxCurlWrapperTest
