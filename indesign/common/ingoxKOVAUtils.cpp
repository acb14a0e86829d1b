// The bodies of the host services the generic layer declares in goxKOVAUtils that both plug-ins
// share: the server-edition test, size casts, the folder operations over POSIX, and reading and
// storing the application preferences kept in the application's persistent data.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MacFileSystemIterator.h"
#include "goxCachedDoc.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "goxTemporaryFile.h"
#include "host/CmdUtils.h"
#include "host/Database.h"
#include "host/DocumentCommands.h"
#include "host/Session.h"
#include "host/UIDList.h"
#include "inKOVAAppData.h"
#include "inKOVALogicAppPersistData.h"
#include "inKOVALogicDataIDs.h"

namespace ingoxKOVAUtilsLocal {

// The file name of a full path.
std::wstring nameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// One folder on the walk's way down: the names in it still to look at, its name in the folder
// above, what it is (its device and inode, to know the way back up), the length of its path in
// bytes, and whether anything stays in it.
struct Level {
    std::vector<std::string> names;
    size_t next = 0;
    std::string name;
    dev_t device = 0;
    ino_t inode = 0;
    size_t length = 0;
    bool kept = false;
};

// The path of the folder the walk is in, built for a message only.
std::string pathOf(const std::string& top, const std::vector<Level>& levels)
{
    std::string path = top;
    for (size_t i = 1; i < levels.size(); ++i)
        path += "/" + levels[i].name;
    return path;
}

bool isLevel(int fd, const Level& level)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 && st.st_dev == level.device && st.st_ino == level.inode;
}

// The folder above the one open as `fd`, the last of `levels`, while it is still the folder the
// walk came down from: through "..", or, when that fails or leads elsewhere (a folder on the way
// was moved), from the top (`top`) down again along the levels' names, never through a link.
// -1 when the way back is lost.
int openAbove(int fd, int top, const std::vector<Level>& levels)
{
    int up = ::openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (up >= 0 && isLevel(up, levels.back()))
        return up;
    if (up >= 0)
        ::close(up);
    up = ::fcntl(top, F_DUPFD_CLOEXEC, 0);
    for (size_t i = 1; up >= 0 && i < levels.size(); ++i) {
        const int next = goxTemporaryFile::openFolder(up, levels[i].name);
        ::close(up);
        up = next;
        if (up >= 0 && !isLevel(up, levels[i])) {
            ::close(up);
            up = -1;
        }
    }
    return up;
}

// Removes the folder `level` from the folder above it, open as `fd`, while its name still stands
// for it; only an empty folder is removed. Whether it is gone.
bool removeEmptied(int fd, const Level& level)
{
    struct stat st;
    return ::fstatat(fd, level.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == level.device &&
           st.st_ino == level.inode && ::unlinkat(fd, level.name.c_str(), AT_REMOVEDIR) == 0;
}

// Empties the folder open as `top` and the folders below it of their files, through descriptors:
// each entry is opened as a folder without following a link and walked through that descriptor,
// and anything else (a file, or a symbolic link, whatever it points to) is removed as an entry of
// the folder it lies in. A racer swapping a folder for a link meanwhile gets the link removed or
// the folder itself walked, never what the link points to. The walk goes down and up a list of
// levels, not by recursion, holding one folder open at a time, and only as deep as a path (of
// `path`, the top's, and the names on the way) still names a file within the system's limit:
// what lies deeper stays, said once. A folder the walk emptied is removed; "rendererTmp" folders
// are left whole, and the working-folder marker stays: the folder is still the plug-in's own.
// Entries whose names are not UTF-8 are passed over, as by every walk. Paths are built for
// messages only.
void deleteFilesIn(int top, const std::string& path)
{
    static const std::string marker = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker);
    std::vector<Level> levels(1);
    struct stat st;
    if (::fstat(top, &st) != 0 || !goxTemporaryFile::entries(top, levels[0].names))
        return;
    levels[0].device = st.st_dev;
    levels[0].inode = st.st_ino;
    levels[0].length = path.size();
    int fd = ::fcntl(top, F_DUPFD_CLOEXEC, 0);
    bool tooDeepSaid = false;
    while (fd >= 0) {
        if (levels.back().next == levels.back().names.size()) {
            if (levels.size() == 1)
                break;
            const Level done = std::move(levels.back());
            levels.pop_back();
            const int up = openAbove(fd, top, levels);
            ::close(fd);
            fd = up;
            if (fd < 0)
                goxLogMessage::warning(GOX_SITE, "The folder %s was moved while it was emptied: the rest of it is left\n",
                                       pathOf(path, levels).c_str());
            else if (done.kept || !removeEmptied(fd, done))
                levels.back().kept = true;
            continue;
        }
        Level& level = levels.back();
        const std::string name = level.names[level.next++];
        // The folder's path is built only to name a name that is not UTF-8.
        if (!MacFileSystemIterator::isUTF8Name(name)) {
            MacFileSystemIterator::isWalkedName(name, pathOf(path, levels));
            level.kept = true;
            continue;
        }
        const int sub = goxTemporaryFile::openFolder(fd, name);
        if (sub < 0) {
            const int error = errno;
            if ((error == ENOTDIR || error == ELOOP) && name != marker) {
                if (::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
                    goxLogMessage::warning(GOX_SITE, "File cannot be deleted %s\n", name.c_str());
                    level.kept = true;
                }
            } else if (error != ENOENT) {
                // The marker, or a folder that cannot be opened.
                level.kept = true;
            }
            continue;
        }
        // A file in the folder needs at least a separator and one byte more in its path.
        const size_t length = level.length + 1 + name.size();
        Level below;
        below.name = name;
        below.length = length;
        if (name == "rendererTmp" || length + 2 >= PATH_MAX || ::fstat(sub, &st) != 0 ||
            !goxTemporaryFile::entries(sub, below.names)) {
            if (length + 2 >= PATH_MAX && name != "rendererTmp" && !tooDeepSaid) {
                tooDeepSaid = true;
                goxLogMessage::warning(GOX_SITE, "A folder lies deeper than a path can name and is left with what it holds: %s/%s\n",
                                       pathOf(path, levels).c_str(), name.c_str());
            }
            ::close(sub);
            level.kept = true;
            continue;
        }
        below.device = st.st_dev;
        below.inode = st.st_ino;
        ::close(fd);
        fd = sub;
        levels.push_back(std::move(below));
    }
    if (fd >= 0)
        ::close(fd);
}

} // namespace ingoxKOVAUtilsLocal

