/*
 * Answers the script calls made on the plug-in's application-level preference object. HandleMethod
 * receives a call with its method ID and passes it to one handler, which reads its parameters from
 * the request, does the work through the command interface, the document cache or the application
 * preferences, and writes any result back into the request. A required parameter that cannot be
 * read ends the handler before it has changed anything. The handlers keep no state in the
 * provider; what lasts between calls lives in the session workspace and in the documents.
 * dictionary() declares to the host the same IDs that the handlers read, and registerWith hands
 * both over together, so an ID, its reader and its declaration have to change together.
 */
#include "inKOVALogicCmdScriptProvider.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "IinKOVALogicCmd.h"
#include "goxCachedDoc.h"
#include "goxDocument.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxObjectDetail.h"
#include "goxObjectDetailRequest.h"
#include "goxObjectRetrievalInterface.h"
#include "goxPerformance.h"
#include "goxXMLActionHandler.h"
#include "goxXMLElement.h"
#include "host/CmdUtils.h"
#include "host/LayoutUtils.h"
#include "host/PlugInManager.h"
#include "host/Session.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicAppPersistData.h"
#include "inKOVALogicErrorStringService.h"
#include "inKOVALogicID.h"
#include "inKOVALogicDocScriptProvider.h"
#include "inKOVALogicPageItemDataHolderScriptProvider.h"
#include "inKOVALogicPageItemScriptProvider.h"
#include "inKOVALogicPageScriptProvider.h"
#include "inKOVALogicScriptDictionary.h"
#include "inKOVALogicScriptEventProvider.h"
#include "inKOVALogicScriptIDs.h"
#include "inKOVALogicScriptUtils.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

using Utils = inKOVALogicScriptUtils;
using Factory = inKOVALogicScriptUtils_Factory;
using host::scriptID;

// Parameters.
constexpr host::ScriptID kServer = scriptID("iKsr"), kUser = scriptID("iKus"), kPassword = scriptID("iKpw"),
                         kProxyServer = scriptID("iKps"), kProxyPort = scriptID("iKpn"), kProxyUser = scriptID("iKpu"),
                         kProxyPassword = scriptID("iKpp"), kPreferenceKey = scriptID("iKpf"),
                         kValueName = scriptID("pnam"), kValue = scriptID("Xatv"), kFilePath = scriptID("iKfn"),
                         kDocOption = scriptID("iKdo");

// The session workspace and its application preferences; null (with the assertion) when either is
// missing.
const inKOVALogicAppPersistData* appPersistData(host::UIDRef& workspace)
{
    // Without a session the reference becomes gNull, which has no database, so the test below
    // catches a missing session and a missing workspace alike.
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    workspace = session ? session->GetSessionWorkspace() : host::UIDRef::gNull;
    if (!workspace.GetDataBase()) {
        goxAssert::method(GOX_SITE, "workspace");
        return nullptr;
    }
    // The preferences are an interface on the workspace's own UID. The caller's reference is
    // already set by now, and loading preferences needs it later as the item of its command.
    const auto* data = workspace.GetDataBase()->query<inKOVALogicAppPersistData>(workspace.GetUID());
    if (!data)
        goxAssert::method(GOX_SITE, "logicAppData");
    return data;
}

// A script-given preferences file names the process folder, whose working folders the plug-in
// empties: only an absolute path of an existing folder other than the file system's root is
// taken. A file without a folder keeps the default one.
bool isAcceptableProcessFolder(const goxKOVAAppDataHolder& holder)
{
    // The folder is the PF attribute of the holder's XML form.
    const std::wstring folder = holder.toXML().getAttrValue(L"PF");
    if (folder.empty())
        return true;
    const std::filesystem::path path(goxKOVAStringUtils::toUTF8(folder));
    // The overloads taking an error code report a failing file system through it instead of
    // throwing, so an unreadable path is simply refused.
    std::error_code ec;
    if (!path.is_absolute() || !std::filesystem::is_directory(path, ec))
        return false;
    // Resolving links and dot segments first keeps the root from slipping through under another
    // name: "/usr/.." is absolute and an existing folder, but resolves to "/" and is refused. A
    // path that cannot be resolved sets the code and is refused too.
    const std::filesystem::path resolved = std::filesystem::canonical(path, ec);
    return !ec && resolved != resolved.root_path();
}

