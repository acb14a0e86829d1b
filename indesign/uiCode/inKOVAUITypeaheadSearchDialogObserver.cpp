/*
 * Turns edits of the search text and clicks on the kind boxes into searches, and keeps the OK
 * button in step with the result. Update sorts the notifications by widget ID and sends them to
 * performSearch or setOKButtonState. The matches live in the shared search result model, not here:
 * performSearch replaces them, then rebuilds the list and clears its selection. AutoAttach has to
 * run first for notifications to arrive, and AutoDetach undoes the same attachments.
 */
#include "inKOVAUITypeaheadSearchDialogObserver.h"

#include "goxSearchResultModel.h"
#include "goxTypeAheadSearchParams.h"
#include "goxUIDBFacade.h"
#include "inKOVAPanelControlDataAdaptor.h"
#include "inKOVAUIID.h"

namespace {

// How many matches one keystroke asks for.
constexpr int32_t kTypeaheadResultLimit = 20;

} // namespace

// The position in this array is what ties a box to its flag: performSearch pairs entry i with
// entry i of its own flag list. Reordering one without the other would search for the wrong kinds
// without any compile error.
const std::array<host::ui::WidgetID, 10> inKOVAUITypeaheadSearchDialogObserver::kKindBoxes = {
    kinKOVATypeaheadProductWidgetID,   kinKOVATypeaheadAssetWidgetID,     kinKOVATypeaheadClassificationWidgetID,
    kinKOVATypeaheadEntityWidgetID,    kinKOVATypeaheadPublishingWidgetID, kinKOVATypeaheadAttrGroupWidgetID,
    kinKOVATypeaheadAttributeWidgetID, kinKOVATypeaheadReferenceWidgetID, kinKOVATypeaheadTableTypeWidgetID,
    kinKOVATypeaheadCommercialWidgetID,
};

inKOVAUITypeaheadSearchDialogObserver::inKOVAUITypeaheadSearchDialogObserver()
    : fSearchText(kinKOVATypeaheadTextWidgetID), fResults(kinKOVATypeaheadResultTreeWidgetID),
      fKinds{inKOVACheckBoxWidget(kKindBoxes[0]), inKOVACheckBoxWidget(kKindBoxes[1]),
             inKOVACheckBoxWidget(kKindBoxes[2]), inKOVACheckBoxWidget(kKindBoxes[3]),
             inKOVACheckBoxWidget(kKindBoxes[4]), inKOVACheckBoxWidget(kKindBoxes[5]),
             inKOVACheckBoxWidget(kKindBoxes[6]), inKOVACheckBoxWidget(kKindBoxes[7]),
             inKOVACheckBoxWidget(kKindBoxes[8]), inKOVACheckBoxWidget(kKindBoxes[9])}
{
}

inKOVAUITypeaheadSearchDialogObserver::~inKOVAUITypeaheadSearchDialogObserver() = default;

void inKOVAUITypeaheadSearchDialogObserver::AutoAttach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fSearchText.attachObserver(adaptor, host::ui::IID_ITEXTCONTROLDATA);
    for (inKOVACheckBoxWidget& box : fKinds)
        box.attachObserver(adaptor, host::ui::IID_ITRISTATECONTROLDATA);
    fResults.attachObserver(adaptor);
    // Sets the button for the state at opening, before any notification has arrived.
    setOKButtonState();
    host::ui::CDialogObserver::AutoAttach();
}

void inKOVAUITypeaheadSearchDialogObserver::AutoDetach()
{
    const ObserverIPanelControlDataAdaptor adaptor(this);
    fSearchText.detachObserver(adaptor, host::ui::IID_ITEXTCONTROLDATA);
    for (inKOVACheckBoxWidget& box : fKinds)
        box.detachObserver(adaptor, host::ui::IID_ITRISTATECONTROLDATA);
    fResults.detachObserver(adaptor);
    host::ui::CDialogObserver::AutoDetach();
}

void inKOVAUITypeaheadSearchDialogObserver::Update(host::ClassID message, host::ui::Subject* subject,
                                                   host::InterfaceID protocol, void* changedBy)
{
    goxTraceFlow::method(GOX_SITE, "searchWidget", "Enter Update\n");
    // A notification whose subject has no control view cannot be matched to a widget and is left
    // to the base class.
    const host::ui::ControlView* view = subject ? subject->query<host::ui::ControlView>() : nullptr;
    if (!view)
        return host::ui::CDialogObserver::Update(message, subject, protocol, changedBy);
    const host::ui::WidgetID widgetID = view->GetWidgetID();
    // Kind boxes are recognised by an ID range, so their IDs must stay between these two ends, and
    // another widget given an ID in between would start searches too.
    if (widgetID >= kinKOVATypeaheadAttrGroupWidgetID && widgetID <= kinKOVATypeaheadPublishingWidgetID)
        return performSearch();
    if (widgetID == kinKOVATypeaheadResultTreeWidgetID)
        return setOKButtonState();
    // Unlike the kind boxes, the text field is checked for protocol and message as well, so its
    // other notifications go to the base class and start no search.
    if (widgetID == kinKOVATypeaheadTextWidgetID && protocol == host::ui::IID_ITEXTCONTROLDATA &&
        message == host::ui::kTextChangeStateMessage)
        return performSearch();
    host::ui::CDialogObserver::Update(message, subject, protocol, changedBy);
}

void inKOVAUITypeaheadSearchDialogObserver::performSearch()
{
    goxSearchResultModel* model = goxSearchResultModel::it();
    goxTypeAheadSearchParams parameters;
    parameters.searchString = fSearchText.getString();
    parameters.searchUnder = model->searchRoot;
    parameters.resultLimit = kTypeaheadResultLimit;
    // Same order as kKindBoxes: index 4, for example, is publishing in both.
    bool* const flags[] = {&parameters.product,   &parameters.asset,     &parameters.classification,
                           &parameters.entity,    &parameters.publishing, &parameters.attrGroup,
                           &parameters.attribute, &parameters.reference,  &parameters.tableType,
                           &parameters.commercial};
    for (size_t i = 0; i < fKinds.size(); ++i)
        *flags[i] = visibleAndChecked(fKinds[i]);
    // The facade adds its context and workspace; an invalid search asks the server nothing.
    if (parameters.isValid())
        model->typeAheadResults = goxUIDBFacade::it()->typeAheadSearch(parameters);
    else
        model->typeAheadResults.clear();
    // The model is filled before the list is rebuilt, and the button is set last because it
    // depends on both the new matches and the emptied selection.
    fResults.changeRoot(true);
    fResults.deselectAll(true);
    setOKButtonState();
}

void inKOVAUITypeaheadSearchDialogObserver::setOKButtonState()
{
    host::ui::NodeIDList selected;
    fResults.getSelectedNodes(selected);
    // With 7 matches, one selected row enables OK and no selected row disables it; with a single
    // match OK is enabled even when nothing is selected.
    const bool oneMatch = selected.size() == 1 || goxSearchResultModel::it()->typeAheadResults.size() == 1;
    inKOVAButtonWidget okButton(host::ui::kOKButtonWidgetID, ObserverIPanelControlDataAdaptor(this));
    okButton.setEnable(oneMatch);
}

bool inKOVAUITypeaheadSearchDialogObserver::visibleAndChecked(const inKOVACheckBoxWidget& box) const
{
    // A box that is hidden while still ticked counts as off, so kinds the user cannot see do not
    // widen the search.
    return box.isVisible() && box.getState();
}
