// The new image page item: sizes read from an asset's link, inline images and creating once,
// over the page factory double's recording creator.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxPageFactory.h"
#include "goxPageItemAssetNew.h"

namespace goxPageItemAssetNewTest {

using kovatest::TagValues;

namespace {

// Checks how a new image item takes its frame size from a link's parameters, and that it gets its
// frame from the host only once. The link table exercises the static parser alone. The fixture
// tests pass such links through an asset detail into createInline and read the outcome in two
// places: the calls and frames recorded in factory.images, and the data stored on the frame that
// was made. The last test covers plain creation, a refusing host and a missing creator.
class AssetNew : public ::testing::Test, public kovatest::TagFixture {
protected:
    // The link travels as the asset's transformation. The object reference is fixed so that a test
    // can compare it with the objectRef stored on the new frame.
    goxAssetDetail asset(const std::wstring& link) const
    {
        goxAssetDetail a;
        a.object = goxKOVAObjectRef(L"AS100", L"Asset");
        a.referenceType = TagValues::attribute(L"ref.mainImage");
        a.transformation = link;
        return a;
    }
};

TEST(AssetNewLinks, SizesReadFromALink)
{
    struct Case {
        const wchar_t* link;
        bool read;
        double width, height;
    };
    // Both sides start at 50, so a 50 in the expected columns means that side was left alone. The
    // answer is true as soon as one side is taken: width=-20&height=40 keeps the width at 50, sets
    // the height to 40 and still counts as read.
    const Case cases[] = {
        {L"kova://img?width=120&height=80", true, 120, 80},
        {L"kova://img?width=120", true, 120, 50},
        {L"kova://img?height=30", true, 50, 30},
        {L"kova://img?x=1&width=12+3&height", true, 12, 50},  // "+" is a blank; no "=": ignored
        {L"kova://img?width=10&width=20", true, 20, 50},      // the later one counts
        {L"kova://a?b&width=7", true, 7, 50},
        {L"kova://img?height=x=30", false, 50, 50},           // the key ends at the last "="
        {L"kova://img?depth=3", false, 50, 50},
        {L"kova://img", false, 50, 50},
        {L"KOVA://img?width=120", false, 50, 50},
        {L"http://img?width=120", false, 50, 50},
        {L"kova:/", false, 50, 50},
        {L"", false, 50, 50},
        // Sizes the server cannot mean are not read (they used to be taken as they came).
        {L"kova://img?width=0", false, 50, 50},
        {L"kova://img?width=-20&height=40", true, 50, 40},
        {L"kova://img?width=1e9", false, 50, 50},
        {L"kova://img?width=120&width=0", true, 120, 50},
        {L"kova://img?width=10000", true, 10000, 50},
    };
    for (const Case& c : cases) {
        // Width and height go in as defaults and come out as results, so each row needs fresh
        // values; otherwise the sizes of the previous row would show through.
        double width = 50, height = 50;
        EXPECT_EQ(goxPageItemAssetNew::useTransformation(width, height, c.link), c.read) << c.link;
        EXPECT_DOUBLE_EQ(width, c.width) << c.link;
        EXPECT_DOUBLE_EQ(height, c.height) << c.link;
    }
}

TEST_F(AssetNew, AnInlineImageIsSizedByItsLink)
{
    struct Case {
        const wchar_t* link;
        const char* call;
        goxKOVAPageItemDataHolder::AssetSizeOption option;
    };
    // The option follows from which side ends up different from 50, not from which side the link
    // names: width=50&height=30 gives the same option as height=30 alone. When both sides change
    // the frame is scaled to, and when neither does the FIXED_SCALE passed in stays.
    const Case cases[] = {
        {L"kova://img?width=120&height=80", "createInline 3 120x80", goxKOVAPageItemDataHolder::SCALE_TO_FRAME},
        {L"kova://img?width=120", "createInline 3 120x50", goxKOVAPageItemDataHolder::FIT_WIDTH_FIT_FRAME},
        {L"kova://img?height=30", "createInline 3 50x30", goxKOVAPageItemDataHolder::FIT_HEIGHT_FIT_FRAME},
        {L"kova://img?width=50&height=30", "createInline 3 50x30", goxKOVAPageItemDataHolder::FIT_HEIGHT_FIT_FRAME},
        {L"kova://img?width=0", "createInline 3 50x50", goxKOVAPageItemDataHolder::FIXED_SCALE},
        {L"http://img?width=120", "createInline 3 50x50", goxKOVAPageItemDataHolder::FIXED_SCALE},
    };
    for (const Case& c : cases) {
        // Clears the record for each row, since the checks below expect exactly one call and take
        // the row's frame as made[0].
        factory.images = {};
        std::unique_ptr<goxPageItemAssetNew> image = goxPageFactory::createAssetPageItem();
        ASSERT_NE(image, nullptr);
        EXPECT_TRUE(image->createInline(*text, 3, goxContextID(L"1"), goxWorkspaceID(L"Autumn2026"), L"V-1",
                                        asset(c.link), goxKOVAPageItemDataHolder::FIXED_SCALE, 80.0));
        EXPECT_EQ(factory.images.calls, std::vector<std::string>{c.call}) << c.link;
        ASSERT_EQ(factory.images.made.size(), 1u);
        // Read back from the store by the new frame's id, so the checks see what was written to
        // the frame and not what the item holds.
        const goxKOVAPageItemDataHolder data = store.find(factory.images.made[0])->data();
        EXPECT_EQ(data.getAssetSizeOption(), c.option) << c.link;
        EXPECT_EQ(data.workspaceID, goxWorkspaceID(L"Autumn2026"));
        EXPECT_EQ(data.objectRef, goxKOVAObjectRef(L"AS100", L"Asset"));
        EXPECT_TRUE(data.appliedVersions.count(L"V-1")) << c.link;
        // Created once: a second call asks the host nothing.
        EXPECT_TRUE(image->create());
        // Position 9 and the empty workspace would show up as a second recorded call if they
        // reached the creator. The count stays at one, yet the answer is still true.
        EXPECT_TRUE(image->createInline(*text, 9, goxContextID(L"1"), goxWorkspaceID(), L"", asset(c.link),
                                        goxKOVAPageItemDataHolder::FIXED_SCALE, 80.0));
        EXPECT_EQ(factory.images.calls.size(), 1u);
    }
}

TEST_F(AssetNew, CreatingAsksTheHostOnce)
{
    std::unique_ptr<goxPageItemAssetNew> image = goxPageFactory::createAssetPageItem();
    // The last two numbers are the right and bottom edges, not a width and height: the frame reads
    // back as 10, 20, 110, 220.
    EXPECT_TRUE(image->setLocation(goxLocation(10, 20), 110, 220));
    EXPECT_TRUE(image->create());
    EXPECT_TRUE(image->create());
    EXPECT_EQ(factory.images.calls, (std::vector<std::string>{"setLocation", "create"}));
    ASSERT_NE(image->getHelper(), nullptr);
    ASSERT_NE(image->getAssetHelper(), nullptr);
    double l = 0, t = 0, r = 0, b = 0;
    image->getHelper()->getLocation(l, t, r, b);
    EXPECT_EQ(std::vector<double>({l, t, r, b}), std::vector<double>({10, 20, 110, 220}));

    // A host that makes no frame: not created, no helpers; without a creator nothing works.
    factory.images.refuse = true;
    std::unique_ptr<goxPageItemAssetNew> refused = goxPageFactory::createAssetPageItem();
    EXPECT_FALSE(refused->create());
    // The refusal holds for the inline road too, on the same item that has just failed to create.
    EXPECT_FALSE(refused->createInline(*text, 0, goxContextID(), goxWorkspaceID(), L"", asset(L""),
                                       goxKOVAPageItemDataHolder::FIXED_SCALE, 100.0));
    EXPECT_EQ(refused->getHelper(), nullptr);
    goxPageItemAssetNew none(nullptr);
    EXPECT_FALSE(none.setLayer(L"Layer", true));
    EXPECT_FALSE(none.create());
    // Here the factory gives no item at all, so callers have to test the pointer before using it.
    factory.makesImages = false;
    EXPECT_EQ(goxPageFactory::createAssetPageItem(), nullptr);
}

}  // namespace

} // namespace goxPageItemAssetNewTest
