/*
 * Finds states of a multi-state object by what their items carry, and copies a detail view state
 * from one object to another. The lookups share scanStates(), which activates the states one by
 * one and puts a test to the children shown, so even a plain query such as hasDetailViewState()
 * changes the active state. addDetailViewFrom() builds on this: it finds the source's detail
 * state, takes the children of its state item, adds them as a new state of this object and then
 * copies the frame data over. The object is named only by fItem, and host interfaces are queried
 * again where they are needed.
 */
#include "inKOVAPageItemMultiStateHelper.h"

#include <functional>
#include <string>

#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/Database.h"
#include "host/Hierarchy.h"
#include "host/HostText.h"
#include "host/Interactive.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemHelper.h"

namespace {

// The frame data of a state item: null when it carries none.
const IinKOVAPageItemData* stateItemDataOf(const host::Database& db, host::UID item)
{
    return db.query<IinKOVAPageItemData>(item);
}

// Makes each state active in turn and asks the test of each child the object then shows; the
// first child that passes answers its state. The test answers 1 (passes), 0 (goes on) or -1
// (ends the scan with -1). The object is left in the state looked at last.
int32_t scanStates(const host::UIDRef& mso, const std::function<int(host::UID child)>& test)
{
    host::Database* db = mso.GetDataBase();
    const host::AppearanceList* list = db ? db->query<host::AppearanceList>(mso.GetUID()) : nullptr;
    if (!list) {
        goxAssert::method(GOX_SITE, "appearanceList");
        return -1;
    }
    const host::Hierarchy* hier = db->query<host::Hierarchy>(mso.GetUID());
    if (!hier) {
        goxAssert::method(GOX_SITE, "hier");
        return -1;
    }
    // The count is read once, so the test must not add or remove states.
    const int32_t count = list->GetStateCount();
    for (int32_t i = 0; i < count; ++i) {
        list = db->query<host::AppearanceList>(mso.GetUID());
        const int32_t state = list->GetNthState(i);
        // The hierarchy is queried after this call because its children are those of the active
        // state.
        list->SetActiveState(state);
        hier = db->query<host::Hierarchy>(mso.GetUID());
        for (int32_t c = 0; c < hier->GetChildCount(); ++c) {
            const int verdict = test(hier->GetChildUID(c));
            if (verdict < 0)
                return -1;
            // Returns the value from GetNthState(), not the loop index. With tests answering 0, 0
            // and 1 for three states of one child each, the third state is returned and stays
            // active.
            if (verdict > 0)
                return state;
        }
    }
    return -1;
}

bool isDetailView(const IinKOVAPageItemData& data)
{
    return data.getData().frameType == goxKOVAPageItemDataHolder::DETAIL_VIEW;
}

} // namespace

void inKOVAPageItemMultiStateHelper::setPageItemIDData(const goxPageItemIDData& id)
{
    fItem = inKOVALogicUtils::getUIDRef(id);
}

int32_t inKOVAPageItemMultiStateHelper::getDetailState() const
{
    const host::Database* db = fItem.GetDataBase();
    // db may be null here, but scanStates() checks the same database first and returns -1 before
    // the test is ever called. A child without frame data ends the whole scan instead of being
    // skipped.
    return scanStates(fItem, [db](host::UID child) {
        const IinKOVAPageItemData* data = stateItemDataOf(*db, child);
        if (!data) {
            goxAssert::method(GOX_SITE, "itemData");
            return -1;
        }
        return isDetailView(*data) ? 1 : 0;
    });
}

bool inKOVAPageItemMultiStateHelper::hasDetailViewState()
{
    return getDetailState() != -1;
}

int32_t inKOVAPageItemMultiStateHelper::getState(StateOption option, const goxKOVAObjectRef& object) const
{
    host::Database* db = fItem.GetDataBase();
    return scanStates(fItem, [db, option, &object](host::UID child) {
        const IinKOVAPageItemData* data = stateItemDataOf(*db, child);
        if (!data) {
            goxAssert::method(GOX_SITE, "itemDataPtr");
            return -1;
        }
        // NormalState accepts the first child that is not a detail view and ignores the object.
        // DetailState needs both a detail view and a place data holder with an equal object. Any
        // other option ends the scan at the first child.
        switch (option) {
        case NormalState: return isDetailView(*data) ? 0 : 1;
        case DetailState:
            return isDetailView(*data) &&
                           inKOVAPageItemHelper::getPlaceDataHolder(host::UIDRef(db, child)).object == object
                       ? 1
                       : 0;
        default: return -1;
        }
    });
}

