#pragma once
// Works on one variant (the mount variant) of one page plan: makes the variant's document from
// the plan's publication template and, while it lives, is the place adaptor of the placement
// handlers, so that everything placed meanwhile lands on the variant's own layers (named by the
// variant's display name, " - " and the template layer) and carries the variant's version. Price
// variants get the price template in place of the price location frame, on layers of their own.
// It also observes the logic event hub to learn when a mount or a plan mount begins.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxLayerMap.h"
#include "goxObjectDetail.h"
#include "goxPageItemFilter.h"
#include "goxPagePlan.h"
#include "goxPlaceHandler.h"
#include "goxPlanMountRef.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxCachedDoc;
class goxDocument;
class goxDocumentHelper;
class goxPageItem;
class goxPlaceData;
class Subject;

namespace goxVariantFlatPlanHandlerNS {
// Text, asset and group items (with multi-state objects and buttons), no tables, groups not entered.
goxPageItemFilter topLevelFrames();
}  // namespace goxVariantFlatPlanHandlerNS

// The display name of a plan variant: its name, then, for a default variant or one with a
// context, " (" + the default text and/or the context's name (joined by " - ") + ")".
std::wstring getVariantName(const goxPagePlan::Variant& variant);

class goxVariantFlatPlanHandler : public goxPlaceHandler::PlaceAdaptor {
public:
    // Joins a variant's display name and a layer name in every variant layer name.
    static const std::wstring LAYER_SUFFIX;

    // The plan detail is kept by reference: the caller keeps it alive for the handler's life.
    // Registers as the place adaptor, replacing any other.
    goxVariantFlatPlanHandler(const goxObjectDetail& planDetail, const std::wstring& mountVariantID);
    // Leaves no place adaptor registered, whichever one is.
    ~goxVariantFlatPlanHandler() override;
    goxVariantFlatPlanHandler(const goxVariantFlatPlanHandler&) = delete;
    goxVariantFlatPlanHandler& operator=(const goxVariantFlatPlanHandler&) = delete;

    // --- The place adaptor's hooks. ---
    // beforeMount opens (or drops) the mount's price template; a plan or plan cell mount
    // starting empties the pickup mapping.
    void update(Subject* subject) override;
    goxVersionDetailList getVersionMapping(const goxPlaceData& placeData, const goxDocument& document) const override;
    // Marks frames copied from the publication template as the plan's, in the mount version.
    void pubTemplateItemsCopied(goxDocument& document, std::vector<goxPageItem*>& items) const override;
    void docCreatedFromPubTemplate(goxDocument& document) const override;
    bool includeItemInLayoutPickup(const std::unique_ptr<goxPageItem>& item) const override;
    void storeLayoutPickupMappingInfo(std::set<std::wstring>& templateLayers,
                                      std::map<std::wstring, std::set<std::wstring>>& templateToDocLayers,
                                      std::map<std::wstring, goxVersionDetail>& ownerVersions,
                                      std::map<std::wstring, std::set<std::wstring>>& versionIDs) const override;
    // Puts the price template's frames in place of the first price location frame, once for each
    // price variant of the mount variant. A price copy the host refused takes back what the price
    // copies made, leaves the price location and answers false.
    bool adaptCopiedItems(goxPlaceHandler& handler, std::vector<goxPageItem*>& copied) override;

    // The mount variant's document from the plan's publication template; owned by the caller,
    // null when it could not be made (reported).
    std::unique_ptr<goxDocumentHelper> createDoc();
    // Copies the mount variant's slug frames onto the price layers that are still empty on the
    // handler's page; the copies are handed to `made` when it is given.
    void addSlugToPriceLayers(goxPlaceHandler& handler, const goxVersionDetail::MappingMap& mappings,
                              std::vector<std::unique_ptr<goxPageItem>>* made = nullptr);

    // Display names of the mount and the base variant; empty when the plan lacks them.
    std::wstring getMountVariantName() const;
    std::wstring getBaseVariantName() const;

