#pragma once
// The rules of the layout model (host/README.md states them): where pages and spreads lie, page
// sides, section numbering, the owning page of an item; building the layout of a new document;
// and the structure check of loaded documents. The functions that change the document run inside
// a command (they go through Database::modify and createObject).
#include <string>
#include <vector>

#include "host/LayoutModel.h"
#include "host/Session.h"

namespace host {

struct PageSize {
    double width = 612;
    double height = 792;
    double scaleX = 1.0;  // the further fields of the host's page size; kept, not used
    double scaleY = 1.0;
    int32_t flag = 0;
    friend bool operator==(const PageSize&, const PageSize&) = default;
};
// A page size that asks for the size of the neighbouring page.
constexpr PageSize kPMPageSizeNeighbor{-1, -1, 1.0, 1.0, 0};

class LayoutEngine {
public:
    static constexpr double kPasteboardSide = 144;  // a spread's bounds beyond its pages, sideways
    static constexpr double kPasteboardTopBottom = 36;

    // Registers the layout components, classes and commands with a session's registry.
    static void registerLayout(ClassRegistry& registry);
    // The layout of a new document: one page of 612 x 792 points on one spread, margins of 36, one
    // column, the pages layer and "Layer 1", the master spread "A-Master" applied, one section from
    // 1, the swatches "[None]", "[Paper]" and "[Black]".
    static void setupNewDocument(Database& db);

    // Lays the pages of a spread out again (left to right, touching, tops at 0) with its bounds,
    // then arranges the spreads.
    static void layoutSpread(Database& db, UID spread);
    // Stacks the spreads top to bottom on the pasteboard, the master spreads after them: each
    // spread's bounds begin where those of the one above end (so that the pasteboard above and
    // below its pages lies between two spreads), all begin at x 0, and the first spread's pages
    // have their tops at 0.
    static void arrangeSpreads(Database& db);
    static void layoutAll(Database& db);

    // 0 left, 1 single, 2 right.
    static int32_t pageType(const Database& db, UID page);
    // The page's spread (or master spread); kInvalidUID when it is none.
    static UID spreadOfPage(const Database& db, UID page);
    // The spread above an item, or the item itself when it is a spread; kInvalidUID when none.
    static UID spreadOfItem(const Database& db, UID item);
    // The spread layer above an item; kInvalidUID when none.
    static UID spreadLayerOfItem(const Database& db, UID item);
    // The page of the item's spread that the item overlaps most (first in page order on a tie);
    // kInvalidUID when it overlaps none.
    static UID owningPage(const Database& db, UID item);
    // The document's spreads, then its master spreads.
    static std::vector<UID> allSpreads(const Database& db);
    // The pages (or the top-level items of spreads, pages aside) whose pasteboard bounds meet the
    // rectangle, in no particular order; read from an index that follows the document's changes.
    static std::vector<UID> objectsMeeting(const Database& db, const PMRect& rect, bool pages);
    static PMRect pasteboardBounds(const Database& db, UID object);
    // The page's number as its section numbers it; the index counts the document's pages.
    static int32_t pageNumber(const Database& db, int32_t pageIndex);
    static std::u16string pageString(const Database& db, UID page, bool includePrefix);
    // The index of the section holding the page index; -1 when none.
    static int32_t sectionIndexOfPage(const Database& db, int32_t pageIndex);
    // The page index at which each section starts, in section-list order (-1 for a lost page).
    static std::vector<int32_t> sectionStarts(const Database& db);
    // Sections whose start page is gone move to the next page; the first starts on the first page;
    // a section left without pages is deleted.
    static void repairSections(Database& db);

    // Makes a spread with its spread layers at a position of the spread list (-1: at the end).
    static UID createSpread(Database& db, int32_t position, bool master = false);
    // Makes pages in a spread at a position of its pages, each copying the neighbour's size,
    // margins and columns (or the preferences' size when there is no neighbour), or taking the
    // given size.
    static std::vector<UID> createPages(Database& db, UID spread, int32_t position, int32_t count,
                                        const PageSize& size);
    // Makes a spread layer of a document layer in every spread and master spread at its layer
    // position.
    static bool addSpreadLayers(Database& db, UID documentLayer, int32_t position);

    // Checks that a loaded document's structure holds together; false with a message naming the
    // object and the field at fault. Documents without a spread list are not layout documents.
    static bool checkStructure(const Database& db, std::string& error);

    // Runs the work as one internal command of the class; false when it failed.
    static bool runInternal(ClassID classID, const std::function<void(Command&)>& work);

private:
    // A component of a document being built (no command needed).
    template <class T>
    static T* setup(Database& db, UID uid, InterfaceID iid);
};

} // namespace host
