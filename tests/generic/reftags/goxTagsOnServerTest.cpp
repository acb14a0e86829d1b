// Text references and attribute groups with the sample server's values, groups, exports and plan
// variants: one prefetch for a story's tags, then processing that asks nothing more.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxAttributeGroupRef.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxObjectDetailAdaptor.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxTextRef.h"
#include "goxUpdateOptions.h"
#include "support/CachedLog.h"
#include "support/SampleLogin.h"

namespace goxTagsOnServerTest {

using kovatest::Story;

namespace {

// Runs the tags against a logged-in session, over the story, frame and text of the tag fixture. A
// test first fetches with prefetch() and then processes, so the number of server calls can be
// checked in between.
class TagsOnServer : public kovatest::SampleLoginTest, public kovatest::TagFixture {
protected:
    void SetUp() override
    {
        // The login fixture is set up before anything else. Values put in by hand are cleared
        // before the login, so that a tag shows what the server answers and not what an earlier
        // test left behind.
        kovatest::SampleLoginTest::SetUp();
        kovatest::TagValues::clear();
        startAndLogin();
        // An export's polls follow each other without the three seconds' pause between them.
        pause = goxObjectDetailAdaptor::setPollPause(+[](int) {});
    }
    void TearDown() override
    {
        // setPollPause handed back the function it replaced, and that one goes in again here.
        // Otherwise the empty pause would stay in force for later tests.
        goxObjectDetailAdaptor::setPollPause(pause);
        kovatest::TagValues::clear();
    }

    // Every top-level tag's query, fetched in one prefetch.
    void prefetch()
    {
        // One holder collects the requests of all tags, so that they leave in a single prefetch.
        // Nothing is written to the story yet.
        goxQueryHolder query;
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        while (it->next() != 0) {
            bool skip = false;
            // A tag without a handler adds no query. The skip flag is only there because the call
            // needs it, and its result isn't used.
            if (std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr))
                ref->addDBQueryTo(query, it, text.get(), false);
        }
        // A failed assertion ends only this helper. The calling test goes on, and its own checks
        // then fail as well.
        ASSERT_TRUE(goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true));
    }

    goxObjectDetailAdaptor::PauseFunction pause = nullptr;
};

TEST_F(TagsOnServer, AStoryIsFetchedOnceThenProcessed)
{
    // P104 has no weight, so its tag goes together with the 8 characters before it (" weighs ",
    // both spaces counted) and the 1 after it (the full stop). "Bag weighs <tag>." thus becomes
    // "Bag". The two name tags differ only in their context, which gives Camera for 1 and Kamera
    // for 2.
    story->append(L"Name: <KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\"/>; "
                  L"Name: <KOVAREF A=\"attr.name\" C=\"2\" O=\"P100\" OT=\"Product\"/>; "
                  L"Keywords: <KOVAREF A=\"attr.keywords\" C=\"1\" O=\"P100\" OT=\"Product\" RS=\" / \"/>; "
                  L"Bag weighs <KOVAREF A=\"attr.weight\" C=\"1\" DB=\"8\" DA=\"1\" O=\"P104\" OT=\"Product\"/>.\n"
                  L"Sizes: <KOVAGROUP AG=\"grp.dimensions\" C=\"1\" O=\"P100\" OT=\"Product\" RS=\", \">"
                  L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/></KOVAGROUP>");
    prefetch();
    // The count is read before and after processing. If it is still 1 afterwards, each value came
    // from the prefetched data.
    EXPECT_EQ(calls("getObjectList"), 1);
    processAll();
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_EQ(plain(), L"Name: X100 Camera; Name: X100 Kamera; Keywords: Black / Silver; Bag\n"
                       L"Sizes: 120 mm, 80 mm, 450 g")
        << goxKOVAStringUtils::toUTF8(story->shown());
}

TEST_F(TagsOnServer, VariantInfoOfThePlannedPage)
{
    // The plan isn't named in the tag. The reference finds it through the place data of the frame
    // that the text belongs to.
    goxKOVAPlaceDataHolder place;
    place.planID = L"PP1";
    frame.placeData = place.toString();
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"V-100", L"default variant"},
        {L"V-200", L"trade prices"},  // a nested price variant
        {L"V-999", L""},
    };
    for (const auto& [version, info] : cases) {
        goxXMLElement e;
        e.setString(L"<KOVAREF A=\"varlo.pseudoVariantInfo\" C=\"1\" VO=\"" + std::wstring(version) + L"\"/>");
        // The reference is built straight from its element and doesn't stand in the story, since
        // only its value is asked for.
        goxTextRef ref(e, nullptr);
        // The last argument is the text for a missing value. It is empty here, so the unknown
        // V-999 reads as an empty string.
        EXPECT_EQ(goxTextRef::getValue(ref.getAttributeValue(text.get()), L"", L""), info) << version;
    }
}

