#pragma once
// Walks the page notes of one page: the placements of plan notes (place tag elements whose object
// type is "PlanNote"), and of each the frames of its member stories that lie on the page. A
// derived visitor decides what to do with each note frame. Visitors live on the caller's stack.
#include <set>

#include "AbstractPlaceTagVisitor.h"
#include "goxKOVAObjectRef.h"

class AbstractPageNotePlaceTagVisitor : public AbstractPlaceTagVisitor {
public:
    // The page's frames (their spline items' UIDs) are the only frames handed on.
    AbstractPageNotePlaceTagVisitor(const host::UIDRef& document, const std::set<host::UID>& pageFrames);

    // Whether the element places a plan note (its object type alone decides).
    bool processPlaceTag(const host::XMLElement& element) const override;
    // A member story's frames on the page, last frame first; other content is passed over.
    void processContent(const host::UIDRef& content, const host::XMLElement& element) override;

    // A note frame on the page (its spline item) and its place tag element.
    virtual void processNotePageItem(const host::UIDRef& frame, const host::XMLElement& element) = 0;

protected:
    ~AbstractPageNotePlaceTagVisitor() = default;

    goxKOVAObjectRef fPlanNote;
    std::set<host::UID> fPageFrames;
};
