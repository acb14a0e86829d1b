/*
 * Binds the references inside one copy of a repeat's text to the object that copy shows. An action
 * started by an inner reference climbs the parent chain through performAction, which holds back
 * object changes above this tag and then writes the tag's own object into the acting reference.
 * Processing brings the tag into marked form, writes its keys to the story and then handles the
 * content with this tag as parent.
 */
#include "goxRepeatObjectRef.h"

#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxReportError.h"

const wchar_t* const goxRepeatObjectRef::ELEMENTNAME = L"KOVAOBJ";
const wchar_t* const goxRepeatObjectRef::TAG_END = L"</KOVAOBJ>";
const wchar_t* const goxRepeatObjectRef::OBJ_KEY = L"O";
const wchar_t* const goxRepeatObjectRef::OBJTYPE_KEY = L"OT";

goxRepeatObjectRef::goxRepeatObjectRef(const goxXMLElement& tag, goxRef* parent) : goxRef(tag, parent) {}

goxRepeatObjectRef::goxRepeatObjectRef(const goxKOVAObjectRef& object, goxRef* parent) : goxRef(parent)
{
    setElement(ELEMENTNAME);
    setObjectInfo(object);
}

goxRepeatObjectRef::~goxRepeatObjectRef() = default;

goxKOVAObjectRef goxRepeatObjectRef::getObjectRef() const
{
    return goxRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool goxRepeatObjectRef::setObjectInfo(const goxKOVAObjectRef& object)
{
    if (object.empty() || object == getObjectRef())
        return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

std::wstring goxRepeatObjectRef::getTag()
{
    std::wstring tag = toString(EMPTY_ELEMENT);
    // Drops the slash, the last character but one, which makes the empty element an open tag.
    if (tag.size() > 1)
        tag.erase(tag.size() - 2, 1);
    return tag;
}

bool goxRepeatObjectRef::performAction(goxPageItemText* item, goxRef* reference, bool keepObject)
{
    // The enclosing references and the item apply their action, but never an object change:
    // below this tag the object is the copy's.
    const bool changed = goxRef::performAction(item, reference, true);
    if (keepObject || !reference)
        return changed;
    // The binding stands before the || so that it runs even when an enclosing reference already
    // reported a change.
    return reference->setObjectInfo(getObjectRef()) || changed;
}

void goxRepeatObjectRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    fIsTextTag = iterator->getState() == goxKOVATextIterator::kInline;
    const long location = iterator->getLocation();
    long contentStart = location + iterator->getContentStart();
    const long contentLength = iterator->getContentEnd() - iterator->getContentStart();

    const long end = iterator->getEndLocation();
    iterator->preChange();
    if (fIsTextTag) {
        // The repeat writes this tag marked; a textual one is turned into a marked range.
        goxReportError::method(GOX_SITE, "goxRepeatObjectRef should be in ref form\n");
        // Works from the back so that earlier positions hold. With the tag at 10, content 30 to 35
        // and end 45, it deletes 35 to 45, marks 30 to 35 and deletes 10 to 30, leaving the
        // content at 11 behind its marker.
        const long close = end - static_cast<long>(std::wstring(TAG_END).size());
        helper->deleteText(close, end);
        helper->markRange(*this, contentStart, close);
        helper->deleteText(location, contentStart);
        contentStart = location + 1;
    }
    helper->updateTagging(*this, location);
    processRange(contentStart, contentStart + contentLength, item);
    iterator->postChange(-1);
}
