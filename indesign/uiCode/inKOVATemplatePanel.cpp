/*
 * Lets the user view and edit the placeholder data of a template through a tree and a column of
 * rows that come and go with the data. The observer is the centre: selection changes, database
 * notices, resizing and edits in the rows lead to HandleSelectionUpdate, which reads the tag at
 * the text selection, lays out or stores the rows and writes a changed tag back to the document.
 * Outside a tag the rows work on the tree's own place data. The menu changes the document's
 * template type and notifies the observer, which shows rows only for template documents.
 */
#include "inKOVATemplatePanel.h"

#include <functional>

#include "IinKOVALogicDocCmd.h"
#include "IinKOVAUISuite.h"
#include "goxAttrTreeController.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxSearchResultModel.h"
#include "goxUIDBFacade.h"
#include "host/PlugInManager.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/Layout.h"
#include "host/ui/UIIDs.h"
#include "host/ui/WidgetData.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIUtils.h"

namespace {

namespace panelIds = kinKOVATemplatePanel;
using goxRO = goxRepeatOptionsData;
constexpr const char* kTraceCategory = "inKOVAUI::inKOVAUITemplatePanelObserver";

// The rows end this far above the panel's bottom: the search button and the type label live there.
constexpr double kBottomMargin = 21.0;

// Finds the suite for the given context, or for the active one when context is null. The result is
// null without a selection manager, and callers check for that.
IinKOVAUISuite* activeSuite(host::ActiveContext* context)
{
    // Kept in a named local because the next line may take its address; a temporary would be gone
    // too early.
    const host::ActiveContext current = host::ActiveContext::current();
    host::ui::SelectionManager* selection = (context ? context : &current)->GetContextSelection();
    return selection ? selection->QueryIntegratorSuite<IinKOVAUISuite>() : nullptr;
}

// The label key of a template type; null for any other level.
const char16_t* templateTypeKey(unsigned level)
{
    switch (level) {
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
        return u"0xa7b00kinKOVATPProductTemplateKey";
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
        return u"0xa7b00kinKOVATPPageTemplateKey";
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
        return u"0xa7b00kinKOVATPPublicationTemplateKey";
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        return u"0xa7b00kinKOVATPPriceTemplateKey";
    default:
        return nullptr;
    }
}

} // namespace

// The data level that handleDocumentType saw last. It is static and so shared by all instances of
// the observer; label and tree are renewed only when the level differs from it.
unsigned inKOVAUITemplatePanelObserver::sDataChoice = 0;

// ---- observer ----

inKOVAUITemplatePanelObserver::inKOVAUITemplatePanelObserver()
    : host::ui::ActiveSelectionObserver(host::ui::IID_IOBSERVER), fTreeRow(panelIds::kTree), fSeparatorLineRow(panelIds::kSeparatorLine),
      fContextRow(panelIds::kContext, panelIds::kContextLabel), fSourceRow(panelIds::kSourceKind, panelIds::kReferenceType),
      fDeleteBeforeRow(panelIds::kDeleteBeforeLabel, panelIds::kDeleteBefore, &goxPlaceData::getDeleteBefore, &goxPlaceData::setDeleteBefore),
      fDeleteAfterRow(panelIds::kDeleteAfterLabel, panelIds::kDeleteAfter, &goxPlaceData::getDeleteAfter, &goxPlaceData::setDeleteAfter),
      fDefaultTextRow(panelIds::kDefaultTextLabel, panelIds::kDefaultText), fPriceRow(panelIds::kPrice, panelIds::kPriceLabel),
      fSeparatorRow(panelIds::kSeparatorLabel, panelIds::kSeparator, &goxPlaceData::getRepeatSeparator, &goxPlaceData::setRepeatSeparator),
      fRequireAllRow(panelIds::kRequireAll, &goxPlaceData::getRequireAll, &goxPlaceData::setRequireAll),
      fFirstLineRow(panelIds::kFirstLineLabel, panelIds::kFirstLine, &goxRO::getFirstLineStyle, &goxRO::setFirstLineStyle),
      fOddLineRow(panelIds::kOddLineLabel, panelIds::kOddLine, &goxRO::getOddLineStyle, &goxRO::setOddLineStyle),
      fEvenLineRow(panelIds::kEvenLineLabel, panelIds::kEvenLine, &goxRO::getEvenLineStyle, &goxRO::setEvenLineStyle),
      fLastOddLineRow(panelIds::kLastOddLineLabel, panelIds::kLastOddLine, &goxRO::getLastOddLineStyle, &goxRO::setLastOddLineStyle),
      fLastEvenLineRow(panelIds::kLastEvenLineLabel, panelIds::kLastEvenLine, &goxRO::getLastEvenLineStyle, &goxRO::setLastEvenLineStyle),
      fDataFilterRow(panelIds::kDataFilterLabel, panelIds::kDataFilter, &goxRO::getNodeFilter, &goxRO::setNodeFilter),
      fSearch(panelIds::kSearch), fTypeLabel(panelIds::kTypeLabel),
      fRows{&fTreeRow,        &fSeparatorLineRow, &fContextRow,   &fSourceRow,     &fDeleteBeforeRow, &fDeleteAfterRow,
            &fDefaultTextRow, &fPriceRow,         &fTransformationRow, &fSeparatorRow, &fRequireAllRow, &fFirstLineRow,
            &fOddLineRow,     &fEvenLineRow,      &fLastOddLineRow, &fLastEvenLineRow, &fDataFilterRow}
{
}

