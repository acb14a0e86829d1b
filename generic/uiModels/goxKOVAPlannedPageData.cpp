/*
 * Merges the cells of a page's plan with those of the plan mounted in the document into one map
 * keyed by cell ID, and answers queries by position in that map. setPlan, setMountedPlans and
 * setVariant store their input and then run setupCells, which rebuilds the map in two passes, plan
 * first and mounted plan second. The entries hold indexes into both plans instead of copies of the
 * cells, so a plan must not change without a rebuild. A plan has to be set before mounted plans
 * are accepted.
 */
#include "goxKOVAPlannedPageData.h"

#include <algorithm>
#include <iterator>

#include "goxKOVAPublicationViewUtils.h"

namespace {

bool listsVersion(const std::vector<std::wstring>& list, const std::wstring& id)
{
    return std::find(list.begin(), list.end(), id) != list.end();
}

bool isPlannedObjectCell(int32_t mode)
{
    return mode == goxPagePlan::CellArea::kObjectCell || mode == goxPagePlan::CellArea::kGalleyCell;
}

}  // namespace

void goxKOVAPlannedPageData::setDocData(const goxKOVADocDataHolder& data)
{
    // getCellIsDiff reads this on each call, so a new document takes effect without rebuilding the
    // cells.
    docData = data;
}

void goxKOVAPlannedPageData::setPlan(const goxObjectDetail& plan)
{
    planDetail = plan;
    // Must be set before setVariant, whose setupCells returns at once without a page. Plans
    // mounted earlier are kept and are looked up under the new plan's ID.
    hasPage = true;
    setVariant(std::wstring(), std::wstring());
}

void goxKOVAPlannedPageData::setMountedPlans(const std::map<std::wstring, goxPagePlan>& plans)
{
    if (!hasPage)
        return;
    mountedPlans = plans;
    setupCells();
}

void goxKOVAPlannedPageData::setVariant(const std::wstring& shown, const std::wstring& compared)
{
    variant = shown;
    // An empty comparison means "compare with itself": shown "A" and compared "" store "A" twice,
    // which turns highlighting off and lets note cells show.
    compareVariant = compared.empty() ? shown : compared;
    setupCells();
}

void goxKOVAPlannedPageData::clearPage()
{
    hasPage = false;
}

bool goxKOVAPlannedPageData::havePage() const
{
    return hasPage;
}

const goxPagePlan* goxKOVAPlannedPageData::mountedPlan() const
{
    // The result points into mountedPlans, so it holds only until the next setMountedPlans.
    const auto found = mountedPlans.find(planDetail.object.getObjectID());
    return found == mountedPlans.end() ? nullptr : &found->second;
}

