// The layout model's rules on a new document and on the sample catalogue, and its files.
#include "LayoutFixture.h"

#include <cstdio>
#include <fstream>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "host/DocumentData.h"
#include "host/HostText.h"
#include "host/SpreadDrawing.h"

#include <iterator>
#include <regex>
#include <sstream>

namespace LayoutModelTest {

using namespace layout_test;

TEST_F(LayoutTest, NewDocumentHasOnePageOnOneSpreadWithTheDefaults)
{
    Database* db = newDocument();
    ASSERT_EQ(pages(*db).GetPageCount(), 1);
    ASSERT_EQ(spreads(*db).GetSpreadCount(), 1);
    const UID page = pages(*db).GetNthPageUID(0);
    const Spread* spread = spreads(*db).QueryNthSpread(0);
    EXPECT_EQ(spread->GetNthPageUID(0), page);
    EXPECT_EQ(db->query<Geometry>(page)->GetBoundingBox(), (PMRect{0, 0, 612, 792}));
    // A spread's bounds: its pages grown by 144 sideways and 36 up and down, the first at 0.
    EXPECT_EQ(pasteboard(*db, spreads(*db).GetNthSpreadUID(0)), (PMRect{0, -36, 900, 828}));
    EXPECT_EQ(pasteboard(*db, page), (PMRect{144, 0, 756, 792}));
    EXPECT_EQ(layers(*db).GetCount(), 2);
    EXPECT_FALSE(layers(*db).QueryLayer(0)->IsUserLayer());
    EXPECT_EQ(layers(*db).QueryLayer(1)->GetName(), u"Layer 1");
    std::u16string number;
    pages(*db).GetPageString(page, &number, true);
    EXPECT_EQ(number, u"1");
    const MasterSpreadList* masters = db->query<MasterSpreadList>(db->GetRootUID());
    EXPECT_EQ(db->query<MasterPage>(page)->GetMasterSpreadUID(), masters->FindByFullName(u"A-Master"));
    EXPECT_NE(QueryUtils<SwatchUtils>()->FindSwatch(db, u"[Black]"), kInvalidUID);
    // Not facing: the page is single.
    EXPECT_EQ(QueryUtils<LayoutUtils>()->GetPageType(UIDRef(db, page)), 1);
}

TEST_F(LayoutTest, CataloguePagesSidesSectionsAndColumns)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const PageList& list = pages(*db);
    ASSERT_EQ(list.GetPageCount(), 5);
    const UID expected[] = {cat::kPage0, cat::kPage1, cat::kPage2, cat::kPage3, cat::kPage4};
    const char16_t* plain[] = {u"1", u"2", u"3", u"12", u"13"};
    const char16_t* prefixed[] = {u"1", u"2", u"3", u"A-12", u"A-13"};
    // A lone first page is a right page; then left, right on each spread.
    const int32_t sides[] = {2, 0, 2, 0, 2};
    const int32_t sections[] = {0, 0, 0, 1, 1};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(list.GetNthPageUID(i), expected[i]);
        EXPECT_EQ(list.GetPageIndex(expected[i]), i);
        std::u16string s;
        list.GetPageString(expected[i], &s, false);
        EXPECT_EQ(s, plain[i]);
        list.GetPageString(expected[i], &s, true);
        EXPECT_EQ(s, prefixed[i]);
        EXPECT_EQ(QueryUtils<LayoutUtils>()->GetPageType(UIDRef(db, expected[i])), sides[i]) << i;
        EXPECT_EQ(list.GetSectionIndex(expected[i]), sections[i]);
    }
    const SectionList* sectionList = db->query<SectionList>(db->GetRootUID());
    EXPECT_EQ(sectionList->QuerySection(1)->GetPageCount(0), 2);
    EXPECT_EQ(sectionList->QuerySection(1)->GetStartPageNumber(), 12);
    std::vector<std::u16string> names;
    QueryUtils<SectionUtils>()->GetSectionNames(db, &names, 2);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Catalogue", u"Appendix"}));

    // Columns count from the left margin (the top margin when stacked).
    std::vector<double> edges;
    db->query<Columns>(cat::kPage1)->GetColumns(&edges, true);
    EXPECT_EQ(edges, (std::vector<double>{0, 260, 280, 540}));
    EXPECT_EQ(db->query<Columns>(cat::kPage2)->GetColumnDirection(true), 1);
    double l, t, r, b;
    db->query<Margins>(cat::kPage2)->GetMargins(&l, &t, &r, &b, true);
    EXPECT_EQ((std::vector<double>{l, t, r, b}), (std::vector<double>{48, 36, 36, 36}));

    // Spreads lie top to bottom, bounds touching, master spreads after them; pages touch inside
    // them.
    EXPECT_EQ(pasteboard(*db, cat::kSpread2), (PMRect{0, 828, 1512, 1692}));
    EXPECT_EQ(pasteboard(*db, cat::kPage2), (PMRect{756, 864, 1368, 1656}));
    EXPECT_EQ(pasteboard(*db, cat::kMasterB).top, 3420);
    EXPECT_EQ(db->query<MasterSpread>(cat::kMasterB)->GetName(), u"B-Master");
}

