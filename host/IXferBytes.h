/*
 * Abstract byte access that lets a persistence stream read and write without knowing the storage.
 */
#pragma once
// The byte target or source under a persistence stream.
#include <cstdint>

namespace host {

class IXferBytes {
public:
    enum StreamState { kStreamStateGood = 0, kStreamStateEOF = 1, kStreamStateFailure = 2 };
    enum SeekFromWhere { kSeekFromStart = 0, kSeekFromCurrent = 1, kSeekFromEnd = 2 };

    virtual ~IXferBytes() = default;
    // Answers the bytes moved; IPMStream turns bad when that is not the count asked for.
    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(void* buffer, uint32_t count) = 0;
    virtual uint32_t Seek(int32_t offset, SeekFromWhere fromWhere) = 0;
    virtual void Flush() = 0;
    virtual StreamState GetStreamState() = 0;
    virtual void SetEndOfStream() = 0;
};

} // namespace host
