// The page plans a document was built from, read back from the marks its frames and pages carry:
// frames per page and plan, the plan of each page, the server's plan states, moving a page to
// another plan, the plans' cells and mounts, and the size of a template from its frames.
#include <algorithm>
#include <cmath>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItemIterator.h"
#include "goxPlaceData.h"
#include "goxPlaceHandler.h"

namespace {

// Text and asset frames, inside groups too; not group frames, not items inside tables.
goxPageItemFilter planScanFilter()
{
    return goxPageItemFilter(true, true, false, false, true, false, true, false, false, false);
}

// As the plan scan, and the items inside tables.
goxPageItemFilter mountedPlanScanFilter()
{
    return goxPageItemFilter(true, true, false, true, true, false, true, false, false, false);
}

// Text, asset and group frames as whole frames; groups are not entered.
goxPageItemFilter templateSizeFilter()
{
    return goxPageItemFilter(true, true, true, false, false, false, true, false, false, false);
}

// Visits every page item of the document that has a host helper, with the iterator's page index.
// False when no iterator could be made.
template <class Visit>
bool scanDocument(const goxDocument& document, const goxPageItemFilter& filter, Visit&& visit)
{
    std::unique_ptr<goxPageItemIterator> iterator =
        goxPageFactory::createPageItemIterator(filter, const_cast<goxDocument*>(&document));
    if (!iterator)
        return false;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (item && item->getHelper())
            visit(*item, iterator->getPageIndex());
    }
    return true;
}

// Per page the plan with the strictly greatest count; plan IDs ascend, so a tie keeps the smaller.
goxDocument::PageToPlanMap dominantPlans(const goxDocumentNS::DocumentToPlanMap& counts)
{
    goxDocument::PageToPlanMap result;
    for (const auto& [page, plans] : counts) {
        std::wstring choice;
        int best = 0;
        for (const auto& [plan, count] : plans)
            if (count > best) {
                choice = plan;
                best = count;
            }
        if (!choice.empty())
            result[page] = choice;
    }
    return result;
}

// Sorts the list ascending and keeps one of each entry.
template <class T>
void removeDuplicates(std::vector<T>& list)
{
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

// A mount of the frame's placed object from its template (a document asset).
goxPagePlan::MountObject createMountObject(const goxKOVAPlaceDataHolder& holder,
                                           const goxKOVAPageItemDataHolder::VersionSet& versionIDs)
{
    goxPagePlan::MountObject mount;
    mount.object = holder.object;
    mount.placeObject =
        goxKOVAObjectRef::Factory::createAssetObjectRef(holder.mountSource, goxKOVAObjectRef::Factory::DOCUMENT);
    mount.isTemplate = holder.mountType != 3;
    mount.filterVersionObjectIDs.assign(versionIDs.begin(), versionIDs.end());
    return mount;
}

bool sameCell(const goxPagePlan::CellArea& area, const goxCell& cell)
{
    return area.left == cell.left && area.top == cell.top && area.right == cell.right && area.bottom == cell.bottom &&
           area.cellID == cell.cellID;
}

const wchar_t* const kPlanNote = L"PlanNote";
const wchar_t* const kCellText = L"CellText";

// Whether the frame is taken by a cell area the plan already has: the cell's note or text is there
// already, a galley cell gets one more mount, an object cell's mount of the same object and
// template gets the frame's versions.
bool addToExistingCell(goxPagePlan& plan, const goxKOVAPlaceDataHolder& holder,
                       const goxKOVAPageItemDataHolder::VersionSet& versions)
{
    const std::wstring& type = holder.object.getObjectTypeID();
    for (goxPagePlan::CellArea& area : plan.cells) {
        if (!sameCell(area, holder.cell))
            continue;
        if (type == kPlanNote || type == kCellText)
            return true;
        if (area.mode == goxPagePlan::CellArea::kGalleyCell) {
            area.mounts.push_back(createMountObject(holder, versions));
            return true;
        }
        for (goxPagePlan::MountObject& mount : area.mounts)
            if (mount.object == holder.object && mount.placeObject.getObjectID() == holder.mountSource) {
                mount.filterVersionObjectIDs.insert(mount.filterVersionObjectIDs.end(), versions.begin(),
                                                    versions.end());
                removeDuplicates(mount.filterVersionObjectIDs);
                return true;
            }
    }
    return false;
}

// A new cell area for the frame; a galley frame takes over the mounts of the cell's earlier areas.
goxPagePlan::CellArea newCellArea(goxPagePlan& plan, const goxKOVAPlaceDataHolder& holder,
                                  const goxKOVAPageItemDataHolder& data)
{
    goxPagePlan::CellArea area;
    area.left = holder.cell.left;
    area.top = holder.cell.top;
    area.right = holder.cell.right;
    area.bottom = holder.cell.bottom;
    area.cellID = holder.cell.cellID;
    const std::wstring& type = holder.object.getObjectTypeID();
    if (type == kPlanNote) {
        area.mode = goxPagePlan::CellArea::kNoteCell;
        area.markerText = holder.object.getObjectID();
    } else if (type == kCellText) {
        area.mode = goxPagePlan::CellArea::kTextMarkerCell;
        area.markerText = holder.object.getObjectID();
    } else if (data.frameType == goxKOVAPageItemDataHolder::GALLEY_TEXT) {
        area.mode = goxPagePlan::CellArea::kGalleyCell;
        for (auto it = plan.cells.begin(); it != plan.cells.end();) {
            if (sameCell(*it, holder.cell)) {
                area.mounts.insert(area.mounts.end(), it->mounts.begin(), it->mounts.end());
                it = plan.cells.erase(it);
            } else {
                ++it;
            }
        }
    } else {
        area.mode = goxPagePlan::CellArea::kObjectCell;
        area.mounts.push_back(createMountObject(holder, data.appliedVersions));
    }
    return area;
}

}  // namespace

