#pragma once
// Panel adaptors: the argument every widget wrapper (inKOVAWidget.h) is bound with. Each holds the
// panel control data of one panel or dialog, found from what the calling code has at hand: an
// observer, a dialog controller, a control view, or the observer of a tree node widget. Made on
// the stack and passed by constant reference; an adaptor that found nothing is not valid, and
// binding with it does nothing.
#include "host/ui/Dialog.h"
#include "host/ui/Widget.h"

class inKOVAPanelControlDataAdaptor {
public:
    // Takes the panel control data as given (may be null).
    explicit inKOVAPanelControlDataAdaptor(host::ui::PanelControlData* panelControlData = nullptr)
        : fPanelControlData(panelControlData)
    {
    }
    virtual ~inKOVAPanelControlDataAdaptor() = default;
    inKOVAPanelControlDataAdaptor(const inKOVAPanelControlDataAdaptor&) = default;
    inKOVAPanelControlDataAdaptor& operator=(const inKOVAPanelControlDataAdaptor&) = default;

    virtual bool isValid() const { return fPanelControlData != nullptr; }
    host::ui::PanelControlData* getPanelControlData() const { return fPanelControlData; }

protected:
    host::ui::PanelControlData* fPanelControlData;
};

// From an observer: the panel control data of the observer's own widget, else that of the nearest
// parent carrying one ("parent" when the observer has no widget parent, "pcd" when no parent has
// panel control data).
class ObserverIPanelControlDataAdaptor : public inKOVAPanelControlDataAdaptor {
public:
    explicit ObserverIPanelControlDataAdaptor(host::ui::Observer* observer);
    host::ui::Observer* getObserver() const { return fObserver; }

protected:
    // The observer kept, the panel control data left for the subclass to find.
    struct OwnPanelOnly {};
    ObserverIPanelControlDataAdaptor(host::ui::Observer* observer, OwnPanelOnly);

private:
    host::ui::Observer* fObserver;
};

// From the observer of a tree node widget: the node widget's own panel control data only, with no
// parent search and no assertion when it has none.
class TreeViewNodeObserverIPanelControlDataAdaptor : public ObserverIPanelControlDataAdaptor {
public:
    explicit TreeViewNodeObserverIPanelControlDataAdaptor(host::ui::Observer* observer);
};

// From a dialog controller: the nearest parent of the controller's widget carrying panel control
// data ("parent", "pcd" as for observers).
class DialogControllerIPanelControlDataAdaptor : public inKOVAPanelControlDataAdaptor {
public:
    explicit DialogControllerIPanelControlDataAdaptor(host::ui::DialogController* controller);
};

// From a control view: the panel control data of the view's own widget ("pcd" when it has none).
class IControlViewIPanelControlDataAdaptor : public inKOVAPanelControlDataAdaptor {
public:
    explicit IControlViewIPanelControlDataAdaptor(host::ui::ControlView* controlView);
};