// Connects the rows, the search button and the type label to the panel's widgets, fills the panel
// once and then subscribes to the database notices.
void inKOVAUITemplatePanelObserver::AutoAttach()
{
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "AutoAttach\n");
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (KOVACTemplate::WidgetRow* row : fRows)
        row->autoAttach(adaptor);
    // The toolkit's buttons tell their presses on their boolean data.
    fSearch.attachObserver(adaptor, host::ui::IID_IBOOLEANCONTROLDATA);
    fTypeLabel.activate(adaptor);
    // Has to be set before the call below, since HandleSelectionUpdate leaves the panel alone
    // while the observer isn't attached.
    fAttached = true;
    HandleSelectionUpdate(0, nullptr, 0, nullptr);
    addSubject(&DbConnectionChange::it);
    addSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoAttach();
}

// Undoes AutoAttach. The flag is cleared first, so an update that arrives while the rows are being
// detached goes to the base class and doesn't touch half-detached widgets.
void inKOVAUITemplatePanelObserver::AutoDetach()
{
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "AutoDetach\n");
    fAttached = false;
    const ObserverIPanelControlDataAdaptor adaptor(this);
    for (KOVACTemplate::WidgetRow* row : fRows)
        row->autoDetach(adaptor);
    fSearch.detachObserver(adaptor, host::ui::IID_IBOOLEANCONTROLDATA);
    fTypeLabel.deactivate();
    removeSubject(&DbConnectionChange::it);
    removeSubject(&DbTemplateTypeChange::it);
    ActiveSelectionObserver::AutoDetach();
}

// A change of connection or template type is treated like a new selection: no subject is passed,
// which asks for a full pass over all rows.
void inKOVAUITemplatePanelObserver::update(::Subject* subject)
{
    if (subject == &DbConnectionChange::it || subject == &DbTemplateTypeChange::it)
        HandleSelectionUpdate(0, nullptr, 0, nullptr);
}

// Adapts the panel to the document's data level and returns whether the document is a template.
// The level is read from the document on every call, so whoever changes it only has to store it
// and notify.
bool inKOVAUITemplatePanelObserver::handleDocumentType()
{
    goxKOVADocDataHolder holder;
    // Without document data the level is 0, so closing the last document is noticed as a change
    // like any other.
    const unsigned level = goxKOVAUtils::getKOVADocDataHolder(holder) ? static_cast<unsigned>(holder.dataLevel) : 0u;
    if (level != sDataChoice) {
        sDataChoice = level;
        const char16_t* key = templateTypeKey(level);
        // A level without a key clears the label.
        fTypeLabel.setString(host::PMString(key ? host::Session::current().translate(key) : std::u16string()), false);
        if (isTemplateType(level)) {
            fSearch.enable();
            // The new type's filter decides which groups the tree shows.
            fTreeRow.tree().emptyTree();
            fTreeRow.tree().changeRoot(true);
        }
    }
    if (isTemplateType(level))
        return true;
    // For a document that is no template this runs on every call, not only on a change of level,
    // so the search button and the rows are switched off again each time.
    fSearch.disable();
    for (KOVACTemplate::WidgetRow* row : fRows)
        row->setViewState(0);
    return false;
}

