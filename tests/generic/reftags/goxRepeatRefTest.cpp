// The repeat reference "KOVAREPEAT" and the repeat-object reference "KOVAOBJ": building a list
// from a textual tag, bringing a list in line with the server's children on update, row styles,
// queries and update data, and binding the references of a copy to its object; lists over the
// story double and over a host story alike, with children and values put into the retrieval caches.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxRepeatObjectRef.h"
#include "goxRepeatRef.h"
#include "goxTextRef.h"
#include "goxUpdateOptions.h"
#include "support/CachedLog.h"
#include "support/HostStory.h"
#include "support/RefObjectsCache.h"

namespace goxRepeatRefTest {

using namespace kovatest;

const goxKOVAObjectRef kParent(L"CL", L"Classification");
const std::wstring kOpen = L"<KOVAREPEAT C=\"1\" O=\"CL\" OT=\"Classification\" RS=\"\\n\" W=\"Main\">";
const std::wstring kTemplate = L"<KOVAREF A=\"attr.name\" C=\"1\"/>";

// What the server answers: the parent's children in order, every object's name "<id>name".
void serveChildren(const std::vector<std::wstring>& children)
{
    TagValues::clear();
    for (const wchar_t* id : {L"X", L"Y", L"Z", L"V"})
        TagValues::set(id, L"attr.name", {std::wstring(id) + L"name"});
    cacheRefObjects(kParent, goxAttribID::Factory::createChildrenSource(L"").getSourceRef(), children);
}

// Over the story double and over a host story.
class Repeat : public ::testing::TestWithParam<StoryKind>, public TagFixture {
protected:
    Repeat() : TagFixture(storyOfKind(GetParam())) {}
    static void server(const std::vector<std::wstring>& children) { serveChildren(children); }
    // A built list of the children, with the counts cleared.
    void built(const std::vector<std::wstring>& children)
    {
        server(children);
        subject->append(L"List: " + kOpen + kTemplate + L"</KOVAREPEAT>.");
        processAll();
        goxUpdateCounts::it()->reset();
    }
    void update(bool forced = false)
    {
        const goxUpdateOptions options = goxUpdateOptions::everything(forced);
        EXPECT_TRUE(text->update(options));
    }
    std::wstring plain() const { return subject->plain(); }
    // The objects of the story's copies, in story order.
    std::vector<std::wstring> copies() const
    {
        std::vector<std::wstring> out;
        for (const StoryUnderTest::Marked& m : subject->elements())
            if (m.element.getElementName() == L"KOVAOBJ")
                out.push_back(m.element.getAttrValue(L"O"));
        return out;
    }
    // Every copy lies inside the one marked repeat area, and every name inside its copy.
    void expectWhole() const
    {
        const std::vector<StoryUnderTest::Marked> marked = subject->elements();
        const StoryUnderTest::Marked* area = nullptr;
        for (const StoryUnderTest::Marked& e : marked)
            if (e.element.getElementName() == L"KOVAREPEAT")
                area = &e;
        ASSERT_NE(area, nullptr);
        for (const StoryUnderTest::Marked& e : marked) {
            if (&e == area)
                continue;
            EXPECT_GT(e.start, area->start);
            EXPECT_LT(e.end, area->end);
            EXPECT_LT(e.start, e.end);
        }
    }
    int32_t repeatCount() const { return goxUpdateCounts::it()->repeatAreaCount; }
};

INSTANTIATE_TEST_SUITE_P(Stories, Repeat, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());

TEST_P(Repeat, ATextualTagBecomesTheListOfTheChildren)
{
    built({L"X", L"Y", L"Z"});
    EXPECT_EQ(plain(), L"List: Xname\rYname\rZname.");
    EXPECT_EQ(copies(), (std::vector<std::wstring>{L"X", L"Y", L"Z"}));
    expectWhole();
    EXPECT_EQ(subject->raw().find(L"<KOVA"), std::wstring::npos);
    // Three copies with a name each, the area and its three copies.
    EXPECT_EQ(subject->elements().size(), 7u);
}

// Over the story double, whose calls show the styles applied.
class RepeatRows : public ::testing::Test, public TagFixture {};

TEST_F(RepeatRows, RowsAreStyledByTheirPlace)
{
    const goxRepeatRef all(element(L"<KOVAREPEAT L1S=\"L1\" OLS=\"Odd\" ELS=\"Even\" LLOS=\"LastOdd\" LLES=\"LastEven\">"),
                           nullptr);
    const goxRepeatRef noFirst(element(L"<KOVAREPEAT OLS=\"Odd\" ELS=\"Even\" LLOS=\"LastOdd\">"), nullptr);
    const goxRepeatRef oddOnly(element(L"<KOVAREPEAT OLS=\"Odd\">"), nullptr);
    const auto rows = [](const goxRepeatRef& repeat, size_t count) {
        std::vector<std::wstring> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(repeat.getStyleForRow(i, count - 1));
        return out;
    };
    using Rows = std::vector<std::wstring>;
    EXPECT_EQ(rows(all, 5), (Rows{L"L1", L"Even", L"Odd", L"Even", L"LastOdd"}));
    EXPECT_EQ(rows(all, 4), (Rows{L"L1", L"Even", L"Odd", L"LastEven"}));
    EXPECT_EQ(rows(all, 1), (Rows{L"L1"}));
    EXPECT_EQ(rows(noFirst, 1), (Rows{L"LastOdd"}));
    EXPECT_EQ(rows(oddOnly, 2), (Rows{L"Odd", L""}));

    // Building applies them over each copy.
    serveChildren({L"X", L"Y"});
    story->append(L"<KOVAREPEAT C=\"1\" L1S=\"First\" ELS=\"Even\" O=\"CL\" OT=\"Classification\" W=\"Main\">" +
                  kTemplate + L"</KOVAREPEAT>");
    processAll();
    std::vector<std::string> styles;
    for (const std::string& call : story->calls)
        if (call.rfind("applyStyle", 0) == 0)
            styles.push_back(call.substr(0, call.find(' ', 11)));
    EXPECT_EQ(styles, (std::vector<std::string>{"applyStyle Even", "applyStyle First"}));  // the last row first
    EXPECT_EQ(plain(), L"XnameYname");  // no separator
}

TEST_P(Repeat, UpdatesBringTheListInLineWithTheChildren)
{
    struct Case {
        std::vector<std::wstring> page, server;
        bool forced;
        std::wstring text;
        std::vector<std::wstring> copies;
        int32_t updates;
    };
    const Case cases[] = {
        // Y's copy is given to V; X and Z stay where they are.
        {{L"X", L"Y", L"Z"}, {L"X", L"Z", L"V"}, false, L"List: Xname\rVname\rZname.", {L"X", L"V", L"Z"}, 1},
        // Z's copy goes with the separator before it, then Y's.
        {{L"X", L"Y", L"Z"}, {L"X"}, false, L"List: Xname.", {L"X"}, 2},
        // The first copy goes; the one after it stays whole.
        {{L"X", L"Y"}, {L"Y"}, false, L"List: Yname.", {L"Y"}, 1},
        // Copies of the first are appended, each after a separator.
        {{L"X"}, {L"X", L"Y", L"Z"}, false, L"List: Xname\rYname\rZname.", {L"X", L"Y", L"Z"}, 2},
        // Forced: every copy is stale; the first ones are reused in order, the rest removed.
        {{L"X", L"Y", L"Z"}, {L"Z", L"X"}, true, L"List: Zname\rXname.", {L"Z", L"X"}, 3},
        {{L"X"}, {L"Y", L"Z"}, true, L"List: Yname\rZname.", {L"Y", L"Z"}, 2},
        // Nothing changed: nothing counted.
        {{L"X", L"Y"}, {L"X", L"Y"}, false, L"List: Xname\rYname.", {L"X", L"Y"}, 0},
    };
    for (const Case& c : cases) {
        subject->set(L"");
        built(c.page);
        server(c.server);
        update(c.forced);
        EXPECT_EQ(plain(), c.text) << c.text;
        EXPECT_EQ(copies(), c.copies) << c.text;
        expectWhole();
        EXPECT_EQ(repeatCount(), c.updates) << c.text;
        // The names placed into reused or appended copies are not counted as updates of their own.
        EXPECT_EQ(goxUpdateCounts::it()->textCount, 0) << c.text;
    }
}

TEST_P(Repeat, KeptCopiesShowTheirChildsCurrentValues)
{
    built({L"X", L"Y"});
    TagValues::clear();
    TagValues::set(L"X", L"attr.name", {L"Xname"});
    TagValues::set(L"Y", L"attr.name", {L"Ynew"});
    cacheRefObjects(kParent, goxAttribID::Factory::createChildrenSource(L"").getSourceRef(), {L"X", L"Y"});
    update();
    EXPECT_EQ(plain(), L"List: Xname\rYnew.");
    EXPECT_EQ(repeatCount(), 0);
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 1);
}

