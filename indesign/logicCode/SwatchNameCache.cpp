/*
 * Resolves swatch names to UIDs through a map that holds the answers for one document, so that
 * many cells naming the same colour cost one host lookup. A call for another document empties the
 * map before anything is read from it.
 */
#include "SwatchNameCache.h"

#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/LayoutUtils.h"
#include "inKOVAStringUtils.h"

SwatchNameCache& SwatchNameCache::forTableCells()
{
    static SwatchNameCache swatchNameCache;
    return swatchNameCache;
}

host::UID SwatchNameCache::getSwatchUID(const host::Database* database, const std::wstring& name)
{
    if (!database)
        return host::kInvalidUID;
    // A UID has meaning only inside its own database, so no entry may outlive the switch.
    if (database->identity() != fDocument) {
        fSwatches.clear();
        fDocument = database->identity();
    }
    const host::SwatchUtils* swatchUtils = host::QueryUtils<host::SwatchUtils>();
    if (!swatchUtils) {
        goxAssert::method(GOX_SITE, "swatchUtils");
        return host::kInvalidUID;
    }
    if (name.empty())
        return swatchUtils->GetNoneSwatchUID(database);
    const auto cached = fSwatches.find(name);
    if (cached != fSwatches.end())
        return cached->second;
    ++fLookups;
    host::UID swatch = swatchUtils->FindSwatch(database, inKOVAStringUtils::toPMString(name).text());
    if (swatch == host::kInvalidUID) {
        goxReportError::method(GOX_SITE, "Swatch not found %ls", name.c_str());
        swatch = swatchUtils->GetNoneSwatchUID(database);
    }
    // Found swatch and fallback are stored alike, which keeps the report above from recurring for
    // every cell.
    fSwatches.emplace(name, swatch);
    return swatch;
}
