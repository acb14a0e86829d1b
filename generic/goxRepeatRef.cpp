/*
 * Lists the children of an object by repeating a template text, one marked copy per child.
 * Processing picks its path from the tag's state: a textual tag is built into a list, a hidden one
 * is rebuilt from the template in its "DELT" key, and a marked one can be compared with the
 * children the server names now. The collecting methods walk the content instead, and
 * moveThruChild acts on whichever collector pointers are set during that walk. Edits shift the
 * story, so insertion points are measured against its end.
 */
#include "goxRepeatRef.h"

#include <algorithm>
#include <memory>

#include "goxDiagnosticInfo.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemHelper.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxQueryHolder.h"
#include "goxRepeatObjectRef.h"
#include "goxTextRef.h"
#include "goxTextPartRemoval.h"
#include "goxUpdateCounts.h"
#include "goxUpdateOptions.h"

const wchar_t* const goxRepeatRef::ELEMENTNAME = L"KOVAREPEAT";
const wchar_t* const goxRepeatRef::REPEAT_SEP_KEY = L"RS";
const wchar_t* const goxRepeatRef::LINE1_KEY = L"L1S";
const wchar_t* const goxRepeatRef::ODDLINE_KEY = L"OLS";
const wchar_t* const goxRepeatRef::EVENLINE_KEY = L"ELS";
const wchar_t* const goxRepeatRef::OLASTLINE_KEY = L"LLOS";
const wchar_t* const goxRepeatRef::ELASTLINE_KEY = L"LLES";
const wchar_t* const goxRepeatRef::OBJ_KEY = L"O";
const wchar_t* const goxRepeatRef::OBJTYPE_KEY = L"OT";
const wchar_t* const goxRepeatRef::NODE_FILTER_KEY = L"NF";

namespace {

const wchar_t* const REPEAT_RETURN_CODE = L"<0x000D>";

// The index of the story's last character.
long lastRepeatIndex(const goxPageItemTextHelper* helper)
{
    long first = 0, last = 0, storyLast = 0;
    helper->getTextRange(first, last, storyLast, nullptr, nullptr);
    return storyLast;
}

void repeatEditFailed(const char* what, long position)
{
    goxLogMessage::error(GOX_SITE, "KOVAREPEAT: %s %d refused; the list is left as it stands\n", what,
                         static_cast<int>(position));
}

// Text that tagged text shows as it is: "<", ">" and "\" escaped.
std::wstring literalText(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size() + 8);
    for (const wchar_t c : text) {
        if (c == L'<' || c == L'>' || c == L'\\')
            out += L'\\';
        out += c;
    }
    return out;
}

// Appends the story range as the content of a textual tag: its characters with their formatting,
// and every marked reference tag in it written out as text (a value tag as an empty element, any
// other tag around its own content).
void appendTextual(goxPageItemTextHelper* helper, long start, long end, std::wstring& out)
{
    const auto characters = [&](long from, long to) {
        if (from < to)
            helper->appendFormattedTag(out, literalText(helper->getText(from, to, false)), static_cast<int>(from),
                                       static_cast<int>(to));
    };
    // position is the first character not yet written out. It jumps behind each marked tag once
    // that is written, so the tag's marker characters stay out of the result.
    long position = start;
    goxKOVATextIteratorPtr tags = goxPageFactory::createKOVATextIterator(helper);
    if (tags) {
        tags->startFrom(start);
        tags->setEnd(end);
    }
    while (tags && tags->next() != goxKOVATextIterator::kNone) {
        if (tags->getState() != goxKOVATextIterator::kMarked)
            continue;  // a textual tag is text already
        const long tagStart = tags->getLocation();
        const long contentStart = tagStart + tags->getContentStart();
        const long contentEnd = tagStart + tags->getContentEnd();
        characters(position, tagStart);
        const goxXMLElement tag(*tags);
        // A value tag's content is the value shown for one object, not template text, so it is
        // dropped and the tag alone is kept. Other tags are followed into their content by the
        // recursion.
        if (tag.getElementName() == goxTextRef::ELEMENTNAME || contentEnd <= contentStart) {
            out += literalText(tag.toString(goxXMLElement::EMPTY_ELEMENT));
        } else {
            out += literalText(tag.toString(goxXMLElement::START_TAG));
            appendTextual(helper, contentStart, contentEnd, out);
            out += literalText(tag.toString(goxXMLElement::END_TAG));
        }
        position = tags->getEndLocation();
    }
    characters(position, end);
}

}  // namespace

