/*
 * Binds a helper to one host document and answers questions about it through the host's database.
 * A successful open stores the document's reference and its file; the methods that read the
 * document start from that reference and look the database up afresh, because the document can
 * have been closed in the meantime. Document helpers, copies of saved documents and the close
 * itself go through inKOVADocumentHelper, built on the same reference. Closing does not clear the
 * reference, so isOpen, not a test for null, tells whether the document is still there.
 */
#include "inKOVACachedDocHelper.h"

#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/DocumentData.h"
#include "host/FileUtils.h"
#include "host/Session.h"
#include "inKOVACompatUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicUtils.h"
#include "inKOVAStringUtils.h"

namespace {

// The document's database while the document is open; a closed document's is gone.
host::Database* openDocumentDatabase(const host::UIDRef& document)
{
    // A stored pointer does not prove that the document is open, so it is handed out only when the
    // session confirms the database; callers treat null as "closed".
    host::Database* db = document.GetDataBase();
    return db && host::Session::current().isOpen(db) ? db : nullptr;
}

// Leaves no pending host error behind but a cancel.
void clearErrorButCancel()
{
    // An error left pending would be picked up by later code that reads the session's global
    // error, such as ensureSaved, and be taken for that code's own failure.
    host::Session& session = host::Session::current();
    const host::ErrorCode code = session.GetGlobalErrorCode();
    if (code != host::kSuccess && code != host::kCancel)
        session.SetGlobalErrorCode(host::kSuccess);
}

// Makes helpers that are bound to nothing yet: open has to succeed on one before its document
// methods are of use.
class CachedDocHelperFactory : public goxCachedDocHelper::Factory::Implementation {
public:
    std::unique_ptr<goxCachedDocHelper> createCachedDocHelper() override
    {
        return std::make_unique<inKOVACachedDocHelper>();
    }
};

} // namespace

goxCachedDocHelper::Factory::Implementation& inKOVACachedDocHelper::factory()
{
    // Built on the first call and shared from then on; it holds no state, so callers can keep the
    // reference.
    static CachedDocHelperFactory instance;
    return instance;
}

bool inKOVACachedDocHelper::open(const host::IDFile& file)
{
    if (file.IsEmpty() || !host::FileUtils::DoesFileExist(file))
        return false;
    std::unique_ptr<host::Command> openDocCmd = host::CmdUtils::CreateCommand(host::kOpenDocCmdBoss);
    if (!openDocCmd) {
        goxAssert::method(GOX_SITE, "openDocCmd");
        return false;
    }
    host::OpenFileCmdData* openFileCmdData = openDocCmd->query<host::OpenFileCmdData>();
    if (!openFileCmdData) {
        goxAssert::method(GOX_SITE, "openFileCmdData");
        return false;
    }
    openFileCmdData->Set(file, 0, 0, 0, 0);
    // The host's reason names the full path and what its reader met in the file: it goes to the
    // log, and the caller tells the user in words which document could not be opened.
    if (!inKOVALogicUtils::processCommand(openDocCmd.get(), false) || openDocCmd->GetItemList().size() != 1)
        return false;
    // Both members change only here, after the command succeeded with exactly one document, so a
    // failed open leaves the helper as it was. The file is kept because openCopy opens it again
    // for a document that was never saved.
    fDocument = openDocCmd->GetItemList().GetRef(0);
    fFile = file;
    return true;
}

bool inKOVACachedDocHelper::open(const std::wstring& path)
{
    goxTraceFlow::method(GOX_SITE, "inKOVALogic::inKOVACachedDocHelper", "Call to open template %s\n",
                         goxKOVAStringUtils::toUTF8(path).c_str());
    return open(host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(path)));
}

bool inKOVACachedDocHelper::isOpen() const
{
    host::Session* app = inKOVACompatUtils::getCurrentISession();
    if (!app) {
        goxAssert::method(GOX_SITE, "app");
        return false;
    }
    // Compares root references with the documents open now, so a reference left over from a closed
    // document finds no match.
    for (const auto& document : app->documents())
        if (document->GetRootRef() == fDocument)
            return true;
    return false;
}

void inKOVACachedDocHelper::close(bool deleteFile)
{
    if (fDocument == host::UIDRef::gNull)
        return;
    if (host::Database* db = openDocumentDatabase(fDocument)) {
        // A document that a window shows stays open, with its file.
        const host::PresentationList* windows = db->query<host::PresentationList>(fDocument.GetUID());
        if (windows && windows->size() > 0)
            return;
    }
    // The helper asserts and returns when the document is already closed; in that case no file
    // deletion is scheduled either.
    inKOVADocumentHelper(fDocument).closeDocument(1, deleteFile);
    clearErrorButCancel();
}

