#pragma once
// The copy-on-write undo journal shared by every database of a session. While a scope is open
// (a command being processed, a command sequence), the first change to a component in the current
// epoch saves a copy of it, created objects are noted and deleted objects are kept. Rolling back to
// a position restores exactly what the entries after it changed, newest first. Each open, mark and
// rollback starts a new epoch, so that the state at every position can be restored. The cost of
// every operation follows the number of entries, never the size of a document.
// When a nested scope ends (a command inside a sequence, say), its start is no longer a position
// anyone can roll back to: the copies it saved of components that the enclosing scope had already
// saved since its own last position are dropped, since rolling back restores the older copy anyway.
// So a sequence of many commands that each change the same component (a parent gaining one child
// per command) keeps one copy of it, not one per command.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/StoredObject.h"

namespace host {

class Database;

class Journal {
public:
    struct Position {
        size_t index = 0;
    };

    bool active() const { return !fScopes.empty(); }
    size_t depth() const { return fScopes.size(); }
    uint64_t epoch() const { return fEpoch; }
    size_t entryCount() const { return fEntries.size(); }

    // A scope begins; the position restores the state at this moment.
    Position open();
    // A scope ends and keeps its work; when the outermost ends, the entries are dropped.
    void close();
    // A further position inside the open scopes.
    Position mark();
    // Undoes every entry after the position, newest first.
    void rollback(Position position);

    // Commands being processed: persistent components change only while one runs.
    void enterCommand() { ++fCommandDepth; }
    void leaveCommand() { --fCommandDepth; }
    bool inCommand() const { return fCommandDepth > 0; }

    // `since`: the latest epoch in which the component was already saved or its object created
    // (0 when neither): the copy is redundant for every position from that epoch on.
    void recordChange(Database& database, UID uid, InterfaceID iid, std::unique_ptr<Component> before, uint64_t since);
    void recordCreate(Database& database, UID uid);
    void recordDelete(Database& database, UID uid, std::unique_ptr<StoredObject> object);
    // A database that closes takes its entries with it.
    void forget(const Database& database);

private:
    enum class Kind { Change, Create, Delete, Forgotten };
    struct Entry {
        Kind kind;
        Database* database;
        UID uid;
        InterfaceID iid;
        std::unique_ptr<Component> before;
        std::unique_ptr<StoredObject> object;
        uint64_t since = 0;  // Change only: see recordChange
    };
    // An open scope: where its entries begin, the epoch of its latest position (its start, a mark
    // or a rollback) and whether a mark was set while it was open.
    struct Scope {
        size_t start = 0;
        uint64_t latest = 0;
        bool marked = false;
    };

    std::vector<Entry> fEntries;
    std::vector<Scope> fScopes;
    size_t fCommandDepth = 0;
    uint64_t fEpoch = 1;
};

} // namespace host
