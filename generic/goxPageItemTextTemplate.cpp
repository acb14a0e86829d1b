// A text frame as part of a copied template: filled from place data across its linked frames
// (frames left empty removed when their data asks for it), fed from galley frames, grown towards
// a page limit, split where a plug-in table allows, read as a table cell, and turned into a
// template by finding an object's values in its plain text.
#include <algorithm>
#include <cmath>
#include <cwctype>
#include <list>
#include <sstream>

#include "goxLogMessage.h"
#include "goxObjectDetail.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxPageItemTable.h"
#include "goxPageItemTableHelper.h"
#include "goxPageItemText.h"
#include "goxRef.h"
#include "goxTableRef.h"

namespace {

const char* const kAdjustCategory = "goxPageItemText";
const char* const kTemplateTableCategory = "goxTableRef";
const char* const kConvertCategory = "convertToTemplate";
// A bottom that moved by more than this has changed.
constexpr double kMoved = 0.001;

// The pieces of a frame's text, each with the attribute whose value it is once one is found.
class AttributeTextRanges {
public:
    // A matched range holds exactly one occurrence of its value; an unmatched one is text still
    // open to later values.
    struct Range {
        std::wstring text;
        goxAttribID attribute;  // empty ID while no value was found in the text
        bool matched = false;
    };
    // The same piece with its place in the story; end is exclusive, so neighbouring pieces share a
    // boundary.
    struct Located {
        long start = 0;
        long end = 0;
        std::wstring text;
        goxAttribID attribute;
        bool matched = false;
    };

    explicit AttributeTextRanges(const std::wstring& text) { fRanges.push_back(Range{text, goxAttribID(), false}); }

    // Cuts every range without attribute at each occurrence of the value; the occurrences take
    // the attribute. True when every range has an attribute.
    bool findAttributeValue(const std::wstring& value, const goxAttribID& attribute)
    {
        // An empty value would be found again and again at the same position, and the search loop
        // below would not end.
        if (!value.empty()) {
            for (auto range = fRanges.begin(); range != fRanges.end();) {
                // A range that has its attribute is not cut again, so when two values compete for
                // the same text the one tried first keeps it.
                if (range->matched || range->text.size() < value.size()) {
                    ++range;
                    continue;
                }
                // Cutting "A10B10" at "10" gives "A", "10", "B", "10": from moves from 0 to 3 to
                // 6, and since 6 is the text's length no remainder is added.
                std::vector<Range> pieces;
                size_t from = 0;
                for (size_t at = range->text.find(value); at != std::wstring::npos;
                     at = range->text.find(value, from)) {
                    if (at > from)
                        pieces.push_back(Range{range->text.substr(from, at - from), goxAttribID(), false});
                    pieces.push_back(Range{value, attribute, true});
                    from = at + value.size();
                }
                if (pieces.empty()) {
                    ++range;
                    continue;
                }
                if (from < range->text.size())
                    pieces.push_back(Range{range->text.substr(from), goxAttribID(), false});
                for (const Range& piece : pieces) {
                    if (piece.matched)
                        goxTraceFlow::method(GOX_SITE, kConvertCategory, "Found attribute value '%ls' (attrID='%ls')\n",
                                             piece.text.c_str(), attribute.getID().c_str());
                    else if (pieces.size() > 1)
                        goxTraceFlow::method(GOX_SITE, kConvertCategory,
                                             "Found text range that doesn't yet have an attribute '%ls'\n",
                                             piece.text.c_str());
                }
                // A single piece is the occurrence itself covering the whole range, so the range
                // is marked in place and the list keeps its shape.
                if (pieces.size() == 1) {
                    range->attribute = attribute;
                    range->matched = true;
                    ++range;
                    continue;
                }
                // erase() answers the range behind the old one and the pieces go in before it.
                // Inserting into a list leaves that iterator valid, so the walk goes on behind the
                // new pieces and does not search them for the same value again.
                range = fRanges.erase(range);
                fRanges.insert(range, pieces.begin(), pieces.end());
            }
        }
        return std::all_of(fRanges.begin(), fRanges.end(), [](const Range& r) { return r.matched; });
    }

