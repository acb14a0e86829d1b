// Splitting text frames over the stand-in host: a new part below the sample story's last frame,
// threaded after it, with its edges and columns, stacked directly behind it, or removed again for
// a trial and when the frame shows nothing; and the template section data of frames in groups.
#include <gtest/gtest.h>

#include <memory>

#include "FrameFixture.h"
#include "goxPageItem.h"
#include "host/Hierarchy.h"
#include "host/LayoutEngine.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "inKOVAPageItemHelper.h"
#include "inKOVAPageItemTextHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemTextHelperSplitTest {

using namespace host;
namespace cat = layout_test::cat;

class TextSplitTest : public frametest::FrameTest {
protected:
    static size_t splines(const Database& db)
    {
        size_t n = 0;
        for (UID uid : db.liveUIDs())
            n += db.GetClass(uid) == kSplineItemBoss;
        return n;
    }
    // Appends text to the story (before its last paragraph end).
    static void append(Database& db, UID story, const std::u16string& text)
    {
        const int32_t end = db.query<TextModel>(story)->TotalLength() - 1;
        auto insert = db.query<TextModelCmds>(story)->InsertCmd(UIDRef(&db, story), end, text);
        ASSERT_EQ(CmdUtils::ProcessCommand(insert.get()), kSuccess);
    }
    static UID splineOf(const std::unique_ptr<goxPageItem>& item)
    {
        const auto* helper = item ? dynamic_cast<const inKOVAPageItemHelper*>(item->getHelper()) : nullptr;
        return helper ? helper->getFrameUIDRef().GetUID() : kInvalidUID;
    }
};

TEST_F(TextSplitTest, APartBelowTheLastFrameContinuesTheStoryBehindIt)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    // More text than the two frames hold.
    append(*db, cat::kStory, std::u16string(3000, u'x'));
    session.runIdleTasks();
    inKOVAPageItemTextHelper helper(UIDRef(db, cat::kStoryFrameB));
    const PMRect last = LayoutEngine::pasteboardBounds(*db, cat::kStoryFrameB);
    const double top = last.bottom + 20, bottom = last.bottom + 220;
    bool hasContent = false;
    kovatest::CachedLog log;
    std::unique_ptr<goxPageItem> part = helper.createSplitPart(top, bottom, false, &hasContent);
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(hasContent);
    EXPECT_EQ(log.count("createSplitPart - GetIsEmpty()=false"), 1u);
    const UID made = splineOf(part);
    const PMRect bounds = LayoutEngine::pasteboardBounds(*db, made);
    EXPECT_NEAR(bounds.left, last.left, 1e-9);
    EXPECT_NEAR(bounds.right, last.right, 1e-9);
    EXPECT_NEAR(bounds.top, top, 1e-9);
    EXPECT_NEAR(bounds.bottom, bottom, 1e-9);
    const UID text = TextFrames::textFrameOf(*db, made);
    EXPECT_EQ(db->query<TextColumnSizer>(text)->GetNumberOfColumns(), 2);
    // Threaded after the last frame, showing the text that did not fit before.
    const std::vector<UID>& thread = db->query<FrameList>(cat::kStory)->frames;
    ASSERT_FALSE(thread.empty());
    EXPECT_EQ(thread.back(), text);
    EXPECT_GT(db->query<MultiColumnTextFrame>(text)->TextSpan(), 0);
    // Directly behind the frame it continues.
    const Hierarchy* layer = db->query<Hierarchy>(db->query<Hierarchy>(cat::kStoryFrameB)->GetParentUID());
    EXPECT_EQ(layer->GetChildIndex(made) + 1, layer->GetChildIndex(cat::kStoryFrameB));
}

TEST_F(TextSplitTest, TrialsAndEmptyFramesLeaveNoPartBehind)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    session.runIdleTasks();
    const size_t before = splines(*db);
    const size_t threadBefore = db->query<FrameList>(cat::kStory)->frames.size();
    bool hasContent = false;
    const PMRect last = LayoutEngine::pasteboardBounds(*db, cat::kStoryFrameB);
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(db, cat::kStoryFrameB)).createSplitPart(last.bottom + 20, last.bottom + 220, true, &hasContent),
              nullptr);
    EXPECT_TRUE(hasContent);
    EXPECT_EQ(splines(*db), before);
    EXPECT_EQ(db->query<FrameList>(cat::kStory)->frames.size(), threadBefore);

    // A frame too low for one line shows nothing after threading: the part goes again.
    Database* empty = newDocument();
    const UID frame = TextFrames::CreateTextFrame(UIDRef(empty, spreadLayer(*empty, 0)), PMRect{36, 36, 236, 42});
    append(*empty, TextFrames::storyOf(*empty, frame), u"Some text");
    session.runIdleTasks();
    const size_t emptyBefore = splines(*empty);
    hasContent = true;
    kovatest::CachedLog log;
    EXPECT_EQ(inKOVAPageItemTextHelper(UIDRef(empty, frame)).createSplitPart(300, 400, false, &hasContent), nullptr);
    EXPECT_FALSE(hasContent);
    EXPECT_EQ(splines(*empty), emptyBefore);
    EXPECT_EQ(log.count("createSplitPart - no content so ignored"), 1u);
}

TEST_F(TextSplitTest, TemplateSectionDataComesFromTheFrameOrTheNearestGroupWithADataSource)
{
    Database* db = newDocument();
    const UID layer = spreadLayer(*db, 0);
    const UID text = TextFrames::CreateTextFrame(UIDRef(db, layer), PMRect{36, 36, 236, 136});
    const UID other = frame(*db, layer, PMRect{300, 36, 400, 136});
    const UID inner = group(*db, {text, other});
    const UID outer = group(*db, {inner});
    auto withSource = [](const std::wstring& source) {
        goxKOVAPageItemDataHolder data;
        data.attribID.setSourceRef(goxAttribID::SourceRefID(source), L"");
        data.frameID = source;
        return data;
    };
    inKOVAPageItemHelper(UIDRef(db, outer)).setKOVAPageItemData(withSource(L"outer"));
    goxKOVAPageItemDataHolder plain;
    plain.frameID = L"inner";
    inKOVAPageItemHelper(UIDRef(db, inner)).setKOVAPageItemData(plain);

    inKOVAPageItemTextHelper helper(UIDRef(db, text));
    goxKOVAPageItemDataHolder found;
    ASSERT_TRUE(helper.getTemplateSectionPageItemDataHolder(found));
    EXPECT_EQ(found.frameID, L"outer");
    // The frame's own data source wins over its groups'.
    inKOVAPageItemHelper(UIDRef(db, text)).setKOVAPageItemData(withSource(L"own"));
    ASSERT_TRUE(helper.getTemplateSectionPageItemDataHolder(found));
    EXPECT_EQ(found.frameID, L"own");
    // No data source anywhere: false, the holder untouched.
    inKOVAPageItemHelper(UIDRef(db, text)).setKOVAPageItemData(plain);
    inKOVAPageItemHelper(UIDRef(db, outer)).setKOVAPageItemData(plain);
    found.frameID = L"kept";
    EXPECT_FALSE(helper.getTemplateSectionPageItemDataHolder(found));
    EXPECT_EQ(found.frameID, L"kept");
}

} // namespace inKOVAPageItemTextHelperSplitTest
