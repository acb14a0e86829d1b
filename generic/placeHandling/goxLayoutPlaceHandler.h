#pragma once
// Places one object by layout pickup: the frames somebody laid out for the object in a server
// document (the source) are selected together with the unbound frames that overlap them on the
// same spread, copied through the host onto the destination page at the place location, marked
// as placed, given document-unique template section IDs, relinked to the versions being mounted
// when they were made for others, updated from the server in one prefetch batch and handed to
// the observers of completedMountItems.
//
// The page pickup and galley pickup handlers derive from it and replace buildItemsToCopy,
// markPlacedItems or copyFramesToDestination.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "goxPlaceHandler.h"
#include "goxSpaceUsageModel.h"
#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class goxKOVAAppDataHolder;
class goxKOVADocDataHolder;
class goxKOVAPageItemDataHolder;
class goxPageItemFilter;

class goxLayoutPlaceHandler : public goxPlaceHandler {
public:
    // What getItemState answers for a frame.
    enum ItemState { kUnbound = 0, kPlacedObject = 1, kOtherObject = 2 };

    // The flag is kept for derived handlers; the pickup itself does not read it.
    goxLayoutPlaceHandler(goxDocument& source, goxDocument& destination, goxPlaceData& placeData, bool flag);
    ~goxLayoutPlaceHandler() override;

    // The pickup between beforeLayoutPickup and afterLayoutPickup; false without host documents,
    // on a layer-version clash and when nothing was copied.
    bool place() override;
    // Copies, updates and hands on the frames; with givenOffsets the copies are moved by dx, dy
    // instead of onto the place location.
    bool performPlaceOfPlaceData(bool givenOffsets, double dx, double dy);

    // --- Steps that derived handlers replace. ---
    // False only when a version would be mounted onto a layer that holds another one; the copies
    // (and the members of copied groups that stay separate items) are appended to copied.
    virtual bool copyFramesToDestination(std::vector<goxPageItem*>& copied, bool givenOffsets, double dx, double dy);
    // Records the placement on the copies, with the offsets as their "Xd" and "Yd".
    virtual void markPlacedItems(std::vector<goxPageItem*>& copied, double xOffset, double yOffset);
    // The source frames to copy (owned by the caller), with their bounds, the smallest page index
    // among them and, when all carry one placement record, the offsets to record.
    virtual std::set<goxPageItem*> buildItemsToCopy(goxSpaceUsageModel::Rectangle& bounds, int& firstPageIndex,
                                                     double& xOffset, double& yOffset);

    // Moves the place location on to the next column or page when frames of these bounds would
    // run below the first column, and adds a facing page behind an even last page when they run
    // past its right edge.
    void validatePlaceLocation(const goxSpaceUsageModel::Rectangle& bounds);
    // Whether a source frame may be picked up at all (furniture, notes, plan-note layer and
    // layers outside the pickup are not).
    bool isItemToProcess(const std::unique_ptr<goxPageItem>& item, int pageIndex);
    // Which object a frame belongs to; a group without an object of its own is decided by its
    // first member that belongs to one.
    int getItemState(const std::unique_ptr<goxPageItem>& item, const goxPageItemFilter& filter);

    // --- Versions and template sections of the copies. ---
    // Fills the pickup layers and the layer maps from the version mapping.
    void storeMappingInfo();
    // Whether the frame was made for other versions than the given ones; the count compared is
    // always that of the request's versions.
    bool isVersionChange(const goxKOVAPageItemDataHolder& data, const std::set<std::wstring>& versions) const;
    bool isVersionChange(const goxKOVAPageItemDataHolder& data) const;
    // Records the first frame that was made for other versions.
    void manageVersionChangeState(const std::unique_ptr<goxPageItem>& item);
    // Moves a copy onto the versions being mounted (only during a version change).
    void relinkVersion(goxPageItem* copy);
    // Gives the copy's template section (members first) a section ID new to the destination.
    void recursivelyCheckForTemplateSections(goxKOVADocDataHolder& docData, std::map<long, long>& sections,
                                             goxPageItem* copy);

    const goxVersionDetailList& getVersionMappingList() const { return fVersionMapping; }
    bool isVersionChangeActive() const { return fVersionChange; }
    bool isSingleUnmappedVersion() const { return fSingleUnmappedVersion; }
    const std::set<std::wstring>& getPickupLayers() const { return fPickupLayers; }
    const std::map<std::wstring, std::set<std::wstring>>& getPickupLayerMap() const { return fPickupLayerMap; }
    const std::map<std::wstring, goxVersionDetail>& getLayerOwners() const { return fLayerOwners; }
    const std::map<std::wstring, std::set<std::wstring>>& getLayerVersions() const { return fLayerVersions; }

protected:
    bool fSingleUnmappedVersion = false;  // one version without layer mappings: every layer takes part
    goxVersionDetailList fVersionMapping;
    std::set<std::wstring> fPickupLayers;
    std::map<std::wstring, std::set<std::wstring>> fPickupLayerMap;  // source layer to destination layers
    std::map<std::wstring, goxVersionDetail> fLayerOwners;           // pickup layer to its owning version
    std::map<std::wstring, std::set<std::wstring>> fLayerVersions;   // pickup layer to the versions mapped onto it
    bool fCallerFlag = false;
    bool fVersionChange = false;
    const goxKOVAAppDataHolder* fAppData = nullptr;  // not owned
};
