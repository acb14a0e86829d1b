// Index exports imported into stand-in stories: the XML written to the tmp folder with the line
// ends inside the index tags dropped and a tab before each page number, imported into the range's
// element (made when the range has none), which ends with the reference tag's name and
// attributes; failures that leave the story as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TextFrameDocs.h"
#include "goxFetchFolder.h"
#include "goxKOVAStringUtils.h"
#include "goxXMLElement.h"
#include "host/DocumentData.h"
#include "host/DocumentFile.h"
#include "host/Graphics.h"
#include "host/HostIDs.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextIterator.h"
#include "support/TempHome.h"

namespace inKOVAIndexExportTest {

using namespace textdocs;

constexpr char32_t M = 0xfeff;

class IndexExportTest : public TextFrameDocTest {
protected:
    inKOVAPageItemTextHelper helperWith(const std::u16string& text)
    {
        spline = textFrame({100, 100, 400, 400});
        story = storyOf(spline);
        insert(story, 0, text);
        return inKOVAPageItemTextHelper(UIDRef(db, spline));
    }
    std::u32string chars() const { return db->query<TextModel>(story)->text.str(); }
    const XMLElement* elementAt(int32_t at) const
    {
        return inKOVATextIterator::queryElemAtLocation(db->query<TextModel>(story), at).Instantiate();
    }
    // In the process's own folder in "tmp".
    std::string file() const { return goxKOVAStringUtils::toUTF8(goxFetchFolder::path()) + "indexImport.xml"; }
    // The document as its file gives it, without the next UID.
    std::string content() const
    {
        std::string text = DocumentFile::toText(*db);
        const size_t at = text.find("\"nextUID\"");
        return text.erase(at, text.find('\n', at) - at);
    }
    static goxXMLElement ref()
    {
        goxXMLElement element;
        element.setElement(L"KOVAREF");
        element.setAttrValue(L"A", L"7");
        return element;
    }
    void TearDown() override
    {
        FileStreamWrite::setWriteFailure(false);
        session.commands().clearInjectedFailures();
        TextFrameDocTest::TearDown();
    }

    TempHome home;
    UID spline = kInvalidUID, story = kInvalidUID;
};

TEST_F(IndexExportTest, TheIndexGoesIntoTheElementWithoutTheLineEndsInsideItsTags)
{
    inKOVAPageItemTextHelper helper = helperWith(u"Index: XY here");
    const XMLReference old(db, element(story, 7, 9));  // markers at 7 and 10
    ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(old, u"PV", u"old"), kSuccess);
    const std::wstring index = L"<AlphaIndex>\r\n<Entry>\u00c4pfel<PageNumber>12</PageNumber>"
                               L"<PageNumber>30</PageNumber></Entry>\r\n</AlphaIndex>";
    EXPECT_TRUE(helper.insertIndexExport(index, ref(), 7, 11));

    EXPECT_EQ(TempHome::read(file()), "<AlphaIndex><Entry>\xc3\x84pfel<PageNumber>\t12</PageNumber>"
                                      "<PageNumber>\t30</PageNumber></Entry></AlphaIndex>");
    EXPECT_EQ(chars(), U"Index: " + std::u32string(2, M) + U"\u00c4pfel" + M + U"\t12" + M + M + U"\t30" + M + M + M +
                           U" here\r");
    const XMLElement* imported = elementAt(7);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->GetUID(), old.GetUID());
    EXPECT_EQ(imported->GetTagString(), u"KOVAREF");
    EXPECT_EQ(imported->attributes, (std::vector<std::pair<std::u16string, std::u16string>>{{u"A", u"7"}}));
    ASSERT_EQ(imported->GetChildCount(), 1);
    EXPECT_EQ(imported->GetNthChild(0).Instantiate()->GetTagString(), u"Entry");
}

// Only control characters just inside the index tags go; a text without those tags, or with the
// start tag alone, keeps its characters.
TEST_F(IndexExportTest, TheTrimsTouchOnlyControlCharactersInsideTheIndexTags)
{
    const struct {
        const wchar_t* text;
        const char* written;
    } cases[] = {
        {L"<AlphaIndex>\t\r\n \r\n<PageNumber>1</PageNumber>\n\t</AlphaIndex>",
         "<AlphaIndex> \r\n<PageNumber>\t1</PageNumber></AlphaIndex>"},
        {L"<Index>\r\n<PageNumber>1</PageNumber>\r\n</Index>", "<Index>\r\n<PageNumber>\t1</PageNumber>\r\n</Index>"},
        {L"<AlphaIndex/>\r\n", "<AlphaIndex/>\r\n"},
        {L"<AlphaIndex></AlphaIndex>", "<AlphaIndex></AlphaIndex>"},
    };
    for (const auto& c : cases) {
        inKOVAPageItemTextHelper helper = helperWith(u"XY");
        element(story, 0, 2);
        EXPECT_TRUE(helper.insertIndexExport(c.text, ref(), 0, 4)) << c.written;
        EXPECT_EQ(TempHome::read(file()), c.written);
    }
}

