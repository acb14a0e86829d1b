// The logic plug-in's bodies of the host services the generic layer declares in goxKOVAUtils:
// preferences kept in the application's persistent data, the server-edition test, size casts
// and the folder operations over POSIX.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxLog.h"
#include "goxLogMessage.h"
#include "goxProcessFolderChange.h"
#include "host/Session.h"

namespace {

// The key of the logic plug-in's persistent application data, which keeps the preferences.
const char* const kLogicAppPersistData = "IinKOVALogicAppPersistData";

struct LiveHolder {
    std::string text;  // the stored record (UTF-8) the holder was read from
    goxKOVAAppDataHolder holder;
};

LiveHolder& liveHolder()
{
    static LiveHolder live;
    return live;
}

bool isDirectoryEntry(const std::string& path)
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names in a folder, "." and ".." left out; an unreadable folder gives none.
std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        goxLogMessage::error(GOX_SITE, "startIterErr %d", errno);
        return names;
    }
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

} // namespace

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

const goxKOVAAppDataHolder& goxKOVAUtils::getKOVAAppDataHolder(bool)
{
    goxLog* log = goxLog::it();
    if (log->isInitialised() && log->isPlayBackRunning()) {
        // The preferences of the recording being played back; read once, unless they were
        // the defaults.
        static std::unique_ptr<goxKOVAAppDataHolder> goxPreferences;
        if (!goxPreferences)
            goxPreferences = std::make_unique<goxKOVAAppDataHolder>();
        if (*goxPreferences == goxKOVAAppDataHolder()) {
            std::wstring text;
            log->readPreferences(text);
            goxPreferences->fromString(text);
        }
        return *goxPreferences;
    }

    LiveHolder& live = liveHolder();
    const auto& data = host::Session::current().appData();
    const auto stored = data.find(kLogicAppPersistData);
    const std::string text = stored == data.end() ? std::string() : stored->second;
    if (text != live.text) {
        live.holder = text.empty() ? goxKOVAAppDataHolder() : goxKOVAAppDataHolder(goxKOVAStringUtils::fromUTF8(text));
        live.text = text;
    }

    if (log->isInitialised() && !log->isPlayBackRunning() && log->isOn(goxLog::msgrecord, "commsState")) {
        // Built from the holder itself, not through the folder cache, which reads this holder.
        std::wstring folder = live.holder.getProcessFolder();
        goxKOVAAssetUtils::appendToPath(folder, L"");
        folder += L"comms";
        log->logPreferences(live.holder.toString(), folder);
    }
    return live.holder;
}

void goxKOVAUtils::setKOVAAppDataHolder(const goxKOVAAppDataHolder& holder)
{
    auto& data = host::Session::current().appData();
    const std::string text = goxKOVAStringUtils::toUTF8(holder.toString());
    std::string& stored = data[kLogicAppPersistData];
    if (stored == text)
        return;
    const goxKOVAAppDataHolder previous = stored.empty() ? goxKOVAAppDataHolder() : goxKOVAAppDataHolder(goxKOVAStringUtils::fromUTF8(stored));
    stored = text;
    // The stored preferences only change when they differ; observers of the process folder
    // hear of a new one.
    if (previous.processFolder != holder.processFolder)
        goxProcessFolderChange::it()->notify();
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
    std::string base = goxKOVAStringUtils::toUTF8(folder);
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::vector<std::string> files;
    std::vector<std::wstring> subfolders;
    for (const std::string& name : folderEntries(base)) {
        const std::string path = base + "/" + name;
        // lstat: a symbolic link is an entry of this folder and is removed as such; whatever it
        // points to is never walked or deleted.
        if (isDirectoryEntry(path)) {
            if (name != "rendererTmp")
                subfolders.push_back(goxKOVAStringUtils::fromUTF8(path));
        } else {
            files.push_back(path);
        }
    }
    for (const std::string& path : files) {
        if (::unlink(path.c_str()) != 0)
            goxLogMessage::warning(GOX_SITE, "File cannot be deleted %ls\n", goxKOVAStringUtils::fromUTF8(path).c_str());
    }
    for (const std::wstring& sub : subfolders)
        deleteFilesInDirectory(sub);
}

void goxKOVAUtils::getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names)
{
    goxTraceFlow::method(GOX_SITE, "ingoxKOVAUtils", "getLogFilesInDirectory %ls", folder.c_str());
    for (const std::string& name : folderEntries(goxKOVAStringUtils::toUTF8(folder))) {
        const size_t dot = name.rfind('.');
        if (dot == std::string::npos)
            continue;
        const std::string extension = name.substr(dot + 1);
        if (extension == "txt" || extension == "log")
            names.push_back(goxKOVAStringUtils::fromUTF8(name));
    }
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

void goxKOVAUtils::startup()
{
    deleteFilesInDirectory(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kTmpFolder));
    deleteFilesInDirectory(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kPackageFolder));
}
