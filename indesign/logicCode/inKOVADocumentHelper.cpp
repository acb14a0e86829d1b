// The document adaptor's own operations: construction and copies, opening, copies of the saved
// file, adopting an open document, closing (with the scheduled deletion of its file), saving,
// the file's bytes, the name, the stored document data and recomposition.
#include "inKOVADocumentHelper.h"

#include <cstdio>

#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLogMessage.h"
#include "goxPageItem.h"
#include "goxSectionPartIndex.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/DocumentData.h"
#include "host/FileUtils.h"
#include "host/LayoutUtils.h"
#include "host/Session.h"
#include "host/StringData.h"
#include "inKOVACompatUtils.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAStringUtils.h"

namespace {

// The reference's database while its document is open: a closed document's database is gone,
// and a helper keeps its reference after the close.
host::Database* openDatabase(const host::UIDRef& reference)
{
    // The session has to confirm the database before anyone queries it; the reference alone still
    // looks valid after a close.
    host::Database* db = reference.GetDataBase();
    return db && host::Session::current().isOpen(db) ? db : nullptr;
}

const host::DocumentData* queryDocument(const host::UIDRef& reference)
{
    // Null covers a null reference, a closed document and a missing interface alike, so callers
    // need a single check.
    host::Database* db = openDatabase(reference);
    return db ? db->query<host::DocumentData>(reference.GetUID()) : nullptr;
}

// Runs the open-document command on the file; the one document it opened, or UIDRef::gNull.
host::UIDRef openFile(const host::IDFile& file, int32_t openFlags)
{
    // Shared by open, which passes flags 0, and openCopy, which passes kOpenCopy. Every failure on
    // the way ends in UIDRef::gNull, so both callers test for that one value.
    std::unique_ptr<host::Command> openDocCmd = host::CmdUtils::CreateCommand(host::kOpenDocCmdBoss);
    if (!openDocCmd) {
        goxAssert::method(GOX_SITE, "openDocCmd");
        return host::UIDRef::gNull;
    }
    host::OpenFileCmdData* openFileCmdData = openDocCmd->query<host::OpenFileCmdData>();
    if (!openFileCmdData) {
        goxAssert::method(GOX_SITE, "openFileCmdData");
        return host::UIDRef::gNull;
    }
    openFileCmdData->Set(file, 0, openFlags, 0, 0);
    if (!inKOVALogicUtils::processCommand(openDocCmd.get()))
        return host::UIDRef::gNull;
    // The opened document is read from the command's item list; with none or several entries there
    // is no single document to answer, and the open counts as failed.
    if (openDocCmd->GetItemList().size() != 1)
        return host::UIDRef::gNull;
    return openDocCmd->GetItemList().GetRef(0);
}

host::IDFile fileOf(const std::wstring& path)
{
    return host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(path));
}

} // namespace

std::unique_ptr<goxDocumentHelper> inKOVADocumentHelper::clone() const
{
    // The clone shares the host document and does not copy it: a close or save through either
    // helper affects both.
    return std::make_unique<inKOVADocumentHelper>(fDocument);
}

bool inKOVADocumentHelper::isValid() const
{
    // Tests only whether a document was ever bound. closeDocument leaves the reference in place,
    // so this stays true after a close; methods that need the open document go through
    // openDatabase.
    return fDocument != host::UIDRef::gNull;
}

void inKOVADocumentHelper::openWindow() const
{
    host::SDKLayoutHelper::OpenLayoutWindow(fDocument);
}

bool inKOVADocumentHelper::open(const std::wstring& path, bool noWindow)
{
    // The result is held in a local first, so a failed open keeps the document bound before.
    const host::UIDRef opened = openFile(fileOf(path), 0);
    if (opened == host::UIDRef::gNull)
        return false;
    fDocument = opened;
    // The reference has to be assigned before this call, because openWindow shows whatever
    // fDocument names.
    if (!noWindow)
        openWindow();
    return true;
}

