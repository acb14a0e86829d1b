/*
 * Walks page items as a small state machine that hasNext() drives and getCurrent() and get() read.
 * For a document, init() reads the spread lists, setSpreadData() collects one spread's items with
 * their left edges, and setPageData() picks from them the share of one page. hasNext() drains the
 * nested sources first, the table iterator and then the group iterator, before it takes the next
 * item of the page or moves on to the next page, spread or master spread. A null fDatabase means
 * that there is nowhere to move on to, which is how a list, a failed start and a finished walk all
 * end. Call hasNext() before get(), since fCurrent is null until an item has been delivered.
 */
#include "inKOVAPageItemIterator.h"

#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "host/Database.h"
#include "host/DocumentData.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"

namespace {

// Collects the items of a spread that carry page item data, with their left edges.
class SpreadItemsCollector : public host::ItemManipulator {
public:
    // Holds a reference to the caller's vector, so the vector has to outlive the collector.
    explicit SpreadItemsCollector(std::vector<std::pair<host::UID, double>>& items) : fItems(items) {}
    bool ManipulateItem(const host::Hierarchy* pItemHier) override
    {
        if (!pItemHier) {
            goxAssert::method(GOX_SITE, "pItemHier");
            return true;
        }
        const host::Database* db = pItemHier->GetDataBase();
        const host::UID item = pItemHier->GetUID();
        // Items without page item data are passed over without an assert, while a data item
        // without geometry is asserted and left out. Each path returns true.
        if (!db->query<IinKOVAPageItemData>(item))
            return true;
        const host::Geometry* itemGeometry = db->query<host::Geometry>(item);
        if (!itemGeometry) {
            goxAssert::method(GOX_SITE, "itemGeometry");
            return true;
        }
        host::PMRect bounds = itemGeometry->GetBoundingBox();
        // Converts the bounds in place from the item's own coordinates to the pasteboard.
        // setPageData() does the same with the page bounds, and only then can the two left edges
        // be compared.
        inKOVACompatUtils::InnerToPasteboard(pItemHier->GetUIDRef(), bounds);
        fItems.emplace_back(item, bounds.left);
        return true;
    }

private:
    std::vector<std::pair<host::UID, double>>& fItems;
};

} // namespace

// Leaves fDatabase null and the page and spread counts at their defaults of 1, so hasNext() runs
// through the list once and then stops instead of looking for another page.
inKOVAPageItemIterator::inKOVAPageItemIterator(const goxPageItemFilter& filter, const host::UIDList& items)
    : fFilter(filter), fItems(items), fItemCount(static_cast<int32_t>(items.size())), fGroupIterator(filter),
      fTableIterator(filter)
{
}

inKOVAPageItemIterator::inKOVAPageItemIterator(const goxPageItemFilter& filter, const host::DocumentData* document)
    : fFilter(filter), fGroupIterator(filter), fTableIterator(filter)
{
    init(document);
}

inKOVAPageItemIterator::inKOVAPageItemIterator(const goxPageItemFilter& filter,
                                               const inKOVADocumentHelper* documentHelper)
    : fFilter(filter), fGroupIterator(filter), fTableIterator(filter)
{
    if (!documentHelper) {
        goxAssert::method(GOX_SITE, "pDocumentHelper");
        return;
    }
    const host::UIDRef& document = documentHelper->getDocumentRef();
    const host::Database* db = document.GetDataBase();
    // A reference without a database passes null on, and init() then asserts and leaves an
    // iterator that delivers nothing.
    init(db ? db->query<host::DocumentData>(document.GetUID()) : nullptr);
}

void inKOVAPageItemIterator::init(const host::DocumentData* document)
{
    if (!document) {
        goxAssert::method(GOX_SITE, "pDocument");
        return;
    }
    fDatabase = document->GetDataBase();
    fDocument = document->GetUID();
    const host::SpreadList* spreadList = fDatabase->query<host::SpreadList>(fDocument);
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        // Without a spread list there is nothing to walk. Dropping the database makes the first
        // hasNext() return false.
        fDatabase = nullptr;
        return;
    }
    fHasSpreadList = true;
    fSpreadIndex = 0;
    fSpreadCount = spreadList->GetSpreadCount();
    fItems = host::UIDList(fDatabase);
    fMasterSpreadIndex = 0;
    // This count takes effect only together with fHasMasterSpreadList, so a filter without
    // masterSpreads never reaches a master spread in spite of the 1.
    fMasterSpreadCount = 1;
    if (fFilter.masterSpreads) {
        const host::MasterSpreadList* masterSpreadList = fDatabase->query<host::MasterSpreadList>(fDocument);
        if (!masterSpreadList) {
            goxAssert::method(GOX_SITE, "masterSpreadList");
            fMasterSpreadCount = 0;
        } else {
            fHasMasterSpreadList = true;
            fMasterSpreadCount = masterSpreadList->GetMasterSpreadCount();
        }
    }
    setSpreadData();
}

