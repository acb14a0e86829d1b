#pragma once
// An ordered list of UIDs of one database: the item list of a command.
#include <cstddef>
#include <vector>

#include "host/UIDRef.h"

namespace host {

class UIDList {
public:
    UIDList() = default;
    explicit UIDList(Database* database) : fDatabase(database) {}
    explicit UIDList(const UIDRef& item);
    UIDList(Database* database, std::vector<UID> uids) : fDatabase(database), fUIDs(std::move(uids)) {}

    Database* GetDataBase() const { return fDatabase; }
    size_t size() const { return fUIDs.size(); }
    bool empty() const { return fUIDs.empty(); }
    UID operator[](size_t index) const { return fUIDs[index]; }
    UIDRef GetRef(size_t index) const { return UIDRef(fDatabase, fUIDs[index]); }
    // Appends a UID; a reference of another database is refused.
    bool Append(const UIDRef& item);
    void Append(UID uid) { fUIDs.push_back(uid); }
    void Clear() { fUIDs.clear(); }
    const std::vector<UID>& uids() const { return fUIDs; }

    friend bool operator==(const UIDList&, const UIDList&) = default;

private:
    Database* fDatabase = nullptr;
    std::vector<UID> fUIDs;
};

} // namespace host
