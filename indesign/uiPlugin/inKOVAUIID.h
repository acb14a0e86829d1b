/*
 * Gives the UI plug-in one place for the numbers it shares with the host, as compile-time
 * constants with no state and no code. Numbers out of the plug-in's own range are written as
 * kinKOVAUIPrefix plus a small offset, while view resources have plain decimal numbers. The entry
 * in inKOVAUIPlugIn.cpp takes the prefix, the plug-in name and the implementation IDs from here
 * and passes them to the host's registrar; the class, widget and resource IDs serve commands and
 * dialogs. An offset is unique only among IDs of one kind, and widget offsets repeat even from one
 * dialog to another.
 */
#pragma once
// IDs of the UI plug-in: every implementation, class, interface, widget and action ID it
// registers, and every string key of its texts, carries the plug-in's prefix 0xa7b00.
#include <cstdint>

// The low byte is zero, so offsets from 0x00 to 0xff stay within 0xa7b00 to 0xa7bff, 256 values
// for each kind of ID; for example 0xa7b00 + 0xf6 gives 0xa7bf6. An offset of 0x100 would already
// land on 0xa7c00, outside the range. Changing the prefix moves every ID built on it at once, so
// whatever holds one of the full numbers outside this header would have to change with it.
inline constexpr uint32_t kinKOVAUIPrefix = 0xa7b00;
// inKOVAUIGetPlugIn gives this name to the registrar together with the prefix, before it registers
// anything. The constexpr makes the pointer itself constant, and inline lets several sources
// include the header and still share one object.
inline constexpr const char* kinKOVAUIPlugInName = "inKOVAUICS6";

