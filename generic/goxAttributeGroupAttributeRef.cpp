/*
 * Turns one part of an expanded attribute group, found as text or as a marking, into a marked
 * range and makes the tags in it show the part's own attribute. Processing runs the pending action
 * on the part itself, swaps literal tags for a marking if needed, writes the keys to that marking
 * and then processes the content. In this last step the nested tags ask performAction, which
 * rewrites them from the part's keys, so those keys must be settled first.
 */
#include "goxAttributeGroupAttributeRef.h"

#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxReportError.h"

const wchar_t* const goxAttributeGroupAttributeRef::ELEMENTNAME = L"KOVAAGOBJ";
const wchar_t* const goxAttributeGroupAttributeRef::OBJ_KEY = L"O";
const wchar_t* const goxAttributeGroupAttributeRef::OBJTYPE_KEY = L"OT";
const wchar_t* const goxAttributeGroupAttributeRef::ATTRIBUTE_KEY = L"A";
const wchar_t* const goxAttributeGroupAttributeRef::TAG_END = L"</KOVAAGOBJ>";

namespace {

const wchar_t* const ATTRIBUTE_TYPE = L"Attribute";

}  // namespace

goxAttributeGroupAttributeRef::goxAttributeGroupAttributeRef(const goxXMLElement& tag, goxRef* parent)
    : goxRef(tag, parent)
{
}

goxAttributeGroupAttributeRef::goxAttributeGroupAttributeRef(const goxKOVAObjectRef& object,
                                                             const goxAttribID& attribute, goxRef* parent)
    : goxRef(parent)
{
    setElement(ELEMENTNAME);
    setObjectRef(object);
    if (!attribute.empty())
        setAttrValue(ATTRIBUTE_KEY, attribute.getID());
}

goxAttributeGroupAttributeRef::~goxAttributeGroupAttributeRef() = default;

std::wstring goxAttributeGroupAttributeRef::getTag()
{
    std::wstring tag = toString(EMPTY_ELEMENT);
    tag.erase(tag.size() - 2, 1);  // "... />" becomes "... >"
    return tag;
}

goxAttribID goxAttributeGroupAttributeRef::getAttribID() const
{
    return goxAttribID(*this);
}

goxKOVAObjectRef goxAttributeGroupAttributeRef::getObjectRef() const
{
    return goxRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool goxAttributeGroupAttributeRef::setObjectRef(const goxKOVAObjectRef& object)
{
    // An attribute object is kept, and an empty or equal object counts as no change, so that the
    // result tells callers whether the keys were touched.
    if (getObjectRef().getObjectTypeID() == ATTRIBUTE_TYPE || object.empty() || object == getObjectRef())
        return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

bool goxAttributeGroupAttributeRef::setObjectInfo(const goxKOVAObjectRef& object)
{
    return setObjectRef(object);
}

bool goxAttributeGroupAttributeRef::setObjectInfo(const goxAttribID& attribute)
{
    if (attribute.empty())
        return false;
    setAttrValue(ATTRIBUTE_KEY, attribute.getID());
    return true;
}

bool goxAttributeGroupAttributeRef::performAction(goxPageItemText* item, goxRef* reference, bool keepObject)
{
    // Outside an update the object of the asking tag is never replaced by the item's action.
    const bool keep = item && item->isUpdateActive() ? keepObject : true;
    bool result = goxRef::performAction(item, reference, keep);
    if (!reference)
        return result;
    const std::wstring mine = getAttrValue(ATTRIBUTE_KEY);
    const goxAttribID theirs = reference->getAttribID();
    const goxKOVAObjectRef theirObject = reference->getObjectRef();
    // A tag shows an attribute object if its object has that type, or if it has no object yet but
    // names an attribute other than the general value attribute. A tag with no object and the
    // general value attribute is an ordinary value tag and takes the branch below.
    const bool showsAttributeObject =
        (theirObject.empty() && !theirs.getID().empty() &&
         theirs.getID() != goxAttribID::Factory::createAttrValue().getID()) ||
        (!theirObject.empty() && theirObject.getObjectTypeID() == ATTRIBUTE_TYPE);
    if (showsAttributeObject) {
        goxAttribID attribute;
        attribute.setID(mine);
        return reference->setObjectInfo(goxKOVAObjectRef::Factory::createAttributeObjectRef(attribute));
    }
    // For a part with "88" around a tag with "77", the tag gets "88" and the part's object, and a
    // change is reported. With equal IDs this step leaves the tag alone, its object included.
    if (!mine.empty() && mine != theirs.getID()) {
        reference->setAttrValue(ATTRIBUTE_KEY, mine);
        reference->setObjectInfo(getObjectRef());
        result = true;
    }
    return result;
}

bool goxAttributeGroupAttributeRef::convertToElement(goxKOVATextIteratorPtr& iterator, goxPageItemTextHelper* helper)
{
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    // With the tag at 10, content from offset 30 and the end at 72, the 12 characters of TAG_END
    // start at 60, so the content covers 40 to 60. The text must end with exactly TAG_END for this
    // to hold.
    const long contentStart = location + iterator->getContentStart();
    const long closeStart = end - static_cast<long>(std::wstring(TAG_END).size());
    const std::wstring openTag = helper->getRawText(location, contentStart);
    // Close tag, then open tag, then the marking of what lies between; a refused edit puts back
    // what went before it.
    iterator->preChange();
    bool converted = false;
    // Removing the close tag first does not move the open tag. In the numbers above the content
    // then slides to 10 to 30, which is the range that gets marked.
    if (!helper->deleteText(closeStart, end)) {
        goxLogMessage::error(GOX_SITE, "Failed to remove the close tag of a group part at %d\n", static_cast<int>(closeStart));
    } else if (!helper->deleteText(location, contentStart)) {
        goxLogMessage::error(GOX_SITE, "Failed to remove the open tag of a group part at %d\n", static_cast<int>(location));
        helper->insertText(getTextForGOX(TAG_END), closeStart, false);
    } else if (!helper->markRange(*this, location, location + (closeStart - contentStart))) {
        goxLogMessage::error(GOX_SITE, "Failed to mark a group part at %d\n", static_cast<int>(location));
        // The content still starts at the tag's old place here, so the open tag has to be inserted
        // last; put in first, it would shift the close tag's position.
        helper->insertText(getTextForGOX(TAG_END), location + (closeStart - contentStart), false);
        helper->insertText(getTextForGOX(openTag), location, false);
    } else {
        converted = true;
    }
    iterator->postChange(-1);
    return converted;
}

void goxAttributeGroupAttributeRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    const bool literal = iterator->getState() == goxKOVATextIterator::kInline;
    long contentStart = iterator->getContentStart();
    long contentLength = iterator->getContentEnd() - contentStart;
    performAction(item, this, false);
    if (literal) {
        goxReportError::method(GOX_SITE, "goxAttributeGroupAttributeRef should be in ref form\n");
        if (!convertToElement(iterator, helper))
            return;
        // The marking has one marker character at each end of the content.
        contentStart = 1;
    }
    const long location = iterator->getLocation();
    const long begin = location + contentStart;
    iterator->preChange();
    helper->updateTagging(*this, location);
    processRange(begin, begin + contentLength, item);
    iterator->postChange(-1);
}
