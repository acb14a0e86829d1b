#pragma once
// The local file layout under the process folder: working folders by type (created on first
// use), file paths inside them, safe names made from server values, and whole-file reading and
// writing. The path helpers live here; the file bodies live in the host layer.
#include <fcntl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class goxAssetDetail;
class goxContextID;
class goxKOVAObjectRef;
class goxWorkspaceID;

class goxKOVAAssetUtils {
public:
    enum FolderType {
        kProcessFolder = 0,  // the process folder itself
        kLogsFolder = 1,     // "logs"
        kTmpFolder = 2,      // "tmp"
        kScriptsFolder = 3,  // "scripts"
        kCommsFolder = 4,    // "comms"
        kPackageFolder = 5,  // "tmp/package"
        kFolioFolder = 6     // "tmp/folio"
    };

    // Appends a component, putting one "/" between unless the path already ends in "/" or "\".
    static void appendToPath(std::wstring& path, const std::wstring& part);
    // True when the file system has an entry (file or folder) at the path.
    static bool pathExists(const std::wstring& path);
    // Replaces each of \ / : * ? " < > | . ; , ^ by "_" (the extension is lost too).
    static std::wstring sanitizeDocName(const std::wstring& name);
    // One path component made from outside data (server names and IDs): no separator, NUL or
    // ":" survives, and the result is never "." or ".."; the extension is kept. Every server
    // value that becomes part of a local path goes through this.
    static std::wstring safePathComponent(const std::wstring& name);
    // Creates every missing folder on the path, the last one included.
    static void ensurePathExists(const std::wstring& path);
    // The file the plug-in writes into each working folder below the process folder that it makes
    // itself: start-up deletes files only in folders that carry it.
    static const wchar_t* const kWorkingFolderMarker;
    // Whether the folder carries that marker (the plug-in made it), reached as openWorkingFolder
    // reaches it.
    static bool isWorkingFolder(const std::wstring& folder);
    // Opens a folder below the process folder as it is now, for working in it through the
    // descriptor: the process folder by its path (which may pass through links, the user's
    // choice), then each folder below it from its parent's descriptor, never through a symbolic
    // link put under its name. A folder that does not lie below the process folder is opened by
    // its path, its last part not through a link. The descriptor, or -1 with errno set (ELOOP or
    // ENOTDIR when a folder on the way is a link or no folder).
    static int openBelowProcessFolder(const std::wstring& folder);
    // As openBelowProcessFolder, for a working folder: the marker is looked for through the
    // descriptor, so that what is checked is what is then worked in. -1 when the folder cannot be
    // opened or carries no marker; `reason` then says which, in words.
    static int openWorkingFolder(const std::wstring& folder, std::wstring* reason = nullptr);
    // A path that leads to the folder open as `fd` through the descriptor itself where the system
    // offers one ("/proc/self/fd/N"), for a call that takes a path to work inside exactly that
    // folder; `path` (the folder's own path) where it does not.
    static std::string pathThrough(int fd, const std::string& path);
    // The folder of a type under the current process folder, ending in "/". Paths are cached per
    // process folder; a folder is created when its path is first computed. Unknown types give
    // the process folder.
    static std::wstring getFolderPath(int type);
    // getFolderPath(type) followed directly by the name.
    static std::wstring getFilePath(int type, const std::wstring& name);
    // "[" + cleaned object ID + "]-" + a per-process counter in base 62: unique in the process.
    static std::wstring getFileAddition(const goxKOVAObjectRef& ref);
    static std::wstring getFileAddition(const std::wstring& objectID);

