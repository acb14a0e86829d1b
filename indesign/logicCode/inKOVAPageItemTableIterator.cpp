/*
 * Turns a range of story text into a list of pairs, each an object reference and the story index
 * of its anchor, and steps through it. Setting the text item fills the list in one go, the tables
 * from the story's thread chain and the inline objects from its owned item strand. hasNext() both
 * moves and tests, so it has to be called once before each entry is read; the other methods look
 * at the entry under fIndex without moving. A failed query while collecting is asserted and ends
 * that step, and the entries gathered until then stay.
 */
#include "inKOVAPageItemTableIterator.h"

#include <string>

#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxXMLElement.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/HostIDs.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/TextStrands.h"
#include "host/TextUtilities.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemTextHelper.h"

void inKOVAPageItemTableIterator::setParentTextItem(const inKOVAPageItemBaseTextHelper* helper)
{
    fEntries.clear();
    if (!helper)
        return;
    // A range left at 0 to 0 yields no entries, since both steps take anchors from start up to but
    // not including end.
    long start = 0, end = 0, storyEnd = 0;
    helper->getTextRange(start, end, storyEnd, nullptr, nullptr);
    if (fFilter.tableItems)
        addTablesToUIDList(*helper, start, end);
    if (fFilter.assetItems || fFilter.textItems)
        addInlineItemsToUIDList(*helper, start, end);
    fIndex = 0;
    fFresh = true;
}

void inKOVAPageItemTableIterator::setParentTextItem(const host::UIDRef& frame)
{
    if (frame == host::UIDRef::gNull) {
        fEntries.clear();
        return;
    }
    const inKOVAPageItemTextHelper helper(frame);
    setParentTextItem(&helper);
}

// fFresh makes the first call test entry 0 instead of stepping over it. Of two entries with the
// first one deleted, the first call stops at entry 1, the second runs to the end and gives false,
// and further calls stay false.
bool inKOVAPageItemTableIterator::hasNext()
{
    if (fFresh)
        fFresh = false;
    else if (fIndex < fEntries.size())
        ++fIndex;
    for (; fIndex < fEntries.size(); ++fIndex) {
        const host::UIDRef& item = fEntries[fIndex].first;
        if (item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID()))
            return true;
    }
    return false;
}

int inKOVAPageItemTableIterator::getTextIndex() const
{
    return fIndex < fEntries.size() ? fEntries[fIndex].second : -1;
}

std::unique_ptr<goxPageItem> inKOVAPageItemTableIterator::get()
{
    return inKOVALogicUtils::createPageItem(getCurrent());
}

host::UIDRef inKOVAPageItemTableIterator::getCurrent() const
{
    return fIndex < fEntries.size() ? fEntries[fIndex].first : host::UIDRef::gNull;
}

// Before the first hasNext() entry 0 itself still lies ahead, after it only those past fIndex do.
// Only positions are compared, so deleted items count here although hasNext() skips them.
bool inKOVAPageItemTableIterator::hasRemaining() const
{
    return (fFresh ? fIndex : fIndex + 1) < fEntries.size();
}

void inKOVAPageItemTableIterator::addTablesToUIDList(const inKOVAPageItemBaseTextHelper& helper, long start, long end)
{
    const host::TextModel* textModel = helper.getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    host::Database* db = textModel->GetDataBase();
    const host::UID story = textModel->GetUID();
    const host::TextStoryThreadDictHier* textStoryDictHier = db->query<host::TextStoryThreadDictHier>(story);
    if (!textStoryDictHier) {
        goxAssert::method(GOX_SITE, "textStoryDictHier");
        return;
    }
    // The chain starts with the story itself and goes on through its threads; those without a
    // table model are passed over.
    for (host::UID uid = story; uid != host::kInvalidUID; uid = textStoryDictHier->NextUID(uid)) {
        if (!db->query<host::TextStoryThreadDict>(uid)) {
            goxAssert::method(GOX_SITE, "tstd");
            return;
        }
        if (!db->query<host::TableModel>(uid))
            continue;
        const host::TableLayout* tableLayout = db->query<host::TableLayout>(uid);
        if (!tableLayout) {
            goxAssert::method(GOX_SITE, "tableLayout");
            return;
        }
        // With whole tables only the first frame is asked; a table without frames adds nothing.
        for (const host::TableLayoutPart& part : tableLayout->GetParts()) {
            if (!part.frame()) {
                goxAssert::method(GOX_SITE, "tableFrame");
                return;
            }
            const host::Database* frameDb = part.frameRef.GetDataBase();
            const host::OwnedItem* ownedItem = frameDb ? frameDb->query<host::OwnedItem>(part.frameRef.GetUID()) : nullptr;
            if (!ownedItem) {
                goxAssert::method(GOX_SITE, "ownedItem");
                return;
            }
            const int32_t anchor = ownedItem->GetTextIndex();
            // The end is excluded: for a range from 10 to 20 an anchor at 10 is in, and one at 20
            // belongs to the text after it.
            const bool inRange = start <= anchor && anchor < end;
            if (fFilter.wholeTables) {
                if (inRange)
                    fEntries.emplace_back(host::UIDRef(db, uid), anchor);
                // The first frame's anchor decides for the whole table, in range or not, so one
                // table cannot give several entries.
                break;
            }
            if (inRange)
                fEntries.emplace_back(part.frameRef, anchor);
        }
    }
}

