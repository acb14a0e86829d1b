#pragma once
// The publication view panel's observer and control view. The observer makes the pages panel
// follow the user and the front document: a planned page selected in the tree goes to the grid and
// the preview, the market variants of its plan fill the variant drop-down (only those mounted in
// the front document can be chosen), a chosen variant is shown in the document and the grid, and a
// change of front document or of its frames' server data re-reads the mounted plans. The control
// view keeps the panel at least 207 × 230 and fits its body below the fixed strip.
#include <string>
#include <utility>
#include <vector>

#include "goxPagePlan.h"
#include "host/ui/Widget.h"
#include "inKOVAUIID.h"
#include "inKOVAWidget.h"

namespace host {
class Database;
}
class IinKOVAPlannedPageData;

// The variant drop-down's entries, readable by the panel's menu actions: one per drop-down entry,
// in its order: the variant and, for an indented entry, its top-level variant's version object ID.
class IinKOVAPublicationViewVariants : public host::ui::WidgetInterface {
public:
    static constexpr host::InterfaceID kIID = kinKOVAUIPrefix + 0x0e;
    struct Entry {
        goxPagePlan::Variant variant;
        std::wstring parentVariantID;
    };
    virtual const std::vector<Entry>& getEntries() const = 0;
    virtual void setEntries(std::vector<Entry> entries) = 0;
};

class inKOVAPublicationViewVariants : public IinKOVAPublicationViewVariants {
public:
    const std::vector<Entry>& getEntries() const override { return fEntries; }
    void setEntries(std::vector<Entry> entries) override { fEntries = std::move(entries); }

private:
    std::vector<Entry> fEntries;
};

class inKOVAUIPublicationViewPanelObserver : public host::ui::CObserver {
public:
    inKOVAUIPublicationViewPanelObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;
    void LazyUpdate(host::ui::Subject* subject, host::InterfaceID protocol,
                    const host::ui::LazyNotificationData* data) override;

    void attachToFrontDoc();
    void detachFromDoc();
    void buildVariantSelectionDropdown(bool keepSelection);
    host::Database* attachedDocument() const { return fDocument; }

private:
    void addVariantOption(const std::wstring& label, const goxPagePlan::Variant& variant,
                          const std::wstring& parentVariantID, bool enabled);
    void treeSelectionChanged();
    bool variantChosen();
    // The grid's variant from the drop-down's choice, and the grid redrawn.
    void showChosenVariantInGrid();
    // The grid's planned-page data; null (no assertion) when the grid is not bound or has none.
    IinKOVAPlannedPageData* plannedPageData() const;
    // The entries handed on to the panel's variants data.
    void publishEntries();

    inKOVATreeViewWidget fTree;
    inKOVATextWidget fVariantLabel;
    inKOVADropDownListWidget fVariantDropDown;
    inKOVAWidget fPagesPanel;
    inKOVAWidget fPlannedPageView;
    host::Database* fDocument = nullptr;
    std::vector<IinKOVAPublicationViewVariants::Entry> fEntries;
};

class inKOVAUIPublicationViewPanelControlView : public host::ui::ControlView {
public:
    host::PMPoint ConstrainDimensions(const host::PMPoint& desired) const override;
    void Resize(const host::PMPoint& size, bool invalidate = true) override;
};
