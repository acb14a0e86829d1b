// The digital publishing tools: an article made through the facade and written as a folio over
// two documents, read back; failures with their codes and the host's texts for them.
#include "LayoutFixture.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "host/DigitalPublishing.h"
#include "support/ZipEntries.h"

namespace DigitalPublishingTest {

using namespace layout_test;

namespace {

// Gives a path in a folder that the tests here share, and deletes a file of that name left by an
// earlier run. A file found at the path later was therefore written by the running test, which is
// what the checks for an absent file rely on. A file that does not exist is no error for the
// removal.
std::string folioPath(const char* name)
{
    const auto folder = std::filesystem::path(::testing::TempDir()) / "kova-folio-test";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / name).string();
    std::filesystem::remove(path);
    return path;
}

class FolioExportTest : public LayoutTest {};

} // namespace

TEST_F(FolioExportTest, AFolioHoldsTheArticleItsPropertiesAndEveryPageOfBothDocuments)
{
    Database* first = catalogue();
    ASSERT_NE(first, nullptr);
    Database* second = newDocument();
    const DPSFacade* facade = QueryUtils<DPSFacade>();
    const FolioExport* writer = QueryUtils<FolioExport>();
    ASSERT_NE(facade, nullptr);
    ASSERT_NE(writer, nullptr);
    // The handle belongs to the caller: each article created here is given back with
    // ReleaseArticle, and openArticles() must be 0 at the end.
    DPSArticleHandle article = facade->CreateArticle();
    facade->SetArticleCreationTime(article, 1700000000);
    facade->SetArticleModificationTime(article, 1700000060);
    facade->SetArticleName(article, WideString(u"Spring"));
    facade->SetArticleTitle(article, WideString(u"Spring catalogue"));
    facade->SetArticleDescription(article, WideString(u"Garden tools"));
    facade->SetArticleKicker(article, WideString(u"New"));
    facade->SetArticleByline(article, WideString(u"Jörg"));
    DPSPropertySet* properties = facade->GetArticleProperties(article);
    properties->SetNumber(u"NarrowDimension", 768);
    properties->SetNumber(u"WideDimension", 1024);
    properties->SetText(u"ContentStackID", u"FolioStackID");
    properties->SetNumber(u"NarrowDimension", 700);  // set again: the value changes, the place stays

    // Both documents go in by the data on their root object, first the catalogue and then the new
    // document. The order decides which pages come first in the folio.
    const std::string path = folioPath("two.folio");
    ASSERT_EQ(writer->createArticleFolio(first->query<DocumentData>(first->GetRootUID()),
                                         second->query<DocumentData>(second->GetRootUID()), properties, article,
                                         IDFile(path)),
              kSuccess);
    // Released only once the folio is written, since the writer reads the article and the property
    // set taken from it.
    facade->ReleaseArticle(article);
    EXPECT_EQ(DPSFacade::openArticles(), 0);

    const auto entries = kovatest::unzipEntries(path);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : entries)
        names.push_back(name);
    // The order of the entries is checked as well as their names: the two JSON files first, then
    // the pages. Page numbers start at 1 and run on from the first document into the second, so no
    // page name occurs twice.
    EXPECT_EQ(names, (std::vector<std::string>{"metadata.json", "properties.json", "pages/1.svg", "pages/2.svg",
                                               "pages/3.svg", "pages/4.svg", "pages/5.svg", "pages/6.svg"}));
    // An assertion that stops the test, because the entries are read by index below.
    ASSERT_EQ(entries.size(), 8u);
    // ordered_json keeps the keys in the order of the file, where plain json would sort them.
    // Parsing and dumping again drops the white space, so the comparison covers keys, order and
    // values but not the layout of the text.
    EXPECT_EQ(nlohmann::ordered_json::parse(entries[0].second).dump(),
              R"({"name":"Spring","title":"Spring catalogue","description":"Garden tools","kicker":"New",)"
              R"("byline":"Jörg","created":1700000000,"modified":1700000060})");
    // NarrowDimension was set to 768, then WideDimension, then NarrowDimension again to 700. It
    // still comes first and holds 700. Numbers are written as floating point, hence 700.0 and
    // 1024.0.
    EXPECT_EQ(nlohmann::ordered_json::parse(entries[1].second).dump(),
              R"({"NarrowDimension":700.0,"WideDimension":1024.0,"ContentStackID":"FolioStackID"})");
    // Each page drawn alone: the drawing's view is the page.
    const PMRect page = pasteboard(*first, pages(*first).GetNthPageUID(2));
    // Entry 4 is pages/3.svg, after two JSON files and two pages, and matches page index 2, which
    // counts from 0. The expected text is built from bounds cut to whole numbers, so it fits only
    // a page whose bounds are whole.
    EXPECT_NE(entries[4].second.find("viewBox=\"" + std::to_string(static_cast<int>(page.left)) + " " +
                                     std::to_string(static_cast<int>(page.top)) + " " +
                                     std::to_string(static_cast<int>(page.Width())) + " " +
                                     std::to_string(static_cast<int>(page.Height())) + "\""),
              std::string::npos)
        << entries[4].second.substr(0, 200);
}

TEST_F(FolioExportTest, AFailedFolioExportAnswersItsCodeWhoseTextTheHostKnows)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const DocumentData* document = db->query<DocumentData>(db->GetRootUID());
    const DPSFacade* facade = QueryUtils<DPSFacade>();
    const FolioExport* writer = QueryUtils<FolioExport>();
    DPSArticleHandle article = facade->CreateArticle();
    const std::string path = folioPath("failed.folio");

    // The failure is set before the export that is to meet it and serves one call. Its text is
    // registered with its code, so the host can look it up afterwards.
    FolioExport::injectFailure(0x1234, u"The folio disk is full");
    // The null second document and null properties are not what fails here: the last export of
    // this test passes the same nulls and succeeds.
    EXPECT_EQ(writer->createArticleFolio(document, nullptr, nullptr, article, IDFile(path)), 0x1234);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ErrorUtils::PMGetErrorString(0x1234), u"The folio disk is full");
    // A code without a text gives a general message with the code in decimal: 0x4321 is 17185.
    EXPECT_EQ(ErrorUtils::PMGetErrorString(0x4321), u"Error 17185");

    // A null article is refused with the general failure code, unlike a null document, which is
    // accepted below.
    EXPECT_EQ(writer->createArticleFolio(document, nullptr, nullptr, nullptr, IDFile(path)), kFailure);
    // No file or folder exists at the path, since the failed export left none, so the folders
    // above this target are missing and it cannot be created.
    EXPECT_EQ(writer->createArticleFolio(document, nullptr, nullptr, article, IDFile(path + "/no/such/folder")),
              kFailure);
    EXPECT_EQ(writer->createArticleFolio(nullptr, nullptr, nullptr, article, IDFile(path)), kSuccess)
        << "the injected failure is used up; no document gives an article without pages";
    // The two JSON entries are written even without documents or properties. With the six pages of
    // the test above they made eight.
    EXPECT_EQ(kovatest::unzipEntries(path).size(), 2u);
    facade->ReleaseArticle(article);
    EXPECT_EQ(DPSFacade::openArticles(), 0);

    // Comes last, as the utility cannot be queried from here on.
    session.setUtilityAvailable(IID_IFOLIOEXPORT, false);
    EXPECT_EQ(QueryUtils<FolioExport>(), nullptr);
}

} // namespace DigitalPublishingTest
