#include "host/TextComposer.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/Session.h"
#include "host/Table.h"
#include "host/TableLayout.h"
#include "host/TextFrames.h"
#include "host/TextStyles.h"

namespace host {

namespace {

constexpr double kFitTolerance = 1e-8;

// Walks the character and paragraph runs along the text, keeping the values in force.
class AttrCursor {
public:
    AttrCursor(const Database& db, UID story, const TextModel& model) : fDb(db), fStory(story), fModel(model) {}

    void moveTo(int32_t index)
    {
        if (index < fCharStart || index < fParaStart || !fValid) {
            TextModel::RunPos c = fModel.charRun(index);
            TextModel::RunPos p = fModel.paragraphRun(index);
            fChar = c.run;
            fCharStart = c.start;
            fPara = p.run;
            fParaStart = p.start;
            fValid = false;
        }
        bool moved = !fValid;
        while (fChar + 1 < fModel.charRuns.size() && index >= fCharStart + fModel.charRuns[fChar].length) {
            fCharStart += fModel.charRuns[fChar++].length;
            moved = true;
        }
        while (fPara + 1 < fModel.paragraphs.size() && index >= fParaStart + fModel.paragraphs[fPara].length) {
            fParaStart += fModel.paragraphs[fPara++].length;
            moved = true;
        }
        if (moved)
            refresh();
        fValid = true;
    }

    double pointSize = kDefaultPointSize;
    double leading = kDefaultPointSize * kLeadingFactor;
    double leftIndent = 0, firstLineIndent = 0, rightIndent = 0;
    std::vector<double> tabs;

private:
    const TextAttrValue* value(ClassID attrClass) const
    {
        return TextStyles::resolve(fDb, fStory, fModel.charRuns[fChar], fModel.paragraphs[fPara], attrClass);
    }
    void refresh()
    {
        pointSize = TextStyles::number(value(kTextAttrPointSizeBoss), kDefaultPointSize);
        leading = TextStyles::number(value(kTextAttrLeadingBoss), kLeadingFactor * pointSize);
        leftIndent = TextStyles::number(value(kTextAttrLeftIndentBoss), 0);
        firstLineIndent = TextStyles::number(value(kTextAttrFirstLineIndentBoss), 0);
        rightIndent = TextStyles::number(value(kTextAttrRightIndentBoss), 0);
        const TextAttrValue* tabList = value(kTextAttrTabListBoss);
        const auto* stops = tabList ? std::get_if<std::vector<double>>(tabList) : nullptr;
        tabs = stops ? *stops : std::vector<double>();
        std::sort(tabs.begin(), tabs.end());
    }

    const Database& fDb;
    UID fStory;
    const TextModel& fModel;
    size_t fChar = 0, fPara = 0;
    int32_t fCharStart = 0, fParaStart = 0;
    bool fValid = false;
};

double nextTabStop(const std::vector<double>& tabs, double x)
{
    for (double stop : tabs)
        if (stop > x + kFitTolerance)
            return stop;
    return (std::floor(x / kDefaultTabInterval + kFitTolerance) + 1) * kDefaultTabInterval;
}

// A forced line break (U+000A, as server text with line breaks is placed) ends its line as a
// paragraph end does, but the paragraph goes on: its next line is no paragraph start.
bool endsLineHere(char32_t c)
{
    return c == kTextChar_CR || c == kTextChar_LF || TextChar::IsBreak(c);
}

bool zeroAdvance(char32_t c)
{
    return c == kTextChar_ZeroWidthNoBreak || endsLineHere(c) || c == kTextChar_TableStart ||
           c == kTextChar_TableContinued || c == kTextChar_TableEnd;
}

bool firstParcelOfFrame(const std::vector<Parcel>& parcels, size_t p)
{
    return p == 0 || parcels[p - 1].frame != parcels[p].frame;
}

// The break-before mode of the text at a paragraph start: the paragraph's own, else that of the
// character before it.
int breakMode(const Database& db, UID story, const TextModel& model, int32_t index)
{
    if (index <= 0 || index >= model.TotalLength())
        return 0;
    int mode = static_cast<int>(TextStyles::number(db, story, model, index, kTextAttrBreakBeforeBoss, 0));
    if (mode == 0)
        mode = static_cast<int>(TextStyles::number(db, story, model, index - 1, kTextAttrBreakAfterBoss, 0));
    return mode;
}

int charBreakMode(char32_t c)
{
    return c == kTextChar_ColumnBreak ? kBreakNextColumn
           : c == kTextChar_FrameBreak ? kBreakNextFrame
           : c == kTextChar_PageBreak ? kBreakNextPage
                                      : 0;
}

// The first table part in a parcel from `fromParcel` on (parts are in parcel order).
size_t firstPartFrom(const StoryComposition& c, size_t fromParcel)
{
    return static_cast<size_t>(std::partition_point(c.tableParts.begin(), c.tableParts.end(),
                                                    [fromParcel](const TablePart& part) {
                                                        return part.parcel < static_cast<int32_t>(fromParcel);
                                                    }) -
                               c.tableParts.begin());
}

class Composer {
public:
    Composer(const Database& db, UID story, const TextModel& model, StoryComposition& out, const InlineSizeFunction& inlineSize)
        : fDb(db), fStory(story), fModel(model), fOut(out), fInlineSize(inlineSize), fCursor(db, story, model)
    {
    }

