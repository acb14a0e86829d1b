/*
 * Reads and changes the behaviours of one host button, and creates new buttons from frames. The
 * URL getter and setter share a lookup that gathers the behaviours below fItem and takes the first
 * one with behaviour data. Showing a state works differently: it adds a new behaviour and binds it
 * to an event, both in one command collection. Creating a button returns its id but leaves fItem
 * alone, so setPageItemIDData must be called before the other methods act on the new button.
 */
#include "inKOVAPageItemButtonHelper.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "goxKOVAPlaceDataHolder.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxPageItemMultiState.h"
#include "goxPlaceData.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/Interactive.h"
#include "host/LayoutCommands.h"
#include "host/LayoutUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemMultiStateHelper.h"
#include "inKOVAStringUtils.h"

namespace {

// The behaviours under the item: of each descendant (the item first) carrying a behaviour list,
// in hierarchy order, each list in its order.
std::vector<host::UID> getBehaviorUIDs(const host::UIDRef& item)
{
    std::vector<host::UID> out;
    host::Database* db = item.GetDataBase();
    const host::Hierarchy* hier = db ? db->query<host::Hierarchy>(item.GetUID()) : nullptr;
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return out;
    }
    host::UIDList owners(db);
    hier->GetDescendents(&owners, host::IID_IBEHAVIORLIST, true);
    for (host::UID owner : owners.uids()) {
        const host::BehaviorList* behaviorList = db->query<host::BehaviorList>(owner);
        if (!behaviorList) {
            goxAssert::method(GOX_SITE, "behaviorList");
            // Stops the walk but keeps the behaviours gathered so far, so the caller may get a
            // shorter list rather than an empty one.
            break;
        }
        for (int32_t i = 0; i < behaviorList->GetBehaviorCount(); ++i)
            out.push_back(behaviorList->GetNthBehavior(i));
    }
    return out;
}

// The go-to-URL behaviour: the first behaviour with behaviour data; kInvalidUID when none.
host::UID urlBehavior(const host::UIDRef& button)
{
    // An item without a database yields an empty list, so the loop body, which uses the database
    // unchecked, runs only when there is one.
    for (host::UID behavior : getBehaviorUIDs(button))
        if (button.GetDataBase()->query<host::BehaviorData>(behavior))
            return behavior;
    return host::kInvalidUID;
}

} // namespace

void inKOVAPageItemButtonHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    fItem = inKOVALogicUtils::getUIDRef(id);
}

// An empty result can mean either that the button has no URL behaviour or that its URL is empty.
std::wstring inKOVAPageItemButtonHelper::getButtonURLText() const
{
    const host::UID behavior = urlBehavior(fItem);
    if (behavior == host::kInvalidUID)
        return {};
    // The pointer needs no check: urlBehavior returned this UID because the same query had just
    // succeeded.
    const host::BehaviorData* data = fItem.GetDataBase()->query<host::BehaviorData>(behavior);
    return inKOVAStringUtils::toStdWstring(host::PMString(data->GetURL()), false);
}

// Returns true only when a new URL was really written. A button without a URL behaviour, an
// unchanged URL and a failed command all give false.
bool inKOVAPageItemButtonHelper::setButtonURLText(const std::wstring& url)
{
    const host::UID behavior = urlBehavior(fItem);
    if (behavior == host::kInvalidUID)
        return false;
    const std::u16string hostURL = inKOVAStringUtils::toPMString(url).text();
    // The comparison uses the host's form of the string, the form that would be stored. An equal
    // URL issues no command and so causes no document change.
    if (fItem.GetDataBase()->query<host::BehaviorData>(behavior)->GetURL() == hostURL)
        return false;
    std::unique_ptr<host::Command> cmd = host::CmdUtils::CreateCommand(host::kChangeBehaviorCmdBoss);
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return false;
    }
    host::BehaviorData* cmdBehaviorData = cmd->query<host::BehaviorData>();
    if (!cmdBehaviorData) {
        goxAssert::method(GOX_SITE, "cmdBehaviorData");
        return false;
    }
    // The URL goes into the command's own data. The behaviour itself is named by the item list and
    // changes only when the command is processed.
    cmdBehaviorData->SetURL(hostURL);
    cmd->SetItemList(host::UIDList(fItem.GetDataBase(), {behavior}));
    // A failed change is no change: the caller counts only URLs that were set.
    return inKOVALogicUtils::processCommand(cmd.get());
}