void goxKOVAPlannedPageData::setupCells()
{
    if (!hasPage)
        return;
    cells.clear();
    std::set<goxKOVAObjectRef> allObjects;
    // Objects are gathered per cell ID over both passes and turned into texts at the end, so that
    // their names can be loaded together.
    std::map<std::wstring, std::set<goxKOVAObjectRef>> cellObjects;

    const goxPagePlan& plan = planDetail.pagePlan;
    std::vector<std::wstring> planVariants;
    for (const goxPagePlan::Variant& v : plan.variants)
        planVariants.push_back(v.versionObjectID);

    for (unsigned long i = 0; i < plan.cells.size(); ++i) {
        const goxPagePlan::CellArea& cell = plan.cells[i];
        // Without a variant a cell is shown whatever its mounts list, and it is not highlighted,
        // since the highlight is worked out only while a match is still being sought.
        bool show = variant.empty();
        bool highlight = false;
        std::wstring text;
        std::set<std::wstring> versions;
        if (cell.mode == goxPagePlan::CellArea::kTextMarkerCell) {
            text = cell.markerText;
            show = true;
        } else if (cell.mode == goxPagePlan::CellArea::kNoteCell) {
            // Notes appear only when no real comparison is under way.
            show = variant == compareVariant;
            text = cell.markerText;
        } else if (isPlannedObjectCell(cell.mode)) {
            for (const goxPagePlan::MountObject& mount : cell.mounts) {
                // A copy, because the pruning below must not alter the plan. The variant is looked
                // for in the full list, before pruning.
                std::vector<std::wstring> filter = mount.filterVersionObjectIDs;
                if (!show) {
                    // The first mount that lists the variant settles both flags, as later mounts
                    // skip this block. With variant "A" compared to "B", a mount for {A} is shown
                    // highlighted, and one for {A, B} is shown plain.
                    show = listsVersion(filter, variant);
                    if (compareVariant != variant)
                        highlight = !listsVersion(filter, compareVariant);
                }
                // Versions the plan has no variant of do not count (a plan without variants
                // keeps them all).
                if (!planVariants.empty())
                    filter.erase(std::remove_if(filter.begin(), filter.end(),
                                                [&](const std::wstring& id) { return !listsVersion(planVariants, id); }),
                                 filter.end());
                // Only versions known to the plan arrive here: with plan variants {A, B}, a mount
                // for {A, C} adds just A.
                versions.insert(filter.begin(), filter.end());
            }
        }
        if (!show)
            continue;
        // Plan cells sharing an ID meet in one entry: their indexes, texts and versions add up,
        // while the highlight is that of the last shown cell.
        CellData& data = cells[cell.cellID];
        data.planCells.push_back(i);
        data.highlighted = highlight;
        if (!text.empty())
            data.texts.insert(text);
        data.planVersions.insert(versions.begin(), versions.end());
        std::set<goxKOVAObjectRef>& objects = cellObjects[cell.cellID];
        for (const goxPagePlan::MountObject& mount : cell.mounts) {
            allObjects.insert(mount.object);
            objects.insert(mount.object);
        }
    }

    if (const goxPagePlan* mounted = mountedPlan()) {
        for (unsigned long k = 0; k < mounted->cells.size(); ++k) {
            const goxPagePlan::CellArea& cell = mounted->cells[k];
            // Here an object cell needs at least one mount to be shown, and only its first mount
            // is searched for the variant, unlike in the plan pass.
            bool show = false;
            if (cell.mode == goxPagePlan::CellArea::kTextMarkerCell)
                show = true;
            else if (cell.mode == goxPagePlan::CellArea::kNoteCell)
                show = variant == compareVariant;
            else if (isPlannedObjectCell(cell.mode) && !cell.mounts.empty())
                show = variant.empty() || listsVersion(cell.mounts.front().filterVersionObjectIDs, variant);
            if (!show)
                continue;
            CellData& data = cells[cell.cellID];
            data.mountedCells.push_back(k);
            // The mounted objects are named only where the plan names none for the cell ID.
            std::set<goxKOVAObjectRef>& objects = cellObjects[cell.cellID];
            // Taken before the loop, because the first insertion would make the set non-empty and
            // the cell's remaining objects would go unnamed.
            const bool nameThem = objects.empty();
            for (const goxPagePlan::MountObject& mount : cell.mounts) {
                allObjects.insert(mount.object);
                if (nameThem)
                    objects.insert(mount.object);
                // Mounted versions are kept unpruned, so one the plan has no variant of can make
                // the two version sets differ.
                data.mountedVersions.insert(mount.filterVersionObjectIDs.begin(), mount.filterVersionObjectIDs.end());
            }
        }
    }

    // Has to come before getObjectName, which falls back to the object ID for a name that is not
    // cached.
    goxKOVAPublicationViewUtils::loadObjectNames(allObjects);
    // Every ID in cellObjects was entered together with one in cells, so the lookup below adds no
    // empty cells.
    for (const auto& [cellID, objects] : cellObjects)
        for (const goxKOVAObjectRef& object : objects)
            cells[cellID].texts.insert(goxKOVAPublicationViewUtils::getObjectName(object));
}

const goxKOVAPlannedPageData::CellData* goxKOVAPlannedPageData::getCellData(unsigned long position) const
{
    if (position >= cells.size())
        return nullptr;
    return &std::next(cells.begin(), static_cast<long>(position))->second;
}