goxRepeatRef::goxRepeatRef(const goxXMLElement& tag, goxRef* parent) : goxVersionedRef(tag, parent) {}

goxRepeatRef::goxRepeatRef(const goxPlaceData& placeData, goxRef* parent) : goxVersionedRef(placeData, parent)
{
    setElement(ELEMENTNAME);
    const goxRepeatOptionsData& options = placeData.repeatOptions;
    setAttrValue(REPEAT_SEP_KEY, placeData.getRepeatSeparator());
    setAttrValue(LINE1_KEY, options.getFirstLineStyle());
    setAttrValue(EVENLINE_KEY, options.getEvenLineStyle());
    setAttrValue(ODDLINE_KEY, options.getOddLineStyle());
    setAttrValue(OLASTLINE_KEY, options.getLastOddLineStyle());
    setAttrValue(ELASTLINE_KEY, options.getLastEvenLineStyle());
    setAttrValue(NODE_FILTER_KEY, options.getNodeFilter());
}

goxRepeatRef::~goxRepeatRef() = default;

std::wstring goxRepeatRef::getTag()
{
    return toString(START_TAG);
}

std::wstring goxRepeatRef::getTagEnd() const
{
    return toString(END_TAG);
}

goxKOVAObjectRef goxRepeatRef::getObjectRef() const
{
    return goxRef::getObjectRef(OBJ_KEY, OBJTYPE_KEY);
}

bool goxRepeatRef::setObjectInfo(const goxKOVAObjectRef& object)
{
    if (object.empty() || object == getObjectRef())
        return false;
    setAttrValue(OBJ_KEY, OBJTYPE_KEY, object);
    return true;
}

goxPlaceData goxRepeatRef::getAsGoxPlaceData()
{
    goxPlaceData placeData = goxVersionedRef::getAsGoxPlaceData();
    placeData.tagType = goxPlaceData::Repeat;
    placeData.setRepeatSeparator(getAttrValue(REPEAT_SEP_KEY));
    goxRepeatOptionsData& options = placeData.repeatOptions;
    options.setFirstLineStyle(getAttrValue(LINE1_KEY));
    options.setEvenLineStyle(getAttrValue(EVENLINE_KEY));
    options.setOddLineStyle(getAttrValue(ODDLINE_KEY));
    options.setLastEvenLineStyle(getAttrValue(ELASTLINE_KEY));
    options.setLastOddLineStyle(getAttrValue(OLASTLINE_KEY));
    options.setNodeFilter(getNodeFilterAttrValue());
    return placeData;
}

std::wstring goxRepeatRef::getNodeFilterAttrValue() const
{
    std::wstring filter;
    goxXMLElement::getNodeFilterAttrValue(NODE_FILTER_KEY, filter);
    return filter;
}

std::wstring goxRepeatRef::getStyleForRow(size_t row, size_t last) const
{
    const std::wstring& lastOdd = getAttrValue(OLASTLINE_KEY);
    const std::wstring& lastEven = getAttrValue(ELASTLINE_KEY);
    if (row == 0) {
        if (!getAttrValue(LINE1_KEY).empty())
            return getAttrValue(LINE1_KEY);
        if (last == 0 && !lastOdd.empty())
            return lastOdd;
        return getAttrValue(ODDLINE_KEY);
    }
    if (row % 2 == 1)
        return row == last && !lastEven.empty() ? lastEven : getAttrValue(EVENLINE_KEY);
    return row == last && !lastOdd.empty() ? lastOdd : getAttrValue(ODDLINE_KEY);
}

// ---- children ----

bool goxRepeatRef::getObjectList(const std::wstring& planID)
{
    // Cleared first, so that a tag without an object gives an empty list and true. Callers rely on
    // the difference: true with no children means there are none to show, false means the fetch
    // failed and the list must stay.
    fObjects.clear();
    const goxKOVAObjectRef object = getObjectRef();
    if (object.empty())
        return true;
    bool fetched = true;
    fObjects = goxObjectRetrievalInterface::it()->getRefObjects(getContextID(), getWorkspaceID(), object,
                                                                getVersionObjectID(), getNodeFilterAttrValue(),
                                                                planID, &fetched);
    if (!fetched)
        goxLogMessage::error(GOX_SITE, "KOVAREPEAT: the children of %ls could not be fetched; the list stays\n",
                             object.getObjectID().c_str());
    return fetched;
}

