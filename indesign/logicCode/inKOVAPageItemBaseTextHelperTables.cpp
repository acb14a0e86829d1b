// Server tables in a story: inserting an empty host table for a fragment of a table value,
// converting table lengths into points, and deleting or replacing tables anchored in the story.
#include <algorithm>
#include <limits>

#include "IinKOVATableContent.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxTableRef.h"
#include "goxPageItemTable.h"
#include "host/LayoutUtils.h"
#include "host/Table.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVATablePageItemHelper.h"

namespace inKOVAPageItemBaseTextHelperTables {

// The host measurement unit of a table length's unit code; kInvalidClass for codes that need no
// conversion (unset, points) or that have no host unit.
host::ClassID unitClassOf(int32_t unit)
{
    // Points go to the default branch as well. Since convertTableUnit writes code 3 after
    // converting, a length it has already handled is not scaled a second time.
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
    // Both outputs are written together, and only on success, so callers must not use them after
    // false. They add the two to get the end of the table's text: anchor 12 and span 5 give the
    // range 12 to 17.
    anchor = container->GetAnchorTextIndex();
    span = container->GetSpan();
    return true;
}

} // namespace inKOVAPageItemBaseTextHelperTables

// Rewrites the length in place. Every early return leaves size and unit untouched, so the pair
// stays consistent even when the host cannot convert it. A length of 2.0 with code 1 (inches)
// becomes 144.0 with code 3.
void inKOVAPageItemBaseTextHelper::convertTableUnit(goxTable::Dimension& dimension) const
{
    // Zero is the same length in any unit, so the host is not asked and the unit code stays as it
    // was.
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
    // The code has to change along with the size, or the next call would take the points for the
    // old unit and scale them again.
    dimension.fUnit = 3;
}

// Deletes the text range with the structure elements of the given tables, and returns where new
// text can go in their place. That is the start of the range, less one for each element whose two
// markers were removed: from 10 with two such elements gives 8.
long inKOVAPageItemBaseTextHelper::deleteTableRange(const std::vector<host::UIDRef>& tables, int32_t from, int32_t to)
{
    // The references are read through the table models, so they must be collected before
    // deleteText takes those models away.
    std::vector<host::XMLReference> elements;
    for (const host::UIDRef& table : tables) {
        const host::Database* db = table.GetDataBase();
        const host::XMLReferenceData* data = db ? db->query<host::XMLReferenceData>(table.GetUID()) : nullptr;
        if (data && data->GetReference().GetUID() != host::kInvalidUID)
            elements.push_back(data->GetReference());
    }
    deleteText(from, to);
    // A deleted table leaves its element behind, its two markers around nothing; a table placed
    // there next would be tagged inside it, and the walk would meet the old tag as well. The
    // element goes with the table: one marker before the tables' text, one after it.
    const host::XMLElementCommands* commands = host::QueryUtils<host::XMLElementCommands>();
    const host::TextModel* model = getTextModel();
    long position = from;
    for (const host::XMLReference& element : elements) {
        // An element that can no longer be resolved has nothing to delete, and the position stays
        // as it is.
        if (!commands || !model || !element.Instantiate())
            continue;
        const int32_t before = model->TotalLength();
        // A drop of exactly two characters shows that both markers went, and the one in front
        // pulls the position back by one: a length of 50 falling to 48 turns position 10 into 9.
        // In any other case the position is kept and the global error code cleared, so that a
        // leftover element does not block the commands that follow.
        if (commands->DeleteElement(element) == host::kSuccess && model->TotalLength() == before - 2)
            --position;
        else
            host::Session::current().SetGlobalErrorCode(host::kSuccess);
    }
    return std::max(position, 0L);
}

// Returns the position left by the table, or -1 when there is no table or its span cannot be read.
// The failure value is negative because 0 is a valid position, at the start of the story.
long inKOVAPageItemBaseTextHelper::deleteTable()
{
    const host::UIDRef table = getTableModelUIDRef();
    if (table.GetDataBase() == nullptr || table.GetUID() == host::kInvalidUID)
        return -1;
    int32_t anchor = 0, span = 0;
    if (!inKOVAPageItemBaseTextHelperTables::tableSpan(table, anchor, span))
        return -1;
    return deleteTableRange({table}, anchor, anchor + span);
}

