/*
 * Checks the per-document data that is stored as an XML element with attributes, an escaped line
 * style map and one child for each dropped version. The tests write a holder with toString, read
 * it into another with fromString and compare them. Targets often start out filled, so that a
 * member which reading fails to reset is noticed. The template sizes follow their own rule: they
 * are written and read for one data level only, and their values can outlive a read that clears
 * their flag.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "goxKOVADocDataHolder.h"

namespace goxKOVADocDataHolderTest {

namespace {

// The line styles are an XML element of their own, stored escaped inside an attribute. The
// trailing blank belongs to the format, since each attribute is followed by one.
const std::wstring kEmptyStyles = L"LS=\"&lt;IN VER=&quot;1&quot; /&gt;\" ";

goxKOVADocDataHolder fullHolder()
{
    goxKOVADocDataHolder h;
    h.contextID = goxContextID(L"ctx");
    h.workspaceID = goxWorkspaceID(L"ws");
    h.objectRef = goxKOVAObjectRef(L"42", L"Product");
    h.parentObjectRef = goxKOVAObjectRef(L"7", L"Publication");
    h.versionID = L"v1";
    h.dataLevel = goxKOVADocDataHolder::PRODUCT_TEMPLATE;
    h.sectionID = 3;
    // The order is minimum width, maximum width, minimum height, maximum height, written as Tiw,
    // Taw, Tih and Tah.
    h.setTemplateSize(10, 20, 30, 40);
    h.dropVersions = {L"d1", L"d2"};
    return h;
}

}  // namespace

TEST(DocDataHolder, DefaultText)
{
    const goxKOVADocDataHolder h;
    EXPECT_EQ(h.toString(), L"<KOVADOCDATA " + kEmptyStyles + L">\n</KOVADOCDATA>");
    // Starting from a full holder shows that the missing attributes are reset by reading and do
    // not merely happen to be empty.
    goxKOVADocDataHolder back = fullHolder();
    back.fromString(h.toString());
    EXPECT_EQ(back.dataLevel, 0);
    // Reading text without a data level leaves the old size values in place, and equality counts
    // them, so they are zeroed by hand. The flag is lowered afterwards because setTemplateSize
    // raises it.
    back.setTemplateSize(0, 0, 0, 0);
    back.templateSizeSet = false;
    EXPECT_EQ(back, h);
}

TEST(DocDataHolder, FullTextAndRoundTrip)
{
    const goxKOVADocDataHolder h = fullHolder();
    EXPECT_EQ(h.toString(),
              L"<KOVADOCDATA C=\"ctx\" DL=\"1\" " + kEmptyStyles +
                  L"O=\"42\" OT=\"Product\" PO=\"7\" POT=\"Publication\" SI=\"3\" Tah=\"40\" Taw=\"20\" Tih=\"30\" "
                  L"Tiw=\"10\" V=\"v1\" W=\"ws\" >\n\t<VERS DV=\"d1\" />\n\t<VERS DV=\"d2\" />\n</KOVADOCDATA>");
    goxKOVADocDataHolder back;
    back.fromString(h.toString());
    EXPECT_EQ(back, h);
    EXPECT_TRUE(back.hasTemplateSize());
    EXPECT_EQ(back.dropVersions, (std::vector<std::wstring>{L"d1", L"d2"}));

    std::ostringstream out;
    goxKOVADocDataHolder one = h;
    one.dropVersions = {L"d\u00E9"};
    one.dump(out);
    const std::string dumped = out.str();
    // The dump is meant for one line: the line breaks and tabs of toString are gone, and the text
    // is UTF-8, so U+00E9 becomes the two bytes C3 A9.
    EXPECT_EQ(dumped.find('\n'), std::string::npos);
    EXPECT_NE(dumped.find(">\x3CVERS DV=\"d\xC3\xA9\" /></KOVADOCDATA>"), std::string::npos) << dumped;
}

TEST(DocDataHolder, TemplateSizesOnlyForProductTemplates)
{
    goxKOVADocDataHolder h;
    h.dataLevel = goxKOVADocDataHolder::PAGE_DATA;
    h.setTemplateSize(10, 20, 30, 40);
    // The flag records that sizes were given, while hasTemplateSize also asks for the right data
    // level. With PAGE_DATA they are neither reported nor written.
    EXPECT_TRUE(h.templateSizeSet);
    EXPECT_FALSE(h.hasTemplateSize());
    EXPECT_EQ(h.toString().find(L"Ti"), std::wstring::npos);

    goxKOVADocDataHolder read;
    read.setTemplateSize(1, 2, 3, 4);
    read.templateSizeSet = false;
    // One size in the text is enough to raise the flag, and the other three become 0 instead of
    // keeping 1, 3 and 4.
    read.fromString(L"<KOVADOCDATA DL=\"1\" Taw=\"20\" >\n</KOVADOCDATA>");
    EXPECT_TRUE(read.templateSizeSet);
    EXPECT_EQ(read.templateMaxWidth, 20);
    EXPECT_EQ(read.templateMinWidth, 0);
    EXPECT_EQ(read.templateMinHeight, 0);
    EXPECT_EQ(read.templateMaxHeight, 0);

    read.setTemplateSize(1, 2, 3, 4);
    // At level 2 the sizes in the text are ignored: the flag goes down, but the old values 1 to 4
    // stay.
    read.fromString(L"<KOVADOCDATA DL=\"2\" Tiw=\"10\" Taw=\"20\" Tih=\"30\" Tah=\"40\" />");
    EXPECT_FALSE(read.templateSizeSet);
    EXPECT_EQ(read.templateMinWidth, 1);
    EXPECT_EQ(read.templateMaxHeight, 4);

    // The sizes take part in equality even while not set.
    goxKOVADocDataHolder a, b;
    b.templateMaxHeight = 5;
    EXPECT_NE(a, b);
}

TEST(DocDataHolder, DropVersionsAndHandWrittenText)
{
    goxKOVADocDataHolder h;
    // The empty version is not carried over, and the others keep their order and are not sorted.
    h.dropVersions = {L"b", L"", L"a"};
    goxKOVADocDataHolder back;
    back.fromString(h.toString());
    EXPECT_EQ(back.dropVersions, (std::vector<std::wstring>{L"b", L"a"}));

    // Keys in another order; a child not in the empty-element form is read up to the next "/>",
    // which swallows the stranger after it.
    back.fromString(L"<KOVADOCDATA W=\"w\" V=\"x\" C=\"c\"><VERS DV=\"1\"></VERS><other DV=\"2\" /><VERS DV=\"3\"/>"
                    L"</KOVADOCDATA>");
    EXPECT_EQ(back.contextID.getID(), L"c");
    EXPECT_EQ(back.workspaceID.getID(), L"w");
    // The first child is read on through the stranger's DV="2", but its own 1 stays. Reading then
    // goes on with the third child.
    EXPECT_EQ(back.dropVersions, (std::vector<std::wstring>{L"1", L"3"}));
}

TEST(DocDataHolder, UnreadableText)
{
    // Three kinds of bad input: no text, a word that is no element, and an element whose numbers
    // cannot be used. One is not numeric and the other exceeds 2147483647, the largest 32-bit int;
    // both give 0.
    for (const wchar_t* text : {L"", L"KOVADOCDATA", L"<KOVADOCDATA DL=\"x\" SI=\"9999999999\" >"}) {
        goxKOVADocDataHolder h = fullHolder();
        h.fromString(text);
        EXPECT_TRUE(h.contextID.empty()) << text;
        EXPECT_TRUE(h.objectRef.getObjectID().empty());
        EXPECT_EQ(h.dataLevel, 0);
        EXPECT_EQ(h.sectionID, 0);
        EXPECT_FALSE(h.templateSizeSet);
        EXPECT_TRUE(h.dropVersions.empty());
        EXPECT_EQ(h.lineStyles, goxLineStyleMap());
    }
}

TEST(DocDataHolder, LineStylesTravelInside)
{
    goxKOVADocDataHolder h;
    h.lineStyles.insert(L"\u00ABthin\u00BB");
    // The style is found by its name, so it has to be inserted first. The non-ASCII name also has
    // to survive both levels of escaping.
    h.lineStyles.set(L"\u00ABthin\u00BB", goxLineStyleMap::LineStyle::GapTint, 30.0);
    h.lineStyles.rightInset = 2;
    goxKOVADocDataHolder back;
    back.fromString(h.toString());
    EXPECT_EQ(back, h);
    EXPECT_DOUBLE_EQ(back.lineStyles.styles.at(0).get(goxLineStyleMap::LineStyle::GapTint), 30.0);
    // Shows that equality looks at the line styles; otherwise the comparison above would prove
    // nothing about them.
    EXPECT_NE(back, goxKOVADocDataHolder());
}

} // namespace goxKOVADocDataHolderTest
