/*
 * Renders a workspace entry as text; toString gives no line end, dump adds it.
 */
#include "goxWorkspaceDetail.h"

void goxWorkspaceDetail::dump(FILE* stream) const {
    writeLine(stream, toString() + L"\n");
}

std::wstring goxWorkspaceDetail::toString() const {
    return L"goxWorkspaceDetail(" + status + L", " + fID.getID() + L", " + fName + L")";
}
