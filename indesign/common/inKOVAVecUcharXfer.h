#pragma once
// A byte target for host memory streams that appends everything written to a caller's vector
// (which it neither owns nor frees). It never reads, never moves and never reports an error.
#include <vector>

#include "host/IXferBytes.h"

class inKOVAVecUcharXfer : public host::IXferBytes {
public:
    explicit inKOVAVecUcharXfer(std::vector<unsigned char>& target) : fTarget(&target) {}
    ~inKOVAVecUcharXfer() override = default;

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(void* buffer, uint32_t count) override;
    uint32_t Seek(int32_t offset, SeekFromWhere fromWhere) override;
    void Flush() override;
    StreamState GetStreamState() override;
    void SetEndOfStream() override;

private:
    std::vector<unsigned char>* fTarget;
};
