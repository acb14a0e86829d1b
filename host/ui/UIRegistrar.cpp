// The registrar's UI part: what a module registers of its user interface when it loads.
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/Selection.h"
#include "host/ui/Widget.h"

namespace host {

// The base has to be registered already and the ID still free, otherwise the registry answers
// false and nothing changes.
bool PlugInRegistrar::defineWidgetClass(uint32_t classID, uint32_t baseClass, const std::string& name)
{
    return ui::WidgetClasses::current().defineClass(classID, baseClass, name);
}

bool PlugInRegistrar::addWidgetInterface(uint32_t widgetClass, uint32_t iid,
                                         std::function<std::unique_ptr<ui::WidgetInterface>()> factory)
{
    return ui::WidgetClasses::current().addInterface(widgetClass, iid, std::move(factory));
}

bool PlugInRegistrar::addSelectionInterface(int32_t kind, uint32_t iid,
                                            std::function<std::unique_ptr<ui::SelectionInterface>()> factory)
{
    // Has to come before the cast below, which would otherwise turn an out-of-range number into an
    // enum value.
    if (kind < -1 || kind > 2)
        return false;
    // Here -1 becomes an empty optional, naming no kind, while 0 to 2 become the enum value of
    // that number; 3 was already refused above.
    const std::optional<ui::SelectionKind> which =
        kind < 0 ? std::nullopt : std::optional<ui::SelectionKind>(static_cast<ui::SelectionKind>(kind));
    return ui::SelectionBosses::current().addInterface(which, iid, std::move(factory));
}

bool PlugInRegistrar::registerLayout(const ui::LayoutResource& layout)
{
    return ui::Layouts::current().registerLayout(layout);
}

} // namespace host
