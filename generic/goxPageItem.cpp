/*
 * A page item stands for a frame in a layout document and reaches its geometry and stored data
 * through a helper; without one, reads give defaults and writes do nothing. Changes to stored data
 * follow one path: copy the holder, edit the copy, hand it back through setKOVAPageItemData. The
 * mounted item list and the split offset are shared by split, finishedMounting and the reflow
 * methods, and the offset must be right before tiling, because tiling subtracts it from the
 * allowed length. Moving or destroying a frame drops the section part index first. Many methods
 * have empty or constant bodies and act as defaults.
 */
#include "goxPageItem.h"

#include <algorithm>
#include <cmath>

#include "AbstractSectionPartScanner.h"
#include "PageItemLocationCalculator.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxPagePlaceData.h"
#include "goxQueryHolder.h"
#include "goxSectionPartIndex.h"
#include "goxVersionInterface.h"
#include "goxVersionedRef.h"

namespace {

const char* const kPageItemCategory = "goxPageItem";

// A box read through the page item's own location (no whole section, no existence test).
struct Box {
    // The zeros remain when read is given a null item, so code that ignores the result still works
    // with defined numbers.
    double l = 0, t = 0, r = 0, b = 0;
    bool read(const goxPageItem* item) { return item && item->getLocation(l, t, r, b, false, false); }
};

}  // namespace

goxPageItem::goxPageItem(goxPageItemHelper* helper) : fHelper(helper) {}

goxPageItem::goxPageItem(std::unique_ptr<goxPageItemHelper> helper) : fHelper(std::move(helper)) {}

goxPageItem::~goxPageItem()
{
    // Only the list is emptied; the mounted items are raw pointers and are not deleted here.
    fMountedItems.clear();
}

bool goxPageItem::getLocation(double& left, double& top, double& right, double& bottom, bool wholeSection,
                              bool mustExist) const
{
    // The tests run from cheapest to dearest, and a failed one returns before the four output
    // values are touched.
    if (!fHelper)
        return false;
    if (mustExist && !fHelper->existsInDatabase())
        return false;
    // A section ID of 0 means the frame belongs to no section, so even a request for the whole
    // section falls through to the frame's own box.
    if (wholeSection && getKOVAPageItemData().sectionID != 0)
        return PageItemLocationCalculator(this).getLocation(left, top, right, bottom);
    return fHelper->getLocation(left, top, right, bottom);
}

int goxPageItem::getCanSplitOption() const
{
    return getKOVAPageItemData().getCanSplit();
}

bool goxPageItem::canSplit(double* splitPoint, bool moveUp) const
{
    if (!fHelper)
        return false;
    const goxKOVAPageItemDataHolder& data = fHelper->getKOVAPageItemData();
    // A frame without an attribute source is judged by its shape and its split option alone, and
    // the caller's split point is left as it is.
    if (data.attribID.getSourceRef().empty())
        return fHelper->isRectangularBox() && data.getCanSplit() != 0;
    if (data.getCanSplit() == 0)
        return false;
    // A null split point turns the call into a plain question: the answer is given and nothing is
    // adjusted.
    if (!splitPoint)
        return true;
    // The adjustment works on a copy so that the trace can show the old and the new value before
    // the caller's variable is overwritten.
    double point = *splitPoint;
    PageItemLocationCalculator(this).adjustSplitPoint(point, moveUp);
    goxTraceFlow::method(GOX_SITE, kPageItemCategory, "Adjusting split point from %f to %f\n", *splitPoint, point);
    *splitPoint = point;
    return true;
}

void goxPageItem::setPageItemIDData(const goxPageItemIDData& id)
{
    if (fHelper)
        fHelper->setPageItemIDData(id);
}

void goxPageItem::getUpdateQuery(goxQueryHolder&, const goxUpdateOptions&, bool) {}

int goxPageItem::place(goxPlaceData&)
{
    return 1;
}

bool goxPageItem::isFullyPlaced() const
{
    return true;
}

void goxPageItem::getLayerActionQuery(goxQueryHolder&, const LayerVersionDetails&, bool) {}

bool goxPageItem::layerAction(const goxLayerMap& map, bool, bool, DataUpdateRule, bool)
{
    // The map is keyed by layer name. A layer that is not in it leaves the stored data unchanged,
    // and the call still returns true.
    const auto found = map.find(getLayerName());
    if (found != map.end())
        setKOVAPageItemData(getAppliedLayerActionPageItemDataHolder(found->second));
    return true;
}

bool goxPageItem::changeKOVALinks(const goxKOVAObjectRef&, const goxLayerMap& map, bool flag, DataUpdateRule rule)
{
    // The qualified name binds the call to this class's layerAction, so an override in a derived
    // class is not run from here.
    return goxPageItem::layerAction(map, false, flag, rule, false);
}

int goxPageItem::applyToTemplate(const goxPlaceData& placeData, bool, ApplyCache&, unsigned long* count,
                                 goxTemplateItem*)
{
    // The count is cleared because this default applies no content; it only records the place data
    // on the frame.
    if (count)
        *count = 0;
    storePlaceInfo(placeData);
    return 1;
}

bool goxPageItem::reflow()
{
    if (!fHelper)
        return false;
    // The limit comes from the page of this item's own frame and holds for every mounted item. The
    // overload that takes a list groups the items by their own pages instead.
    const int pageIndex = fHelper->getPageIndex();
    const std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(this);
    goxPagePlaceData page;
    if (!document || !document->getHelper() || !document->getHelper()->getBasicPagePlaceData(page, pageIndex))
        return false;
    return reflowItems(fMountedItems, page.fBottom);
}

