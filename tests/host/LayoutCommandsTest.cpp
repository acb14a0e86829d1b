// The layout commands on the sample catalogue: each done, failed (code and text set, document
// unchanged) and undone by aborting its sequence; copies across documents; faults.
#include "LayoutFixture.h"

#include <algorithm>
#include <functional>
#include <tuple>

#include "host/DocumentData.h"
#include "host/FunctionCommand.h"
#include "host/HostText.h"
#include "host/StringData.h"

namespace LayoutCommandsTest {

using namespace layout_test;

namespace {

using Make = std::function<std::unique_ptr<Command>(Database&)>;

// Makes a command by class and gives it the items. The default empty list has no database and is
// not set, so commands that take their target from other data keep their own list. An unavailable
// class gives null.
std::unique_ptr<Command> command(ClassID classID, const UIDList& items = UIDList())
{
    auto c = CmdUtils::CreateCommand(classID);
    if (c && items.GetDataBase())
        c->SetItemList(items);
    return c;
}

// Like the helpers after it, this returns a maker and not a command. The arguments are captured by
// copy, so a case can be written down before its document is open, and the maker builds the
// command later for the document it is given.
Make newLayer(const std::u16string& name)
{
    return [=](Database& db) {
        auto c = command(kNewLayerCmdBoss);
        c->query<NewLayerCmdData>()->Set(db.query<LayerList>(db.GetRootUID())->GetUIDRef(), name, true, false, false,
                                         false, kInvalidUID, true, true);
        return c;
    };
}

// Serves showing and locking alike: both take one layer as the item and one flag as the data, so
// the class decides what the flag means.
Make layerFlag(ClassID cls, UID layer, bool value)
{
    return [=](Database& db) {
        auto c = command(cls, UIDList(&db, {layer}));
        c->query<BoolData>()->Set(value);
        return c;
    };
}

Make renameLayer(UID layer, const std::u16string& name)
{
    return [=](Database& db) {
        auto c = command(kRenameLayerCmdBoss, UIDList(&db, {layer}));
        c->query<StringData>()->Set(name);
        return c;
    };
}

// For commands whose whole input is the item list. The list is built inside the maker because it
// needs the database, which is not known until then.
Make items(ClassID cls, std::vector<UID> uids)
{
    return [=](Database& db) { return command(cls, UIDList(&db, uids)); };
}

// For commands that move items: the item list says what moves and the UID data says where to, a
// layer or a spread depending on the class.
Make withUID(ClassID cls, std::vector<UID> uids, UID target)
{
    return [=](Database& db) {
        auto c = command(cls, UIDList(&db, uids));
        c->query<UIDData>()->Set(UIDRef(&db, target));
        return c;
    };
}

Make duplicateLayer(UID source, UID target)
{
    return [=](Database& db) {
        auto c = command(kDuplicateLayerCmdBoss);
        c->query<DuplicateLayerCmdData>()->Set(UIDRef(&db, source), UIDRef(&db, target));
        return c;
    };
}

// The position counts the spread's own pages from 0. On a spread of two pages, 2 appends a page
// and 3 is out of range.
Make newPage(UID spread, int32_t count, int32_t position)
{
    return [=](Database& db) {
        auto c = command(kNewPageCmdBoss);
        c->query<PageCmdData>()->Set(UIDRef(&db, spread), count, position, 0, 0, kPMPageSizeNeighbor);
        return c;
    };
}

// Fills two data components, one for the spread and one for the master its pages take. Position -1
// puts the spread last, while 7 is refused because the document has three spreads.
Make newSpread(int32_t position, int32_t pages)
{
    return [=](Database& db) {
        auto c = command(kNewSpreadCmdBoss);
        c->query<NewSpreadCmdData>()->Set(db.GetRootRef(), 1, position, 0, pages, 0, 0, 0, PageSize{400, 600});
        c->query<ApplyMasterCmdData>()->Set(UIDRef(&db, cat::kMasterB), 1);
        return c;
    };
}

Make duplicateSpread(UID source)
{
    return [=](Database& db) {
        auto c = command(kDuplicateSpreadCmdBoss);
        c->query<DuplicateSpreadCmdData>()->Set(UIDRef(&db, source), UIDRef::gNull);
        return c;
    };
}

// The edges are left and right sides in pairs: {0, 100, 120, 540} gives two columns, 0 to 100 and
// 120 to 540, with 20 between them. An odd number of edges is refused.
Make columns(UID page, std::vector<double> edges)
{
    return [=](Database& db) {
        auto c = command(kSetPageColumnsCmdBoss, UIDList(&db, {page}));
        c->query<PageColumnsCmdData>()->Set(edges, false, 1, 0);
        return c;
    };
}

// Sets the section's start page, first number and the prefix B-. The pages after the start count
// on from that number.
Make section(UID sectionUID, UID startPage, int32_t number)
{
    return [=](Database& db) {
        auto c = command(kModifySectionSettingsCmdBoss, UIDList(&db, {sectionUID}));
        c->query<SectionCmdData>()->Set(db.GetRootRef(), startPage, number, u"B-", u"", 0, 0, 0);
        return c;
    };
}

Make docSetup(double width, double height)
{
    return [=](Database& db) {
        auto c = command(kDocSetupCmdBoss);
        c->query<DocSetupCmdData>()->Set(db.GetRootRef(), PageSize{width, height, 1.0, 1.0, 0});
        return c;
    };
}

// Space 0 measures on the pasteboard and space 1 in the item's parent; a case below has 2 refused.
// The matrix is applied about the given point, which makes no difference when it just moves the
// items.
Make transform(std::vector<UID> uids, int32_t spaceKind, const PMPoint& about, const PMMatrix& m)
{
    return [=](Database& db) {
        auto c = command(kTransformPageItemsCmdBoss, UIDList(&db, uids));
        c->query<TransformCmdData>()->Set(CoordinateSpace{spaceKind, {}}, about, m, 2);
        return c;
    };
}

Make setBounds(UID item, const PMRect& r)
{
    return [=](Database& db) {
        auto c = command(kSetBoundingBoxCmdBoss, UIDList(&db, {item}));
        c->query<BoundsCmdData>()->Set({r}, CoordinateSpace{0, {}}, BoundsUtils::kPathBounds);
        return c;
    };
}

Make copy(std::vector<UID> uids, UID target, const PMPoint& offset)
{
    return [=](Database& db) {
        auto c = command(kCopyCmdBoss);
        // The command gets a bare pointer to the handler and is processed after this function has
        // returned. Being static, the handler is still there then, and the makers share it.
        static const auto handler = CreateObject<DataExchangeHandler>(kDataExchangeHandlerBoss);
        c->query<CopyCmdData>()->Set(c.get(), new UIDList(&db, uids), UIDRef(&db, target), handler.get());
        c->query<CopyCmdData>()->SetOffset(offset);
        return c;
    };
}

// The rectangle is in the coordinates of the parent layer, not of the pasteboard, so on the first
// spread the frame lies 144 further right there than the numbers say.
Make newFrame(UID parent, const PMRect& r)
{
    return [=](Database& db) {
        auto c = command(kNewPageItemCmdBoss);
        c->query<NewPageItemCmdData>()->Set(kSplineItemBoss, UIDRef(&db, parent), r);
        return c;
    };
}

// The utility builds the command itself, so this maker does not go through command() as the others
// do.
Make fillColour(UID item, UID swatch)
{
    return [=](Database& db) {
        UIDList list(&db, {item});
        return QueryUtils<GraphicAttrUtils>()->CreateFillColorCommand(swatch, &list, true, true);
    };
}

// One row of the table: a command that must work, what to look at once it is done, a command of
// the same kind that must fail, and a part of the error text the failure must leave.
struct CommandCase {
    const char* name;
    Make make;
    std::function<void(Database&, Command&)> check;
    Make failing;
    std::u16string failText;
};

} // namespace

// Puts each row through the same course. The good command runs in a sequence, is checked while its
// changes are in place and is undone by the abort. The failing one then runs on the restored
// document with no sequence around it, so it has to leave no trace by itself. Both ends are
// compared with one text taken at the start.
TEST_F(LayoutTest, EachCommandIsDoneFailsCleanlyAndIsUndoneByAborting)
{
    const CommandCase cases[] = {
        {"new layer", newLayer(u"Prices"),
         [](Database& db, Command& c) {
             // The catalogue has four layers, so this makes five. The layer also has to appear on
             // the ordinary spreads and on the masters, and one of each is looked at.
             EXPECT_EQ(layers(db).GetCount(), 5);
             EXPECT_EQ(db.query<DocumentLayer>(c.GetItemList()[0])->GetName(), u"Prices");
             EXPECT_NE(db.query<Spread>(cat::kSpread3)->QueryLayer(c.GetItemList()[0]), nullptr);
             EXPECT_NE(db.query<Spread>(cat::kMasterA)->QueryLayer(c.GetItemList()[0]), nullptr);
         },
         newLayer(u"Products"), u"taken"},
        {"show layer", layerFlag(kShowLayerCmdBoss, cat::kNotes, true),
         [](Database& db, Command&) { EXPECT_TRUE(db.query<DocumentLayer>(cat::kNotes)->IsVisible()); },
         layerFlag(kShowLayerCmdBoss, 5, true), u"user layers"},
        {"lock layer", layerFlag(kLockLayerCmdBoss, cat::kProducts, false),
         [](Database& db, Command&) { EXPECT_FALSE(db.query<DocumentLayer>(cat::kProducts)->IsLocked()); },
         layerFlag(kLockLayerCmdBoss, cat::kFrame, true), u"user layers"},
        {"rename layer", renameLayer(cat::kLayer1, u"Base"),
         [](Database& db, Command&) { EXPECT_EQ(layers(db).FindByName(u"Base"), cat::kLayer1); },
         renameLayer(cat::kLayer1, u"Notes"), u"taken"},
        {"delete layer", items(kDeleteLayerCmdBoss, {cat::kNotes}),
         [](Database& db, Command&) {
             EXPECT_EQ(layers(db).GetCount(), 3);
             // Deleting the layer takes the items on it and each spread's own part of it along,
             // not just the entry in the layer list.
             EXPECT_FALSE(db.IsValidUID(cat::kNote));
             EXPECT_FALSE(db.IsValidUID(cat::kSpread3Notes));
         },
         items(kDeleteLayerCmdBoss, {cat::kProducts}), u"locked"},
        {"duplicate layer", duplicateLayer(cat::kLayer1, cat::kNotes),
         [](Database& db, Command&) {
             // UID 32 is what the frame's spread holds for Notes; the move to that layer below
             // ends in the same parent. The copy is an item of its own in the place of the
             // original.
             const Hierarchy* notes = db.query<Hierarchy>(32);
             ASSERT_EQ(notes->GetChildCount(), 1);
             EXPECT_EQ(pasteboard(db, notes->GetChildUID(0)), pasteboard(db, cat::kFrame));
         },
         duplicateLayer(cat::kLayer1, cat::kProducts), u"locked"},
        {"move to layer", withUID(kMoveToLayerCmdBoss, {cat::kFrame}, cat::kNotes),
         [](Database& db, Command&) { EXPECT_EQ(db.query<Hierarchy>(cat::kFrame)->GetParentUID(), 32u); },
         withUID(kMoveToLayerCmdBoss, {cat::kFrame}, cat::kProducts), u"locked"},
        {"new page", newPage(cat::kSpread2, 1, 2),
         [](Database& db, Command& c) {
             EXPECT_EQ(pages(db).GetPageCount(), 6);
             const UID page = c.GetItemList()[0];
             // Index 3 counts through the document: one page on the first spread, two on the
             // second, then the new one.
             EXPECT_EQ(pages(db).GetPageIndex(page), 3);
             EXPECT_EQ(*db.query<Margins>(page), *db.query<Margins>(cat::kPage2));  // copied from its neighbour
             // The page takes its neighbour's size, 612 by 792. Its left edge is 144 + 2 x 612 =
             // 1368, just after the two pages that were there.
             EXPECT_EQ(pasteboard(db, page), (PMRect{1368, 864, 1980, 1656}));
             // The spreads stay stacked, each beginning where the one above ends.
             EXPECT_EQ(pasteboard(db, cat::kSpread3).top, pasteboard(db, cat::kSpread2).bottom);
         },
         newPage(cat::kSpread2, 1, 3), u"out of range"},
        {"delete pages", items(kDeletePageCmdBoss, {cat::kPage1, cat::kPage2}),
         [](Database& db, Command&) {
             // Both pages of the second spread are deleted, and the spread goes with them: three
             // become two.
             EXPECT_EQ(spreads(db).GetSpreadCount(), 2);
             EXPECT_FALSE(db.IsValidUID(cat::kGroup));  // the items the pages owned went with them
             EXPECT_EQ(pasteboard(db, cat::kSpread3).top, 828);  // moved up into the gap
             std::u16string s;
             pages(db).GetPageString(cat::kPage3, &s, true);
             EXPECT_EQ(s, u"A-12");
         },
         items(kDeletePageCmdBoss, {cat::kPage0, cat::kPage1, cat::kPage2, cat::kPage3, cat::kPage4}), u"at least one page"},
        {"new spread", newSpread(-1, 2),
         [](Database& db, Command& c) {
             // The document had spreads 0 to 2, so the new last one is number 3.
             EXPECT_EQ(spreads(db).GetNthSpreadUID(3), c.GetItemList()[0]);
             const Spread* spread = db.query<Spread>(c.GetItemList()[0]);
             ASSERT_EQ(spread->GetNumPages(), 2);
             // The bounding box is in the page's own coordinates, so the second page also starts
             // at 0 and not at 400.
             EXPECT_EQ(spread->QueryNthPageGeometry(1)->GetBoundingBox(), (PMRect{0, 0, 400, 600}));
             EXPECT_EQ(db.query<MasterPage>(spread->GetNthPageUID(0))->GetMasterSpreadUID(), cat::kMasterB);
         },
         newSpread(7, 2), u"out of range"},
        {"duplicate spread", duplicateSpread(cat::kSpread2),
         [](Database& db, Command& c) {
             const UID copy = c.GetItemList()[0];
             // The copy is placed right after its source, which is number 1.
             EXPECT_EQ(spreads(db).GetSpreadIndex(copy), 2);
             const Hierarchy* products = db.query<Hierarchy>(db.query<Spread>(copy)->QueryLayer(cat::kProducts)->GetUID());
             ASSERT_EQ(products->GetChildCount(), 1);
             EXPECT_GT(products->GetChildUID(0), cat::kMasterRight);  // a fresh UID
             EXPECT_EQ(db.query<Columns>(db.query<Spread>(copy)->GetNthPageUID(0))->GetNumberColumns(), 2);
         },
         duplicateSpread(cat::kPage0), u"must be a spread"},
        {"delete spread", items(kDeleteSpreadCmdBoss, {cat::kSpread1}),
         [](Database& db, Command&) {
             EXPECT_EQ(pages(db).GetPageCount(), 4);
             // The section began on the page that is deleted with its spread. It is not lost but
             // starts on the next page that stays.
             EXPECT_EQ(db.query<Section>(cat::kSection1)->GetStartPageUID(), cat::kPage1);
         },
         items(kDeleteSpreadCmdBoss, {cat::kSpread1, cat::kSpread2, cat::kSpread3}), u"at least one spread"},
        {"set columns", columns(cat::kPage0, {0, 100, 120, 540}),
         [](Database& db, Command&) { EXPECT_EQ(db.query<Columns>(cat::kPage0)->GetNumberColumns(), 2); },
         columns(cat::kPage0, {0, 100, 120}), u"pairs"},
        {"section settings", section(cat::kSection2, cat::kPage2, 20),
         [](Database& db, Command&) {
             std::u16string s;
             pages(db).GetPageString(cat::kPage4, &s, true);
             // The section starts at kPage2 with 20, so kPage3 is 21 and kPage4 is 22.
             EXPECT_EQ(s, u"B-22");
         },
         section(cat::kSection2, cat::kPage0, 20), u"out of range"},
        {"document setup", docSetup(500, 700),
         [](Database& db, Command&) {
             EXPECT_EQ(db.query<Geometry>(cat::kPage4)->GetBoundingBox(), (PMRect{0, 0, 500, 700}));
             // Two pages of 500 make 1000, and the pasteboard adds 144 on either side: 1288.
             EXPECT_EQ(pasteboard(db, cat::kSpread2).right - pasteboard(db, cat::kSpread2).left, 1288);
         },
         docSetup(0, 700), u"above 0"},
        {"move to spread", withUID(kMoveToSpreadCmdBoss, {cat::kFrame}, cat::kSpread3),
         [](Database& db, Command&) {
             EXPECT_EQ(db.query<Hierarchy>(cat::kFrame)->GetParentUID(), cat::kSpread3Layer1);
             // The frame was at {216, 72, 416, 172}. The third spread lies two spread heights
             // lower, 2 x 864 = 1728, so the top becomes 72 + 1728 = 1800 while the left edge
             // stays.
             EXPECT_EQ(pasteboard(db, cat::kFrame), (PMRect{216, 1800, 416, 1900}));  // same place on its new spread
         },
         withUID(kMoveToSpreadCmdBoss, {cat::kGroup}, cat::kSpread3), u"locked"},
        {"translate", transform({cat::kFrame}, 0, {}, PMMatrix{1, 0, 0, 1, 10, 20}),
         [](Database& db, Command&) { EXPECT_EQ(pasteboard(db, cat::kFrame), (PMRect{226, 92, 426, 192})); },
         transform({cat::kGroupA}, 0, {}, PMMatrix{1, 0, 0, 1, 10, 20}), u"locked"},
        {"scale about the centre in parent space", transform({cat::kFrame}, 1, {172, 122}, PMMatrix{0.5, 0, 0, 0.5, 0, 0}),
         [](Database& db, Command&) {
             // In its parent's space the frame is {72, 72, 272, 172}, with its centre at (172,
             // 122). Half the size about that point gives 172 - 50 = 122 to 222 across and 122 -
             // 25 = 97 to 147 down.
             EXPECT_EQ(QueryUtils<BoundsUtils>()->GetBounds(UIDRef(&db, cat::kFrame), {1, {}}, BoundsUtils::kPathBounds),
                       (PMRect{122, 97, 222, 147}));
         },
         transform({cat::kFrame}, 2, {}, PMMatrix{}), u"coordinates"},
        {"set bounds", setBounds(cat::kFrame, {300, 100, 500, 250}),
         [](Database& db, Command&) { EXPECT_EQ(pasteboard(db, cat::kFrame), (PMRect{300, 100, 500, 250})); },
         setBounds(cat::kFrame, {300, 100, 200, 250}), u"inverted"},
        {"delete", items(kDeleteCmdBoss, {cat::kMSO}),
         [](Database& db, Command&) {
             EXPECT_FALSE(db.IsValidUID(cat::kMSO));
             // An item inside the object goes with it, while the two story frames beside it stay
             // in their order.
             EXPECT_FALSE(db.IsValidUID(60));
             EXPECT_EQ(db.query<Hierarchy>(cat::kSpread3Layer1)->children, (std::vector<UID>{cat::kStoryFrameA, cat::kStoryFrameB}));
         },
         items(kDeleteCmdBoss, {cat::kGroupA}), u"locked"},
        {"copy", copy({cat::kFrame}, cat::kSpread3Layer1, {5, 5}),
         [](Database& db, Command& c) {
             ASSERT_EQ(c.GetItemList().size(), 1u);
             // The same step down as for the move to this spread, plus the offset: 216 + 5 = 221
             // and 72 + 1728 + 5 = 1805.
             EXPECT_EQ(pasteboard(db, c.GetItemList()[0]), (PMRect{221, 1805, 421, 1905}));
             // Within one document the copy keeps the source's swatch; no new one is needed.
             EXPECT_EQ(db.query<GraphicStyle>(c.GetItemList()[0])->fillSwatch, cat::kRed);
         },
         copy({cat::kFrame}, cat::kSpread2Products, {}), u"locked"},
        {"new frame", newFrame(cat::kSpread1Layer1, {10, 20, 110, 70}),
         [](Database& db, Command& c) {
             const UID frame = c.GetItemList()[0];
             // The layer already holds the catalogue's frame as child 0, and new items are added
             // at the end of the list.
             EXPECT_EQ(db.query<Hierarchy>(cat::kSpread1Layer1)->GetChildUID(1), frame);  // at the front
             // Across, 10 + 144 = 154; down, the layer and the pasteboard agree on this spread.
             EXPECT_EQ(pasteboard(db, frame), (PMRect{154, 20, 254, 70}));
         },
         newFrame(29, {10, 20, 110, 70}), u"user layer"},
        {"fill colour", fillColour(cat::kFrame, cat::kBlue),
         [](Database& db, Command&) { EXPECT_EQ(db.query<GraphicStyle>(cat::kFrame)->fillSwatch, cat::kBlue); },
         fillColour(cat::kFrame, cat::kFrame), u"no such swatch"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row opens a catalogue of its own, so a row that fails cannot disturb the ones after
        // it.
        Database* db = catalogue();
        ASSERT_NE(db, nullptr);
        const std::string before = text(*db);
        // Opened before the command is even made, so anything done while making it would be undone
        // as well.
        CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
        auto done = c.make(*db);
        ASSERT_NE(done, nullptr);
        ASSERT_EQ(process(done.get()), kSuccess) << HostText::toUTF8(takeError());
        // The check has to come before the abort, which removes what it looks at. It may also use
        // the command's item list, where commands that make something leave the new UIDs.
        c.check(*db, *done);
        CmdUtils::AbortCommandSequence(sequence);
        EXPECT_TRUE(sameAs(*db, before)) << "the abort left changes";

        auto failing = c.failing(*db);
        EXPECT_EQ(process(failing.get()), kFailure);
        const std::u16string error = takeError();
        // A part of the text is enough, so the wording around it may change without touching the
        // table.
        EXPECT_NE(error.find(c.failText), std::u16string::npos) << HostText::toUTF8(error);
        EXPECT_TRUE(sameAs(*db, before)) << "the failed command left changes";
    }
}

// Deleting one page of a spread closes the spread up; the items of the pages that stay keep
// their place on their page.
TEST_F(LayoutTest, ItemsStayOnTheirPageWhenAnotherPageOfTheSpreadIsDeleted)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    // Taking the left page makes the right one move over, while taking the right page leaves the
    // left one where it is. Both must keep their items in place.
    for (UID doomed : {cat::kPage1, cat::kPage2}) {
        SCOPED_TRACE(doomed);
        std::vector<std::pair<UID, UID>> kept;  // item, its page
        struct Collect : ItemManipulator {
            const Database* db;
            UID doomed;
            std::vector<std::pair<UID, UID>>* kept;
            bool ManipulateItem(const Hierarchy* item) override
            {
                const UID page = LayoutEngine::owningPage(*db, item->GetUID());
                // Items of the doomed page go with it, and items that are on no page have nothing
                // to keep their place against, so both are left out.
                if (page != doomed && page != kInvalidUID)
                    kept->emplace_back(item->GetUID(), page);
                return true;
            }
        } collect;
        collect.db = db;
        collect.doomed = doomed;
        collect.kept = &kept;
        db->query<Spread>(cat::kSpread2)->VisitItems(collect);
        ASSERT_FALSE(kept.empty());
        std::vector<PMPoint> offsets;
        // Places are noted relative to the page because the page itself may move on the
        // pasteboard. The offsets are in the order of kept, and the loop below matches them by
        // index.
        for (const auto& [item, page] : kept)
            offsets.push_back({pasteboard(*db, item).left - pasteboard(*db, page).left,
                               pasteboard(*db, item).top - pasteboard(*db, page).top});

        auto remove = items(kDeletePageCmdBoss, {doomed})(*db);
        ASSERT_EQ(process(remove.get()), kSuccess);
        for (size_t i = 0; i < kept.size(); ++i) {
            const auto& [item, page] = kept[i];
            EXPECT_EQ(LayoutEngine::owningPage(*db, item), page);
            EXPECT_DOUBLE_EQ(pasteboard(*db, item).left - pasteboard(*db, page).left, offsets[i].x);
            EXPECT_DOUBLE_EQ(pasteboard(*db, item).top - pasteboard(*db, page).top, offsets[i].y);
        }
        // Back to the catalogue for the other page.
        session.closeDocument(db);
        // The test closes the document itself, so its entry at the end of the list goes too before
        // the catalogue is opened again.
        opened.pop_back();
        db = catalogue();
        ASSERT_NE(db, nullptr);
    }
}

// Document setup with one page per spread, not run by a new-document action: every spread of the
// catalogue is laid out one page wide, pages in the same order, each item on its page and in the
// same place there; aborting the sequence restores the spreads. Run by a new-document action (the
// command's default) it only sets the preference, which the file keeps.
TEST_F(LayoutTest, OnePagePerSpreadSplitsTheSpreadsUnlessANewDocumentAsks)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const UID workspace = db->query<DocumentData>(db->GetRootUID())->workspace;
    // Passes the present page size back, so that the number of pages per spread is what changes.
    // The preferences are looked up at each call because an earlier call or an abort may have
    // changed them.
    const auto setup = [&](int32_t pagesPerSpread, bool invokedByNew) {
        const PageSetupPrefs* prefs = db->query<PageSetupPrefs>(workspace);
        auto c = command(kDocSetupCmdBoss);
        c->query<DocSetupCmdData>()->Set(db->GetRootRef(), PageSize{prefs->width, prefs->height, 1.0, 1.0, 0},
                                         pagesPerSpread);
        c->query<BoolData>()->Set(invokedByNew);
        return process(c.get());
    };
    std::vector<UID> pageOrder;
    for (int32_t i = 0; i < pages(*db).GetPageCount(); ++i)
        pageOrder.push_back(pages(*db).GetNthPageUID(i));
    struct Collect : ItemManipulator {
        const Database* db;
        // Holds values and not pointers, so the list stays usable after the spreads have been
        // rebuilt.
        std::vector<std::tuple<UID, UID, PMPoint>> items;  // item, page, offset from the page
        bool ManipulateItem(const Hierarchy* item) override
        {
            const UID page = LayoutEngine::owningPage(*db, item->GetUID());
            if (page != kInvalidUID)
                items.emplace_back(item->GetUID(), page,
                                   PMPoint{pasteboard(*db, item->GetUID()).left - pasteboard(*db, page).left,
                                           pasteboard(*db, item->GetUID()).top - pasteboard(*db, page).top});
            return true;
        }
    } collect;
    collect.db = db;
    // The items of all three spreads are gathered into one list while the old layout still stands;
    // it is what the new layout is measured against.
    for (int32_t i = 0; i < spreads(*db).GetSpreadCount(); ++i)
        db->query<Spread>(spreads(*db).GetNthSpreadUID(i))->VisitItems(collect);
    ASSERT_EQ(spreads(*db).GetSpreadCount(), 3);
    const std::string before = text(*db);

    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(setup(1, false), kSuccess) << HostText::toUTF8(takeError());
    EXPECT_EQ(db->query<PageSetupPrefs>(workspace)->GetPagesPerSpread(), 1);
    // Three spreads with five pages in all become five spreads with one page each.
    ASSERT_EQ(spreads(*db).GetSpreadCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        const Spread* spread = db->query<Spread>(spreads(*db).GetNthSpreadUID(i));
        ASSERT_EQ(spread->GetNumPages(), 1);
        EXPECT_EQ(spread->GetNthPageUID(0), pageOrder[static_cast<size_t>(i)]);
    }
    for (const auto& [item, page, offset] : collect.items) {
        SCOPED_TRACE(item);
        // An item must have moved to the spread its page is now on. The right place on the
        // pasteboard alone would not show that.
        EXPECT_EQ(LayoutEngine::spreadOfItem(*db, item), LayoutEngine::spreadOfPage(*db, page));
        EXPECT_EQ(LayoutEngine::owningPage(*db, item), page);
        EXPECT_DOUBLE_EQ(pasteboard(*db, item).left - pasteboard(*db, page).left, offset.x);
        EXPECT_DOUBLE_EQ(pasteboard(*db, item).top - pasteboard(*db, page).top, offset.y);
    }
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_TRUE(sameAs(*db, before)) << "the abort left changes";

