// A table cell filled from a server cell: merged over its spans, its rules, insets, paragraph
// style, fill, rotation and vertical justification set, its references recorded on its structure
// element, and its content written as text with reference tags or placed as an inline graphic;
// and brought up to date from new server data.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SwatchNameCache.h"
#include "dbInterface/goxAuthenticateInterface.h"
#include "dbInterface/goxDBInterface.h"
#include "dbInterface/goxObjectRetrievalInterface.h"
#include "dbInterface/goxVersionInterface.h"
#include "goxAttribID.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemTableHelper.h"
#include "goxPlaceData.h"
#include "goxReportError.h"
#include "goxTableRef.h"
#include "goxTextRef.h"
#include "goxUpdateCounts.h"
#include "goxUpdateOptions.h"
#include "goxVersionedRef.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "host/Table.h"
#include "host/TextUtilities.h"
#include "IinKOVATableContent.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemAssetNewHelper.h"
#include "inKOVAPageItemTableHelper.h"
#include "inKOVAPageItemTextTableCellHelper.h"
#include "inKOVAStringUtils.h"

namespace inKOVAPageItemTextTableCellHelperData {

// Names already reported while the plug-in is loaded.
std::set<std::wstring>& reportedLineErrors()
{
    // A function-local static is built on the first call, so there is one set shared by all cells
    // and all documents. A line style missing in two documents is therefore reported for the first
    // one only.
    static std::set<std::wstring> names;
    return names;
}

// Kept apart from the line style names, so that one name missing both as a colour and as a line
// style is reported once for each.
std::set<std::wstring>& reportedColorErrors()
{
    static std::set<std::wstring> names;
    return names;
}

// A reference needs both a database and a valid UID; either one missing makes it null.
bool isNull(const host::UIDRef& ref)
{
    return ref.GetDataBase() == nullptr || ref.GetUID() == host::kInvalidUID;
}

// Tells the table's content interface, when the table carries one, about the cell.
void tellTableContent(const host::UIDRef& tableModel, const host::GridAddress& address, const goxTable::Row::Cell& cell)
{
    // The interface is optional: a table without it is passed over silently and the cell is filled
    // or updated all the same.
    const IinKOVATableContent* content = IinKOVATableContent::query(tableModel);
    if (!content)
        return;
    content->cellContent(address, inKOVAStringUtils::toWideString(cell.fContent), cell.fRowSpan, cell.fColSpan,
                         inKOVAStringUtils::toWideString(cell.fTextStyle),
                         inKOVAStringUtils::toWideString(cell.fBackgroundColour),
                         inKOVAStringUtils::toWideString(cell.fRuleAbove), inKOVAStringUtils::toWideString(cell.fRuleBelow),
                         inKOVAStringUtils::toWideString(cell.fRuleLeft), inKOVAStringUtils::toWideString(cell.fRuleRight),
                         cell.fVJust, cell.containsAssets(), inKOVAStringUtils::toWideString(cell.fProcessingFlags),
                         cell.fRotation, cell.fStoryDirection);
}

// The document data of the document that holds the table; null when the document or its data
// interface is missing.
const goxKOVADocDataHolder* documentData(const host::Component& tableCommands)
{
    // The database is reached through the document that owns the table commands. The pointer
    // returned leads into the document's own data, so the caller must not delete it or keep it
    // beyond the document.
    const host::UIDRef document = inKOVALogicUtils::getDocumentUIDRef(tableCommands.GetUIDRef());
    const host::Database* db = document.GetDataBase();
    const IinKOVALogicDocPersistData* data = db ? db->query<IinKOVALogicDocPersistData>(document.GetUID()) : nullptr;
    return data ? &data->getData() : nullptr;
}

} // namespace inKOVAPageItemTextTableCellHelperData