std::unique_ptr<goxDocumentHelper> inKOVADocumentHelper::openCopy() const
{
    // The copy is made from the file on disk, so it holds the state of the last save and not later
    // changes in the open document. This helper stays bound to the original; the copy gets a
    // helper of its own and no window.
    const host::DocumentData* theDoc = queryDocument(fDocument);
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return nullptr;
    }
    if (!theDoc->IsSaved()) {
        goxReportError::method(GOX_SITE, "Document has never been saved - can't open copy");
        return nullptr;
    }
    host::Database* db = openDatabase(fDocument);
    if (!db) {
        goxAssert::method(GOX_SITE, "db");
        return nullptr;
    }
    const host::UIDRef copy = openFile(host::IDFile(db->filePath()), host::OpenFileCmdData::kOpenCopy);
    if (copy == host::UIDRef::gNull)
        return nullptr;
    return std::make_unique<inKOVADocumentHelper>(copy);
}

bool inKOVADocumentHelper::adoptOpenDocument(const std::wstring& path)
{
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    if (!session) {
        goxAssert::method(GOX_SITE, "app");
        return false;
    }
    // Nothing is opened here: the session is asked for a document already open from that path.
    // When there is none, the helper keeps its earlier reference and the caller can turn to open.
    host::Database* open = session->findDocument(fileOf(path).GetPath());
    if (!open)
        return false;
    fDocument = open->GetRootRef();
    return true;
}

void inKOVADocumentHelper::closeDocument(bool deleteFile)
{
    // Mode 1 is also what inKOVACachedDocHelper::close passes.
    closeDocument(1, deleteFile);
}

void inKOVADocumentHelper::closeDocument(int32_t closeMode, bool deleteFile)
{
    // The order matters: path first, then close, then deletion. The path comes from the database,
    // which is gone once the document is closed.
    host::Database* db = openDatabase(fDocument);
    if (!db) {
        goxAssert::method(GOX_SITE, "db");
        return;
    }
    std::wstring path;
    if (deleteFile && !db->filePath().empty())
        path = inKOVAStringUtils::toStdWstring(inKOVACompatUtils::idFileToPath(host::IDFile(db->filePath())), false);
    // Past this point the document is being closed whatever follows; the early returns below only
    // mean that its file is kept.
    host::SDKLayoutHelper::CloseDocument(fDocument, false, 0, false, closeMode);
    if (!deleteFile)
        return;
    std::unique_ptr<host::Command> deleteFileCmd = host::CmdUtils::CreateCommand(kinKOVALogicDeleteFileCmdBoss);
    if (!deleteFileCmd) {
        goxAssert::method(GOX_SITE, "deleteFileCmd");
        return;
    }
    host::StringData* stringData = deleteFileCmd->query<host::StringData>();
    if (!stringData) {
        goxAssert::method(GOX_SITE, "stringData");
        return;
    }
    host::Session* session = inKOVACompatUtils::getCurrentISession();
    if (!session) {
        goxAssert::method(GOX_SITE, "workspace");
        return;
    }
    // The command acts on the session workspace, since the document itself can no longer serve as
    // a target.
    deleteFileCmd->SetItemList(host::UIDList(session->GetSessionWorkspace()));
    stringData->Set(inKOVAStringUtils::toPMString(path).text());
    // Scheduled, not processed: the file goes once the close has been carried out.
    host::CmdUtils::ScheduleCommand(std::move(deleteFileCmd));
}

void inKOVADocumentHelper::saveDocument() const
{
    const host::DocumentData* theDoc = queryDocument(fDocument);
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return;
    }
    // A document without a file has no place to be saved to; such a document needs saveDocumentAs
    // first.
    if (!theDoc->IsSaved()) {
        goxReportError::method(GOX_SITE, "Document has never been saved - can't save it");
        return;
    }
    const host::DocumentUtils* documentUtils = host::QueryUtils<host::DocumentUtils>();
    std::unique_ptr<host::DocFileHandler> docFileHandler =
        documentUtils ? documentUtils->QueryDocFileHandler(fDocument) : nullptr;
    if (!docFileHandler) {
        goxAssert::method(GOX_SITE, "docFileHandler");
        return;
    }
    // A document that the host will not save at the moment is passed over without a report.
    if (!docFileHandler->CanSave())
        return;
    docFileHandler->Save(0);
    // The outcome of the save is taken from the session's global error.
    inKOVALogicUtils::chkSuccess(host::Session::current().GetGlobalErrorCode(), "Error saving document %d\n");
}

