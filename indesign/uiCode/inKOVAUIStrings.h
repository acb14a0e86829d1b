#pragma once
// The UI plug-in's string table: the English texts of the keys its code and layouts use (command
// names, dialog titles, alerts). Loaded into the session's string tables when the plug-in is
// loaded, so that a user reads the text, never the key.
#include <vector>

#include "inKOVAStringTable.h"

namespace host {
class Session;
}

class inKOVAUIStrings {
public:
    using Entry = inKOVAStringTableEntry;
    static const std::vector<Entry>& table();
    // Adds the table to the session's "en" string table.
    static void registerWith(host::Session& session);
};