// Runs in a fixed order: tag the table, merge, strokes with insets, paragraph style, origins,
// content, and last the collected cell attributes. A failed tagging, a missing interface or an
// attribute that cannot be created ends the method there, and the steps already applied stay.
void inKOVAPageItemTextTableCellHelper::setTableCellData(const goxTable::Row::Cell& cell, const goxXMLElement& element,
                                                         const goxTable& table, const goxPageItemTableHelper* tableHelper)
{
    using namespace inKOVAPageItemTextTableCellHelperData;
    // The origins and the references below are kept on the cell's structure element, which exists
    // only in a tagged table. Without it nothing is written at all.
    if (!tagTable(element))
        return;
    const host::UIDRef modelRef = getModelUIDRef();
    host::Database* db = modelRef.GetDataBase();
    const host::TableModel* model = db ? db->query<host::TableModel>(modelRef.GetUID()) : nullptr;
    if (!model) {
        goxAssert::method(GOX_SITE, "tableModel");
        return;
    }
    tellTableContent(modelRef, fCellAddress, cell);
    const host::TableCommands* commands = db->query<host::TableCommands>(modelRef.GetUID());
    if (!commands) {
        goxAssert::method(GOX_SITE, "tableCommands");
        return;
    }

    // Spans cut to the table.
    const int32_t row = fCellAddress.row, column = fCellAddress.col;
    // Rows and columns from this cell to the table's end, the cell's own included. In a table of 5
    // rows a cell at row 3 has 2 rows left, so a row span of 4 is cut to 2.
    const int32_t rowsLeft = model->GetTotalRows().count - row, columnsLeft = model->GetTotalCols().count - column;
    int32_t rows = std::min(cell.fRowSpan, rowsLeft);
    int32_t columns = std::min(cell.fColSpan, columnsLeft);
    // A span of 0 or less would give an empty area, and the strokes and attributes below would
    // have no cell to go to. It counts as 1 as long as the cell lies inside the table.
    if (rows < 1 && rowsLeft > 0) {
        goxLogMessage::warning(GOX_SITE, "Table cell had invalid rowSpan %d/%d", row, column);
        rows = 1;
    }
    if (columns < 1 && columnsLeft > 0) {
        goxLogMessage::warning(GOX_SITE, "Table cell had invalid colSpan %d/%d", row, column);
        columns = 1;
    }
    // The lower right bounds are exclusive: row 3 with 2 rows gives the bounds 3 and 5, covering
    // rows 3 and 4. The warning about a refused merge subtracts 1 to show the last row and column
    // covered.
    const host::GridArea area(row, column, row + rows, column + columns);
    // A single cell needs no merge. When the host refuses one, filling goes on and the strokes and
    // attributes are still applied to the whole area, then made of separate cells.
    if (rows > 1 || columns > 1) {
        if (model->CanMerge(area) == 1)
            inKOVALogicUtils::chkSuccess(commands->MergeCells(area), "Error merging cells %d\n");
        else
            goxLogMessage::warning(GOX_SITE, "Cell merge is invalid, ignored top-left row %d/col %d, bottom-right row %d/col %d\n",
                                   row, column, row + rows - 1, column + columns - 1);
    }
    // This also sets the cell's insets, so it has to come before the content: setAssetCell
    // subtracts the insets from the cell's size to find the room for the graphic.
    setTableCellStroke(cell, *commands, area, table);
    setParagraphStyle(cell.fTextStyle);

    // Fill, rotation, vertical justification and text direction are only collected here and reach
    // the table in one call at the end. A return on the way leaves out all of them, and the
    // content too.
    host::TableAttrList attributes;
    if (!cell.fBackgroundColour.empty()) {
        const host::SwatchUtils* swatches = host::QueryUtils<host::SwatchUtils>();
        const host::UID swatch = swatches ? swatches->FindSwatch(db, inKOVAStringUtils::toPMString(cell.fBackgroundColour).text())
                                          : host::kInvalidUID;
        if (swatch == host::kInvalidUID) {
            // insert() reports true only for a name not yet in the set, so a table using an
            // unknown colour in a hundred cells gives one message. The cell then keeps the fill it
            // has.
            if (reportedColorErrors().insert(cell.fBackgroundColour).second)
                goxReportError::method(GOX_SITE, "Color not found %ls", cell.fBackgroundColour.c_str());
        } else {
            std::optional<host::TableAttr> fill = host::TableAttr::Create(host::kCellAttrFillColorBoss);
            if (!fill) {
                goxAssert::method(GOX_SITE, "tableAttrUID");
                return;
            }
            fill->uid = swatch;
            attributes.Add(*fill);
        }
    }
    // A rotation of 0 adds no override, so the cell keeps the rotation it already has.
    if (cell.fRotation != 0) {
        std::optional<host::TableAttr> rotation = host::TableAttr::Create(host::kCellAttrRotationBoss);
        if (!rotation) {
            goxAssert::method(GOX_SITE, "rotationValue");
            return;
        }
        rotation->real = cell.fRotation;
        attributes.Add(*rotation);
    }
    // Here -1 is the mark for "not given", because 0 is a value that can be set and must reach the
    // cell.
    if (cell.fVJust != -1) {
        std::optional<host::TableAttr> vj = host::TableAttr::Create(host::kCellAttrVertJustificationBoss);
        if (!vj) {
            goxAssert::method(GOX_SITE, "vjValue");
            return;
        }
        vj->integer = cell.fVJust;
        attributes.Add(*vj);
    }
    // Only direction 1 is written; with any other value the cell's text direction is left as it
    // is.
    if (cell.fStoryDirection == 1) {
        std::optional<host::TableAttr> vertical = host::TableAttr::Create(host::kCellAttrTextDirectionBoss);
        if (!vertical) {
            goxAssert::method(GOX_SITE, "forceVertical");
            return;
        }
        vertical->integer = 2;
        attributes.Add(*vertical);
    }
    setCellOrigins(cell);

    // Reference positions are counted in characters of the content, so this length tells whether a
    // reference reaches the end of the text.
    const long textLength = static_cast<long>(cell.fContent.size());
    // Assets win over text. Otherwise, with the content "12 mm" (5 characters), one reference
    // ending at 5 marks the whole cell; one ending at 2 becomes an inline reference on "12", and "
    // mm" follows as text. Without references all the text is inserted plainly.
    if (cell.containsAssets()) {
        setAssetCell(table, cell, columns, rows, element, tableHelper);
    } else if (cell.fReferences.size() == 1 && cell.fReferences.front().endPos >= textLength) {
        markCellAsReference(cell.fReferences.front(), cell.fContent, element);
    } else if (cell.fReferences.size() <= 1) {
        // Counts how much of the content is already written. insertCellReference moves it to the
        // reference's end, so what remains from there on is the text behind the reference.
        long position = 0;
        if (!cell.fReferences.empty())
            insertCellReference(cell.fReferences.front(), cell.fContent, position, element);
        if (position < textLength) {
            long start = 0, end = 0, storyEnd = 0;
            // The range is read only now because the inserted reference has lengthened the cell;
            // the rest must go to the new end, not to the one before it.
            getTextRange(start, end, storyEnd, nullptr, nullptr);
            insertText(cell.fContent.substr(static_cast<size_t>(position)), end, false);
        }
    } else {
        // Several references cannot share the one cell element, so the cell gets a single
        // reference of type 0 without object or attribute, over the first one's range. The real
        // references are still found through the origins recorded above.
        goxReference whole;
        whole.refType = 0;
        whole.startPos = cell.fReferences.front().startPos;
        whole.endPos = cell.fReferences.front().endPos;
        markCellAsReference(whole, cell.fContent, element);
    }
    // Applied over the whole area, so that when a merge was refused each of its cells gets the
    // same attributes.
    if (!attributes.empty())
        inKOVALogicUtils::chkSuccess(commands->ApplyCellOverrides(area, attributes), "Error apply attributes to cells %d\n");
}