    // A negative number of pages is refused before anything changes, so the text is still the one
    // from the start.
    EXPECT_EQ(setup(-1, false), kFailure);
    EXPECT_NE(takeError().find(u"pages per spread"), std::u16string::npos);
    EXPECT_TRUE(sameAs(*db, before));
    // The catalogue's text has no such field: one page per spread is the default and is left out.
    // That is why the rereading at the end uses 2.
    EXPECT_EQ(before.find("pagesPerSpread"), std::string::npos) << "one page per spread is not written";

    // With the flag set the command stores the number and leaves the three spreads alone, for 2 as
    // well as for 1.
    ASSERT_EQ(setup(2, true), kSuccess);
    EXPECT_EQ(spreads(*db).GetSpreadCount(), 3);
    ASSERT_EQ(setup(1, true), kSuccess);
    EXPECT_EQ(spreads(*db).GetSpreadCount(), 3) << "a new document lays out its own pages";
    ASSERT_EQ(setup(2, true), kSuccess);
    std::string error;
    auto reread = DocumentFile::fromText(text(*db), session.registry(), session.commands().journal(), error);
    ASSERT_NE(reread, nullptr) << error;
    EXPECT_EQ(reread->query<PageSetupPrefs>(workspace)->GetPagesPerSpread(), 2);
}