    // Composes from the start of a parcel at a text index; lines in earlier parcels stay. With a
    // resume line, lines before it stay too and composition goes on in the state the line before
    // it left (its parcel, its bottom, the break its last character asks for), as it did when
    // that line was composed.
    size_t run(size_t fromParcel, int32_t fromIndex, size_t resumeLine = 0)
    {
        const std::vector<Parcel>& parcels = fOut.parcels;
        std::vector<WaxLine>& lines = fOut.lines;
        // Lines are in parcel order.
        const size_t keep = resumeLine > 0 ? resumeLine
                                           : static_cast<size_t>(std::partition_point(lines.begin(), lines.end(),
                                                                                      [fromParcel](const WaxLine& line) {
                                                                                          return line.parcel <
                                                                                                 static_cast<int32_t>(fromParcel);
                                                                                      }) -
                                                                 lines.begin());
        lines.resize(keep);
        const size_t composedBefore = lines.size();
        std::vector<TablePart>& parts = fOut.tableParts;
        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(firstPartFrom(fOut, fromParcel)), parts.end());
        fTables = fDb.query<StoryTables>(fStory);

        const int32_t length = fModel.TotalLength();
        int32_t index = fromIndex;
        size_t p = fromParcel;
        double top = 0;
        bool parcelEmpty = true;
        int pending = 0;  // break mode the next line must satisfy
        // A frame's first line keeps its place; a resumed line asks for its break as it did.
        bool firstKeepsPlace = true;
        size_t fillFrom = fromParcel, fillLine = keep;
        if (resumeLine > 0) {
            const WaxLine& before = lines[resumeLine - 1];
            index = before.start + before.length;
            p = static_cast<size_t>(before.parcel);
            top = before.y;
            parcelEmpty = false;
            pending = charBreakMode(fModel.text[index - 1]);
            firstKeepsPlace = false;
            fillFrom = p;
            fillLine = fOut.parcelText[p].firstLine;
        }
        while (index < length && p < parcels.size()) {
            const bool paragraphStart = index == 0 || fModel.text[index - 1] == kTextChar_CR;
            int mode = pending;
            if (paragraphStart && !(firstKeepsPlace && index == fromIndex && lines.size() == composedBefore))
                mode = std::max(mode, breakMode(fDb, fStory, fModel, index));
            if (mode >= kBreakNextColumn) {
                const size_t target = breakTarget(mode, p, parcelEmpty);
                if (target != p) {
                    p = target;
                    top = 0;
                    parcelEmpty = true;
                }
                if (p >= parcels.size())
                    break;
            }
            pending = 0;
            if (const StoryTables::Entry* table = fTables ? fTables->tableAt(fDb, index) : nullptr) {
                if (layoutTable(*table, index, p, top, parcelEmpty))
                    continue;
            }
            WaxLine line = composeLine(index, parcels[p], paragraphStart);
            if (top + line.height > parcels[p].bounds.Height() + kFitTolerance) {
                ++p;
                top = 0;
                parcelEmpty = true;
                continue;
            }
            top += line.height;
            line.y = top;
            line.parcel = static_cast<int32_t>(p);
            line.readTo = std::max(line.readTo, lines.empty() ? 0 : lines.back().readTo);
            index = line.start + line.length;
            pending = charBreakMode(fModel.text[index - 1]);
            lines.push_back(std::move(line));
            parcelEmpty = false;
        }
        fOut.composedTo = index;
        fOut.textLength = length;
        fillParcelText(fillFrom, fillLine);
        return lines.size() - composedBefore;
    }

private:
    size_t breakTarget(int mode, size_t p, bool parcelEmpty) const
    {
        const std::vector<Parcel>& parcels = fOut.parcels;
        if (mode == kBreakNextColumn)
            return parcelEmpty ? p : p + 1;
        const bool firstOfFrame = firstParcelOfFrame(parcels, p);
        if (mode == kBreakNextFrame || fOut.lines.empty()) {
            if (parcelEmpty && firstOfFrame)
                return p;
            size_t q = p + 1;
            while (q < parcels.size() && !firstParcelOfFrame(parcels, q))
                ++q;
            return q;
        }
        const int32_t lastPage = parcels[fOut.lines.back().parcel].page;
        for (size_t q = p; q < parcels.size(); ++q) {
            if (q == p && !parcelEmpty)
                continue;
            if (firstParcelOfFrame(parcels, q) && parcels[q].page > lastPage)
                return q;
        }
        return parcels.size();
    }

    // The given function's size, else the size of the frame the inline object holds.
    PMPoint inlineSize(int32_t index) const
    {
        const UID item = fModel.inlineAt(index);
        if (fInlineSize)
            return fInlineSize(fDb, fStory, index, item);
        const Hierarchy* h = fDb.query<Hierarchy>(item);
        const Geometry* g = h && !h->children.empty() ? fDb.query<Geometry>(h->children.front()) : nullptr;
        return g ? PMPoint{g->bounds.Width(), g->bounds.Height()} : PMPoint{};
    }

