#pragma once
// The place of a style or style group in the style groups (interface 0xca0b); a group carries its name here, a style in its StyleInfo.
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/Database.h"

namespace host {

class StyleGroupHierarchy : public ComponentOf<StyleGroupHierarchy, IID_ISTYLEGROUPHIERARCHY> {
public:
    UID parent = kInvalidUID;
    std::vector<UID> children;
    std::u16string groupName;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StyleGroupHierarchy&, const StyleGroupHierarchy&) = default;

    // The separator of group names in a style's full path.
    static constexpr char16_t kPathSeparator = 0xE00B;
    // The styles and groups below an object, depth first in hierarchy order, that carry the interface.
    static std::vector<UID> descendants(const Database& db, UID root, InterfaceID iid);
    // The names from below the root down to the object (a style's name from its StyleInfo),
    // joined by the path separator.
    static std::u16string fullPath(const Database& db, UID uid);
};

} // namespace host
