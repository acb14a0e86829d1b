#include "kovaWSContext.h"

#include <cstring>
#include <string>

#include "kovaWSDefaultEndpoint.h"
#include "kovaWSTrafficLog.h"

extern SOAP_NMAC struct Namespace namespaces[];

namespace {

const char kWirePluginId[] = "kovaWS-wire";

struct WireData {
    int (*fposthdr)(struct soap*, const char*, const char*) = nullptr;
};

// The runtime is built with compression support and asks every server for a compressed reply.
// The server's replies must stay plain XML on the wire, so that the traffic log and the
// recordings of exchanges hold readable text: the Accept-Encoding header is left out.
int postHeaderWithoutCompression(struct soap* soap, const char* key, const char* value)
{
    auto* data = static_cast<WireData*>(soap_lookup_plugin(soap, kWirePluginId));
    if (key && strcasecmp(key, "Accept-Encoding") == 0)
        return SOAP_OK;
    return data->fposthdr(soap, key, value);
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

}  // namespace

struct soap* kovaWSContext::create()
{
    struct soap* soap = soap_new();
    if (!soap)
        return nullptr;
    if (!soap->namespaces)
        soap_set_namespaces(soap, namespaces);
    // The runtime checks the size before each item with ">", so its limit lets one item more
    // through than it names.
    soap->maxoccurs = maxOccurs - 1;
    // Without a connection the runtime would fall back to standard output and input: a request
    // without a host must never be printed nor a reply awaited there.
    soap->sendfd = -1;
    soap->recvfd = -1;
    if (soap_register_plugin(soap, registerWirePlugin) != SOAP_OK || kovaWSTrafficLog::install(soap) != SOAP_OK) {
        soap_free(soap);
        return nullptr;
    }
    return soap;
}

void kovaWSContext::release(struct soap* soap)
{
    if (!soap)
        return;
    soap_delete(soap, nullptr);
    soap_end(soap);
    soap_free(soap);
}

std::string kovaWSContext::defaultEndpoint(const char* path)
{
    return std::string("http://") + kovaWSDefaultHostPort + path;
}
