// Lock data of frames and stories, the arranger's send-to-back test, the second graphic test,
// copies into a document ready to be anchored in text, and deleting items that belong to nothing.
#include <gtest/gtest.h>

#include "LayoutFixture.h"
#include "host/FunctionCommand.h"
#include "host/Graphics.h"
#include "host/LayoutUtils.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"

namespace GraphicsArrangeTest {

using namespace host;
using namespace layout_test;

// Each test starts from a fresh document and the content of its "Layer 1" on the first spread, the
// parent of the frames the tests make. Writes to the model go through change() and image files
// through import(), so both run as processed commands.
class GraphicsArrangeTest : public LayoutTest {
protected:
    Database* db = nullptr;
    UID layer = kInvalidUID;
    void SetUp() override
    {
        LayoutTest::SetUp();
        db = newDocument();
        layer = spreads(*db).QueryNthSpread(0)->QueryLayer(layers(*db).FindByName(u"Layer 1"))->GetUID();
    }
    // Runs the work as the body of one command. The ASSERT leaves only this helper, so a test
    // carries on after a failed change.
    void change(const std::function<void()>& work)
    {
        FunctionCommand command([&](Command&) { work(); });
        ASSERT_EQ(CmdUtils::ProcessCommand(&command), kSuccess);
    }
    // Gives the first item the import command reports, or kInvalidUID when it fails, so a caller
    // can test the result before using it.
    UID import(const std::string& file)
    {
        auto cmd = CmdUtils::CreateCommand(kImportResourceCmdBoss);
        cmd->query<ImportResourceCmdData>()->Set(db, URIUtils().FileToURI(IDFile(std::string(KOVA_SOURCE_DIR) + "/samples/images/" + file)));
        return process(cmd.get()) == kSuccess ? cmd->GetItemList()[0] : kInvalidUID;
    }
};

TEST_F(GraphicsArrangeTest, ItemLocksAskTheLayerOnlyWhenTold)
{
    const UID frame = makeFrame(*db, layer, PMRect{0, 0, 50, 50});
    const ItemLockData* lock = db->query<ItemLockData>(frame);
    ASSERT_NE(lock, nullptr);
    EXPECT_FALSE(lock->GetInsertLock(true));
    change([&] { db->modify<DocumentLayer>(layers(*db).FindByName(u"Layer 1"))->locked = true; });
    // The flag says whether the layer's lock counts: with the layer locked and the frame itself
    // free, true answers locked and false answers free.
    EXPECT_TRUE(db->query<ItemLockData>(frame)->GetInsertLock(true));
    EXPECT_FALSE(db->query<ItemLockData>(frame)->GetInsertLock(false));
    // The item's own lock counts even when the layer is not asked about.
    change([&] { db->modify<LockPosition>(frame)->itemLocked = true; });
    EXPECT_TRUE(db->query<ItemLockData>(frame)->GetInsertLock(false));

    // Both locks are lifted again before the text frame is made on the same layer, so the story's
    // first answer below is "not locked".
    change([&] { db->modify<LockPosition>(frame)->itemLocked = false; });
    change([&] { db->modify<DocumentLayer>(layers(*db).FindByName(u"Layer 1"))->locked = false; });
    const UID text = TextFrames::CreateTextFrame(UIDRef(db, layer), PMRect{100, 0, 200, 50});
    const UID story = TextFrames::storyOf(*db, text);
    EXPECT_FALSE(db->query<ItemLockData>(story)->GetInsertLock(true));
    // A story takes its lock from its own text model's flag, not from the position lock used for
    // the frame.
    change([&] { db->modify<TextModel>(story)->locked = true; });
    EXPECT_TRUE(db->query<ItemLockData>(story)->GetInsertLock(true));
}

TEST_F(GraphicsArrangeTest, SendingBackIsPossibleUnlessAlreadyAtTheBack)
{
    // Creation order is stacking order, the first frame lying at the back. All three cover the
    // same area, so only the order tells them apart.
    const UID back = makeFrame(*db, layer, PMRect{0, 0, 50, 50});
    const UID middle = makeFrame(*db, layer, PMRect{0, 0, 50, 50});
    const UID front = makeFrame(*db, layer, PMRect{0, 0, 50, 50});
    // The items are handed over front first, and sorting must turn them back to front.
    Arranger arranger(UIDList(db, {front, back}));
    arranger.SortItems();
    EXPECT_EQ(arranger.GetItems().uids(), (std::vector<UID>{back, front}));
    // The middle frame is not among the items and lies below the front one, so the front one still
    // has somewhere to go.
    EXPECT_TRUE(arranger.CanSendBack(kInvalidUID));
    // The two back-most together are at the back already.
    EXPECT_FALSE(Arranger(UIDList(db, {middle, back})).CanSendBack(kInvalidUID));
    EXPECT_FALSE(Arranger(UIDList(db, {back})).CanSendBack(kInvalidUID));
    EXPECT_TRUE(Arranger(UIDList(db, {front})).CanSendBack(kInvalidUID));
    // With a reference item given, the answer stays no: the back frame already lies behind the
    // front one.
    EXPECT_FALSE(Arranger(UIDList(db, {back})).CanSendBack(front));
}

TEST_F(GraphicsArrangeTest, TheSecondGraphicTestPassesImagesAndTheirContainers)
{
    const PageItemTypeUtils types;
    const UID image = import("sample-nodensity.png");
    ASSERT_NE(image, kInvalidUID);
    // A bare image passes IsGraphic but not IsGraphicFrame, and the empty frame below fails
    // IsGraphic.
    EXPECT_TRUE(types.IsGraphic(UIDRef(db, image)));
    EXPECT_FALSE(types.IsGraphicFrame(UIDRef(db, image)));
    EXPECT_FALSE(types.IsGraphic(UIDRef(db, makeFrame(*db, layer, PMRect{0, 0, 5, 5}))));
    // The switch outlives the import, so it is turned off straight after the one call that needs
    // it.
    GraphicsOps::setWrapImportsInContainer(true);
    const UID box = import("sample-nodensity.png");
    GraphicsOps::setWrapImportsInContainer(false);
    EXPECT_TRUE(types.IsGraphic(UIDRef(db, box)));
}

TEST_F(GraphicsArrangeTest, CopiesIntoADocumentBelongToNothingAndCanBeAnchored)
{
    const UID frame = makeFrame(*db, layer, PMRect{0, 0, 40, 30});
    const UID text = TextFrames::CreateTextFrame(UIDRef(db, layer), PMRect{100, 0, 300, 100});
    const UID story = TextFrames::storyOf(*db, text);

    auto copy = CmdUtils::CreateCommand(kCopyCmdBoss);
    auto handler = CreateObject<DataExchangeHandler>(kDataExchangeHandlerBoss);
    // The target is the document's root, not a layer, which is why the copy ends up without a
    // parent.
    copy->query<CopyCmdData>()->Set(copy.get(), new UIDList(db, {frame}), UIDRef(db, db->GetRootUID()), handler.get());
    ASSERT_EQ(process(copy.get()), kSuccess);
    ASSERT_EQ(copy->GetItemList().size(), 1u);
    const UID loose = copy->GetItemList()[0];
    EXPECT_EQ(db->query<Hierarchy>(loose)->parent, kInvalidUID);
    EXPECT_EQ(db->query<Geometry>(loose)->bounds, (PMRect{0, 0, 40, 30}));

    // U+FFFC is the Unicode object replacement character. It must stand in the text at index 0
    // before MakeInline can tie the loose copy to that position.
    auto insert = db->query<TextModelCmds>(story)->InsertCmd(UIDRef(db, story), 0, std::u16string(1, char16_t(0xFFFC)));
    ASSERT_EQ(process(insert.get()), kSuccess);
    EXPECT_NE(TextFrames::MakeInline(*db, story, 0, loose), kInvalidUID);

    // An item that belongs to nothing can be deleted.
    auto copy2 = CmdUtils::CreateCommand(kCopyCmdBoss);
    // The first copy is anchored in the story by now, so a second one is needed as an item that
    // belongs to nothing.
    copy2->query<CopyCmdData>()->Set(copy2.get(), new UIDList(db, {frame}), UIDRef(db, db->GetRootUID()), handler.get());
    ASSERT_EQ(process(copy2.get()), kSuccess);
    const UID other = copy2->GetItemList()[0];
    auto del = CmdUtils::CreateCommand(kDeleteCmdBoss);
    del->SetItemList(UIDList(db, {other}));
    EXPECT_EQ(process(del.get()), kSuccess);
    // A deleted UID is recognised by its class, which reads as kInvalidClass.
    EXPECT_EQ(db->GetClass(other), kInvalidClass);
}

} // namespace GraphicsArrangeTest
