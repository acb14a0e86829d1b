#pragma once
// The reference of a structure element: its database, its UID and an index (kept for the
// references the host hands out; elements of this host are found by UID alone). The invalid
// reference has no database, the invalid UID and index 0. XML reference data (interface 0xbf08)
// carries the reference of the element that belongs to a story, a table model or a page item.
#include <cstdint>

#include "host/Component.h"
#include "host/HostIDs.h"

namespace host {

class Database;
class XMLElement;

class XMLReference {
public:
    XMLReference() = default;
    XMLReference(Database* database, UID uid, int32_t index = 0) : fDatabase(database), fUID(uid), fIndex(index) {}
    Database* GetDataBase() const { return fDatabase; }
    UID GetUID() const { return fUID; }
    int32_t GetIndex() const { return fIndex; }
    // The element, or null when the reference names none (any more).
    const XMLElement* Instantiate() const;
    friend bool operator==(const XMLReference& a, const XMLReference& b)
    {
        return a.fDatabase == b.fDatabase && a.fUID == b.fUID && a.fIndex == b.fIndex;
    }

private:
    Database* fDatabase = nullptr;
    UID fUID = kInvalidUID;
    int32_t fIndex = 0;
};

inline const XMLReference kInvalidXMLReference{};

// The element of a story, table model or page item (persistent: the element's UID).
class XMLReferenceData : public ComponentOf<XMLReferenceData, IID_IXMLREFERENCEDATA> {
public:
    UID element = kInvalidUID;
    // The reference in the database of the object that carries the data.
    XMLReference GetReference() const
    {
        return element == kInvalidUID ? kInvalidXMLReference : XMLReference(GetDataBase(), element);
    }
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const XMLReferenceData&, const XMLReferenceData&) = default;
};

} // namespace host
