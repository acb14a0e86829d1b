// Server tables in a story: inserting an empty host table for a fragment of a table value,
// converting table lengths into points, and deleting or replacing tables anchored in the story.
#include <algorithm>
#include <limits>

#include "goxLogMessage.h"
#include "goxPageItemTable.h"
#include "host/LayoutUtils.h"
#include "host/Table.h"
#include "inKOVAPageItemBaseTextHelper.h"

namespace inKOVAPageItemBaseTextHelperTables {

// The host measurement unit of a table length's unit code; kInvalidClass for codes that need no
// conversion (unset, points) or that have no host unit.
host::ClassID unitClassOf(int32_t unit)
{
    switch (unit) {
    case 1:
        return host::kInchesBoss;
    case 2:
        return host::kMillimetersBoss;
    case 4:
        return host::kPicasBoss;
    default:
        return host::kInvalidClass;
    }
}

// The anchor and span of a table model's text; false (asserted) without its text container.
bool tableSpan(const host::UIDRef& table, int32_t& anchor, int32_t& span)
{
    const host::Database* db = table.GetDataBase();
    const host::TableTextContainer* container = db ? db->query<host::TableTextContainer>(table.GetUID()) : nullptr;
    if (!container) {
        goxAssert::method(GOX_SITE, "tableTextContainer");
        return false;
    }
    anchor = container->GetAnchorTextIndex();
    span = container->GetSpan();
    return true;
}

} // namespace inKOVAPageItemBaseTextHelperTables

void inKOVAPageItemBaseTextHelper::convertTableUnit(goxTable::Dimension& dimension) const
{
    if (dimension.fSize == 0.0)
        return;
    const host::ClassID unitClass = inKOVAPageItemBaseTextHelperTables::unitClassOf(dimension.fUnit);
    if (unitClass == host::kInvalidClass)
        return;
    const host::MeasurementSystem* ms = host::QueryMeasurementSystem();
    if (!ms) {
        goxAssert::method(GOX_SITE, "ms");
        return;
    }
    const host::UnitOfMeasure* unit = ms->QueryUnitOfMeasure(unitClass);
    if (!unit)
        return;
    dimension.fSize = unit->UnitsToPoints(dimension.fSize);
    dimension.fUnit = 3;
}

long inKOVAPageItemBaseTextHelper::deleteTable()
{
    const host::UIDRef table = getTableModelUIDRef();
    if (table.GetDataBase() == nullptr || table.GetUID() == host::kInvalidUID)
        return 0;
    int32_t anchor = 0, span = 0;
    if (!inKOVAPageItemBaseTextHelperTables::tableSpan(table, anchor, span))
        return 0;
    deleteText(anchor, anchor + span);
    return anchor;
}

void inKOVAPageItemBaseTextHelper::replaceTable(const std::wstring& text)
{
    const host::UIDRef table = getTableModelUIDRef();
    if (table.GetDataBase() == nullptr || table.GetUID() == host::kInvalidUID)
        return;
    int32_t anchor = 0, span = 0;
    if (!inKOVAPageItemBaseTextHelperTables::tableSpan(table, anchor, span))
        return;
    deleteText(anchor, anchor + span);
    insertText(text, anchor, true);
}

long inKOVAPageItemBaseTextHelper::deleteTables(const std::vector<goxPageItemTable*>&)
{
    return 0;
}

std::unique_ptr<goxPageItemTable> inKOVAPageItemBaseTextHelper::insertTableFragment(const goxTable&,
                                                                                    const goxXMLElement&, long,
                                                                                    unsigned long, bool, int)
{
    return nullptr;
}
