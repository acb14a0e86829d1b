// A cell's reference list that holds the default reference without allocating it behaves as a
// list of one default reference in every respect: read, compared, copied, moved, changed, and
// written back into the cell's text and reference order.
#include <gtest/gtest.h>

#include <vector>

#include "goxReferenceList.h"
#include "goxTable.h"

namespace goxReferenceListTest {

namespace {

goxReference named(const wchar_t* attribute)
{
    goxReference reference;
    reference.refType = 1;
    reference.attribute = goxAttribID(attribute, 0, goxTransformation::ID());
    return reference;
}

// A list holding one real default reference, as cells held it before.
goxReferenceList realDefault()
{
    return goxReferenceList(std::vector<goxReference>(1));
}

TEST(goxReferenceList, TheMarkReadsAsOneDefaultReference)
{
    const goxReferenceList mark = goxReferenceList::defaultOnly();
    EXPECT_EQ(mark.size(), 1u);
    EXPECT_FALSE(mark.empty());
    EXPECT_TRUE(mark.front() == goxReference());
    EXPECT_TRUE(mark[0] == goxReference());
    EXPECT_EQ(mark.end() - mark.begin(), 1);
    EXPECT_TRUE(mark == realDefault());
    EXPECT_TRUE(goxReferenceList::defaultOnly() != goxReferenceList());
    EXPECT_TRUE(goxReferenceList::defaultOnly() != goxReferenceList({named(L"attr.a")}));
    const std::vector<goxReference> copied(mark.begin(), mark.end());
    EXPECT_EQ(copied, std::vector<goxReference>(1));
}

// Every change made to a marked list gives what it gives on a list of one real default reference.
TEST(goxReferenceList, ChangesActOnTheDefaultReferenceAsAnElement)
{
    using Change = void (*)(goxReferenceList&);
    const Change changes[] = {
        [](goxReferenceList& l) { l.front().refType = 2; },
        [](goxReferenceList& l) { l[0].assets.emplace_back(); },
        [](goxReferenceList& l) { l.back().startPos = 4; },
        [](goxReferenceList& l) {
            for (goxReference& r : l)
                r.endPos = 9;
        },
        [](goxReferenceList& l) { l.push_back(named(L"attr.b")); },
        [](goxReferenceList& l) { l.emplace_back(named(L"attr.c")); },
        [](goxReferenceList& l) {
            const std::vector<goxReference> more{named(L"attr.d"), named(L"attr.e")};
            l.insert(l.end(), more.begin(), more.end());
        },
        [](goxReferenceList& l) {
            const std::vector<goxReference> more{named(L"attr.f")};
            l.insert(static_cast<const goxReferenceList&>(l).begin(), more.begin(), more.end());
        },
        [](goxReferenceList& l) { l.erase(l.begin()); },
        [](goxReferenceList& l) { l.reserve(8); },
        [](goxReferenceList& l) { l.clear(); },
        [](goxReferenceList& l) { l = std::vector<goxReference>{named(L"attr.g")}; },
    };
    int n = 0;
    for (Change change : changes) {
        goxReferenceList mark = goxReferenceList::defaultOnly();
        goxReferenceList real = realDefault();
        change(mark);
        change(real);
        EXPECT_EQ(mark.size(), real.size()) << "change " << n;
        EXPECT_TRUE(mark == real) << "change " << n;
        ++n;
    }
    // The shared default reference itself never changes.
    EXPECT_TRUE(goxReferenceList::defaultReference() == goxReference());
}

TEST(goxReferenceList, CopiesKeepTheMarkAndMovesLeaveTheSourceEmpty)
{
    goxReferenceList mark = goxReferenceList::defaultOnly();
    goxReferenceList copy = mark;
    copy.front().refType = 3;
    EXPECT_EQ(mark.front().refType, 0);  // the copy's change stays in the copy
    EXPECT_EQ(copy.front().refType, 3);

    goxReferenceList moved = std::move(mark);
    EXPECT_TRUE(mark.empty());  // as a vector is
    EXPECT_TRUE(moved == realDefault());
    goxReferenceList assigned;
    assigned = std::move(moved);
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(assigned.size(), 1u);
}

// A server cell without references: the cell shows its text, takes a value as before, and an
// asset cell takes over a source cell's default reference.
TEST(goxReferenceList, ACellWithTheMarkActsAsWithADefaultReference)
{
    goxTable::Row::Cell marked;
    marked.fReferences = goxReferenceList::defaultOnly();
    marked.fContent = L"text";
    goxTable::Row::Cell real = marked;
    real.fReferences = realDefault();
    EXPECT_EQ(marked.toString(), real.toString());
    EXPECT_EQ(marked.containsAssets(), real.containsAssets());
    EXPECT_EQ(marked.showsAssets(), real.showsAssets());

    goxTable::Row::Cell asset;
    asset.addReference(named(L"attr.picture"));
    asset.fReferences.front().refType = 2;
    asset.fReferences.front().assets.emplace_back();
    goxTable::Row::Cell fromMarked = asset, fromReal = asset;
    fromMarked.setValue(marked);
    fromReal.setValue(real);
    EXPECT_TRUE(fromMarked.fReferences == fromReal.fReferences);
    EXPECT_TRUE(fromMarked.fReferences.front() == goxReference());
}

}  // namespace

}  // namespace goxReferenceListTest
