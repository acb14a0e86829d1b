/*
 * Checks how frame updates are collected per object and how their keys and entries are ordered.
 * Adding files an update under its object data, in a list that keeps the order of arrival, while
 * the objects themselves are sorted by compare. The update constructors differ in their arguments,
 * and each sets the type number that tells the kinds apart. The ordering tests change a base
 * value, check the sign of compare in both directions, and so pin down which fields count and
 * which of them decide first.
 */
#include <gtest/gtest.h>

#include "goxFrameUpdateData.h"

namespace goxFrameUpdateDataTest {

namespace {

using FUD = goxFrameUpdateData;

const goxKOVAObjectRef P1(L"P1", L"Product");
const goxKOVAObjectRef P2(L"P2", L"Product");

// The IDs made here differ in their text alone, so a difference found between two of them comes
// from that text.
goxAttribID attr(const wchar_t* id)
{
    return goxAttribID(id, 0, {});
}

// Reduces a result to -1, 0 or 1, because the tests rely on the sign of compare and not on its
// size. For -37 the expression is 0 - 1 = -1.
int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(FrameUpdateData, AddKeepsOrderPerObject)
{
    FUD data;
    const FUD::ObjectData o1(goxContextID(L"C"), goxWorkspaceID(L"W"), P1, L"");
    const FUD::ObjectData o2(goxContextID(L"C"), goxWorkspaceID(L"W"), P2, L"");
    // The update for attribute b at 5 goes in before the one for a at 0. A list sorted by
    // attribute or by position would swap them, so the checks below prove that arrival order is
    // kept, even with another object's update added in between.
    data.add(o1, FUD::UpdateData(attr(L"b"), 5, 9, L"two", L"", L""));
    data.add(o2, FUD::UpdateData(1, 2));
    data.add(o1, FUD::UpdateData(attr(L"a"), 0, 4, L"one", L"", L""));
    ASSERT_EQ(data.updates.size(), 2u);
    const FUD::UpdateList& list = data.updates.at(o1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].dataValue, L"two");
    EXPECT_EQ(list[1].dataValue, L"one");
    // The keys are equal except for the object, so P1 sorting before P2 puts o1 first.
    EXPECT_EQ(data.updates.begin()->first.object, P1);

