#pragma once
// Picks a whole laid-out page of a server document up onto a planned page: the frames of that one
// page are copied with the page margins lined up, updated, and each copy is marked with the place
// request that the flat plan gives for its object, as mounted from the pickup page.
#include <memory>
#include <set>
#include <vector>

#include "goxLayoutPlaceHandler.h"

class goxCachedDoc;
class goxFlatPlanHandler;
class goxLocation;
class goxObjectDetail;

class goxPagePickupPlaceHandler : public goxLayoutPlaceHandler {
public:
    // The handler for the plan's pickup page; empty when its name holds no page number of 1 or
    // more, it has no parent document or that document cannot be opened.
    static std::unique_ptr<goxPagePickupPlaceHandler> createPagePickupHandler(goxDocument& destination,
                                                                              goxPlaceData& placeData,
                                                                              const goxObjectDetail& plannedPage);

    // Takes the document over (the argument is left empty).
    goxPagePickupPlaceHandler(std::unique_ptr<goxCachedDoc>& document, goxDocument& destination,
                              goxPlaceData& placeData, int pageNumber);
    ~goxPagePickupPlaceHandler() override;

    // Copies the page; false when a document has no host helper or nothing could be picked up.
    bool placeUsingPickup(const goxFlatPlanHandler& flatPlan, const goxObjectDetail& plannedPage,
                          const goxLocation& location);

    void markPlacedItems(std::vector<goxPageItem*>& copied, double xOffset, double yOffset) override;
    std::set<goxPageItem*> buildItemsToCopy(goxSpaceUsageModel::Rectangle& bounds, int& firstPageIndex,
                                            double& xOffset, double& yOffset) override;

private:
    int fPageNumber;
    std::unique_ptr<goxCachedDoc> fPickupDocument;
    const goxFlatPlanHandler* fFlatPlanHandler = nullptr;  // not owned; set while placeUsingPickup runs
    const goxObjectDetail* fObjectDetail = nullptr;        // not owned; set while placeUsingPickup runs
    const goxLocation* fPickupLocation = nullptr;          // not owned; set while placeUsingPickup runs
};