    WaxLine composeLine(int32_t index, const Parcel& parcel, bool paragraphStart)
    {
        WaxLine line;
        line.start = index;
        fCursor.moveTo(index);
        const double indent = fCursor.leftIndent + (paragraphStart ? fCursor.firstLineIndent : 0);
        const double available = parcel.bounds.Width() - indent - fCursor.rightIndent;
        const std::vector<double> tabs = fCursor.tabs;
        line.x = parcel.bounds.left + indent;
        const int32_t length = fModel.TotalLength();
        double width = 0;
        int32_t end = index;
        int32_t afterSpace = -1;  // the end of the line when it breaks after its last space
        double widthAtSpace = 0;
        std::vector<double> advances;
        int32_t i = index;
        for (; i < length; ++i) {
            const char32_t c = fModel.text[i];
            if (c == kTextChar_TableStart && i > index) {
                end = i;  // a table stands on its own lines
                break;
            }
            fCursor.moveTo(i);
            double advance = 0;
            if (c == kTextChar_Tab)
                advance = nextTabStop(tabs, indent + width) - (indent + width);
            else if (c == kTextChar_ObjectReplacement)
                advance = inlineSize(i).x;
            else if (c == kTextChar_Space)
                advance = fCursor.pointSize / 4;
            else if (!zeroAdvance(c))
                advance = fCursor.pointSize / 2;
            if (endsLineHere(c) || c == kTextChar_TableContinued) {
                advances.push_back(0);
                end = i + 1;
                line.endsInReturn = c == kTextChar_CR;
                break;
            }
            if (c != kTextChar_Space && i > index && width + advance > available + kFitTolerance) {
                if (afterSpace > index) {
                    end = afterSpace;
                    advances.resize(static_cast<size_t>(afterSpace - index));
                    width = widthAtSpace;
                } else {
                    end = i;
                }
                break;
            }
            advances.push_back(advance);
            width += advance;
            end = i + 1;
            if (c == kTextChar_Space) {
                // Spaces hang: a run of them ends the line where the text after it does not fit.
                afterSpace = i + 1;
                widthAtSpace = width;
            }
        }
        // The line ends at the character it stopped at, or with the text.
        line.readTo = i < length ? i + 1 : length + 1;
        line.length = end - index;
        line.width = width;
        line.advances = std::move(advances);
        double height = 0;
        for (int32_t k = index; k < end; ++k) {
            fCursor.moveTo(k);
            height = std::max(height, fCursor.leading);
            if (fModel.text[k] == kTextChar_ObjectReplacement)
                height = std::max(height, inlineSize(k).y);
        }
        line.height = height;
        return line;
    }

    // ---- Tables ----

    // Rows laid out together: their heights and their cells (bounds from the block's top).
    struct RowBlock {
        int32_t first = 0;
        int32_t end = 0;
        std::vector<double> heights;
        std::vector<TableCellLayout> cells;
        double height = 0;
    };

    // The first row after the rows that a merged cell joins to row `first` (within [first, limit)).
    static int32_t groupEnd(const TableModel& m, int32_t first, int32_t limit)
    {
        int32_t end = first + 1;
        for (int32_t r = first; r < end; ++r)
            for (int32_t c = 0; c < m.cols; ++c) {
                const GridAddress a = m.cellAt({r, c}).anchor;
                end = std::max(end, std::min(limit, a.row + m.cellAt(a).span.rows));
            }
        return end;
    }

    // The story index of a row's text (the first cell anchored in it); the table's closing mark
    // for the row count.
    int32_t rowTextStart(const TableModel& m, int32_t anchor, int32_t row) const
    {
        if (row >= m.rows)
            return anchor + m.totalSpan() - 1;
        for (int32_t c = 0; c < m.cols; ++c)
            if (m.cellAt({row, c}).anchor == GridAddress{row, c})
                return anchor + m.cellOffset({row, c});
        return -1;
    }

    // Composes a cell's text in its text area; answers the height of its lines.
    double layoutCellText(TableCellLayout& cell, double width)
    {
        const Parcel area{PMRect{0, 0, width, 1e12}, 0, 0};
        const int32_t end = cell.start + cell.span;
        double y = 0;
        for (int32_t i = cell.start; i < end;) {
            const bool paragraphStart = i == cell.start || fModel.text[i - 1] == kTextChar_CR;
            WaxLine line = composeLine(i, area, paragraphStart);
            if (line.length <= 0)
                break;
            y += line.height;
            line.y = y;
            line.parcel = -1;
            i = line.start + line.length;
            cell.lines.push_back(std::move(line));
        }
        return y;
    }

