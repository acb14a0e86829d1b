#include "goxInterfaceUtils.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "goxBase64Utils.h"
#include "goxCACerts.h"
#include "goxDBInterface.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPerformance.h"
#include "goxReportError.h"
#include "goxUserDetail.h"
#include "kovaWSDefaultEndpoint.h"
#include "kovaWSH.h"

namespace {

// The send and receive callbacks a context had before the recording hooks replaced them. Every
// new context starts with the runtime's own (or the bindings' traffic hooks), the same for all.
int (*sSend)(struct soap*, const char*, size_t) = nullptr;
size_t (*sRecv)(struct soap*, char*, size_t) = nullptr;

int recordSend(struct soap* soap, const char* data, size_t length) {
    goxLog::it()->logCommsMessage(data, length, goxLog::REQUEST);
    return sSend(soap, data, length);
}

size_t recordRecv(struct soap* soap, char* buffer, size_t length) {
    size_t n = sRecv(soap, buffer, length);
    goxLog::it()->logCommsMessage(buffer, n, goxLog::RESPONSE);
    return n;
}

int replaySend(struct soap*, const char*, size_t) {
    return SOAP_OK;
}

size_t replayRecv(struct soap*, char* buffer, size_t length) {
    return goxLog::it()->readStandAlone(buffer, length);
}

// During a playback nothing may reach the network, not even a connection attempt. The runtime
// still wants a socket to call its hooks on: it gets one end of a local socket pair whose other
// end is closed at once, so nothing can arrive on it either.
SOAP_SOCKET replayOpen(struct soap* soap, const char*, const char*, int) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        soap->error = SOAP_TCP_ERROR;
        return SOAP_INVALID_SOCKET;
    }
    close(ends[1]);
    soap->error = SOAP_OK;
    return ends[0];
}

// After a failed TLS set-up the call must fail rather than go out unverified.
SOAP_SOCKET refuseConnection(struct soap* soap, const char*, const char*, int) {
    soap->error = SOAP_SSL_ERROR;
    return SOAP_INVALID_SOCKET;
}

int myDeleteFunction(struct soap*, struct soap_clist* entry) {
    if (entry->type == goxInterfaceUtils::TIMING_ITEM_TYPE && entry->ptr)
        delete static_cast<goxPerformance::Item*>(entry->ptr);
    return SOAP_OK;
}

void setKeepAlive(struct soap* soap, bool isHTTPS, const goxUserDetail& user) {
    if (!soap)
        return;
    const soap_mode modes = SOAP_IO_KEEPALIVE | SOAP_C_UTFSTRING;
    soap->mode |= modes;
    soap->imode |= modes;
    soap->omode |= modes;

    soap->recv_timeout = goxKOVAUtils::getKOVAAppDataHolder(true).soapTimeout;

    if (!user.proxyHost.empty()) {
        // Copies in the context's own memory live exactly as long as the call.
        soap->proxy_host = soap_strdup(soap, goxKOVAStringUtils::toUTF8(user.proxyHost).c_str());
        soap->proxy_userid = soap_strdup(soap, goxKOVAStringUtils::toUTF8(user.proxyUser).c_str());
        soap->proxy_port = user.proxyPort;
        soap->proxy_passwd = soap_strdup(soap, goxInterfaceUtils::handlePassword(user.proxyPassword, true).c_str());
    }

    if (goxLog::it()->isPlayBackRunning()) {
        soap->frecv = replayRecv;
        soap->fsend = replaySend;
        soap->fopen = replayOpen;
    } else if (goxLog::it()->isRecordingComms() && soap->fsend != recordSend) {
        sSend = soap->fsend;
        sRecv = soap->frecv;
        soap->fsend = recordSend;
        soap->frecv = recordRecv;
    }

    if (isHTTPS) {
        soap->fsslverify = goxInterfaceUtils::sslVerifyCallbackImpl;
        const char* caFile = soap_strdup(soap, goxInterfaceUtils::getCertificatesFile().c_str());
        if (soap_ssl_client_context(soap, SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION, nullptr, nullptr, caFile, nullptr,
                                    nullptr) != SOAP_OK) {
            std::string message = goxInterfaceUtils::makeErrorMessage(soap);
            goxReportError::method(GOX_SITE, "%s", message.c_str());
            if (!goxLog::it()->isPlayBackRunning())
                soap->fopen = refuseConnection;
        }
    }
}

}  // namespace

void goxInterfaceUtils::configureSoap(const char*& endpoint, const goxUserDetail& userDetail, struct soap* soap,
                                      const char* operation, const std::wstring& info) {
    bool isHTTPS = false;
    std::string address = getEndpoint(endpoint ? endpoint : "", userDetail.server, isHTTPS);
    if (soap) {
        if (char* copy = static_cast<char*>(soap_malloc(soap, address.size() + 1))) {
            std::memcpy(copy, address.c_str(), address.size() + 1);
            endpoint = copy;
        }
    }
    setKeepAlive(soap, isHTTPS, userDetail);
    if (!soap)
        return;

    goxPerformance::Item* item = nullptr;
    if (struct soap_clist* entry = soap_link(soap, TIMING_ITEM_TYPE, -1, myDeleteFunction)) {
        item = new (std::nothrow)
            goxPerformance::Item(goxPerformance::APPSERVER_CALL, std::string(operation ? operation : ""));
        entry->ptr = item;
        if (!item)
            soap->error = SOAP_EOM;
    }
    if (item && !info.empty())
        item->addInfo(info);
}

