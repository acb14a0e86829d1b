// The document adaptor's columns and used space: the columns of a page from its margins and
// column guides, the vertical ranges that frames with page item data already take up in each
// column, the page at a location, the next page (added at the end when needed), the setting of a
// page's columns, the frames on a page and the outermost group around an item.
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "goxDocumentNS.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/HostIDs.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemIterator.h"

namespace {

constexpr double kTolerance = 1e-8;

// The geometry's bounding box in pasteboard coordinates.
host::PMRect geometryPasteboardBounds(const host::Geometry& geometry)
{
    host::PMRect bounds = geometry.GetBoundingBox();
    inKOVACompatUtils::InnerToPasteboard(geometry.GetUIDRef(), bounds);
    return bounds;
}

// The n-th page's geometry; asserted under "pageGeometry" when missing.
const host::Geometry* queryPageGeometry(host::Database* db, const host::PageList& pageList, int page)
{
    const host::Geometry* pageGeometry = db->query<host::Geometry>(pageList.GetNthPageUID(page));
    if (!pageGeometry)
        goxAssert::method(GOX_SITE, "pageGeometry");
    return pageGeometry;
}

// The n-th page's geometry when the document has that page; out of range, none.
const host::Geometry* queryPageGeometryInRange(const host::PageList* pageList, host::Database* db, long page)
{
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return nullptr;
    }
    if (page < 0 || page >= pageList->GetPageCount())
        return nullptr;
    return queryPageGeometry(db, *pageList, static_cast<int>(page));
}

// Fills the place data of the page with its columns and, when asked, their used space.
bool fillPage(const inKOVADocumentHelper& helper, const host::Geometry* pageGeometry, goxPagePlaceData& data,
              int page, bool withUsedSpace, const std::vector<goxPageItem*>& excluded)
{
    if (!pageGeometry || !helper.getColumnData(*pageGeometry, geometryPasteboardBounds(*pageGeometry), data, page))
        return false;
    data.fPageIndex = page;
    return !withUsedSpace || helper.getUsedSpace(*pageGeometry, pageGeometry->GetUID(), data, excluded);
}

// Collects, for one page, the top and bottom of every item meeting it that carries page item
// data and overlaps a column, leaving out the excluded items.
class SpacedUsedCollector : public host::ItemManipulator {
public:
    SpacedUsedCollector(const std::vector<goxColumnData>* columns, std::vector<goxDocumentNS::ColumnUsedData>* events,
                        const std::vector<goxPageItem*>* excluded)
        : fColumns(columns), fEvents(events), fExcluded(excluded)
    {
    }

    // Whether the item is one of the excluded page items.
    bool isIgnored(const host::UIDRef& item) const
    {
        const inKOVAPageItemHelper helper(item);
        for (const goxPageItem* excluded : *fExcluded)
            if (excluded && helper.equals(excluded->getHelper()))
                return true;
        return false;
    }

    // Always goes on with the visit.
    bool ManipulateItem(const host::Hierarchy* pItemHier) override
    {
        if (!pItemHier) {
            goxAssert::method(GOX_SITE, "pItemHier");
            return true;
        }
        const host::Database* db = pItemHier->GetDataBase();
        const host::UIDRef item = pItemHier->GetUIDRef();
        if (!db->query<IinKOVAPageItemData>(item.GetUID()) || isIgnored(item))
            return true;
        const host::Geometry* itemGeometry = db->query<host::Geometry>(item.GetUID());
        if (!itemGeometry) {
            goxAssert::method(GOX_SITE, "itemGeometry");
            return true;
        }
        const host::PMRect bounds = geometryPasteboardBounds(*itemGeometry);
        // A frame that only touches a column's edge takes nothing of it; the frame's extent is
        // not clipped to the column or the page.
        for (size_t i = 0; i < fColumns->size(); ++i) {
            const goxColumnData& column = (*fColumns)[i];
            if (column.fRight > bounds.left && bounds.right > column.fLeft) {
                fEvents->push_back({static_cast<int32_t>(i), bounds.top, true});
                fEvents->push_back({static_cast<int32_t>(i), bounds.bottom, false});
            }
        }
        return true;
    }

private:
    const std::vector<goxColumnData>* fColumns;
    std::vector<goxDocumentNS::ColumnUsedData>* fEvents;
    const std::vector<goxPageItem*>* fExcluded;
};

} // namespace

