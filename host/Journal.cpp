#include "host/Journal.h"

#include "host/Database.h"

namespace host {

Journal::Position Journal::open()
{
    ++fDepth;
    return mark();
}

void Journal::close()
{
    if (fDepth == 0)
        return;
    if (--fDepth == 0) {
        fEntries.clear();
        ++fEpoch;
    }
}

Journal::Position Journal::mark()
{
    ++fEpoch;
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
    ++fEpoch;
}

void Journal::recordChange(Database& database, UID uid, InterfaceID iid, std::unique_ptr<Component> before)
{
    fEntries.push_back({Kind::Change, &database, uid, iid, std::move(before), nullptr});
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
