#pragma once
// Layouts ("resources"): C++ tables that modules register by plug-in, resource type ('VIEW'),
// resource ID and locale. A layout is a widget tree: each widget's class, ID, frame in its parent,
// text or string key (translated when the widget is made), drop-down entries, icon image, and
// whether it starts hidden or disabled.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/PMGeometry.h"
#include "host/ui/Widget.h"

namespace host::ui {

struct WidgetEntry {
    WidgetEntry(ClassID widgetClass = kGenericPanelWidgetBoss, WidgetID id = kInvalidWidgetID, PMRect frame = {},
               std::u16string text = {})
        : widgetClass(widgetClass), id(id), frame(frame), text(std::move(text))
    {
    }
    // Chained while writing a table: .hidden(), .disabled(), .with({children}).
    WidgetEntry& hidden() { visible = false; return *this; }
    WidgetEntry& disabled() { enabled = false; return *this; }
    WidgetEntry& readOnlyBox() { readOnly = true; return *this; }
    WidgetEntry& withEntries(std::vector<std::u16string> items) { entries = std::move(items); return *this; }
    WidgetEntry& withImage(std::u16string name) { image = std::move(name); return *this; }
    WidgetEntry& with(std::vector<WidgetEntry> items) { children = std::move(items); return *this; }
    WidgetEntry& withMenu(std::u16string path) { menu = std::move(path); return *this; }
    WidgetEntry& withTip(std::u16string tip) { this->tip = std::move(tip); return *this; }
    WidgetEntry& withFont(int32_t font, int32_t hiliteFont) { fonts = {font, hiliteFont}; return *this; }

    ClassID widgetClass;
    WidgetID id;
    PMRect frame;
    std::u16string text;                  // a text or a string key
    std::vector<std::u16string> entries;  // a drop-down's entries (texts or keys)
    std::u16string image;                 // an icon's image name
    bool visible = true;
    bool enabled = true;
    bool readOnly = false;                // an edit box the user cannot type into
    std::u16string menu;                  // a panel's menu (its panel menu data)
    std::u16string tip;                   // string data: the widget's tip (a string key)
    std::pair<int32_t, int32_t> fonts{0, 0};  // interface fonts, normal and highlighted (0: the default)
    std::vector<WidgetEntry> children;
};

// Where a layout is found: the locale ("" for every locale), the plug-in, type and resource ID.
struct ResourceKey {
    std::string locale;
    PluginID plugin = 0;
    uint32_t type = kViewRsrcType;
    ResourceID id = 0;
};

struct LayoutResource {
    ResourceKey resource;
    WidgetEntry root;
};

class Layouts {
public:
    static Layouts& current();
    // False when a layout is registered under the same key already.
    bool registerLayout(LayoutResource layout);
    // The layout for the key: the one of its locale, else the one for every locale.
    const LayoutResource* find(const ResourceKey& resource) const;
    // Makes the widget tree; null with a message when a widget's class is unknown.
    static std::unique_ptr<Widget> build(const WidgetEntry& item, std::string& error);
    // The key of a resource in the session's language.
    static ResourceKey resourceFor(PluginID plugin, ResourceID id);
    void forgetPlugIn(PluginID plugin);
    void clear() { fLayouts.clear(); }

private:
    std::vector<LayoutResource> fLayouts;
};

} // namespace host::ui
