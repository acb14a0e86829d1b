#pragma once
// Saving one open document to the server. The handler settles which server object the document is
// saved as (a new one under the parent, the stored one, or a same-named child of the parent it
// adopts), validates the save with the object write service, collects what the save kind asks for
// (the document file, page details per page and layer version with previews, page template
// data, template sizes) and sends it in one document write. It also answers the page save
// information ("VSDI") without saving anything.
//
// One handler serves one call: callers build it on the stack, call performSave or
// getPageSaveInfo once and destroy it. Parent and context are held by reference and must outlive
// the call. The layers that were visible when performSave started are visible again whenever it
// returns.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxContextID.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "goxObjectWriteDetail.h"
#include "goxPagePlanState.h"
#include "goxSpaceUsageModel.h"
#include "goxXMLElement.h"

class goxDocument;
class goxDocumentHelper;
class goxPageItem;
class goxVersionDetailList;

class goxSaveDocToDBHandler {
public:
    // The revision check before a save: none, ask the user, refuse.
    enum SaveDocToDBCheck : int32_t { NO_CHECK = 0, ASK_ON_MISMATCH = 1, REFUSE_ON_MISMATCH = 2 };

    // Per page index: the page's numeric page number and the planned page the save names for it
    // (a planned page that spans several pages is named on its first page only).
    struct PagePlans {
        std::vector<int> pageNumbers;
        std::vector<std::wstring> plannedPages;
    };

    // The page details of one page, one per layer version on the page.
    class PageDataHandler {
    public:
        PageDataHandler(goxKOVADocDataHolder::DataChoice choice, goxDocumentHelper* helper, int pageIndex);

        // Appends the page's details to the write detail. False, with `failure` set and nothing
        // appended, when version details the page needs could not be fetched.
        bool getDetails(const PagePlans& plans, goxDocument& document, goxObjectWriteDetail& writeDetail, int zoom,
                        std::wstring& failure);

    private:
        using LayerSet = std::set<std::wstring>;
        using FrameMap = std::map<std::wstring, std::vector<goxSpaceUsageModel::FrameInfo>>;
        using PlacedMap = std::map<std::wstring, std::vector<goxObjectWriteDetail::PlacedObjectDetail>>;

        std::vector<goxObjectWriteDetail::NoteSetting> getNoteChanges();
        bool getVersionPageDetail(std::wstring& failure);
        void handleSpaceUsageFrameInfo(FrameMap& map, const std::wstring& key, const goxPageItem& item) const;
        void handlePlacedObjects(PlacedMap& map, const std::wstring& key, goxPageItem& item) const;
        bool convertLayerDetailsToVersion(const FrameMap& layerFrames, const std::map<std::wstring, LayerSet>& layerVersions,
                                          const PlacedMap& layerPlaced, std::wstring& failure);
        static LayerSet getLayerVersions(const std::wstring& layer, const std::map<std::wstring, LayerSet>& layerVersions,
                                         const goxVersionDetailList& versions);
        void setVisibleLayers(goxDocument& document, const LayerSet& layers, const std::wstring& plannedPage,
                              const std::wstring& versionID, const goxContextID& context);
        // The version IDs of the version layers map, the empty one left out.
        std::vector<std::wstring> versionIDs() const;
        bool isPageData() const;

        goxKOVADocDataHolder::DataChoice fChoice;
        goxDocumentHelper* fHelper;
        int fPageIndex;
        std::map<std::wstring, LayerSet> fVersionLayers;
        FrameMap fVersionFrames;
        PlacedMap fVersionPlaced;
        std::map<std::wstring, LayerSet> fVisibleLayerCache;
        std::wstring fLastPlannedPage;
    };

    goxSaveDocToDBHandler(goxDocument& document, goxKOVADocDataHolder::DataChoice choice,
                          const goxKOVAObjectRef& parent, const goxContextID& context, bool adopt,
                          SaveDocToDBCheck check, bool validateStructurePoint);

    // Saves the document; true when saved, and at once for data choice 0. `errorText`, when
    // given, receives the reason of a refusal or failure.
    bool performSave(const std::wstring& beforePageInternalID, const std::vector<goxPagePlanState>& planStates,
                     std::wstring* errorText = nullptr);
    // The "VSDI" element string of the page details that a page-data save would send; nothing is
    // validated or sent and the visible layers are left as the last page detail set them. Empty
    // without a host document, or when version details a page needs could not be fetched.
    std::wstring getPageSaveInfo(int zoom);

    // The planned page named on each page: a page's own planned page, unless the nearest earlier
    // page with one has the same. Each page's number is read once.
    static PagePlans getPagePlans(const goxDocumentHelper& helper, const std::map<int, std::wstring>& pageToPlan);

    // Whether a save of this data choice sends the document file itself (and not page data or
    // nothing at all).
    static bool sendsDocumentFile(goxKOVADocDataHolder::DataChoice choice);

    // What the last save sent (after validation: the validation reply with the page details).
    const goxObjectWriteDetail& getWriteDetail() const { return fWriteDetail; }

private:
    // One page detail's "PageInfo" element of the page save information.
    static goxXMLElement pageSaveInfo(const goxObjectWriteDetail::PageDetail& detail);
    bool obtainDocumentData(std::wstring* errorText);
    bool addPageDetail(int pageIndex, const PagePlans& plans, int zoom, std::wstring& failure);
    bool addPageTemplateDetails(int pages, std::wstring* errorText);
    void addPublicationTemplateDetails(int pages);
    void addTemplateSizes();
    goxKOVAObjectRef getNewObjectRef();
    bool validateDocumentWrite(std::wstring* errorText);
    bool checkRevision(std::wstring* errorText);
    std::wstring adoptExistingDocument();
    bool verifyDocumentStructurePoint(std::wstring* errorText, const goxKOVAObjectRef& parent);
    // Every path from a root down to the object, in the document data's workspace and context.
    std::vector<std::vector<goxObjectDetail>> pathsTo(const goxKOVAObjectRef& object) const;
    // A path whose first element answered OK and that passes through the parent.
    bool pathHoldsParent(const std::vector<goxObjectDetail>& path, const goxKOVAObjectRef& parent,
                         std::wstring* errorText);
    goxKOVAObjectRef getPublicationForVersion(const std::wstring& versionID);
    // After a checked save: the object's new revision, read back from the server, becomes the
    // document's stored version.
    void storeServerRevision();
    void storeDocData();
    bool fail(std::wstring* errorText, const std::wstring& text);

    goxDocument& fDocument;
    goxKOVADocDataHolder::DataChoice fChoice;
    const goxKOVAObjectRef& fParent;
    const goxContextID& fContext;
    goxDocumentHelper* fHelper;
    bool fAdopt;
    SaveDocToDBCheck fCheck;
    bool fValidateStructurePoint;
    goxKOVADocDataHolder fDocData;
    goxKOVAObjectRef fNewObjectRef;
    goxObjectWriteDetail fWriteDetail;
};
