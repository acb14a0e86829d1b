/*
 * Saves and loads one node of the style group tree and walks the tree in both directions: down
 * through the children to list what lies below an object, up through the parents to build a path.
 * Nodes name each other by UID, so each step asks the database again.
 */
#include "host/StyleGroupHierarchy.h"

#include "host/HostText.h"
#include "host/JsonFields.h"
#include "host/StyleInfo.h"

namespace host {

void StyleGroupHierarchy::write(nlohmann::json& out) const
{
    out = {{"parent", parent}, {"children", children}, {"groupName", HostText::toUTF8(groupName)}};
}

bool StyleGroupHierarchy::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "parent", parent, error) &&
           JsonFields::readUIDs(in, "children", children, error) &&
           JsonFields::readString(in, "groupName", groupName, error);
}

std::vector<UID> StyleGroupHierarchy::descendants(const Database& db, UID root, InterfaceID iid)
{
    std::vector<UID> found;
    std::vector<UID> stack;
    const StyleGroupHierarchy* top = db.query<StyleGroupHierarchy>(root);
    // Children go on the stack in reverse so that the first is popped first: with children 5 and
    // 6, and 7 below 5, the order is 5, 7, 6.
    if (top)
        stack.assign(top->children.rbegin(), top->children.rend());
    // A hierarchy is a tree; a damaged one cannot make the walk run longer than the database.
    for (size_t steps = 0; !stack.empty() && steps <= db.objectCount(); ++steps) {
        const UID uid = stack.back();
        stack.pop_back();
        // An object without the interface is left out, but its children are still visited.
        if (db.find(uid, iid))
            found.push_back(uid);
        if (const StyleGroupHierarchy* node = db.query<StyleGroupHierarchy>(uid))
            stack.insert(stack.end(), node->children.rbegin(), node->children.rend());
    }
    return found;
}

std::u16string StyleGroupHierarchy::fullPath(const Database& db, UID uid)
{
    std::u16string path;
    // The count of steps ends the walk even when parents form a ring.
    for (size_t steps = 0; uid != kInvalidUID && steps <= db.objectCount(); ++steps) {
        const StyleGroupHierarchy* node = db.query<StyleGroupHierarchy>(uid);
        if (!node || node->parent == kInvalidUID)
            break;  // the root has no name of its own
        const StyleInfo* style = db.query<StyleInfo>(uid);
        const std::u16string& name = style ? style->name : node->groupName;
        path = path.empty() ? name : name + kPathSeparator + path;
        uid = node->parent;
    }
    return path;
}

} // namespace host
