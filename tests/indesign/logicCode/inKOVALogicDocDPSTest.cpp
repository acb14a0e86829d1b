// The folio export over stand-in documents, read back from the folio file: the article's texts,
// time stamps (the session clock) and dimensions, one page per spread made once with its info
// line, a missing facade and a failing writer.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "LayoutDocuments.h"
#include "goxKOVAAssetUtils.h"
#include "goxKOVAStringUtils.h"
#include "host/DigitalPublishing.h"
#include "host/DocumentFile.h"
#include "inKOVALogicDocDPS.h"
#include "support/CachedLog.h"
#include "support/TempHome.h"
#include "support/ZipEntries.h"

namespace inKOVALogicDocDPSTest {

using namespace layout_docs;
using namespace host;

namespace {

constexpr int64_t kClock = 1767225600;  // 2026-01-01, UTC

// Each test works in its own temporary home, builds documents with the inherited helpers, runs the
// export through exportFolio(), then reads the written archive back with entry() and
// pageEntries(). The session clock and the injected writer failures outlive a single test, so the
// fixture sets and clears them around each one.
class FolioTest : public LayoutDocumentTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the clock is changed only while
        // its session state is in place.
        LayoutDocumentTest::SetUp();
        session.setClock(kClock);
    }
    void TearDown() override
    {
        session.setClock(std::nullopt);
        // Clears what the failing-writer test injects; otherwise the next export in this process
        // could still fail.
        FolioExport::clearFailures();
        LayoutDocumentTest::TearDown();
    }
    // A null database gives a null document, which is how the tests pass "no second document" to
    // the export.
    static const DocumentData* document(const Database* db)
    {
        return db ? db->query<DocumentData>(db->GetRootUID()) : nullptr;
    }
    // Fixes the five texts so that tests vary only documents and extents. The non-ASCII byline
    // also checks the conversion from wide characters to UTF-8.
    static int32_t exportFolio(const Database* first, const Database* second, int32_t firstExtent, int32_t secondExtent)
    {
        return inKOVALogicDocDPS::exportFolio(document(first), document(second), firstExtent, secondExtent, L"Spring",
                                              L"Spring catalogue", L"Garden tools", L"New", L"Jörg");
    }
    static std::string folioPath()
    {
        return goxKOVAStringUtils::toUTF8(goxKOVAAssetUtils::getFolderPath(goxKOVAAssetUtils::kFolioFolder)) +
               "article.folio";
    }
    // Parses the named archive entry. A name that isn't found gives JSON null, so a comparison
    // with an expected object fails instead of throwing.
    static nlohmann::json entry(const std::string& name)
    {
        for (const auto& [entryName, bytes] : kovatest::unzipEntries(folioPath()))
            if (entryName == name)
                return nlohmann::json::parse(bytes);
        return nullptr;
    }
    // Counts entries whose name starts with "pages/": rfind with position 0 can match only at the
    // start, and each true adds 1.
    static size_t pageEntries()
    {
        size_t n = 0;
        for (const auto& [name, bytes] : kovatest::unzipEntries(folioPath()))
            n += name.rfind("pages/", 0) == 0;
        return n;
    }
    static void setPagesPerSpread(Database* db, int32_t count)
    {
        change([&] { db->modify<PageSetupPrefs>(document(db)->workspace)->pagesPerSpread = count; });
    }

    TempHome home;
};

} // namespace

