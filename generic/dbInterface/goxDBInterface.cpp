/*
 * Holds the process's single login and the two lists fetched for it. authenticate() either answers
 * a repeated login from the time window or replaces the stored user and asks the server. The list
 * getters then fetch with that stored user on first use, and the name lookups search what they
 * return. clearCache() empties both lists and notifies the observers, and login, reload and
 * playback all rely on it to discard old data. PlayBackLogin moves the login state out of the
 * singleton and later back in.
 */
#include "goxDBInterface.h"

#include <fstream>

#include "goxAuthenticateInterface.h"
#include "goxBase64Utils.h"
#include "goxContextInterface.h"
#include "goxConvInterface.h"
#include "goxInterfaceUtils.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxObjectRetrievalInterface.h"
#include "goxServiceResult.h"
#include "goxWorkspaceInterface.h"

goxDBInterface* goxDBInterface::it() {
    static goxDBInterface instance;
    return &instance;
}

goxDBInterface::goxDBInterface() {
    clearCache();
}

goxDBInterface::~goxDBInterface() = default;

// The reference points into the stored login while there is one, so it must not be kept across a
// call that may replace or reset that login, such as authenticate().
const goxUserDetail& goxDBInterface::getUserDetail() const {
    static const goxUserDetail mt;
    return fUserDetail ? *fUserDetail : mt;
}

void goxDBInterface::setUserDetailForTesting(const goxUserDetail& userDetail) {
    fUserDetail = std::make_unique<goxUserDetail>(userDetail);
}

time_t goxDBInterface::now() const {
    return fClock ? fClock() : time(nullptr);
}

std::string goxDBInterface::readServerPassword() {
    std::wstring path = goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kProcessFolder, SERVER_PASSWORD_FILE);
    std::ifstream in(goxKOVAStringUtils::toUTF8(path), std::ios::binary);
    if (!in)
        return {};
    // The lines up to the first empty one (or the end of the file), joined.
    std::string text, line;
    // An empty line ends the password: lines "ab", "cd", "", "ef" give "abcd".
    while (std::getline(in, line) && !line.empty())
        text += line;
    if (text.empty())
        return {};
    std::string prefix = goxLog::it()->getDynamicConfigSetting(SERVER_PASSWORD_PREFIX_SETTING);
    if (prefix.empty())
        prefix = DEFAULT_SERVER_PASSWORD_PREFIX;
    // Encoded because authenticate() handles passwords as Base64 text; the result is then compared
    // and stored like a password passed in.
    std::string composed = prefix + text;
    return goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(composed.data()), composed.size());
}

bool goxDBInterface::authenticate(const std::wstring& server, const std::wstring& userName,
                                  const std::string& password, const std::wstring& proxyHost, int proxyPort,
                                  const std::wstring& proxyUser, const std::string& proxyPassword) {
    // Read once, so the window is checked and restarted from the same instant, however long the
    // login call takes.
    const time_t current = now();
    std::string effectivePassword = password;
    if (effectivePassword.empty() && goxKOVAUtils::runningAsServer())
        effectivePassword = readServerPassword();

    goxLog* log = goxLog::it();
    bool keepCaches = false;
    if (fUserDetail) {
        // While exchanges are recorded every login starts afresh.
        if (!log->isRecordingComms()) {
            const goxUserDetail& stored = *fUserDetail;
            bool sameConnection = server == stored.server && proxyHost == stored.proxyHost &&
                                  proxyPort == stored.proxyPort && proxyUser == stored.proxyUser &&
                                  proxyPassword == stored.proxyPassword;
            bool sameUser = userName == stored.userName && effectivePassword == stored.password;
            // The end is exclusive: a login at 1000 sets 1600, so an identical one at 1599 returns
            // at once and one at 1600 calls the server.
            bool inWindow = static_cast<int32_t>(current) < fNextNotifyTime;
            if (sameConnection && sameUser && inWindow)
                return true;
            // In the server edition another user on the same server and proxy shares the caches.
            keepCaches = sameConnection && !sameUser && inWindow && goxKOVAUtils::runningAsServer();
        }
        fUserDetail.reset();
    }

    // A new login starts on new connections: none kept for the previous login is used again.
    goxInterfaceUtils::dropConnections();
    // Stored before the server has accepted it, because transports such as CurlWrapper read the
    // connection's current user; a refusal takes it out again below.
    fUserDetail = std::make_unique<goxUserDetail>(userName, effectivePassword, server, proxyHost, proxyPort, proxyUser,
                                                  proxyPassword);
    std::wstring status = goxAuthenticateInterface::it()->authenticate(*fUserDetail);
    if (status != getOKString()) {
        fUserDetail.reset();
        goxInterfaceUtils::dropConnections();
        clearCache();
        fNextNotifyTime = 0;
        return false;
    }

    // A running playback takes precedence: even with recording on, only the recorded document is
    // marked for opening.
    if (log->isRecordingComms() && !log->isPlayBackRunning()) {
        log->setRecordDocumentPending(true);
        log->setDownloadCounter(1);
    } else if (log->isPlayBackRunning()) {
        log->setOpenRecordedDocumentPending(true);
    }

    // Shared caches keep their window too: if one user logs in at 1000 and another shares the
    // caches from 1300, the window still ends at 1600.
    if (!keepCaches) {
        clearCache();
        fNextNotifyTime = static_cast<int32_t>(current + LOGIN_WINDOW_SECONDS);
    }
    goxConvInterface::it()->checkConvTableSettings();
    return true;
}

