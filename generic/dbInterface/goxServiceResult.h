#pragma once
// The status text of a server reply, "OK" on success and empty when no reply arrived; the base of
// the reply values of the services.
#include <cstdio>
#include <string>

#include "goxServiceInterface.h"

class goxServiceResult : public goxServiceInterface {
public:
    goxServiceResult() = default;
    explicit goxServiceResult(const std::wstring& status) : status(status) {}
    goxServiceResult(const goxServiceResult&) = default;
    goxServiceResult& operator=(const goxServiceResult&) = default;
    goxServiceResult(goxServiceResult&&) = default;
    goxServiceResult& operator=(goxServiceResult&&) = default;
    ~goxServiceResult() = default;

    // Writes "goxServiceResult(<status>)" and a line end.
    void dump(FILE* stream) const override;
    virtual std::wstring toString() const;

    // Writes one wide line to a stream: through the wide functions when the stream is already
    // wide-oriented, else as UTF-8 bytes, so that it is never lost on a byte stream.
    static void writeLine(FILE* stream, const std::wstring& line);

    std::wstring status;
};
