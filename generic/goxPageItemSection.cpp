// Template sections on the generic page item: setting a section up while a template is placed
// (one copy of the template frame per reference object), rebuilding it in a document update
// (parts kept, rebuilt, added and removed), and relinking it in a layer action.
//
// A section is always acted on through its last part; its parts are found from their frame data
// (same section ID, layer and source-bearing attribute), in a document pass through the pass's
// index of section parts. Whatever adds, removes or moves parts does so inside an index change.
#include <algorithm>
#include <optional>

#include "AbstractSectionPartScanner.h"
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxLogMessage.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxSectionPartIndex.h"
#include "goxTemplateItem.h"
#include "goxUpdateCounts.h"
#include "goxVersionInterface.h"

namespace {

const char* const kSectionCategory = "goxPageItem";

// The section's reference objects for the frame data; false when they could not be read (no
// login, a failed call), which is not the same as a section without objects.
bool fetchRefObjects(const goxKOVAPageItemDataHolder& data, const std::wstring& plan,
                     std::vector<goxObjectDetail>& objects)
{
    bool fetched = true;
    objects = goxObjectRetrievalInterface::it()->getRefObjects(data.getContextID(), data.getWorkspaceID(),
                                                               data.parentObjectRef, data.getMasterVersionObjectID(),
                                                               data.attribID.getSourceRef(), plan, &fetched);
    if (!fetched) {
        objects.clear();
        goxLogMessage::error(GOX_SITE, "Reference objects of template section %d (parent %ls) could not be read - "
                                       "section left as it is",
                             static_cast<int>(data.sectionID), data.parentObjectRef.getObjectID().c_str());
    }
    return fetched;
}

void deleteSectionItems(std::vector<goxPageItem*>& items)
{
    for (goxPageItem* item : items)
        delete item;
    items.clear();
}

// Destroys the host frames of the parts left over and deletes the part objects. A section left
// without objects keeps the part that is `self`, which `keep` empties. True when self's own host
// frame was destroyed.
template <class Keep>
bool removeSurplusParts(std::vector<goxPageItem*>& parts, const goxPageItem& self, size_t objects, Keep&& keep)
{
    bool selfDestroyed = false;
    for (goxPageItem* part : parts) {
        if (objects > 0 || *part != self) {
            selfDestroyed |= *part == self;
            part->destroy();
        } else {
            keep(*part);
        }
        delete part;
    }
    parts.clear();
    return selfDestroyed;
}

void countSectionUpdate()
{
    goxUpdateCounts::it()->incrementCount(goxUpdateCounts::templateSectionType);
}

// The mapping of the frame's master version into `versions`; a frame without master version asks
// the version service nothing. False when the lookup could not be made (the service reported
// it): no mapping is then no version.
bool masterVersions(const goxKOVAPageItemDataHolder& data, goxVersionDetailList& versions)
{
    versions.clear();
    const std::wstring version = data.getMasterVersionObjectID();
    bool fetched = true;
    if (!version.empty())
        versions = goxVersionInterface::it()->getMapping({version}, &fetched);
    if (!fetched)
        goxLogMessage::error(GOX_SITE, "template section: the details of version %ls could not be fetched - the section "
                                       "is left as it was\n",
                             version.c_str());
    return fetched;
}

// Place data for one object in the master version of the mapping (its first detail, or an empty
// version).
goxPlaceData placeDataFor(const goxVersionDetailList& versions, const goxKOVAObjectRef& object)
{
    goxPlaceData placeData;
    placeData.init(versions.empty() ? goxVersionDetail() : versions.front());
    placeData.versionDetails = versions;
    placeData.appendItem(object);
    return placeData;
}

}  // namespace

// --- Placing. ---

