/*
 * Copies reply records, which are linked by pointers that may be null, into values that own their
 * text and stay usable after the reply is gone. Groups are converted by recursion with a level
 * counter, and their attributes through the same vectorConvert that callers use for plain lists. A
 * transformation list is judged by its status, while a group just carries its status along.
 */
#include "goxAttributeGroupAdaptor.h"

#include "goxDBInterface.h"
#include "goxKOVAStringUtils.h"
#include "kovaWSContext.h"

namespace {

goxAttribID plainID(const std::string& id) {
    goxAttribID result;
    result.setID(goxKOVAStringUtils::fromUTF8(id));
    return result;
}

// Groups below this many levels are not converted: a reply is never read deeper, and a record
// built otherwise does not take the stack with it.
goxAttributeGroupDetail convertGroup(const attrib__AttributeGroupDetail* detail, unsigned depth) {
    goxAttributeGroupDetail result;
    if (!detail)
        return result;
    result.status = goxKOVAStringUtils::fromUTF8(detail->status);
    result.fID = plainID(detail->id);
    result.fName = goxKOVAStringUtils::fromUTF8(detail->name);
    // The counter starts at 1 for the outermost group. With a limit of 3, a group at level 3 still
    // gets its ID, name and attributes, but its child groups are dropped.
    if (depth < kovaWSContext::maxReplyDepth) {
        result.fChildGroups.reserve(detail->attributeGroups.size());
        for (const attrib__AttributeGroupDetail* child : detail->attributeGroups)
            result.fChildGroups.push_back(convertGroup(child, depth + 1));
    }
    goxAttributeGroupAdaptor::vectorConvert(detail->attributeDetails, result.fAttributes);
    return result;
}

}  // namespace

std::vector<goxTransformation> goxAttributeGroupAdaptor::convert(const attrib__TransformList* list) {
    std::vector<goxTransformation> result;
    // The null test has to come first, since the status is read through the pointer.
    if (!list || goxKOVAStringUtils::fromUTF8(list->status) != goxDBInterface::getOKString())
        return result;
    result.reserve(list->Transforms.size());
    for (const attrib__Transformation* entry : list->Transforms) {
        if (!entry) {
            // Skipping the entry instead would shift the later ones away from their positions in
            // the reply.
            result.emplace_back();
            continue;
        }
        result.emplace_back(goxDBInterface::getOKString(), goxTransformation::ID(goxKOVAStringUtils::fromUTF8(entry->id)),
                            goxKOVAStringUtils::fromUTF8(entry->name));
    }
    return result;
}

goxAttributeGroupDetail goxAttributeGroupAdaptor::convert(const attrib__AttributeGroupDetail* detail) {
    return convertGroup(detail, 1);
}

goxAttributeDetail goxAttributeGroupAdaptor::convertEntry(const attrib__AttributeDetail* entry) {
    if (!entry)
        return goxAttributeDetail();
    return goxAttributeDetail(L"", plainID(entry->id), goxKOVAStringUtils::fromUTF8(entry->name));
}
