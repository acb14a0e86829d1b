/*
 * Fills, sizes, splits and queries one frame's part of a host table. Cell content and row heights
 * flow from a goxTable through setRowData, which writes the cells first and then sizes rows in
 * runs. Work on existing cells goes through forEachCell, whose position is kept in the table
 * helper, so a visitor should not start a second walk on the same helper. Operations covering a
 * whole server table first look at the stored tag: a tag with a table type is handled as one
 * object, otherwise the cells are handled one by one. Height probes move the frame's bottom
 * temporarily and put it back, except where a split succeeds.
 */
#include "goxPageItemTable.h"

#include <algorithm>
#include <cmath>

#include "goxDumpDocumentHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVATextIterator.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxTableRef.h"

goxPageItemTable::goxPageItemTable(goxPageItemHelper* pageItemHelper, goxPageItemTableHelper* tableHelper)
    : goxPageItem(pageItemHelper), fTableHelper(tableHelper)
{
}

goxPageItemTable::~goxPageItemTable() = default;

// ---- filling and sizing ----

void goxPageItemTable::setEmptyTable(const goxTable& table, const goxXMLElement& tag, unsigned long rows)
{
    // Widths come first because setRowData reads row heights back from the host, and the height of
    // an auto-growing row depends on how its text wraps in the column.
    setColumnSizes(table);
    setRowData(table, tag, 0, rows);
}

double goxPageItemTable::addToTableFragment(const goxTable& table, const goxXMLElement& tag, unsigned long first,
                                            unsigned long end, bool done)
{
    if (!fTableHelper)
        return 0.0;
    // The rows must exist before setRowData runs, since it looks up cell items by row index and
    // skips positions where the host returns none.
    fTableHelper->appendRows(table, first, end);
    const double height = setRowData(table, tag, first, end);
    // Finishing comes after the new rows are filled and sized, so only the last fragment of a
    // table should pass done.
    if (done)
        fTableHelper->tableDone();
    return height;
}

namespace {

// A run of consecutive rows [start, end].
struct RowRun {
    // Both ends are inclusive, unlike the half-open [first, end) ranges used for resizing. A start
    // of -1 means that no run has begun.
    int start = -1;
    int end = -1;
    bool open() const { return start >= 0; }
    // Starts the run at r, or extends it when r follows it; other rows are ignored.
    void take(int r)
    {
        if (!open())
            start = end = r;
        else if (r == end + 1)
            end = r;
    }
};

// The no-grow flag counts as part of the dimension because one resize call carries a single
// auto-grow setting for its whole range. Two rows of height 20, one fixed and one growing,
// therefore need separate calls.
bool sameDimension(const goxTable::Dimension& a, const goxTable::Dimension& b)
{
    return a.fUnit == b.fUnit && a.fSize == b.fSize && a.fNoGrow == b.fNoGrow;
}

}  // namespace

// Rows with a set height are added to the total at once, but their resize is delayed until the run
// ends, when any growth is added too. For heights 20, 20, 30 the total reaches 70; if the second
// row grows to 26 when rows [0, 2) are resized, those 6 make it 76. Row indexes are absolute in
// the table, also when a later fragment is filled.
double goxPageItemTable::setRowData(const goxTable& table, const goxXMLElement& tag, unsigned long first,
                                    unsigned long end)
{
    if (!fTableHelper)
        return 0.0;
    double total = 0.0;
    int runStart = -1;
    goxTable::Dimension runDimension;
    RowRun header, footer;
    // An end beyond the table's rows is cut back, so a too large row count is harmless; with first
    // at or past the limit the loop does not run and the result is 0.
    const unsigned long rowCount = std::min<unsigned long>(end, table.fRows.size());
    for (unsigned long u = first; u < rowCount; ++u) {
        const int r = static_cast<int>(u);
        const goxTable::Row& row = table.fRows[u];
        for (size_t c = 0; c < row.fCells.size(); ++c)
            if (std::unique_ptr<goxPageItem> cell = fTableHelper->getItemAt(r, static_cast<int>(c)))
                cell->setTableCellData(row.fCells[c], tag, table, fTableHelper.get());
        // Listeners are told once the row's cells are filled, but before its height has been
        // applied to the host.
        goxKOVALogicEvent::it().afterSetRowData(this, u);

        if (row.fType == goxTable::kHeaderRow) {
            header.take(r);
        } else if (row.fType == goxTable::kFooterRow) {
            // The first footer row closes a pending header run and hands it to the host. Clearing
            // the run keeps the check after the loop from setting the same header again.
            if (header.open()) {
                fTableHelper->setHeader(header.start, header.end);
                header = RowRun();
            }
            footer.take(r);
        }
        if (row.fKeepWithNext)
            fTableHelper->setKeepNext(r);

        // A height of zero or less means the host decides: the row's current height is counted,
        // and a pending run is closed so that its resize does not reach this row.
        if (row.fHeight.fSize > 0) {
            total += row.fHeight.fSize;
            if (runStart < 0) {
                runStart = r;
                runDimension = row.fHeight;
            } else if (!sameDimension(runDimension, row.fHeight)) {
                // The resize covers the rows before r only; row r then opens the next run with its
                // own dimension.
                total += resizeRows(runStart, r, runDimension, row.fHeight);
            }
        } else {
            total += fTableHelper->getRowHeight(r);
            if (runStart >= 0) {
                total += resizeRows(runStart, r, runDimension, row.fHeight);
                runStart = -1;
            }
        }
    }
    // The last run has no following row to close it, so it is flushed here. Without this, a table
    // with one uniform height would never be resized.
    if (runStart >= 0)
        total += resizeRows(runStart, static_cast<int>(rowCount), runDimension, runDimension);
    if (header.open())
        fTableHelper->setHeader(header.start, header.end);
    if (footer.open())
        fTableHelper->setFooter(footer.start, footer.end);
    return total;
}

