/*
 * Walks the tagged references in a frame's story and has them place, update or write out their
 * content. An iterator steps over the tags, getRefHandler makes the reference for a tag or leaves
 * it out under the update options, and the reference's process call changes the story. The action
 * state and options held here steer this, so they must be set before a walk; performAction applies
 * the state to a tag. A forward walk that runs out of room keeps its unfinished reference and the
 * position reached. Other calls are passed on to the frame and text helpers.
 */
#include "goxPageItemText.h"

#include <algorithm>
#include <utility>

#include "goxDumpDocumentHandler.h"
#include "goxAttributeGroupAttributeRef.h"
#include "goxAttributeGroupRef.h"
#include "goxCondRef.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxRef.h"
#include "goxRepeatObjectRef.h"
#include "goxRepeatRef.h"
#include "goxTableRef.h"
#include "goxTemplateItem.h"
#include "goxTextRef.h"
#include "goxVersionedRef.h"

namespace {

// Where the content of the iterator's current tag lies in the story. The offsets count from the
// tag's position, except for the frame-level element the host's iterator yields first: its
// offsets are story positions already, and its content ends where the element ends.
std::pair<long, long> contentRange(const goxKOVATextIterator& iterator)
{
    const long start = iterator.getContentStart();
    const long end = iterator.getContentEnd();
    if (iterator.isFrameElement())
        return {start, end};
    // At location 100, offsets 12 and 30 give the story range 112 to 130; the frame-level element
    // with the same offsets gives 12 to 30.
    const long location = iterator.getLocation();
    return {location + start, location + end};
}

// The innermost tag around a story range, looked for from where the iterator stands; a walk
// over a tag's content says where it began (walkStart), the caller's own walk passes -1.
goxKOVATextIteratorPtr enclosingTag(goxPageItemTextHelper* helper, goxKOVATextIteratorPtr& iterator, long start,
                                    long end, long walkStart)
{
    if (!iterator)
        return nullptr;
    // Passes over tags that start after the range or end before its end. A tag with just the same
    // bounds as the range counts as being around it.
    do {
        const int state = walkStart < 0 ? iterator->next() : iterator->nextInContent(walkStart);
        if (state == goxKOVATextIterator::kNone)
            return nullptr;
    } while (iterator->getLocation() > start || iterator->getEndLocation() < end);

    if (goxKOVATextIteratorPtr inner = goxPageFactory::createKOVATextIterator(helper)) {
        const std::pair<long, long> content = contentRange(*iterator);
        inner->startFrom(content.first);
        inner->setEnd(content.second);
        // Goes one level deeper: for the range 20 to 25, a tag over 10 to 40 is looked through for
        // a closer one, say 18 to 30, and that one is returned.
        if (goxKOVATextIteratorPtr found = enclosingTag(helper, inner, start, end, content.first))
            return found;
    }
    // Nothing closer was found, so this tag is the answer. The iterator itself is handed out, and
    // the caller must not go on using the one it passed in.
    return std::move(iterator);
}

void writeLine(std::ostream& out, const std::wstring& text)
{
    out << goxKOVAStringUtils::toUTF8(text) << '\n';
}

}  // namespace

const wchar_t* goxPageItemText::getRefKindName(RefKind kind)
{
    // Indexed by RefKind, so the names must stand in the order of the enumeration; getRefHandler
    // finds the kind of a tag by its index here.
    static const wchar_t* const names[kRefKindCount] = {L"KOVAREF",   L"KOVACOND",  L"KOVAREPEAT", L"KOVAOBJ",
                                                         L"KOVATABLE", L"KOVAGROUP", L"KOVAAGOBJ"};
    return kind >= 0 && kind < kRefKindCount ? names[kind] : L"";
}

// Takes over both helpers. The options are only pointed to, so they have to outlive the item or be
// replaced before they end.
goxPageItemText::goxPageItemText(goxPageItemHelper* helper, goxPageItemTextHelper* textHelper,
                                 const goxUpdateOptions* options)
    : goxPageItem(helper), fUpdateOptions(options), fTextHelper(textHelper)
{
}

