// The tagged string merge over a stand-in document: nesting repaired, paragraph styles recorded,
// formatting reset, hyperlinks converted, and the addition spliced into the marker's Tagged Text,
// also for headers that lack what an export gives them.
#include <gtest/gtest.h>

#include <string>

#include "TaggedStringMerge.h"
#include "TextFrameDocs.h"
#include "host/HyperlinkTable.h"
#include "host/StyleInfo.h"
#include "support/CachedLog.h"

namespace TaggedStringMergeTest {

using namespace textdocs;

// Checks how tagged text is turned into an addition and spliced into a header. Each test starts
// with a fresh document holding one text frame, whose story's TextModel goes into the
// TaggedStringMerge constructor together with the addition. The results are then read back as
// start and end styles, as addition text, or through getMergeInto, which takes the header. Input
// that can't be handled is checked through the message count of a CachedLog, which is created
// before the call that should log.
class MergeTest : public TextFrameDocTest {
protected:
    void SetUp() override
    {
        TextFrameDocTest::SetUp();
        story = storyOf(textFrame({100, 100, 400, 400}));
        // With a base key of 40, the first hyperlink converted gets key 41 and the second 42, the
        // numbers the tests below expect.
        change([&] { db->modify<HyperlinkTable>(db->GetRootUID())->baseKey = 40; });
    }
    TaggedStringMerge merge(const std::wstring& text) const { return TaggedStringMerge(text, db->query<TextModel>(story)); }
    // A UID without StyleInfo gives an empty name, so a style that wasn't recorded fails the
    // comparison instead of dereferencing null.
    std::u16string styleName(UID style) const
    {
        const StyleInfo* info = db->query<StyleInfo>(style);
        return info ? info->name : u"";
    }

    UID story = kInvalidUID;
};

TEST_F(MergeTest, NestedFormattingIsResetAndSetAgainUnlessItCannotBeRepaired)
{
    // Each pair is input and expected text. In the first, opening B inside A puts a reset before
    // B, and B's own reset is followed by A again, so z is still in A and the last reset closes
    // it.
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"<cstyle:A>x<cstyle:B>y<cstyle:>z<cstyle:>", L"<cstyle:A>x<cstyle:><cstyle:B>y<cstyle:><cstyle:A>z<cstyle:>"},
        // A reset with nothing in force, or a tag still in force at the end: left alone.
        {L"a<cstyle:>b<cstyle:A>c<cstyle:>", L"a<cstyle:>b<cstyle:A>c<cstyle:>"},
        {L"<cstyle:A>x<cstyle:B>y<cstyle:>", L"<cstyle:A>x<cstyle:B>y<cstyle:>"},
        {L"\\<cstyle:A>x", L"\\<cstyle:A>x"},
    };
    for (const auto& [in, out] : cases) {
        // The check rewrites its argument in place, so it needs a copy of the const input.
        std::wstring text = in;
        TaggedStringMerge::checkTextForStyleTagFaults(text);
        EXPECT_EQ(text, out);
    }
}

TEST_F(MergeTest, ParagraphStylesOpeningAndEndingTheAdditionAreRecorded)
{
    TaggedStringMerge opening = merge(L"<pstyle:Head>abc");
    EXPECT_EQ(styleName(opening.getStartStyle()), u"Head");
    EXPECT_EQ(opening.getEndStyle(), kInvalidUID);
    // At the very end: neither.
    TaggedStringMerge atEnd = merge(L"abc<pstyle:Head>");
    EXPECT_EQ(atEnd.getStartStyle(), kInvalidUID);
    EXPECT_EQ(atEnd.getEndStyle(), kInvalidUID);
    // In the last paragraph: the end style; a paragraph end after it clears it.
    EXPECT_EQ(styleName(merge(L"a\r<pstyle:Body>b").getEndStyle()), u"Body");
    // The tag stands in the first paragraph, and the \r after b ends the paragraph it applied to,
    // so c leaves no end style.
    EXPECT_EQ(merge(L"a<pstyle:Body>b\rc").getEndStyle(), kInvalidUID);
}

