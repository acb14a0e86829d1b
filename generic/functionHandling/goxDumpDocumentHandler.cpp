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

unsigned long address(const goxPageItem* item)
{
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(item));
}
} // namespace

std::string goxDumpDocumentHandler::attribute(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(goxXMLElement::toEntity(text));
}

// Text, asset and group items; groups are not entered: their dumpItem writes their members.
goxDumpDocumentHandler::goxDumpDocumentHandler(std::ostream& out, bool withIDs, const goxDocument& document)
    : fOut(out), fFilter(true, true, true, false, false, false, false, false, false, false), fWithIDs(withIDs)
{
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
        std::unique_ptr<goxPageItemIterator> items =
            goxPageFactory::createPageItemIterator(fFilter, const_cast<goxDocument*>(&document));
        doPageItems(items.get());
    }
    fOut << "</DOCUMENT>\n";
}

void goxDumpDocumentHandler::doPages(const goxDocument& document)
{
    goxDocumentHelper* helper = document.getHelper();
    // The page count is read again after each page.
    for (int i = 0; i < helper->getNumPages(); ++i) {
        goxSpaceUsageModel::PageInfo info;
        helper->getPageInfo(info, i);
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

const goxDumpDocumentHandler::PageItemInfo& goxDumpDocumentHandler::getItemInfo(const goxPageItem* item, int pageIndex)
{
    static const PageItemInfo kNone;
    if (!item || !item->getHelper())
        return kNone;
    const goxPageItemIDData id = goxPageFactory::getPageItemIDData(*item);
    const auto found = fItemCache.find(id);
    if (found != fItemCache.end())
        return found->second;
    PageItemInfo info;
    item->getLocation(info.left, info.top, info.right, info.bottom, false, false);
    info.pageIndex = pageIndex == kNoPage ? item->getHelper()->getPageIndex() : pageIndex;
    return fItemCache.emplace(id, info).first->second;
}

void goxDumpDocumentHandler::doPageItems(goxPageItemIterator* iterator)
{
    if (!iterator)
        return;
    std::vector<std::unique_ptr<goxPageItem>> items;
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        // An item without host helper has nothing to dump.
        if (!item || !item->getHelper())
            continue;
        getItemInfo(item.get(), iterator->getPageIndex());
        items.push_back(std::move(item));
    }
    std::stable_sort(items.begin(), items.end(),
                     [this](const std::unique_ptr<goxPageItem>& a, const std::unique_ptr<goxPageItem>& b) {
                         return isItemAAboveB(a.get(), b.get());
                     });
    for (const std::unique_ptr<goxPageItem>& item : items)
        doPageItem(item.get(), -1);
}

bool goxDumpDocumentHandler::compare(const goxPageItem* a, const goxPageItem* b)
{
    if (!a || !b || !a->getHelper() || !b->getHelper())
        return false;
    const PageItemInfo& infoA = getItemInfo(a, kNoPage);
    const PageItemInfo& infoB = getItemInfo(b, kNoPage);
    if (infoA.pageIndex != infoB.pageIndex)
        return infoA.pageIndex < infoB.pageIndex;
    if (!fPageCache.count(infoA.pageIndex))
        goxLogMessage::error(GOX_SITE, "Page %d not in cache - why?", infoA.pageIndex);
    if (infoA.top != infoB.top)
        return infoA.top < infoB.top;
    if (infoA.left != infoB.left)
        return infoA.left < infoB.left;
    return goxPageFactory::getPageItemIDData(*a) < goxPageFactory::getPageItemIDData(*b);
}

bool goxDumpDocumentHandler::isItemAAboveB(const goxPageItem* a, const goxPageItem* b)
{
    ++gComparisons;
    goxTraceFlow::method(GOX_SITE, kTrace, "comparison %d pA:%lx, pB:%lx\n", gComparisons, address(a), address(b));
    if (!a || !b) {
        goxLogMessage::error(GOX_SITE, "invalid value pA:%lx, pB:%lx\n", address(a), address(b));
        return false;
    }
    const bool answer = compare(a, b);
    // Exactly one direction holds for two different items that can be looked up.
    const bool comparable = a->getHelper() && b->getHelper() &&
                            goxPageFactory::getPageItemIDData(*a) != goxPageFactory::getPageItemIDData(*b);
    if (comparable && compare(b, a) == answer)
        goxAssert::method(GOX_SITE, false, "contract failure, same result pA:%lx, pB:%lx\n", address(a), address(b));
    return answer;
}

void goxDumpDocumentHandler::writeLocation(const PageItemInfo& info, int anchor)
{
    const bool overset = anchor != -1 && info.left == 0 && info.top == 0 && info.right == 0 && info.bottom == 0;
    if (overset) {
        fOut << "<OVERSET ";
        return;
    }
    fOut << "<LOCATION L=\"" << info.left << "\" T=\"" << info.top << "\" R=\"" << info.right << "\" B=\""
         << info.bottom << "\" ";
}

void goxDumpDocumentHandler::doPageItem(const goxPageItem* item, int anchor)
{
    if (!item || !item->getHelper())
        return;
    fOut << "<PAGEITEM";
    if (fWithIDs)
        fOut << " ID=\"" << attribute(goxPageFactory::getPageItemIDData(*item).toString()) << "\"";
    const std::string type = item->getPageItemType();
    if (!type.empty())
        fOut << " TYPE=\"" << attribute(goxKOVAStringUtils::fromUTF8(type)) << "\"";
    if (anchor != -1)
        fOut << " ANCHOR=\"" << anchor << "\"";
    fOut << " >\n";
    writeLocation(getItemInfo(item, kNoPage), anchor);
    fOut << "LAYER=\"" << attribute(item->getLayerName()) << "\" />\n";
    fOut << goxKOVAStringUtils::toUTF8(item->getHelper()->getKOVAPageItemData().toString()) << "\n";
    fOut << goxKOVAStringUtils::toUTF8(item->getPlaceDataHolder().toString()) << "\n";
    item->dumpItem(*this);
    fOut << "</PAGEITEM>\n";
}
