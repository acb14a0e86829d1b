/*
 * Encodes characters as UTF-16 and moves the units through a stream, whose direction decides
 * whether the string is filled or written.
 */
#include "host/WideString.h"

#include "host/IPMStream.h"

namespace host {

void WideString::AppendUTF32TextChar(char32_t c)
{
    if (c > 0x10ffff)
        c = 0xfffd;  // beyond Unicode: no pair of surrogates can carry it
    if (c < 0x10000) {
        fUnits += static_cast<char16_t>(c);
    } else {
        // For U+1F600 the rest is 0xf600: its upper bits 0x3d give 0xd83d and its low ten bits
        // 0x200 give 0xde00.
        c -= 0x10000;
        fUnits += static_cast<char16_t>(0xd800 + (c >> 10));
        fUnits += static_cast<char16_t>(0xdc00 + (c & 0x3ff));
    }
}

void WideString::ReadWrite(IPMStream* stream)
{
    if (!stream)
        return;
    int32_t count = NumUTF16TextChars();
    stream->XferInt32(count);
    if (stream->IsReading()) {
        fUnits.clear();
        // A bad count leaves the string empty; a failure later keeps the units read so far.
        if (count < 0 || stream->GetStreamState() != IPMStream::kStreamGood)
            return;
        for (int32_t i = 0; i < count && stream->GetStreamState() == IPMStream::kStreamGood; ++i) {
            uint16_t unit = 0;
            stream->XferInt16(unit);
            if (stream->GetStreamState() == IPMStream::kStreamGood)
                fUnits += static_cast<char16_t>(unit);
        }
    } else {
        for (char16_t c : fUnits) {
            uint16_t unit = c;
            stream->XferInt16(unit);
        }
    }
}

} // namespace host
