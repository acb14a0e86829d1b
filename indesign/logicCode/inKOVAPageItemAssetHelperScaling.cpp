// The asset helper's scaling, fitting, tiling, alignment and frame sizing.
#include <algorithm>
#include <cmath>
#include <memory>

#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/Geometry.h"
#include "host/LayoutCommands.h"
#include "host/LayoutUtils.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemHelper.h"

namespace {

// Absorbs rounding noise when lengths are compared; a side no longer than this counts as having no
// extent.
constexpr double kLengthTolerance = 1e-8;
// Compared with a plain factor in scaleToFrame but with percentages in sizeImage; in both, a
// smaller difference issues no command.
constexpr double kScaleTolerance = 1e-4;

// Images are measured and transformed in this same space, so a factor derived from a measured
// width acts along the axis that was measured.
const host::CoordinateSpace kParentSpace{1, host::PMMatrix()};

host::PMRect boundsOf(const host::UIDRef& item, const host::CoordinateSpace& space, int32_t selector)
{
    const host::BoundsUtils* boundsUtils = host::QueryUtils<host::BoundsUtils>();
    if (!boundsUtils) {
        goxAssert::method(GOX_SITE, "boundsUtils");
        return host::PMRect();
    }
    return boundsUtils->GetBounds(item, space, selector);
}

// The frame's path bounds in its inner coordinates; false (asserted) without its geometry.
bool frameBounds(const host::UIDRef& frame, host::PMRect& bounds)
{
    const host::Database* db = frame.GetDataBase();
    if (!db || !db->query<host::Geometry>(frame.GetUID())) {
        goxAssert::method(GOX_SITE, "frameGeom");
        return false;
    }
    // Images are direct children of the frame, so their parent space is this inner space. The
    // callers rely on that when they subtract one from the other without converting.
    bounds = boundsOf(frame, inKOVACompatUtils::getInnerCoordinateSpace(), host::BoundsUtils::kPathBounds);
    return true;
}

// Gives the smaller of the two axis scales in percent. Signs are dropped so that a mirrored image
// still has a positive scale: -0.5 and 0.6 give 50. An unreadable scale counts as 100, so
// sizeImage then treats the image as unscaled.
double getItemScale(const host::UIDRef& item)
{
    const host::TransformFacade* transformFacade = host::QueryUtils<host::TransformFacade>();
    if (!transformFacade) {
        goxAssert::method(GOX_SITE, "transformFacade");
        return 100.0;
    }
    double sx = 0, sy = 0;
    if (!transformFacade->GetItemScale(item, kParentSpace, &sx, &sy))
        return 100.0;
    return 100.0 * std::min(std::fabs(sx), std::fabs(sy));
}

// The image's factor to reach `target` from `size`, capped by the maximum scale; 0 when the
// image has no size to scale.
double fitFactor(double target, double size, const goxKOVAPageItemDataHolder& frameData)
{
    // The negated comparisons also catch NaN. A target of zero arises when the gaps use up the
    // frame: width 100 for 5 images with gap 20 leaves (100 - 100) / 5 = 0, and the image keeps
    // its size.
    if (!(size > kLengthTolerance) || !(target > 0))
        return 0;
    double s = target / size * 100.0;
    const double maxScale = frameData.getAssetScale();
    // A size of 400 with a target of 300 gives 75 percent; a maximum of 50 lowers that to 50. A
    // maximum of 0 or less means no cap.
    if (maxScale > 0 && maxScale <= s)
        s = maxScale;
    return s;
}

} // namespace

// The percentage is relative to the item's present size, so calls multiply: 50 applied twice
// leaves a quarter of the width. For an absolute scale the caller has to divide by the current one
// first, as sizeImage does.
bool inKOVAPageItemAssetHelper::scaleItemCmd(const host::UIDRef& item, double percent)
{
    std::unique_ptr<host::Command> transformCmd = host::CmdUtils::CreateCommand(host::kTransformPageItemsCmdBoss);
    if (!transformCmd) {
        goxAssert::method(GOX_SITE, "transformCmd");
        return false;
    }
    host::TransformCmdData* transformData = transformCmd->query<host::TransformCmdData>();
    if (!transformData) {
        goxAssert::method(GOX_SITE, "transformData");
        return false;
    }
    const host::Database* db = item.GetDataBase();
    const host::Geometry* itemGeom = db ? db->query<host::Geometry>(item.GetUID()) : nullptr;
    if (!itemGeom) {
        goxAssert::method(GOX_SITE, "itemGeom");
        return false;
    }
    // The box comes in the item's own coordinates and has to be converted before its corner is
    // taken, because the matrix is applied in the parent's space.
    host::PMRect box = itemGeom->GetBoundingBox();
    inKOVACompatUtils::InnerToParent(item, box);
    // About the top-left corner: an image sized after it was moved to its tile keeps its place
    // there (about its centre it would leave the tile, overlapping its neighbours or the frame's
    // edge).
    const host::PMPoint corner{box.left, box.top};
    const double s = percent / 100.0;
    host::PMMatrix matrix;
    matrix.a = s;
    matrix.d = s;
    transformData->Set(kParentSpace, corner, matrix, 2);
    transformCmd->SetItemList(host::UIDList(item));
    return inKOVALogicUtils::processCommand(transformCmd.get());
}