TEST_F(IndexExportTest, AnEmptyTextAnswersFalseAndTouchesNothing)
{
    inKOVAPageItemTextHelper helper = helperWith(u"Index: XY here");
    element(story, 7, 9);
    const std::string before = content();
    markCommands();
    EXPECT_FALSE(helper.insertIndexExport(L"", ref(), 7, 11));
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_TRUE(content() == before);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

// An untagged range gets its own element, also inside a larger element, whose other text stays.
TEST_F(IndexExportTest, ARangeWithoutItsOwnElementGetsOne)
{
    const std::wstring index = L"<AlphaIndex><PageNumber>5</PageNumber></AlphaIndex>";
    inKOVAPageItemTextHelper helper = helperWith(u"see <X> here");
    EXPECT_TRUE(helper.insertIndexExport(index, ref(), 4, 7));
    EXPECT_EQ(chars(), U"see " + std::u32string(2, M) + U"\t5" + M + M + U" here\r");
    ASSERT_NE(elementAt(4), nullptr);
    EXPECT_EQ(elementAt(4)->GetTagString(), u"KOVAREF");
    EXPECT_EQ(elementAt(4)->GetAttributeValue(u"A"), u"7");

    inKOVAPageItemTextHelper inner = helperWith(u"(see <X> here)");
    const UID outer = element(story, 1, 13, u"Note");  // "(" M "see <X> here" M ")"
    EXPECT_TRUE(inner.insertIndexExport(index, ref(), 6, 9));
    EXPECT_EQ(chars(), U"(" + std::u32string{M} + U"see " + M + M + U"\t5" + M + M + U" here" + M + U")\r");
    EXPECT_EQ(elementAt(1)->GetUID(), outer);
    EXPECT_EQ(elementAt(1)->GetTagString(), u"Note");
    EXPECT_EQ(elementAt(6)->GetTagString(), u"KOVAREF");
    EXPECT_EQ(elementAt(6)->GetParent().GetUID(), outer);
}

// Each failure answers false; none of them deletes the range's text first.
TEST_F(IndexExportTest, FailuresAnswerFalseAndKeepTheRangesText)
{
    const std::wstring index = L"<AlphaIndex><PageNumber>5</PageNumber></AlphaIndex>";
    // No element can be made for the range.
    inKOVAPageItemTextHelper unmarked = helperWith(u"see <X> here");
    session.commands().injectFailure(kCreateElementCmdBoss, kFailure, u"refused");
    EXPECT_FALSE(unmarked.insertIndexExport(index, ref(), 4, 7));
    session.commands().clearInjectedFailures();
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(chars(), U"see <X> here\r");

    // The file cannot be written: an earlier call's file is not imported instead.
    inKOVAPageItemTextHelper helper = helperWith(u"Index: XY here");
    element(story, 7, 9);
    TempHome::write(file(), "<AlphaIndex>old</AlphaIndex>");
    const std::string before = content();
    FileStreamWrite::setWriteFailure(true);
    EXPECT_FALSE(helper.insertIndexExport(index, ref(), 7, 11));
    FileStreamWrite::setWriteFailure(false);
    EXPECT_TRUE(content() == before);

    // A failed import leaves the element tagged as an index.
    EXPECT_FALSE(helper.insertIndexExport(L"<AlphaIndex><PageNumber>5</AlphaIndex>", ref(), 7, 11));
    session.SetGlobalErrorCode(kSuccess);
    EXPECT_EQ(elementAt(7)->GetTagString(), u"AlphaIndex");
}

TEST_F(IndexExportTest, TheImportTakesTheDocumentsXMLImportOptions)
{
    const std::wstring index = L"<AlphaIndex><Entry>A</Entry>\n<Entry>B</Entry></AlphaIndex>";
    inKOVAPageItemTextHelper helper = helperWith(u"XY");
    element(story, 0, 2);
    EXPECT_TRUE(helper.insertIndexExport(index, ref(), 0, 4));
    EXPECT_EQ(chars(), std::u32string(2, M) + U"A" + M + U"\r" + M + U"B" + M + M + U"\r");
    const UID workspace = db->query<DocumentData>(db->GetRootUID())->workspace;
    change([&] { db->modify<XMLImportOptions>(workspace)->ignoreWhitespace = true; });
    EXPECT_TRUE(helper.insertIndexExport(index, ref(), 0, 9));
    EXPECT_EQ(chars(), std::u32string(2, M) + U"A" + M + M + U"B" + M + M + U"\r");
}

} // namespace inKOVAIndexExportTest
