/*
 * Holds the registered widget tables in one list and turns a table entry into a tree of live
 * widgets. A caller makes a key in the session's language with resourceFor, looks it up with find
 * and passes the found layout's root to build. Building recurses: each widget is made by its
 * class, filled through whichever data interfaces it answers to, then given its children. Pointers
 * from find reach into the list, so they last only until it next changes.
 */
#include "host/ui/Layout.h"

#include <cstdio>

#include "host/Session.h"
#include "host/ui/Appearance.h"
#include "host/ui/Menus.h"
#include "host/ui/WidgetData.h"

namespace host::ui {

Layouts& Layouts::current()
{
    Session::current();  // made first, so that it goes last
    static Layouts layouts;
    return layouts;
}

namespace {

bool sameResource(const ResourceKey& a, const ResourceKey& b)
{
    return a.locale == b.locale && a.plugin == b.plugin && a.type == b.type && a.id == b.id;
}

} // namespace

bool Layouts::registerLayout(LayoutResource layout)
{
    for (const auto& held : fLayouts)
        if (sameResource(held.resource, layout.resource))
            return false;
    fLayouts.push_back(std::move(layout));
    return true;
}

// An exact locale wins wherever it stands in the list, so a match for every locale is remembered
// while the search goes on. With layouts for "" and "deDE", asking for "deDE" gives the second and
// "frFR" the first; without the "" one, "frFR" gives null.
const LayoutResource* Layouts::find(const ResourceKey& resource) const
{
    const LayoutResource* anyLocale = nullptr;
    for (const auto& held : fLayouts) {
        if (held.resource.plugin != resource.plugin || held.resource.type != resource.type || held.resource.id != resource.id)
            continue;
        if (held.resource.locale == resource.locale)
            return &held;
        if (held.resource.locale.empty())
            anyLocale = &held;
    }
    return anyLocale;
}

std::unique_ptr<Widget> Layouts::build(const WidgetEntry& item, std::string& error)
{
    const Session& session = Session::current();
    std::unique_ptr<Widget> widget = WidgetClasses::current().create(item.widgetClass, item.id);
    if (!widget) {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "widget 0x%x: unknown widget class 0x%x", item.id, item.widgetClass);
        error = buffer;
        return nullptr;
    }
    auto* view = widget->query<ControlView>();
    if (view) {
        view->SetFrame(item.frame, false);
        if (!item.visible)
            view->Hide(false);
        if (!item.enabled)
            view->Disable(false);
    }
    // A widget with a string list ignores the entry's text, even when there are no entries to add.
    if (auto* list = widget->query<StringListControlData>()) {
        for (const auto& entry : item.entries)
            list->AddString(session.translate(entry), -1, false, false);
    } else if (!item.text.empty()) {
        if (auto* text = widget->query<TextControlData>())
            text->SetString(session.translate(item.text), false, false);
    }
    if (auto* attributes = widget->query<EditBoxAttributes>())
        attributes->SetReadOnlyAttr(item.readOnly);
    if (auto* icon = widget->query<IconData>())
        icon->SetImageName(item.image, false);
    if (auto* menu = widget->query<PanelMenuData>(); menu && !item.menu.empty())
        menu->SetMenuPath(item.menu);
    if (auto* data = widget->query<WidgetStringData>(); data && !item.tip.empty())
        data->Set(session.translate(item.tip));
    // A first font of 0 leaves the widget's fonts alone, and a second of 0 repeats the first: {5,
    // 0} sets 5 and 5, {0, 7} sets nothing.
    if (auto* font = widget->query<UIFontSpec>(); font && item.fonts.first)
        font->SetFontID(item.fonts.first, item.fonts.second ? item.fonts.second : item.fonts.first);
    if (!item.children.empty()) {
        auto* panel = widget->query<PanelControlData>();
        if (!panel) {
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "widget 0x%x: a %s holds no widgets", item.id, kindName(widget->kind()));
            error = buffer;
            return nullptr;
        }
        for (const auto& childItem : item.children) {
            // A failure further down comes back as null through each level with its message kept,
            // and the widgets made so far are freed by their unique_ptr owners.
            std::unique_ptr<Widget> child = build(childItem, error);
            if (!child)
                return nullptr;
            panel->AddWidget(std::move(child));
        }
    }
    return widget;
}

ResourceKey Layouts::resourceFor(PluginID plugin, ResourceID id)
{
    return {Session::current().language(), plugin, kViewRsrcType, id};
}

void Layouts::forgetPlugIn(PluginID plugin)
{
    std::erase_if(fLayouts, [plugin](const LayoutResource& layout) { return layout.resource.plugin == plugin; });
}

} // namespace host::ui
