// The text page item's reference walks, action state, tag rewriting and dump, over a story double.
#include <gtest/gtest.h>

#include <sstream>

#include "RefTestSupport.h"
#include "goxPageFactory.h"
#include "goxRepeatRef.h"
#include "support/CachedLog.h"

namespace goxPageItemTextWalkTest {

using kovatest::Story;
using kovatest::ValueRef;

namespace {

class TextWalk : public ::testing::Test, public kovatest::StoryFixture {
protected:
    void SetUp() override { ValueRef::reset(); }
    goxKOVATextIteratorPtr iterator(goxPageItemText& on)
    {
        return goxPageFactory::createKOVATextIterator(on.getPageItemTextHelper());
    }
};

TEST_F(TextWalk, ATextualConditionWithAValueBecomesAMarkedRange)
{
    story->append(L"ab<KOVACOND RA=\"1\">xy</KOVACOND>cd");
    auto text = item();
    EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), 1);
    EXPECT_EQ(story->shown(), L"ab[[<KOVACOND RA=\"1\" >xy]]cd");
}

TEST_F(TextWalk, NamesAndTheUpdateFilter)
{
    goxUpdateOptions attrsOfAnotherObject;
    attrsOfAnotherObject.allAttr = true;
    attrsOfAnotherObject.object = goxKOVAObjectRef(L"other", L"P");
    goxUpdateOptions allOfThisObject = goxUpdateOptions::everything(false);
    allOfThisObject.object = goxKOVAObjectRef(L"mount", L"P");
    goxUpdateOptions noGroups = allOfThisObject;
    noGroups.attributeGroupUpdate = false;
    goxKOVAPlaceDataHolder place;
    place.autopageMountObject = goxKOVAObjectRef(L"mount", L"P");
    frame.placeData = place.toString();

    struct Case {
        const wchar_t* name;
        const goxUpdateOptions* options;
        bool made;
        bool skip;  // for the tag in marked form
    };
    const Case cases[] = {
        {L"KOVAREF", nullptr, true, false},
        {L"KOVACOND", nullptr, true, false},
        {L"KOVAREPEAT", nullptr, true, false},
        {L"KOVATABLE", nullptr, true, false},
        {L"KOVAGROUP", nullptr, true, false},
        {L"KovaRef", nullptr, false, false},
        {L"KOVARE", nullptr, false, false},
        {L"KOVAREFS", nullptr, false, false},
        {L"KOVAOBJ", nullptr, true, false},
        {L"KOVAREF", &attrsOfAnotherObject, false, true},
        {L"KOVACOND", &attrsOfAnotherObject, true, false},
        {L"KOVAREPEAT", &attrsOfAnotherObject, false, true},
        {L"KOVATABLE", &attrsOfAnotherObject, false, true},
        {L"KOVAREF", &allOfThisObject, true, false},
        {L"KOVAGROUP", &allOfThisObject, true, false},
        {L"KOVAGROUP", &noGroups, false, true},
    };
    for (const Case& c : cases) {
        for (const bool marked : {true, false}) {
            const std::wstring name = c.name;
            *story = Story(marked ? L"[[<" + name + L" A=\"a\">x]]" : L"<" + name + L" A=\"a\">x</" + name + L">");
            auto text = item(0, c.options);
            goxKOVATextIteratorPtr it = iterator(*text);
            if (it->next() == 0) {
                // Not a tag at all: the iterator passes it over.
                EXPECT_FALSE(c.made) << c.name;
                continue;
            }
            bool skip = false;
            std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr);
            EXPECT_EQ(ref != nullptr, c.made) << c.name << marked;
            EXPECT_EQ(skip, c.skip && marked) << c.name << marked;
            if (ref) {
                EXPECT_EQ(ref->getElementName(), name);
            }
        }
    }
    // Without the stand-ins the system's own classes are built.
    *story = Story(L"[[<KOVAREPEAT>x]][[<KOVACOND>y]]");
    auto plain = item();
    plain->standIns = false;
    goxKOVATextIteratorPtr it = iterator(*plain);
    bool skip = false;
    ASSERT_NE(it->next(), 0);
    EXPECT_NE(dynamic_cast<goxRepeatRef*>(plain->getRefHandler(it, skip, nullptr).get()), nullptr);
    ASSERT_NE(it->next(), 0);
    EXPECT_NE(plain->getRefHandler(it, skip, nullptr), nullptr);
    EXPECT_FALSE(skip);
}