void goxPageItem::copyInto(goxPageItem*, double, double) {}

// The result tells whether the bottom edge shifted by more than 0.001, found by reading the box
// before and after the helper adjusts the frame. A bottom going from 200.0 to 200.0005 counts as
// unchanged, yet newBottom still receives 200.0005.
bool goxPageItem::adjust(double, double* newBottom)
{
    if (!fHelper)
        return false;
    double l = 0, t = 0, r = 0, before = 0, after = 0;
    fHelper->getLocation(l, t, r, before);
    fHelper->adjust();
    fHelper->getLocation(l, t, r, after);
    if (newBottom)
        *newBottom = after;
    return std::fabs(after - before) > 0.001;
}

void goxPageItem::move(double dx, double dy)
{
    if (!fHelper)
        return;
    if (!canMove()) {
        goxLogMessage::warning(GOX_SITE, "goxPageItem::move ignored - frame cannot move");
        return;
    }
    // The index is dropped before the frame moves, so section parts are not looked up from an
    // index built on the old position.
    goxSectionPartIndex::drop();
    fHelper->move(dx, dy);
}

void goxPageItem::destroy()
{
    if (!fHelper)
        return;
    // As in move, the index goes first, since the frame is about to disappear from its section.
    goxSectionPartIndex::drop();
    fHelper->destroy();
}

int goxPageItem::getOversetState() const
{
    return 0;
}

int goxPageItem::appendAppliedContentFrom(const goxPageItem*, const goxPlaceData&, long, long)
{
    return 0;
}

int goxPageItem::pickupGalleyRange(const goxPageItem*, const goxUpdateOptions&, long, long)
{
    return 0;
}

// Hands the mounted items that reach below the split point to a new part and keeps the others
// here. An item that straddles the point goes to the new part whole. The caller owns the returned
// part, which is null when the factory cannot create one, and in that case this item's list is
// untouched.
std::unique_ptr<goxPageItem> goxPageItem::split(double splitPoint)
{
    std::unique_ptr<goxPageItem> part = goxPageFactory::getPageItem(goxPageFactory::getPageItemIDData(*this), -1);
    if (!part)
        return part;
    double smallestTop = splitPoint;
    bool seen = false;
    // The index advances only when an item stays. After an erase the next item has slid into the
    // same slot, and advancing would skip it.
    for (size_t i = 0; i < fMountedItems.size();) {
        goxPageItem* item = fMountedItems[i];
        Box box;
        // An item whose box cannot be read stays in the old part and has no influence on the
        // smallest top.
        if (!box.read(item)) {
            ++i;
            continue;
        }
        // The first readable item replaces the starting value outright; after that only a smaller
        // top does. Items that move to the new part count as well.
        if (!seen || box.t < smallestTop)
            smallestTop = box.t;
        seen = true;
        if (significantlyGreater(box.b, splitPoint)) {
            fMountedItems.erase(fMountedItems.begin() + static_cast<std::ptrdiff_t>(i));
            // The list can contain this very item, as a section without parts of its own does. The
            // new part then lists itself, not the old object.
            part->fMountedItems.push_back(item == this ? part.get() : item);
        } else {
            ++i;
        }
    }
    // The new part takes over the identity of its first mounted frame; with nothing handed over it
    // keeps the identity it was created with.
    if (!part->fMountedItems.empty())
        part->setPageItemIDData(goxPageFactory::getPageItemIDData(*part->fMountedItems.front()));
    // The offset records how much of a column's allowed length lies above the split, and it adds
    // up over repeated splits. With the smallest top at 100, a split at 300 and no earlier offset
    // it is 200, so a maxDistance of 500 leaves 300 when the new part is tiled. Rows run across,
    // so a split between them uses up none of their length.
    part->fSplitOffset = getKOVAPageItemData().multiAcross ? 0.0 : (splitPoint - smallestTop) + fSplitOffset;
    goxTraceFlow::method(GOX_SITE, kPageItemCategory, "Split - new item mounted items is %d, old kept %d\n",
                         static_cast<int>(part->fMountedItems.size()), static_cast<int>(fMountedItems.size()));
    return part;
}

std::unique_ptr<goxPageItem> goxPageItem::resyncPageItem(goxPageItem*)
{
    return nullptr;
}

int goxPageItem::createTag(long, long, goxPlaceData::TagType, const goxPlaceData&)
{
    return 0;
}

void goxPageItem::addDBQueryTo(goxQueryHolder& query)
{
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    if (data.attribID.getSourceRef().empty())
        return;
    // This opens an entry on the query that stays open until doneChildren calls leave. Frames
    // without an attribute source have returned above and open none.
    query.enter(data, getPlaceDataHolder().planID);
}

void goxPageItem::addDBQueryTo(goxQueryHolder&, const goxVersionDetailList&, const goxKOVAObjectRef&, long, long) {}

goxFrameUpdateData goxPageItem::getUpdateData(goxQueryHolder&, bool)
{
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    goxFrameUpdateData result;
    result.context = data.getContextID();
    result.version = data.getMasterVersionObjectID();
    return result;
}

