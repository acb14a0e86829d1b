// The table page item compared with the server: the placed table rebuilt as a table value and
// compared row by row, cell by cell and reference by reference with the server's table value;
// the outcome turned into what the update does, by the options or by asking the user.
#include "goxDocument.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageFactory.h"
#include "goxPageItemTable.h"
#include "goxPageItemText.h"
#include "goxPageItemTextHelper.h"
#include "goxReportError.h"
#include "goxTableRef.h"

// File-local helpers, in a namespace of this file's own so that batched compilation keeps them apart.
namespace tableCompareLocal {

// A reference that names neither an attribute nor an object: text the user typed.
bool isFreeText(const goxReference& reference)
{
    return reference.attribute.empty() && reference.object.empty();
}

// Whether every asset of the page reference has a twin (same object, same version) in the server
// reference, the counts being equal.
bool sameAssets(const goxReference& page, const goxReference& server)
{
    if (page.assets.size() != server.assets.size())
        return false;
    // The order of the assets does not matter: page assets A, B against server assets B, A find
    // both twins and compare as the same. An asset with the same object but another version is no
    // twin, so a new version alone makes the references differ.
    for (const goxAssetDetail& asset : page.assets) {
        bool twin = false;
        for (const goxAssetDetail& other : server.assets)
            if (other.object == asset.object && other.version == asset.version) {
                twin = true;
                break;
            }
        if (!twin)
            return false;
    }
    return true;
}

// Records in the entry which attribute of the page cell no longer holds the server's value.
void recordChange(const goxTable::Row::Cell& page, const goxTable::Row::Cell& server,
                  goxFrameUpdateData::UpdateData& entry)
{
    // An asset on either side is enough to take this road, but both cells need a reference, since
    // front() on an empty list is undefined. Without one, the cell falls through to the comparison
    // of its content.
    if ((server.containsAssets() || page.containsAssets()) && !page.fReferences.empty() &&
        !server.fReferences.empty()) {
        if (!sameAssets(page.fReferences.front(), server.fReferences.front()))
            entry.attribChanges.insert(page.fReferences.front().attribute);
        // Asset cells are judged by the assets of their first reference alone; differing text
        // content is not recorded for them.
        return;
    }
    if (page.fContent == server.fContent)
        return;
    // One reference names the attribute; several, or none at all, stand for the cell's text.
    if (page.fReferences.size() == 1)
        entry.attribChanges.insert(page.fReferences.front().attribute);
    else
        entry.attribChanges.insert(goxAttribID::Factory::createTableText());
}

}  // namespace tableCompareLocal

