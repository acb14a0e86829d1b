// New graphic frames over the stand-in host: made on a page and layer from a location, refused
// without document, layer or on a locked layer, made once; inline graphics anchored in a story,
// new or copied, the copy taking its source paragraph's style by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FrameFixture.h"
#include "goxDocument.h"
#include "goxPageItemAssetNew.h"
#include "goxPageItemText.h"
#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/LayoutEngine.h"
#include "host/StyleInfo.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "inKOVADocumentHelper.h"
#include "inKOVAPageFactory.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemAssetNewHelper.h"
#include "inKOVAPageItemHelper.h"
#include "support/CachedLog.h"
#include "support/StoryDoubles.h"

namespace inKOVAPageItemAssetNewHelperTest {

using namespace host;
namespace cat = layout_test::cat;

class AssetNewHelperTest : public frametest::FrameTest {
protected:
    // A text page item over the host frame (its text helper a double: only its presence counts).
    static goxPageItemText textItem(Database* db, UID frame)
    {
        return goxPageItemText(new inKOVAPageItemHelper(UIDRef(db, frame)),
                               new kovatest::StoryTextHelper(std::make_shared<kovatest::Story>(L"x")), nullptr);
    }
    static std::u16string paragraphStyleName(Database* db, UID story, int32_t index)
    {
        const UID style = db->query<TextModel>(story)->paragraphAt(index).style;
        const StyleInfo* info = db->query<StyleInfo>(style);
        return info ? info->name : u"";
    }
};

TEST_F(AssetNewHelperTest, FramesAreMadeOnceOnTheirLayerAtTheirLocation)
{
    Database* db = newDocument();
    goxDocument document(new inKOVADocumentHelper(UIDRef(db, db->GetRootUID())));
    const PMRect spread = LayoutEngine::pasteboardBounds(*db, db->query<SpreadList>(db->GetRootUID())->GetNthSpreadUID(0));
    const double x = spread.left + 200, y = spread.top + 100;

    inKOVAPageItemAssetNewHelper unplaced;
    EXPECT_FALSE(unplaced.create());  // no location
    EXPECT_EQ(unplaced.getPageItemHelper(), nullptr);
    EXPECT_EQ(unplaced.getPageItemAssetHelper(), nullptr);

    inKOVAPageItemAssetNewHelper noLayer;
    noLayer.setLocation(goxLocation(x, y), x + 40, y + 30);
    noLayer.setDocument(document);
    EXPECT_FALSE(noLayer.create());

    // A width of 0 is reported once and widened to 18 points; the frame lands on "Layer 1".
    inKOVAPageItemAssetNewHelper helper;
    kovatest::CachedLog log;
    EXPECT_TRUE(helper.setLocation(goxLocation(x, y), x, y + 30));
    EXPECT_EQ(log.count("inKOVAPageItemAssetNewHelper::setLocation size is 0"), 1u);
    helper.setDocument(document);
    helper.setLayer(L"Layer 1", false);
    markCommands();
    ASSERT_TRUE(helper.create());
    const UIDRef made = helper.getCreatedItem();
    const PMRect bounds = LayoutEngine::pasteboardBounds(*db, made.GetUID());
    EXPECT_NEAR(bounds.left, x, 1e-9);
    EXPECT_NEAR(bounds.Width(), 18, 1e-9);
    EXPECT_NEAR(bounds.Height(), 30, 1e-9);
    EXPECT_EQ(inKOVAPageItemHelper::getLayerName(made), L"Layer 1");
    EXPECT_NE(dynamic_cast<inKOVAPageItemAssetHelper*>(helper.getPageItemAssetHelper().get()), nullptr);
    // Made once: a second create answers true and makes nothing.
    const size_t after = commandsSinceMark();
    EXPECT_TRUE(helper.create());
    EXPECT_EQ(commandsSinceMark(), after);
    // Located helpers make no inline graphics.
    const UID text = TextFrames::CreateTextFrame(UIDRef(db, spreadLayer(*db, 0)), PMRect{0, 0, 200, 100});
    goxPageItemText item = textItem(db, text);
    EXPECT_TRUE(helper.createInline(item, 0, 40, 30));
    inKOVAPageItemAssetNewHelper located;
    located.setLocation(goxLocation(x, y), x + 40, y + 30);
    EXPECT_FALSE(located.createInline(item, 0, 40, 30));
    EXPECT_EQ(db->query<TextModel>(TextFrames::storyOf(*db, text))->inlines.size(), 0u);

    // A locked layer: false, without a message of its own.
    change([&] { db->modify<DocumentLayer>(db->query<LayerList>(db->GetRootUID())->FindByName(u"Layer 1"))->locked = true; });
    inKOVAPageItemAssetNewHelper locked;
    locked.setLocation(goxLocation(x, y), x + 40, y + 30);
    locked.setDocument(document);
    locked.setLayer(L"Layer 1", false);
    EXPECT_FALSE(locked.create());
}

TEST_F(AssetNewHelperTest, TheFactoryMakesAssetItemsOverTheHostCreator)
{
    std::unique_ptr<goxPageItemAssetNew> item = inKOVAPageFactory::instance().createAssetPageItem();
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isCreated());
    EXPECT_EQ(item->getAssetHelper(), nullptr);
}