void goxPageItem::getUpdateData(UpdateDataMap& map, goxQueryHolder& query, bool flag)
{
    goxFrameUpdateData result = getUpdateData(query, flag);
    if (result.updates.empty())
        return;
    // The lookup creates an empty record for a frame not seen before, which is why an empty result
    // has to return before this line.
    goxFrameUpdateData& entry = map[goxPageFactory::getPageItemIDData(*this)];
    // The first report for a frame is taken over whole, including context and version. Later
    // reports only merge their updates and leave those two as they are.
    if (entry.updates.empty()) {
        entry.updates = std::move(result.updates);
        entry.context = std::move(result.context);
        entry.version = std::move(result.version);
        return;
    }
    // A text frame and a table anchored in it are one frame to the map. Each reports its own
    // pieces (the frame its text, the table its cells), so the second adds to the first's record
    // instead of replacing it. A piece both report (the table's value: the frame gives the range
    // of its tag, the table the range of its cells) is kept once, as the later one reports it.
    const auto samePiece = [](const goxFrameUpdateData::UpdateData& a, const goxFrameUpdateData::UpdateData& b) {
        // Ranges are half open: 0 to 10 and 5 to 12 overlap and are the same piece, while 0 to 5
        // and 5 to 9 only touch and stay apart. The test for equal bounds is needed for empty
        // ranges, since 5 to 5 does not overlap itself.
        return a.type == b.type && a.attribute.attribIDCompare(b.attribute) == 0 &&
               ((a.start == b.start && a.end == b.end) || (a.start < b.end && b.start < a.end));
    };
    for (auto& [object, list] : result.updates) {
        goxFrameUpdateData::UpdateList& mine = entry.updates[object];
        for (goxFrameUpdateData::UpdateData& update : list) {
            const auto same = std::find_if(mine.begin(), mine.end(),
                                           [&](const goxFrameUpdateData::UpdateData& kept) { return samePiece(kept, update); });
            if (same != mine.end())
                *same = std::move(update);
            else
                mine.push_back(std::move(update));
        }
    }
}

bool goxPageItem::compareFrameUpdateDataWithDB(const goxFrameUpdateData&, goxFrameUpdateData::UpdateData&,
                                               const goxFrameUpdateData::ObjectData&, bool) const
{
    return false;
}

void goxPageItem::doneChildren(goxQueryHolder& query)
{
    // Closes the entry opened by addDBQueryTo; the two calls have to stay paired.
    query.leave(getKOVAPageItemData());
}

void goxPageItem::getSelDataHolder(long, long, goxKOVAPageItemDataHolder&) {}

bool goxPageItem::mutateToTextRange(long, long)
{
    return true;
}

bool goxPageItem::mutateToTextRangeInline(long, long, std::unique_ptr<goxPageItemHelper>&,
                                          std::unique_ptr<goxPageItemTextHelper>&)
{
    return true;
}

void goxPageItem::setTableCellData(const goxTable::Row::Cell&, const goxXMLElement&, const goxTable&,
                                   const goxPageItemTableHelper*)
{
}

void goxPageItem::addPlacedObjects(std::set<goxKOVAObjectRef>&) {}

double goxPageItem::getMinHeight() const
{
    return 0.5;
}

void goxPageItem::getMountedLayerVersionData(goxLayerMap&) {}

LayerVersionDetails goxPageItem::getLayerVersionDetails(const goxRef& ref)
{
    LayerVersionDetails details;
    details.versionObjectID = ref.getVersionObjectID();
    details.contextID = ref.getVersionContextID();
    details.workspaceID = ref.getWorkspaceID();
    details.contextOverride = ref.hasAttrKey(goxVersionedRef::TEMPLATECNTEXT_KEY);
    return details;
}

void goxPageItem::addMountedLayerVersions(goxLayerVersionProbe& probe)
{
    // Layers the probe does not want are turned away before any version data is collected.
    if (!probe.wants(getLayerName()))
        return;
    // Merging the frame's own merged entries gives the same versions as merging its references.
    goxLayerMap own;
    getMountedLayerVersionData(own);
    for (const auto& [layer, details] : own)
        probe.add(layer, details);
}

// The merge stands first in the condition so that it runs whether or not debug logging is on; the
// log test only spares building the text of the reference.
void goxPageItem::setLayerMap(const goxRef& ref, goxLayerMap& map, const std::wstring& layerName)
{
    // Another reference on the same layer: what the two disagree on is blanked.
    if (map.merge(layerName, getLayerVersionDetails(ref)) && goxLog::it()->isOn(goxLog::debug, "getMountedLayerVersionData"))
        goxTraceFlow::method(GOX_SITE, "getMountedLayerVersionData", "page item conflict %ls\n",
                             ref.toString(goxXMLElement::EMPTY_ELEMENT).c_str());
}

std::wstring goxPageItem::getLayerName() const
{
    return fHelper ? fHelper->getLayerName() : std::wstring();
}

// Returns a copy of the stored data with context and workspace brought up to date from the version
// service, and writes it back to the frame if something changed. A call that looks like a read can
// therefore modify the document.
goxKOVAPageItemDataHolder goxPageItem::getKOVAPageItemDataWithVersionUpdates(bool* fetched)
{
    // The flag starts as true so that a frame without a master version, for which no lookup is
    // made, does not look like a failed fetch.
    if (fetched)
        *fetched = true;
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    const std::wstring version = data.getMasterVersionObjectID();
    if (version.empty())
        return data;
    const goxVersionDetail detail = goxVersionInterface::it()->getVersionDetail(version, fetched);
    // A version the service does not know (or a failed lookup) says nothing about the frame:
    // its stored context and workspace stay.
    if (detail.versionID.empty())
        return data;
    // The frame is written only when a setter reports a real change, so an up-to-date frame is not
    // modified by a mere query.
    bool changed = false;
    if (detail.contextID != data.masterVersionContextID)
        changed |= data.setMasterVersionContextID(detail.contextID);
    if (detail.workspaceID != data.getWorkspaceID())
        changed |= data.setWorkspaceID(detail.workspaceID);
    if (changed)
        setKOVAPageItemData(data);
    return data;
}

