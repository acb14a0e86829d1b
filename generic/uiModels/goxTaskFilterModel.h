#pragma once
// Which workflow flows (a task's flow description) the task panel shows. Only the hidden flows
// are stored, in the application settings' task filter ("|"-joined in sorted order); the shown
// ones are learned again from the tasks after every start. The task filter dialog edits a copy
// of the flows and commits or abandons it.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class goxTaskFilterModel {
public:
    // The process-wide model; on first use it reads the stored task filter.
    static goxTaskFilterModel& it();

    // Every non-empty piece between "|" becomes a hidden flow; the flows known before are dropped.
    void fromString(const std::wstring& text);
    // The hidden flows in sorted order joined by "|" (an empty description adds nothing).
    std::wstring toString() const;
    // Whether the flow's tasks are shown; a flow not met before is shown and remembered.
    bool isEnabled(const std::wstring& flow);

    // The dialog's copy of the flows, in sorted order.
    void beginEdit();
    size_t getNumberItems() const { return fEditItems.size(); }
    // Empty for an index past the end.
    std::wstring getNthItem(size_t n) const;
    // False for an index past the end.
    bool isNthItemSelected(size_t n) const;
    // Ignored for an index past the end.
    void selectNthItem(size_t n, bool enabled);
    // The copy's states into the flows; the copy stays.
    void commitChanges();
    void abandonChanges() { fEditItems.clear(); }

private:
    friend class goxTaskFilterModelTestAccess;  // the tests start each from a fresh model
    static std::unique_ptr<goxTaskFilterModel>& instance();

    std::vector<std::pair<std::wstring, bool>> fEditItems;
    std::map<std::wstring, bool> fFlows;
};
