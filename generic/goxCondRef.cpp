/*
 * Shows or hides a stretch of page text depending on whether the references inside it have values.
 * process runs over the content, then either keeps it, turning a textual tag into a marked range,
 * or saves it with its tags as the condition's deleted text and puts fail text or nothing in its
 * place. The other methods rely on that saved text: the next process restores it before anything
 * else, and getUpdateData and compareUpdateDataWithDB find the hidden references by walking it.
 */
#include "goxCondRef.h"

#include "goxFrameUpdateDataManipulator.h"
#include "goxPageFactory.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxTextRef.h"

const wchar_t* const goxCondRef::ELEMENTNAME = L"KOVACOND";
const wchar_t* const goxCondRef::REQUIRE_ALL_KEY = L"RA";

goxCondRef::goxCondRef(const goxXMLElement& tag, goxRef* parent) : goxRef(tag, parent) {}

goxCondRef::goxCondRef(const goxPlaceData& placeData) : goxRef(placeData, nullptr)
{
    setElement(ELEMENTNAME);
    // Written only when all values are required, so other condition tags go without the attribute.
    if (placeData.getRequireAll())
        setAttrValue(REQUIRE_ALL_KEY, true);
}

goxCondRef::~goxCondRef() = default;

bool goxCondRef::isRequireAll() const
{
    return getBoolValue(REQUIRE_ALL_KEY);
}

// With RA set, this only ever lowers fHasValue, which process starts at true: one reference
// without a value fails the condition for good. An embedded tag that gave no reference fails it
// too, unless it was reported as skipped. Without RA the base class decides.
void goxCondRef::handleEmbeddedRef(std::unique_ptr<goxRef>& embedded, goxKOVATextIteratorPtr& iterator,
                                   goxPageItemText* item, bool skipped)
{
    if (!isRequireAll()) {
        goxRef::handleEmbeddedRef(embedded, iterator, item, skipped);
        return;
    }
    if (embedded) {
        embedded->process(iterator, item, false);
        if (!embedded->hasValue())
            fHasValue = false;
    } else if (!skipped) {
        fHasValue = false;
    }
}

std::wstring goxCondRef::getOpenTagText()
{
    // A textual tag already stands as characters in the page text, so no tag text is given for it.
    // process sets the flag.
    return fIsTextTag ? std::wstring() : getTag();
}

std::wstring goxCondRef::getCloseTagText()
{
    return fIsTextTag ? std::wstring() : getCloseTag();
}

goxPlaceData goxCondRef::getAsGoxPlaceData()
{
    // The reverse of the constructor from place data: the RA attribute goes back into the request,
    // so the setting survives a round trip.
    goxPlaceData placeData = goxRef::getAsGoxPlaceData();
    placeData.tagType = goxPlaceData::Condition;
    placeData.setRequireAll(isRequireAll());
    return placeData;
}

std::wstring goxCondRef::getTag()
{
    return toString(START_TAG);
}

void goxCondRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* item, bool)
{
    goxPageItemTextHelper* helper = item ? item->getPageItemTextHelper() : nullptr;
    // A null item gives a null helper, so the test stops before item is dereferenced.
    if (!iterator || !helper || item->isSuppressAttributeResolve())
        return;
    fIsTextTag = iterator->getState() == goxKOVATextIterator::kInline;
    const long location = iterator->getLocation();
    const long end = iterator->getEndLocation();
    const long contentStart = location + iterator->getContentStart();
    const long contentEnd = location + iterator->getContentEnd();

    // A hidden condition comes back first; processing the restored text decides afresh. When the
    // host cannot restore it, it stays hidden as it is.
    if (!fIsTextTag && !getTextDeleted().empty()) {
        replaceDeletedContent(location, iterator, item, true);
        return;
    }

    iterator->preChange();
    // The starting value is the result for content without references: true when all are required,
    // false otherwise.
    fHasValue = isRequireAll();
    processRange(contentStart, contentEnd, item);
    iterator->postChange(-1);
    // Read after postChange because processing may have lengthened or shortened the content.
    // contentStart stays valid, as the edits lie behind it.
    const long processedEnd = iterator->getEndLocation();
    const std::wstring closeTag = getCloseTag();

    if (fHasValue) {
        if (!fIsTextTag)
            return;
        // The textual tag becomes a marked range around its content.
        iterator->preChange();
        // The closing tag keeps its length, so its distance from the end still holds: with
        // contentEnd 40, end 51 and processedEnd 57, the content now ends at 57 - 11 = 46.
        const long newContentEnd = processedEnd - (end - contentEnd);
        // A host that cannot mark the range leaves the tag as text, to be tried again.
        if (helper->deleteText(newContentEnd, newContentEnd + static_cast<long>(closeTag.size()))) {
            // The opening tag goes last, since deleting it shifts every later position. While it
            // still stands, a failed marking can be undone by putting the closing tag back.
            if (helper->markRange(*this, contentStart, newContentEnd))
                helper->deleteText(location, contentStart);
            else
                helper->insertText(closeTag, newContentEnd, false);
        }
        iterator->postChange(-1);
        return;
    }

    // The condition fails: text hidden inside comes back first, so that the saved text holds it.
    iterator->preChange();
    if (goxKOVATextIteratorPtr walker = goxPageFactory::createKOVATextIterator(helper)) {
        walker->startFrom(contentStart);
        walker->setEnd(processedEnd);
        while (walker->nextInContent(contentStart) != goxKOVATextIterator::kNone) {
            bool skipped = false;
            if (std::unique_ptr<goxRef> inner = item->getRefHandler(walker, skipped, this))
                inner->replaceDeletedContent(walker->getLocation(), walker, item, false);
        }
    }
    iterator->postChange(-1);
    const long restoredEnd = iterator->getEndLocation();

    // The content is saved with the tags of the references inside it, so that the restored
    // text is linked to the server again; the characters saved around the tag are plain text.
    setTextDeleted(L"");
    // Leaves out what closes the tag: with restoredEnd 60, a textual closing tag of 11 characters
    // gives 49, while a marked range gives up one character and gives 59.
    const long savedContentEnd = fIsTextTag ? restoredEnd - static_cast<long>(closeTag.size()) : restoredEnd - 1;
    long start = 0, stop = 0;
    // Here the hidden range may reach beyond the tag, so the characters before and after it are
    // saved too and no fail text is shown.
    if (getDeleteRange(iterator, start, stop)) {
        std::wstring saved;
        if (location > start)
            saved = helper->getText(start, location, false);
        saved += getTag() + getContentWithTags(helper, contentStart, savedContentEnd) + closeTag;
        const long afterTag = iterator->getEndLocation();
        if (afterTag < stop) {
            saved += helper->getText(afterTag, stop, false);
            // Accounts for the characters taken in behind the tag, for example 2 when the tag ends
            // at 60 and the range at 62.
            iterator->adjustPosition(static_cast<int>(stop - afterTag));
        }
        setTextDeleted(saved);
        iterator->preChange();
        hideRange(helper, start, stop, L"");
        iterator->postChange(-1);
        return;
    }
    setTextDeleted(getTag() + getContentWithTags(helper, contentStart, savedContentEnd) + closeTag);
    iterator->preChange();
    if (fIsTextTag)
        hideRange(helper, location, restoredEnd, getFailText());
    else if (!helper->modifyResolvedAttrib(getFailText(), *this, location, restoredEnd))
        eraseKey(TEXTDELETED_KEY);
    iterator->postChange(-1);
}

// Copies plain text up to each marked tag, then the tag with its content, fetched by recursion.
// For the range 10 to 50 with a tag at 20 to 35, it joins 10 to 20, the tag, and 35 to 50. Without
// a walker the plain text is returned and the tags are lost.
std::wstring goxCondRef::getContentWithTags(goxPageItemTextHelper* helper, long start, long end)
{
    if (end <= start)
        return L"";
    goxKOVATextIteratorPtr walker = goxPageFactory::createKOVATextIterator(helper);
    if (!walker)
        return helper->getText(start, end, false);
    walker->startFrom(start);
    walker->setEnd(end);
    std::wstring out;
    long at = start;
    while (walker->nextInContent(start) != goxKOVATextIterator::kNone) {
        // Tags in textual form are characters like the others.
        if (walker->getState() != goxKOVATextIterator::kMarked)
            continue;
        const long location = walker->getLocation();
        const long after = walker->getEndLocation();
        // Skips tags inside one already copied, which the recursion has written, and tags reaching
        // past the range.
        if (location < at || after > end)
            continue;
        out += helper->getText(at, location, false);
        out += walker->toString(START_TAG) +
               getContentWithTags(helper, location + walker->getContentStart(), location + walker->getContentEnd()) +
               walker->toString(END_TAG);
        at = after;
    }
    return out + helper->getText(at, end, false);
}

