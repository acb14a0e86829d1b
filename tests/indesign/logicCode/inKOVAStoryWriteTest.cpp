// Server text written into stand-in stories: plain text by one insert, values tagged as
// reference elements, the neighbours of the insertion point unchanged.
#include <gtest/gtest.h>

#include <string>

#include "TextFrameDocs.h"
#include "goxXMLElement.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextIterator.h"

namespace inKOVAStoryWriteTest {

using namespace textdocs;

class StoryWriteTest : public TextFrameDocTest {
protected:
    inKOVAPageItemTextHelper helperWith(const std::u16string& text)
    {
        spline = textFrame({100, 100, 400, 400});
        story = storyOf(spline);
        insert(story, 0, text);
        return inKOVAPageItemTextHelper(UIDRef(db, spline));
    }
    std::u32string chars() const { return db->query<TextModel>(story)->text.str(); }
    static goxXMLElement ref(const wchar_t* attribute)
    {
        goxXMLElement element;
        element.setElement(L"KOVAREF");
        element.setAttrValue(L"A", std::wstring(attribute));
        return element;
    }

    UID spline = kInvalidUID, story = kInvalidUID;
};

TEST_F(StoryWriteTest, PlainTextGoesInAsCharactersWithThePlainPreparation)
{
    inKOVAPageItemTextHelper helper = helperWith(u"left right");
    markCommands();
    EXPECT_TRUE(helper.insertText(L"a\\>b\r\nc ", 5, false));
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_EQ(chars(), U"left a>b\rc right\r");
    // Forced plain: tags stay characters.
    EXPECT_TRUE(helper.insertText(L"<cstyle:B>", 0, true));
    EXPECT_EQ(chars(), U"<cstyle:B>left a>b\rc right\r");
    // Empty text: nothing changes.
    markCommands();
    EXPECT_TRUE(helper.insertText(L"", 3, false));
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_FALSE(helper.insertText(L"x", 99, false));
}

TEST_F(StoryWriteTest, AResolvedValueIsTaggedAsAReferenceElement)
{
    inKOVAPageItemTextHelper helper = helperWith(u"price: EUR");
    EXPECT_TRUE(helper.insertResolvedAttrib(L"12", ref(L"price"), 7));
    EXPECT_EQ(chars(), U"price: \xfeff" U"12\xfeff" U"EUR\r");
    const XMLElement* element = inKOVATextIterator::queryElemAtLocation(db->query<TextModel>(story), 7).Instantiate();
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetAttributeValue(u"A"), u"price");
    EXPECT_EQ(helper.getText(7, 11, false), L"12");
    // An empty value tags an empty range.
    EXPECT_TRUE(helper.insertResolvedAttrib(L"", ref(L"empty"), 0));
    EXPECT_EQ(chars(), U"\xfeff\xfeff" U"price: \xfeff" U"12\xfeff" U"EUR\r");
}

} // namespace inKOVAStoryWriteTest

namespace inKOVAStoryWriteTest {

TEST_F(StoryWriteTest, Probe)
{
    inKOVAPageItemTextHelper helper = helperWith(u"price: EUR");
    unsigned long length = 0;
    EXPECT_TRUE(helper.textImportSequence(7, L"<cstyle:Bold>12<cstyle:> ", false, length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(chars(), U"price: 12 EUR\r");
    std::wcout << helper.getText(0, 14, true) << std::endl;
    std::wcout << helper.getWritebackText(7, 10, L"") << std::endl;
}

} // namespace inKOVAStoryWriteTest