int goxKOVAUtils::asInt(unsigned long value)
{
    if (value > 0x7FFFFFFFul) {
        goxLogMessage::error(GOX_SITE, "size_t too large for int %u\n", static_cast<unsigned>(value));
        return 0;
    }
    return static_cast<int>(value);
}

int32_t goxKOVAUtils::asInt32(unsigned long value)
{
    if (value > 0x7FFFFFFFul) {
        goxLogMessage::error(GOX_SITE, "size_t too large for int32 %lu\n", value);
        return 0;
    }
    return static_cast<int32_t>(value);
}

long goxKOVAUtils::asLong(unsigned long value)
{
    if (value > 0x7FFFFFFFul) {
        goxLogMessage::error(GOX_SITE, "size_t too large for long %lu\n", value);
        return 0;
    }
    return static_cast<long>(value);
}

bool goxKOVAUtils::runningAsServer()
{
    return host::Session::current().serverEdition();
}

int32_t goxKOVAUtils::getInstanceNumber()
{
    return host::Session::current().instanceNumber();
}

const goxKOVAAppDataHolder& inKOVAAppData::read()
{
    goxLog* log = goxLog::it();
    static const goxKOVAAppDataHolder mt;
    host::Session& session = host::Session::current();
    const host::UIDRef workspace = session.GetSessionWorkspace();
    const IinKOVALogicAppPersistData* logicAppData =
        workspace.GetDataBase() ? workspace.GetDataBase()->query<IinKOVALogicAppPersistData>(workspace.GetUID())
                                : nullptr;
    if (log->isInitialised() && log->isPlayBackRunning()) {
        // The recording's preferences serve the playback. The process stays in its own process
        // folder: its working files (the log, tmp, the recording folder) go where they went.
        goxKOVAAppDataHolder& recorded = log->getPlayBackPreferences();
        if (logicAppData)
            recorded.processFolder = logicAppData->getData().processFolder;
        return recorded;
    }
    if (!workspace.GetDataBase()) {
        goxAssert::method(GOX_SITE, "workspace");
        return mt;
    }
    if (!logicAppData) {
        goxAssert::method(GOX_SITE, "logicAppData");
        return mt;
    }
    const goxKOVAAppDataHolder& live = logicAppData->getData();
    if (!log->isPlayBackRunning() && log->isRecordingComms()) {
        // Built from the holder itself, not through the folder cache, which reads this holder.
        std::wstring folder = live.getProcessFolder();
        goxKOVAAssetUtils::appendToPath(folder, L"");
        folder += L"comms";
        log->logPreferences(live.toString(), folder);
    }
    return live;
}

