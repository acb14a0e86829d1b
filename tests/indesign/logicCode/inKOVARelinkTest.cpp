// Relinking a stand-in document: the plan and section IDs of the place tag elements under the
// root are translated (members below them left alone), then the plans of the pages' markings,
// each changed page by one command; empty maps change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "PlaceTagDocs.h"
#include "goxKOVAStringUtils.h"
#include "inKOVALogicID.h"
#include "inKOVALogicPlaceDataPersist.h"
#include "support/CachedLog.h"

namespace inKOVARelinkTest {

using namespace host;
using IDMap = std::map<std::wstring, std::wstring>;

// Builds placements and page markings side by side, since one relink call handles both. Object IDs
// have to be unique within a test, because holderOfObject() returns the first match.
class RelinkTest : public placetags::PlaceTagTest {
protected:
    void SetUp() override
    {
        PlaceTagTest::SetUp();
        // The added spreads supply the pages up to index 2 that the tests mark.
        addSpread(1);
        addSpread(1);
    }
    // A placement of the object with that plan (and a cell) and section, on a frame of its own.
    void place(const std::wstring& object, const std::wstring& plan, const std::wstring& section)
    {
        goxPlaceData data = request(object, plan, section);
        // The cell text includes the object ID, "C1" for object "1", so a cell that ended up on
        // another placement would be noticed.
        data.cell = goxCell(10, 20, 30, 40, L"C" + object);
        mark(data, {frame(*db, layer, {x, 0, x + 20, 20})});
        // Frames are 20 wide and start 30 apart, at 0, 30, 60 and so on, so they never overlap.
        x += 30;
    }
    // The attributes of the place tag elements, in root order, as their text.
    std::vector<std::wstring> stored() const
    {
        std::vector<std::wstring> found;
        // Serialising the whole element lets a comparison catch a change to any attribute, not
        // just to the plan and section.
        for (const XMLElement* element : placeElements())
            found.push_back(inKOVALogicUtils::makeElement(*element).toString(goxXMLElement::EMPTY_ELEMENT));
        return found;
    }
    goxKOVAPlaceDataHolder holderOfObject(const std::wstring& object) const
    {
        for (const XMLElement* element : placeElements())
            if (holderOf(element).object.getObjectID() == object)
                return holderOf(element);
        // ADD_FAILURE records the error without leaving the function, so an empty holder is still
        // returned to the caller.
        ADD_FAILURE() << "no placement of " << goxKOVAStringUtils::toUTF8(object);
        return {};
    }
    void markPageWith(int32_t index, const std::wstring& plan)
    {
        goxKOVAPlaceDataHolder holder;
        holder.planID = plan;
        // The same section on every page, so that a test can offer a translation for it and see
        // that it is not applied.
        holder.sectionObjectID = L"PAGESECTION";
        auto command = CmdUtils::CreateCommand(kinKOVALogicSetPlaceDataHolderCmdBoss);
        command->query<IinKOVALogicPlaceDataHolder>()->setData(holder);
        command->SetItemList(UIDList(db, {pages(*db).GetNthPageUID(index)}));
        ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    }
    goxKOVAPlaceDataHolder pageMarking(int32_t index) const
    {
        return db->query<IinKOVALogicPlaceDataHolder>(pages(*db).GetNthPageUID(index))->getData();
    }
    // Counts commands of every class, so a relink that should do nothing cannot hide a change made
    // by some other command.
    size_t processed() const { return session.commands().processedLog().size(); }
    size_t setCommands() const
    {
        const auto& log = session.commands().processedLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), kinKOVALogicSetPlaceDataHolderCmdBoss));
    }

    double x = 0;
};