// Binds each reference found in the range to the object and processes it at once. The caller's
// range is not adjusted when the text grows or shrinks; updateList measures that from the story's
// length.
void goxRepeatRef::setObjectOnRange(goxKOVATextIteratorPtr& iterator, long start, long end, goxPageItemText& item,
                                    const goxKOVAObjectRef& object)
{
    if (!iterator)
        return;
    iterator->startFrom(start);
    iterator->setEnd(end);
    while (iterator->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> part = item.getRefHandler(iterator, skipped, this);
        if (!part) {
            fHasValue = fHasValue || skipped;
            continue;
        }
        part->setObjectInfo(object);
        // updateList counts the whole part as one change afterwards, so nothing is counted while
        // it is processed.
        const goxUpdateCounts::Suspension quiet;
        part->process(iterator, &item, false);
    }
}

// ---- processing ----

void goxRepeatRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper || item->isSuppressAttributeResolve())
        return;
    const long location = iterator->getLocation();
    const long contentStart = location + iterator->getContentStart();
    const long contentEnd = location + iterator->getContentEnd();
    const long end = iterator->getEndLocation();
    // The action comes first because it can change the object that answeredNothing then asks
    // about. Its result tells whether the keys in the story are out of date.
    const bool changed = performAction(item, this, false);
    if (!item->isDontUpdateValue() && answeredNothing()) {
        keepUnanswered(iterator, item, iterator->getState() == goxKOVATextIterator::kInline, changed, location,
                       contentStart, contentEnd, end);
        return;
    }
    if (iterator->getState() == goxKOVATextIterator::kInline) {
        buildList(iterator, item);
        return;
    }
    if (!getTextDeleted().empty()) {
        rebuildList(iterator, item, changed);
        return;
    }
    iterator->preChange();
    if (changed)
        helper->updateTagging(*this, location);
    PartState kept;
    // Without an area update the parts stay and only the references inside are processed.
    // Otherwise a true answer from updateList means that no part would be left, and kept then
    // holds the first part's range.
    if (!item->isRepeatAreaUpdate() || item->isDontUpdateValue())
        processRange(contentStart, contentEnd, item);
    else if (updateList(item, contentStart, contentEnd, kept))
        hideList(item, location, end, kept);
    iterator->postChange(-1);
}

// Keeps the template when the server has nothing for the object. A textual tag is hidden with its
// content in "DELT", from which rebuildList can bring it back; a marked list keeps its parts and
// has its inner references processed. The iterator's change is opened and closed here, so both
// callers come before their own preChange.
void goxRepeatRef::keepUnanswered(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool textual,
                                  bool changed, long location, long contentStart, long contentEnd, long end)
{
    goxPageItemTextHelper* helper = item->getPageItemTextHelper();
    iterator->preChange();
    if (textual) {
        std::wstring saved;
        appendTextual(helper, contentStart, contentEnd, saved);
        // Set before hiding, because hideRange writes this element into the story with "DELT"
        // included.
        setTextDeleted(saved);
        if (!hideRange(helper, location, end, L"")) {
            repeatEditFailed("hiding the list at", location);
            item->noteRefusedEdit();
        }
    } else {
        if (changed)
            helper->updateTagging(*this, location);
        processRange(contentStart, contentEnd, item);
    }
    iterator->postChange(-1);
}

void goxRepeatRef::hideList(goxPageItemText* item, long location, long end, const PartState& first)
{
    // The template is the first part's content, its tags written out as text again.
    goxPageItemTextHelper* helper = item->getPageItemTextHelper();
    std::wstring saved;
    // A part's range includes its two markers, which must stay out of the template: a part from 40
    // to 52 has them at 40 and 51 and gives the text from 41 to 51.
    appendTextual(helper, first.start + 1, first.end - 1, saved);
    setTextDeleted(saved);
    if (!hideRange(helper, location, end, L"")) {
        repeatEditFailed("emptying the list at", location);
        item->noteRefusedEdit();
    }
}

