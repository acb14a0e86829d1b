#pragma once
// The members of one group, multi-state object or button, depth first into nested ones, that
// pass the filter's kind test (no layer test). Members come in ascending UID order; the frames of
// one story that belong to the group come together, in story order, at the place of the lowest
// UID, each followed by its own tables when the filter asks for tables. A nested group comes
// before its members (with enterGroups). Page index and spread number are 0.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "goxPageItemFilter.h"
#include "goxPageItemIterator.h"
#include "host/UIDRef.h"

class inKOVAPageItemGroupIterator : public goxPageItemIterator {
public:
    // Keeps a reference to the filter, which must outlive the iterator.
    explicit inKOVAPageItemGroupIterator(const goxPageItemFilter& filter) : fFilter(filter) {}

    // Starts a walk of the group's members, forgetting any walk before.
    void setParentGroup(const host::UIDRef& group);

    bool hasNext() override;
    int getSpreadNumber() const override { return 0; }
    int getPageIndex() const override { return 0; }
    std::unique_ptr<goxPageItem> get() override;

    // The member last taken; the null reference at the end.
    const host::UIDRef& getCurrent() const { return fCurrent; }

private:
    struct StackData {
        uint32_t index = 0;
        std::vector<host::UIDRef> members;
    };
    void setGroup(const host::UIDRef& group);
    void pushGroupStack();
    void popGroupStack();

    const goxPageItemFilter fFilter; // a copy: callers often pass a temporary
    host::Database* fDatabase = nullptr;
    uint32_t fIndex = 0;
    std::vector<host::UIDRef> fMembers;
    host::UIDRef fCurrent;
    std::deque<StackData> fStack;
};
