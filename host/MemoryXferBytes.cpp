/*
 * Keeps a byte stream in one growing vector, where reads, writes and seeks share a single
 * position. A short read sets the end-of-stream state, which the next successful seek clears.
 */
#include "host/MemoryXferBytes.h"

#include <algorithm>
#include <cstring>

namespace host {

uint32_t MemoryXferBytes::Read(void* buffer, uint32_t count)
{
    // A seek may leave the position past the end; capping it keeps the unsigned subtraction from
    // wrapping. With 10 bytes and position 15, 10 - 10 leaves 0 available.
    const size_t available = fBytes.size() - std::min(fPosition, fBytes.size());
    const size_t n = std::min<size_t>(count, available);
    if (n > 0)
        std::memcpy(buffer, fBytes.data() + fPosition, n);
    fPosition += n;
    if (n < count)
        fState = kStreamStateEOF;
    return static_cast<uint32_t>(n);
}

uint32_t MemoryXferBytes::Write(void* buffer, uint32_t count)
{
    // After a seek past the end, the resize fills the gap with zero bytes.
    if (fPosition + count > fBytes.size())
        fBytes.resize(fPosition + count);
    if (count > 0)
        std::memcpy(fBytes.data() + fPosition, buffer, count);
    fPosition += count;
    return count;
}

uint32_t MemoryXferBytes::Seek(int32_t offset, SeekFromWhere fromWhere)
{
    const int64_t base = fromWhere == kSeekFromStart ? 0 : fromWhere == kSeekFromCurrent ? static_cast<int64_t>(fPosition)
                                                                                         : static_cast<int64_t>(fBytes.size());
    const int64_t target = base + offset;
    // A target before the start leaves the position where it was.
    if (target < 0) {
        fState = kStreamStateFailure;
        return static_cast<uint32_t>(fPosition);
    }
    fPosition = static_cast<size_t>(target);
    fState = kStreamStateGood;
    return static_cast<uint32_t>(fPosition);
}

} // namespace host