// One entry for two kinds of update. Without a control view behind the subject it is a full pass:
// the rows are fitted to the selection and placed from top to bottom. With a view it is an edit in
// that widget: the rows store their values and are then fitted again. Either way a tag is written
// back only if its data differs from what was read.
void inKOVAUITemplatePanelObserver::HandleSelectionUpdate(host::ClassID change, host::ui::Subject* subject,
                                                          host::InterfaceID protocol, void* changedBy)
{
    // Filling the widgets can send notices of its own. They are dropped while a pass is running;
    // otherwise the panel would take its own changes for edits by the user.
    if (fUpdating)
        return;
    if (!fAttached || !handleDocumentType()) {
        ActiveSelectionObserver::HandleSelectionUpdate(change, subject, protocol, changedBy);
        return;
    }
    goxTraceFlow::method(GOX_SITE, kTraceCategory, "Enter HandleSelectionUpdate %x\n", static_cast<unsigned>(change));
    // Clears the flag on every way out, including the early returns below.
    struct Scope {
        bool& flag;
        explicit Scope(bool& f) : flag(f) { flag = true; }
        ~Scope() { flag = false; }
    } updating(fUpdating);

    IinKOVAUISuite* suite = activeSuite(nullptr);
    host::ui::ControlView* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    inKOVAAttribTreeWidget& tree = fTreeRow.tree();

    goxPlaceData selected;
    host::UIDRef story = host::UIDRef::gNull;
    int32_t start = 0, end = 0;
    long tagStart = 0;
    // Reads the tag at the text selection. If there is none, selected stays a fresh record, and
    // story, start and end are used further down only when a tag was found.
    if (suite && suite->canGetTextSelection()) {
        suite->getTextSelection(false, story, start, end);
        if (story != host::UIDRef::gNull) {
            IinKOVALogicDocCmd* cmd = inKOVAUIUtils::queryDocCommand();
            if (!cmd) {
                goxAssert::method(GOX_SITE, "cmd");
                return;
            }
            selected = cmd->getPlaceDataForSelection(story, start, end, &tagStart);
        }
    }
    // A tag counts as found by its data or by its type alone, so one that has a type but no data
    // yet can be edited too.
    const bool inTag = selected.hasData() || selected.tagType != goxPlaceData::None;

    if (view) {
        switch (view->GetWidgetID()) {
        case panelIds::kTree:
            fTransformationRow.validateTransformation(tree, true);
            break;
        case panelIds::kTransformation:
            // Other messages from the transformation field don't start a validation; the edit
            // itself is stored by the rows below in either case.
            if (change == host::ui::kTextChangeStateMessage)
                fTransformationRow.validateTransformation(tree, false);
            break;
        case panelIds::kSourceKind:
            // The kind of source decides what the reference type list offers, so that row is
            // adapted first. For a kind with reference types nothing is stored yet: the method
            // returns, and the edit is taken up when the user picks a type.
            fSourceRow.adaptToState(selected, &tree, view);
            // No source and the template section have no reference type to choose afterwards:
            // the choice of kind is the edit, stored as any other.
            if (fSourceRow.getKind() != KOVACTemplate::ReferenceSourceRow::kNoSource &&
                fSourceRow.getKind() != KOVACTemplate::ReferenceSourceRow::kTemplateSection)
                return;
            break;
        case panelIds::kSearch:
            // Presses arrive as a change of the button's boolean data, and only the change to true
            // starts the search. The rows have nothing to store for this button, so the method
            // returns in any case.
            if (change == host::ui::kTrueStateMessage) {
                // The chosen node is shown with notification: that is the user's edit of the tree.
                fUpdating = false;
                doSearch();
            }
            return;
        default:
            break;
        }
    }

    // Edits go to a copy, so that selected stays as it was read and the two can be compared below.
    goxPlaceData working(selected);
    goxPlaceData& treeData = fTreeRow.getPlaceData();
    // With a tag at the selection the rows show and change the copy of its data. Without one they
    // work directly on the tree's record, which lives on between calls and keeps the settings for
    // what is placed next.
    goxPlaceData& target = inTag ? working : treeData;

    if (!view) {
        // Places the rows with a gap of 5 between them. setTop returns the row's lower edge: a row
        // 20 high at 5 ends at 25, and the next one starts at 30.
        double top = 5.0;
        int32_t count = 0;
        for (KOVACTemplate::WidgetRow* row : fRows) {
            // A row that doesn't apply to the data reports false and takes up no space.
            if (!row->adaptToState(target, &tree, nullptr))
                continue;
            const double rowTop = top;
            top = row->setTop(rowTop) + 5.0;
            goxTraceFlow::method(GOX_SITE, kTraceCategory, "Row %d, %f - %f\n", ++count, rowTop, top);
        }
        // Here top is the lower edge of the last row plus its gap of 5.
        adjustHeights(top, tree);
    } else {
        // All rows are offered the edit together with the view it came from, so the loop doesn't
        // need to know which row owns the widget.
        for (KOVACTemplate::WidgetRow* row : fRows)
            row->storeValue(target, view, suite);
    }

    // Writing back only on a real difference keeps a mere change of selection from altering the
    // document.
    if (inTag && !(working == selected)) {
        IinKOVALogicDocCmd* cmd = inKOVAUIUtils::queryDocCommand();
        if (!cmd) {
            goxAssert::method(GOX_SITE, "cmd");
            return;
        }
        cmd->replaceSelection(story, start, end, working);
        // Leaves an empty selection one position after the start of the tag. For tagStart 40 it is
        // set from 41 to 41, so the next update finds the cursor at the new tag again.
        if (suite->canSetSelectedText())
            suite->setSelectedText(static_cast<int32_t>(tagStart + 1), static_cast<int32_t>(tagStart + 1));
    }

    if (!view) {
        // On a full pass with a suitable frame selected, the tree moves to the attribute stored in
        // the frame. If no path is found for it, the tree's selection is cleared.
        if (suite && suite->canApplyinKOVATemplateAssetFrameData()) {
            goxKOVAPageItemDataHolder frameData;
            suite->getinKOVAPageItemData(frameData);
            setTreePath(goxAttrTreeController::it().getPathToAttribute(frameData.attribID, true), true);
        }
    } else {
        // An edit in one row can change what the others have to show, so all rows are fitted again
        // after storing. They aren't moved here; only a full pass places them.
        for (KOVACTemplate::WidgetRow* row : fRows)
            row->adaptToState(target, &tree, view);
    }
}

