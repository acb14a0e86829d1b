// The bodies of the host services the generic layer declares in goxKOVAUtils that both plug-ins
// share: the server-edition test, size casts, the folder operations over POSIX, and reading and
// storing the application preferences kept in the application's persistent data.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MacFileSystemIterator.h"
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

// Empties the folder open as `fd` and the folders below it of their files, through descriptors:
// each entry is opened as a folder without following a link and walked through that descriptor,
// and anything else (a file, or a symbolic link, whatever it points to) is removed as an entry of
// the folder it lies in. A racer swapping a folder for a link meanwhile gets the link removed or
// the folder itself walked, never what the link points to. Folders stay, "rendererTmp" folders
// are left whole, and the working-folder marker stays: the folder is still the plug-in's own.
// Entries whose names are not UTF-8 are passed over, as by every walk. `path` names the folder
// in messages.
void deleteFilesIn(int fd, const std::string& path)
{
    std::vector<std::string> names;
    goxTemporaryFile::entries(fd, names);
    for (const std::string& name : names) {
        if (!MacFileSystemIterator::isWalkedName(name, path))
            continue;
        const int sub = goxTemporaryFile::openFolder(fd, name);
        if (sub >= 0) {
            if (name != "rendererTmp")
                deleteFilesIn(sub, path + "/" + name);
            ::close(sub);
        } else if ((errno == ENOTDIR || errno == ELOOP) &&
                   goxKOVAStringUtils::fromUTF8(name) != goxKOVAAssetUtils::kWorkingFolderMarker &&
                   ::unlinkat(fd, name.c_str(), 0) != 0 && errno != ENOENT) {
            goxLogMessage::warning(GOX_SITE, "File cannot be deleted %s\n", name.c_str());
        }
    }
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
    if (log->isInitialised() && log->isPlayBackRunning()) {
        // The preferences of the recording being played back; read once per recording, unless
        // they were the defaults.
        static std::unique_ptr<goxKOVAAppDataHolder> goxPreferences;
        static std::string readFrom;
        if (!goxPreferences || readFrom != log->getPlayBackFolder()) {
            goxPreferences = std::make_unique<goxKOVAAppDataHolder>();
            readFrom = log->getPlayBackFolder();
        }
        if (*goxPreferences == goxKOVAAppDataHolder()) {
            std::wstring text;
            log->readPreferences(text);
            goxPreferences->fromString(text);
        }
        return *goxPreferences;
    }

    static const goxKOVAAppDataHolder mt;
    host::Session& session = host::Session::current();
    const host::UIDRef workspace = session.GetSessionWorkspace();
    if (!workspace.GetDataBase()) {
        goxAssert::method(GOX_SITE, "workspace");
        return mt;
    }
    const IinKOVALogicAppPersistData* logicAppData =
        workspace.GetDataBase()->query<IinKOVALogicAppPersistData>(workspace.GetUID());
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
    goxTraceFlow::method(GOX_SITE, "ingoxKOVAUtils", "deleteFilesInDirectory %ls", folder.c_str());
    std::string path = goxKOVAStringUtils::toUTF8(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        goxLogMessage::error(GOX_SITE, "startIterErr %d", errno);
        return;
    }
    ingoxKOVAUtilsLocal::deleteFilesIn(fd, path);
    ::close(fd);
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

void goxKOVAUtils::startup()
{
    // Only folders the plug-in made itself are emptied: a process folder named in preferences
    // may hold a "tmp" of the user's own, which is left alone with a warning (once per folder).
    static std::set<std::wstring> warned;
    for (const int type : {goxKOVAAssetUtils::kTmpFolder, goxKOVAAssetUtils::kPackageFolder}) {
        const std::wstring folder = goxKOVAAssetUtils::getFolderPath(type);
        if (goxKOVAAssetUtils::isWorkingFolder(folder))
            deleteFilesInDirectory(folder);
        else if (warned.insert(folder).second)
            goxLogMessage::warning(GOX_SITE, "The folder %ls was not made by the plug-in (it has no %ls): its files are not deleted\n",
                                   folder.c_str(), goxKOVAAssetUtils::kWorkingFolderMarker);
    }
}