// In a document of facing pages a page alone in its spread is a left page when its number is even
// and a right page when it is odd; the pages of a larger spread lie either side of its binding.
TEST_F(LayoutTest, APagesSideFollowsItsNumber)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const UID first = db->query<SectionList>(db->GetRootUID())->sections.front();
    FunctionCommand renumber([&](Command&) { db->modify<Section>(first)->startNumber = 2; });
    ASSERT_EQ(CmdUtils::ProcessCommand(&renumber), kSuccess);
    const UID expected[] = {cat::kPage0, cat::kPage1, cat::kPage2, cat::kPage3, cat::kPage4};
    // Numbers 2 (alone in its spread), 3 and 4 (a spread), then the appendix's 12, 13.
    const int32_t sides[] = {0, 0, 2, 0, 2};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(QueryUtils<LayoutUtils>()->GetPageType(UIDRef(db, expected[i])), sides[i]) << i;
}

// The pages meeting a rectangle come by their indexes in the page list, ascending: pages side by
// side on a spread, none for the pasteboard beside a page, none for a master spread's pages.
// The page list follows a change of the spread list alone (spreads put in another order).
TEST_F(LayoutTest, ThePageListFollowsTheSpreadListsOrder)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(pages(*db).GetNthPageUID(0), cat::kPage0);
    FunctionCommand reverse([&](Command&) {
        std::vector<UID>& list = db->modify<SpreadList>(db->GetRootUID())->spreads;
        std::reverse(list.begin(), list.end());
    });
    ASSERT_EQ(CmdUtils::ProcessCommand(&reverse), kSuccess);
    EXPECT_EQ(pages(*db).GetPageCount(), 5);
    EXPECT_EQ(pages(*db).GetNthPageUID(0), cat::kPage3);
    EXPECT_EQ(pages(*db).GetPageIndex(cat::kPage0), 4);
}

TEST_F(LayoutTest, PagesMeetingARectangleComeByTheirIndexesWithoutMasterPages)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const PMRect right = pasteboard(*db, cat::kPage2);  // its left edge is the second spread's spine
    const struct {
        const char* what;
        PMRect rect;
        std::vector<int32_t> indexes;
    } cases[] = {
        {"inside the first page", {200, 100, 210, 110}, {0}},
        {"across a spine", {right.left - 5, right.top + 5, right.left + 5, right.top + 15}, {1, 2}},
        {"the pasteboard beside a page", {10, 100, 20, 110}, {}},
        {"every spread", {0, 0, 1512, pasteboard(*db, cat::kMasterA).top}, {0, 1, 2, 3, 4}},
        {"a master spread", pasteboard(*db, cat::kMasterB), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pages(*db).GetPageIndexesMeeting(c.rect), c.indexes) << c.what;
}

