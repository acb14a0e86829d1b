#pragma once
// The publication view panel's menu actions: which entries are enabled or ticked for the selected
// planned page and the front document, and what each does: mount, unmount and remount the plan,
// mount further market variants, copy and remove variant content, make a document from the plan,
// pick the pages of another document up, mount and unmount single cells, open the actual page's
// server document, import notes, choose the pages panel's layout and reload the tree. The popup
// menu's five variant entries are put in by the dynamic menu when the host rebuilds the menu.
#include <string>

#include "host/ui/Menus.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIID.h"

class IinKOVALogicDocCmd;
class IinKOVAPlannedPageData;
class goxObjectDetail;
class goxPagePlan;
namespace host {
class PlugInRegistrar;
}

namespace inKOVAPublicationViewActionIDs {
inline constexpr host::ui::ActionID kMountAction = kinKOVAUIPrefix + 0x26;
inline constexpr host::ui::ActionID kUnmountAction = kinKOVAUIPrefix + 0x27;
inline constexpr host::ui::ActionID kRemountAction = kinKOVAUIPrefix + 0x28;
inline constexpr host::ui::ActionID kRemountCellsAction = kinKOVAUIPrefix + 0x29;
inline constexpr host::ui::ActionID kOpenActualPageAction = kinKOVAUIPrefix + 0x35;
inline constexpr host::ui::ActionID kMountOnCurrentPageAction = kinKOVAUIPrefix + 0x3c;
inline constexpr host::ui::ActionID kUnmountCellsAction = kinKOVAUIPrefix + 0x3d;
// The layout preference "PV" 0 … 5: kLayoutAction + value.
inline constexpr host::ui::ActionID kLayoutAction = kinKOVAUIPrefix + 0x3e;
inline constexpr host::ui::ActionID kMountCellsAction = kinKOVAUIPrefix + 0x44;
inline constexpr host::ui::ActionID kScrollAction = kinKOVAUIPrefix + 0x45;
inline constexpr host::ui::ActionID kRefreshAction = kinKOVAUIPrefix + 0x4a;
inline constexpr host::ui::ActionID kPagePickupAction = kinKOVAUIPrefix + 0x4b;
inline constexpr host::ui::ActionID kCreateDocFromPlanAction = kinKOVAUIPrefix + 0x4c;
inline constexpr host::ui::ActionID kMountAnotherVariantAction = kinKOVAUIPrefix + 0x62;
inline constexpr host::ui::ActionID kRemoveCopiedVariantContentAction = kinKOVAUIPrefix + 0x63;
inline constexpr host::ui::ActionID kRemoveCommonSiblingVariantContentAction = kinKOVAUIPrefix + 0x64;
inline constexpr host::ui::ActionID kCopyVariantContentAction = kinKOVAUIPrefix + 0x65;
inline constexpr host::ui::ActionID kCopySiblingVariantContentAction = kinKOVAUIPrefix + 0x66;
inline constexpr host::ui::ActionID kImportNotesAction = kinKOVAUIPrefix + 0x68;
inline constexpr host::ui::ActionID kSaveTemplateAsDocumentAction = kinKOVAUIPrefix + 0x6b;
// The dynamic action that names the popup menu's dynamic part.
inline constexpr host::ui::ActionID kDynamicMenuAction = kinKOVAUIPrefix + 0x8f;
} // namespace inKOVAPublicationViewActionIDs

// The popup menu of the panel (also its panel menu and the grid's right-button menu).
inline constexpr const char16_t* kinKOVAPublicationViewPopupMenuPath = kinKOVAPublicationViewPanelMenuPath;

class inKOVAPublicationViewPanelActionComponent : public host::ui::CActionComponent {
public:
    // 0 unmounts what the selected cells hold, 1 mounts their plan cells, 2 does both.
    enum CellActionMode { kUnmountCells = 0, kMountCells = 1, kRemountCells = 2 };

    void UpdateActionStates(host::ActiveContext* ac, host::ui::ActionStateList* list, const host::PMPoint& mouse,
                            host::ui::Widget* widget) override;
    void DoAction(host::ActiveContext* ac, host::ui::ActionID action, const host::PMPoint& mouse,
                  host::ui::Widget* widget) override;

    // Hides the host's structure view while a document is rebuilt and shows it again at the end of
    // the scope, whichever way the scope is left.
    class hideStructureView {
    public:
        hideStructureView();
        ~hideStructureView();
        hideStructureView(const hideStructureView&) = delete;
        hideStructureView& operator=(const hideStructureView&) = delete;

    private:
        bool fWasShown = false;
    };

    // The grid's data ("panelData" and null without the panel or the grid).
    IinKOVAPlannedPageData* getPlannedPageData() const;
    // The index of the page the context's layout view shows, its number text into `pageText`; -1
    // without a document ("doc"), a view ("cv"), or (silently) in a view other than a layout view.
    int getCurrentPage(host::ActiveContext* ac, std::u16string* pageText = nullptr) const;
    // The version object ID of the market variant chosen in the variant drop-down, or empty.
    std::wstring getSelectedVariant(const goxPagePlan& plan) const;
    void mountSelectedVariants(goxObjectDetail& planDetail, IinKOVALogicDocCmd* logicDocCmd) const;

    void doMountPlannedPage(host::ActiveContext* ac, bool onCurrentPage) const;
    void doUnmountPlannedPage(host::ActiveContext* ac) const;
    void doRemountPlannedPage(host::ActiveContext* ac) const;
    void doMountAnotherVariant(host::ActiveContext* ac) const;

    void doCopyVariantContent(host::ActiveContext* ac) const;
    void doRemoveCopiedVariantContent(host::ActiveContext* ac) const;
    void doCopySiblingVariantContent(host::ActiveContext* ac) const;
    void doRemoveCommonSiblingVariantContent(host::ActiveContext* ac) const;
    void doCreateDocFromPlan(host::ActiveContext* ac) const;
    void doPagePickup(host::ActiveContext* ac) const;
    void doSelectedCellAction(host::ActiveContext* ac, CellActionMode mode) const;

private:
    void doVariantContent(host::ActiveContext* ac, int32_t mode, uint32_t dialog, const char16_t* title,
                          bool sibling, bool remove) const;
};

// Puts the popup menu's five variant entries in before the menu shows; once each.
class inKOVAUIPublicationViewDynamicMenu : public host::ui::DynamicMenu {
public:
    void RebuildMenu(host::ui::ActionID dynamicAction, host::ui::Widget* widget) override;
    void addAction(const std::u16string& nameKey, host::ui::ActionID action, double position,
                   host::ui::MenuManager* menuMgr, host::ui::ActionManager* actionMgr) const;
};

class inKOVAPublicationViewActions {
public:
    // Adds the action component, the fixed entries of the panel's menu and its dynamic menu;
    // false when the component or an action is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
};
