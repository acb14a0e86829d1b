/*
 * Turns a page point into wide text.
 */
#include "goxLocation.h"

#include <sstream>

std::wstring goxLocation::toString() const
{
    std::wostringstream out;
    // Six significant digits by default: 1234.567 prints as 1234.57.
    out << L"X: " << x << L" Y: " << y;
    return out.str();
}