    RowBlock layoutRows(const TableModel& m, int32_t anchor, int32_t first, int32_t end)
    {
        RowBlock block;
        block.first = first;
        block.end = end;
        block.heights.assign(m.rowHeights.begin() + first, m.rowHeights.begin() + end);
        std::vector<double> colLeft(static_cast<size_t>(m.cols) + 1, 0);
        for (int32_t c = 0; c < m.cols; ++c)
            colLeft[c + 1] = colLeft[c] + m.colWidths[c];
        std::vector<double> needs;  // per cell: text height plus insets
        int32_t at = rowTextStart(m, anchor, first);
        for (int32_t r = first; r < end; ++r)
            for (int32_t c = 0; c < m.cols; ++c) {
                if (!(m.cellAt({r, c}).anchor == GridAddress{r, c}))
                    continue;
                const TableCell& source = m.cellAt({r, c});
                TableCellLayout cell;
                cell.cell = {r, c};
                cell.spanned = {std::min(source.span.rows, end - r), std::min(source.span.cols, m.cols - c)};
                cell.start = at;
                cell.span = source.textSpan;
                at += source.textSpan;
                const double left = m.cellAttr(cell.cell, kCellAttrLeftInsetBoss).real;
                const double top = m.cellAttr(cell.cell, kCellAttrTopInsetBoss).real;
                const double right = m.cellAttr(cell.cell, kCellAttrRightInsetBoss).real;
                const double bottom = m.cellAttr(cell.cell, kCellAttrBottomInsetBoss).real;
                const int32_t lastCol = std::min(m.cols, c + source.span.cols);
                cell.bounds = PMRect{colLeft[c], 0, colLeft[lastCol], 0};
                cell.text = PMRect{colLeft[c] + left, top, colLeft[lastCol] - right, -bottom};  // insets until the rows are known
                needs.push_back(layoutCellText(cell, std::max(0.0, cell.text.Width())) + top + bottom);
                block.cells.push_back(std::move(cell));
            }
        auto grows = [&](int32_t row) { return m.rowAttr(row, kRowAttrAutoGrowBoss).integer != 0; };
        // Cells of one row first, then merged cells, which add what they lack to their last row.
        for (int pass = 0; pass < 2; ++pass)
            for (size_t i = 0; i < block.cells.size(); ++i) {
                const TableCellLayout& cell = block.cells[i];
                const int32_t rows = std::min(m.cellAt(cell.cell).span.rows, end - cell.cell.row);
                if ((rows > 1) != (pass == 1))
                    continue;
                const int32_t lastRow = cell.cell.row + rows - 1;
                double have = 0;
                for (int32_t r = cell.cell.row; r <= lastRow; ++r)
                    have += block.heights[r - first];
                if (needs[i] > have + kFitTolerance && grows(lastRow))
                    block.heights[lastRow - first] += needs[i] - have;
            }
        std::vector<double> rowTop(block.heights.size() + 1, 0);
        for (size_t r = 0; r < block.heights.size(); ++r)
            rowTop[r + 1] = rowTop[r] + block.heights[r];
        block.height = rowTop.back();
        for (TableCellLayout& cell : block.cells) {
            const int32_t rows = std::min(m.cellAt(cell.cell).span.rows, end - cell.cell.row);
            cell.bounds.top = rowTop[cell.cell.row - first];
            cell.bounds.bottom = rowTop[cell.cell.row - first + rows];
            const double topInset = cell.text.top;
            const double bottomInset = -cell.text.bottom;
            cell.text.top = cell.bounds.top + topInset;
            cell.text.bottom = std::max(cell.text.top, cell.bounds.bottom - bottomInset);
            cell.shownSpan = 0;
            for (const WaxLine& line : cell.lines) {
                if (line.y > cell.text.Height() + kFitTolerance)
                    break;
                cell.shownSpan += line.length;
            }
        }
        return block;
    }

    // Adds a block's rows and cells to a part, below what it holds.
    static void addBlock(TablePart& part, const RowBlock& block, double& y)
    {
        double top = y;
        for (int32_t r = block.first; r < block.end; ++r) {
            part.rows.push_back({r, top, block.heights[r - block.first]});
            top += block.heights[r - block.first];
        }
        for (TableCellLayout cell : block.cells) {
            cell.bounds.top += y;
            cell.bounds.bottom += y;
            cell.text.top += y;
            cell.text.bottom += y;
            part.cells.push_back(std::move(cell));
        }
        y += block.height;
    }

