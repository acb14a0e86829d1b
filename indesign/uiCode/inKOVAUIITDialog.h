#pragma once
// The invalid transformations dialog (4900): before a template is saved to the server it lists the
// attribute transformations named by the document's reference tags that the server no longer
// knows, one row per pair with a tick; OK has the logic plug-in remove the ticked ones from the
// reference tags. The pairs and the ticks are kept by the controller class for the whole run.
#include <memory>
#include <set>
#include <vector>

#include "AttributeTransformation.h"
#include "IinKOVAUITreeComposite.h"
#include "host/ui/Dialog.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class PlugInRegistrar;
}

// Controls of the dialog and of a row (4901).
inline constexpr host::ui::WidgetID kinKOVAITTreeWidgetID = kinKOVAUIPrefix + 0xe0;
inline constexpr host::ui::WidgetID kinKOVAITSelectAllWidgetID = kinKOVAUIPrefix + 0x2e;
inline constexpr host::ui::WidgetID kinKOVAITExplanationWidgetID = kinKOVAUIPrefix + 0x2f;
inline constexpr host::ui::WidgetID kinKOVAITRowWidgetType = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::WidgetID kinKOVAITRowAttributeWidgetID = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::WidgetID kinKOVAITRowTransformationWidgetID = kinKOVAUIPrefix + 0x2c;
inline constexpr host::ui::WidgetID kinKOVAITRowCheckWidgetID = kinKOVAUIPrefix + 0x2d;
inline constexpr int32_t kinKOVAITTreeType = kinKOVAUIPrefix + 0x9b;
inline constexpr uint32_t kinKOVAInvalidTransformationRowRsrcID = 4901;
// Widget classes of the dialog, its tree and its rows.
inline constexpr host::ClassID kinKOVAITDialogBoss = kinKOVAUIPrefix + 0x9a;
inline constexpr host::ClassID kinKOVAITTreeBoss = kinKOVAUIPrefix + 0x9b;
inline constexpr host::ClassID kinKOVAITRowBoss = kinKOVAUIPrefix + 0x9c;

class inKOVAUIITDialogController : public host::ui::CDialogController {
public:
    // The list shown: the set's pairs in set order (the ticks are left as they are).
    static void setInvalidAttributeTransformations(const std::set<AttributeTransformation>& pairs);
    // The pair of a row; the empty pair outside the list.
    static const AttributeTransformation& getAttributeTransformation(int index);
    static int size();
    static bool isAttributeTransformationToDelete(int index);
    // Rows outside the list are ignored.
    static void addAttributeTransformationToDelete(int index);
    static void removeAttributeTransformationToDelete(int index);
    static void setAllAttributeTransformationsToDelete();
    static void clearAllAttributeTransformationsToDelete();
    static const std::set<AttributeTransformation>& getAttributeTransformationsToDelete();

    // No tick at opening; the tree rebuilt.
    void InitializeDialogFields(host::ui::ActiveContext* context) override;
    // The ticked pairs removed from the context's document; nothing when none is ticked.
    void ApplyDialogFields(host::ui::ActiveContext* context, host::ui::WidgetID widgetID) override;
    void initTree();

    // The dialog's classes and layouts (4900, 4901); false when one is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);

private:
    static std::vector<AttributeTransformation> fInvalidAttributeTransformations;
    static std::set<AttributeTransformation> fAttributeTransformationsToDelete;
};

class inKOVAUIITDialogObserver : public host::ui::CDialogObserver {
public:
    inKOVAUIITDialogObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

private:
    inKOVACheckBoxWidget fSelectAll;
    inKOVATreeViewWidget fTree;
};

// The rows: one per pair, flat.
class inKOVAUIITComposite : public IinKOVAUITreeComposite {
public:
    std::unique_ptr<host::ui::Widget> createWidgetForNode(const host::ui::NodeID& node) const override;
    host::ui::WidgetID getWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool applyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* widget, int32_t message) const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
    int32_t getNodeType() const override;
    void attachNodeObserver(host::ui::Observer* observer) override;
    void detachNodeObserver(host::ui::Observer* observer) override;
    void nodeObserverUpdate(host::ui::Observer* observer, host::ClassID change, host::ui::Subject* subject,
                            host::InterfaceID protocol, void* changedBy) override;
};