std::string goxInterfaceUtils::makeErrorMessage(struct soap* soap) {
    if (!soap || soap->error == SOAP_OK)
        return {};
    if (!*soap_faultcode(soap))
        soap_set_fault(soap);
    const char* code = *soap_faultcode(soap);
    const char* text = *soap_faultstring(soap);
    std::string message = std::string("SOAP FAULT: ") + (code ? code : "") + " " + (text ? text : "");
    const char** detail = soap_faultdetail(soap);
    if (detail && *detail)
        message += std::string("\nDetail: ") + *detail;
    return message;
}

bool goxInterfaceUtils::hasHTTPPrefix(const std::string& server, bool& isHTTPS) {
    if (server.compare(0, 4, "http") != 0)
        return false;
    isHTTPS = server.compare(0, 5, "https") == 0;
    return true;
}

std::string goxInterfaceUtils::getCertificatesFile() {
    std::wstring folder = goxKOVAUtils::getKOVAAppDataHolder(true).getProcessFolder();
    std::wstring path = folder;
    goxKOVAAssetUtils::appendToPath(path, L"cacerts.pem");
    std::string utf8 = goxKOVAStringUtils::toUTF8(path);
    if (goxKOVAAssetUtils::pathExists(path))
        return utf8;
    goxKOVAAssetUtils::ensurePathExists(folder);
    // Written beside and then renamed, so that an interrupted write never leaves a partial
    // bundle that would be taken as the CA file from then on.
    std::string temporary = utf8 + ".tmp";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        goxLogMessage::error(GOX_SITE, "Failed to open file '%ls'", path.c_str());
        return utf8;
    }
    bool ok = true;
    for (size_t i = 0; i < goxCACerts::caCertDataCount && ok; ++i)
        ok = std::fputs(goxCACerts::caCertDataArray[i], file) >= 0 && std::fputc('\n', file) != EOF;
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), utf8.c_str()) != 0) {
        std::remove(temporary.c_str());
        goxLogMessage::error(GOX_SITE, "Failed to open file '%ls'", path.c_str());
    }
    return utf8;
}

std::vector<unsigned char> goxInterfaceUtils::decodeBase64(const std::string& text) {
    return goxBase64Utils::decode(text);
}

std::string goxInterfaceUtils::getEndpoint(const std::string& defaultEndpoint, const std::wstring& server,
                                           bool& isHTTPS) {
    size_t token = defaultEndpoint.find(kovaWSDefaultHostPort);
    if (token == std::string::npos) {
        goxReportError::method(GOX_SITE, "Base end point configuration wrong %s\n", defaultEndpoint.c_str());
        return defaultEndpoint;
    }
    size_t tokenEnd = token + std::strlen(kovaWSDefaultHostPort);
    std::string utf8 = goxKOVAStringUtils::toUTF8(server);
    if (hasHTTPPrefix(utf8, isHTTPS))
        return utf8 + defaultEndpoint.substr(tokenEnd);
    return defaultEndpoint.substr(0, token) + utf8 + defaultEndpoint.substr(tokenEnd);
}

std::string goxInterfaceUtils::handlePassword(const std::string& password, bool decode) {
    if (!decode)
        return password;
    std::vector<unsigned char> bytes = goxBase64Utils::decode(password);
    std::string text;
    for (unsigned char b : bytes) {
        if (b == 0)
            break;
        text.push_back(static_cast<char>(b));
    }
    return text;
}

