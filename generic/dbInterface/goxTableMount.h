#pragma once
// Table mounting: the measures of a table that was mounted in a frame, and the server's answer:
// what to do next (action), its state word and possibly a replacement table.
#include <cstdint>
#include <string>
#include <vector>

#include "goxServiceResult.h"
#include "goxTable.h"

class goxTableMount {
public:
    class Request {
    public:
        std::vector<double> colWidths;
        std::vector<double> rowHeights;
        double frameWidth = 0.0;
        double frameHeight = 0.0;
        double pageColumnHeight = 0.0;
        std::wstring state;
        bool mountedOnLeftPage = false;
        bool nextMountIsLeftPage = false;
    };

    class Response : public goxServiceResult {
    public:
        // No answer received.
        static constexpr int32_t kNoAnswer = 5;
        // An answer whose action is outside 0 to 5; the status then holds the server's state.
        static constexpr int32_t kUnknownAction = 6;

        std::wstring state;
        goxTable table;
        int32_t action = kNoAnswer;
    };
};
