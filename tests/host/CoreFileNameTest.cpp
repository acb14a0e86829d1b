// The host's core file-name object: a file's name and extension as the host reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "host/FileUtils.h"

TEST(CoreFileName, ReadsTheNameAndTheExtensionAfterTheLastDot)
{
    const struct {
        const char* path;
        const char* name;
        const char* extension;
    } cases[] = {
        {"/t/A.indd", "A.indd", "indd"},   {"/t/a.b.INDD", "a.b.INDD", "INDD"}, {"/t/noext", "noext", ""},
        {"/t/.hidden", ".hidden", ""},     {"/t/D.indd/", "", ""},              {"c.txt", "c.txt", "txt"},
        {"/t/trailing.", "trailing.", ""},
    };
    std::unique_ptr<host::CoreFileName> fileName = host::CoreFileName::Create();
    ASSERT_NE(fileName, nullptr);
    for (const auto& c : cases) {
        fileName->Initialize(host::IDFile(c.path));
        EXPECT_EQ(fileName->GetFileName(), host::PMString(c.name)) << c.path;
        EXPECT_EQ(fileName->GetExtension(), host::PMString(c.extension)) << c.path;
    }
    host::CoreFileName::setUnavailable(true);
    EXPECT_EQ(host::CoreFileName::Create(), nullptr);
    host::CoreFileName::setUnavailable(false);
}

// A path in the colon form names the components below its folder; one that exists as written, or
// whose first part is no folder, stays as it is.
TEST(FileUtils, TakesTheColonFormBelowAFolder)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kova-colon-form-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "img");
    std::ofstream(folder / "a:b.png") << "x";
    const std::string base = folder.string();
    const struct {
        std::string given, taken;
    } cases[] = {
        {base + ":img:a.jpg", base + "/img/a.jpg"},
        {base + "/a:b.png", base + "/a:b.png"},
        {base + "/none:img:a.jpg", base + "/none:img:a.jpg"},
        {"relative:a.jpg", "relative:a.jpg"},
        {base + "/img/a.jpg", base + "/img/a.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host::FileUtils::PMStringToSysFile(host::PMString(c.given.c_str())).GetPath(), c.taken) << c.given;
    std::filesystem::remove_all(folder);
}
