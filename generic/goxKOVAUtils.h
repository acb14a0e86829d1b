#pragma once
// Host services for the generic layer: the application preferences, the server-mode test, the
// host's instance number, size casts and the folder operations. Declared here, defined by the
// host layer of each plug-in.
#include <cstdint>
#include <string>
#include <vector>

class goxKOVAAppDataHolder;
class goxKOVADocDataHolder;
class goxPageItem;

class goxKOVAUtils {
public:
    // Counts handed to host interfaces: values above 0x7FFFFFFF log an error and give 0.
    static int asInt(unsigned long value);
    static int32_t asInt32(unsigned long value);
    static long asLong(unsigned long value);

    // True when running inside the host's server edition; asked afresh at every call.
    static bool runningAsServer();
    // The host's instance number from its command line; 0 or less means none.
    static int32_t getInstanceNumber();

    // The application preferences (read-only: copy, change, and store with the setter). While a
    // recording plays back, the recorded preferences; while recording, each call also writes
    // the preferences into the recording folder. The flag has no effect.
    static const goxKOVAAppDataHolder& getKOVAAppDataHolder(bool flag = false);
    // Stores the preferences; a changed process folder is announced to its observers.
    static void setKOVAAppDataHolder(const goxKOVAAppDataHolder& holder);

    // The settings of the document that holds the page item (read-only). One default holder,
    // the same object each time, for an item without host frame or document.
    static const goxKOVADocDataHolder& getKOVADocDataHolder(goxPageItem* pageItem);

    // The UI plug-in's: the settings of the active context's document. The getter copies them
    // into the holder (false, the holder untouched, when there is no such document or it carries
    // no settings); the setter stores them through the set-document-data command (false when
    // there is no document or the command fails).
    static bool getKOVADocDataHolder(goxKOVADocDataHolder& holder);
    static bool setKOVADocDataHolder(const goxKOVADocDataHolder& holder);
    // The UI plug-in's: a size as an unsigned 32-bit value; a larger one logs an error and keeps
    // its low 32 bits.
    static uint32_t asUint32(unsigned long size);

    // Processes the host's scheduled commands; a failure other than a cancel is reported and
    // the host's error code cleared.
    static void flushScheduledCommands();

    static bool directoryExists(const std::wstring& path);
    // Empties a folder tree of its files: "rendererTmp" folders are left whole, symbolic links
    // are removed as entries, never followed, and a folder emptied is removed. The tree is walked
    // through descriptors, without recursion, as deep as a path can name a file; what lies deeper
    // stays.
    static void deleteFilesInDirectory(const std::wstring& folder);
    // The same for the folder open as `fd` (which stays open), everything reached through the
    // descriptor; `folder` is its path, for messages.
    static void deleteFilesInDirectory(int fd, const std::wstring& folder);
    // Appends the names of the folder's entries whose extension is exactly "txt" or "log".
    static void getLogFilesInDirectory(const std::wstring& folder, std::vector<std::wstring>& names);
    // Closes the document open from that file, unsaved; nothing when none is. A file about to be
    // replaced must not stay open, or opening it again hands back the open copy.
    static void closeOpenDocument(const std::wstring& path);
    // The documents folder, ending in "/": the temporary folder under the server edition,
    // otherwise the user's Documents folder.
    static std::wstring getDocumentsFolder();
    // The folder of the files kept for the user (a paginated part the server did not take, a
    // working copy that holds pages no other file holds), ending in "/": no start empties it, so
    // they stay until the user removes them. Under the server edition, whose documents folder is
    // the temporary folder that every start empties, the process folder's "kept" (made when
    // missing); otherwise the documents folder.
    static std::wstring getKeptFolder();
    // Takes this process's shared lock on the process folder (held until the next start or the
    // process's end; the lock on an earlier process folder is given up) and, only when no other
    // live process holds one, empties the temporary and package folders of the files of an
    // earlier run; otherwise they are left as they are and the log says why.
    static void startup();
    // Moves this process's lock to the current process folder when it holds another one (the
    // preferences named a new folder): the document cache, whose files are in the folder left, is
    // emptied, then the new folder is taken as at a start. Nothing when the lock is on the current
    // folder already.
    static void followProcessFolder();
    // Empties the temporary and package folders (the folders the plug-in made) of their files.
    static void emptyWorkingFolders();
};