void goxPageItem::getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const
{
    goxSpaceUsageModel::Rectangle& bounds = info.fBounds;
    // Bounds are read only while the rectangle is still a single point; bounds that the caller has
    // already filled in are kept.
    if (bounds.fLeft == bounds.fRight && bounds.fTop == bounds.fBottom)
        getLocation(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, false, false);
    if (!fHelper)
        return;
    const goxKOVAPlaceDataHolder empty;
    if (info.fPlaceData == empty) {
        info.fPlaceData = getPlaceDataHolder();
        // If the frame has no place data either, the object reference from its stored data at
        // least identifies the content.
        if (info.fPlaceData == empty)
            info.fPlaceData.object = getKOVAPageItemData().objectRef;
    }
    info.fFrameType = getKOVAPageItemData().frameType;
    info.fLayer = getLayerName();
}

goxPageItemTextHelper* goxPageItem::createTextHelper() const
{
    return nullptr;
}

goxPageItemTextHelper* goxPageItem::getPageItemTextHelper() const
{
    return nullptr;
}

goxKOVAPlaceDataHolder goxPageItem::getPlaceDataHolder() const
{
    return fHelper ? fHelper->getPlaceDataHolder() : goxKOVAPlaceDataHolder();
}

void goxPageItem::setPlaceDataHolder(const goxKOVAPlaceDataHolder& data)
{
    if (fHelper)
        fHelper->setPlaceDataHolder(data);
}

goxPlaceData goxPageItem::getPlaceDataForSelection(long, long, long*)
{
    return goxPlaceData();
}

void goxPageItem::replaceSelection(long, long, goxPlaceData&) {}

std::vector<goxPageItemIDData> goxPageItem::getPageItemDataList() const
{
    return {goxPageFactory::getPageItemIDData(*this)};
}

// Finds the replacement for a version in three steps: its own entry, then the first entry with a
// template layer mapped to this document layer, then a sole entry that has no layer mappings at
// all. The result points into the map that was passed in, so it is valid only as long as that map
// is.
const goxVersionDetail* getMappedVersionDetail(const std::map<std::wstring, goxVersionDetail>& versions,
                                               const std::wstring& versionID, const std::wstring& layerName)
{
    const auto own = versions.find(versionID);
    if (own != versions.end())
        return &own->second;
    for (const auto& [id, detail] : versions)
        for (const auto& [templateLayer, mapping] : detail)
            if (mapping.documentLayer == layerName)
                return &detail;
    // A single entry without mappings restricts itself to no layer and so applies to every one.
    // With two or more entries the choice would be ambiguous, and null is returned.
    if (versions.size() == 1 && versions.begin()->second.empty())
        return &versions.begin()->second;
    return nullptr;
}

namespace {

std::wstring joined(const std::set<std::wstring, goxXMLElement::KeyLess>& texts)
{
    std::wstring out;
    for (const std::wstring& text : texts)
        out += (out.empty() ? L"" : L"; ") + text;
    return out;
}

}  // namespace

void goxPageItem::relinkDocument(const std::map<std::wstring, std::wstring>&,
                                 const std::map<std::wstring, goxVersionDetail>& versions,
                                 const goxUpdateOptions& options)
{
    // Everything is edited on this copy and stored once at the end. An early return leaves the
    // stored data as it was.
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    std::wstring master = data.getMasterVersionObjectID();
    // The applied versions are copied because data.appliedVersions is replaced below, while the
    // old count is still needed for the message.
    const goxKOVAPageItemDataHolder::VersionSet applied = data.appliedVersions;
    // Without a master version the first applied one, in the set's order, stands in for it; with
    // neither there is nothing to relink.
    if (master.empty() && !applied.empty()) {
        master = *applied.begin();
        goxLogMessage::warning(GOX_SITE, "Item had no master version set using first in the applied list");
    }
    if (master.empty())
        return;
    const std::wstring layer = getLayerName();
    const bool dropUnmapped = options.versionChange == 2;
    const auto ownEntry = versions.find(master);
    // A direct entry settles the master version here. The block at the end handles only a master
    // without such an entry.
    if (ownEntry != versions.end()) {
        data.masterVersionObjectID = ownEntry->second.versionID;
        data.setMasterVersionContextID(ownEntry->second.contextID);
    }
    goxKOVAPageItemDataHolder::VersionSet mapped;
    goxKOVAPageItemDataHolder::VersionSet kept;
    // Each applied version is replaced by its mapping; one without a mapping is kept or dropped
    // depending on the option. If A maps to C and B has no match, the applied set {A, B} becomes
    // {C, B}, or just {C} when unmapped versions are dropped.
    for (const std::wstring& version : applied) {
        if (const goxVersionDetail* detail = getMappedVersionDetail(versions, version, layer)) {
            mapped.insert(detail->versionID);
            kept.insert(detail->versionID);
        } else if (!dropUnmapped) {
            goxTraceFlow::method(GOX_SITE, "getMountedLayerVersionData", "applied version not mapped %ls on layer %ls",
                                 version.c_str(), layer.c_str());
            kept.insert(version);
        }
    }
    data.appliedVersions = kept;
    if (mapped.size() < applied.size() && !dropUnmapped) {
        goxLogMessage::error(GOX_SITE, "relinkDocument is leaving %d versions unmapped",
                             static_cast<int>(applied.size() - mapped.size()));
        if (goxLog::it()->isOn(goxLog::debug, "getMountedLayerVersionData")) {
            std::set<std::wstring, goxXMLElement::KeyLess> keys;
            for (const auto& entry : versions)
                keys.insert(entry.first);
            goxTraceFlow::method(GOX_SITE, "getMountedLayerVersionData", "appliedVersions %ls vs %ls\n",
                                 joined(kept).c_str(), joined(keys).c_str());
        }
    }
    if (ownEntry == versions.end()) {
        const goxVersionDetail* detail = getMappedVersionDetail(versions, master, layer);
        // The master has no entry of its own, so it follows the applied versions: the first one
        // kept becomes the master. This keeps the master a member of the applied set.
        if (!kept.empty()) {
            data.masterVersionObjectID = *kept.begin();
        } else if (dropUnmapped) {
            // No applied version is left and unmapped ones are to be dropped, so the frame itself
            // is removed. The return matters, because the edited data must not be written to a
            // destroyed frame.
            destroy();
            return;
        } else if (detail) {
            data.masterVersionObjectID = detail->versionID;
            data.setMasterVersionContextID(detail->contextID);
        } else {
            data.masterVersionObjectID.clear();
            goxLogMessage::error(GOX_SITE, "relinkDocument is not mapping master version %ls, will leave empty",
                                 master.c_str());
        }
    }
    setKOVAPageItemData(data);
}