bool inKOVADocumentHelper::saveDocumentAs(const std::wstring& path, bool inDocumentsFolder) const
{
    // Only the reference is checked here; the host call reports what goes wrong with the save
    // itself.
    if (!isValid())
        return false;
    host::IDFile target = fileOf(path);
    // With inDocumentsFolder the path is taken as relative to the documents folder, and the target
    // built from the path alone is discarded.
    if (inDocumentsFolder) {
        target = fileOf(goxKOVAUtils::getDocumentsFolder());
        host::FileUtils::AppendPath(&target, inKOVAStringUtils::toPMString(path));
    }
    host::Session& session = host::Session::current();
    host::ErrorCode result = host::SDKLayoutHelper::SaveDocumentAs(fDocument, target, 0);
    // A failure may show only in the session. If the call returns kSuccess while the session holds
    // error 7, result becomes 7: it is reported, cleared from the session, and the method answers
    // false. A cancel also answers false, but is neither reported nor cleared.
    if (result == host::kSuccess)
        result = session.GetGlobalErrorCode();
    if (result != host::kSuccess && result != host::kCancel) {
        session.SetGlobalErrorCode(host::kSuccess);
        goxReportError::method(GOX_SITE, "SaveDocumentAs returned error %d\n", static_cast<int>(result));
    }
    return result == host::kSuccess;
}

bool inKOVADocumentHelper::saveDocumentCopy(const std::wstring& path, std::wstring& failure) const
{
    // Emptied first, so that text from an earlier call cannot pass for this one's. False with an
    // empty failure means that the user cancelled; other failures leave a text.
    failure.clear();
    if (!isValid()) {
        failure = L"no document";
        return false;
    }
    const host::DocumentUtils* documentUtils = host::QueryUtils<host::DocumentUtils>();
    std::unique_ptr<host::DocFileHandler> docFileHandler =
        documentUtils ? documentUtils->QueryDocFileHandler(fDocument) : nullptr;
    if (!docFileHandler) {
        goxAssert::method(GOX_SITE, "docFileHandler");
        failure = L"the document has no file handler";
        return false;
    }
    host::Session& session = host::Session::current();
    docFileHandler->SaveACopy(fileOf(path), 0);
    // SaveACopy's outcome is read from the session, so an error still pending from before the call
    // would count as its failure.
    const host::ErrorCode result = session.GetGlobalErrorCode();
    if (result != host::kSuccess && result != host::kCancel) {
        // The host's own words for its failure ("cannot write ...: No space left on device").
        const std::u16string text = session.GetGlobalErrorString();
        failure = text.empty() ? L"SaveACopy returned error " + std::to_wstring(static_cast<int>(result))
                               : goxKOVAStringUtils::fromUTF16(text);
        // Cleared only after code and text have been taken, so that the error does not reach the
        // next operation; the caller learns of it through failure.
        session.SetGlobalErrorCode(host::kSuccess);
    }
    return result == host::kSuccess;
}

std::vector<unsigned char> inKOVADocumentHelper::getDocumentData() const
{
    // The bytes come from the file on disk, so changes since the last save are not among them. An
    // empty result can mean a closed document, a file that cannot be opened or read, or an empty
    // file.
    std::vector<unsigned char> bytes;
    host::Database* db = openDatabase(fDocument);
    if (!db) {
        goxAssert::method(GOX_SITE, "db");
        return bytes;
    }
    const host::IDFile file(db->filePath());
    FILE* in = inKOVACompatUtils::fopen(file, "rb", nullptr);
    if (!in)
        return bytes;
    // The size only spares reallocations; the loop below decides how much is read, so a wrong or
    // zero size does no harm to the result.
    const int64_t size = host::FileUtils::GetFileSize(file);
    if (size > 0)
        bytes.reserve(static_cast<size_t>(size));
    unsigned char block[1024];
    for (;;) {
        // A short block ends the loop. A file of 2500 bytes arrives as 1024, 1024 and 452; one of
        // 2048 bytes needs a third read, which yields 0 and adds nothing.
        const size_t got = std::fread(block, 1, sizeof block, in);
        bytes.insert(bytes.end(), block, block + got);
        if (got < sizeof block)
            break;
    }
    // A short block can mean the end of the file or a read error, and only ferror tells them
    // apart; it has to be asked before the file is closed. Bytes read up to an error are dropped,
    // so callers never get part of a document.
    if (std::ferror(in)) {
        goxReportError::method(GOX_SITE, "Error reading file %d", static_cast<int>(bytes.size()));
        bytes.clear();
    }
    std::fclose(in);
    return bytes;
}

