#pragma once
// The action component behind the UI plug-in's main menu and the structure panel's menu: connect,
// change the version, open the plug-in's dialogs, toggle the three placing preferences, act on the
// frame, text or table selected in the layout, act on the object selected in the structure tree,
// and run document-wide operations of the logic plug-in. Before a menu shows, it sets each
// listed action's state and, for some, the menu text. The menus themselves (a path and a position
// per action, texts as string keys) are the plug-in's resources, added by registerWith.
#include <string>
#include <utility>
#include <vector>

#include "host/ui/Menus.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}
class IinKOVAUISuite;
class IinKOVALogicDocCmd;

// Dialogs and server.
inline constexpr host::ui::ActionID kinKOVAUIAboutActionID = kinKOVAUIPrefix + 0x00;
inline constexpr host::ui::ActionID kinKOVAUIAboutMenuActionID = kinKOVAUIPrefix + 0x03;
inline constexpr host::ui::ActionID kinKOVAUIConnectActionID = kinKOVAUIPrefix + 0x05;
inline constexpr host::ui::ActionID kinKOVAUIChangeVersionActionID = kinKOVAUIPrefix + 0x06;
inline constexpr host::ui::ActionID kinKOVAUIUpdateDocumentActionID = kinKOVAUIPrefix + 0x07;
inline constexpr host::ui::ActionID kinKOVAUILayerVersionsActionID = kinKOVAUIPrefix + 0x08;
inline constexpr host::ui::ActionID kinKOVAUIDBUpdateDialogActionID = kinKOVAUIPrefix + 0x1c;
inline constexpr host::ui::ActionID kinKOVAUIWritebackDialogActionID = kinKOVAUIPrefix + 0x3a;
inline constexpr host::ui::ActionID kinKOVAUISaveToServerActionID = kinKOVAUIPrefix + 0x20;
inline constexpr host::ui::ActionID kinKOVAUIDialog2320ActionID = kinKOVAUIPrefix + 0x21;
inline constexpr host::ui::ActionID kinKOVAUIDialog4200ActionID = kinKOVAUIPrefix + 0x22;
inline constexpr host::ui::ActionID kinKOVAUIReloadActionID = kinKOVAUIPrefix + 0x4e;
inline constexpr host::ui::ActionID kinKOVAUIServerURLActionID = kinKOVAUIPrefix + 0x5e;
inline constexpr host::ui::ActionID kinKOVAUIUnlockItemsActionID = kinKOVAUIPrefix + 0x60;
inline constexpr host::ui::ActionID kinKOVAUIRemountItemsActionID = kinKOVAUIPrefix + 0x61;
inline constexpr host::ui::ActionID kinKOVAUISearchActionID = kinKOVAUIPrefix + 0x6d;
// Placing preferences.
inline constexpr host::ui::ActionID kinKOVAUISnapToColumnActionID = kinKOVAUIPrefix + 0x0b;
inline constexpr host::ui::ActionID kinKOVAUIPlaceInGalleyActionID = kinKOVAUIPrefix + 0x0c;
inline constexpr host::ui::ActionID kinKOVAUIUseFreeSpaceActionID = kinKOVAUIPrefix + 0x0d;
// The frame, text or table selected in the layout.
inline constexpr host::ui::ActionID kinKOVAUIShowSelectionInTreeActionID = kinKOVAUIPrefix + 0x18;
inline constexpr host::ui::ActionID kinKOVAUISelectionToWorkbenchActionID = kinKOVAUIPrefix + 0x19;
inline constexpr host::ui::ActionID kinKOVAUIWritebackSelectionActionID = kinKOVAUIPrefix + 0x1f;
inline constexpr host::ui::ActionID kinKOVAUIUpdateSelectionActionID = kinKOVAUIPrefix + 0x1b;
inline constexpr host::ui::ActionID kinKOVAUIForceUpdateSelectionActionID = kinKOVAUIPrefix + 0x36;
inline constexpr host::ui::ActionID kinKOVAUIUpdateTableActionID = kinKOVAUIPrefix + 0x53;
inline constexpr host::ui::ActionID kinKOVAUIForceUpdateTableActionID = kinKOVAUIPrefix + 0x54;
inline constexpr host::ui::ActionID kinKOVAUIUpdateTableContentActionID = kinKOVAUIPrefix + 0x56;
inline constexpr host::ui::ActionID kinKOVAUIForceUpdateTableContentActionID = kinKOVAUIPrefix + 0x57;
inline constexpr host::ui::ActionID kinKOVAUIMarkAsPlaceActionID = kinKOVAUIPrefix + 0x23;
inline constexpr host::ui::ActionID kinKOVAUIDisplayStatusActionID = kinKOVAUIPrefix + 0x4f;
inline constexpr host::ui::ActionID kinKOVAUISetStatusActionID = kinKOVAUIPrefix + 0x50;
// The structure tree's selection and the document.
inline constexpr host::ui::ActionID kinKOVAUITreeSelectionToWorkbenchActionID = kinKOVAUIPrefix + 0x1a;
inline constexpr host::ui::ActionID kinKOVAUIUnplaceItemActionID = kinKOVAUIPrefix + 0x1d;
inline constexpr host::ui::ActionID kinKOVAUIChangePlacedItemActionID = kinKOVAUIPrefix + 0x1e;
inline constexpr host::ui::ActionID kinKOVAUIOpenServerDocumentActionID = kinKOVAUIPrefix + 0x4d;
inline constexpr host::ui::ActionID kinKOVAUIConvertToKOVALinksActionID = kinKOVAUIPrefix + 0x34;
inline constexpr host::ui::ActionID kinKOVAUIAutoPlaceBelowActionID = kinKOVAUIPrefix + 0x5c;
inline constexpr host::ui::ActionID kinKOVAUIMarkMountedItemsActionID = kinKOVAUIPrefix + 0x38;
inline constexpr host::ui::ActionID kinKOVAUIRefreshMountedItemsActionID = kinKOVAUIPrefix + 0x39;
inline constexpr host::ui::ActionID kinKOVAUIRefreshTemplatesActionID = kinKOVAUIPrefix + 0x55;
inline constexpr host::ui::ActionID kinKOVAUITidyTagsActionID = kinKOVAUIPrefix + 0x3b;
inline constexpr host::ui::ActionID kinKOVAUIExportDocumentXMLActionID = kinKOVAUIPrefix + 0x5d;
inline constexpr host::ui::ActionID kinKOVAUIRelinkAssetsActionID = kinKOVAUIPrefix + 0x5f;
inline constexpr host::ui::ActionID kinKOVAUISaveTemplateAsDocumentActionID = kinKOVAUIPrefix + 0x69;

