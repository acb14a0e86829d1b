#pragma once
// The process-wide object retrieval service: how the plug-in reads server objects. It sends
// object detail requests as one getObjectList call and converts the reply, holds the host format
// name, the asset location the server announced at login, the user types of prefetched objects,
// and offers the plain REST GET of a server path. It follows the connection (a login leaves it
// as it is).
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Observer.h"
#include "goxAssetDetail.h"
#include "goxAttribID.h"
#include "goxAttributeGroupValue.h"
#include "goxAttributeValue.h"
#include "goxContextID.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAObjectRef.h"
#include "goxMount.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxPagePlanState.h"
#include "goxSearchParameters.h"
#include "goxTable.h"
#include "goxTableMount.h"
#include "goxTypeAheadSearchParams.h"
#include "goxTypeAheadSearchResult.h"
#include "goxWorkspaceID.h"

// No version and no plan in cache keys and requests: both the empty text.
extern const std::wstring NO_VERSION;
extern const std::wstring NO_PLAN;

class goxObjectRetrievalInterface : public Observer {
public:
    // The key of the caches: context, workspace, object, attribute, version and plan, ordered in
    // that order (context before workspace).
    // The parts of a key by reference: lookups search the caches with it and copy nothing.
    struct KeyView {
        // Negative, zero or positive: the first member that differs decides.
        int compare(const KeyView& other) const;
        // Equal keys hash alike: the hash reads only texts that compare() holds equal exactly.
        size_t hash() const;
        std::wstring toString() const;

        const goxContextID& context;
        const goxWorkspaceID& workspace;
        const goxKOVAObjectRef& object;
        const goxAttribID& attribute;
        const std::wstring& version;
        const std::wstring& plan;
    };

    class AttrAssetKey {
    public:
        AttrAssetKey() = default;
        AttrAssetKey(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                     const goxAttribID& attribute, const std::wstring& version, const std::wstring& plan)
            : context(context), workspace(workspace), object(object), attribute(attribute), version(version),
              plan(plan) {}

        KeyView view() const { return {context, workspace, object, attribute, version, plan}; }
        // Negative, zero or positive: the first member that differs decides.
        int compare(const AttrAssetKey& other) const { return view().compare(other.view()); }
        bool operator<(const AttrAssetKey& other) const { return compare(other) < 0; }
        // For traces: context, workspace, object ID, object type, attribute, version and plan
        // joined by ";".
        std::wstring toString() const { return view().toString(); }

