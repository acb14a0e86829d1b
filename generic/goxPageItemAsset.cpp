/*
 * Keeps a frame that shows assets, such as images, in step with the object and attribute named in
 * its stored data. Updating, placing, layer actions, relinking and template application first let
 * the base class or the method itself store new frame data, then call importAssetData, which reads
 * that data back, asks the retrieval service for the assets, filters them and mounts them through
 * the asset helper. Data must therefore be stored before the import, or the import works with the
 * old binding. A frame whose attribute carries a source reference is a part of a template section
 * and takes separate paths. After deleteFrame both helpers are gone and the item answers with the
 * base defaults.
 */
#include "goxPageItemAsset.h"

#include "goxDumpDocumentHandler.h"
#include "goxDBInterface.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxQueryHolder.h"
#include "goxRelinkAssetHandler.h"
#include "goxReportError.h"
#include "goxSectionPartIndex.h"
#include "goxTemplateItem.h"
#include "goxUpdateCounts.h"
#include "goxVersionedRef.h"

namespace {

// The attribute that stands for the content of an asset object itself.
goxAttribID assetContent()
{
    return goxAttribID::Factory::createAsset(goxAttribID::SourceRefID());
}

// The attribute a table cell stamps on its assets: "asset" stands for the asset content.
goxAttribID stampFor(const goxAttribID& attribute)
{
    return attribute.getID() == L"asset" ? assetContent() : attribute;
}

}  // namespace

// Either helper may be null; the methods test for it before use and then do nothing or fall back
// on the base answer.
goxPageItemAsset::goxPageItemAsset(goxPageItemHelper* helper, goxPageItemAssetHelper* assetHelper)
    : goxPageItem(helper), fAssetHelper(assetHelper)
{
}

// The asset helper goes first; the base destructor deletes the frame helper afterwards.
goxPageItemAsset::~goxPageItemAsset()
{
    fAssetHelper.reset();
}

// Both helpers have to follow the rebinding, otherwise the asset helper would go on working for
// the previous frame.
void goxPageItemAsset::setPageItemIDData(const goxPageItemIDData& id)
{
    goxPageItem::setPageItemIDData(id);
    if (fAssetHelper)
        fAssetHelper->setPageItemIDData(id);
}

void goxPageItemAsset::getUpdateQuery(goxQueryHolder& query, const goxUpdateOptions& options, bool flag)
{
    if (!fAssetHelper)
        return;
    // With the flag set, or for a section part, the object is dropped from this copy, so the query
    // names the attribute without tying it to the object now shown. The stored data is not
    // touched.
    goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    if (flag || !data.attribID.getSourceRef().empty())
        data.objectRef = goxKOVAObjectRef();
    const goxKOVAPlaceDataHolder place = getPlaceDataHolder();
    if (!data.attribID.getID().empty() && options.isAssetIncluded(data.attribID) &&
        options.isObjectIncluded(place.autopageMountObject))
        query.enter(data, place.planID);
}

bool goxPageItemAsset::update(const goxUpdateOptions& options)
{
    bool result = goxPageItem::update(options);
    if (!fAssetHelper || options.dontUpdateValue || !fHelper || !fHelper->existsInDatabase())
        return result;
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    // The attribute is tested without its position number, so an option that includes an asset
    // attribute covers the frame whichever of the several assets it shows. A frame with an object
    // but no attribute counts as showing the asset content.
    goxAttribID attribute = goxAttribID::Factory::createNoNth(data.attribID);
    if (attribute.getID().empty() && !data.objectRef.empty())
        attribute = assetContent();
    // The import stands first in the condition so that it runs even when the base update returned
    // false; the method reports true only when both succeeded.
    if (options.isAssetIncluded(attribute) && options.isObjectIncluded(getPlaceDataHolder().autopageMountObject))
        result = importAssetData(options.forced, options.versionChange != 0, false, UpdateValue) >= 0 && result;
    return result;
}

