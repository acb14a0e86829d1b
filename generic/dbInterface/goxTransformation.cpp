/*
 * Renders a transformation as text for dumping and ranks it against another, where the name counts
 * only between equal IDs; the status enters neither the text nor the order.
 */
#include "goxTransformation.h"

#include <sstream>

void goxTransformation::dump(FILE* stream) const {
    writeLine(stream, toString() + L"\n");
}

std::wstring goxTransformation::toString() const {
    std::wostringstream out;
    out << L"Transformation " << fID.getID() << L", " << fName << std::endl;
    return out.str();
}

int goxTransformation::compare(const goxTransformation& other) const {
    int result = goxDB_ID::compareText(fID.getID(), other.fID.getID());
    return result != 0 ? result : goxDB_ID::compareText(fName, other.fName);
}
