#pragma once
// IDs of the headless UI toolkit: widget interfaces, widget classes, change messages and the
// standard widget IDs. Where the system names a host ID, that value is used; the others are the
// toolkit's own and lie next to them.
#include <cstdint>

#include "host/HostTypes.h"

namespace host::ui {

using WidgetID = uint32_t;
using ResourceID = uint32_t;
using PluginID = uint32_t;

constexpr WidgetID kInvalidWidgetID = 0;
constexpr WidgetID kDefaultWidgetId = 0;  // "no widget", e.g. a validation that passes
constexpr WidgetID kOKButtonWidgetID = 0x602;
constexpr WidgetID kCancelButton_WidgetID = 0x603;

// The resource type of layouts ('VIEW').
constexpr uint32_t kViewRsrcType = 0x56494557;

// Interfaces of widgets and of the toolkit.
constexpr InterfaceID IID_IWINDOW = 0x112;
constexpr InterfaceID IID_ISUBJECT = 0x119;
constexpr InterfaceID IID_IOBSERVER = 0x11a;
constexpr InterfaceID IID_IDIALOGMGR = 0x11c;
constexpr InterfaceID IID_ICONTROLVIEW = 0x601;
constexpr InterfaceID IID_IBOOLEANCONTROLDATA = 0x602;
constexpr InterfaceID IID_ITEXTCONTROLDATA = 0x603;
constexpr InterfaceID IID_IPANELCONTROLDATA = 0x607;
constexpr InterfaceID IID_IEVENTHANDLER = 0x605;
constexpr InterfaceID IID_IWIDGETPARENT = 0x60b;
constexpr InterfaceID IID_ITEXTVALUE = 0x60c;
constexpr InterfaceID IID_IICONDATA = 0x60d;
constexpr InterfaceID IID_ICOUNTERCONTROLDATA = 0x60e;
constexpr InterfaceID IID_IDIALOG = 0x611;
constexpr InterfaceID IID_IPANELMGR = 0x612;
constexpr InterfaceID IID_IDIALOGCONTROLLER = 0x62a;
constexpr InterfaceID IID_IWIDGETUTILS = 0x680;  // the widget utilities (WidgetUtils.h)
constexpr InterfaceID IID_ITRISTATECONTROLDATA = 0x62b;
constexpr InterfaceID IID_IEDITBOXATTRIBUTES = 0x62f;  // the read-only attribute of an edit box
constexpr InterfaceID IID_ISTRINGLISTCONTROLDATA = 0x637;
constexpr InterfaceID IID_IDROPDOWNLISTCONTROLLER = 0x638;
constexpr InterfaceID IID_IBOOLDATA = 0x1003;
constexpr InterfaceID IID_IWIDGETSTRINGDATA = 0x1007;  // string data on a widget
constexpr InterfaceID IID_IWIDGETSYSFILEDATA = 0xe03;  // a file on a widget (system-file data)

// Change messages (the "change" argument of Observer::Update).
constexpr ClassID kTrueStateMessage = 0x768;     // a button pressed, a box turned on
constexpr ClassID kFalseStateMessage = 0x769;    // a box turned off
constexpr ClassID kUnknownStateMessage = 0x76a;  // a box turned mixed
constexpr ClassID kPopupChangeStateMessage = 0x76b;  // a drop-down's selection changed
constexpr ClassID kListChangedMessage = 0x76c;       // entries of a list added, removed, enabled
constexpr ClassID kCounterChangeStateMessage = 0x76d;
constexpr ClassID kTextChangeMessage = 0x78a;       // a text set by code with notification
constexpr ClassID kTextChangeStateMessage = 0x78b;  // the user edited the text

// Widget classes of the host's kinds; a module's classes derive from them.
constexpr ClassID kGenericPanelWidgetBoss = 0x6a00;
constexpr ClassID kDialogPanelBoss = 0x6a01;
constexpr ClassID kPalettePanelBoss = 0x6a02;
constexpr ClassID kStaticTextWidgetBoss = 0x6a03;
constexpr ClassID kEditBoxWidgetBoss = 0x6a04;
constexpr ClassID kNumberEditBoxWidgetBoss = 0x6a05;
constexpr ClassID kCheckBoxWidgetBoss = 0x6a06;
constexpr ClassID kRadioButtonWidgetBoss = 0x6a07;
constexpr ClassID kButtonWidgetBoss = 0x6a08;
constexpr ClassID kDropDownListWidgetBoss = 0x6a09;
constexpr ClassID kScrollBarWidgetBoss = 0x6a0a;
constexpr ClassID kIconWidgetBoss = 0x6a0b;
constexpr ClassID kCustomViewWidgetBoss = 0x6a0c;
constexpr ClassID kDialogWindowBoss = 0x6a0d;  // the window around a dialog's panel
// An edit box for a password: drawn as bullets, and what is typed into it is masked in the
// driver's transcript.
constexpr ClassID kPasswordEditBoxWidgetBoss = 0x6a0e;

// Tri-state values.
constexpr int32_t kUnselected = 0;
constexpr int32_t kUnknown = 1;
constexpr int32_t kSelected = 2;

// Text value states of a number edit.
constexpr int32_t kTextValueNormal = 0;
constexpr int32_t kTextValueBlank = 1;

} // namespace host::ui
