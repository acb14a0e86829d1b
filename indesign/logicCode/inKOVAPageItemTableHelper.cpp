/*
 * Reads and changes one host table that is given either as its model or as one of its frames. The
 * constructor notes which of the two it holds, getModelUIDRef() resolves it to the model, and
 * queryModel() fetches the needed interface from there on each call, asserting when it is missing.
 * Changes go through the host's table commands, whose result is handed to chkSuccess(), and row
 * spans arrive as a first and an excluded end that become a start and a count. Recomposition and
 * text access go through the story that contains the table.
 */
#include "inKOVAPageItemTableHelper.h"

#include "IinKOVATableContent.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageItemText.h"
#include "goxReportError.h"
#include "goxTableRef.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/DocumentData.h"
#include "host/Graphics.h"
#include "host/Structure.h"
#include "host/TableLayout.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemBaseTextHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "inKOVATablePageItemHelper.h"
#include "inKOVATextIterator.h"
#include "inKOVATextIteratorTextHelperAdaptor.h"

namespace inKOVAPageItemTableHelperImpl {

const char* const kTableRefCategory = "goxTableRef";

// An attribute that cannot be created gives an empty list and sets made to false, so callers have
// to test made before they apply the list.
host::TableAttrList singleAttr(host::ClassID cls, int32_t value, bool& made)
{
    host::TableAttrList list;
    std::optional<host::TableAttr> attr = host::TableAttr::Create(cls);
    made = attr.has_value();
    if (attr) {
        attr->integer = value;
        list.Add(*attr);
    }
    return list;
}

} // namespace inKOVAPageItemTableHelperImpl

inKOVAPageItemTableHelper::inKOVAPageItemTableHelper(const host::UIDRef& table) : fTable(table)
{
    const host::Database* db = fTable.GetDataBase();
    if (!db)
        return;
    // The class decides how the model is found later. A reference of another class or without a
    // database sets no kind here, and getModelUIDRef() answers null unless the kind is 1 or 2.
    const host::ClassID cls = db->GetClass(fTable.GetUID());
    if (cls == host::kTableModelBoss)
        fBindingKind = 1;
    else if (cls == host::kTableFrameBoss)
        fBindingKind = 2;
}

inKOVAPageItemTableHelper::~inKOVAPageItemTableHelper() = default;

host::UIDRef inKOVAPageItemTableHelper::getModelUIDRef() const
{
    if (fBindingKind == 1)
        return fTable;
    if (fBindingKind == 2) {
        // The database needs no test here, because kind 2 is set only after the constructor has
        // found one.
        const host::TableFrame* tableFrame = fTable.GetDataBase()->query<host::TableFrame>(fTable.GetUID());
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return host::UIDRef::gNull;
        }
        return tableFrame->GetModelRef();
    }
    return host::UIDRef::gNull;
}

template <class T>
const T* inKOVAPageItemTableHelper::queryModel(const char* name) const
{
    // The name serves only as the assert text. A null model reference ends in the same assert as a
    // missing interface, so callers just return on null.
    const host::UIDRef model = getModelUIDRef();
    const T* found = model.GetDataBase() ? model.GetDataBase()->query<T>(model.GetUID()) : nullptr;
    if (!found)
        goxAssert::method(GOX_SITE, name);
    return found;
}

// --- Structure element ---

goxXMLElement inKOVAPageItemTableHelper::getXMLElement() const
{
    goxXMLElement element;
    const host::XMLReferenceData* xmlRefData = queryModel<host::XMLReferenceData>("xmlRefData");
    if (!xmlRefData)
        return element;
    const host::XMLReference reference = xmlRefData->GetReference();
    // A table without a structure element is a normal case and gives an empty element. Only a
    // reference that cannot be instantiated is asserted.
    if (reference.GetUID() == host::kInvalidUID)
        return element;
    const host::XMLElement* xmlElement = reference.Instantiate();
    if (!xmlElement) {
        goxAssert::method(GOX_SITE, "xmlElement");
        return element;
    }
    inKOVALogicUtils::assignElement(element, *xmlElement);
    return element;
}

