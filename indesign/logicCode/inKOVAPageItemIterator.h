#pragma once
// The page items of a whole document, spread by spread and page by page (left to right), then,
// with the filter's masterSpreads, the master spreads; or the items of a given list. Only items
// carrying page item data are walked; each passes the filter's kind test (and, with layerCheck,
// the host layer test). Group members follow their group (enterGroups), and the tables and
// inline items of a text frame follow the frame (tableItems); a table is delivered once per walk.
// An item belongs to the page on which its left edge lies.
#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "host/UIDList.h"
#include "host/UIDRef.h"
#include "inKOVAPageItemGroupIterator.h"
#include "inKOVAPageItemTableIterator.h"

namespace host {
class DocumentData;
}

class inKOVADocumentHelper;

class inKOVAPageItemIterator : public goxPageItemIterator {
public:
    // The listed items as the one page of one spread; no host call is made.
    inKOVAPageItemIterator(const goxPageItemFilter& filter, const host::UIDList& items);
    // The items of the document; a null document asserts "pDocument" and delivers nothing.
    inKOVAPageItemIterator(const goxPageItemFilter& filter, const host::DocumentData* document);
    // The items of the helper's document; a null helper asserts "pDocumentHelper".
    inKOVAPageItemIterator(const goxPageItemFilter& filter, const inKOVADocumentHelper* documentHelper);

    bool hasNext() override;
    // The spread index; the number of document spreads while master spreads are walked.
    int getSpreadNumber() const override { return fSpreadIndex; }
    // The document-wide page index; 0 for master spreads and lists.
    int getPageIndex() const override;
    std::unique_ptr<goxPageItem> get() override;

    const host::UIDRef& getCurrent() const { return fCurrent; }

    // Whether the item passes the filter: the host layer test (with layerCheck, unless skipped),
    // then the first kind it is of: text frame, group (or multi-state object or button), graphic
    // frame, table.
    static bool filterPasses(const host::UIDRef& item, const goxPageItemFilter& filter, bool skipLayerCheck);

private:
    void init(const host::DocumentData* document);
    void setSpreadData();
    void setPageData();
    // Makes the item current, unless it is a table delivered before in this walk.
    bool deliver(const host::UIDRef& item);

    const goxPageItemFilter fFilter; // a copy: callers often pass a temporary
    // The document; null for a list iterator and for an iterator without document.
    host::Database* fDatabase = nullptr;
    host::UID fDocument = host::kInvalidUID;
    bool fHasSpreadList = false;
    int32_t fSpreadIndex = 0;
    int32_t fSpreadCount = 1;
    bool fHasMasterSpreadList = false;
    int32_t fMasterSpreadIndex = 0;
    int32_t fMasterSpreadCount = 1;
    // The spread whose pages are walked, and the pages of the document spreads before it.
    host::UID fSpread = host::kInvalidUID;
    int32_t fPagesBefore = 0;
    int32_t fPageIndex = 0;
    int32_t fPageCount = 1;
    // The items of the spread that carry page item data, with their left edges (pasteboard), in
    // the spread's order: read once per spread, each page takes its share.
    std::vector<std::pair<host::UID, double>> fSpreadItems;
    host::UIDList fItems;
    int32_t fItemIndex = 0;
    int32_t fItemCount = 0;
    host::UIDRef fCurrent;
    inKOVAPageItemGroupIterator fGroupIterator;
    inKOVAPageItemTableIterator fTableIterator;
    std::set<host::UID> fDeliveredTables;
};