// The object parameters of MountPlannedPage and OpenDBDoc in their order; the first failing
// reader ends the reading with its code.
struct ObjectParameters {
    std::wstring context, workspace, objectID, objectType;
    bool read(host::IScriptRequestData* request, host::ErrorCode& error)
    {
        using namespace inKOVALogicScriptIDs;
        return Utils::get(context, kContextID, request, error) && Utils::get(workspace, kWorkspaceID, request, error) &&
               Utils::get(objectID, kObjectID, request, error) && Utils::get(objectType, kObjectTypeID, request, error);
    }
};

// A preferences file holds one element of a few hundred bytes; anything much larger is not one.
constexpr size_t kMaxPreferencesFileSize = goxKOVAAssetUtils::kMaxSettingsFileSize;

// Reads a preferences file whole: only a regular file (a device such as /dev/zero never ends, a
// FIFO blocks the opening), of at most kMaxPreferencesFileSize bytes, the name followed as given.
// False with the reason in `error` otherwise.
bool readPreferencesFile(const std::string& path, std::string& text, std::string& error)
{
    // The helper answers with an errno value, zero meaning success. Two values get a wording of
    // their own below, because the system's general text for them would not tell the user what is
    // wrong with the file.
    const int failure = goxKOVAAssetUtils::readRegularFile(path, text, kMaxPreferencesFileSize, true);
    if (failure == EINVAL)
        error = "not a regular file";
    else if (failure == EFBIG)
        error = "larger than " + std::to_string(kMaxPreferencesFileSize / 1024 / 1024) + " MB, too large for a preferences file";
    else if (failure != 0)
        error = std::strerror(failure);
    return failure == 0;
}

// The text after what may come before an XML document's element: white space, an XML
// declaration or another processing instruction, comments, a document type declaration.
std::string withoutProlog(const std::string& text)
{
    // Everything before this position has been skipped, and each pass of the loop skips one item.
    // The position never goes beyond the text's size, which compare and substr require, as they
    // throw past it.
    size_t at = 0;
    for (;;) {
        // The cast matters: isspace is undefined for negative values, which a plain char can hold
        // for the bytes of non-ASCII text.
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        // Picks the closing mark that belongs to the item starting here. At the end of the text
        // the compared part is empty, nothing matches, and the result is an empty string.
        const char* close = text.compare(at, 2, "<?") == 0          ? "?>"
                            : text.compare(at, 4, "<!--") == 0      ? "-->"
                            : text.compare(at, 9, "<!DOCTYPE") == 0 ? ">"
                                                                    : nullptr;
        if (!close)
            return text.substr(at);
        // The search starts behind the two opening characters, so that in "<?>" the question mark
        // is not taken for the start of the closing mark as well.
        const size_t end = text.find(close, at + 2);
        // An item that is not closed leaves no element to read; the empty result makes the loading
        // refuse the file.
        if (end == std::string::npos)
            return std::string();
        // For "<?xml?><A/>" the closing mark is found at 5 and is two characters long, so the next
        // pass starts at 7, on "<A/>".
        at = end + std::strlen(close);
    }
}

} // namespace

inKOVALogicCmdScriptProvider::inKOVALogicCmdScriptProvider()
{
    // Ties the object's class to the application property under the same two IDs that dictionary()
    // declares; scripts reach the methods through that property.
    DefinePreference(kObject, kProperty, host::IID_IPREFSSCRIPTOBJECT);
}