TEST_F(MergeTest, FormattingStillInForceIsResetAndAParagraphResetWaitsForTheParagraphEnd)
{
    EXPECT_EQ(merge(L"<cstyle:B>bold").getAdditionText(), L"<cstyle:B>bold<cstyle:>");
    // Each kind of formatting still open gets its own reset, in the order in which the kinds were
    // opened.
    EXPECT_EQ(merge(L"<cstyle:B>x<ct:Italic>y").getAdditionText(), L"<cstyle:B>x<ct:Italic>y<cstyle:><ct:>");
    // The reset between x and y moves behind the \r, since a paragraph style covers the whole
    // paragraph.
    EXPECT_EQ(merge(L"<pstyle:A>x<pstyle:>y\rz").getAdditionText(), L"<pstyle:A>xy\r<pstyle:>z");
    // Here the waiting reset is dropped, because the next paragraph sets a style of its own.
    EXPECT_EQ(merge(L"<pstyle:A>x<pstyle:>y\r<pstyle:B>z").getAdditionText(), L"<pstyle:A>xy\r<pstyle:B>z");
    // Escapes pass through as escapes.
    EXPECT_EQ(merge(L"a\\>b\\\\c").getAdditionText(), L"a\\>b\\\\c");
}

TEST_F(MergeTest, HyperlinksBecomeHostHyperlinksWithKeysAfterTheDocumentsLargest)
{
    TaggedStringMerge two = merge(L"<VARLOHyperlink target=\"http://a.b/c?x=1_y\" style=\"<CharStyleRef:Link>\">go "
                                  L"<cstyle:Em>now<cstyle:></VARLOHyperlink> and "
                                  L"<VARLOHyperlink target=\"x:<y>\\z\" style=\"\">x</VARLOHyperlink>");
    const std::wstring target = L"http\\:\\/\\/a.b\\/c\\?x\\=1\\_y";
    // The link's style is closed before Em and set again after it, which leaves an empty Link pair
    // at the end. The length 6 counts "go now" without the tags. The second link has an empty
    // style, so it gets neither a cstyle tag nor a CharStyleRef.
    EXPECT_EQ(two.getAdditionText(),
              L"<cstyle:Link><Hyperlink:=<HyperlinkName:go now-41><HyperlinkDest:" + target +
                  L"-41><HyperlinkDestKey:41><HyperlinkLength:6><CharStyleRef:>>go <cstyle:><cstyle:Em>now<cstyle:>"
                  L"<cstyle:Link><cstyle:> and "
                  L"<Hyperlink:=<HyperlinkName:x-42><HyperlinkDest:x\\:\\<y\\>\\\\z-42><HyperlinkDestKey:42>"
                  L"<HyperlinkLength:1>>x");
    const std::wstring merged = two.getMergeInto(L"<UNICODE-WIN>\r\n<pstyle:Body>x");
    // The destination definitions follow the merged text, one per link in key order, and carry the
    // same escaped names and keys as the links.
    EXPECT_TRUE(merged.ends_with(L"<HyperlinkDestDefn:=<HyperlinkDestName:" + target + L"-41><HyperlinkDestKey:41>"
                                 L"<HyperlinkDestUrl:" + target + L"><Hidden:1>>"
                                 L"<HyperlinkDestDefn:=<HyperlinkDestName:x\\:\\<y\\>\\\\z-42><HyperlinkDestKey:42>"
                                 L"<HyperlinkDestUrl:x\\:\\<y\\>\\\\z><Hidden:1>>"));
}

TEST_F(MergeTest, DestinationNamesStayWithin292CharactersAndBrokenMarkupStaysText)
{
    const std::wstring longUrl(400, L'u');
    const std::wstring name = TaggedStringMerge::getHyperLinkURL(longUrl, 41);
    // The limit includes the key suffix: 289 characters of the URL plus the three of "-41".
    EXPECT_EQ(name.size(), 292u);
    EXPECT_TRUE(name.ends_with(L"u-41"));
    EXPECT_EQ(TaggedStringMerge::getHyperLinkURL(L"short", 7), L"short-7");

    kovatest::CachedLog log;
    // Without a closing tag the opening one is kept as literal text, its angle brackets escaped.
    EXPECT_EQ(merge(L"a<VARLOHyperlink target=\"http://x\">b").getAdditionText(),
              L"a\\<VARLOHyperlink target=\"http://x\"\\>b");
    EXPECT_EQ(log.count("Hyperlink tag badly formed"), 1u);
}

