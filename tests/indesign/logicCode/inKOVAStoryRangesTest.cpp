// The story helper's range changes over stand-in stories: deleting, replacing, duplicating and
// copying ranges, carrying paragraph formatting across a deletion, breaks, tagging ranges with
// structure elements and keeping their attributes, and paragraph styles found or made by name.
#include <gtest/gtest.h>

#include <string>

#include "TextFrameDocs.h"
#include "goxXMLElement.h"
#include "host/DocumentData.h"
#include "host/StyleInfo.h"
#include "host/TextStrands.h"
#include "host/TextStyles.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextIterator.h"
#include "support/CachedLog.h"

namespace inKOVAStoryRangesTest {

using namespace textdocs;

class StoryRangesTest : public TextFrameDocTest {
protected:
    // A frame whose story holds the text (and the story's own closing CR).
    inKOVAPageItemTextHelper helperWith(const std::u16string& text)
    {
        spline = textFrame({100, 100, 400, 400});
        story = storyOf(spline);
        insert(story, 0, text);
        return inKOVAPageItemTextHelper(UIDRef(db, spline));
    }
    std::u32string chars() const { return db->query<TextModel>(story)->text.str(); }
    // The element whose start marker stands at the index.
    const XMLElement* queryElement(int32_t at) const
    {
        return inKOVATextIterator::queryElemAtLocation(db->query<TextModel>(story), at).Instantiate();
    }
    UID paraStyle(const std::u16string& name)
    {
        return TextCommands::CreateStyle(*db, kParaStyleBoss, name, nullptr);
    }
    void applyParaStyle(int32_t at, int32_t length, UID style)
    {
        auto cmd = db->query<TextModelCmds>(story)->ApplyStyleCmd(UIDRef(db, story), at, length, style, kParaStrandBoss, true);
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    }
    UID paraStyleAt(int32_t at) const { return db->query<TextModel>(story)->paragraphAt(at).style; }
    UIDRef workspace() const { return db->query<DocumentData>(db->GetRootUID())->GetDocWorkSpace(); }
    static goxXMLElement ref(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> keys)
    {
        goxXMLElement element;
        element.setElement(L"KOVAREF");
        for (const auto& [key, value] : keys)
            element.setAttrValue(key, std::wstring(value));
        return element;
    }
    static std::vector<std::pair<std::u16string, std::u16string>> attributesOf(const XMLElement* e)
    {
        return e ? e->attributes : std::vector<std::pair<std::u16string, std::u16string>>{};
    }

    UID spline = kInvalidUID, story = kInvalidUID;
};

TEST_F(StoryRangesTest, DeletingAndDuplicatingRefuseRangesTheyCannotServe)
{
    inKOVAPageItemTextHelper helper = helperWith(u"0123456789");
    markCommands();
    EXPECT_TRUE(helper.deleteText(5, 5));
    EXPECT_FALSE(helper.deleteText(6, 5));
    EXPECT_FALSE(helper.duplicateText(2, 8, 8));
    EXPECT_FALSE(helper.duplicateText(2, 8, 2));
    EXPECT_FALSE(helper.duplicateText(4, 4, 9));
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_TRUE(helper.duplicateText(2, 5, 9));
    EXPECT_EQ(chars(), U"0123456782349\r");
    EXPECT_TRUE(helper.deleteText(9, 12));
    EXPECT_EQ(chars(), U"0123456789\r");

    // A paste the story refuses is a failure, not a success.
    kovatest::CachedLog log;
    ASSERT_EQ(TextCommands::SetLocked(*db, story, true), kSuccess);
    EXPECT_FALSE(helper.duplicateText(2, 5, 9));
    EXPECT_EQ(log.count("Process Command failed"), 1u);
    EXPECT_EQ(chars(), U"0123456789\r");
}

TEST_F(StoryRangesTest, ReplacingPutsTheNewTextInFirstAndDeletesTheOldAfterIt)
{
    inKOVAPageItemTextHelper helper = helperWith(u"one two three");
    EXPECT_TRUE(helper.replaceText(L"2", 4, 7));
    EXPECT_EQ(chars(), U"one 2 three\r");
    // Empty text only deletes.
    EXPECT_TRUE(helper.replaceText(L"", 3, 5));
    EXPECT_EQ(chars(), U"one three\r");
    EXPECT_TRUE(helper.replaceResolvedAttrib(L"3", 4, 9));
    EXPECT_EQ(chars(), U"one 3\r");
    // A start past the text end is refused.
    EXPECT_FALSE(helper.replaceText(L"x", 9, 10));
    EXPECT_EQ(chars(), U"one 3\r");
}

TEST_F(StoryRangesTest, CopyingIntoAnotherStoryIsOneSequenceThatFailsWhole)
{
    inKOVAPageItemTextHelper source = helperWith(u"abcdef");
    const UID otherSpline = textFrame({100, 500, 400, 700});
    const UID other = storyOf(otherSpline);
    insert(other, 0, u"XY");
    inKOVAPageItemTextHelper target(UIDRef(db, otherSpline));
    EXPECT_TRUE(source.copyRangeInto(&target, 1, 4, 1));
    EXPECT_EQ(db->query<TextModel>(other)->text.str(), U"XbcdY\r");
    EXPECT_FALSE(source.copyRangeInto(&target, 4, 4, 0));
    EXPECT_FALSE(source.copyRangeInto(nullptr, 1, 4, 0));

    ASSERT_EQ(TextCommands::SetLocked(*db, other, true), kSuccess);
    EXPECT_FALSE(source.copyRangeInto(&target, 1, 4, 1));
    EXPECT_EQ(db->query<TextModel>(other)->text.str(), U"XbcdY\r");
}

TEST_F(StoryRangesTest, ABreakIsTheHostsKindOneWhateverTheTypeSays)
{
    inKOVAPageItemTextHelper helper = helperWith(u"ab");
    helper.addBreakChar(1, goxPageItemTextHelper::kDefaultBreak);
    EXPECT_EQ(chars(), U"a\x1d"
                       U"b\r");
}

TEST_F(StoryRangesTest, DeletingAParagraphEndKeepsTheFollowingParagraphsStyle)
{
    inKOVAPageItemTextHelper helper = helperWith(u"\xfeff\r"
                                                 u"second\r"
                                                 u"real\r"
                                                 u"fourth");
    const UID body = paraStyle(u"Body");
    const UID head = paraStyle(u"Head");
    applyParaStyle(0, 2, body);
    applyParaStyle(2, 7, head);
    applyParaStyle(9, 10, body);
    // Start 0 is left alone.
    helper.adjustRangeForDelete(0, 2);
    EXPECT_EQ(paraStyleAt(0), body);
    // A paragraph of markers only, taken with its end: it takes the next paragraph's style.
    helper.adjustRangeForDelete(1, 2);
    EXPECT_EQ(paraStyleAt(0), head);
    // Real characters before the range: nothing changes.
    helper.adjustRangeForDelete(11, 14);
    EXPECT_EQ(paraStyleAt(9), body);
    // A range that ends before the paragraph end: nothing changes.
    applyParaStyle(0, 2, body);
    helper.adjustRangeForDelete(1, 1);
    EXPECT_EQ(paraStyleAt(0), body);
}

TEST_F(StoryRangesTest, MarkingARangeMakesTheElementWithItsAttributesInKeyOrder)
{
    inKOVAPageItemTextHelper helper = helperWith(u"price: 12 EUR");
    EXPECT_TRUE(helper.markRange(ref({{L"O", L"P101"}, {L"A", L"price"}, {L"PV", L"12"}}), 7, 9));
    const XMLElement* made = queryElement(7);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetTagString(), u"KOVAREF");
    EXPECT_EQ(attributesOf(made), (std::vector<std::pair<std::u16string, std::u16string>>{
                                      {u"A", u"price"}, {u"O", u"P101"}, {u"PV", u"12"}}));
    EXPECT_EQ(chars(), U"price: \xfeff" U"12\xfeff EUR\r");

