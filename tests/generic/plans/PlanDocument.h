#pragma once
// A document of three pages side by side (595 by 842 points, 5 points of pasteboard between
// them) over the frame doubles, with frames marked as placed from page plans.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxDocument.h"
#include "goxKOVAPlaceDataHolder.h"
#include "support/DocumentHelperDouble.h"
#include "support/PageItemDoubles.h"

namespace kovatest {

// A frame that reports its master version as the version mounted on its layer.
class VersionedCopy : public goxPageItem {
public:
    using goxPageItem::goxPageItem;
    void getMountedLayerVersionData(goxLayerMap& map) override
    {
        const std::wstring version = getKOVAPageItemData().masterVersionObjectID;
        if (!version.empty())
            map[getLayerName()].versionObjectID = version;
    }
};

// A version in context 1 mapping template layers onto document layers, owning them itself.
inline goxVersionDetail version(const std::wstring& id, const std::map<std::wstring, std::wstring>& layers)
{
    goxVersionDetail detail;
    detail.versionID = id;
    detail.contextID = goxContextID(L"1");
    for (const auto& [templateLayer, documentLayer] : layers)
        detail.layerMappings[templateLayer] = {documentLayer, id, goxContextID(L"1"), goxWorkspaceID(L"Main")};
    return detail;
}

// A host document whose frames are those of a store: copies go into the destination's store,
// moved by the offsets onto the page and the first mapped layer; mounted cells are set by the test.
class StoreDocumentHelper : public DocumentHelperDouble {
public:
    explicit StoreDocumentHelper(FrameStore& store) : DocumentHelperDouble(store.document), fStore(store) {}

    bool copyToDestination(long page, double yOffset, double xOffset, const std::set<goxPageItem*>& items,
                           goxDocumentHelper* destination, const LayerMapping& layers,
                           std::vector<goxPageItem*>& copies) const override
    {
        state().calls.push_back("copyToDestination");
        auto* target = dynamic_cast<StoreDocumentHelper*>(destination);
        if (!target)
            return false;
        std::vector<host::UID> uids;
        for (const goxPageItem* item : items)
            if (const auto* helper = dynamic_cast<const PageItemHelperDouble*>(item->getHelper()))
                uids.push_back(helper->uid());
        std::sort(uids.begin(), uids.end());
        for (host::UID uid : uids) {
            const Frame* frame = fStore.find(uid);
            if (!frame)
                continue;
            const auto mapped = layers.find(frame->layer);
            const std::wstring layer =
                mapped != layers.end() && !mapped->second.empty() ? *mapped->second.begin() : frame->layer;
            Frame& copy = target->fStore.add(frame->kind, layer, frame->l + xOffset, frame->t + yOffset,
                                             frame->r + xOffset, frame->b + yOffset, static_cast<int>(page));
            copy.setPageData(frame->pageData());
            copy.placeData = frame->placeData;
            copies.push_back(target->fStore.item(copy).release());
        }
        return true;
    }
    std::vector<goxPlanMountRef> getItemsMountedFromPlan(const std::wstring& planID) const override
    {
        std::vector<goxPlanMountRef> out;
        for (const goxPlanMountRef& mount : mounts)
            if (mount.planID == planID)
                out.push_back(mount);
        return out;
    }
    void getMountedItems(std::set<goxPageItem*>& items, const goxKOVAObjectRef& object) const override
    {
        for (const auto& frame : fStore.frames())
            if (frame->exists && !frame->placeData.empty() &&
                goxKOVAPlaceDataHolder(frame->placeData).object == object)
                items.insert(fStore.item(*frame).release());
    }

    std::vector<goxPlanMountRef> mounts;

private:
    FrameStore& fStore;
};

class PlanDocument {
public:
    PlanDocument()
    {
        store.document->pages.resize(3);
        for (int index = 0; index < 3; ++index) {
            goxPagePlaceData& page = store.document->pages[static_cast<size_t>(index)];
            page.fPageIndex = index;
            page.fLeft = index * 600.0;
            page.fRight = page.fLeft + 595.0;
            page.fBottom = 842.0;
        }
    }
    // A frame on the page (index) marked as placed from the plan (no mark for an empty plan).
    Frame& marked(Frame::Kind kind, int page, const std::wstring& plan)
    {
        Frame& frame = store.add(kind, L"Layer 1", 0, 0, 10, 10, page);
        goxKOVAPlaceDataHolder holder;
        holder.planID = plan;
        holder.cell = goxCell(1, 2, 3, 4, L"c");
        frame.placeData = holder.toString();
        return frame;
    }
    // A text frame on page 0 holding the object mounted from the template into the plan's cell,
    // with the versions applied.
    Frame& mounted(const std::wstring& plan, const goxCell& cell, const goxKOVAObjectRef& object,
                   const std::wstring& templateID, int mountType, const std::vector<std::wstring>& versions)
    {
        Frame& frame = store.add(Frame::Text, L"Layer 1", 0, 0, 10, 10);
        goxKOVAPlaceDataHolder holder;
        holder.planID = plan;
        holder.cell = cell;
        holder.object = object;
        holder.mountSource = templateID;
        holder.mountType = mountType;
        frame.placeData = holder.toString();
        goxKOVAPageItemDataHolder data;
        data.objectRef = object;
        data.appliedVersions.insert(versions.begin(), versions.end());
        frame.setData(data);
        return frame;
    }

    // The store's frames become VersionedCopy items.
    void makeVersionedCopies()
    {
        store.maker = [this](host::UID uid) -> std::unique_ptr<goxPageItem> {
            return std::make_unique<VersionedCopy>(new PageItemHelperDouble(store, uid));
        };
    }

    FrameStore store;
    PageFactoryDouble factory{store};
    StoreDocumentHelper* host = new StoreDocumentHelper(store);
    goxDocument document{host};
};

}  // namespace kovatest