// Returns 1 when the import succeeded, even with nothing to mount, and 0 when there was no asset
// item or the import failed.
int goxPageItemAsset::place(goxPlaceData& placeData)
{
    if (!fHelper || !fAssetHelper)
        return 0;
    // Items of other kinds are skipped. The index stays on the asset item that is used and is not
    // moved past it here, so the caller has to advance it; when no asset item is left it equals
    // the item count.
    while (placeData.currentItem < placeData.items.size() && placeData.getTextType() != goxPlaceData::Asset)
        ++placeData.currentItem;
    if (placeData.currentItem >= placeData.items.size())
        return 0;
    // Must come before the copy below is taken: it writes to the stored frame data, and storing an
    // older copy afterwards would wipe out what it recorded.
    storePlaceInfo(placeData);
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    // Only the fixed scale option carries a value of its own; the other options are set without
    // one.
    if (placeData.assetSizeOption == goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME)
        data.setAssetSizeOption(placeData.assetSizeOption, &placeData.assetSizeValue);
    else
        data.setAssetSizeOption(placeData.assetSizeOption);
    data.objectRef = placeData.getObjectRef();
    data.attribID = placeData.getAssetID();
    setAppliedVersionList(data, placeData);
    fHelper->setKOVAPageItemData(data);
    return importAssetData(false, false, false, UpdateValue) >= 0 ? 1 : 0;
}

// Works on a copy with the layer's version applied, so the query asks for the version the layer
// action is about to bring while the frame still holds its old one.
void goxPageItemAsset::getLayerActionQuery(goxQueryHolder& query, const LayerVersionDetails& details, bool)
{
    goxKOVAPageItemDataHolder data = getAppliedLayerActionPageItemDataHolder(details);
    if (!data.attribID.getSourceRef().empty())
        return;
    const std::wstring plan = getPlaceDataHolder().planID;
    if (!data.attribID.getID().empty()) {
        query.enter(data, plan);
        return;
    }
    // A frame without an attribute is queried only when it shows an asset, and then for the asset
    // content; an empty untagged frame adds nothing.
    if (fAssetHelper && !fAssetHelper->getBasicAssetDetails(false).empty()) {
        data.attribID = assetContent();
        query.enter(data, plan);
    }
}

bool goxPageItemAsset::layerAction(const goxLayerMap& map, bool sections, bool flag2, DataUpdateRule rule,
                                   bool flag4)
{
    // Has to be a copy taken before the base call, which stores the new version; comparing
    // afterwards tells whether the context changed.
    const goxContextID contextBefore = getKOVAPageItemData().getContextID();
    bool result = goxPageItem::layerAction(map, sections, flag2, rule, flag4);
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    // For a section the parts decide the outcome, so the base result is dropped here.
    if (sections && !data.attribID.getSourceRef().empty())
        return processTemplateSectionLayerAction(map, flag2, rule);
    // The import runs only for a bound frame whose layer the map names. Its outcome does not alter
    // the returned value, which remains that of the base action.
    if ((!data.objectRef.empty() || !data.attribID.getID().empty()) && map.count(getLayerName()))
        importAssetData(false, data.getContextID() != contextBefore, false, rule);
    return result;
}

bool goxPageItemAsset::changeKOVALinks(const goxKOVAObjectRef& object, const goxLayerMap& map, bool flag,
                                       DataUpdateRule rule)
{
    const goxContextID contextBefore = getKOVAPageItemData().getContextID();
    const bool result = goxPageItem::changeKOVALinks(object, map, flag, rule);
    // Frames without an attribute stop here: they take the new version from the base call but are
    // not given the object.
    if (!result || !map.count(getLayerName()) || getKOVAPageItemData().attribID.getID().empty())
        return result;
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    bool objectChanged = false;
    if (data.objectRef != object) {
        data.objectRef = object;
        setKOVAPageItemData(data);
        // With no object there is nothing to fetch, so the frame is emptied at once. Under
        // DontUpdateValue the code goes on instead, and the import then returns before it clears
        // or mounts anything.
        if (object.empty() && rule != DontUpdateValue) {
            if (fAssetHelper)
                fAssetHelper->clear();
            return result;
        }
        objectChanged = true;
    }
    // A changed object makes the import clear the old assets before mounting; with the same object
    // it mounts without clearing first.
    importAssetData(objectChanged, data.getContextID() != contextBefore, false, rule);
    return result;
}

