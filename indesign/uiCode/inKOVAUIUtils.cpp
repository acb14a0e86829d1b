/*
 * Offers static helpers for the plug-in's user interface: opening dialogs, reading and writing the
 * document's KOVA data, saving, jumping to a page and switching the structure view. Changes to the
 * document data, saves and page jumps are made through host commands, which are created, filled
 * and then processed. Where such a command fails, the session's global error code is set back to
 * success so that the failure does not linger into later work. Missing host objects are mostly
 * reported by an assertion and end the helper early.
 */
#include "inKOVAUIUtils.h"

#include <memory>
#include <vector>

#include "IinKOVALogicDocCmd.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/DocumentCommands.h"
#include "host/Hierarchy.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "host/LayoutUtils.h"
#include "host/Presentation.h"
#include "host/Session.h"
#include "host/ui/Dialog.h"
#include "host/ui/Menus.h"
#include "host/ui/StructureView.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVAUIID.h"

namespace {

// The host's user-interface flags of the save command: save without asking.
constexpr int32_t kSaveUIFlags = 2;

} // namespace

void inKOVAUIUtils::showDialog(uint32_t dialogID, bool modal)
{
    openDialog(dialogID, modal, nullptr, nullptr);
}

void inKOVAUIUtils::showDialog(uint32_t dialogID, bool modal, const std::u16string& title)
{
    openDialog(dialogID, modal, &title, nullptr);
}

void inKOVAUIUtils::showDialog(uint32_t dialogID, bool modal, const std::u16string& title, bool flag)
{
    openDialog(dialogID, modal, &title, &flag);
}

// Common end of the showDialog overloads. A null title leaves the layout's own title and a null
// flag leaves the panel's value untouched; a pointer to false is different from null, as it does
// set the value.
void inKOVAUIUtils::openDialog(uint32_t dialogID, bool modal, const std::u16string* title, const bool* flag)
{
    host::ui::DialogMgr* dialogMgr = host::ui::DialogMgr::query();
    if (!dialogMgr) {
        goxAssert::method(GOX_SITE, "dialogMgr");
        return;
    }
    const host::ui::ResourceKey resource = host::ui::Layouts::resourceFor(kinKOVAUIPrefix, dialogID);
    host::ui::Dialog* dialog = dialogMgr->CreateNewDialog(
        resource, modal ? host::ui::Dialog::Modality::Modal : host::ui::Dialog::Modality::Modeless, 1, 1, 1);
    if (!dialog) {
        goxAssert::method(GOX_SITE, "dialog");
        return;
    }
    // Flag and title are put in place before Open, so the dialog has them from the start. If
    // either cannot be set, the function returns without opening the dialog.
    if (flag) {
        host::ui::Widget* panel = dialog->GetDialogPanel();
        host::ui::BoolData* boolData = panel ? panel->query<host::ui::BoolData>() : nullptr;
        if (!boolData) {
            goxAssert::method(GOX_SITE, "boolData");
            return;
        }
        boolData->Set(*flag);
    }
    if (title) {
        host::ui::Window* window = dialog->GetWindow();
        if (!window) {
            goxAssert::method(GOX_SITE, "window");
            return;
        }
        // A title may be a string key (as panels pass it) or text already translated; a key is
        // shown in the session's language, as the layout's own title is.
        window->SetTitle(host::Session::current().translate(*title));
    }
    dialog->Open();
}

void inKOVAUIUtils::showMountedItemsDialog(bool remount)
{
    const char16_t* key = remount ? u"0xa7b00kinKOVAUIMIRemountItemsDlgTitleKey" : u"0xa7b00kinKOVAUIMIUnlockItemsDlgTitleKey";
    // The one argument decides two things: the title, and the flag stored in the dialog's panel,
    // from which the dialog can tell remounting from unlocking.
    showDialog(kinKOVAMountedItemsDialogRsrcID, true, host::Session::current().translate(key), remount);
}

