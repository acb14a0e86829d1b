#pragma once
// The logic plug-in's commands on one open document, found on the document under its interface
// ID. Whoever wants to change or question a document (above all the UI plug-in) asks that
// document for this interface. The order of the operations is part of the contract between the
// two plug-ins: operations are only ever added at the end.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AttributeTransformation.h"
#include "goxCell.h"
#include "goxContextID.h"
#include "goxDocumentNS.h"
#include "goxFrameUpdateData.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxLayerMap.h"
#include "goxLineStyleMap.h"
#include "goxLocation.h"
#include "goxMountedItemsModel.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxPageItem.h"
#include "goxPageItemIDData.h"
#include "goxPagePlan.h"
#include "goxPagePlanState.h"
#include "goxPlaceData.h"
#include "goxPlanMountRef.h"
#include "goxUpdateOptions.h"
#include "goxVersionDetail.h"
#include "host/Component.h"
#include "host/Database.h"
#include "host/IDFile.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"

class goxDocument;

class IinKOVALogicDocCmd : public host::Component {
public:
    static constexpr host::InterfaceID kIID = 0xa7a04;

    using UpdateDataMap = std::map<goxPageItemIDData, goxFrameUpdateData>;
    using PageToPlanMap = std::map<int32_t, std::wstring>;
    using MountedCells = std::map<goxCell, goxMountedItemsModel::MountedItems>;

