// The table page item's queries, update data and cell updates: what a placed table asks of the
// server before an update or a layer action, what it reports for the comparison with the server,
// and the tools with which the table update looks at and changes the placed cells.
#include <tuple>
#include <vector>

#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVATextIterator.h"
#include "goxLogMessage.h"
#include "goxPageItemTable.h"
#include "goxQueryHolder.h"
#include "goxTableRef.h"

// File-local helpers, in a namespace of this file's own so that batched compilation keeps them apart.
namespace tableUpdateLocal {

// The cell at (row, cell) of a table value; null when the table has none there.
const goxTable::Row::Cell* cellAt(const goxTable& table, int row, int cell)
{
    if (row < 0 || cell < 0 || static_cast<size_t>(row) >= table.fRows.size())
        return nullptr;
    const std::vector<goxTable::Row::Cell>& cells = table.fRows[static_cast<size_t>(row)].fCells;
    return static_cast<size_t>(cell) < cells.size() ? &cells[static_cast<size_t>(cell)] : nullptr;
}

// What two cells' references must share to match: the type, the object, the attribute ID text
// and, for type 1, the value mode, for type 5, the term property.
using ReferenceKey = std::tuple<int32_t, goxKOVAObjectRef, std::wstring, int32_t>;
using CellKey = std::vector<ReferenceKey>;

// Builds the key by which getCellPositionMap pairs cells. The references enter in the cell's own
// order, so the same ones in another order give another key. A cell without references gives an
// empty key, equal to that of every other such cell.
CellKey keyOf(const goxTable::Row::Cell& cell)
{
    CellKey key;
    key.reserve(cell.fReferences.size());
    for (const goxReference& reference : cell.fReferences) {
        // Stays 0 for the other types, which therefore match on type, object and attribute ID
        // alone.
        int32_t detail = 0;
        if (reference.refType == 1)
            detail = reference.attribute.getValueMode();
        else if (reference.refType == 5)
            detail = reference.attribute.getTermProperty();
        key.emplace_back(reference.refType, reference.object, reference.attribute.getID(), detail);
    }
    return key;
}

}  // namespace tableUpdateLocal

using tableUpdateLocal::CellKey;
using tableUpdateLocal::cellAt;
using tableUpdateLocal::keyOf;

// ---- queries ----

void goxPageItemTable::addDBQueryTo(goxQueryHolder& query)
{
    if (!fTableHelper)
        return;
    // A local reference made from the page's tag: the version and context set on it below shape
    // the query only, since it is not written back to the helper.
    goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    if (tag.getAttribID().getID().empty()) {
        forEachCell([&](goxPageItem& cell) {
            cell.addDBQueryTo(query);
            return true;
        });
        return;
    }
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    if (!data.getContextID().empty())
        tag.setVersionContextID(data.getContextID());
    if (!data.masterVersionObjectID.empty())
        tag.setVersionObjectID(data.masterVersionObjectID);
    tag.addDBQueryTo(query, getPlaceDataHolder().planID, false);
}

void goxPageItemTable::getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool forTemplateSection)
{
    if (!fTableHelper)
        return;
    const goxXMLElement element = fTableHelper->getXMLElement();
    // The tag joins the query only if it is a table reference with an attribute ID and the options
    // include both the table and the object automatic pagination was mounting.
    if (element.getElementName() == goxTableRef::getRefElementName()) {
        goxTableRef tag(element, nullptr);
        const goxKOVAPlaceDataHolder place = getPlaceDataHolder();
        if (!tag.getAttribID().getID().empty() && options.isTableIncluded(tag.getAttribID()) &&
            options.isObjectIncluded(place.autopageMountObject)) {
            const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
            if (!data.getContextID().empty())
                tag.setVersionContextID(data.getContextID());
            if (!data.masterVersionObjectID.empty())
                tag.setVersionObjectID(data.masterVersionObjectID);
            // For a template section the query goes out without the object the tag names; only the
            // local reference loses it.
            if (forTemplateSection)
                tag.setObjectInfo(goxKOVAObjectRef());
            tag.addDBQueryTo(query, place.planID, forTemplateSection);
        }
    }
    // Asked even when the tag has joined the query, because the update may end in cells that
    // refresh themselves from their own references. The options are passed on, so each cell can
    // pick by them.
    forEachCell([&](goxPageItem& cell) {
        cell.getUpdateQuery(query, options, forTemplateSection);
        return true;
    });
}

// Unlike the update query, this one asks for the tag if it has an attribute ID and otherwise for
// the cells, not for both.
void goxPageItemTable::getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details,
                                           bool forTemplateSection)
{
    if (!fTableHelper)
        return;
    goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    if (tag.getAttribID().getID().empty()) {
        forEachCell([&](goxPageItem& cell) {
            cell.getLayerActionQuery(query, details, forTemplateSection);
            return true;
        });
        return;
    }
    // The same three values that layerAction sets on the tag before it fetches the table. The two
    // places must stay in step, or the query would ask for another version than the one read
    // later.
    tag.setVersionObjectID(details.versionObjectID);
    tag.setVersionContextID(details.contextID);
    tag.setWorkspaceID(details.workspaceID);
    tag.addDBQueryTo(query, getPlaceDataHolder().planID, forTemplateSection);
}