// The 150 implementations, in ID order (0x10, 0x13, 0x1e and 0x7b are not used; the last one
// takes 0xf6). The plug-in registers those that are built (inKOVAUIPlugIn.cpp).
inline constexpr uint32_t kinKOVAConnectDBDialogControllerImpl = kinKOVAUIPrefix + 0x01;
// Each offset is written out instead of counted from the line before, so a line can be added or
// dropped without moving its neighbours: this one stays 0xa7b00 + 0x02 = 0xa7b02. A new
// implementation needs an offset that no other implementation has, and an entry in
// kImplementations too, since a constant alone registers nothing.
inline constexpr uint32_t kinKOVAConnectDBDialogObserverImpl = kinKOVAUIPrefix + 0x02;
// The control view of the type-ahead dialog stands here, while its controller and observer are at
// 0x98 and 0x99. Nearness in number does not tell which implementations work together; the groups
// in kImplementations do.
inline constexpr uint32_t kinKOVAUITypeaheadSearchDialogControlViewImpl = kinKOVAUIPrefix + 0x03;
inline constexpr uint32_t kinKOVATreeDDDataExHandlerImpl = kinKOVAUIPrefix + 0x04;
inline constexpr uint32_t kinKOVATreeDDLayoutFlavHlprImpl = kinKOVAUIPrefix + 0x05;
inline constexpr uint32_t kinKOVATreeViewDragDropSourceImpl = kinKOVAUIPrefix + 0x06;
inline constexpr uint32_t kinKOVATreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x07;
inline constexpr uint32_t kinKOVATreeViewNodeExpanderEHImpl = kinKOVAUIPrefix + 0x08;
inline constexpr uint32_t kinKOVATreeViewObserverImpl = kinKOVAUIPrefix + 0x09;
inline constexpr uint32_t kinKOVATreeViewPanelControlViewImpl = kinKOVAUIPrefix + 0x0a;
inline constexpr uint32_t kinKOVATreeViewPanelObserverImpl = kinKOVAUIPrefix + 0x0b;
inline constexpr uint32_t kinKOVATreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x0c;
inline constexpr uint32_t kinKOVAUIAssetPreviewCustomViewImpl = kinKOVAUIPrefix + 0x0d;
inline constexpr uint32_t kinKOVAUIObjTypeIconCustomViewImpl = kinKOVAUIPrefix + 0x0e;
inline constexpr uint32_t kinKOVAUIActionComponentImpl = kinKOVAUIPrefix + 0x0f;
inline constexpr uint32_t kinKOVAUITemplateFramePaletteObserverImpl = kinKOVAUIPrefix + 0x11;
inline constexpr uint32_t kinKOVAUISuiteASBImpl = kinKOVAUIPrefix + 0x12;
// The layout and text selections have a suite and a selection extension each, at 0x14 to 0x17,
// while the table selection has a suite at 0x18 and no extension. registerSelectionSuites keeps
// the same split when it adds the objects.
inline constexpr uint32_t kinKOVAUISuiteLayoutCSBImpl = kinKOVAUIPrefix + 0x14;
inline constexpr uint32_t kinKOVAUISuiteLayoutSelectionExtImpl = kinKOVAUIPrefix + 0x15;
inline constexpr uint32_t kinKOVAUISuiteTextCSBImpl = kinKOVAUIPrefix + 0x16;
inline constexpr uint32_t kinKOVAUISuiteTextSelectionExtImpl = kinKOVAUIPrefix + 0x17;
inline constexpr uint32_t kinKOVAUISuiteTableCSBImpl = kinKOVAUIPrefix + 0x18;
// The layer version dialog takes 0x19 for its controller, 0x1b for its node observer and 0x63 for
// its dialog observer. The adapter at 0x1a and the widget manager at 0x1c belong to the dialog
// list trees instead.
inline constexpr uint32_t kinKOVAUILVUDialogControllerImpl = kinKOVAUIPrefix + 0x19;
inline constexpr uint32_t kinKOVAUIDialogListTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x1a;
inline constexpr uint32_t kinKOVAUILVUTreeViewNodeObserverImpl = kinKOVAUIPrefix + 0x1b;
inline constexpr uint32_t kinKOVAUIDialogListTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x1c;
inline constexpr uint32_t kinKOVAUIUpdateDialogControllerImpl = kinKOVAUIPrefix + 0x1d;
inline constexpr uint32_t kinKOVATemplatePanelObserverImpl = kinKOVAUIPrefix + 0x1f;
inline constexpr uint32_t kinKOVATemplatePanelControlViewImpl = kinKOVAUIPrefix + 0x20;
inline constexpr uint32_t kinKOVAUITemplatePanelActionComponentImpl = kinKOVAUIPrefix + 0x21;
inline constexpr uint32_t kinKOVAAssetOptionsObserverImpl = kinKOVAUIPrefix + 0x22;
inline constexpr uint32_t kinKOVAAssetOptionsDataImpl = kinKOVAUIPrefix + 0x23;
inline constexpr uint32_t kinKOVAImageSearchPaletteObserverImpl = kinKOVAUIPrefix + 0x24;
inline constexpr uint32_t kinKOVAUITreeWidgetMgrBridgeImpl = kinKOVAUIPrefix + 0x25;
inline constexpr uint32_t kinKOVAUITreeViewHierarchyAdapterBridgeImpl = kinKOVAUIPrefix + 0x26;
inline constexpr uint32_t kinKOVAUITreeNodeObserverBridgeImpl = kinKOVAUIPrefix + 0x27;
inline constexpr uint32_t kinKOVADiagnosticDisplayObserverImpl = kinKOVAUIPrefix + 0x28;
inline constexpr uint32_t kinKOVADiagnosticPanelControlViewImpl = kinKOVAUIPrefix + 0x29;
inline constexpr uint32_t kinKOVADiagnosticDisplayCompositeTreeImpl = kinKOVAUIPrefix + 0x2a;
inline constexpr uint32_t kinKOVADiagnosticDisplayCompositeLogImpl = kinKOVAUIPrefix + 0x2b;
inline constexpr uint32_t kinKOVATaskPanelActionComponentImpl = kinKOVAUIPrefix + 0x2c;
inline constexpr uint32_t kinKOVATaskPanelControlViewImpl = kinKOVAUIPrefix + 0x2d;
inline constexpr uint32_t kinKOVAAttribTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x2e;
inline constexpr uint32_t kinKOVAAttribTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x2f;
inline constexpr uint32_t kinKOVAAttribTreeViewDragDropSourceImpl = kinKOVAUIPrefix + 0x30;
inline constexpr uint32_t kinKOVAAttribTreeViewObserverImpl = kinKOVAUIPrefix + 0x31;
inline constexpr uint32_t kinKOVAUIAttribTreeDataPersistImpl = kinKOVAUIPrefix + 0x32;
inline constexpr uint32_t kinKOVASearchResultDialogControllerImpl = kinKOVAUIPrefix + 0x33;
inline constexpr uint32_t kinKOVATextTagOptionsDialogControllerImpl = kinKOVAUIPrefix + 0x34;
inline constexpr uint32_t kinKOVAUIDBUDialogControllerImpl = kinKOVAUIPrefix + 0x35;
// The write-back dialog has two pairs of tree implementations: this widget manager with the
// adapter at 0x38, and the OLDBU pair at 0x6c and 0x6d. The names differ by two letters only, so
// compare the offsets before exchanging one for the other.
inline constexpr uint32_t kinKOVAUIDBUTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x36;
inline constexpr uint32_t kinKOVAUIPanelMenuTreeViewNodeWidgetEHImpl = kinKOVAUIPrefix + 0x37;
inline constexpr uint32_t kinKOVAUIDBUTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x38;
inline constexpr uint32_t kinKOVAUIDBUTreeNodeWidgetObserverImpl = kinKOVAUIPrefix + 0x39;
inline constexpr uint32_t kinKOVAUIDBUpdateDialogObserverImpl = kinKOVAUIPrefix + 0x3a;
inline constexpr uint32_t kinKOVAUISaveDocToDBDialogControllerImpl = kinKOVAUIPrefix + 0x3b;
inline constexpr uint32_t kinKOVAUIStructureTreeOptionsPersistImpl = kinKOVAUIPrefix + 0x3c;
inline constexpr uint32_t kinKOVAUIPreferencesDialogControllerImpl = kinKOVAUIPrefix + 0x3d;
inline constexpr uint32_t kinKOVAUIPreferencesDialogObserverImpl = kinKOVAUIPrefix + 0x3e;
// This ID stays out of kImplementations: inKOVAUIGetPlugIn registers it by itself, ahead of the
// table, and then adds the start-up service under it. Listing it in the table as well would ask
// for a second registration of the same ID.
inline constexpr uint32_t kinKOVAUIStartupShutdownImpl = kinKOVAUIPrefix + 0x3f;
// The implementation of the start-up command, not its class: the class ID is
// kinKOVAUIStartupCmdBoss at 0x51. The offsets of such a pair do not follow from each other; the
// other two commands pair 0x87 with 0x52 and 0x93 with 0x53.
inline constexpr uint32_t kinKOVAUIStartupCmdImpl = kinKOVAUIPrefix + 0x40;
inline constexpr uint32_t kinKOVAUILSDialogControllerImpl = kinKOVAUIPrefix + 0x41;
inline constexpr uint32_t kinKOVAUILSDialogObserverImpl = kinKOVAUIPrefix + 0x42;
inline constexpr uint32_t kinKOVAUIConvertToKOVALinksDialogControllerImpl = kinKOVAUIPrefix + 0x43;
inline constexpr uint32_t kinKOVAUIConvertToKOVALinksDialogObserverImpl = kinKOVAUIPrefix + 0x44;
inline constexpr uint32_t kinKOVAUILSTreeViewNodeObserverImpl = kinKOVAUIPrefix + 0x45;
inline constexpr uint32_t kinKOVAUINewLineStyleDialogControllerImpl = kinKOVAUIPrefix + 0x46;
inline constexpr uint32_t kinKOVATransSelectDialogControllerImpl = kinKOVAUIPrefix + 0x47;
inline constexpr uint32_t kinKOVAUICloseableDialogObserverImpl = kinKOVAUIPrefix + 0x48;
inline constexpr uint32_t kinKOVAUIWidgetDblClickCloseDialogEHImpl = kinKOVAUIPrefix + 0x49;
inline constexpr uint32_t kinKOVAUIMWRDialogControllerImpl = kinKOVAUIPrefix + 0x4a;
inline constexpr uint32_t kinKOVAUIMWRTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x4b;
inline constexpr uint32_t kinKOVAUIMWRTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x4c;
inline constexpr uint32_t kinKOVAPublicationViewPanelControlViewImpl = kinKOVAUIPrefix + 0x4d;
inline constexpr uint32_t kinKOVAPublicationViewPanelObserverImpl = kinKOVAUIPrefix + 0x4e;
inline constexpr uint32_t kinKOVAPublicationViewPanelActionComponentImpl = kinKOVAUIPrefix + 0x4f;
inline constexpr uint32_t kinKOVAPublicationTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x50;
inline constexpr uint32_t kinKOVAPublicationTreeViewObserverImpl = kinKOVAUIPrefix + 0x51;
inline constexpr uint32_t kinKOVAPublicationTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x52;
inline constexpr uint32_t kinKOVAPublicationTreeViewNodeExpanderEHImpl = kinKOVAUIPrefix + 0x53;
inline constexpr uint32_t kinKOVAPagesPanelControlViewImpl = kinKOVAUIPrefix + 0x54;
inline constexpr uint32_t kinKOVAPlannedPageEventHandlerImpl = kinKOVAUIPrefix + 0x55;
inline constexpr uint32_t kinKOVAPlannedPageViewImpl = kinKOVAUIPrefix + 0x56;
inline constexpr uint32_t kinKOVAPlannedPageDataImpl = kinKOVAUIPrefix + 0x57;
inline constexpr uint32_t kinKOVAPlannedPageTipImpl = kinKOVAUIPrefix + 0x58;
inline constexpr uint32_t kinKOVAPagePreviewViewImpl = kinKOVAUIPrefix + 0x59;
inline constexpr uint32_t kinKOVAPagePreviewDataImpl = kinKOVAUIPrefix + 0x5a;
inline constexpr uint32_t kinKOVATextTagOptionsDialogObserverImpl = kinKOVAUIPrefix + 0x5b;
// The provider, the responder and the document observer have IDs in kImplementations like the
// rest, but the entry also builds a provider and a responder object itself and gives them to the
// registrar with addServiceProvider.
inline constexpr uint32_t kinKOVAUIServiceProviderImpl = kinKOVAUIPrefix + 0x5c;
inline constexpr uint32_t kinKOVAUIResponderImpl = kinKOVAUIPrefix + 0x5d;
inline constexpr uint32_t kinKOVAUIObserverImpl = kinKOVAUIPrefix + 0x5e;
inline constexpr uint32_t kinKOVAUIVersionMappingDialogControllerImpl = kinKOVAUIPrefix + 0x5f;
inline constexpr uint32_t kinKOVAUIVersionMappingTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x60;
inline constexpr uint32_t kinKOVAUIVersionMappingTreeViewNodeObserverImpl = kinKOVAUIPrefix + 0x61;
inline constexpr uint32_t kinKOVAUIVersionMappingTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x62;
inline constexpr uint32_t kinKOVAUILVUDialogObserverImpl = kinKOVAUIPrefix + 0x63;
inline constexpr uint32_t kinKOVATaskDetailTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x64;
inline constexpr uint32_t kinKOVAUITDTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x65;
inline constexpr uint32_t kinKOVAUITaskDetailDialogControllerImpl = kinKOVAUIPrefix + 0x66;
inline constexpr uint32_t kinKOVAUITDTreeViewNodeObserverImpl = kinKOVAUIPrefix + 0x67;
inline constexpr uint32_t kinKOVAUITaskDetailDialogObserverImpl = kinKOVAUIPrefix + 0x68;
inline constexpr uint32_t kinKOVAUISaveDocToDBDialogObserverImpl = kinKOVAUIPrefix + 0x69;
inline constexpr uint32_t kinKOVAUICVDialogControllerImpl = kinKOVAUIPrefix + 0x6a;
inline constexpr uint32_t kinKOVAUICVDialogObserverImpl = kinKOVAUIPrefix + 0x6b;
inline constexpr uint32_t kinKOVAUIOLDBUTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x6c;
inline constexpr uint32_t kinKOVAUIOLDBUTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x6d;
inline constexpr uint32_t kinKOVAUIDBUDialogControlViewImpl = kinKOVAUIPrefix + 0x6e;
inline constexpr uint32_t kinKOVAUIServicesImpl = kinKOVAUIPrefix + 0x6f;
inline constexpr uint32_t kinKOVAUIAlertDialogControllerImpl = kinKOVAUIPrefix + 0x70;
inline constexpr uint32_t kinKOVAUIAlertDialogObserverImpl = kinKOVAUIPrefix + 0x71;
inline constexpr uint32_t kinKOVAUISRTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x72;
inline constexpr uint32_t kinKOVAUISRTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x73;
inline constexpr uint32_t kinKOVAUITransSelectTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x74;
inline constexpr uint32_t kinKOVAUITransSelectTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x75;
inline constexpr uint32_t kinKOVAImageSearchActionComponentImpl = kinKOVAUIPrefix + 0x76;
inline constexpr uint32_t kinKOVAUIIATreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x77;
inline constexpr uint32_t kinKOVAUIIATreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x78;
inline constexpr uint32_t kinKOVAUITaskDetailDialogControlViewImpl = kinKOVAUIPrefix + 0x79;
inline constexpr uint32_t kinKOVATaskTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x7a;
inline constexpr uint32_t kinKOVATaskTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x7c;
inline constexpr uint32_t kinKOVAUICommandInterceptorImpl = kinKOVAUIPrefix + 0x7d;
inline constexpr uint32_t kinKOVAUITaskFilterDialogControllerImpl = kinKOVAUIPrefix + 0x7e;
inline constexpr uint32_t kinKOVAUITaskFilterTreeViewWidgetMgrImpl = kinKOVAUIPrefix + 0x7f;
inline constexpr uint32_t kinKOVAUITaskFilterTreeViewHierarchyAdapterImpl = kinKOVAUIPrefix + 0x80;
inline constexpr uint32_t kinKOVAUITaskFilterTreeViewNodeObserverImpl = kinKOVAUIPrefix + 0x81;
inline constexpr uint32_t kinKOVAUIPublicationTreeDataPersistImpl = kinKOVAUIPrefix + 0x82;
// The image search implementations are spread over the range: the palette's observer is at 0x24,
// its menu actions at 0x76, the grid at 0x83 to 0x86 and the palette's view at 0xf6. A change to
// the palette has to look at all four places.
inline constexpr uint32_t kinKOVAImageSearchWidgetControlViewImpl = kinKOVAUIPrefix + 0x83;
inline constexpr uint32_t kinKOVAImageSearchWidgetDragDropSourceImpl = kinKOVAUIPrefix + 0x84;
inline constexpr uint32_t kinKOVAImageSearchWidgetEHImpl = kinKOVAUIPrefix + 0x85;
inline constexpr uint32_t kinKOVAImageSearchWidgetDataImpl = kinKOVAUIPrefix + 0x86;
inline constexpr uint32_t kinKOVAUIToggleXMLViewCmdImpl = kinKOVAUIPrefix + 0x87;
inline constexpr uint32_t kinKOVAUIUpdateDialogObserverImpl = kinKOVAUIPrefix + 0x88;
inline constexpr uint32_t kinKOVAUIIdleTaskImpl = kinKOVAUIPrefix + 0x89;
inline constexpr uint32_t kinKOVAUIURLDialogControllerImpl = kinKOVAUIPrefix + 0x8a;
inline constexpr uint32_t kinKOVAUIMIDialogControllerImpl = kinKOVAUIPrefix + 0x8b;
inline constexpr uint32_t kinKOVAUIMIDialogObserverImpl = kinKOVAUIPrefix + 0x8c;
inline constexpr uint32_t kinKOVAUIVariantDialogControllerImpl = kinKOVAUIPrefix + 0x8d;
inline constexpr uint32_t kinKOVAUIVariantCompositeTreeImpl = kinKOVAUIPrefix + 0x8e;
inline constexpr uint32_t kinKOVAUIPublicationViewDynamicMenuImpl = kinKOVAUIPrefix + 0x8f;
inline constexpr uint32_t kinKOVAUIVariantSourceTargetDialogControllerImpl = kinKOVAUIPrefix + 0x90;
inline constexpr uint32_t kinKOVAUIVariantSourceTargetDialogObserverImpl = kinKOVAUIPrefix + 0x91;
inline constexpr uint32_t kinKOVAPlanPageStateCompositeTreeImpl = kinKOVAUIPrefix + 0x92;
inline constexpr uint32_t kinKOVAUIPlaceCmdImpl = kinKOVAUIPrefix + 0x93;
inline constexpr uint32_t kinKOVAUIPanelTreeViewNodeTipImpl = kinKOVAUIPrefix + 0x94;
inline constexpr uint32_t kinKOVAUIITDialogControllerImpl = kinKOVAUIPrefix + 0x95;
inline constexpr uint32_t kinKOVAUIITDialogObserverImpl = kinKOVAUIPrefix + 0x96;
inline constexpr uint32_t kinKOVAUIITCompositeTreeImpl = kinKOVAUIPrefix + 0x97;
inline constexpr uint32_t kinKOVAUITypeaheadSearchDialogControllerImpl = kinKOVAUIPrefix + 0x98;
inline constexpr uint32_t kinKOVAUITypeaheadSearchDialogObserverImpl = kinKOVAUIPrefix + 0x99;
// Follows 0x99 directly although the offset jumps to 0xf6. Offsets 0x9a to 0xf5 are therefore not
// taken by an implementation in this list, but several of them, such as 0xe0 and 0xf3, are in use
// as widget IDs.
inline constexpr uint32_t kinKOVAImageSearchPanelControlViewImpl = kinKOVAUIPrefix + 0xf6;