goxPageItemText::goxPageItemText() = default;

goxPageItemText::~goxPageItemText()
{
    fContinuingRef.reset();
    fTextHelper.reset();
}

// ---- state ----

bool goxPageItemText::isForcedUpdate() const
{
    // Options, where there are any, decide alone; the action state counts only without them. The
    // two queries below follow the same pattern.
    return fUpdateOptions ? fUpdateOptions->forced : (fActionState & kActionForced) != 0;
}

bool goxPageItemText::isRepeatAreaUpdate() const
{
    return fUpdateOptions ? fUpdateOptions->repeatArea : (fActionState & kActionRepeatArea) != 0;
}

bool goxPageItemText::isAttributeGroupUpdate() const
{
    return fUpdateOptions ? fUpdateOptions->attributeGroupUpdate : (fActionState & kActionForced) != 0;
}

void goxPageItemText::setActionStates(const LayerVersionDetails& details)
{
    // Starts the flags afresh, so nothing from an earlier action is carried on. Older IDs may
    // remain in the fields, but performAction reads an ID only where its flag is set.
    fActionState = kActionVersionChange;
    if (!details.versionObjectID.empty()) {
        fActionState = kActionVersionChange | kActionSetVersionObject | kActionOverrideVersion;
        fVersionObjectID = details.versionObjectID;
    }
    if (!details.contextID.empty()) {
        // With only a context given, the flags end up as version change, set context and override
        // version; the last lets performAction replace a context the tag already names.
        fActionState |= kActionSetContext | kActionOverrideVersion;
        fContextID = details.contextID;
    }
    if (!details.workspaceID.empty()) {
        fActionState |= kActionSetWorkspace | kActionOverrideVersion;
        fWorkspaceID = details.workspaceID;
    }
    if (details.clearContextOverride)
        fActionState |= kActionClearTemplateContext;
}

void goxPageItemText::setActionStateForUpdate()
{
    if (!fUpdateOptions)
        return;
    if (fUpdateOptions->versionChange != 0) {
        const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
        if (!data.masterVersionObjectID.empty()) {
            // Assigned, not added: a master version on the frame starts the flags afresh. Context
            // and workspace are taken only together with a master version, and only if they are
            // not empty.
            fActionState = kActionSetVersionObject | kActionOverrideVersion;
            fVersionObjectID = data.masterVersionObjectID;
            const goxContextID context = data.getContextID();
            if (!context.empty()) {
                fActionState |= kActionSetContext | kActionOverrideVersion;
                fContextID = context;
            }
            const goxWorkspaceID workspace = data.getWorkspaceID();
            if (!workspace.empty()) {
                fActionState |= kActionSetWorkspace | kActionOverrideVersion;
                fWorkspaceID = workspace;
            }
        }
    }
    if ((fUpdateOptions->allTable || !fUpdateOptions->tables.empty()) && !fUpdateOptions->tryTableContent)
        fActionState |= kActionUpdateTableMarkings;
    if (fUpdateOptions->dontUpdateValue)
        fActionState |= kActionDontUpdateValue;
}

// Takes over the orders, not the progress: the position reached, the unfinished reference and the
// helpers stay this item's own. The options are shared by address, so they must outlive their use
// in both items.
void goxPageItemText::copyActionSettings(const goxPageItemText* other)
{
    if (!other)
        return;
    fActionState = other->fActionState;
    fContextID = other->fContextID;
    fWorkspaceID = other->fWorkspaceID;
    fObjectRef = other->fObjectRef;
    fVersionObjectID = other->fVersionObjectID;
    fUpdateOptions = other->fUpdateOptions;
}

// ---- the reference walk ----