TEST_P(Repeat, AStaleFirstCopyGoesUpToTheNextOneThatStays)
{
    // With copies after it, the first copy's removal used to be left open: it must reach the
    // next copy that stays, leaving no separator in front and the other copies whole.
    built({L"X", L"Y", L"Z"});
    server({L"Z"});
    update();
    EXPECT_EQ(plain(), L"List: Zname.");
    EXPECT_EQ(copies(), std::vector<std::wstring>{L"Z"});
    expectWhole();
    EXPECT_EQ(repeatCount(), 2);
}

TEST_P(Repeat, AListEmptiedByTheServerIsListedAgainWhenChildrenComeBack)
{
    // One answer without children used to take the last copy, and with it the template, for good.
    built({L"X", L"Y"});
    server({});
    update();
    EXPECT_EQ(plain(), L"List: .");
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(repeatCount(), 2);
    // Still none: nothing changes.
    const std::wstring emptied = subject->raw();
    goxUpdateCounts::it()->reset();
    update();
    EXPECT_EQ(subject->raw(), emptied);
    EXPECT_EQ(repeatCount(), 0);
    // Back: the list is built from the kept template.
    server({L"Z", L"V", L"X"});
    update();
    EXPECT_EQ(plain(), L"List: Zname\rVname\rXname.");
    EXPECT_EQ(copies(), (std::vector<std::wstring>{L"Z", L"V", L"X"}));
    expectWhole();
    EXPECT_EQ(repeatCount(), 3);
    // And it is a list like any other afterwards.
    server({L"V"});
    update();
    EXPECT_EQ(plain(), L"List: Vname.");
}

