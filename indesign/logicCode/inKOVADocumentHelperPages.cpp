// The document adaptor's pages, spreads and sections (counts, index and number conversions, page
// strings and prefixes, the page under a point, adding, inserting and deleting pages, the first
// section's start number), page geometry and units, and the page record of the space usage model.
// Page indexes count the document's pages from 0 in page-list order; an index outside the pages
// answers the operation's empty value and is never handed to the page list.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

#include "goxKOVALogicEvent.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/PMString.h"
#include "host/Session.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

constexpr const char* kPagesCategory = "inKOVADocumentHelper";
// Slack for comparing coordinates and heights. Values that went through a matrix conversion can
// miss an edge by a rounding error, and an exact comparison would then put a point on a page's
// edge outside the page.
constexpr double kPageTolerance = 1e-8;

// Holds for 0 up to the page count less one, so with no pages it is false even for index 0. Test
// an index from a caller with it before asking the page list for the UID.
bool inRange(int32_t index, const host::PageList& pageList)
{
    return index >= 0 && index < pageList.GetPageCount();
}

// The page's bounding box in pasteboard coordinates; false, asserting the name, without its geometry.
bool pasteboardBounds(const host::UIDRef& page, host::PMRect& bounds, const char* missing)
{
    // documentDatabase() gives null for a closed document, and callers build the page reference
    // from that value. The database is therefore tested before it is queried, and a closed
    // document ends on the same failure path as a page without geometry.
    const host::Geometry* pageGeom = page.GetDataBase() ? page.GetDataBase()->query<host::Geometry>(page.GetUID()) : nullptr;
    if (!pageGeom) {
        goxAssert::method(GOX_SITE, missing);
        return false;
    }
    // The geometry's box is in the page's own inner coordinates. It has to be converted before it
    // can be compared with boxes of other pages or with a location on the pasteboard. On failure
    // the caller's rectangle is left as it was.
    bounds = pageGeom->GetBoundingBox();
    inKOVACompatUtils::InnerToPasteboard(page, bounds);
    return true;
}

// The page string of a page (include-prefix as asked; the further options on, off, on).
std::wstring pageString(const host::PageList& pageList, host::UID page, bool includePrefix)
{
    std::u16string text;
    pageList.GetPageString(page, &text, includePrefix, true, false, true);
    return inKOVAStringUtils::toStdWstring(host::PMString(text), false);
}

// Feeds the %s arguments of the trace calls. The returned string is a temporary that lives until
// the end of the full expression, so its c_str() holds for the call it is written in and must not
// be kept longer.
std::string utf8(const std::u16string& text)
{
    return host::PMString(text).GetPlatformString(-1);
}

} // namespace

// The open state is asked of the session at each call instead of being remembered, so a document
// closed between two operations yields null here and not a pointer to a database that is no longer
// open.
host::Database* inKOVADocumentHelper::documentDatabase() const
{
    host::Database* db = fDocument.GetDataBase();
    return db && host::Session::current().isOpen(db) ? db : nullptr;
}

// The list is asked for the nth spread's geometry, and the spread interface is then queried
// through that geometry's UID. Null means that either of the two was missing, and callers give up
// on it instead of going on to the next spread.
const host::Spread* inKOVADocumentHelper::queryNthSpread(const host::SpreadList& spreadList, int32_t index) const
{
    const host::Geometry* nthSpreadGeom = spreadList.QueryNthSpreadGeom(index);
    if (!nthSpreadGeom) {
        goxAssert::method(GOX_SITE, "nthSpreadGeom");
        return nullptr;
    }
    const host::Spread* theSpread = documentDatabase()->query<host::Spread>(nthSpreadGeom->GetUID());
    if (!theSpread)
        goxAssert::method(GOX_SITE, "theSpread");
    return theSpread;
}

// ---- Counts ----

int inKOVADocumentHelper::getNumSpreads() const
{
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return 0;
    }
    return spreadList->GetSpreadCount();
}