void inKOVAPageItemTableIterator::addInlineItemsToUIDList(const inKOVAPageItemBaseTextHelper& helper, long start,
                                                          long end)
{
    if (start == end)
        return;
    if (!helper.getTableCellOrigins().empty() && !fFilter.allInlineItems)
        return;
    const host::TextModel* textModel = helper.getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    host::Database* db = textModel->GetDataBase();
    const host::UID story = textModel->GetUID();
    const std::unique_ptr<host::OwnedItemStrand> itemStrand = textModel->QueryOwnedItemStrand();
    if (!itemStrand) {
        goxAssert::method(GOX_SITE, "itemStrand");
        return;
    }
    std::vector<host::UID> inlines;
    // The strand is asked with a start and a length, not with an end. Owned items of other classes
    // are dropped here.
    for (const host::OwnedItemStrand::OwnedItem& owned :
         itemStrand->CollectOwnedItems(static_cast<int32_t>(start), static_cast<int32_t>(end - start)))
        if (owned.itemClass == host::kInlineBoss)
            inlines.push_back(owned.item);
    // Without inline items in the range there is nothing to list: the story's tags (a walk over
    // the whole story) are not needed.
    if (inlines.empty())
        return;

    // The text ranges of the story's reference tags, ends included.
    std::vector<std::pair<int32_t, int32_t>> tagRanges;
    const host::XMLReferenceData* referenceData = db->query<host::XMLReferenceData>(story);
    if (!referenceData) {
        goxAssert::method(GOX_SITE, "referenceData");
        return;
    }
    const host::XMLReference storyElement = referenceData->GetReference();
    // A story without an element of its own has no tag ranges, so none of its inline items is held
    // back by them.
    if (storyElement.GetUID() != host::kInvalidUID) {
        const host::XMLElement* frameElement = storyElement.Instantiate();
        if (!frameElement) {
            goxAssert::method(GOX_SITE, "frameElement");
            return;
        }
        const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
        for (int32_t i = 0; i < frameElement->GetChildCount(); ++i) {
            const host::XMLReference child = frameElement->GetNthChild(i);
            if (child.GetUID() == host::kInvalidUID)
                continue;
            const host::XMLElement* childElement = child.Instantiate();
            if (!childElement) {
                goxAssert::method(GOX_SITE, "childElement");
                return;
            }
            goxXMLElement element;
            inKOVALogicUtils::assignElement(element, *childElement);
            int32_t tagStart = 0, tagEnd = 0;
            // rfind from position 0 can match only at the start, so this is a test for the prefix.
            // Only elements that pass it are asked for their text indices.
            if (element.getElementName().rfind(L"KOVA", 0) == 0 && xmlUtils &&
                xmlUtils->GetElementIndices(child, tagStart, tagEnd))
                tagRanges.emplace_back(tagStart, tagEnd);
        }
    }

    const host::UIDRef ownSpline = inKOVALogicUtils::getSplineItem(helper.getFrameUIDRef());
    for (host::UID object : inlines) {
        const host::OwnedItem* ownedItem = db->query<host::OwnedItem>(object);
        if (!ownedItem) {
            goxAssert::method(GOX_SITE, "ownedItem");
            return;
        }
        const int32_t anchor = ownedItem->GetTextIndex();
        if (!fFilter.allInlineItems) {
            bool insideTag = false;
            for (const auto& [tagStart, tagEnd] : tagRanges) {
                if (tagStart <= anchor && anchor <= tagEnd) {
                    insideTag = true;
                    break;
                }
                // The anchor lies before this tag, and so before the later ones, given that the
                // element's children stand in text order. With tags 5 to 9 and 20 to 24, anchor 9
                // is inside, while 12 passes the first tag and stops at the second.
                if (anchor < tagEnd)
                    break;
            }
            if (insideTag)
                continue;
        }
        const host::Hierarchy* hier = db->query<host::Hierarchy>(object);
        if (!hier) {
            goxAssert::method(GOX_SITE, "hier");
            return;
        }
        // The entries are the children of the inline object, not the object itself, and they share
        // its anchor. Leaving out the spline that holds the text keeps the frame from listing
        // itself.
        for (int32_t i = 0; i < hier->GetChildCount(); ++i) {
            const host::UIDRef child(db, hier->GetChildUID(i));
            if (child != ownSpline)
                fEntries.emplace_back(child, anchor);
        }
    }
}
