/*
 * Finds references in a story by moving one host text iterator forward and reporting a state from
 * next: a marked element, an inline tag or nothing. The constructor reads the text range, places
 * the iterator and decides whether the frame's own element is to be reported before any scanning.
 * The iterator stands behind the reference it has just found, and the data length leads back to
 * its start, so both numbers have to change together. Around a story change preChange must come
 * first, as postChange does nothing while an iterator still exists.
 */
#include "inKOVATextIterator.h"

#include <algorithm>
#include <cstdint>

#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxPageItemTextHelper.h"
#include "host/Database.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"

namespace {

const char* const kTextIteratorTrace = "inKOVALogic::inKOVATextIterator";
// The one key of a table cell's element that does not make it a reference.
const char16_t* const kCellOriginsKey = u"CELLORIGINS";

// Keeps only what fits an unsigned, so on a 64-bit platform the upper half is lost. That is enough
// to tell iterators apart in the trace; the value can't be used as an address.
unsigned traceAddress(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

// The first child of the element (and so on down) whose extent holds the index. Children lie
// in text order without overlapping, so the one that can hold the index is found by halving: the
// last child that starts at or before it. Children without text are looked through one by one.
host::XMLReference deepestChildAt(const host::XMLElement& element, int32_t index)
{
    const host::XMLUtils* utils = host::QueryUtils<host::XMLUtils>();
    const auto extentOf = [&](int32_t i, int32_t& start, int32_t& end) {
        return utils->GetElementIndices(element.GetNthChild(i), start, end);
    };
    const auto descend = [&](const host::XMLReference& childRef) {
        const host::XMLElement* child = childRef.Instantiate();
        if (!child) {
            goxAssert::method(GOX_SITE, "xmlElement");
            return host::kInvalidXMLReference;
        }
        // The recursion returns the invalid reference when no grandchild holds the index, and then
        // this child is itself the deepest match.
        const host::XMLReference deeper = deepestChildAt(*child, index);
        return deeper.GetUID() != host::kInvalidUID ? deeper : childRef;
    };
    // After the loop low is the number of children that start at or before the index. With starts
    // 0, 10 and 20 and index 12, the probes at 1 and 2 leave low at 2, so child 1 is the
    // candidate.
    int32_t low = 0;
    int32_t high = element.GetChildCount();
    bool ordered = true;
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        int32_t start = 0, end = 0;
        // A child without an extent gives no direction to halve in, so one such probe abandons the
        // search for the pass over all children below.
        if (!extentOf(middle, start, end)) {
            ordered = false;
            break;
        }
        if (start <= index)
            low = middle + 1;
        else
            high = middle;
    }
    if (ordered) {
        int32_t start = 0, end = 0;
        // The start alone is not enough: an index in the gap behind the candidate belongs to no
        // child. The end counts as inside.
        if (low > 0 && extentOf(low - 1, start, end) && start <= index && index <= end)
            return descend(element.GetNthChild(low - 1));
        return host::kInvalidXMLReference;
    }
    for (int32_t i = 0; i < element.GetChildCount(); ++i) {
        int32_t start = 0, end = 0;
        if (element.GetNthChild(i).Instantiate() && extentOf(i, start, end) && start <= index && index <= end)
            return descend(element.GetNthChild(i));
    }
    return host::kInvalidXMLReference;
}

} // namespace

inKOVATextIterator::inKOVATextIterator(goxPageItemTextHelper* helper) : fHelper(helper)
{
    if (!fHelper)
        return;
    long start = 0;
    long end = 0;
    long last = 0;
    // The story's last index must be known before the iterator is made, because createIterator
    // limits its position to it.
    readTextRange(start, end, last);
    fRangeEnd = static_cast<int32_t>(end);
    fStoryLast = static_cast<int32_t>(last);
    createIterator(start);

    const auto* base = dynamic_cast<const inKOVAPageItemBaseTextHelper*>(fHelper);
    const host::XMLReference frameRef = base ? base->getFrameXMLReference() : host::kInvalidXMLReference;
    if (frameRef.GetUID() == host::kInvalidUID)
        return;
    const host::XMLElement* elem = frameRef.Instantiate();
    if (!elem) {
        goxAssert::method(GOX_SITE, "elem");
        return;
    }
    // A single key counts unless it is the cell origins key; two or more keys count whatever their
    // names are, and an element without keys is not reported.
    if (elem->GetAttributeCount() == 1)
        fFrameElementPending = elem->GetAttributeNameAt(0) != kCellOriginsKey;
    else
        fFrameElementPending = elem->GetAttributeCount() > 0;
}

