/*
 * Replaces an attribute group tag by one marked part per attribute value and keeps those parts in
 * step with the values on later updates. Processing settles the tag's object through the pending
 * action, fetches the values and then chooses: a literal tag is expanded, a marked group is
 * updated, and a group without values is hidden or turned back into text. The attribute IDs of
 * nested tags are collected in shared sets during a walk over the content, and the queries and the
 * expansion rely on them. Story positions are kept valid by editing from behind or by measuring
 * from the story's end.
 */
#include "goxAttributeGroupRef.h"

#include <algorithm>
#include <memory>

#include "goxAttributeGroupAttributeRef.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxQueryHolder.h"
#include "goxTextPartRemoval.h"
#include "goxTextRef.h"
#include "goxUpdateOptions.h"

const wchar_t* const goxAttributeGroupRef::ELEMENTNAME = L"KOVAGROUP";
const wchar_t* const goxAttributeGroupRef::OBJ_KEY = L"O";
const wchar_t* const goxAttributeGroupRef::OBJTYPE_KEY = L"OT";
const wchar_t* const goxAttributeGroupRef::REPEAT_SEP_KEY = L"RS";
const wchar_t* const goxAttributeGroupRef::GROUP_KEY = L"AG";
const wchar_t* const goxAttributeGroupRef::ATTRIB_KEY = L"A";

namespace {

const wchar_t* const GROUP_ATTRIBUTE_TYPE = L"Attribute";
const wchar_t* const RETURN_CODE = L"<0x000D>";

// The index of the story's last character.
long lastIndex(const goxPageItemTextHelper* helper)
{
    // Callers measure an edit by the difference of two such indexes, since coded text such as
    // RETURN_CODE need not take as many places in the story as the string has characters.
    long first = 0, last = 0, storyLast = 0;
    helper->getTextRange(first, last, storyLast, nullptr, nullptr);
    return storyLast;
}

// A tag iterator over the story's range from start to end (null when the host makes none).
goxKOVATextIteratorPtr boundedIterator(goxPageItemTextHelper* helper, long start, long end)
{
    goxKOVATextIteratorPtr tags = goxPageFactory::createKOVATextIterator(helper);
    if (tags) {
        tags->startFrom(start);
        tags->setEnd(end);
    }
    return tags;
}

// A text page item over clones of another's helpers, with its action settings and options that
// let every tag through (forced when the other's update is).
class TemporaryItem {
public:
    explicit TemporaryItem(const goxPageItemText& text)
        : fItem(text.getHelper() ? text.getHelper()->clone().release() : nullptr, text.createTextHelper(), nullptr)
    {
        fItem.copyActionSettings(&text);
        // The forced flag is read from the new item, so the action settings have to be copied
        // before this line.
        fOptions = goxUpdateOptions::everything(fItem.isForcedUpdate());
        fItem.setUpdateOptions(&fOptions);
    }
    goxPageItemText& item() { return fItem; }

private:
    // Declared before the item, which is given its address, so that the options are created first
    // and destroyed last.
    goxUpdateOptions fOptions;
    goxPageItemText fItem;
};

void editFailed(const char* what, long start, long end)
{
    goxLogMessage::error(GOX_SITE, "Attribute group: %s %d-%d refused; the group is left as it stands\n", what,
                         static_cast<int>(start), static_cast<int>(end));
}

}  // namespace

goxAttributeGroupRef::goxAttributeGroupRef(const goxXMLElement& tag, goxRef* parent) : goxVersionedRef(tag, parent) {}

goxAttributeGroupRef::goxAttributeGroupRef(const goxPlaceData& placeData, goxRef* parent)
    : goxVersionedRef(placeData, parent)
{
    setElement(ELEMENTNAME);
    setAttrValue(GROUP_KEY, placeData.getAttribID().getID());
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, placeData.getObjectRef());
    setAttrValue(REPEAT_SEP_KEY, placeData.getRepeatSeparator());
}

