/*
 * Builds the short text of an object type; dumping adds the line end.
 */
#include "goxObjectTypeDetail.h"

void goxObjectTypeDetail::dump(FILE* stream) const {
    writeLine(stream, toString() + L"\n");
}

std::wstring goxObjectTypeDetail::toString() const {
    return L"goxObjectTypeDetail(" + objectUserTypeID + L", " + iconName + L")";
}
