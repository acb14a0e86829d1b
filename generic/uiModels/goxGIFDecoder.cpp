/*
 * Decodes in layers: decode walks the file's blocks to the first image, readImage asks readLZWByte
 * for one colour index after another, readLZWByte takes codes from getCode, and getCode refills
 * its bit buffer through getDataBlock. The layers share fPosition, the next unread byte, so the
 * order of reads matters. A negative value from a lower layer ends the image, and the rows
 * finished by then stay in the output.
 */
#include "goxGIFDecoder.h"

#include <cstring>

#include "goxReportError.h"

namespace {

// Row step and first row of the four passes of an interlaced image; the fifth first row ends it.
constexpr unsigned long kPassStep[4] = {8, 8, 4, 2};
constexpr unsigned long kPassStart[5] = {0, 4, 2, 1, 32767};

// Codes are at most 12 bits, so the clear code of a larger minimum code size would not fit.
constexpr int kMaxMinimumCodeSize = 11;

// Low byte first: 0x40, 0x01 gives 64 + 256 = 320. The caller has to make sure that at + 1 is
// inside the data.
unsigned readShort(const std::vector<unsigned char>& bytes, size_t at)
{
    return static_cast<unsigned>(bytes[at]) | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

}  // namespace

int goxGIFDecoder::getDataBlock()
{
    const std::vector<unsigned char>& bytes = *fBytes;
    // The length byte has to be followed by at least one more byte, or the data count as ended.
    if (fPosition + 1 >= bytes.size()) {
        goxReportError::method(GOX_SITE, "error in getting DataBlock size\n");
        return -1;
    }
    const unsigned length = bytes[fPosition++];
    // Tells readLZWByte at the end code whether the terminator has already been consumed.
    fZeroDataBlock = length == 0;
    if (length == 0)
        return 0;
    if (fPosition + length < bytes.size()) {
        // The data go in from index 2 because getCode keeps two carried bytes in front. The
        // longest block ends at 2 + 255 = 257, within the 280 bytes.
        std::memcpy(fBlock + 2, bytes.data() + fPosition, length);
        fPosition += length;
        return static_cast<int>(length);
    }
    std::memset(fBlock + 2, 0, length);
    goxReportError::method(GOX_SITE, "error in reading DataBlock\n");
    return -1;
}

void goxGIFDecoder::initCodes()
{
    fCurbit = fLastbit = fLastByte = 0;
    fDone = false;
}

// Codes are packed without regard to byte or block borders, so a code may begin in one block and
// end in the next. The buffer is refilled as soon as the wanted code would reach its end.
int goxGIFDecoder::getCode(int bits)
{
    if (fCurbit + bits >= fLastbit) {
        if (fDone) {
            if (fCurbit >= fLastbit)
                goxReportError::method(GOX_SITE, "ran off the end of my bits");
            return -1;
        }
        // The last two bytes of the previous block may hold the start of the next code.
        fBlock[0] = fLastByte >= 2 ? fBlock[fLastByte - 2] : 0;
        fBlock[1] = fLastByte >= 1 ? fBlock[fLastByte - 1] : 0;
        const int count = getDataBlock();
        if (count < 0) {
            // A block that could not be read ends the data: nothing is read from stale bytes.
            fDone = true;
            return -1;
        }
        if (count == 0)
            fDone = true;
        fLastByte = 2 + count;
        // Moves the bit position along with the two carried bytes. After a 5-byte block fLastbit
        // is 56; a 9-bit code due at bit 50 forces a refill, and 50 - 56 + 16 = 10 is the same bit
        // in its new place. Two bytes are enough because fewer than 16 bits are left over. At the
        // start, 0 - 0 + 16 points at the first data byte.
        fCurbit = fCurbit - fLastbit + 16;
        fLastbit = (2 + count) * 8;
        if (fCurbit + bits > fLastbit)
            return -1;
    }
    int code = 0;
    // The lowest bit comes first: with 3-bit codes the byte 0x8C yields 4, then 1, and its top two
    // bits begin the third code.
    for (int j = 0; j < bits; ++j, ++fCurbit)
        if (fBlock[fCurbit / 8] & (1 << (fCurbit % 8)))
            code |= 1 << j;
    return code;
}

// Needs fSetCodeSize and fClearCode set. For a minimum code size of 2 the values 0 to 3 stand for
// themselves, 4 is the clear code, 5 the end code, 6 the first free entry, and codes are 3 bits
// wide until entry 8 is due.
void goxGIFDecoder::resetTable()
{
    for (int i = 0; i < kTableSize; ++i) {
        fPrefix[i] = 0;
        fSuffix[i] = i < fClearCode ? i : 0;
    }
    fCodeSize = fSetCodeSize + 1;
    fMaxCodeSize = 2 * fClearCode;
    fMaxCode = fClearCode + 2;
    fSp = 0;
}

void goxGIFDecoder::clearTable()
{
    // Has to run before fMaxCode is set back, since fMaxCode marks the end of the entries added.
    for (int i = fClearCode + 2; i < fMaxCode; ++i)
        fPrefix[i] = fSuffix[i] = 0;
    fCodeSize = fSetCodeSize + 1;
    fMaxCodeSize = 2 * fClearCode;
    fMaxCode = fClearCode + 2;
    fSp = 0;
}

// Each code stands for a string of pixels. The string is pushed on fStack from its last pixel to
// its first, one pixel is returned, and later calls pop the rest before another code is read.
int goxGIFDecoder::readLZWByte()
{
    if (fFresh) {
        fFresh = false;
        // Clear codes at the start are skipped, as the table is already fresh. The first other
        // code is returned as it is and adds no table entry.
        do {
            fFirstCode = fOldCode = getCode(fCodeSize);
        } while (fFirstCode == fClearCode);
        return fFirstCode;
    }
    if (fSp > 0)
        return fStack[--fSp];
    for (;;) {
        int code = getCode(fCodeSize);
        if (code < 0)
            return code;
        if (code == fClearCode) {
            clearTable();
            fFirstCode = fOldCode = getCode(fCodeSize);
            return fFirstCode;
        }
        if (code == fEndCode) {
            if (fZeroDataBlock)
                return -2;
            int count = 0;
            // Moves past the image's remaining blocks up to the terminator.
            while ((count = getDataBlock()) > 0) {
            }
            if (count != 0)
                goxReportError::method(GOX_SITE, "missing EOD in data stream (common occurence)\n");
            return -2;
        }
        // Codes after the data ended where a first code was due (the start, or a clear code)
        // have nothing to build on: the image has ended.
        if (fOldCode < 0) {
            fSp = 0;
            return -2;
        }
        const int incode = code;
        // A code may name the entry that is only about to be added: the previous string followed
        // by its own first pixel. With a minimum code size of 2, code 1 and then code 6 push 1 and
        // 1, so three pixels of value 1 come out in all.
        if (code >= fMaxCode) {
            fStack[fSp++] = fFirstCode;
            code = fOldCode;
        }
        // A chain can be no longer than the table; one that is (or that names itself) is a
        // damaged table and ends the image.
        int links = 0;
        while (code >= fClearCode) {
            if (code >= kTableSize || code == fPrefix[code] || ++links > kTableSize ||
                fSp >= static_cast<int>(sizeof(fStack) / sizeof(fStack[0])) - 1) {
                goxReportError::method(GOX_SITE, "circular table entry BIG ERROR");
                fSp = 0;
                return -3;
            }
            fStack[fSp++] = fSuffix[code];
            code = fPrefix[code];
        }
        // The walk has ended at a single-pixel code, which is the first pixel of the string.
        fFirstCode = fSuffix[code];
        fStack[fSp++] = fFirstCode;
        if (fMaxCode < kTableSize) {
            // The new entry is the previous string plus the first pixel of this one. Once the
            // table is full nothing is added until a clear code.
            fPrefix[fMaxCode] = fOldCode;
            fSuffix[fMaxCode] = fFirstCode;
            ++fMaxCode;
            // Codes widen when the next free entry no longer fits: after entries 6 and 7 the limit
            // of 8 is reached and codes go from 3 to 4 bits. The limit stops at 4096, which keeps
            // them within 12 bits.
            if (fMaxCode >= fMaxCodeSize && fMaxCodeSize < kTableSize) {
                fMaxCodeSize *= 2;
                ++fCodeSize;
            }
        }
        // The code as read, since the walk has changed code.
        fOldCode = incode;
        if (fSp > 0)
            return fStack[--fSp];
    }
}

void goxGIFDecoder::readImage(unsigned long width, unsigned long height, const std::vector<Colour>& colours,
                              bool interlaced, Colour background, Colour alternateBackground, int transparent,
                              Image& out)
{
    const std::vector<unsigned char>& bytes = *fBytes;
    if (fPosition + 1 >= bytes.size())
        return;
    fSetCodeSize = bytes[fPosition++];
    fClearCode = 1 << fSetCodeSize;
    fEndCode = fClearCode + 1;
    initCodes();
    resetTable();
    fFresh = true;

    // Pixels are gathered here and copied out only when the row is complete, so a row cut short
    // leaves the background in both buffers.
    std::vector<int> row(width);
    unsigned long ypos = 0;
    int pass = 0;
    bool ended = false;
    while (!ended && ypos < height) {
        for (unsigned long x = 0; x < width && !ended; ++x) {
            row[x] = readLZWByte();
            ended = row[x] < 0;
        }
        if (ended)
            break;
        unsigned char* image = out.pixels.data() + ypos * width * 3;
        unsigned char* alternate = out.alternate.data() + ypos * width * 3;
        for (unsigned long x = 0; x < width; ++x, image += 3, alternate += 3) {
            const int value = row[x];
            Colour colour, other;  // black for an index the colour table does not hold
            // Tested before the colour table, so the transparent index never shows the table's
            // colour.
            if (transparent >= 0 && value == transparent) {
                colour = background;
                other = alternateBackground;
            } else if (static_cast<size_t>(value) < colours.size()) {
                colour = other = colours[static_cast<size_t>(value)];
            }
            image[0] = colour.red, image[1] = colour.green, image[2] = colour.blue;
            alternate[0] = other.red, alternate[1] = other.green, alternate[2] = other.blue;
        }
        if (!interlaced) {
            ++ypos;
            continue;
        }
        // The next row of this pass, else the first row of the next pass that has one.
        ypos += kPassStep[pass];
        // A height of 5 gives the rows 0, 4, 2, 1, 3. Passes that start below the image are
        // stepped over, and ended stops the loop before pass can index beyond the tables.
        while (!ended && ypos >= height) {
            ended = ++pass >= 4;
            ypos = kPassStart[pass];
        }
    }
    // Normally takes the end code; a pixel here means the data hold more than the image needs.
    if (readLZWByte() >= 0)
        goxReportError::method(GOX_SITE, "too much input data, ignoring extra...\n");
}

unsigned long long goxGIFDecoder::coverablePixels(size_t dataBytes, int minimumCodeSize)
{
    // Adds up 1 + 2 + 3 and so on for the codes that fit: 10 bytes at a minimum code size of 2
    // hold 80 / 3 = 26 codes, at most 26 * 27 / 2 = 351 pixels. Past 4096 codes, each further one
    // counts 4096.
    const unsigned long long codes = dataBytes * 8ull / static_cast<unsigned>(minimumCodeSize + 1);
    const unsigned long long longest = kTableSize;
    if (codes <= longest)
        return codes * (codes + 1) / 2;
    return longest * (longest + 1) / 2 + (codes - longest) * longest;
}

bool goxGIFDecoder::readColourTable(int flags, std::vector<Colour>& table)
{
    const std::vector<unsigned char>& bytes = *fBytes;
    // The low three bits give 2 to 256 entries: 0 means 2, 7 means 256.
    const size_t entries = size_t{2} << (flags & 7);
    table.clear();
    for (size_t i = 0; i < entries; ++i) {
        if (fPosition + 3 >= bytes.size())
            return false;
        table.push_back({bytes[fPosition], bytes[fPosition + 1], bytes[fPosition + 2]});
        fPosition += 3;
    }
    return true;
}

bool goxGIFDecoder::decode(const std::vector<unsigned char>& bytes, Colour background, Colour alternateBackground,
                           Image& out)
{
    fBytes = &bytes;
    fPosition = 0;
    if (bytes.size() <= 6 || (std::memcmp(bytes.data(), "GIF87a", 6) != 0 && std::memcmp(bytes.data(), "GIF", 3) != 0))
        return false;
    if (bytes.size() < 14)
        return false;
    const int screenFlags = bytes[10];
    // Six signature bytes and seven of the logical screen come before the optional global colour
    // table.
    fPosition = 13;
    std::vector<Colour> global;
    if ((screenFlags & 0x80) && !readColourTable(screenFlags, global))
        return false;
    int transparent = -1;
    while (fPosition + 1 < bytes.size()) {
        const unsigned char c = bytes[fPosition++];
        if (c == ';')
            return false;
        if (c == '!') {
            if (fPosition + 1 >= bytes.size())
                return false;
            const unsigned char label = bytes[fPosition++];
            if (label == 0xF9) {
                const int count = getDataBlock();
                // Block data start at fBlock[2]: bit 0 of the first byte says that there is a
                // transparent index, and the fourth byte holds it.
                if (count >= 4 && (fBlock[2] & 1))
                    transparent = fBlock[2 + 3];
                // The terminator has been read or the data have ended; skipping on would eat into
                // the next block.
                if (count <= 0)
                    continue;
            }
            while (getDataBlock() > 0) {
            }
            continue;
        }
        if (c != ',')
            continue;
        if (fPosition + 9 >= bytes.size())
            return false;
        const unsigned long width = readShort(bytes, fPosition + 4);
        const unsigned long height = readShort(bytes, fPosition + 6);
        const int flags = bytes[fPosition + 8];
        fPosition += 9;
        // Both sizes are at most 65535, so their product fits even a 32-bit unsigned long.
        if (width == 0 || height == 0 || width * height > kMaxPixels)
            return false;
        std::vector<Colour> local;
        if ((flags & 0x80) && !readColourTable(flags, local))
            return false;
        if (fPosition + 1 < bytes.size() && bytes[fPosition] > kMaxMinimumCodeSize)
            return false;
        // A file whose data could not draw even a quarter of the size it claims (a few bytes
        // saying 4,096 × 4,096) is damaged: refused before its buffers are made.
        const size_t data = fPosition + 1 < bytes.size() ? bytes.size() - fPosition - 1 : 0;
        // 351 coverable pixels admit 37 × 37 (1369 / 4 = 342) but not 38 × 38 (1444 / 4 = 361).
        // Without data the 2 only stands in for the code size, as no codes give 0 anyway.
        if (coverablePixels(data, data ? bytes[fPosition] : 2) < width * height / 4)
            return false;
        out.width = width;
        out.height = height;
        out.pixels.resize(width * height * 3);
        out.alternate.resize(width * height * 3);
        // Fills everything, because resize keeps the old pixels of an image that is used again.
        for (size_t i = 0; i < out.pixels.size(); i += 3) {
            out.pixels[i] = background.red, out.pixels[i + 1] = background.green, out.pixels[i + 2] = background.blue;
            out.alternate[i] = alternateBackground.red, out.alternate[i + 1] = alternateBackground.green,
            out.alternate[i + 2] = alternateBackground.blue;
        }
        readImage(width, height, (flags & 0x80) ? local : global, (flags & 0x40) != 0, background,
                  alternateBackground, transparent, out);
        return true;
    }
    return false;
}
