/*
 * Stores an item's bounds and matrix and answers its bounding box. A plain item transforms its own
 * bounds; a group class walks down its hierarchy and joins its members' boxes, each computed by
 * the same method.
 */
#include "host/Geometry.h"

#include <algorithm>

#include "host/Database.h"
#include "host/Hierarchy.h"

#include "host/HostText.h"
#include "host/JsonFields.h"
#include "host/TransformUtils.h"

namespace host {

void Geometry::write(nlohmann::json& out) const
{
    out = {{"bounds", JsonFields::rect(bounds)}, {"innerToParent", JsonFields::matrix(innerToParent)}};
}

bool Geometry::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readRect(in, "bounds", bounds, error) &&
           JsonFields::readMatrix(in, "innerToParent", innerToParent, error);
}

bool Geometry::isGroupClass(ClassID classID)
{
    // 0x1450c: an appearance item (a state's item, a button's appearance).
    return classID == kGroupItemBoss || classID == kButtonItemBoss || classID == kMultiStateObjectBoss ||
           classID == 0x1450c;
}

PMRect Geometry::GetBoundingBox() const
{
    return GetBoundingBox(PMMatrix());
}

PMRect Geometry::GetBoundingBox(const PMMatrix& matrix) const
{
    const Database* db = GetDataBase();
    if (!db || !isGroupClass(db->GetClass(GetUID())))
        return matrix.transform(bounds);
    const Hierarchy* h = db->query<Hierarchy>(GetUID());
    bool first = true;
    // This answer stays when the group has no member with a geometry.
    PMRect out = matrix.transform(bounds);
    for (UID child : h ? h->children : std::vector<UID>()) {
        const Geometry* g = db->query<Geometry>(child);
        if (!g)
            continue;
        // The member's own matrix comes first, then the caller's, so nested groups gather their
        // transforms on the way down.
        const PMRect r = g->GetBoundingBox(matrix.after(g->innerToParent));
        // The first member replaces the group's stored bounds instead of being joined to them.
        if (first)
            out = r;
        else
            out = {std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                   std::max(out.bottom, r.bottom)};
        first = false;
    }
    return out;
}

PMMatrix Geometry::GetInnerToPasteboardMatrix() const
{
    return TransformUtils::InnerToPasteboardMatrix(GetUIDRef());
}

} // namespace host