    // Lays out the table from its anchor, or from the row group whose text starts at the index
    // (the parts before it kept): parts into the parcels from p on. False when the index is
    // neither; the index, parcel and top end after the table, or at its first row left over.
    bool layoutTable(const StoryTables::Entry& entry, int32_t& index, size_t& p, double& top, bool& parcelEmpty)
    {
        const TableModel* model = fDb.query<TableModel>(entry.table);
        if (!model)
            return false;
        const TableModel& m = *model;
        const int32_t bodyFirst = m.headerRows;
        const int32_t bodyEnd = m.rows - m.footerRows;
        int32_t row = bodyFirst;
        int32_t ordinal = 0;
        if (index != entry.anchor) {
            const std::optional<GridAddress> cell = m.cellAtOffset(index - entry.anchor);
            if (!cell || cell->row < bodyFirst || cell->row >= bodyEnd || rowTextStart(m, entry.anchor, cell->row) != index)
                return false;
            row = cell->row;
            // The table's parts kept are the last ones before this one.
            const std::vector<TablePart>& kept = fOut.tableParts;
            const auto last = std::find_if(kept.rbegin(), kept.rend(), [&](const TablePart& part) { return part.table == entry.table; });
            ordinal = last == kept.rend() ? 0 : last->ordinal + 1;
        }
        const std::vector<Parcel>& parcels = fOut.parcels;
        const RowBlock header = layoutRows(m, entry.anchor, 0, bodyFirst);
        const RowBlock footer = layoutRows(m, entry.anchor, bodyEnd, m.rows);
        const double width = std::accumulate(m.colWidths.begin(), m.colWidths.end(), 0.0);
        const int32_t tableEnd = entry.anchor + m.totalSpan();
        std::optional<RowBlock> next;  // the next body rows, laid out once
        while (row < bodyEnd && p < parcels.size()) {
            const double room = parcels[p].bounds.Height() - top;
            TablePart part;
            part.table = entry.table;
            part.ordinal = ordinal;
            part.parcel = static_cast<int32_t>(p);
            part.headerRows = {0, bodyFirst};
            part.footerRows = {bodyEnd, m.footerRows};
            double y = 0;
            addBlock(part, header, y);
            double used = header.height + footer.height;
            const int32_t firstRow = row;
            while (row < bodyEnd) {
                if (!next)
                    next = layoutRows(m, entry.anchor, row, groupEnd(m, row, bodyEnd));
                const bool fits = used + next->height <= room + kFitTolerance;
                // The first rows go alone into an empty parcel that cannot hold them.
                if (!fits && !(row == firstRow && parcelEmpty))
                    break;
                used += next->height;
                addBlock(part, *next, y);
                row = next->end;
                next.reset();
            }
            if (row == firstRow) {  // nothing fits here: the next parcel
                ++p;
                top = 0;
                parcelEmpty = true;
                continue;
            }
            addBlock(part, footer, y);
            part.bodyRows = {firstRow, row - firstRow};
            part.last = row >= bodyEnd;
            const PMRect& bounds = parcels[p].bounds;
            part.bounds = PMRect{bounds.left, bounds.top + top, bounds.left + width, bounds.top + top + y};
            WaxLine line;
            line.start = ordinal == 0 ? entry.anchor : rowTextStart(m, entry.anchor, firstRow);
            int32_t end = part.last ? tableEnd : rowTextStart(m, entry.anchor, row);
            if (part.last && end < fModel.TotalLength() && fModel.text[end] == kTextChar_CR) {
                ++end;  // the table's paragraph ends with it
                line.endsInReturn = true;
            }
            line.length = end - line.start;
            line.parcel = part.parcel;
            line.x = bounds.left;
            line.height = y;
            top += y;
            line.y = top;
            line.width = width;
            line.advances.assign(static_cast<size_t>(line.length), 0.0);
            line.tablePart = static_cast<int32_t>(fOut.tableParts.size());
            // Any part depends on the whole table and the character after it.
            line.readTo = std::max(tableEnd + 1, fOut.lines.empty() ? 0 : fOut.lines.back().readTo);
            part.line = fOut.lines.size();
            index = end;
            fOut.lines.push_back(std::move(line));
            fOut.tableParts.push_back(std::move(part));
            parcelEmpty = false;
            ++ordinal;
            if (row < bodyEnd) {  // the table goes on in the next parcel
                ++p;
                top = 0;
                parcelEmpty = true;
            }
        }
        if (row < bodyEnd)
            index = ordinal == 0 ? entry.anchor : rowTextStart(m, entry.anchor, row);  // overset from here
        return true;
    }

    // The parcels' text from a parcel on, whose first line is given; the parcels before it keep
    // theirs.
    void fillParcelText(size_t fromParcel, size_t firstLine)
    {
        std::vector<ParcelText>& out = fOut.parcelText;
        out.resize(fOut.parcels.size());
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(std::min(fromParcel, out.size())), out.end(), ParcelText());
        size_t l = firstLine;
        int32_t textEnd = l > 0 ? fOut.lines[l - 1].start + fOut.lines[l - 1].length : 0;
        fOut.firstEmptyParcel = out.size();  // none before: composition starts before the first
        for (size_t p = fromParcel; p < out.size(); ++p) {
            out[p].start = textEnd;
            out[p].firstLine = l;
            while (l < fOut.lines.size() && fOut.lines[l].parcel == static_cast<int32_t>(p)) {
                if (out[p].lineCount == 0)
                    out[p].start = fOut.lines[l].start;
                out[p].span += fOut.lines[l].length;
                textEnd = fOut.lines[l].start + fOut.lines[l].length;
                ++out[p].lineCount;
                ++l;
            }
            if (out[p].lineCount == 0)
                fOut.firstEmptyParcel = std::min(fOut.firstEmptyParcel, p);
        }
    }

