#include "host/TransformUtils.h"

#include "host/Database.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/TextFrames.h"

namespace host {

PMMatrix TransformUtils::InnerToParentMatrix(const UIDRef& item)
{
    const Database* db = item.GetDataBase();
    // An inline object stands where the composition put its anchor.
    if (db && db->GetClass(item.GetUID()) == kInlineBoss)
        return TextFrames::inlineToPasteboard(*db, item.GetUID());
    const Geometry* geometry = db ? db->query<Geometry>(item.GetUID()) : nullptr;
    // An object answering with its parent's geometry (a text frame) shares its inner coordinates.
    if (geometry && geometry->GetUID() != item.GetUID())
        return PMMatrix();
    return geometry ? geometry->innerToParent : PMMatrix();
}

PMMatrix TransformUtils::InnerToPasteboardMatrix(const UIDRef& item)
{
    PMMatrix matrix;
    Database* db = item.GetDataBase();
    UID uid = item.GetUID();
    // A hierarchy is a tree; the walk stops after as many steps as the database has objects.
    for (size_t steps = 0; db && uid != kInvalidUID && steps <= db->objectCount(); ++steps) {
        matrix = InnerToParentMatrix(UIDRef(db, uid)).after(matrix);
        const Hierarchy* hierarchy = db->query<Hierarchy>(uid);
        uid = hierarchy ? hierarchy->parent : kInvalidUID;
    }
    return matrix;
}

void TransformUtils::TransformInnerRectToPasteboard(const UIDRef& item, PMRect& rect)
{
    rect = InnerToPasteboardMatrix(item).transform(rect);
}

void TransformUtils::TransformInnerPointToPasteboard(const UIDRef& item, PMPoint& point)
{
    point = InnerToPasteboardMatrix(item).transform(point);
}

void TransformUtils::TransformInnerRectToParent(const UIDRef& item, PMRect& rect)
{
    rect = InnerToParentMatrix(item).transform(rect);
}

void TransformUtils::TransformPasteboardRectToInner(const UIDRef& item, PMRect& rect)
{
    rect = InnerToPasteboardMatrix(item).inverse().transform(rect);
}

void TransformUtils::TransformPasteboardPointToInner(const UIDRef& item, PMPoint& point)
{
    point = InnerToPasteboardMatrix(item).inverse().transform(point);
}

void TransformUtils::TransformPasteboardRectToParent(const UIDRef& item, PMRect& rect)
{
    // Pasteboard to the item's inner space, then on to its parent's.
    const PMMatrix toParent = InnerToParentMatrix(item).after(InnerToPasteboardMatrix(item).inverse());
    rect = toParent.transform(rect);
}

} // namespace host