// Opens the search dialog and selects the chosen result in the tree. Dialog and panel talk through
// the shared search model, which is set to template search with an empty root object before the
// dialog opens.
void inKOVAUITemplatePanelObserver::doSearch()
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    model->templateSearch = true;
    model->searchRoot = goxKOVAObjectRef();
    inKOVAUIUtils::showDialog(kinKOVASearchDialogRsrcID, true, u"0xa7b00kinKOVASearchKey");
    const goxTypeAheadSearchResult& result = model->selectedTypeAheadResult;
    // An empty path, or one whose last object has no ID, means that there is nothing to show, and
    // the tree keeps its selection.
    if (result.path.empty() || result.path.back().getObjectID().empty())
        return;
    const goxIntPath path = goxAttrTreeController::it().getPathToSelectedResult(result, true);
    fTreeRow.tree().showObject(path, true, true);
}

// Shows the node for the path without sending a notice, unlike doSearch, since here the tree
// follows the document and not the user. An empty path clears the selection or leaves it, as the
// caller chooses.
void inKOVAUITemplatePanelObserver::setTreePath(const goxIntPath& path, bool deselectWhenEmpty)
{
    if (path.empty()) {
        if (deselectWhenEmpty)
            fTreeRow.tree().deselectAll(false);
        return;
    }
    // The tree shows filtered nodes, so the full path is first turned into the key that the filter
    // gives it.
    fTreeRow.tree().showObject(goxAttrTreeFilter(false, false).getFilteredKey(path), false, true);
}

// Makes the tree take up the height that the other rows leave. The panel itself grows only when
// the tree is hidden or would become too small.
void inKOVAUITemplatePanelObserver::adjustHeights(double contentBottom, inKOVAAttribTreeWidget& tree)
{
    auto* panelView = query<host::ui::ControlView>();
    if (!panelView)
        return;
    host::PMRect frame = panelView->GetFrame();
    // With the panel ending at 460 and the content at 400, 460 - 400 - 21 leaves 39, and a tree
    // that ended at 205 now ends at 244. A negative value shrinks the tree.
    const double difference = frame.bottom - contentBottom - kBottomMargin;
    if (frame.bottom < contentBottom - 1e-08) {
        // The tree gives way only while more than 60 of its height remains. If 71 are needed, a
        // tree of 200 shrinks to 129, but one of 100 would be left with 29, so the panel is
        // extended to the end of the content.
        if (tree.isVisible() && tree.getHeight() + difference > 60.0) {
            setTreeBottom(tree.getBottom() + difference, tree);
        } else {
            frame.bottom = contentBottom;
            panelView->SetFrame(frame, true);
        }
    } else if (tree.isVisible()) {
        setTreeBottom(tree.getBottom() + difference, tree);
    }
    placeBottomWidgets();
}