TEST_F(TagsOnServer, ExportDataIsPlacedAsIndexExportAndKeptAsDigest)
{
    story->append(L"<KOVAREF A=\"varlo.pseudoExportData\" C=\"1\" O=\"P100\" OT=\"Product\"/>");
    goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
    ASSERT_NE(it->next(), 0);
    bool skip = false;
    std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr);
    // There is no prefetch before this, so the export is requested and polled during processing,
    // which is why the fixture takes out the pause.
    ref->process(it, text.get(), false);
    ASSERT_EQ(story->exports.size(), 1u);
    EXPECT_NE(story->exports[0].find(L"Export of"), std::wstring::npos);
    // The tag keeps the digest of the export as its placed value, so that a later run can tell
    // whether the export has changed.
    EXPECT_EQ(ref->getPlacedValue(), getMD5Sum(story->exports[0]));
}

// A tag of any kind whose object the server answers nothing for (P108 is held in V-200 only, P999
// is unknown) never shows its markup as text: the template's own text around it stays, and the
// object is named once, with why.
TEST_F(TagsOnServer, ATagOfAnyKindWhoseObjectTheServerAnswersNothingForShowsNoMarkup)
{
    // "$O" marks the place of the object and occurs once in each tag. All of them ask for version
    // V-100, where P108 has no data. KOVACOND names no object itself, only the reference inside it
    // does.
    const struct {
        const wchar_t* kind;
        std::wstring tag;
    } kinds[] = {
        {L"KOVAREF", L"<KOVAREF A=\"attr.weight\" C=\"1\" O=\"$O\" OT=\"Product\" VO=\"V-100\"/>"},
        {L"KOVAGROUP", L"<KOVAGROUP AG=\"grp.dimensions\" C=\"1\" O=\"$O\" OT=\"Product\" VO=\"V-100\" RS=\", \">"
                       L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/></KOVAGROUP>"},
        {L"KOVAREPEAT", L"<KOVAREPEAT C=\"1\" O=\"$O\" OT=\"Product\" VO=\"V-100\" RS=\"\\n\" W=\"Main\">"
                        L"<KOVAREF A=\"attr.name\" C=\"1\" W=\"Main\"/></KOVAREPEAT>"},
        {L"KOVACOND", L"<KOVACOND><KOVAREF A=\"attr.weight\" C=\"1\" O=\"$O\" OT=\"Product\" VO=\"V-100\"/>"
                      L"</KOVACOND>"},
        {L"KOVATABLE", L"<KOVATABLE C=\"1\" O=\"$O\" OT=\"Product\" VO=\"V-100\" TT=\"SizeChart\"/>"},
    };
    // The reason in the log depends on the object: P108 is known but empty in this version, P999
    // isn't known at all.
    const struct {
        const wchar_t* object;
        const char* named;
    } objects[] = {{L"P108", "P108 shows no values: the server holds no data for it in version V-100"},
                   {L"P999", "P999 shows no values: no object P999 on the server"}};
    for (const auto& kind : kinds) {
        for (const auto& object : objects) {
            SCOPED_TRACE(goxKOVAStringUtils::toUTF8(std::wstring(kind.kind) + L" of " + object.object));
            // Each of the ten rounds has to ask the server again. With the cache kept, a round
            // could build on what an earlier one learned about the same object.
            goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
            // The characters and the marked elements are held separately, so both have to be
            // emptied for a new round.
            story->text = kovatest::StoryText();
            story->elements.clear();
            std::wstring tag = kind.tag;
            tag.replace(tag.find(L"$O"), 2, object.object);
            story->append(L"Weight: " + tag + L" each.");
            // The log is opened before the prefetch, so that a message from either step is
            // counted. The object must be named once over both steps together.
            kovatest::CachedLog log;
            prefetch();
            processAll();
            // The two spaces are the template's own, one from each side of the tag. The tags carry
            // no delete counts, so no surrounding text goes with them.
            EXPECT_EQ(plain(), L"Weight:  each.") << goxKOVAStringUtils::toUTF8(story->shown());
            EXPECT_EQ(log.count(object.named), 1u);
        }
    }
}

// An update that gets nothing from the server for the object of a placed tag (here P108, held in
// V-200 only, put in place of the object placed) keeps what the tag shows, forced or not.
TEST_F(TagsOnServer, AnUpdateThatGetsNothingForAPlacedTagsObjectKeepsWhatItShows)
{
    // The last member is the text that the first processing must have placed. In the repeat, the
    // separator "/" also follows the single entry, hence "X100 Camera/".
    const struct {
        const wchar_t* kind;
        std::wstring tag;
        std::wstring placed;
    } kinds[] = {
        {L"KOVAREF", L"<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\" VO=\"V-100\"/>", L"X100 Camera"},
        {L"KOVAGROUP", L"<KOVAGROUP AG=\"grp.dimensions\" C=\"1\" O=\"P100\" OT=\"Product\" VO=\"V-100\" RS=\", \">"
                       L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/></KOVAGROUP>", L"120 mm, 80 mm, 450 g"},
        {L"KOVAREPEAT", L"<KOVAREPEAT C=\"1\" O=\"CL2\" OT=\"Classification\" VO=\"V-100\" RS=\"/\" W=\"Main\">"
                        L"<KOVAREF A=\"attr.name\" C=\"1\" W=\"Main\"/></KOVAREPEAT>", L"X100 Camera/"},
    };
    for (const bool forced : {false, true}) {
        for (const auto& kind : kinds) {
            SCOPED_TRACE(goxKOVAStringUtils::toUTF8(kind.kind) + (forced ? " forced" : ""));
            goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
            story->text = kovatest::StoryText();
            story->elements.clear();
            story->append(L"Shows: " + kind.tag + L".");
            prefetch();
            processAll();
            // The whole text after the first processing is the yardstick for the update. The check
            // that follows makes sure a value was really placed, since an empty story would also
            // stay the same.
            const std::wstring placed = plain();
            ASSERT_NE(placed.find(kind.placed), std::wstring::npos) << goxKOVAStringUtils::toUTF8(story->shown());
            // The outermost tag's object becomes one the server has nothing for.
            ASSERT_FALSE(story->elements.empty());
            // Only the object and its type change, the version V-100 stays. That combination is
            // what the server has no data for. The type has to be set too, because the repeat
            // started from a classification.
            story->elements.front().element.setAttrValue(L"O", L"P108");
            story->elements.front().element.setAttrValue(L"OT", L"Product");
            // Without this the update could be served from the values fetched for the first
            // processing and would not meet the missing answer.
            goxObjectRetrievalInterface::it()->clearPrefetchCache(false);
            text->update(goxUpdateOptions::everything(forced));
            EXPECT_EQ(plain(), placed) << goxKOVAStringUtils::toUTF8(story->shown());
        }
    }
}

}  // namespace

} // namespace goxTagsOnServerTest
