/*
 * Makes a host graphic frame through the creator helper, then turns the item into a working asset
 * item by passing the new frame's helpers to the base class. One route records document, layer and
 * bounds and ends in create; the other, createInline, makes the frame in a story and places an
 * asset into it at once. Both share fCreated, so one item makes at most one frame.
 */
#include "goxPageItemAssetNew.h"

#include <vector>

#include "goxKOVAStringUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPageItemHelper.h"
#include "goxPlaceData.h"

namespace {

const std::wstring SCHEME = L"kova://";

}  // namespace

goxPageItemAssetNew::~goxPageItemAssetNew()
{
    fAssetNewHelper.reset();
}

bool goxPageItemAssetNew::setLayer(const std::wstring& layer, bool createLayer)
{
    return fAssetNewHelper && fAssetNewHelper->setLayer(layer, createLayer);
}

bool goxPageItemAssetNew::setLocation(const goxLocation& topLeft, double right, double bottom)
{
    return fAssetNewHelper && fAssetNewHelper->setLocation(topLeft, right, bottom);
}

bool goxPageItemAssetNew::setLocation(goxPageItemText& text)
{
    return fAssetNewHelper && fAssetNewHelper->setLocation(text);
}

bool goxPageItemAssetNew::setDocument(goxDocument& document)
{
    return fAssetNewHelper && fAssetNewHelper->setDocument(document);
}

void goxPageItemAssetNew::takeHelpers()
{
    // Uses fAssetNewHelper unchecked, so callers test it first. A null answer still drops the
    // helper held before.
    if (std::unique_ptr<goxPageItemHelper> helper = fAssetNewHelper->getPageItemHelper())
        fHelper = std::move(helper);
    else
        fHelper.reset();
    setAssetHelper(fAssetNewHelper->getPageItemAssetHelper());
}

bool goxPageItemAssetNew::create()
{
    // Also true after createInline, in which case no second frame is made.
    if (fCreated)
        return true;
    if (fAssetNewHelper && fAssetNewHelper->create()) {
        fCreated = true;
        takeHelpers();
    }
    return fCreated;
}

bool goxPageItemAssetNew::useTransformation(double& width, double& height, const std::wstring& transformation)
{
    if (transformation.size() < SCHEME.size() || transformation.compare(0, SCHEME.size(), SCHEME) != 0)
        return false;
    const size_t query = transformation.find(L'?');
    if (query == std::wstring::npos)
        return false;
    bool result = false;
    size_t position = query + 1;
    while (position <= transformation.size()) {
        size_t next = transformation.find(L'&', position);
        if (next == std::wstring::npos)
            next = transformation.size();
        std::wstring parameter = transformation.substr(position, next - position);
        position = next + 1;
        for (wchar_t& c : parameter)
            if (c == L'+')
                c = L' ';
        // Splitting at the last equals sign makes width=5=6 give the key width=5, which is
        // ignored.
        const size_t equals = parameter.rfind(L'=');
        if (equals == std::wstring::npos)
            continue;
        const std::wstring key = parameter.substr(0, equals);
        if (key != L"width" && key != L"height")
            continue;
        // A size the server cannot mean (none, negative, beyond any page) is not read.
        const double value = goxKOVAStringUtils::doubleFromString(parameter.substr(equals + 1));
        // The negated range also skips a NaN, which fails both comparisons. A skipped size keeps
        // an earlier one: width=80&width=0 gives 80, while width=80&width=90 gives 90.
        if (!(value > 0.0 && value <= kMaxLinkSize))
            continue;
        (key == L"width" ? width : height) = value;
        result = true;
    }
    return result;
}

bool goxPageItemAssetNew::createInline(goxPageItemText& text, long index, const goxContextID& context,
                                       const goxWorkspaceID& workspace, const std::wstring& versionObjectID,
                                       const goxAssetDetail& asset,
                                       goxKOVAPageItemDataHolder::AssetSizeOption sizeOption, double sizeValue)
{
    double width = kDefaultInlineSize;
    double height = kDefaultInlineSize;
    const bool transformed = useTransformation(width, height, asset.transformation);
    if (fCreated || !fAssetNewHelper)
        return fCreated;
    if (!fAssetNewHelper->createInline(text, index, width, height))
        return false;
    fCreated = true;
    // Needed before the steps below, because the host work of placing goes through the asset
    // helper.
    takeHelpers();

    goxPlaceData placeData;
    if (!workspace.empty()) {
        goxKOVAPageItemDataHolder data = getKOVAPageItemData();
        data.workspaceID = workspace;
        setKOVAPageItemData(data);
    }
    placeData.init(context);
    placeData.appendItem(asset.object, asset.referenceType, goxPlaceData::Asset);
    placeData.assetSizeValue = sizeValue;
    // The caller's sizeOption holds only when the link gave no size. A link with just width=120
    // leaves height at its default of 50, so the width decides the fit.
    if (transformed) {
        // Fit to the side the link sized; scale into the frame when it sized both or neither.
        const bool widthSet = width != kDefaultInlineSize;
        const bool heightSet = height != kDefaultInlineSize;
        if (widthSet && !heightSet)
            sizeOption = goxKOVAPageItemDataHolder::FIT_WIDTH_FIT_FRAME;
        else if (!widthSet && heightSet)
            sizeOption = goxKOVAPageItemDataHolder::FIT_HEIGHT_FIT_FRAME;
        else
            sizeOption = goxKOVAPageItemDataHolder::SCALE_TO_FRAME;
    }
    placeData.assetSizeOption = sizeOption;
    if (!versionObjectID.empty())
        placeData.addVersionObjectID(versionObjectID);

    // The placing finds the asset in the cache instead of asking the server.
    goxObjectRetrievalInterface::TempCachedAssets cached(context, workspace, asset.object,
                                                         std::vector<goxAssetDetail>{asset});
    // Has to run while cached is in scope, since the entry is temporary.
    place(placeData);
    return true;
}
