#pragma once
#include <vector>

// The concrete selection suite of page items selected as objects: which frame template data they
// can take (text frame, asset frame, group, active item), their page item data read and written
// (with a fill tint that shows the status), whether they may be edited, and go-to-selection for
// graphic frames. A selected text frame stands for every frame of its story.
#include "inKOVAUISuiteCSB.h"

class inKOVAUISuiteLayoutCSB : public inKOVAUISuiteCSB {
public:
    bool canApplyinKOVATemplateTextFrameData() override;
    bool canApplyinKOVATemplateAssetFrameData() override;
    bool canApplyinKOVATemplateGroupFrameData() override;
    bool canApplyinKOVATemplateActiveItemData() override;
    void getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder) override;
    host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder) override;
    // Each selected item (with its story's frames for a text frame) edited from its own holder.
    host::ErrorCode editinKOVAPageItemData(const PageItemDataEdit& edit) override;
    // One frame ID cannot be free for several selected items at once.
    bool canSetFrameIDTo(const std::wstring& frameID) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canEdit() override;
    host::UIDList GetTarget() const override { return frontWorkspace(); }
    host::UIDList getTemplateTarget() const override;

private:
    // The template target by selected item: the item, or a text frame's story frames; an item
    // whose objects an earlier one holds already adds none. Empty when a story walk fails.
    std::vector<host::UIDList> templateGroups() const;
    // The holder on the objects, with the fill tint that shows its status.
    static host::ErrorCode applyTo(const goxKOVAPageItemDataHolder& holder, const host::UIDList& items);
};