        goxContextID context;
        goxWorkspaceID workspace;
        goxKOVAObjectRef object;
        goxAttribID attribute;
        std::wstring version;
        std::wstring plan;
    };
    // Hashes and matches keys, and keys against key views, so that a lookup needs no key of its
    // own. The caches are hashed: an update looks up every frame's values, and a search of an
    // ordered map compares whole keys (each a chain of texts on the heap) a dozen times or more.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(const KeyView& k) const { return k.hash(); }
        size_t operator()(const AttrAssetKey& k) const { return k.view().hash(); }
    };
    struct KeyEqual {
        using is_transparent = void;
        bool operator()(const AttrAssetKey& a, const AttrAssetKey& b) const { return a.compare(b) == 0; }
        bool operator()(const AttrAssetKey& a, const KeyView& b) const { return a.view().compare(b) == 0; }
        bool operator()(const KeyView& a, const AttrAssetKey& b) const { return a.compare(b.view()) == 0; }
    };
    template <class Value>
    using KeyMap = std::unordered_map<AttrAssetKey, Value, KeyHash, KeyEqual>;
    using SourceMap = std::map<goxAttribID::SourceRefID, std::vector<goxObjectDetail>, goxObjectDetail::SourceLess>;

    // Puts asset details a caller already knows into the asset cache for the scope of the
    // holder; takes out again only what it added.
    class TempCachedAssets {
    public:
        TempCachedAssets(const goxContextID& context, const goxWorkspaceID& workspace, const goxKOVAObjectRef& object,
                         const std::vector<goxAssetDetail>& assets);
        ~TempCachedAssets();
        TempCachedAssets(const TempCachedAssets&) = delete;
        TempCachedAssets& operator=(const TempCachedAssets&) = delete;

    private:
        KeyMap<std::vector<goxAssetDetail>> addedAssets;
    };

    // While one lives, the attribute values that lookups fetch on a miss for the objects it keeps
    // are kept too: the same lookup is answered again without asking the server, and prefetches,
    // which empty the caches, leave them alone. A pagination run keeps its section, whose values
    // the furniture of every new page shows. Ending forgets what was kept for its objects.
    class KeptAnswers {
    public:
        KeptAnswers() = default;
        ~KeptAnswers();
        KeptAnswers(const KeptAnswers&) = delete;
        KeptAnswers& operator=(const KeptAnswers&) = delete;
        // Keeps the object's answers from now on (once per object).
        void keep(const goxKOVAObjectRef& object);

    private:
        std::vector<goxKOVAObjectRef> objects;
    };

    // The service, created on first use; never null.
    static goxObjectRetrievalInterface* it();

    // The host format name sent with object requests: "InDesign".
    static const std::string& getFormat();

    // A login, new credentials or a reload change nothing here.
    void update(Subject* subject) override;

    // The asset location the server announced at the last login whose reply arrived (empty
    // after a failed login); written by the login.
    void setDefaultAssetPath(const std::wstring& path) { serverAssetLocation = path; }
    const std::wstring& getDefaultAssetPath() const { return serverAssetLocation; }

    // The asset location that applies: the server's when the "UDAP" preference is on and the
    // server announced one, else the "AL" preference (which may be empty).
    std::wstring getAssetLocation() const;
    // The asset form requests ask for: 4 (relative paths) when an asset location applies, else
    // 3 (downloads).
    int getImageType() const;

    // Whether a user type is known for a prefetched object, and which: the stored one, else the
    // object's own type ID. The reference returned lives as long as the entry or the object.
    bool isPrefetchedObjectUserType(const goxKOVAObjectRef& object) const;
    const std::wstring& getPrefetchedObjectUserType(const goxKOVAObjectRef& object) const;

    // One getObjectList call for all requests (an empty list too); the details in the server's
    // order. Without a complete login nothing is sent and the list is empty; a failed call is
    // reported once and gives an empty list.
    std::vector<goxObjectDetail> getObjectDetail(const std::vector<goxObjectDetailRequest>& requests,
                                                 const std::vector<goxAssetDetail>& assets);
    std::vector<goxObjectDetail> getObjectDetail(const std::vector<goxObjectDetailRequest>& requests);
    // One request, sent with the format while `format` is set, else with an empty format. The
    // one detail the server sent; when there is no such answer (no login, a failed call, no
    // detail or several) an empty detail whose status is not "OK" says why.
    goxObjectDetail getObjectDetail(const goxObjectDetailRequest& request, const std::vector<goxAssetDetail>& assets,
                                    bool format);
    goxObjectDetail getObjectDetail(const goxObjectDetailRequest& request, bool format);

    // Whether outgoing requests carry the format (true whenever no call is running).
    bool getFormatFlag() const { return formatFlag; }

    // Finding objects. Without a complete login nothing is sent and the list is empty; a failed
    // call is reported once and gives an empty list. Status texts of the replies are not read.
    // The objects found, in the server's order.
    std::vector<goxObjectDetail> search(const goxSearchParameters& parameters);
    // The matches, in the server's order.
    std::vector<goxTypeAheadSearchResult> typeAheadSearch(const goxTypeAheadSearchParams& parameters);
    // The server's node filter IDs, empty ones dropped.
    std::vector<std::wstring> getNodeFilters();
    // Every path from a root down to the request's object, one inner list per path. `failure`,
    // when given, is set to why when the call failed (and left as it is otherwise), so that a
    // failed call can be told from an object on no path.
    std::vector<std::vector<goxObjectDetail>> getPathsToObject(const goxObjectDetailRequest& request,
                                                               std::wstring* failure = nullptr);

    // Plan states. Same rules as the finding operations.
    // The server's states of the plans (by ID) with respect to the publication.
    std::vector<goxPagePlanState> checkPlansForPublication(const goxKOVAObjectRef& publication,
                                                           const std::vector<std::wstring>& planIDs);
    // The server's states of the plans of the document's pages in the section.
    std::vector<goxPagePlanState> getPagePlanState(const goxKOVAObjectRef& section, const std::wstring& documentID,
                                                   const std::vector<goxPagePlanState>& plans);

    // Mount settings of one pagination position; the default response (empty status) without
    // a login or on a failed call. `failure`, when given, is then set to why (and left as it is
    // otherwise).
    goxMount::Response getMountSettings(const goxMount::Request& request, const std::vector<goxAssetDetail>& assets,
                                        bool skipDownload, std::wstring* failure = nullptr);
    // Reports a mounted table and answers what to do next; the default response (empty status,
    // action 5) without a login or on a failed call.
    goxTableMount::Response tableMounted(const goxObjectDetailRequest& request,
                                         const goxTableMount::Request& table);

    // The file a background process produced (goxObjectDetailAdaptor::downloadFile).
    std::vector<unsigned char> downloadFile(const std::string& processID);
    // The same, true only when the whole file arrived with a success status.
    bool downloadFile(const std::string& processID, std::vector<unsigned char>& bytes);
    // GETs a server path (goxObjectDetailAdaptor::executeRestAPIGet).
    void executeRestAPIGet(const std::string& path, unsigned long sizeHint, std::vector<unsigned char>& body);
    // GETs a server path as a download into a file (goxObjectDetailAdaptor::executeRestAPIDownload).
    bool executeRestAPIDownload(const std::string& path, goxKOVAAssetUtils::FileWriter& writer,
                                std::string& limitSentence);
    // The file a background process produced, written to the path as it arrives
    // (goxObjectDetailAdaptor::downloadFile).
    bool downloadFile(const std::string& processID, const std::string& path, unsigned flags, int& writeError);
    // The same into the name in the folder open as `folder`, through its descriptor; `path` names
    // the file for the recording and the log.
    bool downloadFileIn(const std::string& processID, int folder, const std::string& name, const std::string& path,
                        unsigned flags, int& writeError);
    // The export text of an object: from the export cache when it holds the object (no
    // request), else from a new export process on the server; empty when the export fails. The
    // text is not stored in the cache here.
    std::wstring getExportResult(const goxKOVAObjectRef& object, const goxContextID& context,
                                 const goxWorkspaceID& workspace);
    // Fills the export cache (the prefetch does; tests too).
    void setExportResult(const goxKOVAObjectRef& object, const std::wstring& text) { exportResults[object] = text; }

    // Prefetching: fetches the requests in runs and spreads the replies over the caches. Returns
    // false when a run could not be fetched (no login, a failed call); such a run caches nothing,
    // so that its values are not taken for empty ones.
    bool prefetchData(const std::vector<goxObjectDetailRequest>& requests, bool format);
    // Returns the previous setting.
    bool setClearCacheOnPrefetch(bool clear);
    // Empties the five keyed caches, the user types unless `keepUserTypes`, the export texts and
    // the objects answered with nothing.
    void clearPrefetchCache(bool keepUserTypes);
    // Whether a prefetch since the caches were last emptied asked for the object in the version
    // and the server answered nothing for it there (no reply of that version, or a reply with a
    // bad status, such as an object or a version it does not know), so that its values are empty.
    bool answeredNothing(const goxKOVAObjectRef& object, const std::wstring& version) const
    {
        return nothingAnswered.count({object, version}) != 0;
    }
    // Why the server answered nothing for the object in the version, in words that name both
    // ("no object P999 on the server", "the server holds no data for it in version V-100");
    // empty when it answered.
    std::wstring whyNothingAnswered(const goxKOVAObjectRef& object, const std::wstring& version) const;
    // True the first time it is asked for an object and version answered nothing since the
    // caches were last emptied: whoever reports the object reports it once.
    bool firstReportOfNothingAnswered(const goxKOVAObjectRef& object, const std::wstring& version);

    // Filling the caches.
    void addToCache(const goxObjectDetail& detail, const goxObjectDetailRequest& request);
    void addFilledDetailsToCache(const goxObjectDetail& detail, const std::wstring& version, const std::wstring& plan,
                                 const goxObjectDetailSelector* selector);
    void addObjectDetailToCache(const goxObjectDetail& detail, const std::wstring& plan);
    void cacheObjectPseudoAttr(const goxObjectDetail& detail, const std::wstring& version, const std::wstring& plan);
    void addToAttrCache(const AttrAssetKey& key, const goxAttributeValue& value);
    void addToAttrCache(const AttrAssetKey& key, const std::vector<goxAttributeValue>& values,
                        const goxObjectDetailSelector& selector);
    void addToAttrGroupCache(const AttrAssetKey& key, const goxAttributeGroupValue& group);
    void addToAttrGroupCache(const AttrAssetKey& key, const std::vector<goxAttributeGroupValue>& groups,
                             const goxObjectDetailSelector& selector);
    void addToTableCache(const AttrAssetKey& key, const std::vector<goxTable>& tables,
                         const goxObjectDetailSelector& selector);
    bool addToAssetCache(const AttrAssetKey& key, const goxAssetDetail& asset);
    void addToAssetCache(const AttrAssetKey& key, const std::vector<goxAssetDetail>& assets,
                         const goxObjectDetailSelector& selector);
    void addContentToAssetCache(const AttrAssetKey& key, const std::vector<goxAssetDetail>& assets);
    goxAttributeValue createAttributeValue(const std::vector<goxObjectDetail>& details,
                                           const goxAttribID& attribute) const;
    void addPrefetchedObjectUserType(const goxObjectDetail& detail);
    bool removeFromAssetCache(const AttrAssetKey& key, const goxAssetDetail& asset);

    // Lookups: answered from the caches; a miss asks the server for that one piece and stores
    // nothing. A miss answer lives in a result object shared by all calls of the lookup. Where a
    // `fetched` argument is given it becomes false when a miss could not ask the server (no
    // login, a failed call), so that an empty answer is not taken for "nothing there".
    const goxAttributeValue& getAttributeValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                               const goxKOVAObjectRef& object, const goxAttribID& attribute,
                                               const std::wstring& version, const std::wstring& plan);
    const goxAttributeGroupValue& getAttributeGroupValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                                         const goxKOVAObjectRef& object,
                                                         const goxAttribID& groupAttribute, const std::wstring& version,
                                                         bool* fetched = nullptr);
    const goxTable& getTableValue(const goxContextID& context, const goxWorkspaceID& workspace,
                                  const goxKOVAObjectRef& object, const goxAttribID& tableAttribute,
                                  const std::wstring& version, const std::wstring& plan, bool* fetched = nullptr);
    const std::vector<goxAssetDetail>& getAssetDetail(const goxContextID& context, const goxWorkspaceID& workspace,
                                                      const goxKOVAObjectRef& object, const goxAttribID& referenceType,
                                                      const goxKOVAObjectRef& assetObject,
                                                      const std::wstring& assetVersion, bool* fetched = nullptr);
    const std::vector<goxObjectDetail>& getRefObjects(const goxContextID& context, const goxWorkspaceID& workspace,
                                                      const goxKOVAObjectRef& object, const std::wstring& version,
                                                      const goxAttribID::SourceRefID& source, const std::wstring& plan,
                                                      bool* fetched = nullptr);
    const std::vector<goxObjectDetail>& getRefObjects(const goxContextID& context, const goxWorkspaceID& workspace,
                                                      const goxKOVAObjectRef& object, const std::wstring& version,
                                                      const std::wstring& sourceText, const std::wstring& plan,
                                                      bool* fetched = nullptr);

    // The caches, for inspection.
    const KeyMap<goxAttributeValue>& getAttributeValueCache() const { return attributeValueCache; }
    const KeyMap<std::vector<goxAssetDetail>>& getAssetCache() const { return assetCache; }
    const KeyMap<SourceMap>& getReferenceObjectCache() const { return referenceObjectCache; }
    const KeyMap<goxTable>& getTableCache() const { return tableCache; }
    const KeyMap<goxAttributeGroupValue>& getAttributeGroupCache() const { return attributeGroupCache; }
    const std::map<goxKOVAObjectRef, std::wstring>& getExportResults() const { return exportResults; }

    // Texts of the status of a one-request answer that is not the server's.
    static constexpr const wchar_t* NO_LOGIN_STATUS = L"Not logged in";
    static constexpr const wchar_t* NO_DETAIL_STATUS = L"No object detail in the reply";
    static constexpr const wchar_t* SEVERAL_DETAILS_STATUS = L"Several object details in the reply";

