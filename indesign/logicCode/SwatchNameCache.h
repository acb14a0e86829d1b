#pragma once
// The swatches that cell rules name, looked up once per name and document: a name that the
// document lacks is reported once and answers the document's no-colour swatch from then on. The
// cache serves one document at a time, keyed by the document's identity (never by its address,
// which a later document may be given), and starts afresh when asked for another document.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "host/HostTypes.h"

namespace host {
class Database;
}

class SwatchNameCache {
public:
    // The swatch of the name in the document: an empty name answers the no-colour swatch (not
    // cached); a name the document lacks is reported ("Swatch not found %ls") and answers the
    // no-colour swatch. kInvalidUID without document or swatch utilities.
    host::UID getSwatchUID(const host::Database* database, const std::wstring& name);

    // The cache that the rules of table cells use, for the life of the plug-in.
    static SwatchNameCache& forTableCells();

    // How many names were looked up in a document (the host lookups the cache saved nothing on).
    size_t lookups() const { return fLookups; }

private:
    uint64_t fDocument = 0;  // the identity of the document the names belong to; 0 for none
    std::map<std::wstring, host::UID> fSwatches;
    size_t fLookups = 0;
};
