// The host page item helper and group helper over stand-in documents: the null reference, edge
// tolerances, edges set without a command, fills, kinds, locks, pages and spreads, the frame's
// page item data, the split-settings interface when an item carries one, and the factory of
// generic page items.
#include <gtest/gtest.h>

#include "goxPageItemButton.h"
#include "goxPageItemMultiState.h"
#include "inKOVAPageItemGroupHelper.h"
#include "inKOVAPageItemMultiStateHelper.h"

#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "IinKOVASplitSettings.h"
#include "SplitSettingsRecorder.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxPageItem.h"
#include "goxPageItemAsset.h"
#include "host/DocumentFile.h"
#include "host/LayoutUtils.h"
#include "inKOVADocumentHelper.h"
#include "inKOVALogicDocPersistData.h"
#include "inKOVALogicID.h"
#include "inKOVALogicUtils.h"
#include "inKOVAPageItemDataPersist.h"
#include "inKOVAPageItemGroupHelper.h"
#include "inKOVAPageItemHelper.h"
#include "support/CachedLog.h"

namespace inKOVAPageItemHelperTest {

using namespace frametest;
using Kind = inKOVALogicUtils::PageItemKind;

namespace {

// Most checks come in two forms: the answer of the helper, and the state of the database read
// directly. Commands are counted from markCommands() to commandsSinceMark(), so the mark has to be
// set after the test document is built and before the call under test.
class PageItemHelperTest : public FrameTest {
protected:
    // A new document with one 200 x 100 frame on "Layer 1" of its page.
    UID frameInNewDocument(Database*& db)
    {
        // The parameter is a reference to the caller's pointer and is filled here, so callers
        // start with nullptr and may use db only after this call. The rectangle reads left, top,
        // right, bottom: 300 - 100 gives the width of 200 and 200 - 100 the height of 100.
        db = newDocument();
        return frame(*db, spreadLayer(*db, 0), {100, 100, 300, 200});
    }
};

TEST_F(PageItemHelperTest, TheNullReferenceAndADestroyedHelperAnswerNeutrallyWithoutTheHost)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    // This helper starts on a real frame. destroy() must delete the frame and also drop the
    // helper's own reference, which makes it behave like a helper built on the null reference.
    inKOVAPageItemHelper destroyed(UIDRef(db, item));
    destroyed.destroy();
    EXPECT_FALSE(db->IsValidUID(item));
    EXPECT_EQ(destroyed.getFrameUIDRef(), UIDRef::gNull);