// Interfaces. The delegate event handler is the widget's own host handler, which a boss using
// the plug-in's delegating handler carries under the plug-in's prefix.
inline constexpr uint32_t IID_IINKOVADELEGATEEVENTHANDLER = kinKOVAUIPrefix + 0x00;
// Equal in value to kinKOVAConnectDBDialogObserverImpl, both being 0xa7b02. This is allowed
// because one is an interface ID and the other an implementation ID; passing one where the other
// is expected compiles without complaint, since both are uint32_t.
inline constexpr uint32_t IID_IINKOVAUISUITE = kinKOVAUIPrefix + 0x02;
inline constexpr uint32_t IID_IINKOVAUISERVICES = kinKOVAUIPrefix + 0x0b;

// The event object the diagnostic waits step, and the panel they wait on while it shows.
inline constexpr uint32_t kinKOVADiagnosticEventID = kinKOVAUIPrefix + 0x08;
// Written in full, without the prefix: 0x195 is 405 in decimal. It has to be used as it stands,
// unlike the widget IDs further down, which are sums with kinKOVAUIPrefix.
inline constexpr uint32_t kinKOVADiagnosticPanelWidgetID = 0x195;

// Commands (class IDs).
inline constexpr uint32_t kinKOVAUIStartupCmdBoss = kinKOVAUIPrefix + 0x51;
// The three command classes take 0x51 to 0x53, offsets that the publication tree's observer,
// hierarchy adapter and node expander have as implementations. Use the Boss constants where a
// class is meant and the Impl constants where an implementation is meant.
inline constexpr uint32_t kinKOVAUIToggleXMLViewCmdBoss = kinKOVAUIPrefix + 0x52;
inline constexpr uint32_t kinKOVAUIPlaceCmdBoss = kinKOVAUIPrefix + 0x53;

