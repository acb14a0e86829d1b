#pragma once
// Widget wrappers: every dialog and panel of the UI plug-in reaches its widgets through these. A
// wrapper names one widget by its ID; it is bound (activate) to the live widget found in a panel's
// widget tree through a panel adaptor (inKOVAPanelControlDataAdaptor.h) and then shows, hides,
// enables, moves and resizes it, reads and writes its value, and attaches the panel's observer to
// it. Fixed decisions shared by the family:
// - a setter does nothing when the widget already shows the value (no redraw, no notification);
// - the caller chooses per call whether a change is notified;
// - an unbound wrapper touches nothing and answers false, 0 or the empty string;
// - a missing interface is logged as an assertion naming it and never stops the caller.
// The button, check box, text, number and scroll-bar wrappers hold their data interface while
// bound; the drop-down and tree-view wrappers ask for their list, controller, manager or adapter
// interface at every call.
#include <string>
#include <utility>
#include <vector>

#include "goxIntPath.h"
#include "goxLogMessage.h"
#include "host/PMString.h"
#include "host/ui/TreeView.h"
#include "host/ui/Widget.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"

// The interest of an observer attached to a wrapper of no particular data (the host's 0x101).
inline constexpr host::InterfaceID kinKOVAWidgetDefaultInterest = 0x101;
inline constexpr host::InterfaceID kinKOVAInvalidInterest = 0;

class inKOVAWidget {
public:
    explicit inKOVAWidget(host::ui::WidgetID widgetID) : fWidgetID(widgetID) {}
    // Binds at once.
    inKOVAWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor);
    virtual ~inKOVAWidget() = default;
    inKOVAWidget(const inKOVAWidget&) = delete;
    inKOVAWidget& operator=(const inKOVAWidget&) = delete;

    // Binds to the widget with this ID in the adaptor's panel (searched to depth 9999). Nothing for
    // an adaptor without panel control data; unbound, with the assertion "fControlView", when the
    // panel has no such widget.
    virtual void activate(const inKOVAPanelControlDataAdaptor& adaptor);
    virtual void deactivate();
    // Binds (activate), then attaches the adaptor's observer to the widget's subject for the
    // class's interest, or the one given, and remembers it ("subject" when there is none).
    virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor);
    virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, host::InterfaceID interest);
    // Detaches for the interest (the remembered one when none is given) when bound, then unbinds.
    virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, host::InterfaceID interest);
    virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor);

    host::ui::WidgetID getWidgetID() const { return fWidgetID; }
    bool isBound() const { return fControlView != nullptr; }
    host::ui::ControlView* getControlView() const { return fControlView; }
    host::InterfaceID getObserverInterest() const { return fObserverInterest; }

    void show();
    void hide();
    void enable();
    void disable();
    void setEnable(bool enable);
    bool isEnabled() const;
    void setVisible(bool visible);
    // Visible on its own (whatever its parents).
    bool isVisible() const;
    void invalidate();

    // Edges of the frame in the parent's coordinates; 0 when unbound.
    double getTop() const;
    double getLeft() const;
    double getBottom() const;
    double getRight() const;
    double getHeight() const;
    // One edge replaced, the frame set again (redrawing).
    void setBottom(double bottom);
    void setLeft(double left);
    void setRight(double right);
    // Moves without resizing: nothing within 1e-8 of where it is; a visible view is hidden around
    // the move, a hidden one stays hidden.
    void shiftTopTo(double y);
    void shiftLeftTo(double x);

    // The widget's subject; null when unbound.
    host::ui::Subject* getSubject() const;

protected:
    // The interest of attachObserver(adaptor).
    virtual host::InterfaceID defaultInterest() const { return kinKOVAWidgetDefaultInterest; }
    // An interface of the bound widget; null when unbound, and null with the assertion naming it
    // when the widget lacks it.
    template <class T>
    T* queryBound(const char* file, int line, const char* function, const char* name) const
    {
        if (!fControlView)
            return nullptr;
        T* found = fControlView->query<T>();
        if (!found)
            goxAssert::method(file, line, function, name);
        return found;
    }

    host::ui::ControlView* fControlView = nullptr;