goxKOVATextIteratorPtr goxCondRef::savedContentWalker(const std::wstring& saved, const goxKOVATextIterator& tag)
{
    auto walker = std::make_unique<goxKOVATextIterator>(saved);
    const long location = tag.getLocation();
    // Content offsets count from the tag, which may have saved characters before it: a tag at 3
    // with content 20 to 45 is walked from 23 to 48.
    walker->setLocation(location + tag.getContentStart());
    walker->setEnd(location + tag.getContentEnd());
    return walker;
}

void goxCondRef::getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                               const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position, bool flag)
{
    const std::wstring saved = getTextDeleted();
    if (saved.empty()) {
        // Nothing is hidden, so the references are still on the page and the base class collects
        // them.
        if (item)
            goxRef::getUpdateData(manipulator, query, iterator, item, position, flag);
        return;
    }
    if (!iterator)
        return;
    goxKOVATextIterator tags(saved);
    while (tags.next() != goxKOVATextIterator::kNone) {
        goxContextID context;
        goxWorkspaceID workspace;
        goxKOVAObjectRef object;
        bool first = true;
        goxKOVATextIteratorPtr walker = savedContentWalker(saved, tags);
        while (item && walker->next() != goxKOVATextIterator::kNone) {
            bool skipped = false;
            std::unique_ptr<goxRef> inner = item->getRefHandler(walker, skipped, this);
            if (!inner)
                continue;
            inner->addDBQueryTo(query, walker, item, false);
            // What the references disagree on is left empty.
            if (first) {
                context = inner->getContextID();
                workspace = inner->getWorkspaceID();
                object = inner->getObjectRef();
                first = false;
                continue;
            }
            if (context != inner->getContextID())
                context.clear();
            if (workspace != inner->getWorkspaceID())
                workspace.clear();
            if (object != inner->getObjectRef())
                object = goxKOVAObjectRef();
        }
        // Hidden references have no place of their own on the page, so the entry covers the whole
        // condition.
        manipulator.add(context, workspace, object, static_cast<int32_t>(iterator->getLocation()),
                        static_cast<int32_t>(iterator->getEndLocation()));
    }
}

bool goxCondRef::compareUpdateDataWithDB(const goxKOVATextIteratorPtr& iterator, const goxPageItemText* item,
                                         goxFrameUpdateData::UpdateData& update)
{
    if (!iterator)
        return true;
    const std::wstring saved = iterator->getAttrValue(TEXTDELETED_KEY);
    goxKOVATextIterator tags(saved);
    // Without a saved tag nothing is hidden, so there is nothing to compare.
    if (tags.next() == goxKOVATextIterator::kNone)
        return true;
    goxKOVATextIteratorPtr walker = savedContentWalker(saved, tags);
    // The page agrees while no saved reference has a value on the server: a value would make the
    // condition hold and show the hidden text.
    bool agrees = true;
    const std::wstring planID = item ? item->getPlaceDataHolder().planID : std::wstring();
    while (item && walker->next() != goxKOVATextIterator::kNone) {
        bool skipped = false;
        std::unique_ptr<goxRef> inner = item->getRefHandler(walker, skipped, this);
        if (!inner)
            continue;
        const std::wstring value =
            goxTextRef::getValue(inner->getContextID(), inner->getWorkspaceID(), inner->getObjectRef(),
                                 inner->getAttribID(), inner->getVersionObjectID(), L"", L"", planID);
        update.placedAttributes.insert(inner->getAttribID());
        // The loop goes on after a disagreement, so that placedAttributes receives the attribute
        // of every reference the walk resolves.
        agrees = agrees && value.empty();
    }
    return agrees;
}
