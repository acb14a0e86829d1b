// The cell walk and cell lookup of the host table helper.
#include <algorithm>

#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "host/Database.h"
#include "host/TableLayout.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "inKOVATablePageItemHelper.h"

namespace inKOVAPageItemTableHelperWalk {

// Edges within this distance of a point still hold it.
constexpr double kEdgeTolerance = 1e-8;

// Adds the anchors of the cells that meet the area, each once.
void addArea(const host::TableModel& model, const host::GridArea& area, std::set<host::GridAddress>& cells)
{
    // The area is half open: bottomRow and rightCol are not visited, so equal top and bottom rows
    // add nothing. A merged cell met through its second row adds its anchor, which may lie above
    // the area.
    for (int32_t r = area.topRow; r < area.bottomRow; ++r)
        for (int32_t c = area.leftCol; c < area.rightCol; ++c)
            if (model.inTable({r, c}))
                cells.insert(model.GetCellAnchor({r, c}));
}

} // namespace inKOVAPageItemTableHelperWalk

std::unique_ptr<goxPageItem> inKOVAPageItemTableHelper::makeCellItem(const host::GridAddress& cell) const
{
    return std::make_unique<goxPageItemText>(new inKOVATablePageItemHelper(fTable, cell),
                                             new inKOVAPageItemTextTableCellHelper(fTable, cell), nullptr);
}

// Null stands for a walk that is over or empty. The pointer goes into fWalkCells, so it is good
// only until firstItem() fills that set anew.
const host::GridAddress* inKOVAPageItemTableHelper::currentCell() const
{
    return fWalkPosition == fWalkCells.end() ? nullptr : &*fWalkPosition;
}

// Collects all cells first and then stands on the first one; nextItem() and the getIterator
// methods go on from the state left here. Kind 1 walks the whole table, kind 2 the rows of one
// table frame, and another kind gives an empty walk.
std::unique_ptr<goxPageItem> inKOVAPageItemTableHelper::firstItem() const
{
    fWalkCells.clear();
    // clear() invalidates the old position. Setting it to the end here makes each early return
    // below leave a finished walk, for which currentCell() gives null.
    fWalkPosition = fWalkCells.end();
    if (fBindingKind == 1) {
        const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
        if (tableModel)
            for (const host::GridAddress& anchor : tableModel->anchors())
                fWalkCells.insert(anchor);
    } else if (fBindingKind == 2) {
        host::Database* db = fTable.GetDataBase();
        const host::TableFrame* tableFrame = db->query<host::TableFrame>(fTable.GetUID());
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return nullptr;
        }
        const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
        if (!tableModel)
            return nullptr;
        // Gathered apart from fWalkCells, so that a return halfway leaves the walk empty and not
        // half filled.
        std::set<host::GridAddress> cells;
        const host::ColRange cols = tableModel->GetTotalCols();
        int32_t lastShown = -1;
        // Each shown row becomes an area one row high: row 4 of a table with columns 0 to 2 gives
        // rows 4 up to 5 and columns 0 up to 3, upper bounds excluded.
        for (int32_t row : tableFrame->GetRows()) {
            inKOVAPageItemTableHelperWalk::addArea(*tableModel, host::GridArea(row, cols.start, row + 1, cols.start + cols.count),
                                                   cells);
            lastShown = row;
        }
        const host::TableLayout* tableLayout = queryModel<host::TableLayout>("tableLayout");
        if (!tableLayout)
            return nullptr;
        const std::vector<host::TableLayoutPart> parts = tableLayout->GetParts();
        for (size_t i = 0; i < parts.size(); ++i) {
            if (parts[i].frameRef == host::UIDRef::gNull) {
                goxAssert::method(GOX_SITE, "layoutFrame");
                return nullptr;
            }
            if (parts[i].frameRef.GetUID() != fTable.GetUID() || parts[i].frameRef.GetDataBase() != fTable.GetDataBase())
                continue;
            // The last part also walks the rows that fit in no frame.
            if (i + 1 == parts.size()) {
                // With 10 rows starting at 0 and row 6 as the last one shown, the area covers rows
                // 7 to 9. If the frame shows the table's last row, the area is empty and adds
                // nothing.
                const host::RowRange rows = tableModel->GetTotalRows();
                inKOVAPageItemTableHelperWalk::addArea(
                    *tableModel,
                    host::GridArea(lastShown + 1 + rows.start, cols.start, rows.start + rows.count, cols.start + cols.count),
                    cells);
            }
            break;
        }
        fWalkCells = std::move(cells);
    }
    fWalkPosition = fWalkCells.begin();
    return fWalkPosition == fWalkCells.end() ? nullptr : makeCellItem(*fWalkPosition);
}

