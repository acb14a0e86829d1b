/*
 * Handles a tag placed in a text item: it walks the tags nested in its content and hides or
 * restores the text around a tag that yields no value. A walk asks the item for a handler per tag
 * found and passes each handler up the parent chain to the outermost reference, whose collector
 * pointers decide whether queries, update data or placed objects are gathered. Processing takes
 * another path, through processEmbedded and handleEmbeddedRef, and records in fHasValue whether
 * anything was shown. Hiding stores the removed text in the element itself and leaves an empty
 * resolved attribute, from which replaceDeletedContent can bring the text back.
 */
#include "goxRef.h"

#include <algorithm>

#include "goxFrameUpdateDataManipulator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxQueryHolder.h"
#include "goxReportError.h"

// These keys name attributes stored in the element, so values saved under an old key would no
// longer be found if it were renamed.
const wchar_t* const goxRef::FAIL_KEY = L"TF";
const wchar_t* const goxRef::DELETEBEFORE_KEY = L"DB";
const wchar_t* const goxRef::DELETEAFTER_KEY = L"DA";
// A non-empty value marks the tag as already hidden: handleDeleteAction then returns true at once,
// while replaceDeletedContent has nothing to restore without it.
const wchar_t* const goxRef::TEXTDELETED_KEY = L"DELT";

goxRef::goxRef(goxRef* parent) : fParent(parent) {}

goxRef::goxRef(const goxXMLElement& tag, goxRef* parent) : goxXMLElement(tag), fParent(parent) {}

goxRef::goxRef(const goxPlaceData& placeData, goxRef* parent) : fParent(parent)
{
    setAttrValue(FAIL_KEY, placeData.getAttrDefaultText());
    setAttrValue(DELETEBEFORE_KEY, placeData.getDeleteBefore());
    setAttrValue(DELETEAFTER_KEY, placeData.getDeleteAfter());
}

goxRef::~goxRef() = default;

// Merges the outcome of a nested tag into this one. A tag without a handler counts as a value when
// the item reports it as skipped. The flag is only ever raised here, and once raised it keeps
// handleDeleteAction from hiding the text.
void goxRef::handleEmbeddedRef(std::unique_ptr<goxRef>& embedded, goxKOVATextIteratorPtr& iterator,
                               goxPageItemText* item, bool skipped)
{
    if (embedded) {
        embedded->process(iterator, item, false);
        fHasValue = fHasValue || embedded->fHasValue;
    } else {
        fHasValue = fHasValue || skipped;
    }
}

// Resolves backslash escapes in one pass, with pending set while a backslash waits for its
// partner. A backslash before n or r gives character 13, before t gives 9, and before another
// character it is dropped. Two backslashes followed by n give one backslash and a plain n, because
// the second one clears pending. A single backslash at the very end is lost.
std::wstring goxRef::getConvertedRepeatText(const std::wstring& text) const
{
    std::wstring out;
    bool pending = false;
    for (const wchar_t c : text) {
        if (c == L'\\') {
            if (pending)
                out += L'\\';
            pending = !pending;
            continue;
        }
        if (c == L'n' || c == L'r')
            out += pending ? wchar_t(13) : c;
        else if (c == L't')
            out += pending ? wchar_t(9) : c;
        else
            out += c;
        pending = false;
    }
    return out;
}

void goxRef::moveThruChild(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, goxRef* child, long start,
                           long end)
{
    // Climbs to the outermost reference, since only its collector pointers are consulted.
    if (fParent) {
        fParent->moveThruChild(iterator, item, child, start, end);
        return;
    }
    if (!child)
        return;
    // The order of the tests matters: an update run sets both pointers, so testing the query
    // holder alone first would turn it into a plain query run.
    if (fUpdateDataManipulator && fQueryHolder)
        child->getUpdateData(*fUpdateDataManipulator, *fQueryHolder, iterator, item, start, fUpdateFlag);
    else if (fQueryHolder)
        child->addDBQueryTo(*fQueryHolder, iterator, item, false);
    else if (fPlacedObjects)
        child->addPlacedObjects(*fPlacedObjects, iterator, item);
}

