// The PDF export command over the sample catalogue: its pages, items and settings in a PDF whose
// cross-reference table is exact, the same bytes twice; presets by name; refusals that write
// nothing and an injected failure.
#include "LayoutFixture.h"

#include <filesystem>
#include <regex>

#include "host/HostText.h"
#include "host/PDFExport.h"
#include "support/TempHome.h"

namespace PDFExportTest {

using namespace layout_test;

namespace {

// Adds a temporary folder and an export helper to the layout fixture. Each test gets its own
// folder, since gtest builds a new fixture object per test.
class PDFExportTest : public LayoutTest {
protected:
    // The preset and the padding outlast a single test, so both are reset here, which also covers
    // a test that stopped early at a failed ASSERT.
    void TearDown() override
    {
        PDFExportPresetList::RemovePreset(u"KOVAworkflow");
        PDFExport::setPadding(0);
        LayoutTest::TearDown();
    }
    // Exports the pages (indexes) of the document with the session's settings, then the preset's.
    ErrorCode exportPages(Database& db, const std::vector<int32_t>& indexes, const std::string& file,
                          const std::u16string& preset = u"")
    {
        auto command = CmdUtils::CreateCommand(kPDFExportCmdBoss);
        const PDFExportPresetList* list = QuerySessionPreferences<PDFExportPresetList>();
        const int32_t index = list->GetStyleIndexByName(preset);
        // The index is -1 for an unknown name; the reference is then made but not dereferenced, as
        // the session's settings are copied instead.
        const UIDRef style = list->GetNthStyleRef(index);
        command->query<PDFExportPrefs>()->CopyPrefs(
            index >= 0 ? *style.GetDataBase()->query<PDFExportPrefs>(style.GetUID()) : *QuerySessionPreferences<PDFExportPrefs>());
        command->query<SysFileData>()->Set(IDFile(file));
        command->query<UIFlagData>()->Set(UIFlagData::kSuppressUI);
        OutputPages* output = command->query<OutputPages>();
        // Set before any page is appended, because a page is accepted only if it belongs to this
        // database.
        output->SetMasterDataBase(&db);
        for (int32_t i : indexes)
            EXPECT_TRUE(output->AppendOutputPageUIDRef(UIDRef(&db, pages(db).GetNthPageUID(i))));
        output->SetName(u"catalogue (1).indd");
        // The command's item list holds just the document's root; the pages to export travel in
        // OutputPages.
        command->SetItemList(UIDList(db.GetRootRef()));
        return process(command.get());
    }
    // Every object's offset in the cross-reference table points at its "N 0 obj", and startxref at
    // the table.
    static void expectExactTable(const std::string& pdf)
    {
        // The search runs from the end to find the last startxref; the 10 skipped below is the
        // length of that word with its newline.
        const size_t start = pdf.rfind("startxref\n");
        ASSERT_NE(start, std::string::npos);
        const size_t xref = std::stoul(pdf.substr(start + 10));
        ASSERT_EQ(pdf.compare(xref, 5, "xref\n"), 0);
        std::istringstream table(pdf.substr(xref + 5));
        int first = 0, count = 0;
        table >> first >> count;
        std::string offset, generation, kind;
        // Object 0 heads the free list and has no body. Reading it here keeps i equal to the
        // object number in the loop, which ends at count - 1.
        table >> offset >> generation >> kind;  // the free head
        for (int i = 1; i < count; ++i) {
            table >> offset >> generation >> kind;
            // The 6 is the length of " 0 obj": for object 12, eight characters are compared with
            // "12 0 obj".
            EXPECT_EQ(pdf.compare(std::stoul(offset), std::to_string(i).size() + 6, std::to_string(i) + " 0 obj"), 0)
                << "object " << i;
        }
    }