// Counts the pages whose section is not filtered out. With the section names A and B, three pages
// in A and two in B, B is filtered and the answer is 3. The result can thus be lower than the page
// list's count and must not be used as a limit for page indexes.
int inKOVADocumentHelper::getNumPages() const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return 0;
    }
    const host::DocumentData* doc = queryOnDocument<host::DocumentData>();
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return 0;
    }
    const host::SectionUtils* sectionUtils = host::QueryUtils<host::SectionUtils>();
    if (!sectionUtils) {
        goxAssert::method(GOX_SITE, "sectionUtils");
        return 0;
    }
    host::Database* db = documentDatabase();
    std::vector<std::u16string> names;
    sectionUtils->GetSectionNames(db, &names, 2);
    // With fewer than two names there is nothing to filter, so the page list's own count is the
    // answer and the sections are not looked at.
    if (names.size() < 2)
        return pageList->GetPageCount();

    // The first section name is kept; every later one is filtered.
    for (size_t i = 0; i < names.size(); ++i)
        goxTraceFlow::method(GOX_SITE, "tablet", "section name %d is %s", static_cast<int>(i), utf8(names[i]).c_str());
    // Starting at begin() + 1 needs at least one name, which the early return above guarantees.
    // Sections are matched by name, so sections that share a name are kept or filtered together.
    const std::vector<std::u16string> filteredNames(names.begin() + 1, names.end());

    const host::SectionList* sectionList = queryOnDocument<host::SectionList>();
    if (!sectionList) {
        goxAssert::method(GOX_SITE, "sectionList");
        return 0;
    }
    // Runs parallel to the section list: entry i tells whether section i is filtered.
    std::vector<bool> filtered;
    for (int32_t i = 0; i < sectionList->GetSectionCount(); ++i) {
        const host::Section* section = db->query<host::Section>(sectionList->GetNthSectionUID(i));
        if (!section) {
            goxAssert::method(GOX_SITE, "section");
            return 0;
        }
        const std::u16string& name = section->GetName();
        const bool isFiltered = std::find(filteredNames.begin(), filteredNames.end(), name) != filteredNames.end();
        goxTraceFlow::method(GOX_SITE, "tablet", isFiltered ? "section name %s is filtered" : "section name %s NOT filtered",
                             utf8(name).c_str());
        // An entry is pushed for kept sections too, so that positions stay equal to the section
        // indexes looked up below. For the same reason a section that cannot be queried ends the
        // count with 0: skipping it would shift the entries after it.
        filtered.push_back(isFiltered);
    }
    int count = 0;
    for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
        const int32_t section = pageList->GetSectionIndex(pageList->GetNthPageUID(i));
        goxTraceFlow::method(GOX_SITE, "tablet", "section index for page %d is %d", static_cast<int>(i),
                             static_cast<int>(section));
        // The index is checked on both sides before the lookup. A page whose section index is
        // negative or past the list is not counted.
        if (section >= 0 && static_cast<size_t>(section) < filtered.size() && !filtered[static_cast<size_t>(section)])
            ++count;
    }
    return count;
}

// ---- Index and number conversions ----

int inKOVADocumentHelper::getPageIndex(int pageNumber) const
{
    // With continuous numbering the index is the number less the first page's. Once numbering
    // restarts (pages 1 to 3, then a section from 10), that index can carry another number or none:
    // then the first page that carries the number is taken, wherever it lies (an earlier section
    // may carry a number higher than the last page's). A number that no page carries and that
    // lies past the last page's lies as far past the last page (where added pages are numbered
    // on); any other keeps the first rule.
    const int index = pageNumber - getPageNumber(0);
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    const int count = pageList ? static_cast<int>(pageList->GetPageCount()) : 0;
    // The range is tested before getPageNumber() is asked, because that method logs an error and
    // extrapolates for an index outside the pages. An extrapolated number would match by
    // construction and prove nothing. Without pages getPageNumber(0) is 0, so the index returned
    // is the number itself.
    if (count == 0 || (index >= 0 && index < count && getPageNumber(index) == pageNumber))
        return index;
    // For pages numbered 1, 2, 3, 10, 11, the number 10 first gives index 9, which is no page.
    // This search then finds it at index 3. Where two sections carry the same number, the lower
    // index wins.
    for (int page = 0; page < count; ++page)
        if (getPageNumber(page) == pageNumber)
            return page;
    const int last = getPageNumber(count - 1);
    // In the same example 12 lies one past the last number 11, so the answer is 4 + 1 = 5, the
    // index the next page added at the end will get. getPageNCoordinates() relies on this to know
    // how many pages to add.
    if (pageNumber > last)
        return count - 1 + (pageNumber - last);
    // The result may lie outside the pages. With a first page numbered 5, the number 3 gives -2,
    // so callers have to test the range before using it.
    return index;
}

