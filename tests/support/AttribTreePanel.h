#pragma once
// A palette panel holding one attribute tree view, for tests and the demo: no Part's panel shows an
// attribute tree on its own yet. Registered under a plug-in ID of its own; showing it builds the
// tree with the flags given.
#include <cstdint>

#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVAAttribTree.h"

namespace kovatest {

constexpr host::ui::WidgetID kAttribPanelID = 0x7f140;
constexpr host::ui::WidgetID kAttribTreeID = 0x7f141;
constexpr uint32_t kAttribPanelPlugIn = 0x7f100;
constexpr uint32_t kAttribPanelRsrcID = 9140;

inline void registerAttribTreePanel()
{
    const host::ui::ResourceKey key{"", kAttribPanelPlugIn, host::ui::kViewRsrcType, kAttribPanelRsrcID};
    host::ui::WidgetEntry panel(host::ui::kPalettePanelBoss, kAttribPanelID, {0, 0, 260, 400}, u"Attributes");
    panel.with({{kinKOVAAttribTreeBoss, kAttribTreeID, {0, 0, 260, 400}}});
    host::ui::Layouts::current().registerLayout({key, panel});
    host::ui::PanelMgr::current().registerPanel(kAttribPanelID, key);
}

inline void forgetAttribTreePanel()
{
    host::ui::PanelMgr::current().HidePanelByWidgetID(kAttribPanelID);
    host::ui::Layouts::current().forgetPlugIn(kAttribPanelPlugIn);
}

// The panel shown with the tree's flags set and its rows built from the root; null when it
// cannot be shown.
inline host::ui::Widget* showAttribTreePanel(bool canDrag, bool hasCheck, bool showTableGroup)
{
    if (!host::ui::PanelMgr::current().ShowPanelByWidgetID(kAttribPanelID))
        return nullptr;
    host::ui::Widget* panel = host::ui::PanelMgr::current().GetPanelFromWidgetID(kAttribPanelID);
    host::ui::Widget* tree = panel ? panel->findWidget(kAttribTreeID) : nullptr;
    auto* data = tree ? tree->query<IinKOVAUIAttribTreeData>() : nullptr;
    if (!data)
        return nullptr;
    data->setCanDrag(canDrag);
    data->setHasCheck(hasCheck);
    data->setShowTableGroup(showTableGroup);
    tree->query<host::ui::TreeViewMgr>()->ChangeRoot(true);
    return panel;
}

}  // namespace kovatest
