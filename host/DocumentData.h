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

    // The document's name and saved state (true exactly when it has a file of its own), as its
    // database keeps them.
    std::u16string GetName() const;
    bool IsSaved() const;
    UIDRef GetDocWorkSpace() const { return UIDRef(GetDataBase(), workspace); }

    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const DocumentData&, const DocumentData&) = default;
};

} // namespace host
