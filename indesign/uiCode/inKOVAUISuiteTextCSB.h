#pragma once
// The concrete selection suite of a text selection (a caret or a range of a story, also in a table
// cell): where the selection is (the page item of the frame holding its start, and its range),
// what a new text tag would cover and whether one may be made there, replacing the selected
// range, go-to-selection through the logic plug-in, the page item data of the story's frames and
// whether the text lies in a server table.
#include "inKOVAUISuiteCSB.h"

class inKOVAUISuiteTextCSB : public inKOVAUISuiteCSB {
public:
    bool canApplyinKOVATemplateTextFrameData() override { return !getTemplateTarget().empty(); }
    void getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder) override;
    host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder) override;
    bool canGetTextSelection() override;
    void getTextSelection(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canCreateTextTag() override;
    void getCreateTextTag(host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canSetSelectedText() override;
    void setSelectedText(int32_t start, int32_t end) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canEdit() override { return canEditSelectedText(); }
    bool isVarloTable() const override;
    host::UIDList GetTarget() const override { return frontWorkspace(); }
    host::UIDList getTemplateTarget() const override;
};