private:
    void setEdge(double host::PMRect::*edge, double value);
    void moveTo(double x, double y);
    const host::ui::WidgetID fWidgetID;
    host::InterfaceID fObserverInterest = kinKOVAInvalidInterest;
};

// A wrapper holding one data interface of its widget from binding to unbinding; binding logs the
// assertion naming the interface when the widget lacks it.
template <class Data>
class inKOVADataWidget : public inKOVAWidget {
public:
    void activate(const inKOVAPanelControlDataAdaptor& adaptor) override
    {
        if (!adaptor.isValid())
            return;
        inKOVAWidget::activate(adaptor);
        fData = queryBound<Data>(__FILE__, __LINE__, "activate", fDataName);
    }
    void deactivate() override
    {
        inKOVAWidget::deactivate();
        fData = nullptr;
    }

protected:
    inKOVADataWidget(host::ui::WidgetID widgetID, const char* dataName) : inKOVAWidget(widgetID), fDataName(dataName) {}
    // Binds at once.
    inKOVADataWidget(host::ui::WidgetID widgetID, const char* dataName, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVADataWidget(widgetID, dataName)
    {
        inKOVADataWidget::activate(adaptor);
    }
    Data* fData = nullptr;

private:
    const char* fDataName;
};

class inKOVAButtonWidget : public inKOVADataWidget<host::ui::BooleanControlData> {
public:
    explicit inKOVAButtonWidget(host::ui::WidgetID widgetID) : inKOVADataWidget(widgetID, "bcd") {}
    inKOVAButtonWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVADataWidget(widgetID, "bcd", adaptor)
    {
    }

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_IBOOLEANCONTROLDATA; }
};

class inKOVACheckBoxWidget : public inKOVADataWidget<host::ui::TriStateControlData> {
public:
    explicit inKOVACheckBoxWidget(host::ui::WidgetID widgetID) : inKOVADataWidget(widgetID, "tscd") {}
    inKOVACheckBoxWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVADataWidget(widgetID, "tscd", adaptor)
    {
    }

    // Selected (state 2).
    bool getState() const;
    void setState(bool on, bool notify);
    // 0 unselected, 1 mixed, 2 selected.
    void setTriState(int32_t state, bool notify);
    // The box's label, asked of the widget at each call ("tcd").
    void setString(const host::PMString& label, bool notify);

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_ITRISTATECONTROLDATA; }
};

class inKOVATextWidget : public inKOVADataWidget<host::ui::TextControlData> {
public:
    explicit inKOVATextWidget(host::ui::WidgetID widgetID) : inKOVADataWidget(widgetID, "tcd") {}
    inKOVATextWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVADataWidget(widgetID, "tcd", adaptor)
    {
    }

    // The text, untranslated; empty without the data.
    std::wstring getString() const;
    void setString(const host::PMString& text, bool notify);
    void setString(const std::wstring& text, bool notify);

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_ITEXTCONTROLDATA; }
};

class inKOVANumberEditWidget : public inKOVADataWidget<host::ui::TextValue> {
public:
    explicit inKOVANumberEditWidget(host::ui::WidgetID widgetID) : inKOVADataWidget(widgetID, "tv") {}
    inKOVANumberEditWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVADataWidget(widgetID, "tv", adaptor)
    {
    }

    // The value, read without asking whether the field is blank or valid; 0 without the data.
    double getValue() const;
    void setValue(double value, bool notify);
    // Shows no value (the blank state), without notifying.
    void clearValue();

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_ITEXTCONTROLDATA; }
};

class inKOVAScrollBarWidget : public inKOVADataWidget<host::ui::CounterControlData> {
public:
    explicit inKOVAScrollBarWidget(host::ui::WidgetID widgetID) : inKOVADataWidget(widgetID, "ccd") {}
    inKOVAScrollBarWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVADataWidget(widgetID, "ccd", adaptor)
    {
    }

    // Always notifies.
    void setValue(int32_t value);
    void setMinimum(int32_t minimum);
    void setMaximum(int32_t maximum);
    int32_t getValue() const;
};

