#pragma once
// Exports an open document as a single-article folio through the host's digital publishing tools:
// the documents are made one page per spread, the article gets its texts, time stamps and
// properties, and the folio goes to "article.folio" in the folio folder.
#include <cstdint>
#include <string>

#include "host/HostTypes.h"

namespace host {
class DocumentData;
}

class inKOVALogicDocDPS {
public:
    // 1 when the host has no digital publishing facade; otherwise the folio writer's code, 0 when
    // the folio was written. `second` may be null. The smaller extent becomes the article's narrow
    // dimension, the larger its wide one.
    static int32_t exportFolio(const host::DocumentData* first, const host::DocumentData* second, int32_t firstExtent,
                               int32_t secondExtent, const std::wstring& articleName, const std::wstring& articleTitle,
                               const std::wstring& articleDescription, const std::wstring& articleKicker,
                               const std::wstring& articleByline);
    // Logs the printf-style format at error level with the host's text for the code as its one %ls.
    static void logErrorString(const char* format, host::ErrorCode code);
};
