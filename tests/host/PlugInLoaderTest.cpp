// The host loads the logic plug-in as a module, calls its entry once and runs its start-up and
// shutdown services; a file that is no plug-in is refused with a message naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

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
    // (Modules other tests of the program loaded may be there too.)
    const size_t registered = logic->implementations.size();
    const size_t modules = plugIns.plugIns().size();
    ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
    EXPECT_EQ(plugIns.plugIns().size(), modules);
    EXPECT_EQ(logic->implementations.size(), registered);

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

// The logic plug-in's 29 implementation IDs (0xa7a15 and 0xa7a16 are not used).
const std::set<host::ImplementationID> kLogicImplementations = {
    0xa7a01, 0xa7a02, 0xa7a03, 0xa7a04, 0xa7a05, 0xa7a06, 0xa7a07, 0xa7a08, 0xa7a09, 0xa7a0a,
    0xa7a0b, 0xa7a0c, 0xa7a0d, 0xa7a0e, 0xa7a0f, 0xa7a10, 0xa7a11, 0xa7a12, 0xa7a13, 0xa7a14,
    0xa7a17, 0xa7a18, 0xa7a19, 0xa7a1a, 0xa7a1b, 0xa7a1c, 0xa7a1d, 0xa7a1e, 0xa7a1f};
// Those whose implementation is not built yet; each one built leaves this list.
const std::set<host::ImplementationID> kNotYetBuilt = {
    0xa7a02,
    0xa7a1e};

TEST(PlugInLoader, TheLogicPlugInRegistersEachBuiltImplementationOnceUnderItsID)
{
    TempHome home;
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    std::string error;
    ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
    const host::PlugInManager::PlugIn* logic = plugIns.find("inKOVALogicCS6");
    ASSERT_NE(logic, nullptr);
    std::set<host::ImplementationID> seen;
    for (host::ImplementationID id : logic->implementations) {
        EXPECT_TRUE(kLogicImplementations.count(id)) << std::hex << id << " is no logic implementation ID";
        EXPECT_TRUE(seen.insert(id).second) << std::hex << id << " registered twice";
        EXPECT_FALSE(kNotYetBuilt.count(id)) << std::hex << id << " is built now: take it off the list";
        EXPECT_FALSE(plugIns.implementationName(id).empty());
    }
    for (host::ImplementationID id : kLogicImplementations)
        EXPECT_TRUE(seen.count(id) || kNotYetBuilt.count(id)) << std::hex << id << " is not registered";
    plugIns.unloadAll();
}

// The UI plug-in's 150 implementation IDs: 0xa7b01 on, without 0xa7b10, 0xa7b13, 0xa7b1e and
// 0xa7b7b, the last one 0xa7bf6.
std::set<host::ImplementationID> uiImplementations()
{
    std::set<host::ImplementationID> ids;
    for (host::ImplementationID id = 0xa7b01; ids.size() < 149; ++id)
        if (id != 0xa7b10 && id != 0xa7b13 && id != 0xa7b1e && id != 0xa7b7b)
            ids.insert(id);
    ids.insert(0xa7bf6);
    return ids;
}
// Those of the UI plug-in that are built: the start-up service, its command and interceptor, the
// toggle-structure-view command, the closeable dialog observer and the double-click handler.
const std::set<host::ImplementationID> kUIBuilt = {0xa7b3f, 0xa7b40, 0xa7b12, 0xa7b14, 0xa7b15, 0xa7b16, 0xa7b17, 0xa7b18, 0xa7b48, 0xa7b49, 0xa7b5c, 0xa7b5d, 0xa7b5e, 0xa7b6f, 0xa7b7d, 0xa7b87, 0xa7b89, 0xa7b93, 0xa7b99,
    // The tree bridges, the node tip and the diagnostic panel.
    0xa7b25, 0xa7b26, 0xa7b27, 0xa7b94, 0xa7b28, 0xa7b29, 0xa7b2a, 0xa7b2b,
    // The structure panel.
    0xa7b07, 0xa7b08, 0xa7b09, 0xa7b0a, 0xa7b0b, 0xa7b0c, 0xa7b0d, 0xa7b0e, 0xa7b22, 0xa7b23, 0xa7b37, 0xa7b3c,
    // The dialog list trees and the string list tree.
    0xa7b1a, 0xa7b1c, 0xa7b77, 0xa7b78,
    // The write results dialog.
    0xa7b4a, 0xa7b4b, 0xa7b4c,
    // The write-back dialog.
    0xa7b35, 0xa7b6e, 0xa7b3a, 0xa7b39, 0xa7b38, 0xa7b36, 0xa7b6d, 0xa7b6c,
    // The alert and URL dialogs, the connect dialog, the preferences dialog, the line style dialogs.
    0xa7b70, 0xa7b71, 0xa7b8a, 0xa7b01, 0xa7b02, 0xa7b3d, 0xa7b3e, 0xa7b41, 0xa7b42, 0xa7b45, 0xa7b46,
    // Drag and drop.
    0xa7b06, 0xa7b04, 0xa7b05,
    // The attribute tree view.
    0xa7b2e, 0xa7b2f, 0xa7b30, 0xa7b31, 0xa7b32,
    // The publication view panel.
    0xa7b50, 0xa7b51, 0xa7b52, 0xa7b53, 0xa7b82, 0xa7b57, 0xa7b55, 0xa7b58,
    // The transformation select, update and text tag options dialogs.
    0xa7b47, 0xa7b75, 0xa7b74, 0xa7b1d, 0xa7b88, 0xa7b34, 0xa7b5b,
    // The choose dialogs.
    0xa7b6a, 0xa7b6b,
    // The invalid transformations dialog.
    0xa7b95, 0xa7b96, 0xa7b97,
    // The save to server dialog.
    0xa7b3b, 0xa7b69, 0xa7b92,
    // The pages panel.
    0xa7b56, 0xa7b59, 0xa7b5a, 0xa7b54, 0xa7b4e, 0xa7b4d,
    // The frame template palette and the convert-to-links dialog.
    0xa7b11, 0xa7b43, 0xa7b44,
    // The layer version dialog.
    0xa7b19, 0xa7b63, 0xa7b1b,
    // The mounted items dialog.
    0xa7b8b, 0xa7b8c,
    // The version mapping dialog.
    0xa7b5f, 0xa7b60, 0xa7b61, 0xa7b62,
    // The variant dialogs.
    0xa7b8d, 0xa7b8e, 0xa7b90, 0xa7b91,
    // The template panel.
    0xa7b1f, 0xa7b20, 0xa7b21,
    // The task panel.
    0xa7b7c, 0xa7b7a, 0xa7b2c, 0xa7b2d,
    // The task detail dialog.
    0xa7b66, 0xa7b68, 0xa7b79, 0xa7b65, 0xa7b64, 0xa7b67,
    // The task filter dialog.
    0xa7b7e, 0xa7b7f, 0xa7b80, 0xa7b81,
    // The publication view's menu.
    0xa7b4f, 0xa7b8f,
    // The type-ahead search dialog.
    0xa7b98, 0xa7b03,
    // The search result dialog.
    0xa7b33, 0xa7b73, 0xa7b72,
    // The image search results' data.
    0xa7b86,
    // The image search palette.
    0xa7b83, 0xa7b85, 0xa7b84, 0xa7bf6, 0xa7b24, 0xa7b76,
    // The main menu's action component.
    0xa7b0f};