    const FUD copy(data);
    // The constructor that takes just two numbers gives type 7, and the copy carries the lists
    // along with their keys.
    EXPECT_EQ(copy.updates.at(o2).front().type, 7);
}

TEST(FrameUpdateData, ObjectDataOrder)
{
    const goxContextID c(L"C");
    const goxWorkspaceID w(L"W");
    const FUD::ObjectData base(c, w, P1, L"V2");
    struct Case {
        const char* name;
        FUD::ObjectData other;
        int expected;  // sign of base.compare(other)
    };
    // Several rows set later fields against the expected sign. In "context first" the workspace,
    // object and version are all greater than in base, yet the result is 1 because C follows B.
    // Versions compare as text: V2 comes after V10, since 2 is greater than 1 at the second
    // character, and before V2x, of which it is a prefix.
    const Case cases[] = {
        {"same", FUD::ObjectData(c, w, P1, L"V2"), 0},
        {"context first", FUD::ObjectData(goxContextID(L"B"), goxWorkspaceID(L"Z"), P2, L"V9"), 1},
        {"workspace", FUD::ObjectData(c, goxWorkspaceID(L"X"), goxKOVAObjectRef(L"A", L"A"), L""), -1},
        {"object", FUD::ObjectData(c, w, P2, L""), -1},
        {"version only", FUD::ObjectData(c, w, P1, L"V10"), 1},
        {"longer version", FUD::ObjectData(c, w, P1, L"V2x"), -1},
        {"source only", FUD::ObjectData(c, w, P1, L"V2", goxAttribID::SourceRefID(L"acc")), -1},
        {"node filter", FUD::ObjectData(c, w, P1, L"V2", goxAttribID::SourceRefID(L"", L"nf")), -1},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(sign(base.compare(k.other)), k.expected) << k.name;
        // The reverse comparison must give the opposite sign. Object data is the key of an ordered
        // container, which cannot find its entries if both directions claim to be smaller.
        EXPECT_EQ(sign(k.other.compare(base)), -k.expected) << k.name;
    }
}

TEST(FrameUpdateData, UpdateDataOrder)
{
    const FUD::UpdateData base(attr(L"10"), 5, 9, L"value", L", ", L"fail");
    using Change = void (*)(FUD::UpdateData&);
    struct Case {
        const char* name;
        Change change;
        int expected;  // sign of base.compare(changed)
    };
    // The rows that change two fields show precedence: attribute 11 with start 0 still gives -1,
    // so the attribute outranks the start, and an added asset version does too. In the other rows
    // one field decides, as with the separator, where the longer text of base sorts after a lone
    // comma.
    const Case cases[] = {
        {"fail text takes no part", [](FUD::UpdateData& u) { u.failText = L"other"; }, 0},
        {"object sets take no part",
         [](FUD::UpdateData& u) {
             u.placedObjects.insert(P1);
             u.databaseObjects.insert(P2);
             u.placedAttributes.insert(attr(L"x"));
             u.databaseAttributes.insert(attr(L"y"));
         },
         0},
        {"attribute first", [](FUD::UpdateData& u) { u.attribute = attr(L"11"), u.start = 0; }, -1},
        {"data value", [](FUD::UpdateData& u) { u.dataValue = L"valuf"; }, -1},
        {"separator", [](FUD::UpdateData& u) { u.textSep = L","; }, 1},
        {"server value", [](FUD::UpdateData& u) { u.dbValue = L"x"; }, -1},
        {"asset versions before range", [](FUD::UpdateData& u) { u.assetVersions.emplace(P1, L"1"), u.start = 0; }, -1},
        {"start", [](FUD::UpdateData& u) { u.start = 6; }, -1},
        {"end", [](FUD::UpdateData& u) { u.end = -1; }, 1},
        {"type", [](FUD::UpdateData& u) { u.type = 3; }, -1},
        {"structure match after", [](FUD::UpdateData& u) { u.tableStructureMatch = true; }, -1},
        {"attribute changes", [](FUD::UpdateData& u) { u.attribChanges.insert(attr(L"a")); }, -1},
    };
    for (const Case& c : cases) {
        // Each row starts from a fresh copy of base, so that a change made by one row cannot
        // influence the next.
        FUD::UpdateData changed = base;
        c.change(changed);
        EXPECT_EQ(sign(base.compare(changed)), c.expected) << c.name;
        EXPECT_EQ(sign(changed.compare(base)), -c.expected) << c.name;
    }
    // Asset versions: element by element, the shorter first.
    FUD::UpdateData a, b;
    a.assetVersions = {{P1, L"1"}};
    b.assetVersions = {{P1, L"1"}, {P2, L"0"}};
    EXPECT_LT(a.compare(b), 0);
    // The first element now decides, 1 against 0, so a is greater although it has fewer entries.
    // Length counts only when the shared elements are equal, as in the case before.
    b.assetVersions = {{P1, L"0"}, {P2, L"0"}};
    EXPECT_GT(a.compare(b), 0);
    EXPECT_EQ(FUD::UpdateData().compare(FUD::UpdateData()), 0);
    EXPECT_EQ(FUD::UpdateData().type, 0);
}

TEST(FrameUpdateData, KindConstructors)
{
    goxAssetDetail first;
    first.object = P1;
    first.version = L"3";
    first.name = L"a.png";
    goxAssetDetail second = first;
    second.name = L"b.png";  // another asset detail of the same object and version
    const FUD::UpdateData assets(attr(L"img"), std::set<goxAssetDetail>{first, second});
    EXPECT_EQ(assets.type, 2);
    // Both details reduce to the same pair of object P1 and version 3, so one entry is left. The
    // differing names are not part of what is kept.
    EXPECT_EQ(assets.assetVersions.size(), 1u);
    EXPECT_EQ(assets.start, 0);
    EXPECT_TRUE(FUD::UpdateData(attr(L"img"), std::set<goxAssetDetail>{}).assetVersions.empty());

    EXPECT_EQ(FUD::UpdateData(attr(L"t"), 1, 2, std::wstring(L"tbl")).type, 3);
    // The flag after the object set chooses the type: true gives 5 and false gives 6, with the
    // same arguments otherwise.
    EXPECT_EQ(FUD::UpdateData(std::set<goxKOVAObjectRef>{P1}, true, 1, 2).type, 5);
    const FUD::UpdateData repeat(std::set<goxKOVAObjectRef>{P1, P2}, false, 1, 2);
    EXPECT_EQ(repeat.type, 6);
    EXPECT_EQ(repeat.placedObjects.size(), 2u);
    const FUD::UpdateData group(attr(L"g"), 3, 4, std::set<goxAttribID>{attr(L"x")});
    EXPECT_EQ(group.type, 8);
    EXPECT_EQ(group.placedAttributes.size(), 1u);
    const FUD::UpdateData text(attr(L"a"), 3, 4, L"v", L"s", L"f");
    EXPECT_EQ(text.type, 1);
    // This constructor takes the data value, the separator and the fail text; dbValue stays empty
    // and has to be set separately.
    EXPECT_TRUE(text.dbValue.empty());
    EXPECT_EQ(text.failText, L"f");
}

}  // namespace

} // namespace goxFrameUpdateDataTest