TEST_F(FolioTest, TheArticleCarriesItsTextsTheSessionTimeAndTheSmallerExtentAsNarrow)
{
    struct Case {
        int32_t first, second, narrow, wide;
    };
    // Both orders and a square: 1024 by 768 and 768 by 1024 must each give narrow 768 and wide
    // 1024, so the order of the arguments carries no meaning.
    for (const Case& c : {Case{1024, 768, 768, 1024}, Case{768, 1024, 768, 1024}, Case{800, 800, 800, 800}}) {
        SCOPED_TRACE(c.first);
        Database* db = newDocument();
        // Removes the previous round's folio, so the entries read below can only come from this
        // export.
        std::filesystem::remove(folioPath());
        EXPECT_EQ(exportFolio(db, nullptr, c.first, c.second), 0) << "a null second document is accepted";
        EXPECT_EQ(entry("properties.json"), (nlohmann::json{{"NarrowDimension", c.narrow},
                                                            {"WideDimension", c.wide},
                                                            {"ContentStackID", "FolioStackID"}}));
        EXPECT_EQ(entry("metadata.json"), (nlohmann::json{{"name", "Spring"},
                                                          {"title", "Spring catalogue"},
                                                          {"description", "Garden tools"},
                                                          {"kicker", "New"},
                                                          {"byline", "Jörg"},
                                                          {"created", kClock},
                                                          {"modified", kClock}}));
        EXPECT_EQ(pageEntries(), 1u);
        EXPECT_EQ(DPSFacade::openArticles(), 0);
    }
}

TEST_F(FolioTest, DocumentsOfTwoPagesPerSpreadAreResetOnceAndTheOthersAreNotTouched)
{
    Database* spreadOfTwo = catalogue();
    Database* single = catalogue();
    ASSERT_TRUE(spreadOfTwo && single);
    setPagesPerSpread(spreadOfTwo, 2);
    // Full text of the untouched document, compared after the export to show that nothing in it
    // changed, not just its page setup.
    const std::string singleBefore = DocumentFile::toText(*single);
    kovatest::CachedLog log;
    EXPECT_EQ(exportFolio(spreadOfTwo, single, 768, 1024), 0);
    EXPECT_EQ(log.count("Document pages per spread is: 2, must be 1 for DPS publishing.  Resetting."), 1u);
    EXPECT_EQ(spreads(spreadOfTwo).GetSpreadCount(), 5);
    EXPECT_EQ(document(spreadOfTwo)->GetDataBase()->query<PageSetupPrefs>(document(spreadOfTwo)->workspace)
                  ->GetPagesPerSpread(),
              1);
    EXPECT_EQ(DocumentFile::toText(*single), singleBefore);
    // Five pages from each of the two documents.
    EXPECT_EQ(pageEntries(), 10u);

    // A fresh log, because the first one already holds the "Resetting" line.
    kovatest::CachedLog again;
    EXPECT_EQ(exportFolio(spreadOfTwo, nullptr, 768, 1024), 0);
    EXPECT_EQ(again.count("Resetting"), 0u) << "already one page per spread";
}

TEST_F(FolioTest, NoFacadeAnswersOneAndAFailingWriterItsOwnCode)
{
    Database* db = newDocument();
    std::filesystem::remove(folioPath());
    {
        kovatest::CachedLog log;
        // The facade stays unavailable until it is restored at the end of this block. The checks
        // between are EXPECT, not ASSERT, since an early return would leave it off for later
        // tests.
        session.setUtilityAvailable(IID_IDPSFACADE, false);
        EXPECT_EQ(exportFolio(db, nullptr, 768, 1024), 1);
        EXPECT_EQ(log.count("dpFacade"), 1u);
        EXPECT_FALSE(std::filesystem::exists(folioPath()));
        session.setUtilityAvailable(IID_IDPSFACADE, true);
    }
    // The writer's code is answered, so that the folio action does not report a folio it lacks.
    kovatest::CachedLog log;
    FolioExport::injectFailure(0x1234, u"The folio disk is full");
    // A code other than 0 and 1 shows that the writer's own value comes through, not success or
    // the missing-facade answer.
    EXPECT_EQ(exportFolio(db, nullptr, 768, 1024), 0x1234);
    EXPECT_EQ(log.count("createArticleFolio failed: The folio disk is full"), 1u);
    EXPECT_FALSE(std::filesystem::exists(folioPath()));
    EXPECT_EQ(DPSFacade::openArticles(), 0) << "the article is released after a failure too";
}

} // namespace inKOVALogicDocDPSTest