// ---- update data ----

goxFrameUpdateData goxPageItemTable::getUpdateData(goxQueryHolder& query, bool writeback)
{
    goxFrameUpdateDataManipulator collector(goxPageItem::getUpdateData(query, writeback));
    if (!fTableHelper)
        return std::move(collector.frameData);
    const goxXMLElement element = fTableHelper->getXMLElement();
    goxTableRef tag(element, nullptr);
    // A writeback does not take the whole-table road: there each cell reports for itself, even if
    // the table has an attribute ID.
    if (element.getElementName() == goxTableRef::getRefElementName() && !tag.getAttribID().getID().empty() &&
        !writeback) {
        // The first part of a table a mount plug-in spread over several frames answers for all.
        if (!isTableToProcess(tag))
            return std::move(collector.frameData);
        goxKOVATextIteratorPtr iterator = fTableHelper->createKOVATextIterator();
        const long start = iterator ? iterator->getLocation() : 0;
        tag.getUpdateData(collector, query, iterator, nullptr, start, false);
        // A member of a local variable is not moved on return by itself; without std::move the
        // collected data would be copied.
        return std::move(collector.frameData);
    }
    forEachCell([&](goxPageItem& cell) {
        collector += goxFrameUpdateDataManipulator(cell.getUpdateData(query, writeback));
        return true;
    });
    return std::move(collector.frameData);
}

void goxPageItemTable::getSelDataHolder(long start, long end, goxKOVAPageItemDataHolder& holder)
{
    if (!fTableHelper)
        return;
    const goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    if (tag.getAttribID().getID().empty()) {
        forEachCell([&](goxPageItem& cell) {
            cell.getSelDataHolder(start, end, holder);
            return true;
        });
        return;
    }
    // Here the holder describes the whole table by its tag, and start and end play no part; only
    // the cells of a table without an attribute ID are given the range.
    holder.setTemplateContextID(tag.getContextID());
    holder.setWorkspaceID(tag.getWorkspaceID());
    holder.objectRef = tag.getObjectRef();
}

// ---- the table on the page ----

bool goxPageItemTable::isUpdateRequested(const goxTable::Row::Cell& cell, const goxUpdateOptions& options) const
{
    // The answer is true as soon as the options include one of the cell's references, so a cell
    // without references is never requested. The kind of the cell, not that of the reference,
    // decides whether the asset or the attribute test is used.
    const bool assetCell = cell.isAssetCell();
    for (const goxReference& reference : cell.fReferences) {
        goxAttribID id = reference.attribute;
        // References without a telling ID are tested under a general one: in an asset cell an
        // empty ID or "asset" becomes the source reference asset, in a text cell an empty ID
        // becomes table text. Options that name those general IDs thus reach such cells too.
        if (id.getID().empty())
            id = assetCell ? goxAttribID::Factory::createAsset(goxAttribID::SourceRefID())
                           : goxAttribID::Factory::createTableText();
        else if (assetCell && id.getID() == L"asset")
            id = goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
        if (assetCell ? options.isAssetIncluded(id) : options.isAttrIncluded(id))
            return true;
    }
    return false;
}

// Reads the placed cells back into a table value, with rows set by the iterator and cells appended
// in the order of the walk. Lookups by row and cell number count on that order. requested is only
// ever switched on, so the caller has to start it at false.
goxTable goxPageItemTable::buildTableFromPage(const goxUpdateOptions& options, bool& requested) const
{
    goxTable result;
    if (!fTableHelper)
        return result;
    result.fTableType = goxTableRef(fTableHelper->getXMLElement(), nullptr).getAttribID();
    forEachCell([&](goxPageItem& item) {
        const int r = fTableHelper->getIteratorRow();
        if (r < 0)
            return true;
        goxTable::Row& row = result.getRow(r);
        row.fCells.push_back(item.getCell());
        if (isUpdateRequested(row.fCells.back(), options))
            requested = true;
        return true;
    });
    return result;
}