goxAttributeGroupRef::~goxAttributeGroupRef() = default;

// ---- simple operations ----

std::wstring goxAttributeGroupRef::getTag()
{
    return toString(START_END_TAGS);
}

goxAttribID goxAttributeGroupRef::getAttribID() const
{
    // The group's ID is in "AG"; "A" is the key written on the tags inside the group.
    return goxXMLElement::getAttribID(GROUP_KEY);
}

goxKOVAObjectRef goxAttributeGroupRef::getObjectRef() const
{
    return goxRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool goxAttributeGroupRef::setObjectInfo(const goxKOVAObjectRef& object)
{
    if (object.empty() || object == getObjectRef())
        return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

bool goxAttributeGroupRef::isValid() const
{
    return !getAttribID().getID().empty();
}

goxPlaceData goxAttributeGroupRef::getAsGoxPlaceData()
{
    goxPlaceData placeData = goxVersionedRef::getAsGoxPlaceData();
    placeData.appendItem(getObjectRef(), getAttribID(), goxPlaceData::AttributeGroup);
    placeData.setRepeatSeparator(getAttrValue(REPEAT_SEP_KEY));
    return placeData;
}

void goxAttributeGroupRef::addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr&,
                                            goxPageItemText*)
{
    const goxKOVAObjectRef object = getObjectRef();
    if (!object.empty())
        objects.insert(object);
}

std::wstring goxAttributeGroupRef::planID(goxPageItemText* item) const
{
    return item ? item->getPlaceDataHolder().planID : std::wstring();
}

// ---- values and nested attributes ----

goxAttributeGroupValue goxAttributeGroupRef::getAttributeGroupValue(const goxContextID& context,
                                                                    const goxWorkspaceID& workspace,
                                                                    const goxKOVAObjectRef& object,
                                                                    const goxAttribID& group,
                                                                    const std::wstring& versionObjectID,
                                                                    bool* fetched)
{
    // Preset so that a missing object or group ID counts as an answer without values and not as a
    // failed fetch; process treats the two differently and leaves the text alone after a failure.
    if (fetched)
        *fetched = true;
    if (object.empty() || group.empty())
        return goxAttributeGroupValue();
    return goxObjectRetrievalInterface::it()->getAttributeGroupValue(context, workspace, object, group,
                                                                      versionObjectID, fetched);
}

bool goxAttributeGroupRef::getValue(goxAttributeGroupValue& value, goxPageItemText*)
{
    if (getAttrValue(GROUP_KEY).empty() || getAttribID().empty())
        return true;
    bool fetched = true;
    goxAttributeGroupValue answer =
        getAttributeGroupValue(getContextID(), getWorkspaceID(), getObjectRef(), getAttribID(), getVersionObjectID(),
                               &fetched);
    if (fetched)
        value = std::move(answer);
    return fetched;
}

void goxAttributeGroupRef::readMetaAttributes(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item)
{
    if (!item)
        return;
    // The copy lets every tag through, so that attributes are also collected from tags the current
    // update options would skip; moveThruChild fills the set during the walk.
    TemporaryItem temporary(*item);
    fMetaAttribIDs.clear();
    moveToEnd(iterator, &temporary.item());
}

void goxAttributeGroupRef::moveThruChild(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, goxRef* child,
                                         long start, long)
{
    if (!child)
        return;
    const goxAttribID id = child->getAttribID();
    if (!id.getID().empty()) {
        fMetaAttribIDs.insert(id);
        // A tag on an attribute object asks about the attribute itself and not about a value of
        // the group's object, so its ID goes into the query set only and stays out of the set of
        // placed values.
        if (child->getObjectRef().getObjectTypeID() != GROUP_ATTRIBUTE_TYPE)
            fValueAttribIDs.insert(id);
    }
    if (fUpdateDataManipulator && fQueryHolder)
        child->getUpdateData(*fUpdateDataManipulator, *fQueryHolder, iterator, item, start, fUpdateFlag);
}

// ---- queries and update data ----

void goxAttributeGroupRef::addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator,
                                        goxPageItemText* item, bool)
{
    // The action comes first because the query below names the object it may have changed, and the
    // walk has to follow so that fMetaAttribIDs is filled when it is passed on.
    performAction(item, this, false);
    readMetaAttributes(iterator, item);
    query.addAttribGroup(getAttribID(), getContextID(), getWorkspaceID(), getObjectRef(), getVersionObjectID(),
                         planID(item), fMetaAttribIDs);
}

