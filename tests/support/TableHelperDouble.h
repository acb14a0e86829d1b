#pragma once
// Host tables for tests of the table page item and the table reference, without the host's table
// model. A TableHost is one host table: its stored tag element, its rows (height as laid out and
// the height their content needs), column widths, cells (each a small story double with the
// cell's content and references, and how its page item answers), header and footer rows, a call
// log and the alerts of refused header and footer runs. Its parts are table frames of the frame
// store, each in a text frame and showing a range of rows. TableHelperDouble is the table helper
// of one part; Tables makes the page items of the store's table and text frames (text frames
// over their story doubles) and hands out items for tests.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "goxPageItemTable.h"
#include "goxPageItemTableHelper.h"
#include "goxPageItemText.h"
#include "support/PageItemDoubles.h"
#include "support/StoryDoubles.h"

namespace kovatest {

// One cell of a host table.
struct TableCell {
    std::shared_ptr<Story> story = std::make_shared<Story>();
    goxTable::Row::Cell content;  // what getCell answers
    int applyAnswer = 1;          // what applyToTemplate answers
    bool takesRange = false;      // mutateToTextRange answers true
    bool reportsUsage = false;    // getSpaceUsage adds a text usage without object
};

struct TableHost {
    int id = 0;
    goxXMLElement tag;                  // the element stored on the table
    std::vector<double> rowHeights;     // the host's layout
    std::vector<double> contentHeights; // what each row's content needs (auto-growing rows grow to it)
    std::vector<double> columnWidths;
    std::vector<std::vector<TableCell>> cells;  // by row, in row order
    int headerFirst = -1, headerLast = -1;
    int footerFirst = -1, footerLast = -1;
    std::vector<std::string> calls;
    std::vector<std::string> alerts;
    int oversetState = 2;
    bool locked = false;
    bool canModify = true;
    long anchor = 0;                   // the story position of the table's anchor; -1: unreadable
    std::shared_ptr<Story> story;      // the story that holds the table
    bool splitRefused = false;         // a trial split answers "cannot"
    std::vector<host::UID> parts;      // its frames, in order
    // What getLimits answers (frame bottom and column height) when readable, and the space
    // below the table in its frame.
    bool limitsReadable = false;
    double frameBottom = 0.0;
    double columnHeight = 0.0;
    double distanceToFrameEnd = 0.0;
    // The rows [first, end) a part shows; a part not listed shows every row.
    std::map<host::UID, std::pair<unsigned long, unsigned long>> partRows;

    int rows() const { return static_cast<int>(rowHeights.size()); }
    void setRows(const std::vector<double>& heights)
    {
        rowHeights = heights;
        contentHeights.assign(heights.size(), 0.0);
        cells.assign(heights.size(), std::vector<TableCell>());
    }
    void log(const std::string& line) { calls.push_back(line); }
    // The calls that start with the prefix.
    std::vector<std::string> callsOf(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                out.push_back(call);
        return out;
    }
};

inline std::string tableNumber(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The page item of one cell: a text page item over the cell's story that answers as the cell says.
class TableCellItem : public goxPageItemText {
public:
    TableCellItem(FrameStore& store, host::UID frame, TableCell& cell)
        : goxPageItemText(new PageItemHelperDouble(store, frame), new StoryTextHelper(cell.story), nullptr),
          fCell(cell)
    {
    }
    goxTable::Row::Cell getCell() const override { return fCell.content; }
    int applyToTemplate(const goxPlaceData&, bool, ApplyCache&, unsigned long*, goxTemplateItem*) override
    {
        fCell.story->log("applyToTemplate");
        return fCell.applyAnswer;
    }
    bool mutateToTextRange(long, long) override { return fCell.takesRange; }
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& frame) const override
    {
        if (!fCell.reportsUsage)
            return;
        goxSpaceUsageModel::UsageInfo usage;
        usage.fType = 1;
        frame.fUsages.push_back(usage);
    }
    void setLockState(bool lock) override { fCell.story->log(lock ? "lock" : "unlock"); }
    void eraseVersionInformation() override { fCell.story->log("eraseVersionInformation"); }

private:
    TableCell& fCell;
};

class TableHelperDouble : public goxPageItemTableHelper {
public:
    TableHelperDouble(FrameStore& store, std::shared_ptr<TableHost> table, host::UID part)
        : fStore(store), fTable(std::move(table)), fPart(part)
    {
    }

