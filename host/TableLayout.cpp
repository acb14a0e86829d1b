/*
 * Answers questions about laid-out tables by looking up the story's composition on each call and
 * reading its parts, rows, cells and lines. TableFrame starts from its own UID and finds the one
 * part it shows; TableLayout starts from the table's UID and walks the parts of that table. Both
 * go through compositionOf, and nothing is cached here, so an answer changes as soon as the
 * composition does. A missing database, composition or part yields an empty, null or negative
 * result instead of an error.
 */
#include "host/TableLayout.h"

#include <algorithm>
#include <cmath>

#include "host/ClassRegistry.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/TextModel.h"
#include "host/TransformUtils.h"

namespace host {

namespace {

// Slack for HitTest comparisons, so that rounding in summed coordinates does not push a point on
// an edge outside the cell.
constexpr double kHitTolerance = 1e-8;

const StoryComposition* compositionOf(const Database* db, UID story)
{
    return db ? TextEngine::current().composition(*db, story) : nullptr;
}

} // namespace

// ---- TableFrame ----

const TablePart* TableFrame::part() const
{
    // The composition is searched by this frame's UID, and the table must match as well: a part
    // that belongs to another table counts as no part.
    const StoryComposition* c = compositionOf(GetDataBase(), story);
    const TablePart* found = c ? c->partOfFrame(GetUID()) : nullptr;
    return found && found->table == table ? found : nullptr;
}

bool TableFrame::IsLayoutValid() const
{
    // part() is null without a database, so testing it first guards the dereference that follows.
    return part() != nullptr && GetDataBase()->query<TableModel>(table) != nullptr;
}

bool TableFrame::IsComposed() const
{
    const TablePart* p = part();
    const Database* db = GetDataBase();
    const TextModel* model = db ? db->query<TextModel>(story) : nullptr;
    const StoryComposition* c = compositionOf(db, story);
    // Differing stamps mean the composition was made for another state of the text, so its line
    // positions cannot be compared with the model.
    if (!p || !model || !c || c->stamp != model->stamp)
        return false;
    // p->line indexes these lines because part() reads the same composition as c.
    const WaxLine& line = c->lines[p->line];
    // Damage at or after the end of the part's line leaves the part current. With a line at start
    // 40 and length 10, damage at 50 still answers true, while damage at 49 answers false.
    return !c->damaged || c->damage >= line.start + line.length;
}

UIDRef TableFrame::GetModelRef() const
{
    return GetDataBase() && GetDataBase()->query<TableModel>(table) ? UIDRef(GetDataBase(), table) : UIDRef();
}

UIDRef TableFrame::GetFrameRef() const
{
    const Hierarchy* h = GetDataBase() ? GetDataBase()->query<Hierarchy>(GetUID()) : nullptr;
    return h && h->parent != kInvalidUID ? UIDRef(GetDataBase(), h->parent) : UIDRef();
}

PMRect TableFrame::GetBounds() const
{
    const TablePart* p = part();
    return p ? p->bounds : PMRect{};
}

PMMatrix TableFrame::GetInnerToPasteboardMatrix() const
{
    return TransformUtils::InnerToPasteboardMatrix(GetUIDRef());
}

int32_t TableFrame::GetRowCount() const
{
    const TablePart* p = part();
    return p ? static_cast<int32_t>(p->rows.size()) : 0;
}

std::vector<int32_t> TableFrame::GetRows() const
{
    std::vector<int32_t> out;
    if (const TablePart* p = part())
        for (const TableRowLayout& row : p->rows)
            out.push_back(row.row);
    return out;
}

bool TableFrame::ShowsRow(int32_t row) const
{
    const TablePart* p = part();
    return p && p->rowAt(row);
}

bool TableFrame::ShowsCol(int32_t col) const
{
    // Parts divide a table by rows, so the column test needs only the model's column count, plus a
    // part to show them.
    const TableModel* model = GetDataBase() ? GetDataBase()->query<TableModel>(table) : nullptr;
    return part() && model && col >= 0 && col < model->cols;
}

int32_t TableFrame::ContainsArea(const GridArea& area) const
{
    // Columns are contiguous, so checking the two outer ones covers those between. rightCol is
    // exclusive, hence the minus 1.
    if (area.empty() || !ShowsCol(area.leftCol) || !ShowsCol(area.rightCol - 1))
        return 0;
    // Rows are tested one by one because a part can show header and footer rows around a slice of
    // the body, leaving gaps. An area with topRow 2 and bottomRow 5 tests rows 2, 3 and 4.
    for (int32_t r = area.topRow; r < area.bottomRow; ++r)
        if (!ShowsRow(r))
            return 0;
    return 1;
}

PMRect TableFrame::GetCellBounds(GridAddress cell, int32_t kind) const
{
    const TablePart* p = part();
    const TableCellLayout* c = p ? p->cellAt(cell) : nullptr;
    if (!c)
        return {};
    const PMRect& r = kind == kCellBoundsText ? c->text : c->bounds;
    // Cell rectangles are relative to the part's top left, so the part's origin is added: a cell
    // at left 10 in a part at left 36 comes back at 46.
    return {p->bounds.left + r.left, p->bounds.top + r.top, p->bounds.left + r.right, p->bounds.top + r.bottom};
}

double TableFrame::GetRowHeight(int32_t row) const
{
    const TablePart* p = part();
    const TableRowLayout* r = p ? p->rowAt(row) : nullptr;
    return r ? r->height : 0;
}

GridAddress TableFrame::HitTest(const PMPoint& point) const
{
    const TablePart* p = part();
    if (!p)
        return {kBadCoord, kBadCoord};
    // The point is already relative to the part's top left, unlike the one GetCellTextIndex takes,
    // so only width and height matter here.
    const double width = p->bounds.Width();
    const double height = p->bounds.Height();
    if (point.x < -kHitTolerance || point.y < -kHitTolerance || point.x > width + kHitTolerance ||
        point.y > height + kHitTolerance)
        return {kBadCoord, kBadCoord};
    // Cells in part coordinates; a point on a shared edge goes to the cell below or right of it.
    const TableCellLayout* best = nullptr;
    // There is no early exit: the last match wins, so the result on a shared edge depends on the
    // order of p->cells. At x = 50, cells spanning 0 to 50 and 50 to 100 both match, and the later
    // one is returned.
    for (const TableCellLayout& c : p->cells) {
        if (point.x >= c.bounds.left - kHitTolerance && point.x <= c.bounds.right + kHitTolerance &&
            point.y >= c.bounds.top - kHitTolerance && point.y <= c.bounds.bottom + kHitTolerance)
            best = &c;
    }
    return best ? best->cell : GridAddress{kBadCoord, kBadCoord};
}

int32_t TableFrame::GetCellShownSpan(GridAddress cell) const
{
    const TablePart* p = part();
    const TableCellLayout* c = p ? p->cellAt(cell) : nullptr;
    return c ? c->shownSpan : -1;
}

int32_t TableFrame::GetCellTextIndex(GridAddress cell, const PMPoint& point) const
{
    const TablePart* p = part();
    const TableCellLayout* c = p ? p->cellAt(cell) : nullptr;
    if (!c)
        return -1;
    // Moves the point from inner coordinates to those of the cell's text area, in which line
    // positions are expressed.
    const double x = point.x - p->bounds.left - c->text.left;
    const double y = point.y - p->bounds.top - c->text.top;
    // The shown line nearest the point, then the glyph boundary nearest its x.
    const WaxLine* nearest = nullptr;
    double best = 0;
    int32_t shown = 0;
    for (const WaxLine& line : c->lines) {
        // Stops once the lines visited cover the shown characters, so hidden lines cannot be
        // chosen. Requiring nearest lets the first line be considered even when the shown span is
        // 0.
        if (shown >= c->shownSpan && nearest)
            break;
        shown += line.length;
        const double top = line.y - line.height;
        // A line occupies the band from y - height to y; the distance is 0 inside it. The strict
        // comparison below keeps the earlier line on a tie.
        const double d = y < top ? top - y : y > line.y ? y - line.y : 0;
        if (!nearest || d < best) {
            nearest = &line;
            best = d;
        }
    }
    if (!nearest)
        return c->start;
    // Walks the glyph boundaries from the line's left edge, counting one index per advance. With x
    // 0, start 100 and advances of 10, a point at 14 is 4 from the boundary at 10 and 6 from the
    // one at 20, giving 101.
    double at = nearest->x;
    int32_t index = nearest->start;
    double bestX = std::abs(x - at);
    for (size_t i = 0; i < nearest->advances.size(); ++i) {
        at += nearest->advances[i];
        // The boundary after the cell's last character is skipped, so the index stays inside the
        // cell: with start 100 and span 4, 103 can be returned but 104 cannot.
        const bool endMark = nearest->start + static_cast<int32_t>(i) + 1 >= c->start + c->span;
        if (!endMark && std::abs(x - at) < bestX) {
            bestX = std::abs(x - at);
            index = nearest->start + static_cast<int32_t>(i) + 1;
        }
    }
    return index;
}

// ---- TableLayout ----

const TableFrame* TableLayoutPart::frame() const
{
    // Resolved through the database on each call, so the part holds no pointer to the frame.
    return frameRef.GetDataBase() ? frameRef.GetDataBase()->query<TableFrame>(frameRef.GetUID()) : nullptr;
}

const StoryComposition* TableLayout::composition() const
{
    // The layout sits on the table model's own object, so its UID is also the table's, and the
    // model there names the story to look up.
    const TableModel* model = GetDataBase() ? GetDataBase()->query<TableModel>(GetUID()) : nullptr;
    return model ? compositionOf(GetDataBase(), model->story) : nullptr;
}

std::vector<TableLayoutPart> TableLayout::GetParts() const
{
    std::vector<TableLayoutPart> out;
    const StoryComposition* c = composition();
    if (!c)
        return out;
    for (const TablePart* p : c->partsOf(GetUID())) {
        TableLayoutPart part;
        part.isLast = p->last ? 1 : 0;
        part.headerRows = p->headerRows;
        part.bodyRows = p->bodyRows;
        part.footerRows = p->footerRows;
        part.frameRef = UIDRef(GetDataBase(), p->frame);
        part.frameBounds = p->bounds;
        part.transform = TransformUtils::InnerToPasteboardMatrix(part.frameRef);
        part.contentBounds = p->bounds;
        out.push_back(part);
    }
    return out;
}

int32_t TableLayout::GetPartCount() const
{
    const StoryComposition* c = composition();
    return c ? static_cast<int32_t>(c->partsOf(GetUID()).size()) : 0;
}

UIDRef TableLayout::GetFirstFrame() const
{
    const StoryComposition* c = composition();
    const std::vector<const TablePart*> parts = c ? c->partsOf(GetUID()) : std::vector<const TablePart*>();
    return parts.empty() ? UIDRef() : UIDRef(GetDataBase(), parts.front()->frame);
}

std::optional<TableRowLayout> TableLayout::GetRow(UID tableFrame, int32_t row) const
{
    const StoryComposition* c = composition();
    const TablePart* p = c ? c->partOfFrame(tableFrame) : nullptr;
    // The table check rejects a frame that shows a different table of the same story.
    const TableRowLayout* r = p && p->table == GetUID() ? p->rowAt(row) : nullptr;
    // Returns a copy, so the caller's row does not point into the composition.
    return r ? std::optional<TableRowLayout>(*r) : std::nullopt;
}

std::optional<TableRowLayout> TableLayout::GetRow(int32_t row) const
{
    const StoryComposition* c = composition();
    // A header row repeated in several parts is answered from the earliest one; use the overload
    // with a frame to read a later copy.
    if (c)
        for (const TablePart* p : c->partsOf(GetUID()))
            if (const TableRowLayout* r = p->rowAt(row))
                return *r;
    return std::nullopt;
}

void TableLayoutRegistry::registerAll(ClassRegistry& registry)
{
    registry.registerInterface<TableFrame>("TableFrame", false);
    registry.registerInterface<TableLayout>("TableLayout", false);
    registry.registerClass(kTableFrameBoss, "TableFrame", {IID_IHIERARCHY, IID_IGEOMETRY, IID_ITABLEFRAME, IID_IOWNEDITEM});
    // Adds the layout to the table model's class rather than a class of its own, which TableLayout
    // relies on when it queries TableModel by its own UID.
    registry.addInterfaces(kTableModelBoss, {IID_ITABLELAYOUT});
}

} // namespace host