void goxAttributeGroupRef::getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                                         const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                                         bool writeback)
{
    if (!iterator)
        return;
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    goxRef::getUpdateData(manipulator, query, iterator, item, position, writeback);
    if (writeback)
        return;
    query.addAttribGroup(getAttribID(), getContextID(), getWorkspaceID(), getObjectRef(), getVersionObjectID(),
                         planID(item), fMetaAttribIDs);
    manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), fValueAttribIDs, getAttribID(),
                    static_cast<int32_t>(location), static_cast<int32_t>(end));
}

// ---- processing ----

void goxAttributeGroupRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    const long contentStart = location + iterator->getContentStart();
    const long contentEnd = location + iterator->getContentEnd();
    const bool changed = performAction(item, this, false);

    goxAttributeGroupValue value;
    if (!getValue(value, item)) {
        // Values that could not be fetched are no group without values: the text stays as it is.
        goxLogMessage::error(GOX_SITE, "the attribute group's values could not be fetched - its text is left as it was");
        return;
    }
    fHasValue = !value.values.empty();
    if (!fHasValue) {
        // A group whose object the server answered nothing for never shows its markup as text,
        // and a placed group keeps what it shows.
        const bool nothingAnswered = !item->isDontUpdateValue() && answeredNothing();
        // A marked group is left untouched here, while a literal one goes on with nothingAnswered
        // set so that its markup can be hidden.
        if (nothingAnswered && iterator->getState() == goxKOVATextIterator::kMarked)
            return;
        handleUnresolved(iterator, item, location, end, changed, goxUpdateCounts::attributeGroupType,
                         nothingAnswered);
        return;
    }
    if (iterator->getState() == goxKOVATextIterator::kInline) {
        expand(iterator, item, value);
        return;
    }
    // A group hidden earlier for want of values gets its saved text back here; there is then
    // nothing more to update in this call.
    if (replaceDeletedContent(location, iterator, item, true))
        return;
    iterator->preChange();
    if (changed)
        helper->updateTagging(*this, location);
    // Without an attribute group update the set of parts stays as it is and only the tags in them
    // are refreshed.
    if (!item->isAttributeGroupUpdate())
        processRange(contentStart, contentEnd, item);
    else
        update(item, value, contentStart, contentEnd);
    iterator->postChange(-1);
}

