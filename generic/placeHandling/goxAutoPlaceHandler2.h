#pragma once
// Automatic pagination: one engine object serves one run. It opens the publication template of
// the request's version, decides the destination document (the caller's, a local copy of an
// existing server document, or one made later from the template), takes out the frames the
// request names, mounts the request's sections and objects, keeps or deletes trailing pages,
// raises afterAutopage, writes the paginated document back to the server in parts cut at the
// save positions, and answers the request's result text.
//
// Params is the "autopage2" request in memory (the publication version, the server job, an
// existing document, the first page, the login, the frames to take out and the sections and
// objects to mount), built from the request text, copied into each run, which advances its mount
// entries, and written back as the result text. While a run lasts it answers "actionType" and
// "actionStage" to event handler scripts.
//
// The engine's members live in source files by concern: the run (goxAutoPlaceHandler2.cpp), the
// page mount record, the item locator and destination page, the section data, and saving.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/types.h>

#include "Observer.h"
#include "goxCachedDoc.h"
#include "goxDocument.h"
#include "goxKOVALogicEvent.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxLocation.h"
#include "goxMount.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemIDData.h"
#include "goxPagePlaceData.h"
#include "goxPlaceData.h"
#include "goxSpaceUsageModel.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxDocumentHelper;
class goxPageItem;
class goxXMLElement;

class goxAutoPlaceHandler2 : public Observer, public goxKOVALogicEvent::ValueHandler {
    friend class goxAutoPlaceHandler2TestPeer;

public:
    class Params : public goxKOVALogicEvent::ValueHandler {
    public:
        // One mount entry. Every field an entry does not read keeps the value of a missing
        // attribute: 0, false, and -1 for the counters.
        struct Mount {
            // 0 a range of a section's objects, 1 one object at a page and position, 2 one object
            // placed at a location (made by the place action only, never read).
            enum Mode { kSection = 0, kObject = 1, kPlace = 2 };
            int fMode = kSection;
            std::wstring fSectionID;
            int fMountNth = -1;
            int fUntilNth = -1;
            goxKOVAObjectRef fObject;
            int fMountPageNumber = 0;
            double fX = 0;
            double fY = 0;
            bool fBalancingAlreadyOn = false;
            double fStartNodeX = 0;
            double fStartNodeY = 0;
            bool fStartNodeNewPage = false;
            double fStartNodeGap = 0;
            bool fBalanceAfterPlace = false;
            bool fSpecifyPlacePosition = false;
            bool fSectionTreeEnd = false;
        };

        Params() = default;
        // Reads the request text; a root element other than "autopage2" reads nothing. A "setup"
        // child logs in to the server (the first one only).
        explicit Params(const std::wstring& request);
        Params(const Params&) = default;
        Params& operator=(const Params&) = default;
        ~Params() = default;

        static const wchar_t* getElementName() { return L"autopage2"; }

        // "actionType" and "actionStage"; any other name is not this handler's.
        std::pair<bool, std::wstring> getValue(const std::wstring& name) const override;

        // The opening "autopage2" tag with the job, document, version, first page and reflow
        // boundary; one "mount" line per entry with its section and counters; an error "Log"
        // line per object the run could not mount; the monitored log messages (kept); the
        // closing tag.
        std::wstring getResult() const;

        // The Base64 password to send: the encoded attribute as it is, else the plain one encoded.
        static std::string getEncryptedPassword(const goxXMLElement& element, const std::wstring& encodedKey,
                                                const std::wstring& plainKey);
        // The request text with the values of its password attributes hidden (each character a
        // "#"), for the trace.
        static std::wstring maskPasswords(const std::wstring& request);

        std::map<std::wstring, std::set<goxKOVAObjectRef>> fUnmounts;
        std::vector<Mount> fMounts;
        std::wstring fProcessID;
        std::wstring fActualDocID;
        std::wstring fVersionID;
        std::vector<std::wstring> fVersionList;
        int fFirstPage = 0;
        bool fActualDocNotFound = false;
        bool fFlowFromPageTop = false;
        std::wstring fActionType;
        std::wstring fActionStage;
        std::wstring fBeforePageID;
        int fReflowBoundaryPage = 0;
        // What the run says of each object it could not mount and each rule it could not follow
        // (not read from a request: every run starts without any).
        std::vector<std::wstring> fMountFailures;
        // What the run says of each part it wrote to the server: its pages, the document's ID
        // and, for a new document, its name and section (not read from a request either).
        std::vector<std::wstring> fSavedDocuments;
        // The publication of the run's version when the caller has looked it up already (not
        // read from a request): the run opens its publication template without asking again.
        goxKOVAObjectRef fPublication;
    };

