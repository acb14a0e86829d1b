// A repeat of the sample server's children: the cameras of classification CL2 under a node
// filter, a list kept in step after a child's name was written on the server (one prefetch, then
// an update that asks nothing more), and a failed fetch that leaves the list as it stands. Also
// the write-back comparison with the server's conversion table.
#include <gtest/gtest.h>

#include "TagValues.h"
#include "goxObjectWriteInterface.h"
#include "goxPageFactory.h"
#include "goxQueryHolder.h"
#include "goxUpdateOptions.h"
#include "support/DataSetCopy.h"
#include "support/HostStory.h"
#include "support/SampleLogin.h"

void removeEmptyDBValueKovaTags(goxFrameUpdateData::UpdateData& update);

namespace goxRepeatOnServerTest {

using namespace kovatest;

std::wstring cameras(const std::wstring& filter)
{
    return L"Cameras: <KOVAREPEAT C=\"1\"" + filter + L" O=\"CL2\" OT=\"Classification\" RS=\"\\n\" W=\"Main\">"
           L"<KOVAREF A=\"attr.name\" C=\"1\" W=\"Main\"/></KOVAREPEAT>.";
}

// Over the story double and over a host story.
class RepeatOnServer : public SampleLoginTest, public ::testing::WithParamInterface<StoryKind>, public TagFixture {
protected:
    RepeatOnServer() : TagFixture(storyOfKind(GetParam())) {}
    void SetUp() override
    {
        SampleLoginTest::SetUp();
        TagValues::clear();
        startAndLogin();
    }
    void TearDown() override { TagValues::clear(); }

    // The update road of the frame: its queries in one prefetch, then the update.
    void update()
    {
        const goxUpdateOptions options = goxUpdateOptions::everything(false);
        goxQueryHolder query;
        text->getUpdateQuery(query, options, false);
        const int before = calls("getObjectList");
        ASSERT_TRUE(goxObjectRetrievalInterface::it()->prefetchData(query.getQueryRequests(), true));
        EXPECT_EQ(calls("getObjectList"), before + 1);
        EXPECT_TRUE(text->update(options));
        EXPECT_EQ(calls("getObjectList"), before + 1);  // everything came with the prefetch
    }
};

TEST_P(RepeatOnServer, TheCamerasUnderTheirNodeFilter)
{
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"", L"Cameras: X100 Camera\rX200 Camera\rX300 Camera."},
        {L" NF=\"All\"", L"Cameras: X200 Camera\rX300 Camera."},  // P100 is listed under "Photo" only
    };
    for (const auto& [filter, expected] : cases) {
        subject->set(cameras(filter));
        processAll();
        EXPECT_EQ(subject->plain(), expected) << goxKOVAStringUtils::toUTF8(subject->shown());
    }
}

TEST_P(RepeatOnServer, ARenamedChildIsUpdatedInPlace)
{
    subject->append(cameras(L""));
    processAll();
    goxObjectWriteDetail request;
    request.contextID = goxContextID(L"1");
    request.workspaceID = goxDBInterface::getMainWorkspaceID();
    request.objectRef = goxKOVAObjectRef(L"P101", L"Product");
    request.name = L"X200 Camera";
    request.attributes = {goxObjectWriteDetail::Attrib(TagValues::attribute(L"attr.name"), {L"X200 Mark II"})};
    ASSERT_TRUE(goxDBInterface::it()->isOK(goxObjectWriteInterface::writeObject(request)));
    TagValues::clear();
    goxUpdateCounts::it()->reset();
    update();
    EXPECT_EQ(subject->plain(), L"Cameras: X100 Camera\rX200 Mark II\rX300 Camera.");
    EXPECT_EQ(goxUpdateCounts::it()->repeatAreaCount, 0);
    EXPECT_EQ(goxUpdateCounts::it()->textCount, 1);
}

TEST_P(RepeatOnServer, AFailedChildFetchLeavesTheListAsItIs)
{
    subject->append(cameras(L""));
    processAll();
    const std::wstring built = subject->shown();
    TagValues::clear();
    // The children's fetch fails; the names inside are read again and stay.
    ASSERT_TRUE(server->injectFault("getObjectList", "kind=fault&string=busy&times=1"));
    EXPECT_TRUE(text->update(goxUpdateOptions::everything(false)));
    EXPECT_EQ(subject->shown(), built);
}

INSTANTIATE_TEST_SUITE_P(Stories, RepeatOnServer, ::testing::Values(StoryKind::Double, StoryKind::Host),
                         ::testing::PrintToStringParamName());

class WritebackOnServer : public SampleLoginTest, public TagFixture {
protected:
    void TearDown() override { TagValues::clear(); }
};

TEST_F(WritebackOnServer, ConversionsWithoutTextLeaveTheServersValue)
{
    // The server converts "b" to nothing: its tags are no part of the value to compare.
    DataSetCopy data;
    data.edit("conversion.xml", "name=\"b\"([^/]*)start=\"[^\"]*\" stop=\"[^\"]*\"", "name=\"b\"$1start=\"\" stop=\"\"");
    startAndLogin(data.path());
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"<b>x</b><c/>", L"x<c/>"},
        {L"<b/>x</b>y<b>z", L"xyz"},  // each tag looked for from the start (a close tag first used to stay)
        {L"plain", L"plain"},
    };
    for (const auto& [db, expected] : cases) {
        goxFrameUpdateData::UpdateData entry;
        entry.dbValue = db;
        removeEmptyDBValueKovaTags(entry);
        EXPECT_EQ(entry.dbValue, expected);
    }
    goxFrameUpdateData::UpdateData entry(TagValues::attribute(L"attr.name"), 0, 5, L"x<c/>", L"", L"");
    entry.type = 1;
    entry.dbValue = L"<b>x</b><c/>";
    const goxFrameUpdateData::ObjectData object(goxContextID(L"1"), goxWorkspaceID(), goxKOVAObjectRef(L"P100", L"Product"),
                                               L"");
    EXPECT_TRUE(text->compareFrameUpdateDataWithDB(goxFrameUpdateData(), entry, object, true));
    EXPECT_EQ(entry.dbValue, L"x<c/>");
    // Outside a write-back the server's value is compared as it is.
    entry.dbValue = L"<b>x</b><c/>";
    EXPECT_FALSE(text->compareFrameUpdateDataWithDB(goxFrameUpdateData(), entry, object, false));
}

}  // namespace goxRepeatOnServerTest
