#include "inKOVACommandSequence.h"

inKOVACommandSequence::inKOVACommandSequence(const host::PMString& name, bool abortable)
    : inKOVABaseCommandSequence(name, abortable)
{
    host::PMString translated(name);
    translated.Translate();
    fTimerName = translated.GetPlatformString(-1);
}

inKOVACommandSequence::~inKOVACommandSequence() = default;
