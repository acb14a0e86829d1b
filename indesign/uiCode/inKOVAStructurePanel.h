#pragma once
// The structure panel: the server's object structure as a tree, a drop-down of local templates, a
// search button, a caption naming the current version, an asset preview, the asset options and a
// text for attribute values. Its IDs, widget classes and layouts (the plug-in's resources, as C++
// tables), its control view and observer, and the structure tree widget wrapper through which the
// rest of the plug-in reveals objects and reads the selection.
#include <cstdint>
#include <string>
#include <vector>

#include "goxKOVAObjectRef.h"
#include "goxObjectDetail.h"
#include "host/ui/Widget.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// Widgets of the panel.
inline constexpr host::ui::WidgetID kinKOVAStructurePanelWidgetID = kinKOVAUIPrefix + 0x00;
inline constexpr host::ui::WidgetID kinKOVAStructureTreeWidgetID = kinKOVAUIPrefix + 0x01;
inline constexpr host::ui::WidgetID kinKOVAStructureValueTextWidgetID = kinKOVAUIPrefix + 0x05;
inline constexpr host::ui::WidgetID kinKOVAStructureStripWidgetID = kinKOVAUIPrefix + 0x08;
inline constexpr host::ui::WidgetID kinKOVAStructureCaptionWidgetID = kinKOVAUIPrefix + 0x09;
inline constexpr host::ui::WidgetID kinKOVAStructurePreviewWidgetID = kinKOVAUIPrefix + 0x0a;
inline constexpr host::ui::WidgetID kinKOVAStructureTreeAreaWidgetID = kinKOVAUIPrefix + 0x0b;
inline constexpr host::ui::WidgetID kinKOVAStructureTemplateWidgetID = kinKOVAUIPrefix + 0x0c;
inline constexpr host::ui::WidgetID kinKOVAStructureSearchWidgetID = kinKOVAUIPrefix + 0x0d;
inline constexpr host::ui::WidgetID kinKOVAStructureTemplateLabelWidgetID = kinKOVAUIPrefix + 0x0e;
inline constexpr host::ui::WidgetID kinKOVAStructureAssetOptionsWidgetID = kinKOVAUIPrefix + 0x0f;
// Widgets of a row.
inline constexpr host::ui::WidgetID kinKOVAStructureRowNameWidgetID = kinKOVAUIPrefix + 0x06;
inline constexpr host::ui::WidgetID kinKOVAStructureRowIconWidgetID = kinKOVAUIPrefix + 0x07;
inline constexpr host::ui::WidgetID kinKOVAStructureRowMountedNameWidgetID = kinKOVAUIPrefix + 0x12;
// The widget type of every node.
inline constexpr host::ui::WidgetID kinKOVAStructureRowWidgetType = kinKOVAUIPrefix + 0x04;

// Layouts ('VIEW' resources): the panel, a row, the asset options.
inline constexpr uint32_t kinKOVAStructurePanelRsrcID = 3000;
inline constexpr uint32_t kinKOVAStructureRowRsrcID = 3100;
inline constexpr uint32_t kinKOVAAssetOptionsRsrcID = 3010;

// Widget classes.
inline constexpr host::ClassID kinKOVAStructurePanelBoss = kinKOVAUIPrefix + 0xb0;
inline constexpr host::ClassID kinKOVAStructureTreeBoss = kinKOVAUIPrefix + 0xb1;
inline constexpr host::ClassID kinKOVAStructureRowBoss = kinKOVAUIPrefix + 0xb2;
inline constexpr host::ClassID kinKOVAStructureExpanderBoss = kinKOVAUIPrefix + 0xb3;
inline constexpr host::ClassID kinKOVAObjTypeIconBoss = kinKOVAUIPrefix + 0xb4;
inline constexpr host::ClassID kinKOVAAssetPreviewBoss = kinKOVAUIPrefix + 0xb5;
inline constexpr host::ClassID kinKOVAAssetOptionsBoss = kinKOVAUIPrefix + 0xb6;

// The panel's menu (its panel menu data).
inline constexpr const char16_t* kinKOVAStructurePanelMenuPath = u"KOVA Structure Panel Menu";

// A structure tree view: reveals objects by their path from the top of the structure, reads the
// selected model paths.
class inKOVAStructureTreeWidget : public inKOVATreeViewWidget {
public:
    explicit inKOVAStructureTreeWidget(host::ui::WidgetID widgetID) : inKOVATreeViewWidget(widgetID) {}
    inKOVAStructureTreeWidget(host::ui::WidgetID widgetID, const inKOVAPanelControlDataAdaptor& adaptor)
        : inKOVATreeViewWidget(widgetID, adaptor)
    {
    }
    ~inKOVAStructureTreeWidget() override = default;
    // Opens the path node by node from the root (loading children from the server) and selects
    // its last object without telling observers; the alert "0xa7b00kUnableToShowObjectKey" with
    // the last object's ID when the path cannot be followed.
    void showObject(const std::vector<goxKOVAObjectRef>& path);
    void showObject(const std::vector<goxObjectDetail>& path);
    // The selected nodes' paths in selection order, leaving out those not in the model; none at
    // all when a selected node is not an integer-path node.
    std::vector<goxIntPath> getSelectedNodes() const;
    using inKOVATreeViewWidget::getSelectedNodes;
};

// The panel's view: at least 207 wide and as high as the template drop-down, the asset options
// and the strip need; the tree area grows with it.
class inKOVAUITreeViewPanelControlView : public host::ui::ControlView {
public:
    host::PMPoint ConstrainDimensions(const host::PMPoint& size) const override;
    void Resize(const host::PMPoint& size, bool invalidate = true) override;
};

class inKOVAUITreeViewPanelObserver : public host::ui::CObserver {
public:
    inKOVAUITreeViewPanelObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    // The search dialog over the whole structure; the chosen object is revealed.
    void search();
    // Stores the template name ("TN") in the application preferences.
    void saveTemplateName(const std::wstring& name);

private:
    inKOVADropDownListWidget fTemplates;
    inKOVAButtonWidget fSearch;
    inKOVAStructureTreeWidget fTree;
};

class inKOVAStructurePanel {
public:
    // Defines the widget classes, registers the layouts and names the panel to the panel manager;
    // false when a class or layout is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
    // The structure panel when it exists; null otherwise.
    static host::ui::Widget* find();
};
