#pragma once
// An open command sequence: named, plain or abortable, with the journal position at which it
// began. Marks are positions inside it; each mark belongs to the sequence that set it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/Journal.h"

namespace host {

class CommandSequence;

// A rollback to a mark keeps that mark and every earlier one; marks set after it no longer
// describe a state that can come back and are refused from then on.
struct SequenceMark {
    uint64_t sequenceID = 0;
    Journal::Position position;
    bool valid = true;
    size_t deferred = 0;  // the session's deferred notifications when the mark was set
};

class CommandSequence {
public:
    CommandSequence(uint64_t id, bool abortable, Journal::Position start) : fID(id), fAbortable(abortable), fStart(start) {}

    uint64_t id() const { return fID; }
    bool IsAbortable() const { return fAbortable; }
    const std::u16string& GetName() const { return fName; }
    void SetName(const std::u16string& name) { fName = name; }
    Journal::Position start() const { return fStart; }
    std::vector<std::shared_ptr<SequenceMark>>& marks() { return fMarks; }

private:
    uint64_t fID;
    bool fAbortable;
    Journal::Position fStart;
    std::u16string fName;
    std::vector<std::shared_ptr<SequenceMark>> fMarks;
};

using SequenceMarkPtr = std::shared_ptr<const SequenceMark>;

} // namespace host
