#pragma once
// The host's story behind a text page item: a text frame with its linked frames, the text of one
// table cell, or a text range. Host-independent code reads and changes a story only through this
// interface; the host layer implements it. Positions are story indexes; a range runs from its
// start up to, not including, its end. Reference tags are part of the text: a tag in textual
// form occupies its characters, a structure element one marker character at each end.
// Operations report failure through their result and never throw. The operations keep the order
// of the virtual table.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "goxBaseClass.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItemIDData.h"
#include "goxReference.h"
#include "goxSpaceUsageModel.h"
#include "goxTable.h"
#include "goxXMLElement.h"

class goxPageItem;
class goxPageItemTable;
class goxPageItemTableHelper;
class goxUpdateOptions;
class goxVersionedRef;

class goxPageItemTextHelper : public goxBaseClass {
public:
    // The break `addBreakChar` inserts; generic code passes only 0.
    enum BreakType { kDefaultBreak = 0 };
    using RangeList = std::vector<std::pair<long, long>>;

    // 1. A helper over the same story, usable on its own; owned by the caller.
    virtual std::unique_ptr<goxPageItemTextHelper> clone() const = 0;
    // 2. Binds the helper to the page item the ID names.
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    // 3. Binds the helper to the text of the table model the ID names.
    virtual void resetPageItemTableModelIDData(const goxPageItemIDData& id) = 0;
    // 4. Inserts text: with `plain` set as the characters given (a tag's own text), else tagged
    // text is brought in with the formatting of the position and plain text as characters.
    virtual bool insertText(const std::wstring& text, long position, bool plain) = 0;
    // 5. Inserts a reference's resolved value, marked as a structure element with the element's keys.
    virtual bool insertResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long position) = 0;
    // 6. Replaces the range by the text, marked as above.
    virtual bool modifyResolvedAttrib(const std::wstring& text, const goxXMLElement& element, long start,
                                      long end) = 0;
    // 7. Replaces the range by new tagged text.
    virtual bool replaceResolvedAttrib(const std::wstring& text, long start, long end) = 0;
    // 8.
    virtual bool replaceText(const std::wstring& text, long start, long end) = 0;
    // 9. Copies the range, tags included, to the position.
    virtual bool duplicateText(long start, long end, long position) = 0;
    // 10. Marks the range as a structure element carrying the element's keys.
    virtual bool markRange(const goxXMLElement& element, long start, long end) = 0;
    // 11. Prepares the range for deletion.
    virtual void adjustRangeForDelete(long start, long end);
    // 12. An empty range succeeds and changes nothing; an end before the start fails.
    virtual bool deleteText(long start, long end) = 0;
    // 13. The story position nearest to a point of the frame.
    virtual long getInsertPos(double x, double y) = 0;
    // 14. Copies the whole text of this helper's frame into the target's story near the point.
    virtual void copyInto(goxPageItemTextHelper* target, double x, double y) = 0;
    // 15.
    virtual bool copyRangeInto(goxPageItemTextHelper* target, long start, long end, long position) = 0;
    // 16. Fits the frame's height to its content, not beyond the limit.
    virtual bool adjust(double limit) = 0;
    // 17. The page item data of the template section the frame lies in; false when none.
    virtual bool getTemplateSectionPageItemDataHolder(goxKOVAPageItemDataHolder& data);
    // 18. 0 without a frame to examine, 1 when the text overflows the frame, 2 when it does not.
    virtual int getOversetState() const = 0;
    // 19. A new linked frame below the height y continuing the story; empty for a trial, and
    // when it got no content. gotContent, when given, receives whether it got content.
    virtual std::unique_ptr<goxPageItem> createSplitPart(double y, double oldBottom, bool trial,
                                                         bool* gotContent) = 0;
    // 20. The page item that now stands for the given one after the story changed.
    virtual std::unique_ptr<goxPageItem> resyncPageItem(goxPageItem* item);
    // 21. With tagged true the references' tags are written as text; else plain characters.
    virtual std::wstring getText(long start, long end, bool tagged) const = 0;
    // 22. The characters without any conversion.
    virtual std::wstring getRawText(long start, long end) const = 0;
    // 23.
    virtual void applyStyle(const std::wstring& styleName, long start, long end) = 0;
    // 24. Appends the host's tagged-text formatting for a tag.
    virtual void appendFormattedTag(std::wstring& out, const std::wstring& tag, int a, int b) = 0;
    // 25. Removes the host's leading formatting tags when asked.
    virtual void removeUnwantedFormatting(std::wstring& text, bool remove) = 0;
    // 26. The frame's first and last position and the story's last position; optionally the
    // first position of the story thread and the last position shown in the frame.
    virtual void getTextRange(long& first, long& last, long& storyLast, long* threadStart,
                              long* lastShown) const = 0;
    // 27. Deletes the table anchored in the story; its anchor's position, -1 when the helper
    // stands for no table (a frame's text) and nothing was deleted.
    virtual long deleteTable() = 0;
    // 28. Deletes in one deletion the text from the first of the tables' anchors to the end of
    // the last of them; the start of the deleted range, 0 when nothing was deleted.
    virtual long deleteTables(const std::vector<goxPageItemTable*>& tables) = 0;
    // 29.
    virtual void replaceTable(const std::wstring& text) = 0;
    // 30, 31. Around a change of a table of the text.
    virtual void preTableChange();
    virtual void postTableChange();
    // 32. Rewrites the keys of the structure element at the position.
    virtual bool updateTagging(const goxXMLElement& element, long position) = 0;
    // 33. Stores a table cell's data with the cell's text (a frame's helper does nothing).
    virtual void setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element,
                                  const goxTable& table, const goxPageItemTableHelper* tableHelper) = 0;
    // 34.
    virtual std::wstring getWritebackText(long start, long end, const std::wstring& text) = 0;
    // 35, 36.
    virtual double getUsedWidth() const = 0;
    virtual double getUsedHeight() const = 0;
    // 37. Converts a table length to points in place.
    virtual void convertTableUnit(goxTable::Dimension& dimension) const = 0;
    // 38.
    virtual double getFrameWidth() const = 0;
    // 39. Inserts at the position an empty host table for the first rows of the table value (and
    // an empty last row when more follow), tagged with the element; done tells that these are
    // all of its rows. The new table part, the caller's; none when nothing was inserted.
    virtual std::unique_ptr<goxPageItemTable> insertTableFragment(const goxTable& table, const goxXMLElement& element,
                                                                  long position, unsigned long rows, bool done,
                                                                  int strokeOrder) = 0;
    // 40. The rectangles the range occupies.
    virtual std::vector<goxSpaceUsageModel::Rectangle> getSpaceUsage(long start, long end) const = 0;
    // 41. The IDs of all frames of the story, in story order.
    virtual std::vector<goxPageItemIDData> getParts() const = 0;
    // 42.
    virtual bool canModify() const = 0;
    // 43. Updates a table cell's text from the server value (a frame's helper does nothing).
    virtual void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable& table,
                                 const goxPageItemTableHelper* tableHelper, const goxUpdateOptions& options) = 0;
    // 44.
    virtual bool isSetHeightToContent() const;
    // 45. Host tagged text turned into the server's tagged text.
    virtual std::wstring stringToKOVA(const std::wstring& text, const std::wstring& other) = 0;
    // 46. Removes control characters in place; answers how many.
    virtual int removeControlChars(std::wstring& text) = 0;
    // 47. The parts of the range whose text can be exported, in order; by default the whole range.
    virtual RangeList getExportableRanges(long start, long end) const;
    // 48. Before a resolved value is inserted at the position; the host may amend the element.
    virtual void beginInsertResolvedAttrib(long position, goxXMLElement& element);
    // 49. The references the table cells of the story were placed from.
    virtual std::vector<goxReference> getTableCellOrigins() const;
    // 50.
    virtual bool isTableTextCell() const;
    // 51, 52.
    virtual void setLockState(bool lock) = 0;
    virtual bool isLocked() const = 0;
    // 53.
    virtual void setIgnoreTextWrap();
    // 54.
    virtual void addBreakChar(long position, BreakType type);
    // 55. False when the helper cannot.
    virtual bool insertIndexExport(const std::wstring& text, const goxXMLElement& element, long start, long end);
};
