#pragma once
// A fixture for tests of the server clients: a temporary home with its process folder, the
// sample server (on the sample data set or a DataSetCopy), a login as a sample user, and what
// the host showed the user since.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "goxAuthenticateInterface.h"
#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "host/Session.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

namespace kovatest {

class SampleLoginTest : public ::testing::Test {
protected:
    // The login and the settings it brought end with the test, whatever the test's own TearDown.
    ~SampleLoginTest() override {
        goxDBInterface::it()->clearUserDetailForTesting();
        goxAuthenticateInterface::it()->resetForTesting();
    }
    void SetUp() override {
        std::filesystem::create_directories(home.processFolder());
        host::Session::current().clearAlerts();
        // Logged out, with nothing of an earlier test's server kept, as in a fresh process.
        goxDBInterface::it()->clearUserDetailForTesting();
    }

    // Starts the sample server on the data folder and logs in as "demo"; alerts of the login are
    // cleared and the server's counts reset, so a test sees only what it does itself.
    void startAndLogin(const std::string& dataDir = KOVA_SOURCE_DIR "/samples/server") {
        SampleServerProcess::Options options;
        options.dataDir = dataDir;
        server = std::make_unique<SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
        ASSERT_TRUE(login());
        host::Session::current().clearAlerts();
        server->reset();
    }

    bool login(const std::wstring& user = L"demo", const std::string& password = "demo") {
        std::string encoded =
            goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size());
        return goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), user, encoded,
                                                  L"", 0, L"", "");
    }

    // Requests of one operation since the last reset.
    int calls(const std::string& operation) const { return server->count("op " + operation); }
    // The last request the server received, head and body; empty when there is none.
    std::string lastRequest() const {
        std::vector<std::string> all = server->requests();
        return all.empty() ? std::string() : all.back();
    }

    static size_t alertCount() { return host::Session::current().alerts().size(); }
    // The text of an alert as UTF-8; empty when there is no such alert.
    static std::string alertText(size_t index = 0) {
        const auto& alerts = host::Session::current().alerts();
        return index < alerts.size()
                   ? goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alerts[index].text))
                   : std::string();
    }

    TempHome home;  // HOME points into it while the test runs
    std::unique_ptr<SampleServerProcess> server;
};

}  // namespace kovatest