void goxAttributeGroupRef::expand(goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                                  const goxAttributeGroupValue& value)
{
    goxPageItemTextHelper* helper = item->getPageItemTextHelper();
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    const long contentStart = location + iterator->getContentStart();
    long contentEnd = location + iterator->getContentEnd();

    readMetaAttributes(iterator, item);
    const std::wstring separator = getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    const long s0 = lastIndex(helper);
    // The number of places behind the tag. It does not change, as all edits happen in front of
    // them, so the last index minus d is the end of everything inserted so far. With the end at 50
    // and the last index 99, d is 49.
    const long d = s0 - end;

    // A return behind the tag keeps the copies apart from what follows; it goes with the tag.
    if (!helper->insertText(RETURN_CODE, end, true)) {
        editFailed("inserting a return at", end, end);
        return;
    }
    const long returnLength = lastIndex(helper) - s0;
    long valueTagLength = 0;
    if (fMetaAttribIDs.empty()) {
        // A template without tags shows at least the attribute's value, in front of its text.
        goxTextRef valueTag(nullptr);
        valueTag.setAttribID(goxAttribID::Factory::createAttrValue());
        const long before = lastIndex(helper);
        if (!helper->insertText(valueTag.toString(EMPTY_ELEMENT), contentStart, false)) {
            editFailed("inserting a value tag at", contentStart, contentStart);
            helper->deleteText(end, end + returnLength);
            return;
        }
        valueTagLength = lastIndex(helper) - before;
        contentEnd += valueTagLength;
    }
    // Behind the return; the copies go here, each in front of those made before.
    const long insertAt = end + (lastIndex(helper) - s0);
    // Continuing these numbers, a return of one place puts insertAt at 51, and content from 30 to
    // 38 gives a template length of 8.
    const long templateLength = contentEnd - contentStart;
    // Takes back everything inserted so far when the host refuses an edit.
    auto rollBack = [&]() {
        // The return and the copies go first, as they lie behind the value tag, whose own
        // positions then still hold.
        helper->deleteText(end + valueTagLength, lastIndex(helper) - d);
        if (valueTagLength > 0)
            helper->deleteText(contentStart, contentStart + valueTagLength);
    };

    // Working from the last value to the first at one fixed place leaves the copies in the group's
    // order. For values A, B, C and a separator of one place, each step adds a copy of 8, two
    // marker places and, except for A, the separator: 11, 11 and 10, together 32. The parts then
    // end at 83, which is the last index 132 minus 49.
    for (size_t i = value.values.size(); i-- > 0;) {
        goxAttributeGroupAttributeRef part(getObjectRef(), value.values[i].attribute, this);
        long k = 0;
        if (i > 0 && !separator.empty()) {
            const long before = lastIndex(helper);
            if (!helper->insertText(separator, insertAt, false)) {
                editFailed("inserting a separator at", insertAt, insertAt);
                rollBack();
                return;
            }
            k = lastIndex(helper) - before;
        }
        if (templateLength > 0 && !helper->duplicateText(contentStart, contentEnd, insertAt + k)) {
            editFailed("copying the template to", insertAt + k, insertAt + k);
            rollBack();
            return;
        }
        if (!helper->markRange(part, insertAt + k, insertAt + k + templateLength)) {
            editFailed("marking a part at", insertAt + k, insertAt + k + templateLength);
            rollBack();
            return;
        }
    }
    if (contentStart < 0)
        return;

    iterator->preChange();
    const long partsEnd = lastIndex(helper) - d;
    if (!helper->markRange(*this, insertAt, partsEnd)) {
        editFailed("marking the group at", insertAt, partsEnd);
        rollBack();
        iterator->postChange(-1);
        return;
    }
    // The marking has one marker character at each end of the parts.
    processRange(insertAt + 1, lastIndex(helper) - d - 1, item);
    // Comes last because removing the literal tag, its template and the return shifts the parts,
    // whose positions were needed for the marking and the processing above.
    if (!helper->deleteText(location, insertAt))
        editFailed("removing the group's text at", location, insertAt);
    iterator->postChange(-1);
}

