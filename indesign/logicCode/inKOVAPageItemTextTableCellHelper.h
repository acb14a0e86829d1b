#pragma once
// The text helper of one table cell: the story text helper redirected to the cell's text inside
// the table's story. The range is the cell's text without its end mark; the frame's structure
// element is the cell's own element, so that a whole cell can be one reference; tagging inside a
// cell first tags the table (each cell a "KOVAREF" element) and puts new elements under the
// cell's element. Held by the table model or one table frame and the cell's address; every call
// reaches the host afresh, so a helper made from a table frame keeps working while the table is
// edited.
#include <memory>
#include <string>
#include <vector>

#include "host/Table.h"
#include "host/TableLayout.h"
#include "inKOVAPageItemBaseTextHelper.h"

class goxReference;
class goxTextRef;
class goxKOVADocDataHolder;

class inKOVAPageItemTextTableCellHelper : public inKOVAPageItemBaseTextHelper {
public:
    // The attribute of a cell's element that keeps the references the cell was filled from.
    inline static const std::wstring CELLORIGINS = L"CELLORIGINS";

    inKOVAPageItemTextTableCellHelper(const host::UIDRef& tableRef, const host::GridAddress& cell);
    ~inKOVAPageItemTextTableCellHelper() override = default;

    // --- goxPageItemTextHelper ---
    std::unique_ptr<goxPageItemTextHelper> clone() const override;
    // Rebinds the table; the cell stays.
    void setPageItemIDData(const goxPageItemIDData& id) override;
    // Text that opens with a tag carrying attributes first turns a whole-cell reference into an
    // inline one.
    bool insertText(const std::wstring& text, long position, bool plain) override;
    bool insertResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long position) override;
    // Over the whole cell of a cell element with attributes: the cell element takes the element's.
    bool modifyResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long start, long end) override;
    // Over the whole cell: the cell element loses its attributes.
    bool replaceResolvedAttrib(const std::wstring& text, long start, long end) override;
    using inKOVAPageItemBaseTextHelper::markRange;
    // Tags the table first when it is untagged (start and end moved past the markers that puts
    // before the cell); the new element goes under the cell's element.
    bool markRange(const goxXMLElement& element, long start, long end) override;
    // The cell's text index nearest the pasteboard point; past the end mark when no shown line
    // gives an earlier one.
    long getInsertPos(double x, double y) override;
    void copyInto(goxPageItemTextHelper* target, double x, double y) override;
    bool adjust(double limit) override;
    std::unique_ptr<goxPageItem> createSplitPart(double y, double oldBottom, bool trial, bool* gotContent) override;
    void applyStyle(const std::wstring& styleName, long start, long end) override;
    // The cell's text without its end mark; lastShown ends with what the cell's part shows.
    void getTextRange(long& first, long& last, long& storyLast, long* threadStart, long* lastShown) const override;
    // Fills the cell from the server cell: merged over its spans (cut to the table), its rules and
    // insets, paragraph style, fill, rotation, vertical justification and text direction, its
    // references recorded ("CELLORIGINS"), then its content as text with reference tags or as an
    // inline graphic.
    void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element, const goxTable& table,
                          const goxPageItemTableHelper* tableHelper) override;
    // Brings the cell up to date from the server cell under the options: its inline graphics, or
    // its text (rewritten when changed or forced, else its reference renewed).
    void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable& table,
                         const goxPageItemTableHelper* tableHelper, const goxUpdateOptions& options) override;
    // The references the cell was filled from (type, attribute and object), in their order.
    std::vector<goxReference> getTableCellOrigins() const override;
    std::vector<goxPageItemIDData> getParts() const override;
    // The widest paragraph of the cell's text laid out on one line: the widths of its composed
    // lines in the cell summed; 0 when no part shows the cell.
    double getUsedWidth() const override;
    bool isTableTextCell() const override;

    // --- inKOVAPageItemBaseTextHelper ---
    // The cell's left and right insets.
    double getLeftRightInsets() const override;
    const host::TextModel* getTextModel() const override;
    host::XMLReference getFrameXMLReference() const override;

    // --- Added here ---
    virtual double getTopBottomInsets() const;
    virtual void linkTo(goxPageItemTextHelper* other);
    virtual void setFillColour(const std::wstring& colourName, double tint);

    // 1 table model, 2 table frame, 0 neither.
    int getBindingKind() const { return fBindingKind; }
    const host::GridAddress& getCellAddress() const { return fCellAddress; }
    host::UIDRef getModelUIDRef() const;
    // The table frame that shows the cell; null when none does.
    const host::TableFrame* queryTableFrame() const;
    // The cell's text in the story; nullopt when it cannot be reached.
    std::optional<host::CellThread> queryStoryThread() const;
    // The heights of `rows` rows from the cell's row on.
    double getRowHeight(int rows) const;

    // --- Structure ---
    bool checkStoryTag();
    // Tags an untagged table with the element's name (cells "KOVAREF") and attributes.
    bool tagTable(const goxXMLElement& element);
    // The document's tag of that name, made when missing; null on failure.
    static host::UIDRef acquireTag(const host::UIDRef& documentRef, const std::wstring& name);

    // --- Cell data ---
    // The cell's rules, side by side in passes of equal line style names, and its insets.
    void setTableCellStroke(const goxTable::Row::Cell& cell, const host::TableCommands& tableCommands,
                            const host::GridArea& area, const goxTable& table);
    // The cell's non-zero insets from the table's rules, in one apply.
    void setTableCellInset(const goxTable& table, const goxKOVADocDataHolder& docData,
                           const host::TableCommands& tableCommands);
    // Replaces the cell's content with an inline graphic of the cell's first reference.
    void setAssetCell(const goxTable& table, const goxTable::Row::Cell& cell, int columns, int rows,
                      const goxXMLElement& element, const goxPageItemTableHelper* tableHelper);
    // Records the cell's references on its structure element ("CELLORIGINS").
    void setCellOrigins(const goxTable::Row::Cell& cell);
    // The "width" and "height" parameters of an asset transformation "kova://…?width=…&height=…";
    // false when it carries neither.
    static bool useTransformation(double& width, double& height, const std::wstring& url);

    // --- Cell references ---
    // The cell element's name and attributes; empty when it has none.
    goxTextRef getFrameTextRef() const;
    void updateCellReference(const goxReference& reference, const std::wstring& text, const goxXMLElement& element);
    void markCellAsReference(const goxReference& reference, const std::wstring& text, const goxXMLElement& element);
    // Appends the text from `position` up to the reference's start as text, then the value as a
    // tagged reference; `position` moves to the reference's end.
    void insertCellReference(const goxReference& reference, const std::wstring& text, long& position,
                             const goxXMLElement& element);
    // At the cell's start or end: the reference on the cell element moves onto a new element
    // around the cell's text, which keeps only "CELLORIGINS"; at the end `position` moves past
    // the new markers.
    void convertCellElementToInline(long& position, const goxXMLElement& element);
    // Applies the paragraph style (made when missing) over the cell's text, its character style
    // applied again first.
    void setParagraphStyle(const std::wstring& name);

private:
    void setBindingKind();
    const host::TableModel* queryTableModel() const;
    // A text reference with the element's dimensions and the reference's object and attribute.
    static goxTextRef makeReference(const goxReference& reference, const goxXMLElement& element);
    // The sum of two of the cell's insets (by their attribute classes).
    double sumOfInsets(const char* function, host::ClassID first, host::ClassID second) const;

    host::UIDRef fTableRef;
    int fBindingKind = 0;
    host::GridAddress fCellAddress;
};
