/*
 * Formats a context entry as text, which dump writes with a line end.
 */
#include "goxContextDetail.h"

void goxContextDetail::dump(FILE* stream) const {
    writeLine(stream, toString() + L"\n");
}

std::wstring goxContextDetail::toString() const {
    return L"goxContextDetail(" + status + L", " + fID.getID() + L", " + fName + L")";
}
