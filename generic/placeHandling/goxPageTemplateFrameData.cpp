/*
 * Builds a tree of millimetre-based records from one page of a template document and turns that
 * tree into nested XML. The page-level builder fills the root from the page's edges, then hands it
 * to the recursive builder, which adds a record per frame and descends into child frames. All
 * coordinates are taken relative to the root, so the root's position has to be complete before the
 * recursion starts. Writing needs only the finished tree and no longer touches the document.
 */
#include "goxPageTemplateFrameData.h"

#include <algorithm>
#include <memory>

#include "goxDocumentHelper.h"
#include "goxPageFactory.h"
#include "goxPageItem.h"
#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "goxSpaceUsageModel.h"
#include "goxXMLElement.h"

namespace {

// Text frames, graphic frames, groups (with multi-state objects and buttons) and tables; groups
// are not entered, their members come through the child iterators.
const goxPageItemFilter& frameFilter()
{
    // Built on the first call and shared by the page iterator and the child iterators, so the same
    // kinds of frame are accepted at each depth.
    static const goxPageItemFilter filter(true, true, true, true, false, false, true, false, false, false);
    return filter;
}

const wchar_t* roleName(goxKOVAPageItemDataHolder::FrameType type)
{
    switch (type) {
    case goxKOVAPageItemDataHolder::FURNITURE:
        return L"Furniture";
    case goxKOVAPageItemDataHolder::GALLEY_TEXT:
        return L"GalleyText";
    case goxKOVAPageItemDataHolder::KEY_LETTER:
        return L"KeyLetter";
    case goxKOVAPageItemDataHolder::ASSET_LOCATION:
        return L"Asset";
    case goxKOVAPageItemDataHolder::MODULE_LOCATION:
        return L"Module";
    case goxKOVAPageItemDataHolder::TEXT_LOCATION:
        return L"Text";
    case goxKOVAPageItemDataHolder::OBJECT_LOCATION:
        return L"Object";
    default:
        // A frame without one of the roles above, such as NO_FRAME_TYPE, gets an empty name rather
        // than an error.
        return L"";
    }
}

}  // namespace

goxPageTemplateFrameData goxPageTemplateFrameData::getPageTemplateFrameData(goxDocumentHelper& document, int32_t page)
{
    goxPageTemplateFrameData root;
    goxSpaceUsageModel::PageInfo info;
    document.getPageInfo(info, page);
    root.fPagesInSpread = document.getNumPages();
    root.fSpreadIndex = page + 1;
    root.fX = info.fPage.fLeft;
    root.fY = info.fPage.fTop;
    root.fWidth = info.fPage.fRight - info.fPage.fLeft;
    root.fHeight = info.fPage.fBottom - info.fPage.fTop;
    document.convertGOXToMillimetres(root.fX);
    document.convertGOXToMillimetres(root.fY);
    document.convertGOXToMillimetres(root.fWidth);
    document.convertGOXToMillimetres(root.fHeight);
    // The root is passed twice: as the parent that receives the top-level frames and as the origin
    // for positions. Without an iterator the root keeps no children.
    if (std::unique_ptr<goxPageItemIterator> iterator = document.createPageItemIteratorForNthPage(frameFilter(), page))
        getPageTemplateFrameData(iterator.get(), root, root, document);
    return root;
}

void goxPageTemplateFrameData::getPageTemplateFrameData(goxPageItemIterator* iterator, goxPageTemplateFrameData& parent,
                                                        const goxPageTemplateFrameData& root,
                                                        goxDocumentHelper& document)
{
    while (iterator->hasNext()) {
        std::unique_ptr<goxPageItem> item = iterator->get();
        if (!item || !item->getHelper())
            continue;
        const goxPageItemHelper& helper = *item->getHelper();
        const goxKOVAPageItemDataHolder data = helper.getKOVAPageItemData();
        goxPageTemplateFrameData child;
        child.fKind = helper.isGroupItem(0) ? GROUP : CONTAINER;
        double left = 0.0, top = 0.0, right = 0.0, bottom = 0.0;
        helper.getLocation(left, top, right, bottom);
        child.fX = left;
        child.fY = top;
        child.fWidth = right - left;
        child.fHeight = bottom - top;
        child.fFrameType = data.frameType;
        child.fPageItemIDData = goxPageFactory::getPageItemIDData(*item);
        child.fFrameOrder = data.frameOrder;
        child.fId = data.frameID;
        child.fLayer = item->getLayerName();
        // Conversion comes before the subtraction because the root is already in millimetres: a
        // left edge that converts to 60 on a page starting at 50 gives an X of 10.
        document.convertGOXToMillimetres(child.fX);
        document.convertGOXToMillimetres(child.fY);
        document.convertGOXToMillimetres(child.fWidth);
        document.convertGOXToMillimetres(child.fHeight);
        child.fX -= root.fX;
        child.fY -= root.fY;
        // The subtree is filled while the child is still a local object, since it is moved into
        // the parent afterwards. The root, not the child, is passed on as origin, so nested frames
        // stay relative to the page.
        if (std::unique_ptr<goxPageItemIterator> children = goxPageFactory::createChildIterator(frameFilter(), item.get()))
            getPageTemplateFrameData(children.get(), child, root, document);
        parent.fChildren.push_back(std::move(child));
    }
    // Frames with equal frame order may end up in any sequence, as std::sort is not stable. The
    // order number itself is not written to the XML; only the sequence of elements carries it.
    std::sort(parent.fChildren.begin(), parent.fChildren.end(),
              [](const goxPageTemplateFrameData& a, const goxPageTemplateFrameData& b) {
                  return a.fFrameOrder < b.fFrameOrder;
              });
}

std::wstring goxPageTemplateFrameData::getXML() const
{
    goxXMLElement element;
    switch (fKind) {
    case PAGE:
        element.setElement(L"PageTemplate");
        element.setAttrValue(L"FormatVersion", L"1.0");
        element.setAttrValue(L"PagesInSpread", static_cast<int>(fPagesInSpread));
        element.setAttrValue(L"SpreadIndex", static_cast<int>(fSpreadIndex));
        break;
    case GROUP:
        element.setElement(L"Group");
        element.setAttrValue(L"X", fX);
        element.setAttrValue(L"Y", fY);
        break;
    default:
        element.setElement(L"Container");
        element.setAttrValue(L"Type", roleName(fFrameType));
        element.setAttrValue(L"layer", fLayer);
        element.setAttrValue(L"X", fX);
        element.setAttrValue(L"Y", fY);
        break;
    }
    element.setAttrValue(L"Id", fId);
    element.setAttrValue(L"Width", fWidth);
    element.setAttrValue(L"Height", fHeight);
    if (fChildren.empty())
        return element.toString(goxXMLElement::EMPTY_ELEMENT);
    // The same element yields both tags, so the children's XML, built recursively, lands between
    // them.
    std::wstring out = element.toString(goxXMLElement::START_TAG);
    for (const goxPageTemplateFrameData& child : fChildren)
        out += child.getXML();
    return out + element.toString(goxXMLElement::END_TAG);
}