void goxAttributeGroupRef::update(goxPageItemText* item, const goxAttributeGroupValue& value, long contentStart,
                                  long contentEnd)
{
    TemporaryItem temporary(*item);
    goxPageItemText& work = temporary.item();
    goxPageItemTextHelper* helper = work.getPageItemTextHelper();
    goxKOVATextIteratorPtr walker = boundedIterator(helper, contentStart, contentEnd);
    if (!helper || !walker)
        return;
    // The attributes still without a part. Each match takes its name out, so a second part for the
    // same attribute finds none and becomes spare.
    std::set<std::wstring> names;
    for (const goxAttributeValue& attribute : value.values)
        names.insert(attribute.attribute.getID());
    const long d = lastIndex(helper) - contentEnd;
    const bool forced = item->isForcedUpdate();

    std::vector<PartState> parts;
    while (walker->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> child = work.getRefHandler(walker, skipped, this);
        if (!child) {
            fHasValue = fHasValue || skipped;
            continue;
        }
        bool matched = false;
        const auto name = names.find(child->getAttribID().getID());
        // A forced update matches nothing: each part found becomes spare and is refilled from the
        // first attribute on, which brings the parts back into the group's order.
        if (!forced && name != names.end()) {
            child->process(walker, &work, false);
            fHasValue = fHasValue || child->hasValue();
            names.erase(name);
            matched = true;
        }
        // Recorded after the processing, which may have changed the part's length. Later parts are
        // read only when the walk gets there, so the changes before them are already in their
        // positions.
        parts.push_back({walker->getLocation(), walker->getEndLocation(), !matched});
    }

    std::vector<std::wstring> missing;
    // Goes through the answer and not the set, which is sorted by ID, so that missing attributes
    // keep the group's order; erasing the name drops a repeated one. With values 1, 2, 3 and parts
    // for 2 and 9, the part for 9 is spare and 1 and 3 are missing.
    for (const goxAttributeValue& attribute : value.values) {
        const auto name = names.find(attribute.attribute.getID());
        if (name == names.end())
            continue;
        missing.push_back(*name);
        names.erase(name);
    }

    goxUpdateCounts* counts = goxUpdateCounts::it();
    // In that example the part for 9 is claimed for 1, and 3 is left for a new copy of the first
    // part.
    const std::vector<unsigned long> claimed = trimSpareParts(parts, missing.size(), helper);
    // The claimed parts take the missing attributes in the same order, the lowest part the first
    // attribute; they are edited from the highest down so that the parts before keep their places.
    for (size_t k = claimed.size(); k-- > 0;) {
        const unsigned long i = claimed[k];
        const long before = lastIndex(helper);
        setAttribOnRange(walker, parts[i].start, parts[i].end, work, missing[k]);
        // The first part is the template for the copies below, so its end has to follow the change
        // in length. It is edited last of the claimed parts, so no later claim moves it.
        if (i == 0)
            parts[0].end += lastIndex(helper) - before;
        counts->incrementCount(goxUpdateCounts::attributeGroupType);
    }
    missing.erase(missing.begin(), missing.begin() + static_cast<long>(claimed.size()));

    if (missing.empty() || parts.empty())
        return;
    // The template lies in front of every insertion made below, so its positions hold through all
    // rounds.
    const long templateStart = parts[0].start;
    const long templateEnd = parts[0].end;
    const std::wstring separator = getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    for (const std::wstring& id : missing) {
        // Computed anew in each round, since setAttribOnRange may have changed the length of the
        // copy made before.
        long position = lastIndex(helper) - d;
        walker->preChange();
        long separatorLength = 0;
        if (!separator.empty()) {
            const long before = lastIndex(helper);
            if (!helper->insertText(separator, position, false)) {
                editFailed("inserting a separator at", position, position);
                walker->postChange(-1);
                return;
            }
            separatorLength = lastIndex(helper) - before;
            position += separatorLength;
        }
        if (!helper->duplicateText(templateStart, templateEnd, position)) {
            editFailed("copying the first part to", position, position);
            // The separator just inserted goes again.
            helper->deleteText(position - separatorLength, position);
            walker->postChange(-1);
            return;
        }
        walker->postChange(-1);
        // The copy carries the first part's attribute until its tags get this ID and are
        // processed.
        setAttribOnRange(walker, position, position + (templateEnd - templateStart), work, id);
        counts->incrementCount(goxUpdateCounts::attributeGroupType);
    }
}

