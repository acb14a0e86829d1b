/*
 * Keeps the publication view panel in step with the front document, the tree selection and the
 * variant drop-down. Widget and active-context notifications come in through Update, changes to
 * the document's page item data through LazyUpdate. fEntries runs parallel to the drop-down's
 * items, so a selected index looks up its variant directly; the two are cleared and filled
 * together, and a copy goes to the panel's variants data. fDocument remembers whose workspace the
 * observer is attached to, so that the detach reaches the same one. The control view at the end
 * sets the panel's minimum size and gives the body the height the strip leaves.
 */
#include "inKOVAPublicationViewPanelObserver.h"

#include "IinKOVALogicDocCmd.h"
#include "goxIntPath.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAPublicationViewUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPublicationTreeNodeValue.h"
#include "goxVariantHierarchyModel.h"
#include "host/DocumentData.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/DocumentSubjects.h"
#include "host/ui/TreeView.h"
#include "host/ui/UIIDs.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPagePreview.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAPlannedPageData.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVAUIIntNodeID.h"
#include "inKOVAUIUtils.h"

namespace inKOVAPublicationViewPanelObserverLocal {

constexpr const char* kCategory = "inKOVAUIPublicationViewPanelObserver";

// Changes of the active context are announced on the subject of the session workspace. AutoAttach
// and AutoDetach both get it here, so they work on the same subject. Callers check for null.
host::ui::Subject* activeContextSubject()
{
    return host::ui::DocumentSubjects::current().QuerySubject(host::Session::current().GetSessionWorkspace());
}

// The subject of the document's workspace; null (asserted) without one.
host::ui::Subject* workspaceSubject(host::Database* document)
{
    const auto* data = document->query<host::DocumentData>(document->GetRootUID());
    host::ui::Subject* subject =
        data ? host::ui::DocumentSubjects::current().QuerySubject(data->GetDocWorkSpace()) : nullptr;
    if (!subject)
        goxAssert::method(GOX_SITE, "workspace");
    return subject;
}

} // namespace inKOVAPublicationViewPanelObserverLocal

inKOVAUIPublicationViewPanelObserver::inKOVAUIPublicationViewPanelObserver()
    : fTree(kinKOVAPublicationTreeWidgetID),
      fVariantLabel(kinKOVAVariantLabelWidgetID),
      fVariantDropDown(kinKOVAVariantDropDownWidgetID),
      fPagesPanel(kinKOVAPagesPanelWidgetID),
      fPlannedPageView(kinKOVAPlannedPageViewWidgetID)
{
}

void inKOVAUIPublicationViewPanelObserver::AutoAttach()
{
    if (host::ui::Subject* context = inKOVAPublicationViewPanelObserverLocal::activeContextSubject())
        context->AttachObserver(this, host::IID_IACTIVECONTEXT_PROTOCOL);
    const ObserverIPanelControlDataAdaptor panel(this);
    fVariantDropDown.attachObserver(panel, host::ui::IID_ISTRINGLISTCONTROLDATA);
    fTree.attachObserver(panel, host::ui::IID_ITREEVIEWCONTROLLER);
    fVariantLabel.activate(panel);
    fPagesPanel.activate(panel);
    fPlannedPageView.activate(panel);
    // Has to come last: it rebuilds the drop-down and shows, hides or redraws widgets that the
    // lines above have just bound to the panel.
    attachToFrontDoc();
}

void inKOVAUIPublicationViewPanelObserver::AutoDetach()
{
    host::ui::Subject* context = inKOVAPublicationViewPanelObserverLocal::activeContextSubject();
    // AutoAttach skips this attachment when there is no subject, so the detach first asks whether
    // it was ever made.
    if (context && context->IsAttached(this, host::IID_IACTIVECONTEXT_PROTOCOL))
        context->DetachObserver(this, host::IID_IACTIVECONTEXT_PROTOCOL);
    detachFromDoc();
    const ObserverIPanelControlDataAdaptor panel(this);
    fVariantDropDown.detachObserver(panel);
    fTree.detachObserver(panel);
    fVariantLabel.deactivate();
    fPagesPanel.deactivate();
    fPlannedPageView.deactivate();
}

