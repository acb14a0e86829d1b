/*
 * Writes the dump from top to bottom while the constructor runs: layers, document data, pages,
 * then the sorted page items. The pages must come before the items, because doPages fills the page
 * cache that the item order looks into. Items are collected, sorted by their cached location and
 * ID, and written one by one; an item's dumpItem may call back into the handler for nested items,
 * which share the same stream and caches.
 */
#include "goxDumpDocumentHandler.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemHelper.h"
#include "goxPageItemIterator.h"
#include "goxXMLElement.h"

namespace {
constexpr const char* kTrace = "dumpDoc";

// Every comparison of every dump of the process, for the trace.
int gComparisons = 0;

// Used only to print pointers in messages with %lx.
unsigned long address(const goxPageItem* item)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item));
}
} // namespace

std::string goxDumpDocumentHandler::attribute(const std::wstring& text)
{
    // Escaping works on the wide text, so it comes before the conversion to UTF-8.
    return goxKOVAStringUtils::toUTF8(goxXMLElement::toEntity(text));
}

// Text, asset and group items; groups are not entered: their dumpItem writes their members.
goxDumpDocumentHandler::goxDumpDocumentHandler(std::ostream& out, bool withIDs, const goxDocument& document)
    : fOut(out), fFilter(true, true, true, false, false, false, false, false, false, false), fWithIDs(withIDs),
      fTracing(goxLog::it()->isOn(goxLog::debug, kTrace))
{
    // Without a host helper the page count is 0 and layers, pages and items are left out; the
    // document data and the closing tag are still written.
    goxDocumentHelper* helper = document.getHelper();
    fOut << "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    fOut << "<DOCUMENT";
    fOut << " TYPE=\"InDesign\"";
    fOut << " PAGES=\"" << (helper ? helper->getNumPages() : 0) << "\">\n";
    if (helper)
        for (const std::wstring& layer : helper->getLayers(false)) {
            fOut << "<LAYER NAME=\"" << attribute(layer) << "\"";
            if (!document.canCreateOnLayer(layer, false))
                fOut << " LOCKED=\"TRUE\"";
            fOut << "/>\n";
        }
    document.getDocDataHolder().dump(fOut);
    fOut << "\n";
    if (helper) {
        doPages(document);
        // The factory takes a non-const document, hence the cast; the items are only read for the
        // dump.
        std::unique_ptr<goxPageItemIterator> items =
            goxPageFactory::createPageItemIterator(fFilter, const_cast<goxDocument*>(&document));
        doPageItems(items.get());
    }
    fOut << "</DOCUMENT>\n";
}

// The caller makes sure that the document has its host helper; it is not checked here.
void goxDumpDocumentHandler::doPages(const goxDocument& document)
{
    goxDocumentHelper* helper = document.getHelper();
    // The page count is read again after each page.
    for (int i = 0; i < helper->getNumPages(); ++i) {
        goxSpaceUsageModel::PageInfo info;
        helper->getPageInfo(info, i);
        // The key is the running index, not the page number printed below, because the items'
        // pageIndex is looked up by it.
        fPageCache[i] = info;
        fOut << "<PAGE NUMBER=\"" << helper->getPageNumber(i) << "\">\n";
        info.fPage.dump(fOut, "LOCATION");
        fOut << "\n";
        info.fMargin.dump(fOut, "MARGINS");
        fOut << "\n";
        for (const goxSpaceUsageModel::Rectangle& column : info.fColumns) {
            column.dump(fOut, "COLUMN");
            fOut << "\n";
        }
        fOut << "</PAGE>\n";
    }
}

// The reference points into a std::map, whose elements stay in place when others are inserted.
// Entries can therefore keep a pointer to it while further items are looked up.
const goxDumpDocumentHandler::PageItemInfo& goxDumpDocumentHandler::getItemInfo(const goxPageItem* item, int pageIndex)
{
    static const PageItemInfo kNone;
    if (!item || !item->getHelper())
        return kNone;
    const goxPageItemIDData id = goxPageFactory::getPageItemIDData(*item);
    // On a hit the pageIndex argument plays no part: an item cached with page 2 from an iterator
    // keeps page 2 when asked for later with kNoPage.
    const auto found = fItemCache.find(id);
    if (found != fItemCache.end())
        return found->second;
    PageItemInfo info;
    item->getLocation(info.left, info.top, info.right, info.bottom, false, false);
    // Only kNoPage asks the helper; any other value, even a negative one, is taken as the page
    // index.
    info.pageIndex = pageIndex == kNoPage ? item->getHelper()->getPageIndex() : pageIndex;
    return fItemCache.emplace(id, info).first->second;
}

// All items are gathered before the first is written, since their order is known only then. The
// entries own the items until the end of the method.
void goxDumpDocumentHandler::doPageItems(goxPageItemIterator* iterator)
{
    if (!iterator)
        return;
    std::vector<Entry> entries;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        // An item without host helper has nothing to dump.
        if (!item || !item->getHelper())
            continue;
        Entry entry;
        entry.info = &getItemInfo(item.get(), iterator->getPageIndex());
        entry.id = goxPageFactory::getPageItemIDData(*item);
        // The item is moved last, because the two look-ups above still read it.
        entry.item = std::move(item);
        entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [this](const Entry& a, const Entry& b) {
        return isAbove(a.item.get(), a, b.item.get(), b);
    });
    // Items from an iterator are not anchored in text, hence -1. Writing one may add nested items
    // to the cache, which leaves the info pointers of the remaining entries valid.
    for (const Entry& entry : entries)
        writePageItem(*entry.item, -1, *entry.info, entry.id);
}

