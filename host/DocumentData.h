#pragma once
// The document object's own data (interface 0xe02): the UID of its workspace.
#include <string>

#include "host/Component.h"
#include "host/HostIDs.h"
#include "host/PMGeometry.h"

namespace host {

class DocumentData : public ComponentOf<DocumentData, IID_IDOCUMENT> {
public:
    UID workspace = kInvalidUID;

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const DocumentData&, const DocumentData&) = default;
};

} // namespace host
