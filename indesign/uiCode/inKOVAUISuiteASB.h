#pragma once
// The abstract selection suite: what callers get from the selection manager. It forwards each call
// to the concrete suites of the current selection, last to first in the host's order, and
// combines their answers: Any (true at the first true; false with none), All (false at the first
// false; true with none), Each (every suite, so the first in the host's order writes last) and, for
// applying data, Process (one command sequence, stopping at the first failure).
#include <functional>
#include <vector>

#include "IinKOVAUISuite.h"

class inKOVAUISuiteASB : public IinKOVAUISuite {
public:
    bool canApplyinKOVATemplateTextFrameData() override;
    bool canApplyinKOVATemplateAssetFrameData() override;
    bool canApplyinKOVATemplateGroupFrameData() override;
    bool canApplyinKOVATemplateActiveItemData() override;
    void getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder) override;
    host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder) override;
    host::ErrorCode editinKOVAPageItemData(const PageItemDataEdit& edit) override;
    bool canGetTextSelection() override;
    void getTextSelection(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canCreateTextTag() override;
    void getCreateTextTag(host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canSetSelectedText() override;
    void setSelectedText(int32_t start, int32_t end) override;
    bool isGotoSelectionPossible() override;
    void getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) override;
    bool canEdit() override;
    bool isVarloTable() const override;
    bool canSetFrameIDTo(const std::wstring& frameID) override;
    bool isMarkedPlaceOf(const goxKOVAObjectRef& object) override;
    bool canMarkAsPlaceOf() override;
    void markAsPlaceOf(const goxKOVAObjectRef& object) override;
    bool isDeleteNoContentEnabled() override;
    bool isRectangularBox() override;
    bool isInsideGroup() override;

private:
    using Query = std::function<bool(IinKOVAUISuite&)>;
    using Call = std::function<void(IinKOVAUISuite&)>;
    // The concrete suites of the current selection, last to first in the host's order; none
    // without the host's integrator target.
    std::vector<IinKOVAUISuite*> concreteSuites() const;
    bool any(const Query& query) const;
    bool all(const Query& query) const;
    void each(const Call& call) const;
    // Every concrete suite's answer in one command sequence, stopping at the first failure.
    host::ErrorCode process(const std::function<host::ErrorCode(IinKOVAUISuite&)>& call) const;
};
