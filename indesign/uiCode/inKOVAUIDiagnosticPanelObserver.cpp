/*
 * Carries changes both ways between the diagnostic display model and its panel. A model change
 * reaches the adaptor, which passes it on to modelUpdate while the panel observer is attached and
 * enabled. A press in the panel reaches Update, which calls the model's controller and touches no
 * widget itself. AutoAttach links the adaptor and fills the panel; AutoDetach cuts that link.
 */
#include "inKOVAUIDiagnosticPanelObserver.h"

#include "goxDiagnosticDisplay.h"
#include "goxLogMessage.h"
#include "host/ui/EventCycles.h"
#include "inKOVAUIDiagnosticPanel.h"

inKOVAUIDiagnosticPanelObserver::ModelObserverAdaptor::ModelObserverAdaptor()
{
    // The adaptor subscribes once, when it is made; from then on fPanelObserver decides whether an
    // update gets through.
    addSubject(&goxDiagnosticDisplay::Model::it());
}

void inKOVAUIDiagnosticPanelObserver::ModelObserverAdaptor::update(::Subject* subject)
{
    if (fPanelObserver && subject == &goxDiagnosticDisplay::Model::it() && fPanelObserver->IsEnabled())
        fPanelObserver->modelUpdate();
}

inKOVAUIDiagnosticPanelObserver::inKOVAUIDiagnosticPanelObserver()
    : fContinue(kinKOVADiagnosticContinueWidgetID),
      fScopeTree(kinKOVADiagnosticScopeTreeWidgetID),
      fLogTree(kinKOVADiagnosticLogTreeWidgetID),
      fTitles{inKOVAButtonWidget(kinKOVADiagnosticEnterTitleWidgetID), inKOVAButtonWidget(kinKOVADiagnosticMessageTitleWidgetID),
              inKOVAButtonWidget(kinKOVADiagnosticExitTitleWidgetID)}
{
}

inKOVAUIDiagnosticPanelObserver::~inKOVAUIDiagnosticPanelObserver()
{
    // Covers destruction without a preceding AutoDetach: the adaptor must not call into an
    // observer that is going away.
    fModelObserver.fPanelObserver = nullptr;
}

void inKOVAUIDiagnosticPanelObserver::AutoAttach()
{
    fModelObserver.fPanelObserver = this;
    // The event object the UI services step while they wait for continue.
    host::ui::EventCycles::current().RegisterEvent(kinKOVADiagnosticEventID);
    const ObserverIPanelControlDataAdaptor panel(this);
    fContinue.attachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    for (inKOVAButtonWidget& title : fTitles)
        title.attachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    fScopeTree.activate(panel);
    fLogTree.activate(panel);
    // The model may have changed while nothing was attached, so the panel is filled at once. This
    // direct call does not pass the IsEnabled test in the adaptor.
    modelUpdate();
}

void inKOVAUIDiagnosticPanelObserver::AutoDetach()
{
    fModelObserver.fPanelObserver = nullptr;
    const ObserverIPanelControlDataAdaptor panel(this);
    fContinue.detachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
    for (inKOVAButtonWidget& title : fTitles)
        title.detachObserver(panel, host::ui::IID_IBOOLEANCONTROLDATA);
}

void inKOVAUIDiagnosticPanelObserver::Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void*)
{
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "cv");
        return;
    }
    // Just the change to true counts as a press, so a button's return to false does not run the
    // action again.
    if (message != host::ui::kTrueStateMessage || protocol != host::ui::IID_IBOOLEANCONTROLDATA)
        return;
    switch (view->GetWidgetID()) {
    case kinKOVADiagnosticContinueWidgetID: goxDiagnosticDisplay::Controller::clearBreak(); break;
    case kinKOVADiagnosticEnterTitleWidgetID: goxDiagnosticDisplay::Controller::titleClick(goxDiagnosticDisplay::kBreakOnEnter); break;
    case kinKOVADiagnosticMessageTitleWidgetID:
        goxDiagnosticDisplay::Controller::titleClick(goxDiagnosticDisplay::kBreakOnMessage);
        break;
    case kinKOVADiagnosticExitTitleWidgetID: goxDiagnosticDisplay::Controller::titleClick(goxDiagnosticDisplay::kBreakOnExit); break;
    default: break;
    }
}

void inKOVAUIDiagnosticPanelObserver::modelUpdate()
{
    const goxDiagnosticDisplay::Model& model = goxDiagnosticDisplay::Model::it();
    fScopeTree.changeRoot(true);
    // The current path may name no node of the model, so it is checked before it is shown. With no
    // break pending an earlier selection is dropped.
    if (model.hasNode(model.currentPath) && model.breakPending)
        fScopeTree.showObject(model.currentPath, false, true);
    else
        fScopeTree.deselectAll(false);
    fContinue.setEnable(model.breakPending);
    fLogTree.changeRoot(true);
    // Rows count from 0, so with 5 lines the last has the path {4}. An empty log has no last row,
    // and size() - 1 would wrap around.
    if (!model.logLines.empty())
        fLogTree.showObject({static_cast<int32_t>(model.logLines.size() - 1)}, false, false);
}
