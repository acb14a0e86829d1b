#pragma once
// One node of the publication tree: a publication group, a publication, a version, a section or
// a planned page. A node fetches, once, the page plan of its object and the detail of that plan's
// actual page, and keeps them as long as it lives; a planned page's own detail serves as its plan.
// Copied by value, member by member.
#include <cstdint>
#include <string>

#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"

class goxPublicationTreeNodeValue {
public:
    enum Type : int32_t {
        kObjectNode = 0,       // any object that is not a planned page; the only kind with children
        kPlannedPageNode = 1,  // user type "Planned Page"; a leaf
        kUnsetNode = 2         // a default-constructed value; a leaf
    };

    goxPublicationTreeNodeValue() = default;
    // A planned page built from a detail of its own user type keeps that detail as its plan.
    goxPublicationTreeNodeValue(const goxKOVAObjectRef& ref, const std::wstring& name, const std::wstring& userTypeID,
                                Type type, const goxObjectDetail& detail, int32_t numChildren);

    // The detail that carries the node's page plan, asked of the server once (again after a
    // failure); without an object nothing is asked.
    const goxObjectDetail& getPagePlan() const;
    // The detail of the plan's actual page with its assets, asked once (again after a failure);
    // empty, and nothing asked, when the plan names no actual page.
    const goxObjectDetail& getActualPage() const;

    // The one detail the request asks for through the UI facade; a detail with an empty status
    // when the request failed or its reply is not OK (reported then), so that a failure is never
    // taken for an empty object.
    static goxObjectDetail fetch(const goxObjectDetailRequest& request);

    Type type = kUnsetNode;
    goxKOVAObjectRef objectRef;
    std::wstring name;
    std::wstring userTypeID;
    int32_t numChildren = 0;
    bool childrenKnown = false;
    mutable bool pagePlanLoaded = false;
    mutable bool actualPageLoaded = false;
    mutable goxObjectDetail pagePlanDetail;
    mutable goxObjectDetail actualPageDetail;
};
