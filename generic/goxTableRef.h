#pragma once
// The table reference, tag "KOVATABLE": one table-valued attribute (a table type, "TT") of one
// server object ("O", "OT"), shown as a host table anchored at the tag. The tag also keeps the
// table as last placed ("PV", the table's XML text form), whether the host table ends with an
// extra empty row ("ER") and the mount plug-in state sent for the part placed last ("PS").
//
// A table lives in two places: this tag in the story, and the table page item over the host
// table, which stores a copy of the tag's element and makes its reference afresh from it.
//
// Besides the tag, this class turns a server table into the form the document shows (header
// and footer rows it can keep, every length in points, every asset size known), works out
// automatic and relative column widths, and cuts the rows into groups that stay together.
#include <list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxFilteredTable.h"
#include "goxTable.h"
#include "goxTableMount.h"
#include "goxVersionedRef.h"

class goxDocument;
class goxLineStyleMap;
class goxPageItemTable;
class goxPageItemText;

class goxTableRef : public goxVersionedRef {
public:
    // What a table mount plug-in answers to do next with the table.
    enum MountAction {
        kRestart = 0,
        kTryThis = 1,              // replace the part with the answered table
        kTryInNewColumn = 2,       // as kTryThis, in the next column or frame
        kContinueWithThis = 3,     // place the answered table after the part
        kContinueInNewColumn = 4,  // as kContinueWithThis, in the next column or frame
        kDone = 5,
        kError = 6
    };

    static const wchar_t* const TAG_END;           // "/>"
    static const wchar_t* const ELEMENTNAME;       // "KOVATABLE"
    static const wchar_t* const EMPTY_ROW;         // "ER": the host table has an extra empty last row
    static const wchar_t* const OBJ_KEY;           // "O"
    static const wchar_t* const OBJTYPE_KEY;       // "OT"
    static const wchar_t* const TABLE_KEY;         // "TT": the table type attribute ID
    static const wchar_t* const PLACEDVALUE_KEY;   // "PV": the table as last placed
    static const wchar_t* const PLUGIN_STATE_KEY;  // "PS": the mount plug-in state of the last part
    static const wchar_t* getRefElementName() { return ELEMENTNAME; }

    // The tag read from a story or from a host table.
    goxTableRef(const goxXMLElement& tag, goxRef* parent);
    // A new tag for a table about to be placed: object and table type from the place data.
    goxTableRef(const goxPlaceData& data, goxRef* parent);
    // Drops the mount response, then the filtered table, then the table part still pending.
    ~goxTableRef() override;

    // --- Overrides of the reference base. ---
    goxAttribID getAttribID() const override;
    // Binds the tag to another object; false for an empty object or the tag's own.
    bool setObjectInfo(const goxKOVAObjectRef& object) override;
    goxKOVAObjectRef getObjectRef() const override;
    // The tag's table request; the content is not walked.
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override;
    void addPlacedObjects(std::set<goxKOVAObjectRef>& objects, const goxKOVATextIteratorPtr& iterator,
                          goxPageItemText* item) override;
    // The placed table as one update entry, the table request, then the nested references.
    // A write-back comparison adds nothing.
    void getUpdateData(goxFrameUpdateDataManipulator& manipulator, goxQueryHolder& query,
                       const goxKOVATextIteratorPtr& iterator, goxPageItemText* item, long position,
                       bool writeback) override;
    bool isFullyPlaced() const override;
    // A tag that names a table type.
    bool isValid() const override;
    // Fetches the tag's table and presents it (setGOXPresentation); incremental when the caller
    // places frame by frame and continues what does not fit. A server that does not answer
    // leaves the story as it is. One table update is counted when something was presented.
    void process(goxKOVATextIteratorPtr& iterator, goxPageItemText* text, bool incremental) override;
    // The place data of the tag, ending with one table item for its object and table type.
    goxPlaceData getAsGoxPlaceData() override;