int goxInterfaceUtils::sslVerifyCallbackImpl(int ok, X509_STORE_CTX* store) {
    if (ok)
        return ok;
    if (!goxLog::it()->isOn(goxLog::debug, "ssl"))
        return ok;
    X509* cert = X509_STORE_CTX_get_current_cert(store);
    int error = X509_STORE_CTX_get_error(store);
    goxTraceFlow::method(GOX_SITE, "ssl", "SSL Verify error with certificate at depth %d: %s\n",
                         X509_STORE_CTX_get_error_depth(store), X509_verify_cert_error_string(error));
    if (!cert)
        return ok;
    char name[256];
    X509_NAME_oneline(X509_get_issuer_name(cert), name, sizeof name);
    goxTraceFlow::method(GOX_SITE, "ssl", "certificate issuer %s\n", name);
    X509_NAME_oneline(X509_get_subject_name(cert), name, sizeof name);
    goxTraceFlow::method(GOX_SITE, "ssl", "certificate subject %s\n", name);

    auto* names = static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    if (!names)
        return ok;
    auto bytes = [](const ASN1_STRING* s) {
        return s ? std::string(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s))
                 : std::string();
    };
    auto objectBytes = [](const ASN1_OBJECT* o) {
        if (!o)
            return std::string();
        const unsigned char* data = OBJ_get0_data(o);
        return std::string(reinterpret_cast<const char*>(data), OBJ_length(o));
    };
    for (int i = 0; i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME* gn = sk_GENERAL_NAME_value(names, i);
        switch (gn->type) {
        case GEN_OTHERNAME:
            goxTraceFlow::method(GOX_SITE, "ssl", "othername type = %d, data %s",
                                 gn->d.otherName->value ? gn->d.otherName->value->type : 0,
                                 objectBytes(gn->d.otherName->type_id).c_str());
            break;
        case GEN_EMAIL:
            goxTraceFlow::method(GOX_SITE, "ssl", "Email = %s", bytes(gn->d.rfc822Name).c_str());
            break;
        case GEN_DNS:
            goxTraceFlow::method(GOX_SITE, "ssl", "dns = %s", bytes(gn->d.dNSName).c_str());
            break;
        case GEN_X400:
            goxTraceFlow::method(GOX_SITE, "ssl", "x400 type = %d", ASN1_STRING_type(gn->d.x400Address));
            break;
        case GEN_DIRNAME:
            goxTraceFlow::method(GOX_SITE, "ssl", "dirname....");
            break;
        case GEN_EDIPARTY:
            goxTraceFlow::method(GOX_SITE, "ssl", "edi party %s / %s", bytes(gn->d.ediPartyName->nameAssigner).c_str(),
                                 bytes(gn->d.ediPartyName->partyName).c_str());
            break;
        case GEN_URI:
            goxTraceFlow::method(GOX_SITE, "ssl", "URI = %s", bytes(gn->d.uniformResourceIdentifier).c_str());
            break;
        case GEN_IPADD:
            goxTraceFlow::method(GOX_SITE, "ssl", "ip address %s", bytes(gn->d.iPAddress).c_str());
            break;
        case GEN_RID:
            goxTraceFlow::method(GOX_SITE, "ssl", "registered ID %s", objectBytes(gn->d.registeredID).c_str());
            break;
        default:
            goxTraceFlow::method(GOX_SITE, "ssl", "Unrecognisable type %d", gn->type);
        }
    }
    GENERAL_NAMES_free(names);
    return ok;
}

// --- The desktop client link ---

const char* const goxInterfaceUtils::WORKBENCH_SOCKET_PATH = "/var/tmp/varlo-KovaRemoteURLConnection";

namespace {

std::string& workbenchSocketPath() {
    static std::string path = goxInterfaceUtils::WORKBENCH_SOCKET_PATH;
    return path;
}

// Appends "key=value" to the link, after "&" unless the link ends with "?"; an empty value leaves
// the key out too. The characters that separate or mark link parameters, and the escape
// character itself, are percent-escaped so that a value can neither end its item nor add one;
// then spaces become "+".
void appendToUrl(std::wstring& link, const wchar_t* key, const std::wstring& value) {
    if (value.empty())
        return;
    if (!link.empty() && link.back() != L'?')
        link += L'&';
    link += key;
    for (wchar_t c : value) {
        switch (c) {
        case L'%': link += L"%25"; break;
        case L'&': link += L"%26"; break;
        case L'=': link += L"%3D"; break;
        case L'#': link += L"%23"; break;
        case L'+': link += L"%2B"; break;
        case L' ': link += L'+'; break;
        default: link += c;
        }
    }
}

// Writes every byte to the socket; a peer that has gone gives false, never a signal.
bool sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void goxInterfaceUtils::setWorkbenchSocketPath(const std::string& path) {
    workbenchSocketPath() = path.empty() ? WORKBENCH_SOCKET_PATH : path;
}

bool goxInterfaceUtils::callWorkbench(const goxKOVAPageItemDataHolder& holder) {
    const goxKOVAObjectRef& ref = holder.objectRef;
    if (ref.empty())
        return false;

    std::wstring link = L"kova://";
    std::wstring editor;
    switch (goxDBInterface::it()->getObjectTypeKind(ref)) {
    case 1:
        link += L"product?";
        editor = L"Product";
        break;
    case 2:
        link += L"asset?";
        editor = L"Asset";
        break;
    case 3:
        link += L"classification?";
        editor = L"Classification";
        break;
    default:
        break;
    }
    appendToUrl(link, L"contextid=", holder.getContextID().getID());
    appendToUrl(link, L"workspaceid=", holder.getWorkspaceID().getID());
    appendToUrl(link, L"editor=", editor);
    appendToUrl(link, L"id=", ref.getObjectID());
    const std::string bytes = goxKOVAStringUtils::toUTF8(link);

    // A path the address cannot hold whole is refused rather than cut.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string& path = workbenchSocketPath();
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size());

    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool delivered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 && sendAll(fd, bytes);
    ::close(fd);
    return delivered;
}
