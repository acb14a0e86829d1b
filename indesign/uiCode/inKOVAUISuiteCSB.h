#pragma once
// The common base of the concrete selection suites: the defaults of every operation a concrete
// suite does not answer (false, outputs left as set, apply refused), the checks on the template
// target that all of them share, and the host's notifications, which the suites ignore. Each
// concrete suite names its template target, the objects the frame data operations act on.
#include <memory>

#include "IinKOVAUISuite.h"
#include "host/UIDList.h"

class inKOVAUISuiteCSB : public IinKOVAUISuite {
public:
    bool canApplyinKOVATemplateTextFrameData() override { return false; }
    bool canApplyinKOVATemplateAssetFrameData() override { return false; }
    bool canApplyinKOVATemplateGroupFrameData() override { return false; }
    bool canApplyinKOVATemplateActiveItemData() override { return false; }
    void getinKOVAPageItemData(goxKOVAPageItemDataHolder&) override {}
    host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder&) override { return host::kFailure; }
    // The first target object's holder, edited, applied as applyinKOVAPageItemData does.
    host::ErrorCode editinKOVAPageItemData(const PageItemDataEdit& edit) override;
    bool canGetTextSelection() override { return false; }
    void getTextSelection(bool, host::UIDRef&, int32_t&, int32_t&) override {}
    bool canCreateTextTag() override { return false; }
    void getCreateTextTag(host::UIDRef&, int32_t&, int32_t&) override {}
    bool canSetSelectedText() override { return false; }
    void setSelectedText(int32_t, int32_t) override {}
    bool isGotoSelectionPossible() override { return false; }
    void getSelectionProperties(bool, host::UIDRef&, int32_t&, int32_t&) override {}
    bool canEdit() override { return false; }
    bool isVarloTable() const override { return false; }
    bool canSetFrameIDTo(const std::wstring& frameID) override;
    bool isMarkedPlaceOf(const goxKOVAObjectRef& object) override;
    bool canMarkAsPlaceOf() override;
    void markAsPlaceOf(const goxKOVAObjectRef& object) override;
    bool isDeleteNoContentEnabled() override;
    bool isRectangularBox() override;
    bool isInsideGroup() override;

    // What the host's selection extension forwards.
    virtual void Startup() {}
    virtual void Shutdown() {}
    virtual void SelectionChanged(host::ui::SuiteBroadcastData*, host::InterfaceID, void*) {}
    virtual void SelectionAttributeChanged(host::ui::SuiteBroadcastData*, host::InterfaceID, void*) {}
    virtual void HandleIntegratorSuiteMessage(host::ui::SelectionManager* manager, host::InterfaceID suite,
                                              host::ClassID message, void* data);
    // The suites listen to no protocol.
    virtual std::unique_ptr<host::ui::ProtocolCollection> CreateObserverProtocolCollection();
    // The front document's workspace (empty without a document).
    virtual host::UIDList GetTarget() const = 0;
    virtual host::UIDList getTemplateTarget() const = 0;
    virtual bool IntersectsTarget(const host::UIDList& list) const;

protected:
    // The target every concrete suite answers for GetTarget.
    static host::UIDList frontWorkspace();
    // The set-page-item-data command with the holder over the items, processed; its result, or
    // 1 when it cannot be made.
    static host::ErrorCode setPageItemData(const goxKOVAPageItemDataHolder& holder, const host::UIDList& items);
    // The holder of the first target object's page item data copied into the argument; an empty
    // target, or one whose first object has none ("data" asserted), leaves the holder unchanged.
    void copyFirstTargetData(goxKOVAPageItemDataHolder& holder) const;
    // Whether the suite's own selection boss says its selected text may be edited.
    bool canEditSelectedText() const;
    // Whether the logic plug-in finds a server object (an object ID and type) for the range of the
    // item, as go-to-selection would.
    static bool showsServerObject(const host::UIDRef& item, int32_t start, int32_t end);
    // Whether the table model is tagged as a server table: its element's tag contains "KOVATABLE".
    static bool isServerTable(const host::UIDRef& tableModel);
};