goxDocumentNS::DocumentToPlanMap goxDocument::getDocumentToPlanMap() const
{
    goxDocumentNS::DocumentToPlanMap result;
    if (!fHelper)
        return result;
    const goxPageItemFilter filter = planScanFilter();
    scanDocument(*this, filter, [&](goxPageItem& item, int pageIndex) {
        const goxKOVAPlaceDataHolder holder = item.getPlaceDataHolder();
        if (!holder.planID.empty())
            ++result[fHelper->getPageNumber(pageIndex)][holder.planID];
    });
    fHelper->addPageMarkings(result);
    return result;
}

goxDocument::PageToPlanMap goxDocument::getPageToPlanMap() const
{
    return dominantPlans(getDocumentToPlanMap());
}

goxDocument::PageToPlanMap goxDocument::getPageToPlanMap(const goxLocation& location) const
{
    goxDocumentNS::DocumentToPlanMap counts;
    if (!fHelper)
        return {};
    const int pageNumber = fHelper->getPageNumberAtLocation(location);
    if (pageNumber == -1)
        return {};
    const goxPageItemFilter filter = planScanFilter();
    scanDocument(*this, filter, [&](goxPageItem& item, int pageIndex) {
        const goxKOVAPlaceDataHolder holder = item.getPlaceDataHolder();
        if (!holder.planID.empty() && fHelper->getPageNumber(pageIndex) == pageNumber)
            ++counts[pageNumber][holder.planID];
    });
    return dominantPlans(counts);
}

std::vector<goxPagePlanState> goxDocument::getPagePlanState(const goxKOVAObjectRef& section)
{
    PageToPlanMap plans = getPageToPlanMap();
    const goxKOVADocDataHolder data = getDocDataHolder();
    const int pages = fHelper ? fHelper->getNumPages() : 0;
    for (int index = 0; index < pages; ++index)
        plans.emplace(fHelper->getPageNumber(index), std::wstring());
    std::vector<goxPagePlanState> states;
    for (const auto& [page, plan] : plans) {
        goxPagePlanState state;
        state.status.clear();
        state.pageNumber = page;
        state.planID = plan;
        state.state = goxPagePlanState::kPlanBad;
        states.push_back(state);
    }
    return goxObjectRetrievalInterface::it()->getPagePlanState(section, data.objectRef.getObjectID(), states);
}

