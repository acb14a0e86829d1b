#pragma once
// A copy of the sample server's data set (samples/server, subfolders included) in a temporary
// folder, with some of its files rewritten by the test; handed to SampleServerProcess as its data.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/SampleServerProcess.h"

namespace kovatest {

class DataSetCopy {
public:
    DataSetCopy() {
        std::filesystem::copy(KOVA_SOURCE_DIR "/samples/server", folder.path,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    }
    // Replaces the first match of `pattern` in a file (a path relative to the data folder).
    void edit(const std::string& file, const std::string& pattern, const std::string& replacement) {
        std::string path = folder.file(file);
        std::ifstream in(path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text = std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
        std::ofstream(path, std::ios::trunc) << text;
    }
    // Writes a whole file of the copy.
    void write(const std::string& file, const std::string& text) {
        std::ofstream(folder.file(file), std::ios::binary | std::ios::trunc) << text;
    }
    std::string path() const { return folder.path.string(); }

private:
    TempFolder folder;
};

}  // namespace kovatest
