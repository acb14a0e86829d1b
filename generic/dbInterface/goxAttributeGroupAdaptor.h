#pragma once
// Turns the attribute group service's replies into values. Text arrives as UTF-8; absent or nil
// entries keep their place as default values. Nothing here reports.
#include <vector>

#include "goxAttributeDetail.h"
#include "goxAttributeGroupDetail.h"
#include "goxTransformation.h"
#include "kovaWSH.h"

class goxAttributeGroupAdaptor {
public:
    // Empty for a null list and for a list whose status is not exactly "OK"; otherwise one
    // transformation per entry in order, a nil entry as a default transformation.
    static std::vector<goxTransformation> convert(const attrib__TransformList* list);
    // The default group for null; else the group with its status as it came (never checked),
    // its child groups and its attributes. Groups nested deeper than a reply may be read
    // (kovaWSContext::maxReplyDepth levels, the group itself the first) are left out.
    static goxAttributeGroupDetail convert(const attrib__AttributeGroupDetail* detail);

    // Appends one value per source entry, in order.
    template <class S, class T>
    static void vectorConvert(const std::vector<S>& source, std::vector<T>& target) {
        target.reserve(target.size() + source.size());
        for (const S& entry : source)
            target.push_back(convertEntry(entry));
    }

    // An attribute with an empty status (the entry's own status is not used), the plain ID and
    // the name; empty ID and name for a nil entry.
    static goxAttributeDetail convertEntry(const attrib__AttributeDetail* entry);
};