    inKOVAPageItemHelper none(UIDRef::gNull);
    for (inKOVAPageItemHelper* helper : {&none, &destroyed}) {
        // Deleting the frame above ran through the host, so the mark is set again inside the loop.
        // Both helpers then start from a count of zero and an empty log.
        markCommands();
        kovatest::CachedLog log;
        EXPECT_FALSE(helper->isTextItem());
        EXPECT_FALSE(helper->isAssetItem());
        EXPECT_FALSE(helper->isTableItem());
        EXPECT_FALSE(helper->isGroupItem(0));
        EXPECT_FALSE(helper->isButton());
        EXPECT_FALSE(helper->isMultiStateObject());
        EXPECT_FALSE(helper->isRectangularBox());
        EXPECT_FALSE(helper->isInItemBox(0, 0));
        EXPECT_FALSE(helper->existsInDatabase());
        EXPECT_FALSE(helper->canMove());
        EXPECT_FALSE(helper->canModify());
        EXPECT_FALSE(helper->move(1, 1));
        EXPECT_EQ(helper->getLayerName(), L"");
        EXPECT_EQ(helper->getLocation(), PMRect());
        EXPECT_EQ(helper->getPageIndex(), -1);
        EXPECT_EQ(helper->getSpreadNumber(), -1);
        EXPECT_EQ(helper->duplicate(), nullptr);
        EXPECT_EQ(helper->getKOVAPageItemData(), goxKOVAPageItemDataHolder());
        helper->setKOVAPageItemData(goxKOVAPageItemDataHolder());
        helper->setFillColour(L"[Black]", 50);
        // For the second helper this is a repeated destroy. It must do nothing, without a command
        // and without a log message.
        helper->destroy();
        EXPECT_EQ(commandsSinceMark(), 0u);
        EXPECT_TRUE(log.empty()) << log.messages().front();
    }
    EXPECT_TRUE(none.equals(&destroyed));  // both stand for nothing
    // A null pointer differs from a helper that stands for nothing: comparing with it answers
    // false, while two unbound helpers are equal.
    EXPECT_FALSE(none.equals(nullptr));
}

// The cases enclose the tolerance from both sides. A point 0.000000005 beyond an edge still counts
// as inside and one 0.00000002 beyond does not, so any change of the tolerance past either number
// fails here.
TEST_F(PageItemHelperTest, APointBelongsToTheBoxWithinTheEdgeTolerance)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    inKOVAPageItemHelper helper(UIDRef(db, item));
    ASSERT_TRUE(helper.isAssetItem());
    // The edges are read back from the helper instead of being repeated as 100 and 300, so the
    // cases hold in whatever coordinates getLocation() answers.
    const PMRect r = helper.getLocation();
    ASSERT_DOUBLE_EQ(r.Width(), 200);
    struct Case {
        double x, y;
        bool inside;
    };
    // The midpoints keep the other axis well inside the box, so a single edge decides those cases.
    // The corner cases put both axes at the limit together.
    const double mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    for (const Case& c : std::vector<Case>{{r.left, my, true},
                                           {r.right, r.bottom, true},
                                           {r.left - 0.000000005, my, true},
                                           {mx, r.top - 0.000000005, true},
                                           {r.right + 0.000000005, r.bottom + 0.000000005, true},
                                           {r.left - 0.00000002, my, false},
                                           {mx, r.bottom + 0.00000002, false},
                                           {r.right + 0.00000002, my, false},
                                           {mx, r.top - 0.00000002, false}})
        EXPECT_EQ(helper.isInItemBox(c.x, c.y), c.inside) << c.x - r.left << ", " << c.y - r.top;
}

// Both setters answer the edge as it was before the call, not the new one. A caller can therefore
// keep the result and use it to restore the edge.
TEST_F(PageItemHelperTest, TopAndBottomMoveOneEdgeAndAnEqualEdgeRunsNoCommand)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    inKOVAPageItemHelper helper(UIDRef(db, item));
    const PMRect r = helper.getLocation();

    markCommands();
    // Setting an edge to its present value must be recognised before a command is made, which is
    // why the count stays at zero after both calls.
    EXPECT_EQ(helper.setTop(r.top), r.top);
    EXPECT_EQ(helper.setBottom(r.bottom), r.bottom);
    EXPECT_EQ(commandsSinceMark(), 0u);

    // The top is now 20 higher, yet the answer is the old r.top. The bottom in the next line does
    // not follow the top: each setter moves its own edge and the height changes.
    EXPECT_EQ(helper.setTop(r.top - 20), r.top);
    EXPECT_EQ(helper.setBottom(r.bottom + 30), r.bottom);
    EXPECT_EQ(commandsSinceMark(), 2u);
    EXPECT_EQ(helper.getLocation(), (PMRect{r.left, r.top - 20, r.right, r.bottom + 30}));

    // A failing command still answers the previous edge and changes nothing.
    session.commands().injectFailure(kSetBoundingBoxCmdBoss, kFailure, u"refused");
    // The bottom stands at r.bottom + 30 from the step before, so that is the previous edge
    // expected here, even though the command to put it back to r.bottom is refused.
    EXPECT_EQ(helper.setBottom(r.bottom), r.bottom + 30);
    EXPECT_EQ(helper.getLocation().bottom, r.bottom + 30);
    // The setter must not leave the host's error code set after the refusal, so the move below
    // starts without a pending error.
    EXPECT_EQ(session.GetGlobalErrorCode(), kSuccess);

    // move() takes distances, not a target position. The top goes from r.top - 20 to r.top - 25
    // and the bottom from r.bottom + 30 to r.bottom + 25, so the size stays as it was.
    EXPECT_TRUE(helper.move(10, -5));
    EXPECT_EQ(helper.getLocation(), (PMRect{r.left + 10, r.top - 25, r.right + 10, r.bottom + 25}));
}