    // --- Mappings. ---
    goxVersionDetailList getPagePickupVersionMapping(const goxDocument& document, const goxPlaceData& placeData) const;
    goxVersionDetailList getPickupVersionMapping(const goxDocument& document, const goxPlaceData& placeData) const;
    bool addPickupMappingFromVersionID(const goxLayerMap& layerMap, const std::wstring& versionID) const;
    bool addPickupMappingFromVersionName(const goxLayerMap& layerMap, const std::wstring& mountName,
                                         std::wstring name) const;
    void addPickupMappingByLayers(const goxDocument& document, const std::wstring& mountName) const;
    // The mount variant's mount layers, in order; empty without the variant.
    std::vector<std::wstring> getMountLayers() const;
    // The mount variant itself or one of its price variants.
    bool isVersionUsedByMountVariant(const std::wstring& versionID) const;
    // The layer named for the variant: the first occurrence of the base name replaced by the
    // variant name, or the variant name and " - " put in front.
    std::wstring getDestMountVariantLayerName(goxDocument& document, const std::wstring& layer,
                                              const std::wstring& baseName, const std::wstring& variantName);
    // The display name of a variant of the plan; empty when the plan has no such variant.
    std::wstring getVariantDisplayName(const std::wstring& versionObjectID) const;

    // --- Mounting the variant. ---
    // The mount variant of the planned page into the document: a variant derived from its base
    // takes the base's content of the cells they share as copies on layers of its own and only
    // the differing cells from the server; the base itself, a variant without base and a plan
    // that picks a page up are mounted whole.
    bool mountPlanVariant(goxDocument& document);
    // One cell for the mount variant: mounted from the server, or copied from the base when both
    // share it; false for a cell that only the base has.
    bool mountPageCell(goxDocument& document, int cellIndex);
    // Removes the mount variant's frames of the mounted cell; without a variant the document
    // helper removes what the cell placed.
    bool unmountPageCell(goxDocument& document, const goxPlanMountRef& mount);
    // Unmounts and then mounts cells of one plan: a market plan for the variant, another through
    // the flat plan handler. One alert at the first failure; every entry is still processed.
    static bool cellAction(goxDocument& document, const goxObjectDetail& plan,
                           const std::vector<goxPlanMountRef>& unmount, const std::vector<int>& mount,
                           const std::wstring& variantID);
    // Copies the base variant's content to the mount variant's layers, or removes what was copied.
    bool processVariantContent(goxDocument& document, bool remove);
    // Copies a sibling's content to the mount variant's layers, or removes what the two share.
    bool processCopySiblingVariantContent(goxDocument& document, const goxPagePlan::Variant& source,
                                          const goxPagePlan::Variant& target, bool remove);

    const std::wstring& getMountVariantID() const { return fMountVariantID; }
    const std::wstring& getBaseVariantID() const { return fBaseVariantID; }
    const std::map<std::wstring, goxPagePlan::Variant>& getPlanVariants() const { return fPlanVariants; }
    const goxObjectDetail& getPlanDetail() const { return fPlanDetail; }
    const goxVersionDetailList& getPickupVersionDetailList() const { return fPickupVersionDetailList; }
    goxCachedDoc* getPriceTemplateDoc() const { return fPriceTemplateDoc.get(); }

private:
    // The version details of the place data's versions, into list. False (reported, list empty)
    // when they could not be fetched; the warning and false when the service's own mapping is to
    // be used (not exactly one detail, or one with mappings).
    bool fetchForVariant(const goxPlaceData& placeData, goxVersionDetailList& list) const;
    // The layers a mapping builder maps: the mount layers, else every layer of the document.
    std::set<std::wstring> layersToMap(const goxDocument& document) const;
    void traceLayoutMapping() const;

    mutable goxVersionDetailList fMountVersionDetailList;
    mutable goxVersionDetailList fPickupVersionDetailList;
    std::unique_ptr<goxCachedDoc> fPriceTemplateDoc;
    const goxObjectDetail& fPlanDetail;
    const goxPagePlan& fPagePlan;
    std::wstring fMountVariantID;
    std::wstring fBaseVariantID;
    std::map<std::wstring, goxPagePlan::Variant> fPlanVariants;
};

// The layer work of one variant operation on one document: finds the layers that hold a
// variant's frames of the plan, works out which cells differ between a source variant (the base
// or a sibling) and the mount variant, copies the source's frames of the shared cells onto layers
// named for the mount variant (and for each of its price variants) restamped with their versions,
// and deletes such content again. Built for one operation and not copied; every operation
// rebuilds its state from the document and the plan.
class MountVariantHandler {
public:
    MountVariantHandler(goxVariantFlatPlanHandler& handler, goxDocument& document);
    MountVariantHandler(const MountVariantHandler&) = delete;
    MountVariantHandler& operator=(const MountVariantHandler&) = delete;

