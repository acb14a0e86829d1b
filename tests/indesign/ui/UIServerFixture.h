#pragma once
// The UI plug-in with the sample server: started, and logged in through the logic module with
// V-100 as the saved version (so no choose-version dialog opens).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "UIPlugInFixture.h"
#include "goxBase64Utils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxUIDBFacade.h"
#include "support/SampleServerProcess.h"

namespace kovatest {

// The UI plug-in beside the logic module and a sample server of its own; nobody logged in.
class UIServerProcessFixture : public UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        std::filesystem::create_directories(fHome.processFolder());
        server = std::make_unique<SampleServerProcess>(SampleServerProcess::Options{});
        ASSERT_TRUE(server->running());
        host::Session::current().clearAlerts();
    }

    // The body of the last request of the operation; empty when none was made.
    std::string lastRequest(const std::string& operation) const
    {
        std::string last;
        for (const std::string& request : server->requests())
            if (request.find(":" + operation + ">") != std::string::npos)
                last = request;
        return last;
    }

    std::unique_ptr<SampleServerProcess> server;
};

// Logged in as "demo", with V-100 as the saved version.
class UIServerFixture : public UIServerProcessFixture {
protected:
    void SetUp() override
    {
        UIServerProcessFixture::SetUp();
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.displayVersion = L"V-100";
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        logIn();
    }
    // Logs in as "demo" to the current server; no alerts left.
    void logIn()
    {
        const std::string password = "demo";
        ASSERT_TRUE(goxUIDBFacade::it()->authenticate(
            goxKOVAStringUtils::fromUTF8(server->httpServer()), L"demo",
            goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(password.data()), password.size()), L"", 0,
            L"", ""));
        host::Session::current().clearAlerts();
    }
};

}  // namespace kovatest
