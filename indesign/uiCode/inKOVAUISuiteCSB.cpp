/*
 * Answers the questions that need only the template target, and gives the concrete suites their
 * shared ways to read, write and classify page items. Each check asks the derived suite for
 * getTemplateTarget anew and keeps nothing between calls, so the answer follows the selection of
 * the moment. The checks then either go item by item to the front document's commands or climb the
 * hierarchy above each item in search of groups. Writing page item data goes through one command,
 * whose result is handed back to the caller.
 */
#include "inKOVAUISuiteCSB.h"

#include <algorithm>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "goxLogMessage.h"
#include "host/Database.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/DocumentData.h"
#include "host/Hierarchy.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/Structure.h"
#include "host/XMLReference.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAUIUtils.h"

namespace {

// The ancestors of an item that the page item type utilities call groups, nearest first; the
// item itself never counts.
template <class Visit>
bool forEachGroupAncestor(const host::UIDRef& item, const host::PageItemTypeUtils& types, Visit visit)
{
    // The result is false only when visit refused a group; an item with no database, no hierarchy
    // or no group above it gives true. For an item in group G1 inside group G2, visit sees G1 and,
    // if it accepts that, G2.
    host::Database* db = item.GetDataBase();
    const host::Hierarchy* hier = db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
    while (hier && hier->GetParentUID() != host::kInvalidUID) {
        const host::UID parent = hier->GetParentUID();
        if (types.IsGroup(host::UIDRef(db, parent)) && !visit(parent))
            return false;
        // An ancestor without a hierarchy ends the climb just as the root does, through the null
        // test in the loop condition.
        hier = db->query<host::Hierarchy>(parent);
    }
    return true;
}

} // namespace

namespace {

// The front document's commands for the common checks ("cmd" asserted without them).
IinKOVALogicDocCmd* documentCommand()
{
    IinKOVALogicDocCmd* cmd = inKOVAUIUtils::queryDocCommand();
    if (!cmd)
        goxAssert::method(GOX_SITE, "cmd");
    // Null is still returned after the assertion, so each caller tests the pointer before using
    // it.
    return cmd;
}

// The page item type utilities for a non-empty target ("pageItemTypeUtils" asserted without them);
// null for an empty target.
const host::PageItemTypeUtils* typesFor(const host::UIDList& target)
{
    // Tested first so that a mere lack of selection raises no assertion. Callers cannot tell the
    // two nulls apart and answer false for both.
    if (target.empty())
        return nullptr;
    const auto* pageItemTypeUtils = host::QueryUtils<host::PageItemTypeUtils>();
    if (!pageItemTypeUtils)
        goxAssert::method(GOX_SITE, "pageItemTypeUtils");
    return pageItemTypeUtils;
}

// Whether every item of the target (in list order, stopping at the first refusal) passes.
template <class Test>
bool everyItem(const host::UIDList& target, Test test)
{
    // An empty target passes, as there is no item to refuse. A caller that needs false for it must
    // test for that itself.
    for (size_t i = 0; i < target.size(); ++i)
        if (!test(target.GetRef(i)))
            return false;
    return true;
}

} // namespace

bool inKOVAUISuiteCSB::canSetFrameIDTo(const std::wstring& frameID)
{
    const host::UIDList target = getTemplateTarget();
    IinKOVALogicDocCmd* cmd = documentCommand();
    return cmd && everyItem(target, [&](const host::UIDRef& item) { return cmd->canSetFrameID(item, frameID); });
}

host::ErrorCode inKOVAUISuiteCSB::editinKOVAPageItemData(const PageItemDataEdit& edit)
{
    // The edit starts from the first target object's data, or from a default holder when that
    // cannot be read. The virtual apply then gets this one holder for the whole target, so
    // differences between the objects are not kept. In a suite that keeps the inherited apply, the
    // edit still runs before host::kFailure comes back.
    goxKOVAPageItemDataHolder holder;
    copyFirstTargetData(holder);
    edit(holder);
    return applyinKOVAPageItemData(holder);
}

bool inKOVAUISuiteCSB::isMarkedPlaceOf(const goxKOVAObjectRef& object)
{
    const host::UIDList target = getTemplateTarget();
    IinKOVALogicDocCmd* cmd = documentCommand();
    return cmd && !target.empty() && cmd->isMarkedPlaceOf(object, target);
}

bool inKOVAUISuiteCSB::canMarkAsPlaceOf()
{
    return !getTemplateTarget().empty();
}

void inKOVAUISuiteCSB::markAsPlaceOf(const goxKOVAObjectRef& object)
{
    const host::UIDList target = getTemplateTarget();
    // The command gets the list as it is, even an empty one; canMarkAsPlaceOf tells callers
    // beforehand whether there is anything to mark.
    if (IinKOVALogicDocCmd* cmd = documentCommand())
        cmd->markAsPlace(object, target);
}

bool inKOVAUISuiteCSB::isRectangularBox()
{
    const host::UIDList target = getTemplateTarget();
    IinKOVALogicDocCmd* cmd = documentCommand();
    return cmd && everyItem(target, [&](const host::UIDRef& item) { return cmd->isRectangularBox(item); });
}

bool inKOVAUISuiteCSB::isInsideGroup()
{
    const host::UIDList target = getTemplateTarget();
    const host::PageItemTypeUtils* types = typesFor(target);
    // True at the first item with a group above it.
    return types && !everyItem(target, [&](const host::UIDRef& item) {
        // The visitor refuses the first group it meets, so the walk is false exactly when a group
        // exists. With item A free and item B in a group, A passes, B fails, everyItem gives false
        // and the negation makes the answer true.
        return forEachGroupAncestor(item, *types, [](host::UID) { return false; });
    });
}

