/*
 * Keeps a process-wide tree of timed scopes and turns it into log output, statistics and XML
 * elements. Constructing an Item stores a record at the place the stack of active keys leads to
 * and pushes a key; destroying it fills in the duration, feeds the statistics and pops the key.
 * The keys thus form a path from the history down to the innermost running record, so items must
 * end in the reverse order of their start. Once the stack is empty, the history is trimmed to its
 * limit.
 */
#include "goxPerformance.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "goxKOVAStringUtils.h"
#include "goxLogMessage.h"

namespace {

const char* const kPerformanceCategory = "performance";

std::string performanceUtf8(const std::wstring& text)
{
    return goxKOVAStringUtils::toUTF8(text);
}

bool performanceTracing()
{
    return goxLog::it()->isOn(goxLog::debug, kPerformanceCategory);
}

} // namespace

goxPerformance::State& goxPerformance::state()
{
    static State s;
    return s;
}

uint32_t goxPerformance::clockReading()
{
    // Processor time of the process, in microseconds; wraps at 32 bits like every duration.
    const std::clock_t c = std::clock();
    // clock() reports an unavailable time as -1; without this test the cast would turn it into a
    // huge reading.
    if (c == static_cast<std::clock_t>(-1))
        return 0;
    const unsigned long long ticks = static_cast<unsigned long long>(c);
    // The multiplication comes before the division to keep fractions of a second: at 1000 clock
    // ticks per second, 1234 ticks give 1234000. The cast keeps the low 32 bits.
    return static_cast<uint32_t>(CLOCKS_PER_SEC == 1000000 ? ticks : ticks * 1000000ULL / CLOCKS_PER_SEC);
}

std::wstring goxPerformance::toString(Category category)
{
    switch (category) {
    case SCRIPT_ACTION: return L"script action";
    case FUNCTION_STATE: return L"function state";
    case APPSERVER_CALL: return L"appserver call";
    case SCRIPT_CALL: return L"script call";
    }
    return L"Unknown category";
}

// ---- Items

goxPerformance::Item::Item(Category category, const std::wstring& name, const std::wstring& detail)
    : category(category), name(name)
{
    init(detail);
}

goxPerformance::Item::Item(Category category, const std::string& name, const std::wstring& detail)
    : category(category), name(goxKOVAStringUtils::toStdWstring(name))
{
    init(detail);
}

// Stores the new record either as an outermost one in the history or as a child of the innermost
// running one. The keys come from one counter for all levels, so they rise in start order.
void goxPerformance::Item::init(const std::wstring& detail)
{
    Record record;
    record.category = category;
    record.subCategory = name;
    record.start = clockReading();
    record.information = detail;

    if (performanceTracing())
        goxTraceFlow::method(GOX_SITE, kPerformanceCategory, "created for %s, at %lu\n", performanceUtf8(name).c_str(),
                             static_cast<unsigned long>(record.start));

    State& s = state();
    if (s.activeKeys.empty()) {
        const uint64_t key = s.nextKey++;
        s.activeKeys.push_back(key);
        s.recordHistory[key] = std::move(record);
        recorded = true;
        return;
    }
    // The parent is looked up before the new key is pushed; afterwards the path would end in a key
    // that has no record yet.
    Record* parent = findActiveRecord();
    if (!parent) {
        goxLogMessage::error(GOX_SITE, "Could not find old record\n");
        return;
    }
    const uint64_t key = s.nextKey++;
    s.activeKeys.push_back(key);
    parent->children[key] = std::move(record);
    recorded = true;
}

goxPerformance::Item::~Item()
{
    // An item that was never recorded pushed no key: the running record belongs to an enclosing
    // item, whose timing and key must stay as they are.
    if (!recorded)
        return;

    State& s = state();
    if (Record* record = findActiveRecord()) {
        // Unsigned subtraction stays right across one wrap of the clock: a start of 4294967290 and
        // an end of 10 give 16.
        record->duration = clockReading() - record->start;
        if (performanceTracing())
            goxTraceFlow::method(GOX_SITE, kPerformanceCategory, "done for %s, at %lu (start %lu), calc duration %lu\n",
                                 performanceUtf8(name).c_str(), static_cast<unsigned long>(clockReading()),
                                 static_cast<unsigned long>(record->start),
                                 static_cast<unsigned long>(record->duration));
        addToStatistics(record->category, record->subCategory, record->duration);
    }

    // One key left means this is the outermost item. Its record is the last in the history because
    // keys only grow, and it must be logged before the trimming below, which with a limit of 0
    // erases it.
    if (s.activeKeys.size() == 1 && !s.recordHistory.empty()) {
        goxLog* log = goxLog::it();
        const std::string category = goxLogError::getCategory(__FILE__);
        if (log->isOn(goxLog::info, category)) {
            // Written whole through the log: a record tree easily exceeds the front-ends' buffer.
            const std::string suffix = goxLogError::getSuffix(__LINE__, __func__);
            const std::wstring tree = s.recordHistory.rbegin()->second.toXML(1.0).toPrettyString(0);
            log->log(goxLog::info, category, suffix, L"log\n" + tree, true);
            log->log(goxLog::info, category, suffix, L"stats\n" + statsString(), true);
        }
    }

    if (!s.activeKeys.empty())
        s.activeKeys.pop_back();
    // Setting the unchanged limit again serves to trim: with a limit of 10, the eleventh outermost
    // record pushes out the first. For a nested item it removes nothing, since keys remain active.
    setRecordLimit(s.recordLimit);
}