void inKOVAUIPublicationViewPanelObserver::attachToFrontDoc()
{
    // Letting go of the previous document first keeps the observer on one workspace at a time. It
    // also avoids a second attachment when the front document is still the same one.
    detachFromDoc();
    fDocument = host::Session::current().frontDocument();
    if (fDocument) {
        host::ui::Subject* workspace = inKOVAPublicationViewPanelObserverLocal::workspaceSubject(fDocument);
        if (!workspace)
            return;
        workspace->AttachObserver(host::ui::Subject::kLazyAttachment, this, IID_IINKOVAPAGEITEMDATA);
    }
    // Without a document the choice is hidden and the grid shows no mounted plans.
    buildVariantSelectionDropdown(false);
    goxKOVAPublicationViewUtils::frontDocumentChanged();
}

void inKOVAUIPublicationViewPanelObserver::detachFromDoc()
{
    if (!fDocument)
        return;
    // A closed document's subjects went with it, and this observer's attachments with them.
    if (host::Session::current().isOpen(fDocument)) {
        host::ui::Subject* workspace = inKOVAPublicationViewPanelObserverLocal::workspaceSubject(fDocument);
        if (!workspace)
            return;
        workspace->DetachObserver(host::ui::Subject::kLazyAttachment, this, IID_IINKOVAPAGEITEMDATA);
    }
    // Reached for a closed document too, so no pointer to it is kept and the next detach returns
    // at once.
    fDocument = nullptr;
}

void inKOVAUIPublicationViewPanelObserver::LazyUpdate(host::ui::Subject*, host::InterfaceID protocol,
                                                      const host::ui::LazyNotificationData*)
{
    if (protocol != IID_IINKOVAPAGEITEMDATA)
        return;
    goxTraceFlow::method(GOX_SITE, inKOVAPublicationViewPanelObserverLocal::kCategory,
                         "Observer triggered buildVariantSelectionDropdown");
    // The front document is the same as before, so the user's position in the list is kept;
    // attachToFrontDoc passes false because its list belongs to a newly attached document.
    buildVariantSelectionDropdown(true);
    goxKOVAPublicationViewUtils::frontDocumentChanged();
}

void inKOVAUIPublicationViewPanelObserver::Update(host::ClassID, host::ui::Subject* subject,
                                                  host::InterfaceID protocol, void* changedBy)
{
    // Handled before the subject is examined: this protocol comes from the session workspace, not
    // from a widget, so the control view lookup below does not apply to it.
    if (protocol == host::IID_IACTIVECONTEXT_PROTOCOL) {
        // Only a change of the context's document; another window on the same one changes nothing.
        if (changedBy && *static_cast<const host::ClassID*>(changedBy) == host::kActiveContextDocumentChange)
            attachToFrontDoc();
        return;
    }
    const auto* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view) {
        goxAssert::method(GOX_SITE, "controlView");
        return;
    }
    // A case that breaks goes on to update the grid; one that returns leaves the grid as it is.
    // That happens for a notification under another protocol and when variantChosen reports
    // failure.
    switch (view->GetWidgetID()) {
    case kinKOVAPublicationTreeWidgetID:
        if (protocol != host::ui::IID_ITREEVIEWCONTROLLER)
            return;
        treeSelectionChanged();
        break;
    case kinKOVAVariantDropDownWidgetID:
        if (protocol != host::ui::IID_ISTRINGLISTCONTROLDATA || !variantChosen())
            return;
        break;
    default:
        break;
    }
    showChosenVariantInGrid();
}

IinKOVAPlannedPageData* inKOVAUIPublicationViewPanelObserver::plannedPageData() const
{
    host::ui::ControlView* view = fPlannedPageView.getControlView();
    return view ? view->query<IinKOVAPlannedPageData>() : nullptr;
}