// Changes the tree's lower edge and then places the shown rows once more, because every row below
// the tree moves with it. The gaps are the same as in HandleSelectionUpdate and have to stay so.
void inKOVAUITemplatePanelObserver::setTreeBottom(double bottom, inKOVAAttribTreeWidget& tree)
{
    tree.setBottom(bottom);
    double top = 5.0;
    int32_t count = 0;
    for (KOVACTemplate::WidgetRow* row : fRows) {
        if (!row->isShown())
            continue;
        const double rowTop = top;
        top = row->setTop(rowTop) + 5.0;
        goxTraceFlow::method(GOX_SITE, kTraceCategory, "adjusted Row %d, %f - %f\n", ++count, rowTop, top);
    }
}

void inKOVAUITemplatePanelObserver::placeBottomWidgets()
{
    const auto* panelView = query<host::ui::ControlView>();
    if (!panelView)
        return;
    // Measured from the panel's height, not from its position. At a height of 460 this gives 460 -
    // 21 + 2 = 441, the place the layout gives both widgets.
    const double top = panelView->GetFrame().Height() - kBottomMargin + 2;
    fSearch.shiftTopTo(top);
    fTypeLabel.shiftTopTo(top);
}

// ---- control view ----

host::PMPoint inKOVATemplatePanelControlView::ConstrainDimensions(const host::PMPoint& dimensions) const
{
    // Width and height are limited separately, so 300 by 100 becomes 300 by 244. The small
    // tolerance leaves a size alone that is short of the minimum by rounding only.
    host::PMPoint result = dimensions;
    if (result.x < 206.99999999)
        result.x = 207.0;
    if (result.y < 243.99999999)
        result.y = 244.0;
    return result;
}

void inKOVATemplatePanelControlView::Resize(const host::PMPoint& dimensions, bool invalidate)
{
    // The base class resizes first, so that the observer already finds the new frame when it fits
    // the rows and the tree to it.
    host::ui::ControlView::Resize(dimensions, invalidate);
    auto* observer = query<host::ui::Observer>();
    if (!observer) {
        goxAssert::method(GOX_SITE, "observer");
        return;
    }
    // No subject is passed, as no single widget was edited.
    observer->Update(0, nullptr, 0, nullptr);
}

// ---- menu ----

void setTemplateType(goxKOVADocDataHolder::DataChoice type)
{
    // Changes the type of the document, after a question if it already has one. Without document
    // data, or when the type is the one already set, nothing happens and nobody is notified.
    goxKOVADocDataHolder holder;
    if (!goxKOVAUtils::getKOVADocDataHolder(holder))
        return;
    if (holder.dataLevel == type)
        return;
    // A document that has no choice yet gets its type without the question; && skips the question
    // in that case.
    if (holder.dataLevel != goxKOVADocDataHolder::NO_CHOICE &&
        !goxShowQuestion::method(GOX_SITE, "0xa7b00kChangeTemplateTypeKey"))
        return;
    holder.dataLevel = type;
    goxKOVAUtils::setKOVADocDataHolder(holder);
    // Sent after the new level is stored, because the observer reads the level from the document
    // again when it is notified.
    DbTemplateTypeChange::it.notify();
}

// Turns the adornments on or off for the application and carries the new setting over to all open
// documents.
void inKOVAUITemplatePanelActionComponent::toggleShowAdornments()
{
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    preferences.showAdornments = !preferences.showAdornments;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    // Every document follows the preference: one that cannot is reported and the others still
    // follow.
    for (const auto& document : host::Session::current().documents()) {
        if (!document) {
            goxAssert::method(GOX_SITE, "doc");
            continue;
        }
        IinKOVALogicDocCmd* docKOVACmd = IinKOVALogicDocCmd::query(document->GetRootRef());
        if (!docKOVACmd) {
            goxAssert::method(GOX_SITE, "docKOVACmd");
            continue;
        }
        docKOVACmd->adornPageItems(preferences.showAdornments);
    }
}

