// A planned page whose cell mounts a product through its module template, over the stand-in host
// and the sample server: the cell's request carries the template as mount source, the cell is
// placed at its corner of the page, and the plan and mount events bracket it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goxFlatPlanHandler.h"
#include "goxKOVALogicEvent.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxVersionInterface.h"
#include "support/HostPlacing.h"
#include "support/LogicEventDoubles.h"

namespace goxFlatPlanModuleCellTest {

class FlatPlanModuleCell : public kovatest::HostPlacingTest {};

TEST_F(FlatPlanModuleCell, AModuleCellIsPlacedThroughItsTemplateAtTheCellsCorner)
{
    startAndLogin();
    std::string error;
    ASSERT_NE(openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error), nullptr) << error;
    goxDocumentHelper* helper = destination->getHelper();

    goxObjectDetail page;
    page.object = goxKOVAObjectRef(L"PP9", L"Planned Page");
    page.context = goxContextID(L"1");
    page.workspace = goxWorkspaceID(L"Main");
    page.name = goxKOVAStringUtils::fromUTF8(std::to_string(helper->getPageNumber(0)));
    page.pagePlan.versionObjectIDs = {L"V-100"};
    goxPagePlan::CellArea cell;
    // The first column's top-left corner (180, 36 points from the page's corner).
    cell.left = 180.0 / 72.0 * 25.4;
    cell.top = 36.0 / 72.0 * 25.4;
    cell.right = 440.0 / 72.0 * 25.4;
    cell.bottom = 400.0 / 72.0 * 25.4;
    cell.cellID = L"c1";
    goxPagePlan::MountObject mount;
    mount.object = goxKOVAObjectRef(L"P110", L"Product");
    mount.placeObject = goxKOVAObjectRef(L"D10", L"GOXDocument");
    mount.isTemplate = true;
    cell.mounts.push_back(mount);
    page.pagePlan.cells.push_back(cell);

    std::vector<std::pair<std::wstring, int>> mountSources;
    kovatest::EventObserverDouble events;
    events.action = [&](goxKOVALogicEvent& hub) {
        if (hub.getEvent() == goxKOVALogicEvent::kBeforeMount && hub.getPlaceData())
            mountSources.emplace_back(hub.getPlaceData()->mountSource, hub.getPlaceData()->mountType);
    };

    goxFlatPlanHandler handler(*destination);
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping(page.pagePlan.versionObjectIDs);
    EXPECT_TRUE(handler.mountPlannedPage(page, nullptr, versions, false)) << alertText();

    ASSERT_GE(events.seen.size(), 6u);
    EXPECT_EQ(events.seen.front(), L"beforeMountPlan");
    EXPECT_EQ(events.seen[1], L"beforeMountPlanCell");
    EXPECT_EQ(events.seen[2], L"beforeMount");
    EXPECT_EQ(events.seen[events.seen.size() - 3], L"afterMount");
    EXPECT_EQ(events.seen[events.seen.size() - 2], L"afterMountPlanCell");
    EXPECT_EQ(events.seen.back(), L"afterMountPlan");
    EXPECT_EQ(mountSources, (std::vector<std::pair<std::wstring, int>>{{L"D10", 2}}));

    // The module's frames start at the cell's corner.
    double top = 1e9;
    double left = 1e9;
    size_t count = 0;
    const goxPageItemFilter filter(true, true, true, false, false, false, false, false, false, false);
    std::unique_ptr<goxPageItemIterator> it = goxPageFactory::createPageItemIterator(filter, destination.get());
    while (it && it->hasNext())
        if (std::unique_ptr<goxPageItem> item = it->get()) {
            double l = 0, t = 0, r = 0, b = 0;
            item->getLocation(l, t, r, b, false, false);
            top = std::min(top, t);
            left = std::min(left, l);
            ++count;
        }
    EXPECT_GT(count, 0u);
    goxLocation corner;
    helper->getPageNCoordinates(helper->getPageNumber(0), corner);
    EXPECT_NEAR(top, corner.y + 36, 1e-3);
    EXPECT_NEAR(left, corner.x + 180, 1e-3);
}

}  // namespace goxFlatPlanModuleCellTest
