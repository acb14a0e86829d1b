/*
 * Makes the selected table's model the template target, in the place that page items have for an
 * object selection. The model is fetched from the table target at each call, and reading, writing
 * and the server table test all start from it.
 */
#include "inKOVAUISuiteTableCSB.h"

#include "goxLogMessage.h"
#include "host/Database.h"
#include "host/Table.h"

host::UIDList inKOVAUISuiteTableCSB::getTemplateTarget() const
{
    const auto* tableTarget = query<host::ui::TableTarget>();
    if (!tableTarget) {
        goxAssert::method(GOX_SITE, "tableTarget");
        return host::UIDList();
    }
    const host::UIDRef model = tableTarget->GetModel();
    host::Database* db = model.GetDataBase();
    // The model must really carry the table model interface, so the target is either that one
    // object or empty.
    if (!db || !db->query<host::TableModel>(model.GetUID())) {
        goxAssert::method(GOX_SITE, "tableModel");
        return host::UIDList();
    }
    return host::UIDList(model);
}

void inKOVAUISuiteTableCSB::getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder)
{
    copyFirstTargetData(holder);
}

host::ErrorCode inKOVAUISuiteTableCSB::applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder)
{
    // The table shows no status tint.
    return setPageItemData(holder, getTemplateTarget());
}

void inKOVAUISuiteTableCSB::getSelectionProperties(bool, host::UIDRef& item, int32_t& start, int32_t& end)
{
    // The caller's table preference is ignored; whether the table is a server table decides
    // instead.
    getTextSelection(isVarloTable(), item, start, end);
}

bool inKOVAUISuiteTableCSB::isGotoSelectionPossible()
{
    host::UIDRef item;
    int32_t start = 0;
    int32_t end = 0;
    getCreateTextTag(item, start, end);
    return showsServerObject(item, start, end);
}

bool inKOVAUISuiteTableCSB::isVarloTable() const
{
    const auto* tableTarget = query<host::ui::TableTarget>();
    if (!tableTarget) {
        goxAssert::method(GOX_SITE, "tableTarget");
        return false;
    }
    return isServerTable(tableTarget->GetModel());
}