TEST_P(Repeat, AFailedChildFetchLeavesTheListAsItIs)
{
    // Without the children (no login here: a miss cannot ask the server) the list used to be
    // taken for empty: every copy went, or a new list was built empty.
    built({L"X", L"Y"});
    TagValues::clear();
    TagValues::set(L"X", L"attr.name", {L"Xnew"});
    TagValues::set(L"Y", L"attr.name", {L"Yname"});
    update();
    EXPECT_EQ(plain(), L"List: Xnew\rYname.");  // the references inside are still processed
    EXPECT_EQ(copies(), (std::vector<std::wstring>{L"X", L"Y"}));
    EXPECT_EQ(repeatCount(), 0);

    subject->set(L"List: " + kOpen + kTemplate + L"</KOVAREPEAT>.");
    const std::wstring before = subject->raw();
    processAll();
    EXPECT_EQ(subject->raw(), before);
    EXPECT_TRUE(subject->elements().empty());
}

TEST_P(Repeat, WithoutRepeatAreaUpdatesOnlyTheReferencesInsideAreProcessed)
{
    built({L"X", L"Y"});
    TagValues::clear();
    TagValues::set(L"X", L"attr.name", {L"Xnew"});
    TagValues::set(L"Y", L"attr.name", {L"Yname"});
    cacheRefObjects(kParent, goxAttribID::Factory::createChildrenSource(L"").getSourceRef(), {L"Y"});
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    options.repeatArea = false;
    EXPECT_TRUE(text->update(options));
    EXPECT_EQ(plain(), L"List: Xnew\rYname.");
    EXPECT_EQ(repeatCount(), 0);
}