// Swatch and tint are decided separately. "[Black]" at 50 costs two commands, an unknown name at
// 50 only the one for the tint, and an unknown name at 100 none. An unknown swatch thus does not
// stop the tint from being set.
TEST_F(PageItemHelperTest, AFillNeedsOneCommandForTheSwatchAndOneForATintOtherThan100)
{
    struct Case {
        std::wstring name;
        double tint;
        size_t commands;
        std::u16string swatch;  // the fill afterwards (empty: none)
        double fillTint;
    };
    for (const Case& c : std::vector<Case>{{L"[Black]", 100.0, 1, u"[Black]", 100},
                                           {L"[Black]", 50.0, 2, u"[Black]", 50},
                                           {L"Nowhere", 50.0, 1, u"", 50},
                                           {L"Nowhere", 100.0, 0, u"", 100}}) {
        // A new document for each case keeps the fill and tint of the case before from showing up
        // in the next, which matters for the cases that expect no swatch or an untouched tint of
        // 100.
        Database* db = nullptr;
        const UID item = frameInNewDocument(db);
        markCommands();
        inKOVAPageItemHelper(UIDRef(db, item)).setFillColour(c.name, c.tint);
        EXPECT_EQ(commandsSinceMark(), c.commands);
        const GraphicStyle* style = db->query<GraphicStyle>(item);
        // With no fill set the query answers null, which the next line turns into an empty name
        // for comparison.
        const Swatch* fill = db->query<Swatch>(style->fillSwatch);
        EXPECT_EQ(fill ? fill->GetName() : u"", c.swatch);
        EXPECT_EQ(style->fillTint, c.fillTint);
    }
}

TEST_F(PageItemHelperTest, KindsOfTheCatalogueItems)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    // group1 is the expected answer of isGroupItem(1), the question limited to host groups.
    struct Case {
        UID item;
        Kind kind;
        bool group1;
    };
    // A multi-state object and a button are groups too, but are their own kinds; a frame inside
    // a group keeps its kind.
    for (const Case& c : std::vector<Case>{{cat::kFrame, Kind::Asset, false},
                                           {cat::kGroup, Kind::Group, true},
                                           {cat::kGroupA, Kind::Asset, false},
                                           {cat::kButton, Kind::Button, true},
                                           {cat::kMSO, Kind::MultiState, true},
                                           {cat::kStoryFrameA, Kind::Text, false},
                                           {cat::kStoryFrameB, Kind::Text, false}}) {
        inKOVAPageItemHelper helper(UIDRef(db, c.item));
        // Kind and isGroupItem() disagree on purpose for the button and the multi-state object:
        // both answer true to the group question but have a kind of their own. Code that has to
        // tell them apart must ask for the kind, or test for them before it tests for a group.
        EXPECT_EQ(inKOVALogicUtils::getPageItemKind(UIDRef(db, c.item)), c.kind) << c.item;
        EXPECT_EQ(helper.isGroupItem(1), c.group1) << c.item;
        EXPECT_TRUE(helper.existsInDatabase());
        EXPECT_FALSE(helper.isTableItem());
    }
    EXPECT_TRUE(inKOVAPageItemHelper(UIDRef(db, cat::kFrame)).isRectangularBox());
    EXPECT_EQ(inKOVALogicUtils::getPageItemKind(UIDRef::gNull), Kind::None);

    // Without the page-item type utility every kind test answers false, asserted.
    session.setUtilityAvailable(IID_IPAGEITEMTYPEUTILS, false);
    // The items asked are a real group and a real text frame, so a false answer can only come from
    // the missing utility. One message per question gives the count of two.
    kovatest::CachedLog log;
    EXPECT_FALSE(inKOVAPageItemHelper(UIDRef(db, cat::kGroup)).isGroupItem(0));
    EXPECT_FALSE(inKOVAPageItemHelper(UIDRef(db, cat::kStoryFrameA)).isTextItem());
    EXPECT_EQ(log.count("pageTypeUtils"), 2u);
}

