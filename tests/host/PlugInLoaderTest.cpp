// The host loads the logic plug-in as a module, calls its entry once and runs its start-up and
// shutdown services; a file that is no plug-in is refused with a message naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/PlugInManager.h"
#include "host/Session.h"
#include "support/TempHome.h"

namespace PlugInLoaderTest {

namespace {

constexpr host::ImplementationID kStartupShutdownImpl = 0xa7a12;

TEST(PlugInLoader, LoadsTheLogicPlugInOnceAndRunsItsServices)
{
    TempHome home;
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    std::string error;
    ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
    EXPECT_TRUE(error.empty());
    const host::PlugInManager::PlugIn* logic = plugIns.find("inKOVALogicCS6");
    ASSERT_NE(logic, nullptr);
    EXPECT_EQ(logic->idPrefix, 0xa7a00u);
    EXPECT_EQ(plugIns.implementationName(kStartupShutdownImpl), "kinKOVALogicStartupShutdownImpl");

    // A second load of the same module neither calls the entry again nor registers twice.
    ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
    EXPECT_EQ(plugIns.plugIns().size(), 1u);
    EXPECT_EQ(logic->implementations.size(), 1u);

    // Start-up brings the plug-in's log up: it writes its options file into the process folder.
    const std::string options = home.processFolder() + "inKOVALogOptions.xml";
    EXPECT_FALSE(std::filesystem::exists(options));
    plugIns.startup();
    EXPECT_TRUE(std::filesystem::exists(options));
    plugIns.shutdown();
    plugIns.unloadAll();
    EXPECT_TRUE(plugIns.plugIns().empty());
    EXPECT_TRUE(plugIns.implementationName(kStartupShutdownImpl).empty());
}

TEST(PlugInLoader, RefusesWhatIsNoPlugInAndNamesTheFile)
{
    TempHome home;
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    const std::string text = home.path() + "/not-a-module.so";
    std::ofstream(text) << "plain text";

    struct Case {
        std::string path;
        std::string says;
    };
    const Case cases[] = {
        {home.path() + "/missing.so", "no such file"},
        {"", "no such file"},
        {text, "Cannot load plug-in"},
        {KOVA_NO_ENTRY_PLUGIN, "has no entry GetPlugIn"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(plugIns.load(c.path, error)) << c.path;
        EXPECT_NE(error.find("\"" + c.path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    EXPECT_TRUE(plugIns.plugIns().empty());
}

} // namespace

} // namespace PlugInLoaderTest