class inKOVAObjectIconWidget : public inKOVAWidget {
public:
    explicit inKOVAObjectIconWidget(host::ui::WidgetID widgetID) : inKOVAWidget(widgetID) {}
    inKOVAObjectIconWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVAWidget(widgetID, adaptor)
    {
    }
    // Stores the name in the view's string data and has the view (an object-type icon view) load
    // that icon; nothing while unbound.
    void setIconName(const std::wstring& name);
};

// A drop-down list; its current text is the inherited getString().
class inKOVADropDownListWidget : public inKOVATextWidget {
public:
    explicit inKOVADropDownListWidget(host::ui::WidgetID widgetID) : inKOVATextWidget(widgetID) {}
    inKOVADropDownListWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVATextWidget(widgetID, adaptor)
    {
    }

    // Appends an entry, redrawing and notifying unless told not to ("stringListControl" when the
    // list is missing).
    void addString(const std::wstring& text, bool notify = true);
    void clear(bool notify = true);
    int32_t getLength() const;
    // As the controller reports it (negative: nothing selected); 0 when unbound.
    int32_t getSelection() const;
    // Selects the entry: an index at or past the end, or any negative one, selects nothing; a
    // disabled entry or the one selected already changes nothing.
    void select(int32_t index, bool notify);
    void selectNothing(bool notify) { select(-1, notify); }
    // The entry with the text (none: nothing selected); nothing when it is the current text.
    void select(const std::wstring& text, bool notify);
    // An entry already in the wanted state is left alone.
    void enableItem(int32_t index, bool enable, bool notify);

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_ISTRINGLISTCONTROLDATA; }
};

// A drop-down list whose entries carry IDs, kept parallel to the host list.
class inKOVADropDownListWithIDWidget : public inKOVAWidget {
public:
    explicit inKOVADropDownListWithIDWidget(host::ui::WidgetID widgetID) : inKOVAWidget(widgetID) {}
    inKOVADropDownListWithIDWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVAWidget(widgetID, adaptor)
    {
    }

    // Appends to the host list, then the pair; no pair when the host list is missing.
    void addString(const std::wstring& text, const std::wstring& id, bool notify = true);
    void clear(bool notify = true);
    int32_t getLength() const;
    int32_t getSelection() const;
    void select(int32_t index, bool notify);
    void selectNothing(bool notify) { select(-1, notify); }
    void enableItem(int32_t index, bool enable, bool notify);
    // The selected entry's ID; empty when nothing is selected or the wrapper is unbound.
    std::wstring getSelectionID() const;
    // Selects the first entry with the ID; an unknown ID keeps the selection.
    void selectByID(const std::wstring& id, bool notify);
    // The entries (display text, ID), kept while unbound.
    const std::vector<std::pair<std::wstring, std::wstring>>& entries() const { return fEntries; }

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_ISTRINGLISTCONTROLDATA; }

private:
    std::vector<std::pair<std::wstring, std::wstring>> fEntries;
};

class inKOVATreeViewWidget : public inKOVAWidget {
public:
    explicit inKOVATreeViewWidget(host::ui::WidgetID widgetID) : inKOVAWidget(widgetID) {}
    inKOVATreeViewWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVAWidget(widgetID, adaptor)
    {
    }

    // Left untouched when unbound.
    void getSelectedNodes(host::ui::NodeIDList& nodes) const;
    void deselectAll(bool notify);
    void emptyTree();
    // True rebuilds every row from the hierarchy adapter.
    void changeRoot(bool rebuild);
    // The node's row and those below it made again.
    void refreshNode(const host::ui::NodeID& node);
    // Scrolls the node into view, centred.
    void showNode(const host::ui::NodeID& node);
    void fullyExpandTree();
    // Expands the path's ancestors, scrolls its node into view when it has no row on screen and,
    // when asked, makes it the only selected node. Ancestors expanded before a failure stay so.
    void showObject(const goxIntPath& path, bool notify, bool select);

protected:
    host::InterfaceID defaultInterest() const override { return host::ui::IID_ITREEVIEWCONTROLLER; }
};
