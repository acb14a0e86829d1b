#pragma once
// The host page item helper: goxPageItemHelper over one host page item (a frame, a group, a
// button or a multi-state object), held only by its reference. Every answer is read from the host
// at the time of the call and every change is one host command, run inside the caller's command
// sequence. On the null reference (also after destroy) every operation answers its neutral value
// (false, -1, 0, none, an empty name or rectangle) without asking the host. A missing host
// interface or command is asserted under the name of the variable that should hold it.
//
// Beyond the virtual operations the class answers questions about any page item reference
// (bounds, relative move, spread layer, layer name) and kind tests that the model factory, the
// iterators and the other helpers use directly.
#include <memory>
#include <set>
#include <string>

#include "goxPageItemHelper.h"
#include "host/LayoutModel.h"
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {
class Command;
class UIDList;
class XMLElement;
class XMLReferenceData;
}

class inKOVAPageItemHelper : public goxPageItemHelper {
public:
    explicit inKOVAPageItemHelper(const host::UIDRef& item) : fItem(item) {}

    // --- goxPageItemHelper, in slot order ---
    bool equals(const goxPageItemHelper* other) const override;
    // Inside the frame's bounds widened by 1e-8 on every edge; for a text frame, not over one of
    // the tables or inline items anchored in the text it shows.
    bool isInItemBox(double x, double y) const override;
    void setPageItemIDData(const goxPageItemIDData& id) override;
    std::wstring getLayerName() const override;
    // The four edges of getLocation(); always true.
    bool getLocation(double& left, double& top, double& right, double& bottom) const override;
    // The page item data on the frame; one process-wide empty holder when the frame has none.
    const goxKOVAPageItemDataHolder& getKOVAPageItemData() const override;
    // Runs the set-page-item-data command unless the data equals what getKOVAPageItemData answers.
    void setKOVAPageItemData(const goxKOVAPageItemDataHolder& data) override;
    bool move(double dx, double dy) override;
    // Deletes the item (telling its split settings first) and forgets the reference, whatever the
    // delete command did.
    void destroy() override;
    bool existsInDatabase() override;
    // Moves the bottom edge (the top stays); answers the bottom before. No command when equal.
    double setBottom(double bottom) override;
    // Moves the top edge (the bottom stays); answers the top before. No command when equal.
    double setTop(double top) override;
    void setWidth(double width) override;
    std::unique_ptr<goxPageItemHelper> clone() const override;
    bool isGroupItem(int flags) const override;
    bool isMultiStateObject() const override;
    bool isButton() const override;
    // Tells the item's split settings (when it carries them and can move) how the frame splits.
    void adjust() override;
    // False when the item's spread layer is missing or locked.
    bool canModify() const override;
    // False when the item or any group above it is position-locked.
    bool canMove() const override;
    int getPageIndex() const override;
    int getSpreadNumber() const override;
    // A copy in the same parent, moved onto the source when the host pasted it more than 0.0001
    // away; none when the copy fails or is of no kind the model knows.
    std::unique_ptr<goxPageItem> duplicate() const override;
    bool isRectangularBox() const override;
    // The place data of the frame's place element (empty without one); writing changes an existing
    // place element only.
    goxKOVAPlaceDataHolder getPlaceDataHolder() const override;
    bool setPlaceDataHolder(const goxKOVAPlaceDataHolder& data) override;
    // Fills with the swatch of that name (when the document has one) and, unless the tint is
    // exactly 100, with the tint.
    void setFillColour(const std::wstring& colourName, double tint) override;

    // --- Added by the host helper ---
    virtual host::PMRect getLocation() const;
    virtual host::UIDRef getFrameUIDRef() const;
    // What destroy deletes, for a delete of several items at once: the split settings are reset
    // and the helper lets go of the item as destroy does; null when destroy deletes nothing.
    virtual host::UIDRef releaseForDestroy();

    // --- Kind tests and changes used by the host layer ---
    // A text frame: the host says so and its first child (or a later one of more than one
    // column) is a text column frame.
    bool isTextItem() const;
    // A graphic frame.
    bool isAssetItem() const;
    // A table model or a table frame.
    bool isTableItem() const;
    // Sets the bounds (pasteboard coordinates); whether the command succeeded.
    bool setLocation(const host::PMRect& bounds);

    // --- Operations on any page item reference ---
    // Pasteboard bounds; a default rectangle for the null reference.
    static host::PMRect getLocation(const host::UIDRef& item);
    // Deletes the items in one delete command; false when the host refuses (then none goes).
    static bool deleteItems(const host::UIDList& items);
    // Moves by (dx, dy): in parent coordinates with the flag, else in pasteboard coordinates.
    static bool move(const host::UIDRef& item, double dx, double dy, bool inParentSpace);
    // The command that moves the items by (dx, dy) in the same coordinates, not yet processed;
    // null (asserted) when it cannot be made.
    static std::unique_ptr<host::Command> createMoveCommand(const host::UIDList& items, double dx, double dy,
                                                            bool inParentSpace);
    // The spread layer that holds the item; for items hanging below text, that of the text's
    // last frame. Null when there is none.
    static const host::SpreadLayer* querySpreadLayer(const host::UIDRef& item);
    static std::wstring getLayerName(const host::UIDRef& item);
    // The XML reference data of the item or, when it has no valid reference, of the first
    // descendant that has one (each object searched once); none when nothing has any.
    static const host::XMLReferenceData* queryXMLReferenceData(const host::UIDRef& item, std::set<host::UID>& visited);
    // The item's place element: the outermost "KOVAPLACE" element on the way from the item's
    // element to the root; null when there is none.
    static const host::XMLElement* findXMLElement(const host::UIDRef& item);
    static goxKOVAPlaceDataHolder getPlaceDataHolder(const host::UIDRef& item);
    // True when the item's place element took the holder's attributes; no element is ever made.
    static bool setPlaceDataHolder(const host::UIDRef& item, const goxKOVAPlaceDataHolder& data);
    // Whether the point (pasteboard coordinates, 1e-8 on every edge) lies over the table: a table
    // model over any of its frames, a table frame over itself.
    static bool tableContains(const host::UIDRef& table, double x, double y);

protected:
    const host::UIDRef& itemRef() const { return fItem; }
    bool isNull() const;

private:
    host::UIDRef fItem;
};