bool inKOVAPageItemAssetHelper::fitAssetToFrameWidth(const goxKOVAPageItemDataHolder& frameData, unsigned long n,
                                                     double gap)
{
    const host::UIDList images = getDataLinkRefList();
    return images.empty() || fitWidth(images.GetRef(0), frameData, n, gap);
}

bool inKOVAPageItemAssetHelper::fitAssetToFrameHeight(const goxKOVAPageItemDataHolder& frameData, unsigned long n,
                                                      double gap)
{
    const host::UIDList images = getDataLinkRefList();
    return images.empty() || fitHeight(images.GetRef(0), frameData, n, gap);
}

// No image is a failure here, while fitAssetToFrameWidth and fitAssetToFrameHeight count it as
// success.
bool inKOVAPageItemAssetHelper::scaleAssetToFrame(const goxKOVAPageItemDataHolder& frameData, unsigned long n)
{
    const host::UIDList images = getDataLinkRefList();
    if (images.empty()) {
        goxLogMessage::error(GOX_SITE, "scaleAssetToFrame failed - asset list size %d\n", 0);
        return false;
    }
    return scaleToFrame(images.GetRef(0), frameData, n);
}

bool inKOVAPageItemAssetHelper::fitWidth(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData,
                                         unsigned long n, double gap)
{
    host::PMRect frame;
    if (!frameBounds(fFrame, frame))
        return false;
    // Takes one gap off per image: width 300, n 3 and gap 10 give (300 - 30) / 3 = 90.
    // handleTiling then steps by 100, so the third image ends at 290 and still fits. With n 0 the
    // gap is ignored.
    const double target = n != 0 ? (frame.Width() - gap * n) / n : frame.Width();
    const double w = boundsOf(image, kParentSpace, host::BoundsUtils::kOuterStrokeBounds).Width();
    if (std::fabs(w - target) < kLengthTolerance)
        return true;
    const double s = fitFactor(target, w, frameData);
    return s == 0 || scaleItemCmd(image, s);
}

bool inKOVAPageItemAssetHelper::fitHeight(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData,
                                          unsigned long n, double gap)
{
    host::PMRect frame;
    if (!frameBounds(fFrame, frame))
        return false;
    // The same split along the height: 200 for 2 images with gap 10 gives (200 - 20) / 2 = 90.
    const double target = n != 0 ? (frame.Height() - gap * n) / n : frame.Height();
    const double h = boundsOf(image, kParentSpace, host::BoundsUtils::kPathBounds).Height();
    if (std::fabs(h - target) < kLengthTolerance)
        return true;
    const double s = fitFactor(target, h, frameData);
    return s == 0 || scaleItemCmd(image, s);
}

bool inKOVAPageItemAssetHelper::scaleToFrame(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData,
                                             unsigned long n)
{
    host::PMRect frame;
    if (!frameBounds(fFrame, frame))
        return false;
    double W = frame.Width(), H = frame.Height();
    const host::PMRect item = boundsOf(image, kParentSpace, host::BoundsUtils::kOuterStrokeBounds);
    const double w = item.Width(), h = item.Height();
    // Unlike in fitWidth, a single image gets the full frame with no gap taken off. With several,
    // the side along the tiling direction is divided: 300 by 200 for 3 images across with gap 10
    // becomes 90 by 200.
    if (n > 1) {
        if (frameData.multiAcross)
            W = (W - n * frameData.gap) / n;
        else
            H = (H - n * frameData.gap) / n;
    }
    // A side without extent gives no factor; an image without any is left as it is.
    const bool hasW = w > kLengthTolerance, hasH = h > kLengthTolerance;
    if (!hasW && !hasH)
        return true;
    // The smaller factor keeps the whole image inside its share: 180 by 100 in 90 by 200 gives
    // min(2, 0.5) = 0.5. This is a plain factor, not a percentage, hence the conversions by 100
    // below.
    double s = hasW && hasH ? std::min(H / h, W / w) : hasW ? W / w : H / h;
    const double maxScale = frameData.getAssetScale();
    if (maxScale > 0)
        s = std::min(s, maxScale / 100.0);
    if (!(s > 0))
        return true;
    if (std::fabs(s - 1) > kScaleTolerance)
        return scaleItemCmd(image, s * 100.0);
    return true;
}

