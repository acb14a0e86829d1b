// Writing the ticked values of the write-back model to the sample server through the logic
// plug-in: one request per object, the first value of a repeated attribute, multi-values split
// at their separator, renames, a given workspace, the server's results per attribute and a
// failed request among others; and the splitting and descriptions on their own.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "IinKOVALogicCmd.h"
#include "IinKOVALogicDocCmd.h"
#include "PlacedProduct.h"
#include "UIServerFixture.h"
#include "goxDBUpdateModel.h"
#include "goxKOVAStringSupport.h"
#include "goxObjectListDBUpdateModel.h"
#include "goxPlaceData.h"
#include "goxUIDBInterface.h"
#include "host/CmdUtils.h"
#include "host/TextCommands.h"
#include "host/TextFrames.h"
#include "host/TextModel.h"
#include "host/UIDRef.h"

namespace goxDBUpdateModelWriteTest {

namespace {

using Model = goxDBUpdateModel;
using Update = goxFrameUpdateData::UpdateData;
using Object = goxFrameUpdateData::ObjectData;
using Result = goxObjectWriteDetail::Attrib::WriteResult;

// Expected texts come from the same string table as the model's, so a reworded string doesn't
// break the tests, while a wrong key or a wrong order of the pieces does.
std::wstring T(const char* key)
{
    return goxKOVAStringSupport::getLocalisedString(key);
}

// The reference has a null pointer and a bare number, so these frames are only distinct keys for
// hand-made differences. Tests that read a real story take the frame from the placed document
// instead.
goxPageItemIDData frame(host::UID uid)
{
    return goxPageItemIDData(host::UIDRef(nullptr, uid));
}

// Context 1 and type Product are fixed. Workspace and version can vary because both take part in
// the grouping into requests.
Object object(const wchar_t* id, const wchar_t* workspace = L"Main", const wchar_t* version = L"V-100")
{
    return Object(goxContextID(L"1"), goxWorkspaceID(workspace), goxKOVAObjectRef(id, L"Product"), version);
}

// The 0 and 9 are the same for every value whatever its length, so entries made here differ only
// in attribute, text and separator. With the default empty separator the text is written as one
// value.
Update value(const wchar_t* attribute, const std::wstring& placed, const wchar_t* separator = L"")
{
    return Update(goxAttribID(attribute, 0, goxTransformation::ID()), 0, 9, placed, separator, L"");
}

// "Context 1/workspace W/object ID/type Product: attribute = value" in the string table's words.
std::wstring description(const wchar_t* workspace, const wchar_t* id, const wchar_t* attribute, const std::wstring& placed)
{
    // The pieces are joined without blanks, unlike the frame tree's texts; only ": " and " = " are
    // added here. The workspace to pass is the one written to, which may not be the entry's own.
    return T("0xa7b00kinKOVAUIDBUContextKey") + L"1" + T("0xa7b00kinKOVAUIDBUWorkspaceKey") + workspace +
           T("0xa7b00kinKOVAUIDBUObjecttKey") + id + T("0xa7b00kinKOVAUIDBUObjectTypeKey") + L"Product: " + attribute +
           L" = " + placed;
}

}  // namespace

// Tests build a map of differences, pass it to writeAll, then check three things: the number of
// requests, the values the server stores and the results the model keeps. The model is static, so
// each test shares it with the ones before and after.
class DBUpdateWriteTest : public kovatest::UIServerFixture {
protected:
    void TearDown() override
    {
        // The static model outlives the fixture, so its data is dropped here or the next test
        // would start with it.
        Model::setUpdateData({});
        UIServerFixture::TearDown();
    }