TEST_F(LayoutTest, TheLastUserLayerAndLockedPositionsRefuseChanges)
{
    Database* db = newDocument();
    // Layer 1 of a new document is its one user layer; the entry at index 0 is not a user layer
    // and does not count.
    auto remove = items(kDeleteLayerCmdBoss, {layers(*db).GetNthLayerUID(1)})(*db);
    EXPECT_EQ(process(remove.get()), kFailure);
    EXPECT_EQ(takeError(), u"delete layer: the last user layer cannot be deleted");

    // A member of a position-locked group cannot move; the group's other changes still work.
    db = catalogue();
    ASSERT_NE(db, nullptr);
    const UID state = 57;
    // The lock is put on the group, while the move below names its member 58. The refusal
    // therefore shows that a lock higher up holds for the items inside.
    FunctionCommand lock([&](Command&) { db->modify<LockPosition>(state)->positionLocked = true; });
    ASSERT_EQ(process(&lock), kSuccess);
    auto move = transform({58}, 0, {}, PMMatrix{1, 0, 0, 1, 5, 0})(*db);
    EXPECT_EQ(process(move.get()), kFailure);
    EXPECT_EQ(takeError(), u"transform: the position is locked");
    // The lock covers the position alone, so filling the same member with another colour goes
    // through.
    auto colour = fillColour(58, cat::kBlue)(*db);
    EXPECT_EQ(process(colour.get()), kSuccess);
}