bool inKOVADocumentHelper::getColumnData(const host::Geometry& pageGeometry, const host::PMRect& bounds,
                                         goxPagePlaceData& data, int page) const
{
    data.fSpreadIndex = getSpreadIndex(page);
    data.fPageIndex = page;
    data.fLeft = bounds.left;
    data.fRight = bounds.right;
    data.fTop = bounds.top;
    data.fBottom = bounds.bottom;
    host::Database* db = documentDatabase();
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    if (!db || !layoutUtils) {
        goxAssert::method(GOX_SITE, "layoutUtils");
        return false;
    }
    if (layoutUtils->GetPageType(pageGeometry.GetUIDRef()) == 2) {
        // A right-hand page reaches further right by the page set-up's third number.
        const host::DocumentData* theDoc = queryOnDocument<host::DocumentData>();
        if (!theDoc) {
            goxAssert::method(GOX_SITE, "theDoc");
            return false;
        }
        const host::PageSetupPrefs* pagePrefs = db->query<host::PageSetupPrefs>(theDoc->GetDocWorkSpace().GetUID());
        if (!pagePrefs) {
            goxAssert::method(GOX_SITE, "pagePrefs");
            return false;
        }
        const std::vector<double>& numbers = pagePrefs->GetNumbers();
        data.fRight += numbers.size() > 2 ? numbers[2] : 0.0;
        data.fLeftPage = false;
    } else {
        data.fLeftPage = true;
    }
    const host::Columns* pageColumns = db->query<host::Columns>(pageGeometry.GetUID());
    if (!pageColumns) {
        goxAssert::method(GOX_SITE, "pageColumns");
        return false;
    }
    const host::Margins* pageMargins = db->query<host::Margins>(pageGeometry.GetUID());
    if (!pageMargins) {
        goxAssert::method(GOX_SITE, "pageMargins");
        return false;
    }
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    pageMargins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom, true);
    std::vector<double> edges;
    pageColumns->GetColumns(&edges, true);
    // Column edges count from the left margin, two per column; the right margin is not used.
    const double origin = bounds.left + marginLeft;
    const double top = bounds.top + marginTop;
    const double bottom = bounds.bottom - marginBottom;
    for (size_t i = 0; i + 1 < edges.size(); i += 2)
        data.fColumns.emplace_back(origin + edges[i], origin + edges[i + 1], top, bottom);
    if (edges.empty())
        goxLogMessage::error(GOX_SITE, "Page has no columns in getColumnData %d\n", page);
    return true;
}

bool inKOVADocumentHelper::getUsedSpace(const host::Geometry& pageGeometry, host::UID pageUID, goxPagePlaceData& data,
                                        const std::vector<goxPageItem*>& excluded) const
{
    const host::Database* db = pageGeometry.GetDataBase();
    const host::Hierarchy* pageHier = db ? db->query<host::Hierarchy>(pageUID) : nullptr;
    if (!pageHier) {
        goxAssert::method(GOX_SITE, "pageHier");
        return false;
    }
    const host::Hierarchy* spreadLayerHier = pageHier->QueryParent();
    if (!spreadLayerHier) {
        goxAssert::method(GOX_SITE, "spreadLayerHier");
        return false;
    }
    const host::Hierarchy* spreadHier = spreadLayerHier->QueryParent();
    if (!spreadHier) {
        goxAssert::method(GOX_SITE, "spreadHier");
        return false;
    }
    const host::Spread* spread = db->query<host::Spread>(spreadHier->GetUID());
    if (!spread) {
        goxAssert::method(GOX_SITE, "spread");
        return false;
    }
    std::vector<goxDocumentNS::ColumnUsedData> events;
    SpacedUsedCollector collector(&data.fColumns, &events, &excluded);
    // Only the items meeting the page can take space in its columns: they come from the
    // spread's index, so that a page of a spread that holds many pages is not paid for with a
    // visit of every item of the spread.
    host::UIDList onPage(const_cast<host::Database*>(db));
    spread->GetItemsOnPage(spread->GetPageIndex(pageUID), &onPage, false, false, true);
    // Two events per column an item crosses; most items cross one or two.
    events.reserve(onPage.size() * 2 * std::min<size_t>(data.fColumns.size(), 2));
    for (size_t i = 0; i < onPage.size(); ++i)
        collector.ManipulateItem(db->query<host::Hierarchy>(onPage[i]));
    std::sort(events.begin(), events.end(),
              [](const goxDocumentNS::ColumnUsedData& a, const goxDocumentNS::ColumnUsedData& b) {
                  return a.column != b.column ? a.column < b.column : a.position < b.position;
              });
    // The union of each column's extents, as disjoint ranges in increasing order.
    int depth = 0;
    double start = 0.0;
    for (const goxDocumentNS::ColumnUsedData& event : events) {
        if (event.start) {
            if (depth == 0)
                start = event.position;
            ++depth;
        } else if (--depth == 0) {
            data.fColumns[static_cast<size_t>(event.column)].fUsedRanges.emplace_back(start, event.position);
        }
    }
    return true;
}