TEST_F(LayoutTest, ItemsOnPagesOwnersVisitsAndTheLayerCheck)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const LayoutUtils* layout = QueryUtils<LayoutUtils>();
    // The item's owning page: the page it overlaps most; none on the pasteboard.
    EXPECT_EQ(layout->GetOwnerPageUID(db->query<Hierarchy>(cat::kFrame), 1), cat::kPage0);
    EXPECT_EQ(layout->GetOwnerPageUID(db->query<Hierarchy>(cat::kButton), 1), cat::kPage2);
    EXPECT_EQ(layout->GetOwnerPageUID(db->query<Hierarchy>(cat::kGroup), 1), cat::kPage1);

    // Items on a page: the spread's top-level items meeting it, in layer and stacking order.
    const Spread* spread2 = db->query<Spread>(cat::kSpread2);
    UIDList onLeft(db), onRight(db);
    spread2->GetItemsOnPage(0, &onLeft, false, false, true);
    spread2->GetItemsOnPage(1, &onRight, true, false, true);
    EXPECT_EQ(onLeft.uids(), (std::vector<UID>{cat::kGroup}));
    EXPECT_EQ(onRight.uids(), (std::vector<UID>{cat::kPage2, cat::kButton}));

    // The visit: layers in order (the pages layer left out), not entering groups.
    struct Visit : ItemManipulator {
        std::vector<UID> seen;
        bool ManipulateItem(const Hierarchy* item) override
        {
            seen.push_back(item->GetUID());
            return true;
        }
    } visit;
    db->query<Spread>(cat::kSpread3)->VisitItems(visit, 0);
    EXPECT_EQ(visit.seen, (std::vector<UID>{cat::kMSO, cat::kStoryFrameA, cat::kStoryFrameB, cat::kNote}));

    // The layer check: visible and unlocked layers only.
    const LayerUtils* layerUtils = QueryUtils<LayerUtils>();
    EXPECT_EQ(layerUtils->IsOkToModify(UIDList(db, {cat::kFrame, cat::kButton})), 1);
    EXPECT_EQ(layerUtils->IsOkToModify(UIDList(db, {cat::kFrame, cat::kGroupA})), 0);  // Products is locked
    EXPECT_EQ(layerUtils->IsOkToModify(UIDList(db, {cat::kNote})), 0);                  // Notes is hidden
    EXPECT_EQ(layerUtils->GetLayerUID(db->query<Hierarchy>(cat::kGroupA)), cat::kSpread2Products);
    EXPECT_EQ(db->query<SpreadLayer>(cat::kSpread2Products)->GetName(), u"Products");

    // Master items showing on a page: those of the master page on the page's side.
    UIDList masterItems(db);
    QueryUtils<MasterItemUtils>()->GetMasterItemsOnPage(db, cat::kSpread2, cat::kPage1, pasteboard(*db, cat::kPage1),
                                                         &masterItems, 0, 14);
    EXPECT_EQ(masterItems.uids(), (std::vector<UID>{cat::kMasterLeft}));

    // Kinds of items.
    const PageItemTypeUtils* types = QueryUtils<PageItemTypeUtils>();
    EXPECT_TRUE(types->IsGroup(UIDRef(db, cat::kMSO)));
    EXPECT_EQ(types->IsMultiStateObject(UIDRef(db, cat::kMSO)), 1);
    EXPECT_EQ(types->IsButton(UIDRef(db, cat::kButton)), 1);
    // Buttons and multi-state objects are interactive items; plain groups and frames are not.
    EXPECT_TRUE(types->IsInteractiveItem(UIDRef(db, cat::kButton)));
    EXPECT_TRUE(types->IsInteractiveItem(UIDRef(db, cat::kMSO)));
    EXPECT_FALSE(types->IsInteractiveItem(UIDRef(db, cat::kGroupA)));
    EXPECT_FALSE(types->IsInteractiveItem(UIDRef(db, cat::kFrame)));
    EXPECT_TRUE(types->IsGraphicFrame(UIDRef(db, cat::kFrame)));
    EXPECT_FALSE(types->IsTextFrame(UIDRef(db, cat::kFrame)));
    EXPECT_EQ(QueryUtils<PathUtils>()->GetPathShape(UIDRef(db, cat::kButtonFrame)), 3);
}