    TempHome home;
};

size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // The search resumes one character further on, so overlapping matches count too.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

} // namespace

TEST_F(PDFExportTest, ThePagesItemsAndSettingsGoIntoAPDFTheSameEachTime)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_TRUE(PDFExportPresetList::AddPreset(u"KOVAworkflow", 15, 1));
    EXPECT_EQ(QuerySessionPreferences<PDFExportPresetList>()->GetStyleIndexByName(u"KOVAworkflow"), 0);
    const std::string file = home.path() + "/out.pdf";
    // Indexes 1 and 3 are not adjacent, so the file must hold just the chosen pages: two kids and
    // two page boxes below.
    ASSERT_EQ(exportPages(*db, {1, 3}, file, u"KOVAworkflow"), kSuccess) << HostText::toUTF8(takeError());
    const std::string pdf = TempHome::read(file);
    // With position 0, rfind tests only the start of the file.
    EXPECT_EQ(pdf.rfind("%PDF-1.4\n", 0), 0u);
    EXPECT_NE(pdf.find("/Type /Pages /Kids [5 0 R 7 0 R] /Count 2"), std::string::npos) << pdf;
    EXPECT_EQ(occurrences(pdf, "/MediaBox [0 0 612 792]"), 2u);
    // Parentheses delimit a PDF string, so those in the output name must appear escaped by
    // backslashes.
    EXPECT_NE(pdf.find("/Title (catalogue \\(1\\).indd) /KovaPreset (KOVAworkflow) /KovaCompatibilityLevel 15 "
                       "/KovaExportLayers 1"),
              std::string::npos);
    EXPECT_GE(occurrences(pdf, " re S\n"), 1u);
    expectExactTable(pdf);

    // The second run writes over the same path, so anything that varies between runs, such as a
    // time stamp, would fail the comparison.
    ASSERT_EQ(exportPages(*db, {1, 3}, file, u"KOVAworkflow"), kSuccess);
    EXPECT_EQ(TempHome::read(file), pdf) << "the same bytes each run";

    // The session's own settings, and the padding a test asks for.
    PDFExport::setPadding(1000);
    ASSERT_EQ(exportPages(*db, {0}, file), kSuccess);
    const std::string padded = TempHome::read(file);
    EXPECT_NE(padded.find("/KovaPreset () /KovaCompatibilityLevel 13 /KovaExportLayers 0"), std::string::npos);
    EXPECT_NE(padded.find("<< /Length 1000 >>"), std::string::npos);
    // The padding stream moves what follows it, so the offsets are checked again.
    expectExactTable(padded);

    ASSERT_TRUE(PDFExportPresetList::RemovePreset(u"KOVAworkflow"));
    EXPECT_EQ(QuerySessionPreferences<PDFExportPresetList>()->GetStyleIndexByName(u"KOVAworkflow"), -1);
}

TEST_F(PDFExportTest, RefusalsWriteNothingAndFailuresCanBeInjected)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const std::string file = home.path() + "/out.pdf";
    EXPECT_EQ(exportPages(*db, {}, file), kFailure);
    // takeError also resets the global error, so each refusal is judged by its own text.
    EXPECT_NE(takeError().find(u"no pages"), std::u16string::npos);
    EXPECT_EQ(exportPages(*db, {0}, ""), kFailure);
    EXPECT_NE(takeError().find(u"no file"), std::u16string::npos);
    EXPECT_EQ(exportPages(*db, {0}, home.path() + "/no/such/folder/out.pdf"), kFailure);
    EXPECT_NE(takeError().find(u"cannot write"), std::u16string::npos);
    // The only export given this path so far was the one without pages.
    EXPECT_FALSE(std::filesystem::exists(file));
    // The arguments of the next export are otherwise valid, so its code 7 and its text can come
    // only from the injection.
    session.commands().injectFailure(kPDFExportCmdBoss, 7, u"export failed");
    EXPECT_EQ(exportPages(*db, {0}, file), 7);
    EXPECT_EQ(takeError(), u"export failed");

    // Built by hand because exportPages takes pages and master database from the same document,
    // while this case needs a page of another one.
    auto command = CmdUtils::CreateCommand(kPDFExportCmdBoss);
    OutputPages* output = command->query<OutputPages>();
    output->SetMasterDataBase(db);
    Database* other = newDocument();
    EXPECT_FALSE(output->AppendOutputPageUIDRef(UIDRef(other, pages(*other).GetNthPageUID(0))));
}

} // namespace PDFExportTest