int goxPageItem::processTemplateSection(const goxPlaceData& placeData, ApplyCache& cache, unsigned long* count,
                                        goxTemplateItem* parent)
{
    bool versionFetched = true;
    goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates(&versionFetched);
    if (data.attribID.getSourceRef().empty())
        return 1;
    // Without the master version's details the parts would be filled in no version: the section
    // stays as it is.
    goxVersionDetailList versions;
    if (placeData.hasData() && (!versionFetched || !masterVersions(data, versions))) {
        fMountedItems.push_back(this);
        return 1;
    }
    const goxSectionPartIndex::Change change;
    if (setForTemplateSection(false) != 0)
        goxLogMessage::error(GOX_SITE,
                             "Delete no content and/or source reference removed on template section in apply to template");
    bool fetched = true;
    if (placeData.hasData()) {
        if (std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(this)) {
            goxKOVADocDataHolder docData = document->getDocDataHolder();
            ++docData.sectionID;
            data.sectionID = docData.sectionID;
            data.parentObjectRef = placeData.getObjectRef();
            document->setDocDataHolder(docData);
        } else {
            goxLogMessage::error(GOX_SITE, "Cannot find document for template section?");
        }
        setKOVAPageItemData(data);
        fetched = fetchRefObjects(data, getPlaceDataHolder().planID, fRefObjects);
    }
    const size_t objects = fRefObjects.size();
    handleTemplateSection(cache, parent);
    if (count)
        *count = objects;
    if (objects > 0)
        return 1;
    // Without objects the frame stays (as the section's one part) unless it is to go when empty;
    // when the objects could not be read at all it stays whatever it is marked.
    if (!data.deleteIfNoContent || !fetched) {
        goxTraceFlow::method(GOX_SITE, kSectionCategory, "applyToTemplate adding this into fMountedItems %p\n",
                             static_cast<void*>(this));
        fMountedItems.push_back(this);
        return 1;
    }
    destroy();
    fHelper.reset();
    return 2;
}

void goxPageItem::handleTemplateSection(ApplyCache& cache, goxTemplateItem* parent)
{
    if (goxLog::it()->isOn(goxLog::debug, kSectionCategory))
        goxTraceFlow::method(GOX_SITE, kSectionCategory, "handleTemplateSection - for item %ls\n",
                             goxPageFactory::getPageItemIDData(*this).toString().c_str());
    if (!fHelper || fRefObjects.empty())
        return;
    if (!parent) {
        goxLogMessage::error(GOX_SITE, "Parent for template section not specified");
        return;
    }
    goxVersionDetailList versions;
    if (!masterVersions(getKOVAPageItemData(), versions))
        return;
    parent->clearChildren();
    const std::vector<goxObjectDetail> objects = fRefObjects;
    for (const goxObjectDetail& object : objects) {
        std::unique_ptr<goxPageItem> copy = fHelper->duplicate();
        if (!copy) {
            goxAssert::method(GOX_SITE, "handleTemplateSection - should copy 1 thing");
            continue;
        }
        auto item = std::make_unique<goxTemplateItem>(std::move(copy), nullptr);
        if (!item->getPageItem()) {
            goxLogMessage::error(GOX_SITE, "Couldn't create template item");
            continue;
        }
        handleCopiedSection(item, object.object, versions, cache);
        parent->addChild(item.release());
    }
    finishedMounting();
}

void goxPageItem::handleCopiedSection(std::unique_ptr<goxTemplateItem>& item, const goxKOVAObjectRef& object,
                                      const goxVersionDetailList& versions, ApplyCache& cache)
{
    goxPageItem* copy = item ? item->getPageItem() : nullptr;
    if (!copy)
        return;
    if (goxLog::it()->isOn(goxLog::debug, kSectionCategory))
        goxTraceFlow::method(GOX_SITE, kSectionCategory, "handleCopiedSection - page item %ls, for object %ls\n",
                             goxPageFactory::getPageItemIDData(*copy).toString().c_str(),
                             object.getObjectID().c_str());
    goxKOVAPageItemDataHolder data = copy->getKOVAPageItemData();
    data.objectRef = object;
    copy->setKOVAPageItemData(data);
    const goxPlaceData placeData = placeDataFor(versions, object);
    item->locateAnchorItems({});
    item->buildApplyCache(cache);
    applyToTemplateSection(item.get(), placeData, cache);
    // Filling may have replaced the copy's page item, or deleted it with its frame: mount what
    // the template item holds now.
    copy = item->getPageItem();
    if (!copy)
        return;
    goxTraceFlow::method(GOX_SITE, kSectionCategory, "handleCopiedSection adding copied item to fMountedItems %p\n",
                         static_cast<void*>(copy));
    fMountedItems.push_back(copy);
}

// --- Document update. ---