// Runs the handler for the method ID and returns its code, with one translation at the end. An ID
// without a handler gives kScriptFailure.
host::ErrorCode inKOVALogicCmdScriptProvider::HandleMethod(ScriptID methodID, Request* request, host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    // What the call answers on failure (its error's cause, an error frame) names what it met.
    const goxLog::ErrorScope errors;
    goxTraceFlow::method(GOX_SITE, "logicCmd", "script method ID %d start\n", static_cast<int32_t>(methodID));
    ErrorCode result = kScriptFailure;
    {
        // The inner block ends this item's life before the closing trace line is written, so the
        // item spans just the handler and the translation of its code.
        goxPerformance::Item item(goxPerformance::SCRIPT_ACTION, Utils::getScriptMethodName(request, methodID));
        switch (methodID) {
        case kDBConnect: result = handleEvent_DBConnect(request, target, methodID); break;
        case kXMLAction: result = handleEvent_XMLAction(request, target, methodID); break;
        case kGetPreference: result = handleEvent_GetPreference(request, target, methodID); break;
        // Setting a value and loading preferences give the script no result, so these two handlers
        // do not take the method ID that setReturnValue needs.
        case kSetValue: result = handleEvent_SetValue(request, target); break;
        case kLoadPreferences: result = handleEvent_LoadPreferences(request, target); break;
        case kMountPlannedPage: result = handleEvent_MountPlannedPage(request, target, methodID); break;
        case kOpenDBDoc: result = handleEvent_OpenDBDoc(request, target, methodID); break;
        default: result = kScriptFailure; break;
        }
        // Handlers use kHostFailure for their internal failures, such as a missing workspace; the
        // script gets kScriptFailure in its place.
        if (result == kHostFailure)
            result = kScriptFailure;
    }
    goxTraceFlow::method(GOX_SITE, "logicCmd", "script method ID %d ended. Result %d\n", static_cast<int32_t>(methodID),
                         static_cast<int32_t>(result));
    return result;
}

// Logs in to the server and returns a boolean. A refused login is a normal result, false with
// kSuccess; an error code comes back just for a null request or target or an unreadable server,
// user or password.
host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_DBConnect(Request* request, host::IScript* target,
                                                                    ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    if (!request || !target)
        return kScriptParameterMissing;
    ErrorCode error = kHostFailure;
    std::wstring server, user, proxyServer, proxyUser;
    host::PMString password, proxyPassword;
    if (!Utils::get(server, kServer, request, error) || !Utils::get(user, kUser, request, error) ||
        !Utils::getPMString(password, kPassword, request, error))
        return error;
    // The port stays 0 when no proxy server is given.
    int32_t proxyPort = 0;
    // The proxy's port, user and password count only with a proxy server.
    ErrorCode ignored = 0;
    // The optional readers put their codes into a variable nobody looks at, so a call without
    // proxy parameters goes on as a direct login.
    if (Utils::get(proxyServer, kProxyServer, request, ignored)) {
        Utils::get(proxyPort, kProxyPort, request, ignored);
        Utils::get(proxyUser, kProxyUser, request, ignored);
        Utils::getPMString(proxyPassword, kProxyPassword, request, ignored);
    }
    // Both passwords are encoded before they are handed on; authenticate expects them in this
    // form, while the server and user names go as given.
    const std::string encodedPassword = inKOVAStringUtils::encodePassword(password);
    const std::string encodedProxyPassword = inKOVAStringUtils::encodePassword(proxyPassword);
    // Monitoring starts ahead of the login, so that what the login logs falls within it.
    goxLog::it()->startLogMonitoring();
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    // A missing command interface counts as a failed login and gives the script false, not an
    // error.
    const bool loggedIn = commands && commands->authenticate(server, user, encodedPassword, proxyServer, proxyPort,
                                                             proxyUser, encodedProxyPassword);
    Utils::setReturnValue(request, target, methodID, host::ScriptData::boolean(loggedIn));
    return host::kSuccess;
}

