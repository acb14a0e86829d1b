#pragma once
// The logged-in user with the connection settings. Kept in memory only, never written to disk.
// Both passwords are held as the Base64 text of their UTF-8 bytes; only the transports decode
// them, where the clear text is needed.
#include <cstdint>
#include <string>

class goxUserDetail {
public:
    goxUserDetail() = default;
    goxUserDetail(const std::wstring& userName, const std::string& password, const std::wstring& server,
                  const std::wstring& proxyHost, int32_t proxyPort, const std::wstring& proxyUser,
                  const std::string& proxyPassword)
        : userName(userName), password(password), server(server), proxyHost(proxyHost), proxyPort(proxyPort),
          proxyUser(proxyUser), proxyPassword(proxyPassword) {}

    // True when a service call may go out: user name, password and server are all set.
    bool hasCredentials() const { return !userName.empty() && !password.empty() && !server.empty(); }

    std::wstring userName;
    std::string password;  // Base64
    // A host with an optional port, or a whole address prefix beginning with a scheme.
    std::wstring server;
    std::wstring proxyHost;  // empty: no proxy
    int32_t proxyPort = 0;
    std::wstring proxyUser;
    std::string proxyPassword;  // Base64
};
