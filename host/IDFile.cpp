/*
 * Checks paths against the file system and copies out only whole, NUL-terminated ones.
 */
#include "host/IDFile.h"

#include <cstring>
#include <sys/stat.h>

namespace host {

bool IDFile::Exists() const
{
    struct stat info;
    return !fPath.empty() && ::stat(fPath.c_str(), &info) == 0;
}

bool IDFile::MakePath(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return false;
    buffer[0] = '\0';
    // A 4-byte path needs size 5, counting the NUL.
    if (!Exists() || fPath.size() + 1 > size || fPath.find('\0') != std::string::npos)
        return false;
    std::memcpy(buffer, fPath.c_str(), fPath.size() + 1);
    return true;
}

} // namespace host
