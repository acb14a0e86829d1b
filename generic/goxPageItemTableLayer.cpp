// The table page item on the roads that change placed content: the document update and the
// layer-version roads (layer actions and changed links). Each decides, from the options, the
// layer's version and the comparison with the server, whether the table is placed anew through
// its tag, updated cell by cell from the server's table, refreshed from its own cells' references
// or left alone; and walks every part of a table a mount plug-in spread over several frames.
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxTableRef.h"
#include "goxUpdateCounts.h"

// File-local helpers, in a namespace of this file's own so that batched compilation keeps them apart.
namespace tableLayerLocal {

// Looks up a cell by the row and cell numbers the table helper's iterator reports. Null covers
// negative numbers as well as those past the end. Rows may differ in length, so the cell number is
// tested against its own row. The pointer holds only while the table lives unchanged.
const goxTable::Row::Cell* serverCellAt(const goxTable& table, int row, int cell)
{
    if (row < 0 || cell < 0 || static_cast<size_t>(row) >= table.fRows.size())
        return nullptr;
    const std::vector<goxTable::Row::Cell>& cells = table.fRows[static_cast<size_t>(row)].fCells;
    return static_cast<size_t>(cell) < cells.size() ? &cells[static_cast<size_t>(cell)] : nullptr;
}

// Runs the visitor on every table part (wholeTables false) or whole table of the tag's table in
// the frames of the text item's story, in story order; parts and frames are deleted after use.
template <class Visit>
void forEachTablePart(goxTableRef& ref, const goxPageItemText& textItem, bool wholeTables, Visit&& visit)
{
    for (const goxPageItemIDData& id : textItem.getPageItemDataList()) {
        // The story hands out IDs only, so each frame is opened here for one pass. The page
        // pointer is declared outside the inner loop, which keeps the frame alive as long as the
        // parts taken from it.
        std::unique_ptr<goxPageItem> page = goxPageFactory::getPageItem(id, -1);
        auto* frame = dynamic_cast<goxPageItemText*>(page.get());
        if (!frame)
            continue;
        for (const std::unique_ptr<goxPageItemTable>& part : ref.getTablesFromFrame(frame, false, wholeTables))
            visit(*part);
    }
}

// A table part done: one trace line under the category and the part recorded as processed.
void partProcessed(const goxPageItemTable& part, const char* category, const std::string& type)
{
    const goxPageItemIDData id = goxPageFactory::getPageItemIDData(part);
    goxTraceFlow::method(GOX_SITE, category, "  processed item ID %ls - type %s\n", id.toString().c_str(),
                         type.c_str());
    goxUpdateCounts::it()->addProcessedItem(id);
}

}  // namespace tableLayerLocal

// Picks one of three roads: a table the options name is placed anew or, in content mode, handed to
// handleTableUpdate; a request for attributes or assets alone goes to handleTableUpdate with the
// caller's options; anything else leaves the table alone. True also stands for a table passed
// over, so it does not mean that something changed.
bool goxPageItemTable::update(const goxUpdateOptions& options)
{
    if (!fTableHelper)
        return true;
    goxTableRef ref(fTableHelper->getXMLElement(), nullptr);
    // The text item gets released copies of the helpers, so that its end leaves this item's own
    // untouched.
    goxPageItemText textItem(fHelper ? fHelper->clone().release() : nullptr,
                             fTableHelper->createTextHelper().release(), &options);
    if (!ref.getAttribID().getID().empty() && !options.isObjectIncluded(getPlaceDataHolder().autopageMountObject))
        return true;
    // A later part of a table a mount plug-in spread: the first part handles them all.
    if (options.tryTableContent && !isTableToProcess(ref))
        return true;
    if ((options.allTable || !options.tables.empty()) && options.isTableIncluded(ref.getAttribID())) {
        if (options.tryTableContent) {
            // The table was chosen as a whole, so its cells are not to be picked by the caller's
            // attribute and asset lists; fresh options take their place.
            goxUpdateOptions byCells = goxUpdateOptions::everything(options.forced);
            byCells.tryTableContent = options.tryTableContent;
            byCells.versionChange = options.versionChange;
            return handleTableUpdate(byCells, ref, textItem);
        }
        // Has to come before updateTable: the text item carries these flags, with the version,
        // context and workspace to use, into the tag's process call.
        textItem.setActionStateForUpdate();
        return updateTable(ref, textItem, options.versionChange != 0,
                           options.dontUpdateValue ? DontUpdateValue : UpdateValue);
    }
    if (options.allAttr || options.allAsset || !options.attributes.empty() || !options.assets.empty()) {
        const bool result = handleTableUpdate(options, ref, textItem);
        // The qualified call sets the ID in the base class alone and bypasses any override of this
        // class.
        goxPageItem::setPageItemIDData(goxPageFactory::getPageItemIDData(textItem));
        return result;
    }
    return true;
}