    // The data the server gives of the section (or, for a mode 2 entry, the object) being
    // mounted. A default one is empty; one built from the server is not.
    class SectionData {
    public:
        SectionData() = default;
        // Asks the server for the object's detail in the version; mode 2 takes the object's
        // children as the objects to mount. A failed request is reported and leaves the defaults.
        SectionData(const goxVersionDetail& version, const goxKOVAObjectRef& object, Params::Mount::Mode mode);
        bool empty() const { return fEmpty; }

        std::vector<goxKOVAObjectRef> fObjects;
        int fSectionStart = 1;
        int fLeftPageSpread = 1;
        int fRightPageSpread = 1;
        goxKOVAObjectRef fSection;
        std::wstring fSectionName;
        bool fEmpty = true;
        int fMinPages = 2;
        std::wstring fDocStoreSectionID;
    };

    // Where an already placed item lies: its page, the left edge of its column, its top and
    // bottom. The page information of the last page measured is cached, since items of one page
    // come together.
    class ItemColumnLocation {
    public:
        // With a section ID, setFromItemTop only counts items of that section instance once one
        // has been seen.
        ItemColumnLocation(goxDocumentHelper* helper, const std::wstring& sectionID, int nthInSection);

        // The page's information; an empty one (logged) when it cannot be read.
        const goxSpaceUsageModel::PageInfo& getPageInfo(int pageIndex);
        // The item's page index, top, column left edge (the column its left edge lies in, else
        // the last column) and bottom; false (logged) when the item or its page cannot be read.
        bool calcColumnLocation(const goxPageItem* item, int& pageIndex, double& top, double& columnLeft,
                                double& bottom);
        // Keeps in location the top-left-most (earliest page, leftmost column, highest top) item.
        void setFromItemTop(const goxPageItem* item, bool& found, long& pageIndex, goxLocation& location);
        // Keeps in location the bottom-right-most (earliest page, rightmost column, lowest bottom).
        void setFromItemBottom(const goxPageItem* item, bool& found, long& pageIndex, goxLocation& location);

        goxDocumentHelper* fHelper = nullptr;  // not owned
        goxSpaceUsageModel::PageInfo fPageInfo;
        int fPageInfoIndex = -1;
        std::wstring fMatchSectionID;
        int fMatchNthInSection = -1;
        bool fMatchSeen = false;
    };

    // What was mounted where: per page index, per column left edge, the section instances ("S"
    // and "NS" of the frames' place data) with their tops and bottoms.
    class PageMountRecord {
    public:
        struct MountedSection {
            std::wstring fSectionID;
            long fSectionNth = 0;
            double fTop = 0;
            double fBottom = 0;
            bool fBalancing = false;

            bool sameInstance(const MountedSection& other) const
            {
                return fSectionID == other.fSectionID && fSectionNth == other.fSectionNth;
            }
        };
        using Column = std::vector<MountedSection>;
        using ColumnMap = std::map<double, Column>;

        explicit PageMountRecord(ItemColumnLocation* locator) : fColumnLocator(locator) {}
        PageMountRecord(const PageMountRecord&) = delete;
        PageMountRecord& operator=(const PageMountRecord&) = delete;

        // Records an item of a section instance; true when the instance ran into another one.
        bool recordItem(const goxPageItem* item, const goxKOVAPlaceDataHolder& holder, bool balancing, int pageCount);
        bool recordItem(const goxPageItem* item, bool balancing, int pageCount);
        // Takes the item's entries out of its own column (column keys stay).
        void rollbackItem(const goxPageItem* item, bool balancing);
        // The section instances before the position on the page, and in its column.
        void getCounts(int pageIndex, double x, double y, int& nthOnPage, int& nthInColumn) const;
        void incrementNthOnPageAndCol(ColumnMap::const_iterator column, double y, bool sameColumn, int& nthOnPage,
                                      int& nthInColumn) const;
        // The first page from pageIndex on whose content does not continue on the next page.
        int getNextUnsplitPage(int pageIndex) const;
        const MountedSection* getMountedSection(const Column& entries, bool topMost) const;
        bool isDifferentSectionNthMountedLater(int pageIndex, const goxKOVAObjectRef& section, unsigned long nth) const;
        bool hasLaterPageGotData(int pageIndex) const;
        // The first page holding an entry of the section instance; -1 when none does.
        int getFirstPageOf(const std::wstring& sectionID, long nth) const;
        void insertPages(int pageIndex, int count);
        // Undoes insertPages: the pages after pageIndex go, and the later ones move back.
        void removePages(int pageIndex, int count);
        // Deletes trailing pages without data (at least minPages after the first recorded page),
        // never one of the first keepPages; answers the document's page count.
        int deleteTrailingEmptyPages(int minPages, goxDocumentHelper* documentHelper, int keepPages = 0);
        // An empty entry for the page (a page of a reused document).
        void addEmptyPage(int pageIndex) { fPages[pageIndex]; }