// Passes the script's XML action string to the action handler and returns its answer as a string.
// The target is merely counted and takes no part in the action.
host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_XMLAction(Request* request, host::IScript* target,
                                                                    ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    // A null target is an empty list: not exactly one object.
    if (!request || host::MakeUIDList(target).size() != 1)
        return kScriptFailure;
    ErrorCode error = kHostFailure;
    std::wstring action;
    if (!Utils::get(action, kXMLActionString, request, error))
        return error;
    // The answer is not examined here: the call succeeds whatever it holds, so a script has to
    // read the answer itself to learn how the action went.
    const std::wstring answer = goxXMLActionHandler::perform(action);
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(answer));
    return host::kSuccess;
}

host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_GetPreference(Request* request, host::IScript* target,
                                                                        ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    if (!request || !target)
        return kScriptParameterMissing;
    host::UIDRef workspace;
    // The workspace reference is filled as a by-product and not used further; reading needs just
    // the data.
    const inKOVALogicAppPersistData* data = appPersistData(workspace);
    if (!data)
        return kHostFailure;
    ErrorCode error = kHostFailure;
    std::wstring key;
    if (!Utils::get(key, kPreferenceKey, request, error))
        return error;
    std::wstring value;
    // The lookup's outcome is not reported: the value starts empty and is returned as the lookup
    // leaves it, with kSuccess.
    data->getData().getPreference(key, value);
    Utils::setReturnValue(request, target, methodID, Utils::stringValue(value));
    return host::kSuccess;
}

// Sets one preference by its attribute name. The change is made on a local holder and stored by
// the last call, so a refused value returns before anything is stored.
host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_SetValue(Request* request, host::IScript* target)
{
    if (!request || !target)
        return kScriptNothingDone;
    ErrorCode error = kScriptNothingDone;
    std::wstring key, value;
    if (!Utils::get(key, kValueName, request, error) || !Utils::get(value, kValue, request, error))
        return error;
    goxKOVAAppDataHolder holder = goxKOVAUtils::getKOVAAppDataHolder(false);
    goxXMLElement element = holder.toXML();
    // A value equal to the present one is not stored again, and the call still succeeds.
    if (element.getAttrValue(key) != value) {
        // Going through the XML form lets one method set a preference by name, without a setter
        // for each. The holder must be rebuilt from the element before the folder check, which
        // reads the holder.
        element.setAttrValue(key, value);
        holder.fromXML(element);
        // The process folder's working folders are emptied at every start: a script sets it to
        // what a preferences file may name, or not at all.
        if (key == L"PF" && !isAcceptableProcessFolder(holder)) {
            const std::string text = "the process folder must be an existing folder given by its full path, not the root: " +
                                     goxKOVAStringUtils::toUTF8(value);
            goxLogMessage::error(GOX_SITE, "%s\n", text.c_str());
            // With the host's error utility the script also gets the text; without it, just the
            // code. The log has the text either way.
            const auto* errors = host::QueryUtils<host::ScriptErrorUtils>();
            return errors ? errors->SetErrorText(request, kScriptParameterMissing, text) : kScriptParameterMissing;
        }
        goxKOVAUtils::setKOVAAppDataHolder(holder);
    }
    return host::kSuccess;
}

