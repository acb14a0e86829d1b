#pragma once
// Builds the batch of object detail requests that one prefetch sends. Contributors (frames,
// reference tags, tables) say which object they read, in which context, workspace, version and
// plan, and which attribute, table, attribute group or asset of it they need; the holder merges
// that into one request per distinct object, with a selector tree that mirrors the nesting of
// frames and repeats in which the data is used.
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectDetailSelector.h"
#include "goxPlaceData.h"
#include "goxWorkspaceID.h"

class goxQueryHolder {
public:
    goxQueryHolder() = default;
    // Defaults (context, workspace, version, object) from the place request.
    explicit goxQueryHolder(const goxPlaceData& placeData);
    goxQueryHolder(const goxQueryHolder&) = delete;
    goxQueryHolder& operator=(const goxQueryHolder&) = delete;
    ~goxQueryHolder() = default;

    // Makes the request for these values (empty ones from the defaults) the root, unless it is.
    void setRootQuery(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                      const std::wstring& versionID, const std::wstring& planID);
    // The selector into which the attribute's data goes; null without any root.
    goxObjectDetailSelector* getSelector(const goxContextID& context, const goxWorkspaceID& workspace,
                                         const goxKOVAObjectRef& object, const std::wstring& versionID,
                                         const goxAttribID& attribute, const std::wstring& planID);
    void addObject(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                   const std::wstring& versionID, const std::wstring& planID);
    void addAttrib(const goxAttribID& attribute, const goxContextID& context, const goxWorkspaceID& workspace,
                   const goxKOVAObjectRef& object, const std::wstring& versionID, const std::wstring& planID);
    void addTable(const goxAttribID& attribute, const goxContextID& context, const goxWorkspaceID& workspace,
                  const goxKOVAObjectRef& object, const std::wstring& versionID, const std::wstring& planID);
    void addAttribGroup(const goxAttribID& group, const goxContextID& context, const goxWorkspaceID& workspace,
                        const goxKOVAObjectRef& object, const std::wstring& versionID, const std::wstring& planID,
                        const std::set<goxAttribID>& attributes);

    // Open and close a frame's level; they pair like brackets.
    void enter(const goxKOVAPageItemDataHolder& frame, const std::wstring& planID);
    void leave(const goxKOVAPageItemDataHolder& frame);
    // Open and close a repeat's level; they pair like brackets.
    void enterRepeat(const std::wstring& sourceName);
    void leaveRepeat();

    bool isValidToAdd(const goxKOVAObjectRef& object) const;
    // Copies of the requests in the order they were created, selectors deeply.
    std::vector<goxObjectDetailRequest> getQueryRequests() const;

private:
    // The identity of a request (workspace, context, object, version and plan), by reference to
    // values that outlive the lookup: a lookup copies nothing.
    struct Identity {
        const goxWorkspaceID& workspace;
        const goxContextID& context;
        const goxKOVAObjectRef& object;
        const std::wstring& version;
        const std::wstring& plan;
    };
    static size_t hashOf(const Identity& identity);
    // Whether the request is the same as one with that identity (as equalIgnoreSel decides).
    static bool isSame(const goxObjectDetailRequest& request, const Identity& identity);

    // The request that is the same as the candidate, appended when there is none.
    goxObjectDetailRequest* findOrAdd(const Identity& identity);
    goxObjectDetailSelector* top() const { return fSelectorStack.empty() ? nullptr : fSelectorStack.back(); }
    // The selector an add goes to, or null after reporting under the caller's name.
    goxObjectDetailSelector* selectorToAdd(const char* caller, const goxAttribID& attribute,
                                           const goxContextID& context, const goxWorkspaceID& workspace,
                                           const goxKOVAObjectRef& object, const std::wstring& versionID,
                                           const std::wstring& planID);

    std::vector<std::unique_ptr<goxObjectDetailRequest>> fRequests;  // in creation order
    goxObjectDetailRequest* fRootRequest = nullptr;
    std::vector<goxObjectDetailSelector*> fSelectorStack;  // bottom: the root's selector
    goxContextID fContextID;
    goxWorkspaceID fWorkspaceID;
    goxKOVAObjectRef fObject;
    std::wstring fVersionID;
    std::wstring fPlanID;
    // The requests by identity, beside the creation order.
    std::unordered_multimap<size_t, goxObjectDetailRequest*> fIndex;
    // Per open frame level: whether its enter pushed a selector level.
    std::vector<bool> fFramePushed;
};
