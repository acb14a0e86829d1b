// The document adaptor relinking the placement records kept outside the frames: the plan and
// section IDs of the place tag elements directly under the root, then the plan IDs of the pages'
// plan markings. Everything else a record holds is written back as it was read.
#include <map>
#include <memory>
#include <string>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "host/CmdUtils.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Structure.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "inKOVALogicUtils.h"

namespace inKOVADocumentHelperRelink {

using IDMap = std::map<std::wstring, std::wstring>;

// Replaces the ID by its translation; true when the map has it.
bool translate(std::wstring& id, const IDMap& map)
{
    const auto found = map.find(id);
    if (found == map.end())
        return false;
    id = found->second;
    return true;
}

// Rewrites the place tag elements under the root; false (asserted) when the walk had to stop.
bool relinkPlaceElements(host::Database* db, const IDMap& plans, const IDMap& sections)
{
    const host::XMLUtils* xmlUtils = host::QueryUtils<host::XMLUtils>();
    const host::XMLReference rootRef = xmlUtils && db ? xmlUtils->QueryRootElement(db) : host::kInvalidXMLReference;
    if (!rootRef.Instantiate()) {
        goxAssert::method(GOX_SITE, "rootXMLElement");
        return false;
    }
    const host::UID placeTag = acquireTag(db, goxKOVAPlaceDataHolder::getTagName());
    // Writing attributes changes the structure: the root is looked up afresh for every child.
    for (int32_t i = 0;; ++i) {
        const host::XMLElement* rootXMLElement = rootRef.Instantiate();
        if (!rootXMLElement || i >= rootXMLElement->GetChildCount())
            return true;
        const host::XMLElement* element = rootXMLElement->GetNthChild(i).Instantiate();
        if (!element) {
            goxAssert::method(GOX_SITE, "element");
            return false;
        }
        if (element->GetTagUID() != placeTag)
            continue;
        goxKOVAPlaceDataHolder holder(inKOVALogicUtils::makeElement(*element));
        const bool planFound = translate(holder.planID, plans);
        const bool sectionFound = translate(holder.sectionObjectID, sections);
        if (planFound || sectionFound)
            inKOVALogicUtils::setElementAttributes(element, holder.toXMLElement());
    }
}

} // namespace inKOVADocumentHelperRelink

void inKOVADocumentHelper::relinkDocument(const std::map<std::wstring, std::wstring>& plans,
                                          const std::map<std::wstring, std::wstring>& sections)
{
    using namespace inKOVADocumentHelperRelink;
    host::Database* db = documentDatabase();
    if (!relinkPlaceElements(db, plans, sections))
        return;
    const host::PageList* pageList = queryOnDocument<host::PageList>();
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    for (int32_t index = 0; index < pageList->GetPageCount(); ++index) {
        const host::UID page = pageList->GetNthPageUID(index);
        const IinKOVALogicPlaceDataHolder* kovaPlaceDataHolder = db->query<IinKOVALogicPlaceDataHolder>(page);
        if (!kovaPlaceDataHolder) {
            goxAssert::method(GOX_SITE, "kovaPlaceDataHolder");
            return;
        }
        goxKOVAPlaceDataHolder holder = kovaPlaceDataHolder->getData();
        // Pages carry no section: only their plan is translated.
        if (holder.planID.empty() || !translate(holder.planID, plans))
            continue;
        std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVALogicSetPlaceDataHolderCmdBoss);
        if (!setDataCmd) {
            goxAssert::method(GOX_SITE, "setDataCmd");
            return;
        }
        IinKOVALogicPlaceDataHolder* setData = setDataCmd->query<IinKOVALogicPlaceDataHolder>();
        if (!setData) {
            goxAssert::method(GOX_SITE, "setData");
            return;
        }
        setData->setData(holder);
        setDataCmd->SetItemList(host::UIDList(db, {page}));
        inKOVALogicUtils::processCommand(setDataCmd.get());
    }
}