    // The ranges with their positions counted from `start`.
    std::vector<Located> flatten(long start) const
    {
        // Positions follow from the lengths alone: with start 5 the pieces "A", "10", "B" lie at 5
        // to 6, 6 to 8 and 8 to 9.
        std::vector<Located> out;
        for (const Range& range : fRanges) {
            const long end = start + static_cast<long>(range.text.size());
            out.push_back(Located{start, end, range.text, range.attribute, range.matched});
            start = end;
        }
        return out;
    }

private:
    // Joined in list order, the pieces give the original text without gap or overlap. flatten()
    // relies on this, so a change that drops or alters characters would shift the positions behind
    // it.
    std::list<Range> fRanges;
};

}  // namespace

// ---- template application ----

int goxPageItemText::applyToTemplate(const goxPlaceData& placeData, bool templateSections, ApplyCache& cache,
                                     unsigned long* count, goxTemplateItem* item)
{
    // A frame whose attribute has a source ID is a template section. The base class handles it
    // first, but its answer is dropped: the section processing supplies the result.
    if (templateSections && !getKOVAPageItemData().attribID.getSourceRef().getID().empty()) {
        goxPageItem::applyToTemplate(placeData, true, cache, count, item);
        return processTemplateSection(placeData, cache, count, item);
    }

    const goxPageItemIDData self = goxPageFactory::getPageItemIDData(*this);
    int answer = 0;
    const auto own = cache.find(self);
    // An earlier call on another frame of the same thread may have decided this one already. That
    // decision is reused and count keeps the value the caller gave it. A pending entry is not a
    // decision yet.
    if (own != cache.end() && !own->second.pending) {
        answer = own->second.result;
    } else {
        // The story's first frame decides for every frame of the thread.
        const std::vector<goxPageItemIDData> frames = getPageItemDataList();
        // The story index up to which the last frame that stayed has been processed; the next
        // frame starts from it, so linked frames do not process the same tags twice.
        long carry = 0;
        bool kept = true;
        for (size_t index = 0; index < frames.size(); ++index) {
            const goxPageItemIDData& id = frames[index];
            const auto entry = cache.find(id);
            // One pass decides the whole thread, so a settled entry is not expected here. It is
            // logged and its decision left as it is.
            if (entry != cache.end() && !entry->second.pending) {
                goxLogMessage::error(GOX_SITE, "Should not be possible for this item to need a result.");
                continue;
            }
            std::unique_ptr<goxPageItem> made;
            goxPageItemText* frame = nullptr;
            // The object already in use is preferred: this one for its own ID, or the item a
            // pending cache entry points to. That way the processing state set below lands in the
            // object the caller goes on with. A new object is made from the ID when neither
            // exists.
            if (id == self)
                frame = this;
            else if (entry != cache.end())
                frame = dynamic_cast<goxPageItemText*>(entry->second.item);
            if (!frame) {
                made = goxPageFactory::getPageItem(id, -1);
                frame = dynamic_cast<goxPageItemText*>(made.get());
            }
            if (!frame || !frame->getHelper())
                continue;

            frame->storePlaceInfo(placeData);
            goxKOVAPageItemDataHolder data = frame->getKOVAPageItemData();
            // The object and its context are stored in the frame before setActionStates() runs,
            // because that method takes the context ID from the frame's data.
            if (data.frameType == goxKOVAPageItemDataHolder::KEY_LETTER && placeData.hasData()) {
                data.objectRef = placeData.getObjectRef();
                data.templateContextID = placeData.context;
                frame->setKOVAPageItemData(data);
            }
            frame->setActionStates(placeData);

            // The frame's tables and graphics first.
            unsigned long children = 0;
            // What the children placed counts towards the frame, so a frame whose own text places
            // nothing is still kept when a table in it was filled. A child adds its count when it
            // answers 1; one that is to be removed adds nothing.
            const goxPageItemFilter filter(false, true, false, true, false, false, true, false, false, false);
            if (std::unique_ptr<goxPageItemIterator> walk = goxPageFactory::createChildIterator(filter, frame)) {
                while (walk->hasNext()) {
                    std::unique_ptr<goxPageItem> child = walk->get();
                    unsigned long childCount = 0;
                    if (child && child->applyToTemplate(placeData, false, cache, &childCount, nullptr) == 1)
                        children += childCount;
                }
            }

            frame->fProcessToIndex = carry;
            // A frame with a successor stops at its overflow and leaves the rest to the next one;
            // the last frame has nowhere to pass text on. With three frames the first two get
            // kProcessStopAtOverflow, and the third gets one of the other two modes depending on
            // fitHeightToContent.
            const ProcessControl control = index + 1 < frames.size() ? kProcessStopAtOverflow
                                           : data.fitHeightToContent  ? kProcessStopAtTableOverflow
                                                                      : kProcessAll;
            // A negative answer is taken as nothing placed; converted to unsigned as it is, it
            // would become a huge count and keep an empty frame.
            const unsigned long placed = static_cast<unsigned long>(std::max(0, frame->processText(control))) + children;

            int result = 1;
            // 1 keeps the frame, 2 removes it. Removal needs both an empty result and
            // deleteIfNoContent in the frame's own data.
            if (placed != 0 || !data.deleteIfNoContent) {
                kept = true;
                carry = frame->fProcessToIndex;
            } else {
                long first = 0, last = 0, storyLast = 0;
                if (frame->fTextHelper)
                    frame->fTextHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
                // A frame that shows text from inside the story stays while the frame before it does.
                if (!(first > 0 && first < last && kept)) {
                    // Removal carries on along the thread: once an empty frame goes, an empty one
                    // behind it that may be deleted goes too, until a frame with content or
                    // without deleteIfNoContent sets kept again.
                    result = 2;
                    kept = false;
                }
            }
            // The decision is stored for each frame handled, so that the later call on a linked
            // frame finds it above and does not process the story a second time.
            if (entry != cache.end()) {
                entry->second.result = result;
                entry->second.pending = false;
            } else {
                goxPageItem::CachedApplyToTemplateData decided;
                decided.pending = false;
                decided.result = result;
                cache.emplace(id, decided);
            }
            if (frame == this) {
                fProcessToIndex = carry;
                answer = result;
                if (count)
                    *count = placed;
            }
        }
    }

    // Here this object removes its own frame and no other. Linked frames with the answer 2 are
    // destroyed when applyToTemplate() is called on them and reads the cached decision. Both
    // helpers are dropped with the frame, since they refer to what no longer exists.
    if (answer == 2 && fHelper) {
        fHelper->destroy();
        fHelper.reset();
        fTextHelper.reset();
    }
    return answer;
}