// Brings a hidden list back by putting a textual tag in its place, whose own processing then
// builds the list. The children are fetched first, so the list is unfolded only when there is at
// least one to show.
void goxRepeatRef::rebuildList(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool changed)
{
    goxPageItemTextHelper* helper = item->getPageItemTextHelper();
    const long location = iterator->getLocation();
    const std::wstring templateText = getTextDeleted();
    if (!item->isRepeatAreaUpdate() || item->isDontUpdateValue() ||
        !getObjectList(item->getPlaceDataHolder().planID) || fObjects.empty()) {
        // No children yet: the emptied list stays as it is, its marking with the keys the action set.
        if (changed) {
            iterator->preChange();
            helper->updateTagging(*this, location);
            iterator->postChange(-1);
        }
        return;
    }
    // The list comes back as the textual tag around its template, with the tag's keys as they are
    // now, and is built from it.
    eraseKey(TEXTDELETED_KEY);
    // With "DELT" erased, the start tag does not carry a copy of its own template. The saved
    // template was already escaped by appendTextual, so only the two tags around it are escaped
    // here; a second pass would double its backslashes.
    const std::wstring textual = literalText(toString(START_TAG)) + templateText + literalText(getTagEnd());
    setTextDeleted(textual);
    const size_t children = fObjects.size();
    if (!replaceDeletedContent(location, iterator, item, true)) {
        repeatEditFailed("rebuilding the list at", location);
        setTextDeleted(templateText);
        item->noteRefusedEdit();
        return;
    }
    // buildList counts nothing itself, so the children of the rebuilt list are counted here.
    for (size_t i = 0; i < children; ++i)
        goxUpdateCounts::it()->incrementCount(goxUpdateCounts::repeatAreaType);
}

// Builds the list behind the textual tag and deletes the tag last. Until then every copy can be
// taken from the template at its old place, and a refused edit is undone by deleting what was
// inserted behind the tag.
void goxRepeatRef::buildList(goxKOVATextIteratorPtr& iterator, goxPageItemText* item)
{
    goxPageItemTextHelper* helper = item->getPageItemTextHelper();
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    const long contentStart = location + iterator->getContentStart();
    const long contentEnd = location + iterator->getContentEnd();

    moveToEnd(iterator, item);
    const std::wstring separator = getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    // Without the children the template stays as it is, to be built once they can be fetched.
    if (!getObjectList(item->getPlaceDataHolder().planID))
        return;
    if (fObjects.empty() && !item->isDontUpdateValue() && answeredNothing()) {
        keepUnanswered(iterator, item, true, false, location, contentStart, contentEnd, end);
        return;
    }

    const long tagEnd = iterator->getEndLocation();
    const long s0 = lastRepeatIndex(helper);
    // The distance from the tag's end to the story's last index, which insertions between the two
    // leave unchanged. With the tag ending at 60 and a last index of 99 it is 39; after a
    // one-character return and 20 characters of copies the index is 120, and 120 - 39 = 81 is the
    // end of the inserted text.
    const long after = s0 - end;
    // The walk's place is kept as a number from here on: the host's story is another after any
    // edit, a refused one included, and the walk goes on behind the list or the tag left standing.
    iterator->preChange();
    // A return behind the tag keeps the copies apart from what follows; it goes with the tag.
    if (!helper->insertText(REPEAT_RETURN_CODE, tagEnd, true)) {
        repeatEditFailed("inserting a return at", tagEnd);
        item->noteRefusedEdit();
        iterator->postChange(-1);
        return;
    }
    // The growth is measured on the story because the return is passed as a code of eight
    // characters, which need not take up eight positions.
    const long insertAt = tagEnd + (lastRepeatIndex(helper) - s0);
    const long templateLength = contentEnd - contentStart;
    // At the first refused edit everything the build inserted goes again: the return, the
    // separators, the copies and their markings. The textual tag stays as it was.
    const auto refused = [&](const char* what, long position) {
        repeatEditFailed(what, position);
        helper->deleteText(tagEnd, lastRepeatIndex(helper) - after);
        item->noteRefusedEdit();
        iterator->postChange(-1);
    };

    goxDiagnosticInfo scope(L"Process KOVAREPEAT");
    const size_t count = fObjects.size();
    // Each copy goes in at the same insertAt and pushes the later ones back, so the children are
    // taken from last to first. For A, B, C it inserts separator and C, separator and B, then A
    // alone, which reads A, separator, B, separator, C. Neither insertAt nor the template before
    // it moves.
    for (size_t i = count; i-- > 0;) {
        goxRepeatObjectRef part(fObjects[i].object, this);
        const std::wstring style = getStyleForRow(i, count - 1);
        long separatorLength = 0;
        if (i > 0 && !separator.empty()) {
            const long before = lastRepeatIndex(helper);
            if (!helper->insertText(separator, insertAt, false)) {
                refused("inserting a separator at", insertAt);
                return;
            }
            separatorLength = lastRepeatIndex(helper) - before;
        }
        const long copyStart = insertAt + separatorLength;
        const long copyEnd = copyStart + templateLength;
        if (templateLength > 0 && !helper->duplicateText(contentStart, contentEnd, copyStart)) {
            refused("copying the template to", copyStart);
            return;
        }
        // Styled before marking, while copyStart and copyEnd still bound exactly the copy; the
        // marking adds its own characters. The separator stays outside the part.
        if (!style.empty())
            helper->applyStyle(style, copyStart, copyEnd);
        scope.message(L"mark range %d-%d to object %ls", static_cast<int>(insertAt), static_cast<int>(copyEnd),
                      part.toString(EMPTY_ELEMENT).c_str());
        if (!helper->markRange(part, copyStart, copyEnd)) {
            refused("marking a copy at", copyStart);
            return;
        }
    }
    if (contentStart < 0) {
        iterator->postChange(-1);
        return;
    }

    if (!helper->markRange(*this, insertAt, lastRepeatIndex(helper) - after)) {
        refused("marking the list at", insertAt);
        return;
    }
    // The marking has one marker character at each end of the list.
    processRange(insertAt + 1, lastRepeatIndex(helper) - after - 1, item);
    // The tag and the return behind it both lie before insertAt, so processing the list has not
    // moved them and one deletion takes both.
    if (!helper->deleteText(location, insertAt)) {
        repeatEditFailed("removing the tag's text at", location);
        item->noteRefusedEdit();
    }
    iterator->postChange(-1);
}