// A frame anchored in text (and what it holds) is resized and transformed like any page item; the
// inline object that anchors it is none.
TEST_F(LayoutTest, FramesAnchoredInTextAreResizedAndTransformed)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const PMRect before = pasteboard(*db, cat::kInlineFrame);
    // The top left corner is kept and the far corner set 60 across and 45 down, so the size can be
    // checked without knowing where the text has put the frame.
    auto resize = setBounds(cat::kInlineFrame, {before.left, before.top, before.left + 60, before.top + 45})(*db);
    ASSERT_EQ(process(resize.get()), kSuccess);
    EXPECT_DOUBLE_EQ(pasteboard(*db, cat::kInlineFrame).Width(), 60);
    EXPECT_DOUBLE_EQ(pasteboard(*db, cat::kInlineFrame).Height(), 45);
    const PMRect resized = pasteboard(*db, cat::kInlineFrame);
    // Half size about the frame's own top left corner: the width goes from 60 to 30 and the corner
    // stays.
    auto scale = transform({cat::kInlineFrame}, 0, {resized.left, resized.top}, PMMatrix{0.5, 0, 0, 0.5, 0, 0})(*db);
    ASSERT_EQ(process(scale.get()), kSuccess);
    EXPECT_DOUBLE_EQ(pasteboard(*db, cat::kInlineFrame).Width(), 30);
    // The inline object ties the frame to the text and is not a page item, so the same command
    // refuses it.
    auto anchor = transform({cat::kInline}, 0, {}, PMMatrix{1, 0, 0, 1, 5, 0})(*db);
    EXPECT_EQ(process(anchor.get()), kFailure);
    EXPECT_EQ(takeError(), u"transform: the item list must hold page items");
}