// Reads back what the place data constructor stored. A negative delete count comes back as 0
// because getCount clamps it.
goxPlaceData goxRef::getAsGoxPlaceData()
{
    goxPlaceData placeData;
    placeData.init(getContextID());
    placeData.setAttrDefaultText(getFailText());
    placeData.setDeleteBefore(static_cast<int>(getCount(DELETEBEFORE_KEY)));
    placeData.setDeleteAfter(static_cast<int>(getCount(DELETEAFTER_KEY)));
    return placeData;
}

std::wstring goxRef::getTag()
{
    return toString(EMPTY_ELEMENT);
}

goxAttribID goxRef::getAttribID() const
{
    return goxAttribID();
}

goxContextID goxRef::getContextID() const
{
    return goxContextID();
}

goxContextID goxRef::getVersionContextID() const
{
    return goxContextID();
}

bool goxRef::setTemplateContextID(const goxContextID&)
{
    return false;
}

bool goxRef::setVersionContextID(const goxContextID&)
{
    return false;
}

goxWorkspaceID goxRef::getWorkspaceID() const
{
    return goxWorkspaceID();
}

bool goxRef::setWorkspaceID(const goxWorkspaceID&)
{
    return false;
}

bool goxRef::setObjectInfo(const goxKOVAObjectRef&)
{
    return false;
}

goxKOVAObjectRef goxRef::getObjectRef() const
{
    return goxKOVAObjectRef();
}

std::wstring goxRef::getVersionObjectID() const
{
    return std::wstring();
}

bool goxRef::setVersionObjectID(const std::wstring&)
{
    return false;
}

void goxRef::process(goxKOVATextIteratorPtr&, goxPageItemText*, bool) {}

// The outermost reference hands the action to the item, but the reference passed on stays the one
// the caller named.
bool goxRef::performAction(goxPageItemText* item, goxRef* reference, bool keepObject)
{
    if (fParent)
        return fParent->performAction(item, reference, keepObject);
    return item ? item->performAction(reference, keepObject) : false;
}

void goxRef::moveToEnd(const goxKOVATextIteratorPtr& iterator, goxPageItemText* item)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    const long location = iterator->getLocation();
    // Content bounds are offsets from the start of the tag: a tag at 40 with content from 12 to 30
    // is walked from 52 to 70. Empty content ends the method before a walker is created.
    const long start = location + getContentStart();
    const long end = location + getContentEnd();
    if (start >= end)
        return;
    goxKOVATextIteratorPtr walker = goxPageFactory::createKOVATextIterator(helper);
    if (!walker)
        return;
    walker->startFrom(start);
    walker->setEnd(end);
    while (walker->nextInContent(start) != goxKOVATextIterator::kNone) {
        bool skipped = false;
        // Passing this as the parent is what lets moveThruChild climb back from a nested tag to
        // the outermost reference.
        std::unique_ptr<goxRef> child = item->getRefHandler(walker, skipped, this);
        if (!child) {
            fHasValue = fHasValue || skipped;
            continue;
        }
        // The placed object set needs no copy here, as moveThruChild reads it from the outermost
        // reference.
        child->fQueryHolder = fQueryHolder;
        child->fUpdateDataManipulator = fUpdateDataManipulator;
        child->fUpdateFlag = fUpdateFlag;
        // Goes depth first, so tags inside the child are handed out before the child itself.
        child->moveToEnd(walker, item);
        moveThruChild(walker, item, child.get(), walker->getLocation(), walker->getEndLocation());
    }
}

void goxRef::addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    // The pointer is set only for the duration of the walk. If it stayed set, a later
    // addPlacedObjects on this reference would take the query branch in moveThruChild, and it
    // could outlive the caller's holder.
    fQueryHolder = &query;
    moveToEnd(iterator, item);
    fQueryHolder = nullptr;
}