bool inKOVADocumentHelper::getColumnData(goxPagePlaceData& data, int page, bool withUsedSpace,
                                         const std::vector<goxPageItem*>& ignored) const
{
    if (fDocument == host::UIDRef::gNull)
        return false;
    const host::Geometry* pageGeometry =
        queryPageGeometryInRange(queryOnDocument<host::PageList>(), documentDatabase(), page);
    return fillPage(*this, pageGeometry, data, page, withUsedSpace, ignored);
}

bool inKOVADocumentHelper::getBasicPagePlaceData(goxPagePlaceData& data, int page) const
{
    return getColumnData(data, page, false, {});
}

bool inKOVADocumentHelper::getColumnData(goxPagePlaceData& data, const goxLocation& location, bool withUsedSpace) const
{
    if (fDocument == host::UIDRef::gNull)
        return false;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    host::Database* db = documentDatabase();
    const double x = location.x, y = location.y;
    // The right edge belongs to the page to the right, the bottom edge to this page.
    auto holdsPoint = [&](const host::PMRect& bounds) {
        return bounds.left - kTolerance <= x && x < bounds.right - kTolerance && bounds.top - kTolerance <= y &&
               y <= bounds.bottom + kTolerance;
    };
    // The pages that hold the point are among those whose bounds meet a square around it (found
    // through the host's index of page bounds, not by reading every page): in the document's
    // order, the first of them that can be filled is the point's page.
    constexpr double kAround = 1.0;
    const host::PMRect around(x - kAround, y - kAround, x + kAround, y + kAround);
    for (int page : pageList->GetPageIndexesMeeting(around)) {
        const host::Geometry* pageGeometry = queryPageGeometry(db, *pageList, page);
        if (!pageGeometry)
            return false;
        const host::PMRect bounds = geometryPasteboardBounds(*pageGeometry);
        // A page that cannot be filled is passed over, and is nobody's nearest page.
        if (!holdsPoint(bounds) || !getColumnData(*pageGeometry, bounds, data, page))
            continue;
        data.fPageIndex = page;
        return !withUsedSpace || getUsedSpace(*pageGeometry, pageGeometry->GetUID(), data, {});
    }
    // No page holds the point (or none that holds it can be filled): the nearest page takes it.
    int nearest = -1;
    double nearestDistance = 0.0;
    for (int page = 0; page < pageList->GetPageCount(); ++page) {
        const host::Geometry* pageGeometry = queryPageGeometry(db, *pageList, page);
        if (!pageGeometry)
            return false;
        const host::PMRect bounds = geometryPasteboardBounds(*pageGeometry);
        if (holdsPoint(bounds))
            continue;
        // The distance to the page is the distance to its nearest edge, not to the line through
        // that edge: a point beside one spread must not go to a page of another spread whose
        // edge lies on the same line.
        const double dx = std::max({bounds.left - x, x - bounds.right, 0.0});
        const double dy = std::max({bounds.top - y, y - bounds.bottom, 0.0});
        const double distance = std::hypot(dx, dy);
        if (nearest < 0 || distance < nearestDistance - kTolerance) {
            nearest = page;
            nearestDistance = distance;
        }
    }
    return nearest >= 0 && fillPage(*this, queryPageGeometry(db, *pageList, nearest), data, nearest, withUsedSpace, {});
}

