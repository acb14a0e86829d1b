// The document adaptor's questions about what was placed: the top items of an object's
// placements, the items mounted into each plan cell, and the objects placed on a page. Every
// answer is read from the place tag elements; nothing is cached and nothing is changed.
#include <memory>
#include <set>

#include "AbstractPlaceTagVisitor.h"
#include "goxKOVAObjectRef.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "host/LayoutUtils.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/Structure.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemIterator.h"

namespace inKOVADocumentHelperMounted {

// Parses the holder from the element on each call, so callers hold the result in a local when they
// need more than one field of it.
goxKOVAPlaceDataHolder storedHolder(const host::XMLElement& element)
{
    return goxKOVAPlaceDataHolder(inKOVALogicUtils::makeElement(element));
}

// Collects the top items of the placements of one object (of every placement for an empty one).
class MountedItemsBuilder : public AbstractPlaceTagVisitor {
public:
    MountedItemsBuilder(const host::UIDRef& document, const goxKOVAObjectRef& object)
        : AbstractPlaceTagVisitor(document), fObject(object)
    {
    }

    // The empty object is tested first, so when every placement is wanted no holder has to be
    // parsed.
    bool processPlaceTag(const host::XMLElement& element) const override
    {
        return fObject == goxKOVAObjectRef() || storedHolder(element).object == fObject;
    }

    // A text story is not a page item itself, so it is represented by the frames that show it.
    // Other content is collected directly. A story without its text model or frame list is
    // asserted and contributes nothing.
    void processContent(const host::UIDRef& content, const host::XMLElement&) override
    {
        if (fDatabase->GetClass(content.GetUID()) != host::kTextStoryBoss) {
            collect(content);
            return;
        }
        if (!fDatabase->query<host::TextModel>(content.GetUID())) {
            goxAssert::method(GOX_SITE, "textModel");
            return;
        }
        const host::FrameList* frameList = fDatabase->query<host::FrameList>(content.GetUID());
        if (!frameList) {
            goxAssert::method(GOX_SITE, "frameList");
            return;
        }
        // Every frame of a linked story is collected. Frames that share one top item end up as a
        // single entry, because fCollected is a set of UIDs.
        for (int32_t i = 0; i < frameList->GetFrameCount(); ++i)
            collect(host::UIDRef(fDatabase, frameList->GetNthFrameUID(i)));
    }

    // The top items collected, each made once; the caller owns them.
    std::set<goxPageItem*> getMountedItems()
    {
        // Cleared before each visit so that a second call on the same builder does not return
        // items from the first.
        fCollected.clear();
        visitItems();
        std::set<goxPageItem*> items;
        // A UID for which no page item can be made is left out. Released items belong to no smart
        // pointer any more, so the caller must delete each pointer in the set.
        for (host::UID uid : fCollected)
            if (std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(host::UIDRef(fDatabase, uid)))
                items.insert(item.release());
        return items;
    }