std::unique_ptr<goxRef> goxPageItemText::createRef(RefKind kind, const goxXMLElement& tag, goxRef* parent) const
{
    switch (kind) {
    case kTextRef:
        return std::make_unique<goxTextRef>(tag, parent);
    case kCondRef:
        return std::make_unique<goxCondRef>(tag, parent);
    case kAttributeGroupRef:
        return std::make_unique<goxAttributeGroupRef>(tag, parent);
    case kAttributeGroupAttributeRef:
        return std::make_unique<goxAttributeGroupAttributeRef>(tag, parent);
    case kRepeatRef:
        return std::make_unique<goxRepeatRef>(tag, parent);
    case kRepeatObjectRef:
        return std::make_unique<goxRepeatObjectRef>(tag, parent);
    case kTableRef:
        return std::make_unique<goxTableRef>(tag, parent);
    default:
        // A name no class answers to yields no reference.
        return nullptr;
    }
}

// Null has several meanings: no iterator, a name no kind has, or a tag the options leave out. Only
// the last, and only for a marked tag, sets skipContent, which asks the caller to walk the tag's
// content by itself. It is not reset here, so callers pass it in as false.
std::unique_ptr<goxRef> goxPageItemText::getRefHandler(const goxKOVATextIteratorPtr& iterator, bool& skipContent,
                                                       goxRef* parent) const
{
    if (!iterator)
        return nullptr;
    const std::wstring& name = iterator->getElementName();
    int kind = 0;
    while (kind < kRefKindCount && name != getRefKindName(static_cast<RefKind>(kind)))
        ++kind;
    if (kind == kRefKindCount)
        return nullptr;
    std::unique_ptr<goxRef> reference = createRef(static_cast<RefKind>(kind), *iterator, parent);
    if (!reference || !fUpdateOptions)
        return reference;

    // An update leaves out the references of other objects and attributes; the object tested
    // is the one automatic pagination was mounting into this frame.
    bool kept = true;
    // Text references are tested by attribute and object, repeats and tables by object alone, and
    // groups need the group flag as well. The kinds that fall to default are kept whatever the
    // options say.
    switch (kind) {
    case kTextRef:
        kept = fUpdateOptions->isAttrIncluded(reference->getAttribID()) &&
               fUpdateOptions->isObjectIncluded(getPlaceDataHolder().autopageMountObject);
        break;
    case kRepeatRef:
    case kTableRef:
        kept = fUpdateOptions->isObjectIncluded(getPlaceDataHolder().autopageMountObject);
        break;
    case kAttributeGroupRef:
        kept = fUpdateOptions->attributeGroupUpdate &&
               fUpdateOptions->isObjectIncluded(getPlaceDataHolder().autopageMountObject);
        break;
    default:
        break;
    }
    if (kept)
        return reference;
    if (iterator->getState() == goxKOVATextIterator::kMarked)
        skipContent = true;
    return nullptr;
}

// The search goes on from where the given iterator stands. A match may be that very iterator,
// moved out, so callers use only the returned one afterwards.
goxKOVATextIteratorPtr goxPageItemText::iterToRange(goxKOVATextIteratorPtr& iterator, long start, long end) const
{
    return enclosingTag(fTextHelper.get(), iterator, start, end, -1);
}

goxKOVATextIteratorPtr goxPageItemText::getIteratorForRange(long start, long end) const
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    return iterToRange(iterator, start, end);
}

// Processes the references in a stretch of the story and counts those that have a value. Together
// with processSkippedContent it forms a recursion that goes down through left-out tags, one level
// per call.
int32_t goxPageItemText::processTextRange(long start, long end)
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!iterator)
        return 0;
    iterator->startFrom(start);
    iterator->setEnd(end);
    int32_t count = 0;
    while (iterator->nextInContent(start) != goxKOVATextIterator::kNone) {
        bool skipContent = false;
        if (std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr)) {
            reference->process(iterator, this, false);
            count += reference->hasValue() ? 1 : 0;
        } else if (skipContent) {
            // The left-out tag itself counts as one, so with two nested references that have
            // values it adds 3.
            count += 1 + processSkippedContent(*iterator);
        }
    }
    return count;
}