        std::map<int, ColumnMap> fPages;
        ItemColumnLocation* fColumnLocator;  // not owned
        // The scan of recordItem visits every page from the first instead of starting at the
        // instance's first page (the same answer, for comparison).
        bool fScanFromFirstPage = false;

    private:
        using Instance = std::pair<std::wstring, long>;
        struct InstanceHash {
            size_t operator()(const Instance& instance) const
            {
                return std::hash<std::wstring>()(instance.first) * 31 + std::hash<long>()(instance.second);
            }
        };
        void append(int page, double columnLeft, const MountedSection& entry);
        // Per section instance a page at or before the first page holding one of its entries:
        // nothing earlier can take part in the scan of recordItem.
        std::unordered_map<Instance, int, InstanceHash> fFirstInstancePage;
    };

    // The state of column balancing; cleared with the engine.
    class ColumnBalanceControl {
    public:
        bool fPreMountBalance = false;
        bool fPostMountBalance = false;
        bool fBottomBracketed = false;
        bool fBalanceFinished = false;
        bool fSpecifiedStart = false;
        bool fLowestBottomSet = false;
        double fFailedBottom = 0;
        double fFittingBottom = 0;
        double fBalanceBottom = 0;
        double fLowestBalanceBottom = 0;
        int fAttempts = 0;
        std::wstring fRestartSectionID;
        goxKOVAObjectRef fRestartObject;
        std::wstring fRestartMountSource;
        bool fRestartMount = false;
        goxLocation fRestartLocation;
        int fColumnToBalanceFrom = 0;
        int fPageToBalanceFrom = 0;
        int fBalanceStartPageIndex = 0;
        std::wstring fFirstObjectID;

        // Records where the forced remount starts: the first balance section, object and mount
        // source; the location becomes the position's top-left when forced, else only upwards.
        void setRestart(const goxPlaceData& placeData, const goxPlaceData::PlacePositionData& position, bool force);
    };

    // The value names the engine answers to event handler scripts.
    static const std::wstring PARENTSECTION_OBJECTTYPE;
    static const std::wstring PARENTSECTION_OBJECT_ID;
    static const std::wstring TOPSECTION_OBJECTTYPE;
    static const std::wstring TOPSECTION_OBJECT_ID;

    // Opens the publication template and, unless in place mode, the actual document (a local
    // copy, workingCopyPath, becomes the destination); registers with the event hub.
    goxAutoPlaceHandler2(Params params, bool placeMode, goxDocument* destDoc, int destDocPageID);
    ~goxAutoPlaceHandler2() override;
    goxAutoPlaceHandler2(const goxAutoPlaceHandler2&) = delete;
    goxAutoPlaceHandler2& operator=(const goxAutoPlaceHandler2&) = delete;

    // The layout events of the placements: afterAddPage, afterMount, completedMountItems,
    // afterRelocateMountItems, splitMountedItem and beforeCopyTemplateToDestination.
    void update(Subject* subject) override;
    // The section being mounted and its top section, to event handler scripts; nothing while no
    // section is mounted.
    std::pair<bool, std::wstring> getValue(const std::wstring& name) const override;
    // The topmost publication section above the section (the section itself when none), cached.
    goxKOVAObjectRef getTopSection(const goxKOVAObjectRef& section) const;

    // The run: preparation, mounts, justification, trailing pages and save positions,
    // afterAutopage, the parts written to the server; answers the result text.
    std::wstring perform();

    const Params& getParams() const { return fParams; }
    // Where a run in place mode ended, as a place through the place handler answers it: on the
    // last page holding a frame of the run, its last column holding one (the column a frame's left
    // edge lies in), at that column's left edge below the lowest of the run's frames reaching into
    // it; false when it placed no frame.
    bool getPlacedEnd(goxLocation& end) const;
    // The versions of the frames a run in place mode placed: each frame's master version and the
    // versions it is applied to.
    const std::set<std::wstring>& getPlacedVersions() const { return fPlacedVersions; }

