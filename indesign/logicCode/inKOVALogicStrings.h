#pragma once
// The logic plug-in's string table: the English texts of the keys its code raises (alerts,
// questions, parts of messages, command and pseudo-attribute names). Loaded into the session's
// string tables when the plug-in is loaded, so that a user reads the text, never the key.
#include <vector>

#include "inKOVAStringTable.h"

namespace host {
class Session;
}

class inKOVALogicStrings {
public:
    using Entry = inKOVAStringTableEntry;
    static const std::vector<Entry>& table();
    // Adds the table to the session's "en" string table.
    static void registerWith(host::Session& session);
};