TEST_F(TextWalk, WithoutOptionsTheGroupUpdateFollowsTheForcedOne)
{
    auto text = item();
    EXPECT_FALSE(text->isAttributeGroupUpdate());
    text->setActionState(goxPageItemText::kActionForced);
    EXPECT_TRUE(text->isAttributeGroupUpdate());
    EXPECT_EQ(text->isAttributeGroupUpdate(), text->isForcedUpdate());
}

TEST_F(TextWalk, TheIteratorForARangeStandsOnTheInnermostTagAroundIt)
{
    story->append(L"x[[<KOVACOND N=\"o\">a[[<KOVACOND N=\"i\">bc]]d]]y");
    auto text = item();
    goxKOVATextIteratorPtr inner = text->getIteratorForRange(5, 6);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->getAttrValue(L"N"), L"i");
    EXPECT_EQ(inner->getLocation(), 3);
    goxKOVATextIteratorPtr outer = text->getIteratorForRange(2, 3);
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->getAttrValue(L"N"), L"o");
    EXPECT_FALSE(text->getIteratorForRange(0, 1));
}

TEST_F(TextWalk, AnOversetFrameStopsAtTheFirstTagItCannotShow)
{
    // The frame shows 12 characters; the second value lies beyond.
    story->append(L"[[<KOVAREF N=\"1\" V=\"v\">vv]]aaaaaaaaaa[[<KOVAREF N=\"2\" V=\"w\">w]]bb[[<KOVAREF N=\"3\">]]");
    story->capacities = {12};
    auto text = item();
    EXPECT_EQ(text->processText(goxPageItemText::kProcessStopAtOverflow), 2);
    EXPECT_EQ(ValueRef::order, std::vector<std::wstring>{L"1"});
    EXPECT_EQ(text->getProcessToIndex(), 4);  // the end of the tag before the stop
    EXPECT_TRUE(text->isFullyPlaced());

    // Processing everything never stops for overflow: the tags beyond what the last frame shows
    // are processed too.
    ValueRef::reset();
    auto all = item();
    EXPECT_EQ(all->processText(goxPageItemText::kProcessAll), 2);
    EXPECT_EQ(ValueRef::order, (std::vector<std::wstring>{L"1", L"2", L"3"}));
    EXPECT_TRUE(all->isFullyPlaced());

    // A first frame of two: the walk ends with the frame's text and leaves the index at the end
    // of the last tag, where the next frame goes on.
    ValueRef::reset();
    story->capacities = {12, 1000};
    auto first = item(0);
    EXPECT_EQ(first->processText(goxPageItemText::kProcessAll), 1);
    EXPECT_EQ(ValueRef::order, std::vector<std::wstring>{L"1"});
    EXPECT_EQ(first->getProcessToIndex(), 4);
    EXPECT_TRUE(first->isFullyPlaced());

    // A frame that shows everything: the walk ends where the iterator ended.
    story->capacities = {1000};
    auto fits = item();
    fits->setProcessToIndex(4);
    fits->processText(goxPageItemText::kProcessStopAtOverflow);
    EXPECT_EQ(fits->getProcessToIndex(), story->length());
}

TEST_F(TextWalk, AMarkedTagLeftOutOfAnUpdateHasItsContentProcessedWhereItStands)
{
    // The text reference is left out of the update; the condition inside it must be processed
    // at its own place, not at the story's first characters (where a plain condition waits).
    goxUpdateOptions options;
    story->append(L"<KOVACOND RA=\"1\">first</KOVACOND>0123456789012345678901234567890123456789"
                  L"[[<KOVAREF A=\"a\"><KOVACOND RA=\"1\">in</KOVACOND>]]");
    story->capacities = {10};
    auto text = item(0, &options);
    text->setProcessToIndex(40);
    EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), 2);
    EXPECT_EQ(story->shown(), L"<KOVACOND RA=\"1\">first</KOVACOND>0123456789012345678901234567890123456789"
                              L"[[<KOVAREF A=\"a\" >[[<KOVACOND RA=\"1\" >in]]]]");
}