    // Loads the differences, ticks them all and writes them.
    void writeAll(const Model::UpdateDataMap& updates, const wchar_t* workspace = L"")
    {
        // Loading comes first because it clears every tick; ticking before it would leave nothing
        // to write.
        Model::setUpdateData(updates);
        Model::selectAll();
        // Object-list entries are ticked separately, as the other model's selectAll leaves them
        // alone.
        goxObjectListDBUpdateModel::selectAll();
        // An empty workspace sends each object to its own workspace; a given one replaces them
        // all.
        Model::writeUpdatesToDB(goxWorkspaceID(workspace), false);
    }
    // This is a running count, so tests take it before a write and compare the difference.
    int writes() const { return server->count("op write"); }
    // The stored values of an object's attribute in context 1 and a workspace.
    std::vector<std::string> stored(const char* id, const char* attribute, const char* workspace = "Main") const
    {
        pugi::xml_document doc;
        const std::string listing = server->objects();
        doc.load_buffer(listing.data(), listing.size());
        std::vector<std::string> values;
        // An unknown ID gives a null node, whose children are an empty range, so the result is an
        // empty list and not a crash. An object without matching values looks the same to the
        // caller.
        for (pugi::xml_node v : doc.child("objects").find_child_by_attribute("object", "id", id).children("value"))
            if (std::string(v.attribute("attrib").value()) == attribute &&
                std::string(v.attribute("context").value()) == "1" &&
                std::string(v.attribute("workspace").value()) == workspace)
                values.push_back(v.text().get());
        return values;
    }
    // Copying into a vector of pairs lets a test compare a whole write with one expected list,
    // including its order and several entries of the same kind.
    static std::vector<std::pair<int, std::wstring>> results()
    {
        std::vector<std::pair<int, std::wstring>> out;
        for (const auto& [kind, text] : Model::getWriteResults())
            out.emplace_back(kind, text);
        return out;
    }
};

// Four ticked entries become one request with three attributes, since both frames show P100 in the
// same workspace and version. Frame 12's name loses to frame 11's and gets no result of its own.
TEST_F(DBUpdateWriteTest, AnAttributeShownByTwoFramesIsWrittenOnceWithTheFirstFramesValue)
{
    Model::UpdateDataMap updates;
    updates[frame(11)].add(object(L"P100"), value(L"attr.name", L"X100 Camera A"));
    // The closing separator ends "Green" and does not open a further value, so two values are
    // stored.
    updates[frame(11)].add(object(L"P100"), value(L"attr.keywords", L"Red|Green|", L"|"));
    updates[frame(12)].add(object(L"P100"), value(L"attr.name", L"X100 Camera B"));
    // Empty values at the start and in the middle do count: the text splits into "", the address,
    // "" and "b", which keeps each value at its position.
    updates[frame(12)].add(object(L"P100"), value(L"attr.weburl", L"|https://optica.example/a||b", L"|"));
    const int before = writes();
    writeAll(updates);

    EXPECT_EQ(writes(), before + 1);
    EXPECT_EQ(stored("P100", "attr.name"), std::vector<std::string>{"X100 Camera A"});
    EXPECT_EQ(stored("P100", "attr.keywords"), (std::vector<std::string>{"Red", "Green"})) << "no empty last value";
    EXPECT_EQ(stored("P100", "attr.weburl"), (std::vector<std::string>{"", "https://optica.example/a", "", "b"}));
    // The results quote the placed text unsplit, separators included, even where several values
    // were stored.
    const std::vector<std::pair<int, std::wstring>> expected = {
        {0, description(L"Main", L"P100", L"attr.name", L"X100 Camera A")},
        {0, description(L"Main", L"P100", L"attr.keywords", L"Red|Green|")},
        {0, description(L"Main", L"P100", L"attr.weburl", L"|https://optica.example/a||b")},
    };
    EXPECT_EQ(results(), expected);
    EXPECT_TRUE(host::Session::current().alerts().empty());

    // The model itself is left as it was.
    EXPECT_EQ(Model::getNumSelected(), 4u);
}

TEST_F(DBUpdateWriteTest, ARenameAloneSendsTheNameAndTheFirstNameWins)
{
    // The name has an attribute ID of its own, taken from the factory so that the test doesn't
    // depend on its spelling.
    const std::wstring objectName = goxAttribID::Factory::createObjectName().getID();
    Model::UpdateDataMap updates;
    updates[frame(11)].add(object(L"P100"), value(objectName.c_str(), L"X100 Camera II"));
    updates[frame(12)].add(object(L"P100"), value(objectName.c_str(), L"Ignored"));
    const int before = writes();
    writeAll(updates);

    EXPECT_EQ(writes(), before + 1);
    pugi::xml_document doc;
    const std::string listing = server->objects();
    doc.load_buffer(listing.data(), listing.size());
    // A rename changes the object's name attribute in the listing. The stored() helper reads only
    // value nodes and would not see it.
    EXPECT_STREQ(doc.child("objects").find_child_by_attribute("object", "id", "P100").attribute("name").value(),
                 "X100 Camera II");
    const std::vector<std::pair<int, std::wstring>> expected = {
        {0, description(L"Main", L"P100", objectName.c_str(), L"X100 Camera II")}};
    EXPECT_EQ(results(), expected);
}

TEST_F(DBUpdateWriteTest, AGivenWorkspaceMergesWorkspacesAndVersionsStayApart)
{
    Model::UpdateDataMap updates;
    updates[frame(11)].add(object(L"P100", L"Main"), value(L"attr.weight", L"451 g"));
    updates[frame(12)].add(object(L"P100", L"Autumn2026"), value(L"attr.width", L"121 mm"));
    int before = writes();
    // Main replaces Autumn2026 before grouping, so the two entries become the same object and
    // share a request.
    writeAll(updates, L"Main");
    EXPECT_EQ(writes(), before + 1) << "both workspaces go into one request for Main";
    EXPECT_EQ(stored("P100", "attr.weight"), std::vector<std::string>{"451 g"});
    EXPECT_EQ(stored("P100", "attr.width"), std::vector<std::string>{"121 mm"});
    EXPECT_EQ(results().size(), 2u);
    // The text names Main, where the value went, although the entry was loaded with Autumn2026.
    EXPECT_EQ(results()[1].second, description(L"Main", L"P100", L"attr.width", L"121 mm"));

    // Without a workspace each object goes to its own.
    before = writes();
    writeAll(updates);
    EXPECT_EQ(writes(), before + 2);
    // The first write put the width into Main only, so finding it under Autumn2026 shows that this
    // write used the entry's own workspace.
    EXPECT_EQ(stored("P100", "attr.width", "Autumn2026"), std::vector<std::string>{"121 mm"});
    EXPECT_EQ(results().size(), 2u);

    // One object in two versions: two requests, as the version is part of the grouping.
    Model::UpdateDataMap versions;
    versions[frame(11)].add(object(L"P100", L"Main", L"V-100"), value(L"attr.weight", L"452 g"));
    versions[frame(12)].add(object(L"P100", L"Main", L"V-200"), value(L"attr.weight", L"453 g"));
    before = writes();
    writeAll(versions);
    EXPECT_EQ(writes(), before + 2);
    // Both versions write to the same stored value, as stored() doesn't tell versions apart. 453 g
    // remains because the V-200 request came last.
    EXPECT_EQ(stored("P100", "attr.weight"), std::vector<std::string>{"453 g"});
}

TEST_F(DBUpdateWriteTest, EveryAttributeGetsTheServersResultAndAFailedRequestGetsNinetyNine)
{
    Model::UpdateDataMap updates;
    // This is a reference into the map, so the change made to P101 further down is seen when the
    // same map is written again.
    goxFrameUpdateData& frameData = updates[frame(11)];
    frameData.add(object(L"P100"), value(L"attr.name", L"X100"));
    frameData.add(object(L"P100"), value(L"attr.stock", L"many"));
    frameData.add(object(L"P100"), value(L"attr.nope", L"x"));
    frameData.add(object(L"P100"), value(L"attr.material", std::wstring(41, L'm')));
    frameData.add(object(L"P100"), value(L"attr.ordernumber", L"X-1"));
    frameData.add(object(L"P101"), value(L"attr.weight", L"800 g"));

    writeAll(updates);
    std::vector<int> kinds;
    for (const auto& [kind, text] : results())
        kinds.push_back(kind);
    // The order goes by kind across requests: P101's success from the second request stands before
    // P100's rejected attributes.
    EXPECT_EQ(kinds, (std::vector<int>{0, 0, 1, 2, 3, 4})) << "ascending by kind, in reply order within one";
    EXPECT_EQ(results()[1].second, description(L"Main", L"P101", L"attr.weight", L"800 g"));
    EXPECT_EQ(results()[3].second, description(L"Main", L"P100", L"attr.nope", L"x"));

    // The first request (P100) fails as a whole; P101's is still sent and written.
    ASSERT_TRUE(server->injectFault("write", "kind=fault&string=down&times=1"));
    // Alerts from the first write would otherwise add to the two counted below.
    host::Session::current().clearAlerts();
    // A new weight is needed here: with 800 g already stored, the last check could not tell
    // whether the second request arrived.
    frameData.updates.at(object(L"P101")).front().dataValue = L"801 g";
    const int before = writes();
    writeAll(updates);
    // The server counts the failed request too, hence two.
    EXPECT_EQ(writes(), before + 2);
    kinds.clear();
    for (const auto& [kind, text] : results())
        kinds.push_back(kind);
    // All five P100 attributes get 99, even the name that succeeded before, because no single
    // results exist for a failed request. P101's 0 sorts first.
    EXPECT_EQ(kinds, (std::vector<int>{0, 99, 99, 99, 99, 99}));
    EXPECT_EQ(results()[1].second, description(L"Main", L"P100", L"attr.name", L"X100"));
    EXPECT_EQ(stored("P101", "attr.weight"), std::vector<std::string>{"801 g"});
    // The fault as the logic plug-in reports it, then the reply's status as the model checks it.
    const std::vector<host::AlertRecord>& alerts = host::Session::current().alerts();
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_NE(alerts[0].text.find(u"down"), std::u16string::npos);
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(alerts[1].text.rfind(u"DB Comms result:", 0), 0u);
}

TEST_F(DBUpdateWriteTest, WithOnlyTablesAssetsAndObjectListsTickedNothingIsSent)
{
    Model::UpdateDataMap first;
    first[frame(11)].add(object(L"P100"), value(L"attr.weight", L"455 g"));
    // This write leaves one result behind, so the empty list further down proves that a write
    // without requests clears the old results.
    writeAll(first);
    ASSERT_EQ(results().size(), 1u);

    Model::UpdateDataMap others;
    others[frame(11)].add(object(L"P100"), Update(goxAttribID(L"tbl.specs", 0, goxTransformation::ID()), 0, 5, L"t"));
    others[frame(11)].add(object(L"P100"), Update(goxAttribID(L"attr.image", 0, goxTransformation::ID()), {}));
    Update section({goxKOVAObjectRef(L"P103", L"Product")}, true, 0, 5);
    others[frame(12)].add(object(L"P101"), section);
    const int before = writes();
    // All three entries are ticked, the object list included, so the missing request is due to
    // their kinds and not to an empty selection.
    writeAll(others);
    EXPECT_EQ(writes(), before);
    EXPECT_TRUE(results().empty()) << "the results of the last write are gone";

    // Nothing ticked at all: the same.
    writeAll(first);
    Model::deselectAll();
    // The write is called directly because writeAll would tick everything again.
    Model::writeUpdatesToDB(goxWorkspaceID(), false);
    EXPECT_TRUE(results().empty());
}

namespace {

// The placed values of every difference, in map order.
std::vector<std::wstring> placedValues(const IinKOVALogicCmd::UpdateDataMap& changes)
{
    std::vector<std::wstring> values;
    for (const auto& [frameID, frameData] : changes)
        for (const auto& [objectData, updates] : frameData.updates)
            for (const Update& update : updates)
                values.push_back(update.dataValue);
    // The list is empty both without frames and with frames that hold no entries; either way there
    // is no difference.
    return values;
}

}  // namespace

// The main road: a product's name placed from the server, edited in its story, its differences
// read from the frame, all ticked and written back; the server then holds and answers the edit.
TEST_F(DBUpdateWriteTest, ANameEditedInItsStoryIsWrittenBackAndReadAgain)
{
    plugIns().startup();
    kovatest::PlacedName placed;
    // A fatal failure inside a helper ends only that helper. The wrapper stops the test too,
    // before it works with a half-filled placed.
    ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"X100 Camera", placed));
    // In "X100 Camera" offset 5 with length 6 is "Camera". The new word has six letters as well,
    // so the range read below is still 11 long.
    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 5, 6, u"Kamera"));

    const IinKOVALogicCmd::UpdateDataMap changes =
        IinKOVALogicCmd::query()->getWritebackData(placed.frame, placed.at, placed.at + 11);
    ASSERT_EQ(changes.size(), 1u);
    Model::setUpdateData(changes);
    ASSERT_EQ(Model::getTotalNum(), 1u);
    Model::selectAll();
    const int before = writes();
    Model::writeUpdatesToDB(goxWorkspaceID(), false);
    EXPECT_EQ(writes(), before + 1);

    EXPECT_EQ(stored("P100", "attr.name"), std::vector<std::string>{"X100 Kamera"});
    goxObjectDetailRequest request(goxWorkspaceID(L"Main"), goxContextID(L"1"), goxKOVAObjectRef(L"P100", L"Product"),
                                   goxContextID(L"1"), L"", L"");
    request.setGetObjectDetails()->attributes.insert(goxAttribID(L"attr.name", 0, goxTransformation::ID()));
    const std::vector<goxObjectDetail> fresh = goxUIDBInterface::getObjectList({request});
    ASSERT_EQ(fresh.size(), 1u);
    // It stays empty if the reply lacks the attribute, so the comparison then fails. Values
    // carrying an attribute reference are passed over.
    std::vector<std::wstring> read;
    for (const goxAttributeValue& value : fresh.front().attributeValues)
        if (value.attribute.getID() == L"attr.name" && value.attribute.getAttributeRef().empty())
            read = value.values;
    EXPECT_EQ(read, std::vector<std::wstring>{L"X100 Kamera"});
    const std::vector<std::pair<int, std::wstring>> expected = {
        {0, description(L"Main", L"P100", L"attr.name", L"X100 Kamera")}};
    EXPECT_EQ(results(), expected);
    host::Session::current().closeDocument(placed.db);
}