// Makes a click on the button switch the multi-state object to the state chosen by option. Nothing
// is processed before the last line, so every early return leaves the document as it was.
void inKOVAPageItemButtonHelper::setShowState(goxPageItemMultiStateHelper::StateOption option, goxPageItem* multiState)
{
    auto* mso = dynamic_cast<goxPageItemMultiState*>(multiState);
    if (!mso) {
        goxAssert::method(GOX_SITE, "mso != 0");
        return;
    }
    if (!mso->getPageItemMultiStateHelper()) {
        goxAssert::method(GOX_SITE, "mso->getPageItemMultiStateHelper() != 0");
        return;
    }
    auto* msoHelper = dynamic_cast<inKOVAPageItemMultiStateHelper*>(mso->getPageItemMultiStateHelper());
    if (!msoHelper) {
        goxAssert::method(GOX_SITE, "msoHelper != 0");
        return;
    }
    // Creation and adoption are collected into one command, so that they are submitted together
    // and no separate step sits between them.
    std::unique_ptr<host::Command> cmd = host::CmdUtils::CreateCommand(host::kCommandCollectionBoss);
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return;
    }
    host::CommandList* cmdCollection = cmd->query<host::CommandList>();
    if (!cmdCollection) {
        goxAssert::method(GOX_SITE, "cmdCollection");
        return;
    }
    std::unique_ptr<host::Command> behaviorCmd = host::CmdUtils::CreateCommand(host::kCreateShowStateBehaviorCmdBoss);
    if (!behaviorCmd) {
        goxAssert::method(GOX_SITE, "behaviorCmd");
        return;
    }
    behaviorCmd->SetItemList(host::UIDList(fItem));
    host::BehaviorData* behaviorEditCmdData = behaviorCmd->query<host::BehaviorData>();
    if (!behaviorEditCmdData) {
        goxAssert::method(GOX_SITE, "behaviorEditCmdData");
        return;
    }
    behaviorEditCmdData->SetTargetObject(msoHelper->getRef().GetUID());
    // The button's own placement data helps choose the state: its object value is passed to
    // getState along with the option.
    const goxKOVAPlaceDataHolder placeData = inKOVAPageItemHelper::getPlaceDataHolder(fItem);
    behaviorEditCmdData->SetTargetState(msoHelper->getState(option, placeData.object));
    // The move empties behaviorCmd, so its item, target object and target state must all be set
    // before this point. Creation is appended ahead of adoption, which needs a behaviour to adopt.
    cmdCollection->Append(std::move(behaviorCmd));

    std::unique_ptr<host::Command> adoptCmd = host::CmdUtils::CreateCommand(host::kAdoptBehaviorCmdBoss);
    if (!adoptCmd) {
        goxAssert::method(GOX_SITE, "adoptCmd");
        return;
    }
    host::BehaviorEventData* cmdEventData = adoptCmd->query<host::BehaviorEventData>();
    if (!cmdEventData) {
        goxAssert::method(GOX_SITE, "cmdEventData");
        return;
    }
    // The behaviour fires when the mouse button is released over the item, not when it is pressed.
    cmdEventData->SetEvent(host::kMouseUpEvent);
    host::UIDData* cmdUIDData = adoptCmd->query<host::UIDData>();
    if (!cmdUIDData) {
        goxAssert::method(GOX_SITE, "cmdUIDData");
        return;
    }
    cmdUIDData->Set(fItem);
    cmdCollection->Append(std::move(adoptCmd));
    inKOVALogicUtils::processCommand(cmd.get());
}

// Marks this one button as placed by running it through the document's general marking step, as a
// list with a single item.
void inKOVAPageItemButtonHelper::setKOVAPlaceData(const goxKOVAPlaceDataHolder& data)
{
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(fItem);
    if (!item)
        return;
    goxPlaceData placeData;
    placeData.setDestLocation(goxLocation(data.x, data.y));
    data.setPlaceData(placeData, goxPlaceData::VersionIDSet());
    // The list holds a plain pointer, so item must stay alive until markPlacedItems has returned.
    std::vector<goxPageItem*> items{item.get()};
    inKOVADocumentHelper(inKOVALogicUtils::getDocumentUIDRef(fItem)).markPlacedItems(placeData, items, {});
}

// Turns the frame of the given area into a button and returns its id, or an empty id on failure.
// Callers must check the id, since errors are only logged or asserted here.
goxPageItemIDData inKOVAPageItemButtonHelper::create(goxPageItem* area)
{
    if (!area) {
        goxAssert::method(GOX_SITE, "pArea");
        return goxPageItemIDData();
    }
    auto* areaHelper = dynamic_cast<inKOVAPageItemHelper*>(area->getHelper());
    if (!areaHelper) {
        goxAssert::method(GOX_SITE, "pArea->getPageItemHelper()");
        return goxPageItemIDData();
    }
    const host::UIDRef areaRef = areaHelper->getFrameUIDRef();
    const host::AppearanceItemFacade* facade = host::QueryUtils<host::AppearanceItemFacade>();
    host::UIDList made(areaRef.GetDataBase());
    // A missing facade is treated as a failed creation, so both are logged in the same way.
    const host::ErrorCode code =
        facade ? facade->CreateAppearanceItem(host::kAppearanceItemBoss, host::UIDList(areaRef), &made) : host::kFailure;
    if (code != host::kSuccess)
        goxLogMessage::error(GOX_SITE, "ErrorCode from CreateAppearanceItem: %d", static_cast<int>(code));
    // The number of items made decides the result, not the error code: none or several give an
    // empty id, because a single button could not be named.
    return made.size() == 1 ? goxPageItemIDData(made.GetRef(0)) : goxPageItemIDData();
}
