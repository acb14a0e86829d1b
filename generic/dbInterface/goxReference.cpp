/*
 * Compares two references, testing the plain numbers first and the asset lists last.
 */
#include "goxReference.h"

bool goxReference::operator==(const goxReference& other) const
{
    return refType == other.refType && startPos == other.startPos && endPos == other.endPos &&
           attribute.compare(other.attribute) == 0 && object.compare(other.object) == 0 &&
           assets == other.assets;
}
