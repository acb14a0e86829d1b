// The stand-in host's progress bar: what a test sees of it and sets.
#include <gtest/gtest.h>

#include "host/ProgressBar.h"
#include "host/Session.h"

namespace ProgressBarTest {

namespace {

using namespace host;

TEST(ProgressBar, RecordsTitleRangeAndPositionsAndClosesWhenDestroyed)
{
    // The records belong to the class and not to one bar, so each test empties them first; a
    // record left over from another test would take index 0 from the bar under test.
    RangeProgressBar::clearRecords();
    {
        RangeProgressBar bar(PMString(u"Waiting"), 0, 100, false, true, nullptr, 0);
        bar.SetPosition(10);
        bar.SetPosition(150);  // passed on unchanged
        bar.SetPosition(5);
        EXPECT_FALSE(bar.WasCancelled(false));
        ASSERT_EQ(RangeProgressBar::records().size(), 1u);
        EXPECT_TRUE(RangeProgressBar::records()[0].open);
        // Cancelling is set on the class as well: the bar that is already open answers true at its
        // next query.
        RangeProgressBar::setCancelled(true);
        EXPECT_TRUE(bar.WasCancelled(false));
    }
    // The end of the block destroyed the bar, but its record stays readable with open now false.
    // The reference is not to be used after clearRecords below.
    const ProgressRecord& record = RangeProgressBar::records()[0];
    EXPECT_EQ(record.title, u"Waiting");
    EXPECT_EQ(record.minimum, 0);
    EXPECT_EQ(record.maximum, 100);
    EXPECT_EQ(record.positions, (std::vector<int32_t>{10, 150, 5}));
    EXPECT_FALSE(record.open);
    RangeProgressBar::clearRecords();
    EXPECT_TRUE(RangeProgressBar::records().empty());
}

TEST(ProgressBar, SuppressedBarsRecordNothingAndAreNeverCancelled)
{
    RangeProgressBar::clearRecords();
    RangeProgressBar::setSuppressed(true);
    // Cancelling is set too, so the false answer inside the block shows that suppression wins over
    // it.
    RangeProgressBar::setCancelled(true);
    {
        RangeProgressBar bar(PMString(u"Hidden"), 0, 100);
        bar.SetPosition(50);
        EXPECT_FALSE(bar.WasCancelled());
    }
    EXPECT_TRUE(RangeProgressBar::records().empty());
    RangeProgressBar::setSuppressed(false);
    // A bar open across a clearing records nothing into the next bar's record.
    RangeProgressBar old(PMString(u"Old"), 0, 100);
    RangeProgressBar::clearRecords();
    RangeProgressBar fresh(PMString(u"New"), 0, 100);
    // The old bar's record went with the clearing, so this 1 must go nowhere. If it reached index
    // 0, the new bar's positions would read 1, 2.
    old.SetPosition(1);
    fresh.SetPosition(2);
    ASSERT_EQ(RangeProgressBar::records().size(), 1u);
    EXPECT_EQ(RangeProgressBar::records()[0].positions, (std::vector<int32_t>{2}));
    RangeProgressBar::clearRecords();
}

TEST(ProgressBar, TheWaitingTitleIsInTheStringTables)
{
    EXPECT_EQ(Session::current().translate(u"0xa7a00kKOVAWaitingForBGProcess"), u"Waiting for background process");
}

} // namespace

} // namespace ProgressBarTest