goxKOVAPlannedPageData::CellData* goxKOVAPlannedPageData::cellAt(unsigned long position)
{
    // The entries themselves are not const, and this method is non-const, so the cast only lets
    // the lookup be shared.
    return const_cast<CellData*>(getCellData(position));
}

unsigned long goxKOVAPlannedPageData::getCellCount() const
{
    return cells.size();
}

goxCell goxKOVAPlannedPageData::getCellInfo(unsigned long position) const
{
    const CellData* data = getCellData(position);
    if (!data)
        return goxCell();
    // The plan's geometry wins; the mounted plan's is used only for a cell that is not on the
    // plan.
    if (!data->planCells.empty())
        return planDetail.pagePlan.getCell(data->planCells.front());
    const goxPagePlan* mounted = mountedPlan();
    if (!data->mountedCells.empty() && mounted)
        return mounted->getCell(data->mountedCells.front());
    return goxCell();
}

std::set<int> goxKOVAPlannedPageData::getSelectedCells() const
{
    std::set<int> out;
    int position = 0;
    for (const auto& entry : cells) {
        if (entry.second.selected)
            out.insert(position);
        ++position;
    }
    return out;
}

void goxKOVAPlannedPageData::setSelectedCell(unsigned long position)
{
    // A position out of range leaves the present selection as it is instead of clearing it.
    if (position >= cells.size())
        return;
    unsigned long at = 0;
    for (auto& entry : cells)
        entry.second.selected = at++ == position;
}

void goxKOVAPlannedPageData::toggleCellSelected(int position)
{
    // A negative position becomes a huge unsigned number, fails the range check and changes
    // nothing.
    if (CellData* data = cellAt(static_cast<unsigned long>(position)))
        data->selected = !data->selected;
}

std::vector<goxPlanMountRef> goxKOVAPlannedPageData::getMounted(int position) const
{
    std::vector<goxPlanMountRef> out;
    const CellData* data = getCellData(static_cast<unsigned long>(position));
    const goxPagePlan* mounted = mountedPlan();
    if (!data || !mounted || data->mountedCells.empty())
        return out;
    // Only the first mounted cell with this ID is reported, even when several share it.
    const unsigned long index = data->mountedCells.front();
    const std::vector<goxPagePlan::MountObject>& mounts = mounted->cells[index].mounts;

    goxPlanMountRef ref;
    ref.planID = planDetail.object.getObjectID();
    ref.cell = mounted->getCell(index);
    // Without mounts the offer is held on no place object, as an ordinary mount.
    ref.mountType = 3;
    if (!mounts.empty()) {
        // The first mount speaks for the whole cell, giving its place object and the mount type, 2
        // for a template and 3 otherwise.
        ref.mountSource = mounts.front().placeObject.getObjectID();
        ref.mountType = mounts.front().isTemplate ? 2 : 3;
        for (const goxPagePlan::MountObject& mount : mounts)
            ref.objects.push_back(mount.object);
        out.push_back(ref);
    }
    const std::wstring offer = mounted->getOffer(index);
    if (!offer.empty()) {
        // Reuses the reference already filled above: the offer replaces the objects but keeps the
        // cell, source and type. A cell with mounts and an offer therefore yields two entries, and
        // one with neither yields none.
        ref.objects = {goxKOVAObjectRef::Factory::createCellOfferObjectRef(offer)};
        out.push_back(ref);
    }
    return out;
}

int goxKOVAPlannedPageData::getPlanCell(unsigned long position) const
{
    const CellData* data = getCellData(position);
    return data && !data->planCells.empty() ? static_cast<int>(data->planCells.front()) : -1;
}

bool goxKOVAPlannedPageData::cellOnPage(unsigned long position) const
{
    const CellData* data = getCellData(position);
    return data && !data->mountedCells.empty();
}

bool goxKOVAPlannedPageData::cellOnPlan(unsigned long position) const
{
    const CellData* data = getCellData(position);
    return data && !data->planCells.empty();
}

