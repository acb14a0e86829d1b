#pragma once
// The version service's reply conversion and its process-wide cache of version details.
#include <map>
#include <string>

#include "goxVersionDetail.h"
#include "goxVersionDetailList.h"

class version__VersionDetail;

class goxVersionInterfaceAdaptor {
public:
    // A reply's version with its mappings; null mapping entries are skipped, and a later entry
    // for the same template layer replaces the earlier one.
    static goxVersionDetail convert(const version__VersionDetail* detail);
    // Stores a copy of every detail under its own version ID, replacing what was there.
    static void setCache(const goxVersionDetailList& list);

    // Version ID (as the reply named it) to the whole detail; emptied when the connection
    // clears its caches.
    static std::map<std::wstring, goxVersionDetail> fCache;
};
