// The preferences dialog over a stand-in of the logic plug-in's commands: what OK stores and which
// parts it tells (template cache flushes, reloads, structure tree rebuilds and the process-folder
// and connection notifications counted), the values as the widgets give them, the folder
// choosers, and the export that LoadPreferences reads back (UTF-8) or that fails to be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LogicCmdDouble.h"
#include "HeardSubject.h"
#include "UIPlugInFixture.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "goxKOVAUtils.h"
#include "goxProcessFolderChange.h"
#include "goxUIDBFacade.h"
#include "host/Graphics.h"
#include "host/HostText.h"
#include "host/DocumentCommands.h"
#include "host/LayoutUtils.h"
#include "host/ScriptRunner.h"
#include "host/ui/UIDriver.h"
#include "host/ui/WidgetData.h"
#include "inKOVAStructurePanel.h"
#include "inKOVAUIPreferencesDialog.h"
#include "inKOVAUIUtils.h"

namespace inKOVAUIPreferencesDialogTest {

using host::ui::UIDriver;
using host::ui::WidgetDriver;

using Heard = kovatest::HeardSubject;

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// What OK told: flushes, reloads, tree rebuilds, process-folder and connection notifications.
struct Told {
    int flushes, reloads, treeBuilds, processFolder, connection;
    bool operator==(const Told&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Told& t)
{
    return out << "{flushes " << t.flushes << ", reloads " << t.reloads << ", tree builds " << t.treeBuilds
               << ", process folder " << t.processFolder << ", connection " << t.connection << "}";
}

class PreferencesDialog : public kovatest::UIPlugInFixture {
protected:
    void SetUp() override
    {
        UIPlugInFixture::SetUp();
        std::filesystem::create_directories(fHome.processFolder());
        // The log options of a user who once asked for relinking through them.
        TempHome::write(fHome.processFolder() + "inKOVALogOptions.xml",
                        "<goxLogOptions><goxDynamicConfig name=\"relinkAssetsWhenOpeningDocument\" value=\"1\" />"
                        "</goxLogOptions>");
        plugIns().startup();
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, &logic);
        host::Session::current().clearAlerts();
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler([](const std::string& failure) { ADD_FAILURE() << failure; });
        ASSERT_TRUE(host::ui::PanelMgr::current().ShowPanelByWidgetID(kinKOVAStructurePanelWidgetID));
        goxKOVAAppDataHolder preferences;
        preferences.autoRelinkAssets = false;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        logic.contextDetailCalls = 0;
    }
    void TearDown() override
    {
        host::Session::current().installUtility(IinKOVALogicCmd::kIID, nullptr);
        host::FileStreamWrite::setWriteFailure(false);
        UIDriver::current().reset();
        UIDriver::current().setFailureHandler(nullptr);
        UIPlugInFixture::TearDown();
    }
    // Opens the dialog with the user's steps, then OK.
    void openAndOK(const std::function<void(WidgetDriver&)>& edit)
    {
        UIDriver::current().when(kinKOVAPreferencesDialogRsrcID).run([&](WidgetDriver& dialog) {
            edit(dialog);
            EXPECT_TRUE(dialog.pressOK());
        });
        inKOVAUIUtils::showDialog(kinKOVAPreferencesDialogRsrcID, true);
    }
    static const goxKOVAAppDataHolder& stored() { return goxKOVAUtils::getKOVAAppDataHolder(); }
    std::string folder(const std::string& name) const
    {
        const std::string path = fHome.path() + "/" + name;
        std::filesystem::create_directories(path);
        return path;
    }
    std::vector<std::string> alertTexts() const
    {
        std::vector<std::string> texts;
        for (const host::AlertRecord& alert : host::Session::current().alerts())
            if (!alert.text.empty())  // not the choosers
                texts.push_back(host::HostText::toUTF8(alert.text));
        return texts;
    }
    Told told(const std::function<void(WidgetDriver&)>& edit)
    {
        const Told before{logic.templateCacheFlushes, logic.reloads, logic.contextDetailCalls, 0, 0};
        Heard folders(goxProcessFolderChange::it());
        Heard connection(&DbConnectionChange::it);
        openAndOK(edit);
        return {logic.templateCacheFlushes - before.flushes, logic.reloads - before.reloads,
                logic.contextDetailCalls - before.treeBuilds, folders.count, connection.count};
    }

