// The main menu's larger flows: saving the document to the server, opening a server document,
// unplacing or changing a placed item, toggling a placing preference, the layout selection
// actions, converting to server links; running a script in the host and naming the view a server
// URL refers to.
#include <memory>
#include <string>
#include <vector>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "IinKOVAUISuite.h"
#include "goxDBUpdateModel.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAPageItemDataHolder.h"
#include "goxKOVAStringSupport.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVATreeViewUtils.h"
#include "goxKOVAURL.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxNodeValue.h"
#include "goxReportError.h"
#include "goxUIDBFacade.h"
#include "goxUIGOXAdaptor.h"
#include "goxUpdateOptions.h"
#include "goxXMLElement.h"
#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
#include "host/Presentation.h"
#include "host/ScriptRunner.h"
#include "host/Session.h"
#include "host/WaitCursor.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetUtils.h"
#include "inKOVAAppData.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicAppPersistData.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVAPublicationViewActions.h"
#include "inKOVAPublicationViewPanel.h"
#include "inKOVASaveDocToDBWidgetSupport.h"
#include "inKOVAUIActionComponent.h"
#include "inKOVAUIConvertToKOVALinksDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIActionComponentFlowsLocal {

// The script that hands a request to the front document's XML action. The request is the run's
// argument "request": outside text never becomes part of the script.
const std::wstring kConvertScript = L"app.activeDocument.xmlAction(request);";

// Besides choosing the update options, the result is passed to getSelectionProperties, so the same
// four actions must be listed here and in the update cases of doSelectionAction.
bool isTableAction(host::ui::ActionID action)
{
    return action == kinKOVAUIUpdateTableActionID || action == kinKOVAUIForceUpdateTableActionID ||
           action == kinKOVAUIUpdateTableContentActionID || action == kinKOVAUIForceUpdateTableContentActionID;
}

// The status record the set-status action turns the selection's into: 1 and 4, 2 and 3 swap.
int32_t toggledStatus(int32_t status)
{
    // The mapping is its own inverse: status 1 becomes 4, and a second run makes it 1 again. Any
    // other value, such as 0, comes back unchanged, so the action leaves such a record's status as
    // it is.
    switch (status) {
    case 1: return 4;
    case 4: return 1;
    case 2: return 3;
    case 3: return 2;
    default: return status;
    }
}

// The convert dialog's title and the result alert's, by the convert mode.
const char* convertTitleKey(bool convertMode)
{
    return convertMode ? "0xa7b00kinKOVAUIConvertToKOVATagsKey" : "0xa7b00kinKOVAUIConvertToKOVAProductTemplateKey";
}

// The lines of the conversion's counts that the reply carries (0 or more), in order; empty when
// the reply is no conversion reply or carries none.
std::wstring convertResultLines(const std::wstring& reply)
{
    // The reply is whatever text handleScript returned, which may also be its "OK" or a failure
    // text. The element name is therefore checked before any attribute is read.
    goxXMLElement element;
    element.setString(reply);
    if (element.getElementName() != L"convertToKOVALinks")
        return L"";
    // The order of this table is the order of the lines in the alert. A further count needs only
    // its attribute name and the key of its label here.
    const std::pair<const wchar_t*, const char*> counts[] = {
        {L"numCreatedLinks", "0xa7b00kinKOVAUIC2SLCreatedLinksKey"},
        {L"numFramesNoContent", "0xa7b00kinKOVAUIC2SLFramesNoContentKey"},
        {L"numUnreferencedChars", "0xa7b00kinKOVAUIC2SLUnreferencedCharsKey"},
    };
    std::wstring lines;
    for (const auto& [attribute, key] : counts) {
        // The count starts at -1 so that a missing attribute can be told from a real zero. With
        // numCreatedLinks 5, numFramesNoContent 0 and no third attribute, the result has two
        // lines, ending in 5 and 0.
        int count = -1;
        if (element.hasAttrKey(attribute))
            element.getAttrValue(attribute, count);
        if (count >= 0)
            lines += goxKOVAStringSupport::getLocalisedString(key) + L" " + std::to_wstring(count) + L"\n";
    }
    return lines;
}

} // namespace inKOVAUIActionComponentFlowsLocal