// Sets the insets first and then the four rules. Sides naming the same style go into one host
// call: with "A" above and below, nothing on the left and "B" on the right, the passes are top
// with bottom, left, and right.
void inKOVAPageItemTextTableCellHelper::setTableCellStroke(const goxTable::Row::Cell& cell,
                                                           const host::TableCommands& tableCommands,
                                                           const host::GridArea& area, const goxTable& table)
{
    using namespace inKOVAPageItemTextTableCellHelperData;
    SwatchNameCache& swatchNameCache = SwatchNameCache::forTableCells();
    // With any value other than "N", a missing setting included, a side without a rule name is not
    // touched. With "N" such a side goes on to the style lookup.
    const std::wstring skip = goxAuthenticateInterface::it()->getConfigValue(L"GOXSettingsTableSkipEmptyCellEntry");
    const host::Database* db = tableCommands.GetDataBase();
    // Without document data the document has no line styles: every rule is a style not found.
    const goxKOVADocDataHolder* docData = documentData(tableCommands);
    static const goxLineStyleMap noStyles;
    const goxLineStyleMap& styles = docData ? docData->lineStyles : noStyles;
    if (docData)
        setTableCellInset(table, *docData, tableCommands);
    else
        goxAssert::method(GOX_SITE, "docData");

    const std::wstring* rules[4] = {&cell.fRuleAbove, &cell.fRuleBelow, &cell.fRuleLeft, &cell.fRuleRight};
    const int32_t bits[4] = {host::kCellSideTop, host::kCellSideBottom, host::kCellSideLeft, host::kCellSideRight};
    bool done[4] = {false, false, false, false};
    const host::SwatchUtils* swatches = host::QueryUtils<host::SwatchUtils>();
    // The first side not yet done opens a pass, and the inner loop gathers the later sides of the
    // same name. It starts at the opening side itself, so each pass holds at least one side.
    for (int opening = 0; opening < 4; ++opening) {
        if (done[opening])
            continue;
        const std::wstring& name = *rules[opening];
        int32_t sides = 0;
        for (int side = opening; side < 4; ++side)
            if (!done[side] && *rules[side] == name) {
                done[side] = true;
                sides |= bits[side];
            }
        if (skip != L"N" && name.empty())
            continue;  // the host's strokes stay
        // The stroke starts from a full set of defaults, since a style may bring no line type and
        // an unknown style brings nothing.
        host::CellStrokeData data;
        data.sides = sides;
        data.mask = 0x6f;
        data.stroke.weight = 0;
        data.stroke.color = host::kInvalidUID;
        data.stroke.tint = 100;
        data.stroke.gapColor = host::kInvalidUID;
        data.stroke.gapTint = 100;
        data.stroke.type = host::kSolidPathStrokerBoss;
        const auto style = styles.find(name);
        if (style == styles.styles.end()) {
            // An empty name is no error: it gets here only when the setting asks for empty rules
            // to be applied, so it is not reported.
            if (!name.empty() && reportedLineErrors().insert(name).second)
                goxReportError::method(GOX_SITE, "Line style not found %ls", name.c_str());
            // Weight 0 with the none swatch takes the rule away. Sides with an unknown style thus
            // end up without a line instead of keeping an earlier one.
            const host::UID none = swatches ? swatches->GetNoneSwatchUID(db) : host::kInvalidUID;
            data.stroke.color = none;
            data.stroke.gapColor = none;
            data.stroke.gapTint = 0;
        } else {
            data.stroke.weight = style->get(goxLineStyleMap::LineStyle::Weight);
            data.stroke.color = swatchNameCache.getSwatchUID(db, style->get(goxLineStyleMap::LineStyle::Colour));
            // A style without line type keeps the solid stroke.
            if (const unsigned long type = style->get(goxLineStyleMap::LineStyle::LineType))
                data.stroke.type = static_cast<host::ClassID>(type);
            data.stroke.tint = style->get(goxLineStyleMap::LineStyle::ColourTint);
            data.stroke.gapColor = swatchNameCache.getSwatchUID(db, style->get(goxLineStyleMap::LineStyle::GapColour));
            data.stroke.gapTint = style->get(goxLineStyleMap::LineStyle::GapTint);
        }
        // The session's error code would outlast this call, so it is cleared: one refused stroke
        // shall not hold up the other sides or the filling of the cell.
        if (tableCommands.ApplyCellStrokes(area, data) != host::kSuccess)
            host::Session::current().SetGlobalErrorCode(host::kSuccess);  // the result is not looked at
    }
}