void inKOVAUIUtils::showDBUpdateDialog(bool writeBack)
{
    const char16_t* key = writeBack ? u"0xa7b00kinKOVAUIDBUWritebackDialogTitleKey" : u"0xa7b00kinKOVAUIDBUDialogTitleKey";
    showDialog(kinKOVADBUpdateDialogRsrcID, true, host::Session::current().translate(key), writeBack);
}

IinKOVALogicDocCmd* inKOVAUIUtils::queryDocCommand()
{
    // Uses the session's front document, whereas the overload with a context uses only that
    // context's document and does not fall back to the front one.
    host::Database* doc = host::Session::current().frontDocument();
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return nullptr;
    }
    return IinKOVALogicDocCmd::query(doc->GetRootRef());
}

IinKOVALogicDocCmd* inKOVAUIUtils::queryDocCommand(host::ActiveContext* context)
{
    host::Database* doc = context ? context->GetContextDocument() : nullptr;
    if (!doc) {
        goxAssert::method(GOX_SITE, "doc");
        return nullptr;
    }
    return IinKOVALogicDocCmd::query(doc->GetRootRef());
}

const goxKOVADocDataHolder& inKOVAUIUtils::getKOVADocDataHolder()
{
    // Static because the function returns a reference: a plain local would be gone by the time the
    // caller reads it. Callers get these default values when there is no document or no data, and
    // cannot tell them from real ones except by the assertion.
    static const goxKOVADocDataHolder defaultData;
    host::Database* document = host::ActiveContext::current().GetContextDocument();
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return defaultData;
    }
    const IinKOVALogicDocPersistData* logicDocData = document->query<IinKOVALogicDocPersistData>(document->GetRootUID());
    if (!logicDocData) {
        goxAssert::method(GOX_SITE, "logicDocData");
        return defaultData;
    }
    return logicDocData->getData();
}

void inKOVAUIUtils::setKOVADocData(const goxKOVADocDataHolder& holder)
{
    host::Database* document = host::ActiveContext::current().GetContextDocument();
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    // Only the overload called here reports whether the command succeeded; callers who need to
    // know should use it directly.
    setKOVADocData(document->GetRootRef(), holder);
}

bool inKOVAUIUtils::setKOVADocData(const host::UIDRef& document, const goxKOVADocDataHolder& holder)
{
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetDocDataCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return false;
    }
    // This is the command's own copy of the data interface, not the document's. It carries the new
    // values to the command, while the item list names the document to change.
    IinKOVALogicDocPersistData* setData = setDataCmd->query<IinKOVALogicDocPersistData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return false;
    }
    setData->setData(holder);
    setDataCmd->SetItemList(host::UIDList(document));
    if (host::CmdUtils::ProcessCommand(setDataCmd.get()) != host::kSuccess) {
        // The caller learns of the failure from the return value, so the session's error is
        // cleared.
        host::Session::current().SetGlobalErrorCode(host::kSuccess);
        return false;
    }
    return true;
}

bool inKOVAUIUtils::saveDocument(host::Database* document)
{
    host::Session& session = host::Session::current();
    const host::DocumentCommands* commands = host::QueryUtils<host::DocumentCommands>();
    std::unique_ptr<host::Command> save =
        commands && document ? commands->CreateSaveCommand(document->GetRootRef(), kSaveUIFlags) : nullptr;
    const host::ErrorCode code = host::CmdUtils::ProcessCommand(save.get());
    if (code == host::kSuccess)
        return true;
    // The error text is fetched before the code is reset, since it belongs to the error that the
    // reset removes.
    const std::string text = goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(session.GetGlobalErrorString()));
    session.SetGlobalErrorCode(host::kSuccess);
    goxReportError::method(GOX_SITE, "Process Command failed (%d : %s)\n", static_cast<int>(code), text.c_str());
    return false;
}

