#pragma once
// The host layer for the benchmarks that place over the stand-in host: its page factory and
// cached document helper installed as the plug-in installs them when it starts.
#include "goxCachedDocHelper.h"
#include "goxDocumentCache.h"
#include "goxPageFactory.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVALogicBosses.h"
#include "inKOVAPageFactory.h"

namespace kovabench {

// Installs the host layer for its lifetime; at its end the document cache is flushed and what
// was installed before is put back.
struct HostLayer {
    HostLayer()
    {
        inKOVALogicBosses::ensureRegistered();
        pages = goxPageFactory::install(&inKOVAPageFactory::instance());
        cached = goxCachedDocHelper::Factory::install(&inKOVACachedDocHelper::factory());
    }
    ~HostLayer()
    {
        goxDocumentCache::it().flush(false);
        goxPageFactory::install(pages);
        goxCachedDocHelper::Factory::install(cached);
    }
    HostLayer(const HostLayer&) = delete;
    HostLayer& operator=(const HostLayer&) = delete;

    goxPageFactory::Implementation* pages = nullptr;
    goxCachedDocHelper::Factory::Implementation* cached = nullptr;
};

}  // namespace kovabench
