/*
 * Fills the result grid's list from the server and answers questions about its items. A browse or
 * a search yields objects that are sorted, wrapped in fresh items, given an image path or an icon
 * name, and then announced on the widget's subject. Pictures are decoded only when one is asked
 * for, and a finished one stays with its item until the list is replaced. Clicks and partial
 * redraws rely on the registered rectangles, so they follow the last paint and not the list
 * itself.
 */
#include "inKOVAImageSearchWidgetData.h"

#include <algorithm>

#include "goxKOVAAssetUtils.h"
#include "goxKOVAIconUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxSearchParameters.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "host/Graphics.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "host/WaitCursor.h"
#include "host/ui/Appearance.h"
#include "inKOVACompatUtils.h"
#include "inKOVAUIDialogSupport.h"

namespace inKOVAImageSearchLocal {

constexpr int32_t kAssetKind = 2;
constexpr int32_t kClassificationKind = 3;

// Each part × 255, truncated.
RGBColor toRGB8(const host::ui::RGBColor& colour)
{
    // The cast drops the fraction, so 0.5 becomes 127 (from 127.5) and 1.0 becomes 255. Nothing is
    // clamped, so the parts have to lie in 0..1.
    return {static_cast<uint16_t>(colour.red * 255.0), static_cast<uint16_t>(colour.green * 255.0),
            static_cast<uint16_t>(colour.blue * 255.0)};
}

} // namespace inKOVAImageSearchLocal

namespace is = inKOVAImageSearchLocal;

// Handed to std::sort, so it must stay a strict weak order: two objects of one type with equal
// names count as equivalent, and std::sort promises nothing about their order among themselves.
bool inKOVAImageSearchWidgetData::displayOrder(const goxObjectDetail& a, const goxObjectDetail& b)
{
    const std::wstring& typeA = a.object.getObjectTypeID();
    const std::wstring& typeB = b.object.getObjectTypeID();
    if (typeA != typeB) {
        const bool classA = goxUIDBInterface::getObjectTypeKind(a.object) == is::kClassificationKind;
        const bool classB = goxUIDBInterface::getObjectTypeKind(b.object) == is::kClassificationKind;
        // Exactly one of the two is a classification here, and it goes first whatever the type IDs
        // or names say.
        if (classA != classB)
            return classA;
        // Both classifications or neither: by type ID, so that the order stays strict and weak.
        return typeA < typeB;
    }
    // Wide-character codes over the shorter length, then the shorter name first.
    return a.name < b.name;
}

void inKOVAImageSearchWidgetData::search(const std::wstring& text, bool caseSensitive, bool freeText)
{
    // Lives until the method returns, so the wait cursor also covers the preview download inside
    // showObjects.
    host::AcquireWaitCursor wait;
    goxSearchParameters parameters;
    parameters.searchTypes = {static_cast<goxSearchParameters::SearchType>(3),
                              static_cast<goxSearchParameters::SearchType>(2)};
    parameters.searchString = text;
    parameters.caseSensitive = caseSensitive;
    parameters.firstResult = 0;
    // The limit goes out with the request and the sort runs on what came back, so display order
    // has no say in which matches make the list.
    parameters.resultCount = kSearchLimit;
    parameters.searchFreeText = freeText;
    // Only showClassification changes this location. A search leaves it alone, so a second search
    // looks below the same classification and not below the first one's results.
    parameters.searchUnder = fHierarchyLocation.object;
    std::vector<goxObjectDetail> results = goxUIDBFacade::it()->search(parameters, false);
    std::sort(results.begin(), results.end(), displayOrder);
    showObjects(results);
}

void inKOVAImageSearchWidgetData::showClassification(const goxObjectDetail& classification)
{
    goxUIDBFacade* facade = goxUIDBFacade::it();
    std::vector<goxObjectDetailRequest> requests;
    requests.push_back(facade->createObjectDetailRequest(classification.object));
    // The sub-selector of the source without name is the child set.
    if (!requests.back().setGetObjectDetails()->getSelector(std::wstring()))
        goxAssert::method(GOX_SITE, "child set should always have a value");
    const std::vector<goxObjectDetail> replies = facade->getObjectList(requests);
    // Leaving here keeps the old items, selection and location together, since none of them has
    // been touched yet.
    if (replies.size() != 1)
        return;
    std::vector<goxObjectDetail> children = replies.front().getChildren();
    // The index moves on only past a child that is kept, because erase shifts the next one into
    // its place. With kinds 2, 5, 3 the 5 is erased at index 1, and the 3 is then tested at index
    // 1 too.
    for (size_t i = 0; i < children.size();) {
        const int32_t kind = goxUIDBInterface::getObjectTypeKind(children[i].object);
        if (kind == is::kAssetKind || kind == is::kClassificationKind)
            ++i;
        else
            children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
    }
    std::sort(children.begin(), children.end(), displayOrder);
    // Must come before showObjects, which destroys the old items and then notifies: the copy is
    // made while a reference into the old list would still be valid, and observers already read
    // the new location.
    fHierarchyLocation = classification;
    showObjects(children);
}