std::vector<unsigned long> goxAttributeGroupRef::trimSpareParts(std::vector<PartState>& parts, unsigned long needed,
                                                                goxPageItemTextHelper* helper)
{
    std::vector<unsigned long> claimed;
    // Claims go to the lowest spare parts, so any spare part left over lies behind the claimed
    // ones. Removing the leftovers therefore does not disturb the returned indexes or the
    // positions of the claimed parts. With spare parts 1, 2 and 4 and one needed, 1 is claimed and
    // 2 and 4 are to be deleted.
    for (unsigned long i = 0; i < parts.size() && claimed.size() < needed; ++i)
        if (parts[i].spare) {
            claimed.push_back(i);
            parts[i].spare = false;
        }
    if (!helper)
        return claimed;

    const goxTextPartRemoval removal =
        removeTextParts(parts, [](const PartState& part) { return part.spare; }, *helper);
    goxUpdateCounts* counts = goxUpdateCounts::it();
    for (size_t i = 0; i < removal.removed; ++i)
        counts->incrementCount(goxUpdateCounts::attributeGroupType);
    if (removal.failed)
        editFailed("deleting a part at", removal.failedStart, removal.failedEnd);
    return claimed;
}

void goxAttributeGroupRef::setAttribOnRange(goxKOVATextIteratorPtr& iterator, long from, long to,
                                            goxPageItemText& item, const std::wstring& attribID)
{
    if (!iterator)
        return;
    // The range is set on the caller's iterator, so a walk the caller was making with it must be
    // finished before this call.
    iterator->startFrom(from);
    iterator->setEnd(to);
    while (iterator->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> child = item.getRefHandler(iterator, skipped, this);
        if (!child) {
            fHasValue = fHasValue || skipped;
            continue;
        }
        // Has to be written before the processing, in which the part passes this key on to its
        // nested tags.
        child->setAttrValue(ATTRIB_KEY, attribID);
        // Lives until the end of this round, so that the edits inside the part are not counted;
        // update counts the part as one.
        const goxUpdateCounts::Suspension quiet;
        child->process(iterator, &item, false);
    }
}

