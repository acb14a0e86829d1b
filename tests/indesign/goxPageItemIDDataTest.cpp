// Page item identity and plan mount references.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <memory>

#include "goxPageItemIDData.h"
#include "goxPlanMountRef.h"
#include "host/FunctionCommand.h"
#include "host/Session.h"
#include "host/StringData.h"

namespace goxPageItemIDDataTest {

using namespace host;

namespace {

// Each test gets two open documents, so that references with the same UID in different databases
// can be compared.
class PageItemIDFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Session& session = Session::current();
        // The session is shared between tests, so an earlier one may already have registered the
        // class; it is registered only when the lookup finds nothing.
        if (!session.registry().findClass(kItem))
            session.registry().registerClass(kItem, "IDTestItem", {IID_ISTRINGDATA});
        db = session.newDocument();
        other = session.newDocument();
    }
    void TearDown() override
    {
        Session::current().closeDocument(db);
        Session::current().closeDocument(other);
    }
    UID create(Database* in)
    {
        UID uid = kInvalidUID;
        // The object is created inside a processed command, and the lambda writes the new UID back
        // through its reference capture. If the command body never runs, the caller gets
        // kInvalidUID.
        FunctionCommand command([&](Command&) { uid = in->createObject(kItem); });
        Session::current().commands().process(command);
        return uid;
    }

    static constexpr ClassID kItem = 0x7e40;
    Database* db = nullptr;
    Database* other = nullptr;
};

} // namespace

TEST_F(PageItemIDFixture, EqualityAndOrder)
{
    const goxPageItemIDData unset, unset2, nullRef(UIDRef::gNull);
    // a and c differ only in their database, a and b only in their UID, so each half of the
    // reference is tested by itself.
    const goxPageItemIDData a(UIDRef(db, 5)), a2(UIDRef(db, 5)), b(UIDRef(db, 7)), c(UIDRef(other, 5));
    EXPECT_TRUE(unset == unset2);
    EXPECT_TRUE(unset == nullRef);  // the null reference leaves the ID unset
    EXPECT_FALSE(unset == a);
    EXPECT_FALSE(a == unset);
    EXPECT_TRUE(a != unset);
    EXPECT_TRUE(a == a2);
    EXPECT_FALSE(a == b);
    EXPECT_FALSE(a == c);  // same UID, another document

    // An unset ID sorts before every set one (it used to be equivalent to all of them).
    EXPECT_TRUE(unset < a);
    EXPECT_FALSE(a < unset);
    EXPECT_FALSE(unset < unset2);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a < a2);
    // Which of the two databases sorts first is left open; exactly one direction must hold, or a
    // map would treat a and c as the same key.
    EXPECT_NE(a < c, c < a);

    std::map<goxPageItemIDData, int> perFrame;
    perFrame[b] = 2;
    perFrame[a] = 1;
    perFrame[a2] = 3;
    // a2 is equivalent to a, so its 3 overwrites the 1 instead of adding a third entry. UID 5
    // sorts before 7, which puts that value at begin().
    EXPECT_EQ(perFrame.size(), 2u);
    EXPECT_EQ(perFrame.begin()->second, 3);

    // An unset key no longer lands on (or replaces) a set one.
    perFrame[unset] = 9;
    EXPECT_EQ(perFrame.size(), 3u);
    EXPECT_EQ(perFrame[a], 3);
    EXPECT_EQ(perFrame.begin()->second, 9);
    std::set<goxPageItemIDData> processed{a};
    EXPECT_EQ(processed.count(unset), 0u);
}

TEST_F(PageItemIDFixture, CopiesOwnTheirReference)
{
    auto original = std::make_unique<goxPageItemIDData>(UIDRef(db, 12));
    goxPageItemIDData copy(*original);
    goxPageItemIDData assigned;
    assigned = *original;
    // Different pointers show that the copy holds a reference of its own, so destroying the
    // original on the next line must leave it readable.
    ASSERT_NE(copy.getReference(), original->getReference());
    original.reset();
    EXPECT_TRUE(copy == goxPageItemIDData(UIDRef(db, 12)));
    EXPECT_TRUE(assigned == copy);
    const goxPageItemIDData& self = assigned;  // a plain `assigned = assigned` draws a warning
    assigned = self;  // self-assignment keeps the value
    EXPECT_TRUE(assigned == copy);
    assigned = goxPageItemIDData();
    EXPECT_EQ(assigned.getReference(), nullptr);
}