void inKOVAPageItemIterator::setSpreadData()
{
    // Cleared before anything can fail. On an early return the spread has zero pages, and
    // hasNext() steps on to the next spread instead of ending the walk.
    fSpread = host::kInvalidUID;
    fPageIndex = 0;
    fPageCount = 0;
    if (!fDatabase)
        return;
    host::UID spread = host::kInvalidUID;
    if (fSpreadIndex < fSpreadCount) {
        const host::SpreadList* spreadList = fDatabase->query<host::SpreadList>(fDocument);
        if (!spreadList || !spreadList->QueryNthSpreadGeom(fSpreadIndex)) {
            goxAssert::method(GOX_SITE, "nthSpreadGeom");
            return;
        }
        spread = spreadList->GetNthSpreadUID(fSpreadIndex);
    } else if (fHasMasterSpreadList && fFilter.masterSpreads && fMasterSpreadIndex < fMasterSpreadCount) {
        const host::MasterSpreadList* masterSpreadList = fDatabase->query<host::MasterSpreadList>(fDocument);
        spread = masterSpreadList ? masterSpreadList->GetNthMasterSpreadUID(fMasterSpreadIndex) : host::kInvalidUID;
    } else {
        return;
    }
    const host::Spread* theSpread = fDatabase->query<host::Spread>(spread);
    if (!theSpread) {
        goxAssert::method(GOX_SITE, "theSpread");
        return;
    }
    fSpread = spread;
    fPageCount = theSpread->GetNumPages();
    // The spread is visited once; walking it again for every page made a long spread cost as
    // many walks as it has pages.
    fSpreadItems.clear();
    SpreadItemsCollector collector(fSpreadItems);
    theSpread->VisitItems(collector, 0);
    setPageData();
}

void inKOVAPageItemIterator::setPageData()
{
    // Also empties the page on the early returns below, so a page whose geometry is missing is
    // passed over and the walk goes on.
    fItems = host::UIDList(fDatabase);
    fItemIndex = fItemCount = 0;
    fCurrent = host::UIDRef::gNull;
    const host::Spread* spread = fDatabase ? fDatabase->query<host::Spread>(fSpread) : nullptr;
    if (!spread || fPageIndex >= fPageCount)
        return;
    double left = 0, right = 0;
    const double* leftLimit = nullptr;
    const double* rightLimit = nullptr;
    // A single page needs no limits and takes all items of the spread. With pages from 0 to 200
    // and 200 to 400, an item at 200 goes to the second page, one at -50 to the first and one at
    // 450 to the second, because the outer sides are open.
    if (fPageCount > 1) {
        const host::Geometry* pageGeom = spread->QueryNthPageGeometry(fPageIndex);
        if (!pageGeom) {
            goxAssert::method(GOX_SITE, "pageGeom");
            return;
        }
        host::PMRect page = pageGeom->GetBoundingBox();
        inKOVACompatUtils::InnerToPasteboard(pageGeom->GetUIDRef(), page);
        left = page.left;
        right = page.right;
        if (fPageIndex > 0)
            leftLimit = &left;
        if (fPageIndex < fPageCount - 1)
            rightLimit = &right;
    }
    // Left edge within the limits (left inclusive, right exclusive; a limit that does not apply is
    // open); items deleted since the spread was read are left out.
    for (const auto& [item, itemLeft] : fSpreadItems) {
        if ((rightLimit && !(itemLeft < *rightLimit)) || (leftLimit && !(itemLeft >= *leftLimit)))
            continue;
        if (fDatabase->IsValidUID(item))
            fItems.Append(item);
    }
    fItemCount = static_cast<int32_t>(fItems.size());
}

bool inKOVAPageItemIterator::deliver(const host::UIDRef& item)
{
    // The insert fails for a table whose UID is already in the set, and the false sends the
    // caller's loop on to the next nested item. Items of other kinds are not recorded.
    if (inKOVAPageItemHelper(item).isTableItem() && !fDeliveredTables.insert(item.GetUID()).second)
        return false;
    fCurrent = item;
    return true;
}