// Replaces the application preferences with those of a file. The text is read, trimmed and checked
// in full before the command is made, so a file refused on the way leaves the present preferences
// as they were.
host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_LoadPreferences(Request* request, host::IScript* target)
{
    using namespace inKOVALogicScriptIDs;
    if (!request || !target)
        return kScriptParameterMissing;
    host::UIDRef workspace;
    // The data itself is not needed here; the call checks that it exists and supplies the
    // workspace on which the command works.
    if (!appPersistData(workspace))
        return kHostFailure;
    ErrorCode error = kHostFailure;
    std::wstring path;
    if (!Utils::get(path, kFilePath, request, error))
        return error;
    // This fixed word stands for config.xml in the process folder, so a script can reload it
    // without knowing the path.
    if (path == L"Local_HOME_config")
        path = goxKOVAAssetUtils::getFilePath(goxKOVAAssetUtils::kProcessFolder, L"config.xml");
    std::string content, reason;
    if (!readPreferencesFile(goxKOVAStringUtils::toUTF8(path), content, reason)) {
        const std::string message = "cannot read the preferences file " + goxKOVAStringUtils::toUTF8(path) + ": " + reason;
        goxLogMessage::error(GOX_SITE, "%s\n", message.c_str());
        const auto* errors = host::QueryUtils<host::ScriptErrorUtils>();
        return errors ? errors->SetErrorText(request, kScriptFailure, message) : kScriptFailure;
    }
    // An editor may have saved the file with a UTF-8 byte order mark before the text.
    if (content.compare(0, 3, "\xEF\xBB\xBF") == 0)
        content.erase(0, 3);
    // The lines up to the first empty one, joined without their breaks.
    std::string text;
    // Joins the first block of lines. "<A\r\n b='1'/>\r\n\r\nnotes" gives "<A b='1'/>": the blank
    // that parts name and attribute comes from the indentation, as the breaks are dropped without
    // a substitute, and the notes are ignored.
    for (size_t start = 0; start < content.size();) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(start, end - start);
        // After a last line without a break this becomes the size plus one, which ends the loop.
        start = end + 1;
        // Dropping the carriage return first makes an empty line of a Windows file count as empty
        // in the next test.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A file that begins with an empty line therefore yields no text, and is refused below for
        // want of its element.
        if (line.empty())
            break;
        text += line;
    }
    // A hand-written file often starts with an XML declaration or a comment.
    text = withoutProlog(text);
    // A file without the preferences' element (any other text, a folder, an empty file) would
    // read as every preference at its default: it is refused and the preferences stay.
    goxXMLElement element;
    // This element serves just the name check; the holder is built afterwards from the same text.
    element.setString(goxKOVAStringUtils::fromUTF8(text));
    if (element.getElementName() != L"KOVAAPPDATA") {
        const std::string message = "no preferences loaded: the file holds no KOVAAPPDATA element: " + goxKOVAStringUtils::toUTF8(path);
        goxLogMessage::error(GOX_SITE, "%s\n", message.c_str());
        const auto* errors = host::QueryUtils<host::ScriptErrorUtils>();
        return errors ? errors->SetErrorText(request, kScriptFailure, message) : kScriptFailure;
    }
    const goxKOVAAppDataHolder holder(goxKOVAStringUtils::fromUTF8(text));
    // The reason goes to the log; the script gets the plain failure code, unlike in setValue,
    // where the text is attached to the error.
    if (!isAcceptableProcessFolder(holder)) {
        goxLogMessage::error(GOX_SITE, "The preferences' process folder must be an existing folder given by its full path, not the root: %ls\n",
                             holder.toXML().getAttrValue(L"PF").c_str());
        return kHostFailure;
    }
    // The handler owns the command until it returns; processing borrows the pointer.
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetAppDataCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return kHostFailure;
    }
    // The command carries a preferences interface of its own, which takes the new data to the
    // workspace. The data and the item list must both be set before the command is processed.
    auto* setData = setDataCmd->query<inKOVALogicAppPersistData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return kHostFailure;
    }
    setData->setData(holder);
    setDataCmd->SetItemList(host::UIDList(workspace));
    // A new process folder: the command moves the process's lock there (see inKOVASetAppDataCmd).
    if (!inKOVALogicUtils::processCommand(setDataCmd.get()))
        return kHostFailure;
    return host::kSuccess;
}