TEST_F(PageItemIDFixture, ToStringIsTheBareUID)
{
    // The text leaves out the database, so it cannot tell apart items of two documents that share
    // a UID.
    EXPECT_EQ(goxPageItemIDData(UIDRef(db, 1234)).toString(), L"1234");
    EXPECT_EQ(goxPageItemIDData().toString(), L"");
}

TEST_F(PageItemIDFixture, ExistsUntilDeletedOrClosed)
{
    const UID item = create(db);
    const goxPageItemIDData id(UIDRef(db, item));
    EXPECT_TRUE(id.existsInDatabase());
    FunctionCommand remove([&](Command&) { db->deleteObject(item); });
    Session::current().commands().process(remove);
    // The ID object itself has not changed since the first check; existence is looked up anew on
    // each call, not remembered from construction.
    EXPECT_FALSE(id.existsInDatabase());
    EXPECT_FALSE(goxPageItemIDData().existsInDatabase());
    // Half a reference is not enough: a UID without a database and a database with the invalid UID
    // both answer false.
    EXPECT_FALSE(goxPageItemIDData(UIDRef(nullptr, 3)).existsInDatabase());
    EXPECT_FALSE(goxPageItemIDData(UIDRef(db, kInvalidUID)).existsInDatabase());

    // An ID that outlives its document answers false without touching the closed database.
    const goxPageItemIDData inOther(UIDRef(other, create(other)));
    EXPECT_TRUE(inOther.existsInDatabase());
    Session::current().closeDocument(other);
    // TearDown closes this document too; clearing the pointer keeps it from passing on the
    // database just closed.
    other = nullptr;
    EXPECT_FALSE(inOther.existsInDatabase());
}

TEST(goxPlanMountRef, CopiesAndAssignsMemberByMember)
{
    goxPlanMountRef three;
    three.objects = {goxKOVAObjectRef(L"1", L"Product"), goxKOVAObjectRef(L"2", L"Product"),
                     goxKOVAObjectRef(L"3", L"Product")};
    three.planID = L"plan-7";
    three.cell = goxCell(10, 20, 110, 80, L"c1");
    three.mountSource = L"auto";
    three.mountType = 2;
    goxPlanMountRef one;
    // The target starts with an object of its own, so the count of 3 below shows that assignment
    // replaces the list; appending would give 4.
    one.objects = {goxKOVAObjectRef(L"9", L"Asset")};
    one = three;
    EXPECT_EQ(one.objects.size(), 3u);
    EXPECT_EQ(one.objects[2].getObjectID(), L"3");
    EXPECT_EQ(one.planID, L"plan-7");
    EXPECT_EQ(one.cell, three.cell);
    EXPECT_EQ(one.mountSource, L"auto");
    EXPECT_EQ(one.mountType, 2);
    const goxPlanMountRef& self = one;  // a plain `one = one` draws a warning
    one = self;
    EXPECT_EQ(one.objects.size(), 3u);
    const goxPlanMountRef copy(three);
    EXPECT_EQ(copy.cell.cellID, L"c1");
    EXPECT_EQ(goxPlanMountRef().mountType, 0);
}

TEST(goxPlanMountRef, SameCellIgnoresMountSourceAndMergesNewObjects)
{
    goxPlanMountRef a, b;
    a.planID = b.planID = L"p";
    a.cell = b.cell = goxCell(1, 2, 3, 4, L"c");
    a.mountSource = L"manual";
    b.mountType = 3;
    a.objects = {goxKOVAObjectRef(L"1", L"P")};
    b.objects = {goxKOVAObjectRef(L"1", L"P"), goxKOVAObjectRef(L"2", L"P")};
    // The mount source, mount type and object lists all differ here, yet plan and cell agree, and
    // that is enough.
    EXPECT_TRUE(a.isSameCell(b));
    a.mergeObjects(b);
    // Object 1 is in both lists and is kept once; only object 2 is added, giving 2 and not 3.
    EXPECT_EQ(a.objects.size(), 2u);
    // The bounds stay equal, so the cell ID alone makes the cells different.
    b.cell.cellID = L"d";
    EXPECT_FALSE(a.isSameCell(b));
    // Cells order by their bounds, then their ID.
    EXPECT_TRUE(goxCell(1, 2, 3, 4, L"z") < goxCell(1, 2, 3, 5, L"a"));
    EXPECT_TRUE(goxCell(1, 2, 3, 4, L"a") < goxCell(1, 2, 3, 4, L"b"));
    // A cell must not sort before its equal, as ordered containers require.
    EXPECT_FALSE(goxCell() < goxCell());
}

} // namespace goxPageItemIDDataTest
