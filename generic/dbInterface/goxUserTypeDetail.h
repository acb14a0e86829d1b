#pragma once
// A user (object) type of the server: its own ID and name, its child user types and the
// attributes valid for it, as the object type service answers them. Its ID kind also names
// price properties (goxAttribID.h includes this header for it, so the attribute IDs are only
// declared here).
#include <cstdio>
#include <string>
#include <vector>

#include "goxDB_ID.h"
#include "goxServiceResult.h"

class goxAttribID;

class goxUserTypeDetail final : public goxServiceResult {
public:
    class ID : public goxDB_ID {
    public:
        ID() = default;
        explicit ID(const std::wstring& id) : goxDB_ID(id) {}

        // "varlo.normalattribute": the user type of ordinary attributes.
        static ID createAttributeType();
        // "Term-list user-type root": the root of the commercial-term (price) user types.
        static ID createCommercialTermRoot();
    };

    struct Info {
        ID id;
        std::wstring name;
    };

    goxUserTypeDetail();
    goxUserTypeDetail(const goxUserTypeDetail&);
    goxUserTypeDetail& operator=(const goxUserTypeDetail&);
    goxUserTypeDetail(goxUserTypeDetail&&) noexcept;
    goxUserTypeDetail& operator=(goxUserTypeDetail&&) noexcept;
    ~goxUserTypeDetail();

    // Writes toString().
    void dump(FILE* stream) const override;
    // One line with the status, own ID and name, one indented line per child and per valid
    // attribute, and a closing line; every line ends with a newline.
    std::wstring toString() const override;

    Info info;
    std::vector<Info> children;
    std::vector<goxAttribID> validAttr;
};
