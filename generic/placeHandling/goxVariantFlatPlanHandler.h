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
#include "goxPagePlan.h"
#include "goxPlaceHandler.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxCachedDoc;
class goxDocument;
class goxDocumentHelper;
class goxPageItem;
class goxPlaceData;
class Subject;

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
    // price variant of the mount variant.
    void adaptCopiedItems(goxPlaceHandler& handler, std::vector<goxPageItem*>& copied) override;

    // The mount variant's document from the plan's publication template; owned by the caller,
    // null when it could not be made (reported).
    std::unique_ptr<goxDocumentHelper> createDoc();
    // Copies the mount variant's slug frames onto the price layers that are still empty on the
    // handler's page.
    void addSlugToPriceLayers(goxPlaceHandler& handler, const goxVersionDetail::MappingMap& mappings);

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
    std::wstring displayName(const std::wstring& versionObjectID) const;

    mutable goxVersionDetailList fMountVersionDetailList;
    mutable goxVersionDetailList fPickupVersionDetailList;
    std::unique_ptr<goxCachedDoc> fPriceTemplateDoc;
    const goxObjectDetail& fPlanDetail;
    const goxPagePlan& fPagePlan;
    std::wstring fMountVariantID;
    std::wstring fBaseVariantID;
    std::map<std::wstring, goxPagePlan::Variant> fPlanVariants;
};

// The layer work of one variant operation on one document; built for one operation and not
// copied.
class MountVariantHandler {
public:
    MountVariantHandler(goxVariantFlatPlanHandler& handler, goxDocument& document);
    MountVariantHandler(const MountVariantHandler&) = delete;
    MountVariantHandler& operator=(const MountVariantHandler&) = delete;

    // The source layer with the first occurrence of the source name replaced by the destination
    // name; without it the destination name and " - " in front (an empty source name is found at
    // the start, so the destination name goes straight in front).
    std::wstring getDestLayerName(const std::wstring& layer, const std::wstring& sourceName,
                                  const std::wstring& destinationName) const;

private:
    goxVariantFlatPlanHandler& fHandler;
    goxDocument& fDocument;
};
