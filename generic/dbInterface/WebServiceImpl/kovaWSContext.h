#pragma once
// Creation and release of the SOAP context that each service proxy owns, shared by all proxies
// so that every call runs under the same conventions.
#include <string>

#include "stdsoap2.h"

class kovaWSContext {
public:
    // The occurrence limit of repeated elements: a run of more items fails the read with 44.
    static constexpr size_t maxOccurs = 100000;

    // A new context with the runtime's default modes, the bindings' namespace table, the
    // occurrence limit and the wire hooks (plain HTTP head, traffic logging). Null when the
    // runtime cannot allocate it.
    static struct soap* create();

    // Frees every object that readers created in the context, its temporary data and the
    // context itself. Accepts null.
    static void release(struct soap* soap);

    // The service's default endpoint: "http://" + the placeholder host:port + path.
    static std::string defaultEndpoint(const char* path);
};
