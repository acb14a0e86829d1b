#pragma once
// Bytes in memory as a stream source and target; reading past the end sets the end-of-stream state.
#include <cstddef>
#include <vector>

#include "host/IXferBytes.h"

namespace host {

class MemoryXferBytes : public IXferBytes {
public:
    MemoryXferBytes() = default;
    explicit MemoryXferBytes(std::vector<unsigned char> bytes) : fBytes(std::move(bytes)) {}

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(void* buffer, uint32_t count) override;
    uint32_t Seek(int32_t offset, SeekFromWhere fromWhere) override;
    void Flush() override {}
    StreamState GetStreamState() override { return fState; }
    void SetEndOfStream() override { fBytes.resize(fPosition); }

    const std::vector<unsigned char>& bytes() const { return fBytes; }

private:
    std::vector<unsigned char> fBytes;
    size_t fPosition = 0;
    StreamState fState = kStreamStateGood;
};

} // namespace host