// ---- saving to the server, opening a server document ----

void inKOVAUIActionComponent::doSaveToDoc(host::ActiveContext* context)
{
    if (!context) {
        goxAssert::method(GOX_SITE, "pActiveContext");
        return;
    }
    host::Database* document = context->GetContextDocument();
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    // This check and the ones below all come before the dialog, so giving up at one of them means
    // performGOXSave is not reached.
    if (!inKOVAUIUtils::checkForUnSavedDocument(document))
        return;
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIUtils::queryDocCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    // Unmounted variants do not forbid saving; they only call for a confirmation. When all are
    // mounted, the flow goes on without asking.
    if (!logicDocCmd->allVariantsMounted()) {
        const int answer =
            host::ui::Alerts::ModalAlert(host::Session::current().translate(u"0xa7b00kinKOVAUIUnmountedVariantsKey"),
                                         {u"OK", u"Cancel"}, 1, host::ui::AlertIcon::Caution);
        // Answers count the buttons from 1, so 1 is OK and 2 is Cancel. Whatever is not OK ends
        // the flow before the save dialog opens.
        if (answer != 1)
            return;
    }
    // The dialog comes first and the save follows it. No result of the dialog is looked at here,
    // so performGOXSave is called whichever way showDialog returns.
    inKOVAUIUtils::showDialog(kinKOVASaveDocToDBDialogRsrcID, true);
    inKOVASaveDocToDBWidgetSupport::performGOXSave(document);
}

// The context is not needed: the object to open comes from the structure tree's first selection,
// not from the layout. Without a selection the holder is passed on as getFirstSelection left it.
void inKOVAUIActionComponent::doOpenDoc(host::ActiveContext*)
{
    // The wait cursor is tied to this local object and so covers both the reading of the selection
    // and the opening of the document.
    host::AcquireWaitCursor busy;
    goxKOVAPageItemDataHolder holder;
    goxKOVATreeViewUtils::getFirstSelection(holder);
    goxUIGOXAdaptor::openDBDocument(holder.objectRef);
}

// ---- placed items and preferences ----

void inKOVAUIActionComponent::changePlacedItemAction(host::ActiveContext* context, host::ui::ActionID action)
{
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    // The preferences are read once, before the change starts, so template name, galley and free
    // space settings all come from the same state.
    const goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    // The path is handed on unchecked: if the tree has no object selected, the command receives
    // whatever getFirstObjectSelectionPath left in the vector.
    std::vector<goxKOVAObjectRef> path;
    goxKOVATreeViewUtils::getFirstObjectSelectionPath(path);
    // The structure view is hidden while the document changes and shown again afterwards.
    inKOVAPublicationViewPanelActionComponent::hideStructureView hidden;
    // The guard above has to stay a named local, since it must live until the command has
    // returned. Unplacing needs only the galley preference, while changing also takes the
    // template, the current version and the free space setting.
    if (action == kinKOVAUIChangePlacedItemActionID)
        logicDocCmd->changePlacedItem(path, preferences.templateName, goxUIDBFacade::it()->getCurrentVersion(),
                                      preferences.galleyPlace, preferences.freeSpace);
    else if (action == kinKOVAUIUnplaceItemActionID)
        logicDocCmd->unplaceItem(path, preferences.galleyPlace);
}

void inKOVAUIActionComponent::togglePersitantState(host::ActiveContext*, host::ui::ActionID action)
{
    // The preferences hang on the session's workspace, not on a document, so a toggle works
    // without an open document and applies to the whole session.
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    const host::UIDRef workspace = session ? session->GetSessionWorkspace() : host::UIDRef::gNull;
    if (!workspace.GetDataBase()) {
        goxAssert::method(GOX_SITE, "workspace");
        return;
    }
    const auto* logicAppData = workspace.GetDataBase()->query<IinKOVALogicAppPersistData>(workspace.GetUID());
    if (!logicAppData) {
        goxAssert::method(GOX_SITE, "logicAppData");
        return;
    }
    // The holder is a local copy, so flipping a flag has no effect until store is called. The
    // whole holder is written back, which keeps the other preferences at the values just read.
    goxKOVAAppDataHolder holder = logicAppData->getData();
    if (action == kinKOVAUISnapToColumnActionID)
        holder.snapColumn = !holder.snapColumn;
    else if (action == kinKOVAUIPlaceInGalleyActionID)
        holder.galleyPlace = !holder.galleyPlace;
    else if (action == kinKOVAUIUseFreeSpaceActionID)
        holder.freeSpace = !holder.freeSpace;
    inKOVAAppData::store(holder);
}

