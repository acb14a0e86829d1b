#pragma once
// The UI plug-in's selection suite: the current selection asked about, read and changed in server
// terms. Callers query it from the active context's selection manager and get the abstract
// suite, which combines the answers of the concrete suites of the selection (layout, text,
// table); every answer is worked out afresh from the selection.
//
// Getters write their outputs only when they have something to report: the caller sets each
// output to its empty value first (an invalid reference, a zeroed range, an empty holder).
#include <cstdint>
#include <functional>
#include <string>

#include "goxKOVAObjectRef.h"
#include "goxKOVAPageItemDataHolder.h"
#include "host/HostTypes.h"
#include "host/UIDRef.h"
#include "host/ui/Selection.h"
#include "inKOVAUIID.h"

class IinKOVAUISuite : public host::ui::SelectionInterface {
public:
    static constexpr host::InterfaceID kIID = IID_IINKOVAUISUITE;

    // Which kind of frame template data the selection can take.
    virtual bool canApplyinKOVATemplateTextFrameData() = 0;
    virtual bool canApplyinKOVATemplateAssetFrameData() = 0;
    virtual bool canApplyinKOVATemplateGroupFrameData() = 0;
    virtual bool canApplyinKOVATemplateActiveItemData() = 0;
    // The selection's page item data holder, copied into the argument.
    virtual void getinKOVAPageItemData(goxKOVAPageItemDataHolder& holder) = 0;
    // Stores the holder on the selection's objects; 0 on success, else the host's error code.
    virtual host::ErrorCode applyinKOVAPageItemData(const goxKOVAPageItemDataHolder& holder) = 0;
    // Each selected object's own holder changed by the edit and stored back on it (a text frame's
    // threaded frames take their first frame's holder, as with applyinKOVAPageItemData), all in one
    // command sequence: a failure leaves every object as it was. 0 on success, else the host's
    // error code.
    using PageItemDataEdit = std::function<void(goxKOVAPageItemDataHolder&)>;
    virtual host::ErrorCode editinKOVAPageItemData(const PageItemDataEdit& edit) = 0;
    virtual bool canGetTextSelection() = 0;
    // The text selection's page item and range; with preferTable inside a table, the table model
    // with -1, -1.
    virtual void getTextSelection(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) = 0;
    virtual bool canCreateTextTag() = 0;
    // The object and range a new text tag would cover.
    virtual void getCreateTextTag(host::UIDRef& item, int32_t& start, int32_t& end) = 0;
    virtual bool canSetSelectedText() = 0;
    // Selects the range in the story that holds the text selection.
    virtual void setSelectedText(int32_t start, int32_t end) = 0;
    // The selection maps to a server object that go-to-selection can show.
    virtual bool isGotoSelectionPossible() = 0;
    // The object and range the selection actions work on.
    virtual void getSelectionProperties(bool preferTable, host::UIDRef& item, int32_t& start, int32_t& end) = 0;
    virtual bool canEdit() = 0;
    // The selection lies in a table the plug-in tagged as a server table.
    virtual bool isVarloTable() const = 0;
    // The checks on the objects the frame data operations act on.
    virtual bool canSetFrameIDTo(const std::wstring& frameID) = 0;
    virtual bool isMarkedPlaceOf(const goxKOVAObjectRef& object) = 0;
    virtual bool canMarkAsPlaceOf() = 0;
    virtual void markAsPlaceOf(const goxKOVAObjectRef& object) = 0;
    virtual bool isDeleteNoContentEnabled() = 0;
    virtual bool isRectangularBox() = 0;
    virtual bool isInsideGroup() = 0;

    ~IinKOVAUISuite() override = default;
};
