// Saving the paginated document: the save positions at which it is cut, and the parts between
// them, each saved as a file of its own and written to the server under its section (the first
// part of a reused document back to that document's parent).
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"

namespace {

const wchar_t* const kDocumentExtension = L".indd";
const wchar_t* const kWorkingCopyName = L"AutoPageTemp.indd";

// The folder as a message shows it, without its closing separator.
std::wstring shown(std::wstring folder)
{
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    return folder;
}

enum class Claim { kMoved, kTaken, kFailed };

// Copies the file into a file made anew at `to`, across file systems; a copy that fails removes
// the file it made, and only that.
Claim copyToFreeName(const std::string& from, const std::string& to, ssize_t (*write)(int, const void*, size_t),
                     std::error_code& error)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error = std::error_code(errno, std::generic_category());
        return Claim::kFailed;
    }
    // O_EXCL: nothing at all may stand at the name, a dangling link included.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int failure = errno;
        ::close(in);
        if (failure == EEXIST)
            return Claim::kTaken;
        error = std::error_code(failure, std::generic_category());
        return Claim::kFailed;
    }
    int failure = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0)
                failure = errno;
            break;
        }
        for (ssize_t done = 0; done < got && !failure;) {
            const ssize_t put = write(out, buffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno != EINTR)
                failure = errno;
            else if (put > 0)
                done += put;
        }
        if (failure)
            break;
    }
    if (!failure && ::fsync(out) != 0)
        failure = errno;
    if (::close(out) != 0 && !failure)
        failure = errno;
    ::close(in);
    if (failure) {
        ::unlink(to.c_str());
        error = std::error_code(failure, std::generic_category());
        return Claim::kFailed;
    }
    ::unlink(from.c_str());
    return Claim::kMoved;
}

// Moves the file to `to` only when nothing at all stands there (a dangling link included): by a
// second link to the file and the old name's removal, so that no name is ever replaced; across
// file systems, or where the file system has no links, by a copy.
Claim moveToFreeName(const std::string& from, const std::string& to, ssize_t (*write)(int, const void*, size_t),
                     std::error_code& error)
{
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return Claim::kMoved;
    }
    const int failure = errno;
    if (failure == EEXIST)
        return Claim::kTaken;
    if (failure == EXDEV || failure == EPERM || failure == EOPNOTSUPP || failure == EMLINK)
        return copyToFreeName(from, to, write, error);
    error = std::error_code(failure, std::generic_category());
    return Claim::kFailed;
}

// Moves the file into the folder (ending in "/") as "<stem>.indd", or the first free of
// "<stem>-2.indd", "<stem>-3.indd" and on; answers its new path, empty (the file left where it
// was, the reason in `error`) when the folder does not take it.
std::string moveIntoFolder(const std::string& from, const std::string& folder, const std::string& stem,
                           ssize_t (*write)(int, const void*, size_t), std::error_code& error)
{
    const std::string extension = goxKOVAStringUtils::toUTF8(kDocumentExtension);
    for (int counter = 1; counter <= 10000; ++counter) {
        const std::string to = folder + stem + (counter == 1 ? std::string() : "-" + std::to_string(counter)) + extension;
        switch (moveToFreeName(from, to, write, error)) {
        case Claim::kMoved: return to;
        case Claim::kTaken: continue;
        case Claim::kFailed: return {};
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return {};
}

}  // namespace

ssize_t (*goxAutoPlaceHandler2::sKeptCopyWrite)(int, const void*, size_t) = ::write;

std::wstring goxAutoPlaceHandler2::workingFolder()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = 0;
    std::wstring path = goxKOVAUtils::getDocumentsFolder();
    goxKOVAAssetUtils::appendToPath(path, goxKOVAAssetUtils::sanitizeDocName(L"AutoPage-" + goxKOVAStringUtils::fromUTF8(host) +
                                                                              L"-" + std::to_wstring(::getpid())));
    goxKOVAAssetUtils::appendToPath(path, L"");
    goxKOVAAssetUtils::ensurePathExists(path);
    return path;
}

std::wstring goxAutoPlaceHandler2::workingCopyPath()
{
    return workingFolder() + kWorkingCopyName;
}

