// The host layer's page factory and progress bar over the stand-in host.
#include <gtest/gtest.h>

#include "goxCachedDocHelper.h"
#include "goxPageFactory.h"
#include "host/ProgressBar.h"
#include "inKOVACachedDocHelper.h"
#include "inKOVALogicStartupShutdown.h"
#include "support/TempHome.h"

namespace inKOVAPageFactoryTest {

namespace {

using host::RangeProgressBar;

// One service is taken through Startup and Shutdown, and both factories must hand out objects only
// between the two calls. The bar is driven through its base interface, while its effects are read
// from RangeProgressBar's static records, which outlive it.
TEST(PageFactory, StartupInstallsItAndItsBarsAreHostRangeBars)
{
    TempHome home;
    EXPECT_EQ(goxPageFactory::createProgressBar(L"none"), nullptr);  // nothing installed yet
    EXPECT_EQ(goxCachedDocHelper::Factory::createCachedDocHelper(), nullptr);
    inKOVALogicStartupShutdown service;
    service.Startup();
    ASSERT_NE(goxPageFactory::installed(), nullptr);
    std::unique_ptr<goxCachedDocHelper> cached = goxCachedDocHelper::Factory::createCachedDocHelper();
    // A null helper also casts to null, so this one assertion covers both a missing and a wrongly
    // typed helper before the dereference below.
    ASSERT_NE(dynamic_cast<inKOVACachedDocHelper*>(cached.get()), nullptr);
    EXPECT_FALSE(cached->isOpen());

    // Records are shared by the whole class; leftovers would break the count of 1 and the use of
    // index 0.
    RangeProgressBar::clearRecords();
    {
        // The enclosing block ends the bar's life, so the record can be checked after its
        // destruction.
        std::unique_ptr<goxKOVAProgressBar> bar = goxPageFactory::createProgressBar(L"Waiting for Größe ✓ 7");
        ASSERT_NE(bar, nullptr);
        bar->showProgress(33);
        bar->showProgress(100);
        EXPECT_FALSE(bar->wasCancelled());
        ASSERT_EQ(RangeProgressBar::records().size(), 1u);
        EXPECT_TRUE(RangeProgressBar::records()[0].open);
        RangeProgressBar::setCancelled(true);
        EXPECT_TRUE(bar->wasCancelled());
        // The flag is static, so it is reset here rather than left set beyond this bar.
        RangeProgressBar::setCancelled(false);
    }
    const host::ProgressRecord& record = RangeProgressBar::records()[0];
    EXPECT_EQ(record.title, u"Waiting for Größe ✓ 7");
    EXPECT_EQ(record.minimum, 0);
    EXPECT_EQ(record.maximum, 100);
    // With a range of 0 to 100, percentages arrive unscaled: 33 stays 33.
    EXPECT_EQ(record.positions, (std::vector<int32_t>{33, 100}));
    EXPECT_FALSE(record.open);  // closed when deleted

    service.Shutdown();
    EXPECT_EQ(goxPageFactory::installed(), nullptr);
    EXPECT_EQ(goxPageFactory::createProgressBar(L"late"), nullptr);
    EXPECT_EQ(goxCachedDocHelper::Factory::createCachedDocHelper(), nullptr);
}

}  // namespace

} // namespace inKOVAPageFactoryTest
