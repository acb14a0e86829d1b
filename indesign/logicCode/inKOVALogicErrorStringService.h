#pragma once
// The logic plug-in's error string service: the text of one of its error codes from its error
// string table, followed by the last error the plug-in logged, so that a user learns why an
// operation failed and not only that it did.
#include <map>
#include <string>

#include "host/scripting/Scripting.h"

class inKOVALogicErrorStringService : public host::CErrorStringService {
public:
    // The ID of the plug-in's error string table.
    static constexpr int32_t kErrorStringTable = 650;
    inKOVALogicErrorStringService();
    // The table's text, then " (" + the log's last error + ")" when one has been logged.
    host::PMString GetUserErrorString(host::ErrorCode code, host::IPMUnknown* context = nullptr) override;
    // The texts of table 650.
    static const std::map<host::ErrorCode, std::u16string>& table();
};