int32_t goxPageItemText::processSkippedContent(goxKOVATextIterator& iterator)
{
    // A marked tag's content offsets count from its location: the walk must not take them for
    // story positions (only the frame-level element's are).
    const std::pair<long, long> content = contentRange(iterator);
    if (content.second <= content.first)
        return 0;
    // The nested references change the story under the walk.
    iterator.preChange();
    const int32_t count = processTextRange(content.first, content.second);
    iterator.postChange(-1);
    return count;
}

// The forward walk ends when no tag is left, when the text runs past the frame and the control
// asks for a check, or when a reference could be placed only in part. The count covers references
// with a value and, for a tag that did not fit, one that would resolve. fProcessToIndex tells the
// next call where to start.
int32_t goxPageItemText::processText(ProcessControl control)
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!iterator)
        return 0;
    if (fProcessToIndex > 0)
        iterator->startFrom(fProcessToIndex);
    int32_t count = 0;
    // Where the first tag that did not fit begins, less what it may remove before itself: at
    // location 120 with up to 5 characters to remove it is 115. Later tags that do not fit leave
    // it alone.
    long firstStop = -1;
    long lastEnd = 0;
    while (iterator->next() != goxKOVATextIterator::kNone) {
        bool skipContent = false;
        std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr);
        // kProcessStopAtOverflow checks at every tag; the table variant only at a table reference,
        // so other references run on past the frame's end.
        const bool check = control == kProcessStopAtOverflow ||
                           (control == kProcessStopAtTableOverflow && reference &&
                            reference->getElementName() == getRefKindName(kTableRef));
        if (reference) {
            if (check && !iterator->currentInFrame() && getOversetState() != 0) {
                // The tag cannot be shown in this frame.
                if (firstStop == -1)
                    firstStop = iterator->getLocation() - iterator->getMaxDeleteBefore();
                // The tag is only asked, not processed. If neither it nor a tag before it counts,
                // the walk looks further, so the caller learns whether anything is still to come.
                count += reference->willResolve(this) ? 1 : 0;
                reference.reset();
                if (count > 0)
                    break;
                continue;
            }
            reference->process(iterator, this, check);
            count += reference->hasValue() ? 1 : 0;
            if (!reference->isFullyPlaced() && getOversetState() != 0) {
                // Kept because its content is not all placed yet; isFullyPlaced answers false as
                // long as it is held.
                fContinuingRef = std::move(reference);
                break;
            }
            lastEnd = iterator->getEndLocation();
        } else if (skipContent) {
            count += 1 + processSkippedContent(*iterator);
        }
        // Checked again after the content is in, since placing it may have used up the room. The
        // place to go on from is the start of an earlier tag that did not fit, otherwise the end
        // of the last processed reference.
        if (count > 0 && check && !iterator->currentInFrame() && getOversetState() != 0) {
            fProcessToIndex = firstStop >= 0 ? firstStop : lastEnd;
            break;
        }
    }

    // Settles the final position: the first tag that did not fit; else the end of the last
    // processed reference when the story runs on past this frame; else the end the iterator
    // reports when all tags were walked. If none holds, the position stays as it was.
    if (firstStop >= 0) {
        fProcessToIndex = firstStop;
    } else if (fTextHelper) {
        long first = 0, last = 0, storyLast = 0;
        fTextHelper->getTextRange(first, last, storyLast, nullptr, nullptr);
        if (lastEnd > 0 && storyLast > last)
            fProcessToIndex = lastEnd;
        else if (iterator->getState() == goxKOVATextIterator::kNone)
            fProcessToIndex = iterator->getEndLocation();
    }
    return count;
}

