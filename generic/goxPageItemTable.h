#pragma once
// One part of a placed host table: the part one text frame shows (a table running through
// several frames of a story has one part per frame). Every read and change of the host table
// goes through the owned table helper; without one, every operation does nothing and gives the
// answer it lists.
//
// A placed table comes in one of two forms. Table-valued: a whole server table was placed
// through a "KOVATABLE" tag, whose element is stored on the host table with its table type
// ("TT") set. Cell-wise: the cells were filled one by one, each a page item of its own with its
// own tags, and the stored element has no table type.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPageItem.h"
#include "goxPageItemTableHelper.h"
#include "goxTable.h"

class goxPageItemText;
class goxTableRef;

class goxPageItemTable : public goxPageItem {
public:
    // Takes both helpers over (either may be null).
    goxPageItemTable(goxPageItemHelper* pageItemHelper, goxPageItemTableHelper* tableHelper);
    // Deletes the table helper, then the base the page item helper.
    ~goxPageItemTable() override;

    // --- Overrides of goxPageItem. ---
    // The base answer; where it allows a split, the host is asked whether the table can split
    // there (a trial part it makes is deleted at once). The frame's bottom is put back.
    bool canSplit(double* at, bool flag) const override;
    // Places into the cell at the place data's location ("x", "y"); 1 when no cell lies there.
    int place(goxPlaceData& placeData) override;
    int applyToTemplate(const goxPlaceData& placeData, bool templateSections, ApplyCache& cache, unsigned long* count,
                        goxTemplateItem* item) override;
    // With the frame data's "FH" only: lets the host fit the table to the height.
    bool adjust(double height, double* newBottom) override;
    int getOversetState() const override;
    // The host's new part for the rows below the split point, carrying this frame's data.
    std::unique_ptr<goxPageItem> split(double at) override;
    // Hands the first cell that takes the range over as an inline text range.
    bool mutateToTextRangeInline(long start, long end, std::unique_ptr<goxPageItemHelper>& pageItemHelper,
                                 std::unique_ptr<goxPageItemTextHelper>& textHelper) override;
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects) override;
    // The tallest row; 0 without rows.
    double getMinHeight() const override;
    void getMountedLayerVersionData(goxLayerMap& layers) override;
    // One table entry (or, for a table squeezed to a point, an overset entry); then the cells.
    void getSpaceUsage(goxSpaceUsageModel::FrameInfo& frame) const override;
    goxPageItemTextHelper* createTextHelper() const override;
    // For a table a mount plug-in laid out: every frame part of it, in story order.
    std::vector<goxPageItemIDData> getPageItemDataList() const override;
    bool canModify() const override;
    std::string getPageItemType() const override { return "TABLE"; }
    void setLockState(bool locked) override;
    bool isLocked() const override;
    // Removes "VO" from the stored tag, then from the cells.
    void eraseVersionInformation() override;
    // Comes with the document dump: writes nothing yet.
    void dumpItem(goxDumpDocumentHandler& dump) const override;

    // --- Filling and sizing. ---
    // The first fill of a new table part: columns, then all rows.
    void setEmptyTable(const goxTable& table, const goxXMLElement& tag, unsigned long rows);
    // Appends rows [first, end) and fills them; with done the host finishes the table. The
    // height of the rows added.
    double addToTableFragment(const goxTable& table, const goxXMLElement& tag, unsigned long first, unsigned long end,
                              bool done);
    // Fills and sizes rows [first, end): runs of rows of equal height are resized with one host
    // call each, rows without height keep the host's, header and footer runs are set. Their height.
    double setRowData(const goxTable& table, const goxXMLElement& tag, unsigned long first, unsigned long end);
    // Sizes the columns in runs of equal width; only the run that reaches the last column loses
    // the table's outer rule allowance.
    void setColumnSizes(const goxTable& table);
    // Resizes rows [runStart, end) to the run's height; the run then starts at end with `next`.
    // How much auto-growing rows grew beyond the height.
    double resizeRows(int& runStart, int end, goxTable::Dimension& runDimension, const goxTable::Dimension& next);
    double getDistanceToFrameEnd(bool flag) const;
    bool isFilledToEndOfLastFrame() const;
    // Whether this part is the one that queries, compares and updates its table: the first part
    // of a table a mount plug-in spread over several frames; always for other tables.
    bool isTableToProcess(const goxTableRef& ref) const;

    goxPageItemTableHelper* getTableHelper() const { return fTableHelper.get(); }

    // --- The outcomes of the comparison with the server, and what an update does. ---
    enum TableCompareResult {
        NothingRequested = 0,         // no page cell is selected for update; nothing compared
        StructureDiffers = 1,         // types, row, cell, reference counts or attribute IDs differ
        StructureMatches = 2,
        ObjectsDiffer = 3,            // the structure matches, the references name other objects
        FreeTextStructureDiffers = 4  // the structure differs, the last free-text pair is selected
    };
    // What the table update does with the table.
    enum TableUpdateOption { DBValue = 0, UpdateTable = 1, UpdateContent = 2, Skip = 3 };

    // --- Queries, update data and cell updates. ---
    // The position of a cell in a table value: its row, and its index among the cells of that
    // row (not its column). Ordered by row, then cell.
    struct CellPosition {
        int32_t row = 0;
        int32_t cell = 0;
        auto operator<=>(const CellPosition&) const = default;
    };
    // Page cell position to the position of the matching server cell.
    using CellPositionMap = std::map<CellPosition, CellPosition>;

    // Cell-wise: the cells' queries; table-valued: the table tag's request in the frame's versions.
    using goxPageItem::addDBQueryTo;
    void addDBQueryTo(goxQueryHolder& query) override;
    // The tag's request when the options select its table and object, then always the cells'.
    void getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool forTemplateSection) override;
    using goxPageItem::getLayerActionQuery;
    void getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details,
                             bool forTemplateSection) override;
    // The frame's own entry, then the tag's (table-valued, not a write-back) or the cells'. A later
    // part of a table a mount plug-in spread adds nothing.
    using goxPageItem::getUpdateData;
    goxFrameUpdateData getUpdateData(goxQueryHolder& query, bool writeback) override;
    void getSelDataHolder(long start, long end, goxKOVAPageItemDataHolder& holder) override;

    // Whether the options select one of the cell's references; a reference without attribute
    // stands for the cell's text (or, in an image cell, its assets).
    bool isUpdateRequested(const goxTable::Row::Cell& cell, const goxUpdateOptions& options) const;
    // The table value the placed cells hold, cells in walk order within their rows; requested
    // becomes true (never false) when a cell is selected for update.
    goxTable buildTableFromPage(const goxUpdateOptions& options, bool& requested) const;
    // Each page cell to the first server cell (row by row, cell by cell) whose references match
    // its own; cells without match are logged and left out.
    CellPositionMap getCellPositionMap(const goxTable& pageTable, const goxTable& serverTable) const;
    // Updates every cell item: from its own page cell (dontUpdateValue), from the server cell at
    // its position (byContent), from the matching server cell (byPositionMap), else by itself.
    // False when a cell's own update failed; the later cells are then not visited.
    bool performTableUpdate(const goxTable& pageTable, const goxTable& serverTable, bool byContent,
                            const goxUpdateOptions& options, goxTableRef& ref, bool byPositionMap);
    // Writes a server table into the placed table cell by cell, the tag first.
    void updateTableByContent(goxTableRef& ref, const goxTable& serverTable, const goxUpdateOptions& options,
                              bool storePlacedValue);

    // --- Update, relinking and layer actions. ---
    // Updates the table as the options select: placed anew through its tag, by content, or cell
    // by cell; true unless a table update reports failure.
    bool update(const goxUpdateOptions& options) override;
    // The layer's version for the frame, then for the table: placed anew (no content check) or
    // compared and updated as the comparison and the user decide; cell-wise tables pass it on.
    bool layerAction(const goxLayerMap& layers, bool templateSections, bool checkContent, DataUpdateRule rule,
                     bool repeatAreas) override;
    // As layerAction, pointing the table's tag at the object as well.
    bool changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& layers, bool checkContent,
                         DataUpdateRule rule) override;
    // The update of a table-valued table by its cells (options is the call's own copy).
    bool handleTableUpdate(goxUpdateOptions options, goxTableRef& ref, goxPageItemText& textItem);
    // Places the table anew through its tag; with versionChange, a table whose tag alone was
    // rewritten is then updated by content.
    bool updateTable(goxTableRef& ref, goxPageItemText& textItem, bool versionChange, DataUpdateRule rule);
    // Carries out what layerAction chose.
    void performTableUpdateOptionChoice(TableUpdateOption option, goxTableRef& ref, goxTable pageTable,
                                        const goxTable& serverTable, goxUpdateOptions options,
                                        const goxLayerMap& layers, DataUpdateRule rule, goxPageItemText& textItem);

    // --- Comparison with the server. ---

    // Builds the page's table into pageTable and compares it with the server's, logging each
    // difference; pageNumber becomes the frame's page number when the document is reached; entry,
    // when given, receives the attributes whose values changed.
    int compareTableToPage(const goxTable& serverTable, const goxUpdateOptions& options, goxTable& pageTable,
                           int& pageNumber, bool strict, goxFrameUpdateData::UpdateData* entry) const;
    // Strictly compares every cell with the server table; the entry's structure match, answered.
    bool setUpdateStructureMatch(const goxTable& serverTable, goxFrameUpdateData::UpdateData& entry) const;
    // Whether the table entry (or a cell's text entry) still matches the server.
    bool compareFrameUpdateDataWithDB(const goxFrameUpdateData& frame, goxFrameUpdateData::UpdateData& entry,
                                      const goxFrameUpdateData::ObjectData& object, bool writeback) const override;
    // Logs the user's choice: "InDesign: <alert> <choice>. Table type <type> page <number>".
    void logUpdateOptions(const std::string& alertKey, const std::string& choiceKey, const goxTable& pageTable,
                          int pageNumber) const;
    // Compares and, where the outcome needs it, asks the user; a yes to the objects question
    // replaces the options by everything, forced.
    TableUpdateOption getUpdateOption(const goxTable& serverTable, goxUpdateOptions& options,
                                      goxTable& pageTable) const;
    // getUpdateOption, or for a table a mount plug-in laid out, over every part of it until one
    // answers other than UpdateContent.
    TableUpdateOption obtainTableUpdateOptionInContentMode(const goxTable& serverTable, goxUpdateOptions options,
                                                           goxTable pageTable, goxPageItemText& textItem,
                                                           goxTableRef& ref);

private:
    // Runs the visitor on each cell item of the host's cell walk; the visitor answers false to
    // stop the walk. Each item is deleted after its visit.
    template <class Visit>
    void forEachCell(Visit&& visit) const
    {
        if (!fTableHelper)
            return;
        for (std::unique_ptr<goxPageItem> cell = fTableHelper->firstItem(); cell; cell = fTableHelper->nextItem())
            if (!visit(*cell))
                return;
    }

    std::unique_ptr<goxPageItemTableHelper> fTableHelper;
};