    // The local file of an asset. With a relative path: the asset location, the path's
    // components and the name joined by ":" (nothing is written); a relative path with an empty,
    // "." or ".." component gives an empty result and an error line. Without one: the asset's
    // content written (stamped) into this process's folder for fetched files in tmp
    // (goxFetchFolder), [LowRes/]context/workspace/, under its name, with
    // "[object ID]" before the extension when the asset names an object. Every server value
    // becomes a safe path component.
    static std::wstring getAssetDetailIncID(const goxContextID& context, const goxWorkspaceID& workspace,
                                            const goxAssetDetail& asset, bool lowRes);
    // Whether the name's file exists in the documents folder; `isOpen`, when given, tells whether
    // the host has a document open from that file.
    static bool documentExists(const std::wstring& name, bool* isOpen = nullptr);
    // Local copies of server files (host layer). Each writes the asset's content there by the
    // stamped write (a file with the asset's edit date and size is left alone) and answers the
    // file's path, or an empty path when the file could not be written. Names from the server are made safe path components, so a copy never leaves
    // its folder.
    // The template folder preference ("TP"), the asset's name; an empty path, and nothing
    // written, when no template folder is set.
    static std::wstring getTemplateDetail(const goxAssetDetail& asset);
    // This process's folder for fetched files in the temporary folder (goxFetchFolder), the
    // asset's name with getFileAddition(ref) before its last "." (a name without "." becomes the
    // addition followed by ".indd"): a new name at every call.
    static std::wstring getTemplateDetail(const goxAssetDetail& asset, const goxKOVAObjectRef& ref);
    // The path of the name in the documents folder; nothing is written.
    static std::wstring getDocumentDetail(const std::wstring& name);
    // The documents folder, the asset's name; on the server edition, whose documents folder is
    // the temporary folder, this process's folder for fetched files there.
    static std::wstring getDocumentDetail(const goxAssetDetail& asset);
    // This process's folder for fetched files in the temporary folder, the asset's name with "["
    // object ID "]" before its last "." (a name without "." becomes "[" object ID "].indd").
    static std::wstring getDocumentDetail(const goxAssetDetail& asset, const goxKOVAObjectRef& ref);

    // How a file is written (the `flags` of the writers below, or-ed together).
    enum WriteFlags : unsigned {
        // The default: the new file is flushed to disk before it is moved over the path, and the
        // folder after the move, so that a crash keeps the old file or the new one. For what a
        // crash must not lose: documents, preferences, log options.
        kFlushed = 0,
        // A working copy that is fetched again when it is needed (the files in "tmp", which the
        // start empties), or a recording of server exchanges, written at every exchange: written
        // whole and moved over the path as ever, but not flushed, which costs a disk's round trip
        // or several.
        kUnflushed = 1,
        // A regular file of one link that already holds exactly the bytes is used as it is:
        // nothing is written or flushed, whatever its write bits (a copy its owner made
        // read-only); only a write that is needed is refused.
        kKeepSame = 2,
        // The file is the owner's alone: it gets 0600 whatever it replaces (replacePrivateFile).
        kPrivate = 4
    };

    // Writes the bytes as a new file beside the path and moves it over the path once complete and
    // flushed to disk (the folder too, after the move; see kUnflushed): nothing planted at the
    // path (a link, dangling or not) is written through, it is replaced, and a failed write or a
    // crash leaves the old file or the new one, never neither. Anything but a regular file or a
    // link under the name (a folder, a device, a pipe) is refused and left. A regular file
    // replaced keeps its permission bits (read, write and execute; never set-ID bits), also when
    // it has further hard links: those keep the old content, as the name gets a new file, so a
    // file outside that a link planted here shares is never written. A file the user made
    // read-only (no write permission for its owner, or none for this process) is refused with
    // EACCES and left. A new file, or one that replaces a link, gets `mode` (before the umask),
    // and read and write for its owner whatever the umask: the plug-in can always replace its own
    // files. The folders the plug-in makes stay the owner's to write likewise. The temporary's
    // name is as short whatever the path's name, so every name the file system takes can be
    // written. 0 on success, else the system's error number (the temporary is removed).
    static int replaceFile(const std::string& path, const void* data, size_t size, unsigned mode = 0666,
                           unsigned flags = kFlushed);
    // As replaceFile, but the file is the owner's alone: it gets 0600 whatever it replaces (the
    // recordings of server exchanges, which hold what the server sent).
    static int replacePrivateFile(const std::string& path, const void* data, size_t size, unsigned flags = kFlushed);
    // As replaceFile, for a file that someone else writes by its path (the host's exports): the
    // writer is handed the path of a new file in a folder made for it beside the path (a fresh
    // folder no link can have been planted in), and answers whether it wrote the whole file,
    // which is then moved over the path as replaceFile moves its temporary. ECANCELED when the
    // writer answers false; the folder and what the writer left in it are removed. The folder is
    // held open from its making: the writer's path reaches it through that descriptor where the
    // system offers one, and the file is moved and the folder emptied through it, so that a link
    // another process swaps in under the folder's name is never followed. kKeepSame takes no
    // part; with kPrivate the file gets 0600 whatever it replaces, as with replacePrivateFile.
    static int replaceFileBy(const std::string& path, const std::function<bool(const std::string& temporary)>& write,
                             unsigned flags = kFlushed);