// Works on the cells already placed and turns to updateTable only when the comparison asks for it.
// The options are a copy, so setting forced below stays hidden from the caller. With neither
// dontUpdateValue nor tryTableContent set, both tables stay empty and performTableUpdate lets each
// cell refresh itself.
bool goxPageItemTable::handleTableUpdate(goxUpdateOptions options, goxTableRef& ref, goxPageItemText& textItem)
{
    if (!fTableHelper)
        return true;
    // The frame's master version overrides the tag's; the tag is written back only when changed.
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    if (options.versionChange != 0 && !data.masterVersionObjectID.empty()) {
        bool changed = ref.setVersionObjectID(data.masterVersionObjectID);
        // The setters tell whether the tag changed. An empty context or workspace on the frame is
        // not handed over, so the tag keeps the one it has.
        if (!data.getContextID().empty() && ref.setVersionContextID(data.getContextID()))
            changed = true;
        bool workspaceChanged = false;
        if (!data.getWorkspaceID().empty())
            workspaceChanged = ref.setWorkspaceID(data.getWorkspaceID());
        if (changed || workspaceChanged)
            fTableHelper->setXMLElement(ref);
    }

    goxTable serverTable, pageTable;
    bool byContent = options.tryTableContent;
    bool byPositionMap = false;
    bool merge = false;
    // Tested before tryTableContent and so wins over it: the server is not asked, and the cells
    // are written again from what buildTableFromPage read from the page.
    if (options.dontUpdateValue) {
        bool requested = false;
        pageTable = buildTableFromPage(options, requested);
        byContent = false;
    } else if (options.tryTableContent) {
        ref.getValue(serverTable, &textItem);
        switch (obtainTableUpdateOptionInContentMode(serverTable, options, pageTable, textItem, ref)) {
        case DBValue:
            // Cells are now paired by their references instead of their place. A page cell at (2,
            // 0) whose references stand at (3, 0) on the server takes the value from (3, 0); one
            // without a partner updates itself. The pairing needs the page's cells in pageTable,
            // which was handed to the comparison above.
            byContent = false;
            byPositionMap = true;
            break;
        case UpdateTable: {
            options.forced = true;
            // The text item sees these options while the table is placed anew; they end with this call.
            const goxUpdateOptions* before = textItem.getUpdateOptions();
            textItem.setUpdateOptions(&options);
            updateTable(ref, textItem, options.versionChange != 0,
                        options.dontUpdateValue ? DontUpdateValue : UpdateValue);
            textItem.setUpdateOptions(before);
            return true;
        }
        case UpdateContent:
            byContent = true;
            merge = true;
            break;
        default:
            return true;
        }
    }

    bool result = true;
    if (!serverTable.usesMountPlugin()) {
        const bool ok = performTableUpdate(pageTable, serverTable, byContent, options, ref, byPositionMap);
        if (merge) {
            if (ok) {
                goxTable placed;
                placed.fromString(ref.getPlacedTableValue());
                placed.loadColumnCellContent(serverTable);
                ref.setPlacedValue(placed.toString());
            } else {
                ref.setPlacedValue(serverTable.toString());
            }
            fTableHelper->setXMLElement(ref);
        }
        result = ok;
    } else {
        ref.resetMountPlugin();
        tableLayerLocal::forEachTablePart(ref, textItem, false, [&](goxPageItemTable& part) {
            // Each part holds only a share of the table, so it gets a table adapted to it and is
            // updated by position in that. byContent is passed as true and performTableUpdate
            // tests it before byPositionMap, so the map does not choose the cells here.
            const goxTable adapted = ref.getTableAdaptedToMountPlugin(&part, nullptr);
            if (!part.performTableUpdate(pageTable, adapted, true, options, ref, byPositionMap))
                result = false;
            tableLayerLocal::partProcessed(part, "TableMountPlugin", getPageItemType());
        });
    }
    fTableHelper->tableDone();
    return result;
}

