/*
 * Turns a reply's status into one line of text and writes it to a wide or a byte stream.
 */
#include "goxServiceResult.h"

#include <cwchar>

#include "goxKOVAStringUtils.h"

void goxServiceResult::dump(FILE* stream) const {
    writeLine(stream, L"goxServiceResult(" + status + L")\n");
}

std::wstring goxServiceResult::toString() const {
    return L"goxServiceResult(" + status + L")";
}

void goxServiceResult::writeLine(FILE* stream, const std::wstring& line) {
    if (!stream)
        return;
    // Mode 0 only asks for the orientation; a stream that has none yet takes the byte branch.
    if (fwide(stream, 0) > 0)
        fputws(line.c_str(), stream);
    else
        fputs(goxKOVAStringUtils::toUTF8(line).c_str(), stream);
}