TEST_F(PageItemHelperTest, AFrameWhoseOnlyChildIsAGroupIsAGroupUnlessHostGroupsOnlyAreAsked)
{
    Database* db = nullptr;
    const UID outer = frameInNewDocument(db);
    const UID loose = frame(*db, spreadLayer(*db, 0), {400, 400, 450, 450});
    // The group needs a member, so a second frame is made just for it. That frame also serves
    // below as the example of a frame without children.
    const UID inner = group(*db, {loose});
    // Hang the group below the frame.
    change([&] {
        // Taking the last child off relies on the new group being the last item of the layer. All
        // three links have to change together: left in the layer's list, the group would hang
        // below two parents.
        db->modify<Hierarchy>(spreadLayer(*db, 0))->children.pop_back();
        db->modify<Hierarchy>(inner)->parent = outer;
        db->modify<Hierarchy>(outer)->children = {inner};
    });
    inKOVAPageItemHelper helper(UIDRef(db, outer));
    // The argument 1 accepts host groups only, so a frame is refused whatever it contains. With 0,
    // a frame whose single child is a group passes as well.
    EXPECT_FALSE(helper.isGroupItem(1));
    EXPECT_TRUE(helper.isGroupItem(0));
    // The kind follows the strict question, so such a frame is still handled as an asset frame.
    EXPECT_EQ(inKOVALogicUtils::getPageItemKind(UIDRef(db, outer)), Kind::Asset);
    // A frame without children is no group.
    EXPECT_FALSE(inKOVAPageItemHelper(UIDRef(db, loose)).isGroupItem(0));
}

TEST_F(PageItemHelperTest, PositionLocksOfEveryAncestorAndLayerLocks)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    // Two nested groups put the lock below two levels above the item. A check of the item and its
    // direct parent alone would miss it.
    const UID inner = group(*db, {item});
    const UID outer = group(*db, {inner});
    inKOVAPageItemHelper helper(UIDRef(db, item));
    EXPECT_TRUE(helper.canMove());
    EXPECT_TRUE(helper.canModify());
    EXPECT_EQ(helper.getLayerName(), L"Layer 1");

    lockPosition(*db, outer);
    EXPECT_FALSE(helper.canMove());
    // A position lock stops moving but not modifying. The two answers are independent, and
    // canModify() turns false further down because of a locked layer.
    EXPECT_TRUE(helper.canModify());
    // The ancestor's lock is taken off first, so the next refusal can only come from the lock on
    // the item itself.
    lockPosition(*db, outer, false);
    lockPosition(*db, item);
    EXPECT_FALSE(helper.canMove());
    lockPosition(*db, item, false);
    EXPECT_TRUE(helper.canMove());

    // This variable has the same name as the namespace of the catalogue's UIDs. A name in front of
    // :: is looked up among namespaces and types only, so cat::kGroup still finds the constant.
    Database* cat = catalogue();
    ASSERT_NE(cat, nullptr);
    // The group on the locked "Products" layer, and one of its members.
    for (UID locked : {cat::kGroup, cat::kGroupA}) {
        // The group member has another group between itself and the layer, so both the lock and
        // the layer name must be found through its ancestors.
        inKOVAPageItemHelper onLockedLayer(UIDRef(cat, locked));
        EXPECT_FALSE(onLockedLayer.canModify());
        EXPECT_EQ(onLockedLayer.getLayerName(), L"Products");
    }
    // A frame of the same document on another layer can be modified, so the refusals above come
    // from the layer and not from the document.
    EXPECT_TRUE(inKOVAPageItemHelper(UIDRef(cat, cat::kFrame)).canModify());
}