bool inKOVADocumentHelper::getNextColumnData(goxPagePlaceData& data, bool withUsedSpace,
                                             const std::vector<goxPageItem*>& ignored, bool& pageAdded) const
{
    // The place data must describe the current page of a document.
    if (fDocument == host::UIDRef::gNull || data.fColumns.empty()) {
        goxLogMessage::error(GOX_SITE, "Contract condition error with getNextColumnData, %d : %d\n",
                             fDocument == host::UIDRef::gNull ? 1 : 0, static_cast<int>(data.fColumns.size()));
        return false;
    }
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    int count = pageList->GetPageCount();
    const int next = data.fPageIndex + 1;
    data = goxPagePlaceData();
    if (next == count) {
        // The flag is only ever set: the caller starts it clear.
        if (!createPage())
            return false;
        pageAdded = true;
        pageList = queryOnDocument<host::PageList>();
        count = pageList ? pageList->GetPageCount() : 0;
    }
    if (next >= count)
        return false;
    return fillPage(*this, queryPageGeometry(documentDatabase(), *pageList, next), data, next, withUsedSpace, ignored);
}

bool inKOVADocumentHelper::setColumns(long page, const goxPagePlaceData& data)
{
    if (data.fColumns.empty())
        return false;
    const host::Geometry* pageGeometry =
        queryPageGeometryInRange(queryOnDocument<host::PageList>(), documentDatabase(), page);
    if (!pageGeometry)
        return false;
    // Stacked columns need at least three, the first two sharing their left edge.
    const std::vector<goxColumnData>& columns = data.fColumns;
    const bool stacked = columns.size() >= 3 && columns[0].fLeft == columns[1].fLeft;
    std::vector<double> edges;
    for (const goxColumnData& column : columns) {
        if (stacked) {
            edges.push_back(column.fTop - columns[0].fTop);
            edges.push_back(column.fBottom - columns[0].fTop);
        } else {
            edges.push_back(column.fLeft - columns[0].fLeft);
            edges.push_back(column.fRight - columns[0].fLeft);
        }
    }
    std::unique_ptr<host::Command> setPageColumnsCmd = host::CmdUtils::CreateCommand(host::kSetPageColumnsCmdBoss);
    if (!setPageColumnsCmd) {
        goxAssert::method(GOX_SITE, "setPageColumnsCmd");
        return false;
    }
    host::PageColumnsCmdData* pageColumnsCmdData = setPageColumnsCmd->query<host::PageColumnsCmdData>();
    if (!pageColumnsCmdData) {
        goxAssert::method(GOX_SITE, "pageColumnsCmdData");
        return false;
    }
    pageColumnsCmdData->Set(edges, stacked, 1, 0);
    setPageColumnsCmd->SetItemList(host::UIDList(pageGeometry->GetUIDRef()));
    inKOVALogicUtils::processCommand(setPageColumnsCmd.get());
    return true;
}

std::set<host::UID> inKOVADocumentHelper::getItemsOnPage(int page) const
{
    std::set<host::UID> frames;
    if (!queryOnDocument<host::SpreadList>()) {
        goxAssert::method(GOX_SITE, "spreadList");
        return frames;
    }
    int inSpread = page;
    const host::Spread* spread = inSpread >= 0 ? queryISpreadForPageIndex(inSpread) : nullptr;
    if (!spread) {
        goxAssert::method(GOX_SITE, "spread");
        return frames;
    }
    if (inSpread >= spread->GetNumPages())
        return frames;
    host::UIDList items(documentDatabase());
    spread->GetItemsOnPage(inSpread, &items, true, false, true);
    for (size_t i = 0; i < items.size(); ++i) {
        const host::UIDRef frame = inKOVALogicUtils::getSplineItem(items.GetRef(i));
        if (frame != host::UIDRef::gNull)
            frames.insert(frame.GetUID());
    }
    return frames;
}

host::UIDRef inKOVADocumentHelper::getTopPageItem(const host::UIDRef& item)
{
    host::UIDRef top = item;
    const host::Database* db = item.GetDataBase();
    if (!db)
        return top;
    // The outermost enclosing group wins; a damaged tree cannot make the walk run longer than the
    // database.
    host::UID current = item.GetUID();
    for (size_t steps = 0; current != host::kInvalidUID && steps <= db->objectCount(); ++steps) {
        if (db->GetClass(current) == host::kGroupItemBoss)
            top = host::UIDRef(item.GetDataBase(), current);
        const host::Hierarchy* hier = db->query<host::Hierarchy>(current);
        current = hier ? hier->GetParentUID() : host::kInvalidUID;
    }
    return top;
}

