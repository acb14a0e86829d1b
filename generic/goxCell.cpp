/*
 * Orders cells by the first field that differs, compared exactly: lefts of 10 and 10.001 are
 * distinct.
 */
#include "goxCell.h"

bool goxCell::operator<(const goxCell& other) const
{
    if (left != other.left)
        return left < other.left;
    if (top != other.top)
        return top < other.top;
    if (right != other.right)
        return right < other.right;
    if (bottom != other.bottom)
        return bottom < other.bottom;
    return cellID < other.cellID;
}
