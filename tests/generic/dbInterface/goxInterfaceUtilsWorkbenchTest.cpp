// The desktop client link: the bytes of the "kova://" link each kind of frame writes to the
// client's local socket, escaped values, and a client that is missing or hangs up.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "goxInterfaceUtils.h"
#include "goxKOVAPageItemDataHolder.h"
#include "support/SampleServerProcess.h"

namespace goxInterfaceUtilsWorkbenchTest {

namespace {

// A listening Unix-domain socket standing in for the desktop client.
class Listener {
public:
    explicit Listener(const std::string& path) {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), std::min(path.size(), sizeof address.sun_path - 1));
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(fd, 64) == 0;
    }
    ~Listener() {
        stopClosing();
        ::close(fd);
    }

    // True when a connection is waiting to be accepted.
    bool pending() const {
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    // Accepts one waiting connection and reads it to its end.
    std::string receive() {
        if (!pending())
            return "<no connection>";
        int c = ::accept(fd, nullptr, nullptr);
        std::string bytes;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(c, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<size_t>(n));
        ::close(c);
        return bytes;
    }
    // From now on, every connection is closed as soon as it is accepted, unread.
    void closeEveryConnection() {
        closer = std::thread([this] {
            while (!stop) {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 20) > 0)
                    ::close(::accept(fd, nullptr, nullptr));
            }
        });
    }
    void stopClosing() {
        stop = true;
        if (closer.joinable())
            closer.join();
    }

    int fd = -1;
    bool bound = false;

private:
    std::atomic<bool> stop{false};
    std::thread closer;
};

goxKOVAPageItemDataHolder frame(const std::wstring& id, const std::wstring& type, const std::wstring& context,
                                const std::wstring& workspace) {
    goxKOVAPageItemDataHolder holder;
    holder.objectRef = goxKOVAObjectRef(id, type);
    holder.setTemplateContextID(goxContextID(context));
    holder.setWorkspaceID(goxWorkspaceID(workspace));
    return holder;
}

class Workbench : public ::testing::Test {
protected:
    void SetUp() override { goxInterfaceUtils::setWorkbenchSocketPath(socketPath); }
    void TearDown() override { goxInterfaceUtils::setWorkbenchSocketPath(""); }

    kovatest::TempFolder folder;
    std::string socketPath = folder.file("kova.sock");
};

}  // namespace

TEST_F(Workbench, WritesTheLinkOfEachKindWithEscapedValues) {
    Listener client(socketPath);
    ASSERT_TRUE(client.bound);
    struct Case {
        goxKOVAPageItemDataHolder holder;
        std::string link;
    };
    const Case cases[] = {
        {frame(L"P-1", L"Product", L"1", L"Autumn2026"),
         "kova://product?contextid=1&workspaceid=Autumn2026&editor=Product&id=P-1"},
        // No context: the next key follows the "?" directly.
        {frame(L"A-7", L"Asset", L"", L"Main"), "kova://asset?workspaceid=Main&editor=Asset&id=A-7"},
        {frame(L"C 1", L"Classification", L"2", L"Spring 2025"),
         "kova://classification?contextid=2&workspaceid=Spring+2025&editor=Classification&id=C+1"},
        // Another kind: no kind part and no editor.
        {frame(L"V1001", L"Version", L"1", L"Main"), "kova://&contextid=1&workspaceid=Main&id=V1001"},
        // Values cannot add or change link parameters.
        {frame(L"a&editor=Asset", L"Product", L"1", L"Main"),
         "kova://product?contextid=1&workspaceid=Main&editor=Product&id=a%26editor%3DAsset"},
        {frame(L"50%", L"Product", L"1", L"Main"), "kova://product?contextid=1&workspaceid=Main&editor=Product&id=50%25"},
        {frame(L"x=y#z", L"Asset", L"1", L"Main"), "kova://asset?contextid=1&workspaceid=Main&editor=Asset&id=x%3Dy%23z"},
        {frame(L"a+b c", L"Asset", L"1", L"Main"), "kova://asset?contextid=1&workspaceid=Main&editor=Asset&id=a%2Bb+c"},
        {frame(L"Gr\u00f6\u00dfe/1", L"Product", L"3", L"Main"),
         "kova://product?contextid=3&workspaceid=Main&editor=Product&id=Gr\xc3\xb6\xc3\x9f" "e/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_TRUE(goxInterfaceUtils::callWorkbench(c.holder));
        EXPECT_EQ(client.receive(), c.link);
    }
}

TEST_F(Workbench, FalseWithoutAnObjectReferenceOrAClient) {
    {
        Listener client(socketPath);
        ASSERT_TRUE(client.bound);
        EXPECT_FALSE(goxInterfaceUtils::callWorkbench(frame(L"", L"Product", L"1", L"Main")));
        EXPECT_FALSE(goxInterfaceUtils::callWorkbench(frame(L"P-1", L"", L"1", L"Main")));
        EXPECT_FALSE(client.pending());
    }
    // The socket file is left behind by the closed listener; nobody listens on it.
    EXPECT_FALSE(goxInterfaceUtils::callWorkbench(frame(L"P-1", L"Product", L"1", L"Main")));
    goxInterfaceUtils::setWorkbenchSocketPath(folder.file("missing.sock"));
    EXPECT_FALSE(goxInterfaceUtils::callWorkbench(frame(L"P-1", L"Product", L"1", L"Main")));
}

TEST_F(Workbench, APathTheAddressCannotHoldIsNotCut) {
    const size_t room = sizeof(sockaddr_un::sun_path) - 1;
    std::string cut = folder.file(std::string(room - folder.path.string().size() - 1, 'p'));
    ASSERT_EQ(cut.size(), room);
    Listener client(cut);
    ASSERT_TRUE(client.bound);
    goxInterfaceUtils::setWorkbenchSocketPath(cut + "-longer-than-the-address");
    EXPECT_FALSE(goxInterfaceUtils::callWorkbench(frame(L"P-1", L"Product", L"1", L"Main")));
    EXPECT_FALSE(client.pending());
    // The longest path that fits is used whole.
    goxInterfaceUtils::setWorkbenchSocketPath(cut);
    EXPECT_TRUE(goxInterfaceUtils::callWorkbench(frame(L"P-1", L"Product", L"1", L"Main")));
    EXPECT_EQ(client.receive(), "kova://product?contextid=1&workspaceid=Main&editor=Product&id=P-1");
}

TEST_F(Workbench, AClientThatHangsUpDoesNotKillTheHost) {
    Listener client(socketPath);
    ASSERT_TRUE(client.bound);
    client.closeEveryConnection();
    for (int i = 0; i < 300; ++i)
        goxInterfaceUtils::callWorkbench(frame(L"P-" + std::to_wstring(i), L"Product", L"1", L"Main"));
    // A link larger than the socket buffers cannot be written whole before the client hangs up.
    EXPECT_FALSE(goxInterfaceUtils::callWorkbench(frame(std::wstring(4 << 20, L'x'), L"Product", L"1", L"Main")));
    client.stopClosing();
}

} // namespace goxInterfaceUtilsWorkbenchTest
