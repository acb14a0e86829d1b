#pragma once
// The logic plug-in's one connection to the server: the logged-in user, the login itself, the
// user's context and workspace lists, and the subject whose notification tells every caching
// service to drop its caches.
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Subject.h"
#include "goxAuthenticateInterface.h"
#include "goxContextDetail.h"
#include "goxUserDetail.h"
#include "goxWorkspaceDetail.h"

class goxKOVAObjectRef;
class goxServiceResult;

class goxDBInterface : public Subject {
public:
    // Seconds within which a login repeated with identical values is answered without a call.
    static constexpr int32_t LOGIN_WINDOW_SECONDS = 600;
    // The dynamic setting of the log options that holds the text put in front of the server
    // edition's stored password, and its value when the setting is absent.
    static constexpr const char* SERVER_PASSWORD_PREFIX_SETTING = "serverPasswordPrefix";
    static constexpr const char* DEFAULT_SERVER_PASSWORD_PREFIX = "wpapuxswylc:";
    // The file in the process folder that holds the server edition's password.
    static constexpr const wchar_t* SERVER_PASSWORD_FILE = L"dbPassword";

    static goxDBInterface* it();
    ~goxDBInterface() override;

    bool isConnected() const { return fUserDetail != nullptr; }
    // The logged-in user, or an empty detail (empty texts, port 0) while logged out.
    const goxUserDetail& getUserDetail() const;

    // Logs in; both passwords are Base64 text. True on success; on failure the user is logged
    // out. A login repeated with the same values within the window makes no call.
    bool authenticate(const std::wstring& server, const std::wstring& userName, const std::string& password,
                      const std::wstring& proxyHost, int proxyPort, const std::wstring& proxyUser,
                      const std::string& proxyPassword);
    // Clears the caches and repeats the login call with the stored user detail.
    void reload();
    // Drops both lists, then notifies the observers.
    void clearCache();

    // The lists of the logged-in user, fetched once per cache generation.
    const std::vector<goxContextDetail>& getContextDetail();
    const std::vector<goxWorkspaceDetail>& getWorkspaceDetail();
    // Name of the first listed entry with that ID; empty when none.
    std::wstring getContextName(const goxContextID& id);
    std::wstring getWorkspaceName(const goxWorkspaceID& id);

    // The main workspace ("Main"): one process-wide ID, made on first use and never changed.
    static const goxWorkspaceID& getMainWorkspaceID();
    // "OK", the status of every successful reply.
    static const std::wstring& getOKString();
    bool isOK(const goxServiceResult& result) const;
    // 1 product, 2 asset, 8 version, 3 classification, -1 anything else.
    int getObjectTypeKind(const goxKOVAObjectRef& ref) const;

    // The wall clock in seconds that the login window is measured with; tests replace it.
    // An empty function restores the system clock.
    void setClock(std::function<time_t()> clock) { fClock = std::move(clock); }

    // Sets the live login aside while it lives, so that a playback logs in afresh as the
    // recording's user, and puts it back when it ends, however the playback ends: the same user,
    // password, server and proxy, the same login window and what the login brought (the server's
    // settings and asset path), so that the next live call goes out as before without a new
    // login. What the services cached meanwhile, and the connections kept, came from the
    // recording: they are dropped when the live login is back.
    class PlayBackLogin {
    public:
        PlayBackLogin();
        ~PlayBackLogin();
        PlayBackLogin(const PlayBackLogin&) = delete;
        PlayBackLogin& operator=(const PlayBackLogin&) = delete;

    private:
        std::unique_ptr<goxUserDetail> fUser;
        int32_t fNextNotifyTime = 0;
        goxAuthenticateInterface::LoginSettings fSettings;
        std::wstring fAssetPath;
    };

    // Installs a user detail as the logged-in user without asking the server; for tests of the
    // transports, which only read it.
    void setUserDetailForTesting(const goxUserDetail& userDetail);
    void clearUserDetailForTesting() { fUserDetail.reset(); }

private:
    goxDBInterface();

    time_t now() const;
    // The server edition's password from "dbPassword", as Base64 of the prefix and the file's
    // lines; empty when the file is missing, unreadable or empty. Never logged.
    static std::string readServerPassword();

    std::unique_ptr<goxUserDetail> fUserDetail;
    bool fWorkspacesLoaded = false;
    std::vector<goxWorkspaceDetail> fWorkspaces;
    bool fContextsLoaded = false;
    std::vector<goxContextDetail> fContexts;
    // End of the window within which an identical login does nothing; 0 when there is none.
    int32_t fNextNotifyTime = 0;
    std::function<time_t()> fClock;
};