    const Database& fDb;
    UID fStory;
    const TextModel& fModel;
    StoryComposition& fOut;
    const InlineSizeFunction& fInlineSize;
    AttrCursor fCursor;
    const StoryTables* fTables = nullptr;
};

} // namespace

std::pair<size_t, size_t> StoryComposition::frameParcels(int32_t frame) const
{
    size_t first = 0;
    while (first < parcels.size() && parcels[first].frame != frame)
        ++first;
    size_t last = first;
    while (last < parcels.size() && parcels[last].frame == frame)
        ++last;
    return {first, last};
}

namespace {

bool isInsideTable(const Database& db, UID story, int32_t index)
{
    const StoryTables* tables = db.query<StoryTables>(story);
    const StoryTables::Entry* entry = tables ? tables->tableAt(db, index) : nullptr;
    return entry && index != entry->anchor;
}

} // namespace

bool TextEngine::isTableResumePoint(const Database& db, UID story, int32_t index)
{
    const StoryTables* tables = db.query<StoryTables>(story);
    const StoryTables::Entry* entry = tables ? tables->tableAt(db, index) : nullptr;
    const TableModel* m = entry ? db.query<TableModel>(entry->table) : nullptr;
    if (!m || index == entry->anchor)
        return false;
    const std::optional<GridAddress> cell = m->cellAtOffset(index - entry->anchor);
    if (!cell || cell->row < m->headerRows || cell->row >= m->rows - m->footerRows)
        return false;
    // The row's first cell starts there, and no merged cell comes down into the row.
    for (int32_t c = 0; c < m->cols; ++c) {
        const GridAddress a = m->cellAt({cell->row, c}).anchor;
        if (a.row != cell->row)
            return false;
    }
    return m->cellOffset({cell->row, 0}) == index - entry->anchor;
}

void TextEngine::syncTableFrames(Database& db, UID story, StoryComposition& entry, size_t firstPart,
                                 std::vector<std::pair<std::pair<UID, int32_t>, UID>> pool)
{
    const FrameList* frameList = db.query<FrameList>(story);
    for (size_t i = firstPart; i < entry.tableParts.size(); ++i) {
        TablePart& part = entry.tableParts[i];
        part.frame = kInvalidUID;
        for (auto& [key, frame] : pool)
            if (frame != kInvalidUID && key == std::make_pair(part.table, part.ordinal)) {
                part.frame = frame;
                frame = kInvalidUID;
                break;
            }
        if (part.frame == kInvalidUID)
            part.frame = db.createTransientObject(kTableFrameBoss);
        if (TableFrame* frame = db.modifyTransient<TableFrame>(part.frame)) {
            frame->story = story;
            frame->table = part.table;
        }
        if (Hierarchy* h = db.modifyTransient<Hierarchy>(part.frame))
            h->parent = frameList && entry.framed ? frameList->GetNthFrameUID(part.parcel) : kInvalidUID;
        if (Geometry* g = db.modifyTransient<Geometry>(part.frame))
            g->bounds = part.bounds;
    }
    for (const auto& [key, frame] : pool)
        if (frame != kInvalidUID)
            db.deleteTransientObject(frame);
}

std::vector<const TablePart*> StoryComposition::partsOf(UID table) const
{
    std::vector<const TablePart*> out;
    for (const TablePart& part : tableParts)
        if (part.table == table)
            out.push_back(&part);
    return out;
}

const TablePart* StoryComposition::partOfFrame(UID frame) const
{
    for (const TablePart& part : tableParts)
        if (part.frame == frame)
            return &part;
    return nullptr;
}

const TableCellLayout* TablePart::cellAt(GridAddress a) const
{
    // The cells are in anchor order: an anchor is found by halving; an address a merged cell
    // covers by a walk.
    const auto at = std::lower_bound(cells.begin(), cells.end(), a,
                                     [](const TableCellLayout& cell, const GridAddress& key) { return cell.cell < key; });
    if (at != cells.end() && at->cell == a)
        return &*at;
    for (const TableCellLayout& cell : cells)
        if (GridArea(cell.cell, cell.spanned).contains(a))
            return &cell;
    return nullptr;
}

const TableRowLayout* TablePart::rowAt(int32_t row) const
{
    // Header, body and footer rows follow each other in ascending order.
    const auto at = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const TableRowLayout& r, int32_t key) { return r.row < key; });
    return at != rows.end() && at->row == row ? &*at : nullptr;
}

TextEngine& TextEngine::current()
{
    static TextEngine engine;
    return engine;
}

uint64_t TextEngine::nextStamp()
{
    return TextModel::newStamp();
}

void TextEngine::setParcels(Database& db, UID story, std::vector<Parcel> parcels)
{
    StoryComposition& entry = fCompositions[{&db, story}];
    size_t first = 0;
    while (first < parcels.size() && first < entry.parcels.size() && parcels[first] == entry.parcels[first])
        ++first;
    if (first == parcels.size() && first == entry.parcels.size())
        return;
    // The damage starts with the first changed parcel's frame.
    int32_t damage = 0;
    if (first < entry.parcelText.size()) {
        size_t frameStart = first;
        while (frameStart > 0 && entry.parcels[frameStart - 1].frame == entry.parcels[first].frame)
            --frameStart;
        damage = entry.parcelText[frameStart].start;
    } else if (!entry.parcelText.empty()) {
        damage = entry.composedTo;
    }
    entry.damage = entry.damaged ? std::min(entry.damage, damage) : damage;
    entry.damaged = true;
    entry.parcels = std::move(parcels);
}

