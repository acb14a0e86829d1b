// The logic plug-in's signal services on stand-in documents: frames keep their server data through
// link updates (each link its own, a link without frame data skipped), and opening a document
// warns of another platform or relinks its images to the sample server's assets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "PickupDocs.h"
#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "host/DocumentLog.h"
#include "host/Graphics.h"
#include "inKOVALogicDataIDs.h"
#include "inKOVALogicResponder.h"
#include "support/CachedLog.h"
#include "support/PngFile.h"

namespace inKOVALogicResponderTest {

using namespace host;

bool entry(PlugInRegistrar& registrar)
{
    // The logic plug-in's prefix: the update's test switch drops the data of its interfaces.
    registrar.setName("logicResponderTest", kinKOVALogicPrefix);
    registrar.addServiceProvider(std::make_unique<inKOVALogicServiceProvider>(), std::make_shared<inKOVALogicResponder>());
    registrar.addResponder(kDuringOpenDocSignalResponderService, std::make_shared<inKOVALogicDocResponder>());
    return true;
}

class ResponderTest : public pickupdocs::PickupTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(session.plugIns().loadLinked("logicResponderTest", &entry, error)) << error;
        PickupTest::SetUp();
        fPreferences = goxKOVAUtils::getKOVAAppDataHolder(false);
        inKOVALogicResponder::reset();
    }
    void TearDown() override
    {
        LinkFacade::setUpdateDropsPlugInData(false);
        goxKOVAUtils::setKOVAAppDataHolder(fPreferences);
        PickupTest::TearDown();
    }
    void setAutoRelink(bool on)
    {
        goxKOVAAppDataHolder prefs = fPreferences;
        prefs.autoRelinkAssets = on;
        // The server's shared asset folder is not mounted here: its files are downloaded.
        prefs.useDefaultAssetPath = false;
        prefs.assetLocation.clear();
        goxKOVAUtils::setKOVAAppDataHolder(prefs);
    }
    // An image of the file placed into a new frame; the image item.
    UID placed(const std::string& file, double x)
    {
        const UID holder = sourceFrame({x, 0, x + 50, 50});
        auto cmd = CmdUtils::CreateCommand(kImportResourceCmdBoss);
        cmd->query<ImportResourceCmdData>()->Set(db, URIUtils().FileToURI(IDFile(file)));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        const UID item = cmd->GetItemList()[0];
        auto place = CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss);
        place->query<PlacePIData>()->Set(UIDRef(db, holder), {PMPoint{0, 0}, PMPoint{10, 10}}, false);
        place->SetItemList(UIDList(db, {item}));
        EXPECT_EQ(CmdUtils::ProcessCommand(place.get()), kSuccess);
        return item;
    }
    static goxKOVAPageItemDataHolder assetData(const std::wstring& asset)
    {
        goxKOVAPageItemDataHolder data;
        data.rootObjectRef = goxKOVAObjectRef(asset, L"Asset");
        data.rootVersion = L"2";
        return data;
    }
    size_t setDataCommands() const
    {
        const auto& log = session.commands().processedLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), kinKOVASetPageItemDataCmdBoss));
    }
    std::string file(const std::string& name, int32_t w)
    {
        const std::string path = sHome->path() + "/" + name;
        std::ofstream(path, std::ios::binary) << kovatest::pngBytes(w, 10);
        return path;
    }

    goxKOVAAppDataHolder fPreferences;
};

TEST_F(ResponderTest, FramesKeepTheirOwnDataThroughALinkUpdate)
{
    // Two images of one file bound to different assets, a third of another file.
    const std::string shared = file("shared.png", 20);
    const std::vector<UID> images = {placed(shared, 0), placed(shared, 100), placed(file("other.png", 30), 200)};
    const std::vector<std::wstring> assets = {L"AS1", L"AS2", L"AS3"};
    for (size_t i = 0; i < images.size(); ++i)
        setData(images[i], assetData(assets[i]));
    const LinkFacade& links = *QueryUtils<LinkFacade>();

    // Kept by the update: nothing is written.
    size_t before = setDataCommands();
    ASSERT_EQ(links.UpdateAllLinks(*db), kSuccess);
    EXPECT_EQ(setDataCommands(), before);

    // Dropped by the update: each image gets its own data back.
    LinkFacade::setUpdateDropsPlugInData(true);
    ASSERT_EQ(links.UpdateAllLinks(*db), kSuccess);
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_EQ(dataOf(db, images[i]), assetData(assets[i])) << i;

    // The second image without frame data is skipped; the third still gets its data back.
    db->hideComponent(images[1], IID_IINKOVAPAGEITEMDATA);
    const kovatest::CachedLog log;
    ASSERT_EQ(links.UpdateAllLinks(*db), kSuccess);
    db->hideComponent(images[1], IID_IINKOVAPAGEITEMDATA, false);
    EXPECT_EQ(dataOf(db, images[0]), assetData(L"AS1"));
    EXPECT_EQ(dataOf(db, images[2]), assetData(L"AS3"));
    EXPECT_EQ(log.count("itemData"), 2u);  // once in each signal
}

