/*
 * A per-context plugin remembers the send and receive callbacks it finds at registration and puts
 * its own in their place; these log the bytes and pass the call down to the remembered ones. The
 * remembered pair lives in the plugin's data, so a copied context gets a pair of its own. Both
 * directions feed one logger, whose pending text is flushed when an exchange ends or the plugin is
 * deleted.
 */
#include "kovaWSTrafficLog.h"

#include <string>

#include "goxLog.h"
#include "goxLogger.h"

namespace {

const char kTrafficPluginId[] = "kovaWS-traffic";

struct TrafficData {
    int (*fsend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*frecv)(struct soap*, char*, size_t) = nullptr;
};

TrafficData* dataOf(struct soap* soap)
{
    return static_cast<TrafficData*>(soap_lookup_plugin(soap, kTrafficPluginId));
}

// `name` is the category as the log's rule lookup takes it; built by the callers on first use,
// so that no namespace-scope object reads another file's statics.
void trace(const std::string& name, const char* data, size_t length)
{
    if (length > 0 && goxLog::it()->isOn(goxLog::debug, name))
        soapLogger.bufferLog(name.c_str(), data, length);
}

int sendTraced(struct soap* soap, const char* data, size_t length)
{
    static const std::string category = kovaWSTrafficLog::sentCategory;
    // Logged before the send, so the bytes show up in the log even when the send then fails.
    trace(category, data, length);
    return dataOf(soap)->fsend(soap, data, length);
}

size_t receiveTraced(struct soap* soap, char* buffer, size_t length)
{
    static const std::string category = kovaWSTrafficLog::receivedCategory;
    const size_t got = dataOf(soap)->frecv(soap, buffer, length);
    // Logged after the receive, because the buffer is filled and its length known by then; a
    // result of 0 logs nothing.
    trace(category, buffer, got);
    return got;
}

int copyTrafficPlugin(struct soap*, struct soap_plugin* dst, struct soap_plugin* src)
{
    // The copy needs its own record, because each plugin deletes the one it holds.
    dst->data = new TrafficData(*static_cast<TrafficData*>(src->data));
    return SOAP_OK;
}

void deleteTrafficPlugin(struct soap*, struct soap_plugin* p)
{
    kovaWSTrafficLog::endExchange();
    delete static_cast<TrafficData*>(p->data);
    p->data = nullptr;
}

int registerTrafficPlugin(struct soap* soap, struct soap_plugin* p, void*)
{
    auto* data = new TrafficData;
    // The old callbacks must be saved before they are replaced below, or the traced ones would
    // call themselves without end.
    data->fsend = soap->fsend;
    data->frecv = soap->frecv;
    p->id = kTrafficPluginId;
    p->data = data;
    p->fcopy = copyTrafficPlugin;
    p->fdelete = deleteTrafficPlugin;
    soap->fsend = sendTraced;
    soap->frecv = receiveTraced;
    return SOAP_OK;
}

}  // namespace

void kovaWSTrafficLog::endExchange()
{
    soapLogger.flush();
}

int kovaWSTrafficLog::install(struct soap* soap)
{
    if (!soap)
        return SOAP_EOM;
    return soap_register_plugin(soap, registerTrafficPlugin);
}
