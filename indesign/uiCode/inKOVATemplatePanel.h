#pragma once
// The template panel: for a template document (product, page, publication or price template) it
// shows the server reference of the selection as a stack of rows and writes every edit back. Inside
// a reference, repeat or condition tag the rows show and change that tag; elsewhere they set the
// options that attributes dragged out of the panel's tree carry; over asset frames the tree shows
// the frames' attribute and choosing an asset attribute gives it to them. Its observer, its view
// (at least 207 by 244 points), its menu (template type, insert condition or repeat, adornments)
// and its layout.
#include <string>
#include <vector>

#include "Observer.h"
#include "goxKOVADocDataHolder.h"
#include "host/ui/Menus.h"
#include "host/ui/Selection.h"
#include "inKOVACTemplateRows.h"
#include "inKOVATemplatePanelRows.h"
#include "inKOVAUIID.h"

namespace host {
class PlugInRegistrar;
}

// The panel and its widgets.
inline constexpr host::ui::WidgetID kinKOVATemplatePanelWidgetID = kinKOVAUIPrefix + 0xa5;
inline constexpr host::ClassID kinKOVATemplatePanelBoss = kinKOVAUIPrefix + 0xa4;
// (3160 is the search result rows' view.)
inline constexpr uint32_t kinKOVATemplatePanelRsrcID = 3165;
inline constexpr const char16_t* kinKOVATemplatePanelMenuPath = u"KOVA Template Panel Menu";

namespace kinKOVATemplatePanel {
using host::ui::WidgetID;
inline constexpr WidgetID kTree = kinKOVAUIPrefix + 0x33;
inline constexpr WidgetID kSeparatorLine = kinKOVAUIPrefix + 0x34;
inline constexpr WidgetID kSourceKind = kinKOVAUIPrefix + 0x35;
inline constexpr WidgetID kRequireAll = kinKOVAUIPrefix + 0x36;
inline constexpr WidgetID kContextLabel = kinKOVAUIPrefix + 0x37, kContext = kinKOVAUIPrefix + 0x38;
inline constexpr WidgetID kReferenceType = kinKOVAUIPrefix + 0x49;
inline constexpr WidgetID kDeleteBeforeLabel = kinKOVAUIPrefix + 0xe0, kDeleteBefore = kinKOVAUIPrefix + 0x2a;
inline constexpr WidgetID kDeleteAfterLabel = kinKOVAUIPrefix + 0x2b, kDeleteAfter = kinKOVAUIPrefix + 0x2c;
inline constexpr WidgetID kDefaultTextLabel = kinKOVAUIPrefix + 0x2d, kDefaultText = kinKOVAUIPrefix + 0x2e;
inline constexpr WidgetID kPriceLabel = kinKOVAUIPrefix + 0x47, kPrice = kinKOVAUIPrefix + 0x48;
inline constexpr WidgetID kTransformationLabel = kinKOVAUIPrefix + 0x31, kTransformation = kinKOVAUIPrefix + 0x32;
inline constexpr WidgetID kSeparatorLabel = kinKOVAUIPrefix + 0x2f, kSeparator = kinKOVAUIPrefix + 0x30;
inline constexpr WidgetID kFirstLineLabel = kinKOVAUIPrefix + 0x3d, kFirstLine = kinKOVAUIPrefix + 0x3e;
inline constexpr WidgetID kOddLineLabel = kinKOVAUIPrefix + 0x3f, kOddLine = kinKOVAUIPrefix + 0x40;
inline constexpr WidgetID kEvenLineLabel = kinKOVAUIPrefix + 0x39, kEvenLine = kinKOVAUIPrefix + 0x3a;
inline constexpr WidgetID kLastOddLineLabel = kinKOVAUIPrefix + 0x43, kLastOddLine = kinKOVAUIPrefix + 0x44;
inline constexpr WidgetID kLastEvenLineLabel = kinKOVAUIPrefix + 0x45, kLastEvenLine = kinKOVAUIPrefix + 0x46;
inline constexpr WidgetID kDataFilterLabel = kinKOVAUIPrefix + 0xe6, kDataFilter = kinKOVAUIPrefix + 0xe7;
inline constexpr WidgetID kSearch = kinKOVAUIPrefix + 0xe5;
inline constexpr WidgetID kTypeLabel = kinKOVAUIPrefix + 0xe8;
// The menu's actions.
inline constexpr host::ui::ActionID kInsertConditionAction = kinKOVAUIPrefix + 0x2a;
inline constexpr host::ui::ActionID kInsertRepeatAction = kinKOVAUIPrefix + 0x2b;
inline constexpr host::ui::ActionID kShowAdornmentsAction = kinKOVAUIPrefix + 0x49;
inline constexpr host::ui::ActionID kPublicationTemplateAction = kinKOVAUIPrefix + 0x6e;
inline constexpr host::ui::ActionID kPageTemplateAction = kinKOVAUIPrefix + 0x6f;
inline constexpr host::ui::ActionID kProductTemplateAction = kinKOVAUIPrefix + 0x70;
inline constexpr host::ui::ActionID kPriceTemplateAction = kinKOVAUIPrefix + 0x71;
} // namespace kinKOVATemplatePanel

