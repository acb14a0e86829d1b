/*
 * Runs a performance item alongside the base class's sequence; the base constructor comes first,
 * so opening the host sequence is not part of the time.
 */
#include "inKOVACommandSequence.h"

inKOVACommandSequence::inKOVACommandSequence(const host::PMString& name, bool abortable)
    : inKOVABaseCommandSequence(name, abortable)
{
    host::PMString translated(name);
    translated.Translate();
    fTimer = std::make_unique<goxPerformance::Item>(goxPerformance::FUNCTION_STATE, translated.GetPlatformString(-1),
                                                    std::wstring());
}

inKOVACommandSequence::~inKOVACommandSequence()
{
    fTimer.reset();
}
