#pragma once
// A table as an event handler script acting as a table mount plug-in sees it: the "FilteredTable"
// XML of every column and row (type, filtered flag, position in the mounted part) and every cell
// (content and rules), and the script's answer applied back. The object keeps the table it was
// built from (the source) and derives from it the filtered table, without the rows and columns
// the script marked as filtered. Every rebuild starts from the source, so a script can take a
// filter back in a later pass.
//
// While a table part is being mounted, setMountInfo links the mount response the answer fills
// (its action and table) and the measures of the part (only the numbers of column widths and row
// heights are used: they decide which columns and rows carry a part number).
#include <string>
#include <vector>

#include "goxTable.h"
#include "goxTableMount.h"

class goxFilteredTable {
public:
    struct State {
        bool fFiltered = false;  // left out of the filtered table
        long fIndex = 0;         // position in the filtered table; -1 when filtered
    };

    goxFilteredTable() : goxFilteredTable(goxTable()) {}
    explicit goxFilteredTable(const goxTable& table);
    goxFilteredTable(const goxFilteredTable&) = default;
    goxFilteredTable& operator=(const goxFilteredTable&) = default;
    ~goxFilteredTable() = default;

    // Copies the measures of the part and links the response (not owned), whose action becomes
    // 6 (error) so that a pass without a usable answer counts as failed.
    void setMountInfo(const goxTableMount::Request& request, goxTableMount::Response* response);
    // The "FilteredTable" XML of the source table and the states, on one line.
    std::wstring getPluginXMLString() const;
    // Applies a script's answer. An answer whose root does not carry useScriptMountPlugin="1"
    // changes nothing; an unreadable one reads as an element without attributes or children.
    void updateTablePluginXML(const std::wstring& xml);
    // Rebuilds the filtered table (from the source when asked) and the states' indexes.
    void buildFilteredTable(bool fromSource);

    goxTable& getTable() { return fTable; }
    const goxTable& getTable() const { return fTable; }
    const goxTable& getSourceTable() const { return fSourceTable; }
    const std::vector<State>& getRowStates() const { return fRowStates; }
    const std::vector<State>& getColumnStates() const { return fColumnStates; }
    const goxTableMount::Request& getRequest() const { return fRequest; }

private:
    goxTable fTable;
    goxTable fSourceTable;
    std::vector<State> fRowStates;
    std::vector<State> fColumnStates;
    goxTableMount::Request fRequest;
    goxTableMount::Response* fResponse = nullptr;
};