void goxRef::addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr& iterator,
                              goxPageItemText* item)
{
    fPlacedObjects = &objects;
    moveToEnd(iterator, item);
    fPlacedObjects = nullptr;
}

void goxRef::getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                           const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long, bool flag)
{
    // Both pointers must be set together for moveThruChild to choose the update branch. The flag
    // needs no reset, as it is used only while both are set.
    fQueryHolder = &query;
    fUpdateDataManipulator = &manipulator;
    fUpdateFlag = flag;
    moveToEnd(iterator, item);
    fQueryHolder = nullptr;
    fUpdateDataManipulator = nullptr;
}

bool goxRef::canWriteback() const
{
    return false;
}

// Yields exactly one element, even for an empty text, so the result is never an empty vector.
std::vector<std::wstring> goxRef::getValueArrayFromString(const std::wstring& text)
{
    return {text};
}

bool goxRef::willResolve(goxPageItemText*)
{
    return false;
}

bool goxRef::isFullyPlaced() const
{
    return true;
}

bool goxRef::continuePlace(goxPageItemText*)
{
    return isFullyPlaced();
}

std::wstring goxRef::getPlacedValue() const
{
    return std::wstring();
}

bool goxRef::compareUpdateDataWithDB(const goxKOVATextIteratorPtr&, const goxPageItemText*,
                                     goxFrameUpdateData::UpdateData&)
{
    return false;
}

goxKOVAObjectRef goxRef::getObjectRef(const std::wstring& idKey, const std::wstring& typeKey) const
{
    return getKOVAObjectRef(idKey, typeKey);
}

std::wstring goxRef::getFailText() const
{
    return getAttrValue(FAIL_KEY);
}

std::wstring goxRef::getTextDeleted() const
{
    return getAttrValue(TEXTDELETED_KEY);
}

void goxRef::setTextDeleted(const std::wstring& text)
{
    setAttrValue(TEXTDELETED_KEY, text);
    goxTraceFlow::method(GOX_SITE, "goxRef", "Set text deleted to %ls\n", text.c_str());
}

// Clamps negative values to 0, so the range calculations can only widen a range and never shrink
// it into the tag.
long goxRef::getCount(const wchar_t* key) const
{
    return std::max<long>(0, getIntValue(key));
}

// Widens the tag's range by the stored counts, limited to what the iterator allows. With a tag
// from 10 to 15, counts of 3 before and 2 after, and limits of 1 and 2, the range is 9 to 17. When
// both counts are 0 or there is no iterator, start and end are left untouched.
bool goxRef::getDeleteRange(const goxKOVATextIteratorPtr& iterator, long& start, long& end)
{
    const long before = getCount(DELETEBEFORE_KEY);
    const long after = getCount(DELETEAFTER_KEY);
    if ((before == 0 && after == 0) || !iterator)
        return false;
    const long removedBefore = std::min(before, iterator->getMaxDeleteBefore());
    const long location = iterator->getLocation();
    const long endLocation = iterator->getEndLocation();
    long removedAfter = 0;
    if (after > 0) {
        // The iterator measures the text after the tag, then goes back.
        iterator->next();
        removedAfter = std::min(after, iterator->getMaxDeleteAfter());
        iterator->setLocation(endLocation);
    }
    start = location - removedBefore;
    end = endLocation + removedAfter;
    return end > start;
}

