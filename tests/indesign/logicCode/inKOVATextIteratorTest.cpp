// The reference tag iterator over stand-in stories: inline tags found as over a plain text,
// structure elements found at their markers, the frame's own element, the end and the position
// kept across changes of the story, the counts around 0x16-0x18, and what a frame shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextFrameDocs.h"
#include "goxKOVAStringUtils.h"
#include <sstream>

#include "goxPageFactory.h"
#include "goxPageItemText.h"
#include "goxRef.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemTextHelper.h"
#include "inKOVATextIterator.h"
#include "support/TagScanCases.h"

namespace inKOVATextIteratorTest {

using namespace textdocs;

namespace {

// A frame helper whose frame stands for a structure element of the test's choosing.
class ElementFrameHelper : public inKOVAPageItemTextHelper {
public:
    ElementFrameHelper(const UIDRef& frame, XMLReference element) : inKOVAPageItemTextHelper(frame), fElement(element) {}
    host::XMLReference getFrameXMLReference() const override { return fElement; }

private:
    XMLReference fElement;
};

class TextIteratorTest : public TextFrameDocTest {
protected:
    void SetUp() override
    {
        TextFrameDocTest::SetUp();
        spline = textFrame({100, 100, 600, 700});
        story = storyOf(spline);
    }
    void insertText(int32_t at, const std::wstring& text) { insert(story, at, toUTF16(std::u32string(text.begin(), text.end()))); }
    void remove(int32_t at, int32_t n)
    {
        auto command = db->query<TextModelCmds>(story)->DeleteCmd(UIDRef(db, story), at, n);
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    void attribute(UID element, const std::u16string& name, const std::u16string& value)
    {
        ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(XMLReference(db, element), name, value), kSuccess);
    }
    std::pair<int32_t, int32_t> indices(UID element) const
    {
        int32_t start = -1, end = -1;
        QueryUtils<XMLUtils>()->GetElementIndices(XMLReference(db, element), start, end);
        return {start, end};
    }

    UID spline = kInvalidUID;
    UID story = kInvalidUID;
};

TEST_F(TextIteratorTest, InlineTagsAreFoundAsInAPlainText)
{
    for (const kovatest::TagScanCase& c : kovatest::tagScanCases()) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.text));
        remove(0, length(story) - 1);
        insertText(0, c.text);
        inKOVAPageItemTextHelper helper(UIDRef(db, spline));
        std::unique_ptr<goxKOVATextIterator> it = inKOVAPageFactory::instance().createKOVATextIterator(&helper);
        ASSERT_NE(dynamic_cast<inKOVATextIterator*>(it.get()), nullptr);
        size_t n = 0;
        while (const int state = it->next()) {
            ASSERT_LT(n, c.found.size());
            EXPECT_EQ(state, c.found[n].state);
            EXPECT_EQ(it->getLocation(), c.found[n].location);
            EXPECT_EQ(it->getEndLocation(), c.found[n].end);
            EXPECT_EQ(it->getElementName(), c.found[n].name);
            ++n;
        }
        EXPECT_EQ(n, c.found.size());
    }
}

TEST_F(TextIteratorTest, StructureElementsAreFoundAtTheirStartMarker)
{
    insertText(0, std::wstring(40, L'a'));
    const UID other = element(story, 2, 5, u"Other");  // markers at 2 and 6
    const UID ref = element(story, 10, 24);
    attribute(ref, u"O", u"1");
    ASSERT_EQ(indices(other), std::make_pair(2, 6));
    ASSERT_EQ(indices(ref), std::make_pair(10, 25));
    insertText(30, L"<KOVACOND/>");

    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    inKOVATextIterator it(&helper);
    ASSERT_EQ(it.next(), 1);
    EXPECT_EQ(it.getElementName(), L"KOVAREF");
    EXPECT_EQ(it.getAttrValue(L"O"), L"1");
    EXPECT_EQ(it.getLocation(), 10);
    EXPECT_EQ(it.getEndLocation(), 26);
    EXPECT_EQ(it.getContentStart(), 1);
    EXPECT_EQ(it.getContentEnd(), 15);
    // The other element's markers were read as text.
    EXPECT_EQ(it.getMaxDeleteBefore(), 10);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getLocation(), 30);
    EXPECT_EQ(it.getMaxDeleteBefore(), 4);
    EXPECT_EQ(it.next(), 0);

    // The element at an index is the deepest one below the element there: inside an element
    // without children, none.
    const TextModel* model = db->query<TextModel>(story);
    EXPECT_EQ(inKOVATextIterator::queryElemAtLocation(model, 10).GetUID(), ref);
    EXPECT_EQ(inKOVATextIterator::queryElemAtLocation(model, 25).GetUID(), ref);
    EXPECT_EQ(inKOVATextIterator::queryElemAtLocation(model, 15).GetUID(), kInvalidUID);
    EXPECT_EQ(inKOVATextIterator::queryElemAtLocation(model, 35).GetUID(), kInvalidUID);
}