    bool mountVariant();
    bool mountPageCell(int cellIndex);

    // The version object ID when it is not the mount variant's (layers holding its frames of the
    // plan into layers); empty, layers untouched, for the mount variant itself.
    std::wstring getLayerDataFromDoc(const std::wstring& versionObjectID, std::set<std::wstring>& layers);
    // The cells whose content for the mount variant must come from the server, and the cells only
    // the source has.
    void calcCellChanges(std::wstring sourceID);
    // The source layer with the first occurrence of the source name replaced by the destination
    // name; without it the destination name and " - " in front (an empty source name is found at
    // the start, so the destination name goes straight in front).
    std::wstring getDestLayerName(const std::wstring& layer, const std::wstring& sourceName,
                                  const std::wstring& destinationName) const;
    // Collects the plan's frames of the shared cells on the source layer; a frame of another
    // version on the destination layer stops the operation.
    void processLayerItems(const std::wstring& destinationLayer, const std::wstring& sourceLayer,
                           std::set<goxPageItem*>& items, const std::wstring& cellFilter,
                           const std::wstring& versionObjectID);
    // Copies the frames in place onto their destination layers and stamps the copies with the
    // destination layers' versions; the set's page items are deleted.
    void copyItemsToVariantLayers(std::set<goxPageItem*>& items);
    void duplicateBaseVariant(const std::wstring& cellFilter);
    void duplicateSiblingVariant(const goxPagePlan::Variant& source, const std::wstring& cellFilter,
                                 const goxPagePlan::Variant& target);
    void duplicatePriceVariant(const std::wstring& cellFilter, std::set<std::wstring>& visibleLayers, bool fromBase);
    bool copyVariantContent();
    bool copySiblingVariantContent(const goxPagePlan::Variant& source, const goxPagePlan::Variant& target);
    bool removeCopiedVariantContent();
    bool removeCommonSiblingVariantContent(const goxPagePlan::Variant& source);
    // Destroys the plan's frames of the mount variant and its price variants, except in the cells
    // to keep and, when only is not empty, only in those cells. True whenever the walk ran.
    bool deleteCells(const std::set<std::wstring>& keep, const std::set<std::wstring>& only);
    std::wstring getBaseVariantName() const;
    std::wstring getFirstPriceName(bool fromBase) const;

    const std::map<std::wstring, unsigned long>& getCellsToMount() const { return fCellsToMount; }
    const std::set<std::wstring>& getSourceOnlyCells() const { return fSourceOnlyCells; }
    const std::set<std::wstring>& getBaseLayers() const { return fBaseLayers; }
    bool getResult() const { return fResult; }

private:
    // The layers the duplication works with: all of them and the visible ones.
    struct Layers {
        std::set<std::wstring> all;
        std::set<std::wstring> visible;
    };
    // Copies the source's layers (those that pass the test) onto layers named for the mount
    // variant, then its price variants; visibility as before plus the new layers.
    void duplicateVariant(const std::set<std::wstring>& sourceLayers, const std::wstring& sourceName,
                          const std::wstring& cellFilter, bool fromBase, bool (*take)(const std::wstring&, const std::wstring&));
    // The variant's version as a layer's version; false (reported) when it could not be fetched.
    static bool fetchLayerVersion(const std::wstring& versionObjectID, LayerVersionDetails& details);
    // Builds the copy map and the layer versions for one destination layer, made when missing;
    // false when it could not be made.
    // Deletes the mount variant's frames of every cell it shares with the source; false, with the
    // error logged, when the source was not found.
    bool removeSharedCells(const std::wstring& sourceID, const char* notFound);
    bool prepareDestination(const std::wstring& sourceLayer, const std::wstring& destinationLayer,
                            const LayerVersionDetails& version, Layers& layers);
    goxDocumentHelper* helper() const;
    const std::wstring& planID() const;

    goxVariantFlatPlanHandler& fHandler;
    goxDocument& fDocument;
    std::wstring fBaseID;
    std::set<std::wstring> fBaseLayers;
    std::wstring fSiblingID;
    std::set<std::wstring> fSiblingLayers;
    std::map<std::wstring, unsigned long> fCellsToMount;
    std::set<std::wstring> fSourceOnlyCells;
    bool fResult = false;
    goxLayerMap fLayerVersions;
    std::map<std::wstring, std::set<std::wstring>> fLayerCopyMap;
};
