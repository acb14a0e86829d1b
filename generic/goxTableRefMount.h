#pragma once
// One report of a placed table part to the server's table mount plug-in: the part is measured
// (column widths, row heights, frame and page column size, page sides), sent with the plug-in's
// last state for the tag's table, the answer kept as the tag's mount response, and the table the
// tag is to use next worked out from it. Built on the stack for one report and dropped.
#include <memory>

#include "goxObjectDetailRequest.h"
#include "goxTable.h"
#include "goxTableMount.h"

class goxDocument;
class goxPageItemTable;
class goxTableRef;

class AdaptTableToMountPlugin {
public:
    explicit AdaptTableToMountPlugin(goxTableRef& ref);
    ~AdaptTableToMountPlugin();
    AdaptTableToMountPlugin(const AdaptTableToMountPlugin&) = delete;
    AdaptTableToMountPlugin& operator=(const AdaptTableToMountPlugin&) = delete;

    // Reports the part and gives the table to use next; an empty table when there is none.
    goxTable processMountedTable(const goxPageItemTable* tableItem, const unsigned long* maxRows);
    // Measures the part into the request, and fetches the starting table and the detail
    // request; false when the report cannot be made.
    bool init(const goxPageItemTable* tableItem, const unsigned long* maxRows);

    const goxTableMount::Request& getRequest() const { return fRequest; }

private:
    // Sends the request and keeps the answer as the tag's mount response. An answer whose status
    // is not "OK" (a failed call, no login) counts as an error, not as Done.
    void ask();

    goxTableRef* fRef;
    std::unique_ptr<goxDocument> fDocument;
    goxTableMount::Request fRequest;
    goxObjectDetailRequest fDetailRequest;
    goxTable fStartingTable;
    // The columns the part showed: the highest column index measured with a width, plus one.
    unsigned long fColumnsShown = 0;
};
