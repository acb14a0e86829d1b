#pragma once
// Names one host page item (its database and UID) or nothing. The generic layer treats it as
// opaque: it is the key of every per-frame map. Each value owns its own heap copy of the host
// reference; copies never share it.
#include <string>

namespace host {
class UIDRef;
}

class goxPageItemIDData {
public:
    goxPageItemIDData();
    // Unset when the reference is the null reference.
    explicit goxPageItemIDData(const host::UIDRef& reference);
    goxPageItemIDData(const goxPageItemIDData& other);
    goxPageItemIDData& operator=(const goxPageItemIDData& other);
    // Takes the other's reference; the other is left unset.
    goxPageItemIDData(goxPageItemIDData&& other) noexcept;
    goxPageItemIDData& operator=(goxPageItemIDData&& other) noexcept;
    virtual ~goxPageItemIDData();

    // Equal when both are unset or both name the same item.
    bool operator==(const goxPageItemIDData& other) const;
    bool operator!=(const goxPageItemIDData& other) const { return !(*this == other); }
    // By database (its address), then by UID; an unset ID comes before every set one.
    bool operator<(const goxPageItemIDData& other) const;

    // The UID in decimal; empty when unset.
    std::wstring toString() const;
    // Whether the item still exists in its (still open) database.
    bool existsInDatabase() const;

    // The held reference, null when unset (read by the host layer).
    const host::UIDRef* getReference() const { return fReference; }
    void setReference(const host::UIDRef& reference);

private:
    host::UIDRef* fReference = nullptr;
};