void inKOVAPageItemMultiStateHelper::addDetailViewFrom(goxPageItemMultiStateHelper* source)
{
    auto* inSource = dynamic_cast<inKOVAPageItemMultiStateHelper*>(source);
    // The cast also yields null for a null source, so both cases end in the same assert.
    if (!inSource) {
        goxAssert::method(GOX_SITE, "inMSOHelper");
        return;
    }
    const int32_t detailState = inSource->getDetailState();
    // A source without a detail view is a normal case: nothing is added and nothing is asserted.
    if (detailState == -1)
        return;
    const host::UIDRef& from = inSource->getRef();
    host::Database* sourceDb = from.GetDataBase();
    const host::AppearanceList* sourceList = sourceDb->query<host::AppearanceList>(from.GetUID());
    if (!sourceList) {
        goxAssert::method(GOX_SITE, "sourceAppearanceList");
        return;
    }
    sourceList->SetActiveState(detailState);
    const host::Hierarchy* sourceHier = sourceDb->query<host::Hierarchy>(from.GetUID());
    if (!sourceHier) {
        goxAssert::method(GOX_SITE, "sourceHier");
        return;
    }
    // The copy works on exactly one state item. With more or fewer children it would be unclear
    // whose children and frame data to take.
    if (sourceHier->GetChildCount() != 1) {
        goxAssert::method(GOX_SITE, "sourceHier->GetChildCount() == 1");
        return;
    }
    const host::UID sourceItem = sourceHier->GetChildUID(0);

    host::Database* db = fItem.GetDataBase();
    // The source item is looked up by UID in this object's database, so both objects have to
    // belong to the same document.
    const host::Hierarchy* stateHierarchy = db->query<host::Hierarchy>(sourceItem);
    if (!stateHierarchy) {
        goxAssert::method(GOX_SITE, "stateHierarchy");
        return;
    }
    // Collects the contents of the state item, not the item itself. The new state gets an item of
    // its own, which receives the frame data further down.
    host::UIDList items(db);
    for (host::UID child : stateHierarchy->children)
        items.Append(child);
    const host::AppearanceList* thisList = db->query<host::AppearanceList>(fItem.GetUID());
    if (!thisList) {
        goxAssert::method(GOX_SITE, "thisAppearanceList");
        return;
    }
    const host::AppearanceItemFacade* facade = host::QueryUtils<host::AppearanceItemFacade>();
    if (!facade) {
        goxAssert::method(GOX_SITE, "appearanceItemFacade");
        return;
    }
    // Position and count are taken before the state is added. A source state called "Detail"
    // copied into an object with 3 states is therefore named "Detail3".
    const int32_t position = thisList->GetPositionForNewState();
    const int32_t count = thisList->GetStateCount();
    const std::u16string name = facade->GetStateName(from, detailState) + host::HostText::fromUTF8(std::to_string(count));
    facade->AddState(fItem, items, position);
    facade->SetStateName(fItem, position, name);
    // Makes the new state the active one, so that the hierarchy queried next shows its item as the
    // only child.
    facade->SetActiveStateAt(fItem, position);

    const host::Hierarchy* myHier = db->query<host::Hierarchy>(fItem.GetUID());
    if (!myHier) {
        goxAssert::method(GOX_SITE, "myHier");
        return;
    }
    if (myHier->GetChildCount() != 1) {
        goxAssert::method(GOX_SITE, "myHier->GetChildCount() == 1");
        return;
    }
    const IinKOVAPageItemData* itemData = db->query<IinKOVAPageItemData>(sourceItem);
    if (!itemData) {
        goxAssert::method(GOX_SITE, "itemDataPtr");
        return;
    }
    if (const host::ArrangeUtils* arrange = host::QueryUtils<host::ArrangeUtils>()) {
        // A failure here is only reported, and the new state still gets its data. The error text
        // is read before the global error code is reset, and the reset keeps the handled error
        // from staying set in the session.
        const host::ErrorCode code = arrange->BringToFront(host::UIDList(fItem));
        if (code != host::kSuccess) {
            host::Session& session = host::Session::current();
            const std::string text = host::HostText::toUTF8(session.GetGlobalErrorString());
            session.SetGlobalErrorCode(host::kSuccess);
            goxReportError::method(GOX_SITE, "Bring to front failed (%d : %s)\n", static_cast<int>(code), text.c_str());
        }
    }
    // Gives the new state item the frame data of the source item, including the frame type, so
    // that later scans recognise it as a detail view.
    inKOVAPageItemHelper(host::UIDRef(db, myHier->GetChildUID(0))).setKOVAPageItemData(itemData->getData());
    const host::AppearanceList* after = db->query<host::AppearanceList>(fItem.GetUID());
    goxTraceFlow::method(GOX_SITE, "tablet", "Created state with name %s, active state name is %s (list has %d states)",
                         host::HostText::toUTF8(name).c_str(),
                         host::HostText::toUTF8(facade->GetStateName(fItem, after->GetActiveState())).c_str(),
                         after->GetStateCount());
}