// Turns a spread number counted from 1 and a side into a page index. The pages of the spreads
// before it are summed, then the wanted side is looked for within the spread. With spreads of 1, 2
// and 2 pages, the right page of spread 3 is 1 + 2 + 1 = 4, provided it is the second page there.
int inKOVADocumentHelper::getPageIndex(int spreadNumber, bool leftPage, bool quiet) const
{
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return 0;
    }
    const host::LayoutUtils* layoutUtils = host::QueryUtils<host::LayoutUtils>();
    if (!layoutUtils) {
        goxAssert::method(GOX_SITE, "layoutUtils");
        return 0;
    }
    // A number outside the spreads is answered for the first spread and not refused. The message
    // below then shows 1, not the number that was passed in.
    if (spreadNumber < 1 || spreadNumber > spreadList->GetSpreadCount())
        spreadNumber = 1;
    host::Database* db = documentDatabase();
    int result = 0;
    for (int32_t i = 0; i < spreadNumber; ++i) {
        const host::Spread* theSpread = queryNthSpread(*spreadList, i);
        if (!theSpread)
            return 0;
        if (i + 1 < spreadNumber) {
            result += theSpread->GetNumPages();
            continue;
        }
        // The page type is compared for equality with 0 for left or 2 for right, so a page of any
        // other type matches neither side.
        const int32_t wanted = leftPage ? 0 : 2;
        for (int32_t page = 0; page < theSpread->GetNumPages(); ++page)
            if (layoutUtils->GetPageType(host::UIDRef(db, theSpread->GetNthPageUID(page))) == wanted)
                return result + page;
    }
    // The flag changes just how the miss is reported, as a trace line or as an error. The returned
    // value is the same either way.
    if (quiet)
        goxTraceFlow::method(GOX_SITE, kPagesCategory, "getPageIndex() page not found");
    else
        goxLogMessage::error(GOX_SITE, "Requested page not found %d, %d\n", spreadNumber, leftPage ? 1 : 0);
    // At this point the sum covers the spreads before the wanted one, so a side that is not there
    // falls back to the index of the spread's first page. The caller cannot tell this from a hit.
    return result;
}

// Answers 0 for the first spread and also for each failure, such as an invalid document or an
// index outside the pages. Callers that need to tell these apart must check the page index
// themselves.
int inKOVADocumentHelper::getSpreadIndex(long page) const
{
    if (!isValid())
        return 0;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return 0;
    }
    if (page < 0 || page >= pageList->GetPageCount())
        return 0;
    host::Database* db = documentDatabase();
    // The way from a page to its spread takes two steps up the hierarchy: the page's parent is the
    // spread layer, and that layer's parent is the spread whose UID the spread list knows.
    const host::Hierarchy* pageHier = db->query<host::Hierarchy>(pageList->GetNthPageUID(static_cast<int32_t>(page)));
    const host::Hierarchy* spreadLayerHier = pageHier ? pageHier->QueryParent() : nullptr;
    if (!spreadLayerHier) {
        goxAssert::method(GOX_SITE, "pageHier");
        return 0;
    }
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return 0;
    }
    // A negative index from the spread list is raised to 0, so the result can be used as an index
    // without a further sign test.
    return std::max(0, static_cast<int>(spreadList->GetSpreadIndex(spreadLayerHier->GetParentUID())));
}

// The argument goes in as an index within the document and comes out as an index within the
// returned spread. With spreads of 1, 2 and 2 pages, 4 becomes 3, then 1, and the third spread is
// returned. The index must not be negative, since it would match the first spread at once. After a
// null return it has been reduced and no longer means anything.
const host::Spread* inKOVADocumentHelper::queryISpreadForPageIndex(int& page) const
{
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return nullptr;
    }
    for (int32_t i = 0; i < spreadList->GetSpreadCount(); ++i) {
        const host::Spread* theSpread = queryNthSpread(*spreadList, i);
        if (!theSpread)
            return nullptr;
        if (page < theSpread->GetNumPages())
            return theSpread;
        page -= theSpread->GetNumPages();
    }
    return nullptr;
}

// The number is read back from the page string, asked for without its section prefix so that the
// text can be converted. It therefore follows the numbering of the page's section, not its
// position.
int inKOVADocumentHelper::getPageNumber(int page) const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return 0;
    }
    // An index outside the pages is logged but still answered: with three pages starting at 5,
    // index 7 gives 12. The call for page 0 is made only when a page exists, so it is in range and
    // the recursion ends after one step.
    if (!inRange(page, *pageList)) {
        goxLogMessage::error(GOX_SITE, "Invalid page index requested index: %d count: %d\n", page,
                             static_cast<int>(pageList->GetPageCount()));
        // Numbers are extrapolated from the first page; a document without pages has none.
        return pageList->GetPageCount() > 0 ? page + getPageNumber(0) : 0;
    }
    std::u16string text;
    pageList->GetPageString(pageList->GetNthPageUID(page), &text, false, true, false, true);
    return host::PMString(text).GetAsNumber();
}