void goxDocument::getTemplateSizes(goxKOVADocDataHolder& holder) const
{
    holder = getDocDataHolder();
    bool measured = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    const goxPageItemFilter filter = templateSizeFilter();
    scanDocument(*this, filter, [&](goxPageItem& item, int) {
        double l = 0, t = 0, r = 0, b = 0;
        if (!item.getLocation(l, t, r, b, true, false))
            return;
        if (!measured) {
            left = l;
            top = t;
            right = r;
            bottom = b;
            measured = true;
            return;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    });
    const double width = right - left;
    const double height = bottom - top;
    // Whole numbers compared, with half a point of play on the stored limits.
    const auto fits = [](double size, double minimum, double maximum) {
        const double whole = std::trunc(size);
        return whole >= std::trunc(minimum - 0.5) && whole <= std::trunc(maximum + 0.5);
    };
    if (!holder.hasTemplateSize() || !fits(width, holder.templateMinWidth, holder.templateMaxWidth) ||
        !fits(height, holder.templateMinHeight, holder.templateMaxHeight))
        holder.setTemplateSize(width, width, height, height);
}

bool goxDocument::modifyPlansOnPage(int pageNumber, const std::wstring& planID, const goxKOVAObjectRef& planObject,
                                    const goxKOVAObjectRef& section)
{
    if (!fHelper)
        return true;
    const std::wstring sectionType = goxKOVAObjectRef::Factory::createPublicationSection(L"").getObjectTypeID();
    const int pageIndex = fHelper->getPageIndex(pageNumber);
    const goxPageItemFilter filter = planScanFilter();
    scanDocument(*this, filter, [&](goxPageItem& item, int itemPage) {
        if (itemPage != pageIndex)
            return;
        goxKOVAPlaceDataHolder holder = item.getPlaceDataHolder();
        if (!holder.planID.empty()) {
            holder.planID = planID;
            item.setPlaceDataHolder(holder);
        }
        if (item.getKOVAPageItemData().objectRef.getObjectTypeID() == sectionType) {
            goxPlaceData placeData;
            placeData.plan = planObject;
            placeData.cell = goxCell();
            placeData.dontUpdateValue = true;
            std::set<goxPageItem*> frames = {&item};
            goxPlaceHandler::resolveToSection(frames, placeData, section, goxVersionDetailList());
        }
    });
    // The page's own plan mark counts for the page as its frames do: left on the old plan, the
    // page would belong to both. It is rewritten with the frames, on the page of that index.
    const std::vector<std::wstring> marks = fHelper->getPlanMarkings();
    if (pageIndex >= 0 && static_cast<size_t>(pageIndex) < marks.size() && !marks[pageIndex].empty())
        fHelper->updatePlanMarking(pageIndex, planID);
    return true;
}

std::vector<std::wstring> goxDocument::checkPlansForPublication(const std::set<std::wstring>& planIDs,
                                                                const goxKOVAObjectRef& publication)
{
    std::vector<std::wstring> result;
    if (planIDs.empty())
        return result;
    const std::vector<std::wstring> asked(planIDs.begin(), planIDs.end());
    for (const goxPagePlanState& state : goxObjectRetrievalInterface::it()->checkPlansForPublication(publication, asked))
        result.push_back(state.planID);
    return result;
}

std::map<std::wstring, goxPagePlan> goxDocument::getMountedPlanData(const std::wstring& planID) const
{
    std::map<std::wstring, goxPagePlan> result;
    const goxPageItemFilter filter = mountedPlanScanFilter();
    scanDocument(*this, filter, [&](goxPageItem& item, int) {
        const goxKOVAPlaceDataHolder holder = item.getPlaceDataHolder();
        if (holder.planID.empty() || holder.cell == goxCell() || (!planID.empty() && planID != holder.planID))
            return;
        goxPagePlan& plan = result[holder.planID];
        const goxKOVAPageItemDataHolder data = item.getKOVAPageItemData();
        if (data.frameType != goxKOVAPageItemDataHolder::GALLEY_TEXT &&
            addToExistingCell(plan, holder, data.appliedVersions))
            return;
        plan.cells.push_back(newCellArea(plan, holder, data));
    });
    return result;
}
