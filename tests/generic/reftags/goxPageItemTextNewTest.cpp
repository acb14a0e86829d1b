// The new text page item: the creator's calls, creating once, a retry after a refused creation,
// and the created item working as a text page item over its new frame.
#include <gtest/gtest.h>

#include "RefTestSupport.h"
#include "goxPageFactory.h"
#include "goxPageItemTextNew.h"

namespace goxPageItemTextNewTest {

using namespace kovatest;

// Follows a text item that starts without a frame: document, layer and location go to the creator
// first, create() then asks for the frame, and from then on the item edits the new frame's story.
// The calls, frames and stories are recorded in factory.textFrames, and the frames themselves are
// looked up in the store. A refused creation leaves the item without helpers but open to another
// try, while a successful one makes further create() calls answer true without asking again.
class TextNew : public ::testing::Test, public StoryFixture {};

TEST_F(TextNew, CreatesTheFrameOnceAndBecomesATextItem)
{
    std::unique_ptr<goxPageItemTextNew> text = goxPageFactory::createTextPageItem();
    ASSERT_NE(text, nullptr);
    // Before creation the item has no frame: text operations answer false.
    EXPECT_FALSE(text->insertText(L"early", 0, 0));
    EXPECT_EQ(text->getPageItemTextHelper(), nullptr);

    goxDocument document(new DocumentHelperDouble(store.document));
    EXPECT_TRUE(text->setDocument(document));
    EXPECT_TRUE(text->setLayer(L"Notes", true));
    EXPECT_TRUE(text->setLocation(goxLocation(10, 20), 110, 220));
    EXPECT_TRUE(text->create());
    EXPECT_TRUE(text->create());
    EXPECT_TRUE(text->isCreated());
    // The second create() leaves no entry, and neither does the insertText tried before there was
    // a frame.
    EXPECT_EQ(factory.textFrames.calls,
              (std::vector<std::string>{"setDocument", "setLayer Notes", "setLocation", "create"}));

    ASSERT_EQ(factory.textFrames.made.size(), 1u);
    const Frame* made = store.find(factory.textFrames.made[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->layer, L"Notes");
    EXPECT_EQ(std::vector<double>({made->l, made->t, made->r, made->b}), std::vector<double>({10, 20, 110, 220}));
    EXPECT_EQ(goxPageFactory::getPageItemIDData(*text), store.idOf(made->uid));
    EXPECT_TRUE(text->insertText(L"note", 0, 0));
    // Exactly "note": the text refused before creation was not kept for later.
    EXPECT_EQ(factory.textFrames.stories[0]->text, L"note");
}

TEST_F(TextNew, ARefusedCreationCanBeRetried)
{
    // Refuses one creation only, so the first create() fails and the second goes through. Both
    // reach the creator, as the two recorded calls show.
    factory.textFrames.refusals = 1;
    std::unique_ptr<goxPageItemTextNew> text = goxPageFactory::createTextPageItem();
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->create());
    EXPECT_FALSE(text->isCreated());
    EXPECT_EQ(text->getHelper(), nullptr);
    EXPECT_TRUE(text->create());
    EXPECT_NE(text->getHelper(), nullptr);
    EXPECT_NE(text->getPageItemTextHelper(), nullptr);
    EXPECT_EQ(factory.textFrames.calls, (std::vector<std::string>{"create", "create"}));
}

TEST_F(TextNew, TakesTheGeometryOfAnotherFrame)
{
    frame.box(5, 6, 55, 66);
    frame.layer = L"Copy";
    std::unique_ptr<TestTextItem> source = item();
    std::unique_ptr<goxPageItemTextNew> text = goxPageFactory::createTextPageItem();
    EXPECT_FALSE(text->setLocation(nullptr));
    // The layer comes along with the box: setLayer is not called here, yet the new frame lies on
    // "Copy".
    EXPECT_TRUE(text->setLocation(source.get()));
    ASSERT_TRUE(text->create());
    const Frame* made = store.find(factory.textFrames.made[0]);
    EXPECT_EQ(made->layer, L"Copy");
    EXPECT_EQ(std::vector<double>({made->l, made->t, made->r, made->b}), std::vector<double>({5, 6, 55, 66}));
}

TEST_F(TextNew, WithoutCreatorOrFactoryNothingWorks)
{
    // An item with a null creator can still be built and called; its setters and create() answer
    // false.
    goxPageItemTextNew none(nullptr);
    goxDocument document(new DocumentHelperDouble(store.document));
    EXPECT_FALSE(none.setLocation(goxLocation(0, 0), 10, 10));
    EXPECT_FALSE(none.setLocation(nullptr));
    EXPECT_FALSE(none.setLayer(L"Layer", false));
    EXPECT_FALSE(none.setDocument(document));
    EXPECT_FALSE(none.create());
    // The factory answers null here and does not hand out an item lacking a creator.
    factory.makesTextFrames = false;
    EXPECT_EQ(goxPageFactory::createTextPageItem(), nullptr);
}

}  // namespace goxPageItemTextNewTest
