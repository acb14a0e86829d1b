// The host asset helper over the stand-in host: server images mounted into graphic frames (kept,
// relinked, reused, imported, deleted), sized by the frame's size option, tiled across and down,
// aligned, the frame sized to them; what the frame shows read back; relinks told to the relink
// handler; and everything undone with an aborted sequence.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "goxRelinkAssetHandler.h"
#include "goxUpdateCounts.h"
#include "host/Geometry.h"
#include "host/Graphics.h"
#include "host/Hierarchy.h"
#include "host/LayoutEngine.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemAssetHelper.h"
#include "inKOVAPageItemHelper.h"
#include "goxPageItemAsset.h"
#include "support/CachedLog.h"
#include "support/PngFile.h"
#include "support/TempHome.h"

namespace inKOVAPageItemAssetHelperTest {

using namespace host;
using Holder = goxKOVAPageItemDataHolder;

// An image asset of the object with a PNG of that size (points) as its content.
goxAssetDetail image(const std::wstring& id, uint32_t width, uint32_t height, const std::wstring& version = L"1",
                     const std::wstring& name = L"")
{
    goxAssetDetail asset;
    asset.name = name.empty() ? L"img" + id + L".png" : name;
    asset.object = goxKOVAObjectRef(id, L"10");
    asset.version = version;
    const std::string bytes = kovatest::pngBytes(width, height);
    asset.content.assign(bytes.begin(), bytes.end());
    asset.editDate.tm_year = 2020 + static_cast<int>(version.size());
    asset.editDate.tm_mon = 1;
    asset.editDate.tm_mday = 1;
    return asset;
}

class AssetHelperTest : public frametest::FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        db = newDocument();
        layer = spreadLayer(*db, 0);
    }
    // A graphic frame at (100, 100) of that size, carrying the settings.
    UIDRef makeFrame(double width, double height, const Holder& data)
    {
        const UIDRef made(db, frame(*db, layer, PMRect{100, 100, 100 + width, 100 + height}));
        inKOVAPageItemHelper(made).setKOVAPageItemData(data);
        return made;
    }
    static Holder settings(int32_t option, bool across = true, double gap = 0, double maxScale = 0)
    {
        Holder data;
        data.assetSizeOption = static_cast<Holder::AssetSizeOption>(option);
        data.multiAcross = across;
        data.gap = gap;
        data.assetMaxScale = maxScale;
        return data;
    }
    bool mount(const UIDRef& frame, const std::vector<goxAssetDetail>& assets, bool force = false, bool reused = false)
    {
        Holder data = inKOVAPageItemHelper(frame).getKOVAPageItemData();
        return inKOVAPageItemAssetHelper(frame).mountAssets(assets, data, nullptr, force, reused);
    }
    // The frame's images in placing order (the last child first placed), their bounds relative to
    // the frame's pasteboard top-left.
    std::vector<PMRect> tiles(const UIDRef& frame) const
    {
        const UIDList images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
        const PMRect f = LayoutEngine::pasteboardBounds(*db, frame.GetUID());
        std::vector<PMRect> out;
        for (size_t i = images.size(); i-- > 0;) {
            PMRect r = LayoutEngine::pasteboardBounds(*db, images[i]);
            out.push_back(PMRect{r.left - f.left, r.top - f.top, r.right - f.left, r.bottom - f.top});
        }
        return out;
    }
    static void expectRect(const PMRect& actual, const PMRect& expected)
    {
        EXPECT_NEAR(actual.left, expected.left, 1e-6);
        EXPECT_NEAR(actual.top, expected.top, 1e-6);
        EXPECT_NEAR(actual.right, expected.right, 1e-6);
        EXPECT_NEAR(actual.bottom, expected.bottom, 1e-6);
    }
    size_t countClass(ClassID cls) const
    {
        size_t n = 0;
        for (UID uid : db->liveUIDs())
            n += db->GetClass(uid) == cls;
        return n;
    }
    size_t transformsSinceMark() const
    {
        const auto& log = session.commands().processedLog();
        return static_cast<size_t>(std::count(log.begin() + static_cast<std::ptrdiff_t>(fMark), log.end(), kTransformPageItemsCmdBoss));
    }

    TempHome home;
    Database* db = nullptr;
    UID layer = kInvalidUID;
};