TEST_F(TextIteratorTest, TheFramesOwnElementIsReportedFirstUnlessItOnlyCarriesCellOrigins)
{
    insertText(0, L"0123456789<KOVAREF/>");
    // The element the frame stands for (a table cell's, say) lies elsewhere.
    const UID elsewhere = storyOf(textFrame({100, 800, 200, 900}));
    insert(elsewhere, 0, u"cell");
    const UID frameElement = element(elsewhere, 0, 4, u"KOVAREF");
    const struct {
        std::vector<std::u16string> keys;
        bool reported;
    } cases[] = {{{u"CELLORIGINS"}, false}, {{u"N"}, true}, {{u"CELLORIGINS", u"N"}, true}, {{}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.size());
        change([&] { db->modify<XMLElement>(frameElement)->attributes.clear(); });
        for (const std::u16string& key : c.keys)
            attribute(frameElement, key, u"x");
        ElementFrameHelper helper(UIDRef(db, spline), XMLReference(db, frameElement));
        inKOVATextIterator it(&helper);
        if (c.reported) {
            ASSERT_EQ(it.next(), 1);
            EXPECT_EQ(it.getElementName(), L"KOVAREF");
            EXPECT_EQ(it.getLocation(), 0);
            EXPECT_EQ(it.getEndLocation(), length(story) - 1);
            EXPECT_TRUE(it.isFrameElement());
            // From the frame's start again the walk finds the inline tag.
            it.startFrom(0);
        }
        ASSERT_EQ(it.next(), 2);
        EXPECT_EQ(it.getLocation(), 10);
    }
    // A walk started after the frame's start never reports it; one started at 0 still does.
    attribute(frameElement, u"N", u"x");
    ElementFrameHelper helper(UIDRef(db, spline), XMLReference(db, frameElement));
    inKOVATextIterator later(&helper);
    later.startFrom(5);
    EXPECT_EQ(later.next(), 2);
    inKOVATextIterator fromStart(&helper);
    fromStart.startFrom(0);
    EXPECT_EQ(fromStart.next(), 1);
}

TEST_F(TextIteratorTest, TheEndAndThePositionMoveWithTheStory)
{
    // 499 characters and the paragraph end: the last index is 499. A tag at 85.
    std::wstring text(499, L'a');
    text.replace(85, 10, L"<KOVAREF/>");
    insertText(0, text);
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    {
        inKOVATextIterator it(&helper);
        it.setEnd(100);
        it.preChange();
        insertText(50, std::wstring(20, L'b'));
        it.postChange(0);
        // The end moved to 120: the tag, now at 105, is found.
        ASSERT_EQ(it.next(), 2);
        EXPECT_EQ(it.getLocation(), 105);
        remove(50, 20);
    }
    {
        inKOVATextIterator it(&helper);
        it.setLocation(50);
        it.setDataLength(10);
        it.preChange();
        // Without a host iterator nothing is found and nothing moves.
        EXPECT_EQ(it.next(), 0);
        EXPECT_EQ(it.getLocation(), 0);
        EXPECT_EQ(it.getEndLocation(), 0);
        it.setLocation(7);
        insertText(10, std::wstring(5, L'b'));
        it.postChange(-1);
        EXPECT_EQ(it.getEndLocation(), 55);
        EXPECT_EQ(it.getLocation(), 55 - 15);
        // A second postChange with a live host iterator does nothing.
        it.postChange(3);
        EXPECT_EQ(it.getEndLocation(), 55);
        remove(10, 5);
    }
    {
        inKOVATextIterator it(&helper);
        it.setLocation(50);
        it.setDataLength(10);
        it.preChange();
        insertText(10, std::wstring(5, L'b'));
        it.postChangeAdjusted(3, -1);
        EXPECT_EQ(it.getEndLocation(), 58);
        EXPECT_EQ(it.getLocation(), 58 - 18);
    }
    {
        // A move of zero keeps the data length; a move clears it; moves stop at the last index.
        inKOVATextIterator it(&helper);
        it.setLocation(20);
        it.setDataLength(4);
        it.setLocation(20);
        EXPECT_EQ(it.getLocation(), 16);
        it.setLocation(10'000);
        EXPECT_EQ(it.getEndLocation(), length(story) - 1);
        EXPECT_EQ(it.getLocation(), length(story) - 1);
    }
}

TEST_F(TextIteratorTest, TableCharactersLimitWhatMayBeDeletedAroundATag)
{
    // A table between "ab" and "cd": its span opens with 0x16 and ends with a table character.
    insertText(0, L"<KOVAREF/>abcd<KOVAREF/>e");
    table(story, 12, 1, 2);
    const TextModel* model = db->query<TextModel>(story);
    ASSERT_EQ(model->charAt(12), kTextChar_TableStart);
    const char32_t spanEnd = model->charAt(length(story) - 15);
    ASSERT_TRUE(spanEnd >= kTextChar_TableStart && spanEnd <= kTextChar_TableEnd);
    inKOVAPageItemTextHelper helper(UIDRef(db, spline));
    inKOVATextIterator it(&helper);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getMaxDeleteBefore(), 0);
    ASSERT_EQ(it.next(), 2);
    EXPECT_EQ(it.getMaxDeleteBefore(), 2);  // "cd"
    EXPECT_EQ(it.getMaxDeleteAfter(), 2);   // "ab" before the 0x16
    EXPECT_EQ(it.next(), 0);
    EXPECT_EQ(it.getMaxDeleteBefore(), 1);  // nothing recorded: the characters scanned
    EXPECT_EQ(it.getMaxDeleteAfter(), 1);
}

