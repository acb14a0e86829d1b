#pragma once
// Coordinate transforms of objects with geometry: inner coordinates, the parent's, and the
// pasteboard's. An object's inner-to-parent matrix comes from its Geometry; the inner-to-pasteboard
// matrix multiplies those up the Hierarchy (parents without geometry count as the identity).
#include "host/PMGeometry.h"
#include "host/UIDRef.h"

namespace host {

class TransformUtils {
public:
    static PMMatrix InnerToParentMatrix(const UIDRef& item);
    static PMMatrix InnerToPasteboardMatrix(const UIDRef& item);

    static void TransformInnerRectToPasteboard(const UIDRef& item, PMRect& rect);
    static void TransformInnerPointToPasteboard(const UIDRef& item, PMPoint& point);
    static void TransformInnerRectToParent(const UIDRef& item, PMRect& rect);
    static void TransformPasteboardRectToInner(const UIDRef& item, PMRect& rect);
    static void TransformPasteboardPointToInner(const UIDRef& item, PMPoint& point);
    static void TransformPasteboardRectToParent(const UIDRef& item, PMRect& rect);
};

} // namespace host