bool goxPageItem::update(const goxUpdateOptions& options)
{
    const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    if (data.attribID.getSourceRef().empty() || !options.templateSection)
        return updateChildren(options);
    // A section is rebuilt once, from its last part.
    if (!lastPartInSection())
        return true;
    if (!options.isObjectIncluded(getPlaceDataHolder().autopageMountObject))
        return true;
    // The master version's details and the objects first: a lookup that could not be made leaves
    // the section as it is.
    goxVersionDetailList versions;
    if (!masterVersions(data, versions))
        return false;
    std::vector<goxObjectDetail> objects;
    if (!fetchRefObjects(data, getPlaceDataHolder().planID, objects))
        return false;
    std::vector<goxPageItem*> parts = findAllSectionParts(true);
    const bool across = data.multiAcross;
    const double gap = data.gap;
    // Parts updated in place leave the section's frames as they are; anything else rebuilds it.
    std::optional<goxSectionPartIndex::Change> change;
    if (options.forced) {
        change.emplace();
        std::sort(parts.begin(), parts.end(), topLeftCompare);
        reflowItems(parts);
    }
    const size_t n = objects.size();
    double x = 0, y = 0, run = 0;
    calcOldPosition(parts, across, x, y, run);
    (across ? x : y) += gap;
    run += gap;
    if (!options.forced)
        updatePageItems(parts, objects, options);
    if (!change && (!parts.empty() || !objects.empty()))
        change.emplace();
    updateReplaceItems(parts, objects);
    if (!objects.empty()) {
        updateAddItems(x, y, run, objects, options.forced);
        if (options.forced) {
            std::vector<goxPageItem*> all = findAllSectionParts(true);
            std::sort(all.begin(), all.end(), topLeftCompare);
            reflowItems(all);
            deleteSectionItems(all);
        }
    }
    if (options.forced)
        for (size_t surplus = parts.size(); surplus > objects.size(); --surplus)
            countSectionUpdate();
    if (!options.forced)
        for (size_t i = 0; i < parts.size(); ++i)
            countSectionUpdate();
    // This frame may go with the surplus parts: the item then answers as one without frame.
    if (removeSurplusParts(parts, *this, n, [](goxPageItem& part) { part.replaceContents(goxObjectDetail()); }))
        fHelper.reset();
    return true;
}