TEST_F(TextIteratorTest, AScanStopsWithTheFramesTextUnlessATagIsOpen)
{
    // Two threaded frames; the first shows fewer characters than its tags need.
    const UID first = textFrame({100, 100, 174, 130});
    const UID second = textFrame({100, 200, 400, 400});
    link(first, second);
    const UID s = storyOf(first);
    insert(s, 0, u"ab<KOVAREF>" + std::u16string(30, u'x') + u"</KOVAREF><KOVACOND/>" + std::u16string(40, u'y'));
    inKOVAPageItemTextHelper helper(UIDRef(db, first));
    long start = 0, end = 0, last = 0;
    helper.getTextRange(start, end, last, nullptr, nullptr);
    ASSERT_LT(end, 43);
    inKOVATextIterator it(&helper);
    ASSERT_EQ(it.next(), 2);  // the open tag carried the scan past the frame's text
    EXPECT_EQ(it.getLocation(), 2);
    EXPECT_TRUE(it.currentInFrame());
    EXPECT_EQ(it.next(), 0);  // the next tag lies beyond it

    // What the thread's last frame shows: a story overflowing it.
    const UID small = textFrame({400, 100, 450, 115});
    insert(storyOf(small), 0, u"<KOVAREF/>" + std::u16string(200, u'z') + u"<KOVAREF/>");
    inKOVAPageItemTextHelper overset(UIDRef(db, small));
    inKOVATextIterator walk(&overset);
    ASSERT_EQ(walk.next(), 2);
    EXPECT_TRUE(walk.currentInFrame());
    ASSERT_EQ(walk.next(), 2);
    EXPECT_FALSE(walk.currentInFrame());

    // Without a helper nothing is found.
    inKOVATextIterator none(nullptr);
    EXPECT_EQ(none.next(), 0);
    EXPECT_FALSE(none.currentInFrame());
}

class TextWalkTest : public TextIteratorTest {
protected:
    void SetUp() override
    {
        TextIteratorTest::SetUp();
        fBefore = goxPageFactory::install(&inKOVAPageFactory::instance());
    }
    void TearDown() override
    {
        goxPageFactory::install(fBefore);
        TextIteratorTest::TearDown();
    }
    // The text page item of the frame, and the element over [start, end) with its key N.
    std::unique_ptr<goxPageItem> textItem() { return inKOVALogicUtils::createPageItem(UIDRef(db, spline)); }
    void marked(int32_t start, int32_t end, const std::u16string& n)
    {
        const UID made = element(story, start, end, u"KOVACOND");
        attribute(made, u"N", n);
    }

    goxPageFactory::Implementation* fBefore = nullptr;
};

TEST_F(TextWalkTest, TheIteratorForARangeStandsOnTheInnermostTagAroundIt)
{
    // x [[o: a [[i: bc]] d]] y
    insertText(0, L"xabcdy");
    marked(1, 5, u"o");  // markers at 1 and 6
    marked(3, 5, u"i");  // markers at 3 and 6, the outer's end now at 8
    auto item = textItem();
    auto* text = dynamic_cast<goxPageItemText*>(item.get());
    ASSERT_NE(text, nullptr);
    goxKOVATextIteratorPtr inner = text->getIteratorForRange(4, 5);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getAttrValue(L"N"), L"i");
    EXPECT_EQ(inner->getLocation(), 3);
    goxKOVATextIteratorPtr outer = text->getIteratorForRange(2, 3);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->getAttrValue(L"N"), L"o");
    EXPECT_EQ(outer->getLocation(), 1);
    EXPECT_FALSE(text->getIteratorForRange(0, 1));
}

