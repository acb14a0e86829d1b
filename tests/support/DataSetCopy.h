#pragma once
// A copy of the sample server's data set (samples/server, subfolders included) in a temporary
// folder, with some of its files rewritten by the test; handed to SampleServerProcess as its data.
// The bodies are in DataSetCopy.cpp, in the test support library.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "support/SampleServerProcess.h"

namespace kovatest {

class DataSetCopy {
public:
    DataSetCopy();
    // Replaces the first match of `pattern` in a file (a path relative to the data folder).
    void edit(const std::string& file, const std::string& pattern, const std::string& replacement);
    // Writes a whole file of the copy.
    void write(const std::string& file, const std::string& text);
    std::string path() const { return folder.path.string(); }

private:
    TempFolder folder;
};

}  // namespace kovatest
