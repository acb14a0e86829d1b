// A temporary copy of the sample server's data set; declared in DataSetCopy.h.
#include "support/DataSetCopy.h"

namespace kovatest {

DataSetCopy::DataSetCopy() {
    // Without an error code argument a failed copy throws, so no test goes on with half a data
    // set.
    std::filesystem::copy(KOVA_SOURCE_DIR "/samples/server", folder.path,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void DataSetCopy::edit(const std::string& file, const std::string& pattern, const std::string& replacement) {
    std::string path = folder.file(file);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without a match the text is written back unchanged; the replacement may refer to groups, as
    // $1.
    text = std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    // The temporary stream closes with this statement, so a later reader finds the whole text.
    std::ofstream(path, std::ios::trunc) << text;
}

void DataSetCopy::write(const std::string& file, const std::string& text) {
    std::ofstream(folder.file(file), std::ios::binary | std::ios::trunc) << text;
}

}  // namespace kovatest