TEST_F(TextWalkTest, TheDumpWritesStaticTextAndReferencesLineByLine)
{
    // a<b [[1: x&y]] <KOVACOND>t</KOVACOND> c: the texts are read as Tagged Text, each piece
    // opening with its paragraph's style.
    insertText(0, L"a<bx&y<KOVACOND>t</KOVACOND>c");
    marked(3, 6, u"1");  // markers at 3 and 7
    auto item = textItem();
    auto* text = dynamic_cast<goxPageItemText*>(item.get());
    ASSERT_NE(text, nullptr);
    std::ostringstream out;
    text->dumpTextRange(out, 0, 0, length(story) - 1);
    const std::string style = "&lt;pstyle:[Basic Paragraph]&gt;";
    EXPECT_EQ(out.str(), "<STATICTEXT>" + style + "a\\&lt;b</STATICTEXT>\n"
                         "<KOVACOND N=\"1\" >" + style + "x&amp;y</KOVACOND>\n"
                         "<STATICTEXT>" + style + "\\&lt;KOVACOND\\&gt;t\\&lt;/KOVACOND\\&gt;</STATICTEXT>\n"
                         "<STATICTEXT>" + style + "c</STATICTEXT>\n");
}


// The walks that write into the story, over a stand-in story: what the story double shows for
// them holds for the host's stories too.
class TextWriteWalkTest : public TextWalkTest {
protected:
    goxPageItemText* textOf(std::unique_ptr<goxPageItem>& item)
    {
        auto* text = dynamic_cast<goxPageItemText*>(item.get());
        EXPECT_NE(text, nullptr);
        return text;
    }
    std::wstring plain(goxPageItemText& text) const
    {
        return text.getPageItemTextHelper()->getText(0, length(story) - 1, false);  // without the closing return
    }
    // Every tag the iterator finds, as name, then N or RA, then where it starts.
    std::vector<std::wstring> tags(goxPageItemText& text) const
    {
        std::vector<std::wstring> found;
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text.getPageItemTextHelper());
        while (it && it->next() != 0)
            found.push_back(it->getElementName() + L" " + it->getAttrValue(L"N") + it->getAttrValue(L"RA") + L" @" +
                            std::to_wstring(it->getLocation()));
        return found;
    }
};

TEST_F(TextWriteWalkTest, ATextualConditionWithAValueBecomesAMarkedRange)
{
    insertText(0, L"ab<KOVACOND RA=\"1\">xy</KOVACOND>cd");
    auto item = textItem();
    goxPageItemText* text = textOf(item);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), 1);
    EXPECT_EQ(plain(*text), L"abxycd");
    EXPECT_EQ(tags(*text), (std::vector<std::wstring>{L"KOVACOND 1 @2"}));
}

TEST_F(TextWriteWalkTest, ReverseProcessingKeepsWhatATagMayRemoveBeforeItself)
{
    // The second condition hides with the character before it.
    insertText(0, L"<KOVACOND RA=\"1\">s</KOVACOND>x<KOVACOND DB=\"1\">h</KOVACOND>y");
    auto item = textItem();
    goxPageItemText* text = textOf(item);
    ASSERT_NE(text, nullptr);
    text->processInReverse();
    EXPECT_EQ(plain(*text), L"sy");
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_TRUE(it && it->next() != 0);
    ASSERT_TRUE(it->next() != 0);
    EXPECT_EQ(it->getAttrValue(L"DELT").substr(0, 10), L"x<KOVACOND");
}

TEST_F(TextWriteWalkTest, ReplacingAReferenceWithoutObjectRewritesItsTag)
{
    // On a tag with content only the open tag is written anew.
    insertText(0, L"ab<KOVACOND>xy</KOVACOND>");
    auto item = textItem();
    goxPageItemText* text = textOf(item);
    ASSERT_NE(text, nullptr);
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    bool skip = false;
    std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr);
    ASSERT_TRUE(ref);
    ref->setAttrValue(L"TF", L"f");
    text->replaceReference(it, ref.get(), false);
    EXPECT_EQ(plain(*text), L"ab<KOVACOND TF=\"f\" >xy</KOVACOND>");

    // Without content the whole tag is written as one element, and the tags after it are still found.
    remove(0, length(story) - 1);
    insertText(0, L"ab<KOVACOND/>c<KOVACOND N=\"2\">d</KOVACOND>");
    it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    ref = text->getRefHandler(it, skip, nullptr);
    ASSERT_TRUE(ref);
    ref->setAttrValue(L"TF", L"n/a");
    text->replaceReference(it, ref.get(), false);
    EXPECT_EQ(plain(*text).substr(0, 24), L"ab<KOVACOND TF=\"n/a\" />c");
    EXPECT_EQ(tags(*text), (std::vector<std::wstring>{L"KOVACOND  @2", L"KOVACOND 2 @24"}));
}

} // namespace

} // namespace inKOVATextIteratorTest