std::unique_ptr<goxPageItem> inKOVAPageItemTableHelper::nextItem() const
{
    // A finished walk stays finished: moving past the end iterator would be undefined.
    if (fWalkPosition == fWalkCells.end())
        return nullptr;
    ++fWalkPosition;
    return fWalkPosition == fWalkCells.end() ? nullptr : makeCellItem(*fWalkPosition);
}

int inKOVAPageItemTableHelper::getIteratorRow() const
{
    const host::GridAddress* cell = currentCell();
    return cell ? cell->row : -1;
}

int inKOVAPageItemTableHelper::getIteratorCol() const
{
    const host::GridAddress* cell = currentCell();
    return cell ? cell->col : -1;
}

// Counts the anchors left of the current cell in its row, so columns covered by a merged cell do
// not count. With columns 0 and 1 merged, the cell in column 2 has number 1.
int inKOVAPageItemTableHelper::getIteratorNthCell() const
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    const host::GridAddress* cell = currentCell();
    if (!tableModel || !cell)
        return -1;
    int nth = 0;
    for (int32_t c = 0; c < cell->col; ++c)
        if (tableModel->GetCellAnchor({cell->row, c}) == host::GridAddress{cell->row, c})
            ++nth;
    return nth;
}

// n counts anchors, not columns, and runs on into the following rows: in an unmerged table of 3
// columns, row 0 with n = 4 gives row 1, column 1. A negative n is taken as 0; too large an n
// gives null.
std::unique_ptr<goxPageItem> inKOVAPageItemTableHelper::getItemAt(int row, int n) const
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    if (!tableModel)
        return nullptr;
    // The host's cell order from (row, 0): anchors by row, then column. Only the rows from `row`
    // on are walked, and only as far as the n-th anchor: placing asks for every cell of a row in
    // turn, so a walk of the whole table per call would grow with the square of the rows.
    if (row < 0)
        return nullptr;
    int remaining = std::max(n, 0);
    for (int32_t r = row; r < tableModel->rows; ++r)
        for (int32_t c = 0; c < tableModel->cols; ++c)
            if (tableModel->cellAt({r, c}).anchor == host::GridAddress{r, c} && remaining-- == 0)
                return makeCellItem({r, c});
    return nullptr;
}

std::unique_ptr<goxPageItem> inKOVAPageItemTableHelper::getItemForTableLocation(double x, double y) const
{
    const host::TableLayout* tableLayout = queryModel<host::TableLayout>("tableLayout");
    if (!tableLayout)
        return nullptr;
    std::unique_ptr<goxPageItem> found;
    for (const host::TableLayoutPart& part : tableLayout->GetParts()) {
        const host::PMRect b = part.transform.transform(part.frameBounds);
        if (!(b.left - inKOVAPageItemTableHelperWalk::kEdgeTolerance <= x &&
              x <= b.right + inKOVAPageItemTableHelperWalk::kEdgeTolerance &&
              b.top - inKOVAPageItemTableHelperWalk::kEdgeTolerance <= y &&
              y <= b.bottom + inKOVAPageItemTableHelperWalk::kEdgeTolerance))
            continue;
        const host::TableFrame* tableFrame = part.frame();
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            break;
        }
        // The hit test gets the point relative to the top left corner of the transformed bounds.
        const host::GridAddress cell = tableFrame->HitTest(host::PMPoint(x - b.left, y - b.top));
        if (cell.row == host::kBadCoord || cell.col == host::kBadCoord)
            continue;
        goxTraceFlow::method(GOX_SITE, "inKOVALogic::inKOVAPageItemTableHelper", "Row %d, Col %d\n", cell.row, cell.col);
        // The search goes on, so where the bounds of two parts both hold the point, as on a shared
        // edge, the later part with a hit wins.
        found = makeCellItem(cell);
    }
    return found;
}