std::wstring inKOVADocumentHelper::getPageNumberStr(int page) const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return std::wstring();
    }
    if (!inRange(page, *pageList))
        return std::wstring();
    return pageString(*pageList, pageList->GetNthPageUID(page), false);
}

// The prefix is found by subtraction: the page string is fetched with and without it, and the
// plain part is cut off the end. "A-12" and "12" leave "A-".
std::wstring inKOVADocumentHelper::getPageNumberPrefix(int page) const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return std::wstring();
    }
    if (!inRange(page, *pageList)) {
        goxLogMessage::error(GOX_SITE, "Invalid page index requested index: %d count: %d\n", page,
                             static_cast<int>(pageList->GetPageCount()));
        return std::wstring();
    }
    const host::UID uid = pageList->GetNthPageUID(page);
    const std::wstring plain = pageString(*pageList, uid, false);
    std::wstring prefixed = pageString(*pageList, uid, true);
    // The search runs from the end because the prefix may hold the same characters as the number.
    // With "1-1" and "1" a search from the front would leave nothing, while this one leaves "1-".
    // If the plain text is not found, the whole string is returned.
    const size_t at = prefixed.rfind(plain);
    if (at != std::wstring::npos)
        prefixed.erase(at);
    return prefixed;
}

// Returns the page's number, not its index. The location is taken in pasteboard coordinates. The
// answer is -1 when no page holds the point, and also when the geometry of a page reached before a
// hit is missing.
int inKOVADocumentHelper::getPageNumberAtLocation(const goxLocation& location)
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return -1;
    }
    host::Database* db = documentDatabase();
    for (int32_t i = 0; i < pageList->GetPageCount(); ++i) {
        host::PMRect bounds;
        if (!pasteboardBounds(host::UIDRef(db, pageList->GetNthPageUID(i)), bounds, "pageGeom"))
            return -1;
        // All four edges belong to the page, so a point on the edge shared by two touching pages
        // goes to the one with the lower index.
        if (bounds.left <= location.x && location.x <= bounds.right && bounds.top <= location.y &&
            location.y <= bounds.bottom)
            return getPageNumber(i);
    }
    return -1;
}

// ---- Adding and deleting pages ----

namespace {

// Makes the new-page command for `count` pages at a position of the spread, with the master of the
// page they follow; null (asserted) when a part of it cannot be had.
std::unique_ptr<host::Command> newPageCommand(host::Database* db, const host::Spread& spread, host::UID masterOf,
                                              int32_t count, int32_t position)
{
    const host::MasterPage* lastMasterPage = db->query<host::MasterPage>(masterOf);
    if (!lastMasterPage) {
        goxAssert::method(GOX_SITE, "lastMasterPage");
        return nullptr;
    }
    std::unique_ptr<host::Command> newPageCmd = host::CmdUtils::CreateCommand(host::kNewPageCmdBoss);
    if (!newPageCmd) {
        goxAssert::method(GOX_SITE, "newPageCmd");
        return nullptr;
    }
    host::PageCmdData* pageCmdData = newPageCmd->query<host::PageCmdData>();
    if (!pageCmdData) {
        goxAssert::method(GOX_SITE, "pageCmdData");
        return nullptr;
    }
    // A page may have no master spread. The command's master data is then left untouched, and its
    // absence is not an error.
    const host::UID master = lastMasterPage->GetMasterSpreadUID();
    if (master != host::kInvalidUID) {
        host::ApplyMasterCmdData* applyMasterCmdData = newPageCmd->query<host::ApplyMasterCmdData>();
        if (!applyMasterCmdData) {
            goxAssert::method(GOX_SITE, "applyMasterCmdData");
            return nullptr;
        }
        applyMasterCmdData->Set(host::UIDRef(db, master), 0);
    }
    // The position counts pages within the spread, not within the document: its page count appends
    // at the end, and index + 1 places the new pages behind a given one. The command is only
    // prepared here; the caller processes it.
    pageCmdData->Set(spread.GetUIDRef(), count, position, 0, 0, host::kPMPageSizeNeighbor);
    return newPageCmd;
}

} // namespace