    // What a run cost, for measuring it; counted from the engine's construction.
    struct RunCounts {
        int rollbacks = 0;      // the mounted frames of an object taken out again
        int reRequests = 0;     // mount settings asked again where an object landed
        int reflows = 0;        // restarts at a reflow boundary
        int pageWalks = 0;      // walks of one page's items
        int documentWalks = 0;  // walks of the whole document's items
        long framesVisited = 0; // the items those walks handed over
    };
    const RunCounts& getRunCounts() const { return fRunCounts; }

private:
    // The log category of the engine's traces.
    static constexpr const char* kAutopageCategory = "goxAutopage";

    void prepareToPerform(bool flowFromPageTop);
    // Notes where a place-mode run ended (fPlacedEnd) and the versions it placed in
    // (fPlacedVersions) from the frames its mounts made (fRunFrames) that are still there.
    void notePlacedEnd();

    // --- Mounting: the request's entries, the mount requests and responses, the mount modes
    // and the item mount with its retries. ---
public:
    // What performing one mount response came to.
    enum MountPerformState {
        kNothingMounted = 0,
        kPerformedOK = 1,
        kSplitPage = 2,
        kMountedOnDifferentPage = 3,
        kMountedOnDifferentColumn = 4,
        kSplitColumn = 5,
        kOtherObjectInMountArea = 6,
        kRestartFromObject = 7
    };

private:
    // Where a remount resumes: the section entry, the object in it and the mount source of that
    // object's response; each empty while not asked for. Lives for one performMounts call.
    struct RemountPoint {
        std::wstring remountFromSection;
        goxKOVAObjectRef remountFromObject;
        std::wstring remountFromMountSource;
    };
    // How the first object of a mount entry starts: the entry's start node and first-object
    // flags (balancing already on, start node on a new page, specified place position), which
    // are cleared once that object is mounted.
    using StartNode = Params::Mount;

    // Mounts the request's entries in order; option takes the justify option of the last single
    // object mount that completed.
    void performMounts(goxMount::JustifyOption& option);
    // Mounting has ended at a save position at or before the page being filled, or because a
    // position rule forced the location.
    bool mountingEnded() const;
    goxMount::Request initMountRequest(const goxKOVAObjectRef& object, unsigned long nthInSection,
                                       Params::Mount::Mode mode) const;
    // The server's rules for the request, spreads forced into the template, split sizes in points.
    // A call that got no answer is noted in fMountSettingsFailure.
    void getMountResponse(goxMount::Request request, goxMount::Response& response);
    // Holds a mount template the run opened for the rest of the run (fRunTemplates).
    void keepRunTemplate(const goxCachedDoc* document);
    MountPerformState performMountResponse(const goxMount::Response& response, const goxKOVAObjectRef& object,
                                           unsigned long nthInSection, bool objectPositionMount,
                                           RemountPoint& remount, const StartNode& start, bool firstAttempt);
    void setPlaceData(const goxMount::Info& info, const goxKOVAObjectRef& object, bool objectPositionMount,
                      goxMount::JustifyOption justifyOption);
    MountPerformState tracePerformMount(MountPerformState state, const goxMount::Response& response) const;

