#pragma once
// What both plug-ins' entries do alike: register every implementation of their table under its ID,
// so that the host can create each one (none may be left out because no code names it).
#include <cstdint>
#include <string>

#include "host/PlugInManager.h"

struct inKOVAImplementation {
    uint32_t id;
    const char* name;
};

// False, with the registrar's error naming it, when an implementation is registered already.
template <size_t N>
bool inKOVARegisterImplementations(host::PlugInRegistrar& registrar, const inKOVAImplementation (&table)[N])
{
    for (const inKOVAImplementation& implementation : table) {
        if (!registrar.registerImplementation(implementation.id, implementation.name)) {
            registrar.setError(std::string("implementation ") + implementation.name + " is registered already");
            return false;
        }
    }
    return true;
}
