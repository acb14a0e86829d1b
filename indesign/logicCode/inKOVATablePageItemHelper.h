#pragma once
// A host table, or one cell of it, standing where the page item model expects a frame. The
// reference names a table model (kind 1) or one table frame, a part of a table in one column
// (kind 2); anything else gives kind 0 and neutral answers. A table is no frame: most answers
// come from the text frame that shows the table's anchor (the anchor frame), and operations that
// would move, resize or delete the table do nothing. Every answer is read from the host at the
// time of the call.
#include <memory>
#include <string>

#include "host/Table.h"
#include "host/TextFrames.h"
#include "inKOVAPageItemHelper.h"

namespace host {
class TableTextContainer;
}

class inKOVATablePageItemHelper : public inKOVAPageItemHelper {
public:
    // The whole table.
    explicit inKOVATablePageItemHelper(const host::UIDRef& table);
    // One cell of the table.
    inKOVATablePageItemHelper(const host::UIDRef& table, const host::GridAddress& cell);

    // --- goxPageItemHelper, in slot order ---
    // The point lies in any part of the table (1e-8 on every edge); the cell is not considered.
    bool isInItemBox(double x, double y) const override;
    void setPageItemIDData(const goxPageItemIDData& id) override;
    // The anchor frame's layer; empty when it cannot be reached.
    std::wstring getLayerName() const override;
    // The page item data of the page item that owns the anchor frame; one process-wide empty
    // holder when it cannot be reached. Tables keep none of their own.
    const goxKOVAPageItemDataHolder& getKOVAPageItemData() const override;
    void setKOVAPageItemData(const goxKOVAPageItemDataHolder& data) override;
    bool move(double dx, double dy) override;
    void destroy() override;
    double setBottom(double bottom) override;
    // The same table with no cell.
    std::unique_ptr<goxPageItemHelper> clone() const override;
    // False when the anchor frame's spread layer is locked or cannot be reached.
    bool canModify() const override;
    // False when a position-locked item lies above the frame of any shown part.
    bool canMove() const override;
    // Those of the story's first frame; -1 when it cannot be reached.
    int getPageIndex() const override;
    int getSpreadNumber() const override;
    // The anchor frame's place data.
    goxKOVAPlaceDataHolder getPlaceDataHolder() const override;

    // --- inKOVAPageItemHelper ---
    // Pasteboard bounds: a table model's first part; a table frame's bounds, or with a cell the
    // cell's bounds when this part shows it; the default rectangle otherwise.
    host::PMRect getLocation() const override;
    // The spline of the anchor frame.
    host::UIDRef getFrameUIDRef() const override;
    // Null: destroying a table deletes nothing.
    host::UIDRef releaseForDestroy() override;

    // --- Added here ---
    virtual void setSplitLinkageInfo(goxPageItemHelper* other);

    // 1 table model, 2 table frame, 0 neither.
    int getKind() const { return fKind; }
    const host::GridAddress& getCell() const { return fCell; }
    bool hasCell() const { return fCell.row != host::kBadCoord && fCell.col != host::kBadCoord; }
    // The table model: the reference itself, or the table frame's model; null for kind 0.
    host::UIDRef getModelUIDRef() const;
    // The frame-list index of the column that shows the table's anchor; an anchor in overset text
    // gives the last column, an empty list 0.
    static int32_t getFrameIndex(const host::TableTextContainer& container, const host::FrameList& frameList);

private:
    void setUIDType();
    // The story's frame list through the table's text container (asserted when missing); with
    // the container, when asked for.
    const host::FrameList* queryFrameList(const host::TableTextContainer** container = nullptr) const;
    // The column that shows the anchor; null when it cannot be reached.
    host::UIDRef getAnchorFrame() const;

    int fKind = 0;
    host::GridAddress fCell{host::kBadCoord, host::kBadCoord};
};