// Returns 2 when the frame has been deleted and 1 when it remains; for a section the result of
// processTemplateSection is passed on. After a 2 the item has no helpers left.
int goxPageItemAsset::applyToTemplate(const goxPlaceData& placeData, bool sections, ApplyCache& cache,
                                      unsigned long* count, goxTemplateItem* parent)
{
    // A copy, because the base call below rewrites the stored data while the later decisions need
    // the attribute and the delete option as they were in the template.
    goxKOVAPageItemDataHolder before = getKOVAPageItemData();
    if (sections && !before.attribID.getSourceRef().empty()) {
        goxPageItem::applyToTemplate(placeData, true, cache, count, parent);
        const int result = processTemplateSection(placeData, cache, count, parent);
        if (result == 2)
            deleteFrame();
        return result;
    }
    // A section part being filled arrives here through applyToTemplateSection, with sections false
    // and its source reference still set. The base recording is skipped for it, and the import
    // uses the data the part already has.
    if (before.attribID.getSourceRef().empty())
        goxPageItem::applyToTemplate(placeData, sections, cache, count, parent);
    // Without an attribute the frame is not bound to the placed object. Writing the earlier copy
    // back also undoes what the base call stored, and with object and attribute both empty the
    // import returns 0.
    if (before.attribID.getID().empty()) {
        before.objectRef = goxKOVAObjectRef();
        setKOVAPageItemData(before);
    }
    const int mounted = importAssetData(false, false, true, UpdateValue);
    // The count is unsigned: a failed mount counts as nothing mounted.
    if (count)
        *count = mounted > 0 ? static_cast<unsigned long>(mounted) : 0;
    if (mounted <= 0 && before.deleteIfNoContent) {
        deleteFrame();
        return 2;
    }
    return 1;
}

// Object and root version are cleared in the copy, so the entry describes what the frame's
// attribute asks for and not the object it shows at present. A frame without an attribute adds
// nothing.
void goxPageItemAsset::addDBQueryTo(goxQueryHolder& query)
{
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.attribID.getID().empty())
        return;
    data.objectRef = goxKOVAObjectRef();
    data.rootVersion.clear();
    query.enter(data, getPlaceDataHolder().planID);
}

goxFrameUpdateData goxPageItemAsset::getUpdateData(goxQueryHolder& query, bool skip)
{
    if (skip)
        return goxFrameUpdateData();
    goxFrameUpdateDataManipulator manipulator(goxPageItem::getUpdateData(query, false));
    goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    if (data.attribID.getSourceRef().empty()) {
        addUpdateData(query, manipulator, std::move(data));
        // The explicit move is needed because a member of a local object is copied on return,
        // unlike the local itself.
        return std::move(manipulator.frameData);
    }
    // A section part is recorded on two levels: the entry for the parent object, with the
    // attribute value cleared, is opened around the part's own entry, which loses the source
    // reference. The parent entry is left only after the part has been added.
    goxKOVAPageItemDataHolder parent = data;
    parent.objectRef = data.parentObjectRef;
    parent.attribID.clearValue();
    query.enter(parent, getPlaceDataHolder().planID);
    goxKOVAPageItemDataHolder own = data;
    own.attribID = goxAttribID::Factory::createNoSource(data.attribID);
    addUpdateData(query, manipulator, own);
    query.leave(parent);
    // The list of objects placed in the section is added once, by the last part, because each part
    // passes through this method. The set folds an object shown by several parts into one entry,
    // and the parts returned by the search belong to this loop, which deletes them.
    if (lastPartInSection()) {
        std::set<goxKOVAObjectRef> placed;
        for (goxPageItem* part : findAllSectionParts(false)) {
            placed.insert(part->getKOVAPageItemData().objectRef);
            delete part;
        }
        manipulator.add(parent.getContextID(), parent.getWorkspaceID(), data.parentObjectRef, placed,
                        data.attribID.getSourceRef(), true, -1, -1);
    }
    return std::move(manipulator.frameData);
}