// Hides the tag and its surrounding text when it has neither a value nor a fail text. True means
// the text is hidden, whether by this call or an earlier one; without any delete count nothing is
// removed.
bool goxRef::handleDeleteAction(long position, const goxKOVATextIteratorPtr& iterator, goxPageItemTextHelper* helper)
{
    if (fHasValue || !getFailText().empty() || !helper || !iterator)
        return false;
    if (!getTextDeleted().empty())
        return true;
    const long before = getCount(DELETEBEFORE_KEY);
    const long after = getCount(DELETEAFTER_KEY);
    if (before == 0 && after == 0)
        return false;
    const long removedBefore = std::min(before, iterator->getMaxDeleteBefore());
    const long start = position - removedBefore;
    // Read before next(), which moves the iterator off this tag.
    const long endLocation = iterator->getEndLocation();
    long removedAfter = 0;
    if (after > 0) {
        iterator->next();
        removedAfter = std::min(after, iterator->getMaxDeleteAfter());
    }
    const long end = endLocation + removedAfter;
    iterator->setLocation(end);
    iterator->preChange();

    std::wstring saved = helper->getText(start, end, false);
    // The removed surroundings stay outside the tag pair. With 2 characters removed before and 4
    // after, the open tag goes in at index 2 and the close tag 4 characters from the end; counting
    // from the end keeps the second position right although the first insertion lengthened the
    // text. The limits keep both indexes valid when the helper returns less text than expected.
    saved.insert(std::min<size_t>(static_cast<size_t>(removedBefore), saved.size()), getOpenTagText());
    const size_t closeAt = saved.size() >= static_cast<size_t>(removedAfter) ? saved.size() - removedAfter : 0;
    saved.insert(closeAt, getCloseTagText());
    // Must be stored before hideRange, which writes this element into the document and falls back
    // on the saved text if that fails.
    setAttrValue(TEXTDELETED_KEY, saved);

    // The range becomes an empty resolved attribute carrying this element, "DELT" included.
    const bool hidden = hideRange(helper, start, end, L"");
    iterator->postChange(-1);
    return hidden;
}

bool goxRef::answeredNothing() const
{
    goxObjectRetrievalInterface* retrieval = goxObjectRetrievalInterface::it();
    const goxKOVAObjectRef object = getObjectRef();
    const std::wstring version = getVersionObjectID();
    // An empty object is never looked up and counts as not unanswered.
    if (object.empty() || !retrieval->answeredNothing(object, version))
        return false;
    // The reason is logged only when the retrieval says this is the first report for the object
    // and version, so repeated tags do not flood the log.
    if (retrieval->firstReportOfNothingAnswered(object, version))
        goxLogMessage::error(GOX_SITE, "%ls shows no values: %ls", object.getObjectID().c_str(),
                             retrieval->whyNothingAnswered(object, version).c_str());
    return true;
}

// Prefers the range widened by the delete counts; failing that, the bare tag is removed, but only
// when nothing was answered.
bool goxRef::getRemovedRange(const goxKOVATextIteratorPtr& iterator, bool nothingAnswered, long& start, long& end)
{
    if (!iterator)
        return false;
    // Both bounds are taken first because getDeleteRange moves the iterator when there is an after
    // count.
    const long location = iterator->getLocation();
    const long endLocation = iterator->getEndLocation();
    if (getDeleteRange(iterator, start, end))
        return true;
    if (!nothingAnswered)
        return false;
    start = location;
    end = endLocation;
    return end > start;
}

bool goxRef::hideTextualRange(goxKOVATextIteratorPtr& iterator, goxPageItemTextHelper* helper, long start, long end)
{
    if (!iterator || !helper)
        return false;
    const long endLocation = iterator->getEndLocation();
    std::wstring saved = helper->getText(start, end, true);
    helper->removeUnwantedFormatting(saved, false);
    setTextDeleted(saved);
    iterator->preChange();
    const bool hidden = hideRange(helper, start, end, L"");
    // When the hidden range reaches past the tag, the iterator is told by how much: a tag ending
    // at 20 in a range ending at 24 gives 4. If hiding failed, no such adjustment applies.
    if (!hidden || endLocation == end)
        iterator->postChange(-1);
    else
        iterator->postChangeAdjusted(static_cast<int>(end - endLocation), -1);
    return hidden;
}

// Swaps the range for a resolved attribute carrying this element. The caller must have stored the
// deleted text beforehand, since it is put back when the insertion fails. Both failures erase the
// key, so the element does not claim to be hidden.
bool goxRef::hideRange(goxPageItemTextHelper* helper, long start, long end, const std::wstring& shown)
{
    helper->beginInsertResolvedAttrib(start, *this);
    if (!helper->deleteText(start, end)) {
        eraseKey(TEXTDELETED_KEY);
        return false;
    }
    if (helper->insertResolvedAttrib(shown, *this, start))
        return true;
    helper->insertText(getTextDeleted(), start, false);
    eraseKey(TEXTDELETED_KEY);
    return false;
}

