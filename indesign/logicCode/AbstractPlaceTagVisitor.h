#pragma once
// Walks the place tag elements of a document: the "KOVAPLACE" elements directly under the root,
// one per placement, whose attributes are the placement's place data and whose children (its
// members) are the elements of the placed frames. A derived visitor chooses the placements it
// looks at and is handed the content item of every member (last member first). Visitors live on
// the caller's stack; the document is read, never changed, by the walk itself.
#include "host/Database.h"
#include "host/UIDRef.h"

namespace host {
class XMLElement;
}

class AbstractPlaceTagVisitor {
public:
    // Acquires the place tag of the document (made when the document has none yet).
    explicit AbstractPlaceTagVisitor(const host::UIDRef& document);

    // Whether the members of this place tag element are to be visited.
    virtual bool processPlaceTag(const host::XMLElement& element) const = 0;
    // A member's content item (a page item or a story) and its place tag element.
    virtual void processContent(const host::UIDRef& content, const host::XMLElement& element) = 0;

    // Walks the root's children first to last and, of each accepted place tag element, the
    // members last to first. False (asserted) when the document has no root element or an element
    // cannot be instantiated; the walk stops there, what the hooks did staying done.
    bool visitItems();

protected:
    ~AbstractPlaceTagVisitor() = default;

    host::UIDRef getDocumentRef() const { return host::UIDRef(fDatabase, fDocument); }

    host::Database* fDatabase = nullptr;
    host::UID fDocument = host::kInvalidUID;
    host::UID fPlaceTag = host::kInvalidUID;
};
