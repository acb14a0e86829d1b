#pragma once
// The layout of tables, read from the last composition of their stories (host/TextComposer.h).
//
// A table that runs through several parcels has one part in each, and each part one table frame
// (class 0xb651): a transient object of the document (never saved, journaled or compared) that the
// composition makes, keeps while the part stays (its UID with it) and deletes with the part. Its
// parent in the hierarchy is the story frame (the column, an entry of the story's frame list) that
// holds it, so its inner coordinates are those of the text frame's spline; it carries the
// hierarchy, its geometry (the part's bounds), the table frame interface (0xb62e) and the owned
// item interface (0x282). The table model carries the table layout (0xb65f): its parts in order.
// Nothing here composes: callers compose first (the frame list composer, the document's
// recompose), and the two state queries of a table frame tell whether that is needed.
#include <optional>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"
#include "host/Table.h"
#include "host/TextComposer.h"
#include "host/UIDRef.h"

namespace host {

class ClassRegistry;

// What GetCellBounds answers.
enum TableCellBoundsKind : int32_t {
    kCellBoundsOuter = 0,  // the cell's rectangle (any value but the one below)
    kCellBoundsText = 1,   // its text area: the rectangle less its insets
};

// On a table frame: one part of a table.
class TableFrame : public ComponentOf<TableFrame, IID_ITABLEFRAME> {
public:
    UID story = kInvalidUID;
    UID table = kInvalidUID;
    friend bool operator==(const TableFrame&, const TableFrame&) = default;

    // The part it shows in the story's last composition; null when it shows none any more.
    const TablePart* part() const;
    // The two state queries: the frame shows a part of the table's last composition
    // (IsLayoutValid); the story needs no composing up to the end of that part (IsComposed).
    bool IsLayoutValid() const;
    bool IsComposed() const;
    UIDRef GetModelRef() const;
    // The story frame (a column, an entry of the story's frame list) that holds it.
    UIDRef GetFrameRef() const;
    // Its bounds in its inner coordinates (those of the text frame's spline), and the transform.
    PMRect GetBounds() const;
    PMMatrix GetInnerToPasteboardMatrix() const;
    // The rows it shows, top to bottom: its (repeated) header rows, its body rows, its footer rows.
    int32_t GetRowCount() const;
    std::vector<int32_t> GetRows() const;
    bool ShowsRow(int32_t row) const;
    bool ShowsCol(int32_t col) const;
    // 1 when it shows every cell of the area, 0 otherwise.
    int32_t ContainsArea(const GridArea& area) const;
    // The bounds of a cell it shows (a merged cell's whole rectangle), in its inner coordinates;
    // the empty rectangle for a cell it does not show.
    PMRect GetCellBounds(GridAddress cell, int32_t kind = kCellBoundsOuter) const;
    // The height of a row as laid out in this part; 0 when it does not show the row.
    double GetRowHeight(int32_t row) const;
    // The cell at a point given from the top left of its bounds; {kBadCoord, kBadCoord} for none.
    GridAddress HitTest(const PMPoint& fromTopLeft) const;
    // The characters of a cell's text it shows (from the cell's first on, its end mark included
    // when the whole text shows); -1 for a cell it does not show.
    int32_t GetCellShownSpan(GridAddress cell) const;
    // The text index nearest a point (inner coordinates) on the cell's shown lines; -1 for a cell
    // it does not show.
    int32_t GetCellTextIndex(GridAddress cell, const PMPoint& point) const;
};

// One part as the table layout lists it.
struct TableLayoutPart {
    int32_t isLast = 0;  // 1 when the table ends in this part
    RowRange headerRows;
    RowRange bodyRows;   // the table rows laid out in the part, as row indexes
    RowRange footerRows;
    UIDRef frameRef;     // its table frame
    PMRect frameBounds;  // with its own transform
    PMMatrix transform;
    PMRect contentBounds;  // placed by the table frame's transform
    const TableFrame* frame() const;
};

// On the table model: the parts of the table in story order (empty before the story is composed,
// and when the table lies in overset text).
class TableLayout : public ComponentOf<TableLayout, IID_ITABLELAYOUT> {
public:
    friend bool operator==(const TableLayout&, const TableLayout&) = default;
    std::vector<TableLayoutPart> GetParts() const;
    int32_t GetPartCount() const;
    // The first part's table frame; the null reference without parts.
    UIDRef GetFirstFrame() const;
    // A row as laid out in the part of a table frame; nullopt when that part does not show it.
    std::optional<TableRowLayout> GetRow(UID tableFrame, int32_t row) const;
    // The row as laid out in the first part that shows it; nullopt when none does.
    std::optional<TableRowLayout> GetRow(int32_t row) const;

private:
    const StoryComposition* composition() const;
};

class TableLayoutRegistry {
public:
    static void registerAll(ClassRegistry& registry);
};

} // namespace host
