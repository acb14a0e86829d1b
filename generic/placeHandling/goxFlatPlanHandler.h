#pragma once
// Mounting of planned pages (a server page plan per page of a publication) into a document:
// the page that receives the plan, its page template's furniture and the publication template's
// page, then the plan's cells one by one through the handler that suits each cell, and the
// plan's notes and text markers. One handler serves one action over one document and observes
// the logic event hub while it lives, so that layout pickup takes every frame once.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Observer.h"
#include "goxLocation.h"
#include "goxObjectDetail.h"
#include "goxPageItemIDData.h"
#include "goxPageTemplateFrameData.h"
#include "goxPlaceData.h"
#include "goxPlanMountRef.h"
#include "goxVersionDetailList.h"

class goxCachedDoc;
class goxDocument;
class goxDocumentHelper;
class goxKOVAAppDataHolder;
class goxPageItem;
class goxPageItemFilter;

// Prepares the mount of one planned page: finds the target page by the planned page's number,
// refuses a document whose layers carry another version than the plan's, opens the page
// template and copies the publication template's page.
class MountPagePrep {
public:
    // Decides the target page and writes its top-left corner into location.
    MountPagePrep(goxDocument& document, const goxObjectDetail& plannedPage, goxLocation& location);

    // The page number that receives the planned page, -1 when there is none.
    int getTargetPage() const { return fTargetPage; }
    bool hasTargetPage() const { return fTargetPage != -1; }
    // The page of the page template in use (0 or 1); set by openPageTemplate.
    int getTemplatePageIndex() const { return fTemplatePageIndex; }

    // Opens the plan's page template and fills frames from the page that suits the target page;
    // empty (frames untouched) when the plan has none or it cannot be used.
    std::unique_ptr<goxCachedDoc> openPageTemplate(goxPageTemplateFrameData& frames);
    // Copies the publication template's page for the target page onto it as furniture.
    void applyPubTemplate(goxDocument& destination, const std::unique_ptr<goxCachedDoc>& pubTemplate,
                          const goxVersionDetailList& versions, int pageIndex);

    // The frames on a page (text, asset and group items); the caller releases them.
    static std::set<goxPageItem*> getItemsOnPage(goxDocumentHelper* helper, int pageIndex);
    // The frames on a page that pass the filter; empty, with an error logged, when the page
    // cannot be walked. The caller releases them.
    static std::set<goxPageItem*> getItemsOnPage(goxDocumentHelper* helper, int pageIndex,
                                                 const goxPageItemFilter& filter);
    // Frames without a frame type become furniture.
    static void markItemsAsFurniture(const std::vector<goxPageItem*>& items);
    // Tags the frames as mounted from the planned page, resolves them to the section and deletes
    // their page item objects (the frames stay).
    static void handleCopiedFurniture(goxDocument& document, std::vector<goxPageItem*>& items,
                                      const goxKOVAObjectRef& plannedPage, const goxKOVAObjectRef& section,
                                      const goxVersionDetailList& versions);

    // The decimal number at the start of text (leading blanks skipped), -1 when there is none.
    static int readPageNumber(const std::wstring& text);

private:
    goxDocumentHelper* fHelper;  // not owned
    const goxObjectDetail& fPlannedPage;
    goxLocation& fLocation;
    int fTargetPage = -1;
    int fTemplatePageIndex = 0;
};

class goxFlatPlanHandler : public Observer {
public:
    // The galley handlers of a galley cell (goxFlatPlanGalley.h): one per mount object.
    class Galley;
    class GalleyTemplate;
    class GalleyPickupHandler;

    explicit goxFlatPlanHandler(goxDocument& document);
    ~goxFlatPlanHandler() override;
    goxFlatPlanHandler(const goxFlatPlanHandler&) = delete;
    goxFlatPlanHandler& operator=(const goxFlatPlanHandler&) = delete;

    // While one lives, the templates the handler's cells open are downloaded and checked once,
    // held, and reopened without asking the server again: a planned page mount holds them for its
    // cells, and a caller mounting several cells one by one holds them the same way. A hold
    // already in force stays as it is.
    class TemplateHold {
    public:
        explicit TemplateHold(goxFlatPlanHandler& handler);
        ~TemplateHold();
        TemplateHold(const TemplateHold&) = delete;
        TemplateHold& operator=(const TemplateHold&) = delete;

    private:
        struct Scope;
        goxFlatPlanHandler& fHandler;
        std::unique_ptr<Scope> fScope;
        bool fOuter = false;
    };

    // Takes each frame that layout pickup offers once during the handler's life.
    void update(Subject* subject) override;

    // Opens the plan's publication template and mounts the planned page with it applied.
    bool mountPlannedPage(const goxObjectDetail& plannedPage);
    bool mountPlannedPage(const goxObjectDetail& plannedPage, const std::unique_ptr<goxCachedDoc>& pubTemplate,
                          const goxVersionDetailList& versions, bool applyPubTemplate);
    // Mounts one cell of a planned page that is already mounted.
    bool mountPageCell(const goxObjectDetail& plannedPage, int cellIndex);
    bool mountCell(const goxObjectDetail& plannedPage, unsigned long cellIndex, const goxLocation& location,
                   const goxVersionDetailList& versions, goxPlaceData::LayerMissmatchState& state);
    // Cell indexes in mounting order: cells over no page template frame first, then by
    // descending frame order; equal keys the later cell first.
    std::vector<unsigned long> makeFrameOrder(const goxPagePlan& plan) const;
    static std::vector<unsigned long> makeFrameOrder(const goxPagePlan& plan, const goxPageTemplateFrameData& frames);
    std::unique_ptr<goxPageItem> createPageItem(const goxPlaceData& placeData, bool asset,
                                                const std::wstring& layer);

