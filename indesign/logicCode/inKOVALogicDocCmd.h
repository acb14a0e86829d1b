/*
 * Lets callers place, update, save, relink and inspect the content of one document through a
 * component attached to it. Many operations begin in documentRef(), which turns the component's
 * database and UID into a reference; createDocument() wraps that in a helper and a goxDocument,
 * and the operation passes its arguments to that model and hands back the answer. Operations given
 * a frame can build a page item from it instead. place() loops over the variants around doPlace(),
 * which itself loops over the items. The map that getUpdateData() returns is of the type
 * performUpdates() takes.
 */
#pragma once
// The logic plug-in's commands on one document (IinKOVALogicDocCmd), a component of the document
// that keeps no state. Every operation builds a throw-away document model over a new host
// document helper for the document it sits on and destroys it before it returns; document-changing
// operations run inside one named command sequence, under the busy cursor where the operation
// takes a while.
#include <memory>

#include "IinKOVALogicDocCmd.h"

class inKOVALogicDocCmd : public IinKOVALogicDocCmd {
public:
    host::InterfaceID interfaceID() const override { return kIID; }
    // A default-constructed object is a full copy because the class has no data members; a member
    // added later would have to be copied here and compared in equals().
    std::unique_ptr<host::Component> clone() const override { return std::make_unique<inKOVALogicDocCmd>(); }
    // With no state to compare, being of this class is enough to be equal, even when the two
    // components sit on different documents.
    bool equals(const host::Component& other) const override
    {
        return dynamic_cast<const inKOVALogicDocCmd*>(&other) != nullptr;
    }