// Walks both tables in step and returns one outcome for the whole table, while pageTable and
// pageNumber hand the rebuilt table and its page back to the caller. With strict, a differing
// object counts even in a cell whose update is requested. A non-null entry additionally collects
// the changed attributes, which does not influence the outcome.
int goxPageItemTable::compareTableToPage(const goxTable& serverTable, const goxUpdateOptions& options,
                                         goxTable& pageTable, int& pageNumber, bool strict,
                                         goxFrameUpdateData::UpdateData* entry) const
{
    using tableCompareLocal::isFreeText;
    bool requested = false;
    pageTable = buildTableFromPage(options, requested);
    // Leaves before the page number is looked up, so pageNumber keeps the caller's value; the
    // callers here start it at -1.
    if (!requested)
        return NothingRequested;
    if (std::unique_ptr<goxDocument> document = goxPageFactory::getDocument(const_cast<goxPageItemTable*>(this)))
        if (document->getHelper() && fHelper)
            pageNumber = document->getHelper()->getPageNumber(fHelper->getPageIndex());

    const std::wstring type = pageTable.fTableType.getID();
    const wchar_t* t = type.c_str();
    int outcome = StructureMatches;
    // These flags gather over all cells and are weighed only after the loops, because one object
    // difference can mean different outcomes depending on strict and on what else the table holds.
    bool objectsDiffer = false, objectsDifferUnrequested = false, freeTextSeen = false, freeTextRequested = false;

    if (pageTable.fTableType.attribIDCompare(serverTable.fTableType) != 0) {
        goxLogMessage::info(GOX_SITE, "Table types differ (Table type %ls page %d) %ls != %ls", t, pageNumber,
                            pageTable.fTableType.toString().c_str(), serverTable.fTableType.toString().c_str());
        outcome = StructureDiffers;
    }
    const size_t pageRows = pageTable.fRows.size(), serverRows = serverTable.fRows.size();
    if (pageRows != serverRows) {
        goxLogMessage::info(GOX_SITE, "Table row counts differ (Table type %ls page %d) %d != %d", t, pageNumber,
                            static_cast<int>(pageRows), static_cast<int>(serverRows));
        outcome = StructureDiffers;
    }
    // Only the rows both tables have are walked. A differing row count has already set
    // StructureDiffers, but the walk goes on so that the log names the differences and the entry
    // gets its changes. With 5 page rows and 3 server rows, rows 0 to 2 are compared.
    for (size_t r = 0; r < pageRows && r < serverRows; ++r) {
        const std::vector<goxTable::Row::Cell>& pageCells = pageTable.fRows[r].fCells;
        const std::vector<goxTable::Row::Cell>& serverCells = serverTable.fRows[r].fCells;
        const int row = static_cast<int>(r);
        if (pageCells.size() != serverCells.size()) {
            goxLogMessage::info(GOX_SITE, "Table row/cell counts differ (Table type %ls page %d) row %d, %d != %d", t,
                                pageNumber, row, static_cast<int>(pageCells.size()),
                                static_cast<int>(serverCells.size()));
            outcome = StructureDiffers;
        }
        for (size_t c = 0; c < pageCells.size() && c < serverCells.size(); ++c) {
            const goxTable::Row::Cell& page = pageCells[c];
            const goxTable::Row::Cell& server = serverCells[c];
            const int cell = static_cast<int>(c);
            // Changes are recorded only for cells with equally many references. Cells that both
            // have none pass as well and are then compared by their content.
            if (page.fReferences.size() == server.fReferences.size() && entry)
                tableCompareLocal::recordChange(page, server, *entry);
            if (page.fReferences.size() != server.fReferences.size()) {
                const wchar_t* note = L"";
                // A cell holding nothing but typed text may stand where the server has several
                // references or none. With 1 typed page reference against 2 from the server, the
                // mismatch is logged with the note and the outcome stays as it was.
                if (page.fReferences.size() == 1 && page.fReferences.front().refType == 0 &&
                    isFreeText(page.fReferences.front()))
                    note = L"Page cell contains free text - ignoring structural mismatch";
                else
                    outcome = StructureDiffers;
                goxLogMessage::info(GOX_SITE,
                                    "Table row/cell/attribute counts differ (Table type %ls page %d) row %d/cell %d, "
                                    "%d != %d. %ls",
                                    t, pageNumber, row, cell, static_cast<int>(page.fReferences.size()),
                                    static_cast<int>(server.fReferences.size()), note);
            }
            for (size_t k = 0; k < page.fReferences.size() && k < server.fReferences.size(); ++k) {
                const goxReference& pageRef = page.fReferences[k];
                const goxReference& serverRef = server.fReferences[k];
                // The three branches exclude each other: objects are compared only under equal
                // attribute IDs, and free text is noted only when the object is equal too. Typed
                // text standing against a server attribute therefore ends in this first branch and
                // does not set freeTextSeen.
                if (pageRef.attribute.getID() != serverRef.attribute.getID()) {
                    const wchar_t* note = L"";
                    if (isFreeText(pageRef))
                        note = L"Page cell reference is free text - ignoring structural mismatch";
                    else
                        outcome = StructureDiffers;
                    goxLogMessage::info(GOX_SITE,
                                        "Table row/cell/attribute differ (Table type %ls page %d) row %d/cell %d, %ls "
                                        "!= %ls. %ls",
                                        t, pageNumber, row, cell, pageRef.attribute.toString().c_str(),
                                        serverRef.attribute.toString().c_str(), note);
                } else if (pageRef.object != serverRef.object) {
                    objectsDiffer = true;
                    // A difference in a cell that is going to be updated anyway is expected, so
                    // only those in cells outside the request are logged and flagged.
                    if (!isUpdateRequested(page, options)) {
                        goxLogMessage::info(GOX_SITE,
                                            "Table row/cell/objects differ (Table type %ls page %d) row %d/cell %d, "
                                            "%ls != %ls",
                                            t, pageNumber, row, cell, pageRef.object.toString().c_str(),
                                            serverRef.object.toString().c_str());
                        objectsDifferUnrequested = true;
                    }
                } else if (isFreeText(pageRef)) {
                    freeTextSeen = true;
                    freeTextRequested = isUpdateRequested(page, options);
                }
            }
        }
    }

    // A structural difference outranks differing objects and is softened only when requested free
    // text was seen. If the structure agrees and one object differs in a requested cell, with no
    // free text on the page, the non-strict comparison stays at StructureMatches while the strict
    // one gives ObjectsDiffer.
    if (outcome == StructureDiffers) {
        if (freeTextSeen && freeTextRequested)
            outcome = FreeTextStructureDiffers;
    } else if (objectsDiffer && (strict || objectsDifferUnrequested || (freeTextSeen && !freeTextRequested))) {
        outcome = ObjectsDiffer;
    }
    return outcome;
}

