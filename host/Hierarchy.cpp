/*
 * Keeps an object's place in a tree as a parent UID and an ordered list of child UIDs, and
 * resolves them to components through the object's database. Counting children and fetching one by
 * index go through the same filter, so a multi-state object answers both from
 * Interactive::shownChildren. Saving, index lookup and the descendant walk use the stored list.
 */
#include "host/Hierarchy.h"

#include "host/Database.h"
#include "host/HostText.h"
#include "host/Interactive.h"
#include "host/JsonFields.h"

namespace host {

void Hierarchy::write(nlohmann::json& out) const
{
    out = {{"parent", parent}, {"children", children}};
}

bool Hierarchy::read(const nlohmann::json& in, std::string& error)
{
    return JsonFields::readUID(in, "parent", parent, error) &&
           JsonFields::readUIDs(in, "children", children, error);
}

bool Hierarchy::showsActiveStateOnly() const
{
    const Database* db = GetDataBase();
    // True only with a database present, so callers may dereference GetDataBase() without testing
    // it again.
    return db && GetUID() != kInvalidUID && db->GetClass(GetUID()) == kMultiStateObjectBoss;
}

int32_t Hierarchy::GetChildCount() const
{
    if (showsActiveStateOnly())
        return static_cast<int32_t>(Interactive::shownChildren(*GetDataBase(), GetUID(), children).size());
    return static_cast<int32_t>(children.size());
}

UID Hierarchy::GetChildUID(int32_t index) const
{
    if (showsActiveStateOnly()) {
        const std::vector<UID> shown = Interactive::shownChildren(*GetDataBase(), GetUID(), children);
        // The sign test comes first because a negative index cast to size_t would become a huge
        // number.
        return index >= 0 && static_cast<size_t>(index) < shown.size() ? shown[static_cast<size_t>(index)]
                                                                        : kInvalidUID;
    }
    return index >= 0 && static_cast<size_t>(index) < children.size() ? children[static_cast<size_t>(index)]
                                                                      : kInvalidUID;
}

int32_t Hierarchy::GetChildIndex(UID child) const
{
    // Positions count in the stored list. With children 7, 8, 9 and only 8 shown, child 8 gives 1
    // here, though GetChildUID knows it as 0.
    for (size_t i = 0; i < children.size(); ++i)
        if (children[i] == child)
            return static_cast<int32_t>(i);
    return -1;
}

const Hierarchy* Hierarchy::QueryParent() const
{
    return GetDataBase() ? GetDataBase()->query<Hierarchy>(parent) : nullptr;
}

const Hierarchy* Hierarchy::QueryChild(int32_t index) const
{
    return GetDataBase() ? GetDataBase()->query<Hierarchy>(GetChildUID(index)) : nullptr;
}

void Hierarchy::GetDescendents(UIDList* out, InterfaceID iid, bool includeSelf) const
{
    Database* db = GetDataBase();
    if (!out || !db)
        return;
    if (includeSelf && db->find(GetUID(), iid))
        out->Append(GetUID());
    // Pushed in reverse so that the first child is popped first. Children 2, 3, where 2 has 4 and
    // 5, come out as 2, 4, 5, 3.
    std::vector<UID> stack(children.rbegin(), children.rend());
    // A damaged tree cannot make the walk run longer than the database.
    for (size_t steps = 0; !stack.empty() && steps <= db->objectCount(); ++steps) {
        const UID uid = stack.back();
        stack.pop_back();
        if (db->find(uid, iid))
            out->Append(uid);
        if (const Hierarchy* h = db->query<Hierarchy>(uid))
            stack.insert(stack.end(), h->children.rbegin(), h->children.rend());
    }
}

} // namespace host
