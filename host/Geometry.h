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

    // The host's geometry calls: bounds in inner coordinates, or under a matrix, and the matrices.
    // Groups (and buttons and multi-state objects) answer the union of their members' bounds.
    PMRect GetBoundingBox() const;
    PMRect GetBoundingBox(const PMMatrix& matrix) const;
    PMRect GetPathBoundingBox() const { return bounds; }
    const PMMatrix& GetInnerToParentMatrix() const { return innerToParent; }
    PMMatrix GetInnerToPasteboardMatrix() const;
    // Whether an object of the class takes its bounds from its members.
    static bool isGroupClass(ClassID classID);
};

} // namespace host