bool goxAutoPlaceHandler2::isValidSaveDocPos(long pageIndex) const
{
    if (fPlaceMode || fContinuing)
        return false;
    // A cut inside a reused server document's own pages would take the pages after it from that
    // document and write them elsewhere.
    if (pageIndex < fOwnPageCount)
        return false;
    long previous = 0;
    for (long position : fSaveDocPositions)
        if (position < pageIndex)
            previous = std::max(previous, position);
    return pageIndex - previous >= fCurrentSectionData.fMinPages || fLocationForced;
}

void goxAutoPlaceHandler2::addSaveDocPos(long pageIndex)
{
    if (std::find(fSaveDocPositions.begin(), fSaveDocPositions.end(), pageIndex) != fSaveDocPositions.end())
        return;
    fSaveDocPositions.push_back(pageIndex);
    // The objects counted so far lie before the cut: a run whose part from here is not written
    // goes back to this point.
    fProgressAtSavePosition[pageIndex] = progress();
}

goxAutoPlaceHandler2::Progress goxAutoPlaceHandler2::progress() const
{
    Progress now;
    for (const Params::Mount& mount : fParams.fMounts)
        now.mountNths.push_back(mount.fMountNth);
    now.firstPage = fParams.fFirstPage;
    now.reflowBoundaryPage = fParams.fReflowBoundaryPage;
    return now;
}

void goxAutoPlaceHandler2::partNotWritten(long startIndex, int firstPageNumber)
{
    fPartNotWritten = true;
    const Progress* back = nullptr;
    int firstPage = firstPageNumber;
    if (startIndex == 0) {
        back = &fStartProgress;
        firstPage = fStartProgress.firstPage;
    } else {
        const auto found = fProgressAtSavePosition.find(startIndex);
        if (found != fProgressAtSavePosition.end())
            back = &found->second;
    }
    if (!back)
        return;
    if (back->mountNths.size() == fParams.fMounts.size())
        for (size_t i = 0; i < fParams.fMounts.size(); ++i)
            fParams.fMounts[i].fMountNth = back->mountNths[i];
    fParams.fReflowBoundaryPage = back->reflowBoundaryPage;
    fParams.fFirstPage = firstPage;
}

std::wstring goxAutoPlaceHandler2::keptFileStem(const std::wstring& name)
{
    std::wstring base = name;
    const std::wstring extension = kDocumentExtension;
    if (base.size() > extension.size() && base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
        base.erase(base.size() - extension.size());
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return base + L"-" + goxKOVAStringUtils::fromUTF8(stamp);
}

std::wstring goxAutoPlaceHandler2::moveToKeptFile(const std::wstring& from, const std::wstring& stem, bool& kept)
{
    const std::string source = goxKOVAStringUtils::toUTF8(workingFolder() + from);
    const std::string name = goxKOVAStringUtils::toUTF8(stem);
    const std::wstring keptFolder = goxKOVAUtils::getKeptFolder();
    std::error_code error;
    std::string where = moveIntoFolder(source, goxKOVAStringUtils::toUTF8(keptFolder), name, sKeptCopyWrite, error);
    kept = !where.empty();
    if (kept)
        return goxKOVAStringUtils::fromUTF8(where);
    // The kept folder does not take it: the process folder itself, which no start empties, does.
    std::wstring processFolder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder);
    goxKOVAAssetUtils::appendToPath(processFolder, L"");
    std::error_code fallback;
    if (processFolder != keptFolder)
        where = moveIntoFolder(source, goxKOVAStringUtils::toUTF8(processFolder), name, sKeptCopyWrite, fallback);
    kept = !where.empty();
    if (kept) {
        goxLogMessage::error(GOX_SITE, "Autopage - %ls could not be moved into %ls (%s), so it is kept in the process folder\n",
                             from.c_str(), shown(keptFolder).c_str(), error.message().c_str());
        return goxKOVAStringUtils::fromUTF8(where);
    }
    goxLogMessage::error(GOX_SITE, "Autopage - %ls could not be moved into %ls (%s) nor into the process folder %ls (%s)\n",
                         from.c_str(), shown(keptFolder).c_str(), error.message().c_str(), shown(processFolder).c_str(),
                         (fallback ? fallback : error).message().c_str());
    return goxKOVAStringUtils::fromUTF8(source);
}

