#pragma once
// The rows of the template panel that belong to it alone: the attribute tree, a separator line,
// the context, the reference source (source kind and reference type) and the price number. The
// price number, reference source and transformation rows also set the attribute tree controller's
// current values, which every place data item the tree makes afterwards carries.
#include <string>
#include <vector>

#include "goxAttributeDetail.h"
#include "inKOVAAttribTree.h"
#include "inKOVACTemplateRows.h"
#include "inKOVAServerListWidgets.h"

namespace KOVACTemplate {

// The panel's attribute tree: shows the record's attribute or table node, and makes the selected
// nodes the record's items.
class AttributeTreeRow : public WidgetRow {
public:
    explicit AttributeTreeRow(host::ui::WidgetID treeID);
    // Observes the tree's selection, rebuilds it from the root and gives it a view adaptor.
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    bool adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView* view) override;
    // Only for the tree's own view: one asset node chosen over asset frames gives them its
    // attribute; then the record's items become the selected nodes.
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;
    // The tree's own place data with the selected nodes appended, each only when no item of the
    // same object, attribute and text type is there yet (so that refreshes do not pile up copies).
    goxPlaceData& getPlaceData();
    inKOVAAttribTreeWidget& tree() { return fTree; }
    const inKOVAAttribTreeWidget& tree() const { return fTree; }

private:
    inKOVAAttribTreeWidget fTree;
    goxPlaceData fUnbound;
};

// A line between the tree and the value rows: shown for reference tags, stores nothing.
class SeparatorRow : public WidgetRow {
public:
    explicit SeparatorRow(host::ui::WidgetID lineID);
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void storeValue(goxPlaceData&, host::ui::ControlView*, IinKOVAUISuite*) const override {}

private:
    inKOVAWidget fLine;
};

// The record's context, chosen among the server's contexts (the first entry " " is none).
class ContextRow : public WidgetRow {
public:
    ContextRow(host::ui::WidgetID listID, host::ui::WidgetID labelID);
    void loadValue(const goxPlaceData& record) override;
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

private:
    inKOVAContextDropDownWidget fList;
    inKOVAWidget fLabel;
};

// Where the value of the current item comes from: no source (0), an asset (1) or product (2)
// reference type, or the template section (3).
class ReferenceSourceRow : public WidgetRow {
public:
    enum AttribDataSource : int32_t { kNoSource = 0, kAssetReference = 1, kProductReference = 2, kTemplateSection = 3 };
    ReferenceSourceRow(host::ui::WidgetID kindID, host::ui::WidgetID typeID);
    void autoAttach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    void autoDetach(const ObserverIPanelControlDataAdaptor& adaptor) override;
    // State 1 first shows no source and no reference type.
    bool setViewState(ViewState state) override;
    bool adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView* view) override;
    // For either drop-down's view: the source into the record's current item and the controller.
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

    // The reference types of the kind (asset or product) in the type list; none for other kinds.
    void buildReferenceSourceDropdown(int32_t kind);
    void fillReferenceDataSource(const std::vector<goxAttributeDetail>& details);
    // The chosen reference type's ID for kinds 1 and 2 (the list enabled), the template section's
    // pseudo reference for kind 3, else empty.
    std::wstring getSourceReference() const;
    int32_t getKind() const { return fKind.getSelection(); }
    inKOVADropDownListWidget& kindList() { return fKind; }
    inKOVADropDownListWithIDWidget& typeList() { return fType; }

private:
    // No reference type to choose: the list emptied, disabled, nothing selected.
    void clearTypes();
    inKOVADropDownListWidget fKind;
    inKOVADropDownListWithIDWidget fType;
};

// The price number of the current item: disabled while the tree's selection needs none.
class PriceNumberEntryRow : public WidgetRow {
public:
    PriceNumberEntryRow(host::ui::WidgetID numberID, host::ui::WidgetID labelID);
    void loadValue(const goxPlaceData& record) override;
    bool adaptToState(const goxPlaceData& record, const inKOVAAttribTreeWidget* tree, host::ui::ControlView* view) override;
    void storeValue(goxPlaceData& record, host::ui::ControlView* changed, IinKOVAUISuite* suite) const override;

private:
    inKOVANumberEditWidget fNumber;
    inKOVATextWidget fLabel;
};

} // namespace KOVACTemplate