    // The items mounted from plans, by plan cell; an entry takes its object, mount source and lock
    // state from the item of the lowest UID.
    std::map<goxCell, goxMountedItemsModel::MountedItems> getMountedCells()
    {
        fCollected.clear();
        visitItems();
        std::map<goxCell, goxMountedItemsModel::MountedItems> cells;
        const std::wstring furniture = goxKOVAObjectRef::Factory::createFurnitureObjectRef().getObjectTypeID();
        // The set runs through UIDs in ascending order, which is what makes the lowest UID the
        // first to reach a cell.
        for (host::UID uid : fCollected) {
            std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(host::UIDRef(fDatabase, uid));
            if (!item)
                continue;
            const goxPlanMountRef mount = item->getPlaceDataHolder().toPlanMountRef();
            // The test for an empty object list must stand before front(), which needs at least
            // one element. Only the first object decides whether the mount counts as furniture.
            if (mount.planID.empty() || mount.objects.empty() || mount.objects.front().getObjectTypeID() == furniture)
                continue;
            auto entry = cells.find(mount.cell);
            // Only the first item of a cell fills in the name, source and lock state. With items
            // 210 and 340 in one cell, 210 makes the entry and 340 merely adds its frame.
            if (entry == cells.end()) {
                goxMountedItemsModel::MountedItems made;
                made.productName = mount.objects.front().getObjectID();
                made.mountSource = goxKOVAStringSupport::getLocalisedString(
                    mount.mountType == 3 ? "0xa7b00kKOVAMountSourcePickup" : "0xa7b00kKOVAMountSourceTemplate");
                made.locked = item->isLocked();
                entry = cells.emplace(mount.cell, made).first;
            }
            // Only the item's ID data is kept; the page item itself is destroyed at the end of
            // this pass.
            entry->second.frames.insert(inKOVAPageFactory::instance().getPageItemIDData(*item));
        }
        return cells;
    }

protected:
    void collect(const host::UIDRef& item)
    {
        // Climbs from the content to its frame and on to the outermost item, so several contents
        // inside one group count once. Content without a valid top item is dropped.
        const host::UIDRef top = inKOVADocumentHelper::getTopPageItem(inKOVALogicUtils::getSplineItem(item));
        if (top.GetUID() != host::kInvalidUID)
            fCollected.insert(top.GetUID());
    }

    goxKOVAObjectRef fObject;
    // Mutable because the const processPlaceTag of the derived class has to empty it when it
    // changes section.
    mutable std::set<host::UID> fCollected;
};

// Keeps the collection to one section of the object: the first section met, until a placement in
// the place request's own section is met; from then on only that one.
class MountedItemsBuilderPlaceData : public MountedItemsBuilder {
public:
    MountedItemsBuilderPlaceData(const host::UIDRef& document, const goxPlaceData& placeData)
        : MountedItemsBuilder(document, placeData.getObjectRef()), fPlaceData(placeData)
    {
    }

    // The result depends on the order of the placements. If the request names S2 and the
    // placements come as S1, S1, S2, S1, the first two are collected, the third discards them and
    // starts again, and the fourth is refused.
    bool processPlaceTag(const host::XMLElement& element) const override
    {
        const goxKOVAPlaceDataHolder holder = storedHolder(element);
        if (!(holder.object == fObject))
            return false;
        // An empty collection stands for "no section chosen yet". An accepted placement that
        // yields no top item therefore leaves the choice open for the next one.
        if (fCollected.empty()) {
            fSection = holder.sectionObjectID;
            return true;
        }
        if (holder.sectionObjectID == fSection)
            return true;
        if (holder.sectionObjectID == fPlaceData.sectionObjectID) {
            fSection = holder.sectionObjectID;
            // Items gathered from the section met first must go, otherwise the result would mix
            // two sections.
            fCollected.clear();
            return true;
        }
        return false;
    }

private:
    // Held by reference, so the place data passed to the constructor must live as long as the
    // builder.
    const goxPlaceData& fPlaceData;
    mutable std::wstring fSection;
};

} // namespace inKOVADocumentHelperMounted

// Replaces the contents of items without deleting what the set pointed to before. The new pointers
// belong to the caller. An empty object asks for all placements.
void inKOVADocumentHelper::getMountedItems(std::set<goxPageItem*>& items, const goxKOVAObjectRef& object) const
{
    inKOVADocumentHelperMounted::MountedItemsBuilder builder(fDocument, object);
    items = builder.getMountedItems();
}

void inKOVADocumentHelper::getMountedItems(std::set<goxPageItem*>& items, const goxPlaceData& placeData) const
{
    inKOVADocumentHelperMounted::MountedItemsBuilderPlaceData builder(fDocument, placeData);
    items = builder.getMountedItems();
}

std::map<goxCell, goxMountedItemsModel::MountedItems> inKOVADocumentHelper::getMountedCells()
{
    inKOVADocumentHelperMounted::MountedItemsBuilder builder(fDocument, goxKOVAObjectRef());
    return builder.getMountedCells();
}