// ---- galley pickup ----

int goxPageItemText::pickupGalleyRange(const goxPageItem* source, const goxUpdateOptions& options, long start,
                                       long end)
{
    // Appends the source's story, or a part of it, to the end of this story and then processes the
    // tags that came along.
    goxPageItemTextHelper* from = source ? source->getPageItemTextHelper() : nullptr;
    if (!fTextHelper || !fHelper || !from)
        return false;
    long first = 0, last = 0, storyEnd = 0;
    from->getTextRange(first, last, storyEnd, nullptr, nullptr);
    long rangeStart = first;
    long rangeEnd = storyEnd;
    // Negative bounds mean the whole text. A start outside the source's text is ignored and an end
    // behind the story is cut back: with text from 10 to 50, the range 20 to 80 becomes 20 to 50.
    if (start >= 0 && end >= 0) {
        if (start >= first && start < storyEnd)
            rangeStart = start;
        if (end > rangeStart)
            rangeEnd = std::min(end, storyEnd);
    }
    if (rangeStart >= rangeEnd)
        return true;

    // Read before copying, because the old story end is where the copied text begins and where
    // processing has to start.
    long ownFirst = 0, ownLast = 0, ownEnd = 0;
    fTextHelper->getTextRange(ownFirst, ownLast, ownEnd, nullptr, nullptr);
    from->copyRangeInto(fTextHelper.get(), rangeStart, rangeEnd, ownEnd);

    // Borrowed from the caller for the length of this call; it is cleared before returning so that
    // no pointer to the caller's options stays behind.
    fUpdateOptions = &options;
    const std::wstring master = getKOVAPageItemData().masterVersionObjectID;
    if (!master.empty()) {
        fActionState = kActionSetVersionObject | kActionOverrideVersion;
        fVersionObjectID = master;
    } else {
        fActionState = 0;
    }
    // Text is copied up to the end of the source's story, but processing covers what the source
    // frame itself shows. With rangeStart 20, last 35 and an own end of 100, positions 100 to 115
    // are processed. A range that starts behind the frame's last position gives an empty span
    // instead of a negative one.
    processTextRange(ownEnd, ownEnd + std::max(0L, last - rangeStart));
    fUpdateOptions = nullptr;
    fActionState = 0;
    return true;
}