// Covers three cases: a frame with an attribute or a root object is queried and recorded, an
// untagged frame showing assets is recorded as asset content without a query entry, and an
// untagged empty frame leaves no trace.
void goxPageItemAsset::addUpdateData(goxQueryHolder& query, goxFrameUpdateDataManipulator& manipulator,
                                     goxKOVAPageItemDataHolder data)
{
    const std::set<goxAssetDetail> shown = fAssetHelper ? fAssetHelper->getBasicAssetDetails(false)
                                                        : std::set<goxAssetDetail>();
    if (!data.attribID.getID().empty() || !data.rootObjectRef.empty()) {
        // The query receives the data as it stands; the asset content attribute is filled in
        // afterwards, for the record only.
        query.enter(data, getPlaceDataHolder().planID);
        if (data.attribID.getID().empty())
            data.attribID = assetContent();
        manipulator.add(data, shown);
    } else if (!shown.empty()) {
        data.attribID = assetContent();
        manipulator.add(data, shown);
    }
}

void goxPageItemAsset::doneChildren(goxQueryHolder& query)
{
    query.leave(getKOVAPageItemData());
}

// The range is ignored, since one set of data describes the whole frame.
void goxPageItemAsset::getSelDataHolder(long, long, goxKOVAPageItemDataHolder& data)
{
    data = getKOVAPageItemData();
}

// Reports the object the frame is bound to as well as the objects of the assets actually shown,
// which can differ; empty references are left out.
void goxPageItemAsset::addPlacedObjects(std::set<goxKOVAObjectRef>& objects)
{
    const goxKOVAObjectRef& object = getKOVAPageItemData().objectRef;
    if (!object.empty())
        objects.insert(object);
    if (!fAssetHelper)
        return;
    for (const goxAssetDetail& asset : fAssetHelper->getBasicAssetDetails(false))
        if (!asset.object.empty())
            objects.insert(asset.object);
}

void goxPageItemAsset::getMountedLayerVersionData(goxLayerMap& map)
{
    if (!fHelper)
        return;
    const goxVersionedRef ref = fHelper->getVersionedRef();
    if (!ref.isValid()) {
        goxTraceFlow::method(GOX_SITE, "getMountedLayerVersionData", "asset skipped - invalid goxVersionedRef\n");
        return;
    }
    setLayerMap(ref, map, getLayerName());
}

void goxPageItemAsset::getSpaceUsage(goxSpaceUsageModel::FrameInfo& info) const
{
    goxPageItem::getSpaceUsage(info);
    if (!fAssetHelper)
        return;
    goxSpaceUsageModel::Rectangle bounds;
    // Asks for the box of the whole template section and does not insist that the frame exists.
    getLocation(bounds.fLeft, bounds.fTop, bounds.fRight, bounds.fBottom, true, false);
    goxSpaceUsageModel::UsageInfo usage;
    usage.fRects.push_back(bounds);
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    // Type 3 is reported with attribute, object and assets for a tagged frame; type 2 carries the
    // rectangle alone.
    if (!data.attribID.getID().empty()) {
        usage.fType = 3;
        usage.fAttribute = data.attribID;
        usage.fObject = data.objectRef;
        usage.fAssets = fAssetHelper->getBasicAssetDetails(false);
    } else {
        usage.fType = 2;
    }
    info.fUsages.push_back(usage);
}

std::vector<goxReference> goxPageItemAsset::getTableCellOrigins() const
{
    return fAssetHelper ? fAssetHelper->getTableCellOrigins() : std::vector<goxReference>();
}