TEST_F(MergeTest, StyleNamesDecodeTheirEscapes)
{
    // The code 0xE00B becomes an escaped colon here, while styleNameFromTaggedForm below keeps it
    // as the character U+E00B. A "<" that starts no code stays as it is.
    EXPECT_EQ(TaggedStringMerge::getApplyStyleName(L"A<0xE00B>B\\>C<x"), L"A\\:B>C<x");
    EXPECT_EQ(TaggedStringMerge::styleNameFromTaggedForm(L"A<0xE00B>B<0x00e9>"), L"A\uE00BB\u00e9");
    kovatest::CachedLog log;
    EXPECT_EQ(TaggedStringMerge::styleNameFromTaggedForm(L"A\\"), L"A");
    EXPECT_EQ(log.count("Backslash without a following char"), 1u);
}

TEST_F(MergeTest, TheAdditionTakesThePlaceOfTheHeadersDefinitionsAndMarkerTags)
{
    const std::wstring header = L"<UNICODE-WIN>\r\n<dps:Body=<pSpaceBefore:6>>\r\n<BmDfn:<BmName:a>>"
                                L"<dps:Other>\r\n<BmDfn:<BmName:b>><pstyle:Body><cstyle:Em>x<cstyle:>";
    // Without its own paragraph style the addition sits inside the marker's tags.
    TaggedStringMerge plain = merge(L"<cstyle:B>v<cstyle:>");
    // Both style definitions and both bookmarks are gone, and v lands directly before the marker's
    // x, inside Em.
    EXPECT_EQ(plain.getMergeInto(header),
              L"<UNICODE-WIN>\r\n<pstyle:Body><cstyle:Em><cstyle:B>v<cstyle:>x<cstyle:>");
    EXPECT_TRUE(plain.markerFound());
    // With its own, the addition replaces them and gets a definition line per style it names.
    TaggedStringMerge own = merge(L"<pstyle:Head>t\r<pstyle:Body>u");
    // Body is defined before Head although Head comes first in the addition. The marker's Em tag
    // stays, now behind the addition.
    EXPECT_EQ(own.getMergeInto(header),
              L"<UNICODE-WIN>\r\n<dps:Body>\r\n<dps:Head>\r\n<pstyle:Head>t\r<pstyle:Body>u<cstyle:Em>x<cstyle:>");
}

TEST_F(MergeTest, HeadersWithoutWhatAnExportGivesStillEnd)
{
    const std::wstring headers[] = {
        L"<dps:Body>",                                  // a definition without a line end
        L"<UNICODE-WIN>\r\n<BmDfn:<BmName:a>x",          // a bookmark never closed
        L"<BmDfn:a><BmDfn:b><pstyle:Body>x",             // bookmarks at the start
        L"<UNICODE-WIN>\r\n<cstyle:Em>x",               // no paragraph style tag
        L"",
    };
    // Nothing is compared here: the loop only requires that getMergeInto returns for each header.
    for (const std::wstring& header : headers) {
        TaggedStringMerge m = merge(L"v");
        m.getMergeInto(header);
    }
    EXPECT_EQ(merge(L"v").getMergeInto(L"<BmDfn:a><BmDfn:b><pstyle:Body>x"), L"<pstyle:Body>vx");
    EXPECT_EQ(merge(L"v").getMergeInto(L"<UNICODE-WIN>\r\n<cstyle:Em>x"), L"<UNICODE-WIN>\r\n<cstyle:Em>vx");
    // No marker: reported, and the caller is told.
    kovatest::CachedLog log;
    TaggedStringMerge lost = merge(L"v");
    // The header comes back unchanged, so v is lost and markerFound is the caller's way to notice.
    EXPECT_EQ(lost.getMergeInto(L"<UNICODE-WIN>\r\n"), L"<UNICODE-WIN>\r\n");
    EXPECT_FALSE(lost.markerFound());
    EXPECT_EQ(log.count("Couldn't find the marker"), 1u);
}

} // namespace TaggedStringMergeTest