std::unique_ptr<goxDocumentHelper> inKOVACachedDocHelper::getDocumentHelper()
{
    // Null means that nothing was ever bound. A bound document that has since been closed still
    // gets a helper, whose own database lookups then fail.
    if (fDocument == host::UIDRef::gNull)
        return nullptr;
    return std::make_unique<inKOVADocumentHelper>(fDocument);
}

std::unique_ptr<goxDocumentHelper> inKOVACachedDocHelper::openCopy() const
{
    if (!isOpen())
        return nullptr;
    host::Database* db = openDocumentDatabase(fDocument);
    const host::DocumentData* theDoc = db ? db->query<host::DocumentData>(fDocument.GetUID()) : nullptr;
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return nullptr;
    }
    if (theDoc->IsSaved())
        return inKOVADocumentHelper(fDocument).openCopy();
    // Never saved: the downloaded file is opened once more.
    if (fFile.IsEmpty() || !host::FileUtils::DoesFileExist(fFile))
        return nullptr;
    // The temporary helper ends with this method, but the document it opened stays open: the
    // returned helper carries the reference, and closing that document is up to the caller.
    inKOVACachedDocHelper again;
    return again.open(fFile) ? again.getDocumentHelper() : nullptr;
}

goxAssetDetail inKOVACachedDocHelper::getBasicData() const
{
    // Filled only once both interfaces are found, so the caller gets either all three values or a
    // default detail.
    goxAssetDetail detail;
    host::Database* db = openDocumentDatabase(fDocument);
    const IinKOVALogicDocPersistData* docPersist = db ? db->query<IinKOVALogicDocPersistData>(fDocument.GetUID()) : nullptr;
    if (!docPersist) {
        goxAssert::method(GOX_SITE, "docPersist");
        return detail;
    }
    // The database needs no second check: docPersist can be non-null only when db is.
    const host::DocumentData* theDoc = db->query<host::DocumentData>(fDocument.GetUID());
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return detail;
    }
    detail.name = inKOVAStringUtils::toStdWstring(host::PMString(theDoc->GetName()), false);
    detail.object = docPersist->getData().objectRef;
    detail.version = docPersist->getData().versionID;
    return detail;
}

std::unique_ptr<goxCachedDocHelper> inKOVACachedDocHelper::clone() const
{
    // Both helpers refer to the same host document, so a close through one makes isOpen answer
    // false on the other as well.
    return std::make_unique<inKOVACachedDocHelper>(fDocument);
}

std::wstring inKOVACachedDocHelper::getFullPath(const std::wstring& folder, const std::wstring& name) const
{
    host::IDFile file = host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(folder));
    // One component: a name with separators or ".." stays inside the folder.
    host::FileUtils::AppendPath(&file, inKOVAStringUtils::toPMString(goxKOVAAssetUtils::safePathComponent(name)));
    return inKOVAStringUtils::toStdWstring(host::FileUtils::IDFileToPMString(file), false);
}

void inKOVACachedDocHelper::ensureSaved(const std::wstring& path)
{
    host::Database* db = openDocumentDatabase(fDocument);
    const host::DocumentData* theDoc = db ? db->query<host::DocumentData>(fDocument.GetUID()) : nullptr;
    if (!theDoc) {
        goxAssert::method(GOX_SITE, "theDoc");
        return;
    }
    // A document that already has a file is left alone, even when that file is not the one at
    // path.
    if (theDoc->IsSaved())
        return;
    const host::IDFile file = host::FileUtils::PMStringToSysFile(inKOVAStringUtils::toPMString(path));
    // The old file is not deleted first: the save replaces it only once the document is written
    // in full, so a failed save keeps it.
    if (host::FileUtils::DoesFileExist(file))
        goxLogMessage::info(GOX_SITE, "File %s replaced to ensure document is saved\n",
                            goxKOVAStringUtils::toUTF8(path).c_str());
    host::Session& session = host::Session::current();
    // A success from the call is not taken as final: the session's global error is read as well,
    // since a failure may show only there. A cancel stays pending for the caller.
    host::ErrorCode code = host::SDKLayoutHelper::SaveDocumentAs(fDocument, file, 0);
    if (code != host::kSuccess)
        goxReportError::method(GOX_SITE, "SaveDocument as returned error %d\n", static_cast<int>(code));
    else
        code = session.GetGlobalErrorCode();
    if (code != host::kSuccess && code != host::kCancel)
        session.SetGlobalErrorCode(host::kSuccess);
}