TEST_F(ResponderTest, AnAfterUpdateWithoutABeforeRestoresNothing)
{
    const UID image = placed(file("alone.png", 20), 0);
    const UID link = db->query<LinkObject>(image)->link;
    auto command = CmdUtils::CreateCommand(kUpdateLinksCmdBoss);
    command->SetItemList(UIDList(db, {link}));
    inKOVALogicResponder responder;
    ISignalMgr after = ISignalMgr::forLinkCommand(kAfterUpdateLinkSignalResponderService, command.get());
    const size_t before = setDataCommands();
    responder.Respond(&after);
    EXPECT_EQ(setDataCommands(), before);
    EXPECT_EQ(dataOf(db, image), goxKOVAPageItemDataHolder());
}

TEST_F(ResponderTest, OpeningWarnsOfAnotherPlatformOrRelinks)
{
    // The sample template whose image file is not beside the copy: opening with relinking on
    // fetches the server's file (samples/templates/outdated-image.json shows AS100 at version 2).
    const std::string path = sHome->path() + "/opened.json";
    const auto writeCopy = [&](const nlohmann::json& log) {
        std::ifstream in(KOVA_SOURCE_DIR "/samples/templates/outdated-image.json");
        nlohmann::json document = nlohmann::json::parse(in);
        for (nlohmann::json& object : document["objects"])
            if (object["uid"] == document["root"])
                object["components"]["DocumentLog"] = log;
        std::ofstream(path) << document.dump();
    };
    const nlohmann::json otherPlatform = {{{"platform", 1}, {"time", 10}}, {{"platform", 2}, {"time", 5}}};
    struct Case {
        const char* name;
        nlohmann::json log;
        bool autoRelink;
        bool connected;
        size_t platformWarnings, relinkInfos, notConnected;
    };
    const Case cases[] = {
        {"other platform, relinking off", otherPlatform, false, true, 1, 0, 0},
        {"this platform", {{{"platform", 2}, {"time", 10}}, {{"platform", 1}, {"time", 5}}}, false, true, 0, 0, 0},
        {"no readable entry", {"damaged"}, false, true, 0, 0, 0},
        {"the newest readable entry", {"damaged", {{"platform", 1}, {"time", 5}}}, false, true, 1, 0, 0},
        {"relinking on, connected", otherPlatform, true, true, 0, 1, 0},
        {"relinking on, not connected", otherPlatform, true, false, 0, 0, 1},
    };
    const std::string password = goxBase64Utils::encode(reinterpret_cast<const unsigned char*>("demo"), 4);
    for (const Case& c : cases) {
        writeCopy(c.log);
        setAutoRelink(c.autoRelink);
        if (!c.connected)
            goxDBInterface::it()->clearUserDetailForTesting();
        const kovatest::CachedLog log;
        std::string error;
        Database* opened = session.openDocument(path, error);
        if (!c.connected) {
            ASSERT_TRUE(goxDBInterface::it()->authenticate(goxKOVAStringUtils::fromUTF8(sServer->httpServer()), L"demo",
                                                           password, L"", 0, L"", ""));
        }
        ASSERT_NE(opened, nullptr) << error;
        EXPECT_EQ(log.count("was last saved on a different platform"), c.platformWarnings) << c.name;
        EXPECT_EQ(log.count("Relinking assets for document: opened.json"), c.relinkInfos) << c.name;
        EXPECT_EQ(log.count("Not connected to database."), c.notConnected) << c.name;
        if (c.relinkInfos) {
            // The image now shows the server's current file of the asset.
            for (UID uid : opened->liveUIDs()) {
                if (opened->GetClass(uid) == kImageItemBoss) {
                    EXPECT_EQ(dataOf(opened, uid).rootVersion, L"3");
                }
            }
        }
        session.closeDocument(opened);
    }
}

} // namespace inKOVALogicResponderTest
