#include "goxCurlWrapper.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <mutex>
#include <sstream>

#include "goxBase64Utils.h"
#include "goxDBInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxUserDetail.h"

namespace {

const char* const CATEGORY = "CurlWrapper";

// libcurl's global set-up is not thread-safe and must run once per process.
void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Bumped to drop every thread's kept handle (see dropKeptConnections).
std::atomic<uint64_t> keptGeneration{1};

// The handle a thread keeps between transfers, with the connection it left open.
struct KeptHandle {
    CURL* handle = nullptr;
    std::string connection;
    uint64_t generation = 0;
    KeptHandle() = default;
    KeptHandle(const KeptHandle&) = delete;
    KeptHandle& operator=(const KeptHandle&) = delete;
    ~KeptHandle() { drop(); }
    void drop()
    {
        if (handle)
            curl_easy_cleanup(handle);
        handle = nullptr;
        connection.clear();
    }
};

KeptHandle& keptHandle()
{
    thread_local KeptHandle kept;
    return kept;
}

// What a connection is made for: a transfer for other values must not use it. The credentials
// take part so that no user's transfer goes out on a connection another user opened; the CA file
// takes part with its identity, so that a replaced bundle is loaded again.
std::string connectionKey(const goxUserDetail& user, const std::string& caFile)
{
    std::string key = goxKOVAStringUtils::toUTF8(user.server) + '\n' + goxKOVAStringUtils::toUTF8(user.userName) +
                      '\n' + user.password + '\n' + goxKOVAStringUtils::toUTF8(user.proxyHost) + ':' +
                      std::to_string(user.proxyPort) + '\n' + goxKOVAStringUtils::toUTF8(user.proxyUser) + '\n' +
                      user.proxyPassword + '\n' + caFile;
    const std::string identity = goxInterfaceUtils::fileIdentity(caFile);
    if (!identity.empty())
        key += '\n' + identity;
    return key;
}

// The thread's kept handle when it was kept for the connection and not dropped since (it then
// goes on with its open connection), else a new handle; null when none can be made.
CURL* takeHandle(const std::string& connection)
{
    KeptHandle& kept = keptHandle();
    if (kept.handle && (kept.connection != connection || kept.generation != keptGeneration.load()))
        kept.drop();
    CURL* handle = kept.handle;
    kept.handle = nullptr;
    kept.connection.clear();
    return handle ? handle : curl_easy_init();
}

// Keeps the handle, with its options reset and its connections open, for the thread's next
// transfer; a thread keeps one.
void keepHandle(CURL* handle, std::string connection)
{
    curl_easy_reset(handle);
    KeptHandle& kept = keptHandle();
    if (kept.handle) {
        curl_easy_cleanup(handle);
        return;
    }
    kept.handle = handle;
    kept.connection = std::move(connection);
    kept.generation = keptGeneration.load();
}

bool tracing()
{
    return goxLog::it()->isOn(goxLog::debug, CATEGORY);
}

// A byte part read from the caller's vector, so that the bytes are not copied into the form.
struct ByteSource {
    const unsigned char* data;
    size_t size;
    size_t position;
};

size_t readBytes(char* buffer, size_t size, size_t count, void* arg)
{
    ByteSource* source = static_cast<ByteSource*>(arg);
    size_t wanted = size * count;
    size_t left = source->size - source->position;
    size_t taken = wanted < left ? wanted : left;
    if (taken > 0)
        std::memcpy(buffer, source->data + source->position, taken);
    source->position += taken;
    return taken;
}

int seekBytes(void* arg, curl_off_t offset, int origin)
{
    ByteSource* source = static_cast<ByteSource*>(arg);
    curl_off_t base = origin == SEEK_CUR ? static_cast<curl_off_t>(source->position)
                      : origin == SEEK_END ? static_cast<curl_off_t>(source->size)
                                           : 0;
    curl_off_t target = base + offset;
    if (target < 0 || target > static_cast<curl_off_t>(source->size))
        return CURL_SEEKFUNC_FAIL;
    source->position = static_cast<size_t>(target);
    return CURL_SEEKFUNC_OK;
}

void freeBytes(void* arg)
{
    delete static_cast<ByteSource*>(arg);
}

// Microseconds as an unsigned 32-bit count: negative as 0, beyond the range as the largest count.
uint32_t toCount(curl_off_t microseconds)
{
    if (microseconds < 0)
        return 0;
    if (microseconds > static_cast<curl_off_t>(std::numeric_limits<uint32_t>::max()))
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(microseconds);
}

bool isAuthHeader(const std::string& name)
{
    auto equalsIgnoringCase = [&name](const char* other) {
        size_t length = std::strlen(other);
        if (name.size() != length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (std::tolower(static_cast<unsigned char>(name[i])) != other[i])
                return false;
        return true;
    };
    return equalsIgnoringCase("authorization") || equalsIgnoringCase("proxy-authorization");
}

// A transfer's address as the log shows it: without user information ("user:password@").
std::string addressForLog(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    const size_t at = url.rfind('@', end == 0 ? 0 : end - 1);
    if (at == std::string::npos || at < start || at >= end)
        return url;
    return url.substr(0, start) + url.substr(at + 1);
}

// Longer than any auth header name; a longer name or first word is taken as no name, no scheme.
constexpr size_t kLongestWord = 32;

// The next block of a stream of header lines with the credentials of its authorization headers
// replaced by "****"; the scheme word ("Basic") stays, as it tells how the client authenticated.
// What the block leaves open (a name, a value) carries over to the next block in `mask`.
std::string maskHeaders(const char* data, size_t size, goxInterfaceUtils::CurlWrapper::HeaderMask& mask)
{
    using At = goxInterfaceUtils::CurlWrapper::HeaderMask::At;
    std::string out;
    out.reserve(size);
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        const bool lineEnd = c == '\r' || c == '\n';
        switch (mask.at) {
        case At::Name:
            out += c;
            if (lineEnd) {
                mask.name.clear();
            } else if (c == ':') {
                if (isAuthHeader(mask.name)) {
                    out += ' ';
                    mask.at = At::Blank;
                } else {
                    mask.at = At::Other;
                }
                mask.name.clear();
            } else if (mask.name.size() < kLongestWord) {
                mask.name += c;
            } else {
                mask.name.clear();
                mask.at = At::Other;
            }
            break;
        case At::Other:
            out += c;
            if (lineEnd)
                mask.at = At::Name;
            break;
        case At::Blank:
            if (lineEnd) {
                out += "****";
                out += c;
                mask.at = At::Name;
            } else if (c != ' ' && c != '\t') {
                mask.scheme.assign(1, c);
                mask.at = At::Scheme;
            }
            break;
        case At::Scheme: {
            const bool shortWord = mask.scheme.size() < kLongestWord;
            if (!lineEnd && c != ' ' && shortWord) {
                mask.scheme += c;
                break;
            }
            // A blank after a short first word ends the scheme. A value of one word, or one whose
            // first word is too long for a scheme, is a token: nothing of it is shown.
            if (c == ' ' && shortWord)
                out += mask.scheme + " ";
            out += "****";
            if (lineEnd)
                out += c;
            mask.scheme.clear();
            mask.at = lineEnd ? At::Name : At::Hidden;
            break;
        }
        case At::Hidden:
            if (lineEnd) {
                out += c;
                mask.at = At::Name;
            }
            break;
        }
    }
    return out;
}

}  // namespace