void inKOVAPageItemTextTableCellHelper::setTableCellInset(const goxTable& table, const goxKOVADocDataHolder& docData,
                                                          const host::TableCommands& tableCommands)
{
    double insets[4] = {0, 0, 0, 0};  // left, top, right, bottom
    // The insets come back through the last four arguments, in the order left, top, right, bottom.
    // The classes below must keep that same order, as both arrays are read with one index.
    table.getInsets(static_cast<unsigned long>(fCellAddress.row), static_cast<unsigned long>(fCellAddress.col),
                    docData.lineStyles, insets[0], insets[1], insets[2], insets[3]);
    const host::ClassID classes[4] = {host::kCellAttrLeftInsetBoss, host::kCellAttrTopInsetBoss,
                                      host::kCellAttrRightInsetBoss, host::kCellAttrBottomInsetBoss};
    host::TableAttrList list;
    for (int i = 0; i < 4; ++i) {
        // A side with inset 0 gets no override and keeps the inset the cell has.
        if (insets[i] == 0.0)
            continue;
        std::optional<host::TableAttr> inset = host::TableAttr::Create(classes[i]);
        if (!inset) {
            goxAssert::method(GOX_SITE, "insetValue");
            return;
        }
        inset->real = insets[i];
        list.Add(*inset);
    }
    // Goes to the cell at the address alone, one row by one column, unlike the strokes, which
    // cover the whole span.
    if (!list.empty())
        inKOVALogicUtils::chkSuccess(
            tableCommands.ApplyCellOverrides(host::GridArea(fCellAddress.row, fCellAddress.col, fCellAddress.row + 1,
                                                            fCellAddress.col + 1),
                                             list),
            "Error apply insets to cells %d\n");
}

