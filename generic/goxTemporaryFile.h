#pragma once
// The temporaries the plug-ins write a file under before moving it into place: ".part-<pid>-<n>",
// a name of the writing process's ID and a count. A crash leaves them behind; a later start
// removes those whose process is gone, and nothing ever lists or sends one as a file of its own.
#include <string>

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
    // none in flight). A temporary folder (a writer's) goes with the files in it. The number of
    // entries removed.
    static int removeStale(const std::string& folder);
};