goxInterfaceUtils::CurlWrapper::CurlWrapper(const char* path, const char* errorKey, const char* name)
    : goxPerformance::Item(goxPerformance::APPSERVER_CALL, std::string(name ? name : ""), std::wstring()),
      userDetail(&goxDBInterface::it()->getUserDetail()), errorKey(errorKey), limit(goxInterfaceUtils::replyLimit())
{
    if (userDetail->userName.empty() || userDetail->password.empty() || userDetail->server.empty())
        return;
    // A server that is no valid address is refused before anything is sent, as SOAP calls do.
    std::string refusal;
    if (!goxInterfaceUtils::checkServer(userDetail->server, refusal)) {
        goxShowAlert::method(GOX_SITE, errorKey ? errorKey : "", goxKOVAStringUtils::fromUTF8(refusal), goxLog::error);
        goxLogMessage::error(GOX_SITE, "curl error: %s\n", refusal.c_str());
        return;
    }
    initialiseLibrary();
    bool isHTTPS = false;
    goxInterfaceUtils::hasHTTPPrefix(goxKOVAStringUtils::toUTF8(userDetail->server), isHTTPS);
    connection = connectionKey(*userDetail, isHTTPS ? goxInterfaceUtils::getCertificatesFile() : std::string());
    handle = takeHandle(connection);
    if (!handle) {
        goxLogMessage::error(GOX_SITE, "Problem creating curl connection\n");
        return;
    }
    headerList = setCurlConnection(path ? path : "");
    if (tracing()) {
        curl_easy_setopt(handle, CURLOPT_DEBUGFUNCTION, &CurlWrapper::curlDebug);
        curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
    }
}