TEST_F(LayoutTest, SettingAMasterDirectlyIsUndoneWithItsSequence)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const MasterPage* master = db->query<MasterPage>(cat::kPage0);
    EXPECT_EQ(master->GetState(), 1);
    EXPECT_EQ(db->query<MasterPage>(19)->GetState(), 0);  // a master spread's page
    CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
    // The master is set on the component itself, with no command made by the test, and yet the
    // abort below takes it back.
    EXPECT_TRUE(master->SetMasterSpreadUID(cat::kMasterB, -1));
    EXPECT_EQ(db->query<MasterPage>(cat::kPage0)->GetMasterSpreadUID(), cat::kMasterB);
    // A frame is not a master spread. The call says so with false, and the master set just before
    // is left to the abort.
    EXPECT_FALSE(db->query<MasterPage>(cat::kPage0)->SetMasterSpreadUID(cat::kFrame, -1));
    CmdUtils::AbortCommandSequence(sequence);
    EXPECT_EQ(db->query<MasterPage>(cat::kPage0)->GetMasterSpreadUID(), cat::kMasterA);
}

TEST_F(LayoutTest, CopiesAcrossDocumentsMapSwatchesAndKeepStackingOrder)
{
    Database* source = catalogue();
    ASSERT_NE(source, nullptr);
    Database* target = newDocument();
    const UID targetLayer =
        spreads(*target).QueryNthSpread(0)->QueryLayer(layers(*target).FindByName(u"Layer 1"))->GetUID();
    const UID blackBefore = QueryUtils<SwatchUtils>()->FindSwatch(target, u"[Black]");
    // Noted before copying, so that the copies can be recognised as new by their UIDs being no
    // lower than this one.
    const UID firstNew = target->nextUID();
    auto handler = CreateObject<DataExchangeHandler>(kDataExchangeHandlerBoss);
    auto c = CmdUtils::CreateCommand(kCopyCmdBoss);
    // Listed front to back: the copies come in the sources' stacking order all the same.
    c->query<CopyCmdData>()->Set(c.get(), new UIDList(source, {cat::kGroupB, cat::kGroupA}), UIDRef(target, targetLayer),
                                 handler.get());
    c->query<CopyCmdData>()->SetOffset({0, 100});
    ASSERT_EQ(process(c.get()), kSuccess) << HostText::toUTF8(takeError());
    ASSERT_EQ(c->GetItemList().size(), 2u);
    // The list named group B first, but the results come as A and then B, the order in which the
    // sources are stacked. Making them in that order also gives A the lower UID.
    const UID copyA = c->GetItemList()[0], copyB = c->GetItemList()[1];
    EXPECT_GE(copyA, firstNew);
    EXPECT_GT(copyB, copyA);
    EXPECT_EQ(target->query<Hierarchy>(targetLayer)->children, (std::vector<UID>{copyA, copyB}));
    // Their place relative to the spread, moved by the offset.
    EXPECT_EQ(pasteboard(*target, copyA), (PMRect{194, 150, 294, 230}));
    // Swatches by name: Blue is made in the target; Black is the target's own.
    const UID blue = QueryUtils<SwatchUtils>()->FindSwatch(target, u"Catalogue Blue");
    EXPECT_NE(blue, kInvalidUID);
    EXPECT_EQ(target->query<GraphicStyle>(copyA)->fillSwatch, blue);
    // The tint belongs to the item's style and is copied as it is, while the swatch UID has to be
    // replaced by the target's own.
    EXPECT_EQ(target->query<GraphicStyle>(copyA)->fillTint, 50);
    EXPECT_EQ(target->query<GraphicStyle>(copyB)->strokeSwatch, blackBefore);
    // The swatch made in the target has the colour of the source's, not just its name.
    EXPECT_EQ(target->query<Swatch>(blue)->rgb, source->query<Swatch>(cat::kBlue)->rgb);
    // A group is copied with its members.
    auto group = CmdUtils::CreateCommand(kCopyCmdBoss);
    group->query<CopyCmdData>()->Set(group.get(), new UIDList(source, {cat::kMSO}), UIDRef(target, targetLayer),
                                     handler.get());
    ASSERT_EQ(process(group.get()), kSuccess);
    const UID msoCopy = group->GetItemList()[0];
    const Hierarchy* mso = target->query<Hierarchy>(msoCopy);
    ASSERT_EQ(mso->children.size(), 2u);
    EXPECT_EQ(target->GetClass(mso->children[0]), kGroupItemBoss);
    EXPECT_EQ(target->query<Hierarchy>(mso->children[1])->GetChildCount(), 1);
    // Its states name the copies of their items: the copy shows its active state, the first.
    const AppearanceList* states = target->query<AppearanceList>(msoCopy);
    ASSERT_EQ(states->GetStateCount(), 2);
    // The states refer to their items by UID. Had the source's numbers been copied unchanged, they
    // would name something else or nothing in the target document.
    EXPECT_EQ(states->states[0].item, mso->children[0]);
    EXPECT_EQ(states->states[1].item, mso->children[1]);
    ASSERT_EQ(mso->GetChildCount(), 1);
    EXPECT_EQ(mso->GetChildUID(0), mso->children[0]);
    // A copied button has behaviours of its own, with the source's data.
    auto button = CmdUtils::CreateCommand(kCopyCmdBoss);
    button->query<CopyCmdData>()->Set(button.get(), new UIDList(source, {cat::kButton}), UIDRef(target, targetLayer),
                                      handler.get());
    ASSERT_EQ(process(button.get()), kSuccess);
    const BehaviorList* behaviors = target->query<BehaviorList>(button->GetItemList()[0]);
    ASSERT_EQ(behaviors->GetBehaviorCount(), 1);
    const UID behavior = behaviors->GetNthBehavior(0);
    // The copy has a behaviour object of its own, so changing one button's URL later does not
    // touch the other.
    EXPECT_NE(behavior, source->query<BehaviorList>(cat::kButton)->GetNthBehavior(0));
    EXPECT_EQ(target->GetClass(behavior), kGoToURLBehaviorBoss);
    EXPECT_EQ(target->query<BehaviorData>(behavior)->GetURL(),
              source->query<BehaviorData>(source->query<BehaviorList>(cat::kButton)->GetNthBehavior(0))->GetURL());
    std::string error;
    // Last, the whole target is checked, since four different copies have gone into it by now.
    EXPECT_TRUE(LayoutEngine::checkStructure(*target, error)) << error;
}