bool inKOVADocumentHelper::createPage() const
{
    goxKOVALogicEvent::it().beforeAddPage(fDocument);
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return false;
    }
    // The index is formed only when there is a spread. With none, count - 1 would ask the list for
    // index -1.
    const host::Spread* spread =
        spreadList->GetSpreadCount() > 0 ? spreadList->QueryNthSpread(spreadList->GetSpreadCount() - 1) : nullptr;
    if (!spread) {
        goxAssert::method(GOX_SITE, "spread");
        return false;
    }
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    const host::UID lastPage =
        pageList->GetPageCount() > 0 ? pageList->GetNthPageUID(pageList->GetPageCount() - 1) : host::kInvalidUID;
    std::unique_ptr<host::Command> newPageCmd =
        newPageCommand(documentDatabase(), *spread, lastPage, 1, spread->GetNumPages());
    if (!newPageCmd)
        return false;
    // The command's outcome is kept until listeners have been told, so the after event follows a
    // processed command whether it succeeded or not, and the caller still gets the true result.
    const bool ok = inKOVALogicUtils::processCommand(newPageCmd.get());
    goxKOVALogicEvent::it().afterAddPage(fDocument);
    return ok;
}

// Places the new pages directly behind the page with the given index, in the same spread and with
// that page's master. It cannot insert before the first page, since a negative index is refused.
bool inKOVADocumentHelper::insertPages(unsigned long count, long page)
{
    goxKOVALogicEvent::it().beforeInsertPages(fDocument);
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    if (page < 0 || page >= pageList->GetPageCount())
        return false;
    // A copy is handed over because queryISpreadForPageIndex() rewrites its argument to the index
    // within the spread. The document index is still needed below to find the page whose master is
    // used.
    int inSpread = static_cast<int>(page);
    const host::Spread* spread = queryISpreadForPageIndex(inSpread);
    if (!spread) {
        goxAssert::method(GOX_SITE, "spread");
        return false;
    }
    // The count is capped before the cast, because a value above the 32-bit range would otherwise
    // turn into a negative or unrelated number of pages.
    const int32_t pages = static_cast<int32_t>(std::min<unsigned long>(count, INT32_MAX));
    std::unique_ptr<host::Command> newPageCmd = newPageCommand(
        documentDatabase(), *spread, pageList->GetNthPageUID(static_cast<int32_t>(page)), pages, inSpread + 1);
    if (!newPageCmd)
        return false;
    const bool ok = inKOVALogicUtils::processCommand(newPageCmd.get());
    goxKOVALogicEvent::it().afterInsertPages(fDocument);
    return ok;
}

// Deletes the pages from firstPage up to but not including endPage, where -1 means through the
// last page. A location on a page behind that range is moved along with its page. With five pages,
// first 1 and end 3, pages 1 and 2 go, and pages 3 and 4 are searched for the location.
bool inKOVADocumentHelper::deletePages(int firstPage, int endPage, goxLocation* location, int sectionStart)
{
    if (!queryOnDocument<host::DocumentData>()) {
        goxAssert::method(GOX_SITE, "doc");
        return false;
    }
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    const int32_t count = pageList->GetPageCount();
    if (!inRange(firstPage, *pageList))
        return false;
    host::Database* db = documentDatabase();
    const int32_t end = endPage == -1 ? count : endPage;
    host::PMPoint point = location ? host::PMPoint{location->x, location->y} : host::PMPoint{};
    host::UID chosen = host::kInvalidUID;
    // The UIDs are gathered before anything is deleted. Indexes shift once pages go, while a UID
    // keeps naming the same page.
    std::vector<host::UID> doomed;
    for (int32_t i = firstPage; i < count; ++i) {
        const host::UID page = pageList->GetNthPageUID(i);
        if (i < end) {
            doomed.push_back(page);
            continue;
        }
        // The first page that holds the point decides. After that point is in that page's inner
        // coordinates, and testing it against another page's pasteboard box would be meaningless.
        if (!location || chosen != host::kInvalidUID)
            continue;
        host::PMRect bounds;
        if (!pasteboardBounds(host::UIDRef(db, page), bounds, "pageGeom"))
            return false;
        if (bounds.left - kPageTolerance <= point.x && point.x <= bounds.right + kPageTolerance &&
            bounds.top - kPageTolerance <= point.y && point.y <= bounds.bottom + kPageTolerance) {
            // The point is held in the page's own coordinates during the deletion. The page may
            // move on the pasteboard when pages ahead of it disappear, but the point's place on
            // the page stays the same.
            inKOVACompatUtils::PasteboardToInner(host::UIDRef(db, page), point);
            chosen = page;
        }
    }
    bool result = false;
    // An end at or before the first page leaves the list empty. No command is made and the result
    // stays false, yet the section start and the location are still handled below.
    if (!doomed.empty()) {
        std::unique_ptr<host::Command> deletePageCmd = host::CmdUtils::CreateCommand(host::kDeletePageCmdBoss);
        if (!deletePageCmd) {
            goxAssert::method(GOX_SITE, "deletePageCmd");
            return false;
        }
        deletePageCmd->SetItemList(host::UIDList(db, doomed));
        inKOVALogicUtils::processCommand(deletePageCmd.get());
        result = true;
    }
    // This comes after the deletion because setSectionStart() takes the first section that has
    // pages, and deleting can empty the one that was first. Zero or a negative number leaves the
    // numbering alone.
    if (sectionStart > 0)
        setSectionStart(sectionStart);
    // Converting back uses the page's position after the deletion, which gives the moved location.
    // A page is chosen only when a location was passed, so the pointer is not null here.
    if (chosen != host::kInvalidUID) {
        inKOVACompatUtils::InnerToPasteboard(host::UIDRef(db, chosen), point);
        location->x = point.x;
        location->y = point.y;
    } else if (location) {
        // No remaining page behind the range holds the point, so the caller's location stays as it
        // was passed in.
        goxLogMessage::error(GOX_SITE, "Failed to adjust location %ls", location->toString().c_str());
    }
    return result;
}