// Has the tag place the table anew through ref.process, then sees to what that leaves undone:
// cells that still show old values when only the tag was rewritten, and the record of each part
// when a mount plug-in spread the table.
bool goxPageItemTable::updateTable(goxTableRef& ref, goxPageItemText& textItem, bool versionChange,
                                   DataUpdateRule rule)
{
    if (!fTableHelper)
        return true;
    const bool mountPlugin = goxTableRef::usesMountPlugin(ref);
    if (!isTableToProcess(ref))
        return true;
    goxKOVATextIteratorPtr iterator = fTableHelper->createKOVATextIterator();
    // These options serve only the tag-only case below. tryTableContent makes handleTableUpdate
    // fetch the server's table and compare, and a versionChange other than 0 makes it take over
    // the frame's master version.
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.tryTableContent = true;
    options.versionChange = 1;
    if (rule == DontUpdateValue) {
        options.dontUpdateValue = true;
        // The text item is told separately, because ref.process is given the text item and not the
        // local options.
        textItem.setDontUpdateValue();
    }
    ref.process(iterator, &textItem, mountPlugin);

    // Presentation action 4: only the tag was rewritten, the cells still show the old values.
    const bool tagOnly = ref.getPresentationAction() == 4 && versionChange;
    if (!mountPlugin)
        return tagOnly ? handleTableUpdate(options, ref, textItem) : true;
    bool result = true;
    tableLayerLocal::forEachTablePart(ref, textItem, true, [&](goxPageItemTable& part) {
        if (tagOnly) {
            bool requested = false;
            const goxTable pageTable = part.buildTableFromPage(options, requested);
            // When values are to stay, performTableUpdate writes the cells from pageTable, so an
            // empty server table is enough and no adapted one is built.
            const goxTable serverTable =
                rule == DontUpdateValue ? goxTable() : ref.getTableAdaptedToMountPlugin(&part, nullptr);
            if (!part.performTableUpdate(pageTable, serverTable, true, options, ref, false))
                result = false;
        }
        tableLayerLocal::partProcessed(part, "TableMountPlugin", getPageItemType());
    });
    return result;
}