// Makes a document from a planned page and returns its script object. The optional variant ID
// narrows the plan first; without it the versions stay as retrieved.
host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_MountPlannedPage(Request* request, host::IScript* target,
                                                                           ScriptID methodID)
{
    using namespace inKOVALogicScriptIDs;
    if (!request || host::MakeUIDList(target).size() != 1)
        return kScriptFailure;
    ErrorCode error = kScriptNothingDone;
    ObjectParameters in;
    if (!in.read(request, error))
        return error;
    std::wstring variantID;
    ErrorCode ignored = 0;
    Utils::get(variantID, kVersionID, request, ignored);

    const goxObjectDetailRequest detailRequest(Factory::createWorkspaceID(in.workspace), Factory::createContextID(in.context),
                                               Factory::createKOVAObjectRef(in.objectID, in.objectType),
                                               Factory::createContextID(in.context), variantID, L"");
    goxObjectDetail detail = goxObjectRetrievalInterface::it()->getObjectDetail(detailRequest, true);
    // A reference into the detail, not a copy: narrowing the plan below changes the detail that is
    // handed to the commands.
    goxPagePlan& plan = detail.pagePlan;
    // With versions A, B and C, the variant B leaves just B, while an unknown D leaves all three.
    // The loop must end right after the assignment, which replaces the list it is walking through.
    if (!variantID.empty()) {
        for (const std::wstring& id : plan.versionObjectIDs) {
            if (id == variantID) {
                plan.versionObjectIDs = {variantID};
                break;
            }
        }
    }
    IinKOVALogicCmd* commands = IinKOVALogicCmd::query();
    if (!commands)
        return kScriptNothingDone;
    host::UIDRef made;
    if (!plan.useMarkets) {
        made = commands->createDocFromPlan(detail, detailRequest.context, detailRequest.workspace);
    } else {
        // This may change the variant ID to that of the parent variant, so it has to come before
        // the call that uses the ID.
        adaptToPriceVariant(plan, variantID);
        made = commands->createDocForVariant(detail, variantID);
    }
    if (made == host::UIDRef::gNull)
        return kScriptNothingDone;
    // The new document is wrapped so that it can go through the same result method as the cached
    // ones.
    goxDocument document(new inKOVADocumentHelper(made));
    return setDocScriptReturnValue(&document, request, target, methodID);
}

// Opens a server document in the way the option chooses and returns its script object. Options 0,
// 1 and 4 give the opened document itself, 2 and 3 a copy of it.
host::ErrorCode inKOVALogicCmdScriptProvider::handleEvent_OpenDBDoc(Request* request, host::IScript* target,
                                                                    ScriptID methodID)
{
    if (!request || !target)
        return kScriptParameterMissing;
    ErrorCode error = kScriptNothingDone;
    ObjectParameters in;
    int32_t option = 0;
    if (!in.read(request, error) || !Utils::get(option, kDocOption, request, error))
        return error;
    Utils::serverLog(L"Enter open db doc", false);
    const goxContextID contextID = Factory::createContextID(in.context);
    const goxWorkspaceID workspaceID = Factory::createWorkspaceID(in.workspace);
    const goxKOVAObjectRef object = Factory::createKOVAObjectRef(in.objectID, in.objectType);
    // Stays the answer when nothing could be opened or the option is unknown. The cases leave by
    // break and not by return, so that the closing log line is written after them too.
    ErrorCode result = kScriptNothingDone;
    std::unique_ptr<goxCachedDoc> cached;
    switch (option) {
    case 0:
    case 4:
        cached = goxCachedDoc::Factory::open(contextID, workspaceID, object,
                                             option == 0 ? goxCachedDoc::Factory::Template : goxCachedDoc::Factory::Document);
        if (cached) {
            // Must happen before the handler ends, since the cached document object is destroyed
            // then while the script goes on using the document.
            cached->setScriptManaged();
            result = setDocScriptReturnValue(cached.get(), request, target, methodID);
        }
        break;
    case 1:
        cached = goxCachedDoc::Factory::openPlanPublicationTemplate(contextID, workspaceID, object);
        if (cached) {
            cached->setScriptManaged();
            // The data level is reset before the script receives the document.
            clearDataChoice(cached.get());
            result = setDocScriptReturnValue(cached.get(), request, target, methodID);
        }
        break;
    case 2:
    case 3:
        cached = option == 2 ? goxCachedDoc::Factory::openPlanPublicationTemplate(contextID, workspaceID, object)
                             : goxCachedDoc::Factory::openPublicationTemplateFromVersion(contextID, workspaceID, object);
        if (cached) {
            // The copy is not tested here: clearDataChoice ignores a null document, and
            // setDocScriptReturnValue answers it with kScriptNothingDone.
            std::unique_ptr<goxDocument> copy = cached->openCopy();
            clearDataChoice(copy.get());
            result = setDocScriptReturnValue(copy.get(), request, target, methodID);
        }
        break;
    default:
        goxLogMessage::error(GOX_SITE, "invalid docOption %d", option);
        break;
    }
    Utils::serverLog(L"Done open db doc", false);
    return result;
}