    // --- Presentation. ---
    // Presents the table for the tag at story positions start to end: the tag alone without a
    // value, a new part at a fresh tag, a new table for a changed one, the keys rewritten for an
    // unchanged one, the bare tag when the value is gone (getPresentationAction tells which, 0
    // to 5). placeInParts makes a first insertion hold only the first row group.
    void setGOXPresentation(goxTable& table, goxKOVATextIteratorPtr& iterator, goxPageItemText* text,
                            bool placeInParts, bool fresh, bool performed, long start, long end);
    // Deletes the tag's placed table and places the table in its place, pass by pass until it is
    // placed, fills its last frame, or a pass places nothing further. start and end are the tag's
    // story positions when known (-1 otherwise): the table anchored there is the one replaced.
    // When no placed table is found, the story stays as it is.
    void replaceTablePresentation(goxPageItemText* text, bool placeInParts, goxTable& table, long start = -1,
                                  long end = -1);

    // Removes the table that the tag shows from the story: the part of the text's frame anchored
    // within the tag's positions start to end, or else the table the text helper is bound to (a
    // table's own text). The story position where it stood; -1 when no table was found, the
    // story then left as it was.
    long removePlacedTable(goxPageItemText* text, long start, long end);

    // --- The tag's keys. ---
    void setPlacedValue(const std::wstring& value);
    // A copy of "PV". Not the reference base's placed value (getPlacedValue), which stays empty
    // for a table tag: the table's XML is not text the tag shows.
    std::wstring getPlacedTableValue() const;
    bool hasEmptyLastRow() const;
    void setHasEmptyLastRow(bool flag);
    // Whether the table placed for the tag ("PV") uses a mount plug-in; false without one.
    static bool usesMountPlugin(const goxVersionedRef& tag);

    // --- Queries. ---
    // Adds the tag's table request; noObject leaves the object out (a template section's frame).
    void addDBQueryTo(goxQueryHolder& query, const std::wstring& planID, bool noObject);

    // --- The table value. ---
    // Fetches the tag's table into `table`; left unchanged when the tag has no object or no table
    // type. False only when the server could not be asked or did not answer (the table is then
    // empty and says nothing about the server's table).
    bool getValue(goxTable& table, goxPageItemText* text);
    static bool getValue(goxTable& table, const goxContextID& context, const goxWorkspaceID& workspace,
                         const goxKOVAObjectRef& object, const goxAttribID& attribute, goxPageItemText* text,
                         const std::wstring& versionObjectID);
    // Repairs the header and footer rows, converts every length into points and measures the
    // assets without a size.
    static void transformTableForGOX(goxTable& table, goxPageItemText* text);
    // Gives automatic (W 0) and relative (unit 0) columns widths in points.
    static void setVariableSizes(goxTable& table, goxPageItemText* text);

    // --- The host tables of the tag. ---
    // The tables of the frame with the tag's table type (the object is not compared), in the
    // frame's order; per table or, with wholeTables false, per frame part. The caller owns them.
    std::vector<std::unique_ptr<goxPageItemTable>> getTablesFromFrame(goxPageItemText* text, bool firstOnly,
                                                                      bool wholeTables) const;
    // The one part of the frame with the tag's table type: the last part with an extent, or the
    // first one when all are squeezed to a point; null for none.
    std::unique_ptr<goxPageItemTable> getTableFromFrame(goxPageItemText* text) const;
    // Deletes this tag's table parts in the frame, the later part first.
    void deleteTableInFrame(goxPageItemText* text);
    // Deletes this tag's tables from every frame of the story; where the first of them stood,
    // 0 when nothing was deleted.
    long deleteRelatedMountPluginTables(goxPageItemText* text);
    // Writes the tag's keys back into the story: at the position, or, for a table a mount
    // plug-in laid out, at the anchor of each of this tag's tables in the frame.
    void tagChange(const goxTable& table, goxPageItemText* text, long position);

    // Whether a host table's stored tag is this tag's own: the same table type and, when both
    // name one, the object this tag was read with (before any setObjectInfo).
    bool isOwnTable(const goxVersionedRef& stored) const;

    // --- The table mount plug-in. ---
    // Why the plug-in is asked: a first placement, an update of a placed table, or a split of the
    // frame that holds the part.
    enum MountState { kMounting = 0, kUpdating = 1, kSplitting = 2 };

