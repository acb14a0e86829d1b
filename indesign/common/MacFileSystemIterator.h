#pragma once
// A flat walk over the entries of one folder ("." and ".." left out). The pattern is accepted
// and not applied: callers test names and extensions themselves.
#include <dirent.h>

#include <string>

class MacFileSystemIterator {
public:
    MacFileSystemIterator() = default;
    MacFileSystemIterator(const MacFileSystemIterator&) = delete;
    MacFileSystemIterator& operator=(const MacFileSystemIterator&) = delete;
    virtual ~MacFileSystemIterator();

    virtual void setStartingPath(const std::wstring& folder, const std::wstring& pattern);
    // The first entry as a full path; false (with an error line) when the folder cannot be
    // opened, or when it is empty.
    virtual bool findFirstFile(std::wstring& entry);
    // The next entry as a full path; false at the end, which closes the walk.
    virtual bool findNextFile(std::wstring& entry);
    // True for a folder; a symbolic link is never a folder here, so walks never follow one.
    virtual bool isDirectory(const std::wstring& entry) const;
    // Whether the name of an entry of `folder` (UTF-8) is UTF-8: one that is not has no wide form
    // that leads back to the file and is passed over by every walk, logged by its bytes.
    static bool isWalkedName(const std::string& name, const std::string& folder);
    // Whether a name is UTF-8, saying nothing (plain ASCII names need no decoding).
    static bool isUTF8Name(const std::string& name);

private:
    void close();

    std::string fFolder;  // UTF-8, without a trailing "/"
    DIR* fDir = nullptr;
};
