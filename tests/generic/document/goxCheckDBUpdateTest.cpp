// The "checkDBUpdate" reply, written whole: an empty document, writeback, and each block.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "support/CachedLog.h"

namespace goxCheckDBUpdateTest {

namespace {

using ObjectData = goxFrameUpdateData::ObjectData;
using UpdateData = goxFrameUpdateData::UpdateData;

// Needs no server or login: the pieces are made by hand and written out directly, or the document
// has no frames at all.
class CheckDBUpdate : public ::testing::Test, public kovatest::DocumentOfFrames {
protected:
    static goxAttribID attr(const wchar_t* id) { return goxAttribID(id, 0, {}); }
    // One frame with one object and the pieces.
    goxPageItem::UpdateDataMap frameWith(const std::vector<UpdateData>& pieces)
    {
        // All pieces go under an equal object key, so they end up in one ObjectData block. The
        // frame ID, context and version set here are the ones that wrapped() expects.
        goxPageItem::UpdateDataMap map;
        goxFrameUpdateData& data = map[store.idOf(512)];
        data.context = goxContextID(L"1");
        data.version = L"V-200";
        for (const UpdateData& piece : pieces)
            data.add(ObjectData(goxContextID(L"1"), goxWorkspaceID(L"Main"), goxKOVAObjectRef(L"P100", L"Product"), L""),
                     piece);
        return map;
    }
    // Holds the part of the reply that is the same for each case, so a case lists just the lines
    // of its own piece. An unknown piece adds no lines, but its object block is still written.
    std::wstring wrapped(const std::wstring& lines)
    {
        return L"<checkDBUpdate >\n<FrameData context=\"1\" frameID=\"512\" version=\"V-200\" >\n"
               L"<ObjectData objectID=\"P100\" objectType=\"Product\" >\n" +
               lines + L"</ObjectData>\n</FrameData>\n</checkDBUpdate>";
    }
};

// The reply's root element is checkDBUpdate whatever the request's element is called. A writeback
// of 1 is repeated in the reply, while the value true is not taken as set.
TEST_F(CheckDBUpdate, EmptyDocumentAndWriteback)
{
    EXPECT_EQ(goxFrameUpdateDataManipulator::it().perform(document, L"<checkDBUpdate/>"),
              L"<checkDBUpdate >\n</checkDBUpdate>");
    EXPECT_EQ(goxFrameUpdateDataManipulator::it().perform(document, L"<checkDBUpdate writeback=\"1\"/>"),
              L"<checkDBUpdate writeback=\"1\" >\n</checkDBUpdate>");
    EXPECT_EQ(goxFrameUpdateDataManipulator::it().perform(document, L"<x writeback=\"true\"/>"),
              L"<checkDBUpdate >\n</checkDBUpdate>");
}

// The constructor used decides the type of a piece, and with it the block written. A position of 0
// is left out of the output, as for the attribute from 0 to 11 that shows just its end, whereas -1
// is written.
TEST_F(CheckDBUpdate, EachBlock)
{
    UpdateData attribute(attr(L"attr.name"), 0, 11, L"X100 <Cam>", L"", L"");
    attribute.dbValue = L"X100";
    UpdateData table(attr(L"TechSpecs"), 3, 9, L"<table/>");
    table.dbValue = L"db";
    // Given as a2 then a1 and written as a1 then a2, so the output follows the order of the IDs
    // and not that of the list.
    table.attribChanges = {attr(L"a2"), attr(L"a1")};
    // The objects passed here are the placed ones, and those from the database are set separately.
    // The flag chooses the block: true gives a TemplateSection, false the RepeatArea below.
    UpdateData section({goxKOVAObjectRef(L"P103", L"Product")}, true, -1, -1);
    section.databaseObjects = {goxKOVAObjectRef(L"P104", L"Product")};
    UpdateData repeat({}, false, 2, 4);
    UpdateData condition(5, 6);
    // The element type of the empty set is spelled out because it selects the constructor:
    // attribute IDs make a group, asset details an asset piece.
    UpdateData group(attr(L"grp.tech"), 0, 0, std::set<goxAttribID>{});
    UpdateData unknown;
    UpdateData asset(attr(L"ref.mainImage"), std::set<goxAssetDetail>{});
    struct Case {
        UpdateData piece;
        // Matters for tables: the same piece is written with its placed and database values when
        // this is true, and with the changed attributes alone when it is false.
        bool fullTable;
        std::wstring lines;
    };
    const std::vector<Case> cases = {
        {attribute, false, L"<Attr attribID=\"attr.name\" dataValue=\"X100 &lt;Cam&gt;\" dbValue=\"X100\" end=\"11\" />\n"},
        {asset, false, L"<Asset assetsID=\"ref.mainImage\" />\n"},
        {table, false,
         L"<Table end=\"9\" start=\"3\" tableID=\"TechSpecs\" >\n<AttribChanges >\n<Attrib attribID=\"a1\" />\n"
         L"<Attrib attribID=\"a2\" />\n</AttribChanges>\n</Table>\n"},
        {table, true,
         L"<Table end=\"9\" start=\"3\" tableID=\"TechSpecs\" >\n<AttribChanges >\n<Attrib attribID=\"a1\" />\n"
         L"<Attrib attribID=\"a2\" />\n</AttribChanges>\n<PlacedValue tableValue=\"&lt;table/&gt;\" />\n"
         L"<DatabaseValue tableValue=\"db\" />\n</Table>\n"},
        {section, false,
         L"<TemplateSection end=\"-1\" start=\"-1\" >\n<PlacedData >\n"
         L"<Object objectID=\"P103\" objectTypeID=\"Product\" />\n</PlacedData>\n<DatabaseData >\n"
         L"<Object objectID=\"P104\" objectTypeID=\"Product\" />\n</DatabaseData>\n</TemplateSection>\n"},
        {repeat, false,
         L"<RepeatArea end=\"4\" start=\"2\" >\n<PlacedData >\n</PlacedData>\n<DatabaseData >\n</DatabaseData>\n"
         L"</RepeatArea>\n"},
        {condition, false, L"<CondRef end=\"6\" start=\"5\" >\n<AttribChanges >\n</AttribChanges>\n</CondRef>\n"},
        {group, false, L"<AttrGroup attribGroupID=\"grp.tech\" />\n"},
        {unknown, false, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(goxFrameUpdateDataManipulator::writeReply(frameWith({c.piece}), false, c.fullTable), wrapped(c.lines))
            << c.piece.type;
    // Set up after the loop, which has already written the unknown piece once, so the single
    // message counted belongs to the call below.
    kovatest::CachedLog messages;
    goxFrameUpdateDataManipulator::writeReply(frameWith({unknown}), false, false);
    EXPECT_EQ(messages.count("Unknown updateData type"), 1u);
}

// Checks which additions are merged and which are kept. Everything is added twice: the attribute
// piece is stored once and the table piece twice, which makes 3 for the object, while the two
// condition pieces go under a key without an object.
TEST_F(CheckDBUpdate, AddRules)
{
    goxFrameUpdateDataManipulator collector(goxContextID(L"C"), L"V");
    const goxWorkspaceID main(L"Main");
    const goxKOVAObjectRef p100(L"P100", L"Product");
    for (int i = 0; i < 2; ++i) {
        // The context passed is empty, so the collector's own context C and version V go into the
        // key, as the object looked up below shows.
        collector.add(goxContextID(), main, p100, attr(L"attr.name"), 0, 3, L"abc", L"", L"", L"");
        collector.add(goxContextID(), main, p100, attr(L"TechSpecs"), 0, 3, L"t");
        collector.add(goxContextID(), goxWorkspaceID(), goxKOVAObjectRef(), 1, 2);
    }
    const ObjectData object(goxContextID(L"C"), main, p100, L"V");
    ASSERT_EQ(collector.frameData.updates.count(object), 1u);
    EXPECT_EQ(collector.frameData.updates.at(object).size(), 3u);  // the attribute once, the table twice
    EXPECT_EQ(collector.frameData.updates.at(ObjectData(goxContextID(L"C"), {}, {}, L"V")).size(), 2u);
    // Merging a collector with itself must not double its pieces, so the count is still 3.
    collector += collector;
    EXPECT_EQ(collector.frameData.updates.at(object).size(), 3u);

    // Asset pieces: the object from the first asset shown; with neither object nor assets nothing.
    goxFrameUpdateDataManipulator assets(goxContextID(), L"");
    goxKOVAPageItemDataHolder data = dataFor(L"", L"", L"");
    // A root object alone is not enough to record a piece: with no object of its own and no
    // assets, the data adds nothing, with or without an attribute.
    data.rootObjectRef = goxKOVAObjectRef(L"AS100", L"Asset");
    assets.add(data, {});
    EXPECT_TRUE(assets.frameData.updates.empty());
    data.attribID = attr(L"ref.mainImage");
    assets.add(data, {});
    EXPECT_TRUE(assets.frameData.updates.empty());
    assets.add(data, {kovatest::shownAsset(L"AS200", L"2")});
    ASSERT_EQ(assets.frameData.updates.size(), 1u);
    // The key comes from the asset shown, AS200, and not from the root object AS100.
    EXPECT_EQ(assets.frameData.updates.begin()->first.object.getObjectID(), L"AS200");
}

}  // namespace

} // namespace goxCheckDBUpdateTest