// Moving the user out leaves none stored, so the playback's login cannot be answered from the
// window or keep the live caches.
goxDBInterface::PlayBackLogin::PlayBackLogin() {
    goxDBInterface* connection = it();
    fUser = std::move(connection->fUserDetail);
    fNextNotifyTime = connection->fNextNotifyTime;
    connection->fNextNotifyTime = 0;
    fSettings = goxAuthenticateInterface::it()->getLoginSettings();
    fAssetPath = goxObjectRetrievalInterface::it()->getDefaultAssetPath();
}

// The live user goes back before clearCache() notifies, so an observer that fetches again does so
// as that user.
goxDBInterface::PlayBackLogin::~PlayBackLogin() {
    goxDBInterface* connection = it();
    goxInterfaceUtils::dropConnections();
    connection->fUserDetail = std::move(fUser);
    connection->clearCache();
    connection->fNextNotifyTime = fNextNotifyTime;
    goxAuthenticateInterface::it()->setLoginSettings(std::move(fSettings));
    goxObjectRetrievalInterface::it()->setDefaultAssetPath(fAssetPath);
}

// The stored user and the login window stay as they are, whatever the server replies.
void goxDBInterface::reload() {
    clearCache();
    if (fUserDetail)
        goxAuthenticateInterface::it()->authenticate(*fUserDetail);
}

void goxDBInterface::clearCache() {
    fWorkspacesLoaded = false;
    while (!fWorkspaces.empty())
        fWorkspaces.pop_back();
    fContextsLoaded = false;
    while (!fContexts.empty())
        fContexts.pop_back();
    // Notified last, when both flags are already reset, so an observer asking for a list gets a
    // fresh one.
    notify();
}

// The flag marks the fetch as done, so an empty list is not fetched again before clearCache().
// While logged out it stays false, and the first call after a login fetches.
const std::vector<goxContextDetail>& goxDBInterface::getContextDetail() {
    if (!fContextsLoaded && fUserDetail) {
        fContexts = goxContextInterface::getContextList(*fUserDetail);
        fContextsLoaded = true;
    }
    return fContexts;
}

const std::vector<goxWorkspaceDetail>& goxDBInterface::getWorkspaceDetail() {
    if (!fWorkspacesLoaded && fUserDetail) {
        fWorkspaces = goxWorkspaceInterface::getWorkspaceList(*fUserDetail);
        fWorkspacesLoaded = true;
    }
    return fWorkspaces;
}

std::wstring goxDBInterface::getContextName(const goxContextID& id) {
    for (const goxContextDetail& detail : getContextDetail())
        if (detail.fID.compare(id) == 0)
            return detail.fName;
    return {};
}

std::wstring goxDBInterface::getWorkspaceName(const goxWorkspaceID& id) {
    for (const goxWorkspaceDetail& detail : getWorkspaceDetail())
        if (detail.fID.compare(id) == 0)
            return detail.fName;
    return {};
}

const goxWorkspaceID& goxDBInterface::getMainWorkspaceID() {
    static const goxWorkspaceID mainWorkspace(L"Main");
    return mainWorkspace;
}

const std::wstring& goxDBInterface::getOKString() {
    static const std::wstring ok(L"OK");
    return ok;
}

bool goxDBInterface::isOK(const goxServiceResult& result) const {
    return result.status == getOKString();
}

// callWorkbench() chooses the link's page and editor from 1, 2 and 3, so these numbers must stay
// in step with its switch.
int goxDBInterface::getObjectTypeKind(const goxKOVAObjectRef& ref) const {
    const std::wstring& type = ref.getObjectTypeID();
    if (type == L"Product")
        return 1;
    if (type == L"Asset")
        return 2;
    if (type == L"Version")
        return 8;
    if (type == L"Classification")
        return 3;
    return -1;
}