TEST_P(Repeat, ARefusedCopyOrMarkingTakesBackTheBuildAndTheUpdateFails)
{
    // A refused copy used to delete the tag and its template and mark the text behind it as the
    // copies; a refused marking left bare copies of the template as text.
    serveChildren({L"X", L"Y", L"Z"});
    const std::wstring markup = L"List: " + kOpen + kTemplate + L"</KOVAREPEAT>. Next.";
    for (const char* refused : {"duplicateText", "markRange"}) {
        subject->set(markup);
        const std::wstring before = subject->raw();
        subject->fail(refused);
        CachedLog log;
        EXPECT_FALSE(text->update(goxUpdateOptions::everything(false))) << refused;
        EXPECT_EQ(subject->raw(), before) << refused;
        EXPECT_TRUE(subject->elements().empty()) << refused;
        EXPECT_EQ(log.count("the list is left as it stands"), 1u) << refused;
    }
    // The host willing again, the same tag builds its list.
    subject->set(markup);
    EXPECT_TRUE(text->update(goxUpdateOptions::everything(false)));
    EXPECT_EQ(subject->plain(), L"List: Xname\rYname\rZname. Next.");
}

TEST_P(Repeat, ARefusedMarkingOfATextualTagLeavesTheTagAndTheTextAfterIt)
{
    // The walk went on over the story as it stood before the build took its copies back, and
    // read past the story's end when the text after the tag was longer than the copies.
    serveChildren({L"X", L"Y", L"Z"});
    const std::wstring markup =
        L"List: " + kOpen + kTemplate + L"</KOVAREPEAT>. The text after the list goes on here.";
    subject->set(markup);
    const std::wstring before = subject->raw();
    subject->fail("markRange");
    CachedLog log;
    processAll();
    EXPECT_EQ(subject->raw(), before);
    EXPECT_EQ(log.count("the list is left as it stands"), 1u);
    // The tags are still there to be built once the host takes the marking.
    subject->set(markup);
    processAll();
    EXPECT_EQ(subject->plain(), L"List: Xname\rYname\rZname. The text after the list goes on here.");
}

TEST_P(Repeat, QueriesAskTheChildrenAndTheirAttributesWithoutObject)
{
    built({L"X", L"Y"});
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    bool skipped = false;
    std::unique_ptr<goxRef> repeat = text->getRefHandler(it, skipped, nullptr);
    ASSERT_NE(repeat, nullptr);
    goxQueryHolder query;
    repeat->addDBQueryTo(query, it, text.get(), false);
    const std::vector<goxObjectDetailRequest> requests = query.getQueryRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].object, kParent);
    // The story keeps its copies' objects; only the asking copies lost theirs.
    EXPECT_EQ(copies(), (std::vector<std::wstring>{L"X", L"Y"}));

    // Update data: one repeat-area entry with the objects placed in it, and the names inside.
    goxFrameUpdateDataManipulator manipulator(goxContextID(L"1"), L"");
    goxQueryHolder updateQuery;
    repeat->getUpdateData(manipulator, updateQuery, it, text.get(), it->getLocation(), false);
    const goxFrameUpdateData::UpdateData* area = nullptr;
    for (const auto& [object, entries] : manipulator.frameData.updates)
        for (const goxFrameUpdateData::UpdateData& entry : entries) {
            if (entry.type == 6) {
                area = &entry;
                EXPECT_EQ(object.object, kParent);
                EXPECT_EQ(object.source, goxAttribID::Factory::createChildrenSource(L"").getSourceRef());
            }
        }
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->placedObjects,
              (std::set<goxKOVAObjectRef>{goxKOVAObjectRef(L"X", L"Product"), goxKOVAObjectRef(L"Y", L"Product")}));
    EXPECT_EQ(area->start, 6);
}