// Refills the drop-down for the newly selected plan, then empties the grid and the preview and
// fills them again only for a single planned page. The grid's variant is not set here: Update
// calls showChosenVariantInGrid right afterwards.
void inKOVAUIPublicationViewPanelObserver::treeSelectionChanged()
{
    // Done before the grid's data is asked for, so the drop-down follows the selection even when
    // the grid is not bound.
    buildVariantSelectionDropdown(true);
    IinKOVAPlannedPageData* pageData = plannedPageData();
    if (!pageData)
        return;
    const ObserverIPanelControlDataAdaptor panel(this);
    inKOVAWidget preview(kinKOVAPagePreviewWidgetID, panel);
    auto* previewData = preview.getControlView() ? preview.getControlView()->query<IinKOVAPagePreviewData>() : nullptr;
    if (!previewData) {
        goxAssert::method(GOX_SITE, "previewData");
        return;
    }
    host::ui::NodeIDList nodes;
    fTree.getSelectedNodes(nodes);
    // Both are cleared before the selection is judged. No selection, several nodes, or one node
    // that is not a planned page therefore leaves them empty instead of showing the previous page.
    pageData->getPlannedPageData()->clearPage();
    previewData->clearPage();
    if (nodes.size() == 1) {
        if (!inKOVAUIIntNodeID::of(nodes.front())) {
            goxAssert::method(GOX_SITE, "nodeID");
            return;
        }
        const goxPublicationTreeNodeValue value = getSelectionNodeValue();
        if (value.type == goxPublicationTreeNodeValue::kPlannedPageNode) {
            pageData->setPlan(value.getPagePlan());
            const goxKOVAObjectRef plan = value.getPagePlan().object;
            previewData->setPage(value.getActualPage());
            if (!plan.empty() && goxKOVAUtils::getKOVAAppDataHolder().pubViewScroll)
                goxKOVAPublicationViewUtils::scrollDocumentsToPageForPlan(plan);
        }
    }
    // Only the preview needs redrawing here; the grid is redrawn by showChosenVariantInGrid.
    preview.invalidate();
}

// Shows the chosen variant's layers in the document. The result is false only when the logic
// commands are missing, and Update then leaves the grid alone. Having no choice still counts as
// success, so that the grid's variant gets cleared.
bool inKOVAUIPublicationViewPanelObserver::variantChosen()
{
    int32_t index = fVariantDropDown.getSelection();
    const auto count = static_cast<int32_t>(fEntries.size());
    // An index past the end falls back to the first entry: with 3 entries, index 3 is logged and
    // becomes 0. A negative index means no choice and passes through unchanged. With no entries
    // the index also becomes 0, and the count test below keeps it from being used.
    if (index >= count) {
        goxLogMessage::error(GOX_SITE, "Variant Selection dropdown index error %d >= %d", index, count);
        index = 0;
    }
    IinKOVALogicDocCmd* commands = inKOVAUIUtils::queryDocCommand();
    if (!commands) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return false;
    }
    // No choice, or nothing to choose from: no layers change.
    if (index >= 0 && count > 0)
        commands->showVariant(fEntries[static_cast<size_t>(index)].variant.versionObjectID);
    return true;
}

void inKOVAUIPublicationViewPanelObserver::showChosenVariantInGrid()
{
    IinKOVAPlannedPageData* pageData = plannedPageData();
    if (!pageData)
        return;
    int32_t index = fVariantDropDown.getSelection();
    const auto count = static_cast<int32_t>(fEntries.size());
    // Tested before the range check, so an empty list resets the grid's variant without logging an
    // index error, and the fallback to 0 below is sure to find an entry.
    if (index < 0 || count == 0) {
        pageData->getPlannedPageData()->setVariant(L"", L"");
    } else {
        if (index >= count) {
            goxLogMessage::error(GOX_SITE, "Variant Selection dropdown index error %d >= %d", index, count);
            index = 0;
        }
        const IinKOVAPublicationViewVariants::Entry& entry = fEntries[static_cast<size_t>(index)];
        pageData->getPlannedPageData()->setVariant(entry.variant.versionObjectID, entry.parentVariantID);
    }
    fPlannedPageView.invalidate();
}