    void handleObjectPosMount(const Params::Mount& mount);
    // 0 mounted, 1 not mounted, 2 a remount was requested.
    int handleObjectAutoPlace(const goxKOVAObjectRef& object, unsigned long index, unsigned long lastIndex,
                              goxMount::JustifyOption& option, RemountPoint& remount, Params::Mount::Mode mode,
                              const StartNode& start, bool balanceAfterPlace, bool sectionTreeEnd);
    // False when a remount was requested or the remount object is not in the section.
    bool handleSectionRangeMount(const goxKOVAObjectRef& section, Params::Mount& mount,
                                 goxMount::JustifyOption& option, RemountPoint& remount, StartNode start,
                                 bool balanceAfterPlace, bool sectionTreeEnd);
    void setMountPosition(const Params::Mount& mount, bool relativeToMargins);
    // One object mounted inside one command sequence, re-requested for the next column or page,
    // moved behind a save position or restarted after a reflow; false when nothing was mounted
    // or the object went behind a new save position.
    bool handleItemMount(const goxMount::Response& response, goxMount::Request& request, bool objectPositionMount,
                         bool lastObject, RemountPoint& remount, const StartNode& start);
    // Frames without a section that are the mount object's before the item mount begins, from
    // its start page on: a rollback of the mount leaves them.
    void noteFramesBeforeMount(const goxMount::Request& request, long startPage);
    // Hands every frame and group from the page on whose place data names the request's object
    // (with the holder) to `take`, counting the walk in the run's counts.
    void forEachFrameOfObjectFrom(int firstPage, const goxKOVAObjectRef& object,
                                  const std::function<void(std::unique_ptr<goxPageItem>&, const goxKOVAPlaceDataHolder&)>& take);
    // The same for every frame and group from the page on.
    void forEachFrameFrom(int firstPage,
                          const std::function<void(std::unique_ptr<goxPageItem>&, const goxKOVAPlaceDataHolder&)>& take);
    // The run stops before the object, which could not be placed, or whose mount settings call got
    // no answer (noAnswer, the reason): said, and named in the run's result.
    void stopBeforeObject(const goxKOVAObjectRef& object, const std::wstring& noAnswer);
    // Why the last mount settings call got no answer.
    std::wstring noAnswerReason() const;
    // An object that reflow restarts did not free of the content it runs into: taken out with
    // the pages its restarts inserted, and named in the run's result.
    void failReflow(const goxMount::Request& request, long startPage, int pageCountAtStart, int inserted,
                    int restarts);
    // The page's mounts aligned as the response's justify option asks (never while balancing).
    void justifyMountedPage(long pageIndex, goxMount::JustifyOption option);

    void setDestDocPageID(long pageIndex);
    // Records a mounted or split item; a reflow that ran into other content is noted, and a save
    // position on the item's page is dropped.
    void recordMountedItem(const goxPageItem* item, bool balancing);

    // The destination document made from the publication template when the run has none: one
    // page of the section start's side, its template frames furniture filled with the section.
    void createDocFromPubTemplate();
    // Gives the page the template page of its side: master page, columns, and the template's
    // frames (continuation notes left out) copied as furniture in place of the page's furniture.
    void applyPubTemplateToPage(int pageIndex);
    void deleteFurnitureItems(goxDocument& document, long pageIndex);
    static void markItemsAsFurniture(const std::set<goxPageItem*>& items);
    // Text, asset and group frames of the page (groups as a whole); the caller releases them.
    std::set<goxPageItem*> getItemsOnPage(goxDocumentHelper* helper, int pageIndex);

    // The page model of the page at the place location; false without a destination.
    bool initialisePageData();
    // The 1-based column whose range holds x (left edges half a point early); 1 when none does.
    static int getColumnAtPoint(const goxPagePlaceData& model, double x);
    void getAdjustedPageColumnSettings(goxDocument& document, const goxPlaceData& placeData,
                                       goxPagePlaceData& model) const;
    // The place location at the first column of the page (after its number changed).
    void adjustPlaceLocationForNewPage(int pageIndex);
    // Moves to the next page (made at the end when there is none) and its first column.
    bool createPageAndEnsurePlaceLocation(goxPagePlaceData& model, goxLocation& location);
    // Whether the page's columns must become the template's before the next object.
    bool checkColumnModelChange(goxDocument& document, goxPlaceData& placeData, goxCachedDoc& pubTemplate);
    // Moves the place location as the mount position rule (1 to 7) asks; true when the page changed.
    bool ensurePlaceLocation(int32_t position);
    // Inserts pages after the page, each given the template's design and the page's section.
    void insertPages(long pageIndex, int count);
    // While the last balance page of a balancing run is filled, its columns end at the balance
    // bottom (from the 0-based column on).
    bool balanceBottomApplies(const goxPlaceData& placeData) const;
    void applyBalanceBottom(const goxPlaceData& placeData, goxPagePlaceData& model, size_t fromColumn) const;
    // The next balance page once the model is a page further than the balancing has recorded.
    void stepBalancePage(const goxPagePlaceData& model, bool created, const char* trace);

    void handleAfterAddPageEvent();
    void handleAfterMountEvent();
    void handleCompletedMountItemsEvent();
    void handleAfterRelocateMountItemsEvent();
    void handleSplitMountedItemEvent();
    void handleBeforeCopyTemplateToDesinationEvent();
    // Takes a failed mount out: the pages it added (when nothing later lies on them) and its
    // frames, looked for from the mount's start page on (when given) and from the first page
    // the page mount record holds for its section instance; the save positions and the page
    // sections are cut back.
    void rollbackDocument(int pageCountBefore, const goxMount::Request& request, long startPage = -1);
    // Deletes the pages from the index to the end of the destination, except the pages the
    // caller's document had when a place-mode run began.
    void deleteRunPagesFrom(long pageIndex);
    void documentRolledBack();
    // Section entries for the pages up to the page.
    void appendPageSections(long pageIndex);
    // The split index after the newest placed position that is no split part; 0 for none.
    int newestUnsplitIndex() const;
    goxPlaceData::PlacePositionData newPlacePosition(int splitIndex, bool splitPart, bool continued) const;

