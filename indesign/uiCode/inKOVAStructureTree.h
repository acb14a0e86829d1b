#pragma once
// A structure tree view over the structure tree model: its options, the hierarchy adaptor that
// shows the children the preferences select, the widget manager that fills one row per node
// (expander, type icon, name or mounted name, indent), the observer that previews the selected
// asset or shows the selected attribute's value, the expander that loads a node's children from
// the server as it opens, and the row's right button popping up the panel's menu.
#include <cstdint>
#include <string>

#include "goxIntPath.h"
#include "host/IPMStream.h"
#include "host/ui/TreeView.h"
#include "inKOVAUIDelegateEH.h"
#include "inKOVAUIID.h"
#include "inKOVAUIIntNodeHierarchyAdaptor.h"

class inKOVAWidget;

// Four flags on every structure tree view.
class IinKOVAUIStructureTreeOptions : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x06;
    virtual void setCanDrag(bool value) = 0;
    virtual bool getCanDrag() const = 0;
    virtual void setExternallyCreated(bool value) = 0;
    virtual bool getExternallyCreated() const = 0;
    virtual void setFilterPlannedPage(bool value) = 0;
    virtual bool getFilterPlannedPage() const = 0;
    virtual void setUsePreferences(bool value) = 0;
    virtual bool getUsePreferences() const = 0;
};

// Persistent: canDrag, usePreferences, externallyCreated, filterPlannedPage as 16-bit booleans (1
// is true); a stream ending after the first two leaves the last two false. A setter given the
// current value does nothing; otherwise it marks the data dirty first.
class inKOVAUIStructureTreeOptionsPersist : public IinKOVAUIStructureTreeOptions {
public:
    struct Values {
        bool canDrag = false;
        bool usePreferences = false;
        bool externallyCreated = false;
        bool filterPlannedPage = false;
    };
    // The values of the tree view's resource data.
    inKOVAUIStructureTreeOptionsPersist() = default;
    explicit inKOVAUIStructureTreeOptionsPersist(const Values& values) : fValues(values) {}
    void setCanDrag(bool value) override { set(fValues.canDrag, value); }
    bool getCanDrag() const override { return fValues.canDrag; }
    void setExternallyCreated(bool value) override { set(fValues.externallyCreated, value); }
    bool getExternallyCreated() const override { return fValues.externallyCreated; }
    void setFilterPlannedPage(bool value) override { set(fValues.filterPlannedPage, value); }
    bool getFilterPlannedPage() const override { return fValues.filterPlannedPage; }
    void setUsePreferences(bool value) override { set(fValues.usePreferences, value); }
    bool getUsePreferences() const override { return fValues.usePreferences; }
    // Reading stops before the last two values when the stream holds no more data.
    void ReadWrite(host::IPMStream& stream, host::IXferBytes* bytesLeft = nullptr);
    bool isDirty() const { return fDirty; }

private:
    void set(bool& field, bool value)
    {
        if (field == value)
            return;
        fDirty = true;
        field = value;
    }
    Values fValues;
    bool fDirty = false;
};

class inKOVATreeviewHierarchyAdaptor : public inKOVAUIIntNodeHierarchyAdaptor {
public:
    // The tree type of a structure tree view's nodes.
    int32_t getNodeType() const override;
    host::ui::NodeID GetRootNode() const override;
    unsigned long getNumChildren(const goxIntPath& path) const override;
    host::ui::NodeID GetNthChild(const host::ui::NodeID& parent, int32_t nth) const override;
    int32_t GetChildIndex(const host::ui::NodeID& parent, const host::ui::NodeID& child) const override;
    bool nodeExpanded(const host::ui::NodeID& node) const override;
};

class inKOVATreeViewWidgetMgr : public host::ui::CTreeViewWidgetMgr {
public:
    inKOVATreeViewWidgetMgr();
    host::ui::WidgetID GetWidgetTypeForNode(const host::ui::NodeID& node) const override;
    bool ApplyNodeIDToWidget(const host::ui::NodeID& node, host::ui::Widget* row, int32_t message = 0) override;
    double GetIndentForNode(const host::ui::NodeID& node) const override;
    // 10 per element of an integer-path node's path; 10 after the assertion "nodeID" for another.
    static double pathIndent(const host::ui::NodeID& node);
    void indent(const host::ui::NodeID& node, host::ui::Widget* row, host::ui::Widget* name, host::ui::Widget* mountedName) const;
    // Puts the row's left edge at the indent and lets the name (and the mounted name, when given)
    // reach the row's right edge; the assertions "pWidget" and "pTextWidget" for a missing view.
    static void indentRow(double indent, host::ui::Widget* row, host::ui::Widget* name, host::ui::Widget* mountedName);
    // The icon of an object node by its reference type and user type.
    static std::wstring iconNameFor(const std::wstring& objectTypeID, const std::wstring& userTypeID);
};

class inKOVATreeViewObserver : public host::ui::CObserver {
public:
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    void handleSelectionChanged();
    // Gives the preview the file at the path (none when it cannot be read) and redraws it.
    void doPreview(inKOVAWidget& preview, const std::wstring& path);
};

class inKOVATreeViewNodeExpanderEH : public inKOVAUIDelegateEH {
public:
    bool LButtonDn(host::ui::Event* event) override;
};

class inKOVAUIPanelMenuTreeViewNodeWidgetEH : public inKOVAUIDelegateEH {
public:
    bool RButtonDn(host::ui::Event* event) override;
};
