// The application-level commands: offered on the utilities boss, forwarding to the server
// services and answering what they answer (references into their caches included), and the
// operations with logic of their own answering empty values without a login or a frame.
#include <gtest/gtest.h>

#include "DocCmdFixture.h"
#include "IinKOVALogicCmd.h"
#include "goxAuthenticateInterface.h"
#include "goxDocumentCache.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "goxReferenceTypeInterface.h"

namespace inKOVALogicCmdTest {

using facadetest::DocCmdTest;

class LogicCmd : public DocCmdTest {
protected:
    static IinKOVALogicCmd& commands()
    {
        IinKOVALogicCmd* found = IinKOVALogicCmd::query();
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

// A cached list comes back as the service's own list: the same object, fetched once.
TEST_F(LogicCmd, ReferenceListsAreTheServicesCachedLists)
{
    startAndLogin();
    const goxContextID english(L"1");
    const std::vector<goxAttributeDetail>& first = commands().getAssetReferenceList(english);
    const std::vector<goxAttributeDetail>& again = commands().getAssetReferenceList(english);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(&first, &goxReferenceTypeInterface::it()->getAssetReferenceTypeList(english));
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(calls("getAssetReferenceTypeDetailList"), 1);
    EXPECT_EQ(&commands().getWorkspaceDetail(), &goxDBInterface::it()->getWorkspaceDetail());
    EXPECT_EQ(&commands().getContextDetail(), &goxDBInterface::it()->getContextDetail());
}

// Forwarded answers are the services' answers, unchanged.
TEST_F(LogicCmd, ForwardedAnswersAreTheServicesAnswers)
{
    startAndLogin();
    IinKOVALogicCmd& cmd = commands();
    EXPECT_EQ(cmd.getLogicBuild(), goxAuthenticateInterface::getPluginBuild());
    EXPECT_EQ(cmd.getMainWorkspaceID(), goxDBInterface::getMainWorkspaceID());
    EXPECT_EQ(cmd.getContextName(goxContextID(L"1")), goxDBInterface::it()->getContextName(goxContextID(L"1")));
    EXPECT_EQ(cmd.getAssetLocation(), goxObjectRetrievalInterface::it()->getAssetLocation());
    EXPECT_EQ(cmd.getObjectTypeKind(goxKOVAObjectRef(L"P110", L"Product")),
              goxDBInterface::it()->getObjectTypeKind(goxKOVAObjectRef(L"P110", L"Product")));
    goxVersionDetail version;
    version.versionID = L"V-100";
    version.contextID = goxContextID(L"1");
    version.workspaceID = goxWorkspaceID(L"Main");
    const goxObjectDetailRequest request(version, goxKOVAObjectRef(L"P110", L"Product"));
    const std::vector<goxObjectDetail> details = cmd.getObjectList({request});
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(details[0].name, L"M200 Camera");
}

// Flushing the template cache empties the document cache.
TEST_F(LogicCmd, FlushingTheTemplateCacheEmptiesIt)
{
    startAndLogin();
    // A cache that keeps the templates placed from.
    goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder(false);
    preferences.cacheSize = 5;
    goxKOVAUtils::setKOVAAppDataHolder(preferences);
    host::Database* db = catalogue();
    ASSERT_NE(db, nullptr);
    goxPlaceData placeData = request({L"P110"});
    ASSERT_TRUE(facade(db).place(placeData));
    ASSERT_FALSE(goxDocumentCache::it().entries().empty());
    commands().flushTemplateCache();
    EXPECT_TRUE(goxDocumentCache::it().entries().empty());
}

// Without a login or a frame the operations with logic of their own answer their empty values.
TEST_F(LogicCmd, OwnOperationsWithoutLoginOrFrameAnswerEmptyValues)
{
    IinKOVALogicCmd& cmd = commands();
    EXPECT_FALSE(cmd.isConnected());
    EXPECT_FALSE(cmd.authenticate(L"", L"", "", L"", 0, L"", ""));
    EXPECT_EQ(cmd.createDocFromPlan(goxObjectDetail(), goxContextID(), goxWorkspaceID()), host::UIDRef::gNull);
    EXPECT_EQ(cmd.openDBDocument(goxKOVAObjectRef(), goxContextID()), host::UIDRef::gNull);
    EXPECT_TRUE(cmd.getWritebackData(host::UIDRef::gNull, 0, 0).empty());
    EXPECT_FALSE(cmd.isValidTagRange(host::UIDRef::gNull, 0, 0));
}

}  // namespace inKOVALogicCmdTest