TEST_F(LayoutTest, BoundsSelectorsAndScale)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const BoundsUtils* bounds = QueryUtils<BoundsUtils>();
    const CoordinateSpace pasteboardSpace{0, {}};
    const CoordinateSpace parentSpace{1, {}};
    // Outer stroke bounds: path bounds grown by half the stroke weight (1 for a weight of 2).
    EXPECT_EQ(bounds->GetBounds(UIDRef(db, cat::kGroupB), parentSpace, BoundsUtils::kPathBounds), (PMRect{200, 50, 300, 130}));
    EXPECT_EQ(bounds->GetBounds(UIDRef(db, cat::kGroupB), parentSpace, BoundsUtils::kOuterStrokeBounds),
              (PMRect{199, 49, 301, 131}));
    // A group answers the union of its members; in pasteboard space the spread's place is added.
    EXPECT_EQ(bounds->GetBounds(UIDRef(db, cat::kGroup), pasteboardSpace, BoundsUtils::kPathBounds),
              (PMRect{194, 914, 444, 994}));
    EXPECT_EQ(bounds->GetBounds(UIDRef(db, cat::kGroup), pasteboardSpace, BoundsUtils::kOuterStrokeBounds),
              (PMRect{194, 913, 445, 995}));
    double sx = 0, sy = 0;
    EXPECT_TRUE(QueryUtils<TransformFacade>()->GetItemScale(UIDRef(db, cat::kFrame), parentSpace, &sx, &sy));
    EXPECT_EQ(sx, 1);
    EXPECT_EQ(sy, 1);
}

TEST_F(LayoutTest, UnitsOfMeasureByClass)
{
    const MeasurementSystem* ms = QueryMeasurementSystem();
    ASSERT_NE(ms, nullptr);
    EXPECT_DOUBLE_EQ(ms->QueryUnitOfMeasure(kMillimetersBoss)->UnitsToPoints(25.4), 72);
    EXPECT_DOUBLE_EQ(ms->QueryUnitOfMeasure(kMillimetersBoss)->PointsToUnits(72), 25.4);
    EXPECT_DOUBLE_EQ(ms->QueryUnitOfMeasure(kInchesBoss)->UnitsToPoints(1), 72);
    EXPECT_DOUBLE_EQ(ms->QueryUnitOfMeasure(kPicasBoss)->UnitsToPoints(1), 12);
    EXPECT_EQ(ms->QueryUnitOfMeasure(kSplineItemBoss), nullptr);
}

// ---- Files ----

TEST_F(LayoutTest, TheCatalogueSavesAndReopensToTheSameContent)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kova-layout-" + std::to_string(::getpid()) + ".json")).string();
    std::string error;
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    Database* again = session.openDocument(path, error, true);
    ASSERT_NE(again, nullptr) << error;
    opened.push_back(again);
    EXPECT_TRUE(again->sameContent(*db));
    EXPECT_EQ(text(*again), text(*db));
    std::remove(path.c_str());
}