bool inKOVAPageItemIterator::hasNext()
{
    for (;;) {
        // Tables and inline items of the current text frame first.
        if (fFilter.tableItems && fCurrent != host::UIDRef::gNull) {
            // A new parent is set only once the table iterator is used up, so a text frame found
            // inline gets its own content walked after its siblings. The UID is tested first
            // because the caller may have deleted the current item since the last call.
            if (!fTableIterator.hasRemaining() && fCurrent.GetDataBase()->IsValidUID(fCurrent.GetUID()) &&
                inKOVAPageItemHelper(fCurrent).isTextItem())
                fTableIterator.setParentTextItem(fCurrent);
            while (fTableIterator.hasNext())
                if (deliver(fTableIterator.getCurrent()))
                    return true;
        }
        // Then the members of the group being walked.
        while (fGroupIterator.hasNext())
            if (deliver(fGroupIterator.getCurrent()))
                return true;
        // Then the next item of the page that passes; the members of a group that fails follow.
        bool enteredGroup = false;
        while (!enteredGroup && fItemIndex < fItemCount) {
            // The index moves on before the tests, so an item is used up whether it passes or not.
            const host::UIDRef item = fItems.GetRef(static_cast<size_t>(fItemIndex++));
            if (fFilter.enterGroups && inKOVAPageItemHelper(item).isGroupItem(0)) {
                // The group iterator is loaded even when the group itself passes. The group is
                // then returned now, and its members come out on the following calls.
                fGroupIterator.setParentGroup(item);
                enteredGroup = true;
            }
            if (filterPasses(item, fFilter, false)) {
                fCurrent = item;
                return true;
            }
        }
        if (enteredGroup) {
            // Without this reset the next round would find the previous text frame still current
            // and its table iterator used up, and would deliver its tables and inline items again.
            fCurrent = host::UIDRef::gNull;
            continue;
        }
        // The next page, spread or master spread.
        fCurrent = host::UIDRef::gNull;
        if (!fDatabase)
            return false;
        if (fPageIndex + 1 < fPageCount) {
            ++fPageIndex;
            setPageData();
            continue;
        }
        // Document spreads are used up before master spreads. fSpreadIndex then stays at
        // fSpreadCount, which is how getPageIndex() and setSpreadData() tell that master spreads
        // are being walked.
        if (fSpreadIndex < fSpreadCount) {
            fPagesBefore += fPageCount;
            ++fSpreadIndex;
        } else if (fMasterSpreadIndex < fMasterSpreadCount) {
            ++fMasterSpreadIndex;
        }
        if (fSpreadIndex >= fSpreadCount && !(fHasMasterSpreadList && fMasterSpreadIndex < fMasterSpreadCount)) {
            // Makes the end permanent: later calls find no items left and no database, and return
            // false again.
            fDatabase = nullptr;
            return false;
        }
        setSpreadData();
    }
}

int inKOVAPageItemIterator::getPageIndex() const
{
    // After spreads of 1 and 2 pages fPagesBefore is 3, so the second page of the third spread has
    // index 4.
    return fHasSpreadList && fSpreadIndex < fSpreadCount ? fPagesBefore + fPageIndex : 0;
}

std::unique_ptr<goxPageItem> inKOVAPageItemIterator::get()
{
    return inKOVALogicUtils::createPageItem(fCurrent);
}

bool inKOVAPageItemIterator::filterPasses(const host::UIDRef& item, const goxPageItemFilter& filter, bool skipLayerCheck)
{
    if (!skipLayerCheck && filter.layerCheck) {
        // Without the layer utilities the item fails, as it does when the host reports nothing
        // that may be modified.
        const host::LayerUtils* layerUtils = host::QueryUtils<host::LayerUtils>();
        if (!layerUtils || layerUtils->IsOkToModify(host::UIDList(item)) == 0)
            return false;
    }
    const inKOVAPageItemHelper helper(item);
    if (helper.isTextItem())
        return filter.textItems;
    // The first matching kind decides alone: a button that is also an asset item is judged by
    // groupItems and never reaches the assetItems test.
    if (helper.isGroupItem(0) || helper.isMultiStateObject() || helper.isButton())
        return filter.groupItems;
    if (helper.isAssetItem())
        return filter.assetItems;
    if (helper.isTableItem())
        return filter.tableItems;
    return false;
}
