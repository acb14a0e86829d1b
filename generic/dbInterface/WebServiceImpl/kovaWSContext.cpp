#include "kovaWSContext.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <openssl/ssl.h>
#include <poll.h>

#include "goxLog.h"
#include "kovaWSArena.h"
#include "kovaWSDefaultEndpoint.h"
#include "kovaWSReplyEnd.h"
#include "kovaWSSocket.h"
#include "kovaWSTrafficLog.h"

extern SOAP_NMAC struct Namespace namespaces[];

namespace {

const char kWirePluginId[] = "kovaWS-wire";

struct WireData {
    int (*fposthdr)(struct soap*, const char*, const char*) = nullptr;
    // The service whose calls the context serves; empty for a context that is never kept.
    std::string service;
    // Set by the call's set-up when the context may serve a later call; cleared at each release.
    bool reusable = false;
    uint64_t generation = 0;
    // The hooks as the set-up left them: a context whose hooks were changed since is not kept.
    SOAP_SOCKET (*fopen)(struct soap*, const char*, const char*, int) = nullptr;
    int (*fclose)(struct soap*) = nullptr;
    int (*fsend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*frecv)(struct soap*, char*, size_t) = nullptr;
};

WireData* wireOf(struct soap* soap)
{
    return static_cast<WireData*>(soap_lookup_plugin(soap, kWirePluginId));
}

// The runtime is built with compression support and asks every server for a compressed reply.
// The server's replies must stay plain XML on the wire, so that the traffic log and the
// recordings of exchanges hold readable text: the Accept-Encoding header is left out.
int postHeaderWithoutCompression(struct soap* soap, const char* key, const char* value)
{
    if (key && strcasecmp(key, "Accept-Encoding") == 0)
        return SOAP_OK;
    return wireOf(soap)->fposthdr(soap, key, value);
}

int copyWirePlugin(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
{
    dst->data = new WireData(*static_cast<WireData*>(src->data));
    return SOAP_OK;
}

void deleteWirePlugin(struct soap*, struct soap_plugin* p)
{
    delete static_cast<WireData*>(p->data);
    p->data = nullptr;
}

int registerWirePlugin(struct soap* soap, struct soap_plugin* p, void*)
{
    auto* data = new WireData;
    data->fposthdr = soap->fposthdr;
    p->id = kWirePluginId;
    p->data = data;
    p->fcopy = copyWirePlugin;
    p->fdelete = deleteWirePlugin;
    soap->fposthdr = postHeaderWithoutCompression;
    return SOAP_OK;
}

std::atomic<size_t> liveContexts{0};

void freeContext(struct soap* soap)
{
    // The objects first, while their arena is still there; then the context, whose plug-ins
    // (the arena among them) go with it.
    soap_delete(soap, nullptr);
    soap_free(soap);
    --liveContexts;
}

// The contexts kept between calls, per service, each with its connection (when the server kept
// it open). A call takes one out and puts it back after, so no two threads ever share one.
class Pool {
public:
    Pool()
    {
        // Whatever freeing a context touches must outlive the pool, which frees the kept
        // contexts when the process ends: the log (traffic hooks) and the TLS library.
        goxLog::it();
        OPENSSL_init_ssl(0, nullptr);
    }
    ~Pool() { drop(); }

    struct soap* take(const char* service)
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = idle.find(service);
        if (found == idle.end() || found->second.empty())
            return nullptr;
        struct soap* soap = found->second.back();
        found->second.pop_back();
        return soap;
    }
    // Keeps the context when it was set up in the current generation and its service has room.
    bool keep(struct soap* soap, const std::string& service, uint64_t setUpGeneration)
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<struct soap*>& kept = idle[service];
        if (setUpGeneration != generation || kept.size() >= kMaxIdlePerService)
            return false;
        kept.push_back(soap);
        return true;
    }
    void drop()
    {
        Contexts dropped;
        {
            std::lock_guard<std::mutex> lock(mutex);
            ++generation;
            dropped.swap(idle);
        }
        for (auto& [service, contexts] : dropped)
            for (struct soap* soap : contexts)
                freeContext(soap);
    }
    uint64_t current()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return generation;
    }
    size_t idleCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        size_t count = 0;
        for (const auto& [service, contexts] : idle)
            count += contexts.size();
        return count;
    }