// Matches the marked parts with the children fetched now: parts of remaining children are
// processed in place, stale ones are rebound to new children or removed, and further children are
// appended. True asks the caller to hide the list, with kept set to the first part; in every other
// case, failures included, the answer is false and kept is untouched.
bool goxRepeatRef::updateList(goxPageItemText* item, long contentStart, long contentEnd, PartState& kept)
{
    const std::wstring planID = item->getPlaceDataHolder().planID;
    // A failed fetch is no answer, nor is one for an object the server has nothing for: the parts
    // stay, only the references inside are processed.
    if (!getObjectList(planID) || answeredNothing()) {
        processRange(contentStart, contentEnd, item);
        return false;
    }
    goxPageItemText work(item->getHelper() ? item->getHelper()->clone().release() : nullptr,
                         item->createTextHelper(), nullptr);
    work.copyActionSettings(item);
    work.setUpdateOptions(nullptr);
    // Edits refused inside the work item are the update's own.
    struct PassRefusals {
        goxPageItemText& work;
        goxPageItemText& item;
        // Runs at each return from here on, so that no exit has to pass the refusal on itself.
        ~PassRefusals()
        {
            if (work.hadRefusedEdit())
                item.noteRefusedEdit();
        }
    } passRefusals{work, *item};
    goxPageItemTextHelper* helper = work.getPageItemTextHelper();
    goxKOVATextIteratorPtr walker = goxPageFactory::createKOVATextIterator(helper);
    if (!helper || !walker)
        return false;

    std::set<goxKOVAObjectRef> wanted;
    for (const goxObjectDetail& child : fObjects)
        wanted.insert(child.object);
    walker->startFrom(contentStart);
    walker->setEnd(contentEnd);
    const long after = lastRepeatIndex(helper) - contentEnd;
    const bool forced = item->isForcedUpdate();

    std::vector<PartState> parts;
    while (walker->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> part = work.getRefHandler(walker, skipped, this);
        if (!part) {
            fHasValue = fHasValue || skipped;
            continue;
        }
        // A forced update matches no part, so all of them count as stale. Otherwise the match is
        // erased below, and a second part for the same child finds nothing and is stale too.
        const auto found = forced ? wanted.end() : wanted.find(part->getObjectRef());
        if (found == wanted.end()) {
            parts.push_back({walker->getLocation(), walker->getEndLocation(), true});
            continue;
        }
        part->process(walker, &work, false);
        fHasValue = fHasValue || part->hasValue();
        wanted.erase(found);
        // Recorded after processing, which can change the part's length.
        parts.push_back({walker->getLocation(), walker->getEndLocation(), false});
    }

    std::vector<goxKOVAObjectRef> fresh;
    // Gathers the children without a part in the order of the fetched list, which the set does not
    // keep. Erasing each one makes a child listed twice count once.
    for (const goxObjectDetail& child : fObjects) {
        const auto found = wanted.find(child.object);
        if (found == wanted.end())
            continue;
        fresh.push_back(*found);
        wanted.erase(found);
    }
    // The first stale parts take the new children, in order.
    std::vector<size_t> reuse;
    // With parts for A, B, C and children A, C, D, E, part B is stale and D and E are fresh. B is
    // rebound to D and E is left for a copy at the end, so the parts show A, D, C, E.
    for (size_t i = 0; i < parts.size() && reuse.size() < fresh.size(); ++i)
        if (parts[i].stale) {
            reuse.push_back(i);
            parts[i].stale = false;
        }
    // A list that would lose every part is emptied by the caller, keeping its template, so that
    // children that come back are listed again.
    if (!parts.empty() && std::all_of(parts.begin(), parts.end(), [](const PartState& p) { return p.stale; })) {
        kept = parts.front();
        for (size_t i = 0; i < parts.size(); ++i)
            goxUpdateCounts::it()->incrementCount(goxUpdateCounts::repeatAreaType);
        return true;
    }
    // Reuse took the earliest stale parts, so those still stale lie behind every reused one.
    // Removing them shifts neither the reused parts nor the indexes kept in reuse.
    if (!removeStaleParts(parts, helper)) {
        work.noteRefusedEdit();
        return false;
    }

    goxUpdateCounts* counts = goxUpdateCounts::it();
    const goxUpdateOptions everything = goxUpdateOptions::everything(forced);
    work.setUpdateOptions(&everything);
    // Edited from the last down, so that the parts before keep their places.
    for (size_t k = reuse.size(); k-- > 0;) {
        PartState& part = parts[reuse[k]];
        const long before = lastRepeatIndex(helper);
        setObjectOnRange(walker, part.start, part.end, work, fresh[k]);
        // Only the first part's end is corrected, because that part is the source of the copies
        // below. If it runs from 40 to 52 and grows by 3, its end becomes 55 and the copies take
        // all of it.
        if (reuse[k] == 0)
            part.end += lastRepeatIndex(helper) - before;
        counts->incrementCount(goxUpdateCounts::repeatAreaType);
    }
    fresh.erase(fresh.begin(), fresh.begin() + static_cast<long>(reuse.size()));
    if (fresh.empty() || parts.empty())
        return false;

    // Further children get copies of the first part, each after a separator.
    const long templateStart = parts[0].start;
    const long templateEnd = parts[0].end;
    const std::wstring separator = getConvertedRepeatText(getAttrValue(REPEAT_SEP_KEY));
    for (const goxKOVAObjectRef& object : fresh) {
        // The end of the list's content, worked out anew for each child because every copy and
        // separator moves it on.
        long position = lastRepeatIndex(helper) - after;
        walker->preChange();
        long separatorLength = 0;
        if (!separator.empty()) {
            const long before = lastRepeatIndex(helper);
            if (!helper->insertText(separator, position, false)) {
                repeatEditFailed("inserting a separator at", position);
                work.noteRefusedEdit();
                walker->postChange(-1);
                return false;
            }
            separatorLength = lastRepeatIndex(helper) - before;
            position += separatorLength;
        }
        // The first part is copied with its markers, so unlike in buildList no marking is needed.
        // When the copy is refused, the separator inserted for it is taken out again, so that the
        // list does not end in one.
        if (!helper->duplicateText(templateStart, templateEnd, position)) {
            repeatEditFailed("copying the first part to", position);
            work.noteRefusedEdit();
            helper->deleteText(position - separatorLength, position);
            walker->postChange(-1);
            return false;
        }
        walker->postChange(-1);
        setObjectOnRange(walker, position, position + (templateEnd - templateStart), work, object);
        counts->incrementCount(goxUpdateCounts::repeatAreaType);
    }
    return false;
}

