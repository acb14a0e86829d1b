// Saving the paginated document: the save positions at which it is cut, and the parts between
// them, each saved as a file of its own and written to the server under its section (the first
// part of a reused document back to that document's parent).
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "goxAutoPlaceHandler2.h"
#include "goxDocumentHelper.h"
#include "goxFetchFolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTemporaryFile.h"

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

namespace {

// The run's working folder, made by this process in the documents folder and held open from its
// making: the run works in it through the descriptor ("/proc/self/fd/N/" where the system offers
// that), so that whatever is put under its name meanwhile (a link to a folder elsewhere) is never
// where a file is saved or deleted.
struct RunFolder {
    int documents = -1;         // the documents folder it lies in
    int fd = -1;                // the folder itself
    std::string name;           // its name in the documents folder
    std::wstring documentsPath; // the documents folder's path, ending in "/"
    std::wstring shown;         // its path, for messages, ending in "/"
    std::wstring through;       // the path that reaches it through the descriptor, ending in "/"
    bool none = false;          // none could be made for the run (said then): not tried again in it

    void release()
    {
        if (fd >= 0)
            ::close(fd);
        if (documents >= 0)
            ::close(documents);
        fd = documents = -1;
    }
};

RunFolder& runFolder()
{
    static RunFolder folder;
    return folder;
}

std::string thisHost()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = 0;
    return host;
}

// "AutoPage-<host>@" as a working folder's name begins on this machine. The machine's name keeps
// its letters, digits, "-", "." and "_"; any other byte is written "%" and two hex digits, so that
// no machine's name holds the "@" that ends it, and two machines' names never read alike.
std::string workingFolderPrefix()
{
    static const char hex[] = "0123456789ABCDEF";
    std::string prefix = "AutoPage-";
    for (const unsigned char c : thisHost()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_')
            prefix += static_cast<char>(c);
        else
            prefix += {'%', hex[c >> 4], hex[c & 15]};
    }
    return prefix + "@";
}

// The process a working folder's name of this machine belongs to ("<prefix><pid>" or
// "<prefix><pid>-<n>"), 0 when the name is no such folder's: another machine's, or one of the
// earlier form "AutoPage-<host>-<pid>", which does not tell where the machine's name ends.
long workingFolderProcess(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    long pid = 0;
    size_t at = prefix.size();
    const size_t digits = at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9' && pid < 100000000)
        pid = pid * 10 + (name[at++] - '0');
    if (at == digits || pid <= 0)
        return 0;
    if (at < name.size()) {
        if (name[at] != '-' || at + 1 == name.size())
            return 0;
        for (++at; at < name.size(); ++at)
            if (name[at] < '0' || name[at] > '9')
                return 0;
    }
    return pid;
}