class inKOVAUITemplatePanelObserver : public host::ui::ActiveSelectionObserver, private ::Observer {
public:
    inKOVAUITemplatePanelObserver();
    void AutoAttach() override;
    void AutoDetach() override;
    // The panel adapted to the front document's data level; true for a template.
    bool handleDocumentType();
    // The type-ahead search over the attributes; the chosen one shown in the tree.
    void doSearch();
    // Shows the model path in the tree; an empty path deselects everything when asked to.
    void setTreePath(const goxIntPath& path, bool deselectWhenEmpty);
    // Fits the tree so that the rows end 21 points above the panel's bottom, or grows the panel
    // when the tree would become 60 points or less.
    void adjustHeights(double contentBottom, inKOVAAttribTreeWidget& tree);
    void setTreeBottom(double bottom, inKOVAAttribTreeWidget& tree);

    const std::vector<KOVACTemplate::WidgetRow*>& rows() const { return fRows; }
    KOVACTemplate::AttributeTreeRow& treeRow() { return fTreeRow; }
    KOVACTemplate::TransformationRow& transformationRow() { return fTransformationRow; }

    // The data level the panel last showed (0 at load).
    static unsigned sDataChoice;
    // A data level that makes a document a template: 1, 4, 6 or 7.
    static bool isTemplateType(unsigned level) { return level <= 7 && ((0xd2u >> level) & 1u) != 0; }

protected:
    // Every refresh and every edit of the panel.
    void HandleSelectionUpdate(host::ClassID change, host::ui::Subject* subject, host::InterfaceID protocol,
                               void* changedBy) override;

private:
    void update(::Subject* subject) override;
    // Stacks the shown rows from 5 points down; the position below the last one.
    double stackShownRows(const char* trace);
    // The search button and the type label kept at the panel's bottom.
    void placeBottomWidgets();

    KOVACTemplate::AttributeTreeRow fTreeRow;
    KOVACTemplate::SeparatorRow fSeparatorLineRow;
    KOVACTemplate::ContextRow fContextRow;
    KOVACTemplate::ReferenceSourceRow fSourceRow;
    KOVACTemplate::PlaceDataNumberEntryRow fDeleteBeforeRow;
    KOVACTemplate::PlaceDataNumberEntryRow fDeleteAfterRow;
    KOVACTemplate::FailTextRow fDefaultTextRow;
    KOVACTemplate::PriceNumberEntryRow fPriceRow;
    KOVACTemplate::TransformationRow fTransformationRow;
    KOVACTemplate::TextEntryRow fSeparatorRow;
    KOVACTemplate::CondCheckBoxRow fRequireAllRow;
    KOVACTemplate::ROStyleRow fFirstLineRow;
    KOVACTemplate::ROStyleRow fOddLineRow;
    KOVACTemplate::ROStyleRow fEvenLineRow;
    KOVACTemplate::ROStyleRow fLastOddLineRow;
    KOVACTemplate::ROStyleRow fLastEvenLineRow;
    KOVACTemplate::RODataFilterRow fDataFilterRow;
    inKOVAButtonWidget fSearch;
    inKOVATextWidget fTypeLabel;
    bool fAttached = false;
    // Set while an update runs: the changes the update makes to the panel's own widgets (lists
    // refilled, texts cleared, the caret put back) are not the user's edits.
    bool fUpdating = false;
    std::vector<KOVACTemplate::WidgetRow*> fRows;
};

// The panel's view: at least 207 by 244 points; a resize lays the rows out again.
class inKOVATemplatePanelControlView : public host::ui::ControlView {
public:
    host::PMPoint ConstrainDimensions(const host::PMPoint& dimensions) const override;
    void Resize(const host::PMPoint& dimensions, bool invalidate = true) override;
};

// Makes the front document a template of the type, asking first when it has another type already.
void setTemplateType(goxKOVADocDataHolder::DataChoice type);

class inKOVAUITemplatePanelActionComponent : public host::ui::CActionComponent {
public:
    void DoAction(host::ActiveContext* context, host::ui::ActionID action, const host::PMPoint& mouse,
                  host::ui::Widget* widget) override;
    void UpdateActionStates(host::ActiveContext* context, host::ui::ActionStateList* list, const host::PMPoint& mouse,
                            host::ui::Widget* widget) override;
    // Switches the show-adornments preference and the adornment of every open document.
    static void toggleShowAdornments();
};

class inKOVATemplatePanel {
public:
    // Defines the panel's class, registers its layout, names it to the panel manager and adds its
    // menu; false when a class, layout or action is taken.
    static bool registerWith(host::PlugInRegistrar& registrar);
    // The template panel when it exists; null otherwise.
    static host::ui::Widget* find();
};