TEST_F(AssetHelperTest, ThreeAssetsAcrossShareTheWidthAndTheFrameFitsThem)
{
    // Fit to width, frame sized: (300 - 3 × 10) / 3 = 90 points each, the gap counted three times.
    const UIDRef frame = makeFrame(300, 200, settings(0, true, 10));
    const PMRect before = LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    EXPECT_TRUE(mount(frame, {image(L"1", 100, 50), image(L"2", 100, 50), image(L"3", 100, 50)}));
    const std::vector<PMRect> t = tiles(frame);
    ASSERT_EQ(t.size(), 3u);
    expectRect(t[0], PMRect{0, 0, 90, 45});
    expectRect(t[1], PMRect{100, 0, 190, 45});
    expectRect(t[2], PMRect{200, 0, 290, 45});
    // Sized in place: the frame keeps its top-left corner and shrinks to them.
    const PMRect f = LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    EXPECT_NEAR(f.Width(), 290, 1e-6);
    EXPECT_NEAR(f.Height(), 45, 1e-6);
    EXPECT_NEAR(f.left, before.left, 1e-6);
    EXPECT_NEAR(f.top, before.top, 1e-6);
    // Each image names its asset and version.
    const UIDList images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
    const Holder& last = inKOVAPageItemHelper(images.GetRef(0)).getKOVAPageItemData();
    EXPECT_EQ(last.rootObjectRef, goxKOVAObjectRef(L"3", L"10"));
    EXPECT_EQ(last.rootVersion, L"1");
}

TEST_F(AssetHelperTest, GrowingImagesKeepTheirTiles)
{
    // Two images of different sizes grown to 90 points each stay side by side.
    const UIDRef frame = makeFrame(200, 100, settings(0, true, 10));
    EXPECT_TRUE(mount(frame, {image(L"1", 64, 48), image(L"2", 32, 24)}));
    const std::vector<PMRect> t = tiles(frame);
    ASSERT_EQ(t.size(), 2u);
    expectRect(t[0], PMRect{0, 0, 90, 67.5});
    expectRect(t[1], PMRect{100, 0, 190, 67.5});
    const PMRect f = LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    EXPECT_NEAR(f.Width(), 190, 1e-6);
    EXPECT_NEAR(f.Height(), 67.5, 1e-6);
}

