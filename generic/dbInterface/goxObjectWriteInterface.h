#pragma once
// Writing to the server: attribute values of objects, documents with their pages and placement
// data (validated first, then stored with their bytes), and files at server paths. No state:
// every operation is one exchange.
//
// A document save runs preDocumentWrite (validation: the server's status, object and current
// revision), then documentWrite with the document's bytes in documentData, which are uploaded to
// "/IntegrationAPI/documentupload" before the call and sent as "filePath". When that upload
// gives no path, no write request goes out and the operation answers its failure value.
#include <cstddef>
#include <string>
#include <vector>

#include "goxObjectWriteDetail.h"
#include "goxServiceResult.h"

class goxObjectWriteInterface {
public:
    // The reply as a value (its status is the server's); an empty status without a logged-in
    // user, after a failed call (reported once) or a failed upload.
    static goxObjectWriteDetail writeObject(const goxObjectWriteDetail& detail);
    // A copy of the request with the reply's status, object (ID empty when absent, and type) and
    // current revision. Without a logged-in user, after a failed call or upload, or without a
    // reply object: the copy with its status emptied, so a save never goes on unvalidated.
    static goxObjectWriteDetail preDocumentWrite(const goxObjectWriteDetail& detail,
                                                 const std::wstring& newObjectUserType);
    // The reply text as status; empty without a logged-in user, after a failed call or upload.
    static goxServiceResult documentWrite(const goxObjectWriteDetail& detail);
    // Uploads documentData under the detail's name without a write request: true with the
    // server's path in `filePath`; false (and `filePath` empty) when the upload gave no path or
    // there are no bytes (then nothing is sent).
    static bool uploadDocumentToServer(const goxObjectWriteDetail& detail, std::string& filePath);
    // Stores the bytes at the server path ("/IntegrationAPI/fileupload", parts "path", then
    // "data"). Answers TRUE WHEN IT FAILED (or sent nothing for want of a login) and false on
    // success: callers that need a success flag invert it.
    static bool writeFileToPath(const std::wstring& path, const std::vector<unsigned char>& bytes);
};

// Receiver of an upload's reply: appends to the std::string at `receiver` (when not null) every
// received byte but the ASCII control characters 0x00-0x1F and 0x7F, so "path\r\n" gives "path".
// Always takes everything: answers size * count.
size_t SendWriteFunction(char* data, size_t size, size_t count, void* receiver);
