// The planned-page grid model over hand-built plans: cells keyed and ordered by cell ID, shown and
// highlighted per variant, texts, kinds, differences with and without markets, the mounted
// references, and the order of calls it relies on.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "goxKOVAPlannedPageData.h"

namespace {

using Mount = goxPagePlan::MountObject;
using Cell = goxPagePlan::CellArea;

// An empty place leaves the place reference default-constructed, while a given one becomes a
// "GOXDocument" reference. A mount placed at "DOC" therefore equals the document reference that
// the table test hands to the model. An empty version list stands for a mount without a version
// filter.
Mount mount(const std::wstring& id, const std::wstring& type, const std::vector<std::wstring>& versions = {},
            const std::wstring& place = L"", bool isTemplate = false)
{
    Mount m;
    m.object = goxKOVAObjectRef(id, type);
    m.placeObject = place.empty() ? goxKOVAObjectRef() : goxKOVAObjectRef(place, L"GOXDocument");
    m.isTemplate = isTemplate;
    m.filterVersionObjectIDs = versions;
    return m;
}

// The cell is 10 wide and its bottom is 10, so the left edge alone tells cells apart by bounds:
// left 20 gives 20 to 30, which the mounted references are later compared with.
Cell cell(const std::wstring& id, int32_t mode, const std::vector<Mount>& mounts = {}, const std::wstring& text = L"",
          double left = 0)
{
    Cell c;
    c.cellID = id;
    c.mode = mode;
    c.mounts = mounts;
    c.markerText = text;
    c.left = left;
    c.right = left + 10;
    c.bottom = 10;
    return c;
}

// The variants become the plan's own list of versions. They are independent of the version IDs on
// the mounts, so a mount can carry a version the plan does not list.
goxPagePlan plan(const std::vector<Cell>& cells, const std::vector<std::wstring>& variants = {}, bool markets = false)
{
    goxPagePlan p;
    p.cells = cells;
    p.useMarkets = markets;
    for (const std::wstring& v : variants) {
        goxPagePlan::Variant variant;
        variant.versionObjectID = v;
        p.variants.push_back(variant);
    }
    return p;
}

// The page's ID is fixed to "PPX". Mounted plans are looked up under that key, so a map keyed by
// another ID leaves the page counted as not mounted.
goxObjectDetail page(const goxPagePlan& p)
{
    goxObjectDetail detail;
    detail.object = goxKOVAObjectRef(L"PPX", L"Planned Page");
    detail.pagePlan = p;
    return detail;
}

// What one position answers, written as one line so a table can compare it.
std::wstring describePlanned(const goxKOVAPlannedPageData& data, unsigned long position)
{
    // Flags are written only when set and always in the order plan, page, lit, diff, followed by
    // the texts. A cell that is planned and mounted with different objects reads "c2 type 3 plan
    // page diff 'P1' 'P3'".
    std::wstring out = data.getCellInfo(position).cellID + L" type " + std::to_wstring(data.getCellType(position));
    out += data.cellOnPlan(position) ? L" plan" : L"";
    out += data.cellOnPage(position) ? L" page" : L"";
    out += data.getCellHighlighted(position) ? L" lit" : L"";
    out += data.getCellIsDiff(position) ? L" diff" : L"";
    for (unsigned long i = 0; i < data.getCellTextCount(position); ++i)
        out += L" '" + data.getCellText(position, i) + L"'";
    return out;
}

// Walks the positions in index order, so comparing the result checks the number of cells and their
// order as well as what each one answers.
std::vector<std::wstring> describeAll(const goxKOVAPlannedPageData& data)
{
    std::vector<std::wstring> out;
    for (unsigned long i = 0; i < data.getCellCount(); ++i)
        out.push_back(describePlanned(data, i));
    return out;
}

struct Case {
    const char* name;
    goxPagePlan planned;
    // Keyed by planned page ID. An empty map means nothing is mounted, and then no cell is
    // reported as different.
    std::map<std::wstring, goxPagePlan> mounted;
    // An empty variant shows the cells of every version, and an empty compare means no comparison
    // is made.
    std::wstring variant, compare;
    std::vector<std::wstring> expected;
};

TEST(PlannedPageData, CellsAsEachPlanAndVariantShowThem)
{
    // Cell "o" separates the two comparison directions. Showing V1 against V2, its first showing
    // mount is P1, which lacks V2, so the cell is lit. Showing V2 against V1, P1 does not show and
    // P2 is the first that does; it carries both, so nothing is lit. Cell "g" carries only V2, so
    // it is lit when V2 is shown and absent when V2 is merely compared with.
    const goxPagePlan twoVariants = plan(
        {
            cell(L"t", Cell::kTextMarkerCell, {}, L"Summer sale"),
            cell(L"n", Cell::kNoteCell, {}, L"Check prices"),
            cell(L"o", Cell::kObjectCell, {mount(L"P1", L"Product", {L"V1"}), mount(L"P2", L"Product", {L"V1", L"V2"})}),
            cell(L"e", Cell::kObjectCell, {mount(L"P3", L"Product")}),
            cell(L"g", Cell::kGalleyCell, {mount(L"A1", L"Asset", {L"V2"})}),
        },
        {L"V1", L"V2"});
    // A market plan whose cells' version sets differ from the document's (V9 is no variant of it).
    const goxPagePlan market = plan({cell(L"a", 0, {mount(L"P1", L"Product", {L"V1", L"V2", L"V9"})}),
                                     cell(L"b", 0, {mount(L"P2", L"Product", {L"V1"})})},
                                    {L"V1", L"V2"}, true);
    // For "a" the plan's set V1, V2, V9 loses V9, which is not among the plan's variants, and then
    // equals the mounted V1, V2. For "b" the plan has V1 against the mounted V1, V2. That is a
    // difference without a variant, but none when V1 is chosen, because both sets contain it.
    const std::map<std::wstring, goxPagePlan> marketMounted = {
        {L"PPX", plan({cell(L"a", 0, {mount(L"P1", L"Product", {L"V1", L"V2"})}),
                       cell(L"b", 0, {mount(L"P2", L"Product", {L"V1", L"V2"})})})}};
    // In the first case "c10" precedes "c2" because '1' sorts before '2', and "c10" differs
    // because the mounted page has no such cell. In the case without markets, cell "a" matches
    // although the lists are in different orders: P2 sits at D1 on both sides, and P1 is planned
    // in "DOC", the current document, so its mounted place D5 is accepted. Cell "b" plans the same
    // P1 at D1, an ordinary place, so D5 counts as a difference. The texts of "a" come out as P1,
    // P2 although the plan lists P2 first.
    const std::vector<Case> cases = {
        {"two plan cells and a mounted one of one ID form one position; positions in wide-string order",
         plan({cell(L"c2", 0, {mount(L"P1", L"Product")}), cell(L"c10", 0, {mount(L"P2", L"Product")}),
               cell(L"c2", 0, {mount(L"P3", L"Product")})}),
         {{L"PPX", plan({cell(L"c2", 0, {mount(L"P9", L"Product")})})}},
         L"",
         L"",
         {L"c10 type 3 plan diff 'P2'", L"c2 type 3 plan page diff 'P1' 'P3'"}},
        {"without a variant every cell shows; kinds text, note, object, nothing and asset",
         twoVariants,
         {},
         L"",
         L"",
         {L"e type 3 plan 'P3'", L"g type 2 plan 'A1'", L"n type 4 plan 'Check prices'", L"o type 3 plan 'P1' 'P2'",
          L"t type 1 plan 'Summer sale'"}},
        {"a variant hides object cells of other versions (empty filters too); text and note stay",
         twoVariants,
         {},
         L"V1",
         L"",
         {L"n type 4 plan 'Check prices'", L"o type 3 plan 'P1' 'P2'", L"t type 1 plan 'Summer sale'"}},
        {"a comparison hides the note and lights a cell whose first showing mount lacks it",
         twoVariants,
         {},
         L"V1",
         L"V2",
         {L"o type 3 plan lit 'P1' 'P2'", L"t type 1 plan 'Summer sale'"}},
        {"the showing mount carrying both variants lights nothing",
         twoVariants,
         {},
         L"V2",
         L"V1",
         {L"g type 2 plan lit 'A1'", L"o type 3 plan 'P1' 'P2'", L"t type 1 plan 'Summer sale'"}},
        {"a mounted cell adds no text and is never lit; its objects are named where the plan names none",
         plan({cell(L"a", 0, {mount(L"P1", L"Product", {L"V1"})}), cell(L"b", Cell::kNoteCell, {}, L"note")}),
         {{L"PPX", plan({cell(L"a", 0, {mount(L"P7", L"Product", {L"V1"})}), cell(L"b", 1, {}, L"held"),
                         cell(L"c", 0, {mount(L"P8", L"Product")}), cell(L"d", 0, {}), cell(L"e", 9, {})})}},
         L"",
         L"",
         {L"a type 3 plan page diff 'P1'", L"b type 4 plan page 'note'", L"c type 3 page diff 'P8'"}},
        {"a mounted object cell shows only when its first mount carries the variant",
         plan({}),
         {{L"PPX", plan({cell(L"a", 0, {mount(L"P7", L"Product", {L"V2"}), mount(L"P8", L"Product", {L"V1"})}),
                         cell(L"b", 0, {mount(L"P9", L"Product", {L"V1"})})})}},
         L"V1",
         L"",
         {L"b type 3 page diff 'P9'"}},
        {"another plan's mounts do not count: the page is not mounted",
         plan({cell(L"a", 0, {mount(L"P1", L"Product")})}),
         {{L"PPY", plan({cell(L"a", 0, {mount(L"P7", L"Product")})})}},
         L"",
         L"",
         {L"a type 3 plan 'P1'"}},
        {"without markets: equal mounts in any order match; a plan mount placed in this document matches any "
         "place",
         plan({cell(L"a", 0, {mount(L"P2", L"Product", {}, L"D1"), mount(L"P1", L"Product", {}, L"DOC")}),
               cell(L"b", 0, {mount(L"P1", L"Product", {}, L"D1")})}),
         {{L"PPX", plan({cell(L"a", 0, {mount(L"P1", L"Product", {}, L"D5"), mount(L"P2", L"Product", {}, L"D1")}),
                         cell(L"b", 0, {mount(L"P1", L"Product", {}, L"D5")})})}},
         L"",
         L"",
         {L"a type 3 plan page 'P1' 'P2'", L"b type 3 plan page diff 'P1'"}},
        {"markets: differing version sets differ unless the variant is in both",
         market,
         marketMounted,
         L"V1",
         L"",
         {L"a type 3 plan page 'P1'", L"b type 3 plan page 'P2'"}},
        {"markets without a variant: only equal version sets (the plan's filtered to its variants) match",
         market,
         marketMounted,
         L"",
         L"",
         {L"a type 3 plan page 'P1'", L"b type 3 plan page diff 'P2'"}},
    };
    for (const Case& c : cases) {
        // A new model for each case keeps plans, variants and selection from leaking into the next
        // one.
        goxKOVAPlannedPageData data;
        goxKOVADocDataHolder document;
        document.objectRef = goxKOVAObjectRef(L"DOC", L"GOXDocument");
        data.setDocData(document);
        // The page has to be set before the mounted plans, since mounted plans given to a model
        // without a page are dropped.
        data.setPlan(page(c.planned));
        data.setMountedPlans(c.mounted);
        data.setVariant(c.variant, c.compare);
        EXPECT_EQ(describeAll(data), c.expected) << c.name;
    }
}

TEST(PlannedPageData, CallOrderSelectionAndNeutralAnswers)
{
    const goxPagePlan planned = plan({cell(L"a", 0, {mount(L"P1", L"Product")}), cell(L"b", 1, {}, L"text")});
    const std::map<std::wstring, goxPagePlan> mounted = {{L"PPX", plan({cell(L"a", 0, {mount(L"P1", L"Product")})})}};
    goxKOVAPlannedPageData data;
    EXPECT_FALSE(data.havePage());
    data.setMountedPlans(mounted);  // lost: no page yet
    data.setPlan(page(planned));
    EXPECT_TRUE(data.havePage());
    // The page is there now, but the mounted plans passed before it were not kept, so the same map
    // has to be handed over again.
    EXPECT_FALSE(data.cellOnPage(0));
    data.setMountedPlans(mounted);
    EXPECT_TRUE(data.cellOnPage(0));

    // Setting replaces the whole selection, while toggling changes one position and leaves the
    // others: 1 is set, 0 is added, and setting 0 then drops 1.
    data.setSelectedCell(1);
    data.toggleCellSelected(0);
    EXPECT_EQ(data.getSelectedCells(), (std::set<int>{0, 1}));
    data.setSelectedCell(0);
    EXPECT_EQ(data.getSelectedCells(), (std::set<int>{0}));
    // With two cells the valid positions are 0 and 1, so 2 is the first one past the end and -1
    // lies before the start.
    data.setSelectedCell(2);
    data.toggleCellSelected(-1);
    EXPECT_EQ(data.getSelectedCells(), (std::set<int>{0})) << "out of range changes nothing";
    // Even an unchanged, empty variant rebuilds the cells, so callers have to select again after
    // this call.
    data.setVariant(L"", L"");
    EXPECT_TRUE(data.getSelectedCells().empty()) << "a rebuild loses the selection";

    // Past the last cell every getter answers its neutral value.
    EXPECT_EQ(data.getCellInfo(2), goxCell());
    // The neutral value is -1 because 0 is a valid index into the plan's cells.
    EXPECT_EQ(data.getPlanCell(2), -1);
    EXPECT_EQ(data.getCellType(2), 0);
    EXPECT_EQ(data.getCellTextCount(2), 0u);
    EXPECT_EQ(data.getCellText(2, 0), L"");
    // Here the position is valid and only the text index is past the end.
    EXPECT_EQ(data.getCellText(1, 1), L"");
    EXPECT_FALSE(data.getCellIsDiff(2));
    EXPECT_FALSE(data.getCellSelected(2));
    EXPECT_TRUE(data.getMounted(2).empty());
    EXPECT_TRUE(data.getMounted(-1).empty());
    EXPECT_EQ(data.getPlanCell(1), 1);

    data.clearPage();
    EXPECT_FALSE(data.havePage());
    EXPECT_EQ(data.getCellCount(), 2u) << "clearing the page keeps the cells";
    // A rebuild for V1 would hide cell "a", whose mount has no version filter, so a count of 2
    // shows that the old cells were left alone.
    data.setVariant(L"V1", L"");
    EXPECT_EQ(data.getCellCount(), 2u) << "nothing is rebuilt without a page";
}

TEST(PlannedPageData, MountedReferences)
{
    // The two mounts differ in place and in the template flag, which shows which of them the
    // reference takes its source and type from.
    Cell offered = cell(L"a", 0, {mount(L"P1", L"Product", {}, L"D10", true), mount(L"P2", L"Product", {}, L"D11")});
    offered.offer = L"Offer A";
    Cell offerOnly = cell(L"b", 1, {}, L"text", 20);
    offerOnly.offer = L"Offer B";
    const Cell plain = cell(L"c", 0, {mount(L"A1", L"Asset", {}, L"D12")}, L"", 40);
    goxKOVAPlannedPageData data;
    // The plan is empty, so each position comes from a mounted cell alone. The page is still
    // needed for the mounted plans to be accepted.
    data.setPlan(page(plan({})));
    data.setMountedPlans({{L"PPX", plan({offered, offerOnly, plain})}});

    // The cell's objects share one reference and its offer gets a second. Both take source and
    // type from the first mount, D10 and a template, so D11 appears in neither.
    const std::vector<goxPlanMountRef> both = data.getMounted(0);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].objects, (std::vector<goxKOVAObjectRef>{{L"P1", L"Product"}, {L"P2", L"Product"}}));
    EXPECT_EQ(both[0].planID, L"PPX");
    EXPECT_EQ(both[0].cell, goxCell(0, 0, 10, 10, L"a"));
    EXPECT_EQ(both[0].mountSource, L"D10");
    EXPECT_EQ(both[0].mountType, 2);
    EXPECT_EQ(both[1].objects, (std::vector<goxKOVAObjectRef>{goxKOVAObjectRef::Factory::createCellOfferObjectRef(L"Offer A")}));
    EXPECT_EQ(both[1].mountSource, L"D10");
    EXPECT_EQ(both[1].mountType, 2);

    // An offer in a cell without mounts: the offer alone, on no place object, an ordinary mount.
    const std::vector<goxPlanMountRef> offer = data.getMounted(1);
    ASSERT_EQ(offer.size(), 1u);
    EXPECT_EQ(offer[0].objects, (std::vector<goxKOVAObjectRef>{goxKOVAObjectRef::Factory::createCellOfferObjectRef(L"Offer B")}));
    EXPECT_EQ(offer[0].mountSource, L"");
    EXPECT_EQ(offer[0].mountType, 3);
    EXPECT_EQ(offer[0].cell, goxCell(20, 0, 30, 10, L"b"));

    const std::vector<goxPlanMountRef> one = data.getMounted(2);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].mountType, 3);
    // This is the cell type, where 2 stands for an asset cell; it is unrelated to the mount type,
    // where 2 was the template mount above.
    EXPECT_EQ(data.getCellType(2), 2);
    EXPECT_EQ(data.getCellInfo(2), goxCell(40, 0, 50, 10, L"c")) << "bounds from the mounted cell";
}

}  // namespace