void inKOVAPageItemTableHelper::setXMLElement(const goxXMLElement& tag)
{
    const host::XMLReferenceData* xmlRefData = queryModel<host::XMLReferenceData>("xmlRefData");
    if (!xmlRefData)
        return;
    const host::XMLReference reference = xmlRefData->GetReference();
    // Attributes are written only to an element that already exists. An untagged table stays as it
    // is, and the caller is not told.
    if (reference.GetUID() == host::kInvalidUID)
        return;
    const host::XMLElement* xmlElement = reference.Instantiate();
    if (!xmlElement) {
        goxAssert::method(GOX_SITE, "xmlElement");
        return;
    }
    inKOVAPageItemBaseTextHelper::setElemAttributes(xmlElement, tag);
}

goxVersionedRef inKOVAPageItemTableHelper::getVersionedRef() const
{
    // Reads the structure element anew on each call, so the reference reflects the attributes as
    // they are now.
    return goxVersionedRef(getXMLElement(), nullptr);
}

// --- Rows and sizes ---

int inKOVAPageItemTableHelper::getNumRows() const
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    return tableModel ? tableModel->GetTotalRows().count : 0;
}

double inKOVAPageItemTableHelper::getRowHeight(int row) const
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    if (!tableModel)
        return 0;
    const host::RowRange rows = tableModel->GetTotalRows();
    // The end is excluded: with start 0 and count 5, rows 0 to 4 are valid, and row 5 is logged
    // and answered with 0.
    if (row < rows.start || row >= rows.start + rows.count) {
        goxLogMessage::error(GOX_SITE, "Requested row not in table range %d vs %d:%d", row, rows.start,
                             rows.start + rows.count);
        return 0;
    }
    // The layout is only required to exist. The height itself comes from the table geometry.
    if (!queryModel<host::TableLayout>("tableLayout"))
        return 0;
    const host::TableGeometry* tableGeometry = queryModel<host::TableGeometry>("tableGeometry");
    return tableGeometry ? tableGeometry->GetRowHeights({row, 1}) : 0;
}

double inKOVAPageItemTableHelper::getColWidth(int column) const
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    if (!tableModel)
        return 0;
    const int32_t count = tableModel->GetTotalCols().count;
    // An invalid column gives 0, the same value as a missing interface, so a caller cannot tell
    // the two apart by the result.
    if (column < 0 || column >= count) {
        goxAssert::method(GOX_SITE, false, "invalid column %d vs %d\n", column, count);
        return 0;
    }
    const host::TableGeometry* tableGeometry = queryModel<host::TableGeometry>("tableGeometry");
    return tableGeometry ? tableGeometry->GetColWidths({column, 1}) : 0;
}

void inKOVAPageItemTableHelper::resize(bool columns, unsigned long first, unsigned long end, double size,
                                       bool autoGrow) const
{
    const host::TableCommands* tableCommands = queryModel<host::TableCommands>("tableCommands");
    if (!tableCommands)
        return;
    // Turns the excluded end into a count: first 2 and end 5 give the range {2, 3}, which covers
    // rows or columns 2, 3 and 4. An end below first would wrap around in the unsigned
    // subtraction, so callers must keep first <= end.
    const host::RowRange range{goxKOVAUtils::asInt32(first), goxKOVAUtils::asInt32(end - first)};
    if (columns) {
        inKOVALogicUtils::chkSuccess(tableCommands->ResizeCols(range, size), "ResizeCols failed %d\n");
        return;
    }
    inKOVALogicUtils::chkSuccess(tableCommands->ResizeRows(range, size), "ResizeRows failed %d\n");
    // Only rows get this far, so autoGrow has no effect on columns. The size is set first, and the
    // attribute then goes to the same rows.
    bool made = false;
    const host::TableAttrList list =
        inKOVAPageItemTableHelperImpl::singleAttr(host::kRowAttrAutoGrowBoss, autoGrow ? 1 : 0, made);
    if (!made) {
        goxAssert::method(GOX_SITE, "autoGrow");
        return;
    }
    inKOVALogicUtils::chkSuccess(tableCommands->ApplyRowOverrides(range, list), "ApplyRowOverrides failed %d\n");
}

void inKOVAPageItemTableHelper::increaseSize(bool columns, int index, double delta) const
{
    const host::TableGeometry* tableGeometry = queryModel<host::TableGeometry>("tableGeometry");
    if (!tableGeometry)
        return;
    // The index is not checked against the table here, so the caller has to pass an existing row
    // or column. A negative delta makes it smaller, and a row is also set to grow automatically.
    const unsigned long at = static_cast<unsigned long>(index);
    if (columns)
        resize(true, at, at + 1, tableGeometry->GetColWidths({index, 1}) + delta, true);
    else
        resize(false, at, at + 1, tableGeometry->GetRowHeights({index, 1}) + delta, true);
}

