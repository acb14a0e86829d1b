/*
 * Renders a conversion entry as one line of text: the flag becomes the word true or false, and the
 * texts go in unescaped.
 */
#include "goxConvDetail.h"

#include "goxKOVAStringUtils.h"

std::wstring goxConvDetail::describe() const {
    return L"goxConvDetail(" + status + L", " + goxKOVAStringUtils::toStdWstring(pubID, false) + L", " +
           goxKOVAStringUtils::toStdWstring(convNo, false) + L", " + name + L", " + convStart + L", " + convStop + L", " +
           (wrapInTags ? L"true" : L"false") + L")";
}

void goxConvDetail::dump(FILE* stream) const {
    writeLine(stream, describe() + L"\n");
}