// Changes the links of the item itself first, then those of the table; a layer without an entry in
// the map ends there. With no attribute ID in the tag, each cell changes its links separately.
// Otherwise the table is placed anew or, with checkContent, compared with the server before its
// cells are touched.
bool goxPageItemTable::changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& layers, bool checkContent,
                                       DataUpdateRule rule)
{
    const bool result = goxPageItem::changeKOVALinks(object, layers, checkContent, rule);
    const auto layer = layers.find(fHelper ? fHelper->getLayerName() : std::wstring());
    if (layer == layers.end() || !fTableHelper)
        return result;
    const LayerVersionDetails& details = layer->second;
    goxTableRef ref(fTableHelper->getXMLElement(), nullptr);
    if (ref.getAttribID().getID().empty()) {
        bool ok = true;
        forEachCell([&](goxPageItem& cell) {
            // ok is overwritten by each cell, so the result relies on a false return ending the
            // walk and leaving the first failure in it.
            ok = cell.changeKOVALinks(object, layers, checkContent, rule);
            return ok;
        });
        return ok ? result : false;
    }

    goxUpdateOptions options(true, true, true, -1, -1);
    goxPageItemText textItem(fHelper ? fHelper->clone().release() : nullptr,
                             fTableHelper->createTextHelper().release(), &options);
    goxTable serverTable;
    if (!checkContent) {
        textItem.setActionStates(details);
        options.forced = true;
        updateTable(ref, textItem, true, rule);
        return result;
    }

    bool changed = ref.setVersionObjectID(details.versionObjectID);
    // The setter stands first in each of these lines. With changed in front, a true value would
    // cut the evaluation short and the remaining setters would not run.
    changed = ref.setVersionContextID(details.contextID) || changed;
    changed = ref.setWorkspaceID(details.workspaceID) || changed;
    changed = ref.setObjectInfo(object) || changed;
    if (details.clearContextOverride && ref.hasAttrKey(goxVersionedRef::TEMPLATECNTEXT_KEY)) {
        ref.eraseKey(goxVersionedRef::TEMPLATECNTEXT_KEY);
        changed = true;
    }
    // Asked only now that the tag names the new version, context, workspace and object, for the
    // comparison needs the value that belongs to them.
    ref.getValue(serverTable, &textItem);
    goxTable pageTable;
    // A yes to the objects question replaces the options the text item sees.
    const TableUpdateOption option = getUpdateOption(serverTable, options, pageTable);
    if (changed)
        options.versionChange = 1;
    switch (option) {
    case UpdateTable:
        updateTable(ref, textItem, true, rule);
        break;
    case UpdateContent:
        ref.setPlacedValue(serverTable.toString());
        fTableHelper->setXMLElement(ref);
        forEachCell([&](goxPageItem& cell) {
            const int r = fTableHelper->getIteratorRow();
            const int n = fTableHelper->getIteratorNthCell();
            if (const goxTable::Row::Cell* server = tableLayerLocal::serverCellAt(serverTable, r, n))
                cell.updateTableCell(*server, ref, serverTable, fTableHelper.get(), options);
            else
                goxLogMessage::info(GOX_SITE, "Page cell (%d, %d) is not in the server table - left as it is", r, n);
            return true;
        });
        fTableHelper->tableDone();
        break;
    case DBValue: {
        ref.setPlacedValue(L"");
        fTableHelper->setXMLElement(ref);
        // The cells keep the values that still match unless values are not to change at all.
        const DataUpdateRule cellRule = rule == UpdateValue ? KeepMatchingValue : rule;
        forEachCell([&](goxPageItem& cell) {
            cell.layerAction(layers, false, false, cellRule, false);
            return true;
        });
        fTableHelper->tableDone();
        break;
    }
    default:
        // Skip: the tag's changes are not written back.
        break;
    }
    return result;
}