// Width and height are changed only when the address names them, so the caller passes in its own
// sizes as defaults. With "width=50" alone the height stays as it was and the result is still
// true.
bool inKOVAPageItemTextTableCellHelper::useTransformation(double& width, double& height, const std::wstring& url)
{
    // rfind with position 0 can match only at the very start, so this is a prefix test that does
    // not search the rest of the text.
    if (url.empty() || url.rfind(L"kova://", 0) != 0)
        return false;
    const size_t query = url.find(L'?');
    if (query == std::wstring::npos)
        return false;
    bool found = false;
    size_t from = query + 1;
    while (from <= url.size()) {
        size_t to = url.find(L'&', from);
        if (to == std::wstring::npos)
            to = url.size();
        std::wstring part = url.substr(from, to - from);
        std::replace(part.begin(), part.end(), L'+', L' ');
        // Splits at the last equals sign, and a part without one is skipped. Names must match
        // exactly, case included; when one is repeated, the later value wins.
        const size_t equals = part.rfind(L'=');
        if (equals != std::wstring::npos) {
            const std::wstring name = part.substr(0, equals);
            const std::wstring value = part.substr(equals + 1);
            if (name == L"width") {
                width = goxKOVAStringUtils::doubleFromString(value);
                found = true;
            } else if (name == L"height") {
                height = goxKOVAStringUtils::doubleFromString(value);
                found = true;
            }
        }
        from = to + 1;
    }
    return found;
}