void inKOVAAppData::store(const goxKOVAAppDataHolder& holder)
{
    // What a playback stores serves the rest of it; nothing of it reaches the user's preferences.
    goxLog* log = goxLog::it();
    if (log->isInitialised() && log->isPlayBackRunning()) {
        log->setPlayBackPreferences(holder);
        return;
    }
    host::Session& session = host::Session::current();
    const host::UIDRef workspace = session.GetSessionWorkspace();
    if (!workspace.GetDataBase()) {
        goxAssert::method(GOX_SITE, "workspace");
        return;
    }
    std::unique_ptr<host::Command> setDataCmd = host::CmdUtils::CreateCommand(kinKOVASetAppDataCmdBoss);
    if (!setDataCmd) {
        goxAssert::method(GOX_SITE, "setDataCmd");
        return;
    }
    IinKOVALogicAppPersistData* setData = setDataCmd->query<IinKOVALogicAppPersistData>();
    if (!setData) {
        goxAssert::method(GOX_SITE, "setData");
        return;
    }
    setData->setData(holder);
    setDataCmd->SetItemList(host::UIDList(workspace));
    // What the command did not store stays as it was; its error is nobody's business.
    if (host::CmdUtils::ProcessCommand(setDataCmd.get()) != host::kSuccess)
        session.SetGlobalErrorCode(host::kSuccess);
}

void goxKOVAUtils::flushScheduledCommands()
{
    host::CmdUtils::ProcessScheduledCmds();
    host::Session& session = host::Session::current();
    const host::ErrorCode code = session.GetGlobalErrorCode();
    if (code == host::kSuccess || code == host::kCancel)
        return;
    const std::string text = goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(session.GetGlobalErrorString()));
    session.SetGlobalErrorCode(host::kSuccess);
    goxReportError::method(GOX_SITE, "Process Scheduled Commands failed (%d : %s)\n", static_cast<int>(code), text.c_str());
}