void inKOVAUITemplatePanelActionComponent::DoAction(host::ActiveContext*, host::ui::ActionID action, const host::PMPoint&,
                                                    host::ui::Widget*)
{
    switch (action) {
    case panelIds::kInsertConditionAction:
        inKOVAUIUtils::showDialog(kinKOVATextTagOptionsDialogRsrcID, true, u"0xa7b00kinKOVATPInsertCondKey", false);
        break;
    case panelIds::kInsertRepeatAction:
        inKOVAUIUtils::showDialog(kinKOVATextTagOptionsDialogRsrcID, true, u"0xa7b00kinKOVATPInsertRepeatKey", true);
        break;
    case panelIds::kShowAdornmentsAction:
        toggleShowAdornments();
        break;
    case panelIds::kPublicationTemplateAction:
        setTemplateType(goxKOVADocDataHolder::PUBLICATION_TEMPLATE);
        break;
    case panelIds::kPageTemplateAction:
        setTemplateType(goxKOVADocDataHolder::PAGE_TEMPLATE);
        break;
    case panelIds::kProductTemplateAction:
        setTemplateType(goxKOVADocDataHolder::PRODUCT_TEMPLATE);
        break;
    case panelIds::kPriceTemplateAction:
        setTemplateType(goxKOVADocDataHolder::PRICE_TEMPLATE);
        break;
    default:
        break;
    }
}

// Sets the menu states from the document's level, the preference and the current selection, each
// read once before the loop. Actions of other components in the list are left alone.
void inKOVAUITemplatePanelActionComponent::UpdateActionStates(host::ActiveContext* context, host::ui::ActionStateList* list,
                                                              const host::PMPoint&, host::ui::Widget*)
{
    goxKOVADocDataHolder document;
    const bool found = goxKOVAUtils::getKOVADocDataHolder(document);
    const unsigned level = found ? static_cast<unsigned>(document.dataLevel) : 0u;
    const bool showAdornments = goxKOVAUtils::getKOVAAppDataHolder().showAdornments;
    IinKOVAUISuite* suite = activeSuite(context);
    const bool canTag = suite && suite->canCreateTextTag();
    const bool isTemplate = inKOVAUITemplatePanelObserver::isTemplateType(level);
    // Marks the document's present type as selected. The other types stay enabled so that the user
    // can switch, and all of them are disabled when there is no document data to change.
    const auto typeState = [&](goxKOVADocDataHolder::DataChoice type) -> int16_t {
        if (!found)
            return host::ui::kDisabled_Unselected;
        return level == static_cast<unsigned>(type) ? host::ui::kEnabledAndSelected : host::ui::kEnabledAction;
    };
    for (int32_t i = 0; i < list->Length(); ++i) {
        switch (list->GetNthAction(i)) {
        case panelIds::kInsertConditionAction:
        case panelIds::kInsertRepeatAction:
            // Inserting needs both a selection that can take a text tag and a template document.
            list->SetNthActionState(i, canTag && isTemplate ? host::ui::kEnabledAction : host::ui::kDisabled_Unselected);
            break;
        case panelIds::kShowAdornmentsAction:
            // Outside templates the switch is disabled, whatever the preference says; inside them
            // its selected state shows the preference.
            list->SetNthActionState(i, !isTemplate      ? host::ui::kDisabled_Unselected
                                       : showAdornments ? host::ui::kEnabledAndSelected
                                                        : host::ui::kEnabledAction);
            break;
        case panelIds::kPublicationTemplateAction:
            list->SetNthActionState(i, typeState(goxKOVADocDataHolder::PUBLICATION_TEMPLATE));
            break;
        case panelIds::kPageTemplateAction:
            list->SetNthActionState(i, typeState(goxKOVADocDataHolder::PAGE_TEMPLATE));
            break;
        case panelIds::kProductTemplateAction:
            list->SetNthActionState(i, typeState(goxKOVADocDataHolder::PRODUCT_TEMPLATE));
            break;
        case panelIds::kPriceTemplateAction:
            list->SetNthActionState(i, typeState(goxKOVADocDataHolder::PRICE_TEMPLATE));
            break;
        default:
            break;
        }
    }
}