private:
    // More than the threads that ever call one service at once; beyond it contexts are freed.
    static constexpr size_t kMaxIdlePerService = 8;
    std::mutex mutex;
    // Looked up by the service's name as the bindings hold it, without a string made per call.
    using Contexts = std::map<std::string, std::vector<struct soap*>, std::less<>>;
    Contexts idle;
    uint64_t generation = 1;
};

Pool& pool()
{
    static Pool instance;
    return instance;
}

bool fitForReuse(struct soap* soap)
{
    WireData* wire = wireOf(soap);
    if (!wire || !wire->reusable || wire->service.empty())
        return false;
    wire->reusable = false;
    // A well-formed answer (a reply or a SOAP fault) leaves the connection usable; after any
    // other error (transport, time-out, a reply that could not be read) the context goes.
    const int error = soap->error;
    if (error != SOAP_OK && error != SOAP_CLI_FAULT && error != SOAP_SVR_FAULT && error != SOAP_FAULT)
        return false;
    if (soap->user != nullptr || soap->fopen != wire->fopen || soap->fclose != wire->fclose ||
        soap->fsend != wire->fsend || soap->frecv != wire->frecv)
        return false;
    // Bytes after the reply (or the peer closing) would be read as the next call's reply.
    if (soap_valid_socket(soap->socket)) {
        pollfd ready{soap->socket, POLLIN, 0};
        if (::poll(&ready, 1, 0) != 0 || (soap->ssl && SSL_pending(soap->ssl) > 0))
            return false;
    }
    return true;
}

// The namespace declarations of every request envelope: " xmlns:ID=\"URI\"" for each row of the
// bindings' table, in its order, as the runtime writes them. The runtime formats and escapes
// them anew for each message (twice per call: once to count the request's length, once to send
// it); they are the same bytes each time, so they are made once.
const std::string& envelopeDeclarations()
{
    static const std::string declarations = [] {
        std::string text;
        for (const struct Namespace* row = namespaces; row->id; ++row) {
            if (!*row->id || !row->ns)
                continue;
            text += " xmlns:";
            text += row->id;
            text += "=\"";
            for (const char* c = row->ns; *c; ++c) {
                switch (*c) {
                case '&': text += "&amp;"; break;
                case '<': text += "&lt;"; break;
                case '>': text += "&gt;"; break;
                case '"': text += "&quot;"; break;
                default: text += *c;
                }
            }
            text += '"';
        }
        return text;
    }();
    return declarations;
}

// Whether the context would declare exactly the bindings' table on the envelope: its working
// copy of the table holds the same rows and no row was redirected by a reply (a reply in a
// SOAP 1.2 envelope, say, makes the runtime declare the namespace it read).
bool declaresBindingsTable(const struct soap* soap)
{
    const struct Namespace* local = soap->local_namespaces;
    if (!local || (soap->mode & (SOAP_XML_DEFAULTNS | SOAP_XML_CANONICAL | SOAP_XML_DOM | SOAP_XML_INDENT)))
        return false;
    const struct Namespace* row = namespaces;
    for (; row->id; ++row, ++local)
        if (local->id != row->id || local->ns != row->ns || local->out)
            return false;
    return local->id == nullptr;
}

// Writes the start of a request envelope (soap->feltbegout, armed for this one element by
// kovaWS_envelope_begin_out): the runtime writes the start tag and what goes before it as it
// always does, from an empty table, and the declarations made once follow before the tag closes.
int beginEnvelopeOut(struct soap* soap, const char* tag, int id, const char* type)
{
    soap->feltbegout = nullptr;
    if (soap->level != 0 || soap->ns || std::strcmp(tag, "SOAP-ENV:Envelope") != 0)
        return soap_element_begin_out(soap, tag, id, type);
    static struct Namespace noRows[] = {{nullptr, nullptr, nullptr, nullptr}};
    struct Namespace* table = soap->local_namespaces;
    soap->local_namespaces = noRows;
    const int failed = soap_element(soap, tag, id, type);
    soap->local_namespaces = table;
    const std::string& declarations = envelopeDeclarations();
    if (failed || soap_send_raw(soap, declarations.data(), declarations.size()))
        return soap->error;
    return soap_element_start_end_out(soap, nullptr);
}

}  // namespace

// Replies are read as trees, where a reference is never resolved: an element that refers to
// another one (href) is read as absent, as a nil one is, rather than as an empty record.
int kovaWSContext::referenceAsNil(struct soap* soap, const char*)
{
    if (soap_attr_value(soap, "href", 0, 0))
        soap->null = 1;
    return SOAP_OK;
}

