/*
 * Widens each key to UTF-16 and adds its text to the session.
 */
#include "inKOVAStringTable.h"

#include <string>

#include "host/Session.h"

void inKOVAStringTable::registerWith(host::Session& session, const std::vector<inKOVAStringTableEntry>& table)
{
    for (const inKOVAStringTableEntry& entry : table) {
        std::u16string key;
        // Going through unsigned char keeps byte 0xE9 as U+00E9 where char is signed.
        for (const char* c = entry.key; *c; ++c)
            key += static_cast<char16_t>(static_cast<unsigned char>(*c));
        session.addString("en", key, entry.text);
    }
}
