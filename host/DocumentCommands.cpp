/*
 * Carries out opening, saving, copying and closing of documents by passing each request to the
 * current session. The commands, the file handler and the layout helper check that the document is
 * open before they save it, and report a failed open or save through the session's global error
 * code. A save command goes through DocFileHandler, which asks CanSave's question separately from
 * Save. Two further interfaces, added to the document class at registration, list the document's
 * windows and recompose its stories.
 */
#include "host/DocumentCommands.h"

#include "host/HostText.h"
#include "host/TextComposer.h"
#include "host/TextModel.h"

namespace host {

namespace {

// Whether a save of this kind was told to fail (Session::injectSaveFailure): the failure is then set as
// the global error code, and nothing is written.
bool failedAsTold(SaveKind kind)
{
    Session& session = Session::current();
    ErrorCode code = kSuccess;
    std::u16string text;
    if (!session.takeSaveFailure(kind, code, text))
        return false;
    session.SetGlobalErrorCode(code, text);
    return true;
}

} // namespace

// The file comes from the command's OpenFileCmdData. On success the item list holds the root of
// the opened document, which is where the caller finds it; on failure the list is left alone.
void OpenDocCmd::Do()
{
    Session& session = Session::current();
    const OpenFileCmdData* data = query<OpenFileCmdData>();
    if (!data) {
        session.SetGlobalErrorCode(kFailure, u"the open-document command has no file");
        return;
    }
    std::string error;
    Database* document = session.openDocument(data->GetFile().GetPath(), error,
                                              data->GetOpenFlags() == OpenFileCmdData::kOpenCopy);
    if (!document) {
        session.SetGlobalErrorCode(kFailure, HostText::fromUTF8(error));
        return;
    }
    SetItemList(UIDList(document->GetRootRef()));
}

int32_t PresentationList::size() const
{
    return Session::current().windowCount(GetDataBase());
}

const ActiveContext* PresentationList::GetNthActiveContext(int32_t index) const
{
    // `seen` counts this document's windows only, as the comparison before it must hold first.
    // With windows of A, B and A, index 1 asked of A gives the third window. A negative or too
    // large index gives null.
    int32_t seen = 0;
    for (const auto& window : Session::current().presentations())
        if (window->document() == GetDataBase() && seen++ == index)
            return &window->activeContext();
    return nullptr;
}

void GlobalRecompose::RecomposeAllStories() const
{
    Database* db = GetDataBase();
    if (!db)
        return;
    TextEngine& engine = TextEngine::current();
    // liveUIDs returns a list of its own, so recomposing cannot disturb the loop.
    for (UID uid : db->liveUIDs())
        if (db->query<TextModel>(uid))
            engine.recompose(*db, uid);
}

bool DocFileHandler::CanSave() const
{
    Database* db = fDocument.GetDataBase();
    // isOpen is asked before `db` is dereferenced; keep this order, as a reference may outlive its
    // document.
    return db && Session::current().isOpen(db) && db->isSaved();
}

void DocFileHandler::Save(int32_t) const
{
    // A told failure comes before every check of the document, so it is reported even when there
    // is nothing to save.
    if (failedAsTold(SaveKind::Save))
        return;
    Session& session = Session::current();
    Database* db = fDocument.GetDataBase();
    std::string error;
    // Does not ask CanSave; callers do that first. If a check before saveDocument fails, `error`
    // is still empty and the general text is used.
    if (!db || !session.isOpen(db) || !session.saveDocument(*db, error))
        session.SetGlobalErrorCode(kFailure, HostText::fromUTF8(error.empty() ? "no document to save" : error));
}

void DocFileHandler::SaveACopy(const IDFile& file, int32_t) const
{
    if (failedAsTold(SaveKind::SaveACopy))
        return;
    Session& session = Session::current();
    // The document is held as const: writing a copy is not meant to change it or its own file.
    const Database* db = fDocument.GetDataBase();
    std::string error;
    if (!db || !session.isOpen(db) || file.IsEmpty() || !session.saveDocumentCopy(*db, file.GetPath(), error))
        session.SetGlobalErrorCode(kFailure, HostText::fromUTF8(error.empty() ? "no document to copy" : error));
}

std::unique_ptr<DocFileHandler> DocumentUtils::QueryDocFileHandler(const UIDRef& document) const
{
    Database* db = document.GetDataBase();
    // The application's own database gets no handler. A new document without a file does get one,
    // and CanSave then answers false.
    if (!db || db == &Session::current().appDatabase() || !Session::current().isOpen(db))
        return nullptr;
    return std::make_unique<DocFileHandler>(document);
}

void SaveDocCmd::Do()
{
    // Only the first item is saved. An empty list becomes the null reference, so GetRef(0) is not
    // called on it.
    const UIDRef document = GetItemList().empty() ? UIDRef::gNull : GetItemList().GetRef(0);
    DocFileHandler handler(document);
    if (!handler.CanSave()) {
        Session::current().SetGlobalErrorCode(kFailure, u"The document has no file of its own to save to.");
        return;
    }
    handler.Save(fUIFlags);
}

// The command is only prepared here and belongs to the caller; whether the document has a file is
// checked when it runs.
std::unique_ptr<Command> DocumentCommands::CreateSaveCommand(const UIDRef& document, int32_t uiFlags) const
{
    Database* db = document.GetDataBase();
    if (!db || db == &Session::current().appDatabase() || !Session::current().isOpen(db))
        return nullptr;
    auto command = std::make_unique<SaveDocCmd>(uiFlags);
    command->SetItemList(UIDList(document));
    return command;
}

ErrorCode SDKLayoutHelper::SaveDocumentAs(const UIDRef& document, const IDFile& file, int32_t)
{
    Session& session = Session::current();
    ErrorCode code = kSuccess;
    std::u16string text;
    // Does not use failedAsTold, because the code must also be returned to the caller.
    if (!session.takeSaveFailure(SaveKind::SaveAs, code, text)) {
        Database* db = document.GetDataBase();
        std::string error;
        if (db && session.isOpen(db) && !file.IsEmpty() && session.saveDocumentAs(*db, file.GetPath(), error))
            return kSuccess;
        code = kFailure;
        text = HostText::fromUTF8(error.empty() ? "no document to save" : error);
    }
    session.SetGlobalErrorCode(code, text);
    return code;
}

ErrorCode SDKLayoutHelper::CloseDocument(const UIDRef& document, bool save, int32_t, bool, int32_t closeMode)
{
    Session& session = Session::current();
    Database* db = document.GetDataBase();
    if (!db || !session.isOpen(db))
        return kFailure;
    std::string error;
    // Saving applies only to a document with its own file; one without is closed unsaved even when
    // `save` is set. If the save fails, the document stays open.
    if (save && db->isSaved() && !session.saveDocument(*db, error)) {
        session.SetGlobalErrorCode(kFailure, HostText::fromUTF8(error));
        return kFailure;
    }
    return session.closeDocument(db, closeMode) ? kSuccess : kFailure;
}

void SDKLayoutHelper::OpenLayoutWindow(const UIDRef& document)
{
    Session::current().openLayoutWindow(document.GetDataBase());
}

void registerDocumentCommands(ClassRegistry& registry)
{
    registry.registerInterface<OpenFileCmdData>("OpenFileCmdData", false);
    registry.registerInterface<PresentationList>("PresentationList", false);
    registry.registerInterface<GlobalRecompose>("GlobalRecompose", false);
    // The command's class must carry the file data, or OpenDocCmd::Do finds none and fails.
    registry.registerCommand(kOpenDocCmdBoss, "OpenDocCmd", [] { return std::make_unique<OpenDocCmd>(); },
                             {IID_IOPENFILECMDDATA});
    registry.addInterfaces(kDocBoss, {IID_IPRESENTATIONLIST, IID_IGLOBALRECOMPOSE});
}

} // namespace host
