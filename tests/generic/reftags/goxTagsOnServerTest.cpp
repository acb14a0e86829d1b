// Text references and attribute groups with the sample server's values, groups, exports and plan
// variants: one prefetch for a story's tags, then processing that asks nothing more.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxAttributeGroupRef.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxTextRef.h"
#include "support/SampleLogin.h"

namespace goxTagsOnServerTest {

using kovatest::Story;

namespace {

class TagsOnServer : public kovatest::SampleLoginTest, public kovatest::TagFixture {
protected:
    void SetUp() override
    {
        kovatest::SampleLoginTest::SetUp();
        kovatest::TagValues::clear();
        startAndLogin();
    }
    void TearDown() override { kovatest::TagValues::clear(); }

    // Every top-level tag's query, fetched in one prefetch.
    void prefetch()
    {
        goxQueryHolder query;
        goxKOVATextIteratorPtr it = goxPageFactory::createKOVATextIterator(text->getPageItemTextHelper());
        while (it->next() != 0) {
            bool skip = false;
            if (std::unique_ptr<goxRef> ref = text->getRefHandler(it, skip, nullptr))
                ref->addDBQueryTo(query, it, text.get(), false);
        }
        ASSERT_TRUE(goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true));
    }
};

TEST_F(TagsOnServer, AStoryIsFetchedOnceThenProcessed)
{
    story->append(L"Name: <KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\"/>; "
                  L"Name: <KOVAREF A=\"attr.name\" C=\"2\" O=\"P100\" OT=\"Product\"/>; "
                  L"Keywords: <KOVAREF A=\"attr.keywords\" C=\"1\" O=\"P100\" OT=\"Product\" RS=\" / \"/>; "
                  L"Bag weighs <KOVAREF A=\"attr.weight\" C=\"1\" DB=\"8\" DA=\"1\" O=\"P104\" OT=\"Product\"/>.\n"
                  L"Sizes: <KOVAGROUP AG=\"grp.dimensions\" C=\"1\" O=\"P100\" OT=\"Product\" RS=\", \">"
                  L"<KOVAREF A=\"varlo.pseudoAttrValue\" C=\"1\"/></KOVAGROUP>");
    prefetch();
    EXPECT_EQ(calls("getObjectList"), 1);
    processAll();
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_EQ(plain(), L"Name: X100 Camera; Name: X100 Kamera; Keywords: Black / Silver; Bag\n"
                       L"Sizes: 120 mm, 80 mm, 450 g")
        << goxKOVAStringUtils::toUTF8(story->shown());
}

TEST_F(TagsOnServer, VariantInfoOfThePlannedPage)
{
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
        goxTextRef ref(e, nullptr);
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
    ref->process(it, text.get(), false);
    ASSERT_EQ(story->exports.size(), 1u);
    EXPECT_NE(story->exports[0].find(L"Export of"), std::wstring::npos);
    EXPECT_EQ(ref->getPlacedValue(), getMD5Sum(story->exports[0]));
}

}  // namespace

} // namespace goxTagsOnServerTest