    // Returns the result of the save alone. The close comes only after a successful save and after
    // the command sequence has gone out of scope, so it is not part of that sequence.
    bool saveToKOVADB(goxKOVADocDataHolder::DataChoice choice, const goxKOVAObjectRef& object, const goxContextID& context, bool closeAfterSave, const std::vector<goxPagePlanState>& planStates) override;
    // Without variants this is one doPlace() call that opens its own sequences. With variants one
    // sequence spans them all, and the layer, version ID and context ID in placeData are
    // overwritten for each, so the caller finds the last variant's values there afterwards.
    bool place(goxPlaceData& placeData) override;
    // A null frame updates the whole document. The text range counts only when both ends differ
    // from -1: 5 to 9 narrows the item to that range, while 5 to -1 updates the item unnarrowed. A
    // failure shows an alert and skips normalEnd().
    bool update(const goxUpdateOptions& options, const host::UIDRef& frame) override;
    std::vector<std::wstring> checkPlansForPublication(const std::set<std::wstring>& planIDs, const goxKOVAObjectRef& publication) override;
    bool layerAction(const goxLayerMap& map, bool tryTableContent, goxPageItem::DataUpdateRule rule, bool lastFlag) override;
    goxLayerMap getMountedLayerVersionData() override;
    bool canUpdateLayer(const std::wstring& layer) override;
    bool modifyPlansOnPage(int32_t pageNumber, const goxPagePlanState& state) override;
    // An empty map can also mean that there is no document; failure is then left as the caller set
    // it, since only the document model receives it.
    UpdateDataMap getUpdateData(bool writeback, std::wstring* failure = nullptr) override;
    // Gives the caller no result: when there is no document or the model reports failure, the
    // sequence merely goes without its normalEnd().
    void performUpdates(UpdateDataMap& map) override;
    void changePlacedItem(const std::vector<goxKOVAObjectRef>& objects, const std::wstring& mountSource, const goxVersionDetail& version, bool placeInGalley, bool useFreeSpace) override;
    void unplaceItem(const std::vector<goxKOVAObjectRef>& objects, bool placeInGalley) override;
    goxLineStyleMap getLineStylesFrom(const host::IDFile& documentFile) override;
    bool mountPlannedPage(const goxObjectDetail& plan) override;
    void unmountPlannedPage(const goxObjectDetail& plan) override;
    void unmountPlanFromPage(int32_t pageIndex) override;
    goxPlaceData getPlaceDataForSelection(const host::UIDRef& frame, long start, long end, long* tagStart = nullptr) override;
    void replaceSelection(const host::UIDRef& frame, long start, long end, const goxPlaceData& placeData) override;
    std::vector<goxObjectDetailRequest> getPlacedObjects() override;
    goxDocumentNS::DocumentToPlanMap getDocumentToPlanMap() override;
    PageToPlanMap getPageToPlanMap() override;
    PageToPlanMap getPageToPlanMap(const goxLocation& location) override;
    std::vector<goxPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) override;
    std::map<std::wstring, goxPagePlan> getMountedPlanData(const std::wstring& planID) override;
    void tidyTags() override;
    void adornPageItems(bool add) override;
    std::map<std::wstring, std::set<std::wstring>> getLayerVersionUsage(bool* fetched = nullptr) override;
    std::map<goxPageItemIDData, goxKOVAPageItemDataHolder> getPageItemDataHolders() override;
    bool relinkDocument(const std::map<std::wstring, std::wstring>& versions, const std::map<std::wstring, std::wstring>& plans) override;
    bool pickupPlanItems(const host::UIDRef& sourceDocument, const goxKOVAObjectRef& plan, const std::vector<std::wstring>& versionIDs, const goxObjectDetail& planDetail, int32_t pageIndex) override;
    bool canSetFrameID(const host::UIDRef& frame, const std::wstring& frameID) override;
    bool ensureFrameIDs() override;
    bool isMarkedPlaceOf(const goxKOVAObjectRef& object, const host::UIDList& frames) override;
    void markAsPlace(const goxKOVAObjectRef& object, const host::UIDList& frames) override;
    std::wstring getLayerName(const host::UIDRef& frame) override;
    bool dumpDocument(const std::wstring& path, bool withIDs) override;
    std::string dumpDocument(bool withIDs) override;
    goxKOVADocDataHolder getDocData() override;
    // With saveFirst the document is saved before the new data is set, so that save does not
    // contain it.
    void setDocData(const goxKOVADocDataHolder& data, bool saveFirst) override;
    bool isRectangularBox(const host::UIDRef& frame) override;
    void getTemplateSizes(goxKOVADocDataHolder& holder) const override;
    MountedCells getMountedCells() override;
    void unlockItems(const std::set<goxPageItemIDData>& items) override;
    void remountItems(MountedCells& cells) override;
    std::vector<goxPagePlan::Variant> getToMountVariants(const goxObjectDetail& plan) const override;
    std::vector<goxPagePlan::Variant> getMountedVariants(const goxObjectDetail& plan) override;
    bool mountPlanVariants(const goxObjectDetail& plan, const std::vector<goxPagePlan::Variant>& variants) override;
    bool allVariantsMounted() override;
    void findInvalidTransformations(std::set<AttributeTransformation>& found) const override;
    // Answers true when there is no document, as there is then nothing to remove.
    bool removeTransformations(const std::set<AttributeTransformation>& transformations) override;
    void showVariant(const std::wstring& variantVersionID) override;
    void processVariantContent(const goxObjectDetail& plan, const std::vector<goxPagePlan::Variant>& variants, bool remove) override;
    void processCopySiblingVariantContent(const goxObjectDetail& plan, const goxPagePlan::Variant& source, const std::vector<goxPagePlan::Variant>& targets, bool remove) override;
    bool cellAction(const goxObjectDetail& plan, const std::vector<goxPlanMountRef>& cellsToUnmount, const std::vector<int32_t>& cellIndexesToMount, const std::wstring& variantVersionID) override;
    std::vector<goxPagePlanState> getPagePlanState(const goxKOVAObjectRef& reference) override;
    void importNotes() override;
    // Restarts at item 0 on each call, so that every variant goes through all items. One
    // performPlace() may take several items: with three items, a first run that moves currentItem
    // to 2 is followed by a second one for the last item. True needs at least one placed item, no
    // stop and no object left out whole, so an empty item list gives false.
    bool doPlace(goxDocument& document, goxPlaceData& placeData, bool inOwnSequence, const std::wstring& text) override;

private:
    // The model of the document this component belongs to; null, after the "doc" assertion, when
    // it belongs to no document.
    std::unique_ptr<goxDocument> createDocument() const;
    // The document's reference; an invalid one when the component belongs to no document.
    host::UIDRef documentRef() const;
};
