// The object retrieval service's format name and the asset location rule.
#include <gtest/gtest.h>

#include "goxKOVAAppDataHolder.h"
#include "goxKOVAUtils.h"
#include "goxObjectRetrievalInterface.h"
#include "support/TempHome.h"

namespace goxObjectRetrievalInterfaceTest {

// The service reports the host application's name as its format.
TEST(goxObjectRetrievalInterface, FormatIsTheHostName) {
    EXPECT_EQ(goxObjectRetrievalInterface::getFormat(), "InDesign");
    // Both calls return the same pointer, so state set through one caller is seen by the others.
    EXPECT_EQ(goxObjectRetrievalInterface::it(), goxObjectRetrievalInterface::it());
}

// The server path wins only when the switch is on and the path is not empty; otherwise the local
// one is used, even if that is empty too.
TEST(goxObjectRetrievalInterface, AssetLocationFollowsTheDefaultPathSwitch) {
    TempHome home;
    struct Case {
        bool useDefault;
        const wchar_t* server;
        const wchar_t* local;
        const wchar_t* expected;
    } cases[] = {
        {true, L"/srv/assets", L"/local", L"/srv/assets"},
        {true, L"", L"/local", L"/local"},
        {false, L"/srv/assets", L"/local", L"/local"},
        {false, L"/srv/assets", L"", L""},
        {true, L"", L"", L""},
    };
    goxObjectRetrievalInterface* service = goxObjectRetrievalInterface::it();
    for (const Case& c : cases) {
        // Starts from the current preferences, so fields other than the two changed here are
        // written back as read.
        goxKOVAAppDataHolder preferences = goxKOVAUtils::getKOVAAppDataHolder();
        preferences.useDefaultAssetPath = c.useDefault;
        preferences.assetLocation = c.local;
        goxKOVAUtils::setKOVAAppDataHolder(preferences);
        service->setDefaultAssetPath(c.server);
        EXPECT_EQ(service->getAssetLocation(), c.expected) << c.useDefault << " " << c.server << " " << c.local;
    }
    // The service is shared, so no server path may stay behind for later tests.
    service->setDefaultAssetPath(L"");
}

} // namespace goxObjectRetrievalInterfaceTest