// The creator of the host command that applies the user's interface preferences (its name is
// "Set UserInterface Prefs").
inline constexpr uint32_t kHostUIPrefsCmdCreatorID = 0x1648E;

// Dialog resources ('VIEW' resources of the plug-in), by the IDs the code opens them with.
inline constexpr uint32_t kinKOVASearchDialogRsrcID = 251;
// Resource numbers are plain decimals and must not have the prefix added. They have to match the
// numbers of the view resources themselves, because the compiler cannot check a constant here
// against a resource; a mismatch shows only when the dialog is opened.
inline constexpr uint32_t kinKOVAConnectDialogRsrcID = 2100;
inline constexpr uint32_t kinKOVAUpdateDialogRsrcID = 2140;
inline constexpr uint32_t kinKOVALayerVersionUpdateDialogRsrcID = 2200;
inline constexpr uint32_t kinKOVAPreferencesDialogRsrcID = 2300;
inline constexpr uint32_t kinKOVAAlertDialogRsrcID = 2350;
inline constexpr uint32_t kinKOVATransformationSelectDialogRsrcID = 2400;
inline constexpr uint32_t kinKOVATextTagOptionsDialogRsrcID = 3180;
inline constexpr uint32_t kinKOVADBUpdateDialogRsrcID = 3200;
inline constexpr uint32_t kinKOVASaveDocToDBDialogRsrcID = 3240;
inline constexpr uint32_t kinKOVALineStylesDialogRsrcID = 4200;
// A row view and not a dialog, although it stands among the dialogs; it takes the number after its
// dialog, 4200 and 4201. The rows of the task detail and task filter dialogs are numbered the same
// way.
inline constexpr uint32_t kinKOVALineStyleRowRsrcID = 4201;
inline constexpr uint32_t kinKOVANewLineStyleDialogRsrcID = 4300;
inline constexpr uint32_t kinKOVAWriteResultsDialogRsrcID = 4310;
// This dialog and the next one use the same widget IDs for their tree and context drop-down, so
// code that works on those widgets can serve both. Their panels differ, with one widget ID for
// each.
inline constexpr uint32_t kinKOVAChooseVersionDialogRsrcID = 4320;
inline constexpr uint32_t kinKOVAChooseMountVersionDialogRsrcID = 4321;
inline constexpr uint32_t kinKOVAPagePickupDialogRsrcID = 4500;
// The task filter dialog, whatever the constant's name suggests: its rows are
// kinKOVATaskFilterRowRsrcID, the number directly after it.
inline constexpr uint32_t kinKOVATaskPanelDialogRsrcID = 4710;
inline constexpr uint32_t kinKOVAURLDialogRsrcID = 4724;
inline constexpr uint32_t kinKOVAMountedItemsDialogRsrcID = 4725;
inline constexpr uint32_t kinKOVAConvertToLinksDialogRsrcID = 4730;
inline constexpr uint32_t kinKOVAVariantDialogRsrcID = 4800;
inline constexpr uint32_t kinKOVAVariantSourceTargetDialogRsrcID = 4802;
inline constexpr uint32_t kinKOVAInvalidTransformationsDialogRsrcID = 4900;