goxTable::Row::Cell goxPageItem::getCell() const
{
    return goxTable::Row::Cell();
}

void goxPageItem::updateTableCell(const goxTable::Row::Cell&, const goxVersionedRef&, const goxTable&,
                                  const goxPageItemTableHelper*, const goxUpdateOptions&)
{
}

bool goxPageItem::canModify() const
{
    return fHelper && fHelper->canModify();
}

bool goxPageItem::canMove() const
{
    return fHelper && fHelper->canMove();
}

int goxPageItem::setForTemplateSection(bool section)
{
    // Leaving template section mode restores nothing; only the switch into it changes data.
    if (!section)
        return 0;
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    // The result is a bit mask: 1 when the delete flag was cleared, 2 when the attribute lost its
    // source, 3 for both. With 0 the frame is not written.
    int result = 0;
    if (data.deleteIfNoContent) {
        data.deleteIfNoContent = false;
        result |= 1;
    }
    if (!data.attribID.getSourceRef().empty()) {
        data.attribID = goxAttribID::Factory::createNoSource(data.attribID);
        result |= 2;
    }
    if (result)
        setKOVAPageItemData(data);
    return result;
}

int goxPageItem::getSpreadIndex() const
{
    return fHelper ? fHelper->getSpreadNumber() : -1;
}

std::string goxPageItem::getPageItemType() const
{
    return std::string();
}

void goxPageItem::findInvalidTransformations(std::set<AttributeTransformation>&) const {}

bool goxPageItem::removeAttributeTransformations(const std::set<AttributeTransformation>&)
{
    return true;
}

void goxPageItem::setLockState(bool lock)
{
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    data.setLockState(lock);
    setKOVAPageItemData(data);
}

bool goxPageItem::isLocked() const
{
    return getKOVAPageItemData().isLocked();
}

void goxPageItem::eraseVersionInformation()
{
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    // The call reports whether there was anything to erase, so a frame without version information
    // is neither logged nor written.
    if (!data.eraseVersionInformation())
        return;
    goxLogMessage::info(GOX_SITE, "Version info removed from item ID %ls\n",
                        goxPageFactory::getPageItemIDData(*this).toString().c_str());
    setKOVAPageItemData(data);
}

void goxPageItem::dumpItem(goxDumpDocumentHandler&) const {}

void goxPageItem::convertToTemplate(const goxObjectDetail&, const std::wstring&, int&, int&, int&) {}

void goxPageItem::finishedMounting()
{
    // The list of referenced objects and the split offset served the mounting. The offset must be
    // zero before the reflow at the end, which would otherwise shorten the columns by it.
    fRefObjects.clear();
    fSplitOffset = 0.0;
    if (fMountedItems.empty())
        return;
    goxPageItem* first = fMountedItems.front();
    // A section without parts of its own keeps its frame in the list: there is nothing to hand
    // over to, and destroying the frame would lose it.
    if (first && first != this && !equals(first)) {
        // The order matters: destroy acts on the frame the helper refers to now. After the next
        // line that is the first mounted frame, and destroying then would remove the content just
        // mounted.
        destroy();
        setPageItemIDData(goxPageFactory::getPageItemIDData(*first));
    }
    // The helper now refers to the first mounted frame if the frame was handed over, so reflow
    // takes its page and limit from that one.
    reflow();
}

void goxPageItem::applyToTemplateSection(goxTemplateItem*, const goxPlaceData&, ApplyCache&) {}

void goxPageItem::updateContents(const goxUpdateOptions& options)
{
    const goxPageItemFilter filter(true, true, true, true, true, false, true, false, false, false);
    std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(filter, this);
    goxDocument::updateIteratorItems(children, options);
}

bool goxPageItem::updateChildren(const goxUpdateOptions&)
{
    return true;
}