bool inKOVAPageItemAssetHelper::sizeImage(const host::UIDRef& image, const goxKOVAPageItemDataHolder& frameData,
                                          unsigned long count, double scale, bool reused)
{
    switch (static_cast<int32_t>(frameData.getAssetSizeOption())) {
    case 0:
    case 3:
    case 6:
        // Images running across share the width; for images running down 0 is passed, which allows
        // the full width. The height case below mirrors this.
        return fitWidth(image, frameData, frameData.multiAcross ? count : 0, frameData.gap);
    case 1:
    case 7:
        return fitHeight(image, frameData, frameData.multiAcross ? 0 : count, frameData.gap);
    case 4:
    case 8:
        return scaleToFrame(image, frameData, count);
    default:
        break;
    }
    // Fixed scales. A scale of 0 (no maximum set for the options that take it) asks for nothing.
    if (!(scale > 0))
        return true;
    if (!reused)
        return std::fabs(scale - 100.0) < kScaleTolerance || scaleItemCmd(image, scale);
    // A reused image already carries a scale, and scaleItemCmd multiplies: to get from 50 to a
    // wanted 75 it needs 75 * 100 / 50 = 150 percent.
    const double current = getItemScale(image);
    if (!(current > 0) || std::fabs(scale - current) < kScaleTolerance)
        return true;
    return scaleItemCmd(image, scale * 100.0 / current);
}

// Overwrites x and y but lets extent only grow, so over several images the last one decides where
// the next import goes. Without frame geometry the three values stay as they were.
void inKOVAPageItemAssetHelper::adjustPositions(const host::UIDRef& image, double& x, double& y, double& extent,
                                                bool across, double gap)
{
    host::PMRect frame;
    if (!frameBounds(fFrame, frame))
        return;
    const host::PMRect item = boundsOf(image, kParentSpace, host::BoundsUtils::kPathBounds);
    if (across) {
        // An image from (0, 0) to (100, 80) in the frame with gap 5 gives x 105, y 0 and an extent
        // of at least 85.
        x = item.right - frame.left + gap;
        y = item.top - frame.top;
        extent = std::max(extent, item.bottom - frame.top + gap);
    } else {
        y = item.bottom - frame.top + gap;
        x = item.left - frame.left;
        extent = std::max(extent, item.right - frame.left + gap);
    }
}

// Expects the image to be placed at (x, y) and scaled already, since its present bounds decide
// whether it fits.
bool inKOVAPageItemAssetHelper::handleTiling(const host::UIDRef& image, double& x, double& y, double& extent,
                                             bool across, double gap)
{
    host::PMRect F;
    if (!frameBounds(fFrame, F))
        return false;
    const host::PMRect I = boundsOf(image, kParentSpace, host::BoundsUtils::kPathBounds);
    const double w = I.Width(), h = I.Height();
    double dx = 0, dy = 0;
    if (across) {
        if (I.right <= F.right + kLengthTolerance) {
            extent = std::max(extent, I.bottom - F.top + gap);
            x = x + w + gap;
            return true;
        }
        // Too wide even from the left edge: another row would not help, so the image stays and the
        // next one begins a new row below it.
        if (std::fabs(I.left - F.left) < kLengthTolerance) {
            extent = std::max(extent, I.bottom - F.top + gap);
            y = extent;
            x = 0;
            return true;
        }
        // Example with frame width 200 and gap 10: a 120 by 80 image left x 130 and extent 90, so
        // a 100 by 60 image would end at 230. It moves by (-130, 90); then y is 90, x 110 and
        // extent 90 + 60 + 10 = 160. y has to take extent before extent advances.
        dx = F.left - I.left;
        dy = extent - (I.top - F.top);
        y = extent;
        x = w + gap;
        extent = extent + h + gap;
    } else {
        if (I.bottom <= F.bottom + kLengthTolerance) {
            extent = std::max(extent, I.right - F.left + gap);
            y = y + h + gap;
            return true;
        }
        if (std::fabs(I.top - F.top) < kLengthTolerance) {
            extent = std::max(extent, I.right - F.left + gap);
            x = extent;
            y = 0;
            return true;
        }
        dx = extent - (I.left - F.left);
        dy = F.top - I.top;
        x = extent;
        y = h + gap;
        extent = extent + w + gap;
    }
    // The offsets are in the frame's inner coordinates and go with true; alignContent passes
    // pasteboard offsets with false.
    if (dx != 0 || dy != 0)
        return inKOVAPageItemHelper::move(image, dx, dy, true);
    return true;
}