// Builds the cell from the table origins the asset helper knows, or else from the frame's own tag.
// A frame without an attribute returns the origins alone, which may be none.
goxTable::Row::Cell goxPageItemAsset::getCell() const
{
    goxTable::Row::Cell cell;
    const std::vector<goxReference> origins = getTableCellOrigins();
    cell.fTypedReferences = !origins.empty();
    const goxKOVAPageItemDataHolder& data = getKOVAPageItemData();
    if (data.attribID.getID().empty() || !fAssetHelper) {
        cell.fReferences = origins;
        return cell;
    }
    const goxAttribID stamp = stampFor(data.attribID);
    std::vector<goxAssetDetail> assets;
    // Each asset is copied because elements of a set are constant, and the copy is stamped with
    // the frame's attribute so that the cell's assets carry the tag and not their own type.
    for (goxAssetDetail asset : fAssetHelper->getBasicAssetDetails(false)) {
        asset.referenceType = stamp;
        assets.push_back(asset);
    }
    // Origins take precedence over the frame's tag. The shown assets replace those of the first
    // origin only when the first asset has an object; otherwise the origins are passed on
    // unchanged.
    if (!origins.empty()) {
        cell.fReferences = origins;
        if (!assets.empty() && !assets.front().object.empty())
            cell.fReferences.front().assets = assets;
        return cell;
    }
    goxReference reference;
    reference.refType = 0;
    reference.attribute = stamp;
    reference.object = data.objectRef;
    reference.assets = assets;
    cell.addReference(reference);
    return cell;
}

void goxPageItemAsset::updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& ref, const goxTable&,
                                       const goxPageItemTableHelper*, const goxUpdateOptions& given)
{
    // One side with assets is enough: a cell that has lost its assets must still reach a frame
    // that shows some.
    if (!cell.containsAssets() && !getCell().containsAssets()) {
        goxReportError::method(GOX_SITE, "goxPageItemAsset::updateTableCell - shouldn't be called for text cells.");
        return;
    }
    // Only the forced setting is taken over from the caller; the remaining choices are set here
    // for this one frame.
    goxUpdateOptions options(true, true, true, -1, -1);
    options.forced = given.forced;
    if (cell.fReferences.empty()) {
        update(options);
        return;
    }
    // The frame takes the version of the table's tag; a change of it is a version change.
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.setVersionInformation(ref.getVersionObjectID(), ref.getVersionContextID(), ref.getWorkspaceID(),
                                   ref.getTemplateContextID()))
        options.versionChange = 1;
    const goxReference& reference = cell.fReferences.front();
    goxKOVAObjectRef object = reference.object;
    // For these two reference types the frame is bound to the first asset's object, not to the
    // object of the reference. Without assets the reference's object is kept.
    if ((reference.refType == 1 || reference.refType == 2) && !reference.assets.empty())
        object = reference.assets.front().object;
    if (data.objectRef != object) {
        data.objectRef = object;
        // Forcing makes the import clear the frame first, so the previous object's assets go even
        // if the new object has none.
        options.forced = true;
    }
    setKOVAPageItemData(data);
    // Must stay a named local so that it lives until update has returned, as the import inside
    // update asks the same service with the context and workspace just stored.
    goxObjectRetrievalInterface::TempCachedAssets cached(data.getContextID(), data.getWorkspaceID(), object,
                                                         reference.assets);
    update(options);
}

// Frame and asset helper must both agree; without an asset helper the answer is false.
bool goxPageItemAsset::canModify() const
{
    return fAssetHelper && goxPageItem::canModify() && fAssetHelper->canModify();
}

void goxPageItemAsset::setLockState(bool lock)
{
    goxPageItem::setLockState(lock);
    if (fAssetHelper)
        fAssetHelper->setLockState(lock);
}

// Either lock is enough, whereas setLockState sets both.
bool goxPageItemAsset::isLocked() const
{
    return goxPageItem::isLocked() || (fAssetHelper && fAssetHelper->isLocked());
}