// --- Non-virtual members. ---

const goxKOVAPageItemDataHolder& goxPageItem::getKOVAPageItemData() const
{
    // An object of its own rather than one on the heap: the logic plug-in's module is unloaded
    // at the host's exit, and memory held by its static pointers would be lost.
    static const goxKOVAPageItemDataHolder empty;
    // Without a helper the default data answers, so readers such as isLocked need no test of their
    // own. Code that wants to change something takes a copy first.
    return fHelper ? fHelper->getKOVAPageItemData() : empty;
}

void goxPageItem::setKOVAPageItemData(const goxKOVAPageItemDataHolder& data)
{
    if (fHelper)
        fHelper->setKOVAPageItemData(data);
}

bool goxPageItem::operator==(const goxPageItem& other) const
{
    return fHelper && fHelper->equals(other.fHelper.get());
}

bool goxPageItem::operator!=(const goxPageItem& other) const
{
    return fHelper && !fHelper->equals(other.fHelper.get());
}

bool goxPageItem::equals(const goxPageItem* other) const
{
    return other && fHelper && other->fHelper && fHelper->equals(other->fHelper.get());
}

bool goxPageItem::isInItemBox(double x, double y) const
{
    return fHelper && fHelper->isInItemBox(x, y);
}

bool goxPageItem::isGroupItem() const
{
    return fHelper && fHelper->isGroupItem(0);
}

bool goxPageItem::removeMountedItem(goxPageItem* item)
{
    // Only the first occurrence of the pointer is taken out, and the item itself is not deleted.
    const auto found = std::find(fMountedItems.begin(), fMountedItems.end(), item);
    if (found == fMountedItems.end())
        return false;
    fMountedItems.erase(found);
    return true;
}

void goxPageItem::addPageItem(std::set<goxPageItem*>& items) const
{
    items.insert(fMountedItems.begin(), fMountedItems.end());
}

bool goxPageItem::setAppliedVersionList(goxKOVAPageItemDataHolder& data, const goxPlaceData& placeData) const
{
    // Adds to the versions already applied, whereas storePlaceInfo replaces the set. The result is
    // true when at least one ID was new.
    bool added = false;
    for (const std::wstring& id : placeData.versionObjectIDs)
        added |= data.appliedVersions.insert(id).second;
    return added;
}

void goxPageItem::storePlaceInfo(const goxPlaceData& placeData)
{
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    // A template context already stored on the frame wins over the one in the place data.
    if (!placeData.context.empty() && data.templateContextID.empty())
        data.setTemplateContextID(placeData.context);
    if (!placeData.versionDetail.versionID.empty()) {
        std::vector<goxPageItem*> frames{this};
        // The versions are resolved for this one frame, which yields the entry for its layer; the
        // fallback below takes the single version from the place data.
        const goxDocumentNS::LayerDataMap layers = goxDocument::getLayerDataMap(placeData.versionDetails, frames);
        const std::wstring layer = getLayerName();
        const auto found = layers.find(layer);
        if (found != layers.end()) {
            const goxDocumentNS::LayerData& entry = found->second;
            data.masterVersionObjectID = entry.versionObjectID;
            data.setMasterVersionContextID(entry.contextID);
            // A workspace named in the place data takes precedence over the one that comes with
            // the version.
            data.setWorkspaceID(placeData.workspace.empty() ? entry.workspaceID : placeData.workspace);
            data.appliedVersions = goxKOVAPageItemDataHolder::VersionSet(entry.versionIDs.begin(), entry.versionIDs.end());
        } else {
            goxLogMessage::error(GOX_SITE, "Layer %ls isn't mapped but mounted?, %d", layer.c_str(),
                                 static_cast<int>(layers.size()));
            const goxVersionDetail& version = placeData.versionDetail;
            data.masterVersionObjectID = version.versionID;
            data.setMasterVersionContextID(version.contextID);
            data.setWorkspaceID(placeData.workspace.empty() ? version.workspaceID : placeData.workspace);
            data.appliedVersions = goxKOVAPageItemDataHolder::VersionSet(placeData.versionObjectIDs.begin(),
                                                                         placeData.versionObjectIDs.end());
        }
    }
    if (placeData.hasData() && data.objectRef != placeData.getObjectRef())
        data.objectRef = placeData.getObjectRef();
    // Comparing with the stored data avoids modifying the frame when placing brought nothing new.
    if (data != getKOVAPageItemData())
        setKOVAPageItemData(data);
}

void goxPageItem::getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details)
{
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.attribID.getSourceRef().empty()) {
        getLayerActionQuery(query, details, false);
        return;
    }
    // A section is queried once, through its last part, for the object that fills it.
    if (!lastPartInSection())
        return;
    data.masterVersionObjectID = details.versionObjectID;
    data.setMasterVersionContextID(details.contextID);
    data.setWorkspaceID(details.workspaceID);
    data.objectRef = data.parentObjectRef;
    // The entry is opened with the changed copy, which names the new version and the parent
    // object, and it must be closed with the same data. The stored data of the frame is not
    // altered.
    query.enter(data, getPlaceDataHolder().planID);
    getLayerActionQuery(query, details, true);
    query.leave(data);
}