    kovatest::LogicCmdDouble logic;
};

TEST_F(PreferencesDialog, OKWithoutChangesStoresTheFolderAndTellsNobody)
{
    ASSERT_TRUE(stored().processFolder.empty());
    const std::string options = fHome.processFolder() + "inKOVALogOptions.xml";
    ASSERT_NE(readFile(options).find("relinkAssetsWhenOpeningDocument"), std::string::npos);
    EXPECT_EQ(told([](WidgetDriver&) {}), (Told{0, 0, 0, 0, 0}));
    EXPECT_EQ(stored().processFolder, goxKOVAAppDataHolder().getProcessFolder());
    EXPECT_EQ(readFile(options).find("relinkAssetsWhenOpeningDocument"), std::string::npos);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Each change tells its own part, once per OK.
TEST_F(PreferencesDialog, EachChangeTellsItsPartOnce)
{
    const std::string templates = folder("templates");
    std::ofstream(templates + "/catalogue.indd") << "x";
    struct Case {
        const char* what;
        std::function<void(WidgetDriver&)> edit;
        Told expected;
    };
    const std::vector<Case> cases = {
        {"asset location", [&](WidgetDriver& d) { d.type(kinKOVAPrefsAssetLocationWidgetID, u"/srv/assets"); }, {1, 0, 0, 0, 0}},
        {"template folder and asset location",
         [&](WidgetDriver& d) {
             d.type(kinKOVAPrefsTemplatePathWidgetID, host::HostText::fromUTF8(templates));
             d.type(kinKOVAPrefsAssetLocationWidgetID, u"/srv/other");
         },
         {1, 0, 0, 0, 0}},
        {"process folder", [&](WidgetDriver& d) { d.type(kinKOVAPrefsProcessFolderWidgetID, host::HostText::fromUTF8(folder("proc") + "/")); },
         {0, 0, 0, 1, 0}},
        {"show tables", [](WidgetDriver& d) { d.click(kinKOVAPrefsShowTablesWidgetID); }, {0, 0, 1, 0, 0}},
        {"attributes", [](WidgetDriver& d) { d.select(kinKOVAPrefsShowAttributesWidgetID, 2); }, {0, 0, 1, 0, 0}},
        // The tree is built again by the connection's observers, not by the dialog.
        {"show ID after the name", [](WidgetDriver& d) { d.click(kinKOVAPrefsShowIDWidgetID); }, {0, 1, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(told(c.edit), c.expected);
    }
    // The structure panel's template drop-down was built from the new folder.
    host::ui::Widget* panel = host::ui::PanelMgr::current().GetPanelFromWidgetID(kinKOVAStructurePanelWidgetID);
    WidgetDriver structure(panel, "structure");
    EXPECT_EQ(structure.entries(kinKOVAStructureTemplateWidgetID), std::vector<std::u16string>({u"catalogue.indd"}));
    EXPECT_EQ(stored().templatePath, goxKOVAStringUtils::fromUTF8(templates));
    EXPECT_EQ(stored().showAttributes, goxKOVAAppDataHolder::SHOW_ATTRIBUTES_2);
    EXPECT_FALSE(stored().showTables);
    EXPECT_TRUE(stored().showIDAfterName);
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

TEST_F(PreferencesDialog, ValuesAsTheWidgetsGiveThem)
{
    goxKOVAAppDataHolder preferences = stored();
    preferences.showAttributes = static_cast<goxKOVAAppDataHolder::ShowAttributesOption>(7);
    preferences.noteColour = L"No such colour";
    preferences.cacheSize = 5;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    int32_t attributeEntry = -2, colourEntry = -2;
    openAndOK([&](WidgetDriver& d) {
        attributeEntry = d.selection(kinKOVAPrefsShowAttributesWidgetID);
        colourEntry = d.selection(kinKOVAPrefsNoteColourWidgetID);
        d.type(kinKOVAPrefsCacheSizeWidgetID, u"2.9");
        d.type(kinKOVAPrefsCommitCountWidgetID, u"-2.9");
        d.type(kinKOVAPrefsMultiGapWidgetID, u"4.5");
        d.click(kinKOVAPrefsGalleyWidgetID);
        d.select(kinKOVAPrefsSourceWidgetID, 2);
    });
    EXPECT_EQ(attributeEntry, 1);
    EXPECT_EQ(colourEntry, -1);
    EXPECT_EQ(stored().showAttributes, goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1);
    EXPECT_EQ(stored().noteColour, L"");
    EXPECT_EQ(stored().cacheSize, 2);
    EXPECT_EQ(stored().multiDropCommitCount, -2);
    EXPECT_EQ(stored().multiGap, 4.5);
    EXPECT_TRUE(stored().galleyPlace);
    EXPECT_EQ(stored().presentationSource, goxKOVAAppDataHolder::USE_SERVER_RULES);

    // A colour among the host's is shown and kept.
    preferences = stored();
    preferences.noteColour = L"Cyan";
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    std::u16string colour;
    openAndOK([&](WidgetDriver& d) { colour = d.text(kinKOVAPrefsNoteColourWidgetID); });
    EXPECT_EQ(colour, u"Cyan");
    EXPECT_EQ(stored().noteColour, L"Cyan");
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

TEST_F(PreferencesDialog, FolderChoosersFillTheirFieldsAndCancelledOnesLeaveThem)
{
    const std::string chosen = folder("chosen");
    std::vector<std::u16string> seen;
    UIDriver::current().when(kinKOVAPreferencesDialogRsrcID).run([&](WidgetDriver& d) {
        UIDriver::current().answerChooser(chosen);
        d.click(kinKOVAPrefsProcessFolderButtonWidgetID);
        UIDriver::current().answerChooser(chosen + "/templates");
        d.click(kinKOVAPrefsTemplateButtonWidgetID);
        UIDriver::current().answerChooser(std::nullopt);
        d.click(kinKOVAPrefsAssetButtonWidgetID);
        for (host::ui::WidgetID id : {kinKOVAPrefsProcessFolderWidgetID, kinKOVAPrefsTemplatePathWidgetID, kinKOVAPrefsAssetLocationWidgetID})
            seen.push_back(d.text(id));
        d.cancel();
    });
    inKOVAUIUtils::showDialog(kinKOVAPreferencesDialogRsrcID, true);
    const std::u16string path = host::HostText::fromUTF8(chosen);
    EXPECT_EQ(seen, std::vector<std::u16string>({path, path + u"/templates", u""}));
    // Nothing is stored before OK.
    EXPECT_TRUE(stored().templatePath.empty());
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// Whether a process starting in `folder` now would be alone there: no live process holds its lock.
bool aStartWouldBeAlone(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool alone = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0)
        ::close(fd);
    return alone;
}

// The process folder set with OK takes the process's lock along, so that a start of another
// process there is no longer alone and one in the folder left is. The new folder's tmp is emptied
// only when no other process holds the lock, as at a start; the same folder written another way
// empties nothing.
TEST_F(PreferencesDialog, AProcessFolderSetWithOKTakesTheProcessesLockAlong)
{
    const std::string marker = goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::kWorkingFolderMarker);
    const auto withTmp = [&](const std::string& name) {
        const std::string path = folder(name) + "/";
        std::filesystem::create_directories(path + "tmp");
        TempHome::write(path + "tmp/" + marker, "");
        TempHome::write(path + "tmp/fetched.indd", name);
        return path;
    };
    const auto setFolder = [&](const std::string& path) {
        openAndOK([&](WidgetDriver& d) { d.type(kinKOVAPrefsProcessFolderWidgetID, host::HostText::fromUTF8(path)); });
    };
    const std::string first = fHome.processFolder();
    ASSERT_FALSE(aStartWouldBeAlone(first)) << "the started plug-in holds its process folder";

    // Another live process works in "busy": its fetched file stays.
    const std::string busy = withTmp("busy");
    const int other = ::open(busy.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_SH), 0);
    setFolder(busy);
    EXPECT_EQ(TempHome::read(busy + "tmp/fetched.indd"), "busy");
    ::close(other);
    EXPECT_FALSE(aStartWouldBeAlone(busy));
    EXPECT_TRUE(aStartWouldBeAlone(first));

    // Nobody else in "free": emptied as at a start; "busy" is left to others.
    const std::string free = withTmp("free");
    setFolder(free);
    EXPECT_FALSE(std::filesystem::exists(free + "tmp/fetched.indd"));
    EXPECT_FALSE(aStartWouldBeAlone(free));
    EXPECT_TRUE(aStartWouldBeAlone(busy));

    TempHome::write(free + "tmp/fetched.indd", "again");
    setFolder(free + "./");
    EXPECT_EQ(TempHome::read(free + "tmp/fetched.indd"), "again");
    EXPECT_FALSE(aStartWouldBeAlone(free));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

// The export holds the twenty fields as shown (a note layer beyond ASCII in UTF-8) and defaults
// for everything else; LoadPreferences reads it back. A file that cannot be written is told.
TEST_F(PreferencesDialog, AnExportIsReadBackByLoadPreferencesAndAFailedOneIsTold)
{
    const std::string file = fHome.path() + "/prefs.txt";
    const std::u16string layer = u"Notizen \u2013 \u00c9bauche";
    UIDriver::current().when(kinKOVAPreferencesDialogRsrcID).run([&](WidgetDriver& d) {
        d.type(kinKOVAPrefsNoteLayerWidgetID, layer);
        d.type(kinKOVAPrefsCacheSizeWidgetID, u"12");
        d.select(kinKOVAPrefsShowAttributesWidgetID, 0);
        UIDriver::current().answerChooser(file);
        d.click(kinKOVAPrefsExportButtonWidgetID);
        d.cancel();
    });
    inKOVAUIUtils::showDialog(kinKOVAPreferencesDialogRsrcID, true);
    const std::string bytes = readFile(file);
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.find("NL=\"Notizen \xe2\x80\x93 \xc3\x89" "bauche\""), std::string::npos) << bytes;
    EXPECT_EQ(bytes.back(), '>');
    // Cancelled: nothing stored; the file reads back through the logic plug-in's script method.
    EXPECT_EQ(stored().noteLayer, L"Notes");
    host::RunScriptParams params;
    params.AddArgument("PREFS", host::ScriptData::string(host::HostText::fromUTF8(file)));
    params.SetShowErrorAlert(false);
    const host::ScriptManager* manager = host::QueryUtils<host::ScriptUtils>()->QueryScriptManager(host::kJavaScriptLanguage);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->QueryDefaultEngine()->QueryScriptRunner()->RunScript(u"app.kovaLogic.loadPreferences(PREFS);", params),
              host::kSuccess)
        << host::HostText::toUTF8(params.GetErrorMessage());
    EXPECT_EQ(goxKOVAStringUtils::toUTF16(stored().noteLayer), layer);
    EXPECT_EQ(stored().cacheSize, 12);
    EXPECT_EQ(stored().showAttributes, goxKOVAAppDataHolder::SHOW_ATTRIBUTES_1) << "not a dialog field: the default";

    // A full disk, and a folder that is not there: the same message, nothing written.
    host::FileStreamWrite::setWriteFailure(true);
    const std::string failing = fHome.path() + "/full.txt";
    const std::string nowhere = fHome.path() + "/no/such/folder/prefs.txt";
    UIDriver::current().when(kinKOVAPreferencesDialogRsrcID).run([&](WidgetDriver& d) {
        UIDriver::current().answerChooser(failing);
        d.click(kinKOVAPrefsExportButtonWidgetID);
        host::FileStreamWrite::setWriteFailure(false);
        UIDriver::current().answerChooser(nowhere);
        d.click(kinKOVAPrefsExportButtonWidgetID);
        EXPECT_TRUE(d.dialog()->IsOpen());
        d.cancel();
    });
    host::Session::current().clearAlerts();
    inKOVAUIUtils::showDialog(kinKOVAPreferencesDialogRsrcID, true);
    EXPECT_EQ(alertTexts(), std::vector<std::string>({"Couldn't write to '" + failing + "'", "Couldn't write to '" + nowhere + "'"}));
    EXPECT_FALSE(std::filesystem::exists(failing));
    EXPECT_TRUE(UIDriver::current().failures().empty());
}

}  // namespace inKOVAUIPreferencesDialogTest