// Empties the drop-down and fills it again from the selected plan. The choice is offered only when
// a document is attached and the plan uses markets; otherwise label and drop-down are hidden and
// the entries stay empty.
void inKOVAUIPublicationViewPanelObserver::buildVariantSelectionDropdown(bool keepSelection)
{
    // Read before the list is cleared, as the old position cannot be asked for afterwards.
    const int32_t previous = fVariantDropDown.getSelection();
    fVariantDropDown.clear();
    fEntries.clear();
    // Published while empty, because the branches without a document or without markets add no
    // option that would publish again.
    publishEntries();
    if (fDocument) {
        const goxObjectDetail plan = goxKOVAPublicationViewUtils::getSelectionPlan();
        if (plan.pagePlan.useMarkets) {
            IinKOVALogicDocCmd* commands = inKOVAUIUtils::queryDocCommand();
            if (!commands) {
                goxAssert::method(GOX_SITE, "logicDocCmd");
                return;
            }
            const std::vector<goxPagePlan::Variant> toMount = commands->getToMountVariants(plan);
            goxVariantHierarchyModel::setVariantData(plan.pagePlan.variants, &toMount);
            // The blank option is enabled and comes first, so position 0 exists in every market
            // plan and stands for a default-constructed variant. It is also what an index out of
            // range falls back to.
            addVariantOption(L" ", goxPagePlan::Variant(), L"", true);
            const goxIntPath root{};
            // Each top-level variant is followed directly by its children. With A having children
            // A1 and A2, then B, the positions are blank 0, A 1, A1 2, A2 3 and B 4. The entries
            // of A1 and A2 carry A's version object ID as parent; A and B carry an empty one.
            for (uint32_t i = 0; i < goxVariantHierarchyModel::getNumChildren(root); ++i) {
                const goxIntPath top = root.getChild(static_cast<int>(i));
                // A copy: adding options must not hold on to the model's nodes.
                const goxVariantHierarchyModel::goxVariantNodeElement node = goxVariantHierarchyModel::getNodeItem(top);
                addVariantOption(node.getDisplayString(), node.fVariant, L"", node.fMounted);
                for (const goxVariantHierarchyModel::goxVariantNodeElement& child : node.fChildren)
                    addVariantOption(L"  " + child.getDisplayString(), child.fVariant, node.fVariant.versionObjectID,
                                     child.fMounted);
            }
            fVariantLabel.show();
            fVariantDropDown.show();
            // What is restored is the position. A previous value of 2 is selected again in a list
            // of 5 but not in a list of 2, and -1, no choice, is never restored.
            if (keepSelection && previous >= 0 && previous < fVariantDropDown.getLength())
                fVariantDropDown.select(previous, false);
        } else {
            fVariantLabel.hide();
            fVariantDropDown.hide();
        }
        if (host::ui::ControlView* pages = fPagesPanel.getControlView())
            pages->SetFrame(pages->GetFrame(), true);
    } else {
        fVariantLabel.hide();
        fVariantDropDown.hide();
    }
    if (plannedPageData())
        fPlannedPageView.invalidate();
}

// The one place that adds options: it appends to the drop-down and to fEntries together, which
// keeps their indexes equal. Each addition is published, so the panel's variants data matches the
// list at every step.
void inKOVAUIPublicationViewPanelObserver::addVariantOption(const std::wstring& label,
                                                            const goxPagePlan::Variant& variant,
                                                            const std::wstring& parentVariantID, bool enabled)
{
    fVariantDropDown.addString(label);
    fEntries.push_back({variant, parentVariantID});
    // The string was appended, so the new item is the last one: after the third string the length
    // is 3 and its index 2.
    fVariantDropDown.enableItem(fVariantDropDown.getLength() - 1, enabled, false);
    publishEntries();
}

// setEntries takes its argument by value, so the panel's data holds its own copy and clearing
// fEntries later does not touch it until the next publish.
void inKOVAUIPublicationViewPanelObserver::publishEntries()
{
    if (auto* variants = query<IinKOVAPublicationViewVariants>())
        variants->setEntries(fEntries);
}

// ---- the control view ----

host::PMPoint inKOVAUIPublicationViewPanelControlView::ConstrainDimensions(const host::PMPoint& desired) const
{
    host::PMPoint size = desired;
    // The limit lies a hair below the minimum, so a width short of 207 only by rounding, such as
    // 206.999999995, is left as it is. A width of 206.5 becomes 207 and 300 stays 300. The height
    // works the same way with 230.
    if (size.x < 206.99999999)
        size.x = 207.0;
    if (size.y < 229.99999999)
        size.y = 230.0;
    return size;
}

// The strip keeps its height and the body takes the rest: at 300 × 400 with a strip of 40, the
// body becomes 300 × 360.
void inKOVAUIPublicationViewPanelControlView::Resize(const host::PMPoint& size, bool invalidate)
{
    ControlView::Resize(size, invalidate);
    host::ui::Widget* panel = GetWidget();
    if (!panel)
        return;
    host::ui::Widget* strip = panel->findWidget(kinKOVAPublicationStripWidgetID);
    host::ui::Widget* body = panel->findWidget(kinKOVAPublicationBodyWidgetID);
    auto* stripView = strip ? strip->query<host::ui::ControlView>() : nullptr;
    auto* bodyView = body ? body->query<host::ui::ControlView>() : nullptr;
    // Without a strip the height counts as 0 and the body gets the whole panel.
    const double stripHeight = stripView ? stripView->GetFrame().Height() : 0.0;
    if (bodyView)
        bodyView->Resize({size.x, size.y - stripHeight}, invalidate);
}
