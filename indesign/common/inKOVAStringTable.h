#pragma once
// A plug-in's string table: the English texts of the string keys its code and layouts use, added
// to the session's "en" string table when the plug-in is loaded, so that a user reads the text,
// never the key.
#include <vector>

namespace host {
class Session;
}

struct inKOVAStringTableEntry {
    const char* key;
    const char16_t* text;
};

class inKOVAStringTable {
public:
    static void registerWith(host::Session& session, const std::vector<inKOVAStringTableEntry>& table);
};