TEST_F(AssetHelperTest, SizeOptionsScaleTheNewestImage)
{
    struct Case {
        const char* name;
        int32_t option;
        double frameW, frameH, maxScale;
        uint32_t w, h;
        double expectW, expectH;
        size_t transforms;
    };
    const Case cases[] = {
        {"width capped at 150 %", 6, 400, 300, 150, 100, 50, 150, 75, 1},
        {"width already right", 6, 100, 300, 0, 100, 50, 100, 50, 0},
        {"height", 7, 400, 100, 0, 50, 50, 100, 100, 1},
        {"into the frame, halved", 4, 100, 100, 0, 200, 100, 100, 50, 1},
        {"into the frame, fits", 4, 200, 100, 0, 200, 100, 200, 100, 0},
        {"fixed scale unset: 100 %", 9, 400, 300, 0, 80, 40, 80, 40, 0},
        {"maximum scale as fixed scale", 2, 400, 300, 50, 80, 40, 40, 20, 1},
        // No maximum: the fixed scale asked for would be 0 %; the image keeps its size.
        {"option 2 without maximum", 2, 400, 300, 0, 80, 40, 80, 40, 0},
        {"option above 9 without maximum", 12, 400, 300, 0, 80, 40, 80, 40, 0},
        // A frame without width or height gives no factor (it used to divide by zero).
        {"frame without width", 6, 0, 300, 0, 80, 40, 80, 40, 0},
        {"frame without height, proportional", 4, 300, 0, 0, 80, 40, 80, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef frame = makeFrame(c.frameW, c.frameH, settings(c.option, true, 0, c.maxScale));
        markCommands();
        EXPECT_TRUE(mount(frame, {image(L"1", c.w, c.h)}));
        EXPECT_EQ(transformsSinceMark(), c.transforms);
        const std::vector<PMRect> t = tiles(frame);
        ASSERT_EQ(t.size(), 1u);
        EXPECT_NEAR(t[0].right - t[0].left, c.expectW, 1e-6);
        EXPECT_NEAR(t[0].bottom - t[0].top, c.expectH, 1e-6);
    }
}

TEST_F(AssetHelperTest, TilesWrapIntoNewRowsAndColumns)
{
    // Across in 200 points with gap 10: 80 + 10 + 80 fit; the third starts a row below the
    // tallest of the first two plus the gap.
    const UIDRef across = makeFrame(200, 300, settings(9, true, 10));
    EXPECT_TRUE(mount(across, {image(L"1", 80, 40), image(L"2", 80, 60), image(L"3", 80, 40), image(L"4", 80, 40)}));
    std::vector<PMRect> t = tiles(across);
    ASSERT_EQ(t.size(), 4u);
    expectRect(t[0], PMRect{0, 0, 80, 40});
    expectRect(t[1], PMRect{90, 0, 170, 60});
    expectRect(t[2], PMRect{0, 70, 80, 110});
    expectRect(t[3], PMRect{90, 70, 170, 110});

    // Down, the same with the axes exchanged.
    const UIDRef down = makeFrame(300, 100, settings(9, false, 10));
    EXPECT_TRUE(mount(down, {image(L"1", 40, 40), image(L"2", 60, 40), image(L"3", 40, 40)}));
    t = tiles(down);
    ASSERT_EQ(t.size(), 3u);
    expectRect(t[1], PMRect{0, 50, 60, 90});
    expectRect(t[2], PMRect{70, 0, 110, 40});

    // An image wider than the frame that starts its row stays; the next goes below it.
    const UIDRef wide = makeFrame(100, 300, settings(9, true, 10));
    EXPECT_TRUE(mount(wide, {image(L"1", 150, 40), image(L"2", 50, 20)}));
    t = tiles(wide);
    ASSERT_EQ(t.size(), 2u);
    expectRect(t[0], PMRect{0, 0, 150, 40});
    expectRect(t[1], PMRect{0, 50, 50, 70});
}

TEST_F(AssetHelperTest, AlignmentMovesImagesByTheFreeWidth)
{
    for (const auto& [alignment, dx] : {std::pair{1, 20.0}, std::pair{2, 40.0}, std::pair{0, 0.0}}) {
        SCOPED_TRACE(alignment);
        Holder data = settings(9);
        data.imageAlignment = alignment;
        const UIDRef frame = makeFrame(200, 100, data);
        EXPECT_TRUE(mount(frame, {image(L"1", 160, 50)}));
        expectRect(tiles(frame)[0], PMRect{dx, 0, dx + 160, 50});
    }
}

TEST_F(AssetHelperTest, KeptImagesStayAndNewOnesTakeTheNextSlot)
{
    const UIDRef frame = makeFrame(300, 200, settings(9, true, 10));
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    goxUpdateCounts::it()->reset();
    markCommands();
    // The same asset in the same version: nothing happens, nothing is counted.
    EXPECT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    EXPECT_EQ(commandsSinceMark(), 0u);
    EXPECT_EQ(goxUpdateCounts::it()->assetCount, 0);

    // A second asset comes after the kept one, in the row's next slot.
    EXPECT_TRUE(mount(frame, {image(L"1", 80, 40), image(L"2", 50, 30)}));
    const std::vector<PMRect> t = tiles(frame);
    ASSERT_EQ(t.size(), 2u);
    expectRect(t[0], PMRect{0, 0, 80, 40});
    expectRect(t[1], PMRect{90, 0, 140, 30});
    EXPECT_EQ(goxUpdateCounts::it()->assetCount, 1);
}

TEST_F(AssetHelperTest, NewVersionsRelinkAndSpareImagesAreReusedOrDeleted)
{
    const UIDRef frame = makeFrame(300, 200, settings(9, true, 10));
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    const UID first = inKOVAPageItemAssetHelper(frame).getDataLinkRefList()[0];
    {
        // Same file name: the local path is the same, the link stays.
        kovatest::CachedLog log;
        EXPECT_TRUE(mount(frame, {image(L"1", 80, 40, L"22")}));
        EXPECT_EQ(log.count("Asset Path has not changed.  No need to relink asset"), 1u);
        const UIDList images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0], first);
        EXPECT_EQ(inKOVAPageItemHelper(images.GetRef(0)).getKOVAPageItemData().rootVersion, L"22");
    }
    // Another file: relinked to it, its native size follows.
    EXPECT_TRUE(mount(frame, {image(L"1", 60, 30, L"333", L"other.png")}));
    std::set<std::wstring> names = inKOVAPageItemAssetHelper(frame).getAssetFilenames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_NE(names.begin()->find(L"other"), std::wstring::npos);
    EXPECT_NEAR(tiles(frame)[0].right, 60, 1e-6);

    // An image for neither requested asset is reused for the first, the second is imported.
    EXPECT_TRUE(mount(frame, {image(L"7", 40, 20), image(L"8", 40, 20)}));
    UIDList images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1], first);
    EXPECT_EQ(inKOVAPageItemHelper(images.GetRef(1)).getKOVAPageItemData().rootObjectRef, goxKOVAObjectRef(L"7", L"10"));

    // Forced: the spare images are deleted first, both assets imported anew.
    EXPECT_TRUE(mount(frame, {image(L"5", 40, 20), image(L"6", 40, 20)}, true));
    images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_NE(images[1], first);
    EXPECT_EQ(countClass(kImageItemBoss), 2u);

    // Nothing asked for: every image goes, and the answer is false.
    EXPECT_FALSE(mount(frame, {}));
    EXPECT_TRUE(inKOVAPageItemAssetHelper(frame).getDataLinkRefList().empty());
    EXPECT_EQ(countClass(kLinkBoss), 0u);
}

