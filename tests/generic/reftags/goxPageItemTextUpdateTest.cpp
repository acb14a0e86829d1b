// The text frame on the update road: which tags are asked for queries and in which version
// context, updating one tag or the whole story, update data, the comparison of placed values and
// conditions with the server, placed objects, the place data of a selection and space usage.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxFrameUpdateDataManipulator.h"
#include "goxKOVAPlaceDataHolder.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxTextRef.h"
#include "goxUpdateOptions.h"
#include "support/CachedLog.h"

void removeEmptyDBValueKovaTags(goxFrameUpdateData::UpdateData& update);

namespace goxPageItemTextUpdateTest {

using namespace kovatest;

// A text reference stand-in that records what the item's override state was when it was asked.
class ProbeRef : public ValueRef {
public:
    using ValueRef::ValueRef;
    struct Asked {
        uint32_t state;
        std::wstring context, workspace, version, name;
    };
    void addDBQueryTo(goxQueryHolder& query, const goxKOVATextIteratorPtr& iterator, goxPageItemText* item,
                      bool flag) override
    {
        auto* probe = static_cast<TestTextItem*>(item);
        asked.push_back({item->getActionState(), probe->fContextID.getID(), probe->fWorkspaceID.getID(),
                         probe->fVersionObjectID, getAttrValue(L"N")});
        ValueRef::addDBQueryTo(query, iterator, item, flag);
    }
    void getUpdateData(goxFrameUpdateDataManipulator&, goxQueryHolder&, const goxKOVATextIteratorPtr&,
                       goxPageItemText*, long, bool) override
    {
        collected.push_back(getAttrValue(L"N"));
    }
    static inline std::vector<Asked> asked;
    static inline std::vector<std::wstring> collected;
};

class ProbeItem : public TestTextItem {
public:
    using TestTextItem::TestTextItem;

protected:
    std::unique_ptr<goxRef> createRef(RefKind kind, const goxXMLElement& tag, goxRef* parent) const override
    {
        if (kind == kTextRef)
            return std::make_unique<ProbeRef>(tag, parent);
        return TestTextItem::createRef(kind, tag, parent);
    }
};

class TextUpdate : public ::testing::Test, public StoryFixture {
protected:
    TextUpdate()
    {
        ValueRef::reset();
        ProbeRef::asked.clear();
        ProbeRef::collected.clear();
    }
    std::unique_ptr<ProbeItem> probe()
    {
        return std::make_unique<ProbeItem>(new PageItemHelperDouble(store, frame.uid), new StoryTextHelper(story),
                                           nullptr);
    }
    std::vector<std::wstring> askedNames() const
    {
        std::vector<std::wstring> out;
        for (const ProbeRef::Asked& a : ProbeRef::asked)
            out.push_back(a.name);
        return out;
    }
};

// Three tags: "a" at 0-2, "b" of object 2 at 4-6, "c" at 8-10 (marked, 3 characters each).
const wchar_t* const kThree = L"[[<KOVAREF A=\"t\" N=\"a\" O=\"1\" OT=\"P\">x]]-[[<KOVAREF A=\"t\" N=\"b\" O=\"2\" OT=\"P\">y]]-"
                              L"[[<KOVAREF A=\"t\" N=\"c\" O=\"1\" OT=\"P\">z]]";

TEST_F(TextUpdate, QueriesAskTheTagsOfTheRangeOrTheObject)
{
    story->append(kThree);
    auto text = probe();
    // An update of one object asks the frames that automatic pagination mounted it into.
    goxKOVAPlaceDataHolder place;
    place.autopageMountObject = goxKOVAObjectRef(L"1", L"P");
    frame.placeData = place.toString();
    struct Case {
        int32_t start, end;
        goxKOVAObjectRef object;
        std::vector<std::wstring> asked;
    };
    const Case cases[] = {
        {-1, -1, goxKOVAObjectRef(), {L"a", L"b", L"c"}},
        {5, -1, goxKOVAObjectRef(), {L"a", L"b", L"c"}},  // half a range is no range
        {4, 7, goxKOVAObjectRef(), {L"b"}},
        {-1, -1, goxKOVAObjectRef(L"1", L"P"), {L"a", L"c"}},
        {-1, -1, goxKOVAObjectRef(L"1", L"Q"), {}},
    };
    for (const Case& c : cases) {
        ProbeRef::asked.clear();
        goxUpdateOptions options;
        options.allAttr = true;
        options.rangeStart = c.start;
        options.rangeEnd = c.end;
        options.object = c.object;
        goxQueryHolder query;
        text->getUpdateQuery(query, options, true);
        EXPECT_EQ(askedNames(), c.asked) << c.start << " " << c.end;
        EXPECT_EQ(text->getUpdateOptions(), nullptr);
        EXPECT_TRUE(text->isForTemplateSection());
    }
}

TEST_F(TextUpdate, QueriesCarryTheFramesVersionContext)
{
    story->append(L"[[<KOVAREF N=\"a\">x]]");
    auto text = probe();
    struct Case {
        const wchar_t *context, *version, *workspace;
        uint32_t state;
        const wchar_t* overrideWorkspace;
    };
    const Case cases[] = {
        {L"", L"", L"", 0, L""},
        {L"4", L"", L"", 0x9, L""},
        {L"4", L"", L"Spring", 0x9, L""},  // a workspace without version object is not taken
        {L"4", L"V-1", L"Spring", 0x1B, L"Spring"},
        {L"", L"V-1", L"", 0x1A, L"Main"},  // the frame's workspace falls back to the main one
    };
    for (const Case& c : cases) {
        ProbeRef::asked.clear();
        goxKOVAPageItemDataHolder data;
        data.templateContextID = goxContextID(c.context);
        data.masterVersionObjectID = c.version;
        data.workspaceID = goxWorkspaceID(c.workspace);
        frame.setData(data);
        goxQueryHolder query;
        text->fWorkspaceID = goxWorkspaceID();
        text->addDBQueryTo(query);
        ASSERT_EQ(ProbeRef::asked.size(), 1u);
        EXPECT_EQ(ProbeRef::asked[0].state, c.state) << c.context << c.version << c.workspace;
        if (c.state & 0x2) {
            EXPECT_EQ(ProbeRef::asked[0].workspace, c.overrideWorkspace);
        }
        EXPECT_EQ(text->getActionState(), 0u);
    }
}

TEST_F(TextUpdate, ALayerVersionChangeAsksEveryTagOncePerMappingVersion)
{
    story->append(kThree);
    auto text = probe();
    const auto version = [](const std::wstring& layer, const std::wstring& context) {
        goxVersionDetail detail;
        goxVersionDetail::Mapping mapping;
        mapping.ownerContextID = goxContextID(context);
        detail.layerMappings[layer] = mapping;
        return detail;
    };
    goxVersionDetailList versions;
    versions.push_back(version(L"Layer", L"5"));
    versions.push_back(version(L"Other", L"7"));
    versions.push_back(version(L"Layer", L"6"));
    goxQueryHolder query;
    text->addDBQueryTo(query, versions, goxKOVAObjectRef(L"9", L"P"), 4, 11);
    std::vector<std::wstring> seen;
    for (const ProbeRef::Asked& a : ProbeRef::asked) {
        seen.push_back(a.name + L"@" + a.context);
        EXPECT_EQ(a.state, 0xDu);  // layer action, context, override
    }
    EXPECT_EQ(seen, (std::vector<std::wstring>{L"b@5", L"b@6", L"c@5", L"c@6"}));
    EXPECT_EQ(text->getActionState(), 0u);

    CachedLog log;
    ProbeItem empty(new PageItemHelperDouble(store, frame.uid), nullptr, nullptr);
    empty.addDBQueryTo(query, versions, goxKOVAObjectRef(), -1, -1);
    EXPECT_EQ(log.count("createKOVATextIterator failed"), 1u);
}

TEST_F(TextUpdate, UpdateProcessesTheRangeOrTheWholeStory)
{
    story->append(kThree);
    auto text = item();
    goxUpdateOptions options = goxUpdateOptions::everything(false);
    EXPECT_TRUE(text->update(options));
    EXPECT_EQ(ValueRef::order, (std::vector<std::wstring>{L"c", L"b", L"a"}));  // from the last to the first
    EXPECT_EQ(text->getUpdateOptions(), nullptr);

    ValueRef::reset();
    options.rangeStart = 4;
    options.rangeEnd = 7;
    EXPECT_TRUE(text->update(options));
    EXPECT_EQ(ValueRef::order, std::vector<std::wstring>{L"b"});

    // A frame the document no longer holds is not updated.
    ValueRef::reset();
    frame.exists = false;
    text->update(options);
    EXPECT_TRUE(ValueRef::order.empty());
}

TEST_F(TextUpdate, WriteBackUpdateDataComesFromMarkedTagsOnly)
{
    story->append(L"[[<KOVAREF N=\"a\">x]]<KOVAREF N=\"b\"/>[[<KOVAREF N=\"c\">z]]");
    auto text = probe();
    goxQueryHolder query;
    text->getUpdateData(query, true);
    EXPECT_EQ(ProbeRef::collected, (std::vector<std::wstring>{L"a", L"c"}));
    ProbeRef::collected.clear();
    text->getUpdateData(query, false);
    EXPECT_EQ(ProbeRef::collected, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

class TextCompare : public ::testing::Test, public TagFixture {
protected:
    goxFrameUpdateData::ObjectData object() const
    {
        return goxFrameUpdateData::ObjectData(goxContextID(L"1"), goxWorkspaceID(), goxKOVAObjectRef(L"P100", L"Product"),
                                              L"");
    }
};

TEST_F(TextCompare, AttributeValuesAreComparedWithTheServers)
{
    TagValues::set(L"P100", L"attr.name", {L"X100"});
    goxFrameUpdateData frame;
    struct Case {
        std::wstring placed, db;
        bool same;
        std::wstring dbAfter;
    };
    const Case cases[] = {
        {L"X100", L"", true, L"X100"},    // fetched when the entry has none
        {L"X10", L"", false, L"X100"},
        {L"X100 ", L"", false, L"X100"},  // every character counts
        {L"old", L"old", true, L"old"},   // a value the entry carries is not fetched again
    };
    for (const Case& c : cases) {
        goxFrameUpdateData::UpdateData entry(TagValues::attribute(L"attr.name"), 0, 4, c.placed, L"", L"");
        entry.type = 1;
        entry.dbValue = c.db;
        EXPECT_EQ(text->compareFrameUpdateDataWithDB(frame, entry, object(), false), c.same) << c.placed;
        EXPECT_EQ(entry.dbValue, c.dbAfter);
    }
    // A table entry counts as unchanged here; no text helper: nothing differs.
    goxFrameUpdateData::UpdateData table(TagValues::attribute(L"tbl"), 0, 1, L"t");
    table.type = 3;
    EXPECT_TRUE(text->compareFrameUpdateDataWithDB(frame, table, object(), false));
    TestTextItem bare(nullptr, nullptr, nullptr);
    goxFrameUpdateData::UpdateData entry(TagValues::attribute(L"attr.name"), 0, 4, L"other", L"", L"");
    EXPECT_TRUE(bare.compareFrameUpdateDataWithDB(frame, entry, object(), false));
}

TEST_F(TextCompare, AHiddenConditionAgreesWhileItsReferencesHaveNoValue)
{
    goxXMLElement hidden;
    hidden.setString(L"<KOVACOND>");
    hidden.setAttrValue(L"DELT", L"<KOVACOND>Name: <KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\"/>"
                                 L"<KOVAREF A=\"attr.other\" C=\"1\" O=\"P100\" OT=\"Product\"/></KOVACOND>");
    story->append(L"ab");
    story->mark(hidden, 1, 1);
    goxFrameUpdateData frame;
    goxFrameUpdateData::UpdateData entry(1, 3);
    entry.type = 7;
    EXPECT_TRUE(text->compareFrameUpdateDataWithDB(frame, entry, object(), false));
    EXPECT_EQ(entry.placedAttributes.size(), 2u);
    // A value on the server would show the hidden text: the page no longer agrees.
    TagValues::set(L"P100", L"attr.other", {L"now"});
    EXPECT_FALSE(text->compareFrameUpdateDataWithDB(frame, entry, object(), false));
    // A write-back never compares conditions.
    EXPECT_TRUE(text->compareFrameUpdateDataWithDB(frame, entry, object(), true));
    // No tag in the entry's range: reported, and unchanged.
    CachedLog log;
    goxFrameUpdateData::UpdateData nothing(3, 4);
    nothing.type = 7;
    EXPECT_TRUE(text->compareFrameUpdateDataWithDB(frame, nothing, object(), false));
    EXPECT_EQ(log.count("goxPageItemText - COND_REF not found."), 1u);
}

TEST_F(TextCompare, PlacedObjectsAreThoseOfTheFramesTags)
{
    // Frame 1 shows positions 5 to 15; C starts inside it and ends beyond it, D follows.
    story->append(L"[[<KOVAREF A=\"a\" O=\"A\" OT=\"Product\">x]]ab"
                  L"[[<KOVAREF A=\"a\" O=\"B\" OT=\"Product\">y]]cdefg"
                  L"[[<KOVAREF A=\"a\" O=\"C\" OT=\"Product\">zzzz]]"
                  L"[[<KOVAREF A=\"a\" O=\"D\" OT=\"Product\">w]]");
    story->capacities = {5, 10, 100};
    auto second = item(1);
    second->standIns = false;
    std::set<goxKOVAObjectRef> objects;
    second->addPlacedObjects(objects);
    EXPECT_EQ(objects, (std::set<goxKOVAObjectRef>{goxKOVAObjectRef(L"B", L"Product"), goxKOVAObjectRef(L"C", L"Product")}));
}

TEST(TextCompareConversions, EmptyConversionTagsLeaveTheServersValue)
{
    // Each pattern is looked for from the start: a close tag before an open one used to stay.
    goxFrameUpdateData::UpdateData entry;
    entry.dbValue = L"x</b>y<b>z";
    removeEmptyDBValueKovaTags(entry);  // no conversion table without a login: nothing goes
    EXPECT_EQ(entry.dbValue, L"x</b>y<b>z");
}

class TextSelection : public ::testing::Test, public TagFixture {};

TEST_F(TextSelection, TheTagCoveringTheSelectionGivesItsPlaceData)
{
    story->append(L"ab[[<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\">name]]cd");
    long position = -1;
    goxPlaceData data = text->getPlaceDataForSelection(4, 5, &position);
    ASSERT_TRUE(data.hasData());
    EXPECT_EQ(position, 2);
    EXPECT_EQ(data.getObjectRef(), goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(data.getTextType(), goxPlaceData::AttributeText);

    // Between tags: nothing.
    EXPECT_FALSE(text->getPlaceDataForSelection(0, 1, &position).hasData());
    EXPECT_FALSE(text->getPlaceDataForSelection(9, 10, nullptr).hasData());

}

TEST_F(TextSelection, SpaceUsageOfTextAttributesAndOverset)
{
    story->append(L"ab[[<KOVAREF A=\"attr.name\" C=\"1\" O=\"P100\" OT=\"Product\">name]]cd<KOVAREF A=\"attr.x\"/>ef");
    story->capacities = {8};  // "ab", the tag (6 with markers) : the rest is overset
    goxSpaceUsageModel::FrameInfo info;
    text->getSpaceUsage(info);
    ASSERT_EQ(info.fUsages.size(), 2u);
    EXPECT_EQ(info.fUsages[0].fType, 0);
    EXPECT_EQ(info.fUsages[0].fText, L"ab");
    EXPECT_EQ(info.fUsages[0].fRects.size(), 1u);
    EXPECT_EQ(info.fUsages[1].fType, 1);
    EXPECT_EQ(info.fUsages[1].fText, L"name");
    EXPECT_EQ(info.fUsages[1].fObject, goxKOVAObjectRef(L"P100", L"Product"));
    EXPECT_EQ(info.fUsages[1].fAttribute.getID(), L"attr.name");
    EXPECT_DOUBLE_EQ(info.fUsages[1].fRects.at(0).fLeft, 2);
    // Overset: "cd", a textual tag as a zero-length attribute, "ef".
    ASSERT_EQ(info.fOversets.size(), 3u);
    EXPECT_EQ(info.fOversets[0].fText, L"cd");
    EXPECT_EQ(info.fOversets[1].fType, 1);
    EXPECT_EQ(info.fOversets[1].fText, L"");
    EXPECT_EQ(info.fOversets[1].fAttribute.getID(), L"attr.x");
    EXPECT_EQ(info.fOversets[2].fText, L"ef");

    // Attributes only: no plain text.
    goxSpaceUsageModel::FrameInfo attributes;
    text->getSpaceUsage(attributes, 0, 0, story->length(), false, true);
    ASSERT_EQ(attributes.fUsages.size(), 2u);
    EXPECT_EQ(attributes.fUsages[0].fType, 1);
    EXPECT_EQ(attributes.fUsages[1].fType, 1);

    // A story that goes on in a next linked frame shows no overset here.
    story->parts = {store.idOf(frame.uid), store.idOf(store.add(Frame::Text, L"Layer", 0, 0, 10, 10).uid)};
    goxSpaceUsageModel::FrameInfo linked;
    text->getSpaceUsage(linked);
    EXPECT_TRUE(linked.fOversets.empty());
}

}  // namespace goxPageItemTextUpdateTest
