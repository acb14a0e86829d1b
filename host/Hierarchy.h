#pragma once
// Parent and children, in stacking order, of an object in a tree (interface 0x2c04).
#include <string>
#include <vector>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"
#include "host/UIDList.h"

namespace host {

class Hierarchy : public ComponentOf<Hierarchy, IID_IHIERARCHY> {
public:
    UID parent = kInvalidUID;
    std::vector<UID> children;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const Hierarchy&, const Hierarchy&) = default;

private:
    bool showsActiveStateOnly() const;

public:

    // The host's hierarchy calls, over the object's database. A multi-state object with states
    // shows its active state's item alone as its child; GetChildIndex and the descendants see
    // every state's item.
    UID GetParentUID() const { return parent; }
    int32_t GetChildCount() const;
    UID GetChildUID(int32_t index) const;
    int32_t GetChildIndex(UID child) const;
    const Hierarchy* QueryParent() const;
    const Hierarchy* QueryChild(int32_t index) const;
    // Appends the UIDs of the descendants (depth first, in child order) that carry the interface;
    // the object itself first when includeSelf is set and it carries it.
    void GetDescendents(UIDList* out, InterfaceID iid, bool includeSelf = false) const;
};

} // namespace host