// ---- the layout selection ----

void inKOVAUIActionComponent::doSelectionAction(host::ActiveContext* context, host::ui::ActionID action)
{
    // This action works on the tree's selection, so it is handled before the suite is asked for
    // and also runs when the layout has no selection suite.
    if (action == kinKOVAUITreeSelectionToWorkbenchActionID) {
        goxKOVAPageItemDataHolder holder;
        goxKOVATreeViewUtils::getFirstSelection(holder);
        IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
        if (!logicCmd) {
            goxAssert::method(GOX_SITE, "logicCmd");
            return;
        }
        logicCmd->callWorkbench(holder);
        return;
    }
    IinKOVAUISuite* suite = inKOVAUIActionSupport::querySuite(context);
    if (!suite)
        return;
    // A selection without a text range (a frame) leaves the range at -1, -1: the whole story.
    host::UIDRef item;
    int32_t start = -1;
    int32_t end = -1;
    // The flag is true for the four table actions. The call fills item, start and end, and the
    // cases below that work on the layout item rely on these three values.
    suite->getSelectionProperties(inKOVAUIActionComponentFlowsLocal::isTableAction(action), item, start, end);

    switch (action) {
    case kinKOVAUIShowSelectionInTreeActionID:
    case kinKOVAUISelectionToWorkbenchActionID: {
        IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
        if (!logicCmd) {
            goxAssert::method(GOX_SITE, "logicCmd");
            return;
        }
        // Both actions look up the same data for the selected range; they differ only in where it
        // goes, to the search in the tree or to the workbench.
        const goxKOVAPageItemDataHolder holder = logicCmd->getDataForSelection(item, start, end);
        if (action == kinKOVAUIShowSelectionInTreeActionID)
            goxKOVATreeViewUtils::search(holder);
        else
            logicCmd->callWorkbench(holder);
        break;
    }
    case kinKOVAUIUpdateSelectionActionID:
    case kinKOVAUIForceUpdateSelectionActionID:
    case kinKOVAUIUpdateTableActionID:
    case kinKOVAUIForceUpdateTableActionID:
    case kinKOVAUIUpdateTableContentActionID:
    case kinKOVAUIForceUpdateTableContentActionID: {
        IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context);
        if (!logicDocCmd) {
            goxAssert::method(GOX_SITE, "logicDocCmd");
            return;
        }
        // The six update actions differ only in two choices, content and forced. For the forced
        // table content update, content is true, so the third option is false while forced and
        // tryTableContent are true. For the plain selection update all three are the other way
        // round.
        const bool content = action == kinKOVAUIUpdateTableContentActionID ||
                             action == kinKOVAUIForceUpdateTableContentActionID;
        goxUpdateOptions options(true, true, !content, start, end);
        options.forced = action == kinKOVAUIForceUpdateSelectionActionID || action == kinKOVAUIForceUpdateTableActionID ||
                         action == kinKOVAUIForceUpdateTableContentActionID;
        options.tryTableContent = content;
        logicDocCmd->update(options, item);
        break;
    }
    case kinKOVAUIWritebackSelectionActionID: {
        IinKOVALogicCmd* logicCmd = IinKOVALogicCmd::query();
        if (!logicCmd) {
            goxAssert::method(GOX_SITE, "logicCmd");
            return;
        }
        const IinKOVALogicCmd::UpdateDataMap updates = logicCmd->getWritebackData(item, start, end);
        // With nothing to write back, the flow stops before touching the update model, so its
        // earlier data stays and no result dialog appears.
        if (updates.empty())
            return;
        // The update model is reached through static calls and shared, so the order matters: the
        // new data goes in first, then all of it is selected, then it is written. The result
        // dialog opens only after the write.
        goxDBUpdateModel::setUpdateData(updates);
        goxDBUpdateModel::selectAll();
        goxDBUpdateModel::writeUpdatesToDB(goxWorkspaceID(), false);
        inKOVAUIUtils::showDialog(kinKOVAWriteResultsDialogRsrcID, true);
        break;
    }
    case kinKOVAUIMarkAsPlaceActionID: {
        // This case joins both selections: the object comes from the structure tree, and the suite
        // applies it to the layout selection. The item and range read above are not used.
        goxKOVAPageItemDataHolder holder;
        goxKOVATreeViewUtils::getFirstSelection(holder);
        suite->markAsPlaceOf(holder.objectRef);
        break;
    }
    case kinKOVAUISetStatusActionID: {
        goxKOVAPageItemDataHolder holder;
        // The data is read in full, changed in one field and applied again, so the other fields go
        // back with the values they had. A selection with status 2 gets 3.
        suite->getinKOVAPageItemData(holder);
        holder.statusRecord = inKOVAUIActionComponentFlowsLocal::toggledStatus(holder.statusRecord);
        suite->applyinKOVAPageItemData(holder);
        break;
    }
    default:
        break;
    }
}

