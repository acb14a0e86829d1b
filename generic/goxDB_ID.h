#pragma once
// Base of every server ID kind (contexts, workspaces, transformations, tasks, user types,
// attributes): the ID text as the server spells it, one copy/compare/order behaviour.
#include <string>

class goxDB_ID {
public:
    goxDB_ID() = default;
    explicit goxDB_ID(const std::wstring& id) : fID(id) {}
    goxDB_ID(const goxDB_ID&) = default;
    goxDB_ID& operator=(const goxDB_ID&) = default;
    goxDB_ID(goxDB_ID&&) = default;
    goxDB_ID& operator=(goxDB_ID&&) = default;
    virtual ~goxDB_ID() = default;

    // Lexicographic by code point over the common length; then the shorter is smaller.
    virtual int compare(const goxDB_ID& other) const;
    virtual bool empty() const { return fID.empty(); }
    virtual void clear() { fID.clear(); }

    const std::wstring& getID() const { return fID; }
    void setID(const std::wstring& id) { fID = id; }

    bool operator<(const goxDB_ID& other) const { return compare(other) < 0; }
    bool operator==(const goxDB_ID& other) const { return compare(other) == 0; }
    bool operator!=(const goxDB_ID& other) const { return compare(other) != 0; }

    // The ID-text comparison every kind starts from: by code point, then the shorter first.
    static int compareText(const std::wstring& a, const std::wstring& b);

protected:
    std::wstring fID;
};
