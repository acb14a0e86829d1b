#pragma once
// The host's deterministic composer and the compositions it keeps (the wax), per story.
//
// A story is composed into a list of parcels (text columns, each a rectangle, belonging to a
// frame on a page). Composition is explicit: edits and attribute or parcel changes only damage a
// story from the first frame they affect; `recompose` (or the session's idle task) composes from
// there on, and queries answer the last composition. Compositions are not saved.
//
// Rules: a glyph advances half its point size, a space a quarter; U+FEFF, paragraph ends, breaks
// and table characters nothing; a TAB goes to the next tab stop (every 36 pt without tab stops);
// U+FFFC its inline object's width. Lines wrap after the last space that fits, else after the
// last character that fits (one at least); trailing spaces hang. A line's height is its largest
// leading (default 1.2 × point size) or inline object; its baseline is its bottom. A line enters
// a parcel when its bottom fits (1e-8). Left indent on every line, first-line indent added on a
// paragraph's first line, right indent narrows. A column break or break-before mode 2 continues in
// the next parcel, mode 3 in the next frame, mode 4 in the next frame on a later page; what the
// last parcel cannot hold is overset.
//
// Tables: a table stands on its own lines at its anchor (the text before the anchor ends a line;
// a paragraph end right after its closing mark belongs to the table). A row is as high as its set
// height or, with auto-grow (on by default), its tallest cell's composed text plus the cell's top
// and bottom insets when that is more; a merged cell adds what it lacks to its last row. Cell text
// is composed by the same rules in the cell's width less its left and right insets; a cell shows
// the lines that fit its height less its insets (vertical justification and rotation are kept,
// not laid out). Body rows enter a parcel while they fit, together with the header rows on top and
// the footer rows at the foot of every part; rows that a merged cell joins go together. The table
// goes on at a row boundary in the next parcel; the first rows go alone into an empty parcel too
// small for them. Each part is one wax line over the table text it holds (the first part from the
// anchor, the last through the closing mark) and a TablePart with its rows and cells.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "host/Database.h"
#include "host/PMGeometry.h"
#include "host/Table.h"
#include "host/TextModel.h"

namespace host {

class Session;

// One text column: its rectangle (the line origin is its top left), its frame and the page of the
// frame (page indexes grow through the document; -1 when on no page).
struct Parcel {
    PMRect bounds;
    int32_t frame = 0;
    int32_t page = 0;
    friend bool operator==(const Parcel&, const Parcel&) = default;
};

// One composed line.
struct WaxLine {
    int32_t start = 0;   // first text index
    int32_t length = 0;  // characters, trailing spaces and the paragraph end included
    int32_t parcel = 0;
    double x = 0;        // left edge of the first glyph, parcel coordinates
    double y = 0;        // baseline: the line's bottom, from the parcel top
    double height = 0;   // also its top offset: the line's top is y − height
    double width = 0;    // the advances of its characters, hanging spaces included
    std::vector<double> advances;  // one per character
    bool endsInReturn = false;  // its last character is a paragraph end
    int32_t tablePart = -1;     // a table part's line: its index in the composition's tableParts
    // The index after the last character that this line and the lines before it were composed
    // from (the character that did not fit included): an edit at or after it leaves them as they are.
    int32_t readTo = 0;
};

// A row of a table part: its top from the part's top and its height.
struct TableRowLayout {
    int32_t row = 0;
    double top = 0;
    double height = 0;
};

// A cell of a table part. Its rectangle and text area are in part coordinates (x from the table's
// left, y from the part's top); its lines in text area coordinates. The cell shows the characters
// from its text start on of the lines that fit its text area, its end mark included when all fit.
struct TableCellLayout {
    GridAddress cell;
    GridSpan spanned;       // the rows and columns it covers
    PMRect bounds;
    PMRect text;
    int32_t start = 0;      // its first text index in the story
    int32_t span = 0;       // its characters, its end mark included
    int32_t shownSpan = 0;
    std::vector<WaxLine> lines;
};

// One part of a table: the rows it shows in one parcel (header rows, body rows, footer rows).
struct TablePart {
    UID table = kInvalidUID;
    int32_t ordinal = 0;    // among the table's parts
    int32_t parcel = 0;
    size_t line = 0;        // its wax line
    bool last = false;      // the table ends in this part
    RowRange headerRows;
    RowRange bodyRows;
    RowRange footerRows;
    std::vector<TableRowLayout> rows;   // shown, top to bottom
    std::vector<TableCellLayout> cells; // shown, by row, then column
    PMRect bounds;          // parcel coordinates (the frame's inner coordinates)
    UID frame = kInvalidUID;  // its table frame (class 0xb651), a transient object of the document
    // The cell laid out at an address (a merged cell at any of its places); null when not shown.
    // Rows are in ascending order and cells in anchor order.
    const TableCellLayout* cellAt(GridAddress a) const;
    const TableRowLayout* rowAt(int32_t row) const;
};

struct ParcelText {
    int32_t start = 0;  // first text index (the end of the text before it when empty)
    int32_t span = 0;   // characters shown
    size_t firstLine = 0;
    size_t lineCount = 0;
};

struct StoryComposition {
    uint64_t stamp = 0;             // the story's stamp the lines belong to
    int32_t damage = 0;             // first text index to compose again; composedTo when clean
    bool damaged = true;
    std::vector<Parcel> parcels;
    std::vector<WaxLine> lines;
    std::vector<ParcelText> parcelText;
    int32_t composedTo = 0;         // the index after the last character placed
    int32_t textLength = 0;         // the story's length when composed
    size_t firstEmptyParcel = 0;    // the first parcel without lines (parcels.size() when none)
    std::vector<TablePart> tableParts;  // in story order
    // The parcels come from the story's frames (`framed`) as they were when the document's
    // changes other than text edits numbered `layoutChanges`.
    uint64_t layoutChanges = UINT64_MAX;
    bool framed = false;
    bool overset() const { return composedTo < textLength; }
    // The parcels of a frame, as [first, last).
    std::pair<size_t, size_t> frameParcels(int32_t frame) const;
    // The parts of a table, in order; the part of a table frame; null when none.
    std::vector<const TablePart*> partsOf(UID table) const;
    const TablePart* partOfFrame(UID frame) const;
};

// The size of the inline object at a U+FFFC (width, height); zero for none.
using InlineSizeFunction = std::function<PMPoint(const Database&, UID story, int32_t index, UID inlineItem)>;

// The parcels of a story that has frames; false for a story without (its parcels are given).
using ParcelSource = std::function<bool(const Database&, UID story, std::vector<Parcel>& out)>;

struct TextCounters {
    uint64_t compositions = 0;  // story compositions that composed lines
    uint64_t lines = 0;         // lines composed
    uint64_t exports = 0;       // Tagged Text exports
    uint64_t imports = 0;       // Tagged Text imports
};

class TextEngine {
public:
    static TextEngine& current();

