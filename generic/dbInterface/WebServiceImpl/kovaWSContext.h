#pragma once
// Creation and release of the SOAP context that each service proxy owns, shared by all proxies
// so that every call runs under the same conventions.
#include <string>

#include "stdsoap2.h"

class kovaWSContext {
public:
    // The occurrence limit of repeated elements: a run of more items fails the read with 44.
    static constexpr size_t maxOccurs = 100000;
    // The deepest XML nesting a reply may have; a deeper one fails the read with SOAP_LEVEL.
    // Conversions of recursive reply records stop at the same depth.
    static constexpr unsigned int maxReplyDepth = 256;

    // A context for one call of `service` (the service's path): one kept from an earlier call
    // of the same service (its connection perhaps still open) when there is one, else a new
    // context with the runtime's default modes, reading replies as trees (no id/href resolved,
    // an element with href read as absent) to the depth bound, the bindings' namespace table,
    // the occurrence limit, the wire hooks (plain HTTP head, the reply's end at its announced
    // length, traffic logging) and an arena for the records that readers create (kovaWSArena). Without a service the context is always new and never kept.
    // Null when the runtime cannot allocate it.
    // Contexts are taken out and put back, so two threads never share one.
    static struct soap* create(const char* service = nullptr);

    // Ends a call: frees every object that readers created in the context and the memory the
    // context allocated for the message (its temporary tables are cleared by the next call's
    // start, or when the context is freed); then keeps the context for a later call of its
    // service when the call's set-up allowed that (allowReuse) and the call ended with a reply
    // or a SOAP fault, else frees it. Accepts null.
    static void release(struct soap* soap);

    // The set-up of the current call allows the context to be kept after it, as long as no
    // hook is changed and the kept contexts are not dropped in between.
    static void allowReuse(struct soap* soap);
    // Frees every kept context (closing its connection); contexts in use are freed when released.
    static void dropIdle();
    // Contexts alive (in use or kept), and kept.
    static size_t liveCount();
    static size_t idleCount();

    // The hook that a context runs at the start of each element it reads (soap->feltbegin): an
    // element with an href attribute is read as nil.
    static int referenceAsNil(struct soap* soap, const char* tag);

    // The service's default endpoint: "http://" + the placeholder host:port + path.
    static std::string defaultEndpoint(const char* path);
};
