// The document adaptor's plan markings: the place data holder kept on a page laid out from a page
// plan, whose "PL" names the plan. Every change goes through the set-place-data-holder command,
// so it is undoable and saved with the document.
#include <map>
#include <string>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "inKOVALogicUtils.h"

namespace inKOVADocumentHelperMarks {

// Runs the set-place-data-holder command with the holder on the one page.
void storeOnPage(const host::UIDRef& page, const goxKOVAPlaceDataHolder& holder)
{
    // The command is owned here and freed on return, after it has been processed. Both early exits
    // only assert, and the function returns nothing, so markPage and updatePlanMarking cannot tell
    // their callers that the marking was not stored.
    std::unique_ptr<host::Command> command = host::CmdUtils::CreateCommand(kinKOVALogicSetPlaceDataHolderCmdBoss);
    if (!command) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return;
    }
    IinKOVALogicPlaceDataHolder* data = command->query<IinKOVALogicPlaceDataHolder>();
    if (!data) {
        goxAssert::method(GOX_SITE, "setData");
        return;
    }
    data->setData(holder);
    // The holder travels on the command's data interface and the page on its item list; both must
    // be set before the command is processed.
    command->SetItemList(host::UIDList(page));
    inKOVALogicUtils::processCommand(command.get());
}

} // namespace inKOVADocumentHelperMarks

// Takes a page number as the document shows it, while updatePlanMarking takes a zero-based index.
// The number is turned into an index first, and only an index inside the page list goes on.
void inKOVADocumentHelper::markPage(int pageNumber, const goxPlaceData& placeData)
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    const int first = getPageNumber(0);
    const int index = getPageIndex(pageNumber);
    if (index < 0 || index >= pageList->GetPageCount()) {
        goxLogMessage::error(GOX_SITE, "Invalid page number requested %d (%d - %d)\n", pageNumber, first,
                             first + pageList->GetPageCount());
        return;
    }
    // A new holder is built from the place data, so nothing of the page's earlier holder is
    // carried over. To change the plan alone, use updatePlanMarking.
    inKOVADocumentHelperMarks::storeOnPage(host::UIDRef(documentDatabase(), pageList->GetNthPageUID(index)),
                                           goxKOVAPlaceDataHolder(placeData, 0, 0));
}

// Changes only the plan of an existing marking. An empty planID is accepted and leaves the page
// without a plan, which addPageMarkings then skips.
void inKOVADocumentHelper::updatePlanMarking(int page, const std::wstring& planID)
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    if (page < 0 || page >= pageList->GetPageCount()) {
        goxLogMessage::error(GOX_SITE, "Invalid page index requested %d (%d)\n", page, pageList->GetPageCount());
        return;
    }
    const host::UIDRef pageRef(documentDatabase(), pageList->GetNthPageUID(page));
    const IinKOVALogicPlaceDataHolder* marking = pageRef.GetDataBase()->query<IinKOVALogicPlaceDataHolder>(pageRef.GetUID());
    if (!marking) {
        goxAssert::method(GOX_SITE, "kovaPlaceDataHolder");
        return;
    }
    // The holder is read from the page, changed and stored again through the command, so its other
    // fields keep their values.
    goxKOVAPlaceDataHolder holder = marking->getData();
    // An unchanged plan ends here without a command, so repeated calls add no undo step and do not
    // touch the document.
    if (holder.planID == planID)
        return;
    holder.planID = planID;
    inKOVADocumentHelperMarks::storeOnPage(pageRef, holder);
}

// The result has one entry per page, in page order, and the position is the page index. A page
// without a holder gives an empty string so that later entries do not shift: with only pages 0 and
// 2 marked the answer is {"A", "", "B"}.
std::vector<std::wstring> inKOVADocumentHelper::getPlanMarkings() const
{
    std::vector<std::wstring> plans;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return plans;
    }
    host::Database* db = documentDatabase();
    for (int32_t index = 0; index < pageList->GetPageCount(); ++index) {
        const IinKOVALogicPlaceDataHolder* marking = db->query<IinKOVALogicPlaceDataHolder>(pageList->GetNthPageUID(index));
        plans.push_back(marking ? marking->getData().planID : std::wstring());
    }
    return plans;
}

// Adds to the counts already in marks and does not clear them first. A page without a holder ends
// the walk, but the counts of the pages before it stay in the map.
void inKOVADocumentHelper::addPageMarkings(goxDocumentNS::DocumentToPlanMap& marks) const
{
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    host::Database* db = documentDatabase();
    for (int32_t index = 0; index < pageList->GetPageCount(); ++index) {
        const IinKOVALogicPlaceDataHolder* marking = db->query<IinKOVALogicPlaceDataHolder>(pageList->GetNthPageUID(index));
        if (!marking) {
            goxAssert::method(GOX_SITE, "kovaPlaceDataHolder");
            return;
        }
        // The map is keyed by page number, not by index. A page without a plan gets no entry from
        // here.
        const std::wstring& plan = marking->getData().planID;
        if (!plan.empty())
            ++marks[getPageNumber(index)][plan];
    }
}
