#pragma once
// A host command sequence, plain or abortable, with rollback marks. An abortable sequence that is
// destroyed without normalEnd undoes all of its work; a plain one always keeps it. Marks and
// rollback work only while an abortable sequence is open.
#include <vector>

#include "goxKOVACommandSequence.h"
#include "host/CommandSequence.h"
#include "host/PMString.h"

class inKOVABaseCommandSequence : public goxKOVACommandSequence {
public:
    inKOVABaseCommandSequence(const host::PMString& name, bool abortable);
    ~inKOVABaseCommandSequence() override;
    inKOVABaseCommandSequence(const inKOVABaseCommandSequence&) = delete;
    inKOVABaseCommandSequence& operator=(const inKOVABaseCommandSequence&) = delete;

    // Ends an open abortable sequence; a plain one is ended by the destructor. Again: nothing.
    void normalEnd() override;
    // A new mark's number (0, 1, ...); without an open abortable sequence the number of the last
    // mark, -1 when there is none.
    int markRollbackState() override;
    // Back to the mark; the mark stays usable. Nothing for an unknown mark, and nothing once the
    // sequence has ended: its work is no longer the sequence's to undo.
    void rollback(unsigned long mark) override;

private:
    host::CommandSequence* fSequence = nullptr;
    host::CommandSequence* fAbortSequence = nullptr;
    std::vector<host::SequenceMarkPtr> fMarks;
};
