// The registrar's UI part: what a module registers of its user interface when it loads.
#include "host/PlugInManager.h"
#include "host/ui/Layout.h"
#include "host/ui/Widget.h"

namespace host {

bool PlugInRegistrar::defineWidgetClass(uint32_t classID, uint32_t baseClass, const std::string& name)
{
    return ui::WidgetClasses::current().defineClass(classID, baseClass, name);
}

bool PlugInRegistrar::addWidgetInterface(uint32_t widgetClass, uint32_t iid,
                                         std::function<std::unique_ptr<ui::WidgetInterface>()> factory)
{
    return ui::WidgetClasses::current().addInterface(widgetClass, iid, std::move(factory));
}

bool PlugInRegistrar::registerLayout(const ui::LayoutResource& layout)
{
    return ui::Layouts::current().registerLayout(layout);
}

} // namespace host
