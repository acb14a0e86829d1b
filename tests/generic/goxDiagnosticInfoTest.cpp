/*
 * Checks what a diagnostic scope leaves behind: trace lines in the log's message queue, and a
 * timed record with statistics. The tests read the queue directly, so no log file is needed. A
 * scope does its work on construction and destruction, which is why most tests put it in an inner
 * block and look at the results after the block has ended.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "goxDiagnosticInfo.h"
#include "goxLog.h"

namespace goxDiagnosticInfoTest {

namespace {

// Trace lines of the diagnostic adapter queued since construction.
class AdapterLines {
public:
    // Remembers how long the queue is now, so messages from earlier tests are left out. It must be
    // created before the scope under test, or the ENTER line would be missed.
    AdapterLines() : mark(goxLog::it()->getCachedMessages().size()) {}
    std::vector<std::string> get() const
    {
        // Messages of other categories are skipped, since the performance recorder may write to
        // the same queue.
        std::vector<std::string> out;
        const auto& q = goxLog::it()->getCachedMessages();
        for (auto it = std::next(q.begin(), static_cast<long>(mark)); it != q.end(); ++it)
            if (it->category == "goxUIServiceAdapter")
                out.push_back(it->message);
        return out;
    }

private:
    size_t mark;
};

TEST(DiagnosticInfo, NamedScopeReportsEntryMessageAndExitAndIsTimed)
{
    AdapterLines lines;
    {
        goxDiagnosticInfo scope(L"load");
        scope.message(L"%ls has %d frames", L"page 3", 4);
    }
    EXPECT_EQ(lines.get(), (std::vector<std::string>{"diagnostic info load - ENTER\n", "message page 3 has 4 frames\n",
                                                     "diagnostic info load - EXIT\n"}));
    const goxXMLElement records = goxPerformance::getRecords(1.0);
    ASSERT_EQ(records.getChildren().size(), 1u);
    const goxXMLElement& r = records.getChildren()[0];
    EXPECT_EQ(r.getAttrValue(L"Category"), L"function state");
    EXPECT_EQ(r.getAttrValue(L"Sub-Category"), L"load");
    EXPECT_EQ(r.getAttrValue(L"Information"), L"page 3 has 4 frames");
    // The statistics are kept per category and name, so the name "load" must not be used by
    // another scope within this test.
    EXPECT_EQ(goxPerformance::getStatistics().at(goxPerformance::FUNCTION_STATE).at(L"load").count, 1u);
}

TEST(DiagnosticInfo, UnnamedScopeOnlyReportsMessages)
{
    AdapterLines lines;
    {
        goxDiagnosticInfo named(L"outer");
        {
            // No name and an empty name behave alike: messages are traced, but there is no ENTER
            // or EXIT line and no record.
            goxDiagnosticInfo unnamed;
            goxDiagnosticInfo emptyName(L"");
            unnamed.message(L"plain %d", 1);
            emptyName.message(L"plain %d", 2);
        }
    }
    EXPECT_EQ(lines.get(), (std::vector<std::string>{"diagnostic info outer - ENTER\n", "message plain 1\n",
                                                     "message plain 2\n", "diagnostic info outer - EXIT\n"}));
    // Nothing of the unnamed scopes reached the enclosing record.
    const goxXMLElement records = goxPerformance::getRecords(1.0);
    ASSERT_EQ(records.getChildren().size(), 1u);
    EXPECT_TRUE(records.getChildren()[0].getChildren().empty());
    EXPECT_FALSE(records.getChildren()[0].hasAttrKey(L"Information"));
}

TEST(DiagnosticInfo, NestedScopesExitInReverseOrderAndNestTheirRecords)
{
    AdapterLines lines;
    {
        goxDiagnosticInfo a(L"paginate");
        {
            // Locals are destroyed in reverse order, so page ends before section, and each record
            // becomes the child of the scope still open around it.
            goxDiagnosticInfo b(L"section");
            goxDiagnosticInfo c(L"page");
            c.message(L"full");
        }
    }
    EXPECT_EQ(lines.get(), (std::vector<std::string>{
                               "diagnostic info paginate - ENTER\n", "diagnostic info section - ENTER\n",
                               "diagnostic info page - ENTER\n", "message full\n", "diagnostic info page - EXIT\n",
                               "diagnostic info section - EXIT\n", "diagnostic info paginate - EXIT\n"}));
    const goxXMLElement records = goxPerformance::getRecords(1.0);
    ASSERT_EQ(records.getChildren().size(), 1u);
    const goxXMLElement& a = records.getChildren()[0];
    ASSERT_EQ(a.getChildren().size(), 1u);
    ASSERT_EQ(a.getChildren()[0].getChildren().size(), 1u);
    const goxXMLElement& c = a.getChildren()[0].getChildren()[0];
    EXPECT_EQ(c.getAttrValue(L"Sub-Category"), L"page");
    EXPECT_EQ(c.getAttrValue(L"Information"), L"full");
}

TEST(DiagnosticInfo, LongMessageKeepsItsFirst4095Characters)
{
    AdapterLines lines;
    goxDiagnosticInfo scope(L"long");
    const std::wstring text(5000, L'x');
    scope.message(L"%ls", text.c_str());
    // The scope must still be open here, as the record is looked up as the active one. Of 5000
    // characters it keeps 4095.
    EXPECT_EQ(goxPerformance::Item::findActiveRecord()->information, std::wstring(4095, L'x'));
    const auto got = lines.get();
    // Two lines, ENTER and the message; EXIT has not been written yet.
    ASSERT_EQ(got.size(), 2u);
    // The trace line is cut by the log's own buffer; it is never longer than that buffer.
    EXPECT_EQ(got[1].rfind("message xxx", 0), 0u);
    EXPECT_LE(got[1].size(), 4095u);
}

} // namespace

} // namespace goxDiagnosticInfoTest