    // The run's versions as a list.
    goxVersionDetailList versionList() const;

    // --- Column balancing (goxAutoPlaceHandler2Balance.cpp, goxAutoPlaceHandler2BalanceRemove.cpp). ---
public:
    // The play with which a left edge matches a column's left edge.
    static constexpr double LEFT_COLUMN_COORDINATE_OFFSET = 0.5;
    // The smallest change of the trial bottom worth another attempt.
    static constexpr double MIN_BALANCE_GAP = 1.0;
    // Attempts of one column before balancing gives up.
    static constexpr int kMaxBalanceAttempts = 100;
    // A mounted object (or autopage mount object) and the mount source it came from: the frames
    // a removal deletes are found by these pairs.
    struct ObjectToDelete {
        goxKOVAObjectRef fObject;
        std::wstring fMountSource;
        bool operator<(const ObjectToDelete& other) const;
    };

private:
    // The log category of column balancing's traces.
    static constexpr const char* kBalanceCategory = "columnBalancing";
    // Before each mount: balances a run that ends, starts or continues a run of model 3. False:
    // a balance attempt was set up (or the page could not be read) and the object is not placed.
    bool checkForColumnBalancing();
    // Balance before the next mount, and right after the current one; true when nothing is to be
    // done or the run is balanced (the next place point set below it).
    bool preMountBalance();
    bool postMountBalance();
    // An attempt ran out of space outside the search: raise the bottom and go again.
    void preMountBalanceFailed();
    // Whether every placed position of the current balance page fits a column slot of the page.
    bool checkItemsPaginatedAreBalanceable() const;
    // One step of the search; true when the run's balancing has finished or given up, false when
    // another attempt is set up.
    bool doColumnBalancing(goxDocument& document, goxPlaceData& placeData, goxPagePlaceData& page);
    // Where the balance area begins; then the first attempt.
    bool columnBalancingStart(goxDocument& document, goxPlaceData& placeData, goxPagePlaceData& page);
    // The first attempt: the area removed, the bottoms lowered to the average filled height.
    // False once it is set up; true when it gives up, the area left as it is, because nothing of
    // the area stands where its remount would start.
    bool makeInitialBalanceAttempt(goxDocument& document, goxPlaceData& placeData, goxPagePlaceData& page,
                                   const std::wstring& stopObjectID);
    // After an attempt ran out of space: true when balancing gives up, else a higher attempt.
    bool columnBalancingHasFailed(goxDocument& document, goxPlaceData& placeData, goxPagePlaceData& page);
    // Removes the balance area (frames, record entries, placed positions); with calcStartPoint it
    // records the restart point, with addFailedMount it also takes the current mount's object.
    // With calcStartPoint, an area to take off and no entry of the start column to restart from,
    // it removes nothing and answers false: what it took off would never be mounted again.
    bool removePaginatedItemsFromPage(goxDocument& document, goxPlaceData& placeData, const goxPagePlaceData& page,
                                      const std::wstring& stopObjectID, bool calcStartPoint, bool addFailedMount);
    // Drops the used ranges of the page model below the first balance top from the column on.
    void emptyUsageBelowBalanceTop(int fromColumn);
    // After a balance and its next place point: the page's placed positions cleared, the balance
    // marked finished.
    void balanceFinished();
    // Ends a search: its flags cleared; raises afterColumnBalancing when it finished.
    bool finishBalancing(goxDocument& document, goxPlaceData& placeData);
    // Ends a search that gives up: its flags cleared, no event.
    void giveUpBalancing(goxPlaceData& placeData);
    // After mounting: the section instances whose frames column balancing took off and that are
    // on no page now fail the run. Each is named in the result; a section entry's count goes
    // back to the first of them, and the frames of the entry's later objects go, so that the
    // next run mounts them again, once each.
    void failInstancesLeftOffPages();
    // The column balancing a justify option asks for is not done: reported, and named in the
    // result (once) when no monitored log carries it there.
    void reportJustificationIgnored();