// Removes the folder `name` (open as `fd`) from the documents folder open as `documents` when it is
// empty, and only while the name still stands for the folder looked into: removing a folder never
// removes a link or a folder that holds anything. False when the folder holds anything.
bool removeIfEmpty(int documents, const std::string& name, int fd)
{
    std::vector<std::string> inside;
    if (!goxTemporaryFile::entries(fd, inside) || !inside.empty())
        return false;
    struct stat own, st;
    if (::fstat(fd, &own) == 0 && ::fstatat(documents, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        st.st_dev == own.st_dev && st.st_ino == own.st_ino)
        ::unlinkat(documents, name.c_str(), AT_REMOVEDIR);
    return true;
}

// Removes the working folders, in the documents folder open as `documents`, of processes of this
// machine that are gone, when they are empty; one that still holds files is left, and named in
// the log (once a process). What gone processes fetched into "tmp" goes with them.
void removeGoneWorkingFolders(int documents, const std::wstring& documentsPath)
{
    goxFetchFolder::removeGone();
    static std::set<std::string> named;
    const std::string prefix = workingFolderPrefix();
    std::vector<std::string> names;
    goxTemporaryFile::entries(documents, names);
    for (const std::string& name : names) {
        const long pid = workingFolderProcess(name, prefix);
        if (pid == 0 || pid == static_cast<long>(::getpid()) || goxTemporaryFile::processRuns(pid))
            continue;
        const int fd = goxTemporaryFile::openFolder(documents, name);
        if (fd < 0)
            continue;
        if (!removeIfEmpty(documents, name, fd) && named.insert(name).second) {
            goxLogMessage::warning(GOX_SITE,
                                   "Autopage - the working folder %ls%s of a process that is gone still holds files: it "
                                   "is left for the user to look at\n",
                                   documentsPath.c_str(), name.c_str());
        }
        ::close(fd);
    }
}

// What stands at a name the run cannot make its working folder under, in words.
std::string whatStands(int documents, const std::string& name)
{
    struct stat st;
    if (::fstatat(documents, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::strerror(errno);
    if (S_ISLNK(st.st_mode))
        return "a symbolic link stands there";
    if (S_ISDIR(st.st_mode))
        return "a folder an earlier run left stands there";
    return "a file stands there";
}

// Makes the run's working folder: "AutoPage-<host>@<pid>", or, when anything at all stands at that
// name (a link, dangling or not, a file, a folder left by an earlier run), the first free of
// "-2", "-3" and on after it, said in the log. False, with the reason logged, when none is made.
bool makeRunFolder(RunFolder& folder)
{
    folder.release();
    folder.documentsPath = goxKOVAUtils::getDocumentsFolder();
    goxKOVAAssetUtils::ensurePathExists(folder.documentsPath);
    const std::wstring processFolder = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder);
    std::string documentsPath = goxKOVAStringUtils::toUTF8(folder.documentsPath);
    while (documentsPath.size() > 1 && documentsPath.back() == '/')
        documentsPath.pop_back();
    // Below the process folder each folder on the way is opened without following a link; the
    // user's own documents folder is opened as the user made it.
    folder.documents = folder.documentsPath.compare(0, processFolder.size(), processFolder) == 0
                           ? goxKOVAAssetUtils::openBelowProcessFolder(folder.documentsPath)
                           : ::open(documentsPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.documents < 0) {
        goxReportError::method(GOX_SITE, "Autopage - the documents folder %ls cannot be opened for the working folder: %s\n",
                               folder.documentsPath.c_str(), std::strerror(errno));
        return false;
    }
    removeGoneWorkingFolders(folder.documents, folder.documentsPath);
    const std::string base = workingFolderPrefix() + std::to_string(::getpid());
    for (int counter = 1; counter <= 100; ++counter) {
        const std::string name = base + (counter == 1 ? std::string() : "-" + std::to_string(counter));
        if (::mkdirat(folder.documents, name.c_str(), 0700) != 0) {
            const int error = errno;
            if (error != EEXIST) {
                goxReportError::method(GOX_SITE, "Autopage - the working folder %ls%s cannot be made: %s\n",
                                       folder.documentsPath.c_str(), name.c_str(), std::strerror(error));
                return false;
            }
            goxLogMessage::warning(GOX_SITE, "Autopage - the working folder %ls%s is not used: %s\n",
                                   folder.documentsPath.c_str(), name.c_str(), whatStands(folder.documents, name).c_str());
            continue;
        }
        // Only the empty folder just made is taken: anything moved under the name at once is
        // left to whoever put it there, and the next name tried.
        const int fd = goxTemporaryFile::openFolder(folder.documents, name);
        std::vector<std::string> inside;
        if (fd < 0 || !goxTemporaryFile::entries(fd, inside) || !inside.empty()) {
            if (fd >= 0)
                ::close(fd);
            continue;
        }
        folder.fd = fd;
        folder.name = name;
        folder.shown = folder.documentsPath + goxKOVAStringUtils::fromUTF8(name) + L"/";
        const std::string shown = documentsPath + "/" + name;
        folder.through = goxKOVAStringUtils::fromUTF8(goxKOVAAssetUtils::pathThrough(fd, shown)) + L"/";
        return true;
    }
    goxReportError::method(GOX_SITE, "Autopage - no working folder could be made in %ls: every name was taken\n",
                           folder.documentsPath.c_str());
    return false;
}

// Removes the folder once it is empty, through the documents folder's descriptor and only while
// its name still stands for it; it is then given up.
void removeRunFolder(RunFolder& folder)
{
    struct stat st;
    if (folder.fd >= 0 && removeIfEmpty(folder.documents, folder.name, folder.fd) &&
        ::fstatat(folder.documents, folder.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        folder.release();
}

// Whether the folder is still there (not removed) and lies in the documents folder of now; one
// left in another documents folder (another process folder, another edition) is given up, and
// removed when it is empty.
bool stillUsable(RunFolder& folder)
{
    struct stat st;
    if (folder.fd < 0 || ::fstat(folder.fd, &st) != 0 || st.st_nlink == 0)
        return false;
    if (folder.documentsPath == goxKOVAUtils::getDocumentsFolder())
        return true;
    removeRunFolder(folder);
    folder.release();
    return false;
}

}  // namespace

std::wstring goxAutoPlaceHandler2::workingFolder()
{
    RunFolder& folder = runFolder();
    if (stillUsable(folder))
        return folder.through;
    // A run tries once: why it has no folder is said then, not again at every file it would save.
    if (!folder.none && makeRunFolder(folder))
        return folder.through;
    folder.none = true;
    // Nothing is saved: no one can make a folder below a device, so each save fails there
    // (a name in the documents folder could be planted as a link by another process).
    return L"/dev/null/";
}

bool goxAutoPlaceHandler2::hasWorkingFolder()
{
    workingFolder();
    return runFolder().fd >= 0;
}

void goxAutoPlaceHandler2::newRunOfWorkingFolder()
{
    runFolder().none = false;
}

std::wstring goxAutoPlaceHandler2::shownWorkingFolder()
{
    workingFolder();
    return runFolder().shown;
}

void goxAutoPlaceHandler2::removeWorkingFolder()
{
    removeRunFolder(runFolder());
    newRunOfWorkingFolder();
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
    return shownWorkingFolder() + from;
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
    // Without a working folder no part can be saved as a file, and why was said when the run
    // looked for it: nothing is written, and the next run does the objects again.
    if (!hasWorkingFolder()) {
        partNotWritten(0, destination->getNumPages() > 0 ? destination->getPageNumber(0) : 0);
        return;
    }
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
