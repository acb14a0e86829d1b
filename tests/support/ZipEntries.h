#pragma once
// The names and contents of a zip archive's entries, in order, read with minizip's unzip
// interface; empty when the file is no archive.
#include <string>
#include <utility>
#include <vector>

#include <unzip.h>

namespace kovatest {

inline std::vector<std::pair<std::string, std::string>> unzipEntries(const std::string& path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    unzFile unz = unzOpen(path.c_str());
    if (!unz)
        return entries;
    for (int rc = unzGoToFirstFile(unz); rc == UNZ_OK; rc = unzGoToNextFile(unz)) {
        char name[512] = {};
        unz_file_info info;
        unzGetCurrentFileInfo(unz, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        std::string bytes;
        unzOpenCurrentFile(unz);
        char block[4096];
        for (int got; (got = unzReadCurrentFile(unz, block, sizeof block)) > 0;)
            bytes.append(block, static_cast<size_t>(got));
        unzCloseCurrentFile(unz);
        entries.emplace_back(name, bytes);
    }
    unzClose(unz);
    return entries;
}

} // namespace kovatest