void goxPageItem::updatePageItems(std::vector<goxPageItem*>& parts, std::vector<goxObjectDetail>& objects,
                                  const goxUpdateOptions& options)
{
    for (size_t i = 0; i < parts.size();) {
        goxPageItem* part = parts[i];
        bool matched = false;
        if (options.dontUpdateValue) {
            objects.clear();
            part->updateContents(options);
            matched = true;
        } else {
            const goxKOVAObjectRef own = part->getKOVAPageItemData().objectRef;
            for (size_t j = 0; j < objects.size();) {
                if (objects[j].object == own) {
                    part->updateContents(options);
                    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(j));
                    matched = true;
                } else {
                    ++j;
                }
            }
        }
        if (matched) {
            delete part;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

void goxPageItem::updateReplaceItems(std::vector<goxPageItem*>& parts, std::vector<goxObjectDetail>& objects)
{
    while (!parts.empty() && !objects.empty()) {
        goxPageItem* part = parts.front();
        {
            goxUpdateCounts::Suspension quiet;
            part->replaceContents(objects.front());
        }
        countSectionUpdate();
        delete part;
        parts.erase(parts.begin());
        objects.erase(objects.begin());
    }
}

void goxPageItem::updateAddItems(double x, double y, double run, std::vector<goxObjectDetail>& objects, bool forced)
{
    if (!fHelper) {
        goxLogMessage::error(GOX_SITE, "updateAddItems has invalid page item helper");
        return;
    }
    const goxSectionPartIndex::Change change;
    const goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    const bool across = data.multiAcross;
    const double maxDistance = data.maxDistance;
    const double gap = data.gap;
    double areaL = x, areaT = y, areaR = x, areaB = y;
    if (!forced)
        getLocation(areaL, areaT, areaR, areaB, true, false);
    for (const goxObjectDetail& object : objects) {
        std::unique_ptr<goxPageItem> copy = fHelper->duplicate();
        if (!copy)
            continue;
        {
            goxUpdateCounts::Suspension quiet;
            copy->replaceContents(object);
        }
        countSectionUpdate();
        double l = 0, t = 0, r = 0, b = 0;
        copy->getLocation(l, t, r, b, false, false);
        const double extent = across ? r - l : b - t;
        run += extent;
        if (maxDistance > 0 && maxDistance < run) {
            run = extent;
            if (across && x != areaL) {
                x = areaL;
                y = areaB + gap;
            } else if (!across && y != areaT) {
                y = areaT;
                x = areaR + gap;
            }
        }
        run += gap;
        if (copy->getHelper())
            copy->getHelper()->move(x - l, y - t);
        copy->getLocation(l, t, r, b, false, false);
        (across ? x : y) = (across ? r : b) + gap;
        areaB = std::max(areaB, b);
        areaR = std::max(areaR, r);
    }
}

bool goxPageItem::replaceContents(const goxObjectDetail& object)
{
    std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(this);
    std::unique_ptr<goxPageItem> fresh =
        fHelper ? goxPageFactory::getPageItem(goxPageFactory::getPageItemIDData(*this), -1) : nullptr;
    if (!document || !fresh) {
        goxLogMessage::error(GOX_SITE, "Error creating items to operate on");
        return false;
    }
    goxKOVAPageItemDataHolder data = getKOVAPageItemData();
    goxVersionDetailList versions;
    if (!masterVersions(data, versions))
        return false;
    const goxSectionPartIndex::Change change;
    data.objectRef = object.object;
    setKOVAPageItemData(data);
    goxTemplateItem item(std::move(fresh), nullptr);
    ApplyCache cache;
    goxPlaceData placeData = placeDataFor(versions, object.object);
    placeData.forceUpdate = true;
    double top = 0, left = 0, right = 0, bottom = 0;
    if (document->getHelper())
        document->getHelper()->getPageDimensions(top, left, right, bottom, fHelper->getPageIndex());
    item.locateAnchorItems({});
    applyToTemplateSection(&item, placeData, cache);
    item.adjust(bottom);
    return true;
}

// --- Layer actions. ---

bool goxPageItem::processTemplateSectionLayerAction(const goxLayerMap& map, bool flag, DataUpdateRule rule)
{
    if (!lastPartInSection())
        return true;
    const goxKOVAPageItemDataHolder data = getKOVAPageItemDataWithVersionUpdates();
    std::vector<goxObjectDetail> objects;
    if (!fetchRefObjects(data, getPlaceDataHolder().planID, objects))
        return true;
    std::vector<goxPageItem*> parts = findAllSectionParts(true);
    const size_t n = objects.size();
    double x = 0, y = 0, run = 0;
    calcOldPosition(parts, data.multiAcross, x, y, run);
    existingItemLayerAction(parts, objects, true, map, flag, rule);
    // Parts relinked to their own objects leave the section's frames as they are.
    std::optional<goxSectionPartIndex::Change> change;
    if (!parts.empty() || !objects.empty())
        change.emplace();
    existingItemLayerAction(parts, objects, false, map, flag, rule);
    if (!objects.empty()) {
        (data.multiAcross ? x : y) += data.gap;
        run += data.gap;
        updateAddItems(x, y, run, objects, false);
    }
    if (removeSurplusParts(parts, *this, n,
                           [&](goxPageItem&) { changeKOVALinks(goxKOVAObjectRef(), map, flag, rule); }))
        fHelper.reset();
    return true;
}

void goxPageItem::existingItemLayerAction(std::vector<goxPageItem*>& parts, std::vector<goxObjectDetail>& objects,
                                          bool matchByObject, const goxLayerMap& map, bool flag, DataUpdateRule rule)
{
    for (size_t i = 0; i < parts.size();) {
        goxPageItem* part = parts[i];
        const goxKOVAObjectRef own = part->getKOVAPageItemData().objectRef;
        bool used = false;
        if (rule == DontUpdateValue) {
            objects.clear();
            part->changeKOVALinks(own, map, flag, DontUpdateValue);
            used = true;
        } else if (matchByObject) {
            for (size_t j = 0; j < objects.size();) {
                if (objects[j].object == own) {
                    part->changeKOVALinks(objects[j].object, map, flag, rule);
                    objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(j));
                    used = true;
                } else {
                    ++j;
                }
            }
        } else if (!objects.empty()) {
            // Each remaining part takes the next remaining object.
            part->changeKOVALinks(objects.front().object, map, flag, rule);
            objects.erase(objects.begin());
            used = true;
        }
        if (used) {
            delete part;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}