bool goxRef::replaceDeletedContent(long position, goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                                   bool processRestored)
{
    // A copy, because the key is erased at the end while the text is still needed for the
    // insertion.
    const std::wstring saved = getTextDeleted();
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    if (saved.empty() || !helper || !iterator)
        return false;
    const long endLocation = iterator->getEndLocation();
    // From here on each way out calls postChange, which pairs with this call.
    iterator->preChange();
    // The placeholder goes; when the host cannot put the saved text in its place, the
    // placeholder (with "DELT") comes back.
    if (!helper->deleteText(position, endLocation)) {
        iterator->postChange(-1);
        return false;
    }
    long first = 0, last = 0, storyBefore = 0, storyAfter = 0;
    // Measured after the placeholder is gone, so the difference from the second measurement is the
    // restored text alone. A count growing from 100 to 130 sets the walker's end at position + 30,
    // whatever the length of the saved string.
    helper->getTextRange(first, last, storyBefore, nullptr, nullptr);
    if (!helper->insertText(saved, position, false)) {
        helper->insertResolvedAttrib(L"", *this, position);
        iterator->postChange(-1);
        return false;
    }
    helper->getTextRange(first, last, storyAfter, nullptr, nullptr);

    long resume = position;
    if (processRestored) {
        if (goxKOVATextIteratorPtr walker = goxPageFactory::createKOVATextIterator(helper)) {
            walker->startFrom(position);
            walker->setEnd(position + (storyAfter - storyBefore));
            int count = 0;
            while (walker->nextInContent(position) != goxKOVATextIterator::kNone) {
                bool skipped = false;
                std::unique_ptr<goxRef> child = item->getRefHandler(walker, skipped, this);
                if (child) {
                    child->process(walker, item, false);
                    count += child->fHasValue ? 1 : 0;
                } else {
                    count += skipped ? 1 : 0;
                }
            }
            // Processing may change the text length, so the resume point comes from the walker
            // rather than from the earlier measurement.
            resume = walker->getEndLocation();
            if (count > 0)
                fHasValue = true;
        }
    }
    iterator->postChange(resume);
    // Erased last: the recovery path above needs the key still in the element when it reinserts
    // the placeholder.
    eraseKey(TEXTDELETED_KEY);
    return true;
}

// Only a missing item is reported and returns false; a walker that cannot be created still gives
// true. Whether the nested tags had values shows in fHasValue, not in the result.
bool goxRef::processRange(long start, long end, goxPageItemText* item)
{
    if (!item) {
        goxReportError::method(GOX_SITE, "goxRef::processRange - invalid argument(s)\n");
        return false;
    }
    goxKOVATextIteratorPtr walker = goxPageFactory::createKOVATextIterator(item->getPageItemTextHelper());
    if (!walker)
        return true;
    walker->startFrom(start);
    walker->setEnd(end);
    while (walker->nextInContent(start) != goxKOVATextIterator::kNone)
        processEmbedded(walker, item);
    return true;
}

void goxRef::processEmbedded(goxKOVATextIteratorPtr& iterator, goxPageItemText* item)
{
    bool skipped = false;
    std::unique_ptr<goxRef> embedded = item ? item->getRefHandler(iterator, skipped, this) : nullptr;
    handleEmbeddedRef(embedded, iterator, item, skipped);
}

// Puts a backslash before each angle bracket, so that a<b becomes a\<b.
std::wstring goxRef::getTextForGOX(const std::wstring& text)
{
    std::wstring out;
    out.reserve(text.size());
    for (const wchar_t c : text) {
        if (c == L'<' || c == L'>')
            out += L'\\';
        out += c;
    }
    return out;
}