void inKOVAPageItemAssetHelper::alignContent()
{
    const int32_t alignment = inKOVAPageItemHelper(fFrame).getKOVAPageItemData().imageAlignment;
    if (alignment == 0)
        return;
    const host::UIDList images = getDataLinkRefList();
    if (images.empty())
        return;
    const host::CoordinateSpace pasteboard = inKOVACompatUtils::getPasteboardCoordinateSpace();
    double maxRight = boundsOf(images.GetRef(0), pasteboard, host::BoundsUtils::kOuterStrokeBounds).right;
    for (size_t i = 1; i < images.size(); ++i) {
        const double right = boundsOf(images.GetRef(i), pasteboard, host::BoundsUtils::kOuterStrokeBounds).right;
        if (right > maxRight + kLengthTolerance)
            maxRight = right;
    }
    // One offset, taken from the rightmost edge, serves for the whole set, so tiles keep their
    // arrangement. Frame right 500 and images up to 440 leave 60; alignment 1 moves them by 30.
    // Images sticking out to the right give a negative offset and move left.
    double d = inKOVAPageItemHelper::getLocation(fFrame).right - maxRight;
    if (alignment == 1)
        d *= 0.5;
    for (size_t i = 0; i < images.size(); ++i) {
        if (!inKOVAPageItemHelper::move(images.GetRef(i), d, 0, false)) {
            goxLogMessage::error(GOX_SITE, "Align Content Failed");
            return;
        }
    }
}

bool inKOVAPageItemAssetHelper::sizeFrameToContent()
{
    if (!inKOVAPageItemHelper(fFrame).canMove()) {
        goxLogMessage::warning(GOX_SITE, "sizeFrameToContent ignored - frame cannot move");
        return true;
    }
    const host::UIDList images = getDataLinkRefList();
    if (images.empty())
        return true;
    const host::CoordinateSpace pasteboard = inKOVACompatUtils::getPasteboardCoordinateSpace();
    host::PMRect U = boundsOf(images.GetRef(0), pasteboard, host::BoundsUtils::kOuterStrokeBounds);
    for (size_t i = 1; i < images.size(); ++i) {
        const host::PMRect r = boundsOf(images.GetRef(i), pasteboard, host::BoundsUtils::kOuterStrokeBounds);
        if (r.left < U.left - kLengthTolerance)
            U.left = r.left;
        if (r.top < U.top - kLengthTolerance)
            U.top = r.top;
        if (r.right > U.right + kLengthTolerance)
            U.right = r.right;
        if (r.bottom > U.bottom + kLengthTolerance)
            U.bottom = r.bottom;
    }
    // Sizes alone decide whether a command is needed. When one is, setLocation receives the whole
    // union, so the frame takes over its position as well.
    const host::PMRect frame = inKOVAPageItemHelper::getLocation(fFrame);
    if (std::fabs(frame.Height() - U.Height()) >= kLengthTolerance || std::fabs(frame.Width() - U.Width()) >= kLengthTolerance)
        return inKOVAPageItemHelper(fFrame).setLocation(U);
    return true;
}

host::PMRect inKOVAPageItemAssetHelper::getLocation() const
{
    const host::UIDList images = getDataLinkRefList();
    if (images.size() != 1)
        return host::PMRect();
    const host::Database* db = images.GetDataBase();
    const host::Geometry* itemGeom = db->query<host::Geometry>(images[0]);
    if (!itemGeom) {
        goxAssert::method(GOX_SITE, "itemGeom");
        return host::PMRect();
    }
    // The bounding box is in the image's own coordinates; the matrix brings it to the pasteboard.
    return itemGeom->GetInnerToPasteboardMatrix().transform(itemGeom->GetBoundingBox());
}

std::vector<goxSpaceUsageModel::Rectangle> inKOVAPageItemAssetHelper::getSpaceUsage() const
{
    const host::PMRect r = getLocation();
    return {goxSpaceUsageModel::Rectangle(r.left, r.top, r.right, r.bottom)};
}