bool inKOVAUIUtils::checkForUnSavedDocument(host::Database* document)
{
    if (!document)
        return false;
    // Saves automatically only when the document already has a file and has changes. A document
    // never saved is not written here and ends at the alert below.
    if (goxKOVAUtils::getKOVAAppDataHolder().autoSaveBeforeDB && document->isSaved() && document->isModified()) {
        // No alert on this path, because saveDocument has already reported the error.
        if (!saveDocument(document))
            return false;
    }
    // Asked again after the possible save, so the result rests on the document's present state: it
    // must have a file and no open changes.
    if (document->isSaved() && !document->isModified())
        return true;
    goxShowAlert::method(GOX_SITE, "0xa7b00kinKOVAUISave2DiskB4DBkey", goxLog::error);
    return false;
}

void inKOVAUIUtils::scrollToPage(host::ActiveContext* context, int32_t pageNumber)
{
    host::Database* document = context ? context->GetContextDocument() : nullptr;
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    const host::PageList* pageList = document->query<host::PageList>(document->GetRootUID());
    if (!pageList) {
        goxAssert::method(GOX_SITE, "pageList");
        return;
    }
    host::UID page = host::kInvalidUID;
    // Stops at the first page that matches, so when sections repeat a number the earliest page in
    // the document wins.
    for (int32_t i = 0; i < pageList->GetPageCount() && page == host::kInvalidUID; ++i) {
        std::u16string pageString;
        const host::UID candidate = pageList->GetNthPageUID(i);
        pageList->GetPageString(candidate, &pageString, true);
        // Only a page string that is a whole decimal number matches (not "iv", not "A-3").
        const std::string digits = goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(pageString));
        // At most nine digits are let through, and 999999999 fits even a 32-bit long, so std::stol
        // cannot throw for range; the digit test rules out its other exception. Leading zeros do
        // no harm: "007" matches 7.
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 10 &&
            std::stol(digits) == pageNumber)
            page = candidate;
    }
    // An unknown page number is an ordinary outcome, so it ends without an assertion.
    if (page == host::kInvalidUID)
        return;
    const host::Hierarchy* pageHier = document->query<host::Hierarchy>(page);
    if (!pageHier) {
        goxAssert::method(GOX_SITE, "pageHier");
        return;
    }
    // The spread above the page.
    host::UID spread = pageHier->GetParentUID();
    // Climbs from parent to parent until an object has the Spread interface. An object without a
    // hierarchy, or the end of the chain, gives kInvalidUID and ends the loop.
    while (spread != host::kInvalidUID && !document->query<host::Spread>(spread)) {
        const host::Hierarchy* up = document->query<host::Hierarchy>(spread);
        spread = up ? up->GetParentUID() : host::kInvalidUID;
    }
    if (spread == host::kInvalidUID) {
        goxAssert::method(GOX_SITE, "spread");
        return;
    }
    // The context cannot be null here, because the document was obtained from it.
    host::LayoutView* view = context->GetContextView();
    const host::LayoutControlData* layoutControlData = view ? view->controlData() : nullptr;
    if (!layoutControlData) {
        goxAssert::method(GOX_SITE, "layoutControlData");
        return;
    }
    std::unique_ptr<host::Command> cmd = host::CmdUtils::CreateCommand(host::kSetSpreadCmdBoss);
    if (!cmd) {
        goxAssert::method(GOX_SITE, "cmd");
        return;
    }
    // The command needs both targets: the spread as its item and, further down, the page in its
    // UIDData.
    cmd->SetItemList(host::UIDList(host::UIDRef(document, spread)));
    host::BoolData* boolData = cmd->query<host::BoolData>();
    host::LayoutCmdData* layoutCmdData = cmd->query<host::LayoutCmdData>();
    host::UIDData* uidData = cmd->query<host::UIDData>();
    // All three interfaces are checked before the first is written, so a command is never
    // processed half filled.
    if (!boolData || !layoutCmdData || !uidData) {
        goxAssert::method(GOX_SITE, !boolData ? "boolData" : !layoutCmdData ? "layoutCmdData" : "uidData");
        return;
    }
    boolData->Set(false);
    layoutCmdData->Set(document->GetRootRef(), layoutControlData);
    uidData->Set(host::UIDRef(document, page));
    if (host::CmdUtils::ProcessCommand(cmd.get()) != host::kSuccess)
        host::Session::current().SetGlobalErrorCode(host::kSuccess);
}

