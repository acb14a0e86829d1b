#pragma once
// The abstract host side of one part of a placed host table: the part one text frame shows. The
// table page item reads and changes the host table only through it; the host layer implements
// it. Row and column indexes are 0-based indexes of the whole host table, except where an
// operation says it concerns the rows of this part only; sizes are in points.
//
// The cell walk is state of the helper: firstItem starts it (a second firstItem restarts it),
// nextItem advances it, and the iterator queries describe the cell of the item the walk gave
// last. Items, iterators, text helpers, split parts and owners it hands out are the caller's.
// The operations keep the order of the virtual table.
#include <memory>

#include "goxBaseClass.h"
#include "goxTable.h"
#include "goxVersionedRef.h"
#include "goxXMLElement.h"

class goxKOVATextIterator;
class goxPageItem;
class goxPageItemText;
class goxPageItemTextHelper;

class goxPageItemTableHelper : public goxBaseClass {
public:
    ~goxPageItemTableHelper() override = default;

    // 1. The cell item at that page location; none when no cell lies there.
    virtual std::unique_ptr<goxPageItem> getItemForTableLocation(double x, double y) const = 0;
    // 2, 3. The cell walk: a text page item for a text cell, an image page item for an image
    // cell; none after the last cell.
    virtual std::unique_ptr<goxPageItem> firstItem() const = 0;
    virtual std::unique_ptr<goxPageItem> nextItem() const = 0;
    // 4-6. Row, column and index within its row (cells covered by spans do not count) of the
    // walk's current cell; a negative row marks a cell callers skip.
    virtual int getIteratorRow() const = 0;
    virtual int getIteratorCol() const = 0;
    virtual int getIteratorNthCell() const = 0;
    // 7. The item of the cell at that row and index within the row.
    virtual std::unique_ptr<goxPageItem> getItemAt(int row, int cell) const = 0;
    // 8. The tag element stored on the table read as a versioned reference.
    virtual goxVersionedRef getVersionedRef() const = 0;
    // 9, 10. The tag element stored on the table; the next get gives back what set stored.
    virtual goxXMLElement getXMLElement() const = 0;
    virtual void setXMLElement(const goxXMLElement& tag) = 0;
    // 11. A tag iterator over the story that holds the table.
    virtual std::unique_ptr<goxKOVATextIterator> createKOVATextIterator() = 0;
    // 12. A text helper over that story.
    virtual std::unique_ptr<goxPageItemTextHelper> createTextHelper() = 0;
    // 13. Gives rows (columns false) or columns first to end - 1 the size; for rows, autoGrow
    // lets each row grow beyond it to fit its content.
    virtual void resize(bool columns, unsigned long first, unsigned long end, double size, bool autoGrow) const = 0;
    // 14. Inserts a row (column) after the index with the size.
    virtual void increaseSize(bool columns, int index, double size) const = 0;
    // 15. Fits the column to the width its text uses and gives that width.
    virtual double setColumnWidthToUsed(int column) = 0;
    // 16. Appends rows first to end - 1 of the table value to this part.
    virtual void appendRows(const goxTable& table, unsigned long first, unsigned long end) = 0;
    // 17. Deletes rows first to end - 1.
    virtual void deleteRows(unsigned long first, unsigned long end);
    // 18. The space between the table's end and its frame's end; 0 when unknown.
    virtual double getDistanceToFrameEnd(bool flag) const = 0;
    // 19-21.
    virtual int getNumRows() const = 0;
    virtual double getRowHeight(int row) const = 0;
    virtual double getColWidth(int column) const = 0;
    // 22. The table fills its last frame to the end.
    virtual bool isFilledToEndOfLastFrame() const = 0;
    // 23. Rows first to last (both included) become header rows; the host takes only a run that
    // starts at row 0 and leaves a body row, else it alerts and changes nothing.
    virtual void setHeader(int first, int last) = 0;
    // 24. Rows first to last become footer rows; only a run that ends at the last row is taken.
    virtual void setFooter(int first, int last) = 0;
    // 25. The rows of a placement or update are written.
    virtual void tableDone() = 0;
    // 26. The story that holds the table may be changed.
    virtual bool canModify() const = 0;
    // 27. Keeps the row with the next one.
    virtual void setKeepNext(int row);
    // 28. The table ends in this part's frame.
    virtual bool isLastFrame() const = 0;
    // 29. Fits the table part to the height.
    virtual bool adjust(double height);
    // 30. 0 when nothing of the part is overset.
    virtual int getOversetState() const;
    // 31. The frame's bottom is already at `at` (it was at oldBottom). A trial only tells
    // through ok whether the table can split there; otherwise the new part below the split.
    virtual std::unique_ptr<goxPageItem> createSplitPart(double at, double oldBottom, bool trial, bool* ok);
    // 32, 33. The host's own lock of the table.
    virtual void setLockState(bool locked) = 0;
    virtual bool isLocked() const = 0;
    // 34, 35. The rows this part shows and their heights (index within the part).
    virtual unsigned long getPartRowCount() const = 0;
    virtual double getPartRowHeight(unsigned long row) const = 0;
    // 36. Deletes the table's rows from this part to the table's end.
    virtual void deleteToTableEnd() = 0;
    // 37. The story range of the table's anchor; false when it cannot be read.
    virtual bool getPositionRange(unsigned long& start, unsigned long& end) const = 0;
    // 38.
    virtual bool isGreaterThanColumnHeight(double height) const;
    // 39. The page that shows this part; -1 for none.
    virtual int getPartPageIndex() const;
    // 40. The space left below the table after the story was laid out again; negative when the
    // rows no longer fit.
    virtual double getRemainingSpace(unsigned long start, double frameBottom, bool last) = 0;
    // 41. The frame's bottom, limited to the first column of its page, and that column's height.
    virtual bool getLimits(const goxPageItemText& text, double& frameBottom, double& columnHeight) const = 0;
    // 42. A new text page item for the frame that holds this part.
    virtual std::unique_ptr<goxPageItemText> getOwner() const = 0;
};