TEST_F(TextWalk, TheFrameLevelElementKeepsItsStoryPositions)
{
    // The second frame's own element is reported first; left out of the update, its content
    // (the frame's text, given as story positions) is walked where it stands.
    goxUpdateOptions options;
    story->append(L"0123456789<KOVACOND RA=\"1\">in</KOVACOND>");
    story->capacities = {10, 1000};
    story->frameElement.setString(L"<KOVAREF A=\"a\">");
    auto second = item(1, &options);
    EXPECT_EQ(second->processText(goxPageItemText::kProcessAll), 2);
    EXPECT_EQ(story->shown(), L"0123456789[[<KOVACOND RA=\"1\" >in]]");

    // A frame element whose one key is the cell origins is not reported.
    *story = Story(L"<KOVACOND RA=\"1\">in</KOVACOND>");
    story->frameElement.setString(L"<KOVAREF CELLORIGINS=\"x\">");
    auto first = item(0, &options);
    goxKOVATextIteratorPtr it = iterator(*first);
    ASSERT_EQ(it->next(), 2);
    EXPECT_EQ(it->getElementName(), L"KOVACOND");
}

TEST_F(TextWalk, AFirstFrameWalksItsContentOnce)
{
    // A story's first frame (its text starts at 0) whose own element has keys: the walks over
    // the frame element's content must not meet the frame element again. The update leaves the
    // group element out (its content is walked where it stands) and keeps the text references.
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.attributeGroupUpdate = false;
    struct Case {
        const wchar_t* frameElement;
        bool leftOut;
    };
    for (const Case& c : {Case{L"<KOVAREF N=\"f\" A=\"a\">", false}, Case{L"<KOVAGROUP N=\"f\" A=\"g\">", true}}) {
        const auto reset = [&] {
            *story = Story(L"ab[[<KOVAREF N=\"1\" A=\"a\" V=\"v\">cd]]ef<KOVAREF N=\"2\" A=\"a\">g</KOVAREF>h");
            story->frameElement.setString(c.frameElement);
            ValueRef::reset();
        };
        reset();
        auto text = item(0, &options);
        goxKOVATextIteratorPtr inner = text->getIteratorForRange(3, 4);
        ASSERT_TRUE(inner) << c.frameElement;
        EXPECT_EQ(inner->getAttrValue(L"N"), L"1") << c.frameElement;
        // A range that no tag of the content encloses stands on the frame element itself.
        goxKOVATextIteratorPtr frameLevel = text->getIteratorForRange(0, 1);
        ASSERT_TRUE(frameLevel) << c.frameElement;
        EXPECT_EQ(frameLevel->getAttrValue(L"N"), L"f") << c.frameElement;

        // The forward walk: the frame element's reference, or, left out, each tag of its content.
        EXPECT_EQ(text->processText(goxPageItemText::kProcessAll), c.leftOut ? 2 : 0) << c.frameElement;
        using Order = std::vector<std::wstring>;
        EXPECT_EQ(ValueRef::order, c.leftOut ? Order({L"1", L"2"}) : Order({L"f"})) << c.frameElement;
        // The backward walk, from the last tag to the first.
        reset();
        text->processInReverse();
        EXPECT_EQ(ValueRef::order, c.leftOut ? Order({L"2", L"1"}) : Order({L"f"})) << c.frameElement;
    }
}

TEST_F(TextWalk, ReverseProcessingGoesFromTheLastTagToTheFirst)
{
    story->append(L"a[[<KOVAREF N=\"1\">x]]b<KOVAREF N=\"2\">y</KOVAREF>c[[<KOVAREF N=\"3\">z]]d[[<KOVAZZZ>q]]");
    auto text = item();
    const int before = story->iteratorsCreated;
    text->processInReverse();
    EXPECT_EQ(ValueRef::order, (std::vector<std::wstring>{L"3", L"2", L"1"}));
    // One iterator for the record, then for each tag one to find it and one to look inside it.
    EXPECT_EQ(story->iteratorsCreated - before, 1 + 3 * 2);
}

TEST_F(TextWalk, ReverseProcessingKeepsWhatATagMayRemoveBeforeItself)
{
    // The second condition hides with the character before it; each search starts at the text
    // before its tag, so the character is still counted.
    story->append(L"<KOVACOND RA=\"1\">s</KOVACOND>x<KOVACOND DB=\"1\">h</KOVACOND>y");
    auto text = item();
    text->processInReverse();
    EXPECT_EQ(story->read(0, story->length(), false), L"sy");
    ASSERT_EQ(story->elements.size(), 2u);
    EXPECT_EQ(story->elements[1].element.getAttrValue(L"DELT").substr(0, 10), L"x<KOVACOND");
}

class ActionCase {
public:
    const char* name;
    uint32_t state;
    const wchar_t* before;
    bool keepObject;
    bool changed;
    const wchar_t* after;
};

