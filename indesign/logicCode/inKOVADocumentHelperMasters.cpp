// The document adaptor's master pages (applied and named as "prefix-name", compared exactly) and
// page previews: a page, or the items of its spread, drawn by the host's snapshot and exported as
// a JPEG image in memory, sized by the zoom and the server's resolution setting.
#include <string>
#include <vector>

#include "goxAuthenticateInterface.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/Geometry.h"
#include "host/Graphics.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/PMString.h"
#include "host/Snapshot.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAStringUtils.h"
#include "inKOVAVecUcharXfer.h"

namespace inKOVADocumentHelperMasters {

constexpr const char* kCategory = "inKOVADocumentHelper";
constexpr double kGrowTolerance = 1e-8;
constexpr int32_t kDrawFlags = 0x1200;

// The hyphen is put in even when the prefix is empty: "A" and "Master" give "A-Master", an empty
// prefix gives "-Master". applyMasterPage compares with this form and getMasterPageName returns
// it, so a name read from one page can be applied to another.
std::wstring fullName(const host::MasterSpread& master)
{
    return inKOVAStringUtils::toStdWstring(host::PMString(master.prefix), false) + L"-" +
           inKOVAStringUtils::toStdWstring(host::PMString(master.name), false);
}

} // namespace inKOVADocumentHelperMasters

// Takes a zero-based page index. The loop does not stop at the first match: when several master
// spreads share the name, each is set in turn and the last one accepted stays on the page.
bool inKOVADocumentHelper::applyMasterPage(const std::wstring& masterName, int page)
{
    namespace masters = inKOVADocumentHelperMasters;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return false;
    }
    if (page < 0 || page >= pageList->GetPageCount()) {
        goxLogMessage::error(GOX_SITE, "Invalid page index %d (max %d)", page, pageList->GetPageCount());
        return false;
    }
    const host::MasterSpreadList* masterList = queryOnDocument<host::MasterSpreadList>();
    if (!masterList) {
        goxAssert::method(GOX_SITE, "masterSpreadList");
        return false;
    }
    host::Database* db = documentDatabase();
    bool applied = false;
    for (int32_t i = 0; i < masterList->GetMasterSpreadCount(); ++i) {
        const host::UID masterUID = masterList->GetNthMasterSpreadUID(i);
        const host::MasterSpread* master = db->query<host::MasterSpread>(masterUID);
        if (!master) {
            goxAssert::method(GOX_SITE, "masterSpread");
            // Returns what has been reached so far and not plain false, so an assignment made
            // earlier in the loop is still reported to the caller.
            return applied;
        }
        if (masters::fullName(*master) != masterName)
            continue;
        // The page's own master interface is fetched only once a name has matched, so a document
        // without the wanted master never touches the page.
        const host::MasterPage* pageMasterInfo = db->query<host::MasterPage>(pageList->GetNthPageUID(page));
        if (!pageMasterInfo) {
            goxAssert::method(GOX_SITE, "pageMasterInfo");
            return applied;
        }
        // Applied directly, not through a command of the plug-in's own.
        if (pageMasterInfo->GetState() == 1 && pageMasterInfo->SetMasterSpreadUID(masterUID, static_cast<int16_t>(-1)))
            applied = true;
    }
    if (!applied)
        goxLogMessage::warning(GOX_SITE, "Page %ls keeps its master spread: the document has no master spread named %ls",
                               getPageNumberStr(page).c_str(), masterName.c_str());
    // False covers both a name that matched nothing and a match that the page did not take, either
    // because of its state or because the setter refused.
    return applied;
}

std::wstring inKOVADocumentHelper::getMasterPageName(int page) const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return std::wstring();
    }
    // A page index past the end, a page without a master ("[None]") and a master spread that is
    // gone all answer no name: they are states of the document, not faults of the software.
    if (page < 0 || page >= pageList->GetPageCount()) {
        goxLogMessage::warning(GOX_SITE, "No master for page index %d (pages %d)", page, pageList->GetPageCount());
        return std::wstring();
    }
    host::Database* db = documentDatabase();
    const host::MasterPage* masterPage = db->query<host::MasterPage>(pageList->GetNthPageUID(page));
    if (!masterPage) {
        goxAssert::method(GOX_SITE, "masterPage");
        return std::wstring();
    }
    // A page without a master is a normal state and returns quietly. A UID that no longer leads to
    // a master spread is logged below, although the caller gets the same empty name for both.
    const host::UID masterUID = masterPage->GetMasterSpreadUID();
    if (masterUID == host::kInvalidUID)
        return std::wstring();
    const host::MasterSpread* master = db->query<host::MasterSpread>(masterUID);
    if (!master) {
        goxLogMessage::warning(GOX_SITE, "The master spread of page index %d is gone", page);
        return std::wstring();
    }
    return inKOVADocumentHelperMasters::fullName(*master);
}