host::ErrorCode inKOVALogicCmdScriptProvider::setDocScriptReturnValue(goxDocument* document, Request* request,
                                                                      host::IScript* target, ScriptID methodID)
{
    // One test covers a null document, a document without a helper and a helper of another kind,
    // because dynamic_cast gives null for the last two.
    const auto* helper = document ? dynamic_cast<const inKOVADocumentHelper*>(document->getHelper()) : nullptr;
    if (!helper) {
        goxAssert::method(GOX_SITE, "pDoc != 0 && pDoc->getDocumentHelper() != 0");
        return kScriptNothingDone;
    }
    const host::UIDRef ref = helper->getDocumentRef();
    // The script object sought is that of the database's root, which stands for the document as a
    // whole; a reference without a database is tried with its own UID.
    std::shared_ptr<host::IScript> script =
        host::QueryScriptObject(host::UIDRef(ref.GetDataBase(), ref.GetDataBase() ? ref.GetDataBase()->GetRootUID() : ref.GetUID()));
    if (!script) {
        goxAssert::method(GOX_SITE, "docScript");
        return kScriptNothingDone;
    }
    host::ScriptData data;
    data.SetObject(script);
    Utils::setReturnValue(request, target, methodID, data);
    return host::kSuccess;
}

// Take variant A with prices A1 and A2, and variant B. The ID B leaves B alone; the ID A2 leaves A
// with the single price A2 and changes the ID to A. An ID found nowhere leaves plan and ID
// untouched.
void inKOVALogicCmdScriptProvider::adaptToPriceVariant(goxPagePlan& plan, std::wstring& variantID)
{
    for (const goxPagePlan::Variant& variant : plan.variants) {
        if (variant.versionObjectID == variantID) {
            // The copy is made before the list is replaced, as the loop's reference points into
            // that list. For the same reason the method returns at once.
            goxPagePlan::Variant only;
            only.copyNoPrice(variant);
            plan.variants = {only};
            return;
        }
        for (const goxPagePlan::Variant& price : variant.priceVariants) {
            if (price.versionObjectID != variantID)
                continue;
            goxPagePlan::Variant only;
            only.copyNoPrice(variant);
            only.priceVariants = {price};
            // The parent's ID must be taken before the next line, which destroys the variant it is
            // read from.
            variantID = variant.versionObjectID;
            plan.variants = {only};
            return;
        }
    }
}

void inKOVALogicCmdScriptProvider::clearDataChoice(goxDocument* document)
{
    if (!document)
        return;
    // The holder is changed locally and written back whole, so its other settings stay and the
    // change counts from the write on.
    goxKOVADocDataHolder holder = document->getDocDataHolder();
    holder.dataLevel = goxKOVADocDataHolder::NO_CHOICE;
    document->setDocDataHolder(holder);
}