// Builds the data a layer action would leave on the frame but does not store it; layerAction does
// that. The applied versions shrink to the one new version, or to none when its ID is empty.
goxKOVAPageItemDataHolder goxPageItem::getAppliedLayerActionPageItemDataHolder(const LayerVersionDetails& details) const
{
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    data.setMasterVersionContextID(details.contextID);
    data.setWorkspaceID(details.workspaceID);
    if (details.clearContextOverride)
        data.setTemplateContextID(goxContextID());
    data.appliedVersions.clear();
    if (!details.versionObjectID.empty())
        data.appliedVersions.insert(details.versionObjectID);
    data.masterVersionObjectID = details.versionObjectID;
    return data;
}

std::vector<goxPageItem*> goxPageItem::findAllSectionParts(bool all) const
{
    return PageItemSectionPartCollector(this).getAll(all);
}

bool goxPageItem::lastPartInSection() const
{
    // The parts are new objects that belong to this method, hence the deletion below. The
    // comparison with the last part has to come before it.
    const std::vector<goxPageItem*> parts = findAllSectionParts(true);
    // A section in which no parts are found counts as its own last part, so its query is not lost.
    if (parts.empty())
        return true;
    const bool last = fHelper && fHelper->equals(parts.back()->fHelper.get());
    for (goxPageItem* part : parts)
        delete part;
    return last;
}

bool goxPageItem::reflow(double limit)
{
    return reflowItems(fMountedItems, limit);
}

bool goxPageItem::reflowItems(const std::vector<goxPageItem*>& items)
{
    // Items by page, in list order; an item without a page joins the page seen last before it.
    std::map<int, std::vector<goxPageItem*>> pages;
    // Items on pages -1, 3, -1 and 4 are sorted as follows: the first under -1, the second and
    // third under page 3, the last under page 4. The group under -1 is then removed.
    int lastPage = -1;
    for (goxPageItem* item : items) {
        if (!item)
            continue;
        const int page = item->fHelper ? item->fHelper->getPageIndex() : -1;
        Box box;
        box.read(item);
        goxTraceFlow::method(GOX_SITE, kPageItemCategory, "item is at %d, %f, %f\n", page, box.l, box.t);
        if (page >= 0)
            lastPage = page;
        pages[lastPage].push_back(item);
    }
    // Items on no page have no page to be tiled within: they stay where they are.
    pages.erase(-1);
    const std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(this);
    if (!document || !document->getHelper())
        return false;
    bool moved = false;
    for (const auto& [page, group] : pages) {
        goxPagePlaceData placeData;
        if (!document->getHelper()->getBasicPagePlaceData(placeData, page))
            continue;
        // Every page is tiled with the full maxDistance, so an offset left from a split must not
        // carry over. It remains zero afterwards.
        fSplitOffset = 0.0;
        // The compound assignment calls the tiling for every page, even after an earlier one
        // reported a change.
        moved |= reflowItems(group, placeData.fBottom);
    }
    return moved;
}

namespace {

// Limits a vertical move so that the top stays at or above the limit.
double limitedMove(double top, double dy, double limit, bool trace)
{
    if (top + dy <= limit)
        return dy;
    if (trace)
        goxTraceFlow::method(GOX_SITE, kPageItemCategory, "constrained move as it exceeeds t %f, dy %f, limit %f\n", top, dy,
                             limit);
    // A top of 100 with a move of 50 and a limit of 120 moves by 20. A top already at or below the
    // limit on the page gives 0, so the item stays where it is vertically.
    return limit > top ? limit - top : 0.0;
}

double unionBottom(const std::vector<goxPageItem*>& items)
{
    double l = 0, t = 0, r = 0, b = 0;
    // The calculator needs no item of its own here, since the list of items is passed in.
    PageItemLocationCalculator(nullptr).getLocation(items, l, t, r, b);
    return b;
}

// Tiles the items in rows (across) or columns from the first item's corner, wrapping when a row
// would grow beyond the maximum; right to left mirrors the rows. The cases work in row
// coordinates: u along a row, v across the rows, with the horizontal axis negated when mirrored,
// so that one set of cases serves rows, columns and right-to-left rows.
bool tileItems(const std::vector<goxPageItem*>& items, double limit, const goxKOVAPageItemDataHolder& data,
               double splitOffset, bool rightToLeft)
{
    const bool across = rightToLeft || data.multiAcross;
    const double mirror = rightToLeft ? -1.0 : 1.0;
    // M is the greatest length of a row or column, and 0 switches wrapping off. The split offset
    // takes away what earlier parts of the same column have used up.
    const double M = data.maxDistance != 0.0 ? data.maxDistance - splitOffset : 0.0;
    const double G = data.gap;
    const double before = unionBottom(items);
    // S is where each row starts, x and y are where the next item goes, and E is where the next
    // row begins, including the gap. With S at 10, a gap of 5, M at 100 and items 40 wide and 20
    // high from top 10, two items fit, ending at 50 and 95. The third would end at 140, so it
    // starts a row at 35.
    double S = 0, x = 0, y = 0, E = 0;  // x in mirrored units
    bool first = true;
    for (goxPageItem* item : items) {
        Box box;
        if (!box.read(item))
            continue;
        // Negating swaps the edges, so a box from 60 to 100 becomes -100 to -60 and its right edge
        // leads the row. With a gap of 5 the next item starts at -55, which puts its right edge at
        // 55.
        const double l = rightToLeft ? -box.r : box.l, r = rightToLeft ? -box.l : box.r, t = box.t, b = box.b;
        const double u0 = across ? l : t, v0 = across ? t : l, u1 = across ? r : b, v1 = across ? b : r;
        // The first readable item sets the corner and so does not move itself; unreadable items
        // before it have no effect.
        if (first) {
            S = u0;
            x = l;
            y = t;
            first = false;
        }
        // References to x and y let the cases below advance the right coordinate without asking
        // for the direction again.
        double& cu = across ? x : y;
        double& cv = across ? y : x;
        double du = cu - u0, dv = cv - v0;
        const double u1Moved = u1 + du, v1Moved = v1 + dv;
        const bool tooLong = M != 0.0 && u1Moved - S > M;
        // The exact comparison works because the position is set back to S by plain assignment,
        // not by arithmetic.
        const bool atStart = cu == S;
        if (atStart && !tooLong) {
            // The first item of a row sets E afresh; the later ones can only push it further, so
            // the tallest item decides where the next row begins.
            E = v1Moved + G;
            cu = u1Moved + G;
        } else if (atStart) {
            // The item fills its row alone; the next one starts a new row.
            E = v1Moved + G;
            cv = v1Moved + G;
            cu = S;
        } else if (tooLong) {
            // The item starts a new row at E.
            du = S - u0;
            dv = E - v0;
            // The wrapped item already sits in the new row, so the next position is its own length
            // plus the gap from S: 10 + 40 + 5 = 55 in the example above.
            cu = S + (u1 - u0) + G;
            cv = E;
            E = E + (v1 - v0) + G;
        } else {
            cu = u1Moved + G;
            E = std::max(E, v1Moved + G);
        }
        // The mirror factor turns a horizontal move back into page coordinates; vertical moves are
        // never mirrored.
        const double dx = mirror * (across ? du : dv);
        // Only this item's move is limited. The positions for the following items have already
        // been advanced as if it had moved the full way.
        const double dy = limitedMove(t, across ? dv : du, limit, !rightToLeft);
        // Tiny differences from rounding do not count as moves, so an item already in place is not
        // touched and the index survives.
        if ((std::fabs(dx) > 0.0001 || std::fabs(dy) > 0.0001) && item->getHelper()) {
            goxSectionPartIndex::drop();
            item->getHelper()->move(dx, dy);
        }
        // The box is read again only for the trace below; the tiling relies on its own computed
        // positions.
        box.read(item);
        goxTraceFlow::method(GOX_SITE, kPageItemCategory,
                             rightToLeft ? "Done tile - next right %.1f, next top %.1f, row pos %.1f.  Item at left "
                                           "%.1f, top %.1f, bottom %.1f\n"
                                         : "Done tile - next left %.1f, next top %.1f, row pos %.1f.  Item at left "
                                           "%.1f, top %.1f, bottom %.1f\n",
                             mirror * x, y, E, box.l, box.t, box.b);
    }
    // The result speaks only of the common bottom edge. Items that merely shifted sideways give
    // false.
    return std::fabs(unionBottom(items) - before) > 0.001;
}

}  // namespace