// Works in two passes: first the frames on the page are gathered, then each place tag is kept if
// some of its content sits in one of those frames. The argument is a page number, not an index.
std::vector<goxKOVAObjectRef> inKOVADocumentHelper::getPlacedItems(int page) const
{
    const int pageIndex = getPageIndex(page);
    host::Database* db = documentDatabase();
    std::set<host::UID> framesOnPage;
    const goxPageItemFilter filter(true, true, false, false, true, false, false, false, false, false);
    inKOVAPageItemIterator items(filter, this);
    // The loop body has no step of its own to the next item, so continue is enough to pass over
    // items of other pages.
    while (items.hasNext()) {
        if (items.getPageIndex() != pageIndex)
            continue;
        const host::UIDRef frame = inKOVALogicUtils::getSplineItem(items.getCurrent());
        if (frame != host::UIDRef::gNull)
            framesOnPage.insert(frame.GetUID());
    }
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    // This also covers a missing database: without one there is no root element, and the method
    // returns before db is used below.
    const host::XMLElement* rootXMLElement = xmlUtils && db ? xmlUtils->QueryRootElement(db).Instantiate() : nullptr;
    if (!rootXMLElement) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return {};
    }
    const host::UID tag = getPlaceTag();
    rootXMLElement = xmlUtils->QueryRootElement(db).Instantiate();
    const int pageItemContent = inKOVACompatUtils::getPageItemContentType();
    // Content is reduced to its frame by the same call as the page's items above; without that the
    // two UIDs could not be compared.
    auto onPage = [&](host::UID item) {
        const host::UIDRef frame = inKOVALogicUtils::getSplineItem(host::UIDRef(db, item));
        return frame != host::UIDRef::gNull && framesOnPage.count(frame.GetUID()) > 0;
    };
    std::set<goxKOVAObjectRef> objects;
    for (int32_t i = 0; rootXMLElement && i < rootXMLElement->GetChildCount(); ++i) {
        const host::XMLElement* element = rootXMLElement->GetNthChild(i).Instantiate();
        // A broken element gives up the whole answer, including objects already found, so the
        // caller never receives a partial list.
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return {};
        }
        // Only direct children of the root are looked at; a place tag nested deeper is not found
        // here.
        if (element->GetTagUID() != tag)
            continue;
        bool found = false;
        // The search ends at the first child found on the page, since one is enough to count the
        // object as placed there.
        for (int32_t j = element->GetChildCount() - 1; j >= 0 && !found; --j) {
            const host::XMLElement* childElem = element->GetNthChild(j).Instantiate();
            if (!childElem) {
                goxAssert::method(GOX_SITE, "childElem");
                return {};
            }
            if (childElem->GetContentKind() != pageItemContent)
                continue;
            const host::UID content = childElem->GetContentItem();
            if (db->GetClass(content) == host::kInvalidClass) {
                goxAssert::method(GOX_SITE, "unknown");
                return {};
            }
            if (db->GetClass(content) != host::kTextStoryBoss) {
                found = onPage(content);
                continue;
            }
            if (!db->query<host::TextModel>(content)) {
                goxAssert::method(GOX_SITE, "textModel");
                return {};
            }
            const host::FrameList* frameList = db->query<host::FrameList>(content);
            if (!frameList) {
                goxAssert::method(GOX_SITE, "frameList");
                return {};
            }
            // One frame on the page is enough for the whole story, so a story running over pages 2
            // and 3 is reported for both.
            for (int32_t k = frameList->GetFrameCount() - 1; k >= 0 && !found; --k)
                found = onPage(frameList->GetNthFrameUID(k));
        }
        // The holder is parsed only for elements that matched. An object placed twice on the page
        // appears once, because the results go into a set.
        if (found)
            objects.insert(inKOVADocumentHelperMounted::storedHolder(*element).object);
    }
    // The order is that of the object references in the set, not their position on the page.
    return std::vector<goxKOVAObjectRef>(objects.begin(), objects.end());
}
