/*
 * Walks one folder through a single directory handle that the object owns. Setting the path only
 * stores it as UTF-8; finding the first file opens the folder and hands over to the step that
 * finds each next one. Names that cannot be converted to wide text and back are logged and
 * skipped.
 */
#include "MacFileSystemIterator.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"

MacFileSystemIterator::~MacFileSystemIterator()
{
    close();
}

void MacFileSystemIterator::close()
{
    if (fDir)
        ::closedir(fDir);
    fDir = nullptr;
}

void MacFileSystemIterator::setStartingPath(const std::wstring& folder, const std::wstring&)
{
    close();
    fFolder = goxKOVAStringUtils::toUTF8(folder);
    // The size test keeps the root: "/a//" becomes "/a", but "/" stays.
    while (fFolder.size() > 1 && fFolder.back() == '/')
        fFolder.pop_back();
}

bool MacFileSystemIterator::findFirstFile(std::wstring& entry)
{
    // Restarting in mid-walk must release the old handle first, or it would leak.
    close();
    fDir = ::opendir(fFolder.c_str());
    if (!fDir) {
        goxLogMessage::error(GOX_SITE, "startIterErr %d", errno);
        return false;
    }
    return findNextFile(entry);
}

bool MacFileSystemIterator::findNextFile(std::wstring& entry)
{
    if (!fDir)
        return false;
    while (const struct dirent* e = ::readdir(fDir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        if (!isWalkedName(name, fFolder))
            continue;
        entry = goxKOVAStringUtils::fromUTF8(fFolder + "/" + name);
        return true;
    }
    // With the handle gone, further calls answer false until the walk is started again.
    close();
    return false;
}

bool MacFileSystemIterator::isUTF8Name(const std::string& name)
{
    // The first non-ASCII byte decides: the whole name is then decoded once.
    for (const unsigned char c : name)
        if (c >= 0x80) {
            std::u32string decoded;
            return goxKOVAStringUtils::convertUTF8toUTF32(name, decoded) == goxKOVAStringUtils::conversionOK;
        }
    return true;
}

bool MacFileSystemIterator::isWalkedName(const std::string& name, const std::string& folder)
{
    if (isUTF8Name(name))
        return true;
    std::string shown;
    for (unsigned char c : name) {
        char hex[8];
        // Escaping the backslash too keeps the logged name unambiguous: byte 0xe9 shows as \xe9, a
        // real backslash as \x5c.
        std::snprintf(hex, sizeof hex, c < 0x20 || c >= 0x7f || c == '\\' ? "\\x%02x" : "%c", c);
        shown += hex;
    }
    goxLogMessage::warning(GOX_SITE, "The entry %s of %s is skipped: its name is not UTF-8\n", shown.c_str(),
                           folder.c_str());
    return false;
}

bool MacFileSystemIterator::isDirectory(const std::wstring& entry) const
{
    struct stat st;
    return ::lstat(goxKOVAStringUtils::toUTF8(entry).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
