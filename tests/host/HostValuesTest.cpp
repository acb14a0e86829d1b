// Host strings, streams, file designators and coordinate transforms.
#include "KernelFixture.h"

#include <string>

#include "host/Geometry.h"
#include "host/Hierarchy.h"
#include "host/IDFile.h"
#include "host/IPMStream.h"
#include "host/MemoryXferBytes.h"
#include "host/PMString.h"
#include "host/TransformUtils.h"
#include "host/WideString.h"

namespace HostValuesTest {

using namespace kernel_test;

TEST(HostValues, PMStringTranslatesOnceByTheSessionTables)
{
    // The session table maps the key to Hello for "en". Translate replaces the key with that text
    // and clears the translatable flag, so a later Translate has nothing left to look up.
    Session::current().addString("en", u"kGreetingKey", u"Hello");
    PMString key("kGreetingKey");
    EXPECT_TRUE(key.GetTranslatable());
    key.Translate();
    EXPECT_EQ(key.text(), u"Hello");
    EXPECT_FALSE(key.GetTranslatable());
    // A key without an entry is kept as its own text instead of becoming empty.
    PMString unknown("kNoSuchKey");
    unknown.Translate();
    EXPECT_EQ(unknown.text(), u"kNoSuchKey");
    PMString literal("kGreetingKey");
    // The same characters as the known key, but the flag is cleared before Translate, so the
    // lookup is skipped although an entry exists.
    literal.SetTranslatable(false);
    literal.Translate();
    EXPECT_EQ(literal.text(), u"kGreetingKey");

    PMString narrow("a\xc3\xa9");  // UTF-8 is the platform encoding
    EXPECT_EQ(narrow.text(), u"a\u00e9");
    narrow.AppendNumber(-42);
    EXPECT_EQ(narrow.GetPlatformString(), "a\xc3\xa9-42");
}

TEST(HostValues, WideStringPersistsCountAndUnits)
{
    WideString text;
    text.AppendUTF32TextChar(U'A');
    // U+1F600 lies above U+FFFF and takes two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten
    // bits give 0xD83D and lower ten bits 0xDE00. The zero appended next counts as an ordinary
    // unit, not as a terminator.
    text.AppendUTF32TextChar(U'\U0001F600');
    text.AppendUTF32TextChar(0);
    EXPECT_EQ(text.units(), (std::u16string{u'A', 0xd83d, 0xde00, 0}));

    MemoryXferBytes bytes;
    IPMStream out(bytes, IPMStream::kWriting);
    text.ReadWrite(&out);
    // Four bytes of count, then two bytes per unit, each high byte first: 4 + 4 x 2 = 12 bytes.
    // The count is in UTF-16 units, so the emoji adds two.
    EXPECT_EQ(bytes.bytes(), (std::vector<unsigned char>{0, 0, 0, 4, 0, 'A', 0xd8, 0x3d, 0xde, 0x00, 0, 0}));

    MemoryXferBytes source(bytes.bytes());
    IPMStream in(source, IPMStream::kReading);
    WideString back;
    back.ReadWrite(&in);
    EXPECT_EQ(back, text);
    EXPECT_EQ(in.GetStreamState(), IPMStream::kStreamGood);

    // A truncated stream reads as bad, never past its end.
    MemoryXferBytes shortSource(std::vector<unsigned char>{0, 0, 0, 9, 0, 'A'});
    // The count promises nine units but the bytes hold one. The unit that was read stays in the
    // string, and the stream state reports the shortfall.
    IPMStream shortIn(shortSource, IPMStream::kReading);
    WideString partial;
    partial.ReadWrite(&shortIn);
    EXPECT_EQ(shortIn.GetStreamState(), IPMStream::kStreamBad);
    EXPECT_EQ(partial.units(), u"A");
}

TEST(HostValues, IDFileMakesPathsThatFit)
{
    char buffer[16];
    EXPECT_TRUE(IDFile("/tmp").MakePath(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "/tmp");
    EXPECT_FALSE(IDFile("/tmp").MakePath(buffer, 4));  // "/tmp" and its NUL need 5
    EXPECT_STREQ(buffer, "");
    // Eighteen characters and a NUL do not fit into 16 bytes, so the length alone is enough to
    // refuse this path.
    EXPECT_FALSE(IDFile("/no/such/file/here").MakePath(buffer, sizeof buffer));
    EXPECT_FALSE(IDFile().MakePath(buffer, sizeof buffer));
}

TEST_F(KernelTest, TransformsFollowTheHierarchy)
{
    UID outer = kInvalidUID, inner = kInvalidUID;
    run([&](Command&) {
        outer = db->createObject(kTestItemBoss);
        inner = db->createObject(kTestItemBoss);
        db->modify<Hierarchy>(inner)->parent = outer;
        db->modify<Hierarchy>(outer)->children = {inner};
    });
    // Items of this class carry no geometry: identity transforms.
    PMRect rect{1, 2, 3, 4};
    TransformUtils::TransformInnerRectToPasteboard(UIDRef(db, inner), rect);
    EXPECT_EQ(rect, (PMRect{1, 2, 3, 4}));

    // The class gains geometry here, and the two items are then made anew so that they carry it.
    session.registry().addInterfaces(kTestItemBoss, {IID_IGEOMETRY});
    run([&](Command&) {
        outer = db->createObject(kTestItemBoss);
        inner = db->createObject(kTestItemBoss);
        // The parent link is set without the matching child list: the transforms climb from the
        // inner item by its parent.
        db->modify<Hierarchy>(inner)->parent = outer;
        db->modify<Geometry>(outer)->innerToParent = PMMatrix{2, 0, 0, 2, 100, 50};  // scale 2, then move
        db->modify<Geometry>(inner)->innerToParent = PMMatrix{1, 0, 0, 1, 10, 20};
    });
    PMPoint point{1, 1};
    TransformUtils::TransformInnerPointToPasteboard(UIDRef(db, inner), point);
    // The inner matrix applies first: (1 + 10, 1 + 20) = (11, 21). The outer one follows: (2 x 11
    // + 100, 2 x 21 + 50) = (122, 92). In the other order the result would differ.
    EXPECT_EQ(point, (PMPoint{122, 92}));
    TransformUtils::TransformPasteboardPointToInner(UIDRef(db, inner), point);
    EXPECT_EQ(point, (PMPoint{1, 1}));
    PMRect box{0, 0, 10, 10};
    TransformUtils::TransformInnerRectToParent(UIDRef(db, inner), box);
    // Just the item's own matrix applies on the way to the parent: the box moves by (10, 20) and
    // is not scaled.
    EXPECT_EQ(box, (PMRect{10, 20, 20, 30}));
    PMRect pasteboard{120, 90, 140, 110};
    // The outer matrix is undone and the inner one left alone: (120 - 100) / 2 = 10, (90 - 50) / 2
    // = 20, (140 - 100) / 2 = 20, (110 - 50) / 2 = 30.
    TransformUtils::TransformPasteboardRectToParent(UIDRef(db, inner), pasteboard);
    EXPECT_EQ(pasteboard, (PMRect{10, 20, 20, 30}));
}

} // namespace HostValuesTest