struct soap* kovaWSContext::create(const char* service)
{
    if (service && *service) {
        if (struct soap* kept = pool().take(service))
            return kept;
    }
    struct soap* soap = soap_new();
    if (!soap)
        return nullptr;
    ++liveContexts;
    if (!soap->namespaces)
        soap_set_namespaces(soap, namespaces);
    // The runtime checks the size before each item with ">", so its limit lets one item more
    // through than it names.
    soap->maxoccurs = maxOccurs - 1;
    // Replies are read as trees: id and href are not resolved, so no record can refer to itself
    // or to an ancestor, and conversion always ends. The depth bound lies far above what real
    // replies nest and keeps a hostile reply from exhausting the stack.
    soap_set_imode(soap, SOAP_XML_TREE);
    soap->maxlevel = maxReplyDepth;
    soap->feltbegin = kovaWSContext::referenceAsNil;
    // Without a connection the runtime would fall back to standard output and input: a request
    // without a host must never be printed nor a reply awaited there.
    soap->sendfd = -1;
    soap->recvfd = -1;
    // The socket's own sends and receives lie beneath everything; the reply's end is followed
    // above them and beneath the traffic log, which so logs what the reader gets.
    if (!kovaWSArena::attach(soap) || soap_register_plugin(soap, registerWirePlugin) != SOAP_OK ||
        kovaWSSocket::install(soap) != SOAP_OK || kovaWSReplyEnd::install(soap) != SOAP_OK ||
        kovaWSTrafficLog::install(soap) != SOAP_OK) {
        freeContext(soap);
        return nullptr;
    }
    wireOf(soap)->service = service ? service : "";
    return soap;
}

void kovaWSContext::release(struct soap* soap)
{
    if (!soap)
        return;
    // The exchange is over: the traffic log writes the reply's last line now, and a recording
    // the file of the whole reply.
    kovaWSTrafficLog::endExchange();
    goxLog::it()->endCommsExchange();
    kovaWSSocket::endCall(soap);
    // What soap_end does, less its clearing of the message's temporary tables (id and pointer
    // hashes, namespace stack, attribute list): every call starts with soap_begin, which clears
    // them anyway, and freeing the context clears them too. Clearing them twice per call walks
    // some 6,000 hash slots for nothing.
    soap_delete(soap, nullptr);
    soap_dealloc(soap, nullptr);
    while (struct soap_clist* entry = soap->clist) {
        soap->clist = entry->next;
        SOAP_FREE(soap, entry);
    }
    kovaWSArena::reset(soap);
    soap_closesock(soap);
    if (fitForReuse(soap)) {
        // The proxy settings pointed into the memory just released; the next set-up sets them.
        soap->proxy_host = nullptr;
        soap->proxy_userid = nullptr;
        soap->proxy_passwd = nullptr;
        soap->error = SOAP_OK;
        const WireData* wire = wireOf(soap);
        if (pool().keep(soap, wire->service, wire->generation))
            return;
    }
    freeContext(soap);
}

void kovaWSContext::allowReuse(struct soap* soap)
{
    WireData* wire = soap ? wireOf(soap) : nullptr;
    if (!wire)
        return;
    wire->reusable = true;
    wire->generation = pool().current();
    wire->fopen = soap->fopen;
    wire->fclose = soap->fclose;
    wire->fsend = soap->fsend;
    wire->frecv = soap->frecv;
}

void kovaWSContext::dropIdle()
{
    pool().drop();
}

size_t kovaWSContext::liveCount()
{
    return liveContexts;
}

size_t kovaWSContext::idleCount()
{
    return pool().idleCount();
}

// The generated call stubs start every request envelope here (kovaWSGeneratedCalls.cmake). The
// runtime formats and escapes the namespace declarations anew for each message, twice per call;
// when the context declares just the bindings' table, the runtime's element hook writes them
// from the text made once for the next element, which is the envelope.
int kovaWS_envelope_begin_out(struct soap* soap)
{
    if (!soap->feltbegout && declaresBindingsTable(soap))
        soap->feltbegout = beginEnvelopeOut;
    return soap_envelope_begin_out(soap);
}

std::string kovaWSContext::defaultEndpoint(const char* path)
{
    return std::string("http://") + kovaWSDefaultHostPort + path;
}