// Works in two passes: the first records the ranges of the references the options keep and changes
// nothing, the second finds each one again by its range and processes it, from the last to the
// first.
void goxPageItemText::processInReverse()
{
    // Where each top-level reference lies, and where the text before it begins (what the
    // reference may remove before itself is measured from there).
    struct Recorded {
        long scanStart, start, end;
    };
    std::vector<Recorded> recorded;
    // A marked tag that the update leaves out still has its content walked, as the forward walk
    // does: the tags in it are recorded in their place. walkStart is -1 for the story's walk.
    const auto record = [&](auto& self, goxKOVATextIteratorPtr& iterator, long walkStart) -> void {
        while ((walkStart < 0 ? iterator->next() : iterator->nextInContent(walkStart)) != goxKOVATextIterator::kNone) {
            bool skipContent = false;
            // The reference is made only to learn whether the options keep it and is dropped at
            // once; the second pass makes its own.
            if (getRefHandler(iterator, skipContent, nullptr)) {
                const long start = iterator->getLocation();
                recorded.push_back({start - iterator->getMaxDeleteBefore(), start, iterator->getEndLocation()});
            } else if (skipContent) {
                const std::pair<long, long> content = contentRange(*iterator);
                goxKOVATextIteratorPtr inner = content.second > content.first
                                                   ? goxPageFactory::createKOVATextIterator(fTextHelper.get())
                                                   : nullptr;
                if (!inner)
                    continue;
                inner->startFrom(content.first);
                inner->setEnd(content.second);
                self(self, inner, content.first);
            }
        }
    };
    {
        // The braces end the recording iterator before the second pass starts to change the story.
        goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
        if (!iterator)
            return;
        record(record, iterator, -1);
    }
    // Processing a reference changes the text only from its own start onward, so the positions
    // recorded before it stay valid. Each search starts where the text before its tag begins
    // instead of at the story's start, and finds the same tag.
    for (auto it = recorded.rbegin(); it != recorded.rend(); ++it) {
        goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
        if (iterator)
            iterator->startFrom(it->scanStart);
        iterator = iterToRange(iterator, it->start, it->end);
        // A range that is not found again, or whose tag yields no reference, costs only that
        // reference: it is logged and the loop goes on with the one recorded before it.
        if (!iterator) {
            goxLogMessage::error(GOX_SITE, "Failed to iterate to range %d, %d\n", static_cast<int>(it->start),
                                 static_cast<int>(it->end));
            continue;
        }
        bool skipContent = false;
        std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr);
        if (!reference) {
            goxLogMessage::error(GOX_SITE, "Failed to get ref handler for range %d, %d\n",
                                 static_cast<int>(it->start), static_cast<int>(it->end));
            continue;
        }
        reference->process(iterator, this, false);
    }
}

// Applies the action state to one reference and tells whether it changed; the text in the story is
// not touched here.
bool goxPageItemText::performAction(goxRef* reference, bool keepObject)
{
    if (!reference)
        return false;
    bool changed = false;
    if ((fActionState & kActionClearTemplateContext) && reference->hasAttrKey(goxVersionedRef::TEMPLATECNTEXT_KEY)) {
        reference->eraseKey(goxVersionedRef::TEMPLATECNTEXT_KEY);
        changed = true;
    }
    // Without the override flag, a context or workspace is only filled in where the tag has none;
    // with it, one already there is replaced too. The version object below is set in both cases.
    const bool override_ = (fActionState & kActionOverrideVersion) != 0;
    if ((fActionState & kActionSetContext) && (override_ || reference->getContextID().empty()))
        changed = reference->setVersionContextID(fContextID) || changed;
    if ((fActionState & kActionSetWorkspace) && (override_ || reference->getWorkspaceID().empty()))
        changed = reference->setWorkspaceID(fWorkspaceID) || changed;
    if (fActionState & kActionSetVersionObject)
        changed = reference->setVersionObjectID(fVersionObjectID) || changed;
    // When forced, the object is set even if it is empty. Otherwise an empty one is ignored and an
    // equal one is not set again, so neither counts as a change.
    if (!keepObject && (fActionState & kActionSetObject)) {
        if (fActionState & kActionForced)
            changed = reference->setObjectInfo(fObjectRef) || changed;
        else if (!fObjectRef.empty() && fObjectRef != reference->getObjectRef())
            changed = reference->setObjectInfo(fObjectRef) || changed;
    }
    // Stands last, so it also takes away a version object set a few lines above.
    if ((fActionState & kActionClearVersion) && reference->hasAttrKey(goxVersionedRef::VERSIONOBJ_KEY)) {
        goxLogMessage::info(GOX_SITE, "Version cleared from reference %ls\n",
                            reference->toString(goxXMLElement::HIERARCHY).c_str());
        reference->eraseKey(goxVersionedRef::VERSIONOBJ_KEY);
        return true;
    }
    return changed;
}

