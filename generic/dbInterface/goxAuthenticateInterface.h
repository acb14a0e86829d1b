#pragma once
// Client of the server's authentication service: the login call with its interface version and
// build checks, the server's configuration settings, and the plug-in's build stamp.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Observer.h"

class goxUserDetail;

class goxAuthenticateInterface : public Observer {
public:
    // The interface version this plug-in speaks: three parts separated by ".".
    static constexpr const char* INTERFACE_VERSION = "8.0.0";

    static goxAuthenticateInterface* it();
    ~goxAuthenticateInterface() override;

    // The login call: the reply's status, or empty when no usable reply arrived or the server's
    // interface version does not match. Checks the build stamp the server publishes, keeps the
    // settings that come with the reply and hands the server's asset path on.
    std::wstring authenticate(const goxUserDetail& userDetail);
    // A server setting by name; empty when unset or unavailable. Cached.
    std::wstring getConfigValue(const std::wstring& name);
    // The build stamp of this plug-in.
    static std::string getPluginBuild();

    // Drops settings that were asked for one by one; settings delivered with the login stay.
    void update(Subject* subject) override;

    // The pieces of `text` between occurrences of `separator`; always at least one.
    static std::vector<std::string> splitString(const std::string& text, const std::string& separator);
    // The build stamp the server publishes for this plug-in's installer package; empty when the
    // server answered with a page.
    static std::string getBuildTimestamp();

    bool isSettingsFromLogin() const { return fSettingsFromLogin; }
    // The server's settings as the last login left them (delivered with it, or asked for since),
    // to be set aside and put back whole.
    struct LoginSettings {
        bool fromLogin = false;
        std::map<std::wstring, std::wstring> values;
    };
    LoginSettings getLoginSettings() const { return {fSettingsFromLogin, fConfigCache}; }
    void setLoginSettings(LoginSettings settings)
    {
        fSettingsFromLogin = settings.fromLogin;
        fConfigCache = std::move(settings.values);
    }
    // Forgets the settings of the last login, as a fresh process has none. For tests.
    void resetForTesting()
    {
        fConfigCache.clear();
        fSettingsFromLogin = false;
    }

private:
    goxAuthenticateInterface();

    bool fSettingsFromLogin = false;
    std::map<std::wstring, std::wstring> fConfigCache;
};
