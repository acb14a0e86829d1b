#include <gtest/gtest.h>

#include <set>

#include "goxAssetDetail.h"
#include "goxReference.h"

namespace goxAssetDetailTest {

namespace {

goxAssetDetail asset(const std::wstring& name, const std::wstring& id, const std::wstring& path = L"")
{
    goxAssetDetail a;
    a.name = name;
    a.referenceType = goxAttribID(L"picture", 0, goxTransformation::ID());
    a.object = goxKOVAObjectRef(id, L"Asset");
    a.relativePath = path;
    return a;
}

TEST(goxAssetDetail, DefaultTextIsSixEmptyItemsTrueEmptyTwoZerosEmpty)
{
    EXPECT_EQ(goxAssetDetail().toString(), L", , , , , , true, , 0, 0, , ");
}

TEST(goxAssetDetail, TextListsTheElevenItemsInOrder)
{
    goxAssetDetail a = asset(L"front.jpg", L"4711", L"img/front.jpg");
    a.version = L"3";
    a.extraFlag = false;
    a.extraText = L"x";
    a.width = 123.4567;
    a.height = 1e7;
    a.transformation = L"thumb";
    a.content = {1, 2, 3};
    a.editDate.tm_year = 2024;
    EXPECT_EQ(a.toString(), L"front.jpg, picture, 4711, Asset, 3, img/front.jpg, false, x, 123.457, 1e+07, thumb, ");
}

TEST(goxAssetDetail, EqualityAndOrderUseOnlyTypeObjectNameAndPath)
{
    goxAssetDetail a = asset(L"n", L"1", L"p");
    goxAssetDetail b = a;
    b.content = {9};
    b.version = L"2";
    b.editDate.tm_mday = 5;
    b.width = 10;
    b.height = 20;
    b.extraText = L"other";
    b.transformation = L"t";
    EXPECT_TRUE(a == b);
    EXPECT_EQ(std::set<goxAssetDetail>({a, b}).size(), 1u);

    struct Case { goxAssetDetail other; const char* what; };
    goxAssetDetail typeDiffers = a;
    typeDiffers.referenceType = goxAttribID(L"picture2", 0, goxTransformation::ID());
    const Case cases[] = {
        {typeDiffers, "reference type"},
        {asset(L"n", L"2", L"p"), "object"},
        {asset(L"o", L"1", L"p"), "name"},
        {asset(L"n", L"1", L"q"), "relative path"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(a == c.other) << c.what;
        EXPECT_TRUE(a < c.other) << c.what;
        EXPECT_FALSE(c.other < a) << c.what;
    }
}

TEST(goxAssetDetail, CopyIsDeep)
{
    auto* source = new goxAssetDetail(asset(L"n", L"1"));
    source->content = {1, 2, 3};
    goxAssetDetail copy(*source);
    goxAssetDetail assigned;
    assigned = *source;
    delete source;
    EXPECT_EQ(copy.content, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(assigned.object.getObjectID(), L"1");
}

TEST(goxReference, EqualityComparesEveryMember)
{
    goxReference a;
    a.refType = 2;
    a.startPos = 1;
    a.endPos = 4;
    a.attribute = goxAttribID(L"A1", 2, goxTransformation::ID());
    a.object = goxKOVAObjectRef(L"123", L"Product");
    a.assets = {asset(L"n", L"1")};
    EXPECT_TRUE(a == goxReference(a));

    std::vector<goxReference> variants(7, a);
    variants[0].refType = 3;
    variants[1].startPos = 0;
    variants[2].endPos = 5;
    variants[3].attribute = goxAttribID(L"A1", 0, goxTransformation::ID());
    variants[4].object = goxKOVAObjectRef(L"123", L"Asset");
    variants[5].assets.push_back(asset(L"m", L"2"));
    variants[6].assets = {asset(L"n", L"1", L"other")};
    for (size_t i = 0; i < variants.size(); ++i)
        EXPECT_FALSE(a == variants[i]) << i;

    // Asset members outside the identity do not make references differ.
    goxReference c = a;
    c.assets[0].content = {7};
    EXPECT_TRUE(a == c);
}

} // namespace

} // namespace goxAssetDetailTest
