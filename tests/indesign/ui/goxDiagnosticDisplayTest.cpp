// The diagnostic display's model: scope nodes found or made under the current one, break points
// that mark a break as pending, the report lines (at most 100), column switches, and exits
// beyond the entries staying at the root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Observer.h"
#include "goxDiagnosticDisplay.h"
#include "support/CachedLog.h"

namespace goxDiagnosticDisplayTest {

using Display = goxDiagnosticDisplay;
using Controller = goxDiagnosticDisplay::Controller;

class Counter : public Observer {
public:
    Counter() { addSubject(&Display::Model::it()); }
    void update(Subject*) override { ++count; }
    int count = 0;
};

class DiagnosticDisplay : public ::testing::Test {
protected:
    void SetUp() override { model().reset(); }
    void TearDown() override { model().reset(); }
    static Display::Model& model() { return Display::Model::it(); }
    // A scope reported as entered or left (the scope itself only traces).
    static void enter(const std::wstring& name)
    {
        const goxDiagnosticInfo scope(name);
        Controller::diagnosticInfo(scope, goxDiagnosticInfo::ENTER);
    }
    static void exit(const std::wstring& name)
    {
        const goxDiagnosticInfo scope(name);
        Controller::diagnosticInfo(scope, goxDiagnosticInfo::EXIT);
    }
    static std::wstring name(const goxIntPath& path) { return model().getNode(path).name; }
    static std::vector<bool> breaks(const goxIntPath& path)
    {
        const Display::NodeValue& node = model().getNode(path);
        return {node.breakOnEnter, node.breakOnMessage, node.breakOnExit};
    }
};

TEST_F(DiagnosticDisplay, ScopesAreFoundOrMadeUnderTheCurrentOneAndNewOnesBreakOnEntering)
{
    Counter heard;
    // The first scope becomes node (0), breaking on entering and on messages: at once pending.
    enter(L"A");
    EXPECT_EQ(name({0}), L"A");
    EXPECT_EQ(breaks({0}), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(model().isBreakSet());
    EXPECT_EQ(model().currentPath, goxIntPath{0});
    EXPECT_EQ(heard.count, 1);
    Controller::clearBreak();
    EXPECT_EQ(heard.count, 2);

    // Leaving A (no break on leaving) ends the outermost scope: the observers hear it.
    exit(L"A");
    EXPECT_EQ(heard.count, 3);
    EXPECT_FALSE(model().isBreakSet());

    // A again under the root reuses (0); B makes (1); A inside B makes (1, 0).
    Controller::setBreak(Display::kBreakOnEnter, {0}, false);
    enter(L"A");
    exit(L"A");
    enter(L"B");
    Controller::clearBreak();
    enter(L"A");
    EXPECT_EQ(model().getNumChildren({}), 2);
    EXPECT_EQ(name({1}), L"B");
    EXPECT_EQ(name({1, 0}), L"A");
    EXPECT_EQ(model().currentPath, (goxIntPath{1, 0}));
    EXPECT_EQ(model().getNumChildren({1}), 1);
    EXPECT_EQ(model().getNumChildren({0}), 0);

    // A message: on a node breaking on messages it breaks; inside a leaf it is one line.
    Controller::clearBreak();
    Controller::setBreak(Display::kBreakOnMessage, {1, 0}, false);
    Controller::diagnosticMessage(L"placing P100");
    EXPECT_FALSE(model().isBreakSet());
    Controller::setBreak(Display::kBreakOnExit, {1, 0}, true);
    exit(L"A");
    EXPECT_TRUE(model().isBreakSet());
    EXPECT_EQ(model().currentPath, goxIntPath{1});
    EXPECT_EQ(std::vector<std::wstring>(model().logLines.end() - 3, model().logLines.end()),
              (std::vector<std::wstring>{L"(2) A enter", L"(2) placing P100", L"(2) A exit"}));
}

TEST_F(DiagnosticDisplay, ExitsBeyondTheEntriesStayAtTheRoot)
{
    const kovatest::CachedLog log;
    Counter heard;
    enter(L"Modular Place");
    enter(L"Adjust");
    Controller::clearBreak();
    heard.count = 0;
    exit(L"Adjust");
    exit(L"Modular Place");
    exit(L"Modular Place");
    EXPECT_TRUE(model().currentPath.empty());
    EXPECT_EQ(model().size(), 3u);
    EXPECT_EQ(log.count("Current node is invalid - exit"), 1u);
    // The outermost exit and the extra one each tell the observers; the inner one does not.
    EXPECT_EQ(heard.count, 2);
    EXPECT_EQ(model().logLines.back(), L"(0) Modular Place exit");
    // The root's break points are no scope's: an extra exit never breaks.
    Controller::titleClick(Display::kBreakOnExit);
    ASSERT_TRUE(model().getNode({}).breakOnExit);
    exit(L"Adjust");
    EXPECT_FALSE(model().isBreakSet());
    EXPECT_TRUE(model().currentPath.empty());
}

TEST_F(DiagnosticDisplay, ReportLinesCarryTheDepthAndKeepTheLast100)
{
    Controller::addLogEntry(L"text", L"");
    Controller::addLogEntry(L"text", L"suffix");
    EXPECT_EQ(model().logLines, (std::vector<std::wstring>{L"(0) text", L"(0) text suffix"}));
    for (int i = 2; i < 101; ++i)
        Controller::addLogEntry(L"line " + std::to_wstring(i), L"");
    ASSERT_EQ(model().logLines.size(), 100u);
    EXPECT_EQ(model().logLines.front(), L"(0) text suffix");
    EXPECT_EQ(model().logLines.back(), L"(0) line 100");
}

TEST_F(DiagnosticDisplay, ColumnClicksFollowTheFirstNodeAndInvalidNodesAreReported)
{
    const kovatest::CachedLog log;
    Counter heard;
    // Only the root: nothing switches.
    Controller::titleClick(Display::kBreakOnEnter);
    EXPECT_EQ(log.count("titleClick node is invalid - 0"), 1u);
    EXPECT_EQ(breaks({}), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(heard.count, 0);

    enter(L"A");
    enter(L"B");
    exit(L"B");
    exit(L"A");
    Controller::clearBreak();
    Controller::setBreak(Display::kBreakOnEnter, {0, 0}, false);
    heard.count = 0;
    // The first node breaks on entering: the column turns off everywhere, whatever others held.
    Controller::titleClick(Display::kBreakOnEnter);
    for (const goxIntPath& path : {goxIntPath{}, goxIntPath{0}, goxIntPath{0, 0}})
        EXPECT_FALSE(model().getNode(path).breakOnEnter) << path.toString();
    // Now off: it turns on everywhere, the root included.
    Controller::titleClick(Display::kBreakOnEnter);
    for (const goxIntPath& path : {goxIntPath{}, goxIntPath{0}, goxIntPath{0, 0}})
        EXPECT_TRUE(model().getNode(path).breakOnEnter) << path.toString();
    EXPECT_EQ(heard.count, 2);

    Controller::setBreak(Display::kBreakOnExit, {3, 1}, true);
    EXPECT_EQ(log.count("setBreak node is invalid - 3, 1"), 1u);
    EXPECT_EQ(heard.count, 2);
}

TEST_F(DiagnosticDisplay, AnInvalidCurrentNodeIsReportedAndMessagesStillListed)
{
    const kovatest::CachedLog log;
    model().currentPath = {5};
    enter(L"A");
    EXPECT_EQ(model().size(), 1u);
    Controller::diagnosticMessage(L"lost");
    EXPECT_EQ(model().logLines, std::vector<std::wstring>{L"(1) lost"});
    exit(L"A");
    EXPECT_TRUE(model().currentPath.empty());
    for (const char* text : {"Current node is invalid - enter", "Current node is invalid - message", "Current node is invalid - exit"})
        EXPECT_EQ(log.count(text), 1u) << text;
    EXPECT_FALSE(model().isBreakSet());
}

} // namespace goxDiagnosticDisplayTest