void goxAutoPlaceHandler2::reportKeptPart(const std::wstring& name, bool noStore, const std::wstring& where, bool kept)
{
    struct stat st;
    const bool there = ::lstat(goxKOVAStringUtils::toUTF8(where).c_str(), &st) == 0;
    const std::wstring disk = kept    ? L"kept on disk as " + where
                              : there ? L"left on disk as " + where +
                                            L", a working file that a later start or run may delete: it could not be kept"
                                      : L"lost: its file " + where + L" is gone";
    if (noStore)
        goxReportError::method(GOX_SITE, "Autopage - cannot save doc to db, no section to store into: %ls is %ls\n",
                               name.c_str(), disk.c_str());
    else
        goxReportError::method(GOX_SITE, "Autopage - the server did not take %ls, it is %ls\n", name.c_str(), disk.c_str());
}

void goxAutoPlaceHandler2::noteSavedPart(goxDocument& part, bool reuse, const SectionData* section)
{
    goxDocumentHelper* helper = part.getHelper();
    const int pages = helper ? helper->getNumPages() : 0;
    if (pages <= 0)
        return;
    const std::wstring first = helper->getPageNumberStr(0);
    const std::wstring last = helper->getPageNumberStr(pages - 1);
    const std::wstring range = pages == 1 ? L"page " + first : L"pages " + first + L" to " + last;
    const std::wstring id = part.getDocDataHolder().objectRef.getObjectID();
    std::wstring line;
    if (reuse) {
        line = L"Saved " + range + L" back into document " + id;
    } else {
        std::wstring name = helper->getDocumentName();
        const std::wstring extension = L".indd";
        if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0)
            name.erase(name.size() - extension.size());
        line = L"Saved " + range + L" as document " + id + L" (" + name + L") under section " +
               (section ? section->fDocStoreSectionID : std::wstring());
    }
    fParams.fSavedDocuments.push_back(line);
}

bool goxAutoPlaceHandler2::writePart(goxDocument& part, bool reuse, bool reflow, const SectionData* section)
{
    const goxContextID& context = fVersionDetail.contextID;
    const std::wstring name = part.getHelper()->getDocumentName();
    bool written = true;
    if (reuse) {
        const goxKOVAObjectRef parent = part.getDocDataHolder().parentObjectRef;
        written = part.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, parent, context, {}, fParams.fBeforePageID,
                                    false);
    } else if (section && !section->fDocStoreSectionID.empty()) {
        const goxKOVAObjectRef store = goxKOVAObjectRef::Factory::createPublicationSection(section->fDocStoreSectionID);
        goxKOVADocDataHolder data = part.getDocDataHolder();
        data.objectRef = goxKOVAObjectRef();
        data.parentObjectRef = store;
        part.setDocDataHolder(data);
        written = part.saveToKOVADB(goxKOVADocDataHolder::DOCUMENT_AND_PAGE_DATA, store, context, {},
                                    fParams.fBeforePageID, true);
        if (written && reflow) {
            fParams.fFirstPage = part.getHelper()->getPageNumber(0);
            fParams.fActualDocID = part.getDocDataHolder().objectRef.getObjectID();
        }
    } else {
        written = false;
    }
    if (written)
        noteSavedPart(part, reuse, section);
    return written;
}