// Both reference parameters are changed, which lets the caller carry on with the next run
// directly. When the next row has no height, the caller must reset runStart to -1 itself.
double goxPageItemTable::resizeRows(int& runStart, int end, goxTable::Dimension& runDimension,
                                    const goxTable::Dimension& next)
{
    if (!fTableHelper)
        return 0.0;
    const bool autoGrow = !runDimension.fNoGrow;
    fTableHelper->resize(false, static_cast<unsigned long>(runStart), static_cast<unsigned long>(end),
                         runDimension.fSize, autoGrow);
    double growth = 0.0;
    // Fixed rows cannot exceed the requested size, so only growing rows are measured. Rows
    // requested at 20 that end up at 26 and 20 give a growth of 6.
    if (autoGrow)
        for (int i = runStart; i < end; ++i)
            growth += fTableHelper->getRowHeight(i) - runDimension.fSize;
    runStart = end;
    runDimension = next;
    return growth;
}

void goxPageItemTable::setColumnSizes(const goxTable& table)
{
    if (!fTableHelper || table.fColumns.empty())
        return;
    const unsigned long n = table.fColumns.size();
    bool open = false;
    unsigned long runStart = 0;
    double runWidth = 0.0;
    // A column without a positive width ends the run and keeps its host width. Range ends are
    // exclusive: widths 50, 50, 0, 80 give one resize for [0, 2) and one for [3, 4).
    for (unsigned long i = 0; i < n; ++i) {
        const double width = table.fColumns[i].fWidth.fSize;
        if (width > 0) {
            if (!open) {
                open = true;
                runStart = i;
                runWidth = width;
            } else if (runWidth != width) {
                fTableHelper->resize(true, runStart, i, runWidth, true);
                runStart = i;
                runWidth = width;
            }
        } else if (open) {
            fTableHelper->resize(true, runStart, i, runWidth, true);
            open = false;
        }
    }
    // Still open here means the run includes the last column. With widths 50, 50, 80 and an
    // adjustment of 1, the first two columns get 50 and the last gets 79; if the last column has
    // no width, the adjustment is not applied at all.
    if (open)
        fTableHelper->resize(true, runStart, n, runWidth - table.fRuleWidthAdjustment, true);
}

double goxPageItemTable::getDistanceToFrameEnd(bool flag) const
{
    return fTableHelper ? fTableHelper->getDistanceToFrameEnd(flag) : 0.0;
}

bool goxPageItemTable::isFilledToEndOfLastFrame() const
{
    // Without a helper the part counts as filled, unlike the distance query, which answers 0.
    return !fTableHelper || fTableHelper->isFilledToEndOfLastFrame();
}

double goxPageItemTable::getMinHeight() const
{
    if (!fTableHelper)
        return 0.0;
    double highest = 0.0;
    const int rows = fTableHelper->getNumRows();
    for (int i = 0; i < rows; ++i)
        highest = std::max(highest, fTableHelper->getRowHeight(i));
    return highest;
}

// ---- height and splitting ----