inKOVATextIterator::~inKOVATextIterator()
{
    deleteIterator();
}

// Asks the helper anew on each call instead of keeping the pointer, which is what lets
// followReplacedModel notice a new model. Null when the helper is not of the base text helper
// type.
const host::TextModel* inKOVATextIterator::textModel() const
{
    const auto* base = dynamic_cast<const inKOVAPageItemBaseTextHelper*>(fHelper);
    return base ? base->getTextModel() : nullptr;
}

void inKOVATextIterator::readTextRange(long& start, long& end, long& last) const
{
    start = end = last = 0;
    if (fHelper)
        fHelper->getTextRange(start, end, last, nullptr, nullptr);
}

void inKOVATextIterator::createIterator(long index)
{
    // Kept for the trace only; the object behind it is gone after the next line.
    const void* before = fIterator.get();
    deleteIterator();
    if (fHelper) {
        const host::TextModel* model = textModel();
        // Without a model the iterator stays null, and next then reports nothing until a later
        // call makes one.
        if (!model)
            goxAssert::method(GOX_SITE, "textModel");
        else
            fIterator = std::make_unique<host::TextIterator>(
                model, static_cast<int32_t>(std::min<long>(index, fStoryLast)));
        fIteratorModel = model;
    }
    goxTraceFlow::method(GOX_SITE, kTextIteratorTrace, "createIterator() was [%x]", traceAddress(before));
    goxTraceFlow::method(GOX_SITE, kTextIteratorTrace, " is now [%x]\n", traceAddress(fIterator.get()));
}

void inKOVATextIterator::followReplacedModel()
{
    // The pointers are only compared, so the old model is not touched here.
    if (!fIterator || textModel() == fIteratorModel)
        return;
    const long position = fIterator->Position();
    long start = 0;
    long end = 0;
    long last = 0;
    readTextRange(start, end, last);
    fStoryLast = static_cast<int32_t>(last);
    // An end given by setEnd lifts the frame's limit, so the range then runs to the story's new
    // last index. The end distance needs no update because it counts from the story's end.
    fRangeEnd = static_cast<int32_t>(fEndSet ? last : end);
    createIterator(position);
}

void inKOVATextIterator::deleteIterator()
{
    if (!fIterator)
        return;
    goxTraceFlow::method(GOX_SITE, kTextIteratorTrace, "deleteIterator() [%x]\n", traceAddress(fIterator.get()));
    fIterator.reset();
}

