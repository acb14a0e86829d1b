#pragma once
// The host's layout utilities, found through QueryUtils<T>() (null when a test made the utility
// unavailable with Session::setUtilityAvailable), and the session's measurement system.
#include <memory>
#include <string>
#include <vector>

#include "host/Command.h"
#include "host/HostIDs.h"
#include "host/LayoutModel.h"
#include "host/Session.h"

namespace host {

template <class T>
const T* QueryUtils()
{
    static const T instance;
    return Session::current().isUtilityAvailable(T::kIID) ? &instance : nullptr;
}

// Pages and their items.
class LayoutUtils {
public:
    static constexpr InterfaceID kIID = IID_ILAYOUTUTILS;
    // 0 left page, 1 single page, 2 right page; 1 for anything that is no page.
    int32_t GetPageType(const UIDRef& page) const;
    // The page of its spread that the item overlaps most; kInvalidUID when none. The flag is the host's.
    UID GetOwnerPageUID(const Hierarchy* item, int32_t flag = 1) const;
    // The page item that owns a text frame (a multi-column item, or one of its columns): its
    // spline; the null reference for anything else.
    UIDRef GetOwnerPageItem(const UIDRef& textFrame) const;
};

class LayerUtils {
public:
    static constexpr InterfaceID kIID = IID_ILAYERUTILS;
    // The spread layer that holds the item (its own, or the one of the group above it); an item
    // anchored in text lies on the layer of the story frame that shows its anchor.
    UID GetLayerUID(const Hierarchy* item) const;
    // 1 when every item lies on a visible, unlocked layer; 0 otherwise (also for an empty list).
    int32_t IsOkToModify(const UIDList& items) const;
};

class PageItemTypeUtils {
public:
    static constexpr InterfaceID kIID = IID_IPAGEITEMTYPEUTILS;
    // A spline whose first child is a text column frame (interface 0xca12).
    bool IsTextFrame(const UIDRef& item) const;
    bool IsGraphicFrame(const UIDRef& item) const;
    // The second graphic test: an image, or a container whose members hold one. Non-graphic
    // placed items pass neither test.
    bool IsGraphic(const UIDRef& item) const;
    // Groups, buttons and multi-state objects are groups.
    bool IsGroup(const UIDRef& item) const;
    int32_t IsButton(const UIDRef& item) const;
    int32_t IsMultiStateObject(const UIDRef& item) const;
    // The interactive item test: buttons and multi-state objects (groups to IsGroup, yet no
    // plain groups).
    bool IsInteractiveItem(const UIDRef& item) const;
    // Whether a snapshot of the item's page leaves the item out: it lies on a hidden layer.
    bool IsExcludedFromPreview(const UIDRef& item) const;
};

class PathUtils {
public:
    static constexpr InterfaceID kIID = IID_IPATHUTILS;
    // The path's shape: the kinds of PathGeometry (2 rectangle, 3 rounded rectangle); -1 without a path.
    int32_t GetPathShape(const UIDRef& item) const;
    // A new rectangular frame, its bounds in the parent's coordinates (a new page item), or with a
    // null parent UID a frame that belongs to nothing yet (for an inline object). The further
    // arguments are the host's. The null reference when it cannot be made.
    UIDRef CreateRectangleSpline(const UIDRef& parent, const PMRect& bounds, int32_t attributes = 2, int32_t flag = 1,
                                 int32_t space = 2) const;
};

class BoundsUtils {
public:
    static constexpr InterfaceID kIID = IID_IBOUNDSUTILS;
    static constexpr int32_t kOuterStrokeBounds = 0;
    static constexpr int32_t kPathBounds = 1;
    // The item's bounds in a coordinate space (kind 0 pasteboard, 1 parent, 2 inner, then the
    // space's matrix): selector 0 outer stroke bounds (path bounds grown by half the stroke
    // weight), 1 path bounds. Groups answer the union of their members.
    PMRect GetBounds(const UIDRef& item, const CoordinateSpace& space, int32_t selector) const;
    PMRect GetBounds(const UIDList& items, const CoordinateSpace& space, int32_t selector) const;
};

class TransformFacade {
public:
    static constexpr InterfaceID kIID = IID_ITRANSFORMFACADE;
    // The item's horizontal and vertical scale in the space (parent space: its own transform);
    // false when it has none.
    bool GetItemScale(const UIDRef& item, const CoordinateSpace& space, double* sx, double* sy) const;
};

class SwatchUtils {
public:
    static constexpr InterfaceID kIID = IID_ISWATCHUTILS;
    UID FindSwatch(const Database* db, const std::u16string& name) const;
    // The names of the host's user-interface colours (layer, guide and highlight colours), in the
    // host's order.
    std::vector<std::u16string> GetUIColorNames() const;
    // The document's no-colour swatch ("[None]"); kInvalidUID when it has none.
    UID GetNoneSwatchUID(const Database* db) const;
};

class GraphicAttrUtils {
public:
    static constexpr InterfaceID kIID = IID_IGRAPHICATTRUTILS;
    // Commands that set the fill swatch or the fill tint of the items; the flags are the host's.
    std::unique_ptr<Command> CreateFillColorCommand(UID swatch, const UIDList* items, bool flag1 = true,
                                                    bool flag2 = true) const;
    std::unique_ptr<Command> CreateFillTintCommand(double tint, const UIDList* items, bool flag1 = true,
                                                   bool flag2 = true) const;
};

class MasterItemUtils {
public:
    static constexpr InterfaceID kIID = IID_IMASTERITEMUTILS;
    // The items of the page's master page that show on the page: the master spread's items meeting
    // the master page, where the master page is the page's master page index or, at -1, the master
    // spread's page on the page's side. The bounds and flags are the host's.
    void GetMasterItemsOnPage(Database* db, UID spread, UID page, const PMRect& pageBounds, UIDList* out,
                              int32_t flag1 = 0, int32_t flag2 = 14) const;
};

class SectionUtils {
public:
    static constexpr InterfaceID kIID = IID_ISECTIONUTILS;
    // The distinct section names in section order; the option is the host's.
    void GetSectionNames(const Database* db, std::vector<std::u16string>* names, int32_t option = 2) const;
};

// Units of measure by class: points (0x1201), picas (0x1202), inches (0x1204), millimetres (0x1205).
class UnitOfMeasure {
public:
    explicit UnitOfMeasure(double pointsPerUnit) : fPointsPerUnit(pointsPerUnit) {}
    double UnitsToPoints(double units) const { return units * fPointsPerUnit; }
    double PointsToUnits(double points) const { return points / fPointsPerUnit; }

private:
    double fPointsPerUnit;
};

class MeasurementSystem {
public:
    static constexpr InterfaceID kIID = IID_IMEASUREMENTSYSTEM;
    // Null for a class that is no unit, or one made unavailable (ClassRegistry::setUnavailable).
    const UnitOfMeasure* QueryUnitOfMeasure(ClassID unitClass) const;
};

// The session's measurement system; null when made unavailable.
inline const MeasurementSystem* QueryMeasurementSystem()
{
    return QueryUtils<MeasurementSystem>();
}

} // namespace host