// The document helper deletes the frames of a list in one command; when the host refuses the list
// (a frame on a locked layer), each frame is deleted on its own, so that the others still go.
TEST_F(PageItemHelperTest, DestroyingItemsTogetherTakesOneCommandAndALockedFrameKeepsNoOtherBack)
{
    Database* db = nullptr;
    const UID first = frameInNewDocument(db);
    const UID second = frame(*db, spreadLayer(*db, 0), {100, 300, 300, 400});
    std::vector<std::unique_ptr<goxPageItem>> items;
    items.push_back(inKOVALogicUtils::createPageItem(UIDRef(db, first)));
    // A null entry between two real ones must be passed over. It may neither stop the deletion nor
    // split it into two commands.
    items.push_back(nullptr);
    items.push_back(inKOVALogicUtils::createPageItem(UIDRef(db, second)));
    markCommands();
    inKOVADocumentHelper(db->GetRootRef()).destroyItems(items);
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_FALSE(db->IsValidUID(first));
    EXPECT_FALSE(db->IsValidUID(second));

    Database* cat = catalogue();
    ASSERT_NE(cat, nullptr);
    // The old entries still refer to the first document, whose frames are gone. They must not be
    // in the list when the second document is asked to delete.
    items.clear();
    for (UID item : {cat::kGroup, cat::kFrame})  // the group lies on the locked "Products" layer
        items.push_back(inKOVALogicUtils::createPageItem(UIDRef(cat, item)));
    kovatest::CachedLog log;
    // The frame that the host refuses stands first in the list, so this also shows that the
    // deletion goes on after a refusal instead of ending there.
    inKOVADocumentHelper(cat->GetRootRef()).destroyItems(items);
    EXPECT_TRUE(cat->IsValidUID(cat::kGroup));
    EXPECT_FALSE(cat->IsValidUID(cat::kFrame));
}

TEST_F(PageItemHelperTest, ItemsBelowTextTakeTheLayerOfTheirTextsLastFrame)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    kovatest::CachedLog log;
    // The layer name can be asked for with a reference alone, without building a helper. The empty
    // log shows that an item inside text is an ordinary case and not reported as an error.
    EXPECT_EQ(inKOVAPageItemHelper::getLayerName(UIDRef(db, cat::kInline)), L"Layer 1");
    EXPECT_TRUE(log.empty());
}

TEST_F(PageItemHelperTest, PageIndexAndSpreadNumber)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    struct Case {
        UID item;
        int page, spread;
    };
    // Both numbers start at 0, which leaves -1 free for an item that has none. The page index runs
    // through the whole document and does not restart with a spread: the last item is on page 4
    // but on spread 2. The second item lies inside a group, so its place must be found through its
    // parent.
    for (const Case& c : std::vector<Case>{{cat::kFrame, 0, 0}, {cat::kGroupA, 1, 1}, {cat::kStoryFrameB, 4, 2}}) {
        inKOVAPageItemHelper helper(UIDRef(db, c.item));
        EXPECT_EQ(helper.getPageIndex(), c.page) << c.item;
        EXPECT_EQ(helper.getSpreadNumber(), c.spread) << c.item;
    }
}

// A host that pastes copies with an offset: after each copy command, the last item of the armed
// parent moves right and down by the offset.
struct PasteOffset {
    // The hook is a lambda without captures, so it reaches the parent and the offset through this
    // single shared instance, and later calls of arm() change what the installed hook does.
    static PasteOffset& it()
    {
        static PasteOffset offset;
        return offset;
    }
    // Call this right before the copy and again with kInvalidUID right after it. The hook compares
    // only the UID with the target database, so while armed it would also act on another document
    // that has an item with that UID.
    void arm(UID parentUID, double by)
    {
        // A static local is initialised once, so the hook is added at the first call only. Added
        // anew by each call, it would shift a copy several times, and an offset of 5 would become
        // 10 at the second installation.
        static const bool installed = [] {
            PageItemOps::addCopyDoneHook([](Database&, Database& target) {
                PasteOffset& o = PasteOffset::it();
                const Hierarchy* h = target.query<Hierarchy>(o.parent);
                // Leaves without a change when disarmed, when the target has no such parent, or
                // when the parent is empty. The last check is needed because back() on an empty
                // list is undefined.
                if (o.parent == kInvalidUID || !h || h->children.empty())
                    return;
                // The shift is written straight into the matrix and not through a command, so it
                // does not disturb the command count of the test.
                PMMatrix& m = target.modify<Geometry>(h->children.back())->innerToParent;
                m.tx += o.offset;
                m.ty += o.offset;
            });
            return true;
        }();
        (void)installed;
        parent = parentUID;
        offset = by;
    }
    UID parent = kInvalidUID;
    double offset = 0;
};