int goxKOVAPlannedPageData::cellType(const goxPagePlan& plan, unsigned long index)
{
    if (index >= plan.cells.size())
        return kNoCell;
    const goxPagePlan::CellArea& cell = plan.cells[index];
    if (cell.mode == goxPagePlan::CellArea::kTextMarkerCell)
        return kTextCell;
    if (cell.mode == goxPagePlan::CellArea::kNoteCell)
        return kNoteCell;
    if (!isPlannedObjectCell(cell.mode) || cell.mounts.empty())
        return kNoCell;
    // The first mount alone decides between asset and object.
    return cell.mounts.front().object.getObjectTypeID() == L"Asset" ? kAssetCell : kObjectCell;
}

int goxKOVAPlannedPageData::getCellType(unsigned long position) const
{
    const CellData* data = getCellData(position);
    if (!data)
        return kNoCell;
    if (!data->planCells.empty()) {
        const int type = cellType(planDetail.pagePlan, data->planCells.front());
        // A planned object cell without mounts has no kind of its own, so the mounted cell is
        // asked; if that holds an asset, the answer is kAssetCell.
        if (type != kNoCell)
            return type;
    }
    const goxPagePlan* mounted = mountedPlan();
    if (!data->mountedCells.empty() && mounted)
        return cellType(*mounted, data->mountedCells.front());
    return kNoCell;
}

unsigned long goxKOVAPlannedPageData::getCellTextCount(unsigned long position) const
{
    const CellData* data = getCellData(position);
    return data ? data->texts.size() : 0;
}

std::wstring goxKOVAPlannedPageData::getCellText(unsigned long position, unsigned long index) const
{
    const CellData* data = getCellData(position);
    if (!data || index >= data->texts.size())
        return std::wstring();
    // Texts are a sorted set, so two objects of the same name share one text and the index follows
    // string order.
    return *std::next(data->texts.begin(), static_cast<long>(index));
}

bool goxKOVAPlannedPageData::getCellIsDiff(unsigned long position) const
{
    const CellData* data = getCellData(position);
    const goxPagePlan* mounted = mountedPlan();
    if (!data || !mounted)
        return false;
    // Also covers a cell on one side only, such as one plan cell against no mounted cell. Past
    // this point both lists can be walked with one index.
    if (data->planCells.size() != data->mountedCells.size())
        return true;
    const goxPagePlan& plan = planDetail.pagePlan;
    if (!plan.useMarkets) {
        for (size_t m = 0; m < data->planCells.size(); ++m) {
            // Copies are sorted so that the order of the mounts within a cell does not count as a
            // difference.
            std::vector<goxPagePlan::MountObject> planned = plan.cells[data->planCells[m]].mounts;
            std::vector<goxPagePlan::MountObject> held = mounted->cells[data->mountedCells[m]].mounts;
            if (planned.size() != held.size())
                return true;
            std::sort(planned.begin(), planned.end());
            std::sort(held.begin(), held.end());
            for (size_t j = 0; j < planned.size(); ++j) {
                if (planned[j].object != held[j].object)
                    return true;
                // A plan mount placed in this very document matches whatever the document holds.
                if (planned[j].placeObject != held[j].placeObject && planned[j].placeObject != docData.objectRef)
                    return true;
            }
        }
        return false;
    }
    if (data->planVersions == data->mountedVersions)
        return false;
    // The sets differ, but that matters for a chosen variant only if one side lacks it. With plan
    // {A, B} and mounted {A}, variant A gives false, while variant B or no variant gives true.
    return variant.empty() || !data->mountedVersions.count(variant) || !data->planVersions.count(variant);
}

bool goxKOVAPlannedPageData::getCellSelected(unsigned long position) const
{
    const CellData* data = getCellData(position);
    return data && data->selected;
}

bool goxKOVAPlannedPageData::getCellHighlighted(unsigned long position) const
{
    const CellData* data = getCellData(position);
    return data && data->highlighted;
}
