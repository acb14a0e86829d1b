#pragma once
// The host table helper: goxPageItemTableHelper over one host table, bound to the table model
// (kind 1) or one of its table frames, one part of a table running through several columns
// (kind 2); anything else gives kind 0 and neutral answers. It reads and changes the table's
// structure element, rows, row heights and column widths, header, footer and keep-with-next rows,
// gives a text helper and a tag iterator over the table's story, and walks the table's cells as
// text page items (a table page item helper and a cell text helper each). Every change is one host
// table command, run inside the caller's command sequence.
#include <memory>
#include <set>

#include "goxPageItemTableHelper.h"
#include "host/Table.h"
#include "host/UIDRef.h"

namespace host {
class FrameList;
class TableTextContainer;
}

class goxPageItemText;
class inKOVATextIteratorTextHelperAdaptor;

class inKOVAPageItemTableHelper : public goxPageItemTableHelper {
public:
    explicit inKOVAPageItemTableHelper(const host::UIDRef& table);
    ~inKOVAPageItemTableHelper() override;

    // --- goxPageItemTableHelper, in slot order ---
    // The cell whose part holds the pasteboard point (1e-8 on every edge); a later part's hit
    // wins.
    std::unique_ptr<goxPageItem> getItemForTableLocation(double x, double y) const override;
    // The cells by row, then column, each once at its anchor: of the whole table for a table
    // model; for a table frame, of the rows it shows, and for the table's last part also of the
    // rows that fit no frame.
    std::unique_ptr<goxPageItem> firstItem() const override;
    std::unique_ptr<goxPageItem> nextItem() const override;
    // -1 without a current cell.
    int getIteratorRow() const override;
    int getIteratorCol() const override;
    // How many cells begin in the current cell's row before it; -1 without a current cell.
    int getIteratorNthCell() const override;
    // The cell reached by advancing the host's cell order n times from (row, 0).
    std::unique_ptr<goxPageItem> getItemAt(int row, int cell) const override;
    goxVersionedRef getVersionedRef() const override;
    goxXMLElement getXMLElement() const override;
    void setXMLElement(const goxXMLElement& tag) override;
    // A tag iterator over the table's story at the table's end, its data length the table's span.
    // The adaptor it reads through lives until the next call or the helper's end.
    std::unique_ptr<goxKOVATextIterator> createKOVATextIterator() override;
    std::unique_ptr<goxPageItemTextHelper> createTextHelper() override;
    void resize(bool columns, unsigned long first, unsigned long end, double size, bool autoGrow) const override;
    // Grows a row or column by the delta (a row with auto-grow).
    void increaseSize(bool columns, int index, double delta) const override;
    // The widest used width of the column's own single-column cells; the column takes it. 0 and
    // no change when no cell uses any.
    double setColumnWidthToUsed(int column) override;
    // Appends the rows of [first, end) of the table value, the host table's empty last row taking
    // the value's last row; at the value's end the tag's empty-last-row flag is cleared.
    void appendRows(const goxTable& table, unsigned long first, unsigned long end) override;
    void deleteRows(unsigned long first, unsigned long end) override;
    double getDistanceToFrameEnd(bool flag) const override;
    // The room between the table's end (its placeholder row left out) and the bottom of the frame
    // it ends in, or the page's bottom margin line when that is higher; with toStoryEnd the heights
    // of the story's later frames added. isLast: the table ends in the story's last frame. False
    // (distance 0, isLast true) when it cannot be measured.
    bool getDistanceToFrameEnd(bool toStoryEnd, double& distance, bool& isLast) const;
    int getNumRows() const override;
    // The row's height as the table geometry answers it; 0 (logged) outside the table.
    double getRowHeight(int row) const override;
    double getColWidth(int column) const override;
    bool isFilledToEndOfLastFrame() const override;
    void setHeader(int first, int last) override;
    void setFooter(int first, int last) override;
    void tableDone() override;
    // False when the table's story is locked.
    bool canModify() const override;
    void setKeepNext(int row) override;
    bool isLastFrame() const override;
    void setLockState(bool locked) override;
    bool isLocked() const override;
    unsigned long getPartRowCount() const override;
    double getPartRowHeight(unsigned long row) const override;
    void deleteToTableEnd() override;
    bool getPositionRange(unsigned long& start, unsigned long& end) const override;
    bool isGreaterThanColumnHeight(double height) const override;
    int getPartPageIndex() const override;
    double getRemainingSpace(unsigned long start, double frameBottom, bool last) override;
    bool getLimits(const goxPageItemText& text, double& frameBottom, double& columnHeight) const override;
    std::unique_ptr<goxPageItemText> getOwner() const override;

    // --- Added here ---
    int getBindingKind() const { return fBindingKind; }
    const host::UIDRef& getTableRef() const { return fTable; }
    host::UIDRef getModelUIDRef() const;
    // Compose the table's story where its frames need it.
    void recompose() const;
    void recompose(const host::FrameList& frameList) const;
    void recompose(const host::TableTextContainer& container) const;
    // Composes the container's story where a frame needs it; false when it has no story or frames.
    bool recomposeStory(const host::TableTextContainer& container) const;
    // A cell page item for the address.
    std::unique_ptr<goxPageItem> makeCellItem(const host::GridAddress& cell) const;

private:
    template <class T>
    const T* queryModel(const char* name) const;
    // The walk's current cell; null without one.
    const host::GridAddress* currentCell() const;

    host::UIDRef fTable;
    int fBindingKind = 0;
    mutable std::set<host::GridAddress> fWalkCells;
    mutable std::set<host::GridAddress>::const_iterator fWalkPosition = fWalkCells.end();
    std::unique_ptr<inKOVATextIteratorTextHelperAdaptor> fIteratorTextHelper;
};