void goxAutoPlaceHandler2::handleSaveDocToDB()
{
    goxDocumentHelper* destination = fDestDoc.getHelper();
    if (!destination)
        return;
    bool reuse = !fParams.fActualDocID.empty() && !fParams.fActualDocNotFound;
    const bool reflow = reuse && fParams.fReflowBoundaryPage >= 1;
    fDestDoc.tidyTags();
    bool pagesDeleted = false;
    const bool suppressed = !goxLog::it()->getDynamicConfigSetting("goxAutopage:writeback").empty();

    // The page index, in the destination as the run left it, of the part being saved.
    long partStart = 0;
    while (!fSaveDocPositions.empty()) {
        const long cut = fSaveDocPositions.front();
        // The last part of a new document is the destination itself; every other part is saved
        // from a copy of the destination, which is then cut.
        const bool single = !reuse && fSaveDocPositions.size() == 1;
        int nextNumber = 1;
        const int partFirstPage = destination->getNumPages() > 0 ? destination->getPageNumber(0) : 0;
        std::unique_ptr<goxDocument> copy;
        if (!single) {
            destination->saveDocument();
            if (cut < destination->getNumPages())
                nextNumber = destination->getPageNumber(static_cast<int>(cut));
            std::unique_ptr<goxDocumentHelper> copied = destination->openCopy();
            copy = std::make_unique<goxDocument>(copied.release());
        }
        goxDocument& part = single ? fDestDoc : *copy;
        const SectionData* section = fPageSectionData.empty() ? nullptr : &fPageSectionData.front();

        // A part that could not be saved is never cut off: the destination keeps it and what
        // follows, and the working copy, saved with them, stays on disk. Nothing after it is
        // written, and the next run does its objects again.
        if (!part.getHelper()) {
            goxReportError::method(GOX_SITE, "Problem saving document - no document helper\n");
            fKeepWorkingCopy = true;
            partNotWritten(partStart, partFirstPage);
            return;
        }
        if (part.getHelper()->deletePages(static_cast<int>(cut), -1, nullptr, 0))
            pagesDeleted = true;
        if (pagesDeleted)
            part.getHelper()->tidyTags();
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "begin save as\n");
        // The whole name is made file-safe: a page number prefix such as "../" must not lead the
        // file out of the documents folder.
        const std::wstring name = goxKOVAAssetUtils::sanitizeDocName(
            part.getHelper()->getPageNumberStr(0) + L"-" + (section ? section->fSectionName : L"EmptySection"));
        if (!part.getHelper()->saveDocumentAs(workingFolder() + name, false)) {
            goxReportError::method(GOX_SITE, "Failed to save document as %ls\n", name.c_str());
            if (!single)
                copy->close(false);
            else if (fWorkingCopySaved)
                destination->saveDocument();
            fKeepWorkingCopy = true;
            partNotWritten(partStart, partFirstPage);
            return;
        }
        goxTraceFlow::method(GOX_SITE, kAutopageCategory, "completed save as, now save to DB\n");
        if (suppressed) {
            goxTraceFlow::method(GOX_SITE, kAutopageCategory, "suppressed write of %ls\n",
                                 part.getHelper()->getDocumentName().c_str());
            if (!single)
                copy->close(false);
        } else {
            const std::wstring fileName = part.getHelper()->getDocumentName();
            const bool noStore = !reuse && !(section && !section->fDocStoreSectionID.empty());
            const bool written = writePart(part, reuse, reflow, section);
            reuse = false;
            if (!written) {
                // The part's file holds its pages: it is kept under a name of its own where no
                // start and no later run replaces or deletes it, and nothing after it is written
                // (the next run does its objects again).
                // The destination is moved, and reported, once the run has closed it.
                const std::wstring stem = keptFileStem(fileName);
                if (single) {
                    fKeptDestinationStem = stem;
                    fKeptDestinationFile = fileName;
                    fKeptDestinationName = name;
                    fKeptDestinationNoStore = noStore;
                } else {
                    copy->close(false);
                    bool kept = false;
                    const std::wstring where = moveToKeptFile(fileName, stem, kept);
                    reportKeptPart(name, noStore, where, kept);
                }
                partNotWritten(partStart, partFirstPage);
                return;
            }
            if (!single)
                copy->close(true);
        }
        copy.reset();

        if (fSaveDocPositions.size() < 2)
            break;
        // The saved part is cut off: the destination starts with the next part, numbered on
        // from where the part ended, and the place location moves with its page.
        pagesDeleted = destination->deletePages(0, static_cast<int>(cut), &fPlaceData.destLocation, nextNumber);
        fDestDocPageID -= cut;
        partStart += cut;
        for (long& position : fSaveDocPositions)
            position -= cut;
        const size_t dropped = std::min(fPageSectionData.size(), static_cast<size_t>(std::max(cut, 0L)));
        fPageSectionData.erase(fPageSectionData.begin(), fPageSectionData.begin() + static_cast<long>(dropped));
        fSaveDocPositions.erase(fSaveDocPositions.begin());
    }
}
