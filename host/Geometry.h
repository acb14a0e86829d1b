#pragma once
// Inner bounds and the transform from inner to parent coordinates (interface 0x16c8).
#include <string>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"

namespace host {

class Geometry : public ComponentOf<Geometry, IID_IGEOMETRY> {
public:
    PMRect bounds;
    PMMatrix innerToParent;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

} // namespace host
