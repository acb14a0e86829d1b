#include <gtest/gtest.h>

#include "goxDiagnosticInfo.h"
#include "goxLog.h"
#include "goxUIServiceAdapter.h"

namespace inKOVAUIServiceAdapterTest {

namespace {

// The last message the log cached; an empty one when there is none.
const goxLog::CachedLogMessage& last()
{
    static const goxLog::CachedLogMessage none;
    const auto& cached = goxLog::it()->getCachedMessages();
    return cached.empty() ? none : cached.back();
}

TEST(UIServiceAdapter, WritesDebugTraceLinesUnderItsCategory)
{
    goxDiagnosticInfo unnamed;
    struct Case { std::wstring name; goxDiagnosticInfo::State state; const char* line; };
    const Case cases[] = {
        {L"load", goxDiagnosticInfo::ENTER, "diagnostic info load - ENTER\n"},
        {L"load", goxDiagnosticInfo::EXIT, "diagnostic info load - EXIT\n"},
        {L"", goxDiagnosticInfo::ENTER, "diagnostic info  - ENTER\n"},
        // Text reaches the log as UTF-8.
        {L"Gr\u00f6\u00dfe \u20ac", goxDiagnosticInfo::ENTER, "diagnostic info Gr\xC3\xB6\xC3\x9F" "e \xE2\x82\xAC - ENTER\n"},
    };
    for (const auto& c : cases) {
        // Opening a named scope reports its own entry; the adapter is then called directly.
        goxDiagnosticInfo named(c.name);
        goxUIServiceAdapter::sendDiagnosticInfo(c.name.empty() ? unnamed : named, c.state);
        EXPECT_EQ(last().message, c.line);
        EXPECT_EQ(last().level, goxLog::debug);
        EXPECT_EQ(last().category, "goxUIServiceAdapter");
        EXPECT_NE(last().suffix.find(":sendDiagnosticInfo"), std::string::npos);
    }
}

TEST(UIServiceAdapter, MessageLine)
{
    const std::pair<std::wstring, const char*> cases[] = {
        {L"placed 3 frames", "message placed 3 frames\n"},
        {L"", "message \n"},
        {L"100% \u00e9", "message 100% \xC3\xA9\n"},  // a "%" in the text is not a directive
    };
    for (const auto& [text, line] : cases) {
        goxUIServiceAdapter::sendDiagnosticMessage(text);
        EXPECT_EQ(last().message, line);
        EXPECT_EQ(last().level, goxLog::debug);
        EXPECT_EQ(last().category, "goxUIServiceAdapter");
        EXPECT_FALSE(last().wide);
    }
}

} // namespace

} // namespace inKOVAUIServiceAdapterTest