// Empties the cell, creates an inline frame at its start, sized from the table or the asset's
// transformation, places the asset in it, fits the frame to the content and makes the row higher
// if the result does not fit.
void inKOVAPageItemTextTableCellHelper::setAssetCell(const goxTable& table, const goxTable::Row::Cell& cell, int columns,
                                                     int rows, const goxXMLElement& element,
                                                     const goxPageItemTableHelper* tableHelper)
{
    const double tb = getTopBottomInsets(), lr = getLeftRightInsets();
    const int row = fCellAddress.row, column = fCellAddress.col;
    const double colWidth = table.getTotalColWidth(column, column + columns);
    const double rowHeight = table.getTotalRowHeight(row, row + rows);
    // The room inside the insets: a column of 100 with insets of 8 in total gives 92. When the
    // column is not wider than its insets, the inset sum itself is the width. The height follows
    // the same rule.
    double width = colWidth > lr ? colWidth - lr : lr;
    double height = rowHeight > tb ? rowHeight - tb : tb;
    const host::TextModel* textModel = getTextModel();
    if (!textModel) {
        goxAssert::method(GOX_SITE, "textModel");
        return;
    }
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);
    // The old content goes first, so that the frame created at the start position is the only
    // thing in the cell.
    deleteText(start, end);
    // Stays false unless the first asset's transformation names a width or a height; it decides
    // below whether the graphic is scaled to the frame.
    bool sized = false;
    if (!cell.fReferences.empty() && !cell.fReferences.front().assets.empty())
        sized = useTransformation(width, height, cell.fReferences.front().assets.front().transformation);
    const host::UIDRef frame = inKOVAPageItemAssetNewHelper().createInline(getStoryRef(), start, width, height);
    if (inKOVAPageItemTextTableCellHelperData::isNull(frame))
        return;
    // Without a page item or a reference there is nothing to place, and the new frame stays in the
    // cell empty.
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    if (!item || cell.fReferences.empty())
        return;

    goxPlaceData placeData;
    const goxTableRef tag(element, nullptr);
    // The mapping may come back empty; a default version detail then stands in, so front() is
    // never called on an empty list.
    const goxVersionDetailList versions = goxVersionInterface::it()->getMapping({tag.getVersionObjectID()});
    placeData.init(versions.empty() ? goxVersionDetail() : versions.front());
    placeData.versionDetails = versions;
    const goxReference& r = cell.fReferences.front();
    goxKOVAObjectRef object = r.object;
    // Type 3 places the reference's own object through its own attribute. The other types place
    // the first asset's object, or the reference's object when it has no assets, through an asset
    // attribute made for the purpose.
    if (r.refType == 3) {
        placeData.appendItem(r.object, r.attribute, goxPlaceData::Asset);
    } else {
        if (!r.assets.empty())
            object = r.assets.front().object;
        placeData.appendItem(object, goxAttribID::Factory::createAsset(goxAttribID::SourceRefID()), goxPlaceData::Asset);
    }
    // The first match decides. A transformation scales to the frame, by the cell's image scale or
    // 100; else an image scale of 50 gives a fixed 50. Failing both, a column width that is not
    // calculated is fitted first, then such a row height, and last comes a fixed scale of 100.
    if (sized) {
        placeData.assetSizeOption = goxKOVAPageItemDataHolder::SCALE_TO_FRAME;
        placeData.assetSizeValue = cell.fImageScale != 0 ? cell.fImageScale : 100;
    } else if (cell.fImageScale != 0) {
        placeData.assetSizeOption = goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME;
        placeData.assetSizeValue = cell.fImageScale;
    } else if (!table.isColWidthCalculated(column) && colWidth > lr) {
        placeData.assetSizeOption = goxKOVAPageItemDataHolder::FIT_WIDTH;
    } else if (!table.isRowHeightCalculated(row) && rowHeight > tb) {
        placeData.assetSizeOption = goxKOVAPageItemDataHolder::FIT_HEIGHT;
    } else {
        placeData.assetSizeOption = goxKOVAPageItemDataHolder::FIXED_SCALE_FIT_FRAME;
        placeData.assetSizeValue = 100;
    }
    const goxVersionDetail detail = versions.empty() ? goxVersionDetail() : versions.front();
    // The cell's asset details go into the asset cache under the key the placed item asks it by:
    // its workspace (the main one when the version names none) and, for the asset content, the
    // content attribute, which is where details without a reference type of their own are filed
    // (a server asked for an asset object's own assets answers none).
    std::vector<goxAssetDetail> assets = r.assets;
    // The loop works on a copy, so the reference types in the server cell itself stay as they
    // were.
    if (r.refType != 3)
        for (goxAssetDetail& asset : assets)
            asset.referenceType = goxAttribID();
    const goxWorkspaceID workspace = detail.workspaceID.empty() ? goxDBInterface::getMainWorkspaceID() : detail.workspaceID;
    // Must be a named variable: it lives to the end of the method and so still holds the details
    // while place() runs. An unnamed temporary would be destroyed at the end of this line.
    goxObjectRetrievalInterface::TempCachedAssets cached(detail.contextID, workspace, object, assets);
    goxKOVAPageItemDataHolder holder = item->getKOVAPageItemData();
    holder.multiAcross = true;
    item->setKOVAPageItemData(holder);
    item->place(placeData);
    // The frame has to be fitted before its location is read, because the height needed is
    // measured from the fitted frame.
    inKOVAPageItemAssetHelper(frame).sizeFrameToContent();
    double left = 0, top = 0, right = 0, bottom = 0;
    item->getLocation(left, top, right, bottom, true, false);
    // A fitted frame 40 high with insets of 6 needs 46. If the cell's rows give only 30, the row
    // is resized; if they already give 46 or more, nothing happens, so a row is never made smaller
    // here.
    const double needed = bottom - top + tb;
    if (needed > getRowHeight(rows) && tableHelper)
        tableHelper->resize(false, static_cast<unsigned long>(row), static_cast<unsigned long>(row + 1), needed, true);
}

