#pragma once
// Ready-made drop-downs that fill themselves, so that every dialog and panel offering the same
// choice offers it in the same order with the same preselection: the server's contexts (sorted by
// name) and workspaces (in the server's order), each rebuilt after every connection change while
// bound; the paragraph styles of the front document or the application. And the wrapper of an
// object-type icon view, set by the icon's name.
#include <string>
#include <vector>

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
    // The context of the selected entry; empty for the label or when nothing is selected. Each
    // entry stands for its own context, so two contexts of one name stay apart.
    goxContextID getSelectedContextID() const;
    // Selects the entry of the context with the ID; nothing when none has it.
    void selectContextID(const goxContextID& id, bool notify);
    // Context names in wide-character order (case-sensitive; a prefix first).
    static bool inKOVAUIContextNameCompare(const goxContextDetail& a, const goxContextDetail& b);

private:
    // The context of each entry of the list as last built (empty for the label).
    std::vector<goxContextID> fEntryIDs;
};

class inKOVAWorkspaceDropDownWidget : public inKOVAServerListDropDownWidget {
public:
    inKOVAWorkspaceDropDownWidget(host::ui::WidgetID widgetID, const std::wstring& label)
        : inKOVAServerListDropDownWidget(widgetID, label)
    {
    }
    void buildList() override;
    // The workspace of the selected entry; empty for the label or when nothing is selected.
    goxWorkspaceID getSelectedWorkspaceID() const;
    // Takes effect at the next buildList.
    void setHideTerminatedWorkspaces(bool hide) { fHideTerminated = hide; }

private:
    bool fHideTerminated = false;
    // The workspace of each entry of the list as last built (empty for the label).
    std::vector<goxWorkspaceID> fEntryIDs;
};

class inKOVAParaStyleDropDownWidget : public inKOVADropDownListWidget {
public:
    using inKOVADropDownListWidget::inKOVADropDownListWidget;
    // Every paragraph style of the front document's (else the application's) styles, groups
    // entered, in the hierarchy's order; nothing selected.
    void buildList();
};