goxInterfaceUtils::CurlWrapper::~CurlWrapper()
{
    // The handle lets go of the form and the header list first: it refers to them until then.
    // After a failed transfer its connection is closed with it, else it is kept for the next.
    if (handle) {
        if (failed)
            curl_easy_cleanup(handle);
        else
            keepHandle(handle, std::move(connection));
        curl_mime_free(form);
    }
    curl_slist_free_all(headerList);
}

curl_slist* goxInterfaceUtils::CurlWrapper::setCurlConnection(const std::string& path)
{
    std::string server = goxKOVAStringUtils::toUTF8(userDetail->server);
    bool isHTTPS = false;
    std::string url = goxInterfaceUtils::hasHTTPPrefix(server, isHTTPS) ? server : "http://" + server;
    url += path;

    // Passwords are held as Base64; the REST interface wants the password itself.
    std::string password = goxInterfaceUtils::handlePassword(userDetail->password, path.compare(0, 8, "/restapi") == 0);
    std::string credentials = goxKOVAStringUtils::toUTF8(userDetail->userName) + ":" + password;
    std::string authorization = "Authorization: Basic " +
                                goxBase64Utils::encode(reinterpret_cast<const unsigned char*>(credentials.data()),
                                                       credentials.size());
    curl_slist* headers = curl_slist_append(nullptr, authorization.c_str());

    long timeout = goxKOVAUtils::getKOVAAppDataHolder().curlTimeout;
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_URL, url.c_str()));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, timeout));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_TIMEOUT, timeout));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_USERPWD, credentials.c_str()));
    if (isHTTPS) {
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_ANY)));
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L));
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L));
        std::string caFile = goxInterfaceUtils::getCertificatesFile();
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_CAINFO, caFile.c_str()));
        // The CA file alone is trusted, not also the library's built-in CA folder.
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<const char*>(nullptr)));
    }
    if (!userDetail->proxyHost.empty()) {
        std::string proxyHost = goxKOVAStringUtils::toUTF8(userDetail->proxyHost);
        std::string proxyCredentials = goxKOVAStringUtils::toUTF8(userDetail->proxyUser) + ":" +
                                       goxInterfaceUtils::handlePassword(userDetail->proxyPassword, true);
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_ANY)));
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXY, proxyHost.c_str()));
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYPORT, static_cast<long>(userDetail->proxyPort)));
        reportCurlCode(curl_easy_setopt(handle, CURLOPT_PROXYUSERPWD, proxyCredentials.c_str()));
    }
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_TCP_NODELAY, 1L));
    return headers;
}

curl_mimepart* goxInterfaceUtils::CurlWrapper::addPart(const char* name)
{
    if (!form)
        form = curl_mime_init(handle);
    curl_mimepart* part = form ? curl_mime_addpart(form) : nullptr;
    if (part)
        curl_mime_name(part, name);
    return part;
}

void goxInterfaceUtils::CurlWrapper::formAdd(const char* name, const std::string& text)
{
    if (!handle)
        return;
    if (curl_mimepart* part = addPart(name))
        curl_mime_data(part, text.c_str(), CURL_ZERO_TERMINATED);
}

void goxInterfaceUtils::CurlWrapper::formAdd(const char* name, const std::wstring& text)
{
    formAdd(name, goxKOVAStringUtils::toUTF8(text));
}