// ---- converting to server links ----

void inKOVAUIActionComponent::doConvertToKOVALinks(host::ActiveContext* context)
{
    using Dialog = inKOVAUIConvertToKOVALinksDialogController;
    // The tree selection is taken before the document is changed or a dialog opens, so the later
    // steps work on the nodes selected when the action was started.
    const std::vector<goxNodeValue> nodes = goxKOVATreeViewUtils::getSelected();
    goxXMLElement request;
    request.setElement(L"convertToKOVALinks");
    IinKOVALogicDocCmd* logicDocCmd = inKOVAUIActionSupport::documentCommand(context);
    if (!logicDocCmd) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return;
    }
    // A conversion makes the document a product template; a cancel puts the level back.
    goxKOVADocDataHolder document = logicDocCmd->getDocData();
    // The old level is kept apart because the holder itself is overwritten below. The flag raised
    // records whether there is anything to put back, so a document that already was a product
    // template is not written at all.
    const goxKOVADocDataHolder::DataChoice level = document.dataLevel;
    const bool raised = level != goxKOVADocDataHolder::PRODUCT_TEMPLATE;
    if (raised) {
        document.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
        // The raised level is stored before the dialog opens and before the script runs, so both
        // already meet the document as a product template.
        logicDocCmd->setDocData(document, false);
    }

    const std::u16string title = host::Session::current().translate(goxKOVAStringUtils::toUTF16(
        goxKOVAStringUtils::fromUTF8(inKOVAUIActionComponentFlowsLocal::convertTitleKey(fConvertMode))));
    // Only a single selected node leads to the dialog. With none or several, the request stays the
    // bare convertToKOVALinks element and goes to the script without asking, so there is no cancel
    // on that path.
    if (nodes.size() == 1) {
        const goxNodeValue& node = nodes.front();
        IinKOVAUISuite* suite = inKOVAUIActionSupport::querySuite(context);
        // Tags are possible only if the layout selection can take text or asset data and the tree
        // node is an attribute, asset or table. If either part fails, the dialog is given a null
        // suite.
        const bool tags = suite &&
                          (suite->canApplyinKOVATemplateTextFrameData() || suite->canApplyinKOVATemplateAssetFrameData()) &&
                          (node.type == goxNodeValue::attributeNode || node.type == goxNodeValue::assetNode ||
                           node.type == goxNodeValue::tableNode);
        // The dialog's settings and its outcome are static members, so they have to be set up
        // before it is shown, and sMode and the request read only after it has closed.
        Dialog::initializeSettings(tags ? suite : nullptr, node);
        inKOVAUIUtils::showDialog(kinKOVAConvertToLinksDialogRsrcID, true, title);
        if (Dialog::sMode == Dialog::kCancelled) {
            if (raised) {
                document.dataLevel = level;
                logicDocCmd->setDocData(document, false);
            }
            return;
        }
        // The dialog's request replaces the bare element built at the start.
        request = Dialog::getConvertRequest();
    }

    // The argument's name must match the variable used in kConvertScript; changing one without the
    // other leaves the script without its request. The mode passed on selects only the alert's
    // title, not which counts are shown.
    showConvertResult(handleScript(inKOVAUIActionComponentFlowsLocal::kConvertScript,
                                   {{"request", request.toString(goxXMLElement::HIERARCHY)}}),
                      fConvertMode);
}

