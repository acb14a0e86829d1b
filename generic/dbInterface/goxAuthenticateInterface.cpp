/*
 * Logs a user in over SOAP and answers questions about server settings from one cache. A login
 * compares interface versions, may fill the cache from the reply, compares build stamps and passes
 * the default asset path to the object retrieval service. Whether the settings came with the login
 * decides the rest: if they did, the cache is complete and lookups send no request; if not, each
 * setting is fetched on first use and dropped when the connection notifies its observers.
 */
#include "goxAuthenticateInterface.h"

#include <cctype>
#include <cstdlib>

#include "AuthenticationWSSoapBinding.h"
#include "SoapUserDetail.h"
#include "goxBuildStamp.h"
#include "goxDBInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReportError.h"

namespace {

// Shared by all three severities of version difference; only the alert also shows the two
// versions.
const char* const VERSION_MISMATCH_KEY = "0xa7a00kKOVAInterfaceVersionMissmatch";

// The leading decimal number of a version text ("7.1.0" reads 7.1), read in the classic locale.
double leadingDecimal(const std::string& text) {
    size_t end = 0;
    // Only the first dot is accepted, so "7.1.0" stops before its second dot and leaves "7.1".
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                 (text[end] == '.' && text.find('.') == end)))
        ++end;
    if (end == 0)
        return 0;
    return std::strtod(text.substr(0, end).c_str(), nullptr);
}

}  // namespace

goxAuthenticateInterface* goxAuthenticateInterface::it() {
    static goxAuthenticateInterface instance;
    return &instance;
}

goxAuthenticateInterface::goxAuthenticateInterface() {
    addSubject(goxDBInterface::it());
}

goxAuthenticateInterface::~goxAuthenticateInterface() {
    fConfigCache.clear();
}

std::string goxAuthenticateInterface::getPluginBuild() {
    return goxBuildStamp::kPluginBuild;
}