TEST_F(AssetHelperTest, MissingFilesAndNonGraphicsPlaceNothing)
{
    const UIDRef frame = makeFrame(300, 200, settings(9));
    goxAssetDetail missing = image(L"1", 10, 10);
    missing.content.clear();
    goxAssetDetail text = image(L"2", 10, 10, L"1", L"notes.txt");
    const std::string bytes = "plain text";
    text.content.assign(bytes.begin(), bytes.end());
    goxUpdateCounts::it()->reset();
    kovatest::CachedLog log;
    EXPECT_TRUE(mount(frame, {missing, text}));
    EXPECT_EQ(log.count("image file not found"), 1u);
    EXPECT_EQ(log.count("Attempted to import none graphic item"), 1u);
    EXPECT_TRUE(inKOVAPageItemAssetHelper(frame).getDataLinkRefList().empty());
    // The imported non-graphic item does not linger in the document.
    EXPECT_EQ(countClass(kPlacedNonGraphicItemBoss), 0u);
    EXPECT_EQ(countClass(kLinkBoss), 0u);
    // A frame that placed nothing is no updated frame; the missing file is kept for the report.
    EXPECT_EQ(goxUpdateCounts::it()->assetCount, 0);
    ASSERT_EQ(goxUpdateCounts::it()->missingFiles.size(), 1u);
    EXPECT_NE(goxUpdateCounts::it()->missingFiles.begin()->find(L"img1[1].png"), std::wstring::npos);

    // Beside a picture that is placed, the frame counts once and the missing file is still named.
    goxUpdateCounts::it()->reset();
    EXPECT_TRUE(mount(frame, {missing, image(L"3", 10, 10)}));
    EXPECT_EQ(inKOVAPageItemAssetHelper(frame).getDataLinkRefList().size(), 1u);
    EXPECT_EQ(goxUpdateCounts::it()->assetCount, 1);
    EXPECT_EQ(goxUpdateCounts::it()->missingFiles.size(), 1u);
}

// A new version whose file is missing leaves the image showing the old one: the relink fails,
// the frame is not counted and the file is named.
TEST_F(AssetHelperTest, ANewVersionWithoutItsFileIsNotCountedAsUpdated)
{
    const UIDRef frame = makeFrame(300, 200, settings(9));
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    goxUpdateCounts::it()->reset();
    goxAssetDetail gone = image(L"1", 80, 40, L"2", L"gone.png");
    gone.content.clear();
    EXPECT_FALSE(mount(frame, {gone}));
    const UIDList images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(inKOVAPageItemHelper(images.GetRef(0)).getKOVAPageItemData().rootVersion, L"1");
    EXPECT_EQ(goxUpdateCounts::it()->assetCount, 0);
    ASSERT_EQ(goxUpdateCounts::it()->missingFiles.size(), 1u);
    EXPECT_NE(goxUpdateCounts::it()->missingFiles.begin()->find(L"gone[1].png"), std::wstring::npos);
    goxUpdateCounts::it()->reset();
}