TEST_F(AssetNewHelperTest, InlineGraphicsAreAnchoredAtTheIndex)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    goxPageItemText item = textItem(db, cat::kStoryFrameA);
    inKOVAPageItemAssetNewHelper helper;
    ASSERT_TRUE(helper.createInline(item, 5, 40, 30));
    const TextModel* model = db->query<TextModel>(cat::kStory);
    EXPECT_EQ(model->charAt(5), U'\uFFFC');
    const UID inlineObject = model->inlineAt(5);
    ASSERT_NE(inlineObject, kInvalidUID);
    const UID frame = db->query<Hierarchy>(inlineObject)->children.front();
    EXPECT_EQ(frame, helper.getCreatedItem().GetUID());
    EXPECT_EQ(db->query<Geometry>(frame)->bounds, (PMRect{0, 0, 40, 30}));
    EXPECT_TRUE(db->query<Hierarchy>(frame)->children.empty());
}

TEST_F(AssetNewHelperTest, CopiedInlinesTakeTheirSourceParagraphStyleByName)
{
    // Into the catalogue's heading: the copy of the inline in a "Product Body" paragraph makes
    // the heading a "Product Body" paragraph.
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(paragraphStyleName(db, cat::kStory, 5), u"Product Heading");
    goxPageItemText item = textItem(db, cat::kStoryFrameA);
    inKOVAPageItemAssetNewHelper helper;
    ASSERT_TRUE(helper.makeInline(item, 5, goxPageItemIDData(UIDRef(db, cat::kInlineFrame))));
    EXPECT_EQ(paragraphStyleName(db, cat::kStory, 5), u"Product Body");
    const UID copied = db->query<TextModel>(cat::kStory)->inlineAt(5);
    ASSERT_NE(copied, kInvalidUID);
    EXPECT_NE(db->query<Hierarchy>(copied)->children.front(), UID(cat::kInlineFrame));

    // Into a document without that style: the copy is anchored, the paragraph keeps its style.
    Database* other = newDocument();
    const UID text = TextFrames::CreateTextFrame(UIDRef(other, spreadLayer(*other, 0)), PMRect{0, 0, 200, 100});
    const UID story = TextFrames::storyOf(*other, text);
    const std::u16string before = paragraphStyleName(other, story, 0);
    goxPageItemText target = textItem(other, text);
    inKOVAPageItemAssetNewHelper across;
    ASSERT_TRUE(across.makeInline(target, 0, goxPageItemIDData(UIDRef(db, cat::kInlineFrame))));
    EXPECT_EQ(paragraphStyleName(other, story, 0), before);
    const UID anchored = other->query<TextModel>(story)->inlineAt(0);
    ASSERT_NE(anchored, kInvalidUID);
    EXPECT_EQ(other->query<Geometry>(other->query<Hierarchy>(anchored)->children.front())->bounds, (PMRect{0, 0, 40, 30}));
}

} // namespace inKOVAPageItemAssetNewHelperTest