    // Adds the next groups of rows of the table to the part being filled while they fit, asking
    // the plug-in (when the table names one) how to go on once the part is full or complete.
    // Whether the table is fully placed.
    bool continuePlace(MountState state, goxPageItemText* text);
    bool continuePlace(goxPageItemText* text) override;
    // Finds the frames of the pending part's story and runs one turn with the plug-in for the
    // frame that holds the part; false when no turn ran.
    bool callMountPlugin(goxPageItemText* text, MountState state, bool notInLastFrame);
    // One turn for the frame at index of the story's frames; false when no turn ran.
    bool callMountPlugin(std::vector<std::unique_ptr<goxPageItemText>>& frames, unsigned long index,
                         goxPageItemText* text, MountState state);
    // One exchange with the plug-in (the script's through event 30, else the server's) for the
    // part in the frame.
    goxTableMount::Response getTableMountResponse(goxDocument& document, goxPageItemText& frame,
                                                  const std::wstring& state, bool dropExtraRow);
    // Forgets the plug-in's last answer: the next request sends an empty state.
    void resetMountPlugin();
    // The part being filled and the rows of the table already in it.
    void setPendingTableItem(std::unique_ptr<goxPageItemTable> part, unsigned long rowsPlaced);
    goxPageItemTable* getPendingTableItem() const { return fPendingTableItem.get(); }
    // Reports a placed part of the tag's table (measured over its first maxRows rows when given)
    // to the server's table mount plug-in, keeps the answer as the mount response and gives the
    // table the tag is to use next; an empty table when there is none.
    goxTable getTableAdaptedToMountPlugin(const goxPageItemTable* item, const unsigned long* maxRows);
    // The plug-in's last answer; a fresh one has empty texts, no table and action kDone.
    const goxTableMount::Response& getMountResponse() const { return fMountResponse; }
    void setMountResponse(const goxTableMount::Response& response) { fMountResponse = response; }
    // The table as the script mount plug-in sees and filters it.
    goxFilteredTable& getFilteredTable() { return fFilteredTable; }
    // Traces one exchange with the plug-in: as a line of a unit test script (category
    // "writeTableForUnitTest") and as a summary ("TableMountPlugin"); each only when its category
    // is logged at debug level.
    static void traceTableMountResponse(const goxTableMount::Request& request, const goxTableMount::Response& response);

    bool isFromTag() const { return fFromTag; }
    unsigned long getRowsPlaced() const { return fRowsPlaced; }
    int getPresentationAction() const { return fPresentationAction; }

protected:
    unsigned long fRowsPlaced = 0;                      // rows of the table placed into the pending part
    std::unique_ptr<goxPageItemTable> fPendingTableItem;  // the part still being filled
    bool fFromTag = false;                              // read from a tag (else made from place data)
    int fPresentationAction = 0;                        // what the last presentation step did
    goxKOVAObjectRef fReadObject;                       // the object as the tag was read or made
    // Declared last so that they go first: the response, then the filtered table (which only
    // points at the response).
    goxFilteredTable fFilteredTable;        // the table as the script mount plug-in filters it
    goxTableMount::Response fMountResponse;  // the mount plug-in's last answer

private:
    friend class AdaptTableToMountPlugin;

    // One turn of the loop for the frame at index: the exchange, then the answer acted on.
    void handleMountPlugin(goxDocument& document, std::vector<std::unique_ptr<goxPageItemText>>& frames,
                           unsigned long index, MountState state, goxPageItemText* text);

    // The tables of the frame of the tag's type, optionally only this tag's own.
    std::vector<std::unique_ptr<goxPageItemTable>> findTables(goxPageItemText* text, bool firstOnly, bool wholeTables,
                                                              bool ownOnly) const;
};

// The widest content of one column in points: text cells measured in the scratch text frame
// (made afresh here, the previous one deleted), image cells from their assets' sizes. Cells that
// span columns count for none of them.
double calculateColumnWidth(std::unique_ptr<goxPageItemText>& scratch, const goxTable& table, int column,
                            goxPageItemText* text, const goxLineStyleMap& styles);
// The end of the next group of rows from start that stays together: a group ends after a row
// that covers all columns with cells of its own, holds no cell reaching below it, and neither
// follows a header row nor is a footer row. `height` is not used.
void getMountRange(const goxTable& table, unsigned long start, unsigned long& end, double height);
