#pragma once
// The publication view panel: a caption naming the current version, the publication tree, and
// the pages panel with the planned-page grid, the page preview and the variant choice. Its IDs,
// widget classes and layouts (the plug-in's resources, as C++ tables) and its registration with
// the panel manager.
#include <cstdint>

#include "host/ui/Widget.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the panel.
inline constexpr host::ui::WidgetID kinKOVAPublicationViewPanelWidgetID = kinKOVAUIPrefix + 0xdf;
inline constexpr host::ui::WidgetID kinKOVAPublicationTreeWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAPublicationCaptionWidgetID = kinKOVAUIPrefix + 0x2f;
// The fixed strip at the top (holding the caption) and the body below it.
inline constexpr host::ui::WidgetID kinKOVAPublicationStripWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVAPublicationBodyWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVAPagesPanelWidgetID = kinKOVAUIPrefix + 0xee;
inline constexpr host::ui::WidgetID kinKOVAPlannedPageViewWidgetID = kinKOVAUIPrefix + 0xec;
inline constexpr host::ui::WidgetID kinKOVAPagePreviewWidgetID = kinKOVAUIPrefix + 0xed;
inline constexpr host::ui::WidgetID kinKOVAVariantLabelWidgetID = kinKOVAUIPrefix + 0xf9;
inline constexpr host::ui::WidgetID kinKOVAVariantDropDownWidgetID = kinKOVAUIPrefix + 0xfa;
// A row of the publication tree and its widgets.
inline constexpr host::ui::WidgetID kinKOVAPublicationRowWidgetType = kinKOVAUIPrefix + 0xe9;
inline constexpr host::ui::WidgetID kinKOVAPublicationRowIconWidgetID = kinKOVAUIPrefix + 0xea;
inline constexpr host::ui::WidgetID kinKOVAPublicationRowNameWidgetID = kinKOVAUIPrefix + 0xeb;

// Layouts ('VIEW' resources): the panel and a row of its tree.
inline constexpr uint32_t kinKOVAPublicationViewPanelRsrcID = 4400;
inline constexpr uint32_t kinKOVAPublicationRowRsrcID = 4401;

// Widget classes.
inline constexpr host::ClassID kinKOVAPublicationViewPanelBoss = kinKOVAUIPrefix + 0xa8;
inline constexpr host::ClassID kinKOVAPublicationTreeBoss = kinKOVAUIPrefix + 0xa9;
inline constexpr host::ClassID kinKOVAPublicationRowBoss = kinKOVAUIPrefix + 0xaa;
inline constexpr host::ClassID kinKOVAPublicationExpanderBoss = kinKOVAUIPrefix + 0xab;
inline constexpr host::ClassID kinKOVAPlannedPageViewBoss = kinKOVAUIPrefix + 0xac;
inline constexpr host::ClassID kinKOVAPagePreviewBoss = kinKOVAUIPrefix + 0xad;
inline constexpr host::ClassID kinKOVAPagesPanelBoss = kinKOVAUIPrefix + 0xae;

// The panel's menu (its panel menu data): the popup menu, which also pops up on the grid.
inline constexpr const char16_t* kinKOVAPublicationViewPanelMenuPath = u"0xa7b00kinKOVAUIPublicationViewPopupMenuNameKey";

class inKOVAPublicationViewPanel {
public:
    // Defines the widget classes, registers the layouts and names the panel to the panel manager;
    // false when a class or layout is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
    // The publication view panel when it exists; null otherwise.
    static host::ui::Widget* find();
};
