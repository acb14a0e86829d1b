#pragma once
// The concrete selection suite of selected table cells: it works on the selected table as a
// whole, whose model carries the page item data; it tells whether the table is a server table
// (tagged "KOVATABLE") and whether its text may be edited.
#include "inKOVAUISuiteCSB.h"

class inKOVAUISuiteTableCSB : public inKOVAUISuiteCSB {
public:
    void getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder) override;
    host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canEdit() override { return canEditSelectedText(); }
    bool isVarloTable() const override;
    host::UIDList GetTarget() const override { return frontWorkspace(); }
    host::UIDList getTemplateTarget() const override;
};
