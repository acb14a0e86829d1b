#pragma once
// The abstract host frame: a goxPageItem asks every question about the real frame (geometry,
// layer, the data persisted on it) through this interface, whose body the host layer supplies
// (inKOVAPageItemHelper). Deleting a helper never deletes the host frame. The operations keep the
// order of the virtual table.
#include <memory>
#include <string>

#include "goxBaseClass.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageItemIDData.h"

class goxPageItem;
class goxVersionedRef;

class goxPageItemHelper : public goxBaseClass {
public:
    // True when both stand for the same host frame; false for null.
    virtual bool equals(const goxPageItemHelper* other) const = 0;
    virtual bool isInItemBox(double x, double y) const = 0;
    // The helper now stands for the frame with that ID.
    virtual void setPageItemIDData(const goxPageItemIDData& id) = 0;
    virtual std::wstring getLayerName() const = 0;
    // The frame's bounds in page coordinates.
    virtual bool getLocation(double& left, double& top, double& right, double& bottom) const = 0;
    // The frame's persisted data (an empty holder when none); the reference stays valid until the
    // frame's data changes.
    virtual const goxKOVAPageItemDataHolder& getKOVAPageItemData() const = 0;
    // Stores the data as one undoable change; data equal to what is stored changes nothing.
    virtual void setKOVAPageItemData(const goxKOVAPageItemDataHolder& data) = 0;
    // A versioned reference built from the frame's data (its version object, workspace, template
    // context and version context).
    virtual goxVersionedRef getVersionedRef() const;
    virtual bool move(double dx, double dy) = 0;
    // Deletes the host frame; afterwards the helper stands for nothing.
    virtual void destroy() = 0;
    virtual bool existsInDatabase() = 0;
    // Moves the bottom edge; answers the bottom before the change (0 when it cannot be read).
    virtual double setBottom(double bottom) = 0;
    // Moves the top edge; answers the top before the change.
    virtual double setTop(double top) = 0;
    virtual void setWidth(double width) = 0;
    virtual std::unique_ptr<goxPageItemHelper> clone() const = 0;
    // True for a group; unless bit 0 of the flags is set also for a frame whose children are
    // all groups; never for a table.
    virtual bool isGroupItem(int flags) const = 0;
    virtual bool isMultiStateObject() const { return false; }
    virtual bool isButton() const { return false; }
    // Re-fits the frame to its content as its data asks, only when the frame can move.
    virtual void adjust() = 0;
    // False when the frame's layer is locked.
    virtual bool canModify() const = 0;
    // False when the frame or its layer is locked.
    virtual bool canMove() const = 0;
    virtual int getPageIndex() const = 0;
    virtual int getSpreadNumber() const = 0;
    // A page item for a copy of the host frame; null when the copy fails.
    virtual std::unique_ptr<goxPageItem> duplicate() const = 0;
    virtual bool isRectangularBox() const = 0;
    virtual goxKOVAPlaceDataHolder getPlaceDataHolder() const = 0;
    virtual bool setPlaceDataHolder(const goxKOVAPlaceDataHolder& data) = 0;
    virtual int getZOrder() const { return 0; }
    virtual void setFillColour(const std::wstring& colourName, double tint) = 0;
};