void inKOVAUIUtils::saveTemplateAsDocument(host::ActiveContext* context)
{
    if (!context) {
        goxAssert::method(GOX_SITE, "pActiveContext");
        return;
    }
    IinKOVALogicDocCmd* logicDocCmd = queryDocCommand();
    if (!logicDocCmd)
        return;
    // A working copy: changes to it reach the document only through setDocData at the end, so the
    // early returns below leave the document's data as it was.
    goxKOVADocDataHolder data = logicDocCmd->getDocData();
    switch (data.dataLevel) {
    // Only the four template levels may go on; every other level gets the alert and nothing
    // changes.
    case goxKOVADocDataHolder::PRODUCT_TEMPLATE:
    case goxKOVADocDataHolder::PAGE_TEMPLATE:
    case goxKOVADocDataHolder::PUBLICATION_TEMPLATE:
    case goxKOVADocDataHolder::PRICE_TEMPLATE:
        break;
    default:
        host::ui::Alerts::ModalAlert(host::Session::current().translate(u"0xa7b00kinKOVAUIDocumentNotATemplateKey"),
                                     {u"OK"}, 1);
        return;
    }
    host::Database* document = context->GetContextDocument();
    if (!document) {
        goxAssert::method(GOX_SITE, "document");
        return;
    }
    const std::vector<host::ui::FileFilter> filters = {
        {u"indd", host::Session::current().translate(u"0xa7b00kinKOVAXMLFileFilterKey")}};
    std::string path;
    // Cancelling the file dialog ends here, before the path or the data is touched.
    if (!host::ui::Alerts::ChooseSaveFile(u"", u"document", filters, path))
        return;
    // The user's next save writes the document under the chosen name; nothing is written now.
    document->setFilePath(path);
    // The document stops being a template: it gets the plain document level, which the switch
    // above would refuse, and both object references are emptied so that it no longer points to
    // the template's objects.
    data.dataLevel = goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA;
    data.objectRef = goxKOVAObjectRef();
    data.parentObjectRef = goxKOVAObjectRef();
    logicDocCmd->setDocData(data, false);
}

bool inKOVAUIUtils::isUnderInCopy()
{
    // Only the second byte of the feature set is compared: 0x0203 becomes 0x0200 and gives true,
    // 0x0103 becomes 0x0100 and gives false.
    const uint16_t featureSet = static_cast<uint16_t>(host::Session::current().localeFeatureSet()) & 0xFF00;
    return featureSet == 0x0200 || featureSet == 0xFF00;
}

bool inKOVAUIUtils::structureViewShown()
{
    // Without a document command, and so also without a front document, the view counts as not
    // shown.
    if (!queryDocCommand()) {
        goxAssert::method(GOX_SITE, "logicDocCmd");
        return false;
    }
    const host::ui::StructureViewUtils* utils = host::QueryUtils<host::ui::StructureViewUtils>();
    const host::ui::StructureViewObject* current = utils ? utils->QueryCurrentObject() : nullptr;
    if (!current)
        return false;
    const host::ui::StructureShownData* shown = current->QueryShownData();
    // A structure view that exists but has no shown data is taken as shown, whereas a missing view
    // above gives false.
    if (!shown) {
        goxAssert::method(GOX_SITE, "structureIsShown");
        return true;
    }
    return shown->GetBool() == 1;
}

void inKOVAUIUtils::toggleStructureView()
{
    host::ActiveContext context = host::ActiveContext::current();
    // Runs the host's own menu action instead of setting a state, so the outcome depends on the
    // present one; callers wanting a definite state should ask structureViewShown first.
    host::ui::ActionManager::current().DoAction(&context, host::ui::kShowStructureActionID);
}