// Follows the active keys from the outermost down, one level of children per key: keys 4, 7, 9
// lead to history entry 4, its child 7 and that one's child 9.
goxPerformance::Record* goxPerformance::Item::findActiveRecord()
{
    State& s = state();
    if (s.activeKeys.empty())
        return nullptr;
    std::map<uint64_t, Record>* level = &s.recordHistory;
    Record* found = nullptr;
    for (size_t depth = 0; depth < s.activeKeys.size(); ++depth) {
        auto it = level->find(s.activeKeys[depth]);
        if (it == level->end()) {
            goxLogMessage::error(GOX_SITE, "Could not find record for key %llu at level %zu\n",
                                 static_cast<unsigned long long>(s.activeKeys[depth]), depth);
            return nullptr;
        }
        found = &it->second;
        level = &found->children;
    }
    return found;
}

void goxPerformance::Item::addInfo(const std::wstring& text)
{
    Record* record = findActiveRecord();
    if (!record) {
        goxLogMessage::error(GOX_SITE, "Could not find old record adding info %s\n", performanceUtf8(text).c_str());
        return;
    }
    // The separator goes only between entries: "a" and then 5 give "a;5".
    if (!record->information.empty())
        record->information += L';';
    record->information += text;
}

void goxPerformance::Item::addInfo(int32_t number)
{
    addInfo(std::to_wstring(number));
}

// ---- Statistics and history

void goxPerformance::addToStatistics(Category category, const std::wstring& subCategory, uint32_t duration)
{
    auto& byName = state().statistics[category];
    auto it = byName.find(subCategory);
    if (it == byName.end()) {
        byName[subCategory] = Statistic{duration, duration, duration, 1};
        return;
    }
    Statistic& st = it->second;
    st.min = std::min(st.min, duration);
    st.max = std::max(st.max, duration);
    const uint32_t maxValue = std::numeric_limits<uint32_t>::max();
    // Compares against the room left, as adding first would already wrap. With a total of
    // 4294967000 there is room for 295, so a duration of 500 restarts the average at 500 over 1,
    // while the minimum and maximum keep covering all durations.
    if (duration <= maxValue - st.total && st.count < maxValue) {
        st.total += duration;
        st.count += 1;
    } else {
        // The sum would overflow: the average starts over.
        st.total = duration;
        st.count = 1;
    }
}

const goxPerformance::StatisticsMap& goxPerformance::getStatistics()
{
    return state().statistics;
}

void goxPerformance::setRecordLimit(uint32_t limit)
{
    State& s = state();
    s.recordLimit = limit;
    // Records of running items must stay where the active keys lead.
    if (!s.activeKeys.empty())
        return;
    while (s.recordHistory.size() > limit)
        s.recordHistory.erase(s.recordHistory.begin());
}

std::wstring goxPerformance::statsString()
{
    std::wstring out = L"Category\tSub-category\tCount\tMin\tMax\tAverage (/ 1000000 for s)\n";
    for (const auto& [category, byName] : state().statistics) {
        for (const auto& [subCategory, st] : byName) {
            out += toString(category);
            out += L'\t';
            out += subCategory;
            out += L'\t';
            out += std::to_wstring(st.count);
            out += L'\t';
            out += std::to_wstring(st.min);
            out += L'\t';
            out += std::to_wstring(st.max);
            out += L'\t';
            out += std::to_wstring(st.count ? st.total / st.count : 0);
            out += L'\n';
        }
    }
    return out;
}

// ---- Element form

goxXMLElement goxPerformance::Record::toXML(double scale) const
{
    goxXMLElement element;
    element.setElement(L"Record", true);
    element.setAttrValue(L"Category", toString(category));
    element.setAttrValue(L"Sub-Category", subCategory);
    // A scale of 1000000 gives seconds: 2500000 ticks become 2.5.
    if (scale == 1.0)
        element.setAttrValue(L"Duration", static_cast<unsigned long>(duration));
    else
        element.setAttrValue(L"Duration", static_cast<double>(duration) / scale);
    element.setAttrValue(L"Information", information);

    // Sorts pointers, so the records are neither copied nor moved out of their key order in the
    // map.
    std::vector<const Record*> sorted;
    sorted.reserve(children.size());
    for (const auto& entry : children)
        sorted.push_back(&entry.second);
    // Stable: children of equal duration keep the order they started in.
    std::stable_sort(sorted.begin(), sorted.end(), DurationCompare());
    for (const Record* child : sorted)
        element.addChild(child->toXML(scale));
    return element;
}

goxXMLElement goxPerformance::getRecords(double scale)
{
    goxXMLElement element;
    element.setElement(L"records", true);
    // A record whose item is still running appears with a duration of 0.
    for (const auto& entry : state().recordHistory)
        element.addChild(entry.second.toXML(scale));
    return element;
}