TEST_F(AssetHelperTest, ContainersAroundImportedGraphicsAreUnwrapped)
{
    GraphicsOps::setWrapImportsInContainer(true);
    const UIDRef frame = makeFrame(300, 200, settings(9));
    EXPECT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    GraphicsOps::setWrapImportsInContainer(false);
    const UIDList images = inKOVAPageItemAssetHelper(frame).getDataLinkRefList();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(db->GetClass(images[0]), kImageItemBoss);
    EXPECT_EQ(countClass(kGroupItemBoss), 0u);
}

TEST_F(AssetHelperTest, ReadingBackLocationsDetailsAndLocks)
{
    const UIDRef frame = makeFrame(300, 200, settings(9, true, 10));
    inKOVAPageItemAssetHelper helper(frame);
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    const PMRect f = LayoutEngine::pasteboardBounds(*db, frame.GetUID());
    expectRect(helper.getLocation(), PMRect{f.left, f.top, f.left + 80, f.top + 40});
    // Two images of one asset: one detail; with files, the linked file and that it exists.
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40), image(L"2", 80, 40)}));
    EXPECT_EQ(helper.getLocation(), PMRect());
    const auto usage = helper.getSpaceUsage();
    ASSERT_EQ(usage.size(), 1u);
    EXPECT_EQ(usage[0].fRight, 0.0);
    const std::set<goxAssetDetail> details = helper.getBasicAssetDetails(true);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_TRUE(details.begin()->extraFlag);
    EXPECT_NE(details.begin()->extraText.find(L"img1"), std::wstring::npos);

    // Same size elsewhere: the frame is not touched.
    const UIDRef other = makeFrame(80, 40, settings(9));
    ASSERT_TRUE(mount(other, {image(L"3", 80, 40)}));
    frametest::FrameTest::change([&] { db->modify<Geometry>(inKOVAPageItemAssetHelper(other).getDataLinkRefList()[0])->innerToParent.tx = 30; });
    markCommands();
    EXPECT_TRUE(inKOVAPageItemAssetHelper(other).sizeFrameToContent());
    EXPECT_EQ(commandsSinceMark(), 0u);

    EXPECT_TRUE(helper.canModify());
    change([&] { db->modify<LockPosition>(frame.GetUID())->itemLocked = true; });
    EXPECT_FALSE(helper.canModify());
}

TEST_F(AssetHelperTest, RelinksReachTheRelinkHandler)
{
    const UIDRef frame = makeFrame(300, 200, settings(9, true, 10));
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40), image(L"2", 80, 40)}));
    goxRelinkAssetHandler& handler = goxRelinkAssetHandler::it();
    const int before = handler.getDoneCount();
    // The server answers a new file for object 1 only: object 2 stays a problem.
    inKOVAPageItemAssetHelper(frame).resetAssetPath({image(L"1", 70, 40, L"2", L"new1.png")});
    EXPECT_EQ(handler.getDoneCount(), before + 1);
    EXPECT_EQ(handler.getImagesToProcess().count(goxKOVAObjectRef(L"1", L"10")), 0u);
    EXPECT_EQ(handler.getImagesToProcess().count(goxKOVAObjectRef(L"2", L"10")), 1u);
    handler.imageProcessed(goxKOVAObjectRef(L"2", L"10"));
}

TEST_F(AssetHelperTest, AnAbortedSequenceRestoresFramesLinksAndItemData)
{
    const UIDRef frame = makeFrame(300, 200, settings(0, true, 10));
    ASSERT_TRUE(mount(frame, {image(L"1", 80, 40)}));
    const std::string before = text(*db);
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    EXPECT_TRUE(mount(frame, {image(L"1", 80, 40, L"2", L"b.png"), image(L"2", 80, 40)}));
    EXPECT_EQ(inKOVAPageItemAssetHelper(frame).getDataLinkRefList().size(), 2u);
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, before));
}

TEST_F(AssetHelperTest, GraphicFramesBecomeAssetPageItems)
{
    const UIDRef frame = makeFrame(300, 200, settings(9));
    std::unique_ptr<goxPageItem> item = inKOVALogicUtils::createPageItem(frame);
    auto* asset = dynamic_cast<goxPageItemAsset*>(item.get());
    ASSERT_NE(asset, nullptr);
    EXPECT_NE(dynamic_cast<inKOVAPageItemAssetHelper*>(asset->getAssetHelper()), nullptr);
}

} // namespace inKOVAPageItemAssetHelperTest