std::wstring inKOVADocumentHelper::getDocumentName() const
{
    const host::DocumentData* theDoc = queryDocument(fDocument);
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return std::wstring();
    }
    host::PMString name(theDoc->GetName());
    // Normalized before the conversion, so that a letter stored with a separate accent does not
    // reach callers in that form.
    host::FileUtils::NormalizeUnComposedUnicodeChars(&name);
    return inKOVAStringUtils::toStdWstring(name, false);
}

const goxKOVADocDataHolder& inKOVADocumentHelper::getKOVADocData() const
{
    // The method answers a reference, so the fallback has to outlive the call; a local object
    // would be gone on return.
    static const goxKOVADocDataHolder empty;
    host::Database* db = openDatabase(fDocument);
    const IinKOVALogicDocPersistData* docPersist = db ? db->query<IinKOVALogicDocPersistData>(fDocument.GetUID()) : nullptr;
    if (!docPersist) {
        goxAssert::method(GOX_SITE, "docPersist");
        return empty;
    }
    return docPersist->getData();
}

void inKOVADocumentHelper::setKOVADocData(const goxKOVADocDataHolder& data)
{
    // The change runs as a host command instead of a direct write to the document. The command has
    // its own instance of the data interface, which carries the new values, and the document is
    // the item it acts on.
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetDocDataCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return;
    }
    IinKOVALogicDocPersistData* setData = setDataCmd->query<IinKOVALogicDocPersistData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return;
    }
    setData->setData(data);
    setDataCmd->SetItemList(host::UIDList(fDocument));
    inKOVALogicUtils::processCommand(setDataCmd.get());
}

void inKOVADocumentHelper::recomposeDocument() const
{
    host::Database* db = openDatabase(fDocument);
    // The interface is queried on the document's root, and the call then covers all of its
    // stories.
    const host::GlobalRecompose* globalRecompose = db ? db->query<host::GlobalRecompose>(fDocument.GetUID()) : nullptr;
    if (!globalRecompose) {
        goxAssert::method(GOX_SITE, "globalRecompose");
        return;
    }
    globalRecompose->RecomposeAllStories();
}

// Deletes the host frames behind the items; the vector keeps its entries. Frames of this document
// are gathered for one delete, frames of another database are deleted at once, and items with a
// different kind of helper destroy themselves.
void inKOVADocumentHelper::destroyItems(std::vector<std::unique_ptr<goxPageItem>>& items)
{
    // The frames go in one delete command: the host then saves its undo copies of what a delete
    // changes (the parent's list of children, the document's list of stories) once for all of
    // them instead of once per frame, each copy as long as the document is large.
    host::Database* db = documentDatabase();
    // A UID list belongs to one database, which is why a frame from another one cannot join it and
    // gets a list of its own below.
    host::UIDList frames(db);
    for (std::unique_ptr<goxPageItem>& item : items) {
        auto* helper = item ? dynamic_cast<inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
        if (!helper) {
            if (item)
                item->destroy();
            continue;
        }
        // The page item's helper gives up its frame here, before the delete; a null reference
        // means that there is nothing left to delete for this item.
        const host::UIDRef frame = helper->releaseForDestroy();
        if (frame == host::UIDRef::gNull)
            continue;
        if (frame.GetDataBase() == db)
            frames.Append(frame.GetUID());
        else
            inKOVAPageItemHelper::deleteItems(host::UIDList(frame));
    }
    // Dropped even when the list is empty, because the loop may already have deleted items one by
    // one.
    goxSectionPartIndex::drop();
    // With frames A, B and C and B locked, the joint delete fails, then A and C go singly and B
    // stays. The validity test in the loop skips a frame that has already vanished, for instance
    // along with one deleted before it.
    if (frames.empty() || inKOVAPageItemHelper::deleteItems(frames))
        return;
    // The host refused the whole list (a frame on a locked layer, say): each frame is deleted on
    // its own, so that the others still go.
    for (size_t i = 0; i < frames.size(); ++i)
        if (db->IsValidUID(frames[i]))
            inKOVAPageItemHelper::deleteItems(host::UIDList(db, {frames[i]}));
}