    bool isValidSaveDocPos(long pageIndex) const;
    void addSaveDocPos(long pageIndex);
    void handleSaveDocToDB();
    // Writes one part of the paginated document; false when the server refused it or there is
    // no section to store it under.
    bool writePart(goxDocument& part, bool reuse, bool reflow, const SectionData* section);
    // Adds the line of the result that names a part the server took.
    void noteSavedPart(goxDocument& part, bool reuse, const SectionData* section);
    // The folder of the run's working files (the working copy and each part's file until the
    // server takes it), ending in "/": a folder of this process's own in the documents folder, so
    // that processes sharing one documents folder (runners on one process folder) never save over
    // each other's files. Made by the run itself when it has none (anything else standing at its
    // name is passed over for the next free name, and said in the log; empty working folders of
    // processes of this machine that are gone are removed then) and held open: the path reaches it
    // through its descriptor where the system offers one, never through a link put at its name.
    static std::wstring workingFolder();
    // Whether the run has its working folder (workingFolder made it or has it); when it has none,
    // nothing can be saved there.
    static bool hasWorkingFolder();
    // A run begins: a working folder that could not be made is looked for again (and its reason
    // said again, once).
    static void newRunOfWorkingFolder();
    // The working folder's own path, for messages.
    static std::wstring shownWorkingFolder();
    // Removes the working folder once it is empty (through the documents folder's descriptor,
    // while its name still stands for it); the next run makes a new one, or looks for one again.
    static void removeWorkingFolder();
    // The working copy "AutoPageTemp.indd" in the working folder.
    static std::wstring workingCopyPath();
    // The name a file the run keeps goes under, without its folder and ".indd": the file's name
    // (without ".indd"), "-" and the run's date and time.
    static std::wstring keptFileStem(const std::wstring& name);
    // Moves the closed file of that name in the working folder to "<stem>.indd" (or, when anything
    // at all stands there, a dangling link included, "<stem>-2.indd" and on) in the kept folder
    // (goxKOVAUtils::getKeptFolder); when that folder does not take it, into the process folder
    // itself, which no start empties either, with an error line that says why. Answers the full
    // path where the file is; `kept` is false when it could be moved into neither (the file is
    // left in the working folder, the failure logged).
    std::wstring moveToKeptFile(const std::wstring& from, const std::wstring& stem, bool& kept);
    // The result's error line for a part the server did not take (or that had no section to be
    // stored under), naming the full path where its file is.
    void reportKeptPart(const std::wstring& name, bool noStore, const std::wstring& where, bool kept);
    // The part starting at the page index (of the destination before any cut) was not written:
    // the counters, the first page and the reflow boundary go back to where that part began, so
    // that the next run does its objects again.
    void partNotWritten(long startIndex, int firstPageNumber);
    // After the destination is closed: the run's own working copy goes unless it holds pages no
    // kept file holds; a kept file gets its own name and the result names it.
    void settleWorkingCopy(bool writeback);
    // The versions of the IDs into fVersionDetails and the place data; false, with nothing kept,
    // when a version's detail could not be fetched.
    bool setVersions(const std::vector<std::wstring>& versionIDs);