void inKOVADocumentHelper::setSectionStart(int pageNumber)
{
    std::unique_ptr<host::Command> modifySectionSettingsCmd =
        host::CmdUtils::CreateCommand(host::kModifySectionSettingsCmdBoss);
    if (!modifySectionSettingsCmd) {
        goxAssert::method(GOX_SITE, "modifySectionSettingsCmd");
        return;
    }
    host::SectionCmdData* sectionCmdData = modifySectionSettingsCmd->query<host::SectionCmdData>();
    if (!sectionCmdData) {
        goxAssert::method(GOX_SITE, "sectionCmdData");
        return;
    }
    host::BoolData* boolData = modifySectionSettingsCmd->query<host::BoolData>();
    if (!boolData) {
        goxAssert::method(GOX_SITE, "boolData");
        return;
    }
    boolData->Set(true);
    const host::SectionList* sectionList = queryOnDocument<host::SectionList>();
    if (!sectionList) {
        goxAssert::method(GOX_SITE, "sectionList");
        return;
    }
    host::Database* db = documentDatabase();
    const host::Section* section = nullptr;
    for (int32_t i = 0; i < sectionList->GetSectionCount(); ++i) {
        const host::Section* candidate = db->query<host::Section>(sectionList->GetNthSectionUID(i));
        if (!candidate) {
            goxAssert::method(GOX_SITE, "section");
            break;
        }
        // Sections without pages are passed over, so the new start number goes to the section that
        // numbers the first pages.
        if (candidate->GetPageCount(0) > 0) {
            section = candidate;
            break;
        }
    }
    if (!section)
        return;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    // The section's other settings go back unchanged.
    const host::UIDRef sectionRef = section->GetUIDRef();
    sectionCmdData->Set(fDocument, pageList->GetNthPageUID(0), pageNumber, section->GetPrefix(), section->GetMarker(),
                        section->GetStyle(), 0, 0);
    sectionCmdData->SetContinueNumbering(section->GetContinueNumbering());
    modifySectionSettingsCmd->SetItemList(host::UIDList(sectionRef));
    inKOVALogicUtils::processCommand(modifySectionSettingsCmd.get());
    // The section is queried again by its UID, so the check reads the state after the command. The
    // null test comes first, so a section that can no longer be found fails the check and is not
    // dereferenced.
    const host::Section* after = db->query<host::Section>(sectionRef.GetUID());
    goxAssert::method(GOX_SITE, after && after->GetStartPageNumber() == pageNumber,
                      "The section start page number doesn't match");
}

// ---- Geometry and units ----

