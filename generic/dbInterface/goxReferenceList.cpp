/*
 * Holds the shared default reference and compares lists through const access, which leaves marks
 * unmaterialized.
 */
#include "goxReferenceList.h"

#include <algorithm>

const goxReference& goxReferenceList::defaultReference()
{
    static const goxReference reference;
    return reference;
}

bool goxReferenceList::operator==(const goxReferenceList& other) const
{
    return std::equal(begin(), end(), other.begin(), other.end());
}
