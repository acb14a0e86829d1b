#pragma once
// The log lines written since a mark, while the log is not yet initialised (as in every test
// process): a test reads what a value type logged without a log file.
//
// The log queues a bounded number of messages before it is initialised and drops the rest. So
// that a test reads what it logs however much it logged before (a fast machine runs a timed loop
// through many more messages than a slow one), the first mark of a test empties the queue; a
// second mark taken while the first is alive leaves it as it is. A mark whose messages no longer
// all fit in the queue fails the test naming how many were dropped, rather than counting what
// it can still see.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "goxLog.h"

namespace kovatest {

class CachedLog {
public:
    CachedLog()
    {
        if (live()++ == 0)
            goxLog::it()->clearCachedMessagesForTesting();
        fMark = goxLog::it()->getCachedMessages().size();
        fDropped = goxLog::it()->getDroppedMessageCount();
    }
    ~CachedLog() { --live(); }
    CachedLog(const CachedLog&) = delete;
    CachedLog& operator=(const CachedLog&) = delete;

    // The messages since the mark, in order.
    std::vector<std::string> messages() const
    {
        const size_t dropped = goxLog::it()->getDroppedMessageCount();
        if (dropped > fDropped)
            ADD_FAILURE() << (dropped - fDropped) << " messages logged since the mark were dropped: the log queues only "
                          << goxLog::kMaxCachedMessages << " before it is initialised";
        const auto& cached = goxLog::it()->getCachedMessages();
        std::vector<std::string> out;
        auto it = cached.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(std::min(fMark, cached.size())));
        for (; it != cached.end(); ++it)
            out.push_back(it->wide ? std::string(it->wideMessage.begin(), it->wideMessage.end()) : it->message);
        return out;
    }
    // How many messages since the mark contain the text.
    size_t count(const std::string& text) const
    {
        size_t n = 0;
        for (const std::string& m : messages())
            n += m.find(text) != std::string::npos;
        return n;
    }
    bool empty() const { return messages().empty(); }

private:
    static size_t& live()
    {
        static size_t n = 0;
        return n;
    }
    size_t fMark = 0;
    size_t fDropped = 0;
};

}  // namespace kovatest