// A spread's items on a page, and an item's owning page, are found from an index that follows
// the document's changes: after each step they are what a look at every item and page gives.
TEST_F(LayoutTest, ItemsOnAPageFollowMovesResizesNewFramesAndPageChanges)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    // By definition: the top-level items of the spread's layers (pages layer aside) whose bounds
    // meet the page's, in layer and stacking order; the owner is the first page of largest overlap.
    auto meetingPage = [&](UID spreadUID, int32_t pageIndex) {
        // Works the answer out the slow way from the present bounds, without asking for items by
        // page, so it can serve as the measure for the index.
        const Spread* spread = db->query<Spread>(spreadUID);
        const PMRect page = pasteboard(*db, spread->GetNthPageUID(pageIndex));
        struct Collect : ItemManipulator {
            std::vector<UID> all;
            bool ManipulateItem(const Hierarchy* item) override
            {
                all.push_back(item->GetUID());
                return true;
            }
        } collect;
        spread->VisitItems(collect);
        std::vector<UID> found;
        for (UID item : collect.all) {
            const PMRect b = pasteboard(*db, item);
            // The comparisons are strict: an item whose right edge lies exactly on the page's left
            // edge only touches it and does not count as on it.
            if (b.left < page.right && page.left < b.right && b.top < page.bottom && page.top < b.bottom)
                found.push_back(item);
        }
        return found;
    };
    auto largestOverlap = [&](UID spreadUID, UID item) {
        const Spread* spread = db->query<Spread>(spreadUID);
        const PMRect b = pasteboard(*db, item);
        UID best = kInvalidUID;
        double bestArea = 0;
        for (int32_t i = 0; i < spread->GetNumPages(); ++i) {
            const PMRect p = pasteboard(*db, spread->GetNthPageUID(i));
            const double w = std::min(b.right, p.right) - std::max(b.left, p.left);
            const double h = std::min(b.bottom, p.bottom) - std::max(b.top, p.top);
            // Both sides must be positive by themselves, because two negative ones would multiply
            // to a positive area. The strict comparison keeps the earlier page when two overlap
            // equally, and an item that meets no page gets the invalid UID.
            if (w > 0 && h > 0 && w * h > bestArea) {
                bestArea = w * h;
                best = spread->GetNthPageUID(i);
            }
        }
        return best;
    };
    auto onPage = [&](UID spreadUID, int32_t pageIndex) {
        // Asks the spread itself; this is the answer under test. The UIDs keep the order they are
        // given in, so a wrong stacking order fails as well.
        UIDList items(db);
        db->query<Spread>(spreadUID)->GetItemsOnPage(pageIndex, &items, false, false, true);
        return items.uids();
    };
    // Compares what the document answers with what a full look gives, for the page list and for
    // each page of each spread. It reads everything anew, so it can be called at any moment, even
    // in the middle of a sequence.
    auto checkAll = [&] {
        // The document's page list answers as its spreads read page by page.
        std::vector<UID> inOrder;
        for (UID spreadUID : spreads(*db).spreads)
            for (int32_t i = 0; i < db->query<Spread>(spreadUID)->GetNumPages(); ++i)
                inOrder.push_back(db->query<Spread>(spreadUID)->GetNthPageUID(i));
        ASSERT_EQ(pages(*db).GetPageCount(), static_cast<int32_t>(inOrder.size()));
        for (int32_t i = 0; i < static_cast<int32_t>(inOrder.size()); ++i) {
            EXPECT_EQ(pages(*db).GetNthPageUID(i), inOrder[static_cast<size_t>(i)]);
            EXPECT_EQ(pages(*db).GetPageIndex(inOrder[static_cast<size_t>(i)]), i);
        }
        for (UID spreadUID : spreads(*db).spreads) {
            const Spread* spread = db->query<Spread>(spreadUID);
            for (int32_t i = 0; i < spread->GetNumPages(); ++i) {
                SCOPED_TRACE(testing::Message() << "spread " << spreadUID << " page " << i);
                EXPECT_EQ(onPage(spreadUID, i), meetingPage(spreadUID, i));
                UIDList withPage(db);
                spread->GetItemsOnPage(i, &withPage, true, false, false);
                // With the pages layer included the page itself must come first, ahead of the
                // items that lie on it.
                ASSERT_FALSE(withPage.uids().empty());
                EXPECT_EQ(withPage.uids().front(), spread->GetNthPageUID(i));
                for (UID item : meetingPage(spreadUID, i))
                    EXPECT_EQ(LayoutEngine::owningPage(*db, item), largestOverlap(spreadUID, item)) << item;
            }
        }
    };
    // Processes one maker's command on the open document. A failure ends this helper but not the
    // step that called it.
    auto run = [&](const Make& make) {
        auto c = make(*db);
        ASSERT_EQ(process(c.get()), kSuccess) << HostText::toUTF8(takeError());
    };
    // Taken once at the start and used as the distance from one page to the next; none of the
    // steps changes the page size.
    const double width = pasteboard(*db, cat::kPage2).Width();
    // The frame of the multi-state object's first state, a group of its own.
    constexpr UID kMSOStateFrame = 58;
    // Filled in by the step that makes a frame and read through a reference by later ones, so
    // those steps cannot run before it.
    UID made = kInvalidUID;
    struct Step {
        const char* name;
        std::function<void()> apply;
        std::function<void()> expect;
    };
    // The steps build on one another: each begins with the document as the one before left it, and
    // reordering or leaving one out changes what the later ones expect.
    const std::vector<Step> steps{
        {"as opened", [] {},
         [&] {
             EXPECT_EQ(onPage(cat::kSpread2, 0), (std::vector<UID>{cat::kGroup}));
             EXPECT_EQ(onPage(cat::kSpread2, 1), (std::vector<UID>{cat::kButton}));
         }},
        {"the frame of a button (a group of its own) moves onto the first page",
         [&] { run(transform({cat::kButtonFrame}, 0, {}, PMMatrix{1, 0, 0, 1, -width, 0})); },
         [&] {
             // The button's bounds are its members'.
             EXPECT_EQ(onPage(cat::kSpread2, 0), (std::vector<UID>{cat::kButton, cat::kGroup}));
             EXPECT_EQ(onPage(cat::kSpread2, 1), std::vector<UID>{});
             // The button itself was not moved, just the frame in it. A search by area must still
             // find the button there, so a member's change has to reach the object that contains
             // it.
             const std::vector<UID> meeting = LayoutEngine::objectsMeeting(*db, pasteboard(*db, cat::kPage1), false);
             EXPECT_NE(std::find(meeting.begin(), meeting.end(), cat::kButton), meeting.end());
         }},
        {"the frame moves back, and a frame in a multi-state object's state moves far down",
         [&] {
             // Undoes the step before by the opposite move, so the button is back on the second
             // page for the check.
             run(transform({cat::kButtonFrame}, 0, {}, PMMatrix{1, 0, 0, 1, width, 0}));
             run(transform({kMSOStateFrame}, 0, {}, PMMatrix{1, 0, 0, 1, 0, 5000}));
         },
         [&] {
             EXPECT_EQ(onPage(cat::kSpread2, 1), (std::vector<UID>{cat::kButton}));
             // The object is found far down, where its frame now is: its bounds follow the member
             // even though the frame sits one group deeper.
             EXPECT_EQ(LayoutEngine::objectsMeeting(*db, pasteboard(*db, kMSOStateFrame), false),
                       std::vector<UID>{cat::kMSO});
         }},
        {"an item moves onto the page before", [&] { run(transform({cat::kButton}, 0, {}, PMMatrix{1, 0, 0, 1, -width, 0})); },
         [&] {
             // Layer order: the button is on the first layer, the group on Products.
             EXPECT_EQ(onPage(cat::kSpread2, 0), (std::vector<UID>{cat::kButton, cat::kGroup}));
             EXPECT_EQ(onPage(cat::kSpread2, 1), std::vector<UID>{});
             // The owner follows the move along with the page's items, since both answers come
             // from the same bounds.
             EXPECT_EQ(LayoutEngine::owningPage(*db, cat::kButton), cat::kPage1);
         }},
        {"a new frame across both pages",
         [&] {
             // With pages 612 wide the frame runs from 562 to 762: 50 lie on the first page and
             // 150 on the second. The overlaps are 50 x 100 = 5000 and 150 x 100 = 15000, so the
             // second page owns it.
             made = makeFrame(*db, cat::kSpread2Layer1, {width - 50, 100, width + 150, 200});
             ASSERT_NE(made, kInvalidUID);
         },
         [&] {
             EXPECT_EQ(onPage(cat::kSpread2, 1), std::vector<UID>{made});
             EXPECT_EQ(LayoutEngine::owningPage(*db, made), cat::kPage2);
         }},
        {"the new frame resized onto the first page alone", [&] { run(setBounds(made, {10, 100, 60, 200})); },
         [&] { EXPECT_EQ(onPage(cat::kSpread2, 1), std::vector<UID>{}); }},
        {"two pages inserted before the spread's first page", [&] { run(newPage(cat::kSpread2, 2, 0)); },
         [&] {
             EXPECT_EQ(db->query<Spread>(cat::kSpread2)->GetNumPages(), 4);
             // The page that was first now has two pages before it, so its number in the spread is
             // 2.
             EXPECT_EQ(db->query<Spread>(cat::kSpread2)->GetNthPageUID(2), cat::kPage1);
         }},
        {"moves and a page insertion undone",
         [&] {
             CommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
             run(transform({cat::kButton, made}, 0, {}, PMMatrix{1, 0, 0, 1, 2 * width, 0}));
             run(newPage(cat::kSpread2, 1, 1));
             // Checks once while the changes are in place; the loop checks again after the abort.
             // The index has to follow the changes on the way in and on the way back.
             checkAll();
             CmdUtils::AbortCommandSequence(sequence);
         },
         [&] { EXPECT_EQ(db->query<Spread>(cat::kSpread2)->GetNumPages(), 4); }},
        {"a frame over the whole pasteboard and one far out",
         [&] {
             // Extreme sizes and distances: one frame meets each page at once and the other none.
             // No result is written out here, because the comparison in checkAll covers it.
             ASSERT_NE(makeFrame(*db, cat::kSpread2Layer1, {-1e6, -1e6, 1e6, 1e6}), kInvalidUID);
             ASSERT_NE(makeFrame(*db, cat::kSpread2Layer1, {1e13, 1e13, 1e13 + 10, 1e13 + 10}), kInvalidUID);
         },
         [] {}},
        {"a frame moved to and fro across pages and down the pasteboard many times",
         [&] {
             // Even rounds go right and odd ones left, each pair ending 0.5 further left: 20 pairs
             // make -10. Forty rounds of 700 make 28000 down. The single move after the loop, 10
             // right and 28000 up, brings the frame back to where it started.
             for (int i = 0; i < 40; ++i)
                 run(transform({made}, 0, {}, PMMatrix{1, 0, 0, 1, (i % 2 ? -1.0 : 1.0) * (width + 0.5 * i), 700.0}));
             run(transform({made}, 0, {}, PMMatrix{1, 0, 0, 1, 10.0, -28000.0}));
         },
         [] {}},
        {"a page deleted", [&] { run(items(kDeletePageCmdBoss, {cat::kPage1})); },
         [&] { EXPECT_EQ(db->query<Spread>(cat::kSpread2)->GetNumPages(), 3); }},
        {"the frame deleted", [&] { run(items(kDeleteCmdBoss, {cat::kButton})); },
         [&] { EXPECT_FALSE(db->IsValidUID(cat::kButton)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        // The written expectations come first, so a wrong result is reported for the named items
        // before the general comparison.
        step.expect();
        checkAll();
    }
}

TEST_F(LayoutTest, UnavailableUtilitiesComponentsAndObjects)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    // Pairs a way to take something away with a test that it is gone. The test is called twice,
    // once after the fault and once after the reset, so it must be able to run in both states.
    struct Case {
        const char* what;
        std::function<void()> breakIt;
        std::function<bool()> broken;
    };
    const Case cases[] = {
        {"layout utilities", [] { Session::current().setUtilityAvailable(IID_ILAYOUTUTILS, false); },
         [] { return QueryUtils<LayoutUtils>() == nullptr; }},
        {"layer utilities", [] { Session::current().setUtilityAvailable(IID_ILAYERUTILS, false); },
         [] { return QueryUtils<LayerUtils>() == nullptr; }},
        {"page item type utilities", [] { Session::current().setUtilityAvailable(IID_IPAGEITEMTYPEUTILS, false); },
         [] { return QueryUtils<PageItemTypeUtils>() == nullptr; }},
        {"bounds utilities (and the bounds command that needs them)",
         [] { Session::current().setUtilityAvailable(IID_IBOUNDSUTILS, false); },
         [&] {
             auto c = setBounds(cat::kFrame, {0, 0, 10, 10})(*db);
             // The command is made before this and is processed while the utilities are missing.
             // After the reset the first half is already false, so the command is not run and the
             // frame stays as it was.
             const bool failed = QueryUtils<BoundsUtils>() == nullptr && CmdUtils::ProcessCommand(c.get()) == kFailure;
             Session::current().SetGlobalErrorCode(kSuccess);
             return failed;
         }},
        {"the measurement system", [] { Session::current().setUtilityAvailable(IID_IMEASUREMENTSYSTEM, false); },
         [] { return QueryMeasurementSystem() == nullptr; }},
        {"the millimetre unit", [] { Session::current().registry().setUnavailable(kMillimetersBoss); },
         [] { return QueryMeasurementSystem()->QueryUnitOfMeasure(kMillimetersBoss) == nullptr; }},
        {"a command class", [] { Session::current().registry().setUnavailable(kNewLayerCmdBoss); },
         [] { return CmdUtils::CreateCommand(kNewLayerCmdBoss) == nullptr; }},
        {"the data exchange handler", [] { Session::current().registry().setUnavailable(kDataExchangeHandlerBoss); },
         [] { return CreateObject<DataExchangeHandler>(kDataExchangeHandlerBoss) == nullptr; }},
        {"making frames", [] { Session::current().registry().setUnavailable(kSplineItemBoss); },
         [&] {
             auto c = newFrame(cat::kSpread1Layer1, {0, 0, 10, 10})(*db);
             // The error text is compared before the next line clears it. After the reset the
             // command succeeds and makes a frame, which is harmless to the later cases.
             const bool failed = CmdUtils::ProcessCommand(c.get()) == kFailure &&
                                 Session::current().GetGlobalErrorString() == u"new page item: cannot make the frame";
             Session::current().SetGlobalErrorCode(kSuccess);
             return failed;
         }},
        {"a spread's spread list", [&] { db->hideComponent(db->GetRootUID(), IID_ISPREADLIST); },
         [&] { return db->query<SpreadList>(db->GetRootUID()) == nullptr && pages(*db).GetPageCount() == 0; }},
        {"a page's geometry", [&] { db->hideComponent(cat::kPage1, IID_IGEOMETRY); },
         [&] { return db->query<Spread>(cat::kSpread2)->QueryNthPageGeometry(0) == nullptr; }},
        {"a layer of the layer list", [&] { db->hideComponent(cat::kNotes, IID_IDOCUMENTLAYER); },
         [&] { return layers(*db).QueryLayer(3) == nullptr && layers(*db).FindByName(u"Notes") == kInvalidUID; }},
    };
    for (const Case& c : cases) {
        c.breakIt();
        EXPECT_TRUE(c.broken()) << c.what;
        // One call takes back all the kinds of fault used here: missing utilities, unavailable
        // classes and hidden components. The check after it shows that the case was caused by its
        // fault and that the next one starts whole.
        session.resetFaults();
        EXPECT_FALSE(c.broken()) << c.what << " after the reset";
        session.SetGlobalErrorCode(kSuccess);
    }
}

} // namespace LayoutCommandsTest
