// How a table tag presents its server table in the story: the tag alone without a value, a new
// table part at a freshly written tag, a new table in place of a changed one, the tag's keys
// rewritten at the anchors of an unchanged one, the bare tag when the value is gone.
#include <algorithm>
#include <string>

#include "goxKOVALogicEvent.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxPageItemTableHelper.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxTableRef.h"
#include "goxUpdateCounts.h"

namespace {

const char* const kProcessCategory = "inKOVALogic::goxTableRef";
// The longest piece of a table's text that the processing trace shows.
constexpr size_t kTracedTableText = 1024;

// The end of the first row group when the table goes in part by part, else all its rows.
unsigned long firstRows(const goxTable& table, bool placeInParts)
{
    unsigned long rows = static_cast<unsigned long>(table.fRows.size());
    if (placeInParts || table.usesMountPlugin()) {
        rows = 0;
        getMountRange(table, 0, rows, 0);
    }
    return rows;
}

// The page item identity of a part, to tell whether a pass replaced the pending part.
goxPageItemIDData identityOf(const goxPageItemTable* part)
{
    return part ? goxPageFactory::getPageItemIDData(*part) : goxPageItemIDData();
}

}  // namespace

void goxTableRef::process(goxKOVATextIteratorPtr& iterator, goxPageItemText* text, bool incremental)
{
    fPresentationAction = 0;
    if (!iterator || !text || !text->getPageItemTextHelper() || text->isSuppressAttributeResolve())
        return;

    bool fresh = iterator->getState() != goxKOVATextIterator::kMarked;
    const bool performed = performAction(text, this, false);
    long start = iterator->getLocation();
    const long end = iterator->getEndLocation();

    // Hidden content comes back first; its restore processes the restored text.
    const bool inlineTag = iterator->getState() == goxKOVATextIterator::kInline;
    if (fFromTag && !inlineTag)
        fresh = false;
    if (!fresh && replaceDeletedContent(start, iterator, text, true))
        return;

    goxTable table;
    const bool fetched = text->isDontUpdateValue() || getValue(table, text);
    if (!text->isDontUpdateValue() && answeredNothing()) {
        // A table whose object the server answered nothing for never shows its tag as text: a tag
        // standing as text goes with its delete range, or alone; a placed table stays as it is.
        long from = 0, to = 0;
        if (inlineTag && getRemovedRange(iterator, true, from, to) &&
            hideTextualRange(iterator, text->getPageItemTextHelper(), from, to))
            goxUpdateCounts::it()->incrementCount(goxUpdateCounts::tableType);
        return;
    }

    if (!fetched) {
        // A server that did not answer says nothing about the table: what the story shows stays.
        goxLogMessage::warning(GOX_SITE, "Table %ls of %ls not fetched - presentation left as it is\n",
                               getAttribID().getID().c_str(), getAttrValue(OBJ_KEY).c_str());
        return;
    }

    {
        const goxUpdateCounts::Suspension suspended;
        const bool placeInParts =
            incremental || (table.usesMountPlugin() && text->getPageItemTextHelper()->isSetHeightToContent());
        setGOXPresentation(table, iterator, text, placeInParts, fresh, performed, start, end);
    }
    if (fPresentationAction != 0)
        goxUpdateCounts::it()->incrementCount(goxUpdateCounts::tableType);
}

void goxTableRef::setGOXPresentation(goxTable& table, goxKOVATextIteratorPtr& iterator, goxPageItemText* text,
                                     bool placeInParts, bool fresh, bool performed, long start, long end)
{
    goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!iterator || !helper)
        return;
    const bool dontUpdate = text->isDontUpdateValue();
    fHasValue = dontUpdate ? !fresh : !table.fColumns.empty() && !table.fRows.empty();
    const std::wstring tableText = table.toString();
    const bool changed = !dontUpdate && (tableText != getAttrValue(PLACEDVALUE_KEY) || text->isForcedUpdate() ||
                                         text->isUpdateTableMarkings());
    goxTraceFlow::method(GOX_SITE, kProcessCategory, "process table is\n%ls\n",
                         tableText.substr(0, kTracedTableText).c_str());
    // Read before "PV" changes: whether the table shown now came from a mount plug-in.
    const bool usedPlugin = !fHasValue && usesMountPlugin(*this);
    if (changed)
        setAttrValue(PLACEDVALUE_KEY, tableText);
    const bool forced = text->isForcedUpdate() || changed || performed;

    if (!fHasValue) {
        iterator->preChange();
        if (fresh) {
            fPresentationAction = 1;
            if (forced) {
                helper->replaceText(getTag(), start, end);
            } else if (iterator->getState() == goxKOVATextIterator::kNone) {
                helper->insertText(getTag(), end, true);
                iterator->postChange(-1);
                return;
            }
        } else {
            // The placed table gives way to the bare tag.
            fPresentationAction = 5;
            const long at = removePlacedTable(text, start, end);
            if (at >= 0)
                helper->insertText(getTag(), at, true);
            --start;
            if (usedPlugin)
                deleteRelatedMountPluginTables(text);
        }
        iterator->postChange(-1);
    }

    if (handleDeleteAction(start, iterator, helper))
        return;

    if (fHasValue) {
        setVariableSizes(table, text);
        iterator->preChange();
        if (fresh) {
            const unsigned long rows = firstRows(table, placeInParts);
            goxKOVALogicEvent::it().beforeTableMount(table);
            std::unique_ptr<goxPageItemTable> part = helper->insertTableFragment(
                table, *this, end, rows, rows == table.fRows.size(), table.fStrokeDrawingOrder);
            if (!part) {
                // Nothing was inserted: the tag text stays, so that the table is not lost.
                goxLogMessage::error(GOX_SITE, "Table %ls could not be inserted - tag kept\n",
                                     getAttrValue(TABLE_KEY).c_str());
                iterator->postChange(-1);
                return;
            }
            goxUpdateCounts::it()->addProcessedItem(part.get());
            // The new table's anchor now carries the tag: its text goes.
            helper->deleteText(start, end);
            fPendingTableItem = std::move(part);
            fRowsPlaced = rows;
            fFilteredTable = goxFilteredTable(table);
            const bool staysPending = placeInParts && fFilteredTable.getTable().usesMountPlugin() &&
                                      !text->isUpdateActive() && !text->isVersionChangeActive() &&
                                      !text->isContinuingPlace();
            if (!staysPending && !continuePlace(text))
                callMountPlugin(text, text->isUpdateActive() ? kUpdating : kMounting, false);
            fPresentationAction = 2;
        } else if (forced) {
            if (changed) {
                replaceTablePresentation(text, placeInParts, table, start, end);
                fPresentationAction = 3;
            } else {
                tagChange(table, text, start);
                fPresentationAction = 4;
            }
        }
        iterator->postChange(-1);
    } else if (!fresh) {
        tagChange(table, text, start);
        fPresentationAction = 4;
    }
}