TEST_F(LayoutTest, BrokenStructureIsRefusedNamingTheObjectAndField)
{
    std::ifstream in(cataloguePath());
    const nlohmann::json good = nlohmann::json::parse(in);
    // Finds an object of the file by UID.
    auto object = [](nlohmann::json& doc, UID uid) -> nlohmann::json& {
        for (auto& o : doc["objects"])
            if (o["uid"] == uid)
                return o;
        throw std::runtime_error("no such object");
    };
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> breakIt;
        std::string message;
    };
    const Case cases[] = {
        {"a child whose parent disagrees",
         [&](nlohmann::json& d) { object(d, cat::kGroupA)["components"]["Hierarchy"]["parent"] = cat::kButton; },
         "object 52, Hierarchy: \"parent\" is 54 but object 51 holds it as a child"},
        {"a child listed by a parent it does not name",
         [&](nlohmann::json& d) { object(d, cat::kButton)["components"]["Hierarchy"]["children"].push_back(cat::kFrame); },
         "object 50, Hierarchy: \"parent\" is 30 but object 54 holds it as a child"},
        {"a spread without the spread layer of a document layer",
         [&](nlohmann::json& d) {
             object(d, cat::kSpread3)["components"]["Hierarchy"]["children"] = {42, 43, 44};
             object(d, 45)["components"]["Hierarchy"]["parent"] = 0;
         },
         "object 41, Hierarchy: \"children\" must be one spread layer per document layer"},
        {"spread layers out of layer order",
         [&](nlohmann::json& d) { object(d, cat::kSpread3)["components"]["Hierarchy"]["children"] = {42, 44, 43, 45}; },
         "object 41, Hierarchy: \"children\" must be the spread layers of the document layers in order"},
        {"a page item on the pages layer",
         [&](nlohmann::json& d) {
             object(d, 29)["components"]["Hierarchy"]["children"] = {33, 50};
             object(d, 30)["components"]["Hierarchy"]["children"] = nlohmann::json::array();
             object(d, cat::kFrame)["components"]["Hierarchy"]["parent"] = 29;
         },
         "object 29, Hierarchy: \"children\" names 50: the pages layer holds only pages"},
        {"a section starting off the document",
         [&](nlohmann::json& d) { object(d, cat::kSection2)["components"]["Section"]["startPage"] = cat::kFrame; },
         "object 49, Section: \"startPage\" must be a page of the document"},
        {"a fill naming no swatch",
         [&](nlohmann::json& d) { object(d, cat::kFrame)["components"]["GraphicStyle"]["fillSwatch"] = cat::kPage0; },
         "object 50, GraphicStyle: \"fillSwatch\" names 33, no swatch"},
        {"a text frame its story does not list",
         [&](nlohmann::json& d) { object(d, cat::kStory)["components"]["FrameList"]["frames"] = {65}; },
         "object 70, MultiColumnTextFrame: \"story\" must be a story whose frame list holds the frame"},
        {"a frame list naming no text frame",
         [&](nlohmann::json& d) { object(d, cat::kStory)["components"]["FrameList"]["frames"] = {65, 70, 64}; },
         "object 66, FrameList: \"frames\" names 64, no text frame of the story"},
        {"text content that is not the first child",
         [&](nlohmann::json& d) { object(d, cat::kStoryFrameA)["components"]["GraphicFrameData"]["textContent"] = 70; },
         "object 64, GraphicFrameData: \"textContent\" must be the frame's first child, a text frame"},
        {"an anchor naming no inline object",
         [&](nlohmann::json& d) { object(d, cat::kStory)["components"]["TextModel"]["inlines"] = {cat::kInlineFrame}; },
         "object 66, TextModel: \"inlines\" names 78, no inline object of the story"},
        {"a field of the wrong type",
         [&](nlohmann::json& d) { object(d, cat::kProducts)["components"]["DocumentLayer"]["locked"] = "yes"; },
         "object 7, DocumentLayer: \"locked\" must be true or false"},
    };
    for (const Case& c : cases) {
        nlohmann::json broken = good;
        c.breakIt(broken);
        std::string error;
        auto db = DocumentFile::fromText(broken.dump(), session.registry(), session.commands().journal(), error);
        EXPECT_EQ(db, nullptr) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(LayoutTest, ASpreadDrawsAsTheCheckedInPicture)
{
    Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    std::ifstream in(std::string(KOVA_SOURCE_DIR) + "/tests/host/catalogue-spread-2.svg", std::ios::binary);
    const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // To look at a change: tools/spread-svg draws any spread of a document file.
    EXPECT_EQ(SpreadDrawing::toSVG(*db, cat::kSpread2), expected);
    // Hidden layers and the later states of a multi-state object are drawn hidden.
    const std::string third = SpreadDrawing::toSVG(*db, cat::kSpread3);
    EXPECT_NE(third.find("data-layer=\"Notes\" transform=\"matrix(1 0 0 1 144 1728)\" visibility=\"hidden\""),
              std::string::npos);
    EXPECT_NE(third.find("<g visibility=\"hidden\">\n   <g class=\"group\" id=\"item-59\""), std::string::npos);
    EXPECT_TRUE(SpreadDrawing::toSVG(*db, cat::kFrame).empty());
}

// The sample templates' spreads as drawn: every line of text in the monospaced face, sized so
// that a glyph advances as the composer's do (half the point size; less on a line with spaces,
// which the composer makes narrower), and no line's end past its frame's right edge, whether a
// viewer places each glyph at its x or one after another from the line's first x.
TEST_F(LayoutTest, SampleSpreadsDrawTheirLinesInsideTheirFramesInAMonospacedFace)
{
    const std::regex frame("<g class=\"frame\" id=\"item-[0-9]+\" transform=\"[^\"]*\">\\n *<rect x=\"0\" y=\"0\" width=\"([0-9.]+)\"");
    const std::regex line("<text class=\"line\" xml:space=\"preserve\" x=\"([^\"]*)\" y=\"[^\"]*\" font-family=\"([^\"]*)\" "
                          "font-size=\"([0-9.]+)\">([^<]*)</text>");
    size_t lines = 0;
    for (const char* name : {"catalogue", "structure"}) {
        SCOPED_TRACE(name);
        std::string error;
        Session& session = Session::current();
        Database* db = session.openDocument(std::string(KOVA_SOURCE_DIR) + "/samples/templates/" + name + ".json", error, true);
        ASSERT_NE(db, nullptr) << error;
        session.runIdleTasks();
        for (int32_t n = 0; n < spreads(*db).GetSpreadCount(); ++n) {
            const std::string svg = SpreadDrawing::toSVG(*db, spreads(*db).GetNthSpreadUID(n));
            // Each line belongs to the frame drawn last before it (its table parts included).
            std::vector<std::pair<size_t, double>> frames;
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), frame); it != std::sregex_iterator(); ++it)
                frames.emplace_back(static_cast<size_t>(it->position()), std::stod((*it)[1]));
            for (auto it = std::sregex_iterator(svg.begin(), svg.end(), line); it != std::sregex_iterator(); ++it) {
                const std::smatch& m = *it;
                ++lines;
                EXPECT_EQ(m[2], SpreadDrawing::kMonoFace);
                std::vector<double> xs;
                std::istringstream in(m[1]);
                for (double x; in >> x;)
                    xs.push_back(x);
                const double size = std::stod(m[3]);
                const std::u16string text = HostText::fromUTF8(m[4]);
                ASSERT_EQ(xs.size(), text.size()) << m[0];
                // The sample text is 9 to 18 pt: a glyph advances 4.5 to 9, drawn 0.6 of its size.
                EXPECT_GE(size * SpreadDrawing::kMonoAdvance, 2.5) << m[0];
                if (text.find(u' ') == std::u16string::npos && xs.size() > 1) {
                    EXPECT_NEAR(size * SpreadDrawing::kMonoAdvance, xs[1] - xs[0], 0.01) << m[0];
                }
                const double glyph = size * SpreadDrawing::kMonoAdvance;
                const double end = std::max(xs.back() + glyph, xs.front() + glyph * static_cast<double>(xs.size()));
                auto owner = std::upper_bound(frames.begin(), frames.end(), static_cast<size_t>(m.position()),
                                              [](size_t at, const std::pair<size_t, double>& f) { return at < f.first; });
                ASSERT_NE(owner, frames.begin()) << m[0];
                EXPECT_LE(end, std::prev(owner)->second + 0.01) << m[0];
            }
        }
        session.closeDocument(db, 0);
    }
    EXPECT_GT(lines, 50u);
}

} // namespace LayoutModelTest
