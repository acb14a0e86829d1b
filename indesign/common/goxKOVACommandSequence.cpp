/*
 * Holds empty bodies: marking yields 0, while ending and rolling back change nothing.
 */
#include "goxKOVACommandSequence.h"

goxKOVACommandSequence::~goxKOVACommandSequence() = default;

void goxKOVACommandSequence::normalEnd() {}

int goxKOVACommandSequence::markRollbackState()
{
    return 0;
}

void goxKOVACommandSequence::rollback(unsigned long) {}
