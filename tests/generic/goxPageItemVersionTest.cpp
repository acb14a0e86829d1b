// A frame's version context and workspace refreshed from the sample server's version service.
#include <gtest/gtest.h>

#include "goxPageItem.h"
#include "goxQueryHolder.h"
#include "support/PageItemDoubles.h"
#include "support/SampleLogin.h"

namespace goxPageItemVersionTest {

using kovatest::Frame;

namespace {

// Frames here start with context 9 and workspace Stored, values that differ from those the service
// reports for V-200. A refresh is therefore visible, and so is its absence.
class FrameVersions : public kovatest::SampleLoginTest {
protected:
    void SetUp() override
    {
        // This override replaces the inherited set-up, so the base has to be called explicitly,
        // and before the login that builds on it.
        SampleLoginTest::SetUp();
        startAndLogin();
    }
    Frame& frame(const std::wstring& version)
    {
        Frame& f = store.add(Frame::Text, L"L", 0, 0, 10, 10);
        goxKOVAPageItemDataHolder data;
        data.masterVersionObjectID = version;
        data.masterVersionContextID = goxContextID(L"9");
        data.workspaceID = goxWorkspaceID(L"Stored");
        data.templateContextID = goxContextID(L"T");
        f.setData(data);
        return f;
    }

    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory{store};
};

TEST_F(FrameVersions, KnownVersionsRefreshContextAndWorkspaceUnknownOnesLeaveTheFrame)
{
    struct Case {
        const wchar_t* version;
        const wchar_t* context;
        const wchar_t* workspace;
        int stores;
    };
    // V-200 is known to the service: context 2 and its workspace replace the old values in one
    // store. V-999 is unknown and the third frame has no version; both keep 9 and Stored, with no
    // store.
    for (const Case& c : {Case{L"V-200", L"2", L"Autumn2026", 1}, Case{L"V-999", L"9", L"Stored", 0},
                          Case{L"", L"9", L"Stored", 0}}) {
        Frame& f = frame(c.version);
        const goxKOVAPageItemDataHolder refreshed = store.item(f)->getKOVAPageItemDataWithVersionUpdates();
        EXPECT_EQ(refreshed.masterVersionContextID.getID(), c.context) << c.version;
        EXPECT_EQ(refreshed.workspaceID.getID(), c.workspace) << c.version;
        // What is returned equals what the frame holds in each case, so refreshed values are
        // written back and not merely handed to the caller.
        EXPECT_TRUE(refreshed == f.data()) << c.version;
        EXPECT_EQ(f.dataStores, c.stores) << c.version;
    }
}

TEST_F(FrameVersions, ReadOnlyQueriesStoreNothingForAnUnknownVersion)
{
    Frame& f = frame(L"V-999");
    const std::wstring before = f.pageData();
    auto item = store.item(f);
    goxQueryHolder query;
    const goxFrameUpdateData data = item->getUpdateData(query, false);
    EXPECT_EQ(data.version, L"V-999");
    // The context of the update data is the template context T, not the version context 9 that is
    // stored beside it.
    EXPECT_EQ(data.context.getID(), L"T");
    // Comparing the text as well as the counter also catches a change that did not go through a
    // counted store.
    EXPECT_EQ(f.pageData(), before);
    EXPECT_EQ(f.dataStores, 0);
}

}  // namespace

} // namespace goxPageItemVersionTest