TEST_F(RepeatRows, PlaceDataMakesTheTagAndComesBack)
{
    goxPlaceData data;
    data.init(goxContextID(L"1"));
    data.setRepeatSeparator(L"\\t");
    data.repeatOptions.setFirstLineStyle(L"F");
    data.repeatOptions.setLastOddLineStyle(L"LO");
    data.repeatOptions.setNodeFilter(L"Photo");
    goxRepeatRef repeat(data, nullptr);
    EXPECT_EQ(repeat.getTag(), L"<KOVAREPEAT C=\"1\" L1S=\"F\" LLOS=\"LO\" NF=\"Photo\" RS=\"\\t\" >");
    EXPECT_EQ(repeat.getTagEnd(), L"</KOVAREPEAT>");
    EXPECT_FALSE(repeat.setObjectInfo(goxKOVAObjectRef()));
    EXPECT_TRUE(repeat.setObjectInfo(kParent));
    EXPECT_FALSE(repeat.setObjectInfo(kParent));
    const goxPlaceData back = repeat.getAsGoxPlaceData();
    EXPECT_EQ(back.tagType, goxPlaceData::Repeat);
    EXPECT_EQ(back.getRepeatSeparator(), L"\\t");
    EXPECT_EQ(back.repeatOptions, data.repeatOptions);
}

class RepeatObject : public ::testing::Test, public TagFixture {};

TEST_F(RepeatObject, KeysAndTag)
{
    goxRepeatObjectRef part(goxKOVAObjectRef(L"P1", L"Product"), nullptr);
    EXPECT_EQ(part.getTag(), L"<KOVAOBJ O=\"P1\" OT=\"Product\" >");
    EXPECT_FALSE(part.setObjectInfo(goxKOVAObjectRef(L"P1", L"Product")));
    EXPECT_FALSE(part.setObjectInfo(goxKOVAObjectRef()));
    EXPECT_TRUE(part.setObjectInfo(goxKOVAObjectRef(L"P2", L"Product")));
    EXPECT_EQ(part.getObjectRef(), goxKOVAObjectRef(L"P2", L"Product"));

    // Queries and update data are the enclosing repeat's: the tag alone adds nothing.
    story->append(L"[[<KOVAOBJ O=\"P1\" OT=\"Product\">[[<KOVAREF A=\"attr.name\" C=\"1\">n]]]]");
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    goxQueryHolder query;
    part.addDBQueryTo(query, it, text.get(), false);
    EXPECT_TRUE(query.getQueryRequests().empty());
    goxFrameUpdateDataManipulator manipulator(goxContextID(L"1"), L"");
    part.getUpdateData(manipulator, query, it, text.get(), 0, false);
    EXPECT_TRUE(manipulator.frameData.updates.empty());
}

TEST_F(RepeatObject, TheReferencesOfACopyShowItsObject)
{
    TagValues::set(L"P1", L"attr.name", {L"One"});
    story->append(L"[[<KOVAOBJ O=\"P1\" OT=\"Product\">[[<KOVAREF A=\"attr.name\" C=\"1\" O=\"OLD\" OT=\"Product\">old]]]]");
    // The item's own object change does not reach below the copy's tag.
    text->setActionState(goxPageItemText::kActionSetObject | goxPageItemText::kActionForced);
    text->fObjectRef = goxKOVAObjectRef(L"P9", L"Product");
    processAll();
    EXPECT_EQ(story->read(0, story->length(), false), L"One");
    const Story::Element* name = nullptr;
    for (const Story::Element& e : story->elements)
        if (e.element.getElementName() == L"KOVAREF")
            name = &e;
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->element.getAttrValue(L"O"), L"P1");
}

TEST_F(RepeatObject, ATextualTagIsReportedAndMarked)
{
    TagValues::set(L"P1", L"attr.name", {L"One"});
    story->append(L"a<KOVAOBJ O=\"P1\" OT=\"Product\">" + kTemplate + L"</KOVAOBJ>b");
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    bool skipped = false;
    std::unique_ptr<goxRef> part = text->getRefHandler(it, skipped, nullptr);
    ASSERT_NE(part, nullptr);
    part->process(it, text.get(), false);
    EXPECT_TRUE(static_cast<goxRepeatObjectRef*>(part.get())->isTextTag());
    EXPECT_EQ(story->read(0, story->length(), false), L"aOneb");
    ASSERT_EQ(story->elements.size(), 2u);
    EXPECT_EQ(story->elements[0].element.getElementName(), L"KOVAOBJ");
    EXPECT_EQ(story->elements[0].start, 1);
}

}  // namespace goxRepeatRefTest