void inKOVAImageSearchWidgetData::showObjects(const std::vector<goxObjectDetail>& objects)
{
    // Destroys the previews along with the items, so a record pointer obtained from getPreview
    // must not be kept across a change of the list.
    fItems.clear();
    for (const goxObjectDetail& object : objects)
        fItems.push_back(std::make_unique<ItemData>(object));
    // Runs before the notifications so that observers find paths and icon names in place. The list
    // is shown even when this fails; its assets then have neither, and getPreview returns null for
    // them.
    downloadPreviews();
    // Set directly and not through selectItem, which would invalidate rectangles by index although
    // the indexes now mean other items.
    fSelection = -1;
    notify(kinKOVAImageSearchSelectionChangedMessage);
    notify(kinKOVAImageSearchItemsChangedMessage);
}

bool inKOVAImageSearchWidgetData::downloadPreviews()
{
    goxUIDBFacade* facade = goxUIDBFacade::it();
    const goxContextID context = facade->getCurrentVersion().contextID;
    const goxWorkspaceID workspace = facade->getCurrentVersion().workspaceID;
    std::vector<goxObjectDetailRequest> requests;
    // Entry n is the position in fItems of the item that request n was made for. With a
    // classification followed by two assets it holds 1 and 2, so reply 0 belongs to item 1.
    std::vector<size_t> indexes;
    for (size_t i = 0; i < fItems.size(); ++i) {
        ItemData& item = *fItems[i];
        const int32_t kind = goxUIDBInterface::getObjectTypeKind(item.detail.object);
        if (kind == is::kAssetKind) {
            requests.emplace_back(workspace, context, item.detail.object, facade->getDisplayContextID(), L"", L"");
            goxObjectDetailSelector* selector = requests.back().setGetObjectDetails();
            // The attributes are asked for along with the asset because they are stored in the
            // item's detail below.
            selector->getAllAttr = true;
            selector->getAllAsset = true;
            selector->assetForm = 1;
            indexes.push_back(i);
        } else if (kind == is::kClassificationKind && item.detail.object.getObjectTypeID() == L"Version") {
            item.iconName = L"Version.gif";
        } else {
            item.iconName = item.detail.userTypeID;
        }
    }
    // A list without assets needs no server call; its icon names are already set.
    if (requests.empty())
        return true;
    const std::vector<goxObjectDetail> replies = facade->getObjectList(requests);
    // Replies are matched to requests by position alone, so with a different number none can be
    // assigned. Icon names set in the loop above remain.
    if (replies.size() != requests.size()) {
        goxShowAlert::method(GOX_SITE, "0xa7b00kKOVAImageSearchUnexpectedReplyKey", goxLog::error);
        return false;
    }
    for (size_t n = 0; n < replies.size(); ++n) {
        ItemData& item = *fItems[indexes[n]];
        const goxObjectDetail& reply = replies[n];
        // Only the first asset counts. Without content the item falls back to the icon of its user
        // type, so an item never holds both an image path and an icon name.
        if (reply.assets.empty() || !reply.assets.front().hasContent()) {
            item.iconName = item.detail.userTypeID;
            continue;
        }
        item.imagePath = goxKOVAAssetUtils::getAssetDetailIncID(context, workspace, reply.assets.front(), true);
        // Makes the attribute values part of what getObject returns for this item.
        item.detail.attributeValues = reply.attributeValues;
    }
    return true;
}

int32_t inKOVAImageSearchWidgetData::itemAt(const host::PMPoint& point) const
{
    // Edges belong to the rectangle, so where two touch at x = 50, a point at exactly 50 goes to
    // the one registered first.
    constexpr double kSlack = 1e-8;
    for (const ItemLocation& location : fLocations)
        if (location.rect.left - kSlack <= point.x && point.x <= location.rect.right + kSlack &&
            location.rect.top - kSlack <= point.y && point.y <= location.rect.bottom + kSlack)
            return location.index;
    return -1;
}

goxObjectDetail inKOVAImageSearchWidgetData::getObject(int32_t index) const
{
    if (index < 0 || index >= count())
        return goxObjectDetail();
    return fItems[static_cast<size_t>(index)]->detail;
}

bool inKOVAImageSearchWidgetData::hasImageData(int32_t index) const
{
    return index >= 0 && index < count() && !fItems[static_cast<size_t>(index)]->imagePath.empty();
}

std::wstring inKOVAImageSearchWidgetData::iconName(int32_t index) const
{
    return index >= 0 && index < count() ? fItems[static_cast<size_t>(index)]->iconName : std::wstring();
}

std::wstring inKOVAImageSearchWidgetData::imagePath(int32_t index) const
{
    return index >= 0 && index < count() ? fItems[static_cast<size_t>(index)]->imagePath : std::wstring();
}