bool inKOVAUIActionComponent::showConvertResult(const std::wstring& reply, bool convertMode)
{
    const std::wstring lines = inKOVAUIActionComponentFlowsLocal::convertResultLines(reply);
    if (lines.empty())
        return false;
    goxShowAlert::method(GOX_SITE, inKOVAUIActionComponentFlowsLocal::convertTitleKey(convertMode), lines,
                         goxLog::info);
    return true;
}

// ---- scripts and editors ----

std::wstring handleScript(const std::wstring& script, const inKOVAUIScriptArguments& arguments)
{
    goxTraceFlow::method(GOX_SITE, "inKOVAUIActionComponent", "%ls", script.c_str());
    for (const auto& [name, value] : arguments)
        goxTraceFlow::method(GOX_SITE, "inKOVAUIActionComponent", "%s = %ls", name.c_str(), value.c_str());
    // Script utilities, manager, engine and runner are each obtained from the one before, so each
    // is checked in turn. A failure is returned as plain text, not thrown, and callers can tell it
    // from a script's answer only by its wording.
    const auto* scriptUtils = host::QueryUtils<host::ScriptUtils>();
    const host::ScriptManager* manager = scriptUtils ? scriptUtils->QueryScriptManager(host::kJavaScriptLanguage) : nullptr;
    if (!manager) {
        goxAssert::method(GOX_SITE, "scriptManager");
        return L"Failed to get IScriptManager interface";
    }
    const host::IScriptEngine* engine = manager->QueryDefaultEngine();
    if (!engine) {
        goxAssert::method(GOX_SITE, "scriptEngine");
        return L"Failed to get IScriptEngine interface";
    }
    std::unique_ptr<host::IScriptRunner> runner = engine->QueryScriptRunner();
    if (!runner) {
        goxAssert::method(GOX_SITE, "scriptRunner");
        return L"Failed to get IScriptRunner interface";
    }
    host::RunScriptParams params;
    // Values travel as string data beside the script, so quotes or line breaks in them need no
    // escaping.
    for (const auto& [name, value] : arguments)
        params.AddArgument(name, host::ScriptData::string(goxKOVAStringUtils::toUTF16(value)));
    if (runner->RunScript(goxKOVAStringUtils::toUTF16(script), params) != host::kSuccess)
        return L"handleScript failed to run script \"" + script + L"\"";
    // The answer is read from the same params object that carried the arguments in, and only after
    // a successful run.
    const host::IScriptRequestData* requestData = params.QueryScriptRequestData();
    const host::IScript* target = params.QueryTarget();
    host::ScriptData answer;
    // A script that ran but returned nothing is still a success, hence "OK" instead of a failure
    // text. The host's text is UTF-16 and is converted for the callers below.
    if (!requestData || !target || requestData->GetFirstReturnData(*target, answer) != host::kSuccess)
        return L"OK";
    host::PMString text;
    answer.GetPMString(text);
    return goxKOVAStringUtils::fromUTF16(text.text());
}

std::wstring getEditor(host::ui::Widget* widget)
{
    const auto* widgetUtils = host::QueryUtils<host::ui::WidgetUtils>();
    // A null widget or missing widget utilities give a null view here, which ends in the structure
    // editor.
    host::ui::Widget* publicationView =
        widget && widgetUtils ? widgetUtils->QueryRelatedWidget(widget, kinKOVAPublicationViewPanelWidgetID) : nullptr;
    // Finding the related widget is not enough: it must also offer a control view to count as the
    // publication view.
    if (publicationView && publicationView->query<host::ui::ControlView>())
        return goxKOVAURL::PUBLICATION_EDITOR;
    return goxKOVAURL::STRUCTURE_EDITOR;
}
