#pragma once
// Ready-made drop-downs that fill themselves, so that every dialog and panel offering the same
// choice offers it in the same order with the same preselection: the server's contexts (sorted by
// name) and workspaces (in the server's order), each rebuilt after every connection change while
// bound; the paragraph styles of the front document or the application. And the wrapper of an
// object-type icon view, set by the icon's name.
#include <string>

#include "Observer.h"
#include "goxContextID.h"
#include "goxWorkspaceID.h"
#include "inKOVAWidget.h"

class goxContextDetail;

class inKOVAContextDropDownWidget : public inKOVADropDownListWidget, private Observer {
public:
    // The label, when not empty, is always the list's first entry.
    inKOVAContextDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label);
    ~inKOVAContextDropDownWidget() override;
    void activate(const inKOVAPanelControlDataAdaptor& adaptor) override;
    void buildList();
    // The first context of the logic plug-in's list whose name is the current text; empty when
    // none is (the label, nothing selected).
    goxContextID getSelectedContextID() const;
    // Selects the name of the first context with the ID; nothing when none has it.
    void selectContextID(const goxContextID& id, bool notify);
    // Context names in wide-character order (case-sensitive; a prefix first).
    static bool inKOVAUIContextNameCompare(const goxContextDetail& a, const goxContextDetail& b);

private:
    void update(Subject* subject) override;
    std::wstring fLabel;
};

class inKOVAWorkspaceDropDownWidget : public inKOVADropDownListWidget, private Observer {
public:
    inKOVAWorkspaceDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label);
    ~inKOVAWorkspaceDropDownWidget() override;
    void activate(const inKOVAPanelControlDataAdaptor& adaptor) override;
    void buildList();
    // Searched over the whole list, terminated workspaces included.
    goxWorkspaceID getSelectedWorkspaceID() const;
    // Takes effect at the next buildList.
    void setHideTerminatedWorkspaces(bool hide) { fHideTerminated = hide; }

private:
    void update(Subject* subject) override;
    std::wstring fLabel;
    bool fHideTerminated = false;
};

class inKOVAParaStyleDropDownWidget : public inKOVADropDownListWidget {
public:
    using inKOVADropDownListWidget::inKOVADropDownListWidget;
    // Every paragraph style of the front document's (else the application's) styles, groups
    // entered, in the hierarchy's order; nothing selected.
    void buildList();
};