const host::ui::AGMImageRecord* inKOVAImageSearchWidgetData::getPreview(int32_t index)
{
    if (index < 0 || index >= count())
        return nullptr;
    ItemData& item = *fItems[static_cast<size_t>(index)];
    // A record counts as finished, so later paints skip the file and the decoder.
    if (item.preview.record)
        return item.preview.record.get();
    if (!item.imagePath.empty())
        return item.getImagePreview();
    if (!item.iconName.empty())
        return item.getIconPreview();
    return nullptr;
}

const host::ui::AGMImageRecord* inKOVAImageSearchWidgetData::ItemData::getImagePreview()
{
    const host::IDFile file(goxKOVAStringUtils::toUTF8(imagePath));
    // Opened only to find out whether the file can be read; the rendering below is given the file
    // itself.
    if (!host::StreamUtil::CreateFileStreamRead(file)) {
        // Told once: the view asks again on every paint.
        if (!unreadableTold)
            goxReportError::method(GOX_SITE, "Unable to open file %ls", imagePath.c_str());
        unreadableTold = true;
        return nullptr;
    }
    if (!inKOVACompatUtils::getCurrentISession()) {
        goxAssert::method(GOX_SITE, "serviceRegistry");
        return nullptr;
    }
    bool rendered = false;
    if (!preview.render(file, kPreviewSize, kPreviewSize, 0xFF, false, &rendered))
        return nullptr;
    // A file the provider could not render is left without preview; the next paint tries again.
    if (!rendered) {
        // Needed because getPreview takes an existing record for a finished picture and would not
        // render again.
        preview.free();
        return nullptr;
    }
    return preview.record.get();
}

const host::ui::AGMImageRecord* inKOVAImageSearchWidgetData::ItemData::getIconPreview()
{
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    auto* colors = session ? dynamic_cast<host::ui::IInterfaceColors*>(session->queryInterface(host::ui::IID_IINTERFACECOLORS))
                           : nullptr;
    if (!colors) {
        goxAssert::method(GOX_SITE, "colors");
        return nullptr;
    }
    host::ui::RGBColor highlight;
    host::ui::RGBColor background;
    colors->GetRGBColor(host::ui::InterfaceColors::kHighlightBackground, highlight);
    colors->GetRGBColor(host::ui::InterfaceColors::kPanelBackground, background);
    goxKOVAIconUtils::goxKOVAUIData* decoded = nullptr;
    if (!goxKOVAIconUtils::loadGIF(iconName, 200, 200, is::toRGB8(background), is::toRGB8(highlight), decoded) ||
        !decoded)
        return nullptr;
    const auto width = static_cast<uint32_t>(decoded->width);
    const auto height = static_cast<uint32_t>(decoded->height);
    // The pixels are copied into the item, so the record does not point into the decoder's buffer.
    preview.pixels = decoded->imageBuffer;
    // Cuts or zero-fills to three bytes per pixel, so that the record's size matches its buffer:
    // 16 × 16 needs 768 bytes in rows of 48. It has to precede taking the data pointer below,
    // since resizing can move the buffer.
    preview.pixels.resize(static_cast<size_t>(width) * height * 3);
    preview.record = std::make_unique<host::ui::AGMImageRecord>();
    preview.record->bounds = {0, 0, static_cast<double>(width), static_cast<double>(height)};
    preview.record->baseAddr = preview.pixels.data();
    preview.record->byteWidth = static_cast<int32_t>(width * 3);
    preview.width = width;
    preview.height = height;
    return preview.record.get();
}

void inKOVAImageSearchWidgetData::selectItem(int32_t index)
{
    // As unsigned, -1 becomes 4294967295, so one comparison catches negative and too large
    // indexes. With an empty list every index ends as -1.
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(count()))
        index = -1;
    invalidateItem(fSelection);
    fSelection = index;
    invalidateItem(fSelection);
    // Told even when the same item is selected again.
    notify(kinKOVAImageSearchSelectionChangedMessage);
}

void inKOVAImageSearchWidgetData::invalidateItem(int32_t index)
{
    host::ui::ControlView* view = GetWidget() ? GetWidget()->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    // An item that has no registered rectangle causes no redraw.
    for (const ItemLocation& location : fLocations)
        if (location.index == index)
            view->Invalidate(location.rect);
}

void inKOVAImageSearchWidgetData::notify(host::ClassID change)
{
    host::ui::Subject* subject = GetWidget() ? GetWidget()->query<host::ui::Subject>() : nullptr;
    if (!subject) {
        goxAssert::method(GOX_SITE, "subject");
        return;
    }
    // No payload is sent; an observer has to read the new state from the data.
    subject->Change(change, kinKOVAImageSearchChangeProtocol, nullptr);
}

bool inKOVAImageSearchWidgetData::registerWith(host::PlugInRegistrar& registrar)
{
    bool ok = registrar.defineWidgetClass(kinKOVAImageSearchResultsBoss, host::ui::kCustomViewWidgetBoss,
                                          "inKOVAImageSearchResults");
    // The interface is added only if the class could be defined.
    return ok && registrar.addWidgetInterface(kinKOVAImageSearchResultsBoss, IinKOVAImageSearchWidgetData::kIID,
                                              inKOVAUIMakeInterface<inKOVAImageSearchWidgetData>());
}