    std::unique_ptr<goxPageItem> getItemForTableLocation(double x, double y) const override
    {
        fTable->log("getItemForTableLocation " + tableNumber(x) + " " + tableNumber(y));
        return fTable->cells.empty() || fTable->cells[0].empty() ? nullptr : cellItem(0, 0);
    }
    std::unique_ptr<goxPageItem> firstItem() const override
    {
        fRow = 0;
        fCell = -1;
        return nextItem();
    }
    std::unique_ptr<goxPageItem> nextItem() const override
    {
        ++fCell;
        while (fRow < fTable->cells.size() && fCell >= static_cast<int>(fTable->cells[fRow].size())) {
            ++fRow;
            fCell = 0;
        }
        return fRow < fTable->cells.size() ? cellItem(static_cast<int>(fRow), fCell) : nullptr;
    }
    int getIteratorRow() const override { return static_cast<int>(fRow); }
    int getIteratorCol() const override { return fCell; }
    int getIteratorNthCell() const override { return fCell; }
    std::unique_ptr<goxPageItem> getItemAt(int row, int cell) const override
    {
        if (row < 0 || row >= fTable->rows() || cell < 0 || cell >= static_cast<int>(fTable->cells[row].size()))
            return nullptr;
        return cellItem(row, cell);
    }
    goxVersionedRef getVersionedRef() const override { return goxVersionedRef(fTable->tag, nullptr); }
    goxXMLElement getXMLElement() const override { return fTable->tag; }
    void setXMLElement(const goxXMLElement& tag) override
    {
        fTable->log("setXMLElement");
        fTable->tag = tag;
    }
    std::unique_ptr<goxKOVATextIterator> createKOVATextIterator() override { return nullptr; }
    std::unique_ptr<goxPageItemTextHelper> createTextHelper() override
    {
        return fTable->story ? std::make_unique<StoryTextHelper>(fTable->story) : nullptr;
    }
    void resize(bool columns, unsigned long first, unsigned long end, double size, bool autoGrow) const override
    {
        fTable->log(std::string("resize ") + (columns ? "columns " : "rows ") + std::to_string(first) + " " +
                    std::to_string(end) + " " + tableNumber(size) + (autoGrow ? " grow" : " fixed"));
        for (unsigned long i = first; i < end; ++i) {
            if (columns) {
                if (i < fTable->columnWidths.size())
                    fTable->columnWidths[i] = size;
            } else if (i < fTable->rowHeights.size()) {
                fTable->rowHeights[i] = autoGrow ? std::max(size, fTable->contentHeights[i]) : size;
            }
        }
    }
    void increaseSize(bool, int, double) const override {}
    double setColumnWidthToUsed(int) override { return 0.0; }
    void appendRows(const goxTable& table, unsigned long first, unsigned long end) override
    {
        fTable->log("appendRows " + std::to_string(first) + " " + std::to_string(end));
        for (unsigned long r = first; r < end && r < table.fRows.size(); ++r) {
            fTable->rowHeights.push_back(0.0);
            fTable->contentHeights.push_back(0.0);
            fTable->cells.emplace_back(table.fRows[r].fCells.size());
        }
    }
    void deleteRows(unsigned long first, unsigned long end) override
    {
        fTable->log("deleteRows " + std::to_string(first) + " " + std::to_string(end));
    }
    double getDistanceToFrameEnd(bool) const override { return fTable->distanceToFrameEnd; }
    int getNumRows() const override { return fTable->rows(); }
    double getRowHeight(int row) const override
    {
        return row >= 0 && row < fTable->rows() ? fTable->rowHeights[static_cast<size_t>(row)] : 0.0;
    }
    double getColWidth(int column) const override
    {
        return column >= 0 && column < static_cast<int>(fTable->columnWidths.size()) ? fTable->columnWidths[column]
                                                                                      : 0.0;
    }
    bool isFilledToEndOfLastFrame() const override { return false; }
    void setHeader(int first, int last) override
    {
        fTable->log("setHeader " + std::to_string(first) + " " + std::to_string(last));
        if (first != 0 || last < first || last >= fTable->rows() - 1) {
            fTable->alerts.push_back("0xa7a00kKOVATableHeaderInvalid");
            return;
        }
        fTable->headerFirst = first;
        fTable->headerLast = last;
    }
    void setFooter(int first, int last) override
    {
        fTable->log("setFooter " + std::to_string(first) + " " + std::to_string(last));
        if (last != fTable->rows() - 1 || first > last || first < 0) {
            fTable->alerts.push_back("0xa7a00kKOVATableFooterInvalid");
            return;
        }
        fTable->footerFirst = first;
        fTable->footerLast = last;
    }
    void tableDone() override { fTable->log("tableDone"); }
    bool canModify() const override { return fTable->canModify; }
    void setKeepNext(int row) override { fTable->log("setKeepNext " + std::to_string(row)); }
    bool isLastFrame() const override { return fTable->parts.empty() || fTable->parts.back() == fPart; }
    bool adjust(double height) override
    {
        fTable->log("adjust " + tableNumber(height));
        return false;
    }
    int getOversetState() const override { return fTable->oversetState; }
    std::unique_ptr<goxPageItem> createSplitPart(double at, double, bool trial, bool* ok) override
    {
        fTable->log(std::string("createSplitPart ") + tableNumber(at) + (trial ? " trial" : ""));
        if (trial) {
            if (ok && fTable->splitRefused)
                *ok = false;
            return nullptr;
        }
        return nullptr;
    }
    void setLockState(bool locked) override
    {
        fTable->log(locked ? "lock" : "unlock");
        fTable->locked = locked;
    }
    bool isLocked() const override { return fTable->locked; }
    unsigned long getPartRowCount() const override
    {
        const auto shown = fTable->partRows.find(fPart);
        return shown == fTable->partRows.end() ? static_cast<unsigned long>(fTable->rows())
                                               : shown->second.second - shown->second.first;
    }
    double getPartRowHeight(unsigned long row) const override
    {
        const auto shown = fTable->partRows.find(fPart);
        const unsigned long first = shown == fTable->partRows.end() ? 0 : shown->second.first;
        return getRowHeight(static_cast<int>(first + row));
    }
    // The page of the part's frame.
    int getPartPageIndex() const override
    {
        const Frame* frame = fStore.find(fPart);
        return frame ? frame->page : -1;
    }
    void deleteToTableEnd() override { fTable->log("deleteToTableEnd " + std::to_string(fPart)); }
    bool getPositionRange(unsigned long& start, unsigned long& end) const override
    {
        if (fTable->anchor < 0)
            return false;
        start = static_cast<unsigned long>(fTable->anchor);
        end = start + 1;
        return true;
    }
    double getRemainingSpace(unsigned long, double, bool) override { return 0.0; }
    bool getLimits(const goxPageItemText&, double& frameBottom, double& columnHeight) const override
    {
        if (!fTable->limitsReadable)
            return false;
        frameBottom = fTable->frameBottom;
        columnHeight = fTable->columnHeight;
        return true;
    }
    std::unique_ptr<goxPageItemText> getOwner() const override { return nullptr; }

private:
    std::unique_ptr<goxPageItem> cellItem(int row, int cell) const
    {
        return std::make_unique<TableCellItem>(fStore, fPart, fTable->cells[static_cast<size_t>(row)][cell]);
    }

