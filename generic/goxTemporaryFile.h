#pragma once
// The temporaries the plug-ins write a file under before moving it into place: ".part-<pid>-<n>",
// a name of the writing process's ID and a count. A crash leaves them behind; a later start
// removes those whose process is gone, and nothing ever lists or sends one as a file of its own.
#include <string>
#include <vector>

class goxTemporaryFile {
public:
    // A new temporary name for this process (not yet taken on disk: create it exclusively and
    // take another name when it exists).
    static std::string newName();
    // Whether the name (a bare file name) is a temporary's; `pid` gets the process that made it.
    static bool isTemporaryName(const std::string& name, long* pid = nullptr);
    static bool isTemporaryName(const std::wstring& name);
    // Removes from the folder the temporaries left by a process that no longer runs on this
    // machine, or by an earlier process of this one's ID (called at start, when this process has
    // none in flight). A temporary folder (a writer's) is opened without following a link and
    // goes with the files in it (removeFolder); a link under such a name is removed as an entry,
    // never followed. The number of entries removed.
    static int removeStale(const std::string& folder);
    // Removes a temporary folder open as `fd`: its entries are listed and removed through the
    // descriptor, so that nothing a link put under its name points to is ever touched, and then
    // the name in `parent` (a folder's descriptor, or AT_FDCWD with a path as the name) is
    // removed only while it still stands for this folder (the same device and inode). A folder
    // inside it stays, and so does the folder then. Whether the folder is gone; `fd` stays open.
    static bool removeFolder(int parent, const std::string& name, int fd);
    // Opens the folder `name` in `parent` (a folder's descriptor, or AT_FDCWD with a path) as it
    // is now, never through a symbolic link put under the name, for listing it and working in it
    // through the descriptor. -1 with errno set otherwise: ENOTDIR or ELOOP for a file or a link.
    static int openFolder(int parent, const std::string& name);
    // The names in the folder open as `fd` but "." and "..", listed through the descriptor (its
    // own position is left alone). False when the folder could not be listed.
    static bool entries(int fd, std::vector<std::string>& names);
    // Whether a process of the ID runs on this machine (one of another user's counts as running).
    static bool processRuns(long pid);
};
