#pragma once
// The reference of one object: its database and its UID. Ordered by database (by address),
// then by UID, which is stable for the life of the process.
#include "host/HostTypes.h"

namespace host {

class Database;

class UIDRef {
public:
    UIDRef() = default;
    UIDRef(Database* database, UID uid) : fDatabase(database), fUID(uid) {}

    Database* GetDataBase() const { return fDatabase; }
    UID GetUID() const { return fUID; }
    // True when the reference names an object that exists now.
    bool ExistsInDB() const;

    friend bool operator==(const UIDRef& a, const UIDRef& b) { return a.fDatabase == b.fDatabase && a.fUID == b.fUID; }
    friend bool operator!=(const UIDRef& a, const UIDRef& b) { return !(a == b); }
    friend bool operator<(const UIDRef& a, const UIDRef& b);

    static const UIDRef gNull;

private:
    Database* fDatabase = nullptr;
    UID fUID = kInvalidUID;
};

} // namespace host
