#pragma once
// The model behind the publication view's grid of one planned page. It joins the page's plan as
// the server has it now, the plans mounted in the front document and the variant (and comparison
// variant) the user picked, into one entry per distinct cell ID, and answers per cell position
// (the rank of its cell ID in wide-string order): bounds, kind, texts, whether it lies on the plan
// or the page, whether the mounted content differs from the plan, highlight and selection, and
// what the cell holds in the document. Every getter answers its neutral value for a position out
// of range. Main thread only.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "goxCell.h"
#include "goxKOVADocDataHolder.h"
#include "goxObjectDetail.h"
#include "goxPagePlan.h"
#include "goxPlanMountRef.h"

class goxKOVAPlannedPageData {
public:
    class CellData {
    public:
        bool selected = false;
        bool highlighted = false;
        // Indexes into the plan's cells and into the mounted plan's cells of the shown cells
        // with this cell ID.
        std::vector<unsigned long> planCells;
        std::vector<unsigned long> mountedCells;
        // Version object IDs gathered from the plan cells' and the mounted cells' mounts.
        std::set<std::wstring> planVersions;
        std::set<std::wstring> mountedVersions;
        // What the view writes into the cell, in set order.
        std::set<std::wstring> texts;
    };

    goxKOVAPlannedPageData() = default;
    goxKOVAPlannedPageData(const goxKOVAPlannedPageData&) = default;
    goxKOVAPlannedPageData& operator=(const goxKOVAPlannedPageData&) = default;
    virtual ~goxKOVAPlannedPageData() = default;

    // Kept for the differences; the cells are not rebuilt.
    virtual void setDocData(const goxKOVADocDataHolder& data);
    // The planned page's detail (with its plan); clears the variants and rebuilds the cells.
    virtual void setPlan(const goxObjectDetail& plan);
    // The plans mounted in the document by plan object ID; ignored while no page is set.
    virtual void setMountedPlans(const std::map<std::wstring, goxPagePlan>& plans);
    // The variant shown and the one it is compared with (none: the variant itself); rebuilds.
    virtual void setVariant(const std::wstring& variant, const std::wstring& compareVariant);
    // No page any more; the cells stay until the next plan.
    virtual void clearPage();
    virtual bool havePage() const;
    virtual unsigned long getCellCount() const;
    virtual goxCell getCellInfo(unsigned long position) const;
    virtual std::set<int> getSelectedCells() const;
    virtual void setSelectedCell(unsigned long position);
    virtual void toggleCellSelected(int position);
    virtual std::vector<goxPlanMountRef> getMounted(int position) const;
    // The first plan cell's index; -1 without one.
    virtual int getPlanCell(unsigned long position) const;
    virtual bool cellOnPage(unsigned long position) const;
    virtual bool cellOnPlan(unsigned long position) const;
    // 0 nothing, 1 text, 2 asset, 3 object, 4 note.
    virtual int getCellType(unsigned long position) const;
    virtual unsigned long getCellTextCount(unsigned long position) const;
    virtual std::wstring getCellText(unsigned long position, unsigned long index) const;
    virtual bool getCellIsDiff(unsigned long position) const;
    virtual bool getCellSelected(unsigned long position) const;
    virtual bool getCellHighlighted(unsigned long position) const;

    // The cell at the position; null out of range.
    const CellData* getCellData(unsigned long position) const;
    // Builds the cells anew from the plan, the mounted plan and the variants (nothing without a
    // page); every selection is lost.
    void setupCells();

    enum CellType { kNoCell = 0, kTextCell = 1, kAssetCell = 2, kObjectCell = 3, kNoteCell = 4 };

private:
    CellData* cellAt(unsigned long position);
    // The mounted plan of this page; null when the page is not mounted.
    const goxPagePlan* mountedPlan() const;
    static int cellType(const goxPagePlan& plan, unsigned long index);

    goxKOVADocDataHolder docData;
    std::map<std::wstring, CellData> cells;
    bool hasPage = false;
    goxObjectDetail planDetail;
    std::map<std::wstring, goxPagePlan> mountedPlans;
    std::wstring variant;
    std::wstring compareVariant;
};
