#pragma once
// Puts a parent object's reference objects under a source into the prefetch cache, as the server
// would have answered them (context 1, workspace Main, no version, no plan), and gives the frame
// data of the section parts that read them.
#include <string>
#include <vector>

#include "goxKOVAPageItemDataHolder.h"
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

// The frame data of a part of a template section whose reference objects come from that cache:
// the source's attribute, context 1, workspace Main, the section and parent, the part's object
// (none when empty) and a gap of 10 between parts.
inline goxKOVAPageItemDataHolder sectionPartData(const goxAttribID::SourceRefID& source, int32_t section,
                                                 const goxKOVAObjectRef& parent, const std::wstring& object)
{
    goxKOVAPageItemDataHolder data;
    data.attribID.setSourceRef(source, L"");
    data.templateContextID = goxContextID(L"1");
    data.workspaceID = goxWorkspaceID(L"Main");
    data.sectionID = section;
    data.parentObjectRef = parent;
    if (!object.empty())
        data.objectRef = goxKOVAObjectRef(object, L"Product");
    data.gap = 10;
    return data;
}

}  // namespace kovatest