bool goxPageItem::reflowItems(const std::vector<goxPageItem*>& items, double limit)
{
    const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    // The right-to-left setting matters only for rows; columns are tiled from left to right even
    // when it is set.
    if (data.multiAcross && data.rightToLeft)
        return reflowItemsRTL(items, limit, data);
    return tileItems(items, limit, data, fSplitOffset, false);
}

bool goxPageItem::reflowItemsRTL(const std::vector<goxPageItem*>& items, double limit,
                                 const goxKOVAPageItemDataHolder& data)
{
    return tileItems(items, limit, data, fSplitOffset, true);
}

// Finds where the last row or column ends. Across, with boxes from 0 to 40 and 45 to 85 at top 0
// and one from 0 to 40 at top 25, the lowest row wins: x is 40, y is 25 and extent is 40, measured
// from the smallest left.
void calcOldPosition(const std::vector<goxPageItem*>& items, bool across, double& x, double& y, double& extent)
{
    x = y = extent = 0.0;
    bool first = true;
    double smallest = 0, chosenA = 0, chosenB = 0;
    for (const goxPageItem* item : items) {
        Box box;
        if (!box.read(item))
            continue;
        // across: smallest left; the greatest top, then the greatest right.
        // otherwise: smallest top; the greatest left, then the greatest bottom.
        const double start = across ? box.l : box.t;
        const double a = across ? box.t : box.l;
        const double b = across ? box.r : box.b;
        if (first || start < smallest)
            smallest = start;
        // Ties on the row position are settled by the far edge, so the outermost item of the last
        // row is chosen regardless of list order.
        if (first || a > chosenA || (a == chosenA && b > chosenB)) {
            chosenA = a;
            chosenB = b;
            x = across ? box.r : box.l;
            y = across ? box.t : box.b;
        }
        first = false;
    }
    // Without a single readable item all three results stay at zero.
    if (!first)
        extent = across ? x - smallest : y - smallest;
}

// Orders items from top to bottom, then left to right, then by layer name, which settles frames at
// the same corner. A null item is treated as sitting at 0, 0 with an empty layer name.
bool topLeftCompare(const goxPageItem* a, const goxPageItem* b)
{
    Box boxA, boxB;
    boxA.read(a);
    boxB.read(b);
    // The coordinates are compared exactly. A tolerance could make the order inconsistent across
    // three items, which the standard sorting functions do not allow.
    if (boxA.t != boxB.t)
        return boxA.t < boxB.t;
    if (boxA.l != boxB.l)
        return boxA.l < boxB.l;
    const std::wstring layerA = a ? a->getLayerName() : std::wstring();
    const std::wstring layerB = b ? b->getLayerName() : std::wstring();
    return layerA < layerB;
}