void goxInterfaceUtils::CurlWrapper::formAdd(const char* name, const std::vector<unsigned char>& bytes)
{
    if (!handle)
        return;
    curl_mimepart* part = addPart(name);
    if (!part)
        return;
    ByteSource* source = new ByteSource{bytes.data(), bytes.size(), 0};
    curl_mime_data_cb(part, static_cast<curl_off_t>(bytes.size()), readBytes, seekBytes, freeBytes, source);
    curl_mime_type(part, "application/octet-stream");
}

void goxInterfaceUtils::CurlWrapper::attachForm()
{
    if (formAttached)
        return;
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_MIMEPOST, form));
    formAttached = true;
}

void goxInterfaceUtils::CurlWrapper::setUsePost()
{
    if (!handle)
        return;
    attachForm();
}

void goxInterfaceUtils::CurlWrapper::addPostFields(const std::string& text)
{
    if (!handle)
        return;
    attachForm();
    // The body is copied, so the caller's text need not outlive the call.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(text.size()));
    curl_easy_setopt(handle, CURLOPT_COPYPOSTFIELDS, text.data());
}

void goxInterfaceUtils::CurlWrapper::addDownloadFunction(WriteFunction function, void* userData, bool post)
{
    if (!handle)
        return;
    if (post)
        attachForm();
    writeFunction = function;
    writeData = userData;
}

void goxInterfaceUtils::CurlWrapper::boundAsDownload()
{
    limit = goxInterfaceUtils::replyLimit(true);
}

size_t goxInterfaceUtils::CurlWrapper::boundedWrite(char* data, size_t size, size_t count, void* wrapper)
{
    CurlWrapper& self = *static_cast<CurlWrapper*>(wrapper);
    const size_t length = size * count;
    // Taking fewer bytes than given ends the transfer.
    if (length > self.limit.bytes - std::min(self.limit.bytes, self.received)) {
        self.limitPassed = true;
        return 0;
    }
    self.received += length;
    return self.writeFunction ? self.writeFunction(data, size, count, self.writeData) : length;
}

void goxInterfaceUtils::CurlWrapper::requestHeader()
{
    if (!handle)
        return;
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_HEADER, 1L));
}

bool goxInterfaceUtils::CurlWrapper::perform()
{
    if (!handle)
        return false;
    // The debug trace masks what this transfer's blocks carry over from one to the next.
    debugState = DebugState();
    curl_easy_setopt(handle, CURLOPT_DEBUGDATA, &debugState);
    // Every reply is bounded: a length announced beyond the bound is refused before the body
    // comes, and the bytes are counted as they come.
    received = 0;
    limitPassed = false;
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &CurlWrapper::boundedWrite));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_WRITEDATA, this));
    reportCurlCode(curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limit.bytes)));
    // A playback answers from its recording and sends nothing to the network: a transfer, which
    // the recording does not hold, fails without going out.
    if (goxLog::it()->isPlayBackRunning()) {
        const char* url = nullptr;
        curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
        goxLogMessage::warning(GOX_SITE, "%s is not sent: a playback sends nothing to the network\n",
                               addressForLog(url ? url : "").c_str());
        failed = true;
        return false;
    }
    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK && (limitPassed || code == CURLE_FILESIZE_EXCEEDED)) {
        limitPassed = true;
        const std::string sentence = goxInterfaceUtils::replyLimitSentence(limit);
        goxShowAlert::method(GOX_SITE, errorKey ? errorKey : "", goxKOVAStringUtils::fromUTF8(sentence), goxLog::error);
        goxLogMessage::error(GOX_SITE, "curl error: code:%d - %s\n", static_cast<int>(code), sentence.c_str());
        failed = true;
        return false;
    }
    if (reportCurlCode(code)) {
        failed = true;
        return false;
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    responseCode = status;
    logCurlStatistics();
    if (status < 400)
        return true;
    failed = true;
    goxLogMessage::error(GOX_SITE, "curl response: %d\n", static_cast<int>(status));
    // No alert for an HTTP status: one warning line says which address answered so.
    const char* url = nullptr;
    curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url);
    goxLogMessage::warning(GOX_SITE, "HTTP status %d from %s\n", static_cast<int>(status),
                           addressForLog(url ? url : "").c_str());
    return false;
}

