#pragma once
// The process-wide object retrieval service: how the plug-in reads server objects. This holds
// the host format name, the asset location the server announced at login and the plain REST GET
// of a server path.
#include <string>
#include <vector>

class goxObjectRetrievalInterface {
public:
    // The service, created on first use; never null.
    static goxObjectRetrievalInterface* it();

    // The host format name sent with object requests: "InDesign".
    static const std::string& getFormat();

    // The asset location the server announced at the last login whose reply arrived (empty
    // after a failed login); written by the login.
    void setDefaultAssetPath(const std::wstring& path) { serverAssetLocation = path; }
    const std::wstring& getDefaultAssetPath() const { return serverAssetLocation; }

    // The asset location that applies: the server's when the "UDAP" preference is on and the
    // server announced one, else the "AL" preference (which may be empty).
    std::wstring getAssetLocation() const;

    // GETs a server path (a "/" is put in front when missing) with the current login and appends
    // the body bytes to `body`, reserving `sizeHint` bytes first when not 0. Without a complete
    // login or with an empty path it does nothing; transfer errors are reported by the HTTP client.
    void executeRestAPIGet(const std::string& path, unsigned long sizeHint, std::vector<unsigned char>& body);

private:
    goxObjectRetrievalInterface() = default;
    goxObjectRetrievalInterface(const goxObjectRetrievalInterface&) = delete;
    goxObjectRetrievalInterface& operator=(const goxObjectRetrievalInterface&) = delete;

    std::wstring serverAssetLocation;
};
