/*
 * Checks how update options are read from XML and how they then answer whether an attribute,
 * asset, table or object is included. The read helper parses text and builds the options from the
 * element, while attr makes bare IDs that fill the sets or act as queries. The inclusion tests set
 * the flags and sets by hand, because the answers depend on both together. The last tests cover
 * the trace output and the preset that selects everything.
 */
#include <gtest/gtest.h>

#include "goxUpdateOptions.h"
#include "support/CachedLog.h"

namespace goxUpdateOptionsTest {

namespace {

// The callers use the options after the local element is gone, so the result must not refer back
// to it.
goxUpdateOptions read(const std::wstring& text)
{
    goxXMLElement element;
    element.parseHierarchy(text);
    return goxUpdateOptions(element);
}

goxAttribID attr(const wchar_t* id)
{
    return goxAttribID(id, 0, {});
}

TEST(UpdateOptions, Defaults)
{
    // Three sources must give the same defaults: no XML, an empty element, and an element of
    // another name. The last one carries flags and a child that would change the result if the
    // name were not checked.
    for (const goxUpdateOptions& o :
         {goxUpdateOptions(), read(L"<updateOptions/>"),
          read(L"<other allAttr=\"1\" forced=\"1\" displayUpdateCount=\"0\"><attribUpdate A=\"1\"/></other>")}) {
        EXPECT_FALSE(o.allAttr || o.allAsset || o.allTable || o.forced || o.dontUpdateValue || o.templateSection ||
                     o.repeatArea || o.attributeGroupUpdate || o.tryTableContent || o.confirmed);
        EXPECT_EQ(o.versionChange, 0);
        EXPECT_TRUE(o.displayUpdateCount);
        EXPECT_TRUE(o.object.getObjectID().empty());
        EXPECT_TRUE(o.attributes.empty() && o.assets.empty() && o.tables.empty());
        EXPECT_EQ(o.rangeStart, -1);
        EXPECT_EQ(o.rangeEnd, -1);
        EXPECT_FALSE(o.somethingToUpdate());
    }
    // The arguments 4 and 9 differ so that swapped range ends would show, and the single false in
    // the middle belongs to allAsset.
    const goxUpdateOptions ranged(true, false, true, 4, 9);
    EXPECT_TRUE(ranged.allAttr && !ranged.allAsset && ranged.allTable);
    EXPECT_EQ(ranged.rangeStart, 4);
    EXPECT_EQ(ranged.rangeEnd, 9);
}

TEST(UpdateOptions, FlagsOnlyByOne)
{
    // The value is read as a number and compared with 1: " 1" passes because leading space is
    // skipped, while "true" reads as 0 and "2" is another number. For displayUpdateCount the empty
    // text matters too: absent means true, present but empty means false.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"1", true}, {L"true", false}, {L"2", false}, {L"0", false}, {L"", false}, {L" 1", true},
    };
    for (const auto& [value, expected] : cases) {
        const std::wstring v = value;
        const goxUpdateOptions o = read(L"<updateOptions allAttr=\"" + v + L"\" allAsset=\"" + v + L"\" allTable=\"" +
                                        v + L"\" forced=\"" + v + L"\" dontUpdateValue=\"" + v +
                                        L"\" templateSection=\"" + v + L"\" repeatArea=\"" + v +
                                        L"\" tryTableContent=\"" + v + L"\" displayUpdateCount=\"" + v + L"\"/>");
        SCOPED_TRACE(std::string(v.begin(), v.end()));
        for (bool flag : {o.allAttr, o.allAsset, o.allTable, o.forced, o.dontUpdateValue, o.templateSection,
                          o.repeatArea, o.tryTableContent, o.displayUpdateCount})
            EXPECT_EQ(flag, expected);
    }
    // Unlike the flags, versionChange keeps its number, so 2 stays 2.
    const goxUpdateOptions o = read(L"<updateOptions versionChange=\"2\" O=\"P1\" OT=\"Product\"/>");
    EXPECT_EQ(o.versionChange, 2);
    EXPECT_EQ(o.object, goxKOVAObjectRef(L"P1", L"Product"));
    EXPECT_FALSE(o.attributeGroupUpdate);
}

TEST(UpdateOptions, AttribUpdateChildren)
{
    kovatest::CachedLog log;
    const goxUpdateOptions o = read(
        L"<updateOptions>"
        L"<attribUpdate A=\"a1\"/>"
        L"<attribUpdate A=\"a1\" type=\"0\"/>"
        L"<attribUpdate A=\"a2\" TP=\"2\" type=\"0\"/>"
        L"<attribUpdate A=\"img\" type=\"1\"/>"
        L"<attribUpdate A=\"tbl\" type=\"2\"/>"
        L"<attribUpdate A=\"x\" type=\"3\"/>"
        L"<attribUpdate type=\"1\"/>"
        L"<other A=\"o\"/>"
        L"</updateOptions>");
    // A missing type counts as 0, so the two a1 lines yield equal IDs and the set keeps one. With
    // a2 that makes 2 entries from three lines.
    EXPECT_EQ(o.attributes.size(), 2u);
    EXPECT_EQ(o.assets, std::set<goxAttribID>{attr(L"img")});
    EXPECT_EQ(o.tables, std::set<goxAttribID>{attr(L"tbl")});
    EXPECT_EQ(log.count("bad type passed 3 - ignored"), 1u);
    EXPECT_EQ(log.messages().size(), 1u);  // the empty ID is skipped silently
    EXPECT_TRUE(o.somethingToUpdate());
}

TEST(UpdateOptions, Inclusion)
{
    goxUpdateOptions o;
    // The term property is part of the key: price with term property 2 is found, plain price is
    // not.
    goxAttribID withTerm = attr(L"price");
    withTerm.setTermProperty(2);
    o.attributes = {attr(L"a"), withTerm};
    goxAttribID priced = attr(L"p");
    priced.setPriceNumber(2);
    goxAttribID referenced = attr(L"r");
    referenced.setAttributeRef(goxAttribID::AttributeRefID(L"ref"));
    o.attributes.insert(priced);
    o.attributes.insert(referenced);

    // A query behaves as if cut down to ID text and term property before the search, while stored
    // entries keep what they carry. Here the query shrinks to plain "a" and matches. Asking for
    // priced searches for plain "p", which differs from the stored entry with price number 2.
    goxAttribID query = attr(L"a");
    query.setPriceNumber(5);
    query.setSourceRef(goxAttribID::SourceRefID(L"src"), L"");
    query.setAttributeRef(goxAttribID::AttributeRefID(L"ref"));
    EXPECT_TRUE(o.isAttrIncluded(query));  // only the ID text and the term property count
    EXPECT_TRUE(o.isAttrIncluded(withTerm));
    EXPECT_FALSE(o.isAttrIncluded(attr(L"price")));
    // Entries that carry more than the ID text and term property are never found.
    EXPECT_FALSE(o.isAttrIncluded(priced));
    EXPECT_FALSE(o.isAttrIncluded(referenced));
    EXPECT_FALSE(o.isAttrIncluded(attr(L"p")));

    o.allAttr = true;
    goxAttribID noText;
    noText.setPriceNumber(1);
    EXPECT_FALSE(o.isAttrIncluded(noText));  // the empty ID comes before allAttr
    EXPECT_TRUE(o.isAttrIncluded(attr(L"anything")));

    // Assets and tables keep the attribute reference, but not the template-section pseudo one.
    goxAttribID asset = attr(L"img");
    // The pseudo reference is dropped from the query, so img with it matches the stored img
    // without it.
    asset.setAttributeRef(goxAttribID::AttributeRefID(L"varlo.pseudoTemplateSectionReference"));
    o.assets = {attr(L"img")};
    EXPECT_TRUE(o.isAssetIncluded(asset));
    // An ordinary reference stays part of the key, so tbl with "ref" is found and plain tbl is
    // not.
    goxAttribID tableRef = attr(L"tbl");
    tableRef.setAttributeRef(goxAttribID::AttributeRefID(L"ref"));
    o.tables = {tableRef};
    EXPECT_TRUE(o.isTableIncluded(tableRef));
    EXPECT_FALSE(o.isTableIncluded(attr(L"tbl")));
    EXPECT_FALSE(o.isAssetIncluded(goxAttribID()));
    // The flag bypasses the set: plain tbl, refused above, is now accepted, but an empty ID still
    // is not.
    o.allTable = true;
    EXPECT_TRUE(o.isTableIncluded(attr(L"tbl")));
    EXPECT_FALSE(o.isTableIncluded(goxAttribID()));

    EXPECT_TRUE(o.isObjectIncluded(goxKOVAObjectRef(L"any", L"Product")));
    o.object = goxKOVAObjectRef(L"P1", L"");
    EXPECT_TRUE(o.isObjectIncluded(goxKOVAObjectRef(L"other", L"Product")));  // no type: every object
    o.object = goxKOVAObjectRef(L"P1", L"Product");
    EXPECT_TRUE(o.isObjectIncluded(goxKOVAObjectRef(L"P1", L"Product")));
    EXPECT_FALSE(o.isObjectIncluded(goxKOVAObjectRef(L"P1", L"Other")));
}

TEST(UpdateOptions, TraceWhenOn)
{
    // A search that misses writes one line for the query and one for each of the two entries.
    goxUpdateOptions o;
    o.attributes = {attr(L"a"), attr(L"b")};
    kovatest::CachedLog log;
    o.isAttrIncluded(attr(L"c"));
    EXPECT_EQ(log.count("searching for (1)c"), 1u);
    EXPECT_EQ(log.count("Attribute is (1)"), 2u);
}

TEST(UpdateOptions, Everything)
{
    // The preset turns on what selects things to update and leaves the modifiers off; its argument
    // goes into forced.
    const goxUpdateOptions o = goxUpdateOptions::everything(false);
    EXPECT_TRUE(o.allAttr && o.allAsset && o.allTable && o.templateSection && o.repeatArea && o.attributeGroupUpdate);
    EXPECT_FALSE(o.forced || o.dontUpdateValue || o.tryTableContent);
    EXPECT_TRUE(o.displayUpdateCount);
    EXPECT_EQ(o.rangeStart, -1);
    EXPECT_TRUE(o.somethingToUpdate());
    EXPECT_TRUE(goxUpdateOptions::everything(true).forced);

    // These settings select nothing on their own, so a request made of them alone has no work to
    // do.
    goxUpdateOptions alone;
    alone.forced = alone.dontUpdateValue = alone.tryTableContent = true;
    alone.versionChange = 1;
    EXPECT_FALSE(alone.somethingToUpdate());
}

}  // namespace

} // namespace goxUpdateOptionsTest
