#include "host/ui/Layout.h"

#include <cstdio>

#include "host/Session.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

Layouts& Layouts::current()
{
    Session::current();  // made first, so that it goes last
    static Layouts layouts;
    return layouts;
}

namespace {

bool sameResource(const ResourceSpec& a, const ResourceSpec& b)
{
    return a.locale == b.locale && a.plugin == b.plugin && a.type == b.type && a.id == b.id;
}

} // namespace

bool Layouts::registerLayout(LayoutResource layout)
{
    for (const auto& held : fLayouts)
        if (sameResource(held.spec, layout.spec))
            return false;
    fLayouts.push_back(std::move(layout));
    return true;
}

const LayoutResource* Layouts::find(const ResourceSpec& spec) const
{
    const LayoutResource* anyLocale = nullptr;
    for (const auto& held : fLayouts) {
        if (held.spec.plugin != spec.plugin || held.spec.type != spec.type || held.spec.id != spec.id)
            continue;
        if (held.spec.locale == spec.locale)
            return &held;
        if (held.spec.locale.empty())
            anyLocale = &held;
    }
    return anyLocale;
}

std::unique_ptr<Widget> Layouts::build(const WidgetSpec& spec, std::string& error)
{
    const Session& session = Session::current();
    std::unique_ptr<Widget> widget = WidgetClasses::current().create(spec.widgetClass, spec.id);
    if (!widget) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "widget 0x%x: unknown widget class 0x%x", spec.id, spec.widgetClass);
        error = buffer;
        return nullptr;
    }
    auto* view = widget->query<ControlView>();
    if (view) {
        view->SetFrame(spec.frame, false);
        if (!spec.visible)
            view->Hide(false);
        if (!spec.enabled)
            view->Disable(false);
    }
    if (auto* list = widget->query<StringListControlData>()) {
        for (const auto& entry : spec.entries)
            list->AddString(session.translate(entry), -1, false, false);
    } else if (!spec.text.empty()) {
        if (auto* text = widget->query<TextControlData>())
            text->SetString(session.translate(spec.text), false, false);
    }
    if (auto* attributes = widget->query<EditBoxAttributes>())
        attributes->SetReadOnlyAttr(spec.readOnly);
    if (auto* icon = widget->query<IconData>())
        icon->SetImageName(spec.image, false);
    if (!spec.children.empty()) {
        auto* panel = widget->query<PanelControlData>();
        if (!panel) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "widget 0x%x: a %s holds no widgets", spec.id, kindName(widget->kind()));
            error = buffer;
            return nullptr;
        }
        for (const auto& childSpec : spec.children) {
            std::unique_ptr<Widget> child = build(childSpec, error);
            if (!child)
                return nullptr;
            panel->AddWidget(std::move(child));
        }
    }
    return widget;
}

ResourceSpec Layouts::specFor(PluginID plugin, ResourceID id)
{
    return {Session::current().language(), plugin, kViewRsrcType, id};
}

void Layouts::forgetPlugIn(PluginID plugin)
{
    std::erase_if(fLayouts, [plugin](const LayoutResource& layout) { return layout.spec.plugin == plugin; });
}

} // namespace host::ui