void goxPageItemAsset::dumpItem(goxDumpDocumentHandler& handler) const
{
    if (!fAssetHelper)
        return;
    for (const goxAssetDetail& asset : fAssetHelper->getBasicAssetDetails(false))
        if (!asset.object.empty())
            handler.getOutput() << "<ASSET ID=\"" << goxDumpDocumentHandler::attribute(asset.object.getObjectID())
                                << "\"/>";
}

// Turns a frame showing one of the object's assets into a placeholder for that asset. The match is
// by file name and the first match in the object's asset order wins; exactly one of the two
// counters goes up by one per call.
void goxPageItemAsset::convertToTemplate(const goxObjectDetail& object, const std::wstring& colour, int& converted,
                                         int& notConverted, int&)
{
    if (fAssetHelper) {
        const std::set<std::wstring> names = fAssetHelper->getAssetFilenames();
        for (const goxAssetDetail& asset : object.assets) {
            if (!names.count(asset.name))
                continue;
            fAssetHelper->clear();
            // Starts from an empty holder so that object, version and placement options of the old
            // frame data are dropped and only the attribute remains.
            goxKOVAPageItemDataHolder data;
            data.attribID = asset.referenceType;
            setKOVAPageItemData(data);
            goxTraceFlow::method(GOX_SITE, "convertToTemplate", "Asset match found. Name: %ls, Ref Type: %ls\n",
                                 asset.name.c_str(), asset.referenceType.getID().c_str());
            ++converted;
            return;
        }
    }
    // Frames without a match keep their content and data and are marked with the given colour.
    if (fHelper)
        fHelper->setFillColour(colour, 100);
    ++notConverted;
}

void goxPageItemAsset::applyToTemplateSection(goxTemplateItem* item, const goxPlaceData& placeData, ApplyCache& cache)
{
    // The part (the template item's page item) is filled as a frame of its own, not as a section.
    if (item)
        item->applyToTemplate(placeData, false, cache);
}

// Returns the number of assets mounted, 0 when there is nothing to mount or values must not
// change, and -1 when a helper is absent, the lookup failed or mounting failed. Callers treat a
// negative result as failure, so 0 is a success that shows nothing.
int goxPageItemAsset::importAssetData(bool clearFirst, bool versionChanged, bool applySizeOption,
                                      DataUpdateRule rule)
{
    if (!fHelper || !fAssetHelper)
        return -1;
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.objectRef.empty() && data.attribID.getID().empty())
        return 0;
    // Only the helper's data is brought up to date here; the assets shown stay and the service is
    // not asked.
    if (rule == DontUpdateValue) {
        fAssetHelper->updateKOVAPageItemData(data);
        return 0;
    }
    // Without an attribute the asset content is requested with the root object as owner; with one,
    // the attribute is requested without its children source and the frame's own object is the
    // owner.
    goxAttribID attribute = assetContent();
    goxKOVAObjectRef owner = data.rootObjectRef;
    if (!data.attribID.getID().empty()) {
        attribute = data.attribID;
        attribute.clearChildrenSource();
        owner = data.objectRef;
    }
    bool fetched = true;
    const std::vector<goxAssetDetail> answer = goxObjectRetrievalInterface::it()->getAssetDetail(
        data.getContextID(), data.getWorkspaceID(), data.objectRef, attribute, owner,
        data.getMasterVersionObjectID(), &fetched);
    // An answer the server could not give says nothing about the frame's assets: the frame keeps
    // what it shows.
    if (!fetched)
        return -1;
    // For an object of this kind the whole answer is mounted, without filtering by attribute.
    const bool all = goxDBInterface::it()->getObjectTypeKind(data.objectRef) == 2;
    const std::vector<goxAssetDetail> mount = buildMountAssetList(answer, data.attribID, all);
    // Clearing waits until the lookup has succeeded, so a failed request cannot leave the frame
    // empty.
    if (clearFirst)
        fAssetHelper->clear();
    if (mount.empty()) {
        // The clear call stands first so that it runs in either case. When clearFirst has already
        // emptied the frame, this second call may find nothing to remove, and the flag makes the
        // change count all the same.
        if (fAssetHelper->clear() || clearFirst)
            goxUpdateCounts::it()->incrementCount(goxUpdateCounts::assetType);
        return 0;
    }
    const bool mounted = fAssetHelper->mountAssets(mount, data, fHelper.get(), versionChanged, applySizeOption);
    fAssetHelper->updateKOVAPageItemData(data);
    return mounted ? static_cast<int>(mount.size()) : -1;
}