// The main menu (the host's menu bar entry of the plug-in).
inline constexpr const char16_t* kinKOVAUIMainMenuPath = u"Main:KOVA";

class inKOVAUIActionComponent : public host::ui::CActionComponent {
public:
    // Every action of the component in menu order: its ID, its menu text key and its position in
    // the main menu (negative: not in it).
    struct MenuItem {
        host::ui::ActionID action;
        const char16_t* nameKey;
        double position;
    };
    static const std::vector<MenuItem>& menuItems();

    void UpdateActionStates(host::ActiveContext* context, host::ui::ActionStateList* list, const host::PMPoint& where,
                            host::ui::Widget* widget) override;
    void DoAction(host::ActiveContext* context, host::ui::ActionID action, const host::PMPoint& where,
                  host::ui::Widget* widget) override;

    // True: converting makes reference tags of the selection; false: the document becomes a
    // product template of the selected object. Set while the convert action's state is worked out.
    bool getConvertMode() const { return fConvertMode; }

    // The larger flows.
    void doSaveToDoc(host::ActiveContext* context);
    void doOpenDoc(host::ActiveContext* context);
    void changePlacedItemAction(host::ActiveContext* context, host::ui::ActionID action);
    void togglePersitantState(host::ActiveContext* context, host::ui::ActionID action);
    void doSelectionAction(host::ActiveContext* context, host::ui::ActionID action);
    void doConvertToKOVALinks(host::ActiveContext* context);
    // Shows the conversion's counts that the reply carries (those of 0 or more, a line each, in
    // order) in an information alert titled by the mode; true when it showed one. A reply of
    // another element, or without any count, shows nothing.
    static bool showConvertResult(const std::wstring& reply, bool convertMode);

    // Adds the component, its actions, the main menu and the structure panel's menu; false when
    // the component or an action is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    void doUpdateDocument(host::ActiveContext* context);
    void doMarkMountedItems(host::ActiveContext* context, bool toggle);
    void doExportDocumentXML(host::ActiveContext* context);
    void doAutoPlaceBelow();
    void doServerURL(host::ui::Widget* widget);
    void doSearch(host::ui::Widget* widget);
    // The convert action's state; the mode changes only when it comes out enabled.
    int16_t convertState(host::ActiveContext* context, bool canApplyAsset, bool canApplyText);

    bool fConvertMode = true;
};

// What the component's actions and flows ask of the active context.
namespace inKOVAUIActionSupport {
// The selection suite of the context's selection manager; null without one.
IinKOVAUISuite* querySuite(host::ActiveContext* context);
// The document's logic commands, or null without a document (quietly) or without the commands.
IinKOVALogicDocCmd* documentCommand(host::ActiveContext* context);
} // namespace inKOVAUIActionSupport

// Named arguments of a script run: each becomes a variable of the run holding the text.
using inKOVAUIScriptArguments = std::vector<std::pair<std::string, std::wstring>>;

// Runs a JavaScript text in the host with the named arguments as data: the script's first result
// as text, "OK" when it gave none, or a failure text.
std::wstring handleScript(const std::wstring& script, const inKOVAUIScriptArguments& arguments = {});

// The view a server URL refers to: the publication view when the widget lies in the same window
// or panel as the publication view, else the structure view.
std::wstring getEditor(host::ui::Widget* widget);
