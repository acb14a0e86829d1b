#pragma once
// The diagnostic panel of the UI plug-in: its IDs, widget classes and layouts (the plug-in's
// resources, as C++ tables), and its registration with the host's panel manager as panel 0x195,
// the panel whose showing the UI services' diagnostic wait tests. The panel shows the diagnostic
// display model (goxDiagnosticDisplay): the scope tree with the break points of each scope, the
// last report lines, and a continue button enabled while a break is pending.
#include <cstdint>
#include <memory>

#include "host/ui/Widget.h"

#include "host/ui/UIIDs.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the panel and of its rows.
inline constexpr host::ui::WidgetID kinKOVADiagnosticScopeTreeWidgetID = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVADiagnosticNodeNameWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVADiagnosticContinueWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVADiagnosticBreakOnEnterWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr host::ui::WidgetID kinKOVADiagnosticBreakOnMessageWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVADiagnosticBreakOnExitWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVADiagnosticEnterTitleWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr host::ui::WidgetID kinKOVADiagnosticMessageTitleWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr host::ui::WidgetID kinKOVADiagnosticExitTitleWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr host::ui::WidgetID kinKOVADiagnosticLogTreeWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr host::ui::WidgetID kinKOVADiagnosticLogLineWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::WidgetID kinKOVADiagnosticContentWidgetID = kinKOVAUIPrefix + 0x35;

// Tree types of the two trees' node IDs.
inline constexpr int32_t kinKOVADiagnosticScopeTreeType = kinKOVAUIPrefix + 0x98;
inline constexpr int32_t kinKOVADiagnosticLogTreeType = kinKOVAUIPrefix + 0x9b;

// Layouts ('VIEW' resources): the panel and the rows of its two trees.
inline constexpr uint32_t kinKOVADiagnosticPanelRsrcID = 0x1271;
inline constexpr uint32_t kinKOVADiagnosticScopeRowRsrcID = 0x1272;
inline constexpr uint32_t kinKOVADiagnosticLogRowRsrcID = 0x1273;

// Widget classes of the panel, its trees and their rows.
inline constexpr host::ClassID kinKOVADiagnosticPanelBoss = kinKOVAUIPrefix + 0xd0;
inline constexpr host::ClassID kinKOVADiagnosticScopeTreeBoss = kinKOVAUIPrefix + 0xd1;
inline constexpr host::ClassID kinKOVADiagnosticLogTreeBoss = kinKOVAUIPrefix + 0xd2;
inline constexpr host::ClassID kinKOVADiagnosticScopeRowBoss = kinKOVAUIPrefix + 0xd3;
inline constexpr host::ClassID kinKOVADiagnosticLogRowBoss = kinKOVAUIPrefix + 0xd4;

class inKOVAUIDiagnosticPanel {
public:
    // Defines the widget classes, registers the layouts and names the panel to the panel manager;
    // false when a class or layout is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
    // A row made from the plug-in's row layout for the session's language; null when there is none.
    static std::unique_ptr<host::ui::Widget> makeRow(uint32_t rsrcID);
};