    // As replaceFile, with the bytes of a file of the plug-in's own (`source`, a regular file
    // reached without a link) rather than bytes in memory, so that a file of any size costs no
    // memory: the path is examined as replaceFile examines it, a regular file replaced keeps its
    // permission bits, and kKeepSame leaves a path that holds the same bytes. When `moveSource`,
    // the source itself is moved over the path when both lie on one file system (no byte is read
    // or written again; a new file gets `mode` as far as the source's own bits, which the umask
    // made, allow, with read and write for its owner), else its bytes are copied in blocks through
    // a FileWriter and the source removed once they are in place. Without `moveSource` the bytes
    // are copied and the source kept. 0, else the error number: the path keeps what it had and the
    // source stays where it was.
    static int replaceFileFrom(const std::string& path, const std::string& source, bool moveSource,
                               unsigned mode = 0666, unsigned flags = kFlushed);

    // A file written piece by piece as replaceFile writes it whole, for bytes that arrive a piece
    // at a time (downloads): open() examines the path as replaceFile does (kKeepSame takes no
    // part) and makes the temporary beside it, write() appends to it, commit() moves it over the
    // path. Until the commit the path keeps what it had; a writer abandoned or destroyed before
    // (a failed or bounded transfer) removes its temporary. Not copyable.
    class FileWriter {
    public:
        FileWriter() = default;
        ~FileWriter();
        FileWriter(const FileWriter&) = delete;
        FileWriter& operator=(const FileWriter&) = delete;
        // 0, else the error replaceFile would answer for the path.
        int open(const std::string& path, unsigned mode = 0666, unsigned flags = kFlushed);
        // As open, for the name in the folder open as `folder` (a copy of the descriptor is held
        // until the writer ends): the name is examined, and the temporary made, written, moved
        // over the name or removed, through that descriptor, so that nothing outside the folder
        // is created or replaced whatever is swapped in under the folder's path meanwhile.
        int openIn(int folder, const std::string& name, unsigned mode = 0666, unsigned flags = kFlushed);
        // 0, else the error of this write or of an earlier call, which every later call answers.
        int write(const void* data, size_t size);
        // Moves the whole file over the path: 0, else the error (the temporary is removed).
        int commit();
        // Removes the temporary; the path keeps what it had.
        void abandon();
        // The bytes written so far.
        uint64_t size() const { return fSize; }
        // The error of the last call that failed, 0 while none did.
        int error() const { return fError; }

    private:
        int begin(int dir, const std::string& path, const std::string& folder, unsigned mode, unsigned flags);
        // fPath and fTemporary are names in fDir: paths with AT_FDCWD, or bare names in the
        // folder a writer opened by openIn holds (fDir then is its own descriptor).
        std::string fPath, fFolder, fTemporary;
        int fDir = AT_FDCWD;
        int fFd = -1;
        int fError = 0;
        uint64_t fSize = 0;
        unsigned fFlags = 0;
        bool fPermissionsSet = false;
        unsigned fBits = 0;
    };
    // How many flushes to disk (of a file or a folder) the writers above asked for in this
    // process: the benchmarks count what a place, an update or a pagination costs.
    static uint64_t flushCount();
    // For the benchmarks, which compare with it: every write flushed and made whatever its flags
    // say (kUnflushed and kKeepSame ignored), as the writer did before it had them; a FileWriter's
    // download on its way in stays unflushed, as that writer kept it in memory, not in a file.
    static void setFlushEveryWrite(bool on);

    // Opens a file for reading only when it is a regular file reached without a link as its last
    // part (a link, unless `followLink`, a device or a FIFO is refused without blocking). The
    // descriptor, or -1 with errno set (ELOOP for a link, EINVAL for anything but a regular file).
    static int openRegularFile(const std::string& path, bool followLink = false);
    // Reads a file opened as openRegularFile opens it whole into `text`, at most `limit` bytes.
    // 0, else an error number: openRegularFile's, a read's, or EFBIG when the file is larger
    // (refused before reading when its size says so).
    static int readRegularFile(const std::string& path, std::string& text, size_t limit = SIZE_MAX,
                               bool followLink = false);
    // The largest settings file read (preferences, log options): each holds a few kilobytes at
    // most, so anything larger is not one.
    static constexpr size_t kMaxSettingsFileSize = 1024 * 1024;

    // Whole-file writing and reading. A file is written by replaceFile (never through a link
    // under its name; a failed write keeps the old file), whatever `posix` says; true only when
    // every byte was written.
    static bool writeData(const std::wstring& path, const std::vector<uint8_t>& bytes, bool posix);
    // The asset's content written so (goxAssetDetail::writeContent): downloaded content is moved or
    // copied from its file, never read into memory.
    static bool writeContent(const std::wstring& path, const goxAssetDetail& asset);
    // Appends the file's bytes to `bytes`; false (and `bytes` untouched) when it cannot be opened.
    static bool readData(const std::wstring& path, std::vector<uint8_t>& bytes, bool posix);
};
