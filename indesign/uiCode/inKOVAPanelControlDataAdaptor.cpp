/*
 * Finds the panel control data that the widget wrappers work on. Two lookups do the work: one asks
 * the caller's own widget and stays silent on failure, the other searches the parents and asserts
 * when it finds nothing. The constructors differ in which of these they use and in whether a miss
 * is reported.
 */
#include "inKOVAPanelControlDataAdaptor.h"

#include "goxLogMessage.h"

namespace inKOVAPanelControlDataAdaptorLocal {

// The panel control data on the nearest parent of the interface's widget that carries one.
host::ui::PanelControlData* parentPanelControlData(const host::ui::WidgetInterface* from)
{
    // A null starting interface ends here too, with the same "parent" assertion.
    const auto* parent = from ? from->query<host::ui::WidgetParent>() : nullptr;
    if (!parent) {
        goxAssert::method(GOX_SITE, "parent");
        return nullptr;
    }
    auto* panelControlData = parent->QueryParentFor<host::ui::PanelControlData>();
    if (!panelControlData)
        goxAssert::method(GOX_SITE, "pcd");
    return panelControlData;
}

host::ui::PanelControlData* ownPanelControlData(const host::ui::WidgetInterface* from)
{
    return from ? from->query<host::ui::PanelControlData>() : nullptr;
}

} // namespace inKOVAPanelControlDataAdaptorLocal

ObserverIPanelControlDataAdaptor::ObserverIPanelControlDataAdaptor(host::ui::Observer* observer)
    : inKOVAPanelControlDataAdaptor(inKOVAPanelControlDataAdaptorLocal::ownPanelControlData(observer)), fObserver(observer)
{
    // The base constructor has already tried the observer's own widget, so the parent search, with
    // its assertions, runs only after a miss.
    if (!fPanelControlData)
        fPanelControlData = inKOVAPanelControlDataAdaptorLocal::parentPanelControlData(observer);
}

// The tag argument selects this overload, which leaves the pointer null after a miss, so that a
// subclass is spared the parent search.
ObserverIPanelControlDataAdaptor::ObserverIPanelControlDataAdaptor(host::ui::Observer* observer, OwnPanelOnly)
    : inKOVAPanelControlDataAdaptor(inKOVAPanelControlDataAdaptorLocal::ownPanelControlData(observer)), fObserver(observer)
{
}

TreeViewNodeObserverIPanelControlDataAdaptor::TreeViewNodeObserverIPanelControlDataAdaptor(host::ui::Observer* observer)
    : ObserverIPanelControlDataAdaptor(observer, OwnPanelOnly{})
{
}

DialogControllerIPanelControlDataAdaptor::DialogControllerIPanelControlDataAdaptor(host::ui::DialogController* controller)
    : inKOVAPanelControlDataAdaptor(inKOVAPanelControlDataAdaptorLocal::parentPanelControlData(controller))
{
}

IControlViewIPanelControlDataAdaptor::IControlViewIPanelControlDataAdaptor(host::ui::ControlView* controlView)
    : inKOVAPanelControlDataAdaptor(inKOVAPanelControlDataAdaptorLocal::ownPanelControlData(controlView))
{
    if (!fPanelControlData)
        goxAssert::method(GOX_SITE, "pcd");
}
