#pragma once
// The diagnostic panel's observer: while the panel shows it follows the diagnostic display model
// (rebuilding both trees, selecting the scope that broke, enabling continue exactly while a break
// is pending) and turns the user's presses into the model's operations: continue clears the
// pending break, a column title switches that break point on every scope.
#include "Observer.h"
#include "host/ui/Widget.h"
#include "inKOVAWidget.h"

class inKOVAUIDiagnosticPanelObserver : public host::ui::CObserver {
public:
    inKOVAUIDiagnosticPanelObserver();
    ~inKOVAUIDiagnosticPanelObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    // Shows the model: the scope tree (the current scope selected while a break is pending), the
    // continue button's enabling, and the report list scrolled to its last line.
    void modelUpdate();

    // A disabled observer leaves the panel as it is when the model changes.
    bool IsEnabled() const { return fEnabled; }
    void SetEnabled(bool enabled) { fEnabled = enabled; }

    // The model's observer, pointing back at the panel's observer while that is attached.
    class ModelObserverAdaptor : public ::Observer {
    public:
        ModelObserverAdaptor();
        void update(::Subject* subject) override;
        inKOVAUIDiagnosticPanelObserver* fPanelObserver = nullptr;
    };

private:
    inKOVAButtonWidget fContinue;
    inKOVATreeViewWidget fScopeTree;
    inKOVATreeViewWidget fLogTree;
    inKOVAButtonWidget fTitles[3];
    ModelObserverAdaptor fModelObserver;
    bool fEnabled = true;
};