    // The parcels of a story; parcels that differ from the ones before damage the story from the
    // first that differs.
    void setParcels(Database& db, UID story, std::vector<Parcel> parcels);
    // Notes an edit of a story at an index: a new stamp, and damage from the frame of the index.
    void edited(Database& db, UID story, TextModel& model, int32_t index);
    // Damages every story of a document from its start (style changes).
    void damageAll(const Database& db);

    // The last composition; null when the story was never composed.
    const StoryComposition* composition(const Database& db, UID story) const;
    bool isDamaged(const Database& db, UID story) const;
    // Composes the story from its damage on; false when the story has no text model.
    bool recompose(Database& db, UID story);
    // Composes every damaged story of the open documents (the idle task); stories with frames
    // take their parcels from them first.
    void recomposeAll(Session& session);
    // The text index at the glyph boundary nearest a point of a parcel (on the nearest line of
    // the parcel's frame); -1 when the frame shows no line.
    int32_t hitTest(const Database& db, UID story, size_t parcel, const PMPoint& point) const;
    // Whether a story index inside a table's span (past its anchor) is where a part can start: the
    // first body row of a row group. Composition resumes there.
    static bool isTableResumePoint(const Database& db, UID story, int32_t index);

    void setInlineSize(InlineSizeFunction function) { fInlineSize = std::move(function); }
    const InlineSizeFunction& inlineSize() const { return fInlineSize; }
    // Where stories with frames take their parcels from before every composition.
    void setParcelSource(ParcelSource source) { fParcelSource = std::move(source); }
    const TextCounters& counters() const { return fCounters; }
    TextCounters& counters() { return fCounters; }
    void forget(const Database* db);
    static uint64_t nextStamp();

private:
    std::map<std::pair<const Database*, UID>, StoryComposition> fCompositions;
    // The first composition of the document (or where it would be).
    std::map<std::pair<const Database*, UID>, StoryComposition>::iterator firstOf(const Database* db);
    // Gives the story its parcels from the source; false when the source has none for it.
    bool refreshParcels(Database& db, UID story);
    // Gives the table parts from the first one on their table frames: those of the same table
    // and place keep theirs, the frames left over are deleted.
    void syncTableFrames(Database& db, UID story, StoryComposition& entry, size_t firstPart,
                         std::vector<std::pair<std::pair<UID, int32_t>, UID>> pool);

    InlineSizeFunction fInlineSize;
    ParcelSource fParcelSource;
    TextCounters fCounters;
};

} // namespace host
