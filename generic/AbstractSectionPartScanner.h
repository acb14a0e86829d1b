#pragma once
// Visits the parts of one page item's template section: the frames of its document whose data
// names a source, carries the same section ID and lies on the same layer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxPageItemFilter.h"

class goxPageItem;

class AbstractSectionPartScanner {
public:
    explicit AbstractSectionPartScanner(const goxPageItem* item);
    virtual ~AbstractSectionPartScanner() = default;
    // Called for each part found; true keeps the part (it then belongs to the subclass), false
    // has the scanner delete it.
    virtual bool processSectionPart(goxPageItem* part, int pageIndex) = 0;

    bool isMatchingSection(const goxKOVAPageItemDataHolder& data, const goxPageItem* part) const;
    // Without all, frames whose object is empty or is the parent object are left out. While a
    // document pass is open, the parts come from the pass's index of section parts.
    void scanItems(bool all);

    // The frames a search looks at: text, asset and group frames with groups entered; nothing
    // inside tables.
    static goxPageItemFilter partFilter();

protected:
    // Hands the part to the subclass when it belongs to the section; deletes it otherwise.
    void offer(std::unique_ptr<goxPageItem> part, int pageIndex, bool all);

    const goxPageItem* fItem;
    int32_t fSectionID = 0;
    std::wstring fLayerName;
    goxKOVAObjectRef fParentObject;
};

// Collects the parts in scan order; they go to the caller of getAll, who deletes them.
class PageItemSectionPartCollector : public AbstractSectionPartScanner {
public:
    using AbstractSectionPartScanner::AbstractSectionPartScanner;
    bool processSectionPart(goxPageItem* part, int pageIndex) override;
    std::vector<goxPageItem*> getAll(bool all);
    int getHighestPageIndex() const { return fHighestPageIndex; }

private:
    std::vector<goxPageItem*> fParts;
    int fHighestPageIndex = 0;
};
