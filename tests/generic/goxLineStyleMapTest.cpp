/*
 * Checks goxLineStyleMap, which holds insets and a list of named styles and turns them into text
 * and back. The version field picks the form written: 1 nests the styles inside the IN element, 0
 * writes them flat after it and leaves out tints, gap colour and line type. Reading sets the
 * version from the text, and changing or importing styles moves it to 1, so that no property is
 * lost on the next write. The tests build a map, often with twoStyles, then compare its text, its
 * styles or the whole map, whose equality does not look at the version.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "goxLineStyleMap.h"
#include "goxLog.h"

namespace goxLineStyleMapTest {

namespace {

using LS = goxLineStyleMap::LineStyle;

// A style must be inserted before its properties are set, because set finds it by name and does
// nothing when there is none. "thin" carries the properties the flat form drops, and "wide" only
// an inset, so one sample serves both forms.
goxLineStyleMap twoStyles()
{
    goxLineStyleMap map;
    map.insert(L"thin");
    map.set(L"thin", LS::Weight, 0.5);
    map.set(L"thin", LS::Colour, std::wstring(L"Black"));
    map.set(L"thin", LS::GapColour, std::wstring(L"Paper"));
    map.set(L"thin", LS::ColourTint, 50.0);
    map.set(L"thin", LS::GapTint, 20.0);
    map.set(L"thin", LS::LineType, 7UL);
    map.insert(L"wide");
    map.set(L"wide", LS::LeftInset, 2.0);
    map.leftInset = 1.5;
    map.belowInset = 3.0;
    return map;
}

}  // namespace

TEST(LineStyleMap, DefaultMapText)
{
    goxLineStyleMap map;
    // Insets of zero are not written, which leaves only the version.
    EXPECT_EQ(map.toString(), L"<IN VER=\"1\" />");
    goxLineStyleMap back;
    // Starting from 0 proves that the 1 checked below was read from the text.
    back.version = 0;
    back.fromString(map.toString());
    EXPECT_EQ(back.version, 1);
    EXPECT_TRUE(back.styles.empty());
    EXPECT_EQ(back, goxLineStyleMap());
}

TEST(LineStyleMap, NestedRoundTrip)
{
    const goxLineStyleMap map = twoStyles();
    // Attributes come out in the character order of their keys, and unset ones are left out, so
    // "wide" has only LI and NA.
    EXPECT_EQ(map.toString(),
              L"<IN BI=\"3\" LI=\"1.5\" VER=\"1\" >"
              L"<ST COL=\"Black\" Ct=\"50\" Gc=\"Paper\" Gt=\"20\" LT=\"7\" NA=\"thin\" WT=\"0.5\" />"
              L"<ST LI=\"2\" NA=\"wide\" /></IN>");
    goxLineStyleMap back;
    back.fromString(map.toString());
    EXPECT_EQ(back, map);
    // These are properties that only the nested form carries.
    EXPECT_EQ(back.styles[0].get(LS::LineType), 7UL);
    EXPECT_EQ(back.styles[0].get(LS::GapColour), L"Paper");
    EXPECT_DOUBLE_EQ(back.styles[0].get(LS::ColourTint), 50.0);
}

TEST(LineStyleMap, FlatFormat)
{
    goxLineStyleMap map = twoStyles();
    // The version alone switches the writer; the styles still hold their tints and line type.
    map.version = 0;
    const std::wstring flat = map.toString();
    EXPECT_EQ(flat, L"<IN BI=\"3\" LI=\"1.5\" /><ST COL=\"Black\" NA=\"thin\" WT=\"0.5\" /><ST LI=\"2\" NA=\"wide\" />");
    goxLineStyleMap back;
    back.fromString(flat);
    EXPECT_EQ(back.version, 0);
    ASSERT_EQ(back.styles.size(), 2u);
    for (const auto& style : back.styles) {
        // The flat text has neither tint nor line type, so a style read from it reports 100 and
        // 23081, not the 50 and 7 that "thin" had before writing.
        EXPECT_DOUBLE_EQ(style.get(LS::ColourTint), 100.0);
        EXPECT_EQ(style.get(LS::LineType), 23081UL);
    }
    EXPECT_EQ(back.styles[1].get(LS::Name), L"wide");
    EXPECT_DOUBLE_EQ(back.leftInset, 1.5);

    // An occurrence without "/>" is skipped; a style may open the text.
    back.fromString(L"<IN /><ST NA=\"a\" /><ST NA=\"b\">");
    // Only "a" is left: "b" does not end in "/>", and the two styles read before have been
    // replaced, not added to.
    ASSERT_EQ(back.styles.size(), 1u);
    EXPECT_EQ(back.styles[0].get(LS::Name), L"a");
    back.fromString(L"<ST NA=\"x\" /><ST NA=\"y\" />");
    ASSERT_EQ(back.styles.size(), 2u);
    EXPECT_EQ(back.styles[0].get(LS::Name), L"x");
    EXPECT_EQ(back.styles[1].get(LS::Name), L"y");
    EXPECT_EQ(back.version, 0);
}

// A map that held the flat format and then reads a nested text must write the nested format
// again, or the tints, the gap colour and the line type are lost.
TEST(LineStyleMap, NestedTextSetsTheVersion)
{
    goxLineStyleMap map;
    map.fromString(L"<IN />");
    // An IN element without VER gives version 0, the state this test has to start from.
    ASSERT_EQ(map.version, 0);
    const std::wstring nested = twoStyles().toString();
    map.fromString(nested);
    EXPECT_EQ(map.version, 1);
    EXPECT_EQ(map.toString(), nested);
}

TEST(LineStyleMap, UnreadableText)
{
    // Nothing, plain text, an element cut off before its end, and stray brackets. Each is read
    // into a filled map to show that the old styles and insets do not survive a failed read.
    for (const wchar_t* text : {L"", L"garbage", L"<IN VER=\"1\"", L"<<>>"}) {
        goxLineStyleMap map = twoStyles();
        map.fromString(text);
        EXPECT_TRUE(map.styles.empty()) << text;
        EXPECT_EQ(map, goxLineStyleMap()) << text;
    }
}

TEST(LineStyleMap, StyleProperties)
{
    goxXMLElement e;
    // Values that do not parse read as 0: "x" is no number, and "-1" must not wrap round to a huge
    // unsigned value.
    e.setString(L"<ST NA=\"n\" WT=\"x\" LT=\"-1\" COL=\"Red\" />");
    const LS style(e);
    EXPECT_EQ(style.getElementName(), L"ST");
    EXPECT_DOUBLE_EQ(style.get(LS::Weight), 0.0);
    // A key without a name gives the neutral value of its type: 0 here and for unsigned long,
    // empty text for strings.
    EXPECT_DOUBLE_EQ(style.get(static_cast<LS::StyleDouble>(7)), 0.0);
    EXPECT_EQ(style.get(LS::LineType), 0UL);
    EXPECT_EQ(style.get(static_cast<LS::StyleUnsignedLong>(1)), 0UL);
    EXPECT_EQ(style.get(LS::Colour), L"Red");
    EXPECT_EQ(style.get(static_cast<LS::StyleString>(3)), L"");
    goxXMLElement other;
    other.setString(L"<XX NA=\"n\" />");
    // An element with a name other than ST is not taken over at all, even though its NA attribute
    // would fit.
    EXPECT_TRUE(LS(other).getAttributes().empty());
    EXPECT_EQ(LS(other), LS());
    EXPECT_NE(style, LS());
}

TEST(LineStyleMap, SetAssignAndFind)
{
    goxLineStyleMap map = twoStyles();
    map.version = 0;
    // No style has this name, so nothing changes and the version stays 0.
    map.set(L"missing", LS::Weight, 3.0);
    EXPECT_EQ(map.version, 0);
    // 7: no named key, yet a value the enumeration holds (a cast to one past its range is undefined).
    map.set(L"wide", static_cast<LS::StyleDouble>(7), 3.0);
    // The version moves once the style is found, even though the key has no name.
    EXPECT_EQ(map.version, 1);

    map.version = 0;
    // The name cannot be changed through set, so the style stays findable under "thin" and the
    // name order holds.
    map.set(L"thin", LS::Name, std::wstring(L"renamed"));
    EXPECT_EQ(map.version, 0);
    EXPECT_NE(map.find(L"thin"), map.styles.end());
    EXPECT_EQ(map.find(L"renamed"), map.styles.end());
    EXPECT_EQ(map.find(L"THIN"), map.styles.end());

    map.set(L"thin", LS::Weight, 0.0);  // a zero value removes the property
    // The attribute itself is checked, because get would return 0 for a missing property as well.
    EXPECT_FALSE(map.find(L"thin")->hasAttrKey(L"WT"));

    // 9.0 is a marker: it shows whether assign left the variable alone or wrote a 0 into it. Unset
    // properties, an empty name and an unknown style must all leave it.
    double value = 9.0;
    map.assign(L"thin", LS::LeftInset, value);  // not set: 0
    EXPECT_DOUBLE_EQ(value, 9.0);
    map.assign(L"wide", LS::LeftInset, value);
    EXPECT_DOUBLE_EQ(value, 2.0);
    value = 9.0;
    map.assign(L"", LS::LeftInset, value);
    map.assign(L"missing", LS::LeftInset, value);
    EXPECT_DOUBLE_EQ(value, 9.0);
}

TEST(LineStyleMap, ImportReplacesAppendsAndSorts)
{
    goxLineStyleMap map;
    map.insert(L"m");
    map.insert(L"b");
    goxLineStyleMap other;
    other.insert(L"m");
    other.set(L"m", LS::Weight, 4.0);
    other.insert(L"a");
    map.version = 0;
    // "m" exists in both maps and is replaced by the imported one, weight included. "a" is new, so
    // it is appended and the list sorted, giving a, b, m.
    map.importLineStyles(other);
    EXPECT_EQ(map.version, 1);
    ASSERT_EQ(map.styles.size(), 3u);
    EXPECT_EQ(map.styles[0].get(LS::Name), L"a");
    EXPECT_EQ(map.styles[1].get(LS::Name), L"b");
    EXPECT_EQ(map.styles[2].get(LS::Name), L"m");
    EXPECT_DOUBLE_EQ(map.styles[2].get(LS::Weight), 4.0);

    // Replacing only does not sort (a list read unsorted stays so).
    goxLineStyleMap unsorted;
    unsorted.insert(L"z");
    unsorted.insert(L"a");
    // insert has sorted the list to a, z, so it is reversed to get an unsorted one.
    std::reverse(unsorted.styles.begin(), unsorted.styles.end());
    goxLineStyleMap replace;
    replace.insert(L"a");
    unsorted.importLineStyles(replace);
    EXPECT_EQ(unsorted.styles[0].get(LS::Name), L"z");
    unsorted.version = 0;
    // Importing an empty map changes nothing, so the version stays 0.
    unsorted.importLineStyles(goxLineStyleMap());
    EXPECT_EQ(unsorted.version, 0);
}

// Inserting keeps the list in name order (character codes, a shorter name before a longer one it
// begins); a name inserted twice is held twice, the later one after the earlier.
TEST(LineStyleMap, InsertKeepsTheStylesSortedByName)
{
    goxLineStyleMap map;
    map.version = 0;
    // The names arrive out of order. By character code T (0x54) comes before t (0x74), and both
    // before the opening guillemet (0xAB).
    for (const wchar_t* name : {L"thin", L"Thick", L"th", L"thin", L"\u00ABdouble\u00BB"})
        map.insert(name);
    map.set(L"thin", LS::Weight, 2.0);  // the first of the two
    EXPECT_EQ(map.version, 1);
    std::vector<std::wstring> names;
    for (const LS& style : map.styles)
        names.push_back(style.get(LS::Name));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Thick", L"th", L"thin", L"thin", L"\u00ABdouble\u00BB"}));
    // The weight of 2 went to the first "thin" only; its duplicate after it still reads 0.
    EXPECT_DOUBLE_EQ(map.styles[2].get(LS::Weight), 2.0);
    EXPECT_DOUBLE_EQ(map.styles[3].get(LS::Weight), 0.0);
}

TEST(LineStyleMap, Equality)
{
    goxLineStyleMap a, b;
    a.insert(L"x");
    a.insert(L"y");
    b.insert(L"y");
    b.insert(L"x");
    EXPECT_EQ(a, b);  // both sorted by name
    // The same styles in another order make the maps unequal, since the lists are compared
    // position by position.
    std::reverse(b.styles.begin(), b.styles.end());
    EXPECT_NE(a, b);
    goxLineStyleMap c = a;
    // The version only selects the written form and does not count for equality, whereas an inset
    // does.
    c.version = 0;
    EXPECT_EQ(a, c);
    c.aboveInset = 1;
    EXPECT_NE(a, c);
}

} // namespace goxLineStyleMapTest