    // One attribute the host refuses: the answer is false, the others stay on the element.
    kovatest::CachedLog log;
    EXPECT_FALSE(helper.markRange(ref({{L"A", L"a"}, {L"1bad", L"b"}, {L"O", L"c"}}), 0, 5));
    EXPECT_EQ(log.count("markRange CreateAttribute failed"), 1u);
    EXPECT_EQ(attributesOf(queryElement(0)),
              (std::vector<std::pair<std::u16string, std::u16string>>{{u"A", u"a"}, {u"O", u"c"}}));
}

TEST_F(StoryRangesTest, AttributesAreMirroredAndUpdateTaggingStillAnswersFalse)
{
    inKOVAPageItemTextHelper helper = helperWith(u"ab 12 cd");
    ASSERT_TRUE(helper.markRange(ref({{L"A", L"a"}, {L"B", L"b"}, {L"C", L"c"}}), 3, 5));
    // B and C are dropped (an element keeps no empty value), D added, A changed.
    EXPECT_FALSE(helper.updateTagging(ref({{L"A", L"new"}, {L"C", L""}, {L"D", L"d"}}), 3));
    EXPECT_EQ(attributesOf(queryElement(3)),
              (std::vector<std::pair<std::u16string, std::u16string>>{{u"A", u"new"}, {u"D", u"d"}}));
    // Without an element there: asserted, nothing changes.
    kovatest::CachedLog log;
    EXPECT_FALSE(helper.updateTagging(ref({{L"A", L"x"}}), 0));
    EXPECT_EQ(log.count("pElem"), 1u);
}

TEST_F(StoryRangesTest, ModifyingATaggedRangeRefreshesAttributesAndContentInsideTheMarkers)
{
    inKOVAPageItemTextHelper helper = helperWith(u"ab 12 cd");
    ASSERT_TRUE(helper.markRange(ref({{L"A", L"a"}, {L"PV", L"12"}}), 3, 5));
    // The element spans its markers, 3 to 7.
    EXPECT_TRUE(helper.modifyResolvedAttrib(L"345", ref({{L"A", L"a"}, {L"PV", L"345"}}), 3, 7));
    EXPECT_EQ(chars(), U"ab \xfeff" U"345\xfeff cd\r");
    const XMLElement* element = queryElement(3);
    EXPECT_EQ(attributesOf(element),
              (std::vector<std::pair<std::u16string, std::u16string>>{{u"A", u"a"}, {u"PV", u"345"}}));
}

TEST_F(StoryRangesTest, AMissingStyleIsMadeOnceAfterAWarning)
{
    helperWith(u"x");
    const UID body = paraStyle(u"Body");
    EXPECT_EQ(inKOVAPageItemBaseTextHelper::getStyleUID(L"Body", workspace()), body);
    EXPECT_TRUE(session.alerts().empty());

    const UID made = inKOVAPageItemBaseTextHelper::getStyleUID(L"Fresh", workspace());
    ASSERT_NE(made, kInvalidUID);
    EXPECT_EQ(db->query<StyleInfo>(made)->name, u"Fresh");
    ASSERT_EQ(session.alerts().size(), 1u);
    EXPECT_EQ(session.alerts()[0].kind, AlertKind::Warning);
    EXPECT_EQ(inKOVAPageItemBaseTextHelper::getStyleUID(L"Fresh", workspace()), made);
    EXPECT_EQ(session.alerts().size(), 1u);
}

} // namespace inKOVAStoryRangesTest
