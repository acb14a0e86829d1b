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
#include <functional>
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
    bool updateAnswer = true;     // what update answers
    bool layerAnswer = true;      // what layerAction and changeKOVALinks answer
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
    // What createKOVATextIterator gives: a tag iterator standing on the table's tag; none when unset.
    std::function<std::unique_ptr<goxKOVATextIterator>()> tagIterator;
    // A table laid into its story (Tables::layTables): its anchor is a character of its own in
    // the story, rows are really deleted, and the space left and the owner frame come from the
    // part's frame, the part showing every row from the frame's top down.
    wchar_t anchorChar = 0;
    bool ownerKnown = true;
    bool flows = true;  // measures the space down through the story's frames (else distanceToFrameEnd)
    bool laidOut() const { return anchorChar != 0; }
    // The height of all rows, kept up to date by the helper's changes (so that measuring a long
    // table costs nothing per row).
    double heightTotal = 0.0;
    double rowsHeight() const { return heightTotal; }
    void sumHeights()
    {
        heightTotal = 0.0;
        for (double h : rowHeights)
            heightTotal += h;
    }

    int rows() const { return static_cast<int>(rowHeights.size()); }
    void setRows(const std::vector<double>& heights)
    {
        rowHeights = heights;
        contentHeights.assign(heights.size(), 0.0);
        cells.assign(heights.size(), std::vector<TableCell>());
        sumHeights();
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
    // The update roads log what reached the cell: "getUpdateQuery", "getUpdateData",
    // "update", "updateTableCell CONTENT", "layerAction RULE[ sections]", "changeKOVALinks RULE".
    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool section) override
    {
        fCell.story->log("getUpdateQuery");
        goxPageItemText::getUpdateQuery(query, options, section);
    }
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool writeback) override
    {
        fCell.story->log("getUpdateData");
        return goxPageItemText::getUpdateData(query, writeback);
    }
    bool update(const goxUpdateOptions&) override
    {
        fCell.story->log("update");
        return fCell.updateAnswer;
    }
    void updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef&, const goxTable&,
                         const goxPageItemTableHelper*, const goxUpdateOptions&) override
    {
        fCell.story->log("updateTableCell " + goxKOVAStringUtils::toUTF8(cell.fContent));
    }
    bool layerAction(const goxLayerMap&, bool sections, bool, DataUpdateRule rule, bool) override
    {
        fCell.story->log("layerAction " + std::to_string(rule) + (sections ? " sections" : ""));
        return fCell.layerAnswer;
    }
    bool changeKOVALinks(const goxKOVAObjectRef&, const goxLayerMap&, bool, DataUpdateRule rule) override
    {
        fCell.story->log("changeKOVALinks " + std::to_string(rule));
        return fCell.layerAnswer;
    }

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
    // The test's own iterator when it gives one; for a laid table: an iterator over its story
    // standing at the marked tag that holds its anchor; none when no tag holds it.
    std::unique_ptr<goxKOVATextIterator> createKOVATextIterator() override
    {
        if (fTable->tagIterator)
            return fTable->tagIterator();
        unsigned long start = 0, end = 0;
        if (!fTable->laidOut() || !fTable->story || !getPositionRange(start, end))
            return nullptr;
        fIteratorText = std::make_unique<StoryTextHelper>(fTable->story);
        auto iterator = std::make_unique<StoryTagIterator>(fIteratorText.get());
        while (iterator->next() != goxKOVATextIterator::kNone)
            if (iterator->getLocation() <= static_cast<long>(start) && static_cast<long>(start) < iterator->getEndLocation())
                return iterator;
        return nullptr;
    }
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
                const double before = fTable->rowHeights[i];
                fTable->rowHeights[i] = autoGrow ? std::max(size, fTable->contentHeights[i]) : size;
                fTable->heightTotal += fTable->rowHeights[i] - before;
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
            // A laid table keeps no cell items: its rows are what is measured.
            fTable->cells.emplace_back(fTable->laidOut() ? 0 : table.fRows[r].fCells.size());
        }
    }
    void deleteRows(unsigned long first, unsigned long end) override
    {
        fTable->log("deleteRows " + std::to_string(first) + " " + std::to_string(end));
        if (!fTable->laidOut())
            return;
        end = std::min<unsigned long>(end, fTable->rowHeights.size());
        for (unsigned long i = end; i-- > first;) {
            fTable->heightTotal -= fTable->rowHeights[i];
            fTable->rowHeights.erase(fTable->rowHeights.begin() + static_cast<long>(i));
            fTable->contentHeights.erase(fTable->contentHeights.begin() + static_cast<long>(i));
            fTable->cells.erase(fTable->cells.begin() + static_cast<long>(i));
        }
        layOut();
    }
    // A laid table flows on through the frames of its story after its own: the space they have
    // below its rows.
    double getDistanceToFrameEnd(bool) const override
    {
        const Frame* part = fStore.find(fPart);
        const Frame* owner = part ? fStore.find(part->parent) : nullptr;
        if (!fTable->laidOut() || !fTable->flows || !owner || !fTable->story)
            return fTable->distanceToFrameEnd;
        double room = owner->b - part->t;
        bool after = false;
        for (const goxPageItemIDData& id : fTable->story->parts) {
            const Frame* frame = fStore.find(id);
            if (after && frame)
                room += frame->b - frame->t;
            after = after || frame == owner;
        }
        return room - fTable->rowsHeight();
    }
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
    bool isFilledToEndOfLastFrame() const override
    {
        const Frame* part = fStore.find(fPart);
        const Frame* owner = part ? fStore.find(part->parent) : nullptr;
        return fTable->laidOut() && owner && part->t + fTable->rowsHeight() >= owner->b;
    }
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
    // A laid table loses its rows and its anchor: the part is gone from the story.
    void deleteToTableEnd() override
    {
        fTable->log("deleteToTableEnd " + std::to_string(fPart));
        if (!fTable->laidOut())
            return;
        fTable->setRows({});
        const size_t at = fTable->story ? fTable->story->text.find(fTable->anchorChar) : std::wstring::npos;
        if (at != std::wstring::npos)
            fTable->story->erase(static_cast<long>(at), static_cast<long>(at) + 1);
        if (Frame* part = fStore.find(fPart))
            part->exists = false;
    }
    bool getPositionRange(unsigned long& start, unsigned long& end) const override
    {
        if (fTable->laidOut()) {
            const size_t at = fTable->story ? fTable->story->text.find(fTable->anchorChar) : std::wstring::npos;
            if (at == std::wstring::npos)
                return false;
            start = at;
            end = at + 1;
            return true;
        }
        if (fTable->anchor < 0)
            return false;
        start = static_cast<unsigned long>(fTable->anchor);
        end = start + 1;
        return true;
    }
    // Below the laid part's rows down to the frame bottom given.
    double getRemainingSpace(unsigned long, double frameBottom, bool) override
    {
        const Frame* part = fStore.find(fPart);
        if (!fTable->laidOut() || !part)
            return 0.0;
        layOut();
        return frameBottom - part->b;
    }
    // A laid table not told otherwise reads its frame's bottom and height.
    bool getLimits(const goxPageItemText&, double& frameBottom, double& columnHeight) const override
    {
        const Frame* part = fStore.find(fPart);
        const Frame* owner = part ? fStore.find(part->parent) : nullptr;
        if (!fTable->limitsReadable && fTable->laidOut() && owner) {
            frameBottom = owner->b;
            columnHeight = owner->b - owner->t;
            return true;
        }
        if (!fTable->limitsReadable)
            return false;
        frameBottom = fTable->frameBottom;
        columnHeight = fTable->columnHeight;
        return true;
    }
    std::unique_ptr<goxPageItemText> getOwner() const override
    {
        const Frame* part = fStore.find(fPart);
        if (!fTable->laidOut() || !fTable->ownerKnown || !part || !part->parent)
            return nullptr;
        std::unique_ptr<goxPageItem> owner = fStore.item(part->parent);
        auto* text = dynamic_cast<goxPageItemText*>(owner.get());
        if (!text)
            return nullptr;
        owner.release();
        return std::unique_ptr<goxPageItemText>(text);
    }

