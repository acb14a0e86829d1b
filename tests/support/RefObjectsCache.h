#pragma once
// Puts a parent object's reference objects under a source into the prefetch cache, as the server
// would have answered them (context 1, workspace Main, no version, no plan).
#include <string>
#include <vector>

#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"

namespace kovatest {

inline void cacheRefObjects(const goxKOVAObjectRef& parent, const goxAttribID::SourceRefID& source,
                            const std::vector<std::wstring>& ids)
{
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), parent, goxContextID(L"1"), L"", L"");
    request.getSelector(source);
    goxObjectDetail reply;
    reply.object = request.object;
    reply.context = request.context;
    reply.workspace = request.workspace;
    reply.children[source];
    for (const std::wstring& id : ids) {
        goxObjectDetail ref;
        ref.object = goxKOVAObjectRef(id, L"Product");
        reply.children[source].push_back(ref);
    }
    goxObjectRetrievalInterface::it()->addToCache(reply, request);
}

}  // namespace kovatest