// Reports context, workspace and object of the tag found at the selection. Without a text helper,
// an iterator or a handler for the tag the holder stays as the caller passed it.
void goxPageItemText::getSelDataHolder(long start, long end, goxKOVAPageItemDataHolder& holder)
{
    if (!fTextHelper)
        return;
    goxKOVATextIteratorPtr iterator = getIteratorForRange(start, end);
    if (!iterator)
        return;
    bool skipContent = false;
    std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr);
    if (!reference)
        return;
    holder.templateContextID = reference->getContextID();
    holder.workspaceID = reference->getWorkspaceID();
    holder.objectRef = reference->getObjectRef();
}

// ---- fitting ----

bool goxPageItemText::adjust(double limit, double* newBottom)
{
    // The base class goes first, and its answer stands wherever this method finds nothing to do
    // for the text.
    const bool result = goxPageItem::adjust(limit, newBottom);
    if (!fTextHelper || !fHelper || !fTextHelper->isSetHeightToContent())
        return result;
    if (!canMove()) {
        goxLogMessage::warning(GOX_SITE, "goxPageItemText::adjust ignored - frame cannot move");
        return result;
    }
    double left = 0, top = 0, right = 0, oldBottom = 0;
    fHelper->getLocation(left, top, right, oldBottom);
    // Coordinates grow downwards, so a limit that is not clearly below the top edge would leave
    // the frame without height.
    if (!significantlyGreater(limit, top)) {
        goxTraceFlow::method(GOX_SITE, kAdjustCategory, "Not adjusting t: %f, oldBottom: %f, pLimit %f\n", top,
                             oldBottom, limit);
        return result;
    }
    goxTraceFlow::method(GOX_SITE, kAdjustCategory, "setBottom to pLimit t: %f, oldBottom: %f, pLimit %f\n", top,
                         oldBottom, limit);
    // The frame takes all the room up to the limit before anything is placed, because the loop
    // below stops at the first tag that is not in the frame.
    fHelper->setBottom(limit);
    const auto movedFrom = [&](double before) {
        double l = 0, t = 0, r = 0, b = 0;
        fHelper->getLocation(l, t, r, b);
        return std::fabs(b - before) > kMoved;
    };

    // A reference that ran out of room earlier comes before any new tag, to keep story order. If
    // it is still incomplete it stays in fContinuingRef, where the next adjust() finds it or
    // split() moves it to the new part.
    if (fContinuingRef) {
        goxTraceFlow::method(GOX_SITE, kAdjustCategory, "ref continuing to place\n");
        fContinuingPlace = true;
        const bool complete = fContinuingRef->continuePlace(this);
        if (!complete) {
            fContinuingPlace = false;
            return movedFrom(oldBottom) ? true : result;
        }
        fContinuingRef.reset();
    }

    goxTraceFlow::method(GOX_SITE, kAdjustCategory, "begin ref process loop fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));
    fContinuingPlace = true;
    if (goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get())) {
        if (fProcessToIndex > 0)
            iterator->startFrom(fProcessToIndex - 1);
        // Tags behind the visible part of the story are left for a later call or for the next
        // frame.
        while (iterator->next() != goxKOVATextIterator::kNone && iterator->currentInFrame()) {
            bool skipContent = false;
            std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr);
            if (!reference)
                continue;
            reference->process(iterator, this, true);
            // Read after process(), which can change the length of the text. The index lets a
            // later call, or the part made by split(), go on from here.
            fProcessToIndex = iterator->getEndLocation();
            // No further tag may be started behind an unfinished one, so the reference is kept for
            // continuation and the loop ends.
            if (!reference->isFullyPlaced()) {
                fContinuingRef = std::move(reference);
                break;
            }
        }
    }
    fContinuingPlace = false;
    goxTraceFlow::method(GOX_SITE, kAdjustCategory, "end ref process loop fProcessToIndex %d\n",
                         static_cast<int>(fProcessToIndex));

    long first = 0, last = 0, storyLast = 0;
    fTextHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
    if (first < storyLast) {
        fTextHelper->adjust(limit);
        // With a nonzero overset state the new height is kept and reported through newBottom. The
        // answer is true when the bottom moved by more than kMoved, otherwise it is the base
        // class's.
        if (getOversetState() != 0) {
            double l = 0, t = 0, r = 0, bottom = 0;
            fHelper->getLocation(l, t, r, bottom);
            if (newBottom)
                *newBottom = bottom;
            return std::fabs(bottom - oldBottom) > kMoved ? true : result;
        }
    }
    // The frame was stretched for the attempt. With no text, or with an overset state of zero, it
    // gets its former bottom back and counts as not adjusted.
    fHelper->setBottom(oldBottom);
    return false;
}

