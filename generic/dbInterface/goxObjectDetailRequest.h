#pragma once
// Which object the server is to describe (workspace, context, object, version, plan, display
// context) and, through its selector, which parts of it. The request owns its selector.
#include <memory>
#include <set>
#include <string>

#include "goxAttribID.h"
#include "goxContextID.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetailSelector.h"
#include "goxWorkspaceID.h"

class goxVersionDetail;

class goxObjectDetailRequest {
public:
    goxObjectDetailRequest() = default;
    goxObjectDetailRequest(const goxWorkspaceID& workspace, const goxContextID& context, const goxKOVAObjectRef& object,
                           const goxContextID& displayContext, const std::wstring& version, const std::wstring& plan);
    // The object in the version's workspace and context, under the version's ID.
    goxObjectDetailRequest(const goxVersionDetail& version, const goxKOVAObjectRef& object);
    goxObjectDetailRequest(const goxObjectDetailRequest& other);
    goxObjectDetailRequest& operator=(const goxObjectDetailRequest& other);
    goxObjectDetailRequest(goxObjectDetailRequest&&) = default;
    goxObjectDetailRequest& operator=(goxObjectDetailRequest&&) = default;
    ~goxObjectDetailRequest() = default;

    // The selector, or null when the request has none.
    const goxObjectDetailSelector* setGetObjectDetails() const { return selector.get(); }
    // The selector, created (every flag off, every set empty) when the request has none.
    goxObjectDetailSelector* setGetObjectDetails();
    // The selector's sub-selector for that source, both created on first use.
    goxObjectDetailSelector* getSelector(const goxAttribID::SourceRefID& source);
    // The children sub-selector without node filter: asks the server for the object's children.
    goxObjectDetailSelector* setGetChildren();

    // Same workspace, context, object, version and plan; selector, display context and
    // requested attributes are ignored.
    bool equalIgnoreSel(const goxObjectDetailRequest& other) const;

    goxWorkspaceID workspace;
    goxContextID context;
    goxKOVAObjectRef object;
    std::wstring version;
    std::wstring plan;
    std::unique_ptr<goxObjectDetailSelector> selector;
    goxContextID displayContext;
    // Attributes a batch builder records on the request; never sent.
    std::set<goxAttribID> requestedAttributes;
};
