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
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPageItem.h"
#include "goxPageItemTableHelper.h"
#include "goxTable.h"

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

private:
    // Runs the visitor on each cell item of the host's cell walk; the visitor answers false to
    // stop the walk. Each item is deleted after its visit.
    template <class Visit>
    void forEachCell(Visit&& visit) const;

    std::unique_ptr<goxPageItemTableHelper> fTableHelper;
};