// Takes the table over to the layer's version. Without an attribute ID in the tag, the cells act
// one by one; with one, the table is decided on as a whole and later parts of a spread table
// return at once.
bool goxPageItemTable::layerAction(const goxLayerMap& layers, bool templateSections, bool checkContent,
                                   DataUpdateRule rule, bool repeatAreas)
{
    const bool result = goxPageItem::layerAction(layers, templateSections, checkContent, rule, repeatAreas);
    if (!fTableHelper)
        return result;
    goxTableRef ref(fTableHelper->getXMLElement(), nullptr);
    if (ref.getAttribID().getID().empty()) {
        bool ok = true;
        forEachCell([&](goxPageItem& cell) {
            ok = cell.layerAction(layers, false, checkContent, rule, repeatAreas);
            return ok;
        });
        return ok ? result : false;
    }
    const auto layer = layers.find(fHelper ? fHelper->getLayerName() : std::wstring());
    if (layer == layers.end())
        return result;
    if (!isTableToProcess(ref))
        return true;
    const LayerVersionDetails& details = layer->second;

    goxUpdateOptions options(true, true, true, -1, -1);
    options.versionChange = 1;
    goxPageItemText textItem(fHelper ? fHelper->clone().release() : nullptr,
                             fTableHelper->createTextHelper().release(), &options);
    goxTable serverTable, pageTable;
    // Without checkContent the option stays at UpdateTable and both tables stay empty, so the
    // mount plug-in branch below is not taken and the tag is placed anew.
    TableUpdateOption option = checkContent ? UpdateContent : UpdateTable;
    if (checkContent) {
        ref.setVersionObjectID(details.versionObjectID);
        ref.setVersionContextID(details.contextID);
        ref.setWorkspaceID(details.workspaceID);
        if (details.clearContextOverride && ref.hasAttrKey(goxVersionedRef::TEMPLATECNTEXT_KEY))
            ref.eraseKey(goxVersionedRef::TEMPLATECNTEXT_KEY);
        ref.getValue(serverTable, &textItem);
        option = obtainTableUpdateOptionInContentMode(serverTable, options, pageTable, textItem, ref);
    } else {
        textItem.setActionStates(details);
        if (rule == UpdateValue)
            options.forced = true;
    }

    if (serverTable.usesMountPlugin() && option == UpdateContent) {
        ref.setPlacedValue(serverTable.toString());
        ref.resetMountPlugin();
        tableLayerLocal::forEachTablePart(ref, textItem, true, [&](goxPageItemTable& part) {
            // The whole server table was stored as the placed value above. The adapted table is
            // only this part's share, so storePlacedValue is false; storing it would replace the
            // full value with that of one part.
            part.updateTableByContent(ref, ref.getTableAdaptedToMountPlugin(&part, nullptr), options, false);
            tableLayerLocal::partProcessed(part, "layerAction", getPageItemType());
        });
    } else {
        performTableUpdateOptionChoice(option, ref, pageTable, serverTable, options, layers, rule, textItem);
    }
    return result;
}

// Carries out the option a layer action arrived at. The page table and the options are taken by
// value, so the caller's stay as they were. An option without a case here changes neither tag nor
// cells.
void goxPageItemTable::performTableUpdateOptionChoice(TableUpdateOption option, goxTableRef& ref, goxTable pageTable,
                                                      const goxTable& serverTable, goxUpdateOptions options,
                                                      const goxLayerMap& layers, DataUpdateRule rule,
                                                      goxPageItemText& textItem)
{
    if (!fTableHelper)
        return;
    switch (option) {
    case UpdateTable:
        updateTable(ref, textItem, true, rule);
        break;
    case UpdateContent:
        updateTableByContent(ref, serverTable, options, true);
        break;
    case DBValue: {
        ref.setPlacedValue(L"");
        fTableHelper->setXMLElement(ref);
        // Maps page positions to server positions by equal references. If the page cell (1, 0) has
        // the references of the server's (2, 0), it is updated from (2, 0); a cell with no partner
        // runs its own layer action under the given rule.
        const CellPositionMap positions = getCellPositionMap(pageTable, serverTable);
        forEachCell([&](goxPageItem& cell) {
            const auto found =
                positions.find(CellPosition{fTableHelper->getIteratorRow(), fTableHelper->getIteratorNthCell()});
            const goxTable::Row::Cell* server =
                found == positions.end()
                    ? nullptr
                    : tableLayerLocal::serverCellAt(serverTable, found->second.row, found->second.cell);
            if (server)
                cell.updateTableCell(*server, ref, serverTable, fTableHelper.get(), options);
            else
                cell.layerAction(layers, false, false, rule, false);
            return true;
        });
        fTableHelper->tableDone();
        break;
    }
    default:
        break;
    }
}