// The table goes first because its removal decides the insert position, which element markers may
// have shifted. When deleteTable returns -1 nothing is inserted.
void inKOVAPageItemBaseTextHelper::replaceTable(const std::wstring& text)
{
    const long position = deleteTable();
    if (position >= 0)
        insertText(text, position, true);
}

// Merges the tables into one range from the lowest anchor to the highest end, so whatever stands
// between them is deleted too. Anchor 5 with span 3 and anchor 12 with span 4 give 5 to 16. The
// result is 0 when no table has a usable model.
long inKOVAPageItemBaseTextHelper::deleteTables(const std::vector<goxPageItemTable*>& tables)
{
    bool any = false;
    int32_t from = 0, to = 0;
    std::vector<host::UIDRef> models;
    for (goxPageItemTable* table : tables) {
        // Null entries and tables with another kind of helper end up with the null reference and
        // are passed over.
        const auto* helper = table ? dynamic_cast<const inKOVAPageItemTableHelper*>(table->getTableHelper()) : nullptr;
        const host::UIDRef model = helper ? helper->getModelUIDRef() : host::UIDRef::gNull;
        if (model.GetDataBase() == nullptr || model.GetUID() == host::kInvalidUID)
            continue;
        int32_t anchor = 0, span = 0;
        // Leaving here happens before any deletion, so one unreadable span keeps all the tables in
        // the story.
        if (!inKOVAPageItemBaseTextHelperTables::tableSpan(model, anchor, span))
            return 0;
        // The first table must set both ends itself: the initial 0 in from would otherwise win
        // every minimum and stretch the range to the start of the story.
        from = any ? std::min(from, anchor) : anchor;
        to = any ? std::max(to, anchor + span) : anchor + span;
        any = true;
        models.push_back(model);
    }
    if (!any)
        return 0;
    return deleteTableRange(models, from, to);
}