private:
    // The part's frame ends below its rows.
    void layOut() const
    {
        if (Frame* part = fStore.find(fPart))
            part->b = part->t + fTable->rowsHeight();
    }

    std::unique_ptr<goxPageItem> cellItem(int row, int cell) const
    {
        return std::make_unique<TableCellItem>(fStore, fPart, fTable->cells[static_cast<size_t>(row)][cell]);
    }

    FrameStore& fStore;
    std::shared_ptr<TableHost> fTable;
    host::UID fPart;
    std::unique_ptr<StoryTextHelper> fIteratorText;  // the story the last iterator walks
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

    // Makes the story's insertTableFragment lay tables: each insertion makes a new host table with
    // the element, the first rows of the table value at their heights (points) and its anchor
    // character at the position, and one part in the story's frame below the parts already there.
    void layTables(const std::shared_ptr<Story>& story)
    {
        std::weak_ptr<Story> weak = story;
        story->tableInserter = [this, weak](size_t index, const goxTable& value, const goxXMLElement& element,
                                            long position, unsigned long rows, bool) {
            std::shared_ptr<Story> owner = weak.lock();
            const Frame* frame = owner ? frameOf(*owner, index) : nullptr;
            if (!frame)
                return std::unique_ptr<goxPageItemTable>();
            std::shared_ptr<TableHost> table = addTable(element, owner);
            table->anchorChar = static_cast<wchar_t>(0xE000 + table->id);
            std::vector<double> heights;
            for (unsigned long r = 0; r < rows && r < value.fRows.size(); ++r)
                heights.push_back(value.fRows[r].fHeight.fSize);
            table->setRows(heights);
            table->columnWidths.assign(value.fColumns.size(), 0.0);
            for (size_t c = 0; c < value.fColumns.size(); ++c)
                table->columnWidths[c] = value.fColumns[c].fWidth.fSize;
            double top = frame->t;
            for (const auto& [uid, other] : fParts)
                if (const Frame* part = fStore.find(uid); part && part->parent == frame->uid && other->laidOut())
                    top = std::max(top, part->b);
            table->ownerKnown = ownersKnown;
            table->flows = tablesFlow;
            Frame& part = addPart(table, *frame, frame->l, top, frame->r, top + table->rowsHeight());
            owner->insert(position, std::wstring(1, table->anchorChar));
            return this->table(part);
        };
    }
    // The laid tables, in the order they were made.
    std::vector<std::shared_ptr<TableHost>> laid() const
    {
        std::vector<std::shared_ptr<TableHost>> out;
        for (const auto& table : fTables)
            if (table->laidOut())
                out.push_back(table);
        return out;
    }
    // Whether the tables laid from now on know the frame that holds them (getOwner).
    bool ownersKnown = true;
    // Whether they measure the space left down through the story's frames (else they answer
    // their fixed distance to the frame's end).
    bool tablesFlow = true;
    // Makes the sequences of the record take the rows of every table back to a mark.
    void rollBackWith(SequenceRecord& record)
    {
        record.onMark = [this](unsigned long mark) {
            auto& saved = fMarks[mark];
            saved.clear();
            for (const auto& table : fTables)
                saved.push_back({table, table->rowHeights, table->contentHeights, table->cells});
        };
        record.onRollback = [this](unsigned long mark) {
            for (const Saved& saved : fMarks[mark]) {
                saved.table->rowHeights = saved.rowHeights;
                saved.table->contentHeights = saved.contentHeights;
                saved.table->cells = saved.cells;
                saved.table->sumHeights();
                for (host::UID uid : saved.table->parts)
                    if (Frame* part = fStore.find(uid); part && saved.table->laidOut())
                        part->b = part->t + saved.table->rowsHeight();
            }
        };
    }

private:
    struct Saved {
        std::shared_ptr<TableHost> table;
        std::vector<double> rowHeights, contentHeights;
        std::vector<std::vector<TableCell>> cells;
    };

    const Frame* frameOf(const Story& story, size_t index)
    {
        for (const auto& [uid, shown] : fStories)
            if (shown.first.get() == &story && shown.second == index)
                return fStore.find(uid);
        return nullptr;
    }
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
    std::map<unsigned long, std::vector<Saved>> fMarks;
};

}  // namespace kovatest
