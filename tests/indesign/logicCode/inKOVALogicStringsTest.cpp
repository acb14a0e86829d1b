// Every key the code raises (alerts, questions, message parts, command names) has a text in the
// logic plug-in's string table: a user never reads a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "inKOVALogicStrings.h"

namespace inKOVALogicStringsTest {

// The keys matching `pattern` written as string literals in the sources under the folders (and
// not under `skipped`), with a file using each.
std::map<std::string, std::string> keysInCode(const std::vector<std::string>& folders, const char* pattern,
                                              const std::string& skipped = "")
{
    const std::regex key(pattern);
    std::map<std::string, std::string> found;
    for (const std::string& folder : folders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(KOVA_SOURCE_DIR) + "/" + folder)) {
            const std::string path = entry.path().string();
            if (!entry.is_regular_file() || entry.path().filename() == "inKOVALogicStrings.cpp" ||
                (!skipped.empty() && path.find("/" + skipped + "/") != std::string::npos) ||
                (entry.path().extension() != ".cpp" && entry.path().extension() != ".h"))
                continue;
            std::ifstream in(path);
            std::stringstream text;
            text << in.rdbuf();
            const std::string source = text.str();
            for (std::sregex_iterator it(source.begin(), source.end(), key), end; it != end; ++it)
                found.emplace((*it)[1].str(), path.substr(std::string(KOVA_SOURCE_DIR).size() + 1));
        }
    }
    return found;
}

TEST(inKOVALogicStrings, EveryKeyTheCodeRaisesHasAText)
{
    std::map<std::string, std::u16string> table;
    for (const inKOVALogicStrings::Entry& entry : inKOVALogicStrings::table()) {
        EXPECT_TRUE(table.emplace(entry.key, entry.text).second) << "twice: " << entry.key;
        EXPECT_FALSE(std::u16string(entry.text).empty()) << entry.key;
    }
    const std::map<std::string, std::string> used = keysInCode({"generic", "indesign"}, "\"(0xa7a00k[A-Za-z0-9_]+)\"");
    EXPECT_GT(used.size(), 50u);
    for (const auto& [key, file] : used)
        EXPECT_TRUE(table.count(key)) << key << " (used in " << file << ") has no text";
    // Keys under the user-interface plug-in's prefix that the logic's own code raises: the runner
    // loads the logic plug-in alone, so their texts must be in its table too.
    const std::map<std::string, std::string> raised = keysInCode(
        {"generic", "indesign/common", "indesign/logicCode", "indesign/logicPlugin"}, "\"(0xa7b00k[A-Za-z0-9_]+)\"",
        "uiModels");
    EXPECT_TRUE(raised.count("0xa7b00kinKOVACDBAssetPathNotSet"));
    for (const auto& [key, file] : raised)
        EXPECT_TRUE(table.count(key)) << key << " (raised in " << file << ") has no text";
    // The parts of the layer version question, each used by the code.
    for (const char* part : {"1Key", "2Key", "3Key", "4Key", "4EKey"})
        EXPECT_TRUE(used.count(std::string("0xa7a00kKOVADifferentVersionOnLayer") + part)) << part;
}

} // namespace inKOVALogicStringsTest