    // A cell's place request; an index beyond the cells makes one for the page as a whole.
    goxPlaceData initPlaceData(const goxObjectDetail& plannedPage, unsigned long cellIndex,
                               const goxLocation& location) const;
    bool mountObject(const goxObjectDetail& plannedPage, unsigned long cellIndex, goxPlaceData& placeData);
    // The place request of the first cell that mounts the object; empty when none does.
    goxPlaceData getPlaceDataForObject(const goxKOVAObjectRef& object, const goxObjectDetail& plannedPage,
                                       const goxLocation& location) const;

    void mountNote(const std::wstring& text, const goxKOVAObjectRef& note, goxPlaceData& placeData,
                   const goxVersionDetailList& versions, const std::wstring& layer, int status,
                   const std::wstring& cellID);
    bool mountTextMarker(const std::wstring& text, const goxVersionDetailList& versions, goxPlaceData& placeData);
    bool mountPlannedPageNotes(const goxObjectDetail& plannedPage, const std::wstring& layer);
    void mountPageTemplateFurniture(const goxObjectDetail& plannedPage, const goxLocation& location,
                                    int templatePageIndex);

    // An asset cell: one graphic frame over the cell per chosen layer, each placed with the layer
    // owner's version; true when every frame was placed. Every frame made is marked, placed or
    // not, so that unmounting the cell finds it.
    bool mountAsset(const goxVersionDetailList& versions, goxPlaceData& placeData);
    // The layers an asset cell is placed on, in order; empty when none can be chosen.
    static std::vector<std::wstring> chooseAssetLayers(const goxVersionDetailList& versions, const goxCell& cell,
                                                       const goxPageTemplateFrameData& frames,
                                                       goxDocumentHelper* document);

    // Removes everything mounted from the planned page; always true.
    bool unmountPlannedPage(const goxObjectDetail& plannedPage);
    // Removes what the plan mounted on the page put there; false when no plan is mounted on it.
    bool unmountPlanFromPage(int pageNumber);
    // Removes the frames mounted into that cell of the plan (other cells' frames of the same
    // objects, and frames placed by hand, stay); true when something was removed.
    bool unmountPageCell(const goxPlanMountRef& mount);

    // A new document for the planned page: a one-page copy of the plan's publication template,
    // saved in the documents folder under getDocName, with the planned page mounted into it.
    // Null when it could not be made; the document stays open.
    static std::unique_ptr<goxDocumentHelper> createDocFromPlan(const goxObjectDetail& plannedPage,
                                                                const goxContextID& context,
                                                                const goxWorkspaceID& workspace,
                                                                const std::wstring& suffix);
    // Makes document a saved one-page copy of the template with its furniture marked. True only
    // when the copy failed the publication template check and was closed again.
    static bool createDocFromPubTemplate(goxDocument& document, std::unique_ptr<goxCachedDoc>& pubTemplate,
                                         const std::wstring& name,
                                         const std::map<std::wstring, std::set<std::wstring>>& layers,
                                         const goxVersionDetailList& versions, const goxObjectDetail& plannedPage);
    // The file name for the planned page's document; empty when it must not be made (it exists
    // and is open, or the user keeps the existing file).
    static std::wstring getDocName(const goxObjectDetail& plannedPage, const std::wstring& suffix);
    // While messages are recorded, records the creation so that playback can repeat it.
    static void recordCreateDocFromPlan(const goxObjectDetail& plannedPage, const goxContextID& context,
                                        const goxWorkspaceID& workspace);
    // The recorded action number of a document made from a plan.
    static constexpr int32_t kCreateDocFromPlanAction = 0;

    const goxPageTemplateFrameData& getPageTemplateFrameData() const { return fFrameData; }
    goxCachedDoc* getPageTemplate() const { return fPageTemplate.get(); }

    // Note statuses as the notes are made.
    enum NoteStatus { kOfferNote = 0, kOpenNote = 1, kDoneNote = 2 };
    static constexpr unsigned long NO_CELL = static_cast<unsigned long>(-1);

private:
    void checkVersionLayers(const goxVersionDetailList& versions) const;

    goxDocument& fDocument;
    goxDocumentHelper* fHelper;  // not owned
    std::unique_ptr<goxCachedDoc> fPageTemplate;
    goxPageTemplateFrameData fFrameData;
    const goxKOVAAppDataHolder* fAppData;  // not owned
    std::set<goxPageItemIDData> fPickedUp;
    // While a planned page is mounted, the templates its cells opened, by template object ID: held
    // so that the cache keeps them and the next cell's open reuses them.
    bool fHoldTemplates = false;
    std::map<std::wstring, std::unique_ptr<goxCachedDoc>> fHeldTemplates;
};