// Offsets of 5 and 0.00005 enclose the threshold: the first must be corrected by a move, while the
// second is close enough to be left as it is.
TEST_F(PageItemHelperTest, DuplicateMovesTheCopyOntoTheSourceUnlessItIsAlmostThere)
{
    struct Case {
        double offset;
        size_t moves;
    };
    for (const Case& c : std::vector<Case>{{5, 1}, {0.00005, 0}, {0, 0}}) {
        Database* db = nullptr;
        const UID member = frameInNewDocument(db);
        const UID source = group(*db, {member});
        const UID parent = spreadLayer(*db, 0);
        PasteOffset::it().arm(parent, c.offset);
        markCommands();
        std::unique_ptr<goxPageItem> copy = inKOVAPageItemHelper(UIDRef(db, source)).duplicate();
        // Disarmed before the first assertion, because a failing ASSERT leaves the test at once
        // and would leave the hook armed for the tests that follow.
        PasteOffset::it().arm(kInvalidUID, 0);
        ASSERT_NE(copy, nullptr) << c.offset;
        EXPECT_EQ(copy->getPageItemType(), "GROUP");
        const Hierarchy* h = db->query<Hierarchy>(parent);
        ASSERT_EQ(h->GetChildCount(), 2);
        // The source was the only item on the layer, so the copy is its second child.
        const UID made = h->GetChildUID(1);
        EXPECT_TRUE(inKOVAPageItemHelper(UIDRef(db, made)).equals(copy->getHelper()));
        const PMRect from = LayoutEngine::pasteboardBounds(*db, source), to = LayoutEngine::pasteboardBounds(*db, made);
        // After a move the copy lies exactly on the source. Without one the pasted offset remains,
        // so 0.00005 is expected as the difference, and the tolerance of 1e-12 is fine enough to
        // tell it from zero.
        EXPECT_NEAR(to.left - from.left, c.moves ? 0 : c.offset, 1e-12) << c.offset;
        EXPECT_NEAR(to.top - from.top, c.moves ? 0 : c.offset, 1e-12) << c.offset;
        // The copy, then the move when one was needed.
        EXPECT_EQ(commandsSinceMark(), 1 + c.moves) << c.offset;
    }
}

TEST_F(PageItemHelperTest, DuplicateOfAGraphicFrameGivesAnAssetItem)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    const UID parent = spreadLayer(*db, 0);
    kovatest::CachedLog log;
    const std::unique_ptr<goxPageItem> copy = inKOVAPageItemHelper(UIDRef(db, item)).duplicate();
    // A cast of a null pointer gives null again, so this line also fails when no copy was made at
    // all.
    EXPECT_NE(dynamic_cast<goxPageItemAsset*>(copy.get()), nullptr);
    EXPECT_EQ(db->query<Hierarchy>(parent)->GetChildCount(), 2);
    EXPECT_EQ(log.count("Don't know how to handle that item"), 0u);
}