bool goxRepeatRef::removeStaleParts(std::vector<PartState>& parts, goxPageItemTextHelper* helper)
{
    const goxTextPartRemoval removal =
        removeTextParts(parts, [](const PartState& part) { return part.stale; }, *helper);
    goxUpdateCounts* counts = goxUpdateCounts::it();
    // Parts that did go are counted even when another one was refused; the false answer then stops
    // updateList before it edits further.
    for (size_t i = 0; i < removal.removed; ++i)
        counts->incrementCount(goxUpdateCounts::repeatAreaType);
    if (removal.failed)
        repeatEditFailed("deleting a part at", removal.failedStart);
    return !removal.failed;
}

// ---- collecting ----

void goxRepeatRef::addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                                bool noObject)
{
    performAction(item, this, false);
    const std::wstring planID = item ? item->getPlaceDataHolder().planID : std::wstring();
    // moveThruChild passes noObject as true for a repeat nested in this one: its object differs
    // with each outer child, so the query leaves it out.
    query.addObject(getContextID(), getWorkspaceID(), noObject ? goxKOVAObjectRef() : getObjectRef(),
                    getVersionObjectID(), planID);
    query.enterRepeat(getNodeFilterAttrValue());
    // Set only for the walk, because moveThruChild takes a set pointer as the order to collect.
    fQueryHolder = &query;
    moveToEnd(iterator, item);
    fQueryHolder = nullptr;
    query.leaveRepeat();
}