void inKOVAPageItemTextTableCellHelper::setCellOrigins(const goxTable::Row::Cell& cell)
{
    goxKOVAPageItemDataHolder holder;
    holder.setCellOrigins(cell);
    const host::XMLReference reference = getFrameXMLReference();
    if (reference == host::kInvalidXMLReference)
        return;
    const host::XMLElement* element = reference.Instantiate();
    if (!element) {
        goxAssert::method(GOX_SITE, "elem");
        return;
    }
    goxXMLElement attributes;
    // The attributes already on the element are taken over first, so that the origins are added to
    // them and do not stand alone in the list written back.
    if (!element->attributes.empty())
        inKOVALogicUtils::assignElement(attributes, *element);
    attributes.setAttrValue(CELLORIGINS, holder.toString());
    setElemAttributes(element, attributes);
}

std::vector<goxReference> inKOVAPageItemTextTableCellHelper::getTableCellOrigins() const
{
    const goxTextRef current = getFrameTextRef();
    // A cell whose origins were never recorded, or whose element cannot be reached, gives an empty
    // list.
    if (!current.hasAttrKey(CELLORIGINS))
        return {};
    const goxKOVAPageItemDataHolder holder(current.getAttrValue(CELLORIGINS));
    std::vector<goxReference> origins;
    // Only what identifies a reference is copied; positions and assets keep their default values,
    // so callers must not rely on them.
    for (const goxReference& r : holder.cellOrigins) {
        goxReference copy;
        copy.refType = r.refType;
        copy.attribute = r.attribute;
        copy.object = r.object;
        origins.push_back(copy);
    }
    return origins;
}