std::unique_ptr<goxPageItemIterator> inKOVADocumentHelper::createPageItemIteratorForNthPage(
    const goxPageItemFilter& filter, int page) const
{
    host::Database* db = documentDatabase();
    int inSpread = page;
    const host::Spread* theSpread = page >= 0 ? queryISpreadForPageIndex(inSpread) : nullptr;
    if (!theSpread) {
        goxAssert::method(GOX_SITE, "theSpread");
        return nullptr;
    }
    const int32_t pageCount = theSpread->GetNumPages();
    const host::Geometry* pageGeom = theSpread->QueryNthPageGeometry(inSpread);
    if (!pageGeom) {
        goxAssert::method(GOX_SITE, "pageGeom");
        return nullptr;
    }
    host::PMRect pageBounds = pageGeom->GetBoundingBox();
    inKOVACompatUtils::InnerToPasteboard(pageGeom->GetUIDRef(), pageBounds);
    const host::UID spreadUID = theSpread->GetUID();
    host::UIDList items(db);
    if (inSpread < 0 || pageCount <= 0)
        return std::make_unique<inKOVAPageItemIterator>(filter, items);
    // The page's items, those reaching in from an earlier page of the spread first, by the page
    // they start on. The spread is walked once: walking it again for every earlier page made a
    // page of a long spread cost as many walks as pages before it.
    host::UIDList onPage(db);
    theSpread->GetItemsOnPage(inSpread, &onPage, false, false, true);
    // The earlier pages' bounds are read once an item sticks out of the page: pages do not
    // overlap, so an item inside its page meets no other, and a page of a long spread does not
    // cost a look at every page before it.
    std::vector<host::PMRect> earlierPages;
    auto readEarlierPages = [&] {
        for (int32_t i = static_cast<int32_t>(earlierPages.size()); i < inSpread; ++i) {
            const host::Geometry* geometry = theSpread->QueryNthPageGeometry(i);
            host::PMRect bounds = geometry ? geometry->GetBoundingBox() : host::PMRect();
            if (geometry)
                inKOVACompatUtils::InnerToPasteboard(geometry->GetUIDRef(), bounds);
            earlierPages.push_back(bounds);
        }
    };
    std::vector<std::pair<int32_t, host::UID>> ordered;
    std::set<host::UID> listed;
    for (size_t i = 0; i < onPage.size(); ++i) {
        if (!listed.insert(onPage[i]).second)
            continue;
        int32_t first = inSpread;
        const host::PMRect bounds = inSpread > 0 ? inKOVAPageItemHelper::getLocation(onPage.GetRef(i)) : host::PMRect();
        const bool inside = bounds.left >= pageBounds.left && bounds.right <= pageBounds.right &&
                            bounds.top >= pageBounds.top && bounds.bottom <= pageBounds.bottom;
        if (inSpread > 0 && !inside) {
            readEarlierPages();
            for (int32_t p = 0; p < inSpread; ++p) {
                const host::PMRect& other = earlierPages[static_cast<size_t>(p)];
                if (bounds.left < other.right && other.left < bounds.right && bounds.top < other.bottom &&
                    other.top < bounds.bottom) {
                    first = p;
                    break;
                }
            }
        }
        ordered.emplace_back(first, onPage[i]);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [first, uid] : ordered)
        items.Append(uid);
    if (filter.masterSpreads) {
        const host::MasterItemUtils* masterItemUtils = host::QueryUtils<host::MasterItemUtils>();
        if (!masterItemUtils) {
            goxAssert::method(GOX_SITE, "masterItemUtils");
        } else {
            host::UIDList masterItems(db);
            masterItemUtils->GetMasterItemsOnPage(db, spreadUID, theSpread->GetNthPageUID(inSpread), pageBounds,
                                                  &masterItems, 0, 14);
            for (size_t i = 0; i < masterItems.size(); ++i)
                if (listed.insert(masterItems[i]).second)
                    items.Append(masterItems[i]);
        }
    }
    return std::make_unique<inKOVAPageItemIterator>(filter, items);
}
