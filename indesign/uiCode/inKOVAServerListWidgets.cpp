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

// ---- contexts ----

inKOVAContextDropDownWidget::inKOVAContextDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label)
    : inKOVADropDownListWidget(widgetID), fLabel(label)
{
    addSubject(&DbConnectionChange::it);
}

inKOVAContextDropDownWidget::~inKOVAContextDropDownWidget() = default;

void inKOVAContextDropDownWidget::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    inKOVADropDownListWidget::activate(adaptor);
    buildList();
}

void inKOVAContextDropDownWidget::update(Subject* subject)
{
    if (subject == &DbConnectionChange::it)
        buildList();
}

bool inKOVAContextDropDownWidget::inKOVAUIContextNameCompare(const goxContextDetail& a, const goxContextDetail& b)
{
    return a.getName() < b.getName();
}

void inKOVAContextDropDownWidget::buildList()
{
    if (!isBound())
        return;
    clear();
    if (!fLabel.empty())
        addString(fLabel);
    const goxContextID current = goxUIDBFacade::it()->getCurrentVersion().contextID;
    std::wstring wanted = fLabel;
    std::vector<goxContextDetail> sorted = goxUIDBInterface::getContextDetail();
    std::sort(sorted.begin(), sorted.end(), inKOVAUIContextNameCompare);
    for (const goxContextDetail& context : sorted) {
        addString(context.getName());
        if (context.getID() == current)
            wanted = context.getName();
    }
    select(wanted, false);
}

goxContextID inKOVAContextDropDownWidget::getSelectedContextID() const
{
    const std::wstring text = getString();
    for (const goxContextDetail& context : goxUIDBInterface::getContextDetail())
        if (context.getName() == text)
            return context.getID();
    return goxContextID();
}

void inKOVAContextDropDownWidget::selectContextID(const goxContextID& id, bool notify)
{
    for (const goxContextDetail& context : goxUIDBInterface::getContextDetail())
        if (context.getID() == id) {
            select(context.getName(), notify);
            return;
        }
    selectNothing(notify);
}

// ---- workspaces ----

inKOVAWorkspaceDropDownWidget::inKOVAWorkspaceDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label)
    : inKOVADropDownListWidget(widgetID), fLabel(label)
{
    addSubject(&DbConnectionChange::it);
}

inKOVAWorkspaceDropDownWidget::~inKOVAWorkspaceDropDownWidget() = default;

void inKOVAWorkspaceDropDownWidget::activate(const inKOVAPanelControlDataAdaptor& adaptor)
{
    inKOVADropDownListWidget::activate(adaptor);
    buildList();
}

void inKOVAWorkspaceDropDownWidget::update(Subject* subject)
{
    if (subject == &DbConnectionChange::it)
        buildList();
}

void inKOVAWorkspaceDropDownWidget::buildList()
{
    clear();
    if (!fLabel.empty())
        addString(fLabel);
    const goxWorkspaceID current = goxUIDBFacade::it()->getCurrentVersion().workspaceID;
    std::wstring wanted = fLabel;
    for (const goxWorkspaceDetail& workspace : goxUIDBInterface::getWorkspaceDetail()) {
        if (fHideTerminated && workspace.isTerminated())
            continue;
        addString(workspace.getName());
        if (workspace.getID() == current)
            wanted = workspace.getName();
    }
    select(wanted, false);
}

goxWorkspaceID inKOVAWorkspaceDropDownWidget::getSelectedWorkspaceID() const
{
    const std::wstring text = getString();
    for (const goxWorkspaceDetail& workspace : goxUIDBInterface::getWorkspaceDetail())
        if (workspace.getName() == text)
            return workspace.getID();
    return goxWorkspaceID();
}

// ---- paragraph styles ----

void inKOVAParaStyleDropDownWidget::buildList()
{
    clear();
    host::Session& session = host::Session::current();
    host::Database* db = session.frontDocument();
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
    stringData->Set(goxKOVAStringUtils::toUTF16(name));
    if (auto* view = dynamic_cast<inKOVAUIObjTypeIconCustomView*>(getControlView()))
        view->afterApplyToWidget();
}