TEST_F(TextWalk, PerformActionAppliesTheActionState)
{
    using T = goxPageItemText;
    const ActionCase cases[] = {
        {"clear template context", T::kActionClearTemplateContext, L"<KOVAREF C=\"1\" VC=\"2\"/>", false, true,
         L"<KOVAREF VC=\"2\"/>"},
        {"context only where none", T::kActionSetContext, L"<KOVAREF VC=\"2\"/>", false, false, L"<KOVAREF VC=\"2\"/>"},
        {"context where none", T::kActionSetContext, L"<KOVAREF/>", false, true, L"<KOVAREF VC=\"ctx\"/>"},
        {"context overridden", T::kActionSetContext | T::kActionOverrideVersion, L"<KOVAREF VC=\"2\"/>", false, true,
         L"<KOVAREF VC=\"ctx\"/>"},
        {"workspace", T::kActionSetWorkspace, L"<KOVAREF/>", false, true, L"<KOVAREF W=\"ws\"/>"},
        {"version object", T::kActionSetVersionObject, L"<KOVAREF VO=\"ver\"/>", false, false,
         L"<KOVAREF VO=\"ver\"/>"},
        {"object", T::kActionSetObject, L"<KOVAREF O=\"1\" OT=\"P\"/>", false, true,
         L"<KOVAREF O=\"obj\" OT=\"P\"/>"},
        {"object left alone", T::kActionSetObject, L"<KOVAREF O=\"1\" OT=\"P\"/>", true, false,
         L"<KOVAREF O=\"1\" OT=\"P\"/>"},
        {"clear version", T::kActionClearVersion, L"<KOVAREF VO=\"v\" VC=\"2\"/>", false, true, L"<KOVAREF VC=\"2\"/>"},
        {"clear version without one", T::kActionClearVersion | T::kActionSetWorkspace, L"<KOVAREF/>", false, true,
         L"<KOVAREF W=\"ws\"/>"},
    };
    for (const ActionCase& c : cases) {
        auto text = item();
        text->setActionState(c.state);
        text->fContextID = goxContextID(L"ctx");
        text->fWorkspaceID = goxWorkspaceID(L"ws");
        text->fVersionObjectID = L"ver";
        text->fObjectRef = goxKOVAObjectRef(L"obj", L"P");
        goxXMLElement tag;
        tag.setString(c.before);
        ValueRef ref(tag, nullptr);
        kovatest::CachedLog log;
        EXPECT_EQ(text->performAction(&ref, c.keepObject), c.changed) << c.name;
        goxXMLElement expected;
        expected.setString(c.after);
        EXPECT_EQ(ref.toString(goxXMLElement::EMPTY_ELEMENT), expected.toString(goxXMLElement::EMPTY_ELEMENT)) << c.name;
        EXPECT_EQ(log.count("Version cleared from reference"), std::string(c.name) == "clear version" ? 1u : 0u)
            << c.name;
    }
    // An empty object is written only when forced; a nested reference reaches the item through
    // its outermost parent.
    auto text = item();
    goxXMLElement tag;
    tag.setString(L"<KOVAREF O=\"1\" OT=\"P\"/>");
    ValueRef outer(tag, nullptr);
    ValueRef inner(tag, &outer);
    text->setActionState(goxPageItemText::kActionSetObject);
    EXPECT_FALSE(inner.performAction(text.get(), &inner, false));
    text->setActionState(goxPageItemText::kActionSetObject | goxPageItemText::kActionForced);
    EXPECT_TRUE(inner.performAction(text.get(), &inner, false));
    EXPECT_FALSE(inner.hasAttrKey(L"O"));
    EXPECT_FALSE(outer.performAction(nullptr, &outer, false));
}

