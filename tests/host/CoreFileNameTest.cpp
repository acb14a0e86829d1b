// The host's core file-name object: a file's name and extension as the host reads them.
#include <gtest/gtest.h>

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