// Handles one nested reference for the walk that is running. The update data case is tested before
// the query case because both pointers can be set while getUpdateData runs, and the child must
// then add its update data instead of a bare query.
void goxRepeatRef::moveThruChild(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, goxRef* child,
                                 long start, long)
{
    if (!child)
        return;
    if (fPlacedObjects) {
        const goxKOVAObjectRef object = child->getObjectRef();
        if (!object.empty())
            fPlacedObjects->insert(object);
    }
    if (fUpdateDataManipulator) {
        if (fQueryHolder)
            child->getUpdateData(*fUpdateDataManipulator, *fQueryHolder, iterator, item, start, fUpdateFlag);
        return;
    }
    if (fQueryHolder) {
        // The attribute is asked for every repeated child: the copy's object stays out of the query.
        child->performAction(item, child, false);
        // Erased after performAction, since that call may just have written the copy's object into
        // the child.
        child->eraseKey(OBJ_KEY);
        child->eraseKey(OBJTYPE_KEY);
        child->addDBQueryTo(*fQueryHolder, iterator, item, true);
    }
}

// Lets the base class collect from the inner references and, without the flag, also reports the
// list itself: the objects its parts show now, together with a children source for the same filter
// that getObjectList fetches with. moveThruChild fills that set during the base call, so it is
// complete only afterwards.
void goxRepeatRef::getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                                 const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                                 bool flag)
{
    if (!iterator)
        return;
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    std::set<goxKOVAObjectRef> placed;
    if (!flag)
        fPlacedObjects = &placed;
    goxRef::getUpdateData(manipulator, query, iterator, item, position, flag);
    if (!flag) {
        const std::wstring planID = item ? item->getPlaceDataHolder().planID : std::wstring();
        const std::wstring filter = getNodeFilterAttrValue();
        query.addObject(getContextID(), getWorkspaceID(), getObjectRef(), getVersionObjectID(), planID);
        query.enterRepeat(filter);
        query.leaveRepeat();
        manipulator.add(getContextID(), getWorkspaceID(), getObjectRef(), placed,
                        goxAttribID::Factory::createChildrenSource(filter).getSourceRef(), false,
                        static_cast<int32_t>(location), static_cast<int32_t>(end));
    }
    // The set is local to this call, so the pointer to it must not outlive it.
    fPlacedObjects = nullptr;
}