bool goxInterfaceUtils::CurlWrapper::reportCurlCode(CURLcode code)
{
    if (code == CURLE_OK)
        return false;
    const char* text = curl_easy_strerror(code);
    goxShowAlert::method(GOX_SITE, errorKey ? errorKey : "", goxKOVAStringUtils::fromUTF8(std::string(text)),
                         goxLog::error);
    goxLogMessage::error(GOX_SITE, "curl error: code:%d - %s\n", static_cast<int>(code), text);
    return true;
}

void goxInterfaceUtils::CurlWrapper::logCurlStatistics()
{
    curl_off_t lookup = 0, connect = 0, pretransfer = 0, starttransfer = 0, total = 0, redirect = 0;
    curl_easy_getinfo(handle, CURLINFO_NAMELOOKUP_TIME_T, &lookup);
    curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connect);
    curl_easy_getinfo(handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    curl_easy_getinfo(handle, CURLINFO_STARTTRANSFER_TIME_T, &starttransfer);
    curl_easy_getinfo(handle, CURLINFO_TOTAL_TIME_T, &total);
    curl_easy_getinfo(handle, CURLINFO_REDIRECT_TIME_T, &redirect);

    const goxPerformance::Category call = goxPerformance::APPSERVER_CALL;
    goxPerformance::addToStatistics(call, L"Name lookup", toCount(lookup));
    goxPerformance::addToStatistics(call, L"Connect", toCount(connect));
    goxPerformance::addToStatistics(call, L"Pre-transfer", toCount(pretransfer));
    goxPerformance::addToStatistics(call, L"Start transfer", toCount(starttransfer));
    goxPerformance::addToStatistics(call, L"Total transfer time", toCount(total));
    goxPerformance::addToStatistics(call, L"Redirect time", toCount(redirect));

    if (!tracing())
        return;
    curl_off_t download = 0, upload = 0;
    curl_easy_getinfo(handle, CURLINFO_SPEED_DOWNLOAD_T, &download);
    curl_easy_getinfo(handle, CURLINFO_SPEED_UPLOAD_T, &upload);
    auto seconds = [](curl_off_t microseconds) { return static_cast<double>(microseconds) / 1000000.0; };
    std::ostringstream info;
    info.imbue(std::locale::classic());
    info << "name lookup " << seconds(lookup) << "s, connect " << seconds(connect - lookup) << "s, pre-transfer "
         << seconds(pretransfer - connect) << "s, total " << seconds(total) << "s, redirect " << seconds(redirect)
         << "s, download speed " << static_cast<double>(download) / 1000000.0 << "Mb/s "
         << "s, upload speed " << static_cast<double>(upload) / 1000000.0 << "Mb/s";
    goxTraceFlow::method(GOX_SITE, CATEGORY, "http transfer info: %s\n", info.str().c_str());
}

void goxInterfaceUtils::CurlWrapper::dropKeptConnections()
{
    ++keptGeneration;
    keptHandle().drop();
}

std::string goxInterfaceUtils::CurlWrapper::debugText(curl_infotype type, const char* data, size_t size)
{
    DebugState state;
    return debugText(type, data, size, state);
}

std::string goxInterfaceUtils::CurlWrapper::debugText(curl_infotype type, const char* data, size_t size,
                                                      DebugState& state)
{
    switch (type) {
    case CURLINFO_TEXT:
        return "== Info: " + std::string(data, size);
    case CURLINFO_HEADER_IN:
        return "<= Recv header " + maskHeaders(data, size, state.received);
    case CURLINFO_HEADER_OUT:
        return "=> Send header " + maskHeaders(data, size, state.sent);
    // Bodies may be binary and may carry anything the caller sends; only their length is traced.
    case CURLINFO_DATA_IN:
        return "<= Recv data, " + std::to_string(size) + " bytes\n";
    case CURLINFO_DATA_OUT:
        return "=> Send data, " + std::to_string(size) + " bytes\n";
    // TLS records are binary and tell a reader nothing.
    default:
        return std::string();
    }
}

int goxInterfaceUtils::CurlWrapper::curlDebug(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    DebugState none;
    DebugState& state = userData ? *static_cast<DebugState*>(userData) : none;
    std::string text = debugText(type, data, size, state);
    if (!text.empty())
        goxTraceFlow::method(GOX_SITE, CATEGORY, "%s", text.c_str());
    return 0;
}