// ---- layout and registration ----

namespace inKOVATemplatePanelLocal {

using host::ui::WidgetEntry;

// Gives the registrar a function that builds a new T on each call, so an interface isn't shared
// through this function. T has to derive from host::ui::WidgetInterface for the pointer to
// convert.
template <class T>
std::function<std::unique_ptr<host::ui::WidgetInterface>()> make()
{
    return [] { return std::make_unique<T>(); };
}

// The rows' vertical places are the observer's; the layout gives their horizontal ones. The
// search button and the type label stand at the panel's bottom.
WidgetEntry panelLayout()
{
    using namespace host::ui;
    std::vector<WidgetEntry> widgets;
    // The tree starts at 5, the same top that the observer gives the first row.
    widgets.push_back({kinKOVAAttribTreeBoss, panelIds::kTree, {0, 5, 260, 205}});
    widgets.push_back({kGenericPanelWidgetBoss, panelIds::kSeparatorLine, {4, 0, 256, 2}});
    // Adds a label on the left and its value widget on the right, with a gap of 4 between them.
    // Both have top 0 until the observer places their row.
    auto labelled = [&](host::ClassID valueClass, WidgetID label, WidgetID value, const char16_t* key) {
        widgets.push_back({kStaticTextWidgetBoss, label, {4, 0, 100, 20}, key});
        // Number fields start at 0, the values of a fresh record.
        widgets.push_back({valueClass, value, {104, 0, 256, 20}, valueClass == kNumberEditBoxWidgetBoss ? u"0" : u""});
    };
    labelled(kDropDownListWidgetBoss, panelIds::kContextLabel, panelIds::kContext, u"0xa7b00kinKOVATPContextKey");
    widgets.push_back(WidgetEntry(kDropDownListWidgetBoss, panelIds::kSourceKind, {4, 0, 100, 20})
                          .withEntries({u"0xa7b00kinKOVATPNoSourceKey", u"0xa7b00kinKOVATPAssetSourceKey",
                                        u"0xa7b00kinKOVATPProductSourceKey", u"0xa7b00kinKOVATPSectionSourceKey"}));
    widgets.push_back({kDropDownListWidgetBoss, panelIds::kReferenceType, {104, 0, 256, 20}});
    labelled(kNumberEditBoxWidgetBoss, panelIds::kDeleteBeforeLabel, panelIds::kDeleteBefore, u"0xa7b00kinKOVATTODeleteBeforeKey");
    labelled(kNumberEditBoxWidgetBoss, panelIds::kDeleteAfterLabel, panelIds::kDeleteAfter, u"0xa7b00kinKOVATTODeleteAfterKey");
    labelled(kEditBoxWidgetBoss, panelIds::kDefaultTextLabel, panelIds::kDefaultText, u"0xa7b00kinKOVATTODefaultTextKey");
    labelled(kNumberEditBoxWidgetBoss, panelIds::kPriceLabel, panelIds::kPrice, u"0xa7b00kinKOVATPPriceNumberKey");
    labelled(kEditBoxWidgetBoss, panelIds::kTransformationLabel, panelIds::kTransformation, u"0xa7b00kinKOVATPTransformationKey");
    labelled(kEditBoxWidgetBoss, panelIds::kSeparatorLabel, panelIds::kSeparator, u"0xa7b00kinKOVATTORepeatSeparatorKey");
    widgets.push_back({kCheckBoxWidgetBoss, panelIds::kRequireAll, {4, 0, 256, 20}, u"0xa7b00kinKOVATTORequireAllKey"});
    labelled(kDropDownListWidgetBoss, panelIds::kFirstLineLabel, panelIds::kFirstLine, u"0xa7b00kinKOVATTOFirstLineKey");
    labelled(kDropDownListWidgetBoss, panelIds::kOddLineLabel, panelIds::kOddLine, u"0xa7b00kinKOVATTOOddLineKey");
    labelled(kDropDownListWidgetBoss, panelIds::kEvenLineLabel, panelIds::kEvenLine, u"0xa7b00kinKOVATTOEvenLineKey");
    labelled(kDropDownListWidgetBoss, panelIds::kLastOddLineLabel, panelIds::kLastOddLine, u"0xa7b00kinKOVATTOLastOddLineKey");
    labelled(kDropDownListWidgetBoss, panelIds::kLastEvenLineLabel, panelIds::kLastEvenLine, u"0xa7b00kinKOVATTOLastEvenLineKey");
    labelled(kDropDownListWidgetBoss, panelIds::kDataFilterLabel, panelIds::kDataFilter, u"0xa7b00kinKOVATTODataFilterKey");
    // Both bottom widgets start at 441, which is where placeBottomWidgets puts them for the
    // panel's initial height of 460.
    widgets.push_back({kButtonWidgetBoss, panelIds::kSearch, {4, 441, 64, 459}, u"0xa7b00kinKOVASearchKey"});
    widgets.push_back({kStaticTextWidgetBoss, panelIds::kTypeLabel, {69, 441, 256, 459}});
    WidgetEntry panel(kinKOVATemplatePanelBoss, kinKOVATemplatePanelWidgetID, {0, 0, 260, 460},
                      u"0xa7b00kinKOVATemplatePanelTitleKey");
    panel.withMenu(kinKOVATemplatePanelMenuPath);
    panel.with(std::move(widgets));
    return panel;
}

// Adds the component that carries out the actions, then registers each action under its ID and
// puts it in the menu. The first refusal ends it with false.
bool registerMenu()
{
    host::ui::ActionManager& actions = host::ui::ActionManager::current();
    if (!actions.AddComponent(kinKOVAUITemplatePanelActionComponentImpl, std::make_unique<inKOVAUITemplatePanelActionComponent>()))
        return false;
    const std::pair<host::ui::ActionID, const char16_t*> entries[] = {
        {panelIds::kProductTemplateAction, u"0xa7b00kinKOVATPProductTemplateKey"},
        {panelIds::kPageTemplateAction, u"0xa7b00kinKOVATPPageTemplateKey"},
        {panelIds::kPublicationTemplateAction, u"0xa7b00kinKOVATPPublicationTemplateKey"},
        {panelIds::kPriceTemplateAction, u"0xa7b00kinKOVATPPriceTemplateKey"},
        {panelIds::kInsertConditionAction, u"0xa7b00kinKOVATPInsertCondKey"},
        {panelIds::kInsertRepeatAction, u"0xa7b00kinKOVATPInsertRepeatKey"},
        {panelIds::kShowAdornmentsAction, u"0xa7b00kinKOVATPShowAdornmentsKey"},
    };
    // Positions run from 100 to 700 in steps of 100, in the order of the table: the template types
    // come first, then the two insert commands and the adornment switch.
    double position = 100;
    for (const auto& [action, key] : entries) {
        if (!actions.RegisterAction(action, kinKOVAUITemplatePanelActionComponentImpl, key))
            return false;
        actions.GetMenuManager().AddMenuItem(action, kinKOVATemplatePanelMenuPath, position);
        position += 100;
    }
    return true;
}

} // namespace inKOVATemplatePanelLocal

