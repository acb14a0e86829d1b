/*
 * Builds, copies and compares requests for object details. The selector is created on first write
 * access: the source and children accessors both go through the non-const setGetObjectDetails, so
 * a request can start without one and gets it as soon as a caller wants to select something.
 * Copies own a separate selector, so changing one request leaves the other as it was.
 */
#include "goxObjectDetailRequest.h"

#include "goxVersionDetail.h"

goxObjectDetailRequest::goxObjectDetailRequest(const goxWorkspaceID& workspace, const goxContextID& context,
                                               const goxKOVAObjectRef& object, const goxContextID& displayContext,
                                               const std::wstring& version, const std::wstring& plan)
    : workspace(workspace), context(context), object(object), version(version), plan(plan),
      displayContext(displayContext)
{
}

// The plan and display context stay default constructed, and there is no selector yet.
goxObjectDetailRequest::goxObjectDetailRequest(const goxVersionDetail& versionDetail, const goxKOVAObjectRef& object)
    : workspace(versionDetail.workspaceID), context(versionDetail.contextID), object(object),
      version(versionDetail.versionID)
{
}

goxObjectDetailRequest::goxObjectDetailRequest(const goxObjectDetailRequest& other)
    : workspace(other.workspace), context(other.context), object(other.object), version(other.version),
      plan(other.plan),
      selector(other.selector ? std::make_unique<goxObjectDetailSelector>(*other.selector) : nullptr),
      displayContext(other.displayContext), requestedAttributes(other.requestedAttributes)
{
}

goxObjectDetailRequest& goxObjectDetailRequest::operator=(const goxObjectDetailRequest& other)
{
    if (this != &other) {
        // The copy is made first, so an exception while cloning leaves this object unchanged.
        goxObjectDetailRequest copy(other);
        *this = std::move(copy);
    }
    return *this;
}

goxObjectDetailSelector* goxObjectDetailRequest::setGetObjectDetails()
{
    if (!selector)
        selector = std::make_unique<goxObjectDetailSelector>();
    return selector.get();
}

goxObjectDetailSelector* goxObjectDetailRequest::getSelector(const goxAttribID::SourceRefID& source)
{
    return setGetObjectDetails()->getSelector(source);
}

goxObjectDetailSelector* goxObjectDetailRequest::setGetChildren()
{
    return setGetObjectDetails()->getSelector(std::wstring());
}

bool goxObjectDetailRequest::equalIgnoreSel(const goxObjectDetailRequest& other) const
{
    return workspace.compare(other.workspace) == 0 && context.compare(other.context) == 0 && object == other.object &&
           version == other.version && plan == other.plan;
}
