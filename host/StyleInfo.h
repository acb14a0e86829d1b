/*
 * Gives a style the name that StyleGroupHierarchy::fullPath prefers over a group name when an
 * object has both, and saves it as JSON.
 */
#pragma once
// A style's name (interface 0x218).
#include <string>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"

namespace host {

class StyleInfo : public ComponentOf<StyleInfo, IID_ISTYLEINFO> {
public:
    std::u16string name;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StyleInfo&, const StyleInfo&) = default;
};

} // namespace host