int inKOVATextIterator::next()
{
    // Everything from the previous call is cleared before the first return, so a call that ends
    // early leaves no old element, scan text or counts behind.
    fState = kNone;
    fScanned.clear();
    fMaxDeleteBefore = fMaxDeleteAfter = -1;
    setElement(L"", true);
    if (!fIterator || !fHelper)
        return fState;
    followReplacedModel();
    const host::TextModel* model = textModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "textModel");
        return fState;
    }

    if (fFrameElementPending) {
        // The frame's own element stands for the whole of the frame's text.
        fFrameElementPending = false;
        long start = 0;
        long end = 0;
        long last = 0;
        readTextRange(start, end, last);
        const auto* base = dynamic_cast<const inKOVAPageItemBaseTextHelper*>(fHelper);
        const host::XMLElement* element = base ? base->getFrameXMLReference().Instantiate() : nullptr;
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return fState;
        }
        // The position goes to the story's end first, since a move clears the data length. With
        // start 10 and last index 50 the length becomes 40 and getLocation gives 10. The next call
        // finds no text left unless the caller moves back, for example with setLocation.
        setLocation(fStoryLast);
        fDataLength = fStoryLast - start;
        inKOVALogicUtils::assignElement(*this, *element);
        fContentStart = static_cast<int32_t>(start);
        fContentEnd = fStoryLast;
        fState = kMarked;
        return fState;
    }

    while (true) {
        // Inside an open inline tag the scan may run on past the frame's text to the end.
        int32_t limit = fStoryLast - fEndDistance;
        // With the frame's text ending at 30 and the story at 100, the scan stops at 30, but an
        // open tag may be followed up to 100, less the end distance.
        if (fPending.empty())
            limit = std::min(limit, fRangeEnd);
        const int32_t position = fIterator->Position();
        if (position >= limit || fIterator->IsEnd())
            return fState;
        const char32_t c = **fIterator;
        if (fMarkerSearch && fPending.empty() && c == host::kTextChar_ZeroWidthNoBreak) {
            // The lookup makes any element that starts here the current one, whatever its name, so
            // a rejected element has to be cleared again below.
            if (getXMLAtLocation(model, position) && getElementName().starts_with(L"KOVA")) {
                *fIterator += static_cast<int32_t>(fDataLength);
                fState = kMarked;
                return fState;
            }
            // Another element's marker is text like any other.
            fDataLength = 0;
            setElement(L"", true);
            goxTraceFlow::method(GOX_SITE, kTextIteratorTrace, "next() no KOVA Data[%d]\n", position);
        }
        fScanned.push_back(static_cast<wchar_t>(c));
        // Counts the characters since the last table character, while the other count holds those
        // before the first one. For two letters, a table character and two letters, both end at 2.
        // The -1 for "none recorded" is raised to 0 before counting.
        fMaxDeleteBefore = std::max(fMaxDeleteBefore, 0) + 1;
        if (c == host::kTextChar_TableStart || c == host::kTextChar_TableContinued || c == host::kTextChar_TableEnd) {
            fMaxDeleteBefore = 0;
            if (fMaxDeleteAfter < 0)
                fMaxDeleteAfter = static_cast<int32_t>(fScanned.size() - 1);
        }
        // The match is tried after the character has joined the scan buffer, so a tag is
        // recognised at its last character. The iterator then steps past it, as getLocation
        // expects.
        if (aSubStrMatch()) {
            ++*fIterator;
            // Takes the tag itself out of the count, leaving the text ahead of it: 8 characters
            // counted and a data length of 6 leave 2.
            fMaxDeleteBefore -= static_cast<int32_t>(fDataLength);
            fState = kInline;
            return fState;
        }
        ++*fIterator;
    }
}

bool inKOVATextIterator::getXMLAtLocation(const host::TextModel* model, int32_t index)
{
    fDataLength = 0;
    const host::XMLReference ref = queryElemAtLocation(model, index);
    const host::XMLElement* element = ref.Instantiate();
    if (!element)
        return false;
    int32_t start = 0;
    int32_t end = 0;
    // The element found may merely contain the index; only one that begins exactly here belongs to
    // this marker.
    if (!host::QueryUtils<host::XMLUtils>()->GetElementIndices(ref, start, end) || start != index)
        return false;
    inKOVALogicUtils::assignElement(*this, *element);
    // The end index is that of the last character, so 10 to 19 gives a length of 10. The content
    // offsets count from the element's start and leave out the markers at 0 and 9.
    if (start < end)
        fDataLength = end - start + 1;
    fContentStart = 1;
    fContentEnd = static_cast<int32_t>(fDataLength) - 1;
    // The element is written out for the trace only while the trace is on: every tag walk passes here.
    if (goxLog::it()->isOn(goxLog::debug, kTextIteratorTrace))
        goxTraceFlow::method(GOX_SITE, kTextIteratorTrace, "getXMLAtLocation() returning true [%ls] len %d at %d\n",
                             toString(EMPTY_ELEMENT).c_str(), static_cast<int>(fDataLength), index);
    return true;
}

host::XMLReference inKOVATextIterator::queryElemAtLocation(const host::TextModel* model, int32_t index, int32_t)
{
    const host::XMLReference at =
        model ? host::QueryUtils<host::XMLUtils>()->GetElementAt(model->GetUIDRef(), index) : host::kInvalidXMLReference;
    if (at.GetUID() == host::kInvalidUID) {
        goxTraceFlow::method(GOX_SITE, kTextIteratorTrace, "getXMLAtLocation() no XML Data[%d]\n", index);
        return host::kInvalidXMLReference;
    }
    const host::XMLElement* element = at.Instantiate();
    if (!element) {
        goxAssert::method(GOX_SITE, "xmlElement");
        return host::kInvalidXMLReference;
    }
    return deepestChildAt(*element, index);
}