void goxPageItemText::replaceReference(goxKOVATextIteratorPtr& iterator, goxRef* reference, bool suppressResolution)
{
    if (!iterator || !reference)
        return;
    if (!reference->getObjectRef().empty()) {
        // The forced state holds for this one reference. Afterwards the action state is 0, not
        // what it was before, so a caller that needs its earlier flags has to set them again.
        fActionState = suppressResolution ? (kActionForced | kActionSuppressAttributeResolve) : kActionForced;
        reference->process(iterator, this, false);
        fActionState = 0;
        return;
    }
    if (!fTextHelper)
        return;
    // A reference that names no object: only its open tag (or, without content, its whole tag)
    // is written anew, through the host's tagged-text import.
    const long location = iterator->getLocation();
    const long endLocation = iterator->getEndLocation();
    const long contentStart = iterator->getContentStart();
    const bool withContent = iterator->getContentEnd() > contentStart;
    // A tag without content is written whole: where the reference's tag text is an open tag
    // only, it becomes an empty element, for an open tag without its close would take in every
    // tag after it.
    std::wstring written = reference->toString(goxXMLElement::START_TAG);
    if (!withContent) {
        written = reference->getTag();
        const std::wstring closeTag = reference->toString(goxXMLElement::END_TAG);
        const bool whole = written.ends_with(L"/>") || (written.size() > closeTag.size() && written.ends_with(closeTag));
        if (!whole)
            written = reference->toString(goxXMLElement::EMPTY_ELEMENT);
    }
    iterator->preChange();
    // For a tag at 50 whose content starts at offset 8, only 50 to 58 is deleted, and the content
    // and the close tag stay; a tag without content is deleted up to its end. The new text then
    // goes in at the same location.
    fTextHelper->deleteText(location, withContent ? location + contentStart : endLocation);
    fTextHelper->insertText(written, location, true);
    iterator->postChange(-1);
}

// ---- dump ----

void goxPageItemText::dumpItem(goxDumpDocumentHandler& handler) const
{
    std::ostream& out = handler.getOutput();
    const goxPageItemIDData next = getNextLinkedFrame();
    if (handler.withIDs() && !next.toString().empty())
        out << "<LINK NEXT=\"" << goxDumpDocumentHandler::attribute(next.toString()) << "\" />\n";
    if (fTextHelper) {
        long first = 0, last = 0, storyLast = 0, threadStart = 0, lastShown = 0;
        // The thread's start is fetched as well, since the tags have to be read from there even if
        // this frame's text begins later.
        fTextHelper->getTextRange(first, last, storyLast, &threadStart, &lastShown);
        dumpTextRange(out, first, threadStart, lastShown);
        // The text that fits nowhere, written with the story's last frame.
        if (lastShown < storyLast && next.toString().empty()) {
            out << "<OVERSET>\n";
            dumpTextRange(out, lastShown, threadStart, storyLast);
            out << "</OVERSET>\n";
        }
    }
    // Graphics and tables anchored in the text, with their text index.
    const goxPageItemFilter anchored(false, true, false, true, false, false, false, false, false, false);
    std::unique_ptr<goxPageItemIterator> children =
        goxPageFactory::createChildIterator(anchored, const_cast<goxPageItemText*>(this));
    while (children && children->hasNext()) {
        std::unique_ptr<goxPageItem> child = children->get();
        if (child)
            handler.doPageItem(child.get(), children->getTextIndex());
    }
}

void goxPageItemText::applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache)
{
    if (item)
        item->applyToTemplate(placeData, false, cache);
}

