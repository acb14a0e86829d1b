/*
 * Grows one union box from single item boxes: both getLocation calls reset the shared state, feed
 * items through take and copy the result out. Without mounted items the base scanner delivers the
 * parts through processSectionPart, which ends in the same take. adjustSplitPoint leaves that
 * state alone and reads the mounted items directly.
 */
#include "PageItemLocationCalculator.h"

#include "goxPageItem.h"

void PageItemLocationCalculator::take(const goxPageItem* item)
{
    double l = 0, t = 0, r = 0, b = 0;
    if (!item || !item->getLocation(l, t, r, b, false, false))
        return;
    // The first box is copied, not compared, because the zeros set at reset would stretch a union
    // lying at positive coordinates to the origin.
    if (fFirst) {
        fLeft = l;
        fTop = t;
        fRight = r;
        fBottom = b;
        fFirst = false;
        return;
    }
    if (l < fLeft)
        fLeft = l;
    if (t < fTop)
        fTop = t;
    if (r > fRight)
        fRight = r;
    if (b > fBottom)
        fBottom = b;
}

void PageItemLocationCalculator::write(double& left, double& top, double& right, double& bottom) const
{
    left = fLeft;
    top = fTop;
    right = fRight;
    bottom = fBottom;
}

bool PageItemLocationCalculator::getLocation(double& left, double& top, double& right, double& bottom)
{
    fFirst = true;
    fLeft = fTop = fRight = fBottom = 0.0;
    if (!fItem)
        return false;
    if (fItem->getMountedItems().empty()) {
        scanItems(true);
    } else {
        for (const goxPageItem* item : fItem->getMountedItems())
            take(item);
    }
    write(left, top, right, bottom);
    return !fFirst;
}

bool PageItemLocationCalculator::getLocation(const std::vector<goxPageItem*>& items, double& left, double& top,
                                             double& right, double& bottom)
{
    fFirst = true;
    fLeft = fTop = fRight = fBottom = 0.0;
    for (const goxPageItem* item : items)
        take(item);
    write(left, top, right, bottom);
    return !fFirst;
}

void PageItemLocationCalculator::adjustSplitPoint(double& splitPoint, bool moveUp) const
{
    if (!fItem)
        return;
    const std::vector<goxPageItem*>& items = fItem->getMountedItems();
    const size_t n = items.size();
    // A moved point is tested against the items still to come, so moving up walks the list
    // backwards.
    for (size_t k = 0; k < n; ++k) {
        const goxPageItem* item = items[moveUp ? n - 1 - k : k];
        double l = 0, t = 0, r = 0, b = 0;
        if (!item || !item->getLocation(l, t, r, b, false, false))
            continue;
        // An item from 100 to 200 moves a split at 150 to 200, or to 100 with moveUp; a split at
        // 100 stays.
        if (splitPoint > t && goxPageItem::significantlyGreater(b, splitPoint))
            splitPoint = moveUp ? t : b;
    }
}

bool PageItemLocationCalculator::processSectionPart(goxPageItem* part, int)
{
    take(part);
    return false;
}