bool inKOVADocumentHelper::getPageDimensions(double& top, double& left, double& right, double& bottom, int page) const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    if (!inRange(page, *pageList)) {
        goxAssert::method(GOX_SITE, "pageGeom");
        return false;
    }
    host::Database* db = documentDatabase();
    const host::UIDRef pageRef(db, pageList->GetNthPageUID(page));
    host::PMRect box;
    if (!pasteboardBounds(pageRef, box, "pageGeom"))
        return false;
    // Margins are fetched before any output is written, so the caller's four values are unchanged
    // whenever the answer is false.
    const host::Margins* pageMargins = db->query<host::Margins>(pageRef.GetUID());
    if (!pageMargins) {
        goxAssert::method(GOX_SITE, "pageMargins");
        return false;
    }
    double marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;
    pageMargins->GetMargins(&marginLeft, &marginTop, &marginRight, &marginBottom, true);
    // From the margin box's top-left corner to the page's bottom-right corner.
    top = box.top + marginTop;
    left = box.left + marginLeft;
    right = box.right;
    bottom = box.bottom;
    return true;
}

bool inKOVADocumentHelper::getPasteboardDimensions(double& top, double& left, double& right, double& bottom,
                                                   int spread) const
{
    const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
    if (!spreadList) {
        goxAssert::method(GOX_SITE, "spreadList");
        return false;
    }
    // A spread past the end answers for the first spread.
    const int32_t index = spread < spreadList->GetSpreadCount() ? spread : 0;
    // A negative spread number passes the comparison above and is caught here: the list is not
    // asked, and the operation fails.
    const host::Geometry* nthSpreadGeom = index >= 0 ? spreadList->QueryNthSpreadGeom(index) : nullptr;
    if (!nthSpreadGeom) {
        goxAssert::method(GOX_SITE, "nthSpreadGeom");
        return false;
    }
    // The matrix is passed along so that the box comes back in pasteboard coordinates, comparable
    // with the page boxes and not relative to the spread itself.
    const host::PMRect box = nthSpreadGeom->GetBoundingBox(nthSpreadGeom->GetInnerToPasteboardMatrix());
    top = box.top;
    left = box.left;
    right = box.right;
    bottom = box.bottom;
    return true;
}

double inKOVADocumentHelper::resizeToAllowPageBelowMargin(const goxLocation&)
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return 0.0;
    }
    // Index 0 is range tested as well, because a document without pages has no first page to ask
    // for. The method then answers 0.0.
    const host::Geometry* pageGeom =
        inRange(0, *pageList) ? documentDatabase()->query<host::Geometry>(pageList->GetNthPageUID(0)) : nullptr;
    if (!pageGeom) {
        goxAssert::method(GOX_SITE, "pageGeom");
        return 0.0;
    }
    return pageGeom->GetBoundingBox().Height();
}

void inKOVADocumentHelper::setPageHeight(const goxLocation&, double height)
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    const host::Geometry* pageGeom =
        inRange(0, *pageList) ? documentDatabase()->query<host::Geometry>(pageList->GetNthPageUID(0)) : nullptr;
    if (!pageGeom) {
        goxAssert::method(GOX_SITE, "pageGeom");
        return;
    }
    const host::PMRect box = pageGeom->GetBoundingBox();
    // The first page's height stands for the document's. If it already matches within the
    // tolerance, no command is processed and the document is not touched.
    if (std::fabs(box.Height() - height) < kPageTolerance)
        return;
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(host::kDocSetupCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return;
    }
    host::DocSetupCmdData* setData = setDataCmd->query<host::DocSetupCmdData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return;
    }
    // The setup applies to the document and takes a complete page size, so the first page's width
    // is passed back along with the new height.
    setData->Set(fDocument, host::PageSize{box.Width(), height, 1.0, 1.0, 0});
    inKOVALogicUtils::processCommand(setDataCmd.get());
}

namespace {

const host::UnitOfMeasure* millimetres()
{
    const host::MeasurementSystem* ms = host::QueryMeasurementSystem();
    if (!ms) {
        goxAssert::method(GOX_SITE, "ms");
        return nullptr;
    }
    const host::UnitOfMeasure* unit = ms->QueryUnitOfMeasure(host::kMillimetersBoss);
    if (!unit)
        goxAssert::method(GOX_SITE, "unit");
    return unit;
}

} // namespace

// A length of 25.4 gives 72 points. Without the unit the answer is 0.0, which looks the same as a
// converted zero length.
double inKOVADocumentHelper::convertMillimetresToPoints(double length) const
{
    const host::UnitOfMeasure* unit = millimetres();
    return unit ? unit->UnitsToPoints(length) : 0.0;
}

// Converts in place, from points to millimetres. Without the unit the length keeps the value it
// came with.
void inKOVADocumentHelper::convertGOXToMillimetres(double& length) const
{
    if (const host::UnitOfMeasure* unit = millimetres())
        length = unit->PointsToUnits(length);
}