// Writes the text between from and to, split into tagged and static pieces, with pos marking how
// far the output has got. The walk begins at the thread's start, for a tag opened in an earlier
// frame may reach into this one.
void goxPageItemText::dumpTextRange(std::ostream& out, long from, long threadStart, long to) const
{
    goxKOVATextIteratorPtr iterator = goxPageFactory::createKOVATextIterator(fTextHelper.get());
    if (!iterator)
        return;
    if (iterator->getLocation() != threadStart)
        iterator->startFrom(threadStart);
    long pos = from;
    while (const int state = iterator->next()) {
        const long tagStart = iterator->getLocation();
        const long tagEnd = iterator->getEndLocation();
        // Tags wholly outside the range are passed over.
        if (tagEnd <= from || tagStart >= to)
            continue;
        if (tagStart > pos)
            dumpStaticText(out, pos, tagStart);
        if (state != goxKOVATextIterator::kMarked) {
            // A tag in textual form is written as the static text it is.
            pos = std::min(tagEnd, to);
            dumpStaticText(out, tagStart, pos);
            continue;
        }
        bool skipContent = false;
        std::unique_ptr<goxRef> reference = getRefHandler(iterator, skipContent, nullptr);
        if (!reference)
            continue;
        // For a range of 100 to 200, a tag over 80 to 120 is written for 100 to 120 only, but
        // still with both its open and its close tag, so the pieces in each frame's output are
        // closed in themselves.
        const long a = std::max(tagStart, from);
        const long b = std::min(tagEnd, to);
        for (const auto& range : fTextHelper->getExportableRanges(a, b)) {
            const std::wstring text = fTextHelper->getText(range.first, range.second, true);
            if (text.empty())
                writeLine(out, reference->toString(goxXMLElement::EMPTY_ELEMENT));
            else
                writeLine(out, reference->toString(goxXMLElement::START_TAG) + goxXMLElement::toEntity(text) +
                                   reference->toString(goxXMLElement::END_TAG));
        }
        pos = b;
    }
    if (pos < to)
        dumpStaticText(out, pos, to);
}

void goxPageItemText::dumpStaticText(std::ostream& out, long from, long to) const
{
    if (!fTextHelper)
        return;
    // The text is turned into entities first, so that its own characters are not taken for markup
    // in the output.
    for (const auto& range : fTextHelper->getExportableRanges(from, to))
        writeLine(out, L"<STATICTEXT>" + goxXMLElement::toEntity(fTextHelper->getText(range.first, range.second, true)) +
                           L"</STATICTEXT>");
}

// ---- members that forward to the helpers ----

void goxPageItemText::setPageItemIDData(const goxPageItemIDData& id)
{
    goxPageItem::setPageItemIDData(id);
    if (fTextHelper)
        fTextHelper->setPageItemIDData(id);
}

void goxPageItemText::resetPageItemTableModelIDData(const goxPageItemIDData& id)
{
    // The base setter is called by name, so the text helper gets only the table model reset and
    // not setPageItemIDData as well.
    goxPageItem::setPageItemIDData(id);
    if (fTextHelper)
        fTextHelper->resetPageItemTableModelIDData(id);
}

bool goxPageItemText::isFullyPlaced() const
{
    return fContinuingRef == nullptr;
}

bool goxPageItemText::insertText(const std::wstring& text, double x, double y)
{
    if (!fTextHelper)
        return false;
    return fTextHelper->insertText(text, fTextHelper->getInsertPos(x, y), false);
}

void goxPageItemText::copyInto(goxPageItem* destination, double x, double y)
{
    auto* target = dynamic_cast<goxPageItemText*>(destination);
    if (fTextHelper && target && target->fTextHelper)
        fTextHelper->copyInto(target->fTextHelper.get(), x, y);
}

int goxPageItemText::getOversetState() const
{
    // Without a text helper the answer is 0, which processText reads as nothing running over.
    return fTextHelper ? fTextHelper->getOversetState() : 0;
}

