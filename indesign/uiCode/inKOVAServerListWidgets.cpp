/*
 * Fills drop-down lists from the server's contexts and workspaces and from the paragraph styles,
 * and hands an icon's name to its view. The two server lists share a base that calls the
 * subclass's buildList when the list is bound and again when the database connection changes. Both
 * keep fEntryIDs in step with the visible entries, and their selection getters turn an entry's
 * position into an ID through that vector. The paragraph style list has no such trigger here; its
 * buildList must be called directly.
 */
#include "inKOVAServerListWidgets.h"

#include <algorithm>
#include <vector>

#include "goxContextDetail.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxUIDBFacade.h"
#include "goxUIDBInterface.h"
#include "goxWorkspaceDetail.h"
#include "host/Session.h"
#include "host/StyleGroupHierarchy.h"
#include "host/StyleGroupManager.h"
#include "host/StyleInfo.h"
#include "host/TextStyles.h"
#include "host/ui/WidgetData.h"
#include "inKOVAAssetPreview.h"

// ---- the shared part ----

inKOVAServerListDropDownWidget::inKOVAServerListDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label)
    : inKOVADropDownListWidget(widgetID), fLabel(label)
{
    addSubject(&DbConnectionChange::it);
}

void inKOVAServerListDropDownWidget::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    // Binding comes first because the server lists' buildList returns at once while unbound.
    inKOVADropDownListWidget::activate(adaptor);
    buildList();
}

void inKOVAServerListDropDownWidget::update(Subject* subject)
{
    if (subject == &DbConnectionChange::it)
        buildList();
}

// ---- contexts ----

bool inKOVAContextDropDownWidget::inKOVAUIContextNameCompare(const goxContextDetail& a, const goxContextDetail& b)
{
    // Of two equal names neither is less, so the stable sort in buildList leaves them in the
    // server's order.
    return a.getName() < b.getName();
}

namespace inKOVAServerListLocal {

// The ID of the selected entry; empty when nothing (or no entry of the list as built) is.
template <class ID>
ID selectedID(int32_t selection, const std::vector<ID>& ids)
{
    return selection >= 0 && static_cast<size_t>(selection) < ids.size() ? ids[static_cast<size_t>(selection)] : ID();
}

} // namespace inKOVAServerListLocal

void inKOVAContextDropDownWidget::buildList()
{
    if (!isBound())
        return;
    clear();
    // Both are emptied together and grow together, so entry n belongs to fEntryIDs[n]; adding to
    // one alone would make the getter return a neighbour's ID.
    fEntryIDs.clear();
    if (!fLabel.empty()) {
        addString(fLabel);
        fEntryIDs.emplace_back();
    }
    const goxContextID current = goxUIDBFacade::it()->getCurrentVersion().contextID;
    // The fallback when the current context is not listed: the label, or no selection if there is
    // no label. With a label and contexts B and A, B being current, the IDs end up as {empty, A,
    // B} and wanted becomes 3 - 1 = 2.
    int32_t wanted = fLabel.empty() ? -1 : 0;
    bool found = false;
    std::vector<goxContextDetail> sorted = goxUIDBInterface::getContextDetail();
    std::stable_sort(sorted.begin(), sorted.end(), inKOVAUIContextNameCompare);
    for (const goxContextDetail& context : sorted) {
        addString(context.getName());
        fEntryIDs.push_back(context.getID());
        if (!found && context.getID() == current) {
            wanted = static_cast<int32_t>(fEntryIDs.size()) - 1;
            found = true;
        }
    }
    // The false is the notify argument, as in selectContextID: a rebuild does not announce its
    // preselection as a choice.
    select(wanted, false);
}

goxContextID inKOVAContextDropDownWidget::getSelectedContextID() const
{
    return inKOVAServerListLocal::selectedID(getSelection(), fEntryIDs);
}

void inKOVAContextDropDownWidget::selectContextID(const goxContextID& id, bool notify)
{
    // The label's entry carries the empty ID and names no context.
    for (size_t i = 0; i < fEntryIDs.size(); ++i)
        if (!(i == 0 && !fLabel.empty()) && fEntryIDs[i] == id) {
            select(static_cast<int32_t>(i), notify);
            return;
        }
    selectNothing(notify);
}

// ---- workspaces ----

void inKOVAWorkspaceDropDownWidget::buildList()
{
    if (!isBound())
        return;
    clear();
    fEntryIDs.clear();
    if (!fLabel.empty()) {
        addString(fLabel);
        fEntryIDs.emplace_back();
    }
    const goxWorkspaceID current = goxUIDBFacade::it()->getCurrentVersion().workspaceID;
    int32_t wanted = fLabel.empty() ? -1 : 0;
    bool found = false;
    for (const goxWorkspaceDetail& workspace : goxUIDBInterface::getWorkspaceDetail()) {
        // Skipped before the name and the ID are added, so positions still agree. If the current
        // workspace is hidden this way, the label or nothing is preselected.
        if (fHideTerminated && workspace.isTerminated())
            continue;
        addString(workspace.getName());
        fEntryIDs.push_back(workspace.getID());
        if (!found && workspace.getID() == current) {
            wanted = static_cast<int32_t>(fEntryIDs.size()) - 1;
            found = true;
        }
    }
    select(wanted, false);
}

goxWorkspaceID inKOVAWorkspaceDropDownWidget::getSelectedWorkspaceID() const
{
    return inKOVAServerListLocal::selectedID(getSelection(), fEntryIDs);
}

// ---- paragraph styles ----

void inKOVAParaStyleDropDownWidget::buildList()
{
    clear();
    host::Session& session = host::Session::current();
    host::Database* db = session.frontDocument();
    // With no front document the session's workspace supplies the styles, and db, null until then,
    // is taken from that reference.
    host::UIDRef workspace = db ? host::UIDRef(db, host::TextStyles::workspace(*db)) : session.GetSessionWorkspace();
    db = workspace.GetDataBase();
    if (!db || workspace.GetUID() == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "workspace");
        return;
    }
    const auto* manager = db->query<host::StyleGroupManager>(workspace.GetUID());
    if (!manager) {
        goxAssert::method(GOX_SITE, "paraStyleManager");
        return;
    }
    if (!db->query<host::StyleGroupHierarchy>(manager->rootHierarchy)) {
        goxAssert::method(GOX_SITE, "styleHier");
        return;
    }
    if (!isBound() || !getControlView()->query<host::ui::StringListControlData>()) {
        goxAssert::method(GOX_SITE, "stringListControl");
        return;
    }
    for (host::UID uid : host::StyleGroupHierarchy::descendants(*db, manager->rootHierarchy, host::IID_ISTYLEINFO)) {
        const auto* info = db->query<host::StyleInfo>(uid);
        if (!info) {
            goxAssert::method(GOX_SITE, "styleInfo");
            return;
        }
        addString(goxKOVAStringUtils::fromUTF16(info->name));
    }
}

// ---- the object-type icon ----

void inKOVAObjectIconWidget::setIconName(const std::wstring& name)
{
    if (!isBound())
        return;
    auto* stringData = getControlView()->query<host::ui::WidgetStringData>();
    if (!stringData) {
        goxAssert::method(GOX_SITE, "stringData");
        return;
    }
    // The name goes into the widget's data before the view is told, since afterApplyToWidget is
    // given no name itself. A view of another class just keeps the string.
    stringData->Set(goxKOVAStringUtils::toUTF16(name));
    if (auto* view = dynamic_cast<inKOVAUIObjTypeIconCustomView*>(getControlView()))
        view->afterApplyToWidget();
}