long inKOVATextIterator::getLocation() const
{
    return fIterator ? fIterator->Position() - fDataLength : 0;
}

long inKOVATextIterator::getEndLocation() const
{
    return fIterator ? fIterator->Position() : 0;
}

void inKOVATextIterator::setDataLength(long length)
{
    fDataLength = length;
}

long inKOVATextIterator::getMaxDeleteBefore() const
{
    return fMaxDeleteBefore < 0 ? static_cast<long>(fScanned.size()) : fMaxDeleteBefore;
}

long inKOVATextIterator::getMaxDeleteAfter() const
{
    return fMaxDeleteAfter < 0 ? static_cast<long>(fScanned.size()) : fMaxDeleteAfter;
}

void inKOVATextIterator::setLocation(long index)
{
    if (!fIterator)
        return;
    followReplacedModel();
    const int32_t target = static_cast<int32_t>(std::min<long>(index, fStoryLast));
    // A call with the present position returns before the data length is cleared, so the current
    // reference stays valid.
    if (fIterator->Position() == target)
        return;
    *fIterator += target - fIterator->Position();
    fDataLength = 0;
}

void inKOVATextIterator::setEnd(long index)
{
    fEndSet = true;
    fRangeEnd = fStoryLast;
    // With last index 100 and end 80 the distance is 20; when the text grows by 5, the scan ends
    // at 85.
    fEndDistance = index < fStoryLast ? fStoryLast - static_cast<int32_t>(index) : 0;
}

void inKOVATextIterator::startFrom(long index)
{
    createIterator(index);
    if (index > 0)
        fFrameElementPending = false;
}

void inKOVATextIterator::preChange()
{
    if (!fIterator)
        return;
    // Only the number survives the change. A second call finds no iterator and leaves the saved
    // position as it was.
    fSavedPosition = fIterator->Position();
    deleteIterator();
}

void inKOVATextIterator::postChange(long position)
{
    if (fIterator || !fHelper)
        return;
    long start = 0;
    long end = 0;
    long last = 0;
    readTextRange(start, end, last);
    // Must be taken before the old last index is overwritten. If the story grows from 100 to 103,
    // a saved position of 40 becomes 43 and the data length grows by 3, so the reference's start
    // stays where it was.
    const int32_t growth = static_cast<int32_t>(last) - fStoryLast;
    fStoryLast = static_cast<int32_t>(last);
    fRangeEnd = static_cast<int32_t>(fEndSet ? last : end);
    if (position == -1)
        position = fSavedPosition + growth;
    createIterator(position);
    fDataLength += growth;
}

void inKOVATextIterator::postChangeAdjusted(int delta, long position)
{
    // The shift has an effect only where postChange falls back on the saved position, that is for
    // a position of -1.
    fSavedPosition += delta;
    goxKOVATextIterator::postChangeAdjusted(delta, position);
}

bool inKOVATextIterator::currentInFrame() const
{
    const long location = getLocation();
    if (!fHelper || !fIterator || location < 0)
        return false;
    const host::TextModel* model = textModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    const host::FrameList* frameList = model->GetDataBase()->query<host::FrameList>(model->GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return false;
    }
    if (frameList->GetFrameCount() == 0)
        return false;
    const host::TextParcel* lastFrame =
        model->GetDataBase()->query<host::TextParcel>(frameList->GetNthFrameUID(frameList->GetFrameCount() - 1));
    if (!lastFrame) {
        goxAssert::method(GOX_SITE, "lastFrame");
        return false;
    }
    // The end is exclusive: a last frame that starts at 50 and spans 30 holds 79 but not 80. Later
    // positions are overset text.
    return location < lastFrame->GetTextStart() + lastFrame->GetTextSpan();
}

void inKOVATextIterator::adjustPosition(int delta)
{
    if (!fIterator)
        return;
    followReplacedModel();
    *fIterator += delta;
    // Moves the reference's end and keeps its start: position 40 with length 10 and a delta of 3
    // become 43 and 13, and the start is 30 both times.
    fDataLength += delta;
}