double goxPageItemText::getUsedWidth() const
{
    return fTextHelper ? fTextHelper->getUsedWidth() : 0.0;
}

void goxPageItemText::setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element,
                                       const goxTable& table, const goxPageItemTableHelper* tableHelper)
{
    if (fTextHelper)
        fTextHelper->setTableCellData(cell, element, table, tableHelper);
}

void goxPageItemText::updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref,
                                      const goxTable& table, const goxPageItemTableHelper* tableHelper,
                                      const goxUpdateOptions& options)
{
    if (fTextHelper)
        fTextHelper->updateTableCell(cell, ref, table, tableHelper, options);
}

// Returns a raw pointer to a fresh copy, which the caller has to own; getPageItemTextHelper below
// lends the item's own helper instead.
goxPageItemTextHelper* goxPageItemText::createTextHelper() const
{
    return fTextHelper ? fTextHelper->clone().release() : nullptr;
}

goxPageItemTextHelper* goxPageItemText::getPageItemTextHelper() const
{
    return fTextHelper.get();
}

// Both the frame and its text must allow the change, and without a text helper the answer is no.
// isLocked works the other way round: one locked side is enough.
bool goxPageItemText::canModify() const
{
    return goxPageItem::canModify() && fTextHelper && fTextHelper->canModify();
}

bool goxPageItemText::isLocked() const
{
    return goxPageItem::isLocked() || (fTextHelper && fTextHelper->isLocked());
}

void goxPageItemText::setLockState(bool lock)
{
    goxPageItem::setLockState(lock);
    // The frame's assets and whole tables.
    const goxPageItemFilter filter(false, true, false, false, false, false, true, false, false, false);
    forEachPageItem(goxPageFactory::createChildIterator(filter, this),
                    [lock](std::unique_ptr<goxPageItem>& child) { child->setLockState(lock); });
    if (fTextHelper)
        fTextHelper->setLockState(lock);
}

std::unique_ptr<goxPageItem> goxPageItemText::resyncPageItem(goxPageItem* item)
{
    return fTextHelper ? fTextHelper->resyncPageItem(item) : nullptr;
}

std::vector<goxPageItemIDData> goxPageItemText::getPageItemDataList() const
{
    return fTextHelper ? fTextHelper->getParts() : std::vector<goxPageItemIDData>();
}

// Finds this frame in the story's list by its ID and returns the entry after it. An empty ID
// stands both for the last frame and for a frame the list does not hold.
goxPageItemIDData goxPageItemText::getNextLinkedFrame() const
{
    const goxPageItemIDData own = goxPageFactory::getPageItemIDData(*this);
    const std::vector<goxPageItemIDData> parts = getPageItemDataList();
    const auto found = std::find(parts.begin(), parts.end(), own);
    if (found == parts.end() || found + 1 == parts.end())
        return goxPageItemIDData();
    return *(found + 1);
}

// A frame the list does not hold counts as the last one too, in keeping with the empty ID from
// getNextLinkedFrame.
bool goxPageItemText::isLastFrame() const
{
    const goxPageItemIDData own = goxPageFactory::getPageItemIDData(*this);
    const std::vector<goxPageItemIDData> parts = getPageItemDataList();
    const auto found = std::find(parts.begin(), parts.end(), own);
    return found == parts.end() || found + 1 == parts.end();
}

// The tallest minimum among the children, but at least 0.5: heights of 0.2 and 3.0 give 3.0, and a
// frame without children gives 0.5.
double goxPageItemText::getMinHeight() const
{
    double height = 0.5;
    const goxPageItemFilter filter(true, true, true, true, true, true, true, false, false, false);
    forEachPageItem(goxPageFactory::createChildIterator(filter, const_cast<goxPageItemText*>(this)),
                    [&height](std::unique_ptr<goxPageItem>& child) { height = std::max(height, child->getMinHeight()); });
    return height;
}

void goxPageItemText::setFillColour(const std::wstring& colour, double tint)
{
    if (fHelper)
        fHelper->setFillColour(colour, tint);
}