    Params fParams;
    RunCounts fRunCounts;
    goxVersionDetail fVersionDetail;
    std::unique_ptr<goxCachedDoc> fPubTemplate;
    goxPlaceData fPlaceData;
    goxPagePlaceData fPagePlaceData;
    std::unique_ptr<goxCachedDoc> fActualDoc;
    goxDocument fOwnDestDoc;
    goxDocument& fDestDoc;
    ItemColumnLocation fItemColumnLocation;
    PageMountRecord fMountRecord;
    goxCachedDoc::RefreshSuppress fRefreshSuppress;
    // The source of the object being mounted, opened by the balancing check and held until the
    // object is placed: the placement finds it in the cache under the run's refresh suppression
    // instead of fetching it again (a free cache entry is closed at once).
    std::unique_ptr<goxCachedDoc> fMountSource;
    // The mount templates the run opened, one reference each held until the run's engine ends:
    // the cache keeps them open for the next product that needs them (a free cache entry is
    // closed at once), which finds them under the run's refresh suppression or is told by the
    // server that its version is current; a template opened anew replaces the one held.
    std::map<goxKOVAObjectRef, std::unique_ptr<goxCachedDoc>> fRunTemplates;
    // The run's sections keep the values the server gave for them (the furniture of every page
    // shows them): asked once per run, not once per page.
    goxObjectRetrievalInterface::KeptAnswers fSectionAnswers;
    double fLastGap = -1.0;
    bool fPlaceMode = false;
    bool fObjectContinues = false;
    bool fContinuing = false;
    std::wstring fPublicationTypeID;
    std::wstring fVersionTypeID;
    std::wstring fSectionTypeID;
    std::vector<goxVersionDetail> fVersionDetails;
    std::map<std::wstring, std::set<std::wstring>> fLayerMapping;
    ColumnBalanceControl fBalanceControl;
    SectionData fCurrentSectionData;
    std::vector<SectionData> fPageSectionData;
    long fDestDocPageID = 0;
    int fNthOnPage = 0;
    int fColumn = 0;
    int fNthInColumn = 0;
    int fPageNumber = 0;
    int fMountPhase = 0;
    bool fLocationForced = false;
    std::vector<long> fSaveDocPositions;
    bool fPageChanged = false;
    bool fColumnChanged = false;
    long fChangePage = 0;
    bool fNewPageAfterMount = false;
    bool fNewColumnAfterMount = false;
    bool fBoundaryReached = false;
    bool fPageAddedByAutoPlace = false;
    mutable std::map<goxKOVAObjectRef, goxKOVAObjectRef> fTopSectionCache;
    // The versions to place with could not be fetched: nothing is mounted or written.
    bool fVersionsMissing = false;
    // How far the mount entries got (their mountNth each), the first page and the reflow
    // boundary: as the run was asked, and when each save position was added (by its page index).
    struct Progress {
        std::vector<int> mountNths;
        int firstPage = 0;
        int reflowBoundaryPage = 0;
    };
    Progress progress() const;
    Progress fStartProgress;
    std::map<long, Progress> fProgressAtSavePosition;
    // A part was not saved as a file or not taken by the server: the run stopped writing there.
    bool fPartNotWritten = false;
    // An object could not be placed (not left out for want of data): the run stops before it.
    bool fPlaceFailed = false;
    // Why the last mount settings call got no answer (its failure, or a reply without a status);
    // empty when the server answered. An object without an answer is never passed over: the run
    // stops before it, as before one that could not be placed.
    std::wstring fMountSettingsFailure;
    // The working copy holds pages that no kept part file holds: it is kept under a name of its own.
    bool fKeepWorkingCopy = false;
    // The run saved the working copy (workingCopyPath) itself (only then does it remove it).
    bool fWorkingCopySaved = false;
    // The destination itself is a part the server did not take: kept under this name (see
    // moveToKeptFile) once closed, and reported, under the part's name, once it is known where its
    // file is.
    std::wstring fKeptDestinationStem;
    std::wstring fKeptDestinationFile;
    std::wstring fKeptDestinationName;
    bool fKeptDestinationNoStore = false;
    // Writes the bytes of a kept file copied into the kept folder across file systems (::write; a
    // test puts a full disk in its place).
    static ssize_t (*sKeptCopyWrite)(int fd, const void* bytes, size_t size);
    // The pages the run found in its document (the caller's in place mode, the reused server
    // document's otherwise), up to the last of them: never deleted by the run, which deletes
    // only pages it added. Pages the run inserts before the last of them move it on.
    int fOwnPageCount = 0;
    // The section instances (section ID, nth in section) whose frames column balancing took
    // off, with their autopage mount object, and the first page it took frames from.
    std::map<std::pair<std::wstring, long>, goxKOVAObjectRef> fTakenOffByBalancing;
    int fFirstPageTakenFrom = -1;
    // Frames already in the document that look like the current mount's own (a mount without
    // a section, such as an earlier drop of the same object): a rollback leaves them.
    std::set<goxPageItemIDData> fFramesBeforeMount;
    // The frames a place-mode run's mounts made (split parts included), as they were recorded;
    // a frame taken out again is passed over when the run's end is noted.
    std::set<goxPageItemIDData> fRunFrames;
    // Where a place-mode run ended, once it has placed a frame.
    std::optional<goxLocation> fPlacedEnd;
    std::set<std::wstring> fPlacedVersions;
};

// Column balancing's geometry, over the current balance page of the place data.
// The indexes of the placed positions that stand in the 1-based column; empty (logged) for a
// column the page does not have.
std::vector<unsigned long> getItemsInColumn(unsigned long column, const goxPlaceData& placeData,
                                            const goxPagePlaceData& page);
// The height of the frames of those placed positions that still exist; 0 when none does.
double getHeightOfItems(const std::vector<unsigned long>& indexes, const goxPlaceData& placeData);
// Whether the location already meets the fixed mount position rule (1 to 7).
bool fixedPositionMatch(const goxLocation& location, int32_t position, const goxDocumentHelper& helper);