// The version's name holds the separator text of multiple values (", "), which the conversion of
// the story reads as the separator's server tag. Unedited it is no difference; edited next to the
// separator, it goes back as the text the user sees, whole: the server holds the name as one
// value, so the separator text in it is no list separator.
TEST_F(DBUpdateWriteTest, AValueHoldingTheSeparatorTextIsReadBackAsTheUserSeesIt)
{
    plugIns().startup();
    kovatest::PlacedName placed;
    ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"V-100", U"X100 Camera, autumn edition", placed));
    // The name has 27 characters. The edit swaps ", autumn" for ", winter", eight for eight, so
    // this end holds before and after it.
    const int32_t end = placed.at + 27;
    EXPECT_EQ(placedValues(IinKOVALogicCmd::query()->getWritebackData(placed.frame, placed.at, end)),
              std::vector<std::wstring>{})
        << "the unedited name is what the server holds";

    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 11, 8, u", winter"));
    const IinKOVALogicCmd::UpdateDataMap changes = IinKOVALogicCmd::query()->getWritebackData(placed.frame, placed.at, end);
    ASSERT_EQ(placedValues(changes), std::vector<std::wstring>{L"X100 Camera, winter edition"});
    writeAll(changes);
    // The sample server stores a write as the object's own values.
    EXPECT_EQ(stored("P100", "attr.name"), (std::vector<std::string>{"X100 Camera, winter edition"}));
    const std::vector<std::pair<int, std::wstring>> expected = {
        {0, description(L"Main", L"P100", L"attr.name", L"X100 Camera, winter edition")}};
    EXPECT_EQ(results(), expected);
    host::Session::current().closeDocument(placed.db);
}