// Pairs each page cell with the server cell that has the same references, wherever that stands. If
// the server holds equal references at (0, 1) and (3, 1), emplace keeps (0, 1), and two page cells
// with those references both map to it. Page cells without a partner are logged and left out of
// the map, which is how callers recognise them.
goxPageItemTable::CellPositionMap goxPageItemTable::getCellPositionMap(const goxTable& pageTable,
                                                                       const goxTable& serverTable) const
{
    // The server cells by their references: the first cell (row by row, cell by cell) of each
    // set of references is the one a page cell with those references maps to.
    std::map<CellKey, CellPosition> serverCells;
    for (size_t k = 0; k < serverTable.fRows.size(); ++k) {
        const std::vector<goxTable::Row::Cell>& cells = serverTable.fRows[k].fCells;
        for (size_t l = 0; l < cells.size(); ++l)
            serverCells.emplace(keyOf(cells[l]), CellPosition{static_cast<int32_t>(k), static_cast<int32_t>(l)});
    }
    CellPositionMap positions;
    for (size_t i = 0; i < pageTable.fRows.size(); ++i) {
        const std::vector<goxTable::Row::Cell>& cells = pageTable.fRows[i].fCells;
        for (size_t j = 0; j < cells.size(); ++j) {
            const int row = static_cast<int>(i);
            const int cell = static_cast<int>(j);
            // Only a note in the log: the cell is still looked up by the references it has.
            if (!cells[j].fTypedReferences)
                goxLogMessage::info(GOX_SITE, "Page cell (%d, %d) does not have origin info", row, cell);
            const auto found = serverCells.find(keyOf(cells[j]));
            if (found == serverCells.end())
                goxLogMessage::info(GOX_SITE, "Page cell (%d, %d) could not be found in db table.", row, cell);
            else
                positions.emplace(CellPosition{row, cell}, found->second);
        }
    }
    return positions;
}

// For each placed cell the first mode that applies wins: dontUpdateValue, then byContent, then
// byPositionMap, then the cell's own update. A cell passed over counts as success. False comes
// only from a cell's own update and ends the walk at once, so the cells after it stay as they are.
bool goxPageItemTable::performTableUpdate(const goxTable& pageTable, const goxTable& serverTable, bool byContent,
                                          const goxUpdateOptions& options, goxTableRef& ref, bool byPositionMap)
{
    if (!fTableHelper)
        return true;
    const CellPositionMap positions = getCellPositionMap(pageTable, serverTable);
    for (std::unique_ptr<goxPageItem> item = fTableHelper->firstItem(); item; item = fTableHelper->nextItem()) {
        const int r = fTableHelper->getIteratorRow();
        const int n = fTableHelper->getIteratorNthCell();
        if (options.dontUpdateValue) {
            // The cell is written again from the page's own value.
            if (const goxTable::Row::Cell* own = cellAt(pageTable, r, n))
                item->updateTableCell(*own, ref, pageTable, fTableHelper.get(), options);
            else
                goxLogMessage::info(GOX_SITE, "Page cell (%d, %d) is not in the page table - left as it is", r, n);
        } else if (byContent) {
            const size_t count = r >= 0 && static_cast<size_t>(r) < serverTable.fRows.size()
                                     ? serverTable.fRows[static_cast<size_t>(r)].fCells.size()
                                     : 0;
            goxTraceFlow::method(GOX_SITE, "goxPageItemTable",
                                 "Checking isUpdateRequested for row %d : cell : %d, dbTable::Row has %d cells", r, n,
                                 static_cast<int>(count));
            const goxTable::Row::Cell* server = cellAt(serverTable, r, n);
            // The page cell (r, n) takes the server cell (r, n). One the server lacks, or that the
            // options do not ask for, is left as it is.
            if (server && isUpdateRequested(*server, options))
                item->updateTableCell(*server, ref, serverTable, fTableHelper.get(), options);
        } else if (byPositionMap) {
            // With an empty page table the map is empty too, and each cell falls to its own
            // update. A partner that was found but not requested leaves the cell untouched instead
            // of falling through to that update.
            const auto found = positions.find(CellPosition{r, n});
            if (found != positions.end()) {
                const goxTable::Row::Cell* server = cellAt(serverTable, found->second.row, found->second.cell);
                if (server && isUpdateRequested(*server, options))
                    item->updateTableCell(*server, ref, serverTable, fTableHelper.get(), options);
            } else if (!item->update(options)) {
                return false;
            }
        } else if (!item->update(options)) {
            return false;
        }
    }
    return true;
}

// Writes each server cell into the page cell at the same position, without asking
// isUpdateRequested. storePlacedValue is false where serverTable is only one part's share and the
// tag already holds the full value.
void goxPageItemTable::updateTableByContent(goxTableRef& ref, const goxTable& serverTable,
                                            const goxUpdateOptions& options, bool storePlacedValue)
{
    if (!fTableHelper)
        return;
    if (storePlacedValue)
        ref.setPlacedValue(serverTable.toString());
    // Written even when the placed value was not stored here, so that the helper has the caller's
    // changes to the tag before the cells are updated.
    fTableHelper->setXMLElement(ref);
    for (std::unique_ptr<goxPageItem> item = fTableHelper->firstItem(); item; item = fTableHelper->nextItem()) {
        const int r = fTableHelper->getIteratorRow();
        const int n = fTableHelper->getIteratorNthCell();
        // The callers compare the structures first, but a placed cell the value does not hold
        // is left as it is rather than read past the value's end.
        if (const goxTable::Row::Cell* server = cellAt(serverTable, r, n))
            item->updateTableCell(*server, ref, serverTable, fTableHelper.get(), options);
        else
            goxLogMessage::info(GOX_SITE, "Page cell (%d, %d) is not in the server table - left as it is", r, n);
    }
    fTableHelper->tableDone();
}