void TextEngine::edited(Database& db, UID story, TextModel& model, int32_t index)
{
    const uint64_t before = model.stamp;
    model.stamp = nextStamp();
    auto it = fCompositions.find({&db, story});
    if (it == fCompositions.end())
        return;
    StoryComposition& entry = it->second;
    if (entry.stamp != before) {
        entry.damage = 0;  // an undone edit or an edit out of sight: everything again
    } else {
        entry.stamp = model.stamp;
        entry.damage = entry.damaged ? std::min(entry.damage, index) : index;
    }
    entry.damaged = true;
}

void TextEngine::damageAll(const Database& db)
{
    for (auto it = firstOf(&db); it != fCompositions.end() && it->first.first == &db; ++it) {
        it->second.damage = 0;
        it->second.damaged = true;
    }
}

const StoryComposition* TextEngine::composition(const Database& db, UID story) const
{
    auto it = fCompositions.find({&db, story});
    return it == fCompositions.end() ? nullptr : &it->second;
}

bool TextEngine::isDamaged(const Database& db, UID story) const
{
    const StoryComposition* entry = composition(db, story);
    const TextModel* model = db.query<TextModel>(story);
    return entry && model && (entry->damaged || entry->stamp != model->stamp);
}

bool TextEngine::refreshParcels(Database& db, UID story)
{
    // Parcels come from the layout alone: while the document changed in nothing but story text
    // since the last refresh, they are the ones it found.
    const uint64_t layoutChanges = db.changeCount() - db.changeCount(TextModel::kIID);
    auto known = fCompositions.find({&db, story});
    if (known != fCompositions.end() && known->second.layoutChanges == layoutChanges)
        return known->second.framed;
    std::vector<Parcel> parcels;
    const bool framed = fParcelSource && fParcelSource(db, story, parcels);
    if (framed)
        setParcels(db, story, std::move(parcels));
    known = fCompositions.find({&db, story});
    if (known != fCompositions.end()) {
        known->second.layoutChanges = layoutChanges;
        known->second.framed = framed;
    }
    return framed;
}

bool TextEngine::recompose(Database& db, UID story)
{
    const TextModel* model = db.query<TextModel>(story);
    if (!model)
        return false;
    refreshParcels(db, story);
    StoryComposition& entry = fCompositions[{&db, story}];
    if (!entry.damaged && entry.stamp == model->stamp)
        return true;
    int32_t damage = entry.stamp == model->stamp ? entry.damage : 0;
    // The lines made from characters before the damage alone (each line's readTo covers the lines
    // before it, so they come first).
    const std::vector<WaxLine>& lines = entry.lines;
    const size_t kept = damage > 0 ? static_cast<size_t>(std::partition_point(lines.begin(), lines.end(),
                                                                              [damage](const WaxLine& line) {
                                                                                  return line.readTo <= damage;
                                                                              }) -
                                                         lines.begin())
                                   : 0;
    // Restart at the frame whose text holds the damage; when the character before it ends no
    // paragraph, at the frame of that character, whose line may take more of the changed text,
    // and at an earlier frame whose last line stopped at a character from the damage on (tables
    // keep their own resume points).
    size_t fromParcel = 0;
    int32_t fromIndex = 0;
    int32_t probe = std::min(damage, model->TotalLength());
    if (probe > 0 && !endsLineHere(model->text[probe - 1]))
        --probe;
    // The parcels up to the first empty one or the first starting after the probe (their starts
    // grow): the last of them that begins a frame.
    const std::vector<ParcelText>& texts = entry.parcelText;
    size_t stop = std::min({entry.firstEmptyParcel, texts.size(), entry.parcels.size()});
    stop = static_cast<size_t>(std::upper_bound(texts.begin(), texts.begin() + static_cast<std::ptrdiff_t>(stop), probe,
                                                [](int32_t index, const ParcelText& text) { return index < text.start; }) -
                               texts.begin());
    if (stop > 0) {
        fromParcel = stop - 1;
        if (kept < lines.size() && lines[kept].tablePart < 0 && lines[kept].parcel >= 0)
            fromParcel = std::min(fromParcel, static_cast<size_t>(lines[kept].parcel));
        while (!firstParcelOfFrame(entry.parcels, fromParcel))
            --fromParcel;
        fromIndex = texts[fromParcel].start;
    }
    // Inside a table, composition resumes only at a part's first body rows.
    if (damage == 0 || fromIndex > model->TotalLength() ||
        (fromIndex > 0 && !isTableResumePoint(db, story, fromIndex) && isInsideTable(db, story, fromIndex))) {
        fromParcel = 0;
        fromIndex = 0;
    }
    // Without table parts from that frame on, lines made from characters before the damage alone
    // compose as they did: a line is made from the characters up to the one it stopped at and the
    // state the line before it left. Composition then resumes after the last of them, or, when
    // the paragraph holding the damage lies in overset text, the lines stay as they are (the line
    // that did not fit is made of unchanged text before it).
    size_t resumeLine = 0;
    if (damage > 0 && firstPartFrom(entry, fromParcel) == entry.tableParts.size()) {
        // Overset text holds the damaged paragraph when a paragraph end lies between the composed
        // text's end and the probe.
        bool oversetParagraph = false;
        if (entry.composedTo < entry.textLength && !lines.empty() &&
            lines.back().parcel >= static_cast<int32_t>(fromParcel))
            for (int32_t i = probe - 1; i >= entry.composedTo && !oversetParagraph; --i)
                oversetParagraph = model->text[i] == kTextChar_CR;
        if (oversetParagraph) {
            entry.textLength = model->TotalLength();
            entry.stamp = model->stamp;
            entry.damaged = false;
            entry.damage = entry.composedTo;
            ++fCounters.compositions;
            return true;
        }
        if (kept > 0) {
            const WaxLine& before = lines[kept - 1];
            if (before.tablePart < 0 && before.parcel >= static_cast<int32_t>(fromParcel) &&
                static_cast<size_t>(before.parcel) < entry.firstEmptyParcel &&
                (kept < lines.size() || entry.composedTo == before.start + before.length))
                resumeLine = kept;
        }
    }
    // The table frames of the parts composed again go back to a pool, by table and place.
    std::vector<std::pair<std::pair<UID, int32_t>, UID>> pool;
    const size_t firstPart = firstPartFrom(entry, fromParcel);
    for (size_t i = firstPart; i < entry.tableParts.size(); ++i)
        pool.push_back({{entry.tableParts[i].table, entry.tableParts[i].ordinal}, entry.tableParts[i].frame});
    Composer composer(db, story, *model, entry, fInlineSize);
    const size_t composed = composer.run(fromParcel, fromIndex, resumeLine);
    syncTableFrames(db, story, entry, firstPart, std::move(pool));
    entry.stamp = model->stamp;
    entry.damaged = false;
    entry.damage = entry.composedTo;
    ++fCounters.compositions;
    fCounters.lines += composed;
    return true;
}