// An attribute the server holds as several values (the keywords "Black" and "Silver", placed with
// ", " between them) is written back as several values, split where the user sees the separator.
TEST_F(DBUpdateWriteTest, AListAttributeEditedInItsStoryIsWrittenAsSeveralValues)
{
    plugIns().startup();
    kovatest::PlacedName placed;
    ASSERT_NO_FATAL_FAILURE(kovatest::placeP100(L"", U"Black, Silver", placed));
    // Offset 7 is where "Silver" starts. Its 6 characters become 13, so the text grows from 13 to
    // 20, the length read next.
    ASSERT_NO_FATAL_FAILURE(kovatest::edit(placed, 7, 6, u"Silver finish"));
    const IinKOVALogicCmd::UpdateDataMap changes =
        IinKOVALogicCmd::query()->getWritebackData(placed.frame, placed.at, placed.at + 20);
    // The difference still carries one string; it is split only when written.
    ASSERT_EQ(placedValues(changes), std::vector<std::wstring>{L"Black, Silver finish"});
    writeAll(changes);
    EXPECT_EQ(stored("P100", "attr.keywords"), (std::vector<std::string>{"Black", "Silver finish"}));
    host::Session::current().closeDocument(placed.db);
}

TEST(DBUpdateModelValues, APlacedValueIsSplitAtItsSeparator)
{
    struct Case {
        const wchar_t* value;
        const wchar_t* separator;
        std::vector<std::wstring> values;
    };
    // The rules shown: empty text gives no values, an empty separator turns splitting off, and one
    // separator at the end adds nothing. So "|" gives a single empty value, and a separator may be
    // longer than one character.
    const Case cases[] = {
        {L"", L"|", {}},
        {L"a|b", L"", {L"a|b"}},
        {L"a|b", L"|", {L"a", L"b"}},
        {L"a|b|", L"|", {L"a", L"b"}},
        {L"|a", L"|", {L"", L"a"}},
        {L"a||b", L"|", {L"a", L"", L"b"}},
        {L"|", L"|", {L""}},
        {L"a, b, ", L", ", {L"a", L"b"}},
        {L"abc", L"|", {L"abc"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Model::getValueArrayFromString(c.value, c.separator), c.values) << c.value << " / " << c.separator;
}

TEST(DBUpdateModelValues, ADescriptionNeedsTheReplyToEchoWhereItWasWritten)
{
    Model::UpdateDataMap updates;
    updates[frame(11)].add(object(L"P100", L"Autumn2026"), value(L"attr.name", L"A"));
    goxObjectWriteDetail reply;
    reply.contextID = goxContextID(L"1");
    reply.workspaceID = goxWorkspaceID(L"Main");
    reply.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    const goxAttribID name(L"attr.name", 0, goxTransformation::ID());
    // The given workspace stands in for the entry's Autumn2026, so it matches the reply's Main and
    // the text is built.
    EXPECT_EQ(Model::makeResultString(reply, name, updates, goxWorkspaceID(L"Main")),
              description(L"Main", L"P100", L"attr.name", L"A"));
    EXPECT_EQ(Model::makeResultString(reply, name, updates, goxWorkspaceID()), L"") << "the entry's own workspace differs";
    reply.objectRef = goxKOVAObjectRef(L"P101", L"Product");
    EXPECT_EQ(Model::makeResultString(reply, name, updates, goxWorkspaceID(L"Main")), L"");
    // The object is put back so that the context is the only mismatch in the last check.
    reply.objectRef = goxKOVAObjectRef(L"P100", L"Product");
    reply.contextID = goxContextID(L"2");
    EXPECT_EQ(Model::makeResultString(reply, name, updates, goxWorkspaceID(L"Main")), L"");
}

}  // namespace goxDBUpdateModelWriteTest
