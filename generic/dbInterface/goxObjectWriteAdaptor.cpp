/*
 * Builds a goxObjectWriteDetail by copying a SOAP reply field by field, turning its UTF-8 texts
 * into wide strings. The top-level convert() walks down the reply: attributes go through
 * vectorConvert() to convertEntry(), while pages go to the page overload, which handles the
 * preview bytes, placed objects and sections. The result holds its own copies, so it does not
 * depend on the reply's lifetime.
 */
#include "goxObjectWriteAdaptor.h"

#include "goxBase64Utils.h"
#include "goxKOVAStringUtils.h"

namespace {

std::wstring wide(const std::string& text) {
    return goxKOVAStringUtils::fromUTF8(text);
}

// Optional reply elements are pointers and required ones plain strings, so overload resolution
// applies the null check just where it is needed.
std::wstring wide(const std::string* text) {
    return text ? goxKOVAStringUtils::fromUTF8(*text) : std::wstring();
}

}  // namespace

goxObjectWriteDetail goxObjectWriteAdaptor::convert(const objw__ObjectWriteDetail* reply) {
    goxObjectWriteDetail result(L"");
    if (!reply)
        return result;
    vectorConvert(reply->attributes, result.attributes);
    result.contextID = goxContextID(wide(reply->contextID));
    result.renameExisting = reply->renameExisting;
    result.name = wide(reply->name);
    result.objectRef = goxKOVAObjectRef(wide(reply->objectID), wide(reply->objectType));
    result.pages.reserve(reply->pages.size());
    // The null test matters because convert() answers a default PageDetail for null, which would
    // add an empty page to the result.
    for (const objw__PageDetail* page : reply->pages)
        if (page)
            result.pages.push_back(convert(page));
    result.parentRef = goxKOVAObjectRef(wide(reply->parentObjectID), wide(reply->parentObjectType));
    result.workspaceID = goxWorkspaceID(wide(reply->workspaceID));
    result.status = wide(reply->status);
    return result;
}

goxObjectWriteDetail::PageDetail goxObjectWriteAdaptor::convert(const objw__PageDetail* page) {
    goxObjectWriteDetail::PageDetail result;
    if (!page)
        return result;
    vectorConvert(page->attributes, result.attributes);
    if (page->content)
        result.content = goxBase64Utils::decode(*page->content);
    result.placedObjects.reserve(page->placedItems.size());
    for (const objw__PlacedItem* item : page->placedItems) {
        if (!item)
            continue;
        goxObjectWriteDetail::PlacedObjectDetail placed;
        if (item->item)
            placed.objectRef = goxKOVAObjectRef(wide(item->item->objectID), wide(item->item->objectTypeID));
        placed.autopageSections.reserve(item->autopageSections.size());
        for (const objw__AutopageSection* section : item->autopageSections)
            if (section)
                placed.autopageSections.push_back({wide(section->sectionID), section->nthInSection});
        result.placedObjects.push_back(std::move(placed));
    }
    return result;
}

goxObjectWriteDetail::Attrib goxObjectWriteAdaptor::convertEntry(const objw__AttributeWriteValue& value) {
    goxObjectWriteDetail::Attrib result;
    result.attribID.setID(wide(value.attribID));
    // With an empty reference ID the attribute reference stays as default-constructed instead of
    // being built from empty text.
    if (!value.referenceID.empty())
        result.attribID.setAttributeRef(goxAttribID::AttributeRefID(wide(value.referenceID)));
    result.values.reserve(value.attribValue.size());
    for (const std::string& text : value.attribValue)
        result.values.push_back(wide(text));
    // The number is taken over as it is: 1 becomes ValueError, and a code without an enumerator
    // keeps its number.
    if (value.result)
        result.result = static_cast<goxObjectWriteDetail::Attrib::WriteResult>(*value.result);
    return result;
}
