// Relinking a document's server images over a document of frames and the sample server: the
// walk (groups, locked frames), the tally and its reply, the failures reported in order even
// when a later frame relinks the same image, one server call per frame, and the opening form
// that relinks only frames with a missing file and tells the log instead of the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "goxKOVAStringUtils.h"
#include "goxRelinkAssetHandler.h"
#include "support/CachedLog.h"

namespace goxRelinkAssetHandlerTest {

using kovatest::Frame;

namespace {

class AssetRelink : public kovatest::LoggedInDocumentTest {
protected:
    // An image frame of P100 showing those asset objects.
    Frame& imageFrame(std::initializer_list<const wchar_t*> shown, const std::wstring& layer = L"Layer 1")
    {
        Frame& frame = asset(L"P100", L"ref.mainImage", L"Product", layer);
        for (const wchar_t* id : shown)
            assets.shown[frame.uid].insert(kovatest::shownAsset(id, L"1"));
        return frame;
    }
    std::string relink(bool opening = false)
    {
        return goxKOVAStringUtils::toUTF8(goxRelinkAssetHandler::it().perform(document, opening));
    }
};

TEST_F(AssetRelink, ImagesOfEveryReachableFrameAreRelinkedAndCounted)
{
    Frame& first = imageFrame({L"AS100"});
    Frame& second = imageFrame({L"AS100", L"AS300"});
    Frame& group = store.add(Frame::Group, L"Layer 1", 0, 0, 50, 50);
    Frame& member = imageFrame({L"AS101"});
    member.parent = group.uid;
    Frame& locked = imageFrame({L"AS200"}, L"Locked");
    locked.layerLocked = true;

    EXPECT_EQ(relink(), "<relinkAssets DoneCount=\"4\" />");
    EXPECT_EQ(calls("getObjectList"), 3);  // one per modifiable image frame
    EXPECT_EQ(assets.relinked[first.uid], (std::vector<std::wstring>{L"AS100"}));
    EXPECT_EQ(assets.relinked[second.uid], (std::vector<std::wstring>{L"AS100", L"AS300"}));
    EXPECT_EQ(assets.relinked[member.uid], (std::vector<std::wstring>{L"AS101"}));
    EXPECT_TRUE(assets.relinked[locked.uid].empty());
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "0xa7a00kKOVAAssetRelinkKey\n4 0xa7a00kKOVAAssetRelinkDoneKey") << alertText();
}

TEST_F(AssetRelink, FailuresAreReportedInObjectOrderAlsoWhenALaterFrameRelinksThem)
{
    // AS404 is unknown to the server; AS300 and AS101 fail to re-import in their first frame, and
    // AS300 is relinked by a later one.
    Frame& first = imageFrame({L"AS300", L"AS101"});
    imageFrame({L"AS404"});
    imageFrame({L"AS300"});
    assets.relinkFails[first.uid] = {L"AS300", L"AS101"};

    EXPECT_EQ(relink(),
              "<relinkAssets DoneCount=\"1\" >"
              "<ProblemObject O=\"AS101\" OT=\"Asset\" /><ProblemObject O=\"AS300\" OT=\"Asset\" />"
              "<ProblemObject O=\"AS404\" OT=\"Asset\" /></relinkAssets>");
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "0xa7a00kKOVAAssetRelinkKey\n"
              "1 0xa7a00kKOVAAssetRelinkDoneKey\n0xa7a00kKOVAAssetRelinkErrKey AS101, AS300, AS404");
}

TEST_F(AssetRelink, OpeningADocumentRelinksOnlyFramesWithAMissingFileAndLogs)
{
    Frame& present = imageFrame({L"AS100"});
    Frame& missing = imageFrame({L"AS300", L"AS101"});
    assets.missingFiles = {L"AS300"};
    kovatest::CachedLog log;

    EXPECT_EQ(relink(true), "<relinkAssets DoneCount=\"2\" />");
    EXPECT_EQ(calls("getObjectList"), 1);
    EXPECT_TRUE(assets.relinked[present.uid].empty());
    EXPECT_EQ(assets.relinked[missing.uid], (std::vector<std::wstring>{L"AS101", L"AS300"}));
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(log.count("Image AS300.png not found. Relinking."), 1u);
    EXPECT_EQ(log.count("2 0xa7a00kKOVAAssetRelinkDoneKey"), 1u);

    // A document without images: an empty reply; the user hears of it unless it is opening.
    store.find(present.uid)->layerLocked = true;
    store.find(missing.uid)->layerLocked = true;
    EXPECT_EQ(relink(true), "<relinkAssets />");
    EXPECT_EQ(alertCount(), 0u);
    EXPECT_EQ(relink(false), "<relinkAssets />");
    ASSERT_EQ(alertCount(), 1u);
    EXPECT_EQ(alertText(), "0xa7a00kKOVAAssetRelinkKey\n0 0xa7a00kKOVAAssetRelinkDoneKey");
}

}  // namespace

}  // namespace goxRelinkAssetHandlerTest