// ---- splitting ----

std::unique_ptr<goxPageItemTable> goxPageItemText::getLastVisiblePluginTableBelow(double y, int& count) const
{
    // Among the plug-in tables that begin above y, the one reaching furthest down is answered, or
    // null if there is none. count takes in every plug-in table found in the frame, also those
    // starting further down or without extent, because canSplit() needs to know whether the table
    // is the sole one.
    count = 0;
    std::unique_ptr<goxPageItemTable> last;
    double lastBottom = 0.0;
    const goxPageItemFilter filter(false, false, false, true, false, false, false, false, false, false);
    std::unique_ptr<goxPageItemIterator> walk =
        goxPageFactory::createChildIterator(filter, const_cast<goxPageItemText*>(this));
    while (walk && walk->hasNext()) {
        std::unique_ptr<goxPageItem> child = walk->get();
        auto* table = dynamic_cast<goxPageItemTable*>(child.get());
        if (!table || !table->getTableHelper() || !table->getHelper())
            continue;
        if (!goxTableRef::usesMountPlugin(table->getTableHelper()->getVersionedRef()))
            continue;
        ++count;
        double left = 0, top = 0, right = 0, bottom = 0;
        table->getHelper()->getLocation(left, top, right, bottom);
        const bool empty = top == bottom && left == right;
        if (top < y && !empty && (!last || bottom > lastBottom)) {
            lastBottom = bottom;
            // Ownership passes from child to last through the table pointer. child has to let go
            // first, or the table would be deleted at the end of this pass while last still points
            // to it.
            child.release();
            last.reset(table);
        }
    }
    return last;
}