TEST_F(RelinkTest, PlaceTagsTranslateTheirPlanAndSectionIndependently)
{
    // The five placements cover both IDs known, only the plan known, an empty plan, an unknown
    // plan with a known section, and neither known.
    place(L"1", L"P1", L"S1");
    place(L"2", L"P1", L"SX");
    place(L"3", L"", L"S1");
    place(L"4", L"PX", L"S1");
    place(L"5", L"PX", L"SX");
    // A member tagged like a placement, carrying a plan of the map itself.
    const XMLElement* first = placeElements()[0];
    const XMLReference member = first->GetNthChild(0);
    // The member's plan is a key of the map, so it would become Q1 if the relink went below the
    // placement elements.
    ASSERT_EQ(QueryUtils<XMLAttributeCommands>()->CreateAttribute(member, u"PL", u"P1"), kSuccess);
    // Object 5 matches neither map. Its holder and its element text are both kept, the text being
    // the last one stored because it was placed last.
    const goxKOVAPlaceDataHolder untouched = holderOfObject(L"5");
    const std::wstring untouchedText = stored().back();

    doc->relinkDocument({{L"P1", L"Q1"}}, {{L"S1", L"T1"}});
    const struct {
        const wchar_t* object;
        const wchar_t* plan;
        const wchar_t* section;
    } cases[] = {{L"1", L"Q1", L"T1"}, {L"2", L"Q1", L"SX"}, {L"3", L"", L"T1"}, {L"4", L"PX", L"T1"},
                 {L"5", L"PX", L"SX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(goxKOVAStringUtils::toUTF8(c.object));
        const goxKOVAPlaceDataHolder holder = holderOfObject(c.object);
        EXPECT_EQ(holder.planID, c.plan);
        EXPECT_EQ(holder.sectionObjectID, c.section);
        // Everything else as it was placed.
        EXPECT_EQ(holder.cell, goxCell(10, 20, 30, 40, std::wstring(L"C") + c.object));
        EXPECT_EQ(holder.object, goxKOVAObjectRef(c.object, L"10"));
    }
    EXPECT_EQ(holderOfObject(L"5"), untouched);
    EXPECT_EQ(stored().back(), untouchedText);
    // The reference is resolved again after the relink, so the value read is the current one.
    EXPECT_EQ(member.Instantiate()->GetAttributeValue(u"PL"), u"P1");
}

TEST_F(RelinkTest, AnEmptyPlanIDIsTranslatedOnlyByAnEmptyKeyAndNeverOnPages)
{
    place(L"1", L"", L"S1");
    // The page has a section but an empty plan. The map's empty key matches the placement's empty
    // plan and makes it P9, while the page keeps its empty plan.
    markPageWith(0, L"");
    doc->relinkDocument({{L"", L"P9"}}, {});
    EXPECT_EQ(holderOfObject(L"1").planID, L"P9");
    EXPECT_EQ(pageMarking(0).planID, L"");
}

TEST_F(RelinkTest, EmptyMapsChangeNothingAndIssueNoCommand)
{
    place(L"1", L"P1", L"S1");
    markPageWith(1, L"P1");
    const std::vector<std::wstring> before = stored();
    // Taken after the placement and the page marking, whose own commands are in the log already.
    const size_t commands = processed();
    doc->relinkDocument({}, {});
    EXPECT_EQ(processed(), commands);
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(pageMarking(1).planID, L"P1");
}

TEST_F(RelinkTest, PagesMarkedWithAnOldPlanGetOneCommandEach)
{
    markPageWith(0, L"P1");
    markPageWith(1, L"PX");
    markPageWith(2, L"P2");
    const size_t before = setCommands();
    // The section map names the very section the pages carry, so its survival below shows that
    // pages ignore that map.
    doc->relinkDocument({{L"P1", L"Q1"}, {L"P2", L"Q2"}}, {{L"PAGESECTION", L"NEW"}});
    // Pages 0 and 2 cost one command each; page 1 carries PX, which is not a key, and costs none.
    EXPECT_EQ(setCommands(), before + 2);
    const wchar_t* expected[] = {L"Q1", L"PX", L"Q2"};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pageMarking(i).planID, expected[i]) << "page " << i;
        EXPECT_EQ(pageMarking(i).sectionObjectID, L"PAGESECTION") << "sections are not translated on pages";
    }
}

TEST_F(RelinkTest, AnUnreadableRootChildStopsTheRelinkBeforeThePages)
{
    place(L"1", L"P1", L"S1");
    markPageWith(0, L"P1");
    const UID root = QueryUtils<XMLUtils>()->QueryRootElement(db).GetUID();
    // A UID 100 beyond the next one to be assigned refers to no object. Pushed last, it is reached
    // only after the valid placement has been translated.
    change([&] { db->modify<XMLElement>(root)->children.push_back(db->nextUID() + 100); });
    kovatest::CachedLog log;
    doc->relinkDocument({{L"P1", L"Q1"}}, {});
    EXPECT_EQ(log.count("element"), 1u);
    // The broken child has to go before the check below, because holderOfObject() walks the place
    // tag elements again.
    change([&] { db->modify<XMLElement>(root)->children.pop_back(); });
    EXPECT_EQ(holderOfObject(L"1").planID, L"Q1") << "what came before the broken child stays changed";
    // The page's plan is a key of the map, so it stays P1 only because the relink ended before
    // reaching the pages.
    EXPECT_EQ(pageMarking(0).planID, L"P1");
}

} // namespace inKOVARelinkTest