TEST_F(TextWalk, ReplacingAReferenceRewritesItsTag)
{
    // With an object: processed under a forced state, then the state is reset.
    story->append(L"[[<KOVAREF O=\"1\" OT=\"P\">x]]");
    auto text = item();
    goxKOVATextIteratorPtr it = iterator(*text);
    ASSERT_NE(it->next(), 0);
    bool skip = false;
    std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr);
    text->replaceReference(it, ref.get(), true);
    text->replaceReference(it, ref.get(), false);
    EXPECT_EQ(ValueRef::actionStates, (std::vector<uint32_t>{0x0420, 0x0020}));
    EXPECT_EQ(text->getActionState(), 0u);

    // Without an object, on a tag with content: only the open tag is written anew.
    *story = Story(L"ab<KOVACOND>xy</KOVACOND>");
    it = iterator(*text);
    ASSERT_NE(it->next(), 0);
    ref = text->getRefHandler(it, skip, nullptr);
    ref->setAttrValue(L"TF", L"f");
    text->replaceReference(it, ref.get(), false);
    EXPECT_EQ(story->text, L"ab<KOVACOND TF=\"f\" >xy</KOVACOND>");
    EXPECT_EQ(story->calls, (std::vector<std::string>{"deleteText 2 12", "insertText 2 plain"}));
    // Without content: the whole tag, written as a whole element (an open tag alone would take
    // in the tags after it); the tags after it are still found.
    for (const wchar_t* empty : {L"<KOVACOND/>", L"<KOVACOND></KOVACOND>"}) {
        *story = Story(L"ab" + std::wstring(empty) + L"c<KOVACOND N=\"2\">d</KOVACOND>[[<KOVAREF N=\"3\">e]]");
        it = iterator(*text);
        ASSERT_NE(it->next(), 0);
        ref = text->getRefHandler(it, skip, nullptr);
        ref->setAttrValue(L"TF", L"n/a");
        text->replaceReference(it, ref.get(), false);
        EXPECT_EQ(story->text.substr(0, 24), L"ab<KOVACOND TF=\"n/a\" />c") << empty;
        goxKOVATextIteratorPtr after = iterator(*text);
        std::vector<std::wstring> found;
        while (after->next() != 0)
            found.push_back(after->getElementName() + after->getAttrValue(L"N"));
        EXPECT_EQ(found, (std::vector<std::wstring>{L"KOVACOND", L"KOVACOND2", L"KOVAREF3"})) << empty;
    }
}

TEST_F(TextWalk, TheDumpWritesStaticTextAndReferencesLineByLine)
{
    story->append(L"a<b[[<KOVACOND N=\"1\">x&y]]<KOVACOND>t</KOVACOND>[[<KOVACOND N=\"2\">]]c");
    auto text = item();
    std::ostringstream out;
    text->dumpTextRange(out, 0, 0, story->length());
    EXPECT_EQ(out.str(),
              "<STATICTEXT>a&lt;b</STATICTEXT>\n"
              "<KOVACOND N=\"1\" >x&amp;y</KOVACOND>\n"
              "<STATICTEXT>&lt;KOVACOND&gt;t&lt;/KOVACOND&gt;</STATICTEXT>\n"
              "<KOVACOND N=\"2\" />\n"
              "<STATICTEXT>c</STATICTEXT>\n");
    std::ostringstream empty;
    text->dumpStaticText(empty, 3, 3);
    EXPECT_EQ(empty.str(), "<STATICTEXT></STATICTEXT>\n");
    // Part of the range: the tag is cut at its edges.
    std::ostringstream part;
    text->dumpTextRange(part, 4, 0, 6);
    EXPECT_EQ(part.str(), "<KOVACOND N=\"1\" >x&amp;</KOVACOND>\n");
}

TEST_F(TextWalk, ForwardingMembers)
{
    story->parts = {store.idOf(frame.uid), store.idOf(999)};
    auto text = item();
    EXPECT_EQ(text->getNextLinkedFrame(), store.idOf(999));
    EXPECT_FALSE(text->isLastFrame());
    story->parts = {store.idOf(frame.uid)};
    EXPECT_TRUE(text->isLastFrame());
    EXPECT_EQ(text->getNextLinkedFrame(), goxPageItemIDData());
    EXPECT_DOUBLE_EQ(text->getMinHeight(), 0.5);
    EXPECT_EQ(text->getPageItemType(), "TEXT");
    EXPECT_DOUBLE_EQ(text->getUsedWidth(), 42.0);
    EXPECT_TRUE(text->canModify());
    story->locked = true;
    EXPECT_FALSE(text->canModify());
    EXPECT_TRUE(text->isLocked());
    std::unique_ptr<goxPageItemTextHelper> clone(text->createTextHelper());
    EXPECT_TRUE(clone);
    EXPECT_TRUE(text->insertText(L"new", 0, 0));
    EXPECT_EQ(story->text, L"new");

    goxPageItemText bare;
    EXPECT_EQ(bare.getOversetState(), 0);
    EXPECT_EQ(bare.processText(goxPageItemText::kProcessAll), 0);
    EXPECT_FALSE(bare.insertText(L"x", 0, 0));
    EXPECT_EQ(bare.createTextHelper(), nullptr);
    bare.processInReverse();
}

}  // namespace

} // namespace goxPageItemTextWalkTest