// Treats a group without values by its state. A literal tag takes changed keys and is hidden if
// there is a range to remove; a marking that is hidden already only takes changed keys. A visible
// marking without a delete range becomes literal text again, and one with such a range is hidden
// with its surroundings, after a literal copy has been saved for a later expansion.
void goxAttributeGroupRef::handleUnresolved(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long location,
                                            long endLocation, bool changed, goxUpdateCounts::UpdateType type,
                                            bool nothingAnswered)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    goxUpdateCounts* counts = goxUpdateCounts::it();
    const bool hasContent = iterator->getContentEnd() > iterator->getContentStart();
    const long contentStart = location + iterator->getContentStart();
    const long contentEnd = location + iterator->getContentEnd();
    long from = 0, to = 0;

    if (iterator->getState() != goxKOVATextIterator::kMarked) {
        if (changed) {
            // The literal tag takes the keys the action set.
            const long tagEnd = hasContent ? contentStart : endLocation;
            // With content only the open tag is replaced, otherwise the whole tag. The raw text is
            // kept so that it can be put back if the insertion is refused.
            const std::wstring before = helper->getRawText(location, tagEnd);
            iterator->preChange();
            if (helper->deleteText(location, tagEnd)) {
                if (helper->insertText(hasContent ? toString(START_TAG) : getTag(), location, true))
                    counts->incrementCount(type);
                else
                    helper->insertText(getTextForGOX(before), location, true);
            }
            iterator->postChange(-1);
            endLocation = iterator->getEndLocation();
        }
        if (!getRemovedRange(iterator, nothingAnswered, from, to))
            return;
        const bool hidden = hideTextualRange(iterator, helper, from, to);
        if (hidden && !changed)
            counts->incrementCount(type);
        return;
    }

    if (!getTextDeleted().empty()) {
        // Hidden already: it stays as it is (hiding it again would take further characters
        // around it each time); its marking takes the keys the action set.
        if (changed) {
            iterator->preChange();
            helper->updateTagging(*this, location);
            iterator->postChange(-1);
        }
        return;
    }
    if (!getDeleteRange(iterator, from, to)) {
        // Without values and without a delete range the group becomes text again.
        std::wstring literal = getTag();
        if (hasContent) {
            std::wstring content = helper->getText(contentStart, contentEnd, true);
            helper->removeUnwantedFormatting(content, false);
            literal = toString(START_TAG) + content + toString(END_TAG);
        }
        iterator->preChange();
        const long before = lastIndex(helper);
        // The new text goes in before the old one is deleted, so a refused insertion leaves the
        // group as it was and a refused deletion is answered by taking the insertion back. With
        // the group at 10 to 40 and 25 places inserted, the old text lies at 35 to 65.
        if (helper->insertText(literal, location, false)) {
            const long inserted = lastIndex(helper) - before;
            if (helper->deleteText(location + inserted, endLocation + inserted))
                counts->incrementCount(goxUpdateCounts::attributeGroupType);
            else
                helper->deleteText(location, location + inserted);
        }
        iterator->postChange(-1);
        return;
    }

    // The group and its surroundings are hidden; what is kept expands anew when values return:
    // the literal group around the first part's content as its template.
    std::wstring saved;
    // The delete range may begin before the group; that text is hidden along with it and so has to
    // be saved too.
    if (location > from) {
        std::wstring before = helper->getText(from, location, true);
        helper->removeUnwantedFormatting(before, false);
        saved += before;
    }
    if (hasContent) {
        helper->appendFormattedTag(saved, getTextForGOX(toString(START_TAG)), static_cast<int>(location),
                                   static_cast<int>(endLocation));
        // Only the first part is needed, as the expansion makes the others and the separators
        // anew; hence the break at the end of the loop body.
        goxKOVATextIteratorPtr parts = boundedIterator(helper, contentStart, contentEnd);
        while (parts && parts->next() != goxKOVATextIterator::kNone) {
            if (parts->getElementName() != goxAttributeGroupAttributeRef::ELEMENTNAME)
                continue;
            const long partStart = parts->getLocation() + parts->getContentStart();
            const long partEnd = parts->getLocation() + parts->getContentEnd();
            // The first place not yet saved. Tags other than goxTextRef do not advance it, so
            // their text is saved with the run up to the next value tag or the end of the part.
            long position = partStart;
            goxKOVATextIteratorPtr tags = boundedIterator(helper, partStart, partEnd);
            while (tags && tags->next() != goxKOVATextIterator::kNone) {
                if (tags->getElementName() != goxTextRef::ELEMENTNAME)
                    continue;
                const long tagStart = tags->getLocation();
                if (position < tagStart)
                    helper->appendFormattedTag(saved, helper->getText(position, tagStart, false),
                                               static_cast<int>(position), static_cast<int>(tagStart));
                // Saved as a tag and not as the value it shows, so that the expansion can fill it
                // for each attribute.
                const goxTextRef tag(*tags, nullptr);
                helper->appendFormattedTag(saved, getTextForGOX(tag.toString(EMPTY_ELEMENT)),
                                           static_cast<int>(tagStart), static_cast<int>(tags->getEndLocation()));
                position = tags->getEndLocation();
            }
            if (position < partEnd)
                helper->appendFormattedTag(saved, helper->getText(position, partEnd, false),
                                           static_cast<int>(position), static_cast<int>(partEnd));
            break;
        }
        saved += getTextForGOX(toString(END_TAG));
    } else {
        helper->appendFormattedTag(saved, getTextForGOX(getTag()), static_cast<int>(location),
                                   static_cast<int>(endLocation));
    }
    if (endLocation < to) {
        std::wstring after = helper->getText(endLocation, to, true);
        helper->removeUnwantedFormatting(after, true);
        saved += after;
    }
    // Set before the range is hidden; a filled text is also how a later call recognises a group
    // that is hidden already.
    setTextDeleted(saved);
    iterator->preChange();
    const bool hidden = hideRange(helper, from, to, L"");
    // A range that ends behind the group reaches past the end the iterator knows: for a group
    // ending at 80 and a range ending at 83 the adjustment is 3.
    if (!hidden || endLocation == to)
        iterator->postChange(-1);
    else
        iterator->postChangeAdjusted(static_cast<int>(to - endLocation), -1);
    if (hidden)
        counts->incrementCount(goxUpdateCounts::attributeGroupType);
}
