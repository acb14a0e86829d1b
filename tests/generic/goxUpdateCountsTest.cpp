// The update tally: count lines through the host's string table, the alert or the log line, the
// processed register, and suspension that nests.
#include <gtest/gtest.h>

#include "goxKOVAStringUtils.h"
#include "goxUpdateCounts.h"
#include "host/Session.h"
#include "support/CachedLog.h"
#include "support/PageItemDoubles.h"

namespace goxUpdateCountsTest {

namespace {

class UpdateCounts : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Session& session = host::Session::current();
        session.clearAlerts();
        session.addString("en", u"0xa7a00kKOVAUpdatedTextKey", u"Text values: ");
        session.addString("en", u"0xa7a00kKOVAUpdatedTablesKey", u"Tables: ");
        session.addString("en", u"0xa7a00kKOVAUpdatedItemsKey", u"Items updated");
        counts->reset();
        counts->suspended = false;
    }
    // The tally is process-wide: later tests of the program count with it.
    void TearDown() override
    {
        counts->reset();
        counts->suspended = false;
    }
    std::string alert(size_t index) const
    {
        const auto& alerts = host::Session::current().alerts();
        return index < alerts.size() ? goxKOVAStringUtils::toUTF8(goxKOVAStringUtils::fromUTF16(alerts[index].text))
                                     : std::string();
    }
    goxUpdateCounts* counts = goxUpdateCounts::it();
};

TEST_F(UpdateCounts, LinesInTypeOrderForNonZeroCountsOnly)
{
    {
        kovatest::CachedLog log;
        counts->logUpdates(false);
        EXPECT_EQ(log.messages(), std::vector<std::string>{"0\n"});
    }
    counts->incrementCount(goxUpdateCounts::tableType);
    counts->incrementCount(goxUpdateCounts::textType);
    counts->incrementCount(goxUpdateCounts::textType);
    {
        kovatest::CachedLog log;
        counts->logUpdates(false);
        EXPECT_EQ(log.messages(), std::vector<std::string>{"Text values: 2\nTables: 1\n"});
        EXPECT_TRUE(host::Session::current().alerts().empty());
    }
    // Shown: the key's text, a line break and the counts, at information level.
    counts->logUpdates(true);
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(alert(0), "Items updated\nText values: 2\nTables: 1\n");
    EXPECT_EQ(host::Session::current().alerts()[0].kind, host::AlertKind::Information);
}

// Missing picture files follow the counts, one per line: in a warning alert when shown, as a
// warning line when logged; suspended, none is kept; reset forgets them.
TEST_F(UpdateCounts, MissingPictureFilesAreNamedAfterTheCounts)
{
    host::Session::current().addString("en", u"0xa7a00kKOVAMissingPictureFilesKey", u"Missing:");
    counts->incrementCount(goxUpdateCounts::textType);
    counts->addMissingFile(L"/assets/b.png");
    counts->addMissingFile(L"/assets/a.png");
    counts->addMissingFile(L"/assets/a.png");
    {
        const goxUpdateCounts::Suspension off;
        counts->addMissingFile(L"/assets/c.png");
    }
    {
        kovatest::CachedLog log;
        counts->logUpdates(false);
        EXPECT_EQ(log.messages(), (std::vector<std::string>{"Text values: 1\n", "Missing:\n/assets/a.png\n/assets/b.png\n"}));
        EXPECT_TRUE(host::Session::current().alerts().empty());
    }
    counts->logUpdates(true);
    ASSERT_EQ(host::Session::current().alerts().size(), 1u);
    EXPECT_EQ(alert(0), "Items updated\nText values: 1\nMissing:\n/assets/a.png\n/assets/b.png\n");
    EXPECT_EQ(host::Session::current().alerts()[0].kind, host::AlertKind::Warning);
    counts->reset();
    EXPECT_TRUE(counts->missingFiles.empty());
}

TEST_F(UpdateCounts, LogLineIsTakenLiterally)
{
    host::Session::current().addString("en", u"0xa7a00kKOVAUpdatedTextKey", u"100%s done %d: ");
    counts->incrementCount(goxUpdateCounts::textType);
    kovatest::CachedLog log;
    counts->logUpdates(false);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"100%s done %d: 1\n"});
}

TEST_F(UpdateCounts, UnknownTypesAndSuspensionCountNothing)
{
    {
        kovatest::CachedLog log;
        counts->incrementCount(6);
        counts->incrementCount(-1);
        EXPECT_EQ(log.count("Unknown type (6)"), 1u);
        EXPECT_EQ(log.count("Unknown type (-1)"), 1u);
    }
    {
        kovatest::CachedLog log;
        counts->suspended = true;
        counts->incrementCount(goxUpdateCounts::assetType);
        counts->incrementCount(6);
        EXPECT_TRUE(log.empty());
    }
    counts->reset();
    EXPECT_TRUE(counts->suspended);  // reset keeps it
    counts->suspended = false;
    EXPECT_EQ(counts->assetCount, 0);
}

TEST_F(UpdateCounts, SuspensionRestoresWhatItFound)
{
    auto countTemplateSection = [this](bool returnEarly) {
        goxUpdateCounts::Suspension outer;
        {
            goxUpdateCounts::Suspension inner;
            counts->incrementCount(goxUpdateCounts::templateSectionType);
        }
        // Still suspended after the nested suspension ended (setting the flag by hand re-enabled
        // counting here).
        counts->incrementCount(goxUpdateCounts::templateSectionType);
        if (returnEarly)
            return;
        counts->incrementCount(goxUpdateCounts::templateSectionType);
    };
    countTemplateSection(false);
    countTemplateSection(true);
    EXPECT_EQ(counts->templateSectionCount, 0);
    EXPECT_FALSE(counts->suspended);  // an early return does not leave counting stuck
    counts->incrementCount(goxUpdateCounts::templateSectionType);
    EXPECT_EQ(counts->templateSectionCount, 1);

    counts->suspended = true;
    { goxUpdateCounts::Suspension guard; }
    EXPECT_TRUE(counts->suspended);  // a caller's own suspension stays
}

TEST_F(UpdateCounts, ProcessedRegister)
{
    kovatest::FrameStore store;
    kovatest::PageFactoryDouble factory(store);
    const kovatest::Frame& a = store.add(kovatest::Frame::Text, L"L", 0, 0, 10, 10);
    const kovatest::Frame& b = store.add(kovatest::Frame::Text, L"L", 0, 0, 10, 10);
    const auto item = store.item(a);
    counts->addProcessedItem(item.get());
    counts->addProcessedItem(store.idOf(a.uid));
    counts->addProcessedItem(static_cast<const goxPageItem*>(nullptr));
    EXPECT_EQ(counts->processedItems.size(), 1u);
    EXPECT_TRUE(counts->isItemProcessed(store.idOf(a.uid)));
    EXPECT_FALSE(counts->isItemProcessed(store.idOf(b.uid)));
    // An unset ID is not taken for a processed frame.
    EXPECT_FALSE(counts->isItemProcessed(goxPageItemIDData()));
    counts->reset();
    EXPECT_FALSE(counts->isItemProcessed(store.idOf(a.uid)));
}

}  // namespace

} // namespace goxUpdateCountsTest
