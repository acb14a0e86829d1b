#pragma once
// An attribute group as the server answers it: the reply's status as it came, the group's ID
// (plain ID only) and display name, its child groups and its attributes, both in reply order.
// The default value (empty everything) is what the service answers when it has nothing better.
#include <cstdio>
#include <string>
#include <vector>

#include "goxAttribID.h"
#include "goxAttributeDetail.h"
#include "goxServiceResult.h"

class goxAttributeGroupDetail final : public goxServiceResult {
public:
    goxAttributeGroupDetail() = default;

    // "goxServiceResult(<status>)" and "goxAttributeGroupDetail(<plain ID>, <name>)", a line
    // each; then each child group's dump and each attribute's dump, each after a line end and
    // sixteen blanks.
    void dump(FILE* stream) const override;

    const goxAttribID& getID() const { return fID; }
    const std::wstring& getName() const { return fName; }
    const std::vector<goxAttributeGroupDetail>& getChildGroups() const { return fChildGroups; }
    const std::vector<goxAttributeDetail>& getAttributes() const { return fAttributes; }

    goxAttribID fID;
    std::wstring fName;
    std::vector<goxAttributeGroupDetail> fChildGroups;
    std::vector<goxAttributeDetail> fAttributes;
};
