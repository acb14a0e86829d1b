#pragma once
// The folder inside the process folder's "tmp" where this process keeps what it fetches from the
// server (templates, documents, pictures, downloads on their way in). Several processes may share
// one process folder: each makes a folder of its own under a fresh name (made exclusively, so no
// other process can hold it) and holds a lock on it for as long as it works there, so that no
// process writes over, opens or deletes another's copies. The process removes its folder with
// what it holds when it ends; a folder whose lock no process holds belongs to a process that is
// gone (killed, or crashed), and the next process to make its own folder there removes it.
#include <string>

class goxFetchFolder {
public:
    // This process's folder in the current "tmp", ending in "/": made at its first use in that
    // "tmp" (and made anew when it was removed meanwhile). Making it first removes the folders of
    // gone processes there. The "tmp" folder itself when no folder can be made.
    static std::wstring path();
    // Removes from the current "tmp" the folders of processes that are gone, with what they hold;
    // the folders of live processes (this one's included) stay. Only a "tmp" the plug-in made is
    // looked into. The number of folders removed.
    static int removeGone();
    // Removes this process's folders, in every "tmp" it worked in, with what they hold, and gives
    // up their locks (the plug-in's end).
    static void removeOwn();
    // Whether a name in "tmp" is such a folder's.
    static bool isFetchFolderName(const std::string& name);
};
