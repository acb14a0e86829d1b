// The attribute group reply values and their converter, on replies built in memory: nil
// entries, transformation list statuses, group trees, ordering and the text forms.
#include <gtest/gtest.h>

#include <algorithm>

#include "goxAttributeGroupAdaptor.h"
#include "support/Dumped.h"

namespace goxAttributeGroupAdaptorTest {

using kovatest::dumped;

namespace {

// The status comes last here so that it can default to OK, whereas the goxTransformation
// constructor takes it first, then the ID, then the name.
goxTransformation transformation(const wchar_t* id, const wchar_t* name, const wchar_t* status = L"OK") {
    return goxTransformation(status, goxTransformation::ID(id), name);
}

}  // namespace

TEST(goxAttributeGroupAdaptor, TransformListKeepsNilEntriesOnlyWhenTheStatusIsOk) {
    attrib__Transformation t1, t2;
    t1.id = "T1";
    t1.name = "Thumbnail";
    t2.id = "T2";
    t2.name = "Print";
    attrib__TransformList list;
    // The list holds plain pointers to the two locals, so both must stay alive until the last
    // conversion. The null in the middle shows that positions are kept: T2 is expected at index 2,
    // not 1.
    list.Transforms = {&t1, nullptr, &t2};

    list.status = "OK";
    std::vector<goxTransformation> converted = goxAttributeGroupAdaptor::convert(&list);
    ASSERT_EQ(converted.size(), 3u);
    // Neither t1 nor t2 is given a status, so the OK expected in each comes from the list. The
    // null entry does not receive it and stays empty in all three parts, giving "||".
    EXPECT_EQ(converted[0].status + L"|" + converted[0].getID().getID() + L"|" + converted[0].getName(), L"OK|T1|Thumbnail");
    EXPECT_EQ(converted[1].status + L"|" + converted[1].getID().getID() + L"|" + converted[1].getName(), L"||");
    EXPECT_EQ(converted[2].status + L"|" + converted[2].getID().getID() + L"|" + converted[2].getName(), L"OK|T2|Print");

    // The list still holds its three entries, so an empty result can come from the status alone.
    // The match is exact: lower case or a trailing space is enough to drop everything.
    for (const char* status : {"", "ok", "OK ", "ERROR"}) {
        list.status = status;
        EXPECT_TRUE(goxAttributeGroupAdaptor::convert(&list).empty()) << status;
    }
    // The cast chooses the overload, as convert also accepts a group pointer and a bare nullptr
    // would not tell them apart.
    EXPECT_TRUE(goxAttributeGroupAdaptor::convert(static_cast<const attrib__TransformList*>(nullptr)).empty());
}

// Unlike the transformation list, a group is converted whatever its status: the root says ERROR
// and its children are still expected.
TEST(goxAttributeGroupAdaptor, GroupTreeConvertsWithItsStatusAsItCame) {
    attrib__AttributeDetail width, nilNamed;
    width.id = "attr.width";
    width.name = "Breite";
    width.status = "OK";  // not used
    attrib__AttributeGroupDetail root, level1, level2;
    level2.id = "grp.dimensions";
    level2.name = "Abmessungen";
    level2.status = "OK";
    level2.attributeDetails = {&width, nullptr};
    level1.id = "grp.technical";
    level1.attributeGroups = {&level2};
    root.id = "grp.root";
    root.name = "Katalog";
    root.status = "ERROR";
    root.attributeGroups = {nullptr, &level1};

    goxAttributeGroupDetail group = goxAttributeGroupAdaptor::convert(&root);
    EXPECT_EQ(group.status, L"ERROR");
    EXPECT_EQ(group.getName(), L"Katalog");
    ASSERT_EQ(group.getChildGroups().size(), 2u);
    EXPECT_TRUE(group.getChildGroups()[0].getID().empty());  // nil: a default group in its place
    // Index 1 is level1, because the null entry before it keeps its place. The size at this depth
    // is not asserted first, hence the bounds-checked at(0).
    const goxAttributeGroupDetail& dims = group.getChildGroups()[1].getChildGroups().at(0);
    EXPECT_EQ(dims.getID().getID(), L"grp.dimensions");
    ASSERT_EQ(dims.getAttributes().size(), 2u);
    EXPECT_EQ(dims.getAttributes()[0].status, L"");
    EXPECT_EQ(dims.getAttributes()[0].getID(), goxAttribID(L"attr.width", 0, goxTransformation::ID()));
    EXPECT_EQ(dims.getAttributes()[1].getName(), L"");

    // A copy is whole and independent.
    goxAttributeGroupDetail copy = group;
    // The change is made two levels down, so a copy that shared nested groups would alter the
    // original too.
    copy.fChildGroups[1].fChildGroups[0].fName = L"changed";
    EXPECT_EQ(group.getChildGroups()[1].getChildGroups()[0].getName(), L"Abmessungen");

    EXPECT_EQ(goxAttributeGroupAdaptor::convert(static_cast<const attrib__AttributeGroupDetail*>(nullptr)).getName(),
              L"");

    // Each group prints its status line before its own line, while attributes print no status. A
    // nested item is preceded by a line break and sixteen spaces, which indent its first line
    // only.
    EXPECT_EQ(dumped(group.getChildGroups()[1]),
              "goxServiceResult()\n"
              "goxAttributeGroupDetail(grp.technical, )\n"
              "\n                goxServiceResult(OK)\n"
              "goxAttributeGroupDetail(grp.dimensions, Abmessungen)\n"
              "\n                goxAttributeDetail(attr.width, Breite)\n"
              "\n                goxAttributeDetail(, )\n");
}

TEST(goxTransformation, OrderTextFormsAndNameCompare) {
    EXPECT_LT(transformation(L"A", L"x").compare(transformation(L"A", L"y")), 0);
    EXPECT_GT(transformation(L"AB", L"x").compare(transformation(L"A", L"x")), 0);
    // Status takes no part in the order: OK and empty compare as equal.
    EXPECT_EQ(transformation(L"A", L"x", L"OK").compare(transformation(L"A", L"x", L"")), 0);

    std::vector<goxTransformation> list = {transformation(L"1", L"Zoom"), transformation(L"2", L"crop"),
                                           transformation(L"3", L"Crop"), transformation(L"4", L"Cro")};
    // Names sort by character code, so capitals precede small letters and Zoom comes before crop.
    // A prefix goes first, as Cro before Crop. The IDs end up as 4, 3, 1, 2, so they do not decide
    // the order.
    std::sort(list.begin(), list.end(), goxTransformation::NameCompare());
    std::wstring order;
    for (const goxTransformation& t : list)
        order += t.getName() + L" ";
    EXPECT_EQ(order, L"Cro Crop Zoom crop ");

    goxTransformation thumb = transformation(L"T1", L"Thumb");
    EXPECT_EQ(thumb.toString(), L"Transformation T1, Thumb\n");
    // The dump adds one line break to the text form. A transformation's text already ends in one,
    // so two appear here, but an attribute's does not.
    EXPECT_EQ(dumped(thumb), "Transformation T1, Thumb\n\n");

    goxAttributeDetail detail(L"OK", goxAttribID(L"attr.name", 2, goxTransformation::ID(L"T1")), L"Name");
    // The text form shows only the attribute's ID string and name, leaving out the status, the 2
    // and T1.
    EXPECT_EQ(detail.toString(), L"goxAttributeDetail(attr.name, Name)");
    EXPECT_EQ(dumped(detail), "goxAttributeDetail(attr.name, Name)\n");
}

} // namespace goxAttributeGroupAdaptorTest
