// The document cache: entries by mode and object or by name, eviction by the "CS" size, holders
// that outlive their entries, and the helper factory the host installs.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/CachedDocHelperDouble.h"
#include "support/TempHome.h"
#include "goxCachedDocHelper.h"
#include "goxKOVAStringUtils.h"

using kovatest::CachedDocFactoryDouble;

TEST(CachedDocHelperFactory, AnswersThroughTheInstalledImplementationOnly)
{
    EXPECT_EQ(goxCachedDocHelper::Factory::createCachedDocHelper(), nullptr);
    {
        CachedDocFactoryDouble factory;
        EXPECT_EQ(goxCachedDocHelper::Factory::installed(), &factory);
        std::unique_ptr<goxCachedDocHelper> helper = goxCachedDocHelper::Factory::createCachedDocHelper();
        ASSERT_NE(helper, nullptr);
        EXPECT_FALSE(helper->isOpen());  // stands for no document yet
        EXPECT_EQ(helper->getDocumentHelper(), nullptr);
        EXPECT_EQ(helper->getFullPath(L"/a/b", L"c.indd"), L"/a/b/c.indd");
        helper->ensureSaved(L"/x");
    }
    EXPECT_EQ(goxCachedDocHelper::Factory::installed(), nullptr);
}
