#pragma once
// Timing of nested operations. An operation is marked by a goxPerformance::Item that lives as
// long as the operation (a scope); items started while another runs become its children. Each
// item leaves a Record; the records of outermost items are kept in a history of bounded length,
// and every finished item adds its duration to per-category, per-sub-category statistics. When an
// outermost item ends, its record tree and the statistics table go to the log at info level.
//
// Times are processor time of the process in microseconds ("ticks"), in unsigned 32-bit
// arithmetic. All state is process-wide and used from the main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "goxXMLElement.h"

class goxPerformance {
public:
    enum Category : int32_t {
        SCRIPT_ACTION = 0,   // "script action"
        FUNCTION_STATE = 1,  // "function state": diagnostic scopes
        APPSERVER_CALL = 2,  // "appserver call": server calls
        SCRIPT_CALL = 3,     // "script call"
    };

    struct Statistic {
        uint32_t min = 0;
        uint32_t max = 0;
        uint32_t total = 0;
        uint32_t count = 0;
    };
    using StatisticsMap = std::map<Category, std::map<std::wstring, Statistic>>;

    class Record {
    public:
        Category category = SCRIPT_ACTION;
        std::wstring subCategory;
        uint32_t start = 0;
        uint32_t duration = 0;  // 0 until the item ends
        std::wstring information;
        std::map<uint64_t, Record> children;  // by key, that is in the order they started

        // An element "Record" for this record with its children, longest first at every level.
        // The scale divides the durations (ticks per unit); at exactly 1.0 they stay whole ticks.
        goxXMLElement toXML(double scale) const;
    };

    // Orders records longest first.
    struct DurationCompare {
        bool operator()(const Record* a, const Record* b) const { return a->duration > b->duration; }
    };

    class Item {
    public:
        Item(Category category, const std::wstring& name, const std::wstring& detail = std::wstring());
        // The name is UTF-8.
        Item(Category category, const std::string& name, const std::wstring& detail = std::wstring());
        Item(const Item&) = delete;
        Item& operator=(const Item&) = delete;
        virtual ~Item();

        // Appends to the information of the innermost running record (whichever item it is
        // called on), separated by ";".
        void addInfo(const std::wstring& text);
        void addInfo(int32_t number);

        // The innermost running record, or null.
        static Record* findActiveRecord();

    protected:
        Category category;
        std::wstring name;

    private:
        void init(const std::wstring& detail);
        // Whether the start pushed a key: only then does the end pop one. An item whose parent
        // record could not be found is not recorded and must not end its parent's timing.
        bool recorded = false;
    };

    static std::wstring toString(Category category);
    static void addToStatistics(Category category, const std::wstring& subCategory, uint32_t duration);
    static const StatisticsMap& getStatistics();
    // Sets how many outermost records the history keeps; trims it when no item is running.
    static void setRecordLimit(uint32_t limit);
    // An element "records" with one child per kept record, oldest first.
    static goxXMLElement getRecords(double scale);
    // The statistics table, one line per category and sub-category.
    static std::wstring statsString();
    // Back to a fresh process's recorder: no records, statistics or active items, the default
    // record limit. For tests, which share the process-wide recorder.
    static void resetForTesting() { state() = State(); }

private:
    friend class goxPerformanceTestAccess;

    struct State {
        uint64_t nextKey = 0;
        std::vector<uint64_t> activeKeys;  // outermost first
        std::map<uint64_t, Record> recordHistory;
        uint32_t recordLimit = 10;
        StatisticsMap statistics;
    };
    static State& state();
    static uint32_t clockReading();
};