// Inserts a host table, clears its strokes, then wraps it in a page item tagged with the table
// value. The order matters: later steps work on the model found at the insert position.
std::unique_ptr<goxPageItemTable> inKOVAPageItemBaseTextHelper::insertTableFragment(const goxTable& table,
                                                                                    const goxXMLElement& element,
                                                                                    long position, unsigned long rows,
                                                                                    bool done, int strokeOrderCode)
{
    // Rows left over for a later fragment add one blank row to this one. A value of 10 rows with
    // rows at 4 gives 5 host rows; with rows at 10 it gives 10.
    const bool moreRows = table.fRows.size() > rows;
    const int32_t hostRows = goxKOVAUtils::asInt32(moreRows ? rows + 1 : rows);
    const host::TextModel* model = getTextModel();
    if (!model) {
        goxAssert::method(GOX_SITE, "model");
        return nullptr;
    }
    const host::TableUtils* tableUtils = host::QueryUtils<host::TableUtils>();
    if (!tableUtils) {
        goxAssert::method(GOX_SITE, "tableUtils");
        return nullptr;
    }
    // Zero arises when rows is 0 and the value has no rows either; a value with rows would already
    // have got the extra blank one.
    if (hostRows == 0) {
        goxAssert::method(GOX_SITE, "endRow");
        return nullptr;
    }
    // A table value without columns has no width for the host's columns: nothing to insert.
    if (table.fColumns.empty()) {
        goxAssert::method(GOX_SITE, "columns");
        return nullptr;
    }
    host::Database* db = model->GetDataBase();
    const host::UIDRef story(db, model->GetUID());
    host::UID style = host::kInvalidUID;
    if (table.usesMountPlugin())
        if (const host::TableStyleUtils* styles = host::QueryUtils<host::TableStyleUtils>())
            style = styles->GetTableStyle(db);
    goxLogMessage::debug(GOX_SITE, "Inserting table fragment with rows %d.\n", hostRows);
    // One column width is passed for the whole table, that of the first column, which is why an
    // empty column list was refused above.
    if (tableUtils->InsertTable(story, static_cast<int32_t>(position), hostRows,
                                static_cast<int32_t>(table.fColumns.size()), 0, 0, 0.0, table.fColumns.front().fWidth.fSize,
                                0, style, isRightToLeft()) != host::kSuccess)
        host::Session::current().SetGlobalErrorCode(host::kSuccess);  // told below: no table there
    // Whether the insert worked is judged by looking for a table at the position, not by the
    // returned code.
    const host::UIDRef tableRef = tableUtils->GetTableModel(story, static_cast<int32_t>(position));
    if (tableRef.GetDataBase() == nullptr || tableRef.GetUID() == host::kInvalidUID)
        return nullptr;
    // Announces the build before any override or stroke is applied. The matching buildingComplete
    // comes at the end and only with done, so otherwise the build is still open on return.
    if (const IinKOVATableContent* content = IinKOVATableContent::query(tableRef))
        content->buildingStarts();
    const host::TableCommands* commands = db->query<host::TableCommands>(tableRef.GetUID());
    if (!commands) {
        goxAssert::method(GOX_SITE, "tableCommands");
        return nullptr;
    }
    // Code 1 needs no override, so no command is issued for it.
    if (strokeOrderCode != 1) {
        std::optional<host::TableAttr> order = host::TableAttr::Create(host::kTableAttrStrokeOrderBoss);
        if (!order) {
            goxAssert::method(GOX_SITE, "strokeOrder");
            return nullptr;
        }
        // Codes 0, 2 and 3 pass through, and anything else falls back to 1: a code of 7 is stored
        // as 1.
        order->integer = strokeOrderCode == 0 || strokeOrderCode == 2 || strokeOrderCode == 3 ? strokeOrderCode : 1;
        host::TableAttrList list;
        list.Add(*order);
        inKOVALogicUtils::chkSuccess(commands->ApplyTableOverrides(list), "Error setting stroke order %d.\n");
    }
    const host::TableModel* tableModel = db->query<host::TableModel>(tableRef.GetUID());
    if (!tableModel) {
        goxAssert::method(GOX_SITE, "tableModel");
        return nullptr;
    }
    host::CellStrokeData none;
    none.sides = 3;
    none.mask = 63;
    none.stroke.weight = 0;
    const host::SwatchUtils* swatches = host::QueryUtils<host::SwatchUtils>();
    none.stroke.color = swatches ? swatches->GetNoneSwatchUID(db) : host::kInvalidUID;
    none.stroke.tint = 100;
    none.stroke.overprint = false;
    none.stroke.gapColor = host::kInvalidUID;
    none.stroke.gapTint = 100;
    none.stroke.gapOverprint = false;
    none.stroke.type = host::kSolidPathStrokerBoss;
    // The area runs from the first cell to the model's own row and column counts, so it takes in
    // the extra blank row too.
    inKOVALogicUtils::chkSuccess(
        commands->ApplyCellStrokes(host::GridArea(0, 0, tableModel->rows, tableModel->cols), none),
        "Error setting cell borders to none %d.\n");

    auto part = std::make_unique<goxPageItemTable>(new inKOVATablePageItemHelper(tableRef), new inKOVAPageItemTableHelper(tableRef));
    part->setEmptyTable(table, element, rows);
    // The flag is set on a separate tag object, so it reaches the table only through the
    // setXMLElement call that follows. It has to come after setEmptyTable, which gives the part
    // its content.
    goxTableRef tag(part->getTableHelper()->getXMLElement(), nullptr);
    tag.setHasEmptyLastRow(moreRows);
    part->getTableHelper()->setXMLElement(tag);
    if (done)
        if (const IinKOVATableContent* content = IinKOVATableContent::query(tableRef))
            content->buildingComplete();
    return part;
}