// The text naming a dialog in the stand-in layouts, until their dialogs are built. Taken from the
// end of the plug-in's ID range, which the dialogs' own widgets do not use.
inline constexpr uint32_t kinKOVAStandInTextWidgetID = kinKOVAUIPrefix + 0xfc;

// The type-ahead search dialog (251): its search text, list of matches and ten kind check boxes,
// and the rows of the list (view resource 4820) with their icon and text.
inline constexpr uint32_t kinKOVATypeaheadTextWidgetID = kinKOVAUIPrefix + 0xe0;
// Widget offsets are a kind of their own: 0x2a here is the list of matches, while the
// implementation with offset 0x2a belongs to the diagnostic panel.
inline constexpr uint32_t kinKOVATypeaheadResultTreeWidgetID = kinKOVAUIPrefix + 0x2a;
// The icon and the text belong to the row view, so each row made from it repeats these two IDs. A
// widget of this kind is identified by its row together with its ID, not by the ID alone.
inline constexpr uint32_t kinKOVATypeaheadRowIconWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr uint32_t kinKOVATypeaheadRowTextWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr uint32_t kinKOVATypeaheadAttrGroupWidgetID = kinKOVAUIPrefix + 0x2f;
// The kind check boxes fill 0x2f to 0x38 without a gap, which makes the ten of them. Code that
// finds a box by its own constant does not depend on that run, so prefer the constants to counting
// up from the first.
inline constexpr uint32_t kinKOVATypeaheadAttributeWidgetID = kinKOVAUIPrefix + 0x30;
inline constexpr uint32_t kinKOVATypeaheadCommercialWidgetID = kinKOVAUIPrefix + 0x31;
inline constexpr uint32_t kinKOVATypeaheadReferenceWidgetID = kinKOVAUIPrefix + 0x32;
inline constexpr uint32_t kinKOVATypeaheadTableTypeWidgetID = kinKOVAUIPrefix + 0x33;
inline constexpr uint32_t kinKOVATypeaheadProductWidgetID = kinKOVAUIPrefix + 0x34;
inline constexpr uint32_t kinKOVATypeaheadAssetWidgetID = kinKOVAUIPrefix + 0x35;
inline constexpr uint32_t kinKOVATypeaheadClassificationWidgetID = kinKOVAUIPrefix + 0x36;
inline constexpr uint32_t kinKOVATypeaheadEntityWidgetID = kinKOVAUIPrefix + 0x37;
inline constexpr uint32_t kinKOVATypeaheadPublishingWidgetID = kinKOVAUIPrefix + 0x38;
// A resource number in the middle of widget IDs, hence without the prefix. It names the view that
// the list's rows are made from.
inline constexpr uint32_t kinKOVATypeaheadRowRsrcID = 4820;
// The choose dialogs (4320, 4321): the publication tree and the context drop-down. The variant
// dialog (4800): its title text.
inline constexpr uint32_t kinKOVACVTreeWidgetID = kinKOVAUIPrefix + 0xd1;
// The same value as kinKOVATypeaheadTextWidgetID, 0xa7be0. The two widgets live in different
// dialogs, so a lookup has to start from the right dialog's panel.
inline constexpr uint32_t kinKOVACVContextWidgetID = kinKOVAUIPrefix + 0xe0;
// Shares 0xa7b2c with kinKOVATypeaheadRowIconWidgetID in the same way: the dialog being searched
// decides which widget is meant.
inline constexpr uint32_t kinKOVAVariantTitleWidgetID = kinKOVAUIPrefix + 0x2c;
// The stand-in layouts' panels.
inline constexpr uint32_t kinKOVAChooseDialogWidgetID = kinKOVAUIPrefix + 0xf3;
inline constexpr uint32_t kinKOVAChooseMountDialogWidgetID = kinKOVAUIPrefix + 0xf4;
inline constexpr uint32_t kinKOVAVariantDialogWidgetID = kinKOVAUIPrefix + 0xf7;

// The task panel's dialogs: the task detail dialog and its variable rows, the rows of the task
// filter dialog (kinKOVATaskPanelDialogRsrcID).
inline constexpr uint32_t kinKOVATaskDetailDialogRsrcID = 4150;
// The row view of dialog 4150, one for each variable shown. The two numbers are used separately,
// one to open the dialog and one to make its rows.
inline constexpr uint32_t kinKOVATaskDetailRowRsrcID = 4151;
// Goes with dialog 4710, which is declared in the list of dialogs above and not beside its rows.
inline constexpr uint32_t kinKOVATaskFilterRowRsrcID = 4711;
