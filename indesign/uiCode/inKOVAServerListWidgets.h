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

// What the two server lists share: the label, and a rebuild at binding and after every connection
// change (while bound; an unbound list ignores it).
class inKOVAServerListDropDownWidget : public inKOVADropDownListWidget, private Observer {
public:
    ~inKOVAServerListDropDownWidget() override = default;
    void activate(const inKOVAPanelControlDataAdaptor& adaptor) override;
    virtual void buildList() = 0;

protected:
    // The label, when not empty, is always the list's first entry.
    inKOVAServerListDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label);
    const std::wstring fLabel;

private:
    void update(Subject* subject) override;
};

class inKOVAContextDropDownWidget : public inKOVAServerListDropDownWidget {
public:
    inKOVAContextDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label)
        : inKOVAServerListDropDownWidget(widgetID, label)
    {
    }
    void buildList() override;
    // The first context of the logic plug-in's list whose name is the current text; empty when
    // none is (the label, nothing selected).
    goxContextID getSelectedContextID() const;
    // Selects the name of the first context with the ID; nothing when none has it.
    void selectContextID(const goxContextID& id, bool notify);
    // Context names in wide-character order (case-sensitive; a prefix first).
    static bool inKOVAUIContextNameCompare(const goxContextDetail& a, const goxContextDetail& b);
};

class inKOVAWorkspaceDropDownWidget : public inKOVAServerListDropDownWidget {
public:
    inKOVAWorkspaceDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label)
        : inKOVAServerListDropDownWidget(widgetID, label)
    {
    }
    void buildList() override;
    // Searched over the whole list, terminated workspaces included.
    goxWorkspaceID getSelectedWorkspaceID() const;
    // Takes effect at the next buildList.
    void setHideTerminatedWorkspaces(bool hide) { fHideTerminated = hide; }

private:
    bool fHideTerminated = false;
};

class inKOVAParaStyleDropDownWidget : public inKOVADropDownListWidget {
public:
    using inKOVADropDownListWidget::inKOVADropDownListWidget;
    // Every paragraph style of the front document's (else the application's) styles, groups
    // entered, in the hierarchy's order; nothing selected.
    void buildList();
};