// Runs the steps in order and skips the rest after a failure. The class has to be defined before
// its observer and control view can be attached to it.
bool inKOVATemplatePanel::registerWith(host::PlugInRegistrar& registrar)
{
    using inKOVATemplatePanelLocal::make;
    bool ok = registrar.defineWidgetClass(kinKOVATemplatePanelBoss, host::ui::kPalettePanelBoss, "inKOVATemplatePanel");
    ok = ok && registrar.addWidgetInterface(kinKOVATemplatePanelBoss, host::ui::IID_IOBSERVER, make<inKOVAUITemplatePanelObserver>());
    ok = ok && registrar.addWidgetInterface(kinKOVATemplatePanelBoss, host::ui::IID_ICONTROLVIEW,
                                            make<inKOVATemplatePanelControlView>());
    const host::ui::ResourceKey key{"", kinKOVAUIPrefix, host::ui::kViewRsrcType, kinKOVATemplatePanelRsrcID};
    ok = ok && registrar.registerLayout({key, inKOVATemplatePanelLocal::panelLayout()});
    ok = ok && inKOVATemplatePanelLocal::registerMenu();
    // The panel is announced only when everything before succeeded, under the same key as its
    // layout.
    if (ok)
        host::ui::PanelMgr::current().registerPanel(kinKOVATemplatePanelWidgetID, key);
    return ok;
}

host::ui::Widget* inKOVATemplatePanel::find()
{
    // Looks the panel up by the ID it was registered under.
    return host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVATemplatePanelWidgetID);
}
