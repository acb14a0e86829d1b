// The UI plug-in's bodies of the generic host services: the active document's settings read and
// stored through the logic plug-in's data interface and set-data command, and the facade's place
// data taking the document's version entries over the current version.
#include <gtest/gtest.h>

#include "UIPlugInFixture.h"
#include "goxKOVADocDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxPlaceData.h"
#include "host/Database.h"
#include "inKOVALogicDataIDs.h"
#include "support/CachedLog.h"

namespace ingoxKOVAUtilsUITest {

namespace {

class UIHostUtils : public kovatest::UIPlugInFixture {
protected:
    void TearDown() override
    {
        host::Session& session = host::Session::current();
        while (!session.documents().empty())
            session.closeDocument(session.documents().back().get());
        UIPlugInFixture::TearDown();
    }
};

TEST_F(UIHostUtils, TheActiveDocumentsSettingsAreReadAndStoredThroughTheLogicPlugIn)
{
    goxKOVADocDataHolder holder;
    holder.versionID = L"untouched";
    EXPECT_FALSE(goxKOVAUtils::getKOVADocDataHolder(holder)) << "no document open";
    EXPECT_EQ(holder.versionID, L"untouched");
    EXPECT_FALSE(goxKOVAUtils::setKOVADocDataHolder(holder));

    host::Session& session = host::Session::current();
    host::Database* document = session.newDocument();
    session.setFrontDocument(document);
    goxKOVADocDataHolder settings;
    settings.dropVersions = {L"V-200", L"V-300"};
    ASSERT_TRUE(goxKOVAUtils::setKOVADocDataHolder(settings));
    goxKOVADocDataHolder read;
    ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(read));
    EXPECT_EQ(read.dropVersions, settings.dropVersions);

    // A failing set-data command answers false and leaves the host's error code at success.
    session.registry().setUnavailable(kinKOVASetDocDataCmdBoss);
    EXPECT_FALSE(goxKOVAUtils::setKOVADocDataHolder(goxKOVADocDataHolder()));
    session.registry().clearUnavailable();
    EXPECT_EQ(session.GetGlobalErrorCode(), host::kSuccess);
    ASSERT_TRUE(goxKOVAUtils::getKOVADocDataHolder(read));
    EXPECT_EQ(read.dropVersions, settings.dropVersions);

    // The document's version entries win over the current version in new place data.
    goxPlaceData placeData;
    placeData.addVersionObjectID(L"V-old");
    goxUIDBFacade::it()->init(placeData);
    EXPECT_EQ(placeData.versionObjectIDs, settings.dropVersions);
    EXPECT_TRUE(placeData.versionDetail.versionID.empty());
}

TEST_F(UIHostUtils, ASizeTooLargeForThirtyTwoBitsIsLogged)
{
    kovatest::CachedLog log;
    EXPECT_EQ(goxKOVAUtils::asUint32(0xFFFFFFFFul), 0xFFFFFFFFu);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(goxKOVAUtils::asUint32(0x100000002ul), 2u);
    EXPECT_EQ(log.count("too large"), 1u);
}

}  // namespace

}  // namespace ingoxKOVAUtilsUITest