bool inKOVAUISuiteCSB::isDeleteNoContentEnabled()
{
    const host::UIDList target = getTemplateTarget();
    const host::PageItemTypeUtils* types = typesFor(target);
    // Without this test an empty target would pass everyItem and enable the deletion with nothing
    // selected.
    if (!types)
        return false;
    host::Database* db = target.GetDataBase();
    // No item may sit in a group that is itself filled from a server data source.
    return everyItem(target, [&](const host::UIDRef& item) {
        // The whole chain of groups is tested, not just the nearest: an item in a plain group
        // inside a filled one is refused too.
        return forEachGroupAncestor(item, *types, [&](host::UID group) {
            const IinKOVAPageItemData* data = db->query<IinKOVAPageItemData>(group);
            // A group without page item data blocks the deletion, since its source cannot be
            // known.
            if (!data) {
                goxAssert::method(GOX_SITE, "data");
                return false;
            }
            return data->getData().attribID.getSourceRef().empty();
        });
    });
}

void inKOVAUISuiteCSB::HandleIntegratorSuiteMessage(host::ui::SelectionManager*, host::InterfaceID, host::ClassID, void*)
{
    goxReportError::method(GOX_SITE, "inKOVAUISuiteCSB::HandleIntegratorSuiteMessage should never be called\n");
}

std::unique_ptr<host::ui::ProtocolCollection> inKOVAUISuiteCSB::CreateObserverProtocolCollection()
{
    return std::make_unique<host::ui::ProtocolCollection>();
}

bool inKOVAUISuiteCSB::IntersectsTarget(const host::UIDList& list) const
{
    // This compares with GetTarget, not with the template target. A UID is unique only within its
    // database, so the databases must match first: the same number in two documents names two
    // different objects.
    const host::UIDList target = GetTarget();
    if (list.GetDataBase() != target.GetDataBase())
        return false;
    for (host::UID uid : list.uids())
        if (std::find(target.uids().begin(), target.uids().end(), uid) != target.uids().end())
            return true;
    return false;
}

host::UIDList inKOVAUISuiteCSB::frontWorkspace()
{
    host::Database* doc = host::Session::current().frontDocument();
    if (!doc)
        return host::UIDList();
    const auto* document = doc->query<host::DocumentData>(doc->GetRootUID());
    // The two empty results differ: without a document the list has no database, while a document
    // lacking its data gives an empty list that still carries one.
    return document ? host::UIDList(document->GetDocWorkSpace()) : host::UIDList(doc);
}

host::ErrorCode inKOVAUISuiteCSB::setPageItemData(const goxKOVAPageItemDataHolder& holder, const host::UIDList& items)
{
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetPageItemDataCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return host::kFailure;
    }
    IinKOVAPageItemData* setData = setDataCmd->query<IinKOVAPageItemData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return host::kFailure;
    }
    // The holder goes onto the command's own data interface, not yet onto the items. Both it and
    // the item list must be in place before the command is processed.
    setData->setData(holder);
    setDataCmd->SetItemList(items);
    return host::CmdUtils::ProcessCommand(setDataCmd.get());
}

void inKOVAUISuiteCSB::copyFirstTargetData(goxKOVAPageItemDataHolder& holder) const
{
    const host::UIDList target = getTemplateTarget();
    if (target.empty())
        return;
    host::Database* db = target.GetDataBase();
    const host::UID object = target[0];
    const IinKOVAPageItemData* data = db ? db->query<IinKOVAPageItemData>(object) : nullptr;
    if (!data) {
        goxAssert::method(GOX_SITE, "data");
        return;
    }
    holder = data->getData();
}

bool inKOVAUISuiteCSB::canEditSelectedText() const
{
    const auto* textEdit = query<host::ui::TextEditSuite>();
    return textEdit && textEdit->CanEditText();
}

bool inKOVAUISuiteCSB::showsServerObject(const host::UIDRef& item, int32_t start, int32_t end)
{
    IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
    if (!logicCmd) {
        goxAssert::method(GOX_SITE, "logicCmd");
        return false;
    }
    return !logicCmd->getDataForSelection(item, start, end).objectRef.empty();
}

bool inKOVAUISuiteCSB::isServerTable(const host::UIDRef& tableModel)
{
    host::Database* db = tableModel.GetDataBase();
    const auto* xmlRefData = db ? db->query<host::XMLReferenceData>(tableModel.GetUID()) : nullptr;
    if (!xmlRefData) {
        goxAssert::method(GOX_SITE, "xmlRefData");
        return false;
    }
    const host::XMLReference reference = xmlRefData->GetReference();
    // An untagged table is an ordinary case and raises no assertion, unlike a missing interface or
    // an element that cannot be instantiated.
    if (reference == host::kInvalidXMLReference)
        return false;
    const host::XMLElement* xmlElement = reference.Instantiate();
    if (!xmlElement) {
        goxAssert::method(GOX_SITE, "xmlElement");
        return false;
    }
    // The search is case-sensitive and matches anywhere in the tag, so "MyKOVATABLE2" passes and
    // "kovatable" does not.
    return xmlElement->GetTagString().find(u"KOVATABLE") != std::u16string::npos;
}
