#pragma once
// What every SOAP call of the plug-in shares: the set-up of the proxy's endpoint and SOAP context
// from the logged-in user (server, keep-alive, UTF-8, time-outs, proxy, TLS against the
// CA file, recording or playback of exchanges, a timing record), the error text of a failed
// call, and the helpers the HTTP client wrapper shares with it.
#include <cstdint>
#include <string>
#include <vector>

#include <openssl/x509.h>

struct soap;
struct soap_clist;
class goxKOVAPageItemDataHolder;
class goxUserDetail;

class goxInterfaceUtils {
public:
    // Points the proxy's endpoint at the user's server (a copy in the context's memory) and sets
    // the context up for one call; `operation` names the call's timing record, `info` is added
    // to it when not empty.
    static void configureSoap(const char*& endpoint, const goxUserDetail& userDetail, struct soap* soap,
                              const char* operation, const std::wstring& info);

    // Drops every SOAP context kept between calls and every handle the HTTP transfers keep, and
    // with them their connections: at a new login, or anything else that the kept connections
    // must not outlive.
    static void dropConnections();

    // "SOAP FAULT: " + fault code + " " + fault string, then "\nDetail: " + the detail when it
    // has one; empty without a context or an error. For a dropped connection, a reply that ends
    // inside its XML, one nested too deeply, one that passed the size limit, one whose head or
    // chunk framing cannot be read and a reply that is no SOAP message, the fault string
    // is the system's own sentence with the runtime's text after it in parentheses. The text is
    // data: never use it as a format.
    static std::string makeErrorMessage(struct soap* soap);

    // True when the server begins with "http"; `isHTTPS` then says whether it begins with "https".
    static bool hasHTTPPrefix(const std::string& server, bool& isHTTPS);

    // Whether a call may go to the server: it must name a host (with a valid port when it gives
    // one) and hold only characters a URL can hold (no control characters, no spaces, quotes or
    // angle brackets, no text beyond ASCII), and no more than MAX_SERVER_LENGTH of them. When
    // not, `error` says why, naming the server. Both the SOAP calls and the HTTP transfers ask
    // this before anything is sent.
    static bool checkServer(const std::wstring& server, std::string& error);
    static constexpr size_t MAX_SERVER_LENGTH = 512;

    // The UTF-8 path of "cacerts.pem" in the process folder, written from the built-in bundle
    // when it does not exist.
    static std::string getCertificatesFile();

    // The identity of a file (device, inode, size, modification time), empty when it cannot be
    // read: kept connections depend on the CA file's, so that a replaced bundle is loaded again.
    static std::string fileIdentity(const std::string& path);

    static std::vector<unsigned char> decodeBase64(const std::string& text);

    // Opens the frame's server object in the desktop client: writes a "kova://" link naming the
    // object, its context, workspace and editor to the client's local socket. True only when a
    // client was listening and took every byte; false without an object reference.
    static bool callWorkbench(const goxKOVAPageItemDataHolder& holder);
    // The desktop client's socket path; tests point it elsewhere. An empty path restores the
    // client's fixed path.
    static void setWorkbenchSocketPath(const std::string& path);
    static const char* const WORKBENCH_SOCKET_PATH;

    // The bound on a server's reply, from the preferences: "RSL" for every SOAP and REST reply
    // read into memory, "DSL" for a downloaded asset or file. A reply that passes it ends the call.
    struct ReplyLimit {
        uint64_t bytes;
        int32_t megabytes;
        const char* preference;  // the preference's key
    };
    static ReplyLimit replyLimit(bool download = false);
    // "The server's reply passed the limit of N MB set by the preference "KEY"".
    static std::string replyLimitSentence(const ReplyLimit& limit);

    // Shared with the HTTP client wrapper.

    // The default endpoint with the placeholder server replaced by the user's server (and the
    // scheme too when the server carries one). Without the placeholder: reported, and returned
    // unchanged.
    static std::string getEndpoint(const std::string& defaultEndpoint, const std::wstring& server, bool& isHTTPS);
    // With `decode`: the Base64-decoded bytes up to the first zero byte; else the text unchanged.
    static std::string handlePassword(const std::string& password, bool decode);
    // OpenSSL verify callback: traces why a certificate failed under "ssl"; never changes the verdict.
    static int sslVerifyCallbackImpl(int ok, X509_STORE_CTX* store);

    // The managed-entry type that marks the timing item a set-up links to its context.
    static constexpr int TIMING_ITEM_TYPE = 1234;

    // One HTTP transfer to a path of the user's server (goxCurlWrapper.h).
    class CurlWrapper;
};
