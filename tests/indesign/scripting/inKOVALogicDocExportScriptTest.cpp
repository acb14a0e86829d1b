// The document script provider's exports through scripts over the sample server: the folio of a
// document with further server documents appended, read back from the folio file.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "IinKOVALogicDocCmd.h"
#include "ScriptFixture.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "host/CmdUtils.h"
#include "host/DigitalPublishing.h"
#include "host/DocumentData.h"
#include "host/LayoutCommands.h"
#include "host/LayoutModel.h"
#include "support/CachedLog.h"
#include "support/ZipEntries.h"

namespace inKOVALogicDocExportScriptTest {

using scripttest::Outcome;

class DocExports : public scripttest::ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        startAndLogin();
        std::string error;
        db = openDestination(KOVA_SOURCE_DIR "/samples/templates/modular-catalogue.json", error);
        ASSERT_NE(db, nullptr) << error;
    }
    void TearDown() override
    {
        host::FolioExport::clearFailures();
        ScriptTest::TearDown();
    }
    Outcome call(const std::string& script) { return scripttest::run("var d = app.activeDocument;\n" + script); }
    std::string dump() { return IinKOVALogicDocCmd::query(db->GetRootRef())->dumpDocument(true); }
    Outcome createFolio(const std::string& attributes)
    {
        std::filesystem::remove(folioPath());
        return call("d.xmlAction('<createFolio contextID=\"1\" workspaceID=\"Main\" articleName=\"Cameras\" " + attributes +
                    "/>');");
    }
    static std::string folioPath()
    {
        return goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kFolioFolder)) +
               "article.folio";
    }
    static size_t folioPages()
    {
        size_t n = 0;
        for (const auto& [name, bytes] : kovatest::unzipEntries(folioPath()))
            n += name.rfind("pages/", 0) == 0;
        return n;
    }
    static nlohmann::json folioProperties()
    {
        for (const auto& [name, bytes] : kovatest::unzipEntries(folioPath()))
            if (name == "properties.json")
                return nlohmann::json::parse(bytes);
        return nullptr;
    }

    host::Database* db = nullptr;
};

// The target's five pages, and those of the server documents each ended by ";" (D3 has one page,
// D5 two); text after the last ";" names no document and empty IDs are skipped. The appended
// pages and the flattened layers are gone afterwards.
TEST_F(DocExports, CreateFolioAppendsTheDocumentsEachEndedBySemicolonAndUndoesIt)
{
    struct Case {
        const char* additional;
        size_t pages;
    };
    const std::string before = dump();
    for (const Case& c : {Case{"", 5}, Case{"D3;D5;", 8}, Case{"D3;D5", 6}, Case{";;", 5}}) {
        SCOPED_TRACE(c.additional);
        const Outcome outcome = createFolio(std::string("additionalDocuments=\"") + c.additional + "\"");
        EXPECT_EQ(outcome.code, 0u) << outcome.text;
        EXPECT_EQ(outcome.text, "OK");
        EXPECT_EQ(folioPages(), c.pages);
        EXPECT_EQ(dump(), before) << "the action's changes are rolled back";
    }
    EXPECT_EQ(folioProperties(), (nlohmann::json{{"NarrowDimension", 612}, {"WideDimension", 792},
                                                 {"ContentStackID", "FolioStackID"}}));
}

TEST_F(DocExports, ALandscapeFirstPageGivesTheWidthAsTheWideDimension)
{
    host::UIDRef document = db->GetRootRef();
    auto setup = host::CmdUtils::CreateCommand(host::kDocSetupCmdBoss);
    setup->query<host::DocSetupCmdData>()->Set(document, host::PageSize{842, 595, 1.0, 1.0, 0});
    ASSERT_EQ(host::CmdUtils::ProcessCommand(setup.get()), host::kSuccess);
    EXPECT_EQ(createFolio("").text, "OK");
    EXPECT_EQ(folioProperties(), (nlohmann::json{{"NarrowDimension", 595}, {"WideDimension", 842},
                                                 {"ContentStackID", "FolioStackID"}}));
}

// A document that cannot be opened stops the action without a folio; a failing folio writer's
// code reaches the script instead of "OK".
TEST_F(DocExports, CreateFolioReportsWhatStoppedIt)
{
    const std::string before = dump();
    kovatest::CachedLog log;
    const Outcome missing = createFolio("additionalDocuments=\"D3;NOSUCH;\"");
    EXPECT_EQ(missing.code, 0u);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(log.count("createFolio: the document NOSUCH could not be opened"), 1u);
    EXPECT_FALSE(std::filesystem::exists(folioPath()));
    EXPECT_EQ(dump(), before);

    host::FolioExport::injectFailure(0x1234, u"The folio disk is full");
    const Outcome failed = createFolio("");
    EXPECT_EQ(failed.code, 0x1234u);
    EXPECT_NE(failed.text, "OK");
    EXPECT_EQ(log.count("createArticleFolio failed: The folio disk is full"), 1u);
    EXPECT_EQ(dump(), before);
}

} // namespace inKOVALogicDocExportScriptTest