// Settings and page index are checked first, then one snapshot is drawn, of the spread's items or
// of the page, and exported. An empty vector means that previews are disabled, the index lies
// outside the pages or a host interface was missing.
std::vector<unsigned char> inKOVADocumentHelper::getPagePreview(int page, bool itemsOnly, int zoom) const
{
    namespace masters = inKOVADocumentHelperMasters;
    goxAuthenticateInterface* settings = goxAuthenticateInterface::it();
    const std::wstring setting = settings->getConfigValue(L"GOXPagePreviewImage");
    goxTraceFlow::method(GOX_SITE, masters::kCategory, "pageIndex %d, items %d, zoom %d - setting %ls\n", page,
                         itemsOnly ? 1 : 0, zoom, setting.c_str());
    std::vector<unsigned char> image;
    // Tested before the document is queried, so a disabled preview costs no drawing. The
    // comparison is exact, including case.
    if (setting == L"disabled")
        return image;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return image;
    }
    // An index outside the pages draws nothing: the host is never handed an invalid page.
    if (page < 0 || page >= pageList->GetPageCount())
        return image;
    host::Database* db = documentDatabase();
    const host::UID pageUID = pageList->GetNthPageUID(page);
    // A resolution that reads as 0 is replaced by 72, so the snapshot is not asked for an image at
    // zero dots per inch.
    double dpi = goxKOVAStringUtils::doubleFromString(settings->getConfigValue(L"GOX_JPEG_DPI_"));
    if (dpi == 0)
        dpi = 72;
    // The zoom is a percentage. Dividing by 100.0 keeps the fraction: 50 gives 0.5, where
    // whole-number division would give 0.
    const double scale = zoom / 100.0;
    // Only the exact text "Low-resolution" lowers the quality; every other value that gets this
    // far, an empty one included, draws at full resolution.
    const bool fullResolution = setting != L"Low-resolution";

    std::unique_ptr<host::SnapshotUtilsEx> snapshot;
    if (itemsOnly) {
        const host::SpreadList* spreadList = queryOnDocument<host::SpreadList>();
        if (!spreadList) {
            goxAssert::method(GOX_SITE, "spreadList");
            return image;
        }
        const host::Spread* theSpread = nullptr;
        // Starts as the document's page index and is reduced by the page count of each spread
        // passed, until it falls inside one. With spreads of 1, 2 and 2 pages, page 3 becomes 2,
        // then 0, and so lands on the third spread.
        int index = page;
        for (int32_t i = 0; i < spreadList->GetSpreadCount(); ++i) {
            const host::Spread* spread = queryNthSpread(*spreadList, i);
            // A spread that cannot be queried ends the preview with an empty image, because the
            // page counts of the following spreads could no longer be matched to the index.
            if (!spread)
                return image;
            if (index < spread->GetNumPages()) {
                theSpread = spread;
                break;
            }
            index -= spread->GetNumPages();
        }
        if (theSpread) {
            // Without this helper no item is excluded: the test below is skipped and every item
            // counts towards the area.
            const host::PageItemTypeUtils* types = host::QueryUtils<host::PageItemTypeUtils>();
            bool found = false;
            host::PMRect area;
            for (int32_t p = 0; p < theSpread->GetNumPages(); ++p) {
                host::UIDList items(db);
                // Here p counts pages within the spread, not within the document. Items of every
                // page of the spread are taken, so the area can reach beyond the requested page.
                theSpread->GetItemsOnPage(p, &items, false, false, true);
                for (size_t k = 0; k < items.size(); ++k) {
                    const host::UIDRef item = items.GetRef(k);
                    if (types && types->IsExcludedFromPreview(item))
                        continue;
                    const host::PMRect b = inKOVAPageItemHelper::getLocation(item);
                    // The first item sets the area, and later ones only extend it. Starting from a
                    // zero rectangle would drag the area to the origin: items from 100 to 200 and
                    // from 150 to 300 must give 100 to 300, not 0 to 300.
                    if (!found) {
                        area = b;
                        found = true;
                        continue;
                    }
                    if (b.left < area.left - masters::kGrowTolerance)
                        area.left = b.left;
                    if (b.top < area.top - masters::kGrowTolerance)
                        area.top = b.top;
                    if (b.right > area.right + masters::kGrowTolerance)
                        area.right = b.right;
                    if (b.bottom > area.bottom + masters::kGrowTolerance)
                        area.bottom = b.bottom;
                }
            }
            // Without a single usable item no snapshot is made here, and the whole page is drawn
            // further down instead.
            if (found) {
                goxTraceFlow::method(GOX_SITE, masters::kCategory, "construct snapShotUtils 1\n");
                const host::UIDRef spreadRef(db, theSpread->GetUID());
                // The area is converted in place, and this must come before the snapshot is built,
                // because the snapshot takes the spread as its subject and reads the area in
                // relation to it.
                inKOVACompatUtils::PasteboardToInner(spreadRef, area);
                snapshot = std::make_unique<host::SnapshotUtilsEx>(spreadRef, area, host::PMMatrix(), scale, scale, dpi,
                                                                   dpi, 1.0, 1, false, false);
                goxTraceFlow::method(GOX_SITE, masters::kCategory, "draw snapShotUtils 1\n");
                const host::ErrorCode drawn =
                    snapshot->Draw(pageUID, masters::kDrawFlags, fullResolution, 3.0, 1, 0, nullptr, nullptr, 0);
                // A failed draw is only logged. The snapshot exists by now, so the page drawing
                // below is not tried and the export still runs on this snapshot.
                if (drawn != host::kSuccess)
                    goxLogMessage::error(GOX_SITE,
                                         "Snapshot error drawing items. Document: %ls, page index: %d. Error Code: %d \n",
                                         getDocumentName().c_str(), page, static_cast<int>(drawn));
            }
        }
    }
    // Reached for a plain page preview, and also for an items preview that found no spread or no
    // items to show. An items request on an empty spread therefore returns a picture of the page.
    if (!snapshot) {
        goxTraceFlow::method(GOX_SITE, masters::kCategory, "construct snapShotUtils 2\n");
        snapshot = std::make_unique<host::SnapshotUtilsEx>(host::UIDRef(db, pageUID), scale, scale, dpi, 72.0, 0.0, 1,
                                                           false, false);
        goxTraceFlow::method(GOX_SITE, masters::kCategory, "draw snapShotUtils 2\n");
        const host::ErrorCode drawn = snapshot->Draw(masters::kDrawFlags, fullResolution, 3.0, 1, 0, nullptr, nullptr, 0);
        if (drawn != host::kSuccess)
            goxLogMessage::error(GOX_SITE, "Snapshot error drawing page. Document: %ls, page index: %d. Error Code: %d \n",
                                 getDocumentName().c_str(), page, static_cast<int>(drawn));
    }

    // The stream writes through this object into image, so both must outlive the stream. The
    // declaration order ensures that on the early return as well.
    inKOVAVecUcharXfer bytes(image);
    std::unique_ptr<host::IPMStream> memStream = host::StreamUtil::CreateMemoryStreamWrite(&bytes, 0, 1);
    if (!memStream) {
        goxAssert::method(GOX_SITE, "memStream");
        return image;
    }
    goxTraceFlow::method(GOX_SITE, masters::kCategory, "ExportImageToJPEG\n");
    const host::ErrorCode exported = snapshot->ExportImageToJPEG(memStream.get(), 0, 2, false);
    // A failed export is reported, but the method goes on and returns whatever bytes have reached
    // the vector by then. Callers cannot read success from the return value alone.
    if (exported != host::kSuccess)
        goxReportError::method(GOX_SITE, "Error exporting to JPEG. Document: %ls, page index: %d. Error Code: %d \n",
                               getDocumentName().c_str(), page, static_cast<int>(exported));
    // The stream is closed before image is returned, since it writes into that same vector.
    memStream.reset();
    goxTraceFlow::method(GOX_SITE, masters::kCategory, "done\n");
    return image;
}