double inKOVAPageItemTableHelper::setColumnWidthToUsed(int column)
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    if (!tableModel)
        return 0;
    double widest = 0;
    const host::RowRange rows = tableModel->GetTotalRows();
    // Goes through the rows of this one column and keeps the largest used width. Used widths of
    // 40, 55 and 30 set the column to 55, whether it was wider or narrower before.
    for (int32_t r = rows.start; r < rows.start + rows.count; ++r) {
        const host::GridAddress cell{r, column};
        // Cells covered by a merged cell, and cells across several columns, do not count.
        if (!(tableModel->GetCellAnchor(cell) == cell) || tableModel->GetCellSpan(cell).cols != 1)
            continue;
        const std::unique_ptr<goxPageItem> item = makeCellItem(cell);
        // A cell whose item is not text, or has no text helper, adds nothing to the width.
        const auto* text = dynamic_cast<const goxPageItemText*>(item.get());
        if (text && text->getPageItemTextHelper())
            widest = std::max(widest, text->getPageItemTextHelper()->getUsedWidth());
    }
    // With nothing measured the column keeps its width, and the 0 tells the caller that nothing
    // was changed.
    if (widest <= 0)
        return 0;
    const unsigned long at = static_cast<unsigned long>(column);
    resize(true, at, at + 1, widest, true);
    return widest;
}

void inKOVAPageItemTableHelper::appendRows(const goxTable& table, unsigned long first, unsigned long end)
{
    // With 10 rows in the value, first 4 and end 7 insert 3 rows. First 4 and end 10 reach the
    // last row, so last becomes 9 and only 5 rows are inserted, the sixth being the empty row that
    // is already there.
    const unsigned long count = table.fRows.size();
    // The host table's empty last row takes the value's last row; an end of 0 appends nothing.
    const unsigned long last = end < count ? end : (end == 0 ? 0 : end - 1);
    if (last > first) {
        goxLogMessage::debug(GOX_SITE, "Appending rows to table %d.\n", goxKOVAUtils::asInt32(last - first));
        const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
        if (!tableModel)
            return;
        const host::TableCommands* tableCommands = queryModel<host::TableCommands>("tableCommands");
        if (!tableCommands)
            return;
        // The insertion refers to the last body row: a body that starts at 1 and has 4 rows gives
        // row 4. Body rows are used instead of the total, which keeps a footer out of the
        // calculation.
        const host::RowRange body = tableModel->GetBodyRows();
        inKOVALogicUtils::chkSuccess(
            tableCommands->InsertRows({body.start + body.count - 1, goxKOVAUtils::asInt32(last - first)}, 1, 1.0, 2),
            "InsertRows failed %d\n");
    }
    // Runs even when no row was inserted, since the empty row may be all that was needed. The
    // attributes are read from the element, changed and written back, so the mark lasts beyond
    // this object.
    if (end >= count) {
        goxTableRef ref(getXMLElement(), nullptr);
        ref.setHasEmptyLastRow(false);
        setXMLElement(ref);
    }
}

void inKOVAPageItemTableHelper::deleteRows(unsigned long first, unsigned long end)
{
    // An empty or reversed range ends here, before the unsigned difference below could wrap
    // around.
    if (first >= end)
        return;
    // The row totals are needed only for the trace text, so they are queried only while its
    // category is switched on.
    if (goxLog::it()->isOn(goxLog::debug, inKOVAPageItemTableHelperImpl::kTableRefCategory)) {
        const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
        if (!tableModel)
            return;
        if (!queryModel<host::TableLayout>("tableLayout"))
            return;
        const host::RowRange rows = tableModel->GetTotalRows();
        goxTraceFlow::method(GOX_SITE, inKOVAPageItemTableHelperImpl::kTableRefCategory,
                             "delete rows %d - %d, table has %d - %d\n", goxKOVAUtils::asInt32(first),
                             goxKOVAUtils::asInt32(end), rows.start, rows.start + rows.count);
    }
    goxLogMessage::debug(GOX_SITE, "Deleting rows from table %d.\n", goxKOVAUtils::asInt32(end - first));
    const host::TableCommands* tableCommands = queryModel<host::TableCommands>("tableCommands");
    if (!tableCommands)
        return;
    // The range is a start and a count: first 3 and end 7 delete the four rows 3 to 6.
    inKOVALogicUtils::chkSuccess(
        tableCommands->DeleteRows({goxKOVAUtils::asInt32(first), goxKOVAUtils::asInt32(end - first)}),
        "DeleteRows failed %d\n");
}

