#pragma once
// A host string on an object or on a command's data (interface 0x1007).
#include <string>

#include "host/Component.h"
#include "host/HostIDs.h"

namespace host {

class StringData : public ComponentOf<StringData, IID_ISTRINGDATA> {
public:
    const std::u16string& Get() const { return fText; }
    void Set(const std::u16string& text) { fText = text; }
    void write(nlohmann::json& out) const override;
    bool read(const nlohmann::json& in, std::string& error) override;
    friend bool operator==(const StringData&, const StringData&) = default;

private:
    std::u16string fText;
};

} // namespace host