bool goxPageItemTable::adjust(double height, double* newBottom)
{
    // The base adjustment runs first, and its answer stands unless the frame is set to fit its
    // height to the content and is able to move.
    const bool result = goxPageItem::adjust(height, newBottom);
    if (!fTableHelper || !fHelper)
        return result;
    if (!fHelper->getKOVAPageItemData().fitHeightToContent)
        return result;
    if (!canMove()) {
        goxLogMessage::warning(GOX_SITE, "goxPageItemTable::adjust ignored - frame cannot move");
        return result;
    }
    double l = 0, t = 0, r = 0, bottom0 = 0;
    // The bottom is read before the host fits the table, because the change is measured against it
    // below.
    fHelper->getLocation(l, t, r, bottom0);
    fTableHelper->adjust(height);
    // While the table is still overset, the fitted bottom is kept and reported; a move of more
    // than 0.001 counts as a change, which filters out rounding noise.
    if (getOversetState() != 0) {
        double bottom1 = 0;
        fHelper->getLocation(l, t, r, bottom1);
        if (newBottom)
            *newBottom = bottom1;
        return std::fabs(bottom1 - bottom0) > 0.001 ? true : result;
    }
    // With nothing overset the frame returns to its earlier bottom, and the answer is false even
    // if the base reported a change.
    fHelper->setBottom(bottom0);
    return false;
}

int goxPageItemTable::getOversetState() const
{
    return fTableHelper ? fTableHelper->getOversetState() : 0;
}

bool goxPageItemTable::canSplit(double* at, bool flag) const
{
    bool result = goxPageItem::canSplit(at, flag);
    if (!result || !at || !fHelper || !fTableHelper)
        return result;
    // The frame is shortened to the split height so that the host judges the split under real
    // conditions; setBottom hands back the previous bottom for the restore. The host writes its
    // verdict into result.
    const double old = fHelper->setBottom(*at);
    std::unique_ptr<goxPageItem> trial = fTableHelper->createSplitPart(*at, old, true, &result);
    trial.reset();
    fHelper->setBottom(old);
    return result;
}

std::unique_ptr<goxPageItem> goxPageItemTable::split(double at)
{
    if (!fHelper || !fTableHelper)
        return nullptr;
    // On success the frame keeps the shortened bottom, as the rows below now belong to the new
    // part. Only when the host makes no part is the old bottom restored.
    const double old = fHelper->setBottom(at);
    std::unique_ptr<goxPageItem> part = fTableHelper->createSplitPart(at, old, false, nullptr);
    if (part) {
        if (goxPageItemHelper* partHelper = part->getHelper())
            partHelper->setKOVAPageItemData(getKOVAPageItemData());
        return part;
    }
    fHelper->setBottom(old);
    return nullptr;
}

// ---- placing ----

int goxPageItemTable::place(goxPlaceData& placeData)
{
    if (!fTableHelper)
        return 1;
    std::unique_ptr<goxPageItem> cell =
        fTableHelper->getItemForTableLocation(placeData.destLocation.x, placeData.destLocation.y);
    if (!cell)
        return 1;
    return cell->place(placeData);
}

int goxPageItemTable::applyToTemplate(const goxPlaceData& placeData, bool templateSections, ApplyCache& cache,
                                      unsigned long* count, goxTemplateItem*)
{
    if (count)
        *count = 0;
    if (!fTableHelper)
        return 1;
    goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    if (!tag.getAttribID().getID().empty()) {
        // A table-valued table is placed afresh from its tag with the template's place data.
        goxPageItemText text(fHelper ? fHelper->clone().release() : nullptr,
                             fTableHelper->createTextHelper().release(), nullptr);
        goxKOVATextIteratorPtr iterator = fTableHelper->createKOVATextIterator();
        if (iterator)
            iterator->setState(goxKOVATextIterator::kMarked);
        // The place data's states must be on the text item before the tag is processed, since
        // processing places through that item.
        text.setActionStates(placeData);
        tag.process(iterator, &text, false);
        return 1;
    }
    int result = 1;
    // The walk stops at the first cell whose result is not 1, and that result is returned. A table
    // without cells answers 1.
    forEachCell([&](goxPageItem& cell) {
        result = cell.applyToTemplate(placeData, templateSections, cache, count, nullptr);
        return result == 1;
    });
    return result;
}

