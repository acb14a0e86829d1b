/*
 * Formats an entry as one line of text; dump writes what toString returns.
 */
#include "goxTableTypeDetail.h"

void goxTableTypeDetail::dump(FILE* stream) const {
    writeLine(stream, toString() + L"\n");
}

std::wstring goxTableTypeDetail::toString() const {
    return L"goxTableTypeDetail(" + status + L", " + id.getID() + L", " + name + L")";
}
