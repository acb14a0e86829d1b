/*
 * Appends written bytes to the caller's vector in call order; the other stream operations have no
 * effect and the state stays good.
 */
#include "inKOVAVecUcharXfer.h"

uint32_t inKOVAVecUcharXfer::Read(void*, uint32_t)
{
    return 0;
}

uint32_t inKOVAVecUcharXfer::Write(void* buffer, uint32_t count)
{
    // Returns before the buffer is used, so it may be null here.
    if (count == 0)
        return 0;
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    fTarget->reserve(fTarget->size() + count);
    fTarget->insert(fTarget->end(), bytes, bytes + count);
    return count;
}

uint32_t inKOVAVecUcharXfer::Seek(int32_t, SeekFromWhere)
{
    return 0;
}

void inKOVAVecUcharXfer::Flush() {}

host::IXferBytes::StreamState inKOVAVecUcharXfer::GetStreamState()
{
    return kStreamStateGood;
}

void inKOVAVecUcharXfer::SetEndOfStream() {}