// Runs the strict comparison and stores its result in the entry. Differing objects and the free
// text outcome both count as no match here. The attribute changes are collected either way, so an
// entry can match in structure and still list cells whose content changed.
bool goxPageItemTable::setUpdateStructureMatch(const goxTable& serverTable, goxFrameUpdateData::UpdateData& entry) const
{
    const goxUpdateOptions everyCell(true, true, true, 0, 0);
    goxTable pageTable;
    int pageNumber = -1;
    switch (compareTableToPage(serverTable, everyCell, pageTable, pageNumber, true, &entry)) {
    case StructureMatches:
        entry.tableStructureMatch = true;
        break;
    case NothingRequested:
        if (serverTable.toString() != entry.dataValue)
            goxAssert::method(GOX_SITE, "Structure match but values differ");
        entry.tableStructureMatch = true;
        break;
    default:
        entry.tableStructureMatch = false;
        break;
    }
    return entry.tableStructureMatch;
}

// Fills the entry's dbValue and structure flag and tells whether the placed table is up to date,
// which takes both a matching structure and equal value strings. A text entry that lies in a cell
// is passed on to that cell's item, which then gives the whole answer.
bool goxPageItemTable::compareFrameUpdateDataWithDB(const goxFrameUpdateData& frame,
                                                    goxFrameUpdateData::UpdateData& entry,
                                                    const goxFrameUpdateData::ObjectData& object, bool writeback) const
{
    goxTable serverTable;
    bool structureMatch = true;
    if (fTableHelper) {
        const goxXMLElement element = fTableHelper->getXMLElement();
        goxTableRef ref(element, nullptr);
        if (element.getElementName() == goxTableRef::getRefElementName() && !ref.getAttribID().getID().empty() &&
            !writeback) {
            goxPageItemText text(fHelper ? fHelper->clone().release() : nullptr,
                                 fTableHelper->createTextHelper().release(), nullptr);
            ref.getValue(serverTable, &text);
            if (serverTable.usesMountPlugin()) {
                for (const goxPageItemIDData& id : text.getPageItemDataList()) {
                    std::unique_ptr<goxPageItem> page = goxPageFactory::getPageItem(id, -1);
                    auto* frameText = dynamic_cast<goxPageItemText*>(page.get());
                    if (!frameText)
                        continue;
                    for (const auto& part : ref.getTablesFromFrame(frameText, false, true)) {
                        // This break leaves only the loop over the parts of one frame. Later
                        // frames are still opened, but their first part stops here as well, so
                        // after a mismatch no further part is compared and the entry's flag stays
                        // false.
                        if (!structureMatch)
                            break;
                        // Each part is compared with the server table adapted to that part, not
                        // with serverTable itself. All parts share the one entry, so their
                        // attribute changes add up in it.
                        structureMatch =
                            part->setUpdateStructureMatch(ref.getTableAdaptedToMountPlugin(part.get(), nullptr), entry);
                    }
                }
            } else {
                structureMatch = setUpdateStructureMatch(serverTable, entry);
            }
        } else {
            if (entry.type == 1) {
                // A text entry belongs to the cell whose text it lies in.
                for (std::unique_ptr<goxPageItem> cell = fTableHelper->firstItem(); cell;
                     cell = fTableHelper->nextItem()) {
                    const goxPageItemTextHelper* helper = cell->getPageItemTextHelper();
                    if (!helper)
                        continue;
                    long start = 0, end = 0, storyEnd = 0;
                    helper->getTextRange(start, end, storyEnd, nullptr, nullptr);
                    // Ranges overlap only if they share at least one position: an entry from 10 to
                    // 15 does not belong to a cell from 15 to 20, since 15 < 15 fails, while an
                    // entry from 14 to 18 does.
                    if (entry.start < end && start < entry.end)
                        return cell->compareFrameUpdateDataWithDB(frame, entry, object, writeback);
                }
            }
            structureMatch = setUpdateStructureMatch(serverTable, entry);
        }
    }
    entry.dbValue = serverTable.toString();
    return structureMatch && entry.dbValue == entry.dataValue;
}

void goxPageItemTable::logUpdateOptions(const std::string& alertKey, const std::string& choiceKey,
                                        const goxTable& pageTable, int pageNumber) const
{
    const std::wstring line = L"InDesign: " + goxKOVAStringSupport::getLocalisedString(alertKey) + L" " +
                              goxKOVAStringSupport::getLocalisedString(choiceKey) + L". " + L"Table type " +
                              pageTable.fTableType.getID() + L" page " + std::to_wstring(pageNumber);
    // The line is passed as an argument and not as the format, so a percent sign in a localised
    // text or table type cannot be read as a conversion.
    goxLogMessage::bgpInfo(GOX_SITE, "%s", goxKOVAStringUtils::toUTF8(line).c_str());
}

