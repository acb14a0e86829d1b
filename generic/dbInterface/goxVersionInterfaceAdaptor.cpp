/*
 * Turns the service's version replies into goxVersionDetail objects and holds the cache that calls
 * share. goxVersionInterface converts a reply, hands the list to setCache, and reads and clears
 * fCache directly.
 */
#include "goxVersionInterfaceAdaptor.h"

#include "goxKOVAStringUtils.h"
#include "kovaWSH.h"

std::map<std::wstring, goxVersionDetail> goxVersionInterfaceAdaptor::fCache;

goxVersionDetail goxVersionInterfaceAdaptor::convert(const version__VersionDetail* detail) {
    goxVersionDetail result;
    if (!detail)
        return result;
    result.versionID = goxKOVAStringUtils::fromUTF8(detail->versionID);
    result.contextID = goxContextID(goxKOVAStringUtils::fromUTF8(detail->contextID));
    result.workspaceID = goxWorkspaceID(goxKOVAStringUtils::fromUTF8(detail->workspaceID));
    for (const version__LayerMapping* m : detail->mappingList) {
        if (!m)
            continue;
        // The entry is created or, for a repeated template layer, found again; all four fields are
        // then assigned, so nothing of an earlier entry survives.
        goxVersionDetail::Mapping& mapping = result.layerMappings[goxKOVAStringUtils::fromUTF8(m->templateLayer)];
        mapping.documentLayer = goxKOVAStringUtils::fromUTF8(m->documentLayer);
        mapping.ownerVersionID = goxKOVAStringUtils::fromUTF8(m->ownerVersionID);
        mapping.ownerContextID = goxContextID(goxKOVAStringUtils::fromUTF8(m->ownerContextID));
        mapping.ownerWorkspaceID = goxWorkspaceID(goxKOVAStringUtils::fromUTF8(m->ownerWorkspaceID));
    }
    return result;
}

void goxVersionInterfaceAdaptor::setCache(const goxVersionDetailList& list) {
    // The key is the ID inside the detail, not the one requested, so an ID missing from the reply
    // gets no entry here.
    for (const goxVersionDetail& detail : list)
        fCache[detail.versionID] = detail;
}