std::vector<goxAssetDetail> goxPageItemAsset::buildMountAssetList(const std::vector<goxAssetDetail>& assets,
                                                                  const goxAttribID& attribute, bool all)
{
    if (all)
        return assets;
    const std::wstring wanted = goxAttribID::Factory::createNoNth(attribute).getID();
    const auto matches = [&](const goxAssetDetail& asset) { return asset.referenceType.getID() == wanted; };
    std::vector<goxAssetDetail> result;
    // Zero takes every matching asset in answer order. A positive number is a position, counted
    // from 1, in the whole answer: with 2, the entry at index 1 is taken if its type matches. With
    // three assets, 4 gives an empty list, and so does a negative number.
    const int32_t nth = attribute.getPriceNumber();
    if (nth == 0) {
        for (const goxAssetDetail& asset : assets)
            if (matches(asset))
                result.push_back(asset);
    } else if (nth > 0 && static_cast<size_t>(nth) <= assets.size() && matches(assets[static_cast<size_t>(nth) - 1])) {
        result.push_back(assets[static_cast<size_t>(nth) - 1]);
    }
    return result;
}

void goxPageItemAsset::resetAssetPath(bool withLinkDetails)
{
    if (!fHelper || !fAssetHelper)
        return;
    // Frames bound to neither an object nor an attribute are not relinked.
    const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.objectRef.empty() && data.attribID.getID().empty())
        return;
    const std::set<goxAssetDetail> shown = fAssetHelper->getBasicAssetDetails(withLinkDetails);
    if (withLinkDetails) {
        // One missing file is enough to relink the whole frame. The loop does not stop at the
        // first, so that each missing file is logged.
        bool missing = false;
        for (const goxAssetDetail& asset : shown) {
            if (asset.extraFlag)
                continue;
            goxLogMessage::info(GOX_SITE, "Image %ls not found. Relinking.", asset.extraText.c_str());
            missing = true;
        }
        // Opening a document repairs missing links only; a frame whose files are all there is
        // left alone.
        if (!missing)
            return;
    }
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    // One request per shown asset, each for all assets of its object in the service's image form,
    // sent together in a single call.
    std::vector<goxObjectDetailRequest> requests;
    for (const goxAssetDetail& asset : shown) {
        goxObjectDetailRequest request(data.getWorkspaceID(), data.getContextID(), asset.object, data.getContextID(),
                                       data.getMasterVersionObjectID(), L"");
        goxObjectDetailSelector* selector = request.setGetObjectDetails();
        selector->assetForm = service->getImageType();
        selector->getAllAsset = true;
        requests.push_back(std::move(request));
    }
    std::vector<goxAssetDetail> current;
    for (const goxObjectDetail& detail : service->getObjectDetail(requests))
        current.insert(current.end(), detail.assets.begin(), detail.assets.end());
    // Each asset is announced to the relink handler before the helper sets the new paths.
    for (const goxAssetDetail& asset : current)
        goxRelinkAssetHandler::it().addImageToProcess(asset.object);
    fAssetHelper->resetAssetPath(current);
}

// Drops the section part index before the host frame is destroyed, then releases both helpers.
// Later calls on this item find no helper, so references into the frame data taken earlier must
// not be used after this.
void goxPageItemAsset::deleteFrame()
{
    if (fHelper) {
        goxSectionPartIndex::drop();
        fHelper->destroy();
    }
    fHelper.reset();
    fAssetHelper.reset();
}