    // Saves the document to the server as the object in the context, the parts the choice
    // selects; closes it (and deletes its local file) after a good save when asked.
    virtual bool saveToKOVADB(goxKOVADocDataHolder::DataChoice choice, const goxKOVAObjectRef& object,
                              const goxContextID& context, bool closeAfterSave,
                              const std::vector<goxPagePlanState>& planStates) = 0;
    // Places what the place data describes; its item cursor and, per variant, its layer and
    // version change on the way.
    virtual bool place(goxPlaceData& placeData) = 0;
    // Updates the whole document (frame UIDRef::gNull) or one frame from the server.
    virtual bool update(const goxUpdateOptions& options, const host::UIDRef& frame) = 0;
    virtual std::vector<std::wstring> checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                               const goxKOVAObjectRef& publication) = 0;
    // False when the document could not be updated (no document, server data not fetched).
    virtual bool layerAction(const goxLayerMap& map, bool tryTableContent, goxPageItem::DataUpdateRule rule,
                             bool lastFlag) = 0;
    virtual goxLayerMap getMountedLayerVersionData() = 0;
    virtual bool canUpdateLayer(const std::wstring& layer) = 0;
    virtual bool modifyPlansOnPage(int32_t pageNumber, const goxPagePlanState& state) = 0;
    // The frames whose shown values differ from the server's. When given, `failure` receives the
    // reason why the server's data could not be read (the map is then empty).
    virtual UpdateDataMap getUpdateData(bool writeback, std::wstring* failure = nullptr) = 0;
    virtual void performUpdates(UpdateDataMap& map) = 0;
    virtual void changePlacedItem(const std::vector<goxKOVAObjectRef>& objects, const std::wstring& mountSource,
                                  const goxVersionDetail& version, bool placeInGalley, bool useFreeSpace) = 0;
    virtual void unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley) = 0;
    virtual goxLineStyleMap getLineStylesFrom(const host::IDFile& documentFile) = 0;
    virtual bool mountPlannedPage(const goxObjectDetail& plan) = 0;
    virtual void unmountPlannedPage(const goxObjectDetail& plan) = 0;
    virtual void unmountPlanFromPage(int32_t pageIndex) = 0;
    // The place data of the tag over the range; `tagStart`, when given, receives where it begins.
    virtual goxPlaceData getPlaceDataForSelection(const host::UIDRef& frame, long start, long end,
                                                  long* tagStart = nullptr) = 0;
    virtual void replaceSelection(const host::UIDRef& frame, long start, long end, const goxPlaceData& placeData) = 0;
    virtual std::vector<goxObjectDetailRequest> getPlacedObjects() = 0;
    virtual goxDocumentNS::DocumentToPlanMap getDocumentToPlanMap() = 0;
    virtual PageToPlanMap getPageToPlanMap() = 0;
    virtual PageToPlanMap getPageToPlanMap(const goxLocation& location) = 0;
    virtual std::vector<goxPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) = 0;
    virtual std::map<std::wstring, goxPagePlan> getMountedPlanData(const std::wstring& planID) = 0;
    virtual void tidyTags() = 0;
    virtual void adornPageItems(bool add) = 0;
    // Per layer the versions placed on it, all pages. When given, `fetched` becomes false (and
    // the map is empty) when version details the answer needs could not be fetched.
    virtual std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage(bool* fetched = nullptr) = 0;
    virtual std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> getPageItemDataHolders() = 0;
    // Moves the document from old to new version and plan IDs; false when that could not be
    // done (see goxDocument::relinkDocument).
    virtual bool relinkDocument(const std::map<std::wstring, std::wstring>& versions,
                                const std::map<std::wstring, std::wstring>& plans) = 0;
    // Copies what the source document holds from the plan onto the page; false when nothing was
    // copied (see goxDocument::pickupPlanItems).
    virtual bool pickupPlanItems(const host::UIDRef& sourceDocument, const goxKOVAObjectRef& plan,
                                 const std::vector<std::wstring>& versionIDs, const goxObjectDetail& planDetail,
                                 int32_t pageIndex) = 0;
    virtual bool canSetFrameID(const host::UIDRef& frame, const std::wstring& frameID) = 0;
    virtual bool ensureFrameIDs() = 0;
    virtual bool isMarkedPlaceOf(const goxKOVAObjectRef& object, const host::UIDList& frames) = 0;
    virtual void markAsPlace(const goxKOVAObjectRef& object, const host::UIDList& frames) = 0;
    virtual std::wstring getLayerName(const host::UIDRef& frame) = 0;
    // False when the file could not be opened or not be written to its end and closed.
    virtual bool dumpDocument(const std::wstring& path, bool withIDs) = 0;
    virtual std::string dumpDocument(bool withIDs) = 0;
    virtual goxKOVADocDataHolder getDocData() = 0;
    virtual void setDocData(const goxKOVADocDataHolder& data, bool saveFirst) = 0;
    virtual bool isRectangularBox(const host::UIDRef& frame) = 0;
    virtual void getTemplateSizes(goxKOVADocDataHolder& holder) const = 0;
    virtual MountedCells getMountedCells() = 0;
    virtual void unlockItems(const std::set<goxPageItemIDData>& items) = 0;
    virtual void remountItems(MountedCells& cells) = 0;
    virtual std::vector<goxPagePlan::Variant> getToMountVariants(const goxObjectDetail& plan) const = 0;
    virtual std::vector<goxPagePlan::Variant> getMountedVariants(const goxObjectDetail& plan) = 0;
    virtual bool mountPlanVariants(const goxObjectDetail& plan, const std::vector<goxPagePlan::Variant>& variants) = 0;
    virtual bool allVariantsMounted() = 0;
    virtual void findInvalidTransformations(std::set<AttributeTransformation>& found) const = 0;
    virtual bool removeTransformations(const std::set<AttributeTransformation>& transformations) = 0;
    virtual void showVariant(const std::wstring& variantVersionID) = 0;
    virtual void processVariantContent(const goxObjectDetail& plan, const std::vector<goxPagePlan::Variant>& variants,
                                       bool remove) = 0;
    virtual void processCopySiblingVariantContent(const goxObjectDetail& plan, const goxPagePlan::Variant& source,
                                                  const std::vector<goxPagePlan::Variant>& targets, bool remove) = 0;
    virtual bool cellAction(const goxObjectDetail& plan, const std::vector<goxPlanMountRef>& cellsToUnmount,
                            const std::vector<int32_t>& cellIndexesToMount, const std::wstring& variantVersionID) = 0;
    virtual std::vector<goxPagePlanState> getPagePlanState(const goxKOVAObjectRef& reference) = 0;
    virtual void importNotes() = 0;
    // Places the items of the place data one after another into the document model, each in a
    // sequence of its own when inOwnSequence is set; the text goes to the place action.
    virtual bool doPlace(goxDocument& document, goxPlaceData& placeData, bool inOwnSequence,
                         const std::wstring& text) = 0;

    // The interface of an open document (its root reference); null for anything else.
    static IinKOVALogicDocCmd* query(const host::UIDRef& document)
    {
        host::Database* db = document.GetDataBase();
        if (!db)
            return nullptr;
        // The facade keeps no state: handing it out for change needs no command.
        return const_cast<IinKOVALogicDocCmd*>(db->query<IinKOVALogicDocCmd>(document.GetUID()));
    }
};
