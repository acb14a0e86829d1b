#pragma once
// The log lines written since a mark, while the log is not yet initialised (as in every test
// process): a test reads what a value type logged without a log file.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "goxLog.h"

namespace kovatest {

class CachedLog {
public:
    CachedLog() : fMark(goxLog::it()->getCachedMessages().size()) {}

    // The messages since the mark, in order.
    std::vector<std::string> messages() const
    {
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
    size_t fMark;
};

}  // namespace kovatest
