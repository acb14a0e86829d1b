#pragma once
// The place of a style or style group in the style groups (interface 0xca0b); a group carries its name here, a style in its StyleInfo.
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"

namespace host {

class StyleGroupHierarchy : public ComponentOf<StyleGroupHierarchy, IID_ISTYLEGROUPHIERARCHY> {
public:
    UID parent = kInvalidUID;
    std::vector<UID> children;
    std::u16string groupName;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StyleGroupHierarchy&, const StyleGroupHierarchy&) = default;
};

} // namespace host