// --- Header, footer and row keeps ---

void inKOVAPageItemTableHelper::setHeader(int first, int last)
{
    // A header has to begin at row 0 and must not take the whole table. In a table of 5 rows, a
    // last of 4 is refused with an alert, while a last of 1 converts the two rows {0, 2}.
    if (first != 0 || last == getNumRows() - 1) {
        goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableHeaderInvalid", goxLog::warning);
        return;
    }
    const host::TableCommands* tableCommands = queryModel<host::TableCommands>("tableCommands");
    if (!tableCommands)
        return;
    inKOVALogicUtils::chkSuccess(tableCommands->ConvertRows({0, last + 1}, 1), "ConvertRows failed %d\n");
}

void inKOVAPageItemTableHelper::setFooter(int first, int last)
{
    const host::TableModel* tableModel = queryModel<host::TableModel>("tableModel");
    const int32_t rows = tableModel ? tableModel->GetTotalRows().count : 0;
    // A footer has to end at the last row and leave at least one body row after the header. With
    // 10 rows and 2 header rows, first 2 is refused, first 3 is accepted, and first 8 with last 9
    // converts {8, 2}.
    if (tableModel && rows == last + 1 && tableModel->GetHeaderRows().count < first) {
        const host::TableCommands* tableCommands = queryModel<host::TableCommands>("tableCommands");
        if (tableCommands)
            inKOVALogicUtils::chkSuccess(tableCommands->ConvertRows({first, rows - first}, 2), "ConvertRows failed %d\n");
        return;
    }
    // Also reached when the table model is missing, so that case shows this alert in addition to
    // the assert.
    goxShowAlert::method(GOX_SITE, "0xa7a00kKOVATableFooterInvalid", goxLog::error);
}

void inKOVAPageItemTableHelper::setKeepNext(int row)
{
    const host::TableCommands* tableCommands = queryModel<host::TableCommands>("tableCommands");
    if (!tableCommands)
        return;
    bool made = false;
    const host::TableAttrList list = inKOVAPageItemTableHelperImpl::singleAttr(host::kRowAttrKeepWithNextBoss, 1, made);
    if (!made) {
        goxAssert::method(GOX_SITE, "rowKeeps");
        return;
    }
    // Applies to this one row only. To keep a longer run of rows together, call it for each of
    // them. The row number is not checked here.
    inKOVALogicUtils::chkSuccess(tableCommands->ApplyRowOverrides({row, 1}, list), "ApplyRowOverrides failed %d\n");
}

// --- State of the story ---

bool inKOVAPageItemTableHelper::canModify() const
{
    // The lock is kept on the story, so the answer holds for the whole text around the table.
    // Whenever the story or its lock data cannot be found the answer is false, and callers then
    // treat the table as not modifiable.
    const host::TableTextContainer* container = queryModel<host::TableTextContainer>("tableTextContainer");
    if (!container)
        return false;
    const host::UIDRef story = container->GetTextModel();
    host::Database* db = story.GetDataBase();
    if (!db || !db->query<host::TextModel>(story.GetUID())) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    const host::ItemLockData* itemLockData = db->query<host::ItemLockData>(story.GetUID());
    if (!itemLockData) {
        goxAssert::method(GOX_SITE, "itemLockData");
        return false;
    }
    return !itemLockData->GetInsertLock(true);
}

void inKOVAPageItemTableHelper::tableDone()
{
    const host::UIDRef model = getModelUIDRef();
    if (!model.GetDataBase())
        return;
    // A model without table content is accepted silently, and there is then nothing to notify.
    if (const IinKOVATableContent* content = IinKOVATableContent::query(model))
        content->buildingComplete();
}

// The requested state is dropped and isLocked() answers false in any case. Whether the table can
// be changed is answered by canModify().
void inKOVAPageItemTableHelper::setLockState(bool) {}

bool inKOVAPageItemTableHelper::isLocked() const
{
    return false;
}

// --- Recomposition ---