bool goxKOVAUtils::directoryExists(const std::wstring& path)
{
    goxTraceFlow::method(GOX_SITE, "ingoxKOVAUtils", "directoryExists %ls", path.c_str());
    struct stat st;
    return ::stat(goxKOVAStringUtils::toUTF8(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void goxKOVAUtils::deleteFilesInDirectory(const std::wstring& folder)
{
    std::string path = goxKOVAStringUtils::toUTF8(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        goxTraceFlow::method(GOX_SITE, "ingoxKOVAUtils", "deleteFilesInDirectory %ls", folder.c_str());
        goxLogMessage::error(GOX_SITE, "startIterErr %d", errno);
        return;
    }
    deleteFilesInDirectory(fd, folder);
    ::close(fd);
}

void goxKOVAUtils::deleteFilesInDirectory(int fd, const std::wstring& folder)
{
    goxTraceFlow::method(GOX_SITE, "ingoxKOVAUtils", "deleteFilesInDirectory %ls", folder.c_str());
    std::string path = goxKOVAStringUtils::toUTF8(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    ingoxKOVAUtilsLocal::deleteFilesIn(fd, path);
}

void goxKOVAUtils::getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names)
{
    goxTraceFlow::method(GOX_SITE, "ingoxKOVAUtils", "getLogFilesInDirectory %ls", folder.c_str());
    MacFileSystemIterator walk;
    walk.setStartingPath(folder, L"");
    std::wstring entry;
    for (bool more = walk.findFirstFile(entry); more; more = walk.findNextFile(entry)) {
        const std::wstring name = ingoxKOVAUtilsLocal::nameOf(entry);
        const size_t dot = name.rfind(L'.');
        if (dot == std::wstring::npos)
            continue;
        const std::wstring extension = name.substr(dot + 1);
        if (extension != L"txt" && extension != L"log")
            continue;
        struct stat st;
        if (::lstat(goxKOVAStringUtils::toUTF8(entry).c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            goxLogMessage::warning(GOX_SITE, "The symbolic link %ls is not listed as a log file\n", name.c_str());
            continue;
        }
        names.push_back(name);
    }
}

void goxKOVAUtils::closeOpenDocument(const std::wstring& path)
{
    if (host::Database* open = host::Session::current().findDocument(goxKOVAStringUtils::toUTF8(path)))
        host::SDKLayoutHelper::CloseDocument(open->GetRootRef(), false);
}

std::wstring goxKOVAUtils::getDocumentsFolder()
{
    if (runningAsServer())
        return goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder);
    std::wstring path = getUserFolder();
    goxKOVAAssetUtils::appendToPath(path, L"Documents");
    goxKOVAAssetUtils::appendToPath(path, L"");
    return path;
}

std::wstring goxKOVAUtils::getKeptFolder()
{
    if (!runningAsServer())
        return getDocumentsFolder();
    // Not a working folder: it carries no marker, and start-up never empties it.
    std::wstring path = goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder);
    goxKOVAAssetUtils::appendToPath(path, L"kept");
    goxKOVAAssetUtils::appendToPath(path, L"");
    goxKOVAAssetUtils::ensurePathExists(path);
    return path;
}

namespace ingoxKOVAUtilsLocal {

// The process folder this process works in, held open with a shared lock for as long as the
// process works there: every process of one process folder holds one, so a start that cannot take
// the lock alone knows that another live process keeps its files in the folder's "tmp".
int heldProcessFolder = -1;
// The path the held process folder was named by when it was locked.
std::wstring heldProcessFolderPath;

// Takes the lock on the held process folder shared, waiting while another process's start holds
// it alone.
void shareProcessFolderLock()
{
    while (heldProcessFolder >= 0 && ::flock(heldProcessFolder, LOCK_SH) != 0 && errno == EINTR) {
    }
}

// Gives up the lock on the process folder worked in so far and locks `folder`: alone (true, the
// lock exclusive until shareProcessFolderLock) when no other live process holds it, else shared,
// with `why` saying why the start is not alone; nothing is held when the folder cannot be opened.
bool lockProcessFolder(const std::wstring& folder, std::wstring& why)
{
    if (heldProcessFolder >= 0)
        ::close(heldProcessFolder);
    heldProcessFolder = -1;
    heldProcessFolderPath.clear();
    std::string path = goxKOVAStringUtils::toUTF8(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = L"the process folder cannot be opened: " + goxKOVAStringUtils::fromUTF8(std::strerror(errno));
        return false;
    }
    bool alone = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!alone)
        why = errno == EWOULDBLOCK ? std::wstring(L"another process of this process folder is running")
                                   : L"the process folder cannot be locked: " +
                                         goxKOVAStringUtils::fromUTF8(std::strerror(errno));
    heldProcessFolder = fd;
    heldProcessFolderPath = folder;
    if (!alone)
        shareProcessFolderLock();
    return alone;
}

// Whether the lock held is on `folder`: the path it was taken by, or another path of the same
// folder (which is remembered, so that the next check compares texts only).
bool holdsProcessFolder(const std::wstring& folder)
{
    if (heldProcessFolder < 0)
        return false;
    if (folder == heldProcessFolderPath)
        return true;
    struct stat held, named;
    if (::fstat(heldProcessFolder, &held) != 0 || ::stat(goxKOVAStringUtils::toUTF8(folder).c_str(), &named) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return false;
    heldProcessFolderPath = folder;
    return true;
}

} // namespace ingoxKOVAUtilsLocal

void goxKOVAUtils::followProcessFolder()
{
    if (ingoxKOVAUtilsLocal::holdsProcessFolder(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder)))
        return;
    // The cached documents' files are in the folder left, whose "tmp" the next process starting
    // there alone empties: they are closed while this process still holds that folder.
    goxCachedDoc::flushCache();
    startup();
}

void goxKOVAUtils::startup()
{
    // Every process working in the process folder holds a shared lock on it for its life; "tmp"
    // holds what live processes are working with (their working folders, the templates and
    // pictures they fetched), so it is emptied only by a start that takes the lock alone.
    std::wstring why;
    if (!ingoxKOVAUtilsLocal::lockProcessFolder(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kProcessFolder), why)) {
        goxLogMessage::warning(GOX_SITE, "The folder %ls is not emptied at this start: %ls\n",
                            goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder).c_str(), why.c_str());
        return;
    }
    // Only folders the plug-in made itself are emptied: a process folder named in preferences
    // may hold a "tmp" of the user's own, which is left alone with a warning (once per folder).
    // Each is checked and emptied through one descriptor, opened below the process folder without
    // following a link: a folder swapped for a link after the check is never what is emptied.
    // The lock stays exclusive meanwhile, so that a process starting now waits before it puts
    // anything into "tmp"; shared from then on, for the process's life.
    emptyWorkingFolders();
    ingoxKOVAUtilsLocal::shareProcessFolderLock();
}

void goxKOVAUtils::emptyWorkingFolders()
{
    static std::set<std::wstring> warned;
    for (const int type : {goxKOVAAssetUtils::kTmpFolder, goxKOVAAssetUtils::kPackageFolder}) {
        const std::wstring folder = goxKOVAAssetUtils::getFolderPath(type);
        std::wstring reason;
        const int fd = goxKOVAAssetUtils::openWorkingFolder(folder, &reason);
        if (fd >= 0) {
            deleteFilesInDirectory(fd, folder);
            ::close(fd);
        } else if (warned.insert(folder).second) {
            goxLogMessage::warning(GOX_SITE, "The folder %ls was not made by the plug-in (%ls): its files are not deleted\n",
                                   folder.c_str(), reason.c_str());
        }
    }
}