// Parameters marked optional with a final true are the ones whose readers ignore a failure; the
// two have to agree. Script names need not follow the IDs: "preferenceKey" is kPreferenceKey in
// getPreference but kValueName in setValue.
std::vector<host::ScriptClassInfo> inKOVALogicCmdScriptProvider::dictionary()
{
    using namespace inKOVALogicScriptIDs;
    using Kind = host::ScriptValueKind;
    using namespace inKOVALogicScriptDictionary;
    const host::ScriptElementInfo kovaLogic = property(kProperty, "kovaLogic", Kind::Object, true);
    // The four parameters that ObjectParameters reads, shared by both document methods. Each
    // method extends its own copy, so the variant ID and the document option do not mix.
    const std::vector<host::ScriptParameterInfo> object = {
        parameter(kContextID, "contextID", Kind::String), parameter(kWorkspaceID, "workspaceID", Kind::String),
        parameter(kObjectID, "objectID", Kind::String), parameter(kObjectTypeID, "objectTypeID", Kind::String)};
    std::vector<host::ScriptParameterInfo> mount = object;
    mount.push_back(parameter(kVersionID, "variantVersionObjectID", Kind::String, true));
    std::vector<host::ScriptParameterInfo> open = object;
    // Declared as a real number, like the proxy port, though the handler reads it into an integer.
    open.push_back(parameter(kDocOption, "documentOption", Kind::Real));
    return {
        {host::kScriptApplication, {kovaLogic}, {}},
        {kObject,
         {method(kDBConnect, "dbConnect",
                 {parameter(kServer, "server", Kind::String), parameter(kUser, "user", Kind::String),
                  parameter(kPassword, "password", Kind::String), parameter(kProxyServer, "proxyServer", Kind::String, true),
                  parameter(kProxyPort, "proxyPort", Kind::Real, true), parameter(kProxyUser, "proxyUser", Kind::String, true),
                  parameter(kProxyPassword, "proxyPassword", Kind::String, true)},
                 Kind::Boolean),
          method(kXMLAction, "xmlAction", {parameter(kXMLActionString, "xmlActionString", Kind::String)}, Kind::String),
          method(kGetPreference, "getPreference", {parameter(kPreferenceKey, "preferenceKey", Kind::String)}, Kind::String),
          method(kSetValue, "setValue",
                 {parameter(kValueName, "preferenceKey", Kind::String), parameter(kValue, "value", Kind::String)}, Kind::None),
          method(kLoadPreferences, "loadPreferences", {parameter(kFilePath, "filePath", Kind::String)}, Kind::None),
          method(kMountPlannedPage, "mountPlannedPage", mount, Kind::Object),
          method(kOpenDBDoc, "openDBDoc", open, Kind::Object)},
         "KOVA logic object"},
    };
}

// Stops at the first registration that is refused and returns false; what was registered before it
// is not withdrawn here.
bool inKOVALogicCmdScriptProvider::registerWith(host::PlugInRegistrar& registrar)
{
    if (!registrar.registerImplementation(kinKOVALogicErrorStringServiceImpl, "kinKOVALogicErrorStringServiceImpl"))
        return false;
    // The service answers for the 256 codes from the plug-in's prefix up to the prefix plus 255.
    registrar.addErrorStringService(kinKOVALogicPrefix, kinKOVALogicPrefix + 0xff,
                                    std::make_unique<inKOVALogicErrorStringService>());
    return registrar.addScriptProvider(kinKOVALogicCmdScriptProviderImpl, "kinKOVALogicCmdScriptProviderImpl",
                                       std::make_unique<inKOVALogicCmdScriptProvider>(), dictionary()) &&
           inKOVALogicPageItemScriptProvider::registerWith(registrar) &&
           inKOVALogicPageScriptProvider::registerWith(registrar) &&
           inKOVALogicDocScriptProvider::registerWith(registrar) &&
           inKOVALogicScriptEventProvider::registerWith(registrar) &&
           inKOVALogicPageItemDataHolderScriptProvider::registerWith(registrar);
}