bool goxPageItemTable::mutateToTextRangeInline(long start, long end, std::unique_ptr<goxPageItemHelper>& pageItemHelper,
                                               std::unique_ptr<goxPageItemTextHelper>& textHelper)
{
    if (!fTableHelper)
        return false;
    bool answer = false;
    // The first cell that accepts the range ends the walk, even if it turns out not to be a text
    // item with both helpers; the answer is then false. The helpers are cloned because the cell is
    // deleted right after its visit.
    forEachCell([&](goxPageItem& cell) {
        if (!cell.mutateToTextRange(start, end))
            return true;
        // The cell's own helpers stand for its frame and its text; copies of them serve as well.
        auto* text = dynamic_cast<goxPageItemText*>(&cell);
        if (text && text->getHelper() && text->getPageItemTextHelper()) {
            pageItemHelper = text->getHelper()->clone();
            textHelper = text->getPageItemTextHelper()->clone();
            answer = true;
        }
        return false;
    });
    return answer;
}

// ---- the frame parts of a table laid out by a mount plug-in ----

std::vector<goxPageItemIDData> goxPageItemTable::getPageItemDataList() const
{
    if (!fTableHelper)
        return goxPageItem::getPageItemDataList();
    const goxVersionedRef stored = fTableHelper->getVersionedRef();
    if (!goxTableRef::usesMountPlugin(stored))
        return goxPageItem::getPageItemDataList();
    std::unique_ptr<goxPageItemTextHelper> textHelper = fTableHelper->createTextHelper();
    const goxTableRef tag(stored, nullptr);
    if (!textHelper) {
        goxLogMessage::error(GOX_SITE, "Table not found in frame list - how did this happen???");
        return goxPageItem::getPageItemDataList();
    }
    std::vector<goxPageItemIDData> list;
    // Frames are searched in the order the text helper lists them, and a table found again through
    // a later frame is skipped. A plain list keeps that order, which isTableToProcess relies on
    // when it compares with the front entry.
    for (const goxPageItemIDData& id : textHelper->getParts()) {
        std::unique_ptr<goxPageItem> frame = goxPageFactory::getPageItem(id, -1);
        for (const auto& table : tag.getTablesFromFrame(dynamic_cast<goxPageItemText*>(frame.get()), false, true)) {
            const goxPageItemIDData tableID = goxPageFactory::getPageItemIDData(*table);
            if (std::find(list.begin(), list.end(), tableID) == list.end())
                list.push_back(tableID);
        }
    }
    return list;
}

bool goxPageItemTable::isTableToProcess(const goxTableRef& ref) const
{
    if (!goxTableRef::usesMountPlugin(ref))
        return true;
    const std::vector<goxPageItemIDData> list = getPageItemDataList();
    // With parts A, B, C only A answers true, so the shared table is not processed three times. A
    // list of fewer than two entries leaves nothing to choose between, and the part is processed.
    return !(list.size() >= 2 && list.front() != goxPageFactory::getPageItemIDData(*this));
}

// ---- forwarding ----

goxPageItemTextHelper* goxPageItemTable::createTextHelper() const
{
    // The caller receives a raw pointer and has to take ownership of it.
    return fTableHelper ? fTableHelper->createTextHelper().release() : nullptr;
}

bool goxPageItemTable::canModify() const
{
    // A part without a table helper cannot be modified, although isLocked then reports only the
    // base state.
    return goxPageItem::canModify() && fTableHelper && fTableHelper->canModify();
}

bool goxPageItemTable::isLocked() const
{
    return goxPageItem::isLocked() || (fTableHelper && fTableHelper->isLocked());
}

void goxPageItemTable::setLockState(bool locked)
{
    goxPageItem::setLockState(locked);
    if (!fTableHelper)
        return;
    forEachCell([&](goxPageItem& cell) {
        cell.setLockState(locked);
        return true;
    });
    fTableHelper->setLockState(locked);
}

void goxPageItemTable::getMountedLayerVersionData(goxLayerMap& layers)
{
    if (!fTableHelper)
        return;
    const goxVersionedRef stored = fTableHelper->getVersionedRef();
    if (stored.isValid())
        goxPageItem::setLayerMap(stored, layers, fHelper ? fHelper->getLayerName() : std::wstring());
}

