#pragma once
// One workflow task of a publication version, as the workflow service answers it: descriptions,
// who started and who holds it, dates, priority, its variables and the node it points to.
// Its text form is that of goxServiceResult (its status).
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "goxDB_ID.h"
#include "goxServiceResult.h"

class goxTaskInfo final : public goxServiceResult {
public:
    class ID : public goxDB_ID {
    public:
        ID() = default;
        explicit ID(const std::wstring& id) : goxDB_ID(id) {}
    };

    struct Variable {
        std::wstring name;
        int32_t type = 0;
        std::wstring value;
        std::wstring description;
        // A character code that marks the variable (72, "H", hides it in the task panel).
        int32_t marking = 0;
    };

    goxTaskInfo() = default;
    explicit goxTaskInfo(const std::wstring& status) : goxServiceResult(status) {}

    // Sets the value of the variable at that index; an index past the end changes nothing.
    void setNthVariableValue(unsigned index, const std::wstring& value);

    ID id;
    std::wstring procDescription;
    std::wstring description;
    std::wstring kovaDescription;
    std::wstring startedBy;
    std::wstring lockedBy;
    struct tm startDate {};
    struct tm deadline {};
    int32_t priority = 0;
    std::vector<Variable> variables;
    // True only in the result of a lock that the server granted.
    bool locked = false;
    bool kovaFlowSpecifics = false;
    bool canRelease = false;
    std::wstring nodeURL;
    std::wstring nodeName;
    std::wstring nodeUserObjectType;
    std::wstring publicationName;
    int32_t plannedPageNumber = 0;
};