std::vector<std::string> goxAuthenticateInterface::splitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    // An empty separator would be found at every start without moving forward, so the loop below
    // would never end.
    if (separator.empty()) {
        pieces.push_back(text);
        return pieces;
    }
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == std::string::npos) {
            // The remainder is kept even when empty: "8.0." split at "." gives "8", "0" and "".
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::string goxAuthenticateInterface::getBuildTimestamp() {
    std::string path = std::string("gox/plugins/timestamp/indesign/kova-plugin.osx.") +
                       (goxKOVAUtils::runningAsServer() ? "server." : "client.") + "cs6" +
                       (goxKOVAUtils::runningAsServer() ? ".zip" : ".dmg");
    goxLogMessage::debug(GOX_SITE, "Calling rest API with URL: >%s<\n", path.c_str());
    std::vector<unsigned char> body;
    goxObjectRetrievalInterface::it()->executeRestAPIGet(path, 0, body);
    std::string stamp(body.begin(), body.end());
    // A body starting with exactly this tag is a page rather than a stamp. The empty result then
    // differs from the plug-in's own stamp, so authenticate() shows its build alert.
    if (stamp.compare(0, 6, "<html>") == 0)
        return {};
    return stamp;
}

std::wstring goxAuthenticateInterface::authenticate(const goxUserDetail& userDetail) {
    std::wstring result;
    AuthenticationWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, userDetail, proxy.soap, "authenticate", L"");
    SoapUserDetail<auth__UserDetail> request(userDetail);
    auth__authenticateResponse response;
    // A failed call returns before anything is stored, so the settings and the default asset path
    // of an earlier login stay as they were.
    if (!proxy.soap || proxy.auth__authenticate(request.get(), response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
        return result;
    }
    const auth__AuthReply* reply = response._return;
    if (!reply)
        return result;

    // A status other than OK goes back to the caller unchanged, with the checks below skipped.
    result = goxKOVAStringUtils::fromUTF8(reply->status);
    std::wstring defaultAssetPath;
    if (result == goxDBInterface::getOKString()) {
        // Interface version: another major version (or a malformed one) fails the login, another
        // minor version logs a warning, another patch level an info line.
        std::vector<std::string> server = splitString(reply->version, ".");
        std::vector<std::string> own = splitString(INTERFACE_VERSION, ".");
        std::wstring mismatch = goxKOVAStringUtils::fromUTF8(reply->version) + L" != " +
                                goxKOVAStringUtils::fromUTF8(INTERFACE_VERSION);
        // The size test comes first because the branches below index up to the third piece.
        // Against "8.0.0", a server at "8.1.0" only logs a warning, while "7.0.0" or "8.0" alerts
        // and empties the result.
        if (server.size() < 3 || own.size() < 3 || server[0] != own[0]) {
            goxShowAlert::method(GOX_SITE, VERSION_MISMATCH_KEY, mismatch, goxLog::error);
            result.clear();
        } else if (server[1] != own[1]) {
            goxLogMessage::warning(GOX_SITE, "%s", VERSION_MISMATCH_KEY);
        } else if (server[2] != own[2]) {
            goxLogMessage::info(GOX_SITE, "%s", VERSION_MISMATCH_KEY);
        }

        // Servers above interface version 6.2 send every setting with the login.
        fSettingsFromLogin = server.size() >= 2 && leadingDecimal(reply->version) > 6.2;
        if (fSettingsFromLogin) {
            fConfigCache.clear();
            // Null entries are skipped, and emplace keeps the first value when a name occurs
            // twice.
            for (const auth__ConfigValue* value : reply->configValues)
                if (value)
                    fConfigCache.emplace(goxKOVAStringUtils::fromUTF8(value->name),
                                         goxKOVAStringUtils::fromUTF8(value->value));
        }

        // The server should publish this very build; a difference alerts but the login stands.
        // A playback's login has no server to ask: its recording holds no stamp.
        const std::string stamp = goxLog::it()->isPlayBackRunning() ? goxBuildStamp::kPluginBuild : getBuildTimestamp();
        if (stamp != goxBuildStamp::kPluginBuild)
            goxShowAlert::method(GOX_SITE, "0xa7a00kKOVABuildMissmatch",
                                 goxKOVAStringUtils::fromUTF8(stamp + " != " + goxBuildStamp::kPluginBuild), goxLog::error);

        defaultAssetPath = goxKOVAStringUtils::fromUTF8(reply->defaultAssetPath);
        const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder();
        // Alerts when no asset path can be used: no location is set in the preferences, and the
        // server's default is either not wanted or empty.
        if (preferences.assetLocation.empty() && (!preferences.useDefaultAssetPath || defaultAssetPath.empty()))
            goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVACDBAssetPathNotSet", goxLog::error);
    }
    // Reached for every reply, whatever its status; one that is not OK replaces the earlier
    // default path with an empty one.
    goxObjectRetrievalInterface::it()->setDefaultAssetPath(defaultAssetPath);
    return result;
}

std::wstring goxAuthenticateInterface::getConfigValue(const std::wstring& name) {
    auto cached = fConfigCache.find(name);
    if (cached != fConfigCache.end())
        return cached->second;
    const goxUserDetail& user = goxDBInterface::it()->getUserDetail();
    // Without complete credentials the empty answer is not cached, so the same name is asked for
    // again after a login. With settings from the login, a name missing from the cache is one the
    // server did not send, and no request is made.
    if (user.userName.empty() || user.password.empty() || user.server.empty() || fSettingsFromLogin)
        return {};

    std::wstring value;
    AuthenticationWSSoapBinding proxy;
    goxInterfaceUtils::configureSoap(proxy.endpoint, user, proxy.soap, "getConfigValue", L"");
    SoapUserDetail<auth__UserDetail> request(user);
    auth__getConfigSettingResponse response;
    if (!proxy.soap ||
        proxy.auth__getConfigSetting(request.get(), goxKOVAStringUtils::toUTF8(name), response) != SOAP_OK) {
        goxReportError::method(GOX_SITE, "%s", goxInterfaceUtils::makeErrorMessage(proxy.soap).c_str());
    } else if (response._return) {
        if (response._return->status != "OK")
            goxReportError::method(GOX_SITE, "WebService returned error %s", response._return->status.c_str());
        else
            value = goxKOVAStringUtils::fromUTF8(response._return->value);
    }
    // A failed lookup is cached too, so it is not repeated until the cache is emptied.
    fConfigCache[name] = value;
    return value;
}

void goxAuthenticateInterface::update(Subject* subject) {
    // Settings from the login must survive this, because getConfigValue() would not ask for them
    // again and they would read as empty until the next login.
    if (subject == goxDBInterface::it() && !fSettingsFromLogin)
        fConfigCache.clear();
}
