#pragma once
// Parent and children, in stacking order, of an object in a tree (interface 0x2c04).
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"

namespace host {

class Hierarchy : public ComponentOf<Hierarchy, IID_IHIERARCHY> {
public:
    UID parent = kInvalidUID;
    std::vector<UID> children;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const Hierarchy&, const Hierarchy&) = default;
};

} // namespace host