    FrameStore& fStore;
    std::shared_ptr<TableHost> fTable;
    host::UID fPart;
    mutable size_t fRow = 0;
    mutable int fCell = -1;
};

// The tables and stories of a frame store: makes table page items for table frames and text page
// items over their stories for text frames that have one.
class Tables {
public:
    explicit Tables(FrameStore& store) : fStore(store)
    {
        store.maker = [this](host::UID uid) { return make(uid); };
    }
    ~Tables() { fStore.maker = nullptr; }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    // A text frame showing frame `index` of the story.
    Frame& addText(const std::shared_ptr<Story>& story, size_t index, double l, double t, double r, double b)
    {
        Frame& frame = fStore.add(Frame::Text, L"Layer", l, t, r, b);
        fStories[frame.uid] = {story, index};
        story->parts.push_back(fStore.idOf(frame.uid));
        return frame;
    }
    // A new host table whose element is `tag`, held by the story.
    std::shared_ptr<TableHost> addTable(const goxXMLElement& tag, const std::shared_ptr<Story>& story = nullptr)
    {
        auto table = std::make_shared<TableHost>();
        table->id = static_cast<int>(fTables.size()) + 1;
        table->tag = tag;
        table->story = story;
        fTables.push_back(table);
        return table;
    }
    // A part of the table in the text frame, with the part's bounds.
    Frame& addPart(const std::shared_ptr<TableHost>& table, const Frame& text, double l, double t, double r, double b)
    {
        Frame& frame = fStore.add(Frame::Table, L"Layer", l, t, r, b);
        frame.parent = text.uid;
        frame.table = table->id;
        fParts[frame.uid] = table;
        table->parts.push_back(frame.uid);
        return frame;
    }
    std::unique_ptr<goxPageItemTable> table(const Frame& part)
    {
        return std::unique_ptr<goxPageItemTable>(static_cast<goxPageItemTable*>(make(part.uid).release()));
    }
    std::unique_ptr<goxPageItemText> text(const Frame& frame)
    {
        return std::unique_ptr<goxPageItemText>(static_cast<goxPageItemText*>(make(frame.uid).release()));
    }

private:
    std::unique_ptr<goxPageItem> make(host::UID uid)
    {
        if (const auto part = fParts.find(uid); part != fParts.end())
            return std::make_unique<goxPageItemTable>(new PageItemHelperDouble(fStore, uid),
                                                      new TableHelperDouble(fStore, part->second, uid));
        if (const auto story = fStories.find(uid); story != fStories.end())
            return std::make_unique<goxPageItemText>(new PageItemHelperDouble(fStore, uid),
                                                     new StoryTextHelper(story->second.first, story->second.second),
                                                     nullptr);
        return nullptr;
    }

    FrameStore& fStore;
    std::vector<std::shared_ptr<TableHost>> fTables;
    std::map<host::UID, std::shared_ptr<TableHost>> fParts;
    std::map<host::UID, std::pair<std::shared_ptr<Story>, size_t>> fStories;
};

}  // namespace kovatest