TEST_F(PageItemHelperTest, TheSameDataTwiceRunsOneCommand)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    inKOVAPageItemHelper helper(UIDRef(db, item));
    goxKOVAPageItemDataHolder data;
    data.setCanSplit(2);
    data.fitHeightToContent = true;
    markCommands();
    helper.setKOVAPageItemData(data);
    // The second call must compare the new data with the stored data and stop there, which keeps
    // the count at one.
    helper.setKOVAPageItemData(data);
    EXPECT_EQ(commandsSinceMark(), 1u);
    EXPECT_EQ(helper.getKOVAPageItemData(), data);
    // Comparing addresses shows that the getter hands out the data stored at the item and not a
    // copy of it.
    EXPECT_EQ(&helper.getKOVAPageItemData(), &db->query<IinKOVAPageItemData>(item)->getData());

    // A group carries page item data of its own.
    const UID g = group(*db, {item});
    kovatest::CachedLog log;
    EXPECT_EQ(&inKOVAPageItemHelper(UIDRef(db, g)).getKOVAPageItemData(), &db->query<IinKOVAPageItemData>(g)->getData());
    // The member frame was given data of its own above, but the new group answers the defaults, so
    // grouping does not pass a member's data up.
    EXPECT_EQ(inKOVAPageItemHelper(UIDRef(db, g)).getKOVAPageItemData(), goxKOVAPageItemDataHolder());
    EXPECT_TRUE(log.empty());
}

TEST_F(PageItemHelperTest, TheDocumentDataOfAPageItem)
{
    Database* db = nullptr;
    const UID item = frameInNewDocument(db);
    // The holder answered for a null pointer serves as the fallback. The comparisons below use its
    // address, since equal contents would not show whether the fallback or real document data was
    // returned.
    const goxKOVADocDataHolder& none = goxKOVAUtils::getKOVADocDataHolder(nullptr);
    goxPageItem withoutHelper;
    goxPageItem unbound(std::make_unique<inKOVAPageItemHelper>(UIDRef::gNull));
    EXPECT_EQ(&goxKOVAUtils::getKOVADocDataHolder(&withoutHelper), &none);
    EXPECT_EQ(&goxKOVAUtils::getKOVADocDataHolder(&unbound), &none);
    // Asked a second time to show that the same fallback object comes back, so references to it
    // stay comparable.
    EXPECT_EQ(&goxKOVAUtils::getKOVADocDataHolder(&unbound), &none);
    goxPageItem placed(std::make_unique<inKOVAPageItemHelper>(UIDRef(db, item)));
    EXPECT_EQ(&goxKOVAUtils::getKOVADocDataHolder(&placed),
              &db->query<IinKOVALogicDocPersistData>(db->GetRootUID())->getData());

    kovatest::CachedLog log;
    // The interface is hidden only after one successful lookup through the same item. The fallback
    // that follows shows that the answer is looked up anew and not remembered from before.
    db->hideComponent(db->GetRootUID(), IID_IINKOVALOGICDOCPERSISTDATA);
    EXPECT_EQ(&goxKOVAUtils::getKOVADocDataHolder(&placed), &none);
    EXPECT_EQ(log.count("logicDocData"), 1u);
}

TEST_F(PageItemHelperTest, TheFactoryMakesGroupsAndNoItemOfAKindWithoutModel)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    kovatest::CachedLog log;
    // A null reference gives no item and no message, so callers may pass one without checking
    // first.
    EXPECT_EQ(inKOVALogicUtils::createPageItem(UIDRef::gNull), nullptr);
    EXPECT_TRUE(log.empty());
    // A button is a group page item with its own button helper.
    std::unique_ptr<goxPageItem> button = inKOVALogicUtils::createPageItem(UIDRef(db, cat::kButton));
    EXPECT_NE(dynamic_cast<goxPageItemButton*>(button.get()), nullptr);
    EXPECT_EQ(log.count("Don't know how to handle that item"), 0u);
    // A multi-state object is a group page item with its own multi-state helper.
    std::unique_ptr<goxPageItem> mso = inKOVALogicUtils::createPageItem(UIDRef(db, cat::kMSO));
    auto* multiState = dynamic_cast<goxPageItemMultiState*>(mso.get());
    ASSERT_NE(multiState, nullptr);
    // The two helpers are reached through separate getters and must be the host classes. The casts
    // also fail if a helper is missing, since a null pointer stays null.
    EXPECT_NE(dynamic_cast<inKOVAPageItemMultiStateHelper*>(multiState->getPageItemMultiStateHelper()), nullptr);
    EXPECT_NE(dynamic_cast<inKOVAPageItemGroupHelper*>(multiState->getGroupHelper()), nullptr);
    // A group becomes a group page item with both helpers on the group.
    std::unique_ptr<goxPageItem> group = inKOVALogicUtils::createPageItem(UIDRef(db, cat::kGroup));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->getPageItemType(), "GROUP");
    EXPECT_TRUE(inKOVAPageItemHelper(UIDRef(db, cat::kGroup)).equals(group->getHelper()));
}