// Takes a page number, not an index, and sets the location to that page's top-left corner on the
// pasteboard. It may change the document: with pages 1 to 3, asking for 5 gives index 4, so two
// pages are appended first.
bool inKOVADocumentHelper::getPageNCoordinates(int pageNumber, goxLocation& location)
{
    if (!queryOnDocument<host::DocumentData>()) {
        goxAssert::method(GOX_SITE, "doc");
        return false;
    }
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    const int index = getPageIndex(pageNumber);
    // Pages are added until the page exists; a page that cannot be added ends the walk.
    while (pageList->GetPageCount() - 1 < index) {
        // The count is compared as well as the result, because a creation that reports success
        // without adding a page would keep this loop running forever.
        const int32_t before = pageList->GetPageCount();
        if (!createPage() || pageList->GetPageCount() <= before)
            return false;
    }
    // A number below the first page's gives a negative index. It passes the loop without adding a
    // page and is refused here.
    if (!inRange(index, *pageList)) {
        goxAssert::method(GOX_SITE, "pageGeom");
        return false;
    }
    host::PMRect bounds;
    if (!pasteboardBounds(host::UIDRef(documentDatabase(), pageList->GetNthPageUID(index)), bounds, "pageGeom"))
        return false;
    location.x = bounds.left;
    location.y = bounds.top;
    return true;
}

// ---- The page record of the space usage model ----

bool inKOVADocumentHelper::getPageInfo(goxSpaceUsageModel::PageInfo& info, int page) const
{
    // The record is reset first, so nothing of an earlier page survives and the columns appended
    // below start from an empty list. A later failure can still leave it partly filled, so its
    // contents count only when the answer is true.
    info = goxSpaceUsageModel::PageInfo();
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    if (!inRange(page, *pageList))
        return false;
    host::Database* db = documentDatabase();
    const host::UIDRef pageRef(db, pageList->GetNthPageUID(page));
    host::PMRect box;
    if (!pasteboardBounds(pageRef, box, "pageGeometry"))
        return false;
    info.fPageNumber = getPageNumber(page);
    info.fPage = goxSpaceUsageModel::Rectangle(box.left, box.top, box.right, box.bottom);

    const host::Margins* margins = db->query<host::Margins>(pageRef.GetUID());
    if (!margins) {
        goxAssert::method(GOX_SITE, "margins");
        return false;
    }
    double left = 0, top = 0, right = 0, bottom = 0;
    margins->GetMargins(&left, &top, &right, &bottom, true);
    // Margins are distances inward from the page's edges, so they are added at the left and top
    // and subtracted at the right and bottom.
    info.fMargin = goxSpaceUsageModel::Rectangle(box.left + left, box.top + top, box.right - right, box.bottom - bottom);

    const host::Columns* columns = db->query<host::Columns>(pageRef.GetUID());
    if (!columns) {
        goxAssert::method(GOX_SITE, "columns");
        return false;
    }
    const bool stacked = columns->GetColumnDirection(true) == 1;
    std::vector<double> positions;
    columns->GetColumns(&positions, true);
    // Stacked columns are bands across the margin box counted from its top; others are columns
    // down the margin box counted from its left. Positions alternate start and end.
    goxSpaceUsageModel::Rectangle working;
    // The two edges that the columns share with the margin box are set once here. The loop below
    // overwrites just the other two, so each stored column carries all four.
    if (stacked) {
        working.fLeft = info.fMargin.fLeft;
        working.fRight = info.fMargin.fRight;
    } else {
        working.fTop = info.fMargin.fTop;
        working.fBottom = info.fMargin.fBottom;
    }
    const double origin = stacked ? info.fMargin.fTop : info.fMargin.fLeft;
    // With a margin box starting at 36 and positions 0, 250, 262 and 512, the columns run from 36
    // to 286 and from 298 to 548. The gap of 12 between them belongs to neither.
    for (size_t i = 0; i < positions.size(); ++i) {
        const double at = origin + positions[i];
        if (i % 2 == 0) {
            (stacked ? working.fTop : working.fLeft) = at;
        } else {
            (stacked ? working.fBottom : working.fRight) = at;
            // A column is stored once its end is known, and as a copy, so reusing the rectangle
            // for the next one does no harm. A start without a following end adds no column.
            info.fColumns.push_back(working);
        }
        goxTraceFlow::method(GOX_SITE, kPagesCategory, "Column direction %d, position %d, %f\n", stacked ? 1 : 0,
                             static_cast<int>(i), positions[i]);
    }
    return true;
}
