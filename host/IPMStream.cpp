/*
 * Moves numbers and raw bytes between variables and the byte target; both number methods go
 * through XferByte, which alone sets the bad state.
 */
#include "host/IPMStream.h"

namespace host {

void IPMStream::XferByte(unsigned char* buffer, uint32_t count)
{
    // Once bad, the stream transfers nothing more, so later reads leave their values unchanged.
    if (fState != kStreamGood)
        return;
    const uint32_t done = IsReading() ? fBytes.Read(buffer, count) : fBytes.Write(buffer, count);
    if (done != count)
        fState = kStreamBad;
}

void IPMStream::XferInt32(int32_t& value)
{
    unsigned char bytes[4];
    const uint32_t u = static_cast<uint32_t>(value);
    // 0x01020304 goes out as 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(u >> (24 - 8 * i));
    XferByte(bytes, 4);
    if (IsReading() && fState == kStreamGood)
        value = static_cast<int32_t>(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3]);
}

void IPMStream::XferInt16(uint16_t& value)
{
    unsigned char bytes[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value & 0xff)};
    XferByte(bytes, 2);
    if (IsReading() && fState == kStreamGood)
        value = static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

} // namespace host