TEST_F(PageItemHelperTest, TheGroupHelperFollowsItsID)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    inKOVAPageItemGroupHelper helper(UIDRef::gNull);
    // The helper is built unbound and takes its group from the ID alone. Default ID data, used
    // further down, unbinds it again.
    helper.setPageItemIDData(goxPageItemIDData(UIDRef(db, cat::kGroup)));
    EXPECT_EQ(helper.getGroupRef(), UIDRef(db, cat::kGroup));
    // Setting the lock has no effect on this helper: isLocked() still answers false afterwards.
    helper.setLockState(true);
    EXPECT_FALSE(helper.isLocked());
    EXPECT_EQ(helper.resyncPageItem(nullptr), nullptr);
    helper.setPageItemIDData(goxPageItemIDData());
    EXPECT_EQ(helper.getGroupRef(), UIDRef::gNull);
}

// ---- The split-settings interface, on items that carry it ----

std::vector<std::string>& splitCalls()
{
    // The list is shared and outlives a single test, so it is handed out by reference and has to
    // be cleared before each sequence that is compared.
    return kovatest::splitSettingsCalls();
}

class SplitSettingsTest : public PageItemHelperTest {
protected:
    void SetUp() override
    {
        PageItemHelperTest::SetUp();
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs without
        // the recorder.
        ASSERT_TRUE(kovatest::registerSplitSettingsRecorder(session));
        splitCalls().clear();
    }
    // Adjusts the frame with the data, then with its position locked, then deletes it.
    std::string run(bool withInterface, int canSplit, bool fitHeight)
    {
        // Each run builds its own document by the same steps, so that the texts of two runs can be
        // compared as a whole.
        Database* db = nullptr;
        const UID item = frameInNewDocument(db);
        if (!withInterface)
            db->hideComponent(item, IinKOVASplitSettings::kIID);
        inKOVAPageItemHelper helper(UIDRef(db, item));
        goxKOVAPageItemDataHolder data;
        data.setCanSplit(canSplit);
        data.fitHeightToContent = fitHeight;
        helper.setKOVAPageItemData(data);
        helper.adjust();
        // The second adjust() meets a locked frame and must not tell the split settings again.
        // That is why the expected calls hold a single split entry although adjust() runs twice.
        lockPosition(*db, item);
        helper.adjust();
        lockPosition(*db, item, false);
        helper.destroy();
        // The text is taken after the deletion and covers the whole document, so anything left
        // behind by the split settings would show in it.
        return DocumentFile::toText(*db);
    }
};

TEST_F(SplitSettingsTest, AdjustAndDestroyTellTheSplitSettingsAndChangeNothingElse)
{
    const std::string with = run(true, 2, true);
    // A canSplit of 2 is recorded as 1, like the true of the height setting, while 0 and false are
    // recorded as 0.
    EXPECT_EQ(splitCalls(), (std::vector<std::string>{"split 11", "reset"}));
    splitCalls().clear();
    // The resulting text is ignored, because this run is only about the recorded calls.
    run(true, 0, false);
    EXPECT_EQ(splitCalls(), (std::vector<std::string>{"split 00", "reset"}));
    splitCalls().clear();
    const std::string without = run(false, 2, true);
    EXPECT_TRUE(splitCalls().empty());
    // Equal texts mean that the interface changes nothing that is written with the document. The
    // two runs differ only in the calls recorded above.
    EXPECT_EQ(with, without);
}

} // namespace

} // namespace inKOVAPageItemHelperTest