// Turns the outcome of the non-strict comparison into an action, asking the user where the tables
// disagree. pageTable receives the rebuilt table, and options may come back widened, so a caller
// must go on with the options as they are after the call.
goxPageItemTable::TableUpdateOption goxPageItemTable::getUpdateOption(const goxTable& serverTable,
                                                                      goxUpdateOptions& options,
                                                                      goxTable& pageTable) const
{
    static const std::string kStructure = "0xa7a00kKOVATableStructErrKey";
    static const std::string kObjects = "0xa7a00kKOVATableObjectErrKey";
    static const std::string kFreeText = "0xa7a00kKOVATableFreeTextStructErrKey";
    static const std::string kDBValue = "0xa7a00kKOVADBValue";
    static const std::string kUpdateTable = "0xa7a00kKOVAUpdateTable";
    static const std::string kSkip = "0xa7a00kKOVASkip";

    const goxKOVAAppDataHolder& preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    int pageNumber = -1;
    const int outcome = compareTableToPage(serverTable, options, pageTable, pageNumber, false, nullptr);
    // Captures by reference and relies on compareTableToPage having filled pageTable and
    // pageNumber above, as both go into the log line.
    const auto choose = [&](const std::string& alertKey, const std::string& choiceKey, TableUpdateOption option) {
        logUpdateOptions(alertKey, choiceKey, pageTable, pageNumber);
        return option;
    };
    switch (outcome) {
    case StructureDiffers: {
        // Asked even when values are not to be updated: the user is told, and the table skipped.
        const int answer = goxShowAlert::method(GOX_SITE, kStructure, kDBValue, kUpdateTable, kSkip,
                                                goxPageFactory::getPageItemIDData(*this), preferences.tableMismatch,
                                                false);
        // Answer 1 takes the server's value and 2 updates the table; any other answer skips it.
        // With dontUpdateValue set, 1 and 2 end in a skip too, and the log then names the skip and
        // not the user's choice.
        if (answer == 1 && !options.dontUpdateValue)
            return choose(kStructure, kDBValue, DBValue);
        if (answer == 2 && !options.dontUpdateValue)
            return choose(kStructure, kUpdateTable, UpdateTable);
        return choose(kStructure, kSkip, Skip);
    }
    case ObjectsDiffer:
        // The question stands first in the condition, so it is shown even with dontUpdateValue
        // set; swapping the operands would silence it in that case.
        if (goxShowQuestion::method(GOX_SITE, kObjects, goxPageFactory::getPageItemIDData(*this)) &&
            !options.dontUpdateValue) {
            logUpdateOptions(kObjects, kUpdateTable, pageTable, pageNumber);
            // Agreeing covers the differing objects outside the request too, so the request is
            // widened before UpdateContent is returned. With the old options those cells would
            // remain unrequested.
            options = goxUpdateOptions::everything(true);
            return UpdateContent;
        }
        return choose(kObjects, kSkip, Skip);
    case FreeTextStructureDiffers:
        if (goxShowQuestion::method(GOX_SITE, kFreeText, goxPageFactory::getPageItemIDData(*this)) &&
            !options.dontUpdateValue)
            return choose(kFreeText, kUpdateTable, UpdateTable);
        return choose(kFreeText, kSkip, Skip);
    case StructureMatches:
        // Nothing is asked or logged when the structure matches and no object difference needs a
        // decision.
        return UpdateContent;
    default:
        return Skip;
    }
}

// Gives one option for the whole table. A table without the mount plugin is decided in one call;
// otherwise the tables in the text item's frames are decided one after the other. Options and
// pageTable are copies, so what getUpdateOption changes in them does not reach the caller.
goxPageItemTable::TableUpdateOption goxPageItemTable::obtainTableUpdateOptionInContentMode(
    const goxTable& serverTable, goxUpdateOptions options, goxTable pageTable, goxPageItemText& textItem,
    goxTableRef& ref)
{
    if (!serverTable.usesMountPlugin())
        return getUpdateOption(serverTable, options, pageTable);
    // Stays the answer when no frame yields a table part.
    TableUpdateOption option = UpdateContent;
    for (const goxPageItemIDData& id : textItem.getPageItemDataList()) {
        std::unique_ptr<goxPageItem> page = goxPageFactory::getPageItem(id, -1);
        auto* frameText = dynamic_cast<goxPageItemText*>(page.get());
        if (!frameText)
            continue;
        for (const auto& part : ref.getTablesFromFrame(frameText, false, false)) {
            // The first part that gives something other than UpdateContent decides for all: if the
            // second of three parts is skipped, the third is neither compared nor asked about, and
            // Skip is returned.
            if (option != UpdateContent)
                break;
            goxTable fresh;
            // The same options object goes to every part, so once the user has agreed to update
            // differing objects in one part, the following parts are compared with the widened
            // request.
            option = part->getUpdateOption(ref.getTableAdaptedToMountPlugin(part.get(), nullptr), options, fresh);
        }
    }
    return option;
}
