/*
 * dump writes what toString builds plus a line end, so the two forms cannot differ.
 */
#include "goxAttributeDetail.h"

void goxAttributeDetail::dump(FILE* stream) const {
    writeLine(stream, toString() + L"\n");
}

std::wstring goxAttributeDetail::toString() const {
    return L"goxAttributeDetail(" + fID.getID() + L", " + fName + L")";
}