// Takes one of three ways: cells with assets update or create their inline graphics, cells read
// from XML compare their text with the placed value, and the rest must carry exactly one
// reference. It does not repeat merging, rules, insets or style.
void inKOVAPageItemTextTableCellHelper::updateTableCell(const goxTable::Row::Cell& cell, const goxVersionedRef& versionedRef,
                                                        const goxTable& table, const goxPageItemTableHelper* tableHelper,
                                                        const goxUpdateOptions& options)
{
    using namespace inKOVAPageItemTextTableCellHelperData;
    const host::UIDRef modelRef = getModelUIDRef();
    host::Database* db = modelRef.GetDataBase();
    if (!db || !db->query<host::TableModel>(modelRef.GetUID())) {
        goxAssert::method(GOX_SITE, "tableModel");
        return;
    }
    tellTableContent(modelRef, fCellAddress, cell);
    // Read once for all the ways below. The start stays valid after the text is deleted, as only
    // text from there on is removed.
    long start = 0, end = 0, storyEnd = 0;
    getTextRange(start, end, storyEnd, nullptr, nullptr);

    if (cell.containsAssets()) {
        const host::TextModel* textModel = getTextModel();
        if (!textModel) {
            goxAssert::method(GOX_SITE, "textModel");
            return;
        }
        const host::TextObjectUtils* objects = host::QueryUtils<host::TextObjectUtils>();
        std::unique_ptr<host::UIDList> inlines =
            objects ? objects->GetInlineObjects(getStoryRef(), static_cast<int32_t>(start), static_cast<int32_t>(storyEnd))
                    : nullptr;
        // A cell that held no graphic so far gets one by the same way as a first filling, and
        // needs no update afterwards.
        if (!inlines || inlines->empty()) {
            setAssetCell(table, cell, cell.fColSpan, cell.fRowSpan, versionedRef, tableHelper);
            goxUpdateCounts::it()->incrementCount(1);
            return;
        }
        for (size_t i = 0; i < inlines->size(); ++i) {
            const host::Hierarchy* hier = db->query<host::Hierarchy>((*inlines)[i]);
            if (!hier) {
                goxAssert::method(GOX_SITE, "hier");
                return;
            }
            std::unique_ptr<goxPageItem> item;
            // The inline object itself is only the holder; the page item is made from its first
            // valid child.
            for (host::UID child : hier->children)
                if (child != host::kInvalidUID) {
                    item = inKOVALogicUtils::createPageItem(host::UIDRef(db, child));
                    break;
                }
            if (!item || cell.fReferences.empty())
                continue;
            goxKOVAPageItemDataHolder holder = item->getKOVAPageItemData();
            goxUpdateOptions itemOptions(true, true, true, -1, -1);
            itemOptions.forced = options.forced;
            // A true result marks a version change for the item's update, beside the forced flag
            // taken over from the caller.
            if (holder.setVersionInformation(versionedRef.getVersionObjectID(), versionedRef.getVersionContextID(),
                                             versionedRef.getWorkspaceID(), versionedRef.getTemplateContextID()))
                itemOptions.versionChange = 1;
            const goxReference& r = cell.fReferences.front();
            goxKOVAObjectRef object = r.object;
            // For types 1 and 2 the graphic shows the first asset, so that object is the one to
            // compare; any other type is compared by the reference's own object.
            if ((r.refType == 1 || r.refType == 2) && !r.assets.empty())
                object = r.assets.front().object;
            // Another object than the one placed forces the update, even when the caller did not
            // ask for it and the version is the same.
            if (!(holder.objectRef == object)) {
                holder.objectRef = object;
                itemOptions.forced = true;
            }
            // The changed data has to be on the item before update() is called, since the item is
            // given only the options there.
            item->setKOVAPageItemData(holder);
            goxObjectRetrievalInterface::TempCachedAssets cached(holder.getContextID(), holder.getWorkspaceID(), object,
                                                                 r.assets);
            item->update(itemOptions);
        }
        return;
    }

    if (cell.fReadFromXML) {
        // A cell read from the server's table: its first reference stands for it. A cell without
        // references is written plainly.
        setCellOrigins(cell);
        const goxTextRef current = getFrameTextRef();
        const std::wstring placed = current.getPlacedValue();
        // The server's text is compared with the value stored on the reference, not with the text
        // in the cell. dontUpdateValue suppresses a difference, but a forced update still rewrites
        // the cell.
        const bool changed = !options.dontUpdateValue && cell.fContent != placed;
        if (cell.fReferences.empty()) {
            if (options.forced || changed) {
                deleteText(start, storyEnd);
                insertText(cell.fContent, start, false);
                goxUpdateCounts::it()->incrementCount(0);
            }
            return;
        }
        const goxReference& r = cell.fReferences.front();
        if (options.forced || changed) {
            deleteText(start, storyEnd);
            markCellAsReference(r, cell.fContent, versionedRef);
            goxUpdateCounts::it()->incrementCount(0);
        } else if (options.dontUpdateValue) {
            // With "10" placed and "12" on the server, the reference is renewed with "10", the
            // value last placed, because the cell's text is not replaced.
            updateCellReference(r, placed, versionedRef);
        } else {
            updateCellReference(r, cell.fContent, versionedRef);
        }
        return;
    }

    if (cell.fReferences.size() != 1) {
        goxReportError::method(GOX_SITE, "inKOVAPageItemTextTableCellHelper::updateTableCell - each cell should have 1 reference");
        return;
    }
    const goxReference& r = cell.fReferences.front();
    bool changed = false;
    // Without an attribute the text in the cell is compared with the server's; with one, the value
    // stored on the reference is.
    if (r.attribute.empty()) {
        changed = options.forced || getText(start, storyEnd, false) != cell.fContent;
    } else {
        // A reference that ends before the content does covers only part of the cell. Such a cell
        // is left alone, even under a forced update: "12 mm" with a reference ending at 2 returns
        // here.
        if (r.endPos < static_cast<int32_t>(cell.fContent.size()))
            return;
        changed = options.forced || getFrameTextRef().getPlacedValue() != cell.fContent;
    }
    if (changed) {
        deleteText(start, storyEnd);
        markCellAsReference(r, cell.fContent, versionedRef);
        goxUpdateCounts::it()->incrementCount(0);
    } else if (options.versionChange != 0) {
        // The text is already right, so only the reference moves to the new version. With neither
        // a change nor a new version the cell is not touched.
        updateCellReference(r, cell.fContent, versionedRef);
    }
}