// Tries the split without leaving it in place: the frame is shortened to the wanted position, its
// content is asked, and the old bottom is restored. The position may come back changed when a
// split higher up is possible.
bool goxPageItemText::canSplit(double* splitPosition, bool check) const
{
    bool result = goxPageItem::canSplit(splitPosition, check);
    if (!result || !splitPosition || !check || !fHelper)
        return result;
    // split() leaves frames with a source ID to the base class as well, so the base class's answer
    // is the one that counts for them.
    if (!getKOVAPageItemData().attribID.getSourceRef().getID().empty())
        return result;

    double frameLeft = 0, frameTop = 0, frameRight = 0, frameBottom = 0;
    fHelper->getLocation(frameLeft, frameTop, frameRight, frameBottom);
    const double oldBottom = fHelper->setBottom(*splitPosition);
    int count = 0;
    if (std::unique_ptr<goxPageItemTable> table = getLastVisiblePluginTableBelow(*splitPosition, count)) {
        double left = 0, top = 0, right = 0, bottom = 0;
        table->getHelper()->getLocation(left, top, right, bottom);
        goxTableRef reference(table->getTableHelper()->getXMLElement(), nullptr);
        const auto* pending = dynamic_cast<const goxTableRef*>(fContinuingRef.get());
        const bool sameTable = pending && pending->getAttribID().attribIDCompare(reference.getAttribID()) == 0;
        // The plug-in has a say when its table reaches past the split or is the one still being
        // placed. A table that ends above the split and is not being continued leaves the base
        // class's answer as it is.
        if (bottom > *splitPosition || sameTable) {
            // For a table being continued, the plug-in is told how many rows are already placed.
            const unsigned long continueRow = sameTable ? pending->getRowsPlaced() : 0;
            goxTraceFlow::method(GOX_SITE, kTemplateTableCategory, "%ls vs %ls continueRow %d\n",
                                 reference.getAttribID().getID().c_str(),
                                 pending ? pending->getAttribID().getID().c_str() : L"null",
                                 sameTable ? static_cast<int>(continueRow) : -1);
            reference.getTableAdaptedToMountPlugin(table.get(), sameTable ? &continueRow : nullptr);
            const int action = reference.getMountResponse().action;
            const bool blocks = action == goxTableRef::kTryThis || action == goxTableRef::kContinueWithThis ||
                                action == goxTableRef::kContinueInNewColumn;
            // If the plug-in does not claim the place and this is the sole plug-in table, the
            // split moves up to the table's top so that the whole table goes to the next part. In
            // a frame starting at 100, a table from 300 to 700 turns a split at 500 into one at
            // 300. A table starting at the frame's top would leave nothing above it, so the split
            // is refused.
            if (!blocks && count == 1 && top > frameTop) {
                *splitPosition = top;
                result = true;
            } else {
                result = false;
            }
        }
        fHelper->setBottom(oldBottom);
        return result;
    }
    if (fTextHelper) {
        // A trial run: unlike the call in split(), the fourth argument takes up the answer, and
        // the part is dropped before the frame gets its bottom back.
        std::unique_ptr<goxPageItem> part = fTextHelper->createSplitPart(*splitPosition, oldBottom, true, &result);
        part.reset();
    }
    fHelper->setBottom(oldBottom);
    return result;
}

// ---- the frame as a table cell ----

goxTable::Row::Cell goxPageItemText::getCell() const
{
    goxTable::Row::Cell cell;
    // Origins recorded by the text helper take precedence: if there are any, they become the
    // cell's references, and the tags found below add to the content alone.
    const std::vector<goxReference> origins = getTableCellOrigins();
    cell.fTypedReferences = !origins.empty();
    std::wostringstream content;
    if (fTextHelper) {
        // The text starts where the frame's story does: a table cell's text lies inside the story
        // of its table, after the anchor and the cells before it.
        long first = 0, last = 0, storyLast = 0, position = 0;
        fTextHelper->getTextRange(first, last, storyLast, &position, nullptr);
        if (goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get())) {
            while (iterator->next() != goxKOVATextIterator::kNone) {
                bool skipContent = false;
                std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr);
                const long start = iterator->getLocation();
                const long end = iterator->getEndLocation();
                // The position is not moved here, so the characters of a tag without handler are
                // taken over as plain text with the next piece.
                if (!reference)
                    continue;
                // Plain text between two tags is copied and each tag gives its placed value. With
                // position 5 and a tag from 8 to 12, the text from 5 to 8 is added, then the
                // value, and the next piece starts at 12.
                if (start > position)
                    content << fTextHelper->getText(position, start, false);
                content << reference->getPlacedValue();
                if (origins.empty()) {
                    goxReference placed;
                    placed.refType = 0;
                    // These are positions in the story, not offsets into the cell's content.
                    placed.startPos = static_cast<int32_t>(start);
                    placed.endPos = static_cast<int32_t>(end);
                    placed.attribute = reference->getAttribID();
                    placed.object = reference->getObjectRef();
                    cell.addReference(placed);
                }
                position = end;
            }
        }
        if (storyLast > position)
            content << fTextHelper->getText(position, storyLast, false);
    }
    cell.fContent = content.str();
    if (!origins.empty())
        cell.fReferences = origins;

    const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
    if (std::unique_ptr<goxPageItemIterator> walk =
            goxPageFactory::createChildIterator(filter, const_cast<goxPageItemText*>(this))) {
        while (walk->hasNext()) {
            std::unique_ptr<goxPageItem> child = walk->get();
            if (!child)
                continue;
            const goxTable::Row::Cell childCell = child->getCell();
            if (!origins.empty()) {
                // With recorded origins the cell keeps its list of references. The assets of a
                // child's first reference join the cell's first reference, and further references
                // of the child are not taken over.
                if (!childCell.fReferences.empty() && !cell.fReferences.empty())
                    cell.fReferences.front().assets.insert(cell.fReferences.front().assets.end(),
                                                          childCell.fReferences.front().assets.begin(),
                                                          childCell.fReferences.front().assets.end());
            } else {
                cell.fReferences.insert(cell.fReferences.end(), childCell.fReferences.begin(),
                                        childCell.fReferences.end());
            }
        }
    }
    // A cell without any reference gets an empty one, so that callers find at least one entry.
    if (cell.fReferences.empty())
        cell.addReference(goxReference());
    return cell;
}

