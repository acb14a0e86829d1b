/*
 * Checks the path of a message from the reporting helpers to the two places it ends up: the log's
 * cache and the host session's list of alerts. The tests call a helper, then compare the last
 * cached message or the recorded alerts with the expected text, level and kind. Log and session
 * are shared by the whole process, and the log cache is not emptied between tests.
 */
#include <gtest/gtest.h>

#include "goxKOVAStringSupport.h"
#include "goxLogMessage.h"
#include "goxReportError.h"
#include "host/Session.h"

namespace ReportingTest {

namespace {

// The last message the log cached; an empty one when there is none.
const goxLog::CachedLogMessage& last()
{
    // Static because the function hands out a reference, which must stay valid after it returns.
    static const goxLog::CachedLogMessage none;
    const auto& cached = goxLog::it()->getCachedMessages();
    return cached.empty() ? none : cached.back();
}

// Clears the session's alerts before each test so that counts and indexes start at zero, and
// registers the translation behind the test key.
class Reporting : public ::testing::Test {
protected:
    void SetUp() override
    {
        host::Session::current().clearAlerts();
        host::Session::current().addString("en", u"0xa7a00kTestKey", u"Translated text");
    }
    const std::vector<host::AlertRecord>& alerts() { return host::Session::current().alerts(); }
};

TEST(Category, DerivedFromSourcePath)
{
    // What follows the module folder is kept, and a leading "src/../" or "../" goes too. A path
    // that ends with the module folder has nothing behind it and stays whole.
    struct Case { const char* path; const char* category; };
    const Case cases[] = {
        {"generic/goxLog.cpp", "generic/goxLog.cpp"},
        {"/b/com.varlo.gox.module/src/../log.cpp", "log.cpp"},
        {"D:\\b\\com.varlo.gox.module\\src\\log.cpp", "src\\log.cpp"},
        {"/x/com.varlo.gox.module", "/x/com.varlo.gox.module"},
        {"../indesign/common/x.cpp", "indesign/common/x.cpp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(goxLogError::getCategory(c.path), c.category) << c.path;
    EXPECT_EQ(goxLogError::getSuffix(370, "logCommsMessage"), "370:logCommsMessage");
    EXPECT_EQ(goxLogError::getSuffix(12, nullptr), "12");
}

TEST(Category, SourcePathsAreRelativeToTheSourceRoot)
{
    EXPECT_EQ(goxLogError::getCategory(__FILE__), "tests/generic/ReportingTest.cpp");
}

TEST(LogModel, QueuedBeforeInitialiseInOrderWithoutMonitorFlag)
{
    goxLog* log = goxLog::it();
    // Holds only while nothing run earlier in this process has initialised the log.
    ASSERT_FALSE(log->isInitialised());
    for (int level = goxLog::error; level <= goxLog::msgplayback; ++level)
        EXPECT_TRUE(log->isOn(static_cast<goxLog::LogLevel>(level), "any/category"));
    // Earlier tests may have left messages in the cache, so the new ones are found relative to
    // this size.
    const size_t before = log->getCachedMessages().size();
    goxLogMessage::debug(GOX_SITE, "first %d", 1);
    goxLogMessage::bgpInfo(GOX_SITE, "second");
    // The category passed here replaces the one otherwise derived from the source path.
    goxTraceFlow::method(GOX_SITE, "myCategory", "third %s", "x");
    const auto& q = log->getCachedMessages();
    ASSERT_EQ(q.size(), before + 3);
    auto it = std::next(q.begin(), static_cast<long>(before));
    EXPECT_EQ(it->message, "first 1");
    EXPECT_EQ(it->level, goxLog::debug);
    EXPECT_EQ(it->category, "tests/generic/ReportingTest.cpp");
    ++it;
    EXPECT_EQ(it->level, goxLog::bgpInfo);
    ++it;
    EXPECT_EQ(it->category, "myCategory");
    EXPECT_EQ(it->message, "third x");
}

TEST(LogModel, LevelNames)
{
    EXPECT_EQ(goxLog::getLogLevel("warn"), goxLog::warning);
    // Names match by exact case: "Warning" is as unknown as the empty string, and both fall back
    // to error.
    EXPECT_EQ(goxLog::getLogLevel("Warning"), goxLog::error);
    EXPECT_EQ(goxLog::getLogLevel(""), goxLog::error);
    EXPECT_EQ(goxLog::getLogLevel("msgplayback"), goxLog::msgplayback);
    EXPECT_EQ(goxLog::getLogLevelWString(goxLog::bgpInfo), L"info");
    EXPECT_EQ(goxLog::getLogLevelWString(static_cast<goxLog::LogLevel>(7)), L"warning");
}

TEST(LogModel, LongMessagesAreCut)
{
    std::string big(5000, 'x');
    goxLogMessage::error(GOX_SITE, "%s", big.c_str());
    EXPECT_EQ(last().message.size(), 4095u);
}

TEST(LogModel, AssertForms)
{
    goxAssert::method(GOX_SITE, "layerList");
    EXPECT_EQ(last().message.rfind("software assert: tests/generic/ReportingTest.cpp, ", 0), 0u);
    EXPECT_NE(last().message.find(", layerList"), std::string::npos);
    // A condition that holds must log nothing, so the cache size has to stay the same. A failed
    // one logs just the formatted text, without the "software assert" prefix.
    const size_t n = goxLog::it()->getCachedMessages().size();
    goxAssert::method(GOX_SITE, true, "never %d", 1);
    EXPECT_EQ(goxLog::it()->getCachedMessages().size(), n);
    goxAssert::method(GOX_SITE, false, "failed %d", 2);
    EXPECT_EQ(last().message, "failed 2");
}

TEST_F(Reporting, ErrorReportKeepsPercentLiterally)
{
    // The argument itself contains "%s". If the finished text were used as a format again, that
    // would be taken for a placeholder with no argument behind it.
    goxReportError::method(GOX_SITE, "Document %s failed", "100%s done");
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].kind, host::AlertKind::Error);
    EXPECT_EQ(alerts()[0].text, u"Document 100%s done failed");
    EXPECT_EQ(last().message, "Document 100%s done failed");
    EXPECT_EQ(last().level, goxLog::error);
}

TEST_F(Reporting, AlertKindFollowsLevel)
{
    const std::pair<goxLog::LogLevel, host::AlertKind> cases[] = {
        {goxLog::error, host::AlertKind::Error}, {goxLog::warning, host::AlertKind::Warning},
        {goxLog::info, host::AlertKind::Information}, {goxLog::debug, host::AlertKind::Information}};
    for (const auto& [level, kind] : cases)
        goxShowAlert::method(GOX_SITE, "0xa7a00kTestKey", level);
    ASSERT_EQ(alerts().size(), 4u);
    // Alerts are recorded in call order, so alert i belongs to case i.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(alerts()[i].kind, cases[i].second);
        EXPECT_EQ(alerts()[i].text, u"Translated text");
    }
    EXPECT_EQ(last().wideMessage, L"Translated text");
}

TEST_F(Reporting, AlertWithDetail)
{
    goxShowAlert::method(GOX_SITE, "0xa7a00kTestKey", L"the detail", goxLog::warning);
    EXPECT_EQ(alerts().back().text, u"Translated text\nthe detail");
    EXPECT_EQ(last().wideMessage, L"Translated text [the detail]");
    // With an empty detail the alert drops the line break as well, while the log keeps the empty
    // brackets.
    goxShowAlert::method(GOX_SITE, "0xa7a00kTestKey", L"", goxLog::warning);
    EXPECT_EQ(alerts().back().text, u"Translated text");
    EXPECT_EQ(last().wideMessage, L"Translated text []");
}

TEST_F(Reporting, QuestionsTakeTheAnswerSetInAdvance)
{
    // Answer 2 picks the second button, Cancel, so the first question returns false. It is used up
    // by then, and the second question, with nothing queued, returns true.
    host::Session::current().queueAnswer(2);
    EXPECT_FALSE(goxShowQuestion::method(GOX_SITE, "0xa7a00kTestKey"));
    EXPECT_TRUE(goxShowQuestion::method(GOX_SITE, "0xa7a00kTestKey", std::wstring(L"more")));
    ASSERT_EQ(alerts().size(), 2u);
    EXPECT_EQ(alerts()[0].kind, host::AlertKind::Question);
    EXPECT_EQ(alerts()[0].buttons, (std::vector<std::u16string>{u"OK", u"Cancel"}));
    EXPECT_EQ(alerts()[1].text, u"Translated text\nmore");
    EXPECT_EQ(last().level, goxLog::info);
    EXPECT_EQ(last().wideMessage, L"Translated text [more]");
}

TEST_F(Reporting, UnknownKeyTranslatesToItself)
{
    EXPECT_EQ(goxKOVAStringSupport::getLocalisedString("0xa7a00kNoSuchKey"), L"0xa7a00kNoSuchKey");
}

} // namespace

TEST(LogModel, WideArgumentsFormatAsUtf8WhateverTheLocale)
{
    goxLogMessage::error(GOX_SITE, "name %ls, %.1f", L"Gr\u00f6\u00dfe \u20ac", 2.5);
    EXPECT_EQ(last().message, "name Gr\xc3\xb6\xc3\x9f" "e \xe2\x82\xac, 2.5");
}

} // namespace ReportingTest
