/*
 * Answers a constant 50, with no state or setup behind it.
 */
#include "goxProductSearch.h"

unsigned goxProductSearch::getSearchMax()
{
    return 50;
}
