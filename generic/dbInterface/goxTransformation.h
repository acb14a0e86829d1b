#pragma once
// An asset transformation of the server (a rendition such as a thumbnail or a print version of
// an image): its ID and display name, and the status of the reply it came with ("OK" when read
// from a good reply). Attribute IDs and place data carry the chosen transformation's ID.
#include <cstdio>
#include <string>

#include "goxDB_ID.h"
#include "goxServiceResult.h"

class goxTransformation final : public goxServiceResult {
public:
    class ID : public goxDB_ID {
    public:
        ID() = default;
        explicit ID(std::wstring id) : goxDB_ID(std::move(id)) {}
    };

    // Orders transformations by display name alone, code unit by code unit (upper case before
    // lower case), the shorter of two names with a common start first; for sorted lists.
    struct NameCompare {
        bool operator()(const goxTransformation& a, const goxTransformation& b) const {
            return goxDB_ID::compareText(a.fName, b.fName) < 0;
        }
    };

    goxTransformation() = default;
    goxTransformation(const std::wstring& status, const ID& id, const std::wstring& name)
        : goxServiceResult(status), fID(id), fName(name) {}

    // Writes toString() and one more line end, so the text ends in two.
    void dump(FILE* stream) const override;
    // "Transformation <ID>, <name>" and a line end.
    std::wstring toString() const override;
    // By ID text, then by name, both code unit by code unit and then by length; the status takes
    // no part. Negative, 0 or positive.
    virtual int compare(const goxTransformation& other) const;

    const ID& getID() const { return fID; }
    const std::wstring& getName() const { return fName; }

    ID fID;
    std::wstring fName;
};
