#pragma once
// A persistence stream over a byte target: either reading or writing, so that one ReadWrite body
// serves both directions. Numbers are big-endian. A short read puts the stream in a bad state.
#include <cstdint>

#include "host/IXferBytes.h"

namespace host {

class IPMStream {
public:
    enum Direction { kReading, kWriting };
    enum State { kStreamGood = 0, kStreamBad = 1 };

    IPMStream(IXferBytes& bytes, Direction direction) : fBytes(bytes), fDirection(direction) {}

    bool IsReading() const { return fDirection == kReading; }
    bool IsWriting() const { return fDirection == kWriting; }
    State GetStreamState() const { return fState; }

    void XferInt32(int32_t& value);
    void XferInt16(uint16_t& value);
    void XferByte(unsigned char* buffer, uint32_t count);

private:
    IXferBytes& fBytes;
    Direction fDirection;
    State fState = kStreamGood;
};

} // namespace host