// The first difference decides: page 0 with top 50 comes before page 1 with top 10, and on one
// page with equal tops, left 30 comes before left 80.
bool goxDumpDocumentHandler::order(const Entry& a, const Entry& b)
{
    const PageItemInfo& infoA = *a.info;
    const PageItemInfo& infoB = *b.info;
    if (infoA.pageIndex != infoB.pageIndex)
        return infoA.pageIndex < infoB.pageIndex;
    // Both items are on the same page here, so one look-up serves for both. A missing page is only
    // logged; the comparison goes on.
    if (!fPageCache.count(infoA.pageIndex))
        goxLogMessage::error(GOX_SITE, "Page %d not in cache - why?", infoA.pageIndex);
    // Exact comparison is intended: with a tolerance, a could equal b and b equal c while a and c
    // differ, and the sort needs a consistent order.
    if (infoA.top != infoB.top)
        return infoA.top < infoB.top;
    if (infoA.left != infoB.left)
        return infoA.left < infoB.left;
    // Frames at the same place are told apart by ID, so their order does not depend on the order
    // in which the iterator gave them.
    return a.id < b.id;
}

bool goxDumpDocumentHandler::isAbove(const goxPageItem* a, const Entry& entryA, const goxPageItem* b,
                                     const Entry& entryB)
{
    ++gComparisons;
    if (fTracing)
        goxTraceFlow::method(GOX_SITE, kTrace, "comparison %d pA:%lx, pB:%lx\n", gComparisons, address(a), address(b));
    // The check calls order directly, so the reverse comparison is neither counted nor traced.
    // Entries with equal IDs are exempt, as both directions are false for them. A contract failure
    // is reported, but the first answer still stands.
    const bool answer = order(entryA, entryB);
    // Exactly one direction holds for two different items.
    if (entryA.id != entryB.id && order(entryB, entryA) == answer)
        goxAssert::method(GOX_SITE, false, "contract failure, same result pA:%lx, pB:%lx\n", address(a), address(b));
    return answer;
}

bool goxDumpDocumentHandler::isItemAAboveB(const goxPageItem* a, const goxPageItem* b)
{
    if (!a || !b || !a->getHelper() || !b->getHelper()) {
        // Counted here because a refused pair never reaches isAbove, which counts the others.
        ++gComparisons;
        goxLogMessage::error(GOX_SITE, "invalid value pA:%lx, pB:%lx\n", address(a), address(b));
        return false;
    }
    // The entries leave item null, as the comparison reads only info and ID; the caller keeps its
    // items.
    Entry entryA;
    entryA.info = &getItemInfo(a, kNoPage);
    entryA.id = goxPageFactory::getPageItemIDData(*a);
    Entry entryB;
    entryB.info = &getItemInfo(b, kNoPage);
    entryB.id = goxPageFactory::getPageItemIDData(*b);
    return isAbove(a, entryA, b, entryB);
}

// Leaves the element open: writePageItem adds the LAYER attribute and closes it, whichever of the
// two names was written.
void goxDumpDocumentHandler::writeLocation(const PageItemInfo& info, int anchor)
{
    // An anchored item whose four edges are all exactly 0 counts as overset. An item that is not
    // anchored gets a LOCATION even with zeros.
    const bool overset = anchor != -1 && info.left == 0 && info.top == 0 && info.right == 0 && info.bottom == 0;
    if (overset) {
        fOut << "<OVERSET ";
        return;
    }
    fOut << "<LOCATION L=\"" << info.left << "\" T=\"" << info.top << "\" R=\"" << info.right << "\" B=\""
         << info.bottom << "\" ";
}

// The entry for a single item, as for one nested in another's content; its info and ID are looked
// up here, while doPageItems passes those it already has.
void goxDumpDocumentHandler::doPageItem(const goxPageItem* item, int anchor)
{
    if (!item || !item->getHelper())
        return;
    writePageItem(*item, anchor, getItemInfo(item, kNoPage), goxPageFactory::getPageItemIDData(*item));
}

void goxDumpDocumentHandler::writePageItem(const goxPageItem& item, int anchor, const PageItemInfo& info,
                                           const goxPageItemIDData& id)
{
    fOut << "<PAGEITEM";
    if (fWithIDs)
        fOut << " ID=\"" << attribute(id.toString()) << "\"";
    // The type is narrow text, while attribute takes wide text, so it is widened first; an empty
    // type leaves the attribute out.
    const std::string type = item.getPageItemType();
    if (!type.empty())
        fOut << " TYPE=\"" << attribute(goxKOVAStringUtils::fromUTF8(type)) << "\"";
    if (anchor != -1)
        fOut << " ANCHOR=\"" << anchor << "\"";
    fOut << " >\n";
    writeLocation(info, anchor);
    fOut << "LAYER=\"" << attribute(item.getLayerName()) << "\" />\n";
    // Both data holders go between the tags, not into an attribute value, so they are converted to
    // UTF-8 without escaping.
    fOut << goxKOVAStringUtils::toUTF8(item.getHelper()->getKOVAPageItemData().toString()) << "\n";
    fOut << goxKOVAStringUtils::toUTF8(item.getPlaceDataHolder().toString()) << "\n";
    // The item writes its own content through this handler. Nested items call back from here, so
    // their elements end up inside this one, before its closing tag.
    item.dumpItem(*this);
    fOut << "</PAGEITEM>\n";
}
