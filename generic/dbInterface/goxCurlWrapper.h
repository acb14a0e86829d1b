#pragma once
// goxInterfaceUtils::CurlWrapper: one HTTP transfer to one path of the configured server, for
// uploads, downloads and REST calls. It takes the server, the credentials and the proxy from the
// connection's current user detail, authenticates with HTTP Basic authentication, verifies HTTPS
// servers against the CA file, shows every transfer error under the caller's alert key, and
// times itself in the category "appserver call".
//
// Order of use: construct, add form parts or post fields, set the receiver, perform, destroy.
// Without a complete user detail (user name, password and server) the wrapper is inert and
// perform() is false, silently.
//
// A reply is bounded: once more bytes arrive than the preferences allow ("RSL", or "DSL" for a
// download, goxInterfaceUtils::replyLimit), or the server announces more, the transfer ends and
// an alert names the bound.
//
// Connections are kept: each thread keeps one library handle between transfers, with the
// connection it left open, and the next transfer on that thread uses it again when it is made for
// the same server, proxy, user and CA file (the file's identity included, so a replaced file is
// loaded anew). A transfer made for anything else, a failed transfer and dropKeptConnections()
// close the kept connection; two threads or two users never share one.
#include <cstddef>
#include <string>
#include <vector>

#include <curl/curl.h>

#include "goxInterfaceUtils.h"
#include "goxPerformance.h"

class goxUserDetail;

class goxInterfaceUtils::CurlWrapper : public goxPerformance::Item {
public:
    // The receiver of the response: takes size * count bytes and returns how many it took.
    using WriteFunction = size_t (*)(char* data, size_t size, size_t count, void* userData);

    // `errorKey` is borrowed and must outlive the wrapper; `name` names the timing item.
    CurlWrapper(const char* path, const char* errorKey, const char* name);
    ~CurlWrapper() override;
    CurlWrapper(const CurlWrapper&) = delete;
    CurlWrapper& operator=(const CurlWrapper&) = delete;

    // Text parts: name and text (up to its first zero character) are copied.
    void formAdd(const char* name, const std::string& text);
    void formAdd(const char* name, const std::wstring& text);
    // A part of type "application/octet-stream" sent from the vector itself, which must stay
    // alive and unchanged until perform() returns.
    void formAdd(const char* name, const std::vector<unsigned char>& bytes);

    // Posts the form as a multipart body.
    void setUsePost();
    // Posts the text as the raw body (the form, attached first, is superseded by it).
    void addPostFields(const std::string& text);
    // Sets the receiver of the response body; with `post` the form is posted.
    void addDownloadFunction(WriteFunction function, void* userData, bool post);
    // The transfer fetches an asset or a file: it is bounded by the download setting ("DSL").
    void boundAsDownload();
    // The receiver also gets the response head.
    void requestHeader();

    // Runs the transfer: true when it completed with an HTTP status below 400. Transfer errors
    // are shown under the error key; an HTTP status of 400 or above is only logged.
    bool perform();
    // The HTTP status of the last transfer that completed (0 before one did).
    long getResponseCode() const { return responseCode; }
    // Whether the last transfer ended at the bound on its reply, and the bound.
    bool passedLimit() const { return limitPassed; }
    const goxInterfaceUtils::ReplyLimit& getLimit() const { return limit; }

    // Shows and logs a failed library call; true when `code` is an error.
    bool reportCurlCode(CURLcode code);

    // Where the masking of one stream of header lines stands between two blocks: the library
    // hands a request or reply head over in blocks cut anywhere (over TLS a long head comes in
    // several), a header name or an authorization value included.
    struct HeaderMask {
        enum class At { Name, Other, Blank, Scheme, Hidden };
        At at = At::Name;
        std::string name;    // the line's text before its colon, while it may name an auth header
        std::string scheme;  // the value's first word, held back until a blank shows it is the scheme
    };
    // The debug trace's state for one transfer: the sent and the received head.
    struct DebugState {
        HeaderMask sent;
        HeaderMask received;
    };

    // The debug trace's form of one block of the library's debug data: the credentials of auth
    // headers are masked (a value cut across blocks included, through the transfer's state),
    // body and TLS bytes are given by their length only. Empty for blocks not traced.
    static std::string debugText(curl_infotype type, const char* data, size_t size, DebugState& state);
    // The same for a block that holds whole header lines.
    static std::string debugText(curl_infotype type, const char* data, size_t size);

    // Closes the connections kept between transfers: this thread's at once, every other thread's
    // before its next transfer.
    static void dropKeptConnections();

private:
    curl_slist* setCurlConnection(const std::string& path);
    void attachForm();
    curl_mimepart* addPart(const char* name);
    void logCurlStatistics();
    static int curlDebug(CURL* handle, curl_infotype type, char* data, size_t size, void* userData);
    // Counts the bytes for the bound and hands them to the receiver.
    static size_t boundedWrite(char* data, size_t size, size_t count, void* wrapper);

    const goxUserDetail* userDetail = nullptr;
    const char* errorKey = nullptr;
    CURL* handle = nullptr;
    curl_mime* form = nullptr;
    curl_slist* headerList = nullptr;
    bool formAttached = false;
    DebugState debugState;  // of the transfer that perform() runs
    // What the handle's connections are made for; the handle is kept after the transfer under it.
    std::string connection;
    bool failed = false;
    long responseCode = 0;
    WriteFunction writeFunction = nullptr;
    void* writeData = nullptr;
    goxInterfaceUtils::ReplyLimit limit;
    uint64_t received = 0;  // of the transfer that perform() runs
    bool limitPassed = false;
};