void TextEngine::recomposeAll(Session& session)
{
    for (const auto& document : session.documents()) {
        const StoryList* list = document->query<StoryList>(document->GetRootUID());
        if (!list)
            continue;
        for (UID story : list->stories) {
            const bool framed = refreshParcels(*document, story);
            if ((framed || composition(*document, story)) && isDamaged(*document, story))
                recompose(*document, story);
        }
    }
}

int32_t TextEngine::hitTest(const Database& db, UID story, size_t parcel, const PMPoint& point) const
{
    const StoryComposition* entry = composition(db, story);
    if (!entry || parcel >= entry->parcels.size())
        return -1;
    const auto [first, last] = entry->frameParcels(entry->parcels[parcel].frame);
    const WaxLine* nearest = nullptr;
    double best = 0;
    for (size_t p = first; p < last && p < entry->parcelText.size(); ++p) {
        const ParcelText& text = entry->parcelText[p];
        for (size_t l = text.firstLine; l < text.firstLine + text.lineCount; ++l) {
            const WaxLine& line = entry->lines[l];
            const PMRect& bounds = entry->parcels[p].bounds;
            const double top = bounds.top + line.y - line.height;
            const double bottom = bounds.top + line.y;
            const double dy = point.y < top ? top - point.y : point.y > bottom ? point.y - bottom : 0;
            const double dx = point.x < bounds.left ? bounds.left - point.x : point.x > bounds.right ? point.x - bounds.right : 0;
            const double distance = dy * dy + dx * dx;
            if (!nearest || distance < best) {
                nearest = &line;
                best = distance;
            }
        }
    }
    if (!nearest)
        return -1;
    // The glyph boundary nearest the point's x on that line.
    double x = nearest->x;
    int32_t index = nearest->start;
    double bestX = std::abs(point.x - x);
    for (size_t i = 0; i < nearest->advances.size(); ++i) {
        x += nearest->advances[i];
        const double d = std::abs(point.x - x);
        if (d < bestX) {
            bestX = d;
            index = nearest->start + static_cast<int32_t>(i) + 1;
        }
    }
    return index;
}

void TextEngine::forget(const Database* db)
{
    auto from = firstOf(db);
    auto to = from;
    while (to != fCompositions.end() && to->first.first == db)
        ++to;
    fCompositions.erase(from, to);
}

// The compositions are ordered by document first, so a document's lie side by side: those of
// one document are found without passing the others' (a closing template need not walk the
// stories of every open document).
std::map<std::pair<const Database*, UID>, StoryComposition>::iterator TextEngine::firstOf(const Database* db)
{
    return fCompositions.lower_bound({db, std::numeric_limits<UID>::min()});
}

} // namespace host