private:
    goxObjectRetrievalInterface();
    ~goxObjectRetrievalInterface() override = default;

    // The list call; `failure` receives the reported error text of a failed call.
    std::vector<goxObjectDetail> fetch(const std::vector<goxObjectDetailRequest>& requests,
                                       const std::vector<goxAssetDetail>& assets, std::wstring* failure);

    goxAttribID objectNameAttribID;
    goxAttribID objectIDAttribID;
    bool formatFlag = true;
    std::wstring serverAssetLocation;
    // Objects (with the version asked for) a prefetch got nothing for, with the status of the
    // bad reply (empty when there was no reply); see answeredNothing.
    std::map<std::pair<goxKOVAObjectRef, std::wstring>, std::wstring> nothingAnswered;
    // Those already reported; see firstReportOfNothingAnswered.
    std::set<std::pair<goxKOVAObjectRef, std::wstring>> nothingReported;
    // The export text of an object, when an export finished successfully; false when it did not
    // (the text is then not cached).
    bool fetchExportText(const goxKOVAObjectRef& object, const goxContextID& context,
                         const goxWorkspaceID& workspace, std::wstring& text);
    // One run of prefetchData; false when it could not be fetched.
    bool prefetchRun(std::vector<goxObjectDetailRequest> run);
    // The miss road: one request, one call; the detail when exactly one OK detail came back.
    const goxObjectDetail* fetchOne(const goxObjectDetailRequest& request, bool* fetched);
    // Debug trace of a miss and the keys of the cache searched.
    template <class Map>
    void traceMiss(const char* function, const char* category, const char* missFormat, const char* keyFormat,
                   const KeyView& key, const Map& cache);

    bool clearCacheOnPrefetch = true;
    KeyMap<goxAttributeValue> attributeValueCache;
    KeyMap<std::vector<goxAssetDetail>> assetCache;
    KeyMap<SourceMap> referenceObjectCache;
    KeyMap<goxTable> tableCache;
    KeyMap<goxAttributeGroupValue> attributeGroupCache;
    std::map<goxKOVAObjectRef, std::wstring> userTypes;
    std::map<goxKOVAObjectRef, std::wstring> exportResults;
    // Result objects of the lookups.
    goxAttributeValue attributeValueResult;
    // The objects whose answers are kept (counted per KeptAnswers that keeps them) and the
    // attribute values fetched for them.
    std::map<goxKOVAObjectRef, int> keptObjects;
    KeyMap<goxAttributeValue> keptAttributeValues;
    goxAttributeGroupValue attributeGroupResult;
    goxTable tableResult;
    std::vector<goxAssetDetail> assetResult;
    std::vector<goxObjectDetail> refObjectsResult;
    goxObjectDetail fetchedDetail;
};
