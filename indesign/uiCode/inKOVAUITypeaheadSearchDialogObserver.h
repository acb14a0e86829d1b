#pragma once
// The observer of the type-ahead search dialog (251). It searches whenever the search text is
// edited or a kind box is clicked: the typed text, below the search result model's search root,
// at most 20 matches, of the kinds whose boxes are visible and checked. The matches replace the
// model's type-ahead results (emptied without a request when the search is not valid), the list
// is rebuilt and nothing in it is selected. OK is enabled while one match can be taken: one row
// selected, or else exactly one match.
#include <array>

#include "host/ui/Dialog.h"
#include "inKOVAWidget.h"

class inKOVAUITypeaheadSearchDialogObserver : public host::ui::CDialogObserver {
public:
    // The kind boxes in the order in which they fill the search parameters' kind flags.
    static const std::array<host::ui::WidgetID, 10> kKindBoxes;

    inKOVAUITypeaheadSearchDialogObserver();
    ~inKOVAUITypeaheadSearchDialogObserver() override;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(host::ClassID message, host::ui::Subject* subject, host::InterfaceID protocol, void* changedBy) override;

    void performSearch();
    void setOKButtonState();
    bool visibleAndChecked(const inKOVACheckBoxWidget& box) const;

private:
    inKOVATextWidget fSearchText;
    inKOVATreeViewWidget fResults;
    std::array<inKOVACheckBoxWidget, 10> fKinds;
};
