#pragma once
// Measures a template section: the union box of its parts (or of the mounted items of the page
// item it is built on), and where a split line may cut without cutting a mounted item.
#include <vector>

#include "AbstractSectionPartScanner.h"

class PageItemLocationCalculator : public AbstractSectionPartScanner {
public:
    explicit PageItemLocationCalculator(const goxPageItem* item) : AbstractSectionPartScanner(item) {}

    // The box of the item's section: of its mounted items, or without any of every part found.
    // False (zeros) when nothing was measured; outputs unchanged without item.
    bool getLocation(double& left, double& top, double& right, double& bottom);
    // The union box of the items (null entries skipped); false (zeros) for none.
    bool getLocation(const std::vector<goxPageItem*>& items, double& left, double& top, double& right,
                     double& bottom);
    // Moves the point off every mounted item it cuts: below it (moveUp false) or above it.
    void adjustSplitPoint(double& splitPoint, bool moveUp) const;
    // Widens the union by the part's box; always false, so the scanner deletes the part.
    bool processSectionPart(goxPageItem* part, int pageIndex) override;

private:
    void take(const goxPageItem* item);
    void write(double& left, double& top, double& right, double& bottom) const;

    bool fFirst = true;
    double fLeft = 0.0;
    double fTop = 0.0;
    double fRight = 0.0;
    double fBottom = 0.0;
};
