#pragma once
// A fixture for the service interfaces: the sample server on a copy of the data set, the
// connection logged in to it as "demo", and the alerts that failed calls raise.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "host/Session.h"
#include "support/DataSetCopy.h"
#include "support/SampleServerProcess.h"
#include "support/TempHome.h"

class LoggedInService : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.processFolder());
        start();
    }
    void TearDown() override { goxDBInterface::it()->setClock({}); }

    // (Re)starts the server on the data copy, as it stands now, and logs in.
    void start() {
        server.reset();
        kovatest::SampleServerProcess::Options options;
        options.dataDir = data.path();
        server = std::make_unique<kovatest::SampleServerProcess>(options);
        ASSERT_TRUE(server->running());
        ASSERT_TRUE(login(L"demo", "demo"));
        server->reset();
        host::Session::current().clearAlerts();
    }

    bool login(const std::wstring& user, const std::string& password) {
        return goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(server->httpServer()), user,
                                                  goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()),
                                                                         password.size()),
                                                  L"", 0, L"", "");
    }

    int calls(const std::string& operation) const { return server->count("op " + operation); }
    size_t alerts() const { return host::Session::current().alerts().size(); }
    // The last request the server received, head and body.
    std::string lastRequest() const {
        auto all = server->requests();
        return all.empty() ? std::string() : all.back();
    }

    TempHome home;
    kovatest::DataSetCopy data;
    std::unique_ptr<kovatest::SampleServerProcess> server;
};
