// The table type service against the sample server.
#include "support/DataSetCopy.h"
#include "support/SampleLogin.h"
#include "goxTableTypeInterface.h"

namespace goxTableTypeInterfaceTest {

namespace {

// Logs in to the sample server before each test and lists a parent's table types in context 2 and
// workspace Main, the values later looked for in the request.
class TableTypes : public kovatest::SampleLoginTest {
protected:
    void SetUp() override {
        SampleLoginTest::SetUp();
        startAndLogin();
    }
    std::vector<goxTableTypeDetail> list(const std::wstring& parent) {
        return goxTableTypeInterface::it()->getTableTypeList(goxContextID(L"2"), goxWorkspaceID(L"Main"), parent);
    }
};

}  // namespace

TEST_F(TableTypes, EntriesInServerOrderCarryTheArraysStatus) {
    auto top = list(L"");
    ASSERT_EQ(top.size(), 3u);
    EXPECT_EQ(top[0].toString(), L"goxTableTypeDetail(OK, TG.Technical, Technical tables)");
    EXPECT_TRUE(top[0].isGroup);
    EXPECT_EQ(top[1].id.getID(), L"TT.SizeChart");
    EXPECT_TRUE(top[1].id.isSimpleAttribID());
    EXPECT_FALSE(top[1].isGroup);
    EXPECT_EQ(top[2].status, L"OK");
    // "parentID" goes first, an empty one as an empty element.
    std::string request = lastRequest();
    // This looks at the request of the first listing, so it has to come before the next call. The
    // position checks fix the order parent, context, workspace.
    size_t parent = request.find("<parentID/>");
    ASSERT_NE(parent, std::string::npos) << request;
    EXPECT_LT(parent, request.find("<contextID>2</contextID>"));
    EXPECT_LT(request.find("<contextID>2</contextID>"), request.find("<workspaceID>Main</workspaceID>"));

    auto technical = list(L"TG.Technical");
    ASSERT_EQ(technical.size(), 3u);
    EXPECT_EQ(technical[2].name, L"Care & cleaning");
    // Nothing is cached; an empty group and an unknown parent give no entries.
    EXPECT_TRUE(list(L"TG.Commercial").empty());
    EXPECT_TRUE(list(L"no.such.parent").empty());
    list(L"");
    // Five listings were made, two of them with the empty parent, so the repeated one reached the
    // server as well.
    EXPECT_EQ(calls("getList"), 5);
    EXPECT_EQ(alertCount(), 0u);
}

// The status is set once on the parent, and each of its three entries must carry it. isOK then
// turns down such an entry.
TEST_F(TableTypes, AStatusOtherThanOKIsCopiedIntoEveryEntry) {
    kovatest::DataSetCopy data;
    data.edit("tabletypes.xml", "<parent id=\"TG.Technical\">", "<parent id=\"TG.Technical\" status=\"Partly hidden\">");
    // SetUp has already logged in with the unchanged data, so a second start is needed to use the
    // edited copy.
    startAndLogin(data.path());
    auto technical = list(L"TG.Technical");
    ASSERT_EQ(technical.size(), 3u);
    for (const goxTableTypeDetail& entry : technical)
        EXPECT_EQ(entry.status, L"Partly hidden");
    EXPECT_FALSE(goxDBInterface::it()->isOK(technical[0]));
}

} // namespace goxTableTypeInterfaceTest