long goxTableRef::removePlacedTable(goxPageItemText* text, long start, long end)
{
    goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!helper)
        return -1;
    // A frame's text helper stands for no one table: the tag's own part is found by its anchor.
    if (start >= 0) {
        for (const std::unique_ptr<goxPageItemTable>& part : findTables(text, false, true, true)) {
            unsigned long from = 0, to = 0;
            const long last = std::max(start, end);
            if (part->getTableHelper()->getPositionRange(from, to) && static_cast<long>(from) >= start &&
                static_cast<long>(from) <= last)
                return helper->deleteTables({part.get()});
        }
    }
    // A helper bound to a table deletes that table; one bound to none answers -1.
    return helper->deleteTable();
}

void goxTableRef::replaceTablePresentation(goxPageItemText* text, bool placeInParts, goxTable& table, long start,
                                           long end)
{
    goxPageItemTextHelper* helper = text ? text->getPageItemTextHelper() : nullptr;
    if (!helper)
        return;
    helper->preTableChange();
    long position = 0;
    if (table.usesMountPlugin()) {
        position = deleteRelatedMountPluginTables(text);
        // The plug-in starts again from an empty state.
        fMountResponse = goxTableMount::Response();
    } else {
        position = removePlacedTable(text, start, end);
        if (position < 0) {
            // Nothing to replace: a table inserted anyway would stand beside the placed one.
            goxLogMessage::error(GOX_SITE, "Placed table %ls not found - left as it is\n",
                                 getAttrValue(TABLE_KEY).c_str());
            helper->postTableChange();
            return;
        }
    }
    const unsigned long rows = firstRows(table, placeInParts);
    goxKOVALogicEvent::it().beforeTableMount(table);
    std::unique_ptr<goxPageItemTable> part = helper->insertTableFragment(table, *this, position, rows,
                                                                         rows == table.fRows.size(),
                                                                         table.fStrokeDrawingOrder);
    goxUpdateCounts::it()->addProcessedItem(part.get());
    fPendingTableItem = std::move(part);
    fRowsPlaced = rows;
    fFilteredTable = goxFilteredTable(table);
    if (fPendingTableItem)
        text->resetPageItemTableModelIDData(goxPageFactory::getPageItemIDData(*fPendingTableItem));

    const MountState state = text->isUpdateActive() ? kUpdating : kMounting;
    // Each pass places rows through continuePlace or the plug-in; a pass that moves nothing on
    // (no rows placed, the same part pending) or finds no frame for the part ends the loop.
    while (fPendingTableItem) {
        goxPageItemTableHelper* tableHelper = fPendingTableItem->getTableHelper();
        std::unique_ptr<goxPageItemText> owner = tableHelper ? tableHelper->getOwner() : nullptr;
        if (!owner) {
            goxLogMessage::warning(GOX_SITE, "Table part of %ls has no frame - placing stopped\n",
                                   getAttrValue(TABLE_KEY).c_str());
            break;
        }
        const unsigned long rowsBefore = fRowsPlaced;
        const goxPageItemIDData partBefore = identityOf(fPendingTableItem.get());
        if (!continuePlace(state, owner.get()))
            callMountPlugin(owner.get(), state, false);
        if (isFullyPlaced() || fPendingTableItem->isFilledToEndOfLastFrame())
            break;
        if (fRowsPlaced == rowsBefore && identityOf(fPendingTableItem.get()) == partBefore) {
            goxLogMessage::warning(GOX_SITE, "Table %ls placed no further rows (%d placed) - placing stopped\n",
                                   getAttrValue(TABLE_KEY).c_str(), static_cast<int>(fRowsPlaced));
            break;
        }
    }
    helper->postTableChange();
}

goxPlaceData goxTableRef::getAsGoxPlaceData()
{
    goxPlaceData placeData = goxVersionedRef::getAsGoxPlaceData();
    placeData.appendItem(getObjectRef(), getAttribID(), goxPlaceData::Table);
    return placeData;
}
