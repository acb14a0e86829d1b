/*
 * Checks the performance recorder, whose scoped items time a piece of work and nest into trees of
 * records. Starting an item pushes a key and opens a record beneath the innermost running one; its
 * end pops the key and adds the duration to the statistics, and the end of the outermost item
 * trims the history and logs the tree. Keys, history and statistics are process-wide, so exact
 * counts hold only if that state is empty when a test begins. Items must end in reverse order of
 * their start, including those that a SOAP context owns.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <new>

#include "ContextWSSoapBinding.h"

#include "goxLog.h"
#include "goxPerformance.h"

// Reaches the recorder's process-wide state, so that tests can look at the history and stage
// the faults that the public operations cannot reach. Outside the file's namespace: the recorder
// names this class as its friend.
class goxPerformanceTestAccess {
public:
    // Hands out a reference, so what a test changes through it changes the live recorder and has
    // to be put back before a running item ends.
    static goxPerformance::State& state() { return goxPerformance::state(); }
};

namespace goxPerformanceTest {

namespace {

using Record = goxPerformance::Record;

// The return type is deduced, so the recorder's state type need not be named outside the friend
// class.
auto& state()
{
    return goxPerformanceTestAccess::state();
}

// Makes a record without running an item. Durations are then chosen rather than measured, and the
// checks of order and format give the same result on each run.
Record record(const std::wstring& name, uint32_t duration)
{
    Record r;
    r.category = goxPerformance::FUNCTION_STATE;
    r.subCategory = name;
    r.duration = duration;
    return r;
}

std::vector<std::wstring> childNames(const goxXMLElement& element)
{
    std::vector<std::wstring> names;
    for (const auto& child : element.getChildren())
        names.push_back(child.getAttrValue(L"Sub-Category"));
    return names;
}

// Messages queued since a mark, as the log keeps them before it is initialised.
class LogQueue {
public:
    // Remembers the length of the queue instead of emptying it, so messages from before stay in
    // place and are merely skipped.
    LogQueue() : mark(goxLog::it()->getCachedMessages().size()) {}
    std::vector<goxLog::CachedLogMessage> since() const
    {
        // Counting from the mark works as long as the queue has only grown since; after a
        // shortening the start would lie beyond its end.
        const auto& q = goxLog::it()->getCachedMessages();
        return {std::next(q.begin(), static_cast<long>(mark)), q.end()};
    }
    std::vector<goxLog::CachedLogMessage> inCategory(const std::string& category) const
    {
        std::vector<goxLog::CachedLogMessage> out;
        for (const auto& m : since())
            if (m.category == category)
                out.push_back(m);
        return out;
    }

private:
    size_t mark;
};

TEST(Performance, CategoryTexts)
{
    // 7 and -1 are not values of the category type. They are cast in to show that an unknown value
    // gets a fixed text and is not used as an index.
    const std::pair<int, const wchar_t*> cases[] = {
        {0, L"script action"}, {1, L"function state"}, {2, L"appserver call"},
        {3, L"script call"},   {7, L"Unknown category"}, {-1, L"Unknown category"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(goxPerformance::toString(static_cast<goxPerformance::Category>(value)), text) << value;
}

TEST(Performance, NestedItemsMakeOneRecordWithAChild)
{
    {
        goxPerformance::Item outer(goxPerformance::SCRIPT_ACTION, L"place", L"detail");
        {
            // The narrow text is UTF-8 and must arrive as wide characters. The literal is split
            // before the last letter because a hex escape takes in as many hex digits as follow,
            // and the e would become part of it.
            goxPerformance::Item inner(goxPerformance::APPSERVER_CALL, std::string("getObject Gr\xC3\xB6\xC3\x9F" "e"));
            EXPECT_EQ(goxPerformance::Item::findActiveRecord()->subCategory, L"getObject Gr\u00f6\u00dfe");
        }
        // When the inner item ends, the enclosing one is the active record again.
        EXPECT_EQ(goxPerformance::Item::findActiveRecord()->subCategory, L"place");
    }
    EXPECT_EQ(goxPerformance::Item::findActiveRecord(), nullptr);
    EXPECT_TRUE(state().activeKeys.empty());

    // A scale of 1.0 leaves durations in the unit in which they are recorded.
    const goxXMLElement records = goxPerformance::getRecords(1.0);
    EXPECT_EQ(records.getElementName(), L"records");
    ASSERT_EQ(records.getChildren().size(), 1u);
    const goxXMLElement& outer = records.getChildren()[0];
    EXPECT_EQ(outer.getElementName(), L"Record");
    EXPECT_EQ(outer.getAttrValue(L"Category"), L"script action");
    EXPECT_EQ(outer.getAttrValue(L"Sub-Category"), L"place");
    EXPECT_EQ(outer.getAttrValue(L"Information"), L"detail");
    ASSERT_EQ(outer.getChildren().size(), 1u);
    EXPECT_EQ(outer.getChildren()[0].getAttrValue(L"Category"), L"appserver call");
    EXPECT_EQ(outer.getChildren()[0].getAttrValue(L"Sub-Category"), L"getObject Gr\u00f6\u00dfe");

    // The inner duration is kept in the child record; both names reach the statistics.
    const Record& kept = state().recordHistory.begin()->second;
    ASSERT_EQ(kept.children.size(), 1u);
    // The child ran entirely within its parent, so its duration can be at most the parent's. Exact
    // times are not checked because they vary from run to run.
    EXPECT_LE(kept.children.begin()->second.duration, kept.duration);
    const auto& stats = goxPerformance::getStatistics();
    EXPECT_EQ(stats.at(goxPerformance::SCRIPT_ACTION).at(L"place").count, 1u);
    EXPECT_EQ(stats.at(goxPerformance::APPSERVER_CALL).at(L"getObject Gr\u00f6\u00dfe").count, 1u);
    const std::wstring table = goxPerformance::statsString();
    EXPECT_NE(table.find(L"script action\tplace\t1\t"), std::wstring::npos);
    EXPECT_NE(table.find(L"appserver call\tgetObject Gr\u00f6\u00dfe\t1\t"), std::wstring::npos);
}

TEST(Performance, ChildrenAreWrittenLongestFirstAtEveryLevel)
{
    Record top = record(L"top", 100);
    // The map keys stand for the order of starting. Written by key the result would be five,
    // thirty, ten; by duration it is thirty, ten, five.
    top.children[1] = record(L"five", 5);
    top.children[2] = record(L"thirty", 30);
    top.children[3] = record(L"ten", 10);
    // a and c both last 1 and b lasts 9. So b comes first, and a with key 4 stays ahead of c with
    // key 6.
    top.children[2].children[4] = record(L"a", 1);
    top.children[2].children[5] = record(L"b", 9);
    top.children[2].children[6] = record(L"c", 1);

    const goxXMLElement e = top.toXML(1.0);
    EXPECT_EQ(childNames(e), (std::vector<std::wstring>{L"thirty", L"ten", L"five"}));
    // Equal durations keep the order in which the items started.
    EXPECT_EQ(childNames(e.getChildren()[0]), (std::vector<std::wstring>{L"b", L"a", L"c"}));
}

TEST(Performance, RecordElementForm)
{
    struct Case { uint32_t duration; double scale; const wchar_t* expected; };
    // The duration is divided by the scale and written with up to six significant digits: 1500 /
    // 1000 gives 1.5, and 1234567 / 1000000 gives 1.23457. A duration of 0 leaves the attribute
    // out altogether, whatever the scale.
    const Case cases[] = {
        {1500, 1.0, L"<Record Category=\"function state\" Duration=\"1500\" Information=\"x;1\" Sub-Category=\"load\" />"},
        {1500, 1000.0, L"<Record Category=\"function state\" Duration=\"1.5\" Information=\"x;1\" Sub-Category=\"load\" />"},
        {1234567, 1000000.0, L"<Record Category=\"function state\" Duration=\"1.23457\" Information=\"x;1\" Sub-Category=\"load\" />"},
        {0, 1.0, L"<Record Category=\"function state\" Information=\"x;1\" Sub-Category=\"load\" />"},
        {0, 1000.0, L"<Record Category=\"function state\" Information=\"x;1\" Sub-Category=\"load\" />"},
    };
    for (const auto& c : cases) {
        Record r = record(L"load", c.duration);
        r.information = L"x;1";
        EXPECT_EQ(r.toXML(c.scale).toString(goxXMLElement::HIERARCHY), c.expected) << c.duration << " " << c.scale;
    }
    // Empty name and information leave their attributes out too, while the category is written
    // even when it is unknown.
    Record bare;
    bare.category = static_cast<goxPerformance::Category>(9);
    EXPECT_EQ(bare.toXML(1.0).toString(goxXMLElement::HIERARCHY), L"<Record Category=\"Unknown category\" />");
}

TEST(Performance, InformationGoesToTheInnermostRunningRecord)
{
    {
        goxPerformance::Item outer(goxPerformance::SCRIPT_ACTION, L"outer", L"");
        // The record starts with empty information, so this first text must not get a separator in
        // front. The semicolon appears once 42 is added, giving a;42.
        outer.addInfo(L"a");
        outer.addInfo(42);
        {
            goxPerformance::Item inner(goxPerformance::FUNCTION_STATE, L"inner", L"d");
            outer.addInfo(-7);  // called on the outer item, lands in the inner record
            EXPECT_EQ(goxPerformance::Item::findActiveRecord()->information, L"d;-7");
        }
        // The -7 went to the inner record, so the outer text is unchanged after the inner item
        // ended.
        EXPECT_EQ(goxPerformance::Item::findActiveRecord()->information, L"a;42");
    }

    // With no running record the text is reported and dropped.
    LogQueue queue;
    {
        goxPerformance::Item last(goxPerformance::SCRIPT_CALL, L"last", L"");
        // A copy of the running keys, because the item must find its own key again when it ends.
        const auto keys = state().activeKeys;
        state().activeKeys.clear();  // stage: no running record
        last.addInfo(L"lost text");
        // Put back inside the block, before the item is destroyed; otherwise its end would also
        // run without a record and report an error of its own.
        state().activeKeys = keys;
    }
    bool reported = false;
    for (const auto& m : queue.since())
        if (m.level == goxLog::error && m.message == "Could not find old record adding info lost text\n")
            reported = true;
    EXPECT_TRUE(reported);
}

TEST(Performance, StatisticsAccumulateAndStartOverBeforeOverflow)
{
    using P = goxPerformance;
    P::addToStatistics(P::SCRIPT_CALL, L"zeta", 10);
    // A duration of 0 is a full measurement: it raises the count to 2 and lowers the minimum to 0,
    // which brings the average to 10 / 2 = 5.
    P::addToStatistics(P::SCRIPT_CALL, L"zeta", 0);
    const P::Statistic& z = P::getStatistics().at(P::SCRIPT_CALL).at(L"zeta");
    EXPECT_EQ(z.count, 2u);
    EXPECT_EQ(z.min, 0u);
    EXPECT_EQ(z.max, 10u);
    EXPECT_EQ(z.total, 10u);

    // The total has to stay within 32 bits, at most 4294967295. 4000000000 + 200000000 + 5 =
    // 4200000005 still fits; another 1000000000 would make 5200000005 and does not.
    P::addToStatistics(P::SCRIPT_ACTION, L"big", 4000000000u);
    P::addToStatistics(P::SCRIPT_ACTION, L"big", 200000000u);  // sum fits in 32 bits
    P::addToStatistics(P::SCRIPT_ACTION, L"big", 5u);           // still fits
    EXPECT_EQ(P::getStatistics().at(P::SCRIPT_ACTION).at(L"big").count, 3u);
    EXPECT_EQ(P::getStatistics().at(P::SCRIPT_ACTION).at(L"big").total, 4200000005u);
    P::addToStatistics(P::SCRIPT_ACTION, L"big", 1000000000u);  // would overflow: start over
    const P::Statistic& b = P::getStatistics().at(P::SCRIPT_ACTION).at(L"big");
    EXPECT_EQ(b.count, 1u);
    EXPECT_EQ(b.total, 1000000000u);
    // Only count and total start over, since the average is made from those two. Minimum and
    // maximum cannot overflow and still cover the earlier values, 5 and 4000000000.
    EXPECT_EQ(b.min, 5u);
    EXPECT_EQ(b.max, 4000000000u);

    P::addToStatistics(P::SCRIPT_CALL, L"alpha", 7);
    // Rows are sorted by category and then by name, so alpha stands before zeta although it was
    // added later. The average is total / count, which is why big shows 1000000000 / 1 after
    // starting over.
    EXPECT_EQ(P::statsString(),
              L"Category\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)\n"
              L"script action\tbig\t1\t5\t4000000000\t1000000000\n"
              L"script call\talpha\t1\t7\t7\t7\n"
              L"script call\tzeta\t2\t0\t10\t5\n");
}

TEST(Performance, CountAtItsLimitStartsOver)
{
    using P = goxPerformance;
    P::addToStatistics(P::SCRIPT_CALL, L"n", 1);
    // Stages the largest 32-bit count directly, since no test could add that many entries. One
    // more would wrap to 0 and leave the average dividing by zero.
    goxPerformanceTestAccess::state().statistics[P::SCRIPT_CALL][L"n"].count = 4294967295u;
    P::addToStatistics(P::SCRIPT_CALL, L"n", 3);
    EXPECT_EQ(P::getStatistics().at(P::SCRIPT_CALL).at(L"n").count, 1u);
    // The total starts over together with the count: it is 3, not 1 + 3, or the average would mix
    // old sums with a new count.
    EXPECT_EQ(P::getStatistics().at(P::SCRIPT_CALL).at(L"n").total, 3u);
}

TEST(Performance, HistoryKeepsTheNewestOutermostRecords)
{
    // Eleven runs against a limit of ten: run 0 is dropped and run 1 becomes the oldest. The child
    // is declared second and so ends first, and it does not count towards the limit because it
    // lies inside its run's record.
    for (int i = 0; i < 11; ++i) {
        goxPerformance::Item item(goxPerformance::SCRIPT_ACTION, L"run " + std::to_wstring(i), L"");
        goxPerformance::Item child(goxPerformance::FUNCTION_STATE, L"child", L"");
    }
    goxXMLElement records = goxPerformance::getRecords(1.0);
    ASSERT_EQ(records.getChildren().size(), 10u);
    EXPECT_EQ(records.getChildren().front().getAttrValue(L"Sub-Category"), L"run 1");
    EXPECT_EQ(records.getChildren().back().getAttrValue(L"Sub-Category"), L"run 10");
    EXPECT_EQ(records.getChildren().back().getChildren().size(), 1u);

    {
        goxPerformance::Item running(goxPerformance::SCRIPT_ACTION, L"running", L"");
        // Lowering the limit while an item runs must not trim yet. The history stays at the ten
        // kept runs plus the running one until the outermost item has ended.
        goxPerformance::setRecordLimit(3);
        EXPECT_EQ(state().recordHistory.size(), 11u);  // the running record joined, nothing trimmed
        {
            goxPerformance::Item inner(goxPerformance::FUNCTION_STATE, L"inner", L"");
        }
        // The end of a nested item does not trim either, since the outer one is still running.
        EXPECT_EQ(state().recordHistory.size(), 11u);
    }
    records = goxPerformance::getRecords(1.0);
    // With the outermost item finished the limit of 3 takes effect, and the three newest records
    // remain, oldest first.
    EXPECT_EQ(childNames(records), (std::vector<std::wstring>{L"run 9", L"run 10", L"running"}));

    goxPerformance::setRecordLimit(0);  // nothing running: trims at once
    EXPECT_TRUE(goxPerformance::getRecords(1.0).getChildren().empty());
    { goxPerformance::Item once(goxPerformance::SCRIPT_ACTION, L"once", L""); }
    // With a limit of 0 an item can still run and be timed; its record is dropped when it ends.
    EXPECT_TRUE(goxPerformance::getRecords(1.0).getChildren().empty());
}

TEST(Performance, OutermostEndLogsRecordTreeAndStatistics)
{
    // Created before the items, so that their start messages are counted as well.
    LogQueue queue;
    {
        goxPerformance::Item outer(goxPerformance::SCRIPT_ACTION, L"update", L"");
        goxPerformance::Item inner(goxPerformance::FUNCTION_STATE, L"fetch", L"");
    }
    const auto lines = queue.inCategory("generic/goxPerformance.cpp");
    ASSERT_EQ(lines.size(), 2u);  // once, when the outermost item ends
    EXPECT_EQ(lines[0].level, goxLog::info);
    ASSERT_TRUE(lines[0].wide);
    const std::wstring& tree = lines[0].wideMessage;
    // A search backwards from position 0 can match only at the very start, so this tests for a
    // prefix.
    EXPECT_EQ(tree.rfind(L"log\n<Record Category=\"script action\" ", 0), 0u);
    EXPECT_NE(tree.find(L"\n\t<Record Category=\"function state\" "), std::wstring::npos);
    // The closing tag and its line break are ten characters, so this compares the exact end of the
    // message.
    EXPECT_EQ(tree.substr(tree.size() - 10), L"</Record>\n");
    EXPECT_EQ(lines[1].level, goxLog::info);
    EXPECT_EQ(lines[1].wideMessage.rfind(L"stats\nCategory\tSub-category\t", 0), 0u);
    EXPECT_NE(lines[1].wideMessage.find(L"function state\tfetch\t1\t"), std::wstring::npos);

    const auto trace = queue.inCategory("performance");
    // Two messages per item, one at the start and one at the end. Locals are destroyed in reverse
    // order, so fetch is done before update.
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0].level, goxLog::debug);
    EXPECT_EQ(trace[0].message.rfind("created for update, at ", 0), 0u);
    EXPECT_EQ(trace[1].message.rfind("created for fetch, at ", 0), 0u);
    EXPECT_EQ(trace[2].message.rfind("done for fetch, at ", 0), 0u);
    EXPECT_NE(trace[2].message.find(", calc duration "), std::string::npos);
    EXPECT_EQ(trace[3].message.rfind("done for update, at ", 0), 0u);
}

// An item whose parent record cannot be found is not recorded; its end must leave the enclosing
// item's key and timing alone, so that the stack of running items stays balanced.
TEST(Performance, UnrecordedItemPopsNoKey)
{
    LogQueue queue;
    auto outer = std::make_unique<goxPerformance::Item>(goxPerformance::SCRIPT_ACTION, L"outer", L"");
    const uint64_t outerKey = state().activeKeys.back();
    // Stage the lost parent: its record leaves the history while it runs.
    Record saved = state().recordHistory.at(outerKey);
    // The key stays on the list of running items while its record is gone, which is the state the
    // new item meets when it looks for its parent.
    state().recordHistory.erase(outerKey);
    {
        goxPerformance::Item orphan(goxPerformance::FUNCTION_STATE, L"orphan", L"");
        // The orphan finds no parent record and so adds no key. Its end must remember this:
        // popping anyway would remove the key of the outer item.
        EXPECT_EQ(state().activeKeys, std::vector<uint64_t>{outerKey});
    }
    EXPECT_EQ(state().activeKeys, std::vector<uint64_t>{outerKey});
    EXPECT_EQ(goxPerformance::getStatistics().count(goxPerformance::FUNCTION_STATE), 0u);

    // Restored under the same key before the outer item ends, so that its end finds the record and
    // counts it in the statistics as usual.
    state().recordHistory[outerKey] = saved;
    outer.reset();
    EXPECT_TRUE(state().activeKeys.empty());
    EXPECT_EQ(goxPerformance::getStatistics().at(goxPerformance::SCRIPT_ACTION).at(L"outer").count, 1u);
    ASSERT_EQ(state().recordHistory.size(), 1u);
    EXPECT_TRUE(state().recordHistory.begin()->second.children.empty());

    std::vector<std::string> errors;
    for (const auto& m : queue.since())
        if (m.level == goxLog::error)
            errors.push_back(m.message);
    // The orphan causes both errors, one at its start and one at its end. The outer item adds
    // none, which shows that its own end went normally.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Could not find record for key " + std::to_string(outerKey) + " at level 0\n");
    EXPECT_EQ(errors[1], "Could not find old record\n");

    // The recorder goes on working normally.
    { goxPerformance::Item next(goxPerformance::SCRIPT_ACTION, L"next", L""); }
    EXPECT_TRUE(state().activeKeys.empty());
    EXPECT_EQ(goxPerformance::getRecords(1.0).getChildren().back().getAttrValue(L"Sub-Category"), L"next");
}

// A server call's timing item is owned by the call's SOAP context: a managed entry whose deleter
// ends the item when the proxy releases the context. Several calls on one context end newest
// first, so their items still end in reverse order of their start.
int deleteTimingItem(struct soap*, struct soap_clist* entry)
{
    // The type must match the one given when the entry was linked, so that no other managed object
    // is deleted as a timing item. The pointer is null if creating the item failed.
    if (entry->type == 1234 && entry->ptr)
        delete static_cast<goxPerformance::Item*>(entry->ptr);
    // Zero is the success code of gSOAP.
    return 0;
}

// The pointer returned is for adding information or checking success. The context owns the item,
// so a caller must not delete it, nor use it once the context has been released.
goxPerformance::Item* linkTimingItem(struct soap* soap, const char* operation, const std::wstring& info)
{
    // The entry is linked before the item exists, so a started item has an owner from the
    // beginning. The -1 marks a single object, not an array.
    struct soap_clist* entry = soap_link(soap, 1234, -1, deleteTimingItem);
    if (!entry)
        return nullptr;
    auto* item = new (std::nothrow) goxPerformance::Item(goxPerformance::APPSERVER_CALL, operation);
    // Stored even when the allocation failed; the deleter then finds a null pointer and skips it.
    entry->ptr = item;
    if (item && !info.empty())
        item->addInfo(info);
    return item;
}

TEST(Performance, ItemOwnedByASoapContextEndsWithIt)
{
    {
        goxPerformance::Item action(goxPerformance::SCRIPT_ACTION, L"update", L"");
        {
            // The proxy lives in its own block, so its context is released before the checks that
            // follow, while the enclosing action is still running.
            ContextWSSoapBinding proxy;
            ASSERT_NE(proxy.soap, nullptr);
            ASSERT_NE(linkTimingItem(proxy.soap, "getObjectList", L"3 objects"), nullptr);
            ASSERT_NE(linkTimingItem(proxy.soap, "getObjectDetail", L""), nullptr);
            // The action and both calls are running. The second call started while the first was
            // active, so it becomes the first one's child and not its sibling.
            EXPECT_EQ(state().activeKeys.size(), 3u);
        }
        // The proxy released its context, and with it both items.
        EXPECT_EQ(state().activeKeys.size(), 1u);
        EXPECT_EQ(goxPerformance::Item::findActiveRecord()->subCategory, L"update");
    }
    const goxXMLElement records = goxPerformance::getRecords(1.0);
    ASSERT_EQ(records.getChildren().size(), 1u);
    const goxXMLElement& action = records.getChildren()[0];
    ASSERT_EQ(action.getChildren().size(), 1u);
    const goxXMLElement& list = action.getChildren()[0];
    EXPECT_EQ(list.getAttrValue(L"Category"), L"appserver call");
    EXPECT_EQ(list.getAttrValue(L"Sub-Category"), L"getObjectList");
    EXPECT_EQ(list.getAttrValue(L"Information"), L"3 objects");
    ASSERT_EQ(list.getChildren().size(), 1u);
    EXPECT_EQ(list.getChildren()[0].getAttrValue(L"Sub-Category"), L"getObjectDetail");
    // Nested or not, each operation gets its own row in the statistics.
    EXPECT_EQ(goxPerformance::getStatistics().at(goxPerformance::APPSERVER_CALL).size(), 2u);
}

} // namespace

} // namespace goxPerformanceTest