// ---- conversion into a template ----

void goxPageItemText::convertToTemplate(const goxObjectDetail& object, const std::wstring& colour, int& converted,
                                        int& notConverted, int& unmatched)
{
    // Set once a value has been replaced by a tag. If it stays false, the frame is counted as not
    // converted and marked with the fill colour.
    bool inserted = false;
    if (fTextHelper) {
        long first = 0, last = 0, storyEnd = 0, storyStart = 0;
        fTextHelper->getTextRange(first, last, storyEnd, &storyStart, nullptr);
        std::wstring text = fTextHelper->getRawText(storyStart, storyEnd);
        // One character is exchanged for another, so the length stays the same and offsets in this
        // string still match story positions.
        std::replace(text.begin(), text.end(), L'\r', L'\n');
        if (!text.empty()) {
            AttributeTextRanges ranges(text);
            // Values are tried in the object's order, and the search ends early once no text is
            // left without attribute.
            for (const goxAttributeValue& value : object.attributeValues)
                if (ranges.findAttributeValue(value.getValueString(L", "), value.attribute))
                    break;
            const std::vector<AttributeTextRanges::Located> located = ranges.flatten(storyStart);
            // From the back to the front, because each replacement changes the story's length;
            // ranges further ahead keep the positions computed before.
            for (auto range = located.rbegin(); range != located.rend(); ++range) {
                if (!range->matched) {
                    // Counts characters rather than ranges, and leaves out white space, so that
                    // blanks and line ends between two values do not count as unmatched text.
                    unmatched += static_cast<int>(
                        std::count_if(range->text.begin(), range->text.end(), [](wchar_t c) { return !std::iswspace(c); }));
                    continue;
                }
                ++converted;
                goxPlaceData data;
                data.appendItem(goxKOVAObjectRef(), range->attribute, goxPlaceData::AttributeText);
                std::unique_ptr<goxRef> reference = createRefFromPlaceData(data);
                if (!reference || !reference->isValid())
                    continue;
                long ignored = 0, currentEnd = 0;
                fTextHelper->getTextRange(ignored, ignored, currentEnd, nullptr, nullptr);
                // The positions were computed before the first change, so each is checked against
                // the story as it is now.
                if (range->end > currentEnd) {
                    goxLogMessage::warning(GOX_SITE, "Text range end (%d) is beyond story end (%d). Ignoring text \"%ls\".\n",
                                           static_cast<int>(range->end), static_cast<int>(currentEnd),
                                           range->text.c_str());
                    continue;
                }
                const std::wstring tag = reference->getTag();
                // The tag goes in ahead of the old value, which is deleted afterwards. If the
                // insertion fails, the original text is still there.
                if (!fTextHelper->insertText(tag, range->start, true)) {
                    goxLogMessage::warning(GOX_SITE, "Failed to insert text \"%ls\" at position %d. Ignoring text .\n",
                                           tag.c_str(), static_cast<int>(range->start));
                    continue;
                }
                // What the import made of the tag is measured, not assumed to be the tag's length.
                long afterEnd = 0;
                fTextHelper->getTextRange(ignored, ignored, afterEnd, nullptr, nullptr);
                // The inserted tag has pushed the old value back by this much. If the story grows
                // from 100 to 107, a value at 10 to 14 now lies at 17 to 21, and that is the range
                // to delete.
                const long grown = afterEnd - currentEnd;
                fTextHelper->deleteText(range->start + grown, range->end + grown);
                inserted = true;
            }
        }
    }
    if (inserted)
        return;
    ++notConverted;
    setFillColour(colour, 100);
}
