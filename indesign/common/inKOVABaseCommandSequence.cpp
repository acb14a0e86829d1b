/*
 * Opens one host command sequence in the constructor and keeps it in the pointer for its kind, so
 * the other pointer stays null and later calls tell the kinds apart by it. Once normalEnd has
 * cleared the abortable pointer, the destructor finds nothing left to abort.
 */
#include "inKOVABaseCommandSequence.h"

#include "goxLogMessage.h"
#include "host/CmdUtils.h"

inKOVABaseCommandSequence::inKOVABaseCommandSequence(const host::PMString& name, bool abortable)
{
    if (abortable) {
        fAbortSequence = host::CmdUtils::BeginAbortableCmdSeq();
        if (fAbortSequence)
            fAbortSequence->SetName(name.text());
        else
            goxAssert::method(GOX_SITE, "fAbortSequence");
    } else {
        fSequence = host::CmdUtils::BeginCommandSequence();
        if (fSequence)
            fSequence->SetName(name.text());
        else
            goxAssert::method(GOX_SITE, "fSequence");
    }
}

inKOVABaseCommandSequence::~inKOVABaseCommandSequence()
{
    if (fAbortSequence)
        host::CmdUtils::AbortCommandSequence(fAbortSequence);
    else if (fSequence)
        host::CmdUtils::EndCommandSequence(fSequence);
    fMarks.clear();
}

void inKOVABaseCommandSequence::normalEnd()
{
    if (fAbortSequence) {
        host::CmdUtils::EndCommandSequence(fAbortSequence);
        fAbortSequence = nullptr;
    }
}

int inKOVABaseCommandSequence::markRollbackState()
{
    if (fAbortSequence) {
        if (host::SequenceMarkPtr mark = host::CmdUtils::SetSequenceMark(fAbortSequence))
            fMarks.push_back(mark);
    }
    // The cast comes before the subtraction, so an empty list gives -1 and not a wrapped unsigned
    // value.
    return static_cast<int>(fMarks.size()) - 1;
}

void inKOVABaseCommandSequence::rollback(unsigned long mark)
{
    // A -1 from markRollbackState arrives here as the largest unsigned long and fails this range
    // check.
    if (!fAbortSequence || mark >= fMarks.size())
        return;
    host::CmdUtils::RollBackCommandSequence(fAbortSequence, fMarks[mark]);
}