TEST(PlugInLoader, TheUIPlugInLoadsBesideTheLogicPlugInAndRegistersItsBuiltImplementations)
{
    TempHome home;
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    plugIns.unloadAll();
    std::string error;
    ASSERT_TRUE(plugIns.load(KOVA_LOGIC_PLUGIN, error)) << error;
    ASSERT_TRUE(plugIns.load(KOVA_UI_PLUGIN, error)) << error;
    const host::PlugInManager::PlugIn* ui = plugIns.find("inKOVAUICS6");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->idPrefix, 0xa7b00u);
    ASSERT_EQ(plugIns.plugIns().size(), 2u);
    EXPECT_EQ(plugIns.plugIns()[0]->name, "inKOVALogicCS6");
    EXPECT_EQ(plugIns.plugIns()[1]->name, "inKOVAUICS6");

    const std::set<host::ImplementationID> all = uiImplementations();
    ASSERT_EQ(all.size(), 150u);
    std::set<host::ImplementationID> seen;
    for (host::ImplementationID id : ui->implementations) {
        EXPECT_TRUE(all.count(id)) << std::hex << id << " is no UI implementation ID";
        EXPECT_TRUE(seen.insert(id).second) << std::hex << id << " registered twice";
        EXPECT_FALSE(plugIns.implementationName(id).empty());
    }
    EXPECT_EQ(seen, kUIBuilt) << "a newly built implementation joins kUIBuilt";
    EXPECT_EQ(plugIns.implementationName(0xa7b3f), "kinKOVAUIStartupShutdownImpl");

    plugIns.unloadAll();
}

TEST(PlugInLoader, TheUIPlugInsStartupQueuesTheConnectDialogAndItsShutdownRemovesItsInterceptor)
{
    // The UI module alone (the logic module is not started here: its log would stay initialised
    // in this test's home for the rest of the program).
    TempHome home;
    host::PlugInManager& plugIns = host::Session::current().plugIns();
    plugIns.unloadAll();
    std::string error;
    ASSERT_TRUE(plugIns.load(KOVA_UI_PLUGIN, error)) << error;
    host::CommandProcessor& processor = host::Session::current().commands();
    const size_t queued = processor.scheduledCount();
    const size_t interceptors = processor.interceptorCount();
    plugIns.startup();
    EXPECT_EQ(processor.scheduledCount(), queued + 1);
    EXPECT_EQ(processor.interceptorCount(), interceptors + 1);
    plugIns.shutdown();
    EXPECT_EQ(processor.interceptorCount(), interceptors);
    processor.dropScheduled();
    plugIns.unloadAll();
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
    // (Modules other tests of the program loaded may be there: none is added.)
    const size_t modules = plugIns.plugIns().size();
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
    EXPECT_EQ(plugIns.plugIns().size(), modules);
}

} // namespace

} // namespace PlugInLoaderTest