void inKOVAPageItemTableHelper::recompose(const host::FrameList& frameList) const
{
    // An index of -1 means that no frame is damaged, so the call costs nothing on a story that is
    // already composed.
    if (frameList.GetFirstDamagedFrameIndex() == -1)
        return;
    const host::FrameListComposer* frameListComposer =
        frameList.GetDataBase()->query<host::FrameListComposer>(frameList.GetUID());
    if (!frameListComposer) {
        goxAssert::method(GOX_SITE, "frameListComposer");
        return;
    }
    frameListComposer->RecomposeThruLastFrame();
}

void inKOVAPageItemTableHelper::recompose() const
{
    const host::TableTextContainer* container = queryModel<host::TableTextContainer>("tableTextContainer");
    if (container)
        recomposeStory(*container);
}

// Returns whether the story and its frame list were found, not whether anything was composed. A
// story without frames gives true, and only a missing text model or frame list gives false.
bool inKOVAPageItemTableHelper::recomposeStory(const host::TableTextContainer& container) const
{
    const host::UIDRef story = container.GetTextModel();
    host::Database* db = story.GetDataBase();
    if (!db || !db->query<host::TextModel>(story.GetUID())) {
        goxAssert::method(GOX_SITE, "textModel");
        return false;
    }
    const host::FrameList* frameList = db->query<host::FrameList>(story.GetUID());
    if (!frameList) {
        goxAssert::method(GOX_SITE, "frameList");
        return false;
    }
    if (frameList->GetFrameCount() > 0)
        recompose(*frameList);
    return true;
}

void inKOVAPageItemTableHelper::recompose(const host::TableTextContainer& container) const
{
    // Composes the story first and inspects the table afterwards, because the parts are judged by
    // the state in which that pass leaves them.
    if (!recomposeStory(container))
        return;
    const host::TableLayout* tableLayout = container.GetDataBase()->query<host::TableLayout>(container.GetUID());
    if (!tableLayout) {
        goxAssert::method(GOX_SITE, "tableLayout");
        return;
    }
    for (const host::TableLayoutPart& part : tableLayout->GetParts()) {
        // Only the part marked as last is examined. If its frame is both valid and composed, the
        // more expensive step below is not needed.
        if (part.isLast != 1)
            continue;
        const host::TableFrame* tableFrame = part.frame();
        if (!tableFrame) {
            goxAssert::method(GOX_SITE, "tableFrame");
            return;
        }
        if (tableFrame->IsLayoutValid() && tableFrame->IsComposed())
            continue;
        // The fallback recomposes all stories of the document, not just this one. A document that
        // cannot be found leaves globalRecompose null and ends in the assert.
        const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(container.GetTextModel());
        const host::GlobalRecompose* globalRecompose =
            document.GetDataBase() ? document.GetDataBase()->query<host::GlobalRecompose>(document.GetUID()) : nullptr;
        if (!globalRecompose) {
            goxAssert::method(GOX_SITE, "globalRecompose");
            return;
        }
        globalRecompose->RecomposeAllStories();
    }
}

// --- Story text helper and iterator ---

std::unique_ptr<goxPageItemTextHelper> inKOVAPageItemTableHelper::createTextHelper()
{
    const host::TableTextContainer* container = queryModel<host::TableTextContainer>("tableTextContainer");
    if (!container)
        return nullptr;
    // Each call creates a new adaptor that belongs to the caller, unlike the one that
    // createKOVATextIterator() keeps in this object.
    return std::make_unique<inKOVATextIteratorTextHelperAdaptor>(container->GetTextModel(), getModelUIDRef());
}

std::unique_ptr<goxKOVATextIterator> inKOVAPageItemTableHelper::createKOVATextIterator()
{
    const host::TableTextContainer* container = queryModel<host::TableTextContainer>("tableTextContainer");
    if (!container)
        return nullptr;
    // The iterator receives only a plain pointer, so this object keeps the adaptor alive. Use the
    // iterator only while this object exists and before the next call, which replaces the adaptor
    // and destroys the previous one.
    fIteratorTextHelper = std::make_unique<inKOVATextIteratorTextHelperAdaptor>(container->GetTextModel(), getModelUIDRef());
    auto iterator = std::make_unique<inKOVATextIterator>(fIteratorTextHelper.get());
    const int32_t anchor = container->GetAnchorTextIndex();
    const int32_t span = container->GetSpan();
    // The location lies just behind the table's text, and the length is that of the text itself:
    // anchor 120 and span 8 give location 128 and length 8.
    iterator->setLocation(anchor + span);
    iterator->setDataLength(span);
    return iterator;
}
