#pragma once
// The paragraph styles of a workspace (interface 0xca0c): the root of their groups and the default style.
#include <string>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"

namespace host {

class StyleGroupManager : public ComponentOf<StyleGroupManager, IID_ISTYLEGROUPMANAGER> {
public:
    UID rootHierarchy = kInvalidUID;
    UID defaultStyle = kInvalidUID;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StyleGroupManager&, const StyleGroupManager&) = default;
};

} // namespace host