void goxPageItemTable::addPlacedObjects(std::set<goxKOVAObjectRef>& objects)
{
    if (!fTableHelper)
        return;
    const goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    const goxKOVAObjectRef own = tag.getObjectRef();
    if (!own.getObjectID().empty())
        objects.insert(own);
    // Besides the table's own object, each cell adds its objects, the objects its text originates
    // from and the targets of their attributes. The set removes duplicates, and empty IDs are left
    // out so that no blank reference enters it.
    forEachCell([&](goxPageItem& cell) {
        cell.addPlacedObjects(objects);
        if (const goxPageItemTextHelper* text = cell.getPageItemTextHelper())
            for (const goxReference& reference : text->getTableCellOrigins()) {
                if (reference.object.getObjectID().empty())
                    continue;
                objects.insert(reference.object);
                const goxKOVAObjectRef& target = reference.attribute.getAttributeRef().getTargetObject();
                if (!target.getObjectID().empty())
                    objects.insert(target);
            }
        return true;
    });
}

void goxPageItemTable::eraseVersionInformation()
{
    goxPageItem::eraseVersionInformation();
    if (!fTableHelper)
        return;
    // This is a local copy of the element, so erasing the key has no effect on the host until
    // setXMLElement stores it again.
    goxXMLElement tag = fTableHelper->getXMLElement();
    if (!tag.getAttrValue(goxVersionedRef::VERSIONOBJ_KEY).empty()) {
        // Logged before the key is erased, so the message still shows the version being removed.
        goxLogMessage::info(GOX_SITE, "Version cleared from table %ls\n",
                            tag.toString(goxXMLElement::EMPTY_ELEMENT).c_str());
        tag.eraseKey(goxVersionedRef::VERSIONOBJ_KEY);
        fTableHelper->setXMLElement(tag);
    }
    forEachCell([](goxPageItem& cell) {
        cell.eraseVersionInformation();
        return true;
    });
}

void goxPageItemTable::getSpaceUsage(goxSpaceUsageModel::FrameInfo& frame) const
{
    if (!fTableHelper)
        return;
    // Without a table type nothing is recorded here, and the cells are not visited either.
    const goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    if (tag.getAttribID().getID().empty())
        return;
    double l = 0, t = 0, r = 0, b = 0;
    getLocation(l, t, r, b, true, false);
    // Only a rectangle collapsed in both directions counts as overset; one with zero width but
    // some height is still recorded as a usage.
    if (l != r || t != b) {
        goxSpaceUsageModel::UsageInfo usage;
        usage.fType = 4;
        usage.fRects.emplace_back(l, t, r, b);
        usage.fObject = tag.getObjectRef();
        usage.fAttribute = tag.getAttribID();
        frame.fUsages.push_back(usage);
    } else {
        goxSpaceUsageModel::OversetInfo overset;
        overset.fType = 4;
        overset.fObject = tag.getObjectRef();
        overset.fAttribute = tag.getAttribID();
        frame.fOversets.push_back(overset);
    }
    forEachCell([&](goxPageItem& cell) {
        cell.getSpaceUsage(frame);
        // The cell has just appended to the same list, so its entry is looked for at the back. An
        // entry that already names an object is left alone.
        if (frame.fUsages.empty() || !frame.fUsages.back().fObject.getObjectID().empty())
            return true;
        const goxTable::Row::Cell content = cell.getCell();
        if (content.fReferences.size() < 2)
            return true;
        // The cell's references count for the usage only when they all name one object (those
        // without object before it do not matter).
        goxKOVAObjectRef common;
        // References to none, A, A give A. References to A, B leave the usage unchanged, and so do
        // A, none, because an empty object after A differs from it.
        for (const goxReference& reference : content.fReferences) {
            if (common.getObjectID().empty())
                common = reference.object;
            else if (reference.object != common)
                return true;
        }
        frame.fUsages.back().fObject = common;
        return true;
    });
}

void goxPageItemTable::dumpItem(goxDumpDocumentHandler& dump) const
{
    if (!fTableHelper)
        return;
    std::ostream& out = dump.getOutput();
    const goxTableRef tag(fTableHelper->getXMLElement(), nullptr);
    const std::wstring tableType = tag.getAttribID().toString();
    if (!tableType.empty())
        out << "<TABLE TYPE=\"" << goxDumpDocumentHandler::attribute(tableType) << "\"/>";
    // Row and column are read from the helper's walk position, so they must be fetched during the
    // visit, while the walk still stands on this cell.
    forEachCell([&](goxPageItem& cell) {
        out << "<CELL R=\"" << static_cast<unsigned>(fTableHelper->getIteratorRow()) << "\" C=\""
            << static_cast<unsigned>(fTableHelper->getIteratorCol()) << "\">";
        cell.dumpItem(dump);
        out << "</CELL>\n";
        return true;
    });
}
