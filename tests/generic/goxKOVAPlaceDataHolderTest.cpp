/*
 * Checks the place data holder, the record of where an object was placed: its KOVAPLACE text, and
 * its conversion from and to place requests and plan mounts. Data enters through constructors that
 * take text, an XML element, a request or a plan mount, and leaves through toString(),
 * toXMLElement(), toPlanMountRef() and setPlaceData(). The mount type runs through most of these
 * paths, because it only has meaning together with a named template.
 */
#include <gtest/gtest.h>

#include "goxKOVAPlaceDataHolder.h"

namespace goxKOVAPlaceDataHolderTest {

namespace {

using Holder = goxKOVAPlaceDataHolder;

// Fills the members with non-default values, including a fractional and a negative one, so that a
// key lost in conversion breaks equality.
Holder fullHolder()
{
    Holder h;
    h.object = goxKOVAObjectRef(L"P1", L"Product");
    h.x = 12.5;
    h.y = 300;
    h.planID = L"PLAN1";
    h.cell = goxCell(10, 21, 110, 221, L"cell-3");
    h.mountSource = L"TPL";
    h.mountType = 1;
    h.sectionObjectID = L"SEC";
    h.sectionNth = 4;
    h.deltaX = -1.25;
    h.deltaY = 2;
    h.autopageMountObject = goxKOVAObjectRef(L"AM", L"Product");
    return h;
}

TEST(PlaceDataHolder, StringForms)
{
    struct Case {
        const char* name;
        Holder holder;
        std::wstring expected;
    };
    // Characters that mean something in XML. Quotes, apostrophe, ampersand and angle brackets must
    // be escaped, while the line break and the non-ASCII quotes pass through unchanged.
    Holder hostile;
    hostile.object = goxKOVAObjectRef(L"a\"b", L"\u00abT\u00bb");
    hostile.cell.cellID = L"line\nbreak & <more>";
    hostile.mountSource = L"it's";
    Holder templateOnly;
    templateOnly.mountSource = L"T0";  // mount type 0 beside a template is written out
    const Case cases[] = {
        {"default", Holder(), L"<KOVAPLACE />"},
        {"full", fullHolder(),
         L"<KOVAPLACE AMO=\"AM\" AMOT=\"Product\" CB=\"221\" CID=\"cell-3\" CL=\"10\" CR=\"110\" CT=\"21\" MT=\"1\" "
         L"NS=\"4\" O=\"P1\" OT=\"Product\" PL=\"PLAN1\" S=\"SEC\" T=\"TPL\" X=\"12.5\" Xd=\"-1.25\" Y=\"300\" "
         L"Yd=\"2\" />"},
        {"hostile", hostile,
         L"<KOVAPLACE CID=\"line\nbreak &amp; &lt;more&gt;\" MT=\"0\" O=\"a&quot;b\" OT=\"\u00abT\u00bb\" "
         L"T=\"it&apos;s\" />"},
        {"template with type 0", templateOnly, L"<KOVAPLACE MT=\"0\" T=\"T0\" />"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.holder.toString(), c.expected);
        // Reading the expected text and reading the element are tested apart, since the holder can
        // be built from either.
        EXPECT_EQ(Holder(c.expected), c.holder);
        EXPECT_EQ(Holder(c.holder.toXMLElement()), c.holder);
    }
    EXPECT_EQ(std::wstring(Holder::getTagName()), L"KOVAPLACE");
}

TEST(PlaceDataHolder, MountTypeWhenRead)
{
    // MT only counts beside T. A template without MT reads as 2, which is why type 0 has to be
    // written out when a template is named; left out, it would come back as 2. Without a template
    // the type is 0 whatever MT says.
    const std::pair<std::wstring, int> cases[] = {
        {L"<KOVAPLACE T=\"x\" />", 2},  // stored before the type was kept: a template asset
        {L"<KOVAPLACE T=\"x\" MT=\"0\" />", 0},
        {L"<KOVAPLACE T=\"x\" MT=\"3\" />", 3},
        {L"<KOVAPLACE MT=\"3\" />", 0},
        {L"<OTHER T=\"x\" MT=\"1\" O=\"o\" OT=\"t\" />", 1},  // the name is not tested
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(Holder(text).mountType, type) << std::string(text.begin(), text.end());
}

TEST(PlaceDataHolder, FromRequest)
{
    goxPlaceData request;
    // Cell edges are rounded to whole numbers with halves going up: 10.4 gives 10, 20.5 gives 21,
    // 110.49 gives 110 and 220.5 gives 221.
    request.cell = goxCell(10.4, 20.5, 110.49, 220.5, L"c");
    request.plan = goxKOVAObjectRef(L"PLAN", L"Planned Page");
    request.mountType = 3;
    request.setDestLocation(goxLocation(1, 2));
    request.setSectionInfo(goxKOVAObjectRef(L"S1", L"PublicationSection"), 2);
    Holder noItem(request, 0.5, 0.25);
    EXPECT_EQ(noItem.cell, goxCell(10, 21, 110, 221, L"c"));
    EXPECT_EQ(noItem.mountType, 0);  // no template named
    EXPECT_TRUE(noItem.object.getObjectID().empty());
    // Only the plan's ID is kept, not its type, so the way back has to supply the type again.
    EXPECT_EQ(noItem.planID, L"PLAN");
    EXPECT_EQ(noItem.toString(), L"<KOVAPLACE CB=\"221\" CID=\"c\" CL=\"10\" CR=\"110\" CT=\"21\" NS=\"2\" "
                                 L"PL=\"PLAN\" S=\"S1\" X=\"1\" Xd=\"0.5\" Y=\"2\" Yd=\"0.25\" />");

    request.appendItem(goxKOVAObjectRef(L"A", L"Product"));
    request.appendItem(goxKOVAObjectRef(L"B", L"Product"));
    // Selects the second item, so the holder must take B and not the first object. Naming a
    // template below also lets mount type 3 through, which was dropped before.
    request.currentItem = 1;
    request.mountSource = L"tpl";
    const Holder h(request, 0, 0);
    EXPECT_EQ(h.object.getObjectID(), L"B");
    EXPECT_EQ(h.mountType, 3);
}

TEST(PlaceDataHolder, FromPlanMount)
{
    goxPlanMountRef mount;
    mount.objects = {goxKOVAObjectRef(L"A", L"Product"), goxKOVAObjectRef(L"B", L"Product")};
    mount.planID = L"PL";
    mount.cell = goxCell(0.5, 1.49, 2, 3, L"id");
    mount.mountType = 2;
    // The second argument is the index into the mount's objects. No template is named yet, so the
    // mount type of 2 is stored as 0.
    const Holder empty(mount, 1);
    EXPECT_EQ(empty.object.getObjectID(), L"B");
    EXPECT_EQ(empty.mountType, 0);
    EXPECT_EQ(empty.cell, goxCell(1, 1, 2, 3, L"id"));
    mount.mountSource = L"T";
    EXPECT_EQ(Holder(mount, 0).mountType, 2);
    // Index 2 lies past the two objects and yields a plain default holder: plan, cell and template
    // are dropped as well, not just the object.
    EXPECT_EQ(Holder(mount, 2), Holder());

    const goxPlanMountRef back = fullHolder().toPlanMountRef();
    ASSERT_EQ(back.objects.size(), 1u);
    EXPECT_EQ(back.objects[0].getObjectID(), L"P1");
    EXPECT_EQ(back.cell, fullHolder().cell);
    EXPECT_EQ(back.mountType, 1);
    EXPECT_EQ(back.mountSource, L"TPL");
}

TEST(PlaceDataHolder, MatchingAndDeltas)
{
    Holder a = fullHolder();
    Holder b = fullHolder();
    // The position, right cell edge, template, delta and autopage object changed here do not take
    // part in placeMatch(), though they do break equality. The top edge of the cell and the
    // section number, changed further down, do count.
    b.x = 99;
    b.cell.right = 500;
    b.mountSource = L"other";
    b.deltaX = 7;
    b.autopageMountObject = goxKOVAObjectRef();
    EXPECT_TRUE(a.placeMatch(b));
    EXPECT_FALSE(a == b);
    b.cell.top = 22;
    EXPECT_FALSE(a.placeMatch(b));
    b = fullHolder();
    b.sectionNth = 5;
    EXPECT_FALSE(a.placeMatch(b));
    // Copying from a default holder sets both deltas back to zero.
    a.copyDeltas(Holder());
    EXPECT_EQ(a.deltaX, 0);
    EXPECT_EQ(a.deltaY, 0);
    EXPECT_TRUE(a.objectMatch(goxKOVAObjectRef(L"P1", L"Product")));
    EXPECT_FALSE(a.objectMatch(goxKOVAObjectRef(L"P1", L"Other")));
}

TEST(PlaceDataHolder, BackToARequest)
{
    goxPlaceData request;
    // An old item and an old layer state are put in first, to show that setPlaceData() replaces
    // the one and resets the other.
    request.appendItem(goxKOVAObjectRef(L"old", L"Product"));
    request.layerMismatchState = goxPlaceData::Match;
    goxPlaceData::VersionIDSet versions = {L"V2", L"V10", L"V1"};
    fullHolder().setPlaceData(request, versions);
    ASSERT_EQ(request.items.size(), 1u);
    EXPECT_EQ(request.getObjectRef().getObjectID(), L"P1");
    EXPECT_EQ(request.getTextType(), goxPlaceData::Object);
    EXPECT_EQ(request.destLocation, goxLocation(12.5, 300));
    // The holder stores only the plan's ID, so the type "Planned Page" is added here.
    EXPECT_EQ(request.plan, goxKOVAObjectRef(L"PLAN1", L"Planned Page"));
    EXPECT_EQ(request.cell, fullHolder().cell);
    EXPECT_EQ(request.mountSource, L"TPL");
    EXPECT_EQ(request.mountType, 1);
    EXPECT_EQ(request.sectionObjectID, L"SEC");
    EXPECT_EQ(request.sectionNth, 4u);
    EXPECT_EQ(request.autopageMountObject.getObjectID(), L"AM");
    // The versions arrive in the order of the set, which compares as text: V10 comes before V2.
    EXPECT_EQ(request.versionObjectIDs, (std::vector<std::wstring>{L"V1", L"V10", L"V2"}));
    EXPECT_EQ(request.layerMismatchState, goxPlaceData::Unchecked);
}

}  // namespace

} // namespace goxKOVAPlaceDataHolderTest
