#include "host/Journal.h"

#include "host/Database.h"

#include <algorithm>

namespace host {

Journal::Position Journal::open()
{
    ++fEpoch;
    fScopes.push_back({fEntries.size(), fEpoch, false});
    return Position{fEntries.size()};
}

void Journal::close()
{
    if (fScopes.empty())
        return;
    const Scope inner = fScopes.back();
    fScopes.pop_back();
    if (fScopes.empty()) {
        fEntries.clear();
        ++fEpoch;
        return;
    }
    Scope& outer = fScopes.back();
    if (inner.marked) {
        // A mark set inside may belong to an enclosing sequence and stays a position: keep
        // everything, and count it as the enclosing scope's latest position.
        outer.latest = std::max(outer.latest, inner.latest);
        outer.marked = true;
        return;
    }
    // The inner start is gone as a position; the enclosing scope's latest position is the
    // newest one left. A change copy is needed only if nothing saved the component (or made its
    // object) since then.
    size_t kept = std::min(inner.start, fEntries.size());
    for (size_t i = kept; i < fEntries.size(); ++i) {
        if (fEntries[i].kind == Kind::Change && fEntries[i].since >= outer.latest)
            continue;
        if (i != kept)
            fEntries[kept] = std::move(fEntries[i]);
        ++kept;
    }
    fEntries.erase(fEntries.begin() + static_cast<std::ptrdiff_t>(kept), fEntries.end());
}

Journal::Position Journal::mark()
{
    ++fEpoch;
    if (!fScopes.empty()) {
        fScopes.back().latest = fEpoch;
        fScopes.back().marked = true;
    }
    return Position{fEntries.size()};
}

void Journal::rollback(Position position)
{
    while (fEntries.size() > position.index) {
        Entry& entry = fEntries.back();
        switch (entry.kind) {
        case Kind::Change:
            entry.database->restoreComponent(entry.uid, entry.iid, std::move(entry.before));
            break;
        case Kind::Create:
            entry.database->removeObject(entry.uid);
            break;
        case Kind::Delete:
            entry.database->restoreObject(entry.uid, std::move(entry.object));
            break;
        case Kind::Forgotten:
            break;
        }
        fEntries.pop_back();
    }
    // What is saved from here on is saved anew for every open scope.
    ++fEpoch;
    for (Scope& scope : fScopes)
        scope.latest = fEpoch;
}

void Journal::recordChange(Database& database, UID uid, InterfaceID iid, std::unique_ptr<Component> before,
                           uint64_t since)
{
    fEntries.push_back({Kind::Change, &database, uid, iid, std::move(before), nullptr, since});
}

void Journal::recordCreate(Database& database, UID uid)
{
    fEntries.push_back({Kind::Create, &database, uid, 0, nullptr, nullptr});
}

void Journal::recordDelete(Database& database, UID uid, std::unique_ptr<StoredObject> object)
{
    fEntries.push_back({Kind::Delete, &database, uid, 0, nullptr, std::move(object)});
}

void Journal::forget(const Database& database)
{
    // Positions held by open sequences stay valid: the entries stay in place, emptied.
    for (Entry& entry : fEntries) {
        if (entry.database == &database) {
            entry.kind = Kind::Forgotten;
            entry.database = nullptr;
            entry.before.reset();
            entry.object.reset();
        }
    }
}

} // namespace host
